#pragma once
// Dropping a PostgreSQL test connection as the server would: its backend
// ended (pg_terminate_backend), or the run's throwaway server restarted.

#include "DbSession.h"

namespace TestDb {

// The server process serving a session's connection.
int BackendPid(DbSession& session);
// Ends that server process and waits until it is gone. False when it was not.
bool EndBackend(int pid);
// Restarts the run's server (pg_ctl restart of the cluster in
// KOVI_TEST_PGHOST/data, the folder scripts/pgtmp makes), which drops every
// connection. A test that does so runs alone (RUN_SERIAL in tests/CMakeLists.txt).
bool RestartServer(QString* why);

enum class ServerDrop { EndBackend, Restart };
// The name of a drop, for a trace.
const char* ServerDropName(ServerDrop drop);
// Drops the current session's connection (a restart drops every one).
bool DropConnection(ServerDrop drop);

} // namespace TestDb
