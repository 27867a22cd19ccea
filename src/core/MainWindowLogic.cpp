/*
 * Supplies the main window with texts and yes/no answers drawn from gLogin, gSettings, the
 * database and the registry. The entry tests return a plain bool; the two that also hand out a
 * rights string clear it first, so nothing from an earlier call survives, and a failing query
 * counts as a refusal. The background picture is one registry value per caption:
 * ResolveBackgroundImage reads it, settles a missing file with the user and writes the outcome
 * back.
 */
#include "MainWindowLogic.h"

#include "AppPaths.h"
#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Registry.h"
#include "Rights.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString OperatorStatusText()
{
    return QStringLiteral("操作员: ") + gLogin.CurrentUserName;
}

MainStatusTexts ReadMainStatusTexts()
{
    MainStatusTexts t;
    t.title = gSettings.AppTitle;
    t.company = gSettings.CompanyShortName;
    t.operatorText = OperatorStatusText();
    QString locateName;
    const QString locateId = gLogin.CurrentLocateId.trimmed();
    // The look-up needs a code and a current session; without either, locateName stays empty and
    // the panel ends after the code and a blank.
    if (!locateId.isEmpty() && CurrentSession()) {
        try {
            locateName = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId,
                                          QStringLiteral("Name"))
                             .trimmed();
        } catch (const SqlError&) {
            // Shown and logged by the look-up; the panel shows the code alone.
        }
    }
    t.workArea = QStringLiteral("工作区：") + gLogin.CurrentLocateId + QLatin1Char(' ') + locateName;
    t.database = QStringLiteral("当前数据库:") + gSettings.CurrentDatabase;
    return t;
}

QString OpenRefusalText(const QString& functionId)
{
    return QStringLiteral("对不起,你没有操作本功能的权限!\r\r(权限:") + functionId + QLatin1Char(')');
}

bool CheckOpenChildRight(const QString& functionId, QString& rights, const QString& refusal)
{
    rights.clear();
    // A super user passes without a query, so callers get true with an empty rights string and
    // must not read that as having no rights.
    if (gLogin.IsSuperUser)
        return true;
    try {
        rights = GetUserRights(gLogin.CurrentUserId, functionId);
    } catch (const SqlError&) {
        rights.clear();
        return false;
    }
    // "-1" is the answer for no right. Any other text, even an empty one, opens the window.
    if (rights == QLatin1String("-1")) {
        ShowMsgBox(refusal.isEmpty() ? OpenRefusalText(functionId) : refusal, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CheckPosEntry(QString& rights)
{
    rights.clear();
    // Tested before the function right and without asking IsSuperUser, so a super user working in
    // warehouse "1" is turned away too.
    if (gLogin.CurrentLocateId.trimmed() == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("你可操作的仓库权限为1(所有仓库/门店),不能进入POS窗口\r\r请重新设置可操作仓库权限!"),
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    try {
        return CheckFunctionRight(QStringLiteral("Pos"), rights);
    } catch (const SqlError&) {
        return false;
    }
}

bool CheckSuperUserOnly()
{
    if (gLogin.IsSuperUser)
        return true;
    ShowMsgBox(QStringLiteral("只有管理员才能操作此功能！"), MB_OK | MB_ICONINFORMATION);
    return false;
}

bool MayMaintainFunctions()
{
    return gLogin.CurrentUserId == QLatin1String("SysAdmin");
}

QString MainFormRegKey(const QString& caption)
{
    // The caption is part of the key: a picture stored under one caption is not found under
    // another.
    return gSettings.FormFormatRegPath + caption;
}

QString StoredBackgroundImage(const QString& caption)
{
    return RegReadString(RegRoot::CurrentUser, MainFormRegKey(caption), QStringLiteral("ImageFile"));
}

void StoreBackgroundImage(const QString& caption, const QString& path)
{
    RegWriteString(RegRoot::CurrentUser, MainFormRegKey(caption), QStringLiteral("ImageFile"), path);
}

QString ResolveBackgroundImage(const QString& caption, const std::function<QString()>& choose)
{
    QString stored = StoredBackgroundImage(caption);
    if (stored.isEmpty())
        return QString();
    QString load;
    if (QFileInfo::exists(stored)) {
        load = stored;
    } else if (ShowMsgBox(stored + QStringLiteral("文件不存在，你要加载吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) ==
               IDYES) {
        // An empty choose counts as a cancelled choice, since calling an empty std::function
        // throws. load then stays empty.
        const QString chosen = choose ? choose() : QString();
        if (!chosen.isEmpty())
            load = stored = chosen;
    } else {
        // The empty name written below makes the early return above apply at the next start, so
        // the question is not repeated.
        stored.clear();
    }
    StoreBackgroundImage(caption, stored);
    return load;
}

QString HelpFilePath()
{
    return QDir(ProgramDir()).filePath(QStringLiteral("KVPOSTYHelp.chm"));
}

QString FindCalculator()
{
    // The order is the preference: with kcalc and xcalc both installed, kcalc is returned.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
