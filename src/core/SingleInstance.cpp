/*
 * Settles the lock file's path at construction but takes the lock only in acquire, so a new guard
 * holds nothing yet.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // QLockFile creates no folders, so tryLock would fail in a missing one.
    QDir().mkpath(dir);
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale
}

bool SingleInstanceGuard::acquire()
{
    m_held = m_lock->tryLock(0);
    return m_held;
}
