// The payment bill's save and load as the user feels them, with 20,000 posted
// stock-in bills of 20 providers (two lines each) and 50,000 write-off lines
// stored, on both engines: saving a payment of 100 write-off lines with its
// companion prepayment row, and loading an unposted payment. Floor: the same
// statements run on the bare connection (the save's in one transaction, the
// lines by one prepared statement). Each should stay within about 3 times
// its floor.

#include "BenchDb.h"
#include "DbTrans.h"
#include "PayablesBench.h"
#include "PayBillData.h"
#include "UnpaidInBills.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace BenchDb;
using namespace PayablesBench;

namespace {

constexpr int kWriteOffs = 100;
const QString kProvider = QStringLiteral("P07");

// A payment of the provider writing 10.00 off each of its first bills; 50.00
// more paid goes to the companion row.
PayBillData::PayBill payment(const QString& number)
{
    PayBillData::PayBill b;
    b.number = number;
    b.providerId = kProvider;
    b.total = QString::number(kWriteOffs * 10 + 50);
    b.prepayUsable = QStringLiteral("0");
    b.payDate = QDate(2026, 3, 20);
    b.subjectId = QStringLiteral("100201");
    for (int i = 0; i < kWriteOffs; ++i)
        b.lines << PayBillData::PayLine{QStringLiteral("B%1").arg(7 + i * kProviders, 6, 10, QLatin1Char('0')),
                                        QStringLiteral("2026-03-01"), QStringLiteral("100"), QString(),
                                        QStringLiteral("100"), QStringLiteral("√"), QStringLiteral("10"), QString()};
    return b;
}

void dropPayment(const QString& number)
{
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("DELETE FROM PayList WHERE PayID = ?"), {number});
    ExecuteSQL(QStringLiteral("DELETE FROM Pay WHERE PayID IN (?, ?)"), {number, number + QStringLiteral("P")});
    tx.commit();
}

void execBound(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    q.exec();
}

// The save's statements on the bare connection: header, lines, companion.
void rawSave(DbSession* s, const PayBillData::PayBill& b)
{
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    s->db().transaction();
    QSqlQuery q(s->db());
    q.prepare(QStringLiteral("INSERT INTO Pay (PayID, ISPrePay, PayTypeID, ProviderID, Total, PayDate, Des, Operator, "
                             "EditDate, State, PrePay, SubjectIDOther) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    execBound(q, {b.number, 0, QStringLiteral("000"), b.providerId, b.total, QStringLiteral("2026-03-20"), b.des,
                  QStringLiteral("bench"), now, QStringLiteral("未入帐"), QStringLiteral("-50"), b.subjectId});
    QSqlQuery l(s->db());
    l.prepare(QStringLiteral("INSERT INTO PayList (PayID, MatIOID, Total, PayDate, Des, Operator, EditDate, FillDate, "
                             "InTotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const PayBillData::PayLine& line : b.lines)
        execBound(l, {b.number, line.bill, line.amount, QStringLiteral("2026-03-20"), line.des, QStringLiteral("bench"),
                      now, line.date, line.inTotal});
    execBound(q, {b.number + QStringLiteral("P"), 1, QStringLiteral("000"), b.providerId, QStringLiteral("50"),
                  QStringLiteral("2026-03-20"), QStringLiteral("预付款冲帐"), QStringLiteral("bench"), now,
                  QStringLiteral("已入帐"), QVariant(), QString()});
    s->db().commit();
}

void saveBill(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    // The session reads the catalogue once, at the first statement that
    // names a table; in the program a window has done so before any save.
    {
        PayBillData::PayBill warm = payment(QStringLiteral("PBWARM"));
        PayBillData::Save(warm, true, QString());
        dropPayment(QStringLiteral("PBWARM"));
    }
    double sumCase = 0, sumFloor = 0;
    int round = 0;
    for (auto _ : state) {
        const QString number = QStringLiteral("PB%1").arg(++round);
        PayBillData::PayBill b = payment(number);
        PayBillData::Check saved = PayBillData::Check::Failed;
        const double work = timed([&] { saved = PayBillData::Save(b, true, QString()); });
        if (saved != PayBillData::Check::Ok) {
            state.SkipWithError("the payment was not saved");
            break;
        }
        dropPayment(number);
        const double floor = timed([&] { rawSave(s, payment(number)); });
        dropPayment(number);
        report(state, work, floor, sumCase, sumFloor);
    }
}

void loadBill(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    const QString number = QStringLiteral("PBLOAD");
    dropPayment(number);
    PayBillData::PayBill stored = payment(number);
    if (PayBillData::Save(stored, true, QString()) != PayBillData::Check::Ok) {
        state.SkipWithError("the payment was not saved");
        return;
    }
    const SqlCondition unpaid = UnpaidInBillsStatement(kProvider, true, number);
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        PayBillData::PayBill b;
        bool loaded = false;
        const double work = timed([&] { loaded = PayBillData::Load(number, b); });
        if (!loaded || b.lines.size() < kWriteOffs) {
            state.SkipWithError("the payment was not loaded");
            break;
        }
        const double floor = timed([&] {
            auto readAll = [](QSqlQuery& q) {
                const int columns = q.record().count();
                while (q.next())
                    for (int c = 0; c < columns; ++c)
                        benchmark::DoNotOptimize(q.value(c));
            };
            QSqlQuery q(s->db());
            q.prepare(QStringLiteral("SELECT * FROM Pay WHERE PayID = ?"));
            execBound(q, {number});
            readAll(q);
            q.prepare(QStringLiteral("SELECT MatIOID, FillDate, InTotal, Total, Des FROM PayList WHERE PayID = ? "
                                     "ORDER BY ID"));
            execBound(q, {number});
            readAll(q);
            q.prepare(unpaid.sql);
            execBound(q, unpaid.params);
            readAll(q);
        });
        state.counters["lines"] = double(b.lines.size());
        report(state, work, floor, sumCase, sumFloor);
    }
    dropPayment(number);
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        Fill(*s);
        benchmark::RegisterBenchmark((name + "/PayBillSave100Lines").c_str(),
                                     [s](benchmark::State& st) { saveBill(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark((name + "/PayBillLoadUnposted").c_str(),
                                     [s](benchmark::State& st) { loadBill(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    });
}
