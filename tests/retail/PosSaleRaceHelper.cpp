// A till of PosSaleRaceDbTest: serves "sale <advance receipt>", the sale of
// AdvanceSale.h saved and posted at once, as a race call. Arguments: those of
// CrashHarness's CrashHelperArgs().

#include "AdvanceSale.h"
#include "OutBillPosFixture.h"
#include "RaceWorkstations.h"

int main(int argc, char** argv)
{
    return RunRaceProgram(argc, argv, &OutBillPosFixture::Workstation, [](const QStringList& call) -> std::optional<bool> {
        if (call.first() != QLatin1String("sale"))
            return std::nullopt;
        PosSale sale = AdvanceSale();
        QString number;
        return PosBillDOSData::SaveBill(sale, AdvanceSaleHeader(call.value(1)), AdvanceSalePayment(), number, nullptr,
                                        true);
    });
}
