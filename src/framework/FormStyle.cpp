/*
 * Keeps the column layouts of windows as rows of one table, FormStyle: reading, saving, delivering
 * defaults, and describing them for delivery. Reads of whole rows go through query() and
 * readField(). One layout, frmMatSize, is special, because its titles and visibility are copied
 * into the size columns of the others. That copy happens in three ways: by UPDATE when the layout
 * is saved, by UPDATE in the schema step for older account sets, and in memory when a new layout
 * is seeded. Widths come separately, after the rows exist. A lookup of character codes in WBDM
 * closes the code.
 */
#include "FormStyle.h"

#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace {

// Declared ahead because the schema step below calls it, while its body needs query() and the size
// helpers defined further down.
void spreadStoredSizeCaptions();

// Constructed during static initialisation, before kLayoutColumns and kSizeLayout below it. The
// step reads both, so it may only run once static initialisation is over.
SchemaModuleRegistrar frameworkSchema(SchemaModule{
    QStringLiteral("framework_layouts"), SchemaOrder::Framework, 1,
    [] {
        return QList<TableDef>{
            TableDef{QStringLiteral("FormStyle")}
                .add(Col::identity(QStringLiteral("ID")))
                .add(Col::text(QStringLiteral("FrmID"), 50).required())
                .add(Col::text(QStringLiteral("FieldNM"), 50).required())
                .add(Col::text(QStringLiteral("FieldDes"), 500))
                .add(Col::integer(QStringLiteral("Visible")).withDefault(QStringLiteral("1")))
                .add(Col::integer(QStringLiteral("taRight")).withDefault(QStringLiteral("0")))
                .add(Col::integer(QStringLiteral("RequereCount")).withDefault(QStringLiteral("0")))
                .add(Col::integer(QStringLiteral("ShowOrder")).withDefault(QStringLiteral("0")))
                .add(Col::text(QStringLiteral("KeyID"), 50))
                .add(Col::integer(QStringLiteral("Size")).withDefault(QStringLiteral("0")))
                .add(Col::text(QStringLiteral("FieldNMCondition"), 100))
                .add(Col::text(QStringLiteral("FieldType"), 10))
                .add(Col::integer(QStringLiteral("IsCondition")).withDefault(QStringLiteral("0")))
                .index(QStringLiteral("IX_FormStyle_FrmID"), {QStringLiteral("FrmID"), QStringLiteral("ShowOrder")}),
            TableDef{QStringLiteral("WBDM")}
                .add(Col::text(QStringLiteral("Name"), 2).required())
                .add(Col::text(QStringLiteral("WBDM"), 10))
                .key({QStringLiteral("Name")}),
        };
    },
    {},
    // Account sets made before layouts were delivered with the size captions.
    {SchemaStep{1, [] { spreadStoredSizeCaptions(); }}}});

// Any text that is not blank counts as a tick, whatever the mark is.
bool ticked(const QString& s)
{
    return !s.trimmed().isEmpty();
}

// The columns query() reads, in the order readField takes them.
const QString kLayoutColumns = QStringLiteral(
    "FieldNM, FieldDes, Visible, taRight, RequereCount, ShowOrder, KeyID, Size, FieldNMCondition, FieldType, IsCondition");

// Fields are taken by position, so a column added to kLayoutColumns anywhere but at the end shifts
// the numbers here. Text that is no number converts to 0, which reads as false for the flags and
// as 0 for Size and ShowOrder.
LayoutField readField(const QSqlQuery& q)
{
    LayoutField f;
    f.FieldNM = FieldText(q, 0);
    f.FieldDes = FieldText(q, 1);
    f.Visible = FieldText(q, 2).toInt() != 0;
    f.taRight = FieldText(q, 3).toInt() != 0;
    f.RequereCount = FieldText(q, 4).toInt() != 0;
    f.ShowOrder = FieldText(q, 5).toInt();
    f.KeyID = FieldText(q, 6);
    f.Size = FieldText(q, 7).toInt();
    f.FieldNMCondition = FieldText(q, 8);
    f.FieldType = FieldText(q, 9);
    f.IsCondition = FieldText(q, 10).toInt() != 0;
    return f;
}

// where and order are pasted into the statement, so they must be fixed text from the code; values
// belong in params.
QList<LayoutField> query(const QString& where, const QString& order, const SqlParams& params)
{
    QList<LayoutField> out;
    // Read at every window's open: on the session's prepared statement.
    try {
        ReadPrepared(QStringLiteral("SELECT %1 FROM FormStyle WHERE %2 ORDER BY %3").arg(kLayoutColumns, where, order),
                     params, [&out](QSqlQuery& q) {
                         while (q.next())
                             out << readField(q);
                     }, QStringLiteral("数据集打开失败或内容为空,请重试!\rSQL语句:"));
    } catch (const SqlError&) {
    }
    // After an SqlError this holds whatever was read before it, so callers see an empty or short
    // list and no exception.
    return out;
}

const QString kSizeLayout = QStringLiteral("frmMatSize");

bool isSizeLayout(const QString& frmId)
{
    return frmId.compare(kSizeLayout, Qt::CaseInsensitive) == 0;
}

bool isSizeRow(const QString& fieldNM)
{
    // Only the first four characters count, in any case: " size12" is a size row, "ChkSize3" is
    // not.
    return fieldNM.trimmed().left(4).compare(QLatin1String("SIZE"), Qt::CaseInsensitive) == 0;
}

// The title a size column of another layout was delivered with: "尺码" and
// its number at the end ("尺码3", "实盘数|尺码3").
QString deliveredTitleEnd(const QString& sizeField)
{
    // The first four characters are the word itself, so "Size3" leaves "3" and gives "尺码3".
    return QStringLiteral("尺码") + sizeField.trimmed().mid(4);
}

// Saving the size layout's line of field F titled D gives every layout's
// column F that title and the columns of its derived families the title
// behind their prefix, all shown (and Size) as the line is ticked; with
// onlyDelivered, only columns still titled as delivered.
void spreadSizeCaption(const QString& field, const QString& captions, bool visible, bool onlyDelivered = false)
{
    // One flag fills both Visible and Size, so Size becomes 1 or 0 here and is not a width. For
    // "Size3" titled "XL" and ticked, column Size3 gets "XL", 1, 1 and ChkSize3 gets "实盘数|XL", 1,
    // 1. No layout is named in the WHERE, so rows of frmMatSize itself are updated as well.
    const int v = visible ? 1 : 0;
    QString upd = QStringLiteral("UPDATE FormStyle SET FieldDes = ?, Visible = ?, Size = ? WHERE FieldNM = ?");
    SqlParams tail;
    if (onlyDelivered) {
        upd += QStringLiteral(" AND %1").arg(LikeSql(QStringLiteral("FieldDes")));
        // The wildcard stands only in front, so the pattern for Size3 matches "实盘数|尺码3" but
        // neither "尺码13" nor "尺码30". The value goes last in the list because its condition was
        // added at the end of the statement.
        tail << gSettings.LikeWildcard + LikeLiteral(deliveredTitleEnd(field));
    }
    ExecuteSQL(upd, SqlParams{captions, v, v, field} + tail);
    for (const auto& fam : FormStyle::SizeFamilies())
        ExecuteSQL(upd, SqlParams{fam.first + captions, v, v, fam.second + field} + tail);
}

// Spreads the stored size layout to the size columns of every layout that
// still carry their delivered title ("尺码3", "实盘数|尺码3"), as a save of
// it would; titles a user gave stay.
void spreadStoredSizeCaptions()
{
    // With no stored size layout the list is empty and nothing is updated. A column that has taken
    // a caption such as "XL" no longer ends in its delivered title, so a later run passes it by.
    for (const LayoutField& f : query(QStringLiteral("FrmID = ?"), QStringLiteral("ShowOrder, ID"), {kSizeLayout}))
        if (isSizeRow(f.FieldNM))
            spreadSizeCaption(f.FieldNM.trimmed(), f.FieldDes, f.Visible, true);
}

// What saving the size layout as stored would leave in columns of other
// layouts, by field name (lower case): title and visibility.
QHash<QString, QPair<QString, bool>> storedSizeSpread()
{
    QHash<QString, QPair<QString, bool>> spread;
    for (const LayoutField& f : query(QStringLiteral("FrmID = ?"), QStringLiteral("ShowOrder, ID"), {kSizeLayout})) {
        if (!isSizeRow(f.FieldNM))
            continue;
        spread.insert(f.FieldNM.trimmed().toLower(), {f.FieldDes, f.Visible});
        // insert() replaces an earlier entry, so when two families or two rows produce the same
        // name the last one stays, as it does with the successive updates of a save.
        for (const auto& fam : FormStyle::SizeFamilies())
            spread.insert((fam.second + f.FieldNM.trimmed()).toLower(), {fam.first + f.FieldDes, f.Visible});
    }
    return spread;
}

// A layout delivered after the size layout looks as if the size layout had
// been saved since: its size columns carry the size captions.
QList<LayoutField> withSizeCaptions(const QString& frmId, QList<LayoutField> fields)
{
    // The size layout is the source of the captions, so it is never rewritten from itself.
    if (isSizeLayout(frmId))
        return fields;
    const QHash<QString, QPair<QString, bool>> spread = storedSizeSpread();
    if (spread.isEmpty())
        return fields;
    for (LayoutField& f : fields) {
        // The key is trimmed and lower-cased exactly as storedSizeSpread builds it; " ChkSize3" is
        // found as "chksize3".
        const auto it = spread.constFind(f.FieldNM.trimmed().toLower());
        if (it == spread.constEnd())
            continue;
        f.FieldDes = it->first;
        f.Visible = it->second;
        // Same 1 or 0 that spreadSizeCaption writes, so a seeded layout and an updated one agree.
        f.Size = it->second ? 1 : 0;
    }
    return fields;
}

} // namespace

namespace FormStyle {

const QList<QPair<QString, QString>>& SizeFamilies()
{
    // Each pair is a title prefix and the field name prefix it belongs to. The order carries
    // meaning: OutQty appears first with "出货数量|" and later with "出库数量|", and in a save the later
    // title remains. Being a local static, the list is built at first use and the returned
    // reference stays valid.
    static const QList<QPair<QString, QString>> families = {
        {QStringLiteral("实盘数|"), QStringLiteral("Chk")},       {QStringLiteral("库存数|"), QStringLiteral("Old")},
        {QStringLiteral("配货|"), QStringLiteral("Distribute")},  {QStringLiteral("发货|"), QStringLiteral("Deliver")},
        {QStringLiteral("未发|"), QStringLiteral("Bal")},         {QStringLiteral("库存|"), QStringLiteral("Stock")},
        {QStringLiteral("订单数量|"), QStringLiteral("SOQty")},   {QStringLiteral("出货数量|"), QStringLiteral("OutQty")},
        {QStringLiteral("订单余量|"), QStringLiteral("BalQty")},  {QStringLiteral("库存数量|"), QStringLiteral("LocateQty")},
        {QStringLiteral("计划数量|"), QStringLiteral("POQty")},   {QStringLiteral("计划数量|"), QStringLiteral("PO")},
        {QStringLiteral("已交数量|"), QStringLiteral("Dg")},      {QStringLiteral("计划余量|"), QStringLiteral("POBal")},
        {QStringLiteral("生产数量|"), QStringLiteral("In")},      {QStringLiteral("欠产数量|"), QStringLiteral("InBal")},
        {QStringLiteral("订单数量|"), QStringLiteral("SO")},      {QStringLiteral("订单余量|"), QStringLiteral("SOBal")},
        {QStringLiteral("入库数量|"), QStringLiteral("InQty")},   {QStringLiteral("出库数量|"), QStringLiteral("OutQty")},
        {QStringLiteral("库存数量|"), QStringLiteral("StockQty")}, {QStringLiteral("出库数量|"), QStringLiteral("OutQty")},
        {QStringLiteral("可用库存|"), QStringLiteral("Used")},    {QStringLiteral("可用库存|"), QStringLiteral("Left")},
        {QStringLiteral("排产数量|"), QStringLiteral("Cr")},
    };
    return families;
}

QList<LayoutField> Load(const QString& frmId)
{
    // Hidden fields are included, and rows with equal ShowOrder follow their ID.
    return query(QStringLiteral("FrmID = ?"), QStringLiteral("ShowOrder, ID"), {frmId});
}

bool Exists(const QString& frmId)
{
    return KeyValueExists(QStringLiteral("FormStyle"), QStringLiteral("FrmID"), frmId);
}

void Save(const QString& frmId, const QList<FormatLine>& lines)
{
    // The old rows are deleted before the new ones go in, so both belong to one transaction;
    // otherwise a failing insert could leave the layout empty or half written.
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("DELETE FROM FormStyle WHERE FrmID = ?"), {frmId});
    const bool sizeLayout = frmId == kSizeLayout;
    for (int i = 0; i < lines.size(); ++i) {
        const FormatLine& l = lines[i];
        if (l.FieldNM.trimmed().isEmpty())
            continue;
        // Numbered by position in the list, including skipped lines: with a blank second line the
        // stored orders are 1 and 3.
        const int order = i + 1;
        const QString size = l.Size.trimmed().isEmpty() ? QStringLiteral("0") : l.Size.trimmed();
        ExecuteSQL(QStringLiteral("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, Visible, taRight, RequereCount, "
                                  "ShowOrder, KeyID, Size) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {frmId, l.FieldNM, l.FieldDes, ticked(l.Visible) ? 1 : 0, ticked(l.taRight) ? 1 : 0,
                    ticked(l.RequereCount) ? 1 : 0, order, l.KeyID, size.toInt()});
        // Must follow the insert, because the spread also reaches the row just written: its Size
        // ends as 1 or 0 from the tick, not as the value in l.Size.
        if (sizeLayout && isSizeRow(l.FieldNM))
            spreadSizeCaption(l.FieldNM, l.FieldDes, ticked(l.Visible));
    }
    if (!tx.commit())
        throw SqlError(QStringLiteral("格式保存失败"), QString());
    // Logged after the commit, so a save that threw leaves no entry.
    if (sizeLayout)
        WriteSysEventLog(QStringLiteral("尺码设置"), QStringLiteral("尺码设置"), QString(), QString());
}

// Both seeds deliver a layout as a save of the size layout "frmMatSize"
// would leave it: its size columns carry the size captions.
bool Seed(const QString& frmId, const QList<QPair<QString, QString>>& fields)
{
    QList<LayoutField> whole;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].first.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        LayoutField f = Field(fields[i].first, fields[i].second);
        // The position counts the dropped id field too: for id, A, B the orders are 2 for A and 3
        // for B.
        f.ShowOrder = i + 1;
        whole << f;
    }
    return SeedFields(frmId, whole);
}

bool SeedFields(const QString& frmId, const QList<LayoutField>& given)
{
    // A layout with any row is left alone, so seeding can be repeated without touching what a user
    // saved; false then means nothing was written.
    if (Exists(frmId))
        return false;
    DbTransaction tx;
    // A seed gives no widths (SeedWidths does), but the spread sets Size.
    QList<LayoutField> unsized = given;
    // Has to come before withSizeCaptions, whose 1 for a shown size column would otherwise be
    // wiped.
    for (LayoutField& f : unsized)
        f.Size = 0;
    const QList<LayoutField> fields = withSizeCaptions(frmId, unsized);
    for (int i = 0; i < fields.size(); ++i) {
        const LayoutField& f = fields[i];
        // A ShowOrder of 0 or less falls back to the position, so a third field without one is
        // stored as 3.
        ExecuteSQL(QStringLiteral("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, Visible, taRight, RequereCount, "
                                  "ShowOrder, Size) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {frmId, f.FieldNM, f.FieldDes, int(f.Visible), int(f.taRight), int(f.RequereCount),
                    f.ShowOrder > 0 ? f.ShowOrder : i + 1, std::max(f.Size, 0)});
    }
    return tx.commit();
}


void SeedWidths(const QString& frmId, const QList<QPair<QString, int>>& widths)
{
    DbTransaction tx;
    // Only updates, so the layout must be seeded first. Widths already set are kept, and so is the
    // 1 the size spread gave a shown size column; a hidden one holds 0 and does take the width.
    for (const auto& [field, width] : widths)
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET Size = ? WHERE FrmID = ? AND FieldNM = ? AND "
                                  "(Size IS NULL OR Size = 0)"),
                   {width, frmId, field});
    tx.commit();
}

LayoutField Field(const QString& name, const QString& title, bool right, bool total, bool visible)
{
    LayoutField f;
    f.FieldNM = name;
    f.FieldDes = title;
    f.Visible = visible;
    f.taRight = right;
    f.RequereCount = total;
    return f;
}

// Pairs a text describing the layout with the action that seeds it. A shown, right-aligned,
// untotalled field Qty titled "数量" at order 2 reads "Qty:数量:110:2". Size is not part of the text,
// so lists differing only in widths describe alike.
DeliveredRow Delivered(const QString& frmId, const QList<LayoutField>& fields)
{
    QStringList what{QStringLiteral("FormStyle ") + frmId};
    for (const LayoutField& f : fields)
        what << QStringLiteral("%1:%2:%3%4%5:%6")
                    .arg(f.FieldNM, f.FieldDes)
                    .arg(int(f.Visible))
                    .arg(int(f.taRight))
                    .arg(int(f.RequereCount))
                    .arg(f.ShowOrder);
    // Captured by value, because the action may run after the arguments are gone.
    return {what.join(QLatin1Char(' ')), [frmId, fields] { SeedFields(frmId, fields); }};
}

QList<LayoutField> Fields(const QList<DeliveredColumn>& columns)
{
    QList<LayoutField> fields;
    for (const DeliveredColumn& c : columns) {
        LayoutField f = Field(QString::fromLatin1(c.name), QString::fromUtf8(c.title), c.right, c.total);
        // Carried for the caller's use: SeedFields sets it back to 0 before inserting, and widths
        // reach the table through SeedWidths.
        f.Size = c.size;
        f.ShowOrder = int(fields.size()) + 1;
        fields << f;
    }
    return fields;
}

QString GetFieldCaption(const QString& frmId, const QString& fieldNM)
{
    return SQLFirstValue(QStringLiteral("SELECT FieldDes FROM FormStyle WHERE FrmID = ? AND FieldNM = ?"), {frmId, fieldNM})
        .trimmed();
}

int CountVisibleFields(const QString& frmId)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM FormStyle WHERE Visible = 1 AND FrmID = ?"), {frmId}).toInt();
}

QList<LayoutField> VisibleFields(const QString& frmId)
{
    // Ties on ShowOrder go by field name here, not by ID as in Load, so the two can order such
    // fields differently.
    return query(QStringLiteral("Visible = 1 AND FrmID = ?"), QStringLiteral("ShowOrder, FieldNM"), {frmId});
}

QStringList GetVisibleFieldNames(const QString& frmId)
{
    QStringList names;
    for (const LayoutField& f : query(QStringLiteral("Visible = 1 AND FrmID = ?"), QStringLiteral("ShowOrder"), {frmId}))
        names << f.FieldNM;
    return names;
}

} // namespace FormStyle

// Builds the code of a name by looking up each character in WBDM and joining the results in order;
// with the setting off it returns empty without any lookup. In "布(A3)" only "布" is looked up.
QString GetWubiCode(const QString& name)
{
    if (!gSettings.UseWubiCode)
        return QString();
    const QString t = name.trimmed();
    QString code;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() < 0x80)
            continue; // brackets, digits and letters carry no code
        QString ch = c;
        // A character outside the basic plane takes two QChars. They are joined and i moves past
        // the second, so the pair is looked up as one name and its half is not tried alone.
        if (c.isHighSurrogate() && i + 1 < t.size())
            ch += t[++i];
        code += LookupFieldValue(QStringLiteral("WBDM"), QStringLiteral("Name"), ch, QStringLiteral("WBDM"));
    }
    return code;
}
