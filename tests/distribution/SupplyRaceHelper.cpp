// A workstation of SupplyRaceDbTest: serves the steps of the supply bill's
// road as race calls ("issue", "unissue", "sign" or "unsign" and the bill
// number). Arguments: those of CrashHarness's CrashHelperArgs().

#include "RaceWorkstations.h"
#include "SupplyBillFixture.h"
#include "SupplySignData.h"

int main(int argc, char** argv)
{
    return RunRaceProgram(argc, argv, &SupplyBillFixture::Workstation, [](const QStringList& call) -> std::optional<bool> {
        const QString& step = call.first();
        const QString poid = call.value(1);
        const QDate today = QDate::currentDate();
        if (step == QLatin1String("issue"))
            return !SupplySignData::Issue({poid, today, gLogin.CurrentUserName, QString()}).isEmpty();
        if (step == QLatin1String("unissue"))
            return SupplySignData::Unissue(poid);
        if (step == QLatin1String("sign"))
            return !SupplySignData::Sign({poid, today, gLogin.CurrentUserName, QString()}).isEmpty();
        if (step == QLatin1String("unsign"))
            return SupplySignData::Unsign(poid);
        return std::nullopt;
    });
}
