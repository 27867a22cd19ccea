/*
 * Holds the database side of a stock count bill: the statements that load lines, scans and stock,
 * the saving of a bill, the commands that change stored lines, and the rows and templates for
 * printing. Scanned rows are kept under a reserved CheckID per workstation until StockRows reads
 * them or AddScanSumsToBill adds them to a saved bill. Size columns are generated from SizeWidth()
 * throughout the statements, so lists of columns and bound values must keep the same order.
 * Changes to a bill run in one transaction each.
 */
#include "CheckBillData.h"

#include "BillSave.h"
#include "BillSql.h"
#include "CachedTableModel.h"
#include "CheckBillLines.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Money.h"
#include "PostingBill.h"
#include "ReportDataset.h"
#include "ReportTables.h"
#include "Rights.h"
#include "SqlError.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TreeTable.h"
#include "UserAdmin.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The value of MMF.IsMatAdd that marks a goods as an accessory; IsAccessory looks for it and
// StockStatement leaves such goods out unless asked to take them in.
const QString kAccessoryMark = QStringLiteral("√");

// Repeats a pattern once per size, filling every %1 with the size number: at a width of 3, ",
// ChkSize%1" gives ", ChkSize1, ChkSize2, ChkSize3". The patterns bring their own leading comma,
// so the result follows a column list directly.
QString sizeList(const QString& pattern)
{
    QString out;
    for (int i = 1; i <= CheckBillLines::SizeWidth(); ++i)
        out += pattern.arg(i);
    return out;
}

// A quantity or price as Money; nothing for an empty value.
std::optional<Money> amountOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const int type = v.typeId();
    // Numeric types skip the text test. For other types a blank text means no amount, which is
    // different from an amount of 0.
    const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
    if (!number && v.toString().trimmed().isEmpty())
        return std::nullopt;
    return Money::fromVariant(v);
}

// Quantities and prices as Money text; an empty value stays empty.
QVariant amount(const QVariant& v)
{
    const std::optional<Money> m = amountOf(v);
    return m ? QVariant(m->toPlainString()) : QVariant();
}

// Decides which columns RowReader treats as Money, whatever their case. Totals such as
// OldCostTotal are not among them and pass through as plain field text.
bool isAmountField(const QString& field)
{
    static const QSet<QString> amounts{"costprice",   "retailprice", "quoteprice",   "oldqty",      "chkqty",
                                       "oldpackqty",  "chkpackqty",  "oldpackmodel", "chkpackmodel"};
    const QString lower = field.toLower();
    return amounts.contains(lower) || lower.startsWith(QLatin1String("oldsize")) ||
           lower.startsWith(QLatin1String("chksize"));
}

// The line's name of a field as an engine reports it (PostgreSQL folds
// unquoted names to lower case).
QString lineFieldName(const QString& reported)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const char* n : {"Code", "KCode", "Name", "PYDM", "MatID", "Unit", "SeriesID", "SeriesNM", "Property1",
                              "RetailPrice", "QuotePrice", "Model", "Model1", "Model2", "Model3", "SOID", "CostPrice",
                              "LocateID", "LocateNM", "ChkPackModel", "OldPackModel", "OldPackQty", "OldQty", "Locate1",
                              "ChkPackQty", "ChkQty"})
            h.insert(QString::fromLatin1(n).toLower(), QString::fromLatin1(n));
        return h;
    }();
    const QString lower = reported.toLower();
    if (const auto it = names.constFind(lower); it != names.constEnd())
        return it.value();
    // The size columns are too many to list, so the family name is restored and the number kept:
    // "chksize12" becomes "ChkSize12".
    for (const QString& family : {QStringLiteral("ChkSize"), QStringLiteral("OldSize")})
        if (lower.startsWith(family.toLower()))
            return family + lower.mid(family.size());
    // An unlisted name stays as the engine spelled it, which may be lower case, so look-ups for
    // such columns should ignore case.
    return reported;
}

// Reads the rows of a query as lines, the names looked up once.
class RowReader {
public:
    const QStringList& names(const QSqlQuery& q)
    {
        // Filled at the first call and kept, so one reader belongs to one query: used on another
        // it would apply the old names and amount flags.
        if (m_names.isEmpty()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                m_names << lineFieldName(r.fieldName(i));
                m_amounts << isAmountField(m_names.last());
            }
        }
        return m_names;
    }
    // The current row's values in the order of names(); width pads with
    // empty values. With amounts, the amount columns' values as Money too
    // (0 for the others), so that what is computed from them is not read
    // back from their text.
    QVector<QVariant> values(const QSqlQuery& q, int width = 0, QVector<Money>* amounts = nullptr)
    {
        names(q);
        // Wider than the query when asked, so that columns added behind the query's own, such as
        // computed totals, already have their place.
        QVector<QVariant> row(std::max(width, int(m_names.size())));
        if (amounts)
            amounts->fill(Money(), row.size());
        for (int i = 0; i < m_names.size(); ++i)
            put(q, i, i, row, amounts);
        return row;
    }
    // As values(), each column i of the query into column to[i] of a row
    // width wide (nowhere for -1).
    QVector<QVariant> valuesAt(const QSqlQuery& q, const QList<int>& to, int width, QVector<Money>* amounts)
    {
        names(q);
        QVector<QVariant> row(width);
        amounts->fill(Money(), width);
        // A column beyond the end of to, or mapped to -1, is dropped. That is how a name the query
        // brings twice is kept from overwriting its first value.
        for (int i = 0; i < m_names.size() && i < to.size(); ++i)
            if (to[i] >= 0)
                put(q, i, to[i], row, amounts);
        return row;
    }
    DataRow read(const QSqlQuery& q)
    {
        names(q);
        DataRow row;
        for (int i = 0; i < m_names.size(); ++i)
            row.insert(m_names[i], value(q, i));
        return row;
    }

private:
    void put(const QSqlQuery& q, int i, int at, QVector<QVariant>& row, QVector<Money>* amounts) const
    {
        // The value is converted once and kept in both forms: text for the row and Money for
        // computing. An empty amount leaves the cell empty but counts as 0 in amounts.
        if (amounts && m_amounts[i]) {
            const std::optional<Money> m = amountOf(q.value(i));
            row[at] = m ? QVariant(m->toPlainString()) : QVariant();
            (*amounts)[at] = m.value_or(Money());
        } else {
            row[at] = value(q, i);
        }
    }
    QVariant value(const QSqlQuery& q, int i) const
    {
        return m_amounts[i] ? amount(q.value(i)) : QVariant(FieldText(q, i));
    }

    QStringList m_names;
    QList<bool> m_amounts;
};

DataRow readRow(const QSqlQuery& q)
{
    return RowReader().read(q);
}

// The goods columns a line takes, in the names of the line query.
const QString kGoodsColumns = QStringLiteral(
    "m.Code, m.KCode, m.Name, m.PYDM, m.MatID, m.Unit, m.SeriesID, ser.Name AS SeriesNM, m.Property1, "
    "m.RetailPrice, m.QuotePrice");

} // namespace

namespace CheckBillData {

// An invalid date gives an empty text here, as QDate::toString does.
QString MonthIdOf(const QDate& fillDate)
{
    return fillDate.toString(QStringLiteral("yyyyMM"));
}

// Left joins keep the header when its warehouse or series code has no entry; only the name then
// stays empty.
SqlCondition HeaderStatement(const QString& checkId)
{
    return SqlCondition(QStringLiteral("SELECT h.*, loc.Name AS LocateNM, ser.Name AS SeriesNM FROM CheckBill h "
                                       "LEFT JOIN Locate loc ON loc.LocateID = h.LocateID "
                                       "LEFT JOIN Series ser ON ser.SeriesID = h.SeriesID WHERE h.CheckID = ?"),
                        {checkId});
}

SqlCondition LineStatement(const QString& checkId)
{
    // Rounded where computed, so that SQLite's floating arithmetic reads back
    // as the exact amounts.
    const QString loss = QStringLiteral("(COALESCE(l.ChkQty, 0) - COALESCE(l.OldQty, 0))");
    // The difference is counted minus book: 8 counted against 10 in the book gives LossQty -2, and
    // at a cost of 5 a LossTotal of -10. Missing quantities count as 0, and so do the cost and
    // quote price in the loss amounts, while the other retail and quote totals become NULL without
    // a price. The inner join on MMF leaves out lines whose goods do not exist.
    const QString sql =
        QStringLiteral(
            "SELECT %1, l.ID, l.CheckID, l.Model, l.Model1, l.Model2, l.Model3, l.SOID, l.LocateID, "
            "loc.Name AS LocateNM, l.Locate1, l.CostPrice, l.OldQty, l.OldPackModel, l.OldPackQty, l.OldCostTotal, "
            "l.ChkQty, l.ChkPackModel, l.ChkPackQty, l.ChkCostTotal, l.QuoteTotal, l.TransPortTag%2%3, "
            "ROUND(m.RetailPrice * COALESCE(l.OldQty, 0), 2) AS OldRetailTotal, "
            "ROUND(m.RetailPrice * COALESCE(l.ChkQty, 0), 2) AS ChkRetailTotal, "
            "ROUND(m.QuotePrice * COALESCE(l.OldQty, 0), 2) AS OldQuoteTotal, "
            "ROUND(m.QuotePrice * COALESCE(l.ChkQty, 0), 2) AS ChkQuoteTotal%4, "
            "ROUND(%5, 4) AS LossQty, ROUND(%5 * COALESCE(l.CostPrice, 0), 2) AS LossTotal, "
            "ROUND(%5 * COALESCE(m.QuotePrice, 0), 2) AS LossQuoteTotal "
            "FROM CheckBillList l JOIN MMF m ON m.MatID = l.MatID "
            "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID "
            "WHERE l.CheckID = ? ORDER BY l.ID")
            .arg(kGoodsColumns, sizeList(QStringLiteral(", l.OldSize%1")), sizeList(QStringLiteral(", l.ChkSize%1")),
                 sizeList(QStringLiteral(", ROUND(COALESCE(l.ChkSize%1, 0) - COALESCE(l.OldSize%1, 0), 4) AS LossSize%1")),
                 loss);
    return SqlCondition(sql, {checkId});
}

// The key is a bill number or one of the reserved keys, since saved scans and kept scans share the
// table. The left join on MMF keeps a scan whose goods are unknown, unlike the line statement.
SqlCondition ScanStatement(const QString& computerName, const QString& key)
{
    return SqlCondition(QStringLiteral("SELECT b.ID, b.CheckID, b.MatID, m.Code, m.Name, b.Model, b.LocateID, "
                                       "loc.Name AS LocateNM, b.ChkQty%1 FROM CheckBillListBarcode b "
                                       "LEFT JOIN MMF m ON m.MatID = b.MatID "
                                       "LEFT JOIN Locate loc ON loc.LocateID = b.LocateID "
                                       "WHERE b.CheckID = ? AND b.ComputerName = ? ORDER BY b.ID")
                            .arg(sizeList(QStringLiteral(", b.ChkSize%1"))),
                        {key, computerName});
}

namespace {

QString insertOf(const QString& table, const QStringList& columns)
{
    // One "?" and then ",?" for each further column: three columns give "?,?,?". The list must
    // hold at least one column.
    return QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1Char(',')), QStringLiteral("?").repeated(1) +
                                                         QStringLiteral(",?").repeated(columns.size() - 1));
}

} // namespace

QStringList HeaderColumns()
{
    return {"CheckID", "MonthID", "FillDate", "State",    "Des",
            "Operator", "TabNM",  "LocateID", "SeriesID", "CheckType"};
}

// The differences and the retail and quote totals of LineStatement are missing here because they
// are computed on reading. Counted and book sizes alternate (ChkSize1, OldSize1, ChkSize2 and so
// on), and values bound to LineInsert must follow that order.
QStringList LineColumns()
{
    QStringList c{"CheckID",      "MatID",      "Model",  "Model1",       "Model2",     "Model3",
                  "SOID",         "CostPrice",  "ChkCostTotal", "OldCostTotal", "LocateID", "ChkPackModel",
                  "ChkPackQty",   "ChkQty",     "OldPackModel", "OldPackQty", "OldQty"};
    for (int i = 1; i <= CheckBillLines::SizeWidth(); ++i)
        c << QStringLiteral("ChkSize%1").arg(i) << QStringLiteral("OldSize%1").arg(i);
    c << QStringLiteral("TransPortTag") << QStringLiteral("Locate1");
    return c;
}

QStringList ScanColumns()
{
    QStringList c{"CheckID", "ComputerName", "MatID", "Model", "LocateID", "ChkQty"};
    for (int i = 1; i <= CheckBillLines::SizeWidth(); ++i)
        c << QStringLiteral("ChkSize%1").arg(i);
    return c;
}

QString HeaderInsert()
{
    return insertOf(QStringLiteral("CheckBill"), HeaderColumns());
}

QString LineInsert()
{
    return insertOf(QStringLiteral("CheckBillList"), LineColumns());
}

// Removes both reserved sets of one workstation, the rows as scanned and their sums per goods.
// Scans saved under a bill's number and those of other workstations stay.
void ClearKeptScan(const QString& computerName)
{
    ExecuteSQL(QStringLiteral("DELETE FROM CheckBillListBarcode WHERE ComputerName = ? AND CheckID IN (?, ?)"),
               {computerName, KeptScan, ScanSums});
}

QString Neighbour(Step step, const QString& current)
{
    return BillSql::NeighbourNumber(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), step, current);
}

QString LocateName(const QString& locateId)
{
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(),
                            QStringLiteral("Name"));
}

QString SeriesName(const QString& seriesId)
{
    return LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), seriesId.trimmed(),
                            QStringLiteral("Name"));
}

bool IsAccessory(const QString& code)
{
    return SQLHasRows(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ? AND COALESCE(IsMatAdd, '') = ?"),
                      {code.trimmed(), kAccessoryMark});
}

// Builds the statement that turns stock into bill lines. Conditions on the stock row go into the
// join and those on the goods into WHERE; a stock condition in WHERE would also drop the goods
// without a stock row that a left join is meant to keep.
SqlCondition StockStatement(const StockImport& request)
{
    const QString locate = request.locateId.trimmed();
    // The warehouse's subtree by tree code: "10" takes in "1001", never "100x"
    // of another branch that merely shares the prefix.
    const SqlCondition inLocate = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                               locate, QStringLiteral("s.LocateID"));
    SqlCondition join(QStringLiteral("s.MatID = m.MatID"));
    join = join && inLocate;
    const bool missing = !request.missingFrom.trimmed().isEmpty();
    const bool scanned = !request.scanOf.isEmpty();
    // Scanned goods must appear even without stock, so they force the left join whatever skipZero
    // says. Otherwise skipZero or missingFrom needs a real stock row and gets the inner join; with
    // neither, goods without stock come as well.
    const bool inner = !scanned && (request.skipZero || missing);
    // The zero test applies only to a plain import. In a search for missing goods skipZero adds
    // nothing, so stock rows with quantity 0 still come.
    if (request.skipZero && !missing && !scanned)
        join = join && SqlCondition(QStringLiteral("COALESCE(s.Qty, 0) <> 0"));
    // IS NOT NULL is needed in the subquery: a single NULL in the list would keep NOT IN from ever
    // being true, and no goods would be found.
    if (missing)
        join = join && SqlCondition(QStringLiteral("s.MatID NOT IN (SELECT MatID FROM CheckBillList WHERE CheckID = ? "
                                                   "AND MatID IS NOT NULL)"),
                                    {request.missingFrom.trimmed()});
    // Pack code and order number narrow the match only when one row is wanted and the matching
    // option is on. COALESCE lets an empty request find rows that hold NULL.
    if (request.oneRow && gSettings.OptUseModel3)
        join = join && SqlCondition(QStringLiteral("COALESCE(s.Model3, '') = ?"), {request.model3.trimmed()});
    if (request.oneRow && gSettings.OptStockSOID)
        join = join && SqlCondition(QStringLiteral("COALESCE(s.SOID, '') = ?"), {request.soid.trimmed()});
    SqlCondition where;
    if (!request.withAccessories)
        where = where && SqlCondition(QStringLiteral("COALESCE(m.IsMatAdd, '') <> ?"), {kAccessoryMark});
    if (!request.code.trimmed().isEmpty())
        where = where && SqlCondition(QStringLiteral("m.Code = ?"), {request.code.trimmed()});
    // Limits the goods to those this workstation has scanned and kept. The quantities are not
    // taken here; StockRows puts them in while it reads.
    if (scanned)
        where = where && SqlCondition(QStringLiteral("m.MatID IN (SELECT MatID FROM CheckBillListBarcode "
                                                     "WHERE ComputerName = ? AND CheckID = ?)"),
                                      {request.scanOf, KeptScan});
    where = where && TreeTable::SubtreeCondition(QStringLiteral("Series"), QStringLiteral("SeriesID"),
                                                 request.seriesId, QStringLiteral("m.SeriesID"));

    // Packs are counted by their pack code: a stock row without one (whose
    // book packs only follow the sales' line counts) counts none.
    const QString counted =
        request.clearCounted
            ? QStringLiteral("0 AS ChkPackQty, 0 AS ChkQty") + sizeList(QStringLiteral(", 0 AS ChkSize%1"))
            : QStringLiteral("CASE WHEN COALESCE(s.Model3, '') = '' THEN 0 ELSE COALESCE(s.PackQty, 1) END AS ChkPackQty, "
                             "s.Qty AS ChkQty") +
                  sizeList(QStringLiteral(", s.Size%1 AS ChkSize%1"));
    // The stock row's cost wins unless it is NULL or 0, and then the goods' cost is used. A goods
    // without a stock row takes the requested warehouse, in the column as well as in the look-up
    // of its name. The arguments are put in by one arg() call, so a percent sign inside an
    // inserted part is not taken for a marker.
    const QString sql =
        QStringLiteral(
            "SELECT %1, %8 AS Model, s.Model1, s.Model2, %9 AS Model3, s.SOID, "
            "CASE WHEN s.CostPrice IS NOT NULL AND s.CostPrice <> 0 THEN s.CostPrice ELSE COALESCE(m.CostPrice, 0) END "
            "AS CostPrice, COALESCE(s.LocateID, ?) AS LocateID, loc.Name AS LocateNM, s.PackModel AS ChkPackModel, "
            "s.PackModel AS OldPackModel, COALESCE(s.PackQty, 1) AS OldPackQty, s.Qty AS OldQty, s.Locate1, %2%3 "
            "FROM MMF m %4 Stock s ON %5 LEFT JOIN Locate loc ON loc.LocateID = COALESCE(s.LocateID, ?) "
            "LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID%6 ORDER BY m.SeriesID, m.Code, s.LocateID%7")
            .arg(kGoodsColumns, counted, sizeList(QStringLiteral(", s.Size%1 AS OldSize%1")),
                 inner ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN"), join.sql,
                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql,
                 request.oneRow ? RequireSession().dialect().limit(1) : QString(),
                 // a scanned goods without a stock row comes in its own colour and pack code
                 scanned ? QStringLiteral("COALESCE(s.Model, m.Model)") : QStringLiteral("s.Model"),
                 scanned ? QStringLiteral("CASE WHEN s.MatID IS NULL THEN m.Model3 ELSE s.Model3 END")
                         : QStringLiteral("s.Model3"));
    // The values follow the question marks in the text: the warehouse in the select list, the
    // join's conditions, the warehouse again for its name, then WHERE. Moving a clause means
    // moving its values too.
    SqlParams params{locate};
    params += join.params;
    params << locate;
    params += where.params;
    return SqlCondition(sql, params);
}

// Runs StockStatement and adds the six totals to each row. For a scan import the kept scans are
// summed per goods first and then replace the counted quantities. If brought is given, it receives
// the names this call fills, so a caller can tell them from layout columns that stay empty.
RowTable StockRows(const StockImport& request, QStringList* brought)
{
    const SqlCondition statement = StockStatement(request);
    RowTable table;
    // The amounts of the book and of the count at the line's prices.
    static const char* const totals[] = {"OldCostTotal", "OldRetailTotal", "OldQuoteTotal",
                                         "ChkCostTotal", "ChkRetailTotal", "ChkQuoteTotal"};
    // -1 marks a column the statement does not bring; its amount then counts as 0 in the totals.
    int cost = -1, retail = -1, quote = -1, book = -1, count = -1;
    int total[6];
    // The scanned sums per goods, handed to the goods' first row only.
    const int width = CheckBillLines::SizeWidth();
    QHash<QString, QVector<Money>> sums;
    if (!request.scanOf.isEmpty())
        ReadPrepared(QStringLiteral("SELECT MatID, ChkQty%1 FROM CheckBillListBarcode WHERE ComputerName = ? "
                                    "AND CheckID = ? AND MatID IS NOT NULL")
                         .arg(sizeList(QStringLiteral(", ChkSize%1"))),
                     {request.scanOf, KeptScan}, [&](QSqlQuery& q) {
                         while (q.next()) {
                             QVector<Money>& sum = sums[q.value(0).toString().trimmed()];
                             // Position 0 holds ChkQty and positions 1 to width the sizes, the
                             // same order in which countedColumns is filled below.
                             sum.resize(width + 1);
                             for (int i = 0; i <= width; ++i)
                                 sum[i] += Money::fromVariant(q.value(i + 1));
                         }
                     });
    QVector<int> countedColumns;
    int matColumn = -1, packColumn = -1;
    QSet<QString> given;
    ReadPrepared(statement.sql, statement.params, [&](QSqlQuery& q) {
        RowReader reader;
        const QStringList& read = reader.names(q);
        // Laid out as asked: each column read where the layout has it (a
        // name read twice: the first, as a look-up by name finds).
        QList<int> to;
        if (request.layout.isEmpty()) {
            table.fields = read;
        } else {
            table.fields = request.layout;
            for (const QString& f : read) {
                // Each position of to says where a query column lands. If the query brings MatID
                // twice, the second one finds its column already taken and gets -1.
                const int c = table.ensureColumn(f);
                to << (to.contains(c) ? -1 : c);
            }
        }
        // A column of the statement's, -1 when it brings none (a layout's own stays empty).
        const auto column = [&](const QString& field) {
            // Asks the query's names first: a layout may hold a column the statement never fills,
            // and its position alone would suggest there is a value.
            return read.contains(field, Qt::CaseInsensitive) ? table.column(field) : -1;
        };
        cost = column(QStringLiteral("CostPrice"));
        retail = column(QStringLiteral("RetailPrice"));
        quote = column(QStringLiteral("QuotePrice"));
        book = column(QStringLiteral("OldQty"));
        count = column(QStringLiteral("ChkQty"));
        // Added after the layout is settled and before the first row is read, because the rows are
        // made as wide as table.fields at that moment.
        for (int t = 0; t < 6; ++t)
            total[t] = table.ensureColumn(QString::fromLatin1(totals[t]));
        if (brought) {
            *brought = read;
            for (const char* t : totals)
                if (!brought->contains(QString::fromLatin1(t), Qt::CaseInsensitive))
                    *brought << QString::fromLatin1(t);
        }
        if (!request.scanOf.isEmpty()) {
            matColumn = column(QStringLiteral("MatID"));
            packColumn = column(QStringLiteral("ChkPackQty"));
            countedColumns << count;
            for (int i = 1; i <= width; ++i)
                countedColumns << column(QStringLiteral("ChkSize%1").arg(i));
        }
        // Reused for every row; the reader resets it to zeros before filling it, so no amount
        // carries over from the row before.
        QVector<Money> amounts;
        const auto at = [&amounts](int c) { return c < 0 ? Money() : amounts[c]; };
        // Many totals are zero: that text is made once.
        const QString zeroTotal = Money().toString(2);
        while (q.next()) {
            QVector<QVariant> row = to.isEmpty() ? reader.values(q, int(table.fields.size()), &amounts)
                                                 : reader.valuesAt(q, to, int(table.fields.size()), &amounts);
            if (!request.scanOf.isEmpty()) {
                const QString matId = row[matColumn].toString().trimmed();
                const bool first = !given.contains(matId);
                given.insert(matId);
                // Only the first stock row of a goods gets the scanned sum, so it is not counted
                // twice. Scans of 5 and 3 for a goods with two stock rows give 8 on the first and
                // 0 on the second.
                const QVector<Money> sum = first ? sums.value(matId) : QVector<Money>();
                for (int i = 0; i < countedColumns.size(); ++i)
                    if (countedColumns[i] >= 0) {
                        const Money counted = i < sum.size() ? sum[i] : Money();
                        row[countedColumns[i]] = counted.toPlainString();
                        // Text and Money are replaced together, since the totals below are
                        // computed from amounts and would otherwise still use the stock quantity.
                        amounts[countedColumns[i]] = counted;
                    }
                // Every row of a scan import counts one pack; the scan sums carry no pack number.
                if (packColumn >= 0)
                    row[packColumn] = 1;
            }
            const Money prices[3] = {at(cost), at(retail), at(quote)};
            const Money quantities[2] = {at(book), at(count)};
            // The order of totals is built into the index: t / 3 picks book or count and t % 3
            // picks cost, retail or quote. For t = 4 that is count times retail, ChkRetailTotal.
            for (int t = 0; t < 6; ++t) {
                const Money amount = quantities[t / 3] * prices[t % 3];
                row[total[t]] = amount.isZero() ? zeroTotal : amount.toString(2);
            }
            table.rows << std::move(row);
        }
    });
    return table;
}

namespace {

SqlCondition stockSubtree(const QString& locateId)
{
    return TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(),
                                       QStringLiteral("LocateID"));
}

} // namespace

bool HasDuplicateStock(const QString& locateId)
{
    return HasStockKeyDuplicates(stockSubtree(locateId), gSettings.OptUseModel3, gSettings.OptStockSOID);
}

// Returns the number of rows removed. 0 stands for nothing to merge and also for a transaction
// that could not start or commit.
int MergeDuplicateStock(const QString& locateId)
{
    DbTransaction trans;
    if (!trans.started())
        return 0;
    const int removed = MergeStockKeys(stockSubtree(locateId), gSettings.OptUseModel3, gSettings.OptStockSOID,
                                       CheckBillLines::SizeWidth());
    if (!trans.commit())
        return 0;
    return removed;
}

DataRow GoodsLine(const QString& code, const QString& locateId)
{
    DataRow row;
    // Ordered by MatID and limited to one, so a code used twice gives the goods with the lowest
    // ID. The warehouse is joined by the given code alone and is not related to the goods.
    ReadPrepared(QStringLiteral("SELECT %1, m.Model, m.Model2, m.Model3, m.Locate1, m.CostPrice, "
                                "loc.Name AS LocateNM FROM MMF m LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID "
                                "LEFT JOIN Locate loc ON loc.LocateID = ? WHERE m.Code = ? ORDER BY m.MatID%2")
                     .arg(kGoodsColumns, RequireSession().dialect().limit(1)),
                 {locateId.trimmed(), code.trimmed()}, [&](QSqlQuery& q) {
                     if (q.next())
                         row = readRow(q);
                 });
    // The warehouse code is added only to a row that was found, so an empty row still tells the
    // caller that the code is unknown.
    if (!row.isEmpty())
        row.insert(QStringLiteral("LocateID"), locateId.trimmed());
    return row;
}

namespace {

// A value as its column stores it: amounts as Money (empty: NULL), whole
// numbers as numbers, text trimmed (empty: '').
QVariant storedValue(const QVariant& v, const ColumnDef& c)
{
    // A value that is Money already is passed on exactly, without the way through text.
    if (v.userType() == qMetaTypeId<Money>())
        return v;
    const QString text = VariantText(v).trimmed();
    switch (c.type) {
    case ColType::Money:
        return text.isEmpty() ? QVariant() : QVariant::fromValue(Money::fromString(text));
    case ColType::Int:
    case ColType::BigInt:
        // Text that is not a whole number is stored as 0, which is what toLongLong returns for it;
        // empty text becomes NULL.
        return text.isEmpty() ? QVariant() : QVariant(text.toLongLong());
    case ColType::DateTime:
        // The original value is bound, not the trimmed text, so a real date keeps its type.
        return text.isEmpty() ? QVariant() : v;
    default:
        // An empty text is kept as one: a trimmed blank is a null string,
        // which would be bound as NULL.
        return v.isNull() ? QVariant() : QVariant(text.isNull() ? QStringLiteral("") : text);
    }
}

// A row as the table stores it, over columns. Names as described.
DataRow storedRow(const DataRow& row, const TableDef& table, const QStringList& columns)
{
    DataRow out;
    for (const QString& name : columns)
        if (const ColumnDef* c = table.column(name))
            out.insert(name, storedValue(RowValue(row, name), *c));
    return out;
}

// The test for a filled line: a row without a goods code counts as blank, so saving skips it and
// validation does not accept it as content.
bool hasCode(const DataRow& row)
{
    return !VariantText(RowValue(row, QStringLiteral("Code"))).trimmed().isEmpty();
}

} // namespace

bool UserMayUseLocate(const QString& userId, const QString& locateId)
{
    return UserAdmin::MayOperateLocate(userId, locateId, true);
}

bool HomeAdmits(const QString& homeLocateId, const QString& locateId)
{
    const SqlCondition subtree = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                             homeLocateId.trimmed(), QStringLiteral("LocateID"));
    // An empty condition means the home warehouse sets no limit, so any warehouse is admitted.
    // Otherwise the warehouse must exist in Locate and lie in the home's subtree.
    if (subtree.isEmpty())
        return true;
    SqlParams params{locateId.trimmed()};
    params += subtree.params;
    return SQLHasRows(QStringLiteral("SELECT LocateID FROM Locate WHERE LocateID = ? AND ") + subtree.sql, params);
}

bool ValidateCheckBill(const QList<DataRow>& lines, const QString& locateId, const QString& homeLocateId,
                       const QString& caption)
{
    // none_of is also true for an empty list, so a bill without lines is refused in the same way
    // as one with only blank lines.
    if (std::none_of(lines.begin(), lines.end(), hasCode)) {
        ShowMsgBox(caption + QStringLiteral("内容为空，不能保存!"));
        return false;
    }
    const QString home = homeLocateId.trimmed();
    const QString locate = locateId.trimmed();
    if (!HomeAdmits(home, locate)) {
        ShowMsgBox(QStringLiteral("你可操作的仓库权限为:") + home + QStringLiteral("(") + LocateName(home) +
             QStringLiteral(")") + QStringLiteral("\r\r") + QStringLiteral("现输入的仓库为:") + locate +
             QStringLiteral("(") + LocateName(locate) + QStringLiteral(")") + QStringLiteral("\r\r") +
             QStringLiteral("无此仓库权限,请检查！"));
        return false;
    }
    return true;
}

bool MonthHasBill(const QString& monthId)
{
    return SQLHasRows(QStringLiteral("SELECT CheckID FROM CheckBill WHERE MonthID = ?"), {monthId});
}

QString MonthQuestion(const QDate& fillDate)
{
    return fillDate.toString(QStringLiteral("yyyy")) + QStringLiteral("年") + fillDate.toString(QStringLiteral("MM")) +
           QStringLiteral("月已有盘点单！") + QStringLiteral("\r\r") + QStringLiteral("确认保存吗?");
}

// Writes header, lines and scans in one transaction and returns the bill's number, or an empty
// text when nothing was saved. The order matters: OpenSave settles the number and whether the bill
// exists, the header follows, then the stored lines and scans are replaced. Repeated goods are
// only reported and do not stop the save.
QString Save(SaveRequest request)
{
    // The retried run calls Save again with the same request, so the code below must leave request
    // unchanged and keep its work in local copies.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request); });
    const TableDef& headTable = DescribedTable(QStringLiteral("CheckBill"));
    const TableDef& lineTable = DescribedTable(QStringLiteral("CheckBillList"));
    const TableDef& scanTable = DescribedTable(QStringLiteral("CheckBillListBarcode"));
    const int sizes = CheckBillLines::SizeWidth();
    QString number = VariantText(RowValue(request.header, QStringLiteral("CheckID"))).trimmed();
    const QString locate = VariantText(RowValue(request.header, QStringLiteral("LocateID"))).trimmed();

    DbTransaction trans;
    if (!trans.started())
        return QString();
    // Gives the message for a stored state that forbids saving; an empty text lets the save go on.
    const auto refusal = [](const QString& state) -> QString {
        if (state == Posted)
            return QStringLiteral("此盘点单已经入帐!");
        return state == Void ? QStringLiteral("此盘点单已经作废!") : QString();
    };
    // No value means the save ends here. True leads to an update and false to an insert of the
    // header. The steps below use number as it stands after this call.
    const std::optional<bool> stored = BillSave::OpenSave(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), number,
                                                          request.isNew, refusal, request.drawNumber);
    if (!stored)
        return QString();
    WriteSysEventLog(request.caption, QStringLiteral("保存"), number);

    DataRow header = request.header;
    header.insert(QStringLiteral("CheckID"), number);
    // The first ten characters hold an ISO date, so a time behind it is cut off before parsing.
    // The month is always derived again from this date, and one given in the header is
    // overwritten.
    const QDate fillDate =
        QDate::fromString(VariantText(RowValue(header, QStringLiteral("FillDate"))).left(10), Qt::ISODate);
    header.insert(QStringLiteral("MonthID"), MonthIdOf(fillDate));
    if (VariantText(RowValue(header, QStringLiteral("CheckType"))).trimmed().isEmpty())
        header.insert(QStringLiteral("CheckType"), QStringLiteral("抽盘"));
    if (*stored) {
        // Only what the window holds is written; the stored rest stays.
        QStringList given;
        for (const QString& c : HeaderColumns())
            if (c != QLatin1String("CheckID") && RowHas(header, c))
                given << c;
        // CheckID is not among the columns to set, but it is added to the row because the
        // statement finds the bill by it.
        ExecRowStatement(UpdateStatement(headTable, QStringLiteral("CheckID"), sizes, given),
                         {storedRow(header, headTable, given + QStringList{QStringLiteral("CheckID")})});
    } else {
        ExecRowStatement(InsertStatement(headTable, sizes, HeaderColumns()),
                         {storedRow(header, headTable, HeaderColumns())});
    }

    // Kept scans are filed under the bill's number from here on: whatever CheckID and workstation
    // the window's rows hold is replaced.
    const QStringList scanColumns = ScanColumns();
    QList<DataRow> scans;
    for (const DataRow& scan : request.scanRows) {
        if (!hasCode(scan))
            continue;
        DataRow row = storedRow(scan, scanTable, scanColumns);
        row.insert(QStringLiteral("CheckID"), number);
        row.insert(QStringLiteral("ComputerName"), request.computerName);
        scans << row;
    }
    // Lines and scans are replaced as a whole, so a line deleted in the window disappears without
    // being tracked. The deletes share the transaction with the inserts, so a failure brings the
    // old rows back.
    ExecuteSQL(QStringLiteral("DELETE FROM CheckBillList WHERE CheckID = ?"), {number});
    ExecuteSQL(QStringLiteral("DELETE FROM CheckBillListBarcode WHERE CheckID = ?"), {number});
    // A bill may have many thousands of lines: each bound straight from the
    // window's line, its columns looked up once.
    const RowStatement lineInsert = InsertStatement(lineTable, sizes, LineColumns());
    // Stays in step with lineInsert.columns by position; a column without a description is held as
    // null and bound as NULL below.
    QList<const ColumnDef*> lineDefs;
    for (const QString& c : lineInsert.columns)
        lineDefs << lineTable.column(c);
    const int idColumn = int(lineInsert.columns.indexOf(QStringLiteral("CheckID")));
    const int locateColumn = int(lineInsert.columns.indexOf(QStringLiteral("LocateID")));
    SqlStatement insertLine(lineInsert.sql);
    for (const DataRow& line : request.lines) {
        if (!hasCode(line))
            continue;
        SqlParams params;
        params.reserve(lineDefs.size());
        for (int i = 0; i < lineDefs.size(); ++i)
            params << (i == idColumn   ? QVariant(number)
                       : lineDefs[i] ? storedValue(RowValue(line, lineInsert.columns[i]), *lineDefs[i])
                                     : QVariant());
        // A line without a warehouse of its own takes the header's, so stored lines can be matched
        // to stock and month rows by warehouse.
        if (locateColumn >= 0 && VariantText(params[locateColumn]).trimmed().isEmpty())
            params[locateColumn] = locate;
        insertLine.exec(params);
    }
    ExecRowStatement(InsertStatement(scanTable, sizes, scanColumns), scans);
    // Read before the commit, so it sees the lines just written. It is shown only afterwards, so
    // that a message waiting for the user does not hold the transaction open.
    const QString repeats = RepeatedGoodsReport(number);
    if (!trans.commit())
        return QString();
    if (!repeats.isEmpty())
        ShowMsgBox(repeats);
    return number;
}

QString RepeatedGoodsReport(const QString& checkId, bool colourApart, bool locateApart)
{
    // Two colours of one goods are a repeat unless colours are kept apart.
    QStringList keys{QStringLiteral("l.MatID")};
    // Each option adds a column to the grouping key, and two lines repeat only if they agree in
    // all of them. COALESCE puts NULL and an empty text into the same group.
    if (colourApart || gSettings.OptUsedModel)
        keys << QStringLiteral("COALESCE(l.Model, '')");
    if (locateApart)
        keys << QStringLiteral("COALESCE(l.LocateID, '')");
    if (gSettings.OptUseModel3)
        keys << QStringLiteral("COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        keys << QStringLiteral("COALESCE(l.SOID, '')");
    const QString group = keys.join(QStringLiteral(", "));
    QStringList found;
    // The shown columns are not all in the grouping, so MAX picks one value per group: a red and a
    // blue line of one goods, grouped without colour, are reported once with a count of 2 and one
    // of the two colours.
    ReadPrepared(QStringLiteral("SELECT COUNT(*), MAX(m.Code), MAX(m.Name), MAX(l.Model), MAX(l.Model3), "
                                "MAX(l.SOID) FROM CheckBillList l LEFT JOIN MMF m ON m.MatID = l.MatID "
                                "WHERE l.CheckID = ? GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY MAX(m.Code)")
                     .arg(group),
                 {checkId}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         auto quoted = [](const QString& v) { return QStringLiteral("\"") + v + QStringLiteral("\""); };
                         QStringList pieces{QStringLiteral("编码:") + quoted(FieldText(q, 1).trimmed()),
                                            QStringLiteral("名称:") + quoted(FieldText(q, 2).trimmed()),
                                            QStringLiteral("规格:") + quoted(FieldText(q, 3).trimmed())};
                         if (gSettings.OptUseModel3)
                             pieces << QStringLiteral("配码:") + quoted(FieldText(q, 4).trimmed());
                         if (gSettings.OptStockSOID)
                             pieces << QStringLiteral("订单:") + quoted(FieldText(q, 5).trimmed());
                         pieces << QStringLiteral("重复数:") + quoted(FieldText(q, 0).trimmed() + QStringLiteral("次"));
                         found << pieces.join(QStringLiteral("    "));
                     }
                 });
    if (found.isEmpty())
        return QString();
    return QStringLiteral("以下%1条记录重复:\r").arg(found.size()) + found.join(QStringLiteral("\r"));
}

// Replaces the scan this workstation keeps under KeptScan, with no bill needed. StockRows and
// AddScanSumsToBill read it from there by the same workstation name.
void SaveScannedDetail(const QList<DataRow>& scanRows, const QString& computerName)
{
    const TableDef& scanTable = DescribedTable(QStringLiteral("CheckBillListBarcode"));
    const QStringList columns = ScanColumns();
    QList<DataRow> scans;
    for (const DataRow& scan : scanRows) {
        if (!hasCode(scan))
            continue;
        DataRow row = storedRow(scan, scanTable, columns);
        row.insert(QStringLiteral("CheckID"), KeptScan);
        row.insert(QStringLiteral("ComputerName"), computerName);
        scans << row;
    }
    DbTransaction trans;
    if (!trans.started())
        return;
    ExecuteSQL(QStringLiteral("DELETE FROM CheckBillListBarcode WHERE ComputerName = ? AND CheckID = ?"),
               {computerName, KeptScan});
    ExecRowStatement(InsertStatement(scanTable, CheckBillLines::SizeWidth(), columns), scans);
    trans.commit();
}

// Turns terminal rows into scan lines, one line per row and without adding up. Each distinct
// barcode is resolved once: first through its alias, then as a whole code or barcode, and last, if
// split is set, as goods code plus size.
RowTable ScanRowsOfTerminal(const QList<TerminalData::Row>& rows, const QString& locateId, const QString& locateName,
                            bool split)
{
    static const QStringList goodsFields{"Code", "Name", "Model", "Unit", "MatID", "KCode", "Model1"};
    RowTable table;
    table.fields = goodsFields;
    table.fields << QStringLiteral("LocateID") << QStringLiteral("LocateNM") << QStringLiteral("ChkQty");
    const int width = CheckBillLines::SizeWidth();
    for (int i = 1; i <= width; ++i)
        table.fields << QStringLiteral("ChkSize%1").arg(i);
    const int qtyColumn = table.column(QStringLiteral("ChkQty"));

    // What one barcode stands for. Unknown barcodes are kept here as well, with goods empty, so a
    // repeated one does not query the database again.
    struct Resolved {
        QVector<QVariant> goods; // empty: no such goods
        int sizeColumn = -1;
    };
    QHash<QString, Resolved> seen;
    // The code and the barcode each by its own index. Asked as one OR sorted
    // by code, SQLite walks every goods row where few goods carry a barcode
    // (its statistics then call the barcode index useless): the index is named.
    const QString lookup =
        QStringLiteral("SELECT %1 FROM (SELECT %1 FROM MMF WHERE Code = ? UNION ALL SELECT %1 FROM MMF%2 "
                       "WHERE BarCode = ?) AS found ORDER BY Code%3")
            .arg(goodsFields.join(QStringLiteral(", ")),
                 RequireSession().isPostgres() ? QString() : QStringLiteral(" INDEXED BY IX_MMF_BarCode"),
                 RequireSession().dialect().limit(1));
    const Money one = Money::fromString(QStringLiteral("1"));
    for (const TerminalData::Row& scan : rows) {
        const QString barcode = scan.BarCode.trimmed();
        auto it = seen.find(barcode);
        if (it == seen.end()) {
            Resolved r;
            QString code = TerminalData::Alias(barcode);
            if (code.isEmpty())
                code = barcode;
            QString sizeField = QStringLiteral("Size1");
            auto find = [&](const QString& text) {
                // The text is bound twice, for the code and for the barcode. If it is the code of
                // one goods and the barcode of another, the sorting lets the lower Code win.
                ReadPrepared(lookup, {text, text}, [&](QSqlQuery& q) {
                    if (q.next())
                        for (int i = 0; i < goodsFields.size(); ++i)
                            r.goods << q.value(i);
                });
            };
            // A goods' own code or barcode (a 13-digit EAN) is never cut into
            // code and size.
            find(code);
            // Tried only after the whole text has found nothing. If the first part is no goods
            // either, the size from the split still decides the column.
            if (r.goods.isEmpty() && split) {
                QString goodsPart, splitSize;
                if (SplitBarcode(code, goodsPart, splitSize)) {
                    sizeField = splitSize;
                    find(goodsPart);
                }
            }
            r.sizeColumn = table.column(QStringLiteral("Chk") + sizeField);
            // A size outside the table's width has no column, so its count goes to ChkSize1 and is
            // not lost.
            if (r.sizeColumn < 0)
                r.sizeColumn = table.column(QStringLiteral("ChkSize1"));
            it = seen.insert(barcode, r);
        }
        QVector<QVariant> row(table.fields.size());
        // The values follow goodsFields, with the warehouse code and name directly behind them. An
        // unknown goods leaves these cells empty, but the row and its count still appear.
        for (int i = 0; i < it->goods.size(); ++i)
            row[i] = it->goods[i];
        row[goodsFields.size()] = locateId;
        row[goodsFields.size() + 1] = locateName;
        // 1 or less (0, negative, a fraction) counts one piece.
        const QString qty = (scan.Qty > one ? scan.Qty : one).toPlainString();
        // The quantity goes into the total and into one size column, so ChkQty equals the sum of
        // the row's sizes, the rule RecalcBarcodeLine keeps later.
        row[qtyColumn] = qty;
        row[it->sizeColumn] = qty;
        table.rows << std::move(row);
    }
    return table;
}

// Sets ChkQty to the sum of the row's counted sizes: 2 in ChkSize1 and 3 in ChkSize4 give 5. The
// columns are found by name, so any size width works; a row outside the model is ignored.
void RecalcBarcodeLine(CachedTableModel& scan, int row)
{
    if (row < 0 || row >= scan.rowCount())
        return;
    Money sum;
    for (const QString& field : scan.fieldNames())
        if (field.toUpper().contains(QLatin1String("CHKSIZE")))
            sum += Money::fromVariant(scan.value(row, field));
    CachedTableModel::Suspend quiet(scan);
    scan.setValue(row, QStringLiteral("ChkQty"), sum.toPlainString());
}

int AppendBlankBarcodeLine(CachedTableModel& scan)
{
    // An unused line is offered again before a new one is made, so repeated calls do not pile up
    // blank lines.
    for (int row = 0; row < scan.rowCount(); ++row)
        if (scan.value(row, QStringLiteral("Code")).toString().trimmed().isEmpty())
            return row;
    return scan.appendRow({});
}

namespace {

// The code (or goods ID) of the first goods whose kept scan, added to its
// bill line, counts beyond what Money holds; empty when every sum fits.
QString scanSumBeyondRange(const QString& number, const QString& computerName)
{
    // Lists the total and the sizes for a table alias, so both queries below deliver their amounts
    // in the same order.
    const auto counted = [](const QString& alias) {
        return alias + QStringLiteral(".ChkQty") + sizeList(QStringLiteral(", ") + alias + QStringLiteral(".ChkSize%1"));
    };
    QHash<QString, QList<Money>> sums;
    QString refused;
    // Expects the goods ID in column 0, the code in 1 and amounts from 2 on. It runs for both
    // queries over the same sums, so the scans are added to what the bill already holds.
    const auto add = [&](QSqlQuery& q) {
        while (refused.isEmpty() && q.next()) {
            QList<Money>& sum = sums[q.value(0).toString()];
            sum.resize(q.record().count() - 2);
            // Money throws when a value leaves its range. The first goods concerned is noted,
            // which ends the loop and also skips the second query.
            try {
                for (qsizetype c = 0; c < sum.size(); ++c)
                    sum[c] += Money::fromVariant(q.value(int(c) + 2));
            } catch (const std::overflow_error&) {
                refused = q.value(1).toString().trimmed();
                if (refused.isEmpty())
                    refused = q.value(0).toString().trimmed();
            }
        }
    };
    // Reads only the line with the lowest ID of each goods, because that is the line
    // AddScanSumsToBill adds to; the amounts of other lines do not matter.
    ReadPrepared(QStringLiteral("SELECT l.MatID, m.Code, %1 FROM CheckBillList l LEFT JOIN MMF m ON m.MatID = l.MatID "
                                "WHERE l.CheckID = ? AND l.ID = (SELECT MIN(f.ID) FROM CheckBillList f WHERE "
                                "f.CheckID = ? AND f.MatID = l.MatID) AND l.MatID IN (SELECT MatID FROM "
                                "CheckBillListBarcode WHERE ComputerName = ? AND CheckID = ?)")
                     .arg(counted(QStringLiteral("l"))),
                 {number, number, computerName, KeptScan}, add);
    if (refused.isEmpty())
        ReadPrepared(QStringLiteral("SELECT b.MatID, m.Code, %1 FROM CheckBillListBarcode b LEFT JOIN MMF m ON "
                                    "m.MatID = b.MatID WHERE b.ComputerName = ? AND b.CheckID = ? AND b.MatID IS NOT NULL")
                         .arg(counted(QStringLiteral("b"))),
                     {computerName, KeptScan}, add);
    return refused;
}

} // namespace

// Adds the workstation's kept scan to a saved bill in one transaction: the range is checked, the
// scan is summed per goods, the sums are added to existing lines, lines are made for the rest, and
// the scan is cleared. Every refusal comes before the first change.
bool AddScanSumsToBill(const QString& checkId, const QString& locateId, const QString& computerName)
{
    if (locateId.trimmed() == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("请选择仓库进行盘点!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The sums go straight to stored lines, so a bill without a number has nothing to receive
    // them.
    const QString number = checkId.trimmed();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("盘点单号为空,请先暂存库存数或者选择无暂存导入!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const QString sizes = sizeList(QStringLiteral(", ChkSize%1"));
    DbTransaction trans;
    if (!trans.started())
        return false;
    // Summed here first: an engine would store such a sum unchecked or fail on it without a word.
    if (const QString code = scanSumBeyondRange(number, computerName); !code.isEmpty()) {
        ShowMsgBox(AmountOutOfRange(code, QStringLiteral("不能导入!")), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The workstation's sums per goods under "AAA", made afresh.
    ExecuteSQL(QStringLiteral("DELETE FROM CheckBillListBarcode WHERE ComputerName = ? AND CheckID = ?"),
               {computerName, ScanSums});
    // Summing first gives one row per goods, so the update below can read a single value. Scans
    // without a goods ID are left out, and empty quantities count as 0.
    ExecuteSQL(QStringLiteral("INSERT INTO CheckBillListBarcode(CheckID, ComputerName, MatID, ChkQty%1) "
                              "SELECT ?, ?, MatID, SUM(COALESCE(ChkQty, 0))%2 FROM CheckBillListBarcode "
                              "WHERE ComputerName = ? AND CheckID = ? AND MatID IS NOT NULL GROUP BY MatID")
                   .arg(sizes, sizeList(QStringLiteral(", SUM(COALESCE(ChkSize%1, 0))"))),
               {ScanSums, computerName, computerName, KeptScan});
    // Each goods' sums once, to its saved line with the lowest ID.
    const QString sum = QStringLiteral("(SELECT a.%1 FROM CheckBillListBarcode a WHERE a.ComputerName = ? AND "
                                       "a.CheckID = ? AND a.MatID = CheckBillList.MatID)");
    // Each assignment brings its own subquery with two question marks, for the workstation and the
    // key. With 2 sizes that makes three assignments and six values, before the four of the WHERE
    // clause.
    QStringList sets{QStringLiteral("ChkQty = COALESCE(ChkQty, 0) + COALESCE(%1, 0)").arg(sum.arg("ChkQty"))};
    SqlParams params{computerName, ScanSums};
    for (int i = 1; i <= CheckBillLines::SizeWidth(); ++i) {
        const QString f = QStringLiteral("ChkSize%1").arg(i);
        sets << QStringLiteral("%1 = COALESCE(%1, 0) + COALESCE(%2, 0)").arg(f, sum.arg(f));
        params << computerName << ScanSums;
    }
    params << number << number << computerName << ScanSums;
    // Must run before the insert below: lines made by that insert already hold the scanned
    // quantities and would have them added a second time. The MIN(ID) test keeps a goods with
    // several lines from receiving its sum more than once.
    ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET %1 WHERE CheckID = ? AND ID = (SELECT MIN(f.ID) FROM "
                              "CheckBillList f WHERE f.CheckID = ? AND f.MatID = CheckBillList.MatID) AND MatID IN "
                              "(SELECT MatID FROM CheckBillListBarcode WHERE ComputerName = ? AND CheckID = ?)")
                   .arg(sets.join(QStringLiteral(", "))),
               params);
    // Scanned goods without a line: counted quantities only.
    ExecuteSQL(QStringLiteral("INSERT INTO CheckBillList(CheckID, MatID, ChkQty%1) SELECT ?, MatID, ChkQty%1 "
                              "FROM CheckBillListBarcode WHERE ComputerName = ? AND CheckID = ? AND MatID NOT IN "
                              "(SELECT MatID FROM CheckBillList WHERE CheckID = ? AND MatID IS NOT NULL)")
                   .arg(sizes),
               {number, computerName, ScanSums, number});
    // Cleared in the same transaction as the additions, so running the command again cannot count
    // the scan twice, and after a failed commit the scan is still there.
    ClearKeptScan(computerName);
    return trans.commit();
}

const QStringList& RightWords()
{
    static const QStringList words{
        QStringLiteral("保存"),     QStringLiteral("删除"),     QStringLiteral("打印"),       QStringLiteral("新单"),
        QStringLiteral("格式"),     QStringLiteral("入帐"),     QStringLiteral("导入"),       QStringLiteral("查找"),
        QStringLiteral("确认入帐"), QStringLiteral("设置"),     QStringLiteral("更新成本"),   QStringLiteral("合并数量"),
        QStringLiteral("更新月结结余")};
    return words;
}

QList<DeliveredRow> DeliveredRows()
{
    using FormStyle::Field;
    auto sizes = [&](const QString& prefix, const QString& title, QList<LayoutField>& out) {
        // The delivered layouts always hold twenty size columns; this number does not follow
        // SizeWidth().
        for (int i = 1; i <= 20; ++i)
            out << Field(prefix + QString::number(i), title + QStringLiteral("尺码%1").arg(i), true, true);
    };
    // Takes the order from the position in the list, so a column can be added or moved without
    // renumbering the others.
    auto numbered = [](QList<LayoutField> fields) {
        for (int i = 0; i < fields.size(); ++i)
            fields[i].ShowOrder = i + 1;
        return fields;
    };
    // The three columns each of the four layouts begins with; each list starts as a copy of this
    // one.
    const QList<LayoutField> goods{Field(QStringLiteral("Code"), QStringLiteral("货号")),
                                   Field(QStringLiteral("Name"), QStringLiteral("品名")),
                                   Field(QStringLiteral("Model"), QStringLiteral("颜色"))};

    QList<LayoutField> lines = goods;
    lines << Field(QStringLiteral("LocateID"), QStringLiteral("仓库"))
          << Field(QStringLiteral("LocateNM"), QStringLiteral("仓库名称"))
          << Field(QStringLiteral("Model3"), QStringLiteral("配码"))
          << Field(QStringLiteral("ChkPackQty"), QStringLiteral("实盘箱数"), true, true);
    sizes(QStringLiteral("ChkSize"), QStringLiteral("实盘数|"), lines);
    lines << Field(QStringLiteral("ChkQty"), QStringLiteral("实盘数"), true, true)
          << Field(QStringLiteral("OldQty"), QStringLiteral("帐存数"), true, true)
          << Field(QStringLiteral("LossQty"), QStringLiteral("盈亏数"), true, true)
          << Field(QStringLiteral("CostPrice"), QStringLiteral("成本价"), true)
          << Field(QStringLiteral("LossTotal"), QStringLiteral("盈亏金额"), true, true)
          << Field(QStringLiteral("Locate1"), QStringLiteral("货位"));

    QList<LayoutField> locate = goods;
    locate << Field(QStringLiteral("LocateNM"), QStringLiteral("仓库"));
    sizes(QStringLiteral("OldSize"), QStringLiteral("库存数|"), locate);
    locate << Field(QStringLiteral("OldQty"), QStringLiteral("帐存数"), true, true)
           << Field(QStringLiteral("ChkQty"), QStringLiteral("实盘数"), true, true)
           << Field(QStringLiteral("LossQty"), QStringLiteral("盈亏数"), true, true)
           << Field(QStringLiteral("OldCostTotal"), QStringLiteral("帐存金额"), true, true)
           << Field(QStringLiteral("ChkCostTotal"), QStringLiteral("实盘金额"), true, true)
           << Field(QStringLiteral("LossTotal"), QStringLiteral("盈亏金额"), true, true);

    QList<LayoutField> missing = goods;
    missing << Field(QStringLiteral("LocateNM"), QStringLiteral("仓库"))
            << Field(QStringLiteral("Qty"), QStringLiteral("库存数"), true, true);

    QList<LayoutField> scan = goods;
    scan << Field(QStringLiteral("LocateID"), QStringLiteral("仓库"));
    sizes(QStringLiteral("ChkSize"), QStringLiteral("实盘数|"), scan);
    scan << Field(QStringLiteral("ChkQty"), QStringLiteral("实盘数"), true, true);

    QList<DeliveredRow> rows{FormStyle::Delivered(LineLayout, numbered(lines)),
                             FormStyle::Delivered(LocateLayout, numbered(locate)),
                             FormStyle::Delivered(BalLayout, numbered(missing)),
                             FormStyle::Delivered(BarcodeLayout, numbered(scan))};
    // The same buttons are registered for both functions. The lambda copies function, as the loop
    // variable is gone by the time the row is applied.
    for (const QString& function : {Function, IniFunction})
        rows << DeliveredRow{QStringLiteral("FunctionButtons %1 %2").arg(function, RightWords().join(QLatin1Char(' '))),
                             [function] {
                                 for (const QString& word : RightWords())
                                     RegisterFunctionButton(function, word);
                             }};
    return rows;
}

} // namespace CheckBillData

namespace CheckBillData {

// No value means that the bill is not stored, which callers must keep apart from a stored bill
// with an empty state.
std::optional<QString> StoredState(const QString& checkId)
{
    return BillSave::StoredState(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), checkId.trimmed());
}

// ---- sheets

PriceKinds CheckSheetKinds()
{
    // Groups the sheet's fields by the price they reveal. Amounts belong with the price they are
    // computed from: LossTotal is valued at cost and LossQuoteTotal at the quote price. A new
    // amount column has to be entered here as well.
    return {{PriceKind::Cost,
             {"CostPrice", "OldCostTotal", "ChkCostTotal", "LossTotal", "SumOldCostTotal", "SumChkCostTotal"}},
            {PriceKind::Retail, {"RetailPrice", "OldRetailTotal", "ChkRetailTotal", "SumOldRetailTotal",
                                 "SumChkRetailTotal"}},
            {PriceKind::Quote, {"QuotePrice", "QuoteTotal", "OldQuoteTotal", "ChkQuoteTotal", "LossQuoteTotal",
                                "SumOldQuoteTotal", "SumChkQuoteTotal"}}};
}

// Builds the rows of the count sheet. Each row holds the query's columns, then the computed
// amounts, then the sums over all printed lines, so a template can read a sum from any row.
std::shared_ptr<RptTableDataset> CheckSheetRows(const QString& checkId, int filter)
{
    QSqlQuery q = OpenPassedOn(
        QStringLiteral("SELECT m.Code, m.KCode, m.Name, m.Unit, m.PYDM, m.QuotePrice, m.RetailPrice, h.MonthID, "
                       "h.FillDate, h.Des, h.TabNM, l.*, ser.Name AS SeriesNM, loc.Name AS LocateNM "
                       "FROM CheckBillList l JOIN CheckBill h ON h.CheckID = l.CheckID JOIN MMF m ON m.MatID = l.MatID "
                       "LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID "
                       "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID WHERE l.CheckID = ? ORDER BY l.ID"),
        {checkId.trimmed()});
    const QSqlRecord record = q.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << lineFieldName(record.fieldName(i));
    const int n = CheckBillLines::SizeWidth();
    // The order must match values below, as rows are filled by position; likewise sums must match
    // add.
    const QStringList computed{"OldRetailTotal", "ChkRetailTotal", "OldQuoteTotal", "ChkQuoteTotal",
                               "LossQty",        "LossTotal",      "LossQuoteTotal"};
    QStringList sums{"SumQty",         "SumOldCostTotal",   "SumChkCostTotal",  "SumOldRetailTotal",
                     "SumChkRetailTotal", "SumOldQuoteTotal", "SumChkQuoteTotal"};
    for (int i = 1; i <= n; ++i)
        sums << QStringLiteral("SumSize%1").arg(i);
    // Reads from the query's current row, so it may be used only after next() has moved to one.
    auto at = [&](const char* name) { return Money::fromVariant(q.value(QString::fromLatin1(name))); };

    // The totals are those of the lines the filter prints.
    QList<QVariantList> rows;
    QList<Money> total(sums.size());
    while (q.next()) {
        const Money old = at("OldQty"), chk = at("ChkQty");
        const Money loss = chk - old;
        // 1 prints the lines that differ, 2 the surpluses, 3 the shortages, and any other value
        // all lines. A line with 10 in the book and 8 counted has a difference of -2 and appears
        // under 1 and 3.
        const bool shown = filter == 1   ? !loss.isZero()
                           : filter == 2 ? loss > Money()
                           : filter == 3 ? loss < Money()
                                         : true;
        if (!shown)
            continue;
        QVariantList& r = rows.emplaceBack();
        for (int i = 0; i < record.count(); ++i)
            r << (isAmountField(fields.at(i)) ? amount(q.value(i)) : QVariant(FieldText(q, i)));
        const Money retail = at("RetailPrice"), quote = at("QuotePrice"), cost = at("CostPrice");
        // Rounded per line for printing. The sums below take the unrounded products, so a total
        // can differ slightly from adding up the printed amounts.
        const QList<Money> values{(retail * old).rounded(2), (retail * chk).rounded(2), (quote * old).rounded(2),
                                  (quote * chk).rounded(2),  loss,                      (loss * cost).rounded(2),
                                  (loss * quote).rounded(2)};
        for (const Money& v : values)
            r << v.toPlainString();
        QList<Money> add{chk, at("OldCostTotal"), at("ChkCostTotal"), retail * old, retail * chk, quote * old,
                         quote * chk};
        for (int i = 1; i <= n; ++i)
            add << Money::fromVariant(q.value(QStringLiteral("ChkSize%1").arg(i)));
        // add holds seven amounts and then one per size, exactly as many as sums has names.
        for (int i = 0; i < total.size(); ++i)
            total[i] += add.at(i);
    }
    auto data = std::make_shared<RptTableDataset>(fields + computed + sums);
    data->setPriceKinds(CheckSheetKinds());
    // The sums are complete only after the last line has been read, so they are appended in this
    // second pass, the same values to every row.
    for (QVariantList& r : rows) {
        for (const Money& t : total)
            r << t.toPlainString();
        data->appendRow(r);
    }
    return data;
}

// Gives the header as a dataset of at most one row; it has the columns but no row when the bill is
// not stored. Unlike the line rows, it does not depend on a filter that may leave no line to
// print.
std::shared_ptr<RptTableDataset> CheckSheetBill(const QString& checkId)
{
    const SqlCondition s = HeaderStatement(checkId.trimmed());
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    const QSqlRecord record = q.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << lineFieldName(record.fieldName(i));
    auto data = std::make_shared<RptTableDataset>(fields);
    if (q.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << QVariant(FieldText(q, i));
        data->appendRow(row);
    }
    return data;
}

// Finds the stock rows of a warehouse's subtree that no line of the bill covers. It compares by
// the stock key, while the missingFrom condition in StockStatement goes by the goods ID alone.
SqlCondition MissingGoodsStatement(const QString& checkId, const QString& locateId, bool notShowZero)
{
    const SqlCondition inLocate = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"),
                                                              locateId.trimmed(), QStringLiteral("s.LocateID"));
    const QString covered = QStringLiteral("l.CheckID = ? AND ") +
                            TPostingBill::StockKeyMatch(QStringLiteral("l"), QStringLiteral("s"), false);
    SqlCondition where(QStringLiteral("NOT EXISTS (SELECT 1 FROM CheckBillList l WHERE %1)").arg(covered),
                       {checkId.trimmed()});
    where = inLocate && where;
    // Leaves out stock rows with nothing in them, where there is nothing to count; NULL is treated
    // as 0.
    if (notShowZero)
        where = where && SqlCondition(QStringLiteral("COALESCE(s.Qty, 0) <> 0"));
    return SqlCondition(
        QStringLiteral("SELECT m.MatID, m.Code, m.Name, m.PYDM, s.Model, s.Model1, s.Model3, s.SOID, s.LocateID, "
                       "loc.Name AS LocateNM, m.SeriesID, ser.Name AS SeriesNM, s.Qty%1 FROM Stock s "
                       "JOIN MMF m ON m.MatID = s.MatID LEFT JOIN Locate loc ON loc.LocateID = s.LocateID "
                       "LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID WHERE %2 "
                       "ORDER BY m.Code, s.LocateID, s.Model, s.Model3, s.SOID")
            .arg(sizeList(QStringLiteral(", s.Size%1")), where.sql),
        where.params);
}

RptDatasetPtr MissingSheetRows(const QString& checkId, const QString& locateId, bool notShowZero)
{
    return RptStatementRows(MissingGoodsStatement(checkId, locateId, notShowZero));
}

namespace {

// Describes a printed column and also serves for heading fields and totals. A total is attached to
// the column with the same title and takes its place and width from there, so its own width is not
// used.
struct SheetColumn {
    const char* title;
    const char* expr;
    double width;
    bool number;
};

// A title of the bill's fields, a header row and one row per line, the
// footer's totals, and the page number.
RptTemplate sheetLayout(const QString& title, const QString& dataset, const QList<SheetColumn>& columns,
                        const QList<SheetColumn>& heading, const QList<SheetColumn>& totals)
{
    constexpr int left = 0x0001, right = 0x0002, hcenter = 0x0004, vcenter = 0x0080;
    RptBand head = RptTitleBand(title, 190);
    // The bill's fields head every page, above the column titles.
    const double fields = heading.isEmpty() ? 0 : 8;
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7 + fields);
    double x = 0;
    for (const SheetColumn& h : heading) {
        // Named by the position, which grows with each field, so the names differ: Head0, Head48,
        // Head96 and Head144 for the bill heading.
        header.objects << RptTextObject(QStringLiteral("Head%1").arg(int(x)),
                                        QString::fromUtf8(h.title) + QStringLiteral("：") + QString::fromUtf8(h.expr),
                                        {x, 0, h.width, 6});
        x += h.width;
    }
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, dataset);
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 7);
    x = 0;
    int n = 1;
    // Title, cell and total of a column are placed with the same x and width, which keeps them in
    // line down the page.
    for (const SheetColumn& c : columns) {
        RptObject caption = RptTextObject(QStringLiteral("Caption%1").arg(n), QString::fromUtf8(c.title),
                                          {x, fields, c.width, 7}, 9, true, hcenter | vcenter);
        caption.frames = FrameAll;
        header.objects << caption;
        RptObject cell = RptTextObject(QStringLiteral("Memo%1").arg(n), QString::fromUtf8(c.expr), {x, 0, c.width, 6},
                                       9, false, (c.number ? right : left) | vcenter);
        cell.frames = FrameAll;
        rows.objects << cell;
        // Matched by title text, so a total whose title is not exactly that of a column is not
        // printed.
        for (const SheetColumn& t : totals)
            if (qstrcmp(t.title, c.title) == 0)
                summary.objects << RptTextObject(QStringLiteral("Total%1").arg(n), QString::fromUtf8(t.expr),
                                                 {x, 0, c.width, 6}, 9, true, right | vcenter);
        x += c.width;
        ++n;
    }
    // The caption takes the first 20 units of the summary row, so the leading column should have
    // no total of its own.
    if (!totals.isEmpty())
        summary.objects << RptTextObject(QStringLiteral("TotalCaption"), QStringLiteral("合计"), {0, 0, 20, 6}, 9, true);
    QList<RptBand> bands{head, header, rows};
    if (!totals.isEmpty())
        bands << summary;
    bands << RptPageNumberFooter();
    return RptOnePageTemplate(title, bands);
}

const QList<SheetColumn>& sheetHeading()
{
    // The bill's own values, not those of the first line printed.
    static const QList<SheetColumn> heading{{"单号", "[Bill.CheckID]", 48, false},
                                            {"日期", "[Bill.FillDate]", 48, false},
                                            {"仓库", "[Bill.LocateNM]", 48, false},
                                            {"制单人", "[Bill.TabNM]", 46, false}};
    return heading;
}

} // namespace

RptTemplate CheckSheetTemplate()
{
    // The counted total is read from the SumQty column that CheckSheetRows puts on every row,
    // while the other totals are added up by the report itself.
    return sheetLayout(QStringLiteral("盘点表"), SheetDataset,
                       {{"货号", "[Code]", 24, false},
                        {"品名", "[Name]", 30, false},
                        {"颜色", "[Model]", 14, false},
                        {"单位", "[Unit]", 10, false},
                        {"帐存数", "[OldQty|0]", 18, true},
                        {"实盘数", "[ChkQty|0]", 18, true},
                        {"盈亏数", "[LossQty|0]", 18, true},
                        {"成本价", "[CostPrice|2]", 18, true},
                        {"盈亏金额", "[LossTotal|2]", 24, true}},
                       sheetHeading(),
                       {{"帐存数", "[SUM(OldQty)|0]", 0, true},
                        {"实盘数", "[Query1.SumQty|0]", 0, true},
                        {"盈亏数", "[SUM(LossQty)|0]", 0, true},
                        {"盈亏金额", "[SUM(LossTotal)|2]", 0, true}});
}

RptTemplate BlankSheetTemplate()
{
    // The last two columns have no expression and print as empty framed cells to write in. The
    // widths add up to 190, the width given to the title: 30 + 46 + 20 + 14 + 30 + 25 + 25.
    return sheetLayout(QStringLiteral("空白盘点表"), SheetDataset,
                       {{"货号", "[Code]", 30, false},
                        {"品名", "[Name]", 46, false},
                        {"颜色", "[Model]", 20, false},
                        {"单位", "[Unit]", 14, false},
                        {"仓位", "[Locate1]", 30, false},
                        {"实盘数", "", 25, true},
                        {"备注", "", 25, false}},
                       sheetHeading(), {});
}

RptTemplate MissingSheetTemplate()
{
    // Without a heading and totals, sheetLayout reserves no space for bill fields and leaves out
    // the summary band.
    return sheetLayout(QStringLiteral("漏盘表"), MissingDataset,
                       {{"货号", "[Code]", 30, false},
                        {"品名", "[Name]", 44, false},
                        {"颜色", "[Model]", 20, false},
                        {"仓库", "[LocateNM]", 30, false},
                        {"类别", "[SeriesNM]", 30, false},
                        {"库存数", "[Qty|0]", 26, true}},
                       {}, {});
}

// ---- month balances and maintenance

namespace {

// A command's one transaction; a failure rolls it back and passes on.
template <typename Body>
auto inTransaction(Body body)
{
    // Failing to start or commit is raised as an error, so a normal return means the change is
    // stored. The commit follows whatever body returns; only an exception skips it.
    DbTransaction trans;
    if (!trans.started())
        throw SqlError(QStringLiteral("不能开始事务"), QString());
    auto result = body();
    if (!trans.commit())
        throw SqlError(QStringLiteral("提交事务失败"), QString());
    return result;
}

// True means the command must stop and the user has been told why. A bill that is not stored or
// already posted is refused; any other state lets the command go on.
bool refusedUnlessOpen(const QString& checkId, const QString& notStored, const QString& posted)
{
    const std::optional<QString> state = StoredState(checkId);
    if (!state) {
        ShowMsgBox(notStored, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (*state == Posted) {
        ShowMsgBox(posted, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    return false;
}

// "line l stands for stock row s" as the book refresh matches them.
QString bookKey()
{
    // The condition names CheckBillList in full and the stock row as s, so a statement using it
    // must not give the lines an alias.
    return TPostingBill::StockKeyMatch(QStringLiteral("CheckBillList"), QStringLiteral("s"), false);
}

// price x quantity to 2 decimals, exact on both engines, ready to store.
QString roundedProduct(const QString& price, const QString& qty)
{
    const Dialect& d = RequireSession().dialect();
    const QString product = QStringLiteral("COALESCE(%1, 0) * COALESCE(%2, 0)").arg(price, qty);
    // SQLite computes in floating point, so the product is first turned into a whole number of
    // ten-thousandths: 2.5 x 3.1 = 7.75 becomes 77500, and the rounding to cents works on that.
    // The other engine's product is rounded as it is.
    const QString working = d.type() == DbType::SQLite
                                ? QStringLiteral("CAST(ROUND(%1 * 10000) AS INTEGER)").arg(product)
                                : QStringLiteral("(%1)").arg(product);
    return d.moneyValue(d.moneyRound(working, 2));
}

} // namespace

// Copies the counted quantities and cost totals of a bill into the month's closing balances and
// returns the number of month rows changed. Rows are matched by goods and warehouse only; if
// several lines fit, the one with the lowest ID supplies all values.
int UpdateMonthBalances(const QString& checkId, const QString& yyyymm)
{
    // The first saved line of the month row's goods and warehouse.
    const QString line = QStringLiteral("(SELECT l.%1 FROM CheckBillList l WHERE l.ID = (SELECT MIN(k.ID) FROM "
                                        "CheckBillList k WHERE k.CheckID = ? AND k.MatID = StockMonth.MatID AND "
                                        "k.LocateID = StockMonth.LocateID))");
    QString set = QStringLiteral("EndQty = %1, EndTotal = %2").arg(line.arg(QStringLiteral("ChkQty")),
                                                                  line.arg(QStringLiteral("ChkCostTotal")));
    // Every use of the subquery needs the bill number once: two for quantity and total, then one
    // per size. After these come the bill number for EXISTS and the two month keys, so with 3
    // sizes there are 8 values.
    SqlParams params{checkId, checkId};
    for (int i = 1; i <= CheckBillLines::SizeWidth(); ++i) {
        set += QStringLiteral(", EndSize%1 = %2").arg(i).arg(line.arg(QStringLiteral("ChkSize%1").arg(i)));
        params << checkId;
    }
    params << checkId << yyyymm << QStringLiteral("C") + yyyymm;
    return inTransaction([&] {
        // Without EXISTS, month rows of goods that are not on the bill would get NULL from the
        // subqueries and lose their balances.
        SqlStatement update(QStringLiteral("UPDATE StockMonth SET %1 WHERE EXISTS (SELECT 1 FROM CheckBillList k "
                                           "WHERE k.CheckID = ? AND k.MatID = StockMonth.MatID AND "
                                           "k.LocateID = StockMonth.LocateID) AND YearMonth IN (?, ?)")
                                .arg(set));
        update.exec(params);
        return update.query().numRowsAffected();
    });
}

// Works on the stored lines, so the bill must be saved first. Only the counted packs, quantity and
// sizes become 0; the book side is left to ClearBook.
bool ClearCounted(const QString& checkId)
{
    if (refusedUnlessOpen(checkId, QStringLiteral("请先保存再清零实盘数"), QStringLiteral("此盘点单已经入帐!")))
        return false;
    return inTransaction([&] {
        return ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET ChkPackQty = 0, ChkQty = 0%1 WHERE CheckID = ?")
                              .arg(sizeList(QStringLiteral(", ChkSize%1 = 0"))),
                          {checkId});
    });
}

bool ClearBook(const QString& checkId)
{
    if (refusedUnlessOpen(checkId, QStringLiteral("请先保存再清零帐存数"), QStringLiteral("此盘点单已经入帐!")))
        return false;
    return inTransaction([&] {
        // The mirror of ClearCounted: the book quantities become 0 and the counted ones stay.
        return ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET OldPackQty = 0, OldQty = 0%1 WHERE CheckID = ?")
                              .arg(sizeList(QStringLiteral(", OldSize%1 = 0"))),
                          {checkId});
    });
}

// Replaces the book quantities of the bill's lines with the present stock. With sync, stock rows
// of the bill's warehouse that no line covers are added as new lines.
bool RefreshBook(const QString& checkId, bool sync)
{
    if (refusedUnlessOpen(checkId, QStringLiteral("盘点单尚未保存!"),
                          QStringLiteral("此盘点单已经入帐,不能再进行更新帐存数!")))
        return false;
    return inTransaction([&] {
        // The first stock row of the line's key; none: 0.
        const QString stock = QStringLiteral("COALESCE((SELECT s.%1 FROM Stock s WHERE s.ID = (SELECT MIN(s.ID) FROM "
                                             "Stock s WHERE %2)), 0)");
        // Each value is fetched by its own subquery, all with the same MIN(ID) rule, so quantity,
        // packs and sizes come from one stock row even if several share the key.
        QString set = QStringLiteral("OldQty = %1, OldPackQty = %2")
                          .arg(stock.arg(QStringLiteral("Qty"), bookKey()), stock.arg(QStringLiteral("PackQty"), bookKey()));
        for (int i = 1; i <= CheckBillLines::SizeWidth(); ++i)
            set += QStringLiteral(", OldSize%1 = %2").arg(i).arg(stock.arg(QStringLiteral("Size%1").arg(i), bookKey()));
        if (!ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET %1 WHERE CheckID = ?").arg(set), {checkId}))
            return false;
        if (!sync)
            return true;
        // Takes the warehouse from the stored header. The insert compares it for equality, so
        // stock in warehouses below it is not added.
        const QString locate = LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), checkId,
                                                QStringLiteral("LocateID"))
                                   .trimmed();
        const QString cost = roundedProduct(QStringLiteral("s.CostPrice"), QStringLiteral("s.Qty"));
        // New lines hold only the book side: the counted columns are not in the list and take the
        // table's defaults. The book total is price times quantity, so 3 pieces at 2.5 give 7.50.
        return ExecuteSQL(
            QStringLiteral("INSERT INTO CheckBillList (CheckID, MatID, Model, Model1, Model2, Model3, SOID, CostPrice, "
                           "OldCostTotal, LocateID, OldPackModel, OldPackQty, OldQty%1) SELECT ?, s.MatID, s.Model, "
                           "s.Model1, s.Model2, s.Model3, s.SOID, s.CostPrice, %2, s.LocateID, s.PackModel, "
                           "s.PackQty, s.Qty%3 FROM Stock s WHERE s.LocateID = ? AND NOT EXISTS (SELECT 1 FROM "
                           "CheckBillList WHERE CheckBillList.CheckID = ? AND %4) ORDER BY s.ID")
                .arg(sizeList(QStringLiteral(", OldSize%1")), cost, sizeList(QStringLiteral(", s.Size%1")), bookKey()),
            {checkId, locate, checkId});
    });
}

void CostsFromGoods(const QString& checkId)
{
    // Refers to both m and CheckBillList, so the expression is valid only inside the goods
    // subquery below.
    auto total = [](const QString& qty) {
        return roundedProduct(QStringLiteral("m.CostPrice"), QStringLiteral("CheckBillList.") + qty);
    };
    const QString goods = QStringLiteral("(SELECT %1 FROM MMF m WHERE m.MatID = CheckBillList.MatID)");
    inTransaction([&] {
        // The totals use the goods' price directly: in an UPDATE the right-hand sides see the row
        // as it was, so reading the line's CostPrice would give the old cost. EXISTS keeps lines
        // without a goods record from being set to NULL.
        return ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET CostPrice = %1, ChkCostTotal = %2, OldCostTotal = %3 "
                                         "WHERE CheckID = ? AND EXISTS (SELECT 1 FROM MMF m WHERE m.MatID = "
                                         "CheckBillList.MatID)")
                              .arg(goods.arg(QStringLiteral("m.CostPrice")), goods.arg(total(QStringLiteral("ChkQty"))),
                                   goods.arg(total(QStringLiteral("OldQty")))),
                          {checkId});
    });
}

bool GoodsAttributes(const QString& matId, QString& model, QString& costPrice)
{
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT Model, CostPrice FROM MMF WHERE MatID = ?"), {matId.trimmed()});
    // When the goods is unknown, model and costPrice keep the values the caller passed in.
    if (!q.next())
        return false;
    model = FieldText(q, 0).trimmed();
    costPrice = Money::fromVariant(q.value(1)).toPlainString();
    return true;
}

} // namespace CheckBillData
