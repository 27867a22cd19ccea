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

#include "fBaseModal.h"

class QGridLayout;
class QLabel;
class QToolButton;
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
    TZEdit* addNameBox(const char* name);
    int m_row = 2; // the next free row of Inputs

    // Runs a modal picker; tests answer it.
    virtual void ExecPicker(QDialog* dialog);

    // F2: opens the picker of the focused input; empty here.
    virtual void PickField() {}
    // Empties every edit box and combo box and unticks every check box.
    virtual void ResetControls();

    virtual void btnOKClick();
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
};
