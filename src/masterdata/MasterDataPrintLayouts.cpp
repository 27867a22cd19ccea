// The goods prints, registered for the check over every built-in layout.

#include "GoodsLabels.h"
#include "GoodsReports.h"
#include "RptLayoutRegistry.h"

namespace {

const bool registered = [] {
    RptRegisterLayout(QStringLiteral("款式清单"), [] { return GoodsReports::StyleList(); });
    RptRegisterLayout(QStringLiteral("颜色清单"), [] { return GoodsReports::ColourList(); }, [] {
        const SqlCondition listed(QStringLiteral("SELECT MMF.KCode FROM MMF"), {});
        return RptPrintDatasets{
            {GoodsReports::kColours, GoodsLabels::StatementRows(GoodsLabels::ColourListStatement(listed))}};
    });
    RptRegisterLayout(QStringLiteral("货品标签"), [] { return GoodsReports::Label(); });
    RptRegisterLayout(QStringLiteral("货品吊牌"), [] { return GoodsReports::Tag(); });
    RptRegisterLayout(QStringLiteral("标签批量"), [] { return GoodsReports::LabelBatch(); }, [] {
        return RptPrintDatasets{
            {GoodsReports::kQueue, GoodsLabels::StatementRows(GoodsLabels::LabelBatchStatement(QString()))}};
    });
    RptRegisterLayout(QStringLiteral("货品清单"), [] { return GoodsReports::GoodsList(); });
    RptRegisterLayout(QStringLiteral("列表标签"), [] { return GoodsReports::ListLabel(); });
    RptRegisterLayout(QStringLiteral("列表标签连续"), [] { return GoodsReports::ListLabelRun(); }, [] {
        return RptPrintDatasets{{GoodsReports::kQueue, GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement())}};
    });
    return true;
}();

} // namespace
