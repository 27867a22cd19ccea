// The goods prints, registered for the check over every built-in layout.

#include "GoodsLabels.h"
#include "GoodsReports.h"
#include "MatListAllData.h"
#include "MatListData.h"
#include "RptLayoutRegistry.h"

#include <memory>

namespace {

// Every listed goods of a goods list, as its window hands its rows to a print.
std::function<RptPrintDatasets()> listRows(CachedTableModel* (*newList)(QObject*),
                                          SqlCondition (*where)(const QString&, const QString&))
{
    // The two function pointers are captured and the list is built anew on each call, so
    // registering a layout reads no rows.
    return [newList, where] {
        // Made without a parent: the unique_ptr owns the model and frees it on return, so the rows
        // must be taken out by ListRows before that.
        const std::unique_ptr<CachedTableModel> list(newList(nullptr));
        list->open(where(QString(), QString()));
        // Has to come before ListRows, so that rows not yet fetched by open are in the print data
        // too.
        list->fetchAll();
        return RptPrintDatasets{{GoodsReports::kList, GoodsLabels::ListRows(*list)}};
    };
}

// The constant exists for its initialiser, which registers the layouts while the program loads.
// Nothing refers to it, so a linker may drop this object from a static library unless told to keep
// it.
const bool registered = [] {
    const auto goodsReportRows = listRows(MatListAllData::NewListModel, MatListAllData::FixedWhere);
    const auto goodsListRows = listRows(MatListData::NewListModel, MatListData::FixedWhere);
    RptRegisterLayout(QStringLiteral("款式清单"), [] { return GoodsReports::StyleList(); }, goodsReportRows);
    RptRegisterLayout(QStringLiteral("颜色清单"), [] { return GoodsReports::ColourList(); }, [] {
        // Has no WHERE, so the colour list covers the KCode of all goods.
        const SqlCondition listed(QStringLiteral("SELECT MMF.KCode FROM MMF"), {});
        return RptPrintDatasets{
            {GoodsReports::kColours, GoodsLabels::StatementRows(GoodsLabels::ColourListStatement(listed))}};
    });
    RptRegisterLayout(QStringLiteral("货品标签"), [] { return GoodsReports::Label(); }, goodsReportRows);
    RptRegisterLayout(QStringLiteral("货品吊牌"), [] { return GoodsReports::Tag(); }, goodsReportRows);
    RptRegisterLayout(QStringLiteral("标签批量"), [] { return GoodsReports::LabelBatch(); }, [] {
        return RptPrintDatasets{
            {GoodsReports::kQueue, GoodsLabels::StatementRows(GoodsLabels::LabelBatchStatement(QString()))}};
    });
    RptRegisterLayout(QStringLiteral("货品清单"), [] { return GoodsReports::GoodsList(); }, goodsListRows);
    RptRegisterLayout(QStringLiteral("列表标签"), [] { return GoodsReports::ListLabel(); }, goodsListRows);
    RptRegisterLayout(QStringLiteral("列表标签连续"), [] { return GoodsReports::ListLabelRun(); }, [] {
        return RptPrintDatasets{{GoodsReports::kQueue, GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement())}};
    });
    return true;
}();

} // namespace
