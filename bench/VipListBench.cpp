// The member list over 20,000 members with 500,000 posted POS sales lines, on
// both engines, beside its raw floor in the same run ("floor_ms", "ratio" =
// case / floor; the goal is a ratio of at most 3):
// - FirstScreen: a reload of the list with its points columns, painted;
//   floor: the list statement and the same grouped points statement run raw
//   and read through.

#include "BenchDb.h"
#include "Globals.h"
#include "ZStringGrid.h"
#include "fVipList.h"

#include <QApplication>

using namespace BenchDb;

namespace {

// Divisible by the 40 line totals used in fill; the bills number five times the members.
constexpr int kMembers = 20000;
constexpr int kBills = 100000;  // five lines each

// Loads each table from one number series g, so the data are the same on every run. Ids are
// computed rather than looked up, which means the expressions for bills, members and goods must
// stay in step between the inserts that share them.
void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    // The ids are not padded: G1 to G200. The line insert below computes a number from 1 to 200,
    // so its goods ids find a row here.
    for (int g = 1; g <= 200; ++g)
        ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, Name) VALUES (?, ?, ?)"),
                   {QStringLiteral("G%1").arg(g), QStringLiteral("C%1").arg(g), QStringLiteral("货品%1").arg(g)});
    // The code 01 recurs in the bills, in OptPosOutTypeID and in the floor's LIKE '01%'; change
    // them together.
    ExecuteSQL(QStringLiteral("INSERT INTO OutType (OutTypeID, TreeID, Name) VALUES ('01', '1001', '零售')"));
    // Gives the FROM item that yields g = 1 to n. On SQLite it is only the name s, which exists
    // only when the statement starts with with(n) for the same n.
    auto series = [&](int n) {
        return s.isPostgres() ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    };
    auto with = [&](int n) {
        return s.isPostgres()
                   ? QString()
                   : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
    };
    // The inner %1 stays open for the number expression. On SQLite g = 7 becomes '0000007', whose
    // last six characters make V000007.
    const QString member = s.isPostgres() ? QStringLiteral("'V' || lpad(%1::text, 6, '0')")
                                          : QStringLiteral("'V' || substr('000000' || (%1), -6, 6)");
    // Bill 42 is PS00000042. The bill insert and the line inserts share this text, which is what
    // joins lines to their bill.
    const QString bill = s.isPostgres() ? QStringLiteral("'PS' || lpad(g::text, 8, '0')")
                                        : QStringLiteral("'PS' || substr('00000000' || g, -8, 8)");
    q.exec(with(kMembers) + QStringLiteral("INSERT INTO Customer (CustomerID, Name, ISVIP, ConsumeTotal, AutoUpdate, CityID) "
                                           "SELECT %1, '会员' || g, '√', g % 50, g % 2, '1' FROM %2")
                                .arg(member.arg(QStringLiteral("g")), series(kMembers)));
    q.exec(with(kBills) + QStringLiteral("INSERT INTO MatOut (MatIOID, CustomerID, State, OutTypeID, FillDate) "
                                         "SELECT %1, %2, '已入帐', '01', '2024-03-01' FROM %3")
                              .arg(bill, member.arg(QStringLiteral("g % %1 + 1").arg(kMembers)), series(kBills)));
    // Each pass adds one line to every bill. The multiplier and offset vary with the pass, so bill
    // 1 gets G4, G6, G8, G10 and G12. The total depends on g alone: it runs from 5 to 200 in steps
    // of 5 and is equal on a bill's five lines.
    for (int line = 0; line < 5; ++line)
        q.exec(with(kBills) + QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Qty, Total) "
                                             "SELECT %1, 'G' || ((g * %2 + %3) % 200 + 1), '101', 1, (g % 40 + 1) * 5 FROM %4")
                                  .arg(bill)
                                  .arg(line + 3)
                                  .arg(line)
                                  .arg(series(kBills)));
    // PostgreSQL plans by gathered statistics, which may still be lacking right after a bulk load.
    if (s.isPostgres())
        for (const char* t : {"Customer", "MatOut", "MatOutList", "MMF"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

// The list is timed first in each pass and the floor second, because the floor takes its statement
// from FullSql of the same window.
void firstScreen(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gSettings.OptConsumeUnit = Money::fromInt(10);
    gSettings.OptPosOutTypeID = QStringLiteral("01");
    auto w = std::make_unique<TfrmVipList>();
    w->resize(1000, 700);
    w->Create();
    w->show();
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w->Reload.ForceReload = true;
            w->RefreshList();
            // repaint() paints before it returns; update() would only queue the painting, outside
            // the timed span.
            w->grdData->viewport()->repaint();
        });
        const double floor = timed([&] {
            QSqlQuery rows = OpenPassedOn(w->FullSql.sql, w->FullSql.params);
            while (rows.next())
                benchmark::DoNotOptimize(rows.value(0));
            // Lines of one member with equal totals come back as one row with their count.
            // COALESCE matters for IsSupply, which fill leaves unset: a NULL compared with <> is
            // not true and would drop the bill.
            QSqlQuery points = OpenPassedOn(QStringLiteral(
                "SELECT MatOut.CustomerID, MatOutList.Total, COUNT(*) FROM MatOut, MatOutList, MMF "
                "WHERE MatOut.MatIOID = MatOutList.MatIOID AND MatOutList.MatID = MMF.MatID "
                "AND COALESCE(MatOut.State, '') = '已入帐' AND COALESCE(MatOut.IsSupply, '') <> '√' "
                "AND MatOut.OutTypeID LIKE '01%' GROUP BY MatOut.CustomerID, MatOutList.Total"));
            while (points.next())
                benchmark::DoNotOptimize(points.value(2));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->grdData->RowCount() - 2;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        // The filling is done at registration, outside the measured case. Manual time is needed
        // because each pass of the loop also runs the floor.
        benchmark::RegisterBenchmark((name + "/VipList/FirstScreen/20000").c_str(),
                                     [s](benchmark::State& st) { firstScreen(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
