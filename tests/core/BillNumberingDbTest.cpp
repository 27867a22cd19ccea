#include "BillNumbering.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QThread>
#include <atomic>
#include <thread>

namespace {

// Least forms of tables other subsystems own; where their full form is
// registered too, the missing columns are merely added to it.
QList<TableDef> testTables()
{
    QList<TableDef> t;
    t << TableDef{"MatIN", {}, {}, {}}.add(Col::text("MatIOID", 30).required()).key({"MatIOID"});
    t << TableDef{"Locate", {}, {}, {}}
                 .add(Col::text("LocateID", 20).required())
                 .add(Col::text("CodePre"))
                 .add(Col::text("TreeID"))
                 .key({"LocateID"});
    t << TableDef{"NumTestCode", {}, {}, {}}.add(Col::text("Code", 30).required()).key({"Code"});
    t << TableDef{"NumTestTree", {}, {}, {}}
             .add(Col::text("TreeID", 30).required())
             .add(Col::text("Name"))
             .key({"TreeID"});
    return t;
}

const SchemaModuleRegistrar reg(SchemaModule{"numbering_test", 9600, 1, testTables, {}});

void addCodes(const QString& table, const QString& column, const QStringList& codes)
{
    for (const QString& c : codes)
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {c});
}

void setNumbering(const QString& column, const QVariant& value)
{
    ExecuteSQL(QStringLiteral("UPDATE MatIOSysOption SET %1 = ? WHERE ID = '001'").arg(column), {value});
}

} // namespace

class Numbering : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetDefaultGlobals();
        gSettings.OptAllowBillAuto = true;
        gLogin.CurrentLocateId = "101";
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }
};

TEST_F(Numbering, BillNumbersFollowRuleWarehouseAndPeriod)
{
    ExecuteSQL("DELETE FROM Locate WHERE LocateID = '101'");
    ExecuteSQL("INSERT INTO Locate (LocateID, CodePre) VALUES ('101', 'A')");

    struct Case {
        const char* codeRule; int withLocate; const char* inPrefix; int beginDay; const char* beginMonth;
        QDate today; const char* expected;
    };
    const QDate dec13(2026, 12, 13);
    const Case cases[] = {
        {"年月", 0, "IN", 1, "本月", dec13, "IN2612-0001"},
        {"年月", 1, "IN", 1, "本月", dec13, "AIN2612-0001"},
        {"年月日", 0, "IN", 1, "本月", dec13, "IN261213-0001"},
        {"年月", 0, "", 1, "本月", dec13, "261213001"},
        {"年月日", 0, "IN", 26, "上月", QDate(2026, 12, 27), "IN270127-0001"},
        {"年月", 0, "IN", 26, "本月", dec13, "IN2611-0001"},
        {"电脑流水号", 0, "X", 1, "本月", dec13, "Q2612-0001"}, // row not used: the caller's prefix
    };
    for (const Case& c : cases) {
        setNumbering("CodeRule", QString::fromUtf8(c.codeRule));
        setNumbering("ISUsedBarCode", c.withLocate);
        setNumbering("Model1Name", QString::fromUtf8(c.inPrefix));
        gSettings.OptBeginDay = c.beginDay;
        gSettings.OptBeginMonth = QString::fromUtf8(c.beginMonth);
        const QString defaultPrefix = QString::fromUtf8(c.codeRule) == "电脑流水号" ? "Q" : "IN";
        EXPECT_EQ(GetNewBillNo("MatIN", "MatIOID", defaultPrefix, c.today), c.expected) << c.expected;
    }

    // The serial goes on from the highest number of the period.
    setNumbering("CodeRule", "年月");
    setNumbering("ISUsedBarCode", 0);
    setNumbering("Model1Name", "IN");
    gSettings.OptBeginDay = 1;
    addCodes("MatIN", "MatIOID", {"IN2612-0001", "IN2612-0002", "IN2611-0007"});
    EXPECT_EQ(GetNewBillNo("MatIN", "MatIOID", "IN", dec13), "IN2612-0003");
    EXPECT_EQ(GetNewBillNoWithPrefix("MatIN", "MatIOID", "TK", dec13), "TK2612-0001");
    EXPECT_EQ(GetNewMonthSerial("MatIN", "MatIOID", "IN", QDate(2026, 11, 2)), "IN2611-0008");

    // Automatic numbering off: the caller is stopped after the message.
    gSettings.OptAllowBillAuto = false;
    MsgRecorder msgs;
    EXPECT_THROW(GetNewBillNo("MatIN", "MatIOID", "IN", dec13), NumberingRefused);
    EXPECT_EQ(msgs.last(), QStringLiteral("单据编号为空"));
}

TEST_F(Numbering, NextCodeSkipsOtherFormsAndRefusesOverflow)
{
    struct Case { QStringList codes; const char* prefix; int width; const char* expected; };
    const Case cases[] = {
        {{}, "", 3, "001"},
        {{"000", "001", "abc"}, "", 3, "002"},
        {{"IN2612-0009", "IN2612-0010"}, "IN2612-", 4, "IN2612-0011"},
        {{"A_01", "AB07"}, "A_", 2, "A_02"},     // the prefix is matched literally
        {{"P01", "P1x", "P9"}, " P ", 2, "P02"},  // too short or not digits: skipped
    };
    for (const Case& c : cases) {
        ExecuteSQL("DELETE FROM NumTestCode");
        addCodes("NumTestCode", "Code", c.codes);
        EXPECT_EQ(GetNextCode("NumTestCode", "Code", c.prefix, c.width), c.expected) << c.expected;
    }

    ExecuteSQL("DELETE FROM NumTestCode");
    addCodes("NumTestCode", "Code", {"K0001", "K00015"});
    EXPECT_EQ(GetNextCodeExact("NumTestCode", "Code", "K", 4), "K0002");

    // The last serial of the width is never followed by a repeated number.
    addCodes("NumTestCode", "Code", {"IN2612-9999"});
    MsgRecorder msgs;
    EXPECT_THROW(GetNextCode("NumTestCode", "Code", "IN2612-", 4), NumberingRefused);
    EXPECT_TRUE(msgs.last().contains("IN2612-9999"));

    // Names that are not columns of the database are refused before anything runs.
    EXPECT_THROW(GetNextCode("NumTestCode", "Code; DROP TABLE x", "", 3), SqlError);
}

TEST_F(Numbering, TreeCodesAndOtherBills)
{
    addCodes("NumTestTree", "TreeID", {"1", "101", "10101", "1010101", "102"});
    EXPECT_EQ(NextChildTreeID("101", "1222222222", "NumTestTree"), "10102");
    EXPECT_EQ(NextChildTreeID("1", "1222222222", "NumTestTree"), "103");
    EXPECT_EQ(NextChildTreeID("102", "1222222222", "NumTestTree"), "10201");
    EXPECT_EQ(NextChildTreeID(" ", "1222222222", "NumTestTree"), "");
    EXPECT_EQ(CodeLevelInRule("10101", "1222"), 3);
    EXPECT_EQ(CodeLevelInRule("", "1222"), 4);

    ExecuteSQL("UPDATE NumTestTree SET Name = TreeID");
    EXPECT_EQ(GetFirstTreeLeaf("NumTestTree", "Name"), "1010101");
    ExecuteSQL("DELETE FROM NumTestTree");
    EXPECT_EQ(GetFirstTreeLeaf("NumTestTree", "Name"), "1");

    addCodes("MatIN", "MatIOID", {"IN2612-0001"});
    MsgRecorder msgs;
    EXPECT_TRUE(BillNoUsedElsewhere("IN2612-0001"));
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("单号IN2612-0001")));
    EXPECT_FALSE(BillNoUsedElsewhere("IN2612-0001", "MatIN"));
    EXPECT_FALSE(BillNoUsedElsewhere("IN2612-0002"));
}

namespace {

// Two workstations save a bill of the same kind at once; returns both numbers.
std::pair<QString, QString> drawOnTwoWorkstations(const QDate& day)
{
    QString first, second;
    bool secondSaved = false;
    {
        DbTransaction tx;
        first = GetNewBillNo("MatIN", "MatIOID", "IN", day);
        ExecuteSQL("INSERT INTO MatIN (MatIOID) VALUES (?)", {first});

        // The other workstation saves a bill of the same kind meanwhile.
        std::thread other([&] {
            QString why;
            auto session = DbSession::open(TestDb::CurrentProfile(), &why, "workstation2");
            if (!session)
                return;
            DbScope scope(session.get());
            try {
                DbTransaction tx2;
                second = GetNewBillNo("MatIN", "MatIOID", "IN", day);
                ExecuteSQL("INSERT INTO MatIN (MatIOID) VALUES (?)", {second}, false);
                secondSaved = tx2.commit();
            } catch (const SqlError&) {
                secondSaved = false;
            }
        });
        QThread::msleep(700); // the other draw waits for this transaction
        EXPECT_TRUE(tx.commit());
        other.join();
    }
    EXPECT_TRUE(secondSaved);
    return {first, second};
}

// count bills of earlier months (5,000 a month), added in one statement.
void addOldBills(int count)
{
    const QString serial = QStringLiteral("substr(CAST(10001 + n % 5000 AS TEXT), 2)");
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID) WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 "
                              "FROM g WHERE n < ?) SELECT 'IN' || CAST(2611 - n / 5000 AS TEXT) || '-' || %1 FROM g")
                   .arg(serial),
               {count - 1});
}

} // namespace

TEST_F(Numbering, TwoWorkstationsDrawingAtOnceGetDifferentNumbers)
{
    const auto [first, second] = drawOnTwoWorkstations(QDate(2026, 12, 13));
    EXPECT_EQ(first, "IN2612-0001");
    EXPECT_EQ(second, "IN2612-0002");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatIN").toInt(), 2);
}

TEST_F(Numbering, DrawsStayDistinctAndGapFreeBesideAHundredThousandBills)
{
    addOldBills(100000);
    ASSERT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatIN").toInt(), 100000);
    EXPECT_EQ(GetNewMonthSerial("MatIN", "MatIOID", "IN", QDate(2026, 11, 3)), "IN2611-5001");
    const auto [first, second] = drawOnTwoWorkstations(QDate(2026, 12, 13));
    EXPECT_EQ(first, "IN2612-0001");
    EXPECT_EQ(second, "IN2612-0002");

    // A number typed by hand (or imported) above the last drawn one is followed,
    // whatever case it was typed in; a number of another form is not.
    struct Case { const char* typed; const char* next; };
    const Case cases[] = {
        {"IN2612-0050", "IN2612-0051"},
        {"in2612-0070", "IN2612-0071"},
        {"IN2612-0099X", "IN2612-0100"},
        {"IN2612-9", "IN2612-0101"},
        {"IN2612-A999", "IN2612-0102"},
    };
    for (const Case& c : cases) {
        DbTransaction tx;
        ExecuteSQL("INSERT INTO MatIN (MatIOID) VALUES (?)", {c.typed});
        const QString drawn = GetNewBillNo("MatIN", "MatIOID", "IN", QDate(2026, 12, 13));
        EXPECT_EQ(drawn, c.next) << c.typed;
        ExecuteSQL("INSERT INTO MatIN (MatIOID) VALUES (?)", {drawn});
        EXPECT_TRUE(tx.commit());
    }
}

TEST_F(Numbering, ADrawInsideAUnitDoesNotHoldTheTableUntilTheUnitEnds)
{
    if (!RequireSession().isPostgres())
        GTEST_SKIP() << "SQLite has one writer at a time: a second save waits for the unit whatever numbering does";
    const QDate day(2026, 12, 13);
    DbTransaction tx;
    const QString first = GetNewBillNo("MatIN", "MatIOID", "IN", day);
    ExecuteSQL("INSERT INTO MatIN (MatIOID) VALUES (?)", {first});

    // While this unit goes on (a long posting), another workstation draws a
    // number of the same kind, saves and then drops its bill.
    QString second;
    std::atomic<bool> finished{false};
    std::thread other([&] {
        QString why;
        auto session = DbSession::open(TestDb::CurrentProfile(), &why, "workstation2");
        if (session) {
            DbScope scope(session.get());
            try {
                DbTransaction tx2;
                second = GetNewBillNo("MatIN", "MatIOID", "IN", day);
                ExecuteSQL("INSERT INTO MatIN (MatIOID) VALUES (?)", {second}, false);
                tx2.rollback();
            } catch (const SqlError&) {
            }
        }
        finished = true;
    });
    for (int waited = 0; !finished && waited < 10000; waited += 20)
        QThread::msleep(20);
    const bool drewMeanwhile = finished;
    EXPECT_TRUE(tx.commit());
    other.join();
    EXPECT_TRUE(drewMeanwhile) << "the other workstation waited for this unit";
    EXPECT_EQ(first, "IN2612-0001");
    EXPECT_EQ(second, "IN2612-0002");
    // Its unit dropped the number: the next draw takes it, no gap is left.
    DbTransaction tx3;
    EXPECT_EQ(GetNewBillNo("MatIN", "MatIOID", "IN", day), "IN2612-0002");
    EXPECT_TRUE(tx3.commit());
}

TEST_F(Numbering, CodesDrawnUnderTwoPrefixesNeverMeet)
{
    // "0" + 5 digits and "" + 6 digits spell the same codes. Only drawn
    // numbers are held while a unit runs (SQLite draws from the table itself).
    if (RequireSession().isPostgres()) {
        DbTransaction tx;
        EXPECT_EQ(GetNextCode("NumTestCode", "Code", "0", 5), "000001");
        EXPECT_EQ(GetNextCode("NumTestCode", "Code", "", 6), "000002");
        tx.rollback();
    }
    // Both units dropped their numbers: they are free again.
    DbTransaction tx;
    EXPECT_EQ(GetNextCode("NumTestCode", "Code", "", 6), "000001");
    addCodes("NumTestCode", "Code", {"000001"});
    EXPECT_EQ(GetNextCode("NumTestCode", "Code", "0", 5), "000002");
    EXPECT_TRUE(tx.commit());
}
