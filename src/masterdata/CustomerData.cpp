/*
 * Saves one new customer from typed values. Required fields are checked first, some of them only
 * under the code rule that builds on them; then, inside one transaction, the rule draws the code,
 * the code is tested for being taken and the row is written. Look-ups, refusals and the writing
 * itself are shared with the providers through ProviderData, and SaveNew runs the whole save
 * inside its Guarded wrapper.
 */
#include "CustomerData.h"

#include "DbTrans.h"
#include "Globals.h"
#include "GeneralRoutines.h"
#include "Money.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "Schema.h"

#include <QDate>

namespace CustomerData {

namespace {

const QString kTable = QStringLiteral("Customer");
const QString kKey = QStringLiteral("CustomerID");

using ProviderData::Refused;

QString codeOf(const char* table, const QString& name)
{
    return ProviderData::CodeOfTableName(QString::fromLatin1(table), name);
}

ProviderData::SaveResult save(CustomerRecord& rec, const PartnerCodeRule& rule)
{
    using Result = ProviderData::SaveResult;
    const QString name = rec.Name.trimmed();
    // Needed under every rule, since newCode is given the typed code as input.
    if (rec.CustomerID.trimmed().isEmpty())
        return Refused(QStringLiteral("客户编号不能为空!"), kKey);
    // The rule's kind decides which further field must be filled: the short name, the type or the
    // staff member. Under another kind these three tests are passed over.
    if (rule.kind() == PartnerCodeRule::ByShortName && rec.ShortName.trimmed().isEmpty())
        return Refused(QStringLiteral("客户简称不能为空!"), QStringLiteral("ShortName"));
    if (name.isEmpty())
        return Refused(QStringLiteral("客户名称不能为空!"), QStringLiteral("Name"));
    if (rule.kind() == PartnerCodeRule::ByType && rec.CustType.trimmed().isEmpty())
        return Refused(QStringLiteral("客户类型不能为空!"), QStringLiteral("CustTypeID"));
    if (rule.kind() == PartnerCodeRule::ByStaff && rec.Saler.trimmed().isEmpty())
        return Refused(QStringLiteral("业务员不能为空!"), QStringLiteral("Saler"));

    // Opened before the code is drawn, so that drawing, testing and writing belong to one unit.
    DbTransaction trans;
    const QString code = rule.newCode(kTable, kKey, rec.CustomerID);
    const QString taken = QStringLiteral("客户编号已存在，请重输或重试！");
    if (const Result free = ProviderData::CodeRefusal(kTable, kKey, code, true, taken); !free.ok())
        return free;
    const QString today = QDate::currentDate().toString(Formats::Date);
    // CustomerID is absent because the key goes to WriteRow separately. The names of type,
    // payment, transport and freight become codes here, and both postcodes are cut to six
    // characters, so 2000001 is stored as 200000. The mnemonic comes from the trimmed name, while
    // Name is stored as typed.
    const QVariantMap row{
        {QStringLiteral("ShortName"), rec.ShortName},
        {QStringLiteral("Name"), rec.Name},
        {QStringLiteral("CustTypeID"), codeOf("CustType", rec.CustType)},
        {QStringLiteral("State"), rec.State},
        {QStringLiteral("Saler"), rec.Saler},
        {QStringLiteral("Tel"), rec.Tel},
        {QStringLiteral("Fax"), rec.Fax},
        {QStringLiteral("LinkNM"), rec.LinkNM},
        {QStringLiteral("LinkNMTel"), rec.LinkNMTel},
        {QStringLiteral("Email"), rec.Email},
        {QStringLiteral("Address"), rec.Address},
        {QStringLiteral("Zip"), rec.Zip.left(6)},
        {QStringLiteral("AddressBill"), rec.AddressBill},
        {QStringLiteral("ZipBill"), rec.ZipBill.left(6)},
        {QStringLiteral("CityID"), ProviderData::StoredCityId(rec.CityID)},
        {QStringLiteral("TaxNumber"), rec.TaxNumber},
        {QStringLiteral("Bank"), rec.Bank},
        {QStringLiteral("Account"), rec.Account},
        {QStringLiteral("PayTypeID"), codeOf("PayType", rec.PayType)},
        {QStringLiteral("DisCount"), Money::fromString(rec.DisCount).toVariant()},
        {QStringLiteral("MaxSale"), Money::fromString(rec.MaxSale).toVariant()},
        {QStringLiteral("TranTypeID"), codeOf("TranType", rec.TranType)},
        {QStringLiteral("TranFeeID"), codeOf("TranFee", rec.TranFee)},
        {QStringLiteral("OtherDes"), rec.OtherDes},
        {QStringLiteral("Note"), rec.Note},
        {QStringLiteral("memo1"), rec.memo1},
        {QStringLiteral("memo2"), rec.memo2},
        {QStringLiteral("Operator"), gLogin.CurrentUserName},
        {QStringLiteral("EditDate"), today},
        {QStringLiteral("Properties"), today},
        {QStringLiteral("PYDM"), ProviderData::Mnemonic(name)},
    };
    if (const Result written = ProviderData::WriteRow(trans, kTable, kKey, code, row, true, taken); !written.ok())
        return written;
    // Set after the write has succeeded, so a refused write does not hand out the drawn code.
    rec.CustomerID = code;
    return {Result::Saved, {}};
}

} // namespace

ProviderData::SaveResult SaveNew(CustomerRecord& rec, const PartnerCodeRule& rule)
{
    return ProviderData::Guarded(rec, [&] { return save(rec, rule); });
}

} // namespace CustomerData
