#include "AppStart.h"

#include "AppPaths.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "WidgetMsgBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

ConnectionProfile DefaultAccountSetProfile()
{
    ConnectionProfile p;
    p.type = DbType::SQLite;
    p.server = QDir(AppDataDir()).filePath(QStringLiteral("Data"));
    p.database = gSettings.ProjectName.isEmpty() ? QStringLiteral("KVPOSTY") : gSettings.ProjectName;
    return p;
}

bool ConnectAccountSet(const ConnectionProfile& profile)
{
    QString error;
    if (!dtmSys().Connect(profile, &error)) {
        ShowMsgBox(QStringLiteral("数据库连接出错,请在登陆时点\"配置\"进行数据库创建及配置!"), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!EnsureSchema(&error)) {
        ShowMsgBox(QStringLiteral("数据库结构建立失败!\r") + error, MB_OK | MB_ICONERROR);
        dtmSys().Disconnect();
        return false;
    }
    gSettings.CurrentDatabase = profile.database;
    gSettings.ServerName = profile.server;
    return true;
}

QWidget* CreateFirstWindow()
{
    auto* w = new QMainWindow;
    w->setObjectName(QStringLiteral("MainForm"));
    w->setWindowTitle(gSettings.ProductTitle);
    w->setCentralWidget(new QLabel(gSettings.AppTitle));
    w->statusBar()->showMessage(gSettings.AppTitle + QStringLiteral("  ") + dtmSys().Profile().describe());
    w->resize(1024, 700);
    return w;
}

int RunKoviPos(int argc, char** argv)
{
    SetDefaultGlobals();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KVSoft"));
    QApplication::setApplicationName(QStringLiteral("KoviPOS"));
    InstallWidgetMsgBox();

    if (!ConnectAccountSet(DefaultAccountSetProfile()))
        return 1;
    QWidget* w = CreateFirstWindow();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    int rc = app.exec();
    dtmSys().Disconnect();
    return rc;
}
