/*
 * Inserts and reads back the rows the subject tests work on, straight through SQL and without the
 * program's own save rules. EnsureVoucherTables has to run before voucher rows are added or read.
 */
#pragma once
// The chart of accounts' test rows: the voucher tables (made as fixtures until
// the voucher subsystem brings them), subjects below the delivered root "0"
// and voucher lines.

#include "FixtureTables.h"
#include "SqlServices.h"

inline void EnsureVoucherTables()
{
    EnsureFixtureTables({FixtureTable("Voucher", {"KeyID", "ID", "VoucherID", "SubjectID"}),
                         FixtureTable("VoucherList", {"KeyID", "LedgerID", "SubjectID"})});
}

// Nothing derives or checks the TreeID, so the caller must pass one that extends the parent's.
// Both marks are set by default, which lets a test see them cleared.
inline void AddSubject(const QString& code, const QString& treeId, const QString& name, int ledgerLast = 1,
                       int listLast = 1)
{
    ExecuteSQL("INSERT INTO Subject (SubjectID, TreeID, Name, Type, IsLedgerLast, IsListLast, IsSum) "
               "VALUES (?, ?, ?, ?, ?, ?, 1)",
               {code, treeId, name, QStringLiteral("借"), ledgerLast, listLast});
}

inline void AddVoucherLine(const QString& keyId, const QString& ledgerId, const QString& subjectId)
{
    ExecuteSQL("INSERT INTO VoucherList (KeyID, LedgerID, SubjectID) VALUES (?, ?, ?)", {keyId, ledgerId, subjectId});
}

// The key also serves as ID and, prefixed, as VoucherID: V1 gives 记V1.
inline void AddVoucher(const QString& keyId, const QString& subjectId)
{
    ExecuteSQL("INSERT INTO Voucher (KeyID, ID, VoucherID, SubjectID) VALUES (?, ?, ?, ?)",
               {keyId, keyId, QStringLiteral("记") + keyId, subjectId});
}

// Reads the detail subject only; a line's LedgerID is not looked at.
inline QString LineSubject(const QString& keyId)
{
    return LookupFieldValue("VoucherList", "KeyID", keyId, "SubjectID");
}

inline QString SubjectField(const QString& code, const QString& column)
{
    return LookupFieldValue("Subject", "SubjectID", code, column);
}
