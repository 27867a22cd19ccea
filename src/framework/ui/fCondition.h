#pragma once
// TfrmCondition "万能查询": a free condition over a layout's condition fields.
// ShowCondition runs it modally; afterwards gDialog.DialogConfirmed is 1 with
// the condition in FindConditionSql ("(...)" or empty) and the readable text
// in PickedValue, or 0 with both empty.

#include "UniversalQuery.h"

#include <QDialog>

class QAction;
class QDateEdit;
class QListWidget;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class TZComboBox;

class TfrmCondition : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCondition(QWidget* parent = nullptr);

    static void ShowCondition(const QString& frmId, const QString& selectPart);
    // What ShowCondition does before showing: keeps the arguments, lists the fields.
    void Setup(const QString& frmId, const QString& selectPart);

    QToolBar* ToolBar1;
    QToolButton* tblLike;
    QAction* menuAnd;
    QAction* menuOr;
    QToolButton* tblClear;
    QToolButton* ToolButton5;
    QToolButton* ToolButton1;
    QToolButton* tblGive;
    QListWidget* lstField;
    QListWidget* lstOperation;
    TZComboBox* edtValue;
    QDateEdit* dtValue;
    QPlainTextEdit* memChinese;
    QPlainTextEdit* memCondition;

protected:
    void FormCreate();
    void FormShow();
    void lstFieldClick();
    void menuAndClick();
    void menuOrClick();
    void tblClearClick();
    void ToolButton5Click();
    void tblGiveClick();

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UniversalQuery::AddResult addLine(UniversalQuery::Joiner joiner);
    void showLines();
    int chosenField() const;

    QString m_frmId;
    QString m_selectPart;
    UniversalQuery m_query;
    bool m_shown = false;
};
