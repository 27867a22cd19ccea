/*
 * Shows the stock list and runs the repairs of the stock figures. Filter() reads the bar above the
 * grid, and RefreshList hands the result to StockListData::ListParts through ReportList::Open;
 * Enter, the zero-rows box, a picked warehouse and a finished repair that reloads the list all end
 * there. The repairs start from the context menu, and 更新库存 goes on to PanelLoca, whose 确认 button
 * does the work. Printing takes its totals from the list in qrydata, and loadLayout fits the
 * grid's columns on creation and again after the layout settings.
 */
#include "fStockList.h"

#include "DataGrid.h"
#include "DragPanel.h"
#include "FormSupport.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "ReportList.h"
#include "ShownTextDelegate.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "StockRebuild.h"
#include "fShowMatImage.h"
#include "fStockFind.h"
#include "flocateFind.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TfrmStockList::TfrmStockList(QWidget* parent) : TfrmBaseListEx(parent)
{
    // The window's name keys its warehouse choice.
    setObjectName(StockListData::ScopeKey);
    setWindowTitle(StockListData::Caption);
    for (QToolButton* b : {btnSave, btnRefresh, btnNew, btnModify, btnDelete, btnConfirm})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral(" 查找"));

    // The bar: goods code, warehouse, the warehouse choice, zero rows.
    Label3->setText(QStringLiteral("货号/条码"));
    cbxID->setMinimumWidth(140);
    btnCode->setText(QStringLiteral("执行查询"));
    // The cast relies on Panel1 having a horizontal box layout. The new controls go in right after
    // cbxID, and the rising index keeps them in this order.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    Label1 = new QLabel(QStringLiteral("门店/仓库"), Panel1);
    edtLocate = new QLineEdit(Panel1);
    edtLocate->setObjectName(QStringLiteral("edtLocate"));
    edtLocate->setToolTip(QStringLiteral("双击或F2选择仓库"));
    chkLocate = new QCheckBox(QStringLiteral("选择仓库"), Panel1);
    chkLocate->setObjectName(QStringLiteral("chkLocate"));
    chkQty = new QCheckBox(QStringLiteral("数量为零不显示"), Panel1);
    chkQty->setObjectName(QStringLiteral("chkQty"));
    chkQty->setChecked(true);
    int at = bar->indexOf(cbxID) + 1;
    bar->insertWidget(at++, Label1);
    bar->insertWidget(at++, edtLocate);
    bar->insertWidget(at++, chkLocate);
    bar->insertWidget(at++, chkQty);
    for (QWidget* w : {static_cast<QWidget*>(cbxID), static_cast<QWidget*>(edtLocate)})
        w->installEventFilter(this);
    // The clicked signal, unlike toggled, doesn't fire for setChecked, so ticking either box from
    // code starts no query and opens no dialog.
    connect(chkQty, &QCheckBox::clicked, this, [this] { RefreshList(); });
    connect(chkLocate, &QCheckBox::clicked, this, [this] { chkLocateClick(); });

    DBGrdData->setToolTip(QStringLiteral("执行查询后才显示数据,双击可显示图片"));
    DBGrdData->view()->setItemDelegate(new ShownTextDelegate(
        DBGrdData, this, [this](const QModelIndex& i, const QString& shown) { return ShownText(i, shown); }));
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrdData->view()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { DBGrdDataDblClick(); });

    // The repairs of the stock book ahead of the base's items, the clearing last.
    QAction* first = PopupMenu1->actions().value(0);
    // The menu ends up as N1, dsfsd1, N3, a separator, the base's items, a separator and N2. With
    // no base items first is null, and Qt then appends instead of inserting.
    N1 = new QAction(QStringLiteral("更新库存"), this);
    dsfsd1 = new QAction(QStringLiteral("更新库存到盘点表"), this);
    N3 = new QAction(QStringLiteral("更新库存件数"), this);
    PopupMenu1->insertActions(first, {N1, dsfsd1, N3});
    PopupMenu1->insertSeparator(first);
    PopupMenu1->addSeparator();
    N2 = PopupMenu1->addAction(QStringLiteral("把库存为负数的配码清除"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(dsfsd1, &QAction::triggered, this, [this] { dsfsd1Click(); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });

    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });

    // The warehouse panel of "更新库存".
    PanelLoca = new DragPanel(PanelRight);
    PanelLoca->setObjectName(QStringLiteral("PanelLoca"));
    auto* grid = new QGridLayout(PanelLoca);
    auto* title = new QLabel(QStringLiteral("请选择要更新的仓库"), PanelLoca);
    auto* idLabel = new QLabel(QStringLiteral("仓库编号"), PanelLoca);
    auto* nameLabel = new QLabel(QStringLiteral("仓库名称"), PanelLoca);
    // Mouse presses on the labels fall through to PanelLoca, so the panel can be dragged by its
    // texts too.
    for (QLabel* l : {title, idLabel, nameLabel})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    edtLocaID = new QLineEdit(PanelLoca);
    edtLocaID->setObjectName(QStringLiteral("edtLocaID"));
    edtLocaID->setToolTip(QStringLiteral("双击选择仓库"));
    edtLocaID->installEventFilter(this);
    edtLocaNM = new QLineEdit(PanelLoca);
    edtLocaNM->setObjectName(QStringLiteral("edtLocaNM"));
    edtLocaNM->setReadOnly(true);
    dfsdf = new QPushButton(QStringLiteral("确认"), PanelLoca);
    dfsdf->setObjectName(QStringLiteral("dfsdf"));
    sdfsdf = new QPushButton(QStringLiteral("取消"), PanelLoca);
    sdfsdf->setObjectName(QStringLiteral("sdfsdf"));
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(idLabel, 1, 0);
    grid->addWidget(edtLocaID, 1, 1, 1, 2);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(edtLocaNM, 2, 1, 1, 2);
    grid->addWidget(dfsdf, 3, 1);
    grid->addWidget(sdfsdf, 3, 2);
    // The panel is added to no layout, so it takes its size here; N1Click needs that size to
    // centre it.
    PanelLoca->adjustSize();
    PanelLoca->hide();
    connect(edtLocaID, &QLineEdit::textChanged, this, [this] { edtLocaIDChange(); });
    connect(dfsdf, &QPushButton::clicked, this, [this] { dfsdfClick(); });
    connect(sdfsdf, &QPushButton::clicked, this, [this] { sdfsdfClick(); });
}

void TfrmStockList::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    loadLayout();
}

void TfrmStockList::FormShow()
{
    TfrmBaseListEx::FormShow();
    QStringList shaded{QStringLiteral("Code"), QStringLiteral("UsedPackQty"), QStringLiteral("UsedQty"),
                       QStringLiteral("Model"), QStringLiteral("KCode")};
    // The size columns follow the setting: with OptSizeWidth at 3 this adds UsedSize1, UsedSize2
    // and UsedSize3.
    for (int i = 1; i <= gSettings.OptSizeWidth; ++i)
        shaded << QStringLiteral("UsedSize%1").arg(i);
    ShadeColumns(shaded);
}

// Also the callback of btnFormSetClick, so the sales order rule below is applied again to a layout
// just changed.
void TfrmStockList::loadLayout()
{
    LoadGridLayoutWide(StockListData::LayoutId);
    // The sales order shows only where stock is kept by sales order.
    QList<DataGridColumn> cols = DBGrdData->columns();
    // This can only hide: a sales order column the layout already hides stays hidden with
    // OptStockSOID on. The loop changes a copy, which setColumns brings back to the grid.
    for (DataGridColumn& c : cols)
        if (c.fieldName.compare(QLatin1String("SOID"), Qt::CaseInsensitive) == 0)
            c.visible = c.visible && gSettings.OptStockSOID;
    DBGrdData->setColumns(cols);
}

// A rate is taken as a percentage already, with no multiplying by 100: 12.5 shows as 12.50%. A
// null rate stays blank instead of looking like a real zero.
QString TfrmStockList::ShownText(const QModelIndex& index, const QString& shown) const
{
    const QString field = DBGrdData->fieldName(index.column());
    if (field.compare(QLatin1String("Rate"), Qt::CaseInsensitive) == 0)
        return index.data().isNull() ? QString() : Money::fromVariant(index.data()).toString(2) + QLatin1Char('%');
    return StockListData::ZeroBlankText(field, index.data(), shown);
}

// Enter is tested before the watched object, so it runs the query from any box with this filter. A
// handled event returns true and doesn't reach the widget. edtLocate answers to F2 and a
// double-click, edtLocaID to a double-click alone.
bool TfrmStockList::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnterPress(event)) {
        RefreshList();
        return true;
    }
    const bool f2 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2;
    if (watched == edtLocate && (f2 || event->type() == QEvent::MouseButtonDblClick)) {
        edtLocatePick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == edtLocaID) {
        edtLocaIDDblClick();
        return true;
    }
    return TfrmBaseListEx::eventFilter(watched, event);
}

StockListData::ListFilter TfrmStockList::Filter() const
{
    StockListData::ListFilter f;
    f.Code = cbxID->currentText();
    f.Locate = edtLocate->text();
    f.HideZero = chkQty->isChecked();
    f.ChosenLocates = chkLocate->isChecked();
    return f;
}

// The key arguments are ignored, so a caller can't name a row to return to. The first call only
// sets m_created; the query runs from the second call on.
void TfrmStockList::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    // Opening shows an empty grid until the user runs the query.
    if (!m_created) {
        m_created = true;
        return;
    }
    ShowColumns({QStringLiteral("Model")});
    ReportList::Open(*this, [this] { return StockListData::ListParts(Filter()); });
}

void TfrmStockList::btnLocateClick()
{
    RunFindAndReload(new TfrmStockFind(this));
}

void TfrmStockList::ExecDialog(QDialog* dialog)
{
    dialog->exec();
}

// The dialog's result isn't looked at: the box stays ticked after a cancel too, and no query
// starts from here.
void TfrmStockList::chkLocateClick()
{
    // Unticking only clears the box; the query runs from the bar.
    if (!chkLocate->isChecked())
        return;
    TfrmlocateFind choice(this);
    choice.LoadChosenLocates(StockListData::ScopeKey);
    ExecDialog(&choice);
}

// Setting the text starts no query by itself, hence the explicit refresh. An empty pick keeps the
// former warehouse and the rows shown.
void TfrmStockList::edtLocatePick()
{
    const QString code = LocatePicker()(this).trimmed();
    if (code.isEmpty())
        return;
    edtLocate->setText(code);
    RefreshList();
}

void TfrmStockList::ShowPicture(const QString& code)
{
    ShowGoodsPicture(code, this);
}

void TfrmStockList::DBGrdDataDblClick()
{
    if (const auto code = ReportList::CurrentText(*this, QStringLiteral("Code")))
        ShowPicture(*code);
}

// ---- the repairs of the stock book

void TfrmStockList::N1Click()
{
    // Only the rights check and the question happen here; nothing is rebuilt until dfsdfClick runs
    // from the panel.
    if (StockListData::RefusedUnlessAdmin(StockRebuild::UpdateRefusal))
        return;
    if (ShowMsgBox(QStringLiteral("更新库存之前请先备份数据库，停止操作出入单据，以确保库存的正确性\r\r确认继续吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    const QWidget* room = PanelLoca->parentWidget();
    // Centres the panel: a parent 1000 wide and a panel of 300 give 350. A parent smaller than the
    // panel would give a negative offset, which max turns into 0 to keep the top left corner in
    // sight.
    PanelLoca->move(std::max(0, (room->width() - PanelLoca->width()) / 2),
                    std::max(0, (room->height() - PanelLoca->height()) / 2));
    PanelLoca->show();
    PanelLoca->raise();
    edtLocaID->setFocus();
}

// Runs on each change of the text, typed or picked, so the name keeps step with the code. A blank
// code clears the name without a lookup.
void TfrmStockList::edtLocaIDChange()
{
    const QString code = edtLocaID->text().trimmed();
    edtLocaNM->setText(code.isEmpty() ? QString()
                                      : LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), code,
                                                         QStringLiteral("Name")));
}

void TfrmStockList::edtLocaIDDblClick()
{
    const QString code = LocatePicker()(this).trimmed();
    if (!code.isEmpty())
        edtLocaID->setText(code);
}

// Qt stacks override cursors, so the one set here needs its own restore. That comes before the
// return, so the caller's success message shows under the normal cursor.
bool TfrmStockList::RebuildStock(const QString& locateId, const QString& mode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = StockRebuild::RebuildStock(locateId, mode, windowTitle());
    QApplication::restoreOverrideCursor();
    return done;
}

// A blank code is refused before any work. If the rebuild fails, the panel stays open with its
// code for another try; on success the list is reloaded before the panel goes away.
void TfrmStockList::dfsdfClick()
{
    if (edtLocaID->text().trimmed().isEmpty()) {
        ShowMsgBox(StockRebuild::EmptyLocate, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!RebuildStock(edtLocaID->text(), StockRebuild::ModeUpdate))
        return;
    ShowMsgBox(QStringLiteral("更新成功!"), MB_OK | MB_ICONINFORMATION);
    RefreshList();
    PanelLoca->hide();
}

// The code stays in the box, so the panel offers it again when it next opens.
void TfrmStockList::sdfsdfClick()
{
    PanelLoca->hide();
}

// Goes from the question straight to the rebuild in ModeCheck, without the panel. The list isn't
// reloaded; by the question's own words the differences go to a count sheet.
void TfrmStockList::dsfsd1Click()
{
    if (StockListData::RefusedUnlessAdmin(StockRebuild::CheckRefusal))
        return;
    if (ShowMsgBox(QStringLiteral("本功能将根据库存和实际单据的数据进行对比，并且将差异生成盘点表\r\r确认继续吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (!RebuildStock(QStringLiteral("1"), StockRebuild::ModeCheck))
        return;
    ShowMsgBox(QStringLiteral("更新成功!"), MB_OK | MB_ICONINFORMATION);
    PanelLoca->hide();
}

void TfrmStockList::N3Click()
{
    if (StockListData::RefusedUnlessAdmin(StockListData::PackQtyRefusal))
        return;
    if (ShowMsgBox(QStringLiteral("确定重新计算库存件数吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (!StockListData::UpdatePackQty(windowTitle()))
        return;
    RefreshList();
    ShowMsgBox(QStringLiteral("更新库存件数成功！"), MB_OK | MB_ICONINFORMATION);
}

void TfrmStockList::N2Click()
{
    // A false result ends the action here, with no reload and no success message.
    if (!StockListData::ClearNegativePackCodes())
        return;
    RefreshList();
    ShowMsgBox(QStringLiteral("配码清空成功"), MB_OK | MB_ICONINFORMATION);
}

// ---- print and layout

RptReport TfrmStockList::PrintReport()
{
    // Shared by printing and page setup, so a template is designed on the same data set it is
    // printed with.
    return ReportList::Report(*this, StockListData::PrintTemplate(), StockListData::PrintDataset);
}

void TfrmStockList::btnPrintClick()
{
    GoodsPrinter printer(this, DBGrdData, ReportList::GeneralTitlePrefix);
    if (!printer.MayPrint())
        return;
    RptReport report = PrintReport();
    // The totals of the whole list, whatever rows the grid has fetched.
    const int qty = qrydata->fieldColumn(QStringLiteral("Qty"));
    const int retail = qrydata->fieldColumn(QStringLiteral("RetailTotal"));
    const int quote = qrydata->fieldColumn(QStringLiteral("QuoteTotal"));
    Money qtyTotal, retailTotal, quoteTotal;
    // fieldColumn gives a negative number for a column the list lacks. If one of the three is
    // missing, none is summed and all three totals keep their starting value.
    if (qty >= 0 && retail >= 0 && quote >= 0) {
        const ListTotals& totals = qrydata->totals({qty, retail, quote});
        qtyTotal = totals.sums.value(qty);
        retailTotal = totals.sums.value(retail);
        quoteTotal = totals.sums.value(quote);
    }
    // The memos show no total whose column the rights withhold.
    printer.Print(report, QString(), true, [&](RptReport& r) {
        // The last argument names the column whose right decides about the memo; the quantity
        // names none. MEMOBigTotal repeats the retail total, written out in Chinese.
        r.setMemo(QStringLiteral("MEMOBigTotal"), AmountToChinese(retailTotal.toString(2)), QStringLiteral("RetailTotal"));
        r.setMemo(QStringLiteral("MEMOQtyTotal"), qtyTotal.toPlainString());
        r.setMemo(QStringLiteral("MemoTotalRetail"), retailTotal.toString(2), QStringLiteral("RetailTotal"));
        r.setMemo(QStringLiteral("MemoTotalQuote"), quoteTotal.toString(2), QStringLiteral("QuoteTotal"));
    });
}

// Follows btnPrintClick with the design right in place of the print right, and fills in no totals.
void TfrmStockList::btnPageSetupClick()
{
    GoodsPrinter printer(this, DBGrdData, ReportList::GeneralTitlePrefix);
    if (!printer.MayDesign())
        return;
    RptReport report = PrintReport();
    printer.Design(report, QString());
}

// Without the right to this button the settings don't open. The callback is loadLayout, not the
// bare grid loading, because the sales order column must be judged again.
void TfrmStockList::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    RunFormatSetting(StockListData::LayoutId, WidthKey(), [this] { loadLayout(); });
}
