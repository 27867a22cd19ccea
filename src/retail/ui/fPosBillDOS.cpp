/*
 * Runs the cashier window of a till: keys reach it through an application-wide filter, scanned
 * codes become lines of one sale, and payment turns that sale into a saved bill and a receipt. The
 * table model and the window share the same PosSale object, so code that changes its lines must
 * then tell the model and refresh the totals. Widgets are built in the constructor, while
 * settings, hold slot and sale data are read at the first show. Database failures arrive as
 * SqlError and are caught near the step that met them, which then stops or goes on with what it
 * has.
 */
#include "fPosBillDOS.h"

#include "CashDrawer.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "GridLayout.h"
#include "HeldBills.h"
#include "MainWindowLogic.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "Rights.h"
#include "SqlError.h"
#include "StockLookups.h"
#include "Translate.h"
#include "fBaseData.h"
#include "fBaseGridEx.h"
#include "PrintBillData.h"
#include "ReceiptPrinter.h"
#include "WindowOpener.h"
#include "fOutListPosFront.h"
#include "fOutType.h"
#include "fPrintBill.h"
#include "fPosReceiveDOS.h"
#include "fsetcom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kBadBarcode = QStringLiteral("条码输入错误,请重输!");
const QString kBadQty = QStringLiteral("数量输错，请重输!");

// These values are column numbers, so their order must match the names in PosSaleModel::Fields():
// fQty is 4 and Fields()[4] is "Qty". A new column needs an entry in both and a case in data().
enum Field { fCode, fName, fModel, fSize, fQty, fPrice, fTotal, fLocateQty, fQuotePrice, fDisCount, fDes, fUnit,
             fRetailPrice, fSizeField, fMatID, fSaleQtyRate };

QLabel* label(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QCheckBox* box(QWidget* parent, const char* name, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    // A click on a switch must not take the keyboard focus from the entry fields, or the next scan
    // would be typed into the check box.
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

void bigFont(QWidget* w, int points, bool bold = true)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

// ---------------------------------------------------------------- model

PosSaleModel::PosSaleModel(PosSale& sale, QObject* parent) : QAbstractTableModel(parent), m_sale(sale) {}

// The position of a name is its column number. The names stay fixed while titles may be replaced,
// so code that looks for a column should compare these.
const QStringList& PosSaleModel::Fields()
{
    static const QStringList fields{"Code",       "Name", "Model",       "Size",      "Qty",   "Price",
                                    "Total",      "LocateQty", "QuotePrice", "DisCount", "Des", "Unit",
                                    "RetailPrice", "SizeField", "MatID",      "SaleQtyRate"};
    return fields;
}

int PosSaleModel::rowCount(const QModelIndex& parent) const
{
    // Answers the count last announced to the views, not the sale's present one. A scan adds lines
    // to the sale before the model is told, and a view must not meet rows that were never
    // announced with an insert or a reset.
    return parent.isValid() ? 0 : m_rows;
}

int PosSaleModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Fields().size());
}

QVariant PosSaleModel::data(const QModelIndex& index, int role) const
{
    // Both counts are checked because the sale may be ahead of or behind m_rows between a change
    // and its announcement.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_sale.Lines.size() ||
        index.column() >= Fields().size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const PosLine& l = m_sale.Lines[index.row()];
    // The edit role hands out the value itself, the display role a text with the given number of
    // decimals.
    auto amount = [role](Money m, int decimals) -> QVariant {
        return role == Qt::EditRole ? m.toVariant() : QVariant(m.toString(decimals));
    };
    const int c = index.column();
    if (role == Qt::TextAlignmentRole) {
        const bool number = c == fQty || c == fPrice || c == fTotal || c == fLocateQty || c == fQuotePrice ||
                            c == fDisCount || c == fRetailPrice || c == fSaleQtyRate;
        // An empty answer leaves the text columns to the view's own default alignment.
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    switch (c) {
    case fCode: return l.Code;
    case fName: return l.Name;
    case fModel: return l.Model;
    case fSize: return l.Size;
    case fQty: return role == Qt::EditRole ? l.Qty.toVariant() : QVariant(l.Qty.toPlainString());
    case fPrice: return amount(l.Price, 2);
    case fTotal: return amount(l.Total, 2);
    case fLocateQty: return role == Qt::EditRole ? l.LocateQty.toVariant() : QVariant(l.LocateQty.toPlainString());
    case fQuotePrice: return amount(l.QuotePrice, 2);
    case fDisCount: return amount(l.DisCount, 2);
    case fDes: return l.Des;
    case fUnit: return l.Unit;
    case fRetailPrice: return amount(l.RetailPrice, 2);
    case fSizeField: return l.SizeField;
    case fMatID: return l.MatID;
    case fSaleQtyRate: return amount(l.SaleQtyRate, 2);
    }
    return {};
}

// UserRole gives the fixed field name. DisplayRole gives the title set through setHeaderData, or
// the field name as long as none was set.
QVariant PosSaleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Fields().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::UserRole)
        return Fields()[section];
    if (role == Qt::DisplayRole)
        return m_titles.value(section, Fields()[section]);
    return {};
}

bool PosSaleModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Fields().size())
        return false;
    // The field name cannot be changed. Setting it succeeds only when the value equals the name
    // already there, and nothing is stored.
    if (role == Qt::UserRole)
        return value.toString() == Fields()[section];
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    m_titles.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags PosSaleModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Any edit field opens both columns: with "Qty" as the edit field the price cells can be typed
    // into as well. An empty one closes the whole grid.
    const QString field = Fields().value(index.column());
    if (!m_editField.isEmpty() && (field == QLatin1String("Qty") || field == QLatin1String("Price")))
        f |= Qt::ItemIsEditable;
    return f;
}

bool PosSaleModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Text that does not parse as a number is refused before the sale is touched, so the line
    // keeps its old value.
    const std::optional<Money> v = Money::parse(value.toString());
    if (!v)
        return false;
    if (index.column() == fQty)
        m_sale.SetQty(index.row(), *v);
    else
        m_sale.SetPrice(index.row(), *v);
    // The whole row is announced, since figures beside the edited cell, such as the total, depend
    // on it. lineEdited then makes the window recalculate its sums.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit lineEdited(index.row());
    return true;
}

// A reset makes the views forget their current cell and selection, so it serves for a new sale or
// when the rows cannot be matched, not for a plain scan.
void PosSaleModel::reload()
{
    beginResetModel();
    m_rows = int(m_sale.Lines.size());
    endResetModel();
}

// Called after the sale has changed, to bring the views level with it. With 3 rows shown, 5 lines
// in the sale and row 1 given, row 1 is repainted and rows 3 to 4 are inserted. A scan that only
// raised an existing line's quantity inserts nothing.
void PosSaleModel::linesAppended(int row)
{
    const int lines = int(m_sale.Lines.size());
    // Fewer lines than shown cannot be an append, and which ones went is not known here, so
    // everything is read anew.
    if (lines < m_rows) {
        reload();
        return;
    }
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (lines > m_rows) {
        // The bounds are inclusive, hence lines - 1. The count is raised between the two calls, as
        // the model protocol requires.
        beginInsertRows({}, m_rows, lines - 1);
        m_rows = lines;
        endInsertRows();
    }
}

void PosSaleModel::removeLine(int row)
{
    // When the row is out of range or the counts have drifted apart, a single row removal would be
    // announced wrongly. The sale still gets the request, and the reset afterwards matches the
    // views to the result.
    if (row < 0 || row >= m_rows || m_rows != m_sale.Lines.size()) {
        m_sale.RemoveLine(row);
        reload();
        return;
    }
    // The announcement has to come before the sale loses the line, and m_rows must drop before the
    // closing call. Other code should delete through this method rather than through the sale, or
    // the views keep a row without a line.
    beginRemoveRows({}, row, row);
    m_sale.RemoveLine(row);
    --m_rows;
    endRemoveRows();
}

// ---------------------------------------------------------------- window

TfrmPosBillDOS::TfrmPosBillDOS(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPosBillDOS"));
    setWindowTitle(Caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_model = new PosSaleModel(m_sale, this);
    buildUi();

    // The advance-receipt panel "预收款信息", shown by Ctrl+F9.
    pnlPreReceive = new QFrame(this);
    pnlPreReceive->setObjectName(QStringLiteral("pnlPreReceive"));
    pnlPreReceive->setFrameShape(QFrame::Box);
    // The panel floats over the other fields without a place in the layout. Without a background
    // of its own they would show through.
    pnlPreReceive->setAutoFillBackground(true);
    auto* advance = new QGridLayout(pnlPreReceive);
    advance->addWidget(new QLabel(QStringLiteral("预收款信息"), pnlPreReceive), 0, 0, 1, 2);
    advance->addWidget(new QLabel(QStringLiteral("预收单号:"), pnlPreReceive), 1, 0);
    cbxPreReceive = new QComboBox(pnlPreReceive);
    cbxPreReceive->setObjectName(QStringLiteral("cbxPreReceive"));
    cbxPreReceive->setEditable(true);
    advance->addWidget(cbxPreReceive, 1, 1);
    advance->addWidget(new QLabel(QStringLiteral("预收额:"), pnlPreReceive), 2, 0);
    lblPreReceiveTotal = new QLabel(pnlPreReceive);
    lblPreReceiveTotal->setObjectName(QStringLiteral("lblPreReceiveTotal"));
    advance->addWidget(lblPreReceiveTotal, 2, 1);
    auto* advanceOk = new QPushButton(QStringLiteral("确认"), pnlPreReceive);
    auto* advanceCancel = new QPushButton(QStringLiteral("取消"), pnlPreReceive);
    advance->addWidget(advanceOk, 3, 0);
    advance->addWidget(advanceCancel, 3, 1);
    pnlPreReceive->setProperty("PosPanel", true);
    pnlPreReceive->hide();
    connect(cbxPreReceive, &QComboBox::currentTextChanged, this, &TfrmPosBillDOS::AdvanceChoiceChanged);
    connect(advanceOk, &QPushButton::clicked, this, &TfrmPosBillDOS::ConfirmAdvance);
    connect(advanceCancel, &QPushButton::clicked, this, &TfrmPosBillDOS::CloseAdvancePanel);
    // The steps that touch devices, dialogs or further transactions are held as replaceable
    // functions. The drawer, receipt and split hooks are tested for being set before use;
    // ExecPaymentDialog is called without a test, so it must stay set.
    ExecPaymentDialog = [](TfrmPosReceiveDOS& d) { return d.exec(); };
    OpenCashDrawer = [] { CashDrawer::Open(PosBillDOSData::DrawerDevice()); };
    PrintReceipt = [this](const QString& number, const QList<PosReceiveDOSData::PayRow>& paid) {
        PrintReceiptOf(number, paid, true);
    };
    // Its own transaction, dated as the sale; a refusal has told its reason.
    SplitBomPart = [this](const QString& matId) { PosBillDOSData::SplitBomPart(matId, lblFillDate->text()); };
    connect(grdList->view(), &QAbstractItemView::doubleClicked, this, [this] { DesignReceipt(); });

    buildDiscountPanels();
    buildKeyPanels();
    // Comes last because it fills fields and reads the grid that the builders above create.
    FormCreate();
}

TfrmPosBillDOS::~TfrmPosBillDOS()
{
    // The filter goes before the deletes below, because eventFilter reads both the grid and the
    // model and would otherwise still be called while they are being taken down.
    if (m_filterOn)
        qApp->removeEventFilter(this);
    // The grid and its model read the sale, which goes before the children do.
    delete grdList;
    // Deleted after the grid, whose view is attached to it until then.
    delete m_model;
}

// Creates the widgets, places them and connects them. The connections that call into the window's
// own methods stand at the end, when the widgets those methods touch exist.
void TfrmPosBillDOS::buildUi()
{
    lblTitle = label(this, "lblTitle");
    bigFont(lblTitle, 20);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblFillDate = label(this, "lblFillDate");
    lblLocateNM = label(this, "lblLocateNM");
    lblOperator = label(this, "lblOperator");
    lblMachineNo = label(this, "lblMachineNo");

    edtID = edit(this, "edtID", true);
    edtTaxBillNo = edit(this, "edtTaxBillNo");
    edtCustomerID = edit(this, "edtCustomerID");
    edtCustomerNM = edit(this, "edtCustomerNM", true);
    lblVipDiscount = label(this, "lblVipDiscount");
    lblConsumeTotal = label(this, "lblConsumeTotal");
    lblGift = label(this, "lblGift");
    edtSaler = edit(this, "edtSaler");
    edtDes = edit(this, "edtDes");
    edtOutTypeID = edit(this, "edtOutTypeID");
    edtOutTypeNM = edit(this, "edtOutTypeNM", true);
    for (QLabel* l : {lblVipDiscount, lblConsumeTotal, lblGift})
        l->setMinimumWidth(90);

    auto* header = new QGridLayout;
    struct Cell {
        const char* caption;
        QWidget* w;
    };
    const Cell cells[] = {
        {"单号", edtID},         {"发票号", edtTaxBillNo}, {"会员卡号", edtCustomerID}, {"会员名称", edtCustomerNM},
        {"折扣%", lblVipDiscount}, {"积分", lblConsumeTotal}, {"可兑礼品", lblGift},   {"营业员", edtSaler},
        {"出货类型", edtOutTypeID}, {"类型名称", edtOutTypeNM}, {"备注", edtDes},
    };
    int i = 0;
    for (const Cell& c : cells) {
        // Four caption and field pairs fill a row. Item 5, the points, lands in row 1 with its
        // caption in column 2 and its label in column 3, so fields are in the odd columns, which
        // alone get the stretch below.
        const int row = i / 4, col = (i % 4) * 2;
        header->addWidget(new QLabel(QString::fromUtf8(c.caption), this), row, col);
        header->addWidget(c.w, row, col + 1);
        ++i;
    }
    for (int c = 1; c < 8; c += 2)
        header->setColumnStretch(c, 1);

    auto* info = new QHBoxLayout;
    for (QLabel* l : {lblFillDate, lblLocateNM, lblOperator, lblMachineNo})
        info->addWidget(l);
    info->addStretch();

    grdList = new DataGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setModel(m_model);
    // A sale rarely reaches a thousand lines.
    grdList->reserveRowNumberDigits(3);
    grdList->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid takes no focus, so a click on a line leaves the cursor in the entry field for the
    // scanner. SetEditMode lifts this while cells are edited and restores it afterwards.
    grdList->view()->setFocusPolicy(Qt::NoFocus);
    bigFont(grdList, 12, false);

    edtQty = edit(this, "edtQty");
    edtMatCode = edit(this, "edtMatCode");
    for (QLineEdit* e : {edtQty, edtMatCode})
        bigFont(e, 16);
    edtQty->setMaximumWidth(110);
    lblPackQtySum = label(this, "lblPackQtySum");
    lblQtySum = label(this, "lblQtySum");
    lblTotalSum = label(this, "lblTotalSum");
    for (QLabel* l : {lblPackQtySum, lblQtySum}) {
        bigFont(l, 14);
        l->setMinimumWidth(90);
    }
    bigFont(lblTotalSum, 24);
    lblTotalSum->setStyleSheet(QStringLiteral("color: #c00000"));
    lblTotalSum->setMinimumWidth(200);
    lblTotalSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* entry = new QHBoxLayout;
    // Adds a caption and its field to the entry row; the order of the calls below is the order on
    // screen. A stretch above 0 lets a field take a share of the spare width.
    auto captioned = [this, entry](const char* caption, QWidget* w, int stretch = 0) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        bigFont(l, 14);
        entry->addWidget(l);
        entry->addWidget(w, stretch);
    };
    captioned("数量", edtQty);
    captioned("货号/条码", edtMatCode, 2);
    captioned("行数", lblPackQtySum);
    captioned("总数", lblQtySum);
    captioned("应收", lblTotalSum, 1);

    // The switches: the help panel shows five of them; the others stay hidden.
    chkOpenDrawer = box(this, "chkOpenDrawer", "自动弹出钱箱");
    chkPrintReceipt = box(this, "chkPrintReceipt", "自动打印小票");
    chkDosPrinter = box(this, "chkDosPrinter", "DOS无驱程打印");
    chkAutoPost = box(this, "chkAutoPost", "自动入帐");
    chkMinusDeletes = box(this, "chkMinusDeletes", "删除用[-]键");
    chkNewAfterPay = box(this, "chkNewAfterPay", "收款后自动新单");
    chkAutoSplit = box(this, "chkAutoSplit", "自动拆分货品");
    chkCodeHasSize = box(this, "chkCodeHasSize", "货号中包含尺码");
    chkBarcodeHasSize = box(this, "chkBarcodeHasSize", "条码中包含尺码");
    chkLastTwoAreSize = box(this, "chkLastTwoAreSize", "条码中最后两位为尺码");
    chkFirstSize = box(this, "chkFirstSize", "默认第一个尺码");
    chkMerge = box(this, "chkMerge", "合并相同商品");
    edtSizeStart = edit(this, "edtSizeStart");
    edtSizeEnd = edit(this, "edtSizeEnd");
    // Hidden, but still in use: LoadSettings fills these widgets and Settings reads them back at
    // closing, so removing one would drop a stored setting.
    for (QWidget* hidden : std::initializer_list<QWidget*>{chkDosPrinter, chkMinusDeletes, chkAutoSplit, chkCodeHasSize,
                                                           chkBarcodeHasSize, chkFirstSize, edtSizeStart, edtSizeEnd})
        hidden->hide();
    // The two size-position switches exclude each other.
    connect(chkBarcodeHasSize, &QCheckBox::toggled, this, [this](bool on) {
        // Only switching on clears the other box, so both may be off. The clearing fires the other
        // box's signal with false, which does nothing, and the exchange ends there.
        if (on)
            chkLastTwoAreSize->setChecked(false);
    });
    connect(chkLastTwoAreSize, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkBarcodeHasSize->setChecked(false);
    });

    // The help and settings panel (F1), at the top: the keys, two hints and
    // the five switches the cashier may change.
    pnlHelp = new QFrame(this);
    pnlHelp->setObjectName(QStringLiteral("pnlHelp"));
    pnlHelp->setFrameShape(QFrame::StyledPanel);
    auto* help = new QVBoxLayout(pnlHelp);
    auto* keys = new QGridLayout;
    int n = 0;
    for (const PosKey& k : KeyTable())
        if (k.help) {
            // Six hints stand in a row. The counter runs on into the fixed hints below, so they
            // continue the last row: hint 7, counted from 0, goes to row 1, column 1.
            keys->addWidget(new QLabel(QString::fromUtf8(k.help), pnlHelp), n / 6, n % 6);
            ++n;
        }
    for (const char* more : {"Ctrl+F6 取单", "Ctrl+F 格式", "F2 选择", "Esc 退出"}) {
        keys->addWidget(new QLabel(QString::fromUtf8(more), pnlHelp), n / 6, n % 6);
        ++n;
    }
    help->addLayout(keys);
    help->addWidget(new QLabel(QStringLiteral("退货时请先输入负数数量再扫描商品;双击表格可修改小票格式"), pnlHelp));
    auto* switches = new QHBoxLayout;
    for (QCheckBox* c : {chkPrintReceipt, chkOpenDrawer, chkNewAfterPay, chkAutoPost, chkLastTwoAreSize, chkMerge})
        switches->addWidget(c);
    switches->addStretch();
    auto* closeHelp = new QPushButton(QStringLiteral("关闭"), pnlHelp);
    closeHelp->setObjectName(QStringLiteral("btnHelpClose"));
    closeHelp->setFocusPolicy(Qt::NoFocus);
    connect(closeHelp, &QPushButton::clicked, pnlHelp, &QWidget::hide);
    switches->addWidget(closeHelp);
    help->addLayout(switches);
    pnlHelp->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlHelp);
    layout->addWidget(lblTitle);
    layout->addLayout(info);
    layout->addLayout(header);
    layout->addWidget(grdList, 1);
    layout->addLayout(entry);

    // textChanged fires for texts set by code as well as typed ones. Clearing the field for a new
    // bill thereby resets the member, and chooseMember needs its flag to show a card number
    // without a look-up.
    connect(edtCustomerID, &QLineEdit::textChanged, this, [this] { CustomerIDChanged(); });
    connect(edtOutTypeID, &QLineEdit::textChanged, this, [this] { outTypeChanged(); });
    connect(m_model, &PosSaleModel::lineEdited, this, [this] { RecalcTotals(); });
    // Inserted and changed rows are measured alone; only a reset measures all rows. This keeps the
    // work of a scan the same however long the sale is.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitColumns(first, last); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { fitColumns(from.row(), to.row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { fitColumns(0, m_model->rowCount() - 1); });
    connect(grdList->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // In edit mode the cursor stays on the column being edited.
                const QString field = m_model->editField();
                if (field.isEmpty() || !current.isValid())
                    return;
                // With "Qty" being edited, a click on the name in row 2 is moved to the quantity
                // of row 2, while a click on the price stays, since both columns accept input. A
                // field absent from the layout gives a negative column and the cursor is left
                // alone.
                const int col = GridColumnIndex(field, grdList);
                const QString at = PosSaleModel::Fields().value(current.column());
                if (col >= 0 && at != QLatin1String("Qty") && at != QLatin1String("Price"))
                    grdList->view()->setCurrentIndex(m_model->index(current.row(), col));
            });
}

// Fills the window once at construction: grid layout, user and location data, header labels and
// the picker functions. The sale itself is started later by PrepareScreen.
void TfrmPosBillDOS::FormCreate()
{
    TranslateForm(this);
    // The layout, delivered with the account set, or made from the grid when missing.
    SetupGridFromFormStyle(QStringLiteral("PosBillDOS"), grdList);
    if (grdList->columns().isEmpty()) {
        InitFormStyleFromGrid(QStringLiteral("PosBillDOS"), grdList);
        SetupGridFromFormStyle(QStringLiteral("PosBillDOS"), grdList);
    }
    if (grdList->columns().size() > 1)
        grdList->setFooterText(1, QString());
    // The reads share one block, so the first failure skips those after it: without the discount
    // limit, the location name and the outgoing type stay unset too.
    try {
        UserMaxDiscount = PosBillDOSData::UserMaxDiscount(gLogin.CurrentUserId);
        lblLocateNM->setText(PosBillDOSData::LocateName(gLogin.CurrentLocateId));
        // Setting the text runs outTypeChanged, which looks up and shows the name of the type.
        edtOutTypeID->setText(PosBillDOSData::PosOutType());
    } catch (const SqlError&) {
        // Told by the SQL services; the window opens with what it has.
    }
    gDialog.DataSavedFlag = 0;
    m_sale.IsNewBill = true;
    m_sale.DiscountFactor = Money::fromInt(100);
    gDialog.PickedValue.clear();
    MachineNo = PosBillDOSData::TillNumber();
    lblMachineNo->setText(QStringLiteral("收银机号:") + MachineNo);
    lblTitle->setText(gSettings.CompanyShortName + QStringLiteral("欢迎您"));
    lblFillDate->setText(QDate::currentDate().toString(Formats::Date));
    lblOperator->setText(QStringLiteral("收银员:") + gLogin.CurrentUserName);
    edtQty->setText(QStringLiteral("1"));

    // The picker dialogs hand their choice back through gDialog.PickedValue. Each of these
    // functions clears it first, so a dialog closed without a choice yields an empty text instead
    // of the value of an earlier pick. Callers treat the empty text as no change.
    MemberPicker = [this](const QString& filter) {
        gDialog.PickedValue.clear();
        TfrmBaseDataMMF w(this);
        w.SetTable(QStringLiteral("客户清单"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"), 0,
                   QStringLiteral("customer"));
        w.FillList({QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("拼音代码"), QStringLiteral("贵宾卡号"),
                    QStringLiteral("电话"), QStringLiteral("身份证"), QStringLiteral("备注")},
                   {0, 1, 2, 3, 4, 5, 6});
        w.f_sInitFilter = filter;
        w.exec();
        return gDialog.PickedValue.trimmed();
    };
    SalerPicker = [this] {
        gDialog.PickedValue.clear();
        TfrmBaseData w(this);
        w.ShowStaff();
        w.exec();
        return gDialog.PickedValue.trimmed();
    };
    OutTypePicker = [this] {
        gDialog.PickedValue.clear();
        TfrmOutType w(this);
        w.f_bPickMode = true;
        w.exec();
        return gDialog.PickedValue.trimmed();
    };

    // Centred, at a size that shows the whole screen's content.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // With 1920 by 1080 available the window gets 1280 by 720; with 1024 by 600 it gets 1024 by
    // 560.
    resize(std::min(1280, screen.width()), std::min(720, screen.height() - 40));
    // Moves after the resize, because rect() must already have the new size for the centre to be
    // right.
    move(screen.center() - rect().center());
}

void TfrmPosBillDOS::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Keys come to the window before its fields while it is shown; only the
    // active window gets keys, and the filter takes only this window's.
    if (!m_filterOn)
        qApp->installEventFilter(this);
    m_filterOn = true;
    // Only the first show prepares the screen. A window hidden and shown again keeps its sale,
    // whereas a second run would load settings over the cashier's changes.
    if (!m_prepared) {
        m_prepared = true;
        PrepareScreen();
    }
}

// The slot property has to be set before the first show, as it is read only here. Settings come
// before the sale is begun, and the totals after the model has read the lines.
void TfrmPosBillDOS::PrepareScreen()
{
    // The opener names the hold slot.
    if (const QVariant slot = property("PosWindowIndex"); slot.isValid()) {
        HoldSlot = slot.toInt();
        HeldBills::Occupy(HoldSlot, this);
        if (HoldSlot == 0)
            HeldBills::HeldBillSlot() = 0;
    }
    LoadSettings();
    beginSale();
    m_model->reload();
    // Stored widths go in before the fitting, which only widens. In the other order a narrow
    // stored width would undo the fit.
    LoadGridWidths(Caption(), grdList, 64, 150);
    fitColumns(0, m_model->rowCount() - 1);
    RecalcTotals();
    edtMatCode->setFocus();
}

// Widens the visible columns to fit rows first to last. A range such as 0 to -1 measures no row,
// only titles and footers, which is how showTotals uses it after the sums have changed.
void TfrmPosBillDOS::fitColumns(int first, int last)
{
    // Never narrower than its title, its footer or a value of the rows given
    // (the lines that just came or changed); a width only grows, so a scan
    // measures its own line whatever the sale's length.
    // Each text is measured once: a sale repeats its titles, prices and
    // units at every scan, and shaping a text costs more than the look-up.
    const QFont cellFont = grdList->view()->font(), titleFont = grdList->header()->font();
    // Kept widths hold for one font only, so a changed font empties them. The limit of 4096 cell
    // texts keeps the store from growing through a long day; they are simply measured again.
    if (m_widths.cells.font != cellFont || m_widths.titles.font != titleFont || m_widths.cells.known.size() > 4096) {
        m_widths.cells = {cellFont, {}};
        m_widths.titles = {titleFont, {}};
    }
    const auto width = [](TextWidths::Of& of, const QString& text) {
        auto it = of.known.constFind(text);
        if (it == of.known.cend())
            it = of.known.insert(text, QFontMetrics(of.font).horizontalAdvance(text));
        return *it;
    };
    const int padding = 16;
    last = std::min(last, m_model->rowCount() - 1);
    for (int c : grdList->visibleColumns()) {
        int w = width(m_widths.titles, m_model->headerData(c, Qt::Horizontal).toString());
        w = std::max(w, width(m_widths.cells, grdList->footerText(c)));
        for (int r = std::max(first, 0); r <= last; ++r)
            w = std::max(w, width(m_widths.cells, m_model->index(r, c).data().toString()));
        // A text 50 pixels wide asks for 66: a column of 60 grows to 66, one of 70 stays as it is.
        if (grdList->columnWidth(c) < w + padding)
            grdList->setColumnWidth(c, w + padding);
    }
}

void TfrmPosBillDOS::saveWidths() const
{
    SaveGridWidths(Caption(), grdList);
}

void TfrmPosBillDOS::closeEvent(QCloseEvent* e)
{
    // Widths and settings are both stored under the window's caption, the same key they are loaded
    // with, so a changed caption would start with neither.
    saveWidths();
    SaveSettings();
    leaveHoldSlot();
    QWidget::closeEvent(e);
}

void TfrmPosBillDOS::hideEvent(QHideEvent* e)
{
    if (m_filterOn)
        qApp->removeEventFilter(this);
    // Keeps installing and removing paired: showEvent adds the filter only while this flag is off.
    m_filterOn = false;
    QWidget::hideEvent(e);
}

// The filter sits on the application and sees the events of every object, so each branch checks
// whom the event is for. Returning true swallows a key; false lets it go on to its widget. Focus
// changes and the double clicks on entry fields are acted on and still passed along. Focus moving
// from the grid into a cell editor inside it does not count as leaving, otherwise edit mode would
// end as soon as typing began.
bool TfrmPosBillDOS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only keys typed into this window, at the widget they are sent to.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && handleKey(w, static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == lblTitle) {
        PreviewReceipt();
        return true;
    } else if (event->type() == QEvent::FocusOut && watched == edtQty) {
        CheckQty();
    } else if (event->type() == QEvent::FocusOut && watched == grdList->view() && !m_model->editField().isEmpty()) {
        // Leaving the grid ends the edit mode.
        if (!grdList->view()->isAncestorOf(QApplication::focusWidget()))
            SetEditMode(QString());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A Pick result made by hand opens the goods picker as a scan would, with the typed text
        // as its filter.
        if (watched == edtMatCode)
            pickGoods({PosBillDOSData::ScanResult::Pick, -1, edtMatCode->text().trimmed()});
        else if (watched == edtCustomerID)
            pickMember();
        else if (watched == edtSaler)
            pickSaler();
        else if (watched == edtOutTypeID)
            pickOutType();
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmPosBillDOS::boxPanelKey(const QWidget* panel, QComboBox* box, QWidget* focus, int key,
                                 void (TfrmPosBillDOS::*confirm)(), void (TfrmPosBillDOS::*cancel)())
{
    // The box is editable, so the focus may be on the box itself or on the line edit inside it;
    // both count.
    if (!panel->isVisible() || (focus != box && focus != box->lineEdit()))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        (this->*confirm)();
    else if (key == Qt::Key_Escape)
        (this->*cancel)();
    else
        return false;
    // Only Enter and Escape are claimed. Other keys return false above, so typing and the arrow
    // keys still work in the box.
    return true;
}

// Offers a key to its handlers in a fixed order, and the first that claims it ends the search:
// form-wide keys, panels, the two boxes, character keys, then the field with the focus. The boxes
// must precede the last branch, because their inner editor is a line edit too, and Enter there
// would move the focus instead of confirming.
bool TfrmPosBillDOS::handleKey(QWidget* focus, QKeyEvent* e)
{
    // Remembered before any handler runs, so that methods without a focus parameter can tell where
    // the key was sent.
    m_keyTarget = focus;
    if (FormKeyDown(e) || panelKey(focus, e))
        return true;
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (boxPanelKey(pnlPreReceive, cbxPreReceive, focus, key, &TfrmPosBillDOS::ConfirmAdvance,
                    &TfrmPosBillDOS::CloseAdvancePanel)
        || boxPanelKey(pnlSelectBill, edtFrmID, focus, key, &TfrmPosBillDOS::btnBillOKClick,
                       &TfrmPosBillDOS::btnBillCancelClick))
        return true;
    if (FormKeyPress(focus, e))
        return true;
    if (focus == edtMatCode) {
        if (enter) {
            GoodsEntry();
            return true;
        }
        if (key == Qt::Key_F2) {
            pickGoods({PosBillDOSData::ScanResult::Pick, -1, edtMatCode->text().trimmed()});
            return true;
        }
    } else if (focus == edtQty && enter) {
        // Moving the focus away makes eventFilter check the quantity, so no check is needed here.
        edtMatCode->setFocus();
        return true;
    } else if (focus == edtCustomerID && (enter || key == Qt::Key_F2)) {
        if (enter)
            MemberEntry();
        else
            pickMember();
        return true;
    } else if (focus == edtSaler && (enter || key == Qt::Key_F2)) {
        if (enter)
            SalerEntry();
        else
            pickSaler();
        return true;
    } else if (enter && qobject_cast<QLineEdit*>(focus)) {
        // In the remaining line edits Enter acts like Tab, which lets the cashier walk through the
        // header without a mouse.
        focusNextChild();
        return true;
    }
    return false;
}

// Without a current cell the last line counts as current: 3 lines give row 2. An empty sale gives
// -1, which callers must handle.
int TfrmPosBillDOS::CurrentRow() const
{
    const QModelIndex i = grdList->view()->currentIndex();
    return i.isValid() ? i.row() : int(m_sale.Lines.size()) - 1;
}

bool TfrmPosBillDOS::CheckQty()
{
    // The message box takes the focus from the quantity field, and that event calls this method
    // again. The flag makes the inner call return at once, so the message appears a single time.
    if (m_checkingQty)
        return true;
    if (PosSale::ParseQty(edtQty->text()))
        return true;
    m_checkingQty = true;
    ShowMsgBox(kBadQty);
    edtQty->setText(QStringLiteral("1"));
    edtQty->setFocus();
    m_checkingQty = false;
    // The field now holds a valid 1, yet the answer is false, so the caller stops and the cashier
    // can enter the intended quantity first.
    return false;
}

// Turns the text of the code field into a sale line. Scan works directly on the sale and reports
// what it did; the branches below then update the model, open the picker or leave the text to be
// corrected.
void TfrmPosBillDOS::GoodsEntry()
{
    if (m_sale.PromoAmount.isEmpty())
        m_sale.PromoAmount = QStringLiteral("0");
    if (m_sale.PromoAddMoney.isEmpty())
        m_sale.PromoAddMoney = QStringLiteral("0");
    const QString text = edtMatCode->text().trimmed();
    if (text.isEmpty()) {
        // Enter in an empty code field just moves on, without a look-up.
        focusNextChild();
        return;
    }
    if (!CheckQty())
        return;
    const Money qty = *PosSale::ParseQty(edtQty->text());
    using R = PosBillDOSData::ScanResult;
    R r;
    try {
        r = PosBillDOSData::Scan(m_sale, text, qty, gLogin.CurrentLocateId);
    } catch (const SqlError&) {
        return; // told by the SQL services
    }
    switch (r.kind) {
    case R::Deposit:
        // Lines have come without a row number being given, so the model compares counts alone.
        // The quantity field keeps its value here, unlike after a goods line.
        m_model->linesAppended();
        edtMatCode->clear();
        edtMatCode->setFocus();
        showTotals(false);
        return;
    case R::Added:
        afterLineAdded(r.row, qty);
        return;
    case R::Pick:
        // The picker may lead back into this method with the chosen code, so nothing may follow
        // this call.
        pickGoods(r);
        return;
    case R::BadBarcode:
        ShowMsgBox(kBadBarcode);
        // The wrong text stays in the field, so it can be corrected instead of typed anew.
        edtMatCode->setFocus();
        return;
    // No line was added, and the typed text and the quantity stay as they are.
    case R::Empty:
    case R::NoDeposit:
    case R::NoGoods:
        return;
    }
}

void TfrmPosBillDOS::pickGoods(const PosBillDOSData::ScanResult& r)
{
    // With no picker installed or no row chosen the list is empty, and the sale and the field stay
    // unchanged.
    const QStringList picked = GoodsPicker() ? GoodsPicker()(this, r.filter, gLogin.CurrentLocateId) : QStringList();
    if (picked.isEmpty())
        return;
    if (!r.split) {
        // The picked code is entered as if typed.
        edtMatCode->setText(picked.first());
        GoodsEntry();
        return;
    }
    const std::optional<Money> qty = PosSale::ParseQty(edtQty->text());
    if (!qty) {
        CheckQty();
        return;
    }
    try {
        // The scan had already separated a size from the code. The goods are added directly with
        // that size, because entering the picked code as text, as above, would lose it.
        const PosBillDOSData::ScanResult added = PosBillDOSData::AddGoodsLine(
            m_sale, picked.first(), *qty, r.sizeField, r.sizeCaption, gLogin.CurrentLocateId);
        if (added.kind == PosBillDOSData::ScanResult::Added)
            afterLineAdded(added.row, *qty);
    } catch (const SqlError&) {
    }
}

// Finishes each added goods line. The order matters: the hook and the quantity rule may still
// change the line, so the model is told only afterwards, and the entry fields are reset last,
// ready for the next scan.
void TfrmPosBillDOS::afterLineAdded(int row, Money qty)
{
    // Holds the size column only while the hook and the steps after it run; it is cleared again
    // below.
    SizeFieldName = m_sale.Lines[row].SizeField;
    if (AfterGoodsLine)
        AfterGoodsLine(row);
    // The quantity rule of the grid once more, after any adjustment.
    if (row < m_sale.Lines.size()) {
        // Setting the quantity to its own value looks idle, but it runs the sale's rule for the
        // line again on whatever the hook left. The row is tested first because the hook may have
        // removed lines.
        m_sale.SetQty(row, m_sale.Lines[row].Qty);
        // Compares the quantity just entered, not the line's sum: entering 3 where LocateQty is 2
        // calls the split, and entering 1 does not.
        if (chkAutoSplit->isChecked() && qty > m_sale.Lines[row].LocateQty && SplitBomPart)
            SplitBomPart(m_sale.Lines[row].MatID);
    }
    // Only the new line is laid out and painted, whatever the sale's length.
    m_model->linesAppended(row);
    // The row is held to the last line in case the hook has shortened the sale.
    grdList->view()->setCurrentIndex(m_model->index(std::min<int>(row, int(m_sale.Lines.size()) - 1), 0));
    edtMatCode->clear();
    // Each entry starts from one piece again, so a quantity typed for one article does not carry
    // over to the next scan.
    edtQty->setText(QStringLiteral("1"));
    SizeFieldName.clear();
    showTotals(false);
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::DeleteCurrentLine()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    m_model->removeLine(row);
    // After the removal the same row number holds the following line, so the cursor stays in
    // place. Deleting row 4 of 5 lines, counted from 0, moves it to row 3, and deleting the only
    // line gives -1.
    const int current = std::min<int>(row, int(m_sale.Lines.size()) - 1);
    if (current >= 0) {
        // The line that becomes current is put through the quantity rule again and then repainted,
        // as the sale may price it anew.
        m_sale.SetQty(current, m_sale.Lines[current].Qty);
        m_model->linesAppended(current);
    }
    if (current >= 0)
        grdList->view()->setCurrentIndex(m_model->index(current, 0));
    // The full recalculation also reads the gifts again, because a smaller total can put a gift
    // out of reach.
    RecalcTotals();
}

// Exactly one match takes the member at once; none or several open the picker with the typed text
// as filter. The focus moves on even when nothing is picked, but a database error leaves it here.
void TfrmPosBillDOS::MemberEntry()
{
    QString text = edtCustomerID->text().trimmed();
    if (!text.isEmpty()) {
        int n = 0;
        try {
            n = PosBillDOSData::FindMember(text);
        } catch (const SqlError&) {
            return;
        }
        if (n == 1) {
            chooseMember(text);
        } else if (MemberPicker) {
            if (const QString picked = MemberPicker(edtCustomerID->text().trimmed()); !picked.isEmpty())
                chooseMember(picked);
        }
    }
    focusNextChild();
}

void TfrmPosBillDOS::pickMember()
{
    if (!MemberPicker)
        return;
    if (const QString picked = MemberPicker(edtCustomerID->text().trimmed()); !picked.isEmpty())
        chooseMember(picked);
}

// Shows a member and makes him the sale's own. The field gets his card number when he has one,
// while the sale keeps the customer code: code C01 with card 8001 shows 8001 and stores C01.
void TfrmPosBillDOS::chooseMember(const QString& customerId)
{
    QString shown = customerId;
    try {
        if (const auto m = PosBillDOSData::ReadMember(customerId); m && !m->VipNumber.isEmpty())
            shown = m->VipNumber;
    } catch (const SqlError&) {
        return;
    }
    {
        // The text change would otherwise run CustomerIDChanged, which would take the shown card
        // number as a customer code and replace the member. The flag falls back by itself at the
        // end of the block.
        const QScopedValueRollback showing(m_showingMember, true);
        edtCustomerID->setText(shown);
    }
    // Typed as his code, he is the sale's member already.
    if (m_sale.CustomerID != customerId || m_sale.CustomerNM.isEmpty())
        takeMember(customerId);
}

// Runs at every keystroke, so a half-typed code already clears the former member and looks for a
// new one. Only chooseMember suspends this.
void TfrmPosBillDOS::CustomerIDChanged()
{
    if (!m_showingMember)
        takeMember(edtCustomerID->text().trimmed());
}

void TfrmPosBillDOS::takeMember(const QString& customerId)
{
    // All that belongs to the former member is cleared before the look-up, so a failed or empty
    // one cannot leave his discount or points on the sale.
    lblConsumeTotal->clear();
    lblGift->clear();
    m_sale.CustomerID = customerId;
    m_sale.CustomerNM.clear();
    m_sale.VipDiscount.clear();
    m_sale.MemberPoints = Money();
    try {
        if (!m_sale.CustomerID.isEmpty()) {
            if (const auto m = PosBillDOSData::ReadMember(m_sale.CustomerID)) {
                m_sale.CustomerNM = m->Name;
                m_sale.VipDiscount = m->Discount;
            }
        }
        edtCustomerNM->setText(m_sale.CustomerNM);
        lblVipDiscount->setText(m_sale.VipDiscount);
        // An unknown code stays in the sale without a name. Other methods test both fields and
        // treat such a sale as one without a member.
        if (m_sale.CustomerNM.isEmpty() || m_sale.CustomerID.isEmpty())
            return;
        m_sale.MemberPoints = GetMemberPoints(m_sale.CustomerID);
        refreshPointsAndGift(true, true);
    } catch (const SqlError&) {
        return;
    }
    // Lines already on the bill were entered without this member's discount. It is offered for
    // them only when the bill has a total and the user is a super user or holds the named right.
    const Money total = m_sale.Totals().total;
    if (!total.isZero() && (gLogin.IsSuperUser || HasButtonRight(RightsText, QStringLiteral("折上折"))) &&
        DiscountOnDiscount)
        DiscountOnDiscount(m_sale.MemberDiscountText());
}

void TfrmPosBillDOS::refreshPointsAndGift(bool twoDecimals, bool readGifts)
{
    // Points and gift belong to a member on the bill (a label cleared again
    // would repaint at every scan of a sale without one).
    if (m_sale.CustomerID.isEmpty() || m_sale.CustomerNM.isEmpty()) {
        for (QLabel* l : {lblConsumeTotal, lblGift})
            if (!l->text().isEmpty())
                l->clear();
        return;
    }
    const Money bill = PosSale::BillPoints(m_sale.Totals().total, gSettings.OptConsumeUnit, gSettings.OptConsumePoint);
    // MemberPoints stays the figure read with the member and the bill's points are added afresh,
    // so repeated calls do not count them twice: 120 held and 15 from the bill show 135 each time.
    const Money points = m_sale.MemberPoints + bill;
    const QString shown = points.toString(twoDecimals ? 2 : 0);
    lblConsumeTotal->setText(shown);
    // A scan only adds points: the gifts read before still tell which one they reach.
    if (readGifts || !m_leastGift || m_leastGiftDate != lblFillDate->text()) {
        // The date is kept with the gifts, so a call for another date reads them again even when
        // the caller did not ask for it.
        m_leastGiftDate = lblFillDate->text();
        m_leastGift = PosBillDOSData::CheapestGift(m_leastGiftDate);
    }
    // The gift is judged by the figure as shown, so label and gift agree even where the text has
    // dropped decimals.
    lblGift->setText(PosBillDOSData::ReachableGift(*m_leastGift, Money::fromString(shown)));
}

void TfrmPosBillDOS::RecalcTotals()
{
    // The thorough form, for edits and deletions that may lower the total. Scans call
    // showTotals(false) and spare the gift query.
    showTotals(true);
}

void TfrmPosBillDOS::showTotals(bool readGifts)
{
    const PosTotals t = m_sale.Totals();
    lblPackQtySum->setText(Money::fromInt(t.count).toString(2));
    lblQtySum->setText(t.qty.toString(2));
    // This text is more than display: btnOKClick reads the bill's total back from the label, so
    // the rounding applied here is the rounding that gets saved.
    lblTotalSum->setText(PosSale::AmountText(t.total, gSettings.OptRound));
    // The grid keeps its sums by the lines it is told of.
    grdList->setFooterText(0, QStringLiteral("合计:%1 行").arg(t.count));
    // The lines were fitted as they came or changed; the footers here.
    fitColumns(0, -1);
    // Points and gift come last and have their own catch, so a failed read leaves the sums above
    // correct on screen.
    try {
        refreshPointsAndGift(false, readGifts);
    } catch (const SqlError&) {
    }
}

QString TfrmPosBillDOS::UnmarkedLinesTotal() const
{
    return m_sale.UnmarkedLinesTotal(gSettings.OptRound);
}

QString TfrmPosBillDOS::UnmarkedLinesQty() const
{
    return m_sale.UnmarkedLinesQty(gSettings.OptRound);
}

void TfrmPosBillDOS::beginSale()
{
    try {
        PosBillDOSData::BeginSale(m_sale, gLogin.CurrentLocateId);
    } catch (const SqlError&) {
        // Told by the SQL services; the first scan reads what is missing.
    }
}

// Clears sale, dialogue values and fields for the next customer. The model is reloaded only after
// the sale has been emptied and begun again, since it takes its row count from there.
void TfrmPosBillDOS::NewBill()
{
    m_sale.NewBill();
    beginSale();
    gDialog.PickedValue.clear();
    gDialog.PromotionKind.clear();
    gDialog.PromotionNote.clear();
    gDialog.PromotionAmount.clear();
    gDialog.PromotionAddMoney.clear();
    m_model->reload();
    edtCustomerID->clear();
    // An empty number marks the sale as not yet saved; btnOKClick refuses payment while one is
    // shown.
    edtID->clear();
    edtDes->clear();
    edtSaler->clear();
    edtQty->setText(QStringLiteral("1"));
    // An advance receipt settles one sale only.
    PreReceiveID.clear();
    PreReceiveTotal = Money();
    lblPreReceiveTotal->clear();
    RecalcTotals();
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::SalerEntry()
{
    try {
        // The typed text is replaced by the name found for it. On a database error it stays, and
        // so does the focus.
        edtSaler->setText(PosBillDOSData::SalerName(edtSaler->text()));
    } catch (const SqlError&) {
        return;
    }
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::pickSaler()
{
    if (!SalerPicker)
        return;
    if (const QString picked = SalerPicker(); !picked.isEmpty()) {
        // The field holds the salesman's name.
        try {
            edtSaler->setText(PosBillDOSData::SalerName(picked));
        } catch (const SqlError&) {
        }
    }
}

void TfrmPosBillDOS::pickOutType()
{
    if (!OutTypePicker)
        return;
    if (const QString picked = OutTypePicker(); !picked.isEmpty())
        edtOutTypeID->setText(picked);
}

void TfrmPosBillDOS::outTypeChanged()
{
    try {
        edtOutTypeNM->setText(PosBillDOSData::OutTypeName(edtOutTypeID->text()));
    } catch (const SqlError&) {
    }
}

// Switches the grid between plain list and cell editing; an empty field name ends the editing. The
// model is told first, since its flags decide which cells accept input, and eventFilter calls this
// again with an empty name when the focus leaves the grid.
void TfrmPosBillDOS::SetEditMode(const QString& field)
{
    QTableView* view = grdList->view();
    m_model->setEditField(field);
    if (field.isEmpty()) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setFocusPolicy(Qt::NoFocus);
        return;
    }
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->setFocusPolicy(Qt::StrongFocus);
    // The 7th column when the layout has none of the field.
    int col = GridColumnIndex(field, grdList);
    // Position 6 is counted on screen and turned into a model column, because the layout may have
    // moved or hidden columns.
    if (col < 0 && m_model->columnCount() > 6)
        col = view->horizontalHeader()->logicalIndex(6);
    // An empty sale gives -1, raised to 0 here; the test against the line count then keeps the
    // cursor from being set on a row that does not exist.
    const int row = std::max(CurrentRow(), 0);
    if (col >= 0 && row < m_sale.Lines.size())
        view->setCurrentIndex(m_model->index(row, col));
    view->setFocus();
}

void TfrmPosBillDOS::ShowPortDialog()
{
    // open() returns at once, so the dialog cannot live on the stack; this window is its parent
    // and owns it.
    auto* dialog = new Tfrmsetcom(this);
    dialog->open();
}

PosBillDOSData::PosSettings TfrmPosBillDOS::Settings() const
{
    PosBillDOSData::PosSettings s;
    s.OpenDrawer = chkOpenDrawer->isChecked();
    s.PrintReceipt = chkPrintReceipt->isChecked();
    s.DosPrinter = chkDosPrinter->isChecked();
    s.AutoPost = chkAutoPost->isChecked();
    s.MinusDeletes = chkMinusDeletes->isChecked();
    s.NewAfterPay = chkNewAfterPay->isChecked();
    s.AutoSplit = chkAutoSplit->isChecked();
    s.CodeHasSize = chkCodeHasSize->isChecked();
    s.BarcodeHasSize = chkBarcodeHasSize->isChecked();
    s.SizeStart = edtSizeStart->text();
    s.SizeEnd = edtSizeEnd->text();
    s.LastTwoAreSize = chkLastTwoAreSize->isChecked();
    s.FirstSize = chkFirstSize->isChecked();
    return s;
}

void TfrmPosBillDOS::LoadSettings()
{
    const PosBillDOSData::PosSettings s = PosBillDOSData::LoadSettings(Caption());
    chkOpenDrawer->setChecked(s.OpenDrawer);
    chkPrintReceipt->setChecked(s.PrintReceipt);
    chkDosPrinter->setChecked(s.DosPrinter);
    chkAutoPost->setChecked(s.AutoPost);
    chkMinusDeletes->setChecked(s.MinusDeletes);
    chkAutoSplit->setChecked(s.AutoSplit);
    chkCodeHasSize->setChecked(s.CodeHasSize);
    chkBarcodeHasSize->setChecked(s.BarcodeHasSize);
    edtSizeStart->setText(s.SizeStart);
    edtSizeEnd->setText(s.SizeEnd);
    // Set after chkBarcodeHasSize on purpose to be noted: should both be stored as on, this one
    // wins, because switching it on clears the other.
    chkLastTwoAreSize->setChecked(s.LastTwoAreSize);
    chkFirstSize->setChecked(s.FirstSize);
    // The stored value is not applied; every window starts with this switch on, and the cashier
    // can turn it off for the time the window is open.
    chkNewAfterPay->setChecked(true);
}

void TfrmPosBillDOS::SaveSettings()
{
    PosBillDOSData::SaveSettings(Caption(), Settings());
}

// ---------------------------------------------------------------- payment

void TfrmPosBillDOS::btnOKClick()
{
    // A number in the field means this sale is already saved. A fresh bill is started instead of
    // taking payment for it twice.
    if (!edtID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("单号已存在,请重开新单!"));
        NewBill();
        return;
    }
    if (!gSettings.OptAllowSalerEmpty && edtSaler->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("业务员不允许为空,不能收款!\r\r(可设置系统参数允许业务员为空)"));
        edtSaler->setFocus();
        return;
    }
    RecalcTotals();
    // The payment dialog reports through these shared fields, so amounts of the previous sale are
    // cleared before it opens.
    gDialog.PayReceived = Money();
    gDialog.PayChange = Money();
    const Money total = m_sale.Totals().total;

    TfrmPosReceiveDOS dialog(this);
    dialog.CustomerID = m_sale.CustomerID;
    dialog.Edit4->setText(PreReceiveTotal.toString(2));
    // Only the rest is asked for: a total of 500 with an advance of 200 leaves 300 due.
    dialog.SetDue(total - PreReceiveTotal);
    dialog.BillNo.clear();
    dialog.OpenCashDrawer = OpenCashDrawer;
    if (m_sale.PromoKind.trimmed() == QStringLiteral("抵扣现金"))
        dialog.SetVoucherAmount(Money::fromString(m_sale.PromoAmount), QStringLiteral("现金券抵扣"));
    if (chkOpenDrawer->isChecked() && OpenCashDrawer)
        OpenCashDrawer();
    ExecPaymentDialog(dialog);
    // The result is read from the flag, not from the dialog's return value. Anything but 1 leaves
    // the sale on screen unpaid.
    if (gDialog.DataSavedFlag != 1)
        return;

    PosBillDOSData::SaleHeader header;
    header.FillDate = lblFillDate->text();
    header.Saler = edtSaler->text();
    header.TabNM = MachineNo;
    header.OutTypeID = edtOutTypeID->text();
    header.Des = edtDes->text();
    header.TaxBillNo = edtTaxBillNo->text();
    header.OutTotal = Money::fromString(lblTotalSum->text());
    header.PreReceiveID = PreReceiveID;
    header.PreReceiveTotal = PreReceiveTotal;
    PosBillDOSData::Payment pay;
    pay.PayTypeName = gDialog.PayTypeName;
    pay.PayReceived = gDialog.PayReceived;
    pay.PayChange = gDialog.PayChange;
    pay.PayVoucherTotal = gDialog.PayVoucherTotal;
    pay.PayVoucherIds = gDialog.PayVoucherIds;
    pay.PayRows = dialog.PayRows();
    QString number = edtID->text().trimmed();
    // SaveBill fills this list through the pointer. It stays with the window afterwards, so
    // previews and the receipt design can use the same payment rows.
    PaidRows.clear();
    // Saved and posted together when the till posts at once: a sale whose
    // posting fails keeps nothing and stays on screen to be paid again.
    if (!PosBillDOSData::SaveBill(m_sale, header, pay, number, &PaidRows, chkAutoPost->isChecked())) {
        edtID->setText(number);
        return;
    }
    edtID->setText(number);
    // Taken before anything is cleared, because the receipt's memo texts come from the points
    // label and the shared payment fields. Printing below then finds this copy by its number.
    LastSale = ReceiptOf(number, PaidRows);
    if (chkPrintReceipt->isChecked() && PrintReceipt)
        PrintReceipt(number, PaidRows);
    if (chkNewAfterPay->isChecked()) {
        // With a held bill here and more than one counted, the window closes after payment;
        // otherwise it stays open and is emptied for the next sale.
        if (HasHeldBill && HeldBills::CountHeldBills() > 1)
            close();
        else
            NewBill();
    }
}

void TfrmPosBillDOS::ShowAdvancePanel()
{
    QStringList ids;
    try {
        ids = PosReceiveDOSData::AdvanceReceipts(m_sale.CustomerID);
    } catch (const SqlError&) {
        return;
    }
    // Filling the box would run AdvanceChoiceChanged, and with it database reads, for each
    // intermediate text. Blocked signals leave the amount label as it was for the receipt already
    // chosen.
    const QSignalBlocker block(cbxPreReceive);
    cbxPreReceive->clear();
    cbxPreReceive->addItems(ids);
    cbxPreReceive->setCurrentText(PreReceiveID);
    pnlPreReceive->adjustSize();
    // Centred by hand, as no layout holds the panel. adjustSize comes first, so that the width is
    // final: 300 wide in a window of 1280 starts at 490.
    pnlPreReceive->move((width() - pnlPreReceive->width()) / 2, (height() - pnlPreReceive->height()) / 2);
    pnlPreReceive->raise();
    pnlPreReceive->show();
    cbxPreReceive->setFocus();
}

void TfrmPosBillDOS::AdvanceChoiceChanged()
{
    // Starts at zero, so an empty choice or a failed read shows no advance instead of the amount
    // of the previous choice.
    Money amount;
    try {
        if (!cbxPreReceive->currentText().trimmed().isEmpty())
            amount = PosReceiveDOSData::AdvanceAmount(cbxPreReceive->currentText());
    } catch (const SqlError&) {
    }
    lblPreReceiveTotal->setText(amount.toString(2));
}

void TfrmPosBillDOS::ConfirmAdvance()
{
    const QString choice = cbxPreReceive->currentText().trimmed();
    // Confirming an empty choice is the way to take an advance off the sale again.
    if (choice.isEmpty()) {
        PreReceiveID.clear();
        PreReceiveTotal = Money();
        lblPreReceiveTotal->clear();
        CloseAdvancePanel();
        return;
    }
    // Free text can be typed into the box, so a number counts only when it is in the list offered
    // for this member.
    if (cbxPreReceive->findText(choice) < 0) {
        ShowMsgBox(QStringLiteral("预收单号不存在,请重输!"));
        cbxPreReceive->setFocus();
        return;
    }
    PreReceiveID = choice;
    // The amount comes from the label that AdvanceChoiceChanged filled for this choice, so the
    // payment uses exactly what the cashier saw.
    PreReceiveTotal = Money::fromString(lblPreReceiveTotal->text());
    CloseAdvancePanel();
}

void TfrmPosBillDOS::CloseAdvancePanel()
{
    pnlPreReceive->hide();
    edtMatCode->setFocus();
}

// ---------------------------------------------------------------- receipt and the counter's lists

TfrmPosBillDOS::SaleReceipt TfrmPosBillDOS::ReceiptOf(const QString& number,
                                                     const QList<PosReceiveDOSData::PayRow>& paid) const
{
    // Received and change amounts come from the shared dialogue fields, not from the number passed
    // in, so the result fits a bill only while those fields still hold its payment.
    const PrintBillData::Figures f = PrintBillData::SaleFigures(gDialog.PayReceived, gDialog.PayChange, paid,
                                                                PrintBillData::BillTotal(number));
    return {number, paid,
            PrintBillData::Memos(f, QDate::currentDate(), gLogin.CurrentUserName, lblConsumeTotal->text())};
}

// Builds the report from the bill number and payment rows, then sets the memo texts through the
// callback. The callback holds the receipt by reference, so it is meant for use during this call
// only.
void TfrmPosBillDOS::ShowReceipt(const SaleReceipt& receipt, bool direct)
{
    RptReport report = PrintBillData::ReceiptReport(receipt.Number, receipt.Paid);
    ReceiptPrinter::Print(report, this, Caption(), direct,
                          [&](RptReport& r) { PrintBillData::SetMemos(r, receipt.Memos); });
}

void TfrmPosBillDOS::PrintReceiptOf(const QString& number, const QList<PosReceiveDOSData::PayRow>& paid, bool direct)
{
    // The last sale is printed from its kept copy, so a repeat shows the points and change of the
    // payment even after the screen has moved on. Other numbers, and an empty one, are put
    // together from the present fields.
    ShowReceipt(number == LastSale.Number && !number.isEmpty() ? LastSale : ReceiptOf(number, paid), direct);
}

void TfrmPosBillDOS::PreviewReceipt()
{
    const QString number = edtID->text().trimmed();
    // After a payment the screen is usually a new bill without a number; the preview then shows
    // the sale just finished.
    if (number.isEmpty() && !LastSale.Number.isEmpty())
        ShowReceipt(LastSale, false);
    else
        PrintReceiptOf(number, PaidRows, false);
}

void TfrmPosBillDOS::DesignReceipt()
{
    RptReport report = PrintBillData::ReceiptReport(edtID->text().trimmed(), PaidRows);
    ReceiptPrinter::Design(report, this, Caption());
}

void TfrmPosBillDOS::OpenReprint()
{
    // The till number travels to the dialog in the shared pick field, so it is set before the
    // dialog is constructed.
    gDialog.PickedValue = MachineNo;
    TfrmPrintBill dialog(this);
    dialog.exec();
}

void TfrmPosBillDOS::OpenCounterList()
{
    QString rights;
    if (!CheckOpenChildRight(QStringLiteral("OutBillPos"), rights))
        return;
    // A window of its own, taking input while the cashier window is open.
    auto* list = new TfrmOutListPosFront(nullptr);
    // Without a parent nobody else frees the window, so it deletes itself when closed.
    list->setAttribute(Qt::WA_DeleteOnClose);
    // Rights and function name are set before Create and PrepareAfterOpen, so both already find
    // them in place.
    list->RightsText = rights;
    list->FunctionId = QStringLiteral("OutBillPos");
    list->Create();
    list->PrepareAfterOpen();
    list->showMaximized();
}
