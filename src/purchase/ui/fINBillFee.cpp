/*
 * Turns the inherited stock-in bill window into one for entering fees. The constructor rearranges
 * controls that the base class has already built, and FormCreate adds the poster that later
 * numbers and posts the bill. After that the base runs the bill's life and reaches this class
 * through its overrides for look-ups, line entry, saving and posting. A typed code needs no goods
 * record: GoodsCodeNotFound or, at the latest, CheckBeforeSave puts the code itself into MatID.
 * The general manager's mark bypasses the save and goes straight to the stored bill, then to the
 * screen.
 */
#include "fINBillFee.h"

#include "InBillFeeData.h"
#include "UInBillFee.h"

#include "BillHeaderUi.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "TreeCodes.h"
#include "ZEdit.h"
#include "fBaseData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Hides what the grid holds in row from column first to last.
void hideCells(QGridLayout* grid, int row, int first, int last)
{
    // An item is matched by the cell where it starts; its spans are read but not used. One that
    // starts in column 0 and stretches to column 5 is hidden, while one that starts in the row
    // above and reaches down into this row stays.
    for (int i = 0; i < grid->count(); ++i) {
        int r = 0, c = 0, rows = 0, cols = 0;
        grid->getItemPosition(i, &r, &c, &rows, &cols);
        if (r == row && c >= first && c <= last)
            if (QWidget* w = grid->itemAt(i)->widget())
                w->hide();
    }
}

// Compares the whole text, spaces included, through all nested children and returns the first
// match. A label that has been renamed is no longer found under its old text, so callers test for
// null.
QLabel* labelOf(QWidget* in, const QString& text)
{
    for (QLabel* l : in->findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

} // namespace

TfrmInBillFee::TfrmInBillFee(QWidget* parent) : TfrmInBill(parent)
{
    setWindowTitle(QStringLiteral("费用单"));
    setObjectName(QStringLiteral("frmInBillFee"));
    FunctionId = InBillFeeData::FunctionId;
    arrangeHeader();
}

// Defined here because the header only forward-declares TUInBillFee, and the unique_ptr needs the
// complete type to delete it.
TfrmInBillFee::~TfrmInBillFee() = default;

void TfrmInBillFee::arrangeHeader()
{
    auto* grid = qobject_cast<QGridLayout*>(PanelContent->layout());
    // No warehouse, stock-in type or source order on screen; the header
    // still carries a warehouse and a type.
    hideCells(grid, 1, 0, 3);
    hideCells(grid, 3, 0, 3);
    hideCells(grid, 6, 0, 3);
    SpeedButton1->hide();
    chkBarCode->hide();
    chkBarCode->setChecked(false);
    edtAcceptNM->hide();

    // The made-by group: 经手人, 制单人, 入帐人.
    if (QLabel* l = labelOf(PanelContent, QStringLiteral("采购员")))
        l->setText(QStringLiteral("经手人"));
    if (QLabel* l = labelOf(PanelContent, QStringLiteral("制 单 人")))
        l->hide();
    // Inside the group the label 审核人 becomes 制单人 and edtTabNM moves in from the header grid to
    // stand at row 2. The header's own 制 单 人 label was hidden above, so the caption is not shown
    // twice.
    if (auto* made = PanelContent->findChild<QGroupBox*>(QStringLiteral("grpMade"))) {
        auto* madeGrid = qobject_cast<QGridLayout*>(made->layout());
        if (QLabel* l = labelOf(made, QStringLiteral("审核人")))
            l->setText(QStringLiteral("制单人"));
        grid->removeWidget(edtTabNM);
        edtTabNM->setParent(made);
        madeGrid->addWidget(edtTabNM, 2, 1);
        // setParent hides a widget even if it was visible, so it has to be shown again. The two
        // payment boxes below need the same.
        edtTabNM->show();
        // 入帐人 last.
        madeGrid->removeWidget(edtManager);
        if (QLabel* l = labelOf(made, QStringLiteral("入帐人"))) {
            madeGrid->removeWidget(l);
            madeGrid->addWidget(l, 3, 0);
        }
        madeGrid->addWidget(edtManager, 3, 1);
    }

    // Above the lines: the general manager's mark and the hint.
    btnGMCheck = new QPushButton(QStringLiteral("总经理审核"), PanelContent);
    btnGMCheck->setObjectName(QStringLiteral("btnGMCheck"));
    edtGMCheck = new TZEdit(PanelContent);
    edtGMCheck->setObjectName(QStringLiteral("edtGMCheck"));
    edtGMCheck->setReadOnly(true);
    lblHint = new QLabel(QStringLiteral("操作说明:在编号中输入YF,输入摘要和金额即可"), PanelContent);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    grid->addWidget(btnGMCheck, 8, 0);
    grid->addWidget(edtGMCheck, 8, 1);
    grid->addWidget(lblHint, 8, 2, 1, 4);
    connect(btnGMCheck, &QPushButton::clicked, this, [this] { btnGMCheckClick(); });

    // The payment made at once, in a panel at the side.
    PanelPay = new QFrame(PanelContent);
    PanelPay->setObjectName(QStringLiteral("PanelPay"));
    PanelPay->setFrameShape(QFrame::StyledPanel);
    auto* pay = new QFormLayout(PanelPay);
    edtPayType->setParent(PanelPay);
    edtPayTotal->setParent(PanelPay);
    pay->addRow(QStringLiteral("付款方式"), edtPayType);
    pay->addRow(QStringLiteral("付款金额"), edtPayTotal);
    edtPayType->show();
    edtPayTotal->show();
    grid->addWidget(PanelPay, 2, 6, 5, 1, Qt::AlignTop);

    pgeData->setTabText(0, QStringLiteral("费用明细"));
    clearTaxBoxes();
}

void TfrmInBillFee::clearTaxBoxes()
{
    // While the blocker lives, unticking chkTax emits nothing, so handlers connected to it do not
    // run. It is released when the function returns.
    const QSignalBlocker tax(chkTax);
    chkTax->setChecked(false);
    chkValueAdd->setChecked(false);
}

void TfrmInBillFee::FormCreate()
{
    TfrmInBill::FormCreate();
    // FeeBillPoster is null until this line. DrawBillNo and PostSavedBill use it without a test,
    // so FormCreate must have run before a bill is numbered or posted.
    FeeBillPoster = std::make_unique<TUInBillFee>(PostingPromptOf());
    // The new bill's lines take the fee window's columns.
    Modified = false;
}

void TfrmInBillFee::FormShow()
{
    TfrmInBill::FormShow();
    // Fee lines are never scanned.
    chkBarCode->setChecked(false);
    chkBarCode->hide();
}

QString TfrmInBillFee::NewBillLocate(bool atCreation) const
{
    // The warehouse fields are hidden, so the user cannot choose one. Outside creation the first
    // leaf of the Locate tree is supplied instead.
    if (atCreation)
        return TfrmInBill::NewBillLocate(true);
    return GetFirstTreeLeaf(QStringLiteral("Locate"), QStringLiteral("LocateID"));
}

void TfrmInBillFee::LoadBill(const QString& MatIOID)
{
    TfrmInBill::LoadBill(MatIOID);
    // qryBill is filled by the base call above. The row test keeps row 0 from being read when the
    // number matched no bill.
    if (qryBill->rowCount() > 0)
        edtGMCheck->setText(qryBill->value(0, QStringLiteral("GMCheck")).toString().trimmed());
}

// ---- look-ups

QString TfrmInBillFee::pickFeeType()
{
    // The pick comes back through the shared gDialog. Emptying it first keeps the value of an
    // earlier picker from being taken for this one when the user closes the window without
    // choosing.
    gDialog.PickedValue.clear();
    TfrmBaseData w(this);
    w.SetTable(QStringLiteral("选择费用类型"), QStringLiteral("FeeTypeID"), QStringLiteral("FeeTypeID"), 1,
               InBillFeeData::FeeTypes);
    w.FillList({QStringLiteral("编号"), QStringLiteral("费用类型")}, {0, 1});
    ExecPicker(&w);
    return gDialog.PickedValue.trimmed();
}

void TfrmInBillFee::LookupHeaderField()
{
    if (StateLocked())
        return;
    // The focused widget decides which look-up runs: the summary box gets the fee types, while
    // other header fields keep the base's look-up. An empty pick leaves the text as it was.
    if (QApplication::focusWidget() != edtDes) {
        TfrmInBill::LookupHeaderField();
        return;
    }
    try {
        const QString picked = pickFeeType();
        if (!picked.isEmpty())
            edtDes->setText(picked);
    } catch (const SqlError&) {
    }
}

void TfrmInBillFee::dbgrdDataDblClick()
{
    if (StateLocked() || FocusedField().toUpper() != QLatin1String("DES"))
        return;
    const int row = CurrentRow();
    if (row < 0)
        return;
    try {
        const QString picked = pickFeeType();
        // An empty pick changes neither the line nor Modified, so a cancelled look-up does not
        // turn the bill into an edited one.
        if (!picked.isEmpty()) {
            qryList->setValue(row, QStringLiteral("Des"), picked);
            Modified = true;
        }
    } catch (const SqlError&) {
    }
}

bool TfrmInBillFee::dbgrdDataKeyDown(QKeyEvent* key)
{
    if (key->key() != Qt::Key_F2)
        return TfrmInBill::dbgrdDataKeyDown(key);
    // The goods picker of the base, then the fee type on the summary column.
    TfrmInBill::dbgrdDataKeyDown(key);
    // Safe to call after the base on whatever column F2 was pressed, because it checks for the DES
    // column itself. On other columns just the base's picker has an effect.
    dbgrdDataDblClick();
    return true;
}

bool TfrmInBillFee::eventFilter(QObject* watched, QEvent* event)
{
    // In the header the Delete key deletes; only F2 looks up.
    auto* w = qobject_cast<QWidget*>(watched);
    // The call names TfrmNewBaseBill on purpose, to step over TfrmInBill's handling of this key.
    // The event type is tested before the cast, since a KeyPress is what makes the event a
    // QKeyEvent. Delete pressed outside PanelContent, as in the lines, still goes through
    // TfrmInBill.
    if (w && event->type() == QEvent::KeyPress && PanelContent->isAncestorOf(w) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        return TfrmNewBaseBill::eventFilter(watched, event);
    return TfrmInBill::eventFilter(watched, event);
}

// ---- line entry

void TfrmInBillFee::GoodsCodeNotFound(int row, const QString& code)
{
    if (!gSettings.OptAllowNotMMF)
        return;
    // Yes means the user will type the code again, so the line is left alone. No and Cancel both
    // go on to make a free line: typing YF and answering No gives MatID YF, SeriesID 1, and the
    // category's name in both Name and SeriesNM.
    if (ShowMsgBox(QStringLiteral("无此货品，重新输入吗?!"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES)
        return;
    // A free line: the typed code stands for the goods, under category "1".
    const QString category = InBillFeeData::FreeLineCategoryName();
    CachedTableModel::Suspend quiet(*qryList);
    qryList->setValue(row, QStringLiteral("MatID"), code);
    qryList->setValue(row, QStringLiteral("SeriesID"), QStringLiteral("1"));
    qryList->setValue(row, QStringLiteral("Name"), category);
    qryList->setValue(row, QStringLiteral("SeriesNM"), category);
    qryList->setValue(row, QStringLiteral("LocateID"), edtLocateID->text().trimmed());
    qryList->setValue(row, QStringLiteral("LocateNM"), edtLocateNM->text());
}

// ---- save, number and posting

bool TfrmInBillFee::CheckBeforeSave()
{
    // A fee bill is never split by tax.
    clearTaxBoxes();
    // A line whose typed code ("YF") names no goods record keeps that code,
    // as a free line does: the lines store the goods, not what was typed.
    {
        // The inner braces end the suspension before the base check below looks at the lines.
        CachedTableModel::Suspend quiet(*qryList);
        for (int row = 0; row < qryList->rowCount(); ++row) {
            const QString code = qryList->value(row, QStringLiteral("Code")).toString().trimmed();
            // Code YF with an empty MatID becomes MatID YF in series 1. A line that already has a
            // MatID is skipped, so real goods keep their record and a second save changes nothing.
            // Lines without a code are left for the base check.
            if (!code.isEmpty() && qryList->value(row, QStringLiteral("MatID")).toString().trimmed().isEmpty()) {
                qryList->setValue(row, QStringLiteral("MatID"), code);
                qryList->setValue(row, QStringLiteral("SeriesID"), QStringLiteral("1"));
            }
        }
    }
    return TfrmInBill::CheckBeforeSave();
}

void TfrmInBillFee::PrepareHeaderForSave(DataRow& header) const
{
    // The boxes are read as they stand. Once CheckBeforeSave has run, both values passed are
    // false.
    InBillFeeData::SignHeader(header, chkValueAdd->isChecked(), chkTax->isChecked());
}

QString TfrmInBillFee::DrawBillNo()
{
    // A fee number carries no warehouse code.
    if (gSettings.OptUseAutoPre) {
        const QString prefix = BillPrefix();
        // The empty string tells the caller that no number was drawn. The prompt has already told
        // the user why.
        if (prefix.isEmpty()) {
            ShowMsgBox(QStringLiteral("请输入单据前缀！"));
            return QString();
        }
        return GetNewBillNoWithPrefix(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), prefix);
    }
    return FeeBillPoster->NextBillNo();
}

bool TfrmInBillFee::PostSavedBill(const QString& matIoId)
{
    return FeeBillPoster->PostBill(matIoId, true);
}

SqlCondition TfrmInBillFee::LineQuery(const QString& matIoId) const
{
    // Must name the same line kind as PagedKind in the header, so that both ask for fee lines.
    return InBillData::LineStatement(matIoId, InBillData::LineKind::Fee);
}

QString TfrmInBillFee::LineLayoutId() const
{
    return InBillFeeData::LineLayout;
}

// ---- the general manager's mark

void TfrmInBillFee::btnGMCheckClick()
{
    if (!CheckButtonRight(QStringLiteral("总经理审核")))
        return;
    // A new bill has no stored row to mark, so it counts as having no number and ends in the
    // message below. IsNewBill is tested first, and qryBill is then read for stored bills alone.
    const QString number = IsNewBill ? QString() : qryBill->value(0, QStringLiteral("MatIOID")).toString().trimmed();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("单号为空,不能进行总经理审核!"));
        return;
    }
    try {
        // The stored bill is marked before anything on screen changes. If this returns false or
        // throws, the box and the loaded header keep their former value.
        if (!InBillFeeData::SetGMCheck(number, gLogin.CurrentUserName))
            return;
    } catch (const SqlError&) {
        return;
    }
    edtGMCheck->setText(gLogin.CurrentUserName);
    // A later save keeps the mark.
    qryBill->setValue(0, QStringLiteral("GMCheck"), gLogin.CurrentUserName);
    ShowMsgBox(QStringLiteral("审核成功!"));
}
