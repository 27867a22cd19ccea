#pragma once
// A dialog reached through a replaceable function: the program binds the real
// dialog, tests bind their answers. Every call first checks that no unit is
// open (MsgBox.h), whoever bound it.

#include "MsgBox.h"

#include <cstddef>
#include <utility>

template <class Fn>
class DialogHook {
public:
    DialogHook() = default;
    DialogHook(Fn fn) : m_fn(std::move(fn)) {}
    DialogHook& operator=(Fn fn)
    {
        m_fn = std::move(fn);
        return *this;
    }
    DialogHook& operator=(std::nullptr_t)
    {
        m_fn = nullptr;
        return *this;
    }
    operator const Fn&() const { return m_fn; }
    explicit operator bool() const { return bool(m_fn); }
    template <class... Args>
    auto operator()(Args&&... args) const
    {
        CheckNoUnitOpen(QStringLiteral("dialog"));
        return m_fn(std::forward<Args>(args)...);
    }
    // The bound dialog, else the real one a window holds itself; checked alike.
    template <class Real, class... Args>
    auto OrReal(Real&& real, Args&&... args) const
    {
        CheckNoUnitOpen(QStringLiteral("dialog"));
        return m_fn ? m_fn(std::forward<Args>(args)...) : real(std::forward<Args>(args)...);
    }

private:
    Fn m_fn;
};
