#pragma once
// TfrmInList "入库单查询": the office list of stock-in bills. One row per bill
// of a date range in the warehouses the user may see; from it the stock-in
// bill window opens for a new or a stored bill, unposted bills are deleted or
// voided, bills are posted singly or all at once, marked for the purchase
// vouchers (marks of this user and workstation) and the vouchers written,
// and the list or the lines of every listed bill are printed. Statements live
// in InListData, the voucher run in VoucherRuns.

#include "InListData.h"
#include "Report.h"
#include "fBaseListEx.h"

class QDateEdit;
class QLineEdit;

class TfrmInList : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmInList(QWidget* parent = nullptr);

    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QLineEdit* edtLocate;
    QComboBox* cbxBillID;
    QToolButton* SpeedButton1; // 批量入帐
    QToolButton* btnDepose;    // 作废单据 / 撤消作废
    QMenu* PrintMenu;
    QAction* N13;     // 打印
    QAction* nBatch;  // 批量打印
    QAction* NModule; // 模板设置
    QAction* NBachM;  // 批量模板
    QAction* N1;      // 全部选择(不含已生成)
    QAction* N2;      // 全部选择(含已生成)
    QAction* N3;      // 全部取消
    // The rows of the last batch print.
    RptDatasetPtr BatchRows;

    // Clears this user's voucher marks, loads the list and stands on the row
    // whose keyField is keyValue.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    // Reads the list again as it is (marks kept), standing on keyValue's row.
    void ReopenList(const QString& keyValue);

    void btnLocateClick() override;
    virtual void btnNewClick();
    virtual void btnModifyClick();
    void btnDeleteClick();
    virtual void btnConfirmClick();
    void SpeedButton1Click();
    void btnDeposeClick();
    void N1Click() { markAll(InListData::MarkAll::NotWritten); }
    void N2Click();
    void N3Click() { markAll(InListData::MarkAll::None); }
    void popVoucherBuildClick() override;
    void btnVoucherOKClick() override;
    void btnPrintClick() override;
    void N13Click();
    void nBatchClick();
    void NModuleClick();
    void NBachMClick();
    void btnFormSetClick();
    void FormActivate() override;
    // The rows of the listed bills for the batch print; false for an empty list.
    bool FillBatchPrintQuery();

    // The state buttons for the current row.
    void UpdateStateButtons();
    // The built-in batch layout: the lines grouped by bill.
    static RptTemplate BatchTemplate();

protected:
    void FormCreate() override;
    // The filter of the list from the bar.
    InListData::ListFilter Filter() const;
    // The list statement, and whether a reload starts without voucher marks.
    virtual ListSqlParts ListStatement() const { return InListData::ListParts(Filter()); }
    virtual bool ClearsVoucherMarks() const { return true; }
    // The printed list's title ahead of the template's file name.
    virtual QString PrintTitlePrefix() const { return QStringLiteral("报表 - "); }
    // Whether the batch print's lines carry the order number.
    virtual bool BatchListsOrderNumber() const { return true; }

private:
    void markAll(InListData::MarkAll how);
};
