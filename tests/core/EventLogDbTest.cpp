/*
 * Checks the rows written to sysEventslog: which texts are cut to the column width, what is taken
 * from the login state, and that a row shares the fate of the transaction around it.
 */
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "SqlServices.h"
#include "TestDb.h"

class EventLog : public DbTest {};

TEST_F(EventLog, WritesOneRowWithCutTexts)
{
    gLogin.CurrentLocateId = QStringLiteral("101");
    gLogin.CurrentUserName = QStringLiteral("张三");
    // Sixty one-byte characters are cut to fifty, and the write still succeeds.
    ASSERT_TRUE(WriteSysEventLog(QString(60, QLatin1Char('k')), QStringLiteral("入帐")));
    // Thirty Chinese characters are sixty stored bytes: twenty-five fit.
    ASSERT_TRUE(WriteSysEventLog(QString(30, QChar(0x8D27)), QStringLiteral("删除"), QStringLiteral("IN2612-0001"),
                                 QStringLiteral("it's \"quoted\"")));

    // The event names fix the order: 入帐 sorts before 删除, so the row of k's is read first.
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, "SELECT MatIOID, EventName, LocateID, Operator, ComputerName, Database, Des, "
                                "SysEventDate FROM sysEventslog ORDER BY EventName"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(FieldText(q, 0), QString(50, QLatin1Char('k')));
    EXPECT_EQ(FieldText(q, 2), "101");
    EXPECT_EQ(FieldText(q, 3), QStringLiteral("张三"));
    EXPECT_FALSE(FieldText(q, 4).isEmpty());
    EXPECT_FALSE(q.value(5).isNull()); // empty, not NULL
    EXPECT_EQ(q.value(5).toString(), "");
    EXPECT_FALSE(FieldText(q, 7).isEmpty());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(FieldText(q, 0), QString(25, QChar(0x8D27)));
    EXPECT_EQ(FieldText(q, 5), "IN2612-0001");
    EXPECT_EQ(FieldText(q, 6), "it's \"quoted\"");
    // Resets the login fields set above, which are global and would reach later tests.
    SetDefaultGlobals();
}

TEST_F(EventLog, RolledBackActionLeavesNoRow)
{
    {
        DbTransaction tx;
        WriteSysEventLog(QStringLiteral("出货单"), QStringLiteral("入帐"), QStringLiteral("OUT2612-0001"));
        tx.rollback();
    }
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog").toInt(), 0);
}
