#include "FinanceWindows.h"

#include "WindowOpener.h"
#include "WindowRegistry.h"
#include "fMonthConfirmPay.h"
#include "fPayAdjust.h"
#include "fPayBegin.h"
#include "fPayBill.h"
#include "fRecAdjust.h"

void RegisterFinanceWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    windows.Bind(QStringLiteral("actPayBegin"), Window<TfrmPayBegin>());
    windows.Bind(QStringLiteral("actPayConfirm"), Window<TfrmMonthConfirmPay>());
    windows.Bind(QStringLiteral("actRecAdjust"), Window<TfrmRecAdjust>());
    // An adjustment row of the payment bill opens with the payment bill's rights.
    TfrmPayBill::PayAdjustmentOpener() = [](const QString& number) {
        if (auto* w = OpenChildWindow<TfrmPayAdjust>(QStringLiteral("PayBill")))
            w->ShowRecord(number);
    };
}
