/*
 * A modal picker in which lines of several bills are ticked. ShowBillViewEx seeds the filter
 * boxes, loads the lines for a kind and runs the window. Each load reads the boxes and the sort
 * mark afresh and hands the lines to the model, which holds the ticks. Confirming gathers the
 * ticked lines, replaces the stored marks and only then fills the three gDialog channels.
 * Double-clicks in the boxes open further pickers through replaceable hooks, and those answer
 * through gDialog.PickedValue as well.
 */
#include "fBillViewEx.h"

#include "BillPickMarks.h"
#include "BillViewExModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "GridLayout.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fBillView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

// pickPartner compares Label2 with this text to tell suppliers from customers, so the literal in
// PrepareFilters must match it to the character, inner blanks included.
const QString kProviderLabel = QStringLiteral("供 应 商：");

} // namespace

TfrmBillViewEx::TfrmBillViewEx(QWidget* parent)
    : TFormBaseModal(parent), BillFilterPanel(PanelRight, QStringLiteral("客    户： "))
{
    setObjectName(QStringLiteral("frmBillViewEx"));
    setWindowTitle(QStringLiteral("单据浏览(只显示已经审核的订单)"));
    FirstSize = QSize(860, 520);
    PanelLeft->hide();
    auto* grid = new QGridLayout(PanelRight);
    lblSoID = BillPickerLabel(Panel4, "lblSoID", QStringLiteral("销售订单："));
    edtSOID = BillFilterEdit(Panel4, "edtSOID");
    // Hidden until PrepareFilters meets an order kind, though LoadList reads the box for any kind.
    lblSoID->hide();
    edtSOID->hide();
    Label5 = BillPickerLabel(Panel4, "Label5", QStringLiteral("货    号："));
    edtCode = BillFilterEdit(Panel4, "edtCode");
    PanelLayout->addWidget(lblSoID, 0, 4);
    PanelLayout->addWidget(edtSOID, 0, 5);
    PanelLayout->addWidget(Label5, 1, 5);
    PanelLayout->addWidget(edtCode, 1, 6);
    grid->addWidget(Panel4, 0, 0);

    qryData = new BillViewExModel(this);
    dbgrdData = new DataGrid(PanelRight);
    dbgrdData->setObjectName(QStringLiteral("dbgrdData"));
    dbgrdData->setModel(qryData);
    // Ticks are not edited in place: a click in column 0 or the space key there toggles them in
    // the model.
    dbgrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdData->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgrdData->view()->installEventFilter(this);
    grid->addWidget(dbgrdData, 1, 0);

    auto* buttons = new QVBoxLayout;
    btnOK = BillPickerButton(PanelRight, "btnOK", QStringLiteral("确认"));
    btnCancel = BillPickerButton(PanelRight, "btnCancel", QStringLiteral("取消"));
    btnSelectAll = BillPickerButton(PanelRight, "btnSelectAll", QStringLiteral("全部选择"), QStringLiteral(" Ctrl+A"));
    btnSelectNone = BillPickerButton(PanelRight, "btnSelectNone", QStringLiteral("全部取消"), QStringLiteral("ctrl+B"));
    btnSelectRev = BillPickerButton(PanelRight, "btnSelectRev", QStringLiteral("反向选择"), QStringLiteral("ctrl+C"));
    for (QPushButton* b : {btnOK, btnCancel, btnSelectAll, btnSelectNone, btnSelectRev})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 1, 2, 1);

    PopupMenu1 = new QMenu(this);
    popSelectAll = BillPickerMenuAction(this, PopupMenu1, "popSelectAll", QStringLiteral("全部选择"),
                                        QKeySequence(Qt::CTRL | Qt::Key_A));
    popSelectNone = BillPickerMenuAction(this, PopupMenu1, "popSelectNone", QStringLiteral("全部不选"),
                                         QKeySequence(Qt::CTRL | Qt::Key_B));
    popSelectRev = BillPickerMenuAction(this, PopupMenu1, "popSelectRev", QStringLiteral("全部反选"),
                                        QKeySequence(Qt::CTRL | Qt::Key_C));

    connect(btnOK, &QPushButton::clicked, this, &TfrmBillViewEx::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBillViewEx::btnCancelClick);
    // The modes are 1 for all, 0 for none and -1 for the reverse. The buttons end on the last row,
    // while the menu items below keep the current cell.
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { selectAllFromButton(1); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { selectAllFromButton(0); });
    connect(btnSelectRev, &QPushButton::clicked, this, [this] { selectAllFromButton(-1); });
    connect(popSelectAll, &QAction::triggered, this, [this] { SetAllChecked(1); });
    connect(popSelectNone, &QAction::triggered, this, [this] { SetAllChecked(0); });
    connect(popSelectRev, &QAction::triggered, this, [this] { SetAllChecked(-1); });
    connect(btnCode, &QPushButton::clicked, this, [this] { LoadList(Kind); });
    for (TZEdit* e : {edtID, EdtCustomer, edtSOID}) {
        connect(e, &QLineEdit::returnPressed, this, [this] { LoadList(Kind); });
        // The filter gives these boxes their double-click pickers.
        e->installEventFilter(this);
    }
    connect(dbgrdData->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            qryData->toggle(index.row());
    });
    connect(dbgrdData->header(), &QHeaderView::sectionClicked, this, &TfrmBillViewEx::TitleClick);
    connect(dbgrdData->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(dbgrdData->view()->viewport()->mapToGlobal(p));
    });
}

void TfrmBillViewEx::PrepareFilters(const QString& kind)
{
    Panel4->show();
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("SO") || k == QLatin1String("SORED") || k == QLatin1String("PO") ||
        k == QLatin1String("PORED")) {
        // The prefix covers both "PO" and "PORED"; the supplier label set here also decides which
        // partner list a double-click opens.
        Label2->setText(k.startsWith(QLatin1String("PO")) ? QStringLiteral("供 应 商：") : QStringLiteral("客  户："));
        lblSoID->show();
        edtSOID->show();
    } else if (k == QLatin1String("OUT")) {
        Label1->setText(QStringLiteral("出货单号："));
    }
}

// An invalid date leaves the panel's own date standing, while the partner is written even when
// empty. The bill and order numbers are not put back; ShowBillViewEx fills edtID from gDialog
// instead.
void TfrmBillViewEx::SetFilters(const BillViewExFilters& kept)
{
    if (kept.begin.isValid())
        dtBeginDate->setDate(kept.begin);
    if (kept.end.isValid())
        dtEndDate->setDate(kept.end);
    EdtCustomer->setText(kept.partner);
}

BillViewExFilters TfrmBillViewEx::Filters() const
{
    // This struct takes the dates first; the similarly named BillViewExFilter in LoadList takes
    // them last, so the two lists of values cannot be swapped.
    return {dtBeginDate->date(), dtEndDate->date(), edtID->text(), edtSOID->text(), EdtCustomer->text()};
}

QString TfrmBillViewEx::widthKey() const
{
    // The kind is part of the key, so each kind keeps its own widths and Kind must be set before
    // widths are read or saved.
    return gSettings.FormFormatRegPath + windowTitle() + Kind;
}

bool TfrmBillViewEx::FindSortColumn(int& index, int& direction) const
{
    if (m_marked.isEmpty())
        return false;
    // With several columns marked the lowest index decides: marks on 3 and 1 sort by 1. When
    // nothing is marked the caller's values stay untouched.
    index = *std::min_element(m_marked.begin(), m_marked.end());
    direction = m_tags.value(index, 0);
    return true;
}

void TfrmBillViewEx::LoadList(const QString& kind)
{
    Kind = kind;
    BillViewExSort sort;
    // Read before the load, because the order is passed to the loader, and before the marks are
    // cleared further down.
    const bool sorted = FindSortColumn(sort.Column, sort.Direction);
    const BillViewExFilter filter{edtID->text(),  EdtCustomer->text(), edtSOID->text(),
                                  edtCode->text(), dtBeginDate->date(),  dtEndDate->date()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qryData->setLines(LoadBillViewExLines(kind, filter, sort));
    QApplication::restoreOverrideCursor();
    SetGridColumns(BillViewExCaptions(kind));
    LoadDBGridWidths(widthKey(), dbgrdData);
    // Only the column the order came from keeps its marker.
    m_marked.clear();
    // The arrow is added to the title after the columns are set, ▲ for direction 1 and ▼ for 0. A
    // sort column beyond the columns now loaded gets no arrow and loses its mark.
    if (sorted && sort.Column < qryData->columnCount()) {
        m_marked << sort.Column;
        const QString title = qryData->headerData(sort.Column, Qt::Horizontal).toString();
        qryData->setHeaderData(sort.Column, Qt::Horizontal,
                               title + (sort.Direction == 1 ? QStringLiteral(" ▲") : QStringLiteral(" ▼")));
    }
}

void TfrmBillViewEx::SetGridColumns(const QStringList& captions)
{
    QList<DataGridColumn> columns;
    for (int i = 0; i < captions.size() && i < qryData->columnCount(); ++i) {
        DataGridColumn c;
        c.fieldName = qryData->fields().value(i);
        c.title = captions[i];
        // Widths are capped at 100 and an unset one becomes 100: 60 stays 60, 250 gives 100, 0
        // gives 100. LoadList reads the stored widths after this, so they are not capped here.
        c.width = std::min(dbgrdData->columnWidth(i) > 0 ? dbgrdData->columnWidth(i) : 100, 100);
        columns << c;
    }
    dbgrdData->setColumns(columns);
}

void TfrmBillViewEx::TitleClick(int column)
{
    // The first click on a column turns its tag from 0 to 1, the second back to 0. Tags outlive a
    // reload, so a column returned to later flips from where it was left.
    m_tags[column] = m_tags.value(column, 0) != 0 ? 0 : 1;
    if (!m_marked.contains(column))
        m_marked << column;
    LoadList(Kind);
}

void TfrmBillViewEx::SetAllChecked(int mode)
{
    // Taken before the ticks change and made current again afterwards, so the user stays on the
    // same cell.
    const QModelIndex current = dbgrdData->view()->currentIndex();
    qryData->SetAllChecked(mode);
    if (current.isValid())
        dbgrdData->view()->setCurrentIndex(current);
}

void TfrmBillViewEx::selectAllFromButton(int mode)
{
    qryData->SetAllChecked(mode);
    // Five rows end on row 4, column 1. That is beside the tick column, so a space pressed next
    // does not toggle the row. An empty list has no cell to go to.
    if (const int rows = qryData->rowCount(); rows > 0)
        dbgrdData->view()->setCurrentIndex(qryData->index(rows - 1, 1));
}

void TfrmBillViewEx::btnOKClick()
{
    Confirmed = true;
    // All three channels are emptied first, so a kind without a mark table closes as confirmed
    // with nothing in them.
    gDialog.PickedBillIds.clear();
    gDialog.PickedBillLines.clear();
    gDialog.PickedValue.clear();
    if (const QString table = BillViewExMarkTable(Kind); !table.isEmpty()) {
        // The kind names the bill and line fields to read; from the ticked lines come the bills to
        // mark and the values for the channels.
        const BillLinePick pick =
            CollectBillLinePick(qryData->tickedLines(BillViewExBillField(Kind), BillViewExLineField(Kind)));
        // Only this user's marks at this workstation are replaced; a failure
        // (already told) keeps the window open, the earlier marks and nothing picked.
        if (!BillPickMarks::Replace(table, pick.Bills, Owner)) {
            Confirmed = false;
            return;
        }
        gDialog.PickedBillIds = pick.BillIds;
        gDialog.PickedBillLines = pick.Lines;
        gDialog.PickedValue = pick.Value;
    }
    accept();
}

void TfrmBillViewEx::btnCancelClick()
{
    Confirmed = false;
    reject();
}

void TfrmBillViewEx::FormShow()
{
    TFormBaseModal::FormShow();
    // With the focus in the grid, space, Enter and Escape work at once through the event filter.
    dbgrdData->view()->setFocus();
}

void TfrmBillViewEx::FormClose()
{
    if (!Confirmed)
        gDialog.PickedValue.clear();
    // Saved after a cancel as well, under the kind last loaded.
    SaveDBGridWidths(widthKey(), dbgrdData);
}

void TfrmBillViewEx::pickBillNumber(TZEdit* edit, const QString& kind)
{
    gDialog.PickedValue.clear();
    // An empty std::function throws when called, so the hook is tested first; without one the box
    // stays as it is.
    if (BillViewHook())
        BillViewHook()(this, kind);
    // No pick means no reload, whereas pickPartner loads again in either case.
    if (gDialog.PickedValue.trimmed().isEmpty())
        return;
    edit->setText(gDialog.PickedValue);
    LoadList(Kind);
}

void TfrmBillViewEx::pickPartner()
{
    const bool provider = Label2->text().trimmed() == kProviderLabel;
    const QString name = PartnerNameHook() ? PartnerNameHook()(this, provider, EdtCustomer->text()) : QString();
    // An empty answer keeps the typed partner.
    if (!name.isEmpty())
        EdtCustomer->setText(name);
    LoadList(Kind);
}

bool TfrmBillViewEx::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == edtID) {
            // The kind of the window is translated to one the single picker takes; the order box
            // below asks for "SO" whatever the kind.
            pickBillNumber(edtID, BillViewExSingleKind(Kind));
            return true;
        }
        if (o == edtSOID) {
            pickBillNumber(edtSOID, QStringLiteral("SO"));
            return true;
        }
        if (o == EdtCustomer) {
            pickPartner();
            return true;
        }
    }
    if (o == dbgrdData->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter confirms the ticked lines, not the current row, and does so with none ticked
            // too.
            btnOKClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnCancelClick();
            return true;
        }
        const QModelIndex current = dbgrdData->view()->currentIndex();
        // Outside the tick column the space key goes on to the base handling.
        if (key == Qt::Key_Space && current.isValid() && current.column() == 0) {
            qryData->toggle(current.row());
            return true;
        }
    }
    return TFormBaseModal::eventFilter(o, e);
}

void ShowBillViewEx(const QString& kind, QWidget* parent, BillViewExFilters* kept)
{
    TfrmBillViewEx w(parent);
    // The identifiers from the caller become the bill filter of the first load, so this has to
    // come before LoadList.
    w.edtID->setText(gDialog.PickedBillIds);
    w.PrepareFilters(kind);
    if (kept)
        w.SetFilters(*kept);
    w.LoadList(kind);
    w.exec();
    // Written back however the window was closed, so a cancelled picker still hands its filters to
    // the next opening.
    if (kept)
        *kept = w.Filters();
}

BillViewExOpener& BillViewExHook()
{
    // The lambda puts the arguments in ShowBillViewEx's order, kind ahead of parent.
    static BillViewExOpener hook = [](QWidget* parent, const QString& kind, BillViewExFilters* kept) {
        ShowBillViewEx(kind, parent, kept);
    };
    return hook;
}

DialogHook<PartnerNamePicker>& PartnerNameHook()
{
    static DialogHook<PartnerNamePicker> hook = PartnerNamePicker([](QWidget* parent, bool provider, const QString& searchText) {
        TfrmBaseDataMMF w(parent);
        if (provider) {
            w.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), 1,
                       QStringLiteral("Provider"));
            w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
        } else {
            w.SetTable(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 1,
                       QStringLiteral("Customer"));
            w.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
        }
        // The text in the partner box becomes the picker's starting filter, so it must be set
        // before the window runs.
        w.f_sInitFilter = searchText;
        // Cleared so that closing without a choice returns an empty name, which pickPartner takes
        // as no change.
        gDialog.PickedValue.clear();
        w.exec();
        return gDialog.PickedValue;
    });
    return hook;
}
