#pragma once
// Another workstation in the way of the units under test, as each engine
// meets it. On PostgreSQL the first `times` statements that write `table`
// fail as a serialization failure (SQLSTATE 40001), wherever they run; the
// count is kept in a sequence, so that a unit rolled back does not undo it.
// On SQLite a second session holds the database for as long as the guard
// lives, so every unit that begins meets a busy database: there only
// `Always` is meant, and `counted()` says whether a count holds.

#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <memory>

class ForcedContention {
public:
    static constexpr int Always = 1000000;

    ForcedContention(const QString& table, int times)
        : m_table(table)
    {
        if (!RequireSession().isPostgres()) {
            ExecuteSQL("PRAGMA busy_timeout = 20");
            m_other = TestDb::OpenSecondSession();
            DbScope scope(m_other.get());
            BeginDbTrans();
            return;
        }
        ExecuteSQL("CREATE SEQUENCE kovi_forced_contention");
        ExecuteSQL(QStringLiteral("CREATE FUNCTION kovi_forced_contention() RETURNS trigger AS $$ BEGIN "
                                  "IF nextval('kovi_forced_contention') <= %1 THEN RAISE EXCEPTION "
                                  "'could not serialize access' USING ERRCODE = 'serialization_failure'; END IF; "
                                  "RETURN NULL; END $$ LANGUAGE plpgsql")
                       .arg(times));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER kovi_forced_contention BEFORE INSERT OR UPDATE OR DELETE ON %1 "
                                  "FOR EACH STATEMENT EXECUTE FUNCTION kovi_forced_contention()")
                       .arg(table));
    }
    ~ForcedContention() { release(); }

    // One of the sentences told for contention (no SQL in any of them). A
    // step whose unit met it is told its own; on SQLite a statement the step
    // runs before its unit (its event-log row) may meet it first.
    static bool IsContentionSentence(const QString& text)
    {
        return text == kPostingContentionMessage || text == kSaveContentionMessage || text == kDbContentionMessage;
    }

    // Whether the count of failing statements holds (PostgreSQL), rather than every unit meeting one.
    static bool counted() { return RequireSession().isPostgres(); }

    // The other workstation goes away: units run freely again.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        if (m_other) {
            DbScope scope(m_other.get());
            RollbackDbTrans();
            m_other.reset();
            return;
        }
        ExecuteSQL(QStringLiteral("DROP TRIGGER kovi_forced_contention ON %1").arg(m_table));
        ExecuteSQL("DROP FUNCTION kovi_forced_contention()");
        ExecuteSQL("DROP SEQUENCE kovi_forced_contention");
    }

private:
    QString m_table;
    std::unique_ptr<DbSession> m_other;
    bool m_released = false;
};
