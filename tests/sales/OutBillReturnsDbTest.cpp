// The return rules of a red stock-out bill and the authorisation of a forced
// return by another user, without the window.

#include "OutBillFixture.h"

#include "OutBillData.h"
#include "Passwords.h"
#include "TestUser.h"

class OutBillReturnsDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        if (IsSkipped())
            return;
        InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙客户"}});
    }
};

TEST_F(OutBillReturnsDbTest, TheLastReturnDateCountsDaysFromTheBillDate)
{
    const QDate billDate(2024, 1, 15);
    struct Case {
        const char* days;
        QDate want;
    };
    for (const Case& c : {Case{"30", QDate(2024, 2, 14)}, Case{" 30 ", QDate(2024, 2, 14)}, Case{"", billDate},
                          Case{"0", billDate}, Case{"x", billDate}, Case{"366", QDate(2025, 1, 15)}})
        EXPECT_EQ(OutBillData::ReturnDateAfter(billDate, QString::fromUtf8(c.days)), c.want) << c.days;
}

TEST_F(OutBillReturnsDbTest, ReplenishedAndBoughtOutGoodsAreRefusedByTheirOptions)
{
    // Goods A1 (M1) sit in another customer's replenishment order; B2 (M2)
    // in an ordinary order, and C01 bought B2 outright; C02 bought A1 outright.
    InsertRow("SO", {{"SOID", "S9"}, {"CustomerID", "C02"}, {"SOType", "补货"}});
    orderLine("S9", "M1", {{"Qty", 1}});
    InsertRow("SO", {{"SOID", "S1"}, {"CustomerID", "C01"}, {"SOType", "订货"}});
    orderLine("S1", "M2", {{"Qty", 1}});
    bill("X1", {{"OutKind", "买断"}});
    line("X1", "M2", {{"Qty", 1}});
    bill("X2", {{"OutKind", "买断"}, {"CustomerID", "C02"}});
    line("X2", "M1", {{"Qty", 1}});
    bill("X3");   // a plain sale of A1 to C01
    line("X3", "M1", {{"Qty", 1}});

    const QString tail = QStringLiteral(",参数设定为不允许退换货!");
    struct Case {
        QStringList codes;
        QString customer;
        bool bh, batch;
        QString want;
    };
    const QList<Case> cases{
        {{"B2", "A1"}, "C01", false, false, ""},
        {{"B2", "A1"}, "C01", true, false, "第2行货品 A1 已经作过补货,补货单号为S9" + tail},
        {{"", "a1"}, "C02", true, false, "第2行货品 a1 已经作过补货,补货单号为S9" + tail},
        {{"B2"}, "C01", true, false, ""},
        {{"A1", "B2"}, "C01", false, true, "第2行货品 B2 已经作过买断出货,出货单号为X1" + tail},
        // Bought outright by another customer: no refusal.
        {{"A1"}, "C01", false, true, ""},
        {{"A1"}, "C02", false, true, "第1行货品 A1 已经作过买断出货,出货单号为X2" + tail},
        // Both on: each line is tried for both rules before the next line.
        {{"B2", "A1"}, "C01", true, true, "第1行货品 B2 已经作过买断出货,出货单号为X1" + tail},
        {{"Z9", ""}, "C01", true, true, ""},
        {{}, "C01", true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutBillData::ReturnRefusal(c.codes, c.customer, c.bh, c.batch), c.want)
            << qPrintable(c.codes.join(',')) << " " << qPrintable(c.customer) << " " << c.bh << c.batch;
}

TEST_F(OutBillReturnsDbTest, AnotherUsersCodeAndPasswordAuthoriseByThatUsersRight)
{
    PasswordHashCostScope quick(MinimalPasswordHashCost());
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('008', '王五', '1', '')");
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('009', '赵六', '1', '005;')");
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('010', '孙七', '1', '')");
    SetUserPassword("008", "pw8");
    SetUserPassword("009", "pw9");
    SetUserPassword("000", "root");
    GrantTestFunction("008", OutBillData::ReturnFunctionId, "退货,");
    // 010 (no password) holds a longer name only; the logged-in 007 holds the right itself.
    GrantTestFunction("010", OutBillData::ReturnFunctionId, "退货单,");
    GrantTestFunction("007", OutBillData::ReturnFunctionId, "退货,");
    // The group's grant counts as the user's own.
    GrantTestFunction("005g", OutBillData::ReturnFunctionId, "退货");

    struct Case {
        const char* typed;
        const char* want;
    };
    for (const Case& c : {Case{"", "用户名和密码不能为空!"},
                          Case{"   ", "用户名和密码不能为空!"},
                          Case{"999pw8", "用户不存在!"},
                          Case{"00", "用户不存在!"},
                          Case{"008", "密码不符!"},
                          Case{"008pw9", "密码不符!"},
                          Case{"008PW8", "密码不符!"},
                          Case{"008pw8", ""},
                          Case{" 008pw8 ", ""},
                          Case{"009pw9", ""},
                          Case{"010", "你没有强制退货的权限!"},
                          Case{"000root", ""},
                          Case{"000", "密码不符!"}}) {
        EXPECT_EQ(OutBillData::ReturnAuthorizationRefusal(QString::fromUtf8(c.typed)), QString::fromUtf8(c.want))
            << c.typed;
    }
    // The authoriser's right counts, not the logged-in user's.
    ExecuteSQL("DELETE FROM GrantFunc WHERE UsrID = '008'");
    EXPECT_EQ(OutBillData::ReturnAuthorizationRefusal("008pw8"), "你没有强制退货的权限!");
}
