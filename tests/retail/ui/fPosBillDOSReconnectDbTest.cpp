// The cashier window after the server dropped its connections (a restart, an
// ended backend of the till's connection or of its twin for the fixed-plan
// look-ups): the next scan adds its line without a word, and the sale goes on.
// SQLite keeps a file open, which does not drop: its run skips.

#include "GenericPlans.h"
#include "GoodsRules.h"
#include "MsgRecorder.h"
#include "ServerDrop.h"
#include "Registry.h"
#include "RetailWindowOpener.h"
#include "SqlServices.h"
#include "fPosBillDOS.h"

#include <QLineEdit>
#include <QTest>

class TfrmPosBillDOSReconnect : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        if (!TestDb::WantsPostgres())
            GTEST_SKIP() << "SQLite keeps a file open: it does not drop, nothing opens again";
        gSettings.OptBarcodeID = false;
        gSettings.OptSizeRule = GoodsRules::kSizeBySerial;
        forgetCashierSettings();
        InsertRow("MMF", {{"MatID", "000101"}, {"Code", "A100"}, {"KeyMatID", "000101"}, {"Name", "衬衫"},
                          {"Model", "白"}, {"Unit", "件"}, {"BarCode", "6901"}, {"RetailPrice", 180}});
        InsertRow("Stock", {{"MatID", "000101"}, {"LocateID", "101"}, {"Qty", 6}, {"Size1", 6}});
        window = new TfrmPosBillDOS;
        window->show();
    }
    void TearDown() override
    {
        delete window;
        forgetCashierSettings();
        RetailWindowTest::TearDown();
    }
    static void forgetCashierSettings()
    {
        const QString key = gSettings.FormFormatRegPath + TfrmPosBillDOS::Caption() + "AutoSetUp";
        for (const QString& name : RegValueNames(RegRoot::CurrentUser, key))
            RegDeleteValue(RegRoot::CurrentUser, key, name);
    }
    // Scans the goods code; the sale's quantity after it.
    Money scan()
    {
        window->edtMatCode->setText(QStringLiteral("A100"));
        QTest::keyClick(window->edtMatCode, Qt::Key_Return);
        Money qty;
        for (const PosLine& l : window->Sale().Lines)
            qty += l.Qty;
        return qty;
    }
    static int twinPid()
    {
        GenericPlans plans;
        return SQLFirstValue(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    }

    MsgRecorder msgs;
    TfrmPosBillDOS* window = nullptr;
};

TEST_F(TfrmPosBillDOSReconnect, ScansGoOnAfterEndedBackendsAndARestart)
{
    ASSERT_EQ(scan(), Money::fromInt(1));
    struct Drop {
        const char* name;
        std::function<bool()> run;
    };
    const QList<Drop> drops{
        {"the till's connection ended", [] { return TestDb::DropConnection(TestDb::ServerDrop::EndBackend); }},
        {"the fixed-plan twin ended", [] { return TestDb::EndBackend(twinPid()); }},
        {"both ended",
         [] {
             return TestDb::EndBackend(twinPid()) && TestDb::DropConnection(TestDb::ServerDrop::EndBackend);
         }},
        {"the server restarted", [] { return TestDb::DropConnection(TestDb::ServerDrop::Restart); }},
    };
    int expected = 1;
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        ASSERT_TRUE(drop.run());
        EXPECT_EQ(scan(), Money::fromInt(++expected));
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        // The fixed-plan look-ups are back on their twin.
        EXPECT_NE(twinPid(), TestDb::BackendPid(RequireSession()));
    }
}
