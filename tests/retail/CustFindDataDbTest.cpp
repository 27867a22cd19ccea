// The member find condition on a small set of members: each input alone, the
// opening-date range that is always there, regions with their sub-regions by
// tree code, the mark, customers without orders and the points period.

#include "CustFindData.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QDateTime>
#include <QSqlQuery>
#include <functional>

namespace {

// The number, name and member mark are inserted after the extra fields, so they replace entries of
// the same key in the map. The mark is needed because membersFound looks at marked customers
// alone.
void addFindMember(const char* id, const char* name, const QVariantMap& more)
{
    QVariantMap row = more;
    row.insert("CustomerID", QString::fromLatin1(id));
    row.insert("Name", QString::fromUtf8(name));
    row.insert("ISVIP", QStringLiteral("√"));
    InsertRow("Customer", row);
}

// The members a condition finds, in number order.
QStringList membersFound(const SqlCondition& where)
{
    // The condition is put in brackets so that an OR inside it cannot get round the member test,
    // and its values are bound as parameters. An empty condition finds every member.
    QSqlQuery q = NewQuery();
    const QString sql = "SELECT CustomerID FROM Customer WHERE COALESCE(ISVIP, '') = '√'" +
                        (where.isEmpty() ? QString() : " AND (" + where.sql + ")") + " ORDER BY CustomerID";
    EXPECT_TRUE(OpenQuerySQL(q, sql, where.params)) << qPrintable(sql);
    QStringList ids;
    while (q.next())
        ids << FieldText(q, 0).trimmed();
    return ids;
}

} // namespace

class CustFindDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        // Region 01 with 0101 below it and 09, a sub-region renumbered away from its parent's code.
        ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东'), ('0101', '10101', '上海'), "
                   "('09', '10102', '杭州'), ('02', '102', '华北'), ('012', '103', '别处')");
        ExecuteSQL("INSERT INTO CustType (CustTypeID, CustType) VALUES ('001', '批发客户'), ('002', '零售')");
        // The code 101 contains 01, so a loose comparison by code would also find M20 when the pay
        // type with code 01 is asked for.
        ExecuteSQL("INSERT INTO PayType (PayTypeID, PayType) VALUES ('01', '刷卡'), ('101', '月结')");
        ExecuteSQL("INSERT INTO MMFPriceType (MMFPriceTypeID, Name) VALUES ('P1', '会员价')");
        // Each member is given values that set it apart for certain inputs. M12 holds "12" in its
        // number, while M20 below holds it in its pinyin code LS12, so one search text must look
        // in both fields.
        addFindMember("M12", "张三", {{"PYDM", "ZS"}, {"Properties", "2024-06-01"}, {"CityID", "01"}, {"Tag", "√"},
                                      {"Tel", "021-555"}, {"CustTypeID", "001"}, {"PayTypeID", "01"},
                                      {"VIPGrade", "金卡"}, {"Saler", "赵六"}, {"MMFPriceTypeID", "P1"}});
        addFindMember("M20", "李四", {{"PYDM", "LS12"}, {"Properties", "2025-02-03"}, {"CityID", "0101"}, {"Tag", ""},
                                      {"Tel", "010-555"}, {"CustTypeID", "002"}, {"PayTypeID", "101"},
                                      {"Address", "南京路1号"}, {"LinkNM", "小李"}});
        // M30 has an empty opening date and no Tag at all, which covers the empty-date switch and
        // the unmarked search.
        addFindMember("M30", "王五", {{"CityID", "09"}, {"Properties", ""}, {"memo2", "老客户"}, {"OtherDes", "加盟"}});
        // Opened one day before the default range begins on 2000-01-01, so the default search must
        // leave M40 out.
        addFindMember("M40", "赵六", {{"CityID", "02"}, {"Properties", "1999-12-31"}, {"BandType", "2"},
                                      {"LinkNMTel", "139"}});
        // Opened after the test's fixed day, so M50 falls outside the default range at its other
        // end. Its region 012 starts like 01 but has tree code 103.
        addFindMember("M50", "孙七", {{"CityID", "012"}, {"Properties", "2030-01-01"}});
        // SO2 has no customer: in SQL a NOT IN over a list holding NULL finds no rows, so the
        // search for members without orders must not trip over it. SO3 is M20's order from March
        // of another year, which must not count for March 2026.
        ExecuteSQL("INSERT INTO SO (SOID, CustomerID, FillDate) VALUES ('SO1', 'M12', ?), ('SO2', NULL, ?), "
                   "('SO3', 'M20', ?)",
                   {QDateTime(QDate(2026, 3, 5), QTime(10, 0)), QDateTime(QDate(2026, 3, 6), QTime(10, 0)),
                    QDateTime(QDate(2025, 3, 6), QTime(10, 0))});
        ExecuteSQL("INSERT INTO SOList (SOID, MatID) VALUES ('SO1', 'A'), ('SO2', 'A'), ('SO3', 'A')");
    }
    MsgRecorder msgs;
};

TEST_F(CustFindDataDbTest, EachInputFindsItsMembers)
{
    // The day is passed in, so the default end of the range and the expected members do not depend
    // on the clock.
    const QDate today(2026, 12, 15);
    using Input = CustFindData::FindInput;
    struct Case {
        const char* what;
        std::function<void(Input&)> fill;
        QStringList found;
    };
    // Each case changes only the inputs it names and leaves the rest at their defaults. That is
    // why M40 and M50 are missing even from the root region: their opening dates exclude them.
    const Case cases[] = {
        // The defaults: the opening dates 2000-01-01 to today, empty dates included.
        {"defaults", [](Input&) {}, {"M12", "M20", "M30"}},
        {"empty dates left out", [](Input& in) { in.withEmptyDates = false; }, {"M12", "M20"}},
        {"opening range", [](Input& in) { in.beginDate = "2025-01-01"; in.endDate = "2031-01-01"; in.withEmptyDates = false; },
         {"M20", "M50"}},
        {"number or pinyin holds 12", [](Input& in) { in.code = "12"; }, {"M12", "M20"}},
        {"wildcards typed are plain", [](Input& in) { in.code = "1%"; }, {}},
        {"name", [](Input& in) { in.name = "李"; }, {"M20"}},
        {"telephone begins", [](Input& in) { in.tel = "021"; }, {"M12"}},
        {"price type by name", [](Input& in) { in.priceType = "会员价"; }, {"M12"}},
        {"unknown price type", [](Input& in) { in.priceType = "批发价"; }, {}},
        {"contact", [](Input& in) { in.linkNM = "小"; }, {"M20"}},
        {"customer type by name", [](Input& in) { in.custType = "零售"; }, {"M20"}},
        {"salesman", [](Input& in) { in.saler = "赵"; }, {"M12"}},
        {"region with sub-regions", [](Input& in) { in.cityId = "01"; }, {"M12", "M20", "M30"}},
        {"region alone", [](Input& in) { in.cityId = "01"; in.withSubRegions = false; }, {"M12"}},
        {"root region", [](Input& in) { in.cityId = "1"; }, {"M12", "M20", "M30"}},
        {"marked", [](Input& in) { in.byTag = true; }, {"M12"}},
        {"not marked, empty and NULL alike", [](Input& in) { in.byTag = true; in.tagged = false; }, {"M20", "M30"}},
        {"grade", [](Input& in) { in.grade = "金"; }, {"M12"}},
        {"intention", [](Input& in) { in.otherDes = "加盟"; }, {"M30"}},
        {"remark", [](Input& in) { in.memo2 = "老"; }, {"M30"}},
        {"address", [](Input& in) { in.address = "南京"; }, {"M20"}},
        {"pay type by its own code", [](Input& in) { in.payType = "刷卡"; }, {"M12"}},
        {"without orders in March 2026",
         [](Input& in) { in.withoutOrders = true; in.orderFrom = QDate(2026, 3, 1); in.orderTo = QDate(2026, 3, 31); },
         {"M20", "M30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh input for each case keeps one case's settings from reaching the next.
        Input in;
        c.fill(in);
        const CustFindData::MemberFind found = CustFindData::FindCondition(in, today);
        EXPECT_EQ(membersFound(found.where), c.found);
        EXPECT_FALSE(found.points.isSet());
    }
    // No case may raise a message, not even the unknown price type, which simply finds nobody.
    EXPECT_EQ(msgs.count(), 0);

    // A region renumbered into 01's subtree is found by its tree code, one
    // whose code merely begins with 01 is not.
    CustFindData::FindInput in;
    // The wide date range lets M50 in by date, so its region alone must exclude it. M30 is in the
    // subtree but drops out here because its date is empty.
    in.cityId = "01";
    in.withEmptyDates = false;
    in.beginDate = "1990-01-01";
    in.endDate = "2040-01-01";
    EXPECT_EQ(membersFound(CustFindData::FindCondition(in, today).where), (QStringList{"M12", "M20"}));

    // The points period goes with the condition and adds nothing to it.
    in = CustFindData::FindInput();
    in.byPointsDates = true;
    in.pointsFrom = QDate(2026, 1, 1);
    in.pointsTo = QDate(2026, 6, 30);
    const CustFindData::MemberFind withPoints = CustFindData::FindCondition(in, today);
    // Compares the condition itself with that of a default input, not just the members found, so a
    // points clause that happens to change nothing would still fail.
    EXPECT_EQ(withPoints.where, CustFindData::FindCondition(CustFindData::FindInput(), today).where);
    EXPECT_EQ(withPoints.points.from, QDate(2026, 1, 1));
    EXPECT_EQ(withPoints.points.to, QDate(2026, 6, 30));
}

TEST_F(CustFindDataDbTest, DropDownsListMembersPriceAndPayTypes)
{
    // K1 has no member mark and sorts before M12, so it would head the list if customers who are
    // not members were let in.
    InsertRow("Customer", {{"CustomerID", "K1"}, {"Name", "非会员"}});
    // The argument limits the list: three of the five members come back, lowest numbers first.
    EXPECT_EQ(CustFindData::MemberCodes(3), (QStringList{"M12", "M20", "M30"}));
    EXPECT_TRUE(CustFindData::PriceTypeNames().contains("会员价"));
    const QStringList pay = CustFindData::PayTypeNames();
    // The expected order is that of the codes compared as text, '01' before '101'.
    EXPECT_LT(pay.indexOf("刷卡"), pay.indexOf("月结"));
}
