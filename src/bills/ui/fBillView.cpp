/*
 * A modal list of bills whose kind word decides the rows, the captions and whether the pick is
 * also stored as marks. ShowBillView prepares the filter panel, loads the list and runs the
 * window; the panel's button loads again with the kind kept in Kind. Confirming sets Confirmed,
 * replaces the marks and fills gDialog.PickedBillIds. The close query then puts the first selected
 * bill in gDialog.PickedValue, and FormClose drops it again unless Confirmed is set.
 */
#include "fBillView.h"

#include "BillPickMarks.h"
#include "BillViewData.h"
#include "Globals.h"
#include "ListViewWidths.h"
#include "ZEdit.h"
#include "ZListView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

// The filter panel is built inside PanelRight, which the form base creates, so TFormBaseModal must
// stay ahead of BillFilterPanel in the base list.
TfrmBillView::TfrmBillView(QWidget* parent)
    : TFormBaseModal(parent), BillFilterPanel(PanelRight, QStringLiteral("客户编号或名称："))
{
    setObjectName(QStringLiteral("frmBillView"));
    setWindowTitle(QStringLiteral("单据浏览"));
    FirstSize = QSize(640, 440);
    PanelLeft->hide();
    auto* grid = new QGridLayout(PanelRight);
    grid->addWidget(Panel4, 0, 0);

    lvwData = new TZListView(PanelRight);
    lvwData->setObjectName(QStringLiteral("lvwData"));
    lvwData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwData->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwData->installEventFilter(this);
    lvwData->header()->setSectionsClickable(true);
    SetColumns({QStringLiteral("编号"), QStringLiteral("名称"), QString()});
    for (const auto& [column, width] : {std::pair{0, 100}, {1, 250}, {2, 150}})
        lvwData->setColumnWidth(column, width);
    grid->addWidget(lvwData, 1, 0);

    auto* buttons = new QVBoxLayout;
    btnOK = BillPickerButton(PanelRight, "btnOK", QStringLiteral("确认"));
    btnCancel = BillPickerButton(PanelRight, "btnCancel", QStringLiteral("取消"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 1, 2, 1);

    PopupMenu1 = new QMenu(this);
    popOK = BillPickerMenuAction(this, PopupMenu1, "popOK", QStringLiteral("确认退出"),
                                 QKeySequence(Qt::CTRL | Qt::Key_W));
    popCancel = BillPickerMenuAction(this, PopupMenu1, "popCancel", QStringLiteral("取消退出"),
                                     QKeySequence(Qt::CTRL | Qt::Key_Q));

    connect(btnOK, &QPushButton::clicked, this, &TfrmBillView::btnOKClick);
    connect(popOK, &QAction::triggered, this, [this] {
        if (popOK->isEnabled())
            btnOKClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBillView::btnCancelClick);
    connect(popCancel, &QAction::triggered, this, &TfrmBillView::btnCancelClick);
    connect(btnCode, &QPushButton::clicked, this, &TfrmBillView::btnCodeClick);
    connect(lvwData, &QTreeWidget::itemSelectionChanged, this, &TfrmBillView::updateButtons);
    // A double-click takes the same way as the button, and only while the button is enabled.
    connect(lvwData, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOK->isEnabled())
            btnOKClick();
    });
    connect(lvwData->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Stored one less than the section: a click on the third header, section 2, gives 1, and
        // the first header gives -1, the starting value. The sort is ascending at each click.
        SortColumn = section - 1;
        lvwData->sortItems(section, Qt::AscendingOrder);
    });
    // For a scrolling view the point is in viewport coordinates, so it is mapped through the
    // viewport and not the list itself.
    connect(lvwData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(lvwData->viewport()->mapToGlobal(p)); });
    updateButtons();
}

void TfrmBillView::PrepareFilters(const QString& kind)
{
    Panel4->setVisible(BillViewHasFilters(kind));
    // Case and outer blanks do not count, so " in " is taken as "IN".
    if (kind.trimmed().toUpper() == QLatin1String("IN")) {
        Label1->setText(QStringLiteral("入库单号"));
        Label2->setText(QStringLiteral("供应商编号或名称"));
    }
}

void TfrmBillView::SetColumns(const QStringList& captions)
{
    // This drops the rows as well, so columns have to be set before items are added, as LoadList
    // does.
    lvwData->clear();
    lvwData->setColumnCount(int(captions.size()));
    lvwData->setHeaderLabels(captions);
}

void TfrmBillView::LoadList(const QString& kind)
{
    // Kept before anything can return, because btnCodeClick reloads by it and btnOKClick finds the
    // mark table by it.
    Kind = kind;
    lvwData->clear();
    // An unknown kind leaves an empty list with the confirm button and menu item disabled.
    if (!BillViewKnowsKind(kind)) {
        updateButtons();
        return;
    }
    // A kind without captions of its own keeps the columns already there.
    if (const QStringList captions = BillViewCaptions(kind); !captions.isEmpty())
        SetColumns(captions);
    const BillViewFilter filter{edtID->text(), EdtCustomer->text(), dtBeginDate->date(), dtEndDate->date()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<QStringList> rows = LoadBillViewRows(kind, filter);
    QList<QTreeWidgetItem*> items;
    for (const QStringList& r : rows)
        items << new QTreeWidgetItem(r);
    // The items are made without a parent; adding them hands their ownership to the list.
    lvwData->addTopLevelItems(items);
    QApplication::restoreOverrideCursor();
    if (kind.trimmed().toUpper() == QLatin1String("SO"))
        loadColumnWidths();
    updateButtons();
}

void TfrmBillView::btnCodeClick()
{
    LoadList(Kind);
}

void TfrmBillView::updateButtons()
{
    const bool selected = !lvwData->selectedItems().isEmpty();
    btnOK->setEnabled(selected);
    popOK->setEnabled(selected);
}

// Walks the rows from the top, so the result follows the order on screen and not the order of
// clicking: row 3 clicked before row 1 still gives 1, then 3.
QList<QTreeWidgetItem*> TfrmBillView::selectedInListOrder() const
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i)
        if (lvwData->topLevelItem(i)->isSelected())
            items << lvwData->topLevelItem(i);
    return items;
}

void TfrmBillView::btnOKClick()
{
    Confirmed = true;
    // Cleared ahead of the marks, so a failed replacement or a kind without a mark table leaves no
    // identifiers from an earlier pick.
    gDialog.PickedBillIds.clear();
    if (const QString table = BillViewMarkTable(Kind); !table.isEmpty()) {
        QStringList ids;
        for (QTreeWidgetItem* item : selectedInListOrder())
            ids << item->text(0).trimmed();
        // Only this user's marks at this workstation are replaced; a failure
        // (already told) keeps the window open, the earlier marks and nothing picked.
        if (!BillPickMarks::Replace(table, ids, Owner)) {
            Confirmed = false;
            return;
        }
        gDialog.PickedBillIds = BillViewPickedIds(ids);
    }
    accept();
}

void TfrmBillView::btnCancelClick()
{
    Confirmed = false;
    reject();
}

void TfrmBillView::loadColumnWidths()
{
    LoadListViewWidths(lvwData, GeometryKey(), {100, 250, 100});
}

void TfrmBillView::saveColumnWidths()
{
    SaveListViewWidths(lvwData, GeometryKey());
}

void TfrmBillView::FormShow()
{
    TFormBaseModal::FormShow();
    loadColumnWidths();
    lvwData->setFocus();
    if (lvwData->topLevelItemCount() > 0)
        lvwData->setCurrentItem(lvwData->topLevelItem(0));
    updateButtons();
}

bool TfrmBillView::FormCloseQuery()
{
    const QList<QTreeWidgetItem*> selected = selectedInListOrder();
    // Set whether or not the pick was confirmed; FormClose runs the test on Confirmed and must
    // come after this.
    gDialog.PickedValue = selected.isEmpty() ? QString() : selected.first()->text(0).trimmed();
    TFormBaseModal::FormCloseQuery();
    // Widths are kept after a cancel too, and the close is never refused.
    saveColumnWidths();
    return true;
}

void TfrmBillView::FormClose()
{
    if (!Confirmed)
        gDialog.PickedValue.clear();
}

bool TfrmBillView::eventFilter(QObject* o, QEvent* e)
{
    if (o == lvwData && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            btnCancelClick();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btnOK->isEnabled())
                btnOKClick();
            // Enter is consumed even with nothing selected, so it cannot reach the dialog's own
            // key handling.
            return true;
        }
    }
    return TFormBaseModal::eventFilter(o, e);
}

void ShowBillView(const QString& kind, QWidget* parent)
{
    TfrmBillView w(parent);
    w.PrepareFilters(kind);
    w.LoadList(kind);
    w.exec();
}

BillViewOpener& BillViewHook()
{
    // One function object for the whole program, made at the first call; assigning to the returned
    // reference replaces the opener for later callers.
    static BillViewOpener hook = [](QWidget* parent, const QString& kind) { ShowBillView(kind, parent); };
    return hook;
}
