// The provider windows driven offscreen on a fresh database: the list, the
// editor it opens, the find dialog, renumbering, links and the envelopes.

#include "../LocateFixtures.h"
#include "Globals.h"
#include "HotLink.h"
#include "MsgRecorder.h"
#include "ProvListData.h"
#include "TestDb.h"
#include "TestUser.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "fCityEx.h"
#include "fEditNumber.h"
#include "fProvEditNav.h"
#include "fProvEnvRpt.h"
#include "fProvFind.h"
#include "fProvList.h"
#include "fRptPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Opens children as the main window does, without one.
class TestOpener : public WindowOpener {
public:
    // Builds the form without a parent and follows a fixed order: rights and function id first,
    // then Create(), PrepareAfterOpen() and show(), so that Create() already finds both values.
    TFormBase* OpenChildForm(const ChildWindowClass& formClass, const QString& functionId, const QString&) override
    {
        auto* form = qobject_cast<TFormBase*>(formClass.create(nullptr));
        // Keeps a closed form alive, so a test can still read its boxes; TearDown() deletes it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->RightsText = rights;
        form->FunctionId = functionId;
        form->Create();
        form->PrepareAfterOpen();
        form->show();
        opened << form;
        return form;
    }
    // Rights for the next child to be opened. Tests set them before the click that opens it.
    QString rights;
    // A QPointer turns null when its form is destroyed elsewhere, so the delete in TearDown() then
    // does nothing.
    QList<QPointer<TFormBase>> opened;
};

// The id and name are inserted last and therefore win over the same keys in more.
void addProvider(const QString& id, const QString& name, const QVariantMap& more = {})
{
    QVariantMap row = more;
    row.insert("ProviderID", id);
    row.insert("Name", name);
    InsertRow("Provider", row);
}

// Reads the stored value, so a test can tell what was saved from what a box merely shows.
QString field(const QString& id, const QString& column)
{
    return LookupFieldValue("Provider", "ProviderID", id, column);
}

// Delivers the focus-out event directly, without moving the real focus. sendEvent() returns after
// the handler has run, so its message or computed text can be checked on the next line.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

QStringList column0(const ZGrid* grid)
{
    QStringList codes;
    // Skips the header in row 0 and the totals line in the last row. With three providers
    // RowCount() is 5 and rows 1 to 3 are read.
    for (int r = 1; r < grid->RowCount() - 1; ++r)
        codes << grid->Cells(0, r);
    return codes;
}

int rowOf(const ZGrid* grid, const QString& code)
{
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(0, r) == code)
            return r;
    // Row 0 is the header and never a match, so -1 is the one answer for a code that is not
    // listed.
    return -1;
}

} // namespace

class ProvWindows : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        // The login made by the base class is kept across SetDefaultGlobals() and put back, so the
        // tests run as that user with default settings.
        const LoginState user = gLogin;
        SetDefaultGlobals();
        gLogin = user;
        gSettings.UseWubiCode = false;
        gLogin.HomeLocateId = "101";
        // The previous opener is remembered because this one is a member of the fixture and must
        // not stay installed after it.
        m_previous = SetWindowOpener(&opener);
        // The two providers differ where the tests need it: P1 belongs to warehouse 101 and has
        // buyer P01, P3 belongs to 102 and has no buyer.
        addProvider("P1", "红星服装", {{"PurchaseID", "P01"}, {"Zip", "200001"}, {"Address", "上海市南京路1号"},
                                      {"LinkNM", "张三"}, {"INLocateID", "101"}});
        addProvider("P3", "蓝天制衣", {{"Zip", "310000"}, {"Address", "杭州市西湖路2号"}, {"LinkNM", "王五"},
                                      {"INLocateID", "102"}});
        ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P01', '赵六')");
    }
    void TearDown() override
    {
        // The child forms go first, while the opener and the database they were opened with are
        // still in place.
        for (const QPointer<TFormBase>& f : opener.opened)
            delete f.data();
        SetWindowOpener(m_previous);
        LoggedInDbTest::TearDown();
    }
    std::unique_ptr<TfrmProvList> openList(const QString& rights)
    {
        auto list = std::make_unique<TfrmProvList>();
        // The returned unique_ptr owns the window. If closing deleted it as well, it would be
        // destroyed twice.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->RightsText = rights;
        list->FunctionId = "Provider";
        list->Create();
        list->show();
        return list;
    }
    // The default rights are enough to start a new record and save it; tests about refusals pass
    // fewer.
    std::unique_ptr<TfrmProvEditNav> openEditor(const QString& rights = "新增,保存")
    {
        auto ed = std::make_unique<TfrmProvEditNav>();
        ed->setAttribute(Qt::WA_DeleteOnClose, false);
        ed->RightsText = rights;
        ed->Create();
        ed->show();
        return ed;
    }
    TestOpener opener;
    WindowOpener* m_previous = nullptr;
    MsgRecorder msgs;
};

TEST_F(ProvWindows, TheListShowsTheLayoutAndTheUsersWarehousesOnly)
{
    auto list = openList("新增,修改");
    EXPECT_EQ(list->windowTitle(), "供应商档案");
    EXPECT_EQ(list->grdData->Cells(0, 0), "供应商编号");
    EXPECT_EQ(list->grdData->Cells(1, 0), "供应商全称");
    EXPECT_EQ(column0(list->grdData), QStringList({"000", "P1", "P3"}));
    EXPECT_EQ(list->grdData->Cells(1, rowOf(list->grdData, "P1")), "红星服装");
    // These two buttons are hidden from an ordinary user; the mnemonic test below logs in as the
    // administrator to see btnPinyin.
    EXPECT_TRUE(list->btnPinyin->isHidden());
    EXPECT_TRUE(list->btnMerge->isHidden());

    // Under OptDocViewGrant a user who is not a super user sees his own warehouses.
    ExecuteSQL("INSERT INTO LocateGrant (UsrID, LocateIDView) VALUES ('007', '101')");
    // The user id is passed as a bound value. The subquery yields 101, so P1 stays while P3 in
    // warehouse 102 and the row 000 drop out.
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateGrant.LocateIDView FROM LocateGrant WHERE "
                                            "LocateGrant.UsrID = ?)",
                                            {"007"});
    gSettings.OptDocViewGrant = true;
    list->btnRefresh->click();
    EXPECT_EQ(column0(list->grdData), QStringList({"P1"}));
    EXPECT_EQ(list->grdData->Cells(0, list->grdData->RowCount() - 1), "合计:1条记录");
}

TEST_F(ProvWindows, ButtonsWithoutTheirRightAreRefused)
{
    auto list = openList("新增");
    // A row is selected first, so the refusals cannot come from a missing selection.
    list->grdData->SetCurrentCell(0, rowOf(list->grdData, "P1"));
    for (QToolButton* b : {list->btnSave, list->btnDel, list->btnLocate, list->btnFormat, list->btnEditNumber}) {
        msgs.clear();
        b->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!") << qPrintable(b->text());
    }
    msgs.clear();
    list->mniEnvelope->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // A refused button must also have no effect: no editor was opened and the selected provider
    // still exists.
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(KeyValueExists("Provider", "ProviderID", "P1"));
}

TEST_F(ProvWindows, ARefusedNewKeepsWhatTheEditorHolds)
{
    gLogin.IsSuperUser = false;
    auto ed = openEditor("保存");
    // Turns on the editor's own check; together with the missing 新增 right and the ordinary user
    // this makes btnNew refuse.
    ed->CheckRights = true;
    ed->edtNM->setText("未存的供应商");
    ed->edtLinkNM->setText("联系人乙");
    msgs.clear();
    ed->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(msgs.count(), 1);
    // The right has to be tested before the boxes are emptied, otherwise the unsaved input would
    // be lost along with the refusal.
    EXPECT_EQ(ed->edtNM->text(), "未存的供应商");
    EXPECT_EQ(ed->edtLinkNM->text(), "联系人乙");
}

TEST_F(ProvWindows, NewProviderGetsItsSerialCodeAndTheListReloads)
{
    gSettings.OptProvCodeRule = "电脑流水号";
    // The serial is padded to this length, so the first one becomes 00001.
    gSettings.OptProvLen = 5;
    auto list = openList("新增,修改,保存");
    opener.rights = "新增,保存";
    list->btnNew->click();
    ASSERT_EQ(opener.opened.size(), 1);
    auto* ed = qobject_cast<TfrmProvEditNav*>(opener.opened[0].data());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), "供应商档案(新增)");
    EXPECT_EQ(ed->edtID->text(), "电脑流水号");
    EXPECT_FALSE(ed->edtID->isEnabled());
    EXPECT_EQ(ed->edtINLocateID->text(), "101");
    EXPECT_EQ(ed->edtInLocateNM->text(), "总仓");
    EXPECT_EQ(ed->edtDisCount->text(), "0");

    // Typing and leaving are both played through, since the mnemonic is read after the box is
    // left: 白云鞋业 gives BYXY.
    ed->edtNM->setFocus();
    ed->edtNM->setText("白云鞋业");
    leave(ed->edtNM);
    EXPECT_EQ(ed->edtPYDM->text(), "BYXY");
    ed->btnSave->click();
    EXPECT_EQ(msgs.last(), "供应商数据保存成功!");
    EXPECT_EQ(ed->edtID->text(), "00001");
    EXPECT_FALSE(ed->edtID->isEnabled());
    // After the save the same window goes on as an editor of the stored record, which is why the
    // next save updates 00001 and draws no second code.
    EXPECT_EQ(ed->windowTitle(), "供应商档案(修改)");
    EXPECT_EQ(field("00001", "Name"), "白云鞋业");
    EXPECT_EQ(field("00001", "Operator"), "李四");
    EXPECT_EQ(field("00001", "PYDM"), "BYXY");
    EXPECT_EQ(field("00001", "INLocateID"), "101");
    EXPECT_EQ(gDialog.DataSavedFlag, 1);

    // Called by hand in place of a window activation. The list finds DataSavedFlag at 1, reloads
    // and sets it back to 0, so a later activation has no reload pending.
    list->FormActivate();
    EXPECT_EQ(column0(list->grdData), QStringList({"000", "00001", "P1", "P3"}));
    EXPECT_EQ(gDialog.DataSavedFlag, 0);

    // With 新增存盘后自动清空 the next record starts empty.
    ed->chkAutoNew->setChecked(true);
    ed->edtSubjectID->setText("1001");
    ed->btnSave->click();
    // The boxes are empty after this save, so the proof that it was written has to come from the
    // table.
    EXPECT_EQ(field("00001", "SubjectID"), "1001");
    EXPECT_EQ(ed->edtID->text(), "电脑流水号");
    EXPECT_EQ(ed->windowTitle(), "供应商档案(新增)");
    EXPECT_TRUE(ed->edtNM->text().isEmpty());
    EXPECT_TRUE(ed->g_bIsNew);
}

TEST_F(ProvWindows, TheCodeFollowsTheShortNameUnderItsRule)
{
    gSettings.OptProvCodeRule = "按简称产生编号";
    // The prefix has two letters and the serial four digits: 黄河纺织 gives HH, and the save completes
    // it to HH0001.
    gSettings.OptProvLenChar = 2;
    gSettings.OptProvLen = 4;
    auto ed = openEditor();
    EXPECT_EQ(ed->edtID->text(), "按简称产生编号");
    // The code follows the short name while that box has the focus, so the focus must be set
    // before the text.
    ed->edtShortNm->setFocus();
    ed->edtShortNm->setText("绿叶纺织");
    EXPECT_EQ(ed->edtID->text(), "LY");
    ed->edtNM->setFocus();
    ed->edtNM->setText("绿叶纺织有限公司");
    ed->edtShortNm->setText("黄河纺织");  // not focused: the code stays
    EXPECT_EQ(ed->edtID->text(), "LY");
    leave(ed->edtShortNm);               // leaving it takes its prefix anyway
    EXPECT_EQ(ed->edtID->text(), "HH");
    ed->btnSave->click();
    EXPECT_EQ(msgs.last(), "供应商数据保存成功!");
    // The number is added at save time; until then the box shows the bare prefix.
    EXPECT_EQ(ed->edtID->text(), "HH0001");

    gSettings.OptProvCodeRule = "人工编号";
    auto manual = openEditor();
    EXPECT_TRUE(manual->edtID->isEnabled());
    EXPECT_TRUE(manual->edtID->text().isEmpty());
    manual->edtNM->setText("空码供应商");
    manual->btnSave->click();
    // The full editor draws a code when a manual one is left empty, where the quick entry refuses
    // with a message.
    EXPECT_EQ(manual->edtID->text(), "00001");
}

TEST_F(ProvWindows, LeavingABoxChecksItAndRefusalsKeepTheBoxes)
{
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东')");
    auto ed = openEditor();
    struct Case {
        TZEdit* box;
        const char* text;
        const char* message;
    };
    // An empty message means the value is accepted. The discount limit is exclusive, so 99.99
    // passes and 100 does not. Region 1 passes as the default, although the test itself adds only
    // 01, and an empty region passes too.
    const Case cases[] = {
        {ed->edtDisCount, "100", "折扣率不能大于或等于100,请重输!"},
        {ed->edtDisCount, "120.5", "折扣率不能大于或等于100,请重输!"},
        {ed->edtDisCount, "99.99", ""},
        {ed->edtArea, "9999", "无此城市编号，请重输！\r\r缺省值为1"},
        {ed->edtArea, "01", ""},
        {ed->edtArea, "1", ""},
        {ed->edtArea, "", ""},
    };
    for (const Case& c : cases) {
        // Without this the message of a refused case would still be the last one when an accepted
        // case is checked.
        msgs.clear();
        c.box->setText(QString::fromUtf8(c.text));
        leave(c.box);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.text;
    }
    EXPECT_EQ(ed->edtCity->text(), "");
    ed->edtArea->setText("01");
    // The region name follows the code as soon as the text changes; no leave() is needed for it.
    EXPECT_EQ(ed->edtCity->text(), "华东");

    // A refused save keeps every box and writes nothing.
    ed->edtDisCount->setText("0");
    // The blanks do not hide the duplicate: the name is compared trimmed with P1's 红星服装, while the
    // box keeps its text as typed.
    ed->edtNM->setText(" 红星服装 ");
    ed->edtLinkNM->setText("联系人甲");
    msgs.clear();
    ed->btnSave->click();
    EXPECT_EQ(msgs.last(), "供应商名称已经存在,请重新输入！");
    EXPECT_EQ(ed->edtLinkNM->text(), "联系人甲");
    EXPECT_EQ(ed->edtID->text(), "电脑流水号");
    EXPECT_EQ(ed->edtNM->text(), " 红星服装 ");
    EXPECT_TRUE(ed->p_bIsModified);
    // Three rows are 000, P1 and P3, so the refused save added none.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Provider").toInt(), 3);

    gSettings.OptDocViewGrant = true;
    // Warehouse 102 is created first, so the refusal is about the user's right to it and not about
    // an unknown code.
    AddLocate("102", "102", "分店");
    ed->edtNM->setText("新的供应商");
    ed->edtINLocateID->setText("102");
    msgs.clear();
    ed->btnSave->click();
    EXPECT_TRUE(msgs.last().startsWith("你可操作的仓库权限为:101(总仓)")) << qPrintable(msgs.last());
    EXPECT_TRUE(msgs.last().endsWith("无此仓库权限,请检查！"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Provider").toInt(), 3);
}

TEST_F(ProvWindows, EditingFromTheListSavesASubjectChangeAlone)
{
    auto list = openList("修改,保存");
    opener.rights = "保存";
    const int row = rowOf(list->grdData, "P1");
    list->grdData->SetCurrentCell(0, row);
    // In the list this button opens the editor on the selected row; it does not save anything
    // itself.
    list->btnSave->click();
    ASSERT_EQ(opener.opened.size(), 1);
    auto* ed = qobject_cast<TfrmProvEditNav*>(opener.opened[0].data());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), "供应商档案(修改)");
    EXPECT_FALSE(ed->btnNew->isEnabled());
    EXPECT_EQ(ed->edtID->text(), "P1");
    // The box shows the buyer's name, while the table holds the code P01.
    EXPECT_EQ(ed->edtPurchase->text(), "赵六");
    // The opener gave the form 保存 alone, so the list has replaced the rights with its own after
    // opening.
    EXPECT_EQ(ed->RightsText, "修改,保存");
    // Filling the boxes from the record must not count as a change, or the untouched save below
    // would write.
    EXPECT_FALSE(ed->p_bIsModified);

    msgs.clear();
    ed->btnSave->click();  // nothing changed: nothing happens
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    ed->edtSubjectID->setText("1001");
    ed->btnSave->click();
    EXPECT_EQ(msgs.last(), "供应商数据保存成功!");
    EXPECT_EQ(field("P1", "SubjectID"), "1001");
    // The name 赵六 shown in the box is not written back in place of the code, and the buyer
    // survives a save that changed just the subject.
    EXPECT_EQ(field("P1", "PurchaseID"), "P01");
    EXPECT_EQ(field("P1", "Operator"), "李四");
}

TEST_F(ProvWindows, RenumberingKeepsTheRowSelected)
{
    auto list = openList("修改编号");
    const int row = rowOf(list->grdData, "P1");
    list->grdData->SetCurrentCell(0, row);
    // Queued before the click, because btnEditNumber blocks in the modal dialog until this
    // callback closes it.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TfrmEditNumber*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CodeKind, "供应商");
        EXPECT_EQ(w->edtID->text(), "P1");
        w->edtNewID->setText("P2");
        w->btnOK->click();
    });
    list->btnEditNumber->click();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // The new code appears in the same grid row and that row stays current, so the user does not
    // lose his place.
    EXPECT_EQ(list->grdData->Cells(0, row), "P2");
    EXPECT_EQ(list->grdData->Row(), row);
    EXPECT_EQ(field("P2", "Name"), "红星服装");
    // The old code is gone, so the record was renumbered and not copied.
    EXPECT_FALSE(KeyValueExists("Provider", "ProviderID", "P1"));
}

TEST_F(ProvWindows, FindByBuyerNameThroughTheDialog)
{
    // XP01 has no person of its own. The dialog resolves 赵六 to P01 and matches that as part of the
    // stored code, so P4 is found beside P1, while P3 without a buyer is not.
    addProvider("P4", "黄河", {{"PurchaseID", "XP01"}});
    auto list = openList("查找");
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TfrmProvFind*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "供应商档案条件");
        // Empties the conditions first, so that the buyer is the single one applied.
        w->btnClear->click();
        w->edtEmployee->setText("赵六");
        w->btnOK->click();
    });
    list->btnLocate->click();
    EXPECT_EQ(column0(list->grdData), QStringList({"P1", "P4"}));
}

TEST_F(ProvWindows, OnlyMailAndWebAddressesOpen)
{
    QList<QUrl> opened;
    const auto previous = LinkOpener();
    // Records the address and reports success, so no mail program or browser starts. The lambda
    // refers to the local list, hence the previous opener must be put back before the test ends.
    LinkOpener() = [&opened](const QUrl& u) {
        opened << u;
        return true;
    };
    auto ed = openEditor();
    struct Case {
        bool mail;
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        {true, "a@b.cn", "mailto:a@b.cn"},
        {true, " mailto:a@b.cn ", "mailto:a@b.cn"},
        {true, "/etc/passwd", ""},
        {true, "calc.exe", ""},
        {true, "", ""},
        {false, "www.kovi.cn", "http://www.kovi.cn"},
        {false, "https://kovi.cn/a", "https://kovi.cn/a"},
        {false, "file:///etc/passwd", ""},
        {false, "C:\\Windows\\notepad.exe", ""},
        {false, "notepad", ""},
        {false, "javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        (c.mail ? ed->edtEmail : ed->edtHttp)->setText(QString::fromUtf8(c.text));
        // The cast gives both arms of the conditional one common pointer type.
        QTest::mouseClick(c.mail ? static_cast<QWidget*>(ed->lblEmail) : ed->lblHttp, Qt::LeftButton);
        const QList<QUrl> expected = *c.url ? QList<QUrl>{QUrl(QString::fromUtf8(c.url))} : QList<QUrl>{};
        EXPECT_EQ(opened, expected) << c.text;
    }
    LinkOpener() = previous;
}

TEST_F(ProvWindows, EnvelopesPrintOnePageEachAndTheSenderOnlyWhenAsked)
{
    gSettings.CompanyName = "科维服饰公司";
    gSettings.CompanyAddress = "广州市天河路3号";
    gSettings.CompanyZip = "510000";
    ListSqlParts parts = ProvListData::ListStatement(false);
    // Leaves out the row 000, so P1 and P3 remain and two pages are expected.
    parts.FixedWhere = SqlCondition("Provider.ProviderID <> ?", {"000"});
    // The same report runs without and with the sender, so the company lines are checked for
    // absence as well as presence.
    for (bool sender : {false, true}) {
        TfrmProvEnvRpt rpt;
        ASSERT_TRUE(rpt.Open(parts.Assemble()));
        rpt.SetSender(sender);
        const RptDocument doc = rpt.Report.prepare();
        ASSERT_EQ(doc.pages.size(), 2);
        for (const RptPreparedPage& p : doc.pages) {
            EXPECT_TRUE(p.landscape);
            EXPECT_EQ(p.size, QSizeF(210, 148));
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("env.pdf");
        ASSERT_TRUE(rpt.Report.exportPdf(pdf));
        QProcess p;
        // Reads the exported file back as text; "-" sends it to standard output. The tool must be
        // installed, otherwise waitForFinished() returns false and the test stops here.
        p.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext puts a form feed after each page. Splitting there gives one string per
        // envelope, and the empty tail is skipped.
        const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2);
        for (const char* expected : {"200001", "红星服装", "上海市南京路1号", "张三"})
            EXPECT_TRUE(pages[0].contains(QString::fromUtf8(expected))) << expected;
        for (const char* expected : {"310000", "蓝天制衣", "杭州市西湖路2号", "王五"})
            EXPECT_TRUE(pages[1].contains(QString::fromUtf8(expected))) << expected;
        // Comparing with sender covers both rounds: the company's name, address and postcode must
        // be missing in the first and present in the second.
        for (const char* company : {"科维服饰公司", "广州市天河路3号", "510000"})
            EXPECT_EQ(pages[0].contains(QString::fromUtf8(company)), sender) << company;
    }

    // From the list: the print panel's 套打信封 previews the listed providers.
    auto list = openList("打印");
    // Stays at -1 if the preview never appears, so the final comparison fails instead of passing
    // by chance.
    int pages = -1;
    QTimer::singleShot(0, [&pages] {
        auto* w = qobject_cast<TfrmRptPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        pages = w->pageCount();
        w->close();
    });
    list->mniEnvelope->trigger();
    // The list applies no filter against 000, so it prints one envelope more than the report
    // above.
    EXPECT_EQ(pages, 3);
}

TEST_F(ProvWindows, TheAdministratorRegeneratesMnemonicsFromTheNames)
{
    gLogin.CurrentUserId = "SysAdmin";
    gLogin.IsSuperUser = true;
    // Opened without any right: the button depends on the administrator login and not on the
    // rights text.
    auto list = openList(QString());
    ASSERT_FALSE(list->btnPinyin->isHidden());
    // The one queued answer declines the first question and leaves PYDM empty. The second click
    // finds no queued answer and goes through.
    msgs.answers = {IDNO};
    list->btnPinyin->click();
    EXPECT_EQ(msgs.last(), "升级拼音代码之前，请确定第二列为供应商全称!");
    EXPECT_TRUE(field("P1", "PYDM").isEmpty());
    list->btnPinyin->click();
    EXPECT_EQ(msgs.last(), "拼音代码升级成功!");
    EXPECT_EQ(field("P1", "PYDM"), "HXFZ");
    EXPECT_EQ(field("P3", "PYDM"), "LTZY");
}

TEST_F(ProvWindows, PickersFillTheFocusedBox)
{
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES ('01', '101', '华东')");
    auto ed = openEditor();
    // The code tables return the name, the region tree its code.
    ed->edtProvType->setFocus();
    // The picker is modal, so its answer is queued before the F2 key opens it.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TfrmBaseData*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "供应商类型");
        ASSERT_GE(w->lvwData->topLevelItemCount(), 1);
        w->lvwData->setCurrentItem(w->lvwData->topLevelItem(0));
        w->btnOK->click();
    });
    QTest::keyClick(ed->edtProvType, Qt::Key_F2);
    EXPECT_EQ(ed->edtProvType->text(), "普通供应商");

    ed->edtArea->setFocus();
    QTimer::singleShot(0, [] {
        auto* tree = qobject_cast<TfrmCityEx*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        // The tree hands the selected code back when it is left through btnExit, and the editor
        // then looks up the name 华东 for it.
        tree->SelectCode("01");
        tree->btnExit->click();
    });
    QTest::keyClick(ed->edtArea, Qt::Key_F2);
    EXPECT_EQ(ed->edtArea->text(), "01");
    EXPECT_EQ(ed->edtCity->text(), "华东");

    // The subject opens by double-click only; typing into a picked box is refused.
    ed->edtSubjectID->setFocus();
    // No callback is queued here, since F2 must not open a picker in this box.
    QTest::keyClick(ed->edtSubjectID, Qt::Key_F2);
    EXPECT_TRUE(ed->edtSubjectID->text().isEmpty());
    msgs.clear();
    // The key is swallowed with a message, so the box can hold picked values but no typed ones.
    QTest::keyClick(ed->edtPayType, Qt::Key_A);
    EXPECT_EQ(msgs.last(), "此输入框不能录入,双击或按F2可选择数据!");
    EXPECT_TRUE(ed->edtPayType->text().isEmpty());
}
