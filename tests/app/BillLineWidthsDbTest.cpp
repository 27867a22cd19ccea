// The first line of the bill windows as a user types it, on the delivered
// rows of a fresh database: a click into the empty grid, the code typed into
// its cell, the line's size cells clicked and typed. Every column fits the
// line's values before the user types on, a click lands in the column drawn
// under it, the typed sizes land in the sizes clicked, and no Enter leaves
// its view a commit for an editor it has let go.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GridWidthFit.h"
#include "MainWindowTest.h"
#include "SqlServices.h"
#include "SystemParams.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fBoxBill.h"
#include "fINBill.h"
#include "fInList.h"
#include "fMoveBill.h"
#include "fOutBill.h"
#include "fSupplyBill.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Nine characters: wider than a column's delivered width.
const QString kCode = QStringLiteral("T24000001");

struct BillWindow {
    const char* caption;
    const char* entry;    // the menu entry
    // The window the entry opened, its header filled for a line.
    std::function<TfrmNewBaseBill*(TMainForm*)> open;
};

template <typename T>
T* child(TMainForm* f)
{
    return f->findChild<T*>();
}

const BillWindow kWindows[] = {
    {"入库单", "actInBill",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* list = child<TfrmInList>(f);
         if (!list)
             return nullptr;
         list->btnNew->click();
         auto* bill = child<TfrmInBill>(f);
         if (bill) {
             bill->edtProviderID->setText(QStringLiteral("P01"));
             bill->edtLocateID->setText(QStringLiteral("101"));
         }
         return bill;
     }},
    {"调拨单", "actMoveBill",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* bill = child<TfrmMoveBill>(f);
         if (bill) {
             bill->edtLocateID->setText(QStringLiteral("101"));
             bill->edtLocateIDIn->setText(QStringLiteral("102"));
         }
         return bill;
     }},
    {"出货单", "actOutBill",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* bill = child<TfrmOutBill>(f);
         if (bill)
             bill->edtCustomerID->setText(QStringLiteral("C01"));
         return bill;
     }},
    {"配货单", "actSupplyBill",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* bill = child<TfrmSupplyBill>(f);
         if (bill) {
             bill->edtLocateID->setText(QStringLiteral("101"));
             bill->edtlocateIDIn->setText(QStringLiteral("102"));
         }
         return bill;
     }},
    {"装箱单", "actSupplyBill",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* supply = child<TfrmSupplyBill>(f);
         if (!supply)
             return nullptr;
         // Packed for the supply bill stored in the step before.
         supply->LoadBill(SQLFirstValue(QStringLiteral("SELECT MAX(POID) FROM Supply")));
         supply->btnBox->click();
         auto* box = child<TfrmBoxBill>(f);
         if (box) {
             box->edtLocateID->setText(QStringLiteral("101"));
             box->edtLocateIDIN->setText(QStringLiteral("102"));
         }
         return box;
     }},
};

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

class BillLineWidths : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        superUserWithTwoWarehouses();
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}});
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "甲厂"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", kCode}, {"KeyMatID", "M1"}, {"Name", "女式圆领短袖T恤衫"},
                          {"Model", "红"}, {"CostPrice", 40}, {"QuotePrice", 99}});
        InsertRow("mmfsize", {{"MatID", "M1"}, {"Size1", 1}, {"Size2", 1}, {"Size3", 1}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 30}, {"Size1", 10}, {"Size2", 10}, {"Size3", 10}});
    }

    // Runs the events as a live window does between a user's actions.
    static void pause() { QTest::qWait(20); }

    // Types text at the keyboard's focus, then Enter.
    static void typeAtFocus(QWidget* fallback, const QString& text)
    {
        for (const QChar ch : text) {
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
            QTest::keyClick(at, ch.toLatin1());
        }
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        QTest::keyClick(at, Qt::Key_Return);
    }

    // Clicks the cell of the field on the row where the user sees it; the
    // cell the click made current.
    static QString click(TfrmNewBaseBill* bill, int row, const char* field)
    {
        QTableView* view = bill->dbgrdData->view();
        const QModelIndex cell = bill->qryList->index(row, bill->dbgrdData->columnOfField(QString::fromLatin1(field)));
        view->scrollTo(cell);
        pause();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        const QModelIndex now = view->currentIndex();
        return now.row() == row ? bill->dbgrdData->fieldName(now.column()) : QStringLiteral("row %1").arg(now.row());
    }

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
    for (const BillWindow& b : kWindows) {
        SCOPED_TRACE(b.caption);
        f->findChild<QAction*>(QString::fromLatin1(b.entry))->trigger();
        QCoreApplication::processEvents();
        TfrmNewBaseBill* bill = b.open(f);
        ASSERT_NE(bill, nullptr);
        bill->activateWindow();
        pause();
        QTableView* view = bill->dbgrdData->view();
        ASSERT_EQ(bill->qryList->rowCount(), 0);

        // A click into the empty grid starts the first line; the code is
        // typed into its cell.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(bill->qryList->rowCount(), 1);
        pause();
        ASSERT_EQ(click(bill, 0, "Code").toLower(), "code");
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
            ASSERT_EQ(click(bill, 0, size).toLower(), QString::fromLatin1(size).toLower());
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
        bill->Modified = false;
        if (bill->isWindow())
            bill->close();
        f->CloseChildForms(TFormBase::staticMetaObject);
        QCoreApplication::processEvents();
        flushDeletes();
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
    bill->Modified = false;
    f->CloseChildForms(TFormBase::staticMetaObject);
    QCoreApplication::processEvents();
    flushDeletes();
}
