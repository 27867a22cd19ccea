#pragma once
// Opens a business window as a child of the program's frame, from any window.
// The main window sets itself as the opener; tests set their own. Without an
// opener nothing opens. An opener that goes is never left current: its end
// clears it, and one that has gone is never set again.

#include "WindowRegistry.h"

#include <QString>
#include <QStringList>

class TFormBase;
class QWidget;

class WindowOpener {
public:
    WindowOpener();
    WindowOpener(const WindowOpener&) = delete;
    WindowOpener& operator=(const WindowOpener&) = delete;
    virtual ~WindowOpener();
    // Opens the window with the rights string of functionId handed over (the
    // refusal text, or the standard one when empty, is shown to a user
    // without the right); an open copy of the class is closed first. Null
    // when refused or when the class is not a TFormBase.
    virtual TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId,
                                     const QString& refusal = QString()) = 0;

    // Opens the window bound to name (WindowRegistry::BindKeyed) with the
    // rights of its function and shows the keys in it. Null when nothing is
    // bound, when a window that takes keys gets an empty first key, or when
    // refused (refusal, or the standard text when empty).
    virtual TFormBase* OpenKeyedForm(const QString& /*name*/, const QStringList& /*keys*/,
                                     const QString& /*refusal*/ = QString())
    {
        return nullptr;
    }
    // Shows the keys in the open window bound to name (a bill saved elsewhere);
    // false when none is open. Opens nothing.
    virtual bool ReloadKeyedForm(const QString& /*name*/, const QStringList& /*keys*/) { return false; }
    // True when a window is bound to name.
    virtual bool HasKeyedForm(const QString& /*name*/) const { return false; }

    // Closes every open child window of formClass or of a class derived from
    // it (each may ask about unsaved changes); false when one stays open.
    virtual bool CloseChildForms(const QMetaObject& /*formClass*/) { return true; }

    // Does what choosing the menu entry does (its window, its rights); false
    // when no window is bound to the entry.
    virtual bool OpenEntry(const QString& /*entryName*/) { return false; }
};

// The current opener; null while there is none.
WindowOpener* CurrentWindowOpener();
// Sets the opener (null, or one that has gone, clears it) and returns the
// previous one.
WindowOpener* SetWindowOpener(WindowOpener* opener);

// Opens a window of class T through the current opener; null when refused or
// when there is no opener.
template <class T>
T* OpenChildWindow(const QString& functionId)
{
    WindowOpener* opener = CurrentWindowOpener();
    return opener ? static_cast<T*>(opener->OpenChildForm(Window<T>(), functionId)) : nullptr;
}

// The keyed openings through the current opener: null and false when there is
// no opener. The one-key form opens a bill by its number.
TFormBase* OpenKeyedWindow(const QString& name, const QStringList& keys);
TFormBase* OpenKeyedWindow(const QString& name, const QString& key);
bool ReloadKeyedWindow(const QString& name, const QStringList& keys);
// Callers offer a keyed opening (enable its button) only while this is true.
bool KeyedWindowRegistered(const QString& name);
// A menu entry's window opened from another window, as the menu opens it;
// false when there is no opener or nothing is bound to the entry.
bool OpenEntryWindow(const QString& entryName);

// Shows a window as an application-modal top-level window and returns once
// it is gone (it deletes itself when closed).
void ShowWindowModal(QWidget* window);
