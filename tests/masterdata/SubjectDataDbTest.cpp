/*
 * Checks the subject rules against a test database: which subjects may be deleted, when moving
 * voucher lines is offered, and what a save does beyond its own row. The tests start from five
 * subjects below the delivered root "0". Voucher tables are added by the tests that need them, as
 * the first test depends on their absence. SaveSubject receives the row save as a callback, and
 * its outcome is read back from the Subject, Voucher and VoucherList rows. The last test looks at
 * the delivered function tree instead.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "SubjectData.h"
#include "SubjectFixtures.h"
#include "TestDb.h"

class SubjectDataDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp ends only that function, so it is asked for here before any row
        // is inserted.
        if (IsSkipped())
            return;
        // A child's TreeID is its parent's plus two digits: 100201 has 10201, below 1002 with 102.
        AddSubject("1001", "101", "现金");
        AddSubject("1002", "102", "银行存款");
        AddSubject("100201", "10201", "工商银行");
        AddSubject("1003", "103", "其他货币资金");
        AddSubject("100301", "10301", "外埠存款");
    }
    MsgRecorder msgs;
};

TEST_F(SubjectDataDb, WithoutVoucherTablesNoSubjectIsUsed)
{
    // The checks below only mean something while the table is absent.
    ASSERT_FALSE(IsKnownTable("VoucherList"));
    EXPECT_EQ(SubjectDeleteRefusal({"1001", "100201"}), "");
    EXPECT_FALSE(SubjectVoucherMoveOffered("1001"));
    TreeTable tree = SubjectTreeTable();
    EXPECT_TRUE(SaveSubject({"1001", "100101", false, false},
                            [&] { return tree.SaveNew("101", "100101", {{"Name", "库存现金"}}); }));
    // The first child below 101 gets 101 + 01.
    EXPECT_EQ(SubjectField("100101", "TreeID"), "10101");
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(SubjectDataDb, VoucherUseOfferedMovesAndRefusals)
{
    EnsureVoucherTables();
    // L2 makes two subjects used at once: 1002 as ledger and 100201 as detail.
    AddVoucherLine("L1", "1001", "1001");
    AddVoucherLine("L2", "1002", "100201");
    AddVoucherLine("L3", "", "100301");
    AddVoucherLine("L4", "", "1003"); // a first-level code counts only as LedgerID

    struct Offer { const char* code; bool offered; };
    // An offer needs both use and no sub-subject: 1002 is used by L2 but still gets none.
    const Offer offers[] = {
        {"1001", true},     // used, no sub-subject
        {"1002", false},    // 100201 is below it
        {"100201", true},   // used as detail subject
        {"1003", false},    // has 100301
        {"100301", true},
        {"1004", false},    // unknown, unused
        {"0", false},       // the root
    };
    for (const Offer& o : offers)
        EXPECT_EQ(SubjectVoucherMoveOffered(o.code), o.offered) << o.code;

    struct Refusal { QStringList codes; const char* message; };
    // The message names the first used code of the list: of 1002 and 100201, both used, it is
    // 1002. 1003 alone passes because L4 has it only as SubjectID.
    const Refusal refusals[] = {
        {{"1003", "100301"}, "会计科目100301已在使用，不能删除!"},  // the subtree, not only the selected code
        {{"1002", "100201"}, "会计科目1002已在使用，不能删除!"},
        {{"1003"}, ""},
        {{"100201"}, "会计科目100201已在使用，不能删除!"},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(SubjectDeleteRefusal(r.codes), QString::fromUtf8(r.message)) << qPrintable(r.codes.join(','));
}

TEST_F(SubjectDataDb, TheConfirmIsOneUnit)
{
    EnsureVoucherTables();
    // Every subject, the root included, starts with both marks, so a cleared one can be told
    // apart.
    ExecuteSQL("UPDATE Subject SET IsLedgerLast = 1, IsListLast = 1");
    struct Case {
        const char* what;
        const char* code;     // the new child of 1001
        bool saved;
        const char* subject;  // the lines' and the header's subject afterwards
        const char* rootMarks;  // IsLedgerLast/IsListLast of the root afterwards
    };
    // The refused case runs first, while the root still has both marks. The saved case leaves
    // 100101 behind for the checks after the loop.
    const Case cases[] = {
        {"save refused", "1002", false, "1001", "1/1"},  // the code exists
        {"saved", "100101", true, "100101", "0/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same line and voucher keys are inserted in each pass, and the saved pass moves them
        // off 1001.
        ExecuteSQL("DELETE FROM VoucherList");
        ExecuteSQL("DELETE FROM Voucher");
        AddVoucherLine("L1", "1001", "1001");
        AddVoucherLine("L2", "1001", "1001");
        AddVoucherLine("L3", "1002", "100201");
        AddVoucher("V1", "1001");
        TreeTable tree = SubjectTreeTable();
        // With true and false here, the ancestors lose IsLedgerLast but keep IsListLast, although
        // the new row is saved with both. The later call with false and true acts on IsListLast.
        const bool done = SaveSubject({"1001", c.code, true, false}, [&] {
            return tree.SaveNew("101", c.code, {{"Name", "库存现金"}, {"IsLedgerLast", 1}, {"IsListLast", 1}});
        });
        EXPECT_EQ(done, c.saved);
        for (const char* line : {"L1", "L2"})
            EXPECT_EQ(LineSubject(line), c.subject) << line;
        // L3 belongs to another subject and must not move along.
        EXPECT_EQ(LineSubject("L3"), "100201");
        EXPECT_EQ(LookupFieldValue("Voucher", "KeyID", "V1", "SubjectID"), c.subject);
        EXPECT_EQ(SubjectField("0", "IsLedgerLast") + "/" + SubjectField("0", "IsListLast"), c.rootMarks);
        // 1001 lies between the root and the new child, so it shares the root's ledger mark: the
        // left character of "0/1" is "0".
        EXPECT_EQ(SubjectField("1001", "IsLedgerLast"), QString(c.rootMarks).left(1));
        EXPECT_EQ(SubjectField("1002", "IsLedgerLast"), "1");  // not on the saved subject's path
    }
    EXPECT_EQ(SubjectField("100101", "IsLedgerLast"), "1");

    // A descendant loses the mark when its ancestor takes it.
    TreeTable tree = SubjectTreeTable();
    // The first code is empty, as an edit of 1001 has no voucher lines to move. The mark is taken
    // from the root above and from 100101 below, while the other branch keeps its own.
    ASSERT_TRUE(SaveSubject({"", "1001", false, true}, [&] { return tree.SaveEdit("1001", "1001", {{"IsListLast", 1}}); }));
    EXPECT_EQ(SubjectField("100101", "IsListLast"), "0");
    EXPECT_EQ(SubjectField("0", "IsListLast"), "0");
    EXPECT_EQ(SubjectField("1001", "IsListLast"), "1");
    EXPECT_EQ(SubjectField("100201", "IsListLast"), "1");
}

TEST_F(SubjectDataDb, DeliveredFunctionNodes)
{
    const QString base = LookupFieldValue("FunctionEx", "FunctionID", "mnuBase", "TreeID");
    const QString subject = LookupFieldValue("FunctionEx", "FunctionID", "Subject", "TreeID");
    // An empty base would be a prefix of anything and let the next check pass.
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(subject.left(base.size()), base);
    // Two digits more means directly below the base node, not deeper.
    EXPECT_EQ(subject.size(), base.size() + 2);
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "Subject", "Name"), "会计科目");
    // Delivered again, nothing is added.
    EXPECT_EQ(DeliverFunctionNode("Subject", "会计科目", base), subject);
    // The TreeID prefix gathers the nodes below each function. A count of exactly 1 shows that a
    // button is neither missing nor doubled.
    for (const char* function : {"Series", "Subject"})
        for (const char* button : {"新增", "修改", "删除", "打印", "查找"})
            EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx f, FunctionEx w WHERE w.FunctionID = ? "
                                    "AND f.TreeID LIKE w.TreeID || '%' AND f.Name = ?",
                                    {function, QString::fromUtf8(button)}),
                      "1")
                << function << button;
}
