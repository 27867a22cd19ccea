/*
 * Builds the filter strip of a bill window, with an order number, a partner, a date range and a
 * button, and supplies the small factories that create such controls. The constructor creates the
 * widgets and places them in a two-row grid; it connects no signals and runs no query. Each
 * factory sets an object name, by which Qt can find the control later.
 */
#include "BillFilterPanel.h"

#include "AccountingPeriod.h"
#include "BillHeaderUi.h"
#include "ZEdit.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

BillFilterPanel::BillFilterPanel(QWidget* parent, const QString& partnerCaption)
{
    // The controls are children of Panel4, so Qt deletes them along with it.
    Panel4 = new QWidget(parent);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    PanelLayout = new QGridLayout(Panel4);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    // Read once, so both ends of the range derive from the same day even around midnight.
    const QDate today = QDate::currentDate();
    Label1 = BillPickerLabel(Panel4, "Label1", QStringLiteral("订 单 号："));
    edtID = BillFilterEdit(Panel4, "edtID");
    Label2 = BillPickerLabel(Panel4, "Label2", partnerCaption);
    EdtCustomer = BillFilterEdit(Panel4, "EdtCustomer");
    Label3 = BillPickerLabel(Panel4, "Label3", QStringLiteral("日    期："));
    dtBeginDate = BillHeaderUi::DateEdit(Panel4, "dtBeginDate", ParseDateText(GetPeriodBegin(-2, today)));
    Label4 = BillPickerLabel(Panel4, "Label4", QStringLiteral("至"));
    dtEndDate = BillHeaderUi::DateEdit(Panel4, "dtEndDate", today);
    btnCode = BillPickerButton(Panel4, "btnCode", QStringLiteral("筛选"));
    PanelLayout->addWidget(Label1, 0, 0);
    PanelLayout->addWidget(edtID, 0, 1);
    PanelLayout->addWidget(Label2, 0, 2);
    PanelLayout->addWidget(EdtCustomer, 0, 3);
    PanelLayout->addWidget(Label3, 1, 0);
    PanelLayout->addWidget(dtBeginDate, 1, 1);
    PanelLayout->addWidget(Label4, 1, 2, Qt::AlignRight);
    PanelLayout->addWidget(dtEndDate, 1, 3);
    PanelLayout->addWidget(btnCode, 1, 4);
}

TZEdit* BillFilterEdit(QWidget* parent, const char* name)
{
    auto* e = new TZEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(QStringLiteral("输入模糊查询条件..."));
    return e;
}

QLabel* BillPickerLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* BillPickerButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, Qt makes push buttons auto-default; without this, Enter in an edit could click
    // the button.
    b->setAutoDefault(false);
    b->setToolTip(hint);
    return b;
}

QAction* BillPickerMenuAction(QWidget* owner, QMenu* menu, const char* name, const QString& caption,
                              const QKeySequence& key)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(a);
    // Adding the action to the owner as well lets its shortcut work while the owner's window is
    // active, without the menu being open.
    owner->addAction(a);
    return a;
}
