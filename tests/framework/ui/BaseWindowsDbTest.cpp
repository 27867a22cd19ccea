/*
 * Drives the base grid window, the translation list and the modal base window, then checks the
 * widgets, database tables and registry values they leave behind. A fixture clears the function
 * tree down to its root, so each test seeds the FunctionEx or systrans rows it needs. Rights,
 * language and logged-in state come from fields and globals set before the step that reads them:
 * the language, for example, is chosen before Create puts the captions on the buttons. Closing a
 * window matters as much as opening it, because that is when buttons are registered and widths and
 * sizes are stored.
 */
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "Translate.h"
#include "fBaseGridEx.h"
#include "fBaseModal.h"
#include "fTransList.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace {

// A grid window with two buttons of its own, one visible and one hidden, so the closing test can
// tell that hidden buttons are left out of FunctionEx.
class TfrmTestList : public TfrmBaseGridEx {
public:
    explicit TfrmTestList(QWidget* parent = nullptr) : TfrmBaseGridEx(parent)
    {
        setWindowTitle(QStringLiteral("测试列表"));
        btnBatch = addToolButton(QStringLiteral("btnBatch"), QStringLiteral("批量修改"));
        btnHidden = addToolButton(QStringLiteral("btnHidden"), QStringLiteral("隐藏的"));
        btnHidden->hide();
        // The tests create these windows on the stack and close them; with delete-on-close, Qt
        // would delete an object it must not free.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QToolButton* btnBatch;
    QToolButton* btnHidden;
};

// A window with two panels built on first use.
class TfrmPartsWindow : public TfrmBaseGridEx {
public:
    TfrmPartsWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        // DeferPart keeps the lambda for later and returns an id. Capturing name by value is
        // enough, since it points to a string literal that outlives the loop. A reference would
        // dangle by the time the panel is built.
        for (const char* name : {"pnlOne", "pnlTwo"})
            m_ids << DeferPart([this, name] {
                auto* p = new QWidget(this);
                p->setObjectName(QString::fromLatin1(name));
                auto* b = new QToolButton(p);
                b->setObjectName(QString::fromLatin1(name) + "Ok");
                b->setText(QStringLiteral("确认"));
                p->hide();
                return p;
            });
    }
    // Takes the position in the constructor's list, not the id: 0 is pnlOne, 1 is pnlTwo. Other
    // values are not checked.
    QWidget* panel(int i) { return Part(m_ids[i]); }
    QList<int> m_ids;
};

// Counts by name over the whole table, whichever function the row hangs under, so leftovers from
// another tree would spoil the exact counts expected below.
int functionRows(const QString& name)
{
    return SQLFirstValue("SELECT COUNT(*) FROM FunctionEx WHERE Name = ?", {name}).toInt();
}

} // namespace

class BaseWindows : public DbTest {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp returns from that function alone, so this one goes on
        // running and must ask IsSkipped before it touches the database.
        DbTest::SetUp();
        // These cases build their own function tree under the root.
        if (!IsSkipped())
            ExecuteSQL("DELETE FROM FunctionEx WHERE TreeID <> '1'");
    }
};

TEST_F(BaseWindows, ButtonRightsAreExactTokens)
{
    MsgRecorder msgs;
    TfrmTestList w;
    w.Create();
    w.RightsText = QStringLiteral("-1;刷新,批量修改");
    struct Case { const char* word; bool granted; };
    // The refused words 新 and 修改 are parts of the granted 刷新 and 批量修改. A plain substring search in
    // RightsText would grant them, so these two cases force a comparison of whole words.
    const Case cases[] = {{"刷新", true}, {"新增", false}, {"新", false}, {"批量修改", true}, {"修改", false}};
    for (const Case& c : cases) {
        msgs.clear();
        EXPECT_EQ(w.CheckButtonRight(QString::fromUtf8(c.word)), c.granted) << c.word;
        EXPECT_EQ(msgs.count(), c.granted ? 0 : 1);
        if (!c.granted)
            EXPECT_EQ(msgs.last(), QStringLiteral("你无此按钮的权限!"));
    }
    // RightsText is unchanged and 新增 was refused above, so the grant can come from the super user
    // flag alone.
    gLogin.IsSuperUser = true;
    EXPECT_TRUE(w.CheckButtonRight(QStringLiteral("新增")));
}

TEST_F(BaseWindows, ClosingRegistersNewButtonsOnce)
{
    // Seeds the window's function at tree id 101 and an existing child 10101 for 新增, which closing
    // must not insert a second time.
    ExecuteSQL("INSERT INTO FunctionEx (FunctionID, TreeID, Name) VALUES (?, ?, ?), (?, ?, ?)",
               {"MMF", "101", "货品资料", "10101", "10101", "新增"});
    // The second pass closes a fresh window over the rows the first one registered; the counts
    // must still be 1.
    for (int i = 0; i < 2; ++i) {
        TfrmTestList w;
        w.FunctionId = QStringLiteral("MMF");
        w.show();
        w.close();
    }
    EXPECT_EQ(functionRows("批量修改"), 1);
    EXPECT_EQ(functionRows("新增"), 1);      // already there
    EXPECT_EQ(functionRows("隐藏的"), 0);    // hidden
    EXPECT_EQ(functionRows("入帐"), 0);      // never registered
    EXPECT_EQ(functionRows("返回"), 0);
    // The new row must sit under the MMF function, so its tree id starts with 101.
    EXPECT_EQ(SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE Name = ?", {"批量修改"}).left(3), "101");

    // A user who holds a right registers nothing for it.
    ExecuteSQL("DELETE FROM FunctionEx WHERE Name = ?", {"删除"});
    // The earlier closes ran without this right and may have registered 删除. The row is deleted
    // first so that a count of 0 speaks for this window alone.
    TfrmTestList w;
    w.FunctionId = QStringLiteral("MMF");
    w.RightsText = QStringLiteral("-1;删除");
    w.show();
    w.close();
    EXPECT_EQ(functionRows("删除"), 0);

    // No function row: nothing is registered and closing still works.
    TfrmTestList orphan;
    orphan.FunctionId = QStringLiteral("NOPE");
    orphan.show();
    EXPECT_TRUE(orphan.close());
}

TEST_F(BaseWindows, ColumnWidthsComeBackCapped)
{
    auto* model = new QStandardItemModel(1, 3);
    TfrmTestList w;
    w.DBGrdData->setModel(model);
    const QString key = w.WidthKey();
    // Three cases: 151 is over the limit and loads as 150, 90 loads as it is, and a missing value
    // gives 64. Col2 is deleted because a stored width could remain from an earlier run.
    RegWriteString(RegRoot::CurrentUser, key, "Col0", "151");
    RegWriteString(RegRoot::CurrentUser, key, "Col1", "90");
    RegDeleteValue(RegRoot::CurrentUser, key, "Col2");
    w.LoadColumnWidths(key);
    EXPECT_EQ(w.DBGrdData->columnWidth(0), 150);
    EXPECT_EQ(w.DBGrdData->columnWidth(1), 90);
    EXPECT_EQ(w.DBGrdData->columnWidth(2), 64);
    w.DBGrdData->setColumnWidth(2, 33);
    w.show();
    w.close(); // the close request saves
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "Col2"), "33");
    delete model;
}

TEST_F(BaseWindows, TranslationChangesOnlyWhatIsShown)
{
    MsgRecorder msgs;
    gSettings.LanguageCode = "01";
    // OrgText carries the same leading space as the button's own text. BuiltInCaption returns it
    // trimmed, and that trimmed form is what RightsText is compared with.
    ExecuteSQL("INSERT INTO systrans (frmClassID, conname, OrgText, ChinaJTText) VALUES (?, ?, ?, ?)",
               {"TfrmBaseGridEx", "btnSave", " 保存", "存盘"});
    TfrmBaseGridEx w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Create();
    EXPECT_EQ(w.btnSave->text(), "存盘");
    EXPECT_EQ(TFormBase::BuiltInCaption(w.btnSave), "保存");
    w.RightsText = QStringLiteral("-1;存盘");
    EXPECT_FALSE(w.CheckButtonRight(w.btnSave)); // a translation grants nothing
    w.RightsText = QStringLiteral("-1;保存");
    EXPECT_TRUE(w.CheckButtonRight(w.btnSave));

    // The translation row still exists, but under this language the button keeps its own text,
    // leading space included.
    gSettings.LanguageCode = "09";
    TfrmBaseGridEx plain;
    plain.setAttribute(Qt::WA_DeleteOnClose, false);
    plain.Create();
    EXPECT_EQ(plain.btnSave->text(), " 保存");
}

TEST_F(BaseWindows, CaptionCollectionStoresCaptionsOnce)
{
    EXPECT_TRUE(IsCaptionCollectionKey(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(IsCaptionCollectionKey(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    int shown = 0;
    // The hook stands in for the user at the list. It captures shown by reference, so it must be
    // removed before this test returns. The ASSERT inside leaves the lambda only, so the removal
    // further down is still reached.
    SetTransListShowHook([&](TfrmTransList* list) {
        ++shown;
        // Edit one text and save, as the user would.
        int row = -1;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->value(r, "conname").toString() == "btnDelete")
                row = r;
        ASSERT_GE(row, 0);
        list->model()->setValue(row, "ChinaJTText", "删掉");
        MsgRecorder msgs;
        list->btnSaveClick();
        EXPECT_EQ(msgs.last(), "保存成功");
    });
    TfrmBaseGridEx w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Create();
    // The combination with Shift goes first, while shown is still 0, so a wrongly accepted key
    // would be noticed.
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown, 0);
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(shown, 1);
    const int rows = SQLFirstValue("SELECT COUNT(*) FROM systrans WHERE frmClassID = ?", {"TfrmBaseGridEx"}).toInt();
    EXPECT_GT(rows, 10);
    CollectFormTexts(&w); // rows exist: none added
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM systrans WHERE frmClassID = ?", {"TfrmBaseGridEx"}).toInt(), rows);
    SetTransListShowHook(nullptr);

    // A new window reads the text saved through the hook, which shows that the edit reached the
    // table and not just the list's model.
    gSettings.LanguageCode = "01";
    TfrmBaseGridEx again;
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.Create();
    EXPECT_EQ(again.btnDelete->text(), "删掉");
}

TEST_F(BaseWindows, PartsBuiltLaterAreTranslatedAndCollected)
{
    gSettings.LanguageCode = "01";
    // The rows name TfrmBaseGridEx, yet they apply to TfrmPartsWindow: a subclass without Q_OBJECT
    // reports its base's class name. Adding the macro there would change that name.
    ExecuteSQL("INSERT INTO systrans (frmClassID, conname, OrgText, ChinaJTText) VALUES (?, ?, ?, ?), (?, ?, ?, ?)",
               {"TfrmBaseGridEx", "pnlOneOk", "确认", "好", "TfrmBaseGridEx", "btnSave", " 保存", "存盘"});
    TfrmPartsWindow w;
    w.Create();
    EXPECT_EQ(w.btnSave->text(), "存盘");
    // Create alone must not build a panel; the first call to panel does, and the new button then
    // gets its translation.
    EXPECT_FALSE(w.findChild<QWidget*>("pnlOne"));
    QWidget* one = w.panel(0);
    EXPECT_EQ(one->findChild<QToolButton*>("pnlOneOk")->text(), "好");
    EXPECT_EQ(w.panel(0), one); // built once

    // The collection sees the part not built yet too.
    ExecuteSQL("DELETE FROM systrans WHERE frmClassID = ?", {"TfrmBaseGridEx"});
    QStringList names;
    SetTransListShowHook([&](TfrmTransList* list) {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            names << list->model()->value(r, "conname").toString();
    });
    // pnlTwo has not been asked for until now, so finding pnlTwoOk in the list means the
    // collection built it. The count of 1 below rules out a second copy.
    CollectFormTexts(&w);
    SetTransListShowHook(nullptr);
    EXPECT_TRUE(names.contains("pnlOneOk"));
    EXPECT_TRUE(names.contains("pnlTwoOk"));
    EXPECT_TRUE(names.contains("btnSave"));
    EXPECT_EQ(w.findChildren<QWidget*>("pnlTwo").size(), 1);
}

TEST_F(BaseWindows, TransListDeletesAndLocates)
{
    ExecuteSQL("INSERT INTO systrans (frmClassID, conname, OrgText, ChinaJTText) VALUES (?, ?, ?, ?), (?, ?, ?, ?)",
               {"X", "a", "A", "甲", "X", "b", "B", "乙"});
    TfrmTransList list;
    // Watches the model through opening and deleting, and aborts the test run if its signals and
    // row counts disagree.
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(list.OpenClass("X"));
    EXPECT_EQ(list.model()->rowCount(), 2);
    list.edtText->setText("乙");
    list.edtTextKeyDown();
    EXPECT_EQ(list.dbgrdData->view()->currentIndex().row(), 1);
    // A text that matches nothing leaves the current row where the last hit put it, at row 1.
    list.edtText->setText("无");
    list.edtTextKeyDown();
    EXPECT_EQ(list.dbgrdData->view()->currentIndex().row(), 1);
    list.tbtDelAllClick();
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM systrans WHERE frmClassID = ?", {"X"}).toInt(), 0);
}

TEST_F(BaseWindows, ModalWindowRemembersGeometryPerCaption)
{
    {
        TFormBaseModal d;
        // The caption is part of the registry key, so it is set before the window is shown; the
        // second window finds the stored size by using the same caption.
        d.setWindowTitle("仓库选择");
        d.show();
        // Set after show, so it replaces whatever size showing gave the window; reject then stores
        // 333 by 222.
        d.setGeometry(40, 50, 333, 222);
        d.reject();
    }
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + "仓库选择", "Width"), "333");
    TFormBaseModal again;
    again.setWindowTitle("仓库选择");
    again.show();
    EXPECT_EQ(again.width(), 333);
    EXPECT_EQ(again.height(), 222);
    again.reject();
}
