#pragma once
// Tables of subsystems this build may not hold yet (bills, stock, payables),
// made for a test from a description. A missing table is created through
// CreateTableSql; a table a subsystem already brought only gains the columns
// it lacks, so the same test runs before and after that subsystem lands.

#include "Schema.h"

#include <QList>
#include <QStringList>

// A table of text columns (length 30), no key.
TableDef FixtureTable(const QString& name, const QStringList& textColumns);
void EnsureFixtureTables(const QList<TableDef>& tables);
