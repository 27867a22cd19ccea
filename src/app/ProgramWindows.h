#pragma once
// The main window's menus, side-bar groups and the entries they run, as data.
// A window is wired by giving its entry Window<TfrmXxx>() (or a lambda that
// creates and sets it up); an entry without a window is shown disabled.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFormBase;
struct QMetaObject;

// A window class the main window can open: the class (to find open copies of
// it) and how to create one with the given owner.
struct ChildWindowClass {
    const QMetaObject* metaObject = nullptr;
    std::function<QWidget*(QWidget* owner)> create;

    bool exists() const { return bool(create); }
};

template <class T>
ChildWindowClass Window()
{
    return {&T::staticMetaObject, [](QWidget* owner) -> QWidget* { return new T(owner); }};
}

// A window that needs setting up after creation (the class is still T).
template <class T>
ChildWindowClass Window(std::function<void(T*)> setUp)
{
    return {&T::staticMetaObject, [setUp](QWidget* owner) -> QWidget* {
                auto* w = new T(owner);
                setUp(w);
                return w;
            }};
}

enum class EntryKind {
    Child,            // OpenChildForm with the function identifier
    Modal,            // shown modally; a tree editor tests its own right
    ModalAfterRight,  // CheckFunctionRight, then modal with the rights string
    Modeless,         // created and shown without waiting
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
    ChildWindowClass window;
    // Runs on the opened window (a list switched to returns, ...).
    std::function<void(QWidget*)> afterOpen;

    // Whether the entry is built into the main window rather than a window.
    bool builtIn() const;
};

struct MenuGroup {
    QString caption;
    QStringList entryNames;
};

const QList<MainMenuEntry>& MainMenuEntries();
const MainMenuEntry* FindMainMenuEntry(const QString& name);
// The menu bar, in order.
const QList<MenuGroup>& MainMenus();
// The side group bar, in order.
const QList<MenuGroup>& SideBarGroups();

// Run on every window OpenChildForm opens, after the rights are handed over
// (bill windows apply their price rights; list windows load their list and
// apply their price rights).
const QList<std::function<void(TFormBase*)>>& ChildWindowPreparers();
