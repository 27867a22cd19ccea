// The stocktaking window's terminal import, scan page and scanned-sum
// imports, driven offscreen on both engines.
#include "../CheckBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "PickerHooks.h"
#include "ZEdit.h"
#include "GeneralRoutines.h"
#include "Rights.h"
#include "TestUser.h"
#include "fCKMachine.h"
#include "fCheckBill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Checks how counted goods get from a terminal file or typed codes into the lines of a stocktaking
// bill. Rows of CKMachine are read into qryBarCode, the scan page; kept scans lie in
// CheckBillListBarcode and are summed for one workstation into qryList, the bill's lines. SetUp
// seeds CKMachine for two workstations and opens the window as PC-A; the tests then call its
// handlers and compare rows and messages. The terminal window and the goods picker are global
// hooks, so they are set before the action that opens them. The second fixture works with a
// granted login and a real terminal file instead.
class TfrmCheckBillScanTest : public CheckBillFixture {
protected:
    void SetUp() override
    {
        CheckBillFixture::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // rows below would be inserted for a test that does not run.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\CheckBillScanTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\CheckBillScanTest\\FormFormat\\");
        // With this rule and two size digits A10003 splits into goods A100 and size number 03, so
        // its quantity lands in ChkSize3.
        gSettings.OptSizeRule = QStringLiteral("按尺码序号");
        gSettings.OptBarSize = 2;
        InsertRow(QStringLiteral("CKMachine"), {{"ComputerName", "PC-A"}, {"BarCode", "A10003"}, {"Qty", 3}});
        // A terminal row with quantity 0 still stands for one scanned piece: the page shows it
        // with ChkQty 1.
        InsertRow(QStringLiteral("CKMachine"), {{"ComputerName", "PC-A"}, {"BarCode", "A10003"}, {"Qty", 0}});
        // A row of another workstation. It must stay out of a window whose ComputerName is PC-A; a
        // third row on the page would mean that the filter is lost.
        InsertRow(QStringLiteral("CKMachine"), {{"ComputerName", "PC-B"}, {"BarCode", "6900002"}, {"Qty", 7}});
        // The terminal window: confirmed, its rows already in CKMachine.
        BillImportUi::CKMachineDialog = [this](QWidget*) {
            // Counting the openings lets a test tell a refusal given before the terminal window
            // from one given after it.
            ++dialogs;
            gDialog.DialogConfirmed = 1;
        };
        w = std::make_unique<TfrmCheckBill>();
        w->ComputerName = QStringLiteral("PC-A");
        w->RightsText = QStringLiteral("-1;保存,新单,导入,删除");
        w->CheckRights = true;
        w->show();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when w is still null. The window goes before
        // the base fixture is torn down, with Modified cleared and a local recorder for whatever
        // it still says.
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        BillImportUi::CKMachineDialog = nullptr;
        // gDialog is global: a DialogConfirmed of 1 left behind would reach the next test.
        gDialog = DialogChannels();
        CheckBillFixture::TearDown();
    }
    QString scanAt(int row, const char* field) const
    {
        return w->qryBarCode->value(row, QString::fromLatin1(field)).toString();
    }
    std::unique_ptr<TfrmCheckBill> w;
    int dialogs = 0;
};

// Both refusals must come before the terminal window opens, so dialogs stays 0 through the loop.
// The rights text given in SetUp includes 导入, yet a user who is not a superuser is still turned
// away here.
TEST_F(TfrmCheckBillScanTest, TerminalRowsFillTheScanPageOfAGrantedUser)
{
    struct Refusal {
        bool superUser;
        const char* locate;
        const char* message;
    };
    const Refusal refusals[] = {{false, "101", "对不起,你没有操作本功能的权限!"}, {true, "", "盘点仓库不能为空!"}};
    for (const Refusal& r : refusals) {
        gLogin.IsSuperUser = r.superUser;
        w->edtLocateID->setText(QString::fromLatin1(r.locate));
        msgs.clear();
        w->popCkMachineClick();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(r.message));
        EXPECT_EQ(dialogs, 0);
    }
    gLogin.IsSuperUser = true;
    w->edtLocateID->setText(QStringLiteral("101"));
    // A row already on the page makes the count below a proof of replacement: had the import
    // appended, there would be 3 rows, not 2.
    w->qryBarCode->appendRow({{"Code", "B200"}, {"MatID", "M2"}});
    msgs.clear();
    w->popCkMachineClick();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(w->pgeData->currentWidget(), w->tabBarCode);
    // Only this workstation's two rows, replacing what the page held.
    ASSERT_EQ(w->qryBarCode->rowCount(), 2);
    EXPECT_EQ(scanAt(0, "Code"), "A100");
    EXPECT_EQ(m(w->qryBarCode->value(0, "ChkSize3")), m("3"));
    EXPECT_EQ(m(w->qryBarCode->value(1, "ChkQty")), m("1"));
    EXPECT_EQ(scanAt(1, "LocateID"), "101");
    // A counted size typed on the page recomputes the row's total.
    w->qryBarCode->setValue(1, "ChkSize1", "2");
    // The 1 piece already counted in the row plus the 2 typed into the first size.
    EXPECT_EQ(m(w->qryBarCode->value(1, "ChkQty")), m("3"));
    w->N9Click();
    w->N8Click();
    EXPECT_EQ(w->qryBarCode->rowCount(), 0);
    EXPECT_EQ(msgs.count(), 0);
}

// Kept scans reach the lines in two ways: popImportCMSumClick fills the lines of a bill that has
// no number yet, while N37Click adds to a saved bill and refuses one without a number.
TEST_F(TfrmCheckBillScanTest, KeptScanSumsBecomeLinesOrJoinTheSavedBill)
{
    scan("PC-A", CheckBillData::KeptScan, "M1", 3);
    scan("PC-B", CheckBillData::KeptScan, "M1", 5);
    w->edtLocateID->setText(QStringLiteral("101"));
    // The answer is queued before the click because the handler asks its question while it runs.
    msgs.answers = {IDOK};
    w->popImportCMSumClick();
    EXPECT_EQ(msgs.last(), "确定汇总导入盘点机明细吗?\r\r(导入之前,请先保存盘点机明细)");
    QStringList lines;
    for (int row = 0; row < w->qryList->rowCount(); ++row)
        lines << w->qryList->value(row, "Code").toString() + "/" + w->qryList->value(row, "LocateID").toString() + "/" +
                     m(w->qryList->value(row, "ChkQty")).toPlainString();
    // The goods gets a line for each of A1 and A2. The whole sum of 3 goes to the first and the
    // second holds 0, so nothing is counted twice.
    EXPECT_EQ(lines, QStringList({"A100/A1/3", "A100/A2/0"}));
    // The import uses up the kept scans of its own workstation, else a second import would add
    // them again. PC-B's 5 pieces wait for the window of PC-B.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-A'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-B'"), 1);

    // The saved bill: its line of A100 counted 2 gains the kept scan of 3.
    bill("C1");
    billLine("C1", "M1", {5}, {2}, 8);
    // The import above removed PC-A's kept row, so the second way needs a new one.
    scan("PC-A", CheckBillData::KeptScan, "M1", 3);
    w->LoadBill("C1");
    msgs.clear();
    w->N37Click();
    EXPECT_EQ(msgs.last(), "导入成功,如果导入后没有修改数据,则无须保存!");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(m(w->qryList->value(0, "ChkQty")), m("5"));
    // A new bill has no number yet.
    w->Modified = false;
    w->btnNewClick();
    w->edtLocateID->setText(QStringLiteral("101"));
    msgs.clear();
    w->N37Click();
    EXPECT_EQ(msgs.last(), "盘点单号为空,请先暂存库存数或者选择无暂存导入!");
}

// Setting Code starts the lookup, which fills Name and counts one piece in the same row. A refused
// or unknown code leaves the name empty and gives a message.
TEST_F(TfrmCheckBillScanTest, TypedCodesFillTheScanRow)
{
    w->edtLocateID->setText(QStringLiteral("101"));
    w->pgeData->setCurrentWidget(w->tabBarCode); // ticks the barcode split
    struct Case {
        const char* code;
        bool withAccessories;
        const char* name;    // filled in; empty: nothing
        const char* counted; // ChkQty afterwards
        const char* message;
    };
    // X300 stands here twice: the same accessory is refused with chkMat off and counted as 1 with
    // it on. An empty message means that the window said nothing.
    const Case cases[] = {
        {"A10003", false, "皮鞋", "1", ""},
        {"OLD-A100", false, "皮鞋", "1", ""},
        {"X300", false, "", "", "不能导入辅料档案!如有需要,请将\"导入辅料\"打钩"},
        {"X300", true, "鞋带", "1", ""},
        {"ZZZ", false, "", "", "无此货品，请重新输入!"},
    };
    for (const Case& c : cases) {
        // Each case begins on an empty page, so the appended blank row is row 0, the one read
        // below.
        w->N8Click();
        w->chkMat->setChecked(c.withAccessories);
        w->AppendBlankBarcodeLine();
        msgs.clear();
        w->qryBarCode->setValue(0, "Code", QString::fromLatin1(c.code));
        EXPECT_EQ(scanAt(0, "Name"), QString::fromUtf8(c.name)) << c.code;
        EXPECT_EQ(m(w->qryBarCode->value(0, "ChkQty")), m(c.counted)) << c.code;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.code;
    }
}

// Uses rights granted to the logged-in user rather than a rights text written by the test, and
// inserts the goods and stock it needs itself.
class TfrmCheckBillScanFreshDbTest : public LoggedInDbTest {
protected:
    void TearDown() override
    {
        BillImportUi::CKMachineDialog = nullptr;
        gDialog = DialogChannels();
        SetDefaultGlobals();
        LoggedInDbTest::TearDown();
    }
};

TEST_F(TfrmCheckBillScanFreshDbTest, AGrantedUserCountsFromTheTerminalFile)
{
    grant("CheckBill", "新单,保存,导入");
    grant("ChkMachine", "");
    BillLineFixture::Goods("G1", "P-1", {{"Name", "衬衫"}, {"CostPrice", 30}});
    BillLineFixture::Goods("G2", "P-2", {{"Name", "长裤"}, {"CostPrice", 40}});
    InsertRow("Stock", {{"MatID", "G1"}, {"LocateID", "101"}, {"Qty", 5}, {"Size1", 5}});
    gLogin.HomeLocateId = QStringLiteral("101");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("scan.txt");
    {
        // The inner block closes the file, so its text is written out before the terminal window
        // reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("P-1;4\nP-2;2\nP-1;1\n");
    }
    // The terminal files window, as the program binds it.
    BillImportUi::CKMachineDialog = [&file](QWidget* parent) {
        // The separator and the quantity tick must match the file: in P-1;4 the part after the
        // semicolon is the count. This window is gone when the lambda returns, so the scan page
        // can only read what btnImportClick has stored.
        TfrmCKMachine d(parent);
        d.edtFile->setText(file);
        d.cboTag->setCurrentText(";");
        d.chkQty->setChecked(true);
        d.btnImportClick();
    };
    // Declared before w and therefore destroyed after it, so messages raised while the window
    // closes still meet a recorder.
    MsgRecorder msgs;
    TfrmCheckBill w;
    QString rights;
    ASSERT_TRUE(CheckFunctionRight(CheckBillData::Function, rights));
    w.FunctionId = CheckBillData::Function;
    w.RightsText = rights;
    w.CheckRights = true;
    // The real computer name: the terminal window is given none by the test, and the scan page
    // takes only rows filed under its own workstation.
    w.ComputerName = GetComputerNameStr();
    w.show();
    w.edtLocateID->setText(QStringLiteral("101"));
    w.popCkMachineClick();
    ASSERT_EQ(w.qryBarCode->rowCount(), 3) << msgs.last().toStdString();
    QStringList shown;
    for (const DataGridColumn& c : w.dbgrdBarCode->columns())
        if (c.visible)
            shown << c.fieldName.toLower();
    for (const char* f : {"code", "name", "chkqty"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(f))) << f;
    // The page kept, then summed into the lines of a new bill.
    msgs.answers = {IDYES};
    w.btnSaveClick();
    msgs.answers = {IDOK};
    w.popImportCMSumClick();
    QStringList lines;
    for (int row = 0; row < w.qryList->rowCount(); ++row)
        lines << w.qryList->value(row, "Code").toString() + "/" +
                     Money::fromVariant(w.qryList->value(row, "ChkQty")).toPlainString() + "/" +
                     Money::fromVariant(w.qryList->value(row, "OldQty")).toPlainString();
    // P-1 was scanned twice, 4 + 1 = 5, against the 5 held in Stock. P-2 was counted 2 and has no
    // stock row, so its book quantity is 0.
    EXPECT_EQ(lines, QStringList({"P-1/5/5", "P-2/2/0"}));
    EXPECT_EQ(w.qryBarCode->rowCount(), 0);
    w.Modified = false;
}

// This way goes from CKMachine straight to the lines, without the terminal window, which is why
// dialogs must still be 0 at the end. It replaces the lines, so a No has to leave them as they
// were.
TEST_F(TfrmCheckBillScanTest, F10PutsTheTerminalRowsIntoTheLinesAfterAQuestion)
{
    gLogin.IsSuperUser = true;
    // The seeded A10003 rows would bring A100 back into the lines and hide whether the typed A100
    // line was really replaced.
    ExecuteSQL("DELETE FROM CKMachine WHERE ComputerName = 'PC-A'");
    InsertRow(QStringLiteral("CKMachine"), {{"ComputerName", "PC-A"}, {"BarCode", "B200"}, {"Qty", 4}});
    w->edtLocateID->setText(QStringLiteral("101"));
    w->AppendBlankLine();
    w->qryList->setValue(w->CurrentRow(), "Code", QStringLiteral("A100"));
    ASSERT_GT(w->qryList->rowCount(), 0);
    msgs.answers = {IDNO};
    w->N116->trigger();
    EXPECT_EQ(msgs.last(), "确定导入盘点机数据吗？");
    EXPECT_EQ(w->qryList->value(0, "Code").toString(), "A100");
    msgs.answers = {IDYES};
    w->N116->trigger();
    // The lines replaced by the terminal's goods, counted as the terminal says.
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(w->qryList->value(0, "Code").toString(), "B200");
    // The code B200 carries no size digits, so all 4 pieces fall into the first size.
    EXPECT_EQ(m(w->qryList->value(0, "ChkSize1")), m("4"));
    EXPECT_EQ(m(w->qryList->value(0, "ChkQty")), m("4"));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(TfrmCheckBillScanTest, ScanPageSearchesPicksAndAppendsByKey)
{
    // With A101 beside A100 the text A10 fits two goods and has to open the picker, while B2 still
    // fits B200 alone.
    BillLineFixture::Goods(QStringLiteral("M4"), QStringLiteral("A101"), {{"Name", "皮靴"}, {"SeriesID", "01"}});
    const auto previous = GoodsPicker();
    QStringList searches, answer;
    // Takes the picker's place: it notes the search text it was opened with and returns the codes
    // in answer. An empty list is a pick given up.
    GoodsPicker() = [&](QWidget*, const QString& search, const QString&) {
        searches << search;
        return answer;
    };
    w->edtLocateID->setText(QStringLiteral("101"));
    w->pgeData->setCurrentWidget(w->tabBarCode); // ticks the barcode split
    ASSERT_TRUE(w->chkBarCode->isChecked());

    // One goods begins with what was typed: taken; several: the picker, its
    // picks into this row and appended rows.
    struct Case {
        const char* typed;
        QStringList picked;
        QStringList codes; // the scan rows' codes afterwards
        QStringList searched;
    };
    // Two picks give two rows: A101 replaces the typed A10 and B200 is appended. With nothing
    // picked the typed text stays as the code, and the check after the loop finds no name beside
    // it.
    const QList<Case> cases{
        {"B2", {}, {"B200"}, {}},
        {"A10", {"A101", "B200"}, {"A101", "B200"}, {"A10"}},
        {"A10", {}, {"A10"}, {"A10"}},
    };
    for (const Case& c : cases) {
        w->N8Click();
        w->AppendBlankBarcodeLine();
        searches.clear();
        answer = c.picked;
        w->qryBarCode->setValue(0, "Code", QString::fromLatin1(c.typed));
        QStringList codes;
        for (int r = 0; r < w->qryBarCode->rowCount(); ++r)
            codes << scanAt(r, "Code");
        EXPECT_EQ(codes, c.codes) << c.typed;
        EXPECT_EQ(searches, c.searched) << c.typed;
    }
    EXPECT_EQ(scanAt(0, "Name"), QString());
    w->N8Click();
    w->AppendBlankBarcodeLine();
    answer = QStringList{"A101"};
    w->qryBarCode->setValue(0, "Code", QStringLiteral("A10"));
    EXPECT_EQ(scanAt(0, "Name"), QStringLiteral("皮靴"));
    EXPECT_EQ(m(w->qryBarCode->value(0, "ChkQty")), m("1"));

    // Double-click (or F2) on an empty page: a row for the picks.
    w->N8Click();
    searches.clear();
    answer = QStringList{"A100"};
    w->dbgrdBarCodeDblClick();
    ASSERT_EQ(w->qryBarCode->rowCount(), 1);
    EXPECT_EQ(scanAt(0, "Name"), QStringLiteral("皮鞋"));
    EXPECT_EQ(searches, QStringList{QString()});

    // Keys: "+" and, with the split ticked, Tab append one blank row; the
    // goods' columns of a known goods take no typing; F2 opens the picker.
    auto press = [&](Qt::Key k, const QString& text, const char* field) {
        // The handler works on the grid's current cell, so that is set first, always in row 0. A
        // result of true means that the key was swallowed.
        w->dbgrdBarCode->view()->setCurrentIndex(
            w->qryBarCode->index(0, w->dbgrdBarCode->columnOfField(QString::fromLatin1(field))));
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        return w->dbgrdBarCodeKeyPress(&e);
    };
    struct Key {
        Qt::Key key;
        const char* text;
        bool split;
        const char* field;
        bool swallowed;
        int rows;
    };
    // The page holds A100 alone at the start and the rows carry over from key to key. The plus
    // makes 2 rows, and Tab leaves them at 2 with a blank row already waiting. Name is locked
    // because row 0 has a known goods, while a size still takes digits.
    const Key keys[] = {
        {Qt::Key_Plus, "+", false, "Code", true, 2},
        {Qt::Key_Tab, "\t", true, "Code", true, 2},
        {Qt::Key_X, "x", false, "Name", true, 2},
        {Qt::Key_5, "5", false, "ChkSize2", false, 2},
        {Qt::Key_Return, "\r", false, "Code", false, 2},
    };
    for (const Key& k : keys) {
        w->chkBarCode->setChecked(k.split);
        if (w->dbgrdBarCode->columnOfField(QString::fromLatin1(k.field)) < 0)
            continue; // a column the delivered layout does not show
        EXPECT_EQ(press(k.key, QString::fromLatin1(k.text), k.field), k.swallowed) << k.text;
        EXPECT_EQ(w->qryBarCode->rowCount(), k.rows) << k.text;
    }
    searches.clear();
    answer.clear();
    EXPECT_TRUE(press(Qt::Key_F2, QString(), "Code"));
    EXPECT_EQ(searches.size(), 1);

    // Enter moves on like Tab in the grid itself.
    w->chkBarCode->setChecked(false);
    const int codeColumn = w->dbgrdBarCode->columnOfField("Code");
    w->dbgrdBarCode->view()->setFocus();
    w->dbgrdBarCode->view()->setCurrentIndex(w->qryBarCode->index(0, codeColumn));
    // Sent to the view instead of the handler, so that the whole path of a real key press is used.
    // The cell has to move without a new row being added.
    QTest::keyClick(w->dbgrdBarCode->view(), Qt::Key_Return);
    EXPECT_NE(w->dbgrdBarCode->view()->currentIndex().column(), codeColumn);
    EXPECT_EQ(w->qryBarCode->rowCount(), 2);
    GoodsPicker() = previous;
}

TEST_F(TfrmCheckBillScanTest, ScanPageKeepsItsTitlesAndWidthsWhenItsRowsAreReadAgain)
{
    DataGrid* g = w->dbgrdBarCode;
    auto titles = [g] {
        QStringList shown;
        for (int c : g->visibleColumns())
            shown << g->model()->headerData(c, Qt::Horizontal).toString();
        return shown;
    };
    const QStringList first = titles();
    ASSERT_FALSE(first.isEmpty());
    // A raw field name in the header would mean that the column had lost its title.
    for (const char* field : {"Code", "Name", "LocateID", "ChkSize1"})
        EXPECT_FALSE(first.contains(QString::fromLatin1(field))) << qPrintable(first.join(','));
    const int name = g->columnOfField("Name");
    // A width set by hand, as a user would drag it; finding 177 again shows that reading the rows
    // did not lay the columns out anew.
    g->setColumnWidth(name, 177);
    // A bill loaded, a new bill, and the kept scan summed into the lines:
    // each reads the scan rows again.
    bill("C1");
    billLine("C1", "M1", {5}, {2}, 8);
    w->LoadBill("C1");
    EXPECT_EQ(titles(), first);
    EXPECT_EQ(g->columnWidth(name), 177);
    w->Modified = false;
    w->btnNewClick();
    EXPECT_EQ(titles(), first);
    w->edtLocateID->setText(QStringLiteral("101"));
    msgs.answers = {IDOK};
    w->popImportCMSumClick();
    EXPECT_EQ(titles(), first);
    EXPECT_EQ(g->columnWidth(name), 177);
}
