#pragma once

#include "core/audit/ReceiptVersions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The window "历史版本": the versions a stored receipt went through (who
// stored or changed it when) and, between any two of them, every field and
// line as it was and as it became, the changes highlighted.
class TfrmReceiptVersions : public QDialog
{
    Q_OBJECT
public:
    TfrmReceiptVersions(const QString &receiptNO, const QList<ReceiptVersions::Version> &versions,
                        QWidget *parent = nullptr);

    // Reads the versions of receiptNO and shows them, or says in one line
    // why there is nothing to show.
    static void showFor(const QString &receiptNO, QWidget *parent);

private:
    void fillVersions();
    void versionChosen();
    void showChanges();

    QList<ReceiptVersions::Version> m_versions;
    QLabel *lblVersionsReceipt = nullptr;
    QTableWidget *sgVersions = nullptr;
    QComboBox *cbbVersionFrom = nullptr;
    QComboBox *cbbVersionTo = nullptr;
    QCheckBox *chkOnlyChanges = nullptr;
    QTableWidget *sgVersionChanges = nullptr;
    QPushButton *btnVersionsClose = nullptr;
};
