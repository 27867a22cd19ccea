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
    for (int c = 0; c < cols; ++c)
        writeText(SheetHeaderRow, c, sheet.columns[c].caption, headerFmt);
    bool cancelled = false;
    for (int r = 0; r < sheet.rowCount; ++r) {
        if (progress && r % kProgressStep == 0 && !progress(r, sheet.rowCount)) {
            cancelled = true;
            break;
        }
        for (int c = 0; c < cols; ++c)
            writeCell(SheetFirstDataRow + r, c, sheet.text ? sheet.text(r, c) : QString());
    }
    if (cancelled) {
        lxw_workbook_free(wb);
        QFile::remove(path);
        return SheetResult::Cancelled;
    }
    if (!sheet.footer.isEmpty())
        for (int c = 0; c < cols; ++c)
            writeCell(SheetFirstDataRow + sheet.rowCount, c, sheet.footer.value(c));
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

QByteArray zipEntry(zip_t* z, const char* name)
{
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return out;
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f)
        return out;
    out.resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    out.resize(n < 0 ? 0 : qsizetype(n));
    return out;
}

// Column index of a cell reference such as "AB12".
int columnOfRef(const char* ref)
{
    int col = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref)
        col = col * 26 + (*ref - 'A' + 1);
    return col - 1;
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

bool readXlsx(const QString& path, SheetTable& out, QString* error)
{
    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!z) {
        setError(error, QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    // The first sheet of the workbook and the file that holds it.
    QString target = QStringLiteral("xl/worksheets/sheet1.xml");
    pugi::xml_document wbDoc, relDoc;
    const QByteArray wbXml = zipEntry(z, "xl/workbook.xml");
    const QByteArray relXml = zipEntry(z, "xl/_rels/workbook.xml.rels");
    if (wbDoc.load_buffer(wbXml.constData(), size_t(wbXml.size())) &&
        relDoc.load_buffer(relXml.constData(), size_t(relXml.size()))) {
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
    QStringList shared;
    const QByteArray ssXml = zipEntry(z, "xl/sharedStrings.xml");
    pugi::xml_document ssDoc;
    if (!ssXml.isEmpty() && ssDoc.load_buffer(ssXml.constData(), size_t(ssXml.size())))
        for (pugi::xpath_node si : ssDoc.select_nodes("//*[local-name()='si']"))
            shared << allText(si.node());
    const QByteArray sheetXml = zipEntry(z, target.toUtf8().constData());
    zip_close(z);
    pugi::xml_document doc;
    if (sheetXml.isEmpty() || !doc.load_buffer(sheetXml.constData(), size_t(sheetXml.size()))) {
        setError(error, QStringLiteral("no sheet in %1").arg(path));
        return false;
    }
    out.rows.clear();
    for (pugi::xpath_node rowNode : doc.select_nodes("//*[local-name()='sheetData']/*[local-name()='row']")) {
        const int r = rowNode.node().attribute("r").as_int(int(out.rows.size()) + 1) - 1;
        if (r < 0)
            continue;
        while (out.rows.size() <= r)
            out.rows << QVariantList();
        QVariantList& row = out.rows[r];
        int next = 0;
        for (pugi::xml_node c : rowNode.node().children()) {
            if (localName(c) != "c")
                continue;
            const char* ref = c.attribute("r").value();
            const int col = *ref ? columnOfRef(ref) : next;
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
            while (row.size() <= col)
                row << QVariant();
            row[col] = value;
        }
    }
    return true;
}

bool readXls(const QString& path, SheetTable& out, QString* error)
{
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        setError(error, QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) {
        freexl_close(h);
        setError(error, QStringLiteral("no sheet in %1").arg(path));
        return false;
    }
    out.rows.clear();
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
    freexl_close(h);
    return true;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? QString(gbk.decode(bytes)) : QString::fromLocal8Bit(bytes);
}

bool readCsv(const QString& path, SheetTable& out, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f.errorString());
        return false;
    }
    const QString text = decodeText(f.readAll());
    out.rows.clear();
    QVariantList row;
    QString cell;
    bool quoted = false, any = false;
    auto endCell = [&] { row << (cell.isEmpty() ? QVariant() : QVariant(cell)); cell.clear(); };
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
    if (any) {
        endCell();
        out.rows << row;
    }
    return true;
}

} // namespace

bool ReadSheetFile(const QString& path, SheetTable& out, QString* error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx"))
        return readXlsx(path, out, error);
    if (ext == QLatin1String("xls"))
        return readXls(path, out, error);
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        return readCsv(path, out, error);
    setError(error, QStringLiteral("unknown sheet type: %1").arg(path));
    return false;
}
