/*
 * Posts split and assembly bills through TUMoveBillBOM against a test database and checks what
 * they leave behind. Each test stores goods, recipes, stock rows and a bill with its lines, calls
 * PostBill, then reads the outcome back from Stock, MatCard and the bill. A split takes the
 * assembled goods out of 01 and puts their components into 02; an assembly runs the other way on
 * the same bill layout. Tests that post several bills depend on their order, because each post
 * starts from the stock the previous one left. The cost method comes from gSettings, so it has to
 * be set before the post it should affect.
 */
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "StockBookFixture.h"
#include "UMoveBillBOM.h"

#include <QDate>
#include <QSqlRecord>

using namespace StockBook;

namespace {

// Trimming makes a blank or padded state equal to an empty string, which is how the tests
// recognise a bill that was not posted.
QString state(const QString& bill)
{
    return LookupFieldValue(QStringLiteral("POS_MatMove"), QStringLiteral("MatIOID"), bill, QStringLiteral("State"))
        .trimmed();
}

// Qty and CostPrice of every stock row of the goods at the warehouse, oldest first.
QStringList stockRows(const QString& matId, const QString& locate, const QString& columns = "Qty, CostPrice")
{
    // Each row becomes one string joined by slashes, such as "4/50". The sort is by ID and not by
    // InDate, so expected lists must follow ID order even where consumption goes by date.
    QStringList rows;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM Stock WHERE MatID = ? AND LocateID = ? ORDER BY ID")
                                   .arg(columns),
                               {matId, locate});
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // A null stays visible as "null", which keeps a row without a cost apart from one with
            // cost 0. Everything else passes through Money, so the columns asked for must be
            // numeric.
            values << (v.isNull() ? QStringLiteral("null") : Money::fromVariant(v).toPlainString());
        }
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

// The stock-card row of the goods and kind: BeginQty, InQty, OutQty, EndQty,
// InTotal, OutTotal, IOTag, ProviderID, Unit, LocateID.
QStringList card(const QString& type, const QString& matId)
{
    // Ten slots, one for each selected column. Tests address them by position, for example 1 for
    // InQty, 4 for InTotal and 5 for OutTotal, so a new column belongs at the end. In the expected
    // rows Unit carries the price per piece and ProviderID the name of the other warehouse.
    QStringList v(10);
    SQLFirstValues(QStringLiteral("SELECT BeginQty, InQty, OutQty, EndQty, InTotal, OutTotal, IOTag, ProviderID, "
                                  "Unit, LocateID FROM MatCard WHERE BillTypeID = ? AND MatID = ?"),
                   {type, matId}, v);
    // The first six columns are amounts and are normalised to plain text so they compare with
    // literals like "4.4". Empty ones are left alone, and IOTag and the columns after it stay as
    // read.
    for (int i = 0; i < 6; ++i)
        if (!v[i].isEmpty())
            v[i] = Money::fromString(v[i]).toPlainString();
    return v;
}

// Counts the cards of all goods, so a refused bill shows as an unchanged total.
int cards() { return count(QStringLiteral("SELECT COUNT(*) FROM MatCard")); }

} // namespace

class MoveBillBOM : public StockBookFixture {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp ends just that function, so IsSkipped must be checked here
        // before anything is inserted.
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        InsertRow(QStringLiteral("Locate"), {{"LocateID", "01"}, {"TreeID", "01"}, {"Name", "总店"}});
        InsertRow(QStringLiteral("Locate"), {{"LocateID", "02"}, {"TreeID", "02"}, {"Name", "分店"}});
    }

    // A bill from 01 (assembled goods) to 02 (components), dated 2026-03-15.
    static void bill(const char* no, const char* kind = "")
    {
        // AcceptNM selects the kind: "组装" makes an assembly, and the empty default a split.
        // LocateIDOut stays 01 for both, although an assembly puts its goods into 01 and draws
        // components from 02.
        InsertRow(QStringLiteral("POS_MatMove"),
                  {{"MatIOID", QString::fromLatin1(no)}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                   {"FillDate", QDate(2026, 3, 15)}, {"AcceptNM", QString::fromUtf8(kind)}});
    }
    static void line(const char* no, const char* matId, const char* qty, const char* price = "0",
                     const char* colour = "")
    {
        // Total gets the same value as Price whatever the quantity. Expected card totals still
        // follow quantity times price: 3 pieces at 6 give 18.
        InsertRow(QStringLiteral("POS_MatMoveList"),
                  {{"MatIOID", QString::fromLatin1(no)}, {"MatID", QString::fromLatin1(matId)}, {"Qty", mv(qty)},
                   {"Price", mv(price)}, {"Total", mv(price)}, {"Model1", QString::fromUtf8(colour)}});
    }
    // The recipe of parent: components with their UseQty.
    static void bom(const char* parent, std::initializer_list<std::pair<const char*, const char*>> components)
    {
        // The recipe is a root row plus one row per component that points to it through Parent.
        // For A1 with two components the keys are KA1, KA11 and KA12, so goods named A11 with a
        // recipe of their own would clash with the first component.
        const QString key = QStringLiteral("K") + QString::fromLatin1(parent);
        InsertRow(QStringLiteral("Bom"), {{"KeyID", key}, {"Parent", ""}, {"MatID", QString::fromLatin1(parent)}});
        int i = 0;
        for (const auto& [matId, useQty] : components)
            InsertRow(QStringLiteral("Bom"), {{"KeyID", key + QString::number(++i)}, {"Parent", key},
                                              {"MatID", QString::fromLatin1(matId)}, {"UseQty", mv(useQty)}});
    }
    static void part(const char* id, const char* archiveCost = "0")
    {
        // archiveCost is the weight by which a split shares its value among components. The fixed
        // 7 and 9 reappear as Price1 and Price2 of a stock row created for the goods.
        goods(id, {{"CostPrice", mv(archiveCost)}, {"Unit", "件"}, {"BatchPrice", mv("7")},
                   {"RetailPrice", mv("9")}});
    }
};

TEST_F(MoveBillBOM, SplitTakesOldestRowsAndPricesTheLine)
{
    gSettings.OptCostType = QStringLiteral("加权平均价");
    part("A1");
    part("C1", "2");
    part("C2", "3");
    bom("A1", {{"C1", "1"}, {"C2", "1"}});
    // Taking 1 piece uses up the January and February rows, 0.5 x 10 + 0.5 x 12 = 11, and that
    // becomes the price of the line. The March row at 50 is not reached.
    stock("A1", "01", "0.5", {{"CostPrice", mv("12")}, {"InDate", QDate(2026, 2, 1)}});
    stock("A1", "01", "0.5", {{"CostPrice", mv("10")}, {"InDate", QDate(2026, 1, 1)}});
    stock("A1", "01", "4", {{"CostPrice", mv("50")}, {"InDate", QDate(2026, 3, 1)}});
    stock("C1", "02", "1", {{"Model1", ""}, {"CostPrice", mv("3")}});
    bill("S1");
    line("S1", "A1", "1");
    MsgRecorder msgs;

    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("S1")));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(state(QStringLiteral("S1")), QStringLiteral("已入帐"));
    EXPECT_EQ(stockRows("A1", "01"), QStringList{"4/50"}) << "both half-piece rows taken and deleted";
    // The line was stored with price 0, so the 11 was written back by the post. The query needs no
    // filter because the table holds this one line.
    EXPECT_EQ(Money::fromString(SQLFirstValue(QStringLiteral("SELECT Price FROM POS_MatMoveList"))),
              Money::fromInt(11));
    EXPECT_EQ(Money::fromString(SQLFirstValue(QStringLiteral("SELECT Total FROM POS_MatMoveList"))),
              Money::fromInt(11));

    EXPECT_EQ(card(QStringLiteral("拆分出库"), "A1"),
              (QStringList{"5", "0", "1", "4", "0", "11", "-", "分店", "11", "01"}));
    // 11.00 shared 2 : 3; C1 had a row and is re-averaged with its own value.
    EXPECT_EQ(card(QStringLiteral("拆分入库"), "C1"),
              (QStringList{"1", "1", "0", "2", "4.4", "0", "+", "总店", "4.4", "02"}));
    EXPECT_EQ(card(QStringLiteral("拆分入库"), "C2"),
              (QStringList{"0", "1", "0", "1", "6.6", "0", "+", "总店", "6.6", "02"}));
    // The existing piece at 3 and the new one at 4.4 average to 7.4 / 2 = 3.7.
    EXPECT_EQ(stockRows("C1", "02"), QStringList{"2/3.7"});
    // C2 had no stock at 02, so a new row is created with its share as cost and with the sale
    // prices and unit of the goods.
    EXPECT_EQ(stockRows("C2", "02", "Qty, CostPrice, Cost, Price, Price1, Price2"),
              QStringList{"1/6.6/6.6/6.6/7/9"});
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Unit FROM Stock WHERE MatID = 'C2'")), QStringLiteral("件"));

    // Posting the same bill again must be refused and leave the three cards of the first post as
    // they are.
    EXPECT_FALSE(TUMoveBillBOM().PostBill(QStringLiteral("S1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已入帐,不能重复入帐"));
    EXPECT_EQ(cards(), 3) << "the refused bill wrote nothing";
}

TEST_F(MoveBillBOM, SplitSharesTheValueAmongComponents)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::tuple<const char*, const char*, const char*>> parts; // archive cost, UseQty, expected InTotal
        std::vector<const char*> inQty;
    };
    // Goods cost 10 a piece in stock, so one piece shares out 10 and two share 20. Weights 2 and 3
    // give 4 and 6. Three equal parts give 3.33 each, and the last takes the remaining 3.34 so
    // that no cent is lost. Two pieces with UseQty 3 yield 6 components.
    const std::vector<Case> cases = {
        {"by archive cost", "1", {{"2", "1", "4"}, {"3", "1", "6"}}, {"1", "1"}},
        {"equal when all are 0", "1", {{"0", "1", "3.33"}, {"0", "1", "3.33"}, {"0", "1", "3.34"}}, {"1", "1", "1"}},
        {"one component, UseQty 3", "2", {{"5", "3", "20"}}, {"6"}},
        {"UseQty 0 counts as 1", "1", {{"1", "0", "10"}}, {"1"}},
    };
    gSettings.OptCostType = QStringLiteral("档案成本");
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own goods, components and bill number, since all cases share one
        // database and earlier stock would change the results.
        const QString goodsId = QStringLiteral("P%1").arg(++n);
        const QString no = QStringLiteral("S%1").arg(n);
        part(qPrintable(goodsId));
        stock(qPrintable(goodsId), "01", "5", {{"CostPrice", mv("10")}});
        QList<std::pair<QString, QString>> components;
        int i = 0;
        for (const auto& [archive, useQty, total] : c.parts) {
            const QString id = goodsId + QStringLiteral("C%1").arg(++i);
            part(qPrintable(id), archive);
            components << std::pair{id, QString::fromLatin1(useQty)};
        }
        const QString key = QStringLiteral("K") + goodsId;
        // This root row leaves Parent unset, where bom() stores an empty string; the recipe is
        // found either way.
        InsertRow(QStringLiteral("Bom"), {{"KeyID", key}, {"MatID", goodsId}});
        for (int j = 0; j < components.size(); ++j)
            InsertRow(QStringLiteral("Bom"), {{"KeyID", key + QString::number(j)}, {"Parent", key},
                                              {"MatID", components[j].first},
                                              {"UseQty", QVariant::fromValue(Money::fromString(components[j].second))}});
        bill(qPrintable(no));
        line(qPrintable(no), qPrintable(goodsId), c.pieces);

        ASSERT_TRUE(TUMoveBillBOM().PostBill(no)) << c.name;
        Money sum;
        for (int j = 0; j < components.size(); ++j) {
            const QStringList row = card(QStringLiteral("拆分入库"), components[j].first);
            EXPECT_EQ(row.at(4), QString::fromLatin1(std::get<2>(c.parts[j]))) << c.name << " component " << j;
            EXPECT_EQ(row.at(1), QString::fromLatin1(c.inQty[j])) << c.name;
            sum += Money::fromString(row.at(4));
        }
        const QStringList out = card(QStringLiteral("拆分出库"), goodsId);
        EXPECT_EQ(Money::fromString(out.at(5)), sum) << c.name << ": the InTotals add up to the OutTotal";
    }
    // 2 pieces at 10 into 6 pieces of one component: each at 10 / 3.
    EXPECT_EQ(stockRows("P3C1", "02"), QStringList{"6/3.3333"});
}

TEST_F(MoveBillBOM, ShortStockAndEmptyRecipes)
{
    part("A1");
    part("C1");
    part("B1"); // no recipe
    // The split S1 needs 2 of A1 and 1 is held. The assembly G1 needs 2 x 2 = 4 of C1 and 3 are
    // held, yet the message names the assembled goods A1 and not the component.
    bom("A1", {{"C1", "2"}});
    stock("A1", "01", "1");
    stock("C1", "02", "3");
    stock("B1", "01", "2", {{"CostPrice", mv("8")}});
    bill("S1");
    line("S1", "A1", "2");
    bill("G1", "组装");
    line("G1", "A1", "2", "10");
    MsgRecorder msgs;

    EXPECT_FALSE(TUMoveBillBOM().PostBill(QStringLiteral("S1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("货品 A1 库存不足,拆分单不能入帐!"));
    EXPECT_FALSE(TUMoveBillBOM().PostBill(QStringLiteral("G1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("货品 A1 库存不足,组装单不能入帐!")) << "4 pieces of C1 needed, 3 held";
    EXPECT_EQ(cards(), 0);
    EXPECT_EQ(stockRows("A1", "01"), QStringList{"1/null"});
    EXPECT_EQ(state(QStringLiteral("S1")), QString());
    EXPECT_FALSE(TUMoveBillBOM().PostBill(QStringLiteral("none")));

    // Without components a split only takes out and an assembly only puts in;
    // a line of 0 pieces moves nothing.
    bill("S2");
    line("S2", "B1", "1");
    line("S2", "A1", "0");
    bill("G2", "组装");
    line("G2", "B1", "3", "6");
    // S2 has to be posted first: it leaves 1 of the 2 pieces of B1, which is the BeginQty of 1 on
    // the assembly card. The row then holds 1 + 3 = 4 and keeps its cost of 8, not the average of
    // 6.5. The A1 line with 0 pieces writes no card.
    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("S2")));
    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("G2")));
    EXPECT_EQ(stockRows("B1", "01"), QStringList{"4/8"}) << "the row the split left takes the assembled pieces";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatCard WHERE MatID = 'B1'")), 2);
    EXPECT_EQ(cards(), 2);
    EXPECT_EQ(card(QStringLiteral("组装入库"), "B1"),
              (QStringList{"1", "3", "0", "4", "18", "0", "+", "分店", "6", "01"}));
}

TEST_F(MoveBillBOM, CostMethods)
{
    part("A1");
    part("C1");
    bom("A1", {{"C1", "2"}});
    stock("A1", "01", "3", {{"CostPrice", mv("10")}});
    bill("S1");
    line("S1", "A1", "1");
    MsgRecorder msgs;

    // Under this method the component row is created with its quantity alone, and all cost and
    // price columns stay null.
    gSettings.OptCostType = QStringLiteral("标准价");
    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("S1")));
    EXPECT_EQ(stockRows("C1", "02", "Qty, CostPrice, Cost, Price, Price1, Price2"),
              QStringList{"2/null/null/null/null/null"});

    // "进货价": the component's layer is its unit cost; stock of cost 5 does
    // not serve an assembly that needs cost 6.
    gSettings.OptCostType = QStringLiteral("进货价");
    part("B1");
    part("D1");
    bom("B1", {{"D1", "1"}});
    stock("D1", "02", "5", {{"Cost", mv("5")}, {"CostPrice", mv("5")}});
    bill("G1", "组装");
    // One D1 goes into each B1, so a price of 6 asks for D1 at cost 6. The five pieces at cost 5
    // do not count, and the bill fails as short of stock. G2 at price 5 matches them and takes 2,
    // leaving 3.
    line("G1", "B1", "2", "6");
    EXPECT_FALSE(TUMoveBillBOM().PostBill(QStringLiteral("G1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("货品 B1 库存不足,组装单不能入帐!"));
    bill("G2", "组装");
    line("G2", "B1", "2", "5");
    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("G2")));
    EXPECT_EQ(stockRows("D1", "02"), QStringList{"3/5"});

    // A split under "进货价" finds the component's row by its cost layer.
    bill("S2");
    // The B1 taken apart here is one that G2 assembled at cost 5, so its D1 returns to the layer
    // of cost 5 and the row goes from 3 to 4.
    line("S2", "B1", "1");
    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("S2")));
    EXPECT_EQ(stockRows("D1", "02"), QStringList{"4/5"});
    bill("S3");
    // One A1 at 10 gives two C1 at 5 each. The C1 row from S1 has no cost, so it is not a match
    // and a second row appears.
    line("S3", "A1", "1");
    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("S3")));
    EXPECT_EQ(stockRows("C1", "02", "Qty, Cost"), (QStringList{"2/null", "2/5"})) << "another layer, another row";
}

TEST_F(MoveBillBOM, AssemblyUnderWeightedAverage)
{
    gSettings.OptCostType = QStringLiteral("加权平均价");
    part("A1");
    part("C1");
    bom("A1", {{"C1", "2"}});
    stock("A1", "01", "2", {{"CostPrice", mv("10")}});
    stock("C1", "02", "3", {{"CostPrice", mv("4")}, {"InDate", QDate(2026, 2, 1)}});
    stock("C1", "02", "1", {{"CostPrice", mv("2")}, {"InDate", QDate(2026, 1, 1)}});
    bill("G1", "组装");
    // The price of 13 is the value of the whole assembly, and its two C1 carry 13 / 2 = 6.5 each
    // on the outgoing card, whatever their rows cost.
    line("G1", "A1", "1", "13");
    MsgRecorder msgs;

    ASSERT_TRUE(TUMoveBillBOM().PostBill(QStringLiteral("G1")));
    EXPECT_EQ(msgs.count(), 0);
    // (10 x 2 + 13 x 1) / 3 = 11
    EXPECT_EQ(stockRows("A1", "01", "Qty, CostPrice, Cost"), QStringList{"3/11/11"});
    // The older row (1 at 2) goes first; the rest keeps 2, re-averaged at k = 6.5:
    // (4 x 3 - 6.5 x 1) / 2 = 2.75.
    EXPECT_EQ(stockRows("C1", "02"), QStringList{"2/2.75"});
    EXPECT_EQ(card(QStringLiteral("组装出库"), "C1"),
              (QStringList{"4", "0", "2", "2", "0", "13", "-", "总店", "6.5", "02"}));
    EXPECT_EQ(card(QStringLiteral("组装入库"), "A1"),
              (QStringList{"2", "1", "0", "3", "13", "0", "+", "分店", "13", "01"}));
}

TEST_F(MoveBillBOM, RowsRunningOutRollEverythingBack)
{
    gSettings.OptUsedModel = true; // consumption then takes only rows of the line's colour
    part("A1");
    part("B1");
    stock("A1", "01", "2", {{"Model1", "红"}, {"CostPrice", mv("10")}});
    // B1 holds enough pieces but in another colour. The bill therefore gets past the quantity
    // check and fails while rows are being consumed, after A1 was already taken, which is what
    // makes the rollback observable.
    stock("B1", "01", "2", {{"Model1", "蓝"}, {"CostPrice", mv("10")}});
    bill("S1");
    line("S1", "A1", "1", "0", "红");
    line("S1", "B1", "1", "0", "红");
    MsgRecorder msgs;

    EXPECT_FALSE(TUMoveBillBOM().PostBill(QStringLiteral("S1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("处理先进先出时异常!"));
    EXPECT_EQ(stockRows("A1", "01"), QStringList{"2/10"}) << "the first line's consumption was rolled back";
    EXPECT_EQ(cards(), 0);
    EXPECT_EQ(state(QStringLiteral("S1")), QString());

    // The consumption on its own: -1 when the rows do not hold enough.
    DbTransaction tx;
    TUMoveBillBOM post;
    // Success returns the unit cost of the pieces taken, here 10, and reduces the row from 2 to
    // 0.5. The second call depends on that: it asks for 3 with 0.5 left and gets -1, which callers
    // must check before using the result as a cost.
    EXPECT_EQ(post.ConsumeStockFifo(QStringLiteral("A1"), QString(), QStringLiteral("01"), QStringLiteral("X"),
                                    QStringLiteral("0"), m("1.5")),
              Money::fromInt(10));
    EXPECT_EQ(stockRows("A1", "01"), QStringList{"0.5/10"});
    EXPECT_EQ(post.ConsumeStockFifo(QStringLiteral("A1"), QString(), QStringLiteral("01"), QStringLiteral("X"),
                                    QStringLiteral("0"), m("3")),
              Money::fromInt(-1));
}
