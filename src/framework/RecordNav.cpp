/*
 * Moves a one-record editor through its table with MIN and MAX queries on the key field, and keeps
 * the editor's inputs in sections of an INI file. BrowseStep parses the direction, calls the
 * window's hooks and asks NavTargetKey for the key to show; a failing statement becomes a message
 * and an empty result. PasteConfirmed looks for a section that must already exist before the user
 * is asked to overwrite anything.
 */
#include "RecordNav.h"

#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QSettings>

bool ParseNavMove(const QString& where, NavMove& move)
{
    const QString w = where.trimmed().toUpper();
    if (w == QLatin1String("FIRST"))
        move = NavMove::First;
    else if (w == QLatin1String("PRIOR"))
        move = NavMove::Prior;
    else if (w == QLatin1String("NEXT"))
        move = NavMove::Next;
    else if (w == QLatin1String("LAST"))
        move = NavMove::Last;
    else
        return false;
    return true;
}

QString NavTargetKey(const QString& table, const QString& keyField, NavMove move, const QString& currentKey,
                     bool isNewRecord, const SqlCondition& filter)
{
    // Table and field names cannot be bound as values and are spliced into the SQL text, so they
    // are checked before the statements are built.
    RequireColumn(table, keyField);
    const QString minSql = QStringLiteral("SELECT MIN(%1) FROM %2").arg(keyField, table);
    const QString maxSql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table);
    // The filter's values come first: its fragment stands before the key test.
    QString where = filter.isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(filter.sql);
    SqlParams params = filter.params;
    // Adds the test and its value together, which keeps the placeholders and params in the same
    // order. With a filter a = ? and the key field id, Next gives WHERE (a = ?) AND id > ?.
    auto keyTest = [&](const QString& test) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + test.arg(keyField);
        params << currentKey;
    };
    switch (move) {
    case NavMove::First:
        return SQLFirstValue(minSql + where, params);
    case NavMove::Last:
        return SQLFirstValue(maxSql + where, params);
    case NavMove::Prior:
        // A new record sets no upper bound, which leaves the same query as Last.
        if (!isNewRecord)
            keyTest(QStringLiteral("%1 < ?"));
        return SQLFirstValue(maxSql + where, params);
    case NavMove::Next:
        keyTest(QStringLiteral("%1 > ?"));
        return SQLFirstValue(minSql + where, params);
    }
    return {};
}

QString BrowseStep(const QString& table, const QString& keyField, const QString& where, const QString& currentKey,
                   bool isNewRecord, const SqlCondition& filter, const BrowseHooks& hooks)
{
    if (table.trimmed().isEmpty() || keyField.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("请在每份单据的Create事件中对f_sTbl\r\r和f_sIndexFieldName进行赋值"));
        return {};
    }
    NavMove move;
    if (!ParseNavMove(where, move))
        return {};
    // The hook runs before the query, so it has been called even when the step then finds no key
    // or the statement fails.
    if (hooks.beforeMove)
        hooks.beforeMove();
    auto back = [&hooks](bool on) {
        if (hooks.enableBack)
            hooks.enableBack(on);
    };
    auto forward = [&hooks](bool on) {
        if (hooks.enableForward)
            hooks.enableForward(on);
    };
    // A move opens the opposite direction again before its result is known. First and Last also
    // switch off their own direction here; Prior and Next do so further down, when no further key
    // turns up.
    switch (move) {
    case NavMove::First:
        back(false);
        forward(true);
        break;
    case NavMove::Prior:
        forward(true);
        break;
    case NavMove::Next:
    case NavMove::Last:
        back(true);
        if (move == NavMove::Last)
            forward(false);
        // Next and Last stop here for a new record without a query; First and Prior go on.
        if (isNewRecord) {
            ShowMsgBox(QStringLiteral("这是最后一页!"));
            return {};
        }
        break;
    }
    QString target;
    try {
        target = NavTargetKey(table.trimmed(), keyField.trimmed(), move, currentKey, isNewRecord, filter);
    } catch (const SqlError& e) {
        ShowMsgBox(e.message(), MB_OK | MB_ICONERROR);
        return {};
    }
    // First and Last find the current key again when the editor already stands there, and that
    // counts as the end reached. Both sides are trimmed, so padding blanks do not make one key
    // look like two.
    if (!target.isEmpty() && target.trimmed() != currentKey.trimmed())
        return target;
    if (move == NavMove::First || move == NavMove::Prior) {
        ShowMsgBox(QStringLiteral("已经到了记录的最前页，不能前移!"));
        back(false);
    } else {
        ShowMsgBox(QStringLiteral("已经到了记录的最后页，不能后移!"));
        forward(false);
    }
    return {};
}

bool PasteConfirmed(const QString& copySection, bool editable, const QString& noun)
{
    if (!IniSectionExists(RecordIniName, copySection)) {
        ShowMsgBox(QStringLiteral("剪贴板中无此窗口的信息，请先复制%1!").arg(noun));
        return false;
    }
    if (!editable) {
        ShowMsgBox(QStringLiteral("数据不可修改，不能从剪贴板中粘贴%1!").arg(noun));
        return false;
    }
    return ShowMsgBox(QStringLiteral("从剪贴板中粘贴%1,将覆盖除编号外的所有数据!\r\r确认继续吗?").arg(noun),
                      MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

void WriteRecordSection(const QString& section, const QList<QPair<QString, QString>>& values)
{
    QSettings ini(IniFilePath(RecordIniName), QSettings::IniFormat);
    // Without this, names from an earlier write that values no longer holds would be read back as
    // current.
    ini.remove(section);
    ini.beginGroup(section);
    for (const auto& [name, value] : values)
        ini.setValue(name, value);
    ini.endGroup();
}

QString ReadRecordValue(const QString& section, const QString& name, bool* ok)
{
    QSettings ini(IniFilePath(RecordIniName), QSettings::IniFormat);
    ini.beginGroup(section);
    // Asking for the name, not the value, tells a stored empty text from a missing entry.
    const bool has = ini.contains(name);
    if (ok)
        *ok = has;
    return has ? ini.value(name).toString() : QString();
}

std::optional<QString> StoredRecordValue(const QString& section, const QString& name)
{
    bool has = false;
    QString value = ReadRecordValue(section, name, &has);
    if (!has)
        return std::nullopt;
    return value;
}
