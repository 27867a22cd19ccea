/*
 * Checks two text functions that work on SQL without a database. One blanks out quoted parts and
 * comments, the other cuts a closing ORDER BY where it cannot affect which rows come back.
 */
#include "SqlText.h"

#include <gtest/gtest.h>

TEST(SqlText, QuotesAndCommentsAreBlankedInPlace)
{
    // Four question marks are hidden, in a literal, a quoted name, a line comment and a block
    // comment; only the fifth is a placeholder.
    const QString sql = "SELECT 'a?b', \"C?\" -- x?\nFROM t /* ? */ WHERE c = ?";
    const QString masked = MaskQuotesAndComments(sql);
    // Equal length keeps each position in the masked text valid in the original.
    ASSERT_EQ(masked.size(), sql.size());
    EXPECT_EQ(masked.count(u'?'), 1);
    EXPECT_TRUE(masked.endsWith("WHERE c = ?"));
    EXPECT_TRUE(masked.contains("\nFROM t "));
}

TEST(SqlText, OnlyAnOrderThatChangesNoRowIsDropped)
{
    // The cut starts at the word ORDER, so the blank before it stays in the expected text, and a
    // comment behind the order goes with it.
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT a FROM t ORDER BY a", "SELECT a FROM t "},
        {"SELECT a FROM t WHERE b = ? order  by a DESC, b", "SELECT a FROM t WHERE b = ? "},
        {"SELECT a FROM t GROUP BY a ORDER BY SUM(b)", "SELECT a FROM t GROUP BY a "},
        // Only the closing order of the outer statement counts.
        {"SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 5) x", "SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 5) x"},
        {"SELECT a FROM (SELECT a FROM t ORDER BY a) x ORDER BY a", "SELECT a FROM (SELECT a FROM t ORDER BY a) x "},
        // An order that picks rows, or holds a value, stays.
        {"SELECT a FROM t ORDER BY a LIMIT 10", "SELECT a FROM t ORDER BY a LIMIT 10"},
        {"SELECT a FROM t ORDER BY a OFFSET 3", "SELECT a FROM t ORDER BY a OFFSET 3"},
        {"SELECT a FROM t ORDER BY CASE WHEN a = ? THEN 0 END", "SELECT a FROM t ORDER BY CASE WHEN a = ? THEN 0 END"},
        // Words inside quotes and comments are no keywords.
        {"SELECT 'ORDER BY a' FROM t", "SELECT 'ORDER BY a' FROM t"},
        {"SELECT a FROM t -- ORDER BY a", "SELECT a FROM t -- ORDER BY a"},
        {"SELECT a FROM t ORDER BY a -- LIMIT 1", "SELECT a FROM t "},
        {"SELECT a, border_by FROM t", "SELECT a, border_by FROM t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutTrailingOrderBy(c.sql).toStdString(), c.expected) << c.sql;
}
