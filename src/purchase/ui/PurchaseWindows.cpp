#include "PurchaseWindows.h"

#include "WindowRegistry.h"
#include "fINBill.h"
#include "fINBillFee.h"
#include "fInList.h"
#include "fInListRed.h"
#include "fInListReport.h"
#include "fInSumReport.h"

void RegisterPurchaseWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    windows.Bind(QStringLiteral("actInBill"), Window<TfrmInList>());
    // Returns to the provider: the list in red mode, so its new bills start red.
    windows.Bind(QStringLiteral("actInBillReturn"), Window<TfrmInListRed>(), [](QWidget* w) {
        auto* list = static_cast<TfrmInListRed*>(w);
        list->RedMode = true;
        list->setWindowTitle(QStringLiteral("次品退厂单查询"));
    });
    windows.Bind(QStringLiteral("actInReportList"), Window<TfrmInListReport>());
    windows.Bind(QStringLiteral("actInReportSum"), Window<TfrmInSumReport>());
    // A stock-in bill by its number, for the stock card, the payments and the provider statement.
    windows.BindKeyed(QStringLiteral("InBill"), QStringLiteral("InBill"), Window<TfrmInBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmInBill*>(w)->LoadBill(keys.value(0)); });
    // A new fee bill from the menu; a stored one by its number, for the provider statement.
    windows.Bind(QStringLiteral("actInBillFee"), Window<TfrmInBillFee>());
    windows.BindKeyed(QStringLiteral("InBillFee"), QStringLiteral("InBillFee"), Window<TfrmInBillFee>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmInBillFee*>(w)->LoadBill(keys.value(0)); });
}
