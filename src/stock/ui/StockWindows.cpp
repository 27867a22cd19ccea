#include "StockWindows.h"

#include "CheckBillData.h"
#include "WindowRegistry.h"
#include "fCheckBill.h"
#include "fCheckList.h"
#include "fJxcAccountStockCard.h"
#include "fMoveBill.h"
#include "fStockList.h"

void RegisterStockWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    // A stocktaking bill by its number, for the stock card.
    windows.BindKeyed(QStringLiteral("CheckBill"), CheckBillData::Function, Window<TfrmCheckBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmCheckBill*>(w)->LoadBill(keys.value(0)); });
    // The stocktaking and stock-initialisation lists.
    windows.Bind(QStringLiteral("actCheckBill"), Window<TfrmCheckList>());
    windows.Bind(QStringLiteral("actCheckIni"), Window<TfrmCheckListIni>());
    // The menu's transfer bill opens a new bill.
    windows.Bind(QStringLiteral("actMoveBill"), Window<TfrmMoveBill>());
    // The stock query, from the menu and from "查询库存" (Ctrl+H) of the lists and bills.
    windows.Bind(QStringLiteral("actStockList"), Window<TfrmStockList>());
    // The stock card, from 库存管理 and 统计报表.
    windows.Bind(QStringLiteral("actJxcAccountList"), Window<TfrmJxcAccountStockCard>());
    windows.BindKeyed(StockListData::Function, StockListData::Function, Window<TfrmStockList>(), {});
}
