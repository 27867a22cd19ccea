// The purchase prints, registered for the check over every built-in layout.

#include "InBillPrints.h"
#include "RptLayoutRegistry.h"

namespace {

const bool registered = [] {
    RptRegisterLayout(QStringLiteral("入库单 打印"), [] { return InBillPrints::BillTemplate1(); });
    RptRegisterLayout(QStringLiteral("入库单 打印二"), [] { return InBillPrints::BillTemplate2(); });
    RptRegisterLayout(QStringLiteral("入库单 标签"), [] { return InBillPrints::LabelTemplate(); });
    return true;
}();

} // namespace
