#pragma once
// TMainForm: the program's frame. Business windows open inside it as
// maximised children through OpenChildForm, which enforces the function
// right; it is the windows' opener while it exists, also of the windows other
// windows open by name and keys. The menus and the side group bar come from
// the menu table, the entries' and keyed windows from the program's window
// registry. Closing it runs the exit sequence.

#include "ExitSequence.h"
#include "MainMenu.h"
#include "WindowOpener.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QPixmap>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBox;

class TMainForm : public QMainWindow, public WindowOpener {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    // A frame over other bindings than the program's (tests).
    explicit TMainForm(const WindowRegistry& windows, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Opens a business window as a maximised child with the rights string of
    // functionId handed over; an open copy of the class is closed first.
    // Null when refused (refusal, or the standard text when empty) or when
    // the class is not a TFormBase.
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId,
                             const QString& refusal = QString()) override;
    template <class T>
    T* OpenChildForm(const QString& functionId)
    {
        return static_cast<T*>(OpenChildForm(Window<T>(), functionId));
    }
    // The keyed windows: rights of the binding's function as OpenChildForm
    // tests them; a Child binding loads an open window of its class and brings
    // it to the front, otherwise (and always in NewTopLevel mode) a window is
    // created, handed its rights, created, loaded with the keys, prepared
    // (price rights) and shown. A binding without a loader takes no keys and
    // opens as OpenChildForm does. A failed load is shown by the SQL layer and
    // opens nothing.
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys,
                             const QString& refusal = QString()) override;
    // Loads an open window of the binding with the keys; no rights test (the
    // window keeps its own). False when none is open.
    bool ReloadKeyedForm(const QString& name, const QStringList& keys) override;
    bool HasKeyedForm(const QString& name) const override;
    // RunEntry of the entry named, when a window is bound to it.
    bool OpenEntry(const QString& entryName) override;
    // Closes every open child of the class or of a class derived from it;
    // false when one of them refused to close.
    bool CloseChildForms(const QMetaObject& formClass) override;
    // The open child windows.
    QList<TFormBase*> ChildForms() const;

    // The action of a menu entry (by its name in the menu table).
    QAction* action(const QString& name) const;
    // What choosing the entry does.
    void RunEntry(const MainMenuEntry& entry);

    // The steps run when the window closes (its clock can be set).
    ExitSequence& exitSequence() { return m_exit; }

    // Status panels 1 to 5 (panel 0 is the hint area of the status bar).
    QLabel* StatusPanel(int index) const;
    void ShowStatusTexts();
    void ReLogin();
    void ShowHelp();
    void StartCalculator();

    // The background picture, stretched over the client area.
    void LoadBackground(const QString& file);

    QMdiArea* MdiArea;
    QToolBox* GroupBar;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Dialog steps that tests replace.
    virtual QString ChoosePictureFile();
    virtual int ShowModal(QWidget* window);
    virtual void ShowReLoginWindow();
    // Shows a cashier window and waits until it is gone. The cashier windows
    // (any top-level window with the property "PosWindowIndex") keep this
    // window disabled while one of them is open; they and every other window
    // still take input.
    virtual void ShowPosWindow(QWidget* window);

private:
    void trackPosWindow(QWidget* window);
    void buildMenus();
    void buildGroupBar();
    void buildStatusBar();
    void changeBackground();
    void paintBackground();
    QWidget* createWindow(const MainMenuEntry& entry, const WindowBinding& binding, QWidget* owner,
                          const QString& rights);
    void showChild(TFormBase* form);
    // After the active child went: the newest child still shown comes forward.
    void showNextChild();
    // The open window of the binding's class (in its mode's place); null when none.
    TFormBase* openKeyedForm(const KeyedBinding& binding) const;
    // Runs the binding's loader; false after a failure the SQL layer has shown.
    static bool loadKeys(const KeyedBinding& binding, TFormBase* form, const QStringList& keys);

    const WindowRegistry* m_windows;

    QHash<QString, QAction*> m_actions;
    QList<QLabel*> m_statusPanels;
    QPixmap m_background;
    ExitSequence m_exit;
    WindowOpener* m_previousOpener = nullptr;
    QList<QPointer<QWidget>> m_posWindows;
    QPointer<QMdiSubWindow> m_activeChild;
};
