// 基础资料 → 供应商档案 as the program binds it: the list opens under the
// right of "Provider" and opens its editor as a child of the main window.

#include "MainMenu.h"
#include "MainWindowTest.h"
#include "WindowChecks.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fProvEditNav.h"
#include "fProvList.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>

namespace {
// Runs the supplier menu entry in a shown main window, first without the right and then with it,
// and follows the windows it opens. Windows are looked up with findChild on the main form, so a
// hit also proves that the main form owns them. The first test checks refusal, titles and rights;
// the second types a supplier into the editor, saves it and looks for it in the refreshed list
// grid.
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

    // The button names go in comma-separated; the 保存 granted here is what the editor's RightsText
    // has to contain further down.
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

TEST_F(ProviderEntry, AProviderSavedThroughTheEditorReadsWholeInTheList)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("Provider", "供应商档案,新增,保存,");
    f->RunEntry(*FindMainMenuEntry("actProvider"));
    auto* list = f->findChild<TfrmProvList*>();
    ASSERT_NE(list, nullptr);
    list->btnNew->click();
    auto* editor = f->findChild<TfrmProvEditNav*>();
    ASSERT_NE(editor, nullptr);
    // The number is typed in when the editor leaves the field open; otherwise the one it already
    // holds is kept.
    if (editor->edtID->isEnabled())
        editor->edtID->setText("0001");
    editor->edtNM->setText("深圳新潮服饰贸易公司");
    editor->edtShortNm->setText("新潮服饰");
    editor->edtTEl->setText("0755-88886666");
    editor->edtCredit->setText("1234567.89");
    editor->edtEmail->setText("sales@xinchao-fushi.com");
    ASSERT_TRUE(editor->btnSaveClick()) << qPrintable(msgs.last());
    editor->close();
    // Lets events posted by the close run before the list is read again.
    QCoreApplication::processEvents();
    list->btnRefresh->click();

    // Cells takes the column first, then the row. Row 0 holds the captions, so the search starts
    // at 1 and -1 means not found.
    int row = -1;
    for (int r = 1; r < list->grdData->RowCount(); ++r)
        if (list->grdData->Cells(1, r) == "深圳新潮服饰贸易公司")
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->grdData->Cells(0, 0), "供应商编号");
    // Every caption and value reads whole: no column is cut.
    const QStringList offenders = WindowChecks::GridColumnsReadable(list);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join('\n'));
}
