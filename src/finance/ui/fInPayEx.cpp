/*
 * Builds a provider's statement from the code and the two dates in the filter bar and shows it in
 * a grid that takes no edits. Enter and double-clicks on the bar's boxes arrive in eventFilter,
 * which completes or picks the provider where needed and then calls RefreshList, where the lines
 * are built and handed to the model. Printing and the template designer both start from Report,
 * which reads the header from the bar as it stands and the lines from the model as last built.
 */
#include "fInPayEx.h"

#include "FormSupport.h"
#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "Globals.h"
#include "InPayExModel.h"
#include "ListQuery.h"
#include "MsgBox.h"
#include "ProviderPicker.h"
#include "ReportDataset.h"
#include "SqlServices.h"
#include "WindowOpener.h"
#include "fBaseData.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmInPayEx::TfrmInPayEx(QWidget* parent) : TfrmBaseListEx(parent)
{
    setObjectName(QStringLiteral("frmInPayEx"));
    setWindowTitle(InPayExData::Caption);
    // A report: nothing is entered, changed, posted or looked for here.
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm, btnSave, btnRefresh, btnLocate})
        b->hide();
    btnFormSet->setEnabled(true);
    Label3->hide();
    cbxID->hide();

    Lines = new InPayExModel(this);
    DBGrdData->setModel(Lines);
    DBGrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The cast relies on the base class giving Panel1 a horizontal box layout. Inserting from
    // position 0 puts the new controls ahead of those already in the bar.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    edtCustomerid = new QLineEdit(Panel1);
    edtCustomerid->setObjectName(QStringLiteral("edtCustomerid"));
    edtCustomerid->setToolTip(QStringLiteral("双击选择供应商"));
    edtCustNM = new QLineEdit(Panel1);
    edtCustNM->setObjectName(QStringLiteral("edtCustNM"));
    edtCustNM->setReadOnly(true);
    int at = 0;
    bar->insertWidget(at++, new QLabel(QStringLiteral("供应商..."), Panel1));
    bar->insertWidget(at++, edtCustomerid);
    bar->insertWidget(at++, edtCustNM);
    const BarDateRange dates = AddBarDateRange(Panel1, at, QStringLiteral("日期"));
    dtBeginDate = dates.begin;
    dtEndDate = dates.end;
    // The casts give the braced list one element type; with QLineEdit and QDateEdit pointers
    // mixed, the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(edtCustomerid), static_cast<QWidget*>(dtBeginDate),
                       static_cast<QWidget*>(dtEndDate)})
        w->installEventFilter(this);

    // Runs on every change of the text, typed or set by code, so the picker and the completion
    // need not fill in the name themselves.
    connect(edtCustomerid, &QLineEdit::textChanged, this, [this](const QString& text) {
        QString name;
        try {
            name = LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), text.trimmed(),
                                    QStringLiteral("Name"));
        } catch (const SqlError&) {
            // shown and logged by the SQL services
        }
        // After a failed lookup name is still empty, so the box is cleared instead of keeping the
        // name of the previous code.
        edtCustNM->setText(name);
    });
    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { DBGrdDataDblClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

void TfrmInPayEx::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    // The range runs from the start of the accounting period that holds today up to today. If
    // periods begin on the 1st, opening the window on 17 May gives 1 May to 17 May.
    dtBeginDate->setDate(PeriodRule::current().periodBegin(QDate::currentDate()));
    dtEndDate->setDate(QDate::currentDate());
    LoadGridLayout(InPayExData::LayoutId);
}

// Enter in the provider box goes through edtCustomeridEnter, while Enter in a date box rebuilds at
// once. Returning true consumes the event, so the box does not handle it as well.
bool TfrmInPayEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtCustomerid)
                edtCustomeridEnter();
            else
                RefreshList();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == edtCustomerid) {
        edtCustomeridDblClick();
        return true;
    }
    return TfrmBaseListEx::eventFilter(watched, event);
}

void TfrmInPayEx::RefreshList(const QString&, const QString&)
{
    const auto lines = InPayExData::Build(edtCustomerid->text(), dtBeginDate->date(), dtEndDate->date());
    if (!lines)
        return;
    // Reached only with a built statement. The order of the following calls matters: setColumns
    // shows the columns again, so the price rights have to be applied after it or withheld columns
    // could reappear.
    Lines->setLines(*lines);
    // A reset model shows its columns again by the layout.
    DBGrdData->setColumns(DBGrdData->columns());
    ApplyPriceRights();
    LoadColumnWidths(WidthKey());
    // An empty statement has no row 0 to select. qMax turns a negative answer for the FillDate
    // column into column 0, which keeps the index valid.
    if (Lines->rowCount() > 0)
        DBGrdData->view()->setCurrentIndex(Lines->index(0, qMax(0, DBGrdData->columnOfField(QStringLiteral("FillDate")))));
}

// A code that exists is used as typed. Otherwise one match replaces the text and several open the
// picker filtered by it; with no match, or a cancelled picker, the typed text stays and
// RefreshList still runs.
void TfrmInPayEx::edtCustomeridEnter()
{
    const QString typed = edtCustomerid->text().trimmed();
    if (!typed.isEmpty()) {
        try {
            if (!KeyValueExists(QStringLiteral("Provider"), QStringLiteral("ProviderID"), typed)) {
                // FindProvider may overwrite its argument, so it works on a copy and typed remains
                // available as the picker's filter.
                QString found = typed;
                const int matches = FindProvider(found);
                if (matches == 1) {
                    edtCustomerid->setText(found);
                } else if (matches > 1) {
                    if (const QString picked = PickProvider(typed); !picked.isEmpty())
                        edtCustomerid->setText(picked);
                }
            }
        } catch (const SqlError&) {
            return; // shown and logged by the SQL services
        }
    }
    RefreshList();
}

void TfrmInPayEx::edtCustomeridDblClick()
{
    const QString picked = PickProvider(QString());
    if (picked.isEmpty())
        return;
    // setText runs the textChanged handler before it returns, so the name box is already up to
    // date when the statement is built.
    edtCustomerid->setText(picked);
    RefreshList();
}

QString TfrmInPayEx::PickProvider(const QString& filter)
{
    TfrmBaseDataMMF w(this);
    SetUpProviderPicker(w, 0);
    w.f_sInitFilter = filter;
    // PickedValue is shared through gDialog. Clearing it first makes a cancelled picker return an
    // empty string, not the choice of an earlier dialog.
    gDialog.PickedValue.clear();
    w.exec();
    return gDialog.PickedValue.trimmed();
}

void TfrmInPayEx::DBGrdDataDblClick()
{
    const InPayExData::Line* line = Lines->line(DBGrdData->view()->currentIndex().row());
    // The view's current row is -1 when no cell is current, so a missing line has to be tolerated
    // here.
    if (!line)
        return;
    const QString window = InPayExData::KeyedWindowOf(*line);
    if (window.isEmpty() || !KeyedWindowRegistered(window))
        return;
    OpenKeyedWindow(window, line->MatIOID.trimmed());
}

// ---- printing

RptReport TfrmInPayEx::Report()
{
    RptReport report(InPayExData::BuiltInTemplate());
    // The template slot is keyed by the window title, the same key btnPageSetupClick writes under.
    // Changing the title in one place would separate the window from its stored template.
    LoadSlotTemplate(report, windowTitle());
    report.setDataset(InPayExData::HeadDataset,
                      InPayExData::HeadRows(edtCustomerid->text(), dtBeginDate->date(), dtEndDate->date()));
    report.setDataset(InPayExData::LinesDataset, InPayExData::LinesRows(Lines->lines()));
    report.setWithheldFields(WithheldPriceFields());
    report.title = QStringLiteral("报表 - ") + (report.fileName().isEmpty() ? windowTitle() : report.fileName());
    return report;
}

void TfrmInPayEx::btnPrintClick()
{
    if (!CheckButtonRight(QStringLiteral("打印")))
        return;
    ShowReport(Report());
}

void TfrmInPayEx::btnPageSetupClick()
{
    if (!CheckButtonRight(QStringLiteral("设置")))
        return;
    RptReport report = Report();
    const QString file = DesignReport(report);
    // An empty name means no file was saved, and the slot then keeps its present template path.
    if (!file.isEmpty())
        WriteTemplatePath(windowTitle(), file);
}

void TfrmInPayEx::ShowReport(const RptReport& report)
{
    RptShowPreview(report, this);
}

QString TfrmInPayEx::DesignReport(RptReport& report)
{
    return RptDesign(report, this);
}

// ---- layout

void TfrmInPayEx::btnFormSetClick()
{
    if (!CheckButtonRight(QStringLiteral("格式")))
        return;
    // WidthKey is also what RefreshList loads the widths by, so both must keep using the same key.
    RunFormatSetting(InPayExData::LayoutId, WidthKey(), [this] { LoadGridLayout(InPayExData::LayoutId); });
}
