// The master-data entries of the main window and the warehouse and subject
// pickers as the program binds them.

#include "MainMenu.h"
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
#include <memory>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Records the windows the main window shows modally instead of running them.
class TRecordingMainForm : public TMainForm {
public:
    QStringList shown;

protected:
    int ShowModal(QWidget* window) override
    {
        shown << window->metaObject()->className();
        delete window;
        return 0;
    }
};

class MasterDataEntries : public MainWindowTest {};

} // namespace

TEST_F(MasterDataEntries, WarehouseEntriesOpenTheirTreesUnderTheirRights)
{
    MsgRecorder msgs;
    TRecordingMainForm f;
    f.RunEntry(*FindMainMenuEntry("actLocateShop"));
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!");
    EXPECT_TRUE(f.shown.isEmpty());

    grant("LocateShop", "仓库/门店档案,修改,");
    grant("Locate", "仓库档案,新增,");
    f.RunEntry(*FindMainMenuEntry("actLocateShop"));
    f.RunEntry(*FindMainMenuEntry("actLocate"));
    EXPECT_EQ(f.shown, QStringList({"TfrmLocateShop", "TfrmLocate"}));
    EXPECT_EQ(MainMenus()[0].entryNames.count("actLocateShop"), 1);
}

TEST_F(MasterDataEntries, TheWarehousePickerIsTheWarehouseTree)
{
    BindProgramPickers();
    QTimer::singleShot(0, [] {
        auto* tree = qobject_cast<TfrmLocate*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->f_bPickMode);
        tree->SelectCode("101");
        tree->btnExit->click();
    });
    EXPECT_EQ(LocatePicker()(nullptr), "101");
}

TEST_F(MasterDataEntries, TheDepartmentPickerIsTheDepartmentTreeUnderItsRights)
{
    MsgRecorder msgs;
    BindProgramPickers();
    grant("Dept", "修改,");
    QTimer::singleShot(0, [&msgs] {
        auto* tree = qobject_cast<TfrmDept*>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->f_bPickMode);
        tree->SelectCode("1");
        tree->btnNew->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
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
    f.RunEntry(*FindMainMenuEntry("actSeries"));
    EXPECT_EQ(f.shown, QStringList({"TfrmSeries"}));
}

TEST_F(MasterDataEntries, TheSubjectPickerIsTheChartOfAccounts)
{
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
    const Case cases[] = {{false, "101", nullptr}, {false, "1", nullptr}, {true, "101", nullptr},
                          {true, "1", nullptr},     {false, "101", "rbnOut"}, {true, "1", "rbnSelf"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        MsgRecorder msgs;
        msgs.answers = {IDCANCEL};
        std::unique_ptr<TfrmLocate> w(c.shopWindow ? new TfrmLocateShop : new TfrmLocate);
        w->show();
        w->SelectCode(c.parent);
        w->btnNew->click();
        const QString code = w->edtID->text().trimmed();
        ASSERT_FALSE(code.isEmpty());
        w->edtName->setText(QStringLiteral("门店%1").arg(++n));
        if (c.ticked)
            w->findChild<QAbstractButton*>(QString::fromLatin1(c.ticked))->click();
        QString shown;
        for (QAbstractButton* b : w->LocateTypes->buttons())
            if (b->isChecked())
                shown = b->text();
        w->btnOK->click();
        ASSERT_EQ(LookupFieldValue("Locate", "LocateID", code, "Name"), QStringLiteral("门店%1").arg(n))
            << qPrintable(msgs.last());
        EXPECT_EQ(LookupFieldValue("Locate", "LocateID", code, "LocateType").trimmed(), shown);
    }
}
