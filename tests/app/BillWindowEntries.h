#pragma once
// The stock-bill windows as a user opens them from the menu of a fresh
// database, each with its header filled for a line, the goods their first
// line takes, and the user's clicks and keys on their line grid.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "MainWindowTest.h"
#include "SqlServices.h"
#include "TypedNumberTexts.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fBoxBill.h"
#include "fCheckBill.h"
#include "fCheckList.h"
#include "fINBill.h"
#include "fINBillFee.h"
#include "fInList.h"
#include "fMoveBill.h"
#include "fOutBill.h"
#include "fOutBillPos.h"
#include "fSupplyBill.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <functional>

namespace BillWindowEntries {

// Nine characters: wider than a column's delivered width.
inline const QString kCode = QStringLiteral("T24000001");
// The goods' sizes: the first three.
inline constexpr int kSizes = 3;

struct BillWindow {
    const char* caption;
    const char* entry; // the menu entry; empty: the window opens by itself
    // The window the entry opened, its header filled for a line.
    std::function<TfrmNewBaseBill*(TMainForm*)> open;
};

template <typename T>
T* child(TMainForm* f)
{
    return f->findChild<T*>();
}

inline TfrmNewBaseBill* openInBill(TMainForm* f)
{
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
}

inline TfrmNewBaseBill* openMoveBill(TMainForm* f)
{
    auto* bill = child<TfrmMoveBill>(f);
    if (bill) {
        bill->edtLocateID->setText(QStringLiteral("101"));
        bill->edtLocateIDIn->setText(QStringLiteral("102"));
    }
    return bill;
}

inline TfrmNewBaseBill* openOutBill(TMainForm* f)
{
    auto* bill = child<TfrmOutBill>(f);
    if (bill)
        bill->edtCustomerID->setText(QStringLiteral("C01"));
    return bill;
}

inline TfrmNewBaseBill* openSupplyBill(TMainForm* f)
{
    auto* bill = child<TfrmSupplyBill>(f);
    if (bill) {
        bill->edtLocateID->setText(QStringLiteral("101"));
        bill->edtlocateIDIn->setText(QStringLiteral("102"));
    }
    return bill;
}

inline TfrmNewBaseBill* openBoxBill(TMainForm* f)
{
    auto* supply = child<TfrmSupplyBill>(f);
    if (!supply)
        return nullptr;
    // Packed for the supply bill stored in the step before, where there is one.
    const QString stored = SQLFirstValue(QStringLiteral("SELECT MAX(POID) FROM Supply"));
    if (!stored.isEmpty())
        supply->LoadBill(stored);
    supply->btnBox->click();
    auto* box = child<TfrmBoxBill>(f);
    if (box) {
        box->edtLocateID->setText(QStringLiteral("101"));
        box->edtLocateIDIN->setText(QStringLiteral("102"));
    }
    return box;
}

// The five windows whose first line the line-width test follows.
inline const BillWindow kLineWindows[] = {
    {"入库单", "actInBill", openInBill},     {"调拨单", "actMoveBill", openMoveBill},
    {"出货单", "actOutBill", openOutBill},   {"配货单", "actSupplyBill", openSupplyBill},
    {"装箱单", "actSupplyBill", openBoxBill},
};

// Every stock-bill window whose lines are typed.
inline const BillWindow kAllWindows[] = {
    {"入库单", "actInBill", openInBill},
    {"费用入库单", "actInBillFee",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* bill = child<TfrmInBillFee>(f);
         if (bill) {
             bill->edtProviderID->setText(QStringLiteral("P01"));
             bill->edtLocateID->setText(QStringLiteral("101"));
         }
         return bill;
     }},
    {"调拨单", "actMoveBill", openMoveBill},
    {"出货单", "actOutBill", openOutBill},
    {"配货单", "actSupplyBill", openSupplyBill},
    {"装箱单", "actSupplyBill", openBoxBill},
    {"盘点单", "actCheckBill",
     [](TMainForm* f) -> TfrmNewBaseBill* {
         auto* list = child<TfrmCheckList>(f);
         if (!list)
             return nullptr;
         list->btnNew->click();
         auto* bill = child<TfrmCheckBill>(f);
         if (bill)
             bill->edtLocateID->setText(QStringLiteral("101"));
         return bill;
     }},
    {"零售单", "",
     [](TMainForm*) -> TfrmNewBaseBill* { return OpenChildWindow<TfrmOutBillPos>(QStringLiteral("PosOutBillReport")); }},
};

// A fresh database with a super user, two warehouses, a customer, a
// provider and the goods kCode with its kSizes sizes in stock at 101.
class Fixture : public MainWindowTest {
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

    static QWidget* focusOr(QWidget* fallback)
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    }

    // Types text key by key at the keyboard's focus (a character beyond
    // ASCII as the key event an input method gives), then Enter.
    static void typeAtFocus(QWidget* fallback, const QString& text)
    {
        for (const QChar ch : text)
            TypedNumberTexts::typeKey(focusOr(fallback), ch);
        QTest::keyClick(focusOr(fallback), Qt::Key_Return);
    }

    // Clicks the cell of the field on the row where the user sees it; the
    // cell the click made current.
    static QString click(TfrmNewBaseBill* bill, int row, const QString& field)
    {
        QTableView* view = bill->dbgrdData->view();
        const QModelIndex cell = bill->qryList->index(row, bill->dbgrdData->columnOfField(field));
        view->scrollTo(cell);
        pause();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        const QModelIndex now = view->currentIndex();
        return now.row() == row ? bill->dbgrdData->fieldName(now.column()) : QStringLiteral("row %1").arg(now.row());
    }

    // The window of b opened from its entry.
    static TfrmNewBaseBill* open(TMainForm* f, const BillWindow& b)
    {
        if (*b.entry) {
            f->findChild<QAction*>(QString::fromLatin1(b.entry))->trigger();
            QCoreApplication::processEvents();
        }
        TfrmNewBaseBill* bill = b.open(f);
        if (bill) {
            bill->activateWindow();
            pause();
        }
        return bill;
    }

    // The bill closed without a question, as every child of the main window.
    static void close(TMainForm* f, TfrmNewBaseBill* bill)
    {
        bill->Modified = false;
        if (bill->isWindow())
            bill->close();
        f->CloseChildForms(TFormBase::staticMetaObject);
        QCoreApplication::processEvents();
        flushDeletes();
    }
};

} // namespace BillWindowEntries
