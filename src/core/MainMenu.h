#pragma once
// The main window's menus, side-bar groups and the entries they run, as data:
// the one place an entry is listed. The main window builds its menus from it
// and the function tree's delivered nodes are made from it. Which window an
// entry opens is bound separately, by name, in the windows' own library
// (WindowRegistry); an entry with no bound window is shown disabled.

#include <QList>
#include <QString>
#include <QStringList>

enum class EntryKind {
    Child,            // OpenChildForm with the function identifier
    Modal,            // shown modally; a tree editor tests its own right
    ModalAfterRight,  // CheckFunctionRight, then modal with the rights string
    Modeless,         // created and shown without waiting, as a maximised child
    SuperUserModal,   // modal, for super users only
    AdminModal,       // modal; the entry is shown to the built-in administrator only
    Pos,              // the cashier window
    GiftChild,        // a child window with its own refusal text
    ReLogin,
    Exit,
    Help,
    Calculator,
    About,
};

struct MainMenuEntry {
    QString name;        // object name of the action
    QString caption;
    QString functionId;  // right key; empty when the entry tests none
    EntryKind kind = EntryKind::Child;
    // Built-in captions of the window's tool buttons (and the named rights it
    // tests), delivered as the button nodes of its function so that they can
    // be granted before the window was ever opened.
    QStringList buttons = {};

    // Whether the entry is built into the main window rather than a window.
    bool builtIn() const;
};

struct MenuGroup {
    QString caption;
    QStringList entryNames;
    // Function identifier of the menu's node in the function tree; empty for
    // a menu without one.
    QString functionId = QString();
    // The letter of the menu bar's accelerator, when the menu has one.
    QString key = QString();

    // The menu bar's text: the caption with "(&key)" after it.
    QString menuTitle() const { return key.isEmpty() ? caption : caption + QStringLiteral("(&") + key + QLatin1Char(')'); }
};

const QList<MainMenuEntry>& MainMenuEntries();
const MainMenuEntry* FindMainMenuEntry(const QString& name);
// The menu bar, in order.
const QList<MenuGroup>& MainMenus();
// The side group bar, in order.
const QList<MenuGroup>& SideBarGroups();

// The function-tree nodes the menus deliver: one per menu with an identifier,
// holding one node per function identifier of its entries, each identifier
// under the first menu that lists it.
struct MenuFunctionNode {
    QString functionId;
    QString name;
    QStringList buttons = {};
};
struct MenuFunctionNodes {
    MenuFunctionNode menu;
    QList<MenuFunctionNode> functions;
};
// Rights are granted on the nodes of level 3 (windows) and their children
// (buttons), so the menus sit at level 2, under one level-1 node for the main
// menu below the root "1".
QList<MenuFunctionNodes> MainMenuFunctionNodes();
// The level-1 node that holds the menus.
MenuFunctionNode MainMenuRootNode();
