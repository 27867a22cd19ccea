/*
 * Runs the main window on the test database and checks how it opens, replaces, refuses and closes
 * child windows, what its menus, group bar, status bar and caption show, and how re-login and exit
 * work. The first tests open small window classes defined here; others trigger the program's own
 * menu entries. The tests share the global login and the fixture's form pointer, which holds the
 * window from makeForm. Closed windows are deleted late, so flushDeletes has to run before a test
 * looks for what is left. Modal dialogs block their caller, so their answers are queued before the
 * action that opens them.
 */
#include "fMain.h"

#include "fAbout.h"
#include "fLogin.h"
#include "fBase.h"

#include "Globals.h"
#include "Login.h"
#include "MainWindowLogic.h"
#include "MsgRecorder.h"
#include "ProgramWindows.h"
#include "Registry.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "MainWindowTest.h"
#include "TestUser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include "fBaseListEx.h"
#include "fGrant.h"
#include "fLogin.h"
#include "fSelLocate.h"
#include "fSupplyBill.h"
#include "fUserEdit.h"
#include "fUserManager.h"
#include "flocateGrant.h"

#include <QComboBox>
#include <QLineEdit>

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBox>
#include <QToolButton>
#include <QTimer>

// Business windows as they will be opened from the menus.
class TfrmTestInList : public TFormBase {
    Q_OBJECT
public:
    using TFormBase::TFormBase;
    // Becomes 1 if RightsText was filled when FormCreate ran. It stays 0 for a super user too,
    // whose rights text is empty.
    int createdRights = 0;

protected:
    void FormCreate() override
    {
        TFormBase::FormCreate();
        // The rights are there before the window sets itself up.
        createdRights = RightsText.isEmpty() ? 0 : 1;
    }
};

// Derived from TfrmTestInList so that closing windows by that class takes this one along.
class TfrmTestInListRed : public TfrmTestInList {
    Q_OBJECT
public:
    using TfrmTestInList::TfrmTestInList;
};

class TfrmTestStock : public TFormBase {
    Q_OBJECT
public:
    using TFormBase::TFormBase;
};

// A list window: the main window loads it and applies the price rights.
class TfrmTestPriceList : public TfrmBaseListEx {
    Q_OBJECT
public:
    using TfrmBaseListEx::TfrmBaseListEx;
    // One entry per call, as value|field; an empty value with the field MatIOID gives "|MatIOID".
    QStringList reloads;
    // Does not call the base, so the test sees the request to load without a query being run.
    void RefreshList(const QString& keyValue, const QString& keyField) override
    {
        reloads << keyValue + QLatin1Char('|') + keyField;
    }
};

namespace {

class MainForm : public MainWindowTest {};

} // namespace

TEST_F(MainForm, SecondOpeningReplacesTheFirstWindow)
{
    grant("InBill", "新增");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    auto* first = f->OpenChildForm<TfrmTestInList>("InBill");
    ASSERT_TRUE(first);
    // Turns null once the first window is deleted; the raw pointer could not show that.
    QPointer<TfrmTestInList> firstGuard(first);
    auto* second = f->OpenChildForm<TfrmTestInList>("InBill");
    ASSERT_TRUE(second);
    flushDeletes();
    EXPECT_FALSE(firstGuard);
    // Has to be an ASSERT, as the next line calls first(), which needs a list that is not empty.
    ASSERT_EQ(f->ChildForms().size(), 1);
    EXPECT_EQ(f->ChildForms().first(), second);
    EXPECT_EQ(second->RightsText, "-1;新增");
    EXPECT_EQ(second->FunctionId, "InBill");
    EXPECT_EQ(second->createdRights, 1);
    EXPECT_TRUE(f->MdiArea->activeSubWindow()->isMaximized());
    EXPECT_EQ(msgs.count(), 0);

    // Another class stays; a class derived from the opened one is closed with it.
    gLogin.IsSuperUser = true;
    auto* stock = f->OpenChildForm<TfrmTestStock>("StockList");
    ASSERT_TRUE(stock);
    // A super user's window gets no rights text at all, where a granted user's begins with "-1;".
    EXPECT_TRUE(stock->RightsText.isEmpty());
    auto* red = f->OpenChildForm<TfrmTestInListRed>("InBillReturn");
    ASSERT_TRUE(red);
    EXPECT_EQ(f->ChildForms().size(), 3);
    // Of the three open windows this closes two, the earlier InBill window and the red one derived
    // from its class. The stock window and the new one remain, which makes 2.
    f->OpenChildForm<TfrmTestInList>("InBill");
    flushDeletes();
    EXPECT_EQ(f->ChildForms().size(), 2);
    // Every child window derives from TFormBase, so closing by its meta object closes them all.
    EXPECT_TRUE(f->CloseChildForms(TFormBase::staticMetaObject));
    flushDeletes();
    EXPECT_TRUE(f->ChildForms().isEmpty());
}

TEST_F(MainForm, UserWithoutTheRightIsRefusedAndNothingOpens)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    EXPECT_EQ(f->OpenChildForm<TfrmTestInList>("InBill"), nullptr);
    ASSERT_EQ(msgs.count(), 1);
    // Pins the whole text, including the function id that tells an administrator which right is
    // missing.
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!\r\r(权限:InBill)");
    EXPECT_TRUE(f->ChildForms().isEmpty());
}

TEST_F(MainForm, MenusAndGroupBarHoldEveryEntry)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    QStringList menuTitles;
    for (QAction* m : f->menuBar()->actions())
        menuTitles << m->text();
    EXPECT_EQ(menuTitles,
              QStringList({"基础资料", "销售管理", "库存管理", "应付管理", "统计报表(&S)", "系统设置", "帮助"}));
    for (const MainMenuEntry& e : MainMenuEntries()) {
        QAction* a = f->action(e.name);
        ASSERT_TRUE(a) << qPrintable(e.name);
        EXPECT_EQ(a->text(), e.caption);
        // Entries without a function id have nothing to look up; for the others FunctionEx must
        // hold a row with that id.
        if (!e.functionId.isEmpty())
            EXPECT_TRUE(KeyValueExists("FunctionEx", "FunctionID", e.functionId)) << qPrintable(e.functionId);
        // Entries whose window has not been built are shown, disabled (a hidden
        // action, such as the administrator's own entry, reads as disabled).
        if (!e.builtIn() && a->isVisible())
            EXPECT_EQ(a->isEnabled(), ProgramWindows().Find(e.name) != nullptr) << qPrintable(e.name);
    }
    for (const char* name : {"actReLogin", "actExit", "actHelp", "actAbout"})
        EXPECT_TRUE(f->action(name)->isEnabled()) << name;
    // Whether there is a calculator depends on the machine, so the state is compared with the
    // search result and not with a fixed value.
    EXPECT_EQ(f->action("actCalc")->isEnabled(), !FindCalculator().isEmpty());
    EXPECT_FALSE(f->action("actFunction")->isVisible());

    ASSERT_EQ(f->GroupBar->count(), 3);
    EXPECT_EQ(f->GroupBar->itemText(0), "销售管理");
    EXPECT_EQ(f->GroupBar->itemText(2), "应付管理");
    // Indexes count from zero, so this is the fifth menu. A count of 1 rules out both a missing
    // and a doubled entry.
    EXPECT_EQ(MainMenus()[4].entryNames.count("actStockList"), 1);
    EXPECT_EQ(SideBarGroups()[2].entryNames.last(), "actExit");
    EXPECT_EQ(msgs.count(), 0);

    TFaboutForm about;
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(about.lblTitle->text(), gSettings.AppTitle);
    EXPECT_EQ(about.lblVersion->text(), "版本号：" + gSettings.AppVersion);
    EXPECT_EQ(about.lblCompany->text(), gSettings.CompanyShortName);
    EXPECT_EQ(about.btnClose->text(), "关 闭");

    // The administrator's entry was hidden in the frame above. A second frame is made after the
    // user id has changed, so that it is built for the administrator.
    gLogin.CurrentUserId = "SysAdmin";
    TMainForm admin;
    EXPECT_TRUE(admin.action("actFunction")->isVisible());
}

TEST_F(MainForm, StatusBarAndReLoginPanel)
{
    // Set before the frame is made, because panel 5 is read below without any refresh in between.
    gSettings.CurrentDatabase = "KVPOSTY";
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    EXPECT_EQ(f->windowTitle(), gSettings.ProductTitle);
    EXPECT_EQ(f->StatusPanel(1)->text(), gSettings.AppTitle);
    EXPECT_EQ(f->StatusPanel(2)->text(), gSettings.CompanyShortName);
    EXPECT_EQ(f->StatusPanel(3)->text(), "操作员: 李四");
    EXPECT_EQ(f->StatusPanel(4)->text(), "工作区：101 总仓");
    EXPECT_EQ(f->StatusPanel(5)->text(), "当前数据库:KVPOSTY");
    EXPECT_GE(f->minimumWidth(), 400);

    // The missing help file is reported.
    f->ShowHelp();
    EXPECT_EQ(msgs.last(), "帮助文件KVPOSTYHelp.chm不在程序目录中!");

    // An optional screenshot of the frame with an open window.
    if (const QString dir = qEnvironmentVariable("KOVI_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // Runs only when the environment variable names a directory. The super user flag is needed
        // because a refused opening returns null, and the title is set on the result directly.
        gLogin.IsSuperUser = true;
        f->resize(1100, 700);
        f->show();
        f->OpenChildForm<TfrmTestStock>("StockList")->setWindowTitle("库存查询");
        // Lets layout and painting happen before the picture is taken.
        QApplication::processEvents();
        EXPECT_TRUE(f->grab().save(QDir(dir).filePath("mainform.png")));
    }
}

// 重新登陆 as a user of another warehouse: the status bar names him and his
// warehouse, not those of the user before.
TEST_F(MainForm, ReLoginShowsTheNewUsersWorkArea)
{
    // Warehouse 102 and a user whose LocateIDEdit is 102 lead to the expected panel text "102 二仓".
    InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs, LocateIDEdit) VALUES ('071', '小李', '1', '', '102')");
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    ASSERT_EQ(f->StatusPanel(4)->text(), "工作区：101 总仓");
    // Queued before the entry is run: the login dialog is modal, so RunEntry does not return until
    // it closes, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* login = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(login, nullptr);
        login->findChild<QComboBox*>(QStringLiteral("cbxID"))->setEditText(QStringLiteral("小李"));
        login->btnOKClick();
        // A failed login leaves the dialog open. Cancelling lets RunEntry return, so the test
        // fails on the user name instead of hanging.
        if (login->isVisible())
            login->btnCancelClick();
    });
    f->RunEntry(*FindMainMenuEntry("actReLogin"));
    ASSERT_EQ(gLogin.CurrentUserName, "小李") << qPrintable(msgs.last());
    EXPECT_EQ(f->StatusPanel(3)->text(), "操作员: 小李");
    EXPECT_EQ(f->StatusPanel(4)->text(), "工作区：102 二仓");
}

TEST_F(MainForm, ClosingAsksAndCancelKeepsTheWindow)
{
    ExecuteSQL("INSERT INTO LogFile (LogFileID, UserName) VALUES ('000000001', '李四')");
    // Names the LogFile row inserted above and the login time from which the length of the session
    // is counted.
    WriteLastLoginRecord({"李四", "2024-03-08 09:00:10", "pc", "user", "000000001"});
    TMainForm* f = makeForm();
    // A fixed clock makes the session length predictable: 09:00:10 to 17:30:40 is 510 minutes and
    // 30 seconds, which is expected as 511 in TimeCount.
    f->exitSequence().Now = [] { return QDateTime(QDate(2024, 3, 8), QTime(17, 30, 40)); };
    gLogin.IsSuperUser = true;
    f->show();
    f->OpenChildForm<TfrmTestStock>("StockList");
    {
        MsgRecorder msgs;
        // Answers the exit question with cancel. The inner block ends this recorder before the
        // next one is set up.
        msgs.answers = {IDCANCEL};
        f->RunEntry(*FindMainMenuEntry("actExit"));
        EXPECT_EQ(msgs.last(), "确认退出本系统吗?");
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->ChildForms().size(), 1);
        // A cancelled exit must not write a logout time, as the session goes on.
        EXPECT_EQ(SQLFirstValue("SELECT LogOutTime FROM LogFile WHERE LogFileID = '000000001'"), "");
    }
    MsgRecorder msgs;
    EXPECT_TRUE(f->close());
    flushDeletes();
    EXPECT_TRUE(f->ChildForms().isEmpty());
    EXPECT_EQ(SQLFirstValue("SELECT TimeCount FROM LogFile WHERE LogFileID = '000000001'"), "511");
    // The registry value would outlive the test and could be taken for the last login of a later
    // one.
    RegDeleteValue(RegRoot::CurrentUser, LastLoginRegKey(), "LogFileID");
}

// Closing a child with 返回 brings the child beneath forward, maximised, and
// the main window's caption names it; the last one gone, the caption is the
// program's own.
TEST_F(MainForm, ClosingAChildShowsTheOneBeneathAndNamesIt)
{
    struct Case {
        // The menu action to trigger; it also labels the case in a failure message.
        const char* action;
        // Opens the window to close from the one the action opened; none: that one.
        std::function<void(TFormBase*)> openInside;
    };
    // The first case closes the window the action opened; the others go one step further and close
    // a window opened from inside it.
    const QList<Case> cases{
        {"actOutBill", nullptr},
        {"actInBill", [](TFormBase* list) { list->btnNew->click(); }},
        {"actProvider", [](TFormBase* list) { list->btnNew->click(); }},
        {"actSupplyBill", [](TFormBase* bill) { qobject_cast<TfrmSupplyBill*>(bill)->SpeedButton1->click(); }},
    };
    gLogin.IsSuperUser = true;
    MsgRecorder msgs;
    TMainForm* f = new TMainForm;
    // Handed to the fixture, just as it holds a window from makeForm.
    form = f;
    f->show();
    // Gives a title only if the active child is visible and maximised, otherwise an empty string,
    // so a single comparison covers all these conditions.
    auto shownTitle = [f] {
        QMdiSubWindow* active = f->MdiArea->activeSubWindow();
        return active && active->widget() && active->isVisible() && active->isMaximized() ? active->widget()->windowTitle()
                                                                                          : QString();
    };
    // One round may not be enough: handling events can queue deletions, and a deletion can
    // activate another window, which brings new events.
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            flushDeletes();
        }
    };
    // Stays open underneath, so that even the first case has a window to come back to.
    f->action(QStringLiteral("actStockList"))->trigger();
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        f->action(QString::fromLatin1(c.action))->trigger();
        settle();
        ASSERT_FALSE(f->ChildForms().isEmpty());
        if (c.openInside) {
            c.openInside(f->ChildForms().last());
            settle();
        }
        // The list is taken before closing. Only the last window is closed, so the pointer to the
        // one beneath stays valid for the checks afterwards.
        const QList<TFormBase*> open = f->ChildForms();
        ASSERT_GE(open.size(), 2);
        TFormBase* top = open.last();
        TFormBase* beneath = open.at(open.size() - 2);
        const QString closed = top->windowTitle();
        EXPECT_EQ(shownTitle(), closed);
        top->btnExit->click();
        settle();
        EXPECT_EQ(shownTitle(), beneath->windowTitle());
        EXPECT_TRUE(f->windowTitle().contains(beneath->windowTitle())) << qPrintable(f->windowTitle());
        // Looks for the title with its brackets, as the caption writes it; the bare title could
        // also occur as part of another window's.
        EXPECT_FALSE(f->windowTitle().contains("[" + closed + "]")) << qPrintable(f->windowTitle());
    }
    // Every child closed in turn: the caption is the program's own.
    while (!f->ChildForms().isEmpty()) {
        f->ChildForms().last()->btnExit->click();
        settle();
    }
    EXPECT_EQ(f->windowTitle(), gSettings.ProductTitle);
}

#include "MainFormDbTest.moc"

TEST_F(MainForm, ListWindowsAreLoadedWhenOpened)
{
    grant("InBill", "新增");
    TMainForm* f = makeForm();
    auto* list = f->OpenChildForm<TfrmTestPriceList>("InBill");
    ASSERT_TRUE(list);
    // Exactly one load, with MatIOID as the key field and no key value, so no particular row is
    // asked for.
    EXPECT_EQ(list->reloads, QStringList{"|MatIOID"});
}

TEST_F(MainForm, AnyWindowOpensChildrenThroughTheMainWindow)
{
    gLogin.IsSuperUser = true;
    // Even a super user gets null here: opening through the free function depends on a main window
    // being there.
    EXPECT_EQ(OpenChildWindow<TfrmTestStock>("StockList"), nullptr) << "no main window, no opener";
    TMainForm* f = makeForm();
    EXPECT_EQ(CurrentWindowOpener(), f);
    auto* stock = OpenChildWindow<TfrmTestStock>("StockList");
    ASSERT_TRUE(stock);
    EXPECT_EQ(f->ChildForms(), QList<TFormBase*>{stock});
    EXPECT_EQ(stock->FunctionId, "StockList");
    {
        // Takes the messages that closing the main window raises, so that no real dialog waits for
        // an answer.
        MsgRecorder quiet;
        form->close();
    }
    // Deleted here because the opener has to be looked at after the window is gone. The fixture's
    // pointer is cleared so that nothing uses the deleted window through it.
    delete form;
    form = nullptr;
    EXPECT_EQ(CurrentWindowOpener(), nullptr);
}

TEST_F(MainForm, OptionsOpenAsAMaximisedChild)
{
    gLogin.IsSuperUser = true;
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->findChild<QAction*>("actBaseSys")->trigger();
    QMdiSubWindow* sub = f->MdiArea->activeSubWindow();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->widget()->objectName(), "frmBaseSys2");
    EXPECT_TRUE(sub->isMaximized());
    // Embedded in the MDI area, not a window of its own.
    EXPECT_FALSE(sub->widget()->isWindow());
}

// A window chosen from the menu comes up in front, maximised and named in the
// caption, also when the last thing done was a modal dialog of the user
// administration or 重新登陆, and when a list was closed before.
TEST_F(MainForm, AWindowFromTheMenuIsShownInFrontAfterEveryDialog)
{
    using Manager = std::function<void(TfrmUserManager*)>;
    // In 用户资料 on user 007: one of its dialogs used, then 返回.
    auto inUsers = [](Manager use) {
        // Returns an action that only queues the answers; the case's entry is triggered later.
        // Once the user list is up, the queued handler selects user 007, runs the given step and
        // leaves by the exit button.
        return [use] {
            WhenModal<TfrmUserManager>([use](TfrmUserManager* m) {
                EXPECT_TRUE(m->SelectUser("007"));
                use(m);
                m->btnExit->click();
            });
        };
    };
    // Wraps one more level: the answer for the edit dialog is queued first, then the button that
    // opens it is clicked, since the click returns only when the dialog is closed. The dialog
    // always ends with cancel.
    auto editUser = [](std::function<void(TfrmUserEdit*)> use) {
        return [use](TfrmUserManager* m) {
            WhenModal<TfrmUserEdit>([use](TfrmUserEdit* e) {
                use(e);
                e->btnCancel->click();
            });
            m->btnEdit->click();
        };
    };
    struct Case {
        // Labels the case in a failure message.
        const char* dialog;
        // The menu action that opens the first dialog.
        const char* entry;
        // Queues the answers for that dialog and those it opens; has to be called before the entry
        // is triggered.
        std::function<void()> answer;
    };
    const QList<Case> cases{
        {"查看仓库", "actUser", inUsers([](TfrmUserManager* m) {
             WhenModal<TfrmlocateGrant>([](TfrmlocateGrant* g) {
                 g->SetChecked("101", true);
                 g->btnSave->click();
             });
             m->btnViewLocate->click();
         })},
        {"设置多操作仓库", "actUser", inUsers(editUser([](TfrmUserEdit* e) {
             // Three dialogs deep: the user list opens the edit dialog, which opens the warehouse
             // choice. They close in reverse, the choice by save, the edit dialog by cancel, the
             // user list by its exit button.
             WhenModal<TfrmSelLocate>([](TfrmSelLocate* l) {
                 l->SetChecked("101", true);
                 l->btnSave->click();
             });
             e->btnSetLocate->click();
         }))},
        {"操作仓库", "actUser", inUsers([](TfrmUserManager* m) {
             WhenModal<TfrmUserEdit>([](TfrmUserEdit* e) { e->btnCancel->click(); });
             m->btnOperateLocate->click();
         })},
        {"授权", "actUser", inUsers([](TfrmUserManager* m) {
             WhenModal<TfrmGrant>([](TfrmGrant* g) { g->close(); });
             m->btnGrant->click();
         })},
        {"新增组", "actUser", inUsers([](TfrmUserManager* m) {
             WhenModal<QDialog>([](QDialog* d) { d->reject(); });
             m->btnNewGroup->click();
         })},
        {"重新登陆", "actReLogin", [] {
             WhenModal<TfrmLogin>([](TfrmLogin* l) {
                 auto* user = l->findChild<QComboBox*>("cbxID");
                 auto* secret = l->findChild<QLineEdit*>("edtPwd");
                 ASSERT_TRUE(user && secret);
                 user->setEditText("系统管理员");
                 secret->clear();
                 l->btnOKClick();
                 // If the login is not accepted the dialog is still open, and it has to be
                 // cancelled for the menu action to return.
                 if (l->isVisible())
                     l->btnCancelClick();
             });
         }},
    };
    gLogin.IsSuperUser = true;
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    QApplication::setActiveWindow(f);
    // Repeats events and deletions, as each can cause more of the other.
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            flushDeletes();
        }
    };
    // Checks the active child and the caption together. The null tests come first in the chain,
    // and a failure names the window that was in front, or "none".
    auto shown = [f](const QString& title) {
        QMdiSubWindow* active = f->MdiArea->activeSubWindow();
        EXPECT_TRUE(active && active->isVisible() && active->isMaximized() && active->widget() &&
                    active->widget()->isVisible() && active->widget()->windowTitle() == title)
            << qPrintable(active && active->widget() ? active->widget()->windowTitle() : QString("none"));
        EXPECT_TRUE(f->windowTitle().endsWith("[" + title + "]")) << qPrintable(f->windowTitle());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A list used and closed before.
        f->action("actPayBill")->trigger();
        settle();
        ASSERT_FALSE(f->ChildForms().isEmpty());
        // Kept as a copy, since the window is closed next; the caption must not name it again
        // later on.
        const QString before = f->ChildForms().last()->windowTitle();
        f->ChildForms().last()->btnExit->click();
        settle();

        // Must come before the trigger, which blocks for as long as a dialog is open.
        c.answer();
        f->action(c.entry)->trigger();
        settle();
        // Confirms that every dialog of the case was answered and closed before the next window is
        // opened.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // A re-login may have changed the global login, and the entries that follow need all
        // rights.
        gLogin.IsSuperUser = true;

        f->action("actInBill")->trigger();
        settle();
        ASSERT_FALSE(f->ChildForms().isEmpty());
        shown(f->ChildForms().last()->windowTitle());
        EXPECT_FALSE(f->windowTitle().contains("[" + before + "]")) << qPrintable(f->windowTitle());
        // Leaves no child open, so each case starts from an empty main window.
        f->ChildForms().last()->btnExit->click();
        settle();
    }
}
