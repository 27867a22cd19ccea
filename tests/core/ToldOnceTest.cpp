#include "DbRetry.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "ToldOnce.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <utility>

namespace {

const QString kFailure = QStringLiteral("审核入帐失败！");

// What RunToldOnce gives for step, and the messages it told.
std::pair<bool, QStringList> run(const std::function<bool()>& step)
{
    MsgRecorder msgs;
    const bool done = RunToldOnce(step, kFailure);
    QStringList told;
    for (const MsgBoxRequest& m : msgs.messages)
        told << m.text;
    return {done, told};
}

} // namespace

TEST(ToldOnce, FailureToldOnceUnlessContentionWasTold)
{
    EXPECT_EQ(run([] { return true; }), std::make_pair(true, QStringList{}));
    EXPECT_EQ(run([] { return false; }), std::make_pair(false, QStringList{kFailure}));
    // A failed statement was told by the SQL services; the step's failure is told as well.
    EXPECT_EQ(run([]() -> bool { throw SqlError(QStringLiteral("x"), QStringLiteral("UPDATE t SET a = 1")); }),
              std::make_pair(false, QStringList{kFailure}));
    // Other workstations were in the way to the last: their sentence stands alone.
    EXPECT_EQ(run([] {
                  NoteContentionTold();
                  return false;
              }),
              std::make_pair(false, QStringList{}));
}
