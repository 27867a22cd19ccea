/*
 * Drives the entry window of a stock-out bill, from header and goods lines through imports and
 * return terms to saving, audit, posting and printing. The header lives both in row 0 of qryBill
 * and in the controls, tied by m_bound: a load copies the row into the controls, and HeaderRow
 * gathers them for a save. The lines live in qryList. Flags steer the handlers: m_showingHeader
 * mutes some while code fills the header, ImportDone stops a repeated import, and ReturnAuthorized
 * lets a red bill past the return rules. A successful save or posting loads the bill again.
 */
#include "fOutBill.h"

#include "OutBillData.h"

#include "BillHeaderUi.h"
#include "BillLineModel.h"
#include "BillLookups.h"
#include "DragPanel.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbRetry.h"
#include "EventLog.h"
#include "FormSupport.h"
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
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fBaseDataMMFEx.h"
#include "fOutType.h"
#include "fBillViewEx.h"
#include "GoodsPrinter.h"
#include "Report.h"

#include <QAction>
#include <tuple>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The mark that the RedBill column holds for a red bill. LoadBill and showHeader compare the
// trimmed field with it.
const QString kRed = QStringLiteral("√");
const QString kCurrency = QStringLiteral("人民币");
// Header heights of a red bill (its return fields shown) and of any other.
constexpr int kRedHeaderHeight = 184;
constexpr int kHeaderHeight = 158;
// Heads the preview of every print.
const QString kReportTitle = QStringLiteral("报表 - ");

} // namespace

TfrmOutBill::TfrmOutBill(QWidget* parent) : TfrmNewBaseBill(parent)
{
    setWindowTitle(QStringLiteral("出货单"));
    setObjectName(QStringLiteral("frmOutBill"));
    // buildHeader must run before buildPages: it assigns the whole of m_bound, while buildPages
    // appends the signing tab's edits to it. In the other order the assignment would drop those
    // edits.
    buildHeader();
    buildButtons();
    buildPages();
    chkBarCode->show();
    chkUniteGoods->show();
    FitButtonPanel();
}

// Defined here, where UOutBill.h is included, so that destroying OutPoster sees the complete type
// TUOutBill.
TfrmOutBill::~TfrmOutBill() = default;

// Creates the boxes, lays them out, fills m_bound and m_pickEdits, and connects the handlers last.
// That order keeps the setup from running them: adding the kinds to the empty edtOutKind, for
// example, already selects an entry and would call edtOutKindChange before the boxes it reads are
// ready.
void TfrmOutBill::buildHeader()
{
    QGridLayout* grid = HeaderGrid();
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(PanelContent);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        return c;
    };

    edtCustomerID = HeaderEdit("edtCustomerID");
    edtCustomerNM = HeaderNameEdit("edtCustomerNM");
    edtNextLocateID = HeaderEdit("edtNextLocateID");
    edtNextLocateNM = HeaderNameEdit("edtNextLocateNM");
    edtOutTypeID = HeaderEdit("edtOutTypeID");
    edtOutTypeNM = HeaderNameEdit("edtOutTypeNM");
    edtOutKind = combo("edtOutKind", false);
    edtOutKind->addItems(OutBillData::OutKinds());
    // Filled from the pay-type table at creation.
    PayTypeBox()->clear();
    dtPayDate = BillHeaderUi::DateEdit(PanelContent, "dtPayDate");
    edtPayTotal = HeaderEdit("edtPayTotal");
    edtPayTotal->setZARNEditMask(emReal);
    edtSubjectID = HeaderEdit("edtSubjectID");
    edtSubject = HeaderNameEdit("edtSubject");
    edtCoin = HeaderEdit("edtCoin");
    edtExchRate = HeaderEdit("edtExchRate");
    edtExchRate->setZARNEditMask(emReal);
    chkValueAdd = new QCheckBox(QStringLiteral("增值税发票"), PanelContent);
    chkValueAdd->setObjectName(QStringLiteral("chkValueAdd"));
    edtSaler = HeaderEdit("edtSaler");
    edtManager = HeaderEdit("edtManager");
    edtStore = HeaderEdit("edtStore");
    edttrantypeID = HeaderEdit("edttrantypeID");
    edtTranTypeNM = HeaderNameEdit("edtTranTypeNM");
    edtWayCompanyName = HeaderEdit("edtWayCompanyName");
    edtWayStartDate = HeaderEdit("edtWayStartDate");
    edtWayEndDate = HeaderEdit("edtWayEndDate");
    edtYuYueCode = HeaderEdit("edtYuYueCode");
    edtShipAddress = HeaderEdit("edtShipAddress");
    edtDes = HeaderEdit("edtDes");
    edtSoPaper = HeaderEdit("edtSoPaper");
    edtSOMeetID = HeaderEdit("edtSOMeetID");
    PrefixBox(OutBillData::BillPrefixes, OutBillData::StockOutPrefix);
    edtCustID = HeaderEdit("edtCustID");
    EdtOutID = HeaderEdit("EdtOutID");
    lblCustID = new QLabel(QStringLiteral("客户单号"), PanelContent);
    lblCustID->setObjectName(QStringLiteral("lblCustID"));
    lblOutID = new QLabel(QStringLiteral("出货单号"), PanelContent);
    lblOutID->setObjectName(QStringLiteral("lblOutID"));
    // Has to come before m_bound is filled, because it creates edtReturnRate, edtExchMatRate and
    // dtReturnDate, which the list takes as pointers.
    buildReturnPanels();

    // Five blocks of label, code and name across, the base's controls moved in.
    BillHeaderUi::ClearHeaderGrid(PanelContent, {lblState, lblCustID, lblOutID});
    // The first two arguments are the row and the block. A block is three grid columns wide, so
    // block 4 covers columns 12 to 14. Rows 0 and 1 leave block 4 free, and the state label uses
    // that room; row 5 leaves it free for the two check boxes.
    PlaceHeaderField(0, 0, QStringLiteral("单    号"), edtMatIoID);
    PlaceHeaderField(0, 1, QStringLiteral("出货日期"), dtFillDate);
    PlaceHeaderField(0, 2, QStringLiteral("制 单 人"), edtTabNM);
    PlaceHeaderField(0, 3, QStringLiteral("单据前缀"), edtBillPre);
    grid->addWidget(lblState, 0, 13, 2, 2);
    PlaceHeaderField(1, 0, QStringLiteral("仓    库"), edtLocateID, edtLocateNM);
    PlaceHeaderField(1, 1, QStringLiteral("客    户"), edtCustomerID, edtCustomerNM);
    PlaceHeaderField(1, 2, QStringLiteral("客户仓库"), edtNextLocateID, edtNextLocateNM);
    PlaceHeaderField(1, 3, QStringLiteral("出货方式"), edtOutKind);
    PlaceHeaderField(2, 0, QStringLiteral("出货类型"), edtOutTypeID, edtOutTypeNM);
    PlaceHeaderField(2, 1, QStringLiteral("对应科目"), edtSubjectID, edtSubject);
    PlaceHeaderField(2, 2, QStringLiteral("付款方式"), edtPayType);
    PlaceHeaderField(2, 3, QStringLiteral("付款限期"), dtPayDate);
    PlaceHeaderField(2, 4, QStringLiteral("收款金额"), edtPayTotal);
    PlaceHeaderField(3, 0, QStringLiteral("业 务 员"), edtSaler);
    PlaceHeaderField(3, 1, QStringLiteral("审 核 人"), edtManager);
    PlaceHeaderField(3, 2, QStringLiteral("仓 管 员"), edtStore);
    PlaceHeaderField(3, 3, QStringLiteral("币    种"), edtCoin);
    PlaceHeaderField(3, 4, QStringLiteral("汇    率"), edtExchRate, chkValueAdd);
    PlaceHeaderField(4, 0, QStringLiteral("运输方式"), edttrantypeID, edtTranTypeNM);
    PlaceHeaderField(4, 1, QStringLiteral("运输公司"), edtWayCompanyName);
    PlaceHeaderField(4, 2, QStringLiteral("发运日期"), edtWayStartDate);
    PlaceHeaderField(4, 3, QStringLiteral("到货日期"), edtWayEndDate);
    PlaceHeaderField(4, 4, QStringLiteral("预 约 号"), edtYuYueCode);
    PlaceHeaderField(5, 0, QStringLiteral("送货地址"), edtShipAddress);
    PlaceHeaderField(5, 1, QStringLiteral("备    注"), edtDes);
    PlaceHeaderField(5, 2, QStringLiteral("销售订单"), edtSoPaper);
    PlaceHeaderField(5, 3, QStringLiteral("订 货 会"), edtSOMeetID);
    // The check boxes stay the panel's own: a copied bill carries them.
    grid->addWidget(chkBarCode, 5, 12, 1, 2);
    grid->addWidget(chkUniteGoods, 5, 14);
    grid->addWidget(lblCustID, 6, 0);
    grid->addWidget(edtCustID, 6, 1, 1, 2);
    grid->addWidget(lblOutID, 6, 3);
    grid->addWidget(EdtOutID, 6, 4, 1, 2);

    // Ties each header column to its control. HeaderRow and applyImportHeader find controls
    // through this list, so a new box missing here would be neither saved nor filled by an import.
    // Some names differ from their boxes: SourID is edtSoPaper, SupplyMan is edtStore, and
    // ReceiveTotal is edtPayTotal.
    m_bound = {{"MatIOID", edtMatIoID},        {"FillDate", dtFillDate},          {"LocateID", edtLocateID},
               {"TabNM", edtTabNM},            {"CustomerID", edtCustomerID},     {"NextLocateID", edtNextLocateID},
               {"OutTypeID", edtOutTypeID},    {"OutKind", edtOutKind},           {"PayTypeID", edtPayType},
               {"PayDate", dtPayDate},         {"ReceiveTotal", edtPayTotal},     {"SubjectIDOther", edtSubjectID},
               {"Coin", edtCoin},              {"ExchRate", edtExchRate},         {"Saler", edtSaler},
               {"Manager", edtManager},        {"SupplyMan", edtStore},           {"trantypeID", edttrantypeID},
               {"WayCompanyName", edtWayCompanyName}, {"WayStartDate", edtWayStartDate},
               {"WayEndDate", edtWayEndDate},  {"YuYueCode", edtYuYueCode},       {"ShipAddress", edtShipAddress},
               {"Des", edtDes},                {"SourID", edtSoPaper},            {"SOMeetID", edtSOMeetID},
               {"CustID", edtCustID},          {"OutID", EdtOutID},               {"ReturnRate", edtReturnRate},
               {"ExchMatRate", edtExchMatRate}, {"ReturnDate", dtReturnDate}};
    // Each of these boxes has its branch in LookupHeaderField, edtPayType through PickPayType. A
    // box added here without a branch there would get an empty pick.
    m_pickEdits = {edtSubjectID, edtPayTotal, edtOutTypeID, edtLocateID, edtNextLocateID, edtCustomerID,
                   edtPayType,   edtCoin,     edtManager,   edtSaler,    edtTabNM,        edtStore, edttrantypeID};

    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    BindHeaderName(edtOutTypeID, edtOutTypeNM, &OutBillData::OutTypeName);
    BindHeaderName(edtSubjectID, edtSubject, &OutBillData::SubjectName);
    BindHeaderName(edtNextLocateID, edtNextLocateNM, &OutBillData::LocateName);
    BindHeaderName(edttrantypeID, edtTranTypeNM, &OutBillData::TranTypeName);
    connect(edtCustomerID, &QLineEdit::textChanged, this, [this] { edtCustomerIDChange(); });
    // Lets eventFilter see the box lose the focus, which is what starts edtCustomerIDExit.
    edtCustomerID->installEventFilter(this);
    connect(edtOutKind, &QComboBox::currentTextChanged, this, [this] { edtOutKindChange(); });
    // A changed source asks for its import again.
    for (TZEdit* source : {edtSoPaper, EdtOutID, edtSOMeetID, edtPayTotal})
        connect(source, &QLineEdit::textChanged, this, [this] {
            // An import writes these boxes itself. Without the m_importing test, putting the order
            // numbers into edtSoPaper would clear the ImportDone that runImport has just set, and
            // the same import would be offered again.
            if (!m_showingHeader && !m_importing)
                ImportDone = false;
        });
    // Two signals are used on purpose. toggled also comes when code sets the box, hence the guard
    // for a bill being shown; clicked comes from the user's click, and that is where the lines'
    // tax is split again.
    connect(chkValueAdd, &QCheckBox::toggled, this, [this] {
        if (!m_showingHeader)
            IsModified = true;
    });
    connect(chkValueAdd, &QCheckBox::clicked, this, [this] { chkValueAddClick(); });
}

void TfrmOutBill::buildButtons()
{
    btnCheck = addToolButton(QStringLiteral("btnCheck"), QStringLiteral("审核"));
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 入帐"), QStringLiteral("审核"));
    btnBox = addToolButton(QStringLiteral("btnBox"), QStringLiteral("扫描装箱"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("装箱差异"));
    btnReturnSet = addToolButton(QStringLiteral("btnReturnSet"), QStringLiteral("退换货设定"));
    ShowForcedReturnButton();
    connect(btnReturnSet, &QToolButton::clicked, this, [this] { btnReturnSetClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    // As the source has it, the pop-up's 退换货设定 starts the forced return.
    N25 = PM1->addAction(QStringLiteral("退换货设定"), this, [this] { btnPageSetupClick(); });
    N25->setObjectName(QStringLiteral("N25"));
    NSysConfig = PM1->addAction(QStringLiteral("系统参数设置"), this, [this] { NSysConfigClick(); });
    NSysConfig->setObjectName(QStringLiteral("NSysConfig"));
    popIn = PM1->addAction(QStringLiteral("从入库单导入"), this, [this] { popInClick(); });
    popIn->setObjectName(QStringLiteral("popIn"));
    connect(popSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    connect(btnCheck, &QToolButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(btnBox, &QToolButton::clicked, this, [this] { btnBoxClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    buildPrints();
}

void TfrmOutBill::buildPages()
{
    dbgrdSO = new DataGrid(pgeData);
    dbgrdSO->setObjectName(QStringLiteral("dbgrdSO"));
    pgeData->addTab(dbgrdSO, QStringLiteral("交货记录"));
    auto* signs = new QWidget(pgeData);
    signs->setObjectName(QStringLiteral("tabSign"));
    auto* form = new QFormLayout(signs);
    // Each edit only shows its header column and is named after it.
    const struct {
        // A reference to the window's own member pointer, so the assignment to f.edit in the loop
        // below sets edtInManager, edtConfirmNM and the others, not a copy in the table.
        TZEdit*& edit;
        const char* column;
        QString caption;
    } fields[] = {{edtInManager, "InManager", QStringLiteral("入帐人")},
                  {edtConfirmNM, "ConfirmNM", QStringLiteral("审核人")},
                  {edtConfirmDate, "ConfirmDate", QStringLiteral("审核时间")},
                  {edtSignNM, "SignNM", QStringLiteral("回单人")},
                  {edtSignDate, "SignDate", QStringLiteral("回单时间")},
                  {edtSignDes, "SignDes", QStringLiteral("回单备注")}};
    for (const auto& f : fields) {
        f.edit = new TZEdit(signs);
        f.edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(f.column));
        f.edit->setReadOnly(true);
        form->addRow(f.caption, f.edit);
        // Joins the edit to the bound header, so that it is found by its column name like the
        // boxes above. It is read-only, and its value comes from the row.
        m_bound.append(Bound{QString::fromLatin1(f.column), f.edit});
    }
    pgeData->addTab(signs, QStringLiteral("回单记录"));
}

// ---- creation, showing and closing

void TfrmOutBill::FormCreate()
{
    // The key field and the footer columns are set before the base's creation runs. The empty
    // rows, the defaults and the pay types follow it, since they need the controls and the models
    // in place.
    KeyFieldName = QStringLiteral("MatIOID");
    FooterTotalColumns = {QList<int>()};
    TfrmNewBaseBill::FormCreate();
    OutPoster = std::make_unique<TUOutBill>();
    try {
        OpenEmptyStockOut(OutBillData::HeaderColumns(), OutBillData::LineColumns());
        setDefaults(true);
        edtPayType->clear();
        edtPayType->addItems(OutBillData::PayTypeNames());
        // Adding entries to an empty combo box selects the first one. Index -1 takes that back, so
        // a new bill starts with no pay type chosen.
        edtPayType->setCurrentIndex(-1);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    // Cleared after the defaults are in, so that filling the boxes does not count as the user's
    // change. The flags are set even when a query above has failed.
    IsModified = false;
    IsNewBill = true;
    AllowButton(btnPageSetup, false);
    // Packing and its check are distribution's windows, offered once the
    // program has them.
    for (const auto& [button, name] : {std::pair{btnBox, QStringLiteral("BoxBill")},
                                       std::pair{SpeedButton2, QStringLiteral("SupplySignStockOut")}}) {
        if (!KeyedWindowRegistered(name))
            m_pendingButtons.insert(button);
        AllowButton(button, true);
    }
    ShowBillState(QString());
}

void TfrmOutBill::FormShow()
{
    TfrmNewBaseBill::FormShow();
    chkBarCode->setChecked(BillHeaderUi::SplitsBarcodes(windowTitle()));
    // setDefaults(true) leaves the kind alone at creation, so a window made red before it is shown
    // gets its return kind here.
    if (IsRedBill())
        BillHeaderUi::SetControlText(edtOutKind, OutBillData::KindReturn);
    StockColumnsSync = true;
}

void TfrmOutBill::FormClose()
{
    TfrmNewBaseBill::FormClose();
    // The window title is the key under which the subject and the bar-code box are kept.
    // setDefaults and FormShow ask for them by the same title, so the title has to be the same
    // when the window is next opened.
    BillHeaderUi::RememberOnClose(windowTitle(), edtSubjectID->text(), chkBarCode->isChecked());
}

// Fills the header of an empty bill: warehouse, first leaf of the type tree, currency at rate 1,
// current user, today's dates and the remembered subject. With atCreation set, the kind is not
// touched; NewBillDefaults passes false and so gets the return or the shipment kind, depending on
// the red flag.
void TfrmOutBill::setDefaults(bool atCreation)
{
    edtLocateID->setText(BillHeaderUi::NewBillLocate());
    // Called directly because setText sends no signal when the text stays the same; the name
    // beside the code is then still refreshed.
    edtLocateIDChange();
    edtOutTypeID->setText(GetFirstTreeLeaf(QStringLiteral("OutType"), QStringLiteral("OutTypeID")));
    edtCoin->setText(kCurrency);
    edtExchRate->setText(QStringLiteral("1"));
    edtTabNM->setText(gLogin.CurrentUserName);
    dtFillDate->setDate(QDate::currentDate());
    dtPayDate->setDate(QDate::currentDate());
    if (!atCreation)
        BillHeaderUi::SetControlText(edtOutKind, IsRedBill() ? OutBillData::KindReturn : OutBillData::KindShipment);
    edtSubjectID->setText(BillHeaderUi::DefaultSubject(windowTitle()));
}

// ---- showing a bill

void TfrmOutBill::ReopenBill(const QString& number)
{
    // A new bill has no header row: its header is the controls until the save.
    OpenBillRows(OutBillData::HeaderStatement(number), OutBillData::LineStatement(number), true);
    // Reads row 0 of qryBill, so it can run only after the rows have been opened.
    showHeader();
    UpdateFooterTotals();
}

// Copies the stored header into the controls. ShowBoundHeader does the bound boxes; the lines
// after it correct those that need another form and fill the controls m_bound does not list.
void TfrmOutBill::showHeader()
{
    // Holds the flag up until the method ends, also when an exception leaves it. Without it
    // edtCustomerIDChange would run as the customer's code is shown, query the customer and put a
    // salesman into a bill that was stored without one.
    const QScopedValueRollback showing(m_showingHeader, true);
    ShowBoundHeader();
    const bool red = qryBill->value(0, QStringLiteral("RedBill")).toString().trimmed() == kRed;
    // Replaces the raw stored amount with the form ShownReceiveTotal gives it for a red or an
    // ordinary bill, so it must follow ShowBoundHeader. On a save, SignHeader gets the red flag in
    // the same way.
    edtPayTotal->setText(
        OutBillData::ShownReceiveTotal(qryBill->value(0, QStringLiteral("ReceiveTotal")).toString(), red));
    BillHeaderUi::ShowPlainAmount(edtExchRate);
    chkValueAdd->setChecked(CachedTableModel::IsTicked(qryBill->value(0, QStringLiteral("ValueAdd"))));
    // The name boxes are not bound, so they are filled from the name columns that the header
    // statement returns beside the codes.
    edtLocateNM->setText(qryBill->value(0, QStringLiteral("LocateNM")).toString());
    edtCustomerNM->setText(qryBill->value(0, QStringLiteral("CustomerNM")).toString());
    edtOutTypeNM->setText(qryBill->value(0, QStringLiteral("OutTypeNM")).toString());
    edtSubject->setText(qryBill->value(0, QStringLiteral("SubjectNM")).toString());
    edtNextLocateNM->setText(qryBill->value(0, QStringLiteral("NextLocateNM")).toString());
    edtTranTypeNM->setText(qryBill->value(0, QStringLiteral("TranTypeNM")).toString());
}

// Sets the label and the buttons from a stored state. A state that does not lock is shown as
// unaudited whatever its text. A locked bill loses saving and refreshing, but posting is closed
// only by the posted state, so an audited bill can still be posted.
void TfrmOutBill::ShowBillState(const QString& state)
{
    const QString s = state.trimmed();
    const bool locked = OutBillData::StateLocks(s);
    ShowStateLock(locked ? s : OutBillData::Unaudited, locked);
    AllowButton(btnConfirm, s != OutBillData::Posted);
    // The audit refuses a frozen bill itself; its button is left as it was.
    if (!locked)
        AllowButton(btnCheck, true);
    AllowButton(btnSave, !locked);
    AllowButton(btnRefresh, !locked);
}

void TfrmOutBill::LoadBill(const QString& MatIOID)
{
    const QString number = MatIOID.trimmed();
    if (number.isEmpty())
        return;
    try {
        // Whatever belonged to the bill shown before is dropped first: a return authorised for
        // that bill must not carry over to this one, and its open panels are closed.
        IsNewBill = false;
        ReturnAuthorized = false;
        PanelReturn->hide();
        PanelReturnSet->hide();
        // The header is opened ahead of the full display just to learn whether the bill is red, so
        // that SetRedBill has arranged the boxes and the height before ShowLoadedBill fills them.
        qryBill->openStatement(OutBillData::HeaderStatement(number));
        SetRedBill(qryBill->value(0, QStringLiteral("RedBill")).toString().trimmed() == kRed);
        ShowLoadedBill(number);
        // edtCustomerIDChange returns at once while a header is being shown, so the type discounts
        // it would fetch are fetched here. fillSale and popInClick price lines with them.
        CustTypeDiscounts = OutBillData::CustTypeDiscountsOf(edtCustomerID->text());
        {
            // The transport's name as its table holds it now.
            const QScopedValueRollback showing(m_showingHeader, true);
            edtTranTypeNM->setText(OutBillData::TranTypeName(edttrantypeID->text()));
        }
        // Both flags are cleared last, after the boxes have been filled, so a freshly loaded bill
        // counts as unchanged.
        IsModified = false;
        Modified = false;
    } catch (const SqlError&) {
    }
}

// Switches the window between a red bill and an ordinary one. A red bill shows the customer's and
// the stock-out numbers in grid row 6, for which the header grows by 26 pixels, from 158 to 184.
// It also offers the forced return, while an ordinary bill offers the return terms button instead.
void TfrmOutBill::SetRedBill(bool Value)
{
    TfrmNewBaseBill::SetRedBill(Value);
    for (QWidget* w : QList<QWidget*>{lblCustID, edtCustID, lblOutID, EdtOutID})
        w->setVisible(Value);
    AllowButton(btnPageSetup, Value);
    PanelContent->setFixedHeight(Value ? kRedHeaderHeight : kHeaderHeight);
    // The storekeeper can be edited on a red bill only. The background is changed with it, white
    // or the button colour, so that the box looks as it behaves.
    edtStore->setEnabled(Value);
    QPalette p = edtStore->palette();
    p.setColor(QPalette::Base, Value ? QColor(Qt::white) : palette().color(QPalette::Button));
    edtStore->setPalette(p);
    btnReturnSet->setVisible(!Value);
}

// ---- 新单 and navigation

void TfrmOutBill::btnNewClick()
{
    StartNewBill();
}

// Resets what the last bill left behind. Clearing ImportDone lets the new bill import again, and
// clearing ReturnAuthorized makes it ask for its own authorisation. The defaults come at the end
// and see the red flag as it stands.
void TfrmOutBill::NewBillDefaults()
{
    IsModified = false;
    ImportDone = false;
    ReturnAuthorized = false;
    PanelReturn->hide();
    PanelReturnSet->hide();
    ApplyPriceRights();
    setDefaults(false);
}

QString TfrmOutBill::NeighbourBill(BillStep step)
{
    return OutBillData::Neighbour(step, ShownNumber());
}

// ---- header look-ups and changes

void TfrmOutBill::LookupHeaderField()
{
    // A list picker over a code table, answering with the column returned.
    auto listPicker = [this](const QString& caption, const QString& key, const QString& table,
                             const QStringList& titles, int returned) {
        // One field index for each title, so three titles give 0, 1 and 2. The index in returned
        // picks the answer: the currency list passes 1 and answers with the name, the transport
        // list passes 0 and answers with the code.
        QList<int> fields;
        for (int i = 0; i < titles.size(); ++i)
            fields << i;
        return PickFromList(caption, key, key, returned, table, titles, fields);
    };
    // The branches answer in two ways. Those that set a single code return it for PickHeaderField
    // to deal with; those that fill their boxes themselves, such as amount, customer and currency,
    // return an empty string.
    PickHeaderField([&](QWidget* focused) -> QString {
        QString picked;
        if (focused == edtSubjectID) {
            picked = SubjectPicker()(this);
        } else if (focused == edtPayTotal) {
            // Asking for a pick in the amount box takes the footer's total as the amount received.
            edtPayTotal->setText(GetFooterValue(QStringLiteral("Total")));
            return {};
        } else if (focused == edtOutTypeID) {
            picked = PickFromTree<TfrmOutType>();
        } else if (focused == edtLocateID || focused == edtNextLocateID) {
            picked = LocatePicker()(this);
        } else if (focused == edtCustomerID) {
            TfrmBaseDataMMFEx w(this);
            w.SetUp(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
                    QStringLiteral("CUSTOMER"));
            w.SearchText = edtCustomerID->text();
            ExecPicker(&w);
            picked = gDialog.PickedValue;
            if (!picked.isEmpty()) {
                // Setting the code runs edtCustomerIDChange, which brings the name, the salesman
                // and the discounts. The customer's own warehouse is then put into the
                // next-warehouse box. With no pick, both boxes stay as they are.
                edtCustomerID->setText(picked);
                edtNextLocateID->setText(OutBillData::CustomerWarehouse(picked));
            }
            return {};
        } else if (PickPayType(focused)) {
            return {};
        } else if (focused == edtCoin) {
            picked = listPicker(QStringLiteral("币种"), QStringLiteral("CoinID"), QStringLiteral("Coin"),
                                {QStringLiteral("编号"), QStringLiteral("币种"), QStringLiteral("汇率")}, 1);
            if (!picked.isEmpty()) {
                edtCoin->setText(picked);
                // A currency without a stored rate leaves the rate box as it was.
                const QString rate = OutBillData::CurrencyRate(picked);
                if (!rate.isEmpty())
                    edtExchRate->setText(rate);
            }
            return {};
        } else if (focused == edtManager || focused == edtSaler || focused == edtTabNM || focused == edtStore) {
            picked = PickStaff();
        } else if (focused == edttrantypeID) {
            picked = listPicker(QStringLiteral("运输方式"), QStringLiteral("TranTypeID"), QStringLiteral("TranType"),
                                {QStringLiteral("编号"), QStringLiteral("运输方式")}, 0);
        } else {
            return {};
        }
        return picked;
    });
}

void TfrmOutBill::edtLocateIDChange()
{
    ShowHeaderLocate(&OutBillData::LocateName, false, true);
}

// Runs on each change of the code, typed or set by code, but not while a stored header is being
// shown. It brings the name, the return terms for a new bill and the type discounts used to price
// lines. A failed query ends it at that point without a further message.
void TfrmOutBill::edtCustomerIDChange()
{
    if (m_showingHeader)
        return;
    try {
        const QString customer = edtCustomerID->text().trimmed();
        const OutBillData::CustomerHeader c = OutBillData::CustomerHeaderOf(customer);
        edtCustomerNM->setText(c.name);
        // Fills a blank salesman only, so one that was typed or imported is kept when the customer
        // changes.
        if (edtSaler->text().trimmed().isEmpty())
            edtSaler->setText(c.saler);
        // A new bill takes the customer's return terms; one bought outright
        // takes nothing back.
        if (IsNewBill && edtMatIoID->text().trimmed().isEmpty()) {
            // Covers the kind being chosen before the customer; edtOutKindChange covers the
            // opposite order. Either way a new bought-out bill ends with 0 in both rates.
            const bool boughtOut = edtOutKind->currentText().trimmed() == OutBillData::KindBoughtOut;
            edtReturnRate->setText(boughtOut ? QStringLiteral("0") : c.returnRate.toPlainString());
            edtExchMatRate->setText(boughtOut ? QStringLiteral("0") : c.exchRate.toPlainString());
        }
        CustTypeDiscounts = OutBillData::CustTypeDiscountsOf(customer);
    } catch (const SqlError&) {
    }
}

// Sorts the events from the narrow case to the general one: leaving the customer or order-fair
// box, a double-click on a source box, F2 in two of the source boxes, then the shared header
// handling and last the base. An event taken by an earlier step does not reach the later ones.
bool TfrmOutBill::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if ((w == edtCustomerID || w == edtSOMeetID) && event->type() == QEvent::FocusOut) {
        // Left by the user (Tab, Enter, a click, a shortcut), not by a
        // window or menu coming up over it nor by the window closing.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (isVisible() && (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
                            why == Qt::MouseFocusReason || why == Qt::ShortcutFocusReason)) {
            if (w == edtCustomerID)
                edtCustomerIDExit();
            else
                edtSOMeetIDExit();
        }
        // False lets the box go on to handle its own loss of focus.
        return false;
    }
    // The source boxes open their own bill pickers, so they are caught before the shared header
    // handling below. The locked state is not tested here because each of the three handlers tests
    // it.
    if (event->type() == QEvent::MouseButtonDblClick && (w == edtSoPaper || w == EdtOutID || w == edtSOMeetID)) {
        if (w == edtSoPaper)
            edtSoPaperDbClick();
        else if (w == EdtOutID)
            EdtOutIDDblClick();
        else
            edtSOMeetIDDblClick();
        return true;
    }
    // On a locked bill F2 is not taken here and goes on to the handling below.
    if ((w == EdtOutID || w == edtSOMeetID) && event->type() == QEvent::KeyPress && !StateLocked() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (w == EdtOutID)
            EdtOutIDDblClick();
        else
            edtSOMeetIDDblClick();
        return true;
    }
    // The callback gets the box in question. The two source boxes start their imports and report
    // the event as used; for other boxes the answer of HeaderCodeEntered decides.
    const bool used = HeaderPickEvent(watched, event, [this](QWidget* w) {
        if (w == edtSoPaper)
            edtSoPaperEnter();
        else if (w == EdtOutID)
            EdtOutIDEnter();
        else
            return HeaderCodeEntered(w, QStringLiteral("MatOut"), edtCustomerID);
        return true;
    });
    return used || TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- line entry

namespace {

const QString kCode = QStringLiteral("Code");

} // namespace

OutBillData::LineValues TfrmOutBill::lineValues(int row) const
{
    // Every size column in use counts, shown or not.
    return SaleLine::ReadLine(*qryList, row);
}

void TfrmOutBill::setLineValues(int row, const OutBillData::LineValues& v)
{
    SaleLine::WriteLine(*qryList, row, v);
}

// Works on a copy of the line. When the size pack is refused, the message is shown and the row
// keeps its values; only a successful calculation is written back.
bool TfrmOutBill::RecalcLine(int row)
{
    OutBillData::LineValues v = lineValues(row);
    if (!OutBillData::RecalcLine(v, OutBillData::LineRules::FromSettings())) {
        ShowMsgBox(OutBillData::PackCodeError);
        return false;
    }
    setLineValues(row, v);
    return true;
}

// Takes a change in one cell of a line. After the shared checks, a goods code and a style code go
// their own ways and return; other fields pass through the size pack or warehouse step when they
// need it, then through pricing and the shortage warning.
void TfrmOutBill::dsListDataChange(int row, const QString& field)
{
    if (!LineFieldTakesChange(row, field))
        return;
    // Prices and discounts depend on the customer, so no line is accepted before one is chosen.
    if (edtCustomerID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("请先选择客户，再输入货品明细!"));
        // Only the line being entered goes; the bill's other lines stay.
        {
            // The inner block ends the suspension before the footer is totalled.
            CachedTableModel::Suspend quiet(*qryList);
            qryList->removeRowAt(row);
        }
        UpdateFooterTotals();
        return;
    }
    IsModified = true;
    Modified = true;
    // Field names are compared in capitals, so "Code" and "CODE" take the same branch.
    const QString upper = field.toUpper();
    if (upper == QLatin1String("CODE")) {
        GoodsCodeTyped(row);
        return;
    }
    if (upper == QLatin1String("KCODE")) {
        // The base resolves a style code and fills the line; the sale prices it.
        TfrmNewBaseBill::dsListDataChange(row, field);
        try {
            // The row is tested again because the base's handling may have left fewer rows, and a
            // line whose style was not resolved has no MatID to price.
            if (row < qryList->rowCount() && !qryList->value(row, QStringLiteral("MatID")).toString().isEmpty())
                fillSale(row);
        } catch (const SqlError&) {
        }
        UpdateFooterTotals();
        return;
    }
    try {
        // The pack is spread over the size columns first, so that the pricing below reads the new
        // sizes.
        if (upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3"))
            SpreadLinePackSizes(row);
        if (upper == QLatin1String("LOCATEID")) {
            // The base checks the warehouse and reads the stock; the bin follows.
            TfrmNewBaseBill::dsListDataChange(row, field);
            CachedTableModel::Suspend quiet(*qryList);
            // The bin depends on goods, colour, size pack and warehouse together. It is read back
            // from the row after the base has dealt with the warehouse, so it matches what the
            // line now holds.
            qryList->setValue(row, QStringLiteral("Locate1"),
                              GetBinLocation(qryList->value(row, QStringLiteral("MatID")).toString(),
                                             qryList->value(row, QStringLiteral("Model")).toString(),
                                             qryList->value(row, QStringLiteral("Model3")).toString(),
                                             qryList->value(row, QStringLiteral("LocateID")).toString()));
        }
    } catch (const SqlError&) {
        return;
    }
    AcceptFirstMatch = false;
    // Applies one edit to the line's values. The result is written back even when there is a
    // message, and the message comes back as a list of one entry, or as an empty list when there
    // is none.
    const auto price = [&](OutBillData::LineEdit edit) {
        OutBillData::LineValues v = lineValues(row);
        const QString message = OutBillData::ApplyLineEdit(v, edit, OutBillData::LineRules::FromSettings());
        setLineValues(row, v);
        return message.isEmpty() ? QStringList() : QStringList{message};
    };
    if (SaleLineTyped(row, upper, true, price, [this](int line) { RecalcLine(line); }))
        warnOfShortage(row);
}

// Turns the typed code into a complete line in three steps: recognise the goods, fill the goods
// fields, add the sale's prices. It stops at the first step when the code is not taken. The
// bar-code flag found there is needed again at the end, when the line counts as entered.
bool TfrmOutBill::EnterGoodsCode(int row)
{
    QString code, sizeColumn;
    bool barcode = false;
    if (!TakeTypedGoods(row, code, sizeColumn, barcode, [this](int line) { RecalcLine(line); }))
        return false;
    FillTypedGoods(row, code, barcode, sizeColumn);
    // Must follow FillTypedGoods, since it reads MatID, Model and the prices from the row.
    fillSale(row);
    return LineEntered(barcode);
}

// Completes a line whose goods are known: colour and size data, cost, sale price, remark, bin and
// return rates. It needs MatID in the row and the customer and warehouse in the header. Nothing is
// written until both return rates have been read, so a rate that cannot be read leaves the line
// untouched.
void TfrmOutBill::fillSale(int row)
{
    // The return terms typed for the bill go into its lines.
    const std::optional<Money> returnRate = TypedAmount(edtReturnRate->text(), BoxCaption(edtReturnRate));
    const std::optional<Money> exchRate =
        returnRate ? TypedAmount(edtExchMatRate->text(), BoxCaption(edtExchMatRate)) : std::nullopt;
    // One test covers both rates: the exchange rate is read only when the return rate could be
    // read, and is empty otherwise.
    if (!exchRate)
        return;
    CachedTableModel::Suspend quiet(*qryList);
    const QString matId = LineText(row, "MatID");
    const QString customer = edtCustomerID->text().trimmed();
    const QString locate = edtLocateID->text().trimmed();
    const OutBillData::GoodsSale goods = OutBillData::GoodsSaleOf(matId);
    SetLineField(row, "ColorID",
                 LookupFieldValue(QStringLiteral("Model1"), QStringLiteral("Name"), LineText(row, "Model"),
                                  QStringLiteral("ModelID")));
    SetLineField(row, "SizeIndex", goods.sizeIndex);
    SetLineField(row, "FaceMat", goods.faceMat);
    // The cost already in the line is handed over with the goods and the header's warehouse, and
    // the answer replaces it.
    const Money cost = OutBillData::LineCostPrice(matId, locate, Money::fromString(LineText(row, "CostPrice")));
    SetLineField(row, "CostPrice", cost.toPlainString());

    // Gathers what pricing needs from the row, the goods, the customer and the promotions, so that
    // PriceNewLine gets it as one value. The type discounts are those last fetched for the
    // customer, not a new query for each line.
    OutBillData::NewLinePrice in;
    in.customerId = customer;
    in.matId = matId;
    in.codeType = goods.codeType;
    in.quotePrice = Money::fromString(LineText(row, "QuotePrice"));
    in.retailPrice = Money::fromString(LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), matId,
                                                        QStringLiteral("RetailPrice")));
    in.goodsDiscount = goods.discount;
    in.customerDiscount = OutBillData::CustomerHeaderOf(customer).discount;
    in.typeDiscounts = CustTypeDiscounts;
    // The promotion is asked for by warehouse, goods code and the present moment. in.promotion is
    // set only when one is found, so a missing promotion stays distinct from a price of 0.
    Money promotion;
    if (GetPromotionPrice(locate, LineText(row, "Code").trimmed(),
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), promotion))
        in.promotion = promotion;
    // Read once and used for both steps below, so pricing and recalculation work by the same
    // settings.
    const OutBillData::LineRules rules = OutBillData::LineRules::FromSettings();
    // Read only now, after the cost has been written, so the copy that is priced and written back
    // carries the new cost.
    OutBillData::LineValues v = lineValues(row);
    QString des;
    OutBillData::PriceNewLine(v, des, in, rules);
    OutBillData::RecalcLine(v, rules); // a bad size pack is told when it is typed
    setLineValues(row, v);
    SetLineField(row, "Des", des);
    SetLineField(row, "Locate1",
                 GetBinLocation(matId, LineText(row, "Model"), LineText(row, "Model3"), LineText(row, "LocateID")));
    // Dereferencing returnRate is valid here because exchRate has a value only when returnRate has
    // one. The typed rates are passed on together with the customer and the goods, and the line
    // stores what ReturnRateFor answers.
    SetLineField(row, "ReturnRate",
                 OutBillData::ReturnRateFor(customer, matId, QStringLiteral("ReturnRate"), *returnRate)
                     .toPlainString());
    SetLineField(row, "ExchRate",
                 OutBillData::ReturnRateFor(customer, matId, QStringLiteral("ExchRate"), *exchRate)
                     .toPlainString());
}

void TfrmOutBill::warnOfShortage(int row)
{
    // Lines scanned by bar code get no warning, and neither do those of a red bill, which brings
    // goods back.
    if (chkBarCode->isChecked() || IsRedBill())
        return;
    WarnOfLineShortage(row, [&](const QString& code, Money qty, Money stock) {
        // The line's own warehouse decides whether stock counts, not the one in the header, since
        // a line can name a different one.
        const QString locate = qryList->value(row, QStringLiteral("LocateID")).toString();
        return OutBillData::WarnsOfShortage(false, code, false, OutBillData::WarehouseOutByStock(locate), qty, stock);
    });
}

void TfrmOutBill::SplitLineTax()
{
    SaleLine::SplitLinesTax(*qryList, chkValueAdd->isChecked(), gSettings.OptTaxRate);
}

// Splits the tax again over the lines for the new state of the box. The footer is totalled after
// that, so it shows the amounts as split.
void TfrmOutBill::chkValueAddClick()
{
    IsModified = true;
    SplitLineTax();
    UpdateFooterTotals();
}

bool TfrmOutBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    // A key refused for a stock-out line ends here, and the base does not get it.
    return RefusedOutLineKey(key, true) || TfrmNewBaseBill::dbgrdDataKeyPress(key);
}

void TfrmOutBill::dbgrdDataDblClick()
{
    // With this option on, a double-click opens no goods picker.
    if (gSettings.OptOutMustFromSO)
        return;
    // The picker is told whose bill it fills.
    gDialog.PickerCustomerId = edtCustomerID->text().trimmed();
    TfrmNewBaseBill::dbgrdDataDblClick();
    // Emptied once the picker is done, so that a picker opened later from another window does not
    // work for this customer.
    gDialog.PickerCustomerId.clear();
}

// ---- imports from other bills

void TfrmOutBill::applyImportHeader(OutBillData::ImportSource source, const std::optional<DataRow>& header)
{
    // The change handlers bring the names, the customer's terms and discounts.
    for (const QString& column : OutBillData::ImportHeaderColumns(source)) {
        // The name must match the bound column exactly, case included. A column without a control
        // is skipped.
        const auto bound = std::find_if(m_bound.begin(), m_bound.end(), [&](const Bound& b) { return b.column == column; });
        if (bound == m_bound.end())
            continue;
        // With no source header the text is empty. Text boxes are therefore cleared, while a date
        // box keeps its date, because an empty text gives no valid one.
        const QString text = header ? BillHeaderUi::ShownText(RowValue(*header, column)).trimmed() : QString();
        if (auto* date = qobject_cast<QDateEdit*>(bound->control)) {
            const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                date->setDate(d);
            continue;
        }
        BillHeaderUi::SetControlText(bound->control, text);
    }
    if (header) {
        // The two amounts are put into plain form only when the source supplies them; otherwise
        // the boxes keep what the bill had.
        if (header->contains(QStringLiteral("ExchRate")))
            BillHeaderUi::ShowPlainAmount(edtExchRate);
        if (header->contains(QStringLiteral("ReceiveTotal")))
            BillHeaderUi::ShowPlainAmount(edtPayTotal, QStringLiteral("0"));
        return;
    }
    // Reached only when the source gave no header: the amount received becomes 0, and for a
    // stock-out source the transport is emptied too.
    edtPayTotal->setText(QStringLiteral("0"));
    if (source == OutBillData::ImportSource::OutBill) {
        edttrantypeID->clear();
        edtTranTypeNM->clear();
    }
}

// Adds imported lines to the bill or replaces its lines by them. Appending two lines to A, B and
// an empty line gives four rows: A, B and the two new ones. Only the last row is looked at, so an
// empty line higher up stays.
void TfrmOutBill::putImportLines(const QList<OutBillData::ImportLine>& lines, bool append)
{
    CachedTableModel::Suspend quiet(*qryList);
    if (append) {
        // An empty line at the end gives way to the imported ones.
        const int last = qryList->rowCount() - 1;
        if (last >= 0 && qryList->value(last, QStringLiteral("MatID")).toString().trimmed().isEmpty())
            qryList->removeRowAt(last);
    } else {
        qryList->removeAllRows();
    }
    AppendLines(lines);
}

// Adds the lines of a picked stock-in bill to those already entered. Unlike the other imports it
// asks no question, leaves the header alone and does not use ImportDone, so several bills can be
// added one after the other.
void TfrmOutBill::popInClick()
{
    if (StateLocked())
        return;
    // The lines are priced for the customer, and the line handler would
    // drop the last of them without one.
    if (edtCustomerID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("请先选择客户，再输入货品明细!"));
        return;
    }
    const QString picked = PickSourceBill(QStringLiteral("IN"));
    if (picked.isEmpty())
        return;
    QList<OutBillData::ImportLine> lines;
    // The source is read completely before the grid is touched.
    try {
        lines = OutBillData::StockInImportLines(picked, edtCustomerID->text().trimmed(), CustTypeDiscounts);
    } catch (const SqlError&) {
        return; // told by the services; the bill as it was
    }
    if (lines.isEmpty())
        return;
    putImportLines(lines, true);
    IsModified = true;
    // The last line runs through the size handler: recalculation, footer, stock.
    dsListDataChange(qryList->rowCount() - 1, QStringLiteral("Size1"));
    ShowImportedLines(qryList->rowCount() - 1);
}

void TfrmOutBill::edtSoPaperEnter()
{
    if (!edtSoPaper->text().trimmed().isEmpty())
        pickSalesOrders(QStringLiteral("SO"));
}

void TfrmOutBill::edtSoPaperDbClick()
{
    if (!StateLocked())
        pickSalesOrders(IsRedBill() ? QStringLiteral("SORED") : QStringLiteral("SO"));
}

void TfrmOutBill::pickSalesOrders(const QString& kind)
{
    pickSourceBills(edtSoPaper, kind);
    ImportFromSalesOrders();
}

// Exchanges values with the picker through gDialog. The box's present numbers go out in
// PickedBillIds, and PickedValue is emptied so that a value in it afterwards means a pick was
// made. Without one the box keeps its text.
void TfrmOutBill::pickSourceBills(TZEdit* edit, const QString& kind)
{
    gDialog.PickedBillIds = edit->text();
    gDialog.PickedValue.clear();
    BillViewExHook()(this, kind, nullptr);
    if (!gDialog.PickedValue.trimmed().isEmpty())
        edit->setText(gDialog.PickedBillIds);
}

// The frame of the imports from sales orders, stock-out bills and order fairs: ask, fill the
// header, then let putLines fetch and place the lines. Any answer but Yes changes nothing and
// leaves ImportDone as it was, so the question can come again.
void TfrmOutBill::runImport(OutBillData::ImportSource source, const QString& question, const QString& headerKey,
                            const std::function<void()>& putLines)
{
    if (ShowMsgBox(question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // Set before the work starts, so an import that fails also counts as done until one of the
    // source boxes is changed.
    ImportDone = true;
    m_importing = true;
    try {
        // The header goes first because putLines may depend on it: the sales order import reads
        // the warehouse box, which the header can have set.
        applyImportHeader(source, OutBillData::ImportHeader(source, headerKey));
        putLines();
    } catch (const SqlError&) {
    }
    // Placed after the catch, so a failed query also reaches it; while the flag stays up, a change
    // to a source box would not ask for its import again.
    m_importing = false;
    IsModified = true;
    ShowImportedLines();
}

void TfrmOutBill::ImportFromSalesOrders()
{
    // Stops when there is no order number or when the present source has already been imported.
    // Changing the box lifts the second condition.
    if (edtSoPaper->text().trimmed().isEmpty() || ImportDone)
        return;
    const auto source = OutBillData::ImportSource::SalesOrder;
    // The header comes from the single bill in PickedValue, the lines from the whole list in
    // PickedBillIds.
    runImport(source, QStringLiteral("确认导入销售订单的数据吗"), gDialog.PickedValue, [this] {
        // Written after the header import, which may fill this box too, so that it ends up with
        // the full list of picked orders.
        edtSoPaper->setText(gDialog.PickedBillIds);
        // The source rows first: a failing read leaves the lines as they were.
        const QList<OutBillData::ImportLine> lines = OutBillData::ImportFromSalesOrders(
            gDialog.PickedBillIds, gDialog.PickedBillLines, IsRedBill(), edtLocateID->text());
        putImportLines(lines, false);
    });
}

// Here the box's text goes to the picker in PickedValue and the list starts empty, the reverse of
// pickSourceBills. The answer is taken without its semicolons, so "A1;" goes into the box as "A1".
void TfrmOutBill::EdtOutIDDblClick()
{
    if (StateLocked())
        return;
    gDialog.PickedValue = EdtOutID->text();
    gDialog.PickedBillIds.clear();
    BillViewExHook()(this, QStringLiteral("OUT"), nullptr);
    if (!gDialog.PickedValue.trimmed().isEmpty())
        EdtOutID->setText(QString(gDialog.PickedValue).remove(QLatin1Char(';')));
    ImportFromOutBills();
}

void TfrmOutBill::EdtOutIDEnter()
{
    pickSourceBills(EdtOutID, QStringLiteral("OUT"));
    ImportFromOutBills();
}

// Replaces the lines by those of the picked stock-out bills and notes the sales orders behind
// them.
void TfrmOutBill::ImportFromOutBills()
{
    if (EdtOutID->text().trimmed().isEmpty() || ImportDone)
        return;
    const auto source = OutBillData::ImportSource::OutBill;
    runImport(source, QStringLiteral("确认导入出货单的数据吗"), gDialog.PickedValue, [this] {
        const OutBillData::OutBillImport imported =
            OutBillData::ImportFromOutBills(gDialog.PickedBillIds, gDialog.PickedBillLines);
        putImportLines(imported.lines, false);
        // Adds the orders to those already named, each closed by a semicolon: with "S1;" in the
        // box and the orders S2 and S3, it becomes "S1;S2;S3;".
        QString source = edtSoPaper->text();
        for (const QString& order : imported.orders)
            source += order + QLatin1Char(';');
        edtSoPaper->setText(source);
    });
}

void TfrmOutBill::edtSOMeetIDDblClick()
{
    if (StateLocked())
        return;
    const QString picked = PickSourceBill(QStringLiteral("SOMEET"));
    if (picked.isEmpty())
        return;
    edtSOMeetID->setText(picked);
    // Setting the text by code does not move the focus, so the step that leaving the box would
    // trigger is called directly.
    edtSOMeetIDExit();
}

// Runs after a pick and each time the user leaves the box. ImportDone keeps it from asking again
// once the import has been accepted; after a refusal, leaving the box asks anew.
void TfrmOutBill::edtSOMeetIDExit()
{
    const QString number = edtSOMeetID->text().trimmed();
    if (number.isEmpty() || ImportDone || StateLocked())
        return;
    // Capturing by reference is sound because runImport calls the function before it returns,
    // while number still exists.
    runImport(OutBillData::ImportSource::OrderFair, QStringLiteral("确认导入订货会单的数据吗"), number, [&] {
        putImportLines(OutBillData::OrderFairLines(number), false);
        UpdateFooterTotals();
        RefreshLineStock();
    });
}

// ---- the credit dialog

void TfrmOutBill::edtCustomerIDExit()
{
    CustomerLeft(edtCustomerID->text());
}

// ---- return terms

void TfrmOutBill::buildReturnPanels()
{
    auto button = [](QWidget* parent, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog window an auto-default button would react to Enter pressed in one of the
        // edits.
        b->setAutoDefault(false);
        return b;
    };
    auto title = [](QWidget* parent, const QString& text) {
        auto* l = new QLabel(text, parent);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };

    // Both panels are children of the window itself, not of the header, so that showPanel can
    // place them over the whole form. They stay hidden until asked for.
    PanelReturnSet = new DragPanel(this);
    PanelReturnSet->setObjectName(QStringLiteral("PanelReturnSet"));
    auto* set = new QGridLayout(PanelReturnSet);
    set->setContentsMargins(12, 8, 12, 10);
    set->addWidget(title(PanelReturnSet, QStringLiteral("退换货设定")), 0, 0, 1, 4);
    auto number = [this](const char* name, ZarnEditMaskSet mask) {
        auto* e = new TZEdit(PanelReturnSet);
        e->setObjectName(QString::fromLatin1(name));
        e->setZARNEditMask(mask);
        return e;
    };
    // The days accept whole numbers without a sign; the two rates accept decimals.
    edtReturnSetDay = number("edtReturnSetDay", emUInt);
    dtReturnDate = BillHeaderUi::DateEdit(PanelReturnSet, "dtReturnDate");
    edtReturnRate = number("edtReturnRate", emReal);
    edtExchMatRate = number("edtExchMatRate", emReal);
    set->addWidget(new QLabel(QStringLiteral("退换天数"), PanelReturnSet), 1, 0);
    set->addWidget(edtReturnSetDay, 1, 1);
    set->addWidget(new QLabel(QStringLiteral("退换时间"), PanelReturnSet), 1, 2);
    set->addWidget(dtReturnDate, 1, 3);
    // The number in each entry is the label's column, and the box goes one to the right: the
    // return rate takes columns 0 and 1, the exchange rate columns 2 and 3.
    for (const auto& [caption, box, col] : {std::tuple{QStringLiteral("退货率"), edtReturnRate, 0},
                                            std::tuple{QStringLiteral("换货率"), edtExchMatRate, 2}}) {
        auto* label = new QLabel(caption, PanelReturnSet);
        label->setBuddy(box);
        set->addWidget(label, 2, col);
        set->addWidget(box, 2, col + 1);
    }
    btnReturnSetOK = button(PanelReturnSet, "btnReturnSetOK", QStringLiteral("确认"));
    btnReturnSetCancel = button(PanelReturnSet, "btnReturnSetCancel", QStringLiteral("取消"));
    auto* setButtons = new QHBoxLayout;
    setButtons->addStretch(1);
    setButtons->addWidget(btnReturnSetOK);
    setButtons->addWidget(btnReturnSetCancel);
    set->addLayout(setButtons, 3, 0, 1, 4);
    PanelReturnSet->adjustSize();
    PanelReturnSet->hide();
    connect(edtReturnSetDay, &QLineEdit::textChanged, this, [this] { edtReturnSetDayChange(); });
    connect(btnReturnSetOK, &QPushButton::clicked, this, [this] { btnReturnSetOKClick(); });
    connect(btnReturnSetCancel, &QPushButton::clicked, this, [this] { btnReturnSetCancelClick(); });

    PanelReturn = new DragPanel(this);
    PanelReturn->setObjectName(QStringLiteral("PanelReturn"));
    auto* auth = new QGridLayout(PanelReturn);
    auth->setContentsMargins(12, 8, 12, 10);
    auth->addWidget(title(PanelReturn, QStringLiteral("输入用户名和密码")), 0, 0, 1, 3);
    edtUserName = new QLineEdit(PanelReturn);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    // The code and the password are typed together; neither is shown.
    edtUserName->setEchoMode(QLineEdit::Password);
    edtUserName->setMinimumWidth(edtUserName->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    auth->addWidget(edtUserName, 1, 0, 1, 3);
    btnReturnOK = button(PanelReturn, "btnReturnOK", QStringLiteral("确认"));
    btnReturnCancel = button(PanelReturn, "btnReturnCancel", QStringLiteral("取消"));
    auth->addWidget(btnReturnOK, 2, 1);
    auth->addWidget(btnReturnCancel, 2, 2);
    auth->setColumnStretch(0, 1);
    PanelReturn->adjustSize();
    PanelReturn->hide();
    // Enter in the box does the same as the confirm button.
    connect(edtUserName, &QLineEdit::returnPressed, this, [this] { btnReturnOKClick(); });
    connect(btnReturnOK, &QPushButton::clicked, this, [this] { btnReturnOKClick(); });
    connect(btnReturnCancel, &QPushButton::clicked, this, [this] { btnReturnCancelClick(); });
}

// Centres the panel across and puts a third of the free height above it. In a window of 1000 by
// 700 a panel of 300 by 100 lands at 350, 200. When the panel is larger than the window, the lower
// limit of 0 keeps its top left corner in view. Raising it puts it above the other controls.
void TfrmOutBill::showPanel(QFrame* panel)
{
    panel->adjustSize();
    panel->move(std::max(0, (width() - panel->width()) / 2), std::max(0, (height() - panel->height()) / 3));
    panel->show();
    panel->raise();
}

void TfrmOutBill::edtOutKindChange()
{
    // Only an unsaved bill without a number takes new terms from its kind; a stored bill keeps the
    // rates it was saved with.
    if (m_showingHeader || !IsNewBill || !edtMatIoID->text().trimmed().isEmpty())
        return;
    if (edtOutKind->currentText().trimmed() == OutBillData::KindBoughtOut) {
        edtReturnRate->setText(QStringLiteral("0"));
        edtExchMatRate->setText(QStringLiteral("0"));
    }
}

void TfrmOutBill::btnReturnSetClick()
{
    if (edtCustomerID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("请先选择客户，再进行退换货设定!"));
        return;
    }
    showPanel(PanelReturnSet);
    edtReturnSetDay->setFocus();
}

void TfrmOutBill::edtReturnSetDayChange()
{
    // Counted from the bill's own date, not from today, so a bill dated earlier gets a
    // correspondingly earlier limit.
    dtReturnDate->setDate(OutBillData::ReturnDateAfter(dtFillDate->date(), edtReturnSetDay->text()));
}

// Copies the two rates from the panel into every line. Both are checked first, so one that cannot
// be read leaves the panel open and the lines unchanged.
void TfrmOutBill::btnReturnSetOKClick()
{
    for (TZEdit* rate : {edtReturnRate, edtExchMatRate})
        if (!TypedAmount(rate, BoxCaption(rate)))
            return;
    PanelReturnSet->hide();
    // Remembered because the rows are written one after the other; the same line is made current
    // again afterwards, if there was one.
    const int current = CurrentRow();
    {
        CachedTableModel::Suspend quiet(*qryList);
        // In the lines, ExchRate is the rate for exchanged goods. In the header that name belongs
        // to the currency rate, and the goods rate is called ExchMatRate, so the two must not be
        // mixed up. A field the line model does not have is skipped.
        for (int row = 0; row < qryList->rowCount(); ++row)
            for (const auto& [field, edit] : {std::pair{QStringLiteral("ReturnRate"), edtReturnRate},
                                              std::pair{QStringLiteral("ExchRate"), edtExchMatRate}})
                if (qryList->hasField(field))
                    qryList->setValue(row, field, edit->text().trimmed());
    }
    if (current >= 0)
        SetCurrent(current);
    IsModified = true;
}

void TfrmOutBill::btnReturnSetCancelClick()
{
    PanelReturnSet->hide();
}

// ---- the return rules and the forced return

bool TfrmOutBill::CheckReturnAllowed()
{
    // A forced return that was authorised passes without any of the rules below being asked.
    if (ReturnAuthorized)
        return true;
    QStringList codes;
    for (int row = 0; row < qryList->rowCount(); ++row)
        codes << qryList->value(row, kCode).toString();
    QString refusal;
    try {
        refusal = OutBillData::ReturnRefusal(codes, edtCustomerID->text(), gSettings.OptReturnBH,
                                             gSettings.OptReturnBatch);
    } catch (const SqlError&) {
        // A rule that could not be checked counts as refused, so a failed query does not let the
        // return through.
        return false;
    }
    if (refusal.isEmpty())
        return true;
    ShowMsgBox(refusal);
    return false;
}

void TfrmOutBill::BillSaved()
{
    // One authorisation covers one save; the next red bill has to ask again.
    ReturnAuthorized = false;
}

// Starts the forced return of a red bill. A user who holds the right, or for whom rights are not
// checked, is authorised at once; anyone else gets the panel, where btnReturnOKClick checks what
// is typed. Either way the result is only the flag that CheckReturnAllowed reads.
void TfrmOutBill::btnPageSetupClick()
{
    if (!IsRedBill()) {
        ShowMsgBox(QStringLiteral("出货单无需强制退换货！"));
        return;
    }
    if (gLogin.IsSuperUser || !CheckRights || HasButtonRight(RightsText, OutBillData::ReturnButton)) {
        try {
            // The log entry comes before the flag, so when it cannot be written the return is not
            // authorised.
            WriteSysEventLog(windowTitle(), OutBillData::ReturnButton, edtMatIoID->text().trimmed());
        } catch (const SqlError&) {
            return;
        }
        ReturnAuthorized = true;
        ShowMsgBox(OutBillData::ReturnAuthorizedText);
        return;
    }
    edtUserName->clear();
    showPanel(PanelReturn);
    edtUserName->setFocus();
}

// An empty refusal means the entry was accepted. After a refusal or a failed query the panel stays
// open with the focus in the box, ready for another try.
void TfrmOutBill::btnReturnOKClick()
{
    QString refusal;
    try {
        refusal = OutBillData::ReturnAuthorizationRefusal(edtUserName->text());
    } catch (const SqlError&) {
        edtUserName->setFocus();
        return;
    }
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal);
        edtUserName->setFocus();
        return;
    }
    ShowMsgBox(OutBillData::ReturnAuthorizedText);
    ReturnAuthorized = true;
    edtUserName->clear();
    PanelReturn->hide();
}

void TfrmOutBill::btnReturnCancelClick()
{
    // Emptied on cancelling as well, so the typed entry does not stay in the hidden panel.
    edtUserName->clear();
    PanelReturn->hide();
}

// ---- saving

DataRow TfrmOutBill::HeaderRow() const
{
    // Built in layers, each overwriting the one before: the stored row, or empty values for a new
    // bill, then the bound controls, then the dates and the number. Columns without a control thus
    // keep their stored value.
    DataRow row;
    for (const QString& c : OutBillData::HeaderColumns())
        row.insert(c, qryBill->rowCount() > 0 ? qryBill->value(0, c) : QVariant());
    // What the header edits show; the signing tab's edits only show.
    static const QString kSupplyMan = QStringLiteral("SupplyMan");
    for (const Bound& b : m_bound)
        if (b.column == kSupplyMan || OutBillData::HeaderColumns().contains(b.column, Qt::CaseInsensitive))
            row.insert(b.column, BillHeaderUi::ControlText(b.control).trimmed());
    // The dates are put in again as date values, in place of the text the controls gave.
    row.insert(QStringLiteral("FillDate"), dtFillDate->date());
    row.insert(QStringLiteral("PayDate"), dtPayDate->date());
    row.insert(QStringLiteral("ReturnDate"), dtReturnDate->date());
    // A new bill carries the number typed by the user, which may be empty; a stored bill keeps the
    // number it was opened with.
    row.insert(QStringLiteral("MatIOID"), IsNewBill ? edtMatIoID->text().trimmed() : ShownNumber());
    return row;
}

// Copies header and lines into a plain structure, lets OutBillData judge it, then brings the
// outcome back to the window: defaults into blank boxes and the focus to the field at fault. It is
// the window's side of the check, and its answer decides whether btnSaveClick goes on.
bool TfrmOutBill::ValidateBill()
{
    using OutBillData::CheckField;
    OutBillData::BillCheck bill;
    bill.caption = windowTitle();
    bill.number = IsNewBill ? edtMatIoID->text() : ShownNumber();
    bill.locateId = edtLocateID->text();
    bill.customerId = edtCustomerID->text();
    bill.outTypeId = edtOutTypeID->text();
    bill.tranTypeId = edttrantypeID->text();
    bill.sourId = edtSoPaper->text();
    bill.red = IsRedBill();
    bill.barcode = chkBarCode->isChecked();
    for (int row = 0; row < qryList->rowCount(); ++row) {
        const OutBillData::LineValues v = lineValues(row);
        bill.lines << OutBillData::CheckLine{qryList->value(row, kCode).toString(),
                                             qryList->value(row, QStringLiteral("MatID")).toString(),
                                             qryList->value(row, QStringLiteral("Model")).toString(),
                                             qryList->value(row, QStringLiteral("LocateID")).toString(), v.qty, v.sizes};
    }
    CheckField focus = CheckField::None;
    const bool ok = OutBillData::ValidateBill(bill, &focus);
    // The defaults filled in for blanks show in the header.
    if (edtCustomerID->text().trimmed().isEmpty() && bill.customerId == OutBillData::WalkInCustomer)
        edtCustomerID->setText(bill.customerId);
    // Only a blank box takes the default, so a transport type the user entered is not replaced.
    if (edttrantypeID->text().trimmed().isEmpty() && !bill.tranTypeId.isEmpty())
        edttrantypeID->setText(bill.tranTypeId);
    // Maps the reported field to its control. With CheckField::None no entry matches and the focus
    // stays where it is.
    const std::pair<CheckField, QWidget*> edits[] = {
        {CheckField::Number, edtMatIoID},      {CheckField::Locate, edtLocateID},    {CheckField::Customer, edtCustomerID},
        {CheckField::OutType, edtOutTypeID},   {CheckField::TranType, edttrantypeID}, {CheckField::Lines, dbgrdData}};
    for (const auto& [field, edit] : edits)
        if (field == focus)
            edit->setFocus();
    return ok;
}

// Asks once about a size pack that differs from the first one in stock for the goods. Lines
// without a code are passed over. If the second of three lines differs, the question comes there,
// and its answer is the result for the whole bill.
bool TfrmOutBill::StockPacksAccepted()
{
    if (!OutBillData::ChecksStockPacks(edtSoPaper->text()))
        return true;
    for (int row = 0; row < qryList->rowCount(); ++row) {
        if (qryList->value(row, kCode).toString().trimmed().isEmpty())
            continue;
        const QString pack = qryList->value(row, QStringLiteral("Model3")).toString().trimmed();
        if (pack == OutBillData::FirstStockModel3(qryList->value(row, QStringLiteral("MatID")).toString()).trimmed())
            continue;
        // Yes accepts every line that follows too.
        return ShowMsgBox(QStringLiteral("不是可以识别的库存配码,你确定要保存吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) ==
               IDYES;
    }
    return true;
}

// Runs through request.drawNumber, so it is OutBillData::Save that decides whether and when a
// number is drawn. With automatic prefixes the number is built from the chosen prefix, otherwise
// OutPoster supplies the next one.
QString TfrmOutBill::DrawBillNo()
{
    // The bill's warehouse code goes into the number; a fixed prefix takes none.
    const QString locate = edtLocateID->text().trimmed();
    if (gSettings.OptUseAutoPre)
        return GetNewBillNoWithPrefix(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), BillPrefix(), QDate(), locate);
    return OutPoster->NextBillNo(locate);
}

// Checks, saves and shows the bill again. The function passed to SavedNumber returns the stored
// number, and an empty text from any check means that nothing was saved.
void TfrmOutBill::btnSaveClick()
{
    if (!SaveMayStart())
        return;
    const QString number = SavedNumber([&]() -> QString {
        if (!HeaderLocateSavable(&OutBillData::UserMayUseLocate) || !ValidateBill())
            return {};
        const QString shown = IsNewBill ? edtMatIoID->text().trimmed() : ShownNumber();
        // Asks the database, not the label in the window, because the bill may have been posted
        // elsewhere since it was opened.
        if (!shown.isEmpty() && OutBillData::StoredState(shown) == OutBillData::Posted) {
            ShowMsgBox(QStringLiteral("已入帐的单据不能再保存"));
            return {};
        }
        if (!StockPacksAccepted())
            return {};
        // The return rules concern red bills only. They come after the field checks, so the codes
        // they look at belong to a bill that is otherwise complete.
        if (IsRedBill() && !CheckReturnAllowed())
            return {};
        // The prefix matters only when a number has to be drawn: a stored bill has one already,
        // and a typed number is used as it is.
        if (IsNewBill && shown.isEmpty() && gSettings.OptUseAutoPre && BillPrefix().isEmpty()) {
            ShowMsgBox(QStringLiteral("请输入单据前缀！"));
            return {};
        }
        OutBillData::SaveRequest request;
        request.header = HeaderRow();
        // Works on the row gathered just above and needs the same red and tax flags as
        // LinesForSave below, so that header and lines are signed alike.
        OutBillData::SignHeader(request.header, IsRedBill(), chkValueAdd->isChecked());
        request.lines = OutBillData::LinesForSave(*qryList, edtLocateID->text(), IsRedBill(), chkValueAdd->isChecked(),
                                                  gSettings.OptTaxRate);
        request.isNew = IsNewBill;
        request.caption = windowTitle();
        // The lines' total, as the footer sums it (a hidden column shows none).
        for (int row = 0; row < qryList->rowCount(); ++row)
            request.billTotal += Money::fromString(qryList->value(row, QStringLiteral("Total")).toString());
        // The contact as the customer's row gave it; a blank one completes nothing.
        request.linkNm = qryBill->value(0, QStringLiteral("LinkNM")).toString();
        request.tel = qryBill->value(0, QStringLiteral("Tel")).toString();
        request.address = qryBill->value(0, QStringLiteral("Address")).toString();
        request.shipTo = edtShipAddress->text();
        // Passed as a function, so the number is drawn during the save and not by a check that may
        // still refuse it.
        request.drawNumber = [this] { return DrawBillNo(); };
        return OutBillData::Save(request);
    });
    if (number.isEmpty())
        return; // the window keeps what was typed
    // The authorisation is used up only by a save that gave a number; a refused one keeps it for
    // the next try.
    BillSaved();
    LoadBill(number);
    // Has to follow LoadBill, which clears this flag.
    IsModified = true;
    gDialog.DialogConfirmed = 1;
    ShowMsgBox(QStringLiteral("保存成功!"));
}

// ---- audit, posting and packing

void TfrmOutBill::btnCheckClick()
{
    // An empty answer means the audit may go ahead. An unsaved bill is refused, and so is one
    // whose stored state is neither empty nor unaudited.
    const auto refusal = [](const QString& number) -> QString {
        if (number.isEmpty())
            return OutBillData::NotSavedYet;
        const QString state = OutBillData::StoredState(number);
        if (!state.isEmpty() && state != OutBillData::Unaudited)
            return OutBillData::AuditedTwice;
        return {};
    };
    if (!ConfirmedBillStep(btnCheck, refusal, QStringLiteral("要审核吗?"), OutBillData::Audit))
        return;
    {
        const QScopedValueRollback showing(m_showingHeader, true);
        // Shows the auditor at once, since the bill is not loaded again after this step.
        edtManager->setText(gLogin.CurrentUserName);
    }
    ShowBillState(OutBillData::Audited);
    // ShowBillState does not touch this button when the state locks the bill, so it is switched
    // off here.
    AllowButton(btnCheck, false);
}

void TfrmOutBill::btnConfirmClick()
{
    if (!CheckButtonRight(QStringLiteral("确认入帐")))
        return;
    // Taken once, so that the check, the posting and the reload all mean the same bill.
    const QString number = StoredNumber();
    const bool posted = ConfirmPosting(
        QStringLiteral("红字单"),
        [&]() -> QString {
            // The stored state is tested in turn: none or posted refuses outright. An unaudited
            // bill is refused only when the option demands an audit, the user is not a super user,
            // rights are checked and the right to confirm is absent. With the option off, the same
            // bill goes on to posting.
            const QString state = OutBillData::StoredState(number);
            if (state.isEmpty())
                return QStringLiteral("出货单未审核,不能入帐!");
            if (state == OutBillData::Posted)
                return QStringLiteral("此出货单已经入帐!");
            if (gSettings.OptOutConfirm && state == OutBillData::Unaudited && !gLogin.IsSuperUser && CheckRights &&
                !HasButtonRight(RightsText, QStringLiteral("确认审核")))
                return QStringLiteral("出货单必须经过审核才能入帐,请在出货单查询中进行审核!");
            return {};
        },
        [&] { return OutBillData::PostBill(number, PostPrompt); });
    if (!posted)
        return;
    // Shown again: the state, the poster and the lines as the book has them.
    LoadBill(number);
    gDialog.DialogConfirmed = 1;
    gDialog.DataSavedFlag = 1;
}

void TfrmOutBill::btnBoxClick()
{
    const QString number = StoredNumber();
    // Set before the right is checked, so the number is in gDialog even when the window is not
    // opened.
    gDialog.PickedValue = number;
    if (!CheckButtonRight(QStringLiteral("扫描装箱")))
        return;
    try {
        const QString state = OutBillData::StoredState(number);
        // An unsaved or unaudited bill is stopped only when packing requires an audit. The setting
        // is not asked for an audited or posted bill, because the second test is then skipped.
        if ((state.isEmpty() || state == OutBillData::Unaudited) && OutBillData::PackingNeedsAudit()) {
            ShowMsgBox(QStringLiteral("出货单尚未进行审核,不能开据装箱单!"));
            return;
        }
    } catch (const SqlError&) {
        return;
    }
    // The packing window opens with the user's rights of "BoxBill".
    OpenKeyedWindow(QStringLiteral("BoxBill"), number);
}

void TfrmOutBill::SpeedButton2Click()
{
    if (!CheckButtonRight(QStringLiteral("装箱差异")))
        return;
    // The box check opens with the user's rights of its function, never with none.
    OpenKeyedWindow(QStringLiteral("SupplySignStockOut"), StoredNumber());
}

void TfrmOutBill::btnFormSetClick()
{
    TfrmNewBaseBill::btnFormSetClick();
    if (!CheckButtonRight(btnFormSet))
        return;
    try {
        // Adds what the stored layout lacks before the editor opens on it. A failed query does not
        // keep the editor from opening.
        OutBillData::AddMissingLayoutRows();
    } catch (const SqlError&) {
    }
    // The focus tells which grid is meant. With the focus in the delivery grid only the price
    // rights are applied again; in any other place the layout of the bill's lines is edited.
    if (dbgrdSO->hasFocus() || dbgrdSO->isAncestorOf(QApplication::focusWidget()))
        ApplyPriceRights();
    else
        EditOutListLayout();
}

// ---- printing

void TfrmOutBill::buildPrints()
{
    using OutBillPrintData::Print;
    PrintButtonAsksFirst();
    // Found by its position as the second entry, so the menu must start with one item and the
    // separator. New print items go in front of it and design items at the end, which keeps the
    // two groups apart.
    QAction* separator = PrintMenu->actions().value(1);
    for (const OutBillPrintData::PrintKind& k : OutBillPrintData::PrintKinds()) {
        const Print p = k.print;
        // The plain bill uses the menu's two existing items. Each other kind gets a pair of its
        // own, named with the kind's suffix.
        QAction* print = popPrint;
        QAction* design = popTemplate;
        if (p != Print::Bill) {
            print = new QAction(k.caption, PrintMenu);
            PrintMenu->insertAction(separator, print);
            design = PrintMenu->addAction(k.design);
            print->setObjectName(QStringLiteral("popPrint%1").arg(k.suffix));
            design->setObjectName(QStringLiteral("popTemplate%1").arg(k.suffix));
        }
        connect(print, &QAction::triggered, this, [this, p] { PrintBill(p); });
        connect(design, &QAction::triggered, this, [this, p] { DesignTemplate(p); });
        m_printItems.insert(int(p), print);
        m_designItems.insert(int(p), design);
    }
    // One empty text for each colour slot. The colour print hands this list to FillColourPivot, so
    // it must have its full length before the first print.
    ColourSlots = QStringList(OutBillPrintData::ColourSlotCount, QString());
}

void TfrmOutBill::btnPrintClick()
{
    PopOutPrintMenu(StateLocked() && lblState->text().trimmed() == OutBillData::Posted);
}

// Works from what the window shows: the footers, the typed amount, the customer and the bill's own
// date. The callers check first that the amount can be read.
OutBillPrintData::BalanceFigures TfrmOutBill::printBalance() const
{
    OutBillPrintData::BalanceInput in;
    in.footers = LineFooters();
    in.redBill = IsRedBill();
    in.receivedBox = edtPayTotal->text();
    in.stateShown = StateLocked();
    in.recContainAll = gSettings.OptRecContainAll;
    return OutBillPrintData::PrintBalance(in, edtCustomerID->text().trimmed(), dtFillDate->date());
}

// Gives the report its data and answers whether the lines could be read. The totals are set for
// every kind. The colour print takes its rows and column titles from one pivot; the other kinds
// differ only in the statement for the lines.
bool TfrmOutBill::prepareDatasets(OutBillPrintData::Print print, RptReport& report,
                                  const OutBillPrintData::BalanceFigures& b)
{
    using namespace OutBillPrintData;
    const QString number = StoredNumber();
    report.setDataset(TotalsDataset, BalanceRow(b, LineFooters()));
    if (print == Print::Colours) {
        // Rows and titles come from the same call, so the columns of one match the headings of the
        // other.
        const ColourPivot pivot = FillColourPivot(number, ColourSlots);
        report.setDataset(LineDataset, pivot.rows);
        report.setDataset(ColourTitleDataset, pivot.titles);
        return true;
    }
    const SqlCondition statement = print == Print::ByModel         ? ByModelStatement(number)
                                   : print == Print::ByModelColour ? ByModelColourStatement(number)
                                                                   : LineStatement(number);
    const RptDatasetPtr rows = Rows(statement);
    if (!rows)
        return false;
    report.setDataset(LineDataset, rows);
    return true;
}

// Checks the received amount, builds the report on the kind's built-in layout and hands it to
// PrintSavedBill. The memos and data are filled in by the callback, which refuses the print when
// the lines cannot be read.
void TfrmOutBill::PrintBill(OutBillPrintData::Print print)
{
    using namespace OutBillPrintData;
    const PrintKind& kind = KindOf(print);
    if (!TypedAmount(edtPayTotal, BoxCaption(edtPayTotal)))
        return;
    RptReport report(BuiltInTemplate(print));
    PrintSavedBill(LinePrinter(kReportTitle, kind.suffixedValue), report, kind.suffix, [&](PrintMemos& memos) {
        // Worked out once and shared by the memos and the totals dataset, so both print the same
        // figures.
        const BalanceFigures b = printBalance();
        memos = Memos(b, LineFooters(), kind.quoteMemo);
        return prepareDatasets(print, report, b);
    });
}

void TfrmOutBill::DesignTemplate(OutBillPrintData::Print print)
{
    using namespace OutBillPrintData;
    const PrintKind& kind = KindOf(print);
    if (!TypedAmount(edtPayTotal, BoxCaption(edtPayTotal)))
        return;
    RptReport report(BuiltInTemplate(print));
    DesignBillTemplate(LinePrinter(kReportTitle, kind.suffixedValue), report, kind.suffix, [&](PrintMemos& memos) {
        const BalanceFigures b = printBalance();
        // Only the plain bill gets memo values in the designer; the other kinds get their datasets
        // alone. The answer of prepareDatasets is not used here, so a layout can be designed
        // without line rows.
        if (print == Print::Bill)
            memos = Memos(b, LineFooters(), kind.quoteMemo);
        prepareDatasets(print, report, b);
    });
}
