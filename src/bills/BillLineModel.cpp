#include "BillLineModel.h"

#include "BillStates.h"
#include "CachedTableModel.h"
#include "MoneyRead.h"
#include "DbSession.h"
#include "Globals.h"
#include "SqlPrefix.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TreeTable.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kSize = QStringLiteral("Size");

int sizeWidth()
{
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

QString plain(Money m)
{
    return m.toPlainString();
}

bool isNumericType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isWholeType(int type)
{
    return isNumericType(type) && type != QMetaType::Double && type != QMetaType::Float;
}

// The goods columns a fill reads, in this order.
enum GoodsField {
    gName, gModel, gUnit, gCostPrice, gRetailPrice, gBarCode, gMatID, gQuotePrice, gModel1, gModel2, gModel3,
    gEnglishName, gPyDM, gProperty1, gProperty2, gProperty3, gBrand, gSeriesID, gSeriesNM, gDes, gKCode, gCode,
    gLocateNM, gLocateTreeID, gCount
};

} // namespace

QString BillLineModel::text(int row, const QString& field) const
{
    return m_lines.value(row, field).toString();
}

std::optional<QString> BillLineModel::SheetCellValue(const CachedTableModel& data, const QString& field,
                                                     const QVariant& cell, const QString& text, QString* refusal)
{
    // A count is one by its name: a column the query computes carries no type
    // on every engine.
    const bool count = IsCountField(field);
    if (text.trimmed().isEmpty() || !(count || isNumericType(data.fieldType(field))))
        return text;
    const std::optional<Money> m = ReadMoneyValue(cell, refusal);
    if (!m)
        return std::nullopt;
    // A count is whole and within what a shop counts, as a typed one is.
    if (count && !ReadCountText(m->toPlainString(), refusal))
        return std::nullopt;
    return m->toPlainString();
}

Money BillLineModel::money(int row, const QString& field) const
{
    return Money::fromString(text(row, field));
}

bool BillLineModel::IsCountField(const QString& field)
{
    if (field.endsWith(QLatin1String("qty"), Qt::CaseInsensitive))
        return true;
    // Size3, ChkSize3, OldSize3: a size column of its family.
    const qsizetype at = field.lastIndexOf(kSize, -1, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    bool number = false;
    const QString digits = field.mid(at + kSize.size());
    const int size = digits.toInt(&number);
    return number && digits.size() <= 2 && size >= 1 && size <= 20;
}

BillLineModel::BarcodeSplit BillLineModel::SplitLineBarcode(const QString& text)
{
    BarcodeSplit r;
    QString t = text.trimmed();
    r.code = t;
    r.sizeColumn = QStringLiteral("Size1");
    if (t.size() <= 4)
        return r;
    const int idLength = gSettings.OptBarcodeIDLength;
    if (gSettings.OptBarcodeID && idLength > 0 && t.size() >= idLength + 8)
        t.chop(idLength);
    const QString tail = t.right(2);
    if (!(tail.size() == 2 && tail[0].isDigit() && tail[1].isDigit())) {
        r.ok = false;
        return r;
    }
    int size = tail.toInt();
    if (size < 1 || size > sizeWidth())
        size = 1;
    r.sizeColumn = kSize + QString::number(size);
    r.code = t.left(t.size() - 2);
    return r;
}

namespace {

// The distinct goods the code column's look-ups found, counted up to two
// (several), and the first of them by code.
class GoodsMatches {
public:
    // rowsInCodeOrder: the rows come sorted by the statement, the first is the
    // first by code. Otherwise the first is sought as SQLite sorts the code
    // columns (NOCASE: ASCII letters folded, then UTF-8 bytes, i.e. code points).
    explicit GoodsMatches(bool rowsInCodeOrder) : m_inOrder(rowsInCodeOrder) {}

    // A goods found; several: the look-up it came from found more goods, this
    // one the first of them by code.
    void add(const QString& matId, const QString& code, bool several = false)
    {
        m_several = m_several || several;
        if (!m_ids.contains(matId))
            m_ids << matId;
        if (!m_hasFirst || (!m_inOrder && sortKey(code) < sortKey(m_first))) {
            m_first = code;
            m_hasFirst = true;
        }
    }
    int count() const { return m_several || m_ids.size() > 1 ? 2 : int(m_ids.size()); }
    QString first() const { return m_first; }

private:
    static QByteArray sortKey(const QString& code)
    {
        QByteArray key = code.toUtf8();
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
        return key;
    }

    bool m_inOrder;
    bool m_several = false;
    bool m_hasFirst = false;
    QStringList m_ids;
    QString m_first;
};

const char* const kPrefixColumns[] = {"Code", "BarCode", "Name", "PYDM"};

// The four prefix look-ups as parts of one statement, each its first two rows
// (MatID, Code) after order (empty: in the order of the column's index).
QStringList prefixParts(const QString& order)
{
    const QString limit = RequireSession().dialect().limit(2);
    QStringList parts;
    for (const char* column : kPrefixColumns)
        parts << QStringLiteral("SELECT MatID, Code FROM (SELECT MatID, Code FROM MMF WHERE %1%2%3) AS by%4")
                     .arg(PrefixRangeCondition(QString::fromLatin1(column)), order, limit, QString::fromLatin1(column));
    return parts;
}

// Every goods whose code, barcode, name or mnemonic starts with code, each
// column by its own index (an OR of the four would read the whole table).
// PostgreSQL: two rows a column in code order, merged and sorted in one
// statement. SQLite: the code column in its index order, the other three as
// their first row by code and their count (SQLite gives MIN's row to the bare
// columns), which spares it a temporary sort for each; where the range alone
// is exact the LIKE is left out too.
GoodsMatches prefixMatches(const QString& code)
{
    const SqlParams range = PrefixRangeParams(code);
    SqlParams params;
    if (RequireSession().isPostgres()) {
        static const QString sql = prefixParts(QStringLiteral(" ORDER BY Code")).join(QStringLiteral(" UNION ")) +
                                   QStringLiteral(" ORDER BY Code") + RequireSession().dialect().limit(2);
        for (int i = 0; i < 4; ++i)
            params += range;
        GoodsMatches found(true);
        ReadPrepared(sql, params, [&](QSqlQuery& q) {
            while (q.next())
                found.add(q.value(0).toString(), FieldText(q, 1).trimmed());
        });
        return found;
    }
    const bool exact = PrefixRangeIsExact(code);
    static const auto statement = [](bool withLike) {
        auto condition = [withLike](const char* column) {
            const QString c = QString::fromLatin1(column);
            return withLike ? PrefixRangeCondition(c) : QStringLiteral("%1 >= ? AND %1 < ?").arg(c);
        };
        QStringList parts{QStringLiteral("SELECT MatID, Code, 1 FROM (SELECT MatID, Code FROM MMF WHERE %1 "
                                         "ORDER BY Code%2) AS byCode")
                              .arg(condition("Code"), RequireSession().dialect().limit(2))};
        for (const char* column : {"BarCode", "Name", "PYDM"})
            parts << QStringLiteral("SELECT MatID, MIN(Code), COUNT(*) FROM MMF WHERE %1").arg(condition(column));
        return parts.join(QStringLiteral(" UNION ALL "));
    };
    static const QString withLike = statement(true);
    static const QString rangeOnly = statement(false);
    for (int i = 0; i < 4; ++i)
        params += exact ? range.mid(0, 2) : range;
    GoodsMatches found(false);
    ReadPrepared(exact ? rangeOnly : withLike, params, [&](QSqlQuery& q) {
        while (q.next()) {
            const int n = q.value(2).toInt();
            if (n > 0)
                found.add(q.value(0).toString(), FieldText(q, 1).trimmed(), n > 1);
        }
    });
    return found;
}

// Whether one goods or several have code, barcode, name or mnemonic starting
// with code, without seeking the first of several: two rows a column, in the
// order of its index, so a common prefix reads four rows and not every match
// (and the plan, bound to no value, is made once per connection). The first
// is only known when there is one.
GoodsMatches prefixCount(const QString& code)
{
    static const QString sql = prefixParts(QString()).join(QStringLiteral(" UNION ALL "));
    const SqlParams range = PrefixRangeParams(code);
    GoodsMatches found(true);
    ReadPrepared(sql, range + range + range + range, [&](QSqlQuery& q) {
        while (q.next())
            found.add(q.value(0).toString(), FieldText(q, 1).trimmed());
    });
    return found;
}

// The exact look-ups: whether code is a goods code, and (when it is not) the
// goods whose barcode or barcode alias is code.
struct ExactMatches {
    bool isCode = false;
    GoodsMatches byBarcode;
};

ExactMatches exactMatches(const QString& code)
{
    // The three index look-ups in one statement; rows (kind, MatID, Code,
    // goods). PostgreSQL sorts the barcode matches by code; SQLite takes the
    // first by code and the count of the barcode's goods through MIN, without
    // a temporary sort, and names the barcode index: where most goods carry
    // no barcode its statistics call it useless, and a scanned alias read
    // every goods row.
    const bool pg = RequireSession().isPostgres();
    static const QString pgSql = QStringLiteral(
        "SELECT 0, MatID, Code, 1 FROM MMF WHERE Code = ? UNION ALL SELECT 1, MatID, Code, 1 FROM MMF WHERE BarCode = ? "
        "UNION ALL SELECT 1, m.MatID, m.Code, 1 FROM mmfbarcode a JOIN MMF m ON m.BarCode = a.NewBarCode "
        "WHERE a.BarCode = ? ORDER BY 1, 3");
    static const QString sqliteSql = QStringLiteral(
        "SELECT 0, MatID, Code, 1 FROM MMF WHERE Code = ? UNION ALL SELECT 1, MatID, MIN(Code), COUNT(*) FROM MMF "
        "INDEXED BY IX_MMF_BarCode WHERE BarCode = ? UNION ALL SELECT 1, m.MatID, m.Code, 1 FROM mmfbarcode a "
        "JOIN MMF m INDEXED BY IX_MMF_BarCode ON m.BarCode = a.NewBarCode WHERE a.BarCode = ?");
    ExactMatches e{false, GoodsMatches(pg)};
    ReadPrepared(pg ? pgSql : sqliteSql, {code, code, code}, [&](QSqlQuery& q) {
        while (q.next()) {
            const int goods = q.value(3).toInt();
            if (q.value(0).toInt() == 0)
                e.isCode = true;
            else if (goods > 0)
                e.byBarcode.add(q.value(1).toString(), FieldText(q, 2).trimmed(), goods > 1);
        }
    });
    if (e.isCode)
        e.byBarcode = GoodsMatches(pg);
    return e;
}

// FindGoodsCode, or with codeAlone MatchGoods (a goods code matches alone).
// Without firstOfSeveral, several prefix matches are only counted.
int findGoods(QString& code, bool codeAlone, bool firstOfSeveral = true)
{
    const ExactMatches exact = exactMatches(code);
    if (exact.isCode && codeAlone)
        return 1;
    const GoodsMatches found = exact.byBarcode.count() > 0 ? exact.byBarcode
                               : firstOfSeveral           ? prefixMatches(code)
                                                          : prefixCount(code);
    if (found.count() == 0)
        return -1;
    if (!exact.isCode && (firstOfSeveral || found.count() == 1))
        code = found.first();
    return found.count();
}

} // namespace

int BillLineModel::FindGoodsCode(QString& code)
{
    return findGoods(code, false);
}

int BillLineModel::FindGoodsByPrefix(QString& code)
{
    const GoodsMatches found = prefixMatches(code);
    if (found.count() > 0)
        code = found.first();
    return found.count();
}

int BillLineModel::MatchGoods(QString& code, bool firstOfSeveral)
{
    return findGoods(code, true, firstOfSeveral);
}

Money BillLineModel::LastPurchasePrice(const QString& providerId, const QString& matId, const QString& model)
{
    const QString sql = QStringLiteral("SELECT l.Price FROM MatINList l JOIN MatIN h ON h.MatIOID = l.MatIOID "
                                       "WHERE h.State = ? AND h.ProviderID = ? AND l.MatID = ? "
                                       "AND COALESCE(l.Model, '') = ? ORDER BY h.FillDate DESC, l.ID DESC%1")
                            .arg(RequireSession().dialect().limit(1));
    return Money::fromString(SQLFirstValue(sql, {BillState::Posted, providerId, matId, model}));
}

void BillLineModel::readStock(int row, const QString& locateTreeId) const
{
    const QString matId = text(row, QStringLiteral("MatID"));
    const QString model3 = text(row, QStringLiteral("Model3"));
    const QString locate = text(row, QStringLiteral("LocateID"));
    // The quantity and each size the line shows, in one round trip.
    QStringList fields{QStringLiteral("LocateQty")};
    QStringList columns{QStringLiteral("Qty")};
    for (int i = 1; i <= sizeWidth(); ++i) {
        const QString field = QStringLiteral("LocateSize%1").arg(i);
        if (m_lines.hasField(field)) {
            fields << field;
            columns << kSize + QString::number(i);
        }
    }
    const QList<Money> sums = SumStockColumnsOfTree(matId, model3, locate, locateTreeId, columns);
    for (qsizetype i = 0; i < fields.size(); ++i)
        m_lines.setValue(row, fields[i], plain(sums[i]));
}

void BillLineModel::FillFromGoods(int row, const QString& code, bool byStyleCode, const GoodsFillContext& ctx,
                                  const QList<LineGridColumn>& grid)
{
    QStringList g;
    for (int i = 0; i < gCount; ++i)
        g << QString();
    // The line's warehouse (its name and tree code for the stock below it)
    // comes with the goods row: one round trip less per line each.
    const QString locate = ctx.locateId.trimmed();
    ReadPrepared(QStringLiteral("SELECT m.Name, m.Model, m.Unit, m.CostPrice, m.RetailPrice, m.BarCode, m.MatID, "
                                "m.QuotePrice, m.Model1, m.Model2, m.Model3, m.EnglishName, m.PYDM, m.Property1, "
                                "m.Property2, m.Property3, m.Brand, m.SeriesID, s.Name, m.Des, m.KCode, m.Code, "
                                "l.Name, l.TreeID FROM MMF m LEFT JOIN Series s ON s.SeriesID = m.SeriesID "
                                "LEFT JOIN Locate l ON l.LocateID = ? WHERE m.Code = ?%1")
                     .arg(RequireSession().dialect().limit(1)),
                 {locate, code}, [&](QSqlQuery& q) {
                     if (q.next())
                         for (int i = 0; i < gCount; ++i)
                             g[i] = FieldText(q, i);
                 });

    CachedTableModel::Suspend quiet(m_lines);
    auto set = [&](const char* field, const QString& value) { m_lines.setValue(row, QString::fromLatin1(field), value); };
    if (byStyleCode) {
        if (text(row, QStringLiteral("KCode")).trimmed() != code)
            set("KCode", code);
        set("Code", g[gCode]);
        set("KCode", g[gKCode]);
    } else {
        if (text(row, QStringLiteral("Code")).trimmed() != code)
            set("Code", code);
        set("KCode", g[gKCode]);
    }
    set("Name", g[gName]);
    set("Model", g[gModel]);
    set("Unit", g[gUnit]);
    set("CostPrice", g[gCostPrice]);
    if (ctx.useRetailPrice) {
        set("Price", g[gRetailPrice]);
    } else {
        if (!ctx.providerId.trimmed().isEmpty()) {
            const Money last = LastPurchasePrice(ctx.providerId.trimmed(), g[gMatID], g[gModel]);
            set("Price", last.isZero() ? QString() : plain(last));
        }
        if (money(row, QStringLiteral("Price")).isZero())
            set("Price", g[gCostPrice]);
    }
    set("LocateID", locate);
    set("LocateNM", g[gLocateNM]);
    set("BarCode", g[gBarCode]);
    set("MatID", g[gMatID]);
    set("QuotePrice", g[gQuotePrice]);
    set("Model1", g[gModel1]);
    set("Model2", g[gModel2]);
    // With the size pack in the stock key, the pack is the line's own choice.
    if (!gSettings.OptUseModel3)
        set("Model3", g[gModel3]);
    set("EnglishName", g[gEnglishName]);
    set("PyDM", g[gPyDM]);
    set("Property1", g[gProperty1]);
    set("Property2", g[gProperty2]);
    set("Property3", g[gProperty3]);
    set("Brand", g[gBrand]);
    readStock(row, g[gLocateTreeID]);
    if (m_lines.hasField(QStringLiteral("SeriesID"))) {
        set("SeriesID", g[gSeriesID]);
        set("SeriesNM", g[gSeriesNM]);
    }
    set("DisCount", QStringLiteral("100"));
    if (ctx.barcodeMode) {
        m_lines.setValue(row, ctx.sizeColumn.isEmpty() ? QStringLiteral("Size1") : ctx.sizeColumn, QStringLiteral("1"));
        // One piece on a new line; a line that held sizes already keeps them in its count.
        set("Qty", plain(SizeTotal(row, grid)));
        set("PackQty", QStringLiteral("1"));
    }
    const Money qty = money(row, QStringLiteral("Qty"));
    set("Total", plain(qty * money(row, QStringLiteral("Price"))));
    set("QuoteTotal", plain(qty * money(row, QStringLiteral("QuotePrice"))));
    set("Des", g[gDes]);
    SpreadPackSizes(row, kSize, QStringLiteral("PackQty"), grid);
}

Money BillLineModel::SizeTotal(int row, const QList<LineGridColumn>& grid) const
{
    Money q;
    for (const LineGridColumn& col : grid) {
        const QString name = col.fieldName.trimmed().toUpper();
        // Hidden sizes do not count.
        if (name.contains(QLatin1String("SIZE")) && name.size() <= 6 && col.visible && m_lines.hasField(name))
            q += money(row, name);
    }
    return q;
}

void BillLineModel::RecalcRow(int row, const QList<LineGridColumn>& grid) const
{
    if (row < 0 || row >= m_lines.rowCount())
        return;
    CachedTableModel::Suspend quiet(m_lines);
    if (money(row, QStringLiteral("DisCount")).isZero())
        m_lines.setValue(row, QStringLiteral("DisCount"), QStringLiteral("100"));
    const bool hasPack = !text(row, QStringLiteral("Model3")).trimmed().isEmpty();
    if (hasPack && money(row, QStringLiteral("PackQty")).rounded(0).isZero())
        m_lines.setValue(row, QStringLiteral("PackQty"), QStringLiteral("1"));
    else if (!hasPack)
        m_lines.setValue(row, QStringLiteral("PackQty"), QStringLiteral("0"));

    const Money q = SizeTotal(row, grid);
    Money c, t, p, d = Money::fromInt(100);
    for (const LineGridColumn& col : grid) {
        const QString name = col.fieldName.trimmed().toUpper();
        if (!m_lines.hasField(name))
            continue;
        const Money v = money(row, name);
        if (name == QLatin1String("COSTPRICE")) {
            c = v;
        } else if (name == QLatin1String("QUOTEPRICE")) {
            t = v;
        } else if (name == QLatin1String("PRICE")) {
            p = v;
        } else if (name == QLatin1String("DISCOUNT")) {
            d = v;
        }
    }
    m_lines.setValue(row, QStringLiteral("Qty"), plain(q));
    if (m_lines.hasField(QStringLiteral("CostTotal")))
        m_lines.setValue(row, QStringLiteral("CostTotal"), plain(q * c));
    Money total = q * p;
    if (gSettings.OptDiscountType == QStringLiteral("打折时计算金额"))
        total = total * d / Money::fromInt(100);
    m_lines.setValue(row, QStringLiteral("Total"), total.toString(2));
    m_lines.setValue(row, QStringLiteral("QuoteTotal"), plain(q * t));
}

bool BillLineModel::SpreadPackSizes(int row, const QString& sizePrefix, const QString& qtyField,
                                    const QList<LineGridColumn>& grid) const
{
    const QString pack = text(row, QStringLiteral("Model3")).trimmed();
    if (!gSettings.OptPackUnit || pack.isEmpty())
        return false;
    {
        CachedTableModel::Suspend quiet(m_lines);
        const int n = sizeWidth();
        for (int i = 1; i <= n; ++i)
            m_lines.setValue(row, sizePrefix + QString::number(i), QVariant());
        Money packs = money(row, qtyField);
        if (gSettings.OptModel3Single) {
            // The pack is a number of pieces of one size.
            const QString first = sizePrefix + QStringLiteral("1");
            if (!packs.isZero())
                m_lines.setValue(row, first, plain(packs * Money::fromString(pack)));
            else
                m_lines.setValue(row, first, pack);
        } else {
            if (packs.isZero()) {
                packs = Money::fromInt(1);
                m_lines.setValue(row, qtyField, QStringLiteral("1"));
            }
            // The assortment: digit i is the pieces of size i in one pack.
            for (int i = 0; i < pack.size() && i < n; ++i) {
                if (!pack[i].isDigit() || pack[i] == QLatin1Char('0'))
                    continue;
                m_lines.setValue(row, sizePrefix + QString::number(i + 1),
                                 plain(packs * Money::fromInt(pack[i].digitValue())));
            }
        }
    }
    RecalcRow(row, grid);
    return true;
}

BillLineModel::LocateCheck BillLineModel::CheckLineLocate(int row, const QString& billLocateId,
                                                          const QString& billLocateName) const
{
    CachedTableModel::Suspend quiet(m_lines);
    const QString bill = billLocateId.trimmed();
    const QString line = text(row, QStringLiteral("LocateID")).trimmed();
    LocateCheck result = LocateCheck::Unknown;
    if (KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), line)) {
        result = LocateCheck::OutsideBill;
        if (!bill.isEmpty()) {
            const SqlCondition below = SqlCondition(QStringLiteral("LocateID = ?"), {line}) &&
                                       TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                                   bill, QStringLiteral("LocateID"));
            if (SQLHasRows(QStringLiteral("SELECT LocateID FROM Locate WHERE ") + below.sql, below.params))
                result = LocateCheck::Accepted;
        }
    }
    if (result != LocateCheck::Accepted) {
        m_lines.setValue(row, QStringLiteral("LocateID"), bill);
        m_lines.setValue(row, QStringLiteral("LocateNM"), billLocateName.trimmed());
    }
    m_lines.setValue(row, QStringLiteral("LocateQty"),
                     plain(SumStockColumn(text(row, QStringLiteral("MatID")), text(row, QStringLiteral("Model")),
                                          text(row, QStringLiteral("Model3")), text(row, QStringLiteral("LocateID")),
                                          QStringLiteral("Qty"))));
    return result;
}

bool BillLineModel::SizeDefined(const QString& matId, const QString& sizeField)
{
    if (!IsKnownColumn(QStringLiteral("mmfsize"), sizeField))
        return true;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT s.%1 FROM MMF m LEFT JOIN mmfsize s ON s.MatID = m.KeyMatID "
                                              "WHERE m.MatID = ?")
                                   .arg(sizeField),
                               {matId});
    if (!q.next())
        return true;
    return !q.value(0).isNull() && q.value(0).toInt() != 0;
}

void BillLineModel::RefreshLineStock() const
{
    CachedTableModel::Suspend quiet(m_lines);
    for (int row = 0; row < m_lines.rowCount(); ++row)
        m_lines.setShownValue(row, QStringLiteral("LocateQty"),
                         plain(SumStockColumn(text(row, QStringLiteral("MatID")), text(row, QStringLiteral("Model")),
                                              text(row, QStringLiteral("Model3")), text(row, QStringLiteral("LocateID")),
                                              QStringLiteral("Qty"))));
}

void BillLineModel::UniteLines() const
{
    if (!m_lines.isOpen())
        return;
    CachedTableModel::Suspend quiet(m_lines);
    QStringList keyNames{QStringLiteral("Code"), QStringLiteral("Model")};
    if (gSettings.OptStockSOID)
        keyNames << QStringLiteral("SOID");
    else if (gSettings.OptUseModel3)
        keyNames << QStringLiteral("Model3");
    QStringList summedNames{QStringLiteral("Qty"),        QStringLiteral("PackQty"), QStringLiteral("ChkQty"),
                            QStringLiteral("ChkPackQty"), QStringLiteral("LossQty"), QStringLiteral("Total"),
                            QStringLiteral("QuoteTotal"), QStringLiteral("ChkCostTotal")};
    for (int i = 1; i <= sizeWidth(); ++i)
        for (const char* prefix : {"Size", "ChkSize", "LossSize"})
            summedNames << QString::fromLatin1(prefix) + QString::number(i);
    // Columns by position: the engines spell the names differently.
    QList<int> key, summed;
    for (const QString& f : keyNames)
        key << m_lines.fieldColumn(f);
    for (const QString& f : summedNames)
        if (m_lines.hasField(f))
            summed << m_lines.fieldColumn(f);

    const int columns = int(m_lines.fieldNames().size());
    auto cell = [&](int row, int column) {
        return column < 0 ? QString() : m_lines.data(m_lines.index(row, column)).toString();
    };
    QList<QVector<QVariant>> work;
    auto sameKey = [&](const QVector<QVariant>& w, int row) {
        for (int k = 0; k < key.size(); ++k) {
            const QString mine = key[k] < 0 ? QString() : w[key[k]].toString();
            const QString theirs = cell(row, key[k]);
            // The last key column matches by its beginning.
            const bool match = k + 1 < key.size() ? mine.compare(theirs, Qt::CaseInsensitive) == 0
                                                  : mine.startsWith(theirs, Qt::CaseInsensitive);
            if (!match)
                return false;
        }
        return true;
    };
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        auto found = std::find_if(work.begin(), work.end(), [&](const QVector<QVariant>& w) { return sameKey(w, row); });
        if (found == work.end()) {
            QVector<QVariant> copy(columns);
            for (int c = 0; c < columns; ++c)
                copy[c] = m_lines.data(m_lines.index(row, c));
            work << copy;
            continue;
        }
        for (int c : summed) {
            const QString add = cell(row, c).trimmed();
            if (!add.isEmpty())
                (*found)[c] = plain(Money::fromString((*found)[c].toString()) + Money::fromString(add));
        }
    }
    m_lines.removeAllRows();
    for (const QVector<QVariant>& w : work) {
        const int row = m_lines.appendRow({});
        for (int c = 0; c < columns; ++c)
            m_lines.setData(m_lines.index(row, c), w[c]);
    }
}

bool BillLineModel::InsertRecordBySQL(const CachedTableModel& data, int row, const QString& insertStatement)
{
    const QString statement = insertStatement.trimmed();
    if (!data.isOpen() || statement.isEmpty() || row < 0 || row >= data.rowCount())
        return false;
    const int open = statement.indexOf(QLatin1Char('('));
    const int close = statement.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return false;
    const QString head = statement.left(open + 1).trimmed();
    // The statement is the program's own text: "INSERT INTO <table>(" and plain column names, nothing else.
    static const QRegularExpression headForm(QStringLiteral("^INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\($"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!headForm.match(head).hasMatch())
        return false;
    const QStringList names = statement.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    SqlParams values;
    QStringList columns, marks;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (!IsPlainIdentifier(name))
            return false;
        columns << name;
        marks << QStringLiteral("?");
        if (!data.hasField(name)) {
            values << QStringLiteral("");
            continue;
        }
        const int type = data.fieldType(name);
        const QString value = data.value(row, name).toString().trimmed();
        if (type == QMetaType::Bool) {
            const bool on = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
            values << (on ? 1 : 0);
        } else if (name.left(4).compare(kSize, Qt::CaseInsensitive) == 0 && isNumericType(type)) {
            const Money m = Money::fromString(value);
            values << (m.isZero() ? QVariant() : BindableValue(QVariant::fromValue(m)));
        } else if (isNumericType(type)) {
            // An empty number is no value: '' is no number on either engine.
            if (value.isEmpty())
                values << QVariant();
            else if (isWholeType(type))
                values << value;
            else
                values << BindableValue(QVariant::fromValue(Money::fromString(value)));
        } else if (value.isEmpty() && (type == QMetaType::QDate || type == QMetaType::QDateTime)) {
            values << QVariant(); // no date
        } else {
            values << (value.isNull() ? QStringLiteral("") : value); // empty text, not NULL
        }
    }
    const QString sql = head + columns.join(QLatin1Char(',')) + QStringLiteral(")Values(") + marks.join(QLatin1Char(',')) +
                        QStringLiteral(")");
    return ExecuteSQL(sql, values);
}
