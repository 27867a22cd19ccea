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
    // A stable sort leaves fields that share a ShowOrder in the order they are delivered, so ties
    // print the same way each time.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const LayoutField& a, const LayoutField& b) { return a.ShowOrder < b.ShowOrder; });
    // The model has headings and no rows. The grid source below holds a bare pointer to this
    // local, so the model must live until BuildGridTemplate has returned.
    QStandardItemModel model(0, int(fields.size()));
    RptGridSource grid;
    grid.model = &model;
    QStringList names;
    for (int c = 0; c < fields.size(); ++c) {
        model.setHeaderData(c, Qt::Horizontal, fields[c].FieldDes);
        if (fields[c].taRight)
            model.setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        // hidden and names gain one entry per column, invisible ones included, so index c means
        // the same field in the model, in hidden and in names.
        grid.hidden << !fields[c].Visible;
        names << fields[c].FieldNM;
    }
    RptTemplate body;
    BuildGridTemplate(grid, names, OutListReportData::PrintDataset, body);
    return OutListReportData::PrintTemplate(OutListReportData::DetailCaption, body);
}

// A report window prints its list's rows under the kinds the list declares.
RptPrintDatasets listRows(const QString& dataset, const ListSqlParts& parts, const PriceKinds& kinds)
{
    return {{dataset, RptStatementRows(parts.Assemble(), kinds)}};
}

RptPrintDatasets billDatasets(OutBillPrintData::Print print)
{
    using namespace OutBillPrintData;
    // The totals row comes from default figures and footers; both paths below append their line
    // rows to this list.
    RptPrintDatasets sets{{TotalsDataset, BalanceRow(BalanceFigures{}, Footers{})}};
    if (print == Print::Colours) {
        QStringList colourSlots(ColourSlotCount, QString());
        const ColourPivot pivot = FillColourPivot(QString(), colourSlots);
        return sets << qMakePair(LineDataset, pivot.rows) << qMakePair(ColourTitleDataset, pivot.titles);
    }
    // A print kind that is not named here falls through to the plain line statement.
    const SqlCondition statement = print == Print::ByModel         ? ByModelStatement(QString())
                                   : print == Print::ByModelColour ? ByModelColourStatement(QString())
                                                                   : LineStatement(QString());
    return sets << qMakePair(LineDataset, Rows(statement));
}

// The constant is there for its initialiser, which registers the layouts while the program's
// static objects are set up.
const bool registered = [] {
    // Each lambda copies k.print, because the loop's reference does not outlive the loop.
    for (const OutBillPrintData::PrintKind& k : OutBillPrintData::PrintKinds())
        RptRegisterLayout(
            QStringLiteral("出货单 ") + k.caption, [p = k.print] { return OutBillPrintData::BuiltInTemplate(p); },
            [p = k.print] { return billDatasets(p); });
    using namespace ShopSalesReportData;
    RptRegisterLayout(QStringLiteral("会员消费报表"), [] { return VipTemplate(); },
                      [] { return listRows(PrintDataset, VipParts({}), VipFieldKinds()); });
    RptRegisterLayout(QStringLiteral("毛利报表"), [] { return ProfitTemplate(); },
                      [] { return listRows(PrintDataset, ProfitParts({}), ProfitFieldKinds()); });
    // PayTypes reads the database, so it is called inside the lambda and not while static objects
    // are being initialised.
    RptRegisterLayout(QStringLiteral("门店收款报表"), [] { return TakingsTemplate(); },
                      [] { return listRows(PrintDataset, TakingsParts({}, PayTypes()), TakingsFieldKinds()); });
    RptRegisterLayout(OutListReportData::DetailCaption, detailReport, [] {
        return listRows(OutListReportData::PrintDataset, OutListReportData::DetailParts({}),
                        OutListReportData::DetailFieldKinds());
    });
    return true;
}();

} // namespace
