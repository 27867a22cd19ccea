// The provider statement built in memory: the line carried forward from the
// previous month and the period's movements, the kinds of line, the running
// balances, the header query of the print and the model the grid shows.

#include "../bills/StockBookFixture.h"
#include "DbSession.h"
#include "InPayExData.h"
#include "InPayExModel.h"

#include <QAbstractItemModelTester>

using namespace StockBook;
using namespace InPayExData;

namespace {

// The year is fixed at 2026, so the tests depend on neither the clock nor the current month.
QDateTime at(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// "summary number total|prepay|pay -> left/prepayBalance/net" of a line.
QString lineText(const Line& l)
{
    // An absent amount prints as "-" and a zero as "0", so a test can tell a column that does not
    // apply from one that is nil.
    auto amount = [](const std::optional<Money>& m) { return m ? m->toPlainString() : QStringLiteral("-"); };
    // The arg() call with several texts replaces all markers in one pass, so a percent sign inside
    // a summary or number is not taken for a marker.
    return QStringLiteral("%1 %2 %3|%4|%5 -> %6/%7/%8")
        .arg(l.Summary, l.MatIOID.isEmpty() ? QStringLiteral("-") : l.MatIOID, amount(l.Total), amount(l.PrePayTotal),
             amount(l.PayTotal), l.LeftTotal.toPlainString(), l.EndPrePayTotal.toPlainString(),
             l.MustPayLeft.toPlainString());
}

QStringList linesText(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << lineText(l);
    return out;
}

} // namespace

class InPayExDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the
        // inserts below would run with no database prepared.
        if (IsSkipped())
            return;
        for (const char* id : {"P1", "P2"})
            InsertRow("Provider", {{"ProviderID", QString::fromLatin1(id)}, {"Name", QString::fromLatin1(id) + "鞋业"}});
    }

    // A stock-in bill of one line, posted unless more says otherwise.
    static void stockIn(const char* no, const char* provider, const QDateTime& date, const char* qty,
                        const char* total, const QVariantMap& more = {})
    {
        QVariantMap h{{"MatIOID", QString::fromUtf8(no)}, {"ProviderID", QString::fromLatin1(provider)},
                      {"FillDate", date}, {"State", "已入帐"}};
        // Inserting an existing key replaces its value, so an entry of more such as State "未入帐"
        // overrides the default above.
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        InsertRow("MatIN", h);
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "G1"}, {"Qty", mv(qty)},
                                {"Total", mv(total)}, {"InTotal", mv(total)}});
    }
    static void pay(const char* id, const char* provider, const QDateTime& date, const char* total,
                    const QVariantMap& more = {})
    {
        QVariantMap v{{"PayID", QString::fromUtf8(id)}, {"ProviderID", QString::fromLatin1(provider)},
                      {"PayDate", date}, {"Total", mv(total)}, {"ISPrePay", 0}, {"State", "已入帐"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow("Pay", v);
    }
    static void prepay(const char* id, const char* provider, const QDateTime& date, const char* total,
                       const QVariantMap& more = {})
    {
        // The flag is set on a copy after the caller's fields, and pay() lays that copy over its
        // own ISPrePay of 0, so the result is a prepayment whatever more contains.
        QVariantMap v = more;
        v.insert("ISPrePay", 1);
        pay(id, provider, date, total, v);
    }
    // Stores a closed month: totalEnd is the net balance and prepaid the prepayment balance. The
    // statement's gross balance is their sum, so 800 and 200 start a statement at 1000/200/800.
    static void payMonth(const char* key, const char* provider, const char* totalEnd, const char* prepaid)
    {
        InsertRow("PayMonth", {{"YearMonth", QString::fromLatin1(key)}, {"ProviderID", QString::fromLatin1(provider)},
                               {"TotalEnd", mv(totalEnd)}, {"TotalPayPre", mv(prepaid)}, {"State", "月结成功"}});
    }
    static QList<Line> build(const char* provider, const QDate& begin, const QDate& end)
    {
        // The ASSERT macros cannot be used in a function that returns a value. A refused build is
        // therefore recorded as a failure and an empty list goes back to the caller.
        const auto lines = Build(QString::fromLatin1(provider), begin, end);
        EXPECT_TRUE(lines.has_value());
        return lines.value_or(QList<Line>{});
    }
};

TEST_F(InPayExDataDbTest, TheLineCarriedForwardStartsFromThePreviousMonthAndThePeriodsMovements)
{
    payMonth("202604", "P1", "800", "200");
    // Has a very different balance, so picking the wrong month shows at once. It serves as the
    // starting row in the case with periods from the 26th.
    payMonth("202603", "P1", "5000", "0");
    // Movements of the period before the range.
    stockIn("IN1", "P1", at(5, 2), "3", "300");
    // Unposted: its 999 must not appear in any balance below, and neither must the 5 of F2.
    stockIn("IN2", "P1", at(5, 3), "9", "999", {{"State", "未入帐"}});
    stockIn("IN0", "P1", at(4, 30), "1", "70");
    stockIn("调付0001", "P1", at(5, 6), "0", "40");
    stockIn("IN3", "P2", at(5, 2), "1", "10");
    prepay("Y1", "P1", at(5, 4), "50");
    pay("F1", "P1", at(5, 5), "100", {{"PrePay", mv("20")}});
    pay("F2", "P1", at(5, 7), "5", {{"State", "未入帐"}});

    // The second case is 1000 + 300 + 40 - (100 + 20) = 1220, with prepayments of 200 + 50 = 250
    // and a net of 970. The third starts at 5000, adds 70 + 300 + 40 and takes off 120, giving
    // 5290, less the prepaid 50 is 5240. IN0 of 30 April counts in the third alone, because the
    // other two periods begin on 1 May.
    const struct {
        int beginDay;
        QDate begin;
        const char* carried;  // left/prepayBalance/net
    } cases[] = {
        // On the first day of its period: the previous month's row alone.
        {1, QDate(2026, 5, 1), "1000/200/800"},
        // Later: the row plus the period's movements before the range, the
        // adjustment record and the prepaid part of a payment included.
        {1, QDate(2026, 5, 10), "1220/250/970"},
        // Periods closing on the 26th: 04-26 .. 05-25 is month 202604, the
        // previous one 202603; IN0 falls into the period now.
        {26, QDate(2026, 5, 10), "5290/50/5240"},
    };
    for (const auto& c : cases) {
        // The first day of the period is a global setting read while building, so it must be set
        // before each build.
        gSettings.OptBeginDay = c.beginDay;
        // A range of one day on which nothing was booked, so the list holds just the carried and
        // the closing line.
        const QList<Line> lines = build("P1", c.begin, c.begin);
        ASSERT_EQ(lines.size(), 2) << c.begin.toString().toStdString();
        const Line& first = lines.first();
        EXPECT_EQ(first.Summary, CarriedForward);
        // The carried line sums up earlier movements and has no date of its own.
        EXPECT_FALSE(first.FillDate.isValid());
        EXPECT_EQ(QStringLiteral("%1/%2/%3")
                      .arg(first.LeftTotal.toPlainString(), first.EndPrePayTotal.toPlainString(),
                           first.MustPayLeft.toPlainString()),
                  QString::fromLatin1(c.carried))
            << c.beginDay << ' ' << c.begin.toString().toStdString();
        // Without movements the closing line repeats the balances.
        EXPECT_EQ(lineText(lines.last()), QStringLiteral("结余 - -|-|- -> ") + QString::fromLatin1(c.carried));
    }

    // Without a row of the previous month it starts from 0.
    gSettings.OptBeginDay = 1;
    const QList<Line> june = build("P1", QDate(2026, 6, 3), QDate(2026, 6, 3));
    // May has movements but no PayMonth row. The start is taken from the previous month's stored
    // row and not recomputed from older bills, so June opens at 0.
    EXPECT_EQ(lineText(june.first()), QStringLiteral("承上 - -|-|- -> 0/0/0"));
}

TEST_F(InPayExDataDbTest, RunningBalancesFollowEachLineInDateOrder)
{
    // The three movements are inserted from the latest date to the earliest, so insertion order
    // cannot produce the expected list by chance.
    payMonth("202604", "P1", "800", "200");
    prepay("Y1", "P1", at(5, 4), "100", {{"Des", "预付"}});
    pay("F1", "P1", at(5, 3), "300", {{"Des", "货款"}, {"AddDes", "转帐"}});
    stockIn("IN1", "P1", at(5, 2, 9), "5", "500", {{"Des", "五月货"}});

    const QList<Line> lines = build("P1", QDate(2026, 5, 1), QDate(2026, 5, 31));
    // The first balance rises with stock-in and falls with payments; a prepayment raises the
    // second and leaves the first alone. The third is the first less the second: after Y1 that is
    // 1200 - 300 = 900.
    EXPECT_EQ(linesText(lines), (QStringList{"承上 - -|-|- -> 1000/200/800", "进货 IN1 500|-|- -> 1500/200/1300",
                                             "付款 F1 -|-|300 -> 1200/200/1000", "预付款 Y1 -|100|- -> 1200/300/900",
                                             "结余 - -|-|- -> 1200/300/900"}));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].FillDate, at(5, 2, 9));
    EXPECT_EQ(lines[1].Qty, m("5"));
    // The price is derived from the line, 500 / 5 = 100.
    EXPECT_EQ(lines[1].Price, m("100"));
    EXPECT_EQ(lines[1].Des, "五月货");
    EXPECT_TRUE(lines[1].ListDes.isEmpty());
    // The payment's AddDes arrives in ListDes, while Des keeps the remark; the stock-in line and
    // the prepayment have no such text and leave ListDes empty.
    EXPECT_EQ(lines[2].ListDes, "转帐");
    EXPECT_EQ(lines[3].Des, "预付");
    EXPECT_TRUE(lines[3].ListDes.isEmpty());
}

TEST_F(InPayExDataDbTest, EachKindOfRowShowsAsItsLineOrNotAtAll)
{
    const QDate b(2026, 5, 1), e(2026, 5, 31);
    stockIn("IN1", "P1", at(5, 2), "3", "100");
    // The red mark turns the line into a return to the factory. Quantity and amount are both
    // negative, so the price stays positive: -200 / -2 = 100.
    stockIn("IN2", "P1", at(5, 2), "-2", "-200", {{"RedBill", "√"}});
    // Two ways to become a fee line: the IsNotSale mark here, shown as 费用, and the remark 运费 on
    // the next bill, shown under that remark. Both open InBillFee and not InBill.
    stockIn("F0001", "P1", at(5, 3), "0", "80", {{"IsNotSale", "√"}});
    stockIn("IN3", "P1", at(5, 3), "1", "25", {{"Des", "运费"}});
    // The stock-in record of an adjustment gets no line in the period. The payment with the same
    // number, added below, shows in its place and lowers the balance by 60.
    stockIn("调付0002", "P1", at(5, 4), "0", "60");
    stockIn("初始化P1", "P1", at(5, 4), "0", "700");
    // The whole last day counts.
    stockIn("IN4", "P1", at(5, 31, 18), "3", "200");
    // Midnight of 1 June is the first moment outside the range, the counterpart to IN4 at 18:00 on
    // the last day.
    stockIn("IN5", "P1", at(6, 1), "1", "1");
    stockIn("IN6", "P1", at(5, 5), "1", "1", {{"State", "未入帐"}});
    stockIn("IN7", "P2", at(5, 5), "1", "1");
    pay("调付0002", "P1", at(5, 4), "60");
    // A payment of zero gives no line, and neither do the two negative prepayments below, whose
    // remarks mark them as offsets against earlier prepayments.
    pay("F0", "P1", at(5, 5), "0");
    prepay("F1P", "P1", at(5, 5), "-30", {{"Des", "预付款冲帐"}});
    prepay("Y2", "P1", at(5, 5), "-10", {{"Des", "预付款自动冲帐"}});
    // The remark 运费 makes a fee line of a stock-in bill but not of a payment, which stays 付款.
    pay("F3", "P1", at(5, 6), "40", {{"Des", "运费"}});

    const QList<Line> lines = build("P1", b, e);
    QStringList shown;
    // KeyedWindowOf names the window that a line opens. It is empty for payments and for the
    // carried and closing lines.
    for (const Line& l : lines)
        shown << l.Summary + ' ' + l.MatIOID + ' ' + (l.Qty ? l.Qty->toPlainString() : "-") + ' '
                     + (l.Price ? l.Price->toString(2) : "-") + ' ' + (l.Total ? l.Total->toPlainString() : "-") + ' '
                     + KeyedWindowOf(l);
    // Prices are rounded here to two places, 100 / 3 as 33.33 and 200 / 3 as 66.67. Lines with a
    // quantity of 0 show a price of 0.00, so the zero is not divided by.
    EXPECT_EQ(shown, (QStringList{"承上  - - - ", "进货 IN1 3 33.33 100 InBill", "退厂 IN2 -2 100.00 -200 ",
                                  "费用 F0001 0 0.00 80 InBillFee", "运费 IN3 1 25.00 25 InBillFee",
                                  "进货 初始化P1 0 0.00 700 InBill", "付款 调付0002 - - - ", "付款 F3 - - - ",
                                  "进货 IN4 3 66.67 200 InBill", "结余  - - - "}));
    // Comes to 805. The hidden rows are left out of the sum too: the 60 of the adjustment is
    // subtracted once as a payment and never added as stock-in.
    EXPECT_EQ(lines.last().LeftTotal, m("100") - m("200") + m("80") + m("25") + m("700") - m("60") - m("40") + m("200"));
}

TEST_F(InPayExDataDbTest, AnUnknownProviderBuildsNothing)
{
    stockIn("IN1", "P1", at(5, 2), "1", "10");
    // An empty code, an unknown one and one with quotes all yield no value rather than an empty
    // statement. The last is compared as plain text and matches no provider.
    for (const char* code : {"", "P9", "P1' OR '1'='1"})
        EXPECT_FALSE(Build(QString::fromLatin1(code), QDate(2026, 5, 1), QDate(2026, 5, 31)).has_value()) << code;
    // A code typed with blanks around it is the provider's.
    EXPECT_TRUE(Build(QStringLiteral(" P1 "), QDate(2026, 5, 1), QDate(2026, 5, 31)).has_value());
}

TEST_F(InPayExDataDbTest, TwoWorkstationsBuildTheirOwnStatementsWithoutWritingAnything)
{
    stockIn("IN1", "P1", at(5, 2), "1", "10");
    stockIn("IN2", "P2", at(5, 2), "1", "20");
    const QList<Line> a = build("P1", QDate(2026, 5, 1), QDate(2026, 5, 31));
    QList<Line> b;
    {
        auto other = TestDb::OpenSecondSession();
        ASSERT_TRUE(other);
        // Makes the second session the current one until the block ends. It is declared after the
        // session, so it is destroyed first and the current session is never one already closed.
        DbScope scope(other.get());
        b = build("P2", QDate(2026, 5, 1), QDate(2026, 5, 31));
    }
    ASSERT_EQ(a.size(), 3);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(a[1].MatIOID, "IN1");
    EXPECT_EQ(b[1].MatIOID, "IN2");
    // The lines live in memory alone; no table of this name exists that two workstations could
    // overwrite for each other.
    EXPECT_FALSE(IsKnownTable("InPayEx"));
}

TEST_F(InPayExDataDbTest, TheHeaderQueryBindsTheDatesAndTheProvider)
{
    // The code is passed with blanks around it, and the provider must still be found.
    const SqlCondition head = HeadStatement(" P1 ", QDate(2026, 5, 1), QDate(2026, 5, 31));
    RptQueryDataset rows;
    ASSERT_TRUE(rows.open(head.sql, head.params, false));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "开始日期").toString(), "2026-05-01");
    EXPECT_EQ(rows.value(0, "结束日期").toString(), "2026-05-31");
    EXPECT_EQ(rows.value(0, "Name").toString(), "P1鞋业");
    // The code travels in params and not in the statement's text.
    EXPECT_FALSE(head.sql.contains("P1"));
}

TEST_F(InPayExDataDbTest, TheModelShowsTheLinesToCentsAndSumsThemExactly)
{
    stockIn("IN1", "P1", at(5, 2), "3", "100.125");
    pay("F1", "P1", at(5, 3), "40");
    InPayExModel model;
    // In Fatal mode the tester ends the program at the first breach of the model rules. It is
    // attached before setLines, so it also watches the change of rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLines(build("P1", QDate(2026, 5, 1), QDate(2026, 5, 31)));
    ASSERT_EQ(model.rowCount(), 4);
    // The lower-case spelling is deliberate: a field is found whatever its case.
    const int date = model.fieldColumn("filldate"), total = model.fieldColumn("Total"),
              qty = model.fieldColumn("Qty"), paid = model.fieldColumn("PayTotal");
    EXPECT_EQ(model.headerData(total, Qt::Horizontal, Qt::UserRole).toString(), "Total");
    EXPECT_EQ(model.data(model.index(1, date)).toString(), "2026-05-02");
    // The display rounds 100.125 to 100.13, while the edit role below still returns the exact
    // amount. Sums must use the latter or they drift by fractions of a cent.
    EXPECT_EQ(model.data(model.index(1, total)).toString(), "100.13");
    EXPECT_EQ(Money::fromVariant(model.data(model.index(1, total), Qt::EditRole)), m("100.125"));
    EXPECT_EQ(model.data(model.index(1, qty)).toString(), "3");
    // A payment has no stock-in amount.
    EXPECT_FALSE(model.data(model.index(2, total)).isValid());
    EXPECT_EQ(model.data(model.index(2, paid)).toString(), "40.00");
    EXPECT_FALSE(model.data(model.index(0, date)).isValid());
    // Changing the caption touches the display role alone; the edit role keeps the field name, so
    // code that looks columns up by name goes on working.
    EXPECT_TRUE(model.setHeaderData(total, Qt::Horizontal, "金额", Qt::DisplayRole));
    EXPECT_EQ(model.headerData(total, Qt::Horizontal).toString(), "金额");
    EXPECT_EQ(model.headerData(total, Qt::Horizontal, Qt::EditRole).toString(), "Total");
    EXPECT_EQ(model.line(3)->Summary, Closing);
    // Four lines have the indexes 0 to 3. One past the end gives a null pointer, which callers
    // must test for.
    EXPECT_EQ(model.line(4), nullptr);
}
