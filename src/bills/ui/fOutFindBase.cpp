/*
 * Builds the input grid of a report filter dialog row by row, then serves its code boxes while the
 * user works. The helpers that place an input work at the row cursor m_row; startRightHalf sends
 * the cursor back to the top for the second half, and finishInputs must come last because it acts
 * on the widgets that exist by then. After that, PickField fills the focused box from a lookup,
 * and eventFilter holds back a focus change when the code left behind is not accepted.
 */
#include "fOutFindBase.h"

#include "BillHeaderUi.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fBaseDataMMFEx.h"
#include "fCityEx.h"
#include "fOutType.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TfrmOutFindBase::TfrmOutFindBase(QWidget* parent) : TfrmBaseListFind(parent)
{
    // The remembered inputs are kept under this caption, one section for both dialogs.
    setWindowTitle(gSettings.GoodsLabel + gSettings.OutLabel + QStringLiteral("报表条件"));
}

void TfrmOutFindBase::startRightHalf()
{
    // The height of the left half is kept so that finishInputs can go on below the taller half.
    m_leftRows = m_row;
    m_right = true;
    m_row = 0;
}

TZEdit* TfrmOutFindBase::edit(const char* name, const QString& label)
{
    auto* e = new TZEdit(PanelRight);
    e->setObjectName(QString::fromLatin1(name));
    Inputs->addWidget(new QLabel(label, PanelRight), m_row, column());
    // The cursor moves only here, so label and box share a row; codeEdit relies on this single
    // step.
    Inputs->addWidget(e, m_row++, column() + 1);
    return e;
}

TZComboBox* TfrmOutFindBase::combo(const char* name, const QString& label, const QStringList& items)
{
    auto* c = new TZComboBox(PanelRight);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->ZARNEditMask = emNone;
    Inputs->addWidget(new QLabel(label, PanelRight), m_row, column());
    Inputs->addWidget(c, m_row++, column() + 1);
    return c;
}

std::pair<TZEdit*, TZEdit*> TfrmOutFindBase::codeEdit(const char* name, const QString& label, const char* nameBox,
                                                      const QString& table, const QString& keyField,
                                                      const QString& nameField)
{
    TZEdit* code = edit(name, label);
    auto* shown = new TZEdit(PanelRight);
    shown->setObjectName(QString::fromLatin1(nameBox));
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
    // edit() has already moved the cursor: a code box put in row 4 leaves m_row at 5, so its name
    // box belongs in row m_row - 1 = 4.
    Inputs->addWidget(shown, m_row - 1, column() + 2);
    FollowCode(code, shown, FieldLookup(table, keyField, nameField));
    return {code, shown};
}

QCheckBox* TfrmOutFindBase::check(const char* name, const QString& label, QWidget* beside)
{
    auto* c = new QCheckBox(label, PanelRight);
    c->setObjectName(QString::fromLatin1(name));
    // Alone, the check box spans the label and input columns; with a widget beside it, it keeps to
    // the first and the widget takes the next two.
    Inputs->addWidget(c, m_row, column(), 1, beside ? 1 : 2);
    if (beside)
        Inputs->addWidget(beside, m_row, column() + 1, 1, 2);
    ++m_row;
    return c;
}

QDateEdit* TfrmOutFindBase::dateEdit(const char* name)
{
    // The date box is not put on the grid and m_row stays put; the caller has to place it, for
    // instance through row() or as the widget beside a check().
    return BillHeaderUi::DateEdit(nullptr, name);
}

QWidget* TfrmOutFindBase::row(std::initializer_list<QWidget*> widgets)
{
    // A strip of widgets in one cell; its inputs are not remembered.
    auto* strip = new QWidget(PanelRight);
    auto* l = new QHBoxLayout(strip);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        l->addWidget(w);
    // The stretch takes up the spare width, so the widgets stay packed to the left.
    l->addStretch(1);
    return strip;
}

void TfrmOutFindBase::addLocateButton()
{
    SpeedButton1 = addLocateChoice(column() + 1);
}

void TfrmOutFindBase::addPeoplePicks(std::initializer_list<TZEdit*> boxes)
{
    // PickField finds the list for a box by comparing these pointers, so a staff box that is not
    // registered here gets no picker.
    for (TZEdit* box : boxes)
        m_namePicks.append({box, QStringLiteral("员工清单"), QStringLiteral("Personnel"), QStringLiteral("PersonnelID")});
}

// Call this once both halves are filled. Clearing the warehouse hangs on textChanged, which
// setText also fires, so code that sets both boxes must set the customer first. The unique
// connection keeps a repeated call from connecting twice.
void TfrmOutFindBase::finishInputs()
{
    // With 9 rows on the left and 6 on the right, the cursor goes to 9, clear of both halves.
    m_row = qMax(m_row, m_leftRows);
    // The two dialogs label their inputs differently but remember them in one
    // section: a label is no input, so it keeps no name the base would store.
    for (QLabel* l : PanelRight->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l != Label1 && l != Label11)
            l->setObjectName(QString());
    Label1->setObjectName(QString());
    Label11->setObjectName(QString());
    QList<TZEdit*> typed;
    // Unlike the label search, this one goes into nested widgets, so edits inside a row() strip
    // are found too; the read-only name boxes are left out.
    for (TZEdit* e : PanelRight->findChildren<TZEdit*>())
        if (!e->isReadOnly())
            typed << e;
    PickOnDoubleClick(typed);
    // Another customer has other warehouses.
    if (edtProviderID && edtproviderLocateID)
        connect(edtProviderID, &QLineEdit::textChanged, edtproviderLocateID, &QLineEdit::clear, Qt::UniqueConnection);
}

QString TfrmOutFindBase::FallbackCode(TZEdit* box) const
{
    return box == edtProviderID ? QStringLiteral("000") : QStringLiteral("1");
}

bool TfrmOutFindBase::codeAccepted(TZEdit* left)
{
    TZEdit* box = CheckedBox(left);
    // A box with no name box beside it has nothing to be checked against and passes.
    const TZEdit* name = box ? NameBoxOf(box) : nullptr;
    // Region and department name boxes only show; they are not checked.
    if (!name || box == edtCity || box == edtDeptID)
        return true;
    return CodeAccepted(box, name, FallbackCode(box));
}

void TfrmOutFindBase::PickField()
{
    QWidget* focused = focusWidget();
    // Emptied first, so a picker closed without a choice cannot hand over the value of an earlier
    // pick.
    gDialog.PickedValue.clear();
    // The focus may sit on a child of edtID, such as its inner line edit, so descendants count as
    // well.
    if (focused == edtID || (focused && edtID->isAncestorOf(focused))) {
        const QStringList codes = GoodsPicker() ? GoodsPicker()(this, edtID->currentText(), QString()) : QStringList();
        if (!codes.isEmpty())
            edtID->setEditText(codes.first());
        return;
    }
    auto* box = qobject_cast<TZEdit*>(focused);
    if (!box)
        return;
    QString picked;
    // A hook that is not set yields an empty string, which leaves the box as it was.
    const auto hook = [this](const DialogHook<CodePicker>& p) { return p ? p(this) : QString(); };
    if (box == edtLocateID || box == edtproviderLocateID) {
        picked = hook(LocatePicker());
    } else if (box == edtDeptID) {
        picked = hook(DeptPicker());
    } else if (box == edtSeriesID) {
        picked = hook(SeriesPicker());
    } else if (box == edtInTypeID) {
        TfrmOutType w(this);
        picked = RunTreePicker(w);
    } else if (box == edtCity) {
        TfrmCityEx w(this);
        picked = RunTreePicker(w);
    } else if (box == edtProviderID) {
        TfrmBaseDataMMFEx w(this);
        w.SetUp(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
                QStringLiteral("CUSTOMER"));
        w.SearchText = box->text();
        ExecPicker(&w);
        picked = gDialog.PickedValue;
    } else {
        const NamePick* pick = nullptr;
        // The loop runs to the end, so if a box was registered twice the later entry wins.
        for (const NamePick& p : m_namePicks)
            if (p.edit == box)
                pick = &p;
        if (!pick || !IsKnownTable(pick->table))
            return; // remarks, numbers and the bin have no picker
        const bool personnel = pick->table == QLatin1String("Personnel");
        TfrmBaseData w(this);
        // The staff list passes its key again where other tables pass their Name column.
        w.SetTable(pick->caption, pick->key, personnel ? pick->key : QStringLiteral("Name"), 1, pick->table);
        w.FillList({QStringLiteral("编号"), personnel ? QStringLiteral("姓名") : QStringLiteral("名称")}, {0, 1});
        ExecPicker(&w);
        picked = gDialog.PickedValue;
    }
    // A blank result keeps the typed text. Setting a different customer here also empties the
    // warehouse box, through the connection made in finishInputs.
    if (!picked.trimmed().isEmpty())
        box->setText(picked.trimmed());
}

// Returning true swallows the event, so the box never handles it. The tests run from left to
// right, so the code is checked only for a TZEdit that is really being left.
bool TfrmOutFindBase::eventFilter(QObject* watched, QEvent* event)
{
    // Checked when the user moves on inside the dialog, not when a picker or
    // another window takes the focus.
    if (auto* e = qobject_cast<TZEdit*>(watched); e && LeavesWithinWindow(event) && !codeAccepted(e))
        return true;
    return TfrmBaseListFind::eventFilter(watched, event);
}
