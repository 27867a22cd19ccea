#pragma once
// TfrmBaseListFind: base of the query-condition dialogs that the lists open
// with their find button. A descendant places its inputs directly on the work
// panel (PanelRight, laid out by Inputs), overrides btnOKClick to build its
// condition into gDialog.FindConditionSql (FindConditionBuilder) and calls the
// base's, and overrides PickField for F2. The base remembers the inputs per
// caption in "查找条件中间文件.ini" and the geometry per caption.
//
// Contract: after exec(), gDialog.DialogConfirmed is 1 (confirmed; the
// condition, possibly empty, is in FindConditionSql), 2 (cancelled) or 0
// (closed with the close box).

#include "SqlCondition.h"
#include "fBaseModal.h"

#include <QHash>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QLabel;
class QToolButton;
class TfrmBaseTree;
class TZComboBox;
class TZEdit;

class TfrmBaseListFind : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmBaseListFind(QWidget* parent = nullptr);

    QWidget* Panel3;          // the button panel on the right
    QToolButton* btnOK;
    QToolButton* btnCancel;
    QToolButton* btnClear;
    QLabel* Label1;
    TZComboBox* edtID;
    QLabel* Label11;
    TZEdit* edtNM;
    QGridLayout* Inputs;      // layout of PanelRight; descendants add rows below

    // Inputs placed directly on PanelRight, in child order; those inside
    // panels or group boxes are not remembered.
    void SaveConditions();
    void LoadConditions();

protected:
    // A labelled input on the next free row of Inputs (label "lbl" + the
    // name after its three-letter prefix).
    TZEdit* addEdit(const char* name, const QString& label);
    TZComboBox* addCombo(const char* name, const QString& label, const QStringList& items);
    // A read-only name box beside the code box of the last row added.
    TZEdit* addNameBox(const char* name, int span = 1);
    // A check box on the next free row, in column, over span columns.
    QCheckBox* addCheck(const char* name, const QString& caption, int column = 1, int span = 1);
    // A label on the work panel; a named one is remembered with the inputs.
    QLabel* newLabel(const char* name, const QString& text);
    // A range on the next free row: head, from, a "to" label named toName, until.
    void addRange(QWidget* head, QWidget* from, const char* toName, const QString& toText, QWidget* until);
    // Takes the base's number and name inputs out of the layout (to be
    // placed again or hidden by the dialog).
    void takeOutBaseInputs();
    // "选择多仓库...": the warehouse choice of the user, stored for every later
    // query; placed on the next free row in column.
    QToolButton* addLocateChoice(int column);
    void SpeedButton1Click();
    int m_row = 2; // the next free row of Inputs

    // A name box that follows its code box: lookup turns the trimmed code into
    // the name (a blank code shows none). A failed lookup, told by the SQL
    // services, leaves the last name shown.
    using NameLookup = std::function<QString(const QString& code)>;
    void FollowCode(TZEdit* code, TZEdit* name, NameLookup lookup);
    // table.nameField of the row whose keyField is the code.
    static NameLookup FieldLookup(const QString& table, const QString& keyField, const QString& nameField);
    // The name box following code, null for none.
    TZEdit* NameBoxOf(const TZEdit* code) const { return m_nameBoxes.value(code); }
    // A typed code passes when it is blank, the fallback, or has a name;
    // otherwise "无此编号..." is told. CodeAccepted also puts the focus back.
    static bool CodeKnown(const TZEdit* code, const TZEdit* name, const QString& fallback);
    static bool CodeAccepted(TZEdit* code, const TZEdit* name, const QString& fallback);
    // A focus-out that moves on inside the dialog (not to a message box,
    // picker or another window).
    static bool LeavesWithinWindow(const QEvent* event);

    // A double-click on one of boxes focuses it and opens its picker (PickFor).
    void PickOnDoubleClick(std::initializer_list<TZEdit*> boxes);
    void PickOnDoubleClick(const QList<TZEdit*>& boxes);

    // Runs a modal picker; tests answer it.
    virtual void ExecPicker(QDialog* dialog);
    // Runs picker (a tree in pick mode) and returns gDialog.PickedValue.
    QString RunPicker(QDialog& picker);
    QString RunTreePicker(TfrmBaseTree& tree);
    // Puts a picked code into box; nothing picked leaves it.
    static void PutPicked(TZEdit* box, const QString& picked);

    // F2: opens the picker of the focused input; empty here.
    virtual void PickField() {}
    // A double-click on box (see PickOnDoubleClick), after focusing it: its
    // picker, by default as F2 opens it.
    virtual void PickFor(QWidget* box) { PickField(); }
    // Empties every edit box and combo box and unticks every check box.
    virtual void ResetControls();

    virtual void btnOKClick();
    // 确认 with the condition build makes of the inputs; a failed lookup
    // (told by the SQL services) keeps the dialog open.
    void ConfirmWith(const std::function<SqlCondition()>& build);
    virtual void btnCancelClick();
    virtual void btnClearClick();

    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override { return true; }
    void FormClose() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool handleKey(int key);
    QHash<const TZEdit*, TZEdit*> m_nameBoxes;
    QList<const QObject*> m_pickBoxes;
};
