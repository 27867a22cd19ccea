#include "FrameworkWindows.h"

#include "WindowRegistry.h"
#include "fBaseData.h"

void RegisterFrameworkWindows(WindowRegistry& windows)
{
    // Code table PayType / PayTypeID ordered by PayType, caption "收付款方式",
    // columns "编号" and "付款方式"; no right test.
    windows.Bind("actPayType", Window<TfrmBaseData>([](TfrmBaseData* w) {
                     w->SetTable("收付款方式", "PayTypeID", "PayType", 0, "PayType");
                     w->FillList({"编号", "付款方式"}, {0, 1});
                     w->f_bCanPick = false;
                 }));
}
