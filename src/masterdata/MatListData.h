#pragma once
// The statements of the goods list window: its columns (two of them computed),
// the category and code-box filters, the title sort and the price rights of
// its five price columns. No window: TfrmMatList and the tests call these.

#include "CachedTableModel.h"
#include "ListQuery.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>

namespace MatListData {

// "显示前100条记录" reads this many rows.
constexpr int kTopRows = 100;
// The grid shows an empty stored width as this.
constexpr int kEmptyColumnWidth = 64;

// The MMF columns the list reads and edits, MatID first.
const QStringList& Columns();
// SeriesName (the category's name) and StockQty (stock over all warehouses;
// empty without a stock table), read-only.
QList<CachedTableModel::ComputedColumn> ComputedColumns();
// A list model over MMF keyed by MatID, with the computed columns.
CachedTableModel* NewListModel(QObject* parent);
// The columns shown grey and read-only.
const QStringList& ReadOnlyFields();

// base and the goods of the category's subtree (by TreeID; empty and the
// root "1" take every goods) and, when codeText is not blank, the goods whose
// code or barcode begins with it or whose containsColumn holds it. codeText
// is taken as typed (blanks before it count) and matched literally.
SqlCondition GoodsFilter(SqlCondition base, const QString& seriesId, const QString& codeText,
                         const QString& containsColumn);

// "1>0", then the goods of the category's subtree (by TreeID; empty and the
// root "1" take every goods), then, when codeText is not blank, the goods
// whose code or barcode begins with it or whose name holds it. codeText is
// taken as typed (blanks before it count) and matched literally.
SqlCondition FixedWhere(const QString& seriesId, const QString& codeText);

// The ORDER BY of a title click on field (without the keyword): "MMF.field",
// the category name by MMF.SeriesID, the stock by its own column, " DESC"
// behind it when descending. Empty for a field the list does not read.
QString SortOrder(const QString& field, bool descending);
// The order from creation.
inline QString DefaultOrder() { return QStringLiteral("MMF.Code"); }

// Whether the list's field holds numbers (the export keeps the others as text).
bool NumericField(const QString& field);

// The five price rights of the goods list, each showing one price column.
const QList<PriceRight>& PriceRights();

} // namespace MatListData
