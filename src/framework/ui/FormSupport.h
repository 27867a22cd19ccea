#pragma once
// Steps that the window bases take alike, on any window.

#include "Money.h"
#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractItemView;
class QDateEdit;
class QEvent;
class QLineEdit;
class QPersistentModelIndex;
class QPushButton;
class QWidget;
class TFormBase;

// The button-rights test of a button that any one of words grants (as
// TFormBase::CheckButtonRight tests one): a refusal shows "你无此按钮的权限!".
bool CheckAnyButtonRight(const TFormBase& form, const QStringList& words);
// 页面设置 of form's print titled reportName, with the right "打印".
void RunPageSetup(TFormBase& form, const QString& reportName);

// The amount typed into a box or cell the user knows as label, read as written
// (empty is zero). Text that is no number, or a number no amount holds, is
// refused before anything is changed: nullopt after the message
// (label"text"超出数值范围，请重输!), the box given the focus back.
std::optional<Money> TypedAmount(const QString& text, const QString& label);
std::optional<Money> TypedAmount(QLineEdit* box, const QString& label);
// The refusal of a reader (ReadMoneyText, ReadCountText) told of what the user
// knows as label: label"text"不是数字，请重输!
void TellRefusedInput(const QString& label, const QString& refusal);
// The same of a grid's cell, the cell made current again first: what the user
// types again goes into it, not into the cell the Tab or Enter moved on to.
void TellRefusedCell(QAbstractItemView* view, const QPersistentModelIndex& cell, const QString& label,
                     const QString& refusal);
// The caption of the label that names box (its buddy), the blanks that space
// it out taken out; its accessible name, else its object name, when no label
// names it.
QString BoxCaption(const QWidget* box);

// Enter or Return pressed.
bool IsEnterPress(const QEvent* event);

// A push button named name on parent that never acts as the dialog's default
// button (Enter belongs to the inputs and lists); hidden unless visible.
QPushButton* AddPushButton(QWidget* parent, const char* name, const QString& caption, bool visible = true);

// A find dialog's 确认: keeps the condition build makes of its inputs for
// the list (gDialog.FindConditionSql). False after a failed lookup, told by
// the service, which keeps the dialog open.
bool TakeFindCondition(const std::function<SqlCondition()>& build);

// A list bar's date range, from begin to today: two date boxes (calendar,
// "yyyy-MM-dd") named dtBeginDate and dtEndDate, placed in the bar of panel
// from at on as "<label> begin 至 end".
struct BarDateRange {
    QDateEdit* begin;
    QDateEdit* end;
};
BarDateRange AddBarDateRange(QWidget* panel, int& at, const QString& label, const QDate& begin = QDate::currentDate());
