#pragma once

#include "basedata/frmBaseForm.h"

// The editor of one name list (a table with ID and Name): adds, renames and
// deletes names. The five lists differ only in caption, table, the title of
// the name column and whether 修改 / 删除 switch off after a successful
// change; each is a thin class below.
class TfrmNameList : public TfrmBaseForm
{
    Q_OBJECT
public:
    // What 修改 and 删除 do after a successful rename or delete.
    enum class RowButtonsAfterChange { Disable, Keep };

    TfrmNameList(QWidget *owner, const QString &objectName, const QString &caption, const QString &table,
                 const QString &nameTitle, RowButtonsAfterChange afterChange);

    QString table() const { return m_table; }

    // Reads the whole table into the list, newest first, and shows the count.
    void LoadNameList();

    void btnAddClick() override;
    void btnUpdateClick() override;
    void btnDeleteClick() override;
    void btnCleanClick() override;
    void sgListClick(int row) override;

protected:
    void FormShow() override;

private:
    void InitGrid(const QString &nameTitle);
    // FName := the trimmed name field; false (with the message) when empty.
    bool CheckInput();
    void ClearInput();
    // The end of a successful rename or delete.
    void afterRowChange();

    const QString m_table;
    const RowButtonsAfterChange m_afterChange;
    QString FName;
};

class TfrmRemark : public TfrmNameList
{
    Q_OBJECT
public:
    explicit TfrmRemark(QWidget *owner);
};

class TfrmProductUnit : public TfrmNameList
{
    Q_OBJECT
public:
    explicit TfrmProductUnit(QWidget *owner);
};

class TfrmPayType : public TfrmNameList
{
    Q_OBJECT
public:
    explicit TfrmPayType(QWidget *owner);
};

class TfrmAccountant : public TfrmNameList
{
    Q_OBJECT
public:
    explicit TfrmAccountant(QWidget *owner);
};

class TfrmPayee : public TfrmNameList
{
    Q_OBJECT
public:
    explicit TfrmPayee(QWidget *owner);
};
