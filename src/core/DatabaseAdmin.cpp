#include "DatabaseAdmin.h"

#include "DatabaseBackup.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

std::unique_ptr<DbSession> openMaintenance(const ConnectionProfile& profile, QString* error)
{
    ConnectionProfile admin = profile;
    admin.database = QStringLiteral("postgres");
    return DbSession::open(admin, error, QStringLiteral("admin"));
}

bool runAdmin(const ConnectionProfile& profile, const QString& verb, QString* error)
{
    if (!isPlainIdentifier(profile.database))
        return fail(error, QStringLiteral("数据库名称不正确!"));
    auto admin = openMaintenance(profile, error);
    if (!admin)
        return false;
    QSqlQuery q(admin->db());
    // CREATE/DROP DATABASE take no parameters; the name is a checked identifier.
    if (!q.exec(verb.arg(profile.database)))
        return fail(error, q.lastError().text());
    return true;
}

} // namespace

namespace DatabaseAdmin {

bool DatabaseExists(const ConnectionProfile& profile, bool* exists, QString* error)
{
    *exists = false;
    if (profile.type == DbType::SQLite) {
        QString folder = profile.server.trimmed();
        if (!QDir().mkpath(folder))
            return fail(error, QStringLiteral("不能建立数据目录 ") + folder);
        *exists = QFileInfo::exists(profile.sqliteFilePath());
        return true;
    }
    auto admin = openMaintenance(profile, error);
    if (!admin)
        return false;
    QSqlQuery q(admin->db());
    q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ?"));
    q.addBindValue(profile.database);
    if (!q.exec())
        return fail(error, q.lastError().text());
    *exists = q.next();
    return true;
}

QString DataLocation(const ConnectionProfile& profile)
{
    return profile.describe();
}

bool CreateEmptyDatabase(const ConnectionProfile& profile, QString* error)
{
    if (profile.type == DbType::PostgreSQL)
        // Code-point order whatever the server's locale: bill-number look-ups
        // read a key range that needs it. C.UTF-8 classifies characters when
        // the server has it, plain C otherwise.
        return runAdmin(profile,
                        QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0"
                                       " LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'"),
                        nullptr)
               || runAdmin(profile,
                           QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0"
                                          " LC_COLLATE 'C' LC_CTYPE 'C'"),
                           error);
    QString file = profile.sqliteFilePath();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return fail(error, QStringLiteral("不能建立数据目录 ") + QFileInfo(file).absolutePath());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A file only comes into being with its first page.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version = 0; VACUUM", nullptr, nullptr, nullptr);
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_OK || fail(error, text);
}

bool DropDatabase(const ConnectionProfile& profile, QString* error)
{
    if (profile.type == DbType::PostgreSQL)
        return runAdmin(profile, QStringLiteral("DROP DATABASE IF EXISTS %1"), error);
    QString file = profile.sqliteFilePath();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    return !QFileInfo::exists(file) || fail(error, QStringLiteral("不能删除数据库文件 ") + file);
}

bool FillWithDefaults(const ConnectionProfile& profile, QString* error)
{
    auto session = DbSession::open(profile, error, QStringLiteral("setup"));
    if (!session)
        return false;
    DbScope scope(session.get());
    return EnsureSchema(error);
}

bool CheckAttachable(const ConnectionProfile& profile, QString* error)
{
    QString file = profile.sqliteFilePath();
    if (profile.type != DbType::SQLite || DatabaseBackup::fileKind(file) != DatabaseBackup::FileKind::SQLite)
        return fail(error, QStringLiteral("数据库文件") + file + QStringLiteral("不是有效的数据库!"));
    auto session = DbSession::open(profile, error, QStringLiteral("attach"));
    if (!session)
        return false;
    QSqlQuery q(session->db());
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
        return fail(error, QStringLiteral("数据库文件") + file + QStringLiteral("已损坏!"));
    return true;
}

bool CreateDatabase(const ConnectionProfile& profile, const QString& backupFile, bool replaceExisting, QString* error)
{
    bool exists = false;
    if (!DatabaseExists(profile, &exists, error))
        return false;
    if (exists) {
        if (!replaceExisting)
            return fail(error, QStringLiteral("数据库") + profile.database + QStringLiteral("已经存在"));
        // A backup replaces the content all or nothing, so the old set stays
        // until it has succeeded.
        if (!backupFile.isEmpty())
            return DatabaseBackup().restore(profile, backupFile, error);
        // The delivered rows go into a new database: today's backup keeps the old one.
        if (DatabaseBackup().backup(profile, error).isEmpty() || !DropDatabase(profile, error))
            return false;
    } else if (!backupFile.isEmpty() && !DatabaseBackup::check(profile, backupFile, error)) {
        return false;
    }
    if (!CreateEmptyDatabase(profile, error))
        return false;
    bool filled = backupFile.isEmpty() ? FillWithDefaults(profile, error)
                                       : DatabaseBackup().restore(profile, backupFile, error);
    if (!filled) {
        QString ignored;
        DropDatabase(profile, &ignored);
    }
    return filled;
}

} // namespace DatabaseAdmin
