/*
 * Exercises the account subject window through its widgets and checks the Subject and voucher
 * tables, the messages and the picked value. The fixture supplies subjects with and without
 * voucher lines, because use in vouchers decides whether a subject can be deleted and whether a
 * new child raises a question. Answers to the window's questions are queued in the recorder before
 * the click that raises them, in the order in which they are asked. Login, dialog result and
 * warehouse picker are globals, so the fixture or the test sets them first.
 */
#include "../LocateFixtures.h"
#include "../SubjectFixtures.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "TestDb.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "fSubject.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const char* kMoveQuestion = "科目代码1001已被使用,你希望用子科目自动更新凭证吗?\r\r"
                            "(选择[取消]时，你需要手工修改凭证，在明细科目中输入子科目代码)";
const char* kContinue = "数据保存成功，继续新增下一条吗?";

bool hasSubject(const QString& code)
{
    return KeyValueExists("Subject", "SubjectID", code);
}

} // namespace

// Prepares 1001 with two lines and a voucher, 1002 with one line, and 1003 with the child 100301
// and no lines. Tests that need a subject free of vouchers use 1003.
class SubjectWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gLogin = LoginState();
        gLogin.IsSuperUser = true;
        EnsureVoucherTables();
        AddSubject("1001", "101", "现金");
        AddSubject("1002", "102", "银行存款");
        AddSubject("1003", "103", "其他货币资金");
        AddSubject("100301", "10301", "外埠存款");
        AddVoucherLine("L1", "1001", "1001");
        AddVoucherLine("L2", "1001", "1001");
        AddVoucherLine("L3", "1002", "1002");
        AddVoucher("V1", "1001");
    }
    void TearDown() override
    {
        gLogin = LoginState();
        // The hook is global; returning an empty code again keeps the warehouse chosen in one test
        // out of the next.
        LocatePicker() = [](QWidget*) { return QString(); };
        DbTest::TearDown();
    }
    // Adds a child of parent named name through 新增 and 确认, answering the
    // voucher question (when asked) and then the continue question with Cancel.
    void addChild(TfrmSubject& w, const QString& parent, const QString& name, QList<int> answers)
    {
        // The parent is selected first because 新增 adds below the selected node.
        w.SelectCode(parent);
        w.btnNew->click();
        w.edtName->setText(name);
        // Cleared just before the save, so that the counts cover the messages of this confirmation
        // alone.
        msgs.clear();
        msgs.answers = answers;
        w.btnOK->click();
    }
    MsgRecorder msgs;
};

// The first child of a used subject may take over its voucher lines. Both answers are tried, and
// the child is stored either way; only the lines and the voucher differ.
TEST_F(SubjectWindow, ANewSubSubjectMayTakeTheVoucherLines)
{
    struct Case {
        const char* what;
        int answer;             // to the voucher question
        const char* lineSubject; // of the lines with LedgerID 1001 afterwards
    };
    const Case cases[] = {
        {"OK", IDOK, "100101"},
        {"Cancel", IDCANCEL, "1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the children 100101 and 100102 of the previous case. 1001 itself is too short to
        // match the pattern.
        ExecuteSQL("DELETE FROM Subject WHERE SubjectID LIKE '10010%'");
        // Puts the lines back on their ledger subject: L1 and L2 on 1001, L3 on 1002.
        ExecuteSQL("UPDATE VoucherList SET SubjectID = LedgerID");
        ExecuteSQL("UPDATE Voucher SET SubjectID = '1001'");
        TfrmSubject w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "会计科目");
        EXPECT_EQ(w.pgeData->tabText(0), "科目信息");
        addChild(w, "1001", "库存现金", {c.answer, IDCANCEL});
        ASSERT_EQ(msgs.count(), 2);
        EXPECT_EQ(msgs.messages[0].text, kMoveQuestion);
        EXPECT_EQ(msgs.messages[1].text, kContinue);
        EXPECT_TRUE(hasSubject("100101"));
        EXPECT_EQ(LineSubject("L1"), c.lineSubject);
        EXPECT_EQ(LineSubject("L2"), c.lineSubject);
        EXPECT_EQ(LineSubject("L3"), "1002");
        EXPECT_EQ(LookupFieldValue("Voucher", "KeyID", "V1", "SubjectID"), c.lineSubject);
        ASSERT_NE(w.NodeOfCode("100101"), nullptr);

        // The second sub-subject asks nothing about vouchers.
        addChild(w, "1001", "备用金", {IDCANCEL});
        // After Cancel, L1 and L2 still sit on 1001 and yet no question comes, so it belongs to
        // the first child and not merely to a subject in use.
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), kContinue);
        EXPECT_TRUE(hasSubject("100102"));
        EXPECT_EQ(LineSubject("L1"), c.lineSubject);
    }
}

TEST_F(SubjectWindow, RefusalsAndNames)
{
    TfrmSubject w;
    w.show();
    // The root is neither deleted nor renumbered.
    w.SelectCode("0");
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "根目录不能删除!");
    w.btnEdit->click();
    w.edtID->setText("9");
    w.btnOK->click();
    // Two messages are expected: the reason about the root, then the general save failure as the
    // last one.
    EXPECT_EQ(msgs.last(), "数据保存失败!");
    EXPECT_TRUE(msgs.anyStartsWith("根节点编号不能修改!"));
    EXPECT_TRUE(hasSubject("0"));
    EXPECT_FALSE(hasSubject("9"));

    struct Delete { const char* code; const char* message; };
    const Delete deletes[] = {
        {"1001", "会计科目1001已在使用，不能删除!"},
        {"100301", "确定要删除“100301”?"},  // answered with Cancel
    };
    // The used subject 1001 is refused outright, while the free 100301 gets a question. One
    // message is expected in both cases, and both subjects remain.
    for (const Delete& d : deletes) {
        w.SelectCode(d.code);
        msgs.clear();
        msgs.answers = {IDCANCEL};
        w.btnDel->click();
        EXPECT_EQ(msgs.count(), 1) << d.code;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(d.message)) << d.code;
        EXPECT_TRUE(hasSubject(d.code)) << d.code;
    }
    // A detail line holds its subject and, through the subtree, the parent.
    AddVoucherLine("L4", "", "100301");
    // 1003 has no line of its own; the message names 100301, the subject below it that is in use.
    for (const char* code : {"100301", "1003"}) {
        w.SelectCode(code);
        msgs.clear();
        w.btnDel->click();
        EXPECT_EQ(msgs.last(), "会计科目100301已在使用，不能删除!") << code;
        EXPECT_TRUE(hasSubject(code));
    }

    // Round brackets are refused, square ones taken; a known name asks first.
    addChild(w, "1002", "工行(城东)", {});
    EXPECT_EQ(msgs.last(), "科目名称不能包含小括号,可以用中括号代替!");
    EXPECT_FALSE(hasSubject("100201"));
    // The name belongs to 1001, under another parent, so the check reaches beyond the siblings.
    // IDNO stops the save, and the code 100201 is still free for the next attempt.
    addChild(w, "1002", "现金", {IDNO});
    EXPECT_EQ(msgs.last(), "科目名称已经存在，确认存盘吗?");
    EXPECT_FALSE(hasSubject("100201"));
    // 1002 is used: the voucher question (Cancel) comes after the name checks.
    addChild(w, "1002", "工行[城东]", {IDCANCEL, IDCANCEL});
    // L3 uses 1002 and this is its first child, so the voucher question precedes the one about
    // continuing.
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_EQ(SubjectField("100201", "Name"), "工行[城东]");
}

TEST_F(SubjectWindow, MarksNatureAndWarehouse)
{
    AddSubject("100101", "10101", "库存现金");
    // With both marks set everywhere, a mark that the save clears shows up as 0.
    ExecuteSQL("UPDATE Subject SET IsLedgerLast = 1, IsListLast = 1");
    AddLocate("102", "102", "分店");
    LocatePicker() = [](QWidget*) { return QStringLiteral("102"); };
    TfrmSubject w;
    w.show();
    w.SelectCode("1001");
    w.btnNew->click();
    // The new subject starts with what its parent showed.
    EXPECT_TRUE(w.rbnDebit->isChecked());
    EXPECT_TRUE(w.chkLedgerLast->isChecked());
    EXPECT_EQ(w.edtName->text(), "");
    w.edtName->setText("备用金");
    w.rbnLender->setChecked(true);
    w.ChkListLast->setChecked(false);
    // The double click calls the picker hook, which returns 102; the name beside it is then filled
    // from the warehouse added above.
    QTest::mouseDClick(w.edtLocateID, Qt::LeftButton);
    EXPECT_EQ(w.edtLocateID->text(), "102");
    EXPECT_EQ(w.edtLocateNM->text(), "分店");
    msgs.answers = {IDCANCEL};
    w.btnOK->click();
    EXPECT_EQ(SubjectField("100102", "Type"), "贷");
    EXPECT_EQ(SubjectField("100102", "LocateID"), "102");
    struct Marks { const char* code; const char* ledgerList; };
    // Written as IsLedgerLast/IsListLast. The new subject has the first mark ticked and the second
    // not, giving 1/0. The ticked mark is cleared on its ancestors, so 1001 goes from 1/1 to 0/1,
    // while the unticked one leaves theirs alone. Siblings and other branches stay 1/1.
    const Marks marks[] = {
        {"100102", "1/0"},  // keeps its own
        {"1001", "0/1"},    // an ancestor
        {"0", "0/1"},       // the root
        {"100101", "1/1"},  // a sibling
        {"1002", "1/1"},
    };
    for (const Marks& m : marks)
        EXPECT_EQ(SubjectField(m.code, "IsLedgerLast") + "/" + SubjectField(m.code, "IsListLast"), m.ledgerList)
            << m.code;

    // Selecting a subject shows its nature and marks.
    w.SelectCode("100102");
    EXPECT_TRUE(w.rbnLender->isChecked());
    EXPECT_FALSE(w.ChkListLast->isChecked());
    w.SelectCode("1002");
    EXPECT_TRUE(w.rbnDebit->isChecked());
    EXPECT_TRUE(w.ChkListLast->isChecked());
}

// The root can't be picked. Leaving with it selected closes the window without a value, whereas a
// double click on it keeps the window open for another choice.
TEST_F(SubjectWindow, ThePickerTakesFirstLevelSubjectsOrBelow)
{
    {
        TfrmSubject w;
        w.f_bPickMode = true;
        w.show();
        w.SelectCode("0");
        // A leftover value shows that leaving with the root empties the result and doesn't just
        // leave it unset.
        gDialog.PickedValue = "x";
        w.btnExit->click();
        EXPECT_EQ(msgs.last(), "请选择一级科目或其子科目(例:1001 现金)!");
        EXPECT_EQ(gDialog.PickedValue, "");
        EXPECT_FALSE(w.isVisible());
    }
    TfrmSubject w;
    w.f_bPickMode = true;
    w.show();
    w.SelectCode("0");
    msgs.clear();
    // The signal is emitted directly, so the test doesn't depend on where the node is drawn or
    // whether its parent is expanded.
    emit w.tvwData->itemDoubleClicked(w.NodeOfCode("0"), 0);
    EXPECT_EQ(msgs.last(), "你选择的不是一级科目,请重新选择!");
    EXPECT_TRUE(w.isVisible());
    w.SelectCode("100301");
    msgs.clear();
    emit w.tvwData->itemDoubleClicked(w.NodeOfCode("100301"), 0);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gDialog.PickedValue, "100301");
}

TEST_F(SubjectWindow, ThePickerKeepsTheSubjectRights)
{
    LogInTestUser("007", "李四", "101");
    // 删除 is left out, so deleting must fail for want of the right; choosing 1003 rules out a
    // refusal because of vouchers.
    GrantTestFunction("007", "Subject", "新增,修改");
    TfrmSubject w;
    w.f_bPickMode = true;
    w.show();
    w.SelectCode("1003"); // free of vouchers
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(hasSubject("1003"));
    EXPECT_TRUE(hasSubject("100301"));
    // 新增 is granted.
    addChild(w, "1003", "信用卡存款", {IDCANCEL});
    EXPECT_EQ(msgs.last(), kContinue);
    // 100301 already exists below 1003, so the next code is 100302.
    EXPECT_TRUE(hasSubject("100302"));
}
