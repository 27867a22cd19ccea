/*
 * Shows stock-in lines for a date range, warehouse and style code, and prints them. The
 * constructor builds the filter bar, FormCreate sets the first dates and the grid layout, and
 * RefreshList turns the bar into a statement, opens it and finds the wanted row. Printing and page
 * design both start from Report and fill in the dates by object name through FillDates. Both do
 * nothing until a statement has been set.
 */
#include "fInListReport.h"

#include "FormSupport.h"
#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "FilterBarKeys.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "ReportList.h"
#include "SqlListModel.h"
#include "fInReportFind.h"
#include "fShowMatImage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmInListReport::TfrmInListReport(QWidget* parent) : TfrmBaseListEx(parent)
{
    setObjectName(QStringLiteral("frmInListReport"));
    setWindowTitle(QStringLiteral("入库明细报表"));
    // A report: nothing is entered, changed or posted here.
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm, btnSave, btnRefresh})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    btnFormSet->setEnabled(true);
    DBGrdData->setToolTip(QStringLiteral("双击鼠标可调出图片"));
    // With editing off, a double click on a cell is free to open the picture instead of an editor.
    DBGrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The bar: dates and warehouse ahead of the base's style-code box and query button.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    // Running insert position. The two inserts below step it after use, so the caption lands
    // directly before its box and the base's controls are pushed to the right.
    int at = 0;
    const BarDateRange dates = AddBarDateRange(Panel1, at, QStringLiteral("日 期"));
    dtBeginDate = dates.begin;
    dtEndDate = dates.end;
    edtLocate = new QLineEdit(Panel1);
    edtLocate->setObjectName(QStringLiteral("edtLocate"));
    bar->insertWidget(at++, new QLabel(QStringLiteral("收货仓库"), Panel1));
    bar->insertWidget(at++, edtLocate);
    auto* keys = new FilterBarKeys(this, edtLocate, [this] { RefreshList(); });
    // The casts give the list a single element type; date edits, a line edit and a combo box would
    // not deduce to one.
    for (QWidget* w : {static_cast<QWidget*>(dtBeginDate), static_cast<QWidget*>(dtEndDate),
                       static_cast<QWidget*>(edtLocate), static_cast<QWidget*>(cbxID)})
        w->installEventFilter(keys);

    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { DBGrdDataDblClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

void TfrmInListReport::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    // Starts with the period that contains today. If periods begin on the 1st, opening the window
    // on 15 March gives 1 to 15 March.
    dtBeginDate->setDate(PeriodRule::current().periodBegin(QDate::currentDate()));
    dtEndDate->setDate(QDate::currentDate());
    LoadGridLayout(LayoutId());
}

InReportData::ReportFilter TfrmInListReport::Filter() const
{
    InReportData::ReportFilter f;
    f.BeginDate = dtBeginDate->date();
    f.EndDate = dtEndDate->date();
    f.LocateName = edtLocate->text();
    f.StyleCode = cbxID->currentText();
    return f;
}

ListSqlParts TfrmInListReport::ReportParts(const InReportData::ReportFilter& filter) const
{
    return InReportData::DetailParts(filter);
}

void TfrmInListReport::RefreshList(const QString& keyValue, const QString& keyField)
{
    const ListSqlParts parts = ReportParts(Filter());
    SetListStatement(parts);
    // Raised before the query is opened and lowered again once it has opened, so a refresh with an
    // unchanged filter still reads the data again.
    Reload.ForceReload = true;
    // The find dialog's condition (FindSql) joins the bar's every time.
    if (!OpenListQuery())
        return;
    Reload.ForceReload = false;
    LoadColumnWidths(WidthKey());
    // Stand on the row whose key begins with the value, when both are given.
    const int column = qrydata->fieldColumn(keyField);
    // A negative column means the result has no such field. The list is loaded by now; it just
    // stays where it is.
    if (keyValue.trimmed().isEmpty() || column < 0)
        return;
    // The model may hold just the rows fetched so far, and rowCount counts those. Without this a
    // match further down would be missed.
    qrydata->fetchAll();
    for (int r = 0; r < qrydata->rowCount(); ++r) {
        // A prefix match that ignores case, and the first hit wins: the value rk01 stops at a row
        // whose key is RK0102.
        if (qrydata->index(r, column).data().toString().trimmed().startsWith(keyValue.trimmed(), Qt::CaseInsensitive)) {
            // Keeps the column the user was in. With no current cell that column is -1, which qMax
            // turns into 0.
            DBGrdData->view()->setCurrentIndex(qrydata->index(r, qMax(0, DBGrdData->view()->currentIndex().column())));
            return;
        }
    }
}

void TfrmInListReport::btnLocateClick()
{
    RunFindAndReload(new TfrmInReportFind(this));
}

void TfrmInListReport::DBGrdDataDblClick()
{
    // With no value to take from the current row, nothing opens.
    if (const auto code = ReportList::CurrentText(*this, QStringLiteral("Code")))
        ShowPicture(*code);
}

void TfrmInListReport::ShowPicture(const QString& code)
{
    ShowGoodsPicture(code, this);
}

// ---- printing

RptReport TfrmInListReport::Report()
{
    RptReport report = GridListReport();
    // The built-in layout's title band names the report and its date range.
    if (!report.templ().pages.isEmpty()) {
        RptBand title;
        title.type = RptBandType::ReportTitle;
        title.name = QStringLiteral("Title");
        // Leaves room for two rows of objects: the title fills 0 to 8, and the date row starts at
        // 9 and is 6 high, so it ends at 15. Across, each object starts where the one before it
        // ends: 0, 15, 45, 53.
        title.height = 16;
        title.objects << RptTextObject(QStringLiteral("Memo1"), windowTitle(), QRectF(0, 0, 190, 8), 12, true)
                      << RptTextObject(QStringLiteral("Memo2"), QStringLiteral("日期:"), QRectF(0, 9, 15, 6))
                      << RptTextObject(QStringLiteral("MEMOBeginDate"), QString(), QRectF(15, 9, 30, 6))
                      << RptTextObject(QStringLiteral("Memo3"), QStringLiteral("至"), QRectF(45, 9, 8, 6))
                      << RptTextObject(QStringLiteral("MEMOEndDate"), QString(), QRectF(53, 9, 30, 6));
        // Put in front so that it is the first band of the page. Its two date objects are still
        // empty and are found later by name, so those names must match the ones in FillDates.
        report.templ().pages.first().bands.prepend(title);
    }
    return report;
}

void TfrmInListReport::FillDates(RptReport& report) const
{
    // A layout without these objects prints without the dates.
    report.setMemo(QStringLiteral("MEMOBeginDate"), dtBeginDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setMemo(QStringLiteral("MEMOEndDate"), dtEndDate->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TfrmInListReport::btnPrintClick()
{
    GoodsPrinter printer(this, DBGrdData, ReportList::GeneralTitlePrefix);
    // The right is checked first. An empty statement means the list has not been loaded yet, so
    // there is nothing to print.
    if (!printer.MayPrint() || qrydata->statement().isEmpty())
        return;
    RptReport report = Report();
    // The dates are passed as a function that works on the report it is given, so they can be
    // filled in whichever layout the printer ends up using.
    printer.Print(report, QString(), true, [this](RptReport& r) { FillDates(r); });
}

void TfrmInListReport::btnPageSetupClick()
{
    GoodsPrinter printer(this, DBGrdData, ReportList::GeneralTitlePrefix);
    if (!printer.MayDesign() || qrydata->statement().isEmpty())
        return;
    // The same starting report as for printing, so the designer works with the same bands and
    // object names.
    RptReport report = Report();
    printer.Design(report, QString(), [this](RptReport& r) { FillDates(r); });
}

// ---- layout

void TfrmInListReport::btnFormSetClick()
{
    if (!CheckButtonRight(QStringLiteral("格式")))
        return;
    // The layout is loaded again through the callback, so that changed settings can show in the
    // open grid.
    RunFormatSetting(LayoutId(), WidthKey(), [this] { LoadGridLayout(LayoutId()); });
}
