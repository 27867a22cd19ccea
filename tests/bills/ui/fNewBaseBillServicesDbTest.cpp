/*
 * Drives a bill window through its click handlers and widgets, then checks the line dataset, the
 * header controls and the recorded messages. The fixture seeds goods and sizes and opens a window;
 * the tests add lines to it and copy, import or search from there. File picking and the terminal
 * dialog are replaced by BillImportUi hooks, which a test must install before the click that uses
 * them. Those hooks, gDialog and gLogin are global state, so TearDown resets them for the next
 * test.
 */
#include "../BillLineFixture.h"
#include "../StockBookFixture.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "GridLayout.h"
#include "MsgRecorder.h"
#include "RecordNav.h"
#include "Spreadsheet.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "fDataSetLocate.h"
#include "fNewBaseBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace BillLineFixture;

namespace {

// A stock-in-like bill window with header controls of every kind a copy meets.
class TfrmCopyBill : public TfrmNewBaseBill {
public:
    // The object name identifies the window to copy and paste: a copy made under frmCopyBill is
    // refused by a window named frmOtherBill. The controls sit directly on PanelContent except
    // edtInner, which is one level deeper inside the group box so that a test can show that paste
    // leaves nested controls alone.
    explicit TfrmCopyBill(const QString& name = QStringLiteral("frmCopyBill"))
    {
        setObjectName(name);
        edtDes = new TZEdit(PanelContent);
        edtDes->setObjectName(QStringLiteral("edtDes"));
        chkFlag = new QCheckBox(QStringLiteral("标记"), PanelContent);
        chkFlag->setObjectName(QStringLiteral("chkFlag"));
        lblTotal = new QLabel(PanelContent);
        lblTotal->setObjectName(QStringLiteral("lblTotal"));
        cboType = new QComboBox(PanelContent);
        cboType->setObjectName(QStringLiteral("cboType"));
        cboType->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        auto* group = new QGroupBox(PanelContent);
        group->setObjectName(QStringLiteral("gbMore"));
        edtInner = new TZEdit(group);
        edtInner->setObjectName(QStringLiteral("edtInner"));
    }
    TZEdit* edtDes;
    QCheckBox* chkFlag;
    QLabel* lblTotal;
    QComboBox* cboType;
    TZEdit* edtInner;
    // ImportingExcel as each line-entry call saw it.
    QList<bool> importingSeen;

    void dsListDataChange(int row, const QString& field) override
    {
        // Recorded ahead of the base call, so the list holds the flag as it stood on entry,
        // whatever the base handler goes on to do.
        importingSeen << ImportingExcel;
        TfrmNewBaseBill::dsListDataChange(row, field);
    }

protected:
    void FormCreate() override
    {
        KeyFieldName = QStringLiteral("MatIOID");
        TfrmNewBaseBill::FormCreate();
        UList = LineInsert();
        qryBill->openStatement(SqlCondition(QStringLiteral("SELECT * FROM MatIN WHERE MatIOID = ?"), {EmptyBillKey}));
        qryList->openStatement(LineStatement());
        // The order here is the grid's column order: Code, Name, Model, Size1 to Size5, Qty. The
        // import tests depend on it, since sheet column 3 lands in Model and sheet column 4 in
        // Size1. The plain captions "1" to "5" are not what the user finally sees: the locate test
        // finds the first size column titled "XXS|34|80".
        QList<QPair<QString, QString>> layout{{"Code", "货号"}, {"Name", "名称"}, {"Model", "颜色"}};
        for (int i = 1; i <= 5; ++i)
            layout << qMakePair(QStringLiteral("Size%1").arg(i), QString::number(i));
        layout << qMakePair(QStringLiteral("Qty"), QStringLiteral("数量"));
        FormStyle::Seed(QStringLiteral("CopyBillList"), layout);
        SetupGridFromFormStyle(QStringLiteral("CopyBillList"), dbgrdData);
    }
};

} // namespace

class BillServicesWindow : public StockBookFixture {
protected:
    BillServicesWindow() : StockBookFixture(15) {}
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before any goods are written.
        if (IsSkipped())
            return;
        // The codes overlap on purpose: A1 begins both A10 and A123, so a prefix search has
        // several candidates and must settle on the first line.
        Goods("000001", "A1");
        Goods("000002", "A10");
        Goods("000004", "A123");
        Goods("000005", "ABCDEF");
        // A10 comes in size 2 only and A123 in sizes 3 and 5. The terminal test needs A123 to lack
        // size 1.
        Sizes("000002", {2});
        Sizes("000004", {3, 5});
        // Drops copies kept from an earlier test or run. Without this, the refusal test could find
        // a copy for frmOtherBill and get past the check it wants to see fail.
        for (const char* name : {"frmCopyBill", "frmOtherBill"})
            IniEraseSection(RecordIniName, QStringLiteral("复制") + QString::fromLatin1(name));
        w = std::make_unique<TfrmCopyBill>();
        w->show();
        w->edtLocateID->setText("101");
    }
    void TearDown() override
    {
        // The window goes first, while the database and the globals it works with are still there.
        // After a skipped SetUp the pointer is null and this does nothing.
        w.reset();
        // The hooks hold lambdas that capture the fixture or a test's local variables by
        // reference, so they must not outlive the test.
        BillImportUi::ExcelPathAsker = nullptr;
        BillImportUi::CKMachineDialog = nullptr;
        gDialog = DialogChannels();
        gLogin = LoginState();
        StockBookFixture::TearDown();
    }
    static QString at(const TfrmNewBaseBill& bill, int row, const char* field)
    {
        return bill.qryList->value(row, QString::fromLatin1(field)).toString();
    }
    // Enters a line the way a user would: an empty row is appended, made current on Code, and then
    // given its code. Writing the code runs the line entry, which fills fields such as Name. The
    // row index is returned so that the caller can go on to set sizes or the colour.
    static int line(TfrmNewBaseBill& bill, const char* code)
    {
        const int row = bill.qryList->appendRow({});
        bill.SetCurrent(row, QStringLiteral("Code"));
        bill.qryList->setValue(row, QStringLiteral("Code"), QString::fromLatin1(code));
        return row;
    }
    // Every line as "field=value;..." (the identity left out).
    static QStringList lines(const TfrmNewBaseBill& bill)
    {
        // Rows and fields are joined in dataset order, so two windows compare equal only when the
        // line order matches too. A null and an empty text both read as "field=", so the
        // comparison does not tell them apart.
        QStringList out;
        for (int row = 0; row < bill.qryList->rowCount(); ++row) {
            QStringList cells;
            for (const QString& f : bill.qryList->fieldNames())
                if (f != QLatin1String("ID"))
                    cells << f + '=' + bill.qryList->value(row, f).toString();
            out << cells.join(';');
        }
        return out;
    }

    MsgRecorder msgs;
    std::unique_ptr<TfrmCopyBill> w;
};

// --- Copy and paste ---

TEST_F(BillServicesWindow, PasteBringsBackHeaderFlagsAndLinesButKeepsTheNumber)
{
    w->edtMatIoID->setText("IN-1");
    w->edtDes->setText("备注");
    w->chkFlag->setChecked(true);
    w->lblTotal->setText("合计 9");
    w->edtInner->setText("组内");
    w->dtFillDate->setDate(QDate(2026, 1, 5));
    w->cboType->setCurrentIndex(1);
    const int row = line(*w, "A123");
    // Only Size3 is written; the line entry derives Qty from it, and the assert below confirms the
    // 4 before anything is copied.
    w->qryList->setValue(row, "Size3", "4");
    w->qryList->setValue(line(*w, "A1"), "Model", "红");
    // The source counts as a saved bill while the target is a new one, so the later check on
    // IsNewBill shows that paste keeps the target's own state.
    w->IsNewBill = false;
    ASSERT_EQ(at(*w, 0, "Qty"), "4");

    // The target starts with the opposite red setting in both passes, so a match afterwards can
    // only come from the paste. The source is copied once modified and once unmodified, yet the
    // target must end up modified both times.
    for (const bool red : {true, false}) {
        SCOPED_TRACE(red);
        w->SetRedBill(red);
        w->Modified = red;
        w->NCopyBillClick();
        EXPECT_TRUE(w->NPaste->isEnabled());

        TfrmCopyBill target;
        target.show();
        target.RightsText = "-1;修改";
        target.edtMatIoID->setText("IN-2");
        target.edtInner->setText("留下");
        target.dtFillDate->setDate(QDate(2026, 2, 1));
        target.IsNewBill = true;
        target.SetRedBill(!red);
        // This line must be gone after the paste: the final comparison with the source's lines
        // fails if paste appends instead of replacing.
        line(target, "ABCDEF");
        msgs.clear();
        target.NPasteClick();
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), "从剪贴板中粘贴单据,将覆盖除编号外的所有数据!\r\r确认继续吗?");
        EXPECT_EQ(target.edtMatIoID->text(), "IN-2");
        EXPECT_TRUE(target.edtMatIoID->isEnabled());
        EXPECT_TRUE(target.IsNewBill);
        EXPECT_TRUE(target.Modified);
        EXPECT_EQ(target.IsRedBill(), red);
        EXPECT_EQ(target.edtDes->text(), "备注");
        EXPECT_EQ(target.edtLocateID->text(), "101");
        EXPECT_TRUE(target.chkFlag->isChecked());
        EXPECT_EQ(target.lblTotal->text(), "合计 9");
        // Inside a group box, a date edit and a combo box: not carried.
        EXPECT_EQ(target.edtInner->text(), "留下");
        EXPECT_EQ(target.dtFillDate->date(), QDate(2026, 2, 1));
        EXPECT_EQ(target.cboType->currentIndex(), 0);
        EXPECT_EQ(lines(target), lines(*w));
        EXPECT_EQ(at(target, 0, "Size3"), "4");
    }
}

TEST_F(BillServicesWindow, PasteRefusalsChangeNothing)
{
    w->edtDes->setText("备注");
    line(*w, "A123");
    w->NCopyBillClick();
    LogInTestUser("007", "李四", "101");
    struct Case {
        const char* window;
        bool locked, checkRights, enabled;
        const char* rights;
        int answer;
        const char* message;
    };
    // Each row sets up one obstacle and the message it must give. A right counts only as a whole
    // entry: "批量修改" contains "修改" but is refused, while "新增" gets as far as the question, which is
    // then answered with no.
    const Case cases[] = {
        {"frmOtherBill", false, false, true, "", IDYES, "剪贴板中无此窗口的信息，请先复制单据!"},
        {"frmCopyBill", true, false, true, "", IDYES, "此单据不能再进行修改!"},
        {"frmCopyBill", false, true, true, "-1;批量修改;新单", IDYES, "你无此按钮的权限!"},
        {"frmCopyBill", false, false, false, "", IDYES, "数据不可修改，不能从剪贴板中粘贴单据!"},
        {"frmCopyBill", false, true, true, "-1;新增", IDNO, "从剪贴板中粘贴单据,将覆盖除编号外的所有数据!\r\r确认继续吗?"},
    };
    for (const Case& c : cases) {
        TfrmCopyBill target(QString::fromLatin1(c.window));
        target.show();
        // A visible lblState is what marks the bill as locked for the paste check.
        target.lblState->setVisible(c.locked);
        target.CheckRights = c.checkRights;
        target.RightsText = QString::fromUtf8(c.rights);
        target.PanelContent->setEnabled(c.enabled);
        // Gives the target a line of its own, so a refusal that had already cleared or replaced
        // the lines would show up. It works with PanelContent disabled too, because it writes to
        // the dataset and not through the widgets.
        line(target, "A1");
        const QStringList before = lines(target);
        msgs.clear();
        msgs.answers = {c.answer};
        target.NPasteClick();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.window << ' ' << c.rights;
        EXPECT_EQ(lines(target), before) << c.message;
        EXPECT_EQ(target.edtDes->text(), "") << c.message;
    }
}

// --- Spreadsheet import ---

class BillExcelImport : public BillServicesWindow {
protected:
    void SetUp() override
    {
        BillServicesWindow::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath("单据.xlsx");
        SheetTable sheet;
        // Row 1 is the heading, so data starts at sheet row 2. Row 3 has no code and must fail,
        // and row 4 has a null name, which is harmless as long as column 2 is not listed.
        sheet.rows = {{"货号", "名称", "颜色"}, {"A123", "x", "红"}, {"", "y", "蓝"}, {"A1", QVariant(), "黑"}, {"A10", "z", "白"}};
        ASSERT_EQ(WriteSheetXlsx(source, sheet), SheetResult::Ok);
        // The lambda reads path when the import asks for it, so a test can change the answer
        // later; an empty path stands for no file chosen.
        BillImportUi::ExcelPathAsker = [this](QWidget*) { return path; };
        path = source;
    }
    // The boxes are set after the panel is opened, so anything the opening puts in them is
    // overwritten, with empty text as well. Begin and end are sheet rows counted from 1, heading
    // included.
    void fill(const char* qty, const char* cols, const char* begin, const char* end)
    {
        w->popImportFromExcelClick();
        w->edtExcelQty->setText(QString::fromLatin1(qty));
        w->edtExcelCol->setText(QString::fromLatin1(cols));
        w->edtExcelBegin->setText(QString::fromLatin1(begin));
        w->edtExcelEnd->setText(QString::fromLatin1(end));
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString source, path;
};

TEST_F(BillExcelImport, ListedColumnsFillTheVisibleColumnsAndTheCopyGetsTheMarks)
{
    const QByteArray before = bytes(source);
    const QString result = dir.filePath("单据_导入结果.xlsx");
    // Two columns, numbers 1 and 3, from sheet rows 2 to 4: A123, the row without a code, and A1.
    // A10 on row 5 is outside the range, so its mark stays empty.
    fill("2", "1,3", "2", "4");
    w->edtExcelOK->click();
    // The row without a code is counted as not come in.
    EXPECT_EQ(msgs.last(), "导入数据完成: 成功2行, 失败1行,请查看Excel文件中最后一列的标记!");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(at(*w, 0, "Code"), "A123");
    EXPECT_EQ(at(*w, 0, "Name"), "货品A123"); // the line entry filled it
    EXPECT_EQ(at(*w, 0, "Model"), "红");
    EXPECT_EQ(at(*w, 1, "Code"), "A1");
    EXPECT_EQ(at(*w, 1, "Model"), "黑");
    EXPECT_TRUE(w->importingSeen.contains(true));
    EXPECT_FALSE(w->ImportingExcel);
    EXPECT_FALSE(w->PanelExcel->isVisible());

    // The marks go into a separate file beside the source, which must stay identical byte for
    // byte.
    EXPECT_EQ(bytes(source), before);
    SheetTable marked;
    ASSERT_TRUE(ReadSheetFile(result, marked));
    const QStringList marks{"", "成功", "编号为空", "成功", ""};
    for (int row = 0; row < marks.size(); ++row)
        EXPECT_EQ(marked.text(row, 3), marks[row]) << row;
    EXPECT_EQ(marked.text(1, 2), "红");

    // Rows past the sheet's end hold nothing to import or mark.
    fill("2", "1,3", "5", "100000");
    w->edtExcelOK->click();
    ASSERT_EQ(w->qryList->rowCount(), 3);
    EXPECT_EQ(at(*w, 2, "Model"), "白");
    ASSERT_TRUE(ReadSheetFile(result, marked));
    EXPECT_EQ(marked.rows.size(), 5);
    EXPECT_EQ(marked.text(4, 3), "成功");
}

// A number column takes a cell by its type, text as written: a cell that is
// no number as written, or one no quantity holds, fails its row with the
// reason in the copy, never coming in as another value.
TEST_F(BillExcelImport, NumberCellsComeInAsTheyAreOrFailTheirRow)
{
    SheetTable sheet;
    sheet.rows = {{"货号", "名称", "颜色", "1"},
                  {"A123", "x", "红", "3,9"},
                  {"A1", "x", "黑", 2.0},
                  {"A10", "x", "白", "1000000000000000"},
                  {"A123", "x", "蓝", 1e15},
                  {"A1", "x", "绿", " 2 "},
                  {"A10", "x", "灰", "1,5"},
                  {"A10", "x", "紫", 2.5},
                  {"A123", "x", "青", "6901234567892"}};
    // Replaces the fixture's workbook under the same path, so the path hook needs no change. With
    // four data columns the marks now land in the fifth, index 4.
    ASSERT_EQ(WriteSheetXlsx(source, sheet), SheetResult::Ok);
    fill("3", "1,3,4", "2", "9");
    w->edtExcelOK->click();
    EXPECT_EQ(msgs.last(), "导入数据完成: 成功2行, 失败6行,请查看Excel文件中最后一列的标记!");
    // Eight rows went in and six failed, and none of the six leaves a line behind, not even one
    // with only its code filled. The numeric 2.0 and the text " 2 " both arrive as "2".
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(at(*w, 0, "Model"), "黑");
    EXPECT_EQ(at(*w, 0, "Size1"), "2");
    EXPECT_EQ(at(*w, 1, "Model"), "绿");
    EXPECT_EQ(at(*w, 1, "Size1"), "2");
    SheetTable marked;
    ASSERT_TRUE(ReadSheetFile(dir.filePath("单据_导入结果.xlsx"), marked));
    const QStringList marks{"",
                            "第4列\"3,9\"不是数字",
                            "成功",
                            "第4列\"1000000000000000\"超出数值范围",
                            "第4列\"1e+15\"超出数值范围",
                            "成功",
                            "第4列\"1,5\"不是数字",
                            // a size is a whole count: no half, no barcode
                            "第4列\"2.5\"不是整数",
                            "第4列\"6901234567892\"超出数值范围"};
    for (int row = 0; row < marks.size(); ++row)
        EXPECT_EQ(marked.text(row, 4), marks[row]) << row;
}

TEST_F(BillExcelImport, MissingInputsAreToldInOrderAndImportNothing)
{
    struct Case {
        const char *qty, *cols, *begin, *end, *file;
        const char* message;
    };
    // The first five rows supply one more input each time, so the message names the first one
    // still missing. The last two have everything but disagree: column 99 does not exist, and a
    // count of 3 does not match the two numbers listed.
    const Case cases[] = {
        {"", "", "", "", "x", "请输入要导入的列数!"},
        {"2", "", "", "", "x", "请输入要导入的列序号!"},
        {"2", "1,3", "", "", "x", "请输入导入开始行!"},
        {"2", "1,3", "2", "", "x", "请输入导入结束行!"},
        {"2", "1,3", "2", "4", "", "请选择要导入的Excel文件"},
        {"2", "1,99", "2", "4", "x", "要导入的列序号不对!"},
        {"3", "1,3", "2", "4", "x", "要导入的列序号不对!"},
    };
    for (const Case& c : cases) {
        path = *c.file ? source : QString();
        fill(c.qty, c.cols, c.begin, c.end);
        msgs.clear();
        w->edtExcelOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(w->qryList->rowCount(), 0) << c.message;
        EXPECT_TRUE(w->PanelExcel->isVisible()) << c.message;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("单据_导入结果.xlsx")));
}

// --- Terminal import ---

TEST_F(BillServicesWindow, TerminalRowsOfThisWorkstationBecomeLines)
{
    const QString here = GetComputerNameStr();
    for (const auto& [pc, barcode, qty] :
         {std::tuple{here, "A12305", "5"}, {here, "OLD9", "3"}, {QStringLiteral("OTHER-PC"), "A10202", "7"},
          {here, "A12301", "4"}, {here, "A1002", "1"}})
        InsertRow("CKMachine", {{"ComputerName", pc}, {"BarCode", barcode}, {"Qty", StockBook::mv(qty)}});
    // OLD9 is an alias of A12303, that is, goods A123 in size 03, so the terminal row scanned as
    // OLD9 must end up in Size3.
    InsertRow("mmfbarcode", {{"BarCode", "OLD9"}, {"NewBarCode", "A12303"}});
    int shown = 0;
    // This hook counts as well, so the later check that shown is 1 also proves that the two
    // refusals below never opened the dialog.
    BillImportUi::CKMachineDialog = [&](QWidget*) {
        ++shown;
        gDialog.DialogConfirmed = 1;
    };
    line(*w, "ABCDEF");

    // Refusals first: no right, no barcode entry, the dialog not confirmed.
    LogInTestUser("007", "李四", "101");
    w->chkBarCode->setChecked(true);
    w->N116Click();
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!");
    GrantTestFunction("007", "ChkMachine", "");
    w->chkBarCode->setChecked(false);
    w->N116Click();
    EXPECT_EQ(msgs.last(), "选择从盘点机导入前,请先勾选[条码输入...]选项");
    w->chkBarCode->setChecked(true);
    // Any earlier confirmation is overwritten with 2, the value for a dialog that was not
    // confirmed, and the existing line must survive.
    BillImportUi::CKMachineDialog = [&](QWidget*) { gDialog.DialogConfirmed = 2; };
    w->N116Click();
    EXPECT_EQ(lines(*w).size(), 1);
    EXPECT_EQ(at(*w, 0, "Code"), "ABCDEF");

    BillImportUi::CKMachineDialog = [&](QWidget*) {
        ++shown;
        gDialog.DialogConfirmed = 1;
    };
    msgs.clear();
    w->N116Click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(msgs.count(), 0);
    // Four of the five terminal rows belong to this computer. The ABCDEF line entered before is
    // gone, so a confirmed import replaces the lines and does not add to them.
    ASSERT_EQ(w->qryList->rowCount(), 4);
    struct Expect {
        const char* code;
        const char* size;
        const char* qty;
    };
    const Expect expected[] = {
        {"A123", "Size5", "5"}, // the terminal quantity replaces the scan's 1
        {"A123", "Size3", "3"}, // through its alias
        {"A123", "Size1", "1"}, // A123 has no size 1: the scan's 1 stays
        {"A10", "Size2", "1"},
    };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(at(*w, row, "Code"), expected[row].code) << row;
        EXPECT_EQ(StockBook::m(at(*w, row, expected[row].size).toLatin1().constData()),
                  StockBook::m(expected[row].qty))
            << row;
        EXPECT_EQ(StockBook::m(at(*w, row, "Qty").toLatin1().constData()), StockBook::m(expected[row].qty)) << row;
    }
    EXPECT_EQ(w->CurrentRow(), 0);
}

TEST_F(BillServicesWindow, TheTerminalRightIsDeliveredUnderTheStockMenu)
{
    const QString tree = LookupFieldValue("FunctionEx", "FunctionID", "ChkMachine", "TreeID");
    const QString stockMenu = LookupFieldValue("FunctionEx", "FunctionID", "mnuStock", "TreeID");
    // Every string starts with an empty one, so without this check a missing stock menu would let
    // the prefix test below pass.
    ASSERT_FALSE(stockMenu.isEmpty());
    EXPECT_TRUE(tree.startsWith(stockMenu) && tree.size() > stockMenu.size()) << tree.toStdString();
}

// --- Goods locate and look-ups ---

TEST_F(BillServicesWindow, LocateMovesToTheFirstLineBeginningWithTheValue)
{
    for (const char* code : {"A1", "A123", "ABCDEF", "A10"})
        line(*w, code);
    // Starts on another row and another column than the first search should reach, so both the row
    // and the focus have to move.
    w->SetCurrent(1, "Qty");
    struct Case {
        const char* column;
        const char* value;
        bool ok;
        int row;
    };
    // The cases run on from each other, each starting at the row the last one left. " ab " finds
    // ABCDEF, so blanks are trimmed and case is ignored. "a1" then goes from row 2 back to row 0,
    // so the search starts at the top and not at the current line.
    const Case cases[] = {
        {"货号", " ab ", true, 2},
        {"货号", "a1", true, 0},
        {"名称", "货品A10", true, 3},
        {"货号", "zz", true, 3},   // no match: the line stays
        {"货号", "A123", false, 3}, // cancelled
    };
    for (const Case& c : cases) {
        QStringList offered;
        // Must be queued before the menu call, which blocks in the modal dialog; the timer then
        // fires inside the dialog's own event loop. Queued afterwards, it would never run and the
        // test would hang.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TfrmDataSetLocate*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), "货品查询");
            EXPECT_EQ(dlg->gbHint->title(), "条件");
            for (int i = 0; i < dlg->cboColumn->count(); ++i)
                offered << dlg->cboColumn->itemText(i);
            EXPECT_EQ(dlg->cboColumn->currentIndex(), 0);
            dlg->cboColumn->setCurrentText(QString::fromUtf8(c.column));
            dlg->edtValue->setText(QString::fromUtf8(c.value));
            (c.ok ? dlg->Button1 : dlg->Button2)->click();
        });
        w->menuDataSetLocateClick();
        EXPECT_EQ(offered.mid(0, 4), (QStringList{"货号", "名称", "颜色", "XXS|34|80"}));
        EXPECT_EQ(w->CurrentRow(), c.row) << c.column << c.value;
        if (c.ok && c.row == 2)
            EXPECT_EQ(w->FocusedField().toLower(), "code");
    }
}

TEST_F(BillServicesWindow, DataSetHasFieldIgnoresCase)
{
    EXPECT_TRUE(TfrmNewBaseBill::DataSetHasField("size3", w->qryList));
    EXPECT_TRUE(TfrmNewBaseBill::DataSetHasField("LOCATENM", w->qryList));
    // "Size" is only the beginning of Size1 to Size5, so the whole name has to match. A null
    // dataset simply has no fields.
    EXPECT_FALSE(TfrmNewBaseBill::DataSetHasField("Size", w->qryList));
    EXPECT_FALSE(TfrmNewBaseBill::DataSetHasField("Code", nullptr));
}
