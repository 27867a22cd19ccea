// Posting a 100-line bill beside the same stock statements run raw in one
// transaction, on SQLite and on PostgreSQL (the server the test command names
// in KOVI_TEST_PG*; skipped with the reason without it). Each case prints its
// ratio to the raw run: the goal is at most 3. Bills are written outside the
// timed part. Each posting kind adds its case here.

#include "BenchDb.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"
#include "UMoveBill.h"

#include <QDate>
#include <QElapsedTimer>

namespace {

constexpr int kLines = 100;

QString goodsId(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }

struct Backend {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DbSession> session;
    QString error;
    int bills = 0;
};

Backend backends[2];

Backend& backend(bool postgres)
{
    Backend& b = backends[postgres ? 1 : 0];
    if (b.session || !b.error.isEmpty())
        return b;
    if (postgres) {
        b.session = BenchDb::openPostgres(&b.error);
    } else {
        b.dir = std::make_unique<QTemporaryDir>();
        b.session = BenchDb::openSqlite(*b.dir, &b.error);
    }
    if (!b.session)
        return b;
    DbScope scope(b.session.get());
    if (!EnsureSchema(&b.error)) {
        b.session.reset();
        return b;
    }
    DbTransaction tx;
    for (int i = 1; i <= kLines; ++i) {
        InsertRow(QStringLiteral("MMF"), {{"MatID", goodsId(i)}, {"Code", goodsId(i)}});
        for (const char* locate : {"01", "02"})
            InsertRow(QStringLiteral("Stock"), {{"MatID", goodsId(i)}, {"LocateID", locate},
                                                {"Qty", QVariant::fromValue(Money::fromInt(1000000))}});
    }
    tx.commit();
    return b;
}

// A transfer of kLines goods from 01 to 02.
QString writeBill(Backend& b)
{
    const QString no = QStringLiteral("M%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    InsertRow(QStringLiteral("MatMove"), {{"MatIOID", no}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                          {"FillDate", QDate(2026, 3, 15)}, {"State", "未审核"}});
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("MatMoveList"),
                  {{"MatIOID", no}, {"MatID", goodsId(i)}, {"Model", "红"},
                   {"Qty", QVariant::fromValue(Money::fromInt(2))}, {"Size1", QVariant::fromValue(Money::fromInt(2))},
                   {"CostPrice", QVariant::fromValue(Money::fromInt(10))}});
    tx.commit();
    return no;
}

// The posting's writes run raw: the header update and, per line, a locking
// read and two relative updates, prepared once, in one transaction.
double rawSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    const QString lock = b.session->dialect().rowLockClause();
    return BenchDb::timed([&] {
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        QSqlQuery header(db);
        header.prepare(QStringLiteral("UPDATE MatMove SET ConfirmDate = ?, State = ? WHERE MatIOID = ?"));
        header.addBindValue(QStringLiteral("2026-03-15"));
        header.addBindValue(QStringLiteral("未审核")); // left postable for the timed run
        header.addBindValue(no);
        header.exec();
        QSqlQuery find(db), update(db);
        find.prepare(QStringLiteral("SELECT ID FROM Stock WHERE MatID = ? AND LocateID = ?") + lock);
        update.prepare(QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) + ?, Size1 = COALESCE(Size1, 0) + ?, "
                                      "Editdate = ? WHERE ID = ?"));
        for (int i = 1; i <= kLines; ++i) {
            for (const auto& [locate, q] : {std::pair{"01", "-2"}, {"02", "2"}}) {
                find.addBindValue(goodsId(i));
                find.addBindValue(QString::fromLatin1(locate));
                find.exec();
                find.next();
                const QVariant id = find.value(0);
                find.finish();
                update.addBindValue(QString::fromLatin1(q));
                update.addBindValue(QString::fromLatin1(q));
                update.addBindValue(QStringLiteral("2026-03-15 10:00"));
                update.addBindValue(id);
                update.exec();
            }
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
}

// Arg: engine (0 SQLite, 1 PostgreSQL).
void BM_PostTransfer(benchmark::State& state)
{
    Backend& b = backend(state.range(0) == 1);
    if (!b.session) {
        state.SkipWithError(b.error.toStdString().c_str());
        return;
    }
    DbScope scope(b.session.get());
    SetDefaultGlobals();
    gSettings.OptSizeWidth = 15;
    const MsgBoxPresenter previous = SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDYES); });
    TUMoveBill move;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const QString no = writeBill(b);
        const double floor = rawSeconds(b, no);
        bool posted = false;
        const double seconds = BenchDb::timed([&] { posted = move.PostBill(no); });
        if (!posted) {
            state.SkipWithError("the transfer was not posted");
            break;
        }
        BenchDb::report(state, seconds, floor, sumCase, sumFloor);
    }
    SetMsgBoxPresenter(previous);
}

BENCHMARK(BM_PostTransfer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    backends[0].session.reset();
    backends[1].session.reset();
    BenchDb::dropPostgres();
    return 0;
}
