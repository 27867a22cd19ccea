// The voucher runs over marked stock-in bills: groupings and the subjects
// they fall back to, marks of one workstation only, void bills left out, and
// one unit: a failing statement leaves no voucher and no changed mark.

#include "BillPickMarks.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "VoucherRuns.h"

using namespace StockBook;

namespace {

// Both owners share "007" and differ only in the computer name, so a test that keeps A and B apart
// depends on the workstation alone.
const ScopeOwner kStationA{QStringLiteral("007"), QStringLiteral("PC-A")};
const ScopeOwner kStationB{QStringLiteral("007"), QStringLiteral("PC-B")};
// Marks are set and read under this name and the run gets the same one; with a different name the
// run would not see the bills the test has marked.
const QString kMarks = QStringLiteral("MatINVoucher");

// Collects the first column of each row in query order, so the ORDER BY in the SQL is what makes
// the result comparable with a fixed list. No rows give an empty list.
QStringList voucherRunColumn(const QString& sql, const SqlParams& params = {})
{
    QStringList out;
    QSqlQuery q = OpenPassedOn(sql, params);
    while (q.next())
        out << FieldText(q, 0).trimmed();
    return out;
}

} // namespace

class VoucherRunsDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts would run with no usable database.
        if (IsSkipped())
            return;
        // The three providers cover the three ways to a credit subject: none given, one with a
        // Subject row (212101), and one without such a row (9999).
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "甲"}, {"SubjectID", ""}});
        InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "乙"}, {"SubjectID", "212101"}});
        InsertRow("Provider", {{"ProviderID", "P03"}, {"Name", "丙"}, {"SubjectID", "9999"}});
        InsertRow("Subject", {{"SubjectID", "212101"}, {"TreeID", "0301"}, {"Name", "应付乙"}});
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
        // The LocateID ties this subject to warehouse 102. No such subject is added for 101, which
        // therefore shows the fallback to the requested debit subject.
        InsertRow("Subject", {{"SubjectID", "124302"}, {"TreeID", "0302"}, {"Name", "二仓商品"}, {"LocateID", "102"}});
        // Bills of three providers (P02 twice) in two warehouses, and a void one.
        bill("IN1", "P01", "101", "未入帐", "100");
        bill("IN2", "P02", "102", "已入帐", "50");
        bill("IN3", "P02", "101", "", "20");
        bill("IN4", "P03", "101", "已入帐", "10");
        // The amount is far larger than the others, so a void bill taken by mistake shows at once:
        // P01 would come to 1100 instead of 100.
        bill("IN5", "P01", "101", "已作废", "1000");
    }
    static void bill(const char* id, const char* provider, const char* locate, const char* state, const char* total)
    {
        InsertRow("MatIN", {{"MatIOID", id}, {"ProviderID", provider}, {"LocateID", locate}, {"State", state},
                            {"SubjectIDOther", "2121"}});
        // Total and CostTotal get the same amount, so there is no tax difference and each voucher
        // has one credit amount to check.
        InsertRow("MatINList", {{"MatIOID", id}, {"MatID", "G1"}, {"LocateID", locate}, {"Total", mv(total)},
                                {"CostTotal", mv(total)}});
    }
    // Runs the purchase vouchers over the marks of one owner. The default subjects are the ones a
    // group falls back to, and both dates are fixed so that no result depends on the day the test
    // runs.
    static VoucherRuns::Outcome run(const QString& grouping, const ScopeOwner& owner = kStationA,
                                    const QString& debit = "1243", const QString& credit = "2121")
    {
        VoucherRuns::Request r;
        r.Grouping = grouping;
        r.DebitSubject = debit;
        r.CreditSubject = credit;
        r.VoucherDate = QDate(2026, 12, 31);
        r.Today = QDate(2026, 12, 13);
        r.Caption = "入库单查询";
        return VoucherRuns::RunPurchaseVouchers(r, kMarks, owner);
    }
    // Each voucher: summary|credit subject of its last line|credit.
    static QStringList written()
    {
        // The filter on LenderTotal keeps credit lines only, which gives one row for each voucher
        // of these bills. The amount stays in the database's own number format, so a test has to
        // normalise it before comparing.
        return voucherRunColumn("SELECT v.Summary || '|' || l.SubjectID || '|' || l.LenderTotal FROM Voucher v, VoucherList l"
                                " WHERE l.VoucherID = v.VoucherID AND l.LenderTotal <> 0 ORDER BY v.VoucherID");
    }
    static QStringList states()
    {
        // Joining text with NULL gives NULL in SQL; COALESCE keeps a bill that was never marked
        // done visible as "IN5:".
        return voucherRunColumn("SELECT MatIOID || ':' || COALESCE(VoucherState, '') FROM MatIN ORDER BY MatIOID");
    }
    // The framework builds a new fixture object for each test, so the recorder starts empty and
    // the message count covers one test only.
    MsgRecorder msgs;
};

TEST_F(VoucherRunsDbTest, ByProviderFallsBackToPayables)
{
    // The marks are given out of order with P03's bill first, so the expected order P01, P02, P03
    // cannot come from the order of marking.
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN4", "IN1", "IN2", "IN3", "IN5"}, kStationA));
    EXPECT_EQ(run(VoucherRuns::ByPartner), VoucherRuns::Outcome::Done);
    // Provider order; P01 has no subject, P02 its own, P03 one that is no Subject row.
    QStringList got = written();
    // Sections 0 and 1 are the summary and subject, section 2 the amount. Passing it through Money
    // makes it compare as 100 however many decimals the database prints.
    for (QString& s : got)
        s = s.section('|', 0, 1) + '|' + Money::fromString(s.section('|', 2)).toPlainString();
    // P02's two bills share one voucher: 50 + 20 = 70. P01 and P03 both end on the requested 2121,
    // P03 because 9999 is not found.
    EXPECT_EQ(got, (QStringList{"采购入库:甲|2121|100", "采购入库:乙|212101|70", "采购入库:丙|2121|10"}));
    // Only P03's unknown subject is reported; the empty subject of P01 falls back without a
    // message.
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "供应商:丙对应的辅助核算科目不存在!");
    // The void bill is neither written nor marked done; the marks are used up.
    EXPECT_EQ(states(), (QStringList{"IN1:已生成", "IN2:已生成", "IN3:已生成", "IN4:已生成", "IN5:"}));
    EXPECT_TRUE(BillPickMarks::Marked(kMarks, kStationA).isEmpty());
}

TEST_F(VoucherRunsDbTest, ByLocateAndOneVoucher)
{
    struct Case {
        QString grouping;
        QStringList vouchers; // summary|debit subject of the first line
    };
    // IN1 lies in warehouse 101 and IN2 in 102, so grouping by warehouse gives two vouchers, the
    // second debiting 124302. The single voucher spans both warehouses and keeps the requested
    // 1243.
    const QList<Case> cases{
        {VoucherRuns::ByLocate, {"采购入库:一仓|1243", "采购入库:二仓|124302"}},
        {VoucherRuns::OneVoucher, {"采购入库:汇总凭证|1243"}},
    };
    // The warehouse name becomes part of the voucher summary, so it is set to a known text first.
    ExecuteSQL("UPDATE Locate SET Name = '一仓' WHERE LocateID = '101'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping.toStdString());
        // Each case starts from a clean state: old vouchers would show up in the next comparison,
        // and an old VoucherState would hide a run that marks nothing. The marks are set again
        // too, because a finished run uses them up.
        ExecuteSQL("DELETE FROM Voucher");
        ExecuteSQL("DELETE FROM VoucherList");
        ExecuteSQL("UPDATE MatIN SET VoucherState = ''");
        ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1", "IN2"}, kStationA));
        EXPECT_EQ(run(c.grouping), VoucherRuns::Outcome::Done);
        // Ledger 2171 holds the tax lines, which are debits in a purchase voucher; leaving it out
        // keeps the list to the goods subject.
        EXPECT_EQ(voucherRunColumn("SELECT v.Summary || '|' || l.SubjectID FROM Voucher v, VoucherList l"
                                   " WHERE l.VoucherID = v.VoucherID AND l.DebitTotal <> 0 AND l.LedgerID <> '2171'"
                                   " ORDER BY v.VoucherID"),
                  c.vouchers);
        // IN3 is valid but unmarked, so its empty state shows that a run takes marked bills only.
        EXPECT_EQ(states().mid(0, 3), (QStringList{"IN1:已生成", "IN2:已生成", "IN3:"}));
    }
}

TEST_F(VoucherRunsDbTest, SubjectsWithoutNameAreRefused)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1"}, kStationA));
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationA, "", "2121"), VoucherRuns::Outcome::Refused);
    EXPECT_EQ(msgs.last(), "借方科目不能为空!");
    // 8888 is not empty, but no Subject row is added for it here; the run answers with the same
    // message as for a missing credit subject.
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationA, "1243", "8888"), VoucherRuns::Outcome::Refused);
    EXPECT_EQ(msgs.last(), "贷方科目不能为空!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 0);
    // A refused run keeps its marks, so the user can correct the subject and start again without
    // picking the bills anew.
    EXPECT_EQ(BillPickMarks::Marked(kMarks, kStationA), QStringList{"IN1"});
}

TEST_F(VoucherRunsDbTest, AnotherWorkstationsMarksStay)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1", "IN2", "IN3"}, kStationA));
    // B marks one bill of its own and runs: A's marks are neither taken nor cleared.
    EXPECT_EQ(BillPickMarks::Toggle(kMarks, "IN4", kStationB), std::optional<bool>(true));
    // One voucher over everything is the strictest check here: if marks were shared between
    // workstations, IN1 to IN3 would be booked along with IN4.
    EXPECT_EQ(run(VoucherRuns::OneVoucher, kStationB), VoucherRuns::Outcome::Done);
    EXPECT_EQ(states().mid(0, 4), (QStringList{"IN1:", "IN2:", "IN3:", "IN4:已生成"}));
    EXPECT_EQ(BillPickMarks::Marked(kMarks, kStationA), (QStringList{"IN1", "IN2", "IN3"}));
    // A toggle twice leaves no row.
    EXPECT_EQ(BillPickMarks::Toggle(kMarks, "IN5", kStationB), std::optional<bool>(true));
    EXPECT_EQ(BillPickMarks::Toggle(kMarks, "IN5", kStationB), std::optional<bool>(false));
    // Zero rows also shows that B's run removed its mark on IN4, not just that the toggles on IN5
    // cancelled out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BillPick WHERE ComputerName = 'PC-B'"), 0);
}

TEST_F(VoucherRunsDbTest, AFailingStatementLeavesNoVoucherAndNoChangedMark)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1", "IN2"}, kStationA));
    // The lines of the second voucher cannot be written.
    ExecuteSQL("DROP TABLE VoucherList");
    EXPECT_EQ(run(VoucherRuns::ByPartner), VoucherRuns::Outcome::Failed);
    // The Voucher table still exists, so a header written before the failing line would be counted
    // here unless it was rolled back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 0);
    EXPECT_EQ(states().mid(0, 2), (QStringList{"IN1:", "IN2:"}));
    EXPECT_EQ(BillPickMarks::Marked(kMarks, kStationA), (QStringList{"IN1", "IN2"}));
    // The event row of the run stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '生成凭证'"), 1);
}

// The sales run over marked POS bills: per customer, per warehouse and the
// cost of sales, with the subjects they fall back to.
class SalesVoucherRunsDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲"}, {"SubjectID", ""}});
        InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙"}, {"SubjectID", "113102"}});
        InsertRow("Customer", {{"CustomerID", "C03"}, {"Name", "丙"}, {"SubjectID", "9999"}});
        InsertRow("Subject", {{"SubjectID", "113102"}, {"TreeID", "0311"}, {"Name", "应收乙"}});
        ExecuteSQL("UPDATE Locate SET Name = '一店' WHERE LocateID = '101'");
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二店"}});
        // This subject belongs to warehouse 102 and matters to the cost run only; the sales run by
        // warehouse debits 1131 for both warehouses.
        InsertRow("Subject", {{"SubjectID", "540102"}, {"TreeID", "0312"}, {"Name", "二店成本"}, {"LocateID", "102"}});
        // C03's bill goes in first, so voucher order by customer cannot be mistaken for insertion
        // order.
        bill("P3", "C03", "101", "10");
        bill("P1", "C01", "101", "100");
        bill("P2", "C02", "102", "50");
        bill("P4", "C02", "101", "20");
        bill("P5", "C01", "101", "1000", "已作废");
    }
    static void bill(const char* id, const char* customer, const char* locate, const char* total,
                     const char* state = "已入帐")
    {
        InsertRow("MatOut", {{"MatIOID", id}, {"CustomerID", customer}, {"LocateID", locate}, {"State", state},
                             {"IsPos", "√"}});
        // Equal gross, net and cost amounts leave no tax line and let sales and cost runs be
        // checked against the same sums.
        InsertRow("MatOutList", {{"MatIOID", id}, {"MatID", "G1"}, {"LocateID", locate}, {"Total", mv(total)},
                                 {"TotalNotTax", mv(total)}, {"CostTotal", mv(total)}});
    }
    static VoucherRuns::Outcome run(const QString& grouping, const ScopeOwner& owner, const QString& debit,
                                    const QString& credit)
    {
        VoucherRuns::Request r;
        r.Grouping = grouping;
        r.DebitSubject = debit;
        r.CreditSubject = credit;
        r.VoucherDate = QDate(2026, 12, 31);
        r.Today = QDate(2026, 12, 13);
        r.Caption = "POS销售单查询";
        // The name of the mark set is fixed here, so the tests have to place their marks under
        // "MatOutVoucher" for this run to find them.
        return VoucherRuns::RunSalesVouchers(r, "MatOutVoucher", owner);
    }
    // Each voucher: summary|debit subject of its first line|debit.
    static QStringList debits()
    {
        // Output tax is booked on the credit side, so unlike the purchase query this one needs no
        // filter on the tax ledger.
        QStringList got = voucherRunColumn("SELECT v.Summary || '|' || l.SubjectID || '|' || l.DebitTotal FROM Voucher v,"
                                           " VoucherList l WHERE l.VoucherID = v.VoucherID AND l.DebitTotal <> 0"
                                           " ORDER BY v.VoucherID");
        for (QString& s : got)
            s = s.section('|', 0, 1) + '|' + Money::fromString(s.section('|', 2)).toPlainString();
        return got;
    }
    static QStringList states()
    {
        return voucherRunColumn("SELECT MatIOID || ':' || COALESCE(VoucherState, '') FROM MatOut ORDER BY MatIOID");
    }
    MsgRecorder msgs;
};

TEST_F(SalesVoucherRunsDbTest, ByCustomerInCustomerOrder)
{
    // P2 and P4 both belong to C02 and are booked together as 50 + 20 = 70; the void P5 is marked
    // too but must stay out.
    ASSERT_TRUE(BillPickMarks::Replace("MatOutVoucher", {"P3", "P1", "P2", "P4", "P5"}, kStationA));
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationA, "1131", "5101"), VoucherRuns::Outcome::Done);
    // C01 without a subject books 1131, C02 its own, C03 one that is no Subject row.
    EXPECT_EQ(debits(), (QStringList{"商品销售:甲|1131|100", "商品销售:乙|113102|70", "商品销售:丙|1131|10"}));
    EXPECT_EQ(msgs.last(), "客户:丙对应的辅助核算科目不存在!");
    EXPECT_EQ(states(), (QStringList{"P1:已生成", "P2:已生成", "P3:已生成", "P4:已生成", "P5:"}));
    EXPECT_TRUE(BillPickMarks::Marked("MatOutVoucher", kStationA).isEmpty());
}

TEST_F(SalesVoucherRunsDbTest, ByWarehouseAndCostOfSales)
{
    struct Case {
        QString grouping, debit, credit;
        QStringList vouchers; // summary|debit subject|debit
    };
    // Warehouse 101 holds P1 and P4, 100 + 20 = 120, and 102 holds P2 with 50, 170 in all. The
    // cost summary names no warehouse, so its two vouchers differ only in subject and amount.
    const QList<Case> cases{
        {VoucherRuns::CostByLocate, "5401", "1243", {"商品销售成本|5401|120", "商品销售成本|540102|50"}},
        {VoucherRuns::CostSummary, "5401", "1243", {"商品销售成本|5401|170"}},
        {VoucherRuns::ByLocate, "1131", "5101", {"商品销售:一店|1131|120", "商品销售:二店|1131|50"}},
        {VoucherRuns::OneVoucher, "1131", "5101", {"商品销售:汇总凭证|1131|170"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping.toStdString());
        ExecuteSQL("DELETE FROM Voucher");
        ExecuteSQL("DELETE FROM VoucherList");
        ExecuteSQL("UPDATE MatOut SET VoucherState = ''");
        // P3 is left unmarked on purpose and must come through each case with an empty state.
        ASSERT_TRUE(BillPickMarks::Replace("MatOutVoucher", {"P1", "P2", "P4"}, kStationA));
        EXPECT_EQ(run(c.grouping, kStationA, c.debit, c.credit), VoucherRuns::Outcome::Done);
        EXPECT_EQ(debits(), c.vouchers);
        EXPECT_EQ(states().mid(0, 4), (QStringList{"P1:已生成", "P2:已生成", "P3:", "P4:已生成"}));
    }
}

TEST_F(SalesVoucherRunsDbTest, OneUnitAndOneWorkstation)
{
    ASSERT_TRUE(BillPickMarks::Replace("MatOutVoucher", {"P1", "P2"}, kStationA));
    // B's run takes none of A's marks.
    EXPECT_EQ(BillPickMarks::Toggle("MatOutVoucher", "P4", kStationB), std::optional<bool>(true));
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationB, "1131", "5101"), VoucherRuns::Outcome::Done);
    EXPECT_EQ(states().mid(0, 4), (QStringList{"P1:", "P2:", "P3:", "P4:已生成"}));
    EXPECT_EQ(BillPickMarks::Marked("MatOutVoucher", kStationA), (QStringList{"P1", "P2"}));
    // A failing statement leaves no voucher and no changed mark.
    ExecuteSQL("DELETE FROM Voucher");
    ExecuteSQL("DROP TABLE VoucherList");
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationA, "1131", "5101"), VoucherRuns::Outcome::Failed);
    // B's run above has already written a voucher; it was deleted before the failing run so that
    // zero here speaks for A's run alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 0);
    EXPECT_EQ(states().mid(0, 2), (QStringList{"P1:", "P2:"}));
    EXPECT_EQ(BillPickMarks::Marked("MatOutVoucher", kStationA), (QStringList{"P1", "P2"}));
}
