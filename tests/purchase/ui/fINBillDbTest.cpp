/*
 * Works the stock-in window as a user would, by filling fields, typing lines and clicking buttons,
 * and then compares the widgets with the stored MatIN and MatINList rows. Each test starts with
 * one open window for provider P01; further windows are opened to see what a fresh one loads or
 * remembers. Pickers and message boxes are answered by the test, so no modal dialog holds up the
 * run. Settings, login data, picker hooks and registry values are shared by the whole process, so
 * what a test changes there has to be put back. The message record is emptied before a step whose
 * message is then read.
 */
#include "../InBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "UInBill.h"
#include "ZEdit.h"
#include "fINBill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using StockBook::m;

namespace {

// The window with its picker dialogs answered by the test.
class TfrmTestInBill : public TfrmInBill {
public:
    using TfrmInBill::TfrmInBill;
    // Stays in force for each picker until a test sets another value.
    QString pickAnswer;
    int pickersRun = 0;
    QStringList formatsOpened;
    // Notes which layout the window wants to edit and returns at once instead of opening the
    // editor.
    int OpenFormatSetting(const QString& frmId) override
    {
        formatsOpened << frmId;
        return 1;
    }

protected:
    // The window reads the choice from the global gDialog, so setting the value there takes the
    // place of a user's click.
    void ExecPicker(QDialog*) override
    {
        ++pickersRun;
        gDialog.PickedValue = pickAnswer;
    }
};

} // namespace

class InBillWindow : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        // A skip in the base class returns from the base SetUp and not from this one; without the
        // check a window would open on an unfinished fixture.
        if (IsSkipped())
            return;
        // Set before the window opens, because a new window takes its remembered choices from the
        // registry. Keys of its own keep the test away from a user's settings.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InBillTest\\FormFormat\\");
        w = open();
        w->edtProviderID->setText("P01");
    }
    void TearDown() override
    {
        // There is no window when SetUp was skipped. Otherwise it has to go before the base
        // TearDown, while the fixture it works on still stands.
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        // The hook is global and outlives the test, so it goes back to a picker that picks
        // nothing.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        InBillFixture::TearDown();
    }
    // A window of a user granted the window's buttons.
    static std::unique_ptr<TfrmTestInBill> open()
    {
        auto b = std::make_unique<TfrmTestInBill>();
        b->RightsText = QStringLiteral("保存,新单,格式,确认入帐");
        b->show();
        return b;
    }
    // Values are compared as text, so an expectation also fixes the decimals: "25.00" is not "25".
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    // Moves to the cell first, as a user would, then sets the value, which sets off the window's
    // entry handling. In barcode mode the row may be merged away by this, so its index should not
    // be used afterwards.
    void type(int row, const char* field, const QString& text)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    int newLine()
    {
        w->AppendEmptyRow();
        return w->qryList->rowCount() - 1;
    }
    // Two lines by code, then the save; the number saved.
    QString saveTwoLines(const QString& typedNumber = QString())
    {
        // Left empty, the number is drawn at the save; a typed one is taken as it stands.
        w->edtMatIoID->setText(typedNumber);
        type(newLine(), "Code", "A1");
        type(newLine(), "Code", "B2");
        msgs.clear();
        w->btnSave->click();
        // A window that still holds a new bill did not save, and the empty string tells the caller
        // so.
        return w->IsNewBill ? QString() : w->edtMatIoID->text();
    }
    static void post(const char* number)
    {
        // Changes the state alone, with none of the stock or payment effects of a real posting.
        ExecuteSQL("UPDATE MatIN SET State = '已入帐' WHERE MatIOID = ?", {QString::fromLatin1(number)});
    }

    std::unique_ptr<TfrmTestInBill> w;
};

TEST_F(InBillWindow, OpensAsANewBillWithDefaultsAndTheLayoutColumns)
{
    EXPECT_EQ(w->windowTitle(), "入库单");
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_FALSE(w->edtLocateNM->text().isEmpty());
    EXPECT_EQ(w->edtInTypeID->text(), "01");
    EXPECT_EQ(w->edtInTypeNM->text(), "采购入库");
    EXPECT_EQ(w->edtTabNM->text(), "李四");
    EXPECT_EQ(w->cmbINKind->currentText(), "正式入库");
    EXPECT_EQ(w->dtFillDate->date(), QDate::currentDate());
    EXPECT_TRUE(w->lblState->isHidden());
    EXPECT_FALSE(w->chkBarCode->isHidden());
    // The name follows from the code P01 that SetUp put in.
    EXPECT_EQ(w->edtProviderNM->text(), "甲供应商");
    QStringList shown;
    for (const DataGridColumn& c : w->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // Asks for these columns to be among the shown ones and ignores case, so a layout with more
    // columns still passes.
    for (const char* f : {"Code", "Name", "Model", "Size1", "Qty", "Price", "Total", "LocateID"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) << f;

    // A user of every warehouse: the first leaf, at creation and at "新单" alike.
    gLogin.HomeLocateId = QStringLiteral("1");
    // The home warehouse was changed after the first window had been built, so a second one is
    // needed to see the effect.
    auto fresh = open();
    EXPECT_EQ(fresh->edtLocateID->text(), "101");
    fresh->btnNew->click();
    EXPECT_EQ(fresh->edtLocateID->text(), "101");
}

TEST_F(InBillWindow, LineEntryScansMergesAndPrices)
{
    // Last posted price from this provider for goods and colour, else the goods' cost.
    ExecuteSQL("INSERT INTO MatIN (MatIOID, ProviderID, State, FillDate) VALUES ('OLD1', 'P01', '已入帐', '2026-01-05')");
    ExecuteSQL("INSERT INTO MatINList (MatIOID, MatID, Model, Price, Qty) VALUES ('OLD1', 'M1', '红', 7.5, 1)");
    // A1 stands for M1, which finds the OLD1 row and its 7.5. B2 has no such row and falls back to
    // the cost of 5.
    const int first = newLine();
    type(first, "Code", "A1");
    EXPECT_EQ(at(first, "MatID"), "M1");
    EXPECT_EQ(at(first, "Price"), "7.5");
    // A code alone makes a complete line: one piece, put in the first size, in the header's
    // warehouse.
    EXPECT_EQ(at(first, "Qty"), "1");
    EXPECT_EQ(at(first, "Size1"), "1");
    EXPECT_EQ(at(first, "LocateID"), "101");
    const int second = newLine();
    type(second, "Code", "B2");
    EXPECT_EQ(at(second, "Price"), "5");

    // A typed amount gives the price.
    type(first, "Size1", "4");
    // Four pieces for 100 give 100 / 4 = 25.00 as the price, which replaces the 7.5 found earlier.
    type(first, "Total", "100");
    EXPECT_EQ(at(first, "Price"), "25.00");
    EXPECT_EQ(at(first, "Total"), "100.00");

    msgs.clear();
    const int unknown = newLine();
    type(unknown, "Code", "ZZ9");
    EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
    EXPECT_EQ(at(unknown, "MatID"), "");
    w->btnRefresh->click();

    // Barcode mode: the size rides at the end of the code; an alias stands for a code.
    gSettings.OptBarSize = 2;
    ExecuteSQL("INSERT INTO mmfbarcode (BarCode, NewBarCode) VALUES ('6901', 'A102')");
    w->qryList->removeAllRows();
    w->chkBarCode->setChecked(true);
    type(newLine(), "Code", "A102");
    // The alias 6901 leads to A102 again, so this scan adds to the first line and its own row
    // goes: one line, quantity 2.
    type(newLine(), "Code", "6901");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(at(0, "Size2"), "2");
    EXPECT_EQ(at(0, "Qty"), "2");
    msgs.clear();
    // Goods A1 has no size 05. The scan is refused and its row is not kept.
    type(newLine(), "Code", "A105");
    EXPECT_EQ(msgs.last(), "货品没有定义此尺码,请在货品档案重新定义或在参数中屏蔽尺码检验！");
    EXPECT_EQ(w->qryList->rowCount(), 1);

    // "-" is refused in a size column.
    msgs.clear();
    w->SetCurrent(0, "Size2");
    // Sends a real key to the grid, because a value set on the model would bypass the key handling
    // that refuses the sign.
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Minus);
    EXPECT_EQ(msgs.last(), "不允许输入负数！");
}

TEST_F(InBillWindow, SaveRefusals)
{
    // Both rows are written directly and have no lines, so at the end any further bill or line
    // must come from a save that went through.
    ExecuteSQL("INSERT INTO MatIN (MatIOID, State, LocateID, ProviderID, InTypeID) VALUES "
               "('T1', '未入帐', '101', 'P01', '01'), ('T2', '已入帐', '101', 'P01', '01')");
    // Each case starts from a bill that could be saved, spoils one thing in arrange, and names the
    // message that must follow.
    struct Case {
        const char* name;
        std::function<void(TfrmTestInBill&)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"warehouse 1",
         [](TfrmTestInBill& b) {
             // A super user is not held to a list of warehouses, so what is left to refuse is the
             // warehouse 1 itself.
             gLogin.IsSuperUser = true;
             b.edtLocateID->setText("1");
         },
         "仓库不能为空或为1！"},
        {"unknown provider", [](TfrmTestInBill& b) { b.edtProviderID->setText("NOPE"); }, "供应商编号不存在,请重输！"},
        {"warehouse of another user", [](TfrmTestInBill& b) { b.edtLocateID->setText("102"); },
         "此仓库不在操作员可操作仓库权限范围内,不能保存!"},
        {"typed number in use", [](TfrmTestInBill& b) { b.edtMatIoID->setText("T1"); }, "单号T1已经存在，请重输！"},
        {"no source number",
         [](TfrmTestInBill&) { ExecuteSQL("UPDATE MatIOSysOption SET Property1Name = '' WHERE ID = '001'"); },
         "进货单号为空,不允许保存!"},
        {"posted bill",
         [](TfrmTestInBill& b) {
             // T1 is loaded while open and posted behind the window's back. The window still takes
             // entries, so the save has to look at the stored state.
             b.LoadBill("T1");
             post("T1");
             // T1 has no stored lines; without this one the bill would also be empty, which is a
             // refusal of its own.
             b.AppendEmptyRow();
             b.qryList->setValue(0, "Code", "A1");
         },
         "已入帐的单据不能再保存"},
        {"no lines", [](TfrmTestInBill& b) { b.qryList->removeAllRows(); }, "入库单内容为空，不能保存!"},
    };
    for (const Case& c : cases) {
        auto window = open();
        TfrmTestInBill& b = *window;
        b.edtProviderID->setText("P01");
        b.AppendEmptyRow();
        b.qryList->setValue(0, "Code", "A1");
        c.arrange(b);
        // Cleared after arrange, since changing the fields may itself bring up messages.
        msgs.clear();
        b.btnSave->click();
        EXPECT_EQ(msgs.last(), c.message) << c.name;
        // Takes back what a case may have changed outside its window, so the next one starts from
        // the same settings.
        gLogin.IsSuperUser = false;
        ExecuteSQL("UPDATE MatIOSysOption SET Property1Name = 'PO' WHERE ID = '001'");
        b.Modified = false;
        MsgRecorder quiet;
        b.qryList->removeAllRows();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 0);
}

TEST_F(InBillWindow, RedBillSavesNegativeAndShowsPositiveAgain)
{
    // Entry stays positive on a red bill; the sign is turned at the save and turned back for
    // display.
    w->SetRedBill(true);
    w->edtPayTotal->setText("5");
    const int row = newLine();
    type(row, "Code", "A1");
    type(row, "Size1", "2");
    type(row, "Price", "10");
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = w->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    QStringList v(3), h(2);
    SQLFirstValues("SELECT Qty, Total, CostTotal FROM MatINList WHERE MatIOID = ?", {no}, v);
    // 2 pieces at 10 are stored as -2 and -20, and without a tax box the cost total is the same
    // -20.
    EXPECT_EQ(v, (QStringList{"-2", "-20", "-20"}));
    SQLFirstValues("SELECT PayTotal, RedBill FROM MatIN WHERE MatIOID = ?", {no}, h);
    EXPECT_EQ(h, (QStringList{"-5", "√"}));
    // The window now shows the bill with its signs turned back, so the figures read as they were
    // typed.
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(at(0, "Qty"), "2");
    EXPECT_EQ(at(0, "Total"), "20");
    EXPECT_EQ(w->edtPayTotal->text(), "5");

    // Loaded again from the list, the bill stays red.
    auto again = open();
    again->LoadBill(no);
    // The sign shown depends on the stored red mark: without it the window would show -5 here.
    EXPECT_TRUE(again->IsRedBill());
    EXPECT_EQ(again->edtPayTotal->text(), "5");
}

TEST_F(InBillWindow, TaxBoxesSplitPricesAtSave)
{
    w->chkValueAdd->setChecked(true);
    const int row = newLine();
    type(row, "Code", "B2");
    type(row, "Size1", "2");
    type(row, "Price", "113");
    w->btnSave->click();
    const QString no = w->edtMatIoID->text();
    QStringList v(4);
    SQLFirstValues("SELECT CostPrice, CostTotal, InPrice, InTotal FROM MatINList WHERE MatIOID = ?", {no}, v);
    // The typed price includes 13 % tax: 113 / 1.13 = 100 is the cost price. For two pieces that
    // makes 200 without tax and 226 with it.
    EXPECT_EQ(v, (QStringList{"100", "200", "113", "226"}));
    EXPECT_EQ(value("SELECT ValueAdd FROM MatIN WHERE MatIOID = ?", {no}), "1");

    // The tax-price box turns every price with tax into one without and back.
    auto priceTitle = [&] {
        // Looks the column up by its field, so the place it has in the layout does not matter.
        for (const DataGridColumn& c : w->dbgrdData->columns())
            if (c.fieldName == "Price")
                return c.title;
        return QString();
    };
    w->chkTax->setChecked(false);
    EXPECT_EQ(priceTitle(), "单价");
    EXPECT_EQ(at(0, "Price"), "100");
    EXPECT_EQ(at(0, "Total"), "200.00");
    // Turning the box on again multiplies back, 100 × 1.13 = 113.00, so switching to and fro must
    // not wear the price down.
    w->chkTax->setChecked(true);
    EXPECT_EQ(priceTitle(), "含税单价");
    EXPECT_EQ(at(0, "Price"), "113.00");
}

TEST_F(InBillWindow, PostingAsksPostsAndLocks)
{
    msgs.clear();
    // A bill not yet saved has no stored row to post, so the button asks for the save first.
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "此单是新单，在审核之前，请先执行[保存]操作!");

    const QString no = saveTwoLines();
    ASSERT_FALSE(no.isEmpty());
    msgs.clear();
    msgs.answers = {IDCANCEL};
    w->btnConfirm->click();
    // After a cancelled question nothing more is said, and the stored state is unchanged.
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().startsWith("单据确认入帐后，将正式修改库存和其它数据"));
    EXPECT_EQ(InBillData::StoredState(no), "未入帐");

    // Approved in the list on another workstation while the window shows the bill.
    ExecuteSQL("UPDATE MatIN SET AcceptNM = '王五' WHERE MatIOID = ?", {no});
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(InBillData::StoredState(no), "已入帐");
    EXPECT_FALSE(w->lblState->isHidden());
    EXPECT_EQ(w->lblState->text(), "已入帐");
    // The header as stored: 入帐人 from the posting, 审核人 from the approval.
    EXPECT_EQ(w->edtManager->text(), "李四");
    EXPECT_EQ(w->edtManager->text(), LookupFieldValue("MatIN", "MatIOID", no, "Manager"));
    // The window was loaded before the approval was written, so this name can only come from
    // reading the header again after the posting.
    EXPECT_EQ(w->edtAcceptNM->text(), "王五");
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    // One of the two lines, A1, is goods M1, and its single piece is now in stock.
    EXPECT_EQ(value("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1' AND LocateID = '101'"), "1");

    msgs.clear();
    // Calls the handler directly, because a disabled button ignores a click. The handler has to
    // refuse by itself.
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "此进货单已经入帐!");

    // A posted bill loads locked: no line entry.
    auto shown = open();
    shown->LoadBill(no);
    EXPECT_EQ(shown->lblState->text(), "已入帐");
    EXPECT_EQ(shown->edtAcceptNM->text(), "王五");
    // On an open bill the code B2 would bring its own goods into the line; here the line keeps M1.
    shown->qryList->setValue(0, "Code", "B2");
    EXPECT_EQ(shown->qryList->value(0, "MatID").toString(), "M1");
}

// Posted with no approval stamp: 审核人 is who posted it, at once and when
// the bill is shown again; unposted, the box is empty again.
TEST_F(InBillWindow, PostedWithoutApprovalShowsWhoPostedAsApprover)
{
    const QString no = saveTwoLines();
    ASSERT_FALSE(no.isEmpty());
    // Empty before the posting, so the name seen afterwards comes from the posting and not from an
    // approval.
    EXPECT_EQ(w->edtAcceptNM->text(), "");
    msgs.answers = {IDOK};
    w->btnConfirm->click();
    ASSERT_EQ(InBillData::StoredState(no), "已入帐") << qPrintable(msgs.last());
    EXPECT_EQ(w->edtManager->text(), "李四");
    EXPECT_EQ(w->edtAcceptNM->text(), "李四");
    auto shown = open();
    shown->LoadBill(no);
    EXPECT_EQ(shown->edtAcceptNM->text(), "李四");
    // Unposted outside the window, which learns of it through the reload that follows.
    ASSERT_TRUE(TUInBill().UnpostBill(no, true));
    shown->LoadBill(no);
    EXPECT_EQ(shown->edtAcceptNM->text(), "");
}

TEST_F(InBillWindow, NavigationAndReSaveKeepOtherMarks)
{
    const QString no = saveTwoLines();
    ASSERT_FALSE(no.isEmpty());
    // Marks that belong to other functions. A save that replaced the whole header row would lose
    // them.
    ExecuteSQL("UPDATE MatIN SET ISMat = '√', VoucherState = '已生成' WHERE MatIOID = ?", {no});
    // A fee bill and a distribution stock-in after it are passed over.
    ExecuteSQL("INSERT INTO MatIN (MatIOID, IsNotSale, State) VALUES ('ZZ1', '√', '未入帐')");
    ExecuteSQL("INSERT INTO MatIN (MatIOID, IsSupply, State) VALUES ('ZZ2', '√', '未入帐')");
    // The numbers are chosen for their order: AA0 sorts before the saved bill, ZZ1 and ZZ2 after
    // it. With those two passed over, the saved bill is the last one.
    ExecuteSQL("INSERT INTO MatIN (MatIOID, State, ProviderID) VALUES ('AA0', '未入帐', 'P01')");
    w->btnNextClick();
    EXPECT_EQ(w->edtMatIoID->text(), no);
    w->btnLastClick();
    EXPECT_EQ(w->edtMatIoID->text(), no);
    w->btnFirstClick();
    EXPECT_EQ(w->edtMatIoID->text(), "AA0");
    w->btnNextClick();
    EXPECT_EQ(w->edtMatIoID->text(), no);
    ASSERT_EQ(w->qryList->rowCount(), 2);

    w->edtDes->setText("改过");
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    QStringList v(3);
    SQLFirstValues("SELECT ISMat, VoucherState, Des FROM MatIN WHERE MatIOID = ?", {no}, v);
    EXPECT_EQ(v, (QStringList{"√", "已生成", "改过"}));
    // Saving again replaces the lines; adding them to the old ones would give 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ?", {no}), 2);
}

TEST_F(InBillWindow, RightsAndHeaderChanges)
{
    w->CheckRights = true;
    // Rights are given, but none that belongs to the four buttons tried below.
    w->RightsText = QStringLiteral("新增,删除");
    // Gives the save something to store, so the empty table afterwards is due to the missing
    // right.
    type(newLine(), "Code", "A1");
    for (QToolButton* b : {w->btnSave, w->btnConfirm, w->btnNew, w->btnFormSet}) {
        msgs.clear();
        b->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!") << b->objectName().toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 0);

    // The provider brings its contact; the warehouse moves every line.
    ExecuteSQL("UPDATE Provider SET LinkNM = '赵六', Tel = '555' WHERE ProviderID = 'P01'");
    // P01 was entered before its contact changed. Emptying the field first makes the same code
    // count as a change, which reads the provider again.
    w->edtProviderID->setText("");
    w->edtProviderID->setText("P01");
    EXPECT_EQ(w->edtLinkNM->text(), "赵六");
    EXPECT_EQ(w->edtTel->text(), "555");
    w->edtLocateID->setText("102");
    EXPECT_EQ(w->edtLocateNM->text(), "二仓");
    EXPECT_EQ(at(0, "LocateID"), "102");
    EXPECT_EQ(at(0, "LocateNM"), "二仓");

    // Header look-ups: the stock-in type through its tree, the warehouse through the hook.
    QApplication::setActiveWindow(w.get());
    w->pickAnswer = QStringLiteral("01");
    w->edtInTypeID->clear();
    w->edtInTypeID->setFocus();
    w->LookupHeaderField();
    EXPECT_EQ(w->pickersRun, 1);
    EXPECT_EQ(w->edtInTypeID->text(), "01");
    EXPECT_EQ(w->edtInTypeNM->text(), "采购入库");
    LocatePicker() = [](QWidget*) { return QStringLiteral("101"); };
    w->edtLocateID->setFocus();
    QTest::keyClick(w->edtLocateID, Qt::Key_F2);
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_EQ(at(0, "LocateID"), "101");
    // TearDown puts back the goods hook alone, so this one is reset here.
    LocatePicker() = [](QWidget*) { return QString(); };
}

TEST_F(InBillWindow, RemembersBarcodeBoxSubjectAndPrefix)
{
    gSettings.OptUseAutoPre = true;
    // Two prefixes for stock-in bills, so that remembering the second differs from falling back to
    // the first.
    ExecuteSQL("INSERT INTO BillPre (Code, name, bz) VALUES ('JH', '进货', 'IN'), ('TH', '退货', 'IN')");
    // The delivered subject of the stock of goods.
    ASSERT_EQ(InBillData::SubjectName("1243"), "库存商品");
    {
        auto first = open();
        ASSERT_EQ(first->edtBillPre->count(), 2);
        EXPECT_TRUE(first->edtBillPre->isEnabled());
        first->edtBillPre->setCurrentIndex(first->edtBillPre->findText("退货"));
        first->chkBarCode->setChecked(true);
        first->edtSubjectID->setText("1243");
        EXPECT_EQ(first->edtSubject->text(), "库存商品");
        // The choices are looked for after the window has closed, both in the registry and in a
        // new window.
        first->close();
    }
    // The barcode box and the subject are kept under the window's title, the prefix in the
    // layout's own key. The prefix is stored by its shown name, 退货, and BillPrefix turns that into
    // TH.
    const QString subjectKey = gSettings.RegBasePath + "\\对应科目\\入库单";
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, subjectKey, "自动拆分条码"), "1");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, subjectKey, "入库单"), "1243");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + "入库单\\PanelContent", "BillPre"), "退货");

    auto window = open();
    TfrmTestInBill& b = *window;
    EXPECT_TRUE(b.chkBarCode->isChecked());
    EXPECT_EQ(b.edtBillPre->currentText(), "退货");
    EXPECT_EQ(b.BillPrefix(), "TH");
    // A number drawn with a user-defined prefix carries it.
    b.edtProviderID->setText("P01");
    // Off again, so that A1 is read as a whole code and not as a code with a size at its end.
    b.chkBarCode->setChecked(false);
    b.AppendEmptyRow();
    b.qryList->setValue(0, "Code", "A1");
    b.btnSave->click();
    EXPECT_TRUE(b.edtMatIoID->text().contains("TH")) << b.edtMatIoID->text().toStdString();
    // With prefixes in use a bill needs one chosen; -1 clears the choice, and the save must ask
    // for it instead of drawing a number.
    b.edtBillPre->setCurrentIndex(-1);
    b.btnNew->click();
    b.edtProviderID->setText("P01");
    b.AppendEmptyRow();
    b.qryList->setValue(0, "Code", "A1");
    msgs.clear();
    b.btnSave->click();
    EXPECT_EQ(msgs.last(), "请输入单据前缀！");
    b.Modified = false;
    MsgRecorder quiet;
    b.qryList->removeAllRows();
    // Registry values outlast the test, and a later window would open with the box ticked and the
    // subject filled in.
    RegDeleteValue(RegRoot::CurrentUser, subjectKey, "自动拆分条码");
    RegDeleteValue(RegRoot::CurrentUser, subjectKey, "入库单");
}

TEST_F(InBillWindow, NumberCarriesTheBillsWarehouseAndFormatEditsINList)
{
    // Numbers with warehouse codes: the bill's warehouse, not the workstation's.
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 1 WHERE ID = '001'");
    ExecuteSQL("UPDATE Locate SET CodePre = 'W2' WHERE LocateID = '102'");
    // Warehouse 102 is outside this user's own, and the save would refuse it without the super
    // user's right.
    gLogin.IsSuperUser = true;
    w->edtLocateID->setText("102");
    const QString no = saveTwoLines();
    EXPECT_TRUE(no.startsWith("W2IN")) << no.toStdString();
    // Drawing a number for another warehouse must not leave the login pointing to it.
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
    EXPECT_EQ(value("SELECT LocateID FROM MatINList WHERE MatIOID = ?", {no}), "102");
    gLogin.IsSuperUser = false;

    w->btnFormSet->click();
    // The layout is addressed by its id, not by the window's title.
    EXPECT_EQ(w->formatsOpened, QStringList{"INList"});
    EXPECT_GE(w->dbgrdData->columns().size(), 8);
}
