/*
 * Runs the main window: it turns the menu table into actions, and a triggered action goes through
 * RunEntry, which tests rights as the entry's kind demands and opens the bound window as an MDI
 * child, a modal dialog or a separate cashier window. Other windows reach the same machinery
 * through the WindowOpener interface, by entry name or by name and keys. Menus and side bar share
 * the actions in m_actions. Closed children are followed up from the event loop, so that the next
 * one comes forward, and cashier windows are tracked in m_posWindows, which keeps the frame
 * disabled until the last is gone.
 */
#include "fMain.h"

#include "ProgramWindows.h"

#include "fBaseTree.h"

#include "fBase.h"
#include "fLogin.h"

#include "AppPaths.h"
#include "DbSession.h"
#include "Globals.h"
#include "MainWindowLogic.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlError.h"
#include "SystemParams.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QDockWidget>

namespace {

// createWindow calls this before the binding's afterOpen, so that callback already finds the
// rights in place.
void handOver(QWidget* window, const QString& rights, const QString& functionId)
{
    if (auto* form = qobject_cast<TFormBase*>(window)) {
        form->RightsText = rights;
        form->FunctionId = functionId;
    } else {
        // Windows on other bases take them as properties of these names.
        window->setProperty("RightsText", rights);
        window->setProperty("FunctionId", functionId);
    }
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : TMainForm(ProgramWindows(), parent) {}

TMainForm::TMainForm(const WindowRegistry& windows, QWidget* parent) : QMainWindow(parent), m_windows(&windows)
{
    // The opener found here is kept so that the destructor can put it back when this frame goes.
    m_previousOpener = SetWindowOpener(this);
    setObjectName(QStringLiteral("MainForm"));
    setMinimumSize(400, 300);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 700);

    if (CurrentSession()) {
        LoadSoftMsg();
        LoadSystemParams();
    }

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(Qt::white);
    MdiArea->setToolTip(QStringLiteral("双击可以更新背景图片"));
    // The filter sits on the viewport because a scroll area's client region is the viewport: its
    // resizes and double-clicks arrive there, and eventFilter uses both for the background
    // picture.
    MdiArea->viewport()->installEventFilter(this);
    setCentralWidget(MdiArea);
    // A maximised child adds its caption to this window's. When the active
    // child goes, the one beneath comes forward and names the caption; with
    // none left the caption is this window's own again.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        if (active) {
            // Remembered so that showNextChild can tell a child that merely lost the focus from
            // one that closed.
            m_activeChild = active;
            return;
        }
        // The child that went is still listed while it goes.
        QTimer::singleShot(0, this, [this] { showNextChild(); });
    });

    // The order matters: buildMenus fills m_actions, from which buildGroupBar takes its buttons,
    // and buildStatusBar creates the labels that ShowStatusTexts writes to.
    buildMenus();
    buildGroupBar();
    buildStatusBar();
    ShowStatusTexts();
    // action() returns null for an unknown name and the result is used unchecked, so the menu
    // table must keep an entry named actFunction.
    action(QStringLiteral("actFunction"))->setVisible(MayMaintainFunctions());

    setWindowTitle(gSettings.ProductTitle);
    // The caption must be set first, because the picture is looked up under it; changeBackground
    // stores a new choice under windowTitle() too.
    const QString picture = ResolveBackgroundImage(windowTitle(), [this] { return ChoosePictureFile(); });
    if (!picture.isEmpty())
        LoadBackground(picture);
}

TMainForm::~TMainForm()
{
    // The children go with the base part, after this part: they must not reach it.
    MdiArea->disconnect(this);
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (sub->widget())
            sub->widget()->disconnect(this);
    // Restores the earlier opener only while this frame is still the current one; an opener
    // installed later is left alone.
    if (CurrentWindowOpener() == this)
        SetWindowOpener(m_previousOpener);
}

void TMainForm::buildMenus()
{
    for (const MainMenuEntry& e : MainMenuEntries()) {
        auto* a = new QAction(e.caption, this);
        a->setObjectName(e.name);
        a->setStatusTip(e.caption);
        // An entry that is neither built in nor bound to a window stays visible but greyed out.
        // For the calculator this result is replaced by whether a calculator program is found.
        bool enabled = e.builtIn() || m_windows->Find(e.name);
        if (e.kind == EntryKind::Calculator)
            enabled = !FindCalculator().isEmpty();
        a->setEnabled(enabled);
        // The lambda captures a copy of the name and looks the entry up again when triggered, so
        // it holds no reference to the loop variable.
        const QString name = e.name;
        connect(a, &QAction::triggered, this, [this, name] {
            if (const MainMenuEntry* entry = FindMainMenuEntry(name))
                RunEntry(*entry);
        });
        m_actions.insert(e.name, a);
    }
    for (const MenuGroup& g : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(g.menuTitle());
        for (const QString& name : g.entryNames)
            menu->addAction(action(name));
    }
}

void TMainForm::buildGroupBar()
{
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("PanelGroupBar"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget replaces the title bar, so the dock shows no caption strip; with no dock
    // features set, the user cannot move, float or close it.
    dock->setTitleBarWidget(new QWidget(dock));
    GroupBar = new QToolBox(dock);
    GroupBar->setObjectName(QStringLiteral("GroupBar"));
    GroupBar->setMinimumWidth(120);
    for (const MenuGroup& g : SideBarGroups()) {
        auto* page = new QWidget(GroupBar);
        auto* column = new QVBoxLayout(page);
        for (const QString& name : g.entryNames) {
            auto* b = new QToolButton(page);
            b->setObjectName(QStringLiteral("grp_") + name);
            // The button takes its text and enabled state from the menu's own action and triggers
            // it, so menu and side bar cannot drift apart.
            b->setDefaultAction(action(name));
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setMinimumHeight(32);
            column->addWidget(b);
        }
        column->addStretch(1);
        GroupBar->addItem(page, g.caption);
    }
    dock->setWidget(GroupBar);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
}

void TMainForm::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 1; i <= 5; ++i) {
        auto* panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setContentsMargins(6, 0, 6, 0);
        statusBar()->addPermanentWidget(panel);
        m_statusPanels << panel;
    }
}

// Panel numbers start at 1 while the list starts at 0: index 1 gives the first label and 5 the
// last, and 0 or 6 gives null.
QLabel* TMainForm::StatusPanel(int index) const
{
    return index >= 1 && index <= m_statusPanels.size() ? m_statusPanels[index - 1] : nullptr;
}

void TMainForm::ShowStatusTexts()
{
    const MainStatusTexts t = ReadMainStatusTexts();
    // The list order is the panel order. It may not grow beyond the five labels made by
    // buildStatusBar, since the loop indexes m_statusPanels without a check.
    const QStringList texts{t.title, t.company, t.operatorText, t.workArea, t.database};
    for (int i = 0; i < texts.size(); ++i)
        m_statusPanels[i]->setText(texts[i]);
}

QAction* TMainForm::action(const QString& name) const
{
    return m_actions.value(name);
}

// Hidden frames are skipped because a closed child can leave its frame behind for a moment.
// Windows on other bases are left out too, so closeEvent does not count them.
QList<TFormBase*> TMainForm::ChildForms() const
{
    QList<TFormBase*> forms;
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (!sub->isHidden())
            if (auto* f = qobject_cast<TFormBase*>(sub->widget()))
                forms << f;
    return forms;
}

// A refusal does not stop the loop: the remaining matches are still asked to close. The loop walks
// the list returned at its start, so frames closing on the way do not disturb it.
bool TMainForm::CloseChildForms(const QMetaObject& formClass)
{
    bool allClosed = true;
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        QWidget* w = sub->widget();
        if (sub->isHidden() || !w || !w->metaObject()->inherits(&formClass))
            continue;
        if (!sub->close())
            allClosed = false;
    }
    return allClosed;
}

// Rights are tested before the open copy is closed, so a refused user keeps the window he has. If
// that copy will not close, no second one is made. The rights and function id are set before
// Create() and PrepareAfterOpen(), so both steps can rely on them.
TFormBase* TMainForm::OpenChildForm(const ChildWindowClass& formClass, const QString& functionId,
                                    const QString& refusal)
{
    if (!formClass.exists())
        return nullptr;
    QString rights;
    if (!CheckOpenChildRight(functionId, rights, refusal))
        return nullptr;
    if (!CloseChildForms(*formClass.metaObject))
        return nullptr;
    QWidget* created = formClass.create(nullptr);
    auto* form = qobject_cast<TFormBase*>(created);
    if (!form) {
        delete created;
        return nullptr;
    }
    form->RightsText = rights;
    form->FunctionId = functionId;
    form->Create();
    form->PrepareAfterOpen();
    showChild(form);
    return form;
}

// Does nothing while the active or last remembered child is still shown. Otherwise it deletes
// empty frames, hides those whose window has closed and picks a successor.
void TMainForm::showNextChild()
{
    // A child is gone when its window closed: the frame may still stand.
    auto gone = [](const QMdiSubWindow* sub) { return sub->isHidden() || !sub->widget() || sub->widget()->isHidden(); };
    // Still shown: the child lost the focus, it did not go.
    for (QMdiSubWindow* shown : {MdiArea->activeSubWindow(), m_activeChild.data()})
        if (shown && !gone(shown))
            return;
    QMdiSubWindow* next = nullptr;
    // This order puts the most recently activated child last, so the last match wins: with A, B, C
    // in the list and C closed, next ends as B.
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::ActivationHistoryOrder)) {
        if (!sub->widget())
            sub->deleteLater();
        else if (gone(sub))
            sub->hide();
        else
            next = sub;
    }
    if (!next) {
        setWindowTitle(gSettings.ProductTitle);
        return;
    }
    next->showMaximized();
    MdiArea->setActiveSubWindow(next);
}

void TMainForm::showChild(TFormBase* form)
{
    QMdiSubWindow* sub = MdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // 返回 closes the window inside; its frame hides once the close is over.
    connect(form, &TFormBase::formClosed, this, [this] { QTimer::singleShot(0, this, [this] { showNextChild(); }); });
    sub->showMaximized();
    MdiArea->setActiveSubWindow(sub);
}

bool TMainForm::HasKeyedForm(const QString& name) const
{
    return m_windows->FindKeyed(name) != nullptr;
}

// True means that the entry was run, not that a window opened: RunEntry may still refuse for lack
// of rights.
bool TMainForm::OpenEntry(const QString& entryName)
{
    const MainMenuEntry* entry = FindMainMenuEntry(entryName);
    if (!entry || !m_windows->Find(entryName))
        return false;
    RunEntry(*entry);
    return true;
}

// Classes are compared for identity, so a window of a derived class does not match, unlike in
// CloseChildForms. Hidden windows are passed over.
TFormBase* TMainForm::openKeyedForm(const KeyedBinding& binding) const
{
    if (binding.mode == KeyedMode::Child) {
        for (QMdiSubWindow* sub : MdiArea->subWindowList())
            if (!sub->isHidden() && sub->widget() && sub->widget()->metaObject() == binding.window.metaObject)
                return qobject_cast<TFormBase*>(sub->widget());
        return nullptr;
    }
    // The newest (or last raised) of the stay-on-top windows.
    const QList<TFormBase*> owned = findChildren<TFormBase*>(Qt::FindDirectChildrenOnly);
    for (auto it = owned.crbegin(); it != owned.crend(); ++it)
        if ((*it)->isWindow() && !(*it)->isHidden() && (*it)->metaObject() == binding.window.metaObject)
            return *it;
    return nullptr;
}

// A binding without a loader counts as loaded. Only SqlError is turned into false; other
// exceptions pass through to the caller.
bool TMainForm::loadKeys(const KeyedBinding& binding, TFormBase* form, const QStringList& keys)
{
    if (!binding.load)
        return true;
    try {
        binding.load(form, keys);
    } catch (const SqlError&) {
        return false;
    }
    return true;
}

TFormBase* TMainForm::OpenKeyedForm(const QString& name, const QStringList& keys, const QString& refusal)
{
    const KeyedBinding* binding = m_windows->FindKeyed(name);
    if (!binding)
        return nullptr;
    // A binding with a loader needs a first key that is not blank: an empty list or a first key of
    // spaces opens nothing, and this is settled before the rights are tested.
    if (binding->load && (keys.isEmpty() || keys.first().trimmed().isEmpty()))
        return nullptr;
    if (!binding->load && binding->mode == KeyedMode::Child)
        return OpenChildForm(binding->window, binding->functionId, refusal);
    QString rights;
    if (!CheckOpenChildRight(binding->functionId, rights, refusal))
        return nullptr;

    if (binding->mode == KeyedMode::Child) {
        // An open child is reused rather than closed and rebuilt. If loading the new keys fails,
        // it stays open and the caller gets null.
        if (TFormBase* open = openKeyedForm(*binding)) {
            if (!loadKeys(*binding, open, keys))
                return nullptr;
            QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
            MdiArea->setActiveSubWindow(sub);
            return open;
        }
    }

    const bool topLevel = binding->mode == KeyedMode::NewTopLevel;
    // A top-level window is owned by this frame, which is how openKeyedForm finds it later among
    // the direct children. A child starts without a parent because addSubWindow gives it one.
    QWidget* created = binding->window.create(topLevel ? this : nullptr);
    auto* form = qobject_cast<TFormBase*>(created);
    if (!form) {
        delete created;
        return nullptr;
    }
    if (topLevel) {
        // Having a parent, the form would be embedded in the frame without Qt::Window. Changing
        // the flags hides a widget, so this comes before show().
        form->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    form->RightsText = rights;
    form->FunctionId = binding->functionId;
    // Nothing is shown until all three steps have succeeded, so a failure leaves no half-filled
    // window on screen and the form can be deleted directly.
    try {
        form->Create();
        if (binding->load)
            binding->load(form, keys);
        form->PrepareAfterOpen();
    } catch (const SqlError&) {
        // Shown and logged by the SQL layer; the half-made window goes.
        delete form;
        return nullptr;
    }
    if (topLevel) {
        form->show();
        form->raise();
        form->activateWindow();
    } else {
        showChild(form);
    }
    return form;
}

bool TMainForm::ReloadKeyedForm(const QString& name, const QStringList& keys)
{
    const KeyedBinding* binding = m_windows->FindKeyed(name);
    if (!binding || !binding->load || keys.isEmpty() || keys.first().trimmed().isEmpty())
        return false;
    TFormBase* open = openKeyedForm(*binding);
    return open && loadKeys(*binding, open, keys);
}

QWidget* TMainForm::createWindow(const MainMenuEntry& entry, const WindowBinding& binding, QWidget* owner,
                                  const QString& rights)
{
    QWidget* w = binding.window.create(owner);
    handOver(w, rights, entry.functionId);
    if (binding.afterOpen)
        binding.afterOpen(w);
    return w;
}

// Takes over the window: a dialog is deleted here unless it deletes itself on close, so callers
// must not use the pointer afterwards. The QPointer notices a dialog that was destroyed during
// exec(). Windows that are not dialogs give 0.
int TMainForm::ShowModal(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        QPointer<QDialog> guard(dialog);
        const int rc = dialog->exec();
        if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose))
            delete guard.data();
        return rc;
    }
    ShowWindowModal(window);
    return 0;
}

// Where the right is tested depends on the kind: OpenChildForm does it for children, while
// ModalAfterRight, SuperUserModal and Pos test before any window is built. An entry with no bound
// window does nothing, apart from the built-in commands.
void TMainForm::RunEntry(const MainMenuEntry& entry)
{
    QString rights;
    const WindowBinding* bound = m_windows->Find(entry.name);
    switch (entry.kind) {
    case EntryKind::Child:
    case EntryKind::GiftChild: {
        const QString refusal = entry.kind == EntryKind::GiftChild
                                    ? QStringLiteral("对不起,你没有操作本功能的权限!权限:") + entry.functionId
                                    : QString();
        if (!bound)
            return;
        // afterOpen runs only for a form that really opened, and after it has been shown.
        if (TFormBase* form = OpenChildForm(bound->window, entry.functionId, refusal); form && bound->afterOpen)
            bound->afterOpen(form);
        return;
    }
    case EntryKind::Modal:
    case EntryKind::AdminModal:
        if (bound) {
            // The window has to exist before the test because CheckRight is a method of the tree
            // itself; a refused tree is deleted without having been shown.
            QWidget* w = createWindow(entry, *bound, this, QString());
            // A tree editor opened from the menu tests the right of its own function.
            if (auto* tree = qobject_cast<TfrmBaseTree*>(w);
                tree && !entry.functionId.isEmpty() && !tree->CheckRight(entry.functionId)) {
                delete w;
                return;
            }
            ShowModal(w);
        }
        return;
    case EntryKind::ModalAfterRight:
        try {
            if (bound && CheckFunctionRight(entry.functionId, rights))
                ShowModal(createWindow(entry, *bound, this, rights));
        } catch (const SqlError&) {
            // Shown and logged by the rights query.
        }
        return;
    case EntryKind::SuperUserModal:
        if (bound && CheckSuperUserOnly())
            ShowModal(createWindow(entry, *bound, this, QString()));
        return;
    case EntryKind::Modeless:
        if (bound) {
            // No owner is passed because addSubWindow makes the new frame the parent.
            QWidget* w = createWindow(entry, *bound, nullptr, QString());
            QMdiSubWindow* sub = MdiArea->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->showMaximized();
            MdiArea->setActiveSubWindow(sub);
        }
        return;
    case EntryKind::Pos:
        // The cashier window is a window of its own, not a child of this one.
        if (bound && CheckPosEntry(rights)) {
            QWidget* w = createWindow(entry, *bound, nullptr, rights);
            // The property marks the window as a cashier window for eventFilter and has to be set
            // before it is shown.
            w->setProperty("PosWindowIndex", 0);
            ShowPosWindow(w);
        }
        return;
    case EntryKind::ReLogin:
        ReLogin();
        return;
    case EntryKind::Exit:
        close();
        return;
    case EntryKind::Help:
        ShowHelp();
        return;
    case EntryKind::Calculator:
        StartCalculator();
        return;
    case EntryKind::About:
        // Created directly rather than through createWindow, so neither rights nor afterOpen
        // apply.
        if (bound)
            ShowModal(bound->window.create(this));
        return;
    }
}

void TMainForm::ShowReLoginWindow()
{
    TfrmLogin login(this);
    login.IsReLogin = true;
    login.logic().BillPrefixWithLocate = gSettings.OptBillPrefixWithLocate;
    login.exec();
}

// The login window's result is not looked at: the status texts are read again after a cancelled
// login as well.
void TMainForm::ReLogin()
{
    ShowReLoginWindow();
    // The operator and his working warehouse are the one logged in now.
    ShowStatusTexts();
}

void TMainForm::ShowHelp()
{
    const QString help = HelpFilePath();
    if (!QFileInfo::exists(help)) {
        ShowMsgBox(QStringLiteral("帮助文件") + QFileInfo(help).fileName() + QStringLiteral("不在程序目录中!"),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TMainForm::StartCalculator()
{
    // Searched again at each start, because the action's enabled state dates from when the menus
    // were built.
    const QString calculator = FindCalculator();
    if (!calculator.isEmpty())
        QProcess::startDetached(calculator, {});
}

QString TMainForm::ChoosePictureFile()
{
    return QFileDialog::getOpenFileName(this, QString(), ProgramDir(),
                                        QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.png *.gif)"));
}

void TMainForm::LoadBackground(const QString& file)
{
    QPixmap picture(file);
    // A file that cannot be read as a picture gives a null pixmap; the background shown so far
    // then stays.
    if (picture.isNull())
        return;
    m_background = picture;
    paintBackground();
}

// Scales from the unscaled m_background each time, so repeated resizing does not wear the picture
// down. Proportions are not kept: a 1600x900 picture in a 1200x600 viewport becomes 1200x600.
// Without a picture the white background remains.
void TMainForm::paintBackground()
{
    if (m_background.isNull())
        return;
    const QSize size = MdiArea->viewport()->size();
    if (!size.isEmpty())
        MdiArea->setBackground(QBrush(m_background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TMainForm::changeBackground()
{
    const QString file = ChoosePictureFile();
    if (file.isEmpty())
        return;
    LoadBackground(file);
    StoreBackgroundImage(windowTitle(), file);
}

void TMainForm::ShowPosWindow(QWidget* window)
{
    // The local loop below ends on the window's destroyed signal, so closing must delete the
    // window; if it were only hidden, this method would not return.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    // Tracked before show(), so the frame is already disabled when the window appears. The Show
    // event then finds it in the list and adds nothing.
    trackPosWindow(window);
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}

void TMainForm::trackPosWindow(QWidget* window)
{
    for (const QPointer<QWidget>& w : std::as_const(m_posWindows))
        if (w == window)
            return;
    if (m_posWindows.isEmpty())
        QCoreApplication::instance()->installEventFilter(this); // held cashier windows join when shown
    m_posWindows << window;
    setEnabled(false);
    connect(window, &QObject::destroyed, this, [this](QObject* gone) {
        // By the time destroyed arrives the QPointer may already be null, so null entries are
        // dropped along with a matching address. With two cashier windows open, closing one leaves
        // one in the list and the frame disabled; closing the second enables it again.
        m_posWindows.removeIf([gone](const QPointer<QWidget>& w) { return w.isNull() || w.data() == gone; });
        if (!m_posWindows.isEmpty())
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        setEnabled(true);
    });
}

// Serves two watched objects: the viewport throughout, and the whole application while a cashier
// window is open. Events are only observed here and passed on to the base class.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_posWindows.isEmpty()) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->property("PosWindowIndex").isValid())
            trackPosWindow(w);
    }
    if (watched == MdiArea->viewport()) {
        if (event->type() == QEvent::Resize)
            paintBackground();
        else if (event->type() == QEvent::MouseButtonDblClick &&
                 !MdiArea->viewport()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            changeBackground();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ForceQuit accepts at once without asking the children. Quit asks each child to close, and a form
// still shown afterwards has refused, which keeps the program running.
void TMainForm::closeEvent(QCloseEvent* event)
{
    switch (m_exit.Run()) {
    case ExitSequence::Outcome::Stay:
        event->ignore();
        return;
    case ExitSequence::Outcome::ForceQuit:
        event->accept();
        return;
    case ExitSequence::Outcome::Quit:
        break;
    }
    MdiArea->closeAllSubWindows();
    if (!ChildForms().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}
