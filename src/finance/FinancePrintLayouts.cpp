// The finance prints, registered for the check over every built-in layout.

#include "InPayExData.h"
#include "LedgerRpt.h"
#include "PayBillData.h"
#include "PrePayBillData.h"
#include "ProviderLedgerData.h"
#include "RptLayoutRegistry.h"

namespace {

// The registrations run as the initializer of this constant, during static initialization, and the
// constant exists only to trigger them. Each layout passes functions for its template and its
// datasets, so a query is opened when the dataset function is called and not here.
const bool registered = [] {
    // Both payment layouts share this function because they print the same dataset.
    const auto pay = [] { return RptPrintDatasets{{PayBillData::PrintDataset, PayBillData::OpenPrintQuery(QString())}}; };
    RptRegisterLayout(QStringLiteral("付款单"), [] { return PayBillData::BuiltInTemplate(QStringLiteral("付 款 单")); }, pay);
    RptRegisterLayout(QStringLiteral("应付款调整单"), [] { return PayBillData::BuiltInTemplate(QStringLiteral("应付款调整单")); },
                      pay);
    // A prepayment's amount is money paid, as on the payment bill: no price.
    RptRegisterLayout(QStringLiteral("预付款单"), [] { return PrePayBillData::BuiltInTemplate(); }, [] {
        return RptPrintDatasets{{PrePayBillData::PrintDataset, PrePayBillData::OpenPrintQuery(QString())}};
    });
    RptRegisterLayout(QStringLiteral("付款核销"), [] { return InPayExData::BuiltInTemplate(); }, [] {
        return RptPrintDatasets{{InPayExData::HeadDataset,
                                 InPayExData::HeadRows(QString(), QDate::currentDate(), QDate::currentDate())},
                                {InPayExData::LinesDataset, InPayExData::LinesRows({})}};
    });
    RptRegisterLayout(QStringLiteral("往来帐"), [] { return LedgerRpt::BuiltInTemplate(); }, [] {
        // One reading of the date serves head and rows, so their years agree even when midnight
        // passes between the two calls.
        const QDate today = QDate::currentDate();
        return RptPrintDatasets{
            {LedgerRpt::HeadDataset, LedgerRpt::Head(QString(), QString::number(today.year()), QString())},
            {LedgerRpt::RowsDataset,
             LedgerRpt::Rows(ProviderLedgerData::LedgerRows(today.year(), today.month(), false, QString()))}};
    });
    return true;
}();

} // namespace
