/*
 * Saves goods styles, each a key row in MMF with its colour rows, together with their sizes,
 * rates, prices and colour list. Save first checks the affected list rows and collects a Plan for
 * each, then codes them, writes the list and spreads each key row over its colour rows in one
 * transaction. The steps in that transaction depend on their order, because later ones read from
 * MMF what earlier ones wrote. After a failure the models get their old ids back. The other
 * functions supply the statements and first row of a new style, and check and delete one colour or
 * a whole style.
 */
#include "StyleSave.h"

#include "CachedTableModel.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "MatListAllData.h"
#include "MatListSave.h"
#include "Money.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace StyleSave {

namespace {

const QString kGoods = QStringLiteral("MMF");
const QString kSizes = QStringLiteral("mmfsize");

// Trimmed, so that a cell holding only blanks counts as empty in the checks; NULL gives an empty
// text too.
QString text(const CachedTableModel& m, int row, const QString& field)
{
    return m.value(row, field).toString().trimmed();
}

void tell(const QString& message)
{
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
}

// Returns false so that a check can tell its reason and fail in a single return statement.
bool refuse(const QString& message)
{
    tell(message);
    return false;
}

// Blanks at the ends and case do not count: "a01 " and "A01" are the same code.
bool sameCode(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A check that refused inside the saving transaction: told already, no save-failed message.
struct Refused {};

struct Colour {
    QString id, name;
    bool ticked = false;
};

QList<Colour> coloursOf(const CachedTableModel& m)
{
    QList<Colour> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << Colour{text(m, r, QStringLiteral("ColorID")), text(m, r, QStringLiteral("ColorNM")),
                      CachedTableModel::IsTicked(m.value(r, QStringLiteral("IsCheck")))};
    return out;
}

QList<Colour> storedColours(const QString& matId)
{
    const SqlCondition s = MatListAllData::ColorStatement(matId);
    QList<Colour> out;
    // The columns are read by position, so ColorStatement must keep the code, name and tick at 1,
    // 2 and 3.
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    while (q.next())
        out << Colour{FieldText(q, 1).trimmed(), FieldText(q, 2).trimmed(), CachedTableModel::IsTicked(q.value(3))};
    return out;
}

// Checks 1, 3 and 4 of a style: no colour code twice, code, name and a
// colour list given, a ticked colour with a name. The key colour (the one the
// row's Model names when it is ticked) comes back in key.
bool checkStyle(const CachedTableModel& list, int row, const QList<Colour>& colours, Colour* key)
{
    // Unticked entries are compared as well, and two entries without a code also count as
    // duplicates.
    for (int i = 0; i < colours.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (sameCode(colours[i].id, colours[j].id))
                return refuse(QStringLiteral("颜色编号(") + colours[i].id + QStringLiteral(")重复"));
    if (text(list, row, QStringLiteral("KCode")).isEmpty())
        return refuse(QStringLiteral("款号不能为空,请输入款号!"));
    if (text(list, row, QStringLiteral("Name")).isEmpty())
        return refuse(QStringLiteral("款名不能为空,请输入款名!"));
    if (colours.isEmpty())
        return refuse(QStringLiteral("颜色组不能为空!"));
    // Points into colours, which stays unchanged until the value is copied to key.
    const Colour* first = nullptr;
    for (const Colour& c : colours)
        if (c.ticked && !c.name.isEmpty() && !first)
            first = &c;
    if (!first)
        return refuse(QStringLiteral("颜色组的颜色不能为空!"));
    *key = *first;
    const QString model = text(list, row, QStringLiteral("Model"));
    // The names must match exactly, case included. With Red and Blue ticked and Model "Blue" the
    // key is Blue; with Blue unticked it stays Red, the first ticked one, and codeKeyRow then
    // changes Model to Red.
    for (const Colour& c : colours)
        if (!model.isEmpty() && c.ticked && c.name == model) {
            *key = c;
            break;
        }
    return true;
}

// Blank values of number and date columns are stored as NULL (an empty text
// is no number or date to the server).
void blankToNull(CachedTableModel& list, int row)
{
    const TableDef* t = SchemaRegistry::instance().table(kGoods);
    for (const QString& f : list.fieldNames()) {
        const ColumnDef* c = t ? t->column(f) : nullptr;
        // A column the schema does not know keeps its blank text, since its type cannot be told.
        if (c && c->type != ColType::Text && list.value(row, f).toString().trimmed().isEmpty())
            list.setValue(row, f, QVariant());
    }
}

// Compares each field with its stored value, so a pending row whose values are all back at the
// stored ones gets no plan of its own. A new row counts as changed without a comparison.
bool writtenColumnsChanged(const CachedTableModel& list, int row)
{
    if (list.isNewRow(row))
        return true;
    for (const QString& f : list.fieldNames())
        if (list.value(row, f) != list.storedValue(row, f))
            return true;
    return false;
}

// One list row of the save.
struct Plan {
    int row = -1;
    bool style = true;      // saved as a style (key row); else a colour row of its style
    bool buffers = false;   // the request's row, saved with the window's buffers
    // The window's buffer for the request's row, the stored list for any other style row, empty
    // for a colour row.
    QList<Colour> colours;
    Colour key;
    QString oldMatId, oldKCode; // put back when the save fails
    QString entered;            // the stored style code before the save
};

// Reads the list and not the plan: after codeKeyRow a new style has its drawn id there, while
// oldMatId still holds the placeholder for putBack.
QString keyId(const CachedTableModel& list, const Plan& p)
{
    return text(list, p.row, QStringLiteral("MatID"));
}

// The key row's MatID, codes, barcode and defaults, inside the transaction.
void codeKeyRow(CachedTableModel& list, Plan& p, const Request& r)
{
    const int row = p.row;
    // Taken from the plan because the list's MatID is overwritten in the next step, and the
    // barcode rule below still needs to know.
    const bool isNew = IsUnsavedId(p.oldMatId);
    if (isNew)
        list.setValue(row, QStringLiteral("MatID"), GoodsRules::NextMatID());
    const QString matId = text(list, row, QStringLiteral("MatID"));
    // A style code left at its placeholder becomes the MatID, so the id has to be drawn before
    // this.
    if (text(list, row, QStringLiteral("KCode")) == kNewStyleCode)
        list.setValue(row, QStringLiteral("KCode"), matId);
    const QString code = GoodsRules::GoodsCode(text(list, row, QStringLiteral("KCode")), p.key.id);
    list.setValue(row, QStringLiteral("Code"), code);
    list.setValue(row, QStringLiteral("Model"), p.key.name);
    const QString rule = r.barcodeRule.trimmed();
    // The second call is made only under the serial rule; under any other rule serial is false
    // without asking.
    const bool serial = rule == GoodsRules::kBarcodeBySerial && GoodsRules::SerialBarcodeForKeyRow();
    list.setValue(row, QStringLiteral("BarCode"),
                  GoodsRules::KeyRowBarcode(
                      rule, {matId, code, list.value(row, QStringLiteral("BarCode")).toString(), p.key.id, isNew},
                      serial));
    // The key row names itself as its key, which is how styleRows finds it together with its
    // colour rows.
    list.setValue(row, QStringLiteral("KeyMatID"), matId);
    list.setValue(row, QStringLiteral("IsKey"), GoodsRules::kYes);
    if (text(list, row, QStringLiteral("DeptID")).isEmpty())
        list.setValue(row, QStringLiteral("DeptID"), QStringLiteral("1"));
    // Every warehouse, as the goods list stores a goods without one: that
    // list refuses a later edit of goods whose warehouse is unknown.
    if (text(list, row, QStringLiteral("LocateID")).isEmpty())
        list.setValue(row, QStringLiteral("LocateID"), QStringLiteral("1"));
    // A style without a category goes under the one selected in the request.
    if (text(list, row, QStringLiteral("SeriesID")).isEmpty())
        list.setValue(row, QStringLiteral("SeriesID"), r.selectedSeries.trimmed());
    if (text(list, row, QStringLiteral("SaleQtyRate")).isEmpty())
        list.setValue(row, QStringLiteral("SaleQtyRate"), QStringLiteral("1"));
}

// After the rows are written: another key row with this code refuses.
void checkDuplicateStyle(const CachedTableModel& list, const Plan& p)
{
    // Running after writeChanges lets this also catch two rows of the same save that ended up with
    // one code, since each finds the other in MMF. The row's own id is left out of the search.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ? AND MatID <> ? AND "
                                              "COALESCE(IsKey, '') = ?"),
                               {text(list, p.row, QStringLiteral("Code")), keyId(list, p), GoodsRules::kYes});
    if (q.next()) {
        tell(QStringLiteral("此款号已经存在,不能保存!"));
        // Thrown rather than returned, so that the transaction is left without a commit and Save
        // shows no second message.
        throw Refused{};
    }
}

// The size row of the style, its group from 1 and its flags 0 or 1.
void writeSizeRow(CachedTableModel& size, const QString& matId)
{
    // Without a size row in the buffer the stored sizes stay as they are.
    if (!size.isOpen() || size.rowCount() == 0)
        return;
    const QString index = text(size, 0, QStringLiteral("SizeIndex"));
    if (index.isEmpty() || index == QLatin1String("0"))
        size.setValue(0, QStringLiteral("SizeIndex"), QStringLiteral("1"));
    // Only names with a number after "Size" are flags: Size12 gives 12 and is set, while SizeIndex
    // gives "Index", which reads as 0, and is passed over.
    for (const QString& f : size.fieldNames())
        if (f.startsWith(QLatin1String("Size"), Qt::CaseInsensitive) && f.mid(4).toInt() > 0)
            size.setValue(0, f, CachedTableModel::IsTicked(size.value(0, f)) ? QStringLiteral("1") : QStringLiteral("0"));
    // A size row not stored yet takes the style's id, which codeKeyRow has drawn by now. Deleting
    // first clears any row already under that id, so the insert does not add a second one.
    if (IsUnsavedId(text(size, 0, QStringLiteral("MatID"))) || size.isNewRow(0)) {
        ExecuteSQL(QStringLiteral("DELETE FROM mmfsize WHERE MatID = ?"), {matId});
        size.setValue(0, QStringLiteral("MatID"), matId);
    }
    size.writeChanges();
}

// The style's rows of a price or return-rate table, rewritten from
// the buffer; a row without its type is passed over. columns follow the type.
void writeTypeRows(const QString& table, const QString& typeColumn, const QStringList& moneyColumns,
                   const QString& flagColumn, const CachedTableModel* m, const QString& matId)
{
    // A missing or closed buffer leaves the stored rows alone; an open buffer without rows clears
    // them.
    if (!m || !m->isOpen())
        return;
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MatID = ?").arg(table), {matId});
    // This order must match the parameters built below: for MMFPrice it is MatID, MMFPriceTypeID,
    // Price, Discount, IsDiscount.
    QStringList columns{QStringLiteral("MatID"), typeColumn};
    columns += moneyColumns;
    if (!flagColumn.isEmpty())
        columns << flagColumn;
    SqlStatement insert(InsertSql(table, columns));
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString type = text(*m, r, typeColumn);
        if (type.isEmpty())
            continue;
        SqlParams p{matId, type};
        for (const QString& c : moneyColumns)
            p << Money::fromString(text(*m, r, c)).toVariant();
        if (!flagColumn.isEmpty())
            p << (CachedTableModel::IsTicked(m->value(r, flagColumn)) ? 1 : 0);
        insert.exec(p);
    }
}

// The ticked colours become the style's colour list.
void writeColourList(const QList<Colour>& colours, const QString& matId)
{
    // Rewritten in full, so an unticked colour leaves the list here even when its goods row is in
    // use and stays in MMF.
    ExecuteSQL(QStringLiteral("DELETE FROM MMFColor WHERE MatID = ?"), {matId});
    SqlStatement insert(QStringLiteral("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES (?, ?, ?, 1)"));
    QStringList written;
    for (const Colour& c : colours)
        if (c.ticked && !written.contains(c.id, Qt::CaseInsensitive)) {
            insert.exec({matId, c.id, c.name});
            written << c.id;
        }
}

struct StyleRow {
    QString matId, code, kCode, barCode, isKey, model;
};

// The rows are read into a list before the caller goes on, so callers can update or delete in MMF
// while walking through them. The order by MatID settles which row is the first in
// dropDuplicateCodes.
QList<StyleRow> styleRows(const QString& keyMatId)
{
    QList<StyleRow> rows;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID, Code, KCode, BarCode, IsKey, Model FROM MMF "
                                              "WHERE KeyMatID = ? ORDER BY MatID"),
                               {keyMatId});
    // BarCode alone is kept untrimmed; it is passed to the barcode rule as stored.
    while (q.next())
        rows << StyleRow{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(), FieldText(q, 2).trimmed(),
                         FieldText(q, 3), FieldText(q, 4).trimmed(), FieldText(q, 5).trimmed()};
    return rows;
}

// Colour rows whose colour left the list go, unless the goods is in use.
void dropUntickedColourRows(const QString& keyMatId, const QList<Colour>& colours)
{
    // Matched by name, because the goods row holds the colour's name in Model. A colour given a
    // new name under its old code therefore loses its unused goods row here and gets a new one in
    // createColourRows.
    QSet<QString> ticked;
    for (const Colour& c : colours)
        if (c.ticked)
            ticked.insert(c.name);
    for (const StyleRow& s : styleRows(keyMatId))
        if (!sameCode(s.matId, keyMatId) && !ticked.contains(s.model) && !GoodsRules::GoodsInUse({s.matId}))
            ExecuteSQL(QStringLiteral("DELETE FROM MMF WHERE MatID = ?"), {s.matId});
}

// The goods columns a new colour row copies from its key row.
const QStringList& copiedColumns()
{
    // MatID, KeyMatID, Code, Model and BarCode must stay out of this list, since the insert names
    // them itself and a column may not appear twice. IsKey is left out as well, so a colour row
    // does not inherit the key mark.
    static const QStringList columns{
        "Name", "EnglishName", "PYDM", "Model1", "Model2", "Model3", "Unit", "SeriesID", "CostPrice", "BatchPrice",
        "RetailPrice", "QuotePrice", "SalePrice", "Discount", "MaxStock", "SafeStock", "State", "Des", "Property1",
        "Property2", "Property3", "BeginDate", "ReturnDate", "ReturnDays", "ReturnDate_P", "ReturnDays_P", "ProvCode",
        "Operator", "EditDate", "Picture", "PictureFileName", "SalaryRate", "ProductArea", "ProductLevel", "Designer",
        "Provider", "SaleQtyRate", "IsMatAdd", "KCode", "DeptID", "Locate1", "LocateID"};
    return columns;
}

// The size columns in use (Size1 .. SizeN of the size table, N from the option).
QStringList sizeColumns(int width)
{
    QStringList out;
    // The width is held between 1 and 20: 0 still asks for Size1, and 25 stops at Size20. Callers
    // put the names straight into their SQL, so an empty list would break the insert of the size
    // row.
    for (int i = 1; i <= qBound(1, width, 20); ++i)
        if (IsKnownColumn(kSizes, QStringLiteral("Size%1").arg(i)))
            out << QStringLiteral("Size%1").arg(i);
    return out;
}

// A goods row, with the key row's size row, for each ticked colour
// that has none yet.
void createColourRows(const QString& keyMatId, const QString& kCode, const QString& entered,
                      const QList<Colour>& colours, int sizeWidth)
{
    QStringList copied;
    for (const QString& c : copiedColumns())
        if (IsKnownColumn(kGoods, c))
            copied << c;
    // The same column list fills both places of %1, which keeps each copied column opposite its
    // source. Five values of the new row come first, and the key row's id is the last parameter.
    const QString insertGoods =
        QStringLiteral("INSERT INTO MMF (Code, Model, BarCode, MatID, KeyMatID, %1) SELECT ?, ?, ?, ?, ?, %1 "
                       "FROM MMF WHERE MatID = ?")
            .arg(copied.join(QStringLiteral(", ")));
    const QString sizes = sizeColumns(sizeWidth).join(QStringLiteral(", "));
    const QString insertSize =
        QStringLiteral("INSERT INTO mmfsize (MatID, %1, GroupID, SizeIndex) SELECT ?, %1, GroupID, SizeIndex "
                       "FROM mmfsize WHERE MatID = ?")
            .arg(sizes);
    for (const Colour& c : colours) {
        if (!c.ticked || c.name.isEmpty())
            continue;
        // When a stored style goes from code A1 to B1, the row of colour 02 is still coded from A1
        // at this point. Looking for both codes finds it, and mirrorKeyRow renames it afterwards
        // instead of a second row being created.
        const QString n = GoodsRules::GoodsCode(kCode, c.id);
        // The rows the recoding after this will rename keep their colour.
        QSqlQuery q = entered.isEmpty()
                          ? OpenPassedOn(QStringLiteral("SELECT Code FROM MMF WHERE Code = ?"), {n})
                          : OpenPassedOn(QStringLiteral("SELECT Code FROM MMF WHERE Code = ? OR Code = ?"),
                                         {GoodsRules::GoodsCode(entered, c.id), n});
        // This also passes over the key colour: the key row is already written under that colour's
        // code.
        if (q.next())
            continue;
        const QString m = GoodsRules::NextMatID();
        // The barcode starts as the goods code; mirrorKeyRow replaces it by the rule later in the
        // same transaction.
        ExecuteSQL(insertGoods, {n, c.name, n, m, keyMatId, keyMatId});
        // Clears any size row already under the drawn id, so that the copy is the only one.
        ExecuteSQL(QStringLiteral("DELETE FROM mmfsize WHERE MatID = ?"), {m});
        ExecuteSQL(insertSize, {m, keyMatId});
    }
}

// Every other row of the style follows the key row: its code is the
// key row's style code and its own colour suffix, its barcode follows the
// rule, and it takes the key row's columns.
void mirrorKeyRow(const QString& keyMatId, const QString& barcodeRule)
{
    // Both values are read from MMF, so the key row has to be written before this runs.
    QString keyCode, keyBarcode;
    QList<StyleRow> others;
    for (const StyleRow& s : styleRows(keyMatId)) {
        if (sameCode(s.matId, keyMatId)) {
            keyCode = s.kCode;
            keyBarcode = s.barCode;
        } else {
            others << s;
        }
    }
    if (others.isEmpty())
        return;
    SqlStatement recode(QStringLiteral("UPDATE MMF SET Code = ?, BarCode = ? WHERE MatID = ?"));
    for (const StyleRow& s : others) {
        // The suffix is what follows the row's own stored style code, whose length may differ from
        // the key row's. With KCode "A100" and Code "A10002" it is "02"; a key row now coded "B7"
        // makes the new code "B702". A row just created has the new style code already and keeps
        // its code.
        const QString suffix = s.code.mid(s.kCode.size());
        const QString code = keyCode + suffix;
        recode.exec({code,
                     GoodsRules::ColourRowBarcode(barcodeRule, {s.matId, code, s.barCode, suffix, false}, keyBarcode),
                     s.matId});
    }
    QStringList set;
    SqlParams params;
    for (const QString& c : GoodsRules::KeyRowColumns()) {
        if (!IsKnownColumn(kGoods, c))
            continue;
        // Each column has a subquery of its own and so needs the key id once more. Three columns
        // take three parameters, and the WHERE clause adds two.
        set << QStringLiteral("%1 = (SELECT k.%1 FROM MMF k WHERE k.MatID = ?)").arg(c);
        params << keyMatId;
    }
    // The key row is excluded, as it is the source of the values.
    ExecuteSQL(QStringLiteral("UPDATE MMF SET %1 WHERE KeyMatID = ? AND MatID <> ?").arg(set.join(QStringLiteral(", "))),
               params << keyMatId << keyMatId);
}

// The style's size group and flags on every row of the style.
void writeStyleSizes(const CachedTableModel& size, const QString& keyMatId, int sizeWidth)
{
    if (!size.isOpen() || size.rowCount() == 0)
        return;
    // SizeIndex opens the SET list, so the statement stays valid even when the buffer has none of
    // the size columns. writeSizeRow has already turned an empty or 0 index in this buffer into 1.
    QStringList set{QStringLiteral("SizeIndex = ?")};
    SqlParams params{text(size, 0, QStringLiteral("SizeIndex")).toInt()};
    for (const QString& c : sizeColumns(sizeWidth))
        if (size.hasField(c)) {
            set << c + QStringLiteral(" = ?");
            params << (CachedTableModel::IsTicked(size.value(0, c)) ? 1 : 0);
        }
    // The key row names itself in KeyMatID, so its own size row is covered as well.
    ExecuteSQL(QStringLiteral("UPDATE mmfsize SET %1 WHERE MatID IN (SELECT MatID FROM MMF WHERE KeyMatID = ?)")
                   .arg(set.join(QStringLiteral(", "))),
               params << keyMatId);
}

// A goods code twice among the style's rows: the key row, else the
// first row, keeps it; the others go unless they are in use.
void dropDuplicateCodes(const QString& keyMatId)
{
    // Codes are grouped without regard to case. The hash has no order of its own, so order
    // remembers the codes as styleRows delivered them.
    QHash<QString, QList<StyleRow>> byCode;
    QStringList order;
    for (const StyleRow& s : styleRows(keyMatId)) {
        const QString c = s.code.toLower();
        if (!byCode.contains(c))
            order << c;
        byCode[c] << s;
    }
    for (const QString& c : order) {
        const QList<StyleRow>& rows = byCode[c];
        if (rows.size() < 2)
            continue;
        // Duplicates arise when the key colour changes to one that already had a colour row: the
        // key row takes that code and the older row has it too. The key row is then kept, wherever
        // it stands in the group.
        int keep = 0;
        for (int i = 0; i < rows.size(); ++i)
            if (GoodsRules::IsKeyRow(rows[i].isKey))
                keep = i;
        // Rows marked as key are never deleted here, not even a second one in the group, and a row
        // in use stays although its code is then still there twice.
        for (int i = 0; i < rows.size(); ++i)
            if (i != keep && !GoodsRules::IsKeyRow(rows[i].isKey) && !GoodsRules::GoodsInUse({rows[i].matId}))
                ExecuteSQL(QStringLiteral("DELETE FROM MMF WHERE MatID = ?"), {rows[i].matId});
    }
}

// The goods marks of the pending rows.
void writeMarks(const CachedTableModel& list)
{
    // A list opened without the mark column has no marks to write.
    if (!list.hasField(QStringLiteral("IsCheck")))
        return;
    QStringList on, off;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString id = text(list, r, QStringLiteral("MatID"));
        if (!list.isRowPending(r) || IsUnsavedId(id))
            continue;
        (CachedTableModel::IsTicked(list.value(r, QStringLiteral("IsCheck"))) ? on : off) << id;
    }
    // An empty list is not passed on. A mark that cannot be written is raised as a SqlError, so
    // the whole save fails with it and nothing is committed.
    if ((!on.isEmpty() && !GoodsRules::SetMarked(on, true)) || (!off.isEmpty() && !GoodsRules::SetMarked(off, false)))
        throw SqlError(QStringLiteral("marks not written"), QString());
}

// The ids drawn in the failed transaction were not stored. Without the old MatID the next attempt
// would take a new style for a stored one and draw no id; without the old KCode the placeholder
// would not be replaced by the new id.
void putBack(CachedTableModel& list, const QList<Plan>& plans, const Buffers& b)
{
    CachedTableModel::Suspend quiet(list);
    for (const Plan& p : plans) {
        list.setValue(p.row, QStringLiteral("MatID"), p.oldMatId);
        list.setValue(p.row, QStringLiteral("KCode"), p.oldKCode);
    }
    // A size row that is still new also goes back to the placeholder, so writeSizeRow gives it the
    // id of the next attempt.
    if (b.size && b.size->rowCount() > 0 && b.size->isNewRow(0))
        b.size->setValue(0, QStringLiteral("MatID"), kNewId);
}

} // namespace

bool IsUnsavedId(const QString& matId)
{
    // An empty id counts as unsaved too, so a row without one goes the way of a new style.
    const QString id = matId.trimmed();
    return id.isEmpty() || id.compare(kNewId, Qt::CaseInsensitive) == 0;
}

SqlCondition NewColourStatement(bool empty)
{
    // Each colour but code 000 is offered unticked, under the field names coloursOf reads.
    const SqlCondition all(QStringLiteral("SELECT 'NEW' AS MatID, TRIM(Model1.ModelID) AS ColorID, "
                                          "TRIM(Model1.Name) AS ColorNM, 0 AS IsCheck, '' AS Code FROM Model1 "
                                          "WHERE Model1.ModelID <> '000' ORDER BY Model1.ModelID"));
    return empty ? NoRows(all) : all;
}

SqlCondition NoRows(const SqlCondition& statement)
{
    // Wrapping the statement keeps its columns while returning no rows. Its placeholders remain in
    // the text, so its parameters have to go along.
    return SqlCondition(QStringLiteral("SELECT * FROM (") + statement.sql + QStringLiteral(") AS t WHERE 1 = 0"),
                        statement.params);
}

namespace {

// Zero rates for every type; the columns of the window's return-rate statements.
SqlCondition zeroRates(const QString& typeTable, const QString& typeKey, const QString& typeName)
{
    return SqlCondition(QStringLiteral("SELECT 'NEW' AS MatID, %1.%2, 0 AS ReturnRate, 0 AS ExchRate, %1.%3 "
                                       "FROM %1 ORDER BY %1.%2")
                            .arg(typeTable, typeKey, typeName));
}

} // namespace

// The type column must be CustTypeID, the name under which writeTypeRows reads the buffer when the
// new style is saved; the provider rates need ProvTypeID in the same way.
SqlCondition NewReturnRateStatement()
{
    return zeroRates(QStringLiteral("CustType"), QStringLiteral("CustTypeID"), QStringLiteral("CustType"));
}

SqlCondition NewProviderReturnRateStatement()
{
    return zeroRates(QStringLiteral("ProvType"), QStringLiteral("ProvTypeID"), QStringLiteral("ProvType"));
}

SqlCondition NewPriceTypeStatement()
{
    // Each price type starts at price and discount 0. Save reads MMFPriceTypeID, Price, Discount
    // and IsDiscount back from these columns by name.
    return SqlCondition(QStringLiteral("SELECT MMFPriceType.MMFPriceTypeID, MMFPriceType.Name, 0 AS Price, "
                                       "'NEW' AS MatID, 0 AS Discount, 0 AS IsDiscount "
                                       "FROM MMFPriceType ORDER BY MMFPriceType.MMFPriceTypeID"));
}

SqlCondition NoSizeRow()
{
    // A bare condition and not a SELECT; it holds for no row.
    return SqlCondition(QStringLiteral("1 = 0"));
}

QVariantMap NewStyleRow(const QString& seriesId, const QString& homeLocateId)
{
    QString barcode;
    // The number drawn here fills only the barcode; MatID stays at the placeholder until
    // codeKeyRow draws the real id. A failed draw leaves the barcode empty and the new row can
    // still be made.
    try {
        barcode = GoodsRules::NextMatID();
    } catch (const std::exception&) {
    }
    // An empty home warehouse may go in here, because codeKeyRow sets an empty DeptID to 1 when
    // saving.
    return {{QStringLiteral("MatID"), kNewId},
            {QStringLiteral("KCode"), kNewStyleCode},
            {QStringLiteral("IsCheck"), QStringLiteral("0")},
            {QStringLiteral("SeriesID"), seriesId.trimmed()},
            {QStringLiteral("Name"), MatListAllData::SeriesName(seriesId)},
            {QStringLiteral("IsKey"), GoodsRules::kYes},
            {QStringLiteral("DeptID"), homeLocateId.trimmed()},
            {QStringLiteral("BarCode"), barcode}};
}

// All planned rows share one transaction, so a single refused row stops the whole save. The id and
// style code in the result are those of the request's row.
Result Save(CachedTableModel& list, const Request& request)
{
    Result result;
    if (request.row < 0 || request.row >= list.rowCount())
        return result;
    const Buffers& b = request.buffers;
    QList<Plan> plans;
    QSet<QString> mirrored; // key rows of colour rows saved alone
    try {
        // The checks, before anything is written.
        for (int r = 0; r < list.rowCount(); ++r) {
            // The request's row is saved even when none of its list fields changed, since the
            // edits may lie in the buffers. Other rows need a real change.
            const bool own = r == request.row;
            if (!own && !(list.isRowPending(r) && writtenColumnsChanged(list, r)))
                continue;
            Plan p;
            p.row = r;
            p.buffers = own;
            p.oldMatId = list.value(r, QStringLiteral("MatID")).toString();
            p.oldKCode = list.value(r, QStringLiteral("KCode")).toString();
            const QString id = p.oldMatId.trimmed();
            const QString keyMatId = text(list, r, QStringLiteral("KeyMatID"));
            // A row with MatID 12, KeyMatID 10 and no key mark is a colour row of 10. With
            // KeyMatID 12 or empty it is a style, and the request's row is always saved as one.
            p.style = own || IsUnsavedId(id) || keyMatId.isEmpty() || sameCode(keyMatId, id) ||
                      GoodsRules::IsKeyRow(text(list, r, QStringLiteral("IsKey")));
            if (p.style) {
                p.colours = own ? (b.colours ? coloursOf(*b.colours) : QList<Colour>()) : storedColours(id);
                if (!checkStyle(list, r, p.colours, &p.key))
                    return result;
                // Read from the database because the list may already show an edited code;
                // createColourRows needs the old one to recognise rows still coded by it.
                p.entered = IsUnsavedId(id) ? QString()
                                            : LookupFieldValue(kGoods, QStringLiteral("MatID"), id,
                                                               QStringLiteral("KCode")).trimmed();
            }
            plans << p;
        }
    } catch (const SqlError&) {
        tell(kSaveFailed);
        return result;
    }

    const QString today = QDate::currentDate().toString(Formats::Date);
    bool written = false;
    {
        CachedTableModel::Suspend quiet(list);
        try {
            // Declared inside the try block, so the transaction has ended before a catch block
            // resets the models.
            DbTransaction tx;
            for (Plan& p : plans) {
                const int r = p.row;
                if (text(list, r, QStringLiteral("PYDM")).isEmpty())
                    list.setValue(r, QStringLiteral("PYDM"), MatListSave::MnemonicOf(text(list, r, QStringLiteral("Name"))));
                for (const char* f : {"ReturnDays", "ReturnDays_P"})
                    if (text(list, r, f).isEmpty())
                        list.setValue(r, f, QStringLiteral("0"));
                list.setValue(r, QStringLiteral("EditDate"), today);
                if (p.style) {
                    codeKeyRow(list, p, request);
                } else {
                    // A colour row keeps its code; its style's key row gives the rest.
                    list.setValue(r, QStringLiteral("Code"), list.storedValue(r, QStringLiteral("Code")));
                    list.setValue(r, QStringLiteral("KCode"), list.storedValue(r, QStringLiteral("KCode")));
                    // Several edited colour rows of one style add its key only once, so the style
                    // is mirrored once.
                    mirrored.insert(text(list, r, QStringLiteral("KeyMatID")));
                }
            }
            // Covers pending rows without a plan too, because writeChanges below is not limited to
            // the planned ones. It follows the defaults, so only what is still blank becomes NULL.
            for (int r = 0; r < list.rowCount(); ++r)
                if (list.isRowPending(r))
                    blankToNull(list, r);
            writeMarks(list);
            list.writeChanges();
            // A loop of its own, so that each style is checked before the first one is spread over
            // its colour rows.
            for (const Plan& p : plans)
                if (p.style)
                    checkDuplicateStyle(list, p);
            for (const Plan& p : plans) {
                if (!p.style)
                    continue;
                const QString id = keyId(list, p);
                const QString kCode = text(list, p.row, QStringLiteral("KCode"));
                // This style mirrors its key row itself below, so edited colour rows of it need no
                // second run.
                mirrored.remove(id);
                if (p.buffers) {
                    if (b.size)
                        writeSizeRow(*b.size, id);
                    writeTypeRows(QStringLiteral("MMFReturnRate"), QStringLiteral("CustTypeID"),
                                  {QStringLiteral("ReturnRate"), QStringLiteral("ExchRate")}, QString(), b.returnRates, id);
                    writeTypeRows(QStringLiteral("MMFReturnRate_P"), QStringLiteral("ProvTypeID"),
                                  {QStringLiteral("ReturnRate"), QStringLiteral("ExchRate")}, QString(),
                                  b.providerReturnRates, id);
                    writeTypeRows(QStringLiteral("MMFPrice"), QStringLiteral("MMFPriceTypeID"),
                                  {QStringLiteral("Price"), QStringLiteral("Discount")}, QStringLiteral("IsDiscount"),
                                  b.prices, id);
                    // Unset leaves the stored picture alone, an empty one clears it to NULL. This
                    // has to come before createColourRows, which copies Picture from the key row.
                    if (request.picture)
                        ExecuteSQL(QStringLiteral("UPDATE MMF SET Picture = ? WHERE MatID = ?"),
                                   {request.picture->isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                               : QVariant(*request.picture),
                                    id});
                    writeColourList(p.colours, id);
                }
                // Dropping comes first so that a renamed colour's old row does not block its new
                // one. Creating precedes mirroring, which gives new rows their barcode by the
                // rule. Duplicates are looked for last, when the codes are final.
                dropUntickedColourRows(id, p.colours);
                createColourRows(id, kCode, p.entered, p.colours, request.sizeWidth);
                mirrorKeyRow(id, request.barcodeRule);
                if (p.buffers && b.size)
                    writeStyleSizes(*b.size, id, request.sizeWidth);
                dropDuplicateCodes(id);
                if (p.buffers) {
                    result.matId = id;
                    result.styleCode = kCode;
                }
            }
            // What remains are styles with edited colour rows but no plan for the style itself;
            // the key row's columns are laid over those edits again.
            for (const QString& key : mirrored)
                if (!key.isEmpty())
                    mirrorKeyRow(key, request.barcodeRule);
            // A commit that returns false is handled below like an exception: ids put back and the
            // failure told.
            written = tx.commit();
        } catch (const Refused&) {
            // The reason has been told already, so only the ids are put back.
            putBack(list, plans, b);
            return result;
        } catch (const SqlError&) {
            written = false;
        } catch (const std::exception&) {
            written = false;
        }
    }
    if (!written) {
        putBack(list, plans, b);
        tell(kSaveFailed);
        return Result{};
    }
    // Reached only after a successful commit, so the models do not take changes as written that
    // the database lacks.
    list.changesWritten(CachedTableModel::AfterApply::Keep);
    if (b.size && b.size->isOpen())
        b.size->changesWritten(CachedTableModel::AfterApply::Keep);
    result.ok = true;
    return result;
}

QString ColourGoods(const QString& kCode, const QString& colorId)
{
    // Finds the row by the composed goods code, so a style code edited but not yet saved finds
    // nothing and gives an empty id.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ?"),
                               {GoodsRules::GoodsCode(kCode, colorId)});
    return q.next() ? FieldText(q, 0).trimmed() : QString();
}

bool MayUntickColour(const QString& kCode, const QString& colorId, const QString& currentMatId)
{
    const QString used = QStringLiteral("此款号此颜色已经被使用,不能取消!");
    QString g;
    try {
        g = ColourGoods(kCode, colorId);
    } catch (const SqlError&) {
        // A failed look-up counts as in use, so the tick stays when the answer is unknown.
        return refuse(used);
    }
    // A colour without a goods row passes both tests and may be unticked. Being in use is tested
    // first, so that message wins for the current goods as well.
    if (!g.isEmpty() && GoodsRules::GoodsInUse({g}))
        return refuse(used);
    if (!g.isEmpty() && sameCode(g, currentMatId))
        return refuse(QStringLiteral("此颜色不能取消,只能双击修改成别的颜色!"));
    return true;
}

ColourDelete DeleteColour(const QString& kCode, const QString& colorId, const QString& currentMatId,
                          QString* deletedMatId)
{
    const QString failed = QStringLiteral("删除失败");
    QString g;
    try {
        g = ColourGoods(kCode, colorId);
    } catch (const SqlError&) {
        tell(failed);
        return ColourDelete::Refused;
    }
    // No goods row carries this colour yet, so there is nothing to delete in the database and only
    // the caller's list entry is concerned.
    if (g.isEmpty())
        return ColourDelete::EntryOnly;
    if (GoodsRules::GoodsInUse({g})) {
        tell(QStringLiteral("此款号此颜色已经被使用,不能删除!"));
        return ColourDelete::Refused;
    }
    if (sameCode(g, currentMatId)) {
        tell(QStringLiteral("此颜色不能删除,只能双击修改成别的颜色!"));
        return ColourDelete::Refused;
    }
    try {
        DbTransaction tx;
        ExecuteSQL(QStringLiteral("DELETE FROM MMF WHERE MatID = ?"), {g});
        ExecuteSQL(QStringLiteral("DELETE FROM mmfsize WHERE MatID = ?"), {g});
        // Raised as a SqlError so that a failed commit takes the same way out as a failed
        // statement.
        if (!tx.commit())
            throw SqlError(failed, QString());
    } catch (const SqlError&) {
        tell(failed);
        return ColourDelete::Refused;
    }
    // Set only when the goods row is really gone; on the other outcomes the caller's value stays
    // untouched.
    if (deletedMatId)
        *deletedMatId = g;
    return ColourDelete::GoodsDeleted;
}

namespace {

// Takes the style code as its one parameter and yields the key row and colour rows alike.
const QString kStyleGoods = QStringLiteral("(SELECT MMF.MatID FROM MMF WHERE MMF.KCode = ?)");

} // namespace

bool MayDeleteStyle(const QString& kCode)
{
    const QString k = kCode.trimmed();
    QStringList ids;
    try {
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID FROM MMF WHERE KCode = ?"), {k});
        while (q.next())
            ids << FieldText(q, 0).trimmed();
    } catch (const SqlError&) {
        // A failed look-up refuses without a message, unlike the refusals below.
        return false;
    }
    if (GoodsRules::GoodsInUse(ids))
        return refuse(QStringLiteral("此款号已经被使用,不能删除!"));
    // Tested after the use check, so goods in use that have no style code give the other message.
    if (k.isEmpty())
        return refuse(QStringLiteral("没有选中的") + gSettings.GoodsLabel);
    return true;
}

bool DeleteStyle(const QString& kCode)
{
    const QString k = kCode.trimmed();
    try {
        DbTransaction tx;
        // The sizes and colours go first because their subquery finds the ids through MMF; with
        // the goods deleted before them it would match nothing and those rows would remain. Use is
        // not tested here, that is left to MayDeleteStyle.
        ExecuteSQL(QStringLiteral("DELETE FROM mmfsize WHERE MatID IN ") + kStyleGoods, {k});
        ExecuteSQL(QStringLiteral("DELETE FROM MMFColor WHERE MatID IN ") + kStyleGoods, {k});
        ExecuteSQL(QStringLiteral("DELETE FROM MMF WHERE KCode = ?"), {k});
        // A failed commit and a failed statement both give false without a message, so telling the
        // user is up to the caller.
        return tx.commit();
    } catch (const SqlError&) {
        return false;
    }
}

} // namespace StyleSave
