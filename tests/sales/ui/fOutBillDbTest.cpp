/*
 * Drives the stock-out bill window against a test database: rows go in through the fixture, the
 * window is worked through LoadBill, button clicks and key presses, and its edits, buttons and
 * line model are compared with what is expected. The window reads defaults from the registry,
 * settings and login globals while it is being created, so a test sets those before it calls
 * open(). Picker dialogs do not run; their answer travels through gDialog or through the warehouse
 * and subject hooks. Settings and hooks are shared by the whole process, which is why set-up
 * writes them anew and tear-down puts neutral hooks back.
 */
#include "../OutBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "TreeCodes.h"
#include "ZEdit.h"
#include "fOutBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The window with its picker dialogs answered by the test.
class TfrmTestOutBill : public TfrmOutBill {
public:
    using TfrmOutBill::TfrmOutBill;
    // The choice handed to the next picker. Empty stands for a picker closed without choosing.
    QString pickAnswer;
    // Captions of the pickers in the order they were asked for. It grows until a test clears it.
    QStringList pickersRun;

protected:
    // Takes the place of the modal run, which would wait for a user. The answer is left in
    // gDialog.PickedValue, and the window fills its edits from there.
    void ExecPicker(QDialog* dialog) override
    {
        pickersRun << dialog->windowTitle();
        gDialog.PickedValue = pickAnswer;
    }
};

} // namespace

// Fixture with one open window per test. A test that needs other start values opens further
// windows itself and must clear their Modified flag, since TearDown looks after w only.
class TfrmOutBillDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // A skipped base set-up leaves w null, which TearDown checks for.
        if (IsSkipped())
            return;
        // Keeps the test's registry values under a key of their own. Both paths must be set before
        // open(), because the window reads remembered values at creation.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillTest\\FormFormat\\");
        // A blank subject counts as none remembered, so a value left by an earlier run cannot
        // decide the default.
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目", "出货单", "");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\出货单", "自动拆分条码", "0");
        // Must exist before the window opens: a new bill takes 01 and its name 批发出货 as the default
        // out type.
        InsertRow("OutType", {{"OutTypeID", "01"}, {"TreeID", "101"}, {"Name", "批发出货"}});
        w = open();
    }
    // Destroys the window before the base fixture is torn down, then resets the hooks.
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        // The hooks outlive the test, so a warehouse or subject answer set by one test would
        // otherwise reach the next.
        LocatePicker() = [](QWidget*) { return QString(); };
        SubjectPicker() = [](QWidget*) { return QString(); };
        OutBillFixture::TearDown();
    }
    // Returns a shown window owned by the caller. RightsText names only 新单, which matters once a
    // test turns CheckRights on.
    static std::unique_ptr<TfrmTestOutBill> open()
    {
        auto b = std::make_unique<TfrmTestOutBill>();
        b->RightsText = QStringLiteral("新单");
        b->show();
        return b;
    }
    // Reads the line model rather than the grid's cells; row counts from 0.
    QString shown(int row, const char* field) const
    {
        return w->qryList->value(row, QString::fromLatin1(field)).toString();
    }
    // Lets the checks compare amounts instead of the way a text writes them.
    static Money m(const QString& text) { return Money::fromString(text); }
    // What the tests bind to the state of the shown bill.
    struct Look {
        bool label, save, remove, confirm, check, editable;
    };
    // Reads the widgets afresh on each call, so take it after the load or click under test. The
    // remove flag comes from btnRefresh and its plain enabled flag, while save, confirm and check
    // ask StateAllows. isHidden() reports the label's own setting, whether or not its parents are
    // on screen.
    Look look() const
    {
        return {!w->lblState->isHidden(),         w->StateAllows(w->btnSave),
                w->btnRefresh->isEnabled(),       w->StateAllows(w->btnConfirm),
                w->StateAllows(w->btnCheck),
                w->dbgrdData->view()->editTriggers() != QAbstractItemView::NoEditTriggers};
    }

    // Null when set-up was skipped.
    std::unique_ptr<TfrmTestOutBill> w;
};

// Pins the two sign rules. Lines of a red bill are stored negative and shown positive, while its
// receipt keeps the stored sign; a normal bill shows its receipt with the sign turned.
TEST_F(TfrmOutBillDbTest, ARedBillShowsPositiveLinesAndItsReceiptAsStored)
{
    // The mark √ in RedBill makes this a return; N1 below has none.
    bill("R1", {{"RedBill", "√"}, {"ReceiveTotal", -50}, {"CustID", "K-7"}});
    line("R1", "M1", {{"Qty", -3}, {"Size2", -3}, {"Total", -30}, {"Price", 10}});
    line("R1", "M2", {{"Qty", -1}, {"Size1", -1}, {"Total", -5}, {"Price", 5}});
    bill("N1", {{"ReceiveTotal", -50}, {"ValueAdd", 1}});
    line("N1", "M1", {{"Qty", 2}, {"Size1", 2}, {"Total", 20}, {"Price", 10}});

    w->LoadBill("R1");
    EXPECT_TRUE(w->IsRedBill());
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(w->edtMatIoID->text(), "R1");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(m(shown(0, "Qty")), Money::fromInt(3));
    EXPECT_EQ(m(shown(0, "Size2")), Money::fromInt(3));
    EXPECT_EQ(m(shown(0, "Total")), Money::fromInt(30));
    // RCount numbers the lines from 1, while model rows count from 0.
    EXPECT_EQ(shown(0, "RCount"), "1");
    EXPECT_EQ(shown(1, "RCount"), "2");
    EXPECT_EQ(m(w->edtPayTotal->text()), Money::fromInt(-50));
    EXPECT_EQ(w->edtCustID->text(), "K-7");
    EXPECT_EQ(w->edtCustomerNM->text(), "甲客户");
    EXPECT_FALSE(w->chkValueAdd->isChecked());
    // The footer adds the shown quantities, 3 + 1 = 4, not the stored -3 and -1.
    EXPECT_EQ(w->GetFooterValue("Qty"), "4");

    w->LoadBill("N1");
    EXPECT_FALSE(w->IsRedBill());
    // The same stored -50 that R1 showed unchanged appears here as 50.
    EXPECT_EQ(m(w->edtPayTotal->text()), Money::fromInt(50));
    EXPECT_TRUE(w->chkValueAdd->isChecked());
    ASSERT_EQ(w->qryList->rowCount(), 1);

    // An empty number changes nothing.
    w->LoadBill("  ");
    // Two blanks count as an empty number, so N1 stays loaded.
    EXPECT_EQ(w->edtMatIoID->text(), "N1");
}

// A load whose statements fail leaves the header taking the user's changes.
TEST_F(TfrmOutBillDbTest, AFailedLoadLeavesTheHeaderTakingChanges)
{
    bill("N1", {{"trantypeID", "T1"}});
    // Without its table the transport look-up of the load fails, which must be reported in at
    // least one message.
    ExecuteSQL("DROP TABLE TranType");
    w->LoadBill("N1");
    EXPECT_GT(msgs.count(), 0);
    // Setting a text equal to the present one signals no change in Qt. Clearing first makes the
    // next line a real change even if the field already holds C01.
    w->edtCustomerID->clear();
    w->edtCustomerID->setText("C01");
    // The name follows from the change of code, so a filled name proves that change handling is on
    // again after the failure.
    EXPECT_EQ(w->edtCustomerNM->text(), "甲客户");
}

TEST_F(TfrmOutBillDbTest, NavigationStopsAtTheEndsAndStepsOverHiddenWarehouses)
{
    bill("O1");
    bill("O2", {{"LocateID", "102"}});
    bill("O3");
    // Only warehouse 101 is visible to this login, so O2 in 102 has to be passed over in both
    // directions.
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID = ?)", {"101"});
    // From a new bill 首页 and 尾页 find the ends.
    w->btnLast->click();
    EXPECT_EQ(w->edtMatIoID->text(), "O3");
    w->btnNext->click();
    EXPECT_EQ(w->edtMatIoID->text(), "O3");
    w->btnPreview->click();
    // One step back from O3 lands on O1, not on the hidden O2.
    EXPECT_EQ(w->edtMatIoID->text(), "O1");
    w->btnPreview->click();
    EXPECT_EQ(w->edtMatIoID->text(), "O1");
    w->btnNext->click();
    EXPECT_EQ(w->edtMatIoID->text(), "O3");
    w->btnFirst->click();
    EXPECT_EQ(w->edtMatIoID->text(), "O1");
}

TEST_F(TfrmOutBillDbTest, NewBillDefaultsOfWarehouseAndSubject)
{
    InsertRow("Subject", {{"SubjectID", "9001"}, {"TreeID", "0001"}, {"Name", "甲科目"}});
    // Asked of the database instead of written out, since 9001 need not be the first leaf when the
    // fixture holds other subjects.
    const QString firstSubject = GetFirstTreeLeaf("Subject", "SubjectID");
    ASSERT_FALSE(firstSubject.isEmpty());
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_EQ(w->edtLocateNM->text(), LookupFieldValue("Locate", "LocateID", "101", "Name"));
    EXPECT_EQ(w->edtOutTypeID->text(), "01");
    EXPECT_EQ(w->edtOutTypeNM->text(), "批发出货");
    EXPECT_EQ(w->edtCoin->text(), "人民币");
    EXPECT_EQ(w->edtExchRate->text(), "1");
    EXPECT_EQ(w->edtTabNM->text(), "李四");
    EXPECT_EQ(w->dtFillDate->date(), QDate::currentDate());
    EXPECT_EQ(w->dtPayDate->date(), QDate::currentDate());
    EXPECT_EQ(w->edtSubjectID->text(), firstSubject);
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_TRUE(w->edtPayType->findText("现金") >= 0);

    // A user of every warehouse: the first leaf at creation and after 新单.
    gLogin.HomeLocateId = QStringLiteral("1");
    // A second window is needed because the default warehouse is taken at creation; w was opened
    // with the former home warehouse.
    auto fresh = open();
    EXPECT_EQ(fresh->edtLocateID->text(), GetFirstTreeLeaf("Locate", "LocateID"));
    fresh->btnNew->click();
    EXPECT_EQ(fresh->edtLocateID->text(), GetFirstTreeLeaf("Locate", "LocateID"));
    EXPECT_EQ(fresh->edtOutKind->currentText(), "出货");

    // A remembered subject wins, at creation and on 新单; a blank one falls back.
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目", "出货单", "9001");
    auto remembered = open();
    EXPECT_EQ(remembered->edtSubjectID->text(), "9001");
    EXPECT_EQ(remembered->edtSubject->text(), "甲科目");
    // This window was opened before 9001 was written, so 新单 must read the registry again and not
    // reuse what it found at creation.
    fresh->btnNew->click();
    EXPECT_EQ(fresh->edtSubjectID->text(), "9001");
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目", "出货单", "  ");
    fresh->btnNew->click();
    EXPECT_EQ(fresh->edtSubjectID->text(), firstSubject);
    MsgRecorder quiet;
    // Both windows are locals and end with the test, out of TearDown's reach, so their Modified
    // flags are cleared here.
    fresh->Modified = remembered->Modified = false;
}

TEST_F(TfrmOutBillDbTest, RedLookAndANewRedBill)
{
    struct Case {
        bool red;
        int height;
    };
    // Red comes first, then normal, so the second pass also proves that the red look is taken back
    // completely.
    for (const Case& c : {Case{true, 184}, Case{false, 158}}) {
        w->SetRedBill(c.red);
        // Equal minimum and maximum fix the panel's height: 184 for a red bill, 26 more than the
        // 158 of a normal one, while the red-only fields are shown.
        EXPECT_EQ(w->PanelContent->maximumHeight(), c.height);
        EXPECT_EQ(w->PanelContent->minimumHeight(), c.height);
        for (QWidget* shownOnRed : QList<QWidget*>{w->lblCustID, w->edtCustID, w->lblOutID, w->EdtOutID})
            EXPECT_EQ(!shownOnRed->isHidden(), c.red) << qPrintable(shownOnRed->objectName());
        EXPECT_EQ(w->lblCustID->text(), "客户单号");
        EXPECT_EQ(w->lblOutID->text(), "出货单号");
        // The two return buttons swap: btnPageSetup, captioned 退货, is allowed on a red bill only,
        // and btnReturnSet is hidden there.
        EXPECT_EQ(w->StateAllows(w->btnPageSetup), c.red);
        EXPECT_EQ(TFormBase::BuiltInCaption(w->btnPageSetup), "退货");
        EXPECT_EQ(w->btnReturnSet->isHidden(), c.red);
        EXPECT_EQ(w->edtStore->isEnabled(), c.red);
    }
    // 新单 keeps the red look of the bill shown and starts a return.
    bill("R1", {{"RedBill", "√"}});
    w->LoadBill("R1");
    w->btnNew->click();
    // The colour survives 新单 but number and lines do not, so the user goes on with an empty
    // return.
    EXPECT_TRUE(w->IsRedBill());
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_EQ(w->edtOutKind->currentText(), "退货");
    EXPECT_EQ(w->edtMatIoID->text(), "");
    EXPECT_EQ(w->qryList->rowCount(), 0);
}

TEST_F(TfrmOutBillDbTest, TheStateDecidesWhatMayChange)
{
    struct Case {
        const char* state;
        bool locked;      // label shown, 保存 and 删除 off, grid read-only
        bool confirm;     // 入帐
    };
    // Four states lock the bill, and of these only 已入帐 also bars 入帐. 财务审核 and a blank state behave
    // like 未审核.
    const Case cases[] = {
        {"已审核", true, true},   {"已入帐", true, false}, {"已作废", true, true}, {"已装箱", true, true},
        {"未审核", false, true},  {"", false, true},       {"财务审核", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each state gets a bill of its own, S1 to S7, so no case loads a number twice.
        const QString number = QStringLiteral("S%1").arg(++n);
        bill(number, {{"State", QString::fromUtf8(c.state)}});
        w->LoadBill(number);
        const Look l = look();
        EXPECT_EQ(l.label, c.locked) << c.state;
        EXPECT_EQ(l.save, !c.locked) << c.state;
        EXPECT_EQ(l.remove, !c.locked) << c.state;
        EXPECT_EQ(l.editable, !c.locked) << c.state;
        EXPECT_EQ(l.confirm, c.confirm) << c.state;
        // On an unlocked bill the label's text is 未审核 whatever is stored, so 财务审核 does not appear
        // in it.
        EXPECT_EQ(w->lblState->text(), c.locked ? QString::fromUtf8(c.state) : QStringLiteral("未审核")) << c.state;
    }
    // A locked bill takes no look-up; 新单 opens everything again.
    w->pickAnswer = "C01";
    w->edtCustomerID->setFocus();
    w->LookupHeaderField();
    EXPECT_TRUE(w->pickersRun.isEmpty());
    w->btnNew->click();
    const Look l = look();
    EXPECT_FALSE(l.label);
    // Folded into one check: if any of the five is off, the test fails without telling which.
    EXPECT_TRUE(l.save && l.remove && l.confirm && l.check && l.editable);
    // Packing without distribution's windows keeps its buttons off; the
    // rest follow the state.
    for (QToolButton* pending : {w->btnBox, w->SpeedButton2})
        EXPECT_FALSE(pending->isEnabled()) << qPrintable(pending->objectName());
    for (QToolButton* open : {w->btnSave, w->btnCheck, w->btnConfirm, w->btnPrint})
        EXPECT_TRUE(open->isEnabled()) << qPrintable(open->objectName());
    // Disabled is not hidden: both packing buttons keep their place on the form.
    EXPECT_FALSE(w->btnBox->isHidden());
    EXPECT_FALSE(w->SpeedButton2->isHidden());
}

TEST_F(TfrmOutBillDbTest, RightsOfNewAndATypedNumberThatExists)
{
    w->CheckRights = true;
    w->RightsText = QStringLiteral("保存");
    // 美元 serves as a marker. It survives a refused 新单 and gives way to the default 人民币 when the
    // click goes through.
    w->edtCoin->setText("美元");
    msgs.clear();
    w->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(w->edtCoin->text(), "美元");
    w->RightsText = QStringLiteral("保存,新单");
    msgs.clear();
    w->btnNew->click();
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(w->edtCoin->text(), "人民币");

    bill("N1");
    // N2 exists only among the stock-in bills, yet it is refused as well: a number must be free in
    // both tables.
    ExecuteSQL("INSERT INTO MatIN (MatIOID, State) VALUES ('N2', '未入帐')");
    // A widget reports focus only inside the active window, so the focus checks below depend on
    // this.
    QApplication::setActiveWindow(w.get());
    struct Case {
        const char* typed;
        bool refused;
        // Null where only the refusal is checked and not its wording.
        const char* message;
    };
    for (const Case& c : {Case{"N1", true, "单号N1已经存在，请重输！"}, Case{"N2", true, nullptr}, Case{"N3", false, nullptr}}) {
        w->edtMatIoID->setText(QString::fromLatin1(c.typed));
        w->edtMatIoID->setFocus();
        // Cleared for each case, otherwise the message about N1 would count against N3.
        msgs.clear();
        QTest::keyClick(w->edtMatIoID, Qt::Key_Return);
        EXPECT_EQ(msgs.count() > 0, c.refused) << c.typed;
        if (c.message)
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        // A refused number holds the cursor in the field; an accepted one lets Enter move on.
        EXPECT_EQ(w->edtMatIoID->hasFocus(), c.refused) << c.typed;
    }
}

TEST_F(TfrmOutBillDbTest, HeaderPickersFillTheirEdits)
{
    InsertRow("Coin", {{"CoinID", "USD"}, {"Name", "美元"}, {"ExchRate", 7.1}});
    InsertRow("Personnel", {{"PersonnelID", "P1"}, {"Name", "王五"}});
    // Warehouse and subject are chosen through these hooks, so their rows below carry neither an
    // answer nor a caption.
    LocatePicker() = [](QWidget*) { return QStringLiteral("102"); };
    SubjectPicker() = [](QWidget*) { return QStringLiteral("1243"); };
    QApplication::setActiveWindow(w.get());
    struct Case {
        QWidget* edit;
        const char* answer;
        const char* picker; // the dialog's caption, empty for a hook
        std::function<void()> check;
    };
    // Rows run in order on one window. The customer row also checks the next warehouse, 102 二仓,
    // which comes along with the customer.
    const Case cases[] = {
        {w->edtCustomerID, "C01", "客户清单",
         [this] {
             EXPECT_EQ(w->edtCustomerID->text(), "C01");
             EXPECT_EQ(w->edtCustomerNM->text(), "甲客户");
             EXPECT_EQ(w->edtNextLocateID->text(), "102");
             EXPECT_EQ(w->edtNextLocateNM->text(), "二仓");
         }},
        {w->edtCoin, "美元", "币种", [this] { EXPECT_EQ(w->edtExchRate->text(), "7.1"); }},
        {w->edtSaler, "王五", "员工清单", [this] { EXPECT_EQ(w->edtSaler->text(), "王五"); }},
        {w->edtPayType, "刷卡", "付款方式", [this] { EXPECT_EQ(w->edtPayType->currentText(), "刷卡"); }},
        {w->edttrantypeID, "000", "运输方式", [this] { EXPECT_EQ(w->edtTranTypeNM->text(), "无"); }},
        {w->edtOutTypeID, "01", "", [this] { EXPECT_EQ(w->edtOutTypeNM->text(), "批发出货"); }},
        {w->edtLocateID, "", "", [this] { EXPECT_EQ(w->edtLocateNM->text(), "二仓"); }},
        {w->edtSubjectID, "", "", [this] { EXPECT_EQ(w->edtSubjectID->text(), "1243"); }},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison with a one-entry list also catches a second
        // picker.
        w->pickersRun.clear();
        w->pickAnswer = QString::fromUtf8(c.answer);
        c.edit->setFocus();
        // F2 in the focused edit starts the look-up, and the result is there when keyClick
        // returns.
        QTest::keyClick(c.edit, Qt::Key_F2);
        if (*c.picker)
            EXPECT_EQ(w->pickersRun, QStringList{QString::fromUtf8(c.picker)}) << qPrintable(c.edit->objectName());
        c.check();
    }
    // A picker closed without a choice changes nothing.
    w->pickAnswer.clear();
    w->edtSaler->setFocus();
    w->LookupHeaderField();
    EXPECT_EQ(w->edtSaler->text(), "王五");
    // The receipt amount takes the bill's amount.
    w->edtPayTotal->setFocus();
    w->LookupHeaderField();
    // Compared with the footer's own text, so the receipt must take over its format too.
    EXPECT_EQ(w->edtPayTotal->text(), w->GetFooterValue("Total"));

    // Enter in the customer edit resolves a name to its code.
    w->edtCustomerID->setText("甲客");
    w->edtCustomerID->setFocus();
    QTest::keyClick(w->edtCustomerID, Qt::Key_Return);
    // Part of the name is enough: 甲客 finds 甲客户 and is replaced by the code.
    EXPECT_EQ(w->edtCustomerID->text(), "C01");
}

TEST_F(TfrmOutBillDbTest, RegistryValuesAndThePrefixBox)
{
    InsertRow("BillPre", {{"Code", "P1"}, {"name", "批发"}, {"bz", "out"}});
    InsertRow("BillPre", {{"Code", "P2"}, {"name", "零批"}, {"bz", "out"}});
    // Model2Name supplies the single entry of the prefix box while prefixes are not chosen by the
    // user.
    ExecuteSQL("UPDATE MatIOSysOption SET Model2Name = 'OUT' WHERE ID = '001'");
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\出货单", "自动拆分条码", "1");
    // The prefix is remembered by name, 零批, while BillPrefix() returns its code, P2.
    RegWriteString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + "出货单\\PanelContent", "BillPre", "零批");
    auto fixed = open();
    EXPECT_TRUE(fixed->chkBarCode->isChecked());
    EXPECT_FALSE(fixed->edtBillPre->isEnabled());
    EXPECT_EQ(fixed->edtBillPre->count(), 1);
    EXPECT_EQ(fixed->edtBillPre->currentText(), "OUT");
    // With the box fixed, the prefix is 000 and not the OUT on display; the remembered 零批 is
    // ignored.
    EXPECT_EQ(fixed->BillPrefix(), "000");

    // Read when a window opens, so the change shows in chosen and leaves fixed as it was.
    gSettings.OptUseAutoPre = true;
    auto chosen = open();
    EXPECT_TRUE(chosen->edtBillPre->isEnabled());
    EXPECT_EQ(chosen->edtBillPre->count(), 2);
    EXPECT_EQ(chosen->BillPrefix(), "P2");
    chosen->edtBillPre->setCurrentIndex(chosen->edtBillPre->findText("批发"));
    chosen->edtSubjectID->setText("1243");
    chosen->chkBarCode->setChecked(false);
    {
        // Closing frees the window.
        MsgRecorder quiet;
        chosen->Modified = false;
        // The window deletes itself when closed. The unique_ptr has to let go first, or it would
        // delete it a second time.
        chosen.release()->close();
        // No event loop runs here, so the pending deletion is carried out by hand before the
        // registry is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QString key = gSettings.RegBasePath + "\\对应科目\\出货单";
    // Closing has replaced the remembered 零批 with the name now chosen.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + "出货单\\PanelContent", "BillPre"), "批发");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "出货单"), "1243");
    // The cleared box is stored as 0, over the 1 written at the start.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "自动拆分条码"), "0");
    MsgRecorder quiet;
    fixed->Modified = false;
}
