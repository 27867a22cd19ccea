#pragma once
// TfrmOutListPosFront "POS销售单查询": the cashier's own POS sales bills of
// the POS out type, opened from the cashier window. A bill opens in the
// till-side editor; unposted bills are deleted as the office list deletes
// them; the list prints, designs its template, sets its layout, exports and
// sorts. It creates, posts and audits nothing.

#include "OutListPosFrontData.h"
#include "fBaseBillList.h"

class TfrmOutBillLeagueEx;

class TfrmOutListPosFront : public TfrmBaseBillList {
    Q_OBJECT
public:
    explicit TfrmOutListPosFront(QWidget* parent = nullptr);

    void btnLocateClick() override;
    void HotLink1Click();
    // Opens the current bill in the till-side editor (the editor, or null).
    TfrmOutBillLeagueEx* btnModifyClick();
    void btnDeleteClick() override;
    void btnPageSetupClick() override { PrintList(true); }
    // "删除" for the current row's state.
    void UpdateStateButtons() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    OutListPosFrontData::ListFilter Filter() const { return BarFilter<OutListPosFrontData::ListFilter>(); }
    ListSqlParts ListStatement() const override;
    PriceKinds ListFieldKinds() const override { return OutListPosData::FieldKinds(); }
};
