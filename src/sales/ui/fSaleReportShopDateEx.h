#pragma once
// TfrmSaleReportShopDateEx "门店收款汇总报表": the cashier takings per day:
// quantity and amount sold, discount, the money taken by voucher, card and
// each pay type (read once per window), the change recorded and given, the
// voucher surplus kept and the net takings. Besides the shared conditions a
// customer box (a customer's name; a double-click picks one) and a
// shop-type box; no find dialog. Opened with the rights of "SaleReportDate".

#include "ShopSalesReportWindow.h"

#include <optional>

class QComboBox;

class TfrmSaleReportShopDateEx : public ShopSalesReportWindow {
    Q_OBJECT
public:
    explicit TfrmSaleReportShopDateEx(QWidget* parent = nullptr);

    QLineEdit* edtCustomer;
    QComboBox* cbxLocateType;

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    ShopSalesReportData::ReportFilter Filter() const override;
    PriceKinds ListFieldKinds() const override { return ShopSalesReportData::TakingsFieldKinds(); }

protected:
    QString LayoutId() const override { return ShopSalesReportData::TakingsLayoutId; }
    RptTemplate BuiltInTemplate() override { return ShopSalesReportData::TakingsTemplate(); }
    void FillMemos(RptReport& report) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A double-click on edtCustomer: the customer picker.
    void edtCustomerPick();

private:
    // Read at the first run: a pay type added later gets its column when the
    // window opens again.
    std::optional<QList<ShopSalesReportData::PayTypeColumn>> m_payTypes;
};
