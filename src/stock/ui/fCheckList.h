#pragma once
// The stocktaking bill lists: one row per bill in the warehouses the user may
// see; from them the stocktaking bill window opens for a new or a stored bill,
// bills are deleted, voided, posted and unposted, counts merged into a new
// bill, the book quantities refreshed from the stock, and the list or the
// lines of every listed bill printed. TfrmCheckList lists the counts of a date
// range, TfrmCheckListIni the stock-initialisation bills; each is its own
// class so that opening one never closes the other. Statements live in
// CheckListData.

#include "CheckListData.h"
#include "fBaseBillList.h"

class QLabel;
class TfrmCheckBill;

class TfrmCheckListBase : public TfrmBaseBillList {
    Q_OBJECT
public:
    QToolButton* btnUnite;   // 合并单据
    QAction* popRefreshBook; // 刷新帐存数

    bool IniList() const { return m_ini; }

    void btnNewClick() override;
    void btnModifyClick();
    void btnDeleteClick() override;
    void btnConfirmClick() override;
    void btnDeposeClick() override;
    void btnUniteClick();
    void popRefreshBookClick();
    void FormActivate() override;

    // The bill numbers of the selected rows, in the order they were selected.
    QStringList SelectedBills() const;

protected:
    TfrmCheckListBase(bool ini, QWidget* parent);
    CheckListData::ListFilter Filter() const;
    ListSqlParts ListStatement() const override { return CheckListData::ListParts(Filter()); }
    PriceKinds ListFieldKinds() const override { return CheckListData::FieldKinds(); }
    QDate FirstListedDay() const override;
    void LoadListLayout() override;
    QString PrintTitlePrefix() const override;
    RptDatasetPtr BatchPrintRows(const QStringList& ids) const override { return CheckListData::BatchPrintRows(ids); }
    RptTemplate BatchTemplate() const override { return CheckListData::BatchTemplate(); }
    // The stocktaking window, opened with this list's function's rights.
    TfrmCheckBill* openBillWindow();

private:
    bool m_ini;
};

// "盘点单查询": the counts.
class TfrmCheckList : public TfrmCheckListBase {
    Q_OBJECT
public:
    explicit TfrmCheckList(QWidget* parent = nullptr);
};

// "库存初始化单": the stock-initialisation bills; a new one is dated before the
// first month of the books.
class TfrmCheckListIni : public TfrmCheckListBase {
    Q_OBJECT
public:
    explicit TfrmCheckListIni(QWidget* parent = nullptr);
    QLabel* lblNote;
    void btnNewClick() override;
};
