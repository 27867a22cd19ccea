// Clearing groups of data: which rows go and which built-in rows stay, the
// event-log rows, the one unit of work, and tables this database lacks.

#include "DbSession.h"
#include "EmptyData.h"
#include "EventLog.h"
#include "FixtureTables.h"
#include "MsgRecorder.h"
#include "SqlErrorLog.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <algorithm>

namespace {

int count(const char* sql)
{
    return SQLFirstValue(QString::fromUtf8(sql)).toInt();
}

// Codes of the key column, sorted.
QStringList codes(const QString& table, const QString& key)
{
    QStringList out;
    // Table and column names cannot be bound as parameters, so they are put into the text.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM %2").arg(key, table));
    while (q.next())
        out << FieldText(q, 0);
    // Sorted here and not by the database, so the order does not depend on the engine's collation.
    // Expected lists must be written in this order, such as "1", "101", "102".
    std::sort(out.begin(), out.end());
    return out;
}

QStringList clearingEvents()
{
    // The ordinary event written by seed() has another MatIOID and is not found here. An event
    // logged twice would appear twice.
    QStringList out;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT EventName FROM sysEventslog WHERE MatIOID = ?"),
                               {QStringLiteral("清空数据")});
    while (q.next())
        out << FieldText(q, 0);
    std::sort(out.begin(), out.end());
    return out;
}

// A table and the one column by which the tests tell its rows apart.
struct Keyed {
    const char* table;
    const char* key;
};

// The tables of other subsystems in their least form, and rows in every listed
// table a test checks: a built-in code and an ordinary one.
const Keyed kSeeded[] = {
    {"City", "CityID"},         {"Coin", "CoinID"},         {"PayType", "PayTypeID"}, {"CustType", "CustTypeID"},
    {"ProvType", "ProvTypeID"}, {"Property1", "PropertyID"}, {"Model1", "ModelID"},   {"Customer", "CustomerID"},
    {"Provider", "ProviderID"}, {"Series", "SeriesID"},     {"LocateMMF", "LocateID"}, {"SOMeet", "SOMeetID"},
    {"MMF", "MatID"},           {"MMFBarCode", "BarCode"},  {"Stock", "MatID"},       {"StockSize", "MatID"},
    {"StockMonth", "MatID"},    {"StockMonthTile", "FrmID"}, {"Employee", "EmployeeID"}, {"MatIN", "MatIOID"},
    {"MatINList", "MatIOID"},   {"MatOut", "MatIOID"},      {"Personnel", "PersonnelID"},
};

// Gives each test a database whose tables hold known rows. As a rule a table has a built-in code
// that clearing must keep and an ordinary one that must go, so both mistakes, clearing too much
// and too little, show in the codes left.
class EmptyDataTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be asked for here
        // before anything touches the database.
        if (!IsSkipped())
            seed();
    }
    // Static and without state of its own, so a test can call it again after opening a fresh
    // database. The order matters: first the tables, then the delivered rows out, then the test's
    // rows in.
    static void seed()
    {
        QList<TableDef> fixtures;
        for (const Keyed& k : kSeeded) {
            QStringList columns{QString::fromLatin1(k.key)};
            // Clearing also empties State in these two tables, so they need the column. QByteArray
            // compares the text; comparing the bare pointers would compare addresses.
            if (QByteArray(k.table) == "Customer" || QByteArray(k.table) == "Provider")
                columns << QStringLiteral("State");
            fixtures << FixtureTable(QString::fromLatin1(k.table), columns);
        }
        EnsureFixtureTables(fixtures);
        ClearDelivered();
        struct Seed {
            const char* table;
            const char* key;
            QStringList codes;
        };
        // Locate shows the idea for a tree of codes: clearing keeps 1 and 101 and removes 102.
        // Tables with a single ordinary code, such as Model1, are to end up empty.
        const Seed seeds[] = {
            {"City", "CityID", {"1", "2"}},          {"Coin", "CoinID", {"RMB", "USD"}},
            {"PayType", "PayTypeID", {"000", "001"}}, {"CustType", "CustTypeID", {"000", "001"}},
            {"ProvType", "ProvTypeID", {"000", "001"}}, {"Property1", "PropertyID", {"000", "001"}},
            {"Model1", "ModelID", {"01"}},            {"Customer", "CustomerID", {"000", "C1"}},
            {"Provider", "ProviderID", {"000", "P1"}}, {"Series", "SeriesID", {"1", "11"}},
            {"Locate", "LocateID", {"1", "101", "102"}}, {"LocateMMF", "LocateID", {"1", "101", "102"}},
            {"Dept", "DeptID", {"1", "11"}},          {"UsrGroup", "UsrGroupID", {"000", "001"}},
            {"Usr", "UsrID", {"000", "001"}},         {"SOMeet", "SOMeetID", {"S1"}},
            {"MMF", "MatID", {"000", "M1"}},          {"MMFBarCode", "BarCode", {"B1"}},
            {"Stock", "MatID", {"M1"}},               {"StockSize", "MatID", {"M1"}},
            {"StockMonth", "MatID", {"M1"}},          {"StockMonthTile", "FrmID", {"frmA", "public"}},
            {"Employee", "EmployeeID", {"000", "E1"}}, {"MatIN", "MatIOID", {"B1"}},
            {"MatINList", "MatIOID", {"B1"}},         {"MatOut", "MatIOID", {"B1"}},
            {"Personnel", "PersonnelID", {"000", "X1"}}, {"LogFile", "LogFileID", {"000000001"}},
        };
        // Only the key column is given a value.
        for (const Seed& s : seeds)
            for (const QString& code : s.codes)
                InsertRow(QString::fromLatin1(s.table), {{QString::fromLatin1(s.key), code}});
        // Run after the inserts, so that every customer and provider has a State that clearing can
        // be seen to empty.
        ExecuteSQL("UPDATE Customer SET State = '已结'");
        ExecuteSQL("UPDATE Provider SET State = '已结'");
        InsertRow("GrantFunc", {{"UsrID", "001"}, {"FunctionID", "1"}});
        // An ordinary event, to tell whether clearing also removed the event log.
        WriteSysEventLog("入库单", "保存", "B1");
    }
    // The delivered rows of the tables seeded here, so each holds exactly the test's rows.
    static void ClearDelivered()
    {
        for (const char* t : {"Locate", "Dept", "UsrGroup", "Usr", "GrantFunc", "LogFile", "sysEventslog"})
            ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
    // Not part of seed(), because one test needs a database in which SoftUserMsg has no CustCount.
    static void addCustCount()
    {
        EnsureFixtureTables({FixtureTable("SoftUserMsg", {"CustCount"})});
        // An update and not an insert: it relies on SoftUserMsg already holding a row.
        ExecuteSQL("UPDATE SoftUserMsg SET CustCount = '5'");
    }
};

// The codes that must be left in a table after clearing, in sorted order; an empty list means the
// table must be empty.
struct Expect {
    const char* table;
    const char* key;
    QStringList codes;
};

// One choice of groups, with the rows it must leave and the names of the events it must log.
struct GroupCase {
    const char* name;
    EmptyDataGroups groups;
    QList<Expect> expects;
    QStringList events;
};

// Takes a pointer to the member to switch on. All six flags are set to false first, because a
// default EmptyDataGroups already has some groups ticked. A flag added to the struct needs another
// false here, or it keeps its own default.
EmptyDataGroups only(bool EmptyDataGroups::*group)
{
    EmptyDataGroups g{false, false, false, false, false, false};
    g.*group = true;
    return g;
}

const QList<GroupCase>& groupCases()
{
    // Each case lists tables that must be cleared and also tables of other groups that must stay:
    // BaseData leaves both cities and the bill B1, and Goods leaves the stock of M1 although M1
    // itself goes. FirstTicks uses the default ticks, which cover two groups and so log two
    // events.
    static const QList<GroupCase> cases{
        {"BaseData",
         only(&EmptyDataGroups::JxcBase),
         {{"Usr", "UsrID", {"000"}},
          {"UsrGroup", "UsrGroupID", {"000"}},
          {"Dept", "DeptID", {"1"}},
          {"Series", "SeriesID", {"1"}},
          {"Locate", "LocateID", {"1", "101"}},
          {"LocateMMF", "LocateID", {"1", "101"}},
          {"Customer", "CustomerID", {"000"}},
          {"Provider", "ProviderID", {"000"}},
          {"Employee", "EmployeeID", {"000"}},
          {"Personnel", "PersonnelID", {"000"}},
          {"GrantFunc", "UsrID", {}},
          {"SOMeet", "SOMeetID", {}},
          {"LogFile", "LogFileID", {}},
          {"City", "CityID", {"1", "2"}},
          {"MatIN", "MatIOID", {"B1"}}},
         {"清空基础数据"}},
        {"CommonData",
         only(&EmptyDataGroups::Base),
         {{"City", "CityID", {"1"}},
          {"Coin", "CoinID", {"RMB"}},
          {"PayType", "PayTypeID", {"000"}},
          {"CustType", "CustTypeID", {"000"}},
          {"ProvType", "ProvTypeID", {"000"}},
          {"Property1", "PropertyID", {"000"}},
          {"Model1", "ModelID", {}},
          {"Customer", "CustomerID", {"000", "C1"}},
          {"MMF", "MatID", {"000", "M1"}}},
         {"清空公共数据"}},
        {"Goods",
         only(&EmptyDataGroups::MMF),
         {{"MMF", "MatID", {"000"}}, {"MMFBarCode", "BarCode", {}}, {"Stock", "MatID", {"M1"}}},
         {"清空货品数据"}},
        {"Stock",
         only(&EmptyDataGroups::JXCStock),
         {{"StockMonthTile", "FrmID", {"public"}},
          {"Stock", "MatID", {}},
          {"StockSize", "MatID", {}},
          {"StockMonth", "MatID", {}},
          {"MatIN", "MatIOID", {"B1"}},
          {"LogFile", "LogFileID", {"000000001"}}},
         {"清空库存数据"}},
        {"FirstTicks",
         EmptyDataGroups{},
         {{"LogFile", "LogFileID", {}},
          {"MatIN", "MatIOID", {}},
          {"MatINList", "MatIOID", {}},
          {"MatOut", "MatIOID", {}},
          {"Stock", "MatID", {}},
          {"StockSize", "MatID", {}},
          {"StockMonth", "MatID", {}},
          {"StockMonthTile", "FrmID", {"public"}},
          {"Employee", "EmployeeID", {"000"}},
          {"Provider", "ProviderID", {"000", "P1"}},
          {"MMF", "MatID", {"000", "M1"}},
          {"Usr", "UsrID", {"000", "001"}},
          {"Locate", "LocateID", {"1", "101", "102"}}},
         {"清空业务数据", "清空库存数据"}},
    };
    return cases;
}

} // namespace

TEST_F(EmptyDataTest, EachGroupClearsItsTablesAndKeepsTheBuiltInRows)
{
    bool first = true;
    for (const GroupCase& c : groupCases()) {
        SCOPED_TRACE(c.name);
        // SetUp has already prepared the database for the first case.
        if (!first) {
            // Every case on a fresh database of its own.
            TestDb::CloseAndDrop();
            QString why;
            // Needed because the case before has removed rows that this one expects to find.
            ASSERT_TRUE(TestDb::OpenFresh(&why)) << why.toStdString();
            seed();
        }
        first = false;
        // A new recorder for each case, so the count below is about this case alone.
        MsgRecorder msgs;
        ASSERT_TRUE(EmptyData(c.groups));
        EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
        for (const Expect& e : c.expects)
            EXPECT_EQ(codes(e.table, e.key), e.codes) << e.table;
        QStringList events = c.events;
        // Sorted in the same way as the events read back, so the order they have in the case list
        // does not matter.
        std::sort(events.begin(), events.end());
        EXPECT_EQ(clearingEvents(), events);
        // The logs go with their own group only.
        EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '入库单'"), c.groups.LogFile ? 0 : 1);
    }
}

TEST_F(EmptyDataTest, TheFirstTicksOnlyEmptyEveryRowsStateAndTheCustomerCount)
{
    // Sets the count to 5, so that the 0 expected below must come from the clearing.
    addCustCount();
    ASSERT_TRUE(EmptyData(EmptyDataGroups{}));
    EXPECT_EQ(SQLFirstValue("SELECT CustCount FROM SoftUserMsg"), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE State <> ''"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Provider WHERE State <> ''"), 0);
    // Both customers, 000 and C1, are still there: only their State was emptied, the rows were not
    // deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer"), 2);
}

TEST_F(EmptyDataTest, AFailingStatementLeavesEveryTableAsItWas)
{
    addCustCount();
    // The trigger makes one delete in the middle of the clearing fail. It fires for each row, so
    // it depends on the StockMonth row that seed() puts in.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL("CREATE TRIGGER RefuseStockMonth BEFORE DELETE ON StockMonth "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        // PostgreSQL triggers call a function, which has to exist before the trigger is created.
        ExecuteSQL("CREATE FUNCTION refuse_stockmonth() RETURNS trigger AS $$ BEGIN "
                   "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        ExecuteSQL("CREATE TRIGGER RefuseStockMonth BEFORE DELETE ON StockMonth FOR EACH ROW "
                   "EXECUTE FUNCTION refuse_stockmonth()");
    }
    MsgRecorder msgs;
    EXPECT_FALSE(EmptyData(EmptyDataGroups{}));
    // One message for the whole run. Its text is general; the statement that failed is found in
    // the log.
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "SQL语句执行失败!");
    EXPECT_TRUE(SqlErrorLogText().contains("DELETE FROM StockMonth", Qt::CaseInsensitive));
    // The default ticks empty or thin out all of these tables when nothing fails, so finding every
    // code again shows that the whole unit was rolled back.
    for (const Expect& e : QList<Expect>{{"LogFile", "LogFileID", {"000000001"}},
                                         {"MatIN", "MatIOID", {"B1"}},
                                         {"MatOut", "MatIOID", {"B1"}},
                                         {"Employee", "EmployeeID", {"000", "E1"}},
                                         {"Stock", "MatID", {"M1"}},
                                         {"StockSize", "MatID", {"M1"}},
                                         {"StockMonthTile", "FrmID", {"frmA", "public"}}})
        EXPECT_EQ(codes(e.table, e.key), e.codes) << e.table;
    // Only the event from seed() is left: the clearing's own events were rolled back with the
    // rest.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog"), 1);
    EXPECT_EQ(SQLFirstValue("SELECT CustCount FROM SoftUserMsg"), "5");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE State = '已结'"), 2);
}

TEST_F(EmptyDataTest, OnlyBaseTablesOfTheListsAreCleared)
{
    // No module describes these listed tables: a temporary table and a view
    // take their names. Neither is a base table, so neither is touched; on
    // PostgreSQL a delete through the view would empty Usr.
    ASSERT_FALSE(IsKnownTable("TransferLog"));
    ASSERT_FALSE(IsKnownTable("GZK"));
    ExecuteSQL("CREATE TEMPORARY TABLE TransferLog (ID VARCHAR(10))");
    ExecuteSQL("INSERT INTO TransferLog (ID) VALUES ('T1')");
    // SQLite refuses a delete from a plain view, so touching it there would show up as a message.
    ExecuteSQL("CREATE VIEW GZK AS SELECT UsrID FROM Usr");
    // Without SoftUserMsg.CustCount its update is left out.
    ASSERT_FALSE(ColumnExists("SoftUserMsg", "CustCount"));
    MsgRecorder msgs;
    ASSERT_TRUE(EmptyData(EmptyDataGroups{}));
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TransferLog"), 1);
    EXPECT_EQ(codes("Usr", "UsrID"), QStringList({"000", "001"}));
    // The real tables on the lists are still emptied, so passing over a name does not stop the
    // run.
    EXPECT_EQ(codes("LogFile", "LogFileID"), QStringList());
    EXPECT_EQ(codes("MatIN", "MatIOID"), QStringList());
    // Removed before the teardown, since PostgreSQL will not drop Usr by itself while a view reads
    // from it.
    ExecuteSQL("DROP VIEW GZK");
}
