#pragma once
// Spreadsheets for the whole program: list exports to .xlsx, and the sheets
// the imports read (.xlsx, .xls and .csv). No windows here; a long export
// reports its progress through a callback that can cancel it.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;

// Called now and then with the rows done and the rows in all; false cancels.
using SheetProgress = std::function<bool(int done, int total)>;

struct SheetColumn {
    QString caption;
    // Numbers are written as numbers; every other column is text, so codes
    // such as "000123" keep their leading zeros.
    bool numeric = false;
};

struct SheetExport {
    QString sheetName = QStringLiteral("KVSoft_软件");
    QString title;                 // row 3
    QList<SheetColumn> columns;    // header on row 5, rows from row 6
    int rowCount = 0;
    std::function<QString(int row, int column)> text;
    QStringList footer;            // one line after the rows, when given
    int fontSize = 10;

    // Several header rows from row 5 (one text per column in each) in place of
    // the captions' one row; the rows follow below them.
    QList<QStringList> headerRows;
    // Columns (0-based) whose header cells are merged from the first header
    // row down to the last.
    QList<int> mergedHeaderColumns;
    // Header cells centred, framed and on silver.
    bool framedHeader = false;
};

// Row and column (0-based) of the export's fixed lines.
constexpr int SheetTitleRow = 2;
constexpr int SheetHeaderRow = 4;
constexpr int SheetFirstDataRow = 5;

enum class SheetResult { Ok, Cancelled, Failed };

// A caption cut into levels at each "|" (one in first position does not cut):
// one text per level, the rest of the caption in the last level reached;
// levels beyond the parts stay empty, parts beyond the levels are dropped.
QStringList SplitCaptionLevels(const QString& caption, int levels);
// Turns the captions of sheet into levels header rows; a caption of one
// level is merged down over all of them (the first maxMerged such columns).
void SetSheetHeaderLevels(SheetExport& sheet, int levels, int maxMerged = 20);

// Writes sheet into a new .xlsx at path. A cancelled or failed export leaves
// no file behind.
SheetResult ExportSheetXlsx(const QString& path, const SheetExport& sheet, const SheetProgress& progress = {},
                            QString* error = nullptr);

// The columns of a model to export, by model column: captions from the
// horizontal header, texts from the display role. A column is numeric when its
// values are numbers (an SQL list model's field types; otherwise the values
// of its rows).
SheetExport SheetFromModel(const QAbstractItemModel* model, const QList<int>& columns);

// The font of a written cell.
struct SheetFont {
    QString name;              // empty keeps the sheet's default font
    double size = 0;           // points; 0 keeps the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 colour = 0;        // 0xRRGGBB
    bool operator==(const SheetFont&) const = default;
};

// A read sheet: rows of cells, each a QString, a double or null (an empty
// cell, in every file type). A number shown as a date or time is read as the
// text a person sees: "2026-03-01", "2026-03-01 08:30:00" or "08:30:00".
// A number shown as a percentage is the number the sheet holds (15% is 0.15),
// also when a CSV writes it "15%".
struct SheetTable {
    QList<QVariantList> rows;
    // Fonts of single cells for writing, keyed by (row, column); a cell
    // without one is written in the default font. Reading leaves it empty.
    QHash<QPair<int, int>, SheetFont> fonts;
    QVariant cell(int row, int column) const { return rows.value(row).value(column); }
    QString text(int row, int column) const;
    // Puts value at (row, column), growing the rows as needed.
    void setCell(int row, int column, const QVariant& value);
};

// Writes table as the single sheet of a new .xlsx at path, cell by cell: texts
// as texts, numbers as numbers, nothing for a null, each in its font when the
// table gives one. No title, header or other formats: the imports hand a read
// sheet back with their marks this way.
SheetResult WriteSheetXlsx(const QString& path, const SheetTable& table, QString* error = nullptr);

// Reads the first sheet of an .xlsx, .xls or .csv file (by extension). CSV
// text is UTF-8, or GBK when it is not valid UTF-8; its cells are texts.
// A file this reader does not take (a damaged or crafted .xlsx, a text that is
// neither UTF-8 nor GBK, an unpaired quote, more cells than a sheet holds) is
// refused with the reason in error, and out is left as it was.
bool ReadSheetFile(const QString& path, SheetTable& out, QString* error = nullptr);
