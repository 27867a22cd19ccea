#pragma once
// Points gifts and their redemptions without a window: the numbers, the list
// statements, the gifts a balance reaches, the member look-up of the
// redemption window and the checked saves. A redemption only lowers the
// balance GetMemberPoints computes; nothing is posted.

#include "ListQuery.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace GiftData {

inline const QString kGiftTable = QStringLiteral("POS_Gift");
inline const QString kTakeTable = QStringLiteral("POS_GiftTake");
inline const QString kKey = QStringLiteral("GiftID");

// The number after the highest all-digit number of table.GiftID by value,
// three digits at least ("001" first; after "1000" comes "1001"). Call inside
// the saving transaction. Passed on.
QString NextNumber(const QString& table);

// One gift as the editor shows it: numbers and dates ("yyyy-MM-dd") as text.
struct GiftRecord {
    QString GiftID, Name, ValueTotal, ConsumeTotal, EndDate, ValidDate, Des;
    bool operator==(const GiftRecord&) const = default;
};

// One redemption as the editor shows it; FillDate "yyyy-MM-dd".
struct TakeRecord {
    QString GiftID, FillDate, CustomerID, ConsumeTotal, Gift, ValueTotal, MinusTotal, ReceiveNM, PayNM, Des;
    bool operator==(const TakeRecord&) const = default;
};

enum class SaveResult { Saved, Refused };

// The list statements, ordered by number.
ListSqlParts GiftListStatement();
ListSqlParts TakeListStatement();

bool LoadGift(const QString& giftId, GiftRecord& rec);
bool LoadTake(const QString& giftId, TakeRecord& rec);

// Checks the numbers and dates, then in one transaction draws the number of a
// new gift (rec.GiftID receives it) and writes the row. A refusal or a failing
// statement has been told; nothing is written then.
SaveResult SaveGift(GiftRecord& rec, bool isNew);

// A gift within reach: the rows of POS_Gift without EndDate or with EndDate
// on or after day (the points deadline is a day; a gift is reachable through
// it), needing at most balance points, fewest points first.
struct ReachableGift {
    QString Name, ValidDate;
    Money ValueTotal, ConsumeTotal;
};
QList<ReachableGift> ReachableGifts(const Money& balance, const QDate& day);

// The member card fields of the redemption window; found is false when the
// card is no member's (the fields are empty then).
struct MemberInfo {
    bool found = false;
    QString Name, ValidDate, State, VipType;
};
MemberInfo LookupMember(const QString& cardText);

// The members whose number starts with text or whose name or mnemonic holds
// it, by number; at most limit.
QStringList FindMembers(const QString& text, int limit = 2);

// The balance a redemption may spend: the member's points, plus what the
// stored row keyed giftId (when editing) already took.
Money SpendableBalance(const QString& customerId, const QString& editedGiftId = QString());

// Refuses a redemption without a member's card, without a gift, with an
// invalid date, a deduction that is no number or one above the balance
// recomputed here; then in one transaction draws the number of a new one
// (rec.GiftID receives it) and writes the row. Told; nothing written on refusal.
SaveResult SaveTake(TakeRecord& rec, bool isNew);

} // namespace GiftData
