/*
 * Writes the editing state of a bill as named values and reads such values, finds goods by typed
 * text, and lays a bill out as the cells of a sheet. The writing and reading functions share their
 * key names, so a key changed in one must change in its partner. BuildBillSheet passes the places
 * of the header controls through BillHeaderSheetCells, which groups near positions into common
 * rows and columns.
 */
#include "BaseBillData.h"

#include "GeneralRoutines.h"
#include "ListQuery.h"
#include "RecordNav.h"
#include "SqlServices.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString cellKey(int column, int row)
{
    return QStringLiteral("Cell%1%2").arg(column).arg(row);
}

// Sorted positions, each further one taken when it lies more than gap past the last taken.
QList<int> positions(QList<int> values, int gap)
{
    // At most this many positions are kept; larger values after that are dropped.
    constexpr int kMaxPositions = 13;
    std::sort(values.begin(), values.end());
    QList<int> taken;
    for (int v : values) {
        if (taken.size() == kMaxPositions)
            break;
        // The distance is measured from the last position taken, not from the last value seen.
        // With a gap of 20, the values 8, 12, 30 and 60 give 8, 30 and 60: 12 is not above 28, but
        // 30 is.
        if (taken.isEmpty() || v > taken.last() + gap)
            taken << v;
    }
    return taken;
}

// The first position near enough wins. With positions 8, 30 and 60 and a tolerance of 10, the
// value 40 gives index 1; a value near none of them, such as 19, gives 0.
int positionIndex(const QList<int>& taken, int value, int within)
{
    for (int i = 0; i < taken.size(); ++i)
        if (std::abs(value - taken[i]) <= within)
            return i;
    return 0;
}

} // namespace

void WriteBillSection(const QString& section, const BillFileSnapshot& bill)
{
    QList<QPair<QString, QString>> values = bill.controls;
    values << qMakePair(QStringLiteral("g_bIsNew"), flagText(bill.isNew))
           << qMakePair(QStringLiteral("f_bModified"), flagText(bill.modified))
           << qMakePair(QStringLiteral("grdModified"), flagText(bill.gridModified))
           << qMakePair(QStringLiteral("f_bBillRed"), flagText(bill.billRed))
           << qMakePair(QStringLiteral("RowCount"), QString::number(bill.rowCount))
           << qMakePair(QStringLiteral("ColCount"), QString::number(bill.colCount));
    for (int r = 0; r < bill.rowCount; ++r)
        for (int c = 0; c < bill.colCount; ++c)
            values << qMakePair(cellKey(c, r), bill.cell(r, c));
    WriteRecordSection(section, values);
}

BillFileSnapshot ReadBillSection(const QString& section, const QStringList& controlNames)
{
    BillFileSnapshot bill;
    for (const QString& name : controlNames) {
        // Tells a missing value from an empty one: a control without a stored value is left out of
        // the snapshot and not added as empty text.
        bool has = false;
        const QString v = ReadRecordValue(section, name, &has);
        if (has)
            bill.controls << qMakePair(name, v);
    }
    auto flag = [&section](const char* key) {
        return ReadRecordValue(section, QString::fromLatin1(key)) == QLatin1String("1");
    };
    bill.isNew = flag("g_bIsNew");
    bill.modified = flag("f_bModified");
    bill.gridModified = flag("grdModified");
    bill.billRed = flag("f_bBillRed");
    // A count that is missing, empty or not a small number leaves the grid's own.
    auto count = [&section](const char* key) {
        bool ok = false;
        const int n = ReadRecordValue(section, QString::fromLatin1(key)).trimmed().toInt(&ok);
        // So "12" gives 12, while "0", "-3", "10001" and "abc" give 0. With a count of 0 the loops
        // below read no cell.
        return ok && n > 0 && n <= 10000 ? n : 0;
    };
    bill.rowCount = count("RowCount");
    bill.colCount = count("ColCount");
    const int rows = bill.rowCount, cols = bill.colCount;
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        for (int c = 0; c < cols; ++c)
            line << ReadRecordValue(section, cellKey(c, r));
        bill.cells << line;
    }
    return bill;
}

bool BillSectionExists(const QString& section)
{
    return IniSectionExists(RecordIniName, section);
}

void WriteLineSection(const QString& section, const QStringList& values)
{
    QList<QPair<QString, QString>> keys;
    // Keys count from 1: values[0] goes to Col1.
    for (int i = 0; i < values.size(); ++i)
        keys << qMakePair(QStringLiteral("Col%1").arg(i + 1), values[i]);
    WriteRecordSection(section, keys);
}

QStringList ReadLineSection(const QString& section, int colCount)
{
    QStringList values;
    // Column 0 of the grid is not part of the section, so a colCount of 5 reads Col1 to Col4 and
    // returns four values.
    for (int c = 1; c < colCount; ++c)
        values << ReadRecordValue(section, QStringLiteral("Col%1").arg(c));
    return values;
}

int FindProviderCode(QString& text)
{
    return FindProvider(text, true);
}

// Returns the number of matches, or -1 both for no match and for a failed query. On a match the
// text is replaced by the first code in order, even when there are several: three hits return 3
// with the lowest code in text. Without a match the text stays as typed.
int FindBillGoodsCode(QString& text)
{
    const QString contains = LikeContainsPattern(text);
    const QString sql = QStringLiteral("SELECT Code FROM MMF WHERE %1 OR %2 OR %3 OR %4 ORDER BY Code")
                            .arg(LikeSql(QStringLiteral("Code")), LikeSql(QStringLiteral("PYDM")),
                                 LikeSql(QStringLiteral("EnglishName")), LikeSql(QStringLiteral("Name")));
    QSqlQuery q = NewQuery();
    // The values follow the order of the conditions: the code has to begin with the text, the
    // other three columns may contain it anywhere.
    if (!OpenQuerySQL(q, sql, {LikePrefixPattern(text), contains, contains, contains}))
        return -1;
    int n = 0;
    while (q.next()) {
        if (n == 0)
            text = FieldText(q, 0).trimmed();
        ++n;
    }
    return n == 0 ? -1 : n;
}

// A failed query and an unknown code look the same to the caller: found is not set and the other
// fields keep their defaults.
BillGoodsFields ReadBillGoodsFields(const QString& code)
{
    BillGoodsFields out;
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT Name, Model, Unit, CostPrice FROM MMF WHERE Code = ?"), {code})
        || !q.next())
        return out;
    out.found = true;
    out.name = FieldText(q, 0);
    out.model = FieldText(q, 1);
    out.unit = FieldText(q, 2);
    out.costPrice = Money::fromVariant(q.value(3));
    return out;
}

// Returns one row and column pair for each control, in the order given. The controls (10, 20) and
// (15, 200) become (0, 0) and (0, 1): the tops differ by 5 and share a row, the lefts differ by
// more than 40 and open a second column.
QList<QPair<int, int>> BillHeaderSheetCells(const QList<QPair<int, int>>& topLefts)
{
    QList<int> tops, lefts;
    for (const auto& [top, left] : topLefts)
        tops << top, lefts << left;
    const QList<int> rows = positions(tops, 20);
    const QList<int> cols = positions(lefts, 40);
    QList<QPair<int, int>> out;
    for (const auto& [top, left] : topLefts)
        out << qMakePair(positionIndex(rows, top, 10), positionIndex(cols, left, 30));
    return out;
}

// Counts from 1 and gives at least 1. Halves round to the even number in the default rounding
// mode, so 5 columns give 2 and 7 give 4.
int BillSheetTitleColumn(int colCount)
{
    return qMax(1, int(std::nearbyint(colCount / 2.0)));
}

SheetTable BuildBillSheet(const BillSheetSource& bill)
{
    SheetTable sheet;
    const int colCount = bill.grid.isEmpty() ? 0 : int(bill.grid.first().size());
    // Sheet cells count from 0, hence the minus one; an empty grid puts the title in column 0.
    const int titleCol = BillSheetTitleColumn(colCount) - 1;
    sheet.setCell(BillSheetTitleRow, titleCol, bill.title);
    sheet.fonts.insert(qMakePair(BillSheetTitleRow, titleCol), bill.titleFont);

    QList<QPair<int, int>> topLefts;
    for (const auto& placed : bill.header)
        topLefts << qMakePair(placed.top, placed.left);
    const QList<QPair<int, int>> cells = BillHeaderSheetCells(topLefts);
    // cells has one entry for each header control in the same order, so one index serves both.
    for (int i = 0; i < bill.header.size(); ++i) {
        const int row = BillSheetHeaderRow + cells[i].first, col = cells[i].second;
        sheet.setCell(row, col, bill.header[i].text);
        sheet.fonts.insert(qMakePair(row, col), bill.gridFont);
    }

    for (int r = 0; r < bill.grid.size(); ++r) {
        const QStringList& line = bill.grid[r];
        for (int c = 0; c < line.size(); ++c) {
            const int row = BillSheetGridRow + r, col = c;
            // Starts as text and becomes a number only in a numeric column below the title row,
            // and only if it parses as an amount. The C locale reads the decimal point the same
            // way under any regional setting.
            QVariant value = line[c];
            // Amounts and quantities stay numbers; the title row is text.
            if (r > 0 && bill.numericColumns.contains(c))
                if (const auto m = Money::parse(line[c].trimmed()))
                    value = QLocale::c().toDouble(m->toPlainString());
            sheet.setCell(row, col, value);
            sheet.fonts.insert(qMakePair(row, col), bill.gridFont);
        }
    }
    return sheet;
}
