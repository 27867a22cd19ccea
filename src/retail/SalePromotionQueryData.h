#pragma once
// The promotion plans a cashier may choose from, without a window: the plans
// running in a shop at this minute, those the bill reaches, a plan's gift
// goods, the choice pane a plan prepares and the choice written to the
// dialog channels. Plans are maintained outside the program; nothing here
// writes them. Every value is bound.

#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlServices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct DialogChannels;

namespace SalePromotionQueryData {

struct Statement {
    QString sql;
    SqlParams params;
};

// The bill's figures as the cashier window shows them; empty counts as 0.
struct BillFigures {
    QString Qty, Total;       // lines without a remark (regular goods)
    QString QtyAll, TotalAll; // the whole bill
};

// Plans of the shop running at the minute of now.
Statement RunningPlans(const QString& shop, const QDateTime& now);
// Of those, the plans the bill reaches, newest plan number first: a plan that
// leaves special prices out is measured on the regular goods, any other on
// the whole bill, each in the unit of its threshold.
Statement ValidPlans(const QString& shop, const QDateTime& now, const BillFigures& bill);
// A line of the gift goods grid, held in memory only.
struct GiftGoods {
    QString Code, Name, Model, Unit, Des;
    Money Price, QuotePrice, DisCount;
};
// A plan's gift goods, in the order they were entered.
QList<GiftGoods> PlanGiftGoods(const QString& poid);
// A gift as a choice: code "->" name, a blank and the colour.
QString GiftItem(const GiftGoods& gift);
// The goods of a code as a gift line: its cost price, tag price, discount
// 100 and remark; nullopt when no goods has the code.
std::optional<GiftGoods> GoodsOfCode(const QString& code);
// The rows a plan's printout lists.
Statement PrintRows(const QString& poid);
inline const QString kPrintDataset = QStringLiteral("PlanLines");
// Null when the statement failed (told by the services).
RptDatasetPtr OpenPrintQuery(const QString& poid);
// The plan print a stored template replaces: plan header, goods lines and
// the totals memos "MEMOQtyTotal" and "MEMOBigTotal".
RptTemplate BuiltInTemplate(const QString& caption);

// One plan as the pane reads it (a row of either plan statement).
struct Plan {
    QString POID, Type, ValueXType, GoodsType;
    QString MMFCondition, MMFConditionSQL; // shown, not applied
    bool OffSale = false;
    Money ValueX, ValueY, ValueZ;
};
Plan PlanOf(const QVariantMap& row);

// The choice captions of the pane.
inline const QString kChoiceDiscount1 = QStringLiteral("整单打折");
inline const QString kChoiceDiscount2 = QStringLiteral("单项打折");
inline const QString kChoiceGoods = QStringLiteral("赠品商品");
inline const QString kChoiceGifts = QStringLiteral("赠品礼品");
inline const QString kChoiceMoney = QStringLiteral("赠送价值商品");
inline const QString kChoiceCash = QStringLiteral("抵扣现金");

// What the pane shows for a plan: the one choice its kind offers ("" for a
// kind it does not know), the plan's second value for the rate, price and
// extra-money edits, and the goods value or cash by steps (money and cash
// keep the texts given when the plan has no step).
struct Pane {
    QString choice;
    QString valueY;
    QString money, cash;
};
Pane PreparePane(const Plan& plan, const BillFigures& bill, const QString& money, const QString& cash);

// What the cashier confirms: the ticked choice and the pane's edits.
struct Choice {
    QString choice;
    QString discount1, discount2, price1, price2, gift;
    QString total; // the regular goods' amount, for the value-gift note
    QString money, moneyAdd, cash;
};
// Writes the choice to the channels; no choice (no valid plan, an unknown
// kind) writes no promotion.
void Confirm(const Choice& choice, DialogChannels& channels);

} // namespace SalePromotionQueryData
