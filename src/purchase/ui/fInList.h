#pragma once
// TfrmInList "入库单查询": the office list of stock-in bills. One row per bill
// of a date range in the warehouses the user may see; from it the stock-in
// bill window opens for a new or a stored bill, unposted bills are deleted or
// voided, bills are posted singly or all at once, marked for the purchase
// vouchers (marks of this user and workstation) and the vouchers written,
// and the list or the lines of every listed bill are printed. Statements live
// in InListData, the voucher run in VoucherRuns.

#include "InListData.h"
#include "fBaseBillList.h"

class TfrmInList : public TfrmBaseBillList {
    Q_OBJECT
public:
    explicit TfrmInList(QWidget* parent = nullptr);

    // Clears this user's voucher marks, loads the list and stands on the row
    // whose keyField is keyValue.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;

    void btnLocateClick() override;
    void btnNewClick() override;
    virtual void btnModifyClick();
    void btnDeleteClick() override;
    void btnConfirmClick() override;
    void btnDeposeClick() override;

protected:
    // The filter of the list from the bar.
    InListData::ListFilter Filter() const;
    ListSqlParts ListStatement() const override { return InListData::ListParts(Filter()); }
    PriceKinds ListFieldKinds() const override { return InListData::FieldKinds(); }
    // Whether a reload starts without voucher marks.
    virtual bool ClearsVoucherMarks() const { return true; }
    // Whether the batch print's lines carry the order number.
    virtual bool BatchListsOrderNumber() const { return true; }
    QString BatchTitlePrefix() const override { return QStringLiteral("报表 - "); }
    RptDatasetPtr BatchPrintRows(const QStringList& ids) const override;
    RptTemplate BatchTemplate() const override;
    void PostListedBills() override;
};
