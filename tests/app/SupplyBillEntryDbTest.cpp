// The supply bill window as the program opens it: from the stock menu as a
// new bill under the right of "SupplyBill", and by number as the stock card
// opens it, on the delivered rows of a fresh database.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "SqlServices.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "GoodsPrinter.h"
#include "ReportPdf.h"
#include "fSelectData1.h"
#include "fSupplyBill.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

namespace {

// Holds what the tests share: warehouse 102 as the receiving side, goods MA1 and MB2, and a stored
// bill SUP-A from 101 to 102 with one line. A test that needs a new bill goes through openFromMenu
// instead.
class SupplyBillEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp only returns from that function, so it is asked for again
        // before the first row is written.
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptAllowBillAuto = true;
        gLogin.HomeLocateId = QStringLiteral("101");
        ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')");
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
        // Each MatID is "M" plus the code, giving MA1 and MB2, the keys that the stock, bill and
        // request rows use. KeyMatID repeats the MatID, so each goods is its own key row.
        for (const char* code : {"A1", "B2"})
            InsertRow("MMF", {{"MatID", QString::fromLatin1("M") + code}, {"Code", code}, {"KeyMatID", QString::fromLatin1("M") + code},
                              {"Name", "衬衫"}, {"CostPrice", 8}});
        InsertRow("Stock", {{"MatID", "MA1"}, {"LocateID", "101"}, {"Qty", 10}});
        // The transport mark and the two names are later marks that the supply bill window must
        // leave alone when it saves; the keyed test reads them back.
        InsertRow("Supply", {{"POID", "SUP-A"}, {"LocateIDOut", "101"}, {"LocateIDIN", "102"}, {"State", "未审核"},
                             {"TranSportTag", "√"}, {"CheckNM", "王五"}, {"ConfirmNM", "赵六"}});
        // Qty equals Size1 here, so a quantity that follows a changed size can be told from one
        // left as it was.
        InsertRow("SupplyList", {{"POID", "SUP-A"}, {"MatID", "MA1"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1}});
    }
    // Returns null when the action opened no window, which is how a test sees a refusal. findChild
    // gives whichever bill window it finds first, so an earlier one must be closed and deleted
    // before a second call.
    TfrmSupplyBill* openFromMenu(TMainForm* f)
    {
        f->findChild<QAction*>("actSupplyBill")->trigger();
        return f->findChild<TfrmSupplyBill*>();
    }
};

} // namespace

// Walks one bill from the refused opening to the stored lines; the order matters, since the
// opening without a right has to be tried before the grant.
TEST_F(SupplyBillEntry, TheStockMenuOpensANewBillThatSavesUnderADrawnNumber)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    // Nothing has been granted for "SupplyBill" yet, so the action leaves no window behind.
    EXPECT_EQ(openFromMenu(f), nullptr);

    grant("SupplyBill", "新单,保存");
    TfrmSupplyBill* bill = openFromMenu(f);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "SupplyBill");
    EXPECT_EQ(bill->windowTitle(), "配货单");
    // A new bill shows this placeholder; its real number is there only after the save.
    EXPECT_EQ(bill->BillNo(), "<新配货单>");
    QStringList shown;
    for (const DataGridColumn& c : bill->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // The layout's list is cut to the number of shown columns, so the grid must follow the
    // layout's order from the start but may end before it. An empty grid would pass this too,
    // which the count on the next line rules out.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("SupplyList").mid(0, shown.size()));
    EXPECT_GE(shown.size(), 10);

    bill->edtlocateIDIn->setText("102");
    for (const char* code : {"A1", "B2"}) {
        // The row is appended first and then addressed as the last one. The cell is made current
        // before its value is set, in the order a user would reach and fill it.
        bill->AppendEmptyRow();
        const int row = bill->qryList->rowCount() - 1;
        bill->SetCurrent(row, "Code");
        bill->qryList->setValue(row, "Code", QString::fromLatin1(code));
    }
    // Emptied so that the last message can only come from this save.
    msgs.clear();
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // Read after the save, because the stored lines are looked up under the drawn number and not
    // under the placeholder.
    const QString no = bill->BillNo();
    EXPECT_NE(no, "<新配货单>");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM SupplyList WHERE POID = ?", {no}), "2");
    bill->Modified = false;
}

// Opens the stored bill by its number, changes one size and compares the header's marks and the
// line's quantity in the database.
TEST_F(SupplyBillEntry, AKeyedOpeningShowsTheBillAndItsSaveKeepsTheLaterMarks)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    ASSERT_TRUE(KeyedWindowRegistered("SupplyBill"));
    grant("SupplyBill", "保存");
    // The cast gives null both when nothing opened and when a window of another class did, so the
    // assertion below covers both.
    auto* bill = qobject_cast<TfrmSupplyBill*>(OpenKeyedWindow("SupplyBill", "SUP-A"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->BillNo(), "SUP-A");
    EXPECT_FALSE(bill->IsNewBill);
    EXPECT_EQ(bill->qryList->rowCount(), 1);
    EXPECT_EQ(bill->edtlocateIDIn->text(), "102");
    // The bill row stores only the code 102; the name belongs to the Locate row of the fixture.
    EXPECT_EQ(bill->edtLocateINNM->text(), "二仓");

    // Only the size is changed, from 1 to 3. The quantity of 3 expected below therefore has to be
    // worked out by the window.
    bill->qryList->setValue(0, "Size1", "3");
    msgs.clear();
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // One place for each of the four selected columns, in the order of the SELECT.
    QStringList v(4);
    SQLFirstValues("SELECT h.TranSportTag, h.CheckNM, h.ConfirmNM, l.Qty FROM Supply h JOIN SupplyList l ON l.POID = h.POID "
                   "WHERE h.POID = 'SUP-A'",
                   {}, v);
    // The quantity goes through Money so that the comparison does not depend on how many decimals
    // the database returns, such as 3 or 3.00.
    v[3] = Money::fromString(v[3]).toPlainString();
    // The first three values are those the fixture stored; a save that rewrote the whole header
    // from the window's fields could lose them.
    EXPECT_EQ(v, (QStringList{"√", "王五", "赵六", "3"}));
    bill->Modified = false;
}

// Follows two requests through one bill: import, save, audit, print and the separate manager's
// check, each step working on what the one before it left.
TEST_F(SupplyBillEntry, RequestsAreImportedSavedAuditedAndPrintedUnderTheDeliveredRights)
{
    // Two open requests of shop 102, written by the outside party.
    InsertRow("BH", {{"POID", "BH-1"}, {"LocateID", "102"}});
    InsertRow("BH", {{"POID", "BH-2"}, {"LocateID", "102"}});
    // The totals, 2 x 8 = 16 and 1 x 8 = 8, add up to the 24 that the printed amount in words has
    // to show.
    InsertRow("bhlist", {{"POID", "BH-1"}, {"MatID", "MA1"}, {"Qty", 2}, {"Size1", 2}, {"Price", 8}, {"Total", 16}});
    InsertRow("bhlist", {{"POID", "BH-2"}, {"MatID", "MB2"}, {"Qty", 1}, {"Size1", 1}, {"Price", 8}, {"Total", 8}});
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();

    // "审核" is not the right to audit.
    grant("SupplyBill", "保存,审核");
    TfrmSupplyBill* refused = openFromMenu(f);
    ASSERT_NE(refused, nullptr);
    refused->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // The refused window has to be gone before the next opening, or openFromMenu could hand back
    // this one.
    refused->close();
    flushDeletes();

    grant("SupplyBill", "保存,确认审核,打印,单价");
    TfrmSupplyBill* bill = openFromMenu(f);
    ASSERT_NE(bill, nullptr);
    // The hook takes the place of the user in the selection dialog, so it must be set before the
    // button that opens the dialog is pressed. It is static and is cleared right after, so that no
    // later dialog runs it.
    TfrmSelectData1::ExecHook = [](TfrmSelectData1& d) {
        EXPECT_EQ(d.qryList->rowCount(), 2);
        d.cbxSameData->setChecked(false);
        for (int row = 0; row < d.qryList->rowCount(); ++row)
            d.TickRow(row, true);
        // Pressing the button ends the choice; its result is what the hook hands back to the bill
        // window.
        d.btnSave->click();
        return d.result();
    };
    bill->Button1->click();
    TfrmSelectData1::ExecHook = nullptr;
    // Two requests of one line each give two bill lines.
    EXPECT_EQ(bill->qryList->rowCount(), 2);
    // The test never typed a receiving warehouse, so 102 has come from the requests.
    EXPECT_EQ(bill->edtlocateIDIn->text(), "102");
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->BillNo();
    // The save writes the bill's number into both requests, which ties them to this bill.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM BH WHERE SupplyID = ?", {no}), "2");
    bill->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(SQLFirstValue("SELECT State FROM Supply WHERE POID = ?", {no}), "已审核");

    QStringList printed;
    // Collects the text of each report instead of sending it to a printer. The lambda refers to
    // the local list, so the hook is cleared before that list goes out of scope.
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed << ReportPdfText(r); };
    bill->N11->trigger();
    GoodsPrinter::Output = nullptr;
    // Must hold before first() is used below, which needs a list that is not empty.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains("A1")) << printed.first().toStdString();
    EXPECT_TRUE(printed.first().contains("B2")) << printed.first().toStdString();
    // 16 + 8.
    EXPECT_TRUE(printed.first().contains("贰拾肆圆")) << printed.first().toStdString();

    // 总经理审核 waits for its own right, a node of the delivered tree.
    const QString node = LookupFieldValue("FunctionEx", "FunctionID", "SupplyBill", "TreeID").trimmed();
    // The right is looked for by the start of its TreeID, so only the branch of "SupplyBill"
    // counts and not a node of the same name elsewhere in the tree.
    EXPECT_FALSE(
        SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {node + "%", "总经理审核"}).isEmpty());
    // The same refusal text was recorded for the first window, so the list is emptied to show that
    // this press was refused as well.
    msgs.clear();
    bill->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // COALESCE makes a null and an empty mark read alike; the refused press has left the audited
    // bill without one.
    EXPECT_EQ(SQLFirstValue("SELECT COALESCE(GMCheck, '') FROM Supply WHERE POID = ?", {no}), "");
    bill->Modified = false;
}
