// The warehouse issue of supply bills: the list statement, the checks before
// the question, 签发 and 撤消签发 with their refusals and failures.

#include "AccountingPeriod.h"
#include "DbRetry.h"
#include "DbTrans.h"
#include "DistributionFixtures.h"
#include "ForcedContention.h"
#include "SqlCondition.h"
#include "SupplySignFixture.h"
#include "SupplySignData.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Runs the warehouse issue and its undoing against a test database and reads back what they left
// there. A test seeds supply bills through the fixture, calls SupplySignData, then checks stock,
// the generated stock-out, the bill's columns, the event log and the messages gathered in msgs.
// Refusals and failures are proved by comparing a snapshot taken before the call with one taken
// after it. Since msgs keeps growing within a test, it is cleared wherever an earlier message
// could be taken for the expected one.
QString signToday()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Signer and remark are fixed by issue() and list rows become short strings, so that a test states
// only the bill and the outcome.
class SupplySignDataDbTest : public SupplySignFixture {
protected:
    // Returns the number of the generated stock-out, or an empty string when the issue was refused
    // or failed; the reason is then in msgs. Signer and remark are different names, so a mix-up of
    // the two columns would show.
    static QString issue(const char* poid, const QString& remark = QStringLiteral("张三"))
    {
        return SupplySignData::Issue({QString::fromLatin1(poid), QDate::currentDate(), QStringLiteral("李四"), remark});
    }
    // Gives one string per row in the order of the statement: number, issue text and quantity. An
    // audited() bill of 5 and 3 reads "P1:未签发:8". The bill number has to be the first column, the
    // other two are found by name.
    QStringList listed(const SupplySignData::ListFilter& f)
    {
        const SqlCondition c = SupplySignData::ListStatement(f);
        QSqlQuery q = OpenPassedOn(c.sql, c.params);
        QStringList rows;
        while (q.next())
            rows << FieldText(q, 0).trimmed() + QLatin1Char(':') + FieldText(q, q.record().indexOf("DeliverState")) +
                        QLatin1Char(':') + Money::fromVariant(q.value(q.record().indexOf("qty"))).toPlainString();
        return rows;
    }
};

TEST_F(SupplySignDataDbTest, IssuePostsTheGeneratedStockOutAndUnissueTakesItBack)
{
    // The bill takes 5 of M1 and 3 of M2 out of the 10 of each that SetUp put at warehouse 101.
    audited("P1");
    const QString no = issue("P1");
    ASSERT_FALSE(no.isEmpty()) << qPrintable(msgs.last());
    EXPECT_EQ(stockOuts(), 1);
    // Reads one column of the stock-out that issue() returned, trimmed so that padding in the
    // column does not matter.
    auto out = [&](const char* column) {
        return LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), no, QString::fromLatin1(column))
            .trimmed();
    };
    EXPECT_EQ(out("OutTypeID"), SupplySignData::SupplyOutType());
    // Looked up by name as well, because the check above compares the column only with the
    // function that supplies the id and would also hold for its fallback "1".
    EXPECT_EQ(out("OutTypeID"),
              value(QStringLiteral("SELECT TRIM(OutTypeID) FROM OutType WHERE Name = ?"), {QStringLiteral("配货出库")}));
    // The shop that receives the goods stands as the customer, and the giving warehouse as the
    // place of the stock-out.
    EXPECT_EQ(out("CustomerID"), QStringLiteral("102"));
    EXPECT_EQ(out("LocateID"), QStringLiteral("101"));
    EXPECT_EQ(out("IsSupply"), QStringLiteral("√"));
    EXPECT_EQ(out("State"), QStringLiteral("已入帐"));
    EXPECT_EQ(out("PayTypeID"), QStringLiteral("现金"));
    EXPECT_EQ(Money::fromString(out("TaxRate")).toPlainString(), QStringLiteral("17"));
    EXPECT_EQ(out("SignNM"), QStringLiteral("李四"));
    EXPECT_EQ(out("Des"), QStringLiteral("张三"));
    EXPECT_EQ(stockOutLines(), 2);
    // The conditions sit in the WHERE clause, so a count of 2 means that both lines meet them.
    // Size2 has to be NULL, a zero would not count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ? AND LocateID = '101' "
                                   "AND CostTotal = Total AND Size2 IS NULL"),
                    {no}),
              2);
    // 10 - 5 = 5 for M1 and 10 - 3 = 7 for M2.
    EXPECT_EQ(stockAt("M1"), QStringLiteral("5"));
    EXPECT_EQ(stockAt("M2"), QStringLiteral("7"));
    EXPECT_EQ(bill("P1", "State"), SupplyState::Issued);
    EXPECT_EQ(bill("P1", "DeliverState"), QStringLiteral("1"));
    EXPECT_EQ(bill("P1", "MatOutID"), no);
    EXPECT_EQ(bill("P1", "SignNM"), QStringLiteral("李四"));
    EXPECT_EQ(bill("P1", "SignDes"), QStringLiteral("张三"));
    EXPECT_EQ(SupplySignData::ReadBill(QStringLiteral("P1")).signDate, signToday());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '签发'")), 1);

    // An ASSERT, since the checks below make sense only for a bill whose issue was really undone.
    ASSERT_TRUE(SupplySignData::Unissue(QStringLiteral("P1"))) << qPrintable(msgs.last());
    EXPECT_EQ(stockAt("M1"), QStringLiteral("10"));
    EXPECT_EQ(stockAt("M2"), QStringLiteral("10"));
    EXPECT_EQ(stockOuts(), 0);
    EXPECT_EQ(stockOutLines(), 0);
    // The undoing does not lead back to "audited": the bill has to be audited again before its
    // next issue.
    EXPECT_EQ(bill("P1", "State"), SupplyState::Unaudited);
    EXPECT_EQ(bill("P1", "DeliverState"), QStringLiteral("0"));
    // What the issue wrote into the bill is emptied again; the column name is printed to tell
    // which one was left.
    for (const char* c : {"MatOutID", "SignDate", "SignNM", "SignDes"})
        EXPECT_EQ(bill("P1", c), QString()) << c;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '撤消签发'")), 1);
}

TEST_F(SupplySignDataDbTest, ChecksBeforeTheQuestionRefuseWithTheirMessages)
{
    // P1 and P4 are in states that may be issued, P2 and P3 are not. All of them leave from
    // warehouse 101.
    audited("P1");
    supply("P2", SupplyState::Unaudited, {{"M1", "1"}});
    supply("P3", SupplyState::Signed, {{"M1", "1"}});
    supply("P4", SupplyState::Boxed, {{"M1", "1"}});
    // Inserted by hand because supply() fixes 101 as the giving warehouse, and this bill has to
    // leave from 102, which the operator may not use.
    InsertRow(QStringLiteral("Supply"), {{"POID", "P5"}, {"State", SupplyState::Audited}, {"FillDate", QDate::currentDate()},
                                         {"LocateIDOut", "102"}, {"LocateIDIN", "101"}});
    const QString month = QStringLiteral("本月已作月结,单据不能签发或撤消签发!\r\r如有必要,可以撤消月结!");
    const QString state = QStringLiteral("当前配送单未审核或已签收，不能签发和撤消签发！");
    const QString locate = QStringLiteral("此调出仓库不在操作员可操作仓库权限范围内,不能签发!");
    const QString right = QStringLiteral("你无此按钮的权限!");
    // The rights are a list parted by semicolons and compared by whole entries: "仓库签发" and "撤消签发"
    // both contain "签发" and still do not grant it. A number that is not in the table, "NONE", is
    // refused by its state.
    struct Case {
        const char* poid;
        QString rights;
        QString message; // empty: passes
    } cases[] = {
        {"P1", QStringLiteral("-1;签发"), QString()},
        {"P4", QStringLiteral("-1;签发"), QString()},
        {"P1", QStringLiteral("-1;仓库签发"), right},
        {"P1", QStringLiteral("-1;撤消签发"), right},
        {"P2", QStringLiteral("-1;签发"), state},
        {"P3", QStringLiteral("-1;签发"), state},
        {"NONE", QStringLiteral("-1;签发"), state},
        {"P5", QStringLiteral("-1;签发"), locate},
    };
    for (const Case& c : cases) {
        // Without this a passing case would find the message of the case before it instead of an
        // empty text.
        msgs.clear();
        const bool passed = SupplySignData::CheckSign(SupplySignData::ReadBill(QString::fromLatin1(c.poid)), c.rights);
        EXPECT_EQ(passed, c.message.isEmpty()) << c.poid << qPrintable(c.rights);
        EXPECT_EQ(msgs.last(), c.message) << c.poid << qPrintable(c.rights);
    }
    // The super user passes with an empty rights list and a foreign warehouse, two things that
    // each stop an ordinary operator.
    gLogin.IsSuperUser = true;
    msgs.clear();
    EXPECT_TRUE(SupplySignData::CheckSign(SupplySignData::ReadBill(QStringLiteral("P5")), QString()));
    gLogin.IsSuperUser = false;

    // One row for today's period is enough to count as a closed month. It comes last, since the
    // bills above are dated today and would be refused for it as well.
    InsertRow(QStringLiteral("StockMonth"),
              {{"YearMonth", GetPeriodYearMonthStr(signToday(), 0)}, {"MatID", "M1"}, {"LocateID", "101"}});
    msgs.clear();
    // The same call passed in the table above; only the closed month is new.
    EXPECT_FALSE(SupplySignData::CheckSign(SupplySignData::ReadBill(QStringLiteral("P1")), QStringLiteral("-1;签发")));
    EXPECT_EQ(msgs.last(), month);
}

TEST_F(SupplySignDataDbTest, TheFlagReadAgainRefusesASecondIssueOrUnissue)
{
    audited("P1");
    // Issued by another workstation after the list was read.
    ExecuteSQL(QStringLiteral("UPDATE Supply SET DeliverState = 1 WHERE POID = 'P1'"));
    // The bill's state still says audited, so the refusal can come only from the flag, which the
    // issue reads again itself.
    EXPECT_TRUE(issue("P1").isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单已经签发,不能重复签发!"));
    ExecuteSQL(QStringLiteral("UPDATE Supply SET DeliverState = 0 WHERE POID = 'P1'"));

    // Issued by another workstation while this one answered the shortage question.
    gSettings.OptAllowNegativeStock = true;
    // 12 wanted with 10 in stock: the shortage of 2 is what raises the question.
    supply("P2", SupplyState::Audited, {{"M1", "12"}});
    bool asked = false;
    // This presenter takes the place of the recording one, so it has to add to msgs itself, or
    // msgs.last() would show an old message.
    MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
        msgs.messages << r;
        // The low four bits of the flags hold the set of buttons; the mask drops icon and default
        // button before comparing.
        if ((r.flags & 0xF) == MB_YESNOCANCEL) {
            asked = true;
            // The flag changes while the question is open, so only a second look at it after the
            // answer can notice.
            ExecuteSQL(QStringLiteral("UPDATE Supply SET DeliverState = 1 WHERE POID = 'P2'"));
            return int(IDYES);
        }
        return int(IDOK);
    });
    const QString before = snapshot("P2");
    EXPECT_TRUE(issue("P2").isEmpty());
    // The presenter refers to locals of this test and must be taken out before they are gone.
    SetMsgBoxPresenter(previous);
    EXPECT_TRUE(asked);
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单已经签发,不能重复签发!"));
    // Only the other workstation's flag changed.
    EXPECT_EQ(before, QStringLiteral("10|10|0|0|已审核|0|"));
    // The fields are stock of M1 and M2, stock-outs, their lines, state, flag and stock-out
    // number. Only the sixth went from 0 to 1.
    EXPECT_EQ(snapshot("P2"), QStringLiteral("10|10|0|0|已审核|1|"));

    // Un-issued meanwhile.
    msgs.clear();
    // P1 had its flag set back to 0 above, so there is nothing to undo.
    EXPECT_FALSE(SupplySignData::Unissue(QStringLiteral("P1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单尚未签发,不能撤消签发!"));
}

TEST_F(SupplySignDataDbTest, ShortStockIsRefusedOrAskedOnceOutsideTheUnit)
{
    // M1 has 3 left where P1 wants 5; P2 gets no lines at all.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 3 WHERE MatID = 'M1'"));
    audited("P1");
    supply("P2", SupplyState::Audited, {});
    const QString failed = QStringLiteral("出货单审核入帐失败!");

    // Negative stock off: the posting refuses, the failure follows, nothing kept.
    const QString before = snapshot("P1");
    EXPECT_TRUE(issue("P1").isEmpty());
    // The reason comes first and the general failure after it. The ASSERT keeps the index count -
    // 2 from going below zero.
    ASSERT_GE(msgs.count(), 2);
    EXPECT_TRUE(msgs.messages.at(msgs.count() - 2).text.contains(QStringLiteral("库存不足配货单不能签发")))
        << qPrintable(msgs.messages.at(msgs.count() - 2).text);
    EXPECT_EQ(msgs.last(), failed);
    EXPECT_EQ(snapshot("P1"), before);

    // A bill without lines ends the same way.
    msgs.clear();
    EXPECT_TRUE(issue("P2").isEmpty());
    EXPECT_EQ(msgs.last(), failed);
    EXPECT_EQ(stockOuts(), 0);
    EXPECT_EQ(bill("P2", "State"), SupplyState::Audited);

    // Negative stock on: one question, never inside a transaction; No keeps everything.
    gSettings.OptAllowNegativeStock = true;
    // Notes for each message whether a transaction was open when it appeared; a box waiting inside
    // one would hold its locks until somebody answers.
    QList<bool> inUnit;
    int questions = 0;
    // One answer for each expected question: No for the first issue, Yes for the second.
    QList<int> answers{IDNO, IDYES};
    MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
        msgs.messages << r;
        inUnit << InDbTrans();
        if ((r.flags & 0xF) != MB_YESNOCANCEL)
            return int(IDOK);
        ++questions;
        return answers.takeFirst();
    });
    msgs.clear();
    EXPECT_TRUE(issue("P1").isEmpty());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(snapshot("P1"), before);
    // After Yes the posting goes through below zero: 3 - 5 = -2.
    EXPECT_FALSE(issue("P1").isEmpty());
    EXPECT_EQ(questions, 2);
    SetMsgBoxPresenter(previous);
    EXPECT_FALSE(inUnit.contains(true));
    EXPECT_EQ(stockAt("M1"), QStringLiteral("-2"));
    EXPECT_EQ(bill("P1", "State"), SupplyState::Issued);
    // Only the issue that was answered with Yes leaves this entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '负库存入帐'")), 1);
}

TEST_F(SupplySignDataDbTest, AFailingLastUpdateKeepsNothing)
{
    audited("P1");
    const QString before = snapshot("P1");
    // From here on updates of Supply fail. The stock-out is posted before the bill is updated, so
    // the posting has already been done and has to be rolled back.
    DistributionFixtures::RefuseUpdates(QStringLiteral("Supply"));
    EXPECT_TRUE(issue("P1").isEmpty());
    // The refusal stays in force until it is lifted, and the second half needs a working issue.
    DistributionFixtures::AllowUpdates(QStringLiteral("Supply"));
    EXPECT_EQ(msgs.last(), QStringLiteral("出货单审核入帐失败!"));
    EXPECT_EQ(snapshot("P1"), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '签发'")), 0);

    // The same for the undoing.
    const QString no = issue("P1");
    ASSERT_FALSE(no.isEmpty());
    const QString issued = snapshot("P1");
    DistributionFixtures::RefuseUpdates(QStringLiteral("Supply"));
    EXPECT_FALSE(SupplySignData::Unissue(QStringLiteral("P1")));
    DistributionFixtures::AllowUpdates(QStringLiteral("Supply"));
    // The bill stays issued with its stock-out, and the stock stays at 5 and 7.
    EXPECT_EQ(snapshot("P1"), issued);
}

TEST_F(SupplySignDataDbTest, ContentionRunsTheStepAgainWholeOrIsToldInOneSentence)
{
    audited("P1");
    const QString before = snapshot("P1");
    auto events = [](const char* name) {
        return count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ?"), {QString::fromUtf8(name)});
    };
    // Needs a contention that ends after a set number of meetings; where that cannot be had, only
    // the endless one below is tested.
    if (ForcedContention::counted()) {
        // Met twice, at the bill's flag after the posting: the third run issues once.
        ForcedContention contention(QStringLiteral("Supply"), 2);
        const QString no = issue("P1");
        // Lifted before the bill is read and updated again below.
        contention.release();
        ASSERT_FALSE(no.isEmpty()) << qPrintable(msgs.last());
        EXPECT_TRUE(msgs.messages.isEmpty()) << qPrintable(msgs.last());
        // One stock-out and 10 - 5 = 5 show that the two runs given up left nothing behind.
        EXPECT_EQ(stockOuts(), 1);
        EXPECT_EQ(stockOutLines(), 2);
        EXPECT_EQ(stockAt("M1"), QStringLiteral("5"));
        EXPECT_EQ(bill("P1", "MatOutID"), no);
        EXPECT_EQ(events("签发"), 1);
        ASSERT_TRUE(SupplySignData::Unissue(QStringLiteral("P1"))) << qPrintable(msgs.last());
        // The undoing leaves the bill to be audited again.
        ExecuteSQL(QStringLiteral("UPDATE Supply SET State = ? WHERE POID = 'P1'"), {SupplyState::Audited});
        // The second half compares with the same snapshot, so the bill must be back at its start.
        ASSERT_EQ(snapshot("P1"), before);
    }
    // Met every time: one sentence, no SQL, nothing kept.
    {
        ForcedContention contention(QStringLiteral("Supply"), ForcedContention::Always);
        EXPECT_TRUE(issue("P1").isEmpty());
    }
    // Nothing has cleared msgs since the start of the test, so this also shows that the runs above
    // stayed silent, and that no general failure follows the sentence.
    ASSERT_EQ(msgs.messages.size(), 1);
    EXPECT_EQ(msgs.last(), kPostingContentionMessage);
    EXPECT_EQ(snapshot("P1"), before);
    // The one entry is that of the counted part; undoing the issue did not remove it.
    EXPECT_EQ(events("签发"), ForcedContention::counted() ? 1 : 0);

    // The undoing alike.
    const QString no = issue("P1");
    ASSERT_FALSE(no.isEmpty()) << qPrintable(msgs.last());
    const QString issued = snapshot("P1");
    msgs.clear();
    {
        ForcedContention contention(QStringLiteral("Supply"), ForcedContention::Always);
        EXPECT_FALSE(SupplySignData::Unissue(QStringLiteral("P1")));
    }
    EXPECT_EQ(msgs.messages.size(), 1);
    EXPECT_TRUE(ForcedContention::IsContentionSentence(msgs.last())) << qPrintable(msgs.last());
    EXPECT_EQ(snapshot("P1"), issued);
}

TEST_F(SupplySignDataDbTest, UnissueFollowsWhatBecameOfTheStockOut)
{
    audited("P1");
    const QString no = issue("P1");
    ASSERT_FALSE(no.isEmpty());

    // No longer posted: the posting refuses to unpost it.
    ExecuteSQL(QStringLiteral("UPDATE MatOut SET State = '未入帐' WHERE MatIOID = ?"), {no});
    // Taken after the state was changed by hand, so that only the effect of the refused undoing is
    // compared.
    const QString before = snapshot("P1");
    EXPECT_FALSE(SupplySignData::Unissue(QStringLiteral("P1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("出货单撤消入帐失败!"));
    EXPECT_EQ(snapshot("P1"), before);

    // Gone: the bill is reset all the same.
    ExecuteSQL(QStringLiteral("DELETE FROM MatOutList WHERE MatIOID = ?"), {no});
    ExecuteSQL(QStringLiteral("DELETE FROM MatOut WHERE MatIOID = ?"), {no});
    EXPECT_TRUE(SupplySignData::Unissue(QStringLiteral("P1")));
    EXPECT_EQ(bill("P1", "State"), SupplyState::Unaudited);

    // Without an out type named "配货出库" the bill gets "1".
    ExecuteSQL(QStringLiteral("DELETE FROM OutType WHERE Name = ?"), {QStringLiteral("配货出库")});
    // The undoing left the bill unaudited, so it is audited by hand for the next issue.
    ExecuteSQL(QStringLiteral("UPDATE Supply SET State = ? WHERE POID = 'P1'"), {SupplyState::Audited});
    const QString second = issue("P1");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), second, QStringLiteral("OutTypeID")),
              QStringLiteral("1"));
}

TEST_F(SupplySignDataDbTest, TheListFiltersAndSorts)
{
    // P1 and P10 share their beginning, Q1 is 40 days old and R1 is marked as a red bill. Each of
    // them is there for one of the filters.
    audited("P1");
    audited("P10");
    supply("P2", SupplyState::Unaudited, {{"M1", "1"}});
    supply("Q1", SupplyState::Audited, {{"M2", "2"}}, QDate::currentDate().addDays(-40));
    InsertRow(QStringLiteral("Supply"), {{"POID", "R1"}, {"State", SupplyState::Audited}, {"RedBill", "√"},
                                         {"FillDate", QDate::currentDate()}, {"LocateIDOut", "101"}});
    ASSERT_FALSE(issue("P10").isEmpty());
    SupplySignData::ListFilter f;
    f.from = QDate::currentDate().addDays(-10);
    f.to = QDate::currentDate();
    f.sortField = QStringLiteral("poid");
    // The filter's own default for the issue state shows only bills not yet issued, so P10 is
    // missing. Q1 falls outside the ten days.
    EXPECT_EQ(listed(f), (QStringList{"P1:未签发:8", "P2:未签发:1"}));
    f.deliver = SupplySignData::AllText;
    // Sorted as text, which puts P10 before P2.
    EXPECT_EQ(listed(f), (QStringList{"P1:未签发:8", "P10:已签发:8", "P2:未签发:1"}));
    f.descending = true;
    EXPECT_EQ(listed(f).first(), QStringLiteral("P2:未签发:1"));
    f.descending = false;
    f.deliver = SupplySignData::IssuedText;
    EXPECT_EQ(listed(f), (QStringList{"P10:已签发:8"}));
    f.deliver = SupplySignData::AllText;
    f.billNo = QStringLiteral("P1");
    // A part of the number is enough, so P10 is found too.
    EXPECT_EQ(listed(f), (QStringList{"P1:未签发:8", "P10:已签发:8"}));
    f.billNo = QStringLiteral("P%");
    // The percent sign is taken literally; as a wildcard it would have found all three bills.
    EXPECT_TRUE(listed(f).isEmpty());
    f.billNo.clear();
    f.state = SupplyState::Audited;
    EXPECT_EQ(listed(f), (QStringList{"P1:未签发:8"}));
    f.state = SupplyState::Unaudited; // any choice but 已审核 is "not audited"
    EXPECT_EQ(listed(f), (QStringList{"P10:已签发:8", "P2:未签发:1"}));
    f.state = SupplySignData::AllText;
    f.locate = QStringLiteral("10");
    // "10" is only the beginning of 101 and still finds its bills.
    EXPECT_EQ(listed(f).size(), 3);
    f.locate = QStringLiteral("9");
    EXPECT_TRUE(listed(f).isEmpty());
    f.locate.clear();
    f.from = QDate(2000, 1, 1);
    f.sortField = QStringLiteral("poid; DROP TABLE Supply");
    // The early date brings in Q1 as the fourth bill, while R1 stays out. A sort field that is no
    // column name still gives a statement that runs.
    EXPECT_EQ(listed(f).size(), 4);
}
