#pragma once
// TfrmSaleDayReportProfitShop "货品销售毛利表": the POS sales of a range of
// dates per goods with average price and cost, profit and profit rate and
// the quantity per size; "查找" runs the goods query dialog, "更多条件..."
// the smaller stock-out query dialog; a double-click shows the goods'
// picture; the grid's menu opens the goods shipped detail. Opened with the
// rights of "PosOutProfit".

#include "ShopSalesReportWindow.h"

class QAction;
class QToolButton;

class TfrmSaleDayReportProfitShop : public ShopSalesReportWindow {
    Q_OBJECT
public:
    explicit TfrmSaleDayReportProfitShop(QWidget* parent = nullptr);

    QToolButton* HotLink1; // "更多条件..."
    QAction* popOutListReport; // "查看货品销售明细表"

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    void btnLocateClick() override;
    void HotLink1Click();
    void popOutListReportClick();
    PriceKinds ListFieldKinds() const override { return ShopSalesReportData::ProfitFieldKinds(); }

protected:
    QString LayoutId() const override { return ShopSalesReportData::ProfitLayoutId; }
    RptTemplate BuiltInTemplate() override { return ShopSalesReportData::ProfitTemplate(); }
};
