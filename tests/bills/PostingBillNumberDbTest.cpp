// The number a posting kind draws for a bill of a given warehouse.

#include "BillNumbering.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "UCheckBill.h"
#include "UInBill.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"

#include <memory>

class PostingBillNumber : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptAllowBillAuto = true;
        gSettings.OptBeginDay = 1;
        ExecuteSQL("UPDATE MatIOSysOption SET CodeRule = '年月', ISUsedBarCode = 1 WHERE ID = '001'");
        ExecuteSQL("UPDATE Locate SET CodePre = 'A' WHERE LocateID = '101'");
        ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, CodePre) VALUES ('102', '102', 'B')");
        // The user is at 102 with prefix B and the tests ask for 101 with prefix A, so the first
        // letter of a number shows which warehouse it was drawn for.
        gLogin.CurrentLocateId = "102";
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }
};

TEST_F(PostingBillNumber, KindsNumberForTheGivenWarehouse)
{
    // With no bills stored, both warehouses begin at 0001. The number for 101 is A, the kind's
    // prefix, then this period part; for stock-in it starts with AIN. Drawing it must not move the
    // user from 102.
    const QString period = BillNumbering::periodPart(QDate::currentDate()) + "-0001";
    struct Case { std::shared_ptr<TPostingBill> kind; const char* prefix; };
    const Case cases[] = {
        {std::make_shared<TUInBill>(), "IN"},
        {std::make_shared<TUOutBill>(), "Out"},
        {std::make_shared<TUMoveBill>(), "Move"},
        {std::make_shared<TUCheckBill>(), "CK"},
        {std::make_shared<TUMoveBillBOM>(), "Part"},
    };
    for (const Case& c : cases) {
        const QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(c.kind->NextBillNo("101"), "A" + prefix + period) << c.prefix;
        EXPECT_EQ(c.kind->NextBillNo(), "B" + prefix + period) << c.prefix;
        EXPECT_EQ(gLogin.CurrentLocateId, "102");
    }

    gSettings.OptAllowBillAuto = false;
    MsgRecorder msgs;
    // With automatic numbers switched off the call raises instead of returning an empty number,
    // and the user's warehouse has to survive that way out as well.
    EXPECT_THROW(TUOutBill().NextBillNo("101"), NumberingRefused);
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
}
