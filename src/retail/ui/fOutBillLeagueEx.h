#pragma once
// TfrmOutBillLeagueEx: the till-side editor of POS sales bills ("POS销售单"),
// opened by the counter list on a stored bill. It is the office editor with
// these differences: any warehouse but "1", numbers from the stock-out
// numbering of the bill's warehouse, no goods made for unknown codes, the
// customer picker of non-members, the stock cost of the warehouse, no colour
// look-up and no RetailTotal, no minus in size columns, pay types from
// PayType, prints titled "报表 - " in the bill's line order, and the sales
// history and packing buttons.

#include "fOutBillPos.h"

class TfrmOutBillLeagueEx : public TfrmOutBillPos {
    Q_OBJECT
public:
    explicit TfrmOutBillLeagueEx(QWidget* parent = nullptr);

    QToolButton* btnStockAnalyst; // "配套分析", does nothing
    QToolButton* SpeedButton1;    // "销售历史"
    QToolButton* btnReturnAnalys; // "退换分析", never enabled
    QToolButton* btnBox;          // "扫描装箱"

    void LoadBill(const QString& MatIOID) override;
    // "销售历史": the customer's history of the current line's goods.
    void SpeedButton1Click();
    // "扫描装箱": the packing window on this bill.
    void btnBoxClick();

protected:
    void FormCreate() override;
    void FormShow() override;

    QString NewBillLocate(bool atCreation) const override;
    bool CustomerPickerVipOnly() const override { return false; }
    Money LineCost(const QString& matId, const QString& locateId, Money goodsCost) const override;
    QString ColorIdOf(const QString& matId, const QString& colour) const override;
    bool DerivesTypedAmountAgain() const override { return false; }
    bool ShowsRetailTotal() const override { return false; }
    bool RefusesNegativeSizes() const override { return true; }
    bool AppliesPosOutType() const override { return false; }
    bool SavesTillSide() const override { return true; }
    QString PrintTitle() const override { return QStringLiteral("报表 - "); }
    OutBillPosPrints::LineOrder PrintLineOrder() const override { return OutBillPosPrints::LineOrder::BillLines; }

private:
    // The two buttons that open windows of other subsystems are offered
    // only while the program has those windows.
    void offerKeyedButtons();
};
