#pragma once
// The columns of a stock-out bill (MatOut, MatOutList) that both the till's
// and the sales window's saves write; each adds its own.

#include <QStringList>

namespace OutBillColumns {

// The header's columns, in the order of the insert.
const QStringList& Header();
// The line's columns with the sizes in use.
QStringList Lines();

} // namespace OutBillColumns
