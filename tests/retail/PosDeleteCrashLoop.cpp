// Writes a card-paid POS bill with its spent cash vouchers and deletes it
// from the list, in turn, until PosDeleteCrashDbTest kills it. Arguments:
// those of CrashHarness's CrashHelperArgs(), then the bill's number.

#include "CrashHarness.h"
#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "OutListPosData.h"
#include "PosDeleteCrashBill.h"
#include "SqlServices.h"

#include <QCoreApplication>
#include <QThread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto session = OpenCrashHelperSession(args);
    if (!session || args.size() < 7)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    gSettings.OptSizeWidth = 5;
    gLogin.CurrentUserName = QStringLiteral("李四");
    // Any message would wait for a hand that never comes.
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDOK); });
    const QString no = args.at(6);
    if (!WaitForCrashStart())
        return 2;
    for (;;) {
        // Whichever state a kill left, the loop goes on from it.
        if (!KeyValueExists(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), no)) {
            if (!PosDeleteCrashBill::Write(no))
                return 4;
            CrashRoundDone();
            continue;
        }
        // The written bill lasts a moment, so kills find it as well as none.
        QThread::msleep(100);
        if (!OutListPosData::DeleteBill(no, QStringLiteral("POS销售单")))
            return 5;
    }
}
