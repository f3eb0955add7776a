#pragma once

#include "core/basedata/ProductStore.h"
#include "gui/basedata/frmBaseForm.h"

template <typename Row>
class RecordListModel;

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
    void LoadList() override;
    void ClearInput() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Column {
        ColNumber,
        ColID,
        ColCode,
        ColName,
        ColUnit,
        ColPrice,
        ColRemark
    };

    void InitGrid();
    bool CheckInput();
    ProductInput input() const { return {FCode, FName, FUnit, FPrice, FRemark}; }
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
    RecordListModel<ProductRow> *m_rows = nullptr;

    QString FCode;
    QString FName;
    QString FUnit; // untrimmed: stored exactly as the unit field shows it
    QString FPrice;
    QString FRemark;
};
