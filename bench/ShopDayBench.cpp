// A shop's day on one PostgreSQL: N workstation processes work at once for a
// set time, as a shop works: tills sell (save and post a sale of one to three
// goods), back-office stations post stock-ins and stock-outs of ten goods
// typed in any order, query stations read the stock lists, and distribution
// stations post transfers between the head warehouse and the shops and issue
// and sign supply bills. Of every ten workstations six are tills, two back
// office, one queries and one distributes (the first four: two tills, one
// back office, one distribution).
//
// Printed per kind of work: the operations done, the median and 95th
// percentile of their time, and the failures that reached a user (every
// message a workstation was shown). Then the reconciliation: the stock now
// minus the stock at the start equals the movements of the bills posted
// during the day, key by key; the bills posted equal the operations that
// reported success (none posted twice, none lost); no sale was left saved
// and unposted. A program, run on demand, not a timed test:
//
//   ShopDayBench <workstations> <seconds>
//
// The server comes from KOVI_TEST_PGHOST, KOVI_TEST_PGPORT and
// KOVI_TEST_PGUSER (scripts/pgtmp prints them); the day runs in a database of
// its own, dropped at the end.

#include "BenchDb.h"
#include "BillNumbering.h"
#include "DbRetry.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "PosBillDOSData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SupplySignData.h"
#include "UInBill.h"
#include "UMoveBill.h"
#include "UOutBill.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Goods are numbered from 1 to kGoods: seed creates G001 to G200 and someGoods draws from the same
// range, so the two must change together.
constexpr int kGoods = 200;
constexpr int kShops = 5; // warehouses 02 .. 06; 01 is the head warehouse
const QString kHead = QStringLiteral("01");

// Padded to three digits, so 7 becomes G007.
QString goodsId(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }
// Wraps around the shops: 0 gives 02, 4 gives 06 and 5 gives 02 again, so a larger index or a
// random offset still names a seeded shop.
QString shopId(int i) { return QStringLiteral("%1").arg(2 + i % kShops, 2, 10, QLatin1Char('0')); }
QVariant mv(int v) { return QVariant::fromValue(Money::fromInt(v)); }

// The role of workstation i: six tills, two back office, one query and one
// distribution station in every ten.
QString roleOf(int i)
{
    // Tills stand at 0, 2, 4, 6, 8 and 9. With five shops, tills 4 and 9 both sell in shop 06, so
    // tills also meet on the same stock and the same bill numbers.
    static const char* roles[] = {"till", "back", "till", "move", "till", "query", "till", "back", "till", "till"};
    return QString::fromLatin1(roles[i % 10]);
}

// ---- The workstation ----

struct Worker {
    // Chooses the role and a till's shop; for transfers and supply bills it is the base to which a
    // random shop offset is added.
    int index = 0;
    QRandomGenerator random;
    int told = 0;       // messages shown during the current operation
    // Keeps the text of the latest message only, while told counts them. It is not cleared between
    // operations, so it means something only while told is above 0.
    QString lastTold;
    // runWorker starts this clock before the first operation; saleDate reads it, so it must be
    // running by then.
    QElapsedTimer day;

    // A till numbers at most 9,999 sales a shop and day, and the tills here
    // sell a busy shop's day in seconds: every ten seconds of the run are a
    // day of their own (all tills of a shop turn to it together).
    QDate saleDate() const { return QDate::currentDate().addDays(-int(day.elapsed() / 10000)); }

    // Draws distinct goods by drawing again on a repeat. count must not exceed kGoods, or the loop
    // would never find enough.
    QStringList someGoods(int count)
    {
        QStringList goods;
        while (goods.size() < count) {
            // bounded(200) yields 0 to 199, and the 1 added moves that to the ids 1 to 200.
            const QString g = goodsId(1 + int(random.bounded(kGoods)));
            if (!goods.contains(g))
                goods << g;
        }
        return goods; // in the order a user would type them: any
    }

    // A bill of ten goods typed in any order, saved as a unit of its own
    // (run again after contention) under a number drawn by draw: the header
    // and each line get the values given besides the number (and the goods).
    QString saveBill(const std::function<QString()>& draw, const QString& headerTable, const QString& keyField,
                     const QVariantMap& header, const QString& lineTable, const QVariantMap& line)
    {
        // Drawn before the unit, so a repeated attempt writes the same goods in the same order and
        // only the bill number is drawn anew.
        const QStringList goods = someGoods(10);
        QString no;
        const bool saved = RetryDbUnit(
            [&] {
                // A database error becomes a plain false here, so it reaches RetryDbUnit as a
                // failed attempt and not as an exception.
                try {
                    DbTransaction unit;
                    if (!unit.started())
                        return false;
                    // Drawn inside the transaction, so an attempt that runs again replaces the
                    // number of the one before it, and the caller gets the number that was
                    // committed.
                    no = draw();
                    // A copy, because header serves again unchanged if the unit is repeated; the
                    // line values are copied per goods for the same reason.
                    QVariantMap h = header;
                    h.insert(keyField, no);
                    h.insert(QStringLiteral("FillDate"), QDate::currentDate());
                    InsertRow(headerTable, h);
                    for (const QString& g : goods) {
                        QVariantMap l = line;
                        l.insert(keyField, no);
                        l.insert(QStringLiteral("MatID"), g);
                        InsertRow(lineTable, l);
                    }
                    return unit.commit();
                } catch (const SqlError&) {
                    return false;
                }
            },
            kSaveContentionMessage);
        // An empty number means that nothing was saved; the callers test for it before they post
        // or issue the bill.
        return saved ? no : QString();
    }

    // Sells one piece of each of one to three goods at 10, so the total is 10, 20 or 30 and is
    // paid exactly in cash.
    bool sale()
    {
        // A till stays in the shop of its index, unlike transfers and supply bills, which pick a
        // shop anew for each operation.
        const QString shop = shopId(index);
        gLogin.CurrentLocateId = shop;
        PosSale sale;
        Money total;
        for (const QString& g : someGoods(1 + int(random.bounded(3)))) {
            PosLine l;
            // Code and id can share one value because seed gives each goods row its id as its
            // code.
            l.Code = l.MatID = g;
            l.SizeField = QStringLiteral("Size1");
            l.Qty = Money::fromInt(1);
            l.Price = l.Total = l.QuotePrice = l.RetailPrice = Money::fromInt(10);
            l.DisCount = Money::fromInt(100);
            sale.Lines << l;
            total += l.Total;
        }
        PosBillDOSData::SaleHeader header;
        // 25 seconds into the run this is the date two days before today, since saleDate goes back
        // one day for each full ten seconds.
        header.FillDate = saleDate().toString(QStringLiteral("yyyy-MM-dd"));
        header.OutTypeID = QStringLiteral("1");
        header.OutTotal = total;
        header.LocateID = shop;
        PosBillDOSData::Payment pay;
        pay.PayTypeName = QStringLiteral("现金");
        pay.PayReceived = total;
        QString number;
        // Saved and posted in one unit, as the till does with its automatic posting.
        return PosBillDOSData::SaveBill(sale, header, pay, number, nullptr, true);
    }

    // Saving and posting are two separate steps here. If posting fails, the saved bill stays
    // unposted, the operation counts as failed, and the reconciliation leaves the bill out because
    // it reads posted bills only.
    bool stockIn()
    {
        gLogin.CurrentLocateId = kHead;
        TUInBill in;
        // The number comes from the same form object that posts the bill; the lambda holds it by
        // reference, which is fine as saveBill has finished with it before the object goes.
        const QString no = saveBill([&] { return in.NextBillNo(); }, QStringLiteral("MatIN"), QStringLiteral("MatIOID"),
                                    {{"ProviderID", "P1"}, {"LocateID", kHead}, {"State", "未入帐"}},
                                    QStringLiteral("MatINList"),
                                    {{"LocateID", kHead}, {"Qty", mv(5)}, {"Size1", mv(5)}, {"Price", mv(10)},
                                     {"Total", mv(50)}});
        return !no.isEmpty() && in.PostBill(no, true);
    }

    // The mirror of stockIn at the head warehouse: ten lines of 3 pieces. With a stock-in of 5
    // pieces of the same goods, the net movement in the reconciliation is +2.
    bool stockOut()
    {
        gLogin.CurrentLocateId = kHead;
        TUOutBill out;
        const QString no = saveBill([&] { return out.NextBillNo(); }, QStringLiteral("MatOut"), QStringLiteral("MatIOID"),
                                    {{"CustomerID", "000"}, {"LocateID", kHead}, {"State", "未审核"}},
                                    QStringLiteral("MatOutList"),
                                    {{"LocateID", kHead}, {"Qty", mv(3)}, {"Size1", mv(3)}, {"Total", mv(30)},
                                     {"CostPrice", mv(10)}});
        return !no.isEmpty() && out.PostBill(no, true);
    }

    // Moves 2 pieces of each of ten goods between the head warehouse and a shop, in either
    // direction with equal chance. The lines carry no warehouse; both are in the header, which is
    // why postedMovements takes them from there.
    bool transfer()
    {
        const bool outward = random.bounded(2) == 0;
        // Adding 0 to 4 and wrapping reaches each of the five shops with equal chance: index 3
        // with offset 4 gives 7 % 5 = 2, which is shop 04.
        const QString shop = shopId(index + int(random.bounded(kShops)));
        const QString from = outward ? kHead : shop;
        const QString to = outward ? shop : kHead;
        // Set before the number is drawn and the bill is posted, so the transfer is made as the
        // warehouse that gives the goods out.
        gLogin.CurrentLocateId = from;
        TUMoveBill move;
        const QString no = saveBill([&] { return move.NextBillNo(from); }, QStringLiteral("MatMove"),
                                    QStringLiteral("MatIOID"),
                                    {{"LocateIDOut", from}, {"LocateIDIN", to}, {"State", "未审核"}},
                                    QStringLiteral("MatMoveList"),
                                    {{"Qty", mv(2)}, {"Size1", mv(2)}, {"CostPrice", mv(10)}});
        return !no.isEmpty() && move.PostBill(no);
    }

    // One operation covers three steps: save the bill, issue it at the head warehouse, sign it at
    // the shop. It succeeds only if the last step does; the reconciliation then expects one posted
    // stock-out and one posted stock-in from it.
    bool supply()
    {
        const QString shop = shopId(index + int(random.bounded(kShops)));
        gLogin.CurrentLocateId = kHead;
        const QString poid = saveBill(
            [] { return GetNewBillNo(QStringLiteral("Supply"), QStringLiteral("POID"), QStringLiteral("PH")); },
            QStringLiteral("Supply"), QStringLiteral("POID"),
            {{"State", "已审核"}, {"LocateIDOut", kHead}, {"LocateIDIN", shop}, {"TabNM", "bench"}},
            QStringLiteral("SupplyList"),
            {{"LocateID", kHead}, {"Qty", mv(2)}, {"Size1", mv(2)}, {"Price", mv(8)}, {"Total", mv(16)}});
        // The order of the test matters: with an empty number Issue is not called, and a failed
        // issue ends the operation before the shop tries to sign.
        if (poid.isEmpty() ||
            SupplySignData::Issue({poid, QDate::currentDate(), QStringLiteral("bench"), QString()}).isEmpty())
            return false;
        // The login moves to the receiving shop between issuing and signing, as a different place
        // does the second half.
        gLogin.CurrentLocateId = shop;
        return !SupplySignData::Sign({poid, QDate::currentDate(), QStringLiteral("bench"), QString()}).isEmpty();
    }

    // Reads the whole list of one warehouse, so fetching is part of the time. Seeding gives each
    // warehouse a row per goods, so an empty list counts as a failure.
    bool query()
    {
        const QString locate = random.bounded(2) == 0 ? kHead : shopId(index + int(random.bounded(kShops)));
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT s.MatID, m.Code, SUM(s.Qty), SUM(s.Size1) FROM Stock s "
                                                  "JOIN MMF m ON m.MatID = s.MatID WHERE s.LocateID = ? "
                                                  "GROUP BY s.MatID, m.Code ORDER BY s.MatID"),
                                   {locate});
        int rows = 0;
        while (q.next())
            ++rows;
        return rows > 0;
    }
};

// The body of one workstation process. It reports to runDay through standard output in
// tab-separated lines: "op" per operation, "told" when a message was shown, and "retries" once at
// the end. Field order and count must stay in step with the parser there. It returns 3 if the
// database cannot be opened.
int runWorker(const QStringList& args)
{
    // worker <index> <seconds> <database>
    const int index = args.value(2).toInt();
    const int seconds = args.value(3).toInt();
    QString why;
    // The database was created and seeded by the parent, which passes its name as the last
    // argument; a workstation sets up nothing itself.
    auto session = DbSession::open(BenchDb::pgProfile(args.value(4)), &why, QStringLiteral("workstation"));
    if (!session) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 3;
    }
    DbScope scope(session.get());
    SetDefaultGlobals();
    // These come after SetDefaultGlobals so that the defaults do not overwrite them.
    gSettings.OptAllowBillAuto = true;
    gSettings.OptAllowNegativeStock = true;
    gSettings.OptSizeWidth = 5;
    gLogin.CurrentUserId = QStringLiteral("000");
    gLogin.CurrentUserName = QStringLiteral("bench");

    Worker w;
    w.index = index;
    // The seed depends on the index alone, so stations draw differently from one another but alike
    // from run to run: index 3 is seeded with 23774. How far a station gets in its sequence still
    // depends on speed.
    w.random.seed(quint32(index * 7919 + 17));
    // Nobody sits at a workstation, so each message is counted and answered with yes at once. The
    // presenter holds w by reference and must not be called after w is gone.
    SetMsgBoxPresenter([&w](const MsgBoxRequest& r) {
        ++w.told;
        w.lastTold = r.text;
        return int(IDYES);
    });
    const QString role = roleOf(index);
    QElapsedTimer& day = w.day;
    day.start();
    int turn = 0;
    // The clock is read between operations, so one that has begun is finished even past the end.
    // The widening to 64 bits keeps the product from overflowing for long runs.
    while (day.elapsed() < qint64(seconds) * 1000) {
        QString kind;
        std::function<bool()> op;
        if (role == QLatin1String("till")) {
            kind = QStringLiteral("till sale");
            op = [&] { return w.sale(); };
        } else if (role == QLatin1String("back")) {
            // Even turns are stock-ins and odd ones stock-outs, starting with a stock-in; the
            // movers below alternate the same way.
            kind = turn % 2 == 0 ? QStringLiteral("stock-in") : QStringLiteral("stock-out");
            // Two lambdas have different types, so both must be wrapped in std::function for the
            // conditional to have one type.
            op = turn % 2 == 0 ? std::function<bool()>([&] { return w.stockIn(); })
                               : std::function<bool()>([&] { return w.stockOut(); });
        } else if (role == QLatin1String("move")) {
            kind = turn % 2 == 0 ? QStringLiteral("transfer") : QStringLiteral("supply issue+sign");
            op = turn % 2 == 0 ? std::function<bool()>([&] { return w.transfer(); })
                               : std::function<bool()>([&] { return w.supply(); });
        } else {
            kind = QStringLiteral("stock query");
            op = [&] { return w.query(); };
        }
        ++turn;
        // Cleared per operation, so the count printed below belongs to this operation alone.
        w.told = 0;
        QElapsedTimer t;
        t.start();
        bool ok = false;
        // An exception is treated like a message shown to the user: the operation fails, the text
        // is reported, and the station goes on with its next turn.
        try {
            ok = op();
        } catch (const std::exception& e) {
            ++w.told;
            w.lastTold = QString::fromUtf8(e.what());
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        std::printf("op\t%s\t%d\t%.3f\t%d\n", kind.toUtf8().constData(), ok ? 1 : 0, ms, w.told);
        if (w.told > 0) {
            QString text = w.lastTold;
            // The reader splits the output into lines, so a message of several lines has to become
            // one.
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            std::printf("told\t%s\t%s\n", kind.toUtf8().constData(), text.toUtf8().constData());
        }
    }
    std::printf("retries\t%d\n", DbUnitRetries());
    std::fflush(stdout);
    return 0;
}

// ---- The day ----

void seed()
{
    // One transaction for the whole shop, so the stations never start on a half-filled one.
    DbTransaction tx;
    InsertRow(QStringLiteral("Provider"), {{"ProviderID", "P1"}, {"Name", "供应商"}});
    QStringList locates{kHead};
    for (int i = 0; i < kShops; ++i)
        locates << shopId(i);
    // A warehouse that the schema setup has already created is left as it is, since inserting its
    // key again would clash.
    for (const QString& l : locates)
        if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), l))
            InsertRow(QStringLiteral("Locate"), {{"LocateID", l}, {"Name", QStringLiteral("仓库") + l},
                                                 {"TreeID", QStringLiteral("1") + l}});
    // 200 goods in 6 warehouses make 1,200 stock rows of a million pieces each, far more than the
    // day's small bills can use up.
    for (int i = 1; i <= kGoods; ++i) {
        InsertRow(QStringLiteral("MMF"), {{"MatID", goodsId(i)}, {"Code", goodsId(i)}, {"Name", goodsId(i)},
                                          {"CostPrice", mv(10)}, {"RetailPrice", mv(10)}});
        for (const QString& l : locates)
            InsertRow(QStringLiteral("Stock"), {{"MatID", goodsId(i)}, {"LocateID", l}, {"Qty", mv(1000000)},
                                                {"Size1", mv(1000000)}, {"CostPrice", mv(10)}});
    }
    if (!tx.commit())
        qFatal("the shop could not be set up");
}

// Stock per goods and warehouse.
std::map<QString, Money> stockBook()
{
    // Keys look like G001/01. postedMovements builds its keys the same way, trimming included;
    // otherwise the two books could not be compared.
    std::map<QString, Money> book;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID, LocateID, SUM(Qty) FROM Stock GROUP BY MatID, LocateID"));
    while (q.next())
        book[FieldText(q, 0).trimmed() + QLatin1Char('/') + FieldText(q, 1).trimmed()] = Money::fromVariant(q.value(2));
    return book;
}

// The movements of the bills posted, per goods and warehouse.
std::map<QString, Money> postedMovements()
{
    // Stock-ins and transfers received count as plus, stock-outs and transfers sent as minus. POS
    // sales need no statement of their own, as they are kept in MatOut. One transfer therefore
    // appears twice, at its two warehouses, and adds up to zero over both.
    std::map<QString, Money> moved;
    const QString posted = QStringLiteral("已入帐");
    const QString statements[] = {
        QStringLiteral("SELECT l.MatID, l.LocateID, SUM(l.Qty) FROM MatINList l JOIN MatIN h ON h.MatIOID = l.MatIOID "
                       "WHERE h.State = ? GROUP BY l.MatID, l.LocateID"),
        QStringLiteral("SELECT l.MatID, l.LocateID, -SUM(l.Qty) FROM MatOutList l JOIN MatOut h ON h.MatIOID = l.MatIOID "
                       "WHERE h.State = ? GROUP BY l.MatID, l.LocateID"),
        QStringLiteral("SELECT l.MatID, h.LocateIDOut, -SUM(l.Qty) FROM MatMoveList l JOIN MatMove h "
                       "ON h.MatIOID = l.MatIOID WHERE h.State = ? GROUP BY l.MatID, h.LocateIDOut"),
        QStringLiteral("SELECT l.MatID, h.LocateIDIN, SUM(l.Qty) FROM MatMoveList l JOIN MatMove h "
                       "ON h.MatIOID = l.MatIOID WHERE h.State = ? GROUP BY l.MatID, h.LocateIDIN"),
    };
    for (const QString& sql : statements) {
        // Several statements can yield the same key, so their sums are added up: +5 from a
        // stock-in, -3 from a stock-out and -2 from a transfer out leave 0.
        QSqlQuery q = OpenPassedOn(sql, {posted});
        while (q.next())
            moved[FieldText(q, 0).trimmed() + QLatin1Char('/') + FieldText(q, 1).trimmed()] +=
                Money::fromVariant(q.value(2));
    }
    return moved;
}

// For statements that yield a single number; a value that does not convert to a number reads as 0.
int count(const QString& sql, const QVariantList& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

// The results of one kind of work over all stations. ms holds the times of successful operations
// only, and texts at most three different messages.
struct Kind {
    std::vector<double> ms;
    // told counts operations that showed a message, not messages: two messages in one operation
    // add 1.
    int done = 0, failed = 0, told = 0;
    QStringList texts;
};

// The value at the nearest rank, without interpolation. For 20 values and p = 0.95 the position is
// 0.95 * 19 + 0.5 = 18.55, cut to 18, the second largest. The vector is taken by value because it
// is sorted; an empty one gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[at];
}

// Creates and seeds the database, notes the stock, runs the stations, adds up their output and
// then reconciles. Returns 0 when stock and bills agree, 1 when no database could be opened and 2
// when the reconciliation fails.
int runDay(int workstations, int seconds, const QString& program)
{
    QString why;
    auto session = BenchDb::openPostgres(&why);
    if (!session) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    const QString database = BenchDb::pgDatabaseName();
    {
        DbScope scope(session.get());
        QString error;
        if (!EnsureSchema(&error))
            qFatal("schema: %s", qPrintable(error));
        seed();
    }
    // Read after seeding and before the first station starts, so the difference at the end is the
    // stations' work alone.
    std::map<QString, Money> start;
    {
        DbScope scope(session.get());
        start = stockBook();
    }

    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        // Errors are kept apart from standard output, so they cannot break up the lines that are
        // parsed below.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        // start does not wait for the process to finish, so the stations work side by side; the
        // waiting comes in a loop of its own.
        p->start(program, {QStringLiteral("worker"), QString::number(i), QString::number(seconds), database});
        stations.push_back(std::move(p));
    }
    std::map<QString, Kind> kinds;
    int retries = 0;
    for (auto& p : stations) {
        // -1 waits without a time limit, since the last operation may run beyond the set seconds.
        p->waitForFinished(-1);
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // The five fields are the word op, the kind, the success flag, the milliseconds and
            // the number of messages. A line cut short fails the size test and is left out.
            if (f.value(0) == QLatin1String("op") && f.size() == 5) {
                Kind& k = kinds[f.at(1)];
                const bool ok = f.at(2) == QLatin1String("1");
                (ok ? k.done : k.failed)++;
                k.told += f.at(4).toInt() > 0 ? 1 : 0;
                // Failed operations are counted but not timed, so the percentiles describe
                // successful work.
                if (ok)
                    k.ms.push_back(f.at(3).toDouble());
            } else if (f.value(0) == QLatin1String("told") && f.size() == 3) {
                Kind& k = kinds[f.at(1)];
                if (k.texts.size() < 3 && !k.texts.contains(f.at(2)))
                    k.texts << f.at(2);
            } else if (f.value(0) == QLatin1String("retries")) {
                retries += f.value(1).toInt();
            }
        }
        const QByteArray err = p->readAllStandardError();
        if (p->exitCode() != 0 || !err.trimmed().isEmpty())
            std::fprintf(stderr, "workstation exit %d: %s\n", p->exitCode(), err.left(400).constData());
    }

    std::printf("\nShop day: %d workstations, %d s on PostgreSQL\n", workstations, seconds);
    std::printf("%-20s %8s %8s %10s %10s %8s\n", "kind", "done", "failed", "median ms", "p95 ms", "told");
    int toldTotal = 0;
    for (const auto& [name, k] : kinds) {
        std::printf("%-20s %8d %8d %10.1f %10.1f %8d\n", qPrintable(name), k.done, k.failed, percentile(k.ms, 0.5),
                    percentile(k.ms, 0.95), k.told);
        toldTotal += k.told;
        for (const QString& t : k.texts)
            std::printf("    told: %s\n", qPrintable(t));
    }
    // The count test keeps the lookup from adding an empty kind when no till ran.
    const int sales = kinds.count(QStringLiteral("till sale")) ? kinds[QStringLiteral("till sale")].done : 0;
    // 300 sales in 60 seconds print as 300 a minute. main keeps seconds at 1 or more, so the
    // division is sound.
    std::printf("sales a minute: %.0f; units run again after contention: %d; failures that reached a user: %d\n",
                sales * 60.0 / seconds, retries, toldTotal);

    // The stations have ended by now, so the stock and the bills read below no longer change
    // between the queries.
    DbScope scope(session.get());
    const std::map<QString, Money> now = stockBook();
    const std::map<QString, Money> moved = postedMovements();
    int wrongKeys = 0;
    // A key that began at 1,000,000 and stands at 1,000,002 must have posted movements of exactly
    // 2. A key missing from either book counts as zero there.
    for (const auto& [key, qty] : now) {
        const auto s = start.find(key);
        const Money before = s == start.end() ? Money() : s->second;
        const auto m = moved.find(key);
        const Money expected = m == moved.end() ? Money() : m->second;
        if (qty - before != expected) {
            // Prints the first five differences only; the rest are still counted.
            if (wrongKeys < 5)
                std::printf("    stock %s: %s - %s != %s\n", qPrintable(key), qPrintable(qty.toPlainString()),
                            qPrintable(before.toPlainString()), qPrintable(expected.toPlainString()));
            ++wrongKeys;
        }
    }
    // The loop above goes by the stock rows, so movements of goods without any stock row are
    // caught here; those that cancel out to zero are no difference.
    for (const auto& [key, qty] : moved)
        if (!now.count(key) && !qty.isZero())
            ++wrongKeys;
    // Uses find, not the index operator, so asking for a kind that did not run gives 0 and adds
    // nothing to the map.
    auto done = [&](const char* kind) {
        const auto it = kinds.find(QString::fromUtf8(kind));
        return it == kinds.end() ? 0 : it->second.done;
    };
    const QString posted = QStringLiteral("已入帐");
    const int posSales = count(QStringLiteral("SELECT COUNT(*) FROM MatOut WHERE IsPos = ? AND State = ?"),
                               {QStringLiteral("√"), posted});
    // COALESCE turns a missing state into an empty text; a plain comparison with NULL is not true
    // and would pass over such a sale.
    const int unpostedSales = count(QStringLiteral("SELECT COUNT(*) FROM MatOut WHERE IsPos = ? AND COALESCE(State, '') <> ?"),
                                    {QStringLiteral("√"), posted});
    const int ins = count(QStringLiteral("SELECT COUNT(*) FROM MatIN WHERE State = ?"), {posted});
    const int outs = count(QStringLiteral("SELECT COUNT(*) FROM MatOut WHERE State = ?"), {posted});
    const int moves = count(QStringLiteral("SELECT COUNT(*) FROM MatMove WHERE State = ?"), {posted});
    const int supplies = done("supply issue+sign");
    // Sales, stock-outs and supply bills all end up in MatOut, so 100 sales, 10 stock-outs and 5
    // supplies must give 115 posted rows there. The comparison is exact both ways: a bill posted
    // by an operation that reported failure breaks it too.
    const bool billsMatch = posSales == done("till sale") && ins == done("stock-in") + supplies &&
                            outs == done("till sale") + done("stock-out") + supplies && moves == done("transfer");
    std::printf("reconciliation: stock keys off %d; posted bills %s (sales %d, stock-ins %d, stock-outs %d, "
                "transfers %d); sales saved but not posted %d\n",
                wrongKeys, billsMatch ? "match the operations done" : "DO NOT match the operations done", posSales,
                ins, outs, moves, unpostedSales);
    std::fflush(stdout);
    // Closes this process's own connection first, as PostgreSQL does not normally drop a database
    // that is still in use.
    session.reset();
    BenchDb::dropPostgres();
    return wrongKeys == 0 && billsMatch ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The same program plays both parts: runDay starts it again with "worker" as the first
    // argument, so this test must come before the arguments are read as numbers.
    if (args.value(1) == QLatin1String("worker"))
        return runWorker(args);
    // A missing argument takes the default; one that is not a number reads as 0 and is raised to
    // 1.
    const int workstations = std::max(1, args.value(1, QStringLiteral("4")).toInt());
    const int seconds = std::max(1, args.value(2, QStringLiteral("60")).toInt());
    SetDefaultGlobals();
    return runDay(workstations, seconds, app.applicationFilePath());
}
