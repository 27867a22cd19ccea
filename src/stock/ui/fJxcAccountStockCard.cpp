/*
 * Runs a stock ledger report in two stages. Input() collects the bar, JxcAccountCardData::Run
 * turns it into work rows, and showRows() opens a statement over those rows, narrowed by the kind
 * filter. A change of the filter therefore repeats only the second stage. The m_armed flag holds
 * back refreshes until the user has asked for a run once. From a shown row, its bill type and
 * number lead to the window of the source bill.
 */
#include "fJxcAccountStockCard.h"

#include "FormSupport.h"
#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "PickerHooks.h"
#include "ReportList.h"
#include "ShownTextDelegate.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "StockListData.h"
#include "WindowOpener.h"
#include "fCheckBill.h"
#include "fMoveBill.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmJxcAccountStockCard::TfrmJxcAccountStockCard(QWidget* parent) : TfrmBaseListEx(parent)
{
    setObjectName(QStringLiteral("frmJxcAccountStockCard"));
    setWindowTitle(JxcAccountCardData::Caption);
    // A report: 打印, 设置, 导出, 格式 and 返回 stay.
    for (QToolButton* b : {btnSave, btnRefresh, btnNew, btnModify, btnDelete, btnConfirm, btnLocate})
        b->hide();
    btnFormSet->setEnabled(true);

    Label3->setText(QStringLiteral("货 号"));
    cbxID->setMinimumWidth(120);
    btnCode->setText(QStringLiteral("执行查询"));
    btnCode->setToolTip(QStringLiteral("执行查询"));
    // The cast relies on Panel1 being laid out by a horizontal box; the new editors are inserted
    // into it by position.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    edtLocate = new QLineEdit(Panel1);
    edtLocate->setObjectName(QStringLiteral("edtLocate"));
    edtLocate->setToolTip(QStringLiteral("双击选择仓库"));
    // Insert position, starting just behind the goods-code box and moved on by each insertWidget,
    // so the order of the calls is the order on the bar.
    int at = bar->indexOf(cbxID) + 1;
    bar->insertWidget(at++, new QLabel(QStringLiteral("门店/仓 库"), Panel1));
    bar->insertWidget(at++, edtLocate);
    const BarDateRange dates = AddBarDateRange(Panel1, at, QStringLiteral("查询日期"));
    dtBeginDate = dates.begin;
    dtEndDate = dates.end;
    cbxSource = new QComboBox(Panel1);
    cbxSource->setObjectName(QStringLiteral("cbxSource"));
    cbxSource->setEditable(true);
    cbxSource->addItems(JxcAccountCardData::Sources());
    cbxFilter = new QComboBox(Panel1);
    cbxFilter->setObjectName(QStringLiteral("cbxFilter"));
    cbxFilter->setEditable(true);
    cbxFilter->addItems(JxcAccountCardData::FilterKinds());
    bar->insertWidget(at++, new QLabel(QStringLiteral("期初来源"), Panel1));
    bar->insertWidget(at++, cbxSource);
    bar->insertWidget(at++, cbxFilter);
    // These editors share one event filter, which gives Enter its meaning in the bar; an editor
    // left out would not react to it.
    for (QWidget* w : {static_cast<QWidget*>(cbxID), static_cast<QWidget*>(edtLocate),
                       static_cast<QWidget*>(dtBeginDate), static_cast<QWidget*>(dtEndDate),
                       static_cast<QWidget*>(cbxSource), static_cast<QWidget*>(cbxFilter)})
        w->installEventFilter(this);
    // The base's query button refreshes; here it runs the card.
    btnCode->disconnect(this);
    // Has to follow the disconnect, which drops every link from the button to this window and
    // would take this one along.
    connect(btnCode, &QToolButton::clicked, this, [this] { RunCard(); });
    // Connected after the items were added, since filling an empty combo box already changes its
    // current text. The box is editable, so the rows are narrowed at each typed character too.
    connect(cbxFilter, &QComboBox::currentTextChanged, this, [this] { cbxFilterChange(); });

    // The delegate changes only what is painted; the model keeps its zeros for sums and printing.
    DBGrdData->view()->setItemDelegate(new ShownTextDelegate(
        DBGrdData, this, [this](const QModelIndex& i, const QString& shown) { return ShownText(i, shown); }));
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdData->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrdData->view()->setContextMenuPolicy(Qt::NoContextMenu);
    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { DBGrdDataDblClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

void TfrmJxcAccountStockCard::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    // Only proposes a range, from the start of the current accounting period to today; setting the
    // dates does not run the card.
    dtBeginDate->setDate(PeriodRule::current().periodBegin(QDate::currentDate()));
    dtEndDate->setDate(QDate::currentDate());
    // Layout first, widths second: the user's own widths are laid over those of the layout, and
    // the reverse order would lose them.
    LoadGridLayout(JxcAccountCardData::LayoutId);
    LoadColumnWidths(WidthKey());
}

bool TfrmJxcAccountStockCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the filter box only narrows the shown rows, while in the other editors it
            // runs the card. The key is consumed in both cases.
            if (watched == cbxFilter)
                cbxFilterChange();
            else
                RunCard();
            return true;
        }
    }
    // Consumed as well, so the edit does not also select the double-clicked word.
    if (event->type() == QEvent::MouseButtonDblClick && watched == edtLocate) {
        edtLocatePick();
        return true;
    }
    return TfrmBaseListEx::eventFilter(watched, event);
}

JxcAccountCardData::CardInput TfrmJxcAccountStockCard::Input() const
{
    // The warehouse goes in as the text of the edit, which after a pick is its name and not its
    // number. The kind filter is left out on purpose: it has no part in the run.
    JxcAccountCardData::CardInput in;
    in.Code = cbxID->currentText();
    in.Locate = edtLocate->text();
    in.Begin = dtBeginDate->date();
    in.End = dtEndDate->date();
    in.Source = cbxSource->currentText();
    return in;
}

void TfrmJxcAccountStockCard::RunCard()
{
    // Must be set before RefreshList, which otherwise returns at once. It is not reset, so every
    // later refresh runs the card again with what the bar then holds.
    m_armed = true;
    RefreshList();
}

void TfrmJxcAccountStockCard::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyField);
    // The main window's refresh at opening finds the card unarmed.
    if (!m_armed)
        return;
    // Override cursors are stacked, so the set here needs its own restore after the run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = JxcAccountCardData::Run(Input());
    QApplication::restoreOverrideCursor();
    // After a run that reports failure the rows on screen are not opened again.
    if (ran)
        showRows();
}

// The statement is passed as a callable that reads the filter box whenever it is called, so the
// kind chosen at that moment counts.
void TfrmJxcAccountStockCard::showRows()
{
    // The work rows change under the same statement at every run.
    ReportList::Open(*this, [this] { return JxcAccountCardData::ListParts(cbxFilter->currentText()); });
}

// An empty statement means no rows have been opened yet. A kind chosen before the first run is not
// lost: showRows() reads the box when that run has finished.
void TfrmJxcAccountStockCard::cbxFilterChange()
{
    // Only the shown rows are narrowed; the card is not run again.
    if (qrydata->statement().isEmpty())
        return;
    showRows();
}

void TfrmJxcAccountStockCard::edtLocatePick()
{
    // A blank pick leaves the edit and the shown rows alone.
    const QString code = LocatePicker()(this).trimmed();
    if (code.isEmpty())
        return;
    // The picker yields the number, the edit wants the name. It has to be filled before RunCard(),
    // which reads the warehouse from the edit.
    edtLocate->setText(LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), code,
                                        QStringLiteral("Name")).trimmed());
    RunCard();
}

QString TfrmJxcAccountStockCard::ShownText(const QModelIndex& index, const QString& shown) const
{
    // Both the raw value and the formatted text are handed over with the field name, because
    // whether a zero is blanked depends on the column.
    return StockListData::ZeroBlankText(DBGrdData->fieldName(index.column()), index.data(), shown);
}

// ---- the source bills

TFormBase* TfrmJxcAccountStockCard::OpenBill(const QString& billType, const QString& billNo)
{
    using JxcAccountCardData::BillWindow;
    const BillWindow window = JxcAccountCardData::WindowOf(billType);
    const QString name = JxcAccountCardData::WindowName(window);
    const QString no = billNo.trimmed();
    // Covers rows that have no bill behind them, such as the opening row, and rows without a
    // number.
    if (window == BillWindow::None || no.isEmpty())
        return nullptr;
    // Stock control's own windows open under their own function's rights;
    // the others through the bindings of their subsystems.
    if (window == BillWindow::Check) {
        auto* w = OpenChildWindow<TfrmCheckBill>(name);
        // The window may be null; that null is passed on to the caller.
        if (w)
            w->LoadBill(no);
        return w;
    }
    if (window == BillWindow::Move) {
        auto* w = OpenChildWindow<TfrmMoveBill>(name);
        if (w)
            w->LoadBill(no);
        return w;
    }
    // Asked beforehand, so a kind whose window nobody has registered ends quietly with null.
    if (!KeyedWindowRegistered(name))
        return nullptr;
    return OpenKeyedWindow(name, no);
}

void TfrmJxcAccountStockCard::DBGrdDataDblClick()
{
    const auto kind = ReportList::CurrentText(*this, QStringLiteral("BillType"));
    const auto no = ReportList::CurrentText(*this, QStringLiteral("MatIOID"));
    // Both texts are tested before they are dereferenced; without a row that carries them the
    // double-click does nothing.
    if (kind && no)
        OpenBill(*kind, *no);
}

// ---- print and layout

RptReport TfrmJxcAccountStockCard::PrintReport()
{
    return ReportList::Report(*this, JxcAccountCardData::PrintTemplate(), JxcAccountCardData::PrintDataset);
}

void TfrmJxcAccountStockCard::FillMemos(RptReport& report) const
{
    // A fixed date pattern, so the printout does not depend on the regional settings.
    report.setMemo(QStringLiteral("MEMOBeginDate"), dtBeginDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setMemo(QStringLiteral("MEMOEndDate"), dtEndDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setMemo(QStringLiteral("MEMOLocate"), edtLocate->text());
}

void TfrmJxcAccountStockCard::btnPrintClick()
{
    GoodsPrinter printer(this, DBGrdData, ReportList::GeneralTitlePrefix);
    if (!printer.MayPrint())
        return;
    RptReport report = PrintReport();
    // The memos are filled through the callback, into the report the printer hands over, and not
    // into the local one beforehand.
    printer.Print(report, QString(), true, [this](RptReport& r) { FillMemos(r); });
}

void TfrmJxcAccountStockCard::btnPageSetupClick()
{
    // The design stores a template for every user of the window: "设置" is asked for.
    GoodsPrinter printer(this, DBGrdData, ReportList::GeneralTitlePrefix);
    if (!printer.MayDesign())
        return;
    RptReport report = PrintReport();
    printer.Design(report, QString(), [this](RptReport& r) { FillMemos(r); });
}

void TfrmJxcAccountStockCard::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    // Saved before the dialog opens, because the widths are read back from the store below;
    // columns dragged since the last save would otherwise jump back.
    SaveColumnWidths(WidthKey());
    // Any result other than 1 leaves the grid as it is.
    if (OpenFormatSetting(JxcAccountCardData::LayoutId) != 1)
        return;
    LoadGridLayout(JxcAccountCardData::LayoutId);
    LoadColumnWidths(WidthKey());
}
