// The finance prints, registered for the check over every built-in layout.

#include "InPayExData.h"
#include "LedgerRpt.h"
#include "PayBillData.h"
#include "PrePayBillData.h"
#include "RptLayoutRegistry.h"

namespace {

const bool registered = [] {
    const auto pay = [] { return RptPrintDatasets{{PayBillData::PrintDataset, PayBillData::OpenPrintQuery(QString())}}; };
    RptRegisterLayout(QStringLiteral("付款单"), [] { return PayBillData::BuiltInTemplate(QStringLiteral("付 款 单")); }, pay);
    RptRegisterLayout(QStringLiteral("应付款调整单"), [] { return PayBillData::BuiltInTemplate(QStringLiteral("应付款调整单")); },
                      pay);
    RptRegisterLayout(QStringLiteral("预付款单"), [] { return PrePayBillData::BuiltInTemplate(); });
    RptRegisterLayout(QStringLiteral("付款核销"), [] { return InPayExData::BuiltInTemplate(); }, [] {
        return RptPrintDatasets{{InPayExData::HeadDataset,
                                 InPayExData::HeadRows(QString(), QDate::currentDate(), QDate::currentDate())},
                                {InPayExData::LinesDataset, InPayExData::LinesRows({})}};
    });
    RptRegisterLayout(QStringLiteral("往来帐"), [] { return LedgerRpt::BuiltInTemplate(); });
    return true;
}();

} // namespace
