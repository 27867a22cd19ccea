// The redemption editor and list driven offscreen: the member look-up with
// balance and reachable gifts, choosing a gift, F3 and F4, the save and its
// refusals, and deleting a redemption in the list giving the points back.

#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TestDb.h"
#include "TestUser.h"
#include "RetailWindowOpener.h"
#include "ZStringGrid.h"
#include "fPOS_GiftTakeEdit.h"
#include "fPOS_GiftTakeList.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

QStringList giftNames(const QTableWidget* grid)
{
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names << grid->item(r, 0)->text();
    return names;
}

} // namespace

class GiftTakeWindow : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow("Customer", {{"CustomerID", "V1"}, {"Name", "张三"}, {"ISVIP", "√"}, {"VipType", "金卡"},
                               {"State", "正常"}, {"validDate", "2030-12-31"}, {"ConsumeTotal", "100"}});
        InsertRow("Customer", {{"CustomerID", "C9"}, {"Name", "普通客户"}, {"ConsumeTotal", "500"}});
        const char* gifts[][4] = {{"001", "雨伞", "100", "30"}, {"002", "电饭锅", "100.5", "90"}, {"003", "钥匙扣", "20", "5"}};
        for (const auto& g : gifts)
            InsertRow("POS_Gift", {{"GiftID", g[0]}, {"Name", QString::fromUtf8(g[1])}, {"ConsumeTotal", g[2]}, {"ValueTotal", g[3]}});
    }
    // The redemption list under the rights given, and a new redemption from it.
    std::pair<TfrmPOS_GiftTakeList*, TfrmPOS_GiftTakeEdit*> openNew(const QString& rights)
    {
        grant("POS_GiftTake", rights);
        auto* list = OpenChildWindow<TfrmPOS_GiftTakeList>("POS_GiftTake");
        if (!list)
            return {};
        list->btnNew->click();
        return {list, opener.last<TfrmPOS_GiftTakeEdit>()};
    }
    MsgRecorder msgs;
};

TEST_F(GiftTakeWindow, RedeemThroughTheEditorAndGiveBackInTheList)
{
    const auto [list, ed] = openNew("新增,修改,保存,删除");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), "礼品兑取(新增)");
    EXPECT_EQ(ed->edtShortNm->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(ed->edtPurchase->text(), "李四");

    ed->edtNM->setText("V1");
    EXPECT_EQ(ed->edtEmail->text(), "张三");
    EXPECT_EQ(ed->eVIPType->text(), "金卡");
    EXPECT_EQ(ed->edtState->text(), "正常");
    EXPECT_EQ(ed->eVaDate->text(), "2030-12-31");
    EXPECT_EQ(ed->edtTEl->text(), "100.00");
    EXPECT_EQ(giftNames(ed->DBGridEh1), QStringList({"钥匙扣", "雨伞"}));

    // A gift row proposes its name and value; F4 takes the whole balance, F3 the value again.
    ed->DBGridEh1->setCurrentCell(1, 0);
    EXPECT_EQ(ed->edtFax->text(), "雨伞");
    EXPECT_EQ(ed->edtCredit->text(), "30");
    QTest::keyClick(ed->edtCredit, Qt::Key_F4);
    EXPECT_EQ(ed->edtCredit->text(), "100.00");
    QTest::keyClick(ed->edtCredit, Qt::Key_F3);
    EXPECT_EQ(ed->edtCredit->text(), "30");

    ASSERT_TRUE(ed->btnSaveClick());
    EXPECT_EQ(msgs.last(), "礼品兑取保存成功!");
    EXPECT_EQ(ed->edtID->text(), "001");
    EXPECT_EQ(GetMemberPoints("V1"), Money::fromInt(70));
    EXPECT_EQ(LookupFieldValue("POS_GiftTake", "GiftID", "001", "ValueTotal").toDouble(), 30.0);

    // The printout fills each template object named after a field with its text.
    RptReport report(TfrmPOS_GiftTakeEdit::BuiltInTemplate());
    for (const auto& [name, text] : ed->PrintFields())
        EXPECT_TRUE(report.setMemo(name, text)) << qPrintable(name);
    const QStringList printed = report.prepare().texts();
    for (const char* text : {"001", "V1", "张三", "雨伞", "30", "李四"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;

    list->FormActivate();
    ASSERT_EQ(list->grdData->Cells(0, 1), "001");
    EXPECT_EQ(list->grdData->Cells(5, 1), "张三");
    EXPECT_EQ(list->grdData->Cells(3, 1), "雨伞");
    list->grdData->SetCurrentCell(0, 1);
    msgs.answers = {IDOK};
    list->btnDel->click();
    EXPECT_EQ(msgs.last(), "确定要删除“001”?");
    EXPECT_EQ(GetMemberPoints("V1"), Money::fromInt(100));
}

TEST_F(GiftTakeWindow, NoMemberNoBalanceAndRefusals)
{
    const auto ed = openNew("新增,保存").second;
    ASSERT_NE(ed, nullptr);
    ed->edtNM->setText("V1");
    ASSERT_EQ(ed->DBGridEh1->rowCount(), 2);
    // A card that is no member's clears the member, the balance and the gifts.
    for (const char* card : {"C9", "V1' OR '1'='1", ""}) {
        ed->edtNM->setText("V1");
        ed->edtNM->setText(QString::fromUtf8(card));
        EXPECT_EQ(ed->edtEmail->text(), "") << card;
        EXPECT_EQ(ed->edtTEl->text(), "") << card;
        EXPECT_EQ(ed->DBGridEh1->rowCount(), 0) << card;
    }
    struct Case {
        const char* card; const char* gift; const char* credit; const char* message;
    };
    const Case cases[] = {
        {"C9", "雨伞", "30", "请输入会员卡号!"},
        {"V1", "", "30", "请选择兑取礼品!"},
        {"V1", "电饭锅", "130", "抵扣积分不能大于会员的当前积分(100.00)!"},
    };
    for (const Case& c : cases) {
        ed->edtNM->setText(QString::fromUtf8(c.card));
        ed->edtFax->setText(QString::fromUtf8(c.gift));
        ed->edtCredit->setText(QString::fromUtf8(c.credit));
        EXPECT_FALSE(ed->btnSaveClick()) << c.message;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM POS_GiftTake").toInt(), 0);

    // Enter finds the one member whose name holds the text.
    ed->edtNM->setText("张");
    QTest::keyClick(ed->edtNM, Qt::Key_Return);
    EXPECT_EQ(ed->edtNM->text(), "V1");
}
