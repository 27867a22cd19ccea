// The cashier's screen lock, offscreen: no prompt in the first second, the
// cursor hidden while locked and shown at the prompt and afterwards, the
// operator's password lifting the lock and wrong ones clearing the field.

#include "MsgRecorder.h"
#include "Passwords.h"
#include "RetailWindowOpener.h"
#include "SqlServices.h"
#include "fAegis.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

Qt::CursorShape overrideShape()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

class TfrmAegisTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        PasswordHashCostScope quick(MinimalPasswordHashCost());
        SetUserPassword("007", "abc");
    }
};

// Types text into the open prompt and presses Enter; whether the prompt
// took it (it closes).
bool answer(TfrmAegisCheck* prompt, const QString& text)
{
    prompt->edtPassword->setText(text);
    QTest::keyClick(prompt->edtPassword, Qt::Key_Return);
    return !prompt->isVisible();
}

} // namespace

TEST_F(TfrmAegisTest, KeysAskOnlyAfterTheFirstSecond)
{
    TfrmAegis lock;
    EXPECT_EQ(lock.tmrDraw->interval(), 500);
    EXPECT_TRUE(lock.tmrArm->isSingleShot());
    EXPECT_EQ(lock.tmrArm->interval(), 1000);
    EXPECT_TRUE(lock.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(lock.windowFlags() & Qt::WindowStaysOnTopHint);
    lock.show();

    int prompts = 0;
    auto closePrompt = [&prompts] {
        if (auto* p = qobject_cast<TfrmAegisCheck*>(QApplication::activeModalWidget())) {
            ++prompts;
            p->reject();
        }
    };
    QTimer::singleShot(0, closePrompt);
    QTest::keyClick(&lock, Qt::Key_A);
    QTest::mouseMove(&lock, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(prompts, 0);

    // The arming timer's second passes: a key asks; leaving the prompt keeps the lock.
    QTest::qWait(1100);
    ASSERT_TRUE(lock.Armed());
    QTimer::singleShot(0, closePrompt);
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(lock.DialogConfirmed, 0);
    EXPECT_TRUE(lock.isVisible());
    lock.close();
    EXPECT_TRUE(lock.isVisible()); // closing from outside does not lift it
    lock.DialogConfirmed = 1;
    lock.accept();
}

TEST_F(TfrmAegisTest, OperatorPasswordLiftsTheLockAndShowsTheCursor)
{
    QWidget cashier;
    cashier.show();
    QList<bool> taken;
    QList<Qt::CursorShape> cursors;
    QList<QString> fieldAfterWrong;
    // Once armed: a key opens the prompt, answered wrong twice, then right.
    QTimer::singleShot(1200, [&] {
        auto* lock = qobject_cast<TfrmAegis*>(QApplication::activeModalWidget());
        if (!lock)
            return;
        cursors << overrideShape();
        QTimer::singleShot(0, [&] {
            auto* prompt = qobject_cast<TfrmAegisCheck*>(QApplication::activeModalWidget());
            if (!prompt)
                return;
            cursors << overrideShape();
            EXPECT_EQ(prompt->windowTitle(), "请输入密码");
            EXPECT_EQ(prompt->lblHint->text(), "请输入当前操作员的密码进行解锁");
            EXPECT_EQ(prompt->edtPassword->echoMode(), QLineEdit::Password);
            for (const QString& text : {QStringLiteral("abd"), QStringLiteral("' or '1'='1"), QString()}) {
                taken << answer(prompt, text);
                fieldAfterWrong << prompt->edtPassword->text();
            }
            taken << answer(prompt, "abc");
            if (prompt->isVisible())
                prompt->reject();
        });
        QTest::keyClick(lock, Qt::Key_Space);
        if (lock->isVisible()) { // never stay locked when a check failed
            lock->DialogConfirmed = 1;
            lock->accept();
        }
    });
    TfrmAegis::ShowLock(&cashier);

    EXPECT_EQ(taken, QList<bool>({false, false, false, true}));
    EXPECT_EQ(fieldAfterWrong, QList<QString>({"", "", ""}));
    EXPECT_EQ(cursors, QList<Qt::CursorShape>({Qt::BlankCursor, Qt::ArrowCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(cashier.findChildren<TfrmAegis*>().size(), 0);
}

TEST_F(TfrmAegisTest, EmptyPasswordUnlocksOnlyAnOperatorWithoutOne)
{
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('008', '王五', '1', '')");
    struct Case {
        const char* user;
        const char* typed;
        bool unlocks;
    } cases[] = {{"007", "", false}, {"008", "", true}, {"008", "abc", false}, {"008", "QX738", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.typed);
        gLogin.CurrentUserId = c.user;
        TfrmAegisCheck prompt;
        prompt.show();
        EXPECT_EQ(answer(&prompt, c.typed), c.unlocks);
        EXPECT_EQ(prompt.result() == QDialog::Accepted, c.unlocks);
    }
}
