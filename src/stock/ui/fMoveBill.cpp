/*
 * Edits one transfer bill: a header with an outgoing and an incoming warehouse, and lines that
 * each carry both sides themselves. A changed header warehouse is spread to the lines, and a
 * changed line cell passes through dsListDataChange, which takes goods codes, spreads packs over
 * sizes, checks the line's location and recalculates. Writes made by the code are wrapped in
 * Suspend so that they do not come back as user input, and m_showingHeader does the same for the
 * header while a bill is shown. Saving, posting and auditing go by the bill number to MoveBillData
 * or MovePoster, and after saving or posting the bill is read again from the database.
 */
#include "fMoveBill.h"

#include "BillHeaderUi.h"
#include "BillLineModel.h"
#include "BillLookups.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbRetry.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "PostingBill.h"
#include "ReportDataset.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "UMoveBill.h"
#include "ZEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>

using MoveBillData::Side;

namespace {

const QString kCode = QStringLiteral("Code");
// Columns the user never types into.
const QStringList kReadOnly{QStringLiteral("Name"), QStringLiteral("unit"), QStringLiteral("Model"),
                            QStringLiteral("LocateNMIn"), QStringLiteral("LocateNMOut")};

// Tells whether a change in this column alters the line's amounts. Names are compared in upper
// case, so entries in the list must be written that way. Every name containing SIZE counts: Size3
// becomes SIZE3 and matches, while Des does not.
bool isRecalcField(const QString& field)
{
    static const QStringList fields{QStringLiteral("COSTPRICE"), QStringLiteral("PRICE"), QStringLiteral("QUOTEPRICE"),
                                    QStringLiteral("DISCOUNT"),  QStringLiteral("PACKQTY"), QStringLiteral("MODEL3")};
    const QString upper = field.toUpper();
    return upper.contains(QLatin1String("SIZE")) || fields.contains(upper);
}

} // namespace

TfrmMoveBill::TfrmMoveBill(QWidget* parent) : TfrmNewBaseBill(parent), m_prompt(std::make_unique<PostingPrompt>())
{
    setWindowTitle(MoveBillData::Caption);
    setObjectName(QStringLiteral("frmMoveBill"));
    buildHeader();

    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 入帐"), QStringLiteral("审核入帐"));
    connect(btnConfirm, &QAbstractButton::clicked, this, [this] { btnConfirmClick(); });
    btnGMCheck = addToolButton(QStringLiteral("btnGMCheck"), QStringLiteral("总经理审核"), QStringLiteral("总经理审核"));
    connect(btnGMCheck, &QAbstractButton::clicked, this, [this] { btnGMCheckClick(); });
    btnLocate->hide();
    btnPageSetup->hide();
    chkBarCode->show();
    connect(popSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    connect(popPrint, &QAction::triggered, this, [this] { btnPrintClick(); });
    connect(popTemplate, &QAction::triggered, this, [this] { btnTemplateClick(); });
}

// Defined here, where the included headers give the full types that the unique_ptr members have to
// delete.
TfrmMoveBill::~TfrmMoveBill() = default;

void TfrmMoveBill::buildHeader()
{
    auto* grid = qobject_cast<QGridLayout*>(PanelContent->layout());
    auto label = [&](const QString& text, int row, int col) { grid->addWidget(new QLabel(text, PanelContent), row, col); };
    // Renames the label the base put in front of its warehouse edit, which on this bill is the
    // outgoing side. If the cell is empty or holds something else, nothing happens.
    if (QLayoutItem* outLabel = grid->itemAtPosition(1, 0))
        if (auto* l = qobject_cast<QLabel*>(outLabel->widget()))
            l->setText(QStringLiteral("调出仓库..."));

    edtLocateIDIn = HeaderEdit("edtLocateIDIn");
    edtLocateNMIn = HeaderEdit("edtLocateNMIn");
    // Display only: the name follows the number typed or picked beside it.
    edtLocateNMIn->setEnabled(false);
    edtDeliverNM = HeaderEdit("edtDeliverNM");
    edtAcceptNM = HeaderEdit("edtAcceptNM");
    edtManager = HeaderEdit("edtManager");
    edtDes = HeaderEdit("edtDes");
    edtGMCheck = HeaderEdit("edtGMCheck");

    // The base's check boxes move below the header rows.
    grid->removeWidget(chkBarCode);
    grid->removeWidget(chkUniteGoods);
    label(QStringLiteral("调入仓库..."), 2, 0);
    grid->addWidget(edtLocateIDIn, 2, 1);
    grid->addWidget(edtLocateNMIn, 2, 2, 1, 2);
    label(QStringLiteral("发 货 人"), 2, 4);
    grid->addWidget(edtDeliverNM, 2, 5);
    label(QStringLiteral("备    注"), 3, 0);
    grid->addWidget(edtDes, 3, 1, 1, 3);
    label(QStringLiteral("核 准 人"), 3, 4);
    grid->addWidget(edtAcceptNM, 3, 5);
    grid->addWidget(chkBarCode, 4, 0, 1, 4);
    label(QStringLiteral("收 货 人"), 4, 4);
    grid->addWidget(edtManager, 4, 5);
    grid->addWidget(chkUniteGoods, 5, 0, 1, 4);
    label(QStringLiteral("总 经 理"), 5, 4);
    grid->addWidget(edtGMCheck, 5, 5);

    // Pairs each header column with its edit, for showing a bill as well as for collecting it
    // again. The two warehouse names are not among them; showHeader() fills those from the query.
    // A new header column needs an entry here to be shown and saved.
    m_bound = {{QStringLiteral("MatIOID"), edtMatIoID},      {QStringLiteral("FillDate"), dtFillDate},
               {QStringLiteral("LocateIDOut"), edtLocateID}, {QStringLiteral("LocateIDIN"), edtLocateIDIn},
               {QStringLiteral("TabNM"), edtTabNM},          {QStringLiteral("DeliverNM"), edtDeliverNM},
               {QStringLiteral("AcceptNM"), edtAcceptNM},    {QStringLiteral("Manager"), edtManager},
               {QStringLiteral("Des"), edtDes},              {QStringLiteral("GMCheck"), edtGMCheck}};
    // Only a super user types into these; the pickers still fill them.
    m_lockedEdits = {edtLocateID, edtManager, edtDeliverNM, edtTabNM, edtGMCheck};

    // textChanged also fires when code sets the text, not only when the user types; that is why
    // both handlers test m_showingHeader.
    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    connect(edtLocateIDIn, &QLineEdit::textChanged, this, [this] { edtLocateIDInChange(); });
}

// ---- creation and showing a bill

void TfrmMoveBill::FormCreate()
{
    // Set before the base's FormCreate runs, so that it finds the key already named.
    KeyFieldName = QStringLiteral("MatIOID");
    FooterTotalColumns = {QList<int>()};
    TfrmNewBaseBill::FormCreate();
    // The poster gets a plain pointer to the prompt; the window keeps ownership, so the prompt has
    // to live as long as the poster.
    MovePoster = std::make_unique<TUMoveBill>(m_prompt.get());
    try {
        OpenEmptyBill(MoveBillData::LineLayout, kReadOnly, false);
        setDefaults();
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    // Cleared after the defaults were filled in, since an untouched new bill must not count as
    // changed.
    Modified = false;
    IsNewBill = true;
}

void TfrmMoveBill::setDefaults()
{
    edtLocateID->setText(gLogin.HomeLocateId);
    // Called by hand because setText signals nothing when the text stays the same, for example at
    // a second new bill from the same warehouse; the name still has to be looked up and spread to
    // the lines.
    edtLocateIDChange();
    edtLocateIDIn->setText(QStringLiteral("1"));
    edtLocateIDInChange();
    edtTabNM->setText(gLogin.CurrentUserName);
    dtFillDate->setDate(QDate::currentDate());
}

void TfrmMoveBill::ReopenBill(const QString& number)
{
    // An SqlError is not caught here but left to the caller. The rows must be open before
    // showHeader() and the totals, which read them.
    OpenBillRows(MoveBillData::HeaderStatement(number), MoveBillData::LineStatement(number));
    showHeader();
    UpdateFooterTotals();
}

void TfrmMoveBill::showHeader()
{
    // While the flag is set the two warehouse handlers return at once. Otherwise filling the edits
    // would spread the header's warehouse over the lines and overwrite the locations stored with
    // them. The rollback restores the flag on an exception too.
    const QScopedValueRollback showing(m_showingHeader, true);
    ShowBoundHeader();
    edtLocateNM->setText(qryBill->value(0, QStringLiteral("LocateNM")).toString());
    edtLocateNMIn->setText(qryBill->value(0, QStringLiteral("LocateNMIn")).toString());
}

DataRow TfrmMoveBill::headerRow() const
{
    return BoundHeaderRow(MoveBillData::HeaderColumns());
}

void TfrmMoveBill::ShowBillState(const QString& state)
{
    ShowPostedState(state, MoveBillData::Posted, MoveBillData::Void, btnConfirm);
}

void TfrmMoveBill::LoadBill(const QString& MatIOID)
{
    const QString number = MatIOID.trimmed();
    // A blank number changes nothing: the window keeps the bill it shows.
    if (number.isEmpty())
        return;
    try {
        IsNewBill = false;
        ShowLoadedBill(number);
    } catch (const SqlError&) {
    }
}

// ---- header look-ups and changes

void TfrmMoveBill::LookupHeaderField()
{
    // The callback gets the edit that has the focus and returns the picked text. Warehouses and
    // staff have their pickers; for the remaining edits it returns an empty text, the audit name
    // among them, which is filled by btnGMCheckClick().
    PickHeaderField([&](QWidget* focused) -> QString {
        QString picked;
        if (focused == edtLocateID || focused == edtLocateIDIn) {
            picked = LocatePicker()(this);
        } else if (focused == edtManager || focused == edtDeliverNM || focused == edtTabNM || focused == edtAcceptNM) {
            picked = PickStaff();
        } else {
            return {};
        }
        return picked;
    });
}

void TfrmMoveBill::edtLocateIDChange()
{
    if (m_showingHeader)
        return;
    try {
        const QString name = MoveBillData::LocateName(edtLocateID->text());
        edtLocateNM->setText(name);
        // While a number is being typed it often matches no warehouse. The shown name is then
        // blank, but the lines keep their outgoing side until a known number is reached.
        if (!name.isEmpty())
            MoveBillData::SpreadHeaderLocate(*qryList, Side::Out, edtLocateID->text(), name);
    } catch (const SqlError&) {
    }
}

void TfrmMoveBill::edtLocateIDInChange()
{
    if (m_showingHeader)
        return;
    // The handler runs at each keystroke, so a failed look-up ends here and does not leave the
    // signal as an exception.
    try {
        const QString name = MoveBillData::LocateName(edtLocateIDIn->text());
        edtLocateNMIn->setText(name);
        MoveBillData::SpreadHeaderLocate(*qryList, Side::In, edtLocateIDIn->text(), name);
    } catch (const SqlError&) {
    }
}

bool TfrmMoveBill::eventFilter(QObject* watched, QEvent* event)
{
    if (HeaderEditDoubleClicked(watched, event))
        return true;
    auto* w = qobject_cast<QWidget*>(watched);
    // Limits the key handling below to the header; keys pressed in the line grid go on to the
    // base.
    const bool inHeader = w && PanelContent->isAncestorOf(w);
    if (inHeader && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves on like Tab. It is tested before the lock, so that it also leads out of a
        // locked edit.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_F2 && w == edtLocateIDIn) {
            LookupHeaderField();
            return true;
        }
        const bool moves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Swallows every other key in a locked edit unless the user is a super user. Tab and
        // Backtab get through, or the focus would be caught there. F2 is swallowed as well, which
        // leaves the double-click as the way to the picker.
        if (!gLogin.IsSuperUser && !moves && m_lockedEdits.contains(w))
            return true;
    }
    return TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- line entry

void TfrmMoveBill::RecalcRow()
{
    MoveBillData::RecalcLine(*qryList, CurrentRow());
}

bool TfrmMoveBill::SpreadPackSizes(const QString& SizePrefix, const QString& QtyField)
{
    const int row = CurrentRow();
    // Without a current row, or when nothing was spread, the line is not recalculated and the
    // caller gets false.
    if (row < 0 || !Lines().SpreadPackSizes(row, SizePrefix, QtyField, GridColumns()))
        return false;
    MoveBillData::RecalcLine(*qryList, row);
    return true;
}

void TfrmMoveBill::fillFromGoods(int row, const DataRow& goods)
{
    // Keeps these writes from being taken for typed input; the code column in particular would
    // start another goods entry for the same row.
    CachedTableModel::Suspend quiet(*qryList);
    for (auto it = goods.constBegin(); it != goods.constEnd(); ++it)
        if (qryList->hasField(it.key()))
            qryList->setValue(row, it.key(), it.value());
    // Written after the goods fields, so that the header's warehouses win over any field of the
    // same name in the goods row.
    qryList->setValue(row, QStringLiteral("LocateIDOut"), edtLocateID->text().trimmed());
    qryList->setValue(row, QStringLiteral("LocateNMOut"), edtLocateNM->text());
    qryList->setValue(row, QStringLiteral("LocateIDIN"), edtLocateIDIn->text().trimmed());
    qryList->setValue(row, QStringLiteral("LocateNMIn"), edtLocateNMIn->text());
    const QString matId = goods.value(QStringLiteral("MatID")).toString();
    const QString model = goods.value(QStringLiteral("Model")).toString();
    const QString pack = goods.value(QStringLiteral("Model3")).toString();
    // The shelf place belongs to goods and warehouse together, so the same goods are looked up
    // twice, once for each side.
    qryList->setValue(row, QStringLiteral("Locate1Out"), GetBinLocation(matId, model, pack, edtLocateID->text().trimmed()));
    qryList->setValue(row, QStringLiteral("Locate1IN"), GetBinLocation(matId, model, pack, edtLocateIDIn->text().trimmed()));
}

bool TfrmMoveBill::EnterGoodsCode(int row)
{
    QString code, sizeColumn;
    bool barcode = false;
    // Turns what was typed into a goods code and says whether it was a barcode and which size
    // column it stands for. False means there is nothing to enter.
    if (!TypedGoods(row, code, sizeColumn, barcode))
        return false;
    const DataRow goods = MoveBillData::GoodsLine(code, edtLocateID->text());
    // Unknown goods end the entry before the row is touched.
    if (goods.isEmpty())
        return false;
    // May settle the entry by itself, in which case the row is not filled. The callback
    // recalculates the line it is given, which need not be this one.
    if (!TakeScannedLine(row, code, sizeColumn, barcode, [this](int line) { MoveBillData::RecalcLine(*qryList, line); }))
        return false;
    fillFromGoods(row, goods);
    // A scan stands for one piece: the size column it names, the quantity and the pack count all
    // start at 1.
    if (barcode) {
        CachedTableModel::Suspend quiet(*qryList);
        for (const QString& field : {sizeColumn, QStringLiteral("Qty"), QStringLiteral("PackQty")})
            qryList->setValue(row, field, QStringLiteral("1"));
    }
    {
        CachedTableModel::Suspend quiet(*qryList);
        // The block ends the suspension before the recalculation, which has to come last because
        // it works from the quantities filled in above.
        Lines().SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
    }
    MoveBillData::RecalcLine(*qryList, row);
    UpdateFooterTotals();
    // Filling a row does not move the cursor, so what otherwise follows a change of row is started
    // by hand.
    qryListAfterScroll();
    return true;
}

void TfrmMoveBill::dsListDataChange(int row, const QString& field)
{
    // Some changes are to be ignored; they must not mark the bill as modified either, hence the
    // test before the flag.
    if (!LineFieldTakesChange(row, field))
        return;
    Modified = true;
    // A goods code takes its own path and skips the steps below; EnterGoodsCode() recalculates the
    // line and the totals itself.
    if (field.compare(kCode, Qt::CaseInsensitive) == 0) {
        GoodsCodeTyped(row);
        return;
    }
    const QString upper = field.toUpper();
    try {
        // A new pack count or pack rewrites the size columns. This is done quietly, since both
        // fields are in the recalculation list and the single RecalcLine at the end covers all
        // sizes together.
        if (upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3")) {
            CachedTableModel::Suspend quiet(*qryList);
            Lines().SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
        }
        // One flag selects the side, and with it the header warehouse the line is measured
        // against: an incoming location is checked against the incoming header, an outgoing one
        // against the outgoing.
        const bool in = upper == QLatin1String("LOCATEIDIN");
        if (in || upper == QLatin1String("LOCATEIDOUT")) {
            const MoveBillData::LocateCheck check =
                in ? MoveBillData::ApplyLineLocate(*qryList, row, Side::In, edtLocateIDIn->text(), edtLocateNMIn->text())
                   : MoveBillData::ApplyLineLocate(*qryList, row, Side::Out, edtLocateID->text(), edtLocateNM->text());
            // Two outcomes are told to the user: the location does not exist, or it exists but
            // does not belong to the header's warehouse. Every other result passes silently.
            if (check == MoveBillData::LocateCheck::Unknown)
                ShowMsgBox(QStringLiteral("没有此库位"));
            else if (check == MoveBillData::LocateCheck::OutsideHeader)
                ShowMsgBox(in ? QStringLiteral("调入明细仓库必须是主仓库下的某库位")
                        : QStringLiteral("明细仓库必须是主仓库下的某库位"));
        }
    } catch (const SqlError&) {
        // After a failed look-up the recalculation is skipped, but the bill already counts as
        // modified.
        return;
    }
    // A change in Size3 or Discount gets this far and renews the amounts and the footer; a change
    // in a remark has only set the modified flag.
    if (isRecalcField(field)) {
        MoveBillData::RecalcLine(*qryList, row);
        UpdateFooterTotals();
    }
}

QPair<QString, QString> TfrmMoveBill::LineLocateColumns() const
{
    // The number and name columns go together as a pair. Only focus in one of the two incoming
    // columns selects the incoming pair; from any other column the outgoing one is meant.
    const QString focused = FocusedField();
    const bool in = focused.compare(QLatin1String("LocateIDIN"), Qt::CaseInsensitive) == 0 ||
                    focused.compare(QLatin1String("LocateNMIn"), Qt::CaseInsensitive) == 0;
    if (in)
        return {QStringLiteral("LocateIDIN"), QStringLiteral("LocateNMIn")};
    return {QStringLiteral("LocateIDOut"), QStringLiteral("LocateNMOut")};
}

// ---- new, save, post, audit

void TfrmMoveBill::btnNewClick()
{
    StartNewBill();
}

bool TfrmMoveBill::ValidateBill()
{
    bool hasGoods = false;
    // Stops at the first line with a goods code. Lines whose code is blank do not count, so a bill
    // made up of empty rows is treated as having no goods.
    for (int row = 0; row < qryList->rowCount() && !hasGoods; ++row)
        hasGoods = !qryList->value(row, kCode).toString().trimmed().isEmpty();
    const std::optional<MoveBillData::Refusal> refusal =
        MoveBillData::ValidateBill(edtLocateID->text(), edtLocateIDIn->text(), hasGoods, windowTitle());
    // No refusal in the optional means the bill may be saved.
    if (!refusal)
        return true;
    ShowMsgBox(refusal->message);
    using F = MoveBillData::Field;
    // Translates the refused field into the control the user has to correct and puts the focus
    // there once the message is closed.
    FocusField(refusal->field, {{F::LocateOut, edtLocateID}, {F::LocateIn, edtLocateIDIn}, {F::Lines, dbgrdData}});
    return false;
}

void TfrmMoveBill::btnSaveClick()
{
    if (!CheckButtonRight(btnSave))
        return;
    // The callback does the checks and the saving; an empty number from it stands for refused or
    // not saved.
    const QString number = SavedNumber([&]() -> QString {
        // The right to use the warehouse is tested first, and when that fails the bill itself is
        // not validated, so the user gets one message and not two.
        if (!HeaderLocateSavable(&MoveBillData::UserMayUseLocate) || !ValidateBill())
            return {};
        MoveBillData::SaveRequest request;
        request.header = headerRow();
        request.lines = MoveBillData::LinesForSave(*qryList, edtLocateID->text());
        request.isNew = IsNewBill;
        request.caption = windowTitle();
        return MoveBillData::Save(request);
    });
    if (number.isEmpty())
        return; // the window keeps what was typed
    // Reached only after a successful save. The bill is then read back under the returned number,
    // which a new bill may not have had before.
    Modified = false;
    ReopenSavedBill(number);
}

void TfrmMoveBill::btnConfirmClick()
{
    const QString number = PostStoredBill(
        QStringLiteral("此调拨单已经入帐!"),
        [](const QString& n) { return MoveBillData::StoredState(n) == MoveBillData::Posted; },
        [this](const QString& n) { return MovePoster->PostBill(n); });
    if (number.isEmpty())
        return;
    // The posting is already done here. If reading the bill again fails, the window still has to
    // show it as posted, so the error is swallowed and the state set below.
    try {
        ReopenBill(number);
    } catch (const SqlError&) {
    }
    ShowBillState(MoveBillData::Posted);
}

void TfrmMoveBill::btnGMCheckClick()
{
    if (!CheckButtonRight(QStringLiteral("总经理审核")))
        return;
    const QString number = StoredNumber();
    // The audit is written to the stored bill, so one without a number has to be saved first.
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("单号为空,不能进行总经理审核!"));
        return;
    }
    try {
        // The name appears in the edit only after it was stored; when storing is refused or fails,
        // the header stays as it was.
        if (!MoveBillData::SetGMCheck(number, gLogin.CurrentUserName))
            return;
    } catch (const SqlError&) {
        return;
    }
    edtGMCheck->setText(gLogin.CurrentUserName);
    ShowMsgBox(QStringLiteral("审核成功!"));
}

// ---- print, navigation and layout

void TfrmMoveBill::btnPrintClick()
{
    RptReport report(MoveBillData::PrintTemplate());
    PrintSavedBill(GoodsPrinter(this, dbgrdData, QStringLiteral("报表 - ")), report, QString(), [&](PrintMemos& memos) {
        // The printed rows are read from the database by number, while the sums below come from
        // the lines in the window. Without rows the callback returns false.
        const RptDatasetPtr rows = MoveBillData::PrintRows(StoredNumber());
        if (!rows)
            return false;
        report.setDataset(MoveBillData::PrintDataset, rows);
        // The bill's sums in Money, whatever columns the grid shows.
        Money qty, total;
        for (int row = 0; row < qryList->rowCount(); ++row) {
            // Rows without a goods code are left out of the sums, as they are in the check before
            // saving.
            if (qryList->value(row, kCode).toString().trimmed().isEmpty())
                continue;
            // Two lines of 2 and 3 pieces at 10.50 and 4.50 give a quantity of 5 and a total
            // printed as 15.00.
            qty += Money::fromString(qryList->value(row, QStringLiteral("Qty")).toString());
            total += Money::fromString(qryList->value(row, QStringLiteral("Total")).toString());
        }
        // The total is withheld with the line totals; the tie outlives the
        // stored layout loaded later, the texts are filled into that layout.
        report.setMemo(QStringLiteral("CalcMemo11"), QString(), QStringLiteral("Total"));
        memos << qMakePair(QStringLiteral("MEMOBigTotal"), AmountToChinese(total.toString(2)))
              << qMakePair(QStringLiteral("MEMOQtyTotal"), qty.toPlainString())
              << qMakePair(QStringLiteral("CalcMemo11"), total.toString(2))
              << qMakePair(QStringLiteral("MEMONotPayTotal"), QStringLiteral("0.00"));
        return true;
    });
}

void TfrmMoveBill::btnTemplateClick()
{
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("报表 - "));
    // Checked before anything is loaded, so without the right no statement is run.
    if (!printer.MayDesign())
        return;
    RptReport report(MoveBillData::PrintTemplate());
    try {
        // Rows are welcome but not required: for a bill with no stored rows, or after a failed
        // query, the designer opens without data.
        if (const RptDatasetPtr rows = MoveBillData::PrintRows(StoredNumber()))
            report.setDataset(MoveBillData::PrintDataset, rows);
    } catch (const SqlError&) {
    }
    printer.Design(report, QString());
}

QString TfrmMoveBill::NeighbourBill(BillStep step)
{
    // The step starts from the number shown in the window, so it is the displayed bill that
    // decides what comes next.
    return MoveBillData::Neighbour(step, ShownNumber());
}

void TfrmMoveBill::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    TfrmNewBaseBill::btnFormSetClick();
    // The callback marks the looked-up columns read-only again, because columns built from a
    // changed layout do not bring that setting with them.
    EditLineLayout(MoveBillData::LineLayout, true, [this] { SetColumnsReadOnly(kReadOnly); });
}
