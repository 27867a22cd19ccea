#pragma once
// Bill numbers and next codes. There is no counter table: the highest number in
// use is found in the target table itself, through a range read on its key
// that the key's index serves, so a draw costs the same at any table size and
// a number typed by hand or imported is seen by the next draw. Inside a
// transaction a draw first takes the table's row in BillNoLock, so a second
// workstation drawing for the same table waits until the first has saved and
// then sees its number; the table's unique key is the last guard.
//
// Every routine that depends on the date takes "today" (the current date when
// left invalid). The bill-number routines take the warehouse whose code goes
// into the number (the workstation's warehouse when left empty), so a window
// numbering a bill of another warehouse never switches the login's warehouse.

#include "SqlError.h"
#include "TreeCodes.h"

#include <QDate>
#include <QString>
#include <QVariantList>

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
    // The warehouse code is that of locateId (empty: gLogin.CurrentLocateId).
    QString newBillNo(const QString& table, const QString& keyField, const QString& defaultPrefix,
                      const QString& locateId = QString()) const;
    // The caller's prefix as it is: no kind prefix and no warehouse code, so
    // locateId changes nothing (it is there for one signature with newBillNo).
    QString newBillNoWithPrefix(const QString& table, const QString& keyField, const QString& prefix,
                                const QString& locateId = QString()) const;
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
    QString draw(const QString& table, const QString& keyField, const QString& prefix, bool fixedPrefix,
                 const QString& locateId) const;
    QDate m_today;
};

QString GetNewBillNo(const QString& table, const QString& keyField, const QString& defaultPrefix,
                     const QDate& today = QDate(), const QString& locateId = QString());
QString GetNewBillNoWithPrefix(const QString& table, const QString& keyField, const QString& prefix,
                               const QDate& today = QDate(), const QString& locateId = QString());
QString GetNewMonthSerial(const QString& table, const QString& keyField, const QString& prefix,
                          const QDate& today = QDate());
QString GetNextCode(const QString& table, const QString& keyField, const QString& prefix, int width);
QString GetNextCodeExact(const QString& table, const QString& keyField, const QString& prefix, int width);
QString GetNextKeyItemCode(const QString& table, const QString& keyField, const QString& prefix,
                           const QString& excludeMatId, int width);

// True (after telling the user) when billNo already keys a row of one of the
// other bill tables; ownTable, when given, is left to the caller's own check.
bool BillNoUsedElsewhere(const QString& billNo, const QString& ownTable = QString());

// "0009" -> "0010": the serial after serial in the same width; empty when it is
// not all digits or the next one does not fit. The one increment of every
// code and number drawn.
QString NextSerialDigits(const QString& serial);
// The highest code of table.keyField made of prefix (any case) and a serial of
// width digits (exact: and nothing after it), read highest first over the key's
// index; empty when there is none. extraWhere (" AND ...", with its values)
// narrows the rows. Names are checked; a failure is passed on.
QString HighestSerialCode(const QString& table, const QString& keyField, const QString& prefix, int width,
                          bool exact = false, const QString& extraWhere = QString(), const QVariantList& extraParams = {});
