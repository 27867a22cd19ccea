// The transfer bill window as the program opens it from 库存管理, on the
// delivered rows of a fresh database: menu, function tree, layout and the
// built-in print layout.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "ReportPdf.h"
#include "ZEdit.h"
#include "fMoveBill.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

// Takes a transfer bill from the menu action through entry, saving, posting and printing. SetUp
// supplies the target warehouse 102 and two goods with 10 pieces each at 101, and the figures
// checked at the end follow from these rows. The printed report is caught by a hook in
// GoodsPrinter, which is shared state and has to be cleared after each test.
class MoveBillEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip in the base SetUp only leaves that method, so without this return the inserts
        // below would still run.
        if (IsSkipped())
            return;
        gLogin.HomeLocateId = QStringLiteral("101");
        ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')");
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"CostPrice", 8}});
        InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B2"}, {"KeyMatID", "M2"}, {"Name", "长裤"}, {"CostPrice", 5}});
        for (const char* mat : {"M1", "M2"})
            InsertRow("Stock", {{"MatID", mat}, {"LocateID", "101"}, {"Qty", 10}, {"Size1", 10}});
    }
    void TearDown() override
    {
        // The hook refers to locals of the test body. Clearing it here also covers a test that an
        // ASSERT ended early.
        GoodsPrinter::Output = nullptr;
        MainWindowTest::TearDown();
    }
};

} // namespace

TEST_F(MoveBillEntry, TheMenuOpensABillThatIsEnteredSavedPostedAndPrinted)
{
    bool listed = false;
    for (const MenuGroup& g : MainMenus())
        if (g.caption == QStringLiteral("库存管理"))
            listed = g.entryNames.contains(QStringLiteral("actMoveBill"));
    EXPECT_TRUE(listed);

    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("MoveBill", "保存,确认入帐,打印,单价");
    f->findChild<QAction*>("actMoveBill")->trigger();
    auto* bill = f->findChild<TfrmMoveBill*>();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "MoveBill");
    EXPECT_EQ(bill->windowTitle(), "调拨单");
    EXPECT_TRUE(bill->IsNewBill);
    QStringList shown;
    for (const DataGridColumn& c : bill->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // The shown columns must be the leading part of the MoveList layout, in its order. An empty
    // list would match as well, hence the minimum of 10 below.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("MoveList").mid(0, shown.size()));
    EXPECT_GE(shown.size(), 10);

    bill->edtLocateIDIn->setText("102");
    for (const char* code : {"A1", "B2"}) {
        bill->AppendEmptyRow();
        // Taken after the append, so it points at the new line whatever the row count was before.
        const int row = bill->qryList->rowCount() - 1;
        bill->qryList->setValue(row, "Code", QString::fromLatin1(code));
        bill->qryList->setValue(row, "Size1", QStringLiteral("2"));
    }
    bill->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    bill->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(bill->lblState->text(), "已入帐");
    // Two lines of 2 pieces make 4; SetUp put no stock at 102, so all of it comes from this bill.
    EXPECT_EQ(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE LocateID = '102'").toDouble(), 4.0);

    QStringList printed;
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed << ReportPdfText(r); };
    bill->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains("衬衫")) << printed.first().toStdString();
    EXPECT_TRUE(printed.first().contains("长裤")) << printed.first().toStdString();
    // 2 x 8 + 2 x 5 = 26.
    EXPECT_TRUE(printed.first().contains("贰拾陆圆")) << printed.first().toStdString();

    // Without its right, 新单 is refused.
    msgs.clear();
    bill->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // Leaves no unsaved change behind when the window is taken down.
    bill->Modified = false;
}
