#pragma once
// The last inputs of the find dialogs, in "查找条件中间文件.ini": one section
// per dialog caption (dialogs with the same caption share it), one key per
// input control name.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace FindInputMemory {

inline const QString FileName = QStringLiteral("查找条件中间文件");

// Replaces the section by the entries, in order.
void Save(const QString& section, const QList<QPair<QString, QString>>& entries);
// The stored entries of a section; empty when the file or section is missing.
QMap<QString, QString> Load(const QString& section);
// Forgets every dialog's inputs (the lists do this when they close).
void DeleteFile();
// Forgets the condition section a list keeps under its caption (caption +
// "条件"), as the lists do when they close.
void ForgetListCondition(const QString& listCaption);

} // namespace FindInputMemory
