#include "BillSql.h"
#include "SqlError.h"
#include "StockBookFixture.h"

#include <tuple>

class BillSqlDb : public StockBookFixture {};

TEST_F(BillSqlDb, NeighbourNumberStepsInKeyOrderAmongTheFilteredBills)
{
    EXPECT_EQ(BillSql::NeighbourNumber("MatOut", "MatIOID", BillStep::First, ""), "");
    for (const char* n : {"O3", "O1", "O4", "O2"})
        InsertRow("MatOut", {{"MatIOID", n}, {"LocateID", QString(n) == "O2" ? "102" : "101"}});
    const SqlCondition shop101("LocateID = ?", {"101"});
    // The step, the current number, the number reached among all bills and among those of shop 101.
    const std::tuple<BillStep, const char*, const char*, const char*> cases[] = {
        {BillStep::First, "O3", "O1", "O1"}, {BillStep::Last, "O1", "O4", "O4"}, {BillStep::Next, "O1", "O2", "O3"},
        {BillStep::Prior, "O3", "O2", "O1"}, {BillStep::Prior, "O1", "", ""},    {BillStep::Next, "O4", "", ""},
        {BillStep::Next, " O1 ", "O2", "O3"}, {BillStep::Prior, "' OR 1=1 --", "", ""},
    };
    for (const auto& [step, current, all, inShop101] : cases) {
        EXPECT_EQ(BillSql::NeighbourNumber("MatOut", "MatIOID", step, current), all) << int(step) << current;
        EXPECT_EQ(BillSql::NeighbourNumber("MatOut", "MatIOID", step, current, shop101), inShop101)
            << int(step) << current;
    }
    EXPECT_THROW(BillSql::NeighbourNumber("MatOut", "NoSuchKey", BillStep::First, ""), SqlError);
    EXPECT_THROW(BillSql::NeighbourNumber("MatOut; DROP TABLE MatOut", "MatIOID", BillStep::First, ""), SqlError);
}
