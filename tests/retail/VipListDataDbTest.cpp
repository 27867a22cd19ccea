// The member list without a window: the points columns, the automatic
// card-type upgrade, the orders, the last sale date by the POS out type's
// subtree, marks, mnemonic codes and the delete refusal of a member in use.

#include "GiftData.h"
#include "Globals.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "UsageCheck.h"
#include "VipListData.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

Money vipMoney(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

void addVipRow(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

// NULL comes back as an empty text, so a cleared type needs its own check in SQL.
QString vipColumn(const char* id, const char* column)
{
    return LookupFieldValue("Customer", "CustomerID", QString::fromLatin1(id), QString::fromLatin1(column));
}

// The list's rows: number -> the values of the fields asked for.
QHash<QString, QStringList> vipListRows(const ListSqlParts& parts, const QStringList& fields, QStringList* order = nullptr)
{
    QHash<QString, QStringList> rows;
    const SqlCondition full = parts.Assemble();
    QSqlQuery q = NewQuery();
    EXPECT_TRUE(OpenQuerySQL(q, full.sql, full.params));
    while (q.next()) {
        QStringList values;
        for (const QString& f : fields)
            values << FieldText(q, f).trimmed();
        const QString id = FieldText(q, "CustomerID").trimmed();
        rows.insert(id, values);
        if (order)
            *order << id;
    }
    return rows;
}

} // namespace

// Sets up one article, two card types and a rate of one point for each 10 of sales; the tests add
// members and bills with the two helpers.
class VipListDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base can only leave its own SetUp when it skips, so the inserts below need this
        // check.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gSettings.OptConsumeUnit = Money::fromInt(10);
        gSettings.OptConsumePoint = false;
        gSettings.OptConsumeType = QStringLiteral("所有商品");
        gSettings.OptPosOutTypeID = QStringLiteral("01");
        addVipRow("MMF", {{"MatID", "A1"}});
        // ConsumeTotal is the number of points from which the type is given: 100 for 银卡, 200 for
        // 金卡.
        addVipRow("VipType", {{"VipTypeID", "1"}, {"Name", "银卡"}, {"ConsumeTotal", vipMoney("100").toVariant()}});
        addVipRow("VipType", {{"VipTypeID", "2"}, {"Name", "金卡"}, {"ConsumeTotal", vipMoney("200").toVariant()}});
    }
    // A null opening leaves ConsumeTotal out of the insert, which is not the same as passing "0";
    // V5 uses this.
    static void member(const char* id, const char* opening, const QVariantMap& more = {})
    {
        QVariantMap row = more;
        row.insert("CustomerID", id);
        row.insert("Name", QString::fromLatin1(id) + "名");
        row.insert("ISVIP", "√");
        if (opening)
            row.insert("ConsumeTotal", vipMoney(opening).toVariant());
        addVipRow("Customer", row);
    }
    // Writes a bill with one line for each total. The default state is a posted bill; pass another
    // to get one that must not count.
    static void sale(const char* bill, const char* customer, const char* outType, const QDate& day,
                     std::initializer_list<const char*> totals, const char* state = "已入帐")
    {
        addVipRow("MatOut", {{"MatIOID", bill}, {"CustomerID", customer}, {"State", QString::fromUtf8(state)},
                             {"OutTypeID", outType}, {"FillDate", QDateTime(day, QTime(10, 0))}});
        for (const char* t : totals)
            addVipRow("MatOutList", {{"MatIOID", bill}, {"MatID", "A1"}, {"Total", vipMoney(t).toVariant()}});
    }
    MsgRecorder msgs;
};

// Runs the upgrade first, then compares the points columns with the figures behind it. Types go by
// points earned, not by points left: V1 has only 45 left, below the 100 for 银卡, and still gets it.
TEST_F(VipListDataDbTest, UpgradeByEarnedPointsAndThePointsColumns)
{
    // V1: 100 + 950 / 10 = 195 earned -> 银卡, also after 150 redeemed.
    member("V1", "100", {{"AutoUpdate", 1}, {"VipType", "旧卡"}});
    sale("S1", "V1", "01", QDate(2024, 3, 1), {"500", "450"});
    addVipRow("POS_GiftTake", {{"GiftID", "001"}, {"CustomerID", "V1"}, {"MinusTotal", vipMoney("150").toVariant()}});
    member("V2", "50", {{"AutoUpdate", 1}, {"VipType", "银卡"}});  // below every type
    // 250 passes both thresholds, 100 and 200; the higher type must win.
    member("V3", "250", {{"AutoUpdate", 1}});                      // highest type reached
    member("V4", "250", {{"VipType", "普通"}});                    // not upgraded
    member("V5", nullptr, {{"AutoUpdate", 1}});
    // No ISVIP here: the upgrade follows AutoUpdate alone and gives 金卡, while the points list
    // leaves this customer out.
    addVipRow("Customer", {{"CustomerID", "C1"}, {"Name", "客户"}, {"AutoUpdate", 1}, {"ConsumeTotal", vipMoney("300").toVariant()}});

    ASSERT_TRUE(VipListData::AutoUpgrade());
    struct Case {
        const char* id; const char* type;
    };
    // V2 had 银卡 and loses it, since 50 points reach no type. V4 keeps 普通 despite its 250 because
    // AutoUpdate isn't set.
    for (const Case& c : {Case{"V1", "银卡"}, {"V2", ""}, {"V3", "金卡"}, {"V4", "普通"}, {"V5", ""}, {"C1", "金卡"}})
        EXPECT_EQ(vipColumn(c.id, "VipType"), QString::fromUtf8(c.type)) << c.id;
    // Tells a type cleared to NULL from one set to an empty text.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Customer WHERE CustomerID = 'V2' AND VipType IS NULL").toInt(), 1);

    const QHash<QString, VipListData::MemberPoints> points = VipListData::Points();
    EXPECT_FALSE(points.contains("C1"));  // not a member
    const VipListData::MemberPoints v1 = points.value("V1");
    EXPECT_EQ(v1.Sale, vipMoney("95"));
    EXPECT_EQ(v1.All, vipMoney("195"));
    EXPECT_EQ(v1.Used, vipMoney("150"));
    // 195 earned less 150 redeemed.
    EXPECT_EQ(v1.Left, vipMoney("45"));
    // The list and GetMemberPoints work out the balance separately and must agree.
    EXPECT_EQ(v1.Left, GetMemberPoints("V1"));
    const VipListData::MemberPoints v2 = points.value("V2");
    // No redemption is kept apart from a redemption of 0: Used holds no value and its column stays
    // blank, while the points left equal all points.
    EXPECT_FALSE(v2.Used.has_value());
    EXPECT_EQ(v2.text("UsedConsumeTotal"), "");
    EXPECT_EQ(v2.text("LeftConsumeTotal"), v2.text("AllConsumeTotal"));
    EXPECT_EQ(points.value("V5").All, Money());
}

TEST_F(VipListDataDbTest, ListRowsOrdersAndLastSale)
{
    // 01 (TreeID 1001) with its child 05 (100101); 011 sits beside it.
    addVipRow("OutType", {{"OutTypeID", "01"}, {"TreeID", "1001"}, {"Name", "零售"}});
    addVipRow("OutType", {{"OutTypeID", "05"}, {"TreeID", "100101"}, {"Name", "专柜"}});
    addVipRow("OutType", {{"OutTypeID", "011"}, {"TreeID", "1002"}, {"Name", "批发"}});
    addVipRow("City", {{"CityID", "N"}, {"TreeID", "101"}, {"Name", "北城"}});
    addVipRow("City", {{"CityID", "S"}, {"TreeID", "102"}, {"Name", "南城"}});
    // Inserted before M1 and M2, so a list that merely followed the order of insertion would fail.
    member("M3", "0", {{"CityID", "N"}, {"CustTypeID", "B"}, {"IsInvalid", 1}});
    member("M1", "0", {{"CityID", "S"}, {"CustTypeID", "A"}});
    member("M2", "0", {{"CityID", "N"}, {"CustTypeID", "A"}});
    addVipRow("Customer", {{"CustomerID", "C0"}, {"Name", "客户"}});
    // Of these four bills only the first two count for M1, so its last sale is 2024-02-01. The
    // type is matched through TreeID, where 100101 lies under 1001 and 1002 doesn't; comparing the
    // type numbers by prefix would wrongly let 011 in.
    sale("S1", "M1", "01", QDate(2024, 1, 1), {"10"});
    sale("S2", "M1", "05", QDate(2024, 2, 1), {"10"});        // a sub-type counts
    sale("S3", "M1", "011", QDate(2024, 5, 1), {"10"});       // same prefix, other type
    sale("S4", "M1", "01", QDate(2024, 6, 1), {"10"}, "未审核"); // not posted

    struct OrderCase {
        VipListData::Order order; QStringList ids;
    };
    // North (TreeID 101) comes before south (102), so M2 and M3 precede M1; within a city or type
    // the number decides. C0 is no member and appears in none of the lists.
    const OrderCase orders[] = {
        {VipListData::Order::Number, {"M1", "M2", "M3"}},
        {VipListData::Order::CityThenNumber, {"M2", "M3", "M1"}},
        {VipListData::Order::TypeThenNumber, {"M1", "M2", "M3"}},
    };
    for (const OrderCase& c : orders) {
        QStringList order;
        vipListRows(VipListData::ListStatement(c.order), {"CustomerID"}, &order);
        EXPECT_EQ(order, c.ids) << int(c.order);
    }
    const auto rows = vipListRows(VipListData::ListStatement(), {"City", "InValid", "LastSaleDate", "AllConsumeTotal"});
    EXPECT_EQ(rows.value("M1").mid(0, 2), QStringList({"南城", "在用"}));
    // Only the beginning is compared, because the value may carry the time of the bill after the
    // day.
    EXPECT_TRUE(rows.value("M1").at(2).startsWith("2024-02-01")) << qPrintable(rows.value("M1").at(2));
    // M3 has no bill at all: it must stay in the list with a blank date, not drop out of it.
    EXPECT_EQ(rows.value("M3").mid(1, 2), QStringList({"已冻结", ""}));
}

TEST_F(VipListDataDbTest, MarksPinyinAndDeleteRefusal)
{
    member("V1", "0");
    // The quote in the number would break any statement that pasted it into its SQL, so marks,
    // codes and the usage check all run against this member.
    member("V'2", "0");
    member("V3", "0");
    ASSERT_TRUE(VipListData::SetMark("V'2", true));
    EXPECT_EQ(vipColumn("V'2", "Tag"), "√");
    ASSERT_TRUE(VipListData::SetMark("V'2", false));
    EXPECT_EQ(vipColumn("V'2", "Tag"), "");

    // The entry without a number is passed over and doesn't make the whole run fail; the one after
    // it is still written.
    ASSERT_TRUE(VipListData::RegeneratePinyin({{"V1", "张三"}, {"", "李四"}, {"V'2", "王五"}}));
    EXPECT_EQ(vipColumn("V1", "PYDM"), "ZS");
    EXPECT_EQ(vipColumn("V'2", "PYDM"), "WW");

    // One member is in use through a bill, the other only through a gift taken; either is enough
    // to refuse the delete.
    addVipRow("MatOut", {{"MatIOID", "S1"}, {"CustomerID", "V1"}});
    addVipRow("POS_GiftTake", {{"GiftID", "001"}, {"CustomerID", "V'2"}});
    for (const char* id : {"V1", "V'2"})
        EXPECT_EQ(RowUsageRefusal("Customer", "CustomerID", QString::fromLatin1(id)), "此客户已经使用，不能删除!") << id;
    // An empty text means nothing stands against deleting the row.
    EXPECT_EQ(RowUsageRefusal("Customer", "CustomerID", "V3"), "");
}
