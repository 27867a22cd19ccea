/*
 * Checks that a failed connection gives a null session and a two-part error, the Chinese message
 * and then the driver's own text, separated by a double carriage return.
 */
#include "DbSession.h"

#include <gtest/gtest.h>

TEST(DbSessionOpen, AFailedConnectionIsToldInChineseWithTheDriversDetailBelow)
{
    ConnectionProfile p;
    p.type = DbType::PostgreSQL;
    p.server = "127.0.0.1";
    p.port = 1;
    p.database = "KVPOSTY";
    p.user = "nobody";
    QString error;
    EXPECT_EQ(DbSession::open(p, &error, "refused"), nullptr);
    const QStringList parts = error.split("\r\r");
    ASSERT_EQ(parts.size(), 2) << qPrintable(error);
    EXPECT_EQ(parts[0], "数据库连接失败,请检查服务器、端口、数据库名和用户!");
    EXPECT_FALSE(parts[1].isEmpty());
}
