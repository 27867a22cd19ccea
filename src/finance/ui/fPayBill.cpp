/*
 * Pays a provider by writing an amount off against its unpaid stock-in bills. Choosing the
 * provider loads its prepayment balance and open bills into the grid. Ticks, typed amounts and the
 * fit buttons all take one path: the inputs are copied into a PayWriteOff, it calculates, and the
 * ticks and amounts are written back and summed. Bill() gathers the window for saving and
 * LoadPayBill fills it again; posting needs a saved, unchanged bill. g_bIsNew, f_sCurrentNo and
 * f_bModified carry that state, and f_bLoading stops a shown bill from loading the provider's open
 * ones.
 */
#include "fPayBill.h"

#include "BillStates.h"
#include "DbRetry.h"
#include "FormSupport.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MoneyRead.h"
#include "MsgBox.h"
#include "PayBillData.h"
#include "PayPickers.h"
#include "PayWriteOff.h"
#include "PickerHooks.h"
#include "PlaceEdit.h"
#include "Report.h"
#include "SqlError.h"
#include "ToldOnce.h"
#include "UnpaidInBills.h"
#include "UPayBill.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "ZEditRules.h"
#include "ZStringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int kGridTop = 164;
constexpr int kFooterHeight = 182;

// Takes over a label of this name if the base window already put one directly on the parent, and
// makes one otherwise, so no second label ends up over the first.
QLabel* payLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 70)
{
    auto* l = parent->findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!l) {
        l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
    }
    l->setText(text);
    l->setGeometry(x, y, w, 20);
    return l;
}

// Leaving an edit for a message box or another window is not leaving it.
bool isLeaving(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QString money2(const std::optional<Money>& m)
{
    // An amount that is absent shows as a blank cell, not as 0.00.
    return m ? m->toString(2) : QString();
}

} // namespace

TfrmPayBill::AdjustmentOpener& TfrmPayBill::PayAdjustmentOpener()
{
    // One opener is shared by all payment windows. It is made on first use and stays empty until
    // someone assigns it, so OpenRowBill tests it before calling.
    static AdjustmentOpener opener;
    return opener;
}

TfrmPayBill::TfrmPayBill(QWidget* parent) : TfrmBaseBill(parent), SlipPrinter(this), m_payBill(std::make_unique<TUPayBill>())
{
    setObjectName(QStringLiteral("frmPayBill"));
    setWindowTitle(Caption());
    lblTitle->setText(Caption());
    QWidget* p = PanelRight;

    // Header: four rows above the grid.
    payLabel(p, "lblBillID", QStringLiteral("付款单号"), 8, 46);
    edtBillID->setGeometry(80, 44, 110, 22);
    edtBillID->setReadOnly(false);
    payLabel(p, "lblType", QStringLiteral("付款方式..."), 206, 46);
    edtType->setGeometry(278, 44, 110, 22);
    payLabel(p, "lblCode", QStringLiteral("供 应 商..."), 404, 46);
    edtCode->setGeometry(476, 44, 90, 22);
    edtNM->setGeometry(570, 44, 190, 22);

    lblPrePayTotal = payLabel(p, "lblPrePayTotal", QStringLiteral("预付款余额"), 8, 76);
    edtPrePayTotal = PlaceEdit(p, "edtPrePayTotal", 80, 74, 110);
    edtPrePayTotal->setEnabled(false);
    lblPrePayOK = payLabel(p, "lblPrePayOK", QStringLiteral("预付款核销"), 206, 76);
    edtPrePayOK = PlaceEdit(p, "edtPrePayOK", 278, 74, 110);
    lblPrePayOK->setBuddy(edtPrePayOK);
    lblTaxRate = payLabel(p, "lblTaxRate", QStringLiteral("金    额"), 404, 76);
    edtTaxRate = PlaceEdit(p, "edtTaxRate", 476, 74, 90);
    lblTaxRate->setBuddy(edtTaxRate);
    edtTaxRate->setToolTip(QStringLiteral("双击取本次冲帐合计"));
    payLabel(p, "lblDate", QStringLiteral("付款日期"), 584, 76, 60);
    edtDate->setGeometry(650, 74, 110, 22);

    lblSubjectID = payLabel(p, "lblSubjectID", QStringLiteral("对应科目"), 8, 106);
    edtSubjectID = PlaceEdit(p, "edtSubjectID", 80, 104, 110);
    edtSubject = PlaceEdit(p, "edtSubject", 194, 104, 194);
    edtSubject->setEnabled(false);
    lblBillDate = payLabel(p, "lblBillDate", QStringLiteral("开票日期"), 404, 106);
    edtBillDate = new QDateEdit(p);
    edtBillDate->setObjectName(QStringLiteral("edtBillDate"));
    edtBillDate->setCalendarPopup(true);
    edtBillDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtBillDate->setGeometry(476, 104, 110, 22);

    lblFit = payLabel(p, "lblFit", QStringLiteral("应付款冲帐"), 8, 136);
    auto radio = [p](const char* name, const QString& text, const QString& hint, int x) {
        auto* r = new QRadioButton(text, p);
        r->setObjectName(QString::fromLatin1(name));
        r->setToolTip(hint);
        r->setGeometry(x, 134, 96, 22);
        return r;
    };
    rbnFitAuto = radio("rbnFitAuto", QStringLiteral("自动冲帐"), QStringLiteral("将手工录入的付款金额摊分到各进货单中"), 80);
    rbnFitCancel = radio("rbnFitCancel", QStringLiteral("全部取消"), QStringLiteral("清空进货单列表的付款额"), 180);
    rbnFitMan = radio("rbnFitMan", QStringLiteral("手工匹配"), QStringLiteral("由手工到进货单列表中打勾确认"), 280);
    rbnFitMan->setChecked(true);
    chkTotal = new QCheckBox(QStringLiteral("自动计算付款金额"), p);
    chkTotal->setObjectName(QStringLiteral("chkTotal"));
    chkTotal->hide();

    // Not used by a payment.
    for (QWidget* w : std::initializer_list<QWidget*>{lblLoca, edtLoca, lblID, edtID, edtTotaBig})
        w->hide();

    // Below the grid: the column sums (placed under their columns), the tip
    // lines, the remark, the people and the state.
    lblsum1 = new QLabel(p);
    lblsum1->setObjectName(QStringLiteral("lblsum1"));
    lblSum2 = new QLabel(p);
    lblSum2->setObjectName(QStringLiteral("lblSum2"));
    // Just the height and the row count here; placeColumnSums later gives these labels the left
    // edge and width of their columns.
    for (QLabel* l : {lblSum, lblsum1, lblSum2, lblQtySum}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setText(QStringLiteral("0.00"));
        PlaceInFooter(l, QRect(0, 6, 90, 20));
    }
    auto tip = [this, p](const char* name, const QString& text, int dy) {
        auto* l = new QLabel(text, p);
        l->setObjectName(QString::fromLatin1(name));
        PlaceInFooter(l, QRect(8, dy, 820, 18));
        return l;
    };
    lblTips1 = tip("lblTips1",
                   QStringLiteral("重要提示: 1) 进行付款及进货单核销操作,选择供应商时,系统会自动装入该供应商的预付款，以及未付款的进货单列表;"),
                   28);
    lblTips2 = tip("lblTips2", QStringLiteral(" 2) 录入金额(可为零)，再选择自动冲帐，可以自动进行应付款核销冲帐操作；"), 46);
    lblTips3 = tip("lblTips3", QStringLiteral("3) 系统可以将多余的金额摊分到预付款中，或冲减预付款来抵消金额不足的情况."), 64);
    PlaceInFooter(lblDes, QRect(8, 88, 40, 20));
    PlaceInFooter(edtDes, QRect(50, 88, 710, 38));
    const QList<QPair<QLabel*, QLineEdit*>> people{
        {lblTabNM, edtTabNM}, {lblDeliver, edtDeliver}, {lblManager, edtManager}, {lblAccept, edtAccept}};
    const QStringList peopleCaptions{QStringLiteral("制 单..."), QStringLiteral("付款人..."), QStringLiteral("审  批..."),
                                     QStringLiteral("收款人...")};
    // Each label and edit pair is 190 pixels right of the one before: the first label is at 8 with
    // its edit at 74, the second at 198 with its edit at 264.
    for (int i = 0; i < people.size(); ++i) {
        people[i].first->setText(peopleCaptions[i]);
        PlaceInFooter(people[i].first, QRect(8 + 190 * i, 134, 64, 20));
        PlaceInFooter(people[i].second, QRect(74 + 190 * i, 132, 110, 22));
    }
    PlaceInFooter(lblEditDate, QRect(8, 160, 300, 20));
    PlaceInFooter(lblStatusCaption, QRect(570, 160, 64, 20));
    PlaceInFooter(lblBillStatus, QRect(636, 160, 124, 20));
    lblBillStatus->hide();
    lblStatusCaption->hide();
    SetBillLayout(kGridTop, kFooterHeight, 840);

    // The grid: nine columns, the tick is plain text.
    grdData->setToolTip(QStringLiteral("打勾对各进货单明细进行付款"));
    grdData->SetColCount(ColCount);
    grdData->SetRowCount(9);
    grdData->SetTitles({QStringLiteral("序号"), QStringLiteral("进货单号"), QStringLiteral("进货日期"),
                        QStringLiteral("进货总额"), QStringLiteral("已付金额"), QStringLiteral("未付金额"),
                        QStringLiteral("付款√"), QStringLiteral("本次冲帐额"), QStringLiteral("摘要")});
    grdData->SetNumericCols({ColInTotal, ColPaid, ColRest, ColAmount});
    grdData->SetSkipCols({ColNo, ColBill});
    grdData->SetRequiredCols({ColBill});
    const int widths[ColCount] = {25, 110, 90, 96, 96, 96, 50, 96, 180};
    for (int c = 1; c < ColCount; ++c)
        grdData->SetColWidth(c, widths[c]);
    // Leaving a cell is never refused: typed amounts are tested on selection.
    grdData->OnZarnItemChanged = [](ZGrid*, bool&) {};
    connect(grdData, &ZGrid::SelectCell, this, [this](int col, int row) { gridCellSelected(col, row); });
    connect(grdData, &QAbstractItemView::clicked, this, [this] { grdDataClick(); });
    connect(grdData->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeColumnSums(); });
    grdData->installEventFilter(this);
    // In an item view, keys and focus arrive at the view itself but mouse events at its viewport,
    // so the filter has to be on both.
    grdData->viewport()->installEventFilter(this);

    // Buttons and menu.
    setButtonCaption(btnPageSetup, QStringLiteral("设置"));
    btnExit->setToolTip(QStringLiteral("关闭本窗口，回到导航窗口 Ctrl+Q"));
    btnNew->setToolTip(QStringLiteral("填写新单据 Ctrl+N"));
    btnSave->setToolTip(QStringLiteral("保存修改内容 Ctrl+W"));
    btnConfirm->setToolTip(QStringLiteral("确认或撤消入帐，并修改数据库 F4"));
    btnPageSetup->setToolTip(QStringLiteral("页面设置 Ctrl+O"));
    btnPrint->setToolTip(QStringLiteral("打印 Ctrl+P"));
    btnExport->setToolTip(QStringLiteral("导出 F8"));
    for (QToolButton* b : {btnRefresh, btnLocate, btnDelete, btnNowPage, btnCopy, btnPaste})
        b->hide();
    PanelPrint = new QMenu(this);
    PanelPrint->setObjectName(QStringLiteral("PanelPrint"));
    SpeedButton2 = PanelPrint->addAction(QStringLiteral("模板打印"), this, [this] { SpeedButton2Click(); });
    SpeedButton3 = PanelPrint->addAction(QStringLiteral("模板设置"), this, [this] { SpeedButton3Click(); });
    btnPrint->installEventFilter(this);
    for (QAction* a : {popRefresh, popDelete, popLocate}) {
        a->setShortcut(QKeySequence());
        a->setEnabled(false);
        a->setVisible(false);
    }

    // Header events.
    for (QWidget* w : std::initializer_list<QWidget*>{edtCode, edtBillID, edtType, edtPrePayTotal, edtPrePayOK,
                                                      edtTaxRate, edtSubjectID, edtDate, edtBillDate, rbnFitAuto,
                                                      rbnFitCancel, rbnFitMan, chkTotal})
        w->installEventFilter(this);
    connect(edtCode, &QLineEdit::textChanged, this, [this] { edtCodeChange(); });
    // clicked comes from the user's click and not from setChecked, so code can choose a button
    // without starting a write-off.
    for (QRadioButton* r : {rbnFitAuto, rbnFitCancel, rbnFitMan})
        connect(r, &QRadioButton::clicked, this, [this] { rbnFitAutoClick(); });
    connect(edtTaxRate, &QLineEdit::textChanged, this, [this](const QString& text) {
        MarkModified();
        // Blank text turns saving off; a typed 0 counts as an amount and leaves it on.
        btnSave->setEnabled(!text.trimmed().isEmpty());
    });
    connect(edtSubjectID, &QLineEdit::textChanged, this, [this](const QString& text) {
        MarkModified();
        edtSubject->setText(PayBillData::SubjectName(text));
    });
    connect(edtPrePayOK, &QLineEdit::textChanged, this, [this] { MarkModified(); });
    connect(edtDate, &QDateEdit::dateChanged, this, [this] { MarkModified(); });
    connect(edtBillDate, &QDateEdit::dateChanged, this, [this] { MarkModified(); });
    connect(edtDes, &QPlainTextEdit::textChanged, this, [this] { MarkModified(); });

    resize(1000, 640);
}

TfrmPayBill::~TfrmPayBill() = default;

void TfrmPayBill::FormCreate()
{
    TfrmBaseBill::FormCreate();
    f_sTbl = QStringLiteral("Pay");
    f_sIndexFieldName = QStringLiteral("PayID");
    // Has to come before the settings below, which replace what ClearBill leaves behind: the
    // status 录入, a locked amount and saving enabled.
    ClearBill();
    // A new bill as created: the amount open, saving once there is one.
    lblBillStatus->setText(QStringLiteral("新单"));
    edtTaxRate->setEnabled(true);
    edtBillDate->setDate(QDate::currentDate());
    edtSubjectID->setText(PayBillData::DefaultSubject(BillCaption()));
    rbnFitMan->setChecked(true);
    HighlightTip(1);
    btnSave->setEnabled(false);
    popSave->setEnabled(false);
    // Lowered last, because filling the edits above runs handlers that call MarkModified.
    f_bModified = false;
}

void TfrmPayBill::FormShow()
{
    TfrmBaseBill::FormShow();
    placeColumnSums();
    edtBillID->setEnabled(g_bIsNew);
    // A shown bill's number is fixed: the first header edit that takes input.
    for (QWidget* w : std::initializer_list<QWidget*>{edtBillID, edtType, edtCode, edtTaxRate, edtSubjectID, edtDate})
        if (w->isVisibleTo(PanelRight) && w->isEnabled()) {
            w->setFocus();
            break;
        }
}

void TfrmPayBill::FormClose()
{
    TfrmBaseBill::FormClose();
    // Stored under the caption, the key FormCreate reads the default subject by, so a derived
    // window with its own caption keeps a subject of its own.
    PayBillData::RememberSubject(BillCaption(), edtSubjectID->text());
}

void TfrmPayBill::ExecPicker(QDialog* dialog)
{
    dialog->exec();
}

// ---- hooks

void TfrmPayBill::ClearBill()
{
    TfrmBaseBill::ClearBill();
    PanelRight->setEnabled(true);
    btnSave->setEnabled(true);
    popSave->setEnabled(true);
    // LoadPayBill raises this flag and does not lower it itself. It has to be down before a
    // provider is entered, or edtCodeChange would stop after the name and load no bills.
    f_bLoading = false;
    g_bIsNew = true;
    f_sCurrentNo.clear();
    edtCode->setEnabled(true);
    edtCode->clear();
    for (QLineEdit* e : {edtPrePayTotal, edtPrePayOK, edtBillID, edtAccept, edtDeliver})
        e->clear();
    edtDes->clear();
    edtBillID->setEnabled(true);
    lblBillStatus->setText(QStringLiteral("录入"));
    edtDate->setDate(QDate::currentDate());
    // The amount stays locked until edtCodeExit has accepted a provider.
    edtTaxRate->setEnabled(false);
    for (QRadioButton* r : {rbnFitAuto, rbnFitCancel, rbnFitMan})
        r->setEnabled(true);
    RecalcTotals();
    f_bModified = false;
    edtBillID->setFocus();
}

void TfrmPayBill::RecalcTotals()
{
    lblSum->setText(grdData->SumColumn(ColInTotal).toString(2));
    lblsum1->setText(grdData->SumColumn(ColPaid).toString(2));
    lblSum2->setText(grdData->SumColumn(ColRest).toString(2));
    // This text is read back as data: writeOff() passes it on as the total, a double click copies
    // it into the amount and PrintSlip prints it. It therefore has to be brought up to date after
    // each change of the amounts.
    lblQtySum->setText(grdData->SumColumn(ColAmount).toString(2));
}

bool TfrmPayBill::ValidateCell()
{
    const int col = grdData->Col(), row = grdData->Row();
    // Runs for the row the cursor is now in, on its amount or remark cell. The result is true in
    // any case, so an amount that is not taken does not hold the cursor.
    if (PanelRight->isEnabled() && row >= grdData->FixedRows() && (col == ColAmount || col == ColDes))
        takeTypedAmount(row);
    return true;
}

void TfrmPayBill::LookupHeaderField()
{
    if (!PanelRight->isEnabled())
        return;
    TfrmBaseBill::LookupHeaderField();
    QWidget* f = focusWidget();
    QLineEdit* target = nullptr;
    QString picked;
    const PickerExec exec = [this](QDialog* dialog) { ExecPicker(dialog); };
    if (f == edtSubjectID) {
        target = edtSubjectID;
        picked = SubjectPicker() ? SubjectPicker()(this) : QString();
    } else if (f == edtType) {
        target = edtType;
        picked = PickPayTypeName(this, exec);
    } else if (f == edtCode) {
        target = edtCode;
        picked = PickProviderCode(this, exec, true, edtCode->text());
    }
    // A cancelled picker gives blank text, which leaves the edit's value alone.
    if (target && !picked.trimmed().isEmpty())
        target->setText(picked);
}

// ---- provider entry

void TfrmPayBill::edtCodeChange()
{
    MarkModified();
    // The name is looked up while a saved bill is being shown too; what follows, emptying and
    // loading the grid, is for a provider the user enters.
    edtNM->setText(PayBillData::ProviderName(edtCode->text()));
    if (f_bLoading)
        return;
    grdData->ClearRows();
    RecalcTotals();
    const QString code = edtCode->text().trimmed();
    // A code without a name is taken as unfinished or unknown and loads nothing, except 000, which
    // is accepted without a name.
    if (code.isEmpty() || (edtNM->text().trimmed().isEmpty() && code != QLatin1String("000")))
        return;
    if (!g_bIsNew)
        return;
    loadProviderBills(code);
    RecalcTotals();
}

void TfrmPayBill::loadProviderBills(const QString& code)
{
    edtPrePayTotal->setText(m_payBill->PrepayBalance(code));
    // By default the whole prepayment balance is proposed for use; edtPrePayOKExit checks it if
    // the user changes it. A window that does not offer the balance leaves the edit as it is.
    if (OffersPrepayBalance())
        edtPrePayOK->setText(edtPrePayTotal->text());
    const QList<UnpaidInBill> bills = OpenUnpaidInBills(code);
    // Tells derived windows how many bills there are, zero included, before the rows are filled.
    BillsLoaded(int(bills.size()));
    grdData->ClearRows();
    // At least 9 rows are kept, the title included, so a short list still shows a full grid: with
    // one title row, 3 bills give 9 rows and 12 bills give 13.
    grdData->SetRowCount(std::max<int>(9, int(bills.size()) + grdData->FixedRows()));
    int row = grdData->FixedRows();
    for (const UnpaidInBill& b : bills) {
        grdData->SetCells(ColBill, row, b.MatIOID);
        grdData->SetCells(ColDate, row, b.FillDate.toString(QStringLiteral("yyyy-MM-dd")));
        grdData->SetCells(ColInTotal, row, money2(b.total1));
        grdData->SetCells(ColPaid, row, money2(b.Total2));
        grdData->SetCells(ColRest, row, b.Total3.toString(2));
        ++row;
    }
    grdData->RenumberRows();
}

void TfrmPayBill::edtCodeKeyPress()
{
    const QString text = edtCode->text().trimmed();
    QString found = text;
    // FindProviderCode takes the typed text in found and leaves the code it found there. No match
    // puts the typed text back, one match puts in its code, and two or more open the picker.
    const int matches = FindProviderCode(found);
    if (matches < 2) {
        edtCode->setText(matches < 1 ? text : found);
    } else {
        edtCode->setFocus();
        LookupHeaderField();
    }
    // Moving the focus on sends FocusOut to edtCode, and that is what runs edtCodeExit with its
    // check and its load.
    focusNextChild();
}

void TfrmPayBill::edtCodeExit()
{
    const QString code = edtCode->text().trimmed();
    // A blank code may be left without a message, but the amount and saving are locked and the
    // provider's bills and prepayment are removed.
    if (code.isEmpty()) {
        edtTaxRate->setEnabled(false);
        btnSave->setEnabled(false);
        popSave->setEnabled(false);
        grdData->ClearRows();
        BillsLoaded(0);
        RecalcTotals();
        edtPrePayTotal->clear();
        edtPrePayOK->clear();
        return;
    }
    if (edtNM->text().trimmed().isEmpty() && code != QLatin1String("000")) {
        ShowMsgBox(QStringLiteral("无此编号，请重输！\r\r空白可退出"));
        // The focus goes back, so the user has to correct the code or blank it before moving on.
        edtCode->setFocus();
        return;
    }
    if (!g_bIsNew)
        return;
    // The rows are loaded afresh each time the code edit is left on a new bill, even if the code
    // is unchanged, so ticks and amounts made before that are gone.
    loadProviderBills(code);
    grdData->setEnabled(true);
    RecalcTotals();
    btnSave->setEnabled(true);
    popSave->setEnabled(true);
    edtTaxRate->setEnabled(true);
    edtTaxRate->setFocus();
    HighlightTip(2);
}

void TfrmPayBill::edtPrePayOKExit()
{
    const QString code = edtCode->text().trimmed();
    if (!TypedAmount(edtPrePayOK, BoxCaption(edtPrePayOK)))
        return;
    // A saved bill's own companion row is part of the balance shown: it may
    // use again what it used.
    const Money limit = f_sCurrentNo.trimmed().isEmpty()
                            ? ReadMoneyText(edtPrePayTotal->text()).value_or(Money())
                            : PayBillData::PrepayLimit(code, f_sCurrentNo);
    QString usable = edtPrePayOK->text();
    // When the amount is beyond the limit, the text PrepayWithinLimit leaves in usable replaces
    // the typed one. For a bill not yet saved the limit is the balance shown, and a blank balance
    // counts as zero.
    if (!PayWriteOff::PrepayWithinLimit(usable, limit))
        edtPrePayOK->setText(usable);
}

// ---- write-off

bool TfrmPayBill::typedAmountsRead() const
{
    // Stops at the first amount that does not read. Its caption, or for a grid row its number
    // counted from the first data row, is passed along to say which one it was: with one title
    // row, grid row 3 is named 第3行.
    for (QLineEdit* box : {edtTaxRate, edtPrePayOK})
        if (!TypedAmount(box, BoxCaption(box)))
            return false;
    for (int r = grdData->FixedRows(); r < grdData->RowCount(); ++r)
        if (!TypedAmount(grdData->Cells(ColAmount, r),
                         QStringLiteral("第%1行本次冲帐额").arg(r - grdData->FixedRows() + 1)))
            return false;
    return true;
}

std::unique_ptr<PayWriteOff> TfrmPayBill::writeOff() const
{
    // A null result means that some typed amount cannot be read. Callers have to test for it and
    // return, which leaves the grid and the totals untouched.
    if (!typedAmountsRead())
        return nullptr;
    auto w = std::make_unique<PayWriteOff>();
    for (int r = grdData->FixedRows(); r < grdData->RowCount(); ++r)
        w->lines << PayWriteOffLine{grdData->Cells(ColBill, r), grdData->Cells(ColRest, r),
                                    grdData->Cells(ColTick, r), grdData->Cells(ColAmount, r)};
    w->paid = edtTaxRate->text();
    w->prepay = edtPrePayOK->text();
    w->total = lblQtySum->text();
    w->negativePoolLimits = NegativePoolLimits();
    return w;
}

void TfrmPayBill::applyWriteOff(const PayWriteOff& w)
{
    const int first = grdData->FixedRows();
    for (int i = 0; i < w.lines.size() && first + i < grdData->RowCount(); ++i) {
        const int r = first + i;
        // Cells that already hold the result are not written, so a recalculation causes no
        // needless change in the grid.
        if (grdData->Cells(ColTick, r) != w.lines[i].tick)
            grdData->SetCells(ColTick, r, w.lines[i].tick);
        if (grdData->Cells(ColAmount, r) != w.lines[i].amount)
            grdData->SetCells(ColAmount, r, w.lines[i].amount);
    }
}

void TfrmPayBill::rbnFitAutoClick()
{
    auto w = writeOff();
    if (!w)
        return;
    if (rbnFitAuto->isChecked()) {
        chkTotal->setChecked(false);
        // If the amount cannot be spread automatically, the choice falls back to manual.
        // setChecked does not emit clicked, so this handler is not entered a second time.
        if (!w->AutoWriteOff())
            rbnFitMan->setChecked(true);
    } else {
        // Reached for 全部取消 and 手工匹配 alike: going over to manual matching also starts from a
        // cleared list.
        w->ClearWriteOff();
    }
    applyWriteOff(*w);
    RecalcTotals();
}

void TfrmPayBill::edtTaxRateExit()
{
    // Leaving the amount starts the write-off over under the button now checked: automatic spreads
    // the amount again, while the other two clear what was ticked.
    rbnFitAutoClick();
}

void TfrmPayBill::edtTaxRateDblClick()
{
    edtTaxRate->setText(lblQtySum->text());
}

void TfrmPayBill::RecomputeRow(int row, bool toggle)
{
    // Calls come from clicks and keys, so the row may be a title row or the window may be locked;
    // both are ignored.
    if (!PanelRight->isEnabled() || row < grdData->FixedRows() || row >= grdData->RowCount())
        return;
    // Only a bill can be written off.
    if (grdData->Cells(ColBill, row).trimmed().isEmpty())
        return;
    auto w = writeOff();
    if (!w)
        return;
    const int i = row - grdData->FixedRows();
    // A double click or the space bar flips the tick. A single click leaves the tick as it is and
    // works out the row's amount again.
    if (toggle)
        w->ToggleTick(i);
    else
        w->RecomputeLine(i);
    applyWriteOff(*w);
    RecalcTotals();
}

void TfrmPayBill::takeTypedAmount(int row)
{
    auto w = writeOff();
    if (!w)
        return;
    const bool taken = w->TakeTypedAmount(row - grdData->FixedRows());
    // Written back even when the amount was refused, so the grid shows what TakeTypedAmount left
    // in the line instead of the typed text.
    applyWriteOff(*w);
    // A refused amount leaves the total as it was.
    if (taken)
        RecalcTotals();
}

void TfrmPayBill::gridCellSelected(int col, int row)
{
    if (grdData->Col() != col || grdData->Row() != row)
        return; // the move was refused
    // An amount typed into another row is taken as the cursor leaves it.
    const int prevCol = grdData->PreviousCol(), prevRow = grdData->PreviousRow();
    // ValidateCell below takes the new row if the cursor is on its amount or remark. Going from
    // the amount to the remark of row 3 is therefore left to it, while going to the amount of row
    // 4 takes row 3 here and row 4 there. Without the last test, row 3 would be taken twice in the
    // first case.
    if (PanelRight->isEnabled() && prevCol == ColAmount && prevRow >= grdData->FixedRows()
        && prevRow < grdData->RowCount() && (prevRow != row || (col != ColAmount && col != ColDes)))
        takeTypedAmount(prevRow);
    ValidateCell();
}

void TfrmPayBill::grdDataClick()
{
    if (grdData->Col() == ColTick)
        RecomputeRow(grdData->Row(), false);
}

void TfrmPayBill::grdDataDblClick()
{
    const int row = grdData->Row();
    if (row < grdData->FixedRows())
        return;
    if (grdData->Col() == ColTick) {
        RecomputeRow(row, true);
        return;
    }
    const QString number = grdData->Cells(ColBill, row).trimmed();
    // Blank rows and rows without a bill end here, so OpenRowBill is called with a usable number.
    if (!PayBillData::IsStockInBill(number)) {
        ShowMsgBox(QStringLiteral("请先选中进货单号!"));
        return;
    }
    OpenRowBill(number);
}

void TfrmPayBill::OpenRowBill(const QString& number)
{
    // A number that begins with 调 goes to the assigned opener; if none is assigned, nothing opens.
    if (number.startsWith(QStringLiteral("调"))) {
        if (PayAdjustmentOpener())
            PayAdjustmentOpener()(number);
        return;
    }
    // The stock-in bill window belongs to purchasing: reached by its name.
    if (KeyedWindowRegistered(QStringLiteral("InBill")))
        OpenKeyedWindow(QStringLiteral("InBill"), number);
}

// ---- look

void TfrmPayBill::HighlightTip(int n)
{
    const QList<QLabel*> tips{lblTips1, lblTips2, lblTips3};
    // Tips are counted from 1; a number outside 1 to 3 greys them all.
    for (int i = 0; i < tips.size(); ++i)
        tips[i]->setStyleSheet(i + 1 == n ? QStringLiteral("color: red") : QStringLiteral("color: #a0a0a0"));
}

void TfrmPayBill::placeColumnSums()
{
    const QList<QPair<QLabel*, int>> sums{
        {lblSum, ColInTotal}, {lblsum1, ColPaid}, {lblSum2, ColRest}, {lblQtySum, ColAmount}};
    // columnViewportPosition counts from the viewport's left edge, so the grid's own position, its
    // frame and the row header are added to get panel coordinates.
    const int left = grdData->x() + grdData->frameWidth() + grdData->verticalHeader()->width();
    for (const auto& [label, col] : sums) {
        // Header sections leave out the fixed columns: with one fixed column, grid column 3 is
        // section 2.
        const int section = col - grdData->FixedCols();
        label->setGeometry(left + grdData->columnViewportPosition(section), label->y(),
                           grdData->columnWidth(section) - 2, label->height());
    }
}

bool TfrmPayBill::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == edtCode) {
        if (IsEnterPress(event)) {
            edtCodeKeyPress();
            return true;
        }
        // Focus events are not consumed: after the handler has run they go on to the base filter
        // at the end, so the edit still gets its own focus handling.
        if (isLeaving(event))
            edtCodeExit();
        else if (type == QEvent::FocusIn)
            HighlightTip(1);
        else if (type == QEvent::MouseButtonDblClick) {
            // Emptied first, so LookupHeaderField starts the provider picker with blank text and
            // not with the old code.
            edtCode->clear();
            edtCode->setFocus();
            LookupHeaderField();
            return true;
        }
    } else if (watched == edtPrePayOK || watched == edtTaxRate) {
        if (isLeaving(event)) {
            if (watched == edtPrePayOK)
                edtPrePayOKExit();
            else
                edtTaxRateExit();
        } else if (type == QEvent::MouseButtonDblClick && watched == edtTaxRate) {
            edtTaxRateDblClick();
            return true;
        }
    } else if (watched == edtSubjectID || watched == edtType) {
        if (type == QEvent::MouseButtonDblClick) {
            static_cast<QWidget*>(watched)->setFocus();
            LookupHeaderField();
            return true;
        }
    } else if (watched == rbnFitAuto || watched == rbnFitCancel || watched == rbnFitMan) {
        if (type == QEvent::FocusIn)
            HighlightTip(2);
        if (watched == rbnFitAuto && IsEnterPress(event)) {
            // setChecked does not emit clicked, so the handler is called directly to make Enter
            // work like a click.
            rbnFitAuto->setChecked(true);
            rbnFitAutoClick();
            return true;
        }
    } else if (watched == chkTotal) {
        if (type == QEvent::FocusIn)
            HighlightTip(3);
    } else if (watched == grdData) {
        if (type == QEvent::FocusIn)
            HighlightTip(3);
        // The columns up to the tick are not for typing. Characters and F2 are swallowed there,
        // the space bar flips the tick, and keys without a character still reach the grid for
        // moving about.
        if (type == QEvent::KeyPress && grdData->Col() <= ColTick) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Space && grdData->Col() == ColTick) {
                RecomputeRow(grdData->Row(), true);
                return true;
            }
            // Only the amount and the remark take typing.
            if (!TypedChar(k).isNull() || k->key() == Qt::Key_F2)
                return true;
        }
    } else if (watched == grdData->viewport() && type == QEvent::MouseButtonDblClick) {
        grdDataDblClick();
        return true;
    } else if (watched == btnPrint && type == QEvent::Enter && btnPrint->isEnabled() && !PanelPrint->isVisible()) {
        PanelPrint->popup(btnPrint->mapToGlobal(QPoint(btnPrint->width(), 0)));
    }
    // Enter moves on in the header edits and the people.
    if (IsEnterPress(event)
        && (watched == edtBillID || watched == edtType || watched == edtPrePayTotal || watched == edtPrePayOK
            || watched == edtSubjectID || watched == edtTaxRate || watched == edtTabNM || watched == edtDeliver
            || watched == edtManager || watched == edtAccept || watched == edtDate || watched == edtBillDate)) {
        // edtCode is not in this list because its Enter was answered above by edtCodeKeyPress,
        // which looks the code up before moving on.
        focusNextChild();
        return true;
    }
    // The base goes first, so that on a resize the sums are placed by the geometry its handling
    // leaves.
    const bool handled = TfrmBaseBill::eventFilter(watched, event);
    if (watched == PanelRight && type == QEvent::Resize)
        placeColumnSums();
    return handled;
}

// ---- the saved bill

QString TfrmPayBill::ShownBillNo() const
{
    return edtBillID->text();
}

PayBillData::PayBill TfrmPayBill::Bill() const
{
    PayBillData::PayBill b;
    b.number = edtBillID->text().trimmed();
    b.payTypeName = edtType->text().trimmed();
    b.providerId = edtCode->text().trimmed();
    b.total = edtTaxRate->text().trimmed().isEmpty() ? QString() : edtTaxRate->text().trimmed();
    b.prepayUsable = edtPrePayOK->text();
    b.payDate = edtDate->date();
    b.billDate = edtBillDate->date();
    b.tabNm = edtTabNM->text();
    b.payNm = edtDeliver->text();
    b.gm = edtManager->text();
    b.receiveNm = edtAccept->text();
    b.des = edtDes->toPlainText();
    b.subjectId = edtSubjectID->text().trimmed();
    // The blank filler rows go along too, with an empty bill number, so the lines stand in grid
    // order but are not all bills.
    for (int r = grdData->FixedRows(); r < grdData->RowCount(); ++r)
        b.lines << PayBillData::PayLine{grdData->Cells(ColBill, r),    grdData->Cells(ColDate, r),
                                        grdData->Cells(ColInTotal, r), grdData->Cells(ColPaid, r),
                                        grdData->Cells(ColRest, r),    grdData->Cells(ColTick, r),
                                        grdData->Cells(ColAmount, r),  grdData->Cells(ColDes, r)};
    return b;
}

void TfrmPayBill::showLines(const QList<PayBillData::PayLine>& lines)
{
    grdData->ClearRows();
    grdData->SetRowCount(std::max<int>(9, int(lines.size()) + grdData->FixedRows()));
    int row = grdData->FixedRows();
    for (const PayBillData::PayLine& l : lines) {
        // The order has to match the grid's columns from ColBill on, because the loop picks a text
        // by c - ColBill; a new column needs its text at the same place here.
        const QStringList cells{l.bill, l.date, l.inTotal, l.paid, l.rest, l.tick, l.amount, l.des};
        for (int c = ColBill; c < ColCount; ++c)
            grdData->SetCells(c, row, cells[c - ColBill]);
        ++row;
    }
    grdData->RenumberRows();
}

void TfrmPayBill::LoadPayBill(const QString& payId)
{
    // Up before edtCode is filled, so that edtCodeChange just looks up the name and the saved
    // lines from showLines are not replaced by the provider's open bills.
    f_bLoading = true;
    f_sCurrentNo = payId.trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PayBillData::PayBill b;
    bool found = false;
    try {
        found = PayBillData::Load(payId, b);
    } catch (const SqlError&) {
        found = false; // reported
    }
    // Reached after a database error too, since that is caught above, so the wait cursor is gone
    // before a message can appear.
    QApplication::restoreOverrideCursor();
    if (!found) {
        ShowMsgBox(QStringLiteral("数据装载失败，请重试!\r\r仍有问题，请与软件供应商联系"));
        return;
    }
    g_bIsNew = false;
    edtBillID->setText(b.number);
    edtType->setText(b.payTypeName);
    edtCode->setText(b.providerId);
    edtTaxRate->setText(b.total);
    edtTaxRate->setEnabled(true);
    edtDate->setDate(b.payDate);
    edtTabNM->setText(b.tabNm);
    edtDeliver->setText(b.payNm);
    edtManager->setText(b.gm);
    edtAccept->setText(b.receiveNm);
    edtDes->setPlainText(b.des);
    lblBillStatus->setText(b.state);
    lblEditDate->setText(b.operatorName + QLatin1Char(' ') + b.editDate);
    edtSubjectID->setText(b.subjectId);
    // A bill saved without an invoice date leaves the edit on the date it already shows.
    if (b.billDate.isValid())
        edtBillDate->setDate(b.billDate);
    edtPrePayTotal->setText(OffersPrepayBalance() ? b.prepayBalance : QString());
    edtPrePayOK->setText(b.prepayUsable);
    showLines(b.lines);
    RecalcTotals();
    const bool posted = b.state == BillState::Posted;
    if (posted) {
        // Only the bill's own lines: what others paid is not shown.
        lblsum1->clear();
        lblSum2->clear();
    } else {
        BillsLoaded(int(b.lines.size()));
        btnSave->setEnabled(true);
        popSave->setEnabled(true);
        btnConfirm->setEnabled(true);
        popConfirm->setEnabled(true);
        // The lines belong to this provider, so the code can no longer be changed once a bill is
        // saved.
        edtCode->setEnabled(false);
    }
    ShowPosted(posted);
    for (QRadioButton* r : {rbnFitAuto, rbnFitCancel, rbnFitMan})
        r->setEnabled(!posted);
    // The fills above have called MarkModified; without this reset, a bill that was just opened
    // would be refused for posting as changed.
    f_bModified = false;
}

// ---- commands

bool TfrmPayBill::btnNewClick()
{
    // Read before the base starts the new bill, so that the code can be put back after the edits
    // have been cleared.
    const QString code = edtCode->text().trimmed();
    if (!TfrmBaseBill::btnNewClick())
        return false;
    edtTaxRate->setEnabled(true);
    // Zero and not blank, since blank text would turn saving off in the amount's change handler.
    edtTaxRate->setText(QStringLiteral("0"));
    edtTaxRate->setFocus();
    // The same provider again: its prepayment and unpaid bills load anew.
    edtCode->setText(code);
    RecalcTotals();
    f_bModified = false;
    return true;
}

// Puts the cursor on the edit that a failed check concerns. A check without a case of its own
// leaves the focus where it is.
void TfrmPayBill::focusCheck(PayBillData::Check check)
{
    using PayBillData::Check;
    switch (check) {
    case Check::Provider:
        edtCode->setFocus();
        break;
    case Check::Amount:
        edtTaxRate->setFocus();
        break;
    case Check::Number:
    case Check::ZeroTotal:
        edtBillID->setFocus();
        break;
    default:
        break;
    }
}

void TfrmPayBill::btnSaveClick()
{
    using PayBillData::Check;
    TfrmBaseBill::btnSaveClick();
    // A new bill is saved with the right to make one, a saved one with the right to change it.
    if (!CheckButtonRight(g_bIsNew ? QStringLiteral("新单") : QStringLiteral("修改")))
        return;
    // The status label serves as the state here: LoadPayBill fills it from the saved bill, and
    // saving and posting rewrite it.
    if (lblBillStatus->text().trimmed() == BillState::Posted) {
        ShowMsgBox(QStringLiteral("已经确认入帐的单据不能再作修改!\r\r如确有必要，可撤消入帐后继续修改!"));
        return;
    }
    if (!typedAmountsRead())
        return;
    PayBillData::PayBill bill = Bill();
    // The checks run in a chain in which each step needs Ok from the one before, so the result at
    // the end names the first failure and focusCheck can lead to it.
    Check check = PayBillData::CheckNumber(bill, g_bIsNew, f_sCurrentNo);
    if (check == Check::Ok) {
        const QString title = BillCaption();
        check = PayBillData::CheckBeforeSave(bill, [title](const QString& question) {
            return ShowMsgBox(question, MB_YESNOCANCEL | MB_ICONQUESTION, title);
        });
    }
    // Created before Save so that it covers the call: if the user has already been told of the
    // failure, the general message is left out.
    const ContentionWatch contention;
    if (check == Check::Ok)
        check = PayBillData::Save(bill, g_bIsNew, f_sCurrentNo, RemarkMark());
    if (check == Check::Failed && !contention.told())
        ShowMsgBox(QStringLiteral("%1 失败！").arg(QStringLiteral("存盘")));
    if (check != Check::Ok) {
        focusCheck(check);
        return;
    }
    // Number and remark are shown from bill and not left as typed, so what checking and saving
    // settled there becomes visible. The modified flag is lowered afterwards, because setting the
    // remark raises it.
    edtBillID->setText(bill.number);
    edtDes->setPlainText(bill.des);
    g_bIsNew = false;
    f_bModified = false;
    grdData->Modified = false;
    // From here on, saving counts as changing this number, and edtPrePayOKExit takes its limit
    // from PrepayLimit instead of the balance shown.
    f_sCurrentNo = bill.number;
    // This text is neither 录入 nor the posted state, which is what lets btnConfirmClick go on.
    lblBillStatus->setText(QStringLiteral("已保存,未入帐!"));
    edtCode->setEnabled(false);
    btnConfirm->setEnabled(true);
    popConfirm->setEnabled(true);
    ShowMsgBox(QStringLiteral("%1 完成！").arg(QStringLiteral("存盘"))
               + QStringLiteral("\r\r存盘只是将数据保存，入帐将正式确认单据生效！"));
    gDialog.DialogConfirmed = 1;
    gDialog.DataSavedFlag = 1;
}

void TfrmPayBill::btnConfirmClick()
{
    TfrmBaseBill::btnConfirmClick();
    if (!CheckButtonRight(QStringLiteral("确认入帐")))
        return;
    const QString status = lblBillStatus->text().trimmed();
    if (g_bIsNew || status == QStringLiteral("录入")) {
        ShowMsgBox(QStringLiteral("此单是新单，在入帐之前，请先执行[保存]操作!"));
        return;
    }
    if (status == BillState::Posted) {
        ShowMsgBox(QStringLiteral("已经确认入帐的单据不能再作入帐!\r\r如有必要，可撤消入帐!"));
        return;
    }
    // The label can be out of date if the bill was posted from another window since it was loaded,
    // so the stored state is asked as well.
    const QString number = edtBillID->text().trimmed();
    if (LookupFieldValue(QStringLiteral("Pay"), QStringLiteral("PayID"), number, QStringLiteral("State")).trimmed()
        == BillState::Posted) {
        ShowMsgBox(QStringLiteral("此付款单已经入帐!"));
        return;
    }
    // PostBill is given just the number, so changes still in the window would not be part of what
    // is posted.
    if (f_bModified || grdData->Modified) {
        ShowMsgBox(QStringLiteral("付款单已被修改，请先保存付款单"));
        return;
    }
    if (ShowMsgBox(QStringLiteral("单据确认入帐后，将正式生效\r\r入帐后单据不能再作删除或修改，确认此单据进行入帐吗?"),
                   MB_OKCANCEL | MB_ICONQUESTION, BillCaption())
        != IDOK)
        return;
    if (!RunToldOnce([&] { return m_payBill->PostBill(number, true); }, QStringLiteral("审核入帐失败！")))
        return;
    ShowMsgBox(QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!"));
    // Reached when posting succeeded; a failure has returned above with the status and the buttons
    // unchanged.
    lblBillStatus->setText(BillState::Posted);
    ShowPosted(true);
    for (QRadioButton* r : {rbnFitAuto, rbnFitCancel, rbnFitMan})
        r->setEnabled(false);
    gDialog.DialogConfirmed = 1;
    gDialog.DataSavedFlag = 1;
}

// ---- printing

SlipPrinter::Slip TfrmPayBill::PrintSlip() const
{
    // Copied into a local so that the query function holds the number itself and does not depend
    // on the edit when it runs later.
    const QString number = edtBillID->text();
    return {number, QStringLiteral("付款单号为空，请先保存后再打印!"), BillCaption(), QString(),
            PayBillData::BuiltInTemplate(BillCaption()), PayBillData::PrintDataset,
            [number] { return PayBillData::OpenPrintQuery(number); }, lblQtySum->text()};
}
