// The purchase prints, registered for the check over every built-in layout.

#include "GoodsLabels.h"
#include "InBillPrints.h"
#include "RptLayoutRegistry.h"

namespace {

const bool registered = [] {
    const auto bill = [] { return RptPrintDatasets{{InBillPrints::BillDataset, InBillPrints::PrintRows(QString())}}; };
    RptRegisterLayout(QStringLiteral("入库单 打印"), [] { return InBillPrints::BillTemplate1(); }, bill);
    RptRegisterLayout(QStringLiteral("入库单 打印二"), [] { return InBillPrints::BillTemplate2(); }, bill);
    RptRegisterLayout(QStringLiteral("入库单 标签"), [] { return InBillPrints::LabelTemplate(); }, [] {
        return RptPrintDatasets{
            {InBillPrints::LabelDataset, GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement())}};
    });
    return true;
}();

} // namespace
