#include "fPOS_GiftList.h"

#include "GiftData.h"
#include "GiftWindows.h"
#include "ZStringGrid.h"
#include "fPOS_GiftEdit.h"

#include <QLabel>
#include <QToolButton>

TfrmPOS_GiftList::TfrmPOS_GiftList(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmPOS_GiftList"));
    setWindowTitle(QStringLiteral("积分礼品档案"));
    lblTitle->setText(QStringLiteral("积分礼品档案"));
    // No find dialog for gifts.
    btnLocate->hide();
}

void TfrmPOS_GiftList::RefreshList()
{
    const ListSqlParts parts = GiftData::GiftListStatement();
    Sql.SelectSql = parts.SelectSql;
    Sql.TailSql = parts.TailSql;
    GiftWindows::SetListColumns(grdData,
                                {{"礼品编号", 90}, {"名称", 200}, {"价值", 90}, {"积分额", 90}, {"积分截止日期", 110},
                                 {"积分提取最后日期", 130}, {"备注", 200}},
                                WidthKey(), m_widthsSet);
    grdData->SetNumericCols({2, 3});
    FillGrid({0, 1, 2, 3, 4, 5, 6}, {});
}

void TfrmPOS_GiftList::btnNewClick()
{
    TfrmBaseList::btnNewClick();
    GiftWindows::OpenChild<TfrmPOS_GiftEdit>(kGiftFunction);
}

void TfrmPOS_GiftList::btnSaveClick()
{
    const QString code = GiftWindows::CurrentCode(grdData);
    if (code.isEmpty())
        return;
    TfrmBaseList::btnSaveClick();
    auto* editor = GiftWindows::OpenChild<TfrmPOS_GiftEdit>(kGiftFunction);
    if (!editor)
        return;
    editor->UpdateCaption();
    editor->ShowRecord(code);
}

void TfrmPOS_GiftList::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    DeleteCurrentRow(GiftData::kGiftTable, GiftData::kKey);
}
