/*
 * Exercises the SQL helper routines against a small table of their own: lookups, existence checks,
 * inserts, deletes, list filling and record saving. Much of it pins down what each routine does on
 * failure, which can be any mix of showing a message, writing to the error log, throwing SqlError
 * and returning false. MsgRecorder collects the messages and the log file is read back, so the
 * tests compare counts before and after a call. A row with the key 000 comes from the module's
 * seed and serves as the known record throughout.
 */
#include "DbTrans.h"
#include "Globals.h"
#include "IniLog.h"
#include "MsgRecorder.h"
#include "SqlErrorLog.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QFile>

namespace {

// The columns cover the kinds the tests convert: text, money, date with time, and integer. The
// seeded row 000 is part of several expectations, such as the duplicate key and the first entry of
// a filled list, so changing it changes those results.
SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_sqlservices"), 9000, 1,
    [] {
        return QList<TableDef>{
            TableDef{QStringLiteral("TestItem")}
                .add(Col::text(QStringLiteral("ItemID"), 20).required())
                .add(Col::text(QStringLiteral("Name"), 40))
                .add(Col::money(QStringLiteral("Qty")))
                .add(Col::dateTime(QStringLiteral("Made")))
                .add(Col::integer(QStringLiteral("Flag")))
                .key({QStringLiteral("ItemID")}),
        };
    },
    [](int) {
        InsertIfMissing(QStringLiteral("TestItem"), {QStringLiteral("ItemID")},
                        {{QStringLiteral("ItemID"), QStringLiteral("000")}, {QStringLiteral("Name"), QStringLiteral("内置")}});
    }});

int logSections()
{
    QFile f(SqlErrorLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(f.readAll()).count(QStringLiteral("\n[")) + 0;
}

// Counts runs of 46 equals signs as entries; a log that cannot be opened counts as 0.
// QString::count includes overlapping matches, so the number is right only while the separator has
// exactly that length: 48 signs would count as 3. Tests compare with an earlier count, since the
// log may already hold entries.
int logEntries()
{
    QFile f(SqlErrorLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QString all = QString::fromUtf8(f.readAll());
    return int(all.count(QString(46, QLatin1Char('='))));
}

// Goes through ExecuteSQL with its message left on, so a refused insert both shows a message and
// throws; the unique key test depends on that.
void insertItem(const QString& id, const QString& name, const QString& qty = QStringLiteral("0"))
{
    ExecuteSQL(QStringLiteral("INSERT INTO TestItem (ItemID, Name, Qty) VALUES (?, ?, ?)"),
               {id, name, Money::fromString(qty).toVariant()});
}

} // namespace

class SqlServices : public DbTest {};

// Nothing is inserted here: the row can only come from the module's seed.
TEST_F(SqlServices, DeliveredRowsArePresent)
{
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "000", "Name"), QStringLiteral("内置"));
}

TEST_F(SqlServices, KeysWithQuotesAreStoredFoundAndDeleted)
{
    MsgRecorder msgs;
    // Both values hold a quote, and the name would end the statement and drop the table if it were
    // pasted into the SQL text. They have to come back character for character.
    insertItem(QStringLiteral("O'Neil"), QStringLiteral("x'; DROP TABLE TestItem; --"));
    EXPECT_TRUE(KeyValueExists("TestItem", "ItemID", "O'Neil"));
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "O'Neil", "Name"), QStringLiteral("x'; DROP TABLE TestItem; --"));
    EXPECT_TRUE(DeleteByKey("TestItem", "ItemID", "O'Neil"));
    EXPECT_FALSE(KeyValueExists("TestItem", "ItemID", "O'Neil"));
    EXPECT_TRUE(IsKnownTable("TestItem"));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(SqlServices, CodesCompareWithoutCase)
{
    insertItem(QStringLiteral("abc01"), QStringLiteral("n"));
    EXPECT_TRUE(KeyValueExists("TestItem", "ItemID", "ABC01"));
    EXPECT_TRUE(KeyPrefixExists("TestItem", "ItemID", "AbC"));
    // The prefix's own wildcard characters match literally.
    EXPECT_FALSE(KeyPrefixExists("TestItem", "ItemID", "a_c"));
    // Taken as a wildcard, % would match every code, and a_c above would match abc01.
    EXPECT_FALSE(KeyPrefixExists("TestItem", "ItemID", "%"));
}

// Table and column names cannot be bound as parameters, so they have to be checked against the
// known schema before they become part of a statement.
TEST_F(SqlServices, UnknownNamesAreRefusedBeforeAnythingRuns)
{
    MsgRecorder msgs;
    int before = logEntries();
    struct Case { const char* table; const char* key; const char* result; };
    // One name is wrong in each case: the table, the key column, the result column with SQL
    // appended, and the table with SQL appended.
    const Case cases[] = {
        {"NoSuchTable", "ItemID", "Name"},
        {"TestItem", "NoSuchColumn", "Name"},
        {"TestItem", "ItemID", "Name FROM TestItem; DELETE FROM TestItem; --"},
        {"TestItem; DROP TABLE TestItem", "ItemID", "Name"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(LookupFieldValue(c.table, c.key, "000", c.result), SqlError) << c.table << " " << c.result;
    }
    EXPECT_THROW(DeleteByKey("NoSuchTable", "ItemID", "000"), SqlError);
    EXPECT_THROW(KeyValueExists("TestItem", "Nope", "000"), SqlError);
    EXPECT_TRUE(KeyValueExists("TestItem", "ItemID", "000")) << "table untouched";
    // Four lookups, one delete and one existence check make six entries and six messages. The
    // check on the existing key 000 adds none. The delete follows the four lookups, so its message
    // has index 4.
    EXPECT_EQ(logEntries(), before + 6);
    ASSERT_EQ(msgs.count(), 6);
    EXPECT_TRUE(msgs.messages[0].text == QStringLiteral("查找出错!"));
    EXPECT_TRUE(msgs.messages[4].text == QStringLiteral("删除表记录失败!"));
    EXPECT_EQ(msgs.messages[0].caption, gSettings.AppTitle);
}

TEST_F(SqlServices, LookupOfMissingKeyIsEmptyAndSilent)
{
    MsgRecorder msgs;
    int before = logEntries();
    // A null QString compares equal to an empty one, so this accepts either.
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "nope", "Name"), QString());
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM TestItem WHERE ItemID = ?", {"nope"}), QString());
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(logEntries(), before);
}

TEST_F(SqlServices, LookupOnMissingTableShowsLogsAndPassesOn)
{
    MsgRecorder msgs;
    int before = logEntries();
    // Without the flag, a lookup that returned normally would skip the catch block and its checks
    // unnoticed.
    bool passedOn = false;
    try {
        LookupFieldValue("Missing", "ItemID", "1", "Name");
    } catch (const SqlError& e) {
        passedOn = true;
        EXPECT_TRUE(e.statement().contains(QStringLiteral("Missing")));
    }
    EXPECT_TRUE(passedOn);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last() == QStringLiteral("查找出错!"));
    EXPECT_EQ(logEntries(), before + 1);
}

// Goes through the policies in turn. The recorder is cleared wherever silence is to be shown, and
// last() is read directly after the call it belongs to.
TEST_F(SqlServices, FailurePoliciesPerRoutine)
{
    MsgRecorder msgs;
    const QString bad = QStringLiteral("SELECT nonsense FROM NoSuchTable");

    // Passed on with a message: its sentence only; the statement goes to the log.
    EXPECT_THROW(ExecuteSQL(QStringLiteral("UPDATE NoSuchTable SET a = 1")), SqlError);
    EXPECT_TRUE(msgs.last() == QStringLiteral("SQL语句执行失败!")) << qPrintable(msgs.last());
    EXPECT_TRUE(SqlErrorLogText().contains(QStringLiteral("UPDATE NoSuchTable SET a = 1")));
    // Passed on silently when the caller asks.
    msgs.clear();
    // The third argument turns off the message only; the exception still reaches the caller.
    EXPECT_THROW(ExecuteSQL(QStringLiteral("DROP TABLE NoSuchTemp"), {}, false), SqlError);
    EXPECT_EQ(msgs.count(), 0);
    // Swallowed.
    EXPECT_FALSE(SQLHasRows(bad));
    EXPECT_TRUE(msgs.last() == QStringLiteral("查找出错!"));
    // The returned false is all a caller gets here, as the error itself is not thrown.
    QSqlQuery q;
    EXPECT_FALSE(OpenQuerySQL(q, bad));
    EXPECT_TRUE(msgs.last() == QStringLiteral("数据集打开失败或内容为空,请重试!"));
    // Empty statement: false without touching the database or a message.
    msgs.clear();
    EXPECT_FALSE(OpenQuerySQL(q, QStringLiteral("   ")));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(SqlErrorLogText().contains(bad));
    // Silent, passed on.
    EXPECT_THROW(SaveRecordBySQL("TestItem", "ItemID", "1", true, {"Nope"}, {"x"}), SqlError);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(SqlServices, NoMessageShowsTheStatementAndTheEnginesTextDropsIt)
{
    MsgRecorder msgs;
    const QString bad = QStringLiteral("SELECT nonsense FROM NoSuchTable WHERE ItemID = ?");
    QString escaped;
    // If nothing is thrown, escaped stays empty and the isEmpty check further down fails.
    try {
        OpenPassedOn(bad, {QStringLiteral("1")});
    } catch (const SqlError& e) {
        escaped = QString::fromUtf8(e.what());
        // The full statement stays available through statement(), while what() carries the text
        // meant for display.
        EXPECT_EQ(e.statement(), bad);
    }
    QSqlQuery q;
    OpenQuerySQL(q, bad, {QStringLiteral("1")});
    SQLHasRows(bad, {QStringLiteral("1")});
    // One message from each of the three calls, whether the routine throws or swallows the error.
    ASSERT_EQ(msgs.count(), 3);
    for (const MsgBoxRequest& m : msgs.messages) {
        EXPECT_FALSE(m.text.contains(QStringLiteral("nonsense"))) << qPrintable(m.text);
        EXPECT_FALSE(m.text.contains(QStringLiteral("SQL语句:"))) << qPrintable(m.text);
    }
    // What an exception carries for a user's eyes leaves out the statement the engine quotes.
    EXPECT_FALSE(escaped.isEmpty());
    EXPECT_FALSE(escaped.contains(QStringLiteral("SELECT nonsense"))) << qPrintable(escaped);
    // The log keeps it.
    EXPECT_TRUE(SqlErrorLogText().contains(bad));
}

TEST_F(SqlServices, AUniqueKeyFailureIsMarkedAndLeftToTheCallerThatExpectsIt)
{
    MsgRecorder msgs;
    // Marked on either engine, and told as any failure where nobody expects it.
    bool unique = false;
    try {
        // The key 000 is already taken by the seeded row.
        insertItem(QStringLiteral("000"), QStringLiteral("again"));
    } catch (const SqlError& e) {
        unique = e.isUniqueViolation();
    }
    EXPECT_TRUE(unique);
    EXPECT_TRUE(msgs.last() == QStringLiteral("SQL语句执行失败!"));
    msgs.clear();
    // Expected: refused without a word; a free key is inserted as ever.
    EXPECT_FALSE(InsertRowIfKeyFree("TestItem", {{"ItemID", "000"}, {"Name", "again"}}));
    EXPECT_TRUE(InsertRowIfKeyFree("TestItem", {{"ItemID", "001"}, {"Name", "new"}}));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "000", "Name"), QStringLiteral("内置"));
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "001", "Name"), QStringLiteral("new"));
    // Any other failure is still told and passes on, unmarked.
    try {
        // ItemID is required, so the row breaks that rule and not the unique key; it must not be
        // mistaken for a taken key.
        InsertRowIfKeyFree("TestItem", {{"Name", "no key"}});
        ADD_FAILURE() << "a row without its key was inserted";
    } catch (const SqlError& e) {
        EXPECT_FALSE(e.isUniqueViolation());
    }
    EXPECT_TRUE(msgs.last() == QStringLiteral("SQL语句执行失败!"));
}

TEST_F(SqlServices, FirstValuesAndFillers)
{
    insertItem("A1", "Alpha", "12.5");
    insertItem("B2", "Beta", "3");
    // Filled beforehand so that the second query shows the difference: without a matching row the
    // call still returns true and both entries become empty.
    QStringList vals{"x", "y"};
    EXPECT_TRUE(SQLFirstValues("SELECT Name, Qty FROM TestItem WHERE ItemID = ?", {"A1"}, vals));
    EXPECT_EQ(vals, (QStringList{"Alpha", "12.5"}));
    EXPECT_TRUE(SQLFirstValues("SELECT Name, Qty FROM TestItem WHERE ItemID = ?", {"none"}, vals));
    EXPECT_EQ(vals, (QStringList{"", ""}));

    QStringList items{"keep"};
    // With no rows the list is left as it was, whereas the next fill replaces "keep" by the
    // table's codes, the seeded 000 first.
    EXPECT_FALSE(FillComboFromSQL("SELECT Name FROM TestItem WHERE ItemID = ?", {"none"}, items));
    EXPECT_EQ(items, QStringList{"keep"});
    EXPECT_TRUE(FillComboFromTable("TestItem", "ItemID", items));
    EXPECT_EQ(items, (QStringList{"000", "A1", "B2"}));
    // The result goes into the global gDialog.PickValues, not into an argument.
    EXPECT_TRUE(FillPickValues("SELECT Name FROM TestItem WHERE ItemID <> ? ORDER BY ItemID", {"000"}));
    EXPECT_EQ(gDialog.PickValues, (QStringList{"Alpha", "Beta"}));
}

TEST_F(SqlServices, SaveAndReadRecord)
{
    // The flag true inserts, and the key then comes from the field list, as the key argument is
    // empty. Values are converted by column: " true " becomes 1 in the integer column, while the
    // text column keeps the blanks around Gamma.
    EXPECT_TRUE(SaveRecordBySQL("TestItem", "ItemID", "", true, {"ItemID", "Name", "Flag"}, {"C3", " Gamma ", " true "}));
    QStringList vals;
    ASSERT_TRUE(ReadRecordFields("TestItem", "ItemID", "C3", {"Name", "Flag"}, vals));
    EXPECT_EQ(vals, (QStringList{" Gamma ", "1"}));
    // An update this time, with the fields in another order: values pair with names by position.
    // "False " becomes 0 in Flag, and "1" stays plain text in Name.
    EXPECT_TRUE(SaveRecordBySQL("TestItem", "ItemID", "C3", false, {"Flag", "Name"}, {"False ", "1"}));
    ASSERT_TRUE(ReadRecordFields("TestItem", "ItemID", "C3", {"Name", "Flag"}, vals));
    EXPECT_EQ(vals, (QStringList{"1", "0"}));
    EXPECT_FALSE(ReadRecordFields("TestItem", "ItemID", "none", {"Name"}, vals));
    // Goes in as column names and comes back as their values.
    QStringList fields{"Name"};
    EXPECT_TRUE(TableFindKeyValues("TestItem", "ItemID", "C3", fields));
    EXPECT_EQ(fields, QStringList{"1"});
}

TEST_F(SqlServices, DateTimesAndMoneyRoundTrip)
{
    ExecuteSQL("INSERT INTO TestItem (ItemID, Qty, Made) VALUES (?, ?, ?)",
               {"D1", QVariant::fromValue(Money::fromString("1234567.8912")),
                QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7))});
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "D1", "Qty"), "1234567.8912");
    EXPECT_EQ(LookupFieldValue("TestItem", "ItemID", "D1", "Made"), "2024-02-29 13:05:07");
    // Including the start and excluding the next midnight covers the whole of 29 February,
    // whatever the time of day.
    EXPECT_TRUE(SQLHasRows("SELECT 1 FROM TestItem WHERE Made >= ? AND Made < ?",
                           {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), QDateTime(QDate(2024, 3, 1), QTime(0, 0))}));
}
