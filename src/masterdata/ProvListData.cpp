/*
 * Builds the SQL behind the provider list and rewrites stored mnemonic codes. Scoped decides
 * whether the warehouse limit applies, and ListStatement takes that answer as its flag, keeping
 * select, fixed condition and order apart so that a find condition can be added. FindCondition
 * makes that condition from the dialog's inputs, first turning a typed type or buyer name into its
 * stored code. Login and settings are read from the globals during the call, so a statement built
 * earlier keeps the old scope.
 */
#include "ProvListData.h"

#include "DbTrans.h"
#include "FindConditionBuilder.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TreeTable.h"

namespace ProvListData {

ListSqlParts ListStatement(bool scoped)
{
    ListSqlParts p;
    // Left joins keep a provider whose city, type or payment code has no match; an inner join
    // would drop it from the list. Mind the aliases: ProvTypeID and PurchaseID carry names here,
    // while PayTypeID is still the code.
    p.SelectSql = QStringLiteral(
        "SELECT Provider.ProviderID, Provider.Name, Provider.ShortName, Provider.Address, Provider.Zip, "
        "Provider.LinkNM, Provider.GManager, Provider.Tel, Provider.Fax, Provider.Email, Provider.http, "
        "Provider.Bank, Provider.Account, Provider.TaxNumber, TranType.TranType, TranFee.TranFee, "
        "Provider.Payrequire, PayType.PayType, Provider.DisCount, Provider.ProvLevel, Provider.Qcp, Provider.Tcp, "
        "Provider.Currencyid, Provider.Taxid, "
        "(SELECT Name FROM Personnel WHERE Personnel.PersonnelID = Provider.PurchaseID) AS PurchaseID, "
        "Provider.builddate, Provider.PassID, City.Name AS CityName, Provider.begindate, Provider.Des, "
        "Provider.Note, Provider.Operator, Provider.EditDate, Provider.State, Provider.PayTypeID, Provider.Credit, "
        "ProvType.ProvType AS ProvTypeID, Provider.INLocateID AS LocateID, "
        "(SELECT Name FROM Locate WHERE Locate.LocateID = Provider.INLocateID) AS LocateNM "
        "FROM Provider "
        "LEFT JOIN City ON Provider.CityID = City.CityID "
        "LEFT JOIN TranType ON Provider.TranTypeID = TranType.TranTypeID "
        "LEFT JOIN ProvType ON Provider.ProvTypeID = ProvType.ProvTypeID "
        "LEFT JOIN TranFee ON Provider.TranFeeID = TranFee.TranFeeID "
        "LEFT JOIN PayType ON Provider.PayTypeID = PayType.PayTypeID");
    p.FixedWhere = SqlCondition(QStringLiteral("1=1"));
    // An empty VisibleLocatesSql leaves the list unlimited even when scoped is true. COALESCE
    // turns a missing warehouse into '', because NULL IN (...) is not true and would hide the
    // provider even if '' were in the set.
    if (scoped && !gLogin.VisibleLocatesSql.isEmpty())
        p.FixedWhere = SqlCondition(QStringLiteral("1=1 AND COALESCE(Provider.INLocateID, '') IN ") +
                                        gLogin.VisibleLocatesSql.sql,
                                    gLogin.VisibleLocatesSql.params);
    p.TailSql = QStringLiteral("ORDER BY Provider.ProviderID");
    return p;
}

bool Scoped(bool checkRights)
{
    return checkRights && !gLogin.IsSuperUser && gSettings.OptDocViewGrant;
}

QString ProvTypeIdOfName(const QString& name)
{
    // When several types share the name, the lowest ProvTypeID wins, so repeated searches use the
    // same one.
    return SQLFirstValue(QStringLiteral("SELECT ProvTypeID FROM ProvType WHERE ProvType = ? ORDER BY ProvTypeID"),
                         {name.trimmed()})
        .trimmed();
}

SqlCondition FindCondition(const FindInput& in)
{
    FindConditionBuilder b;
    if (!in.code.trimmed().isEmpty()) {
        const QString pattern = LikeContainsPattern(in.code.trimmed());
        b.addCondition(LikeAnyCondition({QStringLiteral("Provider.ProviderID"), QStringLiteral("Provider.PYDM")}, pattern));
    }
    b.addContains(QStringLiteral("Provider.Name"), in.name)
        .addContains(QStringLiteral("Provider.LinkNM"), in.linkNM)
        .addContains(QStringLiteral("Provider.Note"), in.note);
    if (!in.type.trimmed().isEmpty())
        b.addCondition(SqlCondition(QStringLiteral("Provider.ProvTypeID = ?"), {ProvTypeIdOfName(in.type)}));
    if (!in.employee.trimmed().isEmpty()) {
        const QString id = SQLFirstValue(QStringLiteral("SELECT PersonnelID FROM Personnel WHERE Name = ? "
                                                        "ORDER BY PersonnelID"),
                                         {in.employee.trimmed()})
                               .trimmed();
        b.addCondition(LikeCondition(QStringLiteral("Provider.PurchaseID"), LikeContainsPattern(id)));
    }
    const QString city = in.cityId.trimmed();
    if (!city.isEmpty()) {
        if (in.withSubRegions)
            b.addCondition(TreeTable::SubtreeCondition(QStringLiteral("City"), QStringLiteral("CityID"), city,
                                                       QStringLiteral("Provider.CityID")));
        else
            b.addEquals(QStringLiteral("Provider.CityID"), city);
    }
    return b.result();
}

bool RegeneratePinyin(const QList<QPair<QString, QString>>& rows)
{
    return RegeneratePinyinOf(QStringLiteral("Provider"), QStringLiteral("ProviderID"), rows);
}

bool RegeneratePinyinOf(const QString& table, const QString& keyField, const QList<QPair<QString, QString>>& rows)
{
    try {
        // Table and key names go into the SQL text and cannot be bound as values, so both columns
        // are checked against the schema before the transaction opens.
        RequireColumn(table, keyField, kRunError);
        RequireColumn(table, QStringLiteral("PYDM"), kRunError);
        DbTransaction trans;
        for (const auto& [code, name] : rows) {
            const QString c = code.trimmed();
            if (c.isEmpty())
                continue;
            ExecuteSQL(QStringLiteral("UPDATE %1 SET PYDM = ? WHERE %2 = ?").arg(table, keyField),
                       {PinyinInitials(name, 30), c});
        }
        // A commit that fails without an exception gives false as well.
        return trans.commit();
    } catch (const SqlError&) {
        return false;  // shown and logged; the transaction rolled back
    }
}

} // namespace ProvListData
