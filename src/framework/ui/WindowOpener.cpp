#include "WindowOpener.h"

#include <QEventLoop>
#include <QWidget>

namespace {

WindowOpener* g_opener = nullptr;

} // namespace

WindowOpener* CurrentWindowOpener()
{
    return g_opener;
}

WindowOpener* SetWindowOpener(WindowOpener* opener)
{
    WindowOpener* previous = g_opener;
    g_opener = opener;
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
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}
