/*
 * Drives the bill picker window with mouse and key events over seeded bills and checks what it
 * hands back. A filtered window is set up with PrepareFilters and LoadList, then given its dates
 * and reloaded through btnCode. Confirming puts the choice into the shared gDialog and, for sales
 * orders, replaces the marks of the window's own workstation in BillPickMarks; cancelling sets no
 * marks. Column widths pass through the registry from one window to the next, so the fixture
 * clears them before each test.
 */
#include "../BillViewFixtures.h"
#include "BillPickMarks.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBillView.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMouseEvent>

using namespace BillViewFixtures;

namespace {

// Reads the rows from top to bottom, so one comparison covers both content and order. Column 0
// holds the bill number.
QStringList listed(const TfrmBillView& w, int column = 0)
{
    QStringList out;
    for (int i = 0; i < w.lvwData->topLevelItemCount(); ++i)
        out << w.lvwData->topLevelItem(i)->text(column);
    return out;
}

// Includes columns without a caption, which is why some expected lists end in an empty string.
QStringList titles(const TfrmBillView& w)
{
    QStringList out;
    for (int i = 0; i < w.lvwData->columnCount(); ++i)
        out << w.lvwData->headerItem()->text(i);
    return out;
}

// A real double click: the press and release of the first click, then the
// double-click event (QTest's own leaves the list without a pressed row).
void doubleClickRow(TfrmBillView& w, int row)
{
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so the two belong together.
    QWidget* v = w.lvwData->viewport();
    const QPoint at = w.lvwData->visualItemRect(w.lvwData->topLevelItem(row)).center();
    QTest::mouseClick(v, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, v->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(v, &dbl);
}

// Walks a list of names taken before the first deletion, so removing values does not disturb the
// loop.
void forget(const QString& key)
{
    for (const QString& name : RegValueNames(RegRoot::CurrentUser, key))
        RegDeleteValue(RegRoot::CurrentUser, key, name);
}

} // namespace

class BillViewWindow : public BillViewDbTest {
protected:
    void SetUp() override
    {
        BillViewDbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the code below
        // would go on to add orders.
        if (IsSkipped())
            return;
        // Lies 20 days after March1 and so inside the range that open() sets, giving the SO list a
        // third row.
        salesOrder("SO006", "C2", March1.addDays(20), "已审核", "", "", {{"G2", 1, 0}});
        forget(gSettings.FormFormatRegPath + QStringLiteral("单据浏览"));
    }
    // The window for the kind as ShowBillView opens it, over March.
    static void open(TfrmBillView& w, const QString& kind)
    {
        w.Owner = Desk1;
        w.PrepareFilters(kind);
        w.LoadList(kind);
        w.dtBeginDate->setDate(March1);
        w.dtEndDate->setDate(March31);
        // The dates are filled in after LoadList has run, so this click is what loads the list for
        // March.
        w.btnCode->click();
        w.show();
    }
};

TEST_F(BillViewWindow, SalesOrdersPickedTogetherAreMarkedAndNamed)
{
    // Desk1 starts with an old mark that confirming must replace, and Desk2 with one that it must
    // leave alone.
    ASSERT_TRUE(BillPickMarks::Replace("SO", {"SO005"}, Desk1));
    ASSERT_TRUE(BillPickMarks::Replace("SO", {"SO003"}, Desk2));
    TfrmBillView w;
    open(w, "SO");
    EXPECT_EQ(w.windowTitle(), "单据浏览");
    EXPECT_TRUE(w.Panel4->isVisible());
    EXPECT_EQ(titles(w), (QStringList{"单据编号", "客户", "填发日期", "订单类型"}));
    ASSERT_EQ(listed(w), (QStringList{"SO001", "SO002", "SO006"}));
    // Shown with its first row selected, so Enter would take it at once.
    EXPECT_TRUE(w.lvwData->topLevelItem(0)->isSelected());
    EXPECT_TRUE(w.btnOK->isEnabled());
    EXPECT_TRUE(w.popOK->isEnabled());

    w.lvwData->selectAll();
    // Several rows give a list with a separator after each number, while PickedValue takes the
    // first alone. A single row, as in the second window, gives "SO002" without a separator.
    w.btnOK->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gDialog.PickedBillIds, "SO001;SO002;SO006;");
    EXPECT_EQ(gDialog.PickedValue, "SO001");
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk1), (QStringList{"SO001", "SO002", "SO006"}));
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk2), (QStringList{"SO003"}));

    TfrmBillView one;
    open(one, "SO");
    // Moving the current row must also drop the initial selection of the first row, or Enter would
    // pick SO001 as well.
    one.lvwData->setCurrentItem(one.lvwData->topLevelItem(1));
    QTest::keyClick(one.lvwData, Qt::Key_Return);
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_EQ(gDialog.PickedBillIds, "SO002");
    EXPECT_EQ(gDialog.PickedValue, "SO002");
    // The new pick replaces the three marks of the first window instead of adding to them.
    EXPECT_EQ(BillPickMarks::Marked("SO", Desk1), (QStringList{"SO002"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BillViewWindow, CancelAndUnknownKindsLeaveNothingPicked)
{
    // Stands for an earlier pick: after Cancel, PickedValue is empty but this list is unchanged.
    gDialog.PickedBillIds = QStringLiteral("SO001;");
    TfrmBillView w;
    open(w, "SO");
    w.lvwData->setCurrentItem(w.lvwData->topLevelItem(2));
    w.btnCancel->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());
    EXPECT_EQ(gDialog.PickedBillIds, "SO001;");
    EXPECT_TRUE(BillPickMarks::Marked("SO", Desk1).isEmpty());

    TfrmBillView esc;
    open(esc, "OUT");
    QTest::keyClick(esc.lvwData, Qt::Key_Escape);
    EXPECT_EQ(esc.result(), QDialog::Rejected);
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());

    // These kinds get neither panel nor rows here, and the window must still open and close
    // normally.
    for (const char* kind : {"SORED", "PORED", ""}) {
        // A stale value makes the later check meaningful: the window itself has to clear it.
        gDialog.PickedValue = QStringLiteral("X");
        TfrmBillView red;
        red.PrepareFilters(kind);
        red.LoadList(kind);
        red.show();
        EXPECT_FALSE(red.Panel4->isVisible()) << kind;
        EXPECT_EQ(red.lvwData->topLevelItemCount(), 0) << kind;
        EXPECT_FALSE(red.btnOK->isEnabled()) << kind;
        EXPECT_FALSE(red.popOK->isEnabled()) << kind;
        // With no row to take, Enter must not confirm, so the window stays open until close().
        QTest::keyClick(red.lvwData, Qt::Key_Return);
        EXPECT_TRUE(red.isVisible()) << kind;
        red.close();
        EXPECT_TRUE(gDialog.PickedValue.isEmpty()) << kind;
    }
}

TEST_F(BillViewWindow, KindsShowTheirPanelLabelsAndFilters)
{
    TfrmBillView in;
    open(in, "IN");
    EXPECT_EQ(in.Label1->text(), "入库单号");
    EXPECT_EQ(in.Label2->text(), "供应商编号或名称");
    EXPECT_EQ(titles(in), (QStringList{"单据编号", "供应商", "填发日期", "备注", "制单人"}));
    EXPECT_EQ(listed(in), (QStringList{"IN2", "IN1"}));
    // Filters combine: 华东 is still in this box when IN9 is searched below.
    in.EdtCustomer->setText("华东");
    in.btnCode->click();
    EXPECT_EQ(listed(in), QStringList{"IN1"});
    // A filter that matches nothing empties a filled list.
    in.edtID->setText("IN9");
    in.btnCode->click();
    EXPECT_EQ(in.lvwData->topLevelItemCount(), 0);
    EXPECT_FALSE(in.btnOK->isEnabled());

    TfrmBillView out;
    open(out, "OUT");
    EXPECT_EQ(out.Label1->text(), "订 单 号：");
    EXPECT_EQ(out.Label2->text(), "客户编号或名称：");
    EXPECT_EQ(titles(out), (QStringList{"单据编号", "客户", "填发日期", ""}));
    EXPECT_FALSE(listed(out).contains("初始化01"));
    EXPECT_EQ(out.dtBeginDate->date(), March1);

    TfrmBillView meet;
    // Has no filter panel, so open() with its dates and btnCode is not used. The list includes
    // SO005, which "SO" leaves out.
    meet.PrepareFilters("SOMEET");
    meet.LoadList("SOMEET");
    meet.show();
    EXPECT_FALSE(meet.Panel4->isVisible());
    EXPECT_EQ(titles(meet), (QStringList{"编号", "名称", ""}));
    EXPECT_EQ(listed(meet), (QStringList{"SO001", "SO002", "SO005", "SO006"}));
    // Row 2 is SO005. The window must already be shown, since the click needs the row's position
    // on screen.
    doubleClickRow(meet, 2);
    EXPECT_EQ(meet.result(), QDialog::Accepted);
    EXPECT_EQ(gDialog.PickedValue, "SO005");
    // This kind returns its choice through PickedValue alone, unlike "SO", which fills both.
    EXPECT_TRUE(gDialog.PickedBillIds.isEmpty());

    // "PO" lists without dates or panel, newest first.
    TfrmBillView po;
    po.PrepareFilters("PO");
    po.LoadList("PO");
    // This window is never shown, so isVisible() would be false in any case; isVisibleTo tells
    // whether the panel itself is hidden.
    EXPECT_FALSE(po.Panel4->isVisibleTo(&po));
    EXPECT_EQ(listed(po).last(), "PO9");
}

TEST_F(BillViewWindow, HeaderSortsAndColumnWidthsAreKept)
{
    {
        // The block ends this window's life before the registry is read and the second window
        // opens.
        TfrmBillView w;
        open(w, "SO");
        EXPECT_EQ(w.lvwData->columnWidth(0), 100);
        EXPECT_EQ(w.lvwData->columnWidth(1), 250);
        EXPECT_EQ(w.lvwData->columnWidth(2), 100);
        QHeaderView* h = w.lvwData->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
        // The rows are now ordered by column 1, yet SortColumn is 0, one less than the section
        // clicked.
        EXPECT_EQ(w.SortColumn, 0);
        EXPECT_EQ(listed(w, 1), (QStringList{"乙商行", "乙商行", "甲公司"}));
        w.lvwData->setColumnWidth(1, 180);
        w.close();
    }
    // Widths are stored as text under "Col" plus the column index, so section 1 goes to Col1.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + QStringLiteral("单据浏览"),
                            QStringLiteral("Col1")),
              "180");
    TfrmBillView again;
    // SetUp cleared the key only once, so this window finds the stored 180, while column 0 comes
    // up at 100 as before.
    open(again, "SO");
    EXPECT_EQ(again.lvwData->columnWidth(1), 180);
    EXPECT_EQ(again.lvwData->columnWidth(0), 100);
}

TEST_F(BillViewWindow, ShowBillViewOpensTheKindModally)
{
    bool seen = false;
    // The hook call below blocks in the dialog's own event loop, so the checks are queued first
    // and run once that loop starts. The flag shows that they did run.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmBillView*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_TRUE(w->Panel4->isVisible());
        EXPECT_EQ(w->Label1->text(), "入库单号");
        // open() is not involved here, so this is the date that the opener itself fills in.
        EXPECT_EQ(w->dtEndDate->date(), QDate::currentDate());
        EXPECT_EQ(w->Kind, "IN");
        // Ends the modal loop; until then the hook call does not return.
        w->btnCancel->click();
    });
    gDialog.PickedValue = QStringLiteral("X");
    BillViewHook()(nullptr, QStringLiteral("IN"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());
}
