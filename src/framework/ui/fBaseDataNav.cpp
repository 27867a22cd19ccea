/*
 * Runs a window that shows and edits one record at a time, with its inputs placed directly on
 * PanelRight. Clearing, copying, stashing and printing walk that panel's direct children and treat
 * each one by widget type, so an input added there takes part without being listed. Tool buttons,
 * popup items and keys lead to shared handlers. Whether the record is new and whether it has
 * unsaved input are held in g_bIsNew and p_bIsModified, which steer saving, refreshing, browsing
 * and closing. Browsing can stash the current inputs under the window's object name, and
 * btnNowPageClick brings them back.
 */
#include "fBaseDataNav.h"

#include "EventLog.h"
#include "FormSupport.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "ListQuery.h"
#include "ListReports.h"
#include "MsgBox.h"
#include "RecordInputs.h"
#include "RecordNav.h"
#include "Rights.h"
#include "fBaseList.h"
#include "ReportPrinting.h"
#include "fRptPreview.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Reads 数据已被修改,是否保存？ once the placeholder is filled. NewRecord and FormCloseQuery both ask it with
// Yes, No and Cancel.
const QString kModifiedQuestion = QStringLiteral("%1已被修改,是否保存？").arg(QStringLiteral("数据"));

// Direct children only: a widget nested in a frame is left out, and so is the inner line edit of
// an editable combo box or a spin box, which would otherwise be cleared or printed a second time.
QList<QWidget*> directChildren(QWidget* panel)
{
    return panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

QLabel* placeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, 80, 18);
    return l;
}

QLineEdit* placeEdit(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 21);
    return e;
}

} // namespace

// Most tool buttons come from the base window and only three are added here. The fields are
// created on PanelRight itself, since directChildren would not find them any deeper.
TfrmBaseDataNav::TfrmBaseDataNav(QWidget* parent) : TFormBase(parent)
{
    setObjectName(QStringLiteral("frmBaseDataNav"));
    setButtonCaption(btnRefresh, QStringLiteral("刷新"));
    setButtonCaption(btnNew, QStringLiteral("新增"));
    btnFirst->setToolTip(QStringLiteral("Ctrl+左光标键"));
    btnNext->setToolTip(QStringLiteral("Ctrl+下光标键"));
    btnLast->setToolTip(QStringLiteral("Ctrl+右光标键"));
    btnNowPage = addToolButton(QStringLiteral("btnNowPage"), QStringLiteral(" 当前"), QStringLiteral("Ctrl+Home"));
    btnCopy = addToolButton(QStringLiteral("btnCopy"), QStringLiteral(" 复制"), QStringLiteral("将全部数据复制到剪切板 Ctrl+Alt+C"));
    btnPaste = addToolButton(QStringLiteral("btnPaste"), QStringLiteral(" 粘贴"), QStringLiteral("从剪贴板中粘贴所有数据 Ctrl+Alt+V"));
    btnLocate->hide();

    // Inputs sit directly on the work panel at their own places (the print
    // reproduces them there).
    lblTitle = placeLabel(PanelRight, QStringLiteral("lblTitle"), QStringLiteral("客户档案"), 16, 8);
    lblID = placeLabel(PanelRight, QStringLiteral("lblID"), QStringLiteral("编号:"), 300, 8);
    Label1 = placeLabel(PanelRight, QStringLiteral("Label1"), QStringLiteral("客户代码"), 16, 44);
    edtID = placeEdit(PanelRight, QStringLiteral("edtID"), 100, 40, 120);
    Label11 = placeLabel(PanelRight, QStringLiteral("Label11"), QStringLiteral("客户全称"), 16, 72);
    edtNM = placeEdit(PanelRight, QStringLiteral("edtNM"), 100, 68, 300);
    Label24 = placeLabel(PanelRight, QStringLiteral("Label24"), QStringLiteral("客户简称"), 16, 100);
    edtShortNm = placeEdit(PanelRight, QStringLiteral("edtShortNm"), 100, 96, 200);

    PopupMenu1 = new QMenu(this);
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    popSave = add(QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+W")), [this] { btnSaveClick(); });
    popEdit = add(QStringLiteral("清空"), QKeySequence(QStringLiteral("Ctrl+L")), [this] { btnRefreshClick(); });
    popNew = add(QStringLiteral("新增"), QKeySequence(QStringLiteral("Ctrl+N")), [this] { btnNewClick(); });
    // The four move items and the one for the current page get an empty key sequence;
    // keyPressEvent answers Ctrl with the arrow keys and Home.
    popFirst = add(QStringLiteral("首页(Ctrl+左光标键)"), {}, [this] { MoveToRecord(QStringLiteral("First")); });
    popPrior = add(QStringLiteral("上页(Ctrl+上光标键)"), {}, [this] { MoveToRecord(QStringLiteral("Prior")); });
    popNext = add(QStringLiteral("下页(Ctrl+下光标键)"), {}, [this] { MoveToRecord(QStringLiteral("Next")); });
    popLast = add(QStringLiteral("尾页(Ctrl+左光标键)"), {}, [this] { MoveToRecord(QStringLiteral("Last")); });
    N2 = add(QStringLiteral("当前页  (Ctrl+Home)"), {}, [this] { btnNowPageClick(); });
    popCopy = add(QStringLiteral("复制数据"), QKeySequence(QStringLiteral("Ctrl+Alt+C")), [this] { btnCopyClick(); });
    popPaste = add(QStringLiteral("粘贴数据"), QKeySequence(QStringLiteral("Ctrl+Alt+V")), [this] { btnPasteClick(); });
    popPrint = add(QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { btnPrintClick(); });
    popSetup = add(QStringLiteral("页面设置"), QKeySequence(QStringLiteral("Ctrl+O")), [this] { btnPageSetupClick(); });
    popExit = add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    popLocate = add(QStringLiteral("查找"), QKeySequence(QStringLiteral("Ctrl+F")), [] {});
    AttachPopup(PopupMenu1, PanelRight);

    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnFirst, &QToolButton::clicked, this, [this] { MoveToRecord(QStringLiteral("First")); });
    // btnPreview is the step back to the prior record here, not a print preview; enableMoves
    // therefore switches it together with btnFirst.
    connect(btnPreview, &QToolButton::clicked, this, [this] { MoveToRecord(QStringLiteral("Prior")); });
    connect(btnNext, &QToolButton::clicked, this, [this] { MoveToRecord(QStringLiteral("Next")); });
    connect(btnLast, &QToolButton::clicked, this, [this] { MoveToRecord(QStringLiteral("Last")); });
    connect(btnNowPage, &QToolButton::clicked, this, [this] { btnNowPageClick(); });
    connect(btnCopy, &QToolButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnPaste, &QToolButton::clicked, this, [this] { btnPasteClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
}

// The window starts on a new record; UpdateCaption is what turns it to editing. DataSavedFlag goes
// to 0 here and to 1 in btnSaveClick, so after closing it tells whether anything was saved.
void TfrmBaseDataNav::FormCreate()
{
    TFormBase::FormCreate();
    g_bIsNew = true;
    gDialog.DataSavedFlag = 0;
}

// Empties the text inputs and combo boxes but leaves edtID as it is, while lblID announces that
// the number is given on saving. Other widget types, such as labels and check boxes, are passed
// over.
void TfrmBaseDataNav::ClearRecord()
{
    lblID->setText(QStringLiteral("存盘自动编号"));
    for (QWidget* w : directChildren(PanelRight)) {
        if (w == edtID)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentText(QString());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->clear();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->clear();
    }
    // Reset after the loop, because clearing an input emits its change signals and a slot on them
    // could set the flag again.
    p_bIsModified = false;
    // edtID is tried second and so wins when it can be used; when it is disabled, as after
    // UpdateCaption, the cursor stays in the short name. Before the window is shown isVisible is
    // false and neither takes the focus.
    if (edtShortNm->isEnabled() && edtShortNm->isVisible())
        edtShortNm->setFocus();
    if (edtID->isEnabled() && edtID->isVisible())
        edtID->setFocus();
}

// Returns false, with the input untouched, when the user cancels or the save asked for does not
// succeed. Answering No drops the changes and goes on.
bool TfrmBaseDataNav::NewRecord()
{
    if (p_bIsModified) {
        const int answer = ShowMsgBox(kModifiedQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES && !btnSaveClick())
            return false;
    }
    ClearRecord();
    g_bIsNew = true;
    p_bIsModified = false;
    edtID->setEnabled(false);
    return true;
}

void TfrmBaseDataNav::btnNewClick()
{
    if (!CheckAnyButtonRight(*this, {QStringLiteral("新增")}))
        return;
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(btnNew));
    } catch (const SqlError&) {
    }
}

// True only when SaveRecord succeeded; NewRecord and FormCloseQuery rely on this before they let
// the input go. The flags change after the save, so a failed one leaves the record marked as
// modified.
bool TfrmBaseDataNav::btnSaveClick()
{
    if (!CheckAnyButtonRight(*this, {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("保存")}))
        return false;
    if (!SaveRecord())
        return false;
    g_bIsNew = false;
    p_bIsModified = false;
    gDialog.DataSavedFlag = 1;
    // The record is already saved here, so a log entry that fails with SqlError is dropped rather
    // than turning the result into a failure.
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(btnSave), QString(), edtNM->text());
    } catch (const SqlError&) {
    }
    return true;
}

void TfrmBaseDataNav::btnRefreshClick()
{
    if (ShowMsgBox(QStringLiteral("刷新将使数据恢复到上次保存的状态，\r确认继续吗?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // A new record has no saved state to go back to, so it is emptied; an existing one is loaded
    // again by the number in edtID.
    if (g_bIsNew)
        ClearRecord();
    else
        ShowRecord(edtID->text());
    p_bIsModified = false;
}

// Switches the window to editing, not just its title: the record counts as existing, and New and
// the number are locked.
void TfrmBaseDataNav::UpdateCaption()
{
    g_bIsNew = false;
    QString caption = windowTitle();
    // Cutting at the first "(" keeps repeated calls from piling up suffixes: 客户档案(新增) becomes
    // 客户档案(修改), and a second call leaves that unchanged. A full-width bracket is not cut.
    const int paren = int(caption.indexOf(QLatin1Char('(')));
    if (paren >= 0)
        caption.truncate(paren);
    setWindowTitle(caption + QStringLiteral("(修改)"));
    btnNew->setEnabled(false);
    popNew->setEnabled(false);
    edtID->setEnabled(false);
}

void TfrmBaseDataNav::enableMoves(bool backward, bool forward)
{
    btnFirst->setEnabled(backward);
    popFirst->setEnabled(backward);
    btnPreview->setEnabled(backward);
    popPrior->setEnabled(backward);
    btnNext->setEnabled(forward);
    popNext->setEnabled(forward);
    btnLast->setEnabled(forward);
    popLast->setEnabled(forward);
}

// where is First, Prior, Next or Last. An empty answer from BrowseStep means there is no record to
// show, and the inputs stay as they are.
void TfrmBaseDataNav::MoveToRecord(const QString& where)
{
    BrowseHooks hooks;
    // Stashes only while f_bStashed is unset; otherwise a second move would overwrite the user's
    // own entry with a record merely browsed to.
    hooks.beforeMove = [this] {
        if (!f_bStashed)
            CopyToIni(objectName());
    };
    // Each hook switches one direction and leaves the other alone, which enableMoves cannot do as
    // it sets both.
    hooks.enableBack = [this](bool on) {
        btnFirst->setEnabled(on), popFirst->setEnabled(on), btnPreview->setEnabled(on), popPrior->setEnabled(on);
    };
    hooks.enableForward = [this](bool on) {
        btnNext->setEnabled(on), popNext->setEnabled(on), btnLast->setEnabled(on), popLast->setEnabled(on);
    };
    const QString target = BrowseStep(f_sTbl, f_sIndexFieldName, where, edtID->text(), g_bIsNew, NavFilter(), hooks);
    if (!target.isEmpty())
        ShowRecord(target);
}

// Without a stash the inputs stay and only the move buttons and items are enabled again.
void TfrmBaseDataNav::btnNowPageClick()
{
    if (f_bStashed)
        PasteFromIni(objectName());
    enableMoves(true, true);
}

void TfrmBaseDataNav::CopyToIni(const QString& section)
{
    f_bStashed = true;
    QList<QPair<QString, QString>> values = InputValues(directChildren(PanelRight), true);
    // The two state flags go into the same section as the inputs, so that PasteFromIni restores
    // the record's state along with its text.
    values << qMakePair(QStringLiteral("g_bIsNew"), g_bIsNew ? QStringLiteral("1") : QStringLiteral("0"));
    values << qMakePair(QStringLiteral("p_bIsModified"), p_bIsModified ? QStringLiteral("1") : QStringLiteral("0"));
    WriteRecordSection(section, values);
}

// Does nothing without a stash, unless the section name begins with 复制; such a section is read
// whatever f_bStashed says.
void TfrmBaseDataNav::PasteFromIni(const QString& section)
{
    if (!f_bStashed && !section.startsWith(QStringLiteral("复制")))
        return;
    f_bStashed = false;
    SetInputValues(directChildren(PanelRight), [&section](const QString& name) { return StoredRecordValue(section, name); },
                   true);
    // Read after the inputs are filled, so that change signals from the filling cannot override
    // the restored flags. Only "1" counts as true; a missing value gives false.
    g_bIsNew = ReadRecordValue(section, QStringLiteral("g_bIsNew")) == QLatin1String("1");
    p_bIsModified = ReadRecordValue(section, QStringLiteral("p_bIsModified")) == QLatin1String("1");
}

void TfrmBaseDataNav::btnCopyClick()
{
    btnPaste->setEnabled(true);
    popPaste->setEnabled(true);
    CopyToIni(CopySection());
}

void TfrmBaseDataNav::btnPasteClick()
{
    if (!CheckAnyButtonRight(*this, {QStringLiteral("新增"), QStringLiteral("修改")}))
        return;
    if (!PasteConfirmed(CopySection(), PanelRight->isEnabled(), QStringLiteral("数据")))
        return;
    // PasteFromIni brings in the number and g_bIsNew of the copied record, hence the wrapper,
    // which is given this record's own.
    PasteKeepingNumber(edtID, g_bIsNew, [this] { PasteFromIni(CopySection()); });
    // Must follow the paste: the copy may carry "0" for this flag, yet the pasted data is not
    // saved in this record.
    p_bIsModified = true;
}

void TfrmBaseDataNav::btnPrintClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    PrintRecord(false);
}

void TfrmBaseDataNav::btnPageSetupClick()
{
    RunPageSetup(*this, lblTitle->text());
}

// Rebuilds the panel as a report, each field at its place on screen. With print true it goes to a
// default QPrinter, otherwise to the preview.
void TfrmBaseDataNav::PrintRecord(bool print)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmBaseDataRpt rpt;
    rpt.ReportName = lblTitle->text();
    if (rpt.Prepare()) {
        for (QWidget* w : directChildren(PanelRight)) {
            // The title is already the report's name. isHidden is true only for widgets hidden
            // explicitly, so the test does not depend on the window being on screen.
            if (w == lblTitle || w->isHidden())
                continue;
            QString text;
            // Inputs print 10 further right than they stand, labels exactly in place: edtID at x
            // 100 prints at 110, Label1 at 16 stays at 16.
            int left = w->x() + 10;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                text = l->text();
                left = w->x();
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                text = e->text();
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                text = c->currentText();
            } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
                text = s->text();
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                // Every line gets a closing carriage return, the last one too: two lines a and b
                // become "a\rb\r".
                for (const QString& line : m->toPlainText().split(QLatin1Char('\n')))
                    text += line + QLatin1Char('\r');
            } else {
                continue;
            }
            rpt.AddFieldLabel(text, w->y(), left, w->height(), w->width());
        }
        // Override cursors stack, so each path restores exactly once; here it happens before the
        // preview opens, which would otherwise show the wait cursor.
        QApplication::restoreOverrideCursor();
        rpt.report().setWithheldFields(WithheldPriceFields());
        if (print) {
            QPrinter printer;
            RptPrintReport(rpt.report(), printer);
        } else {
            RptShowPreview(rpt.report(), this);
        }
        return;
    }
    QApplication::restoreOverrideCursor();
}

int TfrmBaseDataNav::FindProvider(QString& text)
{
    // The leading :: is needed, because inside the class this method hides the global function of
    // the same name.
    return ::FindProvider(text, true);
}

void TfrmBaseDataNav::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is masked out so that Enter and the arrows on the numeric keypad match like
    // the main keys.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    if (mods == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_Left: MoveToRecord(QStringLiteral("First")); return;
        case Qt::Key_Right: MoveToRecord(QStringLiteral("Last")); return;
        case Qt::Key_Up: MoveToRecord(QStringLiteral("Prior")); return;
        case Qt::Key_Down: MoveToRecord(QStringLiteral("Next")); return;
        case Qt::Key_Home:
            // Ctrl+Home is used up even when nothing is stashed, so it never reaches the base
            // window.
            if (f_bStashed)
                btnNowPageClick();
            return;
        default: break;
        }
    }
    // Enter moves on to the next input as Tab does. In a memo it goes to the base handler instead
    // when MemoMultiLine is set.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        QWidget* f = focusWidget();
        const bool memo = qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f);
        if (!(memo && gSettings.MemoMultiLine)) {
            focusNextChild();
            return;
        }
    }
    TFormBase::keyPressEvent(e);
}

// With btnSave disabled there is no question, as the changes could not be saved. Cancel or a
// failed save keeps the window open; otherwise f_bKeepOpen decides.
bool TfrmBaseDataNav::FormCloseQuery()
{
    if (p_bIsModified && btnSave->isEnabled()) {
        const int answer = ShowMsgBox(kModifiedQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            if (!btnSaveClick())
                return false;
        } else {
            // Changes given up: clearing the flag lets the window close even if it had been told
            // to stay open.
            f_bKeepOpen = false;
        }
    }
    return !f_bKeepOpen;
}
