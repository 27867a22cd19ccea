#include "SalesWindows.h"

#include "WindowRegistry.h"
#include "OutListReportData.h"
#include "fOutBill.h"
#include "fOutListReportHistory.h"
#include "fSaleDayReportProfitShop.h"
#include "fSaleReportShopDateEx.h"
#include "fSaleReportShopVip.h"

void RegisterSalesWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    // The menu's stock-out bill opens a new bill.
    windows.Bind(QStringLiteral("actOutBill"), Window<TfrmOutBill>());
    // The shop sales reports.
    windows.Bind(QStringLiteral("actSaleReportVip"), Window<TfrmSaleReportShopVip>());
    windows.Bind(QStringLiteral("actPosProfit"), Window<TfrmSaleDayReportProfitShop>());
    windows.Bind(QStringLiteral("actSaleReportDate"), Window<TfrmSaleReportShopDateEx>());
    // A stock-out bill by its number, for the stock card and the other
    // subsystems; a reload shows another bill in the open window.
    windows.BindKeyed(QStringLiteral("OutBill"), QStringLiteral("OutBill"), Window<TfrmOutBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmOutBill*>(w)->LoadBill(keys.value(0)); });
    // A customer's sales history of a goods code (keys: code, customer name),
    // for the POS bill editor; it works with the rights of the shipped detail.
    windows.BindKeyed(OutListReportData::HistoryWindow, OutListReportData::Function,
                      Window<TfrmOutListReportHistory>(), [](QWidget* w, const QStringList& keys) {
                          static_cast<TfrmOutListReportHistory*>(w)->ShowHistory(keys.value(0), keys.value(1));
                      });
}
