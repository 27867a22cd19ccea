#pragma once
// Pieces of the built-in table layouts: a band, and framed columns laid out
// from the left with their titles in a header band and their expressions in a
// rows band.

#include "ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

// The space a framed text keeps from each side rule, in mm.
inline constexpr double RptFramedTextInsetMm = 0.5;
// The width in mm a text takes on one line in the font, as pages paint it.
double RptTextWidthMm(const RptFont& font, const QString& text);
// The widest of the texts on one line in the font, in mm (one measure for many).
double RptWidestTextMm(const RptFont& font, const QStringList& texts);

RptBand RptMakeBand(RptBandType type, const QString& name, double height, const QString& dataset = {});

struct RptTableColumn {
    QString title;
    QString expr;
    double width = 20;
    bool number = false; // right-aligned
};
// A column printing the field of that name, titled with it.
RptTableColumn RptFieldColumn(const QString& field, double width);
// The same for a number field, shown with that many decimals, right-aligned.
RptTableColumn RptNumberColumn(const QString& field, double width, int decimals);
// Header objects are named headPrefix + n, row objects cellPrefix + n (n from 1).
// A column too narrow for its title at the table's font prints the title, and
// its numbers, in a smaller font.
void RptAddTableColumns(RptBand& header, RptBand& rows, const QList<RptTableColumn>& columns,
                        const QString& headPrefix, const QString& cellPrefix);
// The same with the titles titleHeight high at titleTop of the header band,
// below fields the header prints above them.
void RptAddTableColumns(RptBand& header, RptBand& rows, const QList<RptTableColumn>& columns,
                        const QString& headPrefix, const QString& cellPrefix, double titleTop, double titleHeight);
// The columns narrowed to width in all: the text columns give way first, the
// widest first; numbers only when the texts alone cannot make room.
QList<RptTableColumn> RptFitColumns(QList<RptTableColumn> columns, double width);
// The title band of the built-in layouts: the title centred over width, large and bold.
RptBand RptTitleBand(const QString& title, double width, double height = 12);
// A bill field a title or header band prints: "label：[dataset.column]".
struct RptBillField {
    const char* name;   // of the text object
    const char* label;
    const char* column; // of the dataset
};
// The fields three to a row across an A4 sheet, the rows 6 mm apart from top down.
QList<RptObject> RptBillFieldRows(const QString& dataset, const QList<RptBillField>& fields, double top);
// The page footer "n/m" of the built-in layouts.
RptBand RptPageNumberFooter();
// The same with the print date at the right end of width.
RptBand RptPageNumberDateFooter(double width);
// An A4 sheet turned across.
RptPage RptA4Across();
// The width inside the page's margins.
double RptPrintWidth(const RptPage& page);
// A layout of one page of the bands, in order, titled title.
RptTemplate RptOnePageTemplate(const QString& title, const QList<RptBand>& bands);
// The same on the page given (its bands replaced by bands).
RptTemplate RptOnePageTemplate(const QString& title, const QList<RptBand>& bands, RptPage page);
