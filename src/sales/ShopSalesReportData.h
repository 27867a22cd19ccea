#pragma once
// The statements of the three shop sales reports over the cashier's POS
// bills: the member-card sales ("会员卡销售汇总报表", one row per member),
// the goods sales profit ("货品销售毛利表", one row per goods) and the shop
// takings ("门店收款汇总报表", one row per date with a column per pay type);
// their shared filters, the member layout's extra rows, the built-in print
// layouts and the layouts sales delivers. No window: the three report
// windows, the tests and the benchmark call these. Every typed value is
// bound; amounts and points are exact on both engines and rounded half away
// from zero, as Money rounds.

#include "ListQuery.h"
#include "Money.h"
#include "PriceKinds.h"
#include "ReportTemplate.h"
#include "Schema.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ShopSalesReportData {

inline const QString VipCaption = QStringLiteral("会员卡销售汇总报表");
inline const QString ProfitCaption = QStringLiteral("货品销售毛利表");
inline const QString TakingsCaption = QStringLiteral("门店收款汇总报表");
inline const QString VipLayoutId = QStringLiteral("frmSaleReportShopVip");
inline const QString ProfitLayoutId = QStringLiteral("frmSaleDayReportProfit");
inline const QString TakingsLayoutId = QStringLiteral("frmSaleReportShopDateEx");
// The dataset the print layouts read.
inline const QString PrintDataset = QStringLiteral("qrydata");
// The shop types of the takings' shop-type box, after the empty one.
inline const QString OwnShop = QStringLiteral("自营店");
inline const QString AgentShop = QStringLiteral("加盟代理店");

struct ReportFilter {
    QDate Begin, End;   // fill dates, both included
    QString Locate;     // a warehouse or shop name: it and its subtree; another text adds nothing
    QString Code;       // goods code or barcode from its start
    QString Customer;   // takings: a customer's exact name; another text adds nothing
    QString LocateType; // takings: "自营店", another shop type, or empty for all
};

// ---- member-card sales

// Members' POS sales (not to the walk-in customer "000", no supply or
// not-sale bills) of the warehouses the user may see, one row per customer.
ListSqlParts VipParts(const ReportFilter& filter);
// The amount per point: OptConsumeUnit, 1 when it is not above 0.
Money PointsUnit();
// Makes sure the member layout holds State ("当前状态") and VipGrade
// ("等级"), in one transaction; true when a row was added.
bool EnsureVipGradeFields();
// What its columns tell about prices: the amount bought is made from the
// prices paid; the points are the member's own and no price.
PriceKinds VipFieldKinds();

// ---- goods sales profit

// POS sales (no supply or not-sale bills; every customer) of the warehouses
// the user may see, one row per goods with a category, ordered by code.
ListSqlParts ProfitParts(const ReportFilter& filter);
// What its columns tell about prices; the allowance against the tag value
// (QuoteTotal1) tells the amount as the takings' DiscountTotal does.
PriceKinds ProfitFieldKinds();

// ---- shop takings

struct PayTypeColumn {
    QString id;   // PayType.PayTypeID; the column is "PayTotal" + id
    QString name; // PayType.PayType, as the payment rows name it
};
// The pay types in PayTypeID order whose code can name a column (letters,
// digits and "_").
QList<PayTypeColumn> PayTypes();
// POS bills (supply bills not; not-sale bills too) of the warehouses the
// user may see, summed per bill and then per date.
ListSqlParts TakingsParts(const ReportFilter& filter, const QList<PayTypeColumn>& payTypes);
// What its columns tell about prices: the amount sold, its allowance against
// the tag prices and the sum taken for it. The money taken per pay type, the
// change and the net takings are the till's count, no price.
PriceKinds TakingsFieldKinds();

// ---- print

// The built-in layouts: title, the memos MEMOBeginDate, MEMOEndDate and
// MEMOLocate (the takings' MEMOCustomer too), one line per row and a 合计 line.
RptTemplate VipTemplate();
RptTemplate ProfitTemplate();
RptTemplate TakingsTemplate();

// The three layouts delivered by sales.
QList<DeliveredRow> DeliveredRows();

} // namespace ShopSalesReportData
