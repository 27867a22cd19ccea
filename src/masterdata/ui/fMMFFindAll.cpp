/*
 * Extends the goods find dialog with a tick box and a date range for goods not ordered. The values
 * travel through the overridden Input, which the inherited confirm step calls.
 */
#include "fMMFFindAll.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

TfrmMMFFindAll::TfrmMMFFindAll(QWidget* parent) : TfrmMMFFind(parent)
{
    setObjectName(QStringLiteral("frmMMFFindAll"));
    // Inside a group box, so the base does not remember it.
    grpSO = new QGroupBox(PanelRight);
    grpSO->setObjectName(QStringLiteral("grpSO"));
    auto* line = new QHBoxLayout(grpSO);
    chkSO = new QCheckBox(QStringLiteral("未订货货品查询"), grpSO);
    chkSO->setObjectName(QStringLiteral("chkSO"));
    // Both dates start at today, so an untouched range covers a single day.
    dtBeginDate = new QDateEdit(QDate::currentDate(), grpSO);
    dtBeginDate->setObjectName(QStringLiteral("dtBeginDate"));
    dtEndDate = new QDateEdit(QDate::currentDate(), grpSO);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    for (QDateEdit* d : {dtBeginDate, dtEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    line->addWidget(chkSO);
    line->addWidget(new QLabel(QStringLiteral("订货日期"), grpSO));
    line->addWidget(dtBeginDate);
    line->addWidget(new QLabel(QStringLiteral("至"), grpSO));
    line->addWidget(dtEndDate);
    // Takes the next free grid row from the base's counter and advances it, so later additions do
    // not land on the group.
    Inputs->addWidget(grpSO, m_row++, 0, 1, 3);
}

MMFFindInput TfrmMMFFindAll::Input() const
{
    MMFFindInput in = TfrmMMFFind::Input();
    // The dates are passed whether or not the box is ticked; notOrdered alone carries the tick.
    in.notOrdered = chkSO->isChecked();
    in.orderBegin = dtBeginDate->date();
    in.orderEnd = dtEndDate->date();
    return in;
}
