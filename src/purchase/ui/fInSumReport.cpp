#include "fInSumReport.h"

#include "SqlListModel.h"

TfrmInSumReport::TfrmInSumReport(QWidget* parent) : TfrmInListReport(parent)
{
    setObjectName(QStringLiteral("frmInSumReport"));
    setWindowTitle(QStringLiteral("入库汇总报表"));
    // Every group is summed before the first row shows, so the statement is
    // planned as a whole rather than for a quick first page.
    qrydata->setWholeResultPlan(true);
}

ListSqlParts TfrmInSumReport::ReportParts(const InReportData::ReportFilter& filter) const
{
    return InReportData::SumParts(filter);
}
