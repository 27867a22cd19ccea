// The stock-out bill as the program opens it from 销售管理 on a fresh
// database: a sales-order import through the multi-line picker, driven
// offscreen, fills header and lines with what the orders still lack.

#include "BillViewExModel.h"
#include "CachedTableModel.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "fBillViewEx.h"
#include "fOutBill.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Two audited orders of one customer are imported into one new bill. The typed order number brings
// up the picker, whose ticked lines fill the customer and the goods lines. SetUp gives both orders
// the same goods at the same price but in different sizes, so the result shows both the
// subtraction of what was delivered and the merging of lines.
class OutBillOrderImportEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gLogin.HomeLocateId = QStringLiteral("101");
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"Model", "红"}});
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}});
        for (const char* so : {"S1", "S2"})
            InsertRow("SO", {{"SOID", so}, {"CustomerID", "C01"}, {"State", "已审核"}, {"LocateID", "101"},
                             {"FillDate", QDate::currentDate()}});
        // S1 lacks 5 - 2 = 3 pieces of size 1; S2 below has no delivered quantity and lacks all 4
        // of size 2.
        InsertRow("SOList", {{"SOID", "S1"}, {"MatID", "M1"}, {"Qty", 5}, {"DgQty", 2}, {"Size1", 5}, {"DgSize1", 2},
                             {"Price", 30}, {"DisCount", 100}});
        InsertRow("SOList", {{"SOID", "S2"}, {"MatID", "M1"}, {"Qty", 4}, {"Size2", 4}, {"Price", 30},
                             {"DisCount", 100}});
    }
};

} // namespace

TEST_F(OutBillOrderImportEntry, SalesOrderImportThroughThePicker)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("OutBill", "新单,保存,");
    f->findChild<QAction*>("actOutBill")->trigger();
    auto* bill = f->findChild<TfrmOutBill*>();
    ASSERT_NE(bill, nullptr);

    // The picker comes up modally over the orders; every line is ticked and confirmed.
    int shown = -1;
    // Queued first, because the key press below does not return until the picker closes. If no
    // picker is active, shown stays at -1 and the comparison with 2 fails.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TfrmBillViewEx*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        shown = picker->qryData->rowCount();
        picker->SetAllChecked(1);
        picker->btnOK->click();
    });
    // S is the beginning of both order numbers, so the picker lists a line from each.
    bill->edtSoPaper->setText("S");
    bill->edtSoPaper->setFocus();
    QTest::keyClick(bill->edtSoPaper, Qt::Key_Return);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(msgs.anyStartsWith("确认导入销售订单的数据吗"));
    // The typed text is replaced by the numbers of the picked orders, each followed by a
    // semicolon.
    EXPECT_EQ(bill->edtSoPaper->text(), "S1;S2;");
    EXPECT_EQ(bill->edtCustomerID->text(), "C01");
    EXPECT_EQ(bill->edtCustomerNM->text(), "甲客户");
    // Both order lines end up in one bill line: 3 + 4 = 7 pieces, and 7 x 30 = 210.
    ASSERT_EQ(bill->qryList->rowCount(), 1);
    EXPECT_EQ(bill->qryList->value(0, "Code").toString(), "A1");
    EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Qty").toString()), Money::fromInt(7));
    EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Size1").toString()), Money::fromInt(3));
    EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Size2").toString()), Money::fromInt(4));
    EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Total").toString()), Money::fromInt(210));
    bill->Modified = false;
}
