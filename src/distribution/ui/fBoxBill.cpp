/*
 * Packs the goods of one stock-out or supply bill into numbered boxes, by scanner or by hand, and
 * saves, deletes, prints and walks through those boxes. LoadBill fills header and lines from the
 * database; edits of the grid arrive in dsListDataChange, which sends codes to scanIntoLine or
 * enterStyleCode and then brings amounts and footer up to date. m_owner, fixed at construction,
 * chooses between the two kinds of bill. m_storedBoxId, m_state and IsNewBill together tell which
 * box is on screen, so LoadBill and startNewBox set all three.
 */
#include "fBoxBill.h"

#include "BoxBillData.h"
#include "BoxBillPrints.h"
#include "BoxScanRules.h"
#include "SupplyBillData.h"
#include "SupplyStates.h"
#include "fSupplySignStockOut.h"
#include "fSupplySignStockSupply.h"

#include "BillHeaderUi.h"
#include "BillLookups.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "PostingBill.h"
#include "Report.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"
#include "ZEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSoundEffect>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

namespace {

// The sound file's setting, directly under the user's root.
const QString kWavKey = QStringLiteral("\\frmboxbill");
const QString kWavName = QStringLiteral("WavPath");

// The length test admits names such as SIZE1 (five characters) and Size12 (six); a longer name
// that merely contains the word, such as PackSize, is no size column.
bool isSizeField(const QString& field)
{
    return (field.size() == 5 || field.size() == 6) && field.contains(QLatin1String("SIZE"), Qt::CaseInsensitive);
}

// A key that would change a cell: any character but Tab and Enter.
bool typesIntoCell(const QKeyEvent* key)
{
    // Qt gives arrow and function keys an empty text, so they pass as navigation and cause no read
    // of the bill's state in a stock-out box.
    return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Return &&
           key->key() != Qt::Key_Enter;
}

} // namespace

QPointer<TfrmBoxBill>& NewestBoxBillWindow()
{
    // The QPointer turns null by itself when the window is destroyed, so a caller must test it; an
    // older window that is still open does not take its place.
    static QPointer<TfrmBoxBill> newest;
    return newest;
}

TfrmBoxBill::TfrmBoxBill(QWidget* parent) : TfrmBoxBill(BoxBillData::BoxOwner::StockOut, parent) {}

TfrmBoxBill::TfrmBoxBill(BoxBillData::BoxOwner owner, QWidget* parent) : TfrmNewBaseBill(parent), m_owner(owner)
{
    setWindowTitle(BoxBillData::Caption);
    setObjectName(QStringLiteral("frmBoxBill"));
    buildHeader();
    buildButtons();
    buildPrintMenu();
    // These four stay null for supply boxes. FormShow, dbgrdDataKeyDown and PlayWav test for that,
    // so any further use of the panel needs the same test.
    pnlWav = nullptr;
    edtWavPath = nullptr;
    btnWavPath = nullptr;
    btnWavOK = nullptr;
    if (m_owner == BoxBillData::BoxOwner::StockOut)
        buildWavPanel();
    pgeData->setTabText(0, QStringLiteral("装箱明细"));
    chkBarCode->show();
    chkBarCode->setChecked(true);
    chkUniteGoods->show();
    connect(popSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    // Set at the end of the constructor, so the window constructed last is the newest one,
    // whichever kind of bill it packs.
    NewestBoxBillWindow() = this;
}

TfrmBoxBill::~TfrmBoxBill() = default;

void TfrmBoxBill::buildHeader()
{
    QGridLayout* grid = HeaderGrid();
    edtSupplyID = HeaderEdit("edtSupplyID", true);
    edtLocateIDIN = HeaderEdit("edtLocateIDIN");
    edtLocateNMIN = HeaderNameEdit("edtLocateNMIN");
    edtDes = HeaderEdit("edtDes");
    edtLocateNM->setReadOnly(true);
    edtTabNM->setEnabled(true);
    chkAllowQty = new QCheckBox(QStringLiteral("允许超数"), PanelContent);
    chkAllowQty->setObjectName(QStringLiteral("chkAllowQty"));

    m_pickEdits = {edtLocateID, edtLocateIDIN};
    // Ties the fields of the header row to their edits. State has no edit here: it lives in
    // m_state, which showState reads and headerRow writes back.
    m_bound = {{"BoxID", edtMatIoID},        {"SupplyID", edtSupplyID},     {"FillDate", dtFillDate},
               {"TabNM", edtTabNM},          {"Des", edtDes},               {"LocateIDOut", edtLocateID},
               {"LocateNMOut", edtLocateNM}, {"LocateIDIN", edtLocateIDIN}, {"LocateNMIN", edtLocateNMIN}};
    BillHeaderUi::ClearHeaderGrid(PanelContent, {lblState});
    PlaceHeaderField(0, 0, QStringLiteral("装箱单号"), edtMatIoID);
    const bool supply = m_owner == BoxBillData::BoxOwner::Supply;
    PlaceHeaderField(0, 1, supply ? QStringLiteral("配货单号") : QStringLiteral("出货单号"), edtSupplyID);
    PlaceHeaderField(0, 2, QStringLiteral("填发日期"), dtFillDate);
    PlaceHeaderField(1, 0, QStringLiteral("调出仓库"), edtLocateID, edtLocateNM);
    PlaceHeaderField(1, 1, QStringLiteral("调入仓库"), edtLocateIDIN, edtLocateNMIN);
    PlaceHeaderField(1, 2, QStringLiteral("检 货 人"), edtTabNM);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), PanelContent), 2, 0);
    grid->addWidget(edtDes, 2, 1, 1, 8);
    grid->addWidget(chkBarCode, 3, 0, 1, 3);
    grid->addWidget(chkAllowQty, 3, 3, 1, 2);
    grid->addWidget(chkUniteGoods, 3, 5, 1, 3);
    grid->addWidget(lblState, 0, 9, 2, 2);

    // Connected to textChanged, so a warehouse set by code, as in OpenForBill, runs the handler
    // just as typing does.
    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    BindHeaderName(edtLocateIDIN, edtLocateNMIN, &SupplyBillData::LocateName);
    if (!supply)
        connect(chkBarCode, &QCheckBox::clicked, this, [this] { chkBarCodeClick(); });
}

void TfrmBoxBill::buildButtons()
{
    btnLocate->hide();
    setButtonCaption(btnPageSetup, QStringLiteral(" 核对"));
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral(" 删除整单"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    // 打印 tests whether the bill may print before its menu opens.
    PrintButtonAsksFirst();
}

void TfrmBoxBill::buildPrintMenu()
{
    // The base's two items give way to the three prints and their templates.
    popPrint->setVisible(false);
    popTemplate->setVisible(false);
    // Each row holds the member that receives the action, its object name, its caption and its
    // handler. The row order is the menu order, which is why the numbers do not run in sequence.
    const QList<std::tuple<QAction**, const char*, const char*, void (TfrmBoxBill::*)()>> items{
        {&N2, "N2", "打印箱唛", &TfrmBoxBill::N2Click},
        {&N1, "N1", "打印装箱单明细", &TfrmBoxBill::N1Click},
        {&N3, "N3", "打印装箱单汇总", &TfrmBoxBill::N3Click},
        {&N5, "N5", "设置箱唛模板", &TfrmBoxBill::N5Click},
        {&N4, "N4", "设置装箱单明细", &TfrmBoxBill::N4Click},
        {&N6, "N6", "设置装箱单汇总", &TfrmBoxBill::N6Click}};
    int n = 0;
    for (const auto& [slot, name, caption, handler] : items) {
        // n is 0, 1 and 2 for the three prints, so the separator goes in just before the fourth
        // item, the first template. A print added above needs this 3 raised.
        if (n++ == 3)
            PrintMenu->addSeparator();
        QAction* a = PrintMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        *slot = a;
    }
}

void TfrmBoxBill::buildWavPanel()
{
    pnlWav = new QFrame(PanelRight);
    pnlWav->setObjectName(QStringLiteral("pnlWav"));
    pnlWav->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(pnlWav);
    row->addWidget(new QLabel(QStringLiteral("路径："), pnlWav));
    edtWavPath = new TZEdit(pnlWav);
    edtWavPath->setObjectName(QStringLiteral("edtWavPath"));
    row->addWidget(edtWavPath, 1);
    btnWavPath = new QPushButton(QStringLiteral("设置路径"), pnlWav);
    btnWavPath->setObjectName(QStringLiteral("btnWavPath"));
    btnWavOK = new QPushButton(QStringLiteral("确认"), pnlWav);
    btnWavOK->setObjectName(QStringLiteral("btnWavOK"));
    row->addWidget(btnWavPath);
    row->addWidget(btnWavOK);
    // The panel goes second in the right-hand column. If that layout were no box layout the cast
    // would give null, and the panel would stay a child of PanelRight without a place in the
    // layout.
    if (auto* right = qobject_cast<QBoxLayout*>(PanelRight->layout()))
        right->insertWidget(1, pnlWav);
    // Starts hidden; F11 in the grid shows it and 确认 hides it again.
    pnlWav->hide();
    connect(btnWavPath, &QPushButton::clicked, this, [this] { btnWavPathClick(); });
    connect(btnWavOK, &QPushButton::clicked, this, [this] { btnWavOKClick(); });
}

// ---- creation and showing a box

void TfrmBoxBill::FormCreate()
{
    KeyFieldName = QStringLiteral("BoxID");
    FooterTotalColumns = {QList<int>()};
    TfrmNewBaseBill::FormCreate();
    try {
        DescribeInserts(QStringLiteral("Box"), BoxBillData::HeaderColumns(), QStringLiteral("BoxList"),
                        BoxBillData::LineColumns());
        OpenEmptyBill(BoxBillData::LineLayout, SupplyBillData::ReadOnlyLineColumns);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    if (m_owner == BoxBillData::BoxOwner::StockOut)
        chkBarCode->installEventFilter(this);
    // LoadBill treats a header it does not find as a new box, so the window comes up with the
    // new-box defaults and an editable number.
    LoadBill(EmptyBillKey);
}

void TfrmBoxBill::FormShow()
{
    TfrmNewBaseBill::FormShow();
    StockColumnsSync = true;
    // The path counts only once 确认 has stored it.
    if (edtWavPath && RegistryKeyExists(RegRoot::CurrentUser, kWavKey + QLatin1Char('\\') + kWavName))
        edtWavPath->setText(RegReadString(RegRoot::CurrentUser, kWavKey, kWavName));
}

// Starts a box for the given bill: the number goes into the header, and the out and in warehouses
// are read from the stock-out or the supply bill. When that read fails the number stays and the
// warehouse edits keep what they held.
void TfrmBoxBill::OpenForBill(const QString& billNo)
{
    const QString no = billNo.trimmed();
    edtSupplyID->setText(no);
    try {
        const BoxBillData::StockOutBill bill = m_owner == BoxBillData::BoxOwner::Supply
                                                   ? BoxBillData::ReadSupplyBill(no)
                                                   : BoxBillData::ReadStockOutBill(no);
        edtLocateID->setText(bill.locateId);
        edtLocateIDIN->setText(bill.nextLocateId);
    } catch (const SqlError&) {
    }
    gDialog.PickedValue.clear();
    // Filling in the bill and its warehouses is no edit by the user. With Modified false, 核对
    // leaves an untouched box without asking whether to save it.
    Modified = false;
}

QString TfrmBoxBill::BoxNo() const
{
    return edtMatIoID->text().trimmed();
}

QString TfrmBoxBill::BillNo() const
{
    return edtSupplyID->text().trimmed();
}

void TfrmBoxBill::ReopenBill(const QString& number)
{
    OpenBillRows(BoxBillData::HeaderStatement(number), BoxBillData::LineStatement(number));
}

void TfrmBoxBill::reopenLines(const QString& boxId)
{
    CachedTableModel::Suspend quiet(*qryList);
    qryList->openStatement(BoxBillData::LineStatement(boxId));
}

void TfrmBoxBill::showHeader()
{
    // A new box is offered the placeholder number, today's date, the home warehouse and the
    // current user as packer.
    ShowBoundHeader({{QStringLiteral("BoxID"), BoxState::NewBoxPlaceholder},
                     {QStringLiteral("FillDate"), QDate::currentDate()},
                     {QStringLiteral("LocateIDOut"), gLogin.HomeLocateId},
                     {QStringLiteral("TabNM"), gLogin.CurrentUserName}});
    // The name of the out warehouse is looked up here from the code just shown. A failed lookup
    // leaves the name as it was and does not stop the load.
    if (IsNewBill) {
        try {
            edtLocateNM->setText(SupplyBillData::LocateName(edtLocateID->text()));
        } catch (const SqlError&) {
        }
    }
}

void TfrmBoxBill::showState()
{
    const bool locked = m_state == BoxState::Audited;
    // The label has one text only; whether it is visible tells the state. 新单 and the unaudited
    // state both count as not locked.
    lblState->setText(BoxState::Audited);
    // Only a locked box changes what may be done; the others just hide the
    // label, until 新单 opens the box again.
    lblState->setVisible(locked);
    if (!locked)
        return;
    SetLinesEditable(false);
    btnSave->setEnabled(false);
    btnRefresh->setEnabled(false);
    gDialog.DialogConfirmed = 1;
    gDialog.DataSavedFlag = 1;
}

// Shows the box with this number, or a new box when the header statement returns no row. The
// locked state is applied last, by showState, after header, lines, stock and footer are filled.
void TfrmBoxBill::LoadBill(const QString& boxId)
{
    const QString id = boxId.trimmed();
    try {
        qryBill->openStatement(BoxBillData::HeaderStatement(id));
        IsNewBill = qryBill->rowCount() == 0;
        if (IsNewBill) {
            // An empty stored number means that no saved box is being edited; scanIntoLine,
            // btnSaveClick and SpeedButton1Click depend on that.
            m_storedBoxId.clear();
            m_state = BoxState::Unaudited;
        } else {
            // The number comes from the row rather than from the parameter, so later saves and
            // deletes work with it as the database holds it.
            m_storedBoxId = qryBill->value(0, QStringLiteral("BoxID")).toString().trimmed();
            m_state = qryBill->value(0, QStringLiteral("State")).toString().trimmed();
            ApplyPriceRights();
        }
        showHeader();
        // A number that was not found opens the lines with the empty key and not with the number
        // asked for.
        reopenLines(IsNewBill ? EmptyBillKey : id);
        RefreshLineStock();
        UpdateFooterTotals();
    } catch (const SqlError&) {
    }
    // Only a new box may be given another number; that of a stored one is fixed.
    edtMatIoID->setEnabled(IsNewBill);
    // Comes after the loading, so that nothing filled in above counts as a change by the user.
    Modified = false;
    showState();
}

// ---- 新单, 保存, 删除整单, 格式

void TfrmBoxBill::startNewBox()
{
    reopenLines(EmptyBillKey);
    UpdateFooterTotals();
    // The bill, warehouses, date, packer and remark stay those of the last box.
    {
        // The flag is raised for the placeholder alone; the rollback object restores its former
        // value at the end of the block, whichever way the block is left.
        const QScopedValueRollback showing(m_showingHeader, true);
        edtMatIoID->setText(BoxState::NewBoxPlaceholder);
    }
    // headerRow sends this state with the next save. LoadBill starts a new box as Unaudited
    // instead; for showState the two are alike.
    m_state = BoxState::New;
    // Without this the next scan would still leave the previous box out of the boxed quantity,
    // although its goods are now packed in a box other than the one on screen.
    m_storedBoxId.clear();
    IsNewBill = true;
    Modified = false;
    edtMatIoID->setEnabled(true);
    // Undoes what showState switched off for a locked box: the lines, 保存 and btnRefresh.
    SetLinesEditable(true);
    btnSave->setEnabled(true);
    btnRefresh->setEnabled(true);
    lblState->hide();
}

void TfrmBoxBill::btnNewClick()
{
    TfrmNewBaseBill::btnNewClick();
    if (!CheckButtonRight(btnNew))
        return;
    startNewBox();
}

DataRow TfrmBoxBill::headerRow() const
{
    // For a saved box each column starts from its stored value, and the values on screen are laid
    // over it below. Columns without an edit thus survive a save; for a new box they start as
    // null.
    DataRow row;
    for (const QString& c : BoxBillData::HeaderColumns())
        row.insert(c, !IsNewBill && qryBill->rowCount() > 0 && qryBill->hasField(c) ? qryBill->value(0, c) : QVariant());
    row.insert(QStringLiteral("BoxID"), BoxNo());
    row.insert(QStringLiteral("SupplyID"), BillNo());
    row.insert(QStringLiteral("FillDate"), dtFillDate->date());
    row.insert(QStringLiteral("TabNM"), edtTabNM->text().trimmed());
    // The state goes back as it was loaded or started, so a save from this window does not by
    // itself lock or unlock a box.
    row.insert(QStringLiteral("State"), m_state);
    row.insert(QStringLiteral("Des"), edtDes->text());
    row.insert(QStringLiteral("LocateIDOut"), edtLocateID->text().trimmed());
    row.insert(QStringLiteral("LocateIDIN"), edtLocateIDIN->text().trimmed());
    return row;
}

// Gathers what the check needs from the header, has BoxBillData test it together with the lines,
// and puts the focus on the field it names. F::None is the only answer that lets the save go on.
bool TfrmBoxBill::ValidateBill()
{
    BoxBillData::BoxCheck check;
    check.inLocate = edtLocateIDIN->text();
    check.outLocate = edtLocateID->text();
    check.caption = windowTitle();
    check.homeLocate = gLogin.HomeLocateId;
    using F = BoxBillData::CheckField;
    F failed = F::None;
    {
        // The inner block ends the suspension before the footer is renewed and the focus moves.
        // The footer is renewed after a failed check as well.
        CachedTableModel::Suspend quiet(*qryList);
        failed = BoxBillData::ValidateBill(check, *qryList);
    }
    UpdateFooterTotals();
    FocusField(failed, {{F::InLocate, edtLocateIDIN}, {F::OutLocate, edtLocateID}, {F::Lines, dbgrdData}});
    return failed == F::None;
}

void TfrmBoxBill::btnSaveClick()
{
    if (!CheckButtonRight(btnSave))
        return;
    // The lambda returns the number under which the box was saved. The empty string returned after
    // a failed check means that nothing was saved.
    const QString number = SavedNumber([&]() -> QString {
        if (!ValidateBill())
            return {};
        BoxBillData::SaveRequest request;
        request.header = headerRow();
        request.lines = BoxBillData::LinesOf(*qryList);
        // The number on screen travels inside the header and the stored one beside it, so a save
        // can tell a new box, whose stored number is empty, from a saved one.
        request.storedBoxId = m_storedBoxId;
        request.owner = m_owner;
        request.logKind = windowTitle();
        request.logDescription =
            (m_owner == BoxBillData::BoxOwner::Supply ? QStringLiteral("配货单号") : QStringLiteral("出货单号")) + BillNo();
        return BoxBillData::Save(request);
    });
    ShowSavedBill(number);
}

void TfrmBoxBill::SpeedButton1Click()
{
    if (!CheckButtonRight(SpeedButton1))
        return;
    // Anything but Yes, so No and Cancel alike, keeps the box.
    if (ShowMsgBox(QStringLiteral("确认删除整份装箱单吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    bool deleted = false;
    try {
        // The stored number goes first, because the text of the edit need not be what the database
        // holds. The edit counts only when no stored box is open.
        deleted = BoxBillData::Delete(m_storedBoxId.isEmpty() ? BoxNo() : m_storedBoxId);
    } catch (const SqlError&) {
        deleted = false;
    }
    // After a deletion the window goes on with a new box for the same bill. A refusal or an SQL
    // error leaves the box on screen as it was.
    if (deleted)
        startNewBox();
}

void TfrmBoxBill::btnFormSetClick()
{
    TfrmNewBaseBill::btnFormSetClick();
    if (!CheckButtonRight(btnFormSet))
        return;
    // The lambda names the read-only columns again for the edited layout, the same set FormCreate
    // gives to OpenEmptyBill.
    EditLineLayout(BoxBillData::LineLayout, false,
                   [this] { SetColumnsReadOnly(SupplyBillData::ReadOnlyLineColumns); });
}

// ---- the walk and the box check

QString TfrmBoxBill::NeighbourBill(BillStep step)
{
    using S = BoxBillData::Step;
    // Anything that is not First, Prior or Next counts as Last.
    const S s = step == BillStep::First ? S::First
                : step == BillStep::Prior ? S::Prior
                : step == BillStep::Next  ? S::Next
                                          : S::Last;
    const QString found = BoxBillData::Neighbour(BillNo(), s, BoxNo());
    // Only a step past either end is told to the user; First and Last that find nothing return the
    // empty number in silence.
    if (found.isEmpty() && step == BillStep::Next)
        ShowMsgBox(QStringLiteral("已到了最后页!"));
    else if (found.isEmpty() && step == BillStep::Prior)
        ShowMsgBox(QStringLiteral("已到了最前页!"));
    return found;
}

// Leaves packing for the box check of the same bill: refuses a closed bill, offers to save what is
// unsaved, closes this window and opens the check window that belongs to the owner. A bill whose
// state cannot be read stops here too.
void TfrmBoxBill::btnPageSetupClick()
{
    if (!CheckButtonRight(btnPageSetup))
        return;
    const QString bill = BillNo();
    const bool supply = m_owner == BoxBillData::BoxOwner::Supply;
    try {
        if (billClosed()) {
            ShowMsgBox(supply ? QStringLiteral("配货单已入帐,不能再进行核对操作!")
                        : QStringLiteral("出货单已入帐,不能再进行核对操作!"));
            return;
        }
    } catch (const SqlError&) {
        return;
    }
    // Lines typed since the last save are not dropped unasked.
    if (Modified && !StateLocked()) {
        switch (ShowMsgBox(QStringLiteral("当前单据己修改,要保存吗？"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            // btnSaveClick returns nothing, so Modified tells how it went. Refused for want of the
            // right, for one, it comes back with the flag still true.
            btnSaveClick();
            if (Modified)
                return; // not saved: the lines stay
            break;
        // No goes on and gives up the unsaved lines; Cancel falls to the default and stays in the
        // window.
        case IDNO:
            break;
        default:
            return;
        }
    }
    // Rights, bill number and owner are copied into locals before close(), so the calls after it
    // need nothing from this window.
    const QString rights = RightsText;
    // What was not saved goes with the window, without a second question.
    reopenLines(EmptyBillKey);
    Modified = false;
    QWidget* owner = parentWidget();
    close();
    if (supply)
        OpenSupplySignStockSupply(owner, rights, bill);
    else
        OpenSupplySignStockOut(bill, rights);
}

// ---- header

void TfrmBoxBill::edtLocateIDChange()
{
    // Text set before the header query is open starts no lookup of the warehouse name.
    if (!qryBill->isOpen())
        return;
    ShowHeaderLocate(&SupplyBillData::LocateName, true, false, false);
}

void TfrmBoxBill::LookupHeaderField()
{
    // The warehouses of a locked box cannot be picked anew.
    if (m_state != BoxState::Audited)
        PickHeaderLocate({edtLocateID, edtLocateIDIN});
}

// QCheckBox goes down on the key press and toggles on the release, so both events are swallowed.
// FormCreate puts this filter on the check only for stock-out boxes. What neither this test nor
// HeaderPickEvent takes goes on to the base.
bool TfrmBoxBill::eventFilter(QObject* watched, QEvent* event)
{
    // The space bar never toggles the barcode mode.
    if (watched == chkBarCode && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return true;
    return HeaderPickEvent(watched, event) || TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- grid input

bool TfrmBoxBill::manualInputBarred() const
{
    // A reverse right: granted, it leaves only the scanner. Supply boxes know it not.
    return m_owner == BoxBillData::BoxOwner::StockOut && !gLogin.IsSuperUser && RightsTokens(RightsText).contains(QStringLiteral("条码输入"));
}

// Returns true when the key must not reach the cell. The tests run in a fixed order: the right to
// type by hand, the base's own handling, the closed bill, then the minus sign. The right concerns
// the size and quantity columns only, so codes can still be typed without it.
bool TfrmBoxBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    const QString field = FocusedField();
    if (typesIntoCell(key) && manualInputBarred() &&
        (field.contains(QLatin1String("Size"), Qt::CaseInsensitive) ||
         field.contains(QLatin1String("Qty"), Qt::CaseInsensitive))) {
        ShowMsgBox(QStringLiteral("你无手工输入权限！谢谢！"));
        return true;
    }
    const bool supply = m_owner == BoxBillData::BoxOwner::Supply;
    const bool swallowed = TfrmNewBaseBill::dbgrdDataKeyPress(key);
    // For a stock-out box a key the base has used up is finished. A supply box goes on, so that a
    // closed bill is reported even for such a key.
    if (swallowed && !supply)
        return true;
    // An issued supply bill takes no key at all, a posted stock-out bill no typing.
    if (!supply && !typesIntoCell(key))
        return false;
    try {
        if (closedForTyping()) {
            ShowMsgBox(supply ? QStringLiteral("配货单已入帐,不能再进行装箱操作!")
                        : QStringLiteral("出货单已入帐,不能再进行装箱操作!"));
            return true;
        }
    } catch (const SqlError&) {
        // When the state of the bill cannot be read, the key is refused as if the bill were
        // closed.
        return true;
    }
    if (swallowed || !typesIntoCell(key))
        return swallowed;
    // Refused in the size columns alone: a minus in SIZE3 stops here, one in PackQty passes.
    if (key->text() == QLatin1String("-") && isSizeField(field)) {
        ShowMsgBox(QStringLiteral("不允许输入负数！"));
        return true;
    }
    return false;
}

bool TfrmBoxBill::dbgrdDataKeyDown(QKeyEvent* key)
{
    // Without the sound panel, in a supply box, F11 goes to the base like any other key.
    if (key->key() == Qt::Key_F11 && pnlWav) {
        pnlWav->show();
        edtWavPath->setFocus();
        return true;
    }
    return TfrmNewBaseBill::dbgrdDataKeyDown(key);
}

void TfrmBoxBill::dbgrdDataDblClick()
{
    if (manualInputBarred()) {
        ShowMsgBox(QStringLiteral("你无手工输入权限！谢谢！"));
        return;
    }
    TfrmNewBaseBill::dbgrdDataDblClick();
}

void TfrmBoxBill::chkBarCodeClick()
{
    // clicked arrives after the toggle, so an unchecked box means the user has just switched
    // barcode mode off. setChecked does not emit clicked, so putting the check back does not call
    // this handler again.
    if (manualInputBarred() && !chkBarCode->isChecked()) {
        chkBarCode->setChecked(true);
        ShowMsgBox(QStringLiteral("你无此权限功能，谢谢！"));
    }
}

// Reads the database at each call and lets an SqlError through; its callers catch the error and
// then refuse the action.
bool TfrmBoxBill::billClosed() const
{
    return m_owner == BoxBillData::BoxOwner::Supply ? BoxBillData::SupplyIssued(BillNo())
                                                     : BoxBillData::StockOutPosted(BillNo());
}

bool TfrmBoxBill::closedForTyping()
{
    // A scanner types a whole barcode into one editor: the bill's state is
    // read at its first key, not at each of them.
    QWidget* focus = window()->focusWidget();
    // A cell editor is a child of the view's viewport, so a focus widget with that parent is an
    // open editor; in any other case there is none.
    QWidget* editor = focus && focus->parentWidget() == dbgrdData->view()->viewport() ? focus : nullptr;
    if (editor && editor == m_typingOpenIn)
        return false;
    const bool closed = billClosed();
    // Only an open answer is remembered, and only for this editor. A closed bill is asked again at
    // the next key, and a key pressed before an editor exists is not remembered either, so a
    // 13-character barcode costs one or two reads instead of 13.
    m_typingOpenIn = closed ? nullptr : editor;
    return closed;
}

// ---- scanning

void TfrmBoxBill::dsListDataChange(int row, const QString& field)
{
    // Changes without a field name, outside the rows, before the header is open or in a locked box
    // are ignored, and they do not set Modified.
    if (field.isEmpty() || row < 0 || row >= qryList->rowCount() || !qryBill->isOpen() || StateLocked() ||
        m_state == BoxState::Audited)
        return;
    Modified = true;
    // The grid is left to repaint what the scan changes: held updates would
    // end in a repaint of the whole grid at every scan.
    const bool supply = m_owner == BoxBillData::BoxOwner::Supply;
    // Turns false when the scan has dealt with the line completely or has refused it; the
    // recalculation below is then skipped.
    bool goOn = true;
    try {
        if (field.compare(QLatin1String("KCode"), Qt::CaseInsensitive) == 0)
            goOn = enterStyleCode(row);
        // A supply box compares only scanned codes with the bill; a typed size is just recomputed.
        else if (field.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0 ||
                 (!supply && field.contains(QLatin1String("Size"), Qt::CaseInsensitive)))
            goOn = scanIntoLine(row, field);
        // The row is tested again because a scan may have removed lines since the test at the top.
        if (goOn && row < qryList->rowCount()) {
            AcceptFirstMatch = false;
            // Three cases: PACKQTY or MODEL3 spreads the pack over the size columns; a size, a
            // price or the discount recalculates the line; a typed TOTAL stands as entered and
            // only renews the footer.
            const QString upper = field.toUpper();
            const bool spread = upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3");
            if (spread) {
                CachedTableModel::Suspend quiet(*qryList);
                Lines().SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
            }
            BoxScanRules::ApplyPriceEdit(Lines(), row, field);
            const bool recalc = upper.contains(QLatin1String("SIZE")) || upper == QLatin1String("PRICE") ||
                                upper == QLatin1String("QUOTEPRICE") || upper == QLatin1String("DISCOUNT");
            if (recalc)
                Lines().RecalcRow(row, GridColumns());
            // A new line has renewed the footer already.
            if (spread || recalc || upper == QLatin1String("TOTAL"))
                UpdateFooterTotals();
        }
    } catch (const SqlError&) {
        // shown and logged by the services
    }
}

// Removes a refused scan and puts the cursor back on a Code cell. Dropping row 4 of five leaves
// rows 0 to 3, and min(4, 3) picks 3; dropping row 1 stays on 1, where the following line has
// moved up. An empty grid gets no cursor.
void TfrmBoxBill::dropScannedLine(int row)
{
    {
        CachedTableModel::Suspend quiet(*qryList);
        qryList->removeRowAt(row);
    }
    UpdateFooterTotals();
    // The next scan goes into a new line.
    if (qryList->rowCount() > 0)
        SetCurrent(std::min(row, qryList->rowCount() - 1), QStringLiteral("Code"));
}

// Turns the code of a line into goods and a size column, compares planned with boxed quantity and
// acts on the verdict. It returns true only when the line was filled as a new one and
// dsListDataChange should go on with it; after a count, a drop or a code that was not accepted it
// returns false.
bool TfrmBoxBill::scanIntoLine(int row, const QString& field)
{
    using namespace BoxScanRules;
    // Read from Code even when a size cell was edited: the field says which column changed, the
    // code which goods they are.
    const QString typed = qryList->value(row, QStringLiteral("Code")).toString();
    if (typed.trimmed().isEmpty())
        return false;
    // A line that already carries goods is being changed, not scanned.
    const bool editing = !Lines().text(row, QStringLiteral("MatID")).trimmed().isEmpty();
    // The alias is resolved before the split, so goods and size are taken from the code the alias
    // stands for.
    const ScanTarget target = SplitScan(ResolveAlias(typed, m_owner), chkBarCode->isChecked(), field, m_owner);
    QString code = target.goodsText;
    if (!TakeGoodsMatch(FindGoodsCode(code), typed))
        return false;
    const QString column = target.column;
    if (column.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
        return false; // a plain code in barcode mode: the line stays as typed
    // Another line with the same goods comes first. Failing that, a line being edited whose code
    // is unchanged is its own match; otherwise found stays negative.
    int found = OtherLineOf(row, code);
    if (found < 0 && editing && Lines().text(row, QStringLiteral("Code")).trimmed().compare(code, Qt::CaseInsensitive) == 0)
        found = row;

    ScanFacts facts;
    facts.owner = m_owner;
    facts.column = column;
    // The box being edited counts with its lines in the grid, not with its saved ones.
    const ScanQtys qtys = PlannedAndBoxedQty(m_owner, BillNo(), code, column, m_storedBoxId);
    facts.planned = qtys.planned;
    facts.boxed = qtys.boxed;
    facts.found = found >= 0;
    facts.typed = editing && m_owner == BoxBillData::BoxOwner::StockOut;
    // What the box on screen already holds in that column, in the matching line if there is one.
    // For a stock-out box without 允许超数, planned 10 with 7 boxed and 3 held gives 7 + 3 >= 10, and
    // the option is read; with 2 held the sum is 9 and it is not.
    facts.held = Lines().money(found >= 0 ? found : row, column);
    facts.allowOver = chkAllowQty->isChecked();
    // The option is read only for a scan that may be refused as over quantity.
    facts.overQtyTold = m_owner == BoxBillData::BoxOwner::StockOut && !facts.allowOver &&
                        facts.boxed + facts.held >= facts.planned && OverQtyTold();
    // Judge gets the sound as a callback, so the warning is played from inside its decision and
    // not here.
    switch (Judge(facts, [this] { PlayWav(); })) {
    case ScanVerdict::Drop:
        dropScannedLine(row);
        return false;
    case ScanVerdict::Fill:
        fillScannedLine(row, code, false, column);
        return true;
    // The code after the switch uses found as a row index, so this verdict presumes that
    // facts.found was true.
    case ScanVerdict::Count:
        break;
    }
    {
        CachedTableModel::Suspend quiet(*qryList);
        // A scan adds one piece, so 3 held become 4. In an edited stock-out line the typed
        // quantity already stands in the cell, and adding one would count a piece too many.
        if (!editing || m_owner == BoxBillData::BoxOwner::Supply)
            qryList->setValue(found, column, (facts.held + Money::fromInt(1)).toPlainString());
        // Must come before the removal below, while found still points to the counted line.
        Lines().RecalcRow(found, GridColumns());
        // The scanned line itself goes once its goods are counted elsewhere.
        if (found != row && Lines().money(row, QStringLiteral("Qty")) <= Money()) {
            // Reached only when the scanned line carries no quantity of its own. The lines below
            // it move up by one: with row 2 removed, found 5 becomes 4.
            qryList->removeRowAt(row);
            if (found > row)
                --found;
        }
    }
    UpdateFooterTotals();
    // False, because the line at row may be gone or be another one by now, and amounts and footer
    // are already renewed.
    return false;
}

// Fills a line from an entry in KCode. Unlike scanIntoLine it neither looks for another line with
// the same goods nor compares quantities: goods that are found go into this very line.
bool TfrmBoxBill::enterStyleCode(int row)
{
    const QString typed = qryList->value(row, QStringLiteral("KCode")).toString();
    QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    // An empty alias means the text has none and is used as typed.
    if (const QString alias = TerminalData::Alias(text); !alias.isEmpty())
        text = alias;
    const BoxScanRules::ScanTarget target = BoxScanRules::SplitStyleCode(text, chkBarCode->isChecked());
    QString code = target.goodsText;
    if (!TakeGoodsMatch(FindGoodsCode(code), typed))
        return false;
    fillScannedLine(row, code, true, target.column);
    return true;
}

// Shared by a scanned code and a style code. The goods go in first, then the price, then the pack
// sizes; the footer is renewed at the end, so dsListDataChange need not do it for a Code or KCode
// change.
void TfrmBoxBill::fillScannedLine(int row, const QString& code, bool byStyleCode, const QString& column)
{
    GoodsFillContext ctx;
    ctx.locateId = edtLocateID->text();
    ctx.barcodeMode = chkBarCode->isChecked();
    ctx.sizeColumn = column;
    Lines().FillFromGoods(row, code, byStyleCode, ctx, GridColumns());
    BoxScanRules::PriceNewLine(Lines(), row);
    {
        CachedTableModel::Suspend quiet(*qryList);
        // A supply box leaves the warehouse name of a new line empty.
        if (m_owner == BoxBillData::BoxOwner::Supply)
            qryList->setValue(row, QStringLiteral("LocateNM"), QString());
        Lines().SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
    }
    UpdateFooterTotals();
    qryListAfterScroll();
}

// ---- the sound file

void TfrmBoxBill::btnWavPathClick()
{
    const QString chosen = WavPathAsker.OrReal(
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent, QStringLiteral("请选择"), QDir::homePath(),
                                                QStringLiteral("音频文件 (*.Wav *.wav *.WAV)"));
        },
        this);
    // Fills the edit only. PlayWav uses this text at once, but the next window sees the path only
    // after 确认.
    edtWavPath->setText(chosen);
}

void TfrmBoxBill::btnWavOKClick()
{
    RegWriteString(RegRoot::CurrentUser, kWavKey, kWavName, edtWavPath->text().trimmed());
    // The sub-key of the same name tells a stored path from none.
    QStringList none;
    // An empty list is written to the sub-key kWavKey\WavPath, the one FormShow looks for before
    // it reads the value. The two places must keep the same path.
    ReadWriteRegStrings(RegRoot::CurrentUser, kWavKey + QLatin1Char('\\') + kWavName, {}, none, false);
    pnlWav->hide();
}

void TfrmBoxBill::PlayWav()
{
    if (!edtWavPath)
        return;
    const QString path = edtWavPath->text().trimmed();
    // Any path with wav somewhere in it, in either case, is accepted if it exists; otherwise the
    // warning is silent and the scan goes on.
    if (!path.contains(QLatin1String("wav"), Qt::CaseInsensitive) || !QFileInfo::exists(path))
        return;
    // Made at the first sound, owned by the window and used again. The source is set at each play,
    // so a changed path takes effect without reopening.
    if (!m_sound)
        m_sound = new QSoundEffect(this);
    m_sound->setSource(QUrl::fromLocalFile(path));
    m_sound->play(); // without a sound device nothing is heard
}

// ---- prints

void TfrmBoxBill::btnPrintClick()
{
    // The tests stop at the first that settles the matter: the print option is read only for a
    // stock-out box with a bill number, and the posting only when the option is on. An SQL error
    // leaves the menu closed.
    try {
        // The option is read anew at each press; a supply bill's boxes print at any time.
        if (m_owner == BoxBillData::BoxOwner::StockOut && !BillNo().isEmpty() && BoxBillData::ConfirmCanPrintOn() && !BoxBillData::StockOutPosted(BillNo())) {
            ShowMsgBox(QStringLiteral("出货单暂未入帐，不允许打印本装箱单明细！"));
            return;
        }
    } catch (const SqlError&) {
        return;
    }
    PrintMenu->popup(QCursor::pos());
}

void TfrmBoxBill::fillMemos(RptReport& report) const
{
    // Totals print as amounts, as the lines above them do.
    const QString total = Money::fromString(GetFooterValue(QStringLiteral("Total"))).toString(2);
    // The order must match FooterMemos: amount in Chinese words, quantity, total, quote total.
    const QStringList values{AmountToChinese(total), GetFooterValue(QStringLiteral("Qty")), total,
                             Money::fromString(GetFooterValue(QStringLiteral("QuoteTotal"))).toString(2)};
    const QStringList& memos = BoxBillPrints::FooterMemos();
    // value(i) gives an empty string past the end of the list, so a memo without a value, like one
    // whose value is empty, prints 0.
    for (int i = 0; i < memos.size(); ++i)
        report.setMemo(memos[i], values.value(i).isEmpty() ? QStringLiteral("0") : values.value(i));
}

// The three prints of a box: the built-in layout, the rows, the template slot
// and whether the footer memos are filled.
struct TfrmBoxBill::BoxPrint {
    // Function pointers, so a BoxPrint describes a print without building its template or
    // statement; print and design do that when they run.
    RptTemplate (*builtIn)();
    SqlCondition (*statement)(const QString& boxId);
    QString slot;
    bool memos;
};

TfrmBoxBill::BoxPrint TfrmBoxBill::detailPrint()
{
    return {&BoxBillPrints::DetailTemplate, &BoxBillData::OpenDetailPrintQuery, QString(), true};
}

TfrmBoxBill::BoxPrint TfrmBoxBill::markPrint()
{
    return {&BoxBillPrints::MarkTemplate, &BoxBillData::OpenMarkPrintQuery, BoxBillData::MarkSlot, false};
}

TfrmBoxBill::BoxPrint TfrmBoxBill::summaryPrint()
{
    return {&BoxBillPrints::SummaryTemplate, &BoxBillData::OpenSummaryPrintQuery, BoxBillData::SummarySlot, true};
}

void TfrmBoxBill::print(const BoxPrint& kind)
{
    const SqlCondition statement = kind.statement(BoxNo());
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("报表 - "));
    if (!printer.MayPrint())
        return;
    if (BoxNo().isEmpty()) {
        ShowMsgBox(QStringLiteral("装箱单号为空，请先保存后再打印!"));
        return;
    }
    // Null rows end the print without a further message.
    RptDatasetPtr rows = BoxBillData::PrintRows(statement);
    if (!rows)
        return;
    RptReport report(kind.builtIn());
    report.setDataset(BoxBillData::PrintDataset, rows);
    // The memos are set on the report handed to the callback rather than on the local one, so the
    // values go into the report the printer is working with.
    printer.Print(report, kind.slot, true, [&](RptReport& r) {
        if (kind.memos)
            fillMemos(r);
    });
}

void TfrmBoxBill::design(const BoxPrint& kind)
{
    const SqlCondition statement = kind.statement(BoxNo());
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("报表 - "));
    if (!printer.MayDesign())
        return;
    RptReport report(kind.builtIn());
    // Unlike print, design goes on without rows and does not ask for a box number, so a template
    // can be edited with no data behind it.
    if (RptDatasetPtr rows = BoxBillData::PrintRows(statement))
        report.setDataset(BoxBillData::PrintDataset, rows);
    printer.Design(report, kind.slot, [&](RptReport& r) {
        if (kind.memos)
            fillMemos(r);
    });
}

// The handlers pair up: N1 and N4 share detailPrint, N2 and N5 markPrint, N3 and N6 summaryPrint.
// A change to one of these descriptions therefore reaches both the print and its template.
void TfrmBoxBill::N1Click()
{
    print(detailPrint());
}

void TfrmBoxBill::N2Click()
{
    print(markPrint());
}

void TfrmBoxBill::N3Click()
{
    print(summaryPrint());
}

void TfrmBoxBill::N4Click()
{
    design(detailPrint());
}

void TfrmBoxBill::N5Click()
{
    design(markPrint());
}

void TfrmBoxBill::N6Click()
{
    design(summaryPrint());
}
