/*
 * Keeps one current opener for the program and sends the free opening functions through it.
 * Openers enter a set of live ones when constructed and leave it when destroyed, so a stale
 * pointer can be recognised without touching the object behind it. With no current opener the
 * functions return null or false.
 */
#include "WindowOpener.h"

#include <QEventLoop>
#include <QSet>
#include <QWidget>

namespace {

WindowOpener* g_opener = nullptr;

// The openers that exist: a frame hands back the opener it replaced when it
// goes, and that one may have gone before it.
QSet<const WindowOpener*>& liveOpeners()
{
    static QSet<const WindowOpener*> live;
    return live;
}

} // namespace

WindowOpener::WindowOpener()
{
    liveOpeners().insert(this);
}

WindowOpener::~WindowOpener()
{
    liveOpeners().remove(this);
    if (g_opener == this)
        g_opener = nullptr;
}

WindowOpener* CurrentWindowOpener()
{
    return g_opener;
}

WindowOpener* SetWindowOpener(WindowOpener* opener)
{
    WindowOpener* previous = g_opener;
    // The lookup compares pointer values only, so an opener that is already destroyed becomes null
    // here instead of being called later.
    g_opener = opener && liveOpeners().contains(opener) ? opener : nullptr;
    return previous;
}

TFormBase* OpenKeyedWindow(const QString& name, const QStringList& keys)
{
    return g_opener ? g_opener->OpenKeyedForm(name, keys) : nullptr;
}

TFormBase* OpenKeyedWindow(const QString& name, const QString& key)
{
    return OpenKeyedWindow(name, QStringList{key});
}

bool ReloadKeyedWindow(const QString& name, const QStringList& keys)
{
    return g_opener && g_opener->ReloadKeyedForm(name, keys);
}

bool KeyedWindowRegistered(const QString& name)
{
    return g_opener && g_opener->HasKeyedForm(name);
}

bool OpenEntryWindow(const QString& entryName)
{
    return g_opener && g_opener->OpenEntry(entryName);
}

void ShowWindowModal(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop ends when the window is destroyed, not when it is hidden, so exec returns after a
    // close only because WA_DeleteOnClose is set above.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}
