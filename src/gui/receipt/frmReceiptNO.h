#pragma once

#include <QDialog>

class AutoHideMessage;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The numbering dialog "收据编号": edits the custom prefix, the date prefix
// switch and the start number of receipt numbers, with a preview of the
// number they compose. Modeless; Esc hides it, and every showing loads the
// stored scheme again.
class TfrmReceiptNO : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReceiptNO(QWidget *parent = nullptr);

    void LoadReceiptNOSettings();
    void UpdateReceiptNOPreview();
    void btnSaveClick();

signals:
    // The scheme was written; the next receipt number should be composed
    // again.
    void receiptNOSaved();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *gb1 = nullptr;
    QLabel *lbl1 = nullptr;
    QCheckBox *chkNOPreCustom = nullptr;
    QLineEdit *edtNOPreCustom = nullptr;
    QCheckBox *chkNOPreDate = nullptr;
    QLineEdit *edtNOPreDate = nullptr;
    QLabel *lbl2 = nullptr;
    QLineEdit *edtBeginNum = nullptr;
    QLabel *lbl3 = nullptr;
    QLabel *lblPreview = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnSave = nullptr;
    AutoHideMessage *tmrAutoHideMsg = nullptr;
};
