/*
 * Appends entries to INI-style text logs, giving each a section name not yet found in the file.
 * WriteIniLog reads the whole file to check names, then reopens it for appending; LogSqlFailure
 * sends failed statements through it with a time stamp as the section. A log that cannot be opened
 * for writing is skipped silently, so callers get no sign of it.
 */
#include "IniLog.h"

#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Keeps a value on one line, as a line break would start a new INI line. The pair is replaced
// first so that it becomes one space, not two.
QString oneLine(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString paramText(const QVariant& v)
{
    // Tested first, because a null would otherwise print as an empty quoted text.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Binary values are logged by size only.
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    return QLatin1Char('\'') + oneLine(v.toString()) + QLatin1Char('\'');
}

} // namespace

void WriteIniLog(const QString& section, const QString& fileName, const QString& text, const QVariantList& params,
                 const QString& errorText)
{
    QString path = QDir::isAbsolutePath(fileName) ? fileName : AppDataFile(fileName);
    QString stamp = section.isEmpty()
                        ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                        : section;

    QFile f(path);
    QString existing;
    if (f.open(QIODevice::ReadOnly)) {
        existing = QString::fromUtf8(f.readAll());
        // Closed here because the same QFile is opened again below in another mode.
        f.close();
    }
    QString name = stamp;
    // If the stamp is taken, the names tried are stamp #2, then stamp #3, until one is free. A
    // missing file leaves existing empty, so the plain stamp is used.
    for (int n = 2; existing.contains(QLatin1Char('[') + name + QLatin1Char(']')); ++n)
        name = stamp + QStringLiteral(" #%1").arg(n);

    // Opening for append creates the file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << '[' << name << "]\n";
    out << QString(11, QLatin1Char('=')) << '=' << QString(34, QLatin1Char('=')) << '\n';
    // The key holds the plain stamp even when the section name carries a counter.
    out << '{' << stamp << "}=" << oneLine(text) << '\n';
    if (!params.isEmpty()) {
        QStringList vals;
        for (const QVariant& v : params)
            vals << paramText(v);
        out << "Params=" << vals.join(QStringLiteral(", ")) << '\n';
    }
    if (!errorText.isEmpty())
        out << "Error=" << oneLine(errorText) << '\n';
    out << '\n';
}

QString SqlErrorLogPath()
{
    return AppDataFile(QStringLiteral("SQLErrIni.ini"));
}

void LogSqlFailure(const QString& statement, const QVariantList& params, const QString& errorText)
{
    WriteIniLog(QString(), SqlErrorLogPath(), statement, params, errorText);
}
