// The first line of the bill windows as a user types it, on the delivered
// rows of a fresh database: a click into the empty grid, the code typed into
// its cell, the line's size cells clicked and typed. Every column fits the
// line's values before the user types on, a click lands in the column drawn
// under it, the typed sizes land in the sizes clicked, and no Enter leaves
// its view a commit for an editor it has let go.

#include "BillWindowEntries.h"
#include "GridWidthFit.h"
#include "Money.h"
#include "SystemParams.h"

#include <QDate>
#include <QHeaderView>
#include <QStyle>

namespace {

using namespace BillWindowEntries;

// Qt's warnings while alive, for the test to read.
class QtWarnings {
public:
    QtWarnings()
    {
        s_seen.clear();
        m_previous = qInstallMessageHandler(&record);
    }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    // The warnings naming an editor its view no longer has.
    static QStringList strayEditors()
    {
        QStringList found;
        for (const QString& m : s_seen)
            if (m.contains(QLatin1String("does not belong to this view")))
                found << m;
        return found;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            s_seen << text;
    }
    inline static QStringList s_seen;
    QtMessageHandler m_previous = nullptr;
};

class BillLineWidths : public Fixture {
protected:
    // The shown columns of the row whose width does not show their text whole.
    static QStringList cutShort(TfrmNewBaseBill* bill, int row)
    {
        QTableView* view = bill->dbgrdData->view();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        QStringList cut;
        for (int c = 0; c < bill->qryList->columnCount(); ++c) {
            if (view->isColumnHidden(c) || ColumnWidthHeld(bill->dbgrdData, c))
                continue;
            const QString text = bill->qryList->index(row, c).data().toString();
            const int need = std::min(view->fontMetrics().horizontalAdvance(text) + 2 * margin, GridWidthFit::Cap);
            if (view->columnWidth(c) < need)
                cut << bill->dbgrdData->fieldName(c) + QLatin1Char('=') + text;
        }
        return cut;
    }
};

} // namespace

TEST_F(BillLineWidths, AFirstLineFitsItsValuesAndTakesSizesWhereTheUserClicks)
{
    QtWarnings warnings;
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    for (const BillWindow& b : kLineWindows) {
        SCOPED_TRACE(b.caption);
        TfrmNewBaseBill* bill = open(f, b);
        ASSERT_NE(bill, nullptr);
        QTableView* view = bill->dbgrdData->view();
        ASSERT_EQ(bill->qryList->rowCount(), 0);

        // A click into the empty grid starts the first line; the code is
        // typed into its cell.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(bill->qryList->rowCount(), 1);
        pause();
        ASSERT_EQ(click(bill, 0, QStringLiteral("Code")).toLower(), "code");
        typeAtFocus(view, kCode);
        pause();
        ASSERT_EQ(bill->qryList->value(0, "Name").toString(), "女式圆领短袖T恤衫") << qPrintable(msgs.last());
        // A line's number counts the lines, itself among them, as soon as it is typed.
        if (bill->qryList->hasField("RCount"))
            EXPECT_EQ(bill->qryList->value(0, "RCount").toString(), "1");
        // Every column shows the line's values whole once the code is in,
        // before the user types on.
        pause();
        EXPECT_EQ(cutShort(bill, 0), QStringList());

        // The sizes go where the user clicks, one click after the other.
        for (const auto& [size, qty] : {std::pair{"Size1", "2"}, {"Size2", "3"}, {"Size3", "4"}}) {
            if (!bill->qryList->hasField(QString::fromLatin1(size)))
                continue;
            const int col = bill->dbgrdData->columnOfField(QString::fromLatin1(size));
            if (col < 0 || view->isColumnHidden(col))
                continue;
            ASSERT_EQ(click(bill, 0, QString::fromLatin1(size)).toLower(), QString::fromLatin1(size).toLower());
            typeAtFocus(view, QString::fromLatin1(qty));
            EXPECT_EQ(bill->qryList->value(0, size).toString(), qty) << qPrintable(msgs.last());
        }
        pause();
        EXPECT_EQ(cutShort(bill, 0), QStringList());
        EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Qty").toString()), Money::fromInt(9));
        // Every editor the Enters closed was the view's own.
        EXPECT_EQ(QtWarnings::strayEditors(), QStringList());
        // A line's number counts the lines, itself among them.
        if (bill->qryList->hasField("RCount"))
            EXPECT_EQ(bill->qryList->value(0, "RCount").toString(), "1");
        close(f, bill);
    }
}

// A stored stock-out bill opened from its list shows its goods codes whole,
// as its lines showed them when they were typed.
TEST_F(BillLineWidths, AStoredOutBillShownAgainFitsItsLines)
{
    MsgRecorder msgs;
    InsertRow("MatOut", {{"MatIOID", "OUT9"}, {"CustomerID", "C01"}, {"LocateID", "101"}, {"State", "未审核"},
                         {"FillDate", QDate::currentDate()}, {"OutKind", "出货"}, {"TabNM", "李四"}});
    InsertRow("MatOutList", {{"MatIOID", "OUT9"}, {"MatID", "M1"}, {"Model", "红"}, {"LocateID", "101"}, {"Qty", 3},
                             {"Size1", 3}, {"Price", 99}, {"Total", 297}, {"QuotePrice", 99}, {"QuoteTotal", 297}});
    TMainForm* f = makeForm();
    f->show();
    auto* bill = qobject_cast<TfrmOutBill*>(OpenKeyedWindow("OutBill", "OUT9"));
    ASSERT_NE(bill, nullptr) << qPrintable(msgs.last());
    bill->activateWindow();
    pause();
    ASSERT_EQ(bill->qryList->rowCount(), 1);
    ASSERT_EQ(bill->qryList->value(0, "Code").toString(), kCode);
    pause();
    EXPECT_EQ(cutShort(bill, 0), QStringList());
    close(f, bill);
}
