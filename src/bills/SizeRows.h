#pragma once
// Size columns and single sizes. Lines and stock rows carry their quantities
// in Size1 .. SizeN (N = OptSizeWidth); the per-size tables hold one row per
// non-zero size, so that reports can group by size. A scanned barcode names
// its goods and one size column by the barcode options of gSettings.

#include <QString>

// Deletes and refills the rows of keyValue in sizeTable from the size columns
// of sourceTable's rows with that key; every row when keyValue is empty. A
// warehouse key (KeyField "LocateID") takes the warehouse's whole subtree by
// Locate.TreeID. "SOListSize" also keeps the ordered quantity (DgSizeN) of a
// size. Runs in one transaction (joining the caller's); a failing statement
// is shown and passes on (SqlError). Unknown table or column names are refused.
void BuildSizeRows(const QString& SourceTable, const QString& SizeTable, const QString& KeyField,
                   const QString& KeyValue);

// Takes barcode apart into the goods part and the size column ("Size3") by
// OptBarcodeID, OptBarcodeIDLength, OptBarColorFix, OptBarColor, OptBarSize,
// OptSizeRule and OptSizeWidth. False when it does not fit; the two outputs
// then hold whatever was cut.
bool SplitBarcode(const QString& Barcode, QString& GoodsPart, QString& SizeField);

// The visible size column of the layout "frmMatSize" whose caption is
// sizeText: a caption holding the text, but not the text after X, 2, 3 or 4
// (so "L" is not "XL") and no default text with "size". When that leaves not
// exactly one column, the size group of the goods whose barcode is goodsPart
// picks the column whose caption in that group is the text; a goods without a
// group is told "没有定义尺码组或系统参数中尺码长度设置不对!". Empty when none.
QString SizeColumnOfCaption(const QString& GoodsPart, const QString& SizeText);
