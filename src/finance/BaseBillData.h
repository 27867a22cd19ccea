#pragma once
// What the finance bill base window does without a window: a bill (or one of
// its lines) kept in a section of the bill file "单据中间文件.ini", the
// look-ups behind typed provider and goods codes, and the spreadsheet a bill
// is exported to, laid out from the positions of the header controls.

#include "Money.h"
#include "Spreadsheet.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// A bill as the window shows it.
struct BillFileSnapshot {
    // Header controls by name, in the window's order: an edit's text, a check
    // box's "1"/"0", a label's caption.
    QList<QPair<QString, QString>> controls;
    bool isNew = true;
    bool modified = false;
    bool gridModified = false;
    bool billRed = false;
    // The grid with its title row; 0 counts when a read section holds none.
    int rowCount = 0;
    int colCount = 0;
    QList<QStringList> cells; // [row][column]
    QString cell(int row, int column) const { return cells.value(row).value(column); }
};

// Erases section and writes the bill: controls, flags, counts, then the cells
// row by row ("Cell" + column + row).
void WriteBillSection(const QString& section, const BillFileSnapshot& bill);
// Reads section back. controls holds only the names of controlNames the
// section has (the window keeps or empties the others); cells are read for the
// counts found, a missing one empty.
BillFileSnapshot ReadBillSection(const QString& section, const QStringList& controlNames);
bool BillSectionExists(const QString& section);

// One line: cells of columns 1 .. n as "Col1" .. "Coln" (values[0] is column 1).
void WriteLineSection(const QString& section, const QStringList& values);
// Columns 1 .. colCount - 1 of the section, a missing one empty.
QStringList ReadLineSection(const QString& section, int colCount);

// Number of providers whose code begins with text or whose name or mnemonic
// holds it; text becomes the first one's code. Typed wildcards match literally.
int FindProviderCode(QString& text);

// Goods whose code begins with text or whose mnemonic, English name or name
// holds it: -1 for none, else the count, and text becomes the first code.
int FindBillGoodsCode(QString& text);
struct BillGoodsFields {
    bool found = false;
    QString name, model, unit;
    Money costPrice;
};
BillGoodsFields ReadBillGoodsFields(const QString& code);

// Where the header controls of an exported bill go. A control is given by
// its top-left corner; the result is its (row, column) index within the
// header block: tops that lie more than 20 points below the last taken row
// position start a new one, lefts more than 40 points right of the last
// column position likewise, 13 of each at most. A control's row is the first
// position within 10 points of its top, its column the first within 30 of its
// left, 0 when there is none.
QList<QPair<int, int>> BillHeaderSheetCells(const QList<QPair<int, int>>& topLefts);

// A bill ready for the sheet.
struct BillSheetSource {
    QString title;
    SheetFont titleFont;
    struct Placed {
        QString text;
        int top = 0;
        int left = 0;
    };
    QList<Placed> header;
    QList<QStringList> grid; // [row][column], title row first
    QList<int> numericColumns; // grid columns written as numbers when they hold one
    SheetFont gridFont;
};

// Sheet rows and columns (0-based) of the bill's parts.
constexpr int BillSheetTitleRow = 1;
constexpr int BillSheetHeaderRow = 2;
constexpr int BillSheetGridRow = 11;
// The title's column: half the grid's column count, rounded as the
// spreadsheet program rounds a column number (a half to the even one), 1-based.
int BillSheetTitleColumn(int colCount);

SheetTable BuildBillSheet(const BillSheetSource& bill);
