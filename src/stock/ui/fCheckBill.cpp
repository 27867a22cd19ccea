/*
 * Edits, imports, saves, prints and posts a stocktaking bill. Its lines live in qryList, which two
 * grids show at once; qryBal holds the report of goods the count missed, and qryBarCode the scan
 * rows that belong to this workstation. Edits come in through dsListDataChange and
 * dsBarCodeDataChange, which resolve goods codes and leave line arithmetic to m_checkLines. Saving
 * gathers the models with rowsOf and hands them to CheckBillData, while posting, reports and
 * maintenance work on the stored bill by its number. The flag m_ready is off while code fills the
 * window, so that those changes are not taken for the user's.
 */
#include "fCheckBill.h"

#include "BillLookups.h"
#include "CachedTableModel.h"
#include "CheckBillData.h"
#include "DataGrid.h"
#include "DbRetry.h"
#include "EventLog.h"
#include "GeneralRoutines.h"
#include "GoodsPrinter.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "ReportDataset.h"
#include "Rights.h"
#include "SizeRows.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "TerminalDialog.h"
#include "TerminalRight.h"
#include "UCheckBill.h"
#include "ZEdit.h"
#include "fBaseList.h"

#include <QApplication>
#include <algorithm>
#include <memory>
#include <optional>
#include <QButtonGroup>
#include <QChildEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCode = QStringLiteral("Code");

// The rows of a grid's data as field -> value, over the goods code and the
// fields a save writes (those the data has).
QList<DataRow> rowsOf(const CachedTableModel& data, const QStringList& written)
{
    // Columns are looked up once for the whole table, not per row. A field the data lacks is left
    // out, and one that leads to a column already taken, such as Code named again in written, is
    // not read twice. The result carries the caller's spelling of the names.
    QList<int> columns;
    QStringList names;
    for (const QString& f : QStringList{QStringLiteral("Code")} + written) {
        const int c = data.fieldColumn(f);
        if (c >= 0 && !columns.contains(c)) {
            columns << c;
            names << f;
        }
    }
    QList<DataRow> rows;
    rows.reserve(data.rowCount());
    // Walks the model, not a grid, so lines hidden by the filter are included.
    for (int row = 0; row < data.rowCount(); ++row) {
        DataRow r;
        for (int i = 0; i < columns.size(); ++i)
            r.insert(names[i], data.data(data.index(row, columns[i]), Qt::EditRole));
        rows << r;
    }
    return rows;
}

// Draws a shortage red and hands everything else to the grid's own delegate.
class ShortageDelegate : public QStyledItemDelegate {
public:
    // The inner delegate is borrowed: nothing here deletes it, so it must live as long as this one
    // does. The red function is asked for a model row at each paint, which is why a changed count
    // needs no bookkeeping to change colour.
    ShortageDelegate(QAbstractItemDelegate* inner, std::function<bool(int)> red, QObject* parent)
        : QStyledItemDelegate(parent), m_inner(inner), m_red(std::move(red))
    {
        if (m_inner) {
            // The view listens to the delegate that is set on it, not to the inner one. What the
            // inner delegate emits for an editor it created therefore has to be passed on.
            connect(m_inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
            connect(m_inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
        }
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        if (m_red(index.row())) {
            // Both colour roles are set because a selected cell is drawn with HighlightedText;
            // with Text alone a shortage would lose its red on selection. The change goes into a
            // copy, as the option is handed in const.
            o.palette.setColor(QPalette::Text, Qt::red);
            o.palette.setColor(QPalette::HighlightedText, Qt::red);
        }
        if (m_inner)
            m_inner->paint(painter, o, index);
        else
            QStyledItemDelegate::paint(painter, o, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // An editor made by the inner delegate must also be filled, read and placed by it, so
        // createEditor, setEditorData, setModelData and updateEditorGeometry choose between inner
        // and base by the same test.
        return m_inner ? m_inner->createEditor(parent, option, index)
                       : QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        m_inner ? m_inner->setEditorData(editor, index) : QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        m_inner ? m_inner->setModelData(editor, model, index) : QStyledItemDelegate::setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        m_inner ? m_inner->updateEditorGeometry(editor, option, index)
                : QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_inner ? m_inner->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QAbstractItemDelegate* m_inner;
    std::function<bool(int)> m_red;
};

// Columns filled from the goods record: a known goods ignores typing there.
bool isGoodsColumn(const QString& upper)
{
    // Expects the field name in upper case, which both key handlers see to: "Name" arrives as
    // "NAME" and is found, "ChkQty" is not in the list and stays open for typing. Model belongs to
    // the goods as long as OptUsedModel is off.
    static const QStringList filled{"NAME",      "QTY",       "PACKMODEL", "ENGLISHNAME", "PYDM",
                                    "PROPERTY1", "PROPERTY2", "PROPERTY3", "BRAND",       "TOTAL",
                                    "LOCATEQTY", "QUOTETOTAL"};
    return filled.contains(upper) || (upper == QLatin1String("MODEL") && !gSettings.OptUsedModel);
}

bool isTabOrEnter(const QKeyEvent* k)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so
    // both are tested.
    return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

TfrmCheckBill::TfrmCheckBill(QWidget* parent)
    : TfrmNewBaseBill(parent),
      qryBal(new CachedTableModel(QString(), QString(), {}, this)),
      qryBarCode(new CachedTableModel(QString(), QString(), {}, this)),
      ComputerName(GetComputerNameStr()),
      m_checkLines(*qryList)
{
    setWindowTitle(QStringLiteral("盘点单"));
    setObjectName(QStringLiteral("frmCheckBill"));
    // The order of the build steps matters: buildButtons attaches menus and handlers to the scan
    // grid made in buildPages, and through buildCommands to chkNotShowZero made in buildHeader.
    buildHeader();
    buildPages();
    buildFindPanel();
    buildButtons();
}

// Defined here, where UCheckBill.h is included: the unique_ptr CheckPoster needs the complete type
// to delete its object.
TfrmCheckBill::~TfrmCheckBill() = default;

void TfrmCheckBill::buildHeader()
{
    // The added fields share the grid layout that the base has put on PanelContent, so the row and
    // column numbers below have to fit in with the base's own. With another kind of layout there
    // the cast would give null.
    auto* grid = qobject_cast<QGridLayout*>(PanelContent->layout());
    // The base's captions, in the words of a count.
    for (QLabel* l : PanelContent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The labels are found by their caption. If the base words a caption differently, it
        // simply stays as the base has it.
        if (l->text() == QLatin1String("填发日期"))
            l->setText(QStringLiteral("盘点日期"));
        else if (l->text().startsWith(QLatin1String("仓    库")))
            l->setText(QStringLiteral("盘点仓库"));
    }
    auto edit = [this](const char* name) {
        auto* e = new TZEdit(PanelContent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto box = [this](const char* name, const QString& text, bool checked) {
        auto* c = new QCheckBox(text, PanelContent);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(checked);
        return c;
    };
    edtDes = edit("edtDes");
    edtSeriesID = edit("edtSeriesID");
    edtSeriesNM = edit("edtSeriesNM");
    edtSeriesNM->setEnabled(false);
    cbxCheckType = new QComboBox(PanelContent);
    cbxCheckType->setObjectName(QStringLiteral("cbxCheckType"));
    cbxCheckType->addItems({QStringLiteral("抽盘"), QStringLiteral("全盘")});

    rgpFilter = new QGroupBox(QStringLiteral("过滤条件"), PanelContent);
    rgpFilter->setObjectName(QStringLiteral("rgpFilter"));
    auto* filterRow = new QHBoxLayout(rgpFilter);
    rgpFilterButtons = new QButtonGroup(rgpFilter);
    const QStringList filters{QStringLiteral("全部"), QStringLiteral("盈/亏"), QStringLiteral("盈"), QStringLiteral("亏")};
    // The position in the list becomes the button id: 0 all, 1 gain or loss, 2 gain, 3 loss.
    // FilterIndex returns that id, and both the line filter and the printed count sheet take it,
    // so the order of the captions is part of the rule.
    for (int i = 0; i < filters.size(); ++i) {
        auto* b = new QRadioButton(filters[i], rgpFilter);
        b->setObjectName(QStringLiteral("rgpFilter%1").arg(i));
        rgpFilterButtons->addButton(b, i);
        filterRow->addWidget(b);
    }
    rgpFilterButtons->button(0)->setChecked(true);
    connect(rgpFilterButtons, &QButtonGroup::idClicked, this, [this] { rgpFilterClick(); });

    chknotZero = box("chknotZero", QStringLiteral("零库存货品不导入"), true);
    chkNotShowZero = box("chkNotShowZero", QStringLiteral("漏盘不显示零库存"), true);
    chkMat = box("chkMat", QStringLiteral("导入辅料"), false);
    // Hidden, but still in force: stockRequest reads chkMat and chkLinkRow, the code entry tests
    // chkMat, and the spreadsheet import sets chkLinkRow itself.
    chkMat->hide();
    chkLinkRow = box("chkLinkRow", QStringLiteral("不导入关联行"), false);
    chkLinkRow->hide();

    grid->addWidget(new QLabel(QStringLiteral("货品分类"), PanelContent), 3, 0);
    grid->addWidget(edtSeriesID, 3, 1);
    grid->addWidget(edtSeriesNM, 3, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("盘点类型"), PanelContent), 2, 4);
    grid->addWidget(cbxCheckType, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), PanelContent), 4, 0);
    grid->addWidget(edtDes, 4, 1, 1, 3);
    grid->addWidget(rgpFilter, 3, 4, 2, 2);
    grid->addWidget(chknotZero, 5, 0, 1, 2);
    grid->addWidget(chkNotShowZero, 5, 2, 1, 2);
    grid->addWidget(chkMat, 5, 4);
    grid->addWidget(chkLinkRow, 5, 5);

    // Connected to textChanged, so a number set by the picker updates the name and the lines just
    // as a typed one does.
    connect(edtLocateID, &QLineEdit::textChanged, this, [this] { edtLocateIDChange(); });
    BindHeaderName(edtSeriesID, edtSeriesNM, &CheckBillData::SeriesName, [this] { return !m_ready; });
}

void TfrmCheckBill::buildPages()
{
    pgeData->setTabText(0, QStringLiteral("盘点明细"));
    dbgrdData->setToolTip(QStringLiteral("单击左边操作栏[导入]导入库存或档案进行盘点"));

    // The lines again, in a layout of their own, below the line grid.
    dbgrdLocate = new DataGrid(A_sStockList);
    dbgrdLocate->setObjectName(QStringLiteral("dbgrdLocate"));
    // Both line grids show the one model, so an edit or import appears in both without copying.
    // Hidden rows belong to a view, however, which is why applyFilter has to treat the two grids
    // separately.
    dbgrdLocate->setModel(qryList);
    dbgrdLocate->setFooterVisible(true);
    dbgrdLocate->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdLocate->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    A_sStockList->insertWidget(1, dbgrdLocate);
    // A double click shows or hides the column titles of the lower grid; FormCreate sets the
    // starting state from OptShowStockTitle.
    connect(dbgrdLocate->view(), &QAbstractItemView::doubleClicked, this, [this] {
        QHeaderView* h = dbgrdLocate->view()->horizontalHeader();
        h->setVisible(!h->isVisible());
    });
    pProgress = new QLabel(QStringLiteral("正在保存单据,请销候......"), this);
    pProgress->setObjectName(QStringLiteral("pProgress"));
    pProgress->hide();

    tabBal = new QWidget(pgeData);
    tabBal->setObjectName(QStringLiteral("tabBal"));
    auto* balLayout = new QVBoxLayout(tabBal);
    balLayout->setContentsMargins(0, 0, 0, 0);
    dbgrdBal = new DataGrid(tabBal);
    dbgrdBal->setObjectName(QStringLiteral("dbgrdBal"));
    dbgrdBal->setModel(qryBal);
    dbgrdBal->setFooterVisible(true);
    dbgrdBal->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    balLayout->addWidget(dbgrdBal);
    pgeData->addTab(tabBal, QStringLiteral("漏盘报表"));

    tabBarCode = new QWidget(pgeData);
    tabBarCode->setObjectName(QStringLiteral("tabBarCode"));
    auto* scanLayout = new QVBoxLayout(tabBarCode);
    scanLayout->setContentsMargins(0, 0, 0, 0);
    dbgrdBarCode = new DataGrid(tabBarCode);
    dbgrdBarCode->setObjectName(QStringLiteral("dbgrdBarCode"));
    dbgrdBarCode->setToolTip(QStringLiteral("F2 选择货品"));
    dbgrdBarCode->setModel(qryBarCode);
    dbgrdBarCode->setFooterVisible(true);
    dbgrdBarCode->setCountFields(&BillLineModel::IsCountField);
    scanLayout->addWidget(dbgrdBarCode);
    // The scan grid's keys, in the grid and in each cell editor as it appears.
    dbgrdBarCode->view()->installEventFilter(this);
    // Cell editors are children of the viewport. The filter has to sit there too, to see the
    // ChildAdded event by which eventFilter attaches itself to a new editor.
    dbgrdBarCode->view()->viewport()->installEventFilter(this);
    connect(dbgrdBarCode->view(), &QAbstractItemView::doubleClicked, this, [this] { dbgrdBarCodeDblClick(); });
    // A new statement on the scan rows resets the grid's header: its titles,
    // hidden columns and widths come back from before the reset.
    auto scanColumns = std::make_shared<QList<DataGridColumn>>();
    // The two handlers share one list through a shared pointer, which keeps it alive after this
    // method has returned.
    connect(qryBarCode, &QAbstractItemModel::modelAboutToBeReset, this, [this, scanColumns] {
        *scanColumns = dbgrdBarCode->columns();
        // A visible column takes its present width, which the user may have dragged; a hidden one
        // keeps the width of its definition.
        for (DataGridColumn& c : *scanColumns)
            if (const int mc = dbgrdBarCode->columnOfField(c.fieldName); mc >= 0 && !dbgrdBarCode->view()->isColumnHidden(mc))
                c.width = dbgrdBarCode->columnWidth(mc);
    });
    // Qt calls slots in the order they were connected. As this connection comes after setModel, it
    // runs once the view has dealt with the reset itself. An empty list means that the grid had no
    // columns before, and there is nothing to put back.
    connect(qryBarCode, &QAbstractItemModel::modelReset, this, [this, scanColumns] {
        if (!scanColumns->isEmpty())
            dbgrdBarCode->setColumns(*scanColumns);
    });
    pgeData->addTab(tabBarCode, QStringLiteral("盘点机明细"));
    connect(pgeData, &QTabWidget::currentChanged, this, [this] { pgeDataChange(); });

    // One function serves both grids because they share qryList, so a row number means the same
    // line in either.
    auto red = [this](int row) { return LineDrawnRed(row); };
    // Wraps the delegate the grid has at this moment. One set on the view later would replace the
    // wrapper, and the red drawing with it.
    dbgrdData->view()->setItemDelegate(new ShortageDelegate(dbgrdData->view()->itemDelegate(), red, this));
    dbgrdLocate->view()->setItemDelegate(new ShortageDelegate(dbgrdLocate->view()->itemDelegate(), red, this));
}

void TfrmCheckBill::buildFindPanel()
{
    // The panel is a child of the window but in no layout, so it floats over the grids, and
    // eventFilter can let the user drag it.
    PanelFind = new QFrame(this);
    PanelFind->setObjectName(QStringLiteral("PanelFind"));
    PanelFind->setFrameShape(QFrame::Panel);
    PanelFind->setFrameShadow(QFrame::Raised);
    PanelFind->setAutoFillBackground(true);
    auto* g = new QGridLayout(PanelFind);
    g->addWidget(new QLabel(QStringLiteral("查找编号"), PanelFind), 0, 0);
    edtFind = new QLineEdit(PanelFind);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    g->addWidget(edtFind, 0, 1, 1, 2);
    rbFindFromStart = new QRadioButton(QStringLiteral("从头匹配"), PanelFind);
    rbFindFromStart->setObjectName(QStringLiteral("rbFindFromStart"));
    rbFindFromStart->setChecked(true);
    rbFindInside = new QRadioButton(QStringLiteral("中间匹配"), PanelFind);
    rbFindInside->setObjectName(QStringLiteral("rbFindInside"));
    g->addWidget(rbFindFromStart, 1, 0);
    g->addWidget(rbFindInside, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Ctrl+F 查找 , F3 查找下一个"), PanelFind), 2, 0, 1, 3);
    btnFindOK = new QPushButton(QStringLiteral("确认"), PanelFind);
    btnFindOK->setObjectName(QStringLiteral("btnFindOK"));
    btnFindCancel = new QPushButton(QStringLiteral("取消"), PanelFind);
    btnFindCancel->setObjectName(QStringLiteral("btnFindCancel"));
    btnFindNext = new QPushButton(QStringLiteral("继续查找"), PanelFind);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    g->addWidget(btnFindOK, 3, 0);
    g->addWidget(btnFindNext, 3, 1);
    g->addWidget(btnFindCancel, 3, 2);
    PanelFind->adjustSize();
    PanelFind->hide();
    PanelFind->installEventFilter(this);
    connect(btnFindOK, &QPushButton::clicked, this, [this] { btnFindOKClick(); });
    connect(btnFindCancel, &QPushButton::clicked, this, [this] { btnFindCancelClick(); });
    connect(btnFindNext, &QPushButton::clicked, this, [this] { btnFindNextClick(); });
    // Enter runs the search from the first line, so repeating it lands on the same line; F3 is
    // what moves on.
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { btnFindOKClick(); });

    // Ctrl+F and F3 find here: the base's format and copy entries give them up.
    popFormat->setShortcut(QKeySequence());
    // Qt runs neither of two actions that share a key in one window, so the base's keys must be
    // cleared for the two entries below to work.
    NCopyAndInsert->setShortcut(QKeySequence());
    auto item = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        QAction* a = AddPopupItem(PM1, this, text, key, slot);
        return a;
    };
    popFind = item(QStringLiteral("查找..."), QKeySequence(QStringLiteral("Ctrl+F")), [this] { SpeedButton3Click(); });
    popFindNext = item(QStringLiteral("继续查找"), QKeySequence(Qt::Key_F3), [this] { btnFindNextClick(); });
}

void TfrmCheckBill::buildButtons()
{
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral("入帐"), QStringLiteral("审核"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("导入"));
    ImportMenu = new QMenu(this);
    ImportMenu->setObjectName(QStringLiteral("ImportMenu"));
    popimportstockex = ImportMenu->addAction(QStringLiteral("导入库存(实盘数不清空)"), this,
                                             [this] { popimportstockexClick(); });
    popImportStock =
        ImportMenu->addAction(QStringLiteral("导入库存(实盘数清空)"), this, [this] { popImportStockClick(); });
    popImportMMF = ImportMenu->addAction(QStringLiteral("导入档案"), this, [this] { popImportMMFClick(); });
    // Shown by SetIniMode, which in turn hides the two stock imports.
    popImportMMF->setVisible(false);
    N2 = ImportMenu->addAction(QStringLiteral("导入漏盘货品"), this, [this] { N2Click(); });
    popCkMachine = ImportMenu->addAction(QStringLiteral("导入盘点机"), this, [this] { popCkMachineClick(); });
    popImportCMSum = ImportMenu->addAction(QStringLiteral("汇总导入盘点机明细(无暂存)"), this,
                                           [this] { popImportCMSumClick(); });
    N37 = ImportMenu->addAction(QStringLiteral("汇总导入盘点机明细(有暂存)"), this, [this] { N37Click(); });
    // The scan grid's own menu.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("导入盘点机"), this, [this] { popCkMachineClick(); });
    PopupMenu2->addAction(QStringLiteral("汇总导入盘点机明细(无暂存)"), this, [this] { popImportCMSumClick(); });
    PopupMenu2->addAction(QStringLiteral("汇总导入盘点机明细(有暂存)"), this, [this] { N37Click(); });
    Excel1 = PopupMenu2->addAction(QStringLiteral("导入Excel盘点机明细"), this, [this] { Excel1Click(); });
    PopupMenu2->addSeparator();
    N7 = PopupMenu2->addAction(QStringLiteral("保存盘点机明细"), this, [this] { N7Click(); });
    N8 = PopupMenu2->addAction(QStringLiteral("清空盘点机明细"), this, [this] { N8Click(); });
    N9 = PopupMenu2->addAction(QStringLiteral("删除一行"), this, [this] { N9Click(); });
    dbgrdBarCode->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgrdBarCode->view(), &QWidget::customContextMenuRequested, this,
            [this] { PopupMenu2->popup(QCursor::pos()); });
    dbgrdBarCode->onFieldChanged(qryBarCode, this, [this](int row, const QString& field) { dsBarCodeDataChange(row, field); });
    // The panel's 确认 takes the focus: the scan grid gets it back first.
    disconnect(edtExcelOK, &QPushButton::clicked, this, nullptr);
    connect(edtExcelOK, &QPushButton::clicked, this, [this] {
        if (ExcelTarget == QLatin1String("BarCode"))
            dbgrdBarCode->view()->setFocus();
        edtExcelOKClick();
    });
    // F10 reads the terminal straight into the lines, after a question.
    disconnect(N116, &QAction::triggered, this, nullptr);
    connect(N116, &QAction::triggered, this, [this] { N116CheckClick(); });
    connect(SpeedButton1, &QAbstractButton::released, this, [this] {
        if (!ImportMenu->isEmpty())
            ImportMenu->popup(QCursor::pos());
    });
    SpeedButton3 = addToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("查找"));
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    btnunite = addToolButton(QStringLiteral("btnunite"), QStringLiteral("合并数量"),
                             QStringLiteral("同款合并数量，如果不合并不能进行入帐操作"));
    SpeedButton4 = addToolButton(QStringLiteral("SpeedButton4"), QStringLiteral("更新月结结余"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("导入档案"));
    setButtonCaption(btnLocate, QStringLiteral("提取档案属性"));
    connect(btnunite, &QAbstractButton::clicked, this, [this] { btnuniteClick(); });
    // A disconnect with a null slot drops each connection from that signal to this window. It has
    // to stand before the new connect: after it, the new handler would be lost, and without it the
    // base's handler would run as well.
    disconnect(popUnite, &QAction::triggered, this, nullptr);
    connect(popUnite, &QAction::triggered, this, [this] { btnuniteClick(); });
    disconnect(popImportFromExcel, &QAction::triggered, this, nullptr);
    connect(popImportFromExcel, &QAction::triggered, this, [this] { popImportFromExcelClick(); });
    // Hidden buttons keep their part: popUnite runs btnuniteClick, and buildCommands wires
    // btnLocate and SpeedButton4 all the same.
    for (QToolButton* hidden : {btnunite, SpeedButton4, SpeedButton2, btnLocate, btnPageSetup, btnExport, btnFirst,
                                btnPreview, btnNext, btnLast})
        hidden->hide();

    // 删除 depends on the page shown.
    disconnect(btnRefresh, &QAbstractButton::clicked, this, nullptr);
    connect(btnRefresh, &QAbstractButton::clicked, this, [this] { btnRefreshClick(); });
    disconnect(popDelete, &QAction::triggered, this, nullptr);
    connect(popDelete, &QAction::triggered, this, [this] { btnRefreshClick(); });
    buildCommands();
}

void TfrmCheckBill::buildCommands()
{
    connect(btnConfirm, &QAbstractButton::clicked, this, [this] { btnConfirmClick(); });
    connect(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(btnLocate, &QAbstractButton::clicked, this, [this] { btnLocateClick(); });
    // The report is read again at once if its page is open. Otherwise nothing is needed, as
    // pgeDataChange loads it with the new setting when the page is shown.
    connect(chkNotShowZero, &QCheckBox::toggled, this, [this] {
        if (pgeData->currentWidget() == tabBal)
            LoadMissingGoods();
    });

    // The print menu: three sheets and their layouts.
    popPrint->setVisible(false);
    popTemplate->setVisible(false);
    auto sheet = [this](const QString& text, const std::function<void()>& slot) {
        return PrintMenu->addAction(text, this, slot);
    };
    N39 = sheet(QStringLiteral("空白盘点表打印"), [this] { N39Click(); });
    N11 = sheet(QStringLiteral("盘点表打印"), [this] { N11Click(); });
    N3 = sheet(QStringLiteral("漏盘表打印"), [this] { N3Click(); });
    PrintMenu->addSeparator();
    N40 = sheet(QStringLiteral("空白盘点表模板置"), [this] { N40Click(); });
    N13 = sheet(QStringLiteral("盘点表模板设置"), [this] { N13Click(); });
    N4 = sheet(QStringLiteral("漏盘表模板设置"), [this] { N4Click(); });
    disconnect(popPrintBill, &QAction::triggered, this, nullptr);
    connect(popPrintBill, &QAction::triggered, this, [this] { N11Click(); });

    // The window menu's posting and maintenance entries.
    PM1->addSeparator();
    auto item = [this](const QString& text, const std::function<void()>& slot) {
        return PM1->addAction(text, this, slot);
    };
    popConfirmAll = item(QStringLiteral("盘点入帐(覆盖库存)"), [this] { popConfirmAllClick(); });
    N35 = item(QStringLiteral("把实盘数的值清零"), [this] { ClearCountedClick(); });
    N28 = item(QStringLiteral("把帐存数的值清零"), [this] { ClearBookClick(); });
    N29 = item(QStringLiteral("刷新现有条目库存数"), [this] { RefreshBookClick(false); });
    N29->setToolTip(QStringLiteral("刷新帐存数是指把帐存数自动设置为库存数"));
    N30 = item(QStringLiteral("与现有库存完全同步"), [this] { RefreshBookClick(true); });
    N33 = item(QStringLiteral("从货品档案更新成本"), [this] { N33Click(); });
    for (QAction* hidden : {N28, N29, N30, N33})
        hidden->setVisible(false);
}

// ---- creation, showing and closing

QList<TfrmCheckBill::GridSlot> TfrmCheckBill::gridSlots() const
{
    // The key is built from the title at each call, so a window with another title keeps widths of
    // its own. The last number of a slot is its place in FooterTotalColumns and equals its
    // position in this list; focusedSlot and LoadMissingGoods rely on that when they take entries
    // 2 and 3 directly.
    const QString key = gSettings.FormFormatRegPath + windowTitle();
    return {{dbgrdData, qryList, CheckBillData::LineLayout, key, 0},
            {dbgrdLocate, qryList, CheckBillData::LocateLayout, key + QStringLiteral("库存列表"), 1},
            {dbgrdBal, qryBal, CheckBillData::BalLayout, key + QStringLiteral("CheckBal"), 2},
            // One key for reading and saving the scan grid's widths.
            {dbgrdBarCode, qryBarCode, CheckBillData::BarcodeLayout, key + QStringLiteral("CheckLocateBarCode"), 3}};
}

void TfrmCheckBill::loadLayout(const GridSlot& s)
{
    // The columns come first, because the stored widths are applied to the columns the layout has
    // just made.
    LoadGridColumns(s.layout, s.data, s.grid, s.slot);
    LoadColumnWidths(s.widthKey, s.grid);
}

void TfrmCheckBill::lineReadOnlyColumns(bool withPacks)
{
    // These fields are calculated or filled from goods, stock and header, so typing in them would
    // contradict their source. The call has to follow a loadLayout of the line grid, which brings
    // the columns anew.
    QStringList readOnly{"ChkQty",        "LossQty",        "LossTotal",      "Name",       "unit",
                         "OldCostTotal",  "ChkCostTotal",   "RetailPrice",    "OldRetailTotal",
                         "ChkRetailTotal", "QuotePrice",    "OldQuoteTotal",  "ChkQuoteTotal",
                         "LocateID",      "LocateNM",       "SeriesID",       "SeriesNM"};
    // The same condition as in isGoodsColumn: Model is typed by hand just where OptUsedModel is
    // on.
    if (!gSettings.OptUsedModel)
        readOnly << QStringLiteral("Model");
    if (withPacks)
        readOnly << QStringLiteral("ChkPackModel") << QStringLiteral("ChkPackQty");
    SetColumnsReadOnly(readOnly);
    ShadeColumns({QStringLiteral("ChkQty"), QStringLiteral("LossQty"), QStringLiteral("LossTotal")});
}

void TfrmCheckBill::FormCreate()
{
    KeyFieldName = QStringLiteral("CheckID");
    // One list per slot, numbered as in gridSlots: 0 lines, 1 lower grid, 2 missing goods, 3 scan
    // rows.
    FooterTotalColumns = {QList<int>(), QList<int>(), QList<int>(), QList<int>()};
    TfrmNewBaseBill::FormCreate();
    dbgrdLocate->view()->horizontalHeader()->setVisible(gSettings.OptShowStockTitle);
    gDialog.DialogConfirmed = 0;
    UBill = CheckBillData::HeaderInsert();
    UList = CheckBillData::LineInsert();
    CheckPoster = std::make_unique<TUCheckBill>();
    try {
        // Opening on EmptyBillKey gives the models their fields without a bill. That must happen
        // before loadLayout, which lays the grid's columns over those fields.
        qryBill->openStatement(CheckBillData::HeaderStatement(EmptyBillKey));
        {
            // The inner block ends the suspension right after this statement, so later changes to
            // the lines are noticed again.
            CachedTableModel::Suspend quiet(*qryList);
            qryList->openStatement(CheckBillData::LineStatement(EmptyBillKey));
        }
        qryBarCode->openStatement(CheckBillData::ScanStatement(ComputerName, EmptyBillKey));
        for (const GridSlot& s : gridSlots())
            loadLayout(s);
        lineReadOnlyColumns(false);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    setDefaults();
    edtLocateID->setText(gLogin.HomeLocateId);
    // Category 1 takes in every category; ImportMissingGoods uses it in the same way.
    edtSeriesID->setText(QStringLiteral("1"));
    try {
        edtLocateNM->setText(CheckBillData::LocateName(edtLocateID->text()));
        edtSeriesNM->setText(CheckBillData::SeriesName(edtSeriesID->text()));
    } catch (const SqlError&) {
    }
    // Comes last: the fields filled above are defaults, not edits, and must not make the window
    // ask for a save.
    Modified = false;
    IsNewBill = true;
}

void TfrmCheckBill::setDefaults()
{
    // Shared by FormCreate and btnNewClick. SetIniMode raises m_iniMode after its call of
    // Create(), so it sets the date itself; the test on m_iniMode below serves the new bills that
    // follow in the same window.
    edtTabNM->setText(gLogin.CurrentUserName);
    // An initialisation bill is dated before the books start, a new one too.
    dtFillDate->setDate(m_iniMode ? m_iniDate : QDate::currentDate());
}

void TfrmCheckBill::SetIniMode(const QDate& fillDate)
{
    // Creation comes first, so that its defaults do not overwrite the date and remark set here.
    Create();
    m_iniMode = true;
    m_iniDate = fillDate;
    dtFillDate->setDate(fillDate);
    edtDes->setText(CheckBillData::IniRemark);
    edtDes->setEnabled(false);
    for (QCheckBox* c : {chknotZero, chkNotShowZero}) {
        // Unticked as well as hidden, because the hidden boxes are still read: stockRequest would
        // otherwise skip goods with zero stock, and the report of missing goods would leave them
        // out.
        c->setChecked(false);
        c->hide();
    }
    chkLinkRow->hide();
    // Opening stock is typed or taken from the archive, never from the stock book.
    popImportStock->setVisible(false);
    popimportstockex->setVisible(false);
    popImportMMF->setVisible(true);
    // The line grid takes the height of the second layout.
    dbgrdLocate->hide();
}

void TfrmCheckBill::FormShow()
{
    TfrmNewBaseBill::FormShow();
    const QString key = gSettings.RegBasePath + QStringLiteral("\\对应科目\\") + windowTitle();
    // Kept per user and window title, and written back by FormClose under the same key. Any stored
    // text other than "1" leaves the barcode split off.
    chkBarCode->setChecked(RegReadString(RegRoot::CurrentUser, key, QStringLiteral("自动拆分条码")) ==
                           QLatin1String("1"));
    // From here on, header and line changes count as the user's. Set last, so that nothing done
    // while showing the window restamps the lines.
    m_ready = true;
}

bool TfrmCheckBill::FormCloseQuery()
{
    // The widths of the other grids are saved even if the window is refused permission to close;
    // saving them again at the next attempt does no harm.
    const bool canClose = TfrmNewBaseBill::FormCloseQuery();
    for (const GridSlot& s : gridSlots())
        if (s.grid != dbgrdData)
            SaveColumnWidths(s.widthKey, s.grid);
    return canClose;
}

void TfrmCheckBill::FormClose()
{
    TfrmNewBaseBill::FormClose();
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\对应科目\\") + windowTitle(),
                   QStringLiteral("自动拆分条码"), chkBarCode->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- showing a bill

void TfrmCheckBill::showHeader()
{
    auto text = [this](const char* column) { return qryBill->value(0, QString::fromLatin1(column)).toString().trimmed(); };
    edtMatIoID->setText(text("CheckID"));
    // Takes the date part alone: "2024-03-05 00:00:00" is cut to "2024-03-05". A text that does
    // not parse gives today, so the date field is not left with the date of the bill shown before.
    const QDate date = QDate::fromString(text("FillDate").left(10), QStringLiteral("yyyy-MM-dd"));
    dtFillDate->setDate(date.isValid() ? date : QDate::currentDate());
    edtLocateID->setText(text("LocateID"));
    edtLocateNM->setText(text("LocateNM"));
    edtTabNM->setText(text("TabNM"));
    edtDes->setText(text("Des"));
    edtSeriesID->setText(text("SeriesID"));
    edtSeriesNM->setText(text("SeriesNM"));
    // A bill without a type counts as a partial one. This matters beyond display, since
    // btnConfirmClick picks the way of posting by this box.
    cbxCheckType->setCurrentText(text("CheckType").isEmpty() ? QStringLiteral("抽盘") : text("CheckType"));
}

void TfrmCheckBill::setState(const QString& state)
{
    // Just the posted and the void state close a bill. Any other text, the empty one of a new bill
    // included, leaves it open.
    const bool open = state != CheckBillData::Posted && state != CheckBillData::Void;
    lblState->setText(state);
    // The label is visible exactly when the bill is closed, and popConfirmAllClick uses that
    // visibility as its first test against posting twice.
    lblState->setVisible(!open);
    SetLinesEditable(open);
    btnConfirm->setEnabled(open);
    btnSave->setEnabled(open);
    btnRefresh->setEnabled(open);
    if (!open) {
        // The flags tell the opener what it finds: DataSavedFlag for either closed state,
        // DialogConfirmed just for a posted bill.
        if (state == CheckBillData::Posted)
            gDialog.DialogConfirmed = 1;
        gDialog.DataSavedFlag = 1;
    }
}

void TfrmCheckBill::LoadBill(const QString& CheckID)
{
    const QString number = CheckID.trimmed();
    if (number.isEmpty())
        return;
    Create();
    // showHeader sets edtLocateID, and with m_ready on that would send edtLocateIDChange over the
    // lines with a new warehouse.
    m_ready = false;
    IsNewBill = false;
    try {
        qryBill->openStatement(CheckBillData::HeaderStatement(number));
        showHeader();
        {
            CachedTableModel::Suspend quiet(*qryList);
            qryList->openStatement(CheckBillData::LineStatement(number));
        }
        // The workstation's kept scan, not the scan saved with the bill.
        qryBarCode->openStatement(CheckBillData::ScanStatement(ComputerName));
    } catch (const SqlError&) {
    }
    // The number identifies the stored bill from now on, so it may not be typed over; btnNewClick
    // opens the field again.
    edtMatIoID->setEnabled(false);
    setState(qryBill->value(0, QStringLiteral("State")).toString().trimmed());
    applyFilter();
    Modified = false;
    // A bill loaded before the window is shown leaves the flag off, and FormShow raises it. Loaded
    // into a visible window, it must be raised here, as FormShow does not run again.
    m_ready = isVisible();
}

// ---- header edits

void TfrmCheckBill::edtLocateIDChange()
{
    // While code fills the header, the lines already bring their warehouse from the database and
    // need no restamping.
    if (!m_ready)
        return;
    const QString locate = edtLocateID->text().trimmed();
    try {
        const QString name = CheckBillData::LocateName(locate);
        edtLocateNM->setText(name);
        // The lines and the scan rows carry the warehouse themselves, so a change in the header is
        // written through to both. The name is looked up first: if that fails, name and rows stay
        // as they were.
        CheckBillLines::SetLocate(*qryList, locate, name);
        CheckBillLines::SetLocate(*qryBarCode, locate, name);
    } catch (const SqlError&) {
    }
}

bool TfrmCheckBill::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelFind) {
        // The cast is made before the type is known, but mouse is used just after the event type
        // has been tested in the same condition.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_dragFrom = mouse->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            // The position is relative to the panel. Pressed at (10,10) and now at (30,15), the
            // difference (20,5) is turned into the parent's coordinates, and the panel moves 20
            // right and 5 down. Its own point (10,10) is then under the mouse again, so m_dragFrom
            // stays valid for the whole drag.
            PanelFind->move(PanelFind->mapToParent(mouse->position().toPoint() - m_dragFrom));
            return true;
        }
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    const bool inHeader = w && PanelContent->isAncestorOf(w);
    // On a closed bill the header offers no picker and no Enter step; such events fall through to
    // the tests below and the base.
    if (inHeader && !StateLocked()) {
        const bool picker = w == edtLocateID || w == edtSeriesID;
        auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (picker && (event->type() == QEvent::MouseButtonDblClick || (key && key->key() == Qt::Key_F2))) {
            // The event is used up even when nothing was picked, so the double click or F2 does
            // not go on to the edit. Setting the text starts the edit's own change handling, which
            // follows up the name.
            const QString picked = w == edtLocateID ? LocatePicker()(this) : SeriesPicker()(this);
            if (!picked.isEmpty())
                static_cast<QLineEdit*>(w)->setText(picked);
            return true;
        }
        if (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::ChildAdded && watched == dbgrdBarCode->view()->viewport()) {
        // During this event the child is still being constructed, so it is treated as a plain
        // QWidget and just given the filter. Returning false lets the viewport handle the event as
        // usual.
        if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            editor->installEventFilter(this);
        return false;
    }
    if (event->type() == QEvent::KeyPress && w && (w == dbgrdBarCode->view() || dbgrdBarCode->view()->isAncestorOf(w))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The window's keys go first, then those of the scan grid. With the barcode split ticked,
        // dbgrdBarCodeKeyPress uses up Enter to append a row, so the step to the next cell below
        // applies to typing without the split.
        if (FormKeyPress(key) || dbgrdBarCodeKeyPress(key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on like Tab.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            // The Tab sent here passes this filter again. It is neither Return nor Enter, so it
            // cannot start the same step a second time.
            QApplication::sendEvent(dbgrdBarCode->view(), &tab);
            return true;
        }
        return false;
    }
    // Esc closes the find panel alone; returning true keeps it from going on and being taken for
    // the window's own.
    if (event->type() == QEvent::KeyPress && PanelFind->isVisible() && w && PanelFind->isAncestorOf(w) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        btnFindCancelClick();
        return true;
    }
    return TfrmNewBaseBill::eventFilter(watched, event);
}

// ---- line entry

void TfrmCheckBill::RecalcRow()
{
    RecalcCheckLine();
}

bool TfrmCheckBill::SpreadPackSizes(const QString&, const QString&)
{
    // The two arguments are not needed: the pack is taken from the current line.
    return SpreadPackToSizes();
}

void TfrmCheckBill::RecalcCheckLine()
{
    m_checkLines.RecalcCheckLine(CurrentRow());
}

bool TfrmCheckBill::SpreadPackToSizes()
{
    return m_checkLines.SpreadPackToSizes(CurrentRow());
}

void TfrmCheckBill::AppendBlankLine()
{
    const int row = m_checkLines.AppendBlankLine();
    // Moves the cursor to the new line. The callers count on this and ask CurrentRow() for the
    // line they have just added.
    dbgrdData->view()->setCurrentIndex(qryList->index(row, CodeColumn()));
}

bool TfrmCheckBill::enterCode(int row)
{
    // The text is kept as typed beside the trimmed code, because TakeGoodsMatch is given the
    // original entry.
    const QString typed = qryList->value(row, kCode).toString();
    QString code = typed.trimmed();
    if (code.isEmpty())
        return false;
    // The alias is resolved before the barcode is split, so an alias may itself stand for a
    // barcode with a goods and a size part.
    const QString alias = TerminalData::Alias(code);
    if (!alias.isEmpty())
        code = alias;
    if (chkBarCode->isChecked()) {
        // Only the goods part counts on this page; the size is not used.
        QString goods, size;
        if (SplitBarcode(code, goods, size))
            code = goods;
    }
    // A code that exists in the goods table needs no search. For any other, the number of matches
    // decides, and without an accepted one the method leaves before anything is placed.
    if (!KeyValueExists(QStringLiteral("MMF"), kCode, code) && !TakeGoodsMatch(FindGoodsCode(code), typed))
        return false;
    PendingGoodsText.clear();
    // Tested once the goods are settled and before any line is filled, so a refused accessory
    // leaves no stock figures behind.
    if (!chkMat->isChecked() && CheckBillData::IsAccessory(code)) {
        ShowMsgBox(QStringLiteral("不能导入辅料档案!如有需要,请将\"导入辅料\"打钩"));
        return false;
    }
    dbgrdData->view()->setUpdatesEnabled(false);
    // One goods may have several stock rows, so placing starts at the typed line and may end on a
    // later one. A negative result means that the stock had no row for it.
    const int last =
        m_checkLines.PlaceStockRows(CheckBillData::StockRows(stockRequest(code, row)), row, true, importedFields());
    if (last >= 0) {
        m_checkLines.RecalcCheckLine(row);
    } else {
        // No stock row: the goods record, nothing on the book.
        CachedTableModel::Suspend quiet(*qryList);
        m_checkLines.FillFromGoods(row, CheckBillData::GoodsLine(code, edtLocateID->text()));
    }
    dbgrdData->view()->setUpdatesEnabled(true);
    UpdateCheckFooters();
    return true;
}

void TfrmCheckBill::dsListDataChange(int row, const QString& field)
{
    // Changes made while the window is being filled, on a closed bill or for a line that is no
    // longer there are passed over, and do not set Modified.
    if (!m_ready || field.isEmpty() || StateLocked() || row < 0 || row >= qryList->rowCount())
        return;
    Modified = true;
    const QString upper = field.toUpper();
    try {
        if (upper == QLatin1String("CODE")) {
            enterCode(row);
            // Permission to take the first match holds for a single code; left on, it would keep
            // the picker from opening for the next ambiguous entry.
            AcceptFirstMatch = false;
            return;
        }
        if (upper == QLatin1String("CHKPACKQTY") || upper == QLatin1String("MODEL3")) {
            // A changed pack code or pack count is spread over the sizes.
            m_checkLines.SpreadPackToSizes(row);
            UpdateCheckFooters();
            return;
        }
        // Matches by part of the name, so ChkSize1 and the other size columns are caught by one
        // test. Recalculation follows the spread, so that it works on the sizes the spread has
        // left.
        if (upper.contains(QLatin1String("CHKSIZE"))) {
            m_checkLines.SpreadPackToSizes(row);
            m_checkLines.RecalcCheckLine(row);
            UpdateCheckFooters();
        }
    } catch (const SqlError&) {
        // shown and logged by the services
    }
}

bool TfrmCheckBill::dbgrdDataKeyPress(QKeyEvent* key)
{
    // Returning true uses the key up. With the split ticked, Enter or Tab ends a scanned code and
    // opens the next line, so codes can be scanned one after another; a plus sign does so in any
    // column and thus cannot be typed as text.
    if ((isTabOrEnter(key) && chkBarCode->isChecked()) || key->text() == QLatin1String("+")) {
        AppendBlankLine();
        return true;
    }
    const int row = CurrentRow();
    if (row < 0 || isTabOrEnter(key) || key->key() == Qt::Key_Escape)
        return false;
    if (!isGoodsColumn(FocusedField().trimmed().toUpper()))
        return false;
    try {
        // The goods' columns are closed just for a code found in the goods table. On a line with
        // an unknown or empty code they can still be typed.
        return KeyValueExists(QStringLiteral("MMF"), kCode, qryList->value(row, kCode).toString().trimmed());
    } catch (const SqlError&) {
        // If the look-up fails, the line counts as one with known goods, and the key is dropped.
        return true;
    }
}

void TfrmCheckBill::dbgrdDataEditButtonClick()
{
    if (StateLocked())
        return;
    TfrmNewBaseBill::dbgrdDataEditButtonClick();
    // The line's stock rows again, counted = book; a line without goods has none
    // (an empty code would bring every goods).
    const int row = CurrentRow();
    const QString code = row >= 0 ? qryList->value(row, QStringLiteral("Code")).toString().trimmed() : QString();
    if (!code.isEmpty())
        ImportStockRows(code, true, false);
}

void TfrmCheckBill::dbgrdDataDblClick()
{
    if (StateLocked())
        return;
    // Warehouse 1 is not accepted for a count; importStock and popImportCMSumClick make the same
    // test.
    if (edtLocateID->text().trimmed() == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("请选择仓库进行盘点!"));
        return;
    }
    if (qryList->rowCount() == 0)
        AppendBlankLine();
    const int row = CurrentRow();
    if (row < 0)
        return;
    enterPicks(*qryList, row, [this](int at) { dsListDataChange(at, kCode); },
               [this] {
                   AppendBlankLine();
                   return CurrentRow();
               });
}

// ---- new, delete, navigation

void TfrmCheckBill::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    TfrmNewBaseBill::btnNewClick();
    m_ready = false;
    try {
        // A new bill starts without a scan. The kept scan belongs to the workstation, not to a
        // bill, so it has to be cleared in the store before the scan rows are read again.
        CheckBillData::ClearKeptScan(ComputerName);
        qryBarCode->openStatement(CheckBillData::ScanStatement(ComputerName));
        qryBill->openStatement(CheckBillData::HeaderStatement(EmptyBillKey));
        CachedTableModel::Suspend quiet(*qryList);
        qryList->openStatement(CheckBillData::LineStatement(EmptyBillKey));
    } catch (const SqlError&) {
    }
    IsNewBill = true;
    Modified = false;
    edtMatIoID->setEnabled(true);
    edtMatIoID->clear();
    // An initialisation bill keeps its fixed remark, which SetIniMode has put there and closed for
    // typing.
    if (!m_iniMode)
        edtDes->clear();
    setDefaults();
    // The empty state counts as open and enables the buttons that a posted bill shown before had
    // locked.
    setState(QString());
    applyFilter();
    m_ready = isVisible();
}

void TfrmCheckBill::btnRefreshClick()
{
    if (StateLocked())
        return;
    // Deletes from the page in view: a scan row or a bill line. The page of missing goods is a
    // report, so nothing is deleted there.
    if (pgeData->currentWidget() == tabBarCode) {
        const int row = dbgrdBarCode->view()->currentIndex().row();
        if (row >= 0 && row < qryBarCode->rowCount())
            qryBarCode->removeRowAt(row);
        UpdateCheckFooters();
    } else if (pgeData->currentIndex() == 0 && qryList->rowCount() > 0) {
        qryList->removeRowAt(CurrentRow());
        Modified = true;
        UpdateCheckFooters();
    }
}

QString TfrmCheckBill::NeighbourBill(BillStep step)
{
    // Steps from the number of the bill that was loaded, not from the text in the number field.
    return CheckBillData::Neighbour(step, qryBill->value(0, QStringLiteral("CheckID")).toString());
}

// ---- filter, footers, drawing

int TfrmCheckBill::FilterIndex() const
{
    // A button group with no button checked returns -1, which is taken as 0, the filter that shows
    // everything.
    return std::max(0, rgpFilterButtons->checkedId());
}

bool TfrmCheckBill::LineDrawnRed(int row) const
{
    return m_checkLines.IsShortage(row);
}

void TfrmCheckBill::rgpFilterClick()
{
    applyFilter();
}

void TfrmCheckBill::applyFilter()
{
    const int filter = FilterIndex();
    const int rows = qryList->rowCount();
    // The verdicts are worked out once and then applied to both grids. Filtered lines are hidden
    // in the views but remain in qryList, so they keep their row numbers and are still found by
    // rowsOf.
    QList<bool> hidden(rows);
    for (int row = 0; row < rows; ++row)
        hidden[row] = !m_checkLines.Shows(row, filter);
    for (DataGrid* g : {dbgrdData, dbgrdLocate}) {
        QTableView* v = g->view();
        v->setUpdatesEnabled(false);
        // Only the rows that change: hiding a row costs the header a relayout.
        for (int row = 0; row < rows; ++row)
            if (v->isRowHidden(row) != hidden[row])
                v->setRowHidden(row, hidden[row]);
        v->setUpdatesEnabled(true);
    }
    UpdateCheckFooters();
}

void TfrmCheckBill::UpdateCheckFooters()
{
    // Both line grids over the lines the filter shows, each field summed once.
    QList<bool> hidden(qryList->rowCount());
    // Counts and sums follow the rows hidden in dbgrdData; applyFilter hides the same rows in the
    // other grid, so the result holds for both.
    int shown = 0;
    for (int row = 0; row < qryList->rowCount(); ++row)
        if (!(hidden[row] = dbgrdData->view()->isRowHidden(row)))
            ++shown;
    // Keyed by the field in lower case, so a field that both grids total, perhaps spelt
    // differently, is gathered once.
    QHash<QString, int> columnOf;
    for (const auto& [grid, slot] : {std::pair{dbgrdData, 0}, std::pair{dbgrdLocate, 1}})
        for (int i : FooterTotalColumns.value(slot))
            if (i >= 0 && i < grid->columns().size()) {
                const QString field = grid->columns()[i].fieldName.toLower();
                const int column = qryList->fieldColumn(field);
                if (column >= 0 && FieldVisible(field))
                    columnOf.insert(field, column);
            }
    QHash<QString, std::optional<Money>> sums;
    for (auto it = columnOf.constBegin(); it != columnOf.constEnd(); ++it) {
        try {
            // The values as the grid shows them, read in place.
            Money sum;
            int row = 0;
            // The callback is given a value but no row number. row therefore counts along and must
            // advance for hidden lines too, or the later values would be matched with the wrong
            // flags.
            qryList->forEachShown(it.value(), [&](const QVariant& v) {
                if (!hidden[row++])
                    sum += Money::fromVariant(v);
            });
            sums.insert(it.key(), sum);
        } catch (const std::exception&) {
            sums.insert(it.key(), std::nullopt); // a sum beyond range: this footer stays as it was
        }
    }
    for (const auto& [grid, slot] : {std::pair{dbgrdData, 0}, std::pair{dbgrdLocate, 1}}) {
        const QList<DataGridColumn> cols = grid->columns();
        for (int i = 0; i < cols.size(); ++i) {
            const int mc = grid->columnOfField(cols[i].fieldName);
            if (cols[i].visible && mc >= 0 && !grid->view()->isColumnHidden(mc)) {
                // The line count goes into the first visible column. It is written before the
                // totals, so if that column has a total of its own, the total is what remains.
                grid->setFooterText(i, QStringLiteral("合计: %1行").arg(shown));
                break;
            }
        }
        for (int i : FooterTotalColumns.value(slot)) {
            if (i < 0 || i >= cols.size())
                continue;
            const QString field = cols[i].fieldName.toLower();
            if (!qryList->hasField(field))
                continue;
            // Three cases meet here: a sum that was worked out is shown; a field left out above,
            // such as one not visible, falls back to zero; an empty optional from an overflow
            // skips the footer.
            const std::optional<Money> sum = sums.value(field, Money());
            if (sum)
                grid->setFooterText(i, sum->toPlainString());
        }
    }
    // The scan rows have no filter, so the plain totals over the whole model serve for them.
    UpdateFooterTotals(qryBarCode, dbgrdBarCode, 3);
}

// ---- find panel

void TfrmCheckBill::SpeedButton3Click()
{
    PanelFind->adjustSize();
    // A position of (0,0) means that the panel has not been placed yet, and it is centred: a panel
    // of 200 by 100 in a window of 1000 by 600 goes to (400,250). Once dragged, it reopens where
    // the user left it.
    if (PanelFind->pos().isNull())
        PanelFind->move((width() - PanelFind->width()) / 2, (height() - PanelFind->height()) / 2);
    PanelFind->show();
    PanelFind->raise();
    edtFind->setFocus();
    edtFind->selectAll();
}

void TfrmCheckBill::findFrom(int row)
{
    // The match is made from the start of the code or anywhere in it, as the radio buttons say.
    // With no match the cursor stays on its line.
    const int found = m_checkLines.FindCode(row, m_findText, rbFindFromStart->isChecked());
    if (found >= 0)
        SetCurrent(found);
}

void TfrmCheckBill::btnFindOKClick()
{
    // The text is taken over on confirmation. F3 repeats this text, so changing the edit without
    // confirming does not alter a running search.
    m_findText = edtFind->text().trimmed();
    findFrom(0);
}

void TfrmCheckBill::btnFindCancelClick()
{
    PanelFind->hide();
    dbgrdData->view()->setFocus();
}

void TfrmCheckBill::btnFindNextClick()
{
    // Starts one line below the current one, or the same line would be found again. With no
    // current line, -1 + 1 gives the first.
    findFrom(CurrentRow() + 1);
}

void TfrmCheckBill::pgeDataChange()
{
    // The tick is not taken back on leaving the page, so codes typed into the bill lines
    // afterwards are split as barcodes too, until the user unticks it.
    if (pgeData->currentWidget() == tabBarCode)
        chkBarCode->setChecked(true);
    // The report is read anew at each visit, so it reflects the bill as last saved.
    if (pgeData->currentWidget() == tabBal)
        LoadMissingGoods();
}

// ---- format

TfrmCheckBill::GridSlot TfrmCheckBill::focusedSlot() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus usually lies on the inner view or a cell editor rather than on the DataGrid
    // itself, hence the test for an ancestor.
    const QList<GridSlot> all = gridSlots();
    for (const GridSlot& s : all)
        if (focus && (focus == s.grid || s.grid->isAncestorOf(focus)))
            return s;
    // Without a focused grid: the grid of the page shown.
    if (pgeData->currentWidget() == tabBal)
        return all[2];
    if (pgeData->currentWidget() == tabBarCode)
        return all[3];
    return all[0];
}

void TfrmCheckBill::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    // Settled before the format dialog opens, as the dialog takes the focus this choice depends
    // on.
    const GridSlot s = focusedSlot();
    // Widths the user has dragged are stored first, because loadLayout reads them back and would
    // otherwise bring the older ones.
    SaveColumnWidths(s.widthKey, s.grid);
    if (OpenFormatSetting(s.layout) == 1) {
        loadLayout(s);
        if (s.grid == dbgrdData)
            lineReadOnlyColumns(true);
    }
    // A reloaded layout can bring price columns back, so the rights are applied again after it.
    ApplyPriceRights();
    UpdateCheckFooters();
}

// ---- saving

bool TfrmCheckBill::ValidateCheckBill()
{
    // Pending edits of the grid go into the lines first.
    if (QWidget* editor = QApplication::focusWidget(); editor && dbgrdData->view()->isAncestorOf(editor))
        dbgrdData->view()->setFocus();
    // With an empty field list, rowsOf hands over the goods codes alone.
    return CheckBillData::ValidateCheckBill(rowsOf(*qryList, {}), edtLocateID->text(), gLogin.HomeLocateId,
                                            windowTitle());
}

void TfrmCheckBill::askAndSaveScan()
{
    if (ShowMsgBox(QStringLiteral("确认保存盘点机明细吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES)
        SaveScannedDetail();
}

void TfrmCheckBill::N7Click()
{
    // What 保存 does on the scan page, under the same right.
    if (CheckButtonRight(btnSave))
        askAndSaveScan();
}

void TfrmCheckBill::btnSaveClick()
{
    if (!CheckButtonRight(btnSave))
        return;
    if (chkUniteGoods->isChecked())
        UniteLines(qryList);
    // On the scan page, saving means the scan rows alone; the bill itself is not written, and the
    // method ends here.
    if (pgeData->currentWidget() == tabBarCode) {
        askAndSaveScan();
        return;
    }
    if (!LinesNameGoods(*qryList))
        return;
    const QString locate = edtLocateID->text().trimmed();
    QString number;
    try {
        // A superuser skips the check of warehouses; for anyone else it comes before the
        // questions, so nobody answers them in vain.
        if (!gLogin.IsSuperUser && !CheckBillData::UserMayUseLocate(gLogin.CurrentUserId, locate)) {
            ShowMsgBox(QStringLiteral("此仓库不在操作员可操作仓库权限范围内,不能保存!"));
            return;
        }
        if (!ValidateCheckBill())
            return;
        if (locate.isEmpty()) {
            ShowMsgBox(QStringLiteral("仓库不能为空!"));
            edtLocateID->setFocus();
            return;
        }
        const QDate date = dtFillDate->date();
        // A second bill in the same month is allowed, but needs a clear yes. Nothing has been
        // written at this point, so any other answer just leaves.
        if (CheckBillData::MonthHasBill(CheckBillData::MonthIdOf(date)) &&
            ShowMsgBox(CheckBillData::MonthQuestion(date), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        // Every line is saved, whatever the filter shows.
        rgpFilterButtons->button(0)->setChecked(true);
        // The filter buttons report clicks alone, so checking a button by code does not start the
        // filter, and it has to be run here.
        applyFilter();

        CheckBillData::SaveRequest request;
        request.header = DataRow{{QStringLiteral("CheckID"), edtMatIoID->text().trimmed()},
                                 {QStringLiteral("FillDate"), date.toString(QStringLiteral("yyyy-MM-dd"))},
                                 {QStringLiteral("Des"), edtDes->text().trimmed()},
                                 {QStringLiteral("TabNM"), edtTabNM->text().trimmed()},
                                 {QStringLiteral("LocateID"), locate},
                                 {QStringLiteral("SeriesID"), edtSeriesID->text().trimmed()},
                                 {QStringLiteral("CheckType"), cbxCheckType->currentText().trimmed()}};
        // A stored bill keeps its state.
        if (IsNewBill)
            request.header.insert(QStringLiteral("State"), QString());
        // The lines carry Code and the fields of LineColumns that the model has; the scan rows are
        // gathered likewise and go into the same request.
        request.lines = rowsOf(*qryList, CheckBillData::LineColumns());
        request.scanRows = rowsOf(*qryBarCode, CheckBillData::ScanColumns());
        request.isNew = IsNewBill;
        request.caption = windowTitle();
        request.computerName = ComputerName;
        // Passed as a function, so that Save can draw a number when it needs one; a save stopped
        // by the checks above uses none up. The warehouse is captured by value.
        request.drawNumber = [this, locate] { return CheckPoster->NextBillNo(locate); };
        pProgress->show();
        // The returned number is the one thing that tells success: each failure below leaves it
        // empty, and the window is then not marked as saved.
        number = CheckBillData::Save(request);
    } catch (const SqlError&) {
        number.clear(); // shown and logged; nothing was kept
    } catch (const std::overflow_error&) {
        ShowMsgBox(QStringLiteral("数量或金额超出范围!"));
        number.clear();
    }
    // Stands after the handlers, so the notice goes away after success and failure alike.
    pProgress->hide();
    if (number.isEmpty())
        return; // the window keeps its lines
    edtMatIoID->setText(number);
    IsNewBill = false;
    Modified = true;
    // The lines shown are the lines stored: closing asks nothing.
    qryList->markStored();
    qryBarCode->markStored();
    edtMatIoID->setEnabled(false);
    gDialog.DialogConfirmed = 1;
    ShowMsgBox(QStringLiteral("保存成功!"));
}

bool TfrmCheckBill::SaveScannedDetail()
{
    try {
        // Written under the workstation's name and without a bill number, so a scan can be kept
        // before the bill itself has been saved.
        CheckBillData::SaveScannedDetail(rowsOf(*qryBarCode, CheckBillData::ScanColumns()), ComputerName);
    } catch (const SqlError&) {
        return false; // shown and logged; the kept scan is as it was
    } catch (const std::overflow_error&) {
        ShowMsgBox(QStringLiteral("数量或金额超出范围!"));
        return false;
    }
    ShowMsgBox(QStringLiteral("保存成功!"));
    return true;
}

void TfrmCheckBill::btnuniteClick()
{
    if (!CheckButtonRight(QStringLiteral("合并数量")))
        return;
    UniteLines(qryList);
    UpdateCheckFooters();
}

// ---- imports

void TfrmCheckBill::placeRows(CheckBillData::StockImport request, bool editCurrent)
{
    // Read in the lines' layout: thousands of stock rows become lines as read.
    request.layout = qryList->fieldNames();
    // StockRows fills this list, and PlaceStockRows takes it together with the rows.
    QStringList brought;
    RowTable rows = CheckBillData::StockRows(request, &brought);
    // Read before a blank line may be appended, because appending moves the cursor. In an empty
    // bill the -1 becomes 0, which is the line added next.
    const int current = std::max(CurrentRow(), 0);
    if (qryList->rowCount() == 0)
        AppendBlankLine();
    pProgress->show();
    dbgrdData->view()->setUpdatesEnabled(false);
    dbgrdLocate->view()->setUpdatesEnabled(false);
    // Without editCurrent, placing starts at the last line: with five lines that is row 4. With
    // it, the current line is the one that is filled.
    const int last = m_checkLines.PlaceStockRows(std::move(rows), editCurrent ? current : qryList->rowCount() - 1,
                                                 editCurrent, importedFields(), brought);
    dbgrdData->view()->setUpdatesEnabled(true);
    dbgrdLocate->view()->setUpdatesEnabled(true);
    pProgress->hide();
    // A negative result means that nothing was placed, and the cursor stays where it was.
    if (last >= 0) {
        SetCurrent(last);
        m_checkLines.RecalcCheckLine(last);
    }
    applyFilter(); // totals the footers too
}

CheckBillData::StockImport TfrmCheckBill::stockRequest(const QString& code, int row) const
{
    CheckBillData::StockImport request;
    // An empty code does not narrow the request to one goods, which is what the whole-warehouse
    // imports use.
    request.code = code;
    request.locateId = edtLocateID->text();
    request.seriesId = edtSeriesID->text();
    request.skipZero = chknotZero->isChecked();
    request.withAccessories = chkMat->isChecked();
    request.oneRow = chkLinkRow->isChecked();
    // With oneRow on, the pack code and order of the given line narrow the request to its own
    // stock row. A row outside the bill leaves both fields at their defaults.
    if (request.oneRow && row >= 0 && row < qryList->rowCount()) {
        request.model3 = qryList->value(row, QStringLiteral("Model3")).toString();
        request.soid = qryList->value(row, QStringLiteral("SOID")).toString();
    }
    return request;
}

QStringList TfrmCheckBill::importedFields() const
{
    // A spreadsheet line brings its own pack code and pack count.
    if (ImportingExcel)
        return {QStringLiteral("Model3"), QStringLiteral("ChkPackQty")};
    return {};
}

void TfrmCheckBill::popImportFromExcelClick()
{
    if (StateLocked())
        return;
    // With pack codes or orders kept apart, each imported code brings only
    // the stock row of its line's pack code / order.
    chkLinkRow->setChecked(gSettings.OptUseModel3 || gSettings.OptStockSOID);
    // Clears a target left by Excel1Click; otherwise the panel's confirmation would send the
    // focus, and so the data, to the scan grid. Page and focus are then set before the base opens
    // its panel, which writes into the focused grid.
    ExcelTarget.clear();
    pgeData->setCurrentIndex(0);
    dbgrdData->view()->setFocus();
    TfrmNewBaseBill::popImportFromExcelClick();
}

void TfrmCheckBill::ImportStockRows(const QString& Code, bool EditCurrent, bool ClearCounted)
{
    // An empty Code asks for the whole warehouse within the header's category, as importStock
    // does; a given one brings the stock rows of that goods. EditCurrent decides whether the
    // current line is filled or the rows go to the end.
    CheckBillData::StockImport request = stockRequest(Code, CurrentRow());
    request.clearCounted = ClearCounted;
    placeRows(request, EditCurrent);
}

void TfrmCheckBill::ImportMissingGoods(const QString& Warehouse, const QString& Category)
{
    Q_UNUSED(Category); // every category: a forgotten goods is one of any category
    // Built from scratch and not by stockRequest, so that the header's category and the boxes for
    // accessories and zero stock do not narrow the search for forgotten goods.
    CheckBillData::StockImport request;
    request.locateId = Warehouse;
    request.seriesId = QStringLiteral("1");
    request.withAccessories = true;
    request.missingFrom = edtMatIoID->text().trimmed();
    // A bill without a number has no stored lines to compare with, and EmptyBillKey stands in for
    // it.
    if (request.missingFrom.isEmpty())
        request.missingFrom = EmptyBillKey;
    placeRows(request, false);
}

bool TfrmCheckBill::importAllowed()
{
    if (StateLocked() || !CheckButtonRight(SpeedButton1))
        return false;
    if (edtLocateID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("盘点仓库不能为空!"));
        return false;
    }
    // Part of the check on purpose: the imports that call it fill the bill lines, so their page
    // has to be in front.
    pgeData->setCurrentIndex(0);
    return true;
}

void TfrmCheckBill::importStock(bool clearCounted)
{
    if (!importAllowed())
        return;
    const QString locate = edtLocateID->text().trimmed();
    if (locate == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("请选择仓库进行盘点!"));
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定导入 ") + edtLocateNM->text().trimmed() + QStringLiteral(" 的商品进行盘点吗？"),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    try {
        // Repeated goods in the stock would bring repeated lines into the count. Declining the
        // merge ends the import as well.
        if (CheckBillData::HasDuplicateStock(locate)) {
            if (ShowMsgBox(QStringLiteral("库存表中存在重复货品,需要合并库存后进行盘点,确认合并导入吗?"),
                           MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
            // Changes the stock records themselves, not just this bill, and must be done before
            // the stock is read below.
            CheckBillData::MergeDuplicateStock(locate);
        }
        ImportStockRows(QString(), false, clearCounted);
    } catch (const SqlError&) {
        // An exception leaves placeRows before it hides the notice, so each handler of an import
        // has to do it.
        pProgress->hide();
        // shown and logged; the stock book is as it was
    } catch (const std::overflow_error&) {
        pProgress->hide();
        ShowMsgBox(QStringLiteral("数量或金额超出范围!"));
    }
}

void TfrmCheckBill::popImportStockClick()
{
    importStock(true);
}

void TfrmCheckBill::popimportstockexClick()
{
    importStock(false);
}

void TfrmCheckBill::popImportMMFClick()
{
    if (!importAllowed())
        return;
    const QString series = edtSeriesID->text().trimmed();
    if (series.isEmpty())
        return;
    if (ShowMsgBox(QStringLiteral("确定导入 ") + edtSeriesNM->text().trimmed() + QStringLiteral(" 的商品进行盘点吗？"),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    try {
        ImportStockRows(QString(), false, false);
    } catch (const SqlError&) {
        pProgress->hide();
    }
}

void TfrmCheckBill::N2Click()
{
    if (StateLocked() || !CheckButtonRight(SpeedButton1))
        return;
    pgeData->setCurrentIndex(0);
    if (ShowMsgBox(QStringLiteral("确定导入 ") + edtLocateNM->text().trimmed() +
                       QStringLiteral(" 的漏盘货品进行盘点吗？"),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Both arguments come from the header, but ImportMissingGoods searches every category whatever
    // is passed as the second.
    try {
        ImportMissingGoods(edtLocateID->text(), edtSeriesID->text());
    } catch (const SqlError&) {
        pProgress->hide();
    }
}

// ---- posting and month balances

QString TfrmCheckBill::storedNumber() const
{
    // Empty for a new bill even if a number has been typed, so callers can take an empty result as
    // not yet saved.
    return IsNewBill ? QString() : edtMatIoID->text().trimmed();
}

QString TfrmCheckBill::numberToPost(const QString& right)
{
    // An empty result covers two cases, a missing right and an unsaved bill. The user has been
    // told in the second one here, so callers just stop.
    if (!CheckButtonRight(right))
        return QString();
    const QString number = storedNumber();
    if (number.isEmpty())
        ShowMsgBox(QStringLiteral("此单是新单，在审核之前，请先执行[保存]操作!"));
    return number;
}

void TfrmCheckBill::btnConfirmClick()
{
    // The type of the count decides the way of posting: a full count overwrites the stock through
    // popConfirmAllClick, a partial one goes on below to PostBill.
    if (cbxCheckType->currentText().trimmed() == QStringLiteral("全盘")) {
        popConfirmAllClick();
        return;
    }
    const QString number = numberToPost(QStringLiteral("确认入帐"));
    if (number.isEmpty())
        return;
    // The first function is the check and returns the reason for refusing, empty meaning go on;
    // the second does the posting. The result is true just when the bill has been posted, and the
    // window is closed for editing then.
    const bool posted = ConfirmPosting(
        QStringLiteral("退货单"),
        [&]() -> QString {
            // The state is read from the database again, as another workstation may have posted
            // the bill since it was loaded here.
            if (CheckBillData::StoredState(number).value_or(QString()) == CheckBillData::Posted)
                return QStringLiteral("此盘点单已经入帐!");
            // Logged before the check for repeated goods, so an attempt that this check stops is
            // on record too.
            WriteSysEventLog(windowTitle(), QStringLiteral("入帐"), number, QString());
            // One goods and colour on two lines would be counted twice.
            const QString repeats = CheckBillData::RepeatedGoodsReport(number, true);
            if (repeats.isEmpty())
                return {};
            ShowMsgBox(repeats);
            return QStringLiteral("请进行数量合并或者删除多余的款号再进行入帐操作");
        },
        [&] { return CheckPoster->PostBill(number); });
    if (posted)
        setState(CheckBillData::Posted);
}

void TfrmCheckBill::popConfirmAllClick(bool withCards)
{
    const QString number = numberToPost(QStringLiteral("确认入帐"));
    if (number.isEmpty())
        return;
    // A cheap test on what the window knows; the state in the database is asked for below, since
    // the window may be out of date.
    if (lblState->isVisible()) {
        ShowMsgBox(QStringLiteral("盘点表已入帐，不能重复入帐!"));
        return;
    }
    try {
        const std::optional<QString> state = CheckBillData::StoredState(number);
        // No state at all means that the bill is gone, which differs from a bill whose state is
        // empty and which may be posted.
        if (!state) {
            ShowMsgBox(QStringLiteral("盘点表") + number +
                 QStringLiteral("不存在，可以被其它用户删除了\r\r请检查原因后再执行入帐操作!"));
            return;
        }
        if (*state == CheckBillData::Posted) {
            ShowMsgBox(QStringLiteral("盘点表") + number + QStringLiteral("已经入帐,不能重复入帐!"));
            return;
        }
        // With withCards set, the question is left out and the posting starts at once.
        if (!withCards &&
            ShowMsgBox(QStringLiteral("确认将盘点报表覆盖入帐吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        if (!CheckPoster->PostBillOverwrite(number, withCards))
            return; // told
    } catch (const SqlError&) {
        return; // shown and logged; rolled back
    }
    // Reached after a successful posting alone; the failures above leave the window open for
    // editing.
    setState(CheckBillData::Posted);
    ShowMsgBox(QStringLiteral("入帐成功!"));
}

void TfrmCheckBill::SpeedButton4Click()
{
    const QString number = numberToPost(QStringLiteral("更新月结结余"));
    if (number.isEmpty())
        return;
    // The month comes from the date shown on the bill, not from today.
    const QDate date = dtFillDate->date();
    if (ShowMsgBox(QStringLiteral("确定用当前盘点单:\"%1\"的实盘数更新%2年%3月月结的期末数吗？")
                       .arg(number, date.toString(QStringLiteral("yyyy")), date.toString(QStringLiteral("MM"))),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    try {
        WriteSysEventLog(windowTitle(), QStringLiteral("更新月结结余"), number, QString());
        // The month is passed as year and month without a separator: 5 March 2024 gives "202403".
        // The log entry above is written first, so a failed attempt is on record as well.
        CheckBillData::UpdateMonthBalances(number, date.toString(QStringLiteral("yyyyMM")));
    } catch (const SqlError&) {
        return;
    }
    ShowMsgBox(QStringLiteral("更新成功！"));
}

// ---- sheets and the missing-goods report

bool TfrmCheckBill::LoadMissingGoods()
{
    const QString number = storedNumber();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("盘点单尚未保存，不能查看漏盘报表!"));
        return false;
    }
    try {
        // Works from the stored bill by its number, so lines not saved yet still count as missing.
        // Warehouse and zero-stock setting are taken from the window.
        qryBal->openStatement(
            CheckBillData::MissingGoodsStatement(number, edtLocateID->text(), chkNotShowZero->isChecked()));
    } catch (const SqlError&) {
        return false;
    }
    // The report's columns arrive with its first rows: the layout follows them.
    loadLayout(gridSlots().at(2));
    UpdateFooterTotals(qryBal, dbgrdBal, 2);
    return true;
}

namespace {

struct SheetParts {
    RptTemplate layout;
    QString suffix, folder;
};

// Brings together what differs between the three sheets: the template, the suffix of its slot and
// the folder of its layouts. The count sheet is handled after the switch, so it also serves as the
// fallback.
SheetParts sheetParts(TfrmCheckBill::Sheet sheet)
{
    switch (sheet) {
    case TfrmCheckBill::Sheet::Blank:
        return {CheckBillData::BlankSheetTemplate(), CheckBillData::BlankSlot, QStringLiteral("PrintFile")};
    case TfrmCheckBill::Sheet::Missing:
        return {CheckBillData::MissingSheetTemplate(), QString(), CheckBillData::MissingFolder};
    case TfrmCheckBill::Sheet::Count:
        break;
    }
    return {CheckBillData::CheckSheetTemplate(), QString(), QStringLiteral("PrintFile")};
}

} // namespace

void TfrmCheckBill::PrintSheet(Sheet sheet)
{
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("通用报表 - "));
    if (!printer.MayPrint())
        return;
    // The sheets are filled from the database by this number, so edits not saved yet are not
    // printed.
    const QString number = storedNumber();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("盘点单号为空，请先保存后再打印!"));
        return;
    }
    SheetParts parts = sheetParts(sheet);
    RptReport report(parts.layout);
    try {
        if (sheet == Sheet::Missing) {
            // Refreshes the report page first, so grid and paper come from the same state; if that
            // fails, nothing is printed.
            if (!LoadMissingGoods())
                return;
            const RptDatasetPtr rows =
                CheckBillData::MissingSheetRows(number, edtLocateID->text(), chkNotShowZero->isChecked());
            if (!rows)
                return;
            report.setDataset(CheckBillData::MissingDataset, rows);
        } else {
            // The filter index goes along, so the sheet is limited in the same way as the lines on
            // screen.
            report.setDataset(CheckBillData::SheetDataset, CheckBillData::CheckSheetRows(number, FilterIndex()));
            report.setDataset(CheckBillData::SheetBillDataset, CheckBillData::CheckSheetBill(number));
        }
    } catch (const SqlError&) {
        return;
    }
    printer.setFolder(parts.folder);
    printer.Print(report, parts.suffix);
}

void TfrmCheckBill::DesignSheet(Sheet sheet)
{
    GoodsPrinter printer(this, dbgrdData, QStringLiteral("通用报表 - "));
    if (!printer.MayDesign())
        return;
    SheetParts parts = sheetParts(sheet);
    RptReport report(parts.layout);
    // Unlike printing, designing needs no bill: without a number, or after a failed query, the
    // designer opens with the template alone.
    const QString number = storedNumber();
    try {
        if (sheet == Sheet::Missing && !number.isEmpty()) {
            if (const RptDatasetPtr rows =
                    CheckBillData::MissingSheetRows(number, edtLocateID->text(), chkNotShowZero->isChecked()))
                report.setDataset(CheckBillData::MissingDataset, rows);
        } else if (!number.isEmpty()) {
            report.setDataset(CheckBillData::SheetDataset, CheckBillData::CheckSheetRows(number, FilterIndex()));
            report.setDataset(CheckBillData::SheetBillDataset, CheckBillData::CheckSheetBill(number));
        }
    } catch (const SqlError&) {
    }
    printer.setFolder(parts.folder);
    printer.Design(report, parts.suffix);
}

// ---- book maintenance

void TfrmCheckBill::reloadLines(bool wholeBill)
{
    const QString number = storedNumber();
    // Loading the whole bill also reads the header and the scan rows again. Reading just the lines
    // leaves the header fields as they stand in the window.
    if (wholeBill) {
        LoadBill(number);
        return;
    }
    try {
        CachedTableModel::Suspend quiet(*qryList);
        qryList->openStatement(CheckBillData::LineStatement(number));
    } catch (const SqlError&) {
    }
    applyFilter();
    Modified = false;
}

void TfrmCheckBill::clearQuantities(bool counted, bool reloadBill)
{
    // The window menu's entry also admits "000"; its twin SysAdmin only.
    const QString user = gLogin.CurrentUserId.trimmed();
    // reloadBill tells the two callers apart: user "000" passes with it off and is refused with it
    // on, while SysAdmin passes either way.
    if (user != QStringLiteral("SysAdmin") && (reloadBill || user != QStringLiteral("000"))) {
        ShowMsgBox(counted ? QStringLiteral("对不起,只有系统管理员才能把实盘数的值清零!")
                     : QStringLiteral("对不起,只有系统管理员才能把帐存数的值清零!"));
        return;
    }
    try {
        const QString number = storedNumber();
        if (!(counted ? CheckBillData::ClearCounted(number) : CheckBillData::ClearBook(number)))
            return;
    } catch (const SqlError&) {
        return;
    }
    // The quantities were changed in the database, so the lines on screen must be read again to
    // show it.
    reloadLines(reloadBill);
    ShowMsgBox(QStringLiteral("更新成功"));
}

void TfrmCheckBill::RefreshBookClick(bool sync, bool reloadBill)
{
    try {
        // sync is handed through: off refreshes the book figures of the lines present, on brings
        // the bill into line with the stock, as the two menu entries say. A false result ends the
        // method without a message here.
        if (!CheckBillData::RefreshBook(storedNumber(), sync))
            return;
    } catch (const SqlError&) {
        return;
    }
    ShowMsgBox(QStringLiteral("更新成功"));
    reloadLines(reloadBill);
}

void TfrmCheckBill::N33Click()
{
    // The right is tested for ordinary users, and just where CheckRights is on.
    if (!gLogin.IsSuperUser && CheckRights && !HasButtonRight(RightsText, QStringLiteral("更新成本"))) {
        ShowMsgBox(QStringLiteral("你无此[更新成本]按钮的权限!"));
        return;
    }
    const QString number = storedNumber();
    if (number.isEmpty()) {
        ShowMsgBox(QStringLiteral("盘点表尚未保存,不能从货品档案更新盘点表成本!"));
        return;
    }
    if (ShowMsgBox(QStringLiteral("确认从货品档案更新盘点表成本吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    try {
        CheckBillData::CostsFromGoods(number);
    } catch (const SqlError&) {
        return;
    }
    ShowMsgBox(QStringLiteral("从货品档案更新盘点表成本成功!"));
    reloadLines(false);
}

void TfrmCheckBill::btnLocateClick()
{
    const int row = CurrentRow();
    if (row < 0 || StateLocked())
        return;
    QString model, cost;
    try {
        if (!CheckBillData::GoodsAttributes(qryList->value(row, QStringLiteral("MatID")).toString(), model, cost))
            return;
    } catch (const SqlError&) {
        return;
    }
    qryList->setValue(row, QStringLiteral("Model"), model);
    qryList->setValue(row, QStringLiteral("CostPrice"), cost);
    // The cost price has changed, so the line's cost totals must be worked out again before the
    // footers are summed.
    RecalcCheckLine();
    UpdateCheckFooters();
}

// ---- terminal data and the scan page

void TfrmCheckBill::popCkMachineClick()
{
    if (StateLocked() || !TerminalData::UserMayImport())
        return;
    if (edtLocateID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("盘点仓库不能为空!"));
        return;
    }
    // Has to come before the rows are converted: the page change ticks chkBarCode, and the
    // conversion reads that box.
    pgeData->setCurrentWidget(tabBarCode); // ticks the barcode split
    QList<TerminalData::Row> rows;
    if (!TerminalRowsFromDialog(window(), ComputerName, rows))
        return;
    try {
        // The scan is converted before the present rows are removed, so a failing look-up leaves
        // them in place.
        const RowTable scan = CheckBillData::ScanRowsOfTerminal(rows, edtLocateID->text().trimmed(),
                                                                edtLocateNM->text().trimmed(), chkBarCode->isChecked());
        CachedTableModel::Suspend quiet(*qryBarCode);
        qryBarCode->removeAllRows();
        qryBarCode->appendRows(scan);
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    if (qryBarCode->rowCount() > 0)
        dbgrdBarCode->view()->setCurrentIndex(qryBarCode->index(0, 0));
    UpdateFooterTotals(qryBarCode, dbgrdBarCode, 3);
    Modified = true;
}

void TfrmCheckBill::N116CheckClick()
{
    if (StateLocked() || !TerminalData::UserMayImport())
        return;
    if (ShowMsgBox(QStringLiteral("确定导入盘点机数据吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    QList<TerminalData::Row> rows;
    // The terminal's rows are read before the lines are cleared, so an empty terminal does not
    // cost the user the present lines.
    if (!TerminalData::ReadRows(ComputerName, rows)) {
        ShowMsgBox(QStringLiteral("没有盘点机数据"));
        return;
    }
    pgeData->setCurrentIndex(0);
    qryList->removeAllRows();
    const Money one = Money::fromString(QStringLiteral("1"));
    try {
        for (const TerminalData::Row& scan : rows) {
            const int line = qryList->appendRow({});
            SetCurrent(line);
            // If the scanned text has an alias, that is entered; otherwise the text itself,
            // trimmed.
            QString code = TerminalData::Alias(scan.BarCode);
            if (code.isEmpty())
                code = scan.BarCode.trimmed();
            // The line entry resolves the code and brings the goods' stock rows.
            qryList->setValue(line, QStringLiteral("Code"), code);
            // Asked again because entering the code can place stock rows and move the cursor.
            const int current = CurrentRow();
            // Just a quantity above one is written: 3 puts "3" into ChkSize1, while 1 or less
            // leaves the line as the code entry made it.
            if (scan.Qty > one && current >= 0) {
                qryList->setValue(current, QStringLiteral("ChkSize1"), scan.Qty.toPlainString());
                m_checkLines.RecalcCheckLine(current);
            }
        }
    } catch (const SqlError&) {
        // shown and logged by the services
    }
    if (qryList->rowCount() > 0)
        SetCurrent(0);
    applyFilter();
}

void TfrmCheckBill::popImportCMSumClick()
{
    if (!importAllowed()) // right 导入, warehouse given, first page
        return;
    if (edtLocateID->text().trimmed() == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("请选择仓库进行盘点!"));
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定汇总导入盘点机明细吗?\r\r(导入之前,请先保存盘点机明细)"),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    try {
        CheckBillData::StockImport request;
        request.locateId = edtLocateID->text().trimmed();
        request.withAccessories = chkMat->isChecked();
        // The sums are taken from the scan kept for this workstation, not from the rows on screen;
        // that is why the question above asks to save them first. No category is set, so the
        // header's does not limit the import.
        request.scanOf = ComputerName;
        placeRows(request, false);
        SetCurrent(0);
        pgeData->setCurrentIndex(0);
        // The sums are in the lines: this workstation's kept scan is done with.
        CheckBillData::ClearKeptScan(ComputerName);
        qryBarCode->openStatement(CheckBillData::ScanStatement(ComputerName));
    } catch (const SqlError&) {
        pProgress->hide();
    } catch (const std::overflow_error&) {
        pProgress->hide();
        ShowMsgBox(QStringLiteral("数量或金额超出范围!"));
    }
    UpdateCheckFooters();
}

void TfrmCheckBill::N37Click()
{
    if (StateLocked())
        return;
    pgeData->setCurrentIndex(0);
    const QString number = storedNumber();
    try {
        if (!CheckBillData::AddScanSumsToBill(number, edtLocateID->text(), ComputerName))
            return;
    } catch (const SqlError&) {
        return; // shown and logged; nothing written
    }
    // The sums were added to the bill in the database, so the window has to load it again to show
    // them.
    LoadBill(number);
    ShowMsgBox(QStringLiteral("导入成功,如果导入后没有修改数据,则无须保存!"));
}

void TfrmCheckBill::Excel1Click()
{
    if (StateLocked())
        return;
    // The base's panel writes into the focused grid: the scan grid.
    ExcelTarget = QStringLiteral("BarCode");
    pgeData->setCurrentWidget(tabBarCode);
    dbgrdBarCode->view()->setFocus();
    TfrmNewBaseBill::popImportFromExcelClick();
    // The base's call may have moved the focus to its panel, so the scan grid is given it back.
    dbgrdBarCode->view()->setFocus();
}

void TfrmCheckBill::N8Click()
{
    qryBarCode->removeAllRows();
    UpdateFooterTotals(qryBarCode, dbgrdBarCode, 3);
}

void TfrmCheckBill::N9Click()
{
    const int row = dbgrdBarCode->view()->currentIndex().row();
    if (row >= 0 && row < qryBarCode->rowCount())
        qryBarCode->removeRowAt(row);
    UpdateFooterTotals(qryBarCode, dbgrdBarCode, 3);
}

void TfrmCheckBill::dsBarCodeDataChange(int row, const QString& field)
{
    if (StateLocked() || field.isEmpty() || row < 0)
        return;
    Modified = true;
    // The code is the one field that brings in goods; a size change below just recalculates the
    // row, and other fields set Modified and nothing more.
    if (field.compare(kCode, Qt::CaseInsensitive) == 0) {
        scanCodeEntered(row);
        return;
    }
    if (field.toUpper().contains(QLatin1String("CHKSIZE"))) {
        CheckBillData::RecalcBarcodeLine(*qryBarCode, row);
        UpdateFooterTotals(qryBarCode, dbgrdBarCode, 3);
    }
}

void TfrmCheckBill::RecalcBarcodeLine()
{
    CheckBillData::RecalcBarcodeLine(*qryBarCode, dbgrdBarCode->view()->currentIndex().row());
}

void TfrmCheckBill::AppendBlankBarcodeLine()
{
    const int row = CheckBillData::AppendBlankBarcodeLine(*qryBarCode);
    dbgrdBarCode->view()->setCurrentIndex(qryBarCode->index(row, 0));
}

void TfrmCheckBill::scanCodeEntered(int row)
{
    const QString typed = qryBarCode->value(row, kCode).toString();
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return;
    try {
        // Resolved as a terminal row: alias, split by the barcode rules, goods.
        const QString locateId = edtLocateID->text().trimmed(), locateName = edtLocateNM->text().trimmed();
        // The typed code is put in the form of a single terminal row without a quantity, so typing
        // and reading a terminal follow the same rules. An empty MatID in the result means that no
        // goods was recognised.
        RowTable found = CheckBillData::ScanRowsOfTerminal({{code, Money()}}, locateId, locateName, chkBarCode->isChecked());
        if (found.row(0).value(QStringLiteral("MatID")).toString().trimmed().isEmpty()) {
            // Not a code or barcode: the goods whose code, barcode, name or
            // mnemonic begins with it; several go to the picker.
            QString search = TerminalData::Alias(code);
            if (search.isEmpty())
                search = code;
            const int count = FindGoodsCode(search);
            if (count < 1) {
                QApplication::beep();
                ShowMsgBox(QStringLiteral("无此货品，请重新输入!"));
                return;
            }
            // One match is taken as it is. Several open the picker, unless the entry comes from
            // the picker itself, where AcceptFirstMatch is set; this also keeps the two methods
            // from calling each other without end.
            if (count > 1 && !AcceptFirstMatch) {
                PendingGoodsText = typed;
                pickScanGoods(row);
                return;
            }
            // The split is off here, because search is meant as a goods code by now and must not
            // be cut like a barcode.
            found = CheckBillData::ScanRowsOfTerminal({{search, Money()}}, locateId, locateName, false);
        }
        PendingGoodsText.clear();
        const QVariantMap goods = found.row(0);
        if (goods.value(QStringLiteral("MatID")).toString().trimmed().isEmpty()) {
            ShowMsgBox(QStringLiteral("无此货品，请重新输入!"));
            return;
        }
        if (!chkMat->isChecked() && CheckBillData::IsAccessory(goods.value(kCode).toString())) {
            ShowMsgBox(QStringLiteral("不能导入辅料档案!如有需要,请将\"导入辅料\"打钩"));
            CachedTableModel::Suspend quiet(*qryBarCode);
            // Clearing the code counts as a change as well; the suspension keeps it from coming
            // back to this method.
            qryBarCode->setValue(row, kCode, QString());
            return;
        }
        // The loop writes Code among the other fields, so without the suspension the entry would
        // start over.
        CachedTableModel::Suspend quiet(*qryBarCode);
        for (auto it = goods.constBegin(); it != goods.constEnd(); ++it) {
            const bool counted = it.key().compare(QLatin1String("ChkQty"), Qt::CaseInsensitive) == 0 ||
                                 it.key().startsWith(QLatin1String("ChkSize"), Qt::CaseInsensitive);
            // Only a scanned barcode counts a piece; a typed code leaves the counts.
            if (counted && (!chkBarCode->isChecked() || it.value().toString().isEmpty()))
                continue;
            if (qryBarCode->hasField(it.key()))
                qryBarCode->setValue(row, it.key(), it.value());
        }
    } catch (const SqlError&) {
        return; // shown and logged by the services
    }
    UpdateFooterTotals(qryBarCode, dbgrdBarCode, 3);
}

void TfrmCheckBill::dbgrdBarCodeDblClick()
{
    if (StateLocked())
        return;
    // A pick needs a row to go into, so an empty scan grid gets its first one here.
    if (qryBarCode->rowCount() == 0)
        AppendBlankBarcodeLine();
    pickScanGoods(dbgrdBarCode->view()->currentIndex().row());
}

void TfrmCheckBill::pickScanGoods(int row)
{
    if (StateLocked() || row < 0 || row >= qryBarCode->rowCount())
        return;
    enterPicks(*qryBarCode, row, [this](int at) { dsBarCodeDataChange(at, kCode); },
               [this] {
                   AppendBlankBarcodeLine();
                   return dbgrdBarCode->view()->currentIndex().row();
               });
}

void TfrmCheckBill::enterPicks(CachedTableModel& data, int row, const std::function<void(int)>& reenter,
                               const std::function<int()>& append)
{
    // Taken over and cleared before the picker opens, so a later picker does not start with a
    // search that is over.
    const QString search = PendingGoodsText;
    PendingGoodsText.clear();
    const QStringList picked = GoodsPicker()(this, search, edtLocateID->text());
    // Each pick is entered as a typed code would be, the picker's choice final.
    auto enter = [&](int at, const QString& code) {
        // A picked code may itself be the beginning of others; the flag makes the entry accept it
        // without asking again. It is taken back right after, so typed codes still get the choice.
        AcceptFirstMatch = true;
        // Writing the text a cell already holds would count as no change, and the goods would not
        // be brought in; the handler is therefore called directly.
        if (data.value(at, kCode).toString() == code)
            reenter(at);
        else
            data.setValue(at, kCode, code);
        AcceptFirstMatch = false;
    };
    // The first pick goes into the given row, each further one into a row appended for it: three
    // picks from row 4 fill row 4 and two new rows. Without a pick nothing is changed.
    for (int i = 0; i < picked.size(); ++i)
        enter(i == 0 ? row : append(), picked[i]);
}

bool TfrmCheckBill::dbgrdBarCodeKeyPress(QKeyEvent* key)
{
    if (key->key() == Qt::Key_F2) {
        dbgrdBarCodeDblClick();
        return true;
    }
    // With the split ticked, Enter or Tab finishes a scanned code and opens the next row, as in
    // the line grid; the plus sign does so at any time.
    if ((isTabOrEnter(key) && chkBarCode->isChecked()) || key->text() == QLatin1String("+")) {
        AppendBlankBarcodeLine();
        return true;
    }
    const QModelIndex at = dbgrdBarCode->view()->currentIndex();
    // Keys without text, such as the arrows, have to pass so that the user can still move through
    // the closed columns.
    if (!at.isValid() || key->text().isEmpty() || isTabOrEnter(key) || key->key() == Qt::Key_Escape)
        return false;
    // The columns the goods fill take no typing once the row holds a known goods.
    if (!isGoodsColumn(dbgrdBarCode->fieldName(at.column()).trimmed().toUpper()))
        return false;
    try {
        return KeyValueExists(QStringLiteral("MMF"), kCode, qryBarCode->value(at.row(), kCode).toString().trimmed());
    } catch (const SqlError&) {
        // As in the line grid, a failed look-up is treated as a known goods, and the key is
        // dropped.
        return true;
    }
}
