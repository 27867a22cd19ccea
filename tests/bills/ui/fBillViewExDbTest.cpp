/*
 * Drives the picker that ticks single bill lines in a grid, using mouse and key events over seeded
 * bills. Confirming turns the ticked rows, in grid order, into PickedBillIds, PickedBillLines and
 * PickedValue in the shared gDialog, and replaces the workstation's marks in BillPickMarks, from
 * which a query can select those bills again. Double clicks in the filter boxes reach other
 * pickers through replaceable hooks, so tests put lambdas there and the fixture restores the
 * originals. Stored column widths are cleared per kind before each test.
 */
#include "../BillViewFixtures.h"
#include "BillPickMarks.h"
#include "BillViewExModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fBillView.h"
#include "fBillViewEx.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace BillViewFixtures;

namespace {

// Serves as the expected window title and as part of the registry path below, so changing it also
// changes where widths are looked up.
const QString kCaption = QStringLiteral("单据浏览(只显示已经审核的订单)");

// Joins path, caption, kind and grid name without separators. The kind in the middle gives SO and
// PO separate widths.
QString widthKey(const QString& kind)
{
    return gSettings.FormFormatRegPath + kCaption + kind + QStringLiteral("dbgrdData");
}

void forget(const QString& key)
{
    for (const QString& name : RegValueNames(RegRoot::CurrentUser, key))
        RegDeleteValue(RegRoot::CurrentUser, key, name);
}

// Bill number of every row, in grid order.
QStringList bills(const TfrmBillViewEx& w)
{
    // The field with the bill number depends on the kind, so the window must have run LoadList,
    // which sets Kind. A bill with several lines appears once for each line.
    QStringList out;
    for (int r = 0; r < w.qryData->rowCount(); ++r)
        out << w.qryData->text(r, BillViewExBillField(w.Kind));
    return out;
}

QList<bool> ticks(const TfrmBillViewEx& w)
{
    QList<bool> out;
    for (int r = 0; r < w.qryData->rowCount(); ++r)
        out << w.qryData->isChecked(r);
    return out;
}

void clickCell(TfrmBillViewEx& w, int row, int column)
{
    QTableView* v = w.dbgrdData->view();
    // The model's index goes to the view as it is, so row means the position in the grid even
    // after sorting. The rectangle is in viewport coordinates, hence the click on the viewport.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(w.qryData->index(row, column)).center());
}

void clickTitle(TfrmBillViewEx& w, int column)
{
    QHeaderView* h = w.dbgrdData->header();
    // Aims at the middle of the title, away from the edges, where a press would start resizing the
    // column.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

} // namespace

class BillViewExWindow : public BillViewDbTest {
protected:
    void SetUp() override
    {
        BillViewDbTest::SetUp();
        if (IsSkipped())
            return;
        // XA's lines sort around XB's by their colour.
        add("MatOut", {{"MatIOID", "XA"}, {"CustomerID", "C1"}, {"FillDate", March1}, {"State", "已入帐"}});
        add("MatOut", {{"MatIOID", "XB"}, {"CustomerID", "C2"}, {"FillDate", March1}, {"State", "已入帐"}});
        // The lines share the goods G1 and differ in Model only. Sorted by it they read XA, XA,
        // XB, XA, so XA occurs both in a run and again after XB.
        for (const auto& [bill, model] : {std::pair{"XA", "M1"}, {"XA", "M2"}, {"XB", "M3"}, {"XA", "M4"}})
            add("MatOutList", {{"MatIOID", bill}, {"MatID", "G1"}, {"Model", model}});
        for (const char* kind : {"PO", "PORED", "SO", "SORED", "OUT"})
            forget(widthKey(QString::fromLatin1(kind)));
        // Saved after the skip check, so both stay empty in a skipped test, and TearDown then
        // leaves the hooks as they are.
        m_billView = BillViewHook();
        m_partner = PartnerNameHook();
    }
    void TearDown() override
    {
        // Tests put lambdas here that refer to their own local variables, so a hook left in place
        // would point at variables that no longer exist.
        if (m_billView)
            BillViewHook() = m_billView;
        if (m_partner)
            PartnerNameHook() = m_partner;
        BillViewDbTest::TearDown();
    }
    // Opened as the stock-in bill opens it, or as ShowBillViewEx does for the
    // stock-out kinds, over March.
    static void open(TfrmBillViewEx& w, const QString& kind, const QString& billIds = QString(),
                     const ScopeOwner& owner = Desk1)
    {
        // Owner, dates and bill numbers are filled in before LoadList, so a single load already
        // applies them.
        w.Owner = owner;
        w.dtBeginDate->setDate(March1);
        w.dtEndDate->setDate(March31);
        w.edtID->setText(billIds);
        // The purchase kinds do not go through PrepareFilters here, so the label and the sales
        // order box are set by hand.
        if (kind.startsWith(QLatin1String("PO"))) {
            w.Label2->setText(QStringLiteral("供 应 商："));
            w.lblSoID->show();
            w.edtSOID->show();
        } else {
            w.PrepareFilters(kind);
        }
        w.LoadList(kind);
        w.show();
    }
    BillViewOpener m_billView;
    PartnerNamePicker m_partner;
};

TEST_F(BillViewExWindow, TickedLinesNameTheirBillsInGridOrder)
{
    // Both marks belong to the same table but to different workstations: confirming must drop OUT5
    // and keep OUT1.
    ASSERT_TRUE(BillPickMarks::Replace("MatOut", {"OUT5"}, Desk1));
    ASSERT_TRUE(BillPickMarks::Replace("MatOut", {"OUT1"}, Desk2));
    TfrmBillViewEx w;
    // Without a separator the text matches part of a number, so "X" leaves the bills XA and XB.
    open(w, "OUT", "X");
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(w.Label1->text(), "出货单号：");
    clickTitle(w, 6); // 规格, ascending
    ASSERT_EQ(bills(w), (QStringList{"XA", "XA", "XB", "XA"}));
    EXPECT_TRUE(w.dbgrdData->header()->model()->headerData(6, Qt::Horizontal).toString().startsWith("规格"));

    // One by one: a click on the tick, Space on the tick column.
    clickCell(w, 0, 0);
    // Space ticks the current cell's row, so the current cell is first put in the tick column of
    // row 1.
    w.dbgrdData->view()->setCurrentIndex(w.qryData->index(1, 0));
    QTest::keyClick(w.dbgrdData->view(), Qt::Key_Space);
    clickCell(w, 2, 3); // another column does not tick
    EXPECT_EQ(ticks(w), (QList<bool>{true, true, false, false}));
    clickCell(w, 2, 0);
    // Three quick clicks tick, clear and tick again. If two of them were taken as one double
    // click, the row could end up unticked.
    clickCell(w, 3, 0);
    clickCell(w, 3, 0);
    clickCell(w, 3, 0);
    EXPECT_EQ(ticks(w), (QList<bool>{true, true, true, true}));

    // Takes the line IDs in the sorted order before the window closes, for comparison with
    // PickedBillLines.
    QStringList ids;
    for (int r = 0; r < 4; ++r)
        ids << w.qryData->text(r, "ID");
    QTest::keyClick(w.dbgrdData->view(), Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Neighbouring repeats are merged, but a bill that returns later is named again: XA, XA, XB,
    // XA gives "XA;XB;XA;". PickedBillLines still names all four lines, and the marks hold each
    // bill once.
    EXPECT_EQ(gDialog.PickedBillIds, "XA;XB;XA;");
    EXPECT_EQ(gDialog.PickedBillLines, ids.join(';') + ';');
    EXPECT_EQ(gDialog.PickedValue, "XA");
    EXPECT_EQ(BillPickMarks::Marked("MatOut", Desk1), (QStringList{"XA", "XB"}));
    EXPECT_EQ(BillPickMarks::Marked("MatOut", Desk2), QStringList{"OUT1"});

    // No tick: every channel empty and this workstation's marks of the table gone.
    TfrmBillViewEx none;
    open(none, "OUT");
    none.btnOK->click();
    EXPECT_TRUE(gDialog.PickedBillIds.isEmpty());
    EXPECT_TRUE(gDialog.PickedBillLines.isEmpty());
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());
    EXPECT_TRUE(BillPickMarks::Marked("MatOut", Desk1).isEmpty());
    EXPECT_EQ(BillPickMarks::Marked("MatOut", Desk2), QStringList{"OUT1"});
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BillViewExWindow, TwoWorkstationsKeepTheirOwnPicks)
{
    // Both windows are open together and write to the same gDialog, so each result is read before
    // the other window confirms.
    TfrmBillViewEx desk1, desk2;
    open(desk1, "SO", QString(), Desk1);
    open(desk2, "SO", QString(), Desk2);
    ASSERT_EQ(bills(desk1), (QStringList{"SO001", "SO002"}));
    clickCell(desk1, 0, 0);
    clickCell(desk2, 1, 0);
    desk1.btnOK->click();
    EXPECT_EQ(gDialog.PickedBillIds, "SO001;");
    desk2.btnOK->click();
    EXPECT_EQ(gDialog.PickedBillIds, "SO002;");
    // The importer reads each workstation's own orders.
    for (const auto& [owner, bill] : {std::pair{Desk1, "SO001"}, {Desk2, "SO002"}}) {
        // Both picks are stored by now, so a condition that ignored the owner would return two
        // orders instead of one.
        const SqlCondition c = BillPickMarks::MarkedCondition("SO", "SO.SOID", owner);
        QStringList found;
        FillComboFromSQL("SELECT SO.SOID FROM SO WHERE " + c.sql, c.params, found);
        EXPECT_EQ(found, QStringList{bill});
    }
}

TEST_F(BillViewExWindow, SelectCommandsTickAllNoneOrTheOthers)
{
    TfrmBillViewEx w;
    open(w, "PO");
    ASSERT_EQ(w.qryData->rowCount(), 5);
    EXPECT_TRUE(w.edtSOID->isVisible());
    w.dbgrdData->view()->setCurrentIndex(w.qryData->index(1, 1));
    clickCell(w, 1, 0);
    w.btnSelectRev->click();
    EXPECT_EQ(ticks(w), (QList<bool>{true, false, true, true, true}));
    // The button leaves the current row at the last of the five rows, whereas the menu commands
    // below keep it where it was.
    EXPECT_EQ(w.dbgrdData->view()->currentIndex().row(), 4);
    w.btnSelectNone->click();
    EXPECT_EQ(ticks(w), (QList<bool>(5, false)));
    w.btnSelectAll->click();
    EXPECT_EQ(ticks(w), (QList<bool>(5, true)));

    // The menu's commands keep the current row.
    w.activateWindow();
    // Qt delivers keyboard shortcuts only to the active window, so the keys must wait until this
    // one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.dbgrdData->view()->setCurrentIndex(w.qryData->index(2, 1));
    w.dbgrdData->view()->setFocus();
    // Ctrl+B clears the ticks and Ctrl+A sets them. Each starts from the opposite state, so a key
    // without effect would be noticed.
    QTest::keyClick(w.dbgrdData->view(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ticks(w), (QList<bool>(5, false)));
    QTest::keyClick(w.dbgrdData->view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ticks(w), (QList<bool>(5, true)));
    w.popSelectRev->trigger();
    EXPECT_EQ(ticks(w), (QList<bool>(5, false)));
    EXPECT_EQ(w.dbgrdData->view()->currentIndex().row(), 2);

    // Escape behaves like Cancel: PickedValue ends up empty, but the list of an earlier pick
    // stays.
    gDialog.PickedBillIds = QStringLiteral("PO1;");
    QTest::keyClick(w.dbgrdData->view(), Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());
    EXPECT_EQ(gDialog.PickedBillIds, "PO1;");
}

TEST_F(BillViewExWindow, FiltersAndPickersInTheFilterPanel)
{
    QStringList asked;
    // Stands in for the bill picker and records the kind asked for. It picks SO003 for "SO" and
    // nothing for other kinds, which covers both outcomes.
    BillViewHook() = [&](QWidget*, const QString& kind) {
        asked << kind;
        gDialog.PickedValue = kind == QLatin1String("SO") ? QStringLiteral("SO003") : QString();
    };
    TfrmBillViewEx red;
    open(red, "SORED");
    EXPECT_EQ(red.Label2->text(), "客  户：");
    EXPECT_EQ(red.qryData->rowCount(), 3);
    // The picked number goes into the box and the list is reloaded at once, with no further click.
    QTest::mouseDClick(red.edtID, Qt::LeftButton);
    EXPECT_EQ(red.edtID->text(), "SO003");
    EXPECT_EQ(bills(red), QStringList{"SO003"});
    QTest::mouseDClick(red.edtSOID, Qt::LeftButton);
    EXPECT_EQ(red.edtSOID->text(), "SO003");

    TfrmBillViewEx po;
    open(po, "PORED");
    QTest::mouseDClick(po.edtID, Qt::LeftButton); // nothing picked: the list stays
    // The RED kinds ask for the plain kind: SORED asked for SO from both boxes, and PORED asked
    // for PO.
    EXPECT_EQ(asked, (QStringList{"SO", "SO", "PO"}));
    EXPECT_TRUE(po.edtID->text().isEmpty());
    EXPECT_EQ(po.qryData->rowCount(), 2);

    QList<std::pair<bool, QString>> partners;
    // Stands in for the partner picker, returning a name for suppliers and nothing for customers.
    PartnerNameHook() = [&](QWidget*, bool provider, const QString& search) {
        partners << std::pair{provider, search};
        return provider ? QStringLiteral("南方鞋业") : QString();
    };
    po.EdtCustomer->setText("南");
    QTest::mouseDClick(po.EdtCustomer, Qt::LeftButton);
    EXPECT_EQ(po.EdtCustomer->text(), "南方鞋业");
    EXPECT_EQ(bills(po), QStringList{"PO10"});
    // The sales window must ask for a customer, so provider is false, and its empty box gives an
    // empty search text.
    QTest::mouseDClick(red.EdtCustomer, Qt::LeftButton);
    EXPECT_EQ(partners, (QList<std::pair<bool, QString>>{{true, "南"}, {false, ""}}));

    // Enter in a filter box reloads; the goods code and sales order filter the order kinds.
    TfrmBillViewEx open1;
    open(open1, "PO");
    open1.edtSOID->setText("SO001");
    QTest::keyClick(open1.edtSOID, Qt::Key_Return);
    EXPECT_EQ(bills(open1), QStringList{"PO1"});
    // Each box is emptied before the next is tried, so only one filter is at work at a time.
    open1.edtSOID->clear();
    open1.edtCode->setText("G2");
    open1.btnCode->click();
    EXPECT_EQ(open1.qryData->rowCount(), 3);
    open1.edtCode->clear();
    // The separator makes this a list of whole numbers: "PO1;" finds PO1 but not PO10, which the
    // unfiltered list also has.
    open1.edtID->setText("PO1;");
    QTest::keyClick(open1.edtID, Qt::Key_Return);
    EXPECT_EQ(bills(open1), QStringList{"PO1"});
}

TEST_F(BillViewExWindow, ColumnsStartAtFiftyAndStoredWidthsAreCapped)
{
    {
        TfrmBillViewEx w;
        open(w, "SO");
        const QStringList captions = BillViewExCaptions("SO");
        for (int c = 0; c < w.qryData->columnCount(); ++c) {
            // Columns beyond the captions must be hidden, while each captioned one starts at 50.
            EXPECT_EQ(w.dbgrdData->view()->isColumnHidden(c), c >= captions.size()) << c;
            if (c < captions.size()) {
                EXPECT_EQ(w.dbgrdData->columnWidth(c), 50) << c;
                EXPECT_EQ(w.qryData->headerData(c, Qt::Horizontal).toString(), captions[c]);
            }
        }
        // One width lies above the cap and one below it: 300 comes back as 150 and 120 as 120,
        // while the untouched column 3 comes back as 50.
        w.dbgrdData->setColumnWidth(1, 300);
        w.dbgrdData->setColumnWidth(2, 120);
        // Widths are stored on Cancel too, not only when a pick is confirmed.
        w.btnCancel->click();
    }
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, widthKey("SO"), "Col2"), "120");
    TfrmBillViewEx again;
    open(again, "SO");
    EXPECT_EQ(again.dbgrdData->columnWidth(1), 150);
    EXPECT_EQ(again.dbgrdData->columnWidth(2), 120);
    EXPECT_EQ(again.dbgrdData->columnWidth(3), 50);
}

TEST_F(BillViewExWindow, TitleClicksTurnTheOrder)
{
    TfrmBillViewEx w;
    open(w, "PO");
    EXPECT_EQ(bills(w), (QStringList{"PO1", "P%O1", "P'O1", "PO10", "PXO1"}));
    clickTitle(w, 1);
    // The result follows character codes: % before ', then O, then X, with PO1 before the longer
    // PO10. The second click reverses it.
    EXPECT_EQ(bills(w), (QStringList{"P%O1", "P'O1", "PO1", "PO10", "PXO1"}));
    clickTitle(w, 1);
    EXPECT_EQ(bills(w), (QStringList{"PXO1", "PO10", "PO1", "P'O1", "P%O1"}));
    // A column right of the sort column leaves the order.
    clickTitle(w, 3);
    EXPECT_EQ(bills(w), (QStringList{"PXO1", "PO10", "PO1", "P'O1", "P%O1"}));
    // Both start at -1, so a value that FindSortColumn failed to set would be noticed.
    int index = -1, direction = -1;
    ASSERT_TRUE(w.FindSortColumn(index, direction));
    EXPECT_EQ(index, 1);
    // Two clicks on the same title have left the rows descending, and that is direction 0.
    EXPECT_EQ(direction, 0);
}

TEST_F(BillViewExWindow, ShowBillViewExAndThePartnerList)
{
    bool seen = false;
    // Queued before the call, because ShowBillViewEx does not return until its window is closed.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmBillViewEx*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_EQ(w->edtID->text(), "SO001;");
        EXPECT_EQ(w->Label2->text(), "客  户：");
        EXPECT_TRUE(w->edtSOID->isVisible());
        EXPECT_EQ(w->dtEndDate->date(), QDate::currentDate());
        EXPECT_EQ(w->Kind, "SO");
        w->btnCancel->click();
    });
    // The earlier pick is passed on through gDialog and turns up in edtID as the starting filter.
    gDialog.PickedBillIds = QStringLiteral("SO001;");
    ShowBillViewEx("SO");
    EXPECT_TRUE(seen);

    // Queued only after the first window has closed, so it meets the partner list. That list must
    // have exactly one row before row 0 is taken.
    QTimer::singleShot(0, [] {
        auto* list = qobject_cast<TfrmBaseDataMMF*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), "供应商清单");
        EXPECT_EQ(list->lvwData->headerItem()->text(1), "供应商名称");
        ASSERT_EQ(list->lvwData->topLevelItemCount(), 1);
        list->lvwData->setCurrentItem(list->lvwData->topLevelItem(0));
        list->btnOK->click();
    });
    // No test lambda is installed here, so this runs the real picker; true asks for suppliers, and
    // 南方 is the search text.
    EXPECT_EQ(PartnerNameHook()(nullptr, true, QStringLiteral("南方")), "南方鞋业");
}

TEST_F(BillViewExWindow, AFailedConfirmationKeepsTheWindowOpenWithNothingPicked)
{
    TfrmBillViewEx w;
    open(w, "OUT");
    clickCell(w, 0, 0);
    // With the table gone, storing the marks must fail although a row is already ticked.
    ExecuteSQL("DROP TABLE BillPick");
    w.btnOK->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(msgs.anyStartsWith("SQL语句执行失败"));
    // The pick must not reach gDialog when its marks could not be stored, so a caller never sees
    // one without the other.
    EXPECT_TRUE(gDialog.PickedBillIds.isEmpty());
    EXPECT_TRUE(gDialog.PickedBillLines.isEmpty());
    w.close();
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());
}

TEST_F(BillViewExWindow, TheHookOpensThePickerForTheKindUnlessReplaced)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmBillViewEx*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_EQ(w->Kind, "OUT");
        w->btnCancel->click();
    });
    // Both the parent and the filters may be null; the kind alone is enough to open the window.
    BillViewExHook()(nullptr, QStringLiteral("OUT"), nullptr);
    EXPECT_TRUE(seen);

    // The fixture restores the other two hooks but not this one, so the test keeps a copy and puts
    // it back before its checks.
    const BillViewExOpener original = BillViewExHook();
    QStringList kinds;
    BillViewExHook() = [&kinds](QWidget*, const QString& kind, BillViewExFilters*) {
        kinds << kind;
        gDialog.PickedBillIds = QStringLiteral("SO001;");
    };
    BillViewExHook()(nullptr, QStringLiteral("SORED"), nullptr);
    BillViewExHook() = original;
    EXPECT_EQ(kinds, QStringList{"SORED"});
    EXPECT_EQ(gDialog.PickedBillIds, "SO001;");
}
