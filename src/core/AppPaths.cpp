/*
 * Asks Qt for each folder anew; AppDataFile goes through AppDataDir, so even naming a file runs
 * mkpath first.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString AppDataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".kovipos"));
    QDir().mkpath(dir);
    return dir;
}

QString AppDataFile(const QString& name)
{
    return QDir(AppDataDir()).filePath(name);
}

QString ProgramDir()
{
    // applicationDirPath needs the application object; until one exists the working directory
    // stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
