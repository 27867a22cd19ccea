// One provider's unpaid stock-in bills, as the payment bill loads them, with
// 20,000 posted stock-in bills of 20 providers (two lines each) and 50,000
// write-off lines stored, on both engines. Floor: the same statement run on
// the bare connection, every value of every row read. The list should take
// well under a second and at most about 3 times its floor.

#include "BenchDb.h"
#include "PayablesBench.h"
#include "UnpaidInBills.h"

using namespace BenchDb;

namespace {

using namespace PayablesBench;

void unpaidList(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    const QString provider = QStringLiteral("P07");
    const SqlCondition statement = UnpaidInBillsStatement(provider, false);
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        qsizetype listed = 0;
        const double work = timed([&] { listed = OpenUnpaidInBills(provider).size(); });
        if (listed == 0) {
            state.SkipWithError("no unpaid bill listed");
            break;
        }
        const double floor = timed([&] {
            QSqlQuery q(s->db());
            q.prepare(statement.sql);
            for (int i = 0; i < statement.params.size(); ++i)
                q.bindValue(i, statement.params.at(i));
            q.exec();
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
        });
        state.counters["listed"] = double(listed);
        report(state, work, floor, sumCase, sumFloor);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        Fill(*s);
        benchmark::RegisterBenchmark((name + "/UnpaidInBillsOfOneProvider").c_str(),
                                     [s](benchmark::State& st) { unpaidList(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    });
}
