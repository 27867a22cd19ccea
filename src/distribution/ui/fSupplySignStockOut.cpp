/*
 * Compares the lines of a bill with the boxes packed for it and, after a question, confirms the
 * packed quantities. LoadBill takes the number from edtID and fills the lines, boxes and balance;
 * the balance rows it keeps in m_balanceRows are the ones btnCheckClick later hands to Confirm.
 * The owner given to the constructor selects statements and captions, while a derived window
 * changes layout, template, question and reload through virtual methods. Price rights hide columns
 * again each time a layout is loaded or the lines are opened.
 */
#include "fSupplySignStockOut.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "GridLayout.h"
#include "ListQuery.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Report.h"
#include "Rights.h"
#include "RowStatement.h"
#include "SqlError.h"
#include "SupplySignData.h"
#include "WindowOpener.h"
#include "fFormatSetting.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using BoxCheckData::BoxOwner;

namespace {

constexpr int kEmptyWidth = 64;
// The frozen columns of the lines and the balance.
constexpr int kFrozen = 2;

// Adds a read-only page on which whole rows are selected. With a null model the grid stays without
// one until the caller sets it, as the balance page needs, whose model is made in FormCreate.
DataGrid* pageGrid(QTabWidget* pages, const char* name, const QString& caption, QAbstractItemModel* model)
{
    auto* grid = new DataGrid(pages);
    grid->setObjectName(QString::fromLatin1(name));
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (model)
        grid->setModel(model);
    pages->addTab(grid, caption);
    return grid;
}

} // namespace

TfrmSupplySignStockOut::TfrmSupplySignStockOut(QWidget* parent) : TfrmSupplySignStockOut(BoxOwner::StockOut, parent)
{
}

// Builds the widgets and the two models that need no columns yet. m_balance stays null here, and
// no layout is loaded: LineLayout is virtual, and a call from this constructor would give the
// stock-out layout to a derived window too.
TfrmSupplySignStockOut::TfrmSupplySignStockOut(BoxOwner owner, QWidget* parent)
    : TFormBase(parent), m_owner(owner), m_lines(new CachedTableModel(QString(), QString(), {}, this)),
      m_boxes(new CachedTableModel(QString(), QString(), {}, this))
{
    const bool stockOut = owner == BoxOwner::StockOut;
    setObjectName(stockOut ? QStringLiteral("frmSupplySignStockOut") : QStringLiteral("frmSupplySignStockSupply"));
    setWindowTitle(BoxCheckData::Caption);
    // Must run before the two buttons below are added, so that only inherited buttons are hidden.
    for (QToolButton* b : toolButtons())
        if (b != btnExit && b != btnPrint)
            b->hide();
    btnCheck = addToolButton(QStringLiteral("btnCheck"), BoxCheckData::CheckButton);
    btnformset = addToolButton(QStringLiteral("btnformset"), QStringLiteral("格式"));
    connect(btnCheck, &QToolButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnformset, &QToolButton::clicked, this, [this] { btnformsetClick(); });

    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    N2 = PrintMenu->addAction(QStringLiteral("打印装箱差异"), this, [this] { N2Click(); });
    N1 = PrintMenu->addAction(QStringLiteral("打印出货单"), this, [this] { N1Click(); });
    PrintMenu->addSeparator();
    N4 = PrintMenu->addAction(QStringLiteral("装箱差异模板"), this, [this] { N4Click(); });
    N5 = PrintMenu->addAction(QStringLiteral("出货单模板"), this, [this] { N5Click(); });
    N2->setObjectName(QStringLiteral("N2"));
    N1->setObjectName(QStringLiteral("N1"));
    N4->setObjectName(QStringLiteral("N4"));
    N5->setObjectName(QStringLiteral("N5"));
    // 打印 opens its menu where it is pressed; the menu is its context menu too.
    btnPrint->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintMenu->popup(QCursor::pos()); });
    connect(btnPrint, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PrintMenu->popup(btnPrint->mapToGlobal(at)); });

    auto* lay = new QVBoxLayout(PanelRight);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    lblID = new QLabel(stockOut ? QStringLiteral("出货单号") : QStringLiteral("配货单号"), PanelRight);
    lblID->setObjectName(QStringLiteral("lblID"));
    edtID = new QLineEdit(PanelRight);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->setEnabled(false);
    edtID->setMinimumWidth(160);
    top->addWidget(lblID);
    top->addWidget(edtID);
    top->addStretch(1);
    lay->addLayout(top);

    PageControl1 = new QTabWidget(PanelRight);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    grdList = pageGrid(PageControl1, "grdList", stockOut ? QStringLiteral("出货单明细") : QStringLiteral("配货单明细"),
                       m_lines);
    grdBox = pageGrid(PageControl1, "grdBox", QStringLiteral("装箱单"), m_boxes);
    grdBal = pageGrid(PageControl1, "grdBal", QStringLiteral("装箱差异"), nullptr);
    // The window opens on the differences, the page the confirmation is about.
    PageControl1->setCurrentWidget(grdBal);
    lay->addWidget(PageControl1, 1);
    resize(1000, 640);
}

QString TfrmSupplySignStockOut::LineLayout() const
{
    return BoxCheckData::StockOutLineLayout;
}

RptTemplate TfrmSupplySignStockOut::BillTemplate() const
{
    return BoxCheckData::StockOutBillTemplate();
}

QString TfrmSupplySignStockOut::CheckQuestion() const
{
    return QStringLiteral("确认用装箱数量复核出货数量吗?");
}

// Gives the three grids their columns once the object is complete, so LineLayout already answers
// for the derived class. The balance model has to be set on its grid before that grid's layout is
// loaded.
void TfrmSupplySignStockOut::FormCreate()
{
    TFormBase::FormCreate();
    loadLayout(grdList, LineLayout(), QStringLiteral("List"));
    loadLayout(grdBox, BoxCheckData::BoxLayout, QStringLiteral("Box"));
    // The balance's columns follow the sizes in use; its rows come with the bill.
    m_balance = new CachedTableModel(QString(), QString(), BoxCheckData::BalanceColumns(), this);
    grdBal->setModel(m_balance);
    loadLayout(grdBal, BoxCheckData::BalanceLayout, BoxCheckData::BalanceLayout);
}

// Stores the widths under the same suffixes FormCreate loaded them with. It returns true in each
// case, so it does not hold the window open.
bool TfrmSupplySignStockOut::FormCloseQuery()
{
    SaveDBGridWidths(widthKey(QStringLiteral("List")), grdList);
    SaveDBGridWidths(widthKey(QStringLiteral("Box")), grdBox);
    SaveDBGridWidths(widthKey(BoxCheckData::BalanceLayout), grdBal);
    return true;
}

QString TfrmSupplySignStockOut::widthKey(const QString& suffix) const
{
    return gSettings.FormFormatRegPath + BoxCheckData::Caption + suffix;
}

// Rebuilds one grid from its stored format: columns first, then unused sizes off, then widths,
// then price rights. The rights come after the format so that a price column the format shows is
// still hidden from a user without the right.
void TfrmSupplySignStockOut::loadLayout(DataGrid* grid, const QString& frmId, const QString& widthSuffix)
{
    // The box grid has no frozen columns. For the other two the freeze is lifted while the columns
    // are replaced and set again at the end.
    const bool frozen = grid != grdBox;
    if (frozen)
        grid->setFrozenColumns(0);
    SetupGridFromFormStyle(frmId, grid);
    // Sizes beyond the ones in use stay hidden.
    QList<DataGridColumn> columns = grid->columns();
    // With a SizeWidth of 8, for example, a column whose size number is 9 is hidden and the one
    // with number 8 keeps the visibility its format gave it.
    for (DataGridColumn& c : columns)
        if (SizeColumnNumber(c.fieldName) > TPostingBill::SizeWidth())
            c.visible = false;
    grid->setColumns(columns);
    LoadDBGridWidths(widthKey(widthSuffix), grid, kEmptyWidth);
    applyPriceRights(grid);
    if (frozen)
        grid->setFrozenColumns(kFrozen);
}

QStringList TfrmSupplySignStockOut::WithheldPriceFields() const
{
    // The leading :: is needed: without it the name would find this method itself, which takes no
    // arguments, and the call would not compile.
    return ::WithheldPriceFields(RightsText, gLogin.IsSuperUser, SupplySignData::LinePriceRights());
}

// Only turns columns off. A column hidden here is not shown again by a later call with wider
// rights; that takes a fresh loadLayout. The grid gets its columns back only when at least one
// changed.
void TfrmSupplySignStockOut::applyPriceRights(DataGrid* grid)
{
    QList<DataGridColumn> columns = grid->columns();
    bool changed = false;
    for (DataGridColumn& c : columns) {
        if (c.visible &&
            !PriceFieldVisible(c.fieldName, RightsText, gLogin.IsSuperUser, SupplySignData::LinePriceRights())) {
            c.visible = false;
            changed = true;
        }
    }
    if (changed)
        grid->setColumns(columns);
}

QString TfrmSupplySignStockOut::billNo() const
{
    return edtID->text().trimmed();
}

// Reads the lines alone, so that btnCheckClick can refresh them without touching boxes and
// balance. The rights are applied after the columns are set again, and the footer is summed last,
// over the new rows. An SqlError is left to the caller.
void TfrmSupplySignStockOut::openLines()
{
    const QString no = billNo();
    m_lines->openStatement(m_owner == BoxOwner::StockOut ? BoxCheckData::StockOutLineStatement(no)
                                                         : SupplySignData::LineStatement(no));
    grdList->setColumns(grdList->columns());
    applyPriceRights(grdList);
    grdList->recalcFooter();
}

void TfrmSupplySignStockOut::LoadBill()
{
    // Has to come first: m_balance is null until FormCreate has made it, and it is filled below.
    Create();
    const QString no = billNo();
    openLines();
    m_boxes->openStatement(BoxCheckData::BoxStatement(no));
    grdBox->setColumns(grdBox->columns());
    // A failed comparison empties the kept rows. Otherwise the balance of the bill shown before
    // would stand under the new number and could be confirmed for it.
    try {
        m_balanceRows = BoxCheckData::Balance(m_owner, no);
    } catch (const SqlError&) {
        m_balanceRows.clear(); // shown by the services
    }
    m_balance->removeAllRows();
    m_balance->appendRows(BoxCheckData::BalanceTable(m_balanceRows));
    grdBal->setColumns(grdBal->columns());
    grdBox->recalcFooter();
    grdBal->recalcFooter();
}

void TfrmSupplySignStockOut::ShowBill(const QString& no)
{
    edtID->setText(no.trimmed());
    LoadBill();
}

void TfrmSupplySignStockOut::btnCheckClick()
{
    // The right is tested only while CheckRights is set; without it the question follows at once.
    if (CheckRights && !HasButtonRight(RightsText, BoxCheckData::CheckButton)) {
        ShowMsgBox(QStringLiteral("你无此[复核确认]按钮的权限!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // No and Cancel both end here with nothing changed.
    if (ShowMsgBox(CheckQuestion(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    const QString no = billNo();
    // Confirms the rows kept by the last LoadBill, which are those the user has seen, and does not
    // compute the balance anew. On false the method ends without the success message and without
    // any reload.
    if (!BoxCheckData::Confirm(m_owner, no, m_balanceRows))
        return;
    ShowMsgBox(QStringLiteral("复核确认成功！"), MB_OK | MB_ICONINFORMATION);
    ReloadBillWindow(no);
    // The box and balance pages keep the comparison that was confirmed.
    try {
        // The lines are read again because the check may have changed their quantities. It is
        // already confirmed at this point, so an error while reading must not look like a failed
        // check.
        openLines();
    } catch (const SqlError&) {
        // the lines stay as they were
    }
}

void TfrmSupplySignStockOut::ReloadBillWindow(const QString& no)
{
    ReloadKeyedWindow(QStringLiteral("OutBill"), {no});
}

int TfrmSupplySignStockOut::OpenFormatSetting(const QString& frmId)
{
    return ShowFormatSetting(frmId, this);
}

void TfrmSupplySignStockOut::btnformsetClick()
{
    if (!CheckButtonRight(btnformset))
        return;
    // The focus usually sits on a widget inside a grid, so each grid is also tested as its
    // ancestor. With the focus outside all three grids nothing is opened.
    QWidget* focus = focusWidget();
    DataGrid* grid = nullptr;
    for (DataGrid* g : {grdList, grdBox, grdBal})
        if (focus && (g == focus || g->isAncestorOf(focus)))
            grid = g;
    if (!grid)
        return;
    const QString frmId = grid == grdList  ? LineLayout()
                          : grid == grdBox ? BoxCheckData::BoxLayout
                                           : BoxCheckData::BalanceLayout;
    const QString suffix = grid == grdList  ? QStringLiteral("List")
                           : grid == grdBox ? QStringLiteral("Box")
                                            : QStringLiteral("Bal");
    // Saved before the dialog opens, because loadLayout below reads the widths back under this
    // same key; widths dragged since the last save would be lost otherwise.
    SaveDBGridWidths(widthKey(suffix), grid);
    const int confirmed = OpenFormatSetting(frmId);
    // Runs whatever the dialog answered, while the format is loaded again only for the answer 1.
    applyPriceRights(grid);
    if (confirmed == 1)
        loadLayout(grid, frmId, suffix);
}

// The flag picks grid, rows, template and slot together, so they have to stay matched: true for
// the balance, false for the bill. The right to print is tested before any rows are read.
void TfrmSupplySignStockOut::printBill(bool balance)
{
    GoodsPrinter printer(this, balance ? grdBal : grdList, QStringLiteral("通用报表 - "));
    if (!printer.MayPrint())
        return;
    RptDatasetPtr rows = balance ? BoxCheckData::BalancePrintRows(m_owner, billNo())
                                 : BoxCheckData::BillPrintRows(m_owner, billNo());
    // Without rows nothing is printed, unlike designBill, which goes on without them.
    if (!rows)
        return;
    RptReport report(balance ? BoxCheckData::BalanceTemplate() : BillTemplate());
    report.setDataset(BoxCheckData::PrintDataset, rows);
    printer.Print(report, balance ? BoxCheckData::BalanceSlot : QString());
}

void TfrmSupplySignStockOut::designBill(bool balance)
{
    GoodsPrinter printer(this, balance ? grdBal : grdList, QStringLiteral("通用报表 - "));
    if (!printer.MayDesign())
        return;
    RptReport report(balance ? BoxCheckData::BalanceTemplate() : BillTemplate());
    // A template can be designed without data: when no rows come back, the report opens with no
    // dataset attached.
    if (RptDatasetPtr rows = balance ? BoxCheckData::BalancePrintRows(m_owner, billNo())
                                     : BoxCheckData::BillPrintRows(m_owner, billNo()))
        report.setDataset(BoxCheckData::PrintDataset, rows);
    printer.Design(report, balance ? BoxCheckData::BalanceSlot : QString());
}

void TfrmSupplySignStockOut::N1Click()
{
    printBill(false);
}

void TfrmSupplySignStockOut::N2Click()
{
    printBill(true);
}

void TfrmSupplySignStockOut::N4Click()
{
    designBill(true);
}

void TfrmSupplySignStockOut::N5Click()
{
    designBill(false);
}

TfrmSupplySignStockOut* OpenSupplySignStockOut(const QString& no, const QString& rights)
{
    // The cast gives null both when the opening returned no window and when it returned one of
    // another class, and the caller then gets null. RightsText has to be set before LoadBill,
    // since openLines reads it to hide prices.
    auto* w = qobject_cast<TfrmSupplySignStockOut*>(OpenKeyedWindow(QStringLiteral("SupplySignStockOut"), no));
    if (w) {
        w->RightsText = rights;
        w->LoadBill(); // the price columns by these rights
    }
    return w;
}
