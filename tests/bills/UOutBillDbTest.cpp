/*
 * Posts and unposts stock-out bills with TUOutBill and checks the tables a posting reaches: Stock,
 * the delivered quantities of sales orders, receipts, invoices and vouchers, and also the stock-in
 * bill copied from a stock-out. The fixture writes bills, lines and orders directly, TUOutBill
 * works on them, and small readers fetch the results as text. Much of the checking is about
 * symmetry: unposting must give back what posting took, and a step that refuses late must undo the
 * earlier ones. A MsgRecorder catches the messages, so a test can require a certain text or none.
 */
#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "UOutBill.h"

#include <QDate>

using namespace StockBook;

namespace {

// Qty, Size1, Size2, Size3, CostPrice, SOID of the goods' first row at the warehouse.
QStringList stockRow(const char* matId, const char* locate = "01")
{
    // PackQty is not read here, so CostPrice is at index 4 and SOID at index 5. Goods with several
    // rows at a warehouse give the one with the lowest ID.
    QStringList v(6);
    SQLFirstValues(QStringLiteral("SELECT Qty, Size1, Size2, Size3, CostPrice, SOID FROM Stock "
                                  "WHERE MatID = ? AND LocateID = ? ORDER BY ID"),
                   {QString::fromLatin1(matId), QString::fromLatin1(locate)}, v);
    return v;
}

QString state(const char* bill, const char* table = "MatOut")
{
    // Trimmed, so that padding in the column does not upset the comparison.
    return LookupFieldValue(QString::fromLatin1(table), QStringLiteral("MatIOID"), QString::fromLatin1(bill),
                            QStringLiteral("State"))
        .trimmed();
}

QString lastId(const char* table)
{
    // The highest ID is the row just inserted only as long as IDs grow and nothing else writes to
    // the table in between.
    return SQLFirstValue(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QString::fromLatin1(table)));
}

// DgQty, DgSize1 of a sales-order line.
QStringList delivered(const QString& id)
{
    // Both columns are null until something is delivered and then read as empty text; after a
    // delivery is taken back they read as 0.
    QStringList v(2);
    SQLFirstValues(QStringLiteral("SELECT DgQty, DgSize1 FROM SOList WHERE ID = ?"), {id}, v);
    return v;
}

int rows(const char* table, const char* where = "1 = 1", const SqlParams& params = {})
{
    // Table and condition become part of the SQL text, so values belong in params, one for each
    // question mark.
    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table),
                                                                       QString::fromUtf8(where)),
                 params);
}

} // namespace

// Starts with negative stock forbidden, so a shortage refuses at once; tests that need the
// question turn the option on. B1 gets no stock row here.
class OutBill : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* g : {"A1", "B1"})
            goods(g);
        goods("F1", {{"Code", "yf"}}); // freight: never tested
        gSettings.OptAllowNegativeStock = false;
    }

    // A stock-out of customer C1 from warehouse 01, dated 2026-03-15.
    static void bill(const char* no, const QVariantMap& more = {})
    {
        // Values in more win over the defaults below, except for MatIOID, which is always the
        // argument.
        QVariantMap v = more;
        v.insert(QStringLiteral("MatIOID"), QString::fromLatin1(no));
        // The first element is spelled out as a pair because the type of the list is deduced from
        // it; the bare braces after it could not supply one.
        for (const auto& [column, value] : {std::pair{"State", "已审核"}, {"CustomerID", "C1"}, {"LocateID", "01"},
                                            {"TabNM", "maker"}})
            if (!v.contains(QString::fromLatin1(column)))
                v.insert(QString::fromLatin1(column), QString::fromUtf8(value));
        if (!v.contains(QStringLiteral("FillDate")))
            v.insert(QStringLiteral("FillDate"), QDate(2026, 3, 15));
        InsertRow(QStringLiteral("MatOut"), v);
    }
    static void line(const char* no, const char* matId, const char* qty, const QVariantMap& more = {})
    {
        // Each line carries a warehouse of its own, so a bill for warehouse 02 or 03 has to name
        // it in the header and again on the line.
        QVariantMap v = more;
        v.insert(QStringLiteral("MatIOID"), QString::fromLatin1(no));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("Qty"), mv(qty));
        if (!v.contains(QStringLiteral("Model")))
            v.insert(QStringLiteral("Model"), QStringLiteral("红"));
        if (!v.contains(QStringLiteral("LocateID")))
            v.insert(QStringLiteral("LocateID"), QStringLiteral("01"));
        InsertRow(QStringLiteral("MatOutList"), v);
    }
    // An approved sales order of C1 with one line of goods; returns the line's ID.
    static QString order(const char* soid, QDate date, const char* matId, const char* qty, const QVariantMap& more = {})
    {
        // Customer C1 and the approved state match the defaults of bill(), so a posted bill can be
        // allocated to this order.
        InsertRow(QStringLiteral("SO"), {{"SOID", QString::fromLatin1(soid)}, {"CustomerID", "C1"},
                                         {"State", "已审核"}, {"FillDate", date}});
        QVariantMap v = more;
        v.insert(QStringLiteral("SOID"), QString::fromLatin1(soid));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("Qty"), mv(qty));
        v.insert(QStringLiteral("LocateID"), QStringLiteral("01"));
        InsertRow(QStringLiteral("SOList"), v);
        return lastId("SOList");
    }
};

TEST_F(OutBill, StockGoesDownAndRowsTakeTheOrder)
{
    // Two A1 lines hit this row: 10 - 3 - 1 = 6 pieces, Size1 6 - 1 - 1 = 4 and Size2 4 - 2 = 2.
    // The line's cost of 9 must not replace the 5.
    stock("A1", "01", "10", {{"CostPrice", mv("5")}, {"Size1", mv("6")}, {"Size2", mv("4")}});
    bill("O1");
    line("O1", "A1", "3", {{"Size1", mv("1")}, {"Size2", mv("2")}, {"CostPrice", mv("9")}, {"SOID", "S9"}});
    line("O1", "A1", "1", {{"Size1", mv("1")}});
    // Posts although negative stock is forbidden, because the code yf is exempt from the shortage
    // test. The new row takes its cost from the line.
    line("O1", "F1", "2", {{"CostPrice", mv("4")}}); // no stock: a new row, negative
    MsgRecorder msgs;

    TUOutBill out;
    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(state("O1"), QStringLiteral("已入帐"));
    EXPECT_EQ(stockRow("A1"), (QStringList{"6", "4", "2", "0", "5", "S9"})) << "cost kept, SOID set";
    EXPECT_EQ(stockRow("F1"), (QStringList{"-2", "0", "0", "0", "4", ""}));
    EXPECT_EQ(LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), QStringLiteral("O1"),
                               QStringLiteral("InManager")),
              QStringLiteral("tester"));

    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), true));
    // The state goes back to 未审核, not to the 已审核 the bill was inserted with, and the bill can
    // still be posted again from there.
    EXPECT_EQ(state("O1"), QStringLiteral("未审核"));
    // The comparison stops before SOID and covers quantities and cost only. The row made for F1 is
    // not deleted but stays with quantity 0.
    EXPECT_EQ(stockRow("A1").mid(0, 5), (QStringList{"10", "6", "4", "0", "5"}));
    EXPECT_EQ(stockRow("F1").at(0), QStringLiteral("0"));

    ASSERT_FALSE(out.UnpostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单未入帐,不能撤消入帐"));
    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    ASSERT_FALSE(out.PostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已入帐,不能重复入帐"));
}

TEST_F(OutBill, ShortageAndItsExemptions)
{
    // IsOutByStock set to 1 takes a warehouse out of the shortage test: O2 may take 4 where there
    // is nothing, while O3 is refused for a single piece.
    InsertRow(QStringLiteral("Locate"), {{"LocateID", "02"}, {"Name", "门店"}, {"IsOutByStock", 1}});
    InsertRow(QStringLiteral("Locate"), {{"LocateID", "03"}, {"Name", "仓库"}, {"IsOutByStock", 0}});
    stock("A1", "01", "3");
    bill("O1");
    line("O1", "A1", "5");
    bill("O2", {{"LocateID", "02"}});
    line("O2", "A1", "4", {{"LocateID", "02"}});
    bill("O3", {{"LocateID", "03"}});
    line("O3", "A1", "1", {{"LocateID", "03"}});
    MsgRecorder msgs;
    TUOutBill out;

    ASSERT_FALSE(out.PostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,规格:红 出货数为5,库存数为3,库存不足出货单不能入帐!"));
    EXPECT_EQ(state("O1"), QStringLiteral("已审核"));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("3"));

    msgs.clear();
    ASSERT_TRUE(out.PostBill(QStringLiteral("O2"), true)) << "the warehouse is not tested";
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(stockRow("A1", "02").at(0), QStringLiteral("-4")) << "its stock still goes down";
    ASSERT_FALSE(out.PostBill(QStringLiteral("O3"), true)) << "a warehouse with the flag at 0 is tested";

    // With negative stock allowed, the question and the event row.
    gSettings.OptAllowNegativeStock = true;
    msgs.clear();
    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    // Only the beginning is compared, because the text can go on after the question.
    EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("重要提示!!!\r\r货号:A1,规格:红 出货数为5,库存数为3,库存不足,是否负库存入帐!")));
    EXPECT_EQ(rows("sysEventslog", "EventName = ?", {QStringLiteral("负库存入帐")}), 1);
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("-2"));
}

TEST_F(OutBill, RedBillUnpostingTakesTheReturnOut)
{
    stock("A1", "01", "1");
    bill("R1", {{"RedBill", "√"}});
    // A return has a negative quantity, so posting it raises stock: 1 - (-4) = 5.
    line("R1", "A1", "-4");
    MsgRecorder msgs;
    TUOutBill out;
    ASSERT_TRUE(out.PostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("5"));
    // Stands for goods that left after the return. Unposting must take 4 out again but finds 2, so
    // it goes through the shortage test just like a posting.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 2"));
    ASSERT_FALSE(out.UnpostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,规格:红 出货数为4,库存数为2,库存不足出货单不能撤消入帐!"));
    EXPECT_EQ(state("R1"), QStringLiteral("已入帐"));
}

TEST_F(OutBill, PerSizeTestOnlyForTheSizesTaken)
{
    // The test by size is switched on in the database, not in gSettings. It refuses without a
    // question even though negative stock is allowed.
    ExecuteSQL(QStringLiteral("UPDATE SoftUserMsg SET IsDetailSize = '1' WHERE SoftUserID = '000'"));
    gSettings.OptAllowNegativeStock = true;
    // Size3 is NULL in stock and taken by no bill.
    stock("A1", "01", "10", {{"Size1", mv("2")}, {"Size2", mv("8")}});
    bill("O1");
    // 5 of 10 is covered in total, but Size1 needs 3 and has 2. O2 below takes exactly the 2 and 3
    // of 8 in Size2, leaving 5, 0 and 5.
    line("O1", "A1", "5", {{"Size1", mv("3")}, {"Size2", mv("2")}});
    bill("O2");
    line("O2", "A1", "5", {{"Size1", mv("2")}, {"Size2", mv("3")}});
    MsgRecorder msgs;
    TUOutBill out;

    ASSERT_FALSE(out.PostBill(QStringLiteral("O1"), true)) << "the total is covered, size 1 is not";
    EXPECT_EQ(msgs.last(), QStringLiteral("第1行货号：A1、规格：红货品库存不足,不允许保存!"));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("10"));
    msgs.clear();
    ASSERT_TRUE(out.PostBill(QStringLiteral("O2"), true)) << qPrintable(msgs.last());
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(stockRow("A1").mid(0, 3), (QStringList{"5", "0", "5"}));
}

TEST_F(OutBill, OrdersAllocatedOldestFirstAndGivenBack)
{
    // The older order has the higher SOID, so an allocation sorted by SOID instead of date would
    // fill the wrong one first.
    const QString older = order("SO2", QDate(2026, 3, 1), "A1", "6", {{"Size1", mv("6")}});
    const QString newer = order("SO1", QDate(2026, 3, 5), "A1", "8", {{"Size1", mv("8")}});
    // The earliest date of all, but not approved: it must get nothing, and its DgQty stays null.
    InsertRow(QStringLiteral("SO"), {{"SOID", "SO3"}, {"CustomerID", "C1"}, {"State", "未审核"},
                                     {"FillDate", QDate(2026, 2, 1)}});
    InsertRow(QStringLiteral("SOList"), {{"SOID", "SO3"}, {"MatID", "A1"}, {"Qty", mv("9")}});
    const QString unapproved = lastId("SOList");
    stock("A1", "01", "20");
    bill("O1");
    line("O1", "A1", "10", {{"Size1", mv("10")}});
    MsgRecorder msgs;
    TUOutBill out;

    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    // The 10 pieces fill the older order's 6 first and leave 4 for the newer one's 8; Size1 is
    // allocated in the same way.
    EXPECT_EQ(delivered(older), (QStringList{"6", "6"}));
    EXPECT_EQ(delivered(newer), (QStringList{"4", "4"}));
    EXPECT_EQ(delivered(unapproved).at(0), QString());
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(delivered(older), (QStringList{"0", "0"}));
    EXPECT_EQ(delivered(newer), (QStringList{"0", "0"}));

    // A bill made from one order records its lines on that order directly.
    bill("O2", {{"SourID", "SO1"}});
    // SO2 is older and open again, yet all 3 pieces must go to SO1, the order named in SourID.
    line("O2", "A1", "3", {{"Size1", mv("3")}});
    ASSERT_TRUE(out.PostBill(QStringLiteral("O2"), true));
    EXPECT_EQ(delivered(newer), (QStringList{"3", "3"}));
    EXPECT_EQ(delivered(older), (QStringList{"0", "0"}));
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O2"), true));
    EXPECT_EQ(delivered(newer), (QStringList{"0", "0"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(OutBill, ReceiptOnDeliveryAndInvoice)
{
    stock("A1", "01", "20");
    // The blanks around F1 are deliberate: the invoice must be stored as F1, or the lookup and the
    // duplicate test with O2 below would miss it.
    bill("O1", {{"ReceiveTotal", mv("30")}, {"TaxBillNo", " F1 "}, {"TaxRate", mv("17")}, {"DeliverNM", "送货员"},
                {"PayTypeID", "01"}});
    line("O1", "A1", "2", {{"Total", mv("60.5")}});
    line("O1", "B1", "1", {{"Total", mv("39.5")}});
    bill("O2", {{"TaxBillNo", "F1"}, {"ReceiveTotal", mv("5")}});
    line("O2", "A1", "1", {{"Total", mv("10")}});
    bill("O3");
    line("O3", "A1", "1");
    // B1 has no stock, so O1 could not be posted otherwise.
    gSettings.OptAllowNegativeStock = true;
    MsgRecorder msgs;
    TUOutBill out;

    ASSERT_TRUE(out.PostBill(QStringLiteral("O3"), true));
    EXPECT_EQ(rows("Receive") + rows("ReceiveList"), 0) << "no receipt without an amount";

    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    QStringList receipt(6);
    SQLFirstValues(QStringLiteral("SELECT Total, State, Des, ReceiveNM, Operator, CustomerID FROM Receive "
                                  "WHERE ReceiveID = 'O1'"),
                   {}, receipt);
    EXPECT_EQ(receipt, (QStringList{"30", "已入帐", "出货即收", "送货员", "tester", "C1"}));
    QStringList list(3);
    SQLFirstValues(QStringLiteral("SELECT MatIOID, OutTotal, Total FROM ReceiveList WHERE ReceiveID = 'O1'"), {}, list);
    // OutTotal is the whole bill, 60.5 + 39.5 = 100, and Total the 30 received on delivery. The
    // invoice also starts from 100, and 17 percent of it gives the tax of 17.
    EXPECT_EQ(list, (QStringList{"O1", "100", "30"}));
    QStringList invoice(4);
    SQLFirstValues(QStringLiteral("SELECT BillTotal, TaxRate, TaxTotal, Opeartor FROM TaxBill WHERE BillNo = 'F1'"), {},
                   invoice);
    EXPECT_EQ(invoice, (QStringList{"100", "17", "17", "tester"}));

    // The same invoice number again: everything rolled back.
    ASSERT_FALSE(out.PostBill(QStringLiteral("O2"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("发票号码重复,请重新输入"));
    EXPECT_EQ(state("O2"), QStringLiteral("已审核"));
    EXPECT_EQ(rows("Receive", "ReceiveID = 'O2'"), 0);
    // 20 - 1 for O3 - 2 for O1 = 17; the piece O2 took before the duplicate was found is back.
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("17"));

    // A posted receipt of its own holds the bill; the one on delivery does not.
    InsertRow(QStringLiteral("Receive"), {{"ReceiveID", "RC1"}, {"State", "已入帐"}, {"Des", "收款"}});
    InsertRow(QStringLiteral("ReceiveList"), {{"ReceiveID", "RC1"}, {"MatIOID", "O1"}});
    ASSERT_FALSE(out.UnpostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已收款或部分收款,不能撤消"));
    // Only a posted receipt blocks the unposting, so taking RC1 out of that state is enough; its
    // rows can stay.
    ExecuteSQL(QStringLiteral("UPDATE Receive SET State = '未入帐' WHERE ReceiveID = 'RC1'"));
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(rows("Receive", "ReceiveID = 'O1'") + rows("ReceiveList", "ReceiveID = 'O1'"), 0);
    EXPECT_EQ(rows("TaxBill"), 0);
    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true)) << "the invoice row went with the unposting";
    EXPECT_EQ(rows("TaxBill"), 1);
}

TEST_F(OutBill, PosBillVouchers)
{
    gSettings.OptAutoVoucherOut = true;
    gSettings.StockGoodsSubject = QStringLiteral("1211");
    stock("A1", "01", "20");
    bill("P1", {{"IsPos", "√"}, {"SubjectIDOther", "10010101"}, {"ReceiveTotal", mv("30")}});
    line("P1", "A1", "2", {{"Total", mv("30")}, {"TotalNotTax", mv("30")}, {"CostPrice", mv("8")}});
    MsgRecorder msgs;
    TUOutBill out;
    // The three voucher numbers are the bill number between 记 and a letter, so the query counts
    // just the vouchers of P1.
    const auto vouchers = [] {
        return count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID IN (?, ?, ?)"),
                     {QStringLiteral("记P1a"), QStringLiteral("记P1d"), QStringLiteral("记P1b")});
    };

    // A writer's false rolls the posting back, whichever it is.
    for (int failing = 0; failing < 2; ++failing) {
        // A new object in each round, so that one writer fails while the other keeps its default.
        // The rollback is thus tested for the sales and for the receipt voucher separately.
        TUOutBill broken;
        (failing == 0 ? broken.Vouchers.Sales : broken.Vouchers.Receipt) = [](const QString&) { return false; };
        ASSERT_FALSE(broken.PostBill(QStringLiteral("P1"), true)) << failing;
        EXPECT_EQ(state("P1"), QStringLiteral("已审核"));
        EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("20"));
        EXPECT_EQ(vouchers() + rows("Receive"), 0);
    }

    ASSERT_TRUE(out.PostBill(QStringLiteral("P1"), true));
    EXPECT_EQ(vouchers(), 3);
    TUOutBill broken;
    // When the vouchers cannot be deleted the unposting must fail as a whole, which leaves the
    // bill posted for the real unposting that follows.
    broken.Vouchers.Delete = [](const QString&) { return false; };
    ASSERT_FALSE(broken.UnpostBill(QStringLiteral("P1"), true));
    EXPECT_EQ(vouchers(), 3);
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("P1"), true));
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(rows("VoucherList", "VoucherID LIKE ?", {QStringLiteral("记P1%")}), 0);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(OutBill, SupplyStockInCopy)
{
    bill("O1", {{"RedBill", "√"}});
    line("O1", "A1", "2", {{"Price", mv("5")}, {"Total", mv("10")}, {"Size1", mv("2")}, {"SOID", "S1"}});
    line("O1", "B1", "3", {{"Price", mv("4")}, {"Total", mv("12")}});
    MsgRecorder msgs;
    TUOutBill out;

    // Called twice on purpose: the second call replaces the copy, so there is still one header
    // with two lines. The source bill need not be posted.
    ASSERT_TRUE(out.CreateSupplyStockIn(QStringLiteral("O1"), QStringLiteral("05"), true));
    ASSERT_TRUE(out.CreateSupplyStockIn(QStringLiteral("O1"), QStringLiteral("05"), true));
    EXPECT_EQ(rows("MatIN"), 1);
    QStringList head(7);
    SQLFirstValues(QStringLiteral("SELECT MatIOID, ISSupply, LocateID, ProviderID, RedBill, TabNM, "
                                  "COALESCE(State, '') FROM MatIN"),
                   {}, head);
    // The copy's number is IN plus the bill number, and the warehouse is the one passed in. The
    // red mark and the maker come from the source; the state starts out empty.
    EXPECT_EQ(head, (QStringList{"INO1", "√√", "05", "01", "√", "maker", ""}));
    EXPECT_EQ(rows("MatINList", "MatIOID = 'INO1' AND LocateID = '05'"), 2);
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Size1 FROM MatINList WHERE MatID = 'A1'")), QStringLiteral("2"));

    // Inside the caller's transaction, which keeps its earlier work.
    {
        // The call replaces the copy for warehouse 05 with one for 06 inside this transaction. It
        // must neither commit nor roll back on its own, or commit() would no longer cover Z1.
        DbTransaction tx;
        goods("Z1");
        ASSERT_TRUE(out.CreateSupplyStockIn(QStringLiteral("O1"), QStringLiteral("06"), true));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(rows("MMF", "MatID = 'Z1'"), 1);
    EXPECT_EQ(rows("MatIN", "LocateID = '06'"), 1);

    // A posted copy stays as it is.
    ExecuteSQL(QStringLiteral("UPDATE MatIN SET State = '已入帐'"));
    // With one line removed, a regeneration would show as two lines again; the count of 1 and
    // warehouse 06 prove that the refusal came before any write.
    ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatID = 'B1'"));
    EXPECT_FALSE(out.CreateSupplyStockIn(QStringLiteral("O1"), QStringLiteral("05"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("入库单INO1已入帐,不能重新生成!"));
    EXPECT_EQ(rows("MatINList"), 1);
    EXPECT_EQ(rows("MatIN", "LocateID = '06'"), 1);
}
