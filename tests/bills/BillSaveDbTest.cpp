/*
 * Checks how a bill's state is read from its table, and that unknown table or column names end in
 * a SqlError instead of a query.
 */
#include "BillSave.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"

using namespace StockBook;

class BillSaveDb : public StockBookFixture {};

TEST_F(BillSaveDb, StateIsReadOfTheStoredBillOnly)
{
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "IN1"}, {"State", "已入帐 "}});
    // The state is stored with a trailing blank and expected without it. A missing bill gives
    // nullopt, which keeps it apart from a bill whose state is empty.
    EXPECT_EQ(BillSave::StoredState("MatIN", "MatIOID", "IN1"), std::optional<QString>(QStringLiteral("已入帐")));
    EXPECT_EQ(BillSave::StoredState("MatIN", "MatIOID", "IN2"), std::nullopt);
}

TEST_F(BillSaveDb, UnknownNamesAreRefusedBeforeAnythingRuns)
{
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "IN1"}, {"State", "未入帐"}});
    MsgRecorder msgs;
    struct Case { const char* table; const char* key; };
    const Case cases[] = {
        {"NoSuchBill", "MatIOID"},
        {"MatIN", "NoSuchKey"},
        {"MatIN", "MatIOID = MatIOID; DELETE FROM MatIN; --"},
        {"MatIN; DELETE FROM MatIN", "MatIOID"},
        {"MatINListSize", "Matioid"}, // a table without a state
    };
    for (const Case& c : cases) {
        for (const bool locked : {false, true}) {
            try {
                locked ? BillSave::LockedState(c.table, c.key, "IN1") : BillSave::StoredState(c.table, c.key, "IN1");
                // Reached only when the read did not throw. It is not fatal, so the remaining
                // names are still tried.
                ADD_FAILURE() << c.table << " " << c.key << " was read";
            } catch (const SqlError& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("未知的"))) << e.message().toStdString();
                // An empty statement shows the name was turned down before any SQL text was put
                // together.
                EXPECT_TRUE(e.statement().isEmpty()) << "no statement was built";
            }
        }
    }
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatIN")), 1) << "table untouched";
}
