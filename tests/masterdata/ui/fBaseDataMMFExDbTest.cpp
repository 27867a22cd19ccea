// The multi-select goods picker driven through its widgets: the results on
// closing, ticks, sorting, the category box and the rights of 新增.

#include "../GoodsPickFixtures.h"
#include "DataGrid.h"
#include "GoodsRules.h"
#include "MsgRecorder.h"
#include "TestUser.h"
#include "TickListModel.h"
#include "ZEdit.h"
#include "fBaseDataMMFEx.h"
#include "fCustEditModal.h"
#include "fSeries.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>

namespace {

// Reads the Code column through the model row by row, so the list comes back in display order and
// shows the effect of filtering and sorting.
QStringList codes(const TfrmBaseDataMMFEx& w)
{
    QStringList out;
    const int c = w.DbgrdData->columnOfField("Code");
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->index(r, c).data().toString();
    return out;
}

// Gives one flag per displayed row, so the result lines up index by index with codes().
QList<bool> ticks(const TfrmBaseDataMMFEx& w)
{
    QList<bool> out;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << w.listModel()->isTicked(r);
    return out;
}

// Moves only the view's current row. The tests keep this apart from ticking, because the picker
// returns the current row and the ticked rows through different results.
void setRow(TfrmBaseDataMMFEx& w, int row)
{
    w.DbgrdData->view()->setCurrentIndex(w.listModel()->index(row, w.DbgrdData->columnOfField("Code")));
}

} // namespace

// Four goods in use and one stopped (停用), with 衬衫 as a category below 男装. The stopped E500 is in
// no expected list, so a full list holds exactly four rows.
class GoodsPickerWindow : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested again
        // here before any table is touched.
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddSeriesNode("101", "101", "男装");
        AddSeriesNode("101001", "10101", "衬衫");
        AddGoods({"000001", "A100", "男衬衫", "NCS", "6900001", "101"});
        // B200 sits in 101001, whose tree code 10101 starts with 101. A filter on 男装 must
        // therefore find it together with A100.
        AddGoods({"000002", "B200", "格子衫", "GZS", "6900002", "101001"});
        AddGoods({"000003", "C300", "长裤", "CK", "", "1"});
        AddGoods({"000004", "D400", "短裤", "DK", "", "1"});
        AddGoods({"000005", "E500", "停用裤", "TYK", "", "1", "停用"});
    }
    // The search text is set after SetUp and before show, so the first load is already filtered by
    // it.
    void open(TfrmBaseDataMMFEx& w, const QString& search = {})
    {
        w.SetUp("货品清单", "Code", "Code", 0, "MMF");
        w.SearchText = search;
        w.show();
    }
};

// The current row ends in PickedValue and the number of ticks in PickCount. PickValues is filled
// only in the case with several ticks.
TEST_F(GoodsPickerWindow, ResultsOnClosing)
{
    struct Case {
        const char* what;
        const char* search;
        QList<int> tick;
        int current;
        bool confirm;
        const char* picked;
        int count;
        QStringList values;
    };
    const QStringList kept{"untouched"};
    // In "three ticks" rows 3, 0 and 1 are ticked in that order, yet the values come back in list
    // order: A100, B200, D400. The current row 2 gives C300 although it has no tick. With a single
    // tick the count is 1 and PickValues keeps its old content.
    const Case cases[] = {
        {"empty list", "无此货品", {}, -1, true, "", 0, kept},
        {"one tick", "", {0}, 2, true, "C300", 1, kept},
        {"three ticks", "", {3, 0, 1}, 2, true, "C300", 3, {"A100", "B200", "D400"}},
        {"cancelled", "", {0, 1}, 1, false, "", 0, kept},
    };
    for (const Case& c : cases) {
        // All three results start with values that no case produces by itself. This tells a field
        // the window reset, such as PickedValue going from "before" to empty on cancel, from one
        // it left alone.
        gDialog.PickValues = kept;
        gDialog.PickedValue = "before";
        gDialog.PickCount = 7;
        TfrmBaseDataMMFEx w;
        open(w, QString::fromUtf8(c.search));
        EXPECT_TRUE(w.btnOK->isEnabled()) << c.what;
        for (int r : c.tick)
            w.listModel()->toggle(r);
        // The empty list has no row to make current, which its -1 stands for.
        if (c.current >= 0)
            setRow(w, c.current);
        (c.confirm ? w.btnOK : w.btnCancel)->click();
        EXPECT_EQ(gDialog.PickedValue, c.picked) << c.what;
        EXPECT_EQ(gDialog.PickCount, c.count) << c.what;
        EXPECT_EQ(gDialog.PickValues, c.values) << c.what;
    }
}

// Ticks are loaded from the stored marks, but ticking in the window never writes back to them.
TEST_F(GoodsPickerWindow, TicksStartFromTheMarksAndLiveOnlyInTheList)
{
    ASSERT_TRUE(GoodsRules::SetMarked({"000001"}, true));
    // This mark belongs to another owner, so B200 must open without a tick although it is marked
    // in the database.
    ASSERT_TRUE(GoodsRules::SetMarked({"000002"}, true, ScopeOwner{"999", "其它电脑"}));
    TfrmBaseDataMMFEx w;
    open(w);
    // Checks the model's consistency at every change signal for the rest of the test and aborts on
    // the first breach, so the reloads and toggles below are covered too.
    QAbstractItemModelTester tester(w.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(codes(w), (QStringList{"A100", "B200", "C300", "D400"}));
    EXPECT_EQ(ticks(w), (QList<bool>{true, false, false, false}));

    setRow(w, 1);
    // Space toggles the current row, here row 1.
    QTest::keyClick(w.DbgrdData->view(), Qt::Key_Space);
    EXPECT_EQ(ticks(w), (QList<bool>{true, true, false, false}));
    w.btnSelectRev->click();
    // Reversing turns true, true, false, false into its opposite and leaves the last row current.
    EXPECT_EQ(ticks(w), (QList<bool>{false, false, true, true}));
    EXPECT_EQ(w.DbgrdData->view()->currentIndex().row(), 3);

    // A re-sort reloads the rows with their stored ticks.
    const int name = w.DbgrdData->columnOfField("Name");
    // The header's signal is emitted directly, which runs the sort without needing a mouse
    // position on the section.
    w.DbgrdData->header()->sectionClicked(name);
    EXPECT_EQ(codes(w).size(), 4);
    // Only the number of ticks is checked after sorting by name. The two ticks from the reversal
    // are gone and the stored one of A100 is left.
    EXPECT_EQ(ticks(w).count(true), 1);
    w.DbgrdData->header()->sectionClicked(w.DbgrdData->columnOfField("Code"));
    EXPECT_EQ(codes(w), (QStringList{"A100", "B200", "C300", "D400"}));
    // A second click on the same column turns the order round. The tick moves with A100 from row 0
    // to row 3.
    w.DbgrdData->header()->sectionClicked(w.DbgrdData->columnOfField("Code"));
    EXPECT_EQ(codes(w), (QStringList{"D400", "C300", "B200", "A100"}));
    EXPECT_EQ(ticks(w), (QList<bool>{false, false, false, true}));
    // After all the toggling the stored marks still hold just the one made at the start.
    EXPECT_EQ(GoodsRules::Marked(), QStringList{"000001"});

    // The grid's shortcuts.
    w.activateWindow();
    // Shortcuts reach the grid only in an active window with the focus on the view, so both are
    // arranged before the keys are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DbgrdData->view()->setFocus();
    QTest::keyClick(w.DbgrdData->view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ticks(w), (QList<bool>(4, true)));
    QTest::keyClick(w.DbgrdData->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(ticks(w), (QList<bool>(4, false)));
    QTest::keyClick(w.DbgrdData->view(), Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(GoodsPickerWindow, SearchBoxCategoryBoxAndNotShipped)
{
    TfrmBaseDataMMFEx w;
    // Filled before the window opens, so category and search text both apply to the first load.
    // The lower-case "a1" finds A100.
    w.edtSeries->setText("男装");
    open(w, "a1");
    EXPECT_EQ(codes(w), QStringList{"A100"});
    w.edtID->clear();
    w.btnCode->click();
    // Without the search text the category alone decides: A100 lies in 男装 itself and B200 in 衬衫
    // below it.
    EXPECT_EQ(codes(w), (QStringList{"A100", "B200"}));

    // The double click blocks while the category tree is open. The answer is queued first and runs
    // inside the tree's own event loop.
    QTimer::singleShot(0, [] {
        auto* tree = qobject_cast<TfrmSeries*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->FunctionId, "Series");
        tree->SelectCode("101001");
        tree->btnExit->click();
    });
    QTest::mouseDClick(w.edtSeries, Qt::LeftButton);
    EXPECT_EQ(w.edtSeries->text(), "衬衫");
    EXPECT_EQ(codes(w), QStringList{"B200"});

    w.edtSeries->clear();
    // C300 has gone out to customer C01, so with the box ticked for that customer it drops out of
    // the full list of four.
    AddStockOut("OUT1", "C01", "000003");
    gDialog.PickerCustomerId = "C01";
    w.chkOut->click();
    EXPECT_EQ(codes(w), (QStringList{"A100", "B200", "D400"}));
    // The customer is global state and is cleared again so that it does not reach later code.
    gDialog.PickerCustomerId.clear();

    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.edtID->text(), "");
}

// Without the right the click ends in a message. The right is then granted on the table's own
// function, MMF, and tried in a second window.
TEST_F(GoodsPickerWindow, NewNeedsTheButtonInTheTablesRights)
{
    MsgRecorder msgs;
    TfrmBaseDataMMFEx w;
    open(w);
    w.btnNewClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    msgs.clear();
    grant("MMF", "新增,");
    TfrmBaseDataMMFEx granted;
    open(granted);
    // Granted, it opens the goods list modally; closing it returns here.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        QWidget* list = QApplication::activeModalWidget();
        // The class is compared by name, so the goods list's header is not needed here. Closing
        // the window lets trigger() return.
        opened = list && list->inherits("TfrmMatList");
        if (list)
            list->close();
    });
    granted.popNew->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(msgs.count(), 0);
}

// The first window lives in its own block, so it is closed and destroyed before the second one is
// built and has to find the width of 222 instead of the initial 140.
TEST_F(GoodsPickerWindow, ColumnWidthsAreRemembered)
{
    {
        TfrmBaseDataMMFEx w;
        open(w);
        EXPECT_EQ(w.DbgrdData->columnWidth(w.DbgrdData->columnOfField("Name")), 140);
        w.DbgrdData->setColumnWidth(w.DbgrdData->columnOfField("Name"), 222);
        w.btnCancel->click();
    }
    TfrmBaseDataMMFEx again;
    open(again);
    EXPECT_EQ(again.DbgrdData->columnWidth(again.DbgrdData->columnOfField("Name")), 222);
}

// The same picker serves customers when it is set up with another table, and then shows its own
// button for a new record.
TEST_F(GoodsPickerWindow, CustomerListAddsACustomerThroughItsButton)
{
    MsgRecorder msgs;
    gLogin.IsSuperUser = true;
    // With this code rule the test enters only a name and the save still yields a customer code.
    gSettings.OptCustCodeRule = QStringLiteral("电脑流水号");
    TfrmBaseDataMMFEx w;
    w.SetUp("客户清单", "CustomerID", "CustomerID", 0, "CUSTOMER");
    w.show();
    // Its own labels: no goods category, no note on goods.
    EXPECT_TRUE(w.btnNewRecord->isVisible());
    EXPECT_FALSE(w.Label2->isVisible());
    EXPECT_FALSE(w.edtSeries->isVisible());
    EXPECT_FALSE(w.Label3->isVisible());
    EXPECT_FALSE(w.chkOut->isVisible());
    TfrmBaseDataMMFEx goods;
    open(goods);
    EXPECT_FALSE(goods.btnNewRecord->isVisible());
    EXPECT_TRUE(goods.Label3->isVisible());

    QString entryTitle;
    QTimer::singleShot(0, [&entryTitle] {
        auto* entry = qobject_cast<TfrmCustEditModal*>(QApplication::activeModalWidget());
        // If the entry did not open, the title stays empty and the check after the click reports
        // it.
        if (!entry)
            return;
        entryTitle = entry->windowTitle();
        entry->edtNM->setText(QStringLiteral("新客户"));
        entry->btnSaveClick();
    });
    w.btnNewRecord->click();
    EXPECT_EQ(entryTitle, "客户新增");
    EXPECT_EQ(msgs.last(), "客户数据保存成功!");
    // The code is not known beforehand, so it is read back by name and then looked for in the
    // list, which must have reloaded without being reopened.
    const QString id = SQLFirstValue("SELECT CustomerID FROM Customer WHERE Name = ?", {QStringLiteral("新客户")});
    ASSERT_FALSE(id.isEmpty());
    const int code = w.DbgrdData->columnOfField("Code");
    QStringList listed;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        listed << w.listModel()->index(r, code).data().toString().trimmed();
    EXPECT_TRUE(listed.contains(id)) << qPrintable(listed.join(','));
}

// The customer list's 新增 tests the delivered customer function: refused
// until it is granted, then the entry opens for a user who is no super user.
TEST_F(GoodsPickerWindow, CustomerListNewFollowsTheGrantedCustomerRight)
{
    MsgRecorder msgs;
    TfrmBaseDataMMFEx w;
    w.SetUp("客户清单", "CustomerID", "CustomerID", 0, "CUSTOMER");
    w.show();
    bool opened = false;
    // Used for both clicks. It records whether the entry is the active modal window and closes it,
    // since the click would otherwise never return.
    auto closeEntry = [&opened] {
        auto* entry = qobject_cast<TfrmCustEditModal*>(QApplication::activeModalWidget());
        opened = entry != nullptr;
        if (entry)
            entry->close();
    };
    QTimer::singleShot(0, closeEntry);
    w.btnNewRecord->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_FALSE(opened);
    // The refused click opened no entry, so the queued call may still be waiting. It is run off
    // here, or it could fire during the second attempt.
    QCoreApplication::processEvents();

    // The window stays open across the grant, so the right has to be looked up at the click and
    // not once on opening.
    grant("Customer", "新增");
    msgs.clear();
    QTimer::singleShot(0, closeEntry);
    w.btnNewRecord->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}
