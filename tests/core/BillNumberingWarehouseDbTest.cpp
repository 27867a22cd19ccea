// Bill numbers drawn for a given warehouse: its code goes into the number and
// the workstation's warehouse is never switched.

#include "BillNumbering.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QThread>
#include <thread>

namespace {

// The least form of the stock-out header, owned by the bills.
QList<TableDef> testTables()
{
    return {TableDef{"MatOut", {}, {}, {}}.add(Col::text("MatIOID", 30).required()).key({"MatIOID"})};
}

const SchemaModuleRegistrar reg(SchemaModule{"numbering_warehouse_test", 9601, 1, testTables, {}});

const QDate kDay(2026, 12, 13);

void setNumbering(const QString& column, const QVariant& value)
{
    ExecuteSQL(QStringLiteral("UPDATE MatIOSysOption SET %1 = ? WHERE ID = '001'").arg(column), {value});
}

void setCodePre(const QString& locateId, const QString& codePre)
{
    ExecuteSQL("DELETE FROM Locate WHERE LocateID = ?", {locateId});
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, CodePre) VALUES (?, ?, ?)", {locateId, locateId, codePre});
}

} // namespace

class NumberingByWarehouse : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptAllowBillAuto = true;
        gSettings.OptBeginDay = 1;
        setNumbering("CodeRule", "年月");
        setNumbering("ISUsedBarCode", 1);
        setCodePre("101", "A");
        setCodePre("102", "B");
        setCodePre("103", "");
        gLogin.CurrentLocateId = "102";
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }
};

TEST_F(NumberingByWarehouse, GivenWarehouseCodeAndTheLoginKeepsItsOwn)
{
    struct Case { const char* locate; const char* expected; };
    const Case cases[] = {
        {"101", "AOut2612-0001"},
        {" 101 ", "AOut2612-0001"},
        {"", "BOut2612-0001"},    // the workstation's warehouse
        {"103", "103Out2612-0001"}, // no code: the warehouse's own id
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetNewBillNo("MatOut", "MatIOID", "Out", kDay, c.locate), c.expected) << c.locate;
        EXPECT_EQ(BillNumbering(kDay).newBillNo("MatOut", "MatIOID", "Out", c.locate), c.expected) << c.locate;
        EXPECT_EQ(gLogin.CurrentLocateId, "102");
    }
    EXPECT_EQ(GetNewBillNo("MatOut", "MatIOID", "Out", kDay), "BOut2612-0001");

    // Each warehouse's series goes on from its own highest number.
    ExecuteSQL("INSERT INTO MatOut (MatIOID) VALUES ('AOut2612-0007')");
    EXPECT_EQ(GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "101"), "AOut2612-0008");
    EXPECT_EQ(GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "102"), "BOut2612-0001");

    // The caller's own prefix takes no warehouse code, whichever is given.
    for (const char* locate : {"", "101"}) {
        EXPECT_EQ(GetNewBillNoWithPrefix("MatOut", "MatIOID", "TK", kDay, locate), "TK2612-0001") << locate;
        EXPECT_EQ(BillNumbering(kDay).newBillNoWithPrefix("MatOut", "MatIOID", "TK", locate), "TK2612-0001");
    }

    // Warehouse codes off: the same series for every warehouse.
    setNumbering("ISUsedBarCode", 0);
    EXPECT_EQ(GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "101"), "Out2612-0001");
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
}

TEST_F(NumberingByWarehouse, RefusedDrawLeavesTheLoginWarehouse)
{
    gSettings.OptAllowBillAuto = false;
    MsgRecorder msgs;
    EXPECT_THROW(GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "101"), NumberingRefused);
    EXPECT_THROW(GetNewBillNoWithPrefix("MatOut", "MatIOID", "TK", kDay, "101"), NumberingRefused);
    EXPECT_EQ(msgs.last(), QStringLiteral("单据编号为空"));
    EXPECT_EQ(gLogin.CurrentLocateId, "102");

    // A serial run out is refused the same way.
    gSettings.OptAllowBillAuto = true;
    ExecuteSQL("INSERT INTO MatOut (MatIOID) VALUES ('AOut2612-9999')");
    EXPECT_THROW(GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "101"), NumberingRefused);
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
}

// Two workstations save a stock-out each, for two warehouses, at the same
// moment; the login's warehouse is one global that neither switches.
TEST_F(NumberingByWarehouse, TwoWorkstationsForTwoWarehousesAtOnce)
{
    struct Case { int withCodes; const char* first; const char* second; };
    const Case cases[] = {
        {1, "AOut2612-0001", "BOut2612-0001"},
        {0, "Out2612-0001", "Out2612-0002"}, // one series: the second waits for the first
    };
    for (const Case& c : cases) {
        ExecuteSQL("DELETE FROM MatOut");
        setNumbering("ISUsedBarCode", c.withCodes);
        QString first, second;
        bool secondSaved = false;
        {
            DbTransaction tx;
            first = GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "101");
            ExecuteSQL("INSERT INTO MatOut (MatIOID) VALUES (?)", {first});
            // The other workstation numbers a bill of warehouse 102 meanwhile.
            std::thread other([&] {
                const auto session = TestDb::OpenSecondSession();
                if (!session)
                    return;
                DbScope scope(session.get());
                try {
                    DbTransaction tx2;
                    second = GetNewBillNo("MatOut", "MatIOID", "Out", kDay, "102");
                    ExecuteSQL("INSERT INTO MatOut (MatIOID) VALUES (?)", {second}, false);
                    secondSaved = tx2.commit();
                } catch (const SqlError&) {
                }
            });
            QThread::msleep(500);
            EXPECT_TRUE(tx.commit());
            other.join();
        }
        EXPECT_TRUE(secondSaved);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(gLogin.CurrentLocateId, "102");
    }
}
