// The retail prints, registered for the check over every built-in layout.

#include "OutBillPosPrints.h"
#include "PrintBillData.h"
#include "RptLayoutRegistry.h"
#include "SalePromotionQueryData.h"

namespace {

const bool registered = [] {
    for (const OutBillPosPrints::PrintKind& k : OutBillPosPrints::PrintKinds())
        RptRegisterLayout(QStringLiteral("POS销售单 ") + k.caption,
                           [p = k.print] { return OutBillPosPrints::BuiltInTemplate(p); });
    RptRegisterLayout(QStringLiteral("销售小票"), [] { return PrintBillData::BuiltInReceipt(40, 1); });
    RptRegisterLayout(QStringLiteral("促销查询"), [] { return SalePromotionQueryData::BuiltInTemplate(QStringLiteral("促销查询")); });
    return true;
}();

} // namespace
