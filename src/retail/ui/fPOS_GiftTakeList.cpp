/*
 * Describes the redemption list to the shared gift list base, which gets its caption, query,
 * column titles with widths, function and table from one initialiser. Only the editor is chosen
 * here, opened as a child window under the same function constant.
 */
#include "fPOS_GiftTakeList.h"

#include "GiftData.h"
#include "fPOS_GiftTakeEdit.h"

TfrmPOS_GiftTakeList::TfrmPOS_GiftTakeList(QWidget* parent)
    : TfrmGiftListBase({"frmPOS_GiftTakeList",
                        QStringLiteral("积分兑取记录"),
                        GiftData::TakeListStatement,
                        {{"编号", 90}, {"兑取日期", 150}, {"消费积分", 90}, {"兑取礼品", 160}, {"礼品价值", 90},
                         {"客户名称", 160}, {"签收人", 80}, {"经手人", 80}, {"备注", 200}},
                        {2, 4},
                        {2, 4},
                        kGiftTakeFunction,
                        GiftData::kTakeTable},
                       parent)
{
}

TfrmGiftEditBase* TfrmPOS_GiftTakeList::openEditor()
{
    return GiftWindows::OpenChild<TfrmPOS_GiftTakeEdit>(kGiftTakeFunction);
}
