/*
 * Checks how list statements are assembled, which price fields a rights text opens, and how
 * provider rows are looked up, kept from deletion and stepped through. The ListStatement tests
 * compare plain results, while the ListQueryDb tests run against tables that the fixture empties
 * first, so that counts and first keys depend on the rows each test inserts.
 */
#include "Globals.h"
#include "ListQuery.h"
#include "MsgRecorder.h"
#include "RecordNav.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "UsageCheck.h"

namespace {

// This object is built before the tests start, so MatIN is already in the schema when the database
// is set up. Its ProviderID column gives the usage check a row that points at a provider.
SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_listquery"), 9110, 1,
    [] {
        return QList<TableDef>{
            TableDef{QStringLiteral("MatIN")}
                .add(Col::text(QStringLiteral("MatIOID"), 20).required())
                .add(Col::text(QStringLiteral("ProviderID"), 20))
                .key({QStringLiteral("MatIOID")}),
        };
    },
    [](int) {}});

void addProvider(const char* id, const char* name, const char* pydm)
{
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, PYDM) VALUES (?, ?, ?)", {id, QString::fromUtf8(name), pydm});
}

} // namespace

TEST(ListStatement, WhereMergeAndAssembly)
{
    struct Case { const char* base; const char* cond; const char* merged; };
    // A base that is a bare WHERE takes the condition without AND and keeps its own blanks, so "
    // WHERE " gives two spaces. A base that already has a condition gets AND.
    const Case cases[] = {
        {"", "a = ?", " WHERE a = ?"},
        {"where", "a = ?", "where a = ?"},
        {" WHERE ", "a = ?", " WHERE  a = ?"},
        {" WHERE IsCheck=1", "a = ?", " WHERE IsCheck=1 AND a = ?"},
        {" WHERE IsCheck=1", "", " WHERE IsCheck=1"},
    };
    for (const Case& c : cases) {
        // An empty text becomes a condition without parameters, so the merged one must hold none;
        // otherwise the single 7 must survive the merge.
        const SqlCondition cond = QString(c.cond).isEmpty() ? SqlCondition{} : SqlCondition(c.cond, {7});
        const SqlCondition m = MergeWhere(SqlCondition(c.base), cond);
        EXPECT_EQ(m.sql, QString(c.merged)) << c.base;
        EXPECT_EQ(m.params.size(), cond.isEmpty() ? 0 : 1);
    }

    ListSqlParts p;
    p.SelectSql = "SELECT * FROM MMF";
    p.WhereSql = SqlCondition(" WHERE IsCheck=1");
    p.FixedWhere = SqlCondition("1>0");
    p.TailSql = " Order by MMF.Code";
    // Assemble puts a space between parts that bring their own leading space, hence the doubled
    // blanks.
    EXPECT_EQ(p.Assemble().sql, "SELECT * FROM MMF  WHERE IsCheck=1 AND 1>0  Order by MMF.Code");
    p.WhereSql.clear();
    p.FixedWhere = SqlCondition("Code = ?", {"A"});
    const SqlCondition extra("Name = ?", {"B"});
    SqlCondition full = p.Assemble(extra);
    EXPECT_EQ(full.sql, "SELECT * FROM MMF WHERE Code = ? and Name = ?  Order by MMF.Code");
    // Question marks are filled by position, so the values must follow the order of the
    // conditions: A for Code, B for Name.
    EXPECT_EQ(full.params, (QVariantList{"A", "B"}));
    // Without any condition of its own the extra one still gets its keyword.
    p.FixedWhere.clear();
    EXPECT_EQ(p.Assemble(extra).sql, "SELECT * FROM MMF  WHERE Name = ?  Order by MMF.Code");

    ListReloadGate gate;
    EXPECT_TRUE(gate.NeedsOpen(full));
    gate.Opened(full);
    EXPECT_FALSE(gate.NeedsOpen(full));
    SqlCondition other = full;
    other.params[1] = "C";  // same text, other value: a different list
    EXPECT_TRUE(gate.NeedsOpen(other));
    // ForceReload wins over the comparison, even for the statement that was opened last.
    gate.ForceReload = true;
    EXPECT_TRUE(gate.NeedsOpen(full));

    SqlCondition sorted;
    // A sort field becomes part of the SQL text and cannot be bound, so this one must be turned
    // down.
    EXPECT_FALSE(SortedStatement(full, "Code; DROP TABLE MMF", true, sorted));
}

TEST(ListStatement, PriceRightsAreExactTokens)
{
    struct Case { const char* rights; const char* field; bool visible; };
    // "显示单价" opens Price and total but not CostPrice, and "单价", though contained in it, opens
    // nothing. Code is no price field and shows without any right.
    const Case cases[] = {
        {"-1;显示单价", "Price", true},
        {"-1;显示单价", "total", true},
        {"-1;显示单价", "CostPrice", false},
        {"-1;显示成本价", "CostTotal", true},
        {"-1;单价", "Price", false},
        {"-1;毛利率", "ProfitRate", true},
        {"-1;毛利率", "Profit", false},
        {"-1;毛利", "Profit", true},
        {"-1", "QuotePrice", false},
        {"-1", "Code", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PriceFieldVisible(c.field, QString::fromUtf8(c.rights), false), c.visible) << c.rights << " " << c.field;
    // With the last argument true the field shows although the rights hold no price token.
    EXPECT_TRUE(PriceFieldVisible("CostPrice", "-1", true));
}

class ListQueryDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one must ask before
        // it touches the database.
        if (!IsSkipped())
            TestDb::ClearDeliveredRows({"Provider", "Customer", "Series"});
    }
};

TEST_F(ListQueryDb, ProviderInUseIsRefusedAndLookupsAreBound)
{
    addProvider("P01", "红星鞋业", "HXXY");
    addProvider("P02", "50%_折扣", "ZK");
    addProvider("P10", "新星", "XX");
    ExecuteSQL("INSERT INTO MatIN (MatIOID, ProviderID) VALUES (?, ?)", {"IN001", "P01"});

    EXPECT_EQ(RowUsageRefusal("Provider", "ProviderID", "P01"), QStringLiteral("此供应商已经使用，不能删除!"));
    EXPECT_EQ(RowUsageRefusal("Provider", "ProviderID", "P10"), QString());
    // A referring table this account set lacks holds no reference.
    EXPECT_EQ(RowUsageRefusal("Customer", "CustomerID", "C01"), QString());

    struct Case { const char* typed; bool containing; int count; const char* first; };
    // The typed text is replaced by the first key found and stays as typed when the count is 0.
    // "hx" finds P01 through its PYDM value HXXY, whatever the case.
    const Case cases[] = {
        {"P0", false, 2, "P01"},
        {"hx", false, 1, "P01"},
        {"50%", false, 1, "P02"},   // the typed % matches itself only
        {"%", false, 0, "%"},
        {"星", true, 2, "P01"},
        {"' OR 1=1 --", false, 0, "' OR 1=1 --"},
    };
    for (const Case& c : cases) {
        QString t = QString::fromUtf8(c.typed);
        EXPECT_EQ(FindProvider(t, c.containing), c.count) << c.typed;
        EXPECT_EQ(t, QString::fromUtf8(c.first)) << c.typed;
    }
}

TEST_F(ListQueryDb, NavigationFollowsKeyOrder)
{
    for (const char* id : {"P01", "P05", "P09"})
        addProvider(id, "x", "");
    struct Case { NavMove move; const char* current; bool isNew; const char* target; };
    // An empty target means there is no row in that direction. A new row counts as standing behind
    // the last one, so Prior leads to P09.
    const Case cases[] = {
        {NavMove::First, "P05", false, "P01"}, {NavMove::Last, "P05", false, "P09"},
        {NavMove::Prior, "P05", false, "P01"}, {NavMove::Next, "P05", false, "P09"},
        {NavMove::Prior, "P01", false, ""},    {NavMove::Next, "P09", false, ""},
        {NavMove::Prior, "", true, "P09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavTargetKey("Provider", "ProviderID", c.move, c.current, c.isNew), QString(c.target));
    MsgRecorder msgs;
    // The field name goes into the statement as text, so one that is more than a column name must
    // end in SqlError.
    EXPECT_THROW(NavTargetKey("Provider", "ProviderID=1 OR", NavMove::First, "", false), SqlError);
}
