// The goods find dialogs' condition: its clauses and bound patterns, and the
// rows it keeps for the state, barcode, tick, category and never-ordered fields.

#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "MMFFindData.h"
#include "TestUser.h"

namespace {

QStringList matIdsOf(const MMFFindInput& in)
{
    const SqlCondition c = MMFFindData::Condition(in);
    QString sql = QStringLiteral("SELECT MatID FROM MMF");
    // An empty condition has no text, and WHERE followed directly by ORDER BY would not parse.
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    QSqlQuery q = OpenPassedOn(sql + QStringLiteral(" ORDER BY MatID"), c.params);
    QStringList out;
    while (q.next())
        out << FieldText(q, 0);
    return out;
}

} // namespace

class MMFFindCondition : public LoggedInDbTest {};

TEST_F(MMFFindCondition, ClausesAndPatterns)
{
    MMFFindInput codeOnly;
    codeOnly.code = " A12 ";
    const SqlCondition a = MMFFindData::Condition(codeOnly);
    // One bracketed alternative of code, barcode and mnemonic.
    EXPECT_EQ(a.sql, "(((MMF.Code LIKE ? ESCAPE '\\') or (MMF.BarCode LIKE ? ESCAPE '\\')) or (MMF.PYDM LIKE ? ESCAPE '\\'))");
    // The blanks around the input are cut. Code and mnemonic match anywhere (%A12%), the barcode
    // from its start (A12%); the values stand in the order of the question marks.
    EXPECT_EQ(a.params, (QVariantList{"%A12%", "A12%", "%A12%"}));

    MMFFindInput nameState;
    nameState.name = "衬衫";
    nameState.state = "停用";
    const SqlCondition b = MMFFindData::Condition(nameState);
    EXPECT_TRUE(b.sql.contains("MMF.Name LIKE ?")) << b.sql.toStdString();
    EXPECT_TRUE(b.sql.contains(" and MMF.State LIKE ?")) << b.sql.toStdString();
    EXPECT_EQ(b.params, (QVariantList{"%衬衫%", "停用%"}));

    EXPECT_TRUE(MMFFindData::Condition(MMFFindInput{}).isEmpty());
    MMFFindInput blanks;
    blanks.name = "  ";
    // Category 1 sets no filter, and neither does a name of blanks, so the two together still give
    // an empty condition.
    blanks.seriesId = "1";
    EXPECT_TRUE(MMFFindData::Condition(blanks).isEmpty());
}

TEST_F(MMFFindCondition, RowsKeptByStateBarcodeTickCategoryAndOrders)
{
    EnsureGoodsPickTables();
    AddSeriesNode("101", "101", "男装");
    // The code does not begin with 101 but the TreeID does, so goods 000002 is found under
    // category 101 through TreeID alone.
    AddSeriesNode("109", "10101", "改号的分类");
    AddSeriesNode("102", "102", "女装");
    AddGoods({"000001", "A1", "衬衫", "", "", "101"});
    AddGoods({"000002", "A2", "衬衫", "", "", "109", "在用"});
    AddGoods({"000003", "A3", "衬衫", "", "6901", "102", "停用"});
    AddGoods({"000004", "A4", "长裤", "", "", "102", "统计积分"});
    // A NULL state has to count as 在用: goods 000001 is expected in that case along with 000002,
    // whose state is stored.
    ExecuteSQL("UPDATE MMF SET State = NULL, BarCode = NULL WHERE MatID = '000001'");
    ASSERT_TRUE(GoodsRules::SetMarked({"000002", "000003"}, true));
    // This mark belongs to another user and computer, so 000004 must still come out as 不选中 for the
    // current one.
    ASSERT_TRUE(GoodsRules::SetMarked({"000004"}, true, ScopeOwner{"999", "其它电脑"}));
    // The two orders lie on either side of the end of the range, 31 March: 18:30 on that day is
    // still inside, so 000002 drops out of the never-ordered rows, while midnight of 1 April is
    // outside and 000003 stays.
    AddSalesOrder("SO1", QDateTime(QDate(2026, 3, 31), QTime(18, 30)), "000002");
    AddSalesOrder("SO2", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), "000003");

    struct Case {
        const char* what;
        MMFFindInput in;
        QStringList expected;
    };
    // A case sets just the fields it is about; the others keep their defaults and add no clause.
    const auto with = [](auto set) {
        MMFFindInput in;
        set(in);
        return in;
    };
    const Case cases[] = {
        {"在用 with a name", with([](MMFFindInput& i) { i.name = "衬衫"; i.state = "在用"; }), {"000001", "000002"}},
        {"统计积分", with([](MMFFindInput& i) { i.state = "统计积分"; }), {"000004"}},
        // A NULL barcode (000001, as older imports left it) is as empty as ''.
        {"全部为空", with([](MMFFindInput& i) { i.barOption = "全部为空"; }), {"000001", "000002", "000004"}},
        {"不为空", with([](MMFFindInput& i) { i.barOption = "不为空"; }), {"000003"}},
        {"选中", with([](MMFFindInput& i) { i.checkOption = "选中"; }), {"000002", "000003"}},
        {"不选中", with([](MMFFindInput& i) { i.checkOption = "不选中"; }), {"000001", "000004"}},
        {"category subtree", with([](MMFFindInput& i) { i.seriesId = "101"; }), {"000001", "000002"}},
        {"never ordered in March",
         with([](MMFFindInput& i) {
             i.notOrdered = true;
             i.orderBegin = QDate(2026, 3, 1);
             i.orderEnd = QDate(2026, 3, 31);
         }),
         {"000001", "000003", "000004"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matIdsOf(c.in), c.expected) << c.what;
}
