/*
 * Exercises ZGridModel in memory: titles, sorting, removing and copying rows, required columns,
 * sums and the look of a cell. The model's own calls address cells as (column, row) and count the
 * title row and number column, while the Qt interface counts data cells only, so index(0, 1) is
 * Cell(2, 1). Every grid starts with 9 rows, which is also the floor that removing and clearing
 * rows return to. Tests that expect a message create a MsgRecorder before the call that reports
 * it.
 */
#include "MsgRecorder.h"
#include "ZGridModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

// A fresh grid as created: fixed title row and number column, 8 columns, 9 rows.
struct Grid {
    ZGridModel m;
    // Needs the model's address, so it must stay declared after it; it then watches every change a
    // test makes.
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // Starts at row 1 to spare the titles. Rows below the end of the list keep what they had.
    void fillColumn(int col, const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m.SetCell(col, 1 + i, values[i]);
    }
    // Both ends are included: column(1, 1, 3) gives three values.
    QStringList column(int col, int from, int to) const
    {
        QStringList out;
        for (int r = from; r <= to; ++r)
            out << m.Cell(col, r);
        return out;
    }
};

TEST(ZGridModel, CreatedWithTitlesNumbersAndNineRows)
{
    Grid g;
    EXPECT_EQ(g.m.RowCount(), 9);
    EXPECT_EQ(g.m.ColCount(), 8);
    EXPECT_EQ(g.m.InitialRowCount(), 9);
    EXPECT_EQ(g.m.Cell(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(g.m.Cell(2, 0), QStringLiteral("名称"));
    EXPECT_EQ(g.column(0, 1, 8), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // As a Qt model only the data cells show; the fixed ones are headers.
    EXPECT_EQ(g.m.rowCount(), 8);
    EXPECT_EQ(g.m.columnCount(), 7);
    // Header sections skip the title row and number column, so section 0 is grid column 1 and
    // section 2 is grid row 3.
    EXPECT_EQ(g.m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    EXPECT_EQ(g.m.headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
}

TEST(ZGridModel, SetTitlesSetsColumnCount)
{
    Grid g;
    g.m.SetTitles({"序号", "货号", "数量", "金额", "备注"});
    EXPECT_EQ(g.m.ColCount(), 5);
    EXPECT_EQ(g.m.Cell(3, 0), QStringLiteral("金额"));
}

TEST(ZGridModel, SortTwiceReversesAndKeepsTheInputRowAndEmptyRows)
{
    Grid g;
    g.fillColumn(1, {"B", "C", "A"});
    // Marks the row of "B", which moves from row 1 to row 2, to show that the other cells travel
    // with the sorted one.
    g.m.SetCell(2, 1, "b");
    EXPECT_TRUE(g.m.SortByCol(1));
    // Empty rows stay behind the filled ones instead of sorting to the top as empty text would.
    EXPECT_EQ(g.column(1, 1, 8), (QStringList{"A", "B", "C", "", "", "", "", ""}));
    EXPECT_EQ(g.m.Cell(2, 2), QStringLiteral("b")) << "whole rows move";
    // The number column does not travel with the rows, so it still counts from 1.
    EXPECT_EQ(g.column(0, 1, 3), (QStringList{"1", "2", "3"}));
    g.m.SortByCol(1);
    EXPECT_EQ(g.column(1, 1, 4), (QStringList{"C", "B", "A", ""}));
    g.m.SortByCol(1);
    EXPECT_EQ(g.column(1, 1, 4), (QStringList{"A", "B", "C", ""}));
}

TEST(ZGridModel, SortLeavesTheLastRowInPlace)
{
    Grid g;
    // Leaves data rows 1 to 4. Row 4 takes no part in the sort, so "A" stays at the bottom
    // although it is the smallest; only D, C and B are reordered.
    g.m.SetRowCount(5);
    g.fillColumn(1, {"D", "C", "B", "A"});
    g.m.SortByCol(1);
    EXPECT_EQ(g.column(1, 1, 4), (QStringList{"B", "C", "D", "A"}));
}

TEST(ZGridModel, NumericSortComparesValues)
{
    Grid g;
    g.m.SetNumericCols({3});
    // As text "10" would come before "9". An empty cell sorts as zero, between -2.5 and 9.
    g.fillColumn(3, {"10", "-2.5", "", "9"});
    g.fillColumn(1, {"a", "b", "c", "d"});
    EXPECT_TRUE(g.m.SortByCol(3));
    EXPECT_EQ(g.column(3, 1, 4), (QStringList{"-2.5", "", "9", "10"}));
}

TEST(ZGridModel, NumericSortRefusesTextAndLeavesRowsUntouched)
{
    Grid g;
    g.m.SetNumericCols({3});
    g.fillColumn(3, {"10", "x", "2"});
    EXPECT_FALSE(g.m.SortByCol(3));
    // One cell that is not a number refuses the whole sort, and no row may have moved by then.
    EXPECT_EQ(g.column(3, 1, 3), (QStringList{"10", "x", "2"}));
}

TEST(ZGridModel, SortNeedsMoreThanThreeRows)
{
    Grid g;
    // Besides the title row and the last row, which stays in place, only one row is left, so there
    // is nothing to reorder.
    g.m.SetRowCount(3);
    g.fillColumn(1, {"B", "A"});
    g.m.SortByCol(1);
    EXPECT_EQ(g.column(1, 1, 2), (QStringList{"B", "A"}));
}

TEST(ZGridModel, RemoveRows)
{
    {
        Grid g;
        g.fillColumn(1, {"a", "b", "c"});
        g.m.RemoveRows(0, 1);
        EXPECT_EQ(g.m.Cell(2, 0), QStringLiteral("名称")) << "title row stays without ZARNFinBill";
        EXPECT_EQ(g.m.Cell(1, 1), QStringLiteral("a"));
    }
    {
        Grid g;
        g.m.ZARNFinBill = true;
        g.fillColumn(1, {"a", "b", "c"});
        // With ZARNFinBill set, row 0 is removed like any other row and "a" moves up into it.
        g.m.RemoveRows(0, 1);
        EXPECT_EQ(g.m.Cell(1, 0), QStringLiteral("a"));
    }
    {
        Grid g;
        g.m.SetRowCount(12);
        g.fillColumn(1, {"a", "b", "c", "d"});
        // Arguments are the first row and the count: "b" and "c" go, "d" moves up to row 2, and 12
        // rows become 10.
        g.m.RemoveRows(2, 2);
        EXPECT_EQ(g.column(1, 1, 3), (QStringList{"a", "d", ""}));
        EXPECT_EQ(g.m.RowCount(), 10);
        // Taking 5 from 10 would leave 5 rows, so the initial count of 9 holds and the numbers
        // still run to 8.
        g.m.RemoveRows(1, 5);
        EXPECT_EQ(g.m.RowCount(), 9) << "never below the initial row count";
        EXPECT_EQ(g.column(0, 1, 8), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    }
    {
        Grid g;
        g.m.SetCell(1, 8, "last");
        // At the floor of 9 rows the last row is emptied while the count stays the same.
        g.m.RemoveRows(8, 1);
        EXPECT_EQ(g.m.Cell(1, 8), QString());
        EXPECT_EQ(g.m.RowCount(), 9);
    }
}

TEST(ZGridModel, CheckRequired)
{
    MsgRecorder msgs;
    Grid g;
    EXPECT_TRUE(g.m.CheckRequired()) << "no required columns";
    g.m.SetRequiredCols({1, 3});
    // The message is built from the column's title in row 0, so the new title is what the last
    // check expects to read.
    g.m.SetCell(3, 0, "数量");
    EXPECT_FALSE(g.m.CheckRequired()) << "row 1 is always tested";
    EXPECT_EQ(msgs.last(), QStringLiteral("编号 不能为空!"));

    g.m.SetCell(1, 1, "A");
    g.m.SetCell(3, 1, "5");
    g.m.SetCell(3, 3, "7");  // row 2 has no code: rows after it count as empty
    msgs.clear();
    EXPECT_TRUE(g.m.CheckRequired());
    EXPECT_EQ(msgs.count(), 0);

    // A code in row 2 makes that row count, and now its missing quantity is reported.
    g.m.SetCell(1, 2, "B");
    EXPECT_FALSE(g.m.CheckRequired());
    EXPECT_EQ(msgs.last(), QStringLiteral("数量 不能为空!"));
}

TEST(ZGridModel, SumColumnSkipsTextAndDashes)
{
    Grid g;
    // Only 1.25, -0.25 and " 3 " count, which gives 4. The text "1-2" adds nothing, not even its
    // leading 1.
    g.fillColumn(4, {"1.25", "-", "abc", "", "-0.25", " 3 ", "1-2"});
    EXPECT_EQ(g.m.SumColumn(4), Money::fromString("4"));
}

TEST(ZGridModel, DrawRules)
{
    Grid g;
    g.m.SetNumericCols({3});
    // A negative amount is red in each case, but loses its minus sign only with finBill. With
    // redBill a positive amount turns red too. Dashes alone are not negative amounts, so they keep
    // both their text and their ink.
    struct Case {
        const char* cell;
        bool redBill, finBill;
        const char* text;
        ZCellLook::Ink ink;
    } cases[] = {
        {"-12.5", false, false, "-12.5", ZCellLook::Red},
        {"-12.5", false, true, "12.5", ZCellLook::Red},
        {"-", false, true, "-", ZCellLook::Normal},
        {"--", false, false, "--", ZCellLook::Normal},
        {" 8 ", false, false, "8", ZCellLook::Normal},
        {"8", true, false, "8", ZCellLook::Red},
        {"-8", true, true, "8", ZCellLook::Red},
    };
    for (const Case& c : cases) {
        g.m.ZARNRedBill = c.redBill;
        g.m.ZARNFinBill = c.finBill;
        g.m.SetCell(3, 2, QString::fromUtf8(c.cell));
        const ZCellLook look = g.m.DrawRule(3, 2);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text)) << c.cell;
        EXPECT_EQ(look.ink, c.ink) << c.cell;
        EXPECT_TRUE(look.rightAligned);
    }
    // Text columns: red only when column 1 holds "√", even on a red bill.
    g.m.ZARNRedBill = true;
    g.m.SetCell(2, 2, "x");
    EXPECT_EQ(g.m.DrawRule(2, 2).ink, ZCellLook::Normal);
    // The blanks around the mark show that the cell is trimmed before it is compared.
    g.m.SetCell(1, 2, " √ ");
    EXPECT_EQ(g.m.DrawRule(2, 2).ink, ZCellLook::Red);
    EXPECT_FALSE(g.m.DrawRule(2, 2).rightAligned);
}

TEST(ZGridModel, ClearCopySwap)
{
    Grid g;
    // More than the initial 9 rows, so that ClearRows can be seen to shrink the grid again.
    g.m.SetRowCount(15);
    g.fillColumn(1, {"a", "b"});
    g.m.CopyRow(1, 3);
    EXPECT_EQ(g.m.Cell(1, 3), QStringLiteral("a"));
    EXPECT_EQ(g.m.Cell(0, 3), QStringLiteral("1")) << "every cell, the number too";
    g.m.SwapRows(1, 2);
    EXPECT_EQ(g.column(1, 1, 2), (QStringList{"b", "a"}));
    g.m.ClearRows();
    EXPECT_EQ(g.m.RowCount(), 9);
    EXPECT_EQ(g.column(1, 1, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(g.m.Cell(0, 8), QStringLiteral("8"));
}

TEST(ZGridModel, EditingThroughTheQtModelWritesTheCell)
{
    Grid g;
    EXPECT_TRUE(g.m.setData(g.m.index(0, 1), "x"));
    EXPECT_EQ(g.m.Cell(2, 1), QStringLiteral("x"));
    // The list counts grid columns, so "2" means Qt column 1, the very cell that was just written.
    g.m.ZARNChkBoxColEx = "2";
    EXPECT_FALSE(g.m.flags(g.m.index(0, 1)) & Qt::ItemIsEditable) << "check-box cells are toggled, not typed";
}

} // namespace
