#pragma once
// The supply bill object: bound to its header and line tables, its key and
// its kind prefix; draws the next number for the bill's out warehouse and
// audits a bill. It tests no state: the window reads the state first.

#include <QDate>
#include <QString>

class TUSupplyBill {
public:
    TUSupplyBill(); // Create

    const QString& HeaderTable() const { return m_headerTable; }
    const QString& LineTable() const { return m_lineTable; }
    const QString& KeyField() const { return m_keyField; }
    const QString& Prefix() const { return m_prefix; }

    // The next free number, with the code of the out warehouse where the
    // numbering rule puts a warehouse code (the workstation's warehouse stays
    // as it is). Inside the saving transaction it holds the numbering lock
    // until that transaction ends. A refusal has been told (NumberingRefused).
    QString NextBillNo(const QString& outLocateId, const QDate& today = QDate()) const;

    // Sets State "已审核" and Manager to the operator, in a unit of its own or
    // joined to the caller's. False when the update failed (shown by the SQL
    // services) or no bill has the number; the bill then keeps its state.
    bool Audit(const QString& billNo) const;

private:
    QString m_headerTable, m_lineTable, m_keyField, m_prefix;
};
