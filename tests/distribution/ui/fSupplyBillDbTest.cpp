/*
 * Drives the supply bill window as an operator would and checks the grid, the messages and the
 * Supply and SupplyList tables afterwards. A test usually takes a row from newLine(), enters a
 * field with type() and reads what the window filled in through at() or amount(). The fixture's
 * window w serves most steps, while open() gives a further window with other rights. Messages
 * collect in msgs, so it is cleared before an action whose own message or silence is to be
 * checked.
 */
#include "SupplyBillWindowFixture.h"

#include "DataGrid.h"
#include "FormStyle.h"
#include "PickerHooks.h"
#include "SupplyStates.h"
#include "ZEdit.h"
#include "fSupplyBill.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using StockBook::m;

TEST_F(SupplyBillWindow, OpensANewBillAndSavesTwoLinesUnderADrawnNumber)
{
    EXPECT_EQ(w->windowTitle(), "配货单");
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_EQ(w->BillNo(), SupplyState::NewBillPlaceholder);
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_FALSE(w->edtLocateNM->text().isEmpty());
    EXPECT_EQ(w->edtTabNM->text(), "李四");
    EXPECT_TRUE(w->lblState->isHidden());
    EXPECT_EQ(NewestSupplyBillWindow().data(), w.get());
    QStringList shown;
    for (const DataGridColumn& c : w->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // The comparison runs as far as the grid's visible columns go, so it fixes their order and
    // names but not that the grid reaches the end of the configured list.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("SupplyList").mid(0, shown.size()));

    w->edtlocateIDIn->setText("102");
    EXPECT_EQ(w->edtLocateINNM->text(), "二仓");
    type(newLine(), "Code", "A01");
    type(newLine(), "Code", "B02");
    newLine(); // left without a code
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = w->BillNo();
    EXPECT_NE(no, SupplyState::NewBillPlaceholder);
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    // Three lines were started, but the one without a code is dropped by the save, both in the
    // table and in the grid.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplyList WHERE POID = ?", {no}), 2);
    EXPECT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(value("SELECT LocateIDIN FROM Supply WHERE POID = ?", {no}), "102");

    // 新单 starts the next bill.
    w->btnNew->click();
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_EQ(w->BillNo(), SupplyState::NewBillPlaceholder);
    EXPECT_EQ(w->qryList->rowCount(), 0);
    w.reset();
    // The newest window is held by a pointer that turns null once the window is destroyed, so
    // callers have to test it.
    EXPECT_TRUE(NewestSupplyBillWindow().isNull());
}

TEST_F(SupplyBillWindow, SaveRefusalsLeaveTheDatabaseAlone)
{
    // S-A serves twice: as the number already in use in the last case, and as the audited bill
    // loaded at the end.
    ExecuteSQL("INSERT INTO Supply (POID, State, LocateIDOut, LocateIDIN) VALUES ('S-A', '已审核', '101', '102')");
    struct Case {
        const char* name;
        QString rights;
        std::function<void(TfrmTestSupplyBill&)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"no right", "新单", [](TfrmTestSupplyBill&) {}, "你无此按钮的权限!"},
        {"warehouse of another user", "保存", [](TfrmTestSupplyBill& b) { b.edtLocateID->setText("102"); },
         "此仓库不在操作员可操作仓库权限范围内,不能保存!"},
        {"no in warehouse", "保存", [](TfrmTestSupplyBill& b) { b.edtlocateIDIn->clear(); }, "调入仓库不能为空！"},
        {"typed number in use", "保存", [](TfrmTestSupplyBill& b) { b.edtMatIoID->setText("S-A"); },
         "单号S-A已经存在，请重输！"},
    };
    for (const Case& c : cases) {
        auto b = open(c.rights);
        // The bill is made complete first, with an in warehouse and one coded line, and arrange
        // then spoils one thing. The message can therefore be put down to that case alone.
        b->edtlocateIDIn->setText("102");
        b->AppendEmptyRow();
        b->qryList->setValue(0, "Code", "A01");
        c.arrange(*b);
        msgs.clear();
        b->btnSave->click();
        EXPECT_EQ(msgs.last(), c.message) << c.name;
        EXPECT_TRUE(b->IsNewBill) << c.name;
        // A refused save must keep the entered line, so that the operator can correct the bill and
        // save again.
        EXPECT_EQ(b->qryList->rowCount(), 1) << c.name;
        MsgRecorder quiet;
        // The window goes at the end of the round with an unsaved bill in it; clearing the flag
        // keeps it from counting as edited.
        b->Modified = false;
    }
    // The one bill is S-A itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Supply"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SupplyList"), 0);

    // An audited bill shows its state and cannot be saved or typed into.
    w->LoadBill("S-A");
    EXPECT_FALSE(w->lblState->isHidden());
    EXPECT_EQ(w->lblState->text(), "已审核");
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    // The row is put straight into the model, because the point is what follows: on an audited
    // bill the code is not looked up, so MatID stays empty.
    w->qryList->appendRow({});
    type(0, "Code", "A01");
    EXPECT_EQ(at(0, "MatID"), "");
}

TEST_F(SupplyBillWindow, ScansCountIntoOneLineAndTypedTextMayNeedThePicker)
{
    w->chkBarCode->setChecked(true);
    type(newLine(), "Code", "A0102");
    // A barcode is the goods code followed by a two-digit size, so A0102 is A01 in size 2. The
    // second scan, in lower case, is folded into the first line: Size2 and Qty become 2 and the
    // row just started disappears.
    type(newLine(), "Code", "a0102");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(amount(0, "Size2"), "2");
    EXPECT_EQ(amount(0, "Qty"), "2");
    msgs.clear();
    type(newLine(), "Code", "A0105");
    EXPECT_EQ(msgs.last(), "货品没有定义此尺码,请在货品档案重新定义或在参数中屏蔽尺码检验！");
    // The refused scan takes its started row away again.
    EXPECT_EQ(w->qryList->rowCount(), 1);

    // "-" is refused in a size column.
    msgs.clear();
    w->SetCurrent(0, "Size2");
    QTest::keyClick(w->dbgrdData->view(), Qt::Key_Minus);
    EXPECT_EQ(msgs.last(), "不允许输入负数！");

    // Text that two goods begin with: the picker once, the picked code fills the line.
    w->chkBarCode->setChecked(false);
    // A01 is a complete code, yet A011 begins with it too, so the typed text is no longer unique
    // and the picker is asked.
    BillLineFixture::Goods(QStringLiteral("M3"), QStringLiteral("A011"), {{"CostPrice", 3}});
    int picks = 0;
    QString searched;
    GoodsPicker() = [&](QWidget*, const QString& text, const QString&) {
        ++picks;
        searched = text;
        return QStringList{QStringLiteral("A011")};
    };
    const int row = newLine();
    type(row, "Code", "A01");
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(searched, "A01");
    EXPECT_EQ(at(row, "Code"), "A011");
    EXPECT_EQ(at(row, "MatID"), "M3");
    // The price comes from the cost price of the picked M3, not from A01.
    EXPECT_EQ(amount(row, "Price"), "3");

    msgs.clear();
    type(newLine(), "Code", "ZZ9");
    EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
}

TEST_F(SupplyBillWindow, PricesDiscountsAndTheStockWarning)
{
    stock("M1", "101", "2", {{"CostPrice", StockBook::mv("12.5")}, {"InDate", QDate(2026, 1, 1)}});
    stock("M2", "101", "9", {{"CostPrice", StockBook::mv("13.5")}});
    // Halves go to the even neighbour: the stock cost 12.5 gives 12, while 13.5 gives 14 on the
    // second line.
    gSettings.OptOutPriceRond = true;
    const int a = newLine();
    type(a, "Code", "A01");
    EXPECT_EQ(amount(a, "Price"), "12");
    EXPECT_EQ(at(a, "ColorID"), "07");
    EXPECT_EQ(amount(a, "RetailPrice"), "18");
    EXPECT_EQ(at(a, "LocateID"), "101");
    EXPECT_EQ(amount(a, "LocateQty"), "2");
    EXPECT_EQ(amount(a, "DisCount"), "60"); // 12 of the tag price 20
    const int b = newLine();
    type(b, "Code", "B02");
    EXPECT_EQ(amount(b, "Price"), "14");

    // Above the stock: told, the quantity stays.
    msgs.clear();
    // The stock is 2, so 3 pieces bring the warning, but the entry stands and the total is 3 x 12
    // = 36.
    type(a, "Size1", "3");
    EXPECT_EQ(msgs.last(), "当前库存数为:2,库存不足!");
    EXPECT_EQ(amount(a, "Qty"), "3");
    EXPECT_EQ(amount(a, "Total"), "36");

    // "打折时计算单价": the amount gives the price, the discount follows it.
    type(a, "Total", "30");
    // 30 over 3 pieces is 10.00, half of the tag price 20. Typing discount 80 then works the other
    // way: 16.00 a piece and 48 for the line.
    EXPECT_EQ(at(a, "Price"), "10.00");
    EXPECT_EQ(amount(a, "DisCount"), "50");
    type(a, "DisCount", "80");
    EXPECT_EQ(at(a, "Price"), "16.00");
    EXPECT_EQ(amount(a, "Total"), "48");

    // "打折时计算金额": a line of price 0 takes discount 0 from its amount.
    gSettings.OptDiscountType = SupplyBillData::DiscountChangesAmount;
    type(b, "Price", "0");
    type(b, "Total", "25");
    EXPECT_EQ(amount(b, "DisCount"), "0");

    // The freight line never warns.
    msgs.clear();
    const int yf = newLine();
    type(yf, "Code", "YF");
    // YF was given no stock row here, so an ordinary line with 50 pieces would have run into the
    // stock check.
    type(yf, "Size1", "50");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(SupplyBillWindow, AChangedOutWarehouseMovesEveryLine)
{
    gLogin.IsSuperUser = true;
    // M1 has stock in 102 and none in 101, so LocateQty going from 0 to 7 shows that the quantity
    // is read anew for the new warehouse.
    stock("M1", "102", "7");
    type(newLine(), "Code", "A01");
    EXPECT_EQ(amount(0, "LocateQty"), "0");
    w->edtLocateID->setText("102");
    EXPECT_EQ(w->edtLocateNM->text(), "二仓");
    EXPECT_EQ(at(0, "LocateID"), "102");
    EXPECT_EQ(amount(0, "LocateQty"), "7");
    // An unknown code moves nothing.
    w->edtLocateID->setText("999");
    EXPECT_EQ(at(0, "LocateID"), "102");
    // Only a super user types the out warehouse.
    gLogin.IsSuperUser = false;
    w->edtLocateID->setFocus();
    // Real key presses are needed here: setText gets past the restriction on typing, as the 999
    // above does.
    QTest::keyClicks(w->edtLocateID, "5");
    EXPECT_EQ(w->edtLocateID->text(), "999");
    w->edtlocateIDIn->setFocus();
    QTest::keyClicks(w->edtlocateIDIn, "10");
    EXPECT_EQ(w->edtlocateIDIn->text(), "10");
}

TEST_F(SupplyBillWindow, FormatAddsTheMissingRowsAndNeedsItsRight)
{
    // With this row missing, the button has to restore it before the format window opens.
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID = 'SupplyList' AND FieldNM = 'ColorID'");
    w->btnFormSet->click();
    EXPECT_EQ(w->formatsOpened, QStringList{"SupplyList"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'SupplyList' AND FieldNM = 'ColorID'"), 1);

    auto b = open("保存");
    msgs.clear();
    b->btnFormSet->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(b->formatsOpened.isEmpty());
}
