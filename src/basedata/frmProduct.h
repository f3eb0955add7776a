#pragma once

#include "basedata/frmBaseForm.h"

class ClickableImage;
class QComboBox;
class QKeyEvent;

// The product editor "产品信息": code, name, unit, price and remark of the
// goods that receipt lines are written for. The unit and remark drop-downs
// offer the names of tb_ProductUnit and tb_Remark but take any text.
class TfrmProduct : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget *owner);

    void btnAddClick() override;
    void btnUpdateClick() override;
    void btnDeleteClick() override;
    void btnCleanClick() override;
    void sgListClick(int row) override;

    void imgRefreshProUnitClick();
    void imgRefreshRemarkClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitGrid();
    bool CheckInput();
    void ClearInput();
    void LoadProductList();
    // The price field takes only digits, one point and a leading minus;
    // true when the key press was swallowed.
    bool edtPriceKeyPress(QKeyEvent *event);

    QLabel *lblPrice = nullptr;
    QLineEdit *edtPrice = nullptr;
    QLabel *lblCode = nullptr;
    QLineEdit *edtCode = nullptr;
    QLabel *lblUnit = nullptr;
    QComboBox *cbUnit = nullptr;
    ClickableImage *imgRefreshProUnit = nullptr;
    QLabel *lbl1 = nullptr;
    QComboBox *cbRemark = nullptr;
    ClickableImage *imgRefreshRemark = nullptr;

    QString FCode;
    QString FName;
    QString FUnit;      // untrimmed: stored exactly as the unit field shows it
    QString FPrice;
    QString FRemark;
};
