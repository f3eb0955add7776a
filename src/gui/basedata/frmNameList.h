#pragma once

#include "core/basedata/NameListStore.h"
#include "gui/basedata/frmBaseForm.h"

template <typename Row>
class RecordListModel;

// The editor of one name list (a table with ID and Name): adds, renames and
// deletes names. The five lists differ only in caption, table, the title of
// the name column and whether 修改 / 删除 switch off after a successful
// change; each is a thin class below.
class TfrmNameList : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmNameList(QWidget *owner, const QString &objectName, const QString &caption, NameList list,
                 const QString &nameTitle, RowButtonsAfterChange afterChange);

    NameList nameList() const { return m_list; }
    QString table() const { return NameListStore::tableOf(m_list); }

    void btnAddClick() override;
    void btnUpdateClick() override;
    void btnDeleteClick() override;
    void btnCleanClick() override;
    void sgListClick(int row) override;

protected:
    void FormShow() override;
    // Reads the whole table into the list, newest first, and shows the count.
    void LoadList() override;
    void ClearInput() override;

private:
    enum Column {
        ColNumber,
        ColID,
        ColName
    };

    void InitGrid(const QString &nameTitle);
    // FName := the trimmed name field; false (with the message) when empty.
    bool CheckInput();

    const NameList m_list;
    RecordListModel<NameRow> *m_rows = nullptr;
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
