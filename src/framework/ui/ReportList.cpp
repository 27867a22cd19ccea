#include "ReportList.h"

#include "DataGrid.h"
#include "ReportDataset.h"
#include "SqlError.h"
#include "SqlListModel.h"
#include "fBaseListEx.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace ReportList {

bool Open(TfrmBaseListEx& list, const std::function<ListSqlParts()>& build)
{
    ListSqlParts parts;
    try {
        parts = build();
    } catch (const SqlError&) {
        return false;
    }
    list.SetListStatement(parts);
    if (!list.OpenListForced())
        return false;
    list.ShowRowCountFooter();
    return true;
}

RptReport Report(const TfrmBaseListEx& list, const RptTemplate& layout, const QString& dataset)
{
    RptReport report(layout);
    auto rows = std::make_shared<RptQueryDataset>();
    if (!list.qrydata->statement().isEmpty() && rows->open(list.FullSql.sql, list.FullSql.params))
        report.setDataset(dataset, rows);
    return report;
}

std::optional<QString> CurrentText(const TfrmBaseListEx& list, const QString& field)
{
    const int row = list.DBGrdData->view()->currentIndex().row();
    const int column = list.qrydata->fieldColumn(field);
    if (list.qrydata->statement().isEmpty() || row < 0 || column < 0)
        return std::nullopt;
    return list.qrydata->index(row, column).data().toString().trimmed();
}

bool IsEnterPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace ReportList
