/*
 * Drives a small bill window by typed cells, keys, mouse clicks and direct calls, and checks the
 * lines, messages and saved rows that result. The fixture fills goods and warehouses, puts a
 * lambda in the place of the goods picker and opens the window with warehouse 101 in its header.
 * Tests mostly get a line from newLine, write into it with type or key and read it back with at. A
 * write through setValue sets off the same line handling as a cell editor, so the order of writes
 * matters: the goods code comes before sizes and warehouse.
 */
#include "../BillLineFixture.h"
#include "../StockBookFixture.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "GridLayout.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "ZEdit.h"
#include "fNewBaseBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace BillLineFixture;

namespace {

// A small stock-in-like bill window over its own layout rows.
class TfrmTestBill : public TfrmNewBaseBill {
public:
    using TfrmNewBaseBill::TfrmNewBaseBill;
    // Counts the requests and opens nothing, so a test can tell that each Ctrl+H arrived exactly
    // once.
    int stockListOpened = 0;
    void OpenStockList() override { ++stockListOpened; }

protected:
    void FormCreate() override
    {
        KeyFieldName = QStringLiteral("MatIOID");
        FooterTotalColumns = {QList<int>()};
        TfrmNewBaseBill::FormCreate();
        UBill = QStringLiteral("INSERT INTO MatIN(MatIOID, LocateID, FillDate)");
        UList = LineInsert();
        // EmptyBillKey matches no bill, so the query has the columns of MatIN but no rows. The
        // save test relies on this: the header it appends is row 0.
        qryBill->openStatement(SqlCondition(QStringLiteral("SELECT * FROM MatIN WHERE MatIOID = ?"), {EmptyBillKey}));
        qryList->openStatement(LineStatement());
        QList<QPair<QString, QString>> layout{{"Code", "货号"}, {"Name", "名称"}, {"Model", "颜色"},
                                              {"LocateID", "仓库"}, {"SeriesID", "分类"}};
        for (int i = 1; i <= 5; ++i)
            layout << qMakePair(QStringLiteral("Size%1").arg(i), QString::number(i));
        layout << qMakePair(QStringLiteral("Qty"), QStringLiteral("数量"))
               << qMakePair(QStringLiteral("PackQty"), QStringLiteral("手数"))
               << qMakePair(QStringLiteral("Price"), QStringLiteral("单价"))
               << qMakePair(QStringLiteral("Total"), QStringLiteral("金额"));
        // The layout rows have to be in FormStyle before the grid is set up from them on the next
        // line.
        FormStyle::Seed(QStringLiteral("TestBillList"), layout);
        SetupGridFromFormStyle(QStringLiteral("TestBillList"), dbgrdData);
    }
};

} // namespace

class NewBaseBillWindow : public StockBookFixture {
protected:
    NewBaseBillWindow() : StockBookFixture(15) {}
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // A1, A10, A100 and A123 begin alike, so a typed A1 or A10 is both a full code and the
        // start of others. ABCDE0300 ends in digits that could be taken for a size and part of a
        // serial number.
        Goods("000001", "A1");
        Goods("000002", "A10");
        Goods("000003", "A100");
        // The barcode test expects this 50 as the price of the line.
        Goods("000004", "A123", {{"CostPrice", 50}});
        Goods("000005", "ABCDEF");
        Goods("000006", "ABCDE0300");
        // A1 gets sizes 1 and 2 and no third one; the size check test types into Size3 because of
        // that.
        Sizes("000001", {1, 2});
        Goods("000007", "YF");
        // Warehouse 109 lies below the bill's warehouse 101, while 201 is a branch of its own, so
        // one is accepted on a line and the other refused.
        Locate("109", "101001", "分仓");
        Locate("201", "201", "别的仓");
        picks.clear();
        // Notes the text searched for and returns whatever the test has put into picks; an empty
        // list acts as a cancelled dialog. The lambda holds this fixture's pointer, so TearDown
        // has to replace it.
        GoodsPicker() = [this](QWidget*, const QString& search, const QString&) {
            searches << search;
            return picks;
        };
        w = std::make_unique<TfrmTestBill>();
        w->show();
        // New lines take their warehouse number and name from these two header fields, and refused
        // entries fall back to them.
        w->edtLocateID->setText("101");
        w->edtLocateNM->setText("总仓");
    }
    void TearDown() override
    {
        w.reset();
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        StockBookFixture::TearDown();
    }
    QString at(int row, const char* field) const
    {
        return w->qryList->value(row, QString::fromLatin1(field)).toString();
    }
    // Types text into a line's cell, as the grid's editor commits it.
    void type(int row, const char* field, const QString& text)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    // The key is sent to the view and not to a cell editor, so the grid's own key handling is what
    // runs.
    void key(int row, const char* field, Qt::Key k)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        QTest::keyClick(w->dbgrdData->view(), k, Qt::NoModifier);
    }
    // AppendEmptyRow adds no second empty line. The index returned is therefore that of a fresh
    // line only if no empty one stands further up.
    int newLine()
    {
        w->AppendEmptyRow();
        return w->qryList->rowCount() - 1;
    }

    MsgRecorder msgs;
    QStringList picks, searches;
    std::unique_ptr<TfrmTestBill> w;
};

TEST_F(NewBaseBillWindow, BarcodeModeScansGoodsAndSize)
{
    struct Case {
        const char* scanned;
        bool serial;
        const char* code;
        const char* size;
    };
    // Without a serial number the last two digits are the size: A12303 is A123 with size 03. The
    // endings 00 and 99 and a bare code all give Size1. With a serial its 4 digits come off first,
    // so ABCDEF030001 leaves ABCDEF and 03. ABCDE030001 would leave ABCDE and 03, but there is no
    // goods ABCDE, so the line becomes ABCDE0300 with size 01.
    const Case cases[] = {
        {"A12303", false, "A123", "Size3"},
        {"A12300", false, "A123", "Size1"},
        {"A12399", false, "A123", "Size1"},
        {"ABCDEF030001", true, "ABCDEF", "Size3"},
        {"ABCDE030001", true, "ABCDE0300", "Size1"},
        {"A123", false, "A123", "Size1"},
    };
    w->chkBarCode->setChecked(true);
    for (const Case& c : cases) {
        gSettings.OptBarcodeID = c.serial;
        gSettings.OptBarcodeIDLength = 4;
        const int row = newLine();
        type(row, "Code", QString::fromLatin1(c.scanned));
        EXPECT_EQ(at(row, "Code"), QString::fromLatin1(c.code)) << c.scanned;
        EXPECT_EQ(w->qryList->value(row, QString::fromLatin1(c.size)).toString(), "1") << c.scanned;
        EXPECT_EQ(at(row, "Qty"), "1") << c.scanned;
        EXPECT_EQ(at(row, "PackQty"), "1") << c.scanned;
    }
    // Row 0 holds the scan A12303, so its price is the CostPrice that SetUp gave A123.
    EXPECT_EQ(at(0, "Price"), "50");
    EXPECT_EQ(msgs.count(), 0);

    // A size that is no number: told, naming the code; the line keeps the text.
    const int row = newLine();
    // A123 is a known code, but XY in the place of the size digits is not a number, so the whole
    // scan is refused and no MatID is set.
    type(row, "Code", "A123XY");
    EXPECT_TRUE(msgs.last().contains("A123XY")) << msgs.last().toStdString();
    EXPECT_EQ(at(row, "Code"), "A123XY");
    EXPECT_EQ(at(row, "MatID"), "");

    // A scanner's Enter ends the line and opens the next.
    const int before = w->qryList->rowCount();
    // A good barcode replaces the refused text before Enter is sent. The row count was taken ahead
    // of both steps, so together they may add just one line.
    w->qryList->setValue(row, "Code", "A12302");
    key(row, "Code", Qt::Key_Return);
    EXPECT_EQ(w->qryList->rowCount(), before + 1);
}

TEST_F(NewBaseBillWindow, CodeEntryFillsPicksOrRefuses)
{
    // Unknown: told, and the line keeps the text.
    const int row = newLine();
    type(row, "Code", "ZZ9");
    EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
    EXPECT_EQ(at(row, "Code"), "ZZ9");
    EXPECT_EQ(at(row, "MatID"), "");

    // A goods code that begins other codes is taken without the picker.
    type(row, "Code", "A10");
    // The picker lambda notes each search, so an empty list here proves that it was not called,
    // although A10 also begins A100.
    EXPECT_TRUE(searches.isEmpty());
    EXPECT_EQ(at(row, "MatID"), "000002");
    EXPECT_EQ(at(row, "LocateID"), "101");
    EXPECT_EQ(at(row, "LocateNM"), "总仓");
    EXPECT_TRUE(w->Modified);

    // Several matches open the picker; three picks give three lines, the last on top.
    const int next = newLine();
    picks = {"A1", "A10", "A123"};
    type(next, "Code", "A");
    EXPECT_EQ(searches, QStringList{"A"});
    // Row 0 still holds A10 from above. The line typed into and two more for the further picks
    // make four, and rows 1 to 3 read in the reverse order of picks.
    ASSERT_EQ(w->qryList->rowCount(), 4);
    EXPECT_EQ((QStringList{at(1, "Code"), at(2, "Code"), at(3, "Code")}), (QStringList{"A123", "A10", "A1"}));
    EXPECT_EQ((QStringList{at(1, "MatID"), at(2, "MatID"), at(3, "MatID")}),
              (QStringList{"000004", "000002", "000001"}));
    // Both belong to the entry in progress and must not outlast it, as the same window goes on to
    // take the next code.
    EXPECT_FALSE(w->AcceptFirstMatch);
    EXPECT_TRUE(w->PendingGoodsText.isEmpty());

    // A cancelled picker leaves the line as typed.
    picks.clear();
    const int last = newLine();
    type(last, "Code", "A1 ");
    type(last, "Code", "A");
    EXPECT_EQ(at(last, "Code"), "A");
}

TEST_F(NewBaseBillWindow, SizeCheckRefusesSizesTheGoodsLacks)
{
    const int row = newLine();
    type(row, "Code", "A1");
    // The cell gets a value first, so that the refused key can be seen to empty it and the
    // quantity to fall back to 0.
    type(row, "Size3", "4");
    msgs.clear();
    // Typing into Size3 of goods A1 (sizes 1 and 2): refused, the cell emptied.
    w->SetCurrent(row, "Size3");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_5);
    EXPECT_EQ(msgs.last(), "货品档案中没有定义此尺码!");
    EXPECT_EQ(at(row, "Size3"), "");
    EXPECT_EQ(at(row, "Qty"), "0");

    struct Case {
        const char* code;
        const char* size;
        Qt::Key key;
    };
    const Case passes[] = {
        {"A1", "Size2", Qt::Key_5},      // a size it has
        {"A1", "Size3", Qt::Key_Tab},    // Tab and Enter pass
        {"YF", "Size3", Qt::Key_5},      // fees have no sizes
        {"", "Size3", Qt::Key_5},        // no goods yet
    };
    for (const Case& c : passes) {
        const int r = newLine();
        if (*c.code)
            type(r, "Code", QString::fromLatin1(c.code));
        msgs.clear();
        w->SetCurrent(r, QString::fromLatin1(c.size));
        QTest::keyClick(w->dbgrdData->view(), c.key);
        EXPECT_EQ(msgs.count(), 0) << c.code << c.size;
        // The keystroke can leave an editor open in the cell. It is closed and the focus given
        // back, so the next case starts on the grid again.
        w->dbgrdData->view()->closePersistentEditor(w->dbgrdData->view()->currentIndex());
        w->dbgrdData->view()->setFocus();
    }
}

TEST_F(NewBaseBillWindow, LineWarehouseStaysInTheBillsSubtree)
{
    struct Case {
        const char* typed;
        const char* message;
        const char* after;
    };
    // Warehouse 201 exists but lies outside the branch of 101, 777 does not exist, and 109 lies
    // below 101. Each refusal has its own message and puts the line back to the bill's warehouse.
    const Case cases[] = {
        {"201", "明细仓库必须是主仓库下的某库位", "101"},
        {"777", "没有此库位", "101"},
        {"109", "", "109"},
    };
    for (const Case& c : cases) {
        const int row = newLine();
        type(row, "Code", "A1");
        msgs.clear();
        type(row, "LocateID", QString::fromLatin1(c.typed));
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(at(row, "LocateID"), QString::fromLatin1(c.after)) << c.typed;
        // A refusal must restore the name together with the number, or the line would show 101
        // under another warehouse's name.
        if (*c.message)
            EXPECT_EQ(at(row, "LocateNM"), "总仓");
    }

    // The warehouse ellipsis picks from the tree; the pick is checked the same way.
    const int row = newLine();
    for (const char* pick : {"109", "201"}) {
        LocatePicker() = [pick](QWidget*) { return QString::fromLatin1(pick); };
        w->SetCurrent(row, "LocateID");
        w->dbgrdDataEditButtonClick();
    }
    // The picker is global, so the one answering 201 is replaced by one that picks nothing before
    // other tests run.
    LocatePicker() = [](QWidget*) { return QString(); };
    // The refused 201 ends at 101 and not at the 109 picked before it: a refusal goes back to the
    // header's warehouse, not to the line's last good value.
    EXPECT_EQ(at(row, "LocateID"), "101");
    EXPECT_EQ(at(row, "LocateNM"), "总仓");
    EXPECT_EQ(msgs.last(), "明细仓库必须是主仓库下的某库位");
}

TEST_F(NewBaseBillWindow, StateLabelLocksTheBill)
{
    const int row = newLine();
    type(row, "Code", "A1");
    // Showing the label is all it takes to lock the window; no state is written to the bill.
    w->lblState->show();
    const int lines = w->qryList->rowCount();

    // On an open bill Plus appends a line, as the end of this test shows with the label hidden
    // again.
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Plus);
    EXPECT_EQ(w->qryList->rowCount(), lines);
    w->SetCurrent(row, "Code");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_F2);
    w->dbgrdDataDblClick();
    EXPECT_TRUE(searches.isEmpty());
    // Entering A1 has set the flag, so it is cleared to see whether the write below sets it again.
    w->Modified = false;
    w->qryList->setValue(row, "Code", "A10");
    // A10 is goods 000002, so a line still at 000001 shows that the write did not run the goods
    // lookup.
    EXPECT_EQ(at(row, "MatID"), "000001");
    EXPECT_FALSE(w->Modified);
    QTest::keyClick(w->edtLocateID, Qt::Key_9);
    EXPECT_EQ(w->edtLocateID->text(), "101");

    w->lblState->hide();
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Plus);
    EXPECT_EQ(w->qryList->rowCount(), lines + 1);
}

TEST_F(NewBaseBillWindow, KeysLinesAndNewBill)
{
    const int row = newLine();
    type(row, "Code", "A1");
    // Ctrl+H asks for the stock list from the grid, a header field and an
    // open cell editor alike; F2 opens the goods picker.
    w->activateWindow();
    // Shortcuts and focus need an active window; the test stops here if the platform does not give
    // it one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->SetCurrent(row, "Code");
    w->dbgrdData->view()->setFocus();
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(w->stockListOpened, 1);
    w->edtLocateID->setFocus();
    QTest::keyClick(w->edtLocateID, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(w->stockListOpened, 2);
    w->SetCurrent(row, "Qty");
    w->dbgrdData->view()->edit(w->dbgrdData->view()->currentIndex());
    // The open cell editor has the focus and sees the key first, so the shortcut has to get
    // through from there as well.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(w->stockListOpened, 3);
    QTest::keyClick(editor, Qt::Key_Escape);
    w->SetCurrent(row, "Code");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_F2);
    // F2 searches with the code of the current cell. The picker returns no goods here, so the line
    // stays as it is for the copies below.
    EXPECT_EQ(searches, QStringList{"A1"});
    // Typing into a filled column is refused.
    w->SetCurrent(row, "Name");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_X);
    EXPECT_EQ(at(row, "Name"), "货品A1");

    // Copies carry every field but ID; the inserted one goes above.
    w->SetCurrent(row, "Code");
    w->NCopyAndInsertClick();
    w->fCopyAndAppendClick();
    // One line, a copy above it and a copy at the end make three.
    ASSERT_EQ(w->qryList->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(at(r, "MatID"), "000001");
    // btnRefreshClick deletes the current line, whatever its name suggests: three lines become
    // two.
    w->SetCurrent(0);
    w->btnRefreshClick();
    EXPECT_EQ(w->qryList->rowCount(), 2);
    w->popInsertNewRowClick();
    EXPECT_EQ(at(0, "Code"), "");
    // An empty line exists: no second one.
    w->AppendEmptyRow();
    EXPECT_EQ(w->qryList->rowCount(), 3);

    // The event log keeps the window title in its MatIOID column, so the title is set to a text
    // the query below can look for.
    w->setWindowTitle("测试单");
    w->btnNew->click();
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM SysEventsLog WHERE MatIOID = ? AND EventName = ?", {"测试单", "新单"}),
              "1");

    w->SetRedBill(true);
    EXPECT_TRUE(w->IsRedBill());
    EXPECT_EQ(w->dbgrdData->view()->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(NewBaseBillWindow, SaveWritesHeaderAndUnitedLines)
{
    // The code a1 differs from A1 only in case and counts as the same goods. UniteLines adds their
    // quantities, 2 + 2 = 4, in row 0, and A10 keeps a line of its own.
    for (const char* code : {"A1", "A10", "a1"}) {
        const int row = newLine();
        type(row, "Code", QString::fromLatin1(code));
        type(row, "Size1", "2");
        // The lines are given the bill number by hand, and the count at the end finds them by it.
        w->qryList->setValue(row, "MatIOID", "IN9");
    }
    w->UniteLines();
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(at(0, "Qty"), "4");
    w->qryBill->appendRow({{"MatIOID", "IN9"}, {"LocateID", "101"}, {"FillDate", "2026-03-01"}});
    DbTransaction tx;
    ASSERT_TRUE(w->InsertRecordBySQL(w->qryBill, 0));
    // A null first argument writes the given row of the line query, where the call above wrote the
    // header from qryBill.
    for (int row = 0; row < w->qryList->rowCount(); ++row)
        ASSERT_TRUE(w->InsertRecordBySQL(nullptr, row));
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'IN9'"), "2");
    EXPECT_EQ(SQLFirstValue("SELECT LocateID FROM MatIN WHERE MatIOID = 'IN9'"), "101");
}

TEST_F(NewBaseBillWindow, TheEmptyGridStartsItsFirstLineOnTheCodeColumn)
{
    // The goods code is not the first column shown, as in the bills numbered by 序号.
    QHeaderView* header = w->dbgrdData->view()->horizontalHeader();
    const int code = w->dbgrdData->columnOfField("Code");
    // Moving a header section changes only its place on screen. The logical index in code stays
    // valid, so the checks below can compare it with column().
    header->moveSection(header->visualIndex(code), 2);
    // Were Code still the leftmost column, a grid that simply goes to its first column would pass
    // the test too.
    ASSERT_NE(header->logicalIndex(0), code);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    QWidget* viewport = w->dbgrdData->view()->viewport();
    const QPoint inside(20, 20);
    // Five ways to begin a bill, each run on an emptied grid. In the last one the A goes to the
    // grid, which starts the line and opens an editor; the 1 has to go to whatever widget then has
    // the focus.
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"click", [&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, inside); }},
        {"double-click", [&] { QTest::mouseDClick(viewport, Qt::LeftButton, {}, inside); }},
        {"Down", [&] { QTest::keyClick(w->dbgrdData->view(), Qt::Key_Down); }},
        {"Insert", [&] { QTest::keyClick(w->dbgrdData->view(), Qt::Key_Insert); }},
        {"typed code",
         [&] {
             QTest::keyClick(w->dbgrdData->view(), 'A');
             QTest::keyClicks(QApplication::focusWidget(), "1");
         }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        {
            // Change handling is held back while the lines are taken out. The inner block ends the
            // hold before start() runs, which needs the handling.
            CachedTableModel::Suspend quiet(*w->qryList);
            while (w->qryList->rowCount() > 0)
                w->qryList->removeRowAt(0);
        }
        w->dbgrdData->view()->setFocus();
        start();
        ASSERT_EQ(w->qryList->rowCount(), 1);
        EXPECT_EQ(w->dbgrdData->view()->currentIndex().row(), 0);
        EXPECT_EQ(w->dbgrdData->view()->currentIndex().column(), code);
        if (qstrcmp(name, "typed code") == 0) {
            // Committing does not fill the line at once. The loop below runs the event queue at
            // most ten times, so a line that is never filled fails the checks and does not hang
            // the test.
            w->CommitOpenEditor();
            // The line is filled once the editor has gone.
            for (int i = 0; i < 10 && at(0, "Name").isEmpty(); ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(at(0, "Code"), "A1");
            EXPECT_EQ(at(0, "Name"), "货品A1");
        }
    }
    // Down on the last filled line starts the next; Insert puts one above.
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Down);
    // This builds on the last case of the loop, which left one line filled with A1.
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(w->dbgrdData->view()->currentIndex(), w->qryList->index(1, code));
    // Starting from Name shows that Insert moves to the Code column and does not keep the current
    // one.
    w->SetCurrent(0, "Name");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Insert);
    // The new line, A1 and the empty line from Down make three, so Insert is not held back by an
    // empty line as AppendEmptyRow is.
    ASSERT_EQ(w->qryList->rowCount(), 3);
    EXPECT_EQ(at(1, "Code"), "A1");
    EXPECT_EQ(w->dbgrdData->view()->currentIndex(), w->qryList->index(0, code));

    // A posted bill takes no new line.
    w->lblState->show();
    {
        CachedTableModel::Suspend quiet(*w->qryList);
        while (w->qryList->rowCount() > 0)
            w->qryList->removeRowAt(0);
    }
    // On an open bill the same click and the same key each started a first line; with the state
    // label shown the grid must stay empty.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, inside);
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Insert);
    EXPECT_EQ(w->qryList->rowCount(), 0);
}
