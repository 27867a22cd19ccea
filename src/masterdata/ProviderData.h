#pragma once
// Providers without a window: the code rule of a new partner, loading one
// provider with the names its codes stand for, and the checked save. The
// provider editor and the quick entry of a provider both save through here.

#include "SqlError.h"

#include <QString>
#include <QVariantMap>

class DbTransaction;

// How a new partner's code is made (option ProvCodeRule or CustCodeRule with
// its prefix and serial lengths).
class PartnerCodeRule {
public:
    enum Kind { Manual, Serial, ByFullName, ByShortName, ByType, ByStaff };

    // rule is the option's text: "人工编号", "电脑流水号", "按全称产生编号",
    // "按简称产生编号", "按类型产生编号" or staffRule ("按采购员产生编号" for
    // providers); any other text numbers by serial, the delivered rule.
    // manualWidth: the serial width of a manual code left empty.
    PartnerCodeRule(const QString& rule, int prefixLen, int serialLen, int manualWidth,
                    const QString& staffRule = QStringLiteral("按采购员产生编号"));
    // The provider rule of the options (OptProvCodeRule, OptProvLenChar, OptProvLen).
    static PartnerCodeRule Provider();
    // The customer rule (OptCustCodeRule, OptCustLenChar, OptCustLen): by sales
    // representative in place of by buyer; a manual code left empty gets
    // OptCustLen digits.
    static PartnerCodeRule Customer();

    Kind kind() const { return m_kind; }
    // The option's text; the code box of a new record shows it until a code is drawn.
    QString name() const { return m_name; }
    bool isManual() const { return m_kind == Manual; }
    bool usesPrefix() const { return m_kind >= ByFullName; }
    // Of the partner's full name, short name, type and staff (their texts or
    // their boxes), the one whose text makes the prefix under the rule; none
    // when the rule takes no prefix.
    template <class T>
    T prefixSource(T fullName, T shortName, T type, T staff) const
    {
        switch (m_kind) {
        case ByFullName: return fullName;
        case ByShortName: return shortName;
        case ByType: return type;
        case ByStaff: return staff;
        default: return T();
        }
    }
    // The prefix a source text gives: its pinyin initials, at most prefixLen letters.
    QString prefixOf(const QString& source) const;
    // The code of a new record in table.keyField. codeBox is what the code box
    // holds: the typed code (manual), or the prefix; a box still showing the
    // rule's name takes prefixLen zeros as prefix. Passed on when the draw fails.
    QString newCode(const QString& table, const QString& keyField, const QString& codeBox) const;

private:
    Kind m_kind = Serial;
    QString m_name;
    int m_prefixLen = 0;
    int m_serialLen = 5;
    int m_manualWidth = 5;
};

// One provider as the editor shows it: codes as text, the type, buyer and pay
// type by name, numbers as typed.
struct ProviderRecord {
    QString ProviderID, ShortName, Name, LinkNM, Tel, Fax, Email, http, Address, Zip;
    QString ProvType;   // ProvType.ProvType of ProvTypeID
    QString Purchase;   // Personnel.Name of PurchaseID
    QString PayType;    // PayType.PayType of PayTypeID
    QString CityID, TaxNumber, Bank, Account;
    QString DisCount, Credit, ReturnRate, ExchRate;
    QString Qcp, Tcp, Des, Note, PYDM, INLocateID, SubjectID;
};

namespace ProviderData {

// The provider with that code; false when there is none. Passed on.
bool Load(const QString& providerId, ProviderRecord& rec);

// Names shown beside a code box (empty when the code is unknown).
QString CityName(const QString& cityId);
QString LocateName(const QString& locateId);
QString SubjectName(const QString& subjectId);

// The code of the row of a small code table whose nameField holds name;
// "000" for an empty name or one the table lacks.
QString CodeOfName(const QString& table, const QString& keyField, const QString& nameField, const QString& name);

// Mnemonic of a full name: pinyin initials (at most 20) and the wubi code.
QString Mnemonic(const QString& name);

// Another provider (not exceptId) whose trimmed full name equals the trimmed name.
bool NameTaken(const QString& name, const QString& exceptId = QString());

// Under OptDocViewGrant a provider's home warehouse must lie in the subtree of
// the user's own (HomeLocateId); the refusal text naming both, or empty.
QString WarehouseRefusal(const QString& locateId);

// What the save did: Saved, Unchanged (nothing to write) or Refused (told,
// nothing written). focus names the column whose box the refusal is about.
struct SaveResult {
    enum Status { Saved, Unchanged, Refused } status = Refused;
    QString focus;
    bool ok() const { return status == Saved; }
};

// ---- Steps the partner saves (providers, customers, members) share.

// Refused with text told through ShowMsgBox; focus names the column.
SaveResult Refused(const QString& text, const QString& focus);
// The name in a small code table keyed by table + "ID" whose name column is
// named as the table (PayType, TranType, ...); empty for an empty code.
QString NameOfTableCode(const QString& table, const QString& code);
// CodeOfName over such a table.
QString CodeOfTableName(const QString& table, const QString& name);
// The region stored for cityId: the root "1" when the code is unknown.
QString StoredCityId(const QString& cityId);
// A stored amount as the editors show it; empty for NULL.
QString AmountText(const QVariant& value);
// Another row of table (not exceptId) whose trimmed name equals the trimmed
// name, compared case-insensitively.
bool NameTakenIn(const QString& table, const QString& keyField, const QString& name, const QString& exceptId);
// Before the row is built: a new record's code must be free (else takenText),
// an edited record must still be stored. Refusals are told and focus the key.
SaveResult CodeRefusal(const QString& table, const QString& keyField, const QString& code, bool isNew,
                       const QString& takenText);
// Inserts row under code (new; refused with takenText when another
// workstation stored the code meanwhile) or updates the stored row, then
// commits trans.
SaveResult WriteRow(DbTransaction& trans, const QString& table, const QString& keyField, const QString& code,
                    QVariantMap row, bool isNew, const QString& takenText);
// Runs save(); after a failure of the SQL services (shown and logged,
// nothing written) rec is put back as it was and the save is refused.
template <class Record, class Save>
SaveResult Guarded(Record& rec, Save save)
{
    const Record before = rec;
    try {
        return save();
    } catch (const SqlError&) {
        rec = before;
        return {SaveResult::Refused, {}};
    }
}

// The editor's save: checks, code by rule (new records), look-ups and
// defaults, then the row, in one transaction. rec.ProviderID receives the code
// drawn; rec.INLocateID "1" when empty. Refusals are told through ShowMsgBox.
SaveResult Save(ProviderRecord& rec, bool isNew, bool modified, const PartnerCodeRule& rule);
// The quick entry's save of a new provider: the required boxes and the code
// by rule (an empty code is refused whatever the rule), no name, warehouse or
// discount test; PYDM from the full name, the home warehouse HomeLocateId
// ("1" when empty), so a scoped user still sees the provider.
SaveResult SaveNew(ProviderRecord& rec, const PartnerCodeRule& rule);

} // namespace ProviderData
