/*
 * Edits a supply bill from entry through its audits, packing, signing and printing. LoadBill is
 * the way in for new and stored bills: reopen reads header and lines, showHeader fills the
 * controls and showState decides what may be edited. Cell changes arrive in dsListDataChange,
 * which keeps price, discount, total and footer in step. Saving joins the header controls with the
 * stored row and sends the lines along. State is shared through qryBill, qryList, IsNewBill and
 * RequestNos, the request numbers held until the next load.
 */
#include "fSupplyBill.h"

#include "fBoxBillSupply.h"
#include "BoxCheckData.h"
#include "Rights.h"

#include "SupplyBillData.h"
#include "SupplyBillPrints.h"
#include "SupplyStates.h"
#include "fSelectData1.h"
#include "fSupplySign.h"
#include "fSupplySignStock.h"

#include "BillHeaderUi.h"
#include "BillLineModel.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "ZEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

const QString kCode = QStringLiteral("Code");

} // namespace

// The QPointer turns null by itself when its window is destroyed, so a caller has to test for null
// but cannot meet a dangling pointer.
QPointer<TfrmSupplyBill>& NewestSupplyBillWindow()
{
    static QPointer<TfrmSupplyBill> newest;
    return newest;
}

void ReloadShownSupplyBill(const QString& poid)
{
    // Only a window standing on exactly this number is loaded again; another bill being edited
    // there is left alone. The blank test keeps an empty number from matching a window whose
    // number field is empty.
    TfrmSupplyBill* bill = NewestSupplyBillWindow();
    if (bill && !poid.trimmed().isEmpty() && bill->BillNo() == poid.trimmed())
        bill->LoadBill(poid);
}

TfrmSupplyBill::TfrmSupplyBill(QWidget* parent) : TfrmNewBaseBill(parent)
{
    setWindowTitle(QStringLiteral("配货单"));
    setObjectName(QStringLiteral("frmSupplyBill"));
    buildHeader();
    buildWorkflow();
    pgeData->setTabText(0, QStringLiteral("配送单明细"));
    for (QToolButton* b : {btnFirst, btnPreview, btnNext, btnLast, btnLocate, btnPageSetup})
        b->hide();
    chkBarCode->show();
    chkUniteGoods->show();
    connect(popSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    NewestSupplyBillWindow() = this;
}

TfrmSupplyBill::~TfrmSupplyBill() = default;

void TfrmSupplyBill::buildHeader()
{
    QGridLayout* grid = HeaderGrid();
    edtlocateIDIn = HeaderEdit("edtlocateIDIn");
    edtLocateINNM = HeaderNameEdit("edtLocateINNM");
    edtDes = HeaderEdit("edtDes");
    edtManager = HeaderEdit("edtManager", true);
    edtCheckNM = HeaderEdit("edtCheckNM", true);
    edtConfirmNM = HeaderEdit("edtConfirmNM", true);
    edtSignNM = HeaderEdit("edtSignNM", true);
    edtGMCheck = HeaderEdit("edtGMCheck", true);
    edtLocateNM->setReadOnly(true);
    edtTabNM->setReadOnly(true);

    m_pickEdits = {edtLocateID, edtlocateIDIn};
    // Pairs each header column with its control. showHeader names its defaults by the same
    // columns, so a column renamed here has to be renamed there too.
    m_bound = {{"POID", edtMatIoID},          {"FillDate", dtFillDate},        {"LocateIDOut", edtLocateID},
               {"LocateOutNM", edtLocateNM},  {"LocateIDIN", edtlocateIDIn},   {"LocateINNM", edtLocateINNM},
               {"Des", edtDes},               {"TabNM", edtTabNM},             {"Manager", edtManager},
               {"CheckNM", edtCheckNM},       {"ConfirmNM", edtConfirmNM},     {"SignNM", edtSignNM},
               {"GMCheck", edtGMCheck}};
    BillHeaderUi::ClearHeaderGrid(PanelContent, {lblState});
    PlaceHeaderField(0, 0, QStringLiteral("配货单号"), edtMatIoID);
    PlaceHeaderField(0, 1, QStringLiteral("填发日期"), dtFillDate);
    PlaceHeaderField(0, 2, QStringLiteral("制单人"), edtTabNM);
    PlaceHeaderField(0, 3, QStringLiteral("审核人"), edtManager);
    PlaceHeaderField(1, 0, QStringLiteral("调出仓库"), edtLocateID, edtLocateNM);
    PlaceHeaderField(1, 1, QStringLiteral("调入仓库"), edtlocateIDIn, edtLocateINNM);
    PlaceHeaderField(1, 2, QStringLiteral("装箱人"), edtCheckNM);
    PlaceHeaderField(1, 3, QStringLiteral("财务审核"), edtConfirmNM);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), PanelContent), 2, 0);
    grid->addWidget(edtDes, 2, 1, 1, 5);
    PlaceHeaderField(2, 2, QStringLiteral("签发人"), edtSignNM);
    PlaceHeaderField(2, 3, QStringLiteral("总经理审核"), edtGMCheck);
    grid->addWidget(chkBarCode, 3, 0, 1, 3);
    grid->addWidget(chkUniteGoods, 3, 3, 1, 3);
    grid->addWidget(lblState, 0, 12, 2, 2);

    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    BindHeaderName(edtlocateIDIn, edtLocateINNM, &SupplyBillData::LocateName, [this] { return !qryBill->isOpen(); });
}

void TfrmSupplyBill::buildWorkflow()
{
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 审核"));
    btnOutCheck = addToolButton(QStringLiteral("btnOutCheck"), QStringLiteral(" 财务审核"));
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(btnOutCheck, &QToolButton::clicked, this, [this] { btnOutCheckClick(); });
    btnBox = addToolButton(QStringLiteral("btnBox"), QStringLiteral(" 扫描装箱"));
    connect(btnBox, &QToolButton::clicked, this, [this] { btnBoxClick(); });
    btnSign = addToolButton(QStringLiteral("btnSign"), QStringLiteral(" 仓库签发"));
    connect(btnSign, &QToolButton::clicked, this, [this] { btnSignClick(); });
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral(" 门店签收"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    QGridLayout* grid = HeaderGrid();
    btnGMCheck = new QPushButton(QStringLiteral("总经理审核"), PanelContent);
    btnGMCheck->setObjectName(QStringLiteral("btnGMCheck"));
    Button1 = new QPushButton(QStringLiteral("引入补货申请单"), PanelContent);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Button1, 3, 6, 1, 2);
    grid->addWidget(btnGMCheck, 3, 9, 1, 2);
    connect(btnGMCheck, &QPushButton::clicked, this, [this] { btnGMCheckClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // The base's two print items become 打印 and 模板设置, each followed by its second slot.
    N11 = popPrint;
    N13 = popTemplate;
    N117 = new QAction(QStringLiteral("打印2"), PrintMenu);
    N118 = new QAction(QStringLiteral("模板设置2"), PrintMenu);
    // The list is taken before anything is inserted. With N11 followed by N13, the index of N11 is
    // 0, so N117 goes in before item 1, which is N13, and N118 is added at the end. If N11 were
    // last, value() would give null and insertAction would append.
    const QList<QAction*> items = PrintMenu->actions();
    PrintMenu->insertAction(items.value(items.indexOf(N11) + 1), N117);
    PrintMenu->addAction(N118);
    const QList<QPair<QAction*, void (TfrmSupplyBill::*)()>> handlers{
        {N11, &TfrmSupplyBill::N11Click},
        {N117, &TfrmSupplyBill::N117Click},
        {N13, &TfrmSupplyBill::N13Click},
        {N118, &TfrmSupplyBill::N118Click}};
    // Names and handlers are matched by position, so a new menu item needs an entry at the same
    // place in both lists.
    const QStringList names{QStringLiteral("N11"), QStringLiteral("N117"), QStringLiteral("N13"), QStringLiteral("N118")};
    for (int i = 0; i < handlers.size(); ++i) {
        handlers[i].first->setObjectName(names[i]);
        connect(handlers[i].first, &QAction::triggered, this, handlers[i].second);
    }
}

// ---- creation and showing a bill

void TfrmSupplyBill::FormCreate()
{
    // The key field and the footer columns are set first, so that the base's creation step already
    // finds them.
    KeyFieldName = QStringLiteral("POID");
    FooterTotalColumns = {QList<int>(), QList<int>()};
    TfrmNewBaseBill::FormCreate();
    // The insert's column list and headerRow both come from HeaderColumns, so a column added there
    // reaches the statement and the saved row together.
    UBill = QStringLiteral("INSERT INTO Supply(") + SupplyBillData::HeaderColumns().join(QLatin1Char(',')) +
            QLatin1Char(')');
    UList = SupplyBillData::LineInsertStatement();
    try {
        OpenEmptyBill(SupplyBillData::LineLayout, SupplyBillData::ReadOnlyLineColumns);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    LoadBill(EmptyBillKey);
    edtLocateID->setText(gLogin.HomeLocateId);
}

void TfrmSupplyBill::FormShow()
{
    TfrmNewBaseBill::FormShow();
    StockColumnsSync = true;
}

void TfrmSupplyBill::FormClose()
{
    TfrmNewBaseBill::FormClose();
    // Only the window's own entry is cleared. If A and then B were opened, closing A must leave B
    // as the newest.
    if (NewestSupplyBillWindow() == this)
        NewestSupplyBillWindow() = nullptr;
}

QString TfrmSupplyBill::headerValue(const QString& column) const
{
    // A new bill has no header row and gives an empty text for any column, so callers have to
    // treat an empty State as not yet audited.
    return qryBill->rowCount() > 0 ? qryBill->value(0, column).toString().trimmed() : QString();
}

QString TfrmSupplyBill::BillNo() const
{
    // Reads the control and not the stored row: on a new bill this is the placeholder or the
    // number typed over it. headerValue with POID gives the stored number.
    return edtMatIoID->text().trimmed();
}

void TfrmSupplyBill::ReopenBill(const QString& number)
{
    OpenBillRows(SupplyBillData::HeaderStatement(number), SupplyBillData::LineStatement(number));
}

void TfrmSupplyBill::reopen(const QString& poid)
{
    // A new bill has no header row: its header is the controls until the save.
    qryBill->openStatement(SupplyBillData::HeaderStatement(poid));
    // Whether the bill is new depends on the header row alone. A number that is not found
    // therefore opens as a new bill, and its lines are then opened with EmptyBillKey, so that
    // stray lines under that number do not appear.
    IsNewBill = qryBill->rowCount() == 0;
    {
        // The suspension covers only the opening of the lines and ends with the block, before the
        // header, stock and footer are worked out from the new rows.
        CachedTableModel::Suspend quiet(*qryList);
        qryList->openStatement(SupplyBillData::LineStatement(IsNewBill ? EmptyBillKey : poid));
    }
    showHeader();
    RefreshLineStock();
    UpdateFooterTotals();
}

void TfrmSupplyBill::showHeader()
{
    // These are the values for a bill without a header row. They hold the out warehouse's number
    // but not its name, which is why a new bill looks the name up below.
    ShowBoundHeader({{QStringLiteral("POID"), SupplyState::NewBillPlaceholder},
                     {QStringLiteral("FillDate"), QDate::currentDate()},
                     {QStringLiteral("LocateIDOut"), gLogin.HomeLocateId},
                     {QStringLiteral("TabNM"), gLogin.CurrentUserName}});
    if (IsNewBill)
        edtLocateNM->setText(SupplyBillData::LocateName(edtLocateID->text()));
}

void TfrmSupplyBill::showState()
{
    const QString state = headerValue(QStringLiteral("State"));
    // An empty state counts as unaudited, and any state other than unaudited locks the bill. A new
    // bill gives an empty text and stays open; an audited one shows its state and loses the four
    // buttons below.
    const bool locked = !state.isEmpty() && state != SupplyState::Unaudited;
    ShowStateLock(locked ? state : SupplyState::Unaudited, locked);
    for (QWidget* b : QList<QWidget*>{btnSave, btnRefresh, btnConfirm, Button1})
        b->setEnabled(!locked);
    // The finance audit comes after the audit that locks the bill, so its button stays on in a
    // locked bill and CheckFinanceAuditable judges at the press. This also turns the button on
    // again after btnOutCheckClick switched it off for the bill shown before.
    btnOutCheck->setEnabled(true);
}

void TfrmSupplyBill::LoadBill(const QString& POID)
{
    // A request taken over belongs to the bill it was imported into.
    RequestNos.clear();
    try {
        reopen(POID.trimmed());
        if (!IsNewBill)
            ApplyPriceRights();
    } catch (const SqlError&) {
    }
    // The number can be typed only until the first save; afterwards it is the key the bill is
    // stored under.
    edtMatIoID->setEnabled(IsNewBill);
    qryListAfterScroll();
    showState();
    // Cleared last, so that filling the controls and lines above does not count as a change by the
    // user.
    Modified = false;
}

void TfrmSupplyBill::startNewBill()
{
    // Relies on EmptyBillKey matching no header row, which is what makes reopen treat the bill as
    // new.
    LoadBill(EmptyBillKey);
    edtLocateID->setText(gLogin.HomeLocateId);
}

// ---- 新单, 保存, 格式

void TfrmSupplyBill::btnNewClick()
{
    TfrmNewBaseBill::btnNewClick();
    if (!CheckButtonRight(btnNew))
        return;
    startNewBill();
}

DataRow TfrmSupplyBill::headerRow() const
{
    // Starts from the stored value of each header column, or null without a stored row, and then
    // lays the editable controls over it. Columns not set below are thus saved back as they were
    // read instead of being emptied.
    DataRow row;
    for (const QString& c : SupplyBillData::HeaderColumns())
        row.insert(c, qryBill->rowCount() > 0 && qryBill->hasField(c) ? qryBill->value(0, c) : QVariant());
    // A stored bill keeps the number it was read with, whatever the control shows; only a new bill
    // takes its number from the control.
    row.insert(QStringLiteral("POID"), IsNewBill ? BillNo() : headerValue(QStringLiteral("POID")));
    row.insert(QStringLiteral("FillDate"), dtFillDate->date());
    row.insert(QStringLiteral("LocateIDOut"), edtLocateID->text().trimmed());
    row.insert(QStringLiteral("LocateIDIN"), edtlocateIDIn->text().trimmed());
    row.insert(QStringLiteral("Des"), edtDes->text());
    row.insert(QStringLiteral("TabNM"), edtTabNM->text().trimmed());
    // none
    if (headerValue(QStringLiteral("State")).isEmpty())
        row.insert(QStringLiteral("State"), SupplyState::Unaudited);
    return row;
}

bool TfrmSupplyBill::ValidateBill()
{
    SupplyBillData::BillCheck check;
    check.number = BillNo();
    check.inLocate = edtlocateIDIn->text();
    check.outLocate = edtLocateID->text();
    check.caption = windowTitle();
    check.barcodeMode = chkBarCode->isChecked();
    using F = SupplyBillData::CheckField;
    // The check reports one failed field, and the map turns it into the control that gets the
    // focus. A new CheckField value needs an entry here, or the user is not led to the place; None
    // means the bill passed.
    const F failed = SupplyBillData::ValidateBill(check, *qryList);
    FocusField(failed, {{F::Number, edtMatIoID}, {F::InLocate, edtlocateIDIn}, {F::OutLocate, edtLocateID},
                        {F::Lines, dbgrdData}});
    return failed == F::None;
}

void TfrmSupplyBill::btnSaveClick()
{
    if (!SaveMayStart())
        return;
    // The function returns an empty number when a check refuses, and the number from Save
    // otherwise. The warehouse check comes first and, if it fails, ValidateBill is not run, so the
    // user is not told of two problems at once.
    const QString number = SavedNumber([&]() -> QString {
        if (!HeaderLocateSavable(&SupplyBillData::UserMayUseLocate) || !ValidateBill())
            return {};
        SupplyBillData::SaveRequest request;
        request.header = headerRow();
        request.isNew = IsNewBill;
        request.caption = windowTitle();
        // The imported request numbers travel with the bill in the same save request, so they have
        // to be still held here; LoadBill empties the list.
        request.requestNos = RequestNos;
        return SupplyBillData::Save(request, *qryList);
    });
    ShowSavedBill(number);
}

void TfrmSupplyBill::btnFormSetClick()
{
    TfrmNewBaseBill::btnFormSetClick();
    if (!CheckButtonRight(btnFormSet))
        return;
    try {
        // Layout rows that are missing are added before the editor opens; if that fails, the
        // editor does not open at all.
        SupplyBillData::AddMissingLayoutRows();
    } catch (const SqlError&) {
        return;
    }
    // The read-only columns are handed over as a callback, so that they can be set again on the
    // edited layout.
    EditLineLayout(SupplyBillData::LineLayout, false,
                   [this] { SetColumnsReadOnly(SupplyBillData::ReadOnlyLineColumns); });
}

// ---- header

void TfrmSupplyBill::edtLocateIDChange()
{
    // The signal is connected in the constructor, and the field can change before a bill is open;
    // there is no header to follow it then.
    if (!qryBill->isOpen())
        return;
    // An unknown warehouse stays off the lines.
    ShowHeaderLocate(&SupplyBillData::LocateName, true, false, true);
}

void TfrmSupplyBill::LookupHeaderField()
{
    if (headerValue(QStringLiteral("State")) != SupplyState::Audited && !StateLocked())
        PickHeaderLocate({edtLocateID, edtlocateIDIn});
}

bool TfrmSupplyBill::eventFilter(QObject* watched, QEvent* event)
{
    // The pick has to be tried first, because the test below swallows the remaining key presses in
    // the out warehouse for users who may not type there.
    if (HeaderPickEvent(watched, event))
        return true;
    // Only a super user types the out warehouse; the others pick it.
    if (watched == edtLocateID && event->type() == QEvent::KeyPress && !StateLocked() && !gLogin.IsSuperUser)
        return true;
    return TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- line entry

bool TfrmSupplyBill::EnterGoodsCode(int row)
{
    // The text is kept as typed next to the working code, which may be trimmed, replaced and split
    // below; the match is handed this original.
    const QString typed = qryList->value(row, kCode).toString();
    QString code = typed.trimmed();
    if (code.isEmpty())
        return false;
    // A plain goods code counts on Size1; only a barcode that splits successfully names another
    // size column.
    QString sizeColumn = QStringLiteral("Size1");
    // A barcode that has been replaced is followed to its new one: if X has NewBarCode Y, the rest
    // works with Y. This has to happen before the split, since goods and size are to come from the
    // new code. It applies with barcode mode off as well.
    const QString newer =
        LookupFieldValue(QStringLiteral("mmfbarcode"), QStringLiteral("BarCode"), code, QStringLiteral("NewBarCode"))
            .trimmed();
    if (!newer.isEmpty())
        code = newer;
    const bool barcode = chkBarCode->isChecked();
    if (barcode) {
        QString goods, size;
        // A code that does not split stays as it is and is looked up as a goods code with Size1.
        if (SplitBarcode(code, goods, size)) {
            code = goods;
            sizeColumn = size;
        }
    }
    if (!TakeGoodsMatch(FindGoodsCode(code), typed))
        return false;
    // A repeated scan counts as if typed on the line that holds the goods.
    if (!TakeScannedLine(row, code, sizeColumn, barcode, [&](int line) { dsListDataChange(line, sizeColumn); }))
        return false;
    // The line is filled for the out warehouse, not the receiving one, and for the size column
    // found above.
    GoodsFillContext ctx;
    ctx.locateId = edtLocateID->text();
    ctx.barcodeMode = barcode;
    ctx.sizeColumn = sizeColumn;
    SupplyBillData::FillLine(Lines(), row, code, ctx, GridColumns());
    // The footer follows only after the line is filled, since it sums what FillLine has just put
    // there.
    UpdateFooterTotals();
    qryListAfterScroll();
    return true;
}

void TfrmSupplyBill::dsListDataChange(int row, const QString& field)
{
    // Changes without a field, outside the list, before a bill is open or on a locked bill are
    // ignored before Modified is set, so they do not mark the bill as changed.
    if (field.isEmpty() || row < 0 || row >= qryList->rowCount() || !qryBill->isOpen() || StateLocked() ||
        headerValue(QStringLiteral("State")) == SupplyState::Audited)
        return;
    Modified = true;
    const QString upper = field.toUpper();
    // A code concerns the whole line, so it takes its own path and none of the single-field rules
    // below run for it.
    if (upper == QLatin1String("CODE")) {
        GoodsCodeTyped(row);
        return;
    }
    // The option decides what DisCount means: an amount, or a percentage of QuotePrice. The links
    // between Price and DisCount below hold only for the percentage.
    const bool byAmount = gSettings.OptDiscountType == SupplyBillData::DiscountChangesAmount;
    auto money = [&](const char* f) { return Lines().money(row, QString::fromLatin1(f)); };
    {
        // Price and DisCount are derived from each other, so the model is suspended while they are
        // written; otherwise setting one could bring this handler back to set the other.
        CachedTableModel::Suspend quiet(*qryList);
        if (upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3"))
            Lines().SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
        if (upper == QLatin1String("PRICE") && !byAmount)
            qryList->setValue(row, QStringLiteral("DisCount"),
                              SupplyBillData::DiscountOf(money("Price"), money("QuotePrice")).toString(4));
        // A DisCount of 85 on a QuotePrice of 200 gives 85 * 200 / 100, a Price of 170.00.
        if (upper == QLatin1String("DISCOUNT") && !byAmount)
            qryList->setValue(row, QStringLiteral("Price"),
                              (money("DisCount") * money("QuotePrice") / Money::fromInt(100)).toString(2));
        if (upper == QLatin1String("TOTAL")) {
            if (!byAmount) {
                // A quantity of zero would divide by zero, so price and discount then stay as they
                // are. Otherwise a Total of 100 over a Qty of 3 gives a Price of 33.33, and the
                // discount is taken from that rounded price and not from the exact quotient.
                if (!money("Qty").isZero()) {
                    const Money price = (money("Total") / money("Qty")).rounded(2);
                    qryList->setValue(row, QStringLiteral("Price"), price.toString(2));
                    qryList->setValue(row, QStringLiteral("DisCount"),
                                      SupplyBillData::DiscountOf(price, money("QuotePrice")).toString(4));
                }
            } else {
                // With discounts as amounts the price stays, and the typed total is explained by
                // the discount alone.
                qryList->setValue(row, QStringLiteral("DisCount"),
                                  SupplyBillData::DiscountOfTotal(money("Total"), money("Qty"), money("Price")).toString(4));
            }
            // TOTAL is not among recalcFields, so the row is not recalculated and the typed total
            // stands: 100 remains 100, although 3 * 33.33 is 99.99. The footer therefore has to be
            // updated here.
            UpdateFooterTotals();
        }
    }
    static const QStringList recalcFields{QStringLiteral("PRICE"), QStringLiteral("QUOTEPRICE"),
                                          QStringLiteral("RETAILPRICE"), QStringLiteral("COSTPRICE"),
                                          QStringLiteral("DISCOUNT")};
    // Runs after the suspended block, so the row is calculated with the Price or DisCount just
    // derived.
    if (IsSizeField(upper) || recalcFields.contains(upper)) {
        Lines().RecalcRow(row, GridColumns());
        UpdateFooterTotals();
        try {
            // Short stock only warns; the quantity entered stays in the line, and a failed stock
            // query does not undo the change either.
            if (const auto warning = SupplyBillData::StockWarning(*qryList, row, chkBarCode->isChecked()))
                ShowMsgBox(*warning);
        } catch (const SqlError&) {
        }
    }
}

bool TfrmSupplyBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    // The minus is refused as a key, and only in size columns; in other columns it goes on to the
    // base.
    if (key->text() == QLatin1String("-") && IsSizeField(FocusedField().toUpper())) {
        ShowMsgBox(QStringLiteral("不允许输入负数！"));
        return true;
    }
    return TfrmNewBaseBill::dbgrdDataKeyPress(key);
}

// ---- audits

void TfrmSupplyBill::btnSignClick()
{
    if (!CheckButtonRight(btnSign))
        return;
    // The issue window tests the issue rights against this window's rights.
    OpenSupplySignStock(this, RightsText, BillNo());
}

void TfrmSupplyBill::btnBoxClick()
{
    // The number is read once and passed through gDialog.PickedValue, which is set before either
    // right is tested and so keeps the number even if no window opens.
    gDialog.PickedValue = BillNo().trimmed();
    if (!CheckButtonRight(btnBox))
        return;
    // The packing window has the user's rights of its own function; none, no window.
    QString rights;
    // Fills rights for the same function that OpenBoxBillSupply sets as the new window's
    // FunctionId, so the two have to be changed together.
    if (!CheckFunctionRight(BoxCheckData::Function, rights))
        return;
    OpenBoxBillSupply(this, rights, gDialog.PickedValue);
}

void TfrmSupplyBill::SpeedButton1Click()
{
    // The signing window tests its own function right, not this window's.
    OpenSupplySign(BillNo());
}

void TfrmSupplyBill::btnConfirmClick()
{
    // The right is the name "确认审核", not the button's caption.
    if (!CheckButtonRight(QStringLiteral("确认审核")))
        return;
    // The audit works on the stored bill by its number, so a new bill and an empty number are
    // turned away before the database is asked.
    const QString number = BillNo();
    if (number == SupplyState::NewBillPlaceholder) {
        ShowMsgBox(QStringLiteral("此单是新单，在审核之前，请先执行[保存]操作!"));
        return;
    }
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("请输入配送单号码！"));
        return;
    }
    // Checked before the question, so the user is not asked to confirm an audit that cannot take
    // place.
    try {
        if (!SupplyBillData::CheckAuditable(number))
            return;
    } catch (const SqlError&) {
        return;
    }
    if (ShowMsgBox(QStringLiteral("确认进行审核吗，审核后单据不能修改和删除!"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (!SupplyBillData::AuditBill(number))
        return;
    ShowMsgBox(QStringLiteral("审核成功！\r\r审核后的单据不能修改和删除!"));
    // The window is brought to the audited look by hand, without loading the bill again: auditor,
    // buttons, state and lines. A control that showState locks has to be added here too.
    // btnOutCheck is left on, since the finance audit is the next step.
    edtManager->setText(gLogin.CurrentUserName);
    for (QWidget* b : QList<QWidget*>{btnConfirm, btnSave, btnRefresh, Button1})
        b->setEnabled(false);
    lblState->setText(SupplyState::Audited);
    lblState->show();
    SetLinesEditable(false);
    Modified = false;
    gDialog.DialogConfirmed = 1;
    gDialog.DataSavedFlag = 1;
}

void TfrmSupplyBill::btnOutCheckClick()
{
    if (!CheckButtonRight(btnOutCheck))
        return;
    // Takes the number from the stored header row, not from the control, so on an unsaved bill it
    // is empty instead of the placeholder.
    const QString number = headerValue(QStringLiteral("POID"));
    try {
        if (!SupplyBillData::CheckFinanceAuditable(number))
            return;
    } catch (const SqlError&) {
        return;
    }
    // Only Yes goes on; No, Cancel and closing the box all leave the bill as it is.
    if (ShowMsgBox(QStringLiteral("确认配货单") + number + QStringLiteral("要通过财务审核吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (!SupplyBillData::FinanceAudit(number, windowTitle()))
        return;
    // As after the first audit, the display is set by hand. The button goes off here and comes
    // back with the next showState.
    edtConfirmNM->setText(gLogin.CurrentUserName);
    lblState->setText(SupplyState::FinanceAudited);
    lblState->show();
    SetLinesEditable(false);
    btnOutCheck->setEnabled(false);
}

void TfrmSupplyBill::btnGMCheckClick()
{
    // The general manager's audit is his to give, as on the fee and transfer bills.
    if (!CheckButtonRight(QStringLiteral("总经理审核")))
        return;
    const QString number = BillNo();
    // An unsaved bill has no number yet.
    if (number.isEmpty() || number == SupplyState::NewBillPlaceholder) {
        ShowMsgBox(QStringLiteral("单号为空,不能进行总经理审核!"));
        return;
    }
    if (!SupplyBillData::ManagerAudit(number))
        return;
    ShowMsgBox(QStringLiteral("审核成功!"));
    // Unlike the other two audits, this one changes just the name shown; the state, the buttons
    // and the lines stay as they are.
    edtGMCheck->setText(gLogin.CurrentUserName);
}

// ---- import of replenishment requests

void TfrmSupplyBill::Button1Click()
{
    TfrmSelectData1 dialog(this);
    dialog.SqlText = SupplyBillData::RequestSelectText();
    // The requests offered depend on the receiving warehouse in the header at this moment.
    dialog.SqlParams = SupplyBillData::RequestSelectParams(edtlocateIDIn->text());
    // Showing the box is what switches same-bill ticking on in the dialog; it is hidden, and its
    // rule idle, by default.
    dialog.cbxSameData->setVisible(true);
    dialog.edtBM->clear();
    // Painting is held until the rows are in. It must be turned on again on every way out, which
    // is why errors are caught inside and nothing returns before the matching call below.
    dbgrdData->view()->setUpdatesEnabled(false);
    if (dialog.Run() == QDialog::Accepted) {
        try {
            // The import takes the ticked rows and not the dialog's picked value. Accepting
            // without a tick hands over an empty list.
            const SupplyBillData::RequestImport taken =
                SupplyBillData::ImportRequests(dialog.CheckedRows(), edtLocateID->text());
            // Refused rows are told but do not stop the others: with five rows ticked and two
            // refused, the remaining three are still taken over.
            if (!taken.refused.isEmpty())
                ShowMsgBox(QStringLiteral("以下补货行有误,没有引入:\r") + taken.refused.join(QStringLiteral("\r")),
                           MB_OK | MB_ICONWARNING);
            if (!taken.lines.isEmpty()) {
                // Several imports into one bill add up, each request number being kept once: A
                // held and A, B taken gives A, B.
                for (const QString& no : taken.requestNos)
                    if (!RequestNos.contains(no))
                        RequestNos << no;
                // The receiving shop follows the requests taken over and replaces what the header
                // showed.
                edtlocateIDIn->setText(taken.shop);
                edtLocateINNM->setText(taken.shopName);
                {
                    // The rows arrive complete and are appended with the model suspended, without
                    // the handling of typed cells. That is why Modified is set by hand here and
                    // the footer is updated at the end.
                    CachedTableModel::Suspend quiet(*qryList);
                    qryList->appendRows(RowTable::fromMaps(taken.lines));
                }
                Modified = true;
            }
        } catch (const SqlError&) {
        }
    }
    dbgrdData->view()->setUpdatesEnabled(true);
    if (qryList->rowCount() > 0)
        SetCurrent(0);
    UpdateFooterTotals();
}

// ---- prints

void TfrmSupplyBill::printBill(const RptTemplate& builtIn, const QString& suffix, const QStringList& memos)
{
    // Shared by both print items, which differ in template, slot suffix and memo names. The right
    // is tested first, then the number, and only then are rows read.
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("通用报表 - "));
    printer.setSlotFolder(SupplyBillPrints::SlotFolder);
    if (!printer.MayPrint())
        return;
    const QString number = BillNo();
    if (number.isEmpty() || number == SupplyState::NewBillPlaceholder) {
        ShowMsgBox(QStringLiteral("订单号为空，请先保存后再打印!"));
        return;
    }
    // The printed lines are fetched by bill number and not taken from the grid, so the bill has to
    // be saved first, as the test above demands.
    RptDatasetPtr rows = SupplyBillPrints::PrintRows(number);
    if (!rows)
        return;
    RptReport report(builtIn);
    report.setDataset(SupplyBillPrints::BillDataset, rows);
    // Totals print as amounts, as the lines above them do.
    const QString total = Money::fromString(GetFooterValue(QStringLiteral("Total"))).toString(2);
    // The order is fixed: total in Chinese words, quantity, total, quote total. The memo names of
    // the callers are matched to it by position.
    const QStringList values{AmountToChinese(total), GetFooterValue(QStringLiteral("Qty")), total,
                             Money::fromString(GetFooterValue(QStringLiteral("QuoteTotal"))).toString(2)};
    // The memos are filled in a callback that gets the report to be printed. A footer total of
    // 1234.5 goes in as 1234.50, and a value that is empty prints as 0.
    printer.Print(report, suffix, true, [&](RptReport& r) {
        for (int i = 0; i < memos.size(); ++i)
            r.setMemo(memos[i], values.value(i).isEmpty() ? QStringLiteral("0") : values.value(i));
    });
}

void TfrmSupplyBill::designBill(const RptTemplate& builtIn, const QString& suffix)
{
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("通用报表 - "));
    printer.setSlotFolder(SupplyBillPrints::SlotFolder);
    if (!printer.MayDesign())
        return;
    RptReport report(builtIn);
    // Designing needs no saved bill: without rows the template opens with no dataset, where
    // printing would stop.
    if (RptDatasetPtr rows = SupplyBillPrints::PrintRows(BillNo()))
        report.setDataset(SupplyBillPrints::BillDataset, rows);
    printer.Design(report, suffix);
}

void TfrmSupplyBill::N11Click()
{
    // The names stand in the order of printBill's values. The spelling differs from the second
    // template's list, MEMOBigTotal here against MemoBigTotal there, so each list has to stay with
    // its own template.
    printBill(SupplyBillPrints::BillTemplate1(), QString(),
              {QStringLiteral("MEMOBigTotal"), QStringLiteral("MEMOQtyTotal"), QStringLiteral("MemoTotal"),
               QStringLiteral("MemoQuoteTotal")});
}

void TfrmSupplyBill::N117Click()
{
    // Prints from the second slot, the one N118Click designs into, so the two handlers must keep
    // the same template and suffix.
    printBill(SupplyBillPrints::BillTemplate2(), SupplyBillPrints::SecondSlot,
              {QStringLiteral("MemoBigTotal"), QStringLiteral("MemoQtyTotal"), QStringLiteral("MemoTotal"),
               QStringLiteral("MemoQuoteTotal")});
}

void TfrmSupplyBill::N13Click()
{
    // The empty suffix is the first slot, the same one N11Click prints from.
    designBill(SupplyBillPrints::BillTemplate1(), QString());
}

void TfrmSupplyBill::N118Click()
{
    designBill(SupplyBillPrints::BillTemplate2(), SupplyBillPrints::SecondSlot);
}
