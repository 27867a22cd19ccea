// The stock book rebuilt from the posted bills for every warehouse, on both
// engines: 1,000,000 posted bill lines (600,000 stock-in, 300,000 stock-out
// and 100,000 transfer lines) of 10,000 goods in 100 warehouses, and a book
// of 1,000,000 rows. Floor: the same statements of the rebuild and the same
// size-row statements run raw on the bare connection in one transaction. A
// rebuild should take a few minutes at most and at most about 3 times its
// floor.

#include "BenchDb.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "StockRebuild.h"

#include <QSqlError>

using namespace BenchDb;

namespace {

constexpr int kGoods = 10000;
constexpr int kLocates = 100;
constexpr int kInLines = 600000;
constexpr int kOutLines = 300000;
constexpr int kMoveLines = 100000;
constexpr int kLinesPerBill = 100;

// "prefix" followed by expr padded to width digits, as an SQL expression.
QString code(const char* prefix, const QString& expr, int width)
{
    qint64 base = 1;
    for (int i = 0; i < width; ++i)
        base *= 10;
    return QStringLiteral("'%1' || substr(CAST(%2 + (%3) AS TEXT), 2)")
        .arg(QString::fromLatin1(prefix))
        .arg(base)
        .arg(expr);
}

QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < %1) ")
        .arg(count - 1);
}

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) ") + numbers(kLocates) +
               QStringLiteral("SELECT %1, %2, 'W' FROM g")
                   .arg(code("W", QStringLiteral("n"), 3), code("1", QStringLiteral("n"), 3)));
    const QString goods = code("G", QStringLiteral("n % %1").arg(kGoods), 5);
    const QString locate = code("W", QStringLiteral("(n / %1) % %2").arg(kGoods).arg(kLocates), 3);
    // The book: every goods in every warehouse.
    ExecuteSQL(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Model3, Qty, CostPrice, Cost, Size1, Size2, "
                              "Locate1) ") +
               numbers(kGoods * kLocates) +
               QStringLiteral("SELECT %1, %2, '红', '11', 5, 3, 3, 3, 2, 'A-1' FROM g").arg(goods, locate));
    // Posted stock-in, stock-out and transfer bills, a hundred lines each.
    auto bills = [&](const char* header, const char* prefix, int lines, const QString& more, const QString& values) {
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatIOID, State, FillDate, ConfirmDate%2) ")
                       .arg(QString::fromLatin1(header), more) +
                   numbers(lines / kLinesPerBill) +
                   QStringLiteral("SELECT %1, '已入帐', '2026-03-10', '2026-03-12'%2 FROM g")
                       .arg(code(prefix, QStringLiteral("n"), 6), values));
    };
    bills("MatIN", "I", kInLines, QString(), QString());
    bills("MatOut", "O", kOutLines, QString(), QString());
    bills("MatMove", "M", kMoveLines, QStringLiteral(", LocateIDOut, LocateIDIN"),
          QStringLiteral(", %1, %2").arg(code("W", QStringLiteral("(n + 1) % 100"), 3), code("W", QStringLiteral("n % 100"), 3)));
    const QString bill = QStringLiteral("n / %1").arg(kLinesPerBill);
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Model, LocateID, Qty, Size1, Size2, Total) ") +
               numbers(kInLines) +
               QStringLiteral("SELECT %1, %2, '红', %3, 4, 3, 1, 36 FROM g").arg(code("I", bill, 6), goods, locate));
    ExecuteSQL(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, Model, LocateID, Qty, Size1, CostTotal) ") +
               numbers(kOutLines) +
               QStringLiteral("SELECT %1, %2, '红', %3, 1, 1, 9 FROM g").arg(code("O", bill, 6), goods, locate));
    ExecuteSQL(QStringLiteral("INSERT INTO MatMoveList (MatIOID, MatID, Model, LocateIDOut, LocateIDIN, Qty, Size2, "
                              "CostTotal) ") +
               numbers(kMoveLines) +
               QStringLiteral("SELECT %1, %2, '红', %3, %4, 2, 2, 18 FROM g")
                   .arg(code("M", bill, 6), goods, code("W", QStringLiteral("(%1 + 1) % 100").arg(bill), 3),
                        code("W", QStringLiteral("%1 % 100").arg(bill), 3)));
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// The rebuild's statements and the size rows of every warehouse, raw.
void rawRebuild(DbSession* s, const QList<SqlCondition>& statements)
{
    QSqlDatabase db = s->db();
    db.transaction();
    auto run = [&db](const QString& sql, const QVariantList& values) {
        QSqlQuery q(db);
        bool ok = false;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            qFatal("raw rebuild: %s", qPrintable(q.lastError().text()));
    };
    for (const SqlCondition& c : statements)
        run(c.sql, c.params);
    run(QStringLiteral("DELETE FROM StockSize"), {});
    for (int i = 1; i <= gSettings.OptSizeWidth; ++i)
        run(QStringLiteral("INSERT INTO StockSize (Locateid, Matid, SizeCol, SizeQty) SELECT COALESCE(TRIM(LocateID), "
                           "''), COALESCE(TRIM(MatID), ''), ?, Size%1 FROM Stock WHERE Size%1 <> 0")
                .arg(i),
            {QStringLiteral("Size%1").arg(i)});
    db.commit();
}

void rebuild(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    // A failure is told on the error stream instead of a box.
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        fprintf(stderr, "%s\n", qPrintable(r.text));
        return int(IDOK);
    });
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        bool ok = false;
        const double work = timed([&] {
            ok = StockRebuild::RebuildStock(QStringLiteral("1"), StockRebuild::ModeUpdate, QStringLiteral("bench"));
        });
        if (!ok) {
            state.SkipWithError("the rebuild failed");
            break;
        }
        const QList<SqlCondition> statements = StockRebuild::UpdateStatements(QStringLiteral("1"));
        const double floor = timed([&] { rawRebuild(s, statements); });
        report(state, work, floor, sumCase, sumFloor);
        state.counters["stock_rows"] = SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM Stock")).toDouble();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/StockRebuildEveryWarehouse").c_str(),
                                     [s](benchmark::State& st) { rebuild(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    });
}
