// The points gift list and editor driven offscreen: a gift made from the list
// gets its number, an unchanged save does nothing, a changed date is a
// change, and the rights of "POS_Gift".

#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TestUser.h"
#include "RetailWindowOpener.h"
#include "ZStringGrid.h"
#include "fPOS_GiftEdit.h"
#include "fPOS_GiftList.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

class GiftEditWindow : public RetailWindowTest {
protected:
    MsgRecorder msgs;
};

TEST_F(GiftEditWindow, NewGiftFromTheListThenUnchangedAndDateOnlySaves)
{
    grant("POS_Gift", "新增,修改,保存,删除");
    auto* list = OpenChildWindow<TfrmPOS_GiftList>("POS_Gift");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grdData->Cells(0, list->grdData->RowCount() - 1), "合计: 0条记录");

    list->btnNew->click();
    auto* ed = opener.last<TfrmPOS_GiftEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), "礼品档案(新增)");
    EXPECT_EQ(ed->edtID->text(), "存盘自动编号");
    EXPECT_FALSE(ed->edtID->isEnabled());
    ed->edtShortNm->setText("保温杯");
    ed->edtNM->setText("25");
    ed->edtTEl->setText("100.5");
    ed->dtLinkNM->setDate(QDate(2024, 6, 30));
    ASSERT_TRUE(ed->btnSaveClick());
    EXPECT_EQ(msgs.last(), "礼品修改保存成功!");
    EXPECT_EQ(ed->edtID->text(), "001");
    EXPECT_EQ(ed->windowTitle(), "礼品档案(修改)");
    EXPECT_EQ(LookupFieldValue("POS_Gift", "GiftID", "001", "EndDate"), "2024-06-30");

    // Nothing changed: nothing is written and nothing is said.
    const int told = msgs.count();
    ExecuteSQL("UPDATE POS_Gift SET Des = 'elsewhere' WHERE GiftID = '001'");
    ASSERT_TRUE(ed->btnSaveClick());
    EXPECT_EQ(msgs.count(), told);
    EXPECT_EQ(LookupFieldValue("POS_Gift", "GiftID", "001", "Des"), "elsewhere");

    // A date alone is a change.
    ed->dtFax->setDate(QDate(2024, 7, 31));
    ASSERT_TRUE(ed->btnSaveClick());
    EXPECT_EQ(LookupFieldValue("POS_Gift", "GiftID", "001", "ValidDate"), "2024-07-31");

    // The list reloads after the save and opens the gift again.
    list->FormActivate();
    ASSERT_EQ(list->grdData->Cells(0, 1), "001");
    EXPECT_EQ(list->grdData->Cells(1, 1), "保温杯");
    list->grdData->SetCurrentCell(1, 1);
    list->btnSave->click();
    auto* again = opener.last<TfrmPOS_GiftEdit>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle(), "礼品档案(修改)");
    EXPECT_EQ(again->edtShortNm->text(), "保温杯");
    EXPECT_EQ(again->edtTEl->text(), "100.5");
    EXPECT_FALSE(again->btnNew->isEnabled());
}

TEST_F(GiftEditWindow, RightsOfTheGiftFunction)
{
    InsertRow("POS_Gift", {{"GiftID", "001"}, {"Name", "雨伞"}});
    // Without the function nothing opens.
    EXPECT_EQ(OpenChildWindow<TfrmPOS_GiftList>("POS_Gift"), nullptr);

    grant("POS_Gift", "删除");
    auto* list = OpenChildWindow<TfrmPOS_GiftList>("POS_Gift");
    ASSERT_NE(list, nullptr);
    list->grdData->SetCurrentCell(0, 1);
    list->btnSave->click();
    auto* ed = opener.last<TfrmPOS_GiftEdit>();
    ASSERT_NE(ed, nullptr);
    ed->edtShortNm->setText("大雨伞");
    EXPECT_FALSE(ed->btnSaveClick());
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(LookupFieldValue("POS_Gift", "GiftID", "001", "Name"), "雨伞");

    msgs.answers = {IDOK};
    list->btnDel->click();
    EXPECT_EQ(msgs.last(), "确定要删除“001”?");
    EXPECT_FALSE(KeyValueExists("POS_Gift", "GiftID", "001"));
}
