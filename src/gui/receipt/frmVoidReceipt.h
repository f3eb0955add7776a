#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The dialog "作废收据": asks why a receipt is voided. The reason is
// required; the drop-down offers the reasons receipts were voided for
// before, the most recent first, and takes a new one typed in.
class TfrmVoidReceipt : public QDialog
{
    Q_OBJECT
public:
    TfrmVoidReceipt(const QString &receiptNO, QWidget *parent = nullptr);

    // The reason given, trimmed.
    QString reason() const;

    // Asks why and voids the stored receipt receiptNO for the session's
    // account, telling in one box when it could not; true when voided.
    static bool voidAsked(const QString &receiptNO, QWidget *parent);

private:
    void btnVoidOkClick();

    QLabel *lblVoidReceipt = nullptr;
    QComboBox *cbbVoidReason = nullptr;
    QLabel *lblVoidHint = nullptr;
    QPushButton *btnVoidOk = nullptr;
    QPushButton *btnVoidCancel = nullptr;
};
