#pragma once
// TfrmInSumReport "入库汇总报表": the stock-in lines of the range summed per
// goods code, with the quantity, amount, average price and size sums; red
// bills lower the sums. Everything else is as in the detail report.

#include "fInListReport.h"

class TfrmInSumReport : public TfrmInListReport {
    Q_OBJECT
public:
    explicit TfrmInSumReport(QWidget* parent = nullptr);

protected:
    ListSqlParts ReportParts(const InReportData::ReportFilter& filter) const override;
    QString LayoutId() const override { return InReportData::SumLayoutId; }
};
