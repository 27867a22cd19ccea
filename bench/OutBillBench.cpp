// The stock-out bill window at a shop's size, on both engines: with 1,000,000
// stock-out bills over 200 warehouses stored, a bill of 100 lines is loaded
// and the window steps to its neighbours under a user who sees 20 of the
// warehouses. Floor: the same header and line statements and the same
// neighbour's number, run raw.

#include "BenchDb.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "OutBillData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "fOutBill.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace BenchDb;

namespace {

// The ids are cut from a padded number, so these counts have ceilings: warehouses take three
// digits (the 1,000th would become "W000") and bills seven. kLines is the size of the loaded bill
// alone; the other bills keep one line.
constexpr int kGoods = 1000;
constexpr int kWarehouses = 200;
constexpr int kBills = 1000000;
constexpr int kLines = 100;
// The loaded bill: one of the warehouses the user sees, in the middle.
const QString kBill = QStringLiteral("X0500000");

// Run this once for a session, since a second run would insert the same ids again. The statements
// are plain enough for both engines: a recursive query counts from 1 to n, and adding a power of
// ten then dropping the first digit pads the number, so n = 7 becomes 1007 and then "W007".
void fill(DbSession& s)
{
    DbScope scope(&s);
    gSettings.OptSizeWidth = 5;
    DbTransaction tx;
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO Locate (LocateID, TreeID, Name) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT 'W' || substr(CAST(1000 + n AS TEXT), 2), '9' || substr(CAST(1000 + n AS TEXT), 2), "
                   "'仓' || n FROM g"),
               {kWarehouses});
    // The user sees every tenth warehouse.
    ExecuteSQL(QStringLiteral("INSERT INTO LocateGrant (UsrID, LocateIDView) "
                              "SELECT '007', LocateID FROM Locate WHERE LocateID LIKE 'W%' "
                              "AND CAST(substr(LocateID, 2) AS INTEGER) % 10 = 0"));
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MMF (MatID, Code, KeyMatID, Name, Model) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT substr(CAST(1000000 + n AS TEXT), 2), 'G' || substr(CAST(1000000 + n AS TEXT), 2), "
                   "substr(CAST(1000000 + n AS TEXT), 2), '货品' || n, '红' FROM g"),
               {kGoods});
    // Bills "X" + seven digits, each in warehouse n % 200, with one line.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, FillDate, OutKind) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT 'X' || substr(CAST(10000000 + n AS TEXT), 2), "
                   "'W' || substr(CAST(1000 + 1 + n % %1 AS TEXT), 2), '000', '已审核', '2026-01-01', '出货' FROM g")
                   .arg(kWarehouses),
               {kBills});
    // The warehouse uses the same formula as the bill's header, so line and header agree: bill n =
    // 9 gives 1000 + 1 + 9, "W010", in both tables.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MatOutList (MatIOID, MatID, Model, LocateID, Qty, Size1, Price, Total) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT 'X' || substr(CAST(10000000 + n AS TEXT), 2), "
                   "substr(CAST(1000001 + n % %1 AS TEXT), 2), '红', "
                   "'W' || substr(CAST(1000 + 1 + n % %2 AS TEXT), 2), 1, 1, 30, 30 FROM g")
                   .arg(kGoods)
                   .arg(kWarehouses),
               {kBills});
    // Read back from the stored header, so that the extra lines carry the bill's own warehouse
    // even if the formula above changes.
    const QString warehouse = SQLFirstValue(QStringLiteral("SELECT LocateID FROM MatOut WHERE MatIOID = ?"), {kBill});
    // Adds 99 lines to the one the bill already has, which makes kLines. The goods are 7, 14, up
    // to 693: no goods repeats, and (kLines - 1) * 7 must stay within kGoods or lines would name
    // goods that are not stored. The values are bound in the order of the question marks, the
    // counter's limit first.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MatOutList (MatIOID, MatID, Model, LocateID, Qty, Size1, Size2, Price, Total) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT ?, substr(CAST(1000000 + n * 7 AS TEXT), 2), '红', ?, 3, 1, 2, 25, 75 FROM g"),
               {kLines - 1, kBill, warehouse});
    // Stock of every goods in every warehouse the user sees.
    ExecuteSQL(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Qty, Size1) "
                              "SELECT m.MatID, g.LocateIDView, '红', 5, 5 FROM MMF m, LocateGrant g"));
    tx.commit();
    // Comes after the load, so that the planner's statistics describe the full tables and not the
    // empty ones.
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// Runs a statement raw, reading every value of every row.
void runRaw(const SqlCondition& statement)
{
    // The cells are converted to text and handed to DoNotOptimize, so the floor pays for fetching
    // the values and the compiler cannot drop the reads.
    QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c).toString());
}

// Times two loads of kBill plus one step back and one step forward, then runs the matching
// statements raw as the floor. The window is built and first shown before the loop, so neither is
// part of the measured time.
void loadAndStep(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.CurrentUserId = QStringLiteral("007");
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.IsSuperUser = false;
    gLogin.HomeLocateId = gLogin.CurrentLocateId = QStringLiteral("W010");
    // The fragment carries its own bound value. A statement that splices in the text must also
    // append the parameters, at the position where the fragment stands.
    gLogin.VisibleLocatesSql =
        SqlCondition(QStringLiteral("(SELECT LocateGrant.LocateIDView FROM LocateGrant WHERE LocateGrant.UsrID = ?)"),
                     {QStringLiteral("007")});
    QString told;
    // Message boxes are answered with OK, and the last text is kept to explain a failed step. The
    // string is declared before the window, so it still exists while the window is being
    // destroyed.
    SetMsgBoxPresenter([&told](const MsgBoxRequest& r) {
        told = r.text;
        return int(IDOK);
    });
    TfrmOutBill w;
    w.show();
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        QString prior, next;
        const double work = timed([&] {
            w.LoadBill(kBill);
            w.btnPreviewClick();
            prior = w.edtMatIoID->text();
            // Loaded again because the step back left the window on the prior bill; the step
            // forward has to start from kBill too.
            w.LoadBill(kBill);
            w.btnNextClick();
            next = w.edtMatIoID->text();
        });
        // An empty or unchanged number means that a step did not reach a neighbour, and its time
        // would say nothing. SkipWithError does not leave the loop by itself, hence the break.
        if (prior.isEmpty() || prior == kBill || next.isEmpty() || next == kBill) {
            const std::string why = "the neighbours were not found: " + told.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        // Ten statements mirror the work above: header and lines of kBill twice, the two neighbour
        // lookups, then header and lines of both neighbours.
        const double floor = timed([&] {
            for (int i = 0; i < 2; ++i) {
                runRaw(OutBillData::HeaderStatement(kBill));
                runRaw(OutBillData::LineStatement(kBill));
            }
            const QString limit = RequireSession().dialect().limit(1);
            const QString scope = QStringLiteral(" AND LocateID IN ") + gLogin.VisibleLocatesSql.sql;
            SqlParams params = gLogin.VisibleLocatesSql.params;
            // The bill number goes first because its question mark stands before those of the
            // warehouse condition.
            params.prepend(kBill);
            // The ids have a fixed width, so text order is number order, and descending order with
            // a limit of one gives the nearest lower bill. Among warehouses ending in 0, X0500000
            // has X0499999 (W200) below it and X0500009 (W010) above it.
            runRaw(SqlCondition(
                QStringLiteral("SELECT MatIOID FROM MatOut WHERE MatIOID < ?%1 ORDER BY MatIOID DESC%2").arg(scope, limit),
                params));
            runRaw(SqlCondition(
                QStringLiteral("SELECT MatIOID FROM MatOut WHERE MatIOID > ?%1 ORDER BY MatIOID%2").arg(scope, limit),
                params));
            runRaw(OutBillData::HeaderStatement(prior));
            runRaw(OutBillData::LineStatement(prior));
            runRaw(OutBillData::HeaderStatement(next));
            runRaw(OutBillData::LineStatement(next));
        });
        report(state, work, floor, sumCase, sumFloor);
    }
    w.Modified = false;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        // Filling happens while the cases are being registered, outside any timed section.
        fill(*s);
        benchmark::RegisterBenchmark((name + "/OutBillLoadAndStep").c_str(),
                                     [s](benchmark::State& st) { loadAndStep(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
}
