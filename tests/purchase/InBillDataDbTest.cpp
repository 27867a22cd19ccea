/*
 * Exercises InBillData against a real database: signing and tax splitting, saving, reading back,
 * paging, look-ups and delivered rows. Tests start from the InBillFixture setup and store bills
 * through its save(), which signs header and lines and then calls InBillData::Save, or build a
 * SaveRequest themselves when the number draw or a refusal is what matters. Stored bills are
 * negative when red, so results are checked twice, as raw columns by SQL and as the positive
 * figures a CachedTableModel shows over LineStatement. The concurrency test opens a second session
 * in its own thread.
 */
#include "InBillFixture.h"

#include "CachedTableModel.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "FormStyle.h"
#include "StockLookups.h"

#include <QThread>
#include <thread>

using StockBook::m;

namespace {

// Brings a cell to plain decimal text, so an expectation such as "100" matches whether the row
// holds a Money or some other variant. A Money is printed directly; anything else goes through its
// text and Money::fromString.
QString text(const DataRow& row, const char* column)
{
    const QVariant v = RowValue(row, QString::fromLatin1(column));
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toPlainString();
    return Money::fromString(VariantText(v)).toPlainString();
}

} // namespace

// A name of its own for the suite; the setup and helpers come from InBillFixture.
class InBillDataTest : public InBillFixture {};

// Runs SignLine over the four combinations of its two tax flags at a rate of 13, then over a red
// line, and checks the price helpers the same arithmetic rests on.
TEST_F(InBillDataTest, TaxRulesSplitCostAndInPrice)
{
    struct Case {
        bool valueAdd, inputTax;
        const char* price;
        const char *costPrice, *costTotal, *inPrice, *inTotal;
    };
    // With valueAdd and inputTax both set the typed price contains the tax: 113 / 1.13 gives cost
    // 100, and 226 / 1.13 gives 200. With valueAdd alone the typed 100 is the cost and 113 the
    // in-price. Without valueAdd both prices equal the typed one. In the uneven case 20 / 1.13
    // gives 17.6991, while twice the rounded 8.8496 would be 17.6992, so the total must be split
    // itself and not rebuilt from the price.
    const Case cases[] = {
        {true, true, "113", "100", "200", "113", "226"},
        {true, false, "100", "100", "200", "113", "226"},
        {false, true, "100", "100", "200", "100", "200"},
        {false, false, "113", "113", "226", "113", "226"},
        // A cost that does not come out even keeps four decimals.
        {true, true, "10", "8.8496", "17.6991", "10", "20"},
    };
    for (const Case& c : cases) {
        // SignLine changes the row in place, so each case needs a freshly built line.
        DataRow l = line(QStringLiteral("M1"), "2", c.price);
        InBillData::SignLine(l, false, c.valueAdd, c.inputTax, m("13"));
        // Labels a failure with the two flags as digits and then the price: true, false and "100"
        // read "10100".
        const std::string at = std::to_string(c.valueAdd) + std::to_string(c.inputTax) + c.price;
        EXPECT_EQ(text(l, "CostPrice"), QString::fromLatin1(c.costPrice)) << at;
        EXPECT_EQ(text(l, "CostTotal"), QString::fromLatin1(c.costTotal)) << at;
        EXPECT_EQ(text(l, "InPrice"), QString::fromLatin1(c.inPrice)) << at;
        EXPECT_EQ(text(l, "InTotal"), QString::fromLatin1(c.inTotal)) << at;
    }
    // A red line's amounts stay negative through the split; its price does not.
    DataRow red = line(QStringLiteral("M1"), "2", "113");
    // line() gives no QuoteTotal, so one is added to show that it is negated along with the other
    // amounts.
    red.insert("QuoteTotal", QVariant::fromValue(m("30")));
    // Both tax flags are on: 2 x 113 = 226 becomes -226, and the cost total 226 / 1.13 = 200
    // becomes -200.
    InBillData::SignLine(red, true, true, true, m("13"));
    EXPECT_EQ(text(red, "Qty"), "-2");
    EXPECT_EQ(text(red, "Size1"), "-2");
    EXPECT_EQ(text(red, "Total"), "-226");
    EXPECT_EQ(text(red, "QuoteTotal"), "-30");
    EXPECT_EQ(text(red, "CostTotal"), "-200");
    EXPECT_EQ(text(red, "InTotal"), "-226");
    EXPECT_EQ(text(red, "Price"), "113");

    EXPECT_EQ(InBillData::PriceOfTotal(m("100"), m("4"))->toString(2), "25.00");
    EXPECT_EQ(InBillData::PriceOfTotal(m("100"), m("3"))->toString(2), "33.33");
    // A zero quantity gives an empty result instead of a division, so a caller has to test the
    // result before dereferencing it.
    EXPECT_FALSE(InBillData::PriceOfTotal(m("100"), m("0")));
    // The two conversions undo each other at 13 percent: 100 x 1.13 = 113 and 113 / 1.13 = 100.
    EXPECT_EQ(InBillData::PriceWithTax(m("100"), m("13")).toPlainString(), "113");
    EXPECT_EQ(InBillData::PriceWithoutTax(m("113"), m("13")).toPlainString(), "100");
}

// Follows a red bill round the full circle: positive input, negative storage, positive display,
// and negative again when the shown lines are prepared for another save.
TEST_F(InBillDataTest, RedBillIsStoredNegativeAndReadBackPositive)
{
    // The fixture's save() signs with valueAdd off, so cost and in-total both equal the line total
    // of 2 x 10 = 20, and all three are stored as -20.
    const QString no = save(header(QString(), {{"PayTotal", "5"}}), {line("M1", "2", "10")}, true);
    ASSERT_FALSE(no.isEmpty());
    EXPECT_TRUE(no.startsWith("IN")) << no.toStdString();
    QStringList v(5);
    SQLFirstValues("SELECT Qty, Total, CostTotal, Size1, InTotal FROM MatINList WHERE MatIOID = ?", {no}, v);
    EXPECT_EQ(v, (QStringList{"-2", "-20", "-20", "-2", "-20"}));
    QStringList h(3);
    SQLFirstValues("SELECT PayTotal, RedBill, State FROM MatIN WHERE MatIOID = ?", {no}, h);
    EXPECT_EQ(h, (QStringList{"-5", "√", "未入帐"}));
    // The per-size table carries the sign as well; a positive row here would disagree with Size1
    // of its line.
    EXPECT_EQ(value("SELECT SizeQty FROM MatINListSize WHERE Matioid = ?", {no}), "-2");

    // The statement, not the model, has to turn the signs: the model gets no other description of
    // the bill than this SQL.
    CachedTableModel lines(QString(), QString(), {});
    ASSERT_TRUE(lines.openStatement(InBillData::LineStatement(no)));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, "Qty").toString(), "2");
    EXPECT_EQ(lines.value(0, "Total").toString(), "20");
    EXPECT_EQ(lines.value(0, "Size1").toString(), "2");
    EXPECT_EQ(lines.value(0, "Code").toString(), "A1");
    // line() supplies a LocateID but no name, so the name must come from the statement.
    EXPECT_EQ(lines.value(0, "LocateNM").toString().isEmpty(), false);

    // The buffer, signed again, gives the stored values back.
    const QList<DataRow> again = InBillData::LinesForSave(lines, true, false, true, false);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(text(again[0], "Qty"), "-2");
    EXPECT_EQ(text(again[0], "Total"), "-20");
    // A size without a quantity stays null through loading and signing; it does not turn into
    // zero.
    EXPECT_TRUE(RowValue(again[0], "Size2").isNull());
}

// Each refusal must return an empty number, show its own message and write neither a bill nor an
// event. The bill and event counts are compared after all cases have run.
TEST_F(InBillDataTest, SaveRefusesPostedAndVoidBillsTakenNumbersAndMissingSources)
{
    // This bill exists so that the first case can type a number already in use.
    const QString no = save(header(QString()), {line("M1", "1", "10")});
    ASSERT_FALSE(no.isEmpty());
    struct Case {
        const char* name;
        DataRow head;
        bool isNew, requireSource;
        QString message;
    };
    // The two states are inserted directly, which gives a posted and a void bill without going
    // through posting or voiding.
    ExecuteSQL("INSERT INTO MatIN (MatIOID, State) VALUES ('P9', '已入帐')");
    ExecuteSQL("INSERT INTO MatIN (MatIOID, State) VALUES ('V9', '已作废')");
    // The third case fixes the order of the checks: P9 is both taken and posted, and the message
    // must be the one about posting. The last case is refused only because requireSource is set
    // while SourID is empty.
    const Case cases[] = {
        {"typed number in use", header(no), true, false, "单号" + no + "已经存在，请重输！"},
        {"posted bill", header("P9"), false, false, "已入帐的单据不能再保存"},
        {"posted number typed", header("P9"), true, false, "已入帐的单据不能再保存"},
        {"void bill", header("V9"), false, false, "已作废的单据不能再保存"},
        {"no source number", header(QString(), {{"SourID", ""}}), true, true, "进货单号为空,不允许保存!"},
    };
    // Counted after the setup rows are in, so equal counts later mean that the refused saves added
    // nothing.
    const int bills = count("SELECT COUNT(*) FROM MatIN");
    const int eventsBefore = count("SELECT COUNT(*) FROM sysEventslog");
    for (const Case& c : cases) {
        // Without clearing, a message left by the preceding case could satisfy the check on
        // msgs.last().
        msgs.clear();
        InBillData::SaveRequest r;
        r.header = c.head;
        r.lines = {line("M1", "1", "10")};
        r.isNew = c.isNew;
        r.requireSource = c.requireSource;
        // A usable number is on offer in each case, so a refusal cannot be put down to the draw.
        r.drawNumber = [] { return QStringLiteral("NEW1"); };
        EXPECT_TRUE(InBillData::Save(r).isEmpty()) << c.name;
        EXPECT_EQ(msgs.last(), c.message) << c.name;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), bills);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog"), eventsBefore);
    EXPECT_EQ(value("SELECT State FROM MatIN WHERE MatIOID = 'V9'"), "已作废");
    // A refused draw writes nothing either.
    InBillData::SaveRequest r;
    r.header = header(QString());
    // An empty string is how drawNumber reports failure; Save must pass it on as its own empty
    // result.
    r.drawNumber = [] { return QString(); };
    EXPECT_TRUE(InBillData::Save(r).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), bills);
}

// Forces an SQL error in the middle of a save and checks each table the save touches, to prove
// that header, lines, sizes, event and provider contact stand or fall together.
TEST_F(InBillDataTest, AFailedLineInsertLeavesNothingBehind)
{
    // Two lines of one goods break a unique index on the second insert.
    ExecuteSQL("CREATE UNIQUE INDEX IX_Test_OneGoods ON MatINList (MatIOID, MatID)");
    // The fixture stores an empty contact, which is what lets the successful save further down
    // fill it.
    const QString before = value("SELECT LinkNM FROM Provider WHERE ProviderID = 'P01'");
    InBillData::SaveRequest r;
    r.header = header(QString());
    r.lines = {line("M1", "1", "10"), line("M1", "2", "10")};
    // The contact is part of the same request, so its update must be rolled back with the bill.
    r.linkNm = QStringLiteral("王五");
    r.tel = QStringLiteral("123");
    r.caption = QStringLiteral("入库单");
    r.drawNumber = [] { return QStringLiteral("IN-X1"); };
    // A database error leaves Save as an exception, unlike a refusal, which returns an empty
    // number.
    EXPECT_THROW(InBillData::Save(r), SqlError);
    // The transaction must be closed by the time the exception arrives; otherwise the counts below
    // would run inside it and prove nothing about the rollback.
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINListSize"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE Database = 'IN-X1'"), 0);
    EXPECT_EQ(value("SELECT LinkNM FROM Provider WHERE ProviderID = 'P01'"), before);

    // The same bill with one line saves, and fills the provider's missing contact.
    r.lines = {line("M1", "1", "10")};
    // The request is reused with the same number IN-X1, which works because the failed attempt
    // left no row holding it.
    EXPECT_EQ(InBillData::Save(r), "IN-X1");
    EXPECT_EQ(value("SELECT LinkNM FROM Provider WHERE ProviderID = 'P01'"), "王五");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE Database = 'IN-X1'"), 1);
}

// Other parts of the program write columns of MatIN that the header does not carry. A second save
// must update the row and leave those columns alone, whereas the lines are replaced as a whole.
TEST_F(InBillDataTest, ReSaveKeepsTheMarksOfOtherWindows)
{
    const QString no = save(header(QString()), {line("M1", "1", "10"), line("M2", "3", "5")});
    // header() contains none of these columns, so a save that deleted and inserted the header row
    // again would lose them.
    ExecuteSQL("UPDATE MatIN SET ISMat = '√', VoucherState = '已生成', IsSupply = '', ConfirmNM = 'x' WHERE MatIOID = ?",
               {no});
    const QString firstIds = value("SELECT MIN(ID) FROM MatINList WHERE MatIOID = ?", {no});
    // isNew is false here: the bill keeps its number and goes from two lines to one.
    EXPECT_EQ(save(header(no, {{"Des", "改"}}), {line("M1", "4", "10")}, false, false), no);
    QStringList v(4);
    SQLFirstValues("SELECT ISMat, VoucherState, ConfirmNM, Des FROM MatIN WHERE MatIOID = ?", {no}, v);
    EXPECT_EQ(v, (QStringList{"√", "已生成", "x", "改"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ?", {no}), 1);
    EXPECT_EQ(value("SELECT Qty FROM MatINList WHERE MatIOID = ?", {no}), "4");
    // The lines are stored anew with fresh identities, so an ID of a line taken before a save must
    // not be used after it.
    EXPECT_NE(value("SELECT MIN(ID) FROM MatINList WHERE MatIOID = ?", {no}), firstIds);
    // One line with a quantity in Size1 alone leaves one size row; more would be leftovers of the
    // two earlier lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINListSize WHERE Matioid = ?", {no}), 1);
}

// Neighbour pages in number order within one kind of bill and returns an empty string when there
// is no further bill in that direction.
TEST_F(InBillDataTest, NavigationSkipsDistributionAndFeeBills)
{
    for (const char* n : {"A01", "A02", "A03", "A04", "A05"})
        ExecuteSQL("INSERT INTO MatIN (MatIOID, State) VALUES (?, '未入帐')", {QString::fromLatin1(n)});
    // After the marks, A02 and A05 are the stock-in bills, A04 is the one fee bill, and A01 and
    // A03 belong to neither sequence. So Next from A02 passes over two kinds of rows to reach A05.
    ExecuteSQL("UPDATE MatIN SET IsSupply = '√' WHERE MatIOID IN ('A01', 'A03')");
    ExecuteSQL("UPDATE MatIN SET IsNotSale = '√' WHERE MatIOID = 'A04'");
    using S = InBillData::Step;
    using K = InBillData::LineKind;
    // The starting number need not be of the kind asked for: from A02, a stock-in bill, the next
    // fee bill is A04.
    struct Case {
        S step;
        const char* from;
        K kind;
        const char* to;
    };
    // Stock-in bills page over themselves, fee bills (IsNotSale) over fee bills.
    const Case cases[] = {
        {S::First, "", K::StockIn, "A02"},    {S::Last, "", K::StockIn, "A05"},     {S::Next, "A02", K::StockIn, "A05"},
        {S::Prior, "A05", K::StockIn, "A02"}, {S::Prior, "A02", K::StockIn, ""},    {S::Next, "A05", K::StockIn, ""},
        {S::Next, "A02", K::Fee, "A04"},      {S::Prior, "A05", K::Fee, "A04"},     {S::First, "", K::Fee, "A04"},
        {S::Next, "A04", K::Fee, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InBillData::Neighbour(c.step, QString::fromLatin1(c.from), c.kind), QString::fromLatin1(c.to))
            << c.from << int(c.step);
}

// Texts with quotes and SQL in them must be compared as plain values and find nothing. If they
// became part of the statement, the OR conditions would match rows.
TEST_F(InBillDataTest, LookUpsAreBoundAndPrefixesComeFromBillPre)
{
    // Two prefixes with different bz values; the expected list holds the IN one alone, so the
    // look-up has to filter on bz.
    ExecuteSQL("INSERT INTO BillPre (Code, name, bz) VALUES ('JH', '进货', 'IN'), ('XS', '销售', 'OUT')");
    ExecuteSQL("INSERT INTO mmfbarcode (BarCode, NewBarCode) VALUES ('6901', 'A1')");
    EXPECT_EQ(InBillData::BillPrefixes(), (QList<QPair<QString, QString>>{{"JH", "进货"}}));
    EXPECT_EQ(InBillData::BarcodeAlias("6901"), "A1");
    EXPECT_EQ(InBillData::BarcodeAlias("6901' OR '1'='1"), "");
    EXPECT_TRUE(InBillData::UserMayUseLocate("007", "101"));
    // Warehouse 102 exists, but the fixture gives user 007 a LocateSet row for 101 only.
    EXPECT_FALSE(InBillData::UserMayUseLocate("007", "102"));
    EXPECT_FALSE(InBillData::UserMayUseLocate("007", "101' OR '1'='1"));
    EXPECT_EQ(InBillData::PurchaseOrderPrefix(), "PO");
    EXPECT_EQ(InBillData::StockInPrefix(), "IN");
    const InBillData::ProviderContact p = InBillData::ProviderContactOf("P01");
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.name, "甲供应商");
    // The found flag tells an unknown provider from one whose contact fields are merely empty, as
    // P01's are.
    EXPECT_FALSE(InBillData::ProviderContactOf("P01' --").found);
    EXPECT_EQ(InBillData::LocateName("102"), "二仓");
    EXPECT_EQ(InBillData::InTypeName("01"), "采购入库");
}

TEST_F(InBillDataTest, LineStockCountsTheWarehouseSubtree)
{
    // The second argument is the place in the tree: 101001 lies below 101, so the stock of this
    // warehouse counts for it.
    BillLineFixture::Locate(QStringLiteral("10101"), QStringLiteral("101001"), QStringLiteral("分仓"));
    // A warehouse whose code begins like 101's but sits elsewhere in the tree.
    BillLineFixture::Locate(QStringLiteral("1019"), QStringLiteral("102001"), QStringLiteral("别处"));
    // Expected is 3 + 4 = 7. Matching on the warehouse code instead of the tree would take in 1019
    // as well and give 57.
    for (const auto& [locate, qty] : {std::pair{"101", 3}, std::pair{"10101", 4}, std::pair{"1019", 50}})
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", locate}, {"Model", "红"}, {"Qty", qty}});
    const QString no = save(header(QString()), {line("M1", "1", "10")});
    CachedTableModel lines(QString(), QString(), {});
    ASSERT_TRUE(lines.openStatement(InBillData::LineStatement(no)));
    EXPECT_EQ(lines.value(0, "LocateQty").toString(), "7");
}

// Two saves overlap on purpose: the second starts after the first has drawn its number and before
// that bill is stored. Both must succeed with different numbers.
TEST_F(InBillDataTest, TwoWorkstationsSavingAtOnceGetDifferentNumbers)
{
    QString second;
    // Declared outside the callback so that the thread can be joined once the first save has
    // returned.
    std::thread other;
    InBillData::SaveRequest r;
    r.header = header(QString());
    r.lines = {line("M1", "1", "10")};
    r.caption = QStringLiteral("入库单");
    r.drawNumber = [&] {
        // The draw comes before the thread starts; the other way round, the two draws would have
        // no fixed order.
        const QString drawn = GetNewBillNo("MatIN", "MatIOID", "IN");
        // The other workstation saves a new bill while this save is open.
        other = std::thread([&] {
            QString why;
            // The second workstation needs a session of its own, since both saves on one
            // connection would share a transaction. If it cannot be opened, second stays empty and
            // the check after the join fails.
            auto session = DbSession::open(TestDb::CurrentProfile(), &why, "workstation2");
            if (!session)
                return;
            DbScope scope(session.get());
            InBillData::SaveRequest r2;
            r2.header = header(QString());
            r2.lines = {line("M2", "1", "5")};
            r2.caption = QStringLiteral("入库单");
            r2.drawNumber = [] { return GetNewBillNo("MatIN", "MatIOID", "IN"); };
            // An exception leaving a std::thread would end the whole test process. Swallowed here,
            // it shows up as an empty second number.
            try {
                second = InBillData::Save(r2);
            } catch (const SqlError&) {
            }
        });
        // Gives the other thread time to reach its draw while this save is still open. It must not
        // wait for the thread to finish, which could itself be waiting for this save.
        QThread::msleep(700);
        return drawn;
    };
    const QString first = InBillData::Save(r);
    // The thread writes second and uses locals of this test, so it has to end before they are
    // read.
    other.join();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 2);
}

TEST_F(InBillDataTest, DeliveredLayoutAndRights)
{
    // A fresh account set holds the layout; delivering again changes nothing.
    ASSERT_TRUE(FormStyle::Exists(InBillData::LineLayout));
    const QStringList shown = FormStyle::GetVisibleFieldNames(InBillData::LineLayout);
    for (const char* f : {"Code", "Name", "Model", "Size1", "Qty", "Price", "Total", "LocateID"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) << f;
    // Taken before the second delivery, so that a duplicated layout row or rights node shows as a
    // higher count.
    const int rows = count("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'INList'");
    const int nodes = count("SELECT COUNT(*) FROM FunctionEx");
    DeliverRows(InBillData::DeliveredRows());
    EXPECT_EQ(count("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'INList'"), rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FunctionEx"), nodes);
    const QString inBill = value("SELECT TreeID FROM FunctionEx WHERE FunctionID = 'InBill'");
    // An empty TreeID would turn the pattern below into a bare "%", which matches nodes all over
    // the table.
    ASSERT_FALSE(inBill.isEmpty());
    // Exactly one node per button: none would leave the right impossible to grant, two would mean
    // a double delivery.
    for (const char* b : {"保存", "新单", "格式", "确认入帐"})
        EXPECT_EQ(count("SELECT COUNT(*) FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?",
                        {inBill + "%", QString::fromUtf8(b)}),
                  1)
            << b;
}

// A line shows the stock of its warehouse and of every warehouse below it in
// the tree, after a reload as when it was typed: a child renumbered away from
// its parent's code counts, a code that only begins like it does not, and a
// warehouse missing from the tree counts by its own code.
TEST_F(InBillDataTest, LinesReloadWithTheStockTheyShowedWhenTyped)
{
    // The code begins with 101 but the place is under 102; S9 is the reverse, a code unlike 101
    // placed under it. Hence 101 shows 3 + 5 = 8, without the 100 stored at 1015.
    BillLineFixture::Locate(QStringLiteral("1015"), QStringLiteral("10201"), QStringLiteral("二仓库位"));
    BillLineFixture::Locate(QStringLiteral("S9"), QStringLiteral("10102"), QStringLiteral("一仓二位"));
    for (const auto& [locate, qty] : QList<QPair<QString, int>>{
             {"101", 3}, {"S9", 5}, {"1015", 100}, {"102", 1000}, {"X9", 7}})
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", locate}, {"Model", "红"}, {"Qty", qty}});
    InsertRow("MatIN", {{"MatIOID", "IN1"}, {"LocateID", "101"}, {"State", "未入帐"}});
    // X9 has no row in the tree and still shows its own 7. The M2 line has no stock anywhere and
    // must read as 0.
    const struct {
        const char* locate; const char* matId; const char* model; const char* stock;
    } cases[] = {{"101", "M1", "红", "8"}, {"X9", "M1", "红", "7"}, {"102", "M2", "蓝", "0"}};
    // The lines go in by the order of the table, because the checks below match row number to case
    // number.
    for (const auto& c : cases)
        InsertRow("MatINList", {{"MatIOID", "IN1"}, {"MatID", c.matId}, {"Model", c.model}, {"LocateID", c.locate},
                                {"Qty", 1}, {"Size1", 1}});
    CachedTableModel lines(QString(), QString(), {});
    ASSERT_TRUE(lines.openStatement(InBillData::LineStatement("IN1")));
    ASSERT_EQ(lines.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.locate);
        const Money shown = Money::fromString(lines.value(row, "LocateQty").toString());
        EXPECT_EQ(shown, m(c.stock));
        // Reloading and SumStockColumn work out the same figure separately, so a change to the
        // warehouse rule in one has to be made in the other.
        EXPECT_EQ(shown, SumStockColumn(c.matId, c.model, QString(), c.locate, "Qty"));
    }
}
