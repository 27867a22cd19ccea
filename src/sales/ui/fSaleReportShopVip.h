#pragma once
// TfrmSaleReportShopVip "会员卡销售汇总报表": the members' POS sales of a
// range of dates, one row per member with the points earned; "查找" runs the
// stock-out query dialog; 格式 first makes sure the layout holds the
// member's state and grade. Opened with the rights of "SaleReportVip".

#include "ShopSalesReportWindow.h"

class TfrmSaleReportShopVip : public ShopSalesReportWindow {
    Q_OBJECT
public:
    explicit TfrmSaleReportShopVip(QWidget* parent = nullptr);

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    void btnLocateClick() override;
    PriceKinds ListFieldKinds() const override { return ShopSalesReportData::VipFieldKinds(); }

protected:
    QString LayoutId() const override { return ShopSalesReportData::VipLayoutId; }
    RptTemplate BuiltInTemplate() override { return ShopSalesReportData::VipTemplate(); }
    void PrepareFormat() override;
};
