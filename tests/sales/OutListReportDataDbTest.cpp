// The statements of the goods shipped detail and the sales history: which
// bills each lists, the profit and rounding columns against Money, the date,
// warehouse, goods and discount filters, the user's warehouse scope, the
// customer box, the history's sort and the delivered layout.

#include "OutBillFixture.h"

#include "CachedTableModel.h"
#include "FormStyle.h"
#include "OutListReportData.h"
#include "SqlListModel.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using namespace OutListReportData;

// The model sits behind a shared pointer, so copies of this struct, such as the one olrOpen
// returns, read the same rows and keep them alive.
struct OlrRows {
    std::shared_ptr<CachedTableModel> rows;
    int count() const { return rows->rowCount(); }
    QVariant value(int row, const char* field) const { return rows->value(row, QString::fromLatin1(field)); }
    Money money(int row, const char* field) const { return Money::fromVariant(value(row, field)); }
    QStringList texts(const char* field) const
    {
        // Values come back trimmed and in row order. Tests that don't care about the order sort
        // the result; the others check the statement's own order with it.
        QStringList out;
        for (int r = 0; r < count(); ++r)
            out << value(r, field).toString().trimmed();
        return out;
    }
};

// The model is built with empty arguments and gets its rows from the assembled statement alone, so
// a test sees what the report's SQL and its bound values yield.
OlrRows olrOpen(const ListSqlParts& parts)
{
    auto m = std::make_shared<CachedTableModel>(QString(), QString(), QStringList());
    m->openStatement(parts.Assemble());
    return {m};
}

} // namespace

class OutListReportDataDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it has to be asked for
        // again before going on here.
        if (IsSkipped())
            return;
        today = QDate::currentDate();
    }
    // A bill of customer C01 at 101 filled today with one line of goods matId.
    void billWithLine(const QString& number, const QString& matId, const QVariantMap& header,
                      const QVariantMap& lineValues)
    {
        bill(number, header);
        line(number, matId, lineValues);
    }
    // Switches off the fill date range and leaves the other fields at their defaults, so a test
    // sets just the filter it is about.
    DetailFilter allDates() const
    {
        DetailFilter f;
        f.ByFillDate = false;
        return f;
    }
    // The range runs from 30 days back up to and including today. A bill filled today lies on its
    // upper end, and one filled 40 days ago falls outside.
    HistoryFilter thisMonth() const
    {
        HistoryFilter f;
        f.From = today.addDays(-30);
        f.To = today;
        return f;
    }
    QDate today;
};

// All bills carry the same goods and amount, so the header mark alone decides which list a bill
// appears in.
TEST_F(OutListReportDataDbTest, TheDetailListsWholesaleBillsTheHistoryAlsoPosAndNotSale)
{
    struct Case {
        const char* number;
        const char* flag; // the header column marked "√"
        bool inDetail, inHistory;
    };
    const Case cases[] = {{"W1", "", true, true},
                          {"P1", "IsPos", false, true},
                          {"S1", "IsSupply", false, false},
                          {"N1", "IsNotSale", false, true}};
    for (const Case& c : cases) {
        QVariantMap header;
        // An empty flag adds no header column, which leaves W1 a plain wholesale bill.
        if (*c.flag)
            header.insert(QString::fromLatin1(c.flag), "√");
        billWithLine(c.number, "M1", header, {{"Qty", 1}, {"Total", 10}});
    }
    // An empty mark or another text is no mark.
    billWithLine("W2", "M1", {{"IsPos", ""}, {"IsNotSale", "×"}}, {{"Qty", 1}, {"Total", 10}});

    QStringList detail{"W2"}, history{"W2"};
    for (const Case& c : cases) {
        if (c.inDetail)
            detail << c.number;
        if (c.inHistory)
            history << c.number;
    }
    // Both sides are sorted before comparing, because membership is checked here and not the order
    // of the rows.
    detail.sort();
    history.sort();
    QStringList listed = olrOpen(DetailParts(allDates())).texts("MatIOID");
    listed.sort();
    EXPECT_EQ(listed, detail);
    listed = olrOpen(HistoryParts(thisMonth())).texts("MatIOID");
    listed.sort();
    EXPECT_EQ(listed, history);
}

// Each case is checked twice: through the C++ functions LineProfit and LineProfitRate, and through
// the columns the two statements compute. This keeps the two calculations in step.
TEST_F(OutListReportDataDbTest, ProfitAndRoundedColumnsAreExactOnBothEngines)
{
    struct Case {
        const char* total;
        const char* cost; // "" stores NULL
        const char* profit, *rate;
    };
    // The rate is the profit in percent of the total, to two places: 200 of 500 gives 40. A total
    // of 0 gives a rate of 0 instead of a division by zero, and a NULL cost counts as 0, so 500 is
    // all profit.
    const Case cases[] = {
        {"0", "5", "-5", "0"},
        {"500", "", "500", "100"},
        {"500", "300", "200", "40"},
        {"800", "701.24", "98.76", "12.35"},   // 12.345 rounds up
        {"300", "299.005", "0.995", "0.33"},   // 0.331666...
        {"-500", "-300", "-200", "40"},         // a red line
        {"7", "7.0005", "-0.0005", "-0.01"},    // -0.00714... rounds away from zero
    };
    int n = 0;
    for (const Case& c : cases) {
        // Des carries the index of the case, so a row can be traced back to its expected values
        // whatever order the lists return.
        QVariantMap values{{"Qty", 1}, {"Total", c.total}, {"Des", QString::number(n)}};
        if (*c.cost)
            values.insert("CostTotal", c.cost);
        billWithLine(QStringLiteral("B%1").arg(n++), "M1", {}, values);
    }
    const OlrRows detail = olrOpen(DetailParts(allDates()));
    const OlrRows history = olrOpen(HistoryParts(thisMonth()));
    // Both counts must match before the loop reads rows by number. The detail and the history may
    // order the rows differently, hence the separate lookups c and h below.
    ASSERT_EQ(detail.count(), n);
    ASSERT_EQ(history.count(), n);
    for (int r = 0; r < n; ++r) {
        const Case& c = cases[detail.value(r, "Des").toInt()];
        const Money total = Money::fromString(c.total), cost = Money::fromString(c.cost);
        EXPECT_EQ(LineProfit(total, cost), Money::fromString(c.profit)) << c.total << " " << c.cost;
        EXPECT_EQ(LineProfitRate(total, cost), Money::fromString(c.rate)) << c.total << " " << c.cost;
        // The detail rounds the profit to cents; the history keeps it whole.
        EXPECT_EQ(detail.money(r, "Profit"), Money::fromString(c.profit).rounded(2)) << c.total << " " << c.cost;
        EXPECT_EQ(detail.money(r, "ProfitRate"), Money::fromString(c.rate)) << c.total << " " << c.cost;
        const Case& h = cases[history.value(r, "Des").toInt()];
        // For a total of 300 and a cost of 299.005 the history shows 0.995 where the detail shows
        // 1.00. For 7 and 7.0005 it keeps -0.0005, which the detail rounds to zero.
        EXPECT_EQ(history.money(r, "Profit"), Money::fromString(h.profit)) << h.total << " " << h.cost;
        EXPECT_EQ(history.money(r, "ProfitRate"), Money::fromString(h.rate)) << h.total << " " << h.cost;
    }

    // The line columns rounded to cents, half away from zero.
    ExecuteSQL("DELETE FROM MatOutList");
    ExecuteSQL("UPDATE MMF SET QuotePrice = 0.335 WHERE MatID = 'M1'");
    // The header B0 is still there after its lines were deleted, so this new line can hang on it
    // and is the one row listed.
    line("B0", "M1", {{"Qty", 3}, {"InfactBackNum", 1}, {"Price", "2.675"}, {"Discount", "89.995"},
                      {"RetailPrice", "-0.335"}, {"CostPrice", "1.005"}, {"Total", "8.025"}});
    const OlrRows one = olrOpen(DetailParts(allDates()));
    ASSERT_EQ(one.count(), 1);
    // Products are rounded after multiplying: 3 x 0.335 = 1.005 shows as 1.01, while rounding the
    // price first would give 3 x 0.34 = 1.02. In the same way 5.35 is 2 x 2.675 and not 2 x 2.68.
    // CheckCount is 3 - 1, the quantity less what came back.
    const QList<QPair<const char*, const char*>> rounded{
        {"InPrice", "2.68"},     {"CheckCount", "2"},      {"BackPrice", "5.35"},   {"Price", "2.68"},
        {"Discount", "90"},      {"Total", "8.03"},        {"CostPrice", "1.01"},   {"QuoteTotal", "1.01"},
        {"RetailPrice", "-0.34"}, {"RetailTotal", "-1.01"}, {"InfactBackNum", "1"}, {"Profit", "8.03"}};
    for (const auto& [field, value] : rounded)
        EXPECT_EQ(one.money(0, field), Money::fromString(value)) << field;
}

// A red bill stores negative quantities and amounts, so plain summing nets it off: 5 - 2 = 3
// pieces, 500 - 200 = 300, and a profit of 200 - 80 = 120.
TEST_F(OutListReportDataDbTest, RedLinesLowerTheFooterTotals)
{
    billWithLine("B1", "M1", {}, {{"Qty", 5}, {"Total", 500}, {"CostTotal", 300}});
    billWithLine("R1", "M1", {{"RedBill", "√"}}, {{"Qty", -2}, {"Total", -200}, {"CostTotal", -120}});
    SqlListModel list;
    const SqlCondition statement = DetailParts(allDates()).Assemble();
    ASSERT_TRUE(list.open(statement.sql, statement.params));
    // The totals are asked for by column number and the sums are keyed by the same numbers, so the
    // field names are resolved once here.
    const QList<int> columns{list.fieldColumn("Qty"), list.fieldColumn("Total"), list.fieldColumn("Profit")};
    const ListTotals& t = list.totals(columns);
    ASSERT_TRUE(t.ok);
    // The red line stays a row of its own; it lowers the sums but not the row count.
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.sums.value(columns[0]), Money::fromInt(3));
    EXPECT_EQ(t.sums.value(columns[1]), Money::fromInt(300));
    EXPECT_EQ(t.sums.value(columns[2]), Money::fromInt(120));
}

// The bills cover three situations: filled today and not posted, filled long ago but posted today,
// and both long ago. With both filters on, a bill must satisfy both ranges, and none does.
TEST_F(OutListReportDataDbTest, FillAndPostingDatesFilterAloneOrTogether)
{
    const QDate old = today.addDays(-40);
    billWithLine("F1", "M1", {{"FillDate", today}}, {{"Qty", 1}});                        // not posted
    billWithLine("F2", "M1", {{"FillDate", old}, {"State", "已入帐"}, {"ConfirmDate", today}}, {{"Qty", 1}});
    billWithLine("F3", "M1", {{"FillDate", old}, {"State", "已入帐"}, {"ConfirmDate", old}}, {{"Qty", 1}});
    struct Case {
        bool byFill, byConfirm;
        QStringList listed;
    };
    const Case cases[] = {{true, false, {"F1"}},
                          {false, true, {"F2"}},
                          {true, true, {}},
                          {false, false, {"F1", "F2", "F3"}}};
    for (const Case& c : cases) {
        DetailFilter f;
        f.ByFillDate = c.byFill;
        // Both ranges are filled in for every case, so the two switches alone decide whether a
        // range takes effect.
        f.FillFrom = f.ConfirmFrom = today.addDays(-5);
        f.FillTo = f.ConfirmTo = today;
        f.ByConfirmDate = c.byConfirm;
        QStringList listed = olrOpen(DetailParts(f)).texts("MatIOID");
        listed.sort();
        EXPECT_EQ(listed, c.listed) << c.byFill << c.byConfirm;
    }
    // The history always takes its range of fill dates.
    HistoryFilter h = thisMonth();
    EXPECT_EQ(olrOpen(HistoryParts(h)).texts("MatIOID"), QStringList{"F1"});
}

TEST_F(OutListReportDataDbTest, GoodsBoxWarehouseAndDiscountFilters)
{
    // The barcodes and mnemonics are chosen so that each search text can match through one field
    // only. "HP" occurs inside both mnemonics but starts neither, and "%" occurs in that of M2
    // alone.
    ExecuteSQL("UPDATE MMF SET BarCode = '6901', PYDM = 'XHPX' WHERE MatID = 'M1'");
    ExecuteSQL("UPDATE MMF SET BarCode = '7702', PYDM = 'BHP%' WHERE MatID = 'M2'");
    billWithLine("G1", "M1", {}, {{"Qty", 1}, {"Discount", 95}, {"LocateID", "101"}});
    billWithLine("G2", "M2", {}, {{"Qty", 1}, {"Discount", 90}, {"LocateID", "10101"}});
    billWithLine("G3", "M2", {{"LocateID", "102"}}, {{"Qty", 1}, {"Discount", 80}, {"LocateID", "102"}});
    // The filter takes a warehouse name, so the name of 101 is read from the table. An empty name
    // would mean no filter, and the subtree case would then test nothing.
    const QString mainName = LookupFieldValue("Locate", "LocateID", "101", "Name");
    ASSERT_FALSE(mainName.isEmpty());
    struct Case {
        const char* code;
        QString locate;
        const char* op;
        const char* discount;
        QStringList listed;
    };
    // An unknown warehouse name leaves the list unrestricted instead of emptying it, and an empty
    // discount drops the condition even with an operator set. Discounts compare as numbers, so
    // "90.0" finds the line stored with 90.
    const Case cases[] = {
        {"A", {}, "=", "", {"G1"}},               // code from its start
        {"77", {}, "=", "", {"G2", "G3"}},        // barcode from its start
        {"HP", {}, "=", "", {"G1", "G2", "G3"}},  // mnemonic anywhere
        {"1", {}, "=", "", {}},                   // not inside a code
        {"P%", {}, "=", "", {"G2", "G3"}},        // "%" matches itself
        {"%", {}, "=", "", {"G2", "G3"}},
        {"", mainName, "=", "", {"G1", "G2"}},    // the warehouse and its subtree
        {"", "二仓", "=", "", {"G3"}},
        {"", "没有的仓库", "=", "", {"G1", "G2", "G3"}},
        {"", {}, ">", "90", {"G1"}},
        {"", {}, "<", "90", {"G3"}},
        {"", {}, "=", "90", {"G2"}},
        {"", {}, "=", "90.0", {"G2"}},
        {"", {}, "", "90", {"G1", "G2", "G3"}},    // no operator, no condition
    };
    for (const Case& c : cases) {
        DetailFilter f = allDates();
        f.Code = QString::fromUtf8(c.code);
        f.Locate = c.locate;
        f.DiscountOperator = QString::fromLatin1(c.op);
        f.Discount = QString::fromLatin1(c.discount);
        QStringList listed = olrOpen(DetailParts(f)).texts("MatIOID");
        listed.sort();
        EXPECT_EQ(listed, c.listed) << c.code << " " << qPrintable(c.locate) << " " << c.op << c.discount;
    }
    // The history's goods box: code or barcode from its start, no mnemonic.
    HistoryFilter h = thisMonth();
    // "HP" is found in the mnemonics alone, so no rows here proves that the history doesn't search
    // them; the detail lists all three bills for the same text.
    h.Code = "HP";
    EXPECT_EQ(olrOpen(HistoryParts(h)).count(), 0);
    h.Code = "69";
    EXPECT_EQ(olrOpen(HistoryParts(h)).texts("MatIOID"), QStringList{"G1"});

    // A discount that is no number is refused before any statement.
    for (const char* text : {"9O", "90%", "1;", "abc"}) {
        // Clearing first makes the count below belong to this text alone: each refusal gives
        // exactly one message. "9O" ends in the letter O, not a zero.
        msgs.clear();
        EXPECT_FALSE(DiscountAccepted(QString::fromLatin1(text))) << text;
        EXPECT_EQ(msgs.count(), 1) << text;
        EXPECT_EQ(msgs.last(), DiscountRefusal) << text;
    }
    msgs.clear();
    // Empty and blank texts pass because they mean no discount filter. Surrounding spaces and a
    // minus sign are accepted too, all without a message.
    for (const char* text : {"", " ", "90", "-1.5", " 85 "})
        EXPECT_TRUE(DiscountAccepted(QString::fromLatin1(text))) << text;
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(OutListReportDataDbTest, HistoryOfOneCustomerInTheUsersWarehouses)
{
    // V01 differs in code, name and card number, so each way of naming the customer can be told
    // apart.
    InsertRow("Customer", {{"CustomerID", "V01"}, {"Name", "会员乙"}, {"VipNumber", "8801"}, {"ISVIP", "√"}});
    billWithLine("C1", "M1", {}, {{"Qty", 1}});
    billWithLine("C2", "M1", {{"CustomerID", "V01"}}, {{"Qty", 1}});
    billWithLine("C3", "M1", {{"CustomerID", "V01"}, {"LocateID", "102"}}, {{"Qty", 1}, {"LocateID", "102"}});
    billWithLine("C4", "M2", {{"CustomerID", "V01"}}, {{"Qty", 1}});

    // A code, name or member card number names the customer.
    struct Typed {
        const char* text;
        const char* name;
    };
    // The result is the customer's name, or an empty text when nobody matches. The text with a
    // quote is compared as a plain value, so it names nobody.
    for (const Typed& t : {Typed{"V01", "会员乙"}, Typed{"会员乙", "会员乙"}, Typed{"8801", "会员乙"},
                           Typed{"C01", "甲客户"}, Typed{"8802", ""}, Typed{"' OR 1=1 --", ""}, Typed{"", ""}})
        EXPECT_EQ(ResolveCustomer(QString::fromUtf8(t.text)), QString::fromUtf8(t.name)) << t.text;

    struct Case {
        const char* customer;
        const char* code;
        QStringList listed;
    };
    // The filter compares names, so typed text has to go through ResolveCustomer first. The raw
    // code "V01" matches no name and therefore doesn't restrict the list. The bills are compared
    // unsorted, which checks the default order as well.
    const Case cases[] = {{"会员乙", "A1", {"C2", "C3"}},
                          {"会员乙", "", {"C2", "C3", "C4"}},
                          {"甲客户", "A1", {"C1"}},
                          {"V01", "A1", {"C1", "C2", "C3"}}, // not a name: every customer
                          {"", "A1", {"C1", "C2", "C3"}}};
    for (const Case& c : cases) {
        HistoryFilter f = thisMonth();
        f.Customer = QString::fromUtf8(c.customer);
        f.Code = QString::fromLatin1(c.code);
        EXPECT_EQ(olrOpen(HistoryParts(f)).texts("MatIOID"), c.listed) << c.customer << " " << c.code;
    }
    // A bill of a warehouse outside the user's scope is in neither list.
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID = ?)", {"101"});
    HistoryFilter f = thisMonth();
    f.Customer = "会员乙";
    f.Code = "A1";
    EXPECT_EQ(olrOpen(HistoryParts(f)).texts("MatIOID"), QStringList{"C2"});
    EXPECT_FALSE(olrOpen(DetailParts(allDates())).texts("MatIOID").contains("C3"));
}

TEST_F(OutListReportDataDbTest, HistorySortMarksAndOrders)
{
    // The mark never returns to None: the first step gives Down, and further steps switch between
    // Up and Down.
    EXPECT_EQ(NextSortMark(SortMark::None), SortMark::Down);
    EXPECT_EQ(NextSortMark(SortMark::Down), SortMark::Up);
    EXPECT_EQ(NextSortMark(SortMark::Up), SortMark::Down);
    // A field the history doesn't sort by, or a mark of None, gives an empty tail. Field names
    // match regardless of case, and Up means descending.
    EXPECT_TRUE(HistorySortTail("Total", SortMark::Down).isEmpty());
    EXPECT_TRUE(HistorySortTail("Code", SortMark::None).isEmpty());
    EXPECT_EQ(HistorySortTail("qty", SortMark::Up), "ORDER BY MatOutList.Qty DESC");

    // Category names sort otherwise than their codes.
    InsertRow("Series", {{"SeriesID", "S1"}, {"TreeID", "1S1"}, {"Name", "Zebra"}});
    // S1 is named Zebra and S2 Apple, so sorting by name gives H2, H1 where sorting by code would
    // give H1, H2.
    InsertRow("Series", {{"SeriesID", "S2"}, {"TreeID", "1S2"}, {"Name", "Apple"}});
    ExecuteSQL("UPDATE MMF SET SeriesID = 'S1' WHERE MatID = 'M1'");
    ExecuteSQL("UPDATE MMF SET SeriesID = 'S2' WHERE MatID = 'M2'");
    billWithLine("H1", "M1", {}, {{"Qty", 1}, {"Model", "b"}});
    billWithLine("H2", "M2", {}, {{"Qty", 3}, {"Model", "a"}});
    struct Case {
        const char* field;
        SortMark mark;
        QStringList order;
    };
    const Case cases[] = {{"SeriesNM", SortMark::Down, {"H2", "H1"}}, {"SeriesNM", SortMark::Up, {"H1", "H2"}},
                          {"Code", SortMark::Down, {"H1", "H2"}},     {"Code", SortMark::Up, {"H2", "H1"}},
                          {"Model", SortMark::Down, {"H2", "H1"}},    {"Qty", SortMark::Up, {"H2", "H1"}},
                          {"Name", SortMark::Down, {"H1", "H2"}}};
    for (const Case& c : cases) {
        ListSqlParts parts = HistoryParts(thisMonth());
        // The tail has to be replaced before the parts are assembled, since olrOpen builds the
        // statement from them.
        parts.TailSql = HistorySortTail(c.field, c.mark);
        const OlrRows rows = olrOpen(parts);
        EXPECT_EQ(rows.texts("MatIOID"), c.order) << c.field << int(c.mark);
        // The category name must neither multiply nor drop bills, so both rows have to be there
        // under every sort.
        EXPECT_EQ(rows.texts("SeriesNM").size(), 2);
    }
}

// Checks one direction: each column of the statement needs a field in the layout, while layout
// fields without a column go unnoticed. Both sides are lowered, so case doesn't matter.
TEST_F(OutListReportDataDbTest, TheDeliveredLayoutHoldsEveryDetailColumn)
{
    QStringList layout;
    for (const LayoutField& f : FormStyle::Load(LayoutId))
        layout << f.FieldNM.trimmed().toLower();
    const SqlCondition statement = DetailParts(allDates()).Assemble();
    // No bill is needed, because the record of an open query describes its columns even when it
    // returns no rows.
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, statement.sql, statement.params));
    const QSqlRecord record = q.record();
    // Guards the loop below, which would pass without checking anything if the record were empty.
    ASSERT_GT(record.count(), 50);
    for (int c = 0; c < record.count(); ++c)
        EXPECT_TRUE(layout.contains(record.fieldName(c).toLower())) << qPrintable(record.fieldName(c));
}
