/*
 * Carries the shared behaviour of a goods bill window: header edits over qryBill, a line grid over
 * qryList, a stock panel, imports, copy and paste, layouts, printing and posting steps. Keys reach
 * the grid through eventFilter, and a changed cell comes back through dsListDataChange, which
 * finds the goods, has m_lines fill and recompute the row and refreshes the footer. Code that
 * writes cells without wanting that reaction holds a CachedTableModel::Suspend. A shown lblState
 * is the lock that typing, picking and pasting test. Descendants pass callbacks for the parts that
 * differ.
 */
#include "fNewBaseBill.h"

#include "BillHeaderUi.h"
#include "BillLookups.h"
#include "BillStates.h"
#include "BillsSchema.h"
#include "GoodsPrinter.h"
#include "SaleLine.h"
#include "SizeRows.h"
#include "StockLookups.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbRetry.h"
#include "DragPanel.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "WindowOpener.h"
#include "PickerHooks.h"
#include "SqlServices.h"
#include "TerminalDialog.h"
#include "TerminalRight.h"
#include "ZEdit.h"
#include "DbSession.h"
#include "FormStyle.h"
#include "IniLog.h"
#include "GeneralRoutines.h"
#include "Money.h"
#include "MoneyRead.h"
#include "Registry.h"
#include "Rights.h"
#include "SpreadsheetUi.h"
#include "StaffPicker.h"
#include "StockOutPrints.h"
#include "fCreditLimit.h"
#include "fBaseData.h"
#include "fBaseGridEx.h"
#include "fBaseList.h"
#include "fFormatSetting.h"
#include "GridColumnMarks.h"
#include "fDataSetLocate.h"
#include "fBillView.h"
#include "ImportMMFExcelData.h"
#include "FormSupport.h"
#include "RecordInputs.h"
#include "RecordNav.h"
#include "PostingBill.h"
#include "RowStatement.h"
#include "Spreadsheet.h"

#include <QAction>
#include <QHash>
#include <QCursor>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QFileDialog>
#include <QPushButton>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// The width a grid column needs to show every level of an "a|b" title.
int captionWidth(DataGrid* grid, const QString& title)
{
    // The parts of a title stand above one another, so the widest part decides and not their sum.
    // With a header margin of 4 pixels, parts of 30 and 52 pixels need 52 + 8 = 60.
    const QHeaderView* header = grid->view()->horizontalHeader();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int need = 0;
    for (const QString& part : title.split(QLatin1Char('|')))
        need = qMax(need, header->fontMetrics().horizontalAdvance(part) + margin);
    return need;
}

const QString kCode = QStringLiteral("Code");
const QString kKCode = QStringLiteral("KCode");

// Columns filled from the goods record or computed: typing is refused there.
bool isFilledColumn(const QString& field)
{
    // The list stops keys in dbgrdDataKeyPress and nothing else; code may still write these
    // columns, as WarnOfLineShortage does with LocateQty.
    static const QStringList filled{
        QStringLiteral("Name"),        QStringLiteral("Model"),       QStringLiteral("Qty"),
        QStringLiteral("PackModel"),   QStringLiteral("EnglishName"), QStringLiteral("PyDM"),
        QStringLiteral("Property1"),   QStringLiteral("Property2"),   QStringLiteral("Property3"),
        QStringLiteral("Brand"),       QStringLiteral("LocateQty"),   QStringLiteral("QuoteTotal"),
        QStringLiteral("InfactBackNum")};
    return filled.contains(field.trimmed(), Qt::CaseInsensitive);
}

bool isTabOrEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

bool recalcField(const QString& field)
{
    // The names stand in upper case because the field is upper-cased before the comparison; an
    // entry in mixed case would not match. Size columns are caught by the "SIZE" test instead, so
    // "Size7" needs no entry here.
    static const QStringList prices{QStringLiteral("COSTPRICE"),  QStringLiteral("PRICE"),
                                    QStringLiteral("QUOTEPRICE"), QStringLiteral("DISCOUNT"),
                                    QStringLiteral("MODEL3"),     QStringLiteral("PACKQTY")};
    const QString upper = field.toUpper();
    return upper.contains(QLatin1String("SIZE")) || prices.contains(upper);
}

} // namespace

// Builds the plain window first and then lets buildLayoutParts and buildCopyAndImports add to it.
// m_lines works on qryList by reference, so qryList has to be declared before m_lines in the
// class. Both models start without a statement; the rows come when a bill or an empty bill is
// opened.
TfrmNewBaseBill::TfrmNewBaseBill(QWidget* parent)
    : TFormBase(parent),
      qryBill(new CachedTableModel(QString(), QString(), {}, this)),
      qryList(new CachedTableModel(QString(), QString(), {}, this)),
      m_lines(*qryList)
{
    PanelContent = new QWidget(PanelRight);
    PanelContent->setObjectName(QStringLiteral("PanelContent"));
    auto* header = new QGridLayout(PanelContent);
    auto label = [&](const QString& text, int row, int col) {
        auto* l = new QLabel(text, PanelContent);
        header->addWidget(l, row, col);
    };
    edtMatIoID = new TZEdit(PanelContent);
    edtMatIoID->setObjectName(QStringLiteral("edtMatIoID"));
    dtFillDate = new QDateEdit(QDate::currentDate(), PanelContent);
    dtFillDate->setObjectName(QStringLiteral("dtFillDate"));
    dtFillDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtFillDate->setCalendarPopup(true);
    edtLocateID = new TZEdit(PanelContent);
    edtLocateID->setObjectName(QStringLiteral("edtLocateID"));
    edtLocateNM = new TZEdit(PanelContent);
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    edtLocateNM->setEnabled(false);
    edtTabNM = new TZEdit(PanelContent);
    edtTabNM->setObjectName(QStringLiteral("edtTabNM"));
    edtTabNM->setEnabled(false);
    lblState = new QLabel(BillState::Audited, PanelContent);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setStyleSheet(QStringLiteral("QLabel { color: red; border: 2px solid red; font-weight: bold; padding: 2px; }"));
    // A hidden label means an unlocked bill, because StateLocked reads this label's hidden flag.
    lblState->hide();
    label(QStringLiteral("单    号"), 0, 0);
    header->addWidget(edtMatIoID, 0, 1);
    label(QStringLiteral("填发日期"), 0, 2);
    header->addWidget(dtFillDate, 0, 3);
    label(QStringLiteral("仓    库..."), 1, 0);
    header->addWidget(edtLocateID, 1, 1);
    header->addWidget(edtLocateNM, 1, 2, 1, 2);
    label(QStringLiteral("制 单 人"), 0, 4);
    header->addWidget(edtTabNM, 0, 5);
    header->addWidget(lblState, 1, 5);

    chkBarCode = new QCheckBox(QStringLiteral("条码输入,且条码中包含尺码"), PanelContent);
    chkBarCode->setObjectName(QStringLiteral("chkBarCode"));
    chkBarCode->hide();
    chkUniteGoods = new QCheckBox(QStringLiteral("保存时合并相同货品"), PanelContent);
    chkUniteGoods->setObjectName(QStringLiteral("chkUniteGoods"));
    chkUniteGoods->hide();
    header->addWidget(chkBarCode, 2, 0, 1, 3);
    header->addWidget(chkUniteGoods, 2, 3, 1, 3);

    pgeData = new QTabWidget(PanelRight);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    dbgrdData = new DataGrid(pgeData);
    dbgrdData->setObjectName(QStringLiteral("dbgrdData"));
    dbgrdData->setToolTip(QStringLiteral("F2 选择货品 Ctrl+h 库存查询"));
    dbgrdData->setModel(qryList);
    dbgrdData->setFooterVisible(true);
    dbgrdData->setCountFields(&BillLineModel::IsCountField);
    pgeData->addTab(dbgrdData, QStringLiteral("款式明细"));

    // The base form may have given PanelRight a layout already. A widget takes one layout, so an
    // existing vertical one is extended and a new one is made only where there is none.
    auto* right = qobject_cast<QVBoxLayout*>(PanelRight->layout());
    if (!right) {
        right = new QVBoxLayout(PanelRight);
        right->setContentsMargins(0, 0, 0, 0);
    }
    right->addWidget(PanelContent);
    right->addWidget(pgeData, 1);

    PM1 = new QMenu(this);
    PM1->setObjectName(QStringLiteral("PM1"));
    popInsertNewRow = PM1->addAction(QStringLiteral("插入行"), this, [this] { popInsertNewRowClick(); });
    popDelete = PM1->addAction(QStringLiteral("删除"), this, [this] { btnRefreshClick(); });
    NCopyAndInsert = PM1->addAction(QStringLiteral("复制并且插入行"), this, [this] { NCopyAndInsertClick(); });
    fCopyAndAppend = PM1->addAction(QStringLiteral("复制并且新增行"), this, [this] { fCopyAndAppendClick(); });
    popUnite = PM1->addAction(QStringLiteral("合并相同货品"), this, [this] { popUniteClick(); });
    dbgrdData->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgrdData->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM1->popup(dbgrdData->view()->viewport()->mapToGlobal(at)); });

    // The refresh button inherited from the base form serves as the delete button for lines here,
    // which is why btnRefreshClick removes a row and the menu's delete item calls it too.
    setButtonCaption(btnRefresh, QStringLiteral(" 删除"));
    connect(btnRefresh, &QAbstractButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnNew, &QAbstractButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QAbstractButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnPrint, &QAbstractButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnFirst, &QAbstractButton::clicked, this, [this] { btnFirstClick(); });
    connect(btnPreview, &QAbstractButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnNext, &QAbstractButton::clicked, this, [this] { btnNextClick(); });
    connect(btnLast, &QAbstractButton::clicked, this, [this] { btnLastClick(); });

    // Cell changes come in through this one connection, whether the cell was typed into or set by
    // code, as long as the model is not suspended at that moment.
    dbgrdData->onFieldChanged(qryList, this, [this](int row, const QString& field) { dsListDataChange(row, field); });
    connect(dbgrdData->view(), &QAbstractItemView::doubleClicked, this, [this] { dbgrdDataDblClick(); });
    connect(dbgrdData, &DataGrid::currentRowChanged, this, [this] { qryListAfterScroll(); });
    // This must follow the tab page, the menu and its actions made above, since it takes them
    // apart and puts them back in another arrangement.
    buildLayoutParts();
    buildCopyAndImports();
}

TfrmNewBaseBill::~TfrmNewBaseBill() = default;

void TfrmNewBaseBill::FormCreate()
{
    TFormBase::FormCreate();
    // gDialog is shared between windows, and a saved or locked bill leaves 1 in this flag. It is
    // cleared on opening so that an earlier window's result is not taken for this one's.
    gDialog.DialogConfirmed = 0;
    if (FooterTotalColumns.isEmpty())
        FooterTotalColumns.append(QList<int>());
    SetRedBill(false);
    // With the option on, FormShow ticks the box, and disabling it here keeps the user from
    // unticking it: equal goods are then merged on saving.
    if (gSettings.OptUniteGoods)
        chkUniteGoods->setEnabled(false);
    setupStockPanel();
    // Comes last, since it installs the filter on the child widgets that exist at the time of the
    // call.
    watchKeys(this);
}

void TfrmNewBaseBill::watchKeys(QWidget* w)
{
    // Widgets made after this call are not watched, apart from those that appear inside the grid's
    // viewport. The viewport itself is also among the children found here; installing the same
    // filter twice does not make Qt call it twice.
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Cell editors come and go: each is watched as it appears.
    dbgrdData->view()->viewport()->installEventFilter(this);
}

bool TfrmNewBaseBill::StateLocked() const
{
    // isHidden tells whether the label was hidden explicitly. isVisible would also be false while
    // the window itself is not yet on screen, and a locked bill would then pass as open.
    return !lblState->isHidden();
}

// The flag and the text colour change together. Turning the flag off writes black back, so a
// window that has shown a red bill can go on to a normal one.
void TfrmNewBaseBill::SetRedBill(bool Value)
{
    m_isRedBill = Value;
    QPalette p = dbgrdData->view()->palette();
    p.setColor(QPalette::Text, Value ? Qt::red : Qt::black);
    dbgrdData->view()->setPalette(p);
}

// Lists the grid's columns from left to right with their visibility, for the line calculations in
// m_lines. A model column the layout does not name is left out. The answer per field is remembered
// in m_listed, because the search ignores case and this method runs on each recalculation.
QList<LineGridColumn> TfrmNewBaseBill::GridColumns() const
{
    QList<LineGridColumn> out;
    const QHeaderView* h = dbgrdData->view()->horizontalHeader();
    // Whether a field is one of the grid's columns, kept while the grid's
    // column names stay the same.
    const QList<DataGridColumn>& gridColumns = dbgrdData->columns();
    // The remembered answers hold only while the layout names the same fields in the same order. A
    // changed count, name or order drops them all, and they are found anew below.
    bool same = m_listedFor.size() == gridColumns.size();
    for (int i = 0; same && i < gridColumns.size(); ++i)
        same = m_listedFor[i] == gridColumns[i].fieldName;
    if (!same) {
        m_listedFor.clear();
        for (const DataGridColumn& c : gridColumns)
            m_listedFor << c.fieldName;
        m_listed.clear();
    }
    for (int visual = 0; visual < h->count(); ++visual) {
        const int column = h->logicalIndex(visual);
        const QString field = dbgrdData->fieldName(column);
        auto listed = m_listed.find(field);
        if (listed == m_listed.end()) {
            // Without a layout there is nothing to filter by, so the model's columns all count as
            // listed.
            bool found = m_listedFor.isEmpty();
            for (const QString& name : m_listedFor)
                found = found || name.compare(field, Qt::CaseInsensitive) == 0;
            listed = m_listed.emplace(field, found).first;
        }
        if (listed->second)
            out << LineGridColumn{field, !dbgrdData->view()->isColumnHidden(column)};
    }
    return out;
}

// Falls back to the first line when the grid has no usable current cell, so with three lines and
// no cursor the result is 0. -1 means that there are no lines, and callers test for it before they
// index a row.
int TfrmNewBaseBill::CurrentRow() const
{
    const int row = dbgrdData->view()->currentIndex().row();
    if (row >= 0 && row < qryList->rowCount())
        return row;
    return qryList->rowCount() > 0 ? 0 : -1;
}

QString TfrmNewBaseBill::FocusedField() const
{
    const QModelIndex at = dbgrdData->view()->currentIndex();
    return at.isValid() ? dbgrdData->fieldName(at.column()) : QString();
}

// An empty field name keeps the column the cursor is in. If there is no such column, or the grid
// does not have the named field, the cursor goes to the code column instead.
void TfrmNewBaseBill::SetCurrent(int row, const QString& field)
{
    int column = field.isEmpty() ? dbgrdData->view()->currentIndex().column() : dbgrdData->columnOfField(field);
    if (column < 0)
        column = CodeColumn();
    dbgrdData->view()->setCurrentIndex(qryList->index(row, std::max(column, 0)));
}

// The column where entry of a line starts. If the layout hides Code, the leftmost column on screen
// takes its place. An empty header answers -1 for it, which the lower bound turns into 0.
int TfrmNewBaseBill::CodeColumn() const
{
    const int code = dbgrdData->columnOfField(kCode);
    if (code >= 0 && !dbgrdData->view()->isColumnHidden(code))
        return code;
    return std::max(0, dbgrdData->view()->horizontalHeader()->logicalIndex(0));
}

void TfrmNewBaseBill::UpdateFooterTotals()
{
    UpdateFooterTotals(qryList, dbgrdData, 0);
}

void TfrmNewBaseBill::RecalcRow()
{
    m_lines.RecalcRow(CurrentRow(), GridColumns());
}

bool TfrmNewBaseBill::SpreadPackSizes(const QString& SizePrefix, const QString& QtyField)
{
    const int row = CurrentRow();
    return row >= 0 && m_lines.SpreadPackSizes(row, SizePrefix, QtyField, GridColumns());
}

int TfrmNewBaseBill::FindGoodsCode(QString& Code)
{
    return BillLineModel::FindGoodsCode(Code);
}

// Turns the text of a code cell into one goods code and the size column that a scan counts in. A
// false result means that the user has been told or the picker has been opened, and that the
// caller must not fill the line.
bool TfrmNewBaseBill::resolveGoods(int row, const QString& field, QString& candidate, QString& sizeColumn, bool barcode)
{
    const QString typed = qryList->value(row, field).toString();
    candidate = typed.trimmed();
    sizeColumn = QStringLiteral("Size1");
    // Texts of four characters or fewer are taken as plain goods codes even in barcode mode:
    // "1234" is looked up whole, while "12345" must carry a valid size number at its end.
    if (barcode && chkBarCode->isChecked() && candidate.size() > 4) {
        const BillLineModel::BarcodeSplit split = BillLineModel::SplitLineBarcode(candidate);
        if (!split.ok) {
            ShowMsgBox(QStringLiteral("条码“%1”的最后两位不是尺码序号!").arg(candidate));
            return false;
        }
        candidate = split.code;
        sizeColumn = split.sizeColumn;
    }
    return TakeGoodsMatch(BillLineModel::MatchGoods(candidate, AcceptFirstMatch), typed);
}

// Differs from resolveGoods in two ways: an alias is replaced by the code it stands for before the
// split, and a barcode that does not split is looked up as it is instead of being refused. The
// output arguments are filled in even when the match then fails.
bool TfrmNewBaseBill::TypedGoods(int row, QString& code, QString& sizeColumn, bool& barcode)
{
    code = qryList->value(row, kCode).toString().trimmed();
    if (code.isEmpty())
        return false;
    const QString alias = TerminalData::Alias(code);
    if (!alias.isEmpty())
        code = alias;
    barcode = chkBarCode->isChecked();
    sizeColumn = QStringLiteral("Size1");
    if (barcode) {
        QString goods, size;
        if (SplitBarcode(code, goods, size)) {
            code = goods;
            sizeColumn = size;
        }
    }
    return TakeGoodsMatch(BillLineModel::MatchGoods(code, AcceptFirstMatch), qryList->value(row, kCode).toString());
}

// The scan step runs only after the goods were found. It may remove the row, so after a false
// result the row number must not be used any more.
bool TfrmNewBaseBill::TakeTypedGoods(int row, QString& code, QString& sizeColumn, bool& barcode,
                                     const std::function<void(int)>& recalc)
{
    return TypedGoods(row, code, sizeColumn, barcode) && TakeScannedLine(row, code, sizeColumn, barcode, recalc);
}

// Outside barcode mode a line passes at once. In barcode mode false has two causes, a size the
// goods do not define and a scan counted on another line, and in both the scanned row is already
// gone.
bool TfrmNewBaseBill::TakeScannedLine(int row, const QString& code, QString& sizeColumn, bool barcode,
                                      const std::function<void(int)>& recalc)
{
    if (sizeColumn.isEmpty())
        sizeColumn = QStringLiteral("Size1");
    // A second scan of the goods counts on the line that holds it.
    return !barcode || (ScannedSizeDefined(row, code, sizeColumn) && !CountScanOnOtherLine(row, code, sizeColumn, recalc));
}

// Adds a repeated scan to the line that already holds the goods and drops the row it was typed
// into. Scanning into row 2 what row 5 holds removes row 2, and row 5, now row 4, gets one more in
// that size.
bool TfrmNewBaseBill::CountScanOnOtherLine(int row, const QString& code, const QString& sizeColumn,
                                           const std::function<void(int)>& recalc)
{
    int other = OtherLineOf(row, code);
    if (other < 0)
        return false;
    // Read before the row is removed, while the index still points at the right line.
    const Money held = Money::fromString(qryList->value(other, sizeColumn).toString());
    {
        CachedTableModel::Suspend quiet(*qryList);
        qryList->removeRowAt(row);
        // Removing a row above moves the target up by one.
        if (other > row)
            --other;
        qryList->setValue(other, sizeColumn, (held + Money::fromInt(1)).toPlainString());
    }
    // The new count was written with the model suspended, so no change handler has recomputed the
    // line.
    recalc(other);
    SetCurrent(other);
    UpdateFooterTotals();
    return true;
}

// Judges how many goods matched the typed text. None gives a message. Several open the picker, and
// the result is still false because the picker writes its choice into the code cell, which runs
// the fill a second time. With AcceptFirstMatch set, the first of several is taken.
bool TfrmNewBaseBill::TakeGoodsMatch(int count, const QString& typed)
{
    if (count < 1) {
        QApplication::beep();
        ShowMsgBox(QStringLiteral("无此货品，请重新输入!"));
        return false;
    }
    if (count > 1 && !AcceptFirstMatch) {
        // Kept while the picker is open, and cleared once a pick returns or a match is accepted.
        PendingGoodsText = typed;
        dbgrdDataDblClick();
        return false;
    }
    PendingGoodsText.clear();
    return true;
}

// LinesTakeTyping reads the same edit triggers, so turning editing off also stops keys and clicks
// from starting new lines.
void TfrmNewBaseBill::SetLinesEditable(bool editable)
{
    dbgrdData->view()->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
}

// Removes the row when the goods have no such size; the caller has to stop working on it. The
// removal is suspended so that it does not set off the handling of a changed cell.
bool TfrmNewBaseBill::ScannedSizeDefined(int row, const QString& code, const QString& sizeColumn)
{
    const QString matId = LookupFieldValue(QStringLiteral("MMF"), kCode, code, QStringLiteral("MatID"));
    if (BillLineModel::SizeDefined(matId, sizeColumn))
        return true;
    ShowMsgBox(QStringLiteral("货品没有定义此尺码,请在货品档案重新定义或在参数中屏蔽尺码检验！"));
    {
        CachedTableModel::Suspend quiet(*qryList);
        qryList->removeRowAt(row);
    }
    UpdateFooterTotals();
    return false;
}

// Compares trimmed codes without regard to case, so "ab12 " and "AB12" are the same goods. The
// topmost other line is returned, or -1.
int TfrmNewBaseBill::OtherLineOf(int row, const QString& code) const
{
    for (int other = 0; other < qryList->rowCount(); ++other)
        if (other != row && qryList->value(other, kCode).toString().trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return other;
    return -1;
}

// The centre of line entry. A changed code finds the goods and fills the line; a changed pack
// count is spread over the sizes; a changed warehouse is checked against the bill's. A field that
// counts in the amounts then has the line and the footer recomputed. A locked bill is left alone.
void TfrmNewBaseBill::dsListDataChange(int row, const QString& field)
{
    if (field.isEmpty() || StateLocked() || row < 0 || row >= qryList->rowCount())
        return;
    Modified = true;
    const bool isCode = field.compare(kCode, Qt::CaseInsensitive) == 0;
    if (isCode || field.compare(kKCode, Qt::CaseInsensitive) == 0) {
        // Clearing a code cell ends here, so it neither brings the message about unknown goods nor
        // touches what the line already holds.
        if (qryList->value(row, field).toString().isEmpty())
            return;
        QString candidate, sizeColumn;
        try {
            // Only the Code column may hold a barcode; a text in KCode is looked up as typed,
            // which is why isCode is passed on.
            if (!resolveGoods(row, field, candidate, sizeColumn, isCode))
                return;
            GoodsFillContext ctx;
            ctx.locateId = edtLocateID->text();
            ctx.useRetailPrice = UseRetailPrice;
            ctx.providerId = LastPriceProviderId();
            ctx.barcodeMode = chkBarCode->isChecked();
            ctx.sizeColumn = sizeColumn;
            m_lines.FillFromGoods(row, candidate, !isCode, ctx, GridColumns());
        } catch (const SqlError&) {
            return; // shown and logged by the services
        }
        UpdateFooterTotals();
        qryListAfterScroll();
    }
    const QString upper = field.toUpper();
    try {
        // Both fields are also in recalcField. The spreading has to come first, because the
        // recalculation at the end works on the size columns it writes.
        if (upper == QLatin1String("PACKQTY") || upper == QLatin1String("MODEL3"))
            SpreadLinePackSizes(row);
        if (upper == QLatin1String("LOCATEID")) {
            switch (m_lines.CheckLineLocate(row, edtLocateID->text(), edtLocateNM->text())) {
            case BillLineModel::LocateCheck::OutsideBill:
                ShowMsgBox(QStringLiteral("明细仓库必须是主仓库下的某库位"));
                break;
            case BillLineModel::LocateCheck::Unknown:
                ShowMsgBox(QStringLiteral("没有此库位"));
                break;
            case BillLineModel::LocateCheck::Accepted:
                break;
            }
        }
    } catch (const SqlError&) {
        return;
    }
    // Leave to take the first of several matches is given for a single picked code; the next code
    // typed by hand has to ask again.
    AcceptFirstMatch = false;
    if (recalcField(field)) {
        m_lines.RecalcRow(row, GridColumns());
        UpdateFooterTotals();
    }
}

// By default there is no provider, so the fill in dsListDataChange runs with an empty provider
// number.
QString TfrmNewBaseBill::LastPriceProviderId() const
{
    return QString();
}

void TfrmNewBaseBill::assignCode(int row, const QString& code)
{
    if (qryList->value(row, kCode).toString() == code)
        dsListDataChange(row, kCode); // an unchanged value reports nothing: fill it all the same
    else
        qryList->setValue(row, kCode, code);
}

// Opens the picker that suits the current cell: the series list for SeriesID, nothing for Model
// and Model1, the goods list for other columns. An empty bill first gets a line to receive the
// pick. TakeGoodsMatch also comes here when a typed code fits several goods.
void TfrmNewBaseBill::dbgrdDataDblClick()
{
    if (StateLocked())
        return;
    const QString field = FocusedField();
    if (field.compare(QLatin1String("Model"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("Model1"), Qt::CaseInsensitive) == 0)
        return;
    if (qryList->rowCount() == 0)
        AppendEmptyRow();
    int row = CurrentRow();
    if (row < 0)
        return;
    try {
        if (field.compare(QLatin1String("SeriesID"), Qt::CaseInsensitive) == 0 && qryList->hasField(field)) {
            // A line whose code is already a stored goods record keeps its series; a series can be
            // chosen only while the code is unknown.
            if (KeyValueExists(QStringLiteral("MMF"), kCode, qryList->value(row, kCode).toString().trimmed()))
                return;
            const QString picked = SeriesPicker()(this);
            if (picked.isEmpty())
                return;
            const QString name =
                LookupFieldValue(QStringLiteral("Series"), QStringLiteral("SeriesID"), picked, QStringLiteral("Name"));
            qryList->setValue(row, QStringLiteral("SeriesID"), picked);
            qryList->setValue(row, QStringLiteral("Name"), name);
            qryList->setValue(row, QStringLiteral("SeriesNM"), name);
            return;
        }
    } catch (const SqlError&) {
        return;
    }

    // The text of the current cell is handed to the picker to start its search with.
    const QModelIndex at = dbgrdData->view()->currentIndex();
    const QString search = at.isValid() ? at.data().toString() : QString();
    const QStringList picked = GoodsPicker()(this, search, edtLocateID->text());
    PendingGoodsText.clear();
    if (picked.isEmpty())
        return;
    // Line numbers are kept by this method only where the layout puts RCount leftmost.
    const bool numbered = dbgrdData->fieldName(dbgrdData->view()->horizontalHeader()->logicalIndex(0))
                              .trimmed()
                              .compare(QLatin1String("RCount"), Qt::CaseInsensitive) == 0;
    // The picked code may itself match more than one goods record. The flag makes TakeGoodsMatch
    // accept the first one, where it would otherwise open the picker again from inside this
    // method.
    AcceptFirstMatch = true;
    assignCode(row, picked.first());
    // With one empty line and picks A, B and C, A gets number 1. B is inserted above it when there
    // are two lines and gets 2, then C gets 3, so the grid reads 3, 2, 1 from top to bottom.
    if (numbered)
        qryList->setValue(row, QStringLiteral("RCount"), QString::number(picked.size() >= 2 ? row + 1 : qryList->rowCount()));
    // Each further pick goes above the current line and becomes the current one.
    for (int i = 1; i < picked.size(); ++i) {
        qryList->insertRowAt(row);
        SetCurrent(row);
        assignCode(row, picked[i]);
        if (numbered)
            qryList->setValue(row, QStringLiteral("RCount"), QString::number(qryList->rowCount()));
    }
}

// Handles a key that carries text, or Tab or Enter, before the cell sees it; true means that the
// key is used up. With the barcode box ticked, Tab and Enter end a scan and open the next line.
// "+" opens a line in either mode.
bool TfrmNewBaseBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    bool swallowed = false;
    if ((isTabOrEnter(key) && chkBarCode->isChecked()) || key->text() == QLatin1String("+")) {
        swallowed = true;
        // A scan typed into an open cell ends with the key: its line takes the text before the new line.
        CommitOpenEditor();
        AppendEmptyRow();
    }
    const int row = CurrentRow();
    if (row < 0)
        return swallowed;
    const QHeaderView* h = dbgrdData->view()->horizontalHeader();
    // A line gets its number at the first key pressed in it, provided that the number column is
    // leftmost and still empty.
    if (h->count() > 0 &&
        dbgrdData->fieldName(h->logicalIndex(0)).trimmed().compare(QLatin1String("RCount"), Qt::CaseInsensitive) == 0 &&
        qryList->value(row, QStringLiteral("RCount")).toString().isEmpty()) {
        // The new line is one of the lines already.
        CachedTableModel::Suspend quiet(*qryList);
        qryList->setValue(row, QStringLiteral("RCount"), QString::number(qryList->rowCount()));
    }
    const QString field = FocusedField();
    // Tab, Enter and Escape still pass, so that the user can leave a column that refuses typing.
    if (isFilledColumn(field) && !isTabOrEnter(key) && key->key() != Qt::Key_Escape)
        swallowed = true;
    // Names of five or six characters cover Size1 to Size20 and leave out longer ones such as
    // UsedSize1. A line with the code YF is exempt from the size check.
    if (!isTabOrEnter(key) && !key->text().isEmpty() &&
        qryList->value(row, kCode).toString().trimmed().toUpper() != QLatin1String("YF") &&
        (field.size() == 5 || field.size() == 6) && field.toUpper().contains(QLatin1String("SIZE"))) {
        // Starts as true, so a failing query lets the key through instead of telling the user that
        // the size does not exist.
        bool defined = true;
        try {
            defined = BillLineModel::SizeDefined(qryList->value(row, QStringLiteral("MatID")).toString(), field);
        } catch (const SqlError&) {
        }
        if (!defined) {
            // The cell may already be open. Its editor is emptied along with the model, because it
            // would otherwise write its text back when it closes.
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                if (editor->parentWidget() == dbgrdData->view()->viewport())
                    editor->clear();
            qryList->setValue(row, field, QVariant());
            swallowed = true;
            ShowMsgBox(QStringLiteral("货品档案中没有定义此尺码!"));
        }
    }
    return swallowed;
}

bool TfrmNewBaseBill::dbgrdDataKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_F2) {
        dbgrdDataDblClick();
        return true;
    }
    return false;
}

// On a locked bill this uses up key presses. Both keyPressEvent and eventFilter ask it first, so
// it holds for header edits as well as for the grid.
bool TfrmNewBaseBill::FormKeyPress(QKeyEvent* key)
{
    Q_UNUSED(key);
    return StateLocked();
}

void TfrmNewBaseBill::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyPress(e))
        return;
    TFormBase::keyPressEvent(e);
}

// Sorts the events of the watched widgets. A new cell editor is put under watch, and a click into
// an empty grid starts a line. A key press goes through the lock, then F2, then the keys that
// start a line, and then the character handling. The first step that uses the key ends the chain;
// a false result lets the widget have it.
bool TfrmNewBaseBill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == dbgrdData->view()->viewport()) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->installEventFilter(this);
        return false;
    }
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        watched == dbgrdData->view()->viewport()) {
        // A click into the empty grid starts the first line.
        if (qryList->rowCount() == 0 && LinesTakeTyping())
            AppendEmptyRow();
        // The click goes on to the view, which still sets its own selection and focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyPress(key))
        return true;
    QWidget* w = qobject_cast<QWidget*>(watched);
    const bool inGrid = w && (w == dbgrdData->view() || dbgrdData->view()->isAncestorOf(w));
    if (!inGrid)
        return false;
    if (dbgrdDataKeyDown(key))
        return true;
    if (startLineByKey(key, w))
        return true;
    // Arrows, Shift and other keys without text need none of the character checks. Tab and Enter
    // go on even when they carry no text.
    if (key->text().isEmpty() && !isTabOrEnter(key))
        return false;
    if (dbgrdDataKeyPress(key))
        return true;
    // Reached when Enter was not used up as the end of a scan. The Tab is sent to the view, which
    // is watched too, so it passes through this filter once more and is then left to the view.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter moves on like Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(dbgrdData->view(), &tab);
        return true;
    }
    return false;
}

// Adds nothing while some line still has an empty code, so repeated Enter or "+" does not pile up
// blank lines. In that case the cursor stays where it is as well.
void TfrmNewBaseBill::AppendEmptyRow()
{
    for (int row = 0; row < qryList->rowCount(); ++row)
        if (qryList->value(row, kCode).toString().trimmed().isEmpty())
            return;
    const int row = qryList->appendRow({});
    dbgrdData->view()->setCurrentIndex(qryList->index(row, CodeColumn()));
}

bool TfrmNewBaseBill::LinesTakeTyping() const
{
    return !StateLocked() && dbgrdData->view()->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Lets the keyboard open lines without the menu. It acts only when the view itself has the key: in
// an open cell editor, Down and Insert keep their usual meaning.
bool TfrmNewBaseBill::startLineByKey(QKeyEvent* key, QWidget* watched)
{
    if (!LinesTakeTyping() || watched != dbgrdData->view() ||
        key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier))
        return false;
    QAbstractItemView* view = dbgrdData->view();
    const int rows = qryList->rowCount();
    if (key->key() == Qt::Key_Insert) {
        if (rows == 0)
            AppendEmptyRow();
        else
            popInsertNewRowClick();
        return true;
    }
    // Down on the last line opens the next one; in the middle of the list it moves the cursor as
    // usual.
    if (key->key() == Qt::Key_Down && (rows == 0 || view->currentIndex().row() == rows - 1)) {
        AppendEmptyRow();
        return true;
    }
    // A code typed into the empty grid goes into the first line's code cell.
    if (rows == 0 && !key->text().isEmpty() && key->text().at(0).isPrint() && key->text() != QLatin1String("+"))
        AppendEmptyRow();
    // After a printable character the result is still false on purpose. The view then receives the
    // key and opens the new code cell with that character in it. "+" is left out above because
    // dbgrdDataKeyPress adds the line for it.
    return false;
}

// Writes the text of an open cell editor into the model and closes the editor. If the focus is
// elsewhere, nothing happens; a cell editor is recognised by having the viewport as its parent.
void TfrmNewBaseBill::CommitOpenEditor()
{
    QAbstractItemView* view = dbgrdData->view();
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor->parentWidget() != view->viewport())
        return;
    // commitData and closeEditor are protected slots of the view, so they are called by name. The
    // commit has to come first, since closing alone would drop the text.
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void TfrmNewBaseBill::RefreshLineStock()
{
    dbgrdData->view()->setUpdatesEnabled(false);
    try {
        m_lines.RefreshLineStock();
    } catch (const SqlError&) {
    }
    // Stands after the catch, so the grid is painted again even when the stock query fails.
    dbgrdData->view()->setUpdatesEnabled(true);
}

// Fills in what the caller leaves out. No model means the lines, and no row means the current
// line, or row 0 for another model. An empty statement is replaced by UBill for the header model
// and by UList otherwise, so DescribeInserts must have set these before.
bool TfrmNewBaseBill::InsertRecordBySQL(CachedTableModel* data, int row, const QString& insertStatement)
{
    CachedTableModel* d = data ? data : qryList;
    const int r = row >= 0 ? row : (d == qryList ? CurrentRow() : 0);
    return BillLineModel::InsertRecordBySQL(*d, r, insertStatement.isEmpty() ? (d == qryBill ? UBill : UList)
                                                                          : insertStatement);
}

void TfrmNewBaseBill::UniteLines(CachedTableModel* query)
{
    BillLineModel(query ? *query : *qryList).UniteLines();
    UpdateFooterTotals();
}

void TfrmNewBaseBill::btnRefreshClick()
{
    // With no lines CurrentRow gives -1, which is no row to remove.
    if (qryList->rowCount() == 0)
        return;
    qryList->removeRowAt(CurrentRow());
    UpdateFooterTotals();
}

void TfrmNewBaseBill::popInsertNewRowClick()
{
    // In an empty bill the current row is -1, and the new line goes in at 0.
    const int row = std::max(CurrentRow(), 0);
    qryList->insertRowAt(row);
    SetCurrent(row, kCode);
}

void TfrmNewBaseBill::popUniteClick()
{
    UniteLines(qryList);
}

// Copies the current line either above itself or to the end. With the cursor on row 2, inserting
// puts the copy at row 2 and the original moves to 3; the cursor goes to the copy in both cases.
void TfrmNewBaseBill::copyLine(bool insertBefore)
{
    const int from = CurrentRow();
    if (from < 0)
        return;
    QVariantMap copy;
    // The line's ID stays out, as two lines must not share one record. The values are read in full
    // before the insert moves the rows.
    for (const QString& f : qryList->fieldNames())
        if (f.trimmed().toUpper() != QLatin1String("ID"))
            copy.insert(f, qryList->value(from, f));
    // Without this, the copied code would look up its goods again and could replace the copied
    // prices and sizes.
    CachedTableModel::Suspend quiet(*qryList);
    const int row = insertBefore ? qryList->insertRowAt(from, copy) : qryList->appendRow(copy);
    SetCurrent(row);
}

void TfrmNewBaseBill::NCopyAndInsertClick()
{
    copyLine(true);
}

void TfrmNewBaseBill::fCopyAndAppendClick()
{
    copyLine(false);
}

// An empty answer means that there is no bill in that direction, and the shown one stays.
void TfrmNewBaseBill::navigate(BillStep step)
{
    QString found;
    try {
        found = NeighbourBill(step);
    } catch (const SqlError&) {
        // A failed look-up was reported where it failed; the shown bill stays.
        return;
    }
    if (!found.isEmpty())
        LoadBill(found);
}

// This class's part of the button is only the log entry, and a failing log does not keep the user
// from a new bill. StartNewBill does the rest.
void TfrmNewBaseBill::btnNewClick()
{
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(btnNew));
    } catch (const SqlError&) {
    }
}

void TfrmNewBaseBill::dbgrdDataEditButtonClick()
{
    if (StateLocked())
        return;
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QString picked = LocatePicker()(this);
    if (picked.isEmpty())
        return;
    const auto [codeColumn, nameColumn] = LineLocateColumns();
    try {
        // The name first: setting the code runs the line warehouse check, which may reset both.
        {
            CachedTableModel::Suspend quiet(*qryList);
            qryList->setValue(row, nameColumn,
                              LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), picked,
                                               QStringLiteral("Name")));
        }
        qryList->setValue(row, codeColumn, picked);
    } catch (const SqlError&) {
    }
}

QPair<QString, QString> TfrmNewBaseBill::LineLocateColumns() const
{
    return {QStringLiteral("LocateID"), QStringLiteral("LocateNM")};
}

// The flag is cleared after a failed entry too, so that a later code is not accepted on the
// strength of an earlier pick.
void TfrmNewBaseBill::GoodsCodeTyped(int row)
{
    try {
        EnterGoodsCode(row);
    } catch (const SqlError&) {
    }
    AcceptFirstMatch = false;
}

// The checks before a save, in an order that leaves the lines alone until they have passed: first
// the user's right, then the number boxes, and last the merging of equal goods, which changes the
// lines. False means that the save must not go on.
bool TfrmNewBaseBill::SaveMayStart()
{
    if (!CheckButtonRight(btnSave))
        return false;
    // A number box holds a number any amount holds before anything is saved.
    for (const Bound& b : m_bound) {
        auto* box = qobject_cast<TZEditBase*>(b.control);
        // Boxes with a character mask or none hold text and are not read as amounts.
        if (box && box->ZARNEditMask() != emChar && box->ZARNEditMask() != emNone &&
            !TypedAmount(box, BoxCaption(box)))
            return false;
    }
    if (chkUniteGoods->isChecked())
        UniteLines();
    return true;
}

// A bill is open unless its state is the posted or the voided one, so the empty state of a new
// bill counts as open. The three buttons follow the same condition as the lock, so a posted bill
// can be neither confirmed again, saved nor have lines deleted.
void TfrmNewBaseBill::ShowPostedState(const QString& state, const QString& posted, const QString& voided,
                                      QToolButton* confirm)
{
    const bool open = state != posted && state != voided;
    ShowStateLock(state, !open);
    for (QToolButton* b : {confirm, btnSave, btnRefresh})
        b->setEnabled(open);
}

bool TfrmNewBaseBill::LineFieldTakesChange(int row, const QString& field) const
{
    return !field.isEmpty() && !StateLocked() && row >= 0 && row < qryList->rowCount();
}

// An empty result ends the posting. The reason is either a missing right or a bill that has no
// stored number yet, in which case the user is told to save first.
QString TfrmNewBaseBill::PostableNumber()
{
    if (!CheckButtonRight(QStringLiteral("确认入帐")))
        return {};
    const QString number = StoredNumber();
    if (number.isEmpty())
        ShowMsgBox(QStringLiteral("此单是新单，在入帐之前，请先执行[保存]操作!"));
    return number;
}

// ---- grid layout, footer, price rights, stock panel, menus, closing, export

namespace {

const QString kStockLayout = QStringLiteral("a_grdStockList");
constexpr int kMaxStockPanelHeight = 284;

// Runs a handler on a right mouse press over a widget.
class RightPressWatcher : public QObject {
public:
    // The watched widget is also the parent, so the watcher lives exactly as long as the widget
    // and needs no variable. It reports presses of all buttons; the handlers pick out the right
    // one.
    RightPressWatcher(QWidget* area, std::function<void(Qt::MouseButton)> onPress)
        : QObject(area), m_onPress(std::move(onPress))
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            m_onPress(static_cast<QMouseEvent*>(e)->button());
        // The press is only observed and still reaches the widget.
        return false;
    }

private:
    std::function<void(Qt::MouseButton)> m_onPress;
};

// Decides which exported columns are written as numbers. A type outside this list goes out as
// text.
bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A shown layout column of a grid: its model column, or -1.
int shownColumn(const DataGrid* grid, const DataGridColumn& c)
{
    const int mc = grid->columnOfField(c.fieldName);
    return c.visible && mc >= 0 && !grid->view()->isColumnHidden(mc) ? mc : -1;
}

bool isSizeOrQty(const QString& field)
{
    const QString upper = field.trimmed().toUpper();
    return upper.contains(QLatin1String("SIZE")) || upper.contains(QLatin1String("QTY"));
}

} // namespace

// The leading :: calls the free function of the same name; without it the method would call
// itself.
const QList<PriceRight>& TfrmNewBaseBill::BillPriceRights()
{
    return ::BillPriceRights();
}

// Turns the plain window into its final form: the grid moves into a splitter above the stock
// panel, model resets are hooked so that layouts survive a new statement, and the popup menu is
// rebuilt in its full order. It takes for granted that the constructor has made the grid page and
// the line actions.
void TfrmNewBaseBill::buildLayoutParts()
{
    btnFormSet = addToolButton(QStringLiteral("btnFormSet"), QStringLiteral("格式"), QStringLiteral("显示格式设置 F7"));
    btnExport = addToolButton(QStringLiteral("btnExport"), QStringLiteral(" 导出"), QStringLiteral("导出 F8"));
    connect(btnFormSet, &QAbstractButton::clicked, this, [this] { btnFormSetClick(); });
    connect(btnExport, &QAbstractButton::clicked, this, [this] { btnExportClick(); });

    // The line grid and the stock panel below it share the tab sheet.
    const int tab = pgeData->indexOf(dbgrdData);
    const QString tabText = pgeData->tabText(tab);
    // removeTab takes the page out without deleting it, so the grid can go into the splitter,
    // which then takes the old place and title of the tab.
    pgeData->removeTab(tab);
    A_sStockList = new QSplitter(Qt::Vertical, pgeData);
    A_sStockList->setObjectName(QStringLiteral("A_sStockList"));
    A_sStockList->addWidget(dbgrdData);
    // The tab sheet hid the grid when it took it back; the splitter keeps a
    // hidden child hidden.
    dbgrdData->show();
    A_pStockList = new QWidget(A_sStockList);
    A_pStockList->setObjectName(QStringLiteral("A_pStockList"));
    auto* panel = new QVBoxLayout(A_pStockList);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    A_pStockInformation = new QWidget(A_pStockList);
    A_pStockInformation->setObjectName(QStringLiteral("A_pStockInformation"));
    auto* title = new QHBoxLayout(A_pStockInformation);
    title->setContentsMargins(2, 0, 2, 0);
    title->addWidget(new QLabel(QStringLiteral("库存信息"), A_pStockInformation));
    chkLocateIDOnly = new QCheckBox(QStringLiteral("只显示当前仓库数据"), A_pStockInformation);
    chkLocateIDOnly->setObjectName(QStringLiteral("chkLocateIDOnly"));
    chkLocateIDOnly->setChecked(true);
    chkLocateIDOnly->hide();
    title->addWidget(chkLocateIDOnly);
    title->addStretch(1);
    A_sbShowRigth = new QToolButton(A_pStockInformation);
    A_sbShowRigth->setObjectName(QStringLiteral("A_sbShowRigth"));
    A_sbShowRigth->setArrowType(Qt::DownArrow);
    A_sbShowLeft = new QToolButton(A_pStockInformation);
    A_sbShowLeft->setObjectName(QStringLiteral("A_sbShowLeft"));
    A_sbShowLeft->setArrowType(Qt::UpArrow);
    A_sbShowLeft->hide();
    title->addWidget(A_sbShowRigth);
    title->addWidget(A_sbShowLeft);
    panel->addWidget(A_pStockInformation);
    A_qryStockList = new CachedTableModel(QString(), QString(), {}, this);
    A_grdStockList = new DataGrid(A_pStockList);
    A_grdStockList->setObjectName(QStringLiteral("A_grdStockList"));
    A_grdStockList->setToolTip(QStringLiteral("显示当前仓库的可用库存,可用库存公式见帮助信息"));
    A_grdStockList->setModel(A_qryStockList);
    A_grdStockList->setFooterVisible(true);
    A_grdStockList->view()->horizontalHeader()->hide();
    A_grdStockList->view()->verticalHeader()->hide();
    panel->addWidget(A_grdStockList, 1);
    A_sStockList->addWidget(A_pStockList);
    A_pStockList->hide();
    pgeData->insertTab(0, A_sStockList, tabText);
    pgeData->setCurrentIndex(0);
    // A new statement on the lines resets the grid's header: its titles,
    // hidden columns and widths come back from before the reset.
    connect(qryList, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_lineWidths.clear();
        for (const DataGridColumn& c : dbgrdData->columns())
            if (const int mc = dbgrdData->columnOfField(c.fieldName); mc >= 0)
                m_lineWidths.insert(c.fieldName.toLower(), dbgrdData->view()->columnWidth(mc));
    });
    connect(qryList, &QAbstractItemModel::modelReset, this, [this] {
        QAbstractItemModel* m = dbgrdData->view()->model();
        for (const DataGridColumn& c : dbgrdData->columns()) {
            const int mc = dbgrdData->columnOfField(c.fieldName);
            if (mc < 0)
                continue;
            // A reset loses the header texts, so the field name and the title are put back under
            // their separate roles.
            m->setHeaderData(mc, Qt::Horizontal, c.fieldName, Qt::UserRole);
            m->setHeaderData(mc, Qt::Horizontal, c.title, Qt::DisplayRole);
            // A layout width of zero hides a column just as an unticked visibility does.
            dbgrdData->view()->setColumnHidden(mc, !c.visible || c.width <= 0);
            // Yields 0 for a field that was not there before and for one that was hidden; such a
            // column keeps the width it has.
            if (const int w = m_lineWidths.value(c.fieldName.toLower()); w > 0)
                dbgrdData->setColumnWidth(mc, w);
        }
        // Has to follow the loop, which shows columns by the layout alone and would bring back
        // prices the user may not see.
        if (m_priceRightsApplied)
            ApplyPriceRights(dbgrdData);
    });
    // Only a handle dragged by the user sends this signal. setSizes does not, which is why
    // SetStockPanelHeight records the height itself.
    connect(A_sStockList, &QSplitter::splitterMoved, this, [this] {
        if (A_pStockList->isVisible())
            m_stockHeight = A_pStockList->height();
    });
    connect(A_sbShowRigth, &QToolButton::clicked, this, [this] { A_sbShowRigthClick(); });
    connect(A_sbShowLeft, &QToolButton::clicked, this, [this] { A_sbShowLeftClick(); });
    connect(chkLocateIDOnly, &QCheckBox::clicked, this, [this] { chkLocateIDOnlyClick(); });
    connect(A_grdStockList->view(), &QAbstractItemView::doubleClicked, this, [this] { A_grdStockListDblClick(); });
    // The stock rows come with the descendant's statement: columns, widths and totals then.
    connect(A_qryStockList, &QAbstractItemModel::modelReset, this, [this] {
        A_grdStockList->setColumns(A_grdStockList->columns());
        LoadColumnWidths(gSettings.FormFormatRegPath + windowTitle() + QStringLiteral("库存"), A_grdStockList);
        UpdateFooterTotals(A_qryStockList, A_grdStockList, 0);
    });

    connect(dbgrdData, &DataGrid::ellipsisClicked, this, [this] { dbgrdDataEditButtonClick(); });
    connect(dbgrdData->header(), &QHeaderView::sectionResized, this, [this] { dbgrdDataColWidthsChanged(); });
    // Qt gives a view a new selection model with a new data model, so this connection lasts only
    // while the view keeps the model it has now.
    connect(dbgrdData->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { dbgrdDataColEnter(); });
    new RightPressWatcher(PanelContent, [this](Qt::MouseButton b) { PanelContentMouseDown(b); });
    new RightPressWatcher(dbgrdData->view()->viewport(), [this](Qt::MouseButton b) { dbgrdDataMouseDown(b); });

    // PM1 in its order; the line items made above keep their handlers.
    const QList<QAction*> made = PM1->actions();
    for (QAction* a : made)
        PM1->removeAction(a);
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PM1, this, text, key, slot);
    };
    // The action is added to the window as well as to the menu, since a shortcut needs a visible
    // widget to work while the menu is closed. The context limits the key to this window and its
    // children, so the same keys in two open bills do not collide.
    auto put = [this](QAction* a, const QKeySequence& key) {
        PM1->addAction(a);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
    };
    auto item = [this](const QString& text, const QKeySequence& key) {
        QAction* a = PM1->addAction(text);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        return a;
    };
    N116 = add(QStringLiteral("盘点机数据导入"), QKeySequence(Qt::Key_F10), [this] { N116Click(); });
    popImportFromExcel = add(QStringLiteral("从Excel导入"), {}, [this] { popImportFromExcelClick(); });
    menuStockList = add(QStringLiteral("库存查询"), {}, [this] { OpenStockList(); });
    menuDataSetLocate = add(QStringLiteral("货品定位..."), {}, [this] { menuDataSetLocateClick(); });
    popSave = item(QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")));
    put(popDelete, QKeySequence(QStringLiteral("Ctrl+D")));
    popNew = add(QStringLiteral("新单"), QKeySequence(QStringLiteral("Ctrl+N")), [this] { btnNewClick(); });
    PM1->addSeparator();
    put(popUnite, {});
    put(popInsertNewRow, {});
    put(NCopyAndInsert, QKeySequence(Qt::Key_F3));
    put(fCopyAndAppend, QKeySequence(Qt::Key_F4));
    PM1->addSeparator();
    NCopyBill = add(QStringLiteral("复制单据"), QKeySequence(Qt::Key_F5), [this] { NCopyBillClick(); });
    NPaste = add(QStringLiteral("粘贴单据"), QKeySequence(Qt::Key_F6), [this] { NPasteClick(); });
    PM1->addSeparator();
    popFormat = add(QStringLiteral("格式"), QKeySequence(QStringLiteral("Ctrl+F")), [this] { btnFormSetClick(); });
    // Ctrl+S is "保存"'s.
    popSetup = add(QStringLiteral("设置"), {}, [this] { btnFormSetClick(); });
    popPrintBill = add(QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { btnPrintClick(); });
    PM1->addSeparator();
    popFirst = add(QStringLiteral("首页"), {}, [this] { btnFirstClick(); });
    popPrior = add(QStringLiteral("上页"), {}, [this] { btnPreviewClick(); });
    popNext = add(QStringLiteral("下页"), {}, [this] { btnNextClick(); });
    popLast = add(QStringLiteral("尾页"), {}, [this] { btnLastClick(); });
    PM1->addSeparator();
    popExit = add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    PM1->addSeparator();
    NAutoListNeEx = add(QStringLiteral("自动例宽"), {}, [this] { NAutoListNeExClick(); });
    N100000 = add(QStringLiteral("设置冻结列"), {}, [this] { N100000Click(); });
    N200000 = add(QStringLiteral("增加冻结列"), {}, [this] { N200000Click(); });
    N300000 = add(QStringLiteral("减少冻结列"), {}, [this] { N300000Click(); });

    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    popPrint = PrintMenu->addAction(QStringLiteral("打印"));
    PrintMenu->addSeparator();
    popTemplate = PrintMenu->addAction(QStringLiteral("模板设置"));
    // Out of sight, reached by Ctrl+H from any field of the window.
    popStockList = AddPopupItem(nullptr, this, QStringLiteral("查询库存"), QKeySequence(QStringLiteral("Ctrl+H")),
                                [this] { OpenStockList(); });
    // This is a second connection on the print button, next to the one to btnPrintClick.
    // PrintButtonAsksFirst removes both where the menu must not open at once.
    connect(btnPrint, &QAbstractButton::clicked, this, [this] { PrintMenu->popup(QCursor::pos()); });
}

// Runs once from FormCreate and prepares the stock grid before it has rows: titles as the option
// says, then the layout, then the user's widths. The panel is only hidden here, never shown.
void TfrmNewBaseBill::setupStockPanel()
{
    if (!gSettings.OptShowStockList)
        A_pStockList->hide();
    A_grdStockList->view()->horizontalHeader()->setVisible(gSettings.OptShowStockTitle);
    LoadGridColumns(kStockLayout, A_qryStockList, A_grdStockList, 0);
    LoadColumnWidths(gSettings.FormFormatRegPath + windowTitle() + QStringLiteral("库存"), A_grdStockList);
    ImportingExcel = false;
}

// Reads a stored layout and applies it to a grid. The layout is loaded before anything is changed,
// so a failing query leaves the grid as it was. The slot's list of totals is rebuilt along with
// the columns, and the footer is refreshed at the end.
void TfrmNewBaseBill::LoadGridColumns(const QString& FrmID, CachedTableModel* DataSet, DataGrid* Grid, int Slot)
{
    QList<LayoutField> rows;
    try {
        rows = FormStyle::Load(FrmID);
    } catch (const SqlError&) {
        return; // shown and logged by the SQL services
    }
    // Makes room for the slot, so that asking for slot 2 with one list present adds two empty
    // ones.
    while (FooterTotalColumns.size() <= Slot)
        FooterTotalColumns.append(QList<int>());
    QList<int>& totals = FooterTotalColumns[Slot];
    totals.clear();
    QList<DataGridColumn> cols;
    QStringList buttons;
    for (int i = 0; i < rows.size(); ++i) {
        const LayoutField& f = rows[i];
        DataGridColumn c;
        c.fieldName = f.FieldNM.trimmed();
        c.title = f.FieldDes;
        c.visible = f.Visible;
        c.width = f.Size > 0 ? f.Size : 64;
        // A column the layout gives no width still shows its whole caption.
        if (f.Size <= 0 && captionWidth(Grid, c.title) > c.width)
            c.width = c.deliveredWidth = captionWidth(Grid, c.title);
        c.rightAligned = f.taRight;
        if (f.RequereCount)
            totals << i;
        const QString upper = c.fieldName.toUpper();
        // These cells get a button that leads to dbgrdDataEditButtonClick, where the warehouse of
        // the line is picked.
        if (Grid == dbgrdData && (upper.contains(QLatin1String("LOCATEID")) || upper.contains(QLatin1String("LOCATENM"))))
            buttons << c.fieldName;
        cols << c;
    }
    // Line grid and stock grid both load into slot 0, and the later one replaces the list there.
    // The stock grid's totals are therefore kept apart as well, and UpdateFooterTotals chooses by
    // grid.
    if (Grid == A_grdStockList)
        m_stockTotals = totals;
    if (Grid == dbgrdData)
        dbgrdData->setEllipsisColumns(buttons);
    Grid->setColumns(cols);
    // The user's own widths go on after setColumns, which brings those of the layout. Grids other
    // than the line grid store theirs under a key with a suffix.
    LoadColumnWidths(gSettings.FormFormatRegPath + windowTitle() + (Grid == dbgrdData ? QString() : QStringLiteral("交货记录")),
                     Grid);
    UpdateFooterTotals(DataSet, Grid, Slot);
    // A new layout shows no more than the rights allow.
    if (Grid == dbgrdData && m_priceRightsApplied)
        ApplyPriceRights(Grid);
}

// Writes the footer: the line count under the first shown column, then the sums of the columns
// marked for totals. A model that has no open statement leaves the footer alone.
void TfrmNewBaseBill::UpdateFooterTotals(CachedTableModel* DataSet, DataGrid* Grid, int Slot)
{
    if (!DataSet || !DataSet->isOpen() || !Grid)
        return;
    const QList<DataGridColumn> cols = Grid->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (shownColumn(Grid, cols[i]) >= 0) {
            Grid->setFooterText(i, QStringLiteral("合计: %1行").arg(DataSet->rowCount()));
            // Only the first shown column carries the count. If that column is totalled too, its
            // sum replaces the count further down.
            break;
        }
    const QList<int> listed = Grid == A_grdStockList ? m_stockTotals : FooterTotalColumns.value(Slot);
    // Cells repeat the same few texts ("1", "2", a price): each is read as a number once.
    TextKeyMap<std::optional<Money>> numbers;
    for (int i : listed) {
        if (i < 0 || i >= cols.size())
            continue;
        const QString& field = cols[i].fieldName;
        const int dc = DataSet->fieldColumn(field);
        try {
            Money sum;
            // A column missing from the statement, or a field switched off with SetFieldVisible,
            // gets a total of zero and does not keep an earlier sum.
            if (dc >= 0 && FieldVisible(field))
                DataSet->forEachShown(dc, [&](const QVariant& value) {
                    if (!value.isValid())
                        return;
                    const QString text = value.toString().trimmed();
                    if (text.isEmpty())
                        return;
                    auto number = numbers.find(text);
                    // The text is parsed at its first appearance, and a text that is no number is
                    // remembered as empty and skipped. The cells "1", "1", "x" and "2.5" give 4.5
                    // after three entries.
                    if (number == numbers.end())
                        number = numbers.emplace(text, IsNumberStr(text, true, true) ? Money::parse(text) : std::nullopt).first;
                    if (number->second)
                        sum += *number->second;
                });
            // The sum is rounded once at the end, to four places, so the rounding of single cells
            // does not add up.
            Grid->setFooterText(i, sum.rounded(4).toPlainString());
        } catch (const std::exception&) {
            // a sum beyond range: this footer stays as it was
        }
    }
}

// A column without a footer answers "0", so LineFooters can read the result as an amount without a
// test.
QString TfrmNewBaseBill::GetFooterValue(const QString& FieldName) const
{
    return dbgrdData->footerValue(FieldName, QStringLiteral("0"));
}

void TfrmNewBaseBill::SetColumnsReadOnly(const QStringList& Names)
{
    dbgrdData->setColumnsReadOnly(Names, true, false);
}

void TfrmNewBaseBill::ShadeColumns(const QStringList& Names)
{
    dbgrdData->shadeColumns(Names);
}

void TfrmNewBaseBill::SaveColumnWidths(const QString& Key, const DataGrid* Grid)
{
    SaveGridWidths(Key, Grid, GridWidthOrder::Position);
}

void TfrmNewBaseBill::LoadColumnWidths(const QString& Key, DataGrid* Grid)
{
    LoadGridWidths(Key, Grid, 64, 0, GridWidthOrder::Position);
}

// Names are kept in lower case so that FieldVisible finds them however the caller writes them. The
// flag affects the sums in UpdateFooterTotals; it does not hide a column.
void TfrmNewBaseBill::SetFieldVisible(const QString& field, bool visible)
{
    if (visible)
        m_hiddenFields.remove(field.toLower());
    else
        m_hiddenFields.insert(field.toLower());
}

bool TfrmNewBaseBill::FieldVisible(const QString& field) const
{
    return !m_hiddenFields.contains(field.toLower());
}

// Hides the price columns the user has no right to see and locks the descriptive ones. It never
// shows a column, so it has to run again after each step that rebuilds the layout.
void TfrmNewBaseBill::ApplyPriceRights(DataGrid* Grid)
{
    if (!Grid)
        Grid = dbgrdData;
    // Noted before the early return for a super user, because the model reset and LoadGridColumns
    // look at it to decide whether to apply the rights again.
    if (Grid == dbgrdData)
        m_priceRightsApplied = true;
    if (gLogin.IsSuperUser)
        return;
    for (const DataGridColumn& c : Grid->columns()) {
        const int mc = Grid->columnOfField(c.fieldName);
        if (mc >= 0 && !PriceFieldVisible(c.fieldName, RightsText, false, BillPriceRights()))
            Grid->view()->setColumnHidden(mc, true);
    }
    QStringList locked{QStringLiteral("Name"), QStringLiteral("unit"), QStringLiteral("Model"), QStringLiteral("Color")};
    // Name, unit, model and colour are locked in any case; the price fields join them only when
    // the user may not change prices.
    if (!MayChangePrices())
        locked << QStringLiteral("Price") << QStringLiteral("Discount") << QStringLiteral("CostPrice")
               << QStringLiteral("QuotePrice") << QStringLiteral("RetailPrice");
    SetColumnsReadOnly(locked);
}

QStringList TfrmNewBaseBill::WithheldPriceFields() const
{
    return ::WithheldPriceFields(RightsText, gLogin.IsSuperUser || !CheckRights, BillPriceRights());
}

// Super users and windows that do not check rights may change prices without holding the named
// right.
bool TfrmNewBaseBill::MayChangePrices() const
{
    return gLogin.IsSuperUser || !CheckRights || HasButtonRight(RightsText, QStringLiteral("修改价格"));
}

void TfrmNewBaseBill::LockReloadedColumns(QStringList Names)
{
    if (!MayChangePrices())
        Names << QStringLiteral("Price") << QStringLiteral("Discount");
    SetColumnsReadOnly(Names);
}

// Gives the panel the wanted height and the rest to the grid. A splitter 500 high with a height of
// 100 becomes 400 and 100. One that is not laid out yet, say 30 high, is taken as 101, so the
// grid's share stays at 1 and does not become negative.
void TfrmNewBaseBill::SetStockPanelHeight(int height)
{
    m_stockHeight = height;
    const int total = qMax(A_sStockList->height(), height + 1);
    A_sStockList->setSizes({total - height, height});
}

// Lines the stock figures up under the size columns of the line grid. The first stock column is
// made as wide as everything to the left of the first size or quantity column; after that the
// stock columns copy the widths of their counterparts.
void TfrmNewBaseBill::AlignStockColumns()
{
    const QList<DataGridColumn> lineCols = dbgrdData->columns();
    const QList<DataGridColumn> stockCols = A_grdStockList->columns();
    int before = 0;
    for (const DataGridColumn& c : lineCols) {
        const int mc = shownColumn(dbgrdData, c);
        if (mc < 0)
            continue;
        if (isSizeOrQty(c.fieldName))
            break;
        // Hidden columns take no room and were skipped above. Shown columns of 80 and 120 pixels
        // before Size1 give 200, and the first stock column becomes 212 wide.
        before += dbgrdData->columnWidth(mc);
    }
    if (!stockCols.isEmpty()) {
        const int first = A_grdStockList->columnOfField(stockCols.first().fieldName);
        if (first >= 0)
            A_grdStockList->setColumnWidth(first, before + 12);
    }
    for (const DataGridColumn& s : stockCols) {
        const int sc = shownColumn(A_grdStockList, s);
        if (sc < 0 || !isSizeOrQty(s.fieldName))
            continue;
        const QString upper = s.fieldName.toUpper();
        // Stock column Size3 takes its width from line column Size3. UsedSize3 and the quantity
        // columns are matched with "Used" put before the line's name, so UsedQty follows Qty.
        const bool sameName = !upper.contains(QLatin1String("USEDSIZE")) && !upper.contains(QLatin1String("QTY"));
        for (const DataGridColumn& l : lineCols) {
            const QString match = sameName ? l.fieldName : QStringLiteral("Used") + l.fieldName;
            const int lc = dbgrdData->columnOfField(l.fieldName);
            if (lc >= 0 && match.compare(s.fieldName, Qt::CaseInsensitive) == 0) {
                A_grdStockList->setColumnWidth(sc, dbgrdData->columnWidth(lc));
                break;
            }
        }
    }
}

// Brings back what the user left at the last closing. It runs after FormCreate has loaded the
// layouts, since widths and alignment need columns to work on.
void TfrmNewBaseBill::FormShow()
{
    // The values come back in the order of these names. FormCloseQuery writes the same three in
    // the same order, so the two lists have to change together.
    const QStringList names{QStringLiteral("库存栏宽"), QStringLiteral("合并相同商品"), QStringLiteral("显示本仓数据")};
    QStringList values;
    ReadWriteRegStrings(RegRoot::CurrentUser, gSettings.RegBasePath + windowTitle(), names, values, false);
    bool ok = false;
    const int height = values.value(0).trimmed().toInt(&ok);
    // A missing or unreadable height keeps the present one, and a stored height of more than 284
    // is cut to that.
    if (ok)
        SetStockPanelHeight(qMin(height, kMaxStockPanelHeight));
    chkUniteGoods->setChecked(gSettings.OptUniteGoods);
    // Only a stored "0" clears the tick, so a first start without a stored value shows the box
    // ticked.
    chkLocateIDOnly->setChecked(values.value(2).trimmed() != QLatin1String("0"));
    LoadColumnWidths(gSettings.FormFormatRegPath + windowTitle(), dbgrdData);
    if (gSettings.OptShowStockList && !A_pStockList->isHidden())
        AlignStockColumns();
    // The prefix box exists only in windows that called PrefixBox.
    if (edtBillPre) {
        try {
            BillHeaderUi::ShowPrefixBox(edtBillPre, windowTitle(), m_prefixes, m_fixedPrefix);
        } catch (const SqlError&) {
        }
    }
}

// Stores the window's settings and asks about unsaved changes. The settings are written before the
// question and the widths after it, whatever the answer, so they are kept even when the window
// stays open.
bool TfrmNewBaseBill::FormCloseQuery()
{
    QStringList values{QString::number(StockPanelHeight()), chkUniteGoods->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                       chkLocateIDOnly->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    ReadWriteRegStrings(RegRoot::CurrentUser, gSettings.RegBasePath + windowTitle(),
                        {QStringLiteral("库存栏宽"), QStringLiteral("合并相同商品"), QStringLiteral("显示本仓数据")}, values,
                        true);
    bool canClose = true;
    if (StateLocked() == false && (qryBill->hasEditedRows() || qryList->hasEditedRows())) {
        switch (ShowMsgBox(QStringLiteral("当前单据己修改,要保存吗？"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            btnSaveClick();
            // Yes saves but does not close: if the save was refused, the entries are still there,
            // and otherwise the user closes once more without being asked.
            canClose = false;
            break;
        case IDNO:
            break;
        // Cancel, and closing the question itself, leave the bill open.
        default:
            canClose = false;
            break;
        }
    }
    SaveColumnWidths(gSettings.FormFormatRegPath + windowTitle(), dbgrdData);
    SaveColumnWidths(gSettings.FormFormatRegPath + windowTitle() + QStringLiteral("库存"), A_grdStockList);
    if (edtBillPre && gSettings.OptUseAutoPre)
        BillHeaderUi::RememberPrefix(windowTitle(), edtBillPre->currentText());
    return canClose;
}

void TfrmNewBaseBill::FormClose()
{
    TFormBase::FormClose();
    // The price rights become grantable under this window's function.
    if (!FunctionId.trimmed().isEmpty() && CurrentSession()) {
        try {
            const QSet<QString> held = RightsTokens(RightsText);
            // Price rights the user already holds are known to the system and are not registered
            // again.
            for (const PriceRight& r : BillPriceRights())
                if (!held.contains(r.right))
                    RegisterFunctionButton(FunctionId, r.right);
        } catch (const SqlError& e) {
            // The window is closing, so a failure is written to the log without holding it up.
            LogSqlFailure(e.statement(), e.params(), e.message());
        }
    }
    gDialog.FindConditionSql.clear();
}

int TfrmNewBaseBill::OpenFormatSetting(const QString& frmId)
{
    return ShowFormatSetting(frmId, this);
}

// Only the layout of the stock grid is edited here, and only while that grid has the focus.
// focusedGrid answers with the line grid otherwise, whose layout goes through EditLineLayout.
void TfrmNewBaseBill::btnFormSetClick()
{
    if (focusedGrid() != A_grdStockList)
        return;
    if (OpenFormatSetting(kStockLayout) == 1)
        LoadGridColumns(kStockLayout, A_qryStockList, A_grdStockList, 0);
}

void TfrmNewBaseBill::btnExportClick()
{
    if (!CheckButtonRight(QStringLiteral("导出")))
        return;
    if (qryList->rowCount() == 0) {
        ShowMsgBox(QStringLiteral("数据集为空,不能导出!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ShowMsgBox(QStringLiteral("是否需导出EXCEL?!"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    ExportGrid();
}

// The slower way is offered only after a failure; other results go straight back. If the user
// declines, the failed result is returned.
SheetResult TfrmNewBaseBill::ExportGrid()
{
    const SheetResult r = ExportGridWithHeaders();
    if (r != SheetResult::Failed)
        return r;
    if (ShowMsgBox(QStringLiteral("是否采用另外一种导出方式?\r\r注意.此种导出方式速度较慢!"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return r;
    return ExportGridPlain();
}

SheetResult TfrmNewBaseBill::ExportGridWithHeaders()
{
    return ExportSheetWithProgress(this, GridSheet(true));
}

SheetResult TfrmNewBaseBill::ExportGridPlain()
{
    return ExportSheetWithProgress(this, GridSheet(false));
}

// Describes the visible columns for the spreadsheet. With headers, the levels of the titles and
// the footer go along; the plain form leaves the footer out.
SheetExport TfrmNewBaseBill::GridSheet(bool withHeaders) const
{
    const QList<int> cols = dbgrdData->visibleColumns();
    SheetExport s = dbgrdData->sheet(cols, windowTitle());
    // Codes stay text ("000123"); numbers by the type the statement gives them.
    for (int i = 0; i < cols.size(); ++i)
        s.columns[i].numeric = isNumberType(qryList->fieldType(dbgrdData->fieldName(cols[i])));
    if (withHeaders)
        SetSheetHeaderLevels(s, dbgrdData->header()->levels());
    else
        s.footer.clear();
    return s;
}

// Sets the editing items of the menu just before it opens. A bill without a number is new, and
// they are allowed. With a number the stored state decides, and an empty state counts as open like
// the two not yet confirmed ones.
void TfrmNewBaseBill::updatePopupState()
{
    bool enable = true;
    if (!edtMatIoID->text().trimmed().isEmpty()) {
        // With a number typed but no header statement open there is no state to judge by, so the
        // items stay as they are.
        if (!qryBill->isOpen())
            return;
        static const QStringList open{QString(), BillState::Unaudited, BillState::Unposted};
        const QString state = qryBill->rowCount() > 0 ? qryBill->value(0, QStringLiteral("State")).toString().trimmed()
                                                      : QString();
        enable = open.contains(state);
    }
    for (QAction* a : {popSave, popDelete, popInsertNewRow, NCopyAndInsert, fCopyAndAppend, NCopyBill, NPaste})
        a->setEnabled(enable);
}

void TfrmNewBaseBill::PanelContentMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        updatePopupState();
}

void TfrmNewBaseBill::dbgrdDataMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        updatePopupState();
}

void TfrmNewBaseBill::dbgrdDataColWidthsChanged()
{
    // EditLineLayout turns the flag off while it works on the grid; otherwise its width changes
    // would realign the stock panel again and again.
    if (StockColumnsSync && gSettings.OptShowStockList && !A_pStockList->isHidden())
        AlignStockColumns();
}

// Moves the cursor of the stock grid along with that of the lines: entering Size3 selects
// UsedSize3 below. Columns other than sizes and quantities do not move it.
void TfrmNewBaseBill::dbgrdDataColEnter()
{
    const QString field = FocusedField();
    const QString upper = field.trimmed().toUpper();
    if (!(upper.left(4) == QLatin1String("SIZE") || upper.left(3) == QLatin1String("QTY") ||
          upper.left(7) == QLatin1String("PACKQTY")))
        return;
    // The stock rows need the plain field as well as its "Used" counterpart; if either is missing
    // the cursor stays put.
    if (!A_qryStockList->hasField(field) || A_qryStockList->rowCount() == 0)
        return;
    const int column = A_grdStockList->columnOfField(QStringLiteral("Used") + field.trimmed());
    if (column < 0)
        return;
    const int row = qMax(0, A_grdStockList->view()->currentIndex().row());
    A_grdStockList->view()->setCurrentIndex(A_qryStockList->index(row, column));
}

// The two arrow buttons take turns: this one shrinks the panel to 20 pixels, little more than its
// title row, and the other one brings it back to 100.
void TfrmNewBaseBill::A_sbShowRigthClick()
{
    SetStockPanelHeight(20);
    A_sbShowRigth->hide();
    A_sbShowLeft->show();
}

void TfrmNewBaseBill::A_sbShowLeftClick()
{
    SetStockPanelHeight(100);
    A_sbShowRigth->show();
    A_sbShowLeft->hide();
}

void TfrmNewBaseBill::A_grdStockListDblClick()
{
    // Turns the titles on when they are hidden and off when they are shown.
    QHeaderView* h = A_grdStockList->view()->horizontalHeader();
    h->setVisible(h->isHidden());
}

void TfrmNewBaseBill::chkLocateIDOnlyClick()
{
    qryListAfterScroll();
}

void TfrmNewBaseBill::N100000Click()
{
    if (DataGrid* grid = focusedGrid())
        grid->setFrozenColumns(1);
}

void TfrmNewBaseBill::N200000Click()
{
    if (DataGrid* grid = focusedGrid())
        grid->stepFrozenColumns(1);
}

void TfrmNewBaseBill::N300000Click()
{
    if (DataGrid* grid = focusedGrid())
        grid->stepFrozenColumns(-1);
}

void TfrmNewBaseBill::NAutoListNeExClick()
{
    dbgrdData->autoFitColumns();
}

// --- Copy and paste of a bill, spreadsheet and terminal imports, goods locate
// and the look-ups of the descendants ---

namespace {

const QString kIsNew = QStringLiteral("f_bIsNew");
const QString kModified = QStringLiteral("f_bModified");
const QString kRed = QStringLiteral("f_bBillRed");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The column comes first, so "Cell2-0" is the third field of the first line. Copying and pasting
// both build their keys here and would lose each other's cells if only one changed.
QString cellKey(int column, int row)
{
    return QStringLiteral("Cell%1-%2").arg(column).arg(row);
}

// Restores the cursor however the import ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Resets a flag however the import ends.
struct FlagOn {
    explicit FlagOn(bool& f) : flag(f) { flag = true; }
    ~FlagOn() { flag = false; }
    bool& flag;
};

// Model columns of grid's visible columns, in the order shown.
QList<int> shownColumns(const DataGrid* grid)
{
    QList<int> out;
    const QHeaderView* h = grid->view()->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual)
        if (!grid->view()->isColumnHidden(h->logicalIndex(visual)))
            out << h->logicalIndex(visual);
    return out;
}

// Pads the sheet until the cell exists. Marking column 5 of a row with two cells adds empty cells
// 2 to 4 before it, and missing rows are added in the same way.
void setSheetCell(SheetTable& sheet, int row, int column, const QString& text)
{
    while (sheet.rows.size() <= row)
        sheet.rows.append(QVariantList());
    QVariantList& cells = sheet.rows[row];
    while (cells.size() <= column)
        cells.append(QVariant());
    cells[column] = text;
}

} // namespace

void TfrmNewBaseBill::buildCopyAndImports()
{
    // The menu items are made with PM1; here the import panel.
    PanelExcel = new DragPanel(this);
    PanelExcel->setObjectName(QStringLiteral("PanelExcel"));
    auto* grid = new QGridLayout(PanelExcel);
    auto* title = new QLabel(QStringLiteral("从Excel导入数据"), PanelExcel);
    // The labels let the mouse through to the panel beneath them, so it can be dragged by its
    // captions too.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(title, 0, 0, 1, 3);
    auto edit = [&](const QString& name, const QString& caption, int row, bool digits) {
        auto* l = new QLabel(caption, PanelExcel);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* e = new TZEdit2(PanelExcel);
        e->setObjectName(name);
        // The column count and the row limits accept digits; the list of columns stays free text
        // because of its commas.
        if (digits)
            e->setZARNEditMask(emUInt);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    edtExcelQty = edit(QStringLiteral("edtExcelQty"), QStringLiteral("导入列数"), 1, true);
    edtExcelCol = edit(QStringLiteral("edtExcelCol"), QStringLiteral("要导入列"), 2, false);
    auto* note = new QLabel(QStringLiteral("(不止一列可用,隔开)"), PanelExcel);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(note, 2, 2);
    edtExcelBegin = edit(QStringLiteral("edtExcelBegin"), QStringLiteral("开始行"), 3, true);
    edtExcelEnd = edit(QStringLiteral("edtExcelEnd"), QStringLiteral("结束行"), 4, true);
    edtExcelOK = new QPushButton(QStringLiteral("确认"), PanelExcel);
    edtExcelOK->setObjectName(QStringLiteral("edtExcelOK"));
    edtExcelCancel = new QPushButton(QStringLiteral("取消"), PanelExcel);
    edtExcelCancel->setObjectName(QStringLiteral("edtExcelCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edtExcelOK);
    buttons->addWidget(edtExcelCancel);
    grid->addLayout(buttons, 5, 0, 1, 3);
    connect(edtExcelOK, &QPushButton::clicked, this, [this] { edtExcelOKClick(); });
    connect(edtExcelCancel, &QPushButton::clicked, this, [this] { edtExcelCancelClick(); });
    PanelExcel->adjustSize();
    PanelExcel->hide();
}

// Each kind of window has a section of its own, named after the object or, without a name, after
// its class. A bill is therefore pasted only into the kind of window it was copied from.
QString TfrmNewBaseBill::CopySection() const
{
    const QString name = objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
    return QStringLiteral("复制") + name;
}

// Writes the bill as it stands on screen, saved or not: the header inputs, the three flags, the
// counts and then the cells one by one. Only direct children of the panel are taken, which leaves
// out the inner edits of combo and date boxes.
void TfrmNewBaseBill::CopyBillToIni(const QString& Section)
{
    QList<QPair<QString, QString>> values = InputValues(PanelContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    values.append({kIsNew, flag(IsNewBill)});
    values.append({kModified, flag(Modified)});
    values.append({kRed, flag(IsRedBill())});
    const QStringList fields = qryList->fieldNames();
    values.append({QStringLiteral("RowCount"), QString::number(qryList->rowCount())});
    values.append({QStringLiteral("ColCount"), QString::number(fields.size())});
    for (int row = 0; row < qryList->rowCount(); ++row)
        for (int c = 0; c < fields.size(); ++c)
            values.append({cellKey(c, row), m_lines.text(row, fields[c])});
    WriteRecordSection(Section, values);
}

// The reverse of CopyBillToIni. Cells are matched by column number and not by name, so the lines
// must be open with the same field order as when they were copied.
void TfrmNewBaseBill::PasteBillFromIni(const QString& Section)
{
    SetInputValues(PanelContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly),
                   [&Section](const QString& name) { return StoredRecordValue(Section, name); });
    IsNewBill = ReadRecordValue(Section, kIsNew) == QLatin1String("1");
    edtMatIoID->setEnabled(IsNewBill);
    Modified = ReadRecordValue(Section, kModified) == QLatin1String("1");
    SetRedBill(ReadRecordValue(Section, kRed) == QLatin1String("1"));

    // A missing or damaged count reads as 0, and a negative one is raised to 0, so the paste ends
    // up without lines.
    const int rows = std::max(ReadRecordValue(Section, QStringLiteral("RowCount")).trimmed().toInt(), 0);
    qryList->removeAllRows();
    const QStringList fields = qryList->fieldNames();
    // The lines are taken as stored. Unsuspended, the pasted codes would look up their goods and
    // could overwrite the copied prices.
    CachedTableModel::Suspend quiet(*qryList);
    for (int row = 0; row < rows; ++row) {
        QVariantMap values;
        for (int c = 0; c < fields.size(); ++c) {
            // A pasted line is a new line: it gets its own identity.
            if (fields[c].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                continue;
            const QString text = ReadRecordValue(Section, cellKey(c, row));
            values.insert(fields[c], text.isEmpty() ? QVariant() : QVariant(text));
        }
        qryList->appendRow(values);
    }
}

void TfrmNewBaseBill::NCopyBillClick()
{
    CopyBillToIni(CopySection());
    NPaste->setEnabled(true);
}

// Refuses a locked bill first, then checks that the user may change or create one, then asks. The
// paste itself runs inside PasteKeepingNumber, because PasteBillFromIni overwrites the header
// edits and IsNewBill.
void TfrmNewBaseBill::NPasteClick()
{
    if (StateLocked()) {
        ShowMsgBox(QStringLiteral("此单据不能再进行修改!"));
        return;
    }
    if (!CheckAnyButtonRight(*this, {QStringLiteral("修改"), QStringLiteral("新增")}))
        return;
    const QString section = CopySection();
    if (!PasteConfirmed(section, PanelContent->isEnabled(), QStringLiteral("单据")))
        return;
    PasteKeepingNumber(edtMatIoID, IsNewBill, [&] { PasteBillFromIni(section); });
    // Set after the paste, which has just restored the copied flag; a pasted bill needs saving
    // even if its source did not.
    Modified = true;
    edtMatIoID->setEnabled(true);
    UpdateFooterTotals();
}

void TfrmNewBaseBill::popImportFromExcelClick()
{
    PanelExcel->move(std::max(0, (width() - PanelExcel->width()) / 2), std::max(0, (height() - PanelExcel->height()) / 2));
    PanelExcel->show();
    PanelExcel->raise();
}

void TfrmNewBaseBill::edtExcelCancelClick()
{
    PanelExcel->hide();
}

// Climbs from the widget with the focus to the grid around it. If the focus is in no grid of this
// window, the line grid receives it and is returned, so the result is never null.
DataGrid* TfrmNewBaseBill::focusedGrid()
{
    for (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w); w = w->parentWidget())
        if (auto* grid = qobject_cast<DataGrid*>(w))
            return grid;
    dbgrdData->view()->setFocus();
    return dbgrdData;
}

// Takes one sheet row in as a line, by the same cell changes as typing causes. The result is empty
// on success, and otherwise the reason to be written beside the row; a refused line is removed
// again.
QString TfrmNewBaseBill::ImportSheetLine(DataGrid* grid, const QStringList& fields, const QStringList& values)
{
    auto* data = qobject_cast<CachedTableModel*>(grid->model());
    // What the window tells while it takes the row is shown as ever, and is
    // the row's mark when it refuses it.
    QStringList told;
    // Puts the previous presenter back on every way out, including an exception. It is declared
    // after told, so it is destroyed first, and no presenter is left pointing to a list that is
    // gone.
    struct Listening {
        MsgBoxPresenter shown;
        ~Listening() { SetMsgBoxPresenter(shown); }
    } listening{SetMsgBoxPresenter({})};
    SetMsgBoxPresenter([&told, shown = listening.shown](const MsgBoxRequest& r) {
        told << r.text;
        return shown(r);
    });
    // The goods handling may remove the new row itself, so the count before is kept to notice
    // that.
    const int before = data->rowCount();
    const int line = data->appendRow({});
    // Handlers that work on the current line must find the new one.
    if (grid == dbgrdData)
        SetCurrent(line);
    QString refused;
    try {
        for (int j = 0; j < fields.size(); ++j) {
            QString value = values[j];
            // A count is a number by its name, whatever type its query gives.
            const bool count = BillLineModel::IsCountField(fields[j]);
            const bool number = count || data->isNumberField(fields[j]);
            // An empty cell is a cell nobody typed: what the goods gave the
            // line stays (a price, a colour), else an empty text or a zero. A
            // count the code put in is no count the sheet has: it is zero.
            if (number ? value.trimmed().isEmpty() : value.isEmpty()) {
                if (!count && !data->value(line, fields[j]).toString().trimmed().isEmpty())
                    continue;
                value = number ? QStringLiteral("0") : QStringLiteral("");
            }
            data->setValue(line, fields[j], value);
            // The row has been removed by the value just set, and the remaining ones have nowhere
            // to go.
            if (line >= data->rowCount())
                break;
        }
    } catch (const std::overflow_error&) {
        refused = QStringLiteral("数量或金额超出范围");
    } catch (const SqlError&) {
        refused = told.isEmpty() ? QStringLiteral("数据库出错") : told.last();
    }
    // With four lines before, the new one has index 4. It counts as kept only if there are still
    // more than four lines and that index exists.
    const bool kept = data->rowCount() > before && line < data->rowCount();
    const QString matId = QStringLiteral("MatID");
    // A line without a MatID has found no goods and is refused with the messages shown on the way.
    // Lists that have no such field are not judged by it.
    if (refused.isEmpty() && (!kept || (data->hasField(matId) && data->value(line, matId).toString().trimmed().isEmpty())))
        refused = told.isEmpty() ? QStringLiteral("货品不存在") : told.join(QLatin1Char(' '));
    if (!refused.isEmpty() && kept) {
        CachedTableModel::Suspend quiet(*data);
        data->removeRowAt(line);
    }
    return refused;
}

// Checks the panel's four entries, turns the listed numbers into fields, then reads the chosen
// file and takes it in row by row. A bad row is marked and counted without stopping the others.
// The marks go into a second table, so the one being read stays as it was.
void TfrmNewBaseBill::edtExcelOKClick()
{
    DataGrid* grid = focusedGrid();
    auto* data = qobject_cast<CachedTableModel*>(grid->model());
    const struct {
        TZEdit2* edit;
        const char* message;
    } required[] = {{edtExcelQty, "请输入要导入的列数!"},
                    {edtExcelCol, "请输入要导入的列序号!"},
                    {edtExcelBegin, "请输入导入开始行!"},
                    {edtExcelEnd, "请输入导入结束行!"}};
    for (const auto& r : required) {
        if (r.edit->text().trimmed().isEmpty()) {
            ShowMsgBox(QString::fromUtf8(r.message));
            r.edit->setFocus();
            return;
        }
    }
    const int count = edtExcelQty->text().trimmed().toInt();
    const int first = edtExcelBegin->text().trimmed().toInt();
    const int last = edtExcelEnd->text().trimmed().toInt();
    // Entry j: a sheet column number n, which is also the n-th visible grid column.
    const QList<int> shown = shownColumns(grid);
    const QStringList listed = edtExcelCol->text().split(QLatin1Char(','));
    QList<int> numbers;
    QStringList fields;
    // Stops at the first number that is no visible column, and a short list ends it as well. A
    // count of 3 with "2,4" gives two fields and is refused below; a count of 2 with "2,4,6" uses
    // the first two.
    for (int j = 0; j < count && j < listed.size(); ++j) {
        bool ok = false;
        const int n = listed[j].trimmed().toInt(&ok);
        if (!ok || n < 1 || n > shown.size())
            break;
        numbers << n;
        fields << grid->fieldName(shown[n - 1]);
    }
    if (count < 1 || numbers.size() != count || !data) {
        ShowMsgBox(QStringLiteral("要导入的列序号不对!"));
        edtExcelCol->setFocus();
        return;
    }

    const QString path = BillImportUi::ExcelPathAsker.OrReal(
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent, QStringLiteral("从Excel导入数据"), QString(),
                                                QStringLiteral("Excel文件 (*.xlsx *.xls *.csv)"));
        },
        this);
    if (path.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选择要导入的Excel文件"));
        return;
    }
    SheetTable sheet;
    if (!ReadChosenSheet(path, sheet))
        return;
    SheetTable marked = sheet;
    ImportMMFExcelData::Tally tally;
    {
        WaitCursor wait;
        FlagOn importing(ImportingExcel);
        const int markColumn = numbers.last(); // the column after the last listed one, from 0
        // Rows past the sheet's last row hold nothing to mark.
        const int lastRow = std::min(last, int(sheet.rows.size()));
        // Row numbers count from 1 and include both ends. From 2 to 500 on a sheet of 40 rows
        // takes rows 2 to 40, and a start of 0 is raised to 1.
        for (int sheetRow = std::max(first, 1); sheetRow <= lastRow; ++sheetRow) {
            const int r = sheetRow - 1;
            // The first listed column decides whether a row has goods at all; if it is blank, the
            // row fails without being tried.
            if (sheet.text(r, numbers.first() - 1).trimmed().isEmpty()) {
                setSheetCell(marked, r, markColumn, QStringLiteral("编号为空"));
                ++tally.failed;
                continue;
            }
            // A number by its cell's type, text as written: a cell no number
            // reads as fails its row rather than coming in as another value.
            QStringList values;
            QString refusal;
            for (int j = 0; j < numbers.size() && refusal.isEmpty(); ++j) {
                const int c = numbers[j] - 1;
                if (const std::optional<QString> v =
                        BillLineModel::SheetCellValue(*data, fields[j], sheet.cell(r, c), sheet.text(r, c), &refusal))
                    values << *v;
                else
                    refusal = QStringLiteral("第%1列").arg(numbers[j]) + refusal;
            }
            if (!refusal.isEmpty()) {
                setSheetCell(marked, r, markColumn, refusal);
                ++tally.failed;
                continue;
            }
            const QString failed = ImportSheetLine(grid, fields, values);
            setSheetCell(marked, r, markColumn, failed.isEmpty() ? QStringLiteral("成功") : failed);
            ++(failed.isEmpty() ? tally.imported : tally.failed);
        }
    }
    // The source stays as it was; the marks go into a copy beside it.
    WriteImportResult(ImportMMFExcelData::ResultPath(path), marked);
    UpdateFooterTotals();
    ShowMsgBox(ImportMMFExcelData::SummaryText(tally));
    PanelExcel->hide();
}

bool TerminalRowsFromDialog(QWidget* parent, const QString& computerName, QList<TerminalData::Row>& rows)
{
    // Without a registered dialog there is nothing to ask, and the import ends silently.
    if (!BillImportUi::CKMachineDialog)
        return false;
    // The dialog reports through this shared flag. It is cleared first so that a 1 left by another
    // window does not pass for a confirmation.
    gDialog.DialogConfirmed = 0;
    BillImportUi::CKMachineDialog(parent);
    if (gDialog.DialogConfirmed != 1)
        return false;
    if (!TerminalData::ReadRows(computerName, rows)) {
        ShowMsgBox(QStringLiteral("没有盘点机数据"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// Replaces the lines with the scans of a counting terminal. The scanned codes contain the size, so
// the barcode box has to be ticked first. The present lines are removed only after scans have been
// read, which means a cancelled dialog costs nothing.
void TfrmNewBaseBill::N116Click()
{
    if (!TerminalData::UserMayImport())
        return;
    if (!chkBarCode->isChecked()) {
        ShowMsgBox(QStringLiteral("选择从盘点机导入前,请先勾选[条码输入...]选项"));
        return;
    }
    QList<TerminalData::Row> rows;
    if (!TerminalRowsFromDialog(window(), GetComputerNameStr(), rows))
        return;
    qryList->removeAllRows();
    try {
        for (const TerminalData::Row& scan : rows) {
            const int line = qryList->appendRow({});
            SetCurrent(line);
            QString barcode = scan.BarCode.trimmed();
            const QString alias = TerminalData::Alias(barcode);
            if (!alias.isEmpty())
                barcode = alias;
            // Runs the normal line entry on the scanned code, which finds the goods and the size.
            assignCode(line, barcode);
            // The quantity goes into the size the line entry gave its 1.
            QString sizeField;
            // Looks for the first size that is not zero, within the configured width held between
            // 1 and 20: a setting of 0 still looks at Size1, and 30 stops at Size20.
            for (int i = 1; i <= std::clamp(gSettings.OptSizeWidth, 1, 20) && sizeField.isEmpty(); ++i) {
                const QString f = QStringLiteral("Size%1").arg(i);
                if (qryList->hasField(f) && !m_lines.money(line, f).isZero())
                    sizeField = f;
            }
            // Without a size found, or with one the goods do not hold, the line stays as the entry
            // left it.
            if (sizeField.isEmpty() ||
                !TerminalData::SizeHeld(qryList->value(line, QStringLiteral("MatID")).toString().trimmed(), sizeField))
                continue;
            // The entry has already put 1 there, so only a larger count is written: a scan of 12
            // replaces the 1.
            if (scan.Qty > Money::fromString(QStringLiteral("1")))
                qryList->setValue(line, sizeField, scan.Qty.toVariant());
        }
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    if (qryList->rowCount() > 0)
        SetCurrent(0);
    UpdateFooterTotals();
}

// Moves the cursor to the first line whose text in the chosen column begins with the value,
// regardless of case: "ab" finds "AB1200". The search starts at the top each time, and without a
// hit the cursor stays.
void TfrmNewBaseBill::menuDataSetLocateClick()
{
    if (!qryList->isOpen())
        return;
    QString caption, value;
    if (!ShowDataSetLocate(dbgrdData, QStringLiteral("货品查询"), QStringLiteral("条件"), QString(), caption, value))
        return;
    const QString field = FieldOfColumnCaption(dbgrdData, caption);
    if (field.isEmpty())
        return;
    for (int row = 0; row < qryList->rowCount(); ++row) {
        if (m_lines.text(row, field).startsWith(value, Qt::CaseInsensitive)) {
            SetCurrent(row, field);
            return;
        }
    }
}

bool TfrmNewBaseBill::GetPromotionPrice(const QString& LocateID, const QString& Code, const QString& DateText,
                                        Money& Price)
{
    return ::GetPromotionPrice(LocateID, Code, DateText, Price);
}

int TfrmNewBaseBill::FindCustomerCode(QString& Code)
{
    return ::FindCustomerCode(Code);
}

bool TfrmNewBaseBill::DataSetHasField(const QString& FieldName, const CachedTableModel* DataSet)
{
    // No model counts as a model without the field.
    if (!DataSet)
        return false;
    for (const QString& f : DataSet->fieldNames())
        if (f.compare(FieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TfrmNewBaseBill::OpenStockList()
{
    // Stock control binds the window; one stock query is open at a time.
    OpenKeyedWindow(QStringLiteral("StockList"), QStringList());
}

// ---- header look-ups

bool TfrmNewBaseBill::LinesNameGoods(const CachedTableModel& lines)
{
    const QString matId = QStringLiteral("MatID");
    // Lines that do not carry a MatID cannot be judged, and the save goes on.
    if (!lines.hasField(matId))
        return true;
    // Only the numeric count fields are collected, once for all lines, to tell a started line from
    // a blank one.
    QStringList counts;
    for (const QString& f : lines.fieldNames())
        if (lines.isNumberField(f) && BillLineModel::IsCountField(f))
            counts << f;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!lines.value(row, matId).toString().trimmed().isEmpty())
            continue;
        // A line left blank is no line; one with a code or a count is.
        bool filled = lines.hasField(kCode) && !lines.value(row, kCode).toString().trimmed().isEmpty();
        // A count that does not read as a number is taken as zero. A line with no code and a Size1
        // of 3 is reported; one with nothing but a remark is passed over.
        for (int i = 0; i < counts.size() && !filled; ++i)
            filled = !ReadMoneyText(lines.value(row, counts[i]).toString()).value_or(Money()).isZero();
        if (filled) {
            ShowMsgBox(QStringLiteral("第%1行货品不存在,不允许保存!").arg(row + 1));
            return false;
        }
    }
    return true;
}

// Wraps a save so that its callers have one thing to test: an empty number means that nothing was
// saved. Lines without goods are refused before the save starts, and an amount beyond the range is
// told here.
QString TfrmNewBaseBill::SavedNumber(const std::function<QString()>& save)
{
    if (LinesNeedGoods() && !LinesNameGoods(*qryList))
        return {};
    try {
        return save();
    } catch (const SqlError&) {
        return {};
    } catch (const std::overflow_error&) {
        ShowMsgBox(QStringLiteral("数量或金额超出范围!"));
        return {};
    }
}

// The order matters. Reopening resets the grid, so the price rights follow it, and the state is
// shown once the header row is there. Modified is cleared last, because the steps before it can
// set it.
void TfrmNewBaseBill::ShowLoadedBill(const QString& number)
{
    ReopenBill(number);
    ApplyPriceRights();
    qryListAfterScroll();
    edtMatIoID->setEnabled(false);
    ShowBillState(qryBill->value(0, QStringLiteral("State")).toString().trimmed());
    Modified = false;
}

// The bill is already stored when this runs. A failing reload therefore does not take back the
// success message or the confirmed flag.
void TfrmNewBaseBill::ReopenSavedBill(const QString& number)
{
    IsNewBill = false;
    edtMatIoID->setEnabled(false);
    gDialog.DialogConfirmed = 1;
    try {
        ReopenBill(number);
    } catch (const SqlError&) {
    }
    ShowMsgBox(QStringLiteral("保存成功!"));
}

void TfrmNewBaseBill::ShowSavedBill(const QString& number)
{
    // Takes the result of SavedNumber as it comes: an empty number means the save failed, and no
    // success is announced.
    if (number.isEmpty())
        return;
    LoadBill(number);
    gDialog.DialogConfirmed = 1;
    ShowMsgBox(QStringLiteral("保存成功!"));
}

void TfrmNewBaseBill::ExecPicker(QDialog* dialog)
{
    // Has to come before exec(), which holds the caller until the user closes the dialog.
    CheckNoUnitOpen(dialog->windowTitle());
    dialog->exec();
}

// Shows a base table as a list and returns the choice through gDialog.PickedValue. PickHeaderField
// empties that value before it runs a picker.
QString TfrmNewBaseBill::PickFromList(const QString& caption, const QString& keyField, const QString& nameField,
                                      int returned, const QString& table, const QStringList& titles,
                                      const QList<int>& fields)
{
    TfrmBaseData w(this);
    w.SetTable(caption, keyField, nameField, returned, table);
    w.FillList(titles, fields);
    ExecPicker(&w);
    return gDialog.PickedValue;
}

void TfrmNewBaseBill::ShowBoundHeader()
{
    for (const Bound& b : m_bound)
        BillHeaderUi::SetControlText(b.control, BillHeaderUi::ShownText(qryBill->value(0, b.column)));
}

// Fills the bound header edits. A new bill takes its values from fresh, where a missing column
// shows as an absent value; a stored bill takes them from its header row.
void TfrmNewBaseBill::ShowBoundHeader(const QVariantMap& fresh)
{
    // While this is set, BindHeaderName and ShowHeaderLocate skip their look-ups, so filling the
    // header neither runs queries nor rewrites the lines' warehouse. The old value returns at the
    // end, also after an exception.
    const QScopedValueRollback showing(m_showingHeader, true);
    for (const Bound& b : m_bound) {
        const QVariant value = IsNewBill ? fresh.value(b.column) : qryBill->value(0, b.column);
        BillHeaderUi::SetControlText(b.control, BillHeaderUi::ShownText(value));
    }
}

// Handles picking and Enter in the header; true means that the event is used up. A double click or
// F2 in a pick edit opens its list, and Enter moves to the next field. Events from outside the
// header panel are left alone.
bool TfrmNewBaseBill::HeaderPickEvent(QObject* watched, QEvent* event, const std::function<bool(QWidget*)>& entered)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !PanelContent->isAncestorOf(w))
        return false;
    // A combo box's own line edit counts as the box.
    const bool pickEdit =
        std::any_of(m_pickEdits.begin(), m_pickEdits.end(), [w](QWidget* e) { return e == w || e->isAncestorOf(w); });
    if (pickEdit && event->type() == QEvent::MouseButtonDblClick) {
        // The look-up goes by the widget that has the focus, so the clicked one must have it
        // first.
        w->setFocus();
        LookupHeaderField();
        return true;
    }
    if (event->type() != QEvent::KeyPress || StateLocked())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F2 && pickEdit) {
        LookupHeaderField();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A false answer from entered keeps the cursor in the field, as with a bill number that
        // HeaderCodeEntered does not accept.
        if (!entered || entered(w))
            focusNextChild();
        return true;
    }
    return false;
}

bool TfrmNewBaseBill::HeaderEditDoubleClicked(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::MouseButtonDblClick || !PanelContent->isAncestorOf(edit))
        return false;
    edit->setFocus();
    LookupHeaderField();
    return true;
}

QString TfrmNewBaseBill::ShownNumber() const
{
    return qryBill->rowCount() > 0 ? qryBill->value(0, KeyFieldName).toString().trimmed() : QString();
}

// What the bill's state allows is remembered apart from what the button shows. A button that is
// still pending stays disabled, and its permission is at hand in m_stateAllowed.
void TfrmNewBaseBill::AllowButton(QToolButton* button, bool on)
{
    m_stateAllowed.insert(button, on);
    button->setEnabled(on && !m_pendingButtons.contains(button));
}

// Prints only a stored bill. prepare collects the texts for the report and may stop the printing
// by answering false; a failing query stops it as well, because ready stays false.
void TfrmNewBaseBill::PrintSavedBill(const GoodsPrinter& printer, RptReport& report, const QString& slot,
                                     const std::function<bool(PrintMemos& memos)>& prepare)
{
    if (!printer.MayPrint())
        return;
    if (StoredNumber().isEmpty()) {
        ShowMsgBox(QStringLiteral("订单号为空，请先保存后再打印!"));
        return;
    }
    PrintMemos memos;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ready = false;
    try {
        ready = prepare(memos);
    } catch (const SqlError&) {
    }
    // Outside the try block, so the cursor comes back after a failed query too.
    QApplication::restoreOverrideCursor();
    if (!ready)
        return;
    printer.Print(report, slot, true, [&memos](RptReport& r) {
        for (const auto& [name, text] : memos)
            r.setMemo(name, text);
    });
}

// Marks an import as a change to be saved and brings footer and stock panel up to date. The cursor
// is set only if lines came in.
void TfrmNewBaseBill::ShowImportedLines(int current)
{
    Modified = true;
    UpdateFooterTotals();
    if (qryList->rowCount() > 0)
        SetCurrent(current);
    qryListAfterScroll();
}

void TfrmNewBaseBill::DesignBillTemplate(const GoodsPrinter& printer, RptReport& report, const QString& slot,
                                         const std::function<void(PrintMemos& memos)>& prepare)
{
    if (!printer.MayDesign())
        return;
    // The designer shows the bill on screen, saved or not: an unsaved one
    // brings its footers and no stored lines.
    PrintMemos memos;
    // Unlike printing, a failed query does not stop the designer; it opens with the texts gathered
    // so far.
    try {
        prepare(memos);
    } catch (const SqlError&) {
    }
    printer.Design(report, slot, [&memos](RptReport& r) {
        for (const auto& [name, text] : memos)
            r.setMemo(name, text);
    });
}

GoodsPrinter TfrmNewBaseBill::LinePrinter(const QString& titlePrefix, bool suffixedValue)
{
    GoodsPrinter printer(this, dbgrdData, titlePrefix);
    if (suffixedValue)
        printer.setSlotFolder(QStringLiteral("PrintFile"));
    return printer;
}

void TfrmNewBaseBill::PrintButtonAsksFirst()
{
    // The base's own connection pops the menu at once.
    disconnect(btnPrint, &QAbstractButton::clicked, this, nullptr);
    connect(btnPrint, &QAbstractButton::clicked, this, [this] { btnPrintClick(); });
}

void TfrmNewBaseBill::ShowForcedReturnButton()
{
    // The page setup button is reused for the forced return, and the locate button gives way to
    // it.
    setButtonCaption(btnPageSetup, QStringLiteral("退货"));
    btnPageSetup->setToolTip(QStringLiteral("强制退货"));
    btnPageSetup->show();
    btnLocate->hide();
}

void TfrmNewBaseBill::OpenEmptyStockOut(const QStringList& headerColumns, const QStringList& lineColumns)
{
    DescribeInserts(QStringLiteral("MatOut"), headerColumns, QStringLiteral("MatOutList"), lineColumns);
    OpenEmptyBill(kOutListLayout);
}

void TfrmNewBaseBill::EditOutListLayout()
{
    EditLineLayout(kOutListLayout, true, [this] { LockReloadedColumns(OutListReadOnlyColumns()); });
}

// Runs a step on the stored bill after four hurdles in this order: the user's right, the reason
// against it, the confirmation and the step itself. True means that the step was taken and
// succeeded. An unsaved bill passes an empty number to refusal, which has to answer for that case.
bool TfrmNewBaseBill::ConfirmedBillStep(QToolButton* button, const std::function<QString(const QString&)>& refusal,
                                        const QString& question,
                                        const std::function<bool(const QString&, const QString&)>& step)
{
    if (!CheckButtonRight(button))
        return false;
    const QString number = StoredNumber();
    try {
        const QString refused = refusal(number);
        if (!refused.isEmpty()) {
            ShowMsgBox(refused);
            return false;
        }
        if (ShowMsgBox(QStringLiteral("确认出货单") + number + question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return false;
        return step(number, gLogin.CurrentUserName);
    } catch (const SqlError&) {
        return false;
    }
}

void TfrmNewBaseBill::StartNewBill()
{
    if (!CheckButtonRight(btnNew))
        return;
    // The qualified name runs this class's logging and not an override of it, so a descendant's
    // btnNewClick can call StartNewBill without coming back to itself.
    TfrmNewBaseBill::btnNewClick();
    try {
        // The empty bill is opened first; if that fails, the flags and the number edit stay as
        // they were. The defaults come after the number is cleared, so a value they put into the
        // header is not wiped.
        ReopenBill(EmptyBillKey);
        IsNewBill = true;
        Modified = false;
        edtMatIoID->setEnabled(true);
        edtMatIoID->clear();
        NewBillDefaults();
    } catch (const SqlError&) {
    }
    ShowBillState(QString());
}

// Keeps the captions in the left panel from being cut off: a widest button of 96 pixels and
// margins of 4 on both sides ask for 104.
void TfrmNewBaseBill::FitButtonPanel()
{
    int widest = 0;
    for (const QToolButton* b : toolButtons())
        widest = std::max(widest, b->sizeHint().width());
    const QMargins m = PanelLeft->layout()->contentsMargins();
    PanelLeft->setMinimumWidth(widest + m.left() + m.right());
}

TZEdit* TfrmNewBaseBill::HeaderEdit(const char* name, bool readOnly)
{
    auto* e = new TZEdit(PanelContent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Answers the Enter key for HeaderPickEvent. Only the number edit can give false, which keeps the
// cursor there. A customer code is resolved on the way, with the pick list as the way out, and the
// cursor moves on.
bool TfrmNewBaseBill::HeaderCodeEntered(QWidget* w, const QString& table, QLineEdit* customer)
{
    if (w == edtMatIoID)
        return BillHeaderUi::NewBillNumberFree(edtMatIoID, IsNewBill, table);
    if (customer && w == customer)
        BillHeaderUi::ResolveCustomerCode(customer, [this] { LookupHeaderField(); });
    return true;
}

QGridLayout* TfrmNewBaseBill::HeaderGrid() const
{
    return qobject_cast<QGridLayout*>(PanelContent->layout());
}

void TfrmNewBaseBill::PlaceHeaderField(int row, int block, const QString& caption, QWidget* code, QWidget* name)
{
    BillHeaderUi::PlaceHeaderField(PanelContent, row, block, caption, code, name);
}

QComboBox* TfrmNewBaseBill::PayTypeBox()
{
    edtPayType = new QComboBox(PanelContent);
    edtPayType->setObjectName(QStringLiteral("edtPayType"));
    // The four entries are suggestions; another way of paying can be typed.
    edtPayType->setEditable(true);
    edtPayType->addItems({QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("转帐"), QStringLiteral("汇票")});
    return edtPayType;
}

// Creates the box but leaves it empty. The two callbacks are kept until FormShow, which fills the
// box with them.
QComboBox* TfrmNewBaseBill::PrefixBox(std::function<QList<QPair<QString, QString>>()> prefixes,
                                      std::function<QString()> fixedName)
{
    edtBillPre = new QComboBox(PanelContent);
    edtBillPre->setObjectName(QStringLiteral("edtBillPre"));
    m_prefixes = std::move(prefixes);
    m_fixedPrefix = std::move(fixedName);
    return edtBillPre;
}

QString TfrmNewBaseBill::BillPrefix() const
{
    return edtBillPre ? BillHeaderUi::ChosenPrefix(edtBillPre) : QString();
}

// False means that the focus is not in the payment box, so the caller can go on to its other
// fields. Once the list has been shown the result is true, also when nothing was picked.
bool TfrmNewBaseBill::PickPayType(QWidget* focused, bool nameOnly)
{
    // A combo box's own line edit counts as the box.
    if (!edtPayType || !focused || (focused != edtPayType && !edtPayType->isAncestorOf(focused)))
        return false;
    const QString caption = QStringLiteral("付款方式");
    const QString picked =
        nameOnly ? PickFromList(caption, QStringLiteral("PayTypeID"), QStringLiteral("PayType"), 0,
                                QStringLiteral("PayType"), {caption}, {1})
                 : PickFromList(caption, QStringLiteral("PayTypeID"), QStringLiteral("PayTypeID"), 1,
                                QStringLiteral("PayType"), {QStringLiteral("编号"), caption}, {0, 1});
    if (!picked.isEmpty())
        edtPayType->setCurrentText(picked);
    return true;
}

// Builds the insert statements for header and lines from the columns of the tables and the
// configured number of sizes. InsertRecordBySQL falls back on them, so this has to run before the
// first save.
void TfrmNewBaseBill::DescribeInserts(const QString& headerTable, const QStringList& headerColumns,
                                      const QString& lineTable, const QStringList& lineColumns)
{
    const int sizes = TPostingBill::SizeWidth();
    UBill = InsertStatement(DescribedTable(headerTable), sizes, headerColumns).sql;
    UList = InsertStatement(DescribedTable(lineTable), sizes, lineColumns).sql;
}

QString TfrmNewBaseBill::PickSourceBill(const QString& kind)
{
    // Emptied first, so that closing the bill list without a choice is not read as the bill picked
    // last time.
    gDialog.PickedValue.clear();
    BillViewHook()(this, kind);
    return gDialog.PickedValue.trimmed();
}

// Opens the window without a bill but with its columns. The statement comes first because the
// layout needs its fields; read-only marks and the user's widths are put on the finished layout.
void TfrmNewBaseBill::OpenEmptyBill(const QString& layout, const QStringList& readOnly, bool userWidths)
{
    ReopenBill(EmptyBillKey);
    LoadGridColumns(layout, qryList, dbgrdData, 0);
    if (!readOnly.isEmpty())
        SetColumnsReadOnly(readOnly);
    if (userWidths)
        LoadColumnWidths(gSettings.FormFormatRegPath + windowTitle(), dbgrdData);
}

namespace {

// The pricing field typed into a sale line, by its upper-case name.
std::optional<SaleLine::LineEdit> pricingEdit(const QString& upper)
{
    if (upper == QLatin1String("PRICE"))
        return SaleLine::LineEdit::Price;
    if (upper == QLatin1String("DISCOUNT"))
        return SaleLine::LineEdit::Discount;
    if (upper == QLatin1String("TOTAL"))
        return SaleLine::LineEdit::Total;
    return std::nullopt;
}

// A sale line field whose change recomputes the line (the retail price only
// where it counts).
bool recalcsSaleLine(const QString& upper, bool retailPrice)
{
    return upper.contains(QLatin1String("SIZE")) || upper == QLatin1String("COSTPRICE") ||
           upper == QLatin1String("QUOTEPRICE") || upper == QLatin1String("MODEL3") ||
           (retailPrice && upper == QLatin1String("RETAILPRICE")) || upper == QLatin1String("PACKQTY");
}

} // namespace

// Recomputes a sale line after a typed field. Price, discount and total go to the price callback,
// the sizes and the other amounts to recalc. A typed total answers false although its callback has
// run, so false does not mean that nothing was done.
bool TfrmNewBaseBill::SaleLineTyped(int row, const QString& upper, bool retailPrice,
                                    const std::function<QStringList(SaleLine::LineEdit)>& price,
                                    const std::function<void(int)>& recalc)
{
    if (const std::optional<SaleLine::LineEdit> edit = pricingEdit(upper)) {
        const QStringList messages = price(*edit);
        UpdateFooterTotals();
        // The messages wait for the user, so they follow the footer, which then already shows the
        // new sums.
        for (const QString& m : messages)
            ShowMsgBox(m);
        return *edit != SaleLine::LineEdit::Total;
    }
    if (!recalcsSaleLine(upper, retailPrice))
        return false;
    recalc(row);
    UpdateFooterTotals();
    return true;
}

void TfrmNewBaseBill::SpreadLinePackSizes(int row)
{
    // The size cells are written in one go without a recalculation for each; dsListDataChange
    // recomputes the line afterwards.
    CachedTableModel::Suspend quiet(*qryList);
    m_lines.SpreadPackSizes(row, QStringLiteral("Size"), QStringLiteral("PackQty"), GridColumns());
}

// Adds ready-made lines without looking up their goods again and numbers them by their place:
// after three existing lines the first new one has index 3 and number 4. The index of the last
// line is returned, or -1 for an empty list.
int TfrmNewBaseBill::AppendLines(const QList<QVariantMap>& lines)
{
    CachedTableModel::Suspend quiet(*qryList);
    int last = -1;
    for (const QVariantMap& line : lines) {
        last = qryList->appendRow(line);
        qryList->setValue(last, QStringLiteral("RCount"), QString::number(last + 1));
    }
    return last;
}

TZEdit* TfrmNewBaseBill::HeaderNameEdit(const char* name)
{
    TZEdit* e = HeaderEdit(name, true);
    e->setEnabled(false);
    return e;
}

QString TfrmNewBaseBill::PickStaff(bool withCodes)
{
    return PickStaffName(this, withCodes, [this](QDialog* dialog) { ExecPicker(dialog); });
}

// Frame for picking a value into the header edit with the focus. A cancelled or failed pick leaves
// the edit unchanged. Where the focus is not in a line edit, the callback has to place the value
// itself.
void TfrmNewBaseBill::PickHeaderField(const std::function<QString(QWidget* focused)>& pick)
{
    if (StateLocked())
        return;
    // Taken before the picker opens, because the dialog draws the focus to itself.
    QWidget* focused = QApplication::focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focused);
    gDialog.PickedValue.clear();
    QString picked;
    try {
        picked = pick(focused);
    } catch (const SqlError&) {
        return;
    }
    if (!picked.isEmpty() && edit)
        edit->setText(picked);
}

// Keeps a name edit in step with its code edit while the user types. skip lets the caller switch
// this off for a time, and a failed look-up leaves the name that was there.
void TfrmNewBaseBill::BindHeaderName(QLineEdit* code, QLineEdit* name, std::function<QString(const QString&)> lookup,
                                     std::function<bool()> skip)
{
    connect(code, &QLineEdit::textChanged, this, [this, code, name, lookup = std::move(lookup), skip = std::move(skip)] {
        if (m_showingHeader || (skip && skip()))
            return;
        try {
            name->setText(lookup(code->text()));
        } catch (const SqlError&) {
        }
    });
}

// Shows the name of the bill's warehouse and passes the warehouse on to the lines. With namedOnly,
// a number that has no name yet, such as one half typed, does not reach the lines. With keepLine
// the cursor returns to the line it was on.
void TfrmNewBaseBill::ShowHeaderLocate(const std::function<QString(const QString&)>& lookup, bool keepBins,
                                       bool keepLine, bool namedOnly)
{
    if (m_showingHeader)
        return;
    const QString locate = edtLocateID->text().trimmed();
    QAbstractItemView* view = dbgrdData->view();
    try {
        const QString name = lookup(locate);
        edtLocateNM->setText(name);
        if (namedOnly && name.isEmpty())
            return;
        const int current = keepLine ? CurrentRow() : -1;
        view->setUpdatesEnabled(false);
        BillHeaderUi::SpreadHeaderLocate(*qryList, locate, name, keepBins);
        view->setUpdatesEnabled(true);
        if (current >= 0)
            SetCurrent(current);
    } catch (const SqlError&) {
        // The failure may come after painting was switched off, and the grid would then stay
        // frozen.
        view->setUpdatesEnabled(true);
    }
}

bool TfrmNewBaseBill::HeaderLocateSavable(const std::function<bool(const QString&, const QString&)>& mayUse)
{
    if (gLogin.IsSuperUser || mayUse(gLogin.CurrentUserId, edtLocateID->text()))
        return true;
    ShowMsgBox(QStringLiteral("此仓库不在操作员可操作仓库权限范围内,不能保存!"));
    return false;
}

void TfrmNewBaseBill::PickHeaderLocate(const QList<QLineEdit*>& edits)
{
    // Remembered before the picker takes the focus. If the focus is in none of the given edits,
    // nothing opens.
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!focused || !edits.contains(focused))
        return;
    QString picked;
    try {
        picked = LocatePicker()(this);
    } catch (const SqlError&) {
        return;
    }
    if (!picked.isEmpty())
        focused->setText(picked);
}

// Builds the header record to be saved, with later values replacing earlier ones: first the stored
// columns, then what the bound edits show, then the date. Columns without an edit thus keep their
// stored value, or null in a new bill.
DataRow TfrmNewBaseBill::BoundHeaderRow(const QStringList& columns) const
{
    DataRow row;
    for (const QString& c : columns)
        row.insert(c, qryBill->rowCount() > 0 ? qryBill->value(0, c) : QVariant());
    for (const Bound& b : m_bound)
        row.insert(b.column, BillHeaderUi::ControlText(b.control).trimmed());
    row.insert(QStringLiteral("FillDate"), dtFillDate->date());
    // A new bill gets no number from here; only a stored one names its own key.
    if (!IsNewBill)
        row.insert(KeyFieldName, ShownNumber());
    return row;
}

void TfrmNewBaseBill::OpenBillRows(const SqlCondition& header, const SqlCondition& lines, bool numbered)
{
    qryBill->openStatement(header);
    // Covers the numbering as well, so opening a bill is not handled as typing into its lines.
    CachedTableModel::Suspend quiet(*qryList);
    qryList->openStatement(lines);
    for (int row = 0; numbered && row < qryList->rowCount(); ++row)
        qryList->setValue(row, QStringLiteral("RCount"), QString::number(row + 1));
}

// Sets the label and the edit triggers together, so that StateLocked and LinesTakeTyping agree. A
// locked bill also raises the two shared flags in gDialog; an open one leaves them as they are.
void TfrmNewBaseBill::ShowStateLock(const QString& label, bool locked)
{
    lblState->setText(label);
    lblState->setVisible(locked);
    SetLinesEditable(!locked);
    if (locked) {
        gDialog.DialogConfirmed = 1;
        gDialog.DataSavedFlag = 1;
    }
}

// Edits the layout of the lines and loads it again if it was changed. Frozen columns and the
// alignment of the stock panel are switched off meanwhile and put back afterwards, also after a
// failing query.
void TfrmNewBaseBill::EditLineLayout(const QString& layout, bool keepWidths, const std::function<void()>& reloaded)
{
    const bool sync = StockColumnsSync;
    StockColumnsSync = false;
    const int frozen = dbgrdData->frozenColumns();
    dbgrdData->setFrozenColumns(0);
    const QString key = gSettings.FormFormatRegPath + windowTitle();
    // Stored before the layout is edited, so that the widths on screen can be loaded again over
    // those the new layout brings.
    if (keepWidths)
        SaveColumnWidths(key, dbgrdData);
    if (OpenFormatSetting(layout) == 1) {
        try {
            LoadGridColumns(layout, qryList, dbgrdData, 0);
            if (keepWidths)
                LoadColumnWidths(key, dbgrdData);
            if (reloaded)
                reloaded();
        } catch (const SqlError&) {
        }
    }
    dbgrdData->setFrozenColumns(frozen);
    StockColumnsSync = sync;
    // The reloaded layout shows its columns without regard to the user, so the price rights come
    // last.
    ApplyPriceRights();
}

StockOutPrints::Footers TfrmNewBaseBill::LineFooters() const
{
    auto footer = [this](const char* field) { return Money::fromString(GetFooterValue(QString::fromLatin1(field))); };
    return {footer("PackQty"), footer("Qty"), footer("Total"), footer("QuoteTotal")};
}

void TfrmNewBaseBill::NSysConfigClick()
{
    QString rights;
    try {
        if (!CheckFunctionRight(QStringLiteral("UserSetup"), rights))
            return;
    } catch (const SqlError&) {
        return;
    }
    ShowSystemOptions();
}

void TfrmNewBaseBill::ShowSystemOptions()
{
    OpenEntryWindow(QStringLiteral("actBaseSys"));
}

// The credit dialog appears only for a named customer, with its option on, and not on a red bill.
void TfrmNewBaseBill::CustomerLeft(const QString& customer)
{
    const QString id = customer.trimmed();
    if (IsRedBill() || !gSettings.OptAutoMaxSale || id.isEmpty())
        return;
    ShowCustomerCreditDialog(id);
}

void TfrmNewBaseBill::ShowCustomerCreditDialog(const QString& customerId)
{
    TfrmCreditLimit dialog(this);
    dialog.ShowCustomerCredit(customerId);
    ExecCreditDialog(&dialog);
}

void TfrmNewBaseBill::ExecCreditDialog(TfrmCreditLimit* dialog)
{
    dialog->exec();
}

// Leads through a posting: a reason against it ends the matter with a message, then the user
// confirms, then post does the work. The result is true only if post succeeded. Refusing or
// cancelling does not bring the message about a failed posting.
bool TfrmNewBaseBill::ConfirmPosting(const QString& undoneBy, const std::function<QString()>& refusal,
                                     const std::function<bool()>& post)
{
    // Has to exist before the queries start, so that it notices whether a message about other
    // workstations was shown during them.
    const ContentionWatch contention;
    bool posted = false;
    try {
        if (const QString refused = refusal(); !refused.isEmpty()) {
            ShowMsgBox(refused);
            return false;
        }
        if (ShowMsgBox(QStringLiteral("单据确认入帐后，将正式修改库存和其它数据\r\r入帐后单据不能再作删除或修改，只能用") +
                           undoneBy + QStringLiteral("进行冲减!\r\r确认此单据进行入帐吗?"),
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
        posted = post();
    } catch (const SqlError&) {
        posted = false; // rolled back by the posting
    }
    if (!posted) {
        // Other workstations in the way to the last: their one sentence is told.
        if (!contention.told())
            ShowMsgBox(QStringLiteral("审核入帐失败！"));
        return false;
    }
    ShowMsgBox(QStringLiteral("审核入帐成功！\r\r入帐后的单据不能修改和删除!"));
    return true;
}

QString TfrmNewBaseBill::PostStoredBill(const QString& postedText, const std::function<bool(const QString&)>& posted,
                                       const std::function<bool(const QString&)>& post)
{
    // An empty number has already been explained to the user, so the method ends without a further
    // word.
    const QString number = PostableNumber();
    if (number.isEmpty())
        return {};
    // The answer of posted is turned into a refusal text here: an already posted bill gives
    // postedText, and an open one gives an empty string, which lets the posting go on.
    const bool done = ConfirmPosting(
        QStringLiteral("红字单"), [&] { return posted(number) ? postedText : QString(); },
        [&] { return post(number); });
    return done ? number : QString();
}

QString TfrmNewBaseBill::LineText(int row, const char* field) const
{
    return qryList->value(row, QString::fromLatin1(field)).toString();
}

// A field the statement does not bring is passed over, so one caller can serve lists with
// different columns. The write is suspended and does not start the handling of typed cells.
void TfrmNewBaseBill::SetLineField(int row, const char* field, const QString& value)
{
    const QString name = QString::fromLatin1(field);
    if (!qryList->hasField(name))
        return;
    CachedTableModel::Suspend quiet(*qryList);
    qryList->setValue(row, name, value);
}

// Expects an upper-case name. SIZE1 to SIZE20 have five or six characters; USEDSIZE1 has nine and
// is not a size to type into.
bool TfrmNewBaseBill::IsSizeField(const QString& upper)
{
    return (upper.size() == 5 || upper.size() == 6) && upper.contains(QLatin1String("SIZE"));
}

// Tells whether a key in a stock-out line is to be swallowed. Tab, Enter and keys without text
// pass. Where stock-out lines must come from sales orders, the columns that name goods refuse
// typing and say why.
bool TfrmNewBaseBill::RefusedOutLineKey(QKeyEvent* key, bool refuseMinus)
{
    if (isTabOrEnter(key) || key->text().isEmpty())
        return false;
    const QString upper = FocusedField().toUpper();
    if (gSettings.OptOutMustFromSO &&
        (upper == QLatin1String("CODE") || upper == QLatin1String("KCODE") || upper == QLatin1String("PYDM"))) {
        ShowMsgBox(QStringLiteral("出货单必须严格从销售订单导入"));
        return true;
    }
    // The bin comes from the stock book.
    if (upper == QLatin1String("LOCATE1"))
        return true;
    if (refuseMinus && key->text() == QLatin1String("-") && IsSizeField(upper)) {
        ShowMsgBox(QStringLiteral("不允许输入负数！"));
        return true;
    }
    return false;
}

// Compares the quantity of a line with the stock of the same goods, models and warehouse, and lets
// warns decide whether it is short. A line without a code is passed over, and a failing query
// keeps quiet.
void TfrmNewBaseBill::WarnOfLineShortage(int row,
                                         const std::function<bool(const QString& code, Money qty, Money stock)>& warns)
{
    try {
        const QString code = qryList->value(row, kCode).toString();
        if (code.trimmed().isEmpty())
            return;
        auto text = [&](const char* field) { return LineText(row, field); };
        const Money stock =
            SumStockColumn(text("MatID"), text("Model"), text("Model3"), text("LocateID"), QStringLiteral("Qty"));
        if (!warns(code, Money::fromString(text("Qty")), stock))
            return;
        {
            // The stock figure is put into the line only along with a warning, and without
            // starting the handling of typed cells.
            CachedTableModel::Suspend quiet(*qryList);
            qryList->setValue(row, QStringLiteral("LocateQty"), stock.toPlainString());
        }
        // Told, never refused: the entry stays.
        ShowMsgBox(SaleLine::ShortageText(stock.toPlainString()));
    } catch (const SqlError&) {
    }
}

void TfrmNewBaseBill::FillTypedGoods(int row, const QString& code, bool barcode, const QString& sizeColumn)
{
    // The fill sets many cells of the line; without this, each would come back through
    // dsListDataChange.
    CachedTableModel::Suspend quiet(*qryList);
    GoodsFillContext ctx;
    ctx.locateId = edtLocateID->text();
    ctx.barcodeMode = barcode;
    ctx.sizeColumn = sizeColumn;
    m_lines.FillFromGoods(row, code, false, ctx, GridColumns());
}

// Closes the entry of a line. It always answers true, so that a caller can return it directly as
// its own success.
bool TfrmNewBaseBill::LineEntered(bool barcode)
{
    UpdateFooterTotals();
    if (barcode)
        AppendEmptyRow(); // ready for the next scan
    qryListAfterScroll();
    return true;
}

void TfrmNewBaseBill::PopOutPrintMenu(bool printable)
{
    // Whether the bill is printable matters only while the option asks for confirmed bills; with
    // the option off the menu opens in any case.
    if (gSettings.OptConfirmCanPrint && !printable) {
        ShowMsgBox(QStringLiteral("未入帐出货单不允许打印"));
        return;
    }
    PrintMenu->popup(QCursor::pos());
}
