// The voucher runs over marked stock-in bills: groupings and the subjects
// they fall back to, marks of one workstation only, void bills left out, and
// one unit: a failing statement leaves no voucher and no changed mark.

#include "BillPickMarks.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "VoucherRuns.h"

using namespace StockBook;

namespace {

const ScopeOwner kStationA{QStringLiteral("007"), QStringLiteral("PC-A")};
const ScopeOwner kStationB{QStringLiteral("007"), QStringLiteral("PC-B")};
const QString kMarks = QStringLiteral("MatINVoucher");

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
        if (IsSkipped())
            return;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "甲"}, {"SubjectID", ""}});
        InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "乙"}, {"SubjectID", "212101"}});
        InsertRow("Provider", {{"ProviderID", "P03"}, {"Name", "丙"}, {"SubjectID", "9999"}});
        InsertRow("Subject", {{"SubjectID", "212101"}, {"TreeID", "0301"}, {"Name", "应付乙"}});
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
        InsertRow("Subject", {{"SubjectID", "124302"}, {"TreeID", "0302"}, {"Name", "二仓商品"}, {"LocateID", "102"}});
        // Bills of three providers (P02 twice) in two warehouses, and a void one.
        bill("IN1", "P01", "101", "未入帐", "100");
        bill("IN2", "P02", "102", "已入帐", "50");
        bill("IN3", "P02", "101", "", "20");
        bill("IN4", "P03", "101", "已入帐", "10");
        bill("IN5", "P01", "101", "已作废", "1000");
    }
    static void bill(const char* id, const char* provider, const char* locate, const char* state, const char* total)
    {
        InsertRow("MatIN", {{"MatIOID", id}, {"ProviderID", provider}, {"LocateID", locate}, {"State", state},
                            {"SubjectIDOther", "2121"}});
        InsertRow("MatINList", {{"MatIOID", id}, {"MatID", "G1"}, {"LocateID", locate}, {"Total", mv(total)},
                                {"CostTotal", mv(total)}});
    }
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
        return voucherRunColumn("SELECT v.Summary || '|' || l.SubjectID || '|' || l.LenderTotal FROM Voucher v, VoucherList l"
                                " WHERE l.VoucherID = v.VoucherID AND l.LenderTotal <> 0 ORDER BY v.VoucherID");
    }
    static QStringList states()
    {
        return voucherRunColumn("SELECT MatIOID || ':' || COALESCE(VoucherState, '') FROM MatIN ORDER BY MatIOID");
    }
    MsgRecorder msgs;
};

TEST_F(VoucherRunsDbTest, ByProviderFallsBackToPayables)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN4", "IN1", "IN2", "IN3", "IN5"}, kStationA));
    EXPECT_EQ(run(VoucherRuns::ByPartner), VoucherRuns::Outcome::Done);
    // Provider order; P01 has no subject, P02 its own, P03 one that is no Subject row.
    QStringList got = written();
    for (QString& s : got)
        s = s.section('|', 0, 1) + '|' + Money::fromString(s.section('|', 2)).toPlainString();
    EXPECT_EQ(got, (QStringList{"采购入库:甲|2121|100", "采购入库:乙|212101|70", "采购入库:丙|2121|10"}));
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
    const QList<Case> cases{
        {VoucherRuns::ByLocate, {"采购入库:一仓|1243", "采购入库:二仓|124302"}},
        {VoucherRuns::OneVoucher, {"采购入库:汇总凭证|1243"}},
    };
    ExecuteSQL("UPDATE Locate SET Name = '一仓' WHERE LocateID = '101'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping.toStdString());
        ExecuteSQL("DELETE FROM Voucher");
        ExecuteSQL("DELETE FROM VoucherList");
        ExecuteSQL("UPDATE MatIN SET VoucherState = ''");
        ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1", "IN2"}, kStationA));
        EXPECT_EQ(run(c.grouping), VoucherRuns::Outcome::Done);
        EXPECT_EQ(voucherRunColumn("SELECT v.Summary || '|' || l.SubjectID FROM Voucher v, VoucherList l"
                                   " WHERE l.VoucherID = v.VoucherID AND l.DebitTotal <> 0 AND l.LedgerID <> '2171'"
                                   " ORDER BY v.VoucherID"),
                  c.vouchers);
        EXPECT_EQ(states().mid(0, 3), (QStringList{"IN1:已生成", "IN2:已生成", "IN3:"}));
    }
}

TEST_F(VoucherRunsDbTest, SubjectsWithoutNameAreRefused)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1"}, kStationA));
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationA, "", "2121"), VoucherRuns::Outcome::Refused);
    EXPECT_EQ(msgs.last(), "借方科目不能为空!");
    EXPECT_EQ(run(VoucherRuns::ByPartner, kStationA, "1243", "8888"), VoucherRuns::Outcome::Refused);
    EXPECT_EQ(msgs.last(), "贷方科目不能为空!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 0);
    EXPECT_EQ(BillPickMarks::Marked(kMarks, kStationA), QStringList{"IN1"});
}

TEST_F(VoucherRunsDbTest, AnotherWorkstationsMarksStay)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1", "IN2", "IN3"}, kStationA));
    // B marks one bill of its own and runs: A's marks are neither taken nor cleared.
    EXPECT_EQ(BillPickMarks::Toggle(kMarks, "IN4", kStationB), std::optional<bool>(true));
    EXPECT_EQ(run(VoucherRuns::OneVoucher, kStationB), VoucherRuns::Outcome::Done);
    EXPECT_EQ(states().mid(0, 4), (QStringList{"IN1:", "IN2:", "IN3:", "IN4:已生成"}));
    EXPECT_EQ(BillPickMarks::Marked(kMarks, kStationA), (QStringList{"IN1", "IN2", "IN3"}));
    // A toggle twice leaves no row.
    EXPECT_EQ(BillPickMarks::Toggle(kMarks, "IN5", kStationB), std::optional<bool>(true));
    EXPECT_EQ(BillPickMarks::Toggle(kMarks, "IN5", kStationB), std::optional<bool>(false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BillPick WHERE ComputerName = 'PC-B'"), 0);
}

TEST_F(VoucherRunsDbTest, AFailingStatementLeavesNoVoucherAndNoChangedMark)
{
    ASSERT_TRUE(BillPickMarks::Replace(kMarks, {"IN1", "IN2"}, kStationA));
    // The lines of the second voucher cannot be written.
    ExecuteSQL("DROP TABLE VoucherList");
    EXPECT_EQ(run(VoucherRuns::ByPartner), VoucherRuns::Outcome::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 0);
    EXPECT_EQ(states().mid(0, 2), (QStringList{"IN1:", "IN2:"}));
    EXPECT_EQ(BillPickMarks::Marked(kMarks, kStationA), (QStringList{"IN1", "IN2"}));
    // The event row of the run stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '生成凭证'"), 1);
}
