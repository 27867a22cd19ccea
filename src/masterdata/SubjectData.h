#pragma once
// The data side of the chart of accounts (TfrmSubject): its table binding,
// the checks against the vouchers before a subject goes or gets its first
// sub-subject, and the confirm that moves voucher lines onto a new
// sub-subject and the last-level marks onto the saved subject.
//
// Voucher lines name a first-level subject (four characters) in
// VoucherList.LedgerID and the detail subject in SubjectID; headers carry a
// SubjectID. Voucher tables this account set lacks hold no subjects.
// Failing statements are shown and pass on (SqlError) unless noted.

#include "TreeTable.h"

#include <QString>
#include <QStringList>
#include <functional>

// Subject keyed by SubjectID under the program's subject rules, named by column 2.
TreeTable SubjectTreeTable();

// Whether a voucher line names the subject: a four-character code as its
// first-level subject, any other as its detail subject. A failing look-up counts as a use.
bool SubjectUsedByVouchers(const QString& code);

// The refusal before the subjects of codes (a subtree) are deleted, naming
// the first one a voucher line uses; empty when none is used.
QString SubjectDeleteRefusal(const QStringList& codes);

// Whether confirming a sub-subject of code (or code itself) should offer to
// move its voucher lines: code is a first-level subject or below, has no
// sub-subject yet (no code begins with code + "0") and vouchers use it.
bool SubjectVoucherMoveOffered(const QString& code);

// The confirm's unit of work.
struct SubjectConfirm {
    QString moveVouchersFrom;  // empty: the vouchers stay
    QString code;              // the subject saved
    bool ledgerLast = false;   // 总帐末级科目 ticked
    bool listLast = false;     // 明细帐末级科目 ticked
};

// In one transaction: the voucher headers and lines of moveVouchersFrom move
// onto code, saveRow() stores the subject (it joins; false when refused or
// failed, told by itself), and a ticked mark is cleared on every ancestor and
// descendant of the saved subject. False, and nothing changed, when any part
// failed.
bool SaveSubject(const SubjectConfirm& confirm, const std::function<bool()>& saveRow);
