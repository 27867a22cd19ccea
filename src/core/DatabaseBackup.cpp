#include "DatabaseBackup.h"

#include "AppPaths.h"
#include "PgTools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Copies the whole database from one file to another through the engine's
// online backup: one step under a read lock, so the copy is consistent even
// while the program has the source open.
bool sqliteCopy(const QString& from, const QString& to, bool createTarget, QString* error)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto closeBoth = [&] {
        sqlite3_close(src);
        sqlite3_close(dst);
    };
    if (sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        QString text = QString::fromUtf8(sqlite3_errmsg(src));
        closeBoth();
        return fail(error, text);
    }
    int flags = SQLITE_OPEN_READWRITE | (createTarget ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(to.toUtf8().constData(), &dst, flags, nullptr) != SQLITE_OK) {
        QString text = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        return fail(error, text);
    }
    sqlite3_busy_timeout(src, 15000);
    sqlite3_busy_timeout(dst, 15000);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        QString text = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        return fail(error, text);
    }
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    QString text = QString::fromUtf8(sqlite3_errmsg(dst));
    closeBoth();
    if (rc != SQLITE_DONE)
        return fail(error, text.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : text);
    return true;
}

bool sqliteIntact(const QString& file, QString* error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == QLatin1String("ok");
    if (!ok && error)
        *error = QStringLiteral("备份文件已损坏: ") + file;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

const QString kCoreModule = QStringLiteral("core");

QByteArray sha256Of(const QString& file)
{
    QFile f(file);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return {};
    return h.result().toHex();
}

// "<hex>  <name>", as sha256sum writes and checks it.
bool writeChecksum(const QString& file, const QString& shownName, const QString& to, QString* error)
{
    const QByteArray sum = sha256Of(file);
    QFile out(to);
    if (sum.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(sum + "  " + shownName.toUtf8() + '\n') < 0 || !out.flush())
        return fail(error, QStringLiteral("不能写入备份校验文件 ") + to);
    return true;
}

bool checksumMatches(const QString& file, QString* error)
{
    QFile sumFile(DatabaseBackup::checksumPath(file));
    if (!sumFile.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("备份文件缺少校验文件(.sha256),不能恢复!"));
    const QByteArray stored = sumFile.read(4096).trimmed().split(' ').value(0).toLower();
    if (stored.size() != 64 || stored != sha256Of(file))
        return fail(error, QStringLiteral("备份文件已被修改或不完整,不能恢复!"));
    return true;
}

// The modules recorded in an SQLite file's version table; empty when it has none.
QStringList sqliteModules(const QString& file)
{
    QStringList modules;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT Module FROM SchemaVersion", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            modules << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return modules;
}

// The modules in a dump's version table (its COPY rows); empty when it has none.
QStringList dumpModules(const QString& file, QString* error)
{
    QByteArray list;
    if (!ReadPgDump(file, {QStringLiteral("--list")}, &list, error))
        return {};
    static const QRegularExpression entry(QStringLiteral("\\bTABLE DATA public schemaversion\\b"));
    if (!entry.match(QString::fromUtf8(list)).hasMatch())
        return {};
    QByteArray data;
    if (!ReadPgDump(file, {QStringLiteral("--data-only"), QStringLiteral("--table=schemaversion"), QStringLiteral("--file=-")},
                    &data, error))
        return {};
    QStringList modules;
    bool inCopy = false;
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith("COPY ")) {
            inCopy = true;
        } else if (inCopy) {
            if (line == "\\.")
                break;
            modules << QString::fromUtf8(line.split('\t').value(0));
        }
    }
    return modules;
}

// Puts a finished copy in place of target; the old file stays until then.
bool replaceFile(const QString& finished, const QString& target, QString* error)
{
    QFile::remove(target);
    if (!QFile::rename(finished, target)) {
        QFile::remove(finished);
        return fail(error, QStringLiteral("不能写入备份文件 ") + target);
    }
    return true;
}

} // namespace

DatabaseBackup::DatabaseBackup(const QString& bakDir)
    : m_bakDir(bakDir.isEmpty() ? QDir(AppDataDir()).filePath(QStringLiteral("Bak")) : bakDir)
{
}

QString DatabaseBackup::backupFilePath(const ConnectionProfile& profile, const QDate& day) const
{
    QString name = profile.type == DbType::SQLite ? QFileInfo(profile.sqliteFilePath()).completeBaseName()
                                                   : profile.database;
    return QDir(m_bakDir).filePath(name + QLatin1Char('_') + day.toString(QStringLiteral("yyMMdd")));
}

DatabaseBackup::FileKind DatabaseBackup::fileKind(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Unknown;
    QByteArray head = f.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileKind::SQLite;
    if (head.startsWith("PGDMP"))
        return FileKind::PgDump;
    return FileKind::Unknown;
}

QString DatabaseBackup::backup(const ConnectionProfile& profile, QString* error) const
{
    if (!QDir().mkpath(m_bakDir)) {
        fail(error, QStringLiteral("不能建立备份目录 ") + m_bakDir);
        return QString();
    }
    QString target = backupFilePath(profile);
    QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    bool ok = false;
    if (profile.type == DbType::SQLite) {
        QString source = profile.sqliteFilePath();
        if (!QFileInfo::exists(source)) {
            fail(error, QStringLiteral("数据库文件") + source + QStringLiteral("不存在,请检查!"));
            return QString();
        }
        ok = sqliteCopy(source, partial, true, error);
    } else {
        ok = RunPgTool(QStringLiteral("pg_dump"), profile,
                       {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                        QStringLiteral("--file=") + partial},
                       error);
    }
    if (!ok) {
        QFile::remove(partial);
        return QString();
    }
    const QString sumPartial = checksumPath(partial);
    if (!writeChecksum(partial, QFileInfo(target).fileName(), sumPartial, error)) {
        QFile::remove(partial);
        return QString();
    }
    if (!replaceFile(partial, target, error) || !replaceFile(sumPartial, checksumPath(target), error))
        return QString();
    return target;
}

bool DatabaseBackup::check(const ConnectionProfile& profile, const QString& file, QString* error)
{
    FileKind wanted = profile.type == DbType::SQLite ? FileKind::SQLite : FileKind::PgDump;
    if (fileKind(file) != wanted)
        return fail(error, QStringLiteral("没有选中正确的数据库备份文件,请重新选择!"));
    if (!checksumMatches(file, error))
        return false;
    QString toolError;
    const QStringList modules = wanted == FileKind::SQLite ? sqliteModules(file) : dumpModules(file, &toolError);
    if (!modules.contains(kCoreModule))
        return fail(error, toolError.isEmpty() ? QStringLiteral("所选文件不是本系统的帐套备份,不能恢复!") : toolError);
    return true;
}

bool DatabaseBackup::restore(const ConnectionProfile& profile, const QString& file, QString* error) const
{
    if (!check(profile, file, error))
        return false;
    bool ok = false;
    if (profile.type == DbType::SQLite) {
        QString target = profile.sqliteFilePath();
        if (!QFileInfo::exists(target))
            return fail(error, QStringLiteral("数据库文件") + target + QStringLiteral("不存在,请检查!"));
        // Copying into the live file through the engine keeps open connections
        // valid and the copy all or nothing.
        ok = sqliteIntact(file, error) && sqliteCopy(file, target, false, error);
    } else {
        ok = RestorePgDump(profile, file, error);
    }
    if (ok) {
        // Open connections on the same database see other tables now.
        for (DbSession* s : {dtmSys().Database1(), dtmSys().ADOCnt(), CurrentSession()})
            if (s)
                s->invalidateCatalog();
    }
    return ok;
}
