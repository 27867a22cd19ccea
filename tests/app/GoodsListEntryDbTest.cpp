// The menu entry 货品资料 opens the goods list as a maximised child under the
// rights of the goods function.

#include "MainMenu.h"
#include "MainWindowTest.h"
#include "fMatList.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
class GoodsListEntry : public MainWindowTest {};
} // namespace

TEST_F(GoodsListEntry, OpensTheGoodsListUnderTheGoodsRights)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->RunEntry(*FindMainMenuEntry("actMatList"));
    EXPECT_TRUE(f->ChildForms().isEmpty());
    EXPECT_TRUE(msgs.last().startsWith("对不起,你没有操作本功能的权限!"));

    grant("MMF", "显示成本价,");
    f->RunEntry(*FindMainMenuEntry("actMatList"));
    ASSERT_EQ(f->ChildForms().size(), 1);
    auto* list = qobject_cast<TfrmMatList*>(f->ChildForms().first());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FunctionId, "MMF");
    EXPECT_TRUE(list->RightsText.contains("显示成本价"));
    EXPECT_TRUE(f->MdiArea->activeSubWindow()->isMaximized());
}
