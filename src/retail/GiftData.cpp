/*
 * Keeps the gifts that members can redeem points for and the records of such redemptions, each in
 * its own table. Records carry numbers and dates as text, and small helpers convert them in both
 * directions, so a null column and an empty text stand for each other. SaveGift and SaveTake check
 * the texts first, then open a transaction and hand the finished row to saveRow, which draws a new
 * number through NextNumber and commits. SaveTake also measures the deduction against
 * SpendableBalance inside that transaction.
 */
#include "GiftData.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QSqlQuery>

namespace GiftData {

namespace {

const QString kMark = QStringLiteral("√");
const QString kBroken = QStringLiteral("程序发生严重错误，请退出本窗口重试！");

SaveResult refused(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
    return SaveResult::Refused;
}

bool allDigits(const QString& s)
{
    return !s.isEmpty() && IsDigitsOnly(s);
}

// Number text to a stored value; empty stays NULL.
QVariant numberValue(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : Money::fromString(t).toVariant();
}

QVariant textDate(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

bool numberOrEmpty(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || Money::parse(t).has_value();
}

QString dateText(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Text converts to QDateTime too, so the type is tested as well; text goes on to the cut
    // below, where "2024-05-01 00:00:00" becomes "2024-05-01".
    if (v.canConvert<QDateTime>() && v.typeId() != QMetaType::QString)
        return v.toDateTime().date().toString(Formats::Date);
    return v.toString().trimmed().left(10);
}

QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : Money::fromVariant(v).toPlainString();
}

// The row of statement ("... WHERE GiftID = ?") keyed by giftId into rec
// through recordOf; false when there is none.
template <class Record, class RecordOf>
bool loadRow(const QString& statement, const QString& giftId, Record& rec, RecordOf recordOf)
{
    QSqlQuery q = OpenPassedOn(statement, {giftId.trimmed()});
    // rec is assigned only when a row was read, so a load that finds nothing leaves the caller's
    // record as it was.
    if (!q.next())
        return false;
    rec = recordOf(q);
    return true;
}

// Inserts a new row under a freshly drawn number, or updates the stored one,
// and commits; giftId takes the number once committed. Refused (told) when
// the number is taken or the row is gone.
SaveResult saveRow(DbTransaction& trans, const QString& table, QVariantMap row, QString& giftId, bool isNew,
                   const QString& takenText)
{
    QString id = giftId.trimmed();
    if (isNew) {
        // A number already in the record is ignored for a new row. Another workstation can draw
        // the same number before this insert, which is why the key is tested again and the user
        // told.
        id = NextNumber(table);
        row.insert(kKey, id);
        if (!InsertRowIfKeyFree(table, row))
            return refused(takenText);
    } else {
        // The row may have been deleted since the window loaded it; an update would then change
        // nothing and still look saved.
        if (!KeyValueExists(table, kKey, id))
            return refused(kBroken);
        UpdateRow(table, {kKey}, {id}, row);
    }
    if (!trans.commit())
        return SaveResult::Refused;
    // Set only after the commit, so a failed save does not leave the record with a number it does
    // not own.
    if (isNew)
        giftId = id;
    return SaveResult::Saved;
}

} // namespace

QString NextNumber(const QString& table)
{
    RequireColumn(table, kKey, kRunError);
    // Longest first: among numbers of one length, text order is value order;
    // a shorter one can beat the best found only while it has as many digits.
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY LENGTH(TRIM(%1)) DESC, %1 DESC").arg(kKey, table));
    QString best;  // digits without leading zeros
    // Codes 0009, 120 and 015 arrive in that order: best becomes 9, then 120, and 015 counts as 15
    // and loses, so the next number is 121. Codes with other characters are passed over.
    while (q.next()) {
        const QString code = FieldText(q, 0).trimmed();
        // Measured against the stripped best, not the length of the code it came from: after 0009
        // the codes of two and three characters must still be read.
        if (!best.isEmpty() && code.size() < best.size())
            break;
        if (!allDigits(code))
            continue;
        QString digits = code;
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (best.isEmpty() || digits.size() > best.size() || (digits.size() == best.size() && digits > best))
            best = digits;
    }
    QString next = best.isEmpty() ? QStringLiteral("0") : best;
    // Decimal increment of the digit text, so no width ever overflows.
    int i = next.size() - 1;
    // Trailing nines turn to 0 and carry: 129 becomes 130. When every digit was a nine, i ends at
    // -1 and a 1 goes in front, so 999 becomes 1000.
    while (i >= 0 && next[i] == QLatin1Char('9')) {
        next[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        next.prepend(QLatin1Char('1'));
    else
        next[i] = QChar(next[i].unicode() + 1);
    // Pads to three digits and never cuts: an empty table gives 001, while 1000 stays as it is.
    return next.rightJustified(3, QLatin1Char('0'));
}

ListSqlParts GiftListStatement()
{
    ListSqlParts p;
    p.SelectSql = QStringLiteral(" SELECT GiftID,Name,ValueTotal,ConsumeTotal,EndDate,ValidDate,Des FROM POS_Gift");
    p.TailSql = QStringLiteral("ORDER BY GiftID");
    return p;
}

ListSqlParts TakeListStatement()
{
    ListSqlParts p;
    // The member name comes from a subquery rather than a join, so a record whose customer no
    // longer exists stays in the list without a name.
    p.SelectSql = QStringLiteral(
        " SELECT GiftID,FillDate,ConsumeTotal,Gift,ValueTotal,"
        "(SELECT Name FROM Customer WHERE Customer.CustomerID=POS_GiftTake.CustomerID) AS CustomerNM,"
        "ReceiveNM,PayNM,Des FROM POS_GiftTake");
    p.TailSql = QStringLiteral("ORDER BY GiftID");
    return p;
}

bool LoadGift(const QString& giftId, GiftRecord& rec)
{
    return loadRow(QStringLiteral("SELECT GiftID, Name, ValueTotal, ConsumeTotal, EndDate, ValidDate, Des "
                                  "FROM POS_Gift WHERE GiftID = ?"),
                   giftId, rec, [](const QSqlQuery& q) {
                       // Read by position: the order here must follow both the SELECT list above
                       // and the fields of GiftRecord.
                       return GiftRecord{FieldText(q, 0).trimmed(), FieldText(q, 1), numberText(q.value(2)),
                                         numberText(q.value(3)),     dateText(q.value(4)), dateText(q.value(5)),
                                         FieldText(q, 6)};
                   });
}

bool LoadTake(const QString& giftId, TakeRecord& rec)
{
    return loadRow(QStringLiteral("SELECT GiftID, FillDate, CustomerID, ConsumeTotal, Gift, ValueTotal, "
                                  "MinusTotal, ReceiveNM, PayNM, Des FROM POS_GiftTake WHERE GiftID = ?"),
                   giftId, rec, [](const QSqlQuery& q) {
                       return TakeRecord{FieldText(q, 0).trimmed(), dateText(q.value(1)), FieldText(q, 2).trimmed(),
                                         numberText(q.value(3)),     FieldText(q, 4),       numberText(q.value(5)),
                                         numberText(q.value(6)),     FieldText(q, 7),       FieldText(q, 8),
                                         FieldText(q, 9)};
                   });
}

SaveResult SaveGift(GiftRecord& rec, bool isNew)
{
    if (!numberOrEmpty(rec.ValueTotal) || !numberOrEmpty(rec.ConsumeTotal))
        return refused(QStringLiteral("礼品价值和消费积分必须是数字,请重输!"));
    for (const QString* d : {&rec.EndDate, &rec.ValidDate})
        if (!d->trimmed().isEmpty() && !IsValidDateStr(d->trimmed()))
            return refused(QStringLiteral("日期错误，请重输!"));
    try {
        DbTransaction trans;
        const QVariantMap row{
            {QStringLiteral("Name"), rec.Name},
            {QStringLiteral("ValueTotal"), numberValue(rec.ValueTotal)},
            {QStringLiteral("ConsumeTotal"), numberValue(rec.ConsumeTotal)},
            {QStringLiteral("EndDate"), textDate(rec.EndDate)},
            {QStringLiteral("ValidDate"), textDate(rec.ValidDate)},
            {QStringLiteral("Des"), rec.Des},
        };
        return saveRow(trans, kGiftTable, row, rec.GiftID, isNew, QStringLiteral("礼品编号已经存在，请重输或重试！"));
    } catch (const SqlError&) {
        return SaveResult::Refused;  // shown and logged; rolled back
    }
}

// Lists the gifts open on the day that the balance covers, ordered by cost. Both limits are
// inclusive: with 500 points on 2024-05-01, a gift costing 500 that ends that day is still
// offered. A gift without an end date or without a cost passes that test.
QList<ReachableGift> ReachableGifts(const Money& balance, const QDate& day)
{
    QList<ReachableGift> gifts;
    // The bare column (not an expression) compares the bound text as a number on SQLite.
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT Name, ValueTotal, ConsumeTotal, ValidDate FROM POS_Gift "
                       "WHERE (EndDate IS NULL OR EndDate = '' OR EndDate >= ?) AND (ConsumeTotal IS NULL OR ConsumeTotal <= ?) "
                       "ORDER BY ConsumeTotal, GiftID"),
        {day.toString(Formats::Date), balance.toVariant()});
    while (q.next())
        gifts << ReachableGift{FieldText(q, 0), dateText(q.value(3)), Money::fromVariant(q.value(1)),
                               Money::fromVariant(q.value(2))};
    return gifts;
}

// found stays false for a blank card as well as for a number that is unknown or lacks the member
// mark. The state and the valid date are returned, not judged.
MemberInfo LookupMember(const QString& cardText)
{
    MemberInfo m;
    const QString card = cardText.trimmed();
    if (card.isEmpty())
        return m;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT Name, validDate, State, VipType FROM Customer "
                                              "WHERE ISVIP = ? AND CustomerID = ?"),
                               {kMark, card});
    if (!q.next())
        return m;
    m = MemberInfo{true, FieldText(q, 0), dateText(q.value(1)), FieldText(q, 2), FieldText(q, 3)};
    return m;
}

QStringList FindMembers(const QString& text, int limit)
{
    QStringList ids;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return ids;
    SqlCondition any = LikeCondition(QStringLiteral("CustomerID"), LikePrefixPattern(t));
    const SqlCondition named = LikeAnyCondition({QStringLiteral("Name"), QStringLiteral("PYDM")}, LikeContainsPattern(t));
    // The brackets keep the member mark in force for both alternatives. The bound values must
    // follow the order of the question marks: mark, number pattern, then name patterns.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT CustomerID FROM Customer WHERE ISVIP = ? AND (%1 OR %2) "
                                              "ORDER BY CustomerID%3")
                                   .arg(any.sql, named.sql, RequireSession().dialect().limit(limit)),
                               SqlParams{kMark} + any.params + named.params);
    while (q.next())
        ids << FieldText(q, 0).trimmed();
    return ids;
}

// Adds back what the edited record has stored as its deduction, so an edit is not held against
// itself: with 300 points left and a stored deduction of 200, the result is 500. An empty number,
// as for a new record, adds nothing.
Money SpendableBalance(const QString& customerId, const QString& editedGiftId)
{
    Money balance = GetMemberPoints(customerId.trimmed());
    if (!editedGiftId.trimmed().isEmpty())
        balance += Money::fromString(
            LookupFieldValue(kTakeTable, kKey, editedGiftId.trimmed(), QStringLiteral("MinusTotal")));
    return balance;
}

SaveResult SaveTake(TakeRecord& rec, bool isNew)
{
    if (!IsValidDateStr(rec.FillDate.trimmed()))
        return refused(QStringLiteral("兑取日期不是有效日期,格式应为yyyy-mm-dd，请重输!"));
    if (!LookupMember(rec.CustomerID).found)
        return refused(QStringLiteral("请输入会员卡号!"));
    if (rec.Gift.trimmed().isEmpty())
        return refused(QStringLiteral("请选择兑取礼品!"));
    // Unlike the other two amounts, the deduction has no allowance for an empty text. Zero passes;
    // a negative amount is refused, as it would hand out points.
    const std::optional<Money> minus = Money::parse(rec.MinusTotal.trimmed());
    if (!minus || *minus < Money() || !numberOrEmpty(rec.ValueTotal) || !numberOrEmpty(rec.ConsumeTotal))
        return refused(QStringLiteral("抵扣积分必须是数字,请重输!"));
    try {
        DbTransaction trans;
        // The balance as it stands now, not as the window showed it.
        const Money balance = SpendableBalance(rec.CustomerID, isNew ? QString() : rec.GiftID);
        if (*minus > balance)
            return refused(QStringLiteral("抵扣积分不能大于会员的当前积分(%1)!").arg(balance.toString(2)));
        // FillDate is bound as a date-time at midnight, while the gift dates are bound as text;
        // dateText reads both forms back. The key is left to saveRow.
        const QVariantMap row{
            {QStringLiteral("FillDate"), QDateTime(QDate::fromString(rec.FillDate.trimmed(), Formats::Date), QTime(0, 0))},
            {QStringLiteral("CustomerID"), rec.CustomerID.trimmed()},
            {QStringLiteral("ConsumeTotal"), numberValue(rec.ConsumeTotal)},
            {QStringLiteral("Gift"), rec.Gift},
            {QStringLiteral("ValueTotal"), numberValue(rec.ValueTotal)},
            {QStringLiteral("MinusTotal"), minus->toVariant()},
            {QStringLiteral("ReceiveNM"), rec.ReceiveNM},
            {QStringLiteral("PayNM"), rec.PayNM},
            {QStringLiteral("Des"), rec.Des},
        };
        return saveRow(trans, kTakeTable, row, rec.GiftID, isNew, QStringLiteral("兑取编号已经存在，请重输或重试！"));
    } catch (const SqlError&) {
        return SaveResult::Refused;
    }
}

} // namespace GiftData
