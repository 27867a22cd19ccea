// The sales prints, registered for the check over every built-in layout.

#include "ListReports.h"
#include "OutBillPrintData.h"
#include "OutListReportData.h"
#include "RptLayoutRegistry.h"
#include "ShopSalesReportData.h"

#include <QStandardItemModel>

#include <algorithm>

namespace {

// The detail report as a new account set shows its grid, columns at the grid's width.
RptTemplate detailReport()
{
    QList<LayoutField> fields = OutListReportData::DeliveredLayout();
    std::stable_sort(fields.begin(), fields.end(),
                     [](const LayoutField& a, const LayoutField& b) { return a.ShowOrder < b.ShowOrder; });
    QStandardItemModel model(0, int(fields.size()));
    RptGridSource grid;
    grid.model = &model;
    QStringList names;
    for (int c = 0; c < fields.size(); ++c) {
        model.setHeaderData(c, Qt::Horizontal, fields[c].FieldDes);
        if (fields[c].taRight)
            model.setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        grid.hidden << !fields[c].Visible;
        names << fields[c].FieldNM;
    }
    RptTemplate body;
    BuildGridTemplate(grid, names, OutListReportData::PrintDataset, body);
    return OutListReportData::PrintTemplate(OutListReportData::DetailCaption, body);
}

RptPrintDatasets billDatasets(OutBillPrintData::Print print)
{
    using namespace OutBillPrintData;
    RptPrintDatasets sets{{TotalsDataset, BalanceRow(BalanceFigures{}, Footers{})}};
    if (print == Print::Colours) {
        QStringList colourSlots(ColourSlotCount, QString());
        const ColourPivot pivot = FillColourPivot(QString(), colourSlots);
        return sets << qMakePair(LineDataset, pivot.rows) << qMakePair(ColourTitleDataset, pivot.titles);
    }
    const SqlCondition statement = print == Print::ByModel         ? ByModelStatement(QString())
                                   : print == Print::ByModelColour ? ByModelColourStatement(QString())
                                                                   : LineStatement(QString());
    return sets << qMakePair(LineDataset, Rows(statement));
}

const bool registered = [] {
    for (const OutBillPrintData::PrintKind& k : OutBillPrintData::PrintKinds())
        RptRegisterLayout(
            QStringLiteral("出货单 ") + k.caption, [p = k.print] { return OutBillPrintData::BuiltInTemplate(p); },
            [p = k.print] { return billDatasets(p); });
    RptRegisterLayout(QStringLiteral("会员消费报表"), [] { return ShopSalesReportData::VipTemplate(); });
    RptRegisterLayout(QStringLiteral("毛利报表"), [] { return ShopSalesReportData::ProfitTemplate(); });
    RptRegisterLayout(QStringLiteral("门店收款报表"), [] { return ShopSalesReportData::TakingsTemplate(); });
    RptRegisterLayout(OutListReportData::DetailCaption, detailReport);
    return true;
}();

} // namespace
