#include "GenericPlans.h"

#include "DbSession.h"

#include <QSqlQuery>

namespace {

int g_depth = 0; // scopes open on the UI thread, where sessions are used

} // namespace

GenericPlans::GenericPlans()
{
    DbSession* s = CurrentSession();
    if (!s || !s->isPostgres() || g_depth > 0)
        return;
    QSqlQuery q(s->db());
    m_set = q.exec(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    if (m_set)
        ++g_depth;
}

GenericPlans::~GenericPlans()
{
    if (!m_set)
        return;
    --g_depth;
    // In a failed transaction this fails too, and the rollback undoes the SET.
    if (DbSession* s = CurrentSession()) {
        QSqlQuery q(s->db());
        q.exec(QStringLiteral("RESET plan_cache_mode"));
    }
}
