#include "SqlServices.h"
#include "SqlPrefix.h"
#include "UnitStatements.h"

#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "IniLog.h"
#include "Money.h"
#include "MoneyRead.h"
#include "Schema.h"
#include "MsgBox.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QSqlField>
#include <QSqlRecord>
#include <mutex>

namespace {

const QString kFindError = QStringLiteral("查找出错!\rSQL语句:");

void markPoisoned()
{
    if (DbSession* s = CurrentSession(); s && s->txDepth > 0)
        s->txPoisoned = true;
}

bool isDdl(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// The statements of units (UnitStatements.h), per session, until it closes
// or runs DDL (a changed table may change their plans).
struct UnitStatements {
    std::mutex mutex;
    QHash<const DbSession*, QHash<QString, std::shared_ptr<QSqlQuery>>> kept;
};

UnitStatements& unitStatements()
{
    static UnitStatements* statements = [] {
        auto* made = new UnitStatements;
        DbSession::AddCloseListener([made](const DbSession& closing) {
            QHash<QString, std::shared_ptr<QSqlQuery>> gone;
            std::lock_guard<std::mutex> guard(made->mutex);
            gone = made->kept.take(&closing);
        });
        return made;
    }();
    return *statements;
}

std::shared_ptr<QSqlQuery> keptUnitStatement(const DbSession& s, const QString& sql)
{
    UnitStatements& u = unitStatements();
    std::lock_guard<std::mutex> guard(u.mutex);
    const auto session = u.kept.constFind(&s);
    return session == u.kept.cend() ? nullptr : session->value(sql);
}

void keepUnitStatement(const DbSession& s, const QString& sql, const std::shared_ptr<QSqlQuery>& q)
{
    // As many as the session keeps of its own; beyond them each run prepares anew.
    constexpr qsizetype kMaxStatements = 256;
    UnitStatements& u = unitStatements();
    std::lock_guard<std::mutex> guard(u.mutex);
    QHash<QString, std::shared_ptr<QSqlQuery>>& mine = u.kept[&s];
    if (mine.size() < kMaxStatements)
        mine.insert(sql, q);
}

// Every statement of the session (after DDL).
void forgetUnitStatements(const DbSession& s)
{
    QHash<QString, std::shared_ptr<QSqlQuery>> gone;
    UnitStatements& u = unitStatements();
    std::lock_guard<std::mutex> guard(u.mutex);
    gone = u.kept.take(&s);
}

// Runs sql on q with the values bound in order.
bool run(QSqlQuery& q, const QString& sql, const SqlParams& params)
{
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, BindableValue(params[i]));
    return q.exec();
}

// Whether the current session's connection, dropped by the server since the
// last action, has been opened again outside any unit, so that a read that
// failed on it runs once more: nothing was lost.
bool reopenedForRead(DbSession* session = nullptr)
{
    DbSession* s = session ? session : CurrentSession();
    return s && s->txDepth == 0 && s->connectionLost() && s->reopenIfLost();
}

// run for a read: once more on the connection opened again after a drop.
bool runRead(QSqlQuery& q, const QString& sql, const SqlParams& params, DbSession* session = nullptr)
{
    if (run(q, sql, params))
        return true;
    if (!reopenedForRead(session))
        return false;
    const bool forwardOnly = q.isForwardOnly();
    q = QSqlQuery((session ? session : CurrentSession())->db());
    q.setForwardOnly(forwardOnly);
    return run(q, sql, params);
}

// A statement failed on a connection the server dropped: logged, never
// shown; a step outside any unit is told at once (the connection opens
// again), a unit when it ends. True when it was so.
bool toldConnectionLost(DbSession* s, const QString& sql, const SqlParams& params, const QString& error)
{
    if (!s || !s->connectionLost())
        return false;
    if (s->txDepth > 0)
        s->txPoisoned = true;
    LogSqlFailure(sql, params, error);
    if (s->txDepth == 0)
        TellConnectionLost(*s);
    return true;
}

// Runs sql on the session's prepared statement for it; null with the error on failure.
std::shared_ptr<QSqlQuery> runPrepared(const QString& sql, const SqlParams& params, QSqlError* error)
{
    DbSession& s = RequireSession();
    QString prepareError;
    std::shared_ptr<QSqlQuery> q = s.preparedStatement(sql, &prepareError);
    if (!q) {
        *error = QSqlError(QString(), prepareError, QSqlError::StatementError);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, BindableValue(params[i]));
    if (!q->exec()) {
        *error = q->lastError();
        s.forgetStatement(sql);
        return nullptr;
    }
    return q;
}

// Callers inside a UniqueKeyExpected scope tell a unique-key failure themselves.
thread_local int uniqueKeyExpected = 0;

// Show (optionally), log and throw. A unique-key failure is marked as such on
// both engines and, where the caller expects it, left to the caller to tell.
// What a user is shown of a failure message: the callers' messages end in
// "SQL语句:" for the statement, which is never shown (the SQL error log keeps
// it); the sentence before it is.
QString messageForUser(const QString& message)
{
    QString shown = message;
    const QString tail = QStringLiteral("SQL语句:");
    if (shown.endsWith(tail))
        shown.chop(tail.size());
    while (shown.endsWith(QLatin1Char('\r')) || shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}

// A driver's text as an exception carries it to whoever may show it: the
// engine's words without the statement it quotes (PostgreSQL's "LINE n:",
// "QUERY:" and "CONTEXT:" lines and the marker under them).
QString withoutStatement(const QString& text)
{
    QStringList kept;
    bool quoting = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("LINE ")) || t.startsWith(QLatin1String("QUERY:")) ||
            t.startsWith(QLatin1String("CONTEXT:"))) {
            quoting = true;
            continue;
        }
        if (quoting && (t.isEmpty() || t == QLatin1String("^") || line.startsWith(QLatin1Char(' '))))
            continue;
        quoting = false;
        kept << line;
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

bool isContention(const QSqlError& dbError)
{
    const DbSession* session = CurrentSession();
    return dbError.isValid() && session && IsContention(session->dialect().type(), dbError);
}

[[noreturn]] void passOn(const QString& message, const QString& sql, const SqlParams& params, const QSqlError& dbError,
                         bool report = true)
{
    markPoisoned();
    const DbSession* session = CurrentSession();
    const bool unique = dbError.isValid() && session && session->dialect().isUniqueViolation(dbError);
    const bool contention = isContention(dbError);
    const QString text = dbError.text();
    if (report && toldConnectionLost(CurrentSession(), sql, params, text)) {
        // Told as a dropped connection, never as a failed statement.
    } else if (contention && InRetriedUnit()) {
        // The unit runs again; told and logged only when every attempt fails.
        NoteContention(sql, params, text);
    } else if (report && !(unique && uniqueKeyExpected > 0)) {
        // A sentence for the user; the statement for the log.
        if (contention)
            NoteContentionTold();
        ShowMsgBox(contention ? kDbContentionMessage : messageForUser(message), MB_OK | MB_ICONINFORMATION);
        LogSqlFailure(sql, params, text);
    }
    throw SqlError(text.isEmpty() ? message : withoutStatement(text), sql, params, unique);
}

// A swallowed failure: contention inside a retried unit spoils the unit and is
// noted (the unit runs again) instead of being told; true when it was so.
bool notedContention(const QString& sql, const SqlParams& params, const QSqlError& dbError)
{
    if (!InRetriedUnit() || !isContention(dbError))
        return false;
    markPoisoned();
    NoteContention(sql, params, dbError.text());
    return true;
}

[[noreturn]] void passOn(const QString& message, const QString& sql, const SqlParams& params, const QString& dbError,
                         bool report = true)
{
    passOn(message, sql, params, QSqlError(QString(), dbError, dbError.isEmpty() ? QSqlError::NoError
                                                                                    : QSqlError::UnknownError),
           report);
}

// Runs sql on the session's prepared statement and hands it to read; the
// statement is reset afterwards, so no read stays open on the connection
// (an open read would keep SQLite on its old snapshot). Passed on with message.
template <class Read>
auto readPrepared(const QString& sql, const SqlParams& params, const QString& message, Read read, bool report = true)
{
    QSqlError error;
    std::shared_ptr<QSqlQuery> q = runPrepared(sql, params, &error);
    if (!q && reopenedForRead())
        q = runPrepared(sql, params, &error);
    if (!q)
        passOn(message, sql, params, error, report);
    struct Reset {
        QSqlQuery& q;
        ~Reset() { q.finish(); }
    } reset{*q};
    return read(*q);
}

// Refusal of a name before anything runs; shown and logged when there is a message.
[[noreturn]] void refuseName(const QString& why, const QString& message, const QString& sql)
{
    if (message.isEmpty())
        throw SqlError(why, sql);
    passOn(message, sql, {}, why);
}

QString unknownTable(const QString& table)
{
    return QStringLiteral("未知的表: %1").arg(table);
}

QString unknownColumn(const QString& table, const QString& column)
{
    return QStringLiteral("未知的字段: %1.%2").arg(table, column);
}

void requireColumns(const QString& table, const QStringList& columns, const QString& message, const QString& sql)
{
    if (!IsKnownTable(table))
        refuseName(unknownTable(table), message, sql);
    for (const QString& c : columns)
        if (!IsKnownColumn(table, c))
            refuseName(unknownColumn(table, c), message, sql);
}

// Savepoint around a statement whose failure is swallowed, so that on
// PostgreSQL a failed probe does not abort the caller's transaction.
class ProbeGuard {
public:
    ProbeGuard()
    {
        DbSession* s = CurrentSession();
        m_active = s && s->dialect().failedStatementAbortsTransaction() && s->txDepth > 0;
        if (m_active) {
            m_db = s->db();
            QSqlQuery(m_db).exec(QStringLiteral("SAVEPOINT kovi_probe"));
        }
    }
    void finish(bool ok)
    {
        if (!m_active)
            return;
        QSqlQuery q(m_db);
        if (!ok)
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT kovi_probe"));
        q.exec(QStringLiteral("RELEASE SAVEPOINT kovi_probe"));
        m_active = false;
    }
    ~ProbeGuard() { finish(true); }

private:
    bool m_active = false;
    QSqlDatabase m_db;
};

QString lookupSql(const QString& table, const QString& keyField, const QString& resultField, bool prefix)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
        .arg(resultField, table, prefix ? LikeSql(keyField) : keyField + QStringLiteral(" = ?"),
             RequireSession().dialect().limit(1));
}

void prepareFresh(QSqlQuery& q)
{
    if (DbSession* s = CurrentSession(); s && s->dialect().forwardOnlyReads())
        q.setForwardOnly(true);
}

// How a failed open is told to the user (unless it met other workstations).
using OpenFailureTeller = void (*)(const QString& sql, const SqlParams& params, const QString& error);

void tellCheckConfiguration(const QString&, const SqlParams&, const QString&)
{
    ShowMsgBox(QStringLiteral("请检查数据库配置或求助Kovi软件工作室 http://www.kovisoft.cn"), MB_OK | MB_ICONINFORMATION);
}

bool openOn(QSqlQuery& query, const QString& sql, const SqlParams& params, DbSession* session,
            OpenFailureTeller tell = ReportOpenFailure)
{
    if (sql.trimmed().isEmpty())
        return false;
    DbSession& s = session ? *session : RequireSession();
    if (!query.driver() || query.driver() != s.db().driver())
        query = QSqlQuery(s.db());
    query.finish();
    ProbeGuard probe;
    if (!runRead(query, sql, params, &s)) {
        probe.finish(false);
        if (!notedContention(sql, params, query.lastError()) &&
            !toldConnectionLost(&s, sql, params, query.lastError().text()))
            tell(sql, params, query.lastError().text());
        return false;
    }
    return true;
}

} // namespace

void ReportOpenFailure(const QString& sql, const SqlParams& params, const QString& error)
{
    ShowMsgBox(messageForUser(QStringLiteral("数据集打开失败或内容为空,请重试!\rSQL语句:")), MB_OK | MB_ICONINFORMATION);
    LogSqlFailure(sql, params, error);
}

QSqlQuery NewQuery()
{
    QSqlQuery q(RequireSession().db());
    prepareFresh(q);
    return q;
}

QVariant BindableValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        // PostgreSQL's driver cuts a statement at a NUL; SQLite keeps it. As
        // U+FFFD the text still matches nothing stored, on both engines.
        const QString s = v.toString();
        if (!s.contains(QChar(0)))
            return v;
        return QString(s).replace(QChar(0), QChar::ReplacementCharacter);
    }
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return v.value<Money>().toVariant();
        return v;
    }
}

QString VariantText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A double no amount can hold is still shown, never raised.
        if (const std::optional<Money> m = ReadMoneyValue(v))
            return m->toPlainString();
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        // A date kept in a date-time column: SQLite keeps the date's own
        // text, PostgreSQL a time of midnight. Both read as the date.
        const QDateTime t = v.toDateTime();
        if (t.time() == QTime(0, 0))
            return t.date().toString(QStringLiteral("yyyy-MM-dd"));
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

namespace {

// Text PostgreSQL may send for a NUMERIC: [-]digits[.digits].
bool looksDecimal(const QString& s)
{
    qsizetype i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digit = false;
    bool dot = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit())
            digit = true;
        else if (c == QLatin1Char('.') && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

// Whether a column of the query's current result is a floating or exact
// number. QSqlQuery::record() copies every value of the row, and the
// PostgreSQL driver builds the record anew at each call, so the column types
// are kept per result and statement.
bool isNumericColumn(const QSqlQuery& query, int column)
{
    static const QSqlResult* cachedResult = nullptr;
    static QString cachedSql;
    static QList<int> cachedTypes;
    const QSqlResult* r = query.result();
    const QString sql = query.lastQuery();
    if (r != cachedResult || sql != cachedSql || column >= cachedTypes.size()) {
        const QSqlRecord rec = query.record();
        cachedTypes.clear();
        for (int i = 0; i < rec.count(); ++i)
            cachedTypes << rec.field(i).metaType().id();
        cachedResult = r;
        cachedSql = sql;
    }
    return column < cachedTypes.size() && cachedTypes[column] == QMetaType::Double;
}

} // namespace

QString FieldText(const QSqlQuery& query, int column)
{
    QVariant v = query.value(column);
    // PostgreSQL hands numerics over as exact text. SQLite's numeric affinity
    // stores number-shaped text as a number, so its text values are text.
    if (!v.isNull() && v.typeId() == QMetaType::QString && query.driver()
        && query.driver()->dbmsType() != QSqlDriver::SQLite && looksDecimal(v.toString())
        && isNumericColumn(query, column))
        return Money::fromVariant(v).toPlainString();
    return VariantText(v);
}

QString FieldText(const QSqlQuery& query, const QString& column)
{
    int i = query.record().indexOf(column);
    return i < 0 ? QString() : FieldText(query, i);
}

bool IsPlainIdentifier(const QString& name)
{
    // Called for every checked name of every statement: no regex here.
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

bool IsKnownTable(const QString& table)
{
    DbSession* s = CurrentSession();
    return s && IsPlainIdentifier(table) && s->hasTable(table);
}

bool IsKnownColumn(const QString& table, const QString& column)
{
    DbSession* s = CurrentSession();
    return s && IsPlainIdentifier(table) && IsPlainIdentifier(column) && s->hasColumn(table, column);
}

void RequireTable(const QString& table, const QString& message)
{
    if (!IsKnownTable(table))
        refuseName(unknownTable(table), message, QString());
}

void RequireColumn(const QString& table, const QString& column, const QString& message)
{
    if (!IsKnownColumn(table, column))
        refuseName(unknownColumn(table, column), message, QString());
}

UniqueKeyExpected::UniqueKeyExpected()
{
    ++uniqueKeyExpected;
}

UniqueKeyExpected::~UniqueKeyExpected()
{
    --uniqueKeyExpected;
}

SqlStatement::SqlStatement(const QString& sql) : m_sql(sql), m_query(NewQuery()) {}

void SqlStatement::exec(const SqlParams& params)
{
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            passOn(QStringLiteral("SQL语句执行失败!\rSQL语句:"), m_sql, params, m_query.lastError());
        m_prepared = true;
    }
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, BindableValue(params[i]));
    if (!m_query.exec())
        passOn(QStringLiteral("SQL语句执行失败!\rSQL语句:"), m_sql, params, m_query.lastError());
}

std::shared_ptr<QSqlQuery> RunUnitStatement(const QString& sql, const SqlParams& params)
{
    DbSession& s = RequireSession();
    std::shared_ptr<QSqlQuery> q = keptUnitStatement(s, sql);
    if (!q) {
        q = std::make_shared<QSqlQuery>(s.db());
        if (s.dialect().forwardOnlyReads())
            q->setForwardOnly(true);
        if (!q->prepare(sql))
            passOn(QStringLiteral("SQL语句执行失败!\rSQL语句:"), sql, params, q->lastError());
        keepUnitStatement(s, sql, q);
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, BindableValue(params[i]));
    if (!q->exec()) {
        // Kept: a statement refused for its values or for contention stays
        // sound (one spoilt by a change of its tables goes with the DDL).
        passOn(QStringLiteral("SQL语句执行失败!\rSQL语句:"), sql, params, q->lastError());
    }
    return q;
}

QSqlQuery OpenPassedOn(const QString& sql, const SqlParams& params, const QString& message)
{
    QSqlQuery q = NewQuery();
    if (!runRead(q, sql, params))
        passOn(message.isEmpty() ? kFindError : message, sql, params, q.lastError());
    return q;
}

void ReadPrepared(const QString& sql, const SqlParams& params, const std::function<void(QSqlQuery&)>& read,
                  const QString& message)
{
    readPrepared(sql, params, message.isEmpty() ? kFindError : message, read);
}

bool ExecuteSQL(const QString& sql, const SqlParams& params, bool reportError)
{
    if (!params.isEmpty()) {
        // Statements with values repeat (a row each): prepared once per connection.
        QSqlError error;
        std::shared_ptr<QSqlQuery> q = runPrepared(sql, params, &error);
        if (!q)
            passOn(QStringLiteral("SQL语句执行失败!\rSQL语句:"), sql, params, error, reportError);
        q->finish();
    } else {
        QSqlQuery q = NewQuery();
        if (!q.exec(sql))
            passOn(QStringLiteral("SQL语句执行失败!\rSQL语句:"), sql, params, q.lastError(), reportError);
    }
    if (isDdl(sql)) {
        RequireSession().invalidateCatalog();
        forgetUnitStatements(RequireSession());
    }
    return true;
}

bool OpenQuerySQL(QSqlQuery& query, const QString& sql, const SqlParams& params)
{
    return openOn(query, sql, params, nullptr);
}

bool OpenADOQuerySQL(QSqlQuery& query, const QString& sql, const SqlParams& params)
{
    DbSession* s = CurrentSession();
    // The report twin only when the main connection is the current one.
    if (s && s == dtmSys().Database1() && dtmSys().ADOCnt())
        s = dtmSys().ADOCnt();
    return openOn(query, sql, params, s);
}

bool OpenQueryHasRows(QSqlQuery& query, const QString& sql, const SqlParams& params)
{
    if (!openOn(query, sql, params, nullptr, tellCheckConfiguration))
        return false;
    if (query.next())
        return true;
    query.finish();
    return false;
}

bool SQLHasRows(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = NewQuery();
    ProbeGuard probe;
    if (!runRead(q, sql, params)) {
        probe.finish(false);
        if (notedContention(sql, params, q.lastError()) ||
            toldConnectionLost(CurrentSession(), sql, params, q.lastError().text()))
            return false;
        QString err = q.lastError().text();
        ShowMsgBox(messageForUser(kFindError), MB_OK | MB_ICONINFORMATION);
        LogSqlFailure(sql, params, err);
        return false;
    }
    return q.next();
}

bool KeyValueExists(const QString& table, const QString& keyField, const QString& keyValue)
{
    QString sql = lookupSql(table, keyField, keyField, false);
    requireColumns(table, {keyField}, kFindError, sql);
    return readPrepared(sql, {keyValue}, kFindError, [](QSqlQuery& q) { return q.next(); });
}

bool KeyPrefixExists(const QString& table, const QString& keyField, const QString& prefix)
{
    // The prefix is matched literally: its own wildcard characters are escaped.
    QString sql = lookupSql(table, keyField, keyField, true);
    requireColumns(table, {keyField}, kFindError, sql);
    return readPrepared(sql, {LikePrefixPattern(prefix)}, kFindError, [](QSqlQuery& q) { return q.next(); });
}

QString LookupFieldValue(const QString& table, const QString& keyField, const QString& keyValue,
                         const QString& resultField)
{
    QString sql = lookupSql(table, keyField, resultField, false);
    requireColumns(table, {keyField, resultField}, kFindError, sql);
    return readPrepared(sql, {keyValue}, kFindError,
                        [](QSqlQuery& q) { return q.next() ? FieldText(q, 0) : QString(); });
}

QString SQLFirstValue(const QString& sql, const SqlParams& params)
{
    return readPrepared(sql, params, kFindError, [](QSqlQuery& q) { return q.next() ? FieldText(q, 0) : QString(); });
}

bool SQLFirstValues(const QString& sql, const SqlParams& params, QStringList& values)
{
    for (QString& v : values)
        v.clear();
    readPrepared(sql, params, kFindError, [&](QSqlQuery& q) {
        if (!q.next())
            return;
        const int n = q.record().count();
        for (int i = 0; i < values.size(); ++i) {
            if (i >= n)
                throw SqlError(QStringLiteral("字段序号超出范围: %1").arg(i), sql, params);
            values[i] = FieldText(q, i);
        }
    });
    return true;
}

bool ColumnExists(const QString& table, const QString& column)
{
    DbSession& s = RequireSession();
    s.invalidateCatalog();
    return IsKnownColumn(table, column);
}

bool DeleteByKey(const QString& table, const QString& keyField, const QString& keyValue)
{
    const QString msg = QStringLiteral("删除表记录失败!\rSQL语句:");
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyField);
    requireColumns(table, {keyField}, msg, sql);
    QSqlQuery q = NewQuery();
    if (!run(q, sql, {keyValue}))
        passOn(msg, sql, {keyValue}, q.lastError());
    return true;
}

bool SaveRecordBySQL(const QString& table, const QString& keyField, const QString& keyValue, bool isInsert,
                     const QStringList& fieldNames, const QStringList& values)
{
    if (fieldNames.size() != values.size())
        throw SqlError(QStringLiteral("字段与值的个数不同"), QString());
    const QString sql = isInsert ? InsertSql(table, fieldNames) : UpdateSql(table, fieldNames, {keyField});
    SqlParams params;
    for (const QString& v : values) {
        QString t = v.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            params << 1;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            params << 0;
        else
            params << v;
    }
    if (!isInsert)
        params << keyValue;
    QSqlQuery q = NewQuery();
    if (!run(q, sql, params)) {
        markPoisoned();
        notedContention(sql, params, q.lastError());
        throw SqlError(withoutStatement(q.lastError().text()), sql, params);
    }
    return true;
}

bool ReadRecordFields(const QString& table, const QString& keyField, const QString& keyValue,
                      const QStringList& fieldNames, QStringList& values)
{
    for (const QString& c : fieldNames + QStringList{keyField})
        RequireColumn(table, c);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                      .arg(fieldNames.join(QStringLiteral(", ")), table, keyField,
                           RequireSession().dialect().limit(1));
    return readPrepared(
        sql, {keyValue}, QString(),
        [&](QSqlQuery& q) {
            if (!q.next())
                return false;
            values.clear();
            for (int i = 0; i < fieldNames.size(); ++i)
                values << FieldText(q, i);
            return true;
        },
        false);
}

bool TableFindKeyValues(const QString& table, const QString& indexField, const QString& keyValue, QStringList& fields)
{
    QStringList values;
    if (!ReadRecordFields(table, indexField, keyValue, fields, values))
        return false;
    fields = values;
    return true;
}

bool FillComboFromTable(const QString& table, const QString& field, QStringList& items)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(field, table);
    requireColumns(table, {field}, kRunError, sql);
    QSqlQuery q = NewQuery();
    if (!runRead(q, sql, {}))
        passOn(kRunError, sql, {}, q.lastError());
    items.clear();
    while (q.next())
        items << FieldText(q, 0);
    return true;
}

bool FillComboFromSQL(const QString& sql, const SqlParams& params, QStringList& items)
{
    QSqlQuery q = NewQuery();
    if (!OpenQueryHasRows(q, sql, params))
        return false;
    items.clear();
    do {
        items << FieldText(q, 0).trimmed();
    } while (q.next());
    return true;
}

bool FillPickValues(const QString& sql, const SqlParams& params)
{
    QStringList values;
    if (!FillComboFromSQL(sql, params, values))
        return false;
    gDialog.PickValues = values;
    return true;
}

bool RenameCodeEverywhere(const QString& skipTable, const QString& column, const QString& oldValue,
                          const QString& newValue)
{
    if (!IsPlainIdentifier(column))
        return false;
    DbTransaction trans;
    const QString catalogue = RequireSession().dialect().baseTableColumnsQuery();
    QSqlQuery q = NewQuery();
    if (!run(q, catalogue, {}))
        passOn(QString(), catalogue, {}, q.lastError(), false);
    bool columnFound = false;
    QList<QPair<QString, QString>> targets;
    while (q.next()) {
        const QString table = q.value(0).toString();
        const QString col = q.value(1).toString();
        if (col.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        columnFound = true;
        if (table.trimmed().compare(skipTable.trimmed(), Qt::CaseInsensitive) != 0)
            targets << qMakePair(table, col);
    }
    q.finish();
    if (!columnFound) {
        trans.commit(); // nothing done; an outer unit stays sound
        return false;
    }
    auto quoted = [](QString name) {
        return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    for (const auto& [table, col] : targets)
        ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(quoted(table), quoted(col)),
                   {newValue, oldValue});
    return trans.commit();
}

QString LikeSql(const QString& expr, bool negate)
{
    return expr + (negate ? QStringLiteral(" NOT LIKE ? ESCAPE '\\'") : QStringLiteral(" LIKE ? ESCAPE '\\'"));
}

QString LikeCastSql(const QString& expr)
{
    return expr + QStringLiteral(" LIKE CAST(? AS TEXT) ESCAPE '\\'");
}

SqlCondition LikeCondition(const QString& expr, const QString& pattern, bool negate)
{
    return SqlCondition(LikeSql(expr, negate), {pattern});
}

SqlCondition LikeAnyCondition(const QStringList& exprs, const QString& pattern)
{
    QStringList terms;
    QVariantList params;
    for (const QString& e : exprs) {
        terms << LikeSql(e);
        params << pattern;
    }
    return SqlCondition(QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")"), params);
}

QString LikeLiteral(const QString& text)
{
    QString p = text;
    p.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("%"), QLatin1String("\\%"))
        .replace(QLatin1String("_"), QLatin1String("\\_"));
    return p;
}

QString LikeTypedPattern(const QString& pattern)
{
    QString p = pattern;
    return p.replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

QString LikePrefixPattern(const QString& prefix)
{
    return LikeLiteral(prefix) + gSettings.LikeWildcard;
}

QString LikeContainsPattern(const QString& text)
{
    return gSettings.LikeWildcard + LikeLiteral(text) + gSettings.LikeWildcard;
}

SqlCondition ContainsCondition(const QString& table, const QString& column, const QString& text,
                               const QString& alias)
{
    if (text.isEmpty())
        return {};
    const QString pattern = LikeContainsPattern(text);
    const QString qualified = alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
    const TableDef* t = SchemaRegistry::instance().table(table);
    const IndexDef* index = t ? t->containsIndexOf(column) : nullptr;
    if (!index || gSettings.LikeWildcard != QLatin1String("%"))
        return LikeCondition(qualified, pattern);
    if (RequireSession().dialect().type() == DbType::PostgreSQL) {
        // The trigram index is on the column as text; ILIKE keeps citext's case rule.
        return SqlCondition(QStringLiteral("CAST(%1 AS TEXT) ILIKE ? ESCAPE '\\'").arg(qualified), {pattern});
    }
    // Trigrams need three characters; shorter text reads the table as LIKE would.
    if (text.size() < 3)
        return LikeCondition(qualified, pattern);
    // The trigram table takes no ESCAPE: a typed wildcard becomes "any one
    // character" there, a wider match that the exact LIKE then narrows. Both
    // patterns are expressions: a bare bound pattern makes SQLite prepare the
    // statement again for every new text.
    QString loose = text;
    loose.replace(QLatin1Char('%'), QLatin1Char('_'));
    const QString rowid = alias.isEmpty() ? QStringLiteral("rowid") : alias + QStringLiteral(".rowid");
    return SqlCondition(QStringLiteral("(%1 IN (SELECT rowid FROM %2 WHERE %3 LIKE CAST(? AS TEXT)) AND %4)")
                            .arg(rowid, index->name, column, LikeCastSql(qualified)),
                        {QStringLiteral("%") + loose + QStringLiteral("%"), pattern});
}
