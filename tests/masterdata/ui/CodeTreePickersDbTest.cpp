// The four small code trees opened as pickers by another window keep the
// button rights of their own function.

#include "MsgRecorder.h"
#include "TestUser.h"
#include "fCityEx.h"
#include "fDept.h"
#include "fInType.h"
#include "fOutType.h"

#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

class CodeTreePickers : public LoggedInDbTest {};

TEST_F(CodeTreePickers, NewIsRefusedWithoutTheButtonOfTheTreesFunction)
{
    MsgRecorder msgs;
    struct Case {
        const char* function;
        std::function<std::unique_ptr<TfrmBaseTree>()> make;
    };
    const Case cases[] = {
        {"Dept", [] { return std::make_unique<TfrmDept>(); }},
        {"City", [] { return std::make_unique<TfrmCityEx>(); }},
        {"InType", [] { return std::make_unique<TfrmInType>(); }},
        {"OutType", [] { return std::make_unique<TfrmOutType>(); }},
    };
    // 新增 is granted elsewhere, not in the trees' functions.
    grant("Locate", "新增,");
    for (const Case& c : cases) {
        grant(c.function, "修改,打印,");
        std::unique_ptr<TfrmBaseTree> w = c.make();
        EXPECT_EQ(w->FunctionId, c.function);
        w->f_bPickMode = true;
        w->show();
        w->SelectCode("1");
        msgs.clear();
        w->btnNew->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!") << c.function;
        EXPECT_TRUE(w->pgeData->isHidden()) << c.function;
        w->btnExit->click();
        EXPECT_EQ(gDialog.PickedValue, "1") << c.function;
    }
}
