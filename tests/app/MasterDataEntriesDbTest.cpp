// The master-data entries of the main window and the warehouse and subject
// pickers as the program binds them.

#include "MainMenu.h"
#include "Schema.h"
#include "MainWindowTest.h"
#include "PickerHooks.h"
#include "PickerBindings.h"
#include "fDept.h"
#include "fLocate.h"
#include "fLocateShop.h"
#include "fSeries.h"
#include "fSubject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include "ZEdit.h"
#include <QButtonGroup>
#include <functional>
#include <memory>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Records the windows the main window shows modally instead of running them.
class TRecordingMainForm : public TMainForm {
public:
    // Class names in the order the windows were handed over. The tests compare the whole list, so
    // a missing, extra or swapped window fails.
    QStringList shown;

protected:
    // Takes the place of a modal run and returns 0 at once, so no test blocks here. The dynamic
    // class name is noted, which tells a TfrmLocateShop from the TfrmLocate it derives from. It
    // has to be read before the delete, and a caller must not touch the window afterwards.
    int ShowModal(QWidget* window) override
    {
        shown << window->metaObject()->className();
        delete window;
        return 0;
    }
};

// Adds nothing to MainWindowTest; it groups two kinds of checks. Menu entries run through
// TRecordingMainForm, which only notes what would be shown, while the pickers and warehouse trees
// are real windows. A picker call blocks until its tree closes, so those tests queue their clicks
// first. The shop tests compare the ticked type radio with the stored LocateType.
class MasterDataEntries : public MainWindowTest {};

} // namespace

TEST_F(MasterDataEntries, WarehouseEntriesOpenTheirTreesUnderTheirRights)
{
    MsgRecorder msgs;
    TRecordingMainForm f;
    // Nothing is granted yet, so the entry must stop at the message and never reach ShowModal.
    f.RunEntry(*FindMainMenuEntry("actLocateShop"));
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!");
    EXPECT_TRUE(f.shown.isEmpty());

    // Each entry is granted under its own function name, LocateShop and Locate.
    grant("LocateShop", "仓库/门店档案,修改,");
    grant("Locate", "仓库档案,新增,");
    f.RunEntry(*FindMainMenuEntry("actLocateShop"));
    f.RunEntry(*FindMainMenuEntry("actLocate"));
    EXPECT_EQ(f.shown, QStringList({"TfrmLocateShop", "TfrmLocate"}));
    // Looks in the first menu group only; a count of exactly 1 also catches an entry listed twice.
    EXPECT_EQ(MainMenus()[0].entryNames.count("actLocateShop"), 1);
}

TEST_F(MasterDataEntries, TheWarehousePickerIsTheWarehouseTree)
{
    BindProgramPickers();
    // Queued before the picker is called, because LocatePicker()(nullptr) blocks in its own event
    // loop and the zero timer fires inside that loop. ASSERT_NE leaves only the lambda, not the
    // test.
    QTimer::singleShot(0, [] {
        auto* tree = qobject_cast<TfrmLocate*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->f_bPickMode);
        // The node selected when btnExit is clicked becomes the picker's result, so the selection
        // has to come first.
        tree->SelectCode("101");
        tree->btnExit->click();
    });
    EXPECT_EQ(LocatePicker()(nullptr), "101");
}

TEST_F(MasterDataEntries, TheDepartmentPickerIsTheDepartmentTreeUnderItsRights)
{
    MsgRecorder msgs;
    BindProgramPickers();
    // The list holds 修改 alone, which is why the click on btnNew below is refused.
    grant("Dept", "修改,");
    // Capturing msgs by reference works because the lambda runs during the DeptPicker call, while
    // msgs is still in scope.
    QTimer::singleShot(0, [&msgs] {
        auto* tree = qobject_cast<TfrmDept*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->f_bPickMode);
        tree->SelectCode("1");
        tree->btnNew->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        // The message alone would not show that nothing was begun; the data page must have stayed
        // hidden too.
        EXPECT_TRUE(tree->pgeData->isHidden());
        tree->btnExit->click();
    });
    EXPECT_EQ(DeptPicker()(nullptr), "1");
}

TEST_F(MasterDataEntries, TheCategoryEntryOpensTheCategoryTree)
{
    MsgRecorder msgs;
    TRecordingMainForm f;
    f.RunEntry(*FindMainMenuEntry("actSeries"));
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!");
    grant("Series", "货品分类,新增,");
    // The same entry is run again on the same form, so only the grant can account for the
    // different outcome.
    f.RunEntry(*FindMainMenuEntry("actSeries"));
    EXPECT_EQ(f.shown, QStringList({"TfrmSeries"}));
}

TEST_F(MasterDataEntries, TheSubjectPickerIsTheChartOfAccounts)
{
    // SubjectID and TreeID differ on purpose here: the result 1001 shows that the picker returns
    // the subject's code and not its tree position 101.
    ExecuteSQL("INSERT INTO Subject (SubjectID, TreeID, Name) VALUES ('1001', '101', '现金')");
    BindProgramPickers();
    QTimer::singleShot(0, [] {
        auto* tree = qobject_cast<TfrmSubject*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->f_bPickMode);
        tree->SelectCode("1001");
        tree->btnExit->click();
    });
    EXPECT_EQ(SubjectPicker()(nullptr), "1001");
}

// A shop made in either warehouse tree keeps the type its radio shows.
TEST_F(MasterDataEntries, ANewShopIsStoredWithTheTypeItsRadioShows)
{
    gLogin.IsSuperUser = true;
    struct Case {
        bool shopWindow;
        const char* parent;
        const char* ticked; // clicked before 确认; none: left as shown
    };
    // The first four cases leave the radios alone, in both windows and under both parents. The
    // last two click a radio, so the stored type must follow the click as well as the preset.
    const Case cases[] = {{false, "101", nullptr}, {false, "1", nullptr}, {true, "101", nullptr},
                          {true, "1", nullptr},     {false, "101", "rbnOut"}, {true, "1", "rbnSelf"}};
    // Numbers the shops 门店1 to 门店6, so that each row is known by its name. The trace prints n
    // before it is raised: trace 0 belongs to 门店1.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        MsgRecorder msgs;
        msgs.answers = {IDCANCEL};
        // TfrmLocateShop converts to TfrmLocate, so one loop drives both windows. Declared after
        // msgs, the window is destroyed before the recorder.
        std::unique_ptr<TfrmLocate> w(c.shopWindow ? new TfrmLocateShop : new TfrmLocate);
        w->show();
        w->SelectCode(c.parent);
        w->btnNew->click();
        // The window proposes the code after btnNew. It is read before saving because both lookups
        // below need it as their key.
        const QString code = w->edtID->text().trimmed();
        ASSERT_FALSE(code.isEmpty());
        w->edtName->setText(QStringLiteral("门店%1").arg(++n));
        if (c.ticked)
            w->findChild<QAbstractButton*>(QString::fromLatin1(c.ticked))->click();
        // Read after the optional click and before 确认. It stays empty when no radio is ticked, and
        // an empty stored type is then expected.
        QString shown;
        for (QAbstractButton* b : w->LocateTypes->buttons())
            if (b->isChecked())
                shown = b->text();
        w->btnOK->click();
        // Finding this case's own name under the code proves that the row was saved; otherwise the
        // last message is printed to tell why not.
        ASSERT_EQ(LookupFieldValue("Locate", "LocateID", code, "Name"), QStringLiteral("门店%1").arg(n))
            << qPrintable(msgs.last());
        EXPECT_EQ(LookupFieldValue("Locate", "LocateID", code, "LocateType").trimmed(), shown);
    }
}

// Every other way a user makes or changes a shop: after viewing a franchise,
// editing one whose type is empty or NULL (shown with no type ticked), a
// copy pasted, and the picker's tree. What the radios show before 确认, and
// again when the node is shown afresh, is what is stored.
TEST_F(MasterDataEntries, EveryWayToMakeOrChangeAShopStoresTheTypeItsRadioShows)
{
    gLogin.IsSuperUser = true;
    InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "加盟一店"}, {"LocateType", "加盟店"}});
    InsertRow("Locate", {{"LocateID", "103"}, {"TreeID", "103"}, {"Name", "空类型店"}, {"LocateType", ""}});
    // LocateType is left out, which gives 104 its NULL, in contrast to the empty string of 103.
    InsertRow("Locate", {{"LocateID", "104"}, {"TreeID", "104"}, {"Name", "无类型店"}});
    auto shown = [](TfrmLocate* w) {
        QString t;
        for (QAbstractButton* b : w->LocateTypes->buttons())
            if (b->isChecked())
                t = b->text();
        return t;
    };
    auto stored = [](const QString& code) {
        return LookupFieldValue("Locate", "LocateID", code, "LocateType").trimmed();
    };
    struct Case {
        const char* what;
        bool shopWindow;
        bool pickMode;
        // Brings the window to the record about to be confirmed; its code.
        std::function<QString(TfrmLocate*)> steps;
        const char* ticked; // clicked before 确认; none: left as shown
    };
    // Builds the steps for a new shop. The record in viewed is selected first, so that radios left
    // over from it would show up in the new one. The captured pointers are string literals and
    // outlive the closure, and the code inside the name keeps the names distinct.
    auto newUnder = [](const char* viewed, const char* parent) {
        return [viewed, parent](TfrmLocate* w) {
            w->SelectCode(QString::fromLatin1(viewed));
            w->SelectCode(QString::fromLatin1(parent));
            w->btnNew->click();
            w->edtName->setText(QStringLiteral("新店") + w->edtID->text());
            return w->edtID->text().trimmed();
        };
    };
    // Builds the steps for changing an existing shop; the code is known beforehand and is handed
    // back unchanged.
    auto edit = [](const char* code) {
        return [code](TfrmLocate* w) {
            w->SelectCode(QString::fromLatin1(code));
            w->btnEdit->click();
            return QString::fromLatin1(code);
        };
    };
    const Case cases[] = {
        {"new under a franchise", true, false, newUnder("1", "102"), nullptr},
        {"new under all after a franchise", true, false, newUnder("102", "1"), nullptr},
        {"new under a typeless shop after a franchise", false, false, newUnder("102", "104"), nullptr},
        {"new in the picker after a franchise", false, true, newUnder("102", "1"), nullptr},
        {"new in the picker, 自营店 ticked", false, true, newUnder("103", "1"), "rbnSelf"},
        {"empty type edited", true, false, edit("103"), nullptr},
        {"NULL type edited", false, false, edit("104"), nullptr},
        {"empty type ticked 自营店", true, false, edit("103"), "rbnSelf"},
        {"NULL type ticked 自营店", false, true, edit("104"), "rbnSelf"},
        {"franchise edited to 合营店", true, false, edit("102"), "rbnOther"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MsgRecorder msgs;
        msgs.answers = {IDCANCEL};
        std::unique_ptr<TfrmLocate> w(c.shopWindow ? new TfrmLocateShop : new TfrmLocate);
        // Set before show(), so the window already comes up in pick mode.
        w->f_bPickMode = c.pickMode;
        w->show();
        const QString code = c.steps(w.get());
        ASSERT_FALSE(code.isEmpty());
        if (c.ticked)
            w->findChild<QAbstractButton*>(QString::fromLatin1(c.ticked))->click();
        // Taken before btnOK, as saving may change what the radios show.
        const QString before = shown(w.get());
        w->btnOK->click();
        ASSERT_FALSE(LookupFieldValue("Locate", "LocateID", code, "Name").isEmpty()) << qPrintable(msgs.last());
        EXPECT_EQ(stored(code), before);
        // Going to the root and back fills the radios from the stored row, instead of leaving them
        // as they were during the edit.
        w->SelectCode(QStringLiteral("1"));
        w->SelectCode(code);
        EXPECT_EQ(shown(w.get()), stored(code));
    }

    // A franchise copied and pasted under all warehouses.
    MsgRecorder msgs;
    TfrmLocateShop w;
    w.show();
    w.SelectCode(QStringLiteral("102"));
    w.btnCopy->click();
    w.SelectCode(QStringLiteral("1"));
    w.btnPaste->click();
    // The copy gets a code of its own, so it is found by the name it shares with its source; the
    // second condition leaves out 102 itself.
    const QString pasted =
        SQLFirstValue("SELECT LocateID FROM Locate WHERE Name = '加盟一店' AND LocateID <> '102'").trimmed();
    ASSERT_FALSE(pasted.isEmpty()) << qPrintable(msgs.last());
    w.SelectCode(pasted);
    EXPECT_EQ(shown(&w), stored(pasted));
    // Together with the check above, this ties the radios, the copy's row and the source's row to
    // one type.
    EXPECT_EQ(stored(pasted), stored(QStringLiteral("102")));
}
