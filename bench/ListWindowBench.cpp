// Opening and scrolling a list window over 100,000 rows: the grid asks the
// model only for the rows it shows, so opening costs what the first screen
// costs and no row becomes a widget.

#include "DataGrid.h"
#include "DbSession.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "fBaseListEx.h"

#include <QApplication>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

class BigList : public TfrmBaseListEx {
public:
    BigList() { setAttribute(Qt::WA_DeleteOnClose, false); }
    void RefreshList(const QString&, const QString&) override
    {
        Sql.SelectSql = QStringLiteral("SELECT Code, Name, Qty, Price FROM BenchList");
        Sql.TailSql = QStringLiteral("ORDER BY Code");
        OpenListQuery();
    }
};

void fill()
{
    ExecuteSQL(QStringLiteral("CREATE TABLE BenchList (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(40), "
                              "Qty NUMERIC(19,4), Price NUMERIC(19,4))"));
    QSqlQuery q = NewQuery();
    CurrentSession()->db().transaction();
    q.prepare(QStringLiteral("INSERT INTO BenchList VALUES (?, ?, ?, ?)"));
    QVariantList codes, names, qtys, prices;
    for (int r = 0; r < kRows; ++r) {
        codes << QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'));
        names << QStringLiteral("货品%1").arg(r);
        qtys << r % 17;
        prices << QStringLiteral("%1.50").arg(r % 300);
    }
    q.addBindValue(codes);
    q.addBindValue(names);
    q.addBindValue(qtys);
    q.addBindValue(prices);
    q.execBatch();
    CurrentSession()->db().commit();
}

void BM_OpenAndScrollBigList(benchmark::State& state)
{
    BigList w;
    w.resize(1000, 700);
    w.show();
    for (auto _ : state) {
        w.Reload.ForceReload = true;
        w.RefreshList({}, {});
        QTableView* v = w.DBGrdData->view();
        for (int page = 0; page < 20; ++page) {
            v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        benchmark::DoNotOptimize(w.qrydata->rowCount());
    }
    state.counters["rows_loaded"] = w.qrydata->rowCount();
}
BENCHMARK(BM_OpenAndScrollBigList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetDefaultGlobals();
    QTemporaryDir dir;
    ConnectionProfile profile;
    profile.type = DbType::SQLite;
    profile.server = dir.path();
    profile.database = QStringLiteral("bench.db");
    QString error;
    if (!dtmSys().Connect(profile, &error)) {
        qWarning("%s", qPrintable(error));
        return 1;
    }
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    dtmSys().Disconnect();
    return 0;
}
