// The stock-out query dialogs' condition over MatOut, MatOutList and MMF:
// fragment by fragment, the joining, the two dialogs' differences, the
// overdue receipts, the trees and the warehouse choice of the user.

#include "Globals.h"
#include "LocateScope.h"
#include "OutReportFindData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TestUser.h"

#include <functional>

using OutReportFindData::FindInput;

namespace {

// The stock-out bills a condition finds.
QStringList outFindFound(const SqlCondition& c)
{
    // The inner joins ask for a line and its goods row, so a bill lacking either is not found.
    // DISTINCT keeps a bill with several matching lines to one entry.
    QString sql = QStringLiteral("SELECT DISTINCT MatOut.MatIOID FROM MatOut JOIN MatOutList ON MatOutList.MatIOID ="
                                 " MatOut.MatIOID JOIN MMF ON MMF.MatID = MatOutList.MatID");
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    QStringList out;
    QSqlQuery q = OpenPassedOn(sql + QStringLiteral(" ORDER BY 1"), c.params);
    while (q.next())
        out << FieldText(q, 0).trimmed();
    return out;
}

} // namespace

// The text A1 stands in a different place in each of the four goods: at the start of M1's Code
// (A1X), inside M2's PYDM (QA1Q), as M3's whole BarCode and at the end of M4's Code (XA1). One
// search for A1 thus shows which columns a dialog looks in and whether it matches from the start
// or anywhere.
class OutReportFindDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so the inserts have to be
        // held back here.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        goods("M1", {{"Code", "A1X"}});
        goods("M2", {{"Code", "B2"}, {"PYDM", "QA1Q"}, {"Designer", "王设计"}});
        goods("M3", {{"Code", "C3"}, {"BarCode", "A1"}, {"IsMatAdd", "√"}});
        goods("M4", {{"Code", "XA1"}, {"Model", "红"}});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }
    static void goods(const QString& matId, const QVariantMap& more)
    {
        QVariantMap v = more;
        v.insert("MatID", matId);
        v.insert("KeyMatID", matId);
        v.insert("Name", "货品" + matId);
        InsertRow("MMF", v);
    }
    // A bill of one line: the header's columns over the defaults.
    static void bill(const QString& id, const QVariantMap& more = {}, const QString& matId = "M1",
                     const QVariantMap& line = {})
    {
        // RedBill is not among the defaults: a bill that does not name it has no mark stored,
        // which is a different case from the empty mark of S-04 in the first test. FillDate, 10
        // January 2024, is the day the receipts of the overdue test are measured against.
        QVariantMap h{{"MatIOID", id}, {"CustomerID", "C01"}, {"LocateID", "101"}, {"OutTypeID", "01"},
                      {"FillDate", QDateTime(QDate(2024, 1, 10), QTime(0, 0))}, {"TabNM", "李四"}, {"State", "未审核"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        InsertRow("MatOut", h);
        QVariantMap l = line;
        l.insert("MatIOID", id);
        l.insert("MatID", matId);
        InsertRow("MatOutList", l);
    }
    static QStringList full(const FindInput& in) { return outFindFound(OutReportFindData::OutReportCondition(in)); }
    static QStringList more(const FindInput& in) { return outFindFound(OutReportFindData::SaleDayCondition(in)); }
};

TEST_F(OutReportFindDataDbTest, FragmentsFindTheirBills)
{
    bill("S-01");
    bill("S-02", {{"RedBill", "√"}, {"Saler", "张三"}, {"VoucherState", "已生成"}}, "M2");
    bill("S-03", {{"CustomerID", "C02"}, {"ValueAdd", 1}, {"Des", "50%折"}}, "M3", {{"Price", 80}, {"RetailPrice", 100}});
    bill("S-04", {{"RedBill", ""}, {"ReceiveDate", QDateTime(QDate(2024, 2, 1), QTime(0, 0))}}, "M4");

    // Apart from the empty input, a result of all four bills means that the dialog takes no notice
    // of the field: filling it must not narrow what that dialog finds.
    struct Case {
        const char* name;
        std::function<void(FindInput&)> fill;
        QStringList fullFound, moreFound;
    };
    const QStringList all{"S-01", "S-02", "S-03", "S-04"};
    // For A1 the full condition matches Code from its start and also finds PYDM and BarCode, which
    // gives S-01 to S-03; the smaller one finds A1 anywhere in Code, which gives S-01 and S-04. A
    // percent sign counts as plain text, so as a number it finds nothing. The colour 红 is stored
    // on the goods M4 and on no bill line, and the smaller dialog alone finds S-04 by it.
    const QList<Case> cases{
        {"nothing", [](auto&) {}, all, all},
        {"number", [](auto& in) { in.MatIOID = "02"; }, {"S-02"}, {"S-02"}},
        {"goods code", [](auto& in) { in.GoodsCode = "A1"; }, {"S-01", "S-02", "S-03"}, {"S-01", "S-04"}},
        {"red", [](auto& in) { in.RedBill = "红单"; }, {"S-02"}, {"S-02"}},
        // The smaller dialog drops a bill with no mark stored at all (S-01, S-03).
        {"blue", [](auto& in) { in.RedBill = "蓝单"; }, {"S-01", "S-03", "S-04"}, {"S-04"}},
        {"not written", [](auto& in) { in.VoucherState = "未生成"; }, {"S-01", "S-03", "S-04"}, all},
        {"saler", [](auto& in) { in.Saler = "张"; }, {"S-02"}, {"S-02"}},
        {"customer", [](auto& in) { in.CustomerID = "02"; }, {"S-03"}, {"S-03"}},
        {"customer injection", [](auto& in) { in.CustomerID = "x' OR 1=1 --"; }, {}, {}},
        {"wildcard literal", [](auto& in) { in.Des = "50%"; }, {"S-03"}, all},
        {"percent only", [](auto& in) { in.MatIOID = "%"; }, {}, {}},
        {"product", [](auto& in) { in.GoodsKind = "产品"; }, {"S-01", "S-02", "S-04"}, {"S-01", "S-02", "S-04"}},
        {"material", [](auto& in) { in.GoodsKind = "物料"; }, {"S-03"}, {"S-03"}},
        {"value added", [](auto& in) { in.ValueAdd = "增值税"; }, {"S-03"}, all},
        {"not value added", [](auto& in) { in.ValueAdd = "非增值税"; }, {"S-01", "S-02", "S-04"}, all},
        {"price differs", [](auto& in) { in.PriceDiffers = true; }, {"S-03"}, all},
        {"not received", [](auto& in) { in.Receipt = "未验收"; }, {"S-01", "S-02", "S-03"}, all},
        {"received", [](auto& in) { in.Receipt = "已验收"; }, {"S-04"}, all},
        {"received between",
         [](auto& in) {
             // Both ends belong to the range: from 1 February to 1 February still finds S-04,
             // received at midnight of that day.
             in.ReceiveRange = true;
             in.DateFrom = QDate(2024, 2, 1);
             in.DateTo = QDate(2024, 2, 1);
         },
         {"S-04"},
         all},
        {"designer", [](auto& in) { in.Designer = "设计"; }, all, {"S-02"}},
        {"colour", [](auto& in) { in.Model = "红"; }, {}, {"S-04"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindInput in;
        c.fill(in);
        EXPECT_EQ(full(in), c.fullFound);
        EXPECT_EQ(more(in), c.moreFound);
    }
    // Callers such as outFindFound rely on isEmpty to leave out WHERE, which would not be valid
    // SQL with nothing behind it.
    EXPECT_TRUE(OutReportFindData::OutReportCondition(FindInput{}).isEmpty());
    EXPECT_TRUE(OutReportFindData::SaleDayCondition(FindInput{}).isEmpty());
}

TEST_F(OutReportFindDataDbTest, FragmentsJoinWithoutATrailingAnd)
{
    InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "加盟店"}, {"LocateType", "加盟代理店"}});
    InsertRow("Locate", {{"LocateID", "103"}, {"TreeID", "103"}, {"Name", "无类型"}});
    bill("S-01");
    bill("S-02", {{"LocateID", "102"}, {"Saler", "张三"}});
    // S-03 shares ValueAdd with S-04, but its goods M2 has no Model2, so the year has to tell the
    // two apart below.
    bill("S-03", {{"LocateID", "103"}, {"Saler", "张三"}, {"ValueAdd", 1}}, "M2");
    InsertRow("MMF", {{"MatID", "M9"}, {"KeyMatID", "M9"}, {"Code", "Y9"}, {"Model2", "2026"}});
    bill("S-04", {{"ValueAdd", 1}}, "M9");

    FindInput own;
    own.LocateType = "自营店";
    const SqlCondition only = OutReportFindData::OutReportCondition(own);
    // A single fragment has to stand on its own, with no joining word before or after it.
    EXPECT_TRUE(only.sql.startsWith("(MatOut.LocateID IN (SELECT")) << qPrintable(only.sql);
    EXPECT_FALSE(only.sql.trimmed().endsWith("and", Qt::CaseInsensitive)) << qPrintable(only.sql);
    // A warehouse with no type counts as an own shop.
    EXPECT_EQ(full(own), (QStringList{"S-01", "S-03", "S-04"}));
    own.Saler = "张三";
    EXPECT_EQ(full(own), QStringList{"S-03"});
    FindInput franchise;
    franchise.LocateType = "加盟代理店";
    EXPECT_EQ(full(franchise), QStringList{"S-02"});

    FindInput taxedYear;
    taxedYear.ValueAdd = "增值税";
    taxedYear.Year = "2026";
    const SqlCondition two = OutReportFindData::OutReportCondition(taxedYear);
    // Two fragments need exactly one joiner. The count is case-sensitive, so an upper-case AND
    // inside a fragment would not disturb it.
    EXPECT_EQ(two.sql.count(" and "), 1) << qPrintable(two.sql);
    EXPECT_EQ(full(taxedYear), QStringList{"S-04"});
}

TEST_F(OutReportFindDataDbTest, OverdueBillsHaveNoLaterReceipt)
{
    const auto day = [](int d) { return QDateTime(QDate(2024, 1, d), QTime(0, 0)); };
    bill("S-01", {{"PayDate", day(20)}});
    bill("S-02", {{"PayDate", day(20)}});
    bill("S-03", {{"PayDate", QDateTime(QDate(2024, 2, 5), QTime(0, 0))}}); // not due yet
    InsertRow("ReceiveList", {{"ReceiveID", "R1"}, {"MatIOID", "S-02"}, {"FillDate", day(15)}});
    // A receipt line of no bill hides none.
    InsertRow("ReceiveList", {{"ReceiveID", "R2"}, {"FillDate", day(15)}});
    FindInput in;
    in.Overdue = true;
    in.PayDate = QDate(2024, 1, 31);
    // R2 carries no bill number. In SQL a NOT IN over a list that holds NULL is true for no row,
    // so such a receipt could empty the whole result; S-01 must still come out.
    EXPECT_EQ(full(in), QStringList{"S-01"});
    // A receipt before the bill's day does not count.
    ExecuteSQL("UPDATE ReceiveList SET FillDate = ? WHERE ReceiveID = 'R1'", {day(5)});
    EXPECT_EQ(full(in), (QStringList{"S-01", "S-02"}));
}

TEST_F(OutReportFindDataDbTest, TreesTakeTheirSubtreesWhateverTheCodes)
{
    // The place in the tree is in TreeID: 10101 begins with 101, so series 09 lies below 01
    // although the two codes do not show it. Comparing SeriesID by its beginning would miss M1,
    // and S-01 with it.
    InsertRow("Series", {{"SeriesID", "01"}, {"TreeID", "101"}, {"Name", "上装"}});
    InsertRow("Series", {{"SeriesID", "09"}, {"TreeID", "10101"}, {"Name", "衬衫"}}); // renumbered child
    InsertRow("Series", {{"SeriesID", "02"}, {"TreeID", "102"}, {"Name", "下装"}});
    ExecuteSQL("UPDATE MMF SET SeriesID = '09' WHERE MatID = 'M1'");
    ExecuteSQL("UPDATE MMF SET SeriesID = '02' WHERE MatID = 'M2'");
    InsertRow("City", {{"CityID", "01"}, {"TreeID", "101"}, {"Name", "华东"}});
    InsertRow("City", {{"CityID", "77"}, {"TreeID", "10101"}, {"Name", "上海"}});
    InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲"}, {"CityID", "77"}});
    InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙"}, {"CityID", "02"}});
    InsertRow("Dept", {{"DeptID", "D1"}, {"TreeID", "101"}, {"DeptNM", "销售部"}});
    InsertRow("Dept", {{"DeptID", "D7"}, {"TreeID", "10101"}, {"DeptNM", "一组"}});
    // A bill reaches its department through a name: TabNM 李四 is the UsrNM of a user in D7, and D7
    // lies below D1. The 王五 of S-02 gets no user here.
    InsertRow("Usr", {{"UsrID", "U1"}, {"UsrNM", "李四"}, {"DeptID", "D7"}});
    InsertRow("Locate", {{"LocateID", "201"}, {"TreeID", "201"}, {"Name", "客户仓"}});
    InsertRow("Locate", {{"LocateID", "299"}, {"TreeID", "20101"}, {"Name", "客户分仓"}});
    bill("S-01", {{"NextLocateID", "299"}});
    bill("S-02", {{"CustomerID", "C02"}, {"TabNM", "王五"}}, "M2");

    // The last case asks for 1, which is the SeriesID of none of the rows added above, and still
    // expects the bills of both categories, whose TreeIDs 101 and 102 begin with it.
    const struct {
        const char* name;
        std::function<void(FindInput&)> fill;
        QStringList found;
    } cases[] = {
        {"category", [](auto& in) { in.SeriesID = "01"; }, {"S-01"}},
        {"region", [](auto& in) { in.CityID = "01"; }, {"S-01"}},
        {"department", [](auto& in) { in.DeptID = "D1"; }, {"S-01"}},
        {"customer warehouse", [](auto& in) { in.CustomerLocateID = "201"; }, {"S-01"}},
        {"whole tree", [](auto& in) { in.SeriesID = "1"; }, {"S-01", "S-02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FindInput in;
        c.fill(in);
        EXPECT_EQ(full(in), c.found);
    }
    FindInput category;
    category.SeriesID = "01";
    EXPECT_EQ(more(category), QStringList{"S-01"});
}

TEST_F(OutReportFindDataDbTest, ChosenWarehousesRestrictBothDialogs)
{
    bill("S-01");
    bill("S-02", {{"LocateID", "102"}});
    LogInTestUser("007", "赵六", "101");
    FindInput in;
    in.UserId = "007";
    // The input holds no more than the user's number. The chosen warehouses are read while the
    // condition is built, so the same input gives another result after the next Save.
    ASSERT_EQ(LocateScope::Save("007", {"102"}), LocateScope::SaveResult::Saved);
    EXPECT_EQ(full(in), QStringList{"S-02"});
    EXPECT_EQ(more(in), QStringList{"S-02"});
    // Saving an empty choice lifts the restriction; it does not hide every warehouse.
    ASSERT_EQ(LocateScope::Save("007", {}), LocateScope::SaveResult::Saved);
    EXPECT_EQ(full(in), (QStringList{"S-01", "S-02"}));
}
