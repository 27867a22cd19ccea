#include "GenericPlans.h"

#include <QHash>
#include <QSqlQuery>
#include <memory>

namespace {

int g_depth = 0; // scopes open on the UI thread, where sessions are used

const QString kGeneric = QStringLiteral("SET plan_cache_mode = force_generic_plan");

// Each session's twin, closed with the session; null where it did not open
// (the scope then switches the session itself).
QHash<const DbSession*, std::shared_ptr<DbSession>>& twins()
{
    static auto* made = [] {
        auto* map = new QHash<const DbSession*, std::shared_ptr<DbSession>>;
        DbSession::AddCloseListener([map](const DbSession& closing) {
            // Taken out first: the twin closing calls the listeners again.
            std::shared_ptr<DbSession> twin = map->take(&closing);
            twin.reset();
        });
        return map;
    }();
    return *made;
}

DbSession* twinOf(DbSession& session)
{
    auto& all = twins();
    // A twin the server dropped opens again with its mode (a scan then reads on it as before).
    if (const auto it = all.constFind(&session); it != all.cend())
        return it->get() && it->get()->db().isOpen() && it->get()->reopenIfLost() ? it->get() : nullptr;
    QString error;
    std::shared_ptr<DbSession> twin(DbSession::open(session.profile(), &error, QStringLiteral("generic plans")));
    if (twin && !twin->keepSetting(kGeneric))
        twin.reset();
    all.insert(&session, twin);
    return twin.get();
}

} // namespace

GenericPlans::GenericPlans()
{
    DbSession* s = CurrentSession();
    if (!s || !s->isPostgres() || g_depth > 0)
        return;
    if (s->txDepth == 0) {
        if (DbSession* twin = twinOf(*s)) {
            m_twin.emplace(twin);
            ++g_depth;
            return;
        }
    }
    QSqlQuery q(s->db());
    m_set = q.exec(kGeneric);
    if (m_set)
        ++g_depth;
}

GenericPlans::~GenericPlans()
{
    if (m_twin) {
        m_twin.reset();
        --g_depth;
        return;
    }
    if (!m_set)
        return;
    --g_depth;
    // In a failed transaction this fails too, and the rollback undoes the SET.
    if (DbSession* s = CurrentSession()) {
        QSqlQuery q(s->db());
        q.exec(QStringLiteral("RESET plan_cache_mode"));
    }
}
