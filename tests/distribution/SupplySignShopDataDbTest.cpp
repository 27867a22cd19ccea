// The shop signing of supply bills: the list of a warehouse subtree, the
// checks before the question, 签收 and 撤消签收 with their refusals and failures.

#include "AccountingPeriod.h"
#include "DbTrans.h"
#include "DistributionFixtures.h"
#include "SqlCondition.h"
#include "SupplySignData.h"
#include "SupplySignFixture.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

// Runs the shop's signing of issued supply bills and its undoing against a test database. Bills
// are written straight into the issued state, signed through SupplySignData, and then the shop's
// stock, the generated stock-in, the bill's columns, the event log and the messages are read back.
// signState() packs most of this into one string, which is compared before and after a call to
// prove that a refusal or failure kept nothing. The list tests run the generated statement and
// compare its rows as short strings.
class SupplySignShopDataDbTest : public SupplySignFixture {
protected:
    // The base may skip the test, and its return does not end this method, hence the second look
    // at IsSkipped(). The added row lets operator 007 work with the shop 102; without it the check
    // before a signing would refuse bills going there.
    void SetUp() override
    {
        SupplySignFixture::SetUp();
        if (IsSkipped())
            return;
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '102')"));
    }
    // A bill from 101 to 102 issued by the warehouse, its lines tagged for transport.
    static void issued(const char* poid, const QList<Line>& lines = {{"M1", "5"}, {"M2", "3"}},
                       const QDate& date = QDate::currentDate())
    {
        // The result of an issue is written by hand and no Issue() is run: there is no stock-out,
        // and warehouse 101 keeps its 10 of each. What a test finds changed is therefore the work
        // of the signing alone.
        supply(poid, SupplyState::Issued, lines, date);
        ExecuteSQL(QStringLiteral("UPDATE Supply SET DeliverState = 1, TranSportTag = '√' WHERE POID = ?"),
                   {QString::fromLatin1(poid)});
        ExecuteSQL(QStringLiteral("UPDATE SupplyList SET TranSportTag = '√' WHERE POID = ?"), {QString::fromLatin1(poid)});
    }
    // Returns the number of the generated stock-in, or an empty string when the signing was
    // refused or failed, with the reason in msgs.
    static QString sign(const char* poid, const QDate& date = QDate::currentDate())
    {
        return SupplySignData::Sign({QString::fromLatin1(poid), date, QStringLiteral("李四"), QStringLiteral("张三")});
    }
    static bool unsign(const char* poid) { return SupplySignData::Unsign(QString::fromLatin1(poid)); }
    // For goods the shop has never held the sum covers no rows and is NULL, which comes out as "0"
    // here.
    static QString shopStock(const char* matId)
    {
        return Money::fromString(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND "
                                                              "LocateID = '102'"),
                                               {QString::fromLatin1(matId)}))
            .toPlainString();
    }
    // The shop's stock, the stock-in rows, the bill's state, flag, number and transport tags.
    static QString signState(const char* poid)
    {
        // The order matters to the tests that spell the string out. MIN over the lines' tags finds
        // a line left behind: with one line at "√" and one at "√√" it gives "√".
        return QStringList{shopStock("M1"),
                           shopStock("M2"),
                           QString::number(count(QStringLiteral("SELECT COUNT(*) FROM MatIN"))),
                           QString::number(count(QStringLiteral("SELECT COUNT(*) FROM MatINList"))),
                           bill(poid, "State"),
                           bill(poid, "SignState"),
                           bill(poid, "Matinid"),
                           bill(poid, "TranSportTag"),
                           value(QStringLiteral("SELECT MIN(TranSportTag) FROM SupplyList WHERE POID = ?"),
                                 {QString::fromLatin1(poid)})}
            .join(QLatin1Char('|'));
    }
    // Gives "number:sign text" per row in the order of the statement, for example "A1:未签收". The
    // number is taken from the first column, the sign text by its name.
    QStringList listed(const SupplySignData::ShopListFilter& f)
    {
        const SqlCondition c = SupplySignData::ShopListStatement(f);
        QSqlQuery q = OpenPassedOn(c.sql, c.params);
        QStringList rows;
        while (q.next())
            rows << FieldText(q, 0).trimmed() + QLatin1Char(':') + FieldText(q, q.record().indexOf("SignState"));
        return rows;
    }
};

TEST_F(SupplySignShopDataDbTest, SigningPostsTheShopStockInAndUndoingTakesItBack)
{
    issued("P1");
    const QString unsigned_ = signState("P1");
    // No stock, no stock-in and no lines, state issued, not signed, an empty stock-in number, and
    // one transport tag each on the bill and its lines.
    EXPECT_EQ(unsigned_, QStringLiteral("0|0|0|0|已签发|0||√|√"));
    const QString no = sign("P1");
    ASSERT_FALSE(no.isEmpty()) << qPrintable(msgs.last());
    // Reads one trimmed column of the stock-in that sign() returned.
    auto in = [&](const char* column) {
        return LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), no, QString::fromLatin1(column))
            .trimmed();
    };
    EXPECT_EQ(in("InTypeID"), value(QStringLiteral("SELECT TRIM(InTypeID) FROM InType WHERE Name = ?"),
                                    {QStringLiteral("配货入库")}));
    // Checked against the name lookup above and against the function, so that its fallback "1"
    // cannot pass unnoticed for the real type.
    EXPECT_EQ(in("InTypeID"), SupplySignData::SupplyInType());
    // Joined into one string so that a failure shows the whole header at once. The giving
    // warehouse 101 stands as the provider; RedBill is empty, hence the bar at the end.
    const QStringList header{in("LocateID"), in("ProviderID"), in("State"), in("INKind"), in("IsSupply"),
                             in("PayTypeID"), in("SignNM"),     in("Des"),   in("RedBill")};
    EXPECT_EQ(header.join('|'), QStringLiteral("102|101|已入帐|正式入库|√|现金|李四|张三|"));
    // All conditions are in the WHERE clause, so 2 means that both lines carry equal prices, equal
    // totals and a NULL Size2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ? AND LocateID = '102' "
                                   "AND InPrice = Price AND InTotal = Total AND CostTotal = Total AND Size2 IS NULL"),
                    {no}),
              2);
    // The shop now holds the 5 and 3 of the bill, in one stock-in with two lines. The signing adds
    // a second mark to the transport tags, "√" becomes "√√".
    EXPECT_EQ(signState("P1"), QStringList({"5", "3", "1", "2", SupplyState::Signed, "1", no, "√√", "√√"}).join('|'));
    EXPECT_EQ(bill("P1", "SignNMReceive"), QStringLiteral("李四"));
    EXPECT_EQ(bill("P1", "SignDes"), QStringLiteral("张三"));
    EXPECT_EQ(SupplySignData::ReadBill(QStringLiteral("P1")).signDate,
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '签收'")), 1);

    // Unlike the undoing of an issue, this goes back just one step, to the issued state, so the
    // bill can be signed again without an audit.
    ASSERT_TRUE(unsign("P1")) << qPrintable(msgs.last());
    // The signer and the transport tags stay.
    EXPECT_EQ(signState("P1"), QStringLiteral("0|0|0|0|已签发|0||√√|√√"));
    for (const char* c : {"SignDate", "SignDes"})
        EXPECT_EQ(bill("P1", c), QString()) << c;
    EXPECT_EQ(bill("P1", "SignNMReceive"), QStringLiteral("李四"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '撤消签收'")), 1);
}

TEST_F(SupplySignShopDataDbTest, ChecksBeforeTheQuestionRefuseWithTheirMessages)
{
    // P1 may be signed, and P2 is stopped by its state.
    issued("P1");
    supply("P2", SupplyState::Unaudited, {{"M1", "1"}});
    // Inserted by hand because supply() fixes 102 as the receiving shop. The operator has no right
    // to 103.
    InsertRow(QStringLiteral("Supply"), {{"POID", "P3"}, {"State", SupplyState::Issued}, {"FillDate", QDate::currentDate()},
                                         {"LocateIDOut", "101"}, {"LocateIDIN", "103"}, {"DeliverState", 1}});
    const QString right = QStringLiteral("你无此按钮的权限!");
    const QString state = QStringLiteral("当前配送单未审核，不能签收！");
    const QString locate = QStringLiteral("此调入仓库不在操作员可操作仓库权限范围内,不能签收!");
    // The flag undo chooses which right is asked for: "确认签收" for signing, "撤消签收" for undoing.
    // Neither stands in for the other, and the shorter "签收" grants nothing.
    struct Case {
        const char* poid;
        QString rights;
        bool undo;
        QString message; // empty: passes
    } cases[] = {
        {"P1", QStringLiteral("-1;确认签收"), false, QString()},
        {"P1", QStringLiteral("-1;撤消签收"), true, QString()},
        {"P1", QStringLiteral("-1;签收"), false, right},
        {"P1", QStringLiteral("-1;确认签收"), true, right},
        {"P2", QStringLiteral("-1;确认签收"), false, state},
        {"P2", QStringLiteral("-1;撤消签收"), true, state},
        {"NONE", QStringLiteral("-1;确认签收"), false, state},
        {"P3", QStringLiteral("-1;确认签收"), false, locate},
    };
    for (const Case& c : cases) {
        // A passing case expects an empty last message, so that of the case before has to go.
        msgs.clear();
        const bool passed =
            SupplySignData::CheckShopSign(SupplySignData::ReadBill(QString::fromLatin1(c.poid)), c.rights, c.undo);
        EXPECT_EQ(passed, c.message.isEmpty()) << c.poid << qPrintable(c.rights);
        EXPECT_EQ(msgs.last(), c.message) << c.poid << qPrintable(c.rights);
    }
    // Neither the empty rights list nor the foreign warehouse 103 stops the super user.
    gLogin.IsSuperUser = true;
    EXPECT_TRUE(SupplySignData::CheckShopSign(SupplySignData::ReadBill(QStringLiteral("P3")), QString(), false));
    gLogin.IsSuperUser = false;

    // A bill of last month signed today, this month closed: the bill's month
    // passes, the posting refuses the stock-in's month.
    const QDate lastMonth = QDate::currentDate().addMonths(-1);
    issued("P4", {{"M1", "1"}}, lastMonth);
    // Closes today's period only. It has to follow the table above, whose bills are dated today.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", GetPeriodYearMonthStr(QDate::currentDate().toString(Qt::ISODate), 0)},
                                             {"MatID", "M1"}, {"LocateID", "102"}});
    msgs.clear();
    // The check goes by the date of the bill, last month, and lets it through.
    EXPECT_TRUE(SupplySignData::CheckShopSign(SupplySignData::ReadBill(QStringLiteral("P4")), "-1;确认签收", false));
    const QString before = signState("P4");
    EXPECT_TRUE(sign("P4").isEmpty());
    // The posting gives its reason first and the general failure follows, so two messages are
    // needed before the last but one is read.
    ASSERT_GE(msgs.count(), 2);
    EXPECT_EQ(msgs.messages.at(msgs.count() - 2).text, QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"));
    EXPECT_EQ(msgs.last(), QStringLiteral("进货单审核入帐失败!"));
    EXPECT_EQ(signState("P4"), before);
    // The bill's own month closed.
    EXPECT_FALSE(SupplySignData::CheckShopSign(SupplySignData::ReadBill(QStringLiteral("P1")), "-1;确认签收", false));
    // P1 is dated today and passed the same check before the month was closed.
    EXPECT_EQ(msgs.last(), QStringLiteral("本月已作月结,单据不能签收或撤消签收!\r\r如有必要,可以撤消月结!"));
}

TEST_F(SupplySignShopDataDbTest, TheFlagsReadAgainRefuseWhatChangedMeanwhile)
{
    issued("P1");
    const QString before = signState("P1");
    // Each change touches one flag and leaves the state at issued, so the message can come only
    // from the flag that the signing reads again.
    struct Case {
        const char* change;
        QString message;
    } cases[] = {
        {"UPDATE Supply SET SignState = 1 WHERE POID = 'P1'", QStringLiteral("配货单已经签收,不能重复签收!")},
        {"UPDATE Supply SET DeliverState = 0 WHERE POID = 'P1'", QStringLiteral("配货单尚未签发,不能签收!")},
    };
    for (const Case& c : cases) {
        ExecuteSQL(QString::fromUtf8(c.change));
        msgs.clear();
        EXPECT_TRUE(sign("P1").isEmpty()) << c.change;
        EXPECT_EQ(msgs.last(), c.message) << c.change;
        // Sets both flags back whichever was changed, so that the next case starts from the same
        // bill. The comparison after it then shows that the refused signing wrote nothing.
        ExecuteSQL(QStringLiteral("UPDATE Supply SET SignState = 0, DeliverState = 1 WHERE POID = 'P1'"));
        EXPECT_EQ(signState("P1"), before) << c.change;
    }
    msgs.clear();
    // The bill is issued but was never signed, so there is no stock-in to take back.
    EXPECT_FALSE(unsign("P1"));
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单尚未签收,不能撤消签收!"));

    // A second signing of the same bill.
    ASSERT_FALSE(sign("P1").isEmpty());
    msgs.clear();
    // Here the flag was set by the signing itself and not by hand.
    EXPECT_TRUE(sign("P1").isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单已经签收,不能重复签收!"));
}

TEST_F(SupplySignShopDataDbTest, AShortShopIsRefusedOrAskedOnceOutsideTheUnit)
{
    issued("P1");
    const QString no = sign("P1");
    ASSERT_FALSE(no.isEmpty());
    // The shop sold 2 of A01.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = Qty - 2 WHERE MatID = 'M1' AND LocateID = '102'"));
    // The signing brought 5 of M1 and the sale left 3, so taking back 5 is 2 short.
    const QString before = signState("P1");

    // Negative stock off: the posting refuses, the failure follows, nothing changes.
    msgs.clear();
    EXPECT_FALSE(unsign("P1"));
    // The shortage is told before the general failure; the ASSERT guards the index of the last but
    // one message.
    ASSERT_GE(msgs.count(), 2);
    EXPECT_TRUE(msgs.messages.at(msgs.count() - 2).text.endsWith(QStringLiteral(",库存不足配货单不能签撤签收!")))
        << qPrintable(msgs.messages.at(msgs.count() - 2).text);
    EXPECT_EQ(msgs.last(), QStringLiteral("进货单撤消入帐失败!"));
    EXPECT_EQ(signState("P1"), before);

    // Negative stock on: one question, never inside a transaction; No keeps everything.
    gSettings.OptAllowNegativeStock = true;
    // Collects for each message whether it came up inside a transaction, where waiting for an
    // answer would hold locks.
    QList<bool> inUnit;
    int questions = 0;
    // The first undoing is answered with No, the second with Yes, one answer for each expected
    // question.
    QList<int> answers{IDNO, IDYES};
    // Replaces the recording presenter, so it adds to msgs itself. It refers to locals and is
    // taken out again before the test ends.
    MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
        msgs.messages << r;
        inUnit << InDbTrans();
        // Only the button bits are compared; messages with other buttons are not counted and get
        // OK.
        if ((r.flags & 0xF) != MB_YESNOCANCEL)
            return int(IDOK);
        ++questions;
        return answers.takeFirst();
    });
    EXPECT_FALSE(unsign("P1"));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(signState("P1"), before);
    // With Yes the stock goes below zero: 3 - 5 = -2.
    EXPECT_TRUE(unsign("P1"));
    EXPECT_EQ(questions, 2);
    SetMsgBoxPresenter(previous);
    EXPECT_FALSE(inUnit.contains(true));
    EXPECT_EQ(shopStock("M1"), QStringLiteral("-2"));
    EXPECT_EQ(bill("P1", "State"), SupplyState::Issued);
}

TEST_F(SupplySignShopDataDbTest, AFailureKeepsNothing)
{
    issued("P1");
    // An empty list of lines, given on purpose in place of the default two.
    issued("P2", {});
    const QString failed = QStringLiteral("进货单审核入帐失败!");

    // A bill without lines: the empty stock-in is refused and not kept.
    EXPECT_TRUE(sign("P2").isEmpty());
    EXPECT_EQ(msgs.last(), failed);
    // The count covers the whole table, so the header of the refused stock-in must be gone too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatIN")), 0);
    EXPECT_EQ(bill("P2", "State"), SupplyState::Issued);

    // The last update of the unit fails.
    const QString before = signState("P1");
    // By the time the lines are tagged, the stock-in is posted and the bill updated; all of that
    // has to be rolled back.
    DistributionFixtures::RefuseUpdates(QStringLiteral("SupplyList"));
    EXPECT_TRUE(sign("P1").isEmpty());
    // Lifted at once, since the signing further down has to succeed.
    DistributionFixtures::AllowUpdates(QStringLiteral("SupplyList"));
    EXPECT_EQ(msgs.last(), failed);
    EXPECT_EQ(signState("P1"), before);
    // The event entry belongs to the same unit and disappears with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '签收'")), 0);

    // The same for the undoing.
    ASSERT_FALSE(sign("P1").isEmpty());
    const QString signed_ = signState("P1");
    // The undoing leaves the tags of the lines alone, so the failure is forced on the bill's own
    // table this time.
    DistributionFixtures::RefuseUpdates(QStringLiteral("Supply"));
    EXPECT_FALSE(unsign("P1"));
    DistributionFixtures::AllowUpdates(QStringLiteral("Supply"));
    EXPECT_EQ(signState("P1"), signed_);
}

TEST_F(SupplySignShopDataDbTest, UndoingFollowsWhatBecameOfTheStockIn)
{
    issued("P1");
    const QString no = sign("P1");
    ASSERT_FALSE(no.isEmpty());

    // No longer posted: the posting refuses to unpost it.
    ExecuteSQL(QStringLiteral("UPDATE MatIN SET State = '未入帐' WHERE MatIOID = ?"), {no});
    // Taken after the stock-in was changed by hand, so that it shows only what the refused undoing
    // did.
    const QString before = signState("P1");
    EXPECT_FALSE(unsign("P1"));
    EXPECT_EQ(msgs.last(), QStringLiteral("进货单撤消入帐失败!"));
    EXPECT_EQ(signState("P1"), before);

    // Gone: the bill goes back all the same.
    ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {no});
    ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {no});
    // With no stock-in left there is nothing to unpost, and this does not count as a failure.
    EXPECT_TRUE(unsign("P1"));
    EXPECT_EQ(bill("P1", "State"), SupplyState::Issued);

    // Without an in type named "配货入库" the stock-in gets "1".
    ExecuteSQL(QStringLiteral("DELETE FROM InType WHERE Name = ?"), {QStringLiteral("配货入库")});
    // No step is needed in between, because the undoing left the bill issued and ready to be
    // signed.
    const QString second = sign("P1");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), second, QStringLiteral("InTypeID")),
              QStringLiteral("1"));
}

TEST_F(SupplySignShopDataDbTest, TheListHoldsTheIssuedBillsOfTheWarehouseSubtree)
{
    // The second argument is the place in the tree. 10201 lies below 102 by its code as well as by
    // its place.
    BillLineFixture::Locate(QStringLiteral("10201"), QStringLiteral("10201"), QStringLiteral("二仓一店"));
    // A child of 102 whose code was changed: found by its place in the tree.
    BillLineFixture::Locate(QStringLiteral("109"), QStringLiteral("10202"), QStringLiteral("二仓二店"));
    BillLineFixture::Locate(QStringLiteral("103"), QStringLiteral("103"), QStringLiteral("三仓"));
    // Gives 102 its own tree code, the beginning shared by 10201 and 10202, on which the subtree
    // search depends.
    ExecuteSQL(QStringLiteral("UPDATE Locate SET TreeID = '102' WHERE LocateID = '102'"));
    // A1 goes into 102, A2 leaves from its child 10201, and A3 goes to 109, a child only by its
    // place in the tree. A4 and A5 move between 101 and 103 and never touch the subtree.
    struct Bill {
        const char* poid;
        const char* out;
        const char* in;
    } bills[] = {{"A1", "101", "102"}, {"A2", "10201", "101"}, {"A3", "101", "109"},
                 {"A4", "101", "103"}, {"A5", "103", "101"}};
    for (const Bill& b : bills)
        InsertRow(QStringLiteral("Supply"), {{"POID", b.poid}, {"State", SupplyState::Issued}, {"DeliverState", 1},
                                             {"FillDate", QDate::currentDate()}, {"LocateIDOut", b.out},
                                             {"LocateIDIN", b.in}});
    supply("B1", SupplyState::Audited, {{"M1", "1"}});  // not issued
    // Issued and bound for 102 like A1, so only the red mark can keep it off the list.
    InsertRow(QStringLiteral("Supply"), {{"POID", "R1"}, {"State", SupplyState::Issued}, {"RedBill", "√"},
                                         {"DeliverState", 1}, {"FillDate", QDate::currentDate()},
                                         {"LocateIDOut", "101"}, {"LocateIDIN", "102"}});
    // Gives the list one signed bill, for the filters by sign text and by state.
    ExecuteSQL(QStringLiteral("UPDATE Supply SET SignState = 1, State = '已签收' WHERE POID = 'A3'"));

    SupplySignData::ShopListFilter f;
    f.from = QDate::currentDate().addDays(-10);
    f.to = QDate::currentDate();
    f.sign = SupplySignData::AllText;
    f.sortField = QStringLiteral("poid");
    f.locate = QStringLiteral("102");
    // Either end of a bill may lie in the subtree: A2 is found by the warehouse it leaves, A1 and
    // A3 by the one they reach.
    EXPECT_EQ(listed(f), (QStringList{"A1:未签收", "A2:未签收", "A3:已签收"}));
    f.locate = QStringLiteral("1");
    // "1" is the common beginning of the warehouses used here, so all five A bills are found.
    EXPECT_EQ(listed(f).size(), 5);
    f.locate.clear();
    // An empty warehouse means no restriction; the bill not issued and the red one still stay out.
    EXPECT_EQ(listed(f).size(), 5);

    // Each case sets five fields of the filter anew, while dates and the empty warehouse are kept
    // from above. A state with a quote in it and a number with a percent sign are compared as
    // plain text and find nothing; a sort field that is no column name still gives a statement
    // that runs.
    struct Case {
        QString sign, state, billNo, sortField;
        bool descending;
        QStringList rows;
    } cases[] = {
        {SupplySignData::NotSignedText, SupplySignData::AllText, {}, "poid", false,
         {"A1:未签收", "A2:未签收", "A4:未签收", "A5:未签收"}},
        {SupplySignData::SignedText, SupplySignData::AllText, {}, "poid", false, {"A3:已签收"}},
        {SupplySignData::AllText, SupplyState::Signed, {}, "poid", false, {"A3:已签收"}},
        {SupplySignData::AllText, "' OR 1=1 --", {}, "poid", false, {}},
        {SupplySignData::AllText, SupplySignData::AllText, "A", "poid", true,
         {"A5:未签收", "A4:未签收", "A3:已签收", "A2:未签收", "A1:未签收"}},
        {SupplySignData::AllText, SupplySignData::AllText, "A%", "poid", false, {}},
        {SupplySignData::AllText, SupplySignData::AllText, "A1", "poid; DROP TABLE Supply", false, {"A1:未签收"}},
    };
    for (const Case& c : cases) {
        f.sign = c.sign;
        f.state = c.state;
        f.billNo = c.billNo;
        f.sortField = c.sortField;
        f.descending = c.descending;
        // Sign text, state and number are printed, since the cases have no names of their own.
        EXPECT_EQ(listed(f), c.rows) << qPrintable(c.sign + c.state + c.billNo);
    }
}
