// The goods prints, registered for the check over every built-in layout.

#include "GoodsReports.h"
#include "RptLayoutRegistry.h"

namespace {

const bool registered = [] {
    RptRegisterLayout(QStringLiteral("款式清单"), [] { return GoodsReports::StyleList(); });
    RptRegisterLayout(QStringLiteral("颜色清单"), [] { return GoodsReports::ColourList(); });
    RptRegisterLayout(QStringLiteral("货品标签"), [] { return GoodsReports::Label(); });
    RptRegisterLayout(QStringLiteral("货品吊牌"), [] { return GoodsReports::Tag(); });
    RptRegisterLayout(QStringLiteral("标签批量"), [] { return GoodsReports::LabelBatch(); });
    RptRegisterLayout(QStringLiteral("货品清单"), [] { return GoodsReports::GoodsList(); });
    RptRegisterLayout(QStringLiteral("列表标签"), [] { return GoodsReports::ListLabel(); });
    RptRegisterLayout(QStringLiteral("列表标签连续"), [] { return GoodsReports::ListLabelRun(); });
    return true;
}();

} // namespace
