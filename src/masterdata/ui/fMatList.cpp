/*
 * Runs the goods list: a category tree and a code box filter a grid edited in place, with editor
 * boxes above it bound to the current row. RefreshList builds the conditions, OpenListQuery opens
 * the model when the statement calls for it, and the current row then drives the mapper, location
 * name, pack units and picture. Edits wait in m_model, m_picture and the ticks until SaveRecord or
 * SaveAsConfirm passes them to MatListSave::Save. m_loaded and m_reloading quieten the handlers
 * during an open, and m_saved decides whether closing asks. Several dialogs answer through the
 * shared gDialog, which is read straight after they close.
 */
#include "fMatList.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbSession.h"
#include "Globals.h"
#include "GoodsLabels.h"
#include "GoodsListGrid.h"
#include "GridLayout.h"
#include "MatListData.h"
#include "MatListPrint.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SpreadsheetUi.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "HotLink.h"
#include "fBaseData.h"
#include "fBaseList.h"
#include "fFormatSetting.h"
#include "fImportMMFExcel.h"
#include "fLocate.h"
#include "fMMFFind.h"
#include "fSeries.h"
#include "fTotalNumber.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Key of the stored column layout. It differs from the window's object name, so reading the layout
// and the format dialog must both go through this constant.
const QString kLayout = QStringLiteral("frmMat");

// Shows in target the name of the code typed in a code box.
template <typename Target>
auto showNameOf(Target* target, const char* table, const char* key)
{
    // The lambda keeps the bare pointers, so table and key must be string literals or live as long
    // as the connection, and so must target.
    return [target, table, key](const QString& code) {
        QString name;
        try {
            name = LookupFieldValue(QString::fromLatin1(table), QString::fromLatin1(key), code.trimmed(),
                                    QStringLiteral("Name"));
        } catch (const SqlError&) {
        }
        // Set after a failed lookup too: the empty name clears target, where the name of the
        // previous code would otherwise stay beside the new one.
        target->setText(name);
    };
}
const QString kGoodsFunction = QStringLiteral("MMF");

// The editor field of each price column, in the order of the price rights.
struct PriceEditor {
    const char* field;
    // A pointer to member, not to the box: the price page is built late, so the box is fetched
    // from the window at the moment of use.
    QLineEdit* TfrmMatList::*edit;
};
const PriceEditor kPriceEditors[] = {
    {"CostPrice", &TfrmMatList::edtCostPrice},   {"BatchPrice", &TfrmMatList::DBEditEh15},
    {"RetailPrice", &TfrmMatList::edtRetailPrice}, {"RetailPrice1", &TfrmMatList::DBEditEh10},
    {"RetailPrice2", &TfrmMatList::DBEditEh11},
};

} // namespace

// The order of construction matters. The model comes before the grid and the mapper, the editors
// before mapBound(0), and MatImage before its menu. The price page and the batch panels are only
// registered here and built on demand.
TfrmMatList::TfrmMatList(QWidget* parent) : TfrmBaseTreeList(parent, OwnGrid::None)
{
    setObjectName(QStringLiteral("frmMatList"));
    setWindowTitle(QStringLiteral("货品档案"));
    resize(1000, 640);

    // Several buttons of the base window do other work here: btnPageSetup saves, btnPreview merges
    // two goods codes, and btnLast fills the mnemonic codes. Handlers named after a button keep
    // its name, so btnPageSetupClick is the save command.
    btnEdit->hide();
    setButtonCaption(btnPageSetup, QStringLiteral("保存"));
    btnRefresh->show();
    setButtonCaption(btnRefresh, QStringLiteral("刷新"));
    btnPreview->show();
    setButtonCaption(btnPreview, QStringLiteral("合并数据"));
    setButtonCaption(btnLast, QStringLiteral("生成拼音"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("另存为"));
    btnFormSet = addToolButton(QStringLiteral("btnFormSet"), QStringLiteral("格式"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("导入"));
    btnDel->setEnabled(true);

    m_model = MatListData::NewListModel(this);
    // "显示前100条记录" unticked, the list reads a page at a time all the same.
    m_model->setPaged(true);

    // The cast relies on the base giving PanelAll a vertical box layout. The search bar goes in at
    // 0, the editor tabs at 1, and the grid last with stretch 1, so the grid takes the height that
    // is left.
    auto* panel = static_cast<QVBoxLayout*>(PanelAll->layout());
    auto* search = new QWidget(PanelAll);
    auto* sl = new QHBoxLayout(search);
    sl->setContentsMargins(2, 2, 2, 2);
    sl->addWidget(new QLabel(QStringLiteral("货号/条码"), search));
    cbxID = new QComboBox(search);
    cbxID->setObjectName(QStringLiteral("cbxID"));
    cbxID->setEditable(true);
    cbxID->setMinimumWidth(160);
    sl->addWidget(cbxID);
    btnCode = new QToolButton(search);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setText(QStringLiteral("查询"));
    sl->addWidget(btnCode);
    chk100 = new QCheckBox(QStringLiteral("显示前100条记录"), search);
    chk100->setObjectName(QStringLiteral("chk100"));
    chk100->setChecked(true);
    sl->addWidget(chk100);
    chkShowPic = new QCheckBox(QStringLiteral("显示图片"), search);
    chkShowPic->setObjectName(QStringLiteral("chkShowPic"));
    sl->addWidget(chkShowPic);
    chkSingle = new QCheckBox(QStringLiteral("单个打印"), search);
    chkSingle->setObjectName(QStringLiteral("chkSingle"));
    chkSingle->setChecked(true);
    sl->addWidget(chkSingle);
    sl->addStretch(1);
    panel->insertWidget(0, search);

    buildEditor(PanelAll);
    panel->insertWidget(1, pgeData);

    DBGrdData = new DataGrid(PanelAll);
    DBGrdData->setObjectName(QStringLiteral("DBGrdData"));
    DBGrdData->setModel(m_model);
    DBGrdData->header()->setSectionsClickable(true);
    panel->addWidget(DBGrdData, 1);

    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_model);
    // AutoSubmit writes a box to the model when the box loses the focus. A command started by a
    // shortcut leaves the focus where it is, which is why the saving methods call submit()
    // themselves.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    mapBound(0);
    // A QLabel has no user property for the mapper to pick by itself, so the text property is
    // named.
    m_mapper->addMapping(edtSeriesNM, m_model->fieldColumn(QStringLiteral("SeriesName")), "text");

    // Menu of the tree and the grid: the base's items, then the goods ones,
    // category maintenance first.
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    popSeries = new QAction(QStringLiteral("货品分类维护"), this);
    popSeries->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    // This context together with addAction makes the key work wherever the focus is inside this
    // window, and not in other windows.
    popSeries->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(popSeries);
    connect(popSeries, &QAction::triggered, this, [this] { SeriesMaintenanceClick(); });
    // value(0) is null for an empty menu, and insertAction then simply appends.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), popSeries);
    popNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    popDel->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // The list is edited in place: no 修改 command, and no key left behind for it.
    popEdit->setVisible(false);
    popEdit->setShortcut({});
    popExport->setText(QStringLiteral("导出到Excel"));
    connect(popExport, &QAction::triggered, this, [this] { btnExportClick(); });
    PopupMenu1->addSeparator();
    popFrozenMore = add(QStringLiteral("增加冻结列"), {}, [this] { setFrozen(DBGrdData->frozenColumns() + 1); });
    popFrozenLess = add(QStringLiteral("减少冻结列"), {}, [this] { setFrozen(DBGrdData->frozenColumns() - 1); });
    popFormat = add(QStringLiteral("表头格式设置"), QKeySequence(Qt::Key_F7), [this] { btnFormSetClick(); });
    popCKMachine = add(QStringLiteral("导出资料到盘点机"), {}, [this] {
        if (MatListUi::CKMachineExportDialog)
            MatListUi::CKMachineExportDialog(window());
    });
    popImport = add(QStringLiteral("从Excel导入"), {}, [this] { ImportClick(); });
    popLabel = add(QStringLiteral("条码打印"), QKeySequence(Qt::Key_F1), [] {});
    popLabelBatch = add(QStringLiteral("条码批量打印"), QKeySequence(Qt::Key_F2), [] {});
    popBatchSeries = add(QStringLiteral("批量修改货品分类"), QKeySequence(QStringLiteral("Ctrl+F2")),
                         [this] { BatchSeriesClick(); });
    popBatchEdit = add(QStringLiteral("批量修改"), QKeySequence(QStringLiteral("Ctrl+F3")), [this] { BatchEditClick(); });
    popCheckAll = add(QStringLiteral("全部选中"), {}, [this] { CheckAllClick(true); });
    popCheckNone = add(QStringLiteral("全部取消"), {}, [this] { CheckAllClick(false); });
    popRecalcCost = add(QStringLiteral("重新计算成本"), {}, [this] { RecalcCostClick(); });
    popClose = add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    // Decided once, at construction: the export hook must be set before the window is made for
    // this item to be enabled.
    popCKMachine->setEnabled(bool(MatListUi::CKMachineExportDialog));
    popNew->setEnabled(true);
    popDel->setEnabled(true);
    AttachPopup(PopupMenu1, DBGrdData->view());
    tvwData->setToolTip(QStringLiteral("右击鼠标可进入货品分类维护"));

    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SaveAsClick(); });
    connect(btnLast, &QToolButton::clicked, this, [this] { PinyinClick(); });
    connect(chkShowPic, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            enterRow();
        else
            MatImage->clear();
    });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ImportClick(); });
    connect(btnPreview, &QToolButton::clicked, this, [this] { btnMergeClick(); });
    connect(btnCode, &QToolButton::clicked, this, [this] { RefreshList(); });
    // clicked, not toggled: only the user's click reloads the list, and a setChecked from code
    // does not.
    connect(chk100, &QCheckBox::clicked, this, [this] { RefreshList(); });
    connect(cbxID->lineEdit(), &QLineEdit::returnPressed, this, [this] { RefreshList(); });
    // While m_loaded is false the tree may change its current item without opening the list, so
    // RefreshList cannot be started again from inside itself.
    connect(tvwData, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_loaded)
            RefreshList();
    });
    connect(DBGrdData->header(), &QHeaderView::sectionClicked, this, [this](int c) { TitleClick(c); });
    // A view gets its selection model along with its model, so this connection has to come after
    // setModel.
    connect(DBGrdData->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) { currentChanged(cur, prev); });
    // Rows read as the list scrolls change nothing.
    auto edited = [this] {
        // m_reloading covers a full open and isFetching the pages read later. Without both, merely
        // reading rows would make the window ask about saving when it closes.
        if (!m_reloading && !m_model->isFetching())
            m_saved = false;
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, edited);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, edited);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, edited);
    DBGrdData->view()->installEventFilter(this);

    // The field rules.
    connect(m_model, &CachedTableModel::fieldChanged, this, [this](int row, const QString& field) {
        if (field.compare(QLatin1String("Model1"), Qt::CaseInsensitive) != 0)
            return;
        if (auto rate = MatListSave::UnitRateFromModel1(m_model->value(row, field).toString()))
            m_model->setValue(row, QStringLiteral("UnitRate"), *rate);
    });
    // textEdited fires for typing only. With textChanged, each move to another row would run these
    // lookups too, as the mapper fills the boxes.
    connect(edtSeriesID, &QLineEdit::textEdited, this, showNameOf(edtSeriesNM, "Series", "SeriesID"));
    connect(edtLocateID, &QLineEdit::textEdited, this, showNameOf(edtLocateNM, "Locate", "LocateID"));
    connect(DBGrdData->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == m_model->fieldColumn(QStringLiteral("Model3")))
            PickModel3(i.row());
    });

    // The picture menu.
    popImage = new QMenu(MatImage);
    popAutoSize = popImage->addAction(QStringLiteral("自动适应大小"));
    popAutoSize->setCheckable(true);
    connect(popAutoSize, &QAction::toggled, MatImage, &QLabel::setScaledContents);
    popBrowse = popImage->addAction(QStringLiteral("浏览图片"), this, [this] { BrowsePictureClick(); });
    popDelImage = popImage->addAction(QStringLiteral("删除图片"), this, [this] { DeletePictureClick(); });
    popLoadImage = popImage->addAction(QStringLiteral("载入图片"), this, [this] { LoadPictureClick(); });
    MatImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MatImage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popImage->exec(MatImage->mapToGlobal(at)); });
    MatImage->installEventFilter(this);

    buildPanels();
    Printing = new MatListPrint(this);
}

void TfrmMatList::btnPrintClick()
{
    Printing->btnPrintClick();
}

bool TfrmMatList::FillLabelQueue()
{
    return Printing->FillLabelQueue();
}

// Sizes the panel first, because the centring uses its width and height: a panel 200 wide in a
// window 1000 wide lands at x = 400. raise() puts it above the grid and the editors, which are its
// siblings or lie within them.
void TfrmMatList::showPanel(QFrame* panel)
{
    panel->adjustSize();
    panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    panel->show();
    panel->raise();
}

// Makes a hidden panel whose title takes row 0 across two columns, so callers place their widgets
// from row 1. The event filter is what makes it draggable, but eventFilter recognises panels by
// their fields: a further panel must be added to that test as well.
QFrame* TfrmMatList::newPanel(const QString& name, const QString& title)
{
    auto* p = new QFrame(this);
    p->setObjectName(name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    auto* g = new QGridLayout(p);
    g->addWidget(new QLabel(title, p), 0, 0, 1, 2);
    p->installEventFilter(this);
    p->hide();
    return p;
}

namespace {

QPushButton* panelButton(QFrame* p, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, p);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* panelEdit(QFrame* p, const char* name)
{
    auto* e = new QLineEdit(p);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

// Fills rows 1 to 4 below the title and hands the three new widgets back through the references.
// names holds the object names in the order check box, confirm, cancel. Cancel only hides the
// panel, so what was typed is still there next time; confirm does not hide it, which is left to
// the callback once its work has succeeded.
void TfrmMatList::batchPanel(QFrame* p, const QString& label1, QWidget* box1, const QString& label2, QWidget* box2,
                             const char* const names[3], QCheckBox*& check, QPushButton*& ok, QPushButton*& cancel,
                             const std::function<void()>& confirm)
{
    auto* grid = static_cast<QGridLayout*>(p->layout());
    check = new QCheckBox(QStringLiteral("批量更新"), p);
    check->setObjectName(QString::fromLatin1(names[0]));
    ok = panelButton(p, QStringLiteral("确认"), names[1]);
    cancel = panelButton(p, QStringLiteral("取消"), names[2]);
    grid->addWidget(new QLabel(label1, p), 1, 0);
    grid->addWidget(box1, 1, 1);
    grid->addWidget(new QLabel(label2, p), 2, 0);
    grid->addWidget(box2, 2, 1);
    grid->addWidget(check, 3, 0, 1, 2);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    connect(ok, &QPushButton::clicked, this, confirm);
    connect(cancel, &QPushButton::clicked, p, &QWidget::hide);
}

// Each DeferPart keeps a builder and returns a handle, and Part(handle) makes sure the widgets
// exist. The panel fields point to nothing useful before that, so the commands and confirm
// handlers call Part before they touch them.
void TfrmMatList::buildPanels()
{
    // Seldom used: each is built when its command first shows it.
    m_saveAsPart = DeferPart([this] {
        pnlSaveAs = newPanel(QStringLiteral("pnlSaveAs"), QStringLiteral("另存为编号..."));
        auto* g = static_cast<QGridLayout*>(pnlSaveAs->layout());
        edtSaveAsCode = panelEdit(pnlSaveAs, "edtSaveAsCode");
        g->addWidget(edtSaveAsCode, 1, 0, 1, 2);
        btnSaveAsOK = panelButton(pnlSaveAs, QStringLiteral("确认"), "btnSaveAsOK");
        btnSaveAsCancel = panelButton(pnlSaveAs, QStringLiteral("取消"), "btnSaveAsCancel");
        g->addWidget(btnSaveAsOK, 2, 0);
        g->addWidget(btnSaveAsCancel, 2, 1);
        connect(btnSaveAsOK, &QPushButton::clicked, this, [this] { SaveAsConfirm(); });
        connect(btnSaveAsCancel, &QPushButton::clicked, pnlSaveAs, &QWidget::hide);
        return pnlSaveAs;
    });

    m_fieldPart = DeferPart([this] {
        pnlField = newPanel(QStringLiteral("pnlField"), QStringLiteral("批量修改"));
        edtField = new QComboBox(pnlField);
        edtField->setObjectName(QStringLiteral("edtField"));
        edtField->setEditable(true);
        edtField->addItems(MatListSave::FieldItems());
        // Filling an empty combo box selects its first item. Clearing the selection leaves the
        // text empty, and BatchEditConfirm does nothing with an empty text, so no field is changed
        // by default.
        edtField->setCurrentIndex(-1);
        edtValue = panelEdit(pnlField, "edtValue");
        static const char* const names[3] = {"chkBatchEdit", "btnFieldOK", "btnFieldCancel"};
        batchPanel(pnlField, QStringLiteral("修改字段"), edtField, QStringLiteral("修改为"), edtValue, names,
                   chkBatchEdit, btnFieldOK, btnFieldCancel, [this] { BatchEditConfirm(); });
        return pnlField;
    });

    m_seriesPart = DeferPart([this] {
        pnlSeries = newPanel(QStringLiteral("pnlSeries"), QStringLiteral("批量修改货品分类"));
        edtSeriesIDEdit = panelEdit(pnlSeries, "edtSeriesIDEdit");
        edtSeriesNMEdit = panelEdit(pnlSeries, "edtSeriesNMEdit");
        edtSeriesNMEdit->setReadOnly(true);
        static const char* const names[3] = {"chkBatch", "btnSeriesOK", "btnSeriesCancel"};
        batchPanel(pnlSeries, QStringLiteral("分类编号"), edtSeriesIDEdit, QStringLiteral("分类名称"),
                   edtSeriesNMEdit, names, chkBatch, btnSeriesOK, btnSeriesCancel, [this] { BatchSeriesConfirm(); });
        // textChanged here, unlike the boxes of the editor: a category picked from the tree
        // arrives by setText, and its name has to follow too.
        connect(edtSeriesIDEdit, &QLineEdit::textChanged, this, showNameOf(edtSeriesNMEdit, "Series", "SeriesID"));
        // Lets a double click in this box open the category tree, through eventFilter and
        // PickFieldValue.
        edtSeriesIDEdit->installEventFilter(this);
        return pnlSeries;
    });
}

// Creates the boxes and records their fields; nothing is mapped yet, as the mapper is made later
// in the constructor. The first page is built at once and the price page when it is first shown.
void TfrmMatList::buildEditor(QWidget* parent)
{
    pgeData = new QTabWidget(parent);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    auto page = [this](const QString& title) {
        auto* w = new QWidget(pgeData);
        pgeData->addTab(w, title);
        return new QGridLayout(w);
    };
    // col counts pairs of label and box, so pair 2 takes grid columns 4 and 5. The category name
    // therefore fills the third pair of row 1, and the picture stands in column 6, to the right of
    // all three pairs.
    auto edit = [this](QGridLayout* g, int row, int col, const QString& label, const char* name, const char* field) {
        auto* e = new QLineEdit(g->parentWidget());
        e->setObjectName(QString::fromLatin1(name));
        g->addWidget(new QLabel(label, g->parentWidget()), row, col * 2);
        g->addWidget(e, row, col * 2 + 1);
        bind(e, field);
        return e;
    };
    QGridLayout* basic = page(QStringLiteral("基本属性"));
    DBEditEh1 = edit(basic, 0, 0, QStringLiteral("货   号"), "DBEditEh1", "Code");
    DBEditEh2 = edit(basic, 0, 1, QStringLiteral("名   称"), "DBEditEh2", "Name");
    edtModel = edit(basic, 0, 2, QStringLiteral("规   格"), "edtModel", "Model");
    edtProperty1 = edit(basic, 1, 0, QStringLiteral("产    地"), "edtProperty1", "Property1");
    edtSeriesID = edit(basic, 1, 1, QStringLiteral("类   别"), "edtSeriesID", "SeriesID");
    edtSeriesNM = new QLabel(basic->parentWidget());
    edtSeriesNM->setObjectName(QStringLiteral("edtSeriesNM"));
    basic->addWidget(edtSeriesNM, 1, 4, 1, 2);
    DBEditEh6 = edit(basic, 2, 0, QStringLiteral("条    码"), "DBEditEh6", "BarCode");
    DBEditEh7 = edit(basic, 2, 1, QStringLiteral("英 文 名"), "DBEditEh7", "EnglishName");
    edtPYDM = edit(basic, 2, 2, QStringLiteral("助 记 码"), "edtPYDM", "PYDM");
    edtUnit = edit(basic, 3, 0, QStringLiteral("单    位"), "edtUnit", "Unit");
    edtPackUnit = edit(basic, 3, 1, QStringLiteral("包装单位"), "edtPackUnit", "PackUnit");
    edtModel1 = edit(basic, 3, 2, QStringLiteral("品牌"), "edtModel1", "Model1");
    edtLocateID = edit(basic, 4, 0, QStringLiteral("库   位"), "edtLocateID", "LocateID");
    edtLocateNM = new QLabel(basic->parentWidget());
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    basic->addWidget(edtLocateNM, 4, 2, 1, 2);
    MatImage = new QLabel(basic->parentWidget());
    MatImage->setObjectName(QStringLiteral("MatImage"));
    MatImage->setToolTip(QStringLiteral("右击可载入相片,建议用JPG图片"));
    MatImage->setMinimumSize(96, 96);
    MatImage->setFrameShape(QFrame::Box);
    basic->addWidget(MatImage, 0, 6, 5, 1);

    // The second page is seldom opened: its editors are built when it is first shown.
    QGridLayout* prices = page(QStringLiteral("价格管理"));
    // The builder runs long after this method has returned, so it captures prices and edit by
    // value; a reference to either would dangle.
    m_pricePart = DeferPart([this, prices, edit] {
        // Remembers where the new boxes start, so that only they are mapped. The first page binds
        // twelve, so from is 12 and the nine boxes added here take 12 to 20.
        const int from = int(m_bound.size());
        edtCostPrice = edit(prices, 0, 0, QStringLiteral("成 本 价"), "edtCostPrice", "CostPrice");
        DBEditEh15 = edit(prices, 0, 1, QStringLiteral("批 发 价"), "DBEditEh15", "BatchPrice");
        edtRetailPrice = edit(prices, 0, 2, QStringLiteral("零 售 价"), "edtRetailPrice", "RetailPrice");
        DBEditEh10 = edit(prices, 1, 0, QStringLiteral("预售价1"), "DBEditEh10", "RetailPrice1");
        DBEditEh11 = edit(prices, 1, 1, QStringLiteral("预售价2"), "DBEditEh11", "RetailPrice2");
        DBEditEh16 = edit(prices, 2, 0, QStringLiteral("最高库存"), "DBEditEh16", "MaxStock");
        DBEditEh17 = edit(prices, 2, 1, QStringLiteral("最低库存"), "DBEditEh17", "SafeStock");
        DBComboBoxEh1 = new QComboBox(prices->parentWidget());
        DBComboBoxEh1->setObjectName(QStringLiteral("DBComboBoxEh1"));
        DBComboBoxEh1->setEditable(true);
        DBComboBoxEh1->addItems({QStringLiteral("在用"), QStringLiteral("停用")});
        prices->addWidget(new QLabel(QStringLiteral("状    态"), prices->parentWidget()), 2, 4);
        prices->addWidget(DBComboBoxEh1, 2, 5);
        DBEditEh27 = edit(prices, 3, 0, QStringLiteral("备    注"), "DBEditEh27", "Des");
        DBEditEh3 = edit(prices, 3, 1, QStringLiteral("业务员提成率%"), "DBEditEh3", "SalaryRate");
        mapBound(from);
        const int state = m_model->fieldColumn(QStringLiteral("State"));
        m_mapper->addMapping(DBComboBoxEh1, state, "currentText");
        // m_bound holds line edits only, so the combo box gets its mapping, first value and event
        // filter by hand. It is mapped by currentText because the model stores the word, not an
        // index. With no current row the index is invalid and the text comes out empty.
        DBComboBoxEh1->setCurrentText(m_model->index(m_mapper->currentIndex(), state).data(Qt::EditRole).toString());
        DBComboBoxEh1->installEventFilter(this);
        // ApplyPriceRights may have run before these boxes existed, so they are masked as they are
        // made. Without this, prices the rights withhold would show here.
        maskPriceBoxes();
        return prices->parentWidget();
    });
    connect(pgeData, &QTabWidget::currentChanged, this, [this, prices](int index) {
        if (pgeData->widget(index) == prices->parentWidget())
            Part(m_pricePart);
    });
    // Stays disabled until OpenListQuery finds rows or btnNewClick adds one: with no current row
    // there is nothing for the boxes to write to.
    pgeData->setEnabled(false);
}

// Only records the pair; mapBound does the mapping. eventFilter uses the same list to tell the
// editor boxes from other widgets, so a box left out of it gets no double click or F2 pick.
void TfrmMatList::bind(QLineEdit* edit, const char* field)
{
    m_bound << qMakePair(edit, QString::fromLatin1(field));
}

// Maps the boxes from index from onwards, so a page built later does not map the earlier ones
// again. With no current row the model index is invalid and the boxes are left blank.
void TfrmMatList::mapBound(int from)
{
    // A mapping shows its value only from the mapper's next move: a page built
    // later shows the current row's at once.
    const int row = m_mapper->currentIndex();
    for (int i = from; i < m_bound.size(); ++i) {
        const int column = m_model->fieldColumn(m_bound[i].second);
        m_mapper->addMapping(m_bound[i].first, column);
        m_bound[i].first->setText(m_model->index(row, column).data(Qt::EditRole).toString());
        m_bound[i].first->installEventFilter(this);
    }
}

void TfrmMatList::FormCreate()
{
    TfrmBaseTreeList::FormCreate();
    f_tblTree = QStringLiteral("Series");
    f_sTreeKeyField = QStringLiteral("SeriesID");
    f_aTreeFields = {0, 2};
    f_sTreeRule = gSettings.SeriesTreeRule;
    f_sDelTable = kGoodsFunction;
    f_sDelKeyField = QStringLiteral("Code");
    // Only hides the button; PinyinClick tests the user again before it does anything.
    btnLast->setVisible(gLogin.CurrentUserId == QLatin1String("SysAdmin"));
    // Needed before FormShow, whose first RefreshList already sorts by it.
    m_order = MatListData::DefaultOrder();
    m_saved = true;
}

void TfrmMatList::FormShow()
{
    TfrmBaseTreeList::FormShow();
    // The layout is read before the list opens: the open gives it to the grid
    // once, with the widths the user left.
    readLayout();
    RefreshList();
    // Freezing and the read-only marks come after RefreshList, because they act on columns that
    // the layout, applied during the open, has set up.
    setFrozen(1);
    markColumns();
    pgeData->setCurrentIndex(0);
}

// Returns whether the window may close. Yes saves, and a failed save keeps the window open; No
// drops the changes; any other answer stays. The column widths are stored only when the window
// really closes.
bool TfrmMatList::FormCloseQuery()
{
    TfrmBaseTreeList::FormCloseQuery();
    if (!m_saved) {
        const int answer =
            ShowMsgBox(QStringLiteral("货品档案已修改,要保存吗？"), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES && answer != IDNO)
            return false;
        if (answer == IDYES && !SaveRecord())
            return false;
    }
    SaveDBGridWidths(widthKey(), DBGrdData);
    return true;
}

QString TfrmMatList::widthKey() const
{
    // The window title is part of the key, so changing the title means the widths stored so far
    // are no longer found.
    return gSettings.FormFormatRegPath + windowTitle() + QStringLiteral("货品");
}

int TfrmMatList::currentRow() const
{
    // -1 when the grid has no current cell, since an invalid index reports that row. Callers test
    // for it before they touch the model.
    return DBGrdData->view()->currentIndex().row();
}

// Reads the rights on first need, unless ShowModalList passed them in or the user is a superuser.
// The find dialog's condition sits in m_findSql and is not reset here, so it goes on applying when
// another category or code is chosen.
void TfrmMatList::RefreshList()
{
    if (RightsText.trimmed().isEmpty() && !gLogin.IsSuperUser && CurrentSession()) {
        try {
            CheckFunctionRight(kGoodsFunction, RightsText);
        } catch (const SqlError&) {
        }
    }
    // Held false during the open so that enterRow does nothing for the row changes the open
    // causes. The single call at the end then reads the details once, for the row that is finally
    // current.
    m_loaded = false;
    Sql.FixedWhere = MatListData::FixedWhere(f_sCurID, cbxID->currentText());
    Sql.BaseWhere.clear();
    OpenListQuery();
    m_loaded = true;
    enterRow();
}

// Opens the list if the statement calls for it. Returns false without a session or when the open
// fails; in the latter case the statement is not recorded as opened, and m_saved keeps its value.
bool TfrmMatList::OpenListQuery()
{
    if (!CurrentSession())
        return false;
    const SqlCondition where = m_findSql && Sql.FixedWhere;
    // Set before statement() is called, so the comparison below and the open work with the same
    // limit.
    m_model->setLimit(chk100->isChecked() ? MatListData::kTopRows : 0);
    FullSql = m_model->statement(where, m_order);
    // An unchanged statement need not be read again. A caller that has changed the data but not
    // the conditions must set Reload.ForceReload first, because the text alone would show no
    // difference.
    if (!Reload.NeedsOpen(FullSql))
        return true;
    // Rows coming and going during the open would otherwise reach the edited handler and mark the
    // list as changed.
    m_reloading = true;
    const bool opened = m_model->open(where, m_order);
    m_reloading = false;
    if (!opened)
        return false;
    Reload.Opened(FullSql);
    // A reset model shows every column again: the layout decides once more.
    applyLayout();
    if (m_model->rowCount() > 0)
        DBGrdData->view()->setCurrentIndex(m_model->index(0, qMax(0, m_model->fieldColumn(QStringLiteral("Code")))));
    // Done by hand because currentChanged moves the mapper only when the row number differs: going
    // from row 0 of the old list to row 0 of the new one would leave the old values in the boxes.
    m_mapper->setCurrentIndex(currentRow());
    pgeData->setEnabled(m_model->rowCount() > 0);
    m_saved = true;
    return true;
}

// Only reads; the grid changes in applyLayout. Keeping the two apart lets each open apply m_layout
// again without reading the stored layout once more.
void TfrmMatList::readLayout()
{
    m_layout = WithRowCountFooter(GridColumnsFromFormStyle(kLayout, DBGrdData));
}

void TfrmMatList::applyLayout()
{
    // Columns, then the widths the user left (the layout's widths where none
    // is stored), then the price columns the rights withhold.
    ApplyGridLayout(DBGrdData, m_layout, widthKey(), MatListData::kEmptyColumnWidth);
    ApplyPriceRights();
}

void TfrmMatList::LoadLayout()
{
    readLayout();
    applyLayout();
}

void TfrmMatList::markColumns()
{
    SetColumnsReadOnly(MatListData::ReadOnlyFields(), DBGrdData, true, true);
    ShadeColumns(MatListData::ReadOnlyFields(), DBGrdData);
}

QStringList TfrmMatList::namedPriceFields() const
{
    // The leading :: calls the free function. Without it the member of the same name, which takes
    // no arguments, would be found first and the call would not compile.
    return ::WithheldPriceFields(RightsText, gLogin.IsSuperUser, MatListData::PriceRights());
}

QStringList TfrmMatList::WithheldPriceFields() const
{
    // Widens the named fields by the goods price kinds. The grid columns and editor boxes of this
    // window go by namedPriceFields alone.
    return WithheldWithKinds(namedPriceFields(), GoodsLabels::GoodsPriceKinds());
}

// Only ever hides columns, so it has to follow ApplyGridLayout, which decides what is visible. Run
// before it, a withheld price could be shown again. A field without a grid column gives c < 0 and
// is passed over.
void TfrmMatList::ApplyPriceRights()
{
    const QStringList withheld = namedPriceFields();
    for (const PriceEditor& p : kPriceEditors) {
        const int c = DBGrdData->columnOfField(QString::fromLatin1(p.field));
        if (c >= 0 && withheld.contains(QString::fromLatin1(p.field), Qt::CaseInsensitive))
            DBGrdData->view()->setColumnHidden(c, true);
    }
    maskPriceBoxes();
}

void TfrmMatList::maskPriceBoxes()
{
    const QStringList withheld = namedPriceFields();
    for (const PriceEditor& p : kPriceEditors)
        if (QLineEdit* box = this->*p.edit)
            ShowPriceBox(box, !withheld.contains(QString::fromLatin1(p.field), Qt::CaseInsensitive));
}

void TfrmMatList::setFrozen(int count)
{
    // The menu item for fewer frozen columns asks for one less than now; at 0 that is -1, which is
    // held at 0.
    DBGrdData->setFrozenColumns(qMax(0, count));
}

void TfrmMatList::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    // LoadLayout puts the stored widths back on the grid, so widths dragged since the window
    // opened must be stored first or they would be lost.
    SaveDBGridWidths(widthKey(), DBGrdData);
    ShowFormatSetting(kLayout, this);
    if (gDialog.DialogConfirmed != 1)
        return;
    LoadLayout();
    markColumns();
}

// m_order is part of the statement, so a new order causes a fresh open without ForceReload.
void TfrmMatList::TitleClick(int modelColumn)
{
    // The other titles keep their markers.
    ClickOrderTitle(DBGrdData, modelColumn, m_markers, false, &MatListData::SortOrder, [this](const QString& order) {
        m_order = order;
        RefreshList();
    });
}

void TfrmMatList::btnLocateClick()
{
    TfrmBaseTreeList::btnLocateClick();
    if (!RunFindDialog(new TfrmMMFFind(this)))
        return;
    // Replaces the condition of an earlier find instead of adding to it. It is copied at once
    // because gDialog is shared by the dialogs.
    m_findSql = gDialog.FindConditionSql;
    RefreshList();
}

void TfrmMatList::btnExportClick()
{
    if (!CheckButtonRight(btnExport))
        return;
    ExportToExcel();
}

SheetResult TfrmMatList::ExportToExcel()
{
    const SheetExport s = GridSheet(DBGrdData, windowTitle(), QStringLiteral("ZarnSoft_软件"), MatListData::NumericField);
    m_exporting = true;
    const SheetResult r = ExportSheetWithProgress(this, s);
    m_exporting = false;
    return r;
}

void TfrmMatList::ImportClick()
{
    TfrmImportMMFExcel dlg(this);
    dlg.exec();
    if (gDialog.DialogConfirmed != 1)
        return;
    // The import may have made categories: the tree shows them too.
    ReloadTree();
    // Imported goods leave the statement as it was, so without this the list would count as
    // already open and the new rows would not appear.
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmMatList::btnMergeClick()
{
    if (!CheckButtonRight(btnPreview))
        return;
    const int row = currentRow();
    const QString code = row < 0 ? QString() : m_model->value(row, QStringLiteral("Code")).toString().trimmed();
    if (code.isEmpty())
        return;
    TfrmTotalNumber merge(this);
    merge.CodeKind = QStringLiteral("货品");
    merge.edtID->setText(code);
    merge.exec();
    if (gDialog.DialogConfirmed == 1)
        RefreshList();
}

void TfrmMatList::SeriesMaintenanceClick()
{
    if (TfrmSeries::Maintain(this))
        LoadTree(tvwData, f_tblTree, f_aTreeFields, f_sTreeRule);
}

// DataSavedFlag says that data was saved elsewhere. The list is reloaded and the row number
// restored; with row 7 before and only 5 rows now, the first row chosen by OpenListQuery stays
// current. Resetting the flag keeps the next activation from reloading again.
void TfrmMatList::FormActivate()
{
    if (gDialog.DataSavedFlag != 1)
        return;
    const int row = qMax(0, currentRow());
    Reload.ForceReload = true;
    RefreshList();
    if (row < m_model->rowCount())
        DBGrdData->view()->setCurrentIndex(m_model->index(row, qMax(0, m_model->fieldColumn(QStringLiteral("Code")))));
    gDialog.DataSavedFlag = 0;
}

void TfrmMatList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (previous.isValid() && previous.row() != current.row() && m_model->rowCount() > 0 &&
        m_model->value(previous.row(), QStringLiteral("Code")).toString().trimmed().isEmpty()) {
        // A row never given a code leaves the list once the user moves on.
        const QPersistentModelIndex left(previous);
        // Queued, because removing a row from inside the selection's own signal would change the
        // model while the view is still moving. The persistent index follows the row if others go
        // first, and the code is tested again since it may have been filled in by then.
        QMetaObject::invokeMethod(
            this,
            [this, left] {
                if (left.isValid() && m_model->value(left.row(), QStringLiteral("Code")).toString().trimmed().isEmpty())
                    m_model->removeRowAt(left.row());
            },
            Qt::QueuedConnection);
    }
    // Moving between columns of one row changes neither the mapper nor the details, and so costs
    // no lookups.
    if (current.row() != previous.row()) {
        m_mapper->setCurrentIndex(current.row());
        enterRow();
    }
}

// Loads what belongs to the current row but is not among its columns. The location name is looked
// up here, and a failed lookup leaves it empty. A row without a MatID has not been stored yet, so
// there are no pack units or picture to read for it.
void TfrmMatList::enterRow()
{
    const int row = currentRow();
    if (!m_loaded || row < 0)
        return;
    const QString locate = m_model->value(row, QStringLiteral("LocateID")).toString().trimmed();
    QString locateName;
    if (!locate.isEmpty() && CurrentSession()) {
        try {
            locateName = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locate,
                                          QStringLiteral("Name"));
        } catch (const SqlError&) {
        }
    }
    edtLocateNM->setText(locateName);
    if (!m_model->value(row, QStringLiteral("MatID")).toString().trimmed().isEmpty())
        RowEntered(row);
}

bool TfrmMatList::eventFilter(QObject* watched, QEvent* event)
{
    auto* panel = qobject_cast<QFrame*>(watched);
    // The null test matters: for a watched object that is no frame the cast gives null, which
    // would equal a panel field that is still null.
    if (panel && (panel == pnlSaveAs || panel == pnlField || panel == pnlSeries)) {
        // The panels move when their background is dragged.
        auto* m = static_cast<QMouseEvent*>(event);
        // Keeps the distance from the pointer to the panel's corner. Pressed at (500,300) with the
        // panel at (400,250) it is (100,50); a move to (520,310) then puts the panel at (420,260).
        if (event->type() == QEvent::MouseButtonPress)
            m_dragFrom = m->globalPosition().toPoint() - panel->pos();
        else if (event->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton))
            panel->move(m->globalPosition().toPoint() - m_dragFrom);
        return false;
    }
    const bool field = std::any_of(m_bound.begin(), m_bound.end(), [watched](const auto& b) { return b.first == watched; });
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == MatImage) {
            LoadPictureClick();
            return true;
        }
        if (watched == edtSeriesIDEdit || field) {
            PickFieldValue(static_cast<QWidget*>(watched));
            return true;
        }
    }
    // No return here: the box itself must still receive the event, or it would go on behaving as
    // if it had the focus.
    if (event->type() == QEvent::FocusOut && (watched == edtSeriesID || watched == edtLocateID || watched == DBEditEh2))
        leaveField(static_cast<QLineEdit*>(watched));
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F2 && field) {
            PickFieldValue(static_cast<QWidget*>(watched));
            return true;
        }
        // Arrows, Tab and control combinations give no printable text and so pass, which keeps
        // moving about and the shortcuts working in an empty list.
        const bool typing = !k->text().isEmpty() && k->text().at(0).isPrint();
        const bool guarded = watched == DBGrdData->view() || watched == DBEditEh1 || watched == DBEditEh2 ||
                             watched == DBEditEh6;
        if (guarded && m_model->rowCount() == 0 &&
            (typing || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace)) {
            ShowMsgBox(QStringLiteral("请单击[新增],再输入数据!"), MB_OK | MB_ICONINFORMATION);
            return true;
        }
        // Enter goes to the next box, as Tab does. The grid is left out so that it can handle
        // Enter itself.
        if (watched != DBGrdData->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseTreeList::eventFilter(watched, event);
}

// --- Editing ---

bool TfrmMatList::mayChange(const QString& word) const
{
    // Asks without a message, so that callers can accept either of two rights before they
    // complain.
    return !CheckRights || HasButtonRight(RightsText, word);
}

// An empty field means Code, and an unknown one falls back to column 0. When the row differs, the
// move runs currentChanged and with it the mapper and enterRow.
void TfrmMatList::makeCurrent(int row, const QString& field)
{
    const int c = m_model->fieldColumn(field.isEmpty() ? QStringLiteral("Code") : field);
    DBGrdData->view()->setCurrentIndex(m_model->index(row, qMax(0, c)));
}

// Gathers what the rows do not hold: the pack units with the MatID they belong to, the pending
// picture, and the ticks. The picture is left out when its row has left the model.
MatListSave::SaveRequest TfrmMatList::saveRequest() const
{
    MatListSave::SaveRequest r;
    r.selectedSeries = f_sCurID;
    r.packUnitsMatId = m_unitsMatId;
    r.packUnits = m_units;
    if (m_picture && m_picture->row.isValid())
        r.picture = MatListSave::PictureChange{m_picture->row.row(), m_picture->jpeg, m_picture->file};
    r.ticksOn = m_ticksOn;
    r.tickedIds = m_tickedIds;
    return r;
}

// Saves all pending changes and then reads the list again. On failure nothing pending is dropped,
// and the faulty cell becomes current if there is one, so the user can correct it and save again.
bool TfrmMatList::SaveRecord()
{
    if (!mayChange(QStringLiteral("修改")) && !mayChange(QStringLiteral("保存"))) {
        ShowMsgBox(QStringLiteral("对不起，您无修改保存权限!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The box that still has the focus has not been written to the model yet; without this its
    // last input would be missing from the save.
    m_mapper->submit();
    const MatListSave::SaveResult r = MatListSave::Save(*m_model, saveRequest());
    if (!r.ok) {
        if (r.failedRow >= 0)
            makeCurrent(r.failedRow, r.failedField);
        return false;
    }
    m_picture.reset();
    m_ticksOn.reset();
    m_tickedIds.clear();
    m_saved = true;
    // Names looked up with the rows (the category's) are read again; the
    // saved goods stays current.
    const int row = currentRow();
    // The goods is remembered by MatID because the reload may put it on another row. If it is no
    // longer among the rows, the first one stays current.
    const QString matId = row < 0 ? QString() : m_model->value(row, QStringLiteral("MatID")).toString();
    Reload.ForceReload = true;
    RefreshList();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->value(r, QStringLiteral("MatID")).toString() == matId) {
            makeCurrent(r, QString());
            break;
        }
    return true;
}

void TfrmMatList::btnPageSetupClick()
{
    if (SaveRecord())
        ShowMsgBox(QStringLiteral("保存成功!"), MB_OK | MB_ICONINFORMATION);
}

bool TfrmMatList::savePendingFirst()
{
    // m_ticksOn is tested for having a value, not for true: unticking everything stores false and
    // is a change waiting to be saved as well. Batch commands call this because they end in a
    // forced reload, which would discard the edits still in the list.
    if (!m_model->hasPendingChanges() && !m_picture && !m_ticksOn)
        return true;
    return SaveRecord();
}

void TfrmMatList::btnNewClick()
{
    if (!CheckButtonRight(QStringLiteral("新增")))
        return;
    const int row = currentRow();
    // The current goods is saved before a new row is added, and a failed save stops the command. A
    // row with an empty code is not saved; currentChanged takes it out once the user moves on.
    if (row >= 0 && !m_model->value(row, QStringLiteral("Code")).toString().trimmed().isEmpty() && !SaveRecord())
        return;
    QString code;
    try {
        code = MatListSave::NewGoodsCode();
    } catch (const SqlError&) {
        return;
    }
    const int added = m_model->appendRow({{QStringLiteral("Code"), code},
                                          {QStringLiteral("SeriesID"), f_sCurID},
                                          {QStringLiteral("LocateID"), QStringLiteral("1")},
                                          {QStringLiteral("UnitRate"), QStringLiteral("1")}});
    makeCurrent(added, QStringLiteral("Code"));
    // In an empty list the editors are still disabled, and setFocus would have no effect on a
    // disabled box.
    pgeData->setEnabled(true);
    pgeData->setCurrentIndex(0);
    DBEditEh1->setFocus();
}

// Goods in use are refused first. A row never stored just leaves the model, with no question and
// no database call; a stored one is deleted through MatListSave after the user agrees.
void TfrmMatList::btnDelClick()
{
    if (!CheckButtonRight(QStringLiteral("删除")))
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    const QString matId = m_model->value(row, QStringLiteral("MatID")).toString().trimmed();
    const QString code = m_model->value(row, QStringLiteral("Code")).toString().trimmed();
    if (!matId.isEmpty() && MatListSave::InUse(matId))
        return;
    if (matId.isEmpty() || m_model->isNewRow(row)) {
        m_model->removeRowAt(row);
        return;
    }
    if (code.isEmpty()) {
        ShowMsgBox(QStringLiteral("没有选中的") + gSettings.GoodsLabel, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ShowMsgBox(QStringLiteral("确认删除") + gSettings.GoodsLabel + QStringLiteral(" ") + code +
                       QStringLiteral(" 吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (!MatListSave::DeleteGoods(*m_model, row))
        return;
    // The cached pack units would otherwise go along with the next save under the MatID of a
    // deleted goods.
    if (m_unitsMatId == matId) {
        m_unitsMatId.clear();
        m_units.clear();
    }
    // Worked out afresh, because removing the row may have marked the list as changed although the
    // delete is already done. Other edits keep it false.
    m_saved = !m_model->hasPendingChanges() && !m_picture && !m_ticksOn;
    DBGrdData->view()->viewport()->update();
}

void TfrmMatList::SaveAsClick()
{
    if (!mayChange(QStringLiteral("修改")) && !mayChange(QStringLiteral("保存"))) {
        ShowMsgBox(QStringLiteral("你无此按钮的权限!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int row = currentRow();
    if (row < 0)
        return;
    Part(m_saveAsPart);
    edtSaveAsCode->setText(m_model->value(row, QStringLiteral("Code")).toString());
    showPanel(pnlSaveAs);
    edtSaveAsCode->setFocus();
}

void TfrmMatList::SaveAsConfirm()
{
    const int row = currentRow();
    Part(m_saveAsPart);
    if (row < 0 || ShowMsgBox(QStringLiteral("确认另存吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    const QString code = edtSaveAsCode->text().trimmed();
    try {
        if (!MatListSave::CheckSaveAsCode(code)) {
            edtSaveAsCode->setFocus();
            return;
        }
    } catch (const SqlError&) {
        return;
    }
    // Brings the box being edited up to date in the model first, so the copy takes over what was
    // just typed.
    m_mapper->submit();
    const QString sourceId = m_model->value(row, QStringLiteral("MatID")).toString().trimmed();
    const int copy = MatListSave::AppendCopy(*m_model, row, code, f_sCurID);
    MatListSave::SaveRequest request = saveRequest();
    // The new code has already been tested by CheckSaveAsCode, so the save is told to leave the
    // copy out of its checks.
    request.skipChecksRow = copy;
    // The copy takes the pack units of its source only.
    if (!sourceId.isEmpty() && sourceId == m_unitsMatId)
        request.packUnitsCopyRow = copy;
    const MatListSave::SaveResult r = MatListSave::Save(*m_model, request);
    if (!r.ok) {
        if (r.failedRow >= 0)
            makeCurrent(r.failedRow, r.failedField);
        return;
    }
    m_picture.reset();
    m_ticksOn.reset();
    m_tickedIds.clear();
    m_saved = true;
    makeCurrent(copy, QStringLiteral("Code"));
    ShowMsgBox(QStringLiteral("保存成功!"), MB_OK | MB_ICONINFORMATION);
    pnlSaveAs->hide();
}

// Runs when the name, category or location box loses the focus. A name fills the mnemonic code
// only where that is empty, so one entered by hand survives. An unknown category or location is
// reported and set to 1; if the check itself fails, the value is left alone.
void TfrmMatList::leaveField(QLineEdit* edit)
{
    const int row = currentRow();
    if (row < 0 || !pgeData->isEnabled())
        return;
    m_mapper->submit();
    if (edit == DBEditEh2) {
        if (m_model->value(row, QStringLiteral("PYDM")).toString().trimmed().isEmpty())
            m_model->setValue(row, QStringLiteral("PYDM"), MatListSave::MnemonicOf(edit->text()));
        return;
    }
    const bool series = edit == edtSeriesID;
    bool known = true;
    try {
        known = series ? KeyValueExists(QStringLiteral("Series"), QStringLiteral("SeriesID"), edit->text().trimmed())
                       : KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), edit->text().trimmed());
    } catch (const SqlError&) {
        return;
    }
    if (known)
        return;
    ShowMsgBox(series ? QStringLiteral("分类不存在!") : QStringLiteral("仓库不存在!"), MB_OK | MB_ICONINFORMATION);
    m_model->setValue(row, series ? QStringLiteral("SeriesID") : QStringLiteral("LocateID"), QStringLiteral("1"));
}

// Opens the dialog that fits the box: a tree for category and location, the goods list for the
// name, a code table for the others. PickedValue is cleared first because the dialogs share it: a
// cancelled one leaves it empty, and the box is then not changed.
void TfrmMatList::PickFieldValue(QWidget* field)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit)
        return;
    gDialog.PickedValue.clear();
    if (edit == edtSeriesID || edit == edtLocateID || edit == edtSeriesIDEdit) {
        std::unique_ptr<TfrmBaseTree> tree;
        if (edit == edtLocateID)
            tree = std::make_unique<TfrmLocate>(this);
        else
            tree = std::make_unique<TfrmSeries>(this);
        // Has to be set before exec(), since the dialog runs to its end inside that call.
        tree->f_bPickMode = true;
        tree->exec();
    } else if (edit == DBEditEh2) {
        TfrmBaseDataMMF w(this);
        w.SetTable(QStringLiteral("货品"), QStringLiteral("Code"), QStringLiteral("Name"), 1, QStringLiteral("MMF"));
        w.f_sInitFilter = edit->text().trimmed();
        w.FillList({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
        w.exec();
    } else if (!RunCodeTablePick(this, edit,
                                 {{edtModel, "选择", "Model1", "ModelID", "Name", "编号|规格", 1},
                                  {edtModel1, "选择品牌", "Model2", "ModelID", "Name", "编号|名称", 0},
                                  {edtUnit, "单位", "Unit", "UnitID", "Name", "单位|名称", 0},
                                  {edtPackUnit, "单位", "Unit", "UnitID", "Name", "单位|名称", 0},
                                  {edtProperty1, "产地", "Property1", "PropertyID", "Name", "编号|名称", 0}})) {
        return;
    }
    const QString picked = gDialog.PickedValue;
    if (picked.isEmpty())
        return;
    edit->setText(picked);
    // setText from code does not make the mapper write, so the picked value is submitted here. The
    // category box of the batch panel is not mapped to a row and needs none.
    if (edit != edtSeriesIDEdit)
        m_mapper->submit();
}

void TfrmMatList::PickModel3(int row)
{
    gDialog.PickedValue.clear();
    {
        TfrmBaseData w(this);
        w.SetTable(QStringLiteral("选择品牌"), QStringLiteral("ModelID"), QStringLiteral("Name"), 0,
                   QStringLiteral("Model3"));
        w.FillList({QStringLiteral("编号"), QStringLiteral("名称")}, {0, 1});
        w.exec();
    }
    // The block above ends the dialog's life before the value is written to the row. An empty
    // PickedValue means nothing was chosen.
    if (!gDialog.PickedValue.isEmpty())
        m_model->setValue(row, QStringLiteral("Model3"), gDialog.PickedValue);
}

// --- Pictures ---

DialogHook<std::function<QString(QWidget*)>>& TfrmMatList::PictureFileAsker()
{
    // One hook shared by all windows of this class, made on first use. The reference returned lets
    // a caller put another function in its place, and LoadPictureClick does nothing when the hook
    // is empty.
    static DialogHook<std::function<QString(QWidget*)>> asker = std::function<QString(QWidget*)>([](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("载入图片"), QString(),
                                            QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*)"));
    });
    return asker;
}

void TfrmMatList::showPicture(const QByteArray& jpeg)
{
    QImage image;
    // Decodes JPEG only, the form LoadPictureClick produces. Empty or unreadable bytes clear the
    // label, so the picture of the previous row does not stay beside this one.
    if (jpeg.isEmpty() || !image.loadFromData(jpeg, "JPEG")) {
        MatImage->clear();
        return;
    }
    MatImage->setPixmap(QPixmap::fromImage(image));
}

void TfrmMatList::LoadPictureClick()
{
    const int row = currentRow();
    if (row < 0 || !PictureFileAsker())
        return;
    const QString path = PictureFileAsker()(this);
    if (path.isEmpty())
        return;
    const QImage image(path);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Whatever format was chosen, the picture is encoded anew as JPEG in memory, so a PNG is
    // pending as JPEG bytes too. A file that cannot be read or encoded changes nothing.
    if (image.isNull() || !image.save(&buffer, "JPEG")) {
        ShowMsgBox(QStringLiteral("图片文件无法读取: ") + path, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The picture stays pending until the next save. The persistent index keeps it with its row
    // when rows above are removed, and becomes invalid when the row itself goes.
    m_picture = PendingPicture{QPersistentModelIndex(m_model->index(row, 0)), jpeg, path};
    m_model->setValue(row, QStringLiteral("PictureFile"), path);
    showPicture(jpeg);
}

void TfrmMatList::DeletePictureClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Empty bytes and an empty file name stand for a deletion. It too waits for the next save, and
    // until then RowEntered shows the row without a picture.
    m_picture = PendingPicture{QPersistentModelIndex(m_model->index(row, 0)), {}, {}};
    m_model->setValue(row, QStringLiteral("PictureFile"), QString());
    MatImage->clear();
}

void TfrmMatList::BrowsePictureClick()
{
    const int row = currentRow();
    const QString file = row < 0 ? QString() : m_model->value(row, QStringLiteral("PictureFile")).toString().trimmed();
    // Only a picture goes to the desktop's viewer, never a program.
    if (file.isEmpty() || QImageReader::imageFormat(file).isEmpty())
        return;
    if (LinkOpener())
        LinkOpener()(QUrl::fromLocalFile(file));
}

// Pack units are read whether or not pictures are shown, because a save or a copy needs them. The
// MatID is set only after they have loaded, and a failure clears both, so m_units and m_unitsMatId
// belong together.
void TfrmMatList::RowEntered(int row)
{
    const QString matId = m_model->value(row, QStringLiteral("MatID")).toString().trimmed();
    try {
        m_units = MatListSave::LoadPackUnits(matId);
        m_unitsMatId = matId;
    } catch (const SqlError&) {
        m_units.clear();
        m_unitsMatId.clear();
    }
    if (!chkShowPic->isChecked())
        return;
    // A picture loaded or deleted but not yet saved takes precedence over the stored one.
    if (m_picture && m_picture->row.isValid() && m_picture->row.row() == row) {
        showPicture(m_picture->jpeg);
        return;
    }
    try {
        showPicture(MatListSave::ReadPicture(matId));
    } catch (const SqlError&) {
        MatImage->clear();
    }
}

// --- Batch commands ---

QStringList TfrmMatList::listedCodes(bool all) const
{
    QStringList codes;
    const int current = currentRow();
    // The rows may have been read only in part, so the remaining pages are fetched before the
    // codes are collected. For the current row alone that is not needed; with no current row the
    // result is empty.
    if (all)
        m_model->fetchAll();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (all || r == current)
            codes << m_model->value(r, QStringLiteral("Code")).toString().trimmed();
    return codes;
}

bool TfrmMatList::buildBatchPart(int part)
{
    if (!CheckButtonRight(QStringLiteral("修改")))
        return false;
    Part(part);
    return true;
}

void TfrmMatList::batchSaved(const QString& message)
{
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
    // The batch wrote to the database while the statement stayed the same, so the reload has to be
    // forced.
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmMatList::BatchEditClick()
{
    if (buildBatchPart(m_fieldPart))
        showPanel(pnlField);
}

void TfrmMatList::BatchEditConfirm()
{
    Part(m_fieldPart);
    const QString text = edtField->currentText().trimmed();
    if (text.isEmpty())
        return;
    // The field name is the part before the first space, so an entry such as "Unit 单位" gives Unit.
    // A name typed without a space is taken whole.
    const QString field = text.section(QLatin1Char(' '), 0, 0).trimmed();
    if (!savePendingFirst())
        return;
    // The codes are collected after savePendingFirst, so a code just changed in the list is
    // already stored when the update looks for it. On failure the panel stays open with its input.
    if (!MatListSave::UpdateField(field, edtValue->text(), listedCodes(chkBatchEdit->isChecked())))
        return;
    batchSaved(QStringLiteral("批量更新成功!"));
    pnlField->hide();
}

void TfrmMatList::BatchSeriesClick()
{
    if (buildBatchPart(m_seriesPart))
        showPanel(pnlSeries);
}

void TfrmMatList::BatchSeriesConfirm()
{
    Part(m_seriesPart);
    if (!savePendingFirst())
        return;
    if (!MatListSave::MoveCategory(edtSeriesIDEdit->text(), listedCodes(chkBatch->isChecked())))
        return;
    batchSaved(QStringLiteral("货品分类更新成功!"));
    pnlSeries->hide();
}

// Only notes the wish: the ticks reach the database with the next save, and a second click
// replaces the first. All rows are fetched first, and those without a MatID are left out as not
// stored yet.
void TfrmMatList::CheckAllClick(bool on)
{
    QStringList ids;
    m_model->fetchAll();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QString id = m_model->value(r, QStringLiteral("MatID")).toString().trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    m_ticksOn = on;
    m_tickedIds = ids;
    // Set by hand, since no row of the model has changed and its signals would not do it.
    m_saved = false;
}

void TfrmMatList::RecalcCostClick()
{
    if (!CheckButtonRight(QStringLiteral("修改")))
        return;
    if (ShowMsgBox(QStringLiteral("重新计算成本将根据入库单计算加权成本，然后更新货品档案、库存和销售单的成本!确认继续吗?"),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // The pending edits go first, and if they cannot be saved the recalculation is not started.
    if (!savePendingFirst() || !MatListSave::RecalculateCost())
        return;
    batchSaved(QStringLiteral("更新成功!"));
}

// Writes the mnemonic code of every row anew from its name, replacing codes entered by hand,
// unlike leaveField. The results are ordinary edits and wait for a save.
void TfrmMatList::PinyinClick()
{
    if (gLogin.CurrentUserId != QLatin1String("SysAdmin"))
        return;
    if (ShowMsgBox(QStringLiteral("确定升级拼音代码吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    const int current = currentRow();
    // Painting is held back so the grid is drawn once, not after each row.
    DBGrdData->view()->setUpdatesEnabled(false);
    m_model->fetchAll();
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->setValue(r, QStringLiteral("PYDM"),
                          MatListSave::MnemonicOf(m_model->value(r, QStringLiteral("Name")).toString()));
    DBGrdData->view()->setUpdatesEnabled(true);
    if (current >= 0)
        makeCurrent(current, QStringLiteral("Code"));
}

void TfrmMatList::ShowModalList(QWidget* parent, const QString& rightsText)
{
    auto* list = new TfrmMatList(parent);
    // Given before Create(), so the window already has its rights when it first needs them and
    // RefreshList does not look them up. An empty text leaves that lookup to RefreshList.
    list->RightsText = rightsText;
    list->FunctionId = kGoodsFunction;
    list->Create();
    ShowWindowModal(list);
}
