// The goods report window over 50,000 goods (two colours, a price and a
// picture each), on both engines: moving down the list one row at a time, each
// move reading the row's size set, colours, price types, return rates and
// picture. Floor: reading the row's picture alone.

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

using namespace BenchDb;

namespace {

constexpr int kGoods = 50000;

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

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    ExecuteSQL("INSERT INTO Series (SeriesID, TreeID, Name) VALUES ('101', '101', '男装'), ('102', '102', '女装')");
    ExecuteSQL("INSERT INTO MMFPriceType (MMFPriceTypeID, Name) VALUES ('P1', '会员价'), ('P2', '团购价')");
    const QString gen = s.isPostgres()
                            ? QStringLiteral("SELECT lpad(g::text, 6, '0') AS id, g FROM generate_series(1, %1) g").arg(kGoods)
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                                             "SELECT substr('000000' || g, -6, 6) AS id, g FROM s").arg(kGoods);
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
    q.prepare(QStringLiteral("UPDATE MMF SET Picture = ?"));
    q.addBindValue(samplePicture());
    q.exec();
    q.exec(QStringLiteral("ANALYZE"));
}

void moveDown(benchmark::State& state, DbSession* s)
{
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
        fill(*s);
        benchmark::RegisterBenchmark((name + "/GoodsReportRowByRow").c_str(),
                                     [s](benchmark::State& st) { moveDown(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
