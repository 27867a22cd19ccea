// Points gifts and redemptions without a window: numbers by value, the gifts
// a balance reaches, the checked redemption save and what it does to the
// member's balance.

#include "DbTrans.h"
#include "GiftData.h"
#include "Globals.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TestDb.h"

#include <QDate>
#include <QSqlQuery>

namespace {

Money giftMoney(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// Writes the row directly, without the checks or numbering of GiftData, so a test can store
// numbers such as "x" or "999" that SaveGift would not have drawn.
void addGiftRow(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

// The table name is put into the statement text because SQL cannot bind an identifier as a
// parameter; the callers here pass literals only.
int giftRowCount(const char* table)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
}

} // namespace

class GiftDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so the derived one has to ask again
        // before it goes on with its own set-up.
        if (IsSkipped())
            return;
        // The defaults come before the three assignments, so they cannot overwrite the values
        // these tests rely on.
        SetDefaultGlobals();
        gSettings.OptConsumeUnit = Money::fromInt(10);
        gSettings.OptConsumePoint = false;
        gSettings.OptPosOutTypeID = QStringLiteral("01");
    }
    // A member with opening points and no sales.
    static void member(const char* id, const char* opening)
    {
        // ISVIP "√" is what makes the row a member: the lookup test stores C3 without it and
        // expects not to find it. The name is the number plus 名, so V1 becomes "V1名", which the
        // lookup and the list test compare. The opening points go into ConsumeTotal.
        addGiftRow("Customer", {{"CustomerID", id}, {"Name", QString::fromLatin1(id) + "名"}, {"ISVIP", "√"},
                                {"ConsumeTotal", giftMoney(opening).toVariant()}, {"VipType", "金卡"},
                                {"State", "正常"}, {"validDate", "2025-12-31"}});
    }
    // Collects the messages raised during one test. GoogleTest builds a new fixture for each test,
    // so counts start afresh.
    MsgRecorder msgs;
};

TEST_F(GiftDataDbTest, NumbersFollowTheHighestByValue)
{
    struct Case {
        QStringList stored;
        const char* next;
    };
    // The number is the highest numeric value plus one, padded to at least three digits. For 999
    // and 1000 a text comparison would pick 999 and draw 1000 a second time; by value the result
    // is 1001. For 099 and 98 it is 99 + 1 = 100, and an empty table starts at 001.
    const Case cases[] = {
        {{}, "001"},
        {{"001", "002"}, "003"},
        {{"999", "1000"}, "1001"},
        {{"099", "98"}, "100"},
        {{"A12", "005", "x"}, "006"},     // codes of another form are skipped
        {{"0012", "011"}, "013"},         // leading zeros do not make a number higher
        {{"9999", "10000", "123"}, "10001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        for (const char* table : {"POS_Gift", "POS_GiftTake"}) {
            // Each case needs an empty table. With 1000 left over from the third case, the fourth
            // would give 1001 instead of 100.
            ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
            for (const QString& id : c.stored)
                addGiftRow(table, {{"GiftID", id}});
            EXPECT_EQ(GiftData::NextNumber(QString::fromLatin1(table)), QString::fromLatin1(c.next)) << table;
        }
    }
}

TEST_F(GiftDataDbTest, GiftSaveDrawsNumberAndEditsInPlace)
{
    // The first field holds the placeholder text of a new record, not a number. Saving replaces it
    // in the record itself, which is why a.GiftID can be compared afterwards.
    GiftData::GiftRecord a{"存盘自动编号", "保温杯", "25", "100.5", "2024-06-30", "2024-07-31", "说明"};
    ASSERT_EQ(GiftData::SaveGift(a, true), GiftData::SaveResult::Saved);
    EXPECT_EQ(a.GiftID, "001");
    GiftData::GiftRecord loaded;
    ASSERT_TRUE(GiftData::LoadGift("001", loaded));
    // Compares the whole record, so the texts must come back in the form they were saved, "100.5"
    // for instance and not "100.50".
    EXPECT_EQ(loaded, a);

    // These two rows put the highest value (1000) and the highest text (999) in different rows
    // before the next number is drawn.
    addGiftRow("POS_Gift", {{"GiftID", "999"}});
    addGiftRow("POS_Gift", {{"GiftID", "1000"}});
    // An empty number draws one just as the placeholder does, and an empty value is accepted,
    // unlike the "abc" refused below.
    GiftData::GiftRecord b{"", "雨伞", "", "50", "", "", ""};
    ASSERT_EQ(GiftData::SaveGift(b, true), GiftData::SaveResult::Saved);
    EXPECT_EQ(b.GiftID, "1001");

    a.Name = "大保温杯";
    // A cleared date must be written as cleared; if the update skipped empty fields, the old date
    // would come back and the comparison would fail.
    a.EndDate.clear();
    ASSERT_EQ(GiftData::SaveGift(a, false), GiftData::SaveResult::Saved);
    ASSERT_TRUE(GiftData::LoadGift("001", loaded));
    EXPECT_EQ(loaded, a);
    // The four rows are 001, 999, 1000 and 1001; the edit of 001 added none.
    EXPECT_EQ(giftRowCount("POS_Gift"), 4);
    // Has to stand before the refusals, since each of those raises a message.
    EXPECT_EQ(msgs.count(), 0);

    // Refusals write nothing.
    struct Refusal {
        GiftData::GiftRecord rec;
        bool isNew;
        const char* message;
    };
    // One bad input per row: a value that is not a number, a date of the right form that is not in
    // the calendar, and an edit of number 777, which has no row to update.
    const Refusal refusals[] = {
        {{"", "x", "abc", "1", "", "", ""}, true, "礼品价值和消费积分必须是数字,请重输!"},
        {{"", "x", "1", "1", "2024-02-30", "", ""}, true, "日期错误，请重输!"},
        {{"777", "x", "1", "1", "", "", ""}, false, "程序发生严重错误，请退出本窗口重试！"},
    };
    for (const Refusal& r : refusals) {
        // SaveGift writes the number back into its argument, so it gets a copy of the constant
        // case.
        GiftData::GiftRecord rec = r.rec;
        EXPECT_EQ(GiftData::SaveGift(rec, r.isNew), GiftData::SaveResult::Refused) << r.message;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(r.message));
    }
    EXPECT_EQ(giftRowCount("POS_Gift"), 4);
}

TEST_F(GiftDataDbTest, ReachableGiftsByBalanceAndDeadline)
{
    struct Gift {
        // A missing deadline comes in two forms, an empty QVariant and one holding a null QString,
        // and both must count as open-ended.
        const char* id; const char* name; const char* points; QVariant endDate;
    };
    // With 100 points on 2024-03-05, gift 002 is out by half a point and 004 by one day. Gift 001
    // costs exactly the balance and 005 ends on the day itself, so both limits are inclusive.
    const Gift gifts[] = {
        {"001", "恰好", "100", QVariant()},
        {"002", "差半分", "100.5", QVariant()},
        {"003", "空截止", "20", QString()},
        {"004", "昨天截止", "10", QStringLiteral("2024-03-04")},
        {"005", "今天截止", "10", QStringLiteral("2024-03-05")},
        {"006", "明天截止", "30", QStringLiteral("2024-03-06")},
        {"007", "最少", "5", QVariant()},
    };
    for (const Gift& g : gifts)
        addGiftRow("POS_Gift", {{"GiftID", g.id}, {"Name", QString::fromUtf8(g.name)}, {"EndDate", g.endDate},
                                {"ConsumeTotal", giftMoney(g.points).toVariant()}, {"ValueTotal", giftMoney("9.5").toVariant()}});
    QStringList names;
    for (const GiftData::ReachableGift& g : GiftData::ReachableGifts(giftMoney("100"), QDate(2024, 3, 5)))
        names << g.Name;
    // The order is by points, 5, 10, 20, 30, 100, and not by number, which would put 001 first.
    EXPECT_EQ(names, QStringList({"最少", "今天截止", "空截止", "明天截止", "恰好"}));
    // The cheapest gift costs 5, so 4.99 reaches nothing and the next call with exactly 5 reaches
    // one.
    const auto few = GiftData::ReachableGifts(giftMoney("4.99"), QDate(2024, 3, 5));
    EXPECT_TRUE(few.isEmpty());
    const auto one = GiftData::ReachableGifts(giftMoney("5"), QDate(2024, 3, 5));
    // ASSERT and not EXPECT, because the lines below index the first element.
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].ValueTotal, giftMoney("9.5"));
    EXPECT_EQ(one[0].ConsumeTotal, giftMoney("5"));
}

TEST_F(GiftDataDbTest, MemberLookupIsBoundAndMembersOnly)
{
    member("V1", "0");
    // The quote in the number would end a string literal if the lookup pasted it into its SQL.
    member("V'2", "0");
    addGiftRow("Customer", {{"CustomerID", "C3"}, {"Name", "普通客户"}});
    // The blanks around the number are dropped before the comparison.
    const GiftData::MemberInfo v1 = GiftData::LookupMember(" V1 ");
    EXPECT_TRUE(v1.found);
    EXPECT_EQ(v1.Name, "V1名");
    EXPECT_EQ(v1.VipType, "金卡");
    EXPECT_EQ(v1.State, "正常");
    EXPECT_EQ(v1.ValidDate, "2025-12-31");
    EXPECT_TRUE(GiftData::LookupMember("V'2").found);
    // C3 exists but is no member. The second text is compared as one whole number, so its OR has
    // no effect. Empty text and an unknown number find nothing either.
    for (const char* none : {"C3", "V1' OR '1'='1", "", "V9"})
        EXPECT_FALSE(GiftData::LookupMember(QString::fromLatin1(none)).found) << none;

    struct Find {
        const char* text; QStringList ids;
    };
    // The text may match the number or the name: "1名" fits only the name "V1名". The percent sign
    // is taken literally; as a wildcard it would return both members. 普通 occurs only in the name
    // of C3, which is not a member.
    const Find finds[] = {{"V", {"V'2", "V1"}}, {"1名", {"V1"}}, {"%", {}}, {"普通", {}}, {"'", {"V'2"}}};
    for (const Find& f : finds) {
        QStringList ids = GiftData::FindMembers(QString::fromUtf8(f.text));
        // Sorted so that the test does not depend on the order of the result; the apostrophe sorts
        // before the digit 1, hence V'2 first.
        ids.sort();
        EXPECT_EQ(ids, f.ids) << f.text;
    }
}

TEST_F(GiftDataDbTest, RedemptionLowersBalanceAndIsRefusedAboveIt)
{
    member("V1", "100");
    member("V2", "10");
    // Takes 30 of the 100 opening points, which leaves the 70 checked below.
    GiftData::TakeRecord t{"存盘自动编号", "2024-03-05", "V1", "100", "保温杯", "25", "30", "王五", "李四", ""};
    ASSERT_EQ(GiftData::SaveTake(t, true), GiftData::SaveResult::Saved);
    EXPECT_EQ(t.GiftID, "001");
    EXPECT_EQ(GetMemberPoints("V1"), giftMoney("70"));
    GiftData::TakeRecord loaded;
    ASSERT_TRUE(GiftData::LoadTake("001", loaded));
    EXPECT_EQ(loaded, t);

    // Editing may spend what the row already took, not more.
    t.MinusTotal = "100";
    // The limit for an edit is the current balance plus what this row already took: 70 + 30 = 100,
    // so 100 is just allowed and leaves 0.
    EXPECT_EQ(GiftData::SaveTake(t, false), GiftData::SaveResult::Saved);
    EXPECT_EQ(GetMemberPoints("V1"), giftMoney("0"));
    // Now the balance is 0 and the row holds 100, so the limit is still 100 and one hundredth more
    // is refused.
    t.MinusTotal = "100.01";
    EXPECT_EQ(GiftData::SaveTake(t, false), GiftData::SaveResult::Refused);
    // Back to 30, so that V1 stands at 70 again for the refusals below, whose message names 70.00.
    t.MinusTotal = "30";
    ASSERT_EQ(GiftData::SaveTake(t, false), GiftData::SaveResult::Saved);
    msgs.messages.clear();

    struct Refusal {
        GiftData::TakeRecord rec; const char* message;
    };
    // Each row has one fault, so its message shows which check fired. An unknown card gets the
    // same message as an empty one, a gift of blanks counts as none, and a negative number as not
    // a number. The balance field is empty in these records, yet the messages name 70.00 and
    // 10.00, so the limit is not taken from that field.
    const Refusal refusals[] = {
        {{"", "2024-3-5", "V1", "", "杯", "", "1", "", "", ""}, "兑取日期不是有效日期,格式应为yyyy-mm-dd，请重输!"},
        {{"", "2024-03-05", "", "", "杯", "", "1", "", "", ""}, "请输入会员卡号!"},
        {{"", "2024-03-05", "C9", "", "杯", "", "1", "", "", ""}, "请输入会员卡号!"},
        {{"", "2024-03-05", "V1", "", " ", "", "1", "", "", ""}, "请选择兑取礼品!"},
        {{"", "2024-03-05", "V1", "", "杯", "", "x", "", "", ""}, "抵扣积分必须是数字,请重输!"},
        {{"", "2024-03-05", "V1", "", "杯", "", "-5", "", "", ""}, "抵扣积分必须是数字,请重输!"},
        {{"", "2024-03-05", "V1", "", "杯", "", "70.01", "", "", ""}, "抵扣积分不能大于会员的当前积分(70.00)!"},
        {{"", "2024-03-05", "V2", "", "杯", "", "130", "", "", ""}, "抵扣积分不能大于会员的当前积分(10.00)!"},
    };
    for (const Refusal& r : refusals) {
        GiftData::TakeRecord rec = r.rec;
        EXPECT_EQ(GiftData::SaveTake(rec, true), GiftData::SaveResult::Refused) << r.message;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(r.message));
    }
    // Only the redemption saved at the start is there.
    EXPECT_EQ(giftRowCount("POS_GiftTake"), 1);

    // Deleting the redemption gives its points back.
    ASSERT_TRUE(DeleteByKey("POS_GiftTake", "GiftID", "001"));
    EXPECT_EQ(GetMemberPoints("V1"), giftMoney("100"));
}

TEST_F(GiftDataDbTest, ListStatementsReadTheirColumns)
{
    member("V1", "100");
    // Stored in reverse order, so finding 甲 first shows that the list is sorted and not read in
    // order of insertion.
    addGiftRow("POS_Gift", {{"GiftID", "002"}, {"Name", "乙"}});
    addGiftRow("POS_Gift", {{"GiftID", "001"}, {"Name", "甲"}});
    addGiftRow("POS_GiftTake", {{"GiftID", "001"}, {"CustomerID", "V1"}, {"Gift", "甲"}});
    const SqlCondition gifts = GiftData::GiftListStatement().Assemble();
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, gifts.sql, gifts.params));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(FieldText(q, "Name"), "甲");
    const SqlCondition takes = GiftData::TakeListStatement().Assemble();
    ASSERT_TRUE(OpenQuerySQL(q, takes.sql, takes.params));
    ASSERT_TRUE(q.next());
    // The redemption row stores only the customer number; the name has to come from the Customer
    // row.
    EXPECT_EQ(FieldText(q, "CustomerNM"), "V1名");
}
