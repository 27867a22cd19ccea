#pragma once
// The source bills a user picked at a workstation for the next import: one row
// per owner (user and computer), bill table and bill number. A confirmation
// replaces only its own owner's marks of that table, so a pick made at another
// workstation survives. The importers read the marks through MarkedCondition.

#include "LocateScope.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace BillPickMarks {

// Replaces owner's marks of table by billIds (blanks and repeats dropped, the
// rest trimmed), in one transaction. False (reported, the earlier marks kept)
// when it fails.
bool Replace(const QString& table, const QStringList& billIds, const ScopeOwner& owner = ScopeOwner::Current());
// Sets owner's mark of billNo under table when it is not set, clears it when
// it is, in one transaction: whether the bill is marked afterwards; nothing
// (reported, the mark as it was) when it fails.
std::optional<bool> Toggle(const QString& table, const QString& billNo, const ScopeOwner& owner = ScopeOwner::Current());
// owner's marked bill numbers of table, in the order they were picked.
QStringList Marked(const QString& table, const ScopeOwner& owner = ScopeOwner::Current());
// "column IN (owner's marked bills of table)", for an importer's statement.
// column is checked as a field name.
SqlCondition MarkedCondition(const QString& table, const QString& column,
                             const ScopeOwner& owner = ScopeOwner::Current());

} // namespace BillPickMarks
