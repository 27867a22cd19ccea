// A workstation of FinanceRaceDbTest: serves payables steps as race calls:
// "save <number> <stock-in bill> <amount>" saves a new payment of that amount
// writing it off against the bill, "post <number>" posts a payment, "close
// <YYYYMM>" closes the payables month and "inpost <number>" posts a stock-in
// bill. Arguments: those of CrashHarness's CrashHelperArgs().

#include "../bills/StockBookFixture.h"
#include "FinanceRaceCalls.h"
#include "RaceWorkstations.h"

int main(int argc, char** argv)
{
    return RunRaceProgram(
        argc, argv,
        [] {
            StockBookFixture::Workstation();
            gSettings.OptAllowNegativeStock = false;
        },
        &FinanceRaceCall);
}
