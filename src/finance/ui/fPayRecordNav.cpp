/*
 * Runs the editing of a single record of a partner, subject, amount and date through its life:
 * new, saved, posted. The storing, posting and loading themselves are left to WriteRecord,
 * PostRecord and ShowRecord, while this code guards the steps around them. The caption in
 * lblBillStatus doubles as the record's state, which saving and posting test before they act.
 * p_bIsModified tells whether there is anything to save, and m_loading keeps values set by code
 * from counting as typing. ShowPosted switches the form between editable and locked, and a caller
 * showing a new record must disable posting again after it.
 */
#include "fPayRecordNav.h"

#include "BillStates.h"
#include "DbRetry.h"
#include "EventLog.h"
#include "FormSupport.h"
#include "fBaseList.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayBillData.h"
#include "PlaceEdit.h"
#include "Rights.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StaffPicker.h"
#include "ToldOnce.h"
#include "ZFieldText.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// These captions are more than display text: btnConfirmClick compares the status label with kNew
// to refuse an unsaved record, so a changed label must still compare equal to the constant.
const QString kSaved = QStringLiteral("已保存,未入帐!");
const QString kNew = QStringLiteral("新单");

QLabel* recLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 84)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // A label is 18 high and an input 22, so the shift of 2 centres the label on its row. For the
    // row at 44 the input covers 44 to 66 and the label 46 to 64.
    l->setGeometry(x, y + 2, w, 18);
    return l;
}

QString dateFormat()
{
    // An empty date setting falls back to yyyy-MM-dd, so the date box and the edit label do not
    // end up with an empty format.
    return gSettings.DateFormatStr.isEmpty() ? QStringLiteral("yyyy-MM-dd") : QtDateFormat(gSettings.DateFormatStr);
}

} // namespace

TfrmPayRecordNav::TfrmPayRecordNav(QWidget* parent) : TfrmBaseDataNav(parent)
{
    QWidget* p = PanelRight;
    // Rows of 30 points; labels at the left, the partner's name beside its code.
    lblTitle->setGeometry(16, 8, 300, 24);
    QFont big = lblTitle->font();
    big.setPointSize(14);
    big.setBold(true);
    lblTitle->setFont(big);
    lblID->hide();
    // Row i starts at 44 + 30 * i: row 0 at 44, row 3 at 134 and row 10 at 344. Rows 6 and 9 are
    // left empty here as gaps between the groups.
    auto y = [](int i) { return 44 + 30 * i; };
    Label1->setGeometry(16, y(0) + 2, 84, 18);
    edtID->setGeometry(104, y(0), 140, 22);
    Label24->setGeometry(16, y(1) + 2, 84, 18);
    edtShortNm->setGeometry(104, y(1), 140, 22);
    Label11->hide();
    edtNM->setGeometry(250, y(1), 260, 22);
    edtNM->setReadOnly(true);
    lblSubjectID = recLabel(p, "lblSubjectID", QStringLiteral("对应科目..."), 16, y(2));
    edtSubjectID = PlaceEdit(p, "edtSubjectID", 104, y(2), 140);
    edtSubject = PlaceEdit(p, "edtSubject", 250, y(2), 260);
    edtSubject->setReadOnly(true);
    lblTotal = recLabel(p, "lblTotal", QString(), 16, y(3));
    edtTotal = PlaceEdit(p, "edtTotal", 104, y(3), 140);
    // The amount is kept as typed and read at 存盘 (no key filter makes
    // "1e400" into 1400).
    lblTotal->setBuddy(edtTotal);
    lblDate = recLabel(p, "lblDate", QString(), 16, y(4));
    edtDate = new QDateEdit(p);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setCalendarPopup(true);
    edtDate->setDisplayFormat(dateFormat());
    edtDate->setGeometry(104, y(4), 140, 22);
    lblDes = recLabel(p, "lblDes", QStringLiteral("备    注"), 16, y(5));
    edtDes = PlaceEdit(p, "edtDes", 104, y(5), 406);
    lblTabNM = recLabel(p, "lblTabNM", QStringLiteral("制 单..."), 16, y(7));
    edtTabNM = PlaceEdit(p, "edtTabNM", 104, y(7), 140);
    lblDeliver = recLabel(p, "lblDeliver", QString(), 270, y(7));
    edtDeliver = PlaceEdit(p, "edtDeliver", 358, y(7), 152);
    lblManager = recLabel(p, "lblManager", QStringLiteral("审  批..."), 16, y(8));
    edtManager = PlaceEdit(p, "edtManager", 104, y(8), 140);
    lblStatusCaption = recLabel(p, "lblStatusCaption", QStringLiteral("状态:"), 16, y(10), 40);
    lblBillStatus = recLabel(p, "lblBillStatus", kNew, 60, y(10), 200);
    lblEditCaption = recLabel(p, "lblEditCaption", QStringLiteral("最后修改:"), 270, y(10), 64);
    lblEditDate = recLabel(p, "lblEditDate", QString(), 338, y(10), 220);
    shpState = new QFrame(p);
    shpState->setObjectName(QStringLiteral("shpState"));
    shpState->setFrameShape(QFrame::Box);
    shpState->setStyleSheet(QStringLiteral("color: red"));
    shpState->setGeometry(430, 6, 80, 30);
    lblState = recLabel(p, "lblState", BillState::Posted, 440, 10, 60);
    lblState->setStyleSheet(QStringLiteral("color: red"));
    lblState->setAlignment(Qt::AlignCenter);
    AddPickInput(edtShortNm);
    AddPickInput(edtSubjectID);
    for (QLineEdit* e : {edtTabNM, edtDeliver, edtManager})
        AddPickInput(e);

    // Buttons: 保存, 新单, 入帐, the moves, 打印, 设置, 返回.
    setButtonCaption(btnNew, kNew);
    popNew->setText(kNew);
    setButtonCaption(btnPageSetup, QStringLiteral("设置"));
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral("入帐"), QStringLiteral("确认入帐"));
    popConfirm = AddPopupItem(PopupMenu1, this, QStringLiteral("入帐"), {}, [this] { btnConfirmClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    for (QToolButton* b : {btnRefresh, btnNowPage, btnCopy, btnPaste})
        b->hide();
    // The two menu entries are hidden and also lose their keys, so that no shortcut is left bound
    // to them.
    popEdit->setVisible(false);
    popEdit->setShortcut(QKeySequence());
    popLocate->setEnabled(false);
    popLocate->setVisible(false);
    popLocate->setShortcut(QKeySequence());
    // F5 and F2 are bound without a menu. F2 checks the panel because the key would otherwise
    // still open a picker on a posted record, whose inputs are locked.
    AddPopupItem(nullptr, this, QString(), QKeySequence(Qt::Key_F5), [this] { RefreshRecord(); });
    AddPopupItem(nullptr, this, QString(), QKeySequence(Qt::Key_F2), [this] {
        if (PanelRight->isEnabled())
            PickForField();
    });

    // Typing marks the record modified; the codes show their names.
    for (QLineEdit* e : {edtID, edtShortNm, edtSubjectID, edtTotal, edtDes, edtTabNM, edtDeliver, edtManager})
        WatchInput(e);
    connect(edtDate, &QDateEdit::dateChanged, this, [this] { markModified(); });
    // The name lookups do not look at m_loading, so loading a record by its codes fills in the
    // partner and subject names as well.
    connect(edtShortNm, &QLineEdit::textChanged, this, [this](const QString& code) { edtNM->setText(PartnerName(code)); });
    connect(edtSubjectID, &QLineEdit::textChanged, this, [this](const QString& code) {
        edtSubject->setText(LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), code.trimmed(),
                                             QStringLiteral("Name")));
    });
    connect(edtShortNm, &QLineEdit::returnPressed, this, [this] { LookupPartner(); });
    // AddPickInput has already installed this filter on the box. Qt keeps a filter object once per
    // watched object, so an event still arrives a single time.
    edtShortNm->installEventFilter(this);
    resize(760, 500);
}

// Sets up an empty new record. The values are set under m_loading so that the form does not open
// as modified, and the base's FormCreate runs before them.
void TfrmPayRecordNav::FormCreate()
{
    TfrmBaseDataNav::FormCreate();
    m_loading = true;
    edtID->clear();
    edtTotal->setText(QStringLiteral("0.00"));
    const QDate today = QDate::currentDate();
    edtDate->setDate(today);
    edtTabNM->setText(gLogin.CurrentUserName);
    lblEditDate->setText(gLogin.CurrentUserName + QLatin1Char(' ') + today.toString(dateFormat()));
    lblBillStatus->setText(kNew);
    // This code passes leavePartner even when it has no name, so the user can leave the untouched
    // box without a message.
    edtShortNm->setText(QStringLiteral("000"));
    m_loading = false;
    ShowPosted(false);
    // Posting has to be switched off after ShowPosted(false), which enables it; a record that has
    // not been saved has nothing to post.
    btnConfirm->setEnabled(false);
    popConfirm->setEnabled(false);
    g_bIsNew = true;
    p_bIsModified = false;
}

void TfrmPayRecordNav::FormShow()
{
    TfrmBaseDataNav::FormShow();
    // The number box is disabled once a record has been stored or shown, and a disabled widget
    // cannot take the focus, so the partner box gets it instead.
    if (edtID->isEnabled())
        edtID->setFocus();
    else
        edtShortNm->setFocus();
}

// Both steps are needed: the filter delivers the double-click, and eventFilter acts on it only for
// inputs in m_pickInputs.
void TfrmPayRecordNav::AddPickInput(QLineEdit* input)
{
    m_pickInputs << input;
    input->installEventFilter(this);
}

void TfrmPayRecordNav::WatchInput(QLineEdit* input)
{
    connect(input, &QLineEdit::textChanged, this, [this] { markModified(); });
}

// PickStaff runs its dialog through this method, so an override would change how that dialog is
// run as well.
void TfrmPayRecordNav::ExecPicker(QDialog* dialog)
{
    dialog->exec();
}

QString TfrmPayRecordNav::PickStaff()
{
    return PickStaffName(this, true, [this](QDialog* dialog) { ExecPicker(dialog); }).trimmed();
}

// Serves two purposes: a double-click on a registered input opens its picker, and leaving the
// partner box checks the code. Both are skipped while the panel is disabled, as it is for a posted
// record.
bool TfrmPayRecordNav::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::MouseButtonDblClick && m_pickInputs.contains(edit)
        && PanelRight->isEnabled()) {
        // The focus is set before the picker opens, since PickForField is not told which input was
        // meant. Returning true consumes the double-click, so the line edit does not also select a
        // word.
        edit->setFocus();
        PickForField();
        return true;
    }
    // Leaving for a message box or another window is not leaving the input.
    if (watched == edtShortNm && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && PanelRight->isEnabled())
            leavePartner();
    }
    return TfrmBaseDataNav::eventFilter(watched, event);
}

// A partner counts as known when the name box, which follows the code, is not blank. The code 000
// is let through without a name; for others the message is shown and the focus comes back.
void TfrmPayRecordNav::leavePartner()
{
    if (edtNM->text().trimmed().isEmpty() && edtShortNm->text().trimmed() != QLatin1String("000")) {
        ShowMsgBox(PartnerMissingText());
        edtShortNm->setFocus();
    }
}

void TfrmPayRecordNav::markModified()
{
    if (!m_loading)
        p_bIsModified = true;
}

// Posted and editable are exact opposites here: saving, posting and the input panel go off
// together while the frame and its label appear. Passing false also enables posting, whatever the
// record's state, so the new-record paths turn it off afterwards.
void TfrmPayRecordNav::ShowPosted(bool posted)
{
    btnConfirm->setEnabled(!posted);
    popConfirm->setEnabled(!posted);
    btnSave->setEnabled(!posted);
    popSave->setEnabled(!posted);
    PanelRight->setEnabled(!posted);
    shpState->setVisible(posted);
    lblState->setVisible(posted);
}

QLabel* TfrmPayRecordNav::AddLabel(const char* name, const QString& text, int x, int y, int w)
{
    return recLabel(PanelRight, name, text, x, y, w);
}

QLineEdit* TfrmPayRecordNav::AddEdit(const char* name, int x, int y, int w)
{
    return PlaceEdit(PanelRight, name, x, y, w);
}

// Hands the subject code last left in the box to PayBillData under this form's m_subjectSlot.
void TfrmPayRecordNav::FormClose()
{
    TfrmBaseDataNav::FormClose();
    PayBillData::RememberSubject(m_subjectSlot, edtSubjectID->text());
}

// The codes, number and amount are trimmed because they are compared or parsed, while the remark
// and the names are kept as typed. State, operator and edit time are not touched, so the caller's
// values for them remain.
void TfrmPayRecordNav::ReadInputs(PayAdjustData::PayRecord& r) const
{
    r.number = edtID->text().trimmed();
    r.partnerId = edtShortNm->text().trimmed();
    r.subjectId = edtSubjectID->text().trimmed();
    r.total = edtTotal->text().trimmed();
    r.date = edtDate->date();
    r.des = edtDes->text();
    r.tabNm = edtTabNM->text();
    r.payNm = edtDeliver->text();
    r.gm = edtManager->text();
}

// The inputs are filled under m_loading, and ShowStored comes last because it locks the form by
// state and clears the modified flag.
void TfrmPayRecordNav::ShowValues(const PayAdjustData::PayRecord& r)
{
    m_loading = true;
    edtID->setText(r.number);
    edtShortNm->setText(r.partnerId);
    edtTotal->setText(r.total);
    edtDate->setDate(r.date);
    edtSubjectID->setText(r.subjectId);
    edtTabNM->setText(r.tabNm);
    edtDeliver->setText(r.payNm);
    edtManager->setText(r.gm);
    edtDes->setText(r.des);
    m_loading = false;
    ShowStored(r.state, r.operatorName, r.editDate);
}

void TfrmPayRecordNav::ShowStored(const QString& state, const QString& operatorName, const QDateTime& editTime)
{
    lblBillStatus->setText(state);
    lblEditDate->setText(operatorName + QLatin1Char(' ') + editTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Just the exact posted caption locks the form; with another state the record stays editable
    // and can be posted.
    ShowPosted(state == BillState::Posted);
    edtID->setEnabled(false);
    // A shown record is saved over its own row.
    g_bIsNew = false;
    p_bIsModified = false;
}

// Turns the outcome of a write into what the user sees, and returns true for Ok alone. For a
// rejected input it merely moves the focus to the box concerned and shows no message of its own.
bool TfrmPayRecordNav::TakeSaveResult(PayAdjustData::Check check, const PayAdjustData::PayRecord& saved)
{
    using PayAdjustData::Check;
    switch (check) {
    case Check::Ok:
        // The number is put back because the stored one may differ from what was typed. m_loading
        // keeps this from marking the record modified just after it was saved.
        m_loading = true;
        edtID->setText(saved.number);
        lblEditDate->setText(saved.operatorName + QLatin1Char(' ')
                             + saved.editDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        m_loading = false;
        return true;
    case Check::Number: edtID->setFocus(); break;
    case Check::Partner: edtShortNm->setFocus(); break;
    case Check::Amount: edtTotal->setFocus(); break;
    case Check::Subject: edtSubjectID->setFocus(); break;
    case Check::Failed:
        // The failure message is left out when m_saveContention reports that the user has already
        // been told, so one failed save does not bring up two boxes.
        if (!m_saveContention.told())
            ShowMsgBox(QStringLiteral("%1 失败！").arg(QStringLiteral("存盘")));
        break;
    }
    return false;
}

// Return in the partner box resolves what was typed. One match replaces the text and several open
// the picker. With none the text stays, and moving on to the next input triggers the check in
// leavePartner.
void TfrmPayRecordNav::LookupPartner()
{
    QString found = edtShortNm->text().trimmed();
    const int matches = FindPartner(found);
    if (matches == 1)
        edtShortNm->setText(found);
    else if (matches > 1)
        PickForField();
    focusNextChild();
}

bool TfrmPayRecordNav::btnSaveClick()
{
    // 保存 passes with any right that lets the user write the record.
    if (CheckRights && !gLogin.IsSuperUser
        && !HasButtonRight(RightsText, kNew) && !HasButtonRight(RightsText, QStringLiteral("修改"))
        && !HasButtonRight(RightsText, QStringLiteral("保存"))) {
        ShowMsgBox(QStringLiteral("你无此按钮的权限!"));
        return false;
    }
    if (lblBillStatus->text() == BillState::Posted) {
        ShowMsgBox(QStringLiteral("已经确认入帐的单据不能再作修改!\r\r如有必要，可用负数进行冲减!"));
        return false;
    }
    // Nothing to save counts as success, so callers that go on after a true result are not stopped
    // by an unchanged record.
    if (!p_bIsModified)
        return true;
    // The flag stays true on every failed return below and is cleared once the record is written.
    f_bKeepOpen = true;
    bool written = false;
    // Each save starts with a fresh watch; one left from an earlier attempt could make
    // TakeSaveResult suppress the message for this failure.
    m_saveContention = ContentionWatch();
    // An amount that cannot be read ends the save before anything is written.
    if (!TypedAmount(edtTotal, BoxCaption(edtTotal)))
        return false;
    try {
        written = WriteRecord();
    } catch (const SqlError&) {
        // Shown and logged by the SQL layer; nothing was kept.
        ShowMsgBox(QStringLiteral("%1 失败！").arg(QStringLiteral("存盘")));
        return false;
    }
    if (!written)
        return false;
    // From here the record exists in storage: the next save goes over its own row, the number can
    // no longer be edited, and posting becomes possible. The new status caption is what lets
    // btnConfirmClick past its test for a new record.
    g_bIsNew = false;
    p_bIsModified = false;
    f_bKeepOpen = false;
    gDialog.DataSavedFlag = 1;
    lblBillStatus->setText(kSaved);
    edtID->setEnabled(false);
    btnConfirm->setEnabled(true);
    popConfirm->setEnabled(true);
    // The record is already stored, so a failed log entry is swallowed and does not turn the save
    // into a failure.
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(btnSave), QString(), edtNM->text());
    } catch (const SqlError&) {
    }
    ShowMsgBox(QStringLiteral("%1 完成！").arg(QStringLiteral("存盘"))
               + QStringLiteral("\r\r存盘只是将数据保存，入帐将正式确认单据生效！"));
    return true;
}

void TfrmPayRecordNav::btnNewClick()
{
    if (!CheckButtonRight(kNew))
        return;
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(btnNew));
    } catch (const SqlError&) {
    }
    // Unsaved input is dealt with before any box is cleared. Cancel keeps the record as it is, Yes
    // goes on only if the save succeeded, and No drops the changes.
    if (p_bIsModified) {
        const int answer = ShowMsgBox(QStringLiteral("%1已被修改,是否保存？").arg(QStringLiteral("数据")),
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES && !btnSaveClick())
            return;
    }
    m_loading = true;
    PanelRight->setEnabled(true);
    edtID->setEnabled(true);
    edtID->clear();
    edtShortNm->clear();
    edtTotal->setText(QStringLiteral("0.00"));
    // ResetForNew runs while m_loading is still set, so the inputs it changes do not mark the new
    // record modified.
    ResetForNew();
    lblBillStatus->setText(kNew);
    m_loading = false;
    // This order matters: ShowPosted(false) unlocks the form and enables posting, and the two
    // lines after it take posting back until the first save.
    ShowPosted(false);
    btnConfirm->setEnabled(false);
    popConfirm->setEnabled(false);
    p_bIsModified = false;
    f_bKeepOpen = false;
    g_bIsNew = true;
    edtID->setFocus();
}

void TfrmPayRecordNav::RefreshRecord()
{
    if (ShowMsgBox(QStringLiteral("刷新将使数据恢复到上次保存的状态，\r\r确认继续吗?"), MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    if (g_bIsNew) {
        // Clearing the flag first keeps btnNewClick from offering to save the very input the user
        // has just agreed to drop.
        p_bIsModified = false;
        btnNewClick();
    } else {
        // A stored record is read again by its number, which is reliable here because the number
        // box is disabled once a record is stored.
        ShowRecord(edtID->text());
    }
    p_bIsModified = false;
    f_bKeepOpen = false;
}

void TfrmPayRecordNav::btnConfirmClick()
{
    if (!CheckButtonRight(QStringLiteral("确认入帐")))
        return;
    // The state is judged by the status caption. A posted or new record is turned away with its
    // own message, and other captions pass, such as the one a save sets.
    const QString state = lblBillStatus->text();
    if (state == BillState::Posted) {
        ShowMsgBox(QStringLiteral("此单已经入帐，不能重复执行[入帐]操作!"));
        return;
    }
    if (state == kNew) {
        ShowMsgBox(QStringLiteral("此单是新单，在入帐之前，请先执行[保存]操作!"));
        return;
    }
    if (p_bIsModified) {
        const int answer =
            ShowMsgBox(QStringLiteral("%1已被修改,是否保存？").arg(PostNoun()), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // Only what is stored is posted: a save that stopped ends here.
        if (answer == IDYES && !btnSaveClick())
            return;
        if (answer == IDNO)
            RefreshRecord();
        p_bIsModified = false;
    }
    if (ShowMsgBox(QStringLiteral("单据确认入帐后，将正式生效\r\r入帐后单据不能再作删除或修改，只能用红字单进行冲减!"
                                  "\r\r确认此单据进行入帐吗?"),
                   MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    // Posting works on the stored record and is given just its number, so what is on screen does
    // not reach it. When it fails the method ends here, and the form keeps its caption and stays
    // editable.
    if (!RunToldOnce([&] { return PostRecord(edtID->text().trimmed()); }, QStringLiteral("审核入帐失败!")))
        return;
    ShowMsgBox(QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!"));
    // The caption and the lock change together after success: btnSaveClick refuses by the caption,
    // while ShowPosted disables the buttons and inputs.
    lblBillStatus->setText(BillState::Posted);
    ShowPosted(true);
}
