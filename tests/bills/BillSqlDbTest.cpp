/*
 * Checks two builders of bill queries: the step to a neighbouring bill number, with or without a
 * filter, and the select list for columns outside a GROUP BY. The second is compared as text and
 * then run, to show that the engine accepts it.
 */
#include "BillSql.h"
#include "SqlError.h"
#include "StockBookFixture.h"

#include <tuple>

class BillSqlDb : public StockBookFixture {};

TEST_F(BillSqlDb, NeighbourNumberStepsInKeyOrderAmongTheFilteredBills)
{
    EXPECT_EQ(BillSql::NeighbourNumber("MatOut", "MatIOID", BillStep::First, ""), "");
    // Inserted out of order, so that insertion order cannot pass for key order. Only O2 lies in
    // shop 102: Next from O1 is O2 among all bills but O3 within shop 101.
    for (const char* n : {"O3", "O1", "O4", "O2"})
        InsertRow("MatOut", {{"MatIOID", n}, {"LocateID", QString(n) == "O2" ? "102" : "101"}});
    const SqlCondition shop101("LocateID = ?", {"101"});
    // The step, the current number, the number reached among all bills and among those of shop 101.
    const std::tuple<BillStep, const char*, const char*, const char*> cases[] = {
        {BillStep::First, "O3", "O1", "O1"}, {BillStep::Last, "O1", "O4", "O4"}, {BillStep::Next, "O1", "O2", "O3"},
        {BillStep::Prior, "O3", "O2", "O1"}, {BillStep::Prior, "O1", "", ""},    {BillStep::Next, "O4", "", ""},
        {BillStep::Next, " O1 ", "O2", "O3"}, {BillStep::Prior, "' OR 1=1 --", "", ""},
    };
    // Stepping past either end gives an empty number, and blanks around the current number are
    // ignored.
    for (const auto& [step, current, all, inShop101] : cases) {
        EXPECT_EQ(BillSql::NeighbourNumber("MatOut", "MatIOID", step, current), all) << int(step) << current;
        EXPECT_EQ(BillSql::NeighbourNumber("MatOut", "MatIOID", step, current, shop101), inShop101)
            << int(step) << current;
    }
    EXPECT_THROW(BillSql::NeighbourNumber("MatOut", "NoSuchKey", BillStep::First, ""), SqlError);
    EXPECT_THROW(BillSql::NeighbourNumber("MatOut; DROP TABLE MatOut", "MatIOID", BillStep::First, ""), SqlError);
}

TEST_F(BillSqlDb, GroupedColumnsTakeEachColumnOnceAsItself)
{
    // The table, the columns, the select list they make.
    const std::tuple<const char*, std::initializer_list<const char*>, const char*> cases[] = {
        {"MatIN", {}, ""},
        {"MatIN", {"State"}, ", MAX(MatIN.State) AS State"},
        {"MMF", {"Code", "Name"}, ", MAX(MMF.Code) AS Code, MAX(MMF.Name) AS Name"},
    };
    // Each column brings its own leading comma, so the result can follow the group key directly,
    // and an empty list adds nothing.
    for (const auto& [table, columns, select] : cases)
        EXPECT_EQ(BillSql::GroupedColumns(table, columns), select) << table;
    // The list is a statement the engine takes, a row for each group.
    for (const char* n : {"O1", "O2"})
        InsertRow("MatOut", {{"MatIOID", n}, {"LocateID", "101"}});
    const QString sql = QStringLiteral("SELECT MatOut.LocateID") +
                        BillSql::GroupedColumns(QStringLiteral("MatOut"), {"MatIOID"}) +
                        QStringLiteral(" FROM MatOut GROUP BY MatOut.LocateID");
    const BillSql::TextRows rows = BillSql::LoadTextRows(SqlCondition(sql));
    // O1 and O2 share a shop and fall into one group, where MAX picks O2. Field 1 is the column
    // after LocateID, named without its table.
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.fields.value(1).compare("MatIOID", Qt::CaseInsensitive), 0) << rows.fields.value(1).toStdString();
    EXPECT_EQ(rows.rows.first().value(1).trimmed(), "O2");
}
