/*
 * Keeps the rules for goods rows in one place, partly as plain text functions and partly as SQL on
 * MMF, MMFCheck and Pos_BarCode. On a save the barcodes build on each other: KeyRowBarcode gives
 * the style's barcode, ColourRowBarcode derives each colour's from it, and SizeBarcode adds the
 * size. Marks and label queue share one owner filter, whose two values come from ownerParams in a
 * fixed order. The functions that return an SqlCondition run nothing themselves; they hand back
 * SQL text with its values for the caller to place in a statement.
 */
#include "GoodsRules.h"

#include "BillNumbering.h"
#include "DbTrans.h"
#include "FindConditionBuilder.h"
#include "FormStyle.h"
#include "SqlServices.h"
#include "TreeTable.h"
#include "UsageCheck.h"

#include <stdexcept>

namespace {

// The last n characters of text replaced by suffix (all of text when shorter).
QString replaceTail(const QString& text, const QString& suffix)
{
    // The cut is as long as the suffix: "69012301" with "02" gives "69012302". The max keeps the
    // length from going negative, so "1" with "02" gives just "02".
    return text.left(std::max<qsizetype>(0, text.size() - suffix.size())) + suffix;
}

// The placeholders are positional, so ownerParams must list its values in this order, and further
// values such as a MatID follow after them.
const QString kOwnerWhere = QStringLiteral("UsrID = ? AND ComputerName = ?");

QVariantList ownerParams(const ScopeOwner& owner)
{
    return {owner.UsrID, owner.ComputerName};
}

// Column names carry the table name so that inside a larger statement they cannot be taken for the
// outer query's MatID or UsrID.
QString ownerMarks()
{
    return QStringLiteral("(SELECT MMFCheck.MatID FROM MMFCheck WHERE MMFCheck.UsrID = ? AND MMFCheck.ComputerName = ?)");
}

// A column name is joined into the SQL text and cannot be bound as a value, so it is checked
// first. A bad name throws std::invalid_argument, which a handler for SqlError does not catch.
void requireFieldName(const QString& name)
{
    if (!IsConditionFieldName(name))
        throw std::invalid_argument("not a field name: " + name.toStdString());
}

} // namespace

namespace GoodsRules {

QString GoodsCode(const QString& kCode, const QString& colorId)
{
    return kCode.trimmed() + colorId.trimmed();
}

// Undoes GoodsCode: "A10001" with style "A100" gives "01". The comparison is case-sensitive, and
// an empty style code returns the whole code.
QString ColourSuffix(const QString& code, const QString& kCode)
{
    const QString c = code.trimmed(), k = kCode.trimmed();
    return c.startsWith(k) ? c.mid(k.size()) : QString();
}

bool IsKeyRow(const QString& isKey)
{
    return isKey.trimmed() == kYes;
}

// MatID, Code, BarCode and Model are not listed because they differ from colour to colour; adding
// one here would give all colours of a style the key row's value.
const QStringList& KeyRowColumns()
{
    static const QStringList columns{
        "Name", "EnglishName", "PYDM", "Model1", "Model2", "Model3", "Unit", "SeriesID", "CostPrice", "BatchPrice",
        "RetailPrice", "QuotePrice", "SalePrice", "Discount", "MaxStock", "SafeStock", "State", "Des", "Property1",
        "Property2", "Property3", "BeginDate", "ReturnDate", "ReturnDays", "ReturnDate_P", "ReturnDays_P", "ProvCode",
        "Picture", "PictureFileName", "SalaryRate", "ProductArea", "ProductLevel", "Designer", "Provider",
        "SaleQtyRate", "KCode", "Locate1", "DeptID"};
    return columns;
}

QString NextMatID()
{
    return GetNextCode(QStringLiteral("MMF"), QStringLiteral("MatID"), QString(), 6);
}

void MakeOwnKeyRow(const QString& matId)
{
    // COALESCE matters for rows whose IsMatAdd is NULL: NULL <> '√' is not true in SQL, so without
    // it those goods would be skipped.
    ExecuteSQL(QStringLiteral("UPDATE MMF SET KCode = TRIM(Code), IsKey = ?, KeyMatID = MatID"
                              " WHERE MatID = ? AND COALESCE(IsMatAdd, '') <> ?"),
               {kYes, matId, kYes});
}

QString SizeGroupOf(const QString& matId)
{
    // The join runs over KeyMatID, so any colour of a style finds the size row stored for its key
    // row.
    return SQLFirstValue(QStringLiteral("SELECT mmfsize.SizeIndex FROM MMF, mmfsize"
                                        " WHERE MMF.MatID = ? AND mmfsize.MatID = MMF.KeyMatID"),
                         {matId})
        .trimmed();
}

bool SerialBarcodeForKeyRow()
{
    return !SQLFirstValue(QStringLiteral("SELECT Property1Name FROM MatIOSysOption WHERE ID = '001'")).trimmed().isEmpty();
}

// The typed rule adds the colour code once and replaces it afterwards. A new style typed as
// "690123" with colour "01" gets "69012301"; saving that again keeps it, and changing the colour
// to "02" gives "69012302". Appending on each save would make the barcode grow. An unknown rule
// leaves the barcode as typed.
QString KeyRowBarcode(const QString& rule, const BarcodeRow& key, bool serialForKeyRow)
{
    const QString r = rule.trimmed();
    if (r == kBarcodeByCode)
        return key.Code.trimmed();
    if (r == kBarcodeBySerial)
        return serialForKeyRow ? key.MatID.trimmed() : key.BarCode;
    if (r == kBarcodeTyped) {
        const QString typed = key.BarCode.trimmed(), colour = key.ColorID.trimmed();
        if (typed.isEmpty())
            return key.Code.trimmed();
        return key.IsNew ? typed + colour : replaceTail(typed, colour);
    }
    return key.BarCode;
}

// keyBarcode should be the result of KeyRowBarcode, since its tail is taken to be the key colour's
// code: "69012301" with colour "02" gives "69012302". Under a rule not listed, a new row starts
// with its goods code and an existing row keeps its barcode.
QString ColourRowBarcode(const QString& rule, const BarcodeRow& row, const QString& keyBarcode)
{
    const QString r = rule.trimmed();
    if (r == kBarcodeByCode)
        return row.Code.trimmed();
    if (r == kBarcodeBySerial)
        return row.MatID.trimmed();
    if (r == kBarcodeTyped)
        return replaceTail(keyBarcode.trimmed(), row.ColorID.trimmed());
    return row.IsNew ? row.Code.trimmed() : row.BarCode;
}

QString SizeBarcode(const QString& barcode, int sizeColumn, const QString& caption, const QString& sizeRule)
{
    const QString rule = sizeRule.trimmed();
    // Column 3 of "690123" gives "69012303". The zero padding keeps sizes 1 to 99 at two digits,
    // so barcodes from one stem have equal length; the caption is ignored here.
    if (rule.isEmpty() || rule == kSizeBySerial)
        return barcode.trimmed() + QStringLiteral("%1").arg(sizeColumn, 2, 10, QLatin1Char('0'));
    return barcode.trimmed() + caption.trimmed();
}

QString SizeCaptionItem(const QString& captions, const QString& group)
{
    const QString text = captions.trimmed();
    if (text.isEmpty())
        return {};
    const QStringList items = text.split(QLatin1Char('|'));
    bool ok = false;
    const int g = group.trimmed().toInt(&ok);
    // With "S|M|L", group "2" gives "M", while "", "x", "0" and "9" all give "L". split returns at
    // least one item, so the last index is valid.
    const int at = ok && g >= 1 && g <= items.size() ? g - 1 : int(items.size()) - 1;
    return items[at].trimmed();
}

QString SizeCaption(int sizeColumn, const QString& group)
{
    return SizeCaptionItem(FormStyle::GetFieldCaption(QStringLiteral("FrmMatSize"), QStringLiteral("Size%1").arg(sizeColumn)),
                           group);
}

const CodeColumns& GoodsUsers()
{
    // A new table that refers to goods by MatID has to be added here, or GoodsInUse will not see
    // its rows and such goods could be deleted.
    static const CodeColumns users = [] {
        CodeColumns c;
        for (const char* table : {"MatINList", "MatOutList", "SOList", "POList", "SOMeetList", "CheckbillList",
                                  "MatCard", "ChkStock", "MatMoveList", "SupplyList"})
            c << CodeColumn{QString::fromLatin1(table), QStringLiteral("MatID")};
        return c;
    }();
    return users;
}

bool GoodsInUse(const QStringList& matIds)
{
    return FirstColumnUsing(GoodsUsers(), matIds).has_value();
}

// With all three columns in the key, several owners can tick the same goods but each only once;
// SetMarked relies on this by deleting before it inserts.
TableDef MarksTable()
{
    return TableDef{QStringLiteral("MMFCheck")}
        .add(Col::text(QStringLiteral("UsrID"), 50).required().withDefault(QStringLiteral("''")))
        .add(Col::text(QStringLiteral("ComputerName"), 255).required().withDefault(QStringLiteral("''")))
        .add(Col::text(QStringLiteral("MatID"), 30).required())
        .key({QStringLiteral("UsrID"), QStringLiteral("ComputerName"), QStringLiteral("MatID")});
}

SqlCondition StockQtyColumn(const QString& matIdColumn, const QString& locateId)
{
    // The expression becomes NULL rather than naming a missing column, so the caller's statement
    // still opens.
    if (!IsKnownColumn(QStringLiteral("Stock"), QStringLiteral("Qty")) ||
        !IsKnownColumn(QStringLiteral("Stock"), QStringLiteral("MatID")) ||
        !IsKnownColumn(QStringLiteral("Stock"), QStringLiteral("LocateID")))
        return SqlCondition(QStringLiteral("NULL"));
    const SqlCondition where = SqlCondition(QStringLiteral("Stock.MatID = ") + matIdColumn) &&
                               TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                           locateId, QStringLiteral("Stock.LocateID"));
    // A subquery tied to the outer row through matIdColumn. SUM over no rows is NULL, so goods
    // without stock rows show NULL and not 0. No alias is added; the caller names the column.
    return SqlCondition(QStringLiteral("(SELECT SUM(Stock.Qty) FROM Stock WHERE ") + where.sql + QStringLiteral(")"),
                        where.params);
}

bool SetMarked(const QStringList& matIds, bool on, const ScopeOwner& owner)
{
    // Blank ids are dropped and repeats count once whatever their case, so "a1" and "A1" lead to
    // one row, under the spelling that came first.
    QStringList unique;
    for (const QString& id : matIds)
        if (!id.trimmed().isEmpty() && !unique.contains(id.trimmed(), Qt::CaseInsensitive))
            unique << id.trimmed();
    try {
        DbTransaction tx;
        SqlStatement drop(QStringLiteral("DELETE FROM MMFCheck WHERE ") + kOwnerWhere + QStringLiteral(" AND MatID = ?"));
        SqlStatement add(QStringLiteral("INSERT INTO MMFCheck (UsrID, ComputerName, MatID) VALUES (?, ?, ?)"));
        for (const QString& id : unique) {
            // Deleting first lets already ticked goods be ticked again without breaking the key;
            // for unticking the delete is the whole job.
            drop.exec(ownerParams(owner) << id);
            if (on)
                add.exec(ownerParams(owner) << id);
        }
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

// A query that does not open yields the same empty list as an owner without ticks.
QStringList Marked(const ScopeOwner& owner)
{
    QStringList ids;
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, QStringLiteral("SELECT MatID FROM MMFCheck WHERE ") + kOwnerWhere + QStringLiteral(" ORDER BY MatID"),
                     ownerParams(owner)))
        while (q.next())
            ids << FieldText(q, 0).trimmed();
    return ids;
}

// MatID is required in MMFCheck, which NOT IN depends on: a single NULL in the subquery would keep
// it from matching any row.
SqlCondition MarkedCondition(const QString& column, bool marked, const ScopeOwner& owner)
{
    requireFieldName(column);
    return SqlCondition(column + (marked ? QStringLiteral(" IN ") : QStringLiteral(" NOT IN ")) + ownerMarks(),
                        ownerParams(owner));
}

// The alias is part of the text, so this fits a select list and not a WHERE clause. Its two values
// must come before those of any later condition, as placeholders are filled from left to right.
SqlCondition IsCheckColumn(const QString& matIdColumn, const ScopeOwner& owner)
{
    requireFieldName(matIdColumn);
    return SqlCondition(QStringLiteral("CASE WHEN ") + matIdColumn + QStringLiteral(" IN ") + ownerMarks() +
                            QStringLiteral(" THEN 1 ELSE 0 END AS IsCheck"),
                        ownerParams(owner));
}

SqlCondition LabelQueueOwner(const ScopeOwner& owner)
{
    return SqlCondition(kOwnerWhere, ownerParams(owner));
}

// Uses the same filter as LabelQueueOwner, so what a fill removes is exactly what that owner's
// print would read.
void ClearLabelQueue(const ScopeOwner& owner)
{
    ExecuteSQL(QStringLiteral("DELETE FROM Pos_BarCode WHERE ") + kOwnerWhere, ownerParams(owner));
}

} // namespace GoodsRules
