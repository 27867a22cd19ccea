// The cashier window driven offscreen on the delivered rows: its opening and
// layout, goods, deposit and return lines typed into the code field, the
// quantity field's refusal, the member with discount, points and gift, grid
// edits, a new bill, the settings and the display port dialog.

#include "DataGrid.h"
#include "GoodsRules.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "AccountSets.h"
#include "RetailWindowOpener.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TypedNumberTexts.h"
#include "fPosBillDOS.h"
#include "fsetcom.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

Money posUiMoney(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

} // namespace

class TfrmPosBillDOSTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptBarcodeID = false;
        gSettings.OptBarColorFix = false;
        gSettings.OptBarColor = 4;
        gSettings.OptBarSize = 2;
        gSettings.OptSizeRule = GoodsRules::kSizeBySerial;
        gSettings.OptCustDiscount = false;
        gSettings.OptRound = false;
        gSettings.OptConsumeUnit = Money::fromInt(10);
        gSettings.OptConsumePoint = true;
        forgetCashierSettings();
        goods("000101", "A100", "6901", "200", "180");
        goods("000102", "B200", "7702", "0", "50");
        InsertRow("Stock", {{"MatID", "000101"}, {"LocateID", "101"}, {"Qty", 6}, {"Size1", 6}});
        m_picker = GoodsPicker();
    }
    void TearDown() override
    {
        delete window;
        // Later tests of the process sell at a till of their own.
        forgetCashierSettings();
        GoodsPicker() = m_picker;
        RetailWindowTest::TearDown();
    }
    // A workstation without stored cashier settings.
    static void forgetCashierSettings()
    {
        const QString key = gSettings.FormFormatRegPath + TfrmPosBillDOS::Caption() + "AutoSetUp";
        for (const QString& name : RegValueNames(RegRoot::CurrentUser, key))
            RegDeleteValue(RegRoot::CurrentUser, key, name);
    }
    static void goods(const char* matId, const char* code, const char* barcode, const char* quote, const char* retail)
    {
        InsertRow("MMF", {{"MatID", matId}, {"Code", code}, {"KeyMatID", matId}, {"Name", "衬衫"}, {"Model", "白"},
                          {"Unit", "件"}, {"BarCode", barcode}, {"QuotePrice", posUiMoney(quote).toVariant()},
                          {"RetailPrice", posUiMoney(retail).toVariant()}});
    }
    TfrmPosBillDOS* open(const QString& rights = QString())
    {
        window = new TfrmPosBillDOS;
        window->RightsText = rights;
        window->show();
        return window;
    }
    // Types text into the code field and presses Enter.
    void scan(const QString& text)
    {
        window->edtMatCode->setText(text);
        QTest::keyClick(window->edtMatCode, Qt::Key_Return);
    }
    QString footer(const char* field) const { return window->grdList->footerValue(QString::fromLatin1(field)); }

    MsgRecorder msgs;
    TfrmPosBillDOS* window = nullptr;
    GoodsPickerFn m_picker;
};

TEST_F(TfrmPosBillDOSTest, OpensWithTheDeliveredLayoutAndItsLabels)
{
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "收银机号", " 12 ");
    open();
    EXPECT_EQ(window->windowTitle(), "POS前台");
    EXPECT_TRUE(window->isWindow());
    QStringList fields;
    for (const DataGridColumn& c : window->grdList->columns())
        fields << c.fieldName;
    EXPECT_EQ(fields, QStringList({"Code", "Name", "Model", "Size", "Qty", "Price", "Total", "LocateQty", "QuotePrice",
                                   "DisCount", "Des"}));
    EXPECT_EQ(window->grdList->columns()[1].title, "款名");
    EXPECT_EQ(window->edtQty->text(), "1");
    EXPECT_EQ(window->MachineNo, "12");
    EXPECT_TRUE(window->lblMachineNo->text().endsWith("12"));
    EXPECT_EQ(window->lblOperator->text(), "收银员:李四");
    EXPECT_EQ(window->lblFillDate->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(window->edtOutTypeID->text(), "1");
    EXPECT_EQ(window->UserMaxDiscount, Money::fromInt(100));
    EXPECT_EQ(window->Sale().DiscountFactor, Money::fromInt(100));
    EXPECT_EQ(window->HoldSlot, -1);
    EXPECT_EQ(window->lblTotalSum->text(), "0.00");
    EXPECT_EQ(window->grdList->footerText(0), "合计:0 行");

    QAbstractItemModelTester tester(window->LineModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    scan("A100");
    window->SetEditMode("Price");
    window->LineModel()->setData(window->LineModel()->index(0, 5), "150");
}

TEST_F(TfrmPosBillDOSTest, GoodsDepositAndReturnLinesWithTheirTotals)
{
    open();
    scan("A1");
    ASSERT_EQ(window->Sale().Lines.size(), 1);
    const PosLine& first = window->Sale().Lines[0];
    EXPECT_EQ(first.Code, "A100");
    EXPECT_EQ(first.SizeField, "Size1");
    EXPECT_EQ(first.Size, "");
    EXPECT_EQ(first.LocateQty, Money::fromInt(6));
    EXPECT_EQ(window->edtMatCode->text(), "");
    EXPECT_EQ(window->grdList->view()->model()->rowCount(), 1);

    scan("DJ/50");
    scan("DJ50"); // no "/": nothing
    window->edtQty->setText("-2");
    scan("770203"); // barcode 7702 + size 03
    ASSERT_EQ(window->Sale().Lines.size(), 3);
    EXPECT_EQ(window->Sale().Lines[1].Code, "Dj");
    EXPECT_EQ(window->Sale().Lines[1].Total, posUiMoney("50"));
    EXPECT_EQ(window->Sale().Lines[2].Code, "B200");
    EXPECT_EQ(window->Sale().Lines[2].SizeField, "Size3");
    EXPECT_EQ(window->Sale().Lines[2].Qty, Money::fromInt(-2));
    EXPECT_EQ(window->Sale().Lines[2].Total, posUiMoney("-100"));
    EXPECT_EQ(window->edtQty->text(), "1");

    // 180 + 50 - 100
    EXPECT_EQ(window->lblTotalSum->text(), "130.00");
    EXPECT_EQ(window->lblQtySum->text(), "0.00");
    EXPECT_EQ(window->lblPackQtySum->text(), "3.00");
    EXPECT_EQ(footer("Total"), "130.00");
    EXPECT_EQ(footer("Qty"), "0.00");
    EXPECT_EQ(window->grdList->footerText(0), "合计:3 行");
    EXPECT_EQ(window->UnmarkedLinesTotal(), "130.00");

    const int told = msgs.count();
    scan("ZZZZ");
    EXPECT_EQ(msgs.count(), told + 1);
    EXPECT_EQ(msgs.last(), "条码输入错误,请重输!");
    EXPECT_EQ(window->Sale().Lines.size(), 3);

    gSettings.OptRound = true;
    window->RecalcTotals();
    EXPECT_EQ(window->lblTotalSum->text(), "130");

    // Several goods match: the picker's choice is entered.
    goods("000103", "A200", "", "10", "10");
    QString asked;
    GoodsPicker() = [&asked](QWidget*, const QString& text, const QString&) {
        asked = text;
        return QStringList{"A200"};
    };
    scan("A");
    EXPECT_EQ(asked, "A");
    EXPECT_EQ(window->Sale().Lines.last().Code, "A200");

    // Grid edits: quantity, then price.
    window->SetEditMode("Qty");
    PosSaleModel* model = window->LineModel();
    const int qtyColumn = window->grdList->columnOfField("Qty");
    const int priceColumn = window->grdList->columnOfField("Price");
    EXPECT_FALSE(model->flags(model->index(0, window->grdList->columnOfField("Total"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(0, qtyColumn), "3"));
    EXPECT_EQ(window->Sale().Lines[0].Total, posUiMoney("540"));
    EXPECT_TRUE(model->setData(model->index(0, priceColumn), "160"));
    EXPECT_EQ(window->Sale().Lines[0].DisCount, posUiMoney("80"));
    EXPECT_EQ(window->Sale().Lines[0].Total, posUiMoney("480"));
    EXPECT_EQ(window->lblTotalSum->text(), "440"); // 480 + 50 - 100 + 10
    window->SetEditMode(QString());
    EXPECT_FALSE(model->flags(model->index(0, qtyColumn)) & Qt::ItemIsEditable);

    window->edtCustomerID->setText("X");
    window->edtSaler->setText("王");
    window->NewBill();
    EXPECT_TRUE(window->Sale().Lines.isEmpty());
    EXPECT_EQ(window->edtCustomerID->text(), "");
    EXPECT_EQ(window->edtSaler->text(), "");
    EXPECT_EQ(window->lblTotalSum->text(), "0");
    EXPECT_TRUE(window->Sale().IsNewBill);
}

TEST_F(TfrmPosBillDOSTest, GoodsSoldBeyondStockSplitOneAssembledGoodsWhenTicked)
{
    gSettings.OptAllowBillAuto = true;
    // A100 is a part of Z9 (two to one); the shop holds one Z9 and six A100.
    goods("000109", "Z9", "", "500", "450");
    InsertRow("Bom", {{"KeyID", "B9"}, {"Parent", "0"}, {"MatID", "000109"}});
    InsertRow("Bom", {{"KeyID", "B91"}, {"Parent", "B9"}, {"MatID", "000101"}, {"UseQty", 2}});
    InsertRow("Stock", {{"MatID", "000109"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1}});
    auto stock = [](const char* matId) {
        return Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = ?", {matId}));
    };
    open();
    // Unticked, or within the stock: no split.
    window->edtQty->setText("8");
    scan("A100");
    window->chkAutoSplit->setChecked(true);
    window->edtQty->setText("6");
    scan("A100");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM POS_MatMove").toInt(), 0);

    window->edtQty->setText("7");
    scan("A100");
    ASSERT_EQ(window->Sale().Lines.size(), 3);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM POS_MatMove WHERE Des = '自动拆分' AND LocateIDOut = '101'").toInt(), 1);
    EXPECT_EQ(SQLFirstValue("SELECT MatID FROM POS_MatMoveList").trimmed(), "000109");
    EXPECT_EQ(stock("000109"), Money());
    EXPECT_EQ(stock("000101"), Money::fromInt(8));
    // Nothing whole is left to split.
    scan("A100");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM POS_MatMove").toInt(), 1);
}

TEST_F(TfrmPosBillDOSTest, QuantityFieldRefusesWhatIsNoShortNumber)
{
    open();
    for (const char* bad : {"12345", "ab"}) {
        window->edtQty->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(window->CheckQty()) << bad;
        EXPECT_EQ(msgs.last(), "数量输错，请重输!");
        EXPECT_EQ(window->edtQty->text(), "1");
    }
    // A bad quantity adds no line.
    window->edtQty->setText("ab");
    scan("A100");
    EXPECT_TRUE(window->Sale().Lines.isEmpty());
    EXPECT_EQ(window->edtQty->text(), "1");
    window->edtQty->setText("-2");
    EXPECT_TRUE(window->CheckQty());
}

// The quantity typed with keys as a cashier types it, or scanned into it:
// none of the texts of the table is a short number, each is refused before a
// line is added and the quantity is 1 again; a short number typed the same
// way is the next line's quantity as written.
TEST_F(TfrmPosBillDOSTest, QuantityTypedWithKeysIsReadAsWritten)
{
    open();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto typeQty = [this](const QString& text) {
        window->edtQty->setFocus();
        window->edtQty->selectAll();
        QTest::keyClick(window->edtQty, Qt::Key_Backspace);
        TypedNumberTexts::typeKeys(window->edtQty, text);
    };
    for (const TypedNumberTexts::Text& t : TypedNumberTexts::kTexts) {
        const QString text = QString::fromUtf8(t.text);
        SCOPED_TRACE(t.text);
        typeQty(text);
        // No key filter rewrote what was typed.
        EXPECT_EQ(window->edtQty->text(), text);
        msgs.clear();
        scan("A100");
        EXPECT_EQ(msgs.last(), "数量输错，请重输!");
        EXPECT_TRUE(window->Sale().Lines.isEmpty());
        EXPECT_EQ(window->edtQty->text(), "1");
    }
    typeQty(QStringLiteral("2"));
    msgs.clear();
    scan("A100");
    ASSERT_EQ(window->Sale().Lines.size(), 1) << qPrintable(msgs.last());
    EXPECT_EQ(window->Sale().Lines.last().Qty, Money::fromInt(2));
}

TEST_F(TfrmPosBillDOSTest, MemberDiscountPointsAndGift)
{
    gSettings.OptCustDiscount = true;
    InsertRow("Customer", {{"CustomerID", "V0001"}, {"Name", "张三"}, {"Tel", "139"},
                           {"DisCount", posUiMoney("85").toVariant()}, {"ConsumeTotal", 350}});
    InsertRow("POS_Gift", {{"GiftID", "001"}, {"Name", "雨伞"}, {"ConsumeTotal", 100}});
    InsertRow("POS_Gift", {{"GiftID", "002"}, {"Name", "水杯"}, {"ConsumeTotal", 300}});
    InsertRow("POS_Gift", {{"GiftID", "003"}, {"Name", "背包"}, {"ConsumeTotal", 370}});
    open();
    window->edtCustomerID->setText("139");
    QTest::keyClick(window->edtCustomerID, Qt::Key_Return);
    EXPECT_EQ(window->edtCustomerID->text(), "V0001");
    EXPECT_EQ(window->edtCustomerNM->text(), "张三");
    EXPECT_EQ(window->lblVipDiscount->text(), "85");
    EXPECT_EQ(window->lblConsumeTotal->text(), "350.00");
    // The reachable gift that needs the fewest points.
    EXPECT_EQ(window->lblGift->text(), "雨伞");

    scan("A100");
    EXPECT_EQ(window->Sale().Lines[0].Price.toString(2), "170.00");
    EXPECT_EQ(window->Sale().Lines[0].DisCount.toString(2), "85.00");
    // 350 + 170 / 10 whole points
    EXPECT_EQ(window->lblConsumeTotal->text(), "367");
    scan("DJ/30");
    EXPECT_EQ(window->lblConsumeTotal->text(), "370");
    EXPECT_EQ(window->lblGift->text(), "雨伞");
    ExecuteSQL("UPDATE POS_Gift SET EndDate = '2000-01-01' WHERE GiftID IN ('001', '002')");
    window->RecalcTotals();
    EXPECT_EQ(window->lblGift->text(), "背包");

    // Several members: the picker decides; nothing picked leaves the text.
    InsertRow("Customer", {{"CustomerID", "V0002"}, {"Name", "张四"}});
    QString filter;
    window->MemberPicker = [&filter](const QString& f) {
        filter = f;
        return QString();
    };
    window->edtCustomerID->setText("张");
    QTest::keyClick(window->edtCustomerID, Qt::Key_Return);
    EXPECT_EQ(filter, "张");
    EXPECT_EQ(window->edtCustomerNM->text(), "");
    EXPECT_EQ(window->lblGift->text(), "");

    // The discount-on-discount panel opens for a right granted as a whole name.
    QStringList opened;
    window->DiscountOnDiscount = [&opened](const QString& d) { opened << d; };
    window->RightsText = "-1;不折上折";
    window->edtCustomerID->setText("V0001");
    EXPECT_TRUE(opened.isEmpty());
    window->RightsText = "-1;折上折";
    window->edtCustomerID->setText("");
    window->edtCustomerID->setText("V0001");
    EXPECT_EQ(opened, QStringList{"85"});
}

// A member card made with the default discount of 0 and a cashier without
// a discount of their own: the card offers no rate, and neither discount
// panel lets a price down.
TEST_F(TfrmPosBillDOSTest, AMemberWithoutADiscountWidensNoLimit)
{
    InsertRow("Customer", {{"CustomerID", "V0009"}, {"Name", "白云"}, {"DisCount", 0}});
    for (const char* key : {"\\POS打折系数", "\\POS打折系数折上折"})
        RegDeleteValue(RegRoot::CurrentUser, gSettings.RegBasePath + QString::fromUtf8(key), TfrmPosBillDOS::Caption());
    open("-1;折上折;打折");
    scan("A100");
    ASSERT_EQ(window->lblTotalSum->text(), "180.00");
    window->edtCustomerID->setText("V0009");
    ASSERT_TRUE(window->pnlDiscountEx->isVisible());
    EXPECT_EQ(window->edtDiscountEx->text(), "");
    window->edtDiscountEx->setText("0");
    QTest::keyClick(window->edtDiscountEx, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "折扣不能小于操作员可用折扣100");
    EXPECT_TRUE(window->pnlDiscountEx->isVisible());
    QTest::keyClick(window->edtDiscountEx, Qt::Key_Escape);

    msgs.clear();
    QTest::keyClick(window->edtMatCode, Qt::Key_F8);
    ASSERT_TRUE(window->pnlDiscount->isVisible());
    EXPECT_EQ(window->edtDiscount->text(), "");
    window->edtDiscount->setText("90");
    QTest::keyClick(window->edtDiscount, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "折扣不能小于操作员可用折扣100");
    EXPECT_EQ(window->lblTotalSum->text(), "180.00");
}

// A card number typed at the till stays in the card box as typed; the sale
// is the member's, by his code.
TEST_F(TfrmPosBillDOSTest, ACardNumberStaysInTheCardBox)
{
    InsertRow("Customer", {{"CustomerID", "00002"}, {"Name", "李梅"}, {"VipNumber", "8001"},
                           {"DisCount", posUiMoney("90").toVariant()}});
    InsertRow("Customer", {{"CustomerID", "00003"}, {"Name", "王五"}});
    open();
    for (const char* typed : {"8001", "00002"}) {
        window->edtCustomerID->setText(QString::fromLatin1(typed));
        QTest::keyClick(window->edtCustomerID, Qt::Key_Return);
        EXPECT_EQ(window->edtCustomerID->text(), "8001") << typed;
        EXPECT_EQ(window->edtCustomerNM->text(), "李梅") << typed;
        EXPECT_EQ(window->lblVipDiscount->text(), "90") << typed;
        EXPECT_EQ(window->Sale().CustomerID, "00002") << typed;
    }
    // A member without a card shows his code.
    window->edtCustomerID->setText("王五");
    QTest::keyClick(window->edtCustomerID, Qt::Key_Return);
    EXPECT_EQ(window->edtCustomerID->text(), "00003");
    EXPECT_EQ(window->Sale().CustomerID, "00003");
    EXPECT_EQ(window->edtCustomerNM->text(), "王五");
}

// The discount on discount meets the cashier's limit by its rate alone,
// whatever share of the tag the line's price already is.
TEST_F(TfrmPosBillDOSTest, DiscountOnDiscountMeetsTheLimitByItsRate)
{
    ExecuteSQL("UPDATE Usr SET Discount = 90 WHERE UsrID = ?", {gLogin.CurrentUserId});
    goods("000103", "C300", "6903", "200", "120"); // sold at 60 % of its tag
    open("-1;折上折;打折");
    ASSERT_EQ(window->UserMaxDiscount, Money::fromInt(90));
    scan("C300");
    ASSERT_EQ(window->lblTotalSum->text(), "120.00");
    struct Case {
        const char* rate;
        bool applied;
        const char* total;
    };
    for (const Case& c : {Case{"85", false, "120.00"}, Case{"95", true, "114.00"}}) {
        msgs.clear();
        QTest::keyClick(window->edtMatCode, Qt::Key_F2, Qt::ControlModifier);
        ASSERT_TRUE(window->pnlDiscountEx->isVisible()) << c.rate;
        window->edtDiscountEx->setText(QString::fromLatin1(c.rate));
        QTest::keyClick(window->edtDiscountEx, Qt::Key_Return);
        EXPECT_EQ(window->pnlDiscountEx->isVisible(), !c.applied) << c.rate;
        EXPECT_EQ(msgs.count() == 0, c.applied) << c.rate;
        if (!c.applied)
            EXPECT_EQ(msgs.last(), "折扣不能小于操作员可用折扣90") << c.rate;
        EXPECT_EQ(window->lblTotalSum->text(), c.total) << c.rate;
        if (!c.applied)
            QTest::keyClick(window->edtDiscountEx, Qt::Key_Escape);
    }
}

TEST_F(TfrmPosBillDOSTest, SalesmanOutTypeAndTheMinusKey)
{
    InsertRow("Personnel", {{"PersonnelID", "P01"}, {"Name", "王五"}});
    InsertRow("OutType", {{"OutTypeID", "105"}, {"TreeID", "105"}, {"Name", "零售"}});
    open();
    window->edtSaler->setText("P01");
    QTest::keyClick(window->edtSaler, Qt::Key_Return);
    EXPECT_EQ(window->edtSaler->text(), "王五");
    window->OutTypePicker = [] { return QStringLiteral("105"); };
    window->RightsText = "-1;修改出货类型";
    QTest::keyClick(window->edtMatCode, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(window->edtOutTypeID->text(), "105");
    EXPECT_EQ(window->edtOutTypeNM->text(), "零售");

    scan("A100");
    scan("B200");
    // Without the switch "-" is typed; with it, it deletes the current line.
    QTest::keyClick(window->edtMatCode, Qt::Key_Minus);
    EXPECT_EQ(window->edtMatCode->text(), "-");
    window->edtMatCode->clear();
    window->chkMinusDeletes->setChecked(true);
    QTest::keyClick(window->edtMatCode, Qt::Key_Minus);
    EXPECT_EQ(window->edtMatCode->text(), "");
    ASSERT_EQ(window->Sale().Lines.size(), 1);
    EXPECT_EQ(window->lblTotalSum->text(), "180.00");
    // The quantity field still takes a minus.
    window->edtQty->clear();
    QTest::keyClick(window->edtQty, Qt::Key_Minus);
    EXPECT_EQ(window->edtQty->text(), "-");
}

TEST_F(TfrmPosBillDOSTest, AScanAddsItsRowAloneAndWidensColumnsToItsValuesOnly)
{
    goods("000103", "C300-EXTRA-LONG-CODE", "", "0", "1234567.5");
    open();
    QAbstractItemModelTester tester(window->LineModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(window->LineModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(window->LineModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(window->LineModel(), &QAbstractItemModel::rowsRemoved);
    const DataGrid* grid = window->grdList;
    const int code = grid->columnOfField("Code"), total = grid->columnOfField("Total");
    auto fits = [&](int column, const QString& text) {
        return grid->columnWidth(column) > grid->view()->fontMetrics().horizontalAdvance(text);
    };

    // Each scan and deposit comes in as its own row: the rows above are not
    // laid out or painted again.
    scan("A100");
    scan("DJ/50");
    scan("C300-EXTRA-LONG-CODE");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(window->LineModel()->rowCount(), 3);
    EXPECT_EQ(window->LineModel()->index(2, code).data().toString(), "C300-EXTRA-LONG-CODE");
    // The columns fit the new line's values at once.
    EXPECT_TRUE(fits(code, "C300-EXTRA-LONG-CODE"));
    EXPECT_TRUE(fits(total, "1234567.50"));
    const int codeWidth = grid->columnWidth(code);

    // A deleted line leaves as its row; the widths stay as the cashier saw them.
    window->grdList->view()->setCurrentIndex(window->LineModel()->index(2, 0));
    window->chkMinusDeletes->setChecked(true);
    QTest::keyClick(window->edtMatCode, Qt::Key_Minus);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(window->LineModel()->rowCount(), 2);
    EXPECT_EQ(window->LineModel()->index(1, code).data().toString(), "Dj");
    EXPECT_EQ(grid->columnWidth(code), codeWidth);
    EXPECT_EQ(window->lblTotalSum->text(), "230.00");

    // A new bill starts the table again.
    window->NewBill();
    EXPECT_EQ(window->LineModel()->rowCount(), 0);
    EXPECT_EQ(grid->columnWidth(code), codeWidth);
}

// The footers follow the sale line by line: after scans past the tenth
// line, an edit and a deletion they equal the sale's own sums, and the row
// numbers keep their width (a wider header would lay out the whole grid).
TEST_F(TfrmPosBillDOSTest, FootersFollowEachLineAndTheRowNumbersKeepTheirWidth)
{
    open();
    QApplication::processEvents();
    const QHeaderView* rowNumbers = window->grdList->view()->verticalHeader();
    const auto footersAreTheSale = [&](const QString& step) {
        SCOPED_TRACE(step.toStdString());
        const PosTotals t = window->Sale().Totals();
        EXPECT_EQ(footer("Total"), t.total.toString(2));
        EXPECT_EQ(footer("Qty"), t.qty.toString(2));
        EXPECT_EQ(window->grdList->footerText(0), QStringLiteral("合计:%1 行").arg(t.count));
    };
    // From the empty grid on: the first line moves no column.
    const int width = rowNumbers->width();
    for (int n = 1; n <= 12; ++n) {
        window->edtQty->setText(QString::number(n % 4 - 1 == 0 ? 2 : n % 4 - 1));
        scan(n % 3 == 0 ? QStringLiteral("DJ/%1.5").arg(n) : QStringLiteral("A100"));
        QApplication::processEvents();
        ASSERT_EQ(window->Sale().Lines.size(), n);
        footersAreTheSale(QStringLiteral("scan %1").arg(n));
        EXPECT_EQ(rowNumbers->width(), width) << n;
    }
    window->SetEditMode("Qty");
    ASSERT_TRUE(window->LineModel()->setData(window->LineModel()->index(4, window->grdList->columnOfField("Qty")), "7"));
    window->SetEditMode("Price");
    ASSERT_TRUE(window->LineModel()->setData(window->LineModel()->index(10, window->grdList->columnOfField("Price")), "99.99"));
    window->SetEditMode(QString());
    footersAreTheSale("edited");
    window->chkMinusDeletes->setChecked(true);
    for (int row : {0, 5, 9}) {
        window->grdList->view()->setCurrentIndex(window->LineModel()->index(row, 0));
        QTest::keyClick(window->edtMatCode, Qt::Key_Minus);
        footersAreTheSale(QStringLiteral("row %1 deleted").arg(row));
    }
    ASSERT_EQ(window->Sale().Lines.size(), 9);
    window->NewBill();
    footersAreTheSale("new bill");
}

// A sale begins as the till opens or clears for it, not at its first scan:
// a size caption saved after that shows from the next sale.
TEST_F(TfrmPosBillDOSTest, ASaleBeginsAsTheTillOpensOrClears)
{
    const QString before = GoodsRules::SizeCaption(3, "1").toUpper();
    open();
    const auto rename = [](const char* caption) {
        ExecuteSQL("UPDATE FormStyle SET FieldDes = ? WHERE FrmID = 'FrmMatSize' AND FieldNM = 'Size3'",
                   {QString::fromLatin1(caption)});
    };
    rename("XXL");
    scan("770203");
    ASSERT_EQ(window->Sale().Lines.size(), 1);
    EXPECT_EQ(window->Sale().Lines[0].Size, before);
    window->NewBill();
    rename("XXXL");
    scan("770203");
    ASSERT_EQ(window->Sale().Lines.size(), 1);
    EXPECT_EQ(window->Sale().Lines[0].Size, "XXL");
}

TEST_F(TfrmPosBillDOSTest, SettingsAndThePortDialog)
{
    open();
    for (QCheckBox* c : window->findChildren<QCheckBox*>())
        EXPECT_EQ(c->isChecked(), c == window->chkNewAfterPay) << qPrintable(c->objectName());
    EXPECT_TRUE(window->edtSizeStart->text().isEmpty());
    EXPECT_TRUE(window->edtSizeEnd->text().isEmpty());
    // The two size switches exclude each other.
    window->chkBarcodeHasSize->setChecked(true);
    window->chkLastTwoAreSize->setChecked(true);
    EXPECT_FALSE(window->chkBarcodeHasSize->isChecked());

    window->chkNewAfterPay->setChecked(false);
    window->chkAutoPost->setChecked(true);
    window->close();
    const QString key = gSettings.FormFormatRegPath + "POS前台AutoSetUp";
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "收款后自动新单"), "0");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "自动入帐"), "1");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "最后两位条码"), "1");
    delete window;
    window = nullptr;

    open();
    EXPECT_TRUE(window->chkNewAfterPay->isChecked());
    EXPECT_TRUE(window->chkAutoPost->isChecked());

    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey() + "\\COM", "COM", "7");
    QTest::keyClick(window->edtMatCode, Qt::Key_F4);
    auto* port = window->findChild<Tfrmsetcom*>();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->windowTitle(), "顾显使用端口设置");
    EXPECT_EQ(port->cbxPort->currentText(), "COM1");
    port->cbxPort->setCurrentText("COM3");
    port->btnOK->click();
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, WorkstationSettingsKey() + "\\COM", "COM"), "7");
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey() + "\\COM", "COM", "2");
    Tfrmsetcom again;
    EXPECT_EQ(again.cbxPort->currentText(), "COM2");
}
