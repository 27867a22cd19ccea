/*
 * Runs the entry window of a stock-in bill, from typing or importing through saving, posting and
 * printing. The header lives in edit controls tied to columns by m_bound, the lines in qryList,
 * and the stored header in qryBill. Typed cells arrive in dsListDataChange, which fills goods,
 * prices and stock figures around them. Saving gathers controls and lines into one request, then
 * reopens the stored bill, and posting works on the stored number. The flags IsNewBill,
 * OrderImported and m_showingHeader steer how a save, an import and the change handlers behave.
 */
#include "fINBill.h"

#include "InBillData.h"
#include "InBillPrints.h"

#include "AccountingPeriod.h"
#include "BillHeaderUi.h"
#include "BillNumbering.h"
#include "BillLineModel.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "GeneralRoutines.h"
#include "GoodsLabels.h"
#include "GoodsPrinter.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "PostingBill.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TreeCodes.h"
#include "UInBill.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fBillViewEx.h"
#include "fInType.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCode = QStringLiteral("Code");
const QString kRed = QStringLiteral("√");
// The default of INKind, set for a new bill and again before a save that finds the box empty.
const QString kFormalKind = QStringLiteral("正式入库");

} // namespace

// Only controls and connections are made here; the first statements run in FormCreate. The posting
// prompt is created already, because the poster built there receives a plain pointer to it and the
// prompt has to outlive that poster.
TfrmInBill::TfrmInBill(QWidget* parent) : TfrmNewBaseBill(parent), m_prompt(std::make_unique<PostingPrompt>())
{
    setWindowTitle(QStringLiteral("入库单"));
    setObjectName(QStringLiteral("frmInBill"));
    buildHeader();

    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 入帐"), QStringLiteral("审核"));
    connect(btnConfirm, &QAbstractButton::clicked, this, [this] { btnConfirmClick(); });
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral(" 导入"), QStringLiteral("从采购订单导入"));
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { edtPoPaperDblClick(); });
    buildPrints();
    btnLocate->hide();
    btnPageSetup->hide();
    chkBarCode->show();
    chkUniteGoods->show();
    connect(popSave, &QAction::triggered, this, [this] { btnSaveClick(); });
}

// Defined here rather than in the header because the unique_ptr members need the complete types of
// what they delete.
TfrmInBill::~TfrmInBill() = default;

void TfrmInBill::buildHeader()
{
    // The base must already have given PanelContent a QGridLayout; the cast yields null for
    // another kind of layout, and each addWidget below would then fail.
    auto* grid = qobject_cast<QGridLayout*>(PanelContent->layout());
    auto edit = [this](const char* name, bool enabled = true) {
        auto* e = new TZEdit(PanelContent);
        e->setObjectName(QString::fromLatin1(name));
        e->setEnabled(enabled);
        return e;
    };
    auto label = [&](const QString& text, int row, int col) { grid->addWidget(new QLabel(text, PanelContent), row, col); };

    edtInTypeID = edit("edtInTypeID");
    edtInTypeNM = edit("edtInTypeNM");
    edtInTypeNM->setReadOnly(true);
    edtProviderID = edit("edtProviderID");
    edtProviderNM = edit("edtProviderNM");
    edtProviderNM->setReadOnly(true);
    edtDes = edit("edtDes");
    lblPO = new QLabel(PanelContent);
    lblPO->setObjectName(QStringLiteral("lblPO"));
    edtPoPaper = edit("edtPoPaper");
    edtPurchaser = edit("edtPurchaser");
    edtManager = edit("edtManager");
    edtManager->setReadOnly(true);
    edtAcceptNM = edit("edtAcceptNM");
    edtAcceptNM->setReadOnly(true);

    label(QStringLiteral("入库类型*"), 3, 0);
    grid->addWidget(edtInTypeID, 3, 1);
    grid->addWidget(edtInTypeNM, 3, 2, 1, 2);
    label(QStringLiteral("供 应 商*"), 4, 0);
    grid->addWidget(edtProviderID, 4, 1);
    grid->addWidget(edtProviderNM, 4, 2, 1, 2);
    label(QStringLiteral("备    注"), 5, 0);
    grid->addWidget(edtDes, 5, 1, 1, 3);
    grid->addWidget(lblPO, 6, 0);
    grid->addWidget(edtPoPaper, 6, 1, 1, 3);

    auto* made = new QGroupBox(QStringLiteral(" 制单信息 "), PanelContent);
    made->setObjectName(QStringLiteral("grpMade"));
    auto* madeGrid = new QGridLayout(made);
    madeGrid->addWidget(new QLabel(QStringLiteral("采购员"), made), 0, 0);
    madeGrid->addWidget(edtPurchaser, 0, 1);
    madeGrid->addWidget(new QLabel(QStringLiteral("入帐人"), made), 1, 0);
    madeGrid->addWidget(edtManager, 1, 1);
    madeGrid->addWidget(new QLabel(QStringLiteral("审核人"), made), 2, 0);
    madeGrid->addWidget(edtAcceptNM, 2, 1);
    edtPurchaser->setParent(made);
    edtManager->setParent(made);
    edtAcceptNM->setParent(made);
    // The group spans rows 2 to 6 and columns 4 and 5, beside the rows added above.
    grid->addWidget(made, 2, 4, 5, 2);
    // The group takes the right of the row the base gives the merge box: it
    // moves to a row of its own under the left columns.
    grid->removeWidget(chkUniteGoods);
    grid->addWidget(chkUniteGoods, 7, 0, 1, 4);

    // Saved with the bill, not shown.
    edtPayTotal = edit("edtPayTotal");
    edtPayTotal->setZARNEditMask(emReal);
    edtPayTotal->setAccessibleName(QStringLiteral("付款金额"));
    PayTypeBox();
    dtPayDate = new QDateEdit(QDate::currentDate(), PanelContent);
    dtPayDate->setObjectName(QStringLiteral("dtPayDate"));
    dtPayDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cmbINKind = new QComboBox(PanelContent);
    cmbINKind->setObjectName(QStringLiteral("cmbINKind"));
    cmbINKind->setEditable(true);
    cmbINKind->addItems({kFormalKind, QStringLiteral("预入库"), QStringLiteral("退厂"), QStringLiteral("换货"),
                         QStringLiteral("补货")});
    edtLinkNM = edit("edtLinkNM");
    edtTel = edit("edtTel");
    edtShipAddress = edit("edtShipAddress");
    edtSubjectID = edit("edtSubjectID");
    edtSubject = edit("edtSubject");
    edtSubject->setReadOnly(true);
    PrefixBox(InBillData::BillPrefixes, InBillData::StockInPrefix);
    chkValueAdd = new QCheckBox(QStringLiteral("增值税发票"), PanelContent);
    chkValueAdd->setObjectName(QStringLiteral("chkValueAdd"));
    chkTax = new QCheckBox(QStringLiteral("录入含税价"), PanelContent);
    chkTax->setObjectName(QStringLiteral("chkTax"));
    // Ticked before the connect below, so that the starting value does not run chkTaxClick over a
    // list that is not open yet.
    chkTax->setChecked(true);
    for (QWidget* hidden : QList<QWidget*>{edtPayTotal, edtPayType, dtPayDate, cmbINKind, edtLinkNM, edtTel,
                                           edtShipAddress, edtSubjectID, edtSubject, edtBillPre, chkValueAdd, chkTax})
        hidden->hide();
    connect(chkTax, &QCheckBox::toggled, this, [this] { chkTaxClick(); });

    // The single table that ties header columns to controls, used both to show a stored bill and
    // to collect the row for saving. A hidden control must stay in it, or its column would be lost
    // between loading and saving. The look-up names are not listed, and the red mark and the two
    // ticks reach the header separately.
    m_bound = {{QStringLiteral("MatIOID"), edtMatIoID},       {QStringLiteral("FillDate"), dtFillDate},
               {QStringLiteral("LocateID"), edtLocateID},     {QStringLiteral("InTypeID"), edtInTypeID},
               {QStringLiteral("ProviderID"), edtProviderID}, {QStringLiteral("Des"), edtDes},
               {QStringLiteral("SourID"), edtPoPaper},        {QStringLiteral("Purchaser"), edtPurchaser},
               {QStringLiteral("TabNM"), edtTabNM},           {QStringLiteral("Manager"), edtManager},
               {QStringLiteral("AcceptNM"), edtAcceptNM},     {QStringLiteral("PayTotal"), edtPayTotal},
               {QStringLiteral("PayTypeID"), edtPayType},     {QStringLiteral("PayDate"), dtPayDate},
               {QStringLiteral("INKind"), cmbINKind},         {QStringLiteral("LinkNM"), edtLinkNM},
               {QStringLiteral("Tel"), edtTel},               {QStringLiteral("ShipAddress"), edtShipAddress},
               {QStringLiteral("SubjectIDOther"), edtSubjectID}};
    // On these edits eventFilter opens the picker for Delete and F2, so an edit added here no
    // longer uses Delete to erase a character.
    m_codeEdits = {edtInTypeID, edtProviderID, edtLocateID, edtPurchaser, edtManager, edtTabNM, edtAcceptNM, edtPoPaper};

    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    BindHeaderName(edtInTypeID, edtInTypeNM, &InBillData::InTypeName);
    connect(edtProviderID, &QLineEdit::textChanged, this, [this] { edtProviderIDChange(); });
    BindHeaderName(edtSubjectID, edtSubject, &InBillData::SubjectName);
    // Each change of the order numbers arms the import again; ImportOrderLines sets the flag once
    // the user has agreed.
    connect(edtPoPaper, &QLineEdit::textChanged, this, [this] { OrderImported = false; });
}

// ---- creation, showing and closing

void TfrmInBill::FormCreate()
{
    // This first range of the order picker lasts until the picker is opened; edtPoPaperDblClick
    // then keeps whatever range it was left with.
    PickerBeginDate = QDateTime(QDate::fromString(GetPeriodBegin(-2, QDate::currentDate()), QStringLiteral("yyyy-MM-dd")),
                                QTime());
    PickerEndDate = QDateTime::currentDateTime();
    lblPO->setText(gSettings.OptMatSourType);
    KeyFieldName = QStringLiteral("MatIOID");
    FooterTotalColumns = {QList<int>()};
    TfrmNewBaseBill::FormCreate();
    // The poster is made after the base's creation and before a bill can be shown, as drawing a
    // number and posting both go through it.
    InBillPoster = std::make_unique<TUInBill>(m_prompt.get());
    try {
        OpenEmptyBill(LineLayoutId());
        setDefaults(true);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    // Set after the defaults were filled in, so that a window just opened counts as a new bill
    // with nothing typed, also when a statement above failed.
    Modified = false;
    IsNewBill = true;
}

void TfrmInBill::FormShow()
{
    TfrmNewBaseBill::FormShow();
    // The tick is read by window title and FormClose stores it by window title, so a title changed
    // in between would miss the remembered choice.
    chkBarCode->setChecked(BillHeaderUi::SplitsBarcodes(windowTitle()));
    StockColumnsSync = true;
}

void TfrmInBill::FormClose()
{
    TfrmNewBaseBill::FormClose();
    BillHeaderUi::RememberOnClose(windowTitle(), edtSubjectID->text(), chkBarCode->isChecked());
}

QString TfrmInBill::NewBillLocate(bool) const
{
    return BillHeaderUi::NewBillLocate();
}

void TfrmInBill::setDefaults(bool atCreation)
{
    edtLocateID->setText(NewBillLocate(atCreation));
    // Called directly because setText emits no textChanged when the text stays the same, as it
    // does when one new bill follows another in the same warehouse.
    edtLocateIDChange();
    edtInTypeID->setText(GetFirstTreeLeaf(QStringLiteral("InType"), QStringLiteral("InTypeID")));
    edtSubjectID->setText(BillHeaderUi::DefaultSubject(windowTitle()));
    edtTabNM->setText(gLogin.CurrentUserName);
    dtFillDate->setDate(QDate::currentDate());
    dtPayDate->setDate(QDate::currentDate());
    cmbINKind->setCurrentText(kFormalKind);
}

// ---- showing a bill

void TfrmInBill::ReopenBill(const QString& number)
{
    // A new bill has no header row: its header is the controls until the save.
    OpenBillRows(InBillData::HeaderStatement(number), LineQuery(number));
    // showHeader reads row 0 of qryBill, so the rows must be open before it; the footer is
    // refreshed last, over the loaded lines. A SqlError passes on to the caller.
    showHeader();
    UpdateFooterTotals();
}

void TfrmInBill::showHeader()
{
    // While this is set, edtProviderIDChange returns at once. Otherwise showing the provider code
    // would replace the contact stored with the bill by the provider's own. The rollback object
    // restores the flag on an exception too.
    const QScopedValueRollback showing(m_showingHeader, true);
    ShowBoundHeader();
    // Where the amount is shown unsigned, a stored -150 loses its minus here.
    if (PayTotalShownUnsigned()) {
        BillHeaderUi::ShowPlainAmount(edtPayTotal, QStringLiteral("0"));
        edtPayTotal->setText(edtPayTotal->text().remove(QLatin1Char('-')));
    }
    // A PayTotal that was never filled in shows as an empty field, not as 0, so it stays apart
    // from a stored zero.
    if (edtPayTotal->text() == QLatin1String("0") && qryBill->value(0, QStringLiteral("PayTotal")).toString().isEmpty())
        edtPayTotal->clear();
    // Posted without an approval stamp, the bill was approved by whoever posted it.
    if (edtAcceptNM->text().trimmed().isEmpty() &&
        qryBill->value(0, QStringLiteral("State")).toString().trimmed() == InBillData::Posted)
        edtAcceptNM->setText(qryBill->value(0, QStringLiteral("ConfirmNM")).toString().trimmed());
    // The names come with the header statement, so they are set directly and do not depend on the
    // change handlers, which may be silent at this point.
    edtLocateNM->setText(qryBill->value(0, QStringLiteral("LocateNM")).toString());
    edtInTypeNM->setText(qryBill->value(0, QStringLiteral("InTypeNM")).toString());
    edtProviderNM->setText(qryBill->value(0, QStringLiteral("ProviderNM")).toString());
    edtSubject->setText(qryBill->value(0, QStringLiteral("SubjectNM")).toString());
}

DataRow TfrmInBill::HeaderRow() const
{
    DataRow row = BoundHeaderRow(InBillData::HeaderColumns());
    // Put in as a date of its own accord, whatever BoundHeaderRow made of the date control.
    row.insert(QStringLiteral("PayDate"), dtPayDate->date());
    return row;
}

void TfrmInBill::ShowBillState(const QString& state)
{
    ShowPostedState(state, InBillData::Posted, InBillData::Void, btnConfirm);
}

void TfrmInBill::LoadBill(const QString& MatIOID)
{
    // A blank number leaves the bill on show untouched.
    const QString number = MatIOID.trimmed();
    if (number.isEmpty())
        return;
    try {
        IsNewBill = false;
        // The header is opened ahead of ShowLoadedBill because the two ticks and the red mark have
        // to be taken from it before the bill is shown.
        qryBill->openStatement(InBillData::HeaderStatement(number));
        chkValueAdd->setChecked(CachedTableModel::IsTicked(qryBill->value(0, QStringLiteral("ValueAdd"))));
        // The price title follows the bill; the click runs while the previous
        // lines are still shown, so the loaded prices stay as stored.
        chkTax->setChecked(CachedTableModel::IsTicked(qryBill->value(0, QStringLiteral("InputTax"))));
        SetRedBill(qryBill->value(0, QStringLiteral("RedBill")).toString().trimmed() == kRed);
        ShowLoadedBill(number);
    } catch (const SqlError&) {
    }
}

// ---- header look-ups and changes

void TfrmInBill::LookupHeaderField()
{
    // The lambda returns the code picked for the focused edit. An empty result also stands for
    // fields that were filled inside the branch, such as the order numbers and the amount paid, so
    // there is nothing left to put in.
    PickHeaderField([&](QWidget* focused) -> QString {
        QString picked;
        if (focused == edtPoPaper) {
            edtPoPaperDblClick();
            return {};
        } else if (focused == edtSubjectID) {
            picked = SubjectPicker()(this);
        } else if (focused == edtPayTotal) {
            // The look-up on the amount paid opens no picker: it takes over the sum of the line
            // amounts from the footer.
            edtPayTotal->setText(GetFooterValue(QStringLiteral("Total")));
            return {};
        } else if (focused == edtLocateID) {
            picked = LocatePicker()(this);
        } else if (focused == edtInTypeID) {
            picked = PickFromTree<TfrmInType>();
        } else if (focused == edtProviderID) {
            TfrmBaseDataMMF w(this);
            w.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"), 0,
                       QStringLiteral("Provider"));
            // What is already typed opens the list as its filter. The choice comes back through
            // the global gDialog, so it is read straight after the dialog, before another one can
            // overwrite it.
            w.f_sInitFilter = edtProviderID->text();
            w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
            ExecPicker(&w);
            picked = gDialog.PickedValue;
        } else if (PickPayType(focused, true)) {
            // The stock-in bill's picker lists the names alone.
            return {};
        } else if (focused == edtManager || focused == edtPurchaser || focused == edtTabNM || focused == edtAcceptNM) {
            // The stock-in bill's picker shows the names alone.
            picked = PickStaff(false);
        } else {
            return {};
        }
        return picked;
    });
}

void TfrmInBill::edtLocateIDChange()
{
    ShowHeaderLocate(&InBillData::LocateName, true, false);
}

void TfrmInBill::edtProviderIDChange()
{
    // Two cases are left alone: a stored bill being shown, whose contact must stay as saved, and
    // the time before a bill is open. Otherwise a new provider code replaces name, contact and
    // telephone together, including a contact typed by hand.
    if (m_showingHeader || !qryBill->isOpen())
        return;
    try {
        const InBillData::ProviderContact c = InBillData::ProviderContactOf(edtProviderID->text().trimmed());
        edtProviderNM->setText(c.name);
        edtLinkNM->setText(c.linkNm);
        edtTel->setText(c.tel);
    } catch (const SqlError&) {
    }
}

QString TfrmInBill::LastPriceProviderId() const
{
    // EnterGoodsCode passes this to the goods fill as the provider of the line.
    return edtProviderID->text().trimmed();
}

bool TfrmInBill::eventFilter(QObject* watched, QEvent* event)
{
    // Double clicks are handled first, before the key handling and its test for a locked bill.
    if (HeaderEditDoubleClicked(watched, event))
        return true;
    auto* w = qobject_cast<QWidget*>(watched);
    const bool inHeader = w && PanelContent->isAncestorOf(w);
    // On a locked bill the block is skipped and the keys go to the base, so neither Enter nor a
    // picker key gets its special meaning here.
    if (inHeader && event->type() == QEvent::KeyPress && !StateLocked()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool codeEdit = m_codeEdits.contains(w);
        // Enter moves on to the next control and is consumed, so the edit itself never sees it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // The payment type may have the focus in a child widget of the box, hence the ancestor
        // test. It reacts to F2 alone, so Delete still edits the typed text there.
        if ((codeEdit && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_F2)) ||
            (key->key() == Qt::Key_F2 && (w == edtPayType || edtPayType->isAncestorOf(w)))) {
            LookupHeaderField();
            return true;
        }
    }
    return TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- line entry

void TfrmInBill::GoodsCodeNotFound(int, const QString&)
{
    QApplication::beep();
    ShowMsgBox(QStringLiteral("无此货品，请重新输入!"));
}

bool TfrmInBill::EnterGoodsCode(int row)
{
    // Turns the typed or scanned code of a row into a filled line: resolve the alias, split off
    // the size, match the goods, let a repeated scan land on the line that already holds them,
    // then fill. False means that the row was not filled, because the code was blank, unknown or
    // turned down, or because TakeScannedLine ended the entry.
    QString code = qryList->value(row, kCode).toString().trimmed();
    if (code.isEmpty())
        return false;
    // The alias is resolved before the split, so an alias may stand for a barcode that itself
    // carries a size.
    const QString alias = InBillData::BarcodeAlias(code);
    if (!alias.isEmpty())
        code = alias;
    // A code that cannot be split is looked up whole. The size column is emptied then, so that
    // nothing left behind by the failed split is counted.
    const bool barcode = chkBarCode->isChecked();
    QString sizeColumn;
    if (barcode) {
        QString goods;
        if (SplitBarcode(code, goods, sizeColumn))
            code = goods;
        else
            sizeColumn.clear();
    }
    const int count = BillLineModel::MatchGoods(code, AcceptFirstMatch);
    if (count < 1) {
        GoodsCodeNotFound(row, code);
        return false;
    }
    // The text still standing in the cell is handed over, not the code after alias and split.
    if (!TakeGoodsMatch(count, qryList->value(row, kCode).toString()))
        return false;
    // A repeated scan counts as if typed on the line that holds the goods.
    if (!TakeScannedLine(row, code, sizeColumn, barcode, [&](int line) { dsListDataChange(line, sizeColumn); }))
        return false;
    {
        // The writes below are the window's own, so the model is suspended to keep them from being
        // handled as typed cells. That is also why the footer is brought up to date by hand after
        // the block.
        CachedTableModel::Suspend quiet(*qryList);
        // Size1 has to be written before the count: on a line that already has 4 in Size2 the
        // total then comes to 5, on a new line to 1.
        if (!barcode && LinesCountPieces()) {
            qryList->setValue(row, QStringLiteral("Size1"), QStringLiteral("1"));
            // One piece on a new line; a line whose goods is typed over keeps its other sizes in its count.
            qryList->setValue(row, QStringLiteral("Qty"), Lines().SizeTotal(row, GridColumns()).toPlainString());
        }
        GoodsFillContext ctx;
        ctx.locateId = edtLocateID->text();
        ctx.providerId = LastPriceProviderId();
        ctx.barcodeMode = barcode;
        ctx.sizeColumn = sizeColumn;
        Lines().FillFromGoods(row, code, false, ctx, GridColumns());
        // These values are written after the general fill and replace what it put into the same
        // columns.
        const InBillData::GoodsExtras extras = InBillData::GoodsExtrasOf(code);
        qryList->setValue(row, QStringLiteral("ProvCode"), extras.provCode);
        qryList->setValue(row, QStringLiteral("ProvColor"), extras.provColor);
        qryList->setValue(row, QStringLiteral("SizeIndex"), extras.sizeIndex);
        qryList->setValue(row, QStringLiteral("BatchPrice"), extras.batchPrice);
        if (LinesCountPieces())
            qryList->setValue(row, QStringLiteral("Provider"), extras.provider);
        // The bin is looked up by goods, colour, Model3 and warehouse as they now stand in the
        // row, so this has to follow the fill. Without a bin of its own the line takes the one
        // kept with the goods.
        QString bin = GetBinLocation(qryList->value(row, QStringLiteral("MatID")).toString(),
                                     qryList->value(row, QStringLiteral("Model")).toString(),
                                     qryList->value(row, QStringLiteral("Model3")).toString(),
                                     qryList->value(row, QStringLiteral("LocateID")).toString());
        qryList->setValue(row, QStringLiteral("Locate1"), bin.trimmed().isEmpty() ? extras.locate1 : bin);
    }
    UpdateFooterTotals();
    qryListAfterScroll();
    return true;
}

void TfrmInBill::dsListDataChange(int row, const QString& field)
{
    if (!LineFieldTakesChange(row, field))
        return;
    // A goods code takes its own way and skips the base handler, so the bill is marked as modified
    // here.
    if (field.compare(kCode, Qt::CaseInsensitive) == 0) {
        Modified = true;
        GoodsCodeTyped(row);
        return;
    }
    TfrmNewBaseBill::dsListDataChange(row, field);
    // The row is tested again because the steps below read and write it, and the base handler has
    // run in between.
    if (row >= qryList->rowCount())
        return;
    const QString upper = field.toUpper();
    try {
        // An unknown series is reported and replaced by series 1. Existence is asked separately
        // because an empty name does not tell a missing series from one without a name. The name
        // found goes into the line's Name as well as SeriesNM, replacing the name that stood
        // there.
        if (upper == QLatin1String("SERIESID")) {
            const QString series = qryList->value(row, field).toString().trimmed();
            QString name = LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), series,
                                            QStringLiteral("Name"));
            CachedTableModel::Suspend quiet(*qryList);
            if (!KeyValueExists(QStringLiteral("Series"), QStringLiteral("SeriesID"), series)) {
                ShowMsgBox(QStringLiteral("没有些类别"));
                qryList->setValue(row, QStringLiteral("SeriesID"), QStringLiteral("1"));
                name = LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), QStringLiteral("1"),
                                        QStringLiteral("Name"));
            }
            qryList->setValue(row, QStringLiteral("Name"), name);
            qryList->setValue(row, QStringLiteral("SeriesNM"), name);
        }
        // A changed colour means another stock row, so the quantity on hand is read again for the
        // same goods and warehouse.
        if (upper == QLatin1String("MODEL") && LinesCountPieces()) {
            CachedTableModel::Suspend quiet(*qryList);
            qryList->setValue(row, QStringLiteral("LocateQty"),
                              SumStockColumn(qryList->value(row, QStringLiteral("MatID")).toString(),
                                             qryList->value(row, QStringLiteral("Model")).toString(),
                                             qryList->value(row, QStringLiteral("Model3")).toString(),
                                             qryList->value(row, QStringLiteral("LocateID")).toString(),
                                             QStringLiteral("Qty"))
                                  .toPlainString());
        }
    } catch (const SqlError&) {
    }
    // A typed amount leads and the price is worked back from Total and Qty. When PriceOfTotal
    // gives no value the old price stays.
    if (upper == QLatin1String("TOTAL")) {
        const std::optional<Money> price =
            InBillData::PriceOfTotal(Money::fromString(qryList->value(row, QStringLiteral("Total")).toString()),
                                     Money::fromString(qryList->value(row, QStringLiteral("Qty")).toString()));
        if (price)
            qryList->setValue(row, QStringLiteral("Price"), price->toString(2));
        UpdateFooterTotals();
    }
}

bool TfrmInBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    // The lengths 5 and 6 cover Size1 to Size9 and Size10 to Size99, while a longer name such as
    // SizeIndex is let through. The test is on the typed character, so a minus is stopped before
    // it reaches the cell.
    const QString field = FocusedField();
    if (key->text() == QLatin1String("-") && (field.size() == 5 || field.size() == 6) &&
        field.toUpper().contains(QLatin1String("SIZE"))) {
        ShowMsgBox(QStringLiteral("不允许输入负数！"));
        return true;
    }
    return TfrmNewBaseBill::dbgrdDataKeyPress(key);
}

void TfrmInBill::chkTaxClick()
{
    // Converts the prices on show each time the tick changes, so it must not run over prices that
    // are already in the wanted form; LoadBill sets the tick before it loads the lines for this
    // reason.
    const Money rate = gSettings.OptTaxRate;
    const bool on = chkTax->isChecked();
    // The price column's title says which prices are typed; widths and
    // hidden columns stay as they are.
    QList<DataGridColumn> columns = dbgrdData->columns();
    bool titled = false;
    for (DataGridColumn& c : columns) {
        // Width and visibility are copied from the view because setColumns lays the columns out
        // anew from this list, and what the user dragged or hid would be lost. Columns that the
        // grid does not show are passed over.
        const int mc = dbgrdData->columnOfField(c.fieldName);
        if (mc < 0)
            continue;
        c.width = dbgrdData->view()->columnWidth(mc);
        c.visible = !dbgrdData->view()->isColumnHidden(mc);
        if (c.fieldName.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0) {
            c.title = on ? QStringLiteral("含税单价") : QStringLiteral("单价");
            titled = true;
        }
    }
    if (titled)
        dbgrdData->setColumns(columns);
    dbgrdData->view()->setUpdatesEnabled(false);
    {
        CachedTableModel::Suspend quiet(*qryList);
        for (int row = 0; row < qryList->rowCount(); ++row) {
            const QString text = qryList->value(row, QStringLiteral("Price")).toString().trimmed();
            // Without a price there is no amount, so an old Total is cleared and does not linger
            // in the footer sum.
            if (text.isEmpty()) {
                qryList->setValue(row, QStringLiteral("Total"), QString());
                continue;
            }
            const Money price = Money::fromString(text);
            // Putting the tax on rounds the price to 2 decimals; taking it off does no rounding
            // here, so that less is lost when the tick is set again.
            const Money changed = on ? InBillData::PriceWithTax(price, rate).rounded(2)
                                     : InBillData::PriceWithoutTax(price, rate);
            qryList->setValue(row, QStringLiteral("Price"), on ? changed.toString(2) : changed.toPlainString());
            const Money qty = Money::fromString(qryList->value(row, QStringLiteral("Qty")).toString());
            // The amount uses the price as kept and is rounded last: 3 pieces at 88.4956 give
            // 265.49, while a price cut to 88.50 first would give 265.50.
            qryList->setValue(row, QStringLiteral("Total"), (qty * changed).toString(2));
        }
    }
    dbgrdData->view()->setUpdatesEnabled(true);
    UpdateFooterTotals();
}

// ---- new, save, post

void TfrmInBill::btnNewClick()
{
    StartNewBill();
}

bool TfrmInBill::HasGoodsLines() const
{
    // With a purchase order prefix set, a row counts only when it has a goods code; without one
    // any row does. When the prefix cannot be read, the stricter rule stays in force.
    bool needCode = true;
    try {
        needCode = !InBillData::PurchaseOrderPrefix().isEmpty();
    } catch (const SqlError&) {
    }
    for (int row = 0; row < qryList->rowCount(); ++row)
        if (!needCode || !qryList->value(row, kCode).toString().trimmed().isEmpty())
            return true;
    return false;
}

bool TfrmInBill::CheckBeforeSave()
{
    // A bill kind that needs no warehouse skips the tests of warehouse and stock-in type. The
    // provider and the lines are tested for every kind.
    const bool stockPlace = HeaderNeedsWarehouse();
    if (stockPlace && !HeaderLocateSavable(&InBillData::UserMayUseLocate))
        return false;
    // An empty kind is filled in, not refused, before the tests that can stop the save.
    if (cmbINKind->currentText().trimmed().isEmpty())
        cmbINKind->setCurrentText(kFormalKind);
    // Tells the reason, puts the cursor where it can be mended and returns false, so that each
    // test below ends in one statement. The tests stop at the first failure.
    auto refuse = [](const QString& text, QWidget* focus) {
        ShowMsgBox(text);
        focus->setFocus();
        return false;
    };
    // An empty number passes when bills are numbered automatically, as DrawBillNo can supply one
    // during the save.
    if (!gSettings.OptAllowBillAuto && edtMatIoID->text().trimmed().isEmpty())
        return refuse(QStringLiteral("单据编号为空"), edtMatIoID);
    const QString locate = edtLocateID->text().trimmed();
    // Code 1 is refused like an empty one, even though such a warehouse may exist in the table.
    if (stockPlace && (locate.isEmpty() || locate == QLatin1String("1")))
        return refuse(QStringLiteral("仓库不能为空或为1！"), edtLocateID);
    if (stockPlace && !KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), locate))
        return refuse(QStringLiteral("仓库编号不存在,请重输！"), edtLocateID);
    const QString provider = edtProviderID->text().trimmed();
    if (provider.isEmpty())
        return refuse(QStringLiteral("供应商不能为空！"), edtProviderID);
    if (!KeyValueExists(QStringLiteral("Provider"), QStringLiteral("ProviderID"), provider))
        return refuse(QStringLiteral("供应商编号不存在,请重输！"), edtProviderID);
    const QString inType = edtInTypeID->text().trimmed();
    if (stockPlace && inType.isEmpty())
        return refuse(QStringLiteral("入库类型不能为空！"), edtInTypeID);
    if (stockPlace && !KeyValueExists(QStringLiteral("InType"), QStringLiteral("InTypeID"), inType))
        return refuse(QStringLiteral("入库类型不存在,请重输！"), edtInTypeID);
    if (!HasGoodsLines())
        return refuse(windowTitle() + QStringLiteral("内容为空，不能保存!"), dbgrdData);
    return true;
}

void TfrmInBill::PrepareHeaderForSave(DataRow& header) const
{
    // The red mark and the two ticks have no entry in m_bound, so they are handed over here.
    InBillData::SignHeader(header, IsRedBill(), chkValueAdd->isChecked(), chkTax->isChecked());
}

QString TfrmInBill::DrawBillNo()
{
    // The bill's warehouse code goes into the number.
    const QString locate = edtLocateID->text().trimmed();
    // With automatic prefixes the number starts with the one chosen in the window, and an empty
    // choice is told and answered with an empty number. Otherwise the poster numbers the bill.
    // Both ways receive the warehouse code.
    if (gSettings.OptUseAutoPre) {
        const QString prefix = BillPrefix();
        if (prefix.isEmpty()) {
            ShowMsgBox(QStringLiteral("请输入单据前缀！"));
            return QString();
        }
        return GetNewBillNo(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), prefix, QDate(), locate);
    }
    return InBillPoster->NextBillNo(locate);
}

void TfrmInBill::btnSaveClick()
{
    if (!SaveMayStart())
        return;
    // The lambda returns the number under which the bill was saved, and an empty string after a
    // refused check.
    const QString number = SavedNumber([&]() -> QString {
        if (!CheckBeforeSave())
            return {};
        // Read once so that two settings agree within one save: without a prefix the lines are
        // collected with the last argument false, and the request demands a source.
        const bool noPrefix = InBillData::PurchaseOrderPrefix().isEmpty();
        InBillData::SaveRequest request;
        request.header = HeaderRow();
        PrepareHeaderForSave(request.header);
        request.lines = InBillData::LinesForSave(*qryList, IsRedBill(), chkValueAdd->isChecked(), chkTax->isChecked(),
                                                 !noPrefix);
        request.isNew = IsNewBill;
        request.caption = windowTitle();
        request.linkNm = edtLinkNM->text().trimmed();
        request.tel = edtTel->text().trimmed();
        request.requireSource = noPrefix;
        // The number is handed over as a function, so none is drawn for a bill that failed the
        // checks above. It captures the window and is used while this call is still running.
        request.drawNumber = [this] { return DrawBillNo(); };
        return InBillData::Save(request);
    });
    if (number.isEmpty())
        return; // the window keeps what was typed
    Modified = true;
    ReopenSavedBill(number);
}

bool TfrmInBill::PostSavedBill(const QString& matIoId)
{
    // The second argument makes the posting open and commit its own transaction; the window opens
    // none.
    return InBillPoster->PostBill(matIoId, true);
}

void TfrmInBill::btnConfirmClick()
{
    if (!CheckButtonRight(QStringLiteral("确认入帐")))
        return;
    // The stored number is asked for, not the text in the edit, because posting works on the saved
    // bill.
    const QString number = StoredNumber();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("此单是新单，在审核之前，请先执行[保存]操作!"), MB_OK | MB_ICONINFORMATION, windowTitle());
        return;
    }
    // The first callback reads the state from the database when it is called, so a bill that
    // another workstation has posted since it was loaded is still refused. The second does the
    // posting itself.
    const bool posted = ConfirmPosting(
        QStringLiteral("退货单"),
        [&] {
            return InBillData::StoredState(number) == InBillData::Posted ? QStringLiteral("此进货单已经入帐!") : QString();
        },
        [&] { return PostSavedBill(number); });
    if (!posted)
        return;
    // The header as the posting and other workstations left it (入帐人,
    // 审核人 ...), with the lines.
    try {
        ReopenBill(number);
    } catch (const SqlError&) {
    }
    // Outside the try on purpose: the posting has succeeded by now, so the window has to show it
    // even when reading the bill again fails.
    ShowBillState(InBillData::Posted);
}

// ---- navigation and layout

QString TfrmInBill::NeighbourBill(BillStep step)
{
    return InBillData::Neighbour(step, ShownNumber(), PagedKind());
}

SqlCondition TfrmInBill::LineQuery(const QString& matIoId) const
{
    return InBillData::LineStatement(matIoId);
}

QString TfrmInBill::LineLayoutId() const
{
    // FormCreate opens the lines with this id and btnFormSetClick edits the layout under it; with
    // two different ids the user would change a layout that the window does not show.
    return InBillData::LineLayout;
}

void TfrmInBill::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    TfrmNewBaseBill::btnFormSetClick();
    EditLineLayout(LineLayoutId(), true);
}

// ---- purchase-order import

void TfrmInBill::edtPoPaperDblClick()
{
    if (StateLocked())
        return;
    // gDialog carries values both ways. The numbers already in the field go in with it, and
    // PickedValue is emptied first, so that a value found afterwards can only come from this
    // picker.
    gDialog.PickedBillIds = edtPoPaper->text();
    gDialog.PickedValue.clear();
    // The picker opens on the filters it was left with last time.
    BillViewExFilters kept{PickerBeginDate.date(), PickerEndDate.date(), PickerBillIds, PickerSOID, PickerProvider};
    // The filters go in and come back through the same struct, and they are kept even when the
    // user picks nothing.
    BillViewExHook()(this, IsRedBill() ? QStringLiteral("PORED") : QStringLiteral("PO"), &kept);
    PickerBeginDate = QDateTime(kept.begin, QTime());
    PickerEndDate = QDateTime(kept.end, QTime());
    PickerBillIds = kept.billIds;
    PickerSOID = kept.soid;
    PickerProvider = kept.partner;
    // Picks are appended: with "PO1" in the field and "PO2;" picked, the last semicolon is cut and
    // the field becomes "PO1;PO2". Setting the text also clears OrderImported, so the new pick can
    // be imported.
    if (!gDialog.PickedValue.trimmed().isEmpty()) {
        PickerBillIds = gDialog.PickedBillIds;
        if (PickerBillIds.endsWith(QLatin1Char(';')))
            PickerBillIds.chop(1);
        QString text = edtPoPaper->text();
        if (!text.isEmpty())
            text += QLatin1Char(';');
        edtPoPaper->setText(text.trimmed() + PickerBillIds);
    }
    ImportOrderLines();
}

void TfrmInBill::applyOrderHeader()
{
    const std::optional<DataRow> order = InBillPrints::OrderHeader(gDialog.PickedValue);
    // The lambda dereferences order, so it may be called only after the test for a missing order
    // below.
    auto text = [&order](const char* column) { return VariantText(RowValue(*order, QString::fromLatin1(column))).trimmed(); };
    if (!order) {
        // Without an order the fields for provider, warehouse, type and delivery are emptied, so
        // that nothing of an earlier order stays beside the new numbers.
        for (TZEdit* e : {edtProviderID, edtProviderNM, edtLocateID, edtLocateNM, edtInTypeID, edtInTypeNM,
                          edtShipAddress, edtLinkNM, edtTel, edtPayTotal})
            e->clear();
        return;
    }
    // The change handlers bring the names; the order's contact follows the provider's.
    edtProviderID->setText(text("ProviderID"));
    edtLinkNM->setText(text("LinkNM"));
    edtPurchaser->setText(text("Purchaser"));
    edtPayType->setCurrentText(text("PayTypeID"));
    edtDes->setText(text("Des"));
    edtLocateID->setText(text("LocateID"));
    edtShipAddress->setText(text("ShipAddress"));
    edtInTypeID->setText(text("InTypeID"));
    edtManager->setText(text("Manager"));
    // An order without a valid payment date leaves the date already shown.
    const QDate payDate = RowValue(*order, QStringLiteral("PayDate")).toDate();
    if (payDate.isValid())
        dtPayDate->setDate(payDate);
}

void TfrmInBill::ImportOrderLines()
{
    // Covers an empty field and an order whose lines are already in, so the caller need not test
    // whether anything was picked.
    if (edtPoPaper->text().trimmed().isEmpty() || OrderImported)
        return;
    // No and Cancel both leave OrderImported unset, so the question comes again at the next
    // attempt.
    if (ShowMsgBox(QStringLiteral("确认导入采购订单的数据吗"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    OrderImported = true;
    try {
        applyOrderHeader();
        const QList<DataRow> lines = InBillPrints::ImportOrderLines(gDialog.PickedBillLines, IsRedBill());
        dbgrdData->view()->setUpdatesEnabled(false);
        {
            // After a first pick the field holds just the picked numbers, "PO1" against "PO1", and
            // the rows are replaced. After a second it holds "PO1;PO2" against "PO2", and the rows
            // are added. The comparison relies on the field having been set before this call.
            CachedTableModel::Suspend quiet(*qryList);
            // A first pick replaces the bill's lines; a further one adds to them.
            if (PickerBillIds == edtPoPaper->text())
                qryList->removeAllRows();
            for (const DataRow& line : lines) {
                QVariantMap values;
                for (auto it = line.begin(); it != line.end(); ++it) {
                    // An order line may bring columns that the bill's lines do not have; they are
                    // passed over.
                    if (!qryList->hasField(it.key()))
                        continue;
                    const QVariant& v = it.value();
                    // Amounts go in as plain text, the form in which the other code of this window
                    // writes numbers into the cells.
                    values.insert(it.key(), v.userType() == qMetaTypeId<Money>() ? QVariant(v.value<Money>().toPlainString()) : v);
                }
                qryList->appendRow(values);
            }
        }
        dbgrdData->view()->setUpdatesEnabled(true);
    } catch (const SqlError&) {
        // An exception skips the same line in the try block, and without this the grid would stop
        // repainting.
        dbgrdData->view()->setUpdatesEnabled(true);
    }
    ShowImportedLines();
}

// ---- labels and prints

void TfrmInBill::buildPrints()
{
    // The base's two items give way to the six of this window.
    popPrint->setVisible(false);
    popTemplate->setVisible(false);
    // Makes the entries that run a member function directly. The barcode entry is made by hand, as
    // it first opens the options panel.
    auto item = [this](const QString& caption, const char* name, void (TfrmInBill::*slot)()) {
        QAction* a = PrintMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N11 = item(QStringLiteral("单据打印1"), "N11", &TfrmInBill::N11Click);
    N23 = item(QStringLiteral("单据打印2"), "N23", &TfrmInBill::N23Click);
    N1 = PrintMenu->addAction(QStringLiteral("条码打印"));
    N1->setObjectName(QStringLiteral("N1"));
    PrintMenu->addSeparator();
    N13 = item(QStringLiteral("单据模板1"), "N13", &TfrmInBill::N13Click);
    N24 = item(QStringLiteral("单据模板2"), "N24", &TfrmInBill::N24Click);
    N2 = item(QStringLiteral("条码模板"), "N2", &TfrmInBill::N2Click);

    // The panel is a child of the window, not a dialog, so the window stays usable while it is
    // open and its buttons have to hide it again.
    PanelQty = new QFrame(this);
    PanelQty->setObjectName(QStringLiteral("PanelQty"));
    PanelQty->setFrameShape(QFrame::Panel);
    PanelQty->setFrameShadow(QFrame::Raised);
    PanelQty->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(PanelQty);
    auto* caption = new QLabel(QStringLiteral("打印选项"), PanelQty);
    caption->setAlignment(Qt::AlignCenter);
    box->addWidget(caption);
    chkSize = new QCheckBox(QStringLiteral("按尺码打印条码"), PanelQty);
    chkSize->setObjectName(QStringLiteral("chkSize"));
    chkSize->setChecked(true);
    box->addWidget(chkSize);
    auto* buttons = new QHBoxLayout;
    btnSizeOK = new QPushButton(QStringLiteral("确认"), PanelQty);
    btnSizeOK->setObjectName(QStringLiteral("btnSizeOK"));
    btnSizeCancel = new QPushButton(QStringLiteral("取消"), PanelQty);
    btnSizeCancel->setObjectName(QStringLiteral("btnSizeCancel"));
    buttons->addWidget(btnSizeOK);
    buttons->addWidget(btnSizeCancel);
    box->addLayout(buttons);
    PanelQty->adjustSize();
    PanelQty->hide();
    connect(N1, &QAction::triggered, this, [this] {
        // Centred each time it opens because the window may have been resized: at a width of 1000
        // a panel of 200 starts at 400. It is raised so that it lies over the other controls.
        PanelQty->move((width() - PanelQty->width()) / 2, (height() - PanelQty->height()) / 2);
        PanelQty->show();
        PanelQty->raise();
    });
    connect(btnSizeCancel, &QPushButton::clicked, PanelQty, &QWidget::hide);
    connect(btnSizeOK, &QPushButton::clicked, this, [this] { btnSizeOKClick(); });
}

void TfrmInBill::FillBarcodeQueue()
{
    // The columns a label may need besides the sizes. One that the lines do not have is left out
    // of the row, so the list may name more than the lines hold.
    static const QStringList fields{"Code",      "KCode",        "Name",      "Model",    "Unit",
                                    "BarCode",   "QuotePrice",   "Qty",       "Property2", "ProductLevel",
                                    "Property3", "Designer",     "ProductArea", "ExecStandard"};
    QList<DataRow> lines;
    for (int row = 0; row < qryList->rowCount(); ++row) {
        DataRow line;
        for (const QString& f : fields)
            if (qryList->hasField(f))
                line.insert(f, qryList->value(row, f));
        // Sizes are numbered from 1, and OptSizeWidth is the last one taken.
        for (int i = 1; i <= gSettings.OptSizeWidth; ++i) {
            const QString size = QStringLiteral("Size%1").arg(i);
            if (qryList->hasField(size))
                line.insert(size, qryList->value(row, size));
        }
        lines << line;
    }
    try {
        InBillPrints::FillBarcodeQueue(lines, chkSize->isChecked());
    } catch (const SqlError&) {
    }
}

void TfrmInBill::btnSizeOKClick()
{
    // The lines are queued before the label rows are read, and the rows come from a statement of
    // GoodsLabels rather than from here. Without rows nothing prints, and the panel closes in each
    // case.
    FillBarcodeQueue();
    GoodsPrinter printer(this, dbgrdData, ReportTitle());
    if (printer.MayPrint()) {
        RptReport report(InBillPrints::LabelTemplate());
        if (RptDatasetPtr rows = GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement())) {
            report.setDataset(InBillPrints::LabelDataset, rows);
            printer.Print(report, InBillPrints::LabelSlot);
        }
    }
    PanelQty->hide();
}

void TfrmInBill::printBill(const RptTemplate& builtIn, const QString& suffix)
{
    // The right is tested before the number, so a user who may not print gets no advice to save
    // first. The suffix names the slot of the template, and N13 and N24 must design with the same
    // pair of layout and suffix that N11 and N23 print with.
    GoodsPrinter printer(this, dbgrdData, ReportTitle());
    if (!printer.MayPrint())
        return;
    const QString number = edtMatIoID->text().trimmed();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("进货单号为空，请先保存后再打印!"));
        return;
    }
    // The lines are read from the database by number, while the totals below come from the footer
    // of the grid.
    RptDatasetPtr rows = InBillPrints::PrintRows(number);
    if (!rows)
        return;
    RptReport report(builtIn);
    report.setDataset(InBillPrints::BillDataset, rows);
    // The total prints as an amount, as the lines above it do.
    const QString total = Money::fromString(GetFooterValue(QStringLiteral("Total"))).toString(2);
    const QString qty = GetFooterValue(QStringLiteral("Qty"));
    const QString packs = GetFooterValue(QStringLiteral("PackQty"));
    // The memos are set on the report that Print passes to the callback. The amount in words is
    // made from the same rounded text as the figure, so the two agree.
    printer.Print(report, suffix, true, [&](RptReport& r) {
        r.setMemo(QStringLiteral("MEMOBigTotal"), AmountToChinese(total));
        r.setMemo(QStringLiteral("MEMOPackQty"), packs);
        r.setMemo(QStringLiteral("MemoQty"), qty);
        r.setMemo(QStringLiteral("MemoTotal"), total);
    });
}

void TfrmInBill::designBill(const RptTemplate& builtIn, const QString& suffix)
{
    GoodsPrinter printer(this, dbgrdData, ReportTitle());
    if (!printer.MayDesign())
        return;
    RptReport report(builtIn);
    // Designing needs no saved bill: when there are no rows the designer still opens, without a
    // dataset.
    if (RptDatasetPtr rows = InBillPrints::PrintRows(edtMatIoID->text()))
        report.setDataset(InBillPrints::BillDataset, rows);
    printer.Design(report, suffix);
}

void TfrmInBill::N11Click()
{
    printBill(InBillPrints::BillTemplate1(), QString());
}

void TfrmInBill::N23Click()
{
    // The suffix keeps this layout apart from the first one, which uses the empty suffix.
    printBill(InBillPrints::BillTemplate2(), InBillPrints::SecondSlot);
}

void TfrmInBill::N13Click()
{
    designBill(InBillPrints::BillTemplate1(), QString());
}

void TfrmInBill::N24Click()
{
    designBill(InBillPrints::BillTemplate2(), InBillPrints::SecondSlot);
}

void TfrmInBill::N2Click()
{
    // Designs the label under the slot that btnSizeOKClick prints from, with the same dataset
    // name, so that a changed template finds its fields when printing.
    GoodsPrinter printer(this, dbgrdData, ReportTitle());
    if (!printer.MayDesign())
        return;
    RptReport report(InBillPrints::LabelTemplate());
    if (RptDatasetPtr rows = GoodsLabels::StatementRows(GoodsLabels::ListLabelStatement()))
        report.setDataset(InBillPrints::LabelDataset, rows);
    printer.Design(report, InBillPrints::LabelSlot);
}
