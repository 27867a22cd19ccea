#include "DatabaseSetup.h"

#include "AccountSets.h"
#include "DatabaseAdmin.h"
#include "DatabaseBackup.h"
#include "Globals.h"
#include "MsgBox.h"

#include <QFileInfo>

namespace {

constexpr int kAsk = MB_YESNOCANCEL | MB_ICONQUESTION;

void showError(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONERROR);
}

// Whether the database exists; an unreachable server is shown.
bool probe(const ConnectionProfile& p, bool* exists)
{
    QString error;
    if (DatabaseAdmin::DatabaseExists(p, exists, &error))
        return true;
    showError(error);
    return false;
}

QString wrongBackupText()
{
    return QStringLiteral("没有选中正确的数据库备份文件,请重新选择!");
}

} // namespace

DatabaseSetup::DatabaseSetup(FileChooser chooser) : m_chooser(std::move(chooser)) {}

QString DatabaseSetup::BuiltInDataName()
{
    return QStringLiteral("[系统默认数据]");
}

ConnectionProfile DatabaseSetup::InitialValues()
{
    bool hasServer = false;
    ConnectionProfile p = ReadStoredProfile(gSettings.OdbcKeyPath, &hasServer);
    if (!hasServer)
        return NewWorkstationProfile(DbType::SQLite);
    return p;
}

DatabaseSetup::Field DatabaseSetup::check(const ConnectionProfile& typed) const
{
    if (typed.server.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("服务器名称不能为空!"));
        return Field::Server;
    }
    if (typed.database.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("数据库不能为空!"));
        return Field::Database;
    }
    // SQLite has no login.
    if (typed.type == DbType::PostgreSQL && typed.user.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("登录用户不能为空!"));
        return Field::User;
    }
    QString why;
    if (!CheckProfileInput(typed, &why)) {
        ShowMsgBox(why, MB_OK | MB_ICONWARNING);
        return why.startsWith(QStringLiteral("数据库")) ? Field::Database
               : why.startsWith(QStringLiteral("登录")) ? Field::User
               : why.startsWith(QStringLiteral("端口")) ? Field::Other
                                                       : Field::Server;
    }
    return Field::None;
}

bool DatabaseSetup::confirm(const ConnectionProfile& typed)
{
    if (check(typed) != Field::None)
        return false;
    // Nothing is stored before the server answered and the database was found
    // or made: a refused setting would cut the workstation off its data at the
    // next start.
    ConnectionProfile p = ConnectableProfile(typed, gSettings.ProjectName);
    bool exists = false;
    if (!probe(p, &exists))
        return false;
    if (!exists) {
        if (ShowMsgBox(QStringLiteral("数据库") + typed.database.trimmed() + QStringLiteral("不存在,是否建立?"), kAsk) !=
            IDYES)
            return false;
        // Closing after a failed creation would only lead to the connection failure.
        if (!createDatabase(typed))
            return false;
    }
    AddOdbcDataSource(gSettings.ProjectName, typed.database, typed.type);
    ConnectionProfile stored = typed;
    stored.password.clear();
    WriteStoredProfile(gSettings.OdbcKeyPath, stored);
    // The window shows no password: an empty one keeps the session's.
    if (typed.type == DbType::PostgreSQL && !typed.password.isEmpty())
        SetSessionPassword(gSettings.ProjectName, typed.password);
    if (exists)
        ShowMsgBox(QStringLiteral("数据库设置成功！"));
    return true;
}

bool DatabaseSetup::chooseBackup(const QString& title, const ConnectionProfile& p, bool cancelIsError, QString* file)
{
    QString chosen;
    if (!m_chooser || !m_chooser(title, DatabaseBackup().bakDir(), gSettings.DataSourceName, &chosen)) {
        if (cancelIsError)
            ShowMsgBox(wrongBackupText());
        return false;
    }
    DatabaseBackup::FileKind wanted =
        p.type == DbType::SQLite ? DatabaseBackup::FileKind::SQLite : DatabaseBackup::FileKind::PgDump;
    if (chosen.trimmed().isEmpty() || !QFileInfo(chosen).isFile() || DatabaseBackup::fileKind(chosen) != wanted) {
        ShowMsgBox(wrongBackupText());
        return false;
    }
    *file = QFileInfo(chosen).absoluteFilePath();
    return true;
}

bool DatabaseSetup::createDatabase(const ConnectionProfile& typed)
{
    if (check(typed) != Field::None)
        return false;
    ConnectionProfile p = ConnectableProfile(typed, gSettings.ProjectName);
    QString database = typed.database.trimmed();

    if (p.type == DbType::SQLite && QFileInfo::exists(p.sqliteFilePath())) {
        if (ShowMsgBox(QStringLiteral("已经存在数据库源文件\r\r") + p.sqliteFilePath() +
                           QStringLiteral("，需要附加数据库吗!"),
                       kAsk) == IDYES)
            return attach(p);
        return false;
    }

    int answer = ShowMsgBox(QStringLiteral("按默认的备份文件 ") + BuiltInDataName() + QStringLiteral(" 建立数据库?") +
                                QStringLiteral("\r\r") + QStringLiteral("(选择[否],可以浏览选择其它备份文件)"),
                            kAsk);
    if (answer == IDCANCEL)
        return false;
    QString backupFile;
    if (answer == IDNO && !chooseBackup(QStringLiteral("选择数据库备份文件..."), p, false, &backupFile))
        return false;

    bool exists = false;
    QString error;
    if (!probe(p, &exists))
        return false;
    if (exists && ShowMsgBox(QStringLiteral("数据库") + database + QStringLiteral("已经存在,是否覆盖?"), kAsk) != IDYES)
        return false;

    if (!DatabaseAdmin::CreateDatabase(p, backupFile, exists, &error)) {
        showError(QStringLiteral("数据库") + database + QStringLiteral("建立失败,!") + QStringLiteral("\r\r") +
                  QStringLiteral("请检查数据库设置后重新建立或恢复数据库(备份文件在数据目录Bak文件夹下面)或求助Kovi软件工作室") +
                  SupportWebAddress() + QStringLiteral("\r\r") + error);
        return false;
    }
    ShowMsgBox(QStringLiteral("数据库") + database + QStringLiteral("建立成功,按[确认]继续!") + QStringLiteral("\r\r") +
               DatabaseAdmin::DataLocation(p));
    return true;
}

bool DatabaseSetup::attach(const ConnectionProfile& p)
{
    QString path = p.sqliteFilePath();
    if (ShowMsgBox(QStringLiteral("将文件 \r\r") + path + QStringLiteral("\r\r") + QStringLiteral("附加到数据库中吗?"), kAsk) !=
        IDYES)
        return false;
    if (!QFileInfo::exists(path)) {
        ShowMsgBox(QStringLiteral("数据库文件") + path + QStringLiteral("不存在,请检查!"));
        return false;
    }
    QString error;
    if (!DatabaseAdmin::CheckAttachable(p, &error)) {
        showError(error);
        return false;
    }
    ShowMsgBox(QStringLiteral("数据库附加成功!"));
    return true;
}

bool DatabaseSetup::restoreDatabase(const ConnectionProfile& typed)
{
    if (check(typed) != Field::None)
        return false;
    ConnectionProfile p = ConnectableProfile(typed, gSettings.ProjectName);
    QString backupFile;
    if (!chooseBackup(QStringLiteral("第一步：选择数据库备份文件..."), p, true, &backupFile))
        return false;
    bool exists = false;
    QString error;
    if (!probe(p, &exists))
        return false;
    if (!exists) {
        ShowMsgBox(QStringLiteral("数据库[") + typed.database.trimmed() +
                   QStringLiteral("]不存在，请选择其它数据库或新建数据库!"));
        return false;
    }
    if (!DatabaseBackup().restore(p, backupFile, &error)) {
        showError(error);
        return false;
    }
    ShowMsgBox(QStringLiteral("数据恢复成功!"));
    return true;
}
