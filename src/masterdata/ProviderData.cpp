/*
 * Draws partner codes by the configured rule, and loads, checks and stores one provider. Load
 * turns stored codes into the names the editor shows, and the internal save turns them back. Save
 * and SaveNew both run that save inside Guarded: the field checks come first, then one transaction
 * in which the code is drawn, tested by CodeRefusal and written by WriteRow. The first failing
 * check ends the save, its text already shown by Refused. The helpers that take a table and key
 * name are not tied to Provider.
 */
#include "ProviderData.h"

#include "BillNumbering.h"
#include "CodeTreeData.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QSqlQuery>

// ---- PartnerCodeRule

PartnerCodeRule::PartnerCodeRule(const QString& rule, int prefixLen, int serialLen, int manualWidth,
                                 const QString& staffRule)
    : m_name(rule.trimmed())
    , m_prefixLen(qMax(0, prefixLen))
    , m_serialLen(qMax(1, serialLen))
    , m_manualWidth(qMax(1, manualWidth))
{
    static const struct { const char* text; Kind kind; } rules[] = {
        {"人工编号", Manual},
        {"电脑流水号", Serial},
        {"按全称产生编号", ByFullName},
        {"按简称产生编号", ByShortName},
        {"按类型产生编号", ByType},
    };
    // A rule text that matches no entry, an empty setting included, falls back to the serial
    // number.
    m_kind = Serial;
    for (const auto& r : rules)
        if (m_name == QString::fromUtf8(r.text))
            m_kind = r.kind;
    // Staff numbering needs a caller that passes its rule text, as Customer does and Provider does
    // not. The empty test keeps a blank setting from equalling an absent staff rule and becoming
    // ByStaff.
    if (!staffRule.isEmpty() && m_name == staffRule)
        m_kind = ByStaff;
}

PartnerCodeRule PartnerCodeRule::Provider()
{
    return PartnerCodeRule(gSettings.OptProvCodeRule, gSettings.OptProvLenChar, gSettings.OptProvLen, 5);
}

PartnerCodeRule PartnerCodeRule::Customer()
{
    return PartnerCodeRule(gSettings.OptCustCodeRule, gSettings.OptCustLenChar, gSettings.OptCustLen,
                           gSettings.OptCustLen, QStringLiteral("按业务员产生编号"));
}

QString PartnerCodeRule::prefixOf(const QString& source) const
{
    return PinyinInitials(source.trimmed(), m_prefixLen);
}

// Gives the code for a new row from the rule and the text in the code box. A typed manual code
// comes back trimmed but untested, and another workstation may still take a drawn one, so save
// tests the result and the insert has the last word.
QString PartnerCodeRule::newCode(const QString& table, const QString& keyField, const QString& codeBox) const
{
    const QString box = codeBox.trimmed();
    switch (m_kind) {
    case Manual:
        return box.isEmpty() ? GetNextCode(table, keyField, QString(), m_manualWidth) : box;
    case Serial:
        return GetNextCode(table, keyField, QString(), m_serialLen);
    default:
        break;
    }
    // Under the remaining rules the box holds the prefix, or the rule's own name as long as no
    // prefix has replaced it. With a prefix length of 3 and that name in the box, the prefix is
    // "000".
    const QString prefix = box == m_name ? QString(m_prefixLen, QLatin1Char('0')) : box;
    return GetNextCode(table, keyField, prefix, m_serialLen);
}

// ---- ProviderData

namespace {

const QString kTable = QStringLiteral("Provider");
const QString kKey = QStringLiteral("ProviderID");

QString nameOfCode(const QString& table, const QString& keyField, const QString& nameField, const QString& code)
{
    const QString c = code.trimmed();
    return c.isEmpty() ? QString() : LookupFieldValue(table, keyField, c, nameField).trimmed();
}

// A remark that is a lone quote after trimming is stored as one blank.
QString remark(const QString& text)
{
    return text.trimmed() == QLatin1String("'") ? QStringLiteral(" ") : text;
}

} // namespace

namespace ProviderData {

bool Load(const QString& providerId, ProviderRecord& rec)
{
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT * FROM Provider WHERE ProviderID = ?"), {providerId.trimmed()});
    if (!q.next())
        return false;
    auto text = [&q](const char* column) { return FieldText(q, QString::fromLatin1(column)); };
    rec = ProviderRecord();
    rec.ProviderID = text("ProviderID").trimmed();
    rec.ShortName = text("ShortName");
    rec.Name = text("Name");
    rec.LinkNM = text("LinkNM");
    rec.Tel = text("Tel");
    rec.Fax = text("Fax");
    rec.Email = text("Email");
    rec.http = text("http");
    rec.Address = text("Address");
    rec.Zip = text("Zip");
    rec.CityID = text("CityID").trimmed();
    rec.TaxNumber = text("TaxNumber");
    rec.Bank = text("Bank");
    rec.Account = text("Account");
    rec.DisCount = AmountText(q.value(QStringLiteral("DisCount")));
    rec.Credit = AmountText(q.value(QStringLiteral("Credit")));
    rec.ReturnRate = AmountText(q.value(QStringLiteral("ReturnRate")));
    rec.ExchRate = AmountText(q.value(QStringLiteral("ExchRate")));
    rec.Qcp = text("Qcp");
    rec.Tcp = text("Tcp");
    rec.Des = text("Des");
    rec.Note = text("Note");
    rec.PYDM = text("PYDM");
    rec.INLocateID = text("INLocateID").trimmed();
    rec.SubjectID = text("SubjectID").trimmed();
    // These three fields hold names, not codes. Because save looks the codes up again by name, a
    // type renamed between load and save is no longer found and is stored as "000".
    rec.ProvType = NameOfTableCode(QStringLiteral("ProvType"), text("ProvTypeID"));
    rec.Purchase = SalerNameOfId(text("PurchaseID")).trimmed();
    rec.PayType = NameOfTableCode(QStringLiteral("PayType"), text("PayTypeID"));
    return true;
}

QString CityName(const QString& cityId)
{
    return nameOfCode(QStringLiteral("City"), QStringLiteral("CityID"), QStringLiteral("Name"), cityId);
}

QString LocateName(const QString& locateId)
{
    return nameOfCode(QStringLiteral("Locate"), QStringLiteral("LocateID"), QStringLiteral("Name"), locateId);
}

QString SubjectName(const QString& subjectId)
{
    return nameOfCode(QStringLiteral("Subject"), QStringLiteral("SubjectID"), QStringLiteral("Name"), subjectId);
}

QString CodeOfName(const QString& table, const QString& keyField, const QString& nameField, const QString& name)
{
    const QString n = name.trimmed();
    // A blank name and an unknown one both give "000", so the result is never empty and a misspelt
    // name raises no error.
    if (n.isEmpty())
        return QStringLiteral("000");
    RequireColumn(table, keyField);
    RequireColumn(table, nameField);
    const QString id = SQLFirstValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                         .arg(keyField, table, nameField),
                                     {n})
                           .trimmed();
    return id.isEmpty() ? QStringLiteral("000") : id;
}

QString Mnemonic(const QString& name)
{
    const QString n = name.trimmed();
    // The limit of 20 covers the pinyin part alone; the wubi code is appended after it, so the
    // result can be longer.
    return PinyinInitials(n, 20) + GetWubiCode(n);
}

bool NameTaken(const QString& name, const QString& exceptId)
{
    return NameTakenIn(kTable, kKey, name, exceptId);
}

// Returns an empty text when the warehouse may be used, else the message to show. No limit applies
// while OptDocViewGrant is off, or when the user's home warehouse is empty or "1".
QString WarehouseRefusal(const QString& locateId)
{
    if (!gSettings.OptDocViewGrant)
        return {};
    const QString home = gLogin.HomeLocateId.trimmed();
    const QString code = locateId.trimmed();
    if (home.isEmpty() || home == QLatin1String("1"))
        return {};
    const SqlCondition under =
        TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), home, QStringLiteral("LocateID"));
    // The order matters: the code fills the first question mark and the subtree's values those
    // after it. As the query reads Locate itself, a code missing there is refused too.
    SqlParams params{code};
    params << under.params;
    if (!SQLFirstValue(QStringLiteral("SELECT LocateID FROM Locate WHERE LocateID = ? AND ") + under.sql, params)
             .isEmpty())
        return {};
    return QStringLiteral("你可操作的仓库权限为:") + home + QLatin1Char('(') + LocateName(home) + QLatin1Char(')') +
           QStringLiteral("\r\r") + QStringLiteral("所属门店为:") + code + QLatin1Char('(') + LocateName(code) +
           QLatin1Char(')') + QStringLiteral("\r\r") + QStringLiteral("无此仓库权限,请检查！");
}

SaveResult Refused(const QString& text, const QString& focus)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
    return {SaveResult::Refused, focus};
}

QString NameOfTableCode(const QString& table, const QString& code)
{
    // Relies on tables that name their key and name columns after themselves: "PayType" is read
    // through PayTypeID and PayType. CodeOfTableName goes the other way and rests on the same
    // rule.
    return nameOfCode(table, table + QStringLiteral("ID"), table, code);
}

QString CodeOfTableName(const QString& table, const QString& name)
{
    return CodeOfName(table, table + QStringLiteral("ID"), table, name);
}

QString StoredCityId(const QString& cityId)
{
    // A city code is kept only while City has a name for it; an empty or unknown one is stored as
    // "1".
    return CityName(cityId).isEmpty() ? QStringLiteral("1") : cityId.trimmed();
}

QString AmountText(const QVariant& value)
{
    return value.isNull() ? QString() : Money::fromVariant(value).toPlainString();
}

// Ignores case and outer blanks, so a stored "Abc " makes "abc" taken. exceptId leaves out the row
// being edited, which would otherwise clash with its own name; pass it empty for a new row.
bool NameTakenIn(const QString& table, const QString& keyField, const QString& name, const QString& exceptId)
{
    RequireColumn(table, keyField);
    // Blanks around a stored name do not make it another name.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE LOWER(TRIM(Name)) = LOWER(?)").arg(keyField, table);
    SqlParams params{name.trimmed()};
    if (!exceptId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 <> ?").arg(keyField);
        params << exceptId.trimmed();
    }
    return !SQLFirstValue(sql, params).isEmpty();
}

// A new code must be free, while the code of an edited row must still exist, or the update would
// find no row to change. Saved means no objection here; nothing has been written yet.
SaveResult CodeRefusal(const QString& table, const QString& keyField, const QString& code, bool isNew,
                       const QString& takenText)
{
    // Tested first; a workstation that stores the code meanwhile wins the insert.
    const bool exists = KeyValueExists(table, keyField, code);
    if (isNew && exists)
        return Refused(takenText, keyField);
    if (!isNew && !exists)
        return Refused(QStringLiteral("程序发生严重错误，请退出本窗口重试！"), keyField);
    return {SaveResult::Saved, {}};
}

SaveResult WriteRow(DbTransaction& trans, const QString& table, const QString& keyField, const QString& code,
                    QVariantMap row, bool isNew, const QString& takenText)
{
    if (isNew) {
        // The key joins the values for an insert only; an update uses it to find the row and does
        // not rewrite it.
        row.insert(keyField, code);
        if (!InsertRowIfKeyFree(table, row))
            return Refused(takenText, keyField);
    } else {
        UpdateRow(table, {keyField}, {code}, row);
    }
    if (!trans.commit())
        return {SaveResult::Refused, {}};
    return {SaveResult::Saved, {}};
}

namespace {

// quick: the quick entry's save (new, always written, fewer tests).
SaveResult save(ProviderRecord& rec, bool isNew, bool modified, const PartnerCodeRule& rule, bool quick)
{
    const QString code = rec.ProviderID.trimmed();
    const QString name = rec.Name.trimmed();
    // The editor draws a manual code left empty below.
    if (code.isEmpty() && (quick || !(isNew && rule.isManual())))
        return Refused(QStringLiteral("供应商编号不能为空!"), kKey);
    if (rule.kind() == PartnerCodeRule::ByShortName && rec.ShortName.trimmed().isEmpty())
        return Refused(QStringLiteral("供应商简称不能为空!"), QStringLiteral("ShortName"));
    if (name.isEmpty() && (quick || code != QLatin1String("000")))
        return Refused(QStringLiteral("供应商名称不能为空!"), QStringLiteral("Name"));
    if (!quick && !name.isEmpty() && NameTaken(name, isNew ? QString() : code))
        return Refused(QStringLiteral("供应商名称已经存在,请重新输入！"), QStringLiteral("Name"));
    if (rec.INLocateID.trimmed().isEmpty())
        rec.INLocateID = QStringLiteral("1");
    // The quick entry skips this test; SaveNew has just put in the user's own home warehouse.
    if (const QString refusal = quick ? QString() : WarehouseRefusal(rec.INLocateID); !refusal.isEmpty())
        return Refused(refusal, QStringLiteral("INLocateID"));
    if (rule.kind() == PartnerCodeRule::ByType && rec.ProvType.trimmed().isEmpty())
        return Refused(QStringLiteral("供应商类型不能为空!"), QStringLiteral("ProvTypeID"));
    if (rule.kind() == PartnerCodeRule::ByStaff && rec.Purchase.trimmed().isEmpty())
        return Refused(QStringLiteral("采购员不能为空!"), QStringLiteral("PurchaseID"));
    const Money discount = Money::fromString(rec.DisCount);
    if (!quick && discount >= Money::fromInt(100))
        return Refused(QStringLiteral("折扣率不能大于或等于100,请重输!"), QStringLiteral("DisCount"));
    // Comes after the checks, so an unchanged record with bad values is still refused, and before
    // the transaction, so no code is drawn for it.
    if (!modified)
        return {SaveResult::Unchanged, {}};
    if (quick)
        rec.PYDM = Mnemonic(name);

    // The transaction spans drawing the code, testing it and writing the row. A refusal on the way
    // returns without a commit.
    DbTransaction trans;
    QString newCode = code;
    if (isNew)
        newCode = rule.newCode(kTable, kKey, rec.ProviderID);
    const QString taken = QStringLiteral("供应商编号已存在，请重输或重试！");
    if (const SaveResult free = CodeRefusal(kTable, kKey, newCode, isNew, taken); !free.ok())
        return free;

    // Names become codes again here, with "000" for a type or payment name that is not found. Zip
    // keeps its first 6 characters, so "1234567" is stored as "123456".
    const QVariantMap row{
        {QStringLiteral("ShortName"), rec.ShortName},
        {QStringLiteral("Name"), rec.Name},
        {QStringLiteral("LinkNM"), rec.LinkNM},
        {QStringLiteral("Tel"), rec.Tel},
        {QStringLiteral("Fax"), rec.Fax},
        {QStringLiteral("Email"), rec.Email},
        {QStringLiteral("http"), rec.http},
        {QStringLiteral("Address"), rec.Address},
        {QStringLiteral("Zip"), rec.Zip.left(6)},
        {QStringLiteral("ProvTypeID"), CodeOfTableName(QStringLiteral("ProvType"), rec.ProvType)},
        {QStringLiteral("PurchaseID"), SalerIdOfName(rec.Purchase)},
        {QStringLiteral("PayTypeID"), CodeOfTableName(QStringLiteral("PayType"), rec.PayType)},
        {QStringLiteral("CityID"), StoredCityId(rec.CityID)},
        {QStringLiteral("TaxNumber"), rec.TaxNumber},
        {QStringLiteral("Bank"), rec.Bank},
        {QStringLiteral("Account"), rec.Account},
        {QStringLiteral("DisCount"), discount.toVariant()},
        {QStringLiteral("Credit"), Money::fromString(rec.Credit).toVariant()},
        {QStringLiteral("ReturnRate"), Money::fromString(rec.ReturnRate).toVariant()},
        {QStringLiteral("ExchRate"), Money::fromString(rec.ExchRate).toVariant()},
        {QStringLiteral("Qcp"), remark(rec.Qcp)},
        {QStringLiteral("Tcp"), remark(rec.Tcp)},
        {QStringLiteral("Des"), remark(rec.Des)},
        {QStringLiteral("Note"), remark(rec.Note)},
        {QStringLiteral("PYDM"), rec.PYDM},
        {QStringLiteral("INLocateID"), rec.INLocateID.trimmed()},
        {QStringLiteral("SubjectID"), rec.SubjectID.trimmed()},
        {QStringLiteral("TranTypeID"), QString()},
        {QStringLiteral("TranFeeID"), QString()},
        {QStringLiteral("Operator"), gLogin.CurrentUserName},
        {QStringLiteral("EditDate"), TreeTable::EditDateNow()},
    };
    const SaveResult written = WriteRow(trans, kTable, kKey, newCode, row, isNew, taken);
    // The record takes the new code only after the commit, so a refusal does not replace the typed
    // code or prefix with one that was not stored.
    if (written.ok())
        rec.ProviderID = newCode;
    return written;
}

} // namespace

SaveResult Save(ProviderRecord& rec, bool isNew, bool modified, const PartnerCodeRule& rule)
{
    return Guarded(rec, [&] { return save(rec, isNew, modified, rule, false); });
}

SaveResult SaveNew(ProviderRecord& rec, const PartnerCodeRule& rule)
{
    // Replaces any warehouse the caller set; an empty home warehouse becomes "1" in save.
    rec.INLocateID = gLogin.HomeLocateId.trimmed();
    return Guarded(rec, [&] { return save(rec, true, true, rule, true); });
}

} // namespace ProviderData
