/*
 * Shows the goods as a list filtered by a category tree, with pages below that edit the current
 * row and its colours, sizes, prices and return rates. RefreshList builds the conditions and runs
 * OpenListQuery; RowWork then loads the detail models and the picture of the current row, and does
 * so again when the user moves to another row. The boxes write into the list model through one
 * data mapper, and saveStyleRow hands the list row, the detail models and a changed picture to
 * StyleSave together. A style not yet saved sits in the list under a placeholder MatID, and its
 * details wait in m_newStyleBuffers while another row is current. Two flags order the work:
 * m_scrollWork holds RowWork back during a reload, and m_listReady tells that the list may be
 * used.
 */
#include "fMatListAll.h"

#include "FetchComboBox.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GridWidthFit.h"
#include "DbSession.h"
#include "Globals.h"
#include "GoodsLabels.h"
#include "GoodsListGrid.h"
#include "GridLayout.h"
#include "MatListAllData.h"
#include "MatListAllPrint.h"
#include "MsgBox.h"
#include "Registry.h"
#include "Rights.h"
#include "SpreadsheetUi.h"
#include "SqlError.h"
#include "StyleSave.h"
#include "ZStringGrid.h"
#include "fBaseData.h"
#include "fBaseList.h"
#include "fCondition.h"
#include "fFormatSetting.h"
#include "fLocate.h"
#include "fMMFFindAll.h"
#include "fSeries.h"
#include "fShowMatImage.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Serves both as the function name for the rights check and, in FormCreate, as the table name
// given to the base for deletes.
const QString kFunction = QStringLiteral("MMF");
// Key of the list's stored layout; the format dialog and the universal query use the same key, so
// the three must change together.
const QString kListLayout = QStringLiteral("frmMatAll");
constexpr int kEmptyWidth = 64;

// The code-table pickers of the record boxes and list columns.
struct Picker {
    const char* field;
    const char* caption;
    const char* table;
    // Up to three column titles. Unused places are null, and PickFor stops at the first null:
    // "Unit" has two titles and shows columns 0 and 1, "Provider" has three and shows 0, 1 and 2.
    const char* titles[3];
    // False keeps the picker out of the list: a double-click or F2 on that list column does
    // nothing, while the box on the page still opens it.
    bool inGrid;
};
// Field and table names are shifted for the Model columns, so a table can't be derived from its
// field: Model1 reads table Model2, Model2 reads Model3 and FaceMat reads Model4.
const Picker kPickers[] = {
    {"Locate1", "库位档案", "Locate1", {"编号", "库位"}, false},
    {"Model1", "选择品牌", "Model2", {"编号", "名称"}, true},
    {"Model2", "选择年份", "Model3", {"编号", "名称"}, true},
    {"FaceMat", "选择面料", "Model4", {"编号", "名称"}, true},
    {"ProductArea", "选择产地", "ProductArea", {"编号", "产地"}, true},
    {"ExecStandard", "选择执行标准", "ExecStandard", {"编号", "执行标准"}, false},
    {"ProductLevel", "选择等级", "ProductLevel", {"编号", "等级"}, true},
    {"Designer", "选择设计师", "Designer", {"编号", "设计师"}, true},
    {"Unit", "单位", "Unit", {"单位", "名称"}, true},
    {"Property1", "选择季节", "Property1", {"编号", "名称"}, true},
    {"Property2", "选择产品成份", "Property2", {"编号", "名称"}, true},
    {"Property3", "选择洗涤说明", "Property3", {"编号", "名称"}, true},
    {"Provider", "供应商清单", "Provider", {"编号", "供应商名称", "拼音代码"}, true},
};

// Looks the field up without regard to case and returns null when it has no code table. The
// pointer goes into the constant array above, so it stays valid and must not be deleted.
const Picker* pickerOf(const QString& field)
{
    for (const Picker& p : kPickers)
        if (field.compare(QLatin1String(p.field), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The boxes whose typed code becomes the name of its code-table row on Enter.
struct Conversion {
    // A pointer to a member, so the table can be constant while the box is looked up in the window
    // at hand with this->*box.
    QLineEdit* TfrmMatListAll::*box;
    const char* table;
};
// The tables must be those kPickers names for the same fields; otherwise a typed code and a picked
// row would take their names from different tables.
const Conversion kConversions[] = {
    {&TfrmMatListAll::edtModel1, "Model2"},
    {&TfrmMatListAll::edtModel2, "Model3"},
    {&TfrmMatListAll::edtFaceMat, "Model4"},
    {&TfrmMatListAll::edtProperty1, "Property1"},
};

// The price boxes and the columns they show, governed by the price rights.
struct PriceBox {
    QLineEdit* TfrmMatListAll::*box;
    const char* field;
};
// The field names are matched against the withheld fields in ApplyPriceRights, so a new price box
// needs its entry here to be hidden along with its column.
const PriceBox kPriceBoxes[] = {
    {&TfrmMatListAll::edtCostPrice, "CostPrice"},   {&TfrmMatListAll::edtBatchPrice, "BatchPrice"},
    {&TfrmMatListAll::edtRetailPrice, "RetailPrice"}, {&TfrmMatListAll::edtDiscount, "Discount"},
    {&TfrmMatListAll::edtDiscountTotal, "DiscountTotal"}, {&TfrmMatListAll::edtQuotePrice, "QuotePrice"},
};

// Text that does not parse, an empty box included, counts as a default Money, so the price
// calculations need no error path of their own.
Money moneyOf(const QString& text)
{
    return Money::parse(text).value_or(Money());
}

DataGrid* newGrid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    return g;
}

// The detail grids, in the order of TfrmMatListAll::Detail: the page each
// sits on, its stored layout (none: its widths only) and the suffix of its
// stored widths.
struct DetailSpec {
    const char* name;
    // A pointer to a member because the pages exist only once buildPages has run; it is resolved
    // when the grid is built.
    QWidget* TfrmMatListAll::*page;
    // Null means that no column layout is stored; loadDetailLayout then loads the widths alone.
    const char* layout;
    const char* suffix;
};
const DetailSpec kDetails[] = {
    {"grdPriceType", &TfrmMatListAll::tabPrice, nullptr, "价格类型"},
    {"grdColor", &TfrmMatListAll::tabColor, "frmMatColor", "颜色组"},
    {"grdSize", &TfrmMatListAll::tabSize, "frmMatSize", "尺码组"},
    {"grdBom", &TfrmMatListAll::tabBom, nullptr, "Bom"},
    {"grdReturnRate", &TfrmMatListAll::tabReturnRate, nullptr, "退货率"},
    {"grdReturnRateP", &TfrmMatListAll::tabReturnRateP, nullptr, "供应商退货率"},
    {"grdAlarm", &TfrmMatListAll::tabAlarm, "frmMatAlarm", "存货报警"},
};

} // namespace

// The order of the steps matters. The models come first because the grids and the mapper take
// them, then buildPages fills m_bound, and only then do the mapping loop and the event filter loop
// run over it. A box bound later would be neither mapped nor watched.
TfrmMatListAll::TfrmMatListAll(QWidget* parent) : TfrmBaseTreeList(parent, OwnGrid::None)
{
    setObjectName(QStringLiteral("frmMatListAll"));
    setWindowTitle(QStringLiteral("货品档案例表"));
    resize(1100, 720);

    // Shown: 返回, 刷新, 查找, 格式, 打印, 导出.
    for (QToolButton* b : {btnNew, btnEdit, btnDel, btnPageSetup})
        b->hide();
    btnRefresh->show();
    setButtonCaption(btnRefresh, QStringLiteral("刷新"));
    btnFormSet = addToolButton(QStringLiteral("btnFormSet"), QStringLiteral("格式"));

    m_model = MatListAllData::NewListModel(this);
    // The list reads a page at a time, ticked or not.
    m_model->setPaged(true);
    m_size = MatListAllData::NewSizeModel(this);
    m_color = new CachedTableModel(QStringLiteral("MMFColor"), QString(), {}, this);
    m_priceType = new CachedTableModel(QStringLiteral("MMFPrice"), QString(), {}, this);
    m_returnRate = new CachedTableModel(QStringLiteral("MMFReturnRate"), QString(), {}, this);
    m_returnRateP = new CachedTableModel(QStringLiteral("MMFReturnRate_P"), QString(), {}, this);
    m_picture = MatListAllData::NewPictureModel(this);
    // The recipe and alarm rows are never read here.
    m_bom = new CachedTableModel(QStringLiteral("Bom"), QString(), {}, this);
    m_alarm = new CachedTableModel(QStringLiteral("mmfalarm"), QString(), {}, this);
    // The tick fields are named before any rows are opened. The colour tick is also what
    // colourChanged watches to refuse an untick.
    m_color->setTickField(QStringLiteral("IsCheck"));
    m_priceType->setTickField(QStringLiteral("IsDiscount"));
    // Covers Size1 to Size20, the widest size set the grid takes, whatever OptSizeWidth says;
    // NewStyle is what limits itself to that option.
    for (int i = 1; i <= 20; ++i)
        m_size->setTickField(QStringLiteral("Size%1").arg(i));

    // Relies on the base having given PanelAll a vertical box layout. The search bar goes in at
    // position 0, above whatever the base put there.
    auto* panel = static_cast<QVBoxLayout*>(PanelAll->layout());
    auto* top = new QWidget(PanelAll);
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(2, 2, 2, 2);
    tl->addWidget(new QLabel(QStringLiteral("款 号"), top));
    // Has no items of its own yet: FormCreate gives it a source, and only to a user with rights to
    // the goods function.
    cbxID = new FetchComboBox(top);
    cbxID->setObjectName(QStringLiteral("cbxID"));
    cbxID->setMinimumWidth(160);
    tl->addWidget(cbxID);
    btnCode = new QToolButton(top);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setText(QStringLiteral("查找"));
    btnCode->setToolTip(QStringLiteral("查找"));
    tl->addWidget(btnCode);
    auto check = [top, tl](const char* name, const QString& text, bool on) {
        auto* c = new QCheckBox(text, top);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        tl->addWidget(c);
        return c;
    };
    chk100 = check("chk100", QStringLiteral("显示前100条记录"), false);
    chkShowPic = check("chkShowPic", QStringLiteral("显示图片"), true);
    chkSingle = check("chkSingle", QStringLiteral("条码单个打印"), false);
    chkColor = check("chkColor", QStringLiteral("新增时默认颜色组为空"), false);
    chkGrid = check("chkGrid", QStringLiteral("新增时,光标定位到表格中"), false);
    // The two boxes are hidden but still in use: readFlags and writeFlags keep their state between
    // sessions, and NewStyle reads them to choose the colour rows and the page to open.
    chkColor->hide();
    chkGrid->hide();
    tl->addStretch(1);
    panel->insertWidget(0, top);

    dbgrdData = newGrid(PanelAll, "dbgrdData", m_model);
    dbgrdData->setToolTip(QStringLiteral("双击鼠标可修改货品"));
    dbgrdData->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdData->header()->setSectionsClickable(true);
    panel->addWidget(dbgrdData, 3);
    buildPages(PanelAll);
    panel->addWidget(pgeData, 2);
    // Builds a page's detail grids when the page is first shown. The connection is made after
    // buildPages, because adding the first tab already emits currentChanged.
    connect(pgeData, &QTabWidget::currentChanged, this, [this](int i) { buildPageGrids(pgeData->widget(i)); });

    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_model);
    // With AutoSubmit a box reaches the model when its editor commits, usually as the focus leaves
    // it. Code that needs the typed text sooner calls submit() itself, as NewStyle and
    // saveStyleRow do.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    for (const auto& [w, field] : m_bound) {
        // Combo boxes are mapped by their text rather than by an index, so a value typed by hand
        // that is not among the items is stored and shown like a listed one.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            m_mapper->addMapping(combo, m_model->fieldColumn(field), "currentText");
        else
            m_mapper->addMapping(w, m_model->fieldColumn(field));
    }

    // The pop-up menu of the tree and the list: the base's items, then the window's.
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    popNew->setEnabled(true);
    // Drops each handler already connected to the item, since the base may have its own; without
    // this one command could run two actions. The same is done for the delete item below.
    disconnect(popNew, &QAction::triggered, nullptr, nullptr);
    connect(popNew, &QAction::triggered, this, [this] { NewStyle(); });
    // No edit command here: the hidden item keeps no key either.
    popEdit->setVisible(false);
    popEdit->setShortcut(QKeySequence());
    popDel->setEnabled(true);
    popDel->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    disconnect(popDel, &QAction::triggered, nullptr, nullptr);
    connect(popDel, &QAction::triggered, this, [this] { DeleteStyle(); });
    popExport->setText(QStringLiteral("导出到Excel"));
    connect(popExport, &QAction::triggered, this, [this] { btnExportClick(); });
    PopupMenu1->addSeparator();
    popSave = add(QStringLiteral("保存"), QKeySequence(Qt::Key_F3), [this] { SaveClick(); });
    popCopy = add(QStringLiteral("另存"), QKeySequence(Qt::Key_F4), [this] { CopyStyle(); });
    popCut = add(QStringLiteral("剪切"), QKeySequence(QStringLiteral("Ctrl+X")), [] {});
    popPaste = add(QStringLiteral("粘贴"), QKeySequence(QStringLiteral("Ctrl+V")), [] {});
    // Key only: out of the menu, the shortcut stays with the window.
    for (QAction* a : {popNew, popEdit, popSave, popDel, popCopy, popCut, popPaste})
        PopupMenu1->removeAction(a);
    popSeries = add(QStringLiteral("货品分类维护"), QKeySequence(QStringLiteral("Ctrl+M")), [this] { SeriesMaintenanceClick(); });
    popFormat = add(QStringLiteral("表头格式设置"), QKeySequence(Qt::Key_F7), [this] { btnFormSetClick(); });
    // The count is taken from the grid at the moment of the click, so repeated clicks add up;
    // setFrozen keeps it from going below zero.
    popFrozenMore = add(QStringLiteral("增加冻结列"), {}, [this] { setFrozen(dbgrdData->frozenColumns() + 1); });
    popFrozenLess = add(QStringLiteral("减少冻结列"), {}, [this] { setFrozen(dbgrdData->frozenColumns() - 1); });
    popLocateEx = add(QStringLiteral("万能查询"), QKeySequence(QStringLiteral("Ctrl+G")), [this] { UniversalQueryClick(); });
    // Labels are printed by the printing code.
    popLabelBatch = add(QStringLiteral("条码批量打印"), {}, [] {});
    popTag = add(QStringLiteral("吊牌打印"), {}, [] {});
    popCheckAll = add(QStringLiteral("全部选中"), {}, [this] { SetAllChecked(true); });
    popCheckNone = add(QStringLiteral("全部不选"), {}, [this] { SetAllChecked(false); });
    popClose = add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    AttachPopup(PopupMenu1, dbgrdData->view());
    tvwData->setToolTip(QStringLiteral("右击鼠标可进入货品分类维护"));

    PrintMenu = new QMenu(this);
    Printing = new MatListAllPrint(this);

    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
    connect(btnCode, &QToolButton::clicked, this, [this] { RefreshList(); });
    // The signal is clicked, not toggled: it fires for the user and not for setChecked, so
    // readFlags can restore a box without causing a reload.
    connect(chk100, &QCheckBox::clicked, this, [this] { RefreshList(); });
    connect(chkColor, &QCheckBox::clicked, this, [this] { RefreshList(); });
    connect(chkShowPic, &QCheckBox::toggled, this, [this] { ShowPicture(); });
    connect(cbxID->lineEdit(), &QLineEdit::returnPressed, this, [this] { RefreshList(); });
    // A click on a node reloads; the keyboard only records the node (the base).
    connect(tvwData, &QTreeWidget::itemClicked, this, [this] {
        // Ignores clicks before the first load and during an export, when m_listReady is false; a
        // reload then would change the rows under the running work.
        if (m_listReady) {
            RefreshList();
            ShowPicture();
        }
    });
    connect(dbgrdData->header(), &QHeaderView::sectionClicked, this, [this](int c) { TitleClick(c); });
    // The view gets a new selection model with each setModel, so this must follow the setModel in
    // newGrid, and a later setModel would leave the connection on the old one.
    connect(dbgrdData->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) { currentChanged(cur, prev); });
    connect(dbgrdData->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { pickInList(i.column()); });
    dbgrdData->onFieldChanged(m_model, this, [this](int row, const QString& f) { fieldChanged(row, f); });
    connect(m_color, &CachedTableModel::fieldChanged, this, [this](int row, const QString& f) { colourChanged(row, f); });
    // textChanged also fires when the mapper fills the box for another row, so the category name
    // follows the row as well as the typing. The shop name below works the same way, and
    // leaveShopBox depends on it.
    connect(edtSeriesID, &QLineEdit::textChanged, this,
            [this](const QString& t) { edtSeriesNM->setText(MatListAllData::SeriesName(t)); });
    connect(EdtDeptID, &QLineEdit::textChanged, this,
            [this](const QString& t) { EdtDeptNM->setText(MatListAllData::ShopName(t)); });
    // A choice from the drop-down goes into the model at once instead of waiting until the focus
    // leaves the box.
    connect(edtName, &QComboBox::activated, this, [this] { m_mapper->submit(); });

    dbgrdData->view()->installEventFilter(this);
    // These filters are installed after the mapper's own, and Qt calls the last installed first.
    // The window therefore sees a key or a focus change before the mapper does; leavePriceBox has
    // to allow for that.
    for (const auto& bound : m_bound)
        bound.first->installEventFilter(this);
    // An editable combo box holds its line edit as a child widget, which receives the
    // double-clicks, so the filter on the combo alone would miss them.
    edtName->lineEdit()->installEventFilter(this);
    MatImage->installEventFilter(this);
}

// Notes the box under its field for three later uses: the mapping, the event filter, and the
// search for the field behind F2 or a double-click. It returns the box so that callers can assign
// and bind in one expression.
QLineEdit* TfrmMatListAll::bind(QLineEdit* edit, const char* field)
{
    m_bound << qMakePair(static_cast<QWidget*>(edit), QString::fromLatin1(field));
    return edit;
}

// Builds the tabs and boxes and records the bound ones in m_bound. The detail pages get just an
// empty layout here; their grids follow in detailGrid.
void TfrmMatListAll::buildPages(QWidget* parent)
{
    pgeData = new QTabWidget(parent);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    auto page = [this](const char* name, const QString& title) {
        auto* w = new QWidget(pgeData);
        w->setObjectName(QString::fromLatin1(name));
        pgeData->addTab(w, title);
        return w;
    };
    tabBasic = page("tabBasic", QStringLiteral("基本属性"));
    tabPrice = page("tabPrice", QStringLiteral("价格管理"));
    tabOther = page("tabOther", QStringLiteral("其它属性"));
    tabColor = page("tabColor", QStringLiteral("颜色组"));
    tabSize = page("tabSize", QStringLiteral("尺码组"));
    tabBom = page("tabBom", QStringLiteral("物料配方"));
    tabReturnRate = page("tabReturnRate", QStringLiteral("客户退换货设置"));
    tabReturnRateP = page("tabReturnRateP", QStringLiteral("供应商退换货设置"));
    tabAlarm = page("tabAlarm", QStringLiteral("存货报警"));
    // A style's colours and sizes are made on their own pages, so those tabs show.
    for (QWidget* hidden : {tabBom, tabReturnRate, tabReturnRateP, tabAlarm})
        pgeData->setTabVisible(pgeData->indexOf(hidden), false);

    auto grid = [](QWidget* w) { return new QGridLayout(w); };
    // A col counts pairs of label and box: col 2 puts the label in grid column 4 and the box in
    // column 5. A null field leaves the box unbound, as with the category name, which is filled
    // from a lookup and never written to the model.
    auto edit = [this](QGridLayout* g, int row, int col, const QString& label, const char* name, const char* field) {
        auto* e = new QLineEdit(g->parentWidget());
        e->setObjectName(QString::fromLatin1(name));
        g->addWidget(new QLabel(label, g->parentWidget()), row, col * 2);
        g->addWidget(e, row, col * 2 + 1);
        return field ? bind(e, field) : e;
    };
    // Takes a box made by the caller, or makes a plain one when c is null; the name box is passed
    // in this way because it has to be a FetchComboBox.
    auto combo = [this](QGridLayout* g, int row, int col, const QString& label, const char* name, const char* field,
                        const QStringList& items, QComboBox* c = nullptr) {
        if (!c)
            c = new QComboBox(g->parentWidget());
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->addItems(items);
        g->addWidget(new QLabel(label, g->parentWidget()), row, col * 2);
        g->addWidget(c, row, col * 2 + 1);
        m_bound << qMakePair(static_cast<QWidget*>(c), QString::fromLatin1(field));
        return c;
    };

    QGridLayout* basic = grid(tabBasic);
    DBEditEh7 = edit(basic, 0, 0, QStringLiteral("款   号"), "DBEditEh7", "KCode");
    edtName = new FetchComboBox(tabBasic);
    combo(basic, 0, 1, QStringLiteral("款  名"), "edtName", "Name", {}, edtName);
    edtName->setToolTip(QStringLiteral("双击可以刷新数据集"));
    edtModel3 = edit(basic, 0, 2, QStringLiteral("配  码"), "edtModel3", "Model3");
    edtModel1 = edit(basic, 1, 0, QStringLiteral("品   牌"), "edtModel1", "Model1");
    edtSeriesID = edit(basic, 1, 1, QStringLiteral("类   别"), "edtSeriesID", "SeriesID");
    edtSeriesNM = edit(basic, 1, 2, QString(), "edtSeriesNM", nullptr);
    edtUnit = edit(basic, 2, 0, QStringLiteral("单  位"), "edtUnit", "Unit");
    edtProperty1 = edit(basic, 2, 1, QStringLiteral("季   节"), "edtProperty1", "Property1");
    edtModel2 = edit(basic, 2, 2, QStringLiteral("年  份"), "edtModel2", "Model2");
    edtFaceMat = edit(basic, 3, 0, QStringLiteral("面  料"), "edtFaceMat", "FaceMat");
    edtLocate1 = edit(basic, 3, 1, QStringLiteral("库   位"), "edtLocate1", "Locate1");
    DBEditEh2 = edit(basic, 3, 2, QStringLiteral("厂商款号"), "DBEditEh2", "ProvCode");
    EdtDeptID = edit(basic, 4, 0, QStringLiteral("所属门店"), "EdtDeptID", "DeptID");
    EdtDeptNM = edit(basic, 4, 1, QString(), "EdtDeptNM", nullptr);
    edtPictureFileName = edit(basic, 4, 2, QString(), "edtPictureFileName", "PictureFileName");
    // The two names are looked up from their codes and the file name is set by loading or deleting
    // a picture, so none of them is typed.
    for (QLineEdit* e : {edtSeriesNM, EdtDeptNM, edtPictureFileName})
        e->setReadOnly(true);
    MatImage = new QLabel(tabBasic);
    MatImage->setObjectName(QStringLiteral("MatImage"));
    MatImage->setToolTip(QStringLiteral("右击可载入相片,建议用JPG图片"));
    MatImage->setMinimumSize(120, 120);
    MatImage->setFrameShape(QFrame::Box);
    MatImage->setAlignment(Qt::AlignCenter);
    MatImage->setScaledContents(m_stretch);
    // The three pairs of label and box fill columns 0 to 5, so the picture stands in column 6 and
    // spans the five rows, 0 to 4.
    basic->addWidget(MatImage, 0, 6, 5, 1);

    QGridLayout* prices = grid(tabPrice);
    edtCostPrice = edit(prices, 0, 0, QStringLiteral("成 本 价"), "edtCostPrice", "CostPrice");
    edtQuotePrice = edit(prices, 0, 1, QStringLiteral("吊 牌 价"), "edtQuotePrice", "QuotePrice");
    edtRetailPrice = edit(prices, 0, 2, QStringLiteral("现    价"), "edtRetailPrice", "RetailPrice");
    edtDiscountTotal = edit(prices, 1, 0, QStringLiteral("折让金额"), "edtDiscountTotal", "DiscountTotal");
    // Not typed: leavePriceBox works it out from the tag price and the current price or the
    // discount.
    edtDiscountTotal->setReadOnly(true);
    edtDiscount = edit(prices, 1, 1, QStringLiteral("折   率%"), "edtDiscount", "Discount");
    edtBatchPrice = edit(prices, 1, 2, QStringLiteral("批 发 价"), "edtBatchPrice", "BatchPrice");
    DBEditEh16 = edit(prices, 2, 0, QStringLiteral("最高库存"), "DBEditEh16", "MaxStock");
    DBEditEh17 = edit(prices, 2, 1, QStringLiteral("最低库存"), "DBEditEh17", "SafeStock");
    DBEditEh4 = edit(prices, 2, 2, QStringLiteral("计提率%"), "DBEditEh4", "SalaryRate");
    DBComboBoxEh2 = combo(prices, 3, 0, QStringLiteral("款式类型"), "DBComboBoxEh2", "CodeType",
                          {QString(), QStringLiteral("普通款"), QStringLiteral("促销款"), QStringLiteral("精品款")});

    QGridLayout* other = grid(tabOther);
    edtProperty2 = edit(other, 0, 0, QStringLiteral("产品成份"), "edtProperty2", "Property2");
    edtProperty3 = edit(other, 0, 1, QStringLiteral("洗涤说明"), "edtProperty3", "Property3");
    DBDateTimeEditEh1 = edit(other, 0, 2, QStringLiteral("启用日期"), "DBDateTimeEditEh1", "BeginDate");
    DBEditEh27 = edit(other, 1, 0, QStringLiteral("备    注"), "DBEditEh27", "Des");
    DBComboBoxEh1 = combo(other, 1, 1, QStringLiteral("状态"), "DBComboBoxEh1", "State",
                          {QStringLiteral("在用"), QStringLiteral("停用"), QStringLiteral("统计积分"),
                           QStringLiteral("不计积分")});
    DBEditEh8 = edit(other, 1, 2, QStringLiteral("助 记 码"), "DBEditEh8", "PYDM");
    edtProductArea = edit(other, 2, 0, QStringLiteral("产地"), "edtProductArea", "ProductArea");
    edtProductLevel = edit(other, 2, 1, QStringLiteral("等级"), "edtProductLevel", "ProductLevel");
    edtDesigner = edit(other, 2, 2, QStringLiteral("设计师"), "edtDesigner", "Designer");
    edtProvider = edit(other, 3, 0, QStringLiteral("生产厂"), "edtProvider", "Provider");
    edtExecStandard = edit(other, 3, 1, QStringLiteral("执行标准"), "edtExecStandard", "ExecStandard");

    // tabPrice is left out because it already has its grid layout, into which detailGrid places
    // the price type grid.
    for (QWidget* page : {tabColor, tabSize, tabBom, tabReturnRate, tabReturnRateP, tabAlarm})
        (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);

    PictureMenu = new QMenu(MatImage);
    mniLoadPicture = PictureMenu->addAction(QStringLiteral("载入图片"), this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("载入图片"), QString(),
            QStringLiteral("All (*.jpg *.jpeg *.bmp *.emf *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                           "Bitmaps (*.bmp);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)"));
        if (!path.isEmpty())
            LoadPictureFile(path);
    });
    mniDeletePicture = PictureMenu->addAction(QStringLiteral("删除图片"), this, [this] { DeletePicture(); });
    mniSavePicture = PictureMenu->addAction(QStringLiteral("图片保存为"), this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("图片保存为"), QString(),
                                                          QStringLiteral("JPEG Image File (*.jpg)"));
        if (!path.isEmpty())
            SavePictureAs(path);
    });
    mniStretch = PictureMenu->addAction(QStringLiteral("自动适应大小"), this, [this] {
        m_stretch = !m_stretch;
        // A checkable action flips its own tick when triggered. Setting the tick from m_stretch
        // makes the menu follow the member, so the two can't drift apart.
        mniStretch->setChecked(m_stretch);
        MatImage->setScaledContents(m_stretch);
    });
    mniStretch->setCheckable(true);
    mniStretch->setChecked(true);
    mniViewPicture = PictureMenu->addAction(QStringLiteral("浏览图片"), this, [this] { ViewPicture(); });
    MatImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MatImage, &QLabel::customContextMenuRequested, this,
            [this](const QPoint& p) { PictureMenu->popup(MatImage->mapToGlobal(p)); });
}

// Sets what the base needs for the tree and for deletes. m_listReady starts false, so tree clicks
// and pictures wait for the first RefreshList, and m_order starts with the default that TitleClick
// may replace.
void TfrmMatListAll::FormCreate()
{
    TfrmBaseTreeList::FormCreate();
    f_tblTree = QStringLiteral("Series");
    f_sTreeKeyField = QStringLiteral("SeriesID");
    f_aTreeFields = {0, 2};
    f_sTreeRule = gSettings.SeriesTreeRule;
    f_sDelTable = kFunction;
    f_sDelKeyField = QStringLiteral("Code");
    m_pictureChanged = false;
    m_listReady = false;
    m_order = MatListAllData::DefaultOrder();
    // Without a session there is nothing to ask for rights or items; the fields above are set all
    // the same.
    if (!CurrentSession())
        return;
    // A super user or a rights string already handed in is enough; the database is asked only when
    // the string is blank. If that query fails, allowed stays false and the two boxes get no
    // source.
    bool allowed = gLogin.IsSuperUser || !RightsText.trimmed().isEmpty();
    if (!allowed) {
        try {
            allowed = CheckFunctionRight(kFunction, RightsText);
        } catch (const SqlError&) {
        }
    }
    // The name and style boxes read their items as the user types or opens them.
    if (allowed) {
        edtName->setSource(MatListAllData::NameList);
        cbxID->setSource(MatListAllData::StyleList);
    }
}

// The order counts. The layouts must be read before RefreshList, which applies the list's layout
// as it opens. ApplyPriceRights comes last because markColumns sets each field's read-only state
// afresh and would make fields editable again that the price rights had locked.
void TfrmMatListAll::FormShow()
{
    TfrmBaseTreeList::FormShow();
    readFlags();
    pgeData->setCurrentWidget(tabBasic);
    LoadLayouts();
    setFrozen(1);
    RefreshList();
    markColumns();
    ApplyPriceRights();
}

// Lists the grids whose widths are to be stored, each with its suffix. Detail grids not built yet
// are left out, so the widths stored for them earlier stay as they are.
QList<QPair<DataGrid*, QString>> TfrmMatListAll::widthGrids() const
{
    QList<QPair<DataGrid*, QString>> grids{{dbgrdData, QStringLiteral("货品")}};
    for (int d = 0; d < DetailCount; ++d)
        if (m_detail[d])
            grids.append({m_detail[d], QString::fromUtf8(kDetails[d].suffix)});
    return grids;
}

// The array is indexed by Detail just as kDetails is, so both must keep the same order: position 1
// is grdColor there and m_color here. The const_cast only undoes the const that the array type
// adds.
CachedTableModel* TfrmMatListAll::detailModel(Detail d) const
{
    const CachedTableModel* const models[DetailCount] = {m_priceType, m_color,       m_size, m_bom,
                                                         m_returnRate, m_returnRateP, m_alarm};
    return const_cast<CachedTableModel*>(models[d]);
}

// Returns the grid, building it on the first call. It must be entered in m_detail before
// loadDetailLayout runs, since that function reads the grid from there.
DataGrid* TfrmMatListAll::detailGrid(Detail d)
{
    if (m_detail[d])
        return m_detail[d];
    QWidget* page = this->*kDetails[d].page;
    auto* g = newGrid(page, kDetails[d].name, detailModel(d));
    m_detail[d] = g;
    // The price boxes use rows 0 to 3 of the page's grid layout, so this grid goes into row 4
    // across the six columns.
    if (d == PriceTypeGrid) {
        // Under the price boxes, hidden.
        static_cast<QGridLayout*>(page->layout())->addWidget(g, 4, 0, 1, 6);
        g->hide();
    } else {
        page->layout()->addWidget(g);
    }
    // Before the window shows, its layouts come with the others.
    if (m_layoutsLoaded)
        loadDetailLayout(d);
    return g;
}

// A page may hold no detail grid, as the basic page does, and then nothing is built. Showing a
// page again is harmless, because detailGrid returns the grid it already has.
void TfrmMatListAll::buildPageGrids(const QWidget* page)
{
    for (int d = 0; d < DetailCount; ++d)
        if (this->*kDetails[d].page == page)
            detailGrid(Detail(d));
}

// The focus sits in a widget inside the grid rather than on the grid itself, hence the test for an
// ancestor. A grid not built yet or a null focus gives false.
bool TfrmMatListAll::focusIn(Detail d, const QWidget* focus) const
{
    return m_detail[d] && focus && m_detail[d]->isAncestorOf(focus);
}

// The window title is part of the key, so changing the title would lose the widths users have
// stored. The suffix tells the grids apart: the colour grid's key ends in the title followed by
// "颜色组".
QString TfrmMatListAll::widthKey(const QString& suffix) const
{
    return gSettings.FormFormatRegPath + windowTitle() + suffix;
}

QString TfrmMatListAll::flagsKey() const
{
    return gSettings.RegBasePath + QStringLiteral("\\对应科目\\") + windowTitle();
}

// A value that was never stored comes back empty or is absent from the list, and both leave the
// box unticked. The names must stand in the same order as in writeFlags, since the values are
// matched by position.
void TfrmMatListAll::readFlags()
{
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, flagsKey(), {QStringLiteral("颜色组"), QStringLiteral("光标定位")}, v,
                        false);
    chkColor->setChecked(v.value(0) == QLatin1String("1"));
    chkGrid->setChecked(v.value(1) == QLatin1String("1"));
}

void TfrmMatListAll::writeFlags()
{
    QStringList v{chkColor->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                  chkGrid->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    ReadWriteRegStrings(RegRoot::CurrentUser, flagsKey(), {QStringLiteral("颜色组"), QStringLiteral("光标定位")}, v,
                        true);
}

// Stores the widths on closing. A grid whose model has no columns was never opened and is skipped,
// so it can't overwrite widths stored earlier.
bool TfrmMatListAll::FormCloseQuery()
{
    TfrmBaseTreeList::FormCloseQuery();
    for (const auto& [grid, suffix] : widthGrids())
        if (grid->model() && grid->model()->columnCount() > 0)
            SaveDBGridWidths(widthKey(suffix), grid);
    return true;
}

void TfrmMatListAll::FormClose()
{
    writeFlags();
    TfrmBaseTreeList::FormClose();
}

// Gives -1 when no cell is current, because an invalid model index has row -1; callers test for
// that.
int TfrmMatListAll::currentRow() const
{
    return dbgrdData->view()->currentIndex().row();
}

// Ignores a row outside the list, so it can be called with row 0 on an empty list. Moving the
// view's index is what starts currentChanged. The qMax falls back to column 0 when the Code column
// is not found, as a negative column would make the index invalid.
void TfrmMatListAll::setCurrentRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        dbgrdData->view()->setCurrentIndex(m_model->index(row, qMax(0, m_model->fieldColumn(QStringLiteral("Code")))));
}

// Reads the list again for the chosen category, the typed style number, the last search and the
// current order. While the model resets and row 0 becomes current, m_scrollWork is false, so the
// details are not loaded in between; RowWork then runs once at the end.
void TfrmMatListAll::RefreshList()
{
    m_scrollWork = false;
    Sql.SelectSql = MatListAllData::SelectText();
    Sql.BaseWhere.clear();
    // Holds the tree node and the typed style number only. The search condition stays in m_findSql
    // and is joined in OpenListQuery, so it remains in force when the user goes to another
    // category.
    Sql.FixedWhere = MatListAllData::FixedWhere(f_sCurID, cbxID->currentText());
    Sql.TailSql = m_order;
    OpenListQuery();
    m_scrollWork = true;
    m_listReady = true;
    RowWork();
}

bool TfrmMatListAll::OpenListQuery()
{
    if (!CurrentSession())
        return false;
    const SqlCondition where = m_findSql && Sql.FixedWhere;
    // Set before the statement is built and opened, so both go by the same setting; 0 is passed
    // when the box is not ticked.
    m_model->setLimit(chk100->isChecked() ? MatListAllData::kTopRows : 0);
    FullSql = m_model->statement(where, m_order);
    // Every reload reads the list again (the forced reload is never cleared).
    Reload.ForceReload = true;
    const bool opened = m_model->open(where, m_order);
    if (!opened)
        return false;
    Reload.Opened(FullSql);
    // A reset model shows every column again: the layout decides once more.
    applyListLayout();
    // Must follow applyListLayout, which decides afresh which columns show; the other way round a
    // withheld price column could appear again.
    ApplyPriceRights();
    dbgrdData->recalcFooter();
    setCurrentRow(0);
    // The mapper is set here directly because currentChanged returns early when the row number is
    // the same as before, while the boxes must show the row just read.
    m_mapper->setCurrentIndex(currentRow());
    return true;
}

// Runs on each move of the current cell. Moves within a row are ignored; on a move to another row
// it deals with an unsaved new style first, then fills the boxes and the details for the row
// reached.
void TfrmMatListAll::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.row() == previous.row())
        return;
    // A new style not yet saved: offer the save; the move happens anyway.
    if (previous.isValid() && previous.row() < m_model->rowCount() && previous.row() == NewStyleRow()) {
        m_mapper->submit(); // what was typed belongs to the style left
        // The goal is remembered by its MatID, not by its row: a successful save reads the list
        // again, after which row numbers may mean other goods.
        const QString target = m_model->value(current.row(), QStringLiteral("MatID")).toString();
        // The save is tried only after Yes. No, Cancel and a failed save all go on to the
        // buffering below, so what was entered is kept in each case.
        if (ShowMsgBox(QStringLiteral("此款号为新增款号,请保存后再进行其它款号的修改\r\r,确认保存吗?"),
                       MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES &&
            saveStyleRow(previous.row())) {
            ShowMsgBox(QStringLiteral("保存成功!"), MB_OK | MB_ICONINFORMATION);
            // The list was read again: on to the row chosen.
            locateGoods(target);
            return;
        }
        // Its buffers wait for the user to come back.
        m_newStyleBuffers = takeStyleBuffers();
    }
    // The mapper goes first, because RowWork reads the category code from its box to find the
    // name.
    m_mapper->setCurrentIndex(current.row());
    RowWork();
}

// Loads what belongs to the current row: the category name, the detail models and the picture.
// Without a current row it empties the five models, so no details of earlier goods stay on show.
void TfrmMatListAll::RowWork()
{
    if (!m_scrollWork)
        return;
    const int row = currentRow();
    edtSeriesNM->setText(MatListAllData::SeriesName(edtSeriesID->text()));
    if (row < 0) {
        for (CachedTableModel* m : {m_size, m_color, m_priceType, m_returnRate, m_returnRateP})
            m->removeAllRows();
        ShowPicture();
        return;
    }
    // Kept trimmed as the style number the row came with; saveStyleRow sets it again after a save.
    m_enteredCode = m_model->value(row, QStringLiteral("KCode")).toString().trimmed();
    const QString id = m_model->value(row, QStringLiteral("MatID")).toString().trimmed();
    // A pending new style keeps its detail rows in the buffers until it is saved.
    if (row == NewStyleRow() && m_newStyleBuffers) {
        // The buffers are used once: the models hold the rows again afterwards, and the buffers
        // are filled anew when the user next leaves the style. A new style without buffers gets
        // neither branch, and NewStyle fills its details itself.
        restoreStyleBuffers(*m_newStyleBuffers);
        m_newStyleBuffers.reset();
    } else if (!id.isEmpty() && id.compare(QLatin1String("NEW"), Qt::CaseInsensitive) != 0) {
        // The size model is opened only when its row could be ensured. If not, the opener below
        // returns false and reopenDetail goes no further.
        const bool sized = MatListAllData::EnsureSizeRow(id);
        reopenDetail(SizeGrid, [&] { return sized && m_size->open(MatListAllData::SizeWhere(id)); });
        openColours(MatListAllData::ColorStatement(id));
        reopenDetail(ReturnRateGrid, [&] { return m_returnRate->openStatement(MatListAllData::ReturnRateStatement(id)); });
        reopenDetail(ReturnRatePGrid, [&] {
            return m_returnRateP->openStatement(MatListAllData::ProviderReturnRateStatement(id));
        });
        reopenDetail(PriceTypeGrid, [&] { return m_priceType->openStatement(MatListAllData::PriceTypeStatement(id)); });
    }
    ShowPicture();
}

// Runs the given opener and brings the grid's look back around it. The opener reports by its
// result whether the model was opened; on false neither the columns nor the widths are touched.
void TfrmMatListAll::reopenDetail(Detail d, const std::function<bool()>& open)
{
    DataGrid* grid = m_detail[d];
    // A grid not built yet takes its layout when it is.
    if (!grid) {
        if (open())
            markDetailColumns(d);
        return;
    }
    // A reopened model resets its view: the widths the user has now stay,
    // and first widths stay first widths, fitted again.
    QList<int> widths;
    QList<bool> held;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        widths << grid->columnWidth(c);
        held << ColumnWidthHeld(grid, c);
    }
    if (!open())
        return;
    markDetailColumns(d);
    // Gives the grid its own column layout once more, since the reset model has lost what the view
    // had been told about its columns.
    if (!grid->columns().isEmpty())
        grid->setColumns(grid->columns());
    // The widths are put back by position, so this needs the same number of columns as before. A
    // model that had none before, or has another number now, takes the stored widths below
    // instead.
    if (!widths.isEmpty() && widths.size() == grid->model()->columnCount()) {
        for (int c = 0; c < widths.size(); ++c)
            held[c] ? grid->setColumnWidth(c, widths[c]) : SetDefaultColumnWidth(grid, c, widths[c]);
        return;
    }
    LoadDBGridWidths(widthKey(QString::fromUtf8(kDetails[d].suffix)), grid, kEmptyWidth);
}

// The bytes are cleared first, so with no row, with pictures switched off or before the list is
// ready the box ends up empty. The picture row is opened as well, because loading or deleting a
// picture writes the file name into it.
void TfrmMatListAll::ShowPicture()
{
    m_pictureBytes.clear();
    const int row = currentRow();
    if (m_listReady && chkShowPic->isChecked() && row >= 0) {
        const QString code = m_model->value(row, QStringLiteral("Code")).toString();
        m_picture->open(MatListAllData::PictureWhere(code));
        m_pictureBytes = MatListAllData::PictureOf(code);
    }
    setPixmapFromBytes();
}

// Bytes that can't be decoded empty the box just as no bytes do; the bytes themselves are left
// alone.
void TfrmMatListAll::setPixmapFromBytes()
{
    QPixmap pixmap;
    if (!m_pictureBytes.isEmpty() && DecodeGoodsPicture(m_pictureBytes, pixmap))
        MatImage->setPixmap(pixmap);
    else
        MatImage->clear();
}

// Puts a picture file on show and holds it for the next save. Whatever format was read, the bytes
// kept are JPEG. A file that can't be read is reported and leaves the present picture and flag
// unchanged. Nothing is stored here: saveStyleRow hands the bytes over because m_pictureChanged is
// set.
bool TfrmMatListAll::LoadPictureFile(const QString& path)
{
    QImage image;
    if (!image.load(path)) {
        ShowMsgBox(QStringLiteral("图片文件无法读取!"), MB_OK | MB_ICONERROR);
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    m_pictureBytes = bytes;
    m_pictureChanged = true;
    MatImage->setPixmap(QPixmap::fromImage(image));
    const int row = currentRow();
    // The picture row is not open if pictures were switched off when the goods became current, so
    // it is opened now to take the file name.
    if (!m_picture->isOpen() && row >= 0)
        m_picture->open(MatListAllData::PictureWhere(m_model->value(row, QStringLiteral("Code")).toString()));
    const QString file = QFileInfo(path).absoluteFilePath();
    // Goods may have no picture row yet; the name then goes into the list row alone.
    if (m_picture->rowCount() > 0)
        m_picture->setValue(0, QStringLiteral("PictureFileName"), file);
    if (row >= 0)
        m_model->setValue(row, QStringLiteral("PictureFileName"), file);
    return true;
}

// Sets the changed flag with no bytes, so the save is handed an empty picture. That differs from
// an unchanged one, for which the request's picture is left unset.
void TfrmMatListAll::DeletePicture()
{
    m_pictureChanged = true;
    m_pictureBytes.clear();
    MatImage->clear();
    if (m_picture->rowCount() > 0)
        m_picture->setValue(0, QStringLiteral("PictureFileName"), QString());
    if (currentRow() >= 0)
        m_model->setValue(currentRow(), QStringLiteral("PictureFileName"), QString());
}

// Writes the pixmap on show, not the stored bytes. With no format given, Qt takes it from the
// file's extension, so a name ending in .jpg gives a JPEG and a name without a known extension
// fails with the message.
bool TfrmMatListAll::SavePictureAs(const QString& path)
{
    const QPixmap pixmap = MatImage->pixmap();
    if (pixmap.isNull() || !pixmap.save(path)) {
        ShowMsgBox(QStringLiteral("图片保存失败!"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Opens the file named in the row with the program the system has for it, not the bytes on show,
// so the path must exist on this computer.
void TfrmMatListAll::ViewPicture()
{
    const int row = currentRow();
    const QString file = row < 0 ? QString() : m_model->value(row, QStringLiteral("PictureFileName")).toString().trimmed();
    if (!file.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TfrmMatListAll::LoadLayouts()
{
    // The list's layout is read here and given to the grid as the list opens
    // (once, with the stored widths); an open list takes it at once.
    m_listLayout = WithRowCountFooter(GridColumnsFromFormStyle(kListLayout, dbgrdData));
    if (m_listReady)
        applyListLayout();
    // From now on detailGrid loads the layout itself when it builds a grid; the loop below serves
    // those built earlier.
    m_layoutsLoaded = true;
    for (int d = 0; d < DetailCount; ++d)
        if (m_detail[d])
            loadDetailLayout(Detail(d));
}

void TfrmMatListAll::applyListLayout()
{
    ApplyGridLayout(dbgrdData, m_listLayout, widthKey(QStringLiteral("货品")), kEmptyWidth);
}

// The layout comes first and the stored widths after it, so the widths are set on the columns the
// layout leaves. The grid must already be in m_detail.
void TfrmMatListAll::loadDetailLayout(Detail d)
{
    const DetailSpec& spec = kDetails[d];
    if (spec.layout)
        SetupGridFromFormStyle(QString::fromLatin1(spec.layout), m_detail[d]);
    LoadDBGridWidths(widthKey(QString::fromUtf8(spec.suffix)), m_detail[d], kEmptyWidth);
}

// Sets each field either way, so a field no longer among the read-only ones becomes editable
// again. That also lifts the lock set by ApplyPriceRights, which therefore has to run after this.
void TfrmMatListAll::markColumns()
{
    const QStringList readOnly = MatListAllData::ReadOnlyFields(gSettings.OptBarCodeRule);
    for (const QString& f : m_model->fieldNames())
        m_model->setReadOnly(f, readOnly.contains(f, Qt::CaseInsensitive));
    ShadeColumns(readOnly, dbgrdData);
}

QStringList TfrmMatListAll::WithheldPriceFields() const
{
    if (!CheckRights)
        return {};
    // The leading :: picks the free function of the same name; without it the compiler would find
    // this member, which takes no arguments. The result is then widened by the price kinds, so
    // withholding one price can withhold further fields of its kind.
    return WithheldWithKinds(::WithheldPriceFields(RightsText, gLogin.IsSuperUser, MatListAllData::PriceRights()),
                             GoodsLabels::GoodsPriceKinds());
}

// Hides the boxes and list columns of withheld prices. It runs after each opening of the list and
// after each change of layout, because both may bring the columns back. A super user, or a window
// that does not check rights, is left untouched.
void TfrmMatListAll::ApplyPriceRights()
{
    if (gLogin.IsSuperUser || !CheckRights)
        return;
    const QStringList withheld = WithheldPriceFields();
    bool hiding = false;
    for (const PriceBox& p : kPriceBoxes) {
        const QString field = QString::fromLatin1(p.field);
        const bool shown = !withheld.contains(field, Qt::CaseInsensitive);
        ShowPriceBox(this->*p.box, shown);
        if (shown)
            continue;
        // The flag makes the lock run once, at the first withheld price, however many follow. With
        // nothing withheld, the fields stay as markColumns left them.
        if (!hiding) {
            // Hiding prices leaves no list cell editable.
            for (const QString& f : m_model->fieldNames())
                m_model->setReadOnly(f, true);
            hiding = true;
        }
        // A withheld field may be absent from the layout; the column is then negative and there is
        // nothing to hide.
        const int c = dbgrdData->columnOfField(field);
        if (c >= 0)
            dbgrdData->view()->setColumnHidden(c, true);
    }
    pgeData->setTabVisible(pgeData->indexOf(tabPrice), MatListAllData::PricePageVisible(RightsText, false));
}

void TfrmMatListAll::setFrozen(int count)
{
    // Taking one away at zero would give -1; the lower bound keeps it at 0.
    dbgrdData->setFrozenColumns(qMax(0, count));
}

void TfrmMatListAll::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    // The grid with the focus, when it has a layout of its own; else the list.
    std::optional<Detail> detail;
    // A click on a tool button does not take the focus by default, so this still names the grid
    // the user was working in.
    QWidget* f = focusWidget();
    // Only details with a layout name in kDetails may be listed, as that name is passed to the
    // dialog below.
    for (Detail d : {SizeGrid, ColorGrid, AlarmGrid})
        if (focusIn(d, f))
            detail = d;
    if (detail) {
        // The widths are stored before the dialog opens, because confirming it loads them back;
        // changes the user made since the window opened would otherwise be lost.
        SaveDBGridWidths(widthKey(QString::fromUtf8(kDetails[*detail].suffix)), m_detail[*detail]);
        ShowFormatSetting(QString::fromLatin1(kDetails[*detail].layout), this);
    } else {
        SaveDBGridWidths(widthKey(QStringLiteral("货品")), dbgrdData);
        ShowFormatSetting(kListLayout, this);
    }
    if (gDialog.DialogConfirmed == 1) {
        if (!detail) {
            LoadLayouts();
            markColumns();
        } else {
            loadDetailLayout(*detail);
        }
    }
    ApplyPriceRights();
}

// The new order is kept in m_order and the list is read again, so the database sorts. Sorting the
// loaded rows would not do, since the list is read a page at a time.
void TfrmMatListAll::TitleClick(int modelColumn)
{
    // One title at a time carries a marker.
    ClickOrderTitle(dbgrdData, modelColumn, m_markers, true, &MatListAllData::SortOrder, [this](const QString& order) {
        m_order = order;
        RefreshList();
    });
}

// Leaving the dialog without a search keeps the earlier condition. A new one replaces it and stays
// in force for later reloads, whichever category is chosen.
void TfrmMatListAll::btnLocateClick()
{
    TfrmBaseTreeList::btnLocateClick();
    if (!RunFindDialog(new TfrmMMFFindAll(this)))
        return;
    m_findSql = gDialog.FindConditionSql;
    RefreshList();
}

// Shares m_findSql with the ordinary search, so the later of the two replaces the earlier and they
// are never combined. If the condition fields can't be prepared, the dialog is not shown and the
// list stays as it is.
void TfrmMatListAll::UniversalQueryClick()
{
    const QString select = MatListAllData::SelectText();
    try {
        PrepareConditionFields(kListLayout, select, MatListAllData::ConditionType);
    } catch (const SqlError&) {
        return;
    }
    TfrmCondition::ShowCondition(kListLayout, select);
    if (gDialog.DialogConfirmed != 1)
        return;
    m_findSql = gDialog.FindConditionSql;
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmMatListAll::btnExportClick()
{
    if (!CheckButtonRight(btnExport))
        return;
    ExportToExcel();
}

SheetResult TfrmMatListAll::ExportToExcel()
{
    const SheetExport s =
        GridSheet(dbgrdData, windowTitle(), QStringLiteral("KVSoft_软件"), MatListAllData::NumericField);
    // While the flag is false a click on the tree does not reload the list, so the rows stay put
    // during the export.
    m_listReady = false;
    const SheetResult r = ExportSheetWithProgress(this, s);
    m_listReady = true;
    return r;
}

void TfrmMatListAll::btnPrintClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    PrintMenu->popup(btnPrint->mapToGlobal(QPoint(0, btnPrint->height())));
}

bool TfrmMatListAll::FillLabelQueue()
{
    return Printing->FillLabelQueue();
}

bool TfrmMatListAll::FillTagQueue()
{
    return Printing->FillTagQueue();
}

QString TfrmMatListAll::SizeCaption(int sizeColumn) const
{
    return Printing->SizeCaption(sizeColumn);
}

void TfrmMatListAll::SeriesMaintenanceClick()
{
    // The tree is read again only when the maintenance window reports true, with the settings made
    // in FormCreate.
    if (TfrmSeries::Maintain(this))
        LoadTree(tvwData, f_tblTree, f_aTreeFields, f_sTreeRule);
}

void TfrmMatListAll::SetAllChecked(bool on)
{
    // The list is paged, so the rows not loaded yet must be fetched first; otherwise only those
    // scrolled to so far would be ticked.
    m_model->fetchAll();
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->setValue(r, QStringLiteral("IsCheck"), on ? QStringLiteral("1") : QStringLiteral("0"));
    setCurrentRow(0);
}

// Opens the picker that fits the field and writes the choice into the current row, from where the
// mapped box takes it. True means that a value was written; no row, a field without a picker or a
// cancelled dialog gives false.
bool TfrmMatListAll::PickFor(const QString& field)
{
    const int row = currentRow();
    if (row < 0 || field.isEmpty())
        return false;
    // The pickers leave their choice in this shared variable. Clearing it first means that an
    // empty value afterwards stands for nothing picked, and no earlier choice can slip in.
    gDialog.PickedValue.clear();
    QString column = field;
    if (field.compare(QLatin1String("SeriesID"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("SeriesName"), Qt::CaseInsensitive) == 0) {
        TfrmSeries tree(this);
        tree.f_bPickMode = true;
        tree.exec();
        // A pick started on the category name is stored under the code, because the name is only
        // looked up from it.
        column = QStringLiteral("SeriesID");
    } else if (field.compare(QLatin1String("DeptID"), Qt::CaseInsensitive) == 0) {
        TfrmLocate tree(this);
        tree.f_bPickMode = true;
        tree.exec();
    } else if (const Picker* p = pickerOf(field)) {
        const QString table = QString::fromLatin1(p->table);
        const QString key = MatListAllData::CodeKey(table);
        QStringList titles;
        QList<int> shown;
        for (int i = 0; i < 3 && p->titles[i]; ++i) {
            titles << QString::fromUtf8(p->titles[i]);
            shown << i;
        }
        const bool provider = table == QLatin1String("Provider");
        // The dialog has this window as its parent, yet it is deleted when the pointer goes out of
        // scope; a QObject leaves its parent's list on destruction, so it is not deleted twice.
        // The provider table has a dialog class of its own and passes its key where the others
        // pass "Name".
        std::unique_ptr<TfrmBaseData> picker(provider ? new TfrmBaseDataMMF(this) : new TfrmBaseData(this));
        picker->SetTable(QString::fromUtf8(p->caption), key, provider ? key : QStringLiteral("Name"), 1, table);
        picker->FillList(titles, shown);
        picker->exec();
        // Takes the spelling from the table, since the field may have come in another case and the
        // test for Locate1 below is exact.
        column = QString::fromLatin1(p->field);
    } else {
        return false;
    }
    const QString value = gDialog.PickedValue;
    // For Locate1 a value of blanks counts as nothing picked; the other columns take such a value
    // as it is.
    if (value.isEmpty() || (column == QLatin1String("Locate1") && value.trimmed().isEmpty()))
        return false;
    m_model->setValue(row, column, value);
    return true;
}

void TfrmMatListAll::pickInList(int modelColumn)
{
    const QString field = dbgrdData->fieldName(modelColumn);
    const Picker* p = pickerOf(field);
    // The category is tested by name because it has no entry in kPickers: it is picked from its
    // tree.
    if ((p && p->inGrid) || field.compare(QLatin1String("SeriesID"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("SeriesName"), Qt::CaseInsensitive) == 0)
        PickFor(field);
}

// Follows up an edit in the list model: a new current price sets the discount, and a changed style
// number may be refused. Bulk writes made under a Suspend, such as those in CopyStyle, pass
// without effect.
void TfrmMatListAll::fieldChanged(int row, const QString& field)
{
    if (m_model->notificationsSuspended())
        return;
    if (field.compare(QLatin1String("RetailPrice"), Qt::CaseInsensitive) == 0) {
        const auto discount = MatListAllData::DiscountOfRetail(
            moneyOf(m_model->value(row, QStringLiteral("QuotePrice")).toString()),
            moneyOf(m_model->value(row, QStringLiteral("RetailPrice")).toString()));
        // The discount can be missing as a result, and the old one then stays. It is written here
        // with two decimals; leaving the price box writes it again with four.
        if (discount) {
            CachedTableModel::Suspend quiet(*m_model);
            m_model->setValue(row, QStringLiteral("Discount"), discount->toString(2));
        }
    } else if (field.compare(QLatin1String("KCode"), Qt::CaseInsensitive) == 0 && gSettings.OptNotModifyCode) {
        QString stored;
        const QString refusal = MatListAllData::RenameRefusal(m_model->value(row, QStringLiteral("MatID")).toString(),
                                                              m_model->value(row, QStringLiteral("KCode")).toString(),
                                                              stored);
        if (!refusal.isEmpty()) {
            ShowMsgBox(refusal, MB_OK | MB_ICONINFORMATION);
            // Putting the old number back is itself a change of KCode; without the Suspend it
            // would run this check again.
            CachedTableModel::Suspend quiet(*m_model);
            m_model->setValue(row, QStringLiteral("KCode"), stored);
        }
    }
}

// Works out the dependent figures when the user leaves a price box. After the discount, the
// current price and the reduction follow; after the tag price or the current price, the reduction
// and the discount follow. The tag price itself is never calculated.
void TfrmMatListAll::leavePriceBox(QLineEdit* box)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // This window's filter sees the focus leave before the mapper has stored the text, so the text
    // is submitted here by hand.
    m_mapper->submit();
    const Money tag = moneyOf(edtQuotePrice->text());
    // Starts after the submit, so the typed price still gets its normal follow-up. From here on,
    // writing RetailPrice must not run fieldChanged, which would replace the discount the user has
    // just typed.
    CachedTableModel::Suspend quiet(*m_model);
    if (box == edtDiscount) {
        const auto r = MatListAllData::LeaveDiscount(tag, moneyOf(edtDiscount->text()));
        m_model->setValue(row, QStringLiteral("RetailPrice"), r.retailPrice.toString(2));
        m_model->setValue(row, QStringLiteral("DiscountTotal"), r.discountTotal.toString(4));
    } else {
        const auto r = MatListAllData::LeavePrice(tag, moneyOf(edtRetailPrice->text()));
        m_model->setValue(row, QStringLiteral("DiscountTotal"), r.discountTotal.toString(4));
        m_model->setValue(row, QStringLiteral("Discount"), r.discount.toString(4));
    }
}

// Tells an unknown shop by its name box, which follows each change of the code and stays empty
// when no shop is found. An empty code is allowed. Since the code is cleared before the focus
// returns, leaving the box again does not repeat the message.
void TfrmMatListAll::leaveShopBox()
{
    const int row = currentRow();
    if (row < 0 || EdtDeptID->text().trimmed().isEmpty() || !EdtDeptNM->text().trimmed().isEmpty())
        return;
    ShowMsgBox(QStringLiteral("不存在此门店编号，请重新输入！"), MB_OK | MB_ICONINFORMATION);
    m_model->setValue(row, QStringLiteral("DeptID"), QString());
    EdtDeptID->clear();
    EdtDeptID->setFocus();
}

// Text for which the table has no name stays as typed, so a name entered directly is not lost. The
// new text reaches the model when the focus moves on, which the caller does next.
void TfrmMatListAll::convertCode(QLineEdit* box)
{
    for (const Conversion& c : kConversions)
        if (this->*c.box == box) {
            const QString name = MatListAllData::CodeName(QString::fromLatin1(c.table), box->text());
            if (!name.isEmpty())
                box->setText(name);
        }
}

// Returning true swallows an event. Focus changes are handled here but still passed on, so the
// mapper gets to store the text of the box being left.
bool TfrmMatListAll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MatImage && event->type() == QEvent::MouseButtonDblClick) {
        mniLoadPicture->trigger();
        return true;
    }
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl carry no printable text, so shortcuts get through even when the list is
        // empty, as do the arrow keys and F2.
        const bool typing = !k->text().isEmpty() && k->text().at(0).isPrint();
        const bool guarded = watched == dbgrdData->view() || watched == DBEditEh7 || watched == edtName ||
                             watched == edtName->lineEdit() || watched == edtModel1;
        // With an empty list there is no row to take the input, so typing and erasing are stopped
        // with a hint to add goods first.
        if (guarded && m_model->rowCount() == 0 &&
            (typing || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace)) {
            ShowMsgBox(QStringLiteral("请单击[新增],再输入数据!"), MB_OK | MB_ICONINFORMATION);
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            if (watched == dbgrdData->view()) {
                pickInList(dbgrdData->view()->currentIndex().column());
                return true;
            }
            for (const auto& [bw, f] : m_bound)
                if (bw == w) {
                    PickFor(f);
                    return true;
                }
        }
        if (watched != dbgrdData->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                convertCode(e);
            // Enter works like Tab in the boxes. The code is converted before the move, so that
            // leaving the box stores the name and not the code. In the list Enter keeps its usual
            // meaning.
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && w) {
        // The name box has no code table; a double-click there drops its fetched names so that
        // they are read afresh.
        for (const auto& [bw, f] : m_bound)
            if (bw == w && w != edtName) {
                PickFor(f);
                return true;
            }
        if (watched == edtName->lineEdit()) {
            edtName->forgetItems();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == edtQuotePrice || watched == edtRetailPrice || watched == edtDiscount)
            leavePriceBox(static_cast<QLineEdit*>(watched));
        else if (watched == EdtDeptID)
            leaveShopBox();
    }
    return TfrmBaseTreeList::eventFilter(watched, event);
}

// --- Styles ---

namespace {

// The value is trimmed, so codes padded with blanks compare equal to those without.
QString cell(const CachedTableModel* m, int row, const char* field)
{
    return m->value(row, QString::fromLatin1(field)).toString().trimmed();
}

// Copies the rows field by field, so they outlive the next opening of the model.
QList<QVariantMap> rowsOf(const CachedTableModel* m)
{
    QList<QVariantMap> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QVariantMap v;
        for (const QString& f : m->fieldNames())
            v.insert(f, m->value(r, f));
        rows << v;
    }
    return rows;
}

} // namespace

// Finds the unsaved style by its placeholder MatID instead of remembering a row number, which
// would go wrong as soon as rows are added or removed above it. It returns -1 when there is none.
int TfrmMatListAll::NewStyleRow() const
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (cell(m_model, r, "MatID").compare(StyleSave::kNewId, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void TfrmMatListAll::openColours(const SqlCondition& statement)
{
    reopenDetail(ColorGrid, [&] { return m_color->openStatement(statement); });
}

// Runs after each opening of a detail model. Details without an entry in the list, such as the
// sizes, keep the state they have.
void TfrmMatListAll::markDetailColumns(Detail d)
{
    // Only the tick of a colour, the prices and the rates are edited.
    const QList<QPair<Detail, QStringList>> editable{
        {ColorGrid, {QStringLiteral("IsCheck")}},
        {PriceTypeGrid, {QStringLiteral("Price"), QStringLiteral("Discount"), QStringLiteral("IsDiscount")}},
        {ReturnRateGrid, {QStringLiteral("ReturnRate"), QStringLiteral("ExchRate")}},
        {ReturnRatePGrid, {QStringLiteral("ReturnRate"), QStringLiteral("ExchRate")}}};
    for (const auto& [g, fields] : editable)
        if (g == d) {
            CachedTableModel* m = detailModel(d);
            for (const QString& f : m->fieldNames())
                m->setReadOnly(f, !fields.contains(f, Qt::CaseInsensitive));
        }
}

// Prepares the five detail models for a style that has no id yet. The size model is opened without
// rows and then given one row under the placeholder id; the others take their rows from the
// statements passed in.
void TfrmMatListAll::fillNewStyleBuffers(const QVariantMap& size, const SqlCondition& colours,
                                         const SqlCondition& prices, const SqlCondition& returnRates,
                                         const SqlCondition& providerReturnRates)
{
    reopenDetail(SizeGrid, [&] {
        if (!m_size->open(StyleSave::NoSizeRow()))
            return false;
        QVariantMap v = size;
        v.insert(QStringLiteral("MatID"), StyleSave::kNewId);
        m_size->appendRow(v);
        return true;
    });
    openColours(colours);
    reopenDetail(PriceTypeGrid, [&] { return m_priceType->openStatement(prices); });
    reopenDetail(ReturnRateGrid, [&] { return m_returnRate->openStatement(returnRates); });
    reopenDetail(ReturnRatePGrid, [&] { return m_returnRateP->openStatement(providerReturnRates); });
}

TfrmMatListAll::StyleBuffers TfrmMatListAll::takeStyleBuffers() const
{
    // The braces fill StyleBuffers by position, so this order must match its members.
    return {rowsOf(m_size), rowsOf(m_color), rowsOf(m_priceType), rowsOf(m_returnRate), rowsOf(m_returnRateP)};
}

// Opens each model with its columns but no rows and then appends the rows kept earlier. With the
// plain statements the default rows would come in too, beside the kept ones. The false passed for
// the colours has no effect on rows, as NoRows leaves none. Without a size row value(0) gives an
// empty map.
void TfrmMatListAll::restoreStyleBuffers(const StyleBuffers& b)
{
    fillNewStyleBuffers(b.size.value(0), StyleSave::NoRows(StyleSave::NewColourStatement(false)),
                        StyleSave::NoRows(StyleSave::NewPriceTypeStatement()),
                        StyleSave::NoRows(StyleSave::NewReturnRateStatement()),
                        StyleSave::NoRows(StyleSave::NewProviderReturnRateStatement()));
    const QList<QPair<CachedTableModel*, const QList<QVariantMap>*>> sets{
        {m_color, &b.colours}, {m_priceType, &b.prices}, {m_returnRate, &b.returnRates},
        {m_returnRateP, &b.providerReturnRates}};
    for (const auto& [model, rows] : sets)
        for (const QVariantMap& r : *rows)
            model->appendRow(r);
}

// Adds an empty style at the end of the list and makes it current. True means that a new row
// stands ready, which CopyStyle relies on. It returns false without the right, when an unsaved
// style waits in another row, or when saving the present edits fails.
bool TfrmMatListAll::NewStyle()
{
    if (!CheckButtonRight(QStringLiteral("新增")))
        return false;
    // One style is prepared at a time: go back to it.
    const int pending = NewStyleRow();
    if (pending >= 0 && pending != currentRow()) {
        // The move runs RowWork, which brings the waiting details back from the buffers.
        setCurrentRow(pending);
        return false;
    }
    // Edits of the row shown are saved first; a row without edits is left as it is.
    m_mapper->submit();
    int row = currentRow();
    const bool edited = row >= 0 && (m_model->isRowPending(row) || m_size->hasEditedRows() ||
                                     m_color->hasEditedRows() || m_priceType->hasEditedRows() ||
                                     m_returnRate->hasEditedRows() || m_returnRateP->hasEditedRows() ||
                                     m_pictureChanged);
    if (edited && !cell(m_model, row, "MatID").isEmpty() && !SaveStyle())
        return false;
    // The new style starts with the size set of the goods shown.
    QVariantMap size;
    // Copies SizeIndex and the columns Size1 up to the width set: with a width of 10, Size10 is
    // copied and Size11 is not. SizeIndex has to be named because "Index" converts to 0, which the
    // number test rejects. The model is read after the save above, since saving reopens it.
    if (m_size->rowCount() > 0)
        for (const QString& f : m_size->fieldNames())
            if (f.compare(QLatin1String("SizeIndex"), Qt::CaseInsensitive) == 0 ||
                (f.startsWith(QLatin1String("Size"), Qt::CaseInsensitive) && f.mid(4).toInt() > 0 &&
                 f.mid(4).toInt() <= gSettings.OptSizeWidth))
                size.insert(f, m_size->value(0, f));
    // Done before the move to the new row, where RowWork would otherwise restore old buffers into
    // it.
    m_newStyleBuffers.reset();
    row = m_model->appendRow(StyleSave::NewStyleRow(f_sCurID, gLogin.HomeLocateId));
    dbgrdData->view()->setCurrentIndex(m_model->index(row, qMax(0, m_model->fieldColumn(QStringLiteral("KCode")))));
    // Filled after the move: RowWork loads no details for a row under the placeholder id, so what
    // is put in here stays.
    fillNewStyleBuffers(size, StyleSave::NewColourStatement(chkColor->isChecked()), StyleSave::NewPriceTypeStatement(),
                        StyleSave::NewReturnRateStatement(), StyleSave::NewProviderReturnRateStatement());
    pgeData->setCurrentWidget(tabBasic);
    if (chkGrid->isChecked()) {
        pgeData->setCurrentWidget(tabColor);
        dbgrdData->view()->setFocus();
    } else {
        DBEditEh7->setFocus();
    }
    return true;
}

bool TfrmMatListAll::SaveStyle()
{
    return saveStyleRow(currentRow());
}

void TfrmMatListAll::SaveClick()
{
    if (CheckButtonRight(QStringLiteral("保存")) && SaveStyle())
        ShowMsgBox(QStringLiteral("保存成功!"), MB_OK | MB_ICONINFORMATION);
}

// Saves one row with its details and picture. On failure it changes nothing more, so the edits,
// buffers and picture remain for another try. On success the list is read again and the saved
// goods are made current.
bool TfrmMatListAll::saveStyleRow(int row)
{
    if (row < 0)
        return false;
    // When currentChanged calls, the view already stands on another row, but the mapper has not
    // moved yet, so the boxes are written to the row being saved.
    m_mapper->submit();
    StyleSave::Request r;
    r.row = row;
    r.buffers = {m_color, m_size, m_priceType, m_returnRate, m_returnRateP};
    r.selectedSeries = f_sCurID;
    // Left unset when the picture was not touched; an empty picture in the request therefore means
    // a deleted one.
    if (m_pictureChanged)
        r.picture = m_pictureBytes;
    r.barcodeRule = gSettings.OptBarCodeRule;
    r.sizeWidth = gSettings.OptSizeWidth;
    const StyleSave::Result saved = StyleSave::Save(*m_model, r);
    if (!saved.ok)
        return false;
    m_pictureChanged = false;
    m_newStyleBuffers.reset();
    RefreshList();
    // Found by id because the save may have given a new one and the order may have moved the row.
    locateGoods(saved.matId);
    // Set after the move, which takes the number from whichever row became current; the saved
    // goods may not be among the rows shown.
    m_enteredCode = saved.styleCode;
    return true;
}

// Searches the rows loaded so far. If the goods are not among them the current row stays, which
// after a reload is the first one.
void TfrmMatListAll::locateGoods(const QString& matId)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (cell(m_model, r, "MatID").compare(matId.trimmed(), Qt::CaseInsensitive) == 0) {
            setCurrentRow(r);
            return;
        }
}

void TfrmMatListAll::CopyStyle()
{
    const int row = currentRow();
    const QString source = row < 0 ? QString() : cell(m_model, row, "MatID");
    if (StyleSave::IsUnsavedId(source)) {
        ShowMsgBox(QStringLiteral("当前无有效记录或未存盘,不能根据其生成新记录."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定根据当前记录生成新的货品档案吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // The values are taken before NewStyle, which may save and reload the list and so make the row
    // number invalid. MatID is left out so that the copy keeps its placeholder id, and BarCode so
    // that it does not repeat the source's.
    QVariantMap values;
    for (const QString& f : m_model->fieldNames())
        if (f.compare(QLatin1String("MatID"), Qt::CaseInsensitive) != 0 &&
            f.compare(QLatin1String("BarCode"), Qt::CaseInsensitive) != 0)
            values.insert(f, m_model->value(row, f));
    if (!NewStyle())
        return;
    const int copy = currentRow();
    {
        // Without this, writing the style number could bring up the rename check, and writing the
        // price would recalculate the discount just copied.
        CachedTableModel::Suspend quiet(*m_model);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            m_model->setValue(copy, it.key(), it.value());
    }
    // The values were written quietly, so the mapper is set to the same row once more to fill the
    // boxes from the model.
    m_mapper->setCurrentIndex(copy);
    // The source's size set came with the new style; its colours, rates and prices too.
    openColours(MatListAllData::ColorStatement(source));
    reopenDetail(PriceTypeGrid, [&] { return m_priceType->openStatement(MatListAllData::PriceTypeStatement(source)); });
    reopenDetail(ReturnRateGrid, [&] { return m_returnRate->openStatement(MatListAllData::ReturnRateStatement(source)); });
    reopenDetail(ReturnRatePGrid, [&] {
        return m_returnRateP->openStatement(MatListAllData::ProviderReturnRateStatement(source));
    });
}

// What is deleted depends on the focus: a colour, a row of the rates or the recipe, or else the
// whole style. The rate and recipe rows are removed from their models without a question.
void TfrmMatListAll::DeleteStyle()
{
    if (!CheckButtonRight(QStringLiteral("删除")))
        return;
    QWidget* focus = focusWidget();
    if (focusIn(ColorGrid, focus)) {
        deleteColour();
        return;
    }
    for (Detail d : {ReturnRateGrid, ReturnRatePGrid, BomGrid})
        if (focusIn(d, focus)) {
            detailModel(d)->removeRowAt(m_detail[d]->view()->currentIndex().row());
            return;
        }
    const int row = currentRow();
    if (row < 0)
        return;
    const QString k = cell(m_model, row, "KCode");
    if (row == NewStyleRow()) {
        // Never saved: it only leaves the list.
        m_newStyleBuffers.reset();
        m_model->removeRowAt(row);
        return;
    }
    // Asked before the confirmation, so the user is not made to confirm a delete that is refused
    // anyway.
    if (!StyleSave::MayDeleteStyle(k))
        return;
    if (ShowMsgBox(QStringLiteral("确认删除款号") + k + QStringLiteral(" 吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (!StyleSave::DeleteStyle(k))
        return;
    // The style is already deleted in the database, so the row is only forgotten here; the reload
    // then reads the list as it now stands.
    m_model->forgetRow(row);
    RefreshList();
}

// Needs a current colour and a current goods row. StyleSave decides the outcome: refused, only the
// entry in the colour list goes, or goods were deleted and their id comes back in deleted.
void TfrmMatListAll::deleteColour()
{
    const int c = grdColor()->view()->currentIndex().row();
    const int row = currentRow();
    if (c < 0 || row < 0)
        return;
    QString deleted;
    switch (StyleSave::DeleteColour(cell(m_model, row, "KCode"), cell(m_color, c, "ColorID"),
                                    cell(m_model, row, "MatID"), &deleted)) {
    case StyleSave::ColourDelete::Refused:
        return;
    case StyleSave::ColourDelete::EntryOnly:
        m_color->removeRowAt(c);
        return;
    case StyleSave::ColourDelete::GoodsDeleted:
        // The loop below runs from the last row up because forgetting a row moves the later ones:
        // after row 3 goes, the old row 4 is row 3 and a loop counting upwards would skip it.
        m_color->removeRowAt(c);
        // The goods row is gone; the other rows keep their edits.
        for (int r = m_model->rowCount() - 1; r >= 0; --r)
            if (cell(m_model, r, "MatID").compare(deleted, Qt::CaseInsensitive) == 0)
                m_model->forgetRow(r);
        return;
    }
}

// Checks the removal of a colour's tick; setting a tick needs no check. The change has already
// happened when this runs, so a refusal is carried out by putting the tick back.
void TfrmMatListAll::colourChanged(int row, const QString& field)
{
    if (m_color->notificationsSuspended() || field.compare(QLatin1String("IsCheck"), Qt::CaseInsensitive) != 0)
        return;
    if (CachedTableModel::IsTicked(m_color->value(row, QStringLiteral("IsCheck"))))
        return;
    const int list = currentRow();
    if (list < 0 ||
        StyleSave::MayUntickColour(cell(m_model, list, "KCode"), cell(m_color, row, "ColorID"), cell(m_model, list, "MatID")))
        return;
    // Putting the tick back is itself a change of the same field, so it is written without
    // notification.
    CachedTableModel::Suspend quiet(*m_color);
    m_color->setValue(row, QStringLiteral("IsCheck"), QStringLiteral("1"));
}
