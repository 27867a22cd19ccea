#pragma once
// The data side of the goods category tree (TfrmSeries): its table binding,
// with the goods following a changed category code, and the check before a
// category goes.

#include "TreeTable.h"

#include <QString>
#include <QStringList>

// Series keyed by SeriesID under the program's category rules, named by
// column 2; a changed code moves the goods of exactly that category (MMF.SeriesID).
TreeTable SeriesTreeTable();

// The refusal before the categories of codes (a subtree) are deleted, empty
// when no goods row is filed under one of them. A failing look-up counts as goods.
QString SeriesDeleteRefusal(const QStringList& codes);
