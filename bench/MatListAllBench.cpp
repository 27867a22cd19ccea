// The goods report window on both engines (goods of two colours and a price
// each, a picture each for the first 50,000): opening the window to its first
// painted screen at 10,000 and 100,000 goods (at 100,000 also with "显示前100条
// 记录" ticked), against the first screen read raw and painted in a plain
// table view; and at 50,000 goods moving down the
// list one row at a time, each move reading the row's size set, colours, price
// types, return rates and picture, against reading the row's picture alone.

#include "BackgroundRead.h"
#include "BenchDb.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MatListAllData.h"
#include "SqlServices.h"
#include "fMatListAll.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDebug>
#include <QSqlError>
#include <QImage>
#include <QTableView>
#include <map>

using namespace BenchDb;

namespace {


QByteArray samplePicture()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return jpeg;
}

constexpr int kPictured = 50000;
std::map<DbSession*, int> gGoods; // goods in each engine so far

void growTo(DbSession& s, int count)
{
    DbScope scope(&s);
    int& have = gGoods[&s];
    if (have >= count)
        return;
    QSqlQuery q(s.db());
    if (have == 0) {
        ExecuteSQL("INSERT INTO Series (SeriesID, TreeID, Name) VALUES ('101', '101', '男装'), ('102', '102', '女装')");
        ExecuteSQL("INSERT INTO MMFPriceType (MMFPriceTypeID, Name) VALUES ('P1', '会员价'), ('P2', '团购价')");
    }
    const QString gen = s.isPostgres()
                            ? QStringLiteral("SELECT lpad(g::text, 6, '0') AS id, g FROM generate_series(%1, %2) g")
                                  .arg(have + 1)
                                  .arg(count)
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT %1 UNION ALL SELECT g + 1 FROM s WHERE g < %2) "
                                             "SELECT substr('000000' || g, -6, 6) AS id, g FROM s")
                                  .arg(have + 1)
                                  .arg(count);
    auto run = [&](const QString& insert, const QString& select) {
        if (!q.exec(insert + QStringLiteral(" SELECT ") + select + QStringLiteral(" FROM (") + gen + QStringLiteral(") t")))
            qWarning() << q.lastError().text();
    };
    run(QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, PYDM, BarCode, SeriesID, Model, KeyMatID, QuotePrice, "
                       "RetailPrice)"),
        QStringLiteral("id, 'K' || id, 'K' || id, '货品' || id, 'HP' || id, '69' || id, "
                       "CASE WHEN g % 2 = 0 THEN '101' ELSE '102' END, '红', id, g % 100 + 100, g % 100 + 50"));
    run(QStringLiteral("INSERT INTO MMFColor (MatID, ColorID, ColorNM) "), QStringLiteral("id, '01', '红'"));
    run(QStringLiteral("INSERT INTO MMFColor (MatID, ColorID, ColorNM) "), QStringLiteral("id, '02', '蓝'"));
    run(QStringLiteral("INSERT INTO MMFPrice (MatID, MMFPriceTypeID, Price) "), QStringLiteral("id, 'P1', g % 90"));
    run(QStringLiteral("INSERT INTO mmfsize (MatID) "), QStringLiteral("id"));
    if (have < kPictured) {
        q.prepare(QStringLiteral("UPDATE MMF SET Picture = ? WHERE MatID <= ?"));
        q.addBindValue(samplePicture());
        q.addBindValue(QStringLiteral("%1").arg(kPictured, 6, 10, QLatin1Char('0')));
        q.exec();
    }
    // As autovacuum leaves a table a while after a bulk load: the row count
    // of a list can then read an index alone on PostgreSQL too.
    q.exec(s.isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    have = count;
}

// ticked: with "显示前100条记录" ticked.
void openWindow(benchmark::State& state, DbSession* s, int goods, bool ticked)
{
    growTo(*s, goods);
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    QTableView plain;
    double sumCase = 0, sumFloor = 0;
    int loaded = 0;
    for (auto _ : state) {
        // The last open's footer count, read off the UI thread, is in before this one.
        BackgroundRead::WaitForAll();
        QApplication::processEvents();
        TfrmMatListAll w;
        w.chk100->setChecked(ticked);
        const double open = timed([&] {
            w.Create();
            w.show();
            QApplication::processEvents();
            w.dbgrdData->view()->viewport()->repaint();
        });
        loaded = w.listModel()->rowCount();
        const double floor = rawFirstScreen(w.FullSql, w.dbgrdData->view(), plain);
        report(state, open, floor, sumCase, sumFloor);
        w.close();
    }
    state.counters["rows_loaded"] = loaded;
}

void moveDown(benchmark::State& state, DbSession* s)
{
    growTo(*s, kPictured);
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    TfrmMatListAll w;
    w.Create();
    w.show();
    QApplication::processEvents();
    QTableView* v = w.dbgrdData->view();
    double sumCase = 0, sumFloor = 0;
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % w.listModel()->rowCount();
        const double t = timed([&] {
            w.setCurrentRow(row);
            v->viewport()->repaint();
        });
        const QString code = w.listModel()->value(row, QStringLiteral("Code")).toString();
        const double floor = timed([&] { benchmark::DoNotOptimize(MatListAllData::PictureOf(code).size()); });
        report(state, t, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w.listModel()->rowCount();
    state.counters["rss_kib"] = double(residentKiB());
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        benchmark::RegisterBenchmark((name + "/GoodsReportOpen/10000").c_str(),
                                     [s](benchmark::State& st) { openWindow(st, s, 10000, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/GoodsReportRowByRow").c_str(),
                                     [s](benchmark::State& st) { moveDown(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (bool ticked : {false, true})
            benchmark::RegisterBenchmark((name + "/GoodsReportOpen/100000" + (ticked ? "/First100" : "")).c_str(),
                                         [s, ticked](benchmark::State& st) { openWindow(st, s, 100000, ticked); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
