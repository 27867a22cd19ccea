#include "CachedTableModel.h"
#include "BackgroundRead.h"
#include "DbTrans.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>
#include <functional>
#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>

class CachedTableModelTest : public DbTest {};

// Loading, editing, appending, removing, applying and reloading, with the
// model checked after every signal it sends.
TEST_F(CachedTableModelTest, ChangesStayCachedUntilAppliedInOneGo)
{
    for (const char* user : {"001", "002", "003"})
        ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES (?, '1010101', 1, '新增,')",
                   {QString::fromLatin1(user)});
    CachedTableModel m("GrantFunc", "GrantFuncID", {"UsrID", "FunctionID", "GrantCtrl"});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open(SqlCondition("FunctionID = ?", {"1010101"})));
    ASSERT_EQ(m.rowCount(), 3);
    const int ctrl = m.fieldColumn("GrantCtrl");
    ASSERT_GE(ctrl, 0);

    EXPECT_TRUE(m.setData(m.index(0, ctrl), "修改,"));
    const int added = m.appendRow({{"UsrID", "004"}, {"FunctionID", "1010101"}, {"GrantCtrl", "删除,"}});
    EXPECT_EQ(added, 3);
    EXPECT_TRUE(m.removeRowAt(1));
    EXPECT_TRUE(m.hasPendingChanges());
    // Nothing is written before the apply.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM GrantFunc WHERE FunctionID = '1010101'"), "3");

    ASSERT_TRUE(m.applyChanges());
    EXPECT_FALSE(m.hasPendingChanges());
    EXPECT_EQ(SQLFirstValue("SELECT GrantCtrl FROM GrantFunc WHERE UsrID = '001'"), "修改,");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM GrantFunc WHERE UsrID = '002'"), "0");
    EXPECT_EQ(SQLFirstValue("SELECT GrantCtrl FROM GrantFunc WHERE UsrID = '004'"), "删除,");

    // Cancelling drops what was not applied.
    m.setValue(0, "GrantCtrl", "打印,");
    m.cancelChanges();
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.value(0, "GrantCtrl").toString(), "修改,");
}

// Many new rows at once: one announcement, fields by name in any case,
// unknown fields dropped, written by the apply like single appends.
TEST_F(CachedTableModelTest, RowsAppendedAtOnceAreWrittenByTheApply)
{
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '1010101', 1, 'a')");
    CachedTableModel m("GrantFunc", "GrantFuncID", {"UsrID", "FunctionID", "GrantCtrl"});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open(SqlCondition("FunctionID = ?", {"1010101"})));
    int inserts = 0;
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });
    EXPECT_EQ(m.appendRows(RowTable{}), -1);
    EXPECT_EQ(m.appendRows(RowTable::fromMaps({{{"UsrID", "002"}, {"functionid", "1010101"}, {"GrantCtrl", "b"}, {"Nope", 1}},
                                               {{"USRID", "003"}, {"FunctionID", "1010101"}}})),
              1);
    EXPECT_EQ(inserts, 1);
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.value(1, "FunctionID").toString(), "1010101");
    EXPECT_EQ(m.value(2, "UsrID").toString(), "003");
    EXPECT_TRUE(m.isNewRow(2));
    ASSERT_TRUE(m.applyChanges());
    EXPECT_EQ(SQLFirstValue("SELECT GrantCtrl FROM GrantFunc WHERE UsrID = '002'"), "b");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM GrantFunc WHERE FunctionID = '1010101'"), "3");
}

// A table keyed by one of its own columns: computed columns and a limit on
// reading, a row check that stops the write, a write kept as it stands, and a
// write that joins the caller's transaction.
TEST_F(CachedTableModelTest, OwnKeyComputedColumnsRowCheckAndTheCallersTransaction)
{
    for (const char* id : {"000001", "000002", "000003"})
        ExecuteSQL("INSERT INTO MMF (MatID, Code, Name, SeriesID) VALUES (?, ?, '货', '1')",
                   {QString::fromLatin1(id), QStringLiteral("C") + QString::fromLatin1(id)});
    CachedTableModel m("MMF", "MatID", {"MatID", "Code", "Name"});
    m.setComputedColumns({{"SeriesName", "(SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID)"}});
    m.setLimit(2);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open({}, "MMF.Code DESC"));
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.value(0, "Code").toString(), "C000003");
    EXPECT_EQ(m.value(0, "SeriesName").toString(), SQLFirstValue("SELECT Name FROM Series WHERE SeriesID = '1'"));
    EXPECT_EQ(m.headerData(3, Qt::Horizontal, Qt::UserRole).toString(), "SeriesName");

    // The check refuses: nothing is written, the change waits.
    QList<int> checked;
    bool accept = false;
    m.setRowCheck([&](int row) {
        checked << row;
        return accept;
    });
    m.setValue(1, "Name", "改");
    const int added = m.appendRow({{"MatID", "000009"}, {"Code", "C000009"}, {"Name", "新"}});
    EXPECT_TRUE(m.isNewRow(added));
    EXPECT_FALSE(m.applyChanges(CachedTableModel::AfterApply::Keep));
    EXPECT_EQ(checked, QList<int>({1}));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = '000009'"), "0");
    EXPECT_TRUE(m.hasPendingChanges());

    // Written inside the caller's transaction, which then rolls back.
    accept = true;
    {
        DbTransaction outer;
        ASSERT_TRUE(m.applyChanges(CachedTableModel::AfterApply::Keep));
        EXPECT_EQ(SQLFirstValue("SELECT Name FROM MMF WHERE MatID = '000009'"), "新");
        outer.rollback();
    }
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = '000009'"), "0");
    // Kept as it stands: the new row now has its key, and nothing was read again.
    EXPECT_FALSE(m.isNewRow(added));
    EXPECT_FALSE(m.hasPendingChanges());
    EXPECT_EQ(m.rowCount(), 3);

    // A delete goes out at once with the rest.
    m.setValue(0, "Name", "再改");
    ASSERT_TRUE(m.removeRowAt(1));
    ASSERT_TRUE(m.applyChanges(CachedTableModel::AfterApply::Keep));
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM MMF WHERE MatID = '000003'"), "再改");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = '000002'"), "0");

    // A view or mapper never sets a computed column; the window may keep one
    // in step with its inputs, and it is still not written.
    const int series = m.fieldColumn("SeriesName");
    EXPECT_FALSE(m.setData(m.index(0, series), "外"));
    EXPECT_TRUE(m.setValue(0, "SeriesName", "外"));
    EXPECT_EQ(m.value(0, "SeriesName").toString(), "外");
    ASSERT_TRUE(m.applyChanges(CachedTableModel::AfterApply::Keep));
}

// A tick field: a check box in the view, 1 or 0 in the table, kept across a
// reopen; a read-only tick cannot be changed.
TEST_F(CachedTableModelTest, TickFieldsShowAsCheckBoxesAndStoreOneOrZero)
{
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES ('000001', '01', '红', 0)");
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES ('000001', '02', '黑', 1)");
    CachedTableModel m("MMFColor", QString(), {}, nullptr);
    m.setTickField("ischeck");
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.openStatement(SqlCondition("SELECT MatID, ColorID, ColorNM, IsCheck FROM MMFColor ORDER BY ColorID")));
    const QModelIndex red = m.index(0, m.fieldColumn("IsCheck"));
    const QModelIndex black = m.index(1, m.fieldColumn("IsCheck"));
    EXPECT_EQ(red.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(black.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(red.data(Qt::DisplayRole).isValid());
    EXPECT_TRUE(m.flags(red).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(m.flags(red).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(m.index(0, m.fieldColumn("ColorNM")).flags().testFlag(Qt::ItemIsUserCheckable));

    EXPECT_TRUE(m.setData(red, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.value(0, "IsCheck").toString(), "1");
    EXPECT_TRUE(m.hasEditedRows());

    m.setReadOnly("IsCheck", true);
    EXPECT_FALSE(m.setData(black, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(m.value(1, "IsCheck").toString(), "1");

    ASSERT_TRUE(m.openStatement(SqlCondition("SELECT MatID, ColorID, IsCheck FROM MMFColor ORDER BY ColorID")));
    EXPECT_EQ(m.index(1, m.fieldColumn("IsCheck")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

// A value shown beside a row (a stock figure looked up for it) is no edit,
// whether the rows came keyed from the table or from a statement; a row
// edited before stays edited.
TEST_F(CachedTableModelTest, AShownValueLeavesARowAsItWas)
{
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES ('000001', '01', '红', 0)");
    const struct {
        const char* how;
        std::function<bool(CachedTableModel&)> open;
    } loads[] = {
        {"keyed", [](CachedTableModel& m) { return m.open(SqlCondition("MatID = ?", {"000001"})); }},
        {"statement",
         [](CachedTableModel& m) { return m.openStatement(SqlCondition("SELECT MatID, ColorID, ColorNM FROM MMFColor")); }},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.how);
        CachedTableModel m("MMFColor", "ColorID", {"MatID", "ColorNM"});
        ASSERT_TRUE(load.open(m));
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_TRUE(m.setShownValue(0, "ColorNM", "红色"));
        EXPECT_EQ(m.value(0, "ColorNM").toString(), "红色");
        EXPECT_FALSE(m.hasEditedRows());
        EXPECT_TRUE(m.setValue(0, "MatID", "000002"));
        EXPECT_TRUE(m.setShownValue(0, "ColorNM", "红"));
        EXPECT_TRUE(m.hasEditedRows());
    }
}

TEST(CachedTableModelTicks, WhatCountsAsTicked)
{
    const QList<QPair<QVariant, bool>> cases{{1, true},        {"1", true},  {" 2 ", true}, {"True", true},
                                             {0, false},       {"0", false}, {"", false},   {QVariant(), false},
                                             {"false", false}};
    for (const auto& [v, ticked] : cases)
        EXPECT_EQ(CachedTableModel::IsTicked(v), ticked) << v.toString().toStdString();
}

namespace {

QString goodsId(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

// Paged: the first page at open, the rest as the view asks. An edit, a new row
// at the end and a removal stay in the buffer across pages; the totals cover
// the whole statement with them; the write stores them and a row written
// before the rest was read is not read again.
TEST_F(CachedTableModelTest, PagedReadsAsTheViewAsksAndKeepsItsChanges)
{
    constexpr int kRows = 1000;
    {
        DbTransaction tx;
        SqlStatement insert(QStringLiteral("INSERT INTO MMF (MatID, Code, Name, RetailPrice) VALUES (?, ?, '货', ?)"));
        for (int i = 1; i <= kRows; ++i)
            insert.exec({goodsId(i), QStringLiteral("C") + goodsId(i), QStringLiteral("%1.5").arg(i)});
        ASSERT_TRUE(tx.commit());
    }
    CachedTableModel m("MMF", "MatID", {"MatID", "Code", "RetailPrice"});
    m.setPaged(true);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open({}, "MMF.Code"));
    EXPECT_EQ(m.rowCount(), CachedTableModel::FirstPage);
    EXPECT_TRUE(m.canFetchMore());
    const int price = m.fieldColumn("RetailPrice");
    ListTotals t = m.totals({price});
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.rows, kRows);
    EXPECT_EQ(t.sums.value(price), Money::fromString("501000")); // 1.5 + 2.5 + ... + 1000.5

    m.setValue(5, "RetailPrice", "1000");  // was 6.5
    m.removeRowAt(10);                     // 11.5
    m.appendRow({{"MatID", "X00001"}, {"Code", "Z1"}, {"RetailPrice", "7"}});
    t = m.totals({price});
    EXPECT_EQ(t.rows, kRows);
    EXPECT_EQ(t.sums.value(price), Money::fromString("501989"));

    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 2 * CachedTableModel::FirstPage);
    EXPECT_EQ(m.value(m.rowCount() - 1, "Code").toString(), "Z1"); // behind the rows still to come
    ASSERT_TRUE(m.applyChanges(CachedTableModel::AfterApply::Keep));
    EXPECT_EQ(m.totals({price}).sums.value(price), Money::fromString("501989"));
    m.fetchAll();
    EXPECT_TRUE(m.fetchedAll());
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.rowCount(), kRows);
    int newRows = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        newRows += m.value(r, "MatID").toString() == "X00001";
    EXPECT_EQ(newRows, 1);
    EXPECT_EQ(m.value(kRows - 1, "Code").toString(), "C001000");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF"), QString::number(kRows));
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT RetailPrice FROM MMF WHERE MatID = ?", {goodsId(6)})),
              Money::fromString("1000"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE MatID = ?", {goodsId(11)}), "0");

    // Under a row limit the totals are those of the rows it lets through.
    m.setLimit(3);
    ASSERT_TRUE(m.open({}, "MMF.Code"));
    EXPECT_EQ(m.totals({price}).sums.value(price), Money::fromString("7.5")); // C000001 .. C000003
}

// The footer's way to the totals: read off the UI thread, nothing until they
// arrive, then the whole statement's with the buffer's changes. A result for a
// statement the model no longer holds (reopened on another condition before it
// came) is dropped; inside an open transaction they are read at once.
TEST_F(CachedTableModelTest, TotalsReadInTheBackgroundFollowTheOpenStatement)
{
    {
        DbTransaction tx;
        SqlStatement insert(QStringLiteral("INSERT INTO MMF (MatID, Code, Name, RetailPrice) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= 200; ++i)
            insert.exec({goodsId(i), QStringLiteral("C") + goodsId(i), i % 2 ? QStringLiteral("单") : QStringLiteral("双"),
                         QStringLiteral("%1.25").arg(i)});
        ASSERT_TRUE(tx.commit());
    }
    CachedTableModel m("MMF", "MatID", {"MatID", "Code", "Name", "RetailPrice"});
    m.setPaged(true);
    const int price = m.fieldColumn("RetailPrice");
    QSignalSpy arrived(&m, &CachedTableModel::totalsArrived);
    const auto sqlSum = [](const char* where) {
        return Money::fromString(SQLFirstValue(QStringLiteral("SELECT SUM(RetailPrice) FROM MMF WHERE %1").arg(QString::fromUtf8(where))));
    };

    ASSERT_TRUE(m.open({}, "MMF.Code"));
    EXPECT_FALSE(m.totalsSoon({price}).has_value());
    EXPECT_FALSE(m.totalsSoon({price}).has_value()); // asked once
    ASSERT_TRUE(arrived.wait(10000));
    m.setValue(0, "RetailPrice", "101.25"); // was 1.25
    std::optional<ListTotals> t = m.totalsSoon({price});
    ASSERT_TRUE(t && t->ok);
    EXPECT_EQ(t->rows, 200);
    EXPECT_EQ(t->sums.value(price), sqlSum("1 = 1") + Money::fromString("100"));

    // Reopened on another condition before the first answer came: only the second counts.
    ASSERT_TRUE(m.open({}, "MMF.Code"));
    EXPECT_FALSE(m.totalsSoon({price}).has_value());
    ASSERT_TRUE(m.open(SqlCondition("Name = ?", {"单"}), "MMF.Code"));
    EXPECT_FALSE(m.totalsSoon({price}).has_value());
    BackgroundRead::WaitForAll();
    arrived.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.size(), 1);
    t = m.totalsSoon({price});
    ASSERT_TRUE(t && t->ok);
    EXPECT_EQ(t->rows, 100);
    EXPECT_EQ(t->sums.value(price), sqlSum("Name = '单'"));

    // A date bound in the condition covers the same rows as the list's own read.
    ExecuteSQL("UPDATE MMF SET BeginDate = ? WHERE Name = '双'", {QDateTime(QDate(2026, 12, 1), QTime(9, 30))});
    const SqlCondition since("BeginDate >= ?", {QDateTime(QDate(2026, 12, 1), QTime(9, 30))});
    ASSERT_TRUE(m.open(since, "MMF.Code"));
    EXPECT_FALSE(m.totalsSoon({price}).has_value());
    ASSERT_TRUE(arrived.wait(10000));
    t = m.totalsSoon({price});
    ASSERT_TRUE(t && t->ok);
    EXPECT_EQ(t->rows, 100);
    EXPECT_EQ(t->sums.value(price), sqlSum("Name = '双'"));

    // Inside a transaction only this connection sees its rows: read at once.
    DbTransaction tx;
    ExecuteSQL("UPDATE MMF SET RetailPrice = 0 WHERE Name = '单'");
    ASSERT_TRUE(m.open(SqlCondition("Name = ?", {"单"}), "MMF.Code"));
    t = m.totalsSoon({price});
    ASSERT_TRUE(t && t->ok);
    EXPECT_EQ(t->sums.value(price), Money());
}

// Field names answer in any spelling, and by the columns of the statement
// open now, not of one opened before.
TEST_F(CachedTableModelTest, FieldColumnsFollowTheOpenStatement)
{
    CachedTableModel m("MMFColor", "", {});
    ASSERT_TRUE(m.openStatement(SqlCondition("SELECT MatID, ColorID, ColorNM FROM MMFColor")));
    EXPECT_EQ(m.fieldColumn("colornm"), 2);
    EXPECT_EQ(m.fieldColumn("ColorNM"), 2);
    EXPECT_EQ(m.fieldColumn("IsCheck"), -1);
    ASSERT_TRUE(m.openStatement(SqlCondition("SELECT ColorNM, IsCheck FROM MMFColor")));
    EXPECT_EQ(m.fieldColumn("colornm"), 0);
    EXPECT_EQ(m.fieldColumn("ISCHECK"), 1);
    EXPECT_EQ(m.fieldColumn("MatID"), -1);
}
