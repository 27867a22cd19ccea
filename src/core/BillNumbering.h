#pragma once
// Bill numbers and next codes. There is no counter table: the highest number in
// use is found in the target table itself. Inside a transaction a draw first
// takes the table's row in BillNoLock, so a second workstation drawing for the
// same table waits until the first has saved and then sees its number; the
// table's unique key is the last guard.
//
// Every routine that depends on the date takes "today" (the current date when
// left invalid).

#include "SqlError.h"

#include <QDate>
#include <QString>

// A number that cannot be made (automatic numbering off, serial exhausted).
// The user has been told already; the caller's operation stops.
class NumberingRefused : public SqlError {
public:
    explicit NumberingRefused(const QString& message) : SqlError(message, QString()) {}
};

class BillNumbering {
public:
    explicit BillNumbering(QDate today = QDate());

    // Warehouse code + kind prefix + period "yyMM" (+ "dd" by the date rule) + "-" + serial.
    QString newBillNo(const QString& table, const QString& keyField, const QString& defaultPrefix) const;
    QString newBillNoWithPrefix(const QString& table, const QString& keyField, const QString& prefix) const;
    // Prefix + "yyMM-" + four-digit serial; the month turns on the closing day.
    QString newMonthSerial(const QString& table, const QString& keyField, const QString& prefix) const;

    // Trimmed prefix + the next serial of width digits after the highest code
    // that has digits in that place (codes of another form are skipped).
    static QString nextCode(const QString& table, const QString& keyField, const QString& prefix, int width);
    // As nextCode, counting only codes exactly as long as prefix + width.
    static QString nextCodeExact(const QString& table, const QString& keyField, const QString& prefix, int width);
    // As nextCodeExact over the key goods rows, leaving out one goods.
    static QString nextKeyItemCode(const QString& table, const QString& keyField, const QString& prefix,
                                   const QString& excludeMatId, int width);

    // The year and month part "yyMM" of a number drawn on date.
    static QString periodPart(const QDate& date);

private:
    QString draw(const QString& table, const QString& keyField, const QString& prefix, bool fixedPrefix) const;
    QDate m_today;
};

QString GetNewBillNo(const QString& table, const QString& keyField, const QString& defaultPrefix,
                     const QDate& today = QDate());
QString GetNewBillNoWithPrefix(const QString& table, const QString& keyField, const QString& prefix,
                               const QDate& today = QDate());
QString GetNewMonthSerial(const QString& table, const QString& keyField, const QString& prefix,
                          const QDate& today = QDate());
QString GetNextCode(const QString& table, const QString& keyField, const QString& prefix, int width);
QString GetNextCodeExact(const QString& table, const QString& keyField, const QString& prefix, int width);
QString GetNextKeyItemCode(const QString& table, const QString& keyField, const QString& prefix,
                           const QString& excludeMatId, int width);

// True (after telling the user) when billNo already keys a row of one of the
// other bill tables; ownTable, when given, is left to the caller's own check.
bool BillNoUsedElsewhere(const QString& billNo, const QString& ownTable = QString());

// Field of the first leaf on the path of first children of a tree table; "1" when empty.
QString GetFirstTreeLeaf(const QString& table, const QString& field);
// Number of rule digits a code of that length consumes (the rule's length when none).
int CodeLevelInRule(const QString& code, const QString& rule);
// The next free child code under parentTreeId; empty for an empty parent or
// when the rule has no deeper level.
QString NextChildTreeID(const QString& parentTreeId, const QString& rule, const QString& table);
