#include "FrameworkWindows.h"

#include "Globals.h"
#include "WindowRegistry.h"
#include "fBaseData.h"
#include "fBaseTree.h"

namespace {

// A code tree edited in the tree editor under its own caption and rules.
ChildWindowClass TreeEditor(const QString& caption, const QString& table, const QString& keyField,
                            const QString* treeRule, const QString* codeRule)
{
    return Window<TfrmBaseTree>([=](TfrmBaseTree* w) {
        w->setWindowTitle(caption);
        w->f_tblData = TreeTable(table, keyField, *treeRule, *codeRule, {0, 2});
    });
}

} // namespace

void RegisterFrameworkWindows(WindowRegistry& windows)
{
    windows.Bind("actSeries", TreeEditor("货品分类", "Series", "SeriesID", &gSettings.SeriesTreeRule,
                                         &gSettings.SeriesCodeRule));
    // Code table PayType / PayTypeID ordered by PayType, caption "收付款方式",
    // columns "编号" and "付款方式"; no right test.
    windows.Bind("actPayType", Window<TfrmBaseData>([](TfrmBaseData* w) {
                     w->SetTable("收付款方式", "PayTypeID", "PayType", 0, "PayType");
                     w->FillList({"编号", "付款方式"}, {0, 1});
                     w->f_bCanPick = false;
                 }));
}
