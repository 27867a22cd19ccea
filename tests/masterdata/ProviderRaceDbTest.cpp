// Two workstations save a new provider under the same typed code at once: one
// row is kept and the other workstation is told "供应商编号已存在，请重输或重试！"
// and nothing else, on both engines: whether it finds the code when it tests
// for it or only when its insert meets the unique key.

#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ProviderData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <functional>
#include <thread>

namespace {

const QString kTaken = QStringLiteral("供应商编号已存在，请重输或重试！");

// Every message box request by the thread that asked, while it lives.
class ThreadMessages {
public:
    ThreadMessages()
    {
        m_previous = SetMsgBoxPresenter([this](const MsgBoxRequest& r) {
            QMutexLocker lock(&m_mutex);
            m_messages[std::this_thread::get_id()] << r.text;
            return int(IDOK);
        });
    }
    ~ThreadMessages() { SetMsgBoxPresenter(m_previous); }
    // What the thread was told since the last take (thread ids are reused).
    QStringList take(std::thread::id id)
    {
        QMutexLocker lock(&m_mutex);
        return m_messages.take(id);
    }

private:
    MsgBoxPresenter m_previous;
    QMutex m_mutex;
    QHash<std::thread::id, QStringList> m_messages;
};

struct SaveOutcome {
    bool saved = false;
    QStringList messages;
};

// Saves a new provider on a session of its own, as another workstation.
void saveOnWorkstation(const QString& code, const QString& name, const char* station, SaveOutcome& out,
                       ThreadMessages& messages, const std::function<void()>& ready = {})
{
    messages.take(std::this_thread::get_id());
    QString why;
    auto session = DbSession::open(TestDb::CurrentProfile(), &why, QString::fromLatin1(station));
    if (ready)
        ready();
    if (!session) {
        out.messages << why;
        return;
    }
    {
        DbScope scope(session.get());
        ProviderRecord rec;
        rec.ProviderID = code;
        rec.Name = name;
        out.saved = ProviderData::Save(rec, true, true, PartnerCodeRule("人工编号", 0, 5, 5)).ok();
    }
    out.messages = messages.take(std::this_thread::get_id());
}

int providers(const QString& code)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM Provider WHERE ProviderID = ?"), {code}).toInt();
}

class ProviderRaceDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin = LoginState();
        gLogin.CurrentUserId = QStringLiteral("007");
        gLogin.CurrentUserName = QStringLiteral("李四");
        gSettings.UseWubiCode = false;
    }
    void TearDown() override
    {
        gLogin = LoginState();
        DbTest::TearDown();
    }
};

} // namespace

TEST_F(ProviderRaceDbTest, TheLoserIsToldTheCodeIsTakenEvenWhenOnlyTheKeyFindsIt)
{
    ThreadMessages messages;
    // This workstation has inserted the code but not committed: the other one
    // does not see it when it tests for it (PostgreSQL) or waits for it
    // (SQLite), and must still be told the code is taken.
    SaveOutcome other;
    {
        DbTransaction tx;
        InsertRow(QStringLiteral("Provider"), {{QStringLiteral("ProviderID"), QStringLiteral("R00")},
                                               {QStringLiteral("Name"), QStringLiteral("先存的")}});
        std::thread t([&] { saveOnWorkstation("R00", "后存的", "workstation2", other, messages); });
        QThread::msleep(700);
        EXPECT_TRUE(tx.commit());
        t.join();
    }
    EXPECT_FALSE(other.saved);
    EXPECT_EQ(other.messages, QStringList{kTaken});
    EXPECT_EQ(providers("R00"), 1);
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "R00", "Name"), "先存的");
}

TEST_F(ProviderRaceDbTest, TwoWorkstationsSavingOneCodeAtOnceKeepOneRow)
{
    ThreadMessages messages;
    for (int round = 0; round < 20; ++round) {
        const QString code = QStringLiteral("R%1").arg(round + 1, 2, 10, QLatin1Char('0'));
        SaveOutcome a, b;
        // Both open their sessions first, then save together.
        QSemaphore opened, go;
        auto ready = [&] {
            opened.release();
            go.acquire();
        };
        std::thread ta([&] { saveOnWorkstation(code, QStringLiteral("甲") + code, "ws_a", a, messages, ready); });
        std::thread tb([&] { saveOnWorkstation(code, QStringLiteral("乙") + code, "ws_b", b, messages, ready); });
        opened.acquire(2);
        go.release(2);
        ta.join();
        tb.join();
        SCOPED_TRACE(code.toStdString());
        EXPECT_NE(a.saved, b.saved);
        const SaveOutcome& loser = a.saved ? b : a;
        const SaveOutcome& winner = a.saved ? a : b;
        EXPECT_EQ(loser.messages, QStringList{kTaken});
        EXPECT_TRUE(winner.messages.isEmpty()) << winner.messages.join('|').toStdString();
        EXPECT_EQ(providers(code), 1);
    }
}
