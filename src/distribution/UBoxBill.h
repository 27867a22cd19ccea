#pragma once
// The box object: bound to the box tables, their key and the kind word
// "Box"; audits (locks) a box. No window calls the audit yet; a locked box
// is read-only in the packing windows.

#include <QString>

class TUBoxBill {
public:
    TUBoxBill(); // Create

    const QString& HeaderTable() const { return m_headerTable; }
    const QString& LineTable() const { return m_lineTable; }
    const QString& KeyField() const { return m_keyField; }
    const QString& BillKind() const { return m_billKind; }

    // Sets State "已审核", in a unit of its own or joined to the caller's.
    // False when the update failed (shown by the SQL services) or no box has
    // the number.
    bool Audit(const QString& boxId) const;

private:
    QString m_headerTable, m_lineTable, m_keyField, m_billKind;
};
