#include "DbTrans.h"
#include "MsgRecorder.h"
#include "PgCursor.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// ID 1..rows in a table of its own, filled by the server.
void fillNumbers(const QString& table, int rows)
{
    ExecuteSQL(QString("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, Code %2, Amount NUMERIC(19,4))")
                   .arg(table, RequireSession().dialect().textType()));
    QSqlQuery q(RequireSession().db());
    const QString values = "SELECT g, 'C' || g, g * 0.0001";
    ASSERT_TRUE(q.exec(RequireSession().isPostgres()
                           ? QString("INSERT INTO %1 %2 FROM generate_series(1, %3) g").arg(table, values).arg(rows)
                           : QString("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %3) "
                                     "INSERT INTO %1 %2 FROM s").arg(table, values).arg(rows)))
        << q.lastError().text().toStdString();
}

int idAt(const SqlListModel& m, int row)
{
    return m.data(m.index(row, 0), Qt::EditRole).toInt();
}

} // namespace

class SqlListModelTest : public DbTest {};

TEST_F(SqlListModelTest, OpensOverAMillionRowsAndKeepsOrderWhileScrolling)
{
    fillNumbers("Million", 1000000);
    // What reading every row costs here, under whatever load the machine has.
    QElapsedTimer whole;
    whole.start();
    {
        QSqlQuery all(RequireSession().db());
        all.setForwardOnly(true);
        ASSERT_TRUE(all.exec("SELECT ID, Code, Amount FROM Million WHERE ID > 0 ORDER BY ID"));
        int n = 0;
        while (all.next())
            ++n;
        ASSERT_EQ(n, 1000000);
    }
    const qint64 readingAll = whole.elapsed();
    SqlListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QElapsedTimer opening;
    opening.start();
    ASSERT_TRUE(m.open("SELECT ID, Code, Amount FROM Million WHERE ID > ? ORDER BY ID", {0}));
    // The first screen comes without reading the million rows (the tester
    // asks for one more page at each change it checks).
    EXPECT_LT(opening.elapsed(), readingAll / 2) << "every row took " << readingAll << " ms";
    EXPECT_GE(m.rowCount(), SqlListModel::FirstPage);
    EXPECT_LE(m.rowCount(), 2 * SqlListModel::FirstPage);
    EXPECT_TRUE(m.canFetchMore());
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "C1");
    EXPECT_EQ(m.data(m.index(2, 2)).toString(), "0.0003");

    // Scrolling on: pages follow in order, each bounded.
    int before = m.rowCount();
    while (m.rowCount() < 40000) {
        m.fetchMore();
        ASSERT_GT(m.rowCount(), before);
        ASSERT_LE(m.rowCount() - before, SqlListModel::MaxPage);
        before = m.rowCount();
    }
    for (int r = 0; r < m.rowCount(); ++r)
        ASSERT_EQ(idAt(m, r), r + 1) << "row " << r;
    EXPECT_LT(m.rowCount(), 40000 + SqlListModel::MaxPage);
    EXPECT_FALSE(m.fetchedAll());

    // A reload in the middle starts over at once; so does another statement.
    opening.restart();
    ASSERT_TRUE(m.reopen());
    EXPECT_LT(opening.elapsed(), readingAll / 2);
    EXPECT_LE(m.rowCount(), 2 * SqlListModel::FirstPage);
    EXPECT_EQ(idAt(m, 0), 1);
    ASSERT_TRUE(m.open("SELECT ID, Code FROM Million WHERE ID > ? ORDER BY ID DESC", {999990}));
    EXPECT_EQ(m.rowCount(), 10);
    EXPECT_EQ(idAt(m, 0), 1000000);
    EXPECT_TRUE(m.fetchedAll());
    EXPECT_FALSE(m.canFetchMore());

    const ListTotals& t = m.totals();
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.rows, 10);
}

TEST_F(SqlListModelTest, ListInsideATransactionSeesTheUnitsRows)
{
    fillNumbers("Few", 3);
    SqlListModel m;
    DbTransaction unit;
    ExecuteSQL("INSERT INTO Few (ID, Code, Amount) VALUES (?, ?, ?)", {4, "C4", "1.5"});
    ASSERT_TRUE(m.open("SELECT ID, Code, Amount FROM Few ORDER BY ID"));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.data(m.index(3, 2)).toString(), "1.5");
    unit.rollback();
}

TEST_F(SqlListModelTest, TotalsAddEachValueAsShownToFourDecimals)
{
    // A result read whole in its first page is totalled from its rows, a
    // longer one by the server: both the same way.
    const int sizes[] = {3, 3 * SqlListModel::FirstPage};
    fillNumbers("Few", sizes[1]);
    ExecuteSQL("UPDATE Few SET Amount = 1");
    for (int n : sizes) {
        SqlListModel m;
        // A stored NUMERIC(19,4) adds as it is; a computed third of 1 counts as
        // 0.3333, so three of them make 0.9999, not 1.
        ASSERT_TRUE(m.open("SELECT ID, Amount, Amount / 3.0 AS Third FROM Few WHERE ID <= ? ORDER BY ID", {n}));
        EXPECT_EQ(m.fetchedAll(), n < SqlListModel::FirstPage) << n;
        const ListTotals& t = m.totals({1, 2});
        ASSERT_TRUE(t.ok) << n;
        EXPECT_EQ(t.rows, n);
        EXPECT_EQ(t.sums.value(1), Money::fromInt(n)) << n;
        EXPECT_EQ(t.sums.value(2), Money::fromString("0.3333") * Money::fromInt(n)) << n;
        if (n == 3)
            EXPECT_EQ(t.sums.value(2).toString(4), "0.9999");
    }
}

TEST_F(SqlListModelTest, ValuesStayValuesWhateverTheyHold)
{
    fillNumbers("Few", 3);
    SqlListModel m;
    // A question mark inside quotes or a comment is text, not a place for a value.
    ASSERT_TRUE(m.open("SELECT ID, Code FROM Few -- which ones?\n"
                       "WHERE Code <> '?' AND (Code = ? OR Code = ? OR Code = ? OR ID = ?) ORDER BY ID",
                       {"C1", "x'; DELETE FROM Few; --", QVariant(), 3}));
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(idAt(m, 0), 1);
    EXPECT_EQ(idAt(m, 1), 3);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Few"), "3");
}

TEST(PgCursorText, PlaceholdersAreNumberedOutsideQuotesAndComments)
{
    const struct {
        const char* sql;
        const char* numbered;
    } cases[] = {
        {"SELECT ? , ?", "SELECT $1 , $2"},
        {"WHERE a = '?' AND b = ?", "WHERE a = '?' AND b = $1"},
        {"WHERE a = 'it''s ?' AND b = ?", "WHERE a = 'it''s ?' AND b = $1"},
        {"SELECT \"Q?\" FROM t WHERE c = ?", "SELECT \"Q?\" FROM t WHERE c = $1"},
        {"SELECT 1 -- ?\nWHERE c = ?", "SELECT 1 -- ?\nWHERE c = $1"},
        {"SELECT /* ? */ ?", "SELECT /* ? */ $1"},
        {"WHERE a = 'open ?", "WHERE a = 'open ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PgCursor::numberedPlaceholders(c.sql).toStdString(), c.numbered) << c.sql;
}

TEST_F(SqlListModelTest, HeaderTitlesAndFailures)
{
    fillNumbers("Few", 3);
    SqlListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open("SELECT ID, Code, Amount FROM Few ORDER BY ID"));
    EXPECT_EQ(m.fieldColumn("code"), 1);
    m.setHeaderData(1, Qt::Horizontal, "编码", Qt::DisplayRole);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "编码");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::UserRole).toString().toLower(), "code");
    m.setFieldDecimals("Amount", 2);
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "0.00");
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    // The same columns again keep their titles.
    ASSERT_TRUE(m.reopen());
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "编码");

    // A failing statement is reported and leaves the model empty.
    MsgRecorder msgs;
    EXPECT_FALSE(m.open("SELECT NoSuchColumn FROM Few"));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(SqlListModelTest, AWholeResultPlanReadsTheSameRowsAndStaysWithItsList)
{
    fillNumbers("Few", 300);
    const bool pg = RequireSession().isPostgres();
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "paged");
        SqlListModel m;
        m.setWholeResultPlan(whole);
        ASSERT_TRUE(m.open("SELECT ID, Code, Amount FROM Few WHERE ID > ? ORDER BY ID", {0}));
        m.fetchAll();
        ASSERT_EQ(m.rowCount(), 300);
        EXPECT_EQ(idAt(m, 299), 300);
        if (!pg)
            continue;
        // The server plans this list's cursor for every row; nothing else changes.
        ASSERT_TRUE(m.open("SELECT CAST(CAST(current_setting('cursor_tuple_fraction') AS NUMERIC) * 10 AS INTEGER)"));
        EXPECT_EQ(m.data(m.index(0, 0), Qt::EditRole).toInt(), whole ? 10 : 1);
        EXPECT_EQ(SQLFirstValue("SELECT CAST(CAST(current_setting('cursor_tuple_fraction') AS NUMERIC) * 10 AS INTEGER)").toInt(), 1);
    }
}
