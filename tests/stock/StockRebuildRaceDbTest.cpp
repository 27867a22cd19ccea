// The stock rebuild (更新库存) and a stock-in posting released together by two
// workstations: whichever goes first, the stock after both equals what the
// posted bills give, and the bill is posted once. A stock-in posting and the
// data clearing released together leave no business row: the posting is
// cleared with the rest, or finds its bill gone.

#include "StockListFixture.h"

#include "MsgRecorder.h"
#include "RaceWorkstations.h"
#include "StockRebuild.h"
#include "TableChecksum.h"
#include "UInBill.h"

#include <QDate>
#include <QSqlQuery>

namespace {

constexpr int kRounds = 20;

// The stock quantities by goods and warehouse, as the books must show them.
QString stockQuantities()
{
    QStringList rows;
    ReadPrepared(QStringLiteral("SELECT MatID, LocateID, SUM(Qty), SUM(Size1) FROM Stock GROUP BY MatID, LocateID "
                                "ORDER BY MatID, LocateID"),
                 {}, [&](QSqlQuery& q) {
                     while (q.next())
                         rows << QStringList{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(),
                                             Money::fromVariant(q.value(2)).toPlainString(),
                                             Money::fromVariant(q.value(3)).toPlainString()}
                                     .join(QLatin1Char(' '));
                 });
    return rows.join(QLatin1Char(','));
}

} // namespace

class StockRebuildRaceDbTest : public StockListFixture {
protected:
    void SetUp() override
    {
        StockListFixture::SetUp();
        if (IsSkipped())
            return;
        BillLineFixture::Goods(QStringLiteral("G1"), QStringLiteral("G1"), {{"CostPrice", 10}});
        seed();
    }
    // IN1 (10 of G1 at 200) posted, IN2 (5 more) waiting; the book holds IN1.
    void seed()
    {
        for (const auto& [no, state, qty] : {std::tuple{"IN1", "已入帐", 10}, {"IN2", "未入帐", 5}}) {
            InsertRow(QStringLiteral("MatIN"), {{"MatIOID", no}, {"State", state}, {"FillDate", QDate(2026, 3, 10)}});
            InsertRow(QStringLiteral("MatINList"), {{"MatIOID", no}, {"MatID", "G1"}, {"LocateID", "200"},
                                                    {"Qty", qty}, {"Size1", qty}, {"Price", 10}, {"Total", qty * 10}});
        }
        stockRow("G1", "200", {10}, {{"CostPrice", 10}});
    }
};

TEST_F(StockRebuildRaceDbTest, ARebuildAndAPostingAtOnceLeaveTheBookOfThePostedBills)
{
    MsgRecorder msgs;
    ASSERT_TRUE(StockRebuild::RebuildStock(QStringLiteral("1"), StockRebuild::ModeUpdate, QStringLiteral("库存查询")));
    const QString start = stockQuantities();
    ASSERT_EQ(start, QStringLiteral("G1 200 10 10"));
    const QString both = QStringLiteral("G1 200 15 15");
    RaceWorkstation a(QStringLiteral("StockRebuildRaceHelper")), b(QStringLiteral("StockRebuildRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    int broken = 0;
    for (int round = 1; round <= kRounds; ++round) {
        RaceOutcome rebuild, post;
        RaceOnce(a, "rebuild", b, "inpost IN2", rebuild, post);
        const QString now = stockQuantities();
        const bool ok = rebuild.done() && post.done() && rebuild.messages.isEmpty() && post.messages.isEmpty() &&
                        now == both &&
                        LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN2"),
                                         QStringLiteral("State")) == QStringLiteral("已入帐");
        if (!ok) {
            ++broken;
            ADD_FAILURE() << "round " << round << ": " << qPrintable(now) << " | " << rebuild.result << " "
                          << qPrintable(rebuild.messages.join('/')) << " | " << post.result << " "
                          << qPrintable(post.messages.join('/'));
        }
        // Back: the bill unposted and the book rebuilt without it.
        ExecuteSQL(QStringLiteral("UPDATE MatIN SET State = '未入帐' WHERE MatIOID = 'IN2'"));
        ASSERT_TRUE(StockRebuild::RebuildStock(QStringLiteral("1"), StockRebuild::ModeUpdate, QStringLiteral("库存查询")));
        ASSERT_EQ(stockQuantities(), start) << "round " << round;
    }
    EXPECT_EQ(broken, 0);
}

TEST_F(StockRebuildRaceDbTest, AClearingAndAPostingAtOnceLeaveNoBusinessRow)
{
    MsgRecorder quiet;
    const QStringList cleared{"MatIN", "MatINList", "Stock", "StockSize", "MatCard"};
    RaceWorkstation a(QStringLiteral("StockRebuildRaceHelper")), b(QStringLiteral("StockRebuildRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    EXPECT_EQ(RaceClearing(a, b, "inpost IN2", cleared, kRounds, [this] { seed(); }), 0);
}
