// Saves and posts POS sales paid by voucher, card and cash, each followed by
// the automatic split of one assembled goods, until PosSaleCrashDbTest kills
// it; a sale a kill left unposted is posted first. Arguments: those of CrashHarness's CrashHelperArgs().

#include "CrashHarness.h"
#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PosBillDOSData.h"
#include "SqlServices.h"

#include <QCoreApplication>

// Each way out has its own exit code: 2 no start, 3 bad arguments or session, 4 a leftover sale
// not posted, 5 no voucher left, 6 saving or posting failed, 7 the split failed, 8 a message came
// up.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto session = OpenCrashHelperSession(args);
    if (!session || args.size() < 6)
        return 3;
    // Declared after the session, so the scope ends before the session it points to.
    DbScope scope(session.get());
    SetDefaultGlobals();
    gSettings.OptSizeWidth = 5;
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.CurrentLocateId = QStringLiteral("101");
    gSettings.OptAllowBillAuto = true;
    // A message would wait for a click: a refusal ends the loop instead.
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        fprintf(stderr, "%s\n", qPrintable(r.text));
        std::exit(8);
        // Not reached, but it gives the lambda the int result that the presenter has to return.
        return int(IDOK);
    });
    if (!WaitForCrashStart())
        return 2;
    PosLine line;
    line.Code = QStringLiteral("A1");
    line.MatID = QStringLiteral("M1");
    line.SizeField = QStringLiteral("Size1");
    line.Qty = Money::fromInt(1);
    line.Price = line.Total = line.QuotePrice = line.RetailPrice = Money::fromInt(10);
    line.DisCount = Money::fromInt(100);
    PosBillDOSData::SaleHeader header;
    header.FillDate = QStringLiteral("2026-12-13");
    header.OutTypeID = QStringLiteral("1");
    header.OutTotal = Money::fromInt(10);
    for (;;) {
        // A kill between SaveBill and PostSale leaves a saved, unposted bill. It is posted before
        // a new sale starts, which keeps the test's bound of one open bill; its split is not made
        // up for.
        const QString open = SQLFirstValue(QStringLiteral("SELECT MatIOID FROM MatOut WHERE State = ?"),
                                           {QStringLiteral("未审核")});
        if (!open.isEmpty()) {
            if (!PosBillDOSData::PostSale(open))
                return 4;
            continue;
        }
        // The test lays its vouchers without IsUsed, hence the COALESCE. Their numbers are
        // zero-padded, so MIN takes them in order, and a voucher whose sale was lost in a kill is
        // picked again.
        const QString voucher = SQLFirstValue(
            QStringLiteral("SELECT MIN(CashPaperID) FROM CashPaper WHERE COALESCE(IsUsed, 0) = 0"));
        if (voucher.isEmpty())
            return 5;
        PosSale sale;
        sale.CustomerID = QStringLiteral("V01");
        sale.Lines << line;
        PosBillDOSData::Payment pay;
        pay.PayTypeName = QStringLiteral("现金");
        pay.PayReceived = Money::fromInt(10);
        pay.PayVoucherTotal = Money::fromInt(5);
        pay.PayVoucherIds = voucher;
        // The rows add up to the header's OutTotal: 5 + 2 + 3 = 10. The test counts on three rows
        // and a card debit of 2 per sale.
        pay.PayRows = QList<PosReceiveDOSData::PayRow>{
            {QStringLiteral("CASHPAPER"), QStringLiteral("现金券"), Money::fromInt(5)},
            {QStringLiteral("MEMORYCARD"), QStringLiteral("储值卡"), Money::fromInt(2)},
            {QStringLiteral("000"), QStringLiteral("现金"), Money::fromInt(3)}};
        QString number;
        if (!PosBillDOSData::SaveBill(sale, header, pay, number) || !PosBillDOSData::PostSale(number))
            return 6;
        // Takes one M9 apart into the one M1 it is made of, so the test expects M9 to fall and M1
        // to rise by one for each split.
        if (!PosBillDOSData::SplitBomPart(QStringLiteral("M1"), header.FillDate))
            return 7;
        CrashRoundDone();
    }
}
