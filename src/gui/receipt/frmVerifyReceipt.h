#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The window "核验收据": takes the code printed on a receipt (typed, or from
// a scanner that types it and presses Enter) and says whether the receipt
// stands unchanged in the books, was changed or voided later (when, by
// whom), or is unknown. The box is emptied for the next scan; the verdict
// stays until then.
class TfrmVerifyReceipt : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVerifyReceipt(QWidget *parent = nullptr);

private:
    void btnVerifyReceiptClick();

    QLabel *lblReceiptCode = nullptr;
    QLineEdit *edtReceiptCode = nullptr;
    QPushButton *btnVerifyReceipt = nullptr;
    QLabel *lblVerifiedCode = nullptr;
    QLabel *lblVerifyVerdict = nullptr;
    QPushButton *btnVerifyClose = nullptr;
};
