// Clearing data from the main window on a fresh database of every module:
// posted stock-in and stock-out bills and their stock go, the built-in user
// and the head warehouse stay; only a super user gets the window.

#include "BoxCheckData.h"
#include "InBillEntryFixture.h"
#include "Login.h"
#include "MainMenu.h"
#include "PickerBindings.h"
#include "PickerHooks.h"
#include "UInBill.h"
#include "UOutBill.h"
#include "fEmptyData.h"
#include "fLocate.h"

#include <QApplication>
#include <QDate>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the clear-data entry through the real main window and compares table counts before and
// after. Each test fills the tables, shows the main form, then hands runEntry a callback that
// presses a button in the modal window. The recorded messages and the row counts then tell what
// happened. gLogin.IsSuperUser is global and decides whether the window opens, so it has to be set
// before the entry is run.
class EmptyDataEntry : public InBillEntryFixture {
protected:
    static int rows(const char* table)
    {
        // A table name cannot be a bound parameter, so it is pasted into the SQL text; pass only
        // fixed names.
        return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    // Runs the menu entry; act gets the window when it opens.
    bool runEntry(const std::function<void(TfrmEmptyData*)>& act)
    {
        bool opened = false;
        // Queued before RunEntry because a modal window keeps RunEntry from returning: the timer
        // fires inside that window's own event loop. The callback must close the window, or
        // RunEntry would not come back.
        QTimer::singleShot(0, [&opened, act] {
            auto* w = qobject_cast<TfrmEmptyData*>(QApplication::activeModalWidget());
            if (!w)
                return;
            opened = true;
            act(w);
        });
        form->RunEntry(*FindMainMenuEntry("actEmptyData"));
        // When no window opened, the timer is still waiting. It has to run here, while the local
        // it captured by reference still exists; it then finds no modal window and opened stays
        // false.
        QCoreApplication::processEvents();
        return opened;
    }
};

} // namespace

TEST_F(EmptyDataEntry, ASuperUserClearsThePostedBillsAndTheBuiltInRowsStay)
{
    MsgRecorder msgs;
    ASSERT_EQ(storedBill("IN-A"), "IN-A");
    {
        TUInBill posting;
        ASSERT_TRUE(posting.PostBill("IN-A", true));
    }
    InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}});
    InsertRow("MatOut", {{"MatIOID", "OUT-1"}, {"LocateID", "101"}, {"CustomerID", "C01"}, {"State", "已审核"},
                         {"FillDate", QDate::currentDate()}});
    InsertRow("MatOutList", {{"MatIOID", "OUT-1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1},
                             {"Price", 20}, {"Total", 20}});
    {
        TUOutBill posting;
        ASSERT_TRUE(posting.PostBill("OUT-1", true));
    }
    // Without stock at this point, the zero count after the clearing would prove nothing.
    ASSERT_GT(rows("Stock"), 0);
    makeForm()->show();

    // Not a super user: told so, and no window.
    msgs.clear();
    // The callback presses cancel, so a window that opened by mistake would close without clearing
    // and fail the test instead of blocking it.
    EXPECT_FALSE(runEntry([](TfrmEmptyData* w) { w->btnCancel->click(); }));
    EXPECT_EQ(msgs.last(), "只有管理员才能操作此功能！");
    EXPECT_EQ(rows("MatIN"), 1);

    gLogin.IsSuperUser = true;
    msgs.clear();
    EXPECT_TRUE(runEntry([](TfrmEmptyData* w) { w->btnOK->click(); }));
    EXPECT_EQ(msgs.last(), "清空系统数据完成!");
    for (const char* table : {"MatIN", "MatINList", "MatOut", "MatOutList", "Stock", "LogFile"})
        EXPECT_EQ(rows(table), 0) << table;
    // The event log is checked apart from the emptied tables because two rows are expected in it
    // after the clearing.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog"), "2");
    EXPECT_EQ(LookupFieldValue("MMF", "MatID", "M1", "Code"), "A1");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "C01", "Name"), "甲客户");

    LoginLogic login;
    // Replaces the login's waiting hook with one that returns at once.
    login.Delay = [](int) {};
    ASSERT_EQ(login.Confirm("系统管理员", ""), LoginResult::Succeeded);
    EXPECT_EQ(gLogin.CurrentUserId, "000");

    BindProgramPickers();
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* tree = qobject_cast<TfrmLocate*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        shown = tree->NodeOfCode("101") != nullptr;
        tree->SelectCode("101");
        tree->btnExit->click();
    });
    // The picker blocks until its window closes, so the timer above must already be queued. It
    // returns the code selected in the tree before btnExit was clicked.
    EXPECT_EQ(LocatePicker()(nullptr), "101");
    EXPECT_TRUE(shown);
}

// A supply bill packed and checked, with a voucher and a pick mark: clearing
// the business data takes all of it, so the next bill that draws the same
// number finds no box of the cleared one.
TEST_F(EmptyDataEntry, ClearingTakesTheBoxesVouchersAndMarksOfTheClearedBills)
{
    MsgRecorder msgs;
    const QString no = QStringLiteral("PH2612-0001");
    // Called before and after the clearing, so both bills carry the same number and the same
    // single piece.
    auto supplyBill = [&no] {
        InsertRow("Supply", {{"POID", no}, {"LocateIDOut", "101"}, {"LocateIDIN", "1"}, {"State", "已审核"},
                             {"FillDate", QDate::currentDate()}});
        InsertRow("SupplyList", {{"POID", no}, {"MatID", "M1"}, {"Qty", 1}, {"Size1", 1}, {"Price", 10}, {"Total", 10}});
    };
    supplyBill();
    InsertRow("Box", {{"BoxID", no + "001"}, {"SupplyID", no}, {"LocateIDOut", "101"}, {"LocateIDIN", "1"}});
    // The box holds 3 pieces against 1 on the bill, so a box left over from the cleared bill would
    // show up in the later balance.
    InsertRow("BoxList", {{"BoxID", no + "001"}, {"MatID", "M1"}, {"Qty", 3}, {"Size1", 3}});
    const QList<BoxCheckData::BalanceRow> before = BoxCheckData::Balance(BoxCheckData::BoxOwner::Supply, no);
    ASSERT_EQ(before.size(), 1);
    ASSERT_TRUE(before.first().packed);
    ASSERT_TRUE(BoxCheckData::Confirm(BoxCheckData::BoxOwner::Supply, no, before));
    InsertRow("Voucher", {{"KeyID", "00000001"}, {"ID", no}, {"VoucherID", "记" + no}});
    InsertRow("VoucherList", {{"VoucherID", "记" + no}, {"DebitTotal", 30}});
    InsertRow("BillPick", {{"BillTable", "Supply"}, {"UsrID", "007"}, {"BillNo", no}});

    gLogin.IsSuperUser = true;
    makeForm()->show();
    EXPECT_TRUE(runEntry([](TfrmEmptyData* w) { w->btnOK->click(); }));
    EXPECT_EQ(msgs.last(), "清空系统数据完成!");
    for (const char* table :
         {"Supply", "SupplyList", "Box", "BoxList", "BoxDiffer", "Voucher", "VoucherList", "BillPick"})
        EXPECT_EQ(rows(table), 0) << table;

    supplyBill();
    const QList<BoxCheckData::BalanceRow> after = BoxCheckData::Balance(BoxCheckData::BoxOwner::Supply, no);
    ASSERT_EQ(after.size(), 1);
    // The new bill shows only its own line: 1 piece distributed, none delivered, not packed. The
    // old box would have given a packed row.
    EXPECT_FALSE(after.first().packed);
    EXPECT_EQ(after.first().distributeQty, Money::fromInt(1));
    EXPECT_TRUE(after.first().deliverQty.isZero());
}
