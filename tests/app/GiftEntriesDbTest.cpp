// 销售管理 → 积分礼品, 积分总换 and 会员资料 as the program binds them on a
// fresh database: each opens under its own function's right; a gift made in
// the gift list is redeemed by a member, and the member list shows the lower
// balance in the delivered layout.

#include "FormStyle.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "StockLookups.h"
#include "WindowChecks.h"
#include "ZStringGrid.h"
#include "fPOS_GiftEdit.h"
#include "fPOS_GiftList.h"
#include "fPOS_GiftTakeEdit.h"
#include "fPOS_GiftTakeList.h"
#include "fVipList.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {
// Both tests drive the windows through their main menu entries, looked up by action name, and read
// the outcome from recorded messages, the form's child windows and the stored data. Rights are
// granted by function name, which differs from the action name. The second test is one chain: the
// saved gift feeds the redemption, and the redemption feeds the balance read in the member grid,
// so its steps can't be reordered.
class GiftEntries : public MainWindowTest {};
} // namespace

TEST_F(GiftEntries, EachEntryOpensUnderItsOwnRight)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    struct Entry {
        const char* action; const char* function; const char* refusal;
    };
    const Entry entries[] = {
        {"actGift", "POS_Gift", "对不起,你没有操作本功能的权限!权限:POS_Gift"},
        {"actGiftTake", "POS_GiftTake", "对不起,你没有操作本功能的权限!"},
        {"actVip", "VIP", "对不起,你没有操作本功能的权限!"},
    };
    for (const Entry& e : entries) {
        // Taken afresh for each entry, because windows opened by earlier entries stay open and
        // still count.
        const int before = int(f->ChildForms().size());
        f->RunEntry(*FindMainMenuEntry(e.action));
        // Compared as a prefix, since only the first expected text runs on to the function name;
        // the other two stop after the common sentence.
        EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(e.refusal))) << qPrintable(msgs.last());
        EXPECT_EQ(f->ChildForms().size(), before) << e.action;
        // Granted only after the refusal has been checked, so the same entry is seen both closed
        // and open.
        grant(e.function, "新增,修改,保存,删除");
        f->RunEntry(*FindMainMenuEntry(e.action));
        EXPECT_EQ(f->ChildForms().size(), before + 1) << e.action;
    }
    EXPECT_NE(f->findChild<TfrmPOS_GiftList*>(), nullptr);
    EXPECT_NE(f->findChild<TfrmPOS_GiftTakeList*>(), nullptr);
    EXPECT_NE(f->findChild<TfrmVipList*>(), nullptr);
}

TEST_F(GiftEntries, AGiftMadeInTheListIsRedeemedAndTheMemberListShowsIt)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    for (const char* function : {"POS_Gift", "POS_GiftTake", "VIP"})
        grant(function, "新增,修改,保存,删除");
    // The starting balance of 100 is what the later figures rest on: one gift costing 30 must
    // leave 70.
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, ISVIP, ConsumeTotal) VALUES ('V0001', '张三', '√', 100)");

    f->RunEntry(*FindMainMenuEntry("actGift"));
    auto* gifts = f->findChild<TfrmPOS_GiftList*>();
    ASSERT_NE(gifts, nullptr);
    gifts->btnNew->click();
    auto* gift = f->findChild<TfrmPOS_GiftEdit*>();
    ASSERT_NE(gift, nullptr);
    gift->edtShortNm->setText("保温杯");
    // Here edtNM takes the points the gift costs; in the redemption window the control of the same
    // name takes the member's number.
    gift->edtNM->setText("30");
    gift->edtTEl->setText("80");
    ASSERT_TRUE(gift->btnSaveClick()) << qPrintable(msgs.last());
    gift->close();
    QCoreApplication::processEvents();

    f->RunEntry(*FindMainMenuEntry("actGiftTake"));
    auto* takes = f->findChild<TfrmPOS_GiftTakeList*>();
    ASSERT_NE(takes, nullptr);
    takes->btnNew->click();
    auto* take = f->findChild<TfrmPOS_GiftTakeEdit*>();
    ASSERT_NE(take, nullptr);
    take->edtNM->setText("V0001");
    // Entering the member number must already have listed the one gift saved above; selecting its
    // row then fills in the gift name.
    ASSERT_EQ(take->DBGridEh1->rowCount(), 1);
    take->DBGridEh1->setCurrentCell(0, 0);
    EXPECT_EQ(take->edtFax->text(), "保温杯");
    ASSERT_TRUE(take->btnSaveClick()) << qPrintable(msgs.last());
    EXPECT_EQ(msgs.last(), "礼品兑取保存成功!");
    take->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(GetMemberPoints("V0001"), Money::fromInt(70));

    f->RunEntry(*FindMainMenuEntry("actVip"));
    auto* members = f->findChild<TfrmVipList*>();
    ASSERT_NE(members, nullptr);
    const ZGrid* g = members->grdData;
    const QList<LayoutField> layout = FormStyle::VisibleFields("frmVIP");
    // Equal counts let the loop use one index for both layout field and grid column.
    ASSERT_EQ(g->ColCount(), layout.size());
    int left = -1;
    for (int c = 0; c < layout.size(); ++c) {
        EXPECT_EQ(g->Cells(c, 0), layout[c].FieldDes);
        if (layout[c].FieldNM == "LeftConsumeTotal")
            left = c;
    }
    // Still -1 if the layout has no such field, which stops the test before it is used as a
    // column.
    ASSERT_GE(left, 0);
    // Row 0 holds the headings, so the first member is in row 1.
    ASSERT_EQ(g->Cells(0, 1), "V0001");
    EXPECT_EQ(g->Cells(left, 1), "70");
    const QStringList offenders = WindowChecks::GridColumnsReadable(members);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join('\n'));
}
