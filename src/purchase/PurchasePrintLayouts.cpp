// The purchase prints, registered for the check over every built-in layout.

#include "GoodsLabels.h"
#include "InBillPrints.h"
#include "InListData.h"
#include "RptLayoutRegistry.h"

namespace {

// The lambda runs while the program's static objects are initialised, so the registrations need no
// call; the bool only gives it something to initialise.
const bool registered = [] {
    // The rows are asked for with an empty bill number and from inside a callable, so registering
    // a layout reads nothing by itself.
    const auto bill = [] { return RptPrintDatasets{{InBillPrints::BillDataset, InBillPrints::PrintRows(QString())}}; };
    RptRegisterLayout(QStringLiteral("入库单 打印"), [] { return InBillPrints::BillTemplate1(); }, bill);
    RptRegisterLayout(QStringLiteral("入库单 打印二"), [] { return InBillPrints::BillTemplate2(); }, bill);
    RptRegisterLayout(QStringLiteral("入库单 标签"), [] { return InBillPrints::LabelTemplate(); }, [] {
        return RptPrintDatasets{
            {InBillPrints::LabelDataset, GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement())}};
    });
    RptRegisterLayout(
        QStringLiteral("入库单 批量打印"), [] { return InListData::BatchTemplate(); },
        [] { return RptPrintDatasets{{QStringLiteral("Query1"), InListData::BatchPrintRows({QString()})}}; });
    return true;
}();

} // namespace
