#pragma once
// Every column of a print's dataset probed on paper: one row of values each
// column's own under the kinds the dataset's maker declared, printed by a
// template naming them all (FieldProbeTemplate) through the user's print
// path and read back by pdftotext; and the columns a reader of the print
// would judge priced by their names.

#include "FieldProbe.h"
#include "LayoutSamples.h"
#include "Report.h"
#include "ReportDataset.h"

#include <QProcess>

// The columns that tell a price by their name, as a reader of the print
// would judge them: prices, costs and margins, the amounts made from them,
// the discounts and allowances that give a price away, in English and as
// the prints name them.
inline bool pricedColumn(const QString& field)
{
    return LayoutSamples::matches(
        field, R"(Price|^Total$|RetailTotal|CostTotal|QuoteTotal|DiscountTotal|Discount$|LossTotal|^Cost$|^Rate$|)"
               R"(Profit|OutTotal|价|^金额|总金额|金额合计|成本|毛利|折率|折扣|折让|销售额|本单欠款)");
}

// What FieldProbeReport puts into the field at index i, as it prints.
inline QString FieldProbeValue(int i)
{
    return QStringLiteral("%1.00").arg(80000 + i);
}

// A FieldProbeTemplate report over dataset name: made's fields with one row
// of FieldProbeValue values, under the kinds made declares.
inline RptReport FieldProbeReport(const QString& name, const RptDataset& made)
{
    const QStringList fields = made.fieldNames();
    auto rows = std::make_shared<RptTableDataset>(fields);
    PriceKinds kinds;
    QVariantList row;
    for (int i = 0; i < fields.size(); ++i) {
        if (made.priceKind(i) != PriceKind::None)
            kinds.add(made.priceKind(i), {fields[i]});
        row << 80000 + i;
    }
    rows->setPriceKinds(kinds);
    rows->appendRow(row);
    RptReport report(FieldProbeTemplate(name, fields));
    report.setDataset(name, rows);
    return report;
}

// The text of the report as its user's preview or printer would show it,
// exported to pdf and read back.
inline QString FieldProbePrinted(const RptReport& report, const QString& pdf)
{
    if (!RptExportPdf(RptPrepareForUser(report), pdf))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
