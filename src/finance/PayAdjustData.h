#pragma once
// Payables ("调付") and receivables ("调收") adjustment records: one header row
// of Pay (Receive) and exactly one PayList (ReceiveList) line whose bill number
// is the record's own, so that posting makes a stock-in (stock-out) record of
// that number which the line writes the amount off against. Checks, one-unit
// save, load and the rows the windows move over; refusals are told through
// ShowMsgBox.

#include "SqlCondition.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace PayAdjustData {

enum class Side { Payables, Receivables };

// What every one-record row of payables and receivables holds, as its
// window shows it; amounts as typed.
struct PayRecord {
    QString number; // empty: drawn on save
    QString partnerId;
    QString subjectId;
    QString total;
    QDate date;
    QString des, tabNm, payNm, gm;
    // Read back only.
    QString state, operatorName;
    QDateTime editDate;
};

struct Adjustment : PayRecord {
    QString addDes;
};

// The input a refusal concerns (Ok: none; Failed: nothing told, nothing
// written).
enum class Check { Ok, Number, Partner, Amount, Subject, Failed };

QString PartnerName(Side side, const QString& partnerId);
QString SubjectName(const QString& subjectId);

// An amount as typed: empty or zero (or not a number) is refused with the
// message given (told); Ok otherwise.
Check CheckAmount(const QString& text, const QString& emptyMessage, const QString& zeroMessage);

// The checks before a save in the window's order; the first failure is told.
Check Validate(Side side, const Adjustment& a);

// Validates and writes the header and its one line in one unit. A new
// record's empty number is drawn inside the unit and written back into a; a
// typed number must carry the prefix and be free. A record not new updates
// its row (a missing row is a failure). A failed statement raises SqlError
// after the rollback; nothing is kept then.
Check Save(Side side, Adjustment& a, bool isNew);

// False when there is no row of that number.
bool Load(Side side, const QString& number, Adjustment& a);

// The rows the adjustment window moves over: numbers with the prefix.
SqlCondition NavFilter(Side side);

} // namespace PayAdjustData
