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
#include "Report.h"
#include "fBaseListEx.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class TfrmCheckBill;

class TfrmCheckListBase : public TfrmBaseListEx {
    Q_OBJECT
public:
    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QLineEdit* edtLocate;
    QComboBox* cbxBillID;
    QToolButton* btnDepose; // 作废单据 / 撤消作废
    QToolButton* btnUnite;  // 合并单据
    QAction* popRefreshBook; // 刷新帐存数
    QMenu* PrintMenu;
    QAction* N13;     // 打印
    QAction* nBatch;  // 批量打印
    QAction* NModule; // 模板设置
    QAction* NBachM;  // 批量模板
    // The rows of the last batch print.
    RptDatasetPtr BatchRows;

    bool IniList() const { return m_ini; }

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("CheckID")) override;
    void PrepareAfterOpen() override
    {
        RefreshList();
        ApplyPriceRights();
    }

    virtual void btnNewClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnConfirmClick();
    void btnDeposeClick();
    void btnUniteClick();
    void popRefreshBookClick();
    void btnPrintClick() override;
    void N13Click();
    void nBatchClick();
    void NModuleClick();
    void NBachMClick();
    void btnFormSetClick();
    void FormActivate() override;
    // The rows of the listed bills for the batch print; false for an empty list.
    bool FillBatchPrintQuery();

    // The bill numbers of the selected rows, in the order they were selected.
    QStringList SelectedBills() const;
    void UpdateStateButtons();

protected:
    TfrmCheckListBase(bool ini, QWidget* parent);
    void FormCreate() override;
    CheckListData::ListFilter Filter() const;
    // The stocktaking window, opened with this list's function's rights.
    TfrmCheckBill* openBillWindow();

private:
    bool m_ini;
    void loadLayout();
    QString printTitle() const;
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
