/*
 * Sets up the shared gift list with the title, statement, column captions and widths of the points
 * gifts, and supplies the gift editor as the window that the list opens.
 */
#include "fPOS_GiftList.h"

#include "GiftData.h"
#include "fPOS_GiftEdit.h"

TfrmPOS_GiftList::TfrmPOS_GiftList(QWidget* parent)
    : TfrmGiftListBase({"frmPOS_GiftList",
                        QStringLiteral("积分礼品档案"),
                        GiftData::GiftListStatement,
                        {{"礼品编号", 90}, {"名称", 200}, {"价值", 90}, {"积分额", 90}, {"积分截止日期", 110},
                         {"积分提取最后日期", 130}, {"备注", 200}},
                        {2, 3},
                        {},
                        kGiftFunction,
                        GiftData::kGiftTable},
                       parent)
{
}

TfrmGiftEditBase* TfrmPOS_GiftList::openEditor()
{
    return GiftWindows::OpenChild<TfrmPOS_GiftEdit>(kGiftFunction);
}
