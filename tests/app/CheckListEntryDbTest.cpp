// The stocktaking and stock-initialisation lists as the program opens them
// from the menu, on the delivered rows of a fresh database.

#include "CachedTableModel.h"
#include "CheckBillData.h"
#include "CheckListData.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "InBillEntryFixture.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "ZEdit.h"
#include "fCheckBill.h"
#include "fCheckList.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

namespace {

// Opens the two stocktaking lists from their menu entries and follows a bill out of each. The
// first test saves a count in a new bill window, finds it again in the list by its number and
// posts it there; the second shows that the initialisation list makes no bill until a usable
// starting month is set, then checks what the new bill is filled with. shownFields gives both
// tests the columns a grid shows.
class CheckListEntry : public InBillEntryFixture {
protected:
    // Keeps the grid's own column order, so comparing the result with the delivered layout checks
    // the order as well as the choice of columns.
    static QStringList shownFields(const DataGrid* grid)
    {
        QStringList shown;
        for (const DataGridColumn& c : grid->columns())
            if (c.visible)
                shown << c.fieldName;
        return shown;
    }
};

} // namespace

TEST_F(CheckListEntry, AGrantedUserCountsAndPostsFromTheStocktakingList)
{
    // The right to refresh the book is left out on purpose of this list; the refusal at the end of
    // the test depends on it.
    grant("CheckBill", "新单,新增,修改,保存,确认入帐,显示单价,显示成本价");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    f->action("actCheckBill")->trigger();
    auto* list = f->findChild<TfrmCheckList*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "盘点单查询");
    EXPECT_EQ(list->FunctionId, "CheckBill");
    EXPECT_EQ(shownFields(list->DBGrdData), FormStyle::GetVisibleFieldNames(CheckListData::LayoutId));
    EXPECT_TRUE(shownFields(list->DBGrdData).contains("CheckType"));

    list->btnNew->click();
    auto* bill = f->findChild<TfrmCheckBill*>();
    ASSERT_NE(bill, nullptr);
    // The line has to exist before CurrentRow can name it for the two values set next.
    bill->AppendBlankLine();
    bill->qryList->setValue(bill->CurrentRow(), "Code", QStringLiteral("A1"));
    bill->qryList->setValue(bill->CurrentRow(), "ChkSize1", QStringLiteral("2"));
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // The number is read only after saving and is the key by which the list finds the bill.
    const QString no = bill->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    bill->Modified = false;

    list->dtBeginDate->setDate(QDate::currentDate().addYears(-1));
    list->RefreshList(no);
    ASSERT_EQ(list->qrydata->rowCount(), 1);
    EXPECT_EQ(list->CurrentValue("CheckID"), no);
    msgs.clear();
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(list->CurrentValue("State"), "已入帐");
    // Once posted, the same button offers to undo the posting, and the bill can no longer be
    // deleted.
    EXPECT_EQ(list->btnConfirm->text(), "撤消入帐");
    EXPECT_FALSE(list->btnDelete->isEnabled());

    // Refreshing the book needs its own right.
    list->popRefreshBook->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

TEST_F(CheckListEntry, TheInitialisationListOpensANewBillBeforeTheFirstMonth)
{
    grant("CheckBillIni", "新单,新增,修改,保存");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    f->action("actCheckIni")->trigger();
    auto* list = f->findChild<TfrmCheckListIni*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "库存初始化单");
    EXPECT_EQ(list->lblNote->text(), "(初始化盘点单的备注默认为[库存初始化])");
    EXPECT_FALSE(shownFields(list->DBGrdData).contains("CheckType"));

    // An empty month and 190001 are both turned away: each click gives exactly one message and no
    // bill window. Clearing the messages on each pass keeps the counts apart.
    for (const char* month : {"", "190001"}) {
        gSettings.OptIniMonth = QString::fromLatin1(month);
        msgs.clear();
        list->btnNew->click();
        ASSERT_EQ(msgs.count(), 1) << month;
        EXPECT_EQ(msgs.last(), "请在系统参数->公司信息设定启用月份!");
        EXPECT_EQ(f->findChild<TfrmCheckBill*>(), nullptr);
    }
    // The bill is dated the day before the starting month begins: month 200405 with begin day 1
    // starts on 2004-05-01, which gives 2004-04-30.
    gSettings.OptIniMonth = QStringLiteral("200405");
    gSettings.OptBeginDay = 1;
    msgs.clear();
    list->btnNew->click();
    EXPECT_TRUE(msgs.anyStartsWith("系统参数当前设定的启用月份为200405"));
    auto* bill = f->findChild<TfrmCheckBill*>();
    ASSERT_NE(bill, nullptr);
    EXPECT_TRUE(bill->IniMode());
    EXPECT_EQ(bill->dtFillDate->date(), QDate(2004, 4, 30));
    EXPECT_EQ(bill->edtDes->text(), "库存初始化");
    EXPECT_FALSE(bill->edtDes->isEnabled());
}
