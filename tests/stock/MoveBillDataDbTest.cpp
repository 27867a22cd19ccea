// The transfer bill's statements and rules, on both engines.
#include "MoveBillFixture.h"

#include "BillLineModel.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "FormStyle.h"
#include "PostingBill.h"
#include "ReportDataset.h"
#include "UMoveBill.h"

#include <QSqlQuery>

using MoveBillData::LocateCheck;
using MoveBillData::Side;

namespace {

// The lines of a bill as the window holds them.
std::unique_ptr<CachedTableModel> moveLines(const QString& number = EmptyBillKey)
{
    // The model's columns come from the line statement, so the rows appended later can be filled
    // by column name. RecalcLine, LinesForSave and ApplyLineLocate address the model by those same
    // names.
    auto lines = std::make_unique<CachedTableModel>(QString(), QString(), QStringList{});
    lines->openStatement(MoveBillData::LineStatement(number));
    return lines;
}

} // namespace

// Each test gets a freshly filled database from the fixture's SetUp. Bills are stored either
// through save(), which runs the real rules, or directly with bill(), and the results are read
// back with plain SQL through value().
class MoveBillDataDbTest : public MoveBillFixture {
protected:
    // A save of one line per (code-less when empty) goods: size 1 holds qty.
    QString save(const QString& number, bool isNew, const QList<std::pair<QString, int>>& goods,
                 const QString& out = "101", const QString& in = "102")
    {
        // The model starts without the stored lines even when number names an existing bill, so a
        // second save hands over just the goods listed in its own call.
        auto lines = moveLines();
        for (const auto& [code, qty] : goods) {
            const int row = lines->appendRow({});
            // A row without a code stays blank, like an unfilled line in the window. It still goes
            // to LinesForSave, and the first test expects it not to be stored.
            if (code.isEmpty())
                continue;
            const DataRow g = MoveBillData::GoodsLine(code, out);
            for (auto it = g.constBegin(); it != g.constEnd(); ++it)
                lines->setValue(row, it.key(), it.value());
            // Warehouse and size are set after the goods' columns are copied, so a column of the
            // same name in the goods row cannot overwrite them.
            lines->setValue(row, "LocateIDIN", in);
            lines->setValue(row, "Size1", QString::number(qty));
            // Runs last for the row, because the quantity and totals are worked out from the size
            // and prices set above.
            MoveBillData::RecalcLine(*lines, row);
        }
        MoveBillData::SaveRequest r;
        r.header = {{"MatIOID", number}, {"LocateIDOut", out}, {"LocateIDIN", in}, {"FillDate", QDate::currentDate()},
                    {"TabNM", "李四"}, {"Des", "换季"}};
        r.lines = MoveBillData::LinesForSave(*lines, out);
        // Decides how a number already in use is treated: true refuses it, false replaces the
        // stored bill of that number.
        r.isNew = isNew;
        r.caption = MoveBillData::Caption;
        return MoveBillData::Save(r);
    }
};

TEST_F(MoveBillDataDbTest, SavingTwiceKeepsOneBillAndDrawsTheOutWarehousesNumber)
{
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 1 WHERE ID = '001'");
    // The user is at 101 while the goods leave from 102. With this prefix on 102 alone, a number
    // starting with W2 shows that the out warehouse supplied it and not the current one.
    ExecuteSQL("UPDATE Locate SET CodePre = 'W2' WHERE LocateID = '102'");
    const QString no = save("", true, {{"A100", 2}, {"", 0}, {"B200", 3}}, "102", "101");
    EXPECT_TRUE(no.startsWith("W2Move")) << no.toStdString();
    // Drawing a number for 102 must leave the login's current warehouse as it was. The same is
    // checked below after a refused save and after one that throws.
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
    // Three rows went in and two are stored: the blank one was dropped.
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMoveList WHERE MatIOID = ?", {no}), "2");
    // Only the columns the save writes are stored: no state, a missing cost total computed.
    EXPECT_EQ(value("SELECT COALESCE(State, '') FROM MatMove WHERE MatIOID = ?", {no}), "");
    // 2 pieces at the cost price of 8 give 16.
    EXPECT_EQ(m(value("SELECT CostTotal FROM MatMoveList WHERE MatIOID = ? AND MatID = 'M1'", {no})), m("16"));
    // A size that was not entered is stored as NULL and not as 0, on both lines.
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMoveList WHERE MatIOID = ? AND Size2 IS NULL", {no}), "2");

    ASSERT_EQ(save(no, false, {{"A100", 5}}, "102", "101"), no);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMove WHERE MatIOID = ?", {no}), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMoveList WHERE MatIOID = ?", {no}), "1");
    // The quantity is 5 and not 2 + 5 = 7, since the second save replaces the lines of the first.
    EXPECT_EQ(m(value("SELECT Qty FROM MatMoveList WHERE MatIOID = ?", {no})), m("5"));
    // The log row carries the caption in MatIOID and the bill's number in Database.
    EXPECT_GE(value("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '调拨单' AND EventName = '保存' AND Database = ?",
                    {no}).toInt(), 1);

    // A typed number in use, and a bill posted meanwhile, are refused: nothing changes.
    msgs.clear();
    EXPECT_EQ(save(no, true, {{"B200", 1}}), "");
    EXPECT_EQ(msgs.last(), "单号" + no + "已经存在，请重输！");
    // The state is changed directly in the table, and the request built by save() carries no
    // state. The refusal therefore depends on Save reading the stored one.
    ExecuteSQL("UPDATE MatMove SET State = '已入帐' WHERE MatIOID = ?", {no});
    EXPECT_EQ(save(no, false, {{"B200", 1}}), "");
    EXPECT_EQ(msgs.last(), "此调拨单已经入帐,不能保存!");
    EXPECT_EQ(MoveBillData::StoredState(no), "已入帐");
    // The refused save held only B200, so a surviving M1 line shows that the old lines were not
    // deleted before the refusal.
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMoveList WHERE MatIOID = ? AND MatID = 'M1'", {no}), "1");
    EXPECT_EQ(gLogin.CurrentLocateId, "101");

    // A number that cannot be drawn stops the save with nothing written.
    gSettings.OptAllowBillAuto = false;
    // A refused number surfaces as an exception, unlike the refusals above, which return an empty
    // number and show a message.
    EXPECT_THROW(save("", true, {{"B200", 1}}, "102", "101"), NumberingRefused);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMove"), "1");
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
}

TEST_F(MoveBillDataDbTest, ValidationRefusesInTheOrderOfItsChecks)
{
    // Each row breaks one rule and keeps its other arguments acceptable, so the message and field
    // can be pinned to that rule. A single space as the in warehouse counts as empty.
    const struct {
        const char* out;
        const char* in;
        bool goods;
        const char* message;
        MoveBillData::Field field;
    } cases[] = {
        {"", "102", true, "调出仓库不能为空或为1！", MoveBillData::Field::LocateOut},
        {"1", "102", true, "调出仓库不能为空或为1！", MoveBillData::Field::LocateOut},
        {"999", "102", true, "调出仓库编号不存在,请重输！", MoveBillData::Field::LocateOut},
        {"101", " ", true, "调入仓库不能为空！", MoveBillData::Field::LocateIn},
        {"101", "1", true, "调入仓库不能为1！", MoveBillData::Field::LocateIn},
        {"101", "888", true, "调入仓库编号不存在,请重输！", MoveBillData::Field::LocateIn},
        {"101", "101", true, "调入仓库不能与调出仓库相同！", MoveBillData::Field::LocateIn},
        {"101", "102", false, "调拨单内容为空，不能保存!", MoveBillData::Field::Lines},
    };
    for (const auto& c : cases) {
        const auto refusal = MoveBillData::ValidateBill(c.out, c.in, c.goods, MoveBillData::Caption);
        // Must be an ASSERT: the next two checks dereference the optional, which is undefined when
        // it is empty.
        ASSERT_TRUE(refusal.has_value()) << c.out << "/" << c.in;
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message)) << c.out << "/" << c.in;
        EXPECT_EQ(refusal->field, c.field) << c.out << "/" << c.in;
    }
    // Moving goods from 101 to 10102 below it is allowed; only the same warehouse on both sides is
    // refused.
    EXPECT_FALSE(MoveBillData::ValidateBill("101", "10102", true, MoveBillData::Caption).has_value());
    // The fixture's LocateSet row for 007 and 101 grants this one; 102 has no such row.
    EXPECT_TRUE(MoveBillData::UserMayUseLocate("007", "101"));
    EXPECT_FALSE(MoveBillData::UserMayUseLocate("007", "102"));
    EXPECT_FALSE(MoveBillData::UserMayUseLocate("007", "101' OR '1'='1"));
}

TEST_F(MoveBillDataDbTest, LineWarehousesStayBelowTheHeaders)
{
    // Position in the tree decides, not the look of the code: 109 has tree code 101003 and so lies
    // below 101, while 102 has its own branch. The header's warehouse itself is accepted. With an
    // empty header even the existing 10102 is outside, and a code that is not stored is Unknown.
    const struct {
        const char* line;
        const char* header;
        LocateCheck expected;
    } cases[] = {
        {"10102", "101", LocateCheck::Accepted},   {"109", "101", LocateCheck::Accepted},
        {"101", "101", LocateCheck::Accepted},     {"102", "101", LocateCheck::OutsideHeader},
        {"10102", "", LocateCheck::OutsideHeader}, {"XYZ", "101", LocateCheck::Unknown},
        {"101' OR '1'='1", "101", LocateCheck::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveBillData::CheckLineLocate(c.line, c.header), c.expected) << c.line << " under " << c.header;

    // A refused line warehouse is reset to the header's; an accepted one keeps its name.
    ExecuteSQL("UPDATE Stock SET Locate1 = '架1' WHERE LocateID = '101'");
    auto lines = moveLines();
    // The two sides start with the two kinds of refusal: 102 exists but lies outside 101, and XYZ
    // does not exist.
    const int row = lines->appendRow({{"MatID", "M1"}, {"Model", "黑"}, {"LocateIDIN", "102"}, {"LocateIDOut", "XYZ"}});
    // The result speaks of the code that was typed, although the row already holds the header's
    // code and name when the call returns.
    EXPECT_EQ(MoveBillData::ApplyLineLocate(*lines, row, Side::In, "101", "总仓"), LocateCheck::OutsideHeader);
    EXPECT_EQ(lines->value(row, "LocateIDIN").toString(), "101");
    EXPECT_EQ(lines->value(row, "LocateNMIn").toString(), "总仓");
    EXPECT_EQ(MoveBillData::ApplyLineLocate(*lines, row, Side::Out, "101", "总仓"), LocateCheck::Unknown);
    EXPECT_EQ(lines->value(row, "LocateIDOut").toString(), "101");
    // Locate1Out is filled for the warehouse the line was reset to, from the stock row of M1 in 黑
    // at 101 that was updated above.
    EXPECT_EQ(lines->value(row, "Locate1Out").toString(), "架1");
    lines->setValue(row, "LocateIDOut", "10102");
    EXPECT_EQ(MoveBillData::ApplyLineLocate(*lines, row, Side::Out, "101", "总仓"), LocateCheck::Accepted);
    // On acceptance the name is looked up for 10102; the header name passed in serves only a
    // reset.
    EXPECT_EQ(lines->value(row, "LocateNMOut").toString(), "一区");

    // A header warehouse goes onto every line.
    lines->appendRow({{"MatID", "M2"}});
    // The first line already has an in warehouse and the second has none; both must end with the
    // header's.
    MoveBillData::SpreadHeaderLocate(*lines, Side::In, "109", "二区");
    for (int r = 0; r < lines->rowCount(); ++r) {
        EXPECT_EQ(lines->value(r, "LocateIDIN").toString(), "109");
        EXPECT_EQ(lines->value(r, "LocateNMIn").toString(), "二区");
    }
}

TEST_F(MoveBillDataDbTest, LineArithmeticCountsEverySizeInUse)
{
    // The pieces of a pack are the sum of its digits within the size width: 12221 gives 1+2+2+2+1
    // = 8 at width 5, but 1+2+2 = 5 at width 3. Blanks and letters add nothing, so 1x2 gives 3.
    const struct {
        const char* pack;
        int width;
        int pieces;
    } packs[] = {{"12221", 5, 8}, {"12221", 3, 5}, {" 12 ", 5, 3}, {"", 5, 0}, {"1x2", 5, 3}};
    for (const auto& p : packs) {
        gSettings.OptSizeWidth = p.width;
        EXPECT_EQ(MoveBillData::PackModelOf(p.pack), Money::fromInt(p.pieces)) << p.pack << " width " << p.width;
    }
    // The line below uses Size5, so all five sizes must be in use whatever width the table ended
    // with.
    gSettings.OptSizeWidth = 5;

    auto lines = moveLines();
    // Only the first and the last size are filled, so a quantity of 3 needs the sum to reach both
    // ends of the range.
    const int row = lines->appendRow({{"Model3", "12221"}, {"Size1", "1"}, {"Size5", "2"},
                                      {"CostPrice", "8"}, {"Price", "10.5"}, {"QuotePrice", "15"}});
    MoveBillData::RecalcLine(*lines, row);
    EXPECT_EQ(m(lines->value(row, "PackModel")), m("8"));
    EXPECT_EQ(m(lines->value(row, "PackQty")), m("1"));
    EXPECT_EQ(m(lines->value(row, "Qty")), m("3"));
    // Each total is the 3 pieces times its own price: 3 × 10.5 = 31.5, 3 × 8 = 24 and 3 × 15 = 45.
    EXPECT_EQ(m(lines->value(row, "Total")), m("31.5"));
    EXPECT_EQ(m(lines->value(row, "CostTotal")), m("24"));
    EXPECT_EQ(m(lines->value(row, "QuoteTotal")), m("45"));
    // The difference between the quote total and the total: 45 - 31.5 = 13.5.
    EXPECT_EQ(m(lines->value(row, "QuoteTotal1")), m("13.5"));
}

TEST_F(MoveBillDataDbTest, GoodsLineTakesThePriceByTheOptionAndTheOutWarehousesStock)
{
    // The option switches Price between the goods' quote price of 15 and cost price of 8. The
    // stock does not depend on it: 4 + 6 at 101 and 3 at 10102 make 13, without the 50 at 102.
    for (const bool quote : {true, false}) {
        gSettings.OptQuotePrice = quote;
        const DataRow g = MoveBillData::GoodsLine("A100", "101");
        EXPECT_EQ(m(g.value("Price")), quote ? m("15") : m("8"));
        EXPECT_EQ(g.value("MatID").toString(), "M1");
        EXPECT_EQ(g.value("SeriesNM").toString(), "鞋");
        EXPECT_EQ(g.value("ColorID").toString(), "05");
        // 101 and 10102 below it; 102 lies elsewhere.
        EXPECT_EQ(m(g.value("LocateQty")), m("13"));
    }
    // An unknown code yields an empty row, not an error, so callers have to test for it.
    EXPECT_TRUE(MoveBillData::GoodsLine("NONE", "101").isEmpty());
}

TEST_F(MoveBillDataDbTest, SavedBillIsStampedAndPrinted)
{
    const QString no = save("", true, {{"A100", 2}, {"B200", 3}});
    // An empty number means the save was refused, and the stamp and print checks below need a
    // stored bill.
    ASSERT_FALSE(no.isEmpty());
    EXPECT_TRUE(MoveBillData::SetGMCheck(no, "王五"));
    EXPECT_EQ(value("SELECT GMCheck FROM MatMove WHERE MatIOID = ?", {no}), "王五");
    // A number that matches no bill is reported as false.
    EXPECT_FALSE(MoveBillData::SetGMCheck("NONE", "王五"));

    // The print query: a row per line with the bill's sums.
    auto rows = std::make_shared<RptQueryDataset>();
    const SqlCondition stmt = MoveBillData::PrintStatement(no);
    ASSERT_TRUE(rows->open(stmt.sql, stmt.params));
    ASSERT_EQ(rows->rowCount(), 2);
    // Names are compared without regard to case because PostgreSQL folds unquoted column names to
    // lower case while SQLite keeps them as written.
    for (const char* field : {"单号", "调出仓库", "调入仓库", "货号", "数量", "金额", "总数量", "总金额", "size1", "SumSize1"})
        EXPECT_TRUE(rows->fieldNames().contains(QString::fromUtf8(field), Qt::CaseInsensitive)) << field;
    RptTemplate layout = MoveBillData::PrintTemplate();
    for (const char* memo : {"MEMOBigTotal", "MEMOQtyTotal", "CalcMemo11", "MEMONotPayTotal"})
        EXPECT_NE(layout.findObject(QString::fromLatin1(memo)), nullptr) << memo;

    // The delivered layout has every line column the window reads.
    const QStringList shown = FormStyle::GetVisibleFieldNames(MoveBillData::LineLayout);
    for (const char* f : {"Code", "Name", "Model", "Size1", "Qty", "Price", "Total", "LocateIDOut", "LocateIDIN"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) << f;
}

TEST_F(MoveBillDataDbTest, NavigationWalksTheBillsTheUserMaySee)
{
    bill("MV1", "101", "102");
    bill("MV2", "102", "109");
    bill("MV3", "101", "10102");
    bill("MV4", "10102", "109");
    using S = MoveBillData::Step;
    // The ordinary user sees only 109, which is the in warehouse of MV2 and MV4, so Next from MV2
    // skips MV3. First and Last ignore the current number: Last from MV1 still gives MV4. Stepping
    // past either end gives an empty number.
    const struct {
        bool super;
        S step;
        const char* current;
        const char* expected;
    } cases[] = {
        {true, S::First, "", "MV1"},     {true, S::Last, "", "MV4"},      {true, S::Next, "MV1", "MV2"},
        {true, S::Prior, "MV1", ""},     {false, S::First, "", "MV2"},    {false, S::Next, "MV2", "MV4"},
        {false, S::Prior, "MV4", "MV2"}, {false, S::Last, "MV1", "MV4"},  {false, S::Next, "MV4", ""},
    };
    // The list stays set for the super user's cases too, so they also show that the flag overrides
    // it.
    gLogin.VisibleLocatesSql = SqlCondition("(?)", {"109"});
    for (const auto& c : cases) {
        gLogin.IsSuperUser = c.super;
        EXPECT_EQ(MoveBillData::Neighbour(c.step, c.current), QString::fromLatin1(c.expected))
            << int(c.step) << " from " << c.current << (c.super ? " super" : "");
    }
}
