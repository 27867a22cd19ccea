/*
 * Builds a search condition line by line from a field, an operator and a value. Setup fills the
 * field list, FormShow selects the first field and operator, and addLine hands the choice to
 * m_query, which holds the condition; both memos are only redrawn from it. The result leaves
 * through gDialog: FormCreate clears it on construction and ToolButton5Click fills it, so any
 * other way out leaves it unconfirmed. Setup must run before the dialog is shown, or the field
 * list is empty and the user gets the message for that.
 */
#include "fCondition.h"

#include "FormSupport.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ZComboBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// Read-only because the text is output: showLines overwrites it from m_query, and an edit here
// would never reach the condition.
QPlainTextEdit* memo(QWidget* parent, const QString& name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    return m;
}

} // namespace

TfrmCondition::TfrmCondition(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCondition"));
    setWindowTitle(QStringLiteral("万能查询"));
    resize(478, 337);
    setStyleSheet(QStringLiteral("QDialog { background: #f9f5e9 }"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tblLike = toolButton(ToolBar1, QStringLiteral("tblLike"), QStringLiteral(" 加入"));
    auto* popup = new QMenu(tblLike);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    menuAnd = popup->addAction(QStringLiteral("而且"));
    menuAnd->setObjectName(QStringLiteral("menuAnd"));
    menuOr = popup->addAction(QStringLiteral("或者"));
    menuOr->setObjectName(QStringLiteral("menuOr"));
    tblLike->setMenu(popup);
    tblLike->setPopupMode(QToolButton::MenuButtonPopup);
    tblClear = toolButton(ToolBar1, QStringLiteral("tblClear"), QStringLiteral("清 除"));
    ToolButton5 = toolButton(ToolBar1, QStringLiteral("ToolButton5"), QStringLiteral("确 定"));
    ToolButton1 = toolButton(ToolBar1, QStringLiteral("ToolButton1"), QStringLiteral("返回"));
    tblGive = toolButton(ToolBar1, QStringLiteral("tblGive"), QStringLiteral("赋 予"));
    tblGive->setVisible(false);
    // A tool bar shows and hides an added widget through its action, so hiding the button alone is
    // not enough. last() is tblGive only while it is the button added last.
    ToolBar1->actions().last()->setVisible(false);

    lstField = new QListWidget(this);
    lstField->setObjectName(QStringLiteral("lstField"));
    lstOperation = new QListWidget(this);
    lstOperation->setObjectName(QStringLiteral("lstOperation"));
    edtValue = new TZComboBox(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setEditable(true);
    edtValue->setInsertPolicy(QComboBox::NoInsert);
    dtValue = new QDateEdit(this);
    dtValue->setObjectName(QStringLiteral("dtValue"));
    dtValue->setCalendarPopup(true);
    dtValue->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtValue->setVisible(false);
    memChinese = memo(this, QStringLiteral("memChinese"));
    memCondition = memo(this, QStringLiteral("memCondition"));

    auto* grid = new QGridLayout(this);
    grid->setMenuBar(ToolBar1);
    grid->addWidget(lstField, 0, 0, 1, 2);
    grid->addWidget(lstOperation, 0, 2);
    auto* valueLabel = new QLabel(QStringLiteral("值"), this);
    grid->addWidget(valueLabel, 1, 0);
    // The text box and the date box have a row each, and lstFieldClick shows one of them at a
    // time.
    grid->addWidget(edtValue, 1, 1, 1, 2);
    grid->addWidget(dtValue, 2, 1, 1, 2);
    grid->addWidget(memChinese, 0, 3);
    grid->addWidget(memCondition, 1, 3, 2, 1);
    grid->setColumnStretch(3, 1);

    connect(tblLike, &QToolButton::clicked, this, [this] { menuAndClick(); });
    connect(menuAnd, &QAction::triggered, this, [this] { menuAndClick(); });
    connect(menuOr, &QAction::triggered, this, [this] { menuOrClick(); });
    connect(tblClear, &QToolButton::clicked, this, [this] { tblClearClick(); });
    connect(ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(tblGive, &QToolButton::clicked, this, [this] { tblGiveClick(); });
    connect(lstField, &QListWidget::itemClicked, this, [this] { lstFieldClick(); });
    // An editable combo box has a line edit of its own that can receive the key, so both are
    // watched; the filter consumes Enter, so one press adds one line.
    edtValue->installEventFilter(this);
    if (edtValue->lineEdit())
        edtValue->lineEdit()->installEventFilter(this);
    dtValue->installEventFilter(this);

    FormCreate();
}

// The result of exec() is not used; callers read gDialog, which outlives the local dialog.
void TfrmCondition::ShowCondition(const QString& frmId, const QString& selectPart)
{
    TfrmCondition w;
    w.Setup(frmId, selectPart);
    w.exec();
}

void TfrmCondition::Setup(const QString& frmId, const QString& selectPart)
{
    m_frmId = frmId;
    m_selectPart = selectPart;
    m_query.setFields(UniversalQueryData::LoadFields(frmId, selectPart));
    lstField->clear();
    for (const ConditionField& f : m_query.fields())
        lstField->addItem(f.FieldDes);
}

void TfrmCondition::FormCreate()
{
    gDialog.DialogConfirmed = 0;
    gDialog.FindConditionSql.clear();
    gDialog.PickedValue.clear();
    dtValue->setDate(QDate::currentDate());
}

// The guard runs FormShow on the first show only; a later show would otherwise put the chosen
// field and operator back to the first row.
void TfrmCondition::showEvent(QShowEvent* e)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(e);
}

// The operators are listed in the order of Operators(), since addLine passes the row number on as
// the operator. lstFieldClick is called by hand because selecting a row in code does not emit
// itemClicked.
void TfrmCondition::FormShow()
{
    lstOperation->clear();
    for (const QueryOperator& op : UniversalQueryData::Operators())
        lstOperation->addItem(op.title);
    lstOperation->setCurrentRow(0);
    if (lstField->count() > 0)
        lstField->setCurrentRow(0);
    lstFieldClick();
}

// Finds the field by its title, not by its row; -1 stands for no selection, and lstFieldClick
// stops on any negative index.
int TfrmCondition::chosenField() const
{
    const QListWidgetItem* item = lstField->currentItem();
    return item ? m_query.fieldOfTitle(item->text()) : -1;
}

void TfrmCondition::lstFieldClick()
{
    if (lstField->count() == 0) {
        ShowMsgBox(QStringLiteral("万能条件列表为空，请先进入货品档案右键进行万能查询\r\r"
                                  "系统自动载入货品档案中的可显示字段作为万能条件!"),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int i = chosenField();
    if (i < 0)
        return;
    const ConditionField& f = m_query.fields()[i];
    const bool date = f.FieldType == QLatin1String("D");
    dtValue->setVisible(date);
    edtValue->setVisible(!date);
    // Clearing and refilling the combo box replaces its text, so the typed value is kept aside and
    // put back. A value typed for one field thus survives a change to another.
    const QString typed = edtValue->currentText();
    edtValue->clear();
    edtValue->addItems(UniversalQueryData::Suggestions(f));
    edtValue->setEditText(typed);
}

// Passes both the text and the date and leaves the choice between them to m_query. A bad value
// puts the focus back in the text box. The memos are redrawn whether or not the line was added.
UniversalQuery::AddResult TfrmCondition::addLine(UniversalQuery::Joiner joiner)
{
    const auto r = m_query.addLine(chosenField(), lstOperation->currentRow(), edtValue->currentText(),
                                   dtValue->date(), joiner);
    if (r == UniversalQuery::AddResult::BadValue)
        edtValue->setFocus();
    showLines();
    return r;
}

void TfrmCondition::showLines()
{
    memCondition->setPlainText(m_query.conditionLines().join(QLatin1Char('\n')));
    memChinese->setPlainText(m_query.readableText());
}

// The box is emptied only after the line was added, so a refused value stays there to be
// corrected. menuOrClick keeps the text in both cases, ready for another field.
void TfrmCondition::menuAndClick()
{
    if (addLine(UniversalQuery::Joiner::And) == UniversalQuery::AddResult::Added)
        edtValue->setEditText(QString());
}

void TfrmCondition::menuOrClick()
{
    addLine(UniversalQuery::Joiner::Or);
}

void TfrmCondition::tblClearClick()
{
    m_query.clear();
    showLines();
}

// Replaces the whole condition by one line. The old lines go first, so a refused value leaves the
// condition empty.
void TfrmCondition::tblGiveClick()
{
    m_query.clear();
    addLine(UniversalQuery::Joiner::And);
}

// The box is read only while there are no lines: with none and "12" typed, "12" becomes the
// condition; with one line already added, a "12" left in the box is ignored. No lines and an empty
// box still confirm, with an empty condition. addLine comes last in the test because it changes
// m_query.
void TfrmCondition::ToolButton5Click()
{
    // A value left in the box counts as a line; a value that is refused keeps the window open.
    if (m_query.isEmpty() && !edtValue->currentText().trimmed().isEmpty() &&
        addLine(UniversalQuery::Joiner::And) != UniversalQuery::AddResult::Added)
        return;
    gDialog.DialogConfirmed = 1;
    gDialog.FindConditionSql = m_query.result();
    gDialog.PickedValue = m_query.readableText();
    accept();
}

// Enter in a value box adds an "and" line. Returning true keeps the key from the box and from the
// dialog's own handling of Enter.
bool TfrmCondition::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnterPress(event)) {
        menuAndClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
