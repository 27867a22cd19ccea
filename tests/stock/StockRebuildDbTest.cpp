// The stock book rebuilt from the posted bills: every source on its side and
// pass, the warehouse subtree, the closing figures and their edge cases, the
// stocktaking bill of the differences, a failure half-way, the refusals and
// one run at a time.

#include "StockListFixture.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "SizeRows.h"
#include "StockRebuild.h"
#include "TableChecksum.h"

#include <QDate>

namespace {

QVariant mv(const char* text)
{
    return Money::fromString(QString::fromLatin1(text)).toVariant();
}

QString num(const QString& text)
{
    return Money::fromString(text).toPlainString();
}

// A bill header of table keyed by key, posted unless told otherwise, dated 2026-03-10 and posted 2026-03-12.
void header(const char* table, const char* key, const QString& no, const QVariantMap& more = {})
{
    QVariantMap v{{QString::fromLatin1(key), no},
                  {"State", QStringLiteral("已入帐")},
                  {"FillDate", QDate(2026, 3, 10)},
                  {"ConfirmDate", QStringLiteral("2026-03-12")}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    InsertRow(QString::fromLatin1(table), v);
}

// A line of table: qty pieces in size 1 (and size 2 when given), amount column total.
void line(const char* table, const char* key, const QString& no, const char* matId, const QVariantMap& more)
{
    QVariantMap v{{QString::fromLatin1(key), no}, {"MatID", QString::fromLatin1(matId)}, {"Model", "黑"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    InsertRow(QString::fromLatin1(table), v);
}

// A stock-in (or another bill with line warehouses) of one line.
void lineBill(const char* head, const char* lines, const QString& no, const char* matId, const char* locate,
              const char* qty, const char* amountColumn, const char* amount, const QVariantMap& headMore = {})
{
    header(head, "MatIOID", no, headMore);
    line(lines, "MatIOID", no, matId,
         {{"LocateID", locate}, {"Qty", mv(qty)}, {"Size1", mv(qty)}, {amountColumn, mv(amount)}});
}

QStringList row(const QString& sql, const SqlParams& params, int columns)
{
    QStringList v(columns);
    SQLFirstValues(sql, params, v);
    for (QString& s : v) {
        bool number = false;
        s.toDouble(&number);
        if (number)
            s = num(s);
    }
    return v;
}

// InQty, InTotal, OutQty, OutTotal, EndQty, EndTotal of a work row.
QStringList work(const QString& key, const char* matId, const char* locate)
{
    return row(QStringLiteral("SELECT InQty, InTotal, OutQty, OutTotal, EndQty, EndTotal FROM StockMonth "
                              "WHERE YearMonth = ? AND MatID = ? AND LocateID = ?"),
               {key, QString::fromLatin1(matId), QString::fromLatin1(locate)}, 6);
}

// Qty, CostPrice, Cost, Size1, Size2 of the goods' stock row at the warehouse.
QStringList stock(const char* matId, const char* locate)
{
    return row(QStringLiteral("SELECT Qty, CostPrice, Cost, Size1, Size2 FROM Stock WHERE MatID = ? AND LocateID = ?"),
               {QString::fromLatin1(matId), QString::fromLatin1(locate)}, 5);
}

int count(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

} // namespace

class StockRebuildTest : public StockListFixture {
protected:
    void SetUp() override
    {
        StockListFixture::SetUp();
        if (IsSkipped())
            return;
        // The stocktaking bill of the differences draws its number.
        gSettings.OptAllowBillAuto = true;
        // 10 with its children 1001 and 109; 105 and 20 beside it.
        BillLineFixture::Locate(QStringLiteral("10"), QStringLiteral("104"), QStringLiteral("总仓"));
        BillLineFixture::Locate(QStringLiteral("1001"), QStringLiteral("10401"), QStringLiteral("一区"));
        BillLineFixture::Locate(QStringLiteral("109"), QStringLiteral("10402"), QStringLiteral("二区"));
        BillLineFixture::Locate(QStringLiteral("105"), QStringLiteral("105"), QStringLiteral("外仓"));
        BillLineFixture::Locate(QStringLiteral("20"), QStringLiteral("106"), QStringLiteral("门店"));
    }
    bool rebuild(const QString& locate, const QString& mode = StockRebuild::ModeUpdate, QString* checkId = nullptr)
    {
        return StockRebuild::RebuildStock(locate, mode, QStringLiteral("库存查询"), checkId);
    }
    // One bill of every source for goods G1, at warehouse 10 unless said.
    void everySource()
    {
        lineBill("MatIN", "MatINList", "IN1", "G1", "10", "10", "Total", "100");
        // Not counted: a distribution stock-in, an unposted one, one dated before 2000 (counted by its posting date).
        lineBill("MatIN", "MatINList", "IN2", "G1", "10", "1000", "Total", "1", {{"IsSupply", "√"}});
        lineBill("MatIN", "MatINList", "IN3", "G1", "10", "1000", "Total", "1", {{"State", "未入帐"}});
        lineBill("MatIN", "MatINList", "IN4", "G1", "10", "100", "Total", "1000", {{"FillDate", QDate(1999, 12, 31)}});
        lineBill("MatINOEM", "MatInOemList", "OI1", "G1", "10", "20", "Total", "200");
        header("CheckBill", "CheckID", "CK1");
        // A gain of 3, a loss of 2, and a line that counted the book with other sizes.
        line("CheckBillList", "CheckID", "CK1", "G1",
             {{"LocateID", "10"}, {"OldQty", 5}, {"ChkQty", 8}, {"OldSize1", 5}, {"ChkSize1", 8}, {"CostPrice", 10}});
        line("CheckBillList", "CheckID", "CK1", "G1",
             {{"LocateID", "10"}, {"OldQty", 5}, {"ChkQty", 3}, {"OldSize1", 5}, {"ChkSize1", 3}, {"CostPrice", 10}});
        line("CheckBillList", "CheckID", "CK1", "G1",
             {{"LocateID", "10"}, {"OldQty", 5}, {"ChkQty", 5}, {"OldSize1", 4}, {"OldSize2", 1}, {"ChkSize1", 5},
              {"CostPrice", 10}});
        // A transfer from 20 to 10.
        header("MatMove", "MatIOID", "MV1", {{"LocateIDOut", "20"}, {"LocateIDIN", "10"}});
        line("MatMoveList", "MatIOID", "MV1", "G1",
             {{"LocateIDOut", "20"}, {"LocateIDIN", "10"}, {"Qty", 4}, {"Size1", 4}, {"CostTotal", 40}});
        // A supply bill issued by 20 on 03-10 and signed by 10 on 03-20; one only issued.
        InsertRow(QStringLiteral("Supply"), {{"POID", "SP1"}, {"LocateIDOut", "20"}, {"LocateIDIN", "10"},
                                             {"DeliverState", 1}, {"SignState", 1}, {"FillDate", QDate(2026, 3, 10)},
                                             {"SignDate", QDate(2026, 3, 20)}});
        line("SupplyList", "POID", "SP1", "G1", {{"Qty", 6}, {"Size1", 6}, {"Total", 60}});
        InsertRow(QStringLiteral("Supply"), {{"POID", "SP2"}, {"LocateIDOut", "20"}, {"LocateIDIN", "10"},
                                             {"DeliverState", 1}, {"SignState", 0}, {"FillDate", QDate(2026, 3, 10)}});
        line("SupplyList", "POID", "SP2", "G1", {{"Qty", 1}, {"Size1", 1}, {"Total", 10}});
        lineBill("MatOut", "MatOutList", "OUT1", "G1", "10", "7", "CostTotal", "70");
        lineBill("MatOut", "MatOutList", "OUT2", "G1", "10", "500", "CostTotal", "1", {{"IsSupply", "√"}});
        lineBill("MatOutOEM", "MatOutOemList", "OO1", "G1", "10", "1", "Total", "10");
    }
};

TEST_F(StockRebuildTest, EverySourceCountsOnItsSideByBillDateAndByPostingDate)
{
    everySource();
    MsgRecorder msgs;
    ASSERT_TRUE(rebuild(QStringLiteral("1"))) << msgs.last().toStdString();
    EXPECT_EQ(msgs.count(), 0);

    // In: 10 + 20 + 3 + 4 + 6 (the count of the book adds nothing); out: 7 + 1 + 2.
    EXPECT_EQ(work(StockRebuild::WorkKey, "G1", "10"), (QStringList{"43", "430", "10", "100", "33", "330"}));
    // By posting date the bill of 1999 counts; the count of the book does not.
    EXPECT_EQ(work("C" + StockRebuild::WorkKey, "G1", "10"), (QStringList{"143", "1430", "10", "100", "133", "1330"}));
    // 20 sent out the transfer and both issued supply bills.
    EXPECT_EQ(work(StockRebuild::WorkKey, "G1", "20"), (QStringList{"", "", "11", "110", "-11", "-110"}));
    // One row per source and goods and warehouse in each pass.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockMonth WHERE YearMonth = ? AND LocateID = '10'"),
                    {"A" + StockRebuild::WorkKey}),
              8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockMonth WHERE YearMonth = ? AND LocateID = '10'"),
                    {"B" + StockRebuild::WorkKey}),
              8);
    // The size columns follow: the count of the book moved one piece from size 2 to size 1.
    EXPECT_EQ(row(QStringLiteral("SELECT EndSize1, EndSize2 FROM StockMonth WHERE YearMonth = ? AND MatID = 'G1' "
                                 "AND LocateID = '10'"),
                  {StockRebuild::WorkKey}, 2),
              (QStringList{"34", "-1"}));

    EXPECT_EQ(stock("G1", "10"), (QStringList{"33", "10", "10", "34", "-1"}));
    EXPECT_EQ(stock("G1", "20"), (QStringList{"-11", "10", "10", "-11", "0"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 2);
    // The size rows of the book are rebuilt with it, and the run is logged.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(SizeQty) FROM StockSize"), {}, 2), (QStringList{"3", "22"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '更新库存'")), 1);
}

TEST_F(StockRebuildTest, AWarehouseTakesItsSubtreeByTheTree)
{
    // One stock-in with a line at each warehouse; goods G2 moves only at 20.
    header("MatIN", "MatIOID", "IN1");
    for (const auto& [locate, qty] : {std::pair{"10", "1"}, {"1001", "2"}, {"109", "3"}, {"105", "4"}, {"20", "5"}})
        line("MatINList", "MatIOID", "IN1", "G1", {{"LocateID", locate}, {"Qty", mv(qty)}, {"Total", mv(qty)}});
    line("MatINList", "MatIOID", "IN1", "G2", {{"LocateID", "20"}, {"Qty", 6}, {"Total", 6}});
    stockRow("G1", "10", {9}, {{"Cost", 5}});
    stockRow("G9", "1001", {9}); // no bill: gone with the rebuild
    stockRow("G1", "105", {99});
    stockRow("G1", "20", {99});
    MsgRecorder msgs;

    ASSERT_TRUE(rebuild(QStringLiteral(" 10 ")));
    const QStringList kept = {"99", "5", "", "99", "0"};
    EXPECT_EQ(stock("G1", "10"), (QStringList{"1", "1", "5", "0", "0"})) << "the former row keeps its cost";
    EXPECT_EQ(stock("G1", "1001"), (QStringList{"2", "1", "1", "0", "0"}));
    EXPECT_EQ(stock("G1", "109"), (QStringList{"3", "1", "1", "0", "0"}));
    EXPECT_EQ(stock("G1", "105"), kept);
    EXPECT_EQ(stock("G1", "20"), kept);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE MatID IN ('G2', 'G9')")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockMonth WHERE LocateID IN ('105', '20')")), 0);

    ASSERT_TRUE(rebuild(QStringLiteral("1")));
    EXPECT_EQ(stock("G1", "105")[0], "4");
    EXPECT_EQ(stock("G1", "20")[0], "5");
    EXPECT_EQ(stock("G2", "20")[0], "6");
    EXPECT_EQ(msgs.count(), 0);

    // An empty code is refused before anything runs.
    const QString before = TableChecksum(QStringLiteral("Stock"));
    EXPECT_FALSE(rebuild(QStringLiteral("  ")));
    EXPECT_EQ(msgs.last(), "仓库不能为空!");
    EXPECT_EQ(TableChecksum(QStringLiteral("Stock")), before);
}

TEST_F(StockRebuildTest, ClosingFiguresAndTheirEdgeCases)
{
    header("MatIN", "MatIOID", "IN1");
    header("MatOut", "MatIOID", "OUT1");
    auto in = [](const char* matId, const QVariantMap& v) {
        QVariantMap w = v;
        w.insert("LocateID", "10");
        line("MatINList", "MatIOID", "IN1", matId, w);
    };
    auto out = [](const char* matId, const QVariantMap& v) {
        QVariantMap w = v;
        w.insert("LocateID", "10");
        line("MatOutList", "MatIOID", "OUT1", matId, w);
    };
    // G3: two in size 1 and two out of size 2: no pieces left, but sizes.
    in("G3", {{"Qty", 2}, {"Size1", 2}, {"Total", 20}});
    out("G3", {{"Qty", 2}, {"Size2", 2}, {"CostTotal", 20}});
    // G4: in 5 and out 5 in every size, at other amounts: no pieces, no amount.
    in("G4", {{"Qty", 5}, {"Size1", 2}, {"Size2", 3}, {"Total", 50}});
    out("G4", {{"Qty", 5}, {"Size1", 2}, {"Size2", 3}, {"CostTotal", 40}});
    // G5: two former rows become one with the cost of a former row.
    in("G5", {{"Qty", 4}, {"Size1", 4}, {"Total", 40}});
    stockRow("G5", "10", {1}, {{"Model3", "11"}, {"Cost", 7}, {"Locate1", "A-1"}});
    stockRow("G5", "10", {2}, {{"Model3", "22"}, {"Cost", 7}, {"Locate1", "A-1"}});
    // G6 and G7: new goods cost |amount / quantity| to 4 decimals, half away from zero.
    out("G6", {{"Qty", 3}, {"Size1", 3}, {"CostTotal", 10}});
    in("G7", {{"Qty", 2}, {"Size1", 2}, {"Total", mv("0.0001")}});
    // A closed month stays as it is.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202601"}, {"MatID", "G3"}, {"LocateID", "10"},
                                             {"EndQty", 8}, {"EndTotal", 80}});
    const QString closed = row(QStringLiteral("SELECT EndQty, EndTotal, InQty FROM StockMonth WHERE YearMonth = '202601'"),
                               {}, 3)
                               .join(',');
    MsgRecorder msgs;

    ASSERT_TRUE(rebuild(QStringLiteral("10")));
    EXPECT_EQ(stock("G3", "10"), (QStringList{"0", "0", "0", "2", "-2"}));
    EXPECT_EQ(stock("G4", "10"), (QStringList{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(work(StockRebuild::WorkKey, "G4", "10"), (QStringList{"5", "50", "5", "40", "0", "0"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE MatID = 'G5'")), 1);
    EXPECT_EQ(stock("G5", "10"), (QStringList{"4", "10", "7", "4", "0"}));
    EXPECT_EQ(row(QStringLiteral("SELECT Locate1 FROM Stock WHERE MatID = 'G5'"), {}, 1), QStringList{"A-1"});
    EXPECT_EQ(stock("G6", "10"), (QStringList{"-3", "3.3333", "3.3333", "-3", "0"}));
    EXPECT_EQ(stock("G7", "10"), (QStringList{"2", "0.0001", "0.0001", "2", "0"}));
    EXPECT_EQ(row(QStringLiteral("SELECT EndQty, EndTotal, InQty FROM StockMonth WHERE YearMonth = '202601'"), {}, 3)
                  .join(','),
              closed);
    // The size rows of the warehouse: G3 two sizes, G4 none, G5, G6 and G7 one each.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockSize WHERE Locateid = '10'")), 5);
}

TEST_F(StockRebuildTest, CheckModeWritesThePostedDifferences)
{
    header("MatIN", "MatIOID", "IN1");
    line("MatINList", "MatIOID", "IN1", "G1", {{"LocateID", "10"}, {"Qty", 5}, {"Size1", 5}, {"Total", 50}});
    line("MatINList", "MatIOID", "IN1", "G2", {{"LocateID", "10"}, {"Qty", 5}, {"Size1", 5}, {"Total", 50}});
    line("MatINList", "MatIOID", "IN1", "G3", {{"LocateID", "1001"}, {"Qty", 2}, {"Size2", 2}, {"Total", 20}});
    stockRow("G1", "10", {5});            // as computed: no line
    stockRow("G2", "10", {1, 2});         // 3 where the bills say 5
    stockRow("G2", "10", {0, 0}, {{"CostPrice", 6}});
    const QString before = TableChecksum(QStringLiteral("Stock"));
    MsgRecorder msgs;

    QString number;
    ASSERT_TRUE(rebuild(QStringLiteral("1"), StockRebuild::ModeCheck, &number)) << msgs.last().toStdString();
    EXPECT_TRUE(number.startsWith("CK")) << number.toStdString();
    EXPECT_EQ(msgs.last(), StockRebuild::CheckCreated + number);
    EXPECT_EQ(TableChecksum(QStringLiteral("Stock")), before);
    EXPECT_EQ(row(QStringLiteral("SELECT LocateID, SeriesID, Des, State, TabNM FROM CheckBill WHERE CheckID = ?"),
                  {number}, 5),
              (QStringList{"1", "1,", "盘点调整", "已入帐", "李四"}));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ?"), {number}, 1),
              QStringList{"2"});
    EXPECT_EQ(row(QStringLiteral("SELECT OldQty, ChkQty, OldSize1, ChkSize1, ChkSize2, CostPrice, OldCostTotal, "
                                 "ChkCostTotal FROM CheckBillList WHERE CheckID = ? AND MatID = 'G2'"),
                  {number}, 8),
              (QStringList{"5", "3", "5", "1", "2", "6", "30", "18"}));
    EXPECT_EQ(row(QStringLiteral("SELECT LocateID, OldQty, OldSize2, ChkQty FROM CheckBillList WHERE CheckID = ? "
                                 "AND MatID = 'G3'"),
                  {number}, 4),
              (QStringList{"1001", "2", "2", ""}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '更新库存到盘点表'")), 1);

    // With the book as the bills say, a header without lines.
    ASSERT_TRUE(rebuild(QStringLiteral("10"), StockRebuild::ModeUpdate));
    ASSERT_TRUE(rebuild(QStringLiteral("1001"), StockRebuild::ModeUpdate));
    QString second;
    ASSERT_TRUE(rebuild(QStringLiteral("1"), StockRebuild::ModeCheck, &second));
    EXPECT_NE(second, number);
    EXPECT_EQ(msgs.last(), StockRebuild::CheckCreated + second);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckBill WHERE CheckID = ?"), {second}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ?"), {second}), 0);
}

TEST_F(StockRebuildTest, AFailureAfterTheDeleteLeavesTheBookAsItWas)
{
    everySource();
    stockRow("G1", "10", {4, 1});
    stockRow("G8", "1001", {2});
    BuildSizeRows(QStringLiteral("Stock"), QStringLiteral("StockSize"), QStringLiteral("LocateID"), QString());
    // Inserting into the stock book fails, after its rows were deleted.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseStock BEFORE INSERT ON Stock "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_stock() RETURNS trigger AS $$ BEGIN "
                                  "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseStock BEFORE INSERT ON Stock FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_stock()"));
    }
    const QStringList tables{"Stock", "StockSize", "StockMonth", "sysEventslog"};
    const QStringList before = TableChecksums(tables);
    MsgRecorder msgs;

    EXPECT_FALSE(rebuild(QStringLiteral("1")));
    EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("SQL语句执行失败!")));
    EXPECT_EQ(TableChecksums(tables), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 2);
}

TEST_F(StockRebuildTest, OnlyAnAdministratorRebuilds)
{
    everySource();
    gLogin.IsSuperUser = false;
    const QStringList tables{"Stock", "StockMonth", "CheckBill"};
    const QStringList before = TableChecksums(tables);
    MsgRecorder msgs;

    EXPECT_FALSE(rebuild(QStringLiteral("1")));
    EXPECT_FALSE(rebuild(QStringLiteral("1"), StockRebuild::ModeCheck));
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.messages[0].text, "对不起,只有系统管理员才能更新库存功能!");
    EXPECT_EQ(msgs.messages[1].text, "对不起,只有系统管理员才能更新库存到盘点表功能!");
    EXPECT_EQ(TableChecksums(tables), before);
}

TEST_F(StockRebuildTest, ASecondWorkstationWaitsForTheRunningRebuild)
{
    if (RequireSession().dialect().type() != DbType::PostgreSQL)
        GTEST_SKIP() << "SQLite: a run holds the database's write lock from its start";
    everySource();
    std::unique_ptr<DbSession> other = TestDb::OpenSecondSession();
    ASSERT_TRUE(other);
    {
        // The other workstation is inside its run.
        DbScope scope(other.get());
        ASSERT_TRUE(BeginDbTrans());
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {StockRebuild::RunLock});
        ASSERT_TRUE(q.next() && q.value(0).toBool());
    }
    const QString before = TableChecksum(QStringLiteral("Stock"));
    MsgRecorder msgs;
    EXPECT_FALSE(rebuild(QStringLiteral("1")));
    EXPECT_EQ(TableChecksum(QStringLiteral("Stock")), before);
    {
        DbScope scope(other.get());
        RollbackDbTrans();
    }
    // Told once no unit of this process is open (the other workstation's stands in for one here).
    EXPECT_EQ(msgs.last(), StockRebuild::Busy);
    EXPECT_TRUE(rebuild(QStringLiteral("1")));
}
