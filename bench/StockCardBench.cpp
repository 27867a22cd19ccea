// The stock card of one goods pattern at one warehouse, on both engines:
// 1,000,000 stock rows and 1,000,000 posted bill lines (600,000 stock-in,
// 300,000 stock-out and 100,000 transfer lines) of 10,000 goods in 100
// warehouses over nine months. A card over a month should take a couple of
// seconds, one whose opening counts from the first year a few seconds, each
// at most about 3 times its floor: the same statements run raw on the bare
// connection in one transaction.

#include "BenchDb.h"
#include "DbTrans.h"
#include "Globals.h"
#include "JxcAccountCardData.h"
#include "MsgBox.h"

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

// A bill date in 2026-01 .. 2026-09 from n, typed as the engine stores dates.
QString billDate(const DbSession& s)
{
    const QString text = QStringLiteral("'2026-0' || CAST(1 + n % 9 AS TEXT) || '-1' || CAST(n % 10 AS TEXT)");
    return s.dialect().type() == DbType::PostgreSQL ? QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(text) : text;
}

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    const QString locateCode = code("W", QStringLiteral("n"), 3);
    ExecuteSQL(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) ") + numbers(kLocates) +
               QStringLiteral("SELECT %1, %2, %1 FROM g").arg(locateCode, code("1", QStringLiteral("n"), 3)));
    ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, Name) ") + numbers(kGoods) +
               QStringLiteral("SELECT %1, %2, 'X' FROM g")
                   .arg(code("G", QStringLiteral("n"), 5), code("C", QStringLiteral("n"), 5)));
    const QString goods = code("G", QStringLiteral("n % %1").arg(kGoods), 5);
    const QString locate = code("W", QStringLiteral("(n / %1) % %2").arg(kGoods).arg(kLocates), 3);
    ExecuteSQL(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Qty, Size1, Size2) ") +
               numbers(kGoods * kLocates) + QStringLiteral("SELECT %1, %2, '红', 5, 3, 2 FROM g").arg(goods, locate));
    // Posted bills of a hundred lines, each at one warehouse.
    const QString billLocate = code("W", QStringLiteral("n % %1").arg(kLocates), 3);
    auto bills = [&](const char* header, const char* prefix, int lines, const QString& columns) {
        ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (MatIOID, State, FillDate, %2) ").arg(QString::fromLatin1(header), columns) +
            numbers(lines / kLinesPerBill) +
            QStringLiteral("SELECT %1, '已入帐', %2, %3 FROM g")
                .arg(code(prefix, QStringLiteral("n"), 6), billDate(s),
                     columns.contains(QLatin1Char(','))
                         ? QStringLiteral("%1, %2").arg(code("W", QStringLiteral("(n + 1) % 100"), 3), billLocate)
                         : billLocate));
    };
    bills("MatIN", "I", kInLines, QStringLiteral("LocateID"));
    bills("MatOut", "O", kOutLines, QStringLiteral("LocateID"));
    bills("MatMove", "M", kMoveLines, QStringLiteral("LocateIDOut, LocateIDIN"));
    const QString bill = QStringLiteral("n / %1").arg(kLinesPerBill);
    const QString lineGoods = code("G", QStringLiteral("(n * 7) % %1").arg(kGoods), 5);
    for (const auto& [table, prefix, count] :
         {std::tuple{"MatINList", "I", kInLines}, std::tuple{"MatOutList", "O", kOutLines},
          std::tuple{"MatMoveList", "M", kMoveLines}})
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatIOID, MatID, Model, Qty, Size1, Size2) ")
                       .arg(QString::fromLatin1(table)) +
                   numbers(count) +
                   QStringLiteral("SELECT %1, %2, '红', 3, 2, 1 FROM g").arg(code(prefix, bill, 6), lineGoods));
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

void rawRun(DbSession* s, const QList<SqlCondition>& statements)
{
    QSqlDatabase db = s->db();
    db.transaction();
    for (const SqlCondition& c : statements) {
        QSqlQuery q(db);
        q.prepare(c.sql);
        for (const QVariant& v : c.params)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("raw card: %s", qPrintable(q.lastError().text()));
    }
    db.commit();
}

void card(benchmark::State& state, DbSession* s, const QString& source)
{
    DbScope scope(s);
    gLogin.CurrentUserId = QStringLiteral("bench");
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        fprintf(stderr, "%s\n", qPrintable(r.text));
        return int(IDOK);
    });
    JxcAccountCardData::CardInput in;
    in.Code = QStringLiteral("C00042");
    // Every line of goods C00042 is on a bill of W000.
    in.Locate = QStringLiteral("W000");
    in.Begin = QDate(2026, 3, 1);
    in.End = QDate(2026, 3, 31);
    in.Source = source;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        bool ok = false;
        const double work = timed([&] { ok = JxcAccountCardData::Run(in); });
        if (!ok) {
            state.SkipWithError("the card failed");
            break;
        }
        state.counters["rows"] = SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM JXCAccountCard")).toDouble();
        const QList<SqlCondition> statements = JxcAccountCardData::RunStatements(in);
        const double floor = timed([&] { rawRun(s, statements); });
        report(state, work, floor, sumCase, sumFloor);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        for (const auto& [label, source] : {std::pair{"/StockCardMonth", JxcAccountCardData::SourceMonth},
                                            std::pair{"/StockCardFromStart", JxcAccountCardData::SourceStart}})
            benchmark::RegisterBenchmark((name + label).c_str(),
                                         [s, source = source](benchmark::State& st) { card(st, s, source); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    });
}
