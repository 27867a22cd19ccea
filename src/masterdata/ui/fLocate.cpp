/*
 * Edits the warehouse tree's records and keeps their codes consistent. Selecting a node fills the
 * record page through ShowFields, and SaveFields gathers the same inputs into a column map for the
 * base to store. Confirm and delete run their database checks first and reach the base only if
 * these pass; a failed query stops them too. Renumbering works apart from the record page: a
 * floating panel holds the old and new code, and its confirm button starts the change and then
 * updates the node's text.
 */
#include "fLocate.h"

#include "Globals.h"
#include "LocateData.h"
#include "MsgBox.h"
#include "ZEdit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

TZEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new TZEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TfrmLocate::TfrmLocate(QWidget* parent) : TfrmBaseTree(parent)
{
    setObjectName(QStringLiteral("frmLocate"));
    setWindowTitle(QStringLiteral("仓库门店档案"));
    f_tblData = LocateTreeTable();
    f_iExpandLevel = 1;
    FunctionId = QStringLiteral("Locate");

    // The cast relies on the base constructor having given TabSheet1 a form layout.
    auto* form = static_cast<QFormLayout*>(TabSheet1->layout());
    int row = 3; // after the status, the code and the name
    // Inserts at the running row and moves it on, so the order of the calls below is the order on
    // the page. It returns the label for callers that need to hide it later.
    auto addRow = [&](const QString& label, QWidget* field) {
        auto* l = new QLabel(label, TabSheet1);
        form->insertRow(row++, l, field);
        return l;
    };
    edtCodePre = edit(TabSheet1, "edtCodePre");
    addRow(QStringLiteral("代号"), edtCodePre);
    auto* notes = new QLabel(QStringLiteral("(仓库代号可为门店单据编号的前缀,可用数字或字母)\n(建议总仓编号为101)"),
                             TabSheet1);
    form->insertRow(row++, notes);
    edtManager = edit(TabSheet1, "edtManager");
    addRow(QStringLiteral("联系人"), edtManager);
    edtTel = edit(TabSheet1, "edtTel");
    addRow(QStringLiteral("电话"), edtTel);
    edtAddress = edit(TabSheet1, "edtAddress");
    addRow(QStringLiteral("地址"), edtAddress);
    // The base's 说明 row moves to its place among the warehouse's fields.
    const QFormLayout::TakeRowResult des = form->takeRow(edtDes);
    // takeRow leaves the label and the field alive and hands over just their layout items, which
    // are deleted here. Both widgets can then be inserted again.
    delete des.labelItem;
    delete des.fieldItem;
    form->insertRow(row++, Label3, edtDes);

    auto* types = new QWidget(TabSheet1);
    auto* typesLine = new QHBoxLayout(types);
    typesLine->setContentsMargins(0, 0, 0, 0);
    LocateTypes = new QButtonGroup(this);
    // The caption is also the value stored in LocateType: ShowFields ticks the button whose text
    // equals the column, and SaveFields writes that text back. Rewording a caption would leave
    // existing rows without a tick.
    auto radio = [&](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, types);
        r->setObjectName(QString::fromLatin1(name));
        typesLine->addWidget(r);
        LocateTypes->addButton(r);
        return r;
    };
    rbnSelf = radio("rbnSelf", QStringLiteral("自营店"));
    rbnOut = radio("rbnOut", QStringLiteral("加盟店"));
    rbnOther = radio("rbnOther", QStringLiteral("合营店"));
    addRow(QStringLiteral("类型"), types);

    edtBandType = new QComboBox(TabSheet1);
    edtBandType->setObjectName(QStringLiteral("edtBandType"));
    // These texts are stored as they stand in BandType; the empty first entry means no wave.
    edtBandType->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    lblBandType = addRow(QStringLiteral("上货波段"), edtBandType);
    // Only the shop window offers the stocking wave.
    lblBandType->hide();
    edtBandType->hide();

    ChkIsOutByStock = new QCheckBox(QStringLiteral("出货单不关联库存"), TabSheet1);
    ChkIsOutByStock->setObjectName(QStringLiteral("ChkIsOutByStock"));
    form->insertRow(row++, ChkIsOutByStock, new QLabel(QStringLiteral("（默认不打勾）"), TabSheet1));
    ChkState = new QComboBox(TabSheet1);
    ChkState->setObjectName(QStringLiteral("ChkState"));
    // The state column holds these texts too, so a changed wording no longer matches saved rows.
    ChkState->addItems({QStringLiteral("正常"), QStringLiteral("呆滞"), QStringLiteral("停用")});
    addRow(QStringLiteral("当前状态"), ChkState);

    // The casts give the list one element type, which the braces need. An edit in one of these
    // boxes enables the confirm button only while the name is not blank, and Enter confirms only
    // with chkReturn ticked.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtCodePre), static_cast<QLineEdit*>(edtManager),
                         static_cast<QLineEdit*>(edtTel), static_cast<QLineEdit*>(edtAddress),
                         static_cast<QLineEdit*>(edtDes)}) {
        connect(e, &QLineEdit::textChanged, this, [this] { btnOK->setEnabled(!edtName->text().trimmed().isEmpty()); });
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (chkReturn->isChecked())
                btnOK->click();
        });
    }
    // Leaving the name box is what fills an empty branch code, see edtNameExit.
    edtName->installEventFilter(this);

    // 修改编号: the inherited save button and a pop-up item open the panel.
    btnSave->setText(QStringLiteral("修改编号"));
    btnSave->setProperty("kvBuiltInCaption", QStringLiteral("修改编号"));
    btnSave->show();
    // btnSaveClick is virtual, so a derived window's override runs here and from N2 although the
    // base method is named.
    connect(btnSave, &QToolButton::clicked, this, &TfrmLocate::btnSaveClick);
    N2 = PopupMenu1->addAction(QStringLiteral("修改编号"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N2, &QAction::triggered, this, &TfrmLocate::btnSaveClick);

    PanelModify = new QFrame(this);
    PanelModify->setObjectName(QStringLiteral("PanelModify"));
    PanelModify->setFrameShape(QFrame::Panel);
    PanelModify->setFrameShadow(QFrame::Raised);
    PanelModify->setAutoFillBackground(true);
    auto* grid = new QGridLayout(PanelModify);
    edtOldID = edit(PanelModify, "edtOldID");
    edtOldID->setReadOnly(true);
    edtNewID = edit(PanelModify, "edtNewID");
    grid->addWidget(new QLabel(QStringLiteral("原编号"), PanelModify), 0, 0);
    grid->addWidget(edtOldID, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新编号"), PanelModify), 1, 0);
    grid->addWidget(edtNewID, 1, 1);
    SpeedButton1 = new QToolButton(PanelModify);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("确认"));
    SpeedButton2 = new QToolButton(PanelModify);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("取消"));
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch(1);
    panelButtons->addWidget(SpeedButton1);
    panelButtons->addWidget(SpeedButton2);
    grid->addLayout(panelButtons, 2, 0, 1, 2);
    PanelModify->adjustSize();
    // The panel is in no layout, so it keeps this position until it is dragged.
    PanelModify->move(120, 60);
    PanelModify->hide();
    PanelModify->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmLocate::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmLocate::SpeedButton2Click);
}

// The type buttons, the stock check box and the state list are not among these, so a lock built on
// this list does not reach them.
QList<QWidget*> TfrmLocate::textBoxes() const
{
    return {edtID, edtName, edtCodePre, edtManager, edtTel, edtAddress, edtDes, edtBandType};
}

void TfrmLocate::ShowFields(const RowValues& record)
{
    TfrmBaseTree::ShowFields(record);
    edtID->setReadOnly(true); // a code changes only through 修改编号
    edtName->setText(record.text(QStringLiteral("Name")));
    edtCodePre->setText(record.text(QStringLiteral("CodePre")));
    edtManager->setText(record.text(QStringLiteral("Manager")));
    edtTel->setText(record.text(QStringLiteral("Tel")));
    edtAddress->setText(record.text(QStringLiteral("Address")));
    // findText gives -1 for a text not in the list, and max turns that into 0, the empty entry. A
    // stored 2 selects index 2, a stored 7 the empty one.
    edtBandType->setCurrentIndex(std::max(0, edtBandType->findText(record.text(QStringLiteral("BandType")).trimmed())));
    ChkIsOutByStock->setChecked(record.value(QStringLiteral("IsOutByStock")).toInt() != 0);
    const QString type = record.text(QStringLiteral("LocateType")).trimmed();
    // No type ticked when the row has none of the three.
    LocateTypes->setExclusive(false);
    for (QAbstractButton* b : LocateTypes->buttons())
        b->setChecked(b->text() == type);
    // An exclusive group does not let its ticked button be unticked, hence the switch-off around
    // the loop. Switched on again, a click on one type clears the others.
    LocateTypes->setExclusive(true);
    // A state outside the list gives -1, which leaves the box blank.
    ChkState->setCurrentIndex(ChkState->findText(record.text(QStringLiteral("state")).trimmed()));
}

void TfrmLocate::ClearFields()
{
    TfrmBaseTree::ClearFields();
    // Undoes the read-only set by ShowFields, since a new record needs its code typed.
    edtID->setReadOnly(false);
    for (TZEdit* e : {edtCodePre, edtManager, edtTel, edtAddress})
        e->clear();
    edtBandType->setCurrentIndex(0);
    edtName->setFocus();
}

void TfrmLocate::SaveFields(QVariantMap& record)
{
    TfrmBaseTree::SaveFields(record);
    record.insert(QStringLiteral("Name"), edtName->text().trimmed());
    record.insert(QStringLiteral("CodePre"), edtCodePre->text().trimmed());
    record.insert(QStringLiteral("Manager"), edtManager->text().trimmed());
    record.insert(QStringLiteral("Tel"), edtTel->text().trimmed());
    record.insert(QStringLiteral("Address"), edtAddress->text().trimmed());
    record.insert(QStringLiteral("BandType"), edtBandType->currentText().trimmed());
    record.insert(QStringLiteral("IsOutByStock"), ChkIsOutByStock->isChecked() ? 1 : 0);
    // With no type ticked the column is not set here, so no empty type is written in its place.
    if (QAbstractButton* ticked = LocateTypes->checkedButton())
        record.insert(QStringLiteral("LocateType"), ticked->text());
    record.insert(QStringLiteral("state"), ChkState->currentText().trimmed());
}

// Copies a fixed set of columns from the source row. The branch code is taken from the key already
// in dest, so the new code must be there before the last line runs; a copy stored as 105 gets
// branch code 105.
void TfrmLocate::CopyFields(QVariantMap& dest, const RowValues& source)
{
    TfrmBaseTree::CopyFields(dest, source);
    for (const char* column : {"Name", "Des", "Area", "MaxQty", "Tel", "Address", "BandType", "LocateType"}) {
        const QString c = QString::fromLatin1(column);
        dest.insert(c, source.value(c));
    }
    // The copy gets a branch code of its own.
    dest.insert(QStringLiteral("CodePre"), dest.value(f_tblData.keyField));
}

void TfrmLocate::btnOKClick()
{
    try {
        // Any result other than Ok puts the focus back on the branch code and saves nothing.
        if (CheckCodePre(edtID->text(), edtCodePre->text()) != CodePreCheck::Ok) {
            edtCodePre->setFocus();
            return;
        }
    } catch (const SqlError&) {
        return; // shown by the SQL services
    }
    TfrmBaseTree::btnOKClick();
}

// Checks the whole subtree, not just the selected node, because deleting a node takes its
// descendants along.
void TfrmLocate::btnDelClick()
{
    if (f_sCurID.isEmpty())
        return;
    // The root goes straight to the base, which refuses it.
    if (f_sCurID != QLatin1String("1")) {
        try {
            QStringList codes = f_tblData.SubtreeCodes(f_sCurTreeID);
            // Without codes from the subtree query, the selected code is still checked, so the
            // refusal test never gets an empty list.
            if (codes.isEmpty())
                codes << f_sCurID;
            const QString refusal = LocateDeleteRefusal(codes);
            if (!refusal.isEmpty()) {
                ShowMsgBox(refusal);
                return;
            }
        } catch (const SqlError&) {
            return;
        }
    }
    TfrmBaseTree::btnDelClick();
}

// Replaces the base's deletion step with the warehouse's own; the window title goes along as an
// argument.
bool TfrmLocate::DeleteSubtree(const QString& treeId)
{
    return DeleteLocateSubtree(f_tblData, treeId, windowTitle());
}

void TfrmLocate::btnSaveClick()
{
    if (!buttonRight(QStringLiteral("修改编号")))
        return;
    if (!tvwData->currentItem() || f_sCurID.isEmpty())
        return;
    // The old code is copied into the panel at this moment. The panel does not block the tree, so
    // confirming later works on this code even if another node has been selected meanwhile.
    edtOldID->setText(f_sCurID);
    edtNewID->clear();
    PanelModify->raise();
    PanelModify->show();
    edtNewID->setFocus();
}

void TfrmLocate::SpeedButton2Click()
{
    PanelModify->hide();
}

void TfrmLocate::SpeedButton1Click()
{
    const QString newCode = edtNewID->text().trimmed();
    // Any result but Done leaves the panel open with the typed code, so the user can correct it
    // and try again.
    if (RenumberCode(LocateRenumbering(), edtOldID->text(), newCode) != RenumberResult::Done)
        return;
    // The node is looked up by its old code, so this must come before its text changes. The name
    // part is kept and joined with the new code.
    if (QTreeWidgetItem* item = NodeOfCode(edtOldID->text()))
        item->setText(0, TreeTable::SavedNodeText(TreeTable::NameOfText(item->text(0)), newCode));
    PanelModify->hide();
    // Runs after the text has been replaced, so whatever it reads from the node carries the new
    // code.
    tvwDataChange();
    ShowMsgBox(QStringLiteral("修改编号成功"));
}

// Proposes the code as branch code when the name is left: code 101 with an empty box gives 101. A
// branch code already typed stays.
void TfrmLocate::edtNameExit()
{
    if (edtCodePre->text().trimmed().isEmpty())
        edtCodePre->setText(edtID->text());
}

bool TfrmLocate::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtName && e->type() == QEvent::FocusOut)
        edtNameExit();
    if (o == PanelModify) {
        // The panel is dragged by any point of its surface.
        if (e->type() == QEvent::MouseButtonPress) {
            // Stores the distance from the panel's corner to the pointer. Pressed at (500, 300)
            // with the panel at (120, 60) it is (380, 240); moving to (510, 320) then puts the
            // panel at (130, 80).
            m_dragFrom = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - PanelModify->pos();
            return true;
        }
        if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
            PanelModify->move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_dragFrom);
            return true;
        }
    }
    // A focus change on the name box also ends up here, so the base still gets it.
    return TfrmBaseTree::eventFilter(o, e);
}
