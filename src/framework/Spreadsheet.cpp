/*
 * Writes sheets to .xlsx with libxlsxwriter and reads .xlsx, .xls, .csv and .txt files into a
 * SheetTable. A write builds the workbook, closes it and then reopens the finished archive to
 * shorten the numbers in it. A read picks its reader by the file extension: zipped XML through
 * pugixml, the binary records of a compound file, or decoded text. The readers give up by throwing
 * SheetRefused, which ReadSheetFile turns into an error text. Cells are collected in a local table
 * first, so the caller's table changes only after a complete read.
 */
#include "Spreadsheet.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Rows between two progress calls in ExportSheetXlsx, and so also the distance between two chances
// to cancel.
constexpr int kProgressStep = 500;

bool numberFrom(const QString& text, double& value)
{
    // Commas are dropped wherever they stand, so "1,234.50" reads as 1234.5. The C locale below
    // keeps the point as the decimal mark whatever the user's settings are.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

bool isNumberType(int typeId)
{
    // Bool and the date types fall to the default, so a column of them is exported as text.
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The writer prints a number's binary value to 16 digits, so 0.07 reaches the
// file as 0.07000000000000001. Each value of the sheet is put back as the
// shortest decimal that reads as the same number: an amount as it was written.
bool writeNumbersAsDecimals(const QString& path, QString* error)
{
    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &zerr);
    if (!z) {
        setError(error, QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    // Both writers add a single worksheet, and libxlsxwriter stores the first one under this name.
    const char* name = "xl/worksheets/sheet1.xml";
    zip_stat_t st;
    zip_stat_init(&st);
    QByteArray xml;
    // An entry that is absent or has no known size leaves xml empty; the loop then finds no value
    // and the file stays as it was written.
    if (zip_stat(z, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        xml.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen(z, name, 0);
        const zip_int64_t n = f ? zip_fread(f, xml.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        if (n < 0 || zip_uint64_t(n) != st.size) {
            zip_discard(z);
            setError(error, QStringLiteral("cannot read %1").arg(path));
            return false;
        }
    }
    QByteArray out;
    out.reserve(xml.size());
    bool changed = false;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = xml.indexOf("<v>", at);
        const qsizetype close = open < 0 ? -1 : xml.indexOf("</v>", open);
        if (close < 0)
            break;
        // Copies everything up to and including the opening tag. Since at is moved to the closing
        // tag afterwards, that tag is copied at the start of the next round or with the tail.
        out += QByteArrayView(xml).sliced(at, open + 3 - at);
        const QByteArray value = xml.mid(open + 3, close - open - 3);
        bool ok = false;
        // Whole numbers and the indexes of shared strings have no decimal point and pass through
        // unchanged.
        const double v = value.contains('.') ? value.toDouble(&ok) : 0;
        const QByteArray shortest = ok ? QByteArray::number(v, 'g', QLocale::FloatingPointShortest) : QByteArray();
        // 0.07000000000000001 becomes 0.07. A value whose shortest form needs an exponent, such as
        // 1.5e-05, keeps the text the writer gave it.
        if (ok && shortest.size() < value.size() && !shortest.contains('e')) {
            out += shortest;
            changed = true;
        } else {
            out += value;
        }
        at = close;
    }
    if (!changed) {
        // Discarding closes the archive without touching the file on disk.
        zip_discard(z);
        return true;
    }
    out += QByteArrayView(xml).sliced(at);
    // The last argument 0 leaves the buffer in the ownership of out, so out must live and stay
    // unchanged until zip_close has returned.
    zip_source_t* src = zip_source_buffer(z, out.constData(), zip_uint64_t(out.size()), 0);
    if (!src || zip_file_replace(z, zip_uint64_t(zip_name_locate(z, name, 0)), src, 0) < 0) {
        // The archive takes over a source only when the replacement succeeds; after a failure it
        // still belongs to this function.
        if (src)
            zip_source_free(src);
        zip_discard(z);
        setError(error, QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    // The buffer is read when the archive is closed.
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded to free it.
        zip_discard(z);
        setError(error, QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

} // namespace

// ---- export

SheetResult ExportSheetXlsx(const QString& path, const SheetExport& sheet, const SheetProgress& progress,
                            QString* error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        setError(error, QStringLiteral("cannot create %1").arg(path));
        return SheetResult::Failed;
    }
    // Excel allows at most 31 characters in a sheet name. Without a name the null pointer lets the
    // library choose its default.
    const QByteArray sheetName = sheet.sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.constData());
    // Formats belong to the workbook and are freed with it, so nothing here releases them.
    auto font = [&](lxw_format* f) {
        format_set_font_name(f, "宋体");
        format_set_font_size(f, sheet.fontSize);
        return f;
    };
    lxw_format* textFmt = font(workbook_add_format(wb));
    // The "@" format marks cells as text, so Excel leaves an entry such as 00123 alone when the
    // user edits it.
    format_set_num_format(textFmt, "@");
    lxw_format* numberFmt = font(workbook_add_format(wb));
    lxw_format* headerFmt = font(workbook_add_format(wb));
    format_set_bold(headerFmt);
    format_set_num_format(headerFmt, "@");
    // The first header row is bold; with several, the lower ones are not.
    lxw_format* lowerHeaderFmt = font(workbook_add_format(wb));
    format_set_num_format(lowerHeaderFmt, "@");
    if (sheet.framedHeader)
        for (lxw_format* f : {headerFmt, lowerHeaderFmt}) {
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_border_color(f, LXW_COLOR_BLACK);
            format_set_bg_color(f, LXW_COLOR_SILVER);
        }

    const int cols = int(sheet.columns.size());
    // Empty texts are not written as cells, so the column format is what an empty position shows
    // when someone types into it later.
    for (int c = 0; c < cols; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), LXW_DEF_COL_WIDTH,
                             sheet.columns[c].numeric ? numberFmt : textFmt);
    auto writeText = [&](int row, int col, const QString& t, lxw_format* f) {
        if (!t.isEmpty())
            worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), t.toUtf8().constData(), f);
    };
    // In a numeric column a text that does not parse as a number is still written, as text, so no
    // content is lost.
    auto writeCell = [&](int row, int col, const QString& t) {
        double v = 0;
        if (sheet.columns[col].numeric && numberFrom(t, v))
            worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), v, numberFmt);
        else
            writeText(row, col, t, textFmt);
    };

    // The title goes to column index 3, or to the last column of a narrower sheet: two columns
    // give index 1, none gives 0.
    writeText(SheetTitleRow, qMin(3, qMax(0, cols - 1)), sheet.title, textFmt);
    // Without header rows the column captions form a single one. The data starts right below the
    // header, so three header rows put the first record at SheetHeaderRow + 3.
    const int headerRows = sheet.headerRows.isEmpty() ? 1 : int(sheet.headerRows.size());
    const int firstDataRow = SheetHeaderRow + headerRows;
    auto headerText = [&](int r, int c) {
        return sheet.headerRows.isEmpty() ? sheet.columns[c].caption : sheet.headerRows[r].value(c);
    };
    for (int r = 0; r < headerRows; ++r)
        for (int c = 0; c < cols; ++c) {
            lxw_format* f = r == 0 ? headerFmt : lowerHeaderFmt;
            const QString t = headerText(r, c);
            // Framed cells are framed even when empty.
            if (sheet.framedHeader && t.isEmpty())
                worksheet_write_blank(ws, lxw_row_t(SheetHeaderRow + r), lxw_col_t(c), f);
            else
                writeText(SheetHeaderRow + r, c, t, f);
        }
    // A merge needs at least two cells, so a single header row has none. Merging writes the top
    // caption again in headerFmt and covers the lower cells written above.
    if (headerRows > 1)
        for (int c : sheet.mergedHeaderColumns) {
            if (c < 0 || c >= cols)
                continue;
            const QByteArray t = headerText(0, c).toUtf8();
            worksheet_merge_range(ws, lxw_row_t(SheetHeaderRow), lxw_col_t(c), lxw_row_t(firstDataRow - 1),
                                  lxw_col_t(c), t.constData(), headerFmt);
        }
    bool cancelled = false;
    for (int r = 0; r < sheet.rowCount; ++r) {
        // With 1200 rows this calls progress at 0, 500 and 1000; a false answer ends the export.
        // The call after the file is finished reports 1200 of 1200, and its answer is ignored.
        if (progress && r % kProgressStep == 0 && !progress(r, sheet.rowCount)) {
            cancelled = true;
            break;
        }
        for (int c = 0; c < cols; ++c)
            writeCell(firstDataRow + r, c, sheet.text ? sheet.text(r, c) : QString());
    }
    if (cancelled) {
        // Closing is what writes the file, so a cancelled export frees the workbook instead.
        lxw_workbook_free(wb);
        QFile::remove(path);
        return SheetResult::Cancelled;
    }
    if (!sheet.footer.isEmpty())
        for (int c = 0; c < cols; ++c)
            writeCell(firstDataRow + sheet.rowCount, c, sheet.footer.value(c));
    // Closing also frees the workbook and its formats, even when it fails, so wb must not be used
    // after this line.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        setError(error, QString::fromUtf8(lxw_strerror(rc)));
        QFile::remove(path);
        return SheetResult::Failed;
    }
    if (!writeNumbersAsDecimals(path, error)) {
        QFile::remove(path);
        return SheetResult::Failed;
    }
    if (progress)
        progress(sheet.rowCount, sheet.rowCount);
    return SheetResult::Ok;
}

SheetResult WriteSheetXlsx(const QString& path, const SheetTable& table, QString* error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        setError(error, QStringLiteral("cannot create %1").arg(path));
        return SheetResult::Failed;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // One format per distinct font, owned by the workbook.
    QList<QPair<SheetFont, lxw_format*>> formats;
    // A cell without a font of its own gets the null format, which is the library's default.
    // Otherwise cells with equal fonts share a format, found by a linear search, so the cost grows
    // with the number of distinct fonts.
    auto formatFor = [&](int r, int c) -> lxw_format* {
        const auto it = table.fonts.constFind(qMakePair(r, c));
        if (it == table.fonts.constEnd())
            return nullptr;
        for (const auto& [font, format] : formats)
            if (font == *it)
                return format;
        lxw_format* f = workbook_add_format(wb);
        if (!it->name.isEmpty())
            format_set_font_name(f, it->name.toUtf8().constData());
        if (it->size > 0)
            format_set_font_size(f, it->size);
        if (it->bold)
            format_set_bold(f);
        if (it->italic)
            format_set_italic(f);
        if (it->underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // The writer reads 0 as "no colour"; black has its own value.
        format_set_font_color(f, it->colour == 0 ? LXW_COLOR_BLACK : lxw_color_t(it->colour & 0xFFFFFF));
        formats << qMakePair(*it, f);
        return f;
    };
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList& row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row[c];
            // A null cell is not written, so a font set for it has no effect.
            if (v.isNull())
                continue;
            lxw_format* format = formatFor(r, c);
            // Only doubles become numbers in the sheet; an int or a date goes out as its text.
            if (v.typeId() == QMetaType::Double)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), format);
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), format);
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        setError(error, QString::fromUtf8(lxw_strerror(rc)));
        QFile::remove(path);
        return SheetResult::Failed;
    }
    if (!writeNumbersAsDecimals(path, error)) {
        QFile::remove(path);
        return SheetResult::Failed;
    }
    return SheetResult::Ok;
}

QStringList SplitCaptionLevels(const QString& caption, int levels)
{
    QStringList out;
    QString rest = caption;
    for (int level = 0; level < levels; ++level) {
        // The search starts at index 1, so a bar in first place belongs to the text. "A|B" at
        // three levels gives "A", "B" and an empty text; "A|B|C" at two levels gives "A" and "B".
        const qsizetype bar = rest.indexOf(QLatin1Char('|'), 1);
        if (bar > 0) {
            out << rest.left(bar);
            rest = rest.mid(bar + 1);
        } else {
            out << rest;
            rest.clear();
        }
    }
    return out;
}

void SetSheetHeaderLevels(SheetExport& sheet, int levels, int maxMerged)
{
    // At least one header row is kept, whatever the caller passes.
    levels = qMax(1, levels);
    sheet.headerRows = QList<QStringList>(levels);
    sheet.mergedHeaderColumns.clear();
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const QString caption = sheet.columns[c].caption;
        const QStringList parts = SplitCaptionLevels(caption, levels);
        for (int r = 0; r < levels; ++r)
            sheet.headerRows[r] << parts.value(r);
        // A caption without levels fills only the top row, so its column is merged down over the
        // whole header. Only the first maxMerged such columns, from left to right, are merged.
        if (caption.indexOf(QLatin1Char('|'), 1) < 0 && sheet.mergedHeaderColumns.size() < maxMerged)
            sheet.mergedHeaderColumns << c;
    }
    sheet.framedHeader = true;
}

SheetExport SheetFromModel(const QAbstractItemModel* model, const QList<int>& columns)
{
    SheetExport s;
    if (!model)
        return s;
    const auto* sqlModel = qobject_cast<const QSqlQueryModel*>(model);
    for (int c : columns) {
        SheetColumn col;
        col.caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // For a query model the field type decides first, which also works for a result without
        // rows.
        if (sqlModel && sqlModel->record().count() > c) {
            col.numeric = isNumberType(sqlModel->record().field(c).metaType().id());
            // SQLite reports declared NUMERIC columns by their values.
            if (!col.numeric && sqlModel->rowCount() > 0)
                col.numeric = isNumberType(model->data(model->index(0, c), Qt::EditRole).typeId());
        } else {
            // Other models are judged by up to 50 leading rows. Empty values are passed over, and
            // the column is numeric if at least one value is left and all of them are numbers.
            bool any = false, all = true;
            for (int r = 0; r < qMin(model->rowCount(), 50); ++r) {
                const QVariant v = model->data(model->index(r, c), Qt::EditRole);
                if (v.isNull() || v.toString().isEmpty())
                    continue;
                any = true;
                all = all && isNumberType(v.typeId());
            }
            col.numeric = any && all;
        }
        s.columns << col;
    }
    s.rowCount = model->rowCount();
    // The lambda copies the column list but keeps only a pointer to the model, so the model must
    // live until the export is done. It delivers the displayed text; a grouped amount such as
    // "1,234.50" becomes a number again in numberFrom.
    s.text = [model, columns](int row, int column) {
        return model->data(model->index(row, columns.value(column)), Qt::DisplayRole).toString();
    };
    return s;
}

// ---- reading

void SheetTable::setCell(int row, int column, const QVariant& value)
{
    // Negative positions are ignored. Beyond that the table grows just far enough to hold the
    // cell, so rows may differ in length.
    if (row < 0 || column < 0)
        return;
    while (rows.size() <= row)
        rows.append(QVariantList());
    QVariantList& cells = rows[row];
    while (cells.size() <= column)
        cells.append(QVariant());
    cells[column] = value;
}

QString SheetTable::text(int row, int column) const
{
    const QVariant v = cell(row, column);
    // Fifteen digits hide the binary remainder: 0.30000000000000004 is shown as 0.3. Whole numbers
    // of up to 15 digits keep all of them.
    if (v.typeId() == QMetaType::Double)
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

namespace {

// What a read may take: Excel's own sheet size, and a bound on the cells and
// bytes held, so a crafted file is refused instead of exhausting memory.
constexpr int kMaxRows = 1048576;
// Equal to the column name XFD: 24 * 676 + 6 * 26 + 4.
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxCells = 2000000;
// Bounds one unpacked zip entry and the workbook stream of an .xls file; the limit below applies
// to a whole .xls, .csv or .txt file before it is loaded.
constexpr qint64 kMaxEntryBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxTextBytes = 128 * 1024 * 1024;
constexpr int kMaxXmlDepth = 64;

// A file the reader refuses; the text is shown to the user.
struct SheetRefused {
    // Thrown by refuse and caught in readXls or ReadSheetFile; it must not get out of this source.
    QString reason;
};

[[noreturn]] void refuse(const QString& reason)
{
    throw SheetRefused{reason};
}

// Counts the cells a read holds against kMaxCells.
struct CellBudget {
    qint64 used = 0;
    void take(qint64 n)
    {
        // The .xlsx and .xls readers count before they grow a list, and they count rows as well as
        // cells. In an empty table a lone cell in the last column of row 1000 takes 1000 for the
        // rows and 16384 for its own row.
        used += n;
        if (used > kMaxCells)
            refuse(QStringLiteral("表格过大(超过%1个单元格),不能读入").arg(kMaxCells));
    }
};

QByteArray zipEntry(zip_t* z, const char* name)
{
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    // A missing entry is not an error here. The caller decides: styles and shared strings may be
    // absent, the worksheet may not.
    if (zip_stat(z, name, 0, &st) != 0)
        return out;
    // The declared size is only a claim: it bounds the read, and a claim
    // beyond the limit is refused before anything is allocated.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(kMaxEntryBytes))
        refuse(QStringLiteral("文件中的%1过大,不能读入").arg(QString::fromUtf8(name)));
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f)
        refuse(QStringLiteral("文件中的%1已损坏").arg(QString::fromUtf8(name)));
    out.resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    // A short read means that the packed data does not hold what the directory promises.
    if (n < 0 || zip_uint64_t(n) != st.size)
        refuse(QStringLiteral("文件中的%1已损坏").arg(QString::fromUtf8(name)));
    return out;
}

// Deeper than any sheet nests; the text walk below recurses.
void checkDepth(const pugi::xml_document& doc, const char* part)
{
    struct Walker : pugi::xml_tree_walker {
        bool tooDeep = false;
        bool for_each(pugi::xml_node&) override
        {
            // Returning false ends the walk at the first node that is too deep.
            tooDeep = depth() > kMaxXmlDepth;
            return !tooDeep;
        }
    } w;
    // traverse is not const in pugixml, but this walker changes nothing in the document.
    const_cast<pugi::xml_document&>(doc).traverse(w);
    if (w.tooDeep)
        refuse(QStringLiteral("文件中的%1嵌套过深,不能读入").arg(QString::fromUtf8(part)));
}

// Returns false for an empty or unparsable part, which readXlsx treats as absent unless it is the
// worksheet itself. A part nested too deep refuses the whole file.
bool loadXml(pugi::xml_document& doc, const QByteArray& xml, const char* part)
{
    // A text of blanks alone is a value, as .xls and .csv keep it.
    if (xml.isEmpty() || !doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return false;
    checkDepth(doc, part);
    return true;
}

// Column index of a cell reference such as "AB12": one to three capital
// letters up to "XFD", then the row number. -1 when ref is not one.
int columnOfRef(const char* ref)
{
    // Letters are digits to base 26 with A as 1. For "AB12", A gives 1, B gives 1 * 26 + 2 = 28,
    // and the 0-based result is 27.
    int col = 0, letters = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref, ++letters) {
        if (letters == 3)
            return -1;
        col = col * 26 + (*ref - 'A' + 1);
    }
    // The row part may not start with 0, so "A0" is no reference, and neither is a name past XFD.
    if (letters == 0 || col > kMaxColumns || *ref < '1' || *ref > '9')
        return -1;
    for (; *ref; ++ref)
        if (*ref < '0' || *ref > '9')
            return -1;
    return col - 1;
}

// The 0-based row of a row element's "r" (1 .. kMaxRows); the next row without one.
int rowOfNode(const pugi::xml_node& row, int next)
{
    const pugi::xml_attribute a = row.attribute("r");
    // The attribute is optional; the caller passes the number of rows it holds so far, which
    // places the row directly after them.
    if (!a)
        return next;
    const QByteArray text = QByteArray(a.value()).trimmed();
    bool ok = false;
    const qlonglong r = text.toLongLong(&ok);
    // The range is checked before the value is narrowed to int and before any list grows to that
    // row.
    if (!ok || r < 1 || r > kMaxRows)
        refuse(QStringLiteral("行号不正确: %1").arg(QString::fromUtf8(text.left(20))));
    return int(r - 1);
}

QByteArray localName(const pugi::xml_node& n)
{
    // Drops a namespace prefix, so "x:row" and "row" are treated alike. Text nodes have an empty
    // name, which matches none of the names asked for.
    return QByteArray(n.name()).split(':').last();
}

// The text of a string item: its <t> elements, rich-text runs joined, phonetic hints left out.
QString allText(const pugi::xml_node& node)
{
    QString s;
    // Runs such as <r><t>AB</t></r><r><t>C</t></r> give "ABC". The recursion is bounded because
    // loadXml has already limited the depth.
    for (pugi::xml_node child : node.children()) {
        const QByteArray name = localName(child);
        if (name == "t")
            s += QString::fromUtf8(child.text().get());
        else if (name != "rPh")
            s += allText(child);
    }
    return s;
}

// What a number format shows a number as: a date, a time of day, both, or a number.
enum class NumberShown { Number, Date, Time, DateTime };

// Excel's built-in formats of dates and times (the Chinese ones among them).
NumberShown builtInFormat(int id)
{
    // These ids count only when the file does not define the same id itself; see the lookup in
    // readXlsx and readBiff8.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || (id >= 57 && id <= 58))
        return NumberShown::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return NumberShown::Time;
    if (id == 22)
        return NumberShown::DateTime;
    return NumberShown::Number;
}

// A format code read for its date and time parts: quoted text, escaped
// characters and bracketed colours or locales say nothing about them.
NumberShown formatCodeShows(const QString& code)
{
    // In "yyyy-mm-dd hh:mm" the y sets date and the h sets time, so the second mm adds nothing and
    // the result is DateTime. In "hh:mm" the h comes first and the result stays Time.
    bool date = false, time = false;
    // The first section applies to positive numbers. That is enough here, because shownNumber
    // returns negative values unformatted.
    const QString section = code.section(QLatin1Char(';'), 0, 0);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i].toLower();
        if (ch == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            // Jumps to the closing quote; without one the rest of the section is quoted and the
            // loop ends.
            i = close < 0 ? section.size() : close;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            // The character after a backslash, an underscore or an asterisk is a literal, a width
            // or a filler, so a letter there is no date part.
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // Elapsed time ([h], [mm], [ss]) is a time; colours and locales are not.
            if (!inside.isEmpty() && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') ||
                                      inside[0] == QLatin1Char('s')))
                time = true;
            i = close < 0 ? section.size() : close;
        } else if (ch == QLatin1Char('y') || ch == QLatin1Char('d')) {
            date = true;
        } else if (ch == QLatin1Char('h') || ch == QLatin1Char('s')) {
            time = true;
        } else if (ch == QLatin1Char('m')) {
            date = date || !time;  // minutes follow hours; months stand alone
        }
    }
    if (date && time)
        return NumberShown::DateTime;
    if (date)
        return NumberShown::Date;
    return time ? NumberShown::Time : NumberShown::Number;
}

// A date serial as a person sees it in the sheet: "2026-03-01", with its time
// "2026-03-01 08:30:00", a time alone "08:30:00".
QVariant shownNumber(double value, NumberShown shown, bool from1904)
{
    // Numbers that are negative, not finite or above the upper bound cannot be shown as a date and
    // stay plain numbers.
    if (shown == NumberShown::Number || !std::isfinite(value) || value < 0 || value > 2958466)
        return value;
    // The whole part counts days and the fraction is the share of a day. 46082.3541666667 gives
    // 46082 days, which is 2026-03-01, and 30600 seconds, which is 08:30:00.
    const qint64 days = qint64(std::floor(value));
    qint64 seconds = qint64(std::llround((value - double(days)) * 86400));
    // Excel counts a 29 February 1900 that never existed. Starting at 1899-12-30 makes up for it,
    // so serials from 61 (1900-03-01) on give the right day.
    QDate date = (from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(days);
    // Rounding can reach a full day: a time of 23:59:59.6 becomes 86400 seconds. Without the carry
    // the clock would wrap to 00:00:00 on the old date.
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (shown) {
    case NumberShown::Date:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case NumberShown::Time:
        return time.toString(QStringLiteral("HH:mm:ss"));
    default:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
}

void readXlsx(const QString& path, SheetTable& out)
{
    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!z)
        refuse(QStringLiteral("文件%1不是有效的xlsx文件").arg(path));
    // Closes the archive on each way out, including the exceptions thrown by refuse.
    struct Closer {
        zip_t* z;
        ~Closer() { zip_close(z); }
    } closer{z};
    // The first sheet of the workbook and the file that holds it.
    QString target = QStringLiteral("xl/worksheets/sheet1.xml");
    pugi::xml_document wbDoc, relDoc;
    // If either part is absent or unreadable, target keeps the usual name of the first sheet.
    if (loadXml(wbDoc, zipEntry(z, "xl/workbook.xml"), "xl/workbook.xml") &&
        loadXml(relDoc, zipEntry(z, "xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels")) {
        pugi::xpath_node sheet = wbDoc.select_node("//*[local-name()='sheet']");
        const char* rid = nullptr;
        // The relationship id may carry any namespace prefix, so the attribute is found by its
        // ending ":id"; "sheetId" does not match because it has no colon.
        for (pugi::xml_attribute a : sheet.node().attributes())
            if (QByteArray(a.name()).endsWith(":id"))
                rid = a.value();
        if (rid) {
            for (pugi::xpath_node rel : relDoc.select_nodes("//*[local-name()='Relationship']"))
                if (QByteArray(rel.node().attribute("Id").value()) == rid) {
                    QString t = QString::fromUtf8(rel.node().attribute("Target").value());
                    // A target is relative to xl/ unless it starts with a slash:
                    // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml", while
                    // "/xl/worksheets/sheet2.xml" only loses the slash, since zip names have none.
                    target = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
                }
        }
    }
    // What each cell style shows its numbers as.
    QList<NumberShown> styles;
    pugi::xml_document stDoc;
    if (loadXml(stDoc, zipEntry(z, "xl/styles.xml"), "xl/styles.xml")) {
        QHash<int, NumberShown> formats;
        for (pugi::xpath_node f : stDoc.select_nodes("//*[local-name()='numFmts']/*[local-name()='numFmt']"))
            formats.insert(f.node().attribute("numFmtId").as_int(),
                           formatCodeShows(QString::fromUtf8(f.node().attribute("formatCode").value())));
        // A cell's "s" attribute is a position in cellXfs, so each xf must add an entry, plain
        // numbers included. The path leaves out the similar list in cellStyleXfs, which would
        // shift the positions.
        for (pugi::xpath_node xf : stDoc.select_nodes("//*[local-name()='cellXfs']/*[local-name()='xf']")) {
            const int id = xf.node().attribute("numFmtId").as_int();
            // A format defined in the file goes before the built-in meaning of its id.
            styles << formats.value(id, builtInFormat(id));
        }
    }
    bool from1904 = false;
    if (pugi::xpath_node pr = wbDoc.select_node("//*[local-name()='workbookPr']")) {
        const QByteArray v = QByteArray(pr.node().attribute("date1904").value()).toLower();
        from1904 = v == "1" || v == "true";
    }
    CellBudget budget;
    QStringList shared;
    pugi::xml_document ssDoc;
    // Cells of type "s" refer to these items by position, so an empty item still has to take its
    // place in the list.
    if (loadXml(ssDoc, zipEntry(z, "xl/sharedStrings.xml"), "xl/sharedStrings.xml"))
        for (pugi::xpath_node si : ssDoc.select_nodes("//*[local-name()='si']")) {
            budget.take(1);
            shared << allText(si.node());
        }
    const QByteArray targetName = target.toUtf8();
    pugi::xml_document doc;
    if (!loadXml(doc, zipEntry(z, targetName.constData()), targetName.constData()))
        refuse(QStringLiteral("文件%1中没有工作表").arg(path));
    // The shared strings had a count of their own; the cells of the sheet start again from zero.
    budget = CellBudget();
    for (pugi::xpath_node rowNode : doc.select_nodes("//*[local-name()='sheetData']/*[local-name()='row']")) {
        // Row numbers left out in the file become empty rows in the table, so positions match the
        // sheet.
        const int r = rowOfNode(rowNode.node(), int(out.rows.size()));
        if (r >= out.rows.size()) {
            budget.take(r + 1 - out.rows.size());
            out.rows.resize(r + 1);
        }
        // The reference stays valid through the cell loop, since out.rows only grows before it is
        // taken.
        QVariantList& row = out.rows[r];
        int next = 0;
        for (pugi::xml_node c : rowNode.node().children()) {
            if (localName(c) != "c")
                continue;
            const char* ref = c.attribute("r").value();
            // A cell without a reference follows the one before it.
            const int col = *ref ? columnOfRef(ref) : next;
            if (col < 0 || col >= kMaxColumns)
                refuse(QStringLiteral("单元格引用不正确: %1").arg(QString::fromUtf8(QByteArray(ref).left(20))));
            next = col + 1;
            const QByteArray type = c.attribute("t").value();
            pugi::xml_node v = c.find_child([](pugi::xml_node n) { return localName(n) == "v"; });
            // The cell's style matters only for a plain number, the last case. An index beyond the
            // shared strings gives an empty text, and a plain cell without a value stays null;
            // ReadSheetFile makes both null. Truth values become 1.0 or 0.0, and an ISO date gets
            // a blank in place of its T.
            QVariant value;
            if (type == "s")
                value = shared.value(v.text().as_int());
            else if (type == "inlineStr")
                value = allText(c);
            else if (type == "str" || type == "e")
                value = QString::fromUtf8(v.text().get());
            else if (type == "b")
                value = v.text().as_int() ? 1.0 : 0.0;
            else if (type == "d")
                value = QString::fromUtf8(v.text().get()).replace(QLatin1Char('T'), QLatin1Char(' '));
            else if (v)
                value = shownNumber(QLocale::c().toDouble(QString::fromUtf8(v.text().get())),
                                    styles.value(c.attribute("s").as_int(), NumberShown::Number), from1904);
            if (col >= row.size()) {
                budget.take(col + 1 - row.size());
                row.resize(col + 1);
            }
            row[col] = value;
        }
    }
}

// ---- .xls: BIFF8 records (Excel 97 to 2003) in an OLE2 compound file.

[[noreturn]] void refuseXls()
{
    refuse(QStringLiteral("xls文件已损坏"));
}

// The bytes of a file or stream seen through bounds checks: a read past the
// end refuses the file.
struct Bytes {
    // A reference, not a copy, so the byte array must outlive this view.
    const QByteArray& data;
    quint32 u8(qint64 at) const
    {
        check(at, 1);
        return quint8(data[at]);
    }
    quint32 u16(qint64 at) const
    {
        check(at, 2);
        // The formats read here store the low byte first: the bytes 34 12 are 0x1234.
        return quint8(data[at]) | quint32(quint8(data[at + 1])) << 8;
    }
    quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
    double f64(qint64 at) const
    {
        check(at, 8);
        quint64 bits = 0;
        // Collects the bytes from the last to the first, which gives the same bits whatever the
        // byte order of the machine; memcpy then reads them as a double.
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | quint8(data[at + i]);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void check(qint64 at, qint64 n) const
    {
        // Subtracting n from the size, instead of adding it to at, cannot overflow for a large
        // offset.
        if (at < 0 || n < 0 || at > data.size() - n)
            refuseXls();
    }
};

// Ends a chain of sectors. The values from kEndOfChain - 1 upwards are markers in the allocation
// table, not sector numbers.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// The "Workbook" stream of a compound file.
QByteArray workbookStream(const QByteArray& file)
{
    const Bytes b{file};
    if (file.size() < 512 || !file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        refuse(QStringLiteral("不是Excel 97-2003文件"));
    const quint32 shift = b.u16(0x1E);
    // Sectors have 512 or 4096 bytes. The second value is the shift of the small sectors; 6 means
    // 64 bytes, which the code for small streams below relies on.
    if ((shift != 9 && shift != 12) || b.u16(0x20) != 6)
        refuseXls();
    const qint64 size = qint64(1) << shift;
    // The subtraction of 1 lets a partly filled last sector count: 1636 bytes at 512 per sector
    // give 1635 / 512 = 3 sectors after the header.
    const qint64 sectors = (file.size() - 1) / size;  // after the header sector
    auto sectorAt = [&](quint32 s) {
        if (qint64(s) >= sectors)
            refuseXls();
        return size * (qint64(s) + 1);
    };
    // The allocation table, listed in the header and in a chain of list sectors.
    QList<quint32> tableSectors;
    for (int i = 0; i < 109; ++i)
        tableSectors << b.u32(0x4C + 4 * i);
    quint32 next = b.u32(0x44);
    for (qint64 hops = 0; next < kEndOfChain - 1; ++hops) {
        // More hops than sectors means that the chain runs in a circle.
        if (hops > sectors)
            refuseXls();
        const qint64 at = sectorAt(next);
        // The last four bytes of a list sector hold the number of the next one, so 512 bytes carry
        // 127 entries.
        for (qint64 i = 0; i < size / 4 - 1; ++i)
            tableSectors << b.u32(at + 4 * i);
        next = b.u32(at + size - 4);
    }
    QList<quint32> fat;
    for (quint32 s : tableSectors) {
        // Unused places in the list hold markers and are skipped, and once the table covers all
        // sectors of the file further parts are not needed.
        if (s >= kEndOfChain - 1 || fat.size() > sectors)
            continue;
        const qint64 at = sectorAt(s);
        for (qint64 i = 0; i < size / 4; ++i)
            fat << b.u32(at + 4 * i);
    }
    // A chain of units through table; each unit's bytes from at(unit).
    auto chain = [&](quint32 start, const QList<quint32>& table, qint64 unit, const auto& at, qint64 want) {
        QByteArray out;
        qint64 hops = 0;
        // Stops at the end marker or as soon as want bytes are there. The largest qint64 as want
        // means the whole chain, whose length is then not known beforehand.
        for (quint32 s = start; s != kEndOfChain && out.size() < want; s = table[s]) {
            // A unit outside the table, more hops than entries or too many bytes refuses the file,
            // so a circular chain cannot run on.
            if (qint64(s) >= table.size() || ++hops > table.size() || out.size() > kMaxEntryBytes)
                refuseXls();
            const qint64 from = at(s);
            b.check(from, unit);
            out += file.mid(from, unit);
        }
        // A chain that ends before the promised length is damage; one read to its end has no
        // promised length to miss.
        if (out.size() < want && want != std::numeric_limits<qint64>::max())
            refuseXls();
        return out.left(std::min<qint64>(want, out.size()));
    };
    const auto inFile = [&](quint32 s) { return sectorAt(s); };
    const QByteArray dir = chain(b.u32(0x30), fat, size, inFile, std::numeric_limits<qint64>::max());
    const Bytes d{dir};
    QByteArray miniStream;
    for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
        const int type = int(d.u8(e + 0x42));
        const int nameBytes = int(d.u16(e + 0x40));
        // The length counts the closing zero character: "Workbook" takes 18 bytes, and the loop
        // below reads the first 16.
        if (nameBytes < 2 || nameBytes > 64)
            continue;
        QString name;
        for (int i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(char16_t(d.u16(e + i)));
        const quint32 start = d.u32(e + 0x74);
        const qint64 length = d.u32(e + 0x78);
        // The root is the first entry of a directory, so miniStream is filled before a small
        // workbook stream needs it.
        if (type == 5) {  // the root holds the small streams
            miniStream = chain(start, fat, size, inFile, length);
            continue;
        }
        if (type != 2 || name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0)
            continue;
        if (length > kMaxEntryBytes)
            refuse(QStringLiteral("xls文件过大,不能读入"));
        // Streams shorter than the cutoff in the header lie in 64-byte pieces inside the root's
        // stream and are chained by a table of their own.
        if (length >= qint64(b.u32(0x38)))
            return chain(start, fat, size, inFile, length);
        const QByteArray miniTable = chain(b.u32(0x3C), fat, size, inFile, std::numeric_limits<qint64>::max());
        QList<quint32> mini;
        for (qint64 i = 0; i + 4 <= miniTable.size(); i += 4)
            mini << Bytes{miniTable}.u32(i);
        QByteArray out;
        qint64 hops = 0;
        for (quint32 s = start; s != kEndOfChain && out.size() < length; s = mini[s]) {
            if (qint64(s) >= mini.size() || ++hops > mini.size())
                refuseXls();
            // The position counts within the root's stream, not within the file, so it is checked
            // against that.
            Bytes{miniStream}.check(qint64(s) * 64, 64);
            out += miniStream.mid(qint64(s) * 64, 64);
        }
        if (out.size() < length)
            refuseXls();
        return out.left(length);
    }
    refuse(QStringLiteral("文件中没有Excel 97-2003工作簿"));
}

// Record payloads joined with the CONTINUE records after them; text may run
// across such a seam, where it restates its byte width.
struct Record {
    quint32 type = 0;
    QByteArray data;
    QList<qint64> seams;  // offsets in data where a continuation starts
};

QList<Record> records(const QByteArray& stream, qint64 from, bool untilEof)
{
    const Bytes b{stream};
    QList<Record> out;
    for (qint64 at = from; at + 4 <= stream.size();) {
        const quint32 type = b.u16(at), length = b.u16(at + 2);
        b.check(at + 4, length);
        const QByteArray payload = stream.mid(at + 4, length);
        at += 4 + length;
        // A CONTINUE record has no meaning of its own; its payload is added to the record before
        // it. The seam is noted before the bytes are added, so it marks where the new part starts.
        if (type == 0x003C && !out.isEmpty()) {
            out.last().seams << out.last().data.size();
            out.last().data += payload;
        } else {
            out << Record{type, payload, {}};
        }
        // Bounds the number of records as well, since a file could hold many records without any
        // cell.
        if (out.size() > kMaxCells)
            refuse(QStringLiteral("表格过大(超过%1个单元格),不能读入").arg(kMaxCells));
        // Stops after the first EOF record, so reading the globals does not run on into the sheets
        // behind them.
        if (untilEof && type == 0x000A)
            break;
    }
    return out;
}

// An Excel unicode string at pos (character count of countBytes bytes, flags,
// characters); pos moves past it, rich-text runs and extensions included.
QString xlString(const Record& r, qint64& pos, int countBytes)
{
    const Bytes b{r.data};
    // The count is in characters, not bytes; how many bytes follow depends on the width flag and
    // on the seams.
    const qint64 count = countBytes == 1 ? b.u8(pos) : b.u16(pos);
    pos += countBytes;
    quint32 flags = b.u8(pos++);
    qint64 runs = 0, ext = 0;
    // Flag 0x08 announces formatting runs and 0x04 an extension. Their sizes stand before the
    // characters, their contents after them.
    if (flags & 0x08) {
        runs = b.u16(pos);
        pos += 2;
    }
    if (flags & 0x04) {
        ext = b.u32(pos);
        pos += 4;
    }
    QString s;
    for (qint64 i = 0; i < count; ++i) {
        // A continued text starts its new part with another flag byte, and the width may change
        // there. Read as a character, that byte would shift the rest of the string. The binary
        // search works because seams are added in ascending order.
        if (std::binary_search(r.seams.begin(), r.seams.end(), pos))
            flags = b.u8(pos++);
        if (flags & 0x01) {
            s += QChar(char16_t(b.u16(pos)));
            pos += 2;
        } else {
            // One-byte characters are the low halves of UTF-16 units, so they need no code page.
            s += QChar(char16_t(b.u8(pos)));
            pos += 1;
        }
    }
    // Each formatting run takes four bytes; they are skipped so that the next string starts at the
    // right place.
    pos += runs * 4 + ext;
    b.check(0, std::min<qint64>(pos, r.data.size()));
    return s;
}

// A number stored as an RK value.
double rkValue(quint32 rk)
{
    double v;
    // Bit 0x02 marks a signed integer in the upper 30 bits, otherwise these are the top bits of a
    // double; bit 0x01 asks for a division by 100. For 4939 both bits are set: 4939 >> 2 is 1234,
    // and the result is 12.34.
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

void readBiff8(const QString& path, SheetTable& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        refuse(f.errorString());
    if (f.size() > kMaxTextBytes)
        refuse(QStringLiteral("文件%1过大,不能读入").arg(path));
    const QByteArray stream = workbookStream(f.readAll());
    const QList<Record> globals = records(stream, 0, true);
    // The stream has to open with a BOF record of version 0x0600, which is BIFF8; the layouts read
    // below hold for that version.
    if (globals.isEmpty() || globals.first().type != 0x0809 || Bytes{globals.first().data}.u16(0) != 0x0600)
        refuse(QStringLiteral("不是Excel 97-2003工作簿"));
    QStringList shared;
    qint64 sheetAt = -1;
    CellBudget budget;
    QHash<int, NumberShown> formats;
    QList<NumberShown> styles;  // by XF record
    bool from1904 = false;
    for (const Record& r : globals) {
        if (r.type == 0x0022)  // DATEMODE
            from1904 = Bytes{r.data}.u16(0) == 1;
        if (r.type == 0x041E) {  // FORMAT
            // The text of the format follows its two-byte id.
            qint64 pos = 2;
            formats.insert(int(Bytes{r.data}.u16(0)), formatCodeShows(xlString(r, pos, 2)));
        }
        if (r.type == 0x00E0) {  // XF
            // Works in one pass because FORMAT records stand before the XF records in the globals.
            // Each XF adds an entry, since cells refer to it by position.
            const int id = int(Bytes{r.data}.u16(2));
            styles << formats.value(id, builtInFormat(id));
        }
        // Type 0 is a worksheet, so chart sheets are passed over. The offset counts from the start
        // of the stream, as records expects it.
        if (r.type == 0x0085 && sheetAt < 0 && Bytes{r.data}.u8(5) == 0)  // the first worksheet
            sheetAt = Bytes{r.data}.u32(0);
        if (r.type == 0x00FC) {
            const qint64 count = Bytes{r.data}.u32(4);
            qint64 pos = 8;
            // The declared count is bounded by the data at hand: the loop also ends when the
            // payload is used up.
            for (qint64 i = 0; i < count && pos < r.data.size(); ++i) {
                budget.take(1);
                shared << xlString(r, pos, 2);
            }
        }
    }
    if (sheetAt < 0)
        refuse(QStringLiteral("文件%1中没有工作表").arg(path));
    budget = CellBudget();
    // Stores a cell and grows the table up to it, filling gaps with null values. Growth is charged
    // to the budget first.
    auto put = [&](quint32 row, quint32 col, const QVariant& value) {
        if (int(row) >= out.rows.size()) {
            budget.take(row + 1 - out.rows.size());
            out.rows.resize(row + 1);
        }
        QVariantList& cells = out.rows[row];
        if (int(col) >= cells.size()) {
            budget.take(col + 1 - cells.size());
            cells.resize(col + 1);
        }
        cells[col] = value;
    };
    // A number as its cell's style shows it.
    auto shown = [&](double value, quint32 xf) {
        return shownNumber(value, styles.value(qsizetype(xf), NumberShown::Number), from1904);
    };
    // Remember the cell of a formula with a text result, because the text itself comes in a later
    // STRING record.
    quint32 formulaRow = 0, formulaCol = 0;
    bool stringFollows = false;
    for (const Record& r : records(stream, sheetAt, true)) {
        const Bytes b{r.data};
        switch (r.type) {
        case 0x00FD:  // LABELSST
            put(b.u16(0), b.u16(2), shared.value(qsizetype(b.u32(6))));
            break;
        case 0x0204: {  // LABEL
            qint64 pos = 6;
            put(b.u16(0), b.u16(2), xlString(r, pos, 2));
            break;
        }
        case 0x0203:  // NUMBER
            put(b.u16(0), b.u16(2), shown(b.f64(6), b.u16(4)));
            break;
        case 0x027E:  // RK
            put(b.u16(0), b.u16(2), shown(rkValue(b.u32(6)), b.u16(4)));
            break;
        case 0x00BD: {  // MULRK
            const quint32 row = b.u16(0), first = b.u16(2);
            // Each cell takes six bytes, a style and an RK value, and the last column number ends
            // the record in two bytes, hence the + 2. With three cells the payload has 24 bytes:
            // pos runs through 4, 10 and 16, and 22 fails the test.
            for (qint64 pos = 4, col = first; pos + 6 + 2 <= r.data.size(); pos += 6, ++col)
                put(row, quint32(col), shown(rkValue(b.u32(pos + 2)), b.u16(pos)));
            break;
        }
        case 0x0205:  // BOOLERR: a truth value; an error stays empty
            if (b.u8(7) == 0)
                put(b.u16(0), b.u16(2), b.u8(6) ? 1.0 : 0.0);
            break;
        case 0x0006: {  // FORMULA: its cached result
            const quint32 row = b.u16(0), col = b.u16(2);
            // Cleared for each formula, so that a text is not stored in the cell of an earlier
            // one.
            stringFollows = false;
            // The eight result bytes are a double unless the last two are 0xFFFF. Then byte 6
            // gives the kind: 0 for a text that follows, 1 for a truth value, 3 for an empty text;
            // other kinds, errors among them, leave the cell unset.
            if (b.u16(12) != 0xFFFF)
                put(row, col, shown(b.f64(6), b.u16(4)));
            else if (b.u8(6) == 0) {
                stringFollows = true;
                formulaRow = row;
                formulaCol = col;
            } else if (b.u8(6) == 1) {
                put(row, col, b.u8(8) ? 1.0 : 0.0);
            } else if (b.u8(6) == 3) {
                put(row, col, QString());
            }
            break;
        }
        case 0x0207:  // STRING: the text result of the formula before it
            if (stringFollows) {
                qint64 pos = 0;
                put(formulaRow, formulaCol, xlString(r, pos, 2));
                stringFollows = false;
            }
            break;
        default:
            break;
        }
    }
}

// Our own reading (freexl, as Debian ships it, opens a sheet holding a
// zero-length text without a handle and overruns its buffers on damaged
// files); a file it cannot read is refused with one clear message.
void readXls(const QString& path, SheetTable& out)
{
    // The single message replaces the detailed reasons from readBiff8. Running out of memory is
    // not caught here and goes on to ReadSheetFile.
    try {
        readBiff8(path, out);
    } catch (const SheetRefused&) {
        refuse(QStringLiteral("无法读取此Excel文件,请另存为.xlsx后再导入!"));
    }
}

// UTF-8 (with or without its mark), else GBK; anything else, UTF-16 among
// them, is not a text these imports read.
QString decodeText(const QByteArray& bytes, const QString& path)
{
    // Control characters other than tab and line breaks show that the bytes are not text in the
    // encoding tried.
    auto isText = [](const QString& s) {
        for (const QChar ch : s)
            if ((ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r')) ||
                ch.unicode() == 0x7F)
                return false;
        return true;
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    // A mark left in the decoded text is cut off, as it would otherwise become part of the first
    // cell.
    if (!utf8.hasError() && isText(s))
        return s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    // GBK is tried only for bytes that are not valid UTF-8. English text in UTF-16 without a mark
    // is valid UTF-8 full of zero characters, so it fails isText and goes straight to the refusal.
    if (utf8.hasError() && gbk.isValid()) {
        s = gbk.decode(bytes);
        if (!gbk.hasError() && isText(s))
            return s;
    }
    refuse(QStringLiteral("文件%1不是UTF-8或GBK编码的文本,不能读入").arg(path));
}

// A percentage in a CSV ("15%", "-2.5%") is the number a sheet holds for it
// (0.15), as an .xlsx or .xls cell shown as 15% gives it; other text stays text.
QVariant csvCell(const QString& cell)
{
    const QString t = cell.trimmed();
    if (!t.endsWith(QLatin1Char('%')))
        return cell;
    // As written: a sign, digits and one decimal point; no grouping, no exponent.
    const QString number = t.chopped(1);
    qsizetype digits = 0, points = 0;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char16_t ch = number[i].unicode();
        if (ch >= u'0' && ch <= u'9')
            ++digits;
        else if (ch == u'.')
            ++points;
        else if (i != 0 || (ch != u'-' && ch != u'+'))
            return cell;
    }
    bool ok = false;
    // Shifted in the text, so the number is the one the sheet's own "0.15" reads as.
    const double value = QLocale::c().toDouble(number + QStringLiteral("e-2"), &ok);
    // "%" and "-%" have no digits and "1.2.3%" has two points, so they stay text, as does "15 %",
    // whose blank is turned away in the loop. "-2.5%" is read as -2.5e-2 and gives -0.025.
    if (digits == 0 || points > 1 || !ok || !std::isfinite(value))
        return cell;
    return value;
}

void readCsv(const QString& path, SheetTable& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        refuse(f.errorString());
    if (f.size() > kMaxTextBytes)
        refuse(QStringLiteral("文件%1过大,不能读入").arg(path));
    const QString text = decodeText(f.readAll(), path);
    CellBudget budget;
    QVariantList row;
    QString cell;
    bool quoted = false, any = false;
    // Ends a cell: an empty one becomes null, and a plain number such as 12 stays text, since
    // csvCell converts percentages only.
    auto endCell = [&] {
        budget.take(1);
        row << (cell.isEmpty() ? QVariant() : csvCell(cell));
        cell.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Tells whether anything has come since the last line break. A last line without a break
        // is therefore kept, while a file that ends with one gets no extra row.
        any = true;
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one, and commas and line breaks are
                // content. The line a,"x, ""y""" gives the cells a and x, "y".
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            endCell();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CR and LF together are one line break; taken separately they would add a row between
            // the lines.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            // A blank line still gives a row, with one null cell, so row positions follow the line
            // breaks outside quotes.
            endCell();
            out.rows << row;
            row.clear();
            any = false;
        } else {
            cell += ch;
        }
    }
    // An open quote at the end would have swallowed the rest of the file into one cell.
    if (quoted)
        refuse(QStringLiteral("文件%1中的引号没有配对,不能读入").arg(path));
    if (any) {
        endCell();
        out.rows << row;
    }
}

} // namespace

bool ReadSheetFile(const QString& path, SheetTable& out, QString* error)
{
    // The extension alone picks the reader; the content is then checked by that reader.
    const QString ext = QFileInfo(path).suffix().toLower();
    SheetTable read;
    try {
        if (ext == QLatin1String("xlsx"))
            readXlsx(path, read);
        else if (ext == QLatin1String("xls"))
            readXls(path, read);
        else if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
            readCsv(path, read);
        else
            refuse(QStringLiteral("不能读入此类文件: %1").arg(path));
    } catch (const SheetRefused& r) {
        setError(error, r.reason);
        return false;
    } catch (const std::bad_alloc&) {
        setError(error, QStringLiteral("文件%1过大,不能读入").arg(path));
        return false;
    }
    // An empty cell is null whatever the file type keeps it as.
    for (QVariantList& row : read.rows)
        for (QVariant& cell : row)
            if (cell.typeId() == QMetaType::QString && cell.toString().isEmpty())
                cell = QVariant();
    // Reached only after a complete read, so a refused file leaves the caller's table as it was.
    out = std::move(read);
    return true;
}
