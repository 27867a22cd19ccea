// The statements of the three shop sales reports: which bills each counts,
// the members' points, the profit columns and the takings columns against
// Money, the shop, customer and shop-type filters, the pay-type columns, the
// member layout's extra rows and the delivered layouts.

#include "OutBillFixture.h"

#include "FormStyle.h"
#include "ShopSalesReportData.h"
#include "SqlListModel.h"

#include <QSqlRecord>

namespace {

using namespace ShopSalesReportData;

// Wraps a loaded list for reading by field name. Copies share one model, which lives as long as
// any of them.
struct SsrRows {
    std::shared_ptr<SqlListModel> rows;
    int count() const { return rows->rowCount(); }
    int find(const char* field, const QString& value) const
    {
        // Returns the first row whose trimmed text equals the value, or -1 if there is none. The
        // parameter hides the method of the same name, hence this->value.
        for (int r = 0; r < count(); ++r)
            if (this->value(r, field).toString().trimmed() == value)
                return r;
        return -1;
    }
    QVariant value(int row, const char* field) const
    {
        // Reads the edit role instead of the display role, so comparisons work on the value and
        // not on a text formatted for the screen.
        return rows->index(row, rows->fieldColumn(QString::fromLatin1(field))).data(Qt::EditRole);
    }
    Money money(int row, const char* field) const { return Money::fromVariant(value(row, field)); }
    QStringList texts(const char* field) const
    {
        QStringList out;
        for (int r = 0; r < count(); ++r)
            out << value(r, field).toString().trimmed();
        return out;
    }
    // A field the statement doesn't return has a negative column number.
    bool hasField(const QString& field) const { return rows->fieldColumn(field) >= 0; }
};

// Uses EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
// value.
SsrRows ssrOpen(const ListSqlParts& parts)
{
    auto m = std::make_shared<SqlListModel>();
    const SqlCondition statement = parts.Assemble();
    EXPECT_TRUE(m->open(statement.sql, statement.params));
    // Loads all rows now, so that count() and the loops over the rows don't depend on how much the
    // model has read so far.
    m->fetchAll();
    return {m};
}

Money m(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

} // namespace

class ShopSalesReportDataDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // The skip has to be asked for again here, since it ended only the base SetUp; the inserts
        // below need the database.
        if (IsSkipped())
            return;
        today = QDate::currentDate();
        InsertRow("Series", {{"SeriesID", "S1"}, {"TreeID", "1S1"}, {"Name", "上衣"}});
        // The profit report leaves out goods without a category, so the goods present now all get
        // S1. Goods a test adds later must bring their own SeriesID.
        ExecuteSQL("UPDATE MMF SET SeriesID = 'S1'");
    }
    // A POS bill of customer at 101 filled today, with more header values.
    static void pos(const QString& number, const QString& customer, const QVariantMap& more = {})
    {
        // The extra values are inserted last and replace defaults of the same key, so a test can
        // override even IsPos or CustomerID.
        QVariantMap header{{"IsPos", "√"}, {"CustomerID", customer}};
        for (auto it = more.begin(); it != more.end(); ++it)
            header.insert(it.key(), it.value());
        bill(number, header);
    }
    // The kind is the name of the pay type, such as 现金, although the column is called PayTypeID;
    // the code, such as 000, is not what a payment stores here.
    static void pay(const QString& number, const QString& kind, const char* total)
    {
        InsertRow("MatOutPayType", {{"MatIOID", number}, {"PayTypeID", kind}, {"Total", total}});
    }
    static void member(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap v{{"CustomerID", id}, {"Name", name}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow("Customer", v);
    }
    // Covers the last 30 days including today, with no shop, customer or type set. Tests date
    // their bills inside this range.
    ReportFilter all() const
    {
        ReportFilter f;
        f.Begin = today.addDays(-30);
        f.End = today;
        return f;
    }
    QDate today;
};

// The expected figures come from P1 and P2 alone: 3 x 10 - 5 = 25 in amount and 3 - 1 = 2 in
// quantity. Count is 4 because it counts lines, not bills.
TEST_F(ShopSalesReportDataDbTest, MemberSalesCountPosBillsOfMembersOnly)
{
    member("V01", "会员甲", {{"VipNumber", "8801"}, {"State", "正常"}, {"VIPGrade", "金卡"}, {"IsInvalid", 1}});
    pos("P1", "V01");
    for (int i = 0; i < 3; ++i)
        line("P1", "M1", {{"Qty", 1}, {"Total", 10}});
    // A return lowers the amount, the quantity and the points.
    pos("P2", "V01");
    line("P2", "M1", {{"Qty", -1}, {"Total", -5}});
    // Never counted: the walk-in customer, supply, not-sale and wholesale bills.
    pos("W1", "000");
    pos("S1", "V01", {{"IsSupply", "√"}});
    pos("N1", "V01", {{"IsNotSale", "√"}});
    bill("B1", {{"CustomerID", "V01"}});
    // Quantity 7 and amount 70 are unlike the counted lines, so a bill that slipped in would shift
    // the sums visibly.
    for (const char* number : {"W1", "S1", "N1", "B1"})
        line(number, "M1", {{"Qty", 7}, {"Total", 70}});

    const SsrRows rows = ssrOpen(VipParts(all()));
    // The whole list is compared, which shows that the walk-in customer 000 has no row and that
    // reading row 0 below is valid.
    ASSERT_EQ(rows.texts("CustomerID"), QStringList{"V01"});
    EXPECT_EQ(rows.value(0, "CustomerNM").toString(), "会员甲");
    EXPECT_EQ(rows.value(0, "VipNumber").toString(), "8801");
    EXPECT_EQ(rows.value(0, "State").toString(), "正常");
    EXPECT_EQ(rows.value(0, "VipGrade").toString(), "金卡");
    EXPECT_EQ(rows.value(0, "InValid").toString(), "已冻结");
    EXPECT_EQ(rows.value(0, "Count").toInt(), 4);
    EXPECT_EQ(rows.money(0, "Total"), m("25"));
    EXPECT_EQ(rows.money(0, "Qty"), m("2"));
    EXPECT_EQ(rows.money(0, "ConsumeTotal"), m("25")); // a unit of 1, points off

    // The shop box: a known shop restricts, an unknown name leaves all.
    struct Case {
        const char* locate;
        int rows;
    };
    // 二仓 exists but has no bill here, so it gives an empty list, while the unknown name gives the
    // same row as no shop at all.
    for (const Case& c : {Case{"二仓", 0}, Case{"总仓", 1}, Case{"没有这个仓", 1}}) {
        ReportFilter f = all();
        f.Locate = QString::fromUtf8(c.locate);
        EXPECT_EQ(ssrOpen(VipParts(f)).count(), c.rows) << c.locate;
    }
}

TEST_F(ShopSalesReportDataDbTest, PointsAreRoundedHalfAwayFromZero)
{
    const struct {
        const char* id;
        const char* total;
    } sales[] = {{"V1", "95"}, {"V2", "99.5"}, {"V3", "-95"}, {"V4", "0.35"}};
    // One text serves as the customer's code and name and as the bill number, so each member has
    // exactly one bill and one amount.
    for (const auto& s : sales) {
        member(QString::fromLatin1(s.id), QString::fromLatin1(s.id));
        pos(QString::fromLatin1(s.id), QString::fromLatin1(s.id));
        line(QString::fromLatin1(s.id), "M1", {{"Qty", 1}, {"Total", s.total}});
    }
    struct Case {
        bool pointOn;
        const char* unit;
        const char* v1, *v2, *v3, *v4;
    };
    // Points are the amount divided by the unit. With the option on they are whole numbers: 9.95
    // becomes 10, while an exact half goes to the lower number, 9.5 to 9 and -9.5 to -10. With it
    // off they keep four decimals, so 95 / 3 gives 31.6667.
    const Case cases[] = {{true, "10", "9", "10", "-10", "0"},
                          {false, "10", "9.5", "9.95", "-9.5", "0.035"},
                          {false, "3", "31.6667", "33.1667", "-31.6667", "0.1167"},
                          // A unit of 0 counts as 1.
                          {true, "0", "95", "99", "-95", "0"}};
    for (const Case& c : cases) {
        // The settings must be in place before VipParts is called. The same four bills give
        // different points each time, so points are worked out for the report and not stored with
        // the bill.
        gSettings.OptConsumePoint = c.pointOn;
        gSettings.OptConsumeUnit = m(c.unit);
        const SsrRows rows = ssrOpen(VipParts(all()));
        ASSERT_EQ(rows.count(), 4);
        const char* expected[] = {c.v1, c.v2, c.v3, c.v4};
        // Rows are looked up by customer code, so the order of the report doesn't matter here.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rows.money(rows.find("CustomerID", sales[i].id), "ConsumeTotal"), m(expected[i]))
                << c.pointOn << " " << c.unit << " " << sales[i].total;
    }
}

TEST_F(ShopSalesReportDataDbTest, ProfitPerGoodsWithAveragesAndSizes)
{
    // The width decides how many size columns the statement returns: 15 gives Size1 to Size15 and
    // no Size16, as the last lines of this test check.
    gSettings.OptSizeWidth = 15;
    // The retail price of 300 yields the retail total of C3: 3 x 300 = 900. Its lines carry no
    // quoted total, so QuoteTotal1 is 0 - 800 = -800.
    BillLineFixture::Goods("M3", "C3", {{"SeriesID", "S1"}, {"RetailPrice", "300"}});
    // No category has the code NONE, so M4 belongs to none and must stay out of the list although
    // it is sold on a counted bill.
    BillLineFixture::Goods("M4", "D4", {{"SeriesID", "NONE"}});
    // 10 pieces for 500 at a cost of 300, in two bills; the walk-in customer counts.
    pos("P1", "000");
    line("P1", "M1", {{"Qty", 6}, {"Size15", 6}, {"Total", 300}, {"CostTotal", 180}, {"QuoteTotal", 360}});
    pos("P2", "C01");
    line("P2", "M1", {{"Qty", 4}, {"Size1", 4}, {"Total", 200}, {"CostTotal", 120}, {"QuoteTotal", 240}});
    // A sale and its return: no quantity, no amount.
    pos("P3", "000");
    // The quantities cancel to 0, yet B2 stays listed. Its averages and its rate must come out as
    // 0 instead of dividing by zero.
    line("P3", "M2", {{"Qty", 2}, {"Total", 100}, {"CostTotal", 60}});
    line("P3", "M2", {{"Qty", -2}, {"Total", -100}, {"CostTotal", -60}});
    // Averages and rates rounded half away from zero.
    line("P3", "M3", {{"Qty", 3}, {"Total", 800}, {"CostTotal", "701.24"}});
    // Not listed: goods without a category, not-sale and wholesale bills.
    line("P3", "M4", {{"Qty", 1}, {"Total", 10}});
    pos("N1", "000", {{"IsNotSale", "√"}});
    bill("B1");
    for (const char* number : {"N1", "B1"})
        line(number, "M1", {{"Qty", 5}, {"Total", 999}});

    const SsrRows rows = ssrOpen(ProfitParts(all()));
    // Fixes both the goods listed and their order by code, on which the loop below relies when it
    // matches rows 0 to 2 with a1, b2 and c3.
    ASSERT_EQ(rows.texts("Code"), (QStringList{"A1", "B2", "C3"}));
    struct Expect {
        const char* field;
        const char* a1, *b2, *c3;
    };
    // For A1 the price is 500 / 10 = 50, the profit 500 - 300 = 200, and QuoteTotal1 is 360 + 240
    // - 500 = 100. For C3 the averages keep four decimals, 800 / 3 = 266.6667, and the rate two,
    // 98.76 / 800 = 12.345% shown as 12.35.
    const Expect expected[] = {{"Qty", "10", "0", "3"},
                               {"Total", "500", "0", "800"},
                               {"Price", "50", "0", "266.6667"},
                               {"CostPrice", "30", "0", "233.7467"},
                               {"CostTotal", "300", "0", "701.24"},
                               {"Profit", "200", "0", "98.76"},
                               {"ProfitRate", "40", "0", "12.35"},
                               {"QuoteTotal1", "100", "0", "-800"},
                               {"RetailTotal", "0", "0", "900"},
                               {"Size1", "4", "0", "0"},
                               {"Size15", "6", "0", "0"}};
    for (const Expect& e : expected)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(rows.money(r, e.field), m(r == 0 ? e.a1 : r == 1 ? e.b2 : e.c3)) << e.field << " row " << r;
    EXPECT_EQ(rows.value(0, "SeriesNM").toString(), "上衣");
    EXPECT_TRUE(rows.hasField("Size15"));
    EXPECT_FALSE(rows.hasField("Size16"));
}

TEST_F(ShopSalesReportDataDbTest, TakingsSumBillsPerDateWithTheirPayments)
{
    const QList<PayTypeColumn> types = PayTypes();
    QStringList ids;
    for (const PayTypeColumn& p : types)
        ids << p.id;
    // The delivered pay types, in code order.
    EXPECT_EQ(ids, (QStringList{"000", "CASHPAPER", "MEMORYCARD"}));

    const QDate yesterday = today.addDays(-1);
    // The discount total is quantity times this price less the amount. Yesterday gives 3 x 60 -
    // 150.125 = 29.875, shown as 29.88; today gives 2 x 60 - 180 = -60.
    ExecuteSQL("UPDATE MMF SET QuotePrice = 60 WHERE MatID = 'M1'");
    // Yesterday: two shops, paid in cash with change.
    pos("T1", "000", {{"FillDate", yesterday}});
    line("T1", "M1", {{"Qty", 2}, {"Total", 100}});
    pay("T1", "现金", "120");
    pay("T1", "找赎", "20");
    // The not-sale mark doesn't keep a bill out of the takings, unlike in the member and profit
    // reports. T2 is also at another shop and still joins the row of its date.
    pos("T2", "000", {{"FillDate", yesterday}, {"LocateID", "102"}, {"IsNotSale", "√"}});
    line("T2", "M1", {{"Qty", 1}, {"Total", "50.125"}});
    pay("T2", "现金", "50.125");
    // Today: a card-only bill, and a voucher beyond the amount.
    pos("T3", "000");
    line("T3", "M1", {{"Qty", 1}, {"Total", 80}});
    pay("T3", "储值卡", "90");
    pay("T3", "找赎", "10");
    pos("T4", "000");
    line("T4", "M1", {{"Qty", 1}, {"Total", 100}});
    pay("T4", "现金券", "120");
    pay("T4", "现金", "10");
    pay("T4", "找赎", "30");
    // Supply and wholesale bills never count.
    pos("S1", "000", {{"IsSupply", "√"}});
    bill("B1");
    for (const char* number : {"S1", "B1"}) {
        line(number, "M1", {{"Qty", 9}, {"Total", 900}});
        pay(number, "现金", "900");
    }

    // The second pass deletes the card pay type and expects the same figures, since the card has a
    // fixed column that doesn't depend on the list of pay types. The deletion isn't undone, so
    // this pass has to come last.
    for (bool cardPayType : {true, false}) {
        if (!cardPayType)
            ExecuteSQL("DELETE FROM PayType WHERE PayType = '储值卡'");
        const SsrRows rows = ssrOpen(TakingsParts(all(), PayTypes()));
        ASSERT_EQ(rows.count(), 2) << cardPayType;
        struct Expect {
            const char* field;
            const char* first, *second;
        };
        // Sums are rounded once, after adding: 120 + 50.125 = 170.125 shows as 170.13. Today's
        // PayTotal is 120 + 90 + 10 = 220, and less the 40 recorded as change it leaves 180.
        // ForgetCashPaper is the part of the voucher beyond the bill, 120 - 100 = 20.
        const Expect expected[] = {
            {"Qty", "3", "2"},
            {"Total", "150.13", "180"},
            {"DiscountTotal", "29.88", "-60"},
            {"PayTotalCashPaper", "0", "120"},
            {"PayTotalMemoryCard", "0", "90"},
            {"PayTotal000", "170.13", "10"},
            {"PayTotal", "170.13", "220"},          // the card counted once
            {"PayTotalPayBack", "20", "40"},
            {"FactPayTotalPayBack", "20", "20"},    // T4 gives 130 - 120 back, not the 30 recorded
            {"ForgetCashPaper", "0", "20"},
            {"ResultTotal", "150.13", "180"},       // T3: 90 - 10; T4: 130 - 30
        };
        for (const Expect& e : expected) {
            EXPECT_EQ(rows.money(0, e.field), m(e.first)) << e.field << " " << cardPayType;
            EXPECT_EQ(rows.money(1, e.field), m(e.second)) << e.field << " " << cardPayType;
        }
        // The rows run from the earlier date to the later, as the first and second columns of the
        // table assume.
        EXPECT_EQ(rows.value(0, "FillDate").toDateTime().date(), yesterday);
    }
}

TEST_F(ShopSalesReportDataDbTest, TakingsFiltersAndPayTypeColumns)
{
    member("A1", "甲一");
    // Code A10 begins with A1, so a customer filter that compared only the beginning would let K2
    // in.
    member("A10", "甲十");
    BillLineFixture::Locate("201", "201", "一店");
    // A child of the shop renumbered to another code, a shop whose code only
    // begins like it, and an agent's shop.
    BillLineFixture::Locate("305", "20101", "一店仓");
    BillLineFixture::Locate("2019", "103", "另一店");
    InsertRow("Locate", {{"LocateID", "401"}, {"TreeID", "401"}, {"Name", "加盟店"}, {"LocateType", "加盟代理店"}});
    const struct {
        const char* number;
        const char* customer;
        const char* locate;
    } bills[] = {{"K1", "A1", "201"}, {"K2", "A10", "305"}, {"K3", "A1", "2019"}, {"K4", "A1", "401"}};
    // The quantities 1, 10, 100 and 1000 make each sum readable digit by digit: 1101 means K1, K3
    // and K4 were counted and K2 was not.
    int qty = 1;
    for (const auto& b : bills) {
        pos(QString::fromLatin1(b.number), QString::fromLatin1(b.customer), {{"LocateID", b.locate}});
        line(QString::fromLatin1(b.number), "M1", {{"Qty", qty}, {"Total", 10 * qty}});
        qty *= 10;
    }
    struct Case {
        const char* customer;
        const char* locate;
        const char* type;
        const char* qty;
    };
    // 一店 takes in 305 because its tree code 20101 lies under 201, and leaves out 2019, whose tree
    // code is 103, so the tree code decides and not the shop code. An unknown customer name
    // doesn't restrict the takings.
    const Case cases[] = {{"", "", "", "1111"},
                          {"甲一", "", "", "1101"},     // not A10
                          {"无此客户", "", "", "1111"},
                          {"", "一店", "", "11"},       // the shop and its renumbered child
                          {"甲一", "一店", "", "1"},
                          {"", "", "自营店", "111"},
                          {"", "", "加盟代理店", "1000"}};
    for (const Case& c : cases) {
        ReportFilter f = all();
        f.Customer = QString::fromUtf8(c.customer);
        f.Locate = QString::fromUtf8(c.locate);
        f.LocateType = QString::fromUtf8(c.type);
        const SsrRows rows = ssrOpen(TakingsParts(f, PayTypes()));
        // All bills are filled today, so each filter must leave a single row holding the sum.
        ASSERT_EQ(rows.count(), 1) << c.customer << c.locate << c.type;
        EXPECT_EQ(rows.money(0, "Qty"), m(c.qty)) << c.customer << c.locate << c.type;
    }

    // A pay type added later gets its column from the next reading of the pay
    // types on; a code that cannot name a column gets none. Names are bound.
    const QList<PayTypeColumn> before = PayTypes();
    // The quote in the name would break the statement if the name were written into its text.
    InsertRow("PayType", {{"PayTypeID", "001"}, {"PayType", "银联'卡"}});
    InsertRow("PayType", {{"PayTypeID", "X-1"}, {"PayType", "其它"}});
    pay("K1", "银联'卡", "7.5");
    EXPECT_FALSE(ssrOpen(TakingsParts(all(), before)).hasField("PayTotal001"));
    QStringList ids;
    for (const PayTypeColumn& p : PayTypes())
        ids << p.id;
    // 001 takes its place in code order, and X-1 is missing because its hyphen can't be part of a
    // column name.
    EXPECT_EQ(ids, (QStringList{"000", "001", "CASHPAPER", "MEMORYCARD"}));
    const SsrRows rows = ssrOpen(TakingsParts(all(), PayTypes()));
    // K1 has the one payment in this test, so the new column and the overall total must both show
    // 7.5.
    EXPECT_EQ(rows.money(0, "PayTotal001"), m("7.5"));
    EXPECT_EQ(rows.money(0, "PayTotal"), m("7.5"));
    // Each column once: the delivered voucher and card pay types are the fixed columns.
    const QSqlRecord record = rows.rows->record();
    QStringList payColumns;
    // Collects every column beginning with PayTotal, so a doubled or unexpected one would show up.
    // FactPayTotalPayBack begins otherwise and isn't collected. The comparison also fixes the
    // order, with the fixed columns before those per pay type.
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).startsWith("PayTotal", Qt::CaseInsensitive))
            payColumns << record.fieldName(i).toLower();
    EXPECT_EQ(payColumns, (QStringList{"paytotalcashpaper", "paytotalmemorycard", "paytotal", "paytotalpayback",
                                       "paytotal000", "paytotal001"}));
}

// The delivered layout lacks the State field, which is checked first; otherwise the later checks
// could pass without anything having been added.
TEST_F(ShopSalesReportDataDbTest, FormatAddsStateAndGradeOnce)
{
    EXPECT_TRUE(FormStyle::Exists(VipLayoutId));
    EXPECT_TRUE(FormStyle::GetFieldCaption(VipLayoutId, "State").isEmpty());
    EXPECT_TRUE(EnsureVipGradeFields());
    EXPECT_EQ(FormStyle::GetFieldCaption(VipLayoutId, "State"), "当前状态");
    EXPECT_EQ(FormStyle::GetFieldCaption(VipLayoutId, "VipGrade"), "等级");
    const int fields = FormStyle::Load(VipLayoutId).size();
    // The result says whether fields were added, so a second call returns false and must leave the
    // number of fields as it was.
    EXPECT_FALSE(EnsureVipGradeFields());
    EXPECT_EQ(FormStyle::Load(VipLayoutId).size(), fields);
}

// Checks that each layout field has a column in its statement; columns without a layout field are
// allowed. No bills are needed, since an empty result still has its columns.
TEST_F(ShopSalesReportDataDbTest, DeliveredLayoutsNameTheReportsColumns)
{
    // Must be set before ProfitParts is called, because the width decides how many size columns
    // that statement offers to the layout.
    gSettings.OptSizeWidth = 20;
    const QList<QPair<QString, ListSqlParts>> reports{{VipLayoutId, VipParts(all())},
                                                      {ProfitLayoutId, ProfitParts(all())},
                                                      {TakingsLayoutId, TakingsParts(all(), PayTypes())}};
    for (const auto& [layout, parts] : reports) {
        const SsrRows rows = ssrOpen(parts);
        const QList<LayoutField> fields = FormStyle::Load(layout);
        // An empty or nearly empty layout would let the loop below pass without checking much.
        EXPECT_GE(fields.size(), 8) << qPrintable(layout);
        for (const LayoutField& f : fields)
            EXPECT_TRUE(rows.hasField(f.FieldNM)) << qPrintable(layout) << " " << qPrintable(f.FieldNM);
    }
}

// Adding 0.1 three times in binary floating point doesn't give exactly 0.3, so this fails if the
// footer sums as doubles.
TEST_F(ShopSalesReportDataDbTest, FooterTotalsOfTheTakingsAreExact)
{
    for (int i = 0; i < 3; ++i) {
        const QString number = QStringLiteral("F%1").arg(i);
        // Each bill gets a date of its own, so the report has three rows for the footer to add up
        // instead of one row already summed.
        pos(number, "000", {{"FillDate", today.addDays(-i)}});
        line(number, "M1", {{"Qty", 1}, {"Total", "0.1"}});
        pay(number, "现金", "0.1");
    }
    SqlListModel list;
    const SqlCondition statement = TakingsParts(all(), PayTypes()).Assemble();
    ASSERT_TRUE(list.open(statement.sql, statement.params));
    const QList<int> columns{list.fieldColumn("Total"), list.fieldColumn("PayTotal")};
    const ListTotals& t = list.totals(columns);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.sums.value(columns[0]), m("0.3"));
    EXPECT_EQ(t.sums.value(columns[1]), m("0.3"));
}
