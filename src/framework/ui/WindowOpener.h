#pragma once
// Opens a business window as a child of the program's frame, from any window.
// The main window sets itself as the opener; tests set their own. Without an
// opener nothing opens.

#include "WindowRegistry.h"

#include <QString>

class TFormBase;

class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    // Opens the window with the rights string of functionId handed over (the
    // refusal text, or the standard one when empty, is shown to a user
    // without the right); an open copy of the class is closed first. Null
    // when refused or when the class is not a TFormBase.
    virtual TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId,
                                     const QString& refusal = QString()) = 0;
};

// The current opener; null while there is none.
WindowOpener* CurrentWindowOpener();
// Sets the opener (null clears it) and returns the previous one.
WindowOpener* SetWindowOpener(WindowOpener* opener);

// Opens a window of class T through the current opener; null when refused or
// when there is no opener.
template <class T>
T* OpenChildWindow(const QString& functionId)
{
    WindowOpener* opener = CurrentWindowOpener();
    return opener ? static_cast<T*>(opener->OpenChildForm(Window<T>(), functionId)) : nullptr;
}
