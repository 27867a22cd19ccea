/*
 * Marks a box audited through UpdateOneRowInUnit, which returns false and rolls back unless
 * exactly one Box row matches the trimmed number.
 */
#include "UBoxBill.h"

#include "SupplyStates.h"
#include "UnitUpdate.h"

TUBoxBill::TUBoxBill()
    : m_headerTable(QStringLiteral("Box")), m_lineTable(QStringLiteral("BoxList")), m_keyField(QStringLiteral("BoxID")),
      m_billKind(QStringLiteral("Box"))
{
}

bool TUBoxBill::Audit(const QString& boxId) const
{
    return UpdateOneRowInUnit(QStringLiteral("UPDATE Box SET State = ? WHERE BoxID = ?"),
                              {BoxState::Audited, boxId.trimmed()});
}
