// The warehouse columns of the bill grids, as the program opens the bills on
// the delivered layouts: the current cell of such a column shows its "…"
// button at once, reached by a click or by the arrow keys, before any key is
// typed into it, and a click on the button runs the warehouse picker for it.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "MainWindowTest.h"
#include "PickerHooks.h"
#include "WindowOpener.h"
#include "fCheckBill.h"
#include "fINBill.h"
#include "fMoveBill.h"
#include "fOutBill.h"
#include "fSupplyBill.h"

#include <QTest>
#include <QToolButton>

namespace {

class BillEllipsis : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        superUserWithTwoWarehouses();
    }

    // The shown columns of the bill's line grid that carry the button.
    static QStringList ellipsisColumns(const DataGrid* grid)
    {
        QStringList fields;
        for (const DataGridColumn& c : grid->columns()) {
            const int mc = grid->columnOfField(c.fieldName);
            if (mc >= 0 && !grid->view()->isColumnHidden(mc) && grid->hasEllipsis(c.fieldName))
                fields << c.fieldName;
        }
        return fields;
    }
    // The button stands over the right end of the cell.
    static bool buttonOverCell(const DataGrid* grid, const QModelIndex& cell)
    {
        const QToolButton* b = grid->ellipsisButton();
        if (!b->isVisible())
            return false;
        const QRect rect = grid->view()->visualRect(cell);
        const QRect at(b->mapTo(grid->view()->viewport(), QPoint(0, 0)), b->size());
        return rect.contains(at.center()) && at.right() == rect.right();
    }
};

} // namespace

TEST_F(BillEllipsis, EveryBillsWarehouseColumnShowsItsButtonOnceCurrentAndPicks)
{
    struct Case {
        const char* function;
        std::function<TfrmNewBaseBill*()> open;
        QStringList fields; // among the shown ellipsis columns
    };
    const Case cases[] = {
        {"InBill", [] { return OpenChildWindow<TfrmInBill>("InBill"); }, {"LocateID"}},
        {"OutBill", [] { return OpenChildWindow<TfrmOutBill>("OutBill"); }, {}},
        {"CheckBill", [] { return OpenChildWindow<TfrmCheckBill>("CheckBill"); }, {"LocateID"}},
        {"MoveBill", [] { return OpenChildWindow<TfrmMoveBill>("MoveBill"); }, {"LocateIDOut", "LocateIDIN"}},
        {"SupplyBill", [] { return OpenChildWindow<TfrmSupplyBill>("SupplyBill"); }, {}},
    };
    MsgRecorder msgs;
    makeForm()->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        TfrmNewBaseBill* bill = c.open();
        ASSERT_NE(bill, nullptr);
        QApplication::processEvents();
        DataGrid* grid = bill->dbgrdData;
        QTableView* view = grid->view();
        const QStringList shown = ellipsisColumns(grid);
        for (const QString& f : c.fields)
            EXPECT_TRUE(shown.contains(f, Qt::CaseInsensitive)) << qPrintable(f) << " in " << qPrintable(shown.join(","));
        if (shown.isEmpty()) {
            bill->Modified = false;
            continue;
        }
        bill->AppendEmptyRow();
        const int row = bill->qryList->rowCount() - 1;
        for (const QString& field : shown) {
            SCOPED_TRACE(qPrintable(field));
            const int column = grid->columnOfField(field);
            const QModelIndex cell = bill->qryList->index(row, column);
            // Another cell current: no button.
            const int code = grid->columnOfField("Code");
            ASSERT_GE(code, 0);
            view->setCurrentIndex(bill->qryList->index(row, code));
            EXPECT_FALSE(grid->ellipsisButton()->isVisible());

            // One click into the cell shows the button.
            view->scrollTo(cell);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            ASSERT_EQ(view->currentIndex(), cell);
            QApplication::processEvents();
            EXPECT_TRUE(buttonOverCell(grid, cell));
            Shot(bill, QStringLiteral("ellipsis_%1_%2.png").arg(QString::fromLatin1(c.function), field));

            // From the shown column on its left, the right arrow.
            const int visual = view->horizontalHeader()->visualIndex(column);
            int left = -1;
            for (int v = visual - 1; v >= 0 && left < 0; --v)
                if (!view->isColumnHidden(view->horizontalHeader()->logicalIndex(v)))
                    left = view->horizontalHeader()->logicalIndex(v);
            if (left >= 0 && !grid->hasEllipsis(grid->fieldName(left))) {
                view->setCurrentIndex(bill->qryList->index(row, left));
                EXPECT_FALSE(grid->ellipsisButton()->isVisible());
                view->setFocus();
                QTest::keyClick(view, Qt::Key_Right);
                ASSERT_EQ(view->currentIndex(), cell);
                QApplication::processEvents();
                EXPECT_TRUE(buttonOverCell(grid, cell));
            }

            // A click on it runs the picker once for the cell's line.
            int picked = 0;
            LocatePicker() = [&picked](QWidget*) {
                ++picked;
                return QString();
            };
            QTest::mouseClick(grid->ellipsisButton(), Qt::LeftButton);
            EXPECT_EQ(picked, 1);
        }
        bill->Modified = false;
    }
}
