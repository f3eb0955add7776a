#pragma once

#include "core/basedata/PayUnitStore.h"
#include "gui/basedata/frmBaseForm.h"

template <typename Row>
class RecordListModel;

// The pay-unit editor "交款单位": name, phone and address of the parties
// that pay receipts. Unlike the other editors it refuses no input; only an
// existing name (ignoring the letter case of A-Z) stops 增加.
class TfrmPayUnit : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPayUnit(QWidget *owner);

    void btnAddClick() override;
    void btnUpdateClick() override;
    void btnDeleteClick() override;
    void btnCleanClick() override;
    void sgListClick(int row) override;
    void btnRefreshStudentClick();

protected:
    void FormShow() override;
    void LoadList() override;
    void ClearInput() override;

private:
    void InitGrid();
    void ReadInput();

    RecordListModel<PayUnitRow> *m_rows = nullptr;
    QLabel *lbl1 = nullptr;
    QLineEdit *edtPhone = nullptr;
    QLabel *lbl2 = nullptr;
    QLineEdit *edtAddress = nullptr;
    QPushButton *btnRefreshStudent = nullptr;

    // The trimmed field texts, read by each 增加 and 修改.
    QString FName;
    QString FPhone;
    QString FAddress;
};
