#include "fPOS_GiftTakeList.h"

#include "GiftData.h"
#include "GiftWindows.h"
#include "ZStringGrid.h"
#include "fPOS_GiftTakeEdit.h"

#include <QLabel>
#include <QToolButton>

TfrmPOS_GiftTakeList::TfrmPOS_GiftTakeList(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmPOS_GiftTakeList"));
    setWindowTitle(QStringLiteral("积分兑取记录"));
    lblTitle->setText(QStringLiteral("积分兑取记录"));
    // No find dialog for redemptions.
    btnLocate->hide();
}

void TfrmPOS_GiftTakeList::RefreshList()
{
    const ListSqlParts parts = GiftData::TakeListStatement();
    Sql.SelectSql = parts.SelectSql;
    Sql.TailSql = parts.TailSql;
    GiftWindows::SetListColumns(grdData,
                                {{"编号", 90}, {"兑取日期", 150}, {"消费积分", 90}, {"兑取礼品", 160}, {"礼品价值", 90},
                                 {"客户名称", 160}, {"签收人", 80}, {"经手人", 80}, {"备注", 200}},
                                WidthKey(), m_widthsSet);
    grdData->SetNumericCols({2, 4});
    FillGrid({0, 1, 2, 3, 4, 5, 6, 7, 8}, {2, 4});
}

void TfrmPOS_GiftTakeList::btnNewClick()
{
    TfrmBaseList::btnNewClick();
    GiftWindows::OpenChild<TfrmPOS_GiftTakeEdit>(kGiftTakeFunction);
}

void TfrmPOS_GiftTakeList::btnSaveClick()
{
    const QString code = GiftWindows::CurrentCode(grdData);
    if (code.isEmpty())
        return;
    TfrmBaseList::btnSaveClick();
    auto* editor = GiftWindows::OpenChild<TfrmPOS_GiftTakeEdit>(kGiftTakeFunction);
    if (!editor)
        return;
    editor->UpdateCaption();
    editor->ShowRecord(code);
}

void TfrmPOS_GiftTakeList::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    DeleteCurrentRow(GiftData::kTakeTable, GiftData::kKey);
}
