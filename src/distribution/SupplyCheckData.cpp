/*
 * Checks the goods counted for a supply bill against the quantities supplied, and stores, reads
 * and prints the differences. CheckRows::Enter turns a typed code or barcode into a filled grid
 * row, or adds a piece to a row already there, and CountTerminal then corrects that piece to a
 * terminal's quantity. RowsOf takes the quantities out of a grid, Compare pairs supplied with
 * counted goods, and Describe makes the message and the difference rows. ReplaceDiff stores those
 * rows for the bill; DiffTable gives fresh and stored rows one shape, which DiffRows and
 * DiffSizeRows turn into the two linked datasets of DiffTemplate.
 */
#include "SupplyCheckData.h"

#include "BillLineModel.h"
#include "BillLookups.h"
#include "CachedTableModel.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "Schema.h"
#include "SizeRows.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QHash>
#include <QSqlQuery>

namespace {

const QString kCode = QStringLiteral("Code");
const QString kQty = QStringLiteral("Qty");
const QString kSize1 = QStringLiteral("Size1");

int sizeWidth()
{
    return TPostingBill::SizeWidth();
}

QString sizeField(int n)
{
    return QStringLiteral("Size%1").arg(n);
}

// Quantities are written to the grid as plain text, so they are read back through the cell's text.
Money moneyAt(const CachedTableModel& m, int row, const QString& field)
{
    return Money::fromString(m.value(row, field).toString());
}

// Trimmed, so a code cell holding only blanks counts as an empty row.
QString text(const CachedTableModel& m, int row, const QString& field)
{
    return m.value(row, field).toString().trimmed();
}

// A quantity as the message shows it: empty on the side that has no row.
QString qtyText(bool present, const Money& v)
{
    return present ? v.toPlainString() : QString();
}

// Null, not zero, on the side that has no row: goods counted but never supplied keep an empty
// SupplyQty, which differs from a supplied quantity of 0.
QVariant money(bool present, const Money& v)
{
    return present ? QVariant::fromValue(v) : QVariant();
}

// The separator keeps the two parts apart: without it, code AB with model C and code A with model
// BC would share a key. Case and outer blanks do not count.
QString keyOf(const QString& code, const QString& model)
{
    return code.trimmed().toLower() + QChar(0x1f) + model.trimmed().toLower();
}

} // namespace

namespace SupplyCheckData {

QStringList CheckColumns()
{
    QStringList c{QStringLiteral("MatID"), kCode,       QStringLiteral("Name"),   QStringLiteral("Model1"),
                  QStringLiteral("Model"), QStringLiteral("unit"), kQty, QStringLiteral("BarCode")};
    for (int n = 1; n <= sizeWidth(); ++n)
        c << sizeField(n);
    return c;
}

// Returns false and leaves goods as it was when no row has the code. The FieldText indexes follow
// the order of the SELECT list, so both have to change together.
bool ReadGoods(const QString& code, Goods& goods)
{
    bool found = false;
    ReadPrepared(QStringLiteral("SELECT Name, Model, Unit, BarCode, MatID, Model1, Code FROM MMF WHERE Code = ?%1")
                     .arg(RequireSession().dialect().limit(1)),
                 {code}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     found = true;
                     goods.name = FieldText(q, 0);
                     goods.model = FieldText(q, 1);
                     goods.unit = FieldText(q, 2);
                     goods.barCode = FieldText(q, 3);
                     goods.matId = FieldText(q, 4).trimmed();
                     goods.model1 = FieldText(q, 5);
                     goods.code = FieldText(q, 6).trimmed();
                 });
    return found;
}

int FindGoodsByPrefix(QString& code)
{
    return BillLineModel::FindGoodsByPrefix(code);
}

// Tries in turn the picker's code, the alias, the barcode split, the exact code and the prefix
// search. matches tells the outcome: 0 for unknown or blank, 1 for goods found, more when the user
// has to choose.
Entry ResolveCode(const QString& typed, bool barcodeMode, bool picked)
{
    Entry e;
    QString t = typed.trimmed();
    if (t.isEmpty())
        return e;
    // The picker hands over a goods code, never a barcode to take apart.
    if (picked) {
        // Taken as found without a lookup. In barcode mode the piece still needs a size, and a
        // plain goods code names none, so it counts under Size1.
        e.matches = 1;
        e.goodsCode = t;
        e.sizeColumn = barcodeMode ? kSize1 : QString();
        return e;
    }
    // The alias replaces the whole typed text before the split, so it may itself stand for a
    // barcode with a size.
    if (const QString alias = TerminalData::Alias(t); !alias.isEmpty())
        t = alias;
    e.goodsCode = t;
    if (barcodeMode) {
        QString goods, size;
        if (SplitBarcode(t, goods, size)) {
            e.goodsCode = goods;
            e.sizeColumn = size;
        } else {
            // Text that does not split is taken whole as a goods code, its piece going to Size1.
            e.sizeColumn = kSize1;
        }
    }
    // An exact code wins over the prefix search: with goods A1 and A10, typing A1 gives A1 instead
    // of a choice between the two.
    if (KeyValueExists(QStringLiteral("MMF"), kCode, e.goodsCode)) {
        e.matches = 1;
        return e;
    }
    // Searched on a copy, because the search may change its argument; with several matches
    // goodsCode must keep the entered text, which Enter hands on as searchText.
    QString first = e.goodsCode;
    e.matches = FindGoodsByPrefix(first);
    if (e.matches == 1)
        e.goodsCode = first;
    return e;
}

QString TerminalSizeColumn(const QString& barcode)
{
    return BillLineModel::SplitLineBarcode(barcode).sizeColumn;
}

// Qty is derived from the sizes and overwritten: sizes 2, 0 and 3 give 5, whatever stood there.
// Enter and CountTerminal already hold a Suspend when they call this, so Suspend has to nest.
void CheckRows::RecalcQty(int row)
{
    Money qty;
    for (int n = 1; n <= sizeWidth(); ++n)
        qty += moneyAt(m_rows, row, sizeField(n));
    CachedTableModel::Suspend quiet(m_rows);
    m_rows.setValue(row, kQty, qty.toPlainString());
}

// Gives the first row with the code, ignoring case, or -1. except is the row being entered, which
// would otherwise find itself. The model is not compared.
int CheckRows::RowOfCode(const QString& code, int except) const
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (r != except && text(m_rows, r, kCode).compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

int CheckRows::EmptyRow() const
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (text(m_rows, r, kCode).isEmpty())
            return r;
    return -1;
}

void CheckRows::RemoveEmptyRows()
{
    CachedTableModel::Suspend quiet(m_rows);
    // From the bottom up, so a removal does not shift rows still to be looked at.
    for (int r = m_rows.rowCount() - 1; r >= 0; --r)
        if (text(m_rows, r, kCode).isEmpty())
            m_rows.removeRowAt(r);
}

// A row out of range or without a code gives back an untouched Result. Unknown and Several return
// before anything is written, so the typed text stays in the grid for the caller to deal with.
CheckRows::Result CheckRows::Enter(int row, bool barcodeMode, bool picked)
{
    Result r;
    if (row < 0 || row >= m_rows.rowCount() || text(m_rows, row, kCode).isEmpty())
        return r;
    const Entry e = ResolveCode(text(m_rows, row, kCode), barcodeMode, picked);
    if (e.matches == 0) {
        r.kind = Result::Unknown;
        r.goodsRow = row;
        return r;
    }
    if (e.matches > 1) {
        r.kind = Result::Several;
        r.searchText = e.goodsCode;
        return r;
    }
    CachedTableModel::Suspend quiet(m_rows);
    if (barcodeMode) {
        // Only barcode mode merges. Otherwise the same code may stand on two rows, and Compare
        // adds them up later.
        if (int other = RowOfCode(e.goodsCode, row); other >= 0) {
            // A further piece of goods already counted: onto its row; the entry row goes.
            const Money held = moneyAt(m_rows, other, e.sizeColumn);
            m_rows.setValue(other, e.sizeColumn, (held + Money::fromInt(1)).toPlainString());
            RecalcQty(other);
            // Removed last, because until then both row numbers have to stay valid.
            m_rows.removeRowAt(row);
            r.kind = Result::Merged;
            // Removing the entry row moves the rows below it up by one: with the entry on row 2,
            // goods on row 5 are now on row 4, while goods on row 1 stay there.
            r.goodsRow = other > row ? other - 1 : other;
            r.counted = e.sizeColumn;
            return r;
        }
    }
    Goods g;
    ReadGoods(e.goodsCode, g);
    // The code takes the spelling of the goods table; if the goods could not be read, the entered
    // code stays.
    m_rows.setValue(row, kCode, g.code.isEmpty() ? e.goodsCode : g.code);
    m_rows.setValue(row, QStringLiteral("Name"), g.name);
    m_rows.setValue(row, QStringLiteral("Model"), g.model);
    m_rows.setValue(row, QStringLiteral("unit"), g.unit);
    m_rows.setValue(row, QStringLiteral("BarCode"), g.barCode);
    m_rows.setValue(row, QStringLiteral("MatID"), g.matId);
    m_rows.setValue(row, QStringLiteral("Model1"), g.model1);
    if (barcodeMode) {
        // counted names the size that received this piece, so that CountTerminal can take it back.
        m_rows.setValue(row, e.sizeColumn, QStringLiteral("1"));
        r.counted = e.sizeColumn;
    }
    RecalcQty(row);
    r.kind = Result::Filled;
    r.goodsRow = row;
    return r;
}

// Runs after Enter, for a terminal row that carries its own size and quantity. Enter in barcode
// mode has already counted one piece, so that piece is taken back before the quantity is added: a
// size holding 3 goes to 4 in Enter, back to 3 here, and with a quantity of 5 ends at 8. A goods
// row out of range or a size the grid lacks changes nothing.
void CheckRows::CountTerminal(const Result& entry, const QString& sizeColumn, Money qty)
{
    const int row = entry.goodsRow;
    if (row < 0 || row >= m_rows.rowCount() || !m_rows.hasField(sizeColumn))
        return;
    // One piece counted by the entry stands for a terminal row of one.
    if (!entry.counted.isEmpty() && qty <= Money::fromInt(1))
        return;
    // Without a counted piece there is nothing to take back, so only a quantity above zero
    // matters.
    if (entry.counted.isEmpty() && qty <= Money())
        return;
    CachedTableModel::Suspend quiet(m_rows);
    // Written before the next line reads its cell: when both columns are the same size, the
    // addition has to start from the reduced value.
    if (!entry.counted.isEmpty())
        m_rows.setValue(row, entry.counted,
                        (moneyAt(m_rows, row, entry.counted) - Money::fromInt(1)).toPlainString());
    m_rows.setValue(row, sizeColumn, (moneyAt(m_rows, row, sizeColumn) + qty).toPlainString());
    RecalcQty(row);
}

// Takes Qty from its own cell, not from the sum of the sizes, so a total may differ where no size
// does. Rows without a code are left out.
QList<QtyRow> RowsOf(const CachedTableModel& model)
{
    QList<QtyRow> rows;
    const int width = sizeWidth();
    for (int r = 0; r < model.rowCount(); ++r) {
        QtyRow q;
        q.code = text(model, r, kCode);
        if (q.code.isEmpty())
            continue;
        q.matId = text(model, r, QStringLiteral("MatID"));
        q.name = model.value(r, QStringLiteral("Name")).toString();
        q.model = text(model, r, QStringLiteral("Model"));
        q.qty = moneyAt(model, r, kQty);
        for (int n = 1; n <= width; ++n)
            q.sizes << moneyAt(model, r, sizeField(n));
        rows << q;
    }
    return rows;
}

// One row per code and model, in order of first appearance: the supplied goods first, then those
// only counted. Repeated rows add up, so a supplied 3 against counted rows of 1 and 2 compares as
// 3 to 3.
QList<CompareRow> Compare(const QList<QtyRow>& supplied, const QList<QtyRow>& counted)
{
    const int width = sizeWidth();
    QList<CompareRow> rows;
    // Holds positions rather than pointers, since rows may move its elements as it grows.
    QHash<QString, int> at;
    auto add = [&](const QtyRow& q, bool supply) {
        const QString key = keyOf(q.code, q.model);
        int i = at.value(key, -1);
        if (i < 0) {
            CompareRow c;
            c.matId = q.matId;
            c.code = q.code;
            c.name = q.name;
            c.model = q.model;
            // Both lists are made at full width even when one side never appears, so that the
            // additions below and Describe can index every size.
            c.oldSizes = QList<Money>(width);
            c.sizes = QList<Money>(width);
            i = int(rows.size());
            rows << c;
            at.insert(key, i);
        }
        // Taken only after the append above, which could invalidate an earlier reference.
        CompareRow& c = rows[i];
        (supply ? c.supplied : c.counted) = true;
        (supply ? c.oldQty : c.qty) += q.qty;
        QList<Money>& sizes = supply ? c.oldSizes : c.sizes;
        for (int n = 0; n < width; ++n)
            sizes[n] += q.sizes.value(n);
    };
    for (const QtyRow& q : supplied)
        add(q, true);
    for (const QtyRow& q : counted)
        add(q, false);
    return rows;
}

// Names each difference in the message and collects rows for storing. Such a row arises at the
// first size that differs; a difference in Qty alone sets any and adds to the message but gives no
// row. The number in angle brackets is the position among all compared rows, not among the
// differing ones.
Differences Describe(const QString& poid, const QList<CompareRow>& rows)
{
    Differences d;
    const int width = sizeWidth();
    for (int k = 0; k < rows.size(); ++k) {
        const CompareRow& c = rows[k];
        const QString goods = QStringLiteral("货品:[%1;%2;%3]").arg(c.code, c.name, c.model);
        if (!d.message.isEmpty())
            d.message += QStringLiteral("\r");
        if (c.qty != c.oldQty) {
            d.any = true;
            // The goods and both quantities go in with a single arg call, so a percent sign
            // followed by a digit in a goods name is not taken for a placeholder.
            d.message += QStringLiteral("<%1> %2的配送数量为:%3,而复核数量为:%4")
                             .arg(k + 1)
                             .arg(goods, qtyText(c.supplied, c.oldQty), qtyText(c.counted, c.qty));
        }
        // Points into d.rows, which is safe to hold because the next append happens only for the
        // next goods, after this has been reset.
        DataRow* row = nullptr;
        for (int n = 1; n <= width; ++n) {
            const Money old = c.oldSizes.value(n - 1), now = c.sizes.value(n - 1);
            if (old == now)
                continue;
            d.any = true;
            d.message += QStringLiteral("\r        %1的配送数量为(第%2码):%3,而复核数量为(第%2码):%4")
                             .arg(goods)
                             .arg(n)
                             .arg(qtyText(c.supplied, old), qtyText(c.counted, now));
            if (!row) {
                // Differences are counted minus supplied: 5 supplied and 3 counted give -2.
                d.rows << DataRow{{QStringLiteral("MatIOID"), poid.trimmed()},
                                  {QStringLiteral("MatID"), c.matId},
                                  {kCode, c.code},
                                  {QStringLiteral("Name"), c.name},
                                  {QStringLiteral("Model"), c.model},
                                  {QStringLiteral("SupplyQty"), money(c.supplied, c.oldQty)},
                                  {QStringLiteral("CheckQty"), money(c.counted, c.qty)},
                                  {QStringLiteral("DiffQty"), QVariant::fromValue(c.qty - c.oldQty)}};
                row = &d.rows.last();
            }
            // Only differing sizes are written. The empty DiffSize of the others is what makes
            // DiffSizeRows leave them out.
            row->insert(QStringLiteral("SupplySize%1").arg(n), money(c.supplied, old));
            row->insert(QStringLiteral("CheckSize%1").arg(n), money(c.counted, now));
            row->insert(QStringLiteral("DiffSize%1").arg(n), QVariant::fromValue(now - old));
        }
    }
    return d;
}

// The one column order shared by DiffTable, the SELECT of StoredDiff and its row reader. The sizes
// come family by family: all SupplySize columns, then CheckSize, then DiffSize.
QStringList DiffColumns()
{
    QStringList c{QStringLiteral("MatIOID"), QStringLiteral("MatID"),     kCode,
                  QStringLiteral("BarCode"), QStringLiteral("Name"),      QStringLiteral("Model"),
                  QStringLiteral("SupplyQty"), QStringLiteral("CheckQty"), QStringLiteral("DiffQty")};
    for (const char* family : {"SupplySize", "CheckSize", "DiffSize"})
        for (int n = 1; n <= sizeWidth(); ++n)
            c << QString::fromLatin1(family) + QString::number(n);
    return c;
}

RowTable DiffTable(const QList<DataRow>& rows)
{
    RowTable t;
    t.fields = DiffColumns();
    for (const DataRow& r : rows) {
        QVector<QVariant> v;
        v.reserve(t.fields.size());
        for (const QString& f : t.fields) {
            const QVariant value = RowValue(r, f);
            // Money becomes plain text and other values pass unchanged, so rows from Describe and
            // from the table look alike to the grid and the prints.
            v << (value.userType() == qMetaTypeId<Money>() ? QVariant(value.value<Money>().toPlainString()) : value);
        }
        t.rows << v;
    }
    return t;
}

// The constant 1 comes back as text when a row exists, so an empty first value means that none is
// stored.
bool HasStoredDiff(const QString& poid)
{
    return !SQLFirstValue(QStringLiteral("SELECT 1 FROM SupplyDiff WHERE MatIOID = ?%1")
                              .arg(RequireSession().dialect().limit(1)),
                          {poid.trimmed()})
                .isEmpty();
}

RowTable StoredDiff(const QString& poid)
{
    const QStringList columns = DiffColumns();
    const TableDef& table = DescribedTable(QStringLiteral("SupplyDiff"));
    // The reader gets the same column list as the SELECT, which keeps names and positions in step.
    const DescribedRowReader reader(columns, table);
    QList<DataRow> rows;
    ReadPrepared(QStringLiteral("SELECT %1 FROM SupplyDiff WHERE MatIOID = ? ORDER BY Code, Model")
                     .arg(columns.join(QStringLiteral(", "))),
                 {poid.trimmed()}, [&](QSqlQuery& q) {
                     while (q.next())
                         rows << reader.read(q);
                 });
    return DiffTable(rows);
}

// Deletes the bill's old differences and inserts the new ones in one transaction, so a failure
// leaves the old set in place. False after a failure that has already been shown.
bool ReplaceDiff(const QString& poid, const QList<DataRow>& rows)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return ReplaceDiff(poid, rows); });
    try {
        DbTransaction trans;
        ExecuteSQL(DeleteSql(QStringLiteral("SupplyDiff"), {QStringLiteral("MatIOID")}), {poid.trimmed()});
        QList<DataRow> own = rows;
        // Every row gets the same trimmed number the delete uses, whatever it carried, or the next
        // replacement could miss it. This works on a copy; the caller's rows stay as they are.
        for (DataRow& r : own)
            r.insert(QStringLiteral("MatIOID"), poid.trimmed());
        ExecRowStatement(InsertStatement(DescribedTable(QStringLiteral("SupplyDiff")), sizeWidth()), own);
        return trans.commit();
    } catch (const SqlError&) {
        // shown and logged by the services; the unit rolled back
    }
    return false;
}

// The outer loop runs over the size numbers, so the result is in size order, not layout order. The
// break takes the first matching field only, giving one title per size.
QList<SizeTitle> ShownSizes()
{
    const QList<LayoutField> fields = FormStyle::VisibleFields(QStringLiteral("frmMatSize"));
    QList<SizeTitle> sizes;
    for (int n = 1; n <= sizeWidth(); ++n)
        for (const LayoutField& f : fields)
            if (f.FieldNM.trimmed().compare(sizeField(n), Qt::CaseInsensitive) == 0) {
                sizes << SizeTitle{n, f.FieldDes};
                break;
            }
    return sizes;
}

// RowNo counts from 1 and goes last, after the table's own columns. DiffSizeRows numbers the same
// rows the same way, and the print links the two by it.
RptDatasetPtr DiffRows(const RowTable& rows)
{
    auto data = std::make_shared<RptTableDataset>(rows.fields + QStringList{QStringLiteral("RowNo")});
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList values(rows.rows[i].cbegin(), rows.rows[i].cend());
        values << QString::number(i + 1);
        data->appendRow(values);
    }
    return data;
}

// One row for each goods row and shown size with a stored difference. A size hidden in the layout
// is absent from sizes, so its difference does not print here, though it still counts in the goods
// row.
RptDatasetPtr DiffSizeRows(const RowTable& rows, const QList<SizeTitle>& sizes)
{
    auto data = std::make_shared<RptTableDataset>(QStringList{QStringLiteral("RowNo"), QStringLiteral("Size"),
                                                              QStringLiteral("SupplyQty"), QStringLiteral("CheckQty"),
                                                              QStringLiteral("DiffQty")});
    for (int i = 0; i < rows.size(); ++i) {
        for (const SizeTitle& s : sizes) {
            const int diff = rows.column(QStringLiteral("DiffSize%1").arg(s.n));
            if (diff < 0 || rows.rows[i].value(diff).toString().trimmed().isEmpty())
                continue;
            auto at = [&](const char* family) {
                const int c = rows.column(QString::fromLatin1(family) + QString::number(s.n));
                return c < 0 ? QVariant() : rows.rows[i].value(c);
            };
            data->appendRow({QString::number(i + 1), QString(s.caption).replace(QLatin1Char('|'), QLatin1Char('/')),
                             at("SupplySize"), at("CheckSize"), at("DiffSize")});
        }
    }
    return data;
}

RptTemplate DiffTemplate()
{
    RptBand title = RptTitleBand(DiffCaption, 190);
    const QList<RptTableColumn> columns{{QStringLiteral("货号"), QStringLiteral("[Code]"), 30},
                                        {QStringLiteral("名称"), QStringLiteral("[Name]"), 44},
                                        {QStringLiteral("颜色"), QStringLiteral("[Model]"), 20},
                                        {QStringLiteral("尺码"), QStringLiteral("合计"), 26},
                                        {QStringLiteral("配送"), QStringLiteral("[SupplyQty]"), 22, true},
                                        {QStringLiteral("复核"), QStringLiteral("[CheckQty]"), 22, true},
                                        {QStringLiteral("差异"), QStringLiteral("[DiffQty]"), 22, true}};
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand goods = RptMakeBand(RptBandType::MasterData, QStringLiteral("Goods"), 6, DiffDataset);
    RptAddTableColumns(header, goods, columns, QStringLiteral("Caption"), QStringLiteral("Cell"));
    // The bill number (read from the first row) above the column titles.
    constexpr double billHeight = 7;
    // The titles move down by 7 before the bill number is added, or the number would move with
    // them. The band grows from 7 to 14.
    for (RptObject& o : header.objects)
        o.rect.translate(0, billHeight);
    header.height += billHeight;
    header.objects << RptTextObject(QStringLiteral("BillNo"), QStringLiteral("配货单号：[MatIOID]"), {0, 0, 120, 6});
    // The sizes under their goods, in the same columns.
    QList<RptTableColumn> sizeColumns = columns;
    // Code, name and colour are blanked and the fourth column shows the size instead of the
    // total's label, so each size lines up under its goods without repeating them.
    for (int i = 0; i < 3; ++i)
        sizeColumns[i].expr.clear();
    sizeColumns[3].expr = QStringLiteral("[Size]");
    // RptAddTableColumns fills a title band along with the cells. The sizes need no titles of
    // their own, so this band takes them and is not put into the template.
    RptBand unused = RptMakeBand(RptBandType::MasterHeader, QString(), 7);
    RptBand sizes = RptMakeBand(RptBandType::DetailData, QStringLiteral("Sizes"), 6, SizeDataset);
    sizes.masterField = QStringLiteral("RowNo");
    sizes.linkField = QStringLiteral("RowNo");
    RptAddTableColumns(unused, sizes, sizeColumns, QStringLiteral("SizeCaption"), QStringLiteral("SizeCell"));
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 8);
    // The sums name their dataset because the size rows have columns of the same names.
    summary.objects << RptTextObject(QStringLiteral("Totals"),
                                     QStringLiteral("合计  配送：[SUM(SupplyDiff.SupplyQty)]"
                                                    "    复核：[SUM(SupplyDiff.CheckQty)]"
                                                    "    差异：[SUM(SupplyDiff.DiffQty)]"),
                                     {0, 1, 190, 6});
    return RptOnePageTemplate(DiffCaption, {title, header, goods, sizes, summary, RptPageNumberFooter()});
}

// Describes the same fields as CheckColumns, but always with 20 sizes, while CheckColumns stops at
// the current size width.
QList<DeliveredRow> DeliveredRows()
{
    using FormStyle::Field;
    QList<LayoutField> fields{Field(kCode, QStringLiteral("货号")), Field(QStringLiteral("Name"), QStringLiteral("品名")),
                              Field(QStringLiteral("Model"), QStringLiteral("颜色")),
                              Field(QStringLiteral("unit"), QStringLiteral("单位"))};
    for (int n = 1; n <= 20; ++n)
        fields << Field(sizeField(n), QStringLiteral("尺码%1").arg(n), true, true);
    fields << Field(kQty, QStringLiteral("数量"), true, true)
           << Field(QStringLiteral("BarCode"), QStringLiteral("条码"), false, false, false)
           << Field(QStringLiteral("Model1"), QStringLiteral("颜色编号"), false, false, false)
           << Field(QStringLiteral("MatID"), QStringLiteral("货品编号"), false, false, false);
    return {FormStyle::Delivered(Layout, fields)};
}

} // namespace SupplyCheckData
