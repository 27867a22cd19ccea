// The shop signing list over 100,000 issued supply bills of two lines each,
// sent from the head warehouse to 50 shops (each with one branch below it in
// the warehouse tree), on both engines: the list of one shop's subtree
// refreshed (every row read, footers, the first row's lines) and painted,
// beside its statement run raw and every row's values read ("floor_ms",
// "ratio" = case / floor; the goal is a ratio of at most 3).

#include "BenchDb.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SupplySignData.h"
#include "fSupplySign.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

using namespace BenchDb;

namespace {

constexpr int kBills = 100000;
constexpr int kShops = 50;

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const Series n{pg};
    // Shops S01 .. S50 (TreeID 3xx) and a branch B01 .. B50 below each.
    q.exec(n.with(kShops) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'S' || %1, '3' || %1, "
                                           "'门店' || g FROM %2")
                                .arg(n.pad(QStringLiteral("g"), 2), n.from(kShops)));
    q.exec(n.with(kShops) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'B' || %1, '3' || %1 || "
                                           "'01', '分店' || g FROM %2")
                                .arg(n.pad(QStringLiteral("g"), 2), n.from(kShops)));
    q.exec(n.with(2) + QStringLiteral("INSERT INTO MMF (MatID, Code, Name) SELECT 'G' || g, 'C' || g, '货品' || g FROM %1")
                           .arg(n.from(2)));
    // Every 4th bill goes to a branch, the others to the shop.
    q.exec(n.with(kBills) +
           QStringLiteral("INSERT INTO Supply (POID, FillDate, State, DeliverState, LocateIDOut, LocateIDIN) "
                          "SELECT 'P' || %1, '2026-03-15', '已签发', 1, '101', "
                          "CASE WHEN g % 4 = 0 THEN 'B' ELSE 'S' END || %2 FROM %3")
               .arg(n.pad(QStringLiteral("g"), 6), n.pad(QStringLiteral("g % %1 + 1").arg(kShops), 2), n.from(kBills)));
    q.exec(n.with(kBills * 2) + QStringLiteral("INSERT INTO SupplyList (POID, MatID, Qty, Size1) "
                                               "SELECT 'P' || %1, 'G' || (g % 2 + 1), 3, 3 FROM %2")
                                    .arg(n.pad(QStringLiteral("(g + 1) / 2"), 6), n.from(kBills * 2)));
    if (pg)
        for (const char* t : {"Supply", "SupplyList", "Locate"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

void shopList(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gSettings.OptSizeWidth = 5;
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserName = QStringLiteral("bench");
    gLogin.CurrentLocateId = QStringLiteral("S07");
    TfrmSupplySign w;
    w.resize(1200, 700);
    w.Create();
    w.show();
    w.dtpBegin->setDate(QDate(2000, 1, 1));
    w.cbxSignState->setCurrentText(SupplySignData::AllText);
    QApplication::processEvents();
    SupplySignData::ShopListFilter f;
    f.from = w.dtpBegin->date();
    f.to = w.dtpEnd->date();
    f.locate = gLogin.CurrentLocateId;
    f.sign = SupplySignData::AllText;
    const SqlCondition statement = SupplySignData::ShopListStatement(f);
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w.RefreshBillList();
            w.dbgrdBill->view()->viewport()->repaint();
        });
        const double floor = timed([&] {
            QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_listed"] = w.BillModel()->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/SupplySign/ShopSubtree/" + std::to_string(kBills)).c_str(),
                                     [s](benchmark::State& st) { shopList(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
