// The menu entry 货品资料报表 opens the goods report window as a maximised
// child under the rights of the goods function.

#include "MainMenu.h"
#include "MainWindowTest.h"
#include "fMatListAll.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
class GoodsReportEntry : public MainWindowTest {};
} // namespace

TEST_F(GoodsReportEntry, OpensTheGoodsReportUnderTheGoodsRights)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->RunEntry(*FindMainMenuEntry("actMatListAll"));
    EXPECT_TRUE(f->ChildForms().isEmpty());
    EXPECT_TRUE(msgs.last().startsWith("对不起,你没有操作本功能的权限!"));

    grant("MMF", "显示吊牌价,");
    f->RunEntry(*FindMainMenuEntry("actMatListAll"));
    ASSERT_EQ(f->ChildForms().size(), 1);
    auto* report = qobject_cast<TfrmMatListAll*>(f->ChildForms().first());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "货品档案例表");
    EXPECT_EQ(report->FunctionId, "MMF");
    EXPECT_TRUE(report->RightsText.contains("显示吊牌价"));
    EXPECT_TRUE(f->MdiArea->activeSubWindow()->isMaximized());
}
