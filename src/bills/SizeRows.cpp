#include "SizeRows.h"

#include "DbTrans.h"
#include "FormStyle.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "Money.h"
#include "MsgBox.h"
#include "SqlCondition.h"
#include "SqlServices.h"
#include "TreeTable.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kSize = QStringLiteral("Size");
const QString kSizeBySerial = QStringLiteral("按尺码序号");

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

QString where(const SqlCondition& c)
{
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.sql;
}

} // namespace

void BuildSizeRows(const QString& SourceTable, const QString& SizeTable, const QString& KeyField,
                   const QString& KeyValue)
{
    const QString key = KeyField.trimmed();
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
    DbTransaction trans;
    ExecuteSQL(QStringLiteral("DELETE FROM ") + SizeTable + where(filter), filter.params);
    SqlStatement insert(QStringLiteral("INSERT INTO %1 (%2, Matid, SizeCol, SizeQty%3) VALUES (?, ?, ?, ?%4)")
                            .arg(SizeTable, key, ordered ? QStringLiteral(", OutSizeQty") : QString(),
                                 ordered ? QStringLiteral(", ?") : QString()));
    QSqlQuery rows = OpenPassedOn(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                      .arg(columns.join(QStringLiteral(", ")), SourceTable, where(filter), key),
                                  filter.params);
    while (rows.next()) {
        const QString keyValue = FieldText(rows, 0).trimmed();
        const QString matId = FieldText(rows, 1).trimmed();
        for (int i = 1; i <= n; ++i) {
            const QString field = kSize + QString::number(i);
            const int at = ordered ? 2 + 2 * (i - 1) : 2 + (i - 1);
            const Money qty = Money::fromVariant(rows.value(at));
            if (!ordered) {
                if (!qty.isZero())
                    insert.exec({keyValue, matId, field, qty.toVariant()});
                continue;
            }
            const Money orderedQty = Money::fromVariant(rows.value(at + 1));
            if (!qty.isZero() || !orderedQty.isZero())
                insert.exec({keyValue, matId, field, qty.toVariant(), orderedQty.toVariant()});
        }
    }
    trans.commit();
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
        for (const QChar c : digits)
            number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int v = number ? digits.toInt() : 0;
        if (v < 1 || v > sizeWidth())
            return false;
        SizeField = kSize + QString::number(v);
        return true;
    }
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
    const int g = group.toInt();
    for (const LayoutField& f : candidates) {
        const QStringList items = f.FieldDes.trimmed().split(QLatin1Char('|'));
        if (g >= 1 && g <= items.size() && items[g - 1].trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return f.FieldNM.trimmed();
    }
    return QString();
}
