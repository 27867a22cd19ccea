/*
 * Turns wide size columns into one row per size, and a scanned barcode into its goods and a size
 * column. BuildSizeRows checks the column names first, then deletes and refills the size table
 * under one filter, so a key's rows are replaced and not doubled. SplitBarcode cuts the text by
 * the settings and, unless sizes go by serial number, hands the size text to SizeColumnOfCaption,
 * which looks at the layout captions first and at the goods' size group only when they leave
 * doubt. Size column numbers built here run from 1 to sizeWidth().
 */
#include "SizeRows.h"

#include "DbTrans.h"
#include "FormStyle.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "MsgBox.h"
#include "SqlCondition.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

const QString kSize = QStringLiteral("Size");
const QString kSizeBySerial = QStringLiteral("按尺码序号");

// A setting outside 1 to 20 is pulled to the nearer bound: 0 gives 1 and 25 gives 20.
int sizeWidth()
{
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

bool isTable(const QString& name, const char* table)
{
    return name.trimmed().compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

// The rows of keyValue in a table with keyField; all rows when it is empty.
SqlCondition keyFilter(const QString& keyField, const QString& keyValue)
{
    if (keyValue.isEmpty())
        return {};
    // "1" and empty take in every warehouse; an unknown code only itself.
    if (isTable(keyField, "LOCATEID"))
        return TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), keyValue, keyField);
    return SqlCondition(keyField + QStringLiteral(" = ?"), {keyValue});
}

// Gives the text only; the caller binds c.params itself, at the place where this text stands in
// the statement.
QString where(const SqlCondition& c)
{
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.sql;
}

} // namespace

void BuildSizeRows(const QString& SourceTable, const QString& SizeTable, const QString& KeyField,
                   const QString& KeyValue)
{
    const QString key = KeyField.trimmed();
    // Names cannot be bound as values and are spliced into the SQL, so they are checked here,
    // before the delete.
    RequireColumn(SourceTable, key);
    RequireColumn(SizeTable, key);
    const bool ordered = isTable(SizeTable, "SOListSize");
    const int n = sizeWidth();
    QStringList columns{key, QStringLiteral("MatID")};
    for (int i = 1; i <= n; ++i) {
        columns << kSize + QString::number(i);
        if (ordered)
            columns << QStringLiteral("DgSize%1").arg(i);
    }
    for (const QString& c : columns)
        RequireColumn(SourceTable, c);

    const SqlCondition filter = keyFilter(key, KeyValue);
    // A unit of its own only outside one: a save's unit takes the rows with
    // its own, and a failure here passes on to it and spoils it whole.
    std::optional<DbTransaction> own;
    if (!InDbTrans())
        own.emplace();
    ExecuteSQL(QStringLiteral("DELETE FROM ") + SizeTable + where(filter), filter.params);
    // One statement for every size column (a shop uses up to twenty), the
    // rows chosen and copied by the database: a whole stock book never passes
    // through the program. The rows go in by size column, as one statement
    // per column wrote them.
    QStringList sizeRows, sizeValue, orderedValue;
    SqlParams params;
    // With n = 2 the list is (1, 'Size1'), (2, 'Size2') and the CASE picks the column of that
    // number. A source row with Size1 = 5 and Size2 = 0 is paired with both and leaves one row:
    // Size1, 5.
    for (int i = 1; i <= n; ++i) {
        const QString field = kSize + QString::number(i);
        sizeRows << QStringLiteral("(%1, ?)").arg(i);
        params << field;
        sizeValue << QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(field);
        orderedValue << QStringLiteral(" WHEN %1 THEN DgSize%1").arg(i);
    }
    // The marks of the VALUES list stand before those of the filter in the statement, so the
    // column names must be bound first.
    params += filter.params;
    const QString size = QStringLiteral("CASE v.column1%1 END").arg(sizeValue.join(QString()));
    // Ends in an open WHERE or AND, which each insert below completes with its own test for
    // non-zero sizes.
    const QString from = QStringLiteral(" FROM %1 CROSS JOIN (VALUES %2) v%3")
                             .arg(SourceTable, sizeRows.join(QStringLiteral(", ")),
                                  filter.isEmpty() ? QStringLiteral(" WHERE ") : where(filter) + QStringLiteral(" AND "));
    const QString keys = QStringLiteral("COALESCE(TRIM(%1), ''), COALESCE(TRIM(MatID), ''), v.column2").arg(key);
    if (!ordered) {
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, Matid, SizeCol, SizeQty) SELECT %3, %4%5%4 <> 0 ORDER BY v.column1")
                       .arg(SizeTable, key, keys, size, from),
                   params);
    } else {
        const QString dg = QStringLiteral("CASE v.column1%1 END").arg(orderedValue.join(QString()));
        // A size stays when either quantity is non-zero: Size3 empty and DgSize3 = 4 gives SizeQty
        // 0 and OutSizeQty 4. Without COALESCE the empty side would be written as NULL.
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, Matid, SizeCol, SizeQty, OutSizeQty) SELECT %3, "
                                  "COALESCE(%4, 0), COALESCE(%5, 0)%6(COALESCE(%4, 0) <> 0 OR "
                                  "COALESCE(%5, 0) <> 0) ORDER BY v.column1")
                       .arg(SizeTable, key, keys, size, dg, from),
                   params);
    }
    if (own)
        own->commit();
}

bool SplitBarcode(const QString& Barcode, QString& GoodsPart, QString& SizeField)
{
    QString b = Barcode;
    const bool fixedGoods = gSettings.OptBarColorFix;
    const int goodsLength = std::max(gSettings.OptBarColor, 0);
    const int sizeLength = gSettings.OptBarSize < 1 ? 2 : gSettings.OptBarSize;
    const int checkLength = gSettings.OptBarcodeIDLength;
    // The least length that holds the goods and a size.
    const int least = fixedGoods ? goodsLength + 1 : goodsLength + sizeLength;
    // Check characters go only when enough is left. With 8 for the goods, 2 for the size and 1 to
    // check, 11 characters lose the last one, while 10 are taken as having none.
    if (gSettings.OptBarcodeID && checkLength > 0 && b.size() >= least + checkLength)
        b.chop(checkLength);
    if (b.size() < least)
        return false;

    const QString rule = gSettings.OptSizeRule.trimmed();
    if (rule.isEmpty() || rule == kSizeBySerial) {
        GoodsPart = b.left(b.size() - 2);
        SizeField = b.right(2);
        const QString digits = SizeField.trimmed();
        bool number = !digits.isEmpty();
        // Only plain digits pass, so toInt never sees a sign. "03" becomes Size3; "00" and a
        // number above sizeWidth() are refused.
        for (const QChar c : digits)
            number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int v = number ? digits.toInt() : 0;
        if (v < 1 || v > sizeWidth())
            return false;
        SizeField = kSize + QString::number(v);
        return true;
    }
    // With a fixed goods length the rest is the size, however long: at 8, "AB120001XL" gives
    // "AB120001" and "XL". Otherwise the size length is fixed and the goods take the rest.
    if (fixedGoods) {
        GoodsPart = b.left(goodsLength);
        SizeField = b.mid(goodsLength);
    } else {
        SizeField = b.right(sizeLength);
        GoodsPart = b.left(b.size() - sizeLength);
    }
    if (SizeField.trimmed().isEmpty())
        return false;
    SizeField = SizeColumnOfCaption(GoodsPart, SizeField);
    return !SizeField.isEmpty();
}

QString SizeColumnOfCaption(const QString& GoodsPart, const QString& SizeText)
{
    const QString t = SizeText.trimmed();
    if (t.isEmpty())
        return QString();
    QList<LayoutField> candidates;
    for (const LayoutField& f : FormStyle::VisibleFields(QStringLiteral("frmMatSize"))) {
        const QString des = f.FieldDes;
        if (!des.contains(t, Qt::CaseInsensitive) || des.contains(QLatin1String("size"), Qt::CaseInsensitive))
            continue;
        bool longer = false;
        for (const QChar c : QStringLiteral("X234"))
            longer = longer || des.contains(c + t, Qt::CaseInsensitive);
        if (!longer)
            candidates << f;
    }
    if (candidates.size() == 1)
        return candidates.first().FieldNM.trimmed();

    const QString matId =
        LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("BarCode"), GoodsPart.trimmed(), QStringLiteral("MatID"));
    const QString group = matId.trimmed().isEmpty() ? QString() : GoodsRules::SizeGroupOf(matId.trimmed());
    if (group.isEmpty()) {
        ShowMsgBox(QStringLiteral("没有定义尺码组或系统参数中尺码长度设置不对!"), MB_OK | MB_ICONINFORMATION);
        return QString();
    }
    // The group is a position, from 1, among the caption's parts: group 2 of "M|29|40" is "29".
    // Text that is no number becomes 0 and matches nothing.
    const int g = group.toInt();
    for (const LayoutField& f : candidates) {
        const QStringList items = f.FieldDes.trimmed().split(QLatin1Char('|'));
        if (g >= 1 && g <= items.size() && items[g - 1].trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return f.FieldNM.trimmed();
    }
    return QString();
}
