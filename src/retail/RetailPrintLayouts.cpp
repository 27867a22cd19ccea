// The retail prints, registered for the check over every built-in layout.

#include "OutBillPosPrints.h"
#include "PrintBillData.h"
#include "RptLayoutRegistry.h"
#include "SalePromotionQueryData.h"

namespace {

// Initialising this constant runs the registrations at program start, without a call from
// elsewhere. The dataset queries sit inside the inner lambdas, so none is run by registering.
const bool registered = [] {
    using namespace OutBillPosPrints;
    // The captures copy k.print, because the lambdas are kept beyond the loop pass that k refers
    // to.
    for (const PrintKind& k : PrintKinds())
        RptRegisterLayout(
            QStringLiteral("POS销售单 ") + k.caption, [p = k.print] { return BuiltInTemplate(p); },
            [p = k.print] {
                RptPrintDatasets sets{{TotalsDataset, TotalsRow(Footers{}, Money())}};
                // The colour print reads its rows and its column titles from one pivot, so both
                // datasets must come from the same call.
                if (p == Print::Colours) {
                    const ColourPivot pivot = PrepareColourPivot(QString());
                    return sets << qMakePair(LineDataset, pivot.rows) << qMakePair(ColourTitleDataset, pivot.titles);
                }
                return sets << qMakePair(LineDataset,
                                         Rows(p == Print::ByStyle ? StyleStatement(QString()) : LineStatement(QString())));
            });
    // 40 lines and one pay row only size the page; the datasets are opened for an empty bill
    // number, with the date and unit columns included.
    RptRegisterLayout(QStringLiteral("销售小票"), [] { return PrintBillData::BuiltInReceipt(40, 1); }, [] {
        return RptPrintDatasets{{PrintBillData::LinesDataset, PrintBillData::ReceiptRows(QString(), true)},
                                {PrintBillData::PayDataset, PrintBillData::PayRowsDataset({})}};
    });
    RptRegisterLayout(
        QStringLiteral("促销查询"), [] { return SalePromotionQueryData::BuiltInTemplate(QStringLiteral("促销查询")); },
        [] {
            return RptPrintDatasets{
                {SalePromotionQueryData::kPrintDataset, SalePromotionQueryData::OpenPrintQuery(QString())}};
        });
    return true;
}();

} // namespace
