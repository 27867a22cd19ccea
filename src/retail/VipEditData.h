#pragma once
// Member cards without a window: loading one member with the names its codes
// stand for, the name checks, the grade's lowest points and the checked save
// with the member number by the customer rule (PartnerCodeRule::Customer).
// The member card editor saves through here.

#include "Money.h"
#include "ProviderData.h"
#include "SqlCondition.h"

#include <QString>

// One member card as the editor shows it: codes as text, the customer type,
// pay type, transport and freight by name, numbers and dates as typed
// ("yyyy-MM-dd").
struct VipRecord {
    QString CustomerID, PYDM, Name, ShortName, DisCount, VipNumber, Sex, IDCardNumber;
    QString Height, statureType, InCome, XW, YW, TW;
    QString LinkNM, LinkNMTel, Email, BirthDay, employeer, Fax, VipType, Zip, Tel, Units, Address;
    QString ConsumeTotal;      // opening points (原始积分)
    QString CastConsumeToTal;  // points typed in by staff (消费积分)
    QString AllotLocateID, CityID, Signer, Note;
    QString Properties;        // opening date (建档日期)
    QString validDate, EditDate;
    QString State;             // "正常", "停用" or "挂失"
    bool Tag = false;          // marked (选中标记)
    // Kept as loaded; the editor shows some of them only under the rule that needs them.
    QString CustType, Saler, PayType, TranType, TranFee, MaxSale, VIPGrade;
    QString TaxNumber, Bank, Account, AddressBill, http, OtherDes, memo1;
    QString VipTotal;          // the card's balance; shown, never written here
};

namespace VipEditData {

inline const QString kStateNormal = QStringLiteral("正常");
inline const QString kStateStopped = QStringLiteral("停用");
inline const QString kStateLost = QStringLiteral("挂失");

// The member with that number; false when there is none. Passed on.
bool Load(const QString& customerId, VipRecord& rec);

// The customers whose number the editor pages through: members only.
SqlCondition MembersOnly();

// Another customer than exceptId with this exact full name: its number and
// contact, for the notice when the name box is left. Empty when none.
struct NamedCustomer {
    QString CustomerID, LinkNM;
};
NamedCustomer SameNameCustomer(const QString& name, const QString& exceptId);

// Another customer (not exceptId) whose trimmed full name equals the trimmed
// name, compared without case as codes and names are.
bool NameTaken(const QString& name, const QString& exceptId = QString());

// True when 消费积分 + 原始积分 lie below the lowest points of the card's grade
// (CustKind.BegInintegral of the grade; 0 when the grade is unknown).
bool BelowGradeFloor(const VipRecord& rec);

// The checks of a save, in order, before anything is written: number, short
// name (by short name rule), full name, name in use, customer type or
// salesman (by their rules), discount at most 100, dates. A refusal is told
// through ShowMsgBox; focus names the column whose box it is about. A new
// card under a drawing rule has no number to check yet.
ProviderData::SaveResult Check(const VipRecord& rec, bool isNew, const PartnerCodeRule& rule);

// Check, then in one transaction: the number of a new card drawn by the rule
// (the prefix made from the box the rule names), the look-ups and defaults,
// and the row (IsVip "√", Tag "√" or NULL, IsInvalid by the state, the
// operator and today). rec.CustomerID receives the number, rec.VipNumber the
// number when it was empty, rec.EditDate today. A failing statement has been
// told; nothing is written then.
ProviderData::SaveResult Save(VipRecord& rec, bool isNew, const PartnerCodeRule& rule);

} // namespace VipEditData
