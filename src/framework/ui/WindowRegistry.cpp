#include "WindowRegistry.h"

#include <algorithm>

void WindowRegistry::Bind(const QString& entryName, ChildWindowClass window, std::function<void(QWidget*)> afterOpen)
{
    m_bindings.insert(entryName, WindowBinding{std::move(window), std::move(afterOpen)});
}

const WindowBinding* WindowRegistry::Find(const QString& entryName) const
{
    auto it = m_bindings.constFind(entryName);
    return it == m_bindings.constEnd() || !it->window.exists() ? nullptr : &*it;
}

QStringList WindowRegistry::Names() const
{
    QStringList names = m_bindings.keys();
    std::sort(names.begin(), names.end());
    return names;
}
