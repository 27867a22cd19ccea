// The POS sales bill window: creation and "新单" defaults, loading by state,
// paging over POS bills, header look-ups and changes, the customer's credit
// on leaving the customer, system options; and the window opened as the POS
// list opens it on a fresh database.

#include "../OutBillPosFixture.h"
#include "fOutBillPosWindow.h"

#include "CachedTableModel.h"
#include "CustomerPricing.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "Registry.h"
#include "RetailWindows.h"
#include "SystemParams.h"
#include "RetailWindowOpener.h"
#include "TreeCodes.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fCreditLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Drives the POS bill window through its widgets and click handlers against a test database, then
// reads the outcome back from the widgets, the line model and the recorded messages. Most tests
// prepare rows and login state first and only then call open(), because the defaults are taken
// when the window is created. Dialogs are answered by callbacks or overrides instead of a user.
// The last test works on a fresh database and goes through the window registry and the installed
// opener, so there the rights come from granted functions and not from a text set by the test.
class TfrmOutBillPosDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        // A skip raised in the base SetUp only ends that call, so this one has to stop by itself
        // before it writes rows.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillPosTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillPosTest\\FormFormat\\");
        // The key is built from RegBasePath, so the base path has to be switched to the test's own
        // branch first.
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\POS销售单", "自动拆分条码", "0");
        // This row and the option below belong together: the option names type 9, and the row
        // supplies the name "零售" that a new bill shows beside it.
        InsertRow("OutType", {{"OutTypeID", "9"}, {"TreeID", "109"}, {"Name", "零售"}});
        gSettings.OptPosOutTypeID = QStringLiteral("9");
    }
    void TearDown() override
    {
        // The window is missing when the test was skipped or never called open().
        if (w) {
            // The recorder lives until the end of this block, so it also covers messages raised
            // while the window is destroyed. The window goes before the base fixture is torn down.
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        OutBillPosFixture::TearDown();
    }
    // Creates the window with the given rights text, which is in place before show(). CheckRights
    // is not touched here; a test that expects a refusal turns it on itself.
    void open(const QString& rights = QStringLiteral("新单"))
    {
        w = std::make_unique<TestOutBillPos>();
        // The unique_ptr owns the window. If closing deleted it too, reset() would free it a
        // second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->RightsText = rights;
        w->show();
    }
    std::unique_ptr<TestOutBillPos> w;
};

TEST_F(TfrmOutBillPosDbTest, CreationAndNewBillDefaults)
{
    // A user of every warehouse starts on the first warehouse leaf, and "新单" too.
    gLogin.HomeLocateId = QStringLiteral("1");
    open();
    EXPECT_EQ(w->windowTitle(), "POS销售单");
    EXPECT_EQ(w->edtLocateID->text(), GetFirstTreeLeaf("Locate", "LocateID"));
    // "1" is the home warehouse set above and stands for all warehouses; a bill needs a leaf of
    // the tree, so the home value must not be taken over as it is.
    EXPECT_NE(w->edtLocateID->text(), "1");
    EXPECT_EQ(w->edtTabNM->text(), "李四");
    EXPECT_EQ(w->edtOutTypeID->text(), "9");
    EXPECT_EQ(w->edtOutTypeNM->text(), "零售");
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_FALSE(w->btnPageSetup->isEnabled());
    EXPECT_GT(w->dbgrdData->columns().size(), 0);
    w->btnNew->click();
    EXPECT_EQ(w->edtLocateID->text(), GetFirstTreeLeaf("Locate", "LocateID"));
    EXPECT_EQ(w->edtOutTypeID->text(), "9");
    EXPECT_EQ(msgs.count(), 0);
    // Without the right "新单" nothing changes.
    w->RightsText.clear();
    w->CheckRights = true;
    w->edtLocateID->setText("101");
    w->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(w->edtLocateID->text(), "101");
}

// Three stored bills lie in number order, A2, A3 and A4, with A3 lacking the POS mark. Paging from
// A2 must therefore land on A4, and paging back from A4 on A2.
TEST_F(TfrmOutBillPosDbTest, LoadingByStateAndPagingOverPosBills)
{
    posBill("A2", {{"ValueAdd", 1}, {"Des", "二号"}, {"InManager", "张三"}});
    // The net amount equals the total (2 x 40 = 80) although the bill is marked ValueAdd, so the
    // check after loading can notice a split that was worked out anew.
    posLine("A2", "M1", {{"Qty", 2}, {"Size1", 2}, {"Price", 40}, {"Total", 80}, {"TotalNotTax", 80}});
    InsertRow("MatOut", {{"MatIOID", "A3"}, {"LocateID", "101"}}); // wholesale
    posBill("A4", {{"RedBill", "√"}, {"State", "财务审核"}});
    open();
    // A blank number is no bill: the window stays on its new bill instead of clearing or
    // searching.
    w->LoadBill("  ");
    EXPECT_TRUE(w->IsNewBill);
    w->LoadBill("A2");
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_EQ(w->edtMatIoID->text(), "A2");
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(w->edtCustomerNM->text(), "会员甲");
    EXPECT_EQ(w->lblDiscount->text(), "90%");
    EXPECT_EQ(w->edtDes->text(), "二号");
    EXPECT_EQ(w->DBEditEh6->text(), "张三");
    EXPECT_TRUE(w->chkValueAdd->isChecked());
    // The stored split stays as loaded.
    EXPECT_EQ(Money::fromString(w->qryList->value(0, "TotalNotTax").toString()), Money::fromInt(80));
    EXPECT_TRUE(w->lblState->isHidden());
    // StateAllows asks what the bill's state permits for a button, which is checked apart from
    // whether the button is enabled.
    EXPECT_TRUE(w->StateAllows(w->btnSave));
    EXPECT_TRUE(w->StateAllows(w->btnRefresh));
    EXPECT_TRUE(w->btnRefresh->isEnabled());

    w->btnNextClick();
    EXPECT_EQ(w->edtMatIoID->text(), "A4");
    EXPECT_TRUE(w->IsRedBill());
    EXPECT_FALSE(w->lblState->isHidden());
    EXPECT_EQ(w->lblState->text(), "财务审核");
    EXPECT_FALSE(w->StateAllows(w->btnSave));
    EXPECT_FALSE(w->btnRefresh->isEnabled());
    // "财务审核" stops saving but still lets the bill be confirmed, so the two buttons follow
    // different rules.
    EXPECT_TRUE(w->StateAllows(w->btnConfirm));
    // Past the last POS bill the shown one stays.
    w->btnNextClick();
    EXPECT_EQ(w->edtMatIoID->text(), "A4");
    w->btnPreviewClick();
    EXPECT_EQ(w->edtMatIoID->text(), "A2");
    EXPECT_FALSE(w->IsRedBill());
    w->btnLastClick();
    EXPECT_EQ(w->edtMatIoID->text(), "A4");
    w->btnFirstClick();
    EXPECT_EQ(w->edtMatIoID->text(), "A2");

    // Each final state freezes the bill; posted leaves no posting.
    for (const char* state : {"已审核", "已入帐", "已作废", "已装箱", "未审核"}) {
        SCOPED_TRACE(state);
        // The state is changed behind the window's back, so the bill has to be loaded again before
        // the checks mean anything.
        ExecuteSQL("UPDATE MatOut SET State = ? WHERE MatIOID = 'A4'", {QString::fromUtf8(state)});
        w->LoadBill("A4");
        // Only "未审核" leaves the bill open. It comes last in the list, so the final round also
        // proves that a reload lifts the lock left by "已装箱".
        const bool locked = QString::fromUtf8(state) != "未审核";
        EXPECT_EQ(w->lblState->isHidden(), !locked);
        EXPECT_EQ(w->StateAllows(w->btnSave), !locked);
        // With "已审核", for example, saving is refused and confirming allowed; with "已入帐" both are
        // refused.
        EXPECT_EQ(w->StateAllows(w->btnConfirm), QString::fromUtf8(state) != "已入帐");
    }
}

// Walks one window through the header fields in turn. The bill A2 stored at the start serves
// twice: as the number already taken, and later as the frozen bill.
TEST_F(TfrmOutBillPosDbTest, HeaderLookupsAndChanges)
{
    InsertRow("Personnel", {{"PersonnelID", "P1"}, {"Name", "赵六"}});
    InsertRow("PayType", {{"PayTypeID", "99"}, {"PayType", "刷卡"}});
    posBill("A2");
    open();
    // Keyboard focus is given only within the active window, and the look-ups and hasFocus() below
    // depend on it.
    QApplication::setActiveWindow(w.get());
    // The customer brings name, salesman and discount.
    w->edtSaler->clear();
    // The salesman was emptied just before, so "王五" can only have come from the customer.
    w->edtCustomerID->setText("V01");
    EXPECT_EQ(w->edtCustomerNM->text(), "会员甲");
    EXPECT_EQ(w->edtSaler->text(), "王五");
    EXPECT_EQ(w->lblDiscount->text(), "90%");

    // The customer picker offers members and the walk-in customer only.
    ShownCustomerPicker shown;
    // The callback notes what the picker lists and then answers with "000", the walk-in customer.
    w->picker = RecordCustomerPicker(shown, "000");
    w->edtCustomerID->clear();
    w->edtCustomerID->setFocus();
    QTest::keyClick(w->edtCustomerID, Qt::Key_F2);
    EXPECT_TRUE(shown.vipOnly);
    EXPECT_TRUE(shown.listed.contains("V01")) << qPrintable(shown.listed.join(','));
    EXPECT_FALSE(shown.listed.contains("C02")) << qPrintable(shown.listed.join(','));
    EXPECT_EQ(w->edtCustomerID->text(), "000");

    // Staff and pay type pickers answer with the name.
    QString caption;
    // One callback serves both pickers and chooses its answer by the dialog's title. The choice
    // travels back through gDialog.PickedValue, and the title is kept to prove which picker
    // opened.
    w->picker = [&](QDialog* d) {
        caption = d->windowTitle();
        gDialog.PickedValue = caption == "付款方式" ? "刷卡" : "赵六";
    };
    w->edtSaler->setFocus();
    // The look-up has no argument; the field that holds the focus decides which picker opens.
    w->LookupHeaderField();
    EXPECT_EQ(caption, "员工清单");
    EXPECT_EQ(w->edtSaler->text(), "赵六");
    w->edtPayType->setFocus();
    w->LookupHeaderField();
    EXPECT_EQ(caption, "付款方式");
    EXPECT_EQ(w->edtPayType->currentText(), "刷卡");

    // Enter in the customer edit resolves a typed part of a code.
    w->edtCustomerID->setText("V0");
    w->edtCustomerID->setFocus();
    QTest::keyClick(w->edtCustomerID, Qt::Key_Return);
    EXPECT_EQ(w->edtCustomerID->text(), "V01");

    // A typed number of a new bill must be free.
    w->edtMatIoID->setText("A2");
    w->edtMatIoID->setFocus();
    QTest::keyClick(w->edtMatIoID, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "单号A2已经存在，请重输！");
    // The focus stays on the number so that it can be typed again.
    EXPECT_TRUE(w->edtMatIoID->hasFocus());

    // A frozen bill's header pickers do nothing.
    ExecuteSQL("UPDATE MatOut SET State = '已审核' WHERE MatIOID = 'A2'");
    w->LoadBill("A2");
    // The callback is still installed and would fill the caption again, so an empty caption
    // afterwards proves that no picker opened.
    caption.clear();
    w->edtSaler->setFocus();
    w->LookupHeaderField();
    EXPECT_EQ(caption, "");
}

TEST_F(TfrmOutBillPosDbTest, LeavingTheCustomerShowsTheCreditOfNormalBills)
{
    open();
    struct Case {
        const char* name;
        bool option, red;
        const char* customer;
        QStringList shown;
    };
    // The first case meets every condition and shows the credit; each later one changes a single
    // condition and must show nothing.
    const Case cases[] = {
        {"normal bill", true, false, "V01", {"V01"}},
        {"option off", false, false, "V01", {}},
        {"red bill", true, true, "V01", {}},
        {"no customer", true, false, "  ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.OptAutoMaxSale = c.option;
        w->SetRedBill(c.red);
        // The list gathers over the life of the window, so without this a later case would still
        // see V01 from the first one.
        w->credits.clear();
        w->edtCustomerID->setText(QString::fromLatin1(c.customer));
        // Setting the text from code does not emit editingFinished, so leaving the field is played
        // by emitting it here.
        emit w->edtCustomerID->editingFinished();
        EXPECT_EQ(w->credits, c.shown);
    }
}

// Leaving the customer fills the shared credit dialog for that customer.
TEST_F(TfrmOutBillPosDbTest, CreditDialogShowsTheCustomersFigures)
{
    class CreditShown : public TfrmOutBillPos {
    public:
        QStringList shown;

    protected:
        // Reads the labels of the filled dialog instead of running it, so the test does not wait
        // for someone to close it.
        void ExecCreditDialog(TfrmCreditLimit* d) override
        {
            shown << d->lblCredit->text() << d->lblNotReceive->text() << d->lblNow->text();
        }
    };
    ExecuteSQL("UPDATE Customer SET MaxSale = 800 WHERE CustomerID = 'V01'");
    InsertRow("MatOut", {{"MatIOID", "P9"}, {"CustomerID", "V01"}, {"State", "未审核"}});
    // The open bill's line of 120 counts against the limit of 800, which leaves 800 - 120 = 680 as
    // the third figure.
    InsertRow("MatOutList", {{"MatIOID", "P9"}, {"MatID", "M1"}, {"Total", "120"}});
    gSettings.OptAutoMaxSale = true;
    CreditShown shown;
    shown.setAttribute(Qt::WA_DeleteOnClose, false);
    shown.RightsText = QStringLiteral("新单");
    shown.show();
    shown.edtCustomerID->setText(QStringLiteral("V01"));
    emit shown.edtCustomerID->editingFinished();
    EXPECT_EQ(shown.shown, (QStringList{"800.00", "120.00", "680.00"}));
    MsgRecorder quiet;
    shown.Modified = false;
}

TEST_F(TfrmOutBillPosDbTest, SystemOptionsNeedTheirFunction)
{
    open();
    w->NSysConfig->trigger();
    EXPECT_EQ(w->optionsShown, 0);
    EXPECT_EQ(msgs.count(), 1);
    // A super user passes without a grant, so the same menu entry now opens the options, and the
    // counter goes from 0 to 1.
    gLogin.IsSuperUser = true;
    w->NSysConfig->trigger();
    EXPECT_EQ(w->optionsShown, 1);
}

// The options window opens as the menu's entry opens it, as in the stock-out bill window.
TEST_F(TfrmOutBillPosDbTest, SystemOptionsOpenAsTheMenuEntry)
{
    struct EntryOpener : WindowOpener {
        TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
        // Notes the entry's name and answers true, as if the entry had been opened.
        bool OpenEntry(const QString& entryName) override
        {
            entries << entryName;
            return true;
        }
        QStringList entries;
    } entryOpener;
    WindowOpener* previous = SetWindowOpener(&entryOpener);
    TfrmOutBillPos bill;
    bill.setAttribute(Qt::WA_DeleteOnClose, false);
    bill.RightsText = QStringLiteral("新单");
    bill.show();
    gLogin.IsSuperUser = true;
    bill.NSysConfig->trigger();
    // The opener is a local object, so the previous one is put back before it goes out of scope.
    SetWindowOpener(previous);
    EXPECT_EQ(entryOpener.entries, QStringList{QStringLiteral("actBaseSys")});
    MsgRecorder quiet;
    bill.Modified = false;
}

// ---- on a fresh database, as the POS list opens it

class TfrmOutBillPosFreshDbTest : public RetailWindowTest {};

TEST_F(TfrmOutBillPosFreshDbTest, OpenedAsTheListOpensItOnDeliveredRows)
{
    gSettings.OptSizeWidth = 5;
    InsertRow("Customer", {{"CustomerID", "V01"}, {"Name", "会员甲"}, {"ISVip", "√"}, {"Discount", "80"}});
    InsertRow("MMF", {{"MatID", "M1"}, {"KeyMatID", "M1"}, {"Code", "A1"}, {"Name", "衬衫"}, {"QuotePrice", 50},
                      {"RetailPrice", 60}, {"CostPrice", 20}});
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 10}});
    // Options as delivered.
    LoadSystemParams();
    InsertRow("MatOut", {{"MatIOID", "P1"}, {"LocateID", "101"}, {"IsPos", "√"}, {"CustomerID", "V01"}});
    // The binding a bill number opens: under the POS list's function.
    WindowRegistry windows;
    // The bindings go into a registry local to this test, so the lookup sees what the retail
    // registration itself supplies.
    RegisterRetailWindows(windows);
    const KeyedBinding* keyed = windows.FindKeyed("OutBillPos");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->functionId, "PosOutBillReport");
    // Without the list's function nothing opens.
    MsgRecorder msgs;
    // The opener checks the function's right before it creates anything, so without a grant the
    // result is null. The same call succeeds once the right is granted.
    EXPECT_EQ(opener.OpenChildForm(keyed->window, keyed->functionId, QString()), nullptr);
    grant("PosOutBillReport", "新单");
    auto* shown = qobject_cast<TfrmOutBillPos*>(opener.OpenChildForm(keyed->window, keyed->functionId, QString()));
    ASSERT_TRUE(shown);
    // Opening and loading are separate steps: the opener shows an empty window, and the binding
    // then loads the bill from the list of keys.
    keyed->load(shown, {"P1"});
    EXPECT_EQ(shown->edtMatIoID->text(), "P1");
    EXPECT_EQ(shown->edtCustomerNM->text(), "会员甲");
    // A new bill, as the list's "新单" opens it.
    auto* w = OpenChildWindow<TfrmOutBillPos>("PosOutBillReport");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsNewBill);
    // The grid shows the columns of the shared stock-out layout.
    QStringList fields;
    for (const DataGridColumn& c : w->dbgrdData->columns())
        fields << c.fieldName.toUpper();
    EXPECT_TRUE(fields.contains("CODE"));
    EXPECT_TRUE(fields.contains("PRICE"));
    // Layout fields that the line model does not have are passed over. Names are compared in upper
    // case, so a difference in case between layout and grid does not count.
    for (const LayoutField& f : FormStyle::Load("OutList"))
        if (w->qryList->hasField(f.FieldNM))
            EXPECT_TRUE(fields.contains(f.FieldNM.toUpper())) << qPrintable(f.FieldNM);

    // The customer is set before the goods because the line's price is expected to be this
    // customer's price.
    w->edtCustomerID->setText("V01");
    w->AppendEmptyRow();
    const int row = w->qryList->rowCount() - 1;
    // The cell is made current before its value is set, as when a user types into it.
    w->SetCurrent(row, "Code");
    w->qryList->setValue(row, "Code", "A1");
    EXPECT_EQ(w->qryList->value(row, "MatID").toString(), "M1");
    EXPECT_EQ(Money::fromString(w->qryList->value(row, "Price").toString()),
              CustomerSalePrice("V01", "M1")) << qPrintable(gSettings.OptSalePriceType);
    // Two zero prices would also be equal, so this makes sure that a real price was found.
    EXPECT_FALSE(Money::fromString(w->qryList->value(row, "Price").toString()).isZero());

    // "格式" needs its right; the price right it checks is delivered under the list.
    w->btnFormSet->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // Functions form a tree by the prefix of TreeID: a parent with 12 matches 12 itself and 1203
    // below it. The right must be found somewhere under the list's function.
    EXPECT_TRUE(SQLHasRows("SELECT 1 FROM FunctionEx f JOIN FunctionEx p ON substr(f.TreeID, 1, length(p.TreeID)) = "
                           "p.TreeID WHERE p.FunctionID = 'PosOutBillReport' AND f.Name = ?",
                           {QStringLiteral("修改价格")}));
}
