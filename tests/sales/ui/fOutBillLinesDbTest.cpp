// Line entry of the stock-out bill window: typed and scanned codes, the
// default prices, typed prices, discounts and amounts, the keys of the grid,
// the shortage warning, the VAT box and the customer's data.

#include "../OutBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "WindowChecks.h"
#include "ZEdit.h"
#include "fOutBill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the stock-out bill window against a test database and checks how one typed or scanned
// cell changes the rest of its line. A helper makes a cell current and writes it to the window's
// table model, so the window's own reactions fill in goods, prices, quantities and amounts, and
// the checks read the model back. Key presses and the VAT box go through the widgets instead.
// Options are changed on the shared gSettings, so later steps of a case depend on what earlier
// steps left there.
class OutBillLinesWindow : public TfrmOutBill {
public:
    using TfrmOutBill::TfrmOutBill;
};

} // namespace

class TfrmOutBillLinesDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // On a skipped run the window is never built and w stays null, which TearDown has to allow
        // for.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillLinesTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillLinesTest\\FormFormat\\");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\出货单", "自动拆分条码", "0");
        gSettings.OptSalePriceType = QStringLiteral("PRICE");
        gSettings.OptAllowcostSale = true;
        // Quote, cost and retail price all differ, so a price found on a line tells which of them
        // was taken.
        ExecuteSQL("UPDATE MMF SET QuotePrice = 100, CostPrice = 50, RetailPrice = 120 WHERE MatID = 'M1'");
        // These 100 pieces in warehouse 101 are the figure the shortage warning is measured
        // against.
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"}, {"Qty", 100}});
        w = std::make_unique<OutBillLinesWindow>();
        w->RightsText = QStringLiteral("新单");
        w->show();
        // Codes typed without a customer are refused, so the window starts with C01 chosen.
        w->edtCustomerID->setText("C01");
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        // The picker hook is global, and a case may have left a lambda in it that refers to the
        // case's own locals. One that picks nothing takes its place.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        OutBillFixture::TearDown();
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    Money money(int row, const char* field) const { return Money::fromString(at(row, field)); }
    void type(int row, const char* field, const QString& text)
    {
        // The cell is made current first, as it would be for a user typing in it, so a handler
        // that looks at the current row or field finds this one.
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    int newLine()
    {
        w->AppendEmptyRow();
        // The index holds only until a row is removed; a refused or merged code can take its row
        // away again.
        return w->qryList->rowCount() - 1;
    }
    // A line of goods A1 with five pieces in size 1.
    int fiveOfA1()
    {
        const int row = newLine();
        type(row, "Code", "A1");
        type(row, "Size1", "5");
        return row;
    }

    std::unique_ptr<OutBillLinesWindow> w;
};

TEST_F(TfrmOutBillLinesDbTest, TypedAndScannedCodesFindTheirGoods)
{
    // The customer comes first; only the line being entered goes.
    bill("S1");
    line("S1", "M2", {{"Qty", 1}, {"Size1", 1}});
    w->LoadBill("S1");
    w->edtCustomerID->clear();
    msgs.clear();
    type(newLine(), "Code", "A1");
    EXPECT_EQ(msgs.last(), "请先选择客户，再输入货品明细!");
    // The refused row is gone again, and the stored line of M2 is untouched.
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(at(0, "MatID"), "M2");
    w->btnNew->click();
    w->edtCustomerID->setText("C01");

    // A typed code fills the line, priced by the tag price less the customer's discount (none).
    const int first = newLine();
    type(first, "Code", "A1");
    EXPECT_EQ(at(first, "MatID"), "M1");
    EXPECT_EQ(money(first, "Price"), Money::fromInt(100));
    EXPECT_EQ(money(first, "CostPrice"), Money::fromInt(50));
    EXPECT_EQ(at(first, "LocateID"), "101");

    msgs.clear();
    // An unknown typed code keeps its row with an empty MatID; the same row takes the picked goods
    // below.
    const int unknown = newLine();
    type(unknown, "Code", "ZZ9");
    EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
    EXPECT_EQ(at(unknown, "MatID"), "");

    // Two matches: the picker gets the typed text and its pick is taken.
    BillLineFixture::Goods("M3", "A15");
    QString searched, pickerCustomer;
    int picks = 0;
    // Takes the place of the picker dialog. PickerCustomerId is copied during the call because it
    // is empty again once the picker has returned.
    GoodsPicker() = [&](QWidget*, const QString& search, const QString&) {
        ++picks;
        searched = search;
        pickerCustomer = gDialog.PickerCustomerId;
        return QStringList{QStringLiteral("A15")};
    };
    // Both A1 and A15 begin with A, so the code is ambiguous and the picker is asked.
    type(unknown, "Code", "A");
    EXPECT_EQ(searched, "A");
    EXPECT_EQ(pickerCustomer, "C01");
    EXPECT_TRUE(gDialog.PickerCustomerId.isEmpty());
    EXPECT_EQ(at(unknown, "MatID"), "M3");
    // Lines only from sales orders: no picker.
    gSettings.OptOutMustFromSO = true;
    // The current cell is still Code of that row; with the option on, the double click must leave
    // picks at 1.
    w->dbgrdDataDblClick();
    EXPECT_EQ(picks, 1);
    gSettings.OptOutMustFromSO = false;

    // Scans: an alias stands for its barcode, a second scan counts on the first line.
    gSettings.OptBarSize = 2;
    ExecuteSQL("INSERT INTO mmfbarcode (BarCode, NewBarCode) VALUES ('6901', 'A102')");
    w->qryList->removeAllRows();
    w->chkBarCode->setChecked(true);
    type(newLine(), "Code", "A102");
    // 6901 becomes A102, finds the line of the first scan and adds to it, and its own row goes.
    // Size2 is then 2, and 2 pieces at 100 make 200.
    type(newLine(), "Code", "6901");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(at(0, "Size2"), "2");
    EXPECT_EQ(money(0, "Qty"), Money::fromInt(2));
    EXPECT_EQ(money(0, "Total"), Money::fromInt(200));
    msgs.clear();
    // Size 05 is not defined for A1. The row of a failed scan is dropped, unlike that of the
    // unknown typed code above.
    type(newLine(), "Code", "A105");
    EXPECT_EQ(msgs.last(), "货品没有定义此尺码,请在货品档案重新定义或在参数中屏蔽尺码检验！");
    EXPECT_EQ(w->qryList->rowCount(), 1);
}

TEST_F(TfrmOutBillLinesDbTest, TypedPricesDiscountsAndAmountsKeepTheLineConsistent)
{
    // Price mode: the price holds the discount.
    const int row = fiveOfA1();
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(5));
    EXPECT_EQ(at(row, "Total"), "500.00");
    EXPECT_EQ(w->GetFooterValue("Total"), "500");
    // 80 percent of 100 makes the price 80, and 5 pieces make 400.
    type(row, "DisCount", "80");
    EXPECT_EQ(money(row, "Price"), Money::fromInt(80));
    EXPECT_EQ(at(row, "Total"), "400.00");
    // Worked backwards: 450 / 5 gives the price 90, and 90 out of the tag price of 100 is a
    // discount of 90.
    type(row, "Total", "450");
    EXPECT_EQ(money(row, "Price"), Money::fromInt(90));
    EXPECT_EQ(money(row, "DisCount"), Money::fromInt(90));
    // From here on a price below cost is refused: 40 is under the cost of 50, so the price becomes
    // 50 and the amount follows as 5 x 50 = 250.
    gSettings.OptAllowcostSale = false;
    msgs.clear();
    type(row, "Price", "40");
    EXPECT_EQ(msgs.last(), "销售价低于成本价,请重新输入");
    EXPECT_EQ(money(row, "Price"), Money::fromInt(50));
    EXPECT_EQ(at(row, "Total"), "250.00");

    // A size in a hidden column counts; the size pack gives the pack size.
    const int hidden = w->dbgrdData->columnOfField("Size5");
    ASSERT_GE(hidden, 0);
    w->dbgrdData->view()->setColumnHidden(hidden, true);
    // 5 in Size1 and 2 in the hidden Size5 make 7, and 7 x 50 = 350.
    type(row, "Size5", "2");
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(7));
    EXPECT_EQ(at(row, "Total"), "350.00");
    // Each digit is the count of one size, so 1 + 2 + 2 + 1 = 6. A letter among the digits is
    // refused.
    type(row, "Model3", "1221");
    EXPECT_EQ(money(row, "PackModel"), Money::fromInt(6));
    msgs.clear();
    type(row, "Model3", "12a1");
    EXPECT_EQ(msgs.last(), "配码输入错误");

    // Discount mode: a typed amount moves the discount only.
    gSettings.OptDiscountType = QStringLiteral("打折时计算金额");
    w->qryList->removeAllRows();
    const int second = fiveOfA1();
    type(second, "DisCount", "80");
    EXPECT_EQ(at(second, "Total"), "400.00");
    // 300 out of the undiscounted 500 is a discount of 60.
    type(second, "Total", "300");
    EXPECT_EQ(money(second, "DisCount"), Money::fromInt(60));
    EXPECT_EQ(money(second, "Price"), Money::fromInt(100));
    // The sixth piece comes under the same discount: 6 x 100 x 60 / 100 = 360.
    type(second, "Size2", "1");
    EXPECT_EQ(at(second, "Total"), "360.00");
}

TEST_F(TfrmOutBillLinesDbTest, GridKeysAndTheShortageWarning)
{
    const int row = fiveOfA1();
    struct Key {
        const char* field;
        Qt::Key key;
        bool fromOrders;
        const char* message;   // empty: swallowed without a word
    };
    for (const Key& k : {Key{"Size2", Qt::Key_Minus, false, "不允许输入负数！"},
                         Key{"Code", Qt::Key_B, true, "出货单必须严格从销售订单导入"},
                         Key{"Locate1", Qt::Key_B, false, ""}}) {
        gSettings.OptOutMustFromSO = k.fromOrders;
        msgs.clear();
        w->SetCurrent(row, QString::fromLatin1(k.field));
        // The key goes to the grid's view, since a write to the model would pass by the key
        // handling.
        QTest::keyClick(w->dbgrdData->view(), k.key);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(k.message)) << k.field;
        EXPECT_EQ(at(row, "Code"), "A1") << k.field;
        EXPECT_NE(at(row, "Size2"), "-") << k.field;
    }
    gSettings.OptOutMustFromSO = false;

    // A line warehouse outside the bill's goes back to the bill's; a bin of it stays.
    msgs.clear();
    // 102 lies outside warehouse 101, while 10101 begins with 101 and counts as a bin of it.
    type(row, "LocateID", "102");
    EXPECT_EQ(msgs.last(), "明细仓库必须是主仓库下的某库位");
    EXPECT_EQ(at(row, "LocateID"), "101");
    type(row, "LocateID", "10101");
    EXPECT_EQ(at(row, "LocateID"), "10101");
    // Back to 101, where the 100 pieces lie, for the stock check that follows.
    type(row, "LocateID", "101");

    // More than the 100 in stock: told, never refused.
    msgs.clear();
    type(row, "Size1", "150");
    EXPECT_EQ(msgs.last(), "当前库存数为:100,库存不足!");
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(150));
    // A circumstance in which the shortage warning is not given. The undo step takes it back, so
    // that the next one is tried on its own.
    struct Exempt {
        const char* what;
        std::function<void()> arrange, undo;
    };
    const QList<Exempt> exempts{
        {"scan", [&] { w->chkBarCode->setChecked(true); }, [&] { w->chkBarCode->setChecked(false); }},
        {"red bill", [&] { w->SetRedBill(true); }, [&] { w->SetRedBill(false); }},
        {"warehouse", [] { ExecuteSQL("UPDATE Locate SET IsOutByStock = 1 WHERE LocateID = '101'"); },
         [] { ExecuteSQL("UPDATE Locate SET IsOutByStock = 0 WHERE LocateID = '101'"); }},
        {"code YF",
         [&] {
             // Suspending the model keeps this write from being handled as a typed code. The
             // suspension ends with the lambda, so the size typed afterwards is handled as usual.
             CachedTableModel::Suspend quiet(*w->qryList);
             w->qryList->setValue(row, "Code", "yf");
         },
         [] {}},
    };
    // Raised before each use, so 151 to 154 are real changes and all above the 100 in stock.
    int size = 150;
    for (const Exempt& e : exempts) {
        e.arrange();
        msgs.clear();
        type(row, "Size1", QString::number(++size));
        EXPECT_EQ(msgs.count(), 0) << e.what << " " << msgs.last().toStdString();
        e.undo();
    }
}

TEST_F(TfrmOutBillLinesDbTest, TheVatBoxAndTheCustomersTypePrices)
{
    gSettings.OptTaxRate = Money::fromInt(17);
    const int row = fiveOfA1();
    type(row, "Total", "117");
    // A real click is used because setChecked does not emit clicked. Ticking splits the amount,
    // 117 / 1.17 = 100 and 17 tax; unticking makes it all net again.
    QTest::mouseClick(w->chkValueAdd, Qt::LeftButton);
    EXPECT_TRUE(w->IsModified);
    EXPECT_EQ(at(row, "TotalNotTax"), "100.00");
    EXPECT_EQ(at(row, "Tax"), "17.00");
    QTest::mouseClick(w->chkValueAdd, Qt::LeftButton);
    EXPECT_EQ(money(row, "TotalNotTax"), Money::fromInt(117));
    EXPECT_TRUE(money(row, "Tax").isZero());

    // A customer brings the salesman and the type's discounts; a bill bought outright takes no returns.
    InsertRow("CustType", {{"CustTypeID", "T1"}, {"CustType", "批发"}, {"DisCountnd", 85}});
    InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙客户"}, {"Saler", "王五"}, {"CustTypeID", "T1"}});
    w->btnNew->click();
    w->edtOutKind->addItem(QStringLiteral("买断"));
    w->edtOutKind->setCurrentText(QStringLiteral("买断"));
    // Entered before the customer is chosen, so the 0 found afterwards shows that the choice
    // cleared it.
    w->edtReturnRate->setText("30");
    w->edtCustomerID->setText("C02");
    EXPECT_EQ(w->edtCustomerNM->text(), "乙客户");
    EXPECT_EQ(w->edtSaler->text(), "王五");
    EXPECT_EQ(w->edtReturnRate->text(), "0");
    EXPECT_EQ(w->CustTypeDiscounts.nd, "85");
    gSettings.OptCustTypeChk = true;
    // Changed before the code is typed, because the line takes its price then: 199 x 85 / 100 =
    // 169.15. The base here is the retail price, not the tag price of 100.
    ExecuteSQL("UPDATE MMF SET CodeType = '促销款', RetailPrice = 199 WHERE MatID = 'M1'");
    const int typed = newLine();
    type(typed, "Code", "A1");
    EXPECT_EQ(money(typed, "Price").toString(2), "169.15");
    EXPECT_EQ(at(typed, "Des"), "客户类型折价");
}

TEST_F(TfrmOutBillLinesDbTest, ABillWithLinesIsReadable)
{
    bill("V1");
    for (const char* id : {"M1", "M2"})
        line("V1", QString::fromLatin1(id), {{"Qty", 12}, {"Size1", 12}, {"Price", 128.5}, {"Total", 1542}});
    w->LoadBill("V1");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(WindowChecks::ReadableOnFirstOpen(w.get()), QStringList());
    // The button column is wide enough for every caption.
    for (QToolButton* b : w->PanelLeft->findChildren<QToolButton*>())
        if (b->isVisible())
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString() << " "
                                                         << b->text().toStdString();
}
