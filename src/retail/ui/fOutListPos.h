#pragma once
// TfrmOutListPos "POS销售单查询(只显示零售的POS销售单)": the office list of
// the POS sales bills. One row per bill of a date range in the warehouses the
// user may see; from it the POS bill editor opens for a new or a stored bill,
// unposted bills are deleted (their cash vouchers and card payments given
// back), bills are posted and unposted singly or all at once, marked for the
// period vouchers (marks of this user and workstation) and the sales and
// cost vouchers written, and the list is printed. Statements live in
// OutListPosData, the voucher run in VoucherRuns.

#include "OutListPosData.h"
#include "fBaseBillList.h"

class TfrmOutListPos : public TfrmBaseBillList {
    Q_OBJECT
public:
    explicit TfrmOutListPos(QWidget* parent = nullptr);

    void btnLocateClick() override;
    void btnNewClick() override;
    void btnModifyClick();
    void btnDeleteClick() override;
    // 删除 of the current POS bill of list, logged under logKind: refused for
    // a posted one, asked, deleted; true when deleted.
    static bool DeletePosBill(TfrmBaseListEx& list, const QString& logKind);
    void btnConfirmClick() override;
    void edtVoucherGroupChange();
    void btnPageSetupClick() override { PrintList(true); }
    QString PickSubject() override;

    // The post button's caption and "删除" for the current row's state.
    void UpdateStateButtons() override;

protected:
    OutListPosData::ListFilter Filter() const { return BarFilter<OutListPosData::ListFilter>(); }
    ListSqlParts ListStatement() const override { return OutListPosData::ListParts(Filter()); }
    PriceKinds ListFieldKinds() const override { return OutListPosData::FieldKinds(); }
    void BeforeFormatSetting() override { OutListPosData::AddCashPaperRow(); }
    void PostListedBills() override;
};
