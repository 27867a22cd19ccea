/*
 * Makes vouchers from payments, receipts, POS bills, order deposits and marked period bills, then
 * reads Voucher and VoucherList back and compares headers, lines and balance. Helpers insert the
 * source rows, and the makers find them by id or by an SQL condition. A voucher made from one bill
 * is stored under 记 plus the bill's number, with a suffix for some kinds; period vouchers get a
 * monthly number instead. The makers write inside a transaction that the caller opens and commits.
 * The last tests cover a rollback after a failing line and two sessions drawing keys at once.
 */
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "Vouchers.h"

#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <thread>

using namespace StockBook;

namespace {

void add(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

// A voucher's lines in order, one text each: summary|ledger|detail|counter|debit|credit.
QStringList lines(const QString& voucherId)
{
    QStringList rows;
    // ID gives the order in which the lines were written, which the tests compare as well. Fields
    // are not trimmed, so a detail subject stored as a blank appears as "| |". A voucher that does
    // not exist gives an empty list.
    QSqlQuery q = OpenPassedOn("SELECT Summary, LedgerID, SubjectID, SubjectIDOther, DebitTotal, LenderTotal "
                               "FROM VoucherList WHERE VoucherID = ? ORDER BY ID",
                               {voucherId});
    while (q.next())
        rows << QStringList{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2), FieldText(q, 3),
                            Money::fromString(FieldText(q, 4)).toPlainString(),
                            Money::fromString(FieldText(q, 5)).toPlainString()}
                    .join('|');
    return rows;
}

// Total debit less total credit of a voucher.
Money imbalance(const QString& voucherId)
{
    // SUM over no rows is NULL, which has to read as zero: the tests also call this for vouchers
    // that were rightly not written.
    return Money::fromString(SQLFirstValue("SELECT SUM(DebitTotal) - SUM(LenderTotal) FROM VoucherList "
                                           "WHERE VoucherID = ?",
                                           {voucherId}));
}

// Header columns of a voucher by name.
QString header(const QString& voucherId, const char* column)
{
    return LookupFieldValue("Voucher", "VoucherID", voucherId, QString::fromLatin1(column));
}

// Counts the whole table, so an expected number has to include every voucher the test has made up
// to that point.
int vouchers()
{
    return count("SELECT COUNT(*) FROM Voucher");
}

int voucherLines()
{
    return count("SELECT COUNT(*) FROM VoucherList");
}

} // namespace

// Supplies one provider, one customer and the helpers for source rows. It opens no transaction
// itself; each test decides which makers share one.
class Vouchers : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // The setting is global and one test changes it, so it is set again before each test. New
        // vouchers take their State from it.
        gSettings.OptAutoConfirmVoucher = QStringLiteral("已入帐");
        add("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        add("Customer", {{"CustomerID", "C01"}, {"Name", "张三"}});
    }

    // The sign of prePay decides the booking: negative means that part of the payment becomes a
    // prepayment, positive means an earlier prepayment is used up, and zero leaves it out. The
    // ledger on the bank side is the start of the subject, 1002 for 10020101.
    static void pay(const char* id, const char* total, const char* prePay, const char* subject = "10020101")
    {
        add("Pay", {{"PayID", id}, {"ProviderID", "P01"}, {"Total", mv(total)}, {"PrePay", mv(prePay)},
                    {"PayDate", QDate(2026, 12, 10)}, {"TabNM", "王会计"}, {"SubjectIDOther", subject}});
    }
    // Mirrors pay for customers: a negative preReceive turns part of the receipt into an advance,
    // a positive one uses up an earlier advance.
    static void receive(const char* id, const char* total, const char* preReceive, const char* subject = "10010101")
    {
        add("Receive", {{"ReceiveID", id}, {"CustomerID", "C01"}, {"Total", mv(total)},
                        {"PreReceive", mv(preReceive)}, {"PayDate", QDate(2026, 12, 11)}, {"TabNM", "李出纳"},
                        {"SubjectIDOther", subject}});
    }
    // A posted POS bill with its lines (Total, TotalNotTax, CostTotal each).
    static void posBill(const char* id, const char* subject, const QList<std::array<const char*, 3>>& billLines)
    {
        add("MatOut", {{"MatIOID", id}, {"CustomerID", "C01"}, {"IsPos", "√"}, {"SubjectIDOther", subject},
                       {"FillDate", QDate(2026, 12, 12)}, {"TabNM", "收银员"}, {"State", "已入帐"}});
        // A null cost is stored as NULL and not as 0, so lines that have no cost yet can be tested
        // apart from lines that cost nothing.
        for (const auto& [total, notTax, cost] : billLines)
            add("MatOutList", {{"MatIOID", id}, {"MatID", "A1"}, {"Total", mv(total)}, {"TotalNotTax", mv(notTax)},
                               {"CostTotal", cost ? mv(cost) : QVariant()}});
    }
};

TEST_F(Vouchers, PaymentsSplitThePrepaymentAndWriteItOff)
{
    struct Case {
        const char* name; const char* id; const char* total; const char* prePay; QStringList main; QStringList writeOff;
    };
    // PAY2 pays 1000 with 200 too much: 800 settles the payable 2121, 200 goes to 1151, and the
    // bank is credited with the full 1000. PAY3 books its 500 as usual, and the 300 taken from
    // prepayment moves from 1151 to 2121 in a voucher of its own.
    const Case cases[] = {
        {"no prepayment", "PAY1", "1000", "0",
         {"采购付款:宏达鞋业|2121| |1002|1000|0", "采购付款:宏达鞋业|1002|10020101|2121|0|1000"}, {}},
        {"the excess becomes prepayment", "PAY2", "1000", "-200",
         {"采购付款:宏达鞋业|2121| |1002|800|0", "采购付款转预付款:宏达鞋业|1151| |1002|200|0",
          "采购付款:宏达鞋业|1002|10020101|2121|0|1000"}, {}},
        {"prepayment used up", "PAY3", "500", "300",
         {"采购付款:宏达鞋业|2121| |1002|500|0", "采购付款:宏达鞋业|1002|10020101|2121|0|500"},
         {"预付款冲帐:宏达鞋业|2121| |1151|300|0", "预付款冲帐:宏达鞋业|1151| |2121|0|300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pay(c.id, c.total, c.prePay);
        DbTransaction tx;
        ASSERT_TRUE(MakePaymentVoucher(c.id));
        // The caller adds the write-off when prepayment was used up.
        if (m(c.prePay) > Money())
            ASSERT_TRUE(MakePrepayWriteOffVoucher(c.id));
        // The makers do not commit. If an assertion above fails, the test returns and the open
        // transaction is rolled back.
        ASSERT_TRUE(tx.commit());
        const QString main = QStringLiteral("记") + c.id;
        EXPECT_EQ(lines(main), c.main);
        EXPECT_EQ(imbalance(main), Money());
        // The write-off has the suffix c. In the cases without one the list must be empty, which
        // shows that the payment maker does not write it by itself.
        EXPECT_EQ(lines(main + "c"), c.writeOff);
        EXPECT_EQ(header(main, "Total"), c.total);
    }
    const QString c = QStringLiteral("记PAY3c");
    EXPECT_EQ(header(c, "ID"), "PAY3c");
    EXPECT_EQ(header(c, "Summary"), "预付款冲帐:宏达鞋业");
    // The write-off's total is the 300 of prepayment used, not the 500 of the payment it belongs
    // to.
    EXPECT_EQ(header(c, "Total"), "300");
}

TEST_F(Vouchers, ReceiptsPrepaymentsAndAdvances)
{
    pay("PAY9", "400", "0");
    receive("REC1", "1000", "-300");
    receive("REC2", "600", "250");
    receive("REC3", "800", "0");
    struct Case {
        const char* name; std::function<bool()> make; const char* voucherId; QStringList lines;
    };
    // The lambdas delay each call until the loop has opened its transaction. REC1 receives 1000,
    // of which 700 settles the receivable 1131 and 300 becomes an advance on 2131.
    const Case cases[] = {
        {"prepayment", [] { return MakePrepaymentVoucher("PAY9"); }, "记PAY9",
         {"预付款:宏达鞋业|1151| |1002|400|0", "预付款:宏达鞋业|1002|10020101|1151|0|400"}},
        {"receipt whose excess becomes advance", [] { return MakeReceiptVoucher("REC1"); }, "记REC1",
         {"销售收款:张三|1001|10010101|1131|1000|0", "销售收款冲帐:张三|1131| |1001|0|700",
          "销售收款转预收款:张三|2131| |1001|0|300"}},
        {"receipt using advance", [] { return MakeReceiptVoucher("REC2"); }, "记REC2",
         {"销售收款:张三|1001|10010101|1131|600|0", "销售收款冲帐:张三|1131| |1001|0|600"}},
        {"advance written off", [] { return MakeAdvanceWriteOffVoucher("REC2"); }, "记REC2c",
         {"预收款冲帐:张三|2131| |1131|250|0", "预收款冲帐:张三|1131| |2131|0|250"}},
        {"advance receipt", [] { return MakeAdvanceReceiptVoucher("REC3"); }, "记REC3",
         {"预收款:张三|1001|10010101|2131|800|0", "预收款:张三|2131| |1001|0|800"}},
        {"missing row writes nothing", [] { return MakeReceiptVoucher("NONE"); }, "记NONE", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbTransaction tx;
        // A missing source row counts as success: the maker returns true and writes nothing, so
        // callers cannot use the result to tell whether a voucher exists.
        ASSERT_TRUE(c.make());
        ASSERT_TRUE(tx.commit());
        EXPECT_EQ(lines(c.voucherId), c.lines);
        EXPECT_EQ(imbalance(c.voucherId), Money());
    }
    // Six cases give five vouchers, since NONE writes none; REC2 counts twice, as receipt and as
    // write-off.
    EXPECT_EQ(vouchers(), 5);
}

TEST_F(Vouchers, HeaderFieldsNumbersAndState)
{
    pay("PAY1", "1000", "0");
    pay("PAY2", "20", "0");
    {
        DbTransaction tx;
        ASSERT_TRUE(MakePaymentVoucher("PAY1"));
        // Changed between two calls in the same transaction, which shows that the setting is read
        // for each voucher and not once for the unit.
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        ASSERT_TRUE(MakePaymentVoucher("PAY2"));
        ASSERT_TRUE(tx.commit());
    }
    struct Case { const char* column; const char* first; const char* second; };
    // KeyID is a running number of eight digits, independent of the bill number in ID. SubjectID
    // in the header holds the ledger 1002, not the detail subject 10020101.
    const Case cases[] = {
        {"KeyID", "00000001", "00000002"},
        {"ID", "PAY1", "PAY2"},
        {"VoucherTypeID", "记", "记"},
        {"Summary", "采购付款:宏达鞋业", "采购付款:宏达鞋业"},
        {"TabNM", "王会计", "王会计"},
        {"State", "已入帐", "未审核"},
        {"SubjectID", "1002", "1002"},
        {"AutoType", "自动", "自动"},
        {"CheckNM", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(header("记PAY1", c.column), c.first) << c.column;
        EXPECT_EQ(header("记PAY2", c.column), c.second) << c.column;
    }
    // Only the start is compared, because the stored value may carry a time after the date.
    EXPECT_TRUE(header("记PAY1", "TabDate").startsWith("2026-12-10"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VoucherList WHERE AutoType = ?", {"自动"}), voucherLines());
}

TEST_F(Vouchers, PosBillSalesCostAndReceipt)
{
    // The cost vouchers credit this subject, so the expected lines below show 1211.
    gSettings.StockGoodsSubject = QStringLiteral("1211");
    posBill("A01", "10010101", {{"10.004", "8.55", "6"}, {"10.004", "8.55", "6.5"}});
    // Tax has to be the difference of the rounded sums: 3 - 2.68 = 0.32. Rounding 3 - 2.675 =
    // 0.325 by itself would give 0.33, and the voucher would be out by a cent.
    posBill("A02", "10010101", {{"3", "2.675", "1"}});
    // The gross sum 70.004 rounds to 70 and equals the net sum, so no tax remains. The cost adds 0
    // and NULL and comes to 0.
    posBill("A03", "10010101", {{"50", "50", "0"}, {"20.004", "20", nullptr}});
    posBill("A04", "", {{"10", "9", "5"}});
    posBill("A05", "10010101", {{"8", "7", nullptr}});
    // The receipt carries the number of the POS bill; that shared number is how the receipt
    // voucher finds its row.
    receive("A04", "10", "0");

    DbTransaction tx;
    // Both makers are called for each bill, whether or not it has a settlement subject or a
    // receipt, and must return true even where they write nothing.
    for (const char* id : {"A01", "A02", "A03", "A04", "A05"}) {
        ASSERT_TRUE(MakeSalesVoucher(id)) << id;
        ASSERT_TRUE(MakeOutBillReceiptVoucher(id)) << id;
    }
    ASSERT_TRUE(tx.commit());

    struct Case { const char* voucherId; QStringList lines; };
    // The suffix tells the vouchers of one bill apart: a for sales, d for cost of sales, b for the
    // receipt. For A01 the sums are 20.008, booked as 20.01, and 17.1, which leaves 2.91 of tax.
    const Case cases[] = {
        // The debit is rounded as the credits are, so the voucher balances.
        {"记A01a", {"商品销售:张三|1131| |5101|20.01|0", "商品销售:张三|5101| |1131|0|17.1",
                    "销项税额:张三|2171|21710105|1131|0|2.91"}},
        {"记A01d", {"商品销售成本|5401| |1211|12.5|0", "商品销售成本|1211| |5401|0|12.5"}},
        // Half a cent rounds up on both engines.
        {"记A02a", {"商品销售:张三|1131| |5101|3|0", "商品销售:张三|5101| |1131|0|2.68",
                    "销项税额:张三|2171|21710105|1131|0|0.32"}},
        // Equal rounded sums: the VAT line is removed.
        {"记A03a", {"商品销售:张三|1131| |5101|70|0", "商品销售:张三|5101| |1131|0|70"}},
        {"记A03d", {"商品销售成本|5401| |1211|0|0", "商品销售成本|1211| |5401|0|0"}},
        // No cost at all is read as 0, and both lines stay.
        {"记A05d", {"商品销售成本|5401| |1211|0|0", "商品销售成本|1211| |5401|0|0"}},
        // No settlement subject: no sales and no cost voucher, the receipt still.
        {"记A04a", {}},
        {"记A04d", {}},
        {"记A04b", {"销售收款:张三|1001|10010101|1131|10|0", "销售收款:张三|1131| |1001|0|10"}},
        // No receipt row: no receipt voucher.
        {"记A01b", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(c.voucherId), c.lines) << c.voucherId;
        EXPECT_EQ(imbalance(c.voucherId), Money()) << c.voucherId;
    }
    EXPECT_EQ(header("记A01a", "Summary"), "商品销售:张三");
    EXPECT_EQ(header("记A01a", "ID"), "A01a");
    EXPECT_EQ(header("记A01a", "TabNM"), "收银员");
    EXPECT_EQ(header("记A01a", "SubjectID"), "1001");
    EXPECT_EQ(header("记A01d", "Total"), "12.5");
    EXPECT_EQ(header("记A01d", "Summary"), "商品销售成本");
    EXPECT_EQ(vouchers(), 9); // a and d of A01, A02, A03, A05; b of A04
}

TEST_F(Vouchers, OrderDepositAndDeletingABillsVouchers)
{
    add("SO", {{"SOID", "SO1"}, {"CustomerID", "C01"}, {"SubjectIDOther", "10020101"}});
    add("SO", {{"SOID", "SO2"}, {"CustomerID", "C01"}, {"SubjectIDOther", " "}});
    // The receipt of SO1 has no subject and that of SO2 has one, the reverse of their orders. SO1
    // still books 10020101 and SO2 writes nothing, so the subject comes from the order and a blank
    // one there stops the voucher.
    receive("SO1", "500", "0", "");
    receive("SO2", "500", "0");
    {
        DbTransaction tx;
        ASSERT_TRUE(MakeOrderAdvanceVoucher("SO1"));
        ASSERT_TRUE(MakeOrderAdvanceVoucher("SO2"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(lines("记SO1"), QStringList({"预收款:张三|1002|10020101|2131|500|0", "预收款:张三|2131| |1002|0|500"}));
    EXPECT_EQ(header("记SO1", "SubjectID"), "1002");
    EXPECT_EQ(header("记SO1", "Total"), "500");
    EXPECT_EQ(lines("记SO2"), QStringList());

    // Every kind of a bill's vouchers goes, and nothing of another bill.
    pay("PAY1", "1000", "300");
    // A prepayment row that belongs to PAY1, with the suffix P; its write-off voucher has to go
    // when the vouchers of PAY1 are deleted.
    add("Pay", {{"PayID", "PAY1P"}, {"ISPrePay", 1}, {"ProviderID", "P01"}, {"PrePay", mv("50")}});
    // PAY10 begins with the text PAY1, so a deletion that matched by prefix would wrongly take its
    // voucher too.
    pay("PAY10", "10", "0");
    {
        DbTransaction tx;
        ASSERT_TRUE(MakePaymentVoucher("PAY1"));
        ASSERT_TRUE(MakePrepayWriteOffVoucher("PAY1"));
        ASSERT_TRUE(MakePrepayWriteOffVoucher("PAY1P"));
        ASSERT_TRUE(MakePaymentVoucher("PAY10"));
        // Bare headers are enough for the remaining suffixes, and the letter at the end of the
        // KeyID keeps them clear of the numbers drawn by the makers.
        for (const char* suffix : {"a", "b", "d"})
            add("Voucher", {{"KeyID", QString("9000000") + suffix}, {"VoucherID", QString("记PAY1") + suffix}});
        ASSERT_TRUE(tx.commit());
    }
    // One voucher for SO1, one for PAY10 and six for PAY1: the payment, its write-off, the
    // write-off of PAY1P, and a, b and d.
    ASSERT_EQ(vouchers(), 8);
    {
        DbTransaction tx;
        EXPECT_TRUE(DeleteBillVouchers("PAY1"));
        EXPECT_TRUE(DeleteBillVouchers("SO1"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(header("记PAY10", "ID"), "PAY10");
    // Lines must go together with their header; anything counted here would be a line whose
    // voucher no longer exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VoucherList WHERE VoucherID <> ?", {"记PAY10"}), 0);
}

// Adds stock-in and POS bills for vouchers that cover many bills at once. Only MatIN rows are
// marked here; the MatOut rows stay unmarked, so a test that wants sales or cost vouchers has to
// mark them first.
class PeriodVouchers : public Vouchers {
protected:
    void SetUp() override
    {
        Vouchers::SetUp();
        if (IsSkipped())
            return;
        // Two marked stock-in bills and one that is not.
        for (const auto& [id, mark, subject] : {std::tuple{"IN1", "√", "2121"}, {"IN2", "√", "2121"}, {"IN3", "", "2121"}})
            add("MatIN", {{"MatIOID", id}, {"ProviderID", "P01"}, {"VoucherState", mark}, {"SubjectIDOther", subject},
                          {"TabNM", "采购员"}});
        add("MatINList", {{"MatIOID", "IN1"}, {"Total", mv("117.005")}, {"CostTotal", mv("100.004")}});
        add("MatINList", {{"MatIOID", "IN2"}, {"Total", mv("11.7")}, {"CostTotal", mv("10")}});
        // The unmarked bill has a large amount, so the totals would be visibly wrong if the
        // condition let it through.
        add("MatINList", {{"MatIOID", "IN3"}, {"Total", mv("999")}, {"CostTotal", mv("999")}});
        posBill("A01", "10010101", {{"10.004", "8.55", "6"}, {"10.004", "8.55", "6.5"}});
        posBill("A02", "10020101", {{"3", "2.675", "1"}});
    }
    static SqlCondition marked(const char* table)
    {
        return SqlCondition(QStringLiteral("%1.VoucherState = ?").arg(QString::fromLatin1(table)), {"√"});
    }
};

TEST_F(PeriodVouchers, OneVoucherOverTheMarkedBills)
{
    // Two different days show which one is stored: TabDate follows the voucher date. Both lie in
    // the same month, so the 2612 in the number fits either.
    const QDate made(2026, 12, 13);
    const QDate dated(2026, 12, 31);
    ExecuteSQL("UPDATE MatOut SET VoucherState = ?", {"√"});
    {
        DbTransaction tx;
        // The third argument is the description. Only the sales voucher keeps it in Des; the
        // purchase and cost vouchers leave Des empty.
        ASSERT_TRUE(MakePurchaseVoucher(marked("MatIN"), "宏达鞋业", "不存", "1243", "2121", dated, made));
        ASSERT_TRUE(MakePeriodSalesVoucher(marked("MatOut"), "门店", "十二月", "1131", "5101", dated, made));
        ASSERT_TRUE(MakePeriodCostVoucher(marked("MatOut"), "门店", "十二月", "5401", "1243", dated, made));
        ASSERT_TRUE(tx.commit());
    }
    struct Case {
        const char* voucherId; const char* summary; const char* total; const char* des; const char* tabNm;
        QStringList lines;
    };
    // The purchase adds 117.005 + 11.7 = 128.705, booked as 128.71, against a cost of 110.004,
    // booked as 110; tax is the difference, 18.71. Taken from the unrounded sums it would be 18.70
    // and the voucher would not balance. The header keeps the unrounded 128.705.
    const Case cases[] = {
        {"记2612-0001", "采购入库:宏达鞋业", "128.705", "", "tester",
         {"采购入库:宏达鞋业|1243|1243|2121|110|0", "进货税额:宏达鞋业|2171|21710101|2121|18.71|0",
          "采购入库:宏达鞋业|2121|2121|1243|0|128.71"}},
        {"记2612-0002", "商品销售:门店", "23.008", "十二月", "tester",
         {"商品销售:门店|1131|1131|5101|23.01|0", "商品销售:门店|5101|5101|1131|0|19.78",
          "销项税额:门店|2171|21710105|1131|0|3.23"}},
        {"记2612-0003", "商品销售成本", "13.5", "", "收银员",
         {"商品销售成本|5401|5401|1243|13.5|0", "商品销售成本|1243|1243|5401|0|13.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voucherId);
        EXPECT_EQ(header(c.voucherId, "Summary"), c.summary);
        EXPECT_EQ(header(c.voucherId, "Total"), c.total);
        EXPECT_EQ(header(c.voucherId, "Des"), c.des);
        EXPECT_EQ(header(c.voucherId, "TabNM"), c.tabNm);
        EXPECT_TRUE(header(c.voucherId, "TabDate").startsWith("2026-12-31"));
        EXPECT_EQ(lines(c.voucherId), c.lines);
        EXPECT_EQ(imbalance(c.voucherId), Money());
    }
    EXPECT_EQ(header("记2612-0001", "SubjectID"), "2121");
    // The two POS bills settle through 1001 and 1002, but the header has room for one ledger, and
    // 1002 is the one expected.
    EXPECT_EQ(header("记2612-0002", "SubjectID"), "1002");
    // The three kinds of voucher draw from the same counter, so their keys run on from 1 to 3.
    EXPECT_EQ(header("记2612-0001", "KeyID"), "00000001");
    EXPECT_EQ(header("记2612-0003", "KeyID"), "00000003");
}

TEST_F(PeriodVouchers, ARunOverNoBillWritesNothing)
{
    DbTransaction tx;
    // A period maker returns false when its condition finds no bill, unlike the makers for one
    // bill, which return true when the source row is missing.
    EXPECT_FALSE(MakePurchaseVoucher(SqlCondition("MatIN.ProviderID = ?", {"P99"}), "x", "", "1243", "2121",
                                     QDate(2026, 12, 31), QDate(2026, 12, 13)));
    EXPECT_FALSE(MakePeriodSalesVoucher(marked("MatOut"), "x", "", "1131", "5101", QDate(2026, 12, 31)));
    EXPECT_FALSE(MakePeriodCostVoucher(marked("MatOut"), "x", "", "5401", "1243", QDate(2026, 12, 31)));
    // Committing first means that the zero counts show nothing was written, not that something was
    // undone.
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(voucherLines(), 0);
}

TEST_F(Vouchers, AFailingLineLeavesNothingAfterTheCallersRollback)
{
    pay("PAY1", "1000", "0");
    // Dropped before the transaction opens, so the later rollback does not bring the table back.
    ExecuteSQL("DROP TABLE VoucherList");
    MsgRecorder msgs;
    {
        DbTransaction tx;
        // The exception ends here, inside the block, and there is no commit; leaving the block
        // rolls back whatever the maker had written before the line failed.
        EXPECT_THROW(MakePaymentVoucher("PAY1"), SqlError);
    }
    EXPECT_TRUE(msgs.anyStartsWith("SQL语句执行失败!"));
    EXPECT_EQ(vouchers(), 0);
}

TEST_F(Vouchers, TwoWorkstationsWritingAtOnceGetDifferentKeys)
{
    pay("PAY1", "1000", "0");
    pay("PAY2", "500", "0");
    // Written by the other thread and read only after join, so no lock is needed.
    bool secondWritten = false;
    {
        DbTransaction tx;
        ASSERT_TRUE(MakePaymentVoucher("PAY1"));
        // The second workstation needs a session of its own; on the same connection both makers
        // would share one transaction and nothing would have to wait.
        std::thread other([&] {
            QString why;
            auto session = DbSession::open(TestDb::CurrentProfile(), &why, "workstation2");
            // A failed open leaves secondWritten false, so the test fails at the check below and
            // does not hang.
            if (!session)
                return;
            DbScope scope(session.get());
            // An exception that left the thread function would end the whole test program, so an
            // SQL error is turned into a plain false.
            try {
                DbTransaction tx2;
                secondWritten = MakePaymentVoucher("PAY2") && tx2.commit();
            } catch (const SqlError&) {
                secondWritten = false;
            }
        });
        QThread::msleep(700); // the other draw waits for this transaction
        // EXPECT and not ASSERT: an early return would destroy a thread that has not been joined,
        // which terminates the program.
        EXPECT_TRUE(tx.commit());
        // The join has to follow the commit. The other thread waits for this transaction, so
        // joining first would leave each waiting for the other.
        other.join();
    }
    EXPECT_TRUE(secondWritten);
    EXPECT_EQ(header("记PAY1", "KeyID"), "00000001");
    EXPECT_EQ(header("记PAY2", "KeyID"), "00000002");
}
