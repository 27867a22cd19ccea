/*
 * Holds menu bindings and keyed bindings in two separate hashes, so the same name can stand in
 * both without a clash.
 */
#include "WindowRegistry.h"

#include <algorithm>

void WindowRegistry::Bind(const QString& entryName, ChildWindowClass window, std::function<void(QWidget*)> afterOpen)
{
    m_bindings.insert(entryName, WindowBinding{std::move(window), std::move(afterOpen)});
}

const WindowBinding* WindowRegistry::Find(const QString& entryName) const
{
    auto it = m_bindings.constFind(entryName);
    // A name bound with an empty create function counts as unbound. The pointer leads into the
    // hash, so it must not be kept across a later Bind.
    return it == m_bindings.constEnd() || !it->window.exists() ? nullptr : &*it;
}

QStringList WindowRegistry::Names() const
{
    QStringList names = m_bindings.keys();
    // QHash has no fixed order; sorting gives callers the same list each time.
    std::sort(names.begin(), names.end());
    return names;
}

void WindowRegistry::BindKeyed(const QString& name, const QString& functionId, ChildWindowClass window,
                               std::function<void(QWidget*, const QStringList& keys)> load, KeyedMode mode)
{
    m_keyed.insert(name, KeyedBinding{functionId, std::move(window), std::move(load), mode});
}

const KeyedBinding* WindowRegistry::FindKeyed(const QString& name) const
{
    auto it = m_keyed.constFind(name);
    return it == m_keyed.constEnd() || !it->window.exists() ? nullptr : &*it;
}

QStringList WindowRegistry::KeyedNames() const
{
    QStringList names = m_keyed.keys();
    std::sort(names.begin(), names.end());
    return names;
}
