#include "FinanceWindows.h"

#include "WindowOpener.h"
#include "WindowRegistry.h"
#include "fInPayEx.h"
#include "fMonthConfirmPay.h"
#include "fMonthReportPay.h"
#include "fPayAdjust.h"
#include "fPayAdjustBill.h"
#include "fPayBegin.h"
#include "fPayBill.h"
#include "fPayList.h"
#include "fProviderList.h"
#include "fRecAdjust.h"

void RegisterFinanceWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    windows.Bind(QStringLiteral("actPayBegin"), Window<TfrmPayBegin>());
    windows.Bind(QStringLiteral("actPayBill"), Window<TfrmPayList>());
    windows.Bind(QStringLiteral("actPayConfirm"), Window<TfrmMonthConfirmPay>());
    windows.Bind(QStringLiteral("actPayAdjust"), Window<TfrmPayAdjust>());
    windows.Bind(QStringLiteral("actRecAdjust"), Window<TfrmRecAdjust>());
    windows.Bind(QStringLiteral("actInPayEx"), Window<TfrmInPayEx>());
    windows.Bind(QStringLiteral("actProviderList"), Window<TfrmProviderList>());
    windows.Bind(QStringLiteral("actPayMonthReport"), Window<TfrmMonthReportPay>());
    // A saved payment, or a bill-matched adjustment, by its number: for the payment list.
    windows.BindKeyed(QStringLiteral("PayBill"), QStringLiteral("PayBill"), Window<TfrmPayBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmPayBill*>(w)->LoadPayBill(keys.value(0)); });
    windows.BindKeyed(QStringLiteral("PayAdjustBill"), QStringLiteral("PayBill"), Window<TfrmPayAdjustBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmPayBill*>(w)->LoadPayBill(keys.value(0)); });
    // An adjustment row of the payment bill opens with the payment bill's rights.
    TfrmPayBill::PayAdjustmentOpener() = [](const QString& number) {
        if (auto* w = OpenChildWindow<TfrmPayAdjust>(QStringLiteral("PayBill")))
            w->ShowRecord(number);
    };
}
