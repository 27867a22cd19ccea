/*
 * Supplies a goods list over table MMF with its columns, models, filters, sort orders, pick lists
 * and price arithmetic. NewListModel joins the stored names from Columns with the subqueries of
 * ComputedColumns, and FixedWhere and SortOrder give SQL text that fits that model. The size,
 * colour, price type and return rate parts each hang on one MatID. The name and picture look-ups
 * turn an SqlError into an empty answer, while RenameRefusal turns one into a refusal. Nothing is
 * kept between calls except constant lists, and the one direct write is the insert in
 * EnsureSizeRow.
 */
#include "MatListAllData.h"
#include "MatListData.h"

#include "DbSession.h"
#include "GoodsRules.h"
#include "MasterDataRows.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "SqlPrefix.h"
#include "TreeTable.h"

namespace MatListAllData {

namespace {

QStringList latin(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

// Field and table names are matched with outer blanks and case ignored, so " matid" equals
// "MatID".
bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Null when the schema has no MMF table or the table has no such column; callers must test for it
// before reading the type.
const ColumnDef* mmfColumn(const QString& field)
{
    const TableDef* t = SchemaRegistry::instance().table(QStringLiteral("MMF"));
    return t ? t->column(field.trimmed()) : nullptr;
}

// The tables whose lines name goods, in the order the rename guard asks them.
struct UsageTable {
    const char* table;
    const char* message;
};
// The order decides which message the user sees, since the first table with a hit ends the search.
// The first entry's message also serves when the stored code can't be read, so the list must not
// become empty.
const UsageTable kUsageTables[] = {
    {"MatInList", "此款号已经被使用,不能再修改款号!"},   {"MatOutList", "此款号已经被使用,不能再修改款号!!"},
    {"SOList", "此款号已经被使用,不能再修改款号!"},      {"POList", "此款号已经被使用,不能再修改款号!"},
    {"SOMeetList", "此款号已经被使用,不能再修改款号!"},  {"CheckbillList", "此款号已经被使用,不能再修改款号!"},
};

// Code tables of the pickers that convert a typed code to its name, with their keys.
struct CodeTable {
    const char* table;
    const char* key;
};
// CodeKey answers only for tables listed here, so a picker on another table gets no name from
// CodeName until its table and key are added.
const CodeTable kCodeTables[] = {
    {"Model2", "ModelID"},       {"Model3", "ModelID"},      {"Model4", "ModelID"},    {"ProductArea", "ModelID"},
    {"ExecStandard", "ModelID"}, {"ProductLevel", "ModelID"}, {"Designer", "ModelID"}, {"Unit", "UnitID"},
    {"Property1", "PropertyID"}, {"Property2", "PropertyID"}, {"Property3", "PropertyID"}, {"Locate1", "Code"},
    {"Provider", "ProviderID"},
};

const Money kHundred = Money::fromInt(100);

} // namespace

// Stored columns only: the list model, SelectText and SortOrder all build on this list, and each
// name is put into SQL as it stands, so it must be a real MMF column. The picture itself is left
// out and read singly by PictureOf.
const QStringList& Columns()
{
    static const QStringList cols = latin(
        {"MatID",        "Code",        "KCode",       "EnglishName", "Name",         "BarCode",      "Model",
         "Model1",       "Model2",      "Model3",      "FaceMat",     "InsideMat",    "FooterMat",    "Unit",
         "CostPrice",    "BatchPrice",  "QuotePrice",  "RetailPrice", "Discount",     "MaxStock",     "SafeStock",
         "State",        "EditDate",    "LocateID",    "PYDM",        "BeginDate",    "ReturnDate",   "ReturnDays",
         "ReturnDate_P", "ReturnDays_P", "ProvCode",   "Des",         "Property3",    "Property2",    "Property1",
         "SalaryRate",   "SeriesID",    "PictureFileName", "ProductArea", "ProductLevel", "Designer", "Provider",
         "IsKey",        "KeyMatID",    "ExecStandard", "SaleQtyRate", "DeptID",      "Locate1",      "CodeType"});
    return cols;
}

// Each expression must yield one value per goods row. ModelID therefore takes MIN: two colours
// with the same name under one KeyMatID would otherwise make the subquery return two rows. The
// stock and mark expressions bring parameters of their own, which are not part of this result and
// must be supplied by whoever uses it.
QList<CachedTableModel::ComputedColumn> ComputedColumns()
{
    const SqlCondition marked = GoodsRules::MarkedCondition(QStringLiteral("MMF.MatID"));
    return {
        {QStringLiteral("ModelID"),
         QStringLiteral("(SELECT MIN(MMFColor.ColorID) FROM MMFColor WHERE MMFColor.MatID = MMF.KeyMatID "
                        "AND MMFColor.ColorNM = MMF.Model)")},
        {QStringLiteral("SeriesName"),
         QStringLiteral("(SELECT Series.Name FROM Series WHERE Series.SeriesID = MMF.SeriesID)")},
        {QStringLiteral("LocateNM"),
         QStringLiteral("(SELECT LocateMMF.Name FROM LocateMMF WHERE LocateMMF.LocateID = MMF.LocateID)")},
        {QStringLiteral("LocateQty"), GoodsRules::StockQtyColumn(QStringLiteral("MMF.MatID")).sql},
        {QStringLiteral("DiscountTotal"),
         QStringLiteral("(COALESCE(MMF.QuotePrice, 0) - COALESCE(MMF.RetailPrice, 0))")},
        {QStringLiteral("IsCheck"), QStringLiteral("CASE WHEN ") + marked.sql + QStringLiteral(" THEN 1 ELSE 0 END")},
    };
}

CachedTableModel* NewListModel(QObject* parent)
{
    auto* m = new CachedTableModel(QStringLiteral("MMF"), QStringLiteral("MatID"), Columns(), parent);
    // The stock column's values, then the marks column's: the current workstation and user.
    const QString matId = QStringLiteral("MMF.MatID");
    // Parameters bind by position. LocateQty stands before IsCheck in ComputedColumns, so the
    // stock values go first; reordering those two columns there means swapping the two lists here
    // as well.
    m->setComputedColumns(ComputedColumns(),
                          GoodsRules::StockQtyColumn(matId).params + GoodsRules::MarkedCondition(matId).params);
    return m;
}

// Gives the stored columns without a WHERE clause and without the computed columns.
QString SelectText()
{
    QStringList parts;
    for (const QString& c : Columns())
        parts << QStringLiteral("MMF.") + c;
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(",")) + QStringLiteral(" FROM MMF");
}

// BarCode stays editable only under the one rule text compared here; any other rule, an empty one
// included, locks it.
QStringList ReadOnlyFields(const QString& barCodeRule)
{
    QStringList fields = latin({"LocateQty", "Code", "PYDM", "Model", "SeriesName", "MatID", "ModelID", "LocateNM",
                                "DiscountTotal", "IsCheck", "PictureFileName"});
    if (barCodeRule.trimmed() != QStringLiteral("手工输入"))
        fields << QStringLiteral("BarCode");
    return fields;
}

// COALESCE keeps goods whose IsMatAdd is NULL: a bare comparison with NULL is not true in SQL and
// would drop them.
SqlCondition FixedWhere(const QString& seriesId, const QString& codeText)
{
    return MatListData::GoodsFilter(SqlCondition(QStringLiteral("COALESCE(MMF.IsMatAdd, '') <> ?"), {QStringLiteral("√")}),
                                    seriesId, codeText, QStringLiteral("MMF.PYDM"));
}

// Returns only text built from the lists above, never the caller's own string, so an unknown field
// gives an empty order. The first match wins: SeriesName sorts by the stored SeriesID, then
// computed names are tried, then stored ones. IsCheck is passed over and gives an empty order. For
// example, "retailprice" with descending set gives "MMF.RetailPrice DESC".
QString SortOrder(const QString& field, bool descending)
{
    QString order;
    if (sameName(field, QStringLiteral("SeriesName")))
        order = QStringLiteral("MMF.SeriesID");
    for (const auto& c : ComputedColumns())
        if (order.isEmpty() && sameName(field, c.name) && !sameName(c.name, QStringLiteral("IsCheck")))
            order = c.name;
    for (const QString& c : Columns())
        if (order.isEmpty() && sameName(field, c))
            order = QStringLiteral("MMF.") + c;
    if (!order.isEmpty() && descending)
        order += QStringLiteral(" DESC");
    return order;
}

// Three computed columns are named outright; any other field goes by its schema type, and one the
// schema doesn't know counts as not numeric.
bool NumericField(const QString& field)
{
    if (sameName(field, QStringLiteral("LocateQty")) || sameName(field, QStringLiteral("DiscountTotal")) ||
        sameName(field, QStringLiteral("IsCheck")))
        return true;
    const ColumnDef* c = mmfColumn(field);
    return c && (c->type == ColType::Money || c->type == ColType::Int || c->type == ColType::BigInt);
}

// D stands for date, N for number and S for everything else. A field without a schema column falls
// back on NumericField, which knows the computed numbers.
QString ConditionType(const QString& field)
{
    const ColumnDef* c = mmfColumn(field);
    if (!c)
        return NumericField(field) ? QStringLiteral("N") : QStringLiteral("S");
    switch (c->type) {
    case ColType::DateTime:
        return QStringLiteral("D");
    case ColType::Money:
    case ColType::Int:
    case ColType::BigInt:
        return QStringLiteral("N");
    default:
        return QStringLiteral("S");
    }
}

// DiscountTotal is grouped with RetailPrice because it is QuotePrice less RetailPrice: whoever
// sees it beside the tag price can work out the retail price.
const QList<PriceRight>& PriceRights()
{
    static const QList<PriceRight> rights{
        {QStringLiteral("显示成本价"), {QStringLiteral("CostPrice")}},
        {QStringLiteral("显示销售价"),
         {QStringLiteral("BatchPrice"), QStringLiteral("RetailPrice"), QStringLiteral("Discount"),
          QStringLiteral("DiscountTotal")}},
        {QStringLiteral("显示吊牌价"), {QStringLiteral("QuotePrice")}},
    };
    return rights;
}

bool PricePageVisible(const QString& rightsText, bool superUser)
{
    return superUser || RightsTokens(rightsText).contains(PricePageRight());
}

namespace {

// The column and condition become part of the SQL text, so they must come from code; typed text
// travels only as parameters. Goods parameters come before the prefix ones, matching their places
// in the statement. The prefix test is joined with a bare AND, so a condition containing OR would
// need its own brackets. A limit of zero or less means no limit.
QStringList distinctValues(const QString& column, const QString& goodsCondition, const SqlParams& goodsParams,
                           const QString& prefix, int limit)
{
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM MMF WHERE %2").arg(column, goodsCondition);
    SqlParams params = goodsParams;
    if (!prefix.isEmpty()) {
        sql += QStringLiteral(" AND ") + PrefixRangeCondition(column);
        params += PrefixRangeParams(prefix);
    }
    sql += QStringLiteral(" ORDER BY ") + column;
    if (limit > 0)
        sql += RequireSession().dialect().limit(limit);
    QStringList items;
    FillComboFromSQL(sql, params, items);
    return items;
}

} // namespace

// Leaves out only goods marked "√", whereas StyleList demands an empty or NULL mark; a row with
// some other mark shows up here but not there.
QStringList NameList(const QString& prefix, int limit)
{
    return distinctValues(QStringLiteral("Name"), QStringLiteral("COALESCE(IsMatAdd, '') <> ?"), {QStringLiteral("√")},
                          prefix, limit);
}

QStringList StyleList(const QString& prefix, int limit)
{
    return distinctValues(QStringLiteral("KCode"), QStringLiteral("COALESCE(IsMatAdd, '') = ''"), {}, prefix, limit);
}

// The columns Size1 to Size15 are generated, so the loop bound must agree with the table. Code is
// computed from MMF and is not a column of mmfsize.
CachedTableModel* NewSizeModel(QObject* parent)
{
    QStringList cols{QStringLiteral("MatID")};
    for (int i = 1; i <= 15; ++i)
        cols << QStringLiteral("Size%1").arg(i);
    cols << QStringLiteral("SizeIndex");
    auto* m = new CachedTableModel(QStringLiteral("mmfsize"), QStringLiteral("MatID"), cols, parent);
    m->setComputedColumns(
        {{QStringLiteral("Code"), QStringLiteral("(SELECT MMF.Code FROM MMF WHERE MMF.MatID = mmfsize.MatID)")}});
    return m;
}

SqlCondition SizeWhere(const QString& matId)
{
    return SqlCondition(QStringLiteral("mmfsize.MatID = ?"), {matId});
}

// Makes sure there is a row to edit. A failed look-up returns false without trying the insert, as
// it can't tell whether the row is already there.
bool EnsureSizeRow(const QString& matId)
{
    try {
        if (KeyValueExists(QStringLiteral("mmfsize"), QStringLiteral("MatID"), matId))
            return true;
    } catch (const SqlError&) {
        return false;
    }
    return ExecuteSQL(QStringLiteral("INSERT INTO mmfsize (MatID) VALUES (?)"), {matId});
}

SqlCondition ColorStatement(const QString& matId)
{
    return SqlCondition(QStringLiteral("SELECT MMFColor.MatID, TRIM(MMFColor.ColorID) AS ColorID, "
                                       "TRIM(MMFColor.ColorNM) AS ColorNM, MMFColor.IsCheck, "
                                       "(SELECT MMF.Code FROM MMF WHERE MMF.MatID = MMFColor.MatID) AS Code "
                                       "FROM MMFColor WHERE MMFColor.MatID = ? ORDER BY MMFColor.ColorID"),
                        {matId});
}

// The MatID test belongs in the join condition: moved to WHERE it would drop the price types for
// which these goods have no price. Those rows come back with NULL price columns.
SqlCondition PriceTypeStatement(const QString& matId)
{
    // Every price type, with the goods' price where it has one.
    return SqlCondition(QStringLiteral("SELECT MMFPriceType.MMFPriceTypeID, MMFPriceType.Name, MMFPrice.Price, "
                                       "MMFPrice.MatID, MMFPrice.Discount, MMFPrice.IsDiscount FROM MMFPriceType "
                                       "LEFT JOIN MMFPrice ON MMFPrice.MMFPriceTypeID = MMFPriceType.MMFPriceTypeID "
                                       "AND MMFPrice.MatID = ? ORDER BY MMFPriceType.MMFPriceTypeID"),
                        {matId});
}

namespace {

// A goods' return rates by customer or provider type; the names are ours, never input.
SqlCondition returnRates(const QString& table, const QString& typeKey, const QString& typeTable,
                         const QString& typeName, const QString& matId)
{
    // The fourth name serves as both source column and alias. For customers the subquery becomes
    // SELECT CustType.CustType FROM CustType WHERE CustType.CustTypeID = MMFReturnRate.CustTypeID,
    // named CustType.
    return SqlCondition(QStringLiteral("SELECT %1.MatID, %1.%2, %1.ReturnRate, %1.ExchRate, (SELECT %3.%4 "
                                       "FROM %3 WHERE %3.%2 = %1.%2) AS %4 FROM %1 WHERE %1.MatID = ? ORDER BY %1.%2")
                            .arg(table, typeKey, typeTable, typeName),
                        {matId});
}

} // namespace

SqlCondition ReturnRateStatement(const QString& matId)
{
    return returnRates(QStringLiteral("MMFReturnRate"), QStringLiteral("CustTypeID"), QStringLiteral("CustType"),
                       QStringLiteral("CustType"), matId);
}

SqlCondition ProviderReturnRateStatement(const QString& matId)
{
    return returnRates(QStringLiteral("MMFReturnRate_P"), QStringLiteral("ProvTypeID"), QStringLiteral("ProvType"),
                       QStringLiteral("ProvType"), matId);
}

// Carries the file name only; the picture's bytes come from PictureOf.
CachedTableModel* NewPictureModel(QObject* parent)
{
    return new CachedTableModel(QStringLiteral("MMF"), QStringLiteral("MatID"),
                                {QStringLiteral("MatID"), QStringLiteral("PictureFileName")}, parent);
}

SqlCondition PictureWhere(const QString& code)
{
    return SqlCondition(QStringLiteral("MMF.Code = ?"), {code.trimmed()});
}

// Keeps the typed retail price and derives the other two. Tag 300 and retail 100 give a total of
// 200 and a discount of 33.3333. A zero tag gives discount 0 instead of a division by zero.
PriceResult LeavePrice(Money tag, Money retail)
{
    PriceResult r;
    r.retailPrice = retail;
    r.discountTotal = tag - retail;
    r.discount = tag == Money() ? Money() : (retail * kHundred / tag).rounded(4);
    return r;
}

// Keeps the typed discount, a percentage of the tag that remains to be paid. The total is taken
// from the four-place figure, not from the rounded retail: tag 9.99 at 33 gives 3.2967, so retail
// is 3.30 and the total 6.6933.
PriceResult LeaveDiscount(Money tag, Money discount)
{
    PriceResult r;
    const Money retail = (tag * discount / kHundred).rounded(4);
    r.discount = discount;
    r.retailPrice = retail.rounded(2);
    r.discountTotal = tag - retail;
    return r;
}

// Rounds to two places where LeavePrice keeps four, so 100 of 300 gives 33.33. A zero tag gives no
// value at all, which callers must handle apart from a discount of 0.
std::optional<Money> DiscountOfRetail(Money tag, Money retail)
{
    if (tag == Money())
        return std::nullopt;
    return (retail * kHundred / tag).rounded(2);
}

QString CodeKey(const QString& table)
{
    for (const CodeTable& t : kCodeTables)
        if (sameName(table, QString::fromLatin1(t.table)))
            return QString::fromLatin1(t.key);
    return {};
}

// Passing CodeKey first means that only listed tables reach the SQL. An unlisted table, a blank or
// unknown code and a failed query all give the same empty text.
QString CodeName(const QString& table, const QString& text)
{
    const QString key = CodeKey(table);
    const QString code = text.trimmed();
    if (key.isEmpty() || code.isEmpty())
        return {};
    try {
        if (!KeyValueExists(table, key, code))
            return {};
        return LookupFieldValue(table, key, code, QStringLiteral("Name"));
    } catch (const SqlError&) {
        return {};
    }
}

QString ShopName(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    try {
        return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), code.trimmed(),
                                QStringLiteral("Name"))
            .trimmed();
    } catch (const SqlError&) {
        return {};
    }
}

QString SeriesName(const QString& seriesId)
{
    if (seriesId.trimmed().isEmpty())
        return {};
    try {
        return LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), seriesId.trimmed(),
                                QStringLiteral("Name"));
    } catch (const SqlError&) {
        return {};
    }
}

// An empty result allows the rename; any text is the refusal to show. storedCode is cleared first
// and filled once the KCode has been read, so after an early return it is empty.
QString RenameRefusal(const QString& matId, const QString& newCode, QString& storedCode)
{
    const QString id = matId.trimmed();
    storedCode.clear();
    // Nothing to guard: no code typed, the placeholder for a new style, or goods without a stored
    // MatID yet.
    if (newCode.isEmpty() || newCode == QStringLiteral("新增款号") || id.isEmpty() ||
        id.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0)
        return {};
    try {
        storedCode = LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), id, QStringLiteral("KCode")).trimmed();
    } catch (const SqlError&) {
        return QString::fromUtf8(kUsageTables[0].message);
    }
    if (newCode == storedCode)
        return {};
    // The search covers all goods whose Code begins with the stored KCode, not just matId: with
    // KCode "A1", a line naming goods "A1-RED" blocks the rename.
    const QString goods =
        QStringLiteral("(SELECT MMF.MatID FROM MMF WHERE ") + LikeSql(QStringLiteral("MMF.Code")) + QStringLiteral(")");
    for (const UsageTable& u : kUsageTables) {
        const QString table = QString::fromLatin1(u.table);
        // Tables without a known MatID column are skipped; querying them would fail, and a failure
        // counts as a refusal.
        if (!IsKnownColumn(table, QStringLiteral("MatID")))
            continue;
        try {
            // CASE around EXISTS always returns one row, 1 or 0, so "not used" is an explicit
            // answer and not an empty result.
            const QString used = SQLFirstValue(
                QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %1.MatID IN %2) THEN 1 ELSE 0 END")
                    .arg(table, goods),
                {LikePrefixPattern(storedCode)});
            if (used.trimmed() == QLatin1String("1"))
                return QString::fromUtf8(u.message);
        } catch (const SqlError&) {
            return QString::fromUtf8(u.message); // a look-up that failed never lets a rename through
        }
    }
    return {};
}

// Finds the goods by Code, not MatID. An empty array can mean a blank code or a failed read as
// well as no picture.
QByteArray PictureOf(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    try {
        return ReadBlobByKey(QStringLiteral("MMF"), QStringLiteral("Code"), code.trimmed(), QStringLiteral("Picture"));
    } catch (const SqlError&) {
        return {};
    }
}

} // namespace MatListAllData
