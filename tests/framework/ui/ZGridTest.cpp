/*
 * Drives a shown grid by keys, mouse clicks and direct calls, and checks cursor moves, cell
 * editing, check-box columns, sorting and stored column widths. Cells are addressed as column,
 * then row, with the fixed ones counted, so cell (1, 1) is model index (0, 0). GridForm gives each
 * test five titled columns and an active window with the cursor on (1, 1). The tests then set
 * handlers, column lists or flags on the grid before sending input.
 */
#include "MsgRecorder.h"
#include "Registry.h"
#include "ZStringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct GridForm {
    ZGrid grid;
    GridForm()
    {
        // The tests refer to these columns by position: 0 is the fixed number column, 3 the
        // quantity and 4 the check-box column.
        grid.SetTitles({"序号", "编号", "名称", "数量", "选"});
        grid.SetupGrid();
        grid.show();
        QApplication::setActiveWindow(&grid);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        grid.SetCurrentCell(1, 1);
    }
    // Keys go where the user's keys go: the open cell editor once typing started.
    void type(const QString& text)
    {
        // The focus widget is looked up for each character, because the first one opens an editor
        // that receives the rest. toLatin1 gives 0 for a character outside Latin-1, so the text
        // must stay within it.
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    QPoint cellCentre(int col, int row)
    {
        // The model leaves out the fixed row and column and takes the row first: cellCentre(3, 4)
        // asks for index(3, 2).
        const QModelIndex i = grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols());
        return grid.visualRect(i).center();
    }
};

TEST(ZGrid, VetoKeepsTheCursorForKeysClicksAndCode)
{
    GridForm f;
    int asked = 0;
    f.grid.OnZarnItemChanged = [&](ZGrid*, bool& canLoseFocus) {
        ++asked;
        canLoseFocus = false;
    };
    QTest::keyClick(&f.grid, Qt::Key_Right);
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(3, 4));
    EXPECT_FALSE(f.grid.SetCurrentCell(2, 2));
    EXPECT_EQ(f.grid.Col(), 1);
    EXPECT_EQ(f.grid.Row(), 1);
    // The view's own current index has to agree with Col and Row, or keys would act on another
    // cell than the grid reports.
    EXPECT_EQ(f.grid.currentIndex(), f.grid.model()->index(0, 0));
    // Right, Down, the click and the call ask once each, so no path gets round the handler or asks
    // twice.
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(f.grid.LastSelectionAllowed());

    f.grid.OnZarnItemChanged = nullptr;
    QTest::keyClick(&f.grid, Qt::Key_Down);
    EXPECT_EQ(f.grid.Row(), 2);
    EXPECT_EQ(f.grid.PreviousRow(), 1);
    EXPECT_EQ(f.grid.HighestRow(), 2);
}

TEST(ZGrid, SkipColumnsCannotBeEntered)
{
    GridForm f;
    f.grid.SetSkipCols({2});
    EXPECT_FALSE(f.grid.SetCurrentCell(2, 1));
    // The refused call left the cursor in column 1, so Enter goes from 1 to 3.
    QTest::keyClick(&f.grid, Qt::Key_Return);
    EXPECT_EQ(f.grid.Col(), 3) << "Enter passes over the skip column";
}

TEST(ZGrid, EnterAtTheEndOfTheSecondToLastRowAppendsARow)
{
    GridForm f;
    // The count includes the title row: rows are 0 to 8, row 7 is the second to last and column 4
    // the last. Enter there moves to the first column of row 8 and adds row 9, which gets its
    // number in column 0.
    ASSERT_EQ(f.grid.RowCount(), 9);
    ASSERT_TRUE(f.grid.SetCurrentCell(4, 7));
    QTest::keyClick(&f.grid, Qt::Key_Return);
    EXPECT_EQ(f.grid.Col(), 1);
    EXPECT_EQ(f.grid.Row(), 8);
    EXPECT_EQ(f.grid.RowCount(), 10);
    EXPECT_EQ(f.grid.Cells(0, 9), QStringLiteral("9"));
}

TEST(ZGrid, TypingEditsTheCellSetsModifiedAndNumericColumnsReadItAsWritten)
{
    MsgRecorder msgs;
    GridForm f;
    f.grid.SetNumericCols({3});
    EXPECT_FALSE(f.grid.Modified);
    f.type(QStringLiteral("A1"));
    // Enter goes to the open editor, not to the grid; it stores the text and moves one column on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.grid.Cells(1, 1), QStringLiteral("A1"));
    EXPECT_TRUE(f.grid.Modified);
    EXPECT_EQ(f.grid.Col(), 2);

    // No key is dropped: what is no number as written, or no amount holds,
    // is refused by line and title, the cell as it was.
    f.grid.SetCells(3, 1, QStringLiteral("4"));
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"x-1a.5", "\"x-1a.5\"不是数字"},
        {"1e400", "\"1e400\"不是数字"},
        {"1,5", "\"1,5\"不是数字"},
        {"1.2.3", "\"1.2.3\"不是数字"},
        {"99999999999999999999", "\"99999999999999999999\"超出数值范围"},
    };
    for (const auto& c : cases) {
        msgs.clear();
        ASSERT_TRUE(f.grid.SetCurrentCell(3, 1));
        f.type(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Queued events run before the checks, in case the grid brings the cursor back or reports
        // from the event queue.
        QApplication::processEvents();
        EXPECT_EQ(f.grid.Cells(3, 1), QStringLiteral("4")) << c.typed;
        // The message is put together from row, column title, typed text and reason, for example
        // 第1行数量"1,5"不是数字，请重输!
        EXPECT_EQ(msgs.last(), QStringLiteral("第1行数量") + QString::fromUtf8(c.refusal) + QStringLiteral("，请重输!"));
        // The cursor back on the refused cell: what is typed again goes there.
        EXPECT_EQ(f.grid.Col(), 3) << c.typed;
        EXPECT_EQ(f.grid.Row(), 1) << c.typed;
    }
    // No SetCurrentCell here: the text reaches (3, 1) only because the last refusal put the cursor
    // back there. The empty cell (4, 1) shows that nothing spilled into the next column.
    f.type(QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.grid.Cells(3, 1), QStringLiteral("7"));
    EXPECT_EQ(f.grid.Cells(4, 1), QString());
    msgs.clear();
    ASSERT_TRUE(f.grid.SetCurrentCell(3, 1));
    f.type(QStringLiteral("-1.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.grid.Cells(3, 1), QStringLiteral("-1.5"));
    EXPECT_EQ(msgs.count(), 0);
}

TEST(ZGrid, CheckBoxColumnsToggleBySpaceAndBySecondClick)
{
    GridForm f;
    f.grid.SetZARNChkBoxColEx(QStringLiteral("4"));
    ASSERT_TRUE(f.grid.SetCurrentCell(4, 2));
    QTest::keyClick(&f.grid, Qt::Key_Space);
    EXPECT_EQ(f.grid.Cells(4, 2), QStringLiteral("√"));
    QTest::keyClick(&f.grid, Qt::Key_X);
    EXPECT_EQ(f.grid.Cells(4, 2), QStringLiteral("√")) << "no typing into a check-box cell";

    // The cursor is still on (4, 2), so this click only moves it; the second click finds the cell
    // current and toggles it.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(4, 3));
    EXPECT_EQ(f.grid.Cells(4, 3), QString()) << "the first click only moves there";
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(4, 3));
    EXPECT_EQ(f.grid.Cells(4, 3), QStringLiteral("√"));

    // The flag stops toggling by mouse: the cell is already current, so this click would otherwise
    // clear it.
    f.grid.ZARNChkBoxEnabled = false;
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(4, 3));
    EXPECT_EQ(f.grid.Cells(4, 3), QStringLiteral("√"));
    QTest::keyClick(&f.grid, Qt::Key_Space);
    EXPECT_EQ(f.grid.Cells(4, 3), QString()) << "space toggles whatever ZARNChkBoxEnabled says";
}

TEST(ZGrid, TitleClickSortsOnlyWhenAllowed)
{
    GridForm f;
    const QStringList codes{"B", "C", "A"};
    for (int i = 0; i < codes.size(); ++i)
        f.grid.SetCells(1, i + 1, codes[i]);
    // Header section 0 is grid column 1, since the fixed column is not part of the model.
    const int x = f.grid.horizontalHeader()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(f.grid.Cells(1, 1), QStringLiteral("B"));
    f.grid.ZARNAllowSort = true;
    QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    // The first permitted click sorts upwards and the next one downwards. Only three of the eight
    // rows have a code, and the empty ones must not come before "A", as they would in a plain
    // string comparison.
    EXPECT_EQ(f.grid.Cells(1, 1), QStringLiteral("A"));
    QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(f.grid.Cells(1, 1), QStringLiteral("C"));
}

TEST(ZGrid, ColumnWidthsRoundTripThroughTheRegistry)
{
    const QString key = QStringLiteral("KVSoft\\test\\FormFormat\\货品资料");
    {
        // This grid is gone before the second is built, so the widths can reach g only through the
        // registry.
        GridForm f;
        f.grid.SetColWidth(0, 31);
        f.grid.SetColWidth(2, 120);
        f.grid.SaveColWidths(key);
    }
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, QStringLiteral("Col2")), QStringLiteral("120"));
    // Replaces two entries with a blank and a word, neither of which can be read as a width.
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("Col3"), QStringLiteral(" "));
    RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("Col4"), QStringLiteral("wide"));
    GridForm g;
    // Read before loading, so the test does not depend on what the default widths are.
    const int before3 = g.grid.ColWidth(3), before4 = g.grid.ColWidth(4);
    g.grid.LoadColWidths(key);
    EXPECT_EQ(g.grid.ColWidth(0), 31);
    EXPECT_EQ(g.grid.ColWidth(2), 120);
    EXPECT_EQ(g.grid.ColWidth(3), before3) << "empty value leaves the width";
    EXPECT_EQ(g.grid.ColWidth(4), before4) << "a value that is not a number too";
}

} // namespace
