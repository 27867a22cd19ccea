// The stock-in bill window after the server dropped its connection between
// the bill's save and its posting (a restart, an ended backend): the posting
// runs as usual. A posting cut short (its backend ended while it waits for a
// lock) is told one sentence, leaves the bill unposted and the stock as it
// was, and runs when asked again. SQLite keeps a file open, which does not
// drop: its run skips.

#include "../InBillFixture.h"

#include "CachedTableModel.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "ServerDrop.h"
#include "ZEdit.h"
#include "fINBill.h"

#include <QSqlQuery>
#include <QToolButton>
#include <thread>

class InBillReconnect : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        if (IsSkipped())
            return;
        if (!TestDb::WantsPostgres())
            GTEST_SKIP() << "SQLite keeps a file open: it does not drop, nothing opens again";
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InBillTest\\FormFormat\\");
        w = std::make_unique<TfrmInBill>();
        w->RightsText = QStringLiteral("保存,新单,格式,确认入帐");
        w->show();
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        InBillFixture::TearDown();
    }
    // A new bill of one line of A1, saved; its number.
    QString saveOneLine()
    {
        if (!w->IsNewBill)
            w->btnNewClick();
        w->edtProviderID->setText("P01");
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        w->SetCurrent(row, QStringLiteral("Code"));
        w->qryList->setValue(row, QStringLiteral("Code"), QStringLiteral("A1"));
        msgs.clear();
        w->btnSave->click();
        return w->IsNewBill ? QString() : w->edtMatIoID->text();
    }
    QString stock() { return value("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = 'M1'"); }

    std::unique_ptr<TfrmInBill> w;
};

TEST_F(InBillReconnect, APostingAfterADropRuns)
{
    const QString success = QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    int posted = 0;
    for (const TestDb::ServerDrop drop : {TestDb::ServerDrop::EndBackend, TestDb::ServerDrop::Restart}) {
        SCOPED_TRACE(TestDb::ServerDropName(drop));
        const QString no = saveOneLine();
        ASSERT_FALSE(no.isEmpty()) << qPrintable(msgs.last());
        ASSERT_TRUE(TestDb::DropConnection(drop));
        msgs.clear();
        w->btnConfirm->click();
        EXPECT_EQ(msgs.count(), 2);
        EXPECT_EQ(msgs.last(), success);
        EXPECT_EQ(InBillData::StoredState(no), "已入帐");
        EXPECT_EQ(stock(), QString::number(++posted));
    }
}

TEST_F(InBillReconnect, APostingCutShortIsToldOnceAndRunsWhenAskedAgain)
{
    const QString no = saveOneLine();
    ASSERT_FALSE(no.isEmpty()) << qPrintable(msgs.last());
    // Another workstation holds the stock, so the posting waits inside its
    // unit; the server ends its backend there.
    auto other = TestDb::OpenSecondSession();
    QSqlQuery hold(other->db());
    ASSERT_TRUE(hold.exec("BEGIN"));
    ASSERT_TRUE(hold.exec("LOCK TABLE Stock IN EXCLUSIVE MODE"));
    const int pid = TestDb::BackendPid(RequireSession());
    const ConnectionProfile profile = TestDb::CurrentProfile();
    bool ended = false;
    std::thread server([&] {
        QString error;
        const QString name = DbSession::OpenThreadConnection(profile, &error);
        {
            QSqlQuery q(QSqlDatabase::database(name, false));
            for (int i = 0; i < 1500 && !ended; ++i) {
                if (q.exec(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1").arg(pid)) &&
                    q.next() && q.value(0).toString() == QLatin1String("Lock"))
                    ended = q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    msgs.clear();
    w->btnConfirm->click();
    server.join();
    ASSERT_TRUE(hold.exec("ROLLBACK"));
    ASSERT_TRUE(ended);
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_TRUE(msgs.messages[0].text.startsWith("单据确认入帐后"));
    EXPECT_EQ(msgs.last(), kConnectionLostMessage);
    EXPECT_EQ(InBillData::StoredState(no), "未入帐");
    EXPECT_EQ(stock(), "0");

    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!"));
    EXPECT_EQ(InBillData::StoredState(no), "已入帐");
    EXPECT_EQ(stock(), "1");
}
