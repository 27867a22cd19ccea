#include "Spreadsheet.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringDecoder>

#include <freexl.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

constexpr int kProgressStep = 500;

bool numberFrom(const QString& text, double& value)
{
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
    const QByteArray sheetName = sheet.sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.constData());
    auto font = [&](lxw_format* f) {
        format_set_font_name(f, "宋体");
        format_set_font_size(f, sheet.fontSize);
        return f;
    };
    lxw_format* textFmt = font(workbook_add_format(wb));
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
    for (int c = 0; c < cols; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), LXW_DEF_COL_WIDTH,
                             sheet.columns[c].numeric ? numberFmt : textFmt);
    auto writeText = [&](int row, int col, const QString& t, lxw_format* f) {
        if (!t.isEmpty())
            worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), t.toUtf8().constData(), f);
    };
    auto writeCell = [&](int row, int col, const QString& t) {
        double v = 0;
        if (sheet.columns[col].numeric && numberFrom(t, v))
            worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), v, numberFmt);
        else
            writeText(row, col, t, textFmt);
    };

    writeText(SheetTitleRow, qMin(3, qMax(0, cols - 1)), sheet.title, textFmt);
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
        if (progress && r % kProgressStep == 0 && !progress(r, sheet.rowCount)) {
            cancelled = true;
            break;
        }
        for (int c = 0; c < cols; ++c)
            writeCell(firstDataRow + r, c, sheet.text ? sheet.text(r, c) : QString());
    }
    if (cancelled) {
        lxw_workbook_free(wb);
        QFile::remove(path);
        return SheetResult::Cancelled;
    }
    if (!sheet.footer.isEmpty())
        for (int c = 0; c < cols; ++c)
            writeCell(firstDataRow + sheet.rowCount, c, sheet.footer.value(c));
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        setError(error, QString::fromUtf8(lxw_strerror(rc)));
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
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList& row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row[c];
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::Double)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        setError(error, QString::fromUtf8(lxw_strerror(rc)));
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
    levels = qMax(1, levels);
    sheet.headerRows = QList<QStringList>(levels);
    sheet.mergedHeaderColumns.clear();
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const QString caption = sheet.columns[c].caption;
        const QStringList parts = SplitCaptionLevels(caption, levels);
        for (int r = 0; r < levels; ++r)
            sheet.headerRows[r] << parts.value(r);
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
        if (sqlModel && sqlModel->record().count() > c) {
            col.numeric = isNumberType(sqlModel->record().field(c).metaType().id());
            // SQLite reports declared NUMERIC columns by their values.
            if (!col.numeric && sqlModel->rowCount() > 0)
                col.numeric = isNumberType(model->data(model->index(0, c), Qt::EditRole).typeId());
        } else {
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
    s.text = [model, columns](int row, int column) {
        return model->data(model->index(row, columns.value(column)), Qt::DisplayRole).toString();
    };
    return s;
}

// ---- reading

QString SheetTable::text(int row, int column) const
{
    const QVariant v = cell(row, column);
    if (v.typeId() == QMetaType::Double)
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

namespace {

// What a read may take: Excel's own sheet size, and a bound on the cells and
// bytes held, so a crafted file is refused instead of exhausting memory.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxCells = 2000000;
constexpr qint64 kMaxEntryBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxTextBytes = 128 * 1024 * 1024;
constexpr int kMaxXmlDepth = 64;

// A file the reader refuses; the text is shown to the user.
struct SheetRefused {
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
            tooDeep = depth() > kMaxXmlDepth;
            return !tooDeep;
        }
    } w;
    const_cast<pugi::xml_document&>(doc).traverse(w);
    if (w.tooDeep)
        refuse(QStringLiteral("文件中的%1嵌套过深,不能读入").arg(QString::fromUtf8(part)));
}

bool loadXml(pugi::xml_document& doc, const QByteArray& xml, const char* part)
{
    if (xml.isEmpty() || !doc.load_buffer(xml.constData(), size_t(xml.size())))
        return false;
    checkDepth(doc, part);
    return true;
}

// Column index of a cell reference such as "AB12": one to three capital
// letters up to "XFD", then the row number. -1 when ref is not one.
int columnOfRef(const char* ref)
{
    int col = 0, letters = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref, ++letters) {
        if (letters == 3)
            return -1;
        col = col * 26 + (*ref - 'A' + 1);
    }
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
    if (!a)
        return next;
    const QByteArray text = QByteArray(a.value()).trimmed();
    bool ok = false;
    const qlonglong r = text.toLongLong(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        refuse(QStringLiteral("行号不正确: %1").arg(QString::fromUtf8(text.left(20))));
    return int(r - 1);
}

QByteArray localName(const pugi::xml_node& n)
{
    return QByteArray(n.name()).split(':').last();
}

// The text of a string item: its <t> elements, rich-text runs joined, phonetic hints left out.
QString allText(const pugi::xml_node& node)
{
    QString s;
    for (pugi::xml_node child : node.children()) {
        const QByteArray name = localName(child);
        if (name == "t")
            s += QString::fromUtf8(child.text().get());
        else if (name != "rPh")
            s += allText(child);
    }
    return s;
}

void readXlsx(const QString& path, SheetTable& out)
{
    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!z)
        refuse(QStringLiteral("文件%1不是有效的xlsx文件").arg(path));
    struct Closer {
        zip_t* z;
        ~Closer() { zip_close(z); }
    } closer{z};
    // The first sheet of the workbook and the file that holds it.
    QString target = QStringLiteral("xl/worksheets/sheet1.xml");
    pugi::xml_document wbDoc, relDoc;
    if (loadXml(wbDoc, zipEntry(z, "xl/workbook.xml"), "xl/workbook.xml") &&
        loadXml(relDoc, zipEntry(z, "xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels")) {
        pugi::xpath_node sheet = wbDoc.select_node("//*[local-name()='sheet']");
        const char* rid = nullptr;
        for (pugi::xml_attribute a : sheet.node().attributes())
            if (QByteArray(a.name()).endsWith(":id"))
                rid = a.value();
        if (rid) {
            for (pugi::xpath_node rel : relDoc.select_nodes("//*[local-name()='Relationship']"))
                if (QByteArray(rel.node().attribute("Id").value()) == rid) {
                    QString t = QString::fromUtf8(rel.node().attribute("Target").value());
                    target = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
                }
        }
    }
    CellBudget budget;
    QStringList shared;
    pugi::xml_document ssDoc;
    if (loadXml(ssDoc, zipEntry(z, "xl/sharedStrings.xml"), "xl/sharedStrings.xml"))
        for (pugi::xpath_node si : ssDoc.select_nodes("//*[local-name()='si']")) {
            budget.take(1);
            shared << allText(si.node());
        }
    const QByteArray targetName = target.toUtf8();
    pugi::xml_document doc;
    if (!loadXml(doc, zipEntry(z, targetName.constData()), targetName.constData()))
        refuse(QStringLiteral("文件%1中没有工作表").arg(path));
    budget = CellBudget();
    for (pugi::xpath_node rowNode : doc.select_nodes("//*[local-name()='sheetData']/*[local-name()='row']")) {
        const int r = rowOfNode(rowNode.node(), int(out.rows.size()));
        if (r >= out.rows.size()) {
            budget.take(r + 1 - out.rows.size());
            out.rows.resize(r + 1);
        }
        QVariantList& row = out.rows[r];
        int next = 0;
        for (pugi::xml_node c : rowNode.node().children()) {
            if (localName(c) != "c")
                continue;
            const char* ref = c.attribute("r").value();
            const int col = *ref ? columnOfRef(ref) : next;
            if (col < 0 || col >= kMaxColumns)
                refuse(QStringLiteral("单元格引用不正确: %1").arg(QString::fromUtf8(QByteArray(ref).left(20))));
            next = col + 1;
            const QByteArray type = c.attribute("t").value();
            pugi::xml_node v = c.find_child([](pugi::xml_node n) { return localName(n) == "v"; });
            QVariant value;
            if (type == "s")
                value = shared.value(v.text().as_int());
            else if (type == "inlineStr")
                value = allText(c);
            else if (type == "str" || type == "e")
                value = QString::fromUtf8(v.text().get());
            else if (type == "b")
                value = v.text().as_int() ? 1.0 : 0.0;
            else if (v)
                value = QLocale::c().toDouble(QString::fromUtf8(v.text().get()));
            if (col >= row.size()) {
                budget.take(col + 1 - row.size());
                row.resize(col + 1);
            }
            row[col] = value;
        }
    }
}

void readXls(const QString& path, SheetTable& out)
{
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        refuse(QStringLiteral("文件%1不是有效的xls文件").arg(path));
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{h};
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        refuse(QStringLiteral("文件%1中没有工作表").arg(path));
    CellBudget().take(qint64(rows) * cols);
    for (unsigned int r = 0; r < rows; ++r) {
        QVariantList row;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            QVariant value;
            if (freexl_get_cell_value(h, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT: value = double(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: value = cell.value.double_value; break;
                case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                default: break;
                }
            }
            row << value;
        }
        out.rows << row;
    }
}

// UTF-8 (with or without its mark), else GBK; anything else, UTF-16 among
// them, is not a text these imports read.
QString decodeText(const QByteArray& bytes, const QString& path)
{
    auto isText = [](const QString& s) {
        for (const QChar ch : s)
            if ((ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r')) ||
                ch.unicode() == 0x7F)
                return false;
        return true;
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError() && isText(s))
        return s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    if (utf8.hasError() && gbk.isValid()) {
        s = gbk.decode(bytes);
        if (!gbk.hasError() && isText(s))
            return s;
    }
    refuse(QStringLiteral("文件%1不是UTF-8或GBK编码的文本,不能读入").arg(path));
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
    auto endCell = [&] {
        budget.take(1);
        row << (cell.isEmpty() ? QVariant() : QVariant(cell));
        cell.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        any = true;
        if (quoted) {
            if (ch == QLatin1Char('"')) {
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
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endCell();
            out.rows << row;
            row.clear();
            any = false;
        } else {
            cell += ch;
        }
    }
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
    out = std::move(read);
    return true;
}
