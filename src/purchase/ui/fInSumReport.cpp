#include "fInSumReport.h"

TfrmInSumReport::TfrmInSumReport(QWidget* parent) : TfrmInListReport(parent)
{
    setObjectName(QStringLiteral("frmInSumReport"));
    setWindowTitle(QStringLiteral("入库汇总报表"));
}

ListSqlParts TfrmInSumReport::ReportParts(const InReportData::ReportFilter& filter) const
{
    return InReportData::SumParts(filter);
}
