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

class WindowRegistry {
public:
    // Binds the entry; a second binding of the same name replaces the first.
    void Bind(const QString& entryName, ChildWindowClass window, std::function<void(QWidget*)> afterOpen = {});
    // The binding of the entry; null when it has no window.
    const WindowBinding* Find(const QString& entryName) const;
    QStringList Names() const;

private:
    QHash<QString, WindowBinding> m_bindings;
};
