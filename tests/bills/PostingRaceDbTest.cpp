// Two workstations post (or unpost) the same bill at once, released together
// by a barrier: every kind posts it exactly once. One call is done, the other
// is refused with its message, and every table the posting writes equals the
// picture of a single posting, compared table by table by checksum.

#include "CrashHarness.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "RaceWorkstations.h"
#include "StockBookFixture.h"
#include "TableChecksum.h"
#include "UCheckBill.h"
#include "UInBill.h"
#include "UInBillSupply.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"
#include "UOutBillSupply.h"

#include <QDate>
#include <cstdio>
#include <functional>
#include <memory>

using namespace StockBook;

namespace {

constexpr int kLines = 20;
constexpr int kRounds = 8;

QString goodsId(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }
QString partId(int i) { return QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')); }

// One call both workstations make at once.
struct Step {
    const char* kind; // the helper's word
    const char* bill;
    bool post;
    QString refusal; // what the one that comes second is told
};

// A second workstation: the helper in its race mode, kept running for many calls.
struct PostingStation : RaceWorkstation {
    PostingStation() : RaceWorkstation(QStringLiteral("PostingCrashHelper"), {QStringLiteral("race")}) {}
};

QByteArray callOf(const Step& step)
{
    return QByteArray(step.kind) + (step.post ? " post " : " unpost ") + step.bill;
}

// Hands each workstation its step, releases them together and collects what
// each was told and returned.
void together(PostingStation (&ws)[2], const Step* (&steps)[2], RaceOutcome (&outcomes)[2])
{
    RaceOnce(ws[0], callOf(*steps[0]), ws[1], callOf(*steps[1]), outcomes[0], outcomes[1]);
    for (const RaceOutcome& o : outcomes)
        ASSERT_GE(o.result, 0) << "the workstation stopped";
}

// Both did their step and were told nothing.
void expectBothDone(const Step* (&steps)[2], const RaceOutcome (&outcomes)[2], int round)
{
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(outcomes[i].result, 0) << steps[i]->bill << ", round " << round;
        EXPECT_EQ(outcomes[i].messages, QStringList()) << steps[i]->bill << ", round " << round;
    }
}

// Both workstations make the step at once: exactly one did it and the other was refused.
void race(PostingStation (&ws)[2], const Step& step, int round)
{
    const QByteArray call = callOf(step);
    const Step* steps[2] = {&step, &step};
    RaceOutcome outcomes[2];
    together(ws, steps, outcomes);
    const QString why = QStringLiteral("%1, round %2").arg(QString::fromLatin1(call)).arg(round);
    EXPECT_EQ((outcomes[0].result == 0) + (outcomes[1].result == 0), 1) << qPrintable(why);
    const RaceOutcome& loser = outcomes[0].result == 0 ? outcomes[1] : outcomes[0];
    EXPECT_EQ(loser.result, 5) << qPrintable(why);
    EXPECT_EQ(loser.messages, QStringList{step.refusal}) << qPrintable(why);
    const RaceOutcome& winner = outcomes[0].result == 0 ? outcomes[0] : outcomes[1];
    EXPECT_EQ(winner.messages, QStringList()) << qPrintable(why);
}

} // namespace

class PostingRace : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // Negative stock is off in the helper, as here.
        gSettings.OptAllowNegativeStock = false;
        InsertRow(QStringLiteral("PO"), {{"POID", "PO1"}, {"ProviderID", "P1"}, {"State", "已审核"}});
        InsertRow(QStringLiteral("SO"), {{"SOID", "SO1"}, {"CustomerID", "CU1"}, {"State", "已审核"},
                                         {"FillDate", QDate(2026, 3, 1)}});
        const QDate day(2026, 3, 15);
        for (const auto& [bill, from, to] : {std::tuple{"M1", "01", "02"}, {"M2", "02", "01"}})
            InsertRow(QStringLiteral("MatMove"), {{"MatIOID", bill}, {"LocateIDOut", from}, {"LocateIDIN", to},
                                                  {"FillDate", day}, {"State", "未审核"}});
        InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "I1"}, {"ProviderID", "P1"}, {"FillDate", day},
                                            {"State", "未入帐"}});
        InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "I2"}, {"FillDate", day}, {"State", "未入帐"}});
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "O1"}, {"CustomerID", "CU1"}, {"LocateID", "01"},
                                             {"ReceiveTotal", mv("100")}, {"TaxBillNo", "F1"}, {"TaxRate", mv("17")},
                                             {"FillDate", day}, {"State", "未审核"}});
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "O2"}, {"FillDate", day}, {"State", "未审核"}});
        InsertRow(QStringLiteral("CheckBill"), {{"CheckID", "K1"}, {"MonthID", "202603"}, {"State", "未入帐"}});
        for (const auto& [bill, kind] : {std::pair{"S1", ""}, {"S2", "组装"}})
            InsertRow(QStringLiteral("POS_MatMove"), {{"MatIOID", bill}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                                      {"FillDate", day}, {"AcceptNM", kind}});
        for (int i = 1; i <= kLines; ++i) {
            const QString id = goodsId(i);
            const QByteArray g = id.toLatin1();
            goods(g.constData(), {{"Model", "红"}});
            goods(partId(i).toLatin1().constData());
            for (const char* locate : {"01", "02"})
                stock(g.constData(), locate, "1000", {{"Size1", mv("1000")}, {"CostPrice", mv("10")}});
            InsertRow(QStringLiteral("Bom"), {{"KeyID", id}, {"MatID", id}});
            InsertRow(QStringLiteral("Bom"), {{"KeyID", partId(i)}, {"Parent", id}, {"MatID", partId(i)},
                                              {"UseQty", mv("2")}});
            for (const char* bill : {"M1", "M2"})
                InsertRow(QStringLiteral("MatMoveList"), {{"MatIOID", bill}, {"MatID", id}, {"Model", "红"},
                                                          {"Qty", mv("5")}, {"Size1", mv("5")}, {"CostPrice", mv("10")}});
            InsertRow(QStringLiteral("POList"), {{"POID", "PO1"}, {"MatID", id}, {"LocateID", "01"}, {"Qty", mv("10")},
                                                 {"Size1", mv("10")}});
            InsertRow(QStringLiteral("SOList"), {{"SOID", "SO1"}, {"MatID", id}, {"LocateID", "01"},
                                                 {"Qty", mv("10")}, {"Size1", mv("10")}});
            for (const char* bill : {"I1", "I2"})
                InsertRow(QStringLiteral("MatINList"), {{"MatIOID", bill}, {"MatID", id}, {"LocateID", "01"},
                                                        {"Model", "红"}, {"Qty", mv("5")}, {"Size1", mv("5")},
                                                        {"Total", mv("50")}, {"Price", mv("10")}});
            for (const char* bill : {"O1", "O2"})
                InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", bill}, {"MatID", id}, {"LocateID", "01"},
                                                         {"Model", "红"}, {"Qty", mv("5")}, {"Size1", mv("5")},
                                                         {"Total", mv("50")}, {"CostPrice", mv("10")}});
            InsertRow(QStringLiteral("CheckBillList"),
                      {{"CheckID", "K1"}, {"MatID", id}, {"LocateID", "01"}, {"OldQty", mv("1000")},
                       {"ChkQty", mv("1005")}, {"OldSize1", mv("1000")}, {"ChkSize1", mv("1005")},
                       {"CostPrice", mv("10")}});
            for (const char* bill : {"S1", "S2"})
                InsertRow(QStringLiteral("POS_MatMoveList"),
                          {{"MatIOID", bill}, {"MatID", id}, {"Qty", mv("5")}, {"Price", mv("10")}});
        }
    }

    // The same call in this process.
    bool call(const Step& step)
    {
        const QString kind = QString::fromLatin1(step.kind);
        const QString bill = QString::fromLatin1(step.bill);
        if (kind == QLatin1String("move"))
            return TUMoveBill().PostBill(bill);
        if (kind == QLatin1String("bom"))
            return TUMoveBillBOM().PostBill(bill);
        if (kind == QLatin1String("check"))
            return step.post ? TUCheckBill().PostBill(bill) : TUCheckBill().UnpostBill(bill);
        if (kind == QLatin1String("in"))
            return step.post ? TUInBill().PostBill(bill, true) : TUInBill().UnpostBill(bill, true);
        if (kind == QLatin1String("out"))
            return step.post ? TUOutBill().PostBill(bill, true) : TUOutBill().UnpostBill(bill, true);
        if (kind == QLatin1String("supin"))
            return step.post ? TUInBillSupply().PostBill(bill, true) : TUInBillSupply().UnpostBill(bill, true);
        return step.post ? TUOutBillSupply().PostBill(bill, true) : TUOutBillSupply().UnpostBill(bill, true);
    }
};

TEST_F(PostingRace, EveryKindPostsTheSameBillOnce)
{
    const QString posted = QStringLiteral("此单已入帐,不能重复入帐");
    struct Kind {
        QList<Step> steps;
        QStringList tables;
        std::function<void()> reset; // back to the first picture, in this process
    };
    const auto resetMoves = [this] {
        ASSERT_TRUE(call({"move", "M2", true, {}}));
        ExecuteSQL(QStringLiteral("UPDATE MatMove SET State = '未审核'"));
    };
    const auto resetParts = [] {
        DbTransaction unit;
        ExecuteSQL(QStringLiteral("DELETE FROM MatCard"));
        ExecuteSQL(QStringLiteral("UPDATE POS_MatMove SET State = ''"));
        ASSERT_TRUE(unit.commit());
    };
    const Kind kinds[] = {
        {{{"move", "M1", true, posted}}, {"Stock", "MatMove", "MatMoveList"}, resetMoves},
        {{{"in", "I1", true, posted}, {"in", "I1", false, QStringLiteral("此单尚未入帐,不能撤消入帐")}},
         {"Stock", "POList", "SOList", "MatIN", "MatINList"}, {}},
        {{{"out", "O1", true, posted}, {"out", "O1", false, QStringLiteral("此单未入帐,不能撤消入帐")}},
         {"Stock", "SOList", "Receive", "ReceiveList", "TaxBill", "MatOut", "MatOutList", "Voucher", "VoucherList"},
         {}},
        {{{"supin", "I2", true, posted}, {"supin", "I2", false, QStringLiteral("此单尚未入帐,不能撤消入帐")}},
         {"Stock", "MatIN", "MatINList"}, {}},
        {{{"supout", "O2", true, posted}, {"supout", "O2", false, QStringLiteral("此单未入帐,不能撤消入帐")}},
         {"Stock", "MatOut", "MatOutList"}, {}},
        {{{"check", "K1", true, QStringLiteral("已经入帐的单据不能重复入帐!")},
          {"check", "K1", false, QStringLiteral("未入帐的单据不能撤消入帐!")}},
         {"Stock", "CheckBill", "CheckBillList"}, {}},
        {{{"bom", "S1", true, posted}, {"bom", "S2", true, posted}},
         {"Stock", "MatCard", "POS_MatMove", "POS_MatMoveList"}, resetParts},
    };
    MsgRecorder msgs;
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.steps.first().kind);
        const auto reset = [&] {
            if (k.reset)
                k.reset();
        };
        // Once through to reach the rows every later round leaves, then once
        // more to take the picture after each step.
        for (const Step& s : k.steps)
            ASSERT_TRUE(call(s));
        reset();
        QList<QStringList> pictures{TableChecksums(k.tables)};
        for (const Step& s : k.steps) {
            ASSERT_TRUE(call(s));
            pictures << TableChecksums(k.tables);
            ASSERT_NE(pictures.last(), pictures.at(pictures.size() - 2));
        }
        reset();
        ASSERT_EQ(TableChecksums(k.tables), pictures.first());
        ASSERT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

        for (int round = 1; round <= kRounds; ++round) {
            for (int i = 0; i < k.steps.size(); ++i) {
                race(ws, k.steps.at(i), round);
                EXPECT_EQ(TableChecksums(k.tables), pictures.at(i + 1)) << "round " << round << ", step " << i;
            }
            reset();
            ASSERT_EQ(TableChecksums(k.tables), pictures.first()) << "round " << round;
        }
    }
}

// Two workstations post at once two assembly (split) bills whose components
// (goods) the warehouse holds for one of them only: one is posted, and the
// other is told the stock is short, in the words of its kind, and changes
// nothing; never that the stock rows ran out midway.
TEST_F(PostingRace, TwoPostingsMeetingScarceStockOnePostsTheOtherIsToldItIsShort)
{
    const QDate day(2026, 3, 15);
    for (const auto& [bill, kind] : {std::pair{"S3", "组装"}, {"S4", ""}}) {
        InsertRow(QStringLiteral("POS_MatMove"), {{"MatIOID", bill}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                                  {"FillDate", day}, {"AcceptNM", kind}});
        for (int i = 1; i <= kLines; ++i)
            InsertRow(QStringLiteral("POS_MatMoveList"),
                      {{"MatIOID", bill}, {"MatID", goodsId(i)}, {"Qty", mv("5")}, {"Price", mv("10")}});
    }
    const struct {
        Step first, second;
        const char* goodsHeld; // of each goods at 01, where a split takes it from
        const char* partsHeld; // of each component at 02, where an assembly takes it from
    } cases[] = {
        {{"bom", "S2", true, QStringLiteral("货品 G001 库存不足,组装单不能入帐!")}, {"bom", "S3", true, {}}, "1000", "10"},
        {{"bom", "S1", true, QStringLiteral("货品 G001 库存不足,拆分单不能入帐!")}, {"bom", "S4", true, {}}, "5", ""},
    };
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.bill);
        MsgRecorder msgs;
        const auto reset = [&] {
            DbTransaction unit;
            ExecuteSQL(QStringLiteral("DELETE FROM MatCard"));
            ExecuteSQL(QStringLiteral("DELETE FROM Stock"));
            ExecuteSQL(QStringLiteral("UPDATE POS_MatMove SET State = ''"));
            for (int i = 1; i <= kLines; ++i) {
                stock(goodsId(i).toLatin1().constData(), "01", c.goodsHeld, {{"CostPrice", mv("10")}});
                if (*c.partsHeld)
                    stock(partId(i).toLatin1().constData(), "02", c.partsHeld, {{"CostPrice", mv("5")}});
            }
            ASSERT_TRUE(unit.commit());
        };
        // Rows and pieces at each warehouse.
        const auto held = [] {
            QStringList texts;
            for (const char* locate : {"01", "02"}) {
                const SqlParams at{QString::fromLatin1(locate)};
                texts << SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE LocateID = ?"), at)
                      << Money::fromString(SQLFirstValue(
                                               QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE LocateID = ?"), at))
                             .toPlainString();
            }
            return texts;
        };
        // One of them alone posts, the other is then short.
        reset();
        ASSERT_TRUE(call(c.first));
        const QStringList after = held();
        const int cards = count(QStringLiteral("SELECT COUNT(*) FROM MatCard"));
        ASSERT_FALSE(call(c.second));
        ASSERT_EQ(msgs.count(), 1);
        ASSERT_EQ(msgs.last(), c.first.refusal);

        for (int round = 1; round <= kRounds; ++round) {
            reset();
            const Step* steps[2] = {&c.first, &c.second};
            RaceOutcome outcomes[2];
            together(ws, steps, outcomes);
            EXPECT_EQ((outcomes[0].result == 0) + (outcomes[1].result == 0), 1) << "round " << round;
            const RaceOutcome& loser = outcomes[0].result == 0 ? outcomes[1] : outcomes[0];
            EXPECT_EQ(loser.messages, QStringList{c.first.refusal}) << "round " << round;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POS_MatMove WHERE State = '已入帐'")), 1)
                << "round " << round;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatCard")), cards) << "round " << round;
            EXPECT_EQ(held(), after) << "round " << round;
        }
    }
}

// With sizes kept in detail, two workstations post at once a stock-out that
// takes the last pieces of each size: one posts, and the other is told the
// bill is posted, never that a size ran short because the first one took it.
TEST_F(PostingRace, WithSizesInDetailTheSecondPostingOfAStockOutIsToldItIsPosted)
{
    constexpr int kSizeRounds = 20;
    ExecuteSQL(QStringLiteral("UPDATE SoftUserMsg SET IsDetailSize = '1' WHERE SoftUserID = '000'"));
    InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "O5"}, {"LocateID", "04"}, {"FillDate", QDate(2026, 3, 15)},
                                         {"State", "未审核"}});
    for (int i = 1; i <= kLines; ++i) {
        const QByteArray g = goodsId(i).toLatin1();
        stock(g.constData(), "04", "5", {{"Size1", mv("5")}, {"CostPrice", mv("10")}});
        InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", "O5"}, {"MatID", goodsId(i)}, {"LocateID", "04"},
                                                 {"Model", "红"}, {"Qty", mv("5")}, {"Size1", mv("5")},
                                                 {"Total", mv("50")}, {"CostPrice", mv("10")}});
    }
    const Step post{"out", "O5", true, QStringLiteral("此单已入帐,不能重复入帐")};
    MsgRecorder msgs;
    // Once through to reach the rows every later round leaves.
    ASSERT_TRUE(call(post));
    ASSERT_TRUE(call({"out", "O5", false, {}}));
    const QStringList start = TableChecksums({QStringLiteral("Stock")});
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (int round = 1; round <= kSizeRounds; ++round) {
        race(ws, post, round);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE LocateID = '04' AND Qty = 0 AND Size1 = 0")),
                  kLines)
            << "round " << round;
        ASSERT_TRUE(call({"out", "O5", false, {}}));
        ASSERT_EQ(TableChecksums({QStringLiteral("Stock")}), start) << "round " << round;
    }
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

// Two workstations post two different bills at once whose lines take the same
// stock rows in opposite orders: stock-outs of the same goods typed in
// opposite orders, and transfers between the same warehouses in opposite
// directions. Both are posted, nobody is told anything, and the stock equals
// that of posting one after the other.
TEST_F(PostingRace, PostingsTakingTheSameStockInOppositeOrdersBothPost)
{
    const QDate day(2026, 3, 15);
    for (const char* bill : {"O3", "O4"})
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", bill}, {"LocateID", "01"}, {"FillDate", day},
                                             {"State", "未审核"}});
    for (int n = 1; n <= kLines; ++n) {
        for (const auto& [bill, i] : {std::pair{"O3", n}, {"O4", kLines + 1 - n}})
            InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", bill}, {"MatID", goodsId(i)}, {"LocateID", "01"},
                                                     {"Model", "红"}, {"Qty", mv("1")}, {"Size1", mv("1")},
                                                     {"Total", mv("10")}, {"CostPrice", mv("10")}});
    }
    struct Pair {
        Step first, second;
        QString table; // the bills' header table
        std::function<void()> reset;
    };
    const Pair pairs[] = {
        {{"out", "O3", true, {}}, {"out", "O4", true, {}}, QStringLiteral("MatOut"),
         [this] {
             ASSERT_TRUE(call({"out", "O3", false, {}}));
             ASSERT_TRUE(call({"out", "O4", false, {}}));
         }},
        {{"move", "M1", true, {}}, {"move", "M2", true, {}}, QStringLiteral("MatMove"),
         [] { ExecuteSQL(QStringLiteral("UPDATE MatMove SET State = '未审核'")); }},
    };
    MsgRecorder msgs;
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.first.bill);
        // Once through to reach the rows every later round leaves.
        ASSERT_TRUE(call(p.first));
        ASSERT_TRUE(call(p.second));
        p.reset();
        const QStringList start = TableChecksums({QStringLiteral("Stock")});
        ASSERT_TRUE(call(p.first));
        ASSERT_TRUE(call(p.second));
        const QStringList both = TableChecksums({QStringLiteral("Stock")});
        p.reset();
        ASSERT_EQ(TableChecksums({QStringLiteral("Stock")}), start);
        ASSERT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

        for (int round = 1; round <= kRounds; ++round) {
            const Step* steps[2] = {&p.first, &p.second};
            RaceOutcome outcomes[2];
            together(ws, steps, outcomes);
            expectBothDone(steps, outcomes, round);
            EXPECT_EQ(TableChecksums({QStringLiteral("Stock")}), both) << "round " << round;
            for (const Step* s : steps)
                EXPECT_EQ(LookupFieldValue(p.table, "MatIOID", s->bill, "State").trimmed(), "已入帐");
            p.reset();
            ASSERT_EQ(TableChecksums({QStringLiteral("Stock")}), start) << "round " << round;
        }
    }
}

// Two workstations post at once two bills that bring the same goods into a
// warehouse that never held them: stock-ins from two providers, transfers
// from two warehouses. Both post, nobody is told anything, and each goods
// ends on one stock row there, holding both bills' quantities.
TEST_F(PostingRace, PostingsCreatingOneStockKeyAtOnceEndOnOneRow)
{
    constexpr int kKeyRounds = 20;
    constexpr int kKeyGoods = 60;
    const QDate day(2026, 3, 15);
    for (const auto& [bill, provider] : {std::pair{"I3", "P1"}, {"I4", "P2"}})
        InsertRow(QStringLiteral("MatIN"), {{"MatIOID", bill}, {"ProviderID", provider}, {"FillDate", day},
                                            {"State", "未入帐"}});
    for (const auto& [bill, from] : {std::pair{"M3", "01"}, {"M4", "02"}})
        InsertRow(QStringLiteral("MatMove"), {{"MatIOID", bill}, {"LocateIDOut", from}, {"LocateIDIN", "03"},
                                              {"FillDate", day}, {"State", "未审核"}});
    // Goods of their own, held at the two warehouses the transfers send from.
    const auto newGoods = [](int i) { return QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 1; i <= kKeyGoods; ++i) {
        const QByteArray g = newGoods(i).toLatin1();
        goods(g.constData(), {{"Model", "红"}});
        for (const char* locate : {"01", "02"})
            stock(g.constData(), locate, "1000", {{"Size1", mv("1000")}, {"CostPrice", mv("10")}});
        for (const char* bill : {"I3", "I4"})
            InsertRow(QStringLiteral("MatINList"), {{"MatIOID", bill}, {"MatID", newGoods(i)}, {"LocateID", "03"},
                                                    {"Model", "红"}, {"Qty", mv("5")}, {"Size1", mv("5")},
                                                    {"Total", mv("50")}, {"Price", mv("10")}});
        for (const char* bill : {"M3", "M4"})
            InsertRow(QStringLiteral("MatMoveList"), {{"MatIOID", bill}, {"MatID", newGoods(i)}, {"Model", "红"},
                                                      {"Qty", mv("5")}, {"Size1", mv("5")}, {"CostPrice", mv("10")}});
    }
    // The warehouse empty again and the bills unposted.
    const auto reset = [] {
        DbTransaction unit;
        ExecuteSQL(QStringLiteral("DELETE FROM Stock WHERE LocateID = '03'"));
        ExecuteSQL(QStringLiteral("UPDATE MatIN SET State = '未入帐' WHERE MatIOID IN ('I3', 'I4')"));
        ExecuteSQL(QStringLiteral("UPDATE MatMove SET State = '未审核' WHERE MatIOID IN ('M3', 'M4')"));
        ASSERT_TRUE(unit.commit());
    };
    const std::pair<Step, Step> pairs[] = {{{"in", "I3", true, {}}, {"in", "I4", true, {}}},
                                           {{"move", "M3", true, {}}, {"move", "M4", true, {}}}};
    MsgRecorder msgs;
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first.kind);
        int held = 0;
        for (int round = 1; round <= kKeyRounds; ++round) {
            const Step* steps[2] = {&first, &second};
            RaceOutcome outcomes[2];
            together(ws, steps, outcomes);
            expectBothDone(steps, outcomes, round);
            const int rows = count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE LocateID = '03'"));
            const int whole = count(QStringLiteral("SELECT COUNT(DISTINCT MatID) FROM Stock WHERE LocateID = '03' "
                                                   "AND Qty = 10 AND Size1 = 10"));
            EXPECT_EQ(rows, kKeyGoods) << "round " << round;
            EXPECT_EQ(whole, kKeyGoods) << "round " << round;
            held += rows == kKeyGoods && whole == kKeyGoods;
            reset();
        }
        std::printf("%s: one row per goods in %d of %d rounds\n", first.kind, held, kKeyRounds);
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    }
}

TEST_F(PostingRace, ARefusedStockOutWhoseBoxStandsHoldsNoOtherWorkstation)
{
    // G001 holds 3 at 01, O2 takes 5: refused. While its box stands, a stock-in
    // of the same goods into the same warehouse posts.
    ExecuteSQL("UPDATE Stock SET Qty = 3, Size1 = 3 WHERE MatID = 'G001' AND LocateID = '01'");
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (int round = 1; round <= 5; ++round) {
        const StandingBoxOutcome o = RaceWhileBoxStands(ws[0], "out post O2", ws[1], "in post I1");
        EXPECT_TRUE(o.box.contains("库存不足")) << "round " << round << ": " << qPrintable(o.box);
        EXPECT_TRUE(o.secondInTime) << "round " << round << ": the other workstation waited on the box";
        EXPECT_TRUE(o.second.done()) << "round " << round << ": " << qPrintable(o.second.messages.join('/'));
        EXPECT_EQ(o.first.result, 5) << "round " << round;
        ASSERT_TRUE(TUInBill().UnpostBill("I1", true));
    }
}

TEST_F(PostingRace, AStockOutShortageQuestionThatStandsHoldsNoOtherWorkstation)
{
    // As above with negative stock allowed: the question stands after the
    // unit that met the shortage has ended; a yes posts O2 after the stock-in.
    ExecuteSQL("UPDATE Stock SET Qty = 3, Size1 = 3 WHERE MatID = 'G001' AND LocateID = '01'");
    PostingStation ws[2];
    ASSERT_TRUE(ws[0].started() && ws[1].started());
    for (int round = 1; round <= 5; ++round) {
        const StandingBoxOutcome o = RaceWhileBoxStands(ws[0], "out ask O2", ws[1], "in post I1");
        EXPECT_TRUE(o.box.contains("是否负库存入帐")) << "round " << round << ": " << qPrintable(o.box);
        EXPECT_TRUE(o.secondInTime) << "round " << round << ": the other workstation waited on the question";
        EXPECT_TRUE(o.second.done()) << "round " << round << ": " << qPrintable(o.second.messages.join('/'));
        EXPECT_TRUE(o.first.done()) << "round " << round << ": " << qPrintable(o.first.messages.join('/'));
        EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "O2", "State"), "已入帐") << "round " << round;
        ASSERT_TRUE(TUOutBill().UnpostBill("O2", true));
        ASSERT_TRUE(TUInBill().UnpostBill("I1", true));
    }
}
