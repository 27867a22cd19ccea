#pragma once
// What the main window decides without widgets: the texts of its status bar,
// the right tests of its entries, the stored background picture, the help file
// and the desktop calculator.

#include <QString>
#include <functional>

// Status panels 1 to 5.
struct MainStatusTexts {
    QString title;
    QString company;
    QString operatorText;
    QString workArea;
    QString database;
};
MainStatusTexts ReadMainStatusTexts();
// Panel 3 alone (refreshed after a re-login).
QString OperatorStatusText();

// "对不起,你没有操作本功能的权限!\r\r(权限:" + functionId + ")".
QString OpenRefusalText(const QString& functionId);
// May the current user open the function's window? rights receives the rights
// string (empty for a super user). A refusal shows refusal, or
// OpenRefusalText when refusal is empty. A failing query refuses.
bool CheckOpenChildRight(const QString& functionId, QString& rights, const QString& refusal = QString());
// The cashier window: never for a working warehouse "1" (all warehouses),
// otherwise the function right "Pos".
bool CheckPosEntry(QString& rights);
// Functions only a super user may run; others are told so.
bool CheckSuperUserOnly();
// The function-tree editor is offered to the built-in administrator only.
bool MayMaintainFunctions();

// Registry key of the main window's settings (FormFormatRegPath + caption).
QString MainFormRegKey(const QString& caption);
QString StoredBackgroundImage(const QString& caption);
void StoreBackgroundImage(const QString& caption, const QString& path);
// The background picture to load when the main window is created. An empty
// stored name loads nothing and writes nothing. A stored file that is missing
// is asked about: Yes lets choose() pick another (a cancelled choice keeps the
// stored name), No or Cancel forgets it. Returns the file to load, or empty.
QString ResolveBackgroundImage(const QString& caption, const std::function<QString()>& choose);

// The help file in the program folder.
QString HelpFilePath();
// The first desktop calculator found on the PATH; empty when none is installed.
QString FindCalculator();
