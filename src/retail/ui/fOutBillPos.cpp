/*
 * Edits a POS sales bill: header boxes, size lines, saving, two audits, posting and five prints. A
 * change in the grid arrives in dsListDataChange, which fills or reprices the line through
 * OutBillPosData and writes the result back to the row. Saving gathers controls and lines into one
 * SaveRequest, checks it, stores it and reads the bill again; ShowBillState then sets the buttons
 * the state allows. While m_showingHeader is set the program fills the header and the customer
 * look-up stays out. Virtual hooks let a derived editor change defaults, costs and print order.
 */
#include "fOutBillPos.h"

#include "BillHeaderUi.h"
#include "BillLineModel.h"
#include "BillLookups.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "CustomerPricing.h"
#include "DataGrid.h"
#include "DbRetry.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "PostingBill.h"
#include "Rights.h"
#include "RowStatement.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TreeCodes.h"
#include "UOutBill.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fOutType.h"
#include "CustomerBalance.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "GoodsPrinter.h"
#include "Report.h"
#include "WindowOpener.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>

#include <optional>

namespace {

const QString kCode = QStringLiteral("Code");

} // namespace

TfrmOutBillPos::TfrmOutBillPos(QWidget* parent) : TfrmNewBaseBill(parent)
{
    setWindowTitle(QStringLiteral("POS销售单"));
    setObjectName(QStringLiteral("frmOutBillPos"));
    buildHeader();
    buildButtons();
    chkBarCode->show();
    chkUniteGoods->show();
    dbgrdData->setToolTip(QStringLiteral("F2 选择货品 F6  库存配套分析"));
    FitButtonPanel();
}

TfrmOutBillPos::~TfrmOutBillPos() = default;

void TfrmOutBillPos::buildHeader()
{
    QGridLayout* grid = HeaderGrid();
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    edtSaler = HeaderEdit("edtSaler");
    edtOutTypeID = HeaderEdit("edtOutTypeID");
    edtOutTypeNM = HeaderNameEdit("edtOutTypeNM");
    edtCustomerID = HeaderEdit("edtCustomerID");
    edtCustomerNM = HeaderNameEdit("edtCustomerNM");
    lblDiscount = new QLabel(PanelContent);
    lblDiscount->setObjectName(QStringLiteral("lblDiscount"));
    edtDes = HeaderEdit("edtDes");
    PayTypeBox();
    DBEditEh6 = HeaderNameEdit("DBEditEh6");
    chkValueAdd = new QCheckBox(QStringLiteral("增值税发票"), PanelContent);
    chkValueAdd->setObjectName(QStringLiteral("chkValueAdd"));

    BillHeaderUi::ClearHeaderGrid(PanelContent, {lblState, lblDiscount});
    PlaceHeaderField(0, 0, QStringLiteral("单    号"), edtMatIoID);
    PlaceHeaderField(0, 1, QStringLiteral("填发日期"), dtFillDate);
    PlaceHeaderField(0, 2, QStringLiteral("制单人"), edtTabNM);
    PlaceHeaderField(0, 3, QStringLiteral("业务员"), edtSaler);
    grid->addWidget(lblState, 0, 12, 2, 2);
    PlaceHeaderField(1, 0, QStringLiteral("销售仓库"), edtLocateID, edtLocateNM);
    PlaceHeaderField(1, 1, QStringLiteral("出库类型"), edtOutTypeID, edtOutTypeNM);
    PlaceHeaderField(1, 2, QStringLiteral("客   户"), edtCustomerID, edtCustomerNM);
    grid->addWidget(lblDiscount, 1, 9, 1, 2);
    PlaceHeaderField(2, 0, QStringLiteral("付款方式"), edtPayType);
    PlaceHeaderField(2, 1, QStringLiteral("入帐人"), DBEditEh6);
    PlaceHeaderField(2, 2, QStringLiteral("备    注"), edtDes);
    grid->addWidget(chkValueAdd, 2, 9, 1, 2);
    // The check boxes stay the panel's own: a copied bill carries them.
    grid->addWidget(chkBarCode, 3, 0, 1, 5);
    grid->addWidget(chkUniteGoods, 3, 6, 1, 3);

    // Ties header columns to their controls. saveRequest reads the controls through this list and
    // ValidateBill finds the one to focus by its column name, so a box missing here would not have
    // its typed text saved.
    m_bound = {{"MatIOID", edtMatIoID},   {"FillDate", dtFillDate}, {"LocateID", edtLocateID},
               {"TabNM", edtTabNM},       {"Saler", edtSaler},      {"OutTypeID", edtOutTypeID},
               {"CustomerID", edtCustomerID}, {"Des", edtDes},      {"PayTypeID", edtPayType},
               {"InManager", DBEditEh6}};
    // LookupHeaderField has a branch for each of these six boxes; one added here needs a branch
    // there, or its pick comes back empty.
    m_pickEdits = {edtPayType, edtLocateID, edtOutTypeID, edtCustomerID, edtSaler, edtTabNM};

    // textChanged also fires when the program sets a different text, so the names follow defaults,
    // picks and typing alike. For the customer, showHeader holds this off with m_showingHeader.
    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    BindHeaderName(edtOutTypeID, edtOutTypeNM, &OutBillPosData::OutTypeName);
    connect(edtCustomerID, &QLineEdit::textChanged, this, [this] { edtCustomerIDChange(); });
    connect(edtCustomerID, &QLineEdit::editingFinished, this, [this] { edtCustomerIDExit(); });
    // clicked, not toggled: LoadBill sets the box by setChecked, which gives no clicked signal, so
    // opening a bill does not split the stored tax again.
    connect(chkValueAdd, &QCheckBox::clicked, this, [this] { chkValueAddClick(); });
}

void TfrmOutBillPos::buildButtons()
{
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 入帐"), QStringLiteral("审核"));
    btnCheck = addToolButton(QStringLiteral("btnCheck"), QStringLiteral("审核"));
    btnOutCheck = addToolButton(QStringLiteral("btnOutCheck"), QStringLiteral("财务审核"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("装箱差异"));
    ShowForcedReturnButton();
    // The button stays disabled for good: a POS bill is not held to the
    // return rules that a forced return overrides (only the stock-out bill
    // checks them), so there is nothing here to authorise.
    m_pendingButtons = {btnPageSetup};
    btnPageSetup->setEnabled(false);
    connect(btnCheck, &QToolButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnOutCheck, &QToolButton::clicked, this, [this] { btnOutCheckClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(popSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    // "打印" asks first whether the bill may print at all.
    PrintButtonAsksFirst();
    buildPrints();

    PM1->addSeparator();
    popIn = PM1->addAction(QStringLiteral("从入库单导入"));
    connect(popIn, &QAction::triggered, this, [this] { popInClick(); });
    NSysConfig = PM1->addAction(QStringLiteral("系统参数设置"));
    connect(NSysConfig, &QAction::triggered, this, [this] { NSysConfigClick(); });
}

// ---- creation and showing

void TfrmOutBillPos::FormCreate()
{
    KeyFieldName = QStringLiteral("MatIOID");
    FooterTotalColumns = {QList<int>()};
    TfrmNewBaseBill::FormCreate();
    OutPoster = std::make_unique<TUOutBill>();
    try {
        OpenEmptyStockOut(OutBillPosData::HeaderColumns(), OutBillPosData::LineColumns());
        setDefaults(true);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    IsNewBill = true;
    // Reset after setDefaults, because the defaults are the program's own filling and not input
    // that waits to be saved.
    Modified = false;
    ShowBillState(QString());
}

void TfrmOutBillPos::FormShow()
{
    TfrmNewBaseBill::FormShow();
    AllowButton(SpeedButton2, KeyedWindowRegistered(QStringLiteral("SupplySignStockOut")));
    chkBarCode->setChecked(BillHeaderUi::SplitsBarcodes(windowTitle()));
    // POS sales go out under their own out type.
    if (AppliesPosOutType())
        edtOutTypeID->setText(gSettings.OptPosOutTypeID);
    StockColumnsSync = true;
}

QString TfrmOutBillPos::NewBillLocate(bool) const
{
    return BillHeaderUi::NewBillLocate();
}

// Fills the header of a fresh bill. At creation the POS out type is left to FormShow, which sets
// it when the window appears; a later new bill in the open window gets it here, over the first
// leaf of the tree.
void TfrmOutBillPos::setDefaults(bool atCreation)
{
    edtLocateID->setText(NewBillLocate(atCreation));
    // Called by hand since setText gives no signal when the text stays the same. A second bill on
    // the same warehouse would otherwise miss this step.
    edtLocateIDChange();
    edtOutTypeID->setText(GetFirstTreeLeaf(QStringLiteral("OutType"), QStringLiteral("OutTypeID")));
    if (!atCreation && AppliesPosOutType())
        edtOutTypeID->setText(gSettings.OptPosOutTypeID);
    edtTabNM->setText(gLogin.CurrentUserName);
    dtFillDate->setDate(QDate::currentDate());
}

// ---- showing a bill

void TfrmOutBillPos::ReopenBill(const QString& number)
{
    // An SqlError passes through to the caller; btnSaveClick catches it, because the bill is
    // stored by then and a failed re-reading changes nothing about that.
    OpenBillRows(OutBillPosData::HeaderStatement(number), OutBillPosData::LineStatement(number, ShowsRetailTotal()),
                 true);
    showHeader();
    UpdateFooterTotals();
}

void TfrmOutBillPos::showHeader()
{
    // Without the flag, setting the customer box would start edtCustomerIDChange, which looks the
    // customer up again and fills an empty salesman into a stored bill. The rollback also restores
    // the flag when an exception leaves the method.
    const QScopedValueRollback showing(m_showingHeader, true);
    ShowBoundHeader();
    // The names come from the bill's own row and are set after the codes, so they overwrite what
    // the change handlers of the code boxes put there.
    edtLocateNM->setText(qryBill->value(0, QStringLiteral("LocateNM")).toString());
    edtCustomerNM->setText(qryBill->value(0, QStringLiteral("CustomerNM")).toString());
    edtOutTypeNM->setText(qryBill->value(0, QStringLiteral("OutTypeNM")).toString());
    const QString customer = edtCustomerID->text().trimmed();
    // The discount is read from the customer as it is now, not from the bill. An empty customer
    // skips the query and clears the label.
    try {
        lblDiscount->setText(customer.isEmpty() ? QString()
                                                : OutBillPosData::CustomerHeaderOf(customer).discount + QStringLiteral("%"));
    } catch (const SqlError&) {
    }
}

void TfrmOutBillPos::ShowBillState(const QString& state)
{
    const QString s = state.trimmed();
    const bool locked = OutBillPosData::StateLocks(s);
    // A state that does not lock the bill is shown as unaudited, whatever text was passed in.
    ShowStateLock(locked ? s : OutBillPosData::Unaudited, locked);
    // The audits and the posting tell their own refusals; a posted bill takes none.
    for (QToolButton* b : {btnConfirm, btnCheck, btnOutCheck})
        AllowButton(b, s != OutBillPosData::Posted);
    // Saving follows the lock, while the three buttons above go by the posted state alone. A bill
    // locked by an audit can therefore still go on to the posting.
    AllowButton(btnSave, !locked);
    AllowButton(btnRefresh, !locked);
    AllowButton(btnPageSetup, false);
    // Offered only once the program has a box check to open.
    AllowButton(SpeedButton2, KeyedWindowRegistered(QStringLiteral("SupplySignStockOut")));
}

void TfrmOutBillPos::LoadBill(const QString& MatIOID)
{
    const QString number = MatIOID.trimmed();
    if (number.isEmpty())
        return;
    try {
        // A number that names no bill leaves the shown one.
        if (!OutBillPosData::BillExists(number))
            return;
        // The header is opened here, ahead of ShowLoadedBill, because the red mark and the tax box
        // are taken from its row. IsNewBill is cleared before that call as well, so that what
        // follows treats the bill as a stored one.
        qryBill->openStatement(OutBillPosData::HeaderStatement(number));
        IsNewBill = false;
        SetRedBill(qryBill->value(0, QStringLiteral("RedBill")).toString().trimmed() == OutBillPosData::Ticked);
        // The stored split of the loaded lines stays as it is.
        chkValueAdd->setChecked(CachedTableModel::IsTicked(qryBill->value(0, QStringLiteral("ValueAdd"))));
        ShowLoadedBill(number);
    } catch (const SqlError&) {
    }
}

// ---- 新单 and paging

void TfrmOutBillPos::btnNewClick()
{
    StartNewBill();
}

void TfrmOutBillPos::NewBillDefaults()
{
    ApplyPriceRights();
    setDefaults(false);
}

QString TfrmOutBillPos::NeighbourBill(BillStep step)
{
    return OutBillPosData::Neighbour(step, ShownNumber());
}

// ---- header look-ups and changes

void TfrmOutBillPos::LookupHeaderField()
{
    PickHeaderField([&](QWidget* focused) -> QString {
        QString picked;
        if (focused == edtOutTypeID) {
            picked = PickFromTree<TfrmOutType>();
        } else if (focused == edtLocateID) {
            picked = LocatePicker()(this);
        } else if (focused == edtCustomerID) {
            TfrmBaseDataMMF w(this);
            w.SetTable(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
                       QStringLiteral("Customer"));
            // Set before the list fills: its first rows already honour them.
            w.f_sInitFilter = edtCustomerID->text().trimmed();
            w.f_bVipOnly = CustomerPickerVipOnly();
            w.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
            ExecPicker(&w);
            picked = gDialog.PickedValue;
        } else if (PickPayType(focused)) {
            return {};
        } else if (focused == edtSaler || focused == edtTabNM) {
            picked = PickStaff();
        } else {
            return {};
        }
        return picked;
    });
}

void TfrmOutBillPos::edtLocateIDChange()
{
    ShowHeaderLocate(&OutBillPosData::LocateName, false, true);
}

void TfrmOutBillPos::edtCustomerIDChange()
{
    if (m_showingHeader)
        return;
    try {
        const OutBillPosData::CustomerHeader c = OutBillPosData::CustomerHeaderOf(edtCustomerID->text());
        edtCustomerNM->setText(c.name);
        // Filled only when empty, so a salesman typed or picked before is kept when the customer
        // changes.
        if (edtSaler->text().trimmed().isEmpty())
            edtSaler->setText(c.saler);
        lblDiscount->setText(c.discount + QStringLiteral("%"));
    } catch (const SqlError&) {
    }
}

void TfrmOutBillPos::edtCustomerIDExit()
{
    CustomerLeft(edtCustomerID->text());
}

bool TfrmOutBillPos::eventFilter(QObject* watched, QEvent* event)
{
    const bool used = HeaderPickEvent(
        watched, event, [this](QWidget* w) { return HeaderCodeEntered(w, QStringLiteral("MatOut"), edtCustomerID); });
    return used || TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- line entry

QList<bool> TfrmOutBillPos::sizeShown() const
{
    // A size column hidden from the grid does not count in the quantity.
    QHash<QString, bool> shown;
    for (const LineGridColumn& c : GridColumns())
        shown.insert(c.fieldName.toUpper(), c.visible);
    // Entry i - 1 stands for size i. With a width of 3 and Size2 hidden the list is true, false,
    // true; a size without a grid column counts as hidden.
    QList<bool> out;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        out << shown.value(QStringLiteral("SIZE%1").arg(i), false);
    return out;
}

OutBillPosData::LineValues TfrmOutBillPos::lineValues(int row) const
{
    return SaleLine::ReadLine(*qryList, row);
}

void TfrmOutBillPos::setLineValues(int row, const OutBillPosData::LineValues& v)
{
    // An amount priced by discount keeps its decimals.
    SaleLine::WriteLine(*qryList, row, v, false);
}

// Works on a copy of the row's values. When the calculation fails the message is shown and the row
// keeps its former values, since setLineValues comes last.
bool TfrmOutBillPos::RecalcLine(int row)
{
    OutBillPosData::LineValues v = lineValues(row);
    if (!OutBillPosData::RecalcLine(v, sizeShown(), OutBillPosData::LineRules::FromSettings())) {
        ShowMsgBox(SaleLine::PackCodeError);
        return false;
    }
    setLineValues(row, v);
    return true;
}

// Handles one changed cell according to its field. A goods code goes to EnterGoodsCode and ends
// there; a warehouse goes to the base and then has the line's stock read again; a pack quantity or
// Model3 spreads the sizes and carries on to the pricing below, as the remaining fields do.
// LineFieldTakesChange can turn a change away before Modified is set. AcceptFirstMatch is dropped
// when a change has gone through, and kept when a look-up stopped it early.
void TfrmOutBillPos::dsListDataChange(int row, const QString& field)
{
    if (!LineFieldTakesChange(row, field))
        return;
    Modified = true;
    const QString upper = field.toUpper();
    if (upper == QLatin1String("CODE")) {
        // Stays false when the look-up throws, so a database failure is treated like a refused
        // code.
        bool entered = false;
        try {
            entered = EnterGoodsCode(row);
        } catch (const SqlError&) {
        }
        // A code that stopped early keeps the picker's first-match choice.
        if (entered)
            AcceptFirstMatch = false;
        return;
    }
    try {
        if (upper == QLatin1String("LOCATEID")) {
            // The base checks the warehouse against the header's and reads the stock.
            TfrmNewBaseBill::dsListDataChange(row, field);
            refreshLineStock(row);
            AcceptFirstMatch = false;
            return;
        }
        if (upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3"))
            SpreadLinePackSizes(row);
    } catch (const SqlError&) {
        return;
    }
    AcceptFirstMatch = false;
    const auto price = [&](OutBillPosData::LineEdit edit) {
        OutBillPosData::LineValues v = lineValues(row);
        const QStringList messages = OutBillPosData::ApplyLineEdit(
            v, edit, sizeShown(), OutBillPosData::LineRules::FromSettings(), DerivesTypedAmountAgain());
        setLineValues(row, v);
        return messages;
    };
    if (SaleLineTyped(row, upper, ShowsRetailTotal(), price, [this](int line) { RecalcLine(line); }))
        warnOfShortage(row);
}

// Turns a typed code into a complete line. The order matters: FillGoods puts the goods into the
// row, fillSale prices them by the MatID and Model found there, refreshLineStock asks for the
// stock of the same goods, and the pack sizes are spread at the end. A code that TakeTypedGoods
// refuses skips these steps and returns false, which keeps AcceptFirstMatch in dsListDataChange.
bool TfrmOutBillPos::EnterGoodsCode(int row)
{
    QString code, sizeColumn;
    bool barcode = false;
    if (!TakeTypedGoods(row, code, sizeColumn, barcode, [this](int line) { RecalcLine(line); }))
        return false;
    FillGoods(row, code, barcode, sizeColumn);
    fillSale(row);
    refreshLineStock(row);
    SpreadLinePackSizes(row);
    return LineEntered(barcode);
}

void TfrmOutBillPos::FillGoods(int row, const QString& code, bool barcode, const QString& sizeColumn)
{
    FillTypedGoods(row, code, barcode, sizeColumn);
    // The goods' remark is no part of a sale line.
    CachedTableModel::Suspend quiet(*qryList);
    // fillSale writes its own Des afterwards, so this clearing must come before it.
    qryList->setValue(row, QStringLiteral("Des"), QString());
}

Money TfrmOutBillPos::LineCost(const QString& matId, const QString& locateId, Money goodsCost) const
{
    return OutBillPosData::LineCostPrice(matId, locateId, goodsCost);
}

QString TfrmOutBillPos::ColorIdOf(const QString& matId, const QString& colour) const
{
    return OutBillPosData::GoodsSaleOf(matId, colour).colorId;
}

void TfrmOutBillPos::fillSale(int row)
{
    // The writes below must not come back through dsListDataChange, which would reprice the line
    // field by field while it is half filled.
    CachedTableModel::Suspend quiet(*qryList);
    const QString matId = LineText(row, "MatID");
    const QString locate = edtLocateID->text().trimmed();
    const OutBillPosData::GoodsSale goods = OutBillPosData::GoodsSaleOf(matId, LineText(row, "Model"));
    SetLineField(row, "ColorID", ColorIdOf(matId, LineText(row, "Model")));
    SetLineField(row, "SizeIndex", goods.sizeIndex);
    SetLineField(row, "RetailPrice", goods.retailPrice.toPlainString());
    // The cost standing in the row is passed in as the goods' cost and then replaced by the result
    // of the virtual LineCost.
    SetLineField(row, "CostPrice",
                 LineCost(matId, locate, Money::fromString(LineText(row, "CostPrice"))).toPlainString());

    OutBillPosData::LineValues v = lineValues(row);
    QString des;
    const OutBillPosData::NewLinePrice in =
        OutBillPosData::NewLinePriceFor(edtCustomerID->text(), locate, LineText(row, "Code").trimmed(), matId,
                                        goods.discount, QDateTime::currentDateTime());
    OutBillPosData::PriceNewLine(v, des, in, OutBillPosData::LineRules::FromSettings());
    setLineValues(row, v);
    SetLineField(row, "Des", des);
}

// Reads the stock of the goods, Model and Model3 in the line's own warehouse, not the header's.
// Both fields are written quietly, since they show information and are not an edit of the line.
void TfrmOutBillPos::refreshLineStock(int row)
{
    CachedTableModel::Suspend quiet(*qryList);
    const QString matId = qryList->value(row, QStringLiteral("MatID")).toString();
    const QString model = qryList->value(row, QStringLiteral("Model")).toString();
    const QString model3 = qryList->value(row, QStringLiteral("Model3")).toString();
    const QString locate = qryList->value(row, QStringLiteral("LocateID")).toString();
    qryList->setValue(row, QStringLiteral("LocateQty"),
                      SumStockColumn(matId, model, model3, locate, QStringLiteral("Qty")).toPlainString());
    qryList->setValue(row, QStringLiteral("Locate1"), GetBinLocation(matId, model, model3, locate));
}

void TfrmOutBillPos::warnOfShortage(int row)
{
    // A line without goods is ruled out first. For the others the red mark goes along with the
    // quantities, and WarnsOfShortage has the last word.
    WarnOfLineShortage(row, [&](const QString& code, Money qty, Money stock) {
        return !qryList->value(row, QStringLiteral("MatID")).toString().isEmpty() &&
               SaleLine::WarnsOfShortage(false, code, IsRedBill(), false, qty, stock);
    });
}

void TfrmOutBillPos::chkValueAddClick()
{
    Modified = true;
    // Remembered so that the same line can be made current again after the split has written to
    // the rows; a negative row means there is none to go back to.
    const int current = CurrentRow();
    SaleLine::SplitLinesTax(*qryList, chkValueAdd->isChecked(), gSettings.OptTaxRate);
    UpdateFooterTotals();
    if (current >= 0)
        SetCurrent(current);
}

bool TfrmOutBillPos::dbgrdDataKeyPress(QKeyEvent* key)
{
    return RefusedOutLineKey(key, RefusesNegativeSizes()) || TfrmNewBaseBill::dbgrdDataKeyPress(key);
}

bool TfrmOutBillPos::dbgrdDataKeyDown(QKeyEvent* key)
{
    // F2 opens the goods picker once, and only where goods may be typed.
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
        dbgrdDataDblClick();
        return true;
    }
    return TfrmNewBaseBill::dbgrdDataKeyDown(key);
}

void TfrmOutBillPos::dbgrdDataDblClick()
{
    // With this option on, goods are not picked freely into the lines. F2 comes through here too
    // and is still used up by dbgrdDataKeyDown.
    if (gSettings.OptOutMustFromSO)
        return;
    TfrmNewBaseBill::dbgrdDataDblClick();
}

// ---- stock-in import, layout and options

void TfrmOutBillPos::popInClick()
{
    if (StateLocked())
        return;
    const QString picked = PickSourceBill(QStringLiteral("IN"));
    if (picked.isEmpty())
        return;
    QList<QVariantMap> rows;
    try {
        rows = OutBillPosData::StockInLines(picked);
    } catch (const SqlError&) {
        return;
    }
    if (rows.isEmpty())
        return;
    for (QVariantMap& line : rows) {
        if (!gSettings.OptPackUnit)
            line.remove(QStringLiteral("PackModel"));
        line.insert(QStringLiteral("PackQty"), QStringLiteral("1"));
    }
    // Declared outside the block because the quiet filling has to end before dsListDataChange runs
    // on this row. With rows 0 to 4 and row 4 blank, three imported lines take rows 4 to 6, and
    // last is 6.
    int last = -1;
    {
        // Filled quietly: the goods look-up of a typed code must not run.
        CachedTableModel::Suspend quiet(*qryList);
        // An empty line at the end gives way to the imported ones.
        if (qryList->rowCount() > 0 && qryList->value(qryList->rowCount() - 1, QStringLiteral("MatID")).toString().isEmpty())
            qryList->removeRowAt(qryList->rowCount() - 1);
        last = AppendLines(rows);
    }
    Modified = true;
    // The last line runs through the size handler: recalculation, footers, stock.
    dsListDataChange(last, QStringLiteral("Size1"));
    SetCurrent(0);
}

void TfrmOutBillPos::btnFormSetClick()
{
    TfrmNewBaseBill::btnFormSetClick();
    if (!CheckButtonRight(btnFormSet))
        return;
    EditOutListLayout();
}

// ---- saving

OutBillPosData::SaveRequest TfrmOutBillPos::saveRequest() const
{
    OutBillPosData::SaveRequest r;
    // Starts from the header row as it was read, so columns without a control keep their values;
    // the controls are laid over them below. Without a header row the request starts empty.
    const bool loaded = qryBill->rowCount() > 0;
    for (const QString& c : OutBillPosData::HeaderColumns())
        if (loaded && qryBill->hasField(c))
            r.header.insert(c, qryBill->value(0, c));
    // Replaces a column whatever its case. A plain insert could leave both MatIOID and MatIoID in
    // the header with two different values.
    auto set = [&r](const QString& column, const QVariant& value) {
        for (auto it = r.header.begin(); it != r.header.end();)
            it = it.key().compare(column, Qt::CaseInsensitive) == 0 ? r.header.erase(it) : std::next(it);
        r.header.insert(column, value);
    };
    for (const Bound& b : m_bound) {
        // The posting sets this name, not the typing, so the box does not override the value from
        // the row.
        if (b.column == QLatin1String("InManager"))
            continue;
        if (auto* date = qobject_cast<QDateEdit*>(b.control))
            set(b.column, date->date());
        else if (auto* combo = qobject_cast<QComboBox*>(b.control))
            set(b.column, combo->currentText().trimmed());
        else if (auto* edit = qobject_cast<QLineEdit*>(b.control))
            set(b.column, edit->text().trimmed());
    }
    // Beyond LineColumns the request carries the row's ID, code, name and provider; fields the
    // model lacks are skipped. The rows are copied as they stand, blank ones included.
    QStringList fields = OutBillPosData::LineColumns();
    fields << QStringLiteral("ID") << kCode << QStringLiteral("Name") << QStringLiteral("Provider");
    for (int row = 0; row < qryList->rowCount(); ++row) {
        DataRow line;
        for (const QString& f : fields)
            if (qryList->hasField(f))
                line.insert(f, qryList->value(row, f));
        r.lines << line;
    }
    r.isNew = IsNewBill;
    r.red = IsRedBill();
    r.valueAdd = chkValueAdd->isChecked();
    r.caption = windowTitle();
    r.tillSide = SavesTillSide();
    return r;
}

bool TfrmOutBillPos::ValidateBill(OutBillPosData::SaveRequest& request)
{
    // No value means the bill may be saved; a value names the header column that was refused. The
    // request can come back with another customer, which the box must then show without starting
    // the customer look-up.
    std::optional<QString> focus = OutBillPosData::CheckBeforeSave(request);
    if (!focus) {
        const QString customer = VariantText(RowValue(request.header, QStringLiteral("CustomerID"))).trimmed();
        if (customer != edtCustomerID->text().trimmed()) {
            const QScopedValueRollback showing(m_showingHeader, true);
            edtCustomerID->setText(customer);
        }
        return true;
    }
    for (const Bound& b : m_bound)
        if (b.column.compare(*focus, Qt::CaseInsensitive) == 0 && b.control->isEnabled())
            b.control->setFocus();
    return false;
}

void TfrmOutBillPos::btnSaveClick()
{
    if (!CheckButtonRight(btnSave))
        return;
    // An empty number stands for a refused check as well as for a save that gave none, and either
    // way the steps below are skipped.
    const QString number = SavedNumber([&]() -> QString {
        OutBillPosData::SaveRequest request = saveRequest();
        if (!ValidateBill(request))
            return {};
        return OutBillPosData::Save(request);
    });
    if (number.isEmpty())
        return; // the window keeps what was typed
    // From here on the bill is stored, and saveRequest passes this flag on as isNew, so a second
    // save must find it false. That is why it precedes the re-reading, which may fail.
    IsNewBill = false;
    try {
        ReopenBill(number);
        ApplyPriceRights();
    } catch (const SqlError&) {
    }
    edtMatIoID->setEnabled(false);
    ShowBillState(OutBillPosData::Unaudited);
    Modified = false;
    gDialog.DialogConfirmed = 1;
    ShowMsgBox(QStringLiteral("保存成功!"));
}

// ---- audits and posting

void TfrmOutBillPos::btnCheckClick()
{
    auditStep(btnCheck, OutBillPosData::AuditRefusal, QStringLiteral("要审核吗?"), OutBillPosData::Audit,
              QStringLiteral("Manager"), OutBillPosData::Audited);
}

void TfrmOutBillPos::btnOutCheckClick()
{
    auditStep(btnOutCheck, OutBillPosData::FinanceAuditRefusal, QStringLiteral("通过财务审核吗?"),
              OutBillPosData::FinanceAudit, QStringLiteral("OutManager"), OutBillPosData::FinanceAudited);
}

void TfrmOutBillPos::auditStep(QToolButton* button, QString (*refusal)(const QString&), const QString& question,
                               bool (*step)(const QString&, const QString&), const QString& userColumn,
                               const QString& state)
{
    if (!ConfirmedBillStep(button, refusal, question, step))
        return;
    // The cached header row is brought up to date by hand instead of reading the bill again;
    // saveRequest and showHeader take their values from this row.
    qryBill->setValue(0, userColumn, gLogin.CurrentUserName);
    qryBill->setValue(0, QStringLiteral("State"), state);
    // As loading a bill in that state does: no more saving or deleting.
    ShowBillState(state);
}

void TfrmOutBillPos::btnConfirmClick()
{
    // Whether the bill is posted already is asked of the stored state, not of the one shown, since
    // it may have been posted elsewhere meanwhile. A bill without a stored state counts as not
    // posted.
    const QString number = PostStoredBill(
        QStringLiteral("此出货单已经入帐!"),
        [](const QString& n) { return OutBillPosData::StoredState(n).value_or(QString()) == OutBillPosData::Posted; },
        [this](const QString& n) { return OutBillPosData::Post(*OutPoster, n); });
    if (number.isEmpty())
        return;
    qryBill->setValue(0, QStringLiteral("InManager"), gLogin.CurrentUserName);
    qryBill->setValue(0, QStringLiteral("State"), OutBillPosData::Posted);
    DBEditEh6->setText(gLogin.CurrentUserName);
    // The lines are read again after the posting and RCount is numbered 1, 2, 3 in row order. If
    // that fails, the bill is still shown as posted below, because the posting itself is done.
    try {
        CachedTableModel::Suspend quiet(*qryList);
        qryList->openStatement(OutBillPosData::LineStatement(number, ShowsRetailTotal()));
        for (int row = 0; row < qryList->rowCount(); ++row)
            qryList->setValue(row, QStringLiteral("RCount"), QString::number(row + 1));
    } catch (const SqlError&) {
    }
    ShowBillState(OutBillPosData::Posted);
    UpdateFooterTotals();
}

void TfrmOutBillPos::SpeedButton2Click()
{
    if (!CheckButtonRight(SpeedButton2))
        return;
    OpenKeyedWindow(QStringLiteral("SupplySignStockOut"), edtMatIoID->text().trimmed());
}

// ---- prints

void TfrmOutBillPos::buildPrints()
{
    using OutBillPosPrints::Print;
    // The base's two items give way to the five prints and their templates.
    popPrint->setVisible(false);
    popTemplate->setVisible(false);
    auto item = [this](const QString& caption, const char* name, const std::function<void()>& run) {
        QAction* a = PrintMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // p is captured by value, because the action runs long after buildPrints has returned.
    auto print = [this](Print p) { return [this, p] { PrintBill(p); }; };
    auto design = [this](Print p) { return [this, p] { DesignTemplate(p); }; };
    auto caption = [](Print p) { return OutBillPosPrints::KindOf(p).caption; };
    N11 = item(caption(Print::Bill), "N11", print(Print::Bill));
    N2 = item(caption(Print::Second), "N2", print(Print::Second));
    N5 = item(caption(Print::Colours), "N5", print(Print::Colours));
    N8 = item(caption(Print::Extra), "N8", print(Print::Extra));
    N6 = item(caption(Print::ByStyle), "N6", print(Print::ByStyle));
    PrintMenu->addSeparator();
    // One template item for each print above, in the same order; a new print needs an entry in
    // both groups.
    N13 = item(QStringLiteral("模板设置"), "N13", design(Print::Bill));
    N3 = item(QStringLiteral("模板设置二"), "N3", design(Print::Second));
    N4 = item(QStringLiteral("模板设置三"), "N4", design(Print::Colours));
    N9 = item(QStringLiteral("模板设置(附加一)"), "N9", design(Print::Extra));
    N7 = item(QStringLiteral("汇总（按款号）模板设置"), "N7", design(Print::ByStyle));
    PrintMenu->addSeparator();
    N1 = item(QStringLiteral("模板变量说明"), "N1", [this] { N1Click(); });
    ColourSlots = QStringList(6, QString());
}

void TfrmOutBillPos::btnPrintClick()
{
    PopOutPrintMenu(StateLocked());
}

void TfrmOutBillPos::prepareDatasets(OutBillPosPrints::Print print, RptReport& report)
{
    using namespace OutBillPosPrints;
    const QString number = ShownNumber();
    const QString customer = edtCustomerID->text().trimmed();
    // The totals come from the footers in the window and the money received on the bill's date,
    // while the lines below are fetched by bill number. Unsaved changes would therefore show in
    // the totals but not in the lines.
    report.setDataset(TotalsDataset, TotalsRow(LineFooters(), ReceivedOnPayDate(customer, dtFillDate->date())));
    // The colour print has datasets of its own, pivoted rows and their colour titles, so it
    // returns before the plain lines are read. The slots found here replace the six empty ones
    // from buildPrints.
    if (print == Print::Colours) {
        const ColourPivot pivot = PrepareColourPivot(number, PrintLineOrder());
        ColourSlots = pivot.colourSlots;
        report.setDataset(LineDataset, pivot.rows);
        report.setDataset(ColourTitleDataset, pivot.titles);
        return;
    }
    const LineOrder order = PrintLineOrder();
    // A null result leaves the line dataset unset, so the report then has its totals but no lines
    // from here.
    if (RptDatasetPtr rows =
            Rows(print == Print::ByStyle ? StyleStatement(number, order) : LineStatement(number, order)))
        report.setDataset(LineDataset, rows);
}

void TfrmOutBillPos::PrintBill(OutBillPosPrints::Print print)
{
    using namespace OutBillPosPrints;
    const PrintKind& kind = KindOf(print);
    RptReport report(BuiltInTemplate(print));
    PrintSavedBill(LinePrinter(PrintTitle(), !kind.valueSuffix.isEmpty()), report, kind.slot, [&](PrintMemos& memos) {
        prepareDatasets(print, report);
        const QString customer = edtCustomerID->text().trimmed();
        const Money received = ReceivedOnPayDate(customer, dtFillDate->date());
        // The plain bill print does without the customer's balance and is given a default amount,
        // which saves the query.
        const Money balance = print != Print::Bill ? CustomerBalance(customer) : Money();
        memos = Memos(print, LineFooters(), balance, received);
        return true;
    });
}

void TfrmOutBillPos::DesignTemplate(OutBillPosPrints::Print print)
{
    using namespace OutBillPosPrints;
    const PrintKind& kind = KindOf(print);
    // Uses the same built-in template and slot as PrintBill, so both work on one layout. The
    // datasets give the designer the bill's real fields; the memos are left unfilled.
    RptReport report(BuiltInTemplate(print));
    DesignBillTemplate(LinePrinter(PrintTitle(), !kind.valueSuffix.isEmpty()), report, kind.slot,
                       [&](PrintMemos&) { prepareDatasets(print, report); });
}

void TfrmOutBillPos::N1Click()
{
    ShowMsgBox(OutBillPosPrints::TemplateVariablesText());
}
