/*
 * Exercises the shared bill window against the test database: browsing, cell checks, button
 * rights, clearing, copy and paste, the snapshot, line deletion, export and print. A probe
 * subclass binds the window to the Pay table and loads one row of it per bill, and a small holder
 * creates it with chosen rights and deletes it afterwards. Tests press the real buttons, then
 * compare the fields, the grid and the last message a MsgRecorder caught; the recorder also
 * supplies the answers to questions. It is declared before the window, so it outlives it. The
 * fixture clears settings that could carry over from an earlier run.
 */
#include "BaseBillData.h"
#include "GeneralRoutines.h"
#include "GrantEditor.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "PageSettings.h"
#include "PreviewPdf.h"
#include "RecordNav.h"
#include "Rights.h"
#include "SpreadsheetUi.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZStringGrid.h"
#include "fBaseBill.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace {

// A bill window over Pay: the header's number, remark, date and state, one
// line naming the bill.
class TfrmBaseBillProbe : public TfrmBaseBill {
public:
    // Every number LoadBill was asked for, in order. Tests clear it after their own load, so that
    // what remains comes from browsing.
    QStringList loaded;

    // The base runs first, then the table and key that GotoBill insists on are set. The titles fix
    // the column numbers the tests use: 1 is the code, 5 the quantity, 6 the price, 7 the amount.
    void FormCreate() override
    {
        TfrmBaseBill::FormCreate();
        setObjectName(QStringLiteral("frmBaseBillProbe"));
        f_sTbl = QStringLiteral("Pay");
        f_sIndexFieldName = QStringLiteral("PayID");
        grdData->SetTitles({"", "编号", "名称", "颜色", "单位", "数量", "单价", "金额", "备注", "其它"});
        grdData->SetNumericCols({5, 6, 7});
    }
    // Reads the row before clearing anything, so a failed query leaves the window as it was.
    // ASSERT_TRUE returns from this method only; the calling test goes on with the failure
    // recorded.
    void LoadBill(const QString& no) override
    {
        loaded << no;
        QStringList v(3);
        ASSERT_TRUE(SQLFirstValues("SELECT Des, PayDate, State FROM Pay WHERE PayID = ?", {no}, v));
        ClearBill();
        edtID->setText(no);
        edtDes->setPlainText(v.value(0));
        // Only the first ten characters are parsed, so a time after the date does no harm:
        // "2026-01-01T00:00:00" gives 2026-01-01.
        edtDate->setDate(QDate::fromString(v.value(1).left(10), Qt::ISODate));
        lblBillStatus->setText(v.value(2));
        // The line's code is derived from the bill number, P003 giving P003-A, so a pasted,
        // printed or exported line shows which bill it came from.
        grdData->SetCells(1, 1, no + QStringLiteral("-A"));
        g_bIsNew = false;
        edtID->setEnabled(false);
        // Only the exact state 已入帐 counts as posted; of the rows added by addPayRows that is P001
        // alone.
        ShowPosted(v.value(2) == QStringLiteral("已入帐"));
        // Both flags are reset last, after the fields are filled, so that loading a bill does not
        // count as editing it.
        f_bModified = false;
        grdData->Modified = false;
    }
};

// Windows delete themselves on close: held by a guarded pointer.
struct ProbeWindow {
    QPointer<TfrmBaseBillProbe> w = new TfrmBaseBillProbe;
    // By default the rights are not checked, so tests of other behaviour can press any button with
    // an empty rights text. The rights tests pass true.
    explicit ProbeWindow(const QString& rights = QString(), bool check = false)
    {
        w->Create();
        w->RightsText = rights;
        w->CheckRights = check;
    }
    // If the window has already deleted itself the guarded pointer is null, and deleting null does
    // nothing.
    ~ProbeWindow() { delete w.data(); }
    TfrmBaseBillProbe* operator->() const { return w.data(); }
};

// Three bills whose numbers sort in the order of browsing, P001 and P003 being the ends. Only the
// first is posted, so browsing to it must turn the window read-only.
void addPayRows()
{
    const char* rows[][4] = {{"P001", "一", "2026-01-01", "已入帐"}, {"P002", "二", "2026-02-02", "未入帐"},
                             {"P003", "三", "2026-03-03", "未入帐"}};
    for (const auto& r : rows)
        ExecuteSQL("INSERT INTO Pay (PayID, ProviderID, Des, PayDate, State, Total, ISPrePay) VALUES (?, 'P01', ?, ?, ?, 0, 0)",
                   {r[0], r[1], r[2], r[3]});
}

// Fills the header and one complete line. The ten values follow the grid's columns from 0 to 9,
// and the amount is written directly to agree with 3 × 2.5 = 7.50; no calculation is asked for
// here.
void fillBill(TfrmBaseBill* w)
{
    w->edtCode->setText("P01");
    w->edtNM->setText("甲供应商");
    w->edtID->setText("X9");
    w->edtDes->setPlainText("草稿");
    w->edtDate->setDate(QDate(2026, 1, 5));
    const QStringList line{"1", "A100", "衬衫", "白", "件", "3", "2.5", "7.50", "", ""};
    for (int c = 0; c < line.size(); ++c)
        w->grdData->SetCells(c, 1, line[c]);
    // Marks the lines as edited explicitly instead of counting on SetCells to do so.
    w->grdData->Modified = true;
}

} // namespace

class fBaseBillDbTest : public DbTest {
protected:
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before anything else is touched.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Removes the ini file an earlier run may have left, so each test starts without
        // remembered values.
        QFile::remove(IniFilePath(RecordIniName));
        gLogin.IsSuperUser = false;
        SheetUi::OpenAfterExport = false;
    }
};

// A new bill stands behind the last stored one: PRIOR loads P003, while NEXT reports the last
// page. On a stored bill, moving past an end loads nothing and gives a message of its own for each
// end.
TEST_F(fBaseBillDbTest, BrowsingStopsAtTheEndsAndNeedsTableAndKey)
{
    addPayRows();
    const struct {
        const char* start; // empty: a new bill
        const char* move;
        const char* loaded;
        const char* message;
    } cases[] = {
        {"", "PRIOR", "P003", ""},
        {"", "NEXT", "", "这是最后一页!"},
        {"", "last", "", "这是最后一页!"},
        {"", "FIRST", "P001", ""},
        {"P001", "PRIOR", "", "已经到了记录的最前页，不能前移!"},
        {"P001", "NEXT", "P002", ""},
        {"P003", "NEXT", "", "已经到了记录的最后页，不能后移!"},
        {"P002", "LAST", "P003", ""},
        {"P003", "FIRST", "P001", ""},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        ProbeWindow w;
        if (*c.start)
            w->LoadBill(c.start);
        // Drops the load of the starting bill, leaving only what GotoBill causes.
        w->loaded.clear();
        w->GotoBill(c.move);
        // value(0) of an empty list is an empty string, so the same comparison also proves that
        // nothing was loaded where the case expects none.
        EXPECT_EQ(w->loaded.value(0), c.loaded) << c.start << " " << c.move;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.start << " " << c.move;
        if (*c.loaded) {
            EXPECT_EQ(w->edtID->text(), c.loaded);
        }
    }
    // The ends disable their buttons.
    {
        MsgRecorder msgs;
        ProbeWindow w;
        w->LoadBill("P003");
        w->GotoBill("NEXT");
        EXPECT_FALSE(w->btnNext->isEnabled());
        EXPECT_FALSE(w->btnLast->isEnabled());
        EXPECT_TRUE(w->btnFirst->isEnabled());
    }
    MsgRecorder msgs;
    ProbeWindow w;
    // Cleared after creation because FormCreate sets it. Without a key column GotoBill must stop
    // at the message and load nothing.
    w->f_sIndexFieldName.clear();
    w->GotoBill("PRIOR");
    EXPECT_EQ(msgs.last(), "请在每份单据的Create事件中对f_sTbl\r\r和f_sIndexFieldName进行赋值");
    EXPECT_TRUE(w->loaded.isEmpty());
}

TEST_F(fBaseBillDbTest, DefaultCellChecksKeepTheCursorAndFillTheAmount)
{
    const struct {
        const char* qty;
        const char* price;
        int leaving; // column left
        bool moves;
        const char* message;
        const char* amount;
    } cases[] = {
        {"1a", "", 5, false, "第1行数量\"1a\"不是数字，请重输!", ""},
        {"0", "", 5, false, "数量不能为零!", ""},
        {"", "", 5, true, "", ""},
        {"3", "x", 6, false, "第1行单价\"x\"不是数字，请重输!", ""},
        {"3", "2.5", 6, true, "", "7.50"},
        {"-2", "1.25", 5, true, "", "-2.50"},
        {"3", "0", 6, true, "", ""},
        // Numbers no amount holds, and an amount no amount holds.
        {"99999999999999999999", "", 5, false, "第1行数量\"99999999999999999999\"超出数值范围，请重输!", ""},
        {"3", "99999999999999999999", 6, false, "第1行单价\"99999999999999999999\"超出数值范围，请重输!", ""},
        {"900000000", "900000000", 6, false, "金额超出数值范围，请重输!", ""},
        {"900000000", "900000000", 5, false, "金额超出数值范围，请重输!", ""},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        ProbeWindow w;
        ZGrid* g = w->grdData;
        // The cursor is put in place while the row is still blank, so the check under test runs
        // only with the later move, after both cells are written.
        ASSERT_TRUE(g->SetCurrentCell(c.leaving, 1));
        g->SetCells(5, 1, c.qty);
        g->SetCells(6, 1, c.price);
        // The result tells whether the check let the cursor go. On a refusal the column must still
        // be the one being left, so the user can correct the cell.
        const bool moved = g->SetCurrentCell(c.leaving == 5 ? 6 : 5, 1);
        EXPECT_EQ(moved, c.moves) << c.qty << " " << c.price;
        EXPECT_EQ(g->Col(), c.moves ? (c.leaving == 5 ? 6 : 5) : c.leaving);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.qty << " " << c.price;
        EXPECT_EQ(g->Cells(7, 1), c.amount) << c.qty << " " << c.price;
    }

    MsgRecorder msgs;
    ProbeWindow w;
    ZGrid* g = w->grdData;
    // Leaving the price fills the amount and refreshes the totals as well. With a single line, 3
    // at 2.5, the sums are 7.50 and 3, and the amount in words is built from the same 7.50.
    ASSERT_TRUE(g->SetCurrentCell(6, 1));
    g->SetCells(5, 1, "3");
    g->SetCells(6, 1, "2.5");
    ASSERT_TRUE(g->SetCurrentCell(5, 1));
    EXPECT_EQ(w->lblSum->text(), "7.50");
    EXPECT_EQ(w->lblQtySum->text(), "3");
    EXPECT_EQ(w->edtTotaBig->text(), "金额(人民币大写):" + AmountToChinese("7.50"));
    EXPECT_TRUE(w->f_bModified); // the amount in words changed
    // A posted bill lets the cursor go anywhere.
    g->SetCells(5, 1, "x");
    // The quantity is now "x", which an open bill would refuse to leave. Once posted, the move
    // succeeds and no message has been recorded.
    w->ShowPosted(true);
    EXPECT_TRUE(g->SetCurrentCell(6, 1));
    EXPECT_EQ(msgs.count(), 0);
}

// A right counts only as a whole entry: 新单修改 run together grants neither 新单 nor 修改, while 删除 after
// the comma still counts. Paste is satisfied by either 新单 or 修改, a new bill only by 新单.
TEST_F(fBaseBillDbTest, ButtonRightsAreExactTokens)
{
    const struct {
        const char* rights;
        bool newPasses;
        bool pastePasses;
        bool deletePasses;
    } cases[] = {
        {"-1;刷新", false, false, false},
        {"-1;新增", false, false, false},
        {"-1;新单", true, true, false},
        {"-1;修改", false, true, false},
        {"-1;新单修改,删除", false, false, true},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        ProbeWindow w(c.rights, true);
        w->grdData->SetCells(1, 1, "A1");
        w->grdData->SetCurrentCell(1, 1);
        w->btnNew->click();
        // Compares two truth values, so the case fails both when a refusal is missing and when one
        // appears that should not.
        EXPECT_EQ(msgs.last() == "你无此按钮的权限!", !c.newPasses) << c.rights;
        msgs.clear();
        w->btnPaste->click();
        // Nothing has been copied, so a paste that gets past the rights check ends at the
        // clipboard message. That message is the proof that the right was accepted.
        EXPECT_EQ(msgs.last(), c.pastePasses ? "剪贴板中无此窗口的信息，请先复制单据!" : "你无此按钮的权限!") << c.rights;
        msgs.clear();
        // A permitted 新单 click has emptied the grid, so the code is written again to give the
        // deletion something to remove.
        w->grdData->SetCells(1, 1, "A1");
        w->btnDelete->click();
        EXPECT_EQ(w->grdData->Cells(1, 1).isEmpty(), c.deletePasses) << c.rights;
    }
}

// Changed lines alone are enough for the question, and so is a changed header. No clears the bill
// without keeping it, Yes clears it too, and Cancel leaves everything in place.
TEST_F(fBaseBillDbTest, NewBillAsksWhenHeaderOrLinesChanged)
{
    const struct {
        bool header, lines;
        int answer;
        bool asked, cleared;
    } cases[] = {
        {false, false, IDYES, false, true}, {true, false, IDNO, true, true}, {false, true, IDNO, true, true},
        {true, true, IDCANCEL, true, false}, {true, true, IDYES, true, true},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        msgs.answers = {c.answer};
        ProbeWindow w;
        w->grdData->SetCells(1, 1, "A1");
        w->f_bModified = c.header;
        w->grdData->Modified = c.lines;
        w->edtCode->setText("P01");
        // Set a second time because writing the code above can itself mark the header as changed,
        // which would spoil the cases that expect no question.
        w->f_bModified = c.header;
        // Called directly instead of through a click, because the return value tells whether the
        // bill was cleared or the user cancelled.
        const bool done = w->btnNewClick();
        EXPECT_EQ(msgs.anyStartsWith("进货单已被修改,是否保存？"), c.asked) << c.header << c.lines;
        EXPECT_EQ(done, c.cleared);
        EXPECT_EQ(w->grdData->Cells(1, 1).isEmpty(), c.cleared);
        if (c.cleared) {
            EXPECT_EQ(w->edtCode->text(), "000");
            EXPECT_FALSE(w->f_bModified);
            EXPECT_FALSE(w->grdData->Modified);
            EXPECT_TRUE(w->g_bIsNew);
            EXPECT_EQ(w->grdData->RowCount(), 9);
        }
    }
}

// Pasting a bill takes over its contents but not its identity: the target stays Y1 and not new,
// although the source was X9. The state is not taken over either; 已保存 becomes 新单.
TEST_F(fBaseBillDbTest, PasteKeepsNumberAndNewFlagAndLinePasteUndoes)
{
    MsgRecorder msgs;
    ProbeWindow source;
    source->btnPaste->click();
    EXPECT_EQ(msgs.last(), "剪贴板中无此窗口的信息，请先复制单据!");
    fillBill(source.w);
    source->lblBillStatus->setText("已保存");
    source->btnCopy->click();

    ProbeWindow target;
    target->edtID->setText("Y1");
    target->g_bIsNew = false;
    target->ShowPosted(true);
    target->btnPaste->click();
    EXPECT_EQ(msgs.last(), "数据不可修改，不能从剪贴板中粘贴单据!");
    target->ShowPosted(false);
    // Queues a single answer, used up by the next paste, which must change nothing. The paste
    // after it gets the recorder's default.
    msgs.answers = {IDNO};
    target->btnPaste->click();
    EXPECT_EQ(target->edtCode->text(), "000");
    target->btnPaste->click(); // the recorder answers Yes
    EXPECT_EQ(msgs.last(), "从剪贴板中粘贴单据,将覆盖除编号外的所有数据!\r\r确认继续吗?");
    EXPECT_EQ(target->edtID->text(), "Y1");
    EXPECT_FALSE(target->g_bIsNew);
    EXPECT_TRUE(target->edtID->isEnabled());
    EXPECT_TRUE(target->f_bModified);
    EXPECT_EQ(target->edtCode->text(), "P01");
    EXPECT_EQ(target->edtNM->text(), "甲供应商");
    EXPECT_EQ(target->lblBillStatus->text(), "新单");
    EXPECT_EQ(target->grdData->Cells(7, 1), "7.50");
    EXPECT_EQ(target->edtDes->toPlainText(), "草稿");

    // One line: paste over row 2, then take the paste back.
    ZGrid* g = target->grdData;
    // Spaces inside and around the text, an equals sign, a semicolon and empty cells are there on
    // purpose: undo has to bring back each cell exactly, not a trimmed or split form. The row
    // number in column 0 stays 2 even while the paste is in place.
    const QStringList before{"2", "B2", "裤 子", "", "条", " 1 ", "", "", "x=y;z", ""};
    for (int c = 0; c < before.size(); ++c)
        g->SetCells(c, 2, before[c]);
    ASSERT_TRUE(g->SetCurrentCell(2, 1));
    target->popCopyRow->trigger();
    ASSERT_TRUE(g->SetCurrentCell(2, 2));
    target->popPasteRow->trigger();
    EXPECT_EQ(g->Cells(1, 2), "A100");
    EXPECT_EQ(g->Cells(7, 2), "7.50");
    EXPECT_EQ(g->Cells(0, 2), "2");
    target->popUndoPaste->trigger();
    for (int c = 0; c < before.size(); ++c)
        EXPECT_EQ(g->Cells(c, 2), before[c]) << c;
}

TEST_F(fBaseBillDbTest, CurrentBringsBackTheSnapshotWithItsDateAndRemark)
{
    addPayRows();
    MsgRecorder msgs;
    ProbeWindow w;
    fillBill(w.w);
    w->edtID->clear();
    w->btnCopy->click();
    // Changed after the copy, so the snapshot can be told from the clipboard: 当前 must bring back
    // this text, the state at the first browse, and not the copied 草稿.
    w->edtDes->setPlainText("复制之后");
    w->btnPreview->click(); // PRIOR from a new bill: the last one
    ASSERT_EQ(w->loaded, QStringList({"P003"}));
    EXPECT_EQ(w->edtDes->toPlainText(), "三");
    EXPECT_TRUE(w->f_bHasSnapshot);
    w->btnPreview->click(); // a second browse keeps the first snapshot
    ASSERT_EQ(w->edtID->text(), "P002");
    // Going back uses the snapshot up. That is why the flag drops and a second press leaves the
    // bill alone.
    w->btnNowPage->click();
    EXPECT_FALSE(w->f_bHasSnapshot);
    EXPECT_EQ(w->edtCode->text(), "P01");
    EXPECT_EQ(w->edtID->text(), "");
    EXPECT_TRUE(w->g_bIsNew);
    EXPECT_EQ(w->edtDes->toPlainText(), "复制之后");
    EXPECT_EQ(w->edtDate->date(), QDate(2026, 1, 5));
    EXPECT_EQ(w->grdData->Cells(1, 1), "A100");
    EXPECT_EQ(w->lblBillStatus->text(), "新单");
    // Without a snapshot 当前 leaves the bill alone.
    w->edtCode->setText("P09");
    w->btnNowPage->click();
    EXPECT_EQ(w->edtCode->text(), "P09");
    // Browsing onto a posted bill makes the window read-only.
    w->btnFirst->click();
    EXPECT_EQ(w->edtID->text(), "P001");
    EXPECT_FALSE(w->PanelRight->isEnabled());
    EXPECT_TRUE(w->lblState->isVisibleTo(w.w));
}

// The row count includes the title row, so 2 means one line. That last line is removed only when
// its first cell is filled; with 3 rows the line goes even when that cell is empty.
TEST_F(fBaseBillDbTest, DeletingTheOnlyLineNeedsItsFirstCell)
{
    const struct {
        int rows;
        const char* first;
        bool removed;
    } cases[] = {{2, "", false}, {2, "A1", true}, {3, "", true}};
    for (const auto& c : cases) {
        MsgRecorder msgs;
        ProbeWindow w;
        ZGrid* g = w->grdData;
        g->SetRowCount(c.rows);
        g->SetCells(1, 1, c.first);
        g->SetCells(2, 1, "名称");
        g->SetCells(7, 1, "5.00");
        ASSERT_TRUE(g->SetCurrentCell(2, 1));
        w->btnDelete->click();
        EXPECT_EQ(g->Cells(2, 1).isEmpty(), c.removed) << c.rows << c.first;
        // The sum follows the lines: the amount of 5.00 remains in the label while the line stays,
        // and the label is empty once the line is gone.
        EXPECT_EQ(w->lblSum->text().isEmpty(), c.removed) << c.rows << c.first;
    }
}

TEST_F(fBaseBillDbTest, ExportAndPrintAreLaidOutFromTheWindow)
{
    // An empty printer list keeps the result independent of the machine. The former catalogue is
    // kept to be put back at the end.
    const PrinterCatalogue previous = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    MsgRecorder msgs;
    ProbeWindow w("-1;打印,导出", true);
    w->resize(1000, 600);
    w->show();
    w->btnPrint->click();
    EXPECT_EQ(msgs.last(), "单据内容为空,不能打印!");
    w->btnExport->click();
    EXPECT_EQ(msgs.last(), "单据内容为空,不能导出到Excel!");
    // The menu item exports an empty bill.
    msgs.clear();
    w->popExport->trigger();
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(QFile::exists(w->LastExportPath()));
    // Removed at once, so the later export cannot be mistaken for this one.
    QFile::remove(w->LastExportPath());

    fillBill(w.w);
    w->lblEditDate->setText("张三 2026-01-05");
    w->edtTabNM->setText("王五");
    // fillBill writes the cells without moving the cursor, so the totals are asked for explicitly
    // before they are exported and printed.
    w->RecalcTotals();
    w->btnExport->click();
    ASSERT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    SheetTable sheet;
    ASSERT_TRUE(ReadSheetFile(w->LastExportPath(), sheet));
    // Rows and columns are counted from 0 here, hence the minus one. The title stands in row 1,
    // the column titles in row 11 and the first line in row 12.
    EXPECT_EQ(sheet.text(1, BillSheetTitleColumn(10) - 1), "进 货 单");
    EXPECT_EQ(sheet.text(11, 1), "编号");
    EXPECT_EQ(sheet.text(12, 1), "A100");
    // The grid shows 7.50 but the sheet gives 7.5, as the amount is exported as a number and not
    // as text.
    EXPECT_EQ(sheet.text(12, 7), "7.5");
    QStringList headerTexts;
    // Header texts are gathered from all rows between the title and the column titles, because the
    // test should not depend on the exact cell each one lands in.
    for (int r = 2; r < 11; ++r)
        for (int c = 0; c < 13; ++c)
            if (!sheet.text(r, c).isEmpty())
                headerTexts << sheet.text(r, c);
    for (const char* expected : {"进货类型...", "供 应 商...", "P01", "甲供应商", "№:", "X9", "填发日期", "2026-01-05"})
        EXPECT_TRUE(headerTexts.contains(QString::fromUtf8(expected))) << expected;
    QFile::remove(w->LastExportPath());

    const QString text = PreviewPdfText([&w] { w->btnPrint->click(); });
    for (const char* expected : {"供 应 商:", "P01", "№:", "X9", "衬衫", "7.50", "草稿", "制 单:", "交货人:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);
    // The code prints whole on one line, however narrow its grid column.
    const QStringList words = PreviewPdfWords([&w] { w->btnPrint->click(); });
    EXPECT_TRUE(words.contains("A100")) << qPrintable(words.join(' '));
    // The people's names are not printed: only their captions.
    EXPECT_FALSE(text.contains("王五"));
    SetPrinterCatalogue(previous);
}

// Follows a right the whole way: granted in the editor, saved, read back as a rights text and then
// obeyed by the window's buttons.
TEST_F(fBaseBillDbTest, DeliveredRightsOfThePaymentBillDriveTheWindow)
{
    addPayRows();
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('007', '李四', '1', '')");
    const QString payBill = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE FunctionID = ?", {"PayBill"});
    ASSERT_FALSE(payBill.isEmpty());
    // Grants the nodes with the given names, but only below the payment bill's own TreeID, since
    // the same button names may occur under other functions.
    auto grant = [&payBill](const QStringList& names) {
        GrantEditor editor;
        ASSERT_TRUE(editor.SetTarget("007"));
        for (int i = 0; i < editor.Nodes().size(); ++i)
            if (editor.Nodes()[i].TreeID.startsWith(payBill) && names.contains(editor.Nodes()[i].Name)) {
                editor.Select(i);
                editor.Choose(GrantEditor::Grant);
            }
        ASSERT_TRUE(editor.Save());
    };
    // 新增 can be granted but is not the name the button asks for, so the new-bill button still
    // refuses.
    grant({"新增"});
    {
        MsgRecorder msgs;
        ProbeWindow w(GetUserRights("007", "PayBill"), true);
        w->btnNew->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    }
    grant({"新单", "修改", "打印", "导出"});
    const QString rights = GetUserRights("007", "PayBill");
    EXPECT_TRUE(HasButtonRight(rights, "新单")) << qPrintable(rights);

    const PrinterCatalogue previous = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    MsgRecorder msgs;
    ProbeWindow source(rights, true);
    source->FunctionId = "PayBill";
    source->btnLast->click();
    EXPECT_EQ(msgs.last(), "这是最后一页!");
    // The window opens on a new bill, behind the last stored one. 最后 therefore had nowhere to go,
    // while stepping back loads P003.
    source->btnPreview->click();
    ASSERT_EQ(source->edtID->text(), "P003");
    source->btnCopy->click();
    EXPECT_TRUE(source->btnNew->isEnabled());
    source->btnNew->click();
    EXPECT_TRUE(source->g_bIsNew);
    EXPECT_TRUE(source->grdData->Cells(1, 1).isEmpty());
    msgs.clear();
    // The new bill is empty at this point, so the line and the remark can only come from the copy
    // of P003. The bill stays new, as pasting does not touch that flag.
    source->btnPaste->click();
    EXPECT_EQ(source->grdData->Cells(1, 1), "P003-A");
    EXPECT_EQ(source->edtDes->toPlainText(), "三");
    EXPECT_TRUE(source->g_bIsNew);

    // The code prints whole on one line, however narrow its grid column.
    const QStringList words = PreviewPdfWords([&source] { source->btnPrint->click(); });
    EXPECT_TRUE(words.contains("P003-A")) << qPrintable(words.join(' '));
    source->btnExport->click();
    SheetTable sheet;
    ASSERT_TRUE(ReadSheetFile(source->LastExportPath(), sheet));
    EXPECT_EQ(sheet.text(12, 1), "P003-A");
    QFile::remove(source->LastExportPath());
    SetPrinterCatalogue(previous);
}
