/*
 * Runs the credit limit window against a test database and checks the four figures it shows, the
 * two balances it computes and the ways it closes. SetUp inserts one customer with a limit of 1000
 * once the base fixture has its database. The figures test then adds bills and calls
 * ShowCustomerCredit again, so the same window must read the new rows.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "TestDb.h"
#include "fCreditLimit.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

class TfrmCreditLimitDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it is checked again here before a
        // row is inserted.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\CreditLimitTest\\FormFormat\\");
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "C01"}, {"Name", "甲"}, {"MaxSale", 1000}});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }
    static QStringList labels(const TfrmCreditLimit& d)
    {
        return {d.lblCredit->text(), d.lblPreReceive->text(), d.lblNotReceive->text(), d.lblNow->text()};
    }
};

TEST_F(TfrmCreditLimitDbTest, ShowsTheCustomersFiguresInOrder)
{
    TfrmCreditLimit d;
    EXPECT_EQ(d.windowTitle(), "客户资信额度信息");
    EXPECT_EQ(labels(d), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(d.btnExit->text().trimmed(), "返回");

    // Nothing bought yet: the limit first and last.
    d.ShowCustomerCredit("C01");
    EXPECT_EQ(labels(d), (QStringList{"1000.00", "0.00", "0.00", "1000.00"}));

    InsertRow("MatOut", {{"MatIOID", "B1"}, {"CustomerID", "C01"}, {"State", "未审核"}});
    InsertRow("MatOutList", {{"MatIOID", "B1"}, {"MatID", "M1"}, {"Total", "1250.5"}});
    InsertRow("Receive", {{"ReceiveID", "R1"}, {"CustomerID", "C01"}, {"State", "已入帐"}, {"Total", 300},
                          {"IsPreReceive", 1}});
    d.ShowCustomerCredit("C01");
    // The last figure is the limit plus the money received in advance less what is owed: 1000 +
    // 300 - 1250.50 = 49.50. Bill B1 counts although its state is still 未审核.
    EXPECT_EQ(labels(d), (QStringList{"1000.00", "300.00", "1250.50", "49.50"}));
    EXPECT_EQ(d.ReceivableBalance("C01").toString(2), "1250.50");
    EXPECT_EQ(d.PreReceiveBalance("C01").toString(2), "300.00");
}

TEST_F(TfrmCreditLimitDbTest, ClosesOnReturnEnterAndEsc)
{
    struct Case {
        const char* how;
        int key; // 0: the 返回 button
    };
    for (const Case& c : {Case{"返回", 0}, Case{"Enter", Qt::Key_Return}, Case{"keypad Enter", Qt::Key_Enter},
                          Case{"Esc", Qt::Key_Escape}}) {
        TfrmCreditLimit d;
        d.ShowCustomerCredit("C01");
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d)) << c.how;
        if (c.key == 0)
            d.btnExit->click();
        else
            QTest::keyClick(&d, Qt::Key(c.key));
        EXPECT_FALSE(d.isVisible()) << c.how;
    }
}
