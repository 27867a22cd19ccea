/*
 * Fills a ZGridModel from a real database table and reads the cells back. The fixture stores three
 * records before each test; a test then either opens a query itself and hands it to the model, or
 * gives the model the SQL text and field names to run. Cells are addressed as (column, row), with
 * titles in row 0 and row numbers in column 0, so the first record lands in row 1 unless an offset
 * moves it down.
 */
#include "DbSession.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZGridModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>

namespace {

// Constructed during static initialisation, so the table is described before the first test
// starts.
SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_zgrid"), 9100, 1,
    [] {
        return QList<TableDef>{
            TableDef{QStringLiteral("ZGridProbe")}
                .add(Col::text(QStringLiteral("Code"), 20).required())
                .add(Col::money(QStringLiteral("Qty")))
                .add(Col::dateTime(QStringLiteral("Made")))
                .add(Col::integer(QStringLiteral("Flag")))
                .key({QStringLiteral("Code")}),
        };
    },
    [](int) {}});

class ZGridFill : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // Stored as B, C, A so that the sorted result differs from the order of insertion. C has
        // no date, which must show as an empty cell.
        const struct {
            const char* code;
            const char* qty;
            QDateTime made;
            int flag;
        } rows[] = {
            {"B", "2.5000", QDateTime(QDate(2024, 3, 1), QTime(8, 30)), 1},
            {"C", "-1", QDateTime(), 0},
            {"A", "10.1250", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 10)), 7},
        };
        for (const auto& r : rows)
            ExecuteSQL("INSERT INTO ZGridProbe (Code, Qty, Made, Flag) VALUES (?, ?, ?, ?)",
                       {QString::fromUtf8(r.code), QString::fromUtf8(r.qty),
                        r.made.isValid() ? QVariant(r.made) : QVariant(), r.flag});
    }
    ZGridModel m;
    // Declared after the model, so it is built once the model exists and destroyed before it. In
    // Fatal mode a broken model rule aborts the run.
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// The bound value names the code to leave out: "zzz" matches no record and keeps all three, "B"
// leaves A and C.
const QString kSelect = QStringLiteral("SELECT Code, Qty, Made, Flag FROM ZGridProbe WHERE Code <> ? ORDER BY Code");

TEST_F(ZGridFill, ThreeRecordsFillRowsOneToThreeAndKeepNineRows)
{
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, kSelect, {QStringLiteral("zzz")}));
    // Field index i in the list fills grid column i + 1, because column 0 keeps the row numbers.
    m.LoadFromDataSet(q, {0, 1, 2, 3}, QStringLiteral("yyyy-mm-dd"));
    EXPECT_FALSE(q.isActive()) << "the query is closed afterwards";
    EXPECT_EQ(m.RowCount(), 9);
    const QStringList expected[] = {
        {"1", "A", "10.125", "2023-12-31", "7"},
        {"2", "B", "2.5", "2024-03-01", "1"},
        {"3", "C", "-1", "", "0"},
        {"4", "", "", "", ""},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(m.Cell(c, r + 1), expected[r][c]) << "row " << r + 1 << " col " << c;
    EXPECT_EQ(m.Cell(0, 8), QStringLiteral("8"));

    // Clicking the code title twice gives the reverse order.
    m.SortByCol(1);
    m.SortByCol(1);
    EXPECT_EQ(m.Cell(1, 1), QStringLiteral("C"));
    EXPECT_EQ(m.Cell(1, 3), QStringLiteral("A"));
}

TEST_F(ZGridFill, RowCountGrowsWithTheRecordsAndAnOffsetLeavesRowsEmpty)
{
    m.SetRowCount(3);
    // Makes 3 the lower limit for the row count; with the default of 9 the growth checked below
    // would not show.
    m.TakeInitialRowCount();
    m.DataRowOffset = 1;
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, kSelect, {QStringLiteral("zzz")}));
    m.LoadFromDataSet(q, {0}, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(m.Cell(1, 1), QString());
    EXPECT_EQ(m.Cell(1, 2), QStringLiteral("A"));
    EXPECT_EQ(m.Cell(1, 4), QStringLiteral("C"));
    // Rows 0 to 6: the titles, the row skipped by the offset, the records in rows 2 to 4, and two
    // more behind them.
    EXPECT_EQ(m.RowCount(), 7);
}

TEST_F(ZGridFill, BadFieldIndexIsReportedOnceAndLeavesItsCellsEmpty)
{
    MsgRecorder msgs;
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, kSelect, {QStringLiteral("zzz")}));
    // The query has four fields, so both 9 and -1 are out of range, yet a single message is
    // expected for the two.
    m.LoadFromDataSet(q, {0, 9, -1}, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("字段序号异常"));
    EXPECT_EQ(m.Cell(1, 3), QStringLiteral("C"));
    EXPECT_EQ(m.Cell(2, 3), QString());
}

TEST_F(ZGridFill, LoadFromQueryByNamesWithBoundValues)
{
    // Columns follow the list of names, not the SELECT: Made comes first. The stored time 23:59:10
    // loses its seconds through the format.
    ASSERT_TRUE(m.LoadFromQuery(kSelect, {QStringLiteral("B")}, {"Made", "Code"}, QStringLiteral("yyyy-mm-dd hh:nn")));
    EXPECT_EQ(m.Cell(1, 1), QStringLiteral("2023-12-31 23:59"));
    EXPECT_EQ(m.Cell(2, 1), QStringLiteral("A"));
    EXPECT_EQ(m.Cell(2, 2), QStringLiteral("C"));
    EXPECT_EQ(m.RowCount(), 9) << "not below the initial row count";
}

TEST_F(ZGridFill, MissingFieldNameStopsTheFill)
{
    MsgRecorder msgs;
    // The cell must end up empty, neither "old" nor "A": the old contents go, and the valid field
    // Code is not filled either.
    m.SetCell(1, 1, "old");
    EXPECT_FALSE(m.LoadFromQuery(kSelect, {QStringLiteral("zzz")}, {"Code", "NoSuchField"}, QStringLiteral("yyyy-mm-dd")));
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(m.Cell(1, 1), QString());
}

TEST_F(ZGridFill, ManyRecordsGrowTheGridByOneInputRow)
{
    // Two-digit padding makes text order equal number order, and K sorts after A, B and C, so K19
    // is record 23.
    for (int i = 0; i < 20; ++i)
        ExecuteSQL("INSERT INTO ZGridProbe (Code, Qty) VALUES (?, ?)", {QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), i});
    ASSERT_TRUE(m.LoadFromQuery(kSelect, {QStringLiteral("zzz")}, {"Code", "Qty"}, QStringLiteral("yyyy-mm-dd")));
    // 23 records, the title row and one empty input row give 25 rows, the last being row 24.
    EXPECT_EQ(m.RowCount(), 23 + 1 + 1);
    EXPECT_EQ(m.Cell(1, 23), QStringLiteral("K19"));
    EXPECT_EQ(m.Cell(2, 23), QStringLiteral("19"));
    EXPECT_EQ(m.Cell(1, 24), QString());
}

} // namespace
