/*
 * Drives the find dialogs through their buttons, keys and boxes and checks what they leave behind
 * for the window that opened them. Results travel through the global gDialog: a dialog puts its
 * SQL text with bound parameters in FindConditionSql and the way it was closed in DialogConfirmed,
 * and the tests read both afterwards. Typed inputs take a second path, a file handled by
 * FindInputMemory, from which a later window with the same caption is refilled. The fixture resets
 * the file and gDialog before a test, so such hand-overs happen within one test and not between
 * tests.
 */
#include "FindConditionBuilder.h"
#include "FindInputMemory.h"
#include "Globals.h"
#include "LocateScope.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseListFind.h"
#include "fCondition.h"
#include "flocateFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stay in the
// global namespace beside QString; moved into the anonymous namespace below it would no longer be
// picked up for failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A provider find dialog as the business windows build them.
class TfrmProvFind : public TfrmBaseListFind {
public:
    explicit TfrmProvFind(const QString& caption = QStringLiteral("供应商档案条件"))
    {
        // The caption is also the key of the remembered inputs: the first test loads them back
        // with exactly this text, and windows that share a caption share their inputs.
        setWindowTitle(caption);
        edtProvID = new TZEdit(PanelRight);
        // The object name is the key of this box within the remembered inputs, so renaming it
        // breaks the lookups by "edtProvID" in the tests.
        edtProvID->setObjectName("edtProvID");
        chkStop = new QCheckBox("停用", PanelRight);
        chkStop->setObjectName("chkStop");
        rgKind = new QGroupBox(PanelRight);
        rgKind->setObjectName("rgKind");
        for (const char* t : {"全部", "厂家", "代理"})
            new QRadioButton(QString::fromUtf8(t), rgKind);
        // The check box on this panel is a grandchild of PanelRight, not a direct child. The tests
        // use it to tell apart what reaches into nested panels (ResetControls) and what does not
        // (the remembered inputs).
        auto* panel = new QWidget(PanelRight);
        chkOnPanel = new QCheckBox("面板上", panel);
        chkOnPanel->setObjectName("chkOnPanel");
        Inputs->addWidget(edtProvID, 2, 1);
        Inputs->addWidget(chkStop, 3, 1);
        Inputs->addWidget(rgKind, 4, 1);
        Inputs->addWidget(panel, 5, 1);
    }
    TZEdit* edtProvID;
    QCheckBox* chkStop;
    QGroupBox* rgKind;
    QCheckBox* chkOnPanel;
    int picks = 0;

    // Relies on the buttons coming back in creation order, so 0 is 全部 and 2 is 代理. The index is
    // not checked against the number of buttons.
    QRadioButton* kind(int i) const { return rgKind->findChildren<QRadioButton*>()[i]; }
    using TfrmBaseListFind::ResetControls;

protected:
    void PickField() override { ++picks; }
    void btnOKClick() override
    {
        // Text is bound and not spliced in: "P0'1" arrives as the parameter "P0'1", and the
        // contains term wraps "--布" to "%--布%". Blank boxes add no term, which is why confirming a
        // cleared dialog yields an empty condition.
        FindConditionBuilder b;
        b.addLike("Provider.ProviderID", edtProvID->text()).addContains("Provider.Name", edtNM->text());
        if (chkStop->isChecked())
            b.addEquals("Provider.State", "停用");
        gDialog.FindConditionSql = b.result();
        // Called last, so the condition is already in gDialog when the base confirms and closes
        // the window.
        TfrmBaseListFind::btnOKClick();
    }
};

// A find dialog with a code box whose name follows it, as the business
// dialogs build them from the base's helpers.
class TfrmCodeFind : public TfrmBaseListFind {
public:
    TfrmCodeFind()
    {
        edtLocateID = addEdit("edtLocateID", "仓    库...");
        edtLocate = addNameBox("edtLocate");
        // Ties the name box to the code box: a text change in the first runs the lookup and writes
        // its answer to the second, without any button or key.
        FollowCode(edtLocateID, edtLocate, FieldLookup("Locate", "LocateID", "Name"));
        PickOnDoubleClick({edtLocateID});
        // A lookup whose statement fails for the code "BAD".
        edtTypeID = addEdit("edtTypeID", "类    型...");
        edtType = addNameBox("edtType");
        // On its own this lookup would answer "名" for an empty code and keep a leading blank. The
        // test expects "" and "名B2" for "" and " B2", so trimming and the empty code are the
        // business of FollowCode, not of the lookup.
        FollowCode(edtTypeID, edtType, [](const QString& code) {
            if (code == "BAD")
                throw SqlError("查找出错!", "SELECT Name FROM T WHERE ID = ?", {code});
            return "名" + code;
        });
    }
    TZEdit* edtLocateID;
    TZEdit* edtLocate;
    TZEdit* edtTypeID;
    TZEdit* edtType;
    QList<QWidget*> picked;
    using TfrmBaseListFind::CodeAccepted;

protected:
    // Records which box asked, so the test can check both that a pick happened and for which box.
    void PickFor(QWidget* box) override { picked << box; }
};

class FindWindows : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without this, inputs remembered by an earlier test would refill dialogs that share its
        // caption.
        FindInputMemory::DeleteFile();
        gDialog = DialogChannels{};
    }
    void TearDown() override
    {
        // The warehouse test logs in as a super user through this global; later tests must not
        // inherit that.
        gLogin = LoginState{};
        DbTest::TearDown();
    }
};

} // namespace

// Covers three ways out of the dialog by the value each leaves in DialogConfirmed: 1 for the OK
// button, 2 for Escape and 0 for closing the window.
TEST_F(FindWindows, ConfirmCancelAndRememberedInputs)
{
    {
        TfrmProvFind w;
        w.show();
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        // The quote and the "--" would change the meaning of a statement built by joining strings.
        // Here they must turn up unchanged in the parameters while the SQL text holds just
        // placeholders.
        w.edtProvID->setText("P0'1");
        w.edtNM->setText("--布");
        w.chkStop->setChecked(true);
        w.chkOnPanel->setChecked(true);
        w.kind(2)->setChecked(true);
        w.btnOK->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_EQ(gDialog.FindConditionSql.sql,
              "Provider.ProviderID LIKE ? ESCAPE '\\' and Provider.Name LIKE ? ESCAPE '\\' and Provider.State = ?");
    EXPECT_EQ(gDialog.FindConditionSql.params, (QVariantList{"P0'1", "%--布%", "停用"}));
    // Copied because showing the next dialog empties gDialog.FindConditionSql.
    const SqlCondition confirmed = gDialog.FindConditionSql;

    {
        TfrmProvFind w;
        w.show();
        EXPECT_EQ(w.edtProvID->text(), "P0'1");
        EXPECT_EQ(w.edtNM->text(), "--布");
        EXPECT_TRUE(w.chkStop->isChecked());
        EXPECT_FALSE(w.chkOnPanel->isChecked());   // inside a panel: not remembered
        EXPECT_TRUE(w.kind(2)->isChecked());
        EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
        // Changed and then left by Escape: the condition is not rebuilt, yet P02 is still
        // remembered. Cancelling discards the query, not the typing.
        w.edtProvID->setText("P02");
        QTest::keyClick(w.edtProvID, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
    EXPECT_NE(gDialog.FindConditionSql, confirmed);   // the list keeps its own previous condition
    EXPECT_EQ(FindInputMemory::Load("供应商档案条件").value("edtProvID"), "P02");

    // Same caption, same remembered inputs; another caption starts blank.
    TfrmProvFind same;
    same.show();
    EXPECT_EQ(same.edtProvID->text(), "P02");
    same.close();
    EXPECT_EQ(gDialog.DialogConfirmed, 0);  // the close box
    TfrmProvFind other(QStringLiteral("客户档案条件"));
    other.show();
    EXPECT_EQ(other.edtProvID->text(), "");
    EXPECT_TRUE(other.kind(0)->isChecked());
    other.close();
}

TEST_F(FindWindows, ClearThenConfirmAsksForEverything)
{
    // Seeds the memory directly, with a radio value that can't be read as an index, so the group
    // must fall back to its first button.
    FindInputMemory::Save("供应商档案条件", {{"edtProvID", "P1"}, {"edtNM", "x"}, {"chkStop", "1"}, {"rgKind", "x"}});
    TfrmProvFind w;
    w.show();
    EXPECT_TRUE(w.kind(0)->isChecked());   // a radio value that is not a number
    w.btnClear->click();
    EXPECT_EQ(w.edtProvID->text(), "");
    EXPECT_EQ(w.edtID->currentText(), "");
    EXPECT_TRUE(w.chkStop->isChecked());   // check boxes keep their state
    // Unticked by hand because the clear button leaves it on; otherwise OK would add the
    // Provider.State term and the condition would not be empty.
    w.chkStop->setChecked(false);
    w.btnOK->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
}

TEST_F(FindWindows, KeysEnterF2AndReset)
{
    TfrmProvFind w;
    w.show();
    QTest::keyClick(w.edtNM, Qt::Key_F2);
    EXPECT_EQ(w.picks, 1);
    w.chkStop->setChecked(true);
    w.chkOnPanel->setChecked(true);
    w.edtNM->setText("x");
    // Goes further than the clear button: it also unticks check boxes, including the one inside
    // the nested panel.
    w.ResetControls();
    EXPECT_FALSE(w.chkStop->isChecked());
    EXPECT_FALSE(w.chkOnPanel->isChecked());
    EXPECT_EQ(w.edtNM->text(), "");
    w.edtProvID->setText("P9");
    // Return acts like the OK button. The name box was reset to blank, so P9 is the single
    // parameter.
    QTest::keyClick(w.edtProvID, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_EQ(gDialog.FindConditionSql.params, QVariantList{"P9"});
}

TEST_F(FindWindows, UniversalQueryBuildsItsCondition)
{
    MsgRecorder msgs;
    // ShowOrder fixes the row numbers used below: 0 is Name, 1 is EditDate and 2 is LocateID.
    // FieldDes supplies the wording of the readable text and FieldNMCondition the column written
    // into the SQL.
    ExecuteSQL("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, ShowOrder, FieldNMCondition, FieldType, IsCondition)"
               " VALUES ('frmLoc', 'Name', '名称', 1, 'Locate.Name', 'S', 1),"
               " ('frmLoc', 'EditDate', '日期', 2, 'Locate.EditDate', 'D', 1),"
               " ('frmLoc', 'LocateID', '仓库', 3, 'Locate.LocateID', 'S', 1)");
    // A leftover from another window; opening this one has to remove it.
    gDialog.FindConditionSql = SqlCondition("old");
    TfrmCondition w;
    w.Setup("frmLoc", "select * from Locate");
    w.show();
    EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
    ASSERT_EQ(w.lstField->count(), 3);
    EXPECT_EQ(w.lstOperation->count(), 9);
    EXPECT_TRUE(w.edtValue->isVisible());

    w.lstOperation->setCurrentRow(8);  // 包含
    w.edtValue->setEditText("a'b");
    w.menuOr->trigger();
    EXPECT_EQ(w.edtValue->currentText(), "a'b");   // 或者 keeps the value
    w.lstField->setCurrentRow(2);
    // setCurrentRow does not emit itemClicked, so the signal a mouse click would send is raised by
    // hand to make the window switch to the field.
    emit w.lstField->itemClicked(w.lstField->currentItem());
    EXPECT_TRUE(w.edtValue->findText("101->总仓") >= 0);
    w.lstOperation->setCurrentRow(0);
    // Entries have the form code->name, and just the part before the arrow enters the condition:
    // "101->总仓" becomes '101'.
    w.edtValue->setEditText("101->总仓");
    w.menuOr->trigger();
    // This is the display form, with the value written in and its quote doubled. The condition
    // handed over further down binds the same value as "%a'b%" with a single quote.
    EXPECT_EQ(w.memCondition->toPlainText(), "Locate.Name LIKE '%a''b%' ESCAPE '\\'\n or \nLocate.LocateID = '101'");
    EXPECT_EQ(w.memChinese->toPlainText(), "名称包含a'b\n 或者 \n仓库等于101");

    // A date field swaps the text box for the date editor. Nothing is added for it, so the final
    // condition keeps its two terms.
    w.lstField->setCurrentRow(1);
    emit w.lstField->itemClicked(w.lstField->currentItem());
    EXPECT_TRUE(w.dtValue->isVisible());
    EXPECT_FALSE(w.edtValue->isVisible());

    w.ToolButton5->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_EQ(gDialog.FindConditionSql.sql, "(Locate.Name LIKE ? ESCAPE '\\' or Locate.LocateID = ?)");
    EXPECT_EQ(gDialog.FindConditionSql.params, (QVariantList{"%a'b%", "101"}));
    // The readable wording goes out through PickedValue, one line for each term or connector.
    EXPECT_EQ(gDialog.PickedValue.split('\n'), (QStringList{"名称包含a'b", " 或者 ", "仓库等于101"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(FindWindows, UniversalQueryConfirmReturnAndEmptyList)
{
    MsgRecorder msgs;
    // Type N makes the field numeric: 12 is written without quotes and "12x" is refused.
    ExecuteSQL("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, ShowOrder, FieldNMCondition, FieldType, IsCondition)"
               " VALUES ('frmLoc', 'MaxQty', '数量', 1, 'Locate.MaxQty', 'N', 1)");
    {
        TfrmCondition w;
        w.Setup("frmLoc", "");
        w.show();
        w.ToolButton5->click();   // nothing added, empty value
        EXPECT_EQ(gDialog.DialogConfirmed, 1);
        EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
    }
    {
        TfrmCondition w;
        w.Setup("frmLoc", "");
        w.show();
        w.edtValue->setEditText("12x");
        w.ToolButton5->click();   // a value left in the box is added first; a bad one keeps the window
        EXPECT_EQ(msgs.last(), "请输入正确的条件值");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        w.edtValue->setEditText("12");
        QTest::keyClick(w.edtValue->lineEdit(), Qt::Key_Return);   // Enter adds the line
        EXPECT_EQ(w.edtValue->currentText(), "");
        EXPECT_EQ(w.memCondition->toPlainText(), "Locate.MaxQty = 12");
        // Leaving this way drops the line already added: neither the condition nor its wording
        // reaches gDialog.
        w.ToolButton1->click();   // 返回
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
        EXPECT_TRUE(gDialog.PickedValue.isEmpty());
    }
    msgs.clear();
    TfrmCondition empty;
    empty.Setup("frmNone", "");
    empty.show();
    EXPECT_TRUE(msgs.anyStartsWith("万能条件列表为空，请先进入货品档案右键进行万能查询\r\r"));
}

TEST_F(FindWindows, WarehouseChooserStoresTheTickedCodes)
{
    MsgRecorder msgs;
    gLogin.CurrentUserId = "000";
    gLogin.IsSuperUser = true;
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('10101', '10101', '一店')");
    // Stored before the window opens, so that 101 shows up ticked when the choices are loaded.
    LocateScope::Save("frmStock", {"101"});
    {
        TfrmlocateFind w;
        w.LoadChosenLocates("frmStock");
        w.show();
        LocateChoiceModel* m = w.Choices();
        ASSERT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->checkedCodes(), QStringList{"101"});
        EXPECT_EQ(m->index(2, 1).data().toString(), "  10101");
        // The grid's titles, not the field names.
        for (const auto& [column, title] : {std::pair{0, "选择"}, {1, "仓库编号"}, {2, "仓库名称"}})
            EXPECT_EQ(m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(title));
        // Ticks all three rows. SpeedButton2 must then untick them, since ticking row 2 alone has
        // to save 10101 and nothing else.
        w.SpeedButton1->click();
        EXPECT_EQ(m->checkedCodes().size(), 3);
        w.SpeedButton2->click();
        m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        w.btnSave->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(LocateScope::Chosen("frmStock"), QStringList{"10101"});

    // An approved promotion under the key keeps the window open and the rows.
    ExecuteSQL("CREATE TABLE SalePromotion (POID VARCHAR(30), State VARCHAR(20))");
    // The table is created just above, after the first save, so that save ran without a
    // SalePromotion table and still had to succeed.
    ExecuteSQL("INSERT INTO SalePromotion (POID, State) VALUES ('frmStock', '已审核')");
    TfrmlocateFind w;
    w.LoadUserLocates("000");
    w.show();
    EXPECT_EQ(w.ScopeKey(), "000");
    // Replaces the user's scope with the key of the approved promotion, and it is this key that
    // makes the save refuse.
    w.LoadChosenLocates("frmStock");
    w.btnSave->click();
    EXPECT_EQ(msgs.last(), "已审核单据不能再选择促销仓库");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(LocateScope::Chosen("frmStock"), QStringList{"10101"});
    w.btnExit->click();
}

TEST_F(FindWindows, CodeBoxesShowTheirNamesAreCheckedAndPick)
{
    TfrmCodeFind w;
    const QString delivered = LookupFieldValue("Locate", "LocateID", "101", "Name");
    // With an empty delivered name the first case would pass even if the lookup returned nothing.
    ASSERT_FALSE(delivered.trimmed().isEmpty());
    struct Case {
        QString code, name;
        bool accepted;
    };
    // Blanks around a code are ignored, an empty code is accepted, and "000" is accepted as the
    // default even though it has no name. An unknown code is rejected with one message.
    for (const Case& c : {Case{" 101 ", delivered, true}, Case{"", "", true}, Case{"000", "", true},
                          Case{"NO-SUCH", "", false}}) {
        // Created anew for each case so that the count starts at zero.
        MsgRecorder msgs;
        w.edtLocateID->setText(c.code);
        EXPECT_EQ(w.edtLocate->text(), c.name) << c.code.toStdString();
        EXPECT_EQ(TfrmCodeFind::CodeAccepted(w.edtLocateID, w.edtLocate, "000"), c.accepted) << c.code.toStdString();
        EXPECT_EQ(msgs.count(), c.accepted ? 0 : 1) << c.code.toStdString();
        if (!c.accepted)
            EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为000");
    }

    // A double-click picks for the code box only; the name box just shows.
    for (QWidget* box : {static_cast<QWidget*>(w.edtLocateID), static_cast<QWidget*>(w.edtLocate)}) {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the window need not be shown and the event can live on
        // the stack.
        QApplication::sendEvent(box, &click);
    }
    EXPECT_EQ(w.picked, QList<QWidget*>{w.edtLocateID});

    // A lookup that fails leaves the name of the last code that had one.
    for (const auto& [code, name] : {std::pair<QString, QString>{"A1", "名A1"}, {"BAD", "名A1"}, {" B2", "名B2"},
                                     {"BAD", "名B2"}, {"", ""}}) {
        // The order of the pairs matters: BAD follows A1 and later B2, so the name that stays must
        // be the latest good one and not the first. The empty code at the end does clear the name.
        w.edtTypeID->setText(code);
        EXPECT_EQ(w.edtType->text(), name) << code.toStdString();
    }
}
