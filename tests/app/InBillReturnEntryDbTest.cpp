// The return-to-provider list and the stock-in reports as the program opens
// them from the menu, on the delivered rows of a fresh database: the grant,
// the list's own rights given in the rights editor, the red mode the menu
// sets, the delivered layouts, and the layout and template buttons behind
// their rights.

#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "InBillEntryFixture.h"
#include "InReportData.h"
#include "InListData.h"
#include "Rights.h"
#include "ZCheckBox.h"
#include "WindowChecks.h"
#include "fFormatSetting.h"
#include "fGrant.h"
#include "fINBill.h"
#include "fInListRed.h"
#include "fInListReport.h"
#include "fInSumReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Opens bill lists and stock-in reports through their menu actions, then presses their buttons to
// see what the user's rights let through. One test gives the rights in the rights editor, the
// others through grant(), in both cases before the window opens. A window keeps its rights in
// RightsText, so a change in the database while it is open has to be loaded into it by hand. The
// GoodsPrinter hooks take the place of printing and designing, which lets the tests inspect the
// reports as data.
class InBillReturnEntry : public InBillEntryFixture {
protected:
    void TearDown() override
    {
        // The hooks outlive a test while their lambdas refer to its local variables, so they are
        // cleared before another test could call them.
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        InBillEntryFixture::TearDown();
    }
    // Needs the main window made first. It returns the last child window, or null when there is
    // none or it has another type. The window is not proved to be new: with others already open,
    // the caller has to check its title or function.
    template <class W>
    W* openFromMenu(const char* action)
    {
        form->action(QString::fromLatin1(action))->trigger();
        const QList<TFormBase*> open = form->ChildForms();
        return open.isEmpty() ? nullptr : qobject_cast<W*>(open.last());
    }
};

} // namespace

TEST_F(InBillReturnEntry, AGrantedUserOpensTheReturnListInRedMode)
{
    MsgRecorder msgs;
    makeForm()->show();
    // Without the grant nothing opens.
    EXPECT_EQ(openFromMenu<TfrmInListRed>("actInBillReturn"), nullptr);
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!\r\r(权限:InBillReturn)");

    grant("InBillReturn", "新增,修改,保存");
    auto* list = openFromMenu<TfrmInListRed>("actInBillReturn");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "次品退厂单查询");
    EXPECT_EQ(list->FunctionId, "InBillReturn");
    EXPECT_TRUE(list->RedMode);
    EXPECT_TRUE(list->rbnRed->isChecked());

    list->btnNew->click();
    TfrmInBill* bill = nullptr;
    // The list is a child window too, so the bill is picked out by type instead of by position.
    for (TFormBase* w : form->ChildForms())
        if (auto* b = qobject_cast<TfrmInBill*>(w))
            bill = b;
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "InBillReturn");
    EXPECT_EQ(bill->windowTitle(), "次品退厂");
    // Function, title, red state and kind are all taken over from the list that made the bill, not
    // from the ordinary stock-in function.
    EXPECT_TRUE(bill->IsRedBill());
    EXPECT_EQ(bill->cmbINKind->currentText(), "退厂");
    bill->Modified = false;
}

TEST_F(InBillReturnEntry, RightsGivenInTheRightsEditorLetTheUserPostVoidAndDesign)
{
    MsgRecorder msgs;
    // A bill made by someone else: listed only under "不控制制单人查询".
    const QString bill = storedBill("R0001");
    ExecuteSQL("UPDATE MatIN SET TabNM = '王五' WHERE MatIOID = ?", {bill});

    // The administrator ticks the list's rights under 商品退厂 only.
    const QString window = LookupFieldValue("FunctionEx", "FunctionID", "InBillReturn", "TreeID").trimmed();
    const QStringList names{"确认入帐", "撤消入帐", "批量入帐", "作废", "设置", "不控制制单人查询"};
    {
        // The block ends the editor's life before the main window is made, so the list opens with
        // the rights already saved.
        TfrmGrant g;
        ASSERT_TRUE(g.SetTarget("007", "李四"));
        g.show();
        for (const QString& name : names) {
            const QString node =
                SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {window + "%", name});
            ASSERT_FALSE(node.isEmpty()) << qPrintable(name);
            // The grant button acts on the selected node, so each node is selected before the
            // click.
            g.SelectNode(node);
            g.rbnGrant->click();
        }
        g.btnSave->click();
        EXPECT_EQ(msgs.last(), "保存成功!");
        g.close();
    }
    // The stock-in function has buttons of the same names. A result of -1 shows that the user
    // still holds no grant there and that the ticks stayed under the return function.
    EXPECT_EQ(GetUserRights("007", "InBill"), "-1");

    makeForm()->show();
    auto* list = openFromMenu<TfrmInListRed>("actInBillReturn");
    ASSERT_NE(list, nullptr);
    // The list starts with rbnRed checked, while the stored bill has a quantity of plus 1, so the
    // choice is widened before the row is read.
    list->rbnAll->click();
    ASSERT_EQ(list->CurrentValue("MatIOID"), bill);
    QStringList designed;
    GoodsPrinter::Designer = [&](RptReport& r) {
        designed << r.templ().title;
        return QString();
    };
    msgs.clear();
    list->btnConfirm->click();
    // Each button is a switch: the first click posts or voids, the second takes it back. The
    // fallback "-" keeps a bill that is not found apart from one whose state is empty, which is
    // what undoing the void leaves.
    EXPECT_EQ(InListData::StoredState(bill).value_or("-"), "已入帐");
    list->btnConfirm->click();
    EXPECT_EQ(InListData::StoredState(bill).value_or("-"), "未入帐");
    list->btnDepose->click();
    EXPECT_EQ(InListData::StoredState(bill).value_or("-"), "已作废");
    list->btnDepose->click();
    EXPECT_EQ(InListData::StoredState(bill).value_or("-"), "");
    // Undoing the void left the state empty, so the bill is put back to unposted by hand, and the
    // list is refreshed to pick up the change before the next posting.
    ExecuteSQL("UPDATE MatIN SET State = '未入帐' WHERE MatIOID = ?", {bill});
    list->RefreshList();
    list->SpeedButton1->click();
    EXPECT_EQ(InListData::StoredState(bill).value_or("-"), "已入帐");
    list->NModule->trigger();
    EXPECT_EQ(designed.size(), 1);
    // Looks through the messages since the clear above, so a refusal at any click in the sequence
    // fails the test, even if a later message followed it.
    EXPECT_FALSE(msgs.anyStartsWith("你无此按钮的权限!"));
}

TEST_F(InBillReturnEntry, ReportsOpenWithTheirLayoutsAndGuardLayoutAndDesigner)
{
    struct Case {
        const char* action;
        QString function;
        QString layout;
        QString title;
    };
    const QList<Case> cases{
        {"actInReportList", "InReportList", InReportData::DetailLayoutId, "入库明细报表"},
        {"actInReportSum", "InReportSum", InReportData::SumLayoutId, "入库汇总报表"},
    };
    MsgRecorder msgs;
    makeForm()->show();
    QList<RptReport> printed;
    QStringList designed;
    // Reports are collected by value, so they can still be examined after the print call has
    // returned.
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed << r; };
    GoodsPrinter::Designer = [&](RptReport& r) {
        designed << r.templ().title;
        return QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The delivered tree holds the designer's button under the report.
        const QString node = LookupFieldValue("FunctionEx", "FunctionID", c.function, "TreeID").trimmed();
        EXPECT_FALSE(SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {node + "%", "设置"})
                         .isEmpty());
        grant(c.function, "打印,显示单价");
        // Both reports are handled through this one type. The first report stays open during the
        // second case, so the title check below also proves that the second one really opened.
        auto* report = openFromMenu<TfrmInListReport>(c.action);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->windowTitle(), c.title);
        EXPECT_EQ(WindowChecks::ShownGridFields(report->DBGrdData), FormStyle::GetVisibleFieldNames(c.layout));

        // The built-in template prints.
        printed.clear();
        report->btnPrintClick();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].title, "通用报表 - " + c.title);

        // 格式 and 设置 wait for their rights.
        msgs.clear();
        report->btnFormSet->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        msgs.clear();
        report->btnPageSetup->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        EXPECT_TRUE(designed.isEmpty());

        // There is no WHERE clause because the table holds just this case's grant, the previous
        // one being deleted at the end of its round.
        ExecuteSQL("UPDATE GrantFunc SET GrantCtrl = '打印,显示单价,格式,设置'");
        report->RightsText = GetUserRights("007", c.function);
        QString formatted;
        // The click below is expected to open a modal dialog and block until it closes. The timer
        // is therefore queued first: it fires inside the dialog's event loop, notes the layout id
        // and rejects the dialog so that the click can return.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<TfrmFormatSetting*>(QApplication::activeModalWidget())) {
                formatted = d->FrmID();
                d->reject();
            }
        });
        report->btnFormSet->click();
        EXPECT_EQ(formatted, c.layout);
        msgs.clear();
        report->btnPageSetup->click();
        EXPECT_EQ(designed, QStringList{c.title});
        EXPECT_EQ(msgs.count(), 0);
        designed.clear();
        ExecuteSQL("DELETE FROM GrantFunc");
    }
}

// Closing a bill list offers its buttons for granting: the void button under
// the right its clicks test, never under its caption.
TEST_F(InBillReturnEntry, ClosingAListRegistersTheVoidButtonUnderTheRightItTests)
{
    struct Case {
        const char* action;
        const char* function;
    };
    const Case cases[] = {{"actInBillReturn", "InBillReturn"}, {"actInBill", "InBill"}, {"actCheckBill", "CheckBill"}};
    MsgRecorder msgs;
    makeForm()->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        grant(c.function, "新增");
        // The three lists are of different classes, so the common base is used; the exit button is
        // the one member needed.
        auto* list = openFromMenu<TFormBase>(c.action);
        ASSERT_NE(list, nullptr);
        list->btnExit->click();
        // Finishes the closing before the tree is read and before the next case opens its list.
        flushDeletes();
        const QString node = LookupFieldValue("FunctionEx", "FunctionID", c.function, "TreeID").trimmed();
        ASSERT_FALSE(node.isEmpty());
        auto named = [&node](const char* name) {
            return SQLFirstValue("SELECT COUNT(*) FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?",
                                 {node + "%", QString::fromUtf8(name)})
                .toInt();
        };
        // Exactly one also rules out a duplicate: where the button node is delivered, as under
        // InBill, closing the list must not add a second.
        EXPECT_EQ(named("作废"), 1);
        EXPECT_EQ(named("作废单据"), 0);
        EXPECT_EQ(named("撤消作废"), 0);
    }
}
