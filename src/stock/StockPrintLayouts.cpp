// The stock prints, registered for the check over every built-in layout.

#include "CheckBillData.h"
#include "CheckListData.h"
#include "JxcAccountCardData.h"
#include "MoveBillData.h"
#include "RptLayoutRegistry.h"
#include "StockListData.h"

namespace {

// Shared by the two layouts 盘点表 and 盘点空表, so a dataset added or renamed here changes what both are
// given.
RptPrintDatasets sheetRows()
{
    return {{CheckBillData::SheetDataset, CheckBillData::CheckSheetRows(QString(), 0)},
            {CheckBillData::SheetBillDataset, CheckBillData::CheckSheetBill(QString())}};
}

// The lambda is called on the spot, so the layouts register while this unit's statics are
// initialised; the bool exists only to trigger that.
const bool registered = [] {
    // Template and rows are handed over as functions, so registering itself builds no template and
    // runs no query this early.
    RptRegisterLayout(
        QStringLiteral("盘点表"), [] { return CheckBillData::CheckSheetTemplate(); },
        sheetRows);
    RptRegisterLayout(QStringLiteral("盘点空表"), [] { return CheckBillData::BlankSheetTemplate(); }, sheetRows);
    RptRegisterLayout(QStringLiteral("盘点漏盘表"), [] { return CheckBillData::MissingSheetTemplate(); }, [] {
        return RptPrintDatasets{
            {CheckBillData::MissingDataset, CheckBillData::MissingSheetRows(QString(), QString(), false)}};
    });
    // The dataset name is a literal here, not a shared constant, so renaming it in the template
    // means changing it here too.
    RptRegisterLayout(
        QStringLiteral("盘点单 批量打印"), [] { return CheckListData::BatchTemplate(); },
        [] { return RptPrintDatasets{{QStringLiteral("Query1"), CheckListData::BatchPrintRows({QString()})}}; });
    RptRegisterLayout(QStringLiteral("库存卡"), [] { return JxcAccountCardData::PrintTemplate(); },
                      [] { return RptPrintDatasets{{JxcAccountCardData::PrintDataset, JxcAccountCardData::PrintRows()}}; });
    RptRegisterLayout(QStringLiteral("调拨单"), [] { return MoveBillData::PrintTemplate(); },
                      [] { return RptPrintDatasets{{MoveBillData::PrintDataset, MoveBillData::PrintRows(QString())}}; });
    // The empty braces give a default ListFilter: no code or warehouse text, HideZero on,
    // ChosenLocates off. PrintRows returns null when its statement fails, so the dataset entry can
    // be null.
    RptRegisterLayout(
        QStringLiteral("库存查询"), [] { return StockListData::PrintTemplate(); },
        [] { return RptPrintDatasets{{StockListData::PrintDataset, StockListData::PrintRows({})}}; });
    return true;
}();

} // namespace
