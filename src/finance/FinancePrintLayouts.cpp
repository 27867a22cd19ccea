// The finance prints, registered for the check over every built-in layout.

#include "InPayExData.h"
#include "LedgerRpt.h"
#include "PayBillData.h"
#include "PrePayBillData.h"
#include "RptLayoutRegistry.h"

namespace {

const bool registered = [] {
    RptRegisterLayout(QStringLiteral("付款单"), [] { return PayBillData::BuiltInTemplate(QStringLiteral("付 款 单")); });
    RptRegisterLayout(QStringLiteral("应付款调整单"), [] { return PayBillData::BuiltInTemplate(QStringLiteral("应付款调整单")); });
    RptRegisterLayout(QStringLiteral("预付款单"), [] { return PrePayBillData::BuiltInTemplate(); });
    RptRegisterLayout(QStringLiteral("付款核销"), [] { return InPayExData::BuiltInTemplate(); });
    RptRegisterLayout(QStringLiteral("往来帐"), [] { return LedgerRpt::BuiltInTemplate(); });
    return true;
}();

} // namespace
