/*
 * Turns the inputs of the member search into one bound SQL condition on Customer and supplies the
 * lists of its drop-downs. FindCondition walks the inputs and collects their parts in a builder;
 * names chosen from a list are first looked up as codes in their own tables. Since the parts are
 * joined by "and", a single part that matches nothing empties the result. The points period
 * travels beside the condition, not in it.
 */
#include "CustFindData.h"

#include "DbSession.h"
#include "FindConditionBuilder.h"
#include "GeneralRoutines.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QDateTime>

namespace CustFindData {

namespace {

// Stands in for a name that matches no row. Leaving the part out instead would drop the filter and
// widen the result.
const SqlCondition kNothing(QStringLiteral("1 = 0"));

// "column = the code of the row whose nameField holds name"; nothing found
// when no row holds it.
SqlCondition codeOfName(const QString& column, const QString& table, const QString& keyField,
                        const QString& nameField, const QString& name)
{
    // Table and column names cannot be bound and go into the statement as text, so they pass
    // RequireColumn first.
    RequireColumn(table, keyField);
    RequireColumn(table, nameField);
    // When several rows share the name, the ORDER BY makes the lowest code win.
    const QString code = SQLFirstValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                           .arg(keyField, table, nameField),
                                       {name.trimmed()})
                             .trimmed();
    if (code.isEmpty())
        return kNothing;
    return SqlCondition(column + QStringLiteral(" = ?"), {code});
}

// An untouched input mask such as "    -  -  " counts as blank, while a half-filled one like
// "2024-  -  " does not.
bool blankDate(const QString& text)
{
    QString t = text;
    return t.remove(QLatin1Char('-')).remove(QLatin1Char('_')).trimmed().isEmpty();
}

// Days from..to, both counted, on a date-time column.
SqlCondition daySpan(const QString& column, const QDate& from, const QDate& to)
{
    // Half-open, so times on the last day count: 2024-03-01 to 2024-03-05 becomes >= 03-01 00:00
    // and < 03-06 00:00, which takes in 03-05 18:30.
    return SqlCondition(QStringLiteral("%1 >= ? AND %1 < ?").arg(column),
                        {BindableValue(QDateTime(from, QTime(0, 0))),
                         BindableValue(QDateTime(to.addDays(1), QTime(0, 0)))});
}

// Sorted by the code, although only the names are returned.
QStringList namesInCodeOrder(const QString& table, const QString& keyField, const QString& nameField)
{
    QStringList names;
    FillComboFromSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(nameField, table, keyField), {}, names);
    return names;
}

} // namespace

MemberFind FindCondition(const FindInput& in, const QDate& today)
{
    FindConditionBuilder b;
    if (const QString code = in.code.trimmed(); !code.isEmpty()) {
        const QString pattern = LikeContainsPattern(code);
        b.addCondition(LikeAnyCondition({QStringLiteral("Customer.CustomerID"), QStringLiteral("Customer.PYDM")}, pattern));
    }
    b.addContains(QStringLiteral("Customer.Name"), in.name)
        .addStartsWith(QStringLiteral("Customer.Tel"), in.tel)
        .addStartsWith(QStringLiteral("Customer.BandType"), in.bandType);
    // Skipped when blank, since codeOfName would search for a row with an empty name and, finding
    // none, empty the whole result.
    if (!in.priceType.trimmed().isEmpty())
        b.addCondition(codeOfName(QStringLiteral("Customer.MMFPriceTypeID"), QStringLiteral("MMFPriceType"),
                                  QStringLiteral("MMFPriceTypeID"), QStringLiteral("Name"), in.priceType));
    b.addContains(QStringLiteral("Customer.LinkNM"), in.linkNM)
        .addContains(QStringLiteral("Customer.LinkNMTel"), in.linkNMTel);
    if (!in.custType.trimmed().isEmpty())
        b.addCondition(codeOfName(QStringLiteral("Customer.CustTypeID"), QStringLiteral("CustType"),
                                  QStringLiteral("CustTypeID"), QStringLiteral("CustType"), in.custType));
    b.addContains(QStringLiteral("Customer.Saler"), in.saler);

    // The opening date is "yyyy-MM-dd" text, so the range compares as text.
    const QString begin = blankDate(in.beginDate) ? QStringLiteral("2000-01-01") : in.beginDate.trimmed();
    const QString end = blankDate(in.endDate) ? today.toString(Formats::Date) : in.endDate.trimmed();
    // Both ends count. Blank boxes still limit the range: a card opened in 1999 or dated after
    // today falls outside it. Text order equals date order only while month and day keep two
    // digits, as "2024-09-30" sorts before "2024-10-01".
    const SqlCondition range(QStringLiteral("Customer.Properties >= ? AND Customer.Properties <= ?"), {begin, end});
    // Empty dates need their own branch: a blank text sorts before the digits and NULL fails both
    // comparisons, so the range alone would drop these cards.
    if (in.withEmptyDates)
        b.addCondition(range || SqlCondition(QStringLiteral("Customer.Properties = '    -  -  ' OR "
                                                            "Customer.Properties = '' OR Customer.Properties IS NULL")));
    else
        b.addCondition(range);

    if (const QString city = in.cityId.trimmed(); !city.isEmpty()) {
        // The region's subtree by its tree code: a renumbered sub-region is still in it.
        if (in.withSubRegions)
            b.addCondition(TreeTable::SubtreeCondition(QStringLiteral("City"), QStringLiteral("CityID"), city,
                                                       QStringLiteral("Customer.CityID")));
        else
            b.addEquals(QStringLiteral("Customer.CityID"), city);
    }
    // tagged has a meaning only with byTag set. The COALESCE keeps cards holding NULL, for which a
    // plain <> would not be true.
    if (in.byTag) {
        // An unmarked card holds NULL or an empty mark.
        if (in.tagged)
            b.addCondition(SqlCondition(QStringLiteral("Customer.Tag = ?"), {QStringLiteral("√")}));
        else
            b.addCondition(SqlCondition(QStringLiteral("COALESCE(Customer.Tag, '') <> ?"), {QStringLiteral("√")}));
    }
    b.addContains(QStringLiteral("Customer.VIPGrade"), in.grade)
        .addContains(QStringLiteral("Customer.OtherDes"), in.otherDes)
        .addContains(QStringLiteral("Customer.memo2"), in.memo2)
        .addContains(QStringLiteral("Customer.Address"), in.address);
    if (!in.payType.trimmed().isEmpty())
        b.addCondition(codeOfName(QStringLiteral("Customer.PayTypeID"), QStringLiteral("PayType"),
                                  QStringLiteral("PayTypeID"), QStringLiteral("PayType"), in.payType));
    // Without two valid dates the option adds nothing. The join with SOList means that an order
    // without lines does not count as an order.
    if (in.withoutOrders && in.orderFrom.isValid() && in.orderTo.isValid()) {
        const SqlCondition ordered = daySpan(QStringLiteral("SO.FillDate"), in.orderFrom, in.orderTo);
        // Orders without a customer must not empty the NOT IN.
        b.addCondition(SqlCondition(QStringLiteral("Customer.CustomerID NOT IN (SELECT SO.CustomerID FROM SO, SOList "
                                                   "WHERE SO.SOID = SOList.SOID AND SO.CustomerID IS NOT NULL AND ") +
                                        ordered.sql + QLatin1Char(')'),
                                    ordered.params));
    }

    MemberFind found;
    found.where = b.result();
    if (in.byPointsDates)
        found.points = PointsPeriod{in.pointsFrom, in.pointsTo};
    return found;
}

QStringList MemberCodes(int limit)
{
    QStringList codes;
    FillComboFromSQL(QStringLiteral("SELECT CustomerID FROM Customer WHERE COALESCE(ISVIP, '') = ? ORDER BY CustomerID%1")
                         .arg(RequireSession().dialect().limit(limit)),
                     {QStringLiteral("√")}, codes);
    return codes;
}

QStringList PriceTypeNames()
{
    return namesInCodeOrder(QStringLiteral("MMFPriceType"), QStringLiteral("MMFPriceTypeID"), QStringLiteral("Name"));
}

QStringList PayTypeNames()
{
    return namesInCodeOrder(QStringLiteral("PayType"), QStringLiteral("PayTypeID"), QStringLiteral("PayType"));
}

} // namespace CustFindData
