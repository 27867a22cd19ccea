// Merging a provider, customer or goods code into an existing one.

#include "CodeReferences.h"
#include "CodeRenumbering.h"
#include "GoodsMergeFixtures.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "TestDb.h"

namespace {

// Every code of the column in the table, sorted.
QStringList codesIn(const QString& table, const QString& column)
{
    // Duplicates are kept, so a merged table shows its target code twice. The names go into the
    // text because identifiers cannot be bound, and trimming keeps column padding out of the
    // comparison.
    QStringList codes;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
    while (q.next())
        codes << FieldText(q, 0).trimmed();
    return codes;
}

} // namespace

class CodeMergeDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Done for each test, because globals outlive a test and the goods test changes gSettings.
        SetDefaultGlobals();
    }
    MsgRecorder msgs;
};

TEST_F(CodeMergeDb, PartnerBillsMoveAndTheOldRowStaysUnreferenced)
{
    struct Case {
        const char* kind;
        const char* own;
        const char* key;
        QStringList bills;
    };
    const Case cases[] = {
        {"供应商", "Provider", "ProviderID", {"PO", "BH", "Supply", "MatIN", "Pay", "PayMonth"}},
        // The gift redemptions move too, or the merged member's points would rise.
        {"客户", "Customer", "CustomerID", {"SO", "SOMeet", "MatOut", "Receive", "RecMonth", "POS_GiftTake"}},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const QString own = QString::fromLatin1(c.own);
        QList<TableDef> fixtures;
        // Each bill table needs only the key column, the one the merge rewrites.
        for (const QString& t : c.bills)
            fixtures << FixtureTable(t, {key});
        EnsureFixtureTables(fixtures);
        // A is the code to give up, B the target and C a bystander that must not change.
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, Name) VALUES ('A', '甲'), ('B', '乙'), ('C', '丙')").arg(own, key));
        for (const QString& t : c.bills)
            ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES ('A'), ('B'), ('C')").arg(t, key));

        // The new code as typed finds the row; the rows take its stored spelling.
        EXPECT_EQ(RenumberCode(MergingOfKind(c.kind), " A ", "b "), RenumberResult::Done) << c.kind;
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        // Each table ends with B twice, its own row and the one that was A, and with C untouched.
        for (const QString& t : c.bills)
            EXPECT_EQ(codesIn(t, key), QStringList({"B", "B", "C"})) << qPrintable(t);
        // Merging moves the references only; the old master row is not deleted.
        EXPECT_TRUE(KeyValueExists(own, key, "A")) << c.kind;
    }
}

TEST_F(CodeMergeDb, RefusalsComeBeforeAnyChange)
{
    EnsureGoodsMergeTables();
    EnsureFixtureTables({FixtureTable("PO", {"ProviderID"})});
    AddMergeGoods("000001", "A100");
    AddGoodsLine("POList", "000001", "line");
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('A', '甲')");
    ExecuteSQL("INSERT INTO PO (ProviderID) VALUES ('A')");
    struct Case {
        const char* kind;
        const char* oldCode;
        const char* newCode;
        RenumberResult result;
        const char* message;
    };
    // The second case differs from the old code only by a leading blank, so codes are trimmed
    // before they are compared. The table covers both goods and providers, and an empty old code
    // has a result of its own.
    const Case cases[] = {
        {"货品", "A100", "", RenumberResult::NewCodeRefused, "新编号不能为空!"},
        {"货品", "A100", " A100", RenumberResult::NewCodeRefused, "新编号不能等于旧编号!"},
        {"货品", "A100", "Z900", RenumberResult::NewCodeRefused, "新编号不存在，请重输!"},
        {"供应商", "A", "Z", RenumberResult::NewCodeRefused, "新编号不存在，请重输!"},
        {"供应商", "", "A", RenumberResult::OldCodeRefused, "旧编号不能为空!"},
    };
    // Taken once before the loop, so a change made by any refused case shows in that case and in
    // all later ones.
    const QStringList lines = LineRows();
    for (const Case& c : cases) {
        msgs.clear();
        EXPECT_EQ(RenumberCode(MergingOfKind(c.kind), c.oldCode, c.newCode), c.result) << c.newCode;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.newCode;
        EXPECT_EQ(LineRows(), lines);
        EXPECT_EQ(codesIn("PO", "ProviderID"), QStringList{"A"});
    }
    // An old code without goods has no MatID: the lines without one stay put.
    AddGoodsLine("POList", "", "blank");
    // A fresh snapshot that includes the line with an empty MatID. The unknown old code gives Done
    // and not a refusal, so only this comparison shows that the blank line was not moved to A100.
    const QStringList withBlank = LineRows();
    EXPECT_EQ(RenumberCode(MergingOfKind("货品"), "Z999", "A100"), RenumberResult::Done);
    EXPECT_EQ(LineRows(), withBlank);
}

TEST_F(CodeMergeDb, GoodsMoveEveryLineAndAddUpStockOfOneKey)
{
    gSettings.OptUseModel3 = true;
    EnsureGoodsMergeTables();
    AddMergeGoods("000001", "A100");
    AddMergeGoods("000002", "B200");
    AddMergeGoods("000003", "C300");
    // Each line table gets one line of the old goods and one of unrelated goods, so a table that
    // was missed and an update that reaches too far both show.
    for (const QString& t : GoodsLineTables())
        for (const char* m : {"000001", "000003"})
            AddGoodsLine(t, QString::fromLatin1(m), m == QLatin1String("000001") ? "old" : "other");
    // A Bom row names goods twice. Here the old goods is the parent, so only that column may
    // change, and 000009 stays.
    AddGoodsLine("Bom", "000009", "parent", "000001");
    // A row is keyed by goods, warehouse and size pack, followed by quantity, cost and three more
    // amounts. At 101 the quantity becomes 5 + 3 = 8, the cost is weighted by quantity, (5 × 10 +
    // 3 × 6) / 8 = 8.5, and the rest add up to 3, 3 and 5. At 103 the quantities cancel out and
    // the weighted cost would divide by 0, so the 9 is kept.
    const QList<StockFixture> stock{
        {"000001", "101", "", 5, 10, 1, 2, 3},   // adds into the new goods' row
        {"000002", "101", "", 3, 6, 2, 1, 2},
        {"000001", "102", "", 4, 7, 0, 4, 0},    // no row of the new goods there: moved
        {"000001", "103", "", -2, 5, 0, 0, 0},   // the sum is 0: the new row's cost stays
        {"000002", "103", "", 2, 9, 0, 0, 0},
        {"000001", "104", "S", 1, 4, 0, 0, 0},   // another size pack: another stock key
        {"000002", "104", "M", 1, 8, 0, 0, 0},
        {"000003", "101", "", 9, 1, 0, 0, 0},
    };
    for (const StockFixture& s : stock)
        AddStockRow(s);
    // The first two rows share month and warehouse and add up column by column: 1 + 2 = 3, 5 + 3 =
    // 8, 50 + 18 = 68 and 5 + 3 = 8. The row of 202611 has no counterpart and only changes its
    // goods; the one at 102 already belongs to the new goods.
    AddMonthRow("202612", "000001", "101", 1, 5, 50, 5);
    AddMonthRow("202612", "000002", "101", 2, 3, 18, 3);
    AddMonthRow("202611", "000001", "101", 0, 4, 40, 4);
    AddMonthRow("202612", "000002", "102", 7, 0, 0, 0);

    // The new code is typed in lower case and still finds B200.
    EXPECT_EQ(RenumberCode(MergingOfKind("货品"), "A100", "b200"), RenumberResult::Done);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

    // Built in the order of GoodsLineTables, which LineRows has to follow for the lists to be
    // equal.
    QStringList lines;
    for (const QString& t : GoodsLineTables())
        lines << t + ":old=000002" << t + ":other=000003";
    // Bom comes last: its parent row, then the parents.
    lines << "Bom:parent=000009" << "Bom.Parent:old=" << "Bom.Parent:other=" << "Bom.Parent:parent=000002";
    EXPECT_EQ(LineRows(), lines);
    EXPECT_EQ(StockRows(), QStringList({"000002|101||8|8.5|3|3|5", "000002|102||4|7|0|4|0", "000002|103||0|9|0|0|0",
                                        "000002|104|M|1|8|0|0|0", "000002|104|S|1|4|0|0|0",
                                        "000003|101||9|1|0|0|0"}));
    EXPECT_EQ(MonthRows(), QStringList({"202611|000002|101|0|4|40|4", "202612|000002|101|3|8|68|8",
                                        "202612|000002|102|7|0|0|0"}));
    // Model holds text and cannot be added up, so the summed row must keep it.
    EXPECT_EQ(SQLFirstValue("SELECT Model FROM StockMonth WHERE YearMonth = '202612' AND LocateID = '101'"), "红");
    // The old goods stays, with nothing referring to it.
    EXPECT_TRUE(KeyValueExists("MMF", "Code", "A100"));
}
