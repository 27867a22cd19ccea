// 基础资料 → 供应商档案 as the program binds it: the list opens under the
// right of "Provider" and opens its editor as a child of the main window.

#include "MainMenu.h"
#include "MainWindowTest.h"
#include "fProvEditNav.h"
#include "fProvList.h"

#include <QToolButton>

namespace {
class ProviderEntry : public MainWindowTest {};
} // namespace

TEST_F(ProviderEntry, TheEntryOpensTheListAndItsEditorUnderTheRight)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    f->RunEntry(*FindMainMenuEntry("actProvider"));
    EXPECT_TRUE(msgs.last().startsWith("对不起,你没有操作本功能的权限!")) << qPrintable(msgs.last());
    EXPECT_EQ(f->findChild<TfrmProvList*>(), nullptr);

    grant("Provider", "供应商档案,新增,保存,");
    f->RunEntry(*FindMainMenuEntry("actProvider"));
    auto* list = f->findChild<TfrmProvList*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FunctionId, "Provider");
    list->btnNew->click();
    auto* editor = f->findChild<TfrmProvEditNav*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "供应商档案(新增)");
    EXPECT_TRUE(editor->RightsText.contains("保存"));
    EXPECT_EQ(f->ChildForms().size(), 2);
}
