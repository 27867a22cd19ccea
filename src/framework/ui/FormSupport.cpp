/*
 * Gives windows shared steps for rights, input refusals, buttons, find conditions and date ranges.
 * The refusal helpers build on each other: the box form of TypedAmount calls the text form, which
 * reports through TellRefusedInput, as TellRefusedCell does. Failure comes back as false or
 * nullopt, so the caller must stop there.
 */
#include "FormSupport.h"

#include "Globals.h"
#include "MoneyRead.h"
#include "MsgBox.h"
#include "Rights.h"
#include "fBase.h"
#include "SqlError.h"
#include "fPageSetup.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool CheckAnyButtonRight(const TFormBase& form, const QStringList& words)
{
    // A form that checks no rights, or a superuser, passes before words is looked at; for others
    // an empty words is refused.
    if (!form.CheckRights || gLogin.IsSuperUser)
        return true;
    for (const QString& w : words)
        if (HasButtonRight(form.RightsText, w))
            return true;
    ShowMsgBox(QStringLiteral("你无此按钮的权限!"));
    return false;
}

std::optional<Money> TypedAmount(const QString& text, const QString& label)
{
    QString refusal;
    const std::optional<Money> amount = ReadMoneyText(text, &refusal);
    if (!amount)
        TellRefusedInput(label, refusal);
    return amount;
}

void TellRefusedInput(const QString& label, const QString& refusal)
{
    ShowMsgBox(label + refusal + QStringLiteral("，请重输!"), MB_OK | MB_ICONWARNING);
}

void TellRefusedCell(QAbstractItemView* view, const QPersistentModelIndex& cell, const QString& label,
                     const QString& refusal)
{
    // The cell may have gone, or the view may show another model, by the time this runs; then only
    // the message is shown.
    if (view && cell.isValid() && cell.model() == view->model())
        view->setCurrentIndex(cell);
    TellRefusedInput(label, refusal);
}

std::optional<Money> TypedAmount(QLineEdit* box, const QString& label)
{
    const std::optional<Money> amount = TypedAmount(box->text(), label);
    if (!amount)
        box->setFocus();
    return amount;
}

QString BoxCaption(const QWidget* box)
{
    // The search covers the whole window, since the label need not share the box's parent. A
    // caption "客 户..." comes back as "客户".
    for (const QLabel* label : box->window()->findChildren<QLabel*>())
        if (label->buddy() == box)
            return label->text().remove(QLatin1Char(' ')).remove(QStringLiteral("..."));
    // A box no label names (one saved with the bill but not shown) is known by its accessible name.
    return box->accessibleName().isEmpty() ? box->objectName() : box->accessibleName();
}

bool IsEnterPress(const QEvent* event)
{
    // The type is tested first because the cast below is valid for key events only.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QPushButton* AddPushButton(QWidget* parent, const char* name, const QString& caption, bool visible)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setVisible(visible);
    return b;
}

void RunPageSetup(TFormBase& form, const QString& reportName)
{
    if (!form.CheckButtonRight(QStringLiteral("打印")))
        return;
    TfrmPageSetup dlg(&form);
    dlg.ReportName = reportName;
    dlg.exec();
}

bool TakeFindCondition(const std::function<SqlCondition()>& build)
{
    try {
        // When build throws, the assignment is not reached and the earlier condition stays in
        // place. Exceptions other than SqlError pass on to the caller.
        gDialog.FindConditionSql = build();
    } catch (const SqlError&) {
        return false;
    }
    return true;
}

BarDateRange AddBarDateRange(QWidget* panel, int& at, const QString& label, const QDate& begin)
{
    // The cast is unchecked: panel must already have a QHBoxLayout.
    auto* bar = static_cast<QHBoxLayout*>(panel->layout());
    BarDateRange r{new QDateEdit(begin, panel), new QDateEdit(QDate::currentDate(), panel)};
    r.begin->setObjectName(QStringLiteral("dtBeginDate"));
    r.end->setObjectName(QStringLiteral("dtEndDate"));
    for (QDateEdit* d : {r.begin, r.end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // Each insertion moves at on by one, so a call with at 2 fills places 2 to 5 and leaves 6 for
    // the caller's next widget.
    bar->insertWidget(at++, new QLabel(label, panel));
    bar->insertWidget(at++, r.begin);
    bar->insertWidget(at++, new QLabel(QStringLiteral("至"), panel));
    bar->insertWidget(at++, r.end);
    return r;
}
