// The stock query's statements: the bar's filters, the conditions dialog,
// the computed columns, zero cells, the pack counts and the clearing of the
// size-pack codes of negative stock.

#include "ListQuery.h"
#include "LocateScope.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "StockListData.h"
#include "StockListFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace {

using StockListData::FindInput;
using StockListData::ListFilter;

} // namespace

class StockListDataDbTest : public StockListFixture {
protected:
    void SetUp() override
    {
        StockListFixture::SetUp();
        if (IsSkipped())
            return;
        // 华东仓 also holds a child renumbered out of its prefix.
        BillLineFixture::Locate("109", "10302", "分仓二");
        BillLineFixture::Locate("2000", "104", "南仓");
        InsertRow("Series", {{"SeriesID", "01"}, {"TreeID", "101"}, {"Name", "鞋"}});
        InsertRow("Series", {{"SeriesID", "0101"}, {"TreeID", "10101"}, {"Name", "皮鞋"}});
        BillLineFixture::Goods("M1", "A100", {{"PYDM", "PX"}, {"BarCode", "6900001"}, {"SeriesID", "0101"},
                                              {"QuotePrice", 20}, {"RetailPrice", 15}, {"SafeStock", 4}, {"MaxStock", 6}});
        BillLineFixture::Goods("M2", "B200", {{"State", "停用"}, {"QuotePrice", 10}});
        BillLineFixture::Goods("M3", "C300", {{"PYDM", "XA1Y"}, {"QuotePrice", 0}, {"RetailPrice", 9}});
        BillLineFixture::Goods("M4", "A1%", {{"QuotePrice", 10}});
        stock("M1", "101", 5);
        stock("M1", "200", 3);
        stock("M1", "201", 2);
        stock("M1", "109", 7);
        stock("M1", "2000", 1);
        stock("M2", "101", 8);
        stock("M3", "101", 0);
        stock("M4", "101", 1);
        // A warehouse deleted from the tree: its rows are listed to no one,
        // not even to a super user, who sees every warehouse there is.
        stock("M1", "998", 4);
        gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate)");
    }
    // A stock row of qty pieces in size 1, cost price 10.
    static void stock(const char* matId, const char* locate, int qty, const QVariantMap& more = {})
    {
        QVariantMap v{{"CostPrice", 10}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        stockRow(matId, locate, {qty}, v);
    }
    // "code@warehouse" of each listed row, in the list's order.
    static QStringList listed(const ListFilter& f, const SqlCondition& extra = {})
    {
        return rowsOf(StockListData::ListParts(f).Assemble(extra));
    }
    static QStringList rowsOf(const SqlCondition& stmt)
    {
        QStringList out;
        QSqlQuery q = OpenPassedOn(stmt.sql, stmt.params);
        while (q.next())
            out << FieldText(q, 3).trimmed() + "@" + FieldText(q, 8).trimmed();
        return out;
    }
    static QStringList found(const FindInput& in)
    {
        ListFilter all;
        all.HideZero = false;
        return listed(all, StockListData::FindCondition(in));
    }
};

TEST_F(StockListDataDbTest, BarFiltersAsOneTable)
{
    const QStringList everyone{"A1%@101", "A100@101", "A100@109", "A100@200", "A100@2000", "A100@201"};
    struct Case {
        const char* name;
        std::function<void(ListFilter&)> fill;
        QStringList rows;
    };
    const QList<Case> cases{
        {"empty box: every warehouse", [](ListFilter&) {}, everyone},
        {"name: the warehouse and its children", [](ListFilter& f) { f.Locate = "华东仓"; },
         {"A100@109", "A100@200", "A100@201"}},
        {"code: the same subtree", [](ListFilter& f) { f.Locate = " 200 "; }, {"A100@109", "A100@200", "A100@201"}},
        {"a warehouse without children", [](ListFilter& f) { f.Locate = "分仓一"; }, {"A100@201"}},
        {"no name: a code prefix", [](ListFilter& f) { f.Locate = "20"; }, {"A100@200", "A100@2000", "A100@201"}},
        {"zero shown when unticked", [](ListFilter& f) { f.HideZero = false; },
         {"A1%@101", "A100@101", "A100@109", "A100@200", "A100@2000", "A100@201", "C300@101"}},
        {"code prefix", [](ListFilter& f) { f.Code = "A10"; },
         {"A100@101", "A100@109", "A100@200", "A100@2000", "A100@201"}},
        {"barcode prefix", [](ListFilter& f) { f.Code = "69000"; },
         {"A100@101", "A100@109", "A100@200", "A100@2000", "A100@201"}},
        {"mnemonic anywhere", [](ListFilter& f) { f.Code = "A1Y"; f.HideZero = false; }, {"C300@101"}},
        {"typed % is a plain character", [](ListFilter& f) { f.Code = "A1%"; }, {"A1%@101"}},
        {"chosen with nothing stored", [](ListFilter& f) { f.ChosenLocates = true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFilter f;
        c.fill(f);
        EXPECT_EQ(listed(f), c.rows);
    }

    // A subtree of many warehouses lists all of them.
    for (int i = 1; i <= 60; ++i) {
        const QString code = QStringLiteral("2%1").arg(i, 3, 10, QLatin1Char('0'));
        BillLineFixture::Locate(code, QStringLiteral("104%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("南仓") + code);
        if (i % 20 == 0)
            stock("M1", qPrintable(code), i);
    }
    ListFilter south;
    south.Locate = QStringLiteral("南仓");
    EXPECT_EQ(listed(south), (QStringList{"A100@2000", "A100@2020", "A100@2040", "A100@2060"}));

    // The chosen warehouses of this window, and the user's visible ones.
    ASSERT_EQ(LocateScope::Save(StockListData::ScopeKey, {"201", "2000"}), LocateScope::SaveResult::Saved);
    ListFilter chosen;
    chosen.ChosenLocates = true;
    EXPECT_EQ(listed(chosen), (QStringList{"A100@2000", "A100@201"}));
    gLogin.IsSuperUser = false;
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID IN (?, ?))", {"101", "109"});
    EXPECT_EQ(listed(ListFilter()), (QStringList{"A1%@101", "A100@101", "A100@109"}));
}

// A chain past the bound codes is asked of the joined warehouse's tree range,
// and a few warehouses' rows are read from the warehouses: the rows and the
// totals over the list stay those of the warehouse's subtree, also where the
// subtree's range holds a stranger ("9@"'s range, as the text columns fold
// letters, also holds "9[", which is no child of it).
TEST_F(StockListDataDbTest, ChainsAndAFewWarehousesListTheSubtreeRowsAndTotals)
{
    BillLineFixture::Locate("H", "9@", "连锁");
    for (int i = 1; i <= 60; ++i)
        BillLineFixture::Locate(QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0')),
                                QStringLiteral("9@%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("门店%1").arg(i));
    BillLineFixture::Locate("X", "9[", "他店");
    BillLineFixture::Locate("Y", "9A0", "另店");
    stock("M1", "H", 2);
    stock("M1", "H05", 3);
    stock("M1", "H20", 0);
    stock("M1", "H60", 4);
    stock("M3", "H33", 6);
    stock("M4", "X", 9);
    stock("M1", "Y", 1);
    // The count, quantity and retail amount over the list, as its footer sums them.
    const auto totalsOf = [](const ListFilter& f) {
        const SqlCondition stmt = StockListData::ListParts(f).Assemble();
        QStringList t{QString(), QString(), QString()};
        SQLFirstValues("SELECT COUNT(*), SUM(q.Qty), SUM(q.RetailTotal) FROM (" + stmt.sql + ") q", stmt.params, t);
        return QStringList{t[0], Money::fromString(t[1]).toPlainString(), Money::fromString(t[2]).toPlainString()};
    };
    // Stock rows: H 2, H05 3, H20 0, H60 4 of A100 (retail 15), H33 6 of C300 (retail 9), X 9 of A1%.
    struct Case {
        const char* name;
        std::function<void(ListFilter&)> fill;
        QStringList rows;
        QStringList totals, totalsWithoutH05;
    };
    const QList<Case> cases{
        {"a chain past the bound codes", [](ListFilter& f) { f.Locate = "连锁"; },
         {"A100@H", "A100@H05", "A100@H60", "C300@H33"}, {"4", "15", "189"}, {"3", "12", "144"}},
        {"the chain by its code, zero rows shown", [](ListFilter& f) { f.Locate = "H"; f.HideZero = false; },
         {"A100@H", "A100@H05", "A100@H20", "A100@H60", "C300@H33"}, {"5", "15", "189"}, {"4", "12", "144"}},
        {"the chain and a goods code", [](ListFilter& f) { f.Locate = "连锁"; f.Code = "C3"; }, {"C300@H33"},
         {"1", "6", "54"}, {"1", "6", "54"}},
        {"a few warehouses", [](ListFilter& f) { f.Locate = "华东仓"; }, {"A100@109", "A100@200", "A100@201"},
         {"3", "12", "180"}, {"3", "12", "180"}},
        {"one shop", [](ListFilter& f) { f.Locate = "门店5"; }, {"A100@H05"}, {"1", "3", "45"}, {"0", "0", "0"}},
        {"one shop, zero rows shown", [](ListFilter& f) { f.Locate = "H20"; f.HideZero = false; }, {"A100@H20"},
         {"1", "0", "0"}, {"1", "0", "0"}},
        {"the stranger in the range", [](ListFilter& f) { f.Locate = "他店"; }, {"A1%@X"}, {"1", "9", "0"},
         {"1", "9", "0"}},
    };
    for (const bool super : {true, false}) {
        gLogin.IsSuperUser = super;
        gLogin.VisibleLocatesSql = super ? SqlCondition("(SELECT LocateID FROM Locate)")
                                         : SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID <> ?)", {"H05"});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (super ? ", super user" : ", a user without H05"));
            ListFilter f;
            c.fill(f);
            QStringList rows = c.rows;
            if (!super)
                rows.removeAll("A100@H05");
            EXPECT_EQ(listed(f), rows);
            EXPECT_EQ(totalsOf(f), super ? c.totals : c.totalsWithoutH05);
        }
    }
}

// A chain whose few warehouses hold more rows than a sort of them costs
// against a walk through the goods: the list walks the goods in code order
// (SQLite sorts no more than a goods' rows; PostgreSQL plans its cursor for
// the first page), while its totals and its print read the rows from the
// warehouses. Rows, order and totals stay those of the warehouses.
TEST_F(StockListDataDbTest, AChainOfManyRowsWalksTheGoodsAndTotalsFromTheWarehouses)
{
    BillLineFixture::Locate("K", "8@", "大连锁");
    BillLineFixture::Locate("K1", "8@01", "大门店");
    // Two warehouses of many: a small share of the chain.
    for (int i = 1; i <= 40; ++i)
        BillLineFixture::Locate(QStringLiteral("Z%1").arg(i), QStringLiteral("7%1").arg(i, 2, 10, QLatin1Char('0')),
                                QStringLiteral("他店%1").arg(i));
    const int goods = 3100;
    const QString series = QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                               .arg(goods);
    ExecuteSQL(series + "INSERT INTO MMF (MatID, Code, RetailPrice, QuotePrice) "
                        "SELECT 'W' || g, 'W' || (10000 + g), 3 + g % 5, 10 FROM s");
    ExecuteSQL(series + "INSERT INTO Stock (MatID, LocateID, Qty, Size1, CostPrice) "
                        "SELECT 'W' || g, CASE WHEN g % 2 = 0 THEN 'K' ELSE 'K1' END, 1 + g % 3, 1 + g % 3, 2 FROM s");
    ExecuteSQL("ANALYZE");
    ListFilter f;
    f.Locate = "大连锁";
    const ListSqlParts parts = StockListData::ListParts(f);
    ASSERT_FALSE(parts.WholeSelectSql.isEmpty());
    EXPECT_TRUE(parts.FirstPagePlan);
    const SqlCondition list = parts.Assemble();
    const SqlCondition whole = parts.WholeStatement(list);
    // The same rows in the same order, whichever way they are read.
    const QStringList rows = rowsOf(list);
    EXPECT_EQ(rows.size(), goods);
    EXPECT_EQ(rows, rowsOf(whole));
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"W10001@K1", "W10002@K"}));
    if (!RequireSession().isPostgres()) {
        // Only a goods' rows are sorted, never the whole list before its first row.
        QStringList plan;
        QSqlQuery q = OpenPassedOn("EXPLAIN QUERY PLAN " + list.sql, list.params);
        while (q.next())
            plan << q.value(3).toString();
        EXPECT_FALSE(plan.contains("USE TEMP B-TREE FOR ORDER BY")) << plan.join(" | ").toStdString();
        EXPECT_TRUE(plan.value(0).contains("MMF")) << plan.join(" | ").toStdString();
    }
    // The footer's totals run over the rows read from the warehouses, also
    // after the list is read again.
    SqlListModel model;
    ASSERT_TRUE(model.open(list.sql, list.params));
    model.setWholeStatement(whole.sql, whole.params);
    ASSERT_TRUE(model.reopen());
    const int qty = model.fieldColumn("Qty"), retail = model.fieldColumn("RetailTotal");
    const ListTotals& t = model.totals({qty, retail});
    QStringList raw{QString(), QString(), QString()};
    SQLFirstValues("SELECT COUNT(*), SUM(Stock.Qty), SUM(MMF.RetailPrice * Stock.Qty) FROM Stock JOIN MMF ON "
                   "MMF.MatID = Stock.MatID WHERE Stock.LocateID IN ('K', 'K1')",
                   {}, raw);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.rows, raw[0].toLongLong());
    EXPECT_EQ(t.sums.value(qty), Money::fromString(raw[1]));
    EXPECT_EQ(t.sums.value(retail), Money::fromString(raw[2]));
}

TEST_F(StockListDataDbTest, ComputedColumnsAndZeroCells)
{
    ListFilter f;
    f.HideZero = false;
    f.Code = "A100";
    f.Locate = "101";
    const SqlCondition stmt = StockListData::ListParts(f).Assemble();
    QSqlQuery q = OpenPassedOn(stmt.sql, stmt.params);
    ASSERT_TRUE(q.next());
    auto money = [&](const char* field) { return Money::fromVariant(q.value(QString::fromLatin1(field))); };
    EXPECT_EQ(money("RetailTotal"), Money::fromInt(75));
    EXPECT_EQ(money("QuoteTotal"), Money::fromInt(100));
    EXPECT_EQ(money("CostTotal"), Money::fromInt(50));
    // (100 - 50) / 100 and 15 / 20.
    EXPECT_EQ(money("Rate"), Money::fromInt(50));
    EXPECT_EQ(money("DisCount"), Money::fromInt(75));
    EXPECT_EQ(money("size1"), Money::fromInt(5));
    EXPECT_EQ(FieldText(q, q.record().indexOf("SeriesNM")), "皮鞋");
    EXPECT_EQ(FieldText(q, q.record().indexOf("LocateNM")).isEmpty(), false);
    EXPECT_EQ(q.record().indexOf("size6"), -1); // five sizes in use
    EXPECT_GE(q.record().indexOf("UsedSize5"), 0);
    EXPECT_GE(q.record().indexOf("Locate1"), 0);

    // No tag total: no rate, and no discount against a tag price of 0.
    ListFilter zero;
    zero.HideZero = false;
    zero.Code = "C300";
    const SqlCondition z = StockListData::ListParts(zero).Assemble();
    QSqlQuery zq = OpenPassedOn(z.sql, z.params);
    ASSERT_TRUE(zq.next());
    EXPECT_TRUE(zq.value("Rate").isNull());
    EXPECT_EQ(Money::fromVariant(zq.value("DisCount")), Money());

    // Sizes and quantities read blank at 0 only.
    using StockListData::ZeroBlankText;
    EXPECT_EQ(ZeroBlankText("size3", 0, "0"), "");
    EXPECT_EQ(ZeroBlankText("Qty", "0.0000", "0.00"), "");
    EXPECT_EQ(ZeroBlankText("PackQty", 0.5, "0.5"), "0.5");
    EXPECT_EQ(ZeroBlankText("UsedSize1", "", ""), "");
    EXPECT_EQ(ZeroBlankText("RetailPrice", 0, "0"), "0");
}

TEST_F(StockListDataDbTest, ConditionsDialogAsOneTable)
{
    InsertRow("MatOut", {{"MatIOID", "O1"}, {"FillDate", QDate(2026, 3, 5)}});
    InsertRow("MatOutList", {{"MatIOID", "O1"}, {"MatID", "M4"}, {"Qty", 1}});
    InsertRow("MatOut", {{"MatIOID", "O2"}, {"FillDate", QDate(2026, 3, 6)}});
    InsertRow("MatOutList", {{"MatIOID", "O2"}, {"MatID", "M3"}, {"Qty", -1}});
    InsertRow("MatOut", {{"MatIOID", "O3"}, {"FillDate", QDate(2026, 4, 1)}});
    InsertRow("MatOutList", {{"MatIOID", "O3"}, {"MatID", "M1"}, {"Qty", 2}});
    const QStringList a100{"A100@101", "A100@109", "A100@200", "A100@2000", "A100@201"};
    struct Case {
        const char* name;
        std::function<void(FindInput&)> fill;
        QStringList rows;
    };
    const QList<Case> cases{
        {"nothing", [](FindInput&) {}, QStringList{"A1%@101"} + a100 + QStringList{"C300@101"}},
        {"category takes its children", [](FindInput& in) { in.SeriesID = "01"; }, a100},
        {"warehouse subtree", [](FindInput& in) { in.LocateID = "200"; }, {"A100@109", "A100@200", "A100@201"}},
        {"greater", [](FindInput& in) { in.QtyOperator = ">"; in.QtyFrom = " 3 "; }, {"A100@101", "A100@109"}},
        {"not a number adds nothing", [](FindInput& in) { in.QtyOperator = "="; in.QtyFrom = "1 or 1=1"; },
         QStringList{"A1%@101"} + a100 + QStringList{"C300@101"}},
        {"operator not in the list adds nothing", [](FindInput& in) { in.QtyOperator = "<0 or 1="; in.QtyFrom = "1"; },
         QStringList{"A1%@101"} + a100 + QStringList{"C300@101"}},
        {"between needs both", [](FindInput& in) { in.QtyOperator = "介于"; in.QtyFrom = "2"; },
         QStringList{"A1%@101"} + a100 + QStringList{"C300@101"}},
        {"between", [](FindInput& in) { in.QtyOperator = "介于"; in.QtyFrom = "2"; in.QtyTo = "5"; },
         {"A100@101", "A100@200", "A100@201"}},
        {"between and below safety",
         [](FindInput& in) {
             in.QtyOperator = "介于";
             in.QtyFrom = "2";
             in.QtyTo = "5";
             in.Alarm = StockListData::StockAlarm::BelowSafety;
         },
         {"A100@200", "A100@201"}},
        {"above maximum", [](FindInput& in) { in.Alarm = StockListData::StockAlarm::AboveMaximum; }, {"A100@109"}},
        {"unsold in March", [](FindInput& in) {
             in.Unsold = true;
             in.UnsoldFrom = QDate(2026, 3, 1);
             in.UnsoldTo = QDate(2026, 3, 31);
         }, a100 + QStringList{"C300@101"}},
        {"sales order literal", [](FindInput& in) { in.SoID = "%"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindInput in;
        c.fill(in);
        EXPECT_EQ(found(in), c.rows);
    }

    // The code fills prefix, contains and the bare code.
    FindInput code;
    code.Code = " A1 ";
    const SqlCondition byCode = StockListData::FindCondition(code);
    EXPECT_EQ(byCode.params, (QVariantList{"A1%", "%A1%", "A1"}));
    EXPECT_TRUE(byCode.sql.contains("MMF.BarCode = ?")) << qPrintable(byCode.sql);
    EXPECT_EQ(found(code), QStringList{"A1%@101"} + a100 + QStringList{"C300@101"});

    // Both quantity bounds and the alarm: three clauses joined by "and".
    FindInput both;
    both.QtyOperator = "介于";
    both.QtyFrom = "2";
    both.QtyTo = "5";
    both.Alarm = StockListData::StockAlarm::BelowSafety;
    const SqlCondition joined = StockListData::FindCondition(both);
    EXPECT_EQ(joined.sql.count(" and "), 2) << qPrintable(joined.sql);
    EXPECT_TRUE(joined.sql.contains("MMF.SafeStock"));
    EXPECT_FALSE(joined.sql.contains("MMF.MaxStock"));
    EXPECT_TRUE(StockListData::FindCondition(FindInput()).isEmpty());
    EXPECT_EQ(StockListData::QtyOperators().size(), 8);
}

TEST_F(StockListDataDbTest, PackCountsAsOneTable)
{
    struct Case {
        const char* model3;
        int qty;
        int packs;
    };
    const QList<Case> cases{{"2332", 20, 2}, {"2332", 19, 1}, {"00", 20, 0}, {"2-3", 20, 0},
                            {"", 20, 0},     {"5", -15, -3},  {" 5 ", 14, 2}, {"5", -14, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model3);
        EXPECT_EQ(StockListData::PackQtyOf(QString::fromLatin1(c.model3), Money::fromInt(c.qty)), Money::fromInt(c.packs));
    }
    for (const auto& [text, digits] : QList<QPair<QString, bool>>{{"", true}, {"0123456789", true}, {"12a", false},
                                                                   {"1 2", false}, {"١٢", false}, {"-1", false}})
        EXPECT_EQ(StockListData::IsAllDigits(text), digits) << qPrintable(text);

    ExecuteSQL("DELETE FROM Stock");
    for (const Case& c : cases)
        stock("M1", "101", c.qty, {{"Model3", QString::fromLatin1(c.model3)}, {"PackQty", 99}});
    stock("M1", "102", 20, {{"Model3", "2332"}, {"PackQty", 2}}); // already right: not written
    qint64 changed = -1;
    MsgRecorder msgs;
    ASSERT_TRUE(StockListData::UpdatePackQty("库存查询", &changed));
    EXPECT_EQ(changed, cases.size());
    QSqlQuery q = OpenPassedOn("SELECT PackQty FROM Stock ORDER BY ID");
    QList<Money> packs;
    while (q.next())
        packs << Money::fromVariant(q.value(0));
    QList<Money> expected;
    for (const Case& c : cases)
        expected << Money::fromInt(c.packs);
    expected << Money::fromInt(2);
    EXPECT_EQ(packs, expected);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ?", {"更新库存件数"}).toInt(), 1);
    EXPECT_TRUE(msgs.messages.isEmpty());

    // Clearing: every negative row loses its code, the others keep theirs.
    ASSERT_TRUE(StockListData::ClearNegativePackCodes());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Stock WHERE Qty < 0 AND COALESCE(Model3, '') <> ''").toInt(), 0);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Stock WHERE Qty >= 0 AND Model3 = '2332'").toInt(), 3);
}

TEST_F(StockListDataDbTest, NonAdministratorChangesNothing)
{
    stock("M1", "102", -5, {{"Model3", "5"}, {"PackQty", 9}});
    gLogin.IsSuperUser = false;
    MsgRecorder msgs;
    EXPECT_FALSE(StockListData::UpdatePackQty("库存查询"));
    EXPECT_EQ(msgs.last(), "对不起,只有系统管理员才能更新库存功能!");
    EXPECT_FALSE(StockListData::ClearNegativePackCodes());
    EXPECT_EQ(msgs.last(), "你无此权限!");
    EXPECT_EQ(Money::fromVariant(SQLFirstValue("SELECT PackQty FROM Stock WHERE LocateID = '102'")), Money::fromInt(9));
    EXPECT_EQ(SQLFirstValue("SELECT Model3 FROM Stock WHERE LocateID = '102'"), "5");
}
