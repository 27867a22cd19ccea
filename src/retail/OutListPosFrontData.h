#pragma once
// The statements of the cashier's counter list of POS sales bills
// (TfrmOutListPosFront): the cashier's own bills of the POS out type, one row
// per bill, with the columns of the office list. No window; the list sorts
// through the base list's sorted statement.

#include "ListQuery.h"
#include "OutListPosData.h"

#include <QString>

namespace OutListPosFrontData {

using OutListPosData::LayoutId;
using ListFilter = OutListPosData::ListFilter;

// Bills of the range in the warehouses the user may see, rung up by
// cashier, of the out type posOutType and those below it in the tree, never
// supply bills; the shop name adds its subtree, the number its prefix.
ListSqlParts ListParts(const ListFilter& filter, const QString& cashier, const QString& posOutType);

} // namespace OutListPosFrontData
