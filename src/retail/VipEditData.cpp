/*
 * Reads a member from the Customer table into a VipRecord, checks the edited record and writes it
 * back. Load turns stored codes into names and marks into flags, and the inner save turns them
 * back. Save wraps that inner function, which runs Check before anything else, then opens a
 * transaction, settles the customer number, builds the row and writes it. Check stops at the first
 * broken rule and names the column concerned, so the order of its tests decides which message the
 * user sees. The other functions answer questions about names, grades and membership without
 * changing a row.
 */
#include "VipEditData.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QDate>
#include <QSqlQuery>
#include <utility>

namespace VipEditData {

namespace {

const QString kTable = QStringLiteral("Customer");
const QString kKey = QStringLiteral("CustomerID");
// The mark is written to ISVIP and Tag and compared again on reading. With another character here,
// members already stored would drop out of MembersOnly and their tags would load as unset.
const QString kMark = QStringLiteral("√");

using ProviderData::Refused;

QString nameOfCode(const char* table, const QString& code)
{
    return ProviderData::NameOfTableCode(QString::fromLatin1(table), code);
}

QString codeOfName(const char* table, const QString& name)
{
    return ProviderData::CodeOfTableName(QString::fromLatin1(table), name);
}

// A masked date box left blank holds only its separators.
bool blankDate(const QString& text)
{
    // A box showing ____-__-__ shrinks to nothing and counts as blank. A half-filled one such as
    // 19__-__-__ leaves 19, is not blank, and has to pass the date test in Check.
    QString t = text;
    return t.remove(QLatin1Char('-')).remove(QLatin1Char('_')).trimmed().isEmpty();
}

// An empty memo is stored as one blank.
QString memo(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The box whose text makes the prefix of a new number under the rule.
QString prefixSource(const VipRecord& rec, const PartnerCodeRule& rule)
{
    // The texts go in by position as name, short name, type and staff. All four are QString, so
    // swapping two would still compile but give new numbers the wrong prefix.
    return rule.prefixSource<QString>(rec.Name, rec.ShortName, rec.CustType, rec.Saler);
}

} // namespace

bool Load(const QString& customerId, VipRecord& rec)
{
    // An unknown number returns false before the record is touched, so the caller's fields keep
    // their contents in that case.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT * FROM Customer WHERE CustomerID = ?"), {customerId.trimmed()});
    if (!q.next())
        return false;
    auto text = [&q](const char* column) { return FieldText(q, QString::fromLatin1(column)); };
    auto amount = [&q](const char* column) { return ProviderData::AmountText(q.value(QString::fromLatin1(column))); };
    // Starting from a fresh record keeps values of a previously loaded member from surviving in a
    // field not filled below.
    rec = VipRecord();
    rec.CustomerID = text("CustomerID").trimmed();
    rec.PYDM = text("PYDM");
    rec.Name = text("Name");
    rec.ShortName = text("ShortName");
    rec.DisCount = amount("DisCount");
    rec.VipNumber = text("VipNumber");
    rec.Sex = text("Sex");
    rec.IDCardNumber = text("IDCardNumber");
    rec.Height = text("Height");
    rec.statureType = text("statureType");
    rec.InCome = text("InCome");
    rec.XW = text("XW");
    rec.YW = text("YW");
    rec.TW = text("TW");
    rec.LinkNM = text("LinkNM");
    rec.LinkNMTel = text("LinkNMTel");
    rec.Email = text("Email");
    // Ten characters hold a date written as yyyy-MM-dd and cut off a time that follows it.
    // EditDate is treated the same way.
    rec.BirthDay = text("BirthDay").left(10);
    rec.employeer = text("employeer");
    rec.Fax = text("Fax");
    rec.VipType = text("VipType");
    rec.Zip = text("Zip");
    rec.Tel = text("Tel");
    rec.Units = text("Units");
    rec.Address = text("Address");
    rec.ConsumeTotal = amount("ConsumeTotal");
    rec.CastConsumeToTal = amount("CastConsumeToTal");
    rec.AllotLocateID = text("AllotLocateID").trimmed();
    rec.CityID = text("CityID").trimmed();
    rec.Signer = text("Signer");
    rec.Note = text("Note");
    rec.Properties = text("Properties");
    rec.validDate = text("validDate");
    rec.EditDate = text("EditDate").left(10);
    const QString state = text("State").trimmed();
    // Anything but lost or stopped, including an empty state, loads as normal. The inner save
    // applies the same rule, so a state outside the three is replaced when the member is next
    // saved.
    rec.State = state == kStateLost || state == kStateStopped ? state : kStateNormal;
    rec.Tag = text("Tag").trimmed() == kMark;
    // The record carries names where the row carries codes, here and for the pay, transport and
    // fee types below. The way back in save goes by the name alone, so names have to be unique
    // within their table for the code to survive a load and a save.
    rec.CustType = nameOfCode("CustType", text("CustTypeID"));
    rec.Saler = text("Saler");
    rec.PayType = nameOfCode("PayType", text("PayTypeID"));
    rec.TranType = nameOfCode("TranType", text("TranTypeID"));
    rec.TranFee = nameOfCode("TranFee", text("TranFeeID"));
    rec.MaxSale = amount("MaxSale");
    rec.VIPGrade = text("VIPGrade");
    rec.TaxNumber = text("TaxNumber");
    rec.Bank = text("Bank");
    rec.Account = text("Account");
    rec.AddressBill = text("AddressBill");
    rec.http = text("http");
    rec.OtherDes = text("OtherDes");
    rec.memo1 = text("memo1");
    rec.VipTotal = amount("VipTotal");
    return true;
}

SqlCondition MembersOnly()
{
    // COALESCE turns a missing ISVIP into empty text, so the comparison is plainly false for such
    // customers and still works if the condition is negated.
    return SqlCondition(QStringLiteral("COALESCE(ISVIP, '') = ?"), {kMark});
}

NamedCustomer SameNameCustomer(const QString& name, const QString& exceptId)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return {};
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT CustomerID, LinkNM FROM Customer WHERE Name = ? "
                                              "ORDER BY CustomerID"),
                               {n});
    // The first hit may be the record being edited, so the rows are walked until another number
    // turns up. If C01 and C02 share the name and exceptId is c01, C02 is returned, since numbers
    // are compared without regard to case.
    while (q.next()) {
        const QString id = FieldText(q, 0).trimmed();
        if (id.compare(exceptId.trimmed(), Qt::CaseInsensitive) != 0)
            return {id, FieldText(q, 1)};
    }
    return {};
}

bool NameTaken(const QString& name, const QString& exceptId)
{
    return ProviderData::NameTakenIn(kTable, kKey, name, exceptId);
}

bool BelowGradeFloor(const VipRecord& rec)
{
    // If several grades carry the same name, the one with the lowest CustKindID sets the floor.
    // The row limit comes from the session's dialect because its syntax differs between databases.
    const QString floorText =
        SQLFirstValue(QStringLiteral("SELECT BegInintegral FROM CustKind WHERE Name = ? ORDER BY CustKindID%1")
                          .arg(RequireSession().dialect().limit(1)),
                      {rec.VIPGrade.trimmed()});
    const Money floor = Money::fromString(floorText);
    // The two totals are added before comparing, and text that cannot be parsed counts as a
    // default Money instead of stopping the check. With a floor of 1000, 600 and 300 make 900 and
    // are below it, while 700 and 300 reach it exactly and are not.
    const Money points = Money::parse(rec.CastConsumeToTal).value_or(Money()) +
                         Money::parse(rec.ConsumeTotal).value_or(Money());
    return points < floor;
}

ProviderData::SaveResult Check(const VipRecord& rec, bool isNew, const PartnerCodeRule& rule)
{
    const QString code = rec.CustomerID.trimmed();
    const QString name = rec.Name.trimmed();
    // A new member under an automatic rule has no number yet, as save draws it after this check.
    // An empty number is therefore refused only when it was to be typed or the member already
    // exists.
    const bool drawn = isNew && !rule.isManual();
    if (!drawn && code.isEmpty())
        return Refused(QStringLiteral("客户编号不能为空!"), kKey);
    // The short name feeds the prefix of a drawn number under this rule. The type and staff tests
    // further down exist for the same reason, but all three also apply to existing members and not
    // just to new ones.
    if (rule.kind() == PartnerCodeRule::ByShortName && rec.ShortName.trimmed().isEmpty())
        return Refused(QStringLiteral("客户简称不能为空!"), QStringLiteral("ShortName"));
    // The built-in customer may stay nameless.
    if (name.isEmpty() && (drawn || code != QLatin1String("000")))
        return Refused(QStringLiteral("客户名称不能为空!"), QStringLiteral("Name"));
    // A new member has no row to leave out of the search, so an empty number is passed. An
    // existing one excludes itself, otherwise saving it with its name unchanged would be refused.
    if (!name.isEmpty() && NameTaken(name, isNew ? QString() : code))
        return Refused(QStringLiteral("客户名称已经存在,请重新输入！"), QStringLiteral("Name"));
    if (rule.kind() == PartnerCodeRule::ByType && rec.CustType.trimmed().isEmpty())
        return Refused(QStringLiteral("客户类型不能为空!"), QStringLiteral("CustTypeID"));
    if (rule.kind() == PartnerCodeRule::ByStaff && rec.Saler.trimmed().isEmpty())
        return Refused(QStringLiteral("业务员不能为空!"), QStringLiteral("Saler"));
    if (Money::fromString(rec.DisCount) > Money::fromInt(100))
        return Refused(QStringLiteral("折扣率不能大于或等于100,请重输!"), QStringLiteral("DisCount"));
    // A date that is not one would be lost on the way into the row.
    const std::pair<const char*, const QString*> dates[] = {
        {"BirthDay", &rec.BirthDay}, {"Properties", &rec.Properties}, {"validDate", &rec.validDate}};
    // Blank dates pass, since save stores them as NULL. Of several wrong dates the first in the
    // list is reported, with its column, so the user is led through them one at a time.
    for (const auto& [column, text] : dates)
        if (!blankDate(*text) && !IsValidDateText(*text))
            return Refused(QStringLiteral("日期错误，请重输!"), QString::fromLatin1(column));
    return {ProviderData::SaveResult::Saved, {}};
}

namespace {

ProviderData::SaveResult save(VipRecord& rec, bool isNew, const PartnerCodeRule& rule)
{
    using Result = ProviderData::SaveResult;
    // Checking comes before the transaction is opened, so a refused record draws no number and
    // starts no write.
    if (const Result checked = Check(rec, isNew, rule); !checked.ok())
        return checked;

    // The number is drawn and tested inside the same transaction that WriteRow receives, which
    // keeps the number and the row that uses it in one unit of work.
    DbTransaction trans;
    QString code = rec.CustomerID.trimmed();
    // A number typed by the user is replaced only for a new member under an automatic rule. Rules
    // without a prefix pass an empty string.
    if (isNew && !rule.isManual())
        code = rule.newCode(kTable, kKey, rule.usesPrefix() ? rule.prefixOf(prefixSource(rec, rule)) : QString());
    const QString taken = QStringLiteral("客户编号已存在，请重输或重试！");
    // The number is tested before the row is built, and the same message goes to WriteRow, so a
    // number found taken at either point reads alike to the user.
    if (const Result free = ProviderData::CodeRefusal(kTable, kKey, code, isNew, taken); !free.ok())
        return free;

    const QString today = QDate::currentDate().toString(Formats::Date);
    // A member without a card number gets the customer number in its place: with number 00012 and
    // a blank box, both columns hold 00012.
    const QString vipNumber = rec.VipNumber.trimmed().isEmpty() ? code : rec.VipNumber;
    const QString state = rec.State == kStateLost || rec.State == kStateStopped ? rec.State : kStateNormal;
    // A blank box may still hold its separators, which are no date, so NULL is bound instead.
    // Other text is passed on trimmed, having been tested in Check.
    auto dateOrNull = [](const QString& text) { return blankDate(text) ? QVariant() : QVariant(text.trimmed()); };
    // The birthday is bound as a QDate, while the other two dates go in as text. Its text has to
    // fit Formats::Date, or the conversion yields an invalid date.
    const QVariant birthDay =
        blankDate(rec.BirthDay) ? QVariant() : QVariant(QDate::fromString(rec.BirthDay.trimmed(), Formats::Date));
    // CustomerID is not among the columns because the code goes to WriteRow separately. IsInvalid
    // is derived from the state, 0 for normal and 1 for lost or stopped, so the two cannot
    // disagree. ISVIP is set on each save, which is what makes the customer appear under
    // MembersOnly. Zip is cut to 6 characters.
    const QVariantMap row{
        {QStringLiteral("PYDM"), rec.PYDM},
        {QStringLiteral("Name"), rec.Name},
        {QStringLiteral("ShortName"), rec.ShortName},
        {QStringLiteral("DisCount"), Money::fromString(rec.DisCount).toVariant()},
        {QStringLiteral("VipNumber"), vipNumber},
        {QStringLiteral("Sex"), rec.Sex},
        {QStringLiteral("IDCardNumber"), rec.IDCardNumber},
        {QStringLiteral("Height"), rec.Height},
        {QStringLiteral("statureType"), rec.statureType},
        {QStringLiteral("InCome"), rec.InCome},
        {QStringLiteral("XW"), rec.XW},
        {QStringLiteral("YW"), rec.YW},
        {QStringLiteral("TW"), rec.TW},
        {QStringLiteral("LinkNM"), rec.LinkNM},
        {QStringLiteral("LinkNMTel"), rec.LinkNMTel},
        {QStringLiteral("Email"), rec.Email},
        {QStringLiteral("BirthDay"), birthDay},
        {QStringLiteral("employeer"), rec.employeer},
        {QStringLiteral("Fax"), rec.Fax},
        {QStringLiteral("VipType"), rec.VipType},
        {QStringLiteral("Zip"), rec.Zip.left(6)},
        {QStringLiteral("Tel"), rec.Tel},
        {QStringLiteral("Units"), rec.Units},
        {QStringLiteral("Address"), rec.Address},
        {QStringLiteral("ConsumeTotal"), Money::fromString(rec.ConsumeTotal).toVariant()},
        {QStringLiteral("CastConsumeToTal"), Money::fromString(rec.CastConsumeToTal).toVariant()},
        {QStringLiteral("AllotLocateID"), rec.AllotLocateID.trimmed()},
        {QStringLiteral("CityID"), ProviderData::StoredCityId(rec.CityID)},
        {QStringLiteral("Signer"), rec.Signer},
        {QStringLiteral("Note"), memo(rec.Note)},
        {QStringLiteral("Properties"), dateOrNull(rec.Properties)},
        {QStringLiteral("validDate"), dateOrNull(rec.validDate)},
        {QStringLiteral("State"), state},
        {QStringLiteral("IsInvalid"), state == kStateNormal ? 0 : 1},
        {QStringLiteral("Tag"), rec.Tag ? QVariant(kMark) : QVariant()},
        {QStringLiteral("ISVIP"), kMark},
        {QStringLiteral("CustTypeID"), codeOfName("CustType", rec.CustType)},
        {QStringLiteral("Saler"), rec.Saler},
        {QStringLiteral("PayTypeID"), codeOfName("PayType", rec.PayType)},
        {QStringLiteral("TranTypeID"), codeOfName("TranType", rec.TranType)},
        {QStringLiteral("TranFeeID"), codeOfName("TranFee", rec.TranFee)},
        {QStringLiteral("MaxSale"), Money::fromString(rec.MaxSale).toVariant()},
        {QStringLiteral("VIPGrade"), rec.VIPGrade},
        {QStringLiteral("TaxNumber"), rec.TaxNumber},
        {QStringLiteral("Bank"), rec.Bank},
        {QStringLiteral("Account"), rec.Account},
        {QStringLiteral("AddressBill"), rec.AddressBill},
        {QStringLiteral("http"), rec.http},
        {QStringLiteral("OtherDes"), memo(rec.OtherDes)},
        {QStringLiteral("memo1"), memo(rec.memo1)},
        {QStringLiteral("Operator"), gLogin.CurrentUserName},
        {QStringLiteral("EditDate"), today},
    };
    if (const Result written = ProviderData::WriteRow(trans, kTable, kKey, code, row, isNew, taken); !written.ok())
        return written;
    // The record takes over the drawn number, card number and date only after the row is written.
    // After a refusal it still shows what the user entered, ready for another try.
    rec.CustomerID = code;
    rec.VipNumber = vipNumber;
    rec.EditDate = today;
    return {Result::Saved, {}};
}

} // namespace

ProviderData::SaveResult Save(VipRecord& rec, bool isNew, const PartnerCodeRule& rule)
{
    // The lambda works on the caller's own record by reference, so the number drawn in the inner
    // save shows up in the window's record.
    return ProviderData::Guarded(rec, [&] { return save(rec, isNew, rule); });
}

} // namespace VipEditData
