#pragma once
// The SQL error log's text, for tests: it keeps the statements of failures,
// which no message shows.

#include "IniLog.h"

#include <QFile>
#include <QString>

inline QString SqlErrorLogText()
{
    QFile f(SqlErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
