// Posting a 100-line bill beside the same stock statements run raw in one
// transaction, on SQLite and on PostgreSQL (the server the test command names
// in KOVI_TEST_PG*; skipped with the reason without it). Each case prints its
// ratio to the raw run: the goal is at most 3. Bills are written outside the
// timed part. Each posting kind adds its case here: the transfer, the
// stock-in with its order lines, posted and unposted, the split, and the
// stock-out and the POS bill with its vouchers and receipt, posted and
// unposted, the distribution stock-in and stock-out and the stocktaking,
// posted and unposted, a payment of kLines stock-in bills with its vouchers,
// a fee bill of kLines lines with the payment made at once and its voucher,
// and the shop signing of a supply bill of kLines lines and its undoing.
// A cashier's sale of kSaleLines lines paid by voucher, card and cash is saved
// and posted among kFillerSales stored sales.
// The overwrite posting of a stocktaking runs at a shop's size: a count of
// 20,000 lines replacing the rows of its category among 100,000 stock rows.

#include "GeneralRoutines.h"
#include "BenchDb.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "OutBillPosData.h"
#include "PosBillDOSData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "UCheckBill.h"
#include "UInBillFee.h"
#include "UInBill.h"
#include "UInBillSupply.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"
#include "UOutBillSupply.h"
#include "UPayBill.h"
#include "SupplySignData.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <functional>

namespace {

// Goods are numbered 1 to kLines, and each bill of the 100-line cases has one line per goods. The
// raw runs bind the totals that follow from it as literals, such as 2000 for 100 lines of 20 and
// 200 for 100 lines of 2, so a change here means changing those too.
constexpr int kLines = 100;

// Pads to three digits, so 7 gives G007 and 100 gives G100. With equal lengths the text order of
// the ids is also their numeric order, which holds up to 999 goods.
QString goodsId(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }

// What one engine keeps for the whole process: opened by the first case that needs it and shared
// by the later ones. The session is declared after dir, so it is destroyed before the temporary
// directory that holds the SQLite files. An empty session with a filled error means the engine
// could not be opened.
struct Backend {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DbSession> session;
    QString error;
    // Counts the bills of all writers on this engine. Each writer raises it before it builds a
    // number, so no two iterations or cases get the same digits, even where two kinds of bill
    // share a prefix letter.
    int bills = 0;
    // Entry i - 1 belongs to goods i and holds the POList ID as text. The list is filled in goods
    // order, and both the stock-in writer and its raw run index it that way.
    QStringList orderLines; // the purchase-order line of each goods
};

// Index 0 is SQLite and index 1 is PostgreSQL, as in the benchmarks' Arg. writeSplit gets its
// index from the element's address, so a Backend passed around here must be an element of this
// array and not a copy.
Backend backends[2];

// Opens the engine on first use, creates the schema and fills the goods, stock and purchase orders
// the bills refer to. Later calls return the same object. The caller has to test session before
// using it.
Backend& backend(bool postgres)
{
    Backend& b = backends[postgres ? 1 : 0];
    // A failed opening is remembered by its error text and not tried again, so each further case
    // on that engine is skipped with the same reason.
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
    // The schema and row helpers below take no connection, so the session has to be made the
    // current one before they run.
    DbScope scope(b.session.get());
    if (!EnsureSchema(&b.error)) {
        // Dropping the session leaves only the error, which is what runCase tests before it skips
        // a case.
        b.session.reset();
        return b;
    }
    DbTransaction tx;
    // Two orders, so that a stock-in draws on more than one: goods with an odd number go to PO1,
    // those with an even number to PO2.
    for (const char* po : {"PO1", "PO2"})
        InsertRow(QStringLiteral("PO"), {{"POID", po}, {"ProviderID", "P1"}, {"State", "已审核"}});
    for (int i = 1; i <= kLines; ++i) {
        InsertRow(QStringLiteral("MMF"), {{"MatID", goodsId(i)}, {"Code", goodsId(i)}});
        // Both warehouses get a row for each goods, so the raw updates always find one. The
        // opening 1,000,000 is far above what the cases move: a transfer's raw run takes 2 per
        // goods, 40 in 20 iterations.
        for (const char* locate : {"01", "02"})
            InsertRow(QStringLiteral("Stock"), {{"MatID", goodsId(i)}, {"LocateID", locate},
                                                {"Qty", QVariant::fromValue(Money::fromInt(1000000))},
                                                {"CostPrice", QVariant::fromValue(Money::fromInt(10))}});
        InsertRow(QStringLiteral("POList"), {{"POID", i % 2 ? "PO1" : "PO2"}, {"MatID", goodsId(i)},
                                             {"LocateID", "01"}, {"Qty", QVariant::fromValue(Money::fromInt(1000000))}});
        // The highest ID is that of the row just inserted, since new IDs grow and nothing else
        // writes to POList here. The read has to stay directly behind its insert, or the list
        // would no longer match the goods.
        b.orderLines << SQLFirstValue(QStringLiteral("SELECT MAX(ID) FROM POList"));
    }
    tx.commit();
    return b;
}

// A transfer of kLines goods from 01 to 02.
QString writeBill(Backend& b)
{
    // The first bill of an engine gives M000001. The counter is raised first, so a number is used
    // up even if the writing fails later.
    const QString no = QStringLiteral("M%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    InsertRow(QStringLiteral("MatMove"), {{"MatIOID", no}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                          {"FillDate", QDate(2026, 3, 15)}, {"State", "未审核"}});
    // The quantity 2 stands in both Qty and Size1. The raw run moves the same 2 in the same two
    // columns of the stock rows.
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("MatMoveList"),
                  {{"MatIOID", no}, {"MatID", goodsId(i)}, {"Model", "红"},
                   {"Qty", QVariant::fromValue(Money::fromInt(2))}, {"Size1", QVariant::fromValue(Money::fromInt(2))},
                   {"CostPrice", QVariant::fromValue(Money::fromInt(10))}});
    tx.commit();
    return no;
}

// The lines a posting must read once: each line's goods, its code, its
// colour, amounts, sizes and cost, every value taken from the row.
void rawReadLines(Backend& b, const QString& lineTable, const QString& no)
{
    QString sizes;
    // Builds ", l.Size1, l.Size2" and so on up to Size15. The text starts with a comma because it
    // is put directly behind PackQty in the select list. The 15 is the size width that runCase
    // sets.
    for (int i = 1; i <= 15; ++i)
        sizes += QStringLiteral(", l.Size%1").arg(i);
    QSqlQuery q(b.session->db());
    q.prepare(QStringLiteral("SELECT l.ID, l.MatID, m.Code, l.Model, l.Model3, l.Qty, l.PackQty%1, l.CostPrice "
                             "FROM %2 l LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.MatIOID = ? ORDER BY l.MatID")
                  .arg(sizes, lineTable));
    q.addBindValue(no);
    q.exec();
    // Seven columns before the sizes, 15 sizes and the cost make 23, so a 100-line bill has 2,300
    // values fetched. The count is taken once, as it is the same for each row.
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
}

// The posting's work run raw: its lines read, the header update and, per
// line, a locking read and two relative updates, prepared once, in one
// transaction.
double rawSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    // The lock clause depends on the engine and must be the last part of the SELECT, behind WHERE
    // and ORDER BY, so it is appended to the statement text.
    const QString lock = b.session->dialect().rowLockClause();
    return BenchDb::timed([&] {
        // Begin and COMMIT are sent as plain statements on the session's connection instead of
        // through DbTransaction, so the cost of that class is not counted in the floor.
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        QSqlQuery header(db);
        header.prepare(QStringLiteral("UPDATE MatMove SET ConfirmDate = ?, State = ? WHERE MatIOID = ?"));
        header.addBindValue(QStringLiteral("2026-03-15"));
        header.addBindValue(QStringLiteral("未审核")); // left postable for the timed run
        header.addBindValue(no);
        header.exec();
        rawReadLines(b, QStringLiteral("MatMoveList"), no);
        // Prepared once and run 200 times each. After an exec, addBindValue starts again at the
        // first placeholder, so each round must bind every value anew and in placeholder order.
        QSqlQuery find(db), update(db);
        find.prepare(QStringLiteral("SELECT ID FROM Stock WHERE MatID = ? AND LocateID = ?") + lock);
        update.prepare(QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) + ?, Size1 = COALESCE(Size1, 0) + ?, "
                                      "Editdate = ? WHERE ID = ?"));
        for (int i = 1; i <= kLines; ++i) {
            // Each goods leaves 01 with -2 and enters 02 with 2, so the sum over both warehouses
            // stays the same. With 100 goods this makes 200 locking reads and 200 updates.
            for (const auto& [locate, q] : {std::pair{"01", "-2"}, {"02", "2"}}) {
                find.addBindValue(goodsId(i));
                find.addBindValue(QString::fromLatin1(locate));
                find.exec();
                find.next();
                // The ID is copied out before finish(), which closes the result and makes its
                // values unreadable. Closing it also keeps no read open while the same row is
                // updated and the transaction commits.
                const QVariant id = find.value(0);
                find.finish();
                // The same amount is bound twice, once for Qty and once for Size1, because all
                // pieces of a line are of one size.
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

// A stock-in of kLines goods into 01 from two orders, each line naming its order line.
QString writeStockIn(Backend& b)
{
    // Numbers start with I. The header names both orders in SourID, in line with the lines below,
    // whose goods belong alternately to PO1 and PO2.
    const QString no = QStringLiteral("I%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", no}, {"ProviderID", "P1"}, {"SourID", "PO1;PO2"},
                                        {"FillDate", QDate(2026, 3, 15)}, {"State", "未入帐"}});
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("MatINList"),
                  {{"MatIOID", no}, {"MatID", goodsId(i)}, {"LocateID", "01"}, {"Model", "红"},
                   {"Qty", QVariant::fromValue(Money::fromInt(2))}, {"Size1", QVariant::fromValue(Money::fromInt(2))},
                   {"Price", QVariant::fromValue(Money::fromInt(10))},
                   {"Total", QVariant::fromValue(Money::fromInt(20))}, {"ListID", b.orderLines.at(i - 1)}});
    tx.commit();
    return no;
}

// Posting and unposting a stock-in run raw: per direction the header update,
// the lines read and, per line, a locking read and an update of the stock row and of the
// order line, prepared once, in one transaction.
double rawStockInSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    const QString lock = b.session->dialect().rowLockClause();
    return BenchDb::timed([&] {
        // The first round adds 2 per goods and the second takes it off again, each in its own
        // transaction as a posting and an unposting are. Afterwards the stock and the order lines
        // are as they were before the raw run.
        for (const char* q : {"2", "-2"}) {
            QSqlQuery(db).exec(b.session->dialect().beginStatement());
            QSqlQuery header(db);
            header.prepare(QStringLiteral("UPDATE MatIN SET Manager = ?, State = ?, ConfirmDate = ?, ConfirmNM = ? "
                                          "WHERE MatIOID = ?"));
            // Bound in the order of the placeholders: Manager, State, ConfirmDate, ConfirmNM. The
            // state written is the one the bill already has, so it can still be posted by the
            // timed run that follows.
            for (const char* v : {"bench", "未入帐", "2026-03-15", "bench"})
                header.addBindValue(QString::fromUtf8(v));
            header.addBindValue(no);
            header.exec();
            rawReadLines(b, QStringLiteral("MatINList"), no);
            // Four statements, each prepared once per direction and run once per goods: 400
            // executions in a transaction of 100 lines.
            QSqlQuery find(db), update(db), line(db), record(db);
            find.prepare(QStringLiteral("SELECT ID, Qty, CostPrice FROM Stock WHERE MatID = ? AND LocateID = ?") + lock);
            update.prepare(QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) + ?, Size1 = COALESCE(Size1, 0) + ?, "
                                          "Editdate = ?, CostPrice = ?, Locate1 = ? WHERE ID = ?"));
            line.prepare(QStringLiteral("SELECT DgQty, DgSize1 FROM POList WHERE ID = ? AND MatID = ?") + lock);
            record.prepare(QStringLiteral("UPDATE POList SET DgQty = COALESCE(DgQty, 0) + ?, "
                                          "DgSize1 = COALESCE(DgSize1, 0) + ? WHERE ID = ?"));
            for (int i = 1; i <= kLines; ++i) {
                find.addBindValue(goodsId(i));
                find.addBindValue(QStringLiteral("01"));
                find.exec();
                find.next();
                const QVariant id = find.value(0);
                find.finish();
                // The order follows the UPDATE: Qty, Size1, Editdate, CostPrice, Locate1 and last
                // the row's ID. A value added to the statement needs its place here too.
                for (const QVariant& v : {QVariant(QString::fromLatin1(q)), QVariant(QString::fromLatin1(q)),
                                          QVariant(QStringLiteral("2026-03-15 10:00")), QVariant(QStringLiteral("10")),
                                          QVariant(QString()), id})
                    update.addBindValue(v);
                update.exec();
                // The order line IDs are kept as text and are turned into integers here, so they
                // are compared with the ID column as numbers.
                line.addBindValue(b.orderLines.at(i - 1).toLongLong());
                line.addBindValue(goodsId(i));
                line.exec();
                line.next();
                // The values of the order line are not used: the read takes the lock, and the
                // relative update below lets the database add to what is stored.
                line.finish();
                record.addBindValue(QString::fromLatin1(q));
                record.addBindValue(QString::fromLatin1(q));
                record.addBindValue(b.orderLines.at(i - 1).toLongLong());
                record.exec();
            }
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
    });
}

// One case: per iteration a bill is written, its statements run raw (the
// floor) and then the posting under test runs on it. Arg: engine (0 SQLite,
// 1 PostgreSQL).
void runCase(benchmark::State& state, QString (*write)(Backend&), double (*raw)(Backend&, const QString&),
             const std::function<bool(const QString&)>& post, const char* failure)
{
    // The shared frame of the cases. write makes the bill and returns its key, raw runs the plain
    // statements on it and returns seconds, and post does the real work and returns whether it
    // succeeded. write and raw are plain function pointers, so only lambdas without captures fit
    // there; post may capture the object it works with.
    Backend& b = backend(state.range(0) == 1);
    if (!b.session) {
        // Nothing global has been changed yet, so returning here needs no clean-up. A missing
        // PostgreSQL server ends up here with its reason.
        state.SkipWithError(b.error.toStdString().c_str());
        return;
    }
    // The session stays current for the whole case, because the writers and the postings use it
    // without being given it.
    DbScope scope(b.session.get());
    // Runs inside runCase, so options that a single case needs are set in its post callback, which
    // comes later. Set before the call to runCase, they would come ahead of this step.
    SetDefaultGlobals();
    gSettings.OptSizeWidth = 15;
    gLogin.CurrentUserName = QStringLiteral("bench");
    // Answers Yes to each message box, so a posting that asks something goes on without a user.
    // The earlier presenter is kept and put back after the loop, which the break on failure also
    // reaches.
    const MsgBoxPresenter previous = SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDYES); });
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        // The order matters: the raw run has to come before the posting, since it leaves the bill
        // in a state that can still be posted, while the posting uses the bill up. Writing stands
        // outside both timed parts.
        const QString no = write(b);
        const double floor = raw(b, no);
        // Set inside the timed lambda and read after it, because timed returns only the seconds.
        bool done = false;
        const double seconds = BenchDb::timed([&] { done = post(no); });
        if (!done) {
            // SkipWithError only marks the run as failed and does not leave the loop, so the break
            // is needed to keep the failed iteration out of the report.
            state.SkipWithError(failure);
            break;
        }
        // The two sums are carried through all iterations, so the ratio can be formed over the
        // whole run instead of one bill. A case of 30 ms over a floor of 10 ms gives 3, the upper
        // end of the goal.
        BenchDb::report(state, seconds, floor, sumCase, sumFloor);
    }
    SetMsgBoxPresenter(previous);
}

// The posting object is built once, before runCase, so its construction is not timed and all
// iterations use the same one.
void BM_PostTransfer(benchmark::State& state)
{
    TUMoveBill move;
    runCase(state, writeBill, rawSeconds, [&](const QString& no) { return move.PostBill(no); },
            "the transfer was not posted");
}

// The two Args make one run per engine. The iteration count is fixed because each iteration writes
// new rows, and the library would otherwise choose the count itself. With manual time, the bill
// writing and the raw run don't count as the case's time.
BENCHMARK(BM_PostTransfer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Posting and then unposting one stock-in with order lines.
void BM_PostAndUnpostStockIn(benchmark::State& state)
{
    TUInBill in;
    // Both directions are timed together, as in the raw run. Unposting is tried only after a
    // successful posting, and a failure of either ends the case.
    runCase(state, writeStockIn, rawStockInSeconds,
            [&](const QString& no) { return in.PostBill(no, true) && in.UnpostBill(no, true); },
            "the stock-in was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostStockIn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A split of kLines goods at 01, each into one component at 02; the recipes
// are written with the first bill.
QString writeSplit(Backend& b)
{
    static bool recipes[2] = {false, false};
    // The difference of the two addresses is the index in backends, 0 or 1, so each engine has its
    // own flag and gets its recipes once.
    bool& ready = recipes[&b - backends];
    const QString no = QStringLiteral("S%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    if (!ready) {
        for (int i = 1; i <= kLines; ++i) {
            const QString part = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
            InsertRow(QStringLiteral("MMF"), {{"MatID", part}, {"Code", part}});
            // The split goods has a row of its own without a parent, and the component's row
            // points to it through Parent. For goods 1 that is G001 as the head and C001 below it
            // with a UseQty of 2.
            InsertRow(QStringLiteral("Bom"), {{"KeyID", goodsId(i)}, {"MatID", goodsId(i)}});
            InsertRow(QStringLiteral("Bom"), {{"KeyID", part}, {"Parent", goodsId(i)}, {"MatID", part},
                                              {"UseQty", QVariant::fromValue(Money::fromInt(2))}});
        }
        ready = true;
    }
    // Header and lines go to the POS_ tables, not to those of the ordinary transfer, though the
    // columns have the same names.
    InsertRow(QStringLiteral("POS_MatMove"), {{"MatIOID", no}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                              {"FillDate", QDate(2026, 3, 15)}});
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("POS_MatMoveList"), {{"MatIOID", no}, {"MatID", goodsId(i)},
                                                      {"Qty", QVariant::fromValue(Money::fromInt(1))}});
    tx.commit();
    return no;
}

// A split run raw: per line the stock read of both goods, a locking read and
// an update of the goods' row, the line's price, a locking read and an update
// of the component's row and two stock-card rows; then the header.
double rawSplitSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    const QString lock = b.session->dialect().rowLockClause();
    return BenchDb::timed([&] {
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        // Five statements, prepared once for the transaction. Per line sum, find, update and card
        // run twice, once for the goods and once for the component, and price runs once.
        QSqlQuery sum(db), find(db), update(db), price(db), card(db);
        sum.prepare(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = ? AND LocateID = ?"));
        find.prepare(QStringLiteral("SELECT ID, Qty, CostPrice FROM Stock WHERE MatID = ? AND LocateID = ? "
                                    "ORDER BY InDate, ID") + lock);
        update.prepare(QStringLiteral("UPDATE Stock SET Qty = ?, Editdate = ? WHERE ID = ?"));
        price.prepare(QStringLiteral("UPDATE POS_MatMoveList SET Price = ?, Total = ? WHERE MatIOID = ? AND MatID = ?"));
        card.prepare(QStringLiteral("INSERT INTO MatCard (LocateID, MatID, BeginQty, InQty, OutQty, EndQty, IOTag, "
                                    "BillTypeID, MatIOID, InTotal, OutTotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= kLines; ++i) {
            const QString part = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
            // The goods is handled first at 01 and then its component at 02, for example G001 and
            // after it C001.
            for (const auto& [matId, locate] : {std::pair{goodsId(i), "01"}, {part, "02"}}) {
                // Both reads take the same two values, goods and warehouse, so they share the
                // binding. The sum always returns one row, while the locking read may return none.
                for (QSqlQuery* q : {&sum, &find}) {
                    q->addBindValue(matId);
                    q->addBindValue(QString::fromLatin1(locate));
                    q->exec();
                    q->next();
                }
                // The opening data gives a stock row only to the G goods, so a component may have
                // none yet. The ID is then null, and the update below, which compares with it,
                // changes no row.
                const QVariant id = find.isValid() ? find.value(0) : QVariant();
                sum.finish();
                find.finish();
                // A fixed quantity is written instead of a relative change, so repeated raw runs
                // don't lower the stock of the goods from one iteration to the next.
                update.addBindValue(QStringLiteral("1000000"));
                update.addBindValue(QStringLiteral("2026-03-15 10:00"));
                update.addBindValue(id);
                update.exec();
                // Eleven values in the column order of MatCard. The quantities agree with each
                // other: 0 at the start plus 1 in minus 0 out gives 1 at the end.
                for (const QVariant& v : {QVariant(QString::fromLatin1(locate)), QVariant(matId), QVariant(QStringLiteral("0")),
                                          QVariant(QStringLiteral("1")), QVariant(QStringLiteral("0")),
                                          QVariant(QStringLiteral("1")), QVariant(QStringLiteral("+")),
                                          QVariant(QStringLiteral("bench")), QVariant(no), QVariant(QStringLiteral("10")),
                                          QVariant(QStringLiteral("0"))})
                    card.addBindValue(v);
                card.exec();
            }
            // Price and Total are both 10, because each line splits a single piece. The row is
            // found by bill and goods, which is enough as a goods occurs once per bill.
            for (const QVariant& v : {QVariant(QStringLiteral("10")), QVariant(QStringLiteral("10")), QVariant(no),
                                      QVariant(goodsId(i))})
                price.addBindValue(v);
            price.exec();
        }
        QSqlQuery header(db);
        header.prepare(QStringLiteral("UPDATE POS_MatMove SET State = ? WHERE MatIOID = ?"));
        header.addBindValue(QString()); // left postable for the timed run
        header.addBindValue(no);
        header.exec();
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
}

// Only the posting is timed here, without an unposting, so the raw run also goes one way.
void BM_PostSplit(benchmark::State& state)
{
    TUMoveBillBOM bom;
    runCase(state, writeSplit, rawSplitSeconds, [&](const QString& no) { return bom.PostBill(no); },
            "the split was not posted");
}

BENCHMARK(BM_PostSplit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A stock-out of kLines goods from 01; a POS bill also carries its receipt
// and settlement subject, so its vouchers are written.
QString writeStockOut(Backend& b, bool pos)
{
    const QString no = QStringLiteral("O%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    // Built as a map first, so the POS fields can be added before the single insert. The goods
    // issue and the POS bill then share the rest of the code.
    QVariantMap header{{"MatIOID", no}, {"CustomerID", "C1"}, {"LocateID", "01"}, {"FillDate", QDate(2026, 3, 15)},
                       {"State", "已审核"}};
    if (pos) {
        header.insert(QStringLiteral("IsPos"), QStringLiteral("√"));
        header.insert(QStringLiteral("SubjectIDOther"), QStringLiteral("10010101"));
        // 20 per line times 100 lines is 2000, the sum of the line totals below, so the bill is
        // paid in full. The raw run writes the same 2000 into its receipt.
        header.insert(QStringLiteral("ReceiveTotal"), QVariant::fromValue(Money::fromInt(20 * kLines)));
    }
    InsertRow(QStringLiteral("MatOut"), header);
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("MatOutList"),
                  {{"MatIOID", no}, {"MatID", goodsId(i)}, {"LocateID", "01"}, {"Model", "红"},
                   {"Qty", QVariant::fromValue(Money::fromInt(2))}, {"Size1", QVariant::fromValue(Money::fromInt(2))},
                   {"Total", QVariant::fromValue(Money::fromInt(20))},
                   {"CostPrice", QVariant::fromValue(Money::fromInt(10))}});
    tx.commit();
    return no;
}

// Per goods, a locking read of its stock row at locate and a relative update
// of it by q, also setting column (a name of this file) to value.
void rawStockChanges(Backend& b, const QString& locate, const char* q, const QString& column, const QVariant& value)
{
    // Opens no transaction of its own. The caller has to have one open, or the row locks would end
    // with each read instead of lasting until the update has been committed.
    QSqlDatabase db = b.session->db();
    QSqlQuery find(db), update(db);
    find.prepare(QStringLiteral("SELECT ID, Qty, CostPrice FROM Stock WHERE MatID = ? AND LocateID = ?") +
                 b.session->dialect().rowLockClause());
    // A column name can't be bound as a value, so it is put into the text. The statement is still
    // prepared only once, as the column is the same for all goods.
    update.prepare(QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) + ?, Size1 = COALESCE(Size1, 0) + ?, "
                                  "Editdate = ?, %1 = ? WHERE ID = ?")
                       .arg(column));
    for (int i = 1; i <= kLines; ++i) {
        find.addBindValue(goodsId(i));
        find.addBindValue(locate);
        find.exec();
        find.next();
        const QVariant id = find.value(0);
        find.finish();
        // Qty and Size1 take the same change. The caller's value goes to the extra column, and the
        // row ID comes last, for the WHERE.
        for (const QVariant& v : {QVariant(QString::fromLatin1(q)), QVariant(QString::fromLatin1(q)),
                                  QVariant(QStringLiteral("2026-03-15 10:00")), value, id})
            update.addBindValue(v);
        update.exec();
    }
}

// Posting and unposting a stock-out run raw: per direction the header update,
// the lines read and, per line, a locking read and an update of the stock row. A POS bill
// also writes its receipt and its two vouchers (the sales voucher summing the
// lines) when posted, and removes them when unposted.
double rawOutSeconds(Backend& b, const QString& no, bool pos)
{
    QSqlDatabase db = b.session->db();
    // Prepares the statement anew on each call. That suits statements that run a few times per
    // bill; the ones repeated per goods are prepared once in rawStockChanges.
    auto run = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        // A failing statement stops the program, since a raw run that skips part of its work would
        // look faster and raise the ratio without a visible cause.
        if (!q.exec())
            qFatal("raw statement failed: %s", qPrintable(q.lastError().text()));
    };
    // The two voucher numbers come from the bill's number, so the second round can delete exactly
    // what the first one wrote. O000012 gives O000012a and O000012b.
    const QString sales = no + QStringLiteral("a"), receipt = no + QStringLiteral("b");
    return BenchDb::timed([&] {
        // Issuing comes first with -2, then the return with 2. The sign also tells the rounds
        // apart, which decides whether the receipt and vouchers are written or removed.
        for (const char* q : {"-2", "2"}) {
            const bool posting = QLatin1String(q) == QLatin1String("-2");
            QSqlQuery(db).exec(b.session->dialect().beginStatement());
            QSqlQuery header(db);
            header.prepare(QStringLiteral("UPDATE MatOut SET InManager = ?, State = ?, ConfirmDate = ?, "
                                          "ConfirmNM = ? WHERE MatIOID = ?"));
            for (const char* v : {"bench", "已审核", "2026-03-15", "bench"})
                header.addBindValue(QString::fromUtf8(v));
            header.addBindValue(no);
            header.exec();
            rawReadLines(b, QStringLiteral("MatOutList"), no);
            rawStockChanges(b, QStringLiteral("01"), q, QStringLiteral("SOID"), QString());
            if (pos && posting) {
                run(QStringLiteral("INSERT INTO Receive (ReceiveID, CustomerID, Total, State) VALUES (?, ?, ?, ?)"),
                    {no, QStringLiteral("C1"), QStringLiteral("2000"), QStringLiteral("已入帐")});
                run(QStringLiteral("INSERT INTO ReceiveList (ReceiveID, MatIOID, OutTotal, Total) VALUES (?, ?, ?, ?)"),
                    {no, no, QStringLiteral("2000"), QStringLiteral("2000")});
                // SUM without GROUP BY yields exactly one row, so the SELECT inserts one voucher,
                // here with 100 times 20 = 2000. The key is the last eight characters of the
                // number: O000012a has eight, so it stays whole and differs from bill to bill.
                run(QStringLiteral("INSERT INTO Voucher (KeyID, VoucherID, Summary, Total) SELECT ?, ?, ?, SUM(Total) "
                                   "FROM MatOutList WHERE MatIOID = ?"),
                    {sales.right(8), sales, QStringLiteral("bench"), no});
                // Each of the three lines sums the bill again, so the lines are read once per
                // voucher line. The counter only serves to give each line a different SubjectID.
                for (int line = 0; line < 3; ++line)
                    run(QStringLiteral("INSERT INTO VoucherList (VoucherID, Summary, SubjectID, DebitTotal) "
                                       "SELECT ?, ?, ?, SUM(Total) FROM MatOutList WHERE MatIOID = ?"),
                        {sales, QStringLiteral("bench"), QString::number(line), no});
                run(QStringLiteral("INSERT INTO Voucher (KeyID, VoucherID, Summary, Total) VALUES (?, ?, ?, ?)"),
                    {receipt.right(8), receipt, QStringLiteral("bench"), QStringLiteral("2000")});
                for (int line = 0; line < 2; ++line)
                    run(QStringLiteral("INSERT INTO VoucherList (VoucherID, Summary, SubjectID, DebitTotal) "
                                       "VALUES (?, ?, ?, ?)"),
                        {receipt, QStringLiteral("bench"), QString::number(line), QStringLiteral("2000")});
            } else if (pos) {
                // Removes both vouchers, their five lines and the receipt with its line. The
                // receipt has the bill's own number, so these rows must be gone before the timed
                // posting runs on the same bill.
                run(QStringLiteral("DELETE FROM Voucher WHERE VoucherID IN (?, ?)"), {sales, receipt});
                run(QStringLiteral("DELETE FROM VoucherList WHERE VoucherID IN (?, ?)"), {sales, receipt});
                run(QStringLiteral("DELETE FROM Receive WHERE ReceiveID = ?"), {no});
                run(QStringLiteral("DELETE FROM ReceiveList WHERE ReceiveID = ?"), {no});
            }
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
    });
}

// runCase takes a raw function with two parameters, so these two wrappers fix the third one.
double rawStockOutSeconds(Backend& b, const QString& no) { return rawOutSeconds(b, no, false); }
double rawPosBillSeconds(Backend& b, const QString& no) { return rawOutSeconds(b, no, true); }

void BM_PostAndUnpostStockOut(benchmark::State& state)
{
    TUOutBill out;
    // The lambda captures nothing and so converts to the function pointer runCase expects, while
    // fixing the pos argument.
    runCase(state, [](Backend& b) { return writeStockOut(b, false); }, rawStockOutSeconds,
            [&](const QString& no) { return out.PostBill(no, true) && out.UnpostBill(no, true); },
            "the stock-out was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostStockOut)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same for a POS bill with its vouchers and receipt on delivery.
void BM_PostAndUnpostPosBill(benchmark::State& state)
{
    TUOutBill out;
    runCase(state, [](Backend& b) { return writeStockOut(b, true); }, rawPosBillSeconds,
            [&](const QString& no) {
                // Set in the callback because runCase sets the default globals after the benchmark
                // function has been entered. Without it the posting would run with the default of
                // this option.
                gSettings.OptAutoVoucherOut = true;
                return out.PostBill(no, true) && out.UnpostBill(no, true);
            },
            "the POS bill was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostPosBill)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A distribution stock-in of kLines goods into the shop 02, or a
// distribution stock-out of them from 01.
QString writeSupplyBill(Backend& b, bool in)
{
    const QString no = QStringLiteral("D%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    // The list table is this name with List added, so one flag selects both tables: MatIN goes
    // with MatINList and MatOut with MatOutList.
    const QString header = in ? QStringLiteral("MatIN") : QStringLiteral("MatOut");
    DbTransaction tx;
    InsertRow(header, {{"MatIOID", no}, {"FillDate", QDate(2026, 3, 15)}, {"IsSupply", "√"},
                       {"State", in ? "未入帐" : "已审核"}});
    // The warehouse follows the direction, 02 for the stock-in and 01 for the stock-out. The rest
    // of a line is the same for both: 2 pieces at 10, together 20.
    for (int i = 1; i <= kLines; ++i)
        InsertRow(header + QStringLiteral("List"),
                  {{"MatIOID", no}, {"MatID", goodsId(i)}, {"LocateID", in ? "02" : "01"}, {"Model", "红"},
                   {"Qty", QVariant::fromValue(Money::fromInt(2))}, {"Size1", QVariant::fromValue(Money::fromInt(2))},
                   {"Price", QVariant::fromValue(Money::fromInt(10))},
                   {"CostPrice", QVariant::fromValue(Money::fromInt(10))},
                   {"Total", QVariant::fromValue(Money::fromInt(20))}});
    tx.commit();
    return no;
}

void BM_PostAndUnpostSupplyStockIn(benchmark::State& state)
{
    // The stock-out's floor is the same work: a header update and a locking
    // read and relative update per stock row, each way.
    TUInBillSupply in;
    runCase(state, [](Backend& b) { return writeSupplyBill(b, true); }, rawStockOutSeconds,
            [&](const QString& no) { return in.PostBill(no, true) && in.UnpostBill(no, true); },
            "the distribution stock-in was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostSupplyStockIn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PostAndUnpostSupplyStockOut(benchmark::State& state)
{
    // The bill lies in MatOut and takes its goods from 01, which are the table and the warehouse
    // that rawStockOutSeconds works on, so that raw run can be used again here.
    TUOutBillSupply out;
    runCase(state, [](Backend& b) { return writeSupplyBill(b, false); }, rawStockOutSeconds,
            [&](const QString& no) { return out.PostBill(no, true) && out.UnpostBill(no, true); },
            "the distribution stock-out was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostSupplyStockOut)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A supply bill of kLines goods from 01 to the shop 02, issued.
QString writeIssuedSupplyBill(Backend& b)
{
    const QString no = QStringLiteral("S%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    // The state, the tag √ and the missing stock-in number describe a bill not yet signed for. The
    // raw undoing writes the same state and tag back, so the timed signing finds the bill as it
    // was written.
    InsertRow(QStringLiteral("Supply"), {{"POID", no}, {"FillDate", QDate(2026, 3, 15)}, {"State", "已签发"},
                                         {"DeliverState", 1}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                         {"TranSportTag", "√"}});
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("SupplyList"),
                  {{"POID", no}, {"MatID", goodsId(i)}, {"LocateID", "01"}, {"Model", "红"},
                   {"Qty", QVariant::fromValue(Money::fromInt(2))}, {"Size1", QVariant::fromValue(Money::fromInt(2))},
                   {"Price", QVariant::fromValue(Money::fromInt(10))},
                   {"Total", QVariant::fromValue(Money::fromInt(20))}, {"TranSportTag", "√"}});
    tx.commit();
    return no;
}

// Signing and its undoing run raw: the stock-in header and its lines
// inserted (one prepared statement), the header's state, a locking read and
// a relative update per stock row at the shop, the supply bill and its tags;
// then the same stock rows back, the stock-in deleted and the bill reset.
double rawSignSeconds(Backend& b, const QString& poid)
{
    QSqlDatabase db = b.session->db();
    // Puts R before the supply bill's number, giving RS000012 for S000012. The raw stock-in can
    // thus be found again for its deletion, and each bill has its own.
    const QString no = QLatin1Char('R') + poid;
    auto run = [&](const QString& sql, const QVariantList& params) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : params)
            q.addBindValue(v);
        q.exec();
    };
    return BenchDb::timed([&] {
        for (const char* q : {"2", "-2"}) {
            // The first character tells the rounds apart: 2 for signing and the minus sign for the
            // undoing.
            const bool signing = q[0] == '2';
            QSqlQuery(db).exec(b.session->dialect().beginStatement());
            if (signing) {
                run(QStringLiteral("INSERT INTO MatIN (MatIOID, InTypeID, ProviderID, LocateID, FillDate, State, "
                                   "IsSupply) VALUES (?, '1', '01', '02', '2026-03-15', '未入帐', '√')"),
                    {no});
                // Only the bill number and the goods change from line to line, so the other values
                // stand in the text: 2 pieces at 10 with totals of 20.
                QSqlQuery line(db);
                line.prepare(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Model, LocateID, Qty, Size1, Price, "
                                            "Total, CostPrice, InPrice, CostTotal, InTotal) "
                                            "VALUES (?, ?, '红', '02', 2, 2, 10, 20, 10, 10, 20, 20)"));
                for (int i = 1; i <= kLines; ++i) {
                    line.addBindValue(no);
                    line.addBindValue(goodsId(i));
                    line.exec();
                }
            }
            // Runs in both rounds. In the second one the stock-in still exists at this point, as
            // its rows are deleted only after the stock has been taken back.
            run(QStringLiteral("UPDATE MatIN SET Manager = ?, State = ?, ConfirmDate = ?, ConfirmNM = ?, INKind = ? "
                               "WHERE MatIOID = ?"),
                {QStringLiteral("bench"), QStringLiteral("已入帐"), QStringLiteral("2026-03-15"), QStringLiteral("bench"),
                 QStringLiteral("正式入库"), no});
            // The shop is warehouse 02. The cost price is written along with the quantity, always
            // as the 10 it already has, so repeated runs don't shift it.
            rawStockChanges(b, QStringLiteral("02"), q, QStringLiteral("CostPrice"), QStringLiteral("10"));
            if (signing) {
                run(QStringLiteral("UPDATE Supply SET Matinid = ?, SignDate = ?, SignNMReceive = ?, SignState = 1, "
                                   "State = '已签收', TranSportTag = '√√' WHERE POID = ?"),
                    {no, QStringLiteral("2026-03-15"), QStringLiteral("bench"), poid});
                run(QStringLiteral("UPDATE SupplyList SET TranSportTag = '√√' WHERE POID = ?"), {poid});
            } else {
                run(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {no});
                run(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {no});
                // Puts the supply bill back to issued and unsigned. Without this the timed signing
                // would start from a bill the raw run had already signed.
                run(QStringLiteral("UPDATE Supply SET Matinid = '', SignDate = NULL, SignState = 0, State = '已签发', "
                                   "TranSportTag = '√' WHERE POID = ?"),
                    {poid});
                run(QStringLiteral("UPDATE SupplyList SET TranSportTag = '√' WHERE POID = ?"), {poid});
            }
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
    });
}

// 签收 of an issued supply bill of kLines lines, then 撤消签收.
void BM_SignAndUnsignSupplyBill(benchmark::State& state)
{
    runCase(state, writeIssuedSupplyBill, rawSignSeconds,
            [](const QString& poid) {
                // Numbers drawn as a workstation of the head warehouse draws them.
                gSettings.OptAllowBillAuto = true;
                // Like the option above it, this belongs to the callback, which runs after runCase
                // has set up the globals.
                gLogin.CurrentLocateId = QStringLiteral("01");
                // Sign reports by a string, and an empty one counts as failure. The undoing is
                // then not tried and the case ends with its message.
                return !SupplySignData::Sign({poid, QDate(2026, 3, 15), QStringLiteral("bench"), QString()}).isEmpty() &&
                       SupplySignData::Unsign(poid);
            },
            "the supply bill was not signed and unsigned");
}

BENCHMARK(BM_SignAndUnsignSupplyBill)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A stocktaking of kLines goods at 01, each counted 2 above the book.
QString writeCheckBill(Backend& b)
{
    const QString no = QStringLiteral("K%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    // The month 202603 is the one the raw run looks up, and its last day, 31 March 2026, is the
    // date the raw run writes to the stock rows.
    InsertRow(QStringLiteral("CheckBill"), {{"CheckID", no}, {"MonthID", "202603"}, {"State", "未入帐"}});
    // The difference of 12 counted and 10 in the book is 2, in Qty as in Size1. The raw run
    // applies this 2 to the row's current quantity, so the book figure need not equal the
    // 1,000,000 in stock.
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("CheckBillList"),
                  {{"CheckID", no}, {"MatID", goodsId(i)}, {"LocateID", "01"}, {"Model", "红"},
                   {"OldQty", QVariant::fromValue(Money::fromInt(10))}, {"ChkQty", QVariant::fromValue(Money::fromInt(12))},
                   {"OldSize1", QVariant::fromValue(Money::fromInt(10))},
                   {"ChkSize1", QVariant::fromValue(Money::fromInt(12))},
                   {"CostPrice", QVariant::fromValue(Money::fromInt(10))}});
    tx.commit();
    return no;
}

// Posting and unposting a stocktaking run raw: per direction the header
// update, the month look-up and the lines' read and, per line, a locking read
// of the stock row and an update of the columns the posting writes.
double rawCheckSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    const QString lock = b.session->dialect().rowLockClause();
    return BenchDb::timed([&] {
        // The count's difference is added in the first round and taken off in the second, so the
        // stock quantity ends where it began.
        for (const char* q : {"2", "-2"}) {
            QSqlQuery(db).exec(b.session->dialect().beginStatement());
            QSqlQuery header(db), month(db), lines(db), find(db), update(db);
            header.prepare(QStringLiteral("UPDATE CheckBill SET ConfirmDate = ?, State = ? WHERE CheckID = ?"));
            header.addBindValue(QStringLiteral("2026-03-15"));
            header.addBindValue(QStringLiteral("未入帐"));
            header.addBindValue(no);
            header.exec();
            month.prepare(QStringLiteral("SELECT YearMonth FROM StockMonth WHERE YearMonth = ?"));
            month.addBindValue(QStringLiteral("202603"));
            month.exec();
            lines.prepare(QStringLiteral("SELECT MatID, ChkQty - OldQty, ChkSize1 - OldSize1 FROM CheckBillList "
                                         "WHERE CheckID = ? ORDER BY MatID"));
            lines.addBindValue(no);
            lines.exec();
            // The empty loop fetches all lines, so the cost of reading them is part of the floor.
            // The changes themselves come from q.
            while (lines.next()) {
            }
            // Reads the whole row, unlike the other raw runs. The ID is then taken by position 0
            // and the quantity by name, so this relies on ID being the first column of Stock.
            find.prepare(QStringLiteral("SELECT * FROM Stock WHERE MatID = ? AND LocateID = ? ORDER BY ID") + lock);
            update.prepare(QStringLiteral("UPDATE Stock SET Qty = ?, PackQty = ?, Size1 = ?, CostPrice = ?, "
                                          "Begindate = ?, InDate = ?, LastINDate = ?, Operator = ?, Editdate = ?, "
                                          "Model3 = ?, PackModel = ?, Locate1 = ? WHERE ID = ?"));
            for (int i = 1; i <= kLines; ++i) {
                find.addBindValue(goodsId(i));
                find.addBindValue(QStringLiteral("01"));
                find.exec();
                find.next();
                const QVariant id = find.value(0);
                // The new quantity is worked out here from the value just read, 1000000 and 2
                // giving 1000002, and is written as a fixed number. The row lock matters for this:
                // a change by someone else between read and write would be overwritten.
                const Money qty = Money::fromVariant(find.value(QStringLiteral("Qty"))) + Money::fromString(QString::fromLatin1(q));
                find.finish();
                // Thirteen values in the order of the UPDATE. The new quantity stands for Qty and
                // for Size1, the month's last day for the three dates, and the row ID closes the
                // list.
                for (const QVariant& v : {QVariant(qty.toPlainString()), QVariant(QStringLiteral("0")),
                                          QVariant(qty.toPlainString()), QVariant(QStringLiteral("10")),
                                          QVariant(QDate(2026, 3, 31)), QVariant(QDate(2026, 3, 31)),
                                          QVariant(QDate(2026, 3, 31)), QVariant(QStringLiteral("bench")),
                                          QVariant(QStringLiteral("2026-03-15 10:00")), QVariant(QString()),
                                          QVariant(QStringLiteral("0")), QVariant(QString()), id})
                    update.addBindValue(v);
                update.exec();
            }
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
    });
}

void BM_PostAndUnpostCheckBill(benchmark::State& state)
{
    TUCheckBill check;
    runCase(state, writeCheckBill, rawCheckSeconds,
            [&](const QString& no) { return check.PostBill(no) && check.UnpostBill(no); },
            "the stocktaking was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostCheckBill)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Runs one statement of a raw run with its values and reads what it returns.
void runRaw(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    // The statement lives only for this call and is prepared each time, so callers use it for
    // single statements and keep their own prepared query for loops.
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    q.exec();
    // Fetches the rows of a SELECT, so reading them is timed as well. For a statement without a
    // result the first next() returns false and the loop does nothing.
    while (q.next()) {
    }
}

// The overwrite posting's data: 100,000 goods in five categories, one stock
// row each in warehouse W9; each count lists the 20,000 goods of category S1.
constexpr int kCountedGoods = 20000;
// Spread evenly over five categories, this gives 100,000 / 5 = 20,000 goods in each, which is the
// number of lines in a count.
constexpr int kShopGoods = 100000;

// Six digits are needed for 100,000 goods: 5 gives H000005. The letter H keeps these goods apart
// from the G goods of the other cases.
QString shopGoodsId(int i) { return QStringLiteral("H%1").arg(i, 6, 10, QLatin1Char('0')); }

bool fillShop(Backend& b)
{
    static bool filled[2] = {false, false};
    // One flag per engine, chosen by the dialect. The data is filled by the first count and kept
    // for the later ones, as building it takes 200,000 inserts.
    bool& done = filled[b.session->dialect().type() == DbType::PostgreSQL ? 1 : 0];
    if (done)
        return true;
    DbTransaction tx;
    for (int s = 1; s <= 5; ++s)
        InsertRow(QStringLiteral("Series"), {{"SeriesID", QStringLiteral("S%1").arg(s)},
                                             {"TreeID", QStringLiteral("1%1").arg(s, 2, 10, QLatin1Char('0'))}});
    // Both inserts are prepared once and run 100,000 times in a single transaction, since
    // preparing or committing per row would make the filling far longer.
    SqlStatement goods(QStringLiteral("INSERT INTO MMF (MatID, Code, SeriesID) VALUES (?, ?, ?)"));
    SqlStatement row(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Qty, Size1, CostPrice, Price1) "
                                    "VALUES (?, 'W9', '红', 10, 10, 10, 20)"));
    for (int i = 1; i <= kShopGoods; ++i) {
        const QString id = shopGoodsId(i);
        // The remainder plus one gives the category: goods 5 has remainder 0 and falls into S1,
        // goods 1 into S2 and goods 4 into S5. S1 therefore holds the multiples of five, and
        // writeShopCount relies on that.
        goods.exec({id, id, QStringLiteral("S%1").arg(i % 5 + 1)});
        row.exec({id});
    }
    // The flag takes the result of the commit, so a filling that was not committed is not taken
    // for done and is tried again by the next count.
    done = tx.commit();
    return done;
}

// A count of category S1 in W9: book 10, counted 11.
QString writeShopCount(Backend& b)
{
    if (!fillShop(b))
        return QString();
    const QString no = QStringLiteral("KW%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    // Warehouse and category are stored in the header and mark the rows that the overwriting
    // replaces: those of S1 in W9. The other 80,000 rows of the shop stay.
    InsertRow(QStringLiteral("CheckBill"), {{"CheckID", no}, {"MonthID", "202603"}, {"State", "未入帐"},
                                            {"LocateID", "W9"}, {"SeriesID", "S1"}, {"CheckType", "全盘"},
                                            {"FillDate", QDate(2026, 3, 15)}});
    SqlStatement line(QStringLiteral("INSERT INTO CheckBillList (CheckID, MatID, LocateID, Model, OldQty, ChkQty, "
                                     "OldSize1, ChkSize1, CostPrice) VALUES (?, ?, 'W9', '红', 10, 11, 10, 11, 10)"));
    // Steps through 5, 10, 15 up to 100,000, which are the goods fillShop put into S1, and so
    // writes 20,000 lines. Step and category rule must be changed together.
    for (int i = 5; i <= kShopGoods; i += 5)
        line.exec({no, shopGoodsId(i)});
    tx.commit();
    return no;
}

// The overwrite posting's statements as the plain form writes them, raw in
// one transaction: the header, the category's rows out, the lines in as
// rows, the differences recorded.
double rawOverwriteSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    auto run = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
    };
    return BenchDb::timed([&] {
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        run(QStringLiteral("UPDATE CheckBill SET State = ?, ConfirmDate = ? WHERE CheckID = ?"),
            {QStringLiteral("未入帐"), QStringLiteral("2026-03-15"), no}); // left postable for the timed run
        // Has to run before the insert below. The new rows have the same warehouse and category,
        // so in the other order they would be deleted again.
        run(QStringLiteral("DELETE FROM Stock WHERE LocateID = ? AND MatID IN (SELECT MatID FROM MMF WHERE SeriesID = ?)"),
            {QStringLiteral("W9"), QStringLiteral("S1")});
        // One statement turns the counted lines into stock rows, with ChkQty as the new Qty, here
        // 11. Cost is the cost price rounded to two places, with a missing price taken as 0.
        run(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Model1, Model2, Model3, Qty, CostPrice, Cost, "
                           "PackModel, PackQty, SOID, Size1) SELECT MatID, LocateID, Model, Model1, Model2, Model3, "
                           "ChkQty, CostPrice, ROUND(COALESCE(CostPrice, 0), 2), ChkPackModel, ChkPackQty, SOID, "
                           "ChkSize1 FROM CheckBillList WHERE CheckID = ?"),
            {no});
        // Clears what an earlier posting of the same bill may have recorded, so the differences
        // are not stored twice.
        run(QStringLiteral("DELETE FROM ChkStock WHERE MatIOID = ?"), {no});
        // Only lines with a difference are recorded, and a missing quantity counts as 0. Here 11 -
        // 10 = 1 in each line, so all 20,000 lines are written.
        run(QStringLiteral("INSERT INTO ChkStock (MonthID, chkdate, matid, locateid, model, qty, PackQty, chkqty, "
                           "ChkPackQty, PackModel, differ, confirmqty, confirmDiffer, Price, MatIOID, state, Size1, "
                           "ChkSize1) SELECT ?, ?, MatID, LocateID, Model, OldQty, OldPackQty, ChkQty, ChkPackQty, "
                           "ChkPackModel, COALESCE(ChkQty, 0) - COALESCE(OldQty, 0), ChkQty, "
                           "COALESCE(ChkQty, 0) - COALESCE(OldQty, 0), CostPrice, ?, ?, OldSize1, ChkSize1 "
                           "FROM CheckBillList WHERE CheckID = ? AND COALESCE(ChkQty, 0) - COALESCE(OldQty, 0) <> 0"),
            {QStringLiteral("202603"), QStringLiteral("2026-03-15"), no, QStringLiteral("已入帐"), no});
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
}

void BM_PostCheckBillOverwrite(benchmark::State& state)
{
    TUCheckBill check;
    runCase(state, writeShopCount, rawOverwriteSeconds,
            [&](const QString& no) { return check.PostBillOverwrite(no); },
            "the count did not overwrite the stock");
}

// Three iterations instead of 20: each one writes a count of 20,000 lines and then replaces the
// category's rows twice, once raw and once by the posting.
BENCHMARK(BM_PostCheckBillOverwrite)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A payment of provider P1 writing off kLines stock-in bills.
QString writePayment(Backend& b)
{
    const QString no = QStringLiteral("Pay%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    // The 200 paid are the 100 lines of 2 below, so the payment is used up by the bills it names
    // and nothing is left as a prepayment.
    InsertRow(QStringLiteral("Pay"), {{"PayID", no}, {"ProviderID", "P1"}, {"PayDate", QDate(2026, 3, 15)},
                                      {"Total", QVariant::fromValue(Money::fromInt(200))},
                                      {"PrePay", QVariant::fromValue(Money::fromInt(0))}, {"ISPrePay", 0},
                                      {"SubjectIDOther", "10020101"}, {"State", "未入帐"}});
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("PayList"), {{"PayID", no}, {"MatIOID", QStringLiteral("IN%1").arg(i)},
                                              {"InTotal", QVariant::fromValue(Money::fromInt(2))},
                                              {"Total", QVariant::fromValue(Money::fromInt(2))}});
    tx.commit();
    return no;
}

// The posting's and unposting's writes run raw, each in its transaction: the
// locking read, the month reads and the state change; on posting the lines
// read and each written-off bill's stock-in row locked in number order (a
// prepared read); the voucher's header and two lines, and their removal.
double rawPaymentSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    const QString lock = b.session->dialect().rowLockClause();
    auto run = [&](const QString& sql, const QVariantList& params) { runRaw(db, sql, params); };
    // Formed from the payment's number, so the second round can find and delete the voucher of the
    // first.
    const QString voucher = QStringLiteral("记") + no;
    return BenchDb::timed([&] {
        // Unlike most of the raw runs, this one really changes the state: forward in the first
        // round and back in the second. The bill is therefore unposted again when the timed
        // posting gets it.
        for (const auto& [from, to] : {std::pair{"未入帐", "已入帐"}, {"已入帐", "未入帐"}}) {
            // The states are plain character pointers here. Wrapping both in QByteArray compares
            // their text, where a bare == would compare addresses.
            const bool posting = QByteArray(to) == QByteArray("已入帐");
            QSqlQuery(db).exec(b.session->dialect().beginStatement());
            run(QStringLiteral("SELECT PayDate, Des, ISPrePay, PrePay FROM Pay WHERE PayID = ?") + lock, {no});
            // Starts at 1 when posting and at 0 when unposting, which gives one month read in the
            // first round and two in the second.
            for (int i = posting ? 1 : 0; i < 2; ++i)
                run(QStringLiteral("SELECT 1 FROM PayMonth WHERE YearMonth = ? AND State IN (?, ?)"),
                    {QStringLiteral("202603"), QStringLiteral("月结成功"), QStringLiteral("初始化")});
            // The old state in the WHERE guards the change: a bill that is no longer in that state
            // matches no row and stays as it is.
            run(QStringLiteral("UPDATE Pay SET State = ? WHERE PayID = ? AND State = ?"),
                {QString::fromUtf8(to), no, QString::fromUtf8(from)});
            if (posting) {
                run(QStringLiteral("SELECT MatIOID, Total FROM PayList WHERE PayID = ? ORDER BY ID"), {no});
                QStringList bills;
                for (int i = 1; i <= kLines; ++i)
                    bills << QStringLiteral("IN%1").arg(i);
                // Sorts as text, so IN10 and IN100 come before IN2. What counts is that the order
                // is fixed: transactions that lock their bills in one common order can't wait for
                // each other in a circle.
                bills.sort();
                QSqlQuery lockBill(db);
                lockBill.prepare(QStringLiteral("SELECT MatIOID FROM MatIN WHERE MatIOID = ?") + lock);
                for (const QString& bill : bills) {
                    lockBill.addBindValue(bill);
                    lockBill.exec();
                    while (lockBill.next()) {
                    }
                }
                // The fixed key can be used again for each bill, because the second round deletes
                // the voucher before the next raw run inserts one.
                run(QStringLiteral("INSERT INTO Voucher (KeyID, ID, VoucherID, Total) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("99999999"), no, voucher, QStringLiteral("200")});
                for (int i = 0; i < 2; ++i)
                    run(QStringLiteral("INSERT INTO VoucherList (VoucherID, DebitTotal, LenderTotal) VALUES (?, ?, ?)"),
                        {voucher, QStringLiteral("200"), QStringLiteral("0")});
            } else {
                run(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {voucher});
                run(QStringLiteral("DELETE FROM VoucherList WHERE VoucherID = ?"), {voucher});
            }
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
    });
}

void BM_PostAndUnpostPayment(benchmark::State& state)
{
    TUPayBill pay;
    runCase(state, writePayment, rawPaymentSeconds,
            [&](const QString& no) {
                // Switches the voucher on for this case, so that the posting does the voucher work
                // the raw run includes.
                gSettings.OptAutoVoucher = true;
                return pay.PostBill(no, true) && pay.UnpostBill(no, true);
            },
            "the payment was not posted and unposted");
}

BENCHMARK(BM_PostAndUnpostPayment)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A fee bill of kLines lines of 2 each, 150 paid at once.
QString writeFeeBill(Backend& b)
{
    const QString no = QStringLiteral("F%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    DbTransaction tx;
    // The lines add up to 100 times 2 = 200, of which PayTotal covers 150, so 50 remain owed. The
    // raw run uses the same 200 and 150 for its payment and voucher.
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", no}, {"ProviderID", "P1"}, {"FillDate", QDate(2026, 3, 15)},
                                        {"PayTypeID", "现金"}, {"SubjectIDOther", "10020101"}, {"IsNotSale", "√"},
                                        {"PayTotal", QVariant::fromValue(Money::fromInt(150))}, {"State", "未入帐"}});
    for (int i = 1; i <= kLines; ++i)
        InsertRow(QStringLiteral("MatINList"), {{"MatIOID", no}, {"MatID", goodsId(i)}, {"Des", "运费"},
                                                {"Total", QVariant::fromValue(Money::fromInt(2))}});
    tx.commit();
    return no;
}

// The posting's writes run raw: the attempt's event row, then in one
// transaction the locking read, the lines' read, the guarded state change,
// the payment and its write-off line, and the voucher's header and two lines.
double rawFeeSeconds(Backend& b, const QString& no)
{
    QSqlDatabase db = b.session->db();
    const QString lock = b.session->dialect().rowLockClause();
    // This is SQL text for the current time and not a value, so it is put into the statements with
    // arg instead of being bound.
    const QString now = b.session->dialect().now();
    auto run = [&](const QString& sql, const QVariantList& params) { runRaw(db, sql, params); };
    // The payment made with the bill takes the bill's number behind 付, so F000012 gives 付F000012.
    const QString payId = QStringLiteral("付") + no;
    return BenchDb::timed([&] {
        // The attempt's event row commits on its own, before the posting's unit.
        run(QStringLiteral("INSERT INTO sysEventslog (SysEventDate, MatIOID, EventName, Des) VALUES (%1, ?, ?, ?)")
                .arg(now),
            {QStringLiteral("费用单"), QStringLiteral("入帐"), no});
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        run(QStringLiteral("SELECT State FROM MatIN WHERE MatIOID = ?") + lock, {no});
        run(QStringLiteral("SELECT PayTotal FROM MatIN WHERE MatIOID = ?"), {no});
        // Removes a payment that an earlier posting of this bill may have left, before a new one
        // is written. For a newly written bill these two deletes match nothing but are still part
        // of the work.
        run(QStringLiteral("DELETE FROM Pay WHERE PayID = ?"), {payId});
        run(QStringLiteral("DELETE FROM PayList WHERE PayID = ?"), {payId});
        run(QStringLiteral("SELECT l.MatID, m.MatID, l.Total FROM MatINList l LEFT JOIN MMF m ON m.MatID = l.MatID "
                           "WHERE l.MatIOID = ?"),
            {no});
        // Left postable for the timed run.
        run(QStringLiteral("UPDATE MatIN SET State = ?, Manager = ? WHERE MatIOID = ? AND State = ?"),
            {QStringLiteral("未入帐"), QStringLiteral("bench"), no, QStringLiteral("未入帐")});
        // The suffix raw keeps this payment apart from the one the timed posting makes for the
        // same bill. It is needed because this case has no unposting that would remove the raw
        // rows first.
        run(QStringLiteral("INSERT INTO Pay (PayID, ProviderID, Total, EditDate, State) SELECT ?, ProviderID, "
                           "PayTotal, %1, ? FROM MatIN WHERE MatIOID = ?")
                .arg(now),
            {payId + QStringLiteral("raw"), QStringLiteral("已入帐"), no});
        run(QStringLiteral("INSERT INTO PayList (PayID, MatIOID, InTotal, Total) SELECT ?, MatIOID, ?, PayTotal "
                           "FROM MatIN WHERE MatIOID = ?"),
            {payId + QStringLiteral("raw"), QStringLiteral("200"), no});
        // The key is 9 and the bill counter in seven digits, such as 90000012. The vouchers of
        // this raw run stay in the table, so each needs a key of its own, where the payment's raw
        // run can repeat a fixed one.
        run(QStringLiteral("INSERT INTO Voucher (KeyID, ID, VoucherID, Total) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("9%1").arg(b.bills, 7, 10, QLatin1Char('0')), payId, QStringLiteral("记raw") + no,
             QStringLiteral("150")});
        for (int i = 0; i < 2; ++i)
            run(QStringLiteral("INSERT INTO VoucherList (VoucherID, DebitTotal, LenderTotal) VALUES (?, ?, ?)"),
                {QStringLiteral("记raw") + no, QStringLiteral("150"), QStringLiteral("0")});
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
}

void BM_PostFeeBill(benchmark::State& state)
{
    TUInBillFee fee;
    runCase(state, writeFeeBill, rawFeeSeconds,
            [&](const QString& no) {
                // The payment is posted with its voucher, as in the raw run. Only one direction is
                // timed here.
                gSettings.OptAutoVoucher = true;
                return fee.PostBill(no, true);
            },
            "the fee bill was not posted");
}

BENCHMARK(BM_PostFeeBill)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A POS bill of a customer whose shop takes its stock-in at once: the shop's
// stock-in copy into 02, then the posting, in one unit.
QString writePosBillForShop(Backend& b)
{
    // Builds on the ordinary POS bill, which is committed by then, and changes it in a second
    // transaction. The number and the lines are those of writeStockOut.
    const QString no = writeStockOut(b, true);
    DbTransaction tx;
    // The shop's customer is written once per engine. Its mark for taking the stock-in at once is
    // what sets this case apart from the plain POS bill.
    if (!KeyValueExists(QStringLiteral("Customer"), QStringLiteral("CustomerID"), QStringLiteral("CA")))
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "CA"}, {"Name", "bench shop"}, {"ISAutoInBill", "√"}});
    // Moves the bill to that customer and names 02 as the place the goods go to, the same
    // warehouse the raw copy writes into its stock-in.
    ExecuteSQL(QStringLiteral("UPDATE MatOut SET CustomerID = ?, NextLocateID = ? WHERE MatIOID = ?"),
               {QStringLiteral("CA"), QStringLiteral("02"), no});
    tx.commit();
    return no;
}

// The POS bill's raw posting and unposting, and the copy of its lines into the
// shop's stock-in run raw: the header and one INSERT ... SELECT of the lines.
double rawPosShopSeconds(Backend& b, const QString& no)
{
    const double out = rawOutSeconds(b, no, true);
    QSqlDatabase db = b.session->db();
    const QString in = QStringLiteral("IN") + no;
    // Two timed parts are added: posting and unposting first, the copy in a transaction of its own
    // afterwards. The floor thus has three commits.
    return out + BenchDb::timed([&] {
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        runRaw(db, QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {in});
        runRaw(db, QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {in});
        // The header is taken from the bill: its date is carried over, and the warehouse it was
        // issued from becomes the provider of the stock-in.
        runRaw(db, QStringLiteral("INSERT INTO MatIN (MatIOID, InTypeID, LocateID, FillDate, ISSupply, ProviderID) "
                                  "SELECT ?, ?, ?, FillDate, ?, LocateID FROM MatOut WHERE MatIOID = ?"),
               {in, QStringLiteral("1"), QStringLiteral("02"), QStringLiteral("√√"), no});
        // Copies all 100 lines in one statement, with only the bill number and the warehouse
        // replaced. ORDER BY ID keeps the lines in the order of the original bill.
        runRaw(db, QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Model, Qty, Price, Total, LocateID, Size1) "
                                  "SELECT ?, MatID, Model, Qty, Price, Total, ?, Size1 FROM MatOutList WHERE MatIOID = ? "
                                  "ORDER BY ID"),
               {in, QStringLiteral("02"), no});
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
}

void BM_PostAndUnpostPosBillWithShopStockIn(benchmark::State& state)
{
    TUOutBill out;
    runCase(state, writePosBillForShop, rawPosShopSeconds,
            [&](const QString& no) {
                gSettings.OptAutoVoucherOut = true;
                // The posting goes through OutBillPosData, which is given the same bill object
                // that undoes it afterwards.
                return OutBillPosData::Post(out, no) && out.UnpostBill(no, true);
            },
            "the POS bill was not posted with the shop's stock-in and unposted");
}

BENCHMARK(BM_PostAndUnpostPosBillWithShopStockIn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- a cashier's sale saved and posted at once

constexpr int kSaleLines = 30;
// The numbers of the filler sales are padded to seven digits, which is just enough for 1,000,000.
// They make the new sale's look-ups and inserts work on a table of realistic depth.
constexpr int kFillerSales = 1000000;

// Once per engine: a million stored sales (numbers of another day), a member
// with a card balance; per iteration two unused vouchers (the case's and the
// raw run's). Returns the case's voucher.
QString writePosSale(Backend& b)
{
    // This one sale serves as the mark that the filling has been done. It is inserted in the same
    // transaction as the fillers, so either all of them are there or none.
    if (!SQLHasRows(QStringLiteral("SELECT MatIOID FROM MatOut WHERE MatIOID = ?"), {QStringLiteral("A01-2603140001")})) {
        DbTransaction tx;
        // Only the SQLite engine has a temporary directory, so a missing one means PostgreSQL.
        const bool pg = !b.dir;
        // Each engine makes the rows in one statement of its own: generate_series on PostgreSQL, a
        // recursive query that counts up on SQLite. Both pad to seven digits; on SQLite 12 becomes
        // 000000012, and the last seven characters are 0000012.
        ExecuteSQL(pg ? QStringLiteral("INSERT INTO MatOut (MatIOID, State, IsPos) SELECT 'A01-260314' || "
                                       "lpad(i::text, 7, '0'), '已入帐', '√' FROM generate_series(1, %1) AS g(i)")
                            .arg(kFillerSales)
                      : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO MatOut (MatIOID, State, IsPos) SELECT 'A01-260314' || "
                                       "substr('0000000' || i, -7), '已入帐', '√' FROM n")
                            .arg(kFillerSales));
        // The first filler number of the draw's form.
        ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, State) VALUES (?, ?)"),
                   {QStringLiteral("A01-2603140001"), QStringLiteral("已入帐")});
        // The balance of 100,000,000 can't run out: an iteration spends 10 in the raw run and 100
        // in the sale.
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "V1"}, {"VipTotal", QVariant::fromValue(Money::fromInt(100000000))}});
        tx.commit();
    }
    // The voucher's number is returned in place of a bill number, as the sale's own number is only
    // drawn when it is saved. runCase passes it on unread.
    const QString voucher = QStringLiteral("BV%1").arg(++b.bills, 6, 10, QLatin1Char('0'));
    // A voucher can be spent once, so the raw run gets its own, BV000012R beside BV000012. The
    // wide dates keep both valid on whatever day the benchmark runs.
    for (const QString& id : {voucher, voucher + QStringLiteral("R")})
        InsertRow(QStringLiteral("CashPaper"), {{"CashPaperID", id}, {"TOtal", QVariant::fromValue(Money::fromInt(50))},
                                                {"begindate", "2000-01-01"}, {"enddate", "2999-12-31"}});
    return voucher;
}

// The save's and the posting's statements run raw: pay rows, voucher, card
// and its ledger row, header, lines and size rows in one transaction; then
// the posting's header update, its lines read and, per line, a locking read and an update of
// the stock row.
double rawPosSaleSeconds(Backend& b, const QString& voucher)
{
    QSqlDatabase db = b.session->db();
    const QString no = QStringLiteral("R") + voucher;
    // Binds and runs a query that is already prepared, so the same statement can be used for each
    // line. A failure stops the program, as a shortened raw run would give a false floor.
    auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("raw statement failed: %s", qPrintable(q.lastError().text()));
    };
    auto prepared = [&](const QString& sql) {
        QSqlQuery q(db);
        q.prepare(sql);
        return q;
    };
    return BenchDb::timed([&] {
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        QSqlQuery pay = prepared(QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) VALUES (?, ?, ?)"));
        for (const char* t : {"现金券", "储值卡", "现金"})
            run(pay, {no, QString::fromUtf8(t), QStringLiteral("10")});
        // The guard on IsUsed lets a voucher be spent only once; a second try changes no row. The
        // writer leaves IsUsed unset, which COALESCE treats as 0.
        QSqlQuery spend = prepared(QStringLiteral("UPDATE CashPaper SET IsUsed = 1, UsedDate = ?, MatIoID = ? "
                                                  "WHERE CashPaperID = ? AND COALESCE(IsUsed, 0) = 0"));
        run(spend, {QStringLiteral("2026-03-15"), no, voucher + QStringLiteral("R")});
        // The balance is tested and lowered in one statement, so it can't go below zero even if
        // two sales draw on the same card at once.
        QSqlQuery card = prepared(QStringLiteral("UPDATE Customer SET VipTotal = VipTotal - ? WHERE CustomerID = ? AND VipTotal >= ?"));
        run(card, {QStringLiteral("10"), QStringLiteral("V1"), QStringLiteral("10")});
        QSqlQuery ledger = prepared(QStringLiteral("INSERT INTO VipFull (CustomerID, Total, TotalOld, TotalNow) VALUES (?, ?, ?, ?)"));
        run(ledger, {QStringLiteral("V1"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("10")});
        QSqlQuery head = prepared(QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, IsPos, FillDate) "
                                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        run(head, {no, QStringLiteral("01"), QStringLiteral("V1"), QStringLiteral("未审核"), QStringLiteral("√"),
                   QDate(2026, 3, 15)});
        QSqlQuery line = prepared(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Qty, Size1, Total, "
                                                 "SizeField) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery size = prepared(QStringLiteral("INSERT INTO MatoutListSize (Matioid, Matid, SizeCol, SizeQty) VALUES (?, ?, ?, ?)"));
        // Each sale line also gets a size row, so 30 lines make 60 inserts in this transaction.
        for (int i = 1; i <= kSaleLines; ++i) {
            run(line, {no, goodsId(i), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("1"),
                       QStringLiteral("10"), QStringLiteral("Size1")});
            run(size, {no, goodsId(i), QStringLiteral("Size1"), QStringLiteral("1")});
        }
        // Saving and posting are two transactions: the sale is committed first and then posted in
        // a new one, so the floor includes two commits.
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        QSqlQuery(db).exec(b.session->dialect().beginStatement());
        QSqlQuery state = prepared(QStringLiteral("UPDATE MatOut SET State = ?, ConfirmDate = ? WHERE MatIOID = ?"));
        run(state, {QStringLiteral("已入帐"), QStringLiteral("2026-03-15"), no});
        rawReadLines(b, QStringLiteral("MatOutList"), no);
        QSqlQuery find = prepared(QStringLiteral("SELECT ID, Qty FROM Stock WHERE MatID = ? AND LocateID = ?") +
                                  b.session->dialect().rowLockClause());
        // The quantity 1 stands in the text, so only the row ID is bound. It fits the single piece
        // per line written above.
        QSqlQuery update = prepared(QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) - 1, Size1 = COALESCE(Size1, 0) - 1 "
                                                   "WHERE ID = ?"));
        for (int i = 1; i <= kSaleLines; ++i) {
            run(find, {goodsId(i), QStringLiteral("01")});
            find.next();
            const QVariant id = find.value(0);
            find.finish();
            run(update, {id});
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
}

void BM_SaveAndPostPosSale(benchmark::State& state)
{
    runCase(state, writePosSale, rawPosSaleSeconds,
            [&](const QString& voucher) {
                // Names the selling warehouse, 01, which holds stock of all 30 goods and is also
                // the one the raw run sells from.
                gLogin.CurrentLocateId = QStringLiteral("01");
                PosSale sale;
                sale.CustomerID = QStringLiteral("V1");
                // Each line is one piece at 10 without any reduction, so Price and Total are equal
                // and the 30 lines come to 300.
                for (int i = 1; i <= kSaleLines; ++i) {
                    PosLine l;
                    l.Code = l.MatID = goodsId(i);
                    l.SizeField = QStringLiteral("Size1");
                    l.Qty = Money::fromInt(1);
                    l.Price = l.Total = l.QuotePrice = l.RetailPrice = Money::fromInt(10);
                    l.DisCount = Money::fromInt(100);
                    sale.Lines << l;
                }
                PosBillDOSData::SaleHeader header;
                header.FillDate = QStringLiteral("2026-03-15");
                header.OutTypeID = QStringLiteral("1");
                header.OutTotal = Money::fromInt(10 * kSaleLines);
                PosBillDOSData::Payment pay;
                pay.PayTypeName = QStringLiteral("现金");
                pay.PayReceived = Money::fromInt(10 * kSaleLines);
                // The voucher's share has to equal its face value of 50 from writePosSale and the
                // first pay row below. The voucher named here is still unspent, because the raw
                // run used its twin with the R.
                pay.PayVoucherTotal = Money::fromInt(50);
                pay.PayVoucherIds = voucher;
                // The three rows add up to the sale: 50 by voucher, 100 by card and the remaining
                // 300 - 150 = 150 in cash.
                pay.PayRows = QList<PosReceiveDOSData::PayRow>{
                    {QStringLiteral("CASHPAPER"), QStringLiteral("现金券"), Money::fromInt(50)},
                    {QStringLiteral("MEMORYCARD"), QStringLiteral("储值卡"), Money::fromInt(100)},
                    {QStringLiteral("000"), QStringLiteral("现金"), Money::fromInt(10 * kSaleLines - 150)}};
                QString number;
                // SaveBill fills in the number it has given the sale, and PostSale takes it from
                // there. The && keeps this order and leaves a sale that was not saved unposted.
                return PosBillDOSData::SaveBill(sale, header, pay, number) && PosBillDOSData::PostSale(number);
            },
            "the sale was not saved and posted");
}

BENCHMARK(BM_SaveAndPostPosSale)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Done before anything else, so that all dates and times of the run are formed in the same
    // time zone.
    PinLocalTimeZone();
    // Qt loads its database drivers as plugins and needs an application object for that, so it has
    // to exist before the first benchmark opens a session.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The backends are globals and would otherwise be destroyed only after main has returned, when
    // the application object is gone. Closing both sessions here also ends the PostgreSQL
    // connection before dropPostgres runs.
    backends[0].session.reset();
    backends[1].session.reset();
    BenchDb::dropPostgres();
    return 0;
}
