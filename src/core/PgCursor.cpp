/*
 * Reads a query's result in portions through a server-side cursor held in a read-only transaction.
 * declare opens both through libpq, fetch takes rows with a QSqlQuery on the same connection, and
 * close rolls the transaction back. A failed fetch also closes, so declare must run again before
 * more rows can be read. The connection must not be inside another transaction, as the rollback
 * would end that one too.
 */
#include "PgCursor.h"

#include "DbSession.h"
#include "SqlText.h"

#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <vector>

namespace {

// The name is fixed, so a connection can hold one such cursor at a time.
const char* const kCursor = "kovi_list";

// Each value as PostgreSQL reads it in text form; a null stays a null pointer.
struct ParamTexts {
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
};

// Nulls are noted apart from the texts, so an empty string stays distinct from a null. 17
// significant digits bring a double back exactly; bytes go as hex, so 01 FF becomes \x01ff.
ParamTexts paramTexts(const SqlParams& params)
{
    ParamTexts p;
    p.texts.reserve(params.size());
    std::vector<bool> null;
    for (const QVariant& raw : params) {
        const QVariant v = BindableValue(raw);
        null.push_back(v.isNull() || !v.isValid());
        if (null.back())
            p.texts.emplace_back();
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            p.texts.push_back(QByteArray::number(v.toDouble(), 'g', 17));
        else if (v.typeId() == QMetaType::QByteArray)
            p.texts.push_back("\\x" + v.toByteArray().toHex());
        else
            p.texts.push_back(v.toString().toUtf8());
    }
    // The pointers lead into texts, so they are valid only while the struct lives.
    for (size_t i = 0; i < p.texts.size(); ++i)
        p.pointers.push_back(null[i] ? nullptr : p.texts[i].constData());
    return p;
}

// The error text belongs to the result and is copied before PQclear frees it.
bool runPlain(PGconn* conn, const char* sql, QString* error)
{
    PGresult* r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

} // namespace

PgCursor::PgCursor(QSqlDatabase db) : m_db(std::move(db)) {}

PgCursor::~PgCursor()
{
    close();
}

// The masked copy is read by the same index as sql, so both must have equal length. For example, a
// = ? AND b = '?' AND c = ? gets $1 and $2, and the quoted mark stays.
QString PgCursor::numberedPlaceholders(const QString& sql)
{
    const QString code = MaskQuotesAndComments(sql);
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (code.at(i) == u'?')
            out += u'$' + QString::number(++n);
        else
            out += sql.at(i);
    }
    return out;
}

bool PgCursor::declare(const QString& sql, const SqlParams& params, QString* error, bool wholeResult, bool firstPage)
{
    close();
    PGconn* conn = PgConnectionOf(m_db);
    if (!conn) {
        if (error)
            *error = QStringLiteral("not a PostgreSQL connection");
        return false;
    }
    // A cursor read a page at a time gains nothing from compiling its plan:
    // the server would compile it for every row before the first page.
    const char* begin = wholeResult ? "BEGIN READ ONLY; SET LOCAL cursor_tuple_fraction = 1"
                        : firstPage ? "BEGIN READ ONLY; SET LOCAL cursor_tuple_fraction = 0.001; SET LOCAL jit = off"
                                    : "BEGIN READ ONLY; SET LOCAL jit = off";
    // A SET that fails after BEGIN leaves the transaction open. It is rolled back here because
    // close() does nothing while m_open is false.
    if (!runPlain(conn, begin, error)) {
        runPlain(conn, "ROLLBACK", nullptr);
        return false;
    }
    const ParamTexts values = paramTexts(params);
    // Both parts go into one arg call, so a %1 within the SQL, as in LIKE '%1', is not taken for a
    // marker.
    const QByteArray text =
        QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(QLatin1String(kCursor), numberedPlaceholders(sql)).toUtf8();
    PGresult* r = PQexecParams(conn, text.constData(), int(values.pointers.size()), nullptr, values.pointers.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!ok) {
        runPlain(conn, "ROLLBACK", nullptr);
        return false;
    }
    m_open = true;
    return true;
}

// Fewer than n rows, or none, still counts as success; that is how the end of the result shows.
bool PgCursor::fetch(int n, QSqlQuery& query, QString* error)
{
    query = QSqlQuery(m_db);
    // One result per FETCH: forward-only would make the driver take it row by row.
    query.setForwardOnly(false);
    if (m_open && query.exec(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(n).arg(QLatin1String(kCursor))))
        return true;
    // The message is chosen before close(), which resets m_open.
    if (error)
        *error = m_open ? query.lastError().text() : QStringLiteral("cursor not open");
    close();
    return false;
}

void PgCursor::close()
{
    if (!m_open)
        return;
    m_open = false;
    // The rollback drops the cursor with its transaction; a read-only unit has nothing to keep.
    if (PGconn* conn = PgConnectionOf(m_db); conn && m_db.isOpen())
        runPlain(conn, "ROLLBACK", nullptr);
}
