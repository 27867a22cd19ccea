// Line entry of the POS sales bill window: typed and scanned codes with
// their default prices, typed prices, discounts and amounts, the pack and
// hidden columns, the stock warning, the VAT box, the grid keys, the import
// of a stock-in bill and the layout button.

#include "../OutBillPosFixture.h"
#include "fOutBillPosWindow.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "ZEdit.h"
#include "fBillView.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Runs the window against the test database. SetUp builds one window for customer V01 with five
// pieces of M1 in stock, and the helpers type into its line model as a user would. The window
// recalculates a line inside qryList->setValue, so a test can read the result back at once with
// at() or money(), while the messages gather in msgs.
class TfrmOutBillPosLinesDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillPosLinesTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillPosLinesTest\\FormFormat\\");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\POS销售单", "自动拆分条码", "0");
        gSettings.OptSalePriceType = QStringLiteral("PRICE");
        gSettings.OptAllowcostSale = true;
        // Three pieces in warehouse 101 and two in its bin 10101: together the 5 that the stock
        // checks expect, while 10101 alone gives 2.
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"}, {"Qty", 3}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "10101"}, {"Model", "红"}, {"Qty", 2}});
        w = std::make_unique<TestOutBillPos>();
        // The unique_ptr owns the window. If close() deleted it too, the next reset would free it
        // a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->RightsText = QStringLiteral("新单");
        w->show();
        w->edtCustomerID->setText("V01");
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        // Tests put lambdas here that refer to their local variables, so neither hook may outlive
        // its test.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        BillViewHook() = nullptr;
        OutBillPosFixture::TearDown();
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    Money money(int row, const char* field) const { return Money::fromString(at(row, field)); }
    // The cell is made current before its value changes, the order of a real edit. Row indexes can
    // be stale afterwards, because a scan may add or remove lines.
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
    int lineOfA1(const QString& size1)
    {
        const int row = newLine();
        type(row, "Code", "A1");
        type(row, "Size1", size1);
        return row;
    }
    QStringList said() const
    {
        QStringList texts;
        for (const MsgBoxRequest& m : msgs.messages)
            texts << m.text;
        return texts;
    }
    void hideColumn(const char* field, bool hidden)
    {
        w->dbgrdData->view()->setColumnHidden(w->dbgrdData->columnOfField(QString::fromLatin1(field)), hidden);
    }
    std::unique_ptr<TestOutBillPos> w;
};

TEST_F(TfrmOutBillPosLinesDbTest, TypedCodesArePricedForTheCustomer)
{
    InsertRow("MMFColor", {{"MatID", "M1"}, {"ColorID", "07"}, {"ColorNM", "红"}});
    // The tag price less the member's discount; cost, retail price and stock from the goods.
    const int row = lineOfA1("2");
    EXPECT_EQ(at(row, "MatID"), "M1");
    // 45 at a discount of 90 means a base price of 50. Two pieces make 90, and at the retail price
    // of 60 they make 120.
    EXPECT_EQ(money(row, "Price"), Money::fromInt(45));
    EXPECT_EQ(money(row, "DisCount"), Money::fromInt(90));
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(2));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(90));
    EXPECT_EQ(money(row, "CostPrice"), Money::fromInt(20));
    EXPECT_EQ(money(row, "RetailPrice"), Money::fromInt(60));
    EXPECT_EQ(money(row, "RetailTotal"), Money::fromInt(120));
    // The stock of a main warehouse includes its bins: 3 in 101 and 2 in 10101.
    EXPECT_EQ(money(row, "LocateQty"), Money::fromInt(5));
    EXPECT_EQ(at(row, "LocateID"), "101");
    EXPECT_EQ(at(row, "ColorID"), "07");
    EXPECT_EQ(at(row, "Des"), "");
    EXPECT_TRUE(w->Modified);

    // A running promotion of the shop wins and is marked.
    promotion("SP1", "M1", "101", 35);
    const int promoted = lineOfA1("1");
    // The promotion price stands as it is; the 90 percent of this customer would have made it
    // 31.5.
    EXPECT_EQ(money(promoted, "Price"), Money::fromInt(35));
    EXPECT_EQ(at(promoted, "Des"), "特价");

    msgs.clear();
    const int unknown = newLine();
    type(unknown, "Code", "ZZ9");
    EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
    EXPECT_EQ(at(unknown, "Code"), "ZZ9");
    EXPECT_EQ(at(unknown, "MatID"), "");

    // Several matches open the goods picker with the typed text, once.
    BillLineFixture::Goods("M3", "A15", {{"QuotePrice", 10}});
    QStringList searched;
    GoodsPicker() = [&](QWidget*, const QString& search, const QString&) {
        searched << search;
        return QStringList{QStringLiteral("A15")};
    };
    type(unknown, "Code", "A");
    EXPECT_EQ(searched, QStringList{"A"});
    EXPECT_EQ(at(unknown, "MatID"), "M3");
    // F2 in the grid opens it once; not where lines come from sales orders.
    w->SetCurrent(unknown, "Code");
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    w->dbgrdDataKeyDown(&f2);
    EXPECT_EQ(searched.size(), 2);
    gSettings.OptOutMustFromSO = true;
    w->dbgrdDataKeyDown(&f2);
    EXPECT_EQ(searched.size(), 2);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "B");
    EXPECT_TRUE(w->dbgrdDataKeyPress(&letter));
    EXPECT_EQ(msgs.last(), "出货单必须严格从销售订单导入");
    gSettings.OptOutMustFromSO = false;
    // The option is off again, so the true result in Locate1 does not come from the sales order
    // rule.
    w->SetCurrent(unknown, "Locate1");
    EXPECT_TRUE(w->dbgrdDataKeyPress(&letter));
}

TEST_F(TfrmOutBillPosLinesDbTest, AmountModeAndCostRule)
{
    // In this mode the price stays undiscounted and the discount is taken in the amount: 2 x 40 =
    // 80, and 90 percent of it is 72.
    gSettings.OptDiscountType = QStringLiteral("打折时计算金额");
    gSettings.OptSalePriceType = QStringLiteral("PRICE2");
    // A stock cost of 18 against 20 in the goods record lets the test tell which of the two a line
    // took.
    ExecuteSQL("UPDATE Stock SET CostPrice = 18 WHERE LocateID = '101'");
    promotion("SP1", "M1", "101", 40);
    const int row = lineOfA1("2");
    EXPECT_EQ(money(row, "Price"), Money::fromInt(40));
    EXPECT_EQ(money(row, "DisCount"), Money::fromInt(90));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(72));
    EXPECT_EQ(money(row, "CostPrice"), Money::fromInt(18));
    gSettings.OptCostType = QStringLiteral("档案成本");
    EXPECT_EQ(money(lineOfA1("1"), "CostPrice"), Money::fromInt(20));
    // Without a customer the goods' discount counts, blank as 100.
    w->edtCustomerID->clear();
    EXPECT_EQ(money(lineOfA1("1"), "DisCount"), Money::fromInt(100));
}

TEST_F(TfrmOutBillPosLinesDbTest, TypedPricesDiscountsAndAmounts)
{
    const int row = lineOfA1("4");
    // A typed amount works backwards: 100 for 4 pieces is 25 each, which is 50 percent of the base
    // price 50.
    type(row, "Total", "100");
    EXPECT_EQ(at(row, "Price"), "25");
    EXPECT_EQ(money(row, "Discount"), Money::fromInt(50));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(100));
    EXPECT_EQ(w->GetFooterValue("Total"), "100");
    // A typed discount starts from the base price again, not from the 25 now in the line: 80
    // percent of 50 is 40, times 4 is 160.
    type(row, "Discount", "80");
    EXPECT_EQ(money(row, "Price"), Money::fromInt(40));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(160));
    type(row, "Price", "45");
    EXPECT_EQ(money(row, "DisCount"), Money::fromInt(90));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(180));
    gSettings.OptAllowcostSale = false;
    msgs.clear();
    // 10 is below the cost of 20. The user is told once, the price is raised to the cost, and the
    // amount becomes 4 x 20 = 80.
    type(row, "Price", "10");
    EXPECT_EQ(said(), QStringList{"销售价低于成本价,请重新输入"});
    EXPECT_EQ(money(row, "Price"), Money::fromInt(20));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(80));
}

TEST_F(TfrmOutBillPosLinesDbTest, PackHiddenColumnsAndStock)
{
    const int row = lineOfA1("1");
    type(row, "Size2", "1");
    // The digits of the pack text are added up, 1 + 2 + 2 + 1 = 6; a letter among them is refused.
    type(row, "Model3", "1221");
    EXPECT_EQ(money(row, "PackModel"), Money::fromInt(6));
    msgs.clear();
    type(row, "Model3", "12A1");
    EXPECT_EQ(msgs.last(), "配码输入错误");

    // A hidden price column still prices the line; a hidden size does not count.
    type(row, "Model3", "");
    hideColumn("Price", true);
    hideColumn("Size2", true);
    // Size2 still holds 1, but its column is hidden, so the quantity is 2 and not 3. The amount is
    // 2 x 45.
    type(row, "Size1", "2");
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(2));
    EXPECT_EQ(money(row, "Total"), Money::fromInt(90));
    // Size2 counts again from here, which the stock check below needs: 5 + 1 = 6 against a stock
    // of 5.
    hideColumn("Size2", false);

    // More than the stock of 101 and its bin is told, and the line stays.
    msgs.clear();
    type(row, "Size1", "5");
    EXPECT_EQ(said(), QStringList{"当前库存数为:5,库存不足!"});
    EXPECT_EQ(money(row, "Qty"), Money::fromInt(6));
    // Not for freight or on a red bill.
    msgs.clear();
    // M2 takes the freight code YF. Its 9 pieces, and the 8 + 1 of the first line on the red bill,
    // must both pass in silence; the one count below covers them.
    ExecuteSQL("UPDATE MMF SET Code = 'YF' WHERE MatID = 'M2'");
    const int freight = newLine();
    type(freight, "Code", "YF");
    type(freight, "Size1", "9");
    w->SetRedBill(true);
    type(row, "Size1", "8");
    EXPECT_EQ(msgs.count(), 0);
    w->SetRedBill(false);

    // The line warehouse must lie under the header's.
    type(row, "LocateID", "102");
    EXPECT_EQ(msgs.last(), "明细仓库必须是主仓库下的某库位");
    EXPECT_EQ(at(row, "LocateID"), "101");
    type(row, "LocateID", "10101");
    EXPECT_EQ(money(row, "LocateQty"), Money::fromInt(2));

    // VAT at 13%.
    gSettings.OptTaxRate = Money::fromInt(13);
    type(row, "Total", "113");
    w->chkValueAdd->click();
    EXPECT_EQ(at(row, "TotalNotTax"), "100.00");
    EXPECT_EQ(money(row, "Tax"), Money::fromInt(13));
    w->chkValueAdd->click();
    EXPECT_EQ(money(row, "TotalNotTax"), Money::fromInt(113));
    EXPECT_EQ(money(row, "Tax"), Money());
}

TEST_F(TfrmOutBillPosLinesDbTest, ScansCountOnOneLine)
{
    // The last two characters of a scanned code are the size number: A102 is goods A1 with one
    // piece in Size2.
    gSettings.OptBarSize = 2;
    w->chkBarCode->setChecked(true);
    type(newLine(), "Code", "A102");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(money(0, "Size2"), Money::fromInt(1));
    EXPECT_EQ(money(0, "Qty"), Money::fromInt(1));
    EXPECT_EQ(money(0, "PackQty"), Money::fromInt(1));
    EXPECT_EQ(money(0, "Price"), Money::fromInt(45));
    EXPECT_EQ(at(1, "Code"), "");
    type(1, "Code", "A102");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(money(0, "Size2"), Money::fromInt(2));
    EXPECT_EQ(money(0, "Qty"), Money::fromInt(2));
    // A size the goods lack removes the new line.
    msgs.clear();
    type(newLine(), "Code", "A105");
    EXPECT_EQ(msgs.last(), "货品没有定义此尺码,请在货品档案重新定义或在参数中屏蔽尺码检验！");
    EXPECT_EQ(w->qryList->rowCount(), 1);
}

TEST_F(TfrmOutBillPosLinesDbTest, StockInBillImport)
{
    InsertRow("MatIN", {{"MatIOID", "I1"}, {"LocateID", "101"}});
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M1"}, {"Model", "红"}, {"LocateID", "101"}, {"Qty", 3},
                            {"Size1", 1}, {"Size3", 2}, {"Total", 150}});
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 1}, {"Size2", 1}});
    QString kind;
    // Stands in for the bill list: it notes which kind of bill was asked for and leaves the chosen
    // number in gDialog.PickedValue for the import.
    BillViewHook() = [&](QWidget*, const QString& k) {
        kind = k;
        gDialog.PickedValue = "I1";
    };
    // An empty line is there before the import, yet only the two imported lines remain after it.
    newLine();
    w->popIn->trigger();
    EXPECT_EQ(kind, "IN");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(at(0, "Code"), "A1");
    // 60 is the retail price of A1. The stock-in amount of 150 for 3 pieces would give 50, and a
    // typed line for this customer gets 45.
    EXPECT_EQ(money(0, "Price"), Money::fromInt(60));
    EXPECT_EQ(money(0, "Size3"), Money::fromInt(2));
    EXPECT_EQ(money(0, "PackQty"), Money::fromInt(1));
    EXPECT_EQ(at(1, "Code"), "B2");
    EXPECT_EQ(money(1, "Qty"), Money::fromInt(1));
    EXPECT_TRUE(w->Modified);
    // Nothing picked, or a frozen bill: nothing comes.
    BillViewHook() = [&](QWidget*, const QString&) { gDialog.PickedValue.clear(); };
    w->popIn->trigger();
    EXPECT_EQ(w->qryList->rowCount(), 2);
}

TEST_F(TfrmOutBillPosLinesDbTest, LayoutButtonLocksPricesWithoutTheirRight)
{
    w->CheckRights = true;
    w->btnFormSet->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(w->layoutsOpened, 0);
    // A super user skips every rights check, this lock too, as in the stock-out bill.
    struct Case {
        const char* rights;
        bool superUser;
        bool priceLocked;
    };
    for (const Case& c : {Case{"格式", false, true}, Case{"格式,修改价格", false, false}, Case{"格式", true, false}}) {
        SCOPED_TRACE(std::string(c.rights) + (c.superUser ? " super user" : ""));
        gLogin.IsSuperUser = c.superUser;
        // Each case gets a fresh window with its rights in place before show(). layoutsOpened
        // counts per window, so 1 is right every time.
        w->close();
        w = std::make_unique<TestOutBillPos>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->RightsText = QString::fromUtf8(c.rights);
        w->CheckRights = true;
        w->show();
        w->btnFormSet->click();
        EXPECT_EQ(w->layoutsOpened, 1);
        EXPECT_TRUE(w->dbgrdData->isColumnReadOnly("Name"));
        EXPECT_EQ(w->dbgrdData->isColumnReadOnly("Price"), c.priceLocked);
    }
}
