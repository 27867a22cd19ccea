/*
 * Finds the promotion plans a shop's bill can use, reads and prints a plan's goods, and turns a
 * picked plan into values for the sale. The plan statements are built with their parameters and
 * left to the caller to run, while the gift goods and the print rows are read here. A plan row
 * passes through PlanOf into a Plan; PreparePane derives the choice and its stepped amounts from
 * that plan and the bill; Confirm then writes the cashier's choice to the dialog channels. No
 * state is kept between calls.
 */
#include "SalePromotionQueryData.h"

#include "Globals.h"
#include "PosSale.h"
#include "ReportTables.h"

#include <QSqlQuery>
#include <QTime>

namespace SalePromotionQueryData {

namespace {

// The text ends inside the WHERE clause so that ValidPlans can append AND terms. Its three
// placeholders are filled by position: the moment twice, then the shop. LocateSP ties plans to
// shops, so a plan without a row there for the shop is not found.
const QString kPlanColumns = QStringLiteral(
    "SELECT p.POID, p.LocateID, p.LocateMulti AS LocateNM, p.FillDate, p.BeginDate, p.EndDate, p.TabNM, p.Manager,"
    " p.SalePromotionTotal, p.SalePromotionType, p.State, p.Des, p.MMFCondition, p.MMFConditionSQL, p.OffSale,"
    " p.ValueX, p.ValueXType, p.ValueY, p.ValueZ, p.GoodsType"
    " FROM SalePromotion p JOIN LocateSP s ON s.POID = p.POID"
    " WHERE p.BeginDate <= ? AND p.EndDate >= ? AND s.LocateID = ?");

// Both texts are matched with the ValueXType stored in a plan. Changing one here alone would put
// the plans of that unit out of reach in ValidPlans, and without a match on pieces PreparePane
// would step cash by money.
const QString kPieces = QStringLiteral("件");
const QString kMoney = QStringLiteral("元");

// Plans compare with the minute, as the cashier reads the clock.
QDateTime minuteOf(const QDateTime& now)
{
    // Dropping the seconds keeps a plan alive through its last minute: at 14:30:45 the comparison
    // uses 14:30:00, so a plan ending at 14:30:00 still runs.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
}

Money figure(const QString& text)
{
    return Money::fromString(text.trimmed());
}

Money moneyOf(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromVariant(v);
}

} // namespace

Statement RunningPlans(const QString& shop, const QDateTime& now)
{
    // One moment serves both the begin and the end test, and both bounds are inclusive. No order
    // is set here; ValidPlans appends its own.
    const QDateTime at = minuteOf(now);
    return {kPlanColumns, {at, at, shop.trimmed()}};
}

Statement ValidPlans(const QString& shop, const QDateTime& now, const BillFigures& bill)
{
    // A plan whose unit is neither pieces nor money matches no branch and drops out, as does one
    // whose ValueX is NULL. With a threshold of 3 pieces, 2 regular pieces and 5 on the whole
    // bill, the plan is kept when OffSale is 0 or NULL and dropped when it is set.
    Statement s = RunningPlans(shop, now);
    s.sql += QStringLiteral(
        " AND ((COALESCE(p.OffSale, 0) <> 0 AND ((p.ValueXType = ? AND p.ValueX <= ?) OR (p.ValueXType = ? AND p.ValueX <= ?)))"
        " OR (COALESCE(p.OffSale, 0) = 0 AND ((p.ValueXType = ? AND p.ValueX <= ?) OR (p.ValueXType = ? AND p.ValueX <= ?))))"
        " ORDER BY p.POID DESC");
    // The eight values must follow the placeholders appended above, after the three from
    // RunningPlans. The second group asks for money before pieces, the reverse of the first, so
    // the pairs cannot be reordered on one side alone.
    s.params << kPieces << figure(bill.Qty).toVariant() << kMoney << figure(bill.Total).toVariant() << kMoney
             << figure(bill.TotalAll).toVariant() << kPieces << figure(bill.QtyAll).toVariant();
    return s;
}

QList<GiftGoods> PlanGiftGoods(const QString& poid)
{
    QList<GiftGoods> gifts;
    // Columns are read by position and fill GiftGoods in its field order, so the select list, the
    // indexes and the struct have to change together. A plan without gift rows gives an empty
    // list.
    ReadPrepared(QStringLiteral("SELECT Code, Name, Model, Unit, des, Price, QuotePrice, Discount FROM SalePromotionMMF"
                                " WHERE POID = ? ORDER BY ID"),
                 {poid.trimmed()}, [&](QSqlQuery& q) {
                     while (q.next())
                         gifts << GiftGoods{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(),
                                            FieldText(q, 2).trimmed(), FieldText(q, 3).trimmed(),
                                            FieldText(q, 4).trimmed(), moneyOf(q.value(5)),
                                            moneyOf(q.value(6)), moneyOf(q.value(7))};
                 });
    return gifts;
}

QString GiftItem(const GiftGoods& gift)
{
    // The code must stay in front of the arrow, because Confirm keeps just the part before it:
    // A1->Scarf Red comes out as A1.
    return gift.Code + QStringLiteral("->") + gift.Name + QLatin1Char(' ') + gift.Model;
}

std::optional<GiftGoods> GoodsOfCode(const QString& code)
{
    std::optional<GiftGoods> g;
    ReadPrepared(QStringLiteral("SELECT Code, Name, Model, Unit, CostPrice, QuotePrice, Des FROM MMF WHERE Code = ?"),
                 {code.trimmed()}, [&](QSqlQuery& q) {
                     // Leaving the reader without a row keeps the optional empty, which is how an
                     // unknown code is reported. Should several goods share a code, the first row
                     // returned is used.
                     if (!q.next())
                         return;
                     // Des is selected last, as column 6, but stands before the prices in
                     // GiftGoods, hence the jump in the indexes. The cost price fills Price, and
                     // the discount is a constant, not a column.
                     g = GiftGoods{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(), FieldText(q, 2).trimmed(),
                                   FieldText(q, 3).trimmed(), FieldText(q, 6).trimmed(), moneyOf(q.value(4)),
                                   moneyOf(q.value(5)), Money::fromInt(100)};
                 });
    return g;
}

Statement PrintRows(const QString& poid)
{
    // The aliases are the field names that OpenPrintQuery and BuiltInTemplate refer to, so
    // renaming one means changing it there too. The inner joins leave out lines whose goods are
    // not in MMF, while a missing shop or series name just prints empty. The colour and prices
    // come from the plan's line, not from the goods.
    return {QStringLiteral(
                "SELECT p.POID AS 单号, p.FillDate AS 计划日期, l.LocateID AS 门店编号,"
                " (SELECT Name FROM Locate WHERE Locate.LocateID = l.LocateID) AS 门店仓库, p.BeginDate AS 开始日期,"
                " p.EndDate AS 结束日期, p.TabNM AS 制单人, p.Manager AS 经理, p.Des AS 备注,"
                " p.SalePromotionType AS 促销类型, p.SalePromotionTotal AS 促销金额, m.Code AS 款号, m.Name AS 款名,"
                " l.Model AS 颜色, m.Unit AS 单位, m.SeriesID AS 分类编号,"
                " (SELECT Name FROM Series WHERE Series.SeriesID = m.SeriesID) AS 分类名称, m.Property1 AS 季组,"
                " l.QuotePrice AS 吊牌价, l.RetailPrice AS 现价, l.Price AS 促销价, l.DisCount AS 折扣,"
                " l.Des AS 明细摘要, m.BarCode AS 条码, l.Brand, m.EnglishName, m.Pydm, m.Property2, m.Property3"
                " FROM MMF m, SalePromotion p, SalePromotionList l"
                " WHERE p.POID = l.POID AND l.MatID = m.MatID AND p.POID = ? ORDER BY l.ID"),
            {poid.trimmed()}};
}

RptDatasetPtr OpenPrintQuery(const QString& poid)
{
    const Statement s = PrintRows(poid);
    auto rows = std::make_shared<RptQueryDataset>();
    // The promotion price and its discount on the tag price are retail prices.
    rows->setPriceKinds({{PriceKind::Quote, {QStringLiteral("吊牌价")}},
                         {PriceKind::Retail,
                          {QStringLiteral("现价"), QStringLiteral("促销价"), QStringLiteral("折扣")}}});
    // The dataset is handed over only once it is open, so a caller has to test for null before
    // printing.
    return rows->open(s.sql, s.params) ? rows : nullptr;
}

RptTemplate BuiltInTemplate(const QString& caption)
{
    RptBand title = RptTitleBand(caption, 190, 12);
    // The plan's fields head every page above the column titles: long lines
    // run the plan onto more pages.
    constexpr double fields = 12, titles = 7;
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), fields + titles);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, kPrintDataset);
    // One title serves as both the column heading and the field name: 款号 becomes the heading and
    // the expression [PlanLines.款号]. A heading can therefore not be reworded without the alias in
    // PrintRows.
    auto col = [](const char* title, double width, bool number = false) {
        return RptTableColumn{QString::fromUtf8(title), QStringLiteral("[%1.%2]").arg(kPrintDataset, QString::fromUtf8(title)),
                              width, number};
    };
    // The widths listed add up to 200, so they go through RptFitColumns with 190, the width also
    // given to the title band.
    RptAddTableColumns(header, rows,
                       RptFitColumns({col("门店仓库", 28), col("款号", 24), col("款名", 34), col("颜色", 16),
                                      col("单位", 10), col("吊牌价", 18, true), col("现价", 18, true),
                                      col("促销价", 18, true), col("折扣", 12, true), col("明细摘要", 22)},
                                     190),
                       QStringLiteral("Head"), QStringLiteral("Memo"), fields, titles);
    header.objects << RptBillFieldRows(kPrintDataset,
                                       {{"PlanNo", "单号", "单号"}, {"PlanDate", "计划日期", "计划日期"},
                                        {"PlanType", "促销类型", "促销类型"}, {"Begin", "开始日期", "开始日期"},
                                        {"End", "结束日期", "结束日期"}, {"Maker", "制单人", "制单人"}},
                                       0);
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 8);
    // The two total memos start empty and are filled from outside by object name. The last one
    // runs from 82 for 108, ending at the 190 the table uses.
    summary.objects << RptTextObject(QStringLiteral("MEMOQtyTotalCaption"), QStringLiteral("数量合计"), {0, 1, 22, 6})
                    << RptTextObject(QStringLiteral("MEMOQtyTotal"), QString(), {22, 1, 30, 6})
                    << RptTextObject(QStringLiteral("MEMOBigTotalCaption"), QStringLiteral("金额大写"), {60, 1, 22, 6})
                    << RptTextObject(QStringLiteral("MEMOBigTotal"), QString(), {82, 1, 108, 6});
    return RptOnePageTemplate(caption, {title, header, rows, summary, RptPageNumberFooter()});
}

Plan PlanOf(const QVariantMap& row)
{
    // PostgreSQL names result columns in lower case.
    QVariantMap byName;
    // Stored keys and requested names are both lowered, so ValueXType is found whatever case the
    // driver returned. A column absent from the row reads as empty text, 0 or a default Money.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        byName.insert(it.key().toLower(), it.value());
    auto value = [&](const char* f) { return byName.value(QString::fromLatin1(f).toLower()); };
    auto text = [&](const char* f) { return value(f).toString().trimmed(); };
    Plan p;
    p.POID = text("POID");
    p.Type = text("SalePromotionType");
    p.ValueXType = text("ValueXType");
    p.GoodsType = text("GoodsType");
    p.MMFCondition = value("MMFCondition").toString();
    p.MMFConditionSQL = value("MMFConditionSQL").toString();
    // NULL reads as false here, in line with the COALESCE in ValidPlans, so a plan is judged on
    // the same figures in both places.
    p.OffSale = value("OffSale").toInt() != 0;
    p.ValueX = moneyOf(value("ValueX"));
    p.ValueY = moneyOf(value("ValueY"));
    p.ValueZ = moneyOf(value("ValueZ"));
    return p;
}

Pane PreparePane(const Plan& plan, const BillFigures& bill, const QString& money, const QString& cash)
{
    Pane pane;
    pane.valueY = plan.ValueY.toPlainString();
    pane.money = money;
    pane.cash = cash;
    // These are the figures ValidPlans measured the threshold on: the regular goods for a plan
    // with OffSale, otherwise the whole bill.
    const Money amount = figure(plan.OffSale ? bill.Total : bill.TotalAll);
    const Money qty = figure(plan.OffSale ? bill.Qty : bill.QtyAll);
    // A type that matches none of these texts leaves the choice empty, and Confirm then sets no
    // promotion kind.
    if (plan.Type == QStringLiteral("数量促销")) {
        pane.choice = kChoiceDiscount1;
    } else if (plan.Type == QStringLiteral("赠商品促销")) {
        pane.choice = kChoiceGoods;
    } else if (plan.Type == QStringLiteral("赠礼品促销")) {
        pane.choice = kChoiceGifts;
    } else if (plan.Type == QStringLiteral("赠价值商品")) {
        pane.choice = kChoiceMoney;
        // The goods value steps by money whatever the threshold's unit.
        if (const auto v = PosSale::StepAmount(amount, plan.ValueX, plan.ValueZ))
            pane.money = v->toPlainString();
    } else if (plan.Type == QStringLiteral("抵扣现金")) {
        pane.choice = kChoiceCash;
        // Cash counts in the threshold's own unit, unlike the goods value above: a plan in 件
        // passes the number of pieces, any other the amount. Without a result the text given by
        // the caller stays.
        if (const auto v = PosSale::StepAmount(plan.ValueXType == kPieces ? qty : amount, plan.ValueX, plan.ValueZ))
            pane.cash = v->toPlainString();
    }
    return pane;
}

void Confirm(const Choice& c, DialogChannels& ch)
{
    // This is set even when no branch below matches. Each branch writes just the fields its kind
    // uses, and the others keep what the channels held before the call.
    ch.DialogConfirmed = 1;
    auto orZero = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t.trimmed(); };
    if (c.choice == kChoiceDiscount1) {
        ch.PromotionKind = PosSale::kWholeDiscount;
        ch.PickedValue = c.discount1;
    } else if (c.choice == kChoiceDiscount2) {
        ch.PromotionKind = PosSale::kLineDiscount;
        ch.PickedValue = c.discount2;
    } else if (c.choice == kChoiceGoods) {
        ch.PromotionKind = PosSale::kGiftGoods;
        ch.PromotionNote = PosSale::kGiftGoods;
        ch.PromotionAmount = QStringLiteral("0");
        ch.PromotionAddMoney = orZero(c.price1);
        ch.PickedValue.clear();
    } else if (c.choice == kChoiceGifts) {
        ch.PromotionKind = PosSale::kGiftItems;
        ch.PickedValue = c.gift;
        ch.PromotionAmount = QStringLiteral("0");
        ch.PromotionAddMoney = orZero(c.price2);
    } else if (c.choice == kChoiceMoney) {
        ch.PromotionKind = PosSale::kValueGift;
        // With total 300, moneyAdd 20 and money 50 the note reads 买300元,加20元,赠送价值商品50元. When
        // moneyAdd is blank or exactly 0 the middle part is left out.
        QString note = QStringLiteral("买") + c.total + QStringLiteral("元");
        const QString add = c.moneyAdd.trimmed();
        if (!add.isEmpty() && add != QStringLiteral("0"))
            note += QStringLiteral(",加") + c.moneyAdd + QStringLiteral("元");
        ch.PromotionNote = note + QStringLiteral(",赠送价值商品") + c.money + QStringLiteral("元");
        ch.PromotionAmount = c.money;
        ch.PromotionAddMoney = c.moneyAdd;
        ch.PickedValue.clear();
    } else if (c.choice == kChoiceCash) {
        ch.PromotionKind = PosSale::kCashOff;
        ch.PromotionAmount = c.cash;
    }
    // The discount branches set no amount and a cash edit may be blank, so the channel is brought
    // to 0 here for all kinds.
    if (ch.PromotionAmount.trimmed().isEmpty())
        ch.PromotionAmount = QStringLiteral("0");
    // A gift arrives as the text GiftItem built, and only its code is passed on. Values without an
    // arrow, such as a discount rate, stay as they are.
    const int arrow = ch.PickedValue.indexOf(QStringLiteral("->"));
    if (arrow >= 0)
        ch.PickedValue = ch.PickedValue.left(arrow);
}

} // namespace SalePromotionQueryData
