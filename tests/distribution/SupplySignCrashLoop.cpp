// Issues and undoes the issue of supply bill P1 (A01 x 5, B02 x 3 from 101 to
// 102), forever, until SupplySignCrashDbTest kills it; with the mode "shop"
// signs and undoes the signing of the issued bill instead. Arguments: those
// of CrashHelperArgs(), then the mode.

#include "CrashHarness.h"
#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "SupplyBillFixture.h"
#include "SupplySignData.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto session = OpenCrashHelperSession(app.arguments());
    if (!session)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    SupplyBillFixture::Workstation();
    const bool shop = app.arguments().value(6) == QLatin1String("shop");
    // A refusal is a fault of the loop: it stops and says why.
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        std::fflush(stderr);
        std::_Exit(4);
        return 0;
    });
    if (!WaitForCrashStart())
        return 2;
    const QString poid = QStringLiteral("P1");
    // A kill may have left the bill signed or not.
    while (shop) {
        const QString done = SupplySignData::ReadBill(poid).signedIn
                                 ? (SupplySignData::Unsign(poid) ? QStringLiteral("x") : QString())
                                 : SupplySignData::Sign({poid, QDate::currentDate(), gLogin.CurrentUserName, QString()});
        if (done.isEmpty())
            return 4;
        CrashRoundDone();
    }
    // A kill may have left the bill issued or not, audited again or not.
    for (;;) {
        const SupplySignData::SignBill bill = SupplySignData::ReadBill(poid);
        if (bill.issued) {
            if (!SupplySignData::Unissue(poid))
                return 4;
            CrashRoundDone();
            continue;
        }
        if (bill.state != QStringLiteral("已审核"))
            ExecuteSQL(QStringLiteral("UPDATE Supply SET State = '已审核' WHERE POID = ?"), {poid});
        else if (SupplySignData::Issue({poid, QDate::currentDate(), gLogin.CurrentUserName, QString()}).isEmpty())
            return 4;
    }
}
