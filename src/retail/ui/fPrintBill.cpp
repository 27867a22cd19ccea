/*
 * Lists a till's bills of the current day and prints the chosen one's receipt again. The caller
 * puts the till into gDialog.PickedValue before showing the window; FormShow takes it from there
 * and LoadBills fills the grid. Enter or the print button sends the current bill through reprintOf
 * to ReceiptPrinter and closes the window. A double click opens the same receipt in the designer
 * and leaves the list open.
 */
#include "fPrintBill.h"

#include "BillSql.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PrintBillData.h"
#include "ReceiptPrinter.h"
#include "SqlServices.h"
#include "fBaseGridEx.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sorting reads this role instead of the displayed text, by which "10" would come before "9".
constexpr int SortRole = Qt::UserRole + 1;

QStandardItem* cell(const QString& text, const QVariant& sortKey)
{
    auto* item = new QStandardItem(text);
    item->setData(sortKey, SortRole);
    item->setEditable(false);
    return item;
}

// The receipt of a stored bill with the three amounts its pay rows give.
RptReport reprintOf(const QString& number, QList<QPair<QString, QString>>& memos)
{
    // The pay rows are read once and serve both the payment figures and the report. The memos go
    // back separately because the callers set them later, in the callback they hand to
    // ReceiptPrinter.
    const QList<PrintBillData::PayRow> rows = PrintBillData::StoredPayRows(number);
    memos = PrintBillData::Memos(PrintBillData::StoredFigures(rows, PrintBillData::BillTotal(number)));
    return PrintBillData::ReceiptReport(number, rows, true);
}

} // namespace

TfrmPrintBill::TfrmPrintBill(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmPrintBill"));
    setWindowTitle(QStringLiteral("重打小票"));
    FirstSize = QSize(520, 360);
    // The five columns follow the field order of the bills statement, which LoadBills reads by
    // position 0 to 4.
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setSortRole(SortRole);
    const QStringList fields{QStringLiteral("MatIOID"), QStringLiteral("CustomerNM"), QStringLiteral("MatCount"),
                             QStringLiteral("MatQty"), QStringLiteral("MatTotal")};
    const QStringList titles{QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("品种"),
                             QStringLiteral("数量"), QStringLiteral("金额")};
    for (int c = 0; c < fields.size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, titles[c]);
        // The field name goes under UserRole, beside the displayed title of the same column.
        m_model->setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    }
    grdBills = new DataGrid(PanelRight);
    grdBills->setObjectName(QStringLiteral("grdBills"));
    grdBills->setModel(m_model);
    grdBills->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBills->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows already read are sorted where they are.
    grdBills->view()->setSortingEnabled(true);
    grdBills->view()->horizontalHeader()->setSortIndicatorShown(true);
    auto* layout = new QVBoxLayout(PanelRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdBills);
    // Two buttons only: 打印 (Enter) and 返回 (Esc); the base's 保存 and 返回 go.
    btnSave->hide();
    btnExit->hide();
    btnOK = addToolButton(QStringLiteral("btnOK"), QStringLiteral("打印"), true);
    btnCancel = addToolButton(QStringLiteral("btnCancel"), QStringLiteral("返回"), true);
    connect(btnOK, &QToolButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { reject(); });
    connect(grdBills->view(), &QAbstractItemView::doubleClicked, this, [this] { DesignReceipt(); });
}

void TfrmPrintBill::FormShow()
{
    // Replaces a Till set earlier, and must come before LoadBills, which selects by it.
    Till = gDialog.PickedValue;
    TFormBaseModal::FormShow();
    LoadBills();
    LoadGridWidths(windowTitle(), grdBills, -1, 0);
    if (m_model->rowCount() > 0)
        grdBills->view()->setFocus();
}

bool TfrmPrintBill::FormCloseQuery()
{
    SaveGridWidths(windowTitle(), grdBills);
    return TFormBaseModal::FormCloseQuery();
}

void TfrmPrintBill::LoadBills()
{
    // Removes just the rows; clear() would drop the header titles and field names as well.
    m_model->removeRows(0, m_model->rowCount());
    // "Today" is the date of this computer at the time of loading.
    const SqlCondition s = PrintBillData::TodayBillsStatement(Till, QDate::currentDate());
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    while (q.next()) {
        // The three figures are shown as text but sorted by their whole-number units, so 9 comes
        // before 10. Appending does not sort, so new rows stand in the order of the statement
        // until a title is clicked.
        const Money count = Money::fromVariant(q.value(2));
        const Money qty = Money::fromVariant(q.value(3));
        const Money total = Money::fromVariant(q.value(4));
        m_model->appendRow({cell(FieldText(q, 0).trimmed(), FieldText(q, 0).trimmed()),
                            cell(FieldText(q, 1).trimmed(), FieldText(q, 1).trimmed()),
                            cell(count.toPlainString(), qlonglong(count.units())),
                            cell(qty.toPlainString(), qlonglong(qty.units())),
                            cell(total.toString(2), qlonglong(total.units()))});
    }
    // Makes the first bill current, so Enter can print it without a selection being made.
    if (m_model->rowCount() > 0)
        grdBills->view()->setCurrentIndex(m_model->index(0, 0));
}

QString TfrmPrintBill::ChosenBill() const
{
    // No proxy model lies between, and sorting moves the items themselves, so the view's row is
    // also the model's row.
    const QModelIndex current = grdBills->view()->currentIndex();
    return current.isValid() ? m_model->item(current.row(), 0)->text().trimmed() : QString();
}

void TfrmPrintBill::btnOKClick()
{
    const QString number = ChosenBill();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选中要重打的单号!"), MB_OK | MB_ICONWARNING);
        return;
    }
    QList<QPair<QString, QString>> memos;
    RptReport report = reprintOf(number, memos);
    // The callback holds memos by reference, so the list has to live until Print returns.
    ReceiptPrinter::Print(report, this, windowTitle(), true, [&](RptReport& r) { PrintBillData::SetMemos(r, memos); });
    accept();
}

// The first press of a double click makes the row current, so ChosenBill gives the clicked bill.
// Unlike btnOKClick, this does not close the window.
void TfrmPrintBill::DesignReceipt()
{
    const QString number = ChosenBill();
    QList<QPair<QString, QString>> memos;
    RptReport report = reprintOf(number, memos);
    ReceiptPrinter::Design(report, this, windowTitle(), [&](RptReport& r) { PrintBillData::SetMemos(r, memos); });
}

void TfrmPrintBill::keyPressEvent(QKeyEvent* e)
{
    // Enter prints the current bill; other keys are left to the base window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btnOKClick();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
