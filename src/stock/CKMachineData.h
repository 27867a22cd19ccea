#pragma once
// The files exchanged with the stocktaking terminal, without a window: the
// scan file read into this workstation's rows of CKMachine (the rows the bill
// windows then turn into lines), and the goods and customer files written as
// dBASE tables for loading into the terminal. Files are GBK.

#include "Money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace CKMachineData {

// One row of the scan file.
struct ScanRow {
    QString BarCode;
    Money Qty;
};

// How the scan file is read.
struct ScanLayout {
    QString Separator = QStringLiteral(",");  // between barcode and quantity
    bool WithQty = false;                     // "文件数据中包含数量"
};

// The lines of a scan file's text: split at CR LF, LF or CR, each trimmed of
// blanks and control characters; an empty line is a line too, a final line
// break adds none.
QStringList ScanLines(const QString& text);

// The trimmed lines of a scan file's bytes: GBK, or UTF-8 when the file
// starts with its byte-order mark. False with the line (from 1) and the reason
// for a line holding bytes that are no text in that encoding, or a control
// character (a tab among them) inside it.
bool DecodeScanFile(const QByteArray& bytes, QStringList& lines, int& badLine, QString& error);

// One trimmed line as a row. Without quantities the whole line is the barcode
// with quantity 1; with quantities the barcode is the text before the first
// separator and the quantity the text after it (empty: 0), read as written
// (digits with a decimal point; no grouping or exponent). False with the
// reason in error for a quantity that is no such number, a line with a further
// separator (more fields than barcode and quantity), a non-empty line without
// the separator, or a barcode longer than the buffer holds.
bool ParseLine(const QString& line, const ScanLayout& layout, ScanRow& row, QString& error);

// The last scan file and separator (SoftUserMsg "000"); "," when no separator
// is kept.
void LastImport(QString& path, QString& separator);

// Reads the scan file at path into computerName's rows of CKMachine (replacing
// them when overwrite is set, else appending), and keeps path and separator.
// Blank lines are passed over. All in one unit: a missing file
// ("盘点接口文件不存在,请重输"), an unreadable or failing line (named with its
// number) or a failing statement is told and changes nothing.
// False when refused or failed.
bool Import(const QString& path, const ScanLayout& layout, bool overwrite, const QString& computerName);

// The three export paths of this workstation's settings ("盘点机接口").
struct ExportPaths {
    QString ProductFile;
    QString CustomerFile;
    QString SaleFile;
};
ExportPaths LoadExportPaths();
void SaveExportPaths(const ExportPaths& paths);

// The file an export writes for path: the file part without an extension
// gets ".DBF", in the path's folder.
QString DbfFilePath(const QString& path);
// The file part of DbfFilePath (name and extension), as the overwrite
// question names it.
QString DbfFileName(const QString& path);

// Writes the goods (ItemID, Item, MF1, Price1 .. MF4, Price4 by barcode) or the
// customers (Client, Name by code) as a new dBASE table at DbfFilePath(path),
// replacing a file that is there. Texts are cut to their field's GBK bytes.
// A failure is told; the file then stays as it was. False when failed.
bool ExportGoods(const QString& path);
bool ExportCustomers(const QString& path);

} // namespace CKMachineData
