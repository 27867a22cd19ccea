#pragma once
// Test databases on the backend the test run names (KOVI_TEST_BACKEND=sqlite
// or postgres). PostgreSQL comes from KOVI_TEST_PGHOST/KOVI_TEST_PGPORT/
// KOVI_TEST_PGUSER, which the test command sets after starting a throwaway
// cluster; without them PostgreSQL runs skip with the reason. Once a server is
// promised (KOVI_TEST_PGHOST or KOVI_TEST_REQUIRE_PG set), a server that
// cannot be used fails the run instead.

#include "DbSession.h"

#include <gtest/gtest.h>
#include <memory>

namespace TestDb {

bool WantsPostgres();
// A PostgreSQL run whose server was promised: not reaching it is a failure.
bool ServerPromised();
// Empty when the run's backend can be used; otherwise why not.
QString BackendUnavailableReason();
// The folder of files kept as test data (tests/data).
QString DataDir();
// Connects dtmSys to a fresh database holding every registered schema module
// and its delivered rows. False with the reason when the backend is unavailable.
bool OpenFresh(QString* why);
// Disconnects and drops the database of OpenFresh.
void CloseAndDrop();
// The profile of the database OpenFresh made (for a second workstation).
ConnectionProfile CurrentProfile();
// Empties tables of their delivered rows, for tests that build their own
// (the function tree below its root, code tables with their "000" rows).
void ClearDeliveredRows(const QStringList& tables);

// Another connection to the same database, as a second workstation would open.
std::unique_ptr<DbSession> OpenSecondSession();

} // namespace TestDb

// Fixture for data tests: a fresh database per test, on the run's backend.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (TestDb::OpenFresh(&why))
            return;
        if (TestDb::ServerPromised())
            FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    void TearDown() override { TestDb::CloseAndDrop(); }
};
