// A till of PosSaleRaceDbTest: serves "sale <advance receipt>", the sale of
// AdvanceSale.h saved and posted at once, "short <qty>", a cash sale of
// qty A1 refused when the stock is short, and "ask <qty>", the same sale
// asked about when the stock is short, as race calls. Arguments: those of
// CrashHarness's CrashHelperArgs().

#include "AdvanceSale.h"
#include "OutBillPosFixture.h"
#include "RaceWorkstations.h"

int main(int argc, char** argv)
{
    return RunRaceProgram(argc, argv, &OutBillPosFixture::Workstation, [](const QStringList& call) -> std::optional<bool> {
        QString number;
        if (call.first() == QLatin1String("short") || call.first() == QLatin1String("ask")) {
            gSettings.OptAllowNegativeStock = call.first() == QLatin1String("ask");
            PosSale sale = ShortSale(call.value(1).toInt());
            return PosBillDOSData::SaveBill(sale, ShortSaleHeader(), ShortSalePayment(), number, nullptr, true);
        }
        if (call.first() != QLatin1String("sale"))
            return std::nullopt;
        PosSale sale = AdvanceSale();
        return PosBillDOSData::SaveBill(sale, AdvanceSaleHeader(call.value(1)), AdvanceSalePayment(), number, nullptr,
                                        true);
    });
}
