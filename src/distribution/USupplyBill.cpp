/*
 * Numbers supply bills under the prefix Sup and audits them, writing the operator and the audited
 * state in one single-row update.
 */
#include "USupplyBill.h"

#include "BillNumbering.h"
#include "Globals.h"
#include "SupplyStates.h"
#include "UnitUpdate.h"

TUSupplyBill::TUSupplyBill()
    : m_headerTable(QStringLiteral("Supply")), m_lineTable(QStringLiteral("SupplyList")),
      m_keyField(QStringLiteral("POID")), m_prefix(QStringLiteral("Sup"))
{
}

QString TUSupplyBill::NextBillNo(const QString& outLocateId, const QDate& today) const
{
    return GetNewBillNo(m_headerTable, m_keyField, m_prefix, today, outLocateId);
}

bool TUSupplyBill::Audit(const QString& billNo) const
{
    // The order of the parameters must follow the question marks: Manager, State, POID.
    return UpdateOneRowInUnit(QStringLiteral("UPDATE Supply SET Manager = ?, State = ? WHERE POID = ?"),
                              {gLogin.CurrentUserName, SupplyState::Audited, billNo.trimmed()});
}
