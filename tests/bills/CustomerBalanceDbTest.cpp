#include "CustomerBalance.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

// Customer C01 with a credit limit of 1000; C02 another customer.
class CustomerBalanceDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "C01"}, {"Name", "甲"}, {"MaxSale", 1000}});
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "C02"}, {"Name", "乙"}});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }
    // A bill with one line of the amount (negative on a red bill).
    static void sale(const QString& number, const QString& state, const QVariant& total,
                     const QString& customer = QStringLiteral("C01"))
    {
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", number}, {"CustomerID", customer}, {"State", state}});
        InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", number}, {"MatID", "M1"}, {"Total", total}});
    }
    static void receipt(const QString& id, const QString& state, const QVariant& total, const QVariant& pre,
                        int isPre = 0, const QVariant& payDate = QVariant(),
                        const QString& customer = QStringLiteral("C01"))
    {
        InsertRow(QStringLiteral("Receive"), {{"ReceiveID", id},
                                              {"CustomerID", customer},
                                              {"State", state},
                                              {"Total", total},
                                              {"PreReceive", pre},
                                              {"IsPreReceive", isPre},
                                              {"PayDate", payDate}});
    }
    struct Figures {
        QString balance, limit, pre, receivable, available;
    };
    static Figures figures(const QString& customer = QStringLiteral("C01"))
    {
        const CustomerCredit c = CustomerCreditOf(customer);
        return {CustomerBalance(customer).toString(2), c.limit.toString(2), c.preReceive.toString(2),
                c.notReceive.toString(2), c.available().toString(2)};
    }
    static void expect(const Figures& got, const Figures& want, const char* step)
    {
        EXPECT_EQ(got.balance, want.balance) << step;
        EXPECT_EQ(got.limit, want.limit) << step;
        EXPECT_EQ(got.pre, want.pre) << step;
        EXPECT_EQ(got.receivable, want.receivable) << step;
        EXPECT_EQ(got.available, want.available) << step;
    }
};

TEST_F(CustomerBalanceDbTest, BalanceAndCreditFiguresAsBillsAndReceiptsArrive)
{
    // Nothing yet: only the limit.
    expect(figures(), {"0.00", "1000.00", "0.00", "0.00", "1000.00"}, "nothing");
    expect(figures("C02"), {"0.00", "0.00", "0.00", "0.00", "0.00"}, "no limit");
    expect(figures("NOBODY"), {"0.00", "0.00", "0.00", "0.00", "0.00"}, "unknown customer");

    sale("B1", "已入帐", 800);
    expect(figures(), {"800.00", "1000.00", "0.00", "800.00", "200.00"}, "posted bill");

    // Unposted: only the receivables, unless the option counts it in the balance too.
    sale("B2", "未审核", 500);
    expect(figures(), {"800.00", "1000.00", "0.00", "1300.00", "-300.00"}, "unposted bill");
    gSettings.OptRecContainAll = true;
    expect(figures(), {"1300.00", "1000.00", "0.00", "1300.00", "-300.00"}, "unposted bill counted");
    gSettings.OptRecContainAll = false;

    // A posted prepayment: balance down, available up, receivables alike.
    receipt("R1", "已入帐", 300, QVariant(), 1);
    expect(figures(), {"500.00", "1000.00", "300.00", "1300.00", "0.00"}, "prepayment");

    // An ordinary posted receipt lowers both balances; an unposted one nothing.
    receipt("R2", "已入帐", 100, 20);
    receipt("R3", "未审核", 999, 0);
    expect(figures(), {"380.00", "1000.00", "300.00", "1180.00", "120.00"}, "receipt");

    // A red bill lowers both; a void bill counts nowhere, nor another customer's.
    sale("B3", "已入帐", -50);
    sale("B4", "已作废", 7000);
    sale("B5", "已入帐", 400, "C02");
    expect(figures(), {"330.00", "1000.00", "300.00", "1130.00", "170.00"}, "red and void");
    gSettings.OptRecContainAll = true;
    EXPECT_EQ(CustomerBalance("C01").toString(2), "830.00");
    gSettings.OptRecContainAll = false;

    // Empty parts of a receipt count as 0 everywhere; a receipt without the
    // prepayment flag is an ordinary one.
    receipt("R4", "已入帐", QVariant(), 30);
    receipt("R5", "已入帐", 40, QVariant());
    ExecuteSQL(QStringLiteral("UPDATE Receive SET IsPreReceive = NULL WHERE ReceiveID = 'R5'"));
    expect(figures(), {"260.00", "1000.00", "300.00", "1060.00", "240.00"}, "empty parts");

    // Code comparisons ignore the blanks around the typed code.
    EXPECT_EQ(CustomerBalance(" C01 ").toString(2), "260.00");
}

TEST_F(CustomerBalanceDbTest, ReceivedOnPayDateSumsThePostedReceiptsOfTheBillDate)
{
    const QDate day(2024, 1, 15);
    EXPECT_TRUE(ReceivedOnPayDate("C01", day).isZero());
    receipt("R1", "已入帐", 100, 5, 0, day);
    receipt("R2", "已入帐", 20, QVariant(), 1, QDateTime(day, QTime(16, 30)));
    receipt("R3", "未审核", 1000, 0, 0, day);                 // not posted
    receipt("R4", "已入帐", 1000, 0, 0, day.addDays(1));      // another day
    receipt("R5", "已入帐", 1000, 0, 0, day.addDays(-1));
    receipt("R6", "已入帐", 1000, 0, 0, QVariant());          // no date
    receipt("R7", "已入帐", 1000, 0, 0, day, "C02");          // another customer
    EXPECT_EQ(ReceivedOnPayDate("C01", day).toString(2), "125.00");
    EXPECT_EQ(ReceivedOnPayDate("C01", day.addDays(1)).toString(2), "1000.00");
    EXPECT_TRUE(ReceivedOnPayDate("C01", QDate(2023, 1, 15)).isZero());
}

TEST_F(CustomerBalanceDbTest, ManySmallAmountsSumExactly)
{
    // 0.1 and 0.07 have no exact binary form; a float sum drifts.
    const QString statement = QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, Total) VALUES ('B1', 'M1', ?)");
    InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "B1"}, {"CustomerID", "C01"}, {"State", "已入帐"}});
    for (int i = 0; i < 1000; ++i) {
        ExecuteSQL(statement, {QStringLiteral("0.1")});
        ExecuteSQL(statement, {QStringLiteral("12345678.07")});
    }
    receipt("R1", "已入帐", QStringLiteral("0.0001"), QStringLiteral("0.0002"));
    EXPECT_EQ(CustomerBalance("C01").toString(4), "12345678169.9997");
    EXPECT_EQ(ReceivableBalance("C01").toString(4), "12345678169.9997");
}
