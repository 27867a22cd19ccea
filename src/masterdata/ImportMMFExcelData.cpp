/*
 * Turns the rows of a spreadsheet into goods in MMF and writes a result text beside each row it
 * handles. Import maps sheet columns to fields by position through ColumnMap, finds a free column
 * with MarkColumn and checks the fields before anything is written. Each row then passes the code
 * check, the conversion of its cells and the insert, the last in a transaction of its own. A row
 * that fails is marked and passed over, but a failing category ends the run early, with later rows
 * unmarked and the tally untouched. RepairGoodsCodes stands apart and works on goods already
 * stored.
 */
#include "ImportMMFExcelData.h"

#include "BillNumbering.h"
#include "ColumnInputValue.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "GoodsRules.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QDir>
#include <QFileInfo>

namespace ImportMMFExcelData {

namespace {

const QString kGoods = QStringLiteral("MMF");
const QString kSeriesName = QStringLiteral("SeriesName");

// The category code of a cell: the root for a blank cell, the category of
// that name, or a new category "1" + two digits under the root.
QString categoryOf(const QString& cell)
{
    const QString name = cell.trimmed();
    if (name.isEmpty())
        return QStringLiteral("1");
    const QString found = LookupFieldValue(QStringLiteral("Series"), QStringLiteral("Name"), name,
                                           QStringLiteral("SeriesID"));
    if (!found.trimmed().isEmpty())
        return found;
    const QString code = GetNextCode(QStringLiteral("Series"), QStringLiteral("SeriesID"), QStringLiteral("1"), 2);
    InsertRow(QStringLiteral("Series"),
              {{QStringLiteral("SeriesID"), code}, {QStringLiteral("TreeID"), code}, {QStringLiteral("Name"), name}});
    return code;
}

// Sheet rows can be shorter than the mark column, so null cells fill the gap. A row of 3 cells
// marked at column 6 first grows to 7 cells.
void setMark(SheetTable& sheet, int row, int column, const QString& mark)
{
    while (sheet.rows.size() <= row)
        sheet.rows << QVariantList();
    QVariantList& cells = sheet.rows[row];
    while (cells.size() <= column)
        cells << QVariant();
    cells[column] = mark;
}

} // namespace

int MarkColumn(const SheetTable& sheet, int columnCount)
{
    // At least 1, so that a mark cannot overwrite the code in column 0. Each row is searched from
    // its right end down to the best column so far; a filled cell at index 7 moves the result to
    // 8.
    int column = qMax(1, columnCount);
    for (const QVariantList& row : sheet.rows)
        for (int c = int(row.size()) - 1; c >= column; --c)
            if (!row[c].isNull()) {
                column = c + 1;
                break;
            }
    return column;
}

QStringList ColumnMap(int columnCount)
{
    // A negative count gives an empty list, and a layout with fewer fields than asked for gives a
    // shorter one.
    return FormStyle::GetVisibleFieldNames(QStringLiteral("frmMat")).mid(0, qMax(0, columnCount));
}

QString SummaryText(const Tally& tally)
{
    if (tally.failed == 0)
        return QStringLiteral("导入数据完成,请查看Excel文件中最后一列的成功标记!");
    return QStringLiteral("导入数据完成: 成功%1行, 失败%2行,请查看Excel文件中最后一列的标记!")
        .arg(tally.imported)
        .arg(tally.failed);
}

Outcome Import(SheetTable& sheet, const Input& input, Tally* tally)
{
    const QStringList fields = ColumnMap(input.columnCount);
    const int n = MarkColumn(sheet, input.columnCount);
    const int seriesAt = IndexOfTrimmed(fields, kSeriesName);
    // Starts at 1 because column 0 is read as the code. SeriesName is let through although it is
    // no column of MMF: it is turned into SeriesID further down.
    for (int j = 1; j < fields.size(); ++j) {
        const QString f = fields[j].trimmed();
        if (j == seriesAt || IsKnownColumn(kGoods, f))
            continue;
        ShowMsgBox(QStringLiteral("字段") + f + QStringLiteral("在数据库中不存在,请不要导入此列!"),
                   MB_OK | MB_ICONWARNING);
        return Outcome::UnknownField;
    }
    // Sheet rows count from 1, indexes from 0. With startRow 2 and rowCount 20, first is 1 and
    // last is 21, which makes 21 rows, both ends included.
    const int first = qMax(1, input.startRow) - 1;
    // The count asked for, but never past the sheet's last row.
    const int last = int(qMin(qint64(first) + qMax(0, input.rowCount), qint64(sheet.rows.size()) - 1));
    for (int r = first; r <= last; ++r) {
        const QString code = sheet.text(r, 0).trimmed();
        if (code.isEmpty()) {
            setMark(sheet, r, n, kNoCode);
            continue;
        }
        try {
            // Rows imported earlier in this run are already committed, so a code repeated within
            // the sheet is caught here as well.
            if (KeyValueExists(kGoods, QStringLiteral("Code"), code)) {
                setMark(sheet, r, n, kDuplicate);
                continue;
            }
        } catch (const SqlError&) {
            setMark(sheet, r, n, kFailed);
            continue;
        }
        // The category first: a failure there ends the import.
        QVariantMap row;
        // Gathers the outcome of all conversions of the row; it is tested once after the loop,
        // before a transaction is opened.
        bool ok = true;
        for (int j = 1; j < fields.size(); ++j) {
            if (j == seriesAt)
                continue;
            if (auto v = ColumnInputValue(kGoods, fields[j].trimmed(), sheet.text(r, j), &ok))
                row.insert(fields[j].trimmed(), *v);
        }
        if (!ok) {
            setMark(sheet, r, n, kFailed);
            continue;
        }
        // Covers the category and the goods together, so a category made for this row is rolled
        // back if the goods cannot be inserted.
        DbTransaction tx;
        if (seriesAt > 0) {
            try {
                row.insert(QStringLiteral("SeriesID"), categoryOf(sheet.text(r, seriesAt)));
            } catch (const SqlError&) {
                tx.rollback();
                return Outcome::CategoryFailed;
            }
        }
        try {
            // MatID and Code are set after the sheet's columns, so they replace whatever a layout
            // column of the same name supplied.
            const QString matId = GoodsRules::NextMatID();
            row.insert(QStringLiteral("MatID"), matId);
            row.insert(QStringLiteral("Code"), code);
            InsertRow(kGoods, row);
            GoodsRules::MakeOwnKeyRow(matId);
            setMark(sheet, r, n, tx.commit() ? kDone : kFailed);
        } catch (const SqlError&) {
            tx.rollback();
            setMark(sheet, r, n, kFailed);
        }
    }
    // Counts by reading the marks back, so blank and repeated codes count as failed. The numbers
    // are added to what tally already holds.
    if (tally)
        for (int r = first; r <= last; ++r)
            ++(sheet.text(r, n) == kDone ? tally->imported : tally->failed);
    return Outcome::Done;
}

bool RepairGoodsCodes()
{
    try {
        // The inner IS NOT NULL matters: a single NULL in the list would make NOT IN unknown for
        // codes that are missing from it, and they would not be repaired.
        ExecuteSQL(QStringLiteral("UPDATE MMF SET LocateID = '1' WHERE COALESCE(LocateID, '') = ''"
                                  " OR LocateID NOT IN (SELECT LocateID FROM Locate WHERE LocateID IS NOT NULL)"));
        ExecuteSQL(QStringLiteral("UPDATE MMF SET SeriesID = '1' WHERE COALESCE(SeriesID, '') = ''"
                                  " OR SeriesID NOT IN (SELECT SeriesID FROM Series WHERE SeriesID IS NOT NULL)"));
    } catch (const SqlError&) {
        return false;
    }
    return true;
}

QString ResultPath(const QString& sourcePath)
{
    // completeBaseName cuts off just the last suffix: "goods.new.xls" becomes
    // "goods.new_导入结果.xlsx".
    const QFileInfo fi(sourcePath);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_导入结果.xlsx"));
}

} // namespace ImportMMFExcelData
