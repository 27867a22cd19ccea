/*
 * Answers questions about promotions, customers, barcodes and sizes by single queries with the
 * typed values bound. Results that replace a caller's value come back through reference arguments,
 * with the return value telling whether anything was found. The terminal part reads the scanned
 * rows, follows a barcode through its aliases and tests whether the goods holds a size. ReadRows
 * reports a query that did not open as false and UserMayImport turns a SqlError into a refusal,
 * while the other look-ups let it through.
 */
#include "BillLookups.h"

#include "BillStates.h"
#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TerminalRight.h"

#include <QRegularExpression>

namespace {

// fromString needs the whole text to fit a format, so "2024-05-01 08:30" fails the first and is
// read by the second. A date alone becomes midnight, and text that fits none gives an invalid
// time.
QDateTime parseTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime at = QDateTime::fromString(t, QString::fromLatin1(format));
        if (at.isValid())
            return at;
    }
    return {};
}

} // namespace

bool GetPromotionPrice(const QString& LocateID, const QString& Code, const QString& DateText, Money& Price)
{
    // Cleared first, so no early return leaves the caller's old price in place.
    Price = Money();
    const QDateTime at = parseTime(DateText);
    if (!at.isValid())
        return false;
    // Both ends of the period are inclusive. A date without a time is bound as midnight, so a plan
    // that begins at 08:00 that day is not yet running for it.
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT l.Price FROM SalePromotion p JOIN SalePromotionList l ON l.POID = p.POID"
                       " JOIN MMF m ON m.MatID = l.MatID JOIN LocateSP s ON s.POID = p.POID"
                       " WHERE p.BeginDate <= ? AND p.EndDate >= ? AND m.Code = ? AND s.LocateID = ?"
                       " AND TRIM(p.State) = ? ORDER BY p.BeginDate DESC"),
        {at, at, Code.trimmed(), LocateID.trimmed(), BillState::Audited});
    if (!q.next())
        return false;
    Price = Money::fromVariant(q.value(0));
    return true;
}

int FindCustomerCode(QString& Code)
{
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT CustomerID FROM Customer WHERE %1 OR %2 OR %3 ORDER BY CustomerID")
                                   .arg(LikeSql(QStringLiteral("CustomerID")), LikeSql(QStringLiteral("Name")),
                                        LikeSql(QStringLiteral("PYDM"))),
                               {LikePrefixPattern(Code), LikeContainsPattern(Code), LikeContainsPattern(Code)});
    int count = 0;
    while (q.next()) {
        // Only the first row replaces Code; the loop goes on just to count. Matches C01, C02 and
        // C07 give "C01" and 3, and no match leaves Code as typed.
        if (count++ == 0)
            Code = FieldText(q, 0).trimmed();
    }
    return count;
}

namespace TerminalData {

bool ReadRows(const QString& computerName, QList<Row>& rows)
{
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT BarCode, Qty FROM CKMachine WHERE ComputerName = ? ORDER BY ID"),
                      {computerName}))
        return false;
    // Collected apart and assigned at the end, so a query that does not open leaves rows untouched
    // and a good one replaces its contents instead of adding to them.
    QList<Row> read;
    while (q.next())
        read << Row{FieldText(q, 0), Money::fromVariant(q.value(1))};
    rows = read;
    return true;
}

QString Alias(const QString& barCode)
{
    return SQLFirstValue(QStringLiteral("SELECT NewBarCode FROM mmfbarcode WHERE BarCode = ?"), {barCode.trimmed()})
        .trimmed();
}

QString FollowAliases(const QString& barCode)
{
    // The alias of the alias comes in the same round trip.
    static const QString sql =
        QStringLiteral("SELECT a.NewBarCode, (SELECT b.NewBarCode FROM mmfbarcode b WHERE b.BarCode = a.NewBarCode%1) "
                       "FROM mmfbarcode a WHERE a.BarCode = ?%1")
            .arg(RequireSession().dialect().limit(1));
    QStringList found{QString(), QString()};
    SQLFirstValues(sql, {barCode.trimmed()}, found);
    const QString first = found.at(0).trimmed();
    if (first.isEmpty())
        return barCode.trimmed();
    // Stored with spaces around, the alias is looked up as it reads.
    const QString second = found.at(0) == first ? found.at(1).trimmed() : Alias(first);
    // With A standing for B and B for C, the result is C. An alias of C is not followed, so
    // aliases that point at each other cannot loop.
    return second.isEmpty() ? first : second;
}

bool SizeHeld(const QString& matId, const QString& sizeField)
{
    // A column name cannot be bound and goes into the statement's text, hence this test first:
    // Size1 to Size20 pass in any letter case, Size0 and Size21 do not.
    static const QRegularExpression sizeColumn(QStringLiteral("^Size([1-9]|1[0-9]|20)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (!sizeColumn.match(sizeField).hasMatch())
        return false;
    return !SQLFirstValue(QStringLiteral("SELECT 1 FROM MMF m JOIN mmfsize s ON s.MatID = m.KeyMatID"
                                         " WHERE m.MatID = ? AND s.%1 = 1")
                              .arg(sizeField),
                          {matId})
                .isEmpty();
}

bool UserMayImport()
{
    try {
        // A super user skips the rights read. For others "-1" refuses with a message, and a read
        // that fails refuses without this one.
        if (!gLogin.IsSuperUser &&
            GetUserRights(gLogin.CurrentUserId, QStringLiteral("ChkMachine")).trimmed() == QLatin1String("-1")) {
            ShowMsgBox(QStringLiteral("对不起,你没有操作本功能的权限!"), MB_OK | MB_ICONINFORMATION);
            return false;
        }
    } catch (const SqlError&) {
        return false;
    }
    return true;
}

} // namespace TerminalData
