/*
 * Adds the accounting fields and rules of subjects to the tree editor base. ShowFields and
 * SaveFields carry the fields between record and controls, and each calls the base first for the
 * common ones. A confirm runs from btnOKClick, which asks the questions, through SaveRecord to
 * StoreRecord, which writes; m_moveVouchersFrom carries the user's answer between them. In pick
 * mode the double-click and the close each test the length of the chosen code.
 */
#include "fSubject.h"

#include "Globals.h"
#include "MsgBox.h"
#include "OptionsStore.h"
#include "PickerHooks.h"
#include "SubjectData.h"
#include "ZEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Builds a check box that stays hidden: the user does not see the mark, but its state still
// travels from ShowFields to SaveFields. It starts ticked, so a record saved before any was shown
// stores 1.
QCheckBox* mark(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    c->hide();
    return c;
}

// Only "1" counts as ticked, with blanks around it ignored; any other text reads as not ticked.
bool ticked(const RowValues& record, const char* column)
{
    return record.text(QString::fromLatin1(column)).trimmed() == QLatin1String("1");
}

} // namespace

TfrmSubject::TfrmSubject(QWidget* parent) : TfrmBaseTree(parent)
{
    setObjectName(QStringLiteral("frmSubject"));
    setWindowTitle(QStringLiteral("会计科目"));
    pgeData->setTabText(0, QStringLiteral("科目信息"));
    f_tblData = SubjectTreeTable();
    f_iExpandLevel = 1;
    FunctionId = QStringLiteral("Subject");

    auto* form = static_cast<QFormLayout*>(TabSheet1->layout());
    int row = 4; // after the status, the code, the name and the description
    auto* nature = new QWidget(TabSheet1);
    auto* natureLine = new QHBoxLayout(nature);
    natureLine->setContentsMargins(0, 0, 0, 0);
    rbnDebit = new QRadioButton(QStringLiteral("借方"), nature);
    rbnDebit->setObjectName(QStringLiteral("rbnDebit"));
    rbnLender = new QRadioButton(QStringLiteral("贷方"), nature);
    rbnLender->setObjectName(QStringLiteral("rbnLender"));
    auto* natures = new QButtonGroup(this);
    natures->addButton(rbnDebit);
    natures->addButton(rbnLender);
    natureLine->addWidget(rbnDebit);
    natureLine->addWidget(rbnLender);
    natureLine->addStretch(1);
    rbnDebit->setChecked(true);
    form->insertRow(row++, new QLabel(QStringLiteral("科目性质"), TabSheet1), nature);

    auto* locate = new QWidget(TabSheet1);
    auto* locateLine = new QHBoxLayout(locate);
    locateLine->setContentsMargins(0, 0, 0, 0);
    edtLocateID = new TZEdit(locate);
    edtLocateID->setObjectName(QStringLiteral("edtLocateID"));
    edtLocateID->setToolTip(QStringLiteral("双击或按F2可选择"));
    // Sends the box's events through eventFilter, which opens the picker.
    edtLocateID->installEventFilter(this);
    edtLocateNM = new TZEdit(locate);
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    edtLocateNM->setReadOnly(true);
    // The name only follows the code, so the box can be neither edited nor entered by Tab.
    edtLocateNM->setFocusPolicy(Qt::NoFocus);
    locateLine->addWidget(edtLocateID);
    locateLine->addWidget(edtLocateNM, 1);
    form->insertRow(row++, new QLabel(QStringLiteral("辅助核算"), TabSheet1), locate);

    chkLedgerLast = mark(TabSheet1, "chkLedgerLast", QStringLiteral("总帐末级科目"));
    ChkListLast = mark(TabSheet1, "ChkListLast", QStringLiteral("明细帐末级科目"));
    chkSum = mark(TabSheet1, "chkSum", QStringLiteral("计算小计"));

    auto* notes = new QLabel(QStringLiteral("采用业务数据自动生成凭证的用户请注意：\n"
                                            "1) 单据编号不要重复，可以采用前缀加以识别；\n"
                                            "2) 存货、应收款、应付款、预收预付款不需要建立子科目,\n"
                                            "由库存子系统和应收应付子系统进行明细科目专项核算!"),
                             TabSheet1);
    notes->setObjectName(QStringLiteral("lblNotes"));
    notes->setWordWrap(true);
    form->addRow(notes);

    // textChanged also fires on setText, so the name follows when ShowFields or pickLocate fills
    // the code. A failed lookup clears the name rather than leave that of the previous code.
    connect(edtLocateID, &QLineEdit::textChanged, this, [this](const QString& t) {
        try {
            edtLocateNM->setText(OptionsStore::LocateName(t));
        } catch (const SqlError&) {
            edtLocateNM->clear();
        }
        btnOK->setEnabled(!edtName->text().trimmed().isEmpty());
    });
    connect(edtLocateID, &QLineEdit::returnPressed, this, [this] {
        // Enter confirms only while chkReturn is ticked, and click() does nothing while the button
        // is disabled.
        if (chkReturn->isChecked())
            btnOK->click();
    });
}

void TfrmSubject::pickLocate()
{
    // An empty result keeps the warehouse already entered.
    const QString code = LocatePicker()(this).trimmed();
    if (!code.isEmpty())
        edtLocateID->setText(code);
}

bool TfrmSubject::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtLocateID) {
        if (e->type() == QEvent::MouseButtonDblClick ||
            (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)) {
            pickLocate();
            // The event ends here, so the box itself does not handle the double-click or the key
            // as well.
            return true;
        }
    }
    return TfrmBaseTree::eventFilter(o, e);
}

void TfrmSubject::ShowFields(const RowValues& record)
{
    TfrmBaseTree::ShowFields(record);
    edtLocateID->setText(record.text(QStringLiteral("LocateID")));
    (record.text(QStringLiteral("Type")).trimmed() == QStringLiteral("借") ? rbnDebit : rbnLender)->setChecked(true);
    chkLedgerLast->setChecked(ticked(record, "IsLedgerLast"));
    ChkListLast->setChecked(ticked(record, "IsListLast"));
    chkSum->setChecked(ticked(record, "IsSum"));
}

void TfrmSubject::SaveFields(QVariantMap& record)
{
    TfrmBaseTree::SaveFields(record);
    record.insert(QStringLiteral("LocateID"), edtLocateID->text());
    record.insert(QStringLiteral("Type"), rbnDebit->isChecked() ? QStringLiteral("借") : QStringLiteral("贷"));
    // The marks are stored as 1 or 0, the form that ticked reads back.
    record.insert(QStringLiteral("IsLedgerLast"), chkLedgerLast->isChecked() ? 1 : 0);
    record.insert(QStringLiteral("IsListLast"), ChkListLast->isChecked() ? 1 : 0);
    record.insert(QStringLiteral("IsSum"), chkSum->isChecked() ? 1 : 0);
}

void TfrmSubject::CopyFields(QVariantMap& dest, const RowValues& source)
{
    TfrmBaseTree::CopyFields(dest, source);
    // The values are copied as they are stored, without a detour through the controls.
    for (const char* column : {"Name", "Des", "Type", "IsLedgerLast", "IsListLast", "IsSum"}) {
        const QString c = QString::fromLatin1(column);
        dest.insert(c, source.value(c));
    }
}

void TfrmSubject::btnNewClick()
{
    TfrmBaseTree::btnNewClick();
    // Comes after the base call, so the code can be typed whatever state the base left the box in;
    // btnEditClick does the same.
    edtID->setEnabled(true);
}

void TfrmSubject::btnEditClick()
{
    TfrmBaseTree::btnEditClick();
    edtID->setEnabled(true);
}

void TfrmSubject::btnDelClick()
{
    // Without a selection the base only tests the button right.
    if (f_sCurID.isEmpty()) {
        TfrmBaseTree::btnDelClick();
        return;
    }
    // The root is known by its code "0" or its TreeID "1"; either one is enough to refuse.
    if (f_sCurID == QLatin1String("0") || f_sCurTreeID == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("根目录不能删除!"));
        return;
    }
    try {
        // Every subject the delete takes, not only the selected one.
        QStringList codes = f_tblData.SubtreeCodes(f_sCurTreeID);
        // With no codes found for the subtree, the selected subject is still checked, so the test
        // never runs on an empty list.
        if (codes.isEmpty())
            codes << f_sCurID;
        const QString refusal = SubjectDeleteRefusal(codes);
        if (!refusal.isEmpty()) {
            ShowMsgBox(refusal);
            return;
        }
    } catch (const SqlError&) {
        return; // shown by the SQL services
    }
    TfrmBaseTree::btnDelClick();
}

// Asks everything before anything is written. A new name that exists already needs a Yes, a name
// with parentheses is refused, and last comes the offer to move vouchers. Cancel on that offer
// does not stop the save; it only saves without moving them.
void TfrmSubject::btnOKClick()
{
    if (!confirmAllowed())
        return;
    const QString name = edtName->text().trimmed();
    try {
        // Only a new subject is tested: an edited one would find its own name.
        if (isNewStatus() && KeyValueExists(QStringLiteral("Subject"), QStringLiteral("Name"), name) &&
            ShowMsgBox(QStringLiteral("科目名称已经存在，确认存盘吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        if (name.contains(QLatin1Char('(')) || name.contains(QLatin1Char(')'))) {
            ShowMsgBox(QStringLiteral("科目名称不能包含小括号,可以用中括号代替!"));
            edtName->setFocus();
            return;
        }
        // The selected subject: the parent of a new one, or the one edited.
        const QString used = f_sCurID.trimmed();
        // Emptied before the question, so an earlier answer cannot move vouchers in this save.
        m_moveVouchersFrom.clear();
        if (SubjectVoucherMoveOffered(used) &&
            ShowMsgBox(QStringLiteral("科目代码") + used + QStringLiteral("已被使用,你希望用子科目自动更新凭证吗?") +
                           QStringLiteral("\r\r") +
                           QStringLiteral("(选择[取消]时，你需要手工修改凭证，在明细科目中输入子科目代码)"),
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            m_moveVouchersFrom = used;
    } catch (const SqlError&) {
        return; // shown by the SQL services
    }
    SaveRecord();
    // StoreRecord clears it too; this covers a SaveRecord that ends without getting there.
    m_moveVouchersFrom.clear();
}

bool TfrmSubject::StoreRecord(bool isNew, const QString& code, const QVariantMap& fields)
{
    // Takes its copy of the answer before the member is cleared on the next line; the other order
    // would lose the move.
    const SubjectConfirm confirm{m_moveVouchersFrom, code, chkLedgerLast->isChecked(), ChkListLast->isChecked()};
    m_moveVouchersFrom.clear(); // a continued new child asks again
    try {
        // The base's store is passed in as a function, so SaveSubject decides when it runs and can
        // join its own work to it.
        return SaveSubject(confirm, [&] { return TfrmBaseTree::StoreRecord(isNew, code, fields); });
    } catch (const SqlError&) {
        return false; // shown by the SQL services; nothing kept
    }
}

void TfrmSubject::tvwDataDblClick()
{
    // Stops the root, whose code "0" has one character, from being picked.
    if (f_bPickMode && f_sCurID.trimmed().size() < 2) {
        ShowMsgBox(QStringLiteral("你选择的不是一级科目,请重新选择!"));
        return;
    }
    TfrmBaseTree::tvwDataDblClick();
}

bool TfrmSubject::FormCloseQuery()
{
    const bool close = TfrmBaseTree::FormCloseQuery();
    // Stricter than the double-click: a code of two or three characters passes there, but here the
    // picked value is emptied. "1001" has four and is kept. The window still closes as the base
    // decided, and the opener finds nothing picked.
    if (f_bPickMode && f_sCurID.trimmed().size() < 4) {
        ShowMsgBox(QStringLiteral("请选择一级科目或其子科目(例:1001 现金)!"));
        gDialog.PickedValue.clear();
    }
    return close;
}
