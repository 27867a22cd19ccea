// The plans a cashier may choose from: which plans a shop runs and the bill
// reaches, the choice pane a plan prepares and the choice written to the
// dialog channels.

#include "Globals.h"
#include "Money.h"
#include "Report.h"
#include "SalePromotionQueryData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace SPQ = SalePromotionQueryData;

namespace {

// A fixed clock: addPlan counts the begin and end of a plan from here, so the results don't depend
// on the day the tests run.
const QDateTime kNow(QDate(2026, 5, 10), QTime(10, 30, 25));

// Filled by position, so a plan that sets valueY or valueZ must also spell out shop and
// endsInMinutes, as P10 does with "S1", 600.
struct PlanRow {
    const char* poid;
    const char* type;
    // "件" sets valueX against a number of pieces, "元" against an amount of money.
    const char* valueXType;
    const char* valueX;
    // 1 measures the bill by its regular goods, 0 by the whole bill.
    int offSale;
    const char* shop = "S1";
    int endsInMinutes = 600;
    const char* valueY = "0";
    const char* valueZ = "0";
};

// Stores the plan together with its link to the shop, both under the same shop number. The state
// "未审核" doesn't hide a plan: RunningPlans is still expected to list these rows.
void addPlan(const PlanRow& p)
{
    InsertRow(QStringLiteral("SalePromotion"),
              {{"POID", p.poid}, {"LocateID", p.shop}, {"SalePromotionType", QString::fromUtf8(p.type)},
               {"ValueXType", QString::fromUtf8(p.valueXType)}, {"ValueX", Money::fromString(p.valueX).toVariant()},
               {"ValueY", Money::fromString(p.valueY).toVariant()}, {"ValueZ", Money::fromString(p.valueZ).toVariant()},
               {"OffSale", p.offSale}, {"State", "未审核"}, {"BeginDate", kNow.addDays(-1)},
               {"EndDate", kNow.addSecs(p.endsInMinutes * 60)}});
    InsertRow(QStringLiteral("LocateSP"), {{"POID", p.poid}, {"LocateID", p.shop}});
}

// Takes the first column as the plan number and keeps the order of the query, so a comparison with
// a list also checks the sorting.
QStringList plansOf(const SPQ::Statement& s)
{
    QStringList ids;
    ReadPrepared(s.sql, s.params, [&](QSqlQuery& q) {
        while (q.next())
            ids << FieldText(q, 0).trimmed();
    });
    return ids;
}

// Turns a row into a map from field name to value, the form PlanOf takes.
QList<QVariantMap> rowsOf(const SPQ::Statement& s)
{
    QList<QVariantMap> rows;
    ReadPrepared(s.sql, s.params, [&](QSqlQuery& q) {
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i), q.value(i));
            rows << row;
        }
    });
    return rows;
}

} // namespace

class SalePromotionQueryDataDbTest : public DbTest {};

TEST_F(SalePromotionQueryDataDbTest, PlansRunningAndReached)
{
    if (IsSkipped())
        return;
    addPlan({"P01", "数量促销", "件", "3", 1});
    addPlan({"P02", "数量促销", "件", "3", 0});
    addPlan({"P03", "抵扣现金", "元", "200", 1});
    addPlan({"P04", "抵扣现金", "元", "200", 0});
    addPlan({"P05", "数量促销", "件", "0", 0});
    addPlan({"P06", "数量促销", "件", "0", 0, "S2"});   // another shop
    addPlan({"P07", "数量促销", "件", "0", 0, "S1", -1}); // ended a minute ago
    // Regular goods: 2 pieces, 150; the whole bill: 4 pieces, 250.
    const SPQ::BillFigures bill{"2", "150", "4", "250"};
    // Five of the seven: P06 belongs to S2 and P07 ended at 10:29:25. Thresholds play no part yet,
    // so P01 and P03 count although this bill doesn't reach them.
    EXPECT_EQ(plansOf(SPQ::RunningPlans(QStringLiteral("S1"), kNow)).size(), 5);
    // The whole bill reaches P02 (4 pieces of 3) and P04 (250 of 200), while the regular goods
    // miss P01 (2 of 3) and P03 (150 of 200). P05 asks for nothing. The highest plan number comes
    // first, and blanks around the shop don't matter.
    EXPECT_EQ(plansOf(SPQ::ValidPlans(QStringLiteral(" S1 "), kNow, bill)), (QStringList{"P05", "P04", "P02"}));
    // Exactly on both thresholds, 3 pieces and 200: reaching a threshold is enough, it needn't be
    // passed.
    const SPQ::BillFigures regular{"3", "200", "3", "200"};
    EXPECT_EQ(plansOf(SPQ::ValidPlans(QStringLiteral("S1"), kNow, regular)),
              (QStringList{"P05", "P04", "P03", "P02", "P01"}));
    // Empty figures count as 0: only thresholds of 0 or less.
    EXPECT_EQ(plansOf(SPQ::ValidPlans(QStringLiteral("S1"), kNow, {})), (QStringList{"P05"}));
    // The text must be compared as one whole shop number. Spliced into the SQL, its OR would let
    // other rows through.
    EXPECT_TRUE(plansOf(SPQ::RunningPlans(QStringLiteral("S1' OR '1'='1"), kNow)).isEmpty());
}

// Follows a plan from its row to the dialog's result: PlanOf reads the row, PreparePane chooses
// the entry and works out the amounts, GiftItem builds the texts to pick from, and Confirm turns
// the final choice into the channels.
TEST_F(SalePromotionQueryDataDbTest, PaneStepsAndChoices)
{
    if (IsSkipped())
        return;
    addPlan({"P10", "赠价值商品", "元", "100", 0, "S1", 600, "0", "30"});
    addPlan({"P11", "抵扣现金", "元", "100", 1, "S1", 600, "5", "30"});
    addPlan({"P12", "抵扣现金", "件", "0", 0, "S1", 600, "0", "30"});
    addPlan({"P13", "数量促销", "件", "0", 0, "S1", 600, "90"});
    addPlan({"P14", "其它促销", "件", "0", 0});
    const SPQ::BillFigures bill{"2", "150", "4", "250"};
    struct Case {
        const char* poid;
        const char* choice;
        // "m" and "c" are the texts handed to PreparePane, so finding them again means the plan
        // left that field alone. For P10, 250 / 100 gives 2 full steps, 2 * 30 = 60; for P11, 150
        // / 100 gives 1, so 30.
        const char* money;
        const char* cash;
        const char* valueY;
    };
    const Case cases[] = {
        {"P10", "赠送价值商品", "60", "c", "0"}, // 250 of the whole bill: two steps of 30
        {"P11", "抵扣现金", "m", "30", "5"},     // special prices left out: 150
        {"P12", "抵扣现金", "m", "c", "0"},      // no step: the texts stay
        {"P13", "整单打折", "m", "c", "90"},
        {"P14", "", "m", "c", "0"},
    };
    for (const Case& c : cases) {
        // Appending the condition works only while the statement ends inside its WHERE clause and
        // calls the plan table p. The number goes last in the parameters because its placeholder
        // is the last one.
        const SPQ::Statement s{SPQ::RunningPlans(QStringLiteral("S1"), kNow).sql + QStringLiteral(" AND p.POID = ?"),
                               SPQ::RunningPlans(QStringLiteral("S1"), kNow).params << QString::fromLatin1(c.poid)};
        // value(0) yields an empty map when no row was found; the assertion on POID then stops the
        // test before the pane is judged.
        const SPQ::Plan plan = SPQ::PlanOf(rowsOf(s).value(0));
        ASSERT_EQ(plan.POID, c.poid);
        const SPQ::Pane pane = SPQ::PreparePane(plan, bill, QStringLiteral("m"), QStringLiteral("c"));
        EXPECT_EQ(pane.choice, QString::fromUtf8(c.choice)) << c.poid;
        EXPECT_EQ(pane.money, c.money) << c.poid;
        EXPECT_EQ(pane.cash, c.cash) << c.poid;
        EXPECT_EQ(pane.valueY, c.valueY) << c.poid;
    }

    // Gift goods as choices; a chosen gift returns its code.
    InsertRow(QStringLiteral("SalePromotionMMF"),
              {{"POID", "P10"}, {"Code", "G01"}, {"Name", "围巾"}, {"Model", "红"}, {"Price", "0"}});
    InsertRow(QStringLiteral("SalePromotionMMF"), {{"POID", "P10"}, {"Code", "G02"}, {"Name", "帽子"}, {"Model", ""}});
    QStringList items;
    for (const SPQ::GiftGoods& g : SPQ::PlanGiftGoods(QStringLiteral("P10")))
        items << SPQ::GiftItem(g);
    // The blank between name and model stays even when the model is empty, hence the space at the
    // end of G02.
    EXPECT_EQ(items, (QStringList{"G01->围巾 红", "G02->帽子 "}));

    struct Confirmed {
        // Filled by position as well: the second text is the discount, the sixth the gift item,
        // and the seventh to ninth are the amount to buy for, the amount given and the money to
        // add.
        SPQ::Choice choice;
        const char* kind;
        const char* picked;
        const char* note;
        const char* amount;
        const char* addMoney;
    };
    // The note mentions added money only when there is some: 0 leaves the clause out, 10 puts
    // "加10元" in. The gift item "G01->围巾 红" is cut back to its code, " 5 " loses its blanks, and a
    // blank cash amount becomes "0".
    const Confirmed confirmed[] = {
        {{SPQ::kChoiceGifts, "", "", "", "", items.first()}, "赠送礼品", "G01", "", "0", "0"},
        {{SPQ::kChoiceMoney, "", "", "", "", "", "250", "60", "0", ""}, "赠送价值商品", "", "买250元,赠送价值商品60元",
         "60", "0"},
        {{SPQ::kChoiceMoney, "", "", "", "", "", "250", "60", "10", ""}, "赠送价值商品", "",
         "买250元,加10元,赠送价值商品60元", "60", "10"},
        {{SPQ::kChoiceGoods, "", "", " 5 ", ""}, "赠送商品", "", "赠送商品", "0", "5"},
        {{SPQ::kChoiceDiscount1, "85"}, "整单打折", "85", "", "0", ""},
        {{SPQ::kChoiceCash, "", "", "", "", "", "", "", "", " "}, "抵扣现金", "", "", "0", ""},
        {{QString(), "85"}, "", "", "", "0", ""}, // no valid plan: no promotion
    };
    for (const Confirmed& c : confirmed) {
        // Fresh channels for each case, so a value left by the previous choice can't pass for a
        // result of this one.
        DialogChannels ch;
        SPQ::Confirm(c.choice, ch);
        const std::string label = c.choice.choice.toStdString();
        // Set even for the empty choice: the dialog was confirmed, only without a promotion, and
        // the 85 typed there is dropped.
        EXPECT_EQ(ch.DialogConfirmed, 1) << label;
        EXPECT_EQ(ch.PromotionKind, QString::fromUtf8(c.kind)) << label;
        EXPECT_EQ(ch.PickedValue, c.picked) << label;
        EXPECT_EQ(ch.PromotionNote, QString::fromUtf8(c.note)) << label;
        EXPECT_EQ(ch.PromotionAmount, c.amount) << label;
        EXPECT_EQ(ch.PromotionAddMoney, c.addMoney) << label;
    }
}

TEST_F(SalePromotionQueryDataDbTest, TablesOnAnExistingDatabase)
{
    if (IsSkipped())
        return;
    // The gift goods and the shop index come with the schema of an existing set too.
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("DROP TABLE SalePromotionMMF")));
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("DROP INDEX IX_LocateSP_LocateID")));
    // A set made before them: its recorded description differs.
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("UPDATE SchemaVersion SET Fingerprint = ? WHERE Module = ?"),
                           {QStringLiteral("earlier"), QStringLiteral("bills_services")}));
    ASSERT_TRUE(EnsureSchema());
    // Gets in only if EnsureSchema has created the table again; the row gives no name or model, so
    // the columns left out must accept that.
    InsertRow(QStringLiteral("SalePromotionMMF"), {{"POID", "P1"}, {"Code", "G01"}, {"RetailPrice", "12.5"}});
    EXPECT_EQ(SPQ::PlanGiftGoods(QStringLiteral("P1")).size(), 1);
    // Dropping it again proves the index is back.
    EXPECT_TRUE(ExecuteSQL(QStringLiteral("DROP INDEX IX_LocateSP_LocateID"), {}, false));
}

TEST_F(SalePromotionQueryDataDbTest, PlanPrintRows)
{
    if (IsSkipped())
        return;
    addPlan({"P20", "数量促销", "件", "1", 0});
    // The plan's list rows know the goods only by MatID; the print has to find the code A100
    // through this row.
    InsertRow(QStringLiteral("MMF"), {{"MatID", "000101"}, {"Code", "A100"}, {"KeyMatID", "000101"}, {"Name", "衬衫"}});
    for (const char* price : {"150", "120"})
        InsertRow(QStringLiteral("SalePromotionList"), {{"POID", "P20"}, {"MatID", "000101"}, {"Model", "白"},
                                                        {"Price", Money::fromString(price).toVariant()}});
    const RptDatasetPtr rows = SPQ::OpenPrintQuery(QStringLiteral("P20"));
    ASSERT_TRUE(rows);
    // Two list rows for the same goods and model stay two printed rows, with 150 before 120; they
    // are not merged.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0, QStringLiteral("款号")).toString().trimmed(), "A100");
    EXPECT_EQ(Money::fromVariant(rows->value(1, QStringLiteral("促销价"))), Money::fromInt(120));
    // An unknown plan gives a dataset without rows, not a null pointer, as the call goes straight
    // through the result.
    EXPECT_EQ(SPQ::OpenPrintQuery(QStringLiteral("P99"))->rowCount(), 0);
    // A goods typed into the gift grid: cost price, tag price, discount 100.
    ExecuteSQL(QStringLiteral("UPDATE MMF SET CostPrice = ?, QuotePrice = ?, Unit = ? WHERE Code = ?"),
               {Money::fromInt(60).toVariant(), Money::fromInt(200).toVariant(), QStringLiteral("件"), QStringLiteral("A100")});
    const std::optional<SPQ::GiftGoods> goods = SPQ::GoodsOfCode(QStringLiteral(" A100 "));
    ASSERT_TRUE(goods.has_value());
    EXPECT_EQ(goods->Name, "衬衫");
    EXPECT_EQ(goods->Price, Money::fromInt(60));
    EXPECT_EQ(goods->QuotePrice, Money::fromInt(200));
    EXPECT_EQ(goods->DisCount, Money::fromInt(100));
    // The code must match as a whole: "A1" is only the beginning of A100 and finds nothing.
    EXPECT_FALSE(SPQ::GoodsOfCode(QStringLiteral("A1")).has_value());
    // The built-in layout holds the totals the print fills.
    RptReport report(SPQ::BuiltInTemplate(QStringLiteral("促销计划查询")));
    EXPECT_TRUE(report.setMemo(QStringLiteral("MEMOBigTotal"), QStringLiteral("零")));
    EXPECT_TRUE(report.setMemo(QStringLiteral("MEMOQtyTotal"), QStringLiteral("0")));
}
