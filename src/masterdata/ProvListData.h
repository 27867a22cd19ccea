#pragma once
// The provider list's statements: the list itself with its warehouse scope,
// the find dialog's condition and the regeneration of the mnemonic codes.

#include "ListQuery.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ProvListData {

// The grid layout of the list.
inline const QString kLayout = QStringLiteral("frmProvider");

// The list statement without find condition, ordered by code. scoped: only the
// providers whose home warehouse is among the user's visible warehouses.
ListSqlParts ListStatement(bool scoped);

// Whether the list is scoped: a user who is not a super user, in a window
// opened under rights, while OptDocViewGrant is on.
bool Scoped(bool checkRights);

// The find dialog's inputs, as typed.
struct FindInput {
    QString code;       // code or mnemonic, contained
    QString name;       // full name, contained
    QString linkNM;     // contact, contained
    QString note;       // remark, contained
    QString type;       // provider type by name
    QString employee;   // buyer by name
    QString cityId;     // region code
    bool withSubRegions = false;
};
// The condition of the non-empty inputs, joined with "and". Passed on.
SqlCondition FindCondition(const FindInput& in);

// The provider type's name of a code, the staff member's code of a name.
QString ProvTypeIdOfName(const QString& name);

// Sets each provider's mnemonic to the pinyin initials (at most 30) of the
// name given with it (code, name pairs; empty codes skipped), in one
// transaction. False (told, nothing changed) when a statement fails.
bool RegeneratePinyin(const QList<QPair<QString, QString>>& rows);
// The same for the rows of another partner table keyed by keyField (both
// checked against the schema), as the member list regenerates its members'.
bool RegeneratePinyinOf(const QString& table, const QString& keyField, const QList<QPair<QString, QString>>& rows);

} // namespace ProvListData
