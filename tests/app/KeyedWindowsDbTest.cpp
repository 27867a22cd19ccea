// Windows other windows open by name and keys, through the main window, on a
// fresh database with the test's own bindings.

#include "fMain.h"

#include "fBase.h"

#include "MainWindowLogic.h"
#include "MainWindowTest.h"
#include "MsgRecorder.h"
#include "ProgramWindows.h"
#include "SqlError.h"
#include "WindowOpener.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

// A window that records what the opener does to it, in order.
class TfrmTestKeyed : public TFormBase {
    Q_OBJECT
public:
    using TFormBase::TFormBase;
    // Entries stand in call order, each prefixed with its step, so a test can compare a whole
    // opening at once.
    QStringList log;
    // Where the bill windows apply their price rights.
    void PrepareAfterOpen() override { log << "prepare:" + RightsText; }

protected:
    // Logs after the base has set itself up, with RightsText as it stands at that moment. An entry
    // such as "create:-1;新单" therefore shows that the rights were handed over before the window
    // was created.
    void FormCreate() override
    {
        TFormBase::FormCreate();
        log << "create:" + RightsText;
    }
};

// Adds nothing but its own meta object. The tests compare metaObject() to tell which class was
// opened, and without Q_OBJECT it would report the parent's.
class TfrmTestPacking : public TfrmTestKeyed {
    Q_OBJECT
public:
    using TfrmTestKeyed::TfrmTestKeyed;
};

class TfrmTestPackCheck : public TfrmTestKeyed {
    Q_OBJECT
public:
    using TfrmTestKeyed::TfrmTestKeyed;
};

class TfrmTestStockQuery : public TfrmTestKeyed {
    Q_OBJECT
public:
    using TfrmTestKeyed::TfrmTestKeyed;
};

namespace {

// The loader given to the bindings. It joins the keys with '|', so {"A1", "张三"} is logged as
// "load:A1|张三". The static_cast is unchecked: a name bound with this loader must have a window
// class derived from TfrmTestKeyed, and the key list must not be empty.
void load(QWidget* w, const QStringList& keys)
{
    // The key BAD plays a failed query. It throws before anything is logged, so the opener has a
    // created but unloaded window on its hands.
    if (keys.first() == "BAD")
        throw SqlError("读取失败", "SELECT 1");
    static_cast<TfrmTestKeyed*>(w)->log << "load:" + keys.join('|');
}

// Built once, on the first call, and then shared by the tests. Being static, it outlives the main
// windows that are made with it.
const WindowRegistry& testWindows()
{
    static const WindowRegistry windows = [] {
        WindowRegistry w;
        w.BindKeyed("TestInBill", "InBill", Window<TfrmTestKeyed>(), load);
        // The function CheckBill is bound under two names. This one makes a new top-level window
        // for each opening; the next takes the default mode, a child of the main window.
        w.BindKeyed("TestPacking", "CheckBill", Window<TfrmTestPacking>(), load, KeyedMode::NewTopLevel);
        w.BindKeyed("TestPackCheck", "CheckBill", Window<TfrmTestPackCheck>(), load);
        w.BindKeyed("TestHistory", "InReportList", Window<TfrmTestKeyed>(), load);
        // The empty braces mean no loader: the window needs no key to open, and it cannot be
        // reloaded.
        w.BindKeyed("TestStock", "StockList", Window<TfrmTestStockQuery>(), {});
        return w;
    }();
    return windows;
}

// Gives null both for a null form and for a window of another class, so one ASSERT_TRUE on the
// result covers both.
TfrmTestKeyed* keyed(TFormBase* form)
{
    return qobject_cast<TfrmTestKeyed*>(form);
}

class KeyedWindows : public MainWindowTest {};

} // namespace

TEST_F(KeyedWindows, BillOpensOnceAndTakesTheNextNumber)
{
    // The granted right comes back in the log as "-1;新单".
    grant("InBill", "新单");
    MsgRecorder msgs;
    TMainForm* f = makeForm(testWindows());

    TfrmTestKeyed* bill = keyed(OpenKeyedWindow("TestInBill", "IN2612-0001"));
    ASSERT_TRUE(bill);
    // The order matters: rights first, then creation, then the keys, and PrepareAfterOpen last,
    // when the data is already loaded.
    EXPECT_EQ(bill->log, QStringList({"create:-1;新单", "load:IN2612-0001", "prepare:-1;新单"}));
    EXPECT_EQ(bill->FunctionId, "InBill");
    EXPECT_EQ(f->ChildForms(), QList<TFormBase*>{bill});
    EXPECT_TRUE(f->MdiArea->activeSubWindow()->isMaximized());

    // Open: the next number goes into the same window, which comes to the front.
    gLogin.IsSuperUser = true;
    // The user holds a grant for InBill only, so the super user flag is raised just for this
    // opening and dropped again before the bill is asked for.
    auto* other = OpenKeyedWindow("TestStock", QStringList());
    ASSERT_TRUE(other);
    EXPECT_EQ(f->MdiArea->activeSubWindow()->widget(), other);
    gLogin.IsSuperUser = false;
    EXPECT_EQ(OpenKeyedWindow("TestInBill", QStringList{"IN2612-0002"}), bill);
    EXPECT_EQ(f->MdiArea->activeSubWindow()->widget(), bill);
    // Skips the three entries of the first opening. A single load follows, so the window was
    // neither created nor prepared a second time.
    EXPECT_EQ(bill->log.mid(3), QStringList{"load:IN2612-0002"});
    EXPECT_EQ(f->ChildForms().size(), 2);

    // An empty first key opens and loads nothing.
    for (const QStringList& keys : {QStringList(), QStringList{""}, QStringList{"  ", "x"}})
        EXPECT_EQ(OpenKeyedWindow("TestInBill", keys), nullptr) << keys.size();
    // Three entries from the opening and one from the second number make 4. The refused key lists
    // added none, not even the one whose first key is only blanks but whose second is filled.
    EXPECT_EQ(bill->log.size(), 4);

    // Reload: the open window takes the keys, without a rights test.
    ExecuteSQL("DELETE FROM GrantFunc");
    EXPECT_TRUE(ReloadKeyedWindow("TestInBill", {"IN2612-0003"}));
    EXPECT_EQ(bill->log.last(), "load:IN2612-0003");
    EXPECT_FALSE(ReloadKeyedWindow("TestInBill", {""}));
    EXPECT_EQ(msgs.count(), 0);

    // Closed, nothing is reloaded and nothing opens.
    ASSERT_TRUE(bill->parentWidget()->close());
    // Carries out the deferred deletion, so the closed bill is really gone before the reload looks
    // for it. The bill pointer must not be used from here on.
    flushDeletes();
    EXPECT_FALSE(ReloadKeyedWindow("TestInBill", {"IN2612-0004"}));
    EXPECT_EQ(f->ChildForms().size(), 1);
    EXPECT_FALSE(ReloadKeyedWindow("NoSuchWindow", {"IN2612-0004"}));
}

TEST_F(KeyedWindows, UserWithoutTheRightIsRefused)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm(testWindows());
    EXPECT_EQ(OpenKeyedWindow("TestInBill", "IN2612-0001"), nullptr);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), OpenRefusalText("InBill"));
    // The caller's own text takes the place of the standard refusal.
    EXPECT_EQ(f->OpenKeyedForm("TestPacking", {"B1"}, "不能装箱"), nullptr);
    EXPECT_EQ(msgs.last(), "不能装箱");
    EXPECT_EQ(OpenKeyedWindow("TestStock", QStringList()), nullptr);
    EXPECT_EQ(msgs.last(), OpenRefusalText("StockList"));
    EXPECT_TRUE(f->ChildForms().isEmpty());
    // ChildForms leaves out top-level windows, so the frame's whole object tree is searched as
    // well.
    EXPECT_TRUE(f->findChildren<TFormBase*>().isEmpty());

    // A load that fails (told by the SQL layer) leaves no window behind.
    grant("InBill", "新单");
    // The right is there now, so the null result comes from the failed load and not from a
    // refusal.
    EXPECT_EQ(OpenKeyedWindow("TestInBill", "BAD"), nullptr);
    flushDeletes();
    EXPECT_TRUE(f->findChildren<TFormBase*>().isEmpty());
    // The three refusals above account for all 3 messages; the failed load adds none to this
    // recorder.
    EXPECT_EQ(msgs.count(), 3);
}

TEST_F(KeyedWindows, TopLevelWindowsOneFunctionTwoClassesAndTwoKeys)
{
    grant("CheckBill", "核对");
    grant("InReportList", "查询");
    MsgRecorder msgs;
    TMainForm* f = makeForm(testWindows());

    // Every opening makes a further stay-on-top window owned by the frame.
    TfrmTestKeyed* first = keyed(OpenKeyedWindow("TestPacking", "B1"));
    TfrmTestKeyed* second = keyed(OpenKeyedWindow("TestPacking", "B2"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    for (TfrmTestKeyed* w : {first, second}) {
        EXPECT_TRUE(w->isWindow());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The window is top-level yet has the frame as its parent, so Qt deletes it along with the
        // frame.
        EXPECT_EQ(w->parentWidget(), f);
        // Compares the exact class; the cast in keyed() would also accept any other TfrmTestKeyed.
        EXPECT_EQ(w->metaObject(), &TfrmTestPacking::staticMetaObject);
        EXPECT_EQ(w->FunctionId, "CheckBill");
        EXPECT_EQ(w->RightsText, "-1;核对");
    }
    EXPECT_EQ(first->log, QStringList({"create:-1;核对", "load:B1", "prepare:-1;核对"}));
    EXPECT_EQ(second->log.at(1), "load:B2");
    EXPECT_TRUE(f->ChildForms().isEmpty());
    // With two windows of this name open, the keys go to the one opened last.
    EXPECT_TRUE(ReloadKeyedWindow("TestPacking", {"B3"}));
    EXPECT_EQ(second->log.last(), "load:B3");

    // The second name of the function opens its own class as a child.
    TfrmTestKeyed* check = keyed(OpenKeyedWindow("TestPackCheck", "B1"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->metaObject(), &TfrmTestPackCheck::staticMetaObject);
    EXPECT_EQ(check->RightsText, "-1;核对");
    EXPECT_EQ(check->FunctionId, "CheckBill");
    EXPECT_EQ(f->ChildForms(), QList<TFormBase*>{check});
    // Still only its three opening entries: neither the reload with B3 nor the opening under the
    // other name reached the first window.
    EXPECT_EQ(first->log.size(), 3);

    // Both keys reach the loader in order.
    TfrmTestKeyed* history = keyed(OpenKeyedWindow("TestHistory", {"A1", "张三"}));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->log.at(1), "load:A1|张三");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(KeyedWindows, WindowWithoutLoaderOpensFreshEachTime)
{
    grant("StockList", "查询");
    MsgRecorder msgs;
    TMainForm* f = makeForm(testWindows());
    // A QPointer turns null when its object is deleted, which is how the replacement of this
    // window is detected below.
    QPointer<TFormBase> first = OpenKeyedWindow("TestStock", QStringList());
    ASSERT_TRUE(first);
    EXPECT_EQ(keyed(first)->log, QStringList({"create:-1;查询", "prepare:-1;查询"}));
    // An open window without a loader cannot take new keys, so it is replaced. The key leaves no
    // trace in the log.
    TfrmTestKeyed* second = keyed(OpenKeyedWindow("TestStock", "ignored"));
    ASSERT_TRUE(second);
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(f->ChildForms(), QList<TFormBase*>{second});
    EXPECT_EQ(second->log, QStringList({"create:-1;查询", "prepare:-1;查询"}));
    // Fails although a window of this name is open, because there is no loader to hand the keys
    // to.
    EXPECT_FALSE(ReloadKeyedWindow("TestStock", {"x"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(KeyedWindows, RegisteredOnlyWithAnOpenerThatBindsTheName)
{
    // With every right given, the null and false results below can only come from the missing
    // opener or the unknown name.
    gLogin.IsSuperUser = true;
    EXPECT_FALSE(KeyedWindowRegistered("TestInBill")) << "no opener";
    EXPECT_EQ(OpenKeyedWindow("TestInBill", "IN1"), nullptr);
    EXPECT_FALSE(ReloadKeyedWindow("TestInBill", {"IN1"}));

    TMainForm* f = makeForm(testWindows());
    EXPECT_TRUE(KeyedWindowRegistered("TestInBill"));
    EXPECT_TRUE(KeyedWindowRegistered("TestStock"));
    EXPECT_FALSE(KeyedWindowRegistered("NoSuchWindow"));
    EXPECT_EQ(OpenKeyedWindow("NoSuchWindow", "IN1"), nullptr);
    // The names come sorted, not in the order of binding: TestInBill was bound first but stands
    // second.
    EXPECT_EQ(testWindows().KeyedNames(),
              QStringList({"TestHistory", "TestInBill", "TestPackCheck", "TestPacking", "TestStock"}));
    EXPECT_EQ(testWindows().FindKeyed("TestPacking")->mode, KeyedMode::NewTopLevel);
    EXPECT_EQ(testWindows().FindKeyed("TestInBill")->mode, KeyedMode::Child);
    EXPECT_EQ(testWindows().FindKeyed("NoSuchWindow"), nullptr);
    EXPECT_TRUE(f->findChildren<TFormBase*>().isEmpty());

    // The program's frame answers from the program's bindings.
    TMainForm program;
    for (const QString& name : ProgramWindows().KeyedNames())
        EXPECT_TRUE(program.HasKeyedForm(name)) << qPrintable(name);
    // The bindings belong to each frame: the test's names, known to the frame above, are unknown
    // to this one.
    EXPECT_FALSE(program.HasKeyedForm("TestInBill"));
}

#include "KeyedWindowsDbTest.moc"
