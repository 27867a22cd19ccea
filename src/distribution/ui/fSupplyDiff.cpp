/*
 * Shows one set of difference rows in a read-only grid and feeds the same rows to a printable
 * report. ShowDiffData fills both the grid and m_rows, the copy that bindRows later hands to the
 * preview and the designer, so it comes before either button is of use. The window title keys both
 * the template slot and the stored column widths, which are loaded once the columns exist and
 * saved on closing.
 */
#include "fSupplyDiff.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "GridLayout.h"
#include "SqlError.h"
#include "SupplyCheckData.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QFileInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEmptyWidth = 64;

// One flag drives both alignment and footer total: text columns pass false, quantities pass true.
DataGridColumn column(const QString& field, const QString& title, bool sum)
{
    DataGridColumn c;
    c.fieldName = field;
    c.title = title;
    c.rightAligned = sum;
    c.footerSum = sum;
    return c;
}

} // namespace

TfrmSupplyDiff::TfrmSupplyDiff(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmSupplyDiff"));
    setWindowTitle(SupplyCheckData::DiffCaption);
    btnSave->hide();
    btnDesign = addToolButton(QStringLiteral("btnDesign"), QStringLiteral("模板设置"), true);
    btnReport = addToolButton(QStringLiteral("btnReport"), QStringLiteral("模板打印"), true);
    btnExit->setText(QStringLiteral("关闭"));
    connect(btnDesign, &QToolButton::clicked, this, [this] { btnDesignClick(); });
    connect(btnReport, &QToolButton::clicked, this, [this] { btnReportClick(); });

    auto* lay = new QVBoxLayout(PanelRight);
    lay->setContentsMargins(2, 2, 2, 2);
    DBGrid1 = new DataGrid(PanelRight);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(DBGrid1);
    FirstSize = QSize(900, 520);
}

// A changed title gives a different key, so widths saved under the old title are no longer found.
QString TfrmSupplyDiff::widthKey() const
{
    return gSettings.FormFormatRegPath + windowTitle();
}

void TfrmSupplyDiff::ShowDiffData(const RowTable& rows)
{
    m_rows = rows;
    auto* model = new CachedTableModel(QString(), QString(), rows.fields, this);
    model->appendRows(rows);
    DBGrid1->setModel(model);
    // The old model goes only after the grid has switched to the new one, so the grid is never
    // left on a deleted model. On the first call m_model is null and the delete does nothing.
    delete m_model;
    m_model = model;

    QList<DataGridColumn> columns{column(QStringLiteral("Code"), QStringLiteral("货号"), false),
                                  column(QStringLiteral("Name"), QStringLiteral("名称"), false),
                                  column(QStringLiteral("Model"), QStringLiteral("颜色"), false),
                                  column(QStringLiteral("SupplyQty"), QStringLiteral("合计|配送"), true),
                                  column(QStringLiteral("CheckQty"), QStringLiteral("合计|复核"), true),
                                  column(QStringLiteral("DiffQty"), QStringLiteral("合计|差异"), true)};
    try {
        // Each size adds three columns after the six fixed ones: n = 3 gives SupplySize3,
        // CheckSize3 and DiffSize3, and two sizes make twelve columns in total.
        for (const SupplyCheckData::SizeTitle& s : SupplyCheckData::ShownSizes()) {
            columns << column(QStringLiteral("SupplySize%1").arg(s.n), s.caption + QStringLiteral("|配送"), true)
                    << column(QStringLiteral("CheckSize%1").arg(s.n), s.caption + QStringLiteral("|复核"), true)
                    << column(QStringLiteral("DiffSize%1").arg(s.n), s.caption + QStringLiteral("|差异"), true);
        }
    } catch (const SqlError&) {
        // the totals alone; shown by the services
    }
    DBGrid1->setColumns(columns);
    LoadDBGridWidths(widthKey(), DBGrid1, kEmptyWidth);
    DBGrid1->recalcFooter();
}

void TfrmSupplyDiff::bindRows(RptReport& report) const
{
    report.setDataset(SupplyCheckData::DiffDataset, SupplyCheckData::DiffRows(m_rows));
    // Stays empty when the sizes cannot be read; the size dataset is still set, so the report
    // opens regardless.
    QList<SupplyCheckData::SizeTitle> sizes;
    try {
        sizes = SupplyCheckData::ShownSizes();
    } catch (const SqlError&) {
    }
    report.setDataset(SupplyCheckData::SizeDataset, SupplyCheckData::DiffSizeRows(m_rows, sizes));
}

RptReport TfrmSupplyDiff::Report() const
{
    RptReport report(SupplyCheckData::DiffTemplate());
    LoadSlotTemplate(report, windowTitle());
    bindRows(report);
    // Needs the slot template loaded first: an empty file name means the built-in layout, titled
    // after the window.
    report.title = QStringLiteral("报表 - ") +
                   (report.fileName().isEmpty() ? windowTitle() : QFileInfo(report.fileName()).fileName());
    // The differences print as the window shows them to every user.
    report.setWithheldFields({});
    return report;
}

void TfrmSupplyDiff::btnDesignClick()
{
    RptReport report(SupplyCheckData::DiffTemplate());
    LoadSlotTemplate(report, windowTitle());
    bindRows(report);
    WriteTemplatePath(windowTitle(), RptDesign(report, this));
}

void TfrmSupplyDiff::btnReportClick()
{
    RptShowPreview(Report(), this);
}

bool TfrmSupplyDiff::FormCloseQuery()
{
    // Saved before the base class decides, so the widths are kept even if it refuses the close.
    SaveDBGridWidths(widthKey(), DBGrid1);
    return TFormBaseModal::FormCloseQuery();
}
