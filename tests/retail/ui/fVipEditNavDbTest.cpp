// The member card editor and the member find dialog driven offscreen on a
// fresh database: a new card under the delivered numbering option found again
// through the dialog, rights, the prefix rules' boxes, leaving boxes, the
// grade question, paging over members, pickers and the mail link.

#include "Globals.h"
#include "HotLink.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SystemParams.h"
#include "TestDb.h"
#include "TestUser.h"
#include "RetailWindowOpener.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "ZMaskEdit.h"
#include "fBaseData.h"
#include "fCustFind.h"
#include "fVipEditNav.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {


// Opens the member card editor on a fresh Customer table, fills its boxes, saves or pages, and
// reads the stored row back to see what was written. The editor comes either from the function
// tree with granted rights or from openEditor, which sets the rights text itself. The boxes run
// their checks when focus leaves them, so the tests send that event directly instead of depending
// on real focus changes. The find dialog is judged by running the condition it leaves in gDialog
// as a query, and msgs records each message and supplies the answers to questions.
void leaveVipBox(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

QString vipColumn(const QString& id, const QString& column)
{
    return LookupFieldValue("Customer", "CustomerID", id, column);
}

// The members the find dialog's condition lists.
QStringList membersOf(const SqlCondition& where)
{
    QSqlQuery q = NewQuery();
    // The parentheses keep an OR inside the condition from reaching past the member test, and 1 =
    // 1 keeps the statement valid when the condition is empty.
    const QString sql = "SELECT CustomerID FROM Customer WHERE COALESCE(ISVIP, '') = '√' AND (" +
                        (where.isEmpty() ? QString("1 = 1") : where.sql) + ") ORDER BY CustomerID";
    EXPECT_TRUE(OpenQuerySQL(q, sql, where.params)) << qPrintable(sql);
    QStringList ids;
    // Trimmed, so a number padded by the database still compares equal to the one expected.
    while (q.next())
        ids << FieldText(q, 0).trimmed();
    return ids;
}

} // namespace

class VipEditNavWindow : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The tests expect pinyin initials, such as BY for 白云, so the other code is switched off.
        gSettings.UseWubiCode = false;
    }
    // Builds an editor with the given rights and without the function tree. The rights and
    // function id are set before Create, and the caller owns the result.
    std::unique_ptr<TfrmVipEditNav> openEditor(const QString& rights = "新增,保存")
    {
        auto ed = std::make_unique<TfrmVipEditNav>();
        // The unique_ptr owns the editor; deletion on close would destroy it a second time.
        ed->setAttribute(Qt::WA_DeleteOnClose, false);
        ed->RightsText = rights;
        ed->FunctionId = "VIP";
        ed->Create();
        ed->show();
        return ed;
    }
    static void addMember(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        // The fixed columns are inserted after the extra ones, so they win over an entry of the
        // same name in more.
        QVariantMap row = more;
        row.insert("CustomerID", id);
        row.insert("Name", name);
        row.insert("ISVIP", "√");
        InsertRow("Customer", row);
    }
    MsgRecorder msgs;
};

TEST_F(VipEditNavWindow, AGrantedUserSavesANewCardAndFindsItAgain)
{
    // The delivered options and function tree of the fresh database.
    LoadSystemParams();
    // The rest of the test rests on automatic numbering, so it stops here if the delivered option
    // is another one.
    ASSERT_EQ(gSettings.OptCustCodeRule, "电脑流水号");
    // Granted before the window opens, so the editor starts with these rights.
    grant("VIP", "新增,保存");
    auto* ed = OpenChildWindow<TfrmVipEditNav>("VIP");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), "会员卡档案(新增)");
    // Until the card is saved, the number box shows the name of the rule and is closed to typing.
    EXPECT_EQ(ed->edtID->text(), "电脑流水号");
    EXPECT_FALSE(ed->edtID->isEnabled());
    EXPECT_EQ(ed->edtDisCount->text(), "0");
    EXPECT_EQ(ed->edtInputDate->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(ed->rbNormal->isChecked());
    EXPECT_TRUE(ed->edtShortNm->isHidden());
    EXPECT_TRUE(ed->edtCustType->isHidden());

    ed->edtNM->setFocus();
    ed->edtNM->setText("白云");
    leaveVipBox(ed->edtNM);
    EXPECT_EQ(ed->edtPYDM->text(), "BY");
    ed->edtLinkNMTel->setText("13900000000");
    ed->cboSex->setCurrentText("女");
    ed->chkTag->setChecked(true);
    ed->btnSave->click();
    ASSERT_EQ(msgs.last(), "数据保存成功!");
    const QString id = ed->edtID->text();
    // The first number is 1, filled with zeros on the left: a length of 6 would give 000001.
    EXPECT_EQ(id, QString("1").rightJustified(gSettings.OptCustLen, '0'));
    EXPECT_EQ(ed->windowTitle(), "会员卡档案(修改)");
    // The card number was left empty, so saving filled it with the new member number.
    EXPECT_EQ(ed->edtVipNumber->text(), id);
    EXPECT_EQ(vipColumn(id, "Name"), "白云");
    EXPECT_EQ(vipColumn(id, "ISVIP"), "√");
    EXPECT_EQ(vipColumn(id, "Sex"), "女");
    EXPECT_EQ(vipColumn(id, "Tag"), "√");
    EXPECT_EQ(vipColumn(id, "Operator"), "李四");
    EXPECT_EQ(gDialog.DataSavedFlag, 1);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '保存' AND Des = '白云'"), "1");

    // The find dialog of the member list finds it by its number and its mark.
    TfrmCustFind find;
    find.show();
    // These are the dialog's starting ticks; the mark's choice list stays disabled until its own
    // box is ticked.
    EXPECT_TRUE(find.chkEmptyDate->isChecked());
    EXPECT_TRUE(find.chkCity->isChecked());
    EXPECT_FALSE(find.cbxTag->isEnabled());
    find.edtID->setEditText(id);
    find.chkTag->setChecked(true);
    EXPECT_TRUE(find.cbxTag->isEnabled());
    find.btnOK->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    // The condition is run for real, so it has to be valid SQL with matching parameters as well as
    // name the right member.
    EXPECT_EQ(membersOf(gDialog.FindConditionSql), QStringList{id});
    // No points period was switched on, so none is handed over.
    EXPECT_FALSE(find.Found.points.isSet());
}

// A right counts only as a whole entry of the comma-separated list: a fragment (新) or two names
// run together (新增保存) grants nothing. Any one of 修改, 保存 and 新增 is enough to save the existing
// member M1.
TEST_F(VipEditNavWindow, SavingNeedsAWholeRightAndANewCardItsRight)
{
    addMember("M1", "张三");
    struct Case { const char* rights; bool saves; };
    const Case cases[] = {{"新", false}, {"新增保存", false}, {"修改", true}, {"保存", true}, {"新增", true}};
    for (const Case& c : cases) {
        auto ed = openEditor(QString::fromUtf8(c.rights));
        ed->UpdateCaption();
        ed->ShowRecord("M1");
        // The rights text doubles as the value to store. It differs in each case, so finding it in
        // the row proves that this very save went through.
        ed->edtLinkNM->setText(QString::fromUtf8(c.rights));
        msgs.clear();
        ed->btnSave->click();
        EXPECT_EQ(msgs.last(), c.saves ? "数据保存成功!" : "你无此按钮的权限!") << c.rights;
        EXPECT_EQ(vipColumn("M1", "LinkNM") == QString::fromUtf8(c.rights), c.saves) << c.rights;
    }
    // The right to save does not include starting a new card.
    auto ed = openEditor("保存");
    msgs.clear();
    ed->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

// Each rule takes its letters from another box, which has to be visible while the rule is on. An
// empty short name or salesman refuses the save and leaves the card new.
TEST_F(VipEditNavWindow, ThePrefixRulesShowTheirBoxAndTakeTheirPrefix)
{
    // Two letters and four digits, so 张三 gives ZS0001.
    gSettings.OptCustLenChar = 2;
    gSettings.OptCustLen = 4;
    ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P01', '赵六')");
    struct Case {
        const char* rule;
        const char* source;   // the box the prefix comes from
        const char* text;
        const char* code;     // saved, or empty when refused
        const char* message;
    };
    // The cases share one database and their order matters. The first stores ZS0001, so the next
    // card with the same initials gets ZS0002, while ZL starts its own count at 0001.
    const Case cases[] = {
        {"按全称产生编号", "edtNM", "张三", "ZS0001", ""},
        {"按简称产生编号", "edtShortNm", "张三服饰", "ZS0002", ""},
        {"按简称产生编号", "edtShortNm", "", "", "客户简称不能为空!"},
        {"按业务员产生编号", "edtSaler", "赵六", "ZL0001", ""},
        {"按业务员产生编号", "edtSaler", "", "", "业务员不能为空!"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.text);
        gSettings.OptCustCodeRule = QString::fromUtf8(c.rule);
        auto ed = openEditor();
        // Found by object name, so the table can name the box as text before an editor exists.
        auto* source = ed->PanelRight->findChild<QLineEdit*>(c.source);
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->isVisible());
        EXPECT_EQ(ed->edtID->text(), QString::fromUtf8(c.rule));
        // A member needs a name even when the prefix comes from another box; the counter keeps the
        // names different, since a name already in use raises a message.
        if (source != ed->edtNM)
            ed->edtNM->setText(QString("会员%1").arg(++n));
        source->setFocus();
        source->setText(QString::fromUtf8(c.text));
        // The letters appear as soon as the text is set; the digits are added when the card is
        // saved.
        if (*c.code)
            EXPECT_EQ(ed->edtID->text(), QString::fromLatin1(c.code).left(2));
        msgs.clear();
        ed->btnSave->click();
        if (*c.message) {
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
            // A refused card is still a new one, and there is no stored row to look at.
            EXPECT_TRUE(ed->g_bIsNew);
            continue;
        }
        EXPECT_EQ(msgs.last(), "数据保存成功!");
        EXPECT_EQ(ed->edtID->text(), QString::fromLatin1(c.code));
        EXPECT_EQ(vipColumn(c.code, "ISVIP"), "√");
    }
}

TEST_F(VipEditNavWindow, LeavingABoxChecksIt)
{
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东')");
    // K1 lacks the member mark, yet its name is reported as taken: the check covers all customers,
    // not just members.
    InsertRow("Customer", {{"CustomerID", "K1"}, {"Name", "老客户"}, {"LinkNM", "老王"}});
    // With manual numbering the number box is open, which the typed V001 below needs.
    gSettings.OptCustCodeRule = "人工编号";
    auto ed = openEditor();
    EXPECT_TRUE(ed->edtID->isEnabled());
    struct Case { QLineEdit* box; const char* text; const char* message; };
    // An empty message means the box accepted its text in silence. 9O ends in a letter, not a
    // zero, and a thousands separator is refused too. Area 1 passes although no such city was
    // added, as it is the default the message names.
    const Case cases[] = {
        {ed->edtDisCount, "101", "折扣率不能大于或等于100,请重输!"},
        {ed->edtDisCount, "100", ""},
        // A refusal names the box by its caption, never by the control's name.
        {ed->edtDisCount, "9O", "折扣率(%)\"9O\"不是数字，请重输!"},
        {ed->edtDisCount, "90", ""},
        {ed->edtConsumeTotal, "1,000", "原始积分\"1,000\"不是数字，请重输!"},
        {ed->edtConsumeTotal, "1000", ""},
        {ed->edtArea, "9999", "无此城市编号，请重输！\r\r缺省值为1"},
        {ed->edtArea, "01", ""},
        {ed->edtArea, "1", ""},
        {ed->edtNM, "老客户", "此客户已经存在!\r\r编号为：K1\r\r联系人：老王"},
        {ed->edtNM, "新会员", ""},
    };
    for (const Case& c : cases) {
        // Cleared each round, so an accepted value is seen as no message instead of the one
        // before.
        msgs.clear();
        c.box->setText(QString::fromUtf8(c.text));
        leaveVipBox(c.box);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.text;
    }
    // The city name follows the text of the area box at once, without leaving the box.
    ed->edtArea->setText("01");
    EXPECT_EQ(ed->edtCity->text(), "华东");
    // An empty card number takes the member number typed.
    ed->edtID->setText("V001");
    leaveVipBox(ed->edtID);
    EXPECT_EQ(ed->edtVipNumber->text(), "V001");
    // Emptied again after the box was filled, so the save itself has to supply the card number.
    ed->edtVipNumber->clear();
    ed->btnSave->click();
    EXPECT_EQ(msgs.last(), "数据保存成功!");
    EXPECT_EQ(vipColumn("V001", "VipNumber"), "V001");
    EXPECT_EQ(vipColumn("V001", "CityID"), "01");
}

// The question comes when the points are below what the grade begins with: here even 20 + 30 = 50
// is short of 100. Cancel stores nothing, OK stores everything and leaves the grade as it was.
TEST_F(VipEditNavWindow, ACardBelowItsGradeAsksBeforeSaving)
{
    ExecuteSQL("INSERT INTO CustKind (CustKindID, Name, BegInintegral) VALUES ('01', '金卡', 100)");
    addMember("G1", "金卡会员", {{"VIPGrade", "金卡"}, {"CastConsumeToTal", 20}, {"ConsumeTotal", 30}});
    auto ed = openEditor("修改");
    ed->UpdateCaption();
    ed->ShowRecord("G1");
    EXPECT_EQ(ed->windowTitle(), "会员卡档案(修改)");
    EXPECT_EQ(ed->edtexpenditure->text(), "20");
    EXPECT_EQ(ed->edtConsumeTotal->text(), "30");
    // Filling the boxes from a record must not count as an edit.
    EXPECT_FALSE(ed->p_bIsModified);

    ed->edtLinkNM->setText("先不存");
    msgs.answers = {IDCANCEL};
    ed->btnSave->click();
    // The question is still the last message, so no success message followed the cancel.
    EXPECT_EQ(msgs.last(), "积分小于此卡最低标准分，是否保存？");
    EXPECT_EQ(vipColumn("G1", "LinkNM"), "");
    ed->edtLinkNM->setText("存了");
    ed->rbLost->setChecked(true);
    msgs.answers = {IDOK};
    ed->btnSave->click();
    EXPECT_EQ(msgs.last(), "数据保存成功!");
    EXPECT_EQ(vipColumn("G1", "LinkNM"), "存了");
    EXPECT_EQ(vipColumn("G1", "State"), "挂失");
    EXPECT_EQ(vipColumn("G1", "VIPGrade"), "金卡");

    // A new card has no grade and is never asked.
    auto fresh = openEditor();
    fresh->edtNM->setText("新卡");
    fresh->edtexpenditure->setText("1");
    msgs.clear();
    fresh->btnSave->click();
    // Exactly one message, the success, which shows that no question came before it.
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "数据保存成功!");
}

// Plain customers A0 and A2 lie before and between the members, so both the jump to the first and
// the step forward have to pass over one.
TEST_F(VipEditNavWindow, PagingShowsMembersOnly)
{
    InsertRow("Customer", {{"CustomerID", "A0"}, {"Name", "客户甲"}});
    addMember("A1", "会员甲");
    InsertRow("Customer", {{"CustomerID", "A2"}, {"Name", "客户乙"}});
    addMember("A3", "会员乙", {{"State", "停用"}, {"Tag", "√"}});
    auto ed = openEditor("修改");
    ed->btnFirst->click();
    EXPECT_EQ(ed->edtID->text(), "A1");
    ed->btnNext->click();
    EXPECT_EQ(ed->edtID->text(), "A3");
    EXPECT_EQ(ed->edtNM->text(), "会员乙");
    EXPECT_TRUE(ed->rbStopped->isChecked());
    EXPECT_TRUE(ed->chkTag->isChecked());
    msgs.clear();
    // At the last member the step is refused with a message and the card stays on screen.
    ed->btnNext->click();
    EXPECT_EQ(msgs.last(), "已经到了记录的最后页，不能后移!");
    EXPECT_EQ(ed->edtID->text(), "A3");
    ed->btnPreview->click();
    EXPECT_EQ(ed->edtID->text(), "A1");
    // A1 has no state or mark of its own, so both have to be reset instead of keeping those shown
    // for A3.
    EXPECT_TRUE(ed->rbNormal->isChecked());
    EXPECT_FALSE(ed->chkTag->isChecked());
}

TEST_F(VipEditNavWindow, PickersFillTheFocusedBoxAndOnlyMailOpens)
{
    ExecuteSQL("INSERT INTO VipType (VipTypeID, Name, ConsumeTotal) VALUES ('01', '银卡', 100)");
    auto ed = openEditor();
    ed->edtVIPType->setFocus();
    // Queued before the key press, because F2 opens a modal dialog and keyClick returns only once
    // it is closed. The timer fires inside that dialog's loop and answers it.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TfrmBaseData*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "会员卡类型");
        ASSERT_GE(w->lvwData->topLevelItemCount(), 1);
        w->lvwData->setCurrentItem(w->lvwData->topLevelItem(0));
        w->btnOK->click();
    });
    QTest::keyClick(ed->edtVIPType, Qt::Key_F2);
    EXPECT_EQ(ed->edtVIPType->text(), "银卡");

    QList<QUrl> opened;
    const auto previous = LinkOpener();
    // The replacement holds a reference to the local list, so the former opener has to be back
    // before the test ends.
    LinkOpener() = [&opened](const QUrl& u) {
        opened << u;
        return true;
    };
    // Only an address becomes a mailto link; a file path or an empty box opens nothing.
    for (const auto& [text, url] : {std::pair{"a@b.cn", "mailto:a@b.cn"}, {"/etc/passwd", ""}, {"", ""}}) {
        opened.clear();
        ed->edtEmail->setText(text);
        QTest::mouseClick(ed->lblEmail, Qt::LeftButton);
        EXPECT_EQ(opened, *url ? QList<QUrl>{QUrl(url)} : QList<QUrl>{}) << text;
    }
    LinkOpener() = previous;
}

TEST_F(VipEditNavWindow, TheFindDialogHandsItsConditionAndPointsPeriod)
{
    // 杭州 lies under 华东 because its TreeID 10101 begins with 101.
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东'), ('09', '10101', '杭州')");
    addMember("M1", "甲", {{"CityID", "09"}, {"Properties", "2024-01-01"}});
    addMember("M2", "乙", {{"CityID", "02"}, {"Properties", "2024-01-01"}, {"Tag", ""}});
    TfrmCustFind find;
    find.show();
    EXPECT_EQ(find.windowTitle(), "客户档案条件");
    EXPECT_EQ(find.edtBeginDate->text(), "2001-03-04");
    // Inputs remembered from an earlier use of the dialog are taken back.
    find.edtID->setEditText(QString());
    find.chkTag->setChecked(false);

    msgs.clear();
    // 77 is not a known city, so leaving the box brings the message.
    find.edtCity->setText("77");
    leaveVipBox(find.edtCity);
    EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为1");
    find.edtCity->setText("01");
    EXPECT_EQ(find.edtCityName->text(), "华东");
    find.RVIPDate->setChecked(true);
    EXPECT_TRUE(find.DtVIPDate1->isEnabled());
    find.DtVIPDate1->setDate(QDate(2026, 1, 1));
    find.DtVipDate2->setDate(QDate(2026, 3, 31));
    find.btnOK->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    // Choosing 01 takes in the cities below it, so M1 in 09 is listed and M2 in 02 is not.
    EXPECT_EQ(membersOf(gDialog.FindConditionSql), QStringList{"M1"});
    // The points period travels beside the condition and does not narrow it: M1 is listed although
    // it has no sales in those months.
    EXPECT_EQ(find.Found.points.from, QDate(2026, 1, 1));
    EXPECT_EQ(find.Found.points.to, QDate(2026, 3, 31));
}
