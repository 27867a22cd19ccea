// The text of the data selection dialog: parsing and the bound filter.

#include "TestDb.h"

#include "SelectDataText.h"
#include "SqlServices.h"

#include <QSqlQuery>

TEST(SelectDataTextTest, ParsesCaptionStatementAndCaptions)
{
    using SelectDataText::ParseSqlText;
    // The text is cut into three parts: what stands before select is the caption, the statement
    // runs up to the marker, and the column captions follow it, parted by semicolons.
    const auto p = ParseSqlText("选择补货单select a, b FROM t WHERE a like '%s' %%%%%;选择;甲;乙");
    EXPECT_TRUE(p.ok());
    EXPECT_EQ(p.caption, "选择补货单");
    EXPECT_EQ(p.columnCaptions, QStringList({"选择", "甲", "乙"}));
    EXPECT_FALSE(p.queryTemplate.contains("%s"));
    // The quoted %s gives way to a LIKE condition whose value is bound.
    EXPECT_TRUE(p.queryTemplate.contains(LikeSql(QString())));
    EXPECT_EQ(p.filterIndex, 0);

    // A caption list whose last item ends with ";" and one without a first ";".
    EXPECT_EQ(ParseSqlText("select a FROM t %%%%%;x;甲;").columnCaptions, QStringList({"x", "甲"}));
    // Whatever stands between the marker and the first semicolon is dropped, so 甲 is lost and 乙 is
    // the first caption.
    EXPECT_EQ(ParseSqlText("select a FROM t %%%%%甲;乙").columnCaptions, QStringList({"乙"}));
    // No marker, no statement: nothing to list.
    EXPECT_FALSE(ParseSqlText("select a FROM t WHERE a like '%s'").ok());
    EXPECT_FALSE(ParseSqlText("标题%%%%%;甲").ok());

    // The filter's value goes where its placeholder stands among the caller's.
    const auto q = ParseSqlText("select a FROM t WHERE b = ? AND a like '%s' AND c = ? %%%%%;x");
    // The index counts the placeholders in front of the filter: one for b, so the filter is number
    // 1 and goes between the caller's two values. The blanks around B1 are trimmed before the
    // pattern is built.
    EXPECT_EQ(q.filterIndex, 1);
    const SqlCondition s = SelectDataText::ListStatement(q, " B1 ", {"b", "c"});
    EXPECT_EQ(s.params, QVariantList({"b", LikePrefixPattern("B1"), "c"}));
}

class SelectDataTextDbTest : public DbTest {};

TEST_F(SelectDataTextDbTest, TheFilterMatchesTheBeginningOfTheKeyLiterally)
{
    if (IsSkipped())
        return;
    // B%1 holds a wildcard character as plain data, so that a filter of B% can be told from one
    // that matches everything beginning with B.
    for (const char* key : {"B1", "B10", "C1", "B%1"})
        ExecuteSQL("INSERT INTO BH (POID, LocateID) VALUES (?, '101')", {key});
    const auto p = SelectDataText::ParseSqlText("select POID FROM BH WHERE POID like '%s' ORDER BY POID %%%%%;号");
    auto keys = [&](const QString& filter) {
        const SqlCondition s = SelectDataText::ListStatement(p, filter);
        QStringList found;
        QSqlQuery q = OpenPassedOn(s.sql, s.params);
        while (q.next())
            found << q.value(0).toString();
        // Sorted again here, since a database collation may place the percent sign differently
        // from QString's comparison.
        found.sort();
        return found;
    };
    // An unescaped underscore in _1 would find B1, B10 and C1, and an unescaped B% would also find
    // B1 and B10. The quoted text finds nothing because it is compared as a value.
    const struct {
        const char* filter;
        QStringList keys;
    } cases[] = {{"B1", {"B1", "B10"}},
                 {"", {"B%1", "B1", "B10", "C1"}},
                 {"x' OR '1'='1", {}},
                 {"B%", {"B%1"}},
                 {"_1", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(keys(c.filter), c.keys) << c.filter;
}
