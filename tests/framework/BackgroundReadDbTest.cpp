#include "BackgroundRead.h"
#include "DbSession.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QSet>

class BackgroundReadTest : public DbTest {};

// Reads started one after another run on one connection kept between them:
// however many footers windows read, the server sees one connection more,
// the same for every read.
TEST_F(BackgroundReadTest, ReadsShareOneKeptConnection)
{
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '1010101', 1, '')");
    const bool pg = RequireSession().isPostgres();
    const auto connections = [pg] {
        return pg ? SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"))
                        .toInt()
                  : 0;
    };
    // The server process that served each read (PostgreSQL), and what it read.
    const QString sql = pg ? QStringLiteral("SELECT pg_backend_pid(), COUNT(*) FROM GrantFunc WHERE UsrID = ?")
                           : QStringLiteral("SELECT 0, COUNT(*) FROM GrantFunc WHERE UsrID = ?");
    QObject context;
    QSet<int> servers;
    int reads = 0;
    const auto read = [&] {
        return BackgroundRead::Start(sql, {"001"}, &context, [&](const BackgroundRead::Result& r) {
            ASSERT_TRUE(r.ok);
            ASSERT_EQ(r.rows.size(), 1);
            servers.insert(r.rows[0].value(0).toInt());
            EXPECT_EQ(r.rows[0].value(1).toInt(), 1);
            ++reads;
        });
    };
    const int before = connections();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(read());
    BackgroundRead::WaitForAll();
    QCoreApplication::processEvents();
    ASSERT_TRUE(read());
    ASSERT_TRUE(read());
    BackgroundRead::WaitForAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(servers.size(), 1);
    EXPECT_LE(connections() - before, 1);
}
