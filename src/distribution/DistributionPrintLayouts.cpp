// The distribution prints, registered for the check over every built-in layout.

#include "BoxBillData.h"
#include "BoxBillPrints.h"
#include "BoxCheckData.h"
#include "RptLayoutRegistry.h"
#include "SupplyBillPrints.h"
#include "SupplyCheckData.h"

namespace {

// The lambda runs during static initialisation, once, and the constant exists only to make that
// happen. Templates and rows go in as functions, so this code itself builds no template and reads
// no rows at that point.
const bool registered = [] {
    const auto supply = [] {
        return RptPrintDatasets{{SupplyBillPrints::BillDataset, SupplyBillPrints::PrintRows(QString())}};
    };
    RptRegisterLayout(QStringLiteral("配货单 打印"), [] { return SupplyBillPrints::BillTemplate1(); }, supply);
    RptRegisterLayout(QStringLiteral("配货单 出货单打印"), [] { return SupplyBillPrints::BillTemplate2(); }, supply);
    // Only the pointer to the statement function is captured. The statement is built, with an
    // empty bill number, each time the returned function is called.
    const auto box = [](SqlCondition (*statement)(const QString&)) {
        return [statement] {
            return RptPrintDatasets{{BoxBillData::PrintDataset, BoxBillData::PrintRows(statement(QString()))}};
        };
    };
    RptRegisterLayout(QStringLiteral("装箱单 明细"), [] { return BoxBillPrints::DetailTemplate(); },
                      box(BoxBillData::OpenDetailPrintQuery));
    RptRegisterLayout(QStringLiteral("装箱单 箱唛"), [] { return BoxBillPrints::MarkTemplate(); },
                      box(BoxBillData::OpenMarkPrintQuery));
    RptRegisterLayout(QStringLiteral("装箱单 汇总"), [] { return BoxBillPrints::SummaryTemplate(); },
                      box(BoxBillData::OpenSummaryPrintQuery));
    // Stock-out and supply boxes come from different bills, so the same template is given two
    // datasets. The suffix keeps their names apart; without it both would carry PrintDataset's
    // name.
    RptRegisterLayout(QStringLiteral("验箱 出库单"), [] { return BoxCheckData::StockOutBillTemplate(); }, [] {
        return RptPrintDatasets{
            {BoxCheckData::PrintDataset, BoxCheckData::BillPrintRows(BoxBillData::BoxOwner::StockOut, QString())},
            {BoxCheckData::PrintDataset + QStringLiteral(" 配货单"),
             BoxCheckData::BillPrintRows(BoxBillData::BoxOwner::Supply, QString())}};
    });
    RptRegisterLayout(QStringLiteral("验箱 差额"), [] { return BoxCheckData::BalanceTemplate(); }, [] {
        return RptPrintDatasets{
            {BoxCheckData::PrintDataset, BoxCheckData::BalancePrintRows(BoxBillData::BoxOwner::StockOut, QString())},
            {BoxCheckData::PrintDataset + QStringLiteral(" 配货单"),
             BoxCheckData::BalancePrintRows(BoxBillData::BoxOwner::Supply, QString())}};
    });
    // The stored differences are read once and both datasets are derived from that one table, so
    // the lines and their sizes cannot disagree.
    RptRegisterLayout(QStringLiteral("配货差异"), [] { return SupplyCheckData::DiffTemplate(); }, [] {
        const RowTable stored = SupplyCheckData::StoredDiff(QString());
        return RptPrintDatasets{
            {SupplyCheckData::DiffDataset, SupplyCheckData::DiffRows(stored)},
            {SupplyCheckData::SizeDataset, SupplyCheckData::DiffSizeRows(stored, SupplyCheckData::ShownSizes())}};
    });
    return true;
}();

} // namespace
