// A workstation of StockRebuildRaceDbTest: serves "rebuild" (更新库存 of every
// warehouse) and "inpost <number>" (a stock-in bill posted) as race calls.
// Arguments: those of CrashHarness's CrashHelperArgs().

#include "RaceWorkstations.h"
#include "StockListFixture.h"
#include "StockRebuild.h"
#include "UInBill.h"

int main(int argc, char** argv)
{
    return RunRaceProgram(argc, argv, &StockListFixture::Workstation, [](const QStringList& call) -> std::optional<bool> {
        if (call.first() == QLatin1String("rebuild"))
            return StockRebuild::RebuildStock(QStringLiteral("1"), StockRebuild::ModeUpdate, QStringLiteral("库存查询"));
        if (call.first() == QLatin1String("inpost"))
            return TUInBill().PostBill(call.value(1), true);
        return std::nullopt;
    });
}
