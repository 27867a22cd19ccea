/*
 * Moves data between text or dBASE files and the database. On the way in, Import reads the whole
 * file, DecodeScanFile splits and decodes it, ParseLine turns each filled line into a row, and
 * only then does one transaction write the rows. On the way out, writeDbf checks the keys of the
 * query's rows, builds the table in a temporary folder and moves it to its target once it is
 * complete. The export paths live in the registry, the last scan file and separator in
 * SoftUserMsg.
 */
#include "CKMachineData.h"

#include "DbTrans.h"
#include "GbkText.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MoneyRead.h"
#include "MsgBox.h"
#include "Registry.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <shapefil.h>

namespace CKMachineData {

namespace {

// The most characters CKMachine.BarCode holds.
constexpr int kBarCodeLength = 50;

// Covers U+0000 to U+0020 only. QString::trimmed() would also take wider Unicode spaces such as
// U+3000, which stay part of the line here.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Trims blanks and control characters at both ends.
QString trimLine(const QString& line)
{
    // The second loop stops at from, so a line of nothing but blanks ends with from equal to to
    // and gives an empty text.
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && isTrimmed(line[from]))
        ++from;
    while (to > from && isTrimmed(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

QString exportKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\盘点机接口");
}

// The order ties names to values: LoadExportPaths and SaveExportPaths both use position 0 for the
// goods, 1 for the customers and 2 for the sales file.
const QStringList kPathNames{QStringLiteral("ProductFile"), QStringLiteral("CustomerFile"),
                             QStringLiteral("SaleFile")};

// One field of an export table.
struct DbfField {
    const char* name;
    bool numeric;
    // Counted in bytes, not characters: a Chinese character takes two in GBK, so a width of 10
    // holds five of them.
    int width;
};

constexpr int kPriceWidth = 14;
constexpr int kPriceDecimals = 4;

// Writes the rows of sql, column i into field i, as a new table at target.
// Character values are cut to the field's GBK bytes; numbers are written with
// four decimals, right-aligned, and an empty value stays blank. The first
// field is the key: when cutting or the blanks around it make a key equal to
// another record's, the export is refused with each such record named.
bool writeDbf(const QString& target, const QList<DbfField>& fields, const QString& sql)
{
    auto fail = [](const QString& why) {
        ShowMsgBox(QStringLiteral("导出文件失败: ") + why, MB_OK | MB_ICONWARNING);
        return false;
    };
    // The folder is deleted with this object, so a return at any later step leaves no half-written
    // table behind.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(work.errorString());
    // The library names the file itself (lower-case ".dbf"); the finished file
    // is then moved to the name asked for.
    const QString made = work.filePath(QStringLiteral("export.dbf"));
    QSqlQuery q;
    try {
        q = OpenPassedOn(sql);
    } catch (const SqlError&) {
        return false; // told by the services
    }
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(made).constData(), "LDID/122"); // code page 936 (GBK)
    if (!dbf)
        return fail(QDir::toNativeSeparators(target));
    bool ok = true;
    QString why;
    for (const DbfField& f : fields) {
        if (DBFAddField(dbf, f.name, f.numeric ? FTDouble : FTString, f.width, f.numeric ? kPriceDecimals : 0) < 0) {
            ok = false;
            why = QString::fromLatin1(f.name);
            break;
        }
    }
    // The first field is the terminal's key as it reads it back: cut to the
    // field's width, blanks around dropped (the table pads with blanks). A key
    // that only becomes another record's that way would write two records with
    // one key.
    const int keyWidth = fields[0].width;
    // With a width of 4, "00012" becomes "0001". The cut comes before the trimming, so a leading
    // blank uses up one of the bytes: " 0001" is cut to " 000" and read back as "000".
    auto keyOf = [keyWidth](const QString& full) { return CutToGbkBytes(full, keyWidth).trimmed(); };
    QList<QVariantList> records;
    QHash<QString, int> keys;  // key as read back -> records with it
    // The rows are held in memory because a clash between two keys shows only after the last row
    // has been counted; nothing is written to the table before that.
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << q.value(i);
        records << values;
        ++keys[keyOf(VariantText(values[0]))];
    }
    QStringList cut, blanks;
    for (const QVariantList& values : std::as_const(records)) {
        const QString full = VariantText(values[0]);
        const QString key = keyOf(full);
        // Names only the records whose key changes. With "0001" and "00012" at width 4, both count
        // under "0001", but only "00012" is listed, as the other one is stored as it is. Empty
        // keys are passed over, even when several records have one.
        if (key == full || key.isEmpty() || keys.value(key) < 2)
            continue;
        // If dropping the blanks alone already gives the key, the cut is not to blame. Such values
        // are shown in quotes, since the difference would otherwise be invisible.
        if (full.trimmed() == key)
            blanks << QStringLiteral("\"%1\" → \"%2\"").arg(full, key);
        else
            cut << QStringLiteral("%1 → %2").arg(full, key);
    }
    if (!cut.isEmpty() || !blanks.isEmpty()) {
        DBFClose(dbf);
        QStringList told;
        if (!cut.isEmpty())
            told << QStringLiteral("以下编号截为%1位后与其他记录重复,请修改后再导出:\r").arg(keyWidth) +
                        cut.join(QStringLiteral("\r"));
        if (!blanks.isEmpty())
            told << QStringLiteral("以下编号去掉首尾空格后与其他记录重复,请修改后再导出:\r") +
                        blanks.join(QStringLiteral("\r"));
        ShowMsgBox(QStringLiteral("导出文件失败: ") + told.join(QStringLiteral("\r")), MB_OK | MB_ICONWARNING);
        return false;
    }
    for (int record = 0; ok && record < records.size(); ++record) {
        const QVariantList& values = records[record];
        for (int i = 0; ok && i < fields.size(); ++i) {
            const DbfField& f = fields[i];
            const QString text = VariantText(values[i]);
            QByteArray bytes;
            if (f.numeric) {
                // An empty value leaves bytes empty, so the padding below turns it into a field of
                // blanks and not into 0.0000.
                if (!text.trimmed().isEmpty())
                    bytes = Money::fromVariant(values[i]).toString(kPriceDecimals).toLatin1();
                // A number that is too wide stops the export, since cutting digits would change
                // its value; why is set here to show both the field and the number.
                if (bytes.size() > f.width) {
                    ok = false;
                    why = QStringLiteral("%1 = %2").arg(QString::fromLatin1(f.name), QString::fromLatin1(bytes));
                    break;
                }
                // The direct write stores the bytes as they stand, so the text must already fill
                // the field: 12.5 becomes "12.5000" with seven blanks in front.
                bytes = QByteArray(f.width - bytes.size(), ' ') + bytes;
                ok = DBFWriteAttributeDirectly(dbf, record, i, bytes.data());
            } else {
                bytes = ToGbk(CutToGbkBytes(text, f.width));
                ok = DBFWriteStringAttribute(dbf, record, i, bytes.constData());
            }
            if (!ok && why.isEmpty())
                why = QString::fromLatin1(f.name);
        }
    }
    // Closing writes out what the library still holds back, so it has to come before the file is
    // moved, and also on the failing path.
    DBFClose(dbf);
    if (!ok)
        return fail(why);
    // QFile::rename does not replace an existing file, so the old one has to go first. This
    // happens only after the new table has been written completely.
    if (QFile::exists(target) && !QFile::remove(target))
        return fail(QDir::toNativeSeparators(target));
    if (!QFile::rename(made, target))
        return fail(QDir::toNativeSeparators(target));
    return true;
}

} // namespace

QStringList ScanLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << trimLine(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair; counted on its own it would add an empty line after
        // every real one and shift the line numbers.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << trimLine(text.mid(start));
    return lines;
}

bool DecodeScanFile(const QByteArray& bytes, QStringList& lines, int& badLine, QString& error)
{
    // Only the byte-order mark decides. A UTF-8 file without it is read as GBK.
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool utf8 = bytes.startsWith(bom);
    const QByteArray body = utf8 ? bytes.mid(bom.size()) : bytes;
    // The line breaks are the same bytes in both encodings, and no GBK
    // character holds them.
    QList<QByteArray> raw;
    // Splitting the bytes before decoding ties unreadable text to its line, which the message then
    // names.
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\r' && c != '\n')
            continue;
        raw << body.mid(start, i - start);
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < body.size())
        raw << body.mid(start);
    // Collected apart and handed over at the end, so the caller's list is untouched when a line is
    // refused.
    QStringList out;
    for (int i = 0; i < raw.size(); ++i) {
        QString text;
        bool readable = false;
        if (utf8) {
            // Without state, a character cut off at the end of the line counts as an error at once
            // instead of waiting for more bytes.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = decoder.decode(raw[i]);
            readable = !decoder.hasError();
        } else {
            readable = ReadGbk(raw[i], text);
        }
        if (!readable) {
            badLine = i + 1;
            error = utf8 ? QStringLiteral("不是有效的UTF-8文字") : QStringLiteral("不是有效的GBK文字");
            return false;
        }
        text = trimLine(text);
        // Readable text still, but no barcode or quantity holds a control
        // character: a tab most often stands where the separator belongs.
        for (const QChar c : std::as_const(text)) {
            // The line is trimmed by now, so a tab at either end has gone and only one between
            // characters is refused. DEL (0x7F) is refused at the ends too, as trimLine leaves it
            // there.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
                continue;
            badLine = i + 1;
            error = c == QLatin1Char('\t')
                        ? QStringLiteral("含有制表符")
                        : QStringLiteral("含有控制字符(0x%1)")
                              .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')));
            return false;
        }
        out << text;
    }
    lines = out;
    return true;
}

// Starts from the whole line as barcode with quantity 1, which is already the result without
// quantities; only the length check still applies to it. With quantities both values are replaced,
// and row may be half filled when the answer is false.
bool ParseLine(const QString& line, const ScanLayout& layout, ScanRow& row, QString& error)
{
    row = ScanRow{line, Money::fromInt(1)};
    if (layout.WithQty) {
        const QString separator = layout.Separator.isEmpty() ? QStringLiteral(",") : layout.Separator;
        const qsizetype at = line.indexOf(separator);
        if (at < 0 && !line.isEmpty()) {
            error = QStringLiteral("没有分隔符\"%1\"").arg(separator);
            return false;
        }
        // "ABC,12" splits at 3 into "ABC" and "12". "ABC,12,5" leaves "12,5" as the quantity text,
        // which the next check refuses because it still holds a separator.
        row.BarCode = at < 0 ? QString() : line.left(at);
        const QString qty = at < 0 ? QString() : line.mid(at + separator.size());
        if (qty.contains(separator)) {
            error = QStringLiteral("的字段多于条码和数量两项");
            return false;
        }
        QString refusal;
        if (const std::optional<Money> qtyRead = ReadMoneyText(qty, &refusal)) {
            row.Qty = *qtyRead;
        } else {
            error = QStringLiteral("数量") + refusal;
            return false;
        }
    }
    // Characters, as the column counts them: a character beyond the basic
    // plane is one.
    if (row.BarCode.toUcs4().size() > kBarCodeLength) {
        error = QStringLiteral("条码超过%1个字符").arg(kBarCodeLength);
        return false;
    }
    return true;
}

void LastImport(QString& path, QString& separator)
{
    // Two empty texts stand ready, so both positions can be read when no row is found.
    QStringList values{QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT CKFilePath, CKTag FROM SoftUserMsg WHERE SoftUserID = '000'"), {}, values);
    path = values[0];
    // A separator of blanks alone counts as none; any other is handed back untrimmed, as it was
    // stored.
    separator = values[1].trimmed().isEmpty() ? QStringLiteral(",") : values[1];
}

bool Import(const QString& path, const ScanLayout& layout, bool overwrite, const QString& computerName)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        ShowMsgBox(QStringLiteral("盘点接口文件不存在,请重输"));
        return false;
    }
    QStringList lines;
    int badLine = 0;
    QString why;
    if (!DecodeScanFile(file.readAll(), lines, badLine, why)) {
        ShowMsgBox(QStringLiteral("盘点接口文件第%1行%2,没有导入任何数据!").arg(badLine).arg(why),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // Every line is parsed before the transaction opens, so a bad line near the end of the file
    // cannot leave earlier rows in the table.
    QList<ScanRow> rows;
    rows.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        ScanRow row;
        QString error;
        // A blank line holds no scan.
        if (lines[i].isEmpty())
            continue;
        // Blank lines are skipped but still counted by i, so i + 1 is the line's number in the
        // file itself.
        if (!ParseLine(lines[i], layout, row, error)) {
            ShowMsgBox(QStringLiteral("盘点接口文件第%1行%2,没有导入任何数据:\r%3").arg(i + 1).arg(error, lines[i]),
                       MB_OK | MB_ICONWARNING);
            return false;
        }
        rows << row;
    }
    try {
        // Deleting, inserting and remembering the file form one unit: if an insert fails, the rows
        // removed for overwrite come back too.
        DbTransaction tx;
        if (overwrite)
            ExecuteSQL(QStringLiteral("DELETE FROM CKMachine WHERE ComputerName = ?"), {computerName});
        SqlStatement insert(InsertSql(QStringLiteral("CKMachine"),
                                      {QStringLiteral("ComputerName"), QStringLiteral("BarCode"), QStringLiteral("Qty")}));
        for (const ScanRow& row : rows)
            insert.exec({computerName, row.BarCode, row.Qty.toVariant()});
        // Stored with "," in place of an empty separator, the same default that ParseLine used for
        // this file.
        ExecuteSQL(QStringLiteral("UPDATE SoftUserMsg SET CKFilePath = ?, CKTag = ? WHERE SoftUserID = '000'"),
                   {path, layout.Separator.isEmpty() ? QStringLiteral(",") : layout.Separator});
        return tx.commit();
    } catch (const SqlError&) {
        return false; // told by the services; the unit is undone
    }
}

ExportPaths LoadExportPaths()
{
    QStringList values;
    // The last argument chooses the direction: false reads into values, true writes them. A
    // position missing from the list then reads as an empty path.
    ReadWriteRegStrings(RegRoot::CurrentUser, exportKey(), kPathNames, values, false);
    return ExportPaths{values.value(0), values.value(1), values.value(2)};
}

void SaveExportPaths(const ExportPaths& paths)
{
    QStringList values{paths.ProductFile, paths.CustomerFile, paths.SaleFile};
    ReadWriteRegStrings(RegRoot::CurrentUser, exportKey(), kPathNames, values, true);
}

QString DbfFileName(const QString& path)
{
    const QString file = QFileInfo(QDir::fromNativeSeparators(path.trimmed())).fileName();
    // Any dot in the file part counts as an extension: "goods" becomes "goods.DBF", while
    // "goods.v2" keeps its name.
    return file.contains(QLatin1Char('.')) ? file : file + QStringLiteral(".DBF");
}

QString DbfFilePath(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path.trimmed()));
    return QDir(info.path()).filePath(DbfFileName(path));
}

bool ExportGoods(const QString& path)
{
    // Fields and query columns are matched by position, so both lists must change together.
    // BarCode fills the first field, ItemID, and is therefore the key that writeDbf checks for
    // clashes.
    static const QList<DbfField> fields{{"ItemID", false, 13}, {"Item", false, 12},
                                        {"MF1", false, 10},    {"Price1", true, kPriceWidth},
                                        {"MF2", false, 10},    {"Price2", true, kPriceWidth},
                                        {"MF3", false, 10},    {"Price3", true, kPriceWidth},
                                        {"MF4", false, 10},    {"Price4", true, kPriceWidth}};
    return writeDbf(DbfFilePath(path), fields,
                    QStringLiteral("SELECT BarCode, Name, MF1, Price1, MF2, Price2, MF3, Price3, MF4, Price4"
                                   " FROM MMF ORDER BY BarCode"));
}

bool ExportCustomers(const QString& path)
{
    // The customer code is the key and has only four bytes, so codes that agree in their first
    // four bytes make the export refuse.
    static const QList<DbfField> fields{{"Client", false, 4}, {"Name", false, 10}};
    return writeDbf(DbfFilePath(path), fields,
                    QStringLiteral("SELECT CustomerID, Name FROM Customer ORDER BY CustomerID"));
}

} // namespace CKMachineData
