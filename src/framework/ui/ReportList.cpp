/*
 * Opens a report window's statement in its list, and serves the print and the current row from
 * that list. Open builds the parts, sets them and reads the rows; Report runs the list's FullSql
 * again into a dataset of its own, so a print reads the database anew instead of copying the
 * grid's rows.
 */
#include "ReportList.h"

#include "DataGrid.h"
#include "ReportDataset.h"
#include "SqlError.h"
#include "SqlListModel.h"
#include "fBaseListEx.h"

#include <QAbstractItemView>

namespace ReportList {

bool Open(TfrmBaseListEx& list, const std::function<ListSqlParts()>& build, const OpenWay& way)
{
    ListSqlParts parts;
    try {
        parts = build();
    } catch (const SqlError&) {
        if (way.clearWhenUnbuilt)
            list.qrydata->clear();
        return false;
    }
    list.SetListStatement(parts);
    bool opened = false;
    if (way.withFindCondition) {
        opened = list.OpenListForced();
    } else {
        // WhereSql goes back to BaseWhere before Assemble, so a condition left there by an earlier
        // search does not narrow the rows.
        list.Sql.WhereSql = list.Sql.BaseWhere;
        list.FullSql = list.Sql.Assemble();
        opened = list.ReopenListAdoQuery();
    }
    if (opened && way.rowCountFooter)
        list.ShowRowCountFooter();
    return opened;
}

RptReport Report(const TfrmBaseListEx& list, const RptTemplate& layout, const QString& dataset)
{
    RptReport report(layout);
    auto rows = std::make_shared<RptQueryDataset>();
    rows->setPriceKinds(list.ListFieldKinds());
    if (!list.qrydata->statement().isEmpty() && rows->open(list.FullSql.sql, list.FullSql.params))
        report.setDataset(dataset, rows);
    return report;
}

std::optional<QString> CurrentText(const TfrmBaseListEx& list, const QString& field)
{
    // Without a current row this is -1. The empty optional lets a caller tell "no row or field"
    // from a field whose text is empty.
    const int row = list.DBGrdData->view()->currentIndex().row();
    const int column = list.qrydata->fieldColumn(field);
    if (list.qrydata->statement().isEmpty() || row < 0 || column < 0)
        return std::nullopt;
    return list.qrydata->index(row, column).data().toString().trimmed();
}

} // namespace ReportList
