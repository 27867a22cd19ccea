#pragma once
// The stock list window as the stock benchmarks open it: a super user, ten
// size columns, opened empty and shown.

#include "BenchDb.h"
#include "Globals.h"
#include "PgCursor.h"
#include "SqlListModel.h"
#include "fStockList.h"

#include <QApplication>
#include <memory>

namespace BenchDb {

inline std::unique_ptr<TfrmStockList> openStockList()
{
    gSettings.OptSizeWidth = 10;
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gLogin.CurrentUserName = QStringLiteral("bench");
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
    auto w = std::make_unique<TfrmStockList>();
    w->resize(1200, 700);
    w->Create();
    w->PrepareAfterOpen(); // opens empty
    w->show();
    QApplication::processEvents();
    return w;
}

// Seconds to open statement as the list opens it (planned for its first page
// where the list's is) and paint its first screen in plain: the cursor of the
// run before is closed first, as a new run of the list closes it.
inline double rawCursorFirstScreen(const SqlCondition& statement, const QTableView* grid, QTableView& plain,
                                   std::unique_ptr<PgCursor>& cursor, bool firstPagePlan = false)
{
    DbSession& s = RequireSession();
    const int screen = plainScreenRows(grid, plain);
    return timed([&] {
        QSqlQuery q;
        if (s.isPostgres()) {
            cursor.reset();
            cursor = std::make_unique<PgCursor>(s.db());
            QString error;
            if (!cursor->declare(statement.sql, statement.params, &error, false, firstPagePlan) ||
                !cursor->fetch(screen, q, &error))
                qFatal("raw cursor: %s", qPrintable(error));
        } else {
            q = OpenPassedOn(statement.sql, statement.params);
        }
        paintPlainScreen(q, screen, plain);
    });
}

// The footer totals of the list as it is filtered (the row count and the sums
// of quantity, retail and tag amounts, the list's statement opened again
// before each), beside raw, the raw COUNT/SUM of the same rows, bound with
// params. The label gives the rows and the retail total of both.
inline void footerTotalsBesideRaw(benchmark::State& state, TfrmStockList& w, const QString& raw, const SqlParams& params)
{
    const QList<int> sums{w.qrydata->fieldColumn(QStringLiteral("Qty")),
                          w.qrydata->fieldColumn(QStringLiteral("RetailTotal")),
                          w.qrydata->fieldColumn(QStringLiteral("QuoteTotal"))};
    double sumCase = 0, sumFloor = 0;
    qint64 rows = 0, rawRows = 0;
    QString total, rawTotal;
    for (auto _ : state) {
        w.qrydata->reopen();
        const double list = timed([&] {
            const ListTotals& t = w.qrydata->totals(sums);
            rows = t.rows;
            total = t.sums.value(sums.at(1)).toPlainString();
        });
        const double floor = timed([&] {
            QSqlQuery q = OpenPassedOn(raw, params);
            q.next();
            rawRows = q.value(0).toLongLong();
            rawTotal = q.value(2).toString();
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(QStringLiteral("rows %1, raw %2; RetailTotal %3, raw %4")
                       .arg(rows)
                       .arg(rawRows)
                       .arg(total, rawTotal)
                       .toStdString());
}

} // namespace BenchDb
