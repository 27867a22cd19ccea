#pragma once
// Binds the names of main-menu entries to the windows they open. Each
// subsystem's ui library has one Register<Sub>Windows(WindowRegistry&) that
// binds its own entries, one line a window; the program calls them all.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
struct QMetaObject;

// A window class that can be opened: the class (to find open copies of it)
// and how to create one with the given owner.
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

struct WindowBinding {
    ChildWindowClass window;
    // Runs on the opened window (a list switched to returns, ...).
    std::function<void(QWidget*)> afterOpen;
};

// How a keyed window opens: one child of its class in the main window's area,
// loaded again by the next opening, or a further stay-on-top window owned by
// the main window at every opening.
enum class KeyedMode { Child, NewTopLevel };

// A window other windows open by name with keys (a bill by its number, a
// history by goods and customer). The rights are those of functionId, which
// two windows may share.
struct KeyedBinding {
    QString functionId;
    ChildWindowClass window;
    // Shows the keys in the window; empty for a window that takes no keys.
    std::function<void(QWidget*, const QStringList& keys)> load;
    KeyedMode mode = KeyedMode::Child;
};

class WindowRegistry {
public:
    // Binds the entry; a second binding of the same name replaces the first.
    void Bind(const QString& entryName, ChildWindowClass window, std::function<void(QWidget*)> afterOpen = {});
    // The binding of the entry; null when it has no window.
    const WindowBinding* Find(const QString& entryName) const;
    QStringList Names() const;

    // Binds a window opened by name; a second binding of the name replaces the first.
    void BindKeyed(const QString& name, const QString& functionId, ChildWindowClass window,
                   std::function<void(QWidget*, const QStringList& keys)> load, KeyedMode mode = KeyedMode::Child);
    // The keyed binding of the name; null when it has no window.
    const KeyedBinding* FindKeyed(const QString& name) const;
    QStringList KeyedNames() const;

private:
    QHash<QString, WindowBinding> m_bindings;
    QHash<QString, KeyedBinding> m_keyed;
};
