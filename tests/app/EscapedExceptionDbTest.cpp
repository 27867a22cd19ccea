// An exception that a window's slot lets escape reaches the program's event
// dispatch: it is shown as a message, written to the event log, and the
// program goes on delivering events.

#include "AppStart.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QKeyEvent>
#include <QPushButton>
#include <stdexcept>

using EscapedException = DbTest;

namespace {

// Presses and releases the space bar on the button through the program's dispatch.
void press(QPushButton& button)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        NotifyGuarded(&button, &key);
    }
}

} // namespace

TEST_F(EscapedException, IsShownLoggedAndTheProgramGoesOn)
{
    QPushButton failing(QStringLiteral("入帐"));
    QObject::connect(&failing, &QPushButton::clicked, [] { throw std::overflow_error("Money out of range"); });
    int clicks = 0;
    QPushButton working(QStringLiteral("保存"));
    QObject::connect(&working, &QPushButton::clicked, [&] { ++clicks; });

    MsgRecorder msgs;
    press(failing);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("程序运行出错,本次操作未完成:\rMoney out of range"));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ? AND Des = ?"),
                            {QStringLiteral("程序错误"), QStringLiteral("Money out of range")})
                  .toInt(),
              1);

    press(working);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(msgs.count(), 1);
}
