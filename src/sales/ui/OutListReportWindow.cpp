/*
 * Runs the common part of a report window: it builds the filter box, routes keys and
 * double-clicks, and prints the grid. Filter input ends in RefreshList, either straight from Enter
 * or after a picked code has been turned into a name. Printing and designing both start from
 * PrintReport, and FillMemos then sets the dates and the place, for which a subclass must supply
 * MemoRange.
 */
#include "OutListReportWindow.h"

#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "FormSupport.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "OutListReportData.h"
#include "PickerHooks.h"
#include "SqlServices.h"
#include "ReportList.h"
#include "SqlListModel.h"
#include "ZFieldText.h"
#include "fShowMatImage.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

OutListReportWindow::OutListReportWindow(QWidget* parent) : TfrmBaseListEx(parent)
{
    for (QToolButton* b : {btnSave, btnRefresh, btnNew, btnModify, btnDelete, btnConfirm})
        b->hide();
    btnCode->setText(QStringLiteral("执行查询"));
    // The box only gets its parent here, not a place in a layout; ShopSalesReportWindow, for one,
    // inserts it into its bar.
    edtLocate = new QLineEdit(Panel1);
    edtLocate->setObjectName(QStringLiteral("edtLocate"));
    watchBox(edtLocate);
    watchBox(cbxID);

    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { DBGrdDataDblClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

void OutListReportWindow::FormCreate()
{
    // The layout waits for this step because LayoutId is virtual: called from the constructor, it
    // would not reach a subclass's version.
    TfrmBaseListEx::FormCreate();
    loadLayout();
}

void OutListReportWindow::watchBox(QWidget* box)
{
    box->installEventFilter(this);
}

QDate OutListReportWindow::PeriodBeginOrToday()
{
    const QDate today = QDate::currentDate();
    // The first ten characters drop a time part, so "2024-03-01 00:00:00" is read as 2024-03-01.
    // Text that gives no valid date falls back to today.
    const QDate begin = QDate::fromString(GetPeriodBegin(0, today).left(10), QStringLiteral("yyyy-MM-dd"));
    return begin.isValid() ? begin : today;
}

bool OutListReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so neither the box nor the base's filter sees it.
    if (IsEnterPress(event)) {
        EnterPressed(watched);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == edtLocate) {
        edtLocatePick();
        return true;
    }
    return TfrmBaseListEx::eventFilter(watched, event);
}

void OutListReportWindow::EnterPressed(QObject*)
{
    RefreshList();
}

QString OutListReportWindow::LayoutId() const
{
    return OutListReportData::LayoutId;
}

void OutListReportWindow::loadLayout()
{
    LoadGridLayout(LayoutId());
}

void OutListReportWindow::edtLocatePick()
{
    TakePickedName(edtLocate, QStringLiteral("Locate"), QStringLiteral("LocateID"), LocatePicker()(this).trimmed());
}

void OutListReportWindow::TakePickedName(QLineEdit* box, const QString& table, const QString& keyField,
                                         const QString& code)
{
    if (code.isEmpty())
        return;
    QString name;
    // The name is fetched before the box is touched, so a failed query leaves the box and the list
    // as they were.
    try {
        name = LookupFieldValue(table, keyField, code, QStringLiteral("Name"));
    } catch (const SqlError&) {
        return;
    }
    if (name.trimmed().isEmpty())
        return;
    // The text goes in before the refresh, so a query that reads the box finds the new name.
    box->setText(name.trimmed());
    RefreshList();
}

void OutListReportWindow::ExecDialog(QDialog* dialog)
{
    dialog->exec();
}

void OutListReportWindow::ShowPicture(const QString& code)
{
    ShowGoodsPicture(code, this);
}

void OutListReportWindow::DBGrdDataDblClick()
{
    if (const auto code = ReportList::CurrentText(*this, QStringLiteral("Code")))
        ShowPicture(*code);
}

// ---- print and layout

RptTemplate OutListReportWindow::BuiltInTemplate()
{
    RptTemplate grid;
    BuildGridReport(grid);
    return OutListReportData::PrintTemplate(windowTitle(), grid);
}

RptReport OutListReportWindow::PrintReport()
{
    return ReportList::Report(*this, BuiltInTemplate(), OutListReportData::PrintDataset);
}

void OutListReportWindow::btnPrintClick()
{
    GoodsPrinter printer(this, DBGrdData, QStringLiteral("报表 - "));
    // The right is checked before the report is built, so a refused print reads no rows.
    if (!printer.MayPrint())
        return;
    RptReport report = PrintReport();
    printer.Print(report, QString(), true, [this](RptReport& r) { FillMemos(r); });
}

void OutListReportWindow::FillMemos(RptReport& report) const
{
    QDate begin, end;
    MemoRange(begin, end);
    // With no format set, 5 March 2024 prints as 2024-03-05; a set format is first converted to
    // Qt's notation.
    const QString format =
        gSettings.DateFormatStr.isEmpty() ? QStringLiteral("yyyy-MM-dd") : QtDateFormat(gSettings.DateFormatStr);
    report.setMemo(QStringLiteral("MEMOBeginDate"), begin.toString(format));
    report.setMemo(QStringLiteral("MEMOEndDate"), end.toString(format));
    report.setMemo(QStringLiteral("MEMOLocate"), edtLocate->text());
}

void OutListReportWindow::btnPageSetupClick()
{
    GoodsPrinter printer(this, DBGrdData, QStringLiteral("报表 - "));
    if (!printer.MayDesign())
        return;
    RptReport report = PrintReport();
    // The designer shows the built-in layout as it prints.
    FillMemos(report);
    printer.Design(report, QString());
}

void OutListReportWindow::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    RunFormatSetting(LayoutId(), WidthKey(), [this] { loadLayout(); }, [this] { PrepareFormat(); });
}
