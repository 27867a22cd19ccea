// The distribution prints, registered for the check over every built-in layout.

#include "BoxBillPrints.h"
#include "BoxCheckData.h"
#include "RptLayoutRegistry.h"
#include "SupplyBillPrints.h"
#include "SupplyCheckData.h"

namespace {

const bool registered = [] {
    RptRegisterLayout(QStringLiteral("配货单 打印"), [] { return SupplyBillPrints::BillTemplate1(); });
    RptRegisterLayout(QStringLiteral("配货单 出货单打印"), [] { return SupplyBillPrints::BillTemplate2(); });
    RptRegisterLayout(QStringLiteral("装箱单 明细"), [] { return BoxBillPrints::DetailTemplate(); });
    RptRegisterLayout(QStringLiteral("装箱单 箱唛"), [] { return BoxBillPrints::MarkTemplate(); });
    RptRegisterLayout(QStringLiteral("装箱单 汇总"), [] { return BoxBillPrints::SummaryTemplate(); });
    RptRegisterLayout(QStringLiteral("验箱 出库单"), [] { return BoxCheckData::StockOutBillTemplate(); });
    RptRegisterLayout(QStringLiteral("验箱 差额"), [] { return BoxCheckData::BalanceTemplate(); });
    RptRegisterLayout(QStringLiteral("配货差异"), [] { return SupplyCheckData::DiffTemplate(); });
    return true;
}();

} // namespace
