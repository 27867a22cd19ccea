#include "fMatList.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbSession.h"
#include "Globals.h"
#include "GoodsListGrid.h"
#include "GridLayout.h"
#include "MatListData.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SpreadsheetUi.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "ZStringGrid.h"
#include "fBaseList.h"
#include "fFormatSetting.h"
#include "fImportMMFExcel.h"
#include "fMMFFind.h"
#include "fSeries.h"
#include "fTotalNumber.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QEventLoop>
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

const QString kLayout = QStringLiteral("frmMat");
const QString kGoodsFunction = QStringLiteral("MMF");

// The editor field of each price column, in the order of the price rights.
struct PriceEditor {
    const char* field;
    QLineEdit* TfrmMatList::*edit;
};
const PriceEditor kPriceEditors[] = {
    {"CostPrice", &TfrmMatList::edtCostPrice},   {"BatchPrice", &TfrmMatList::DBEditEh15},
    {"RetailPrice", &TfrmMatList::edtRetailPrice}, {"RetailPrice1", &TfrmMatList::DBEditEh10},
    {"RetailPrice2", &TfrmMatList::DBEditEh11},
};

} // namespace

TfrmMatList::TfrmMatList(QWidget* parent) : TfrmBaseTreeList(parent)
{
    setObjectName(QStringLiteral("frmMatList"));
    setWindowTitle(QStringLiteral("货品档案"));
    resize(1000, 640);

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
    // The editing and printing commands are added with their windows.
    for (QToolButton* b : {btnNew, btnDel, btnPageSetup, SpeedButton1, btnPrint, btnLast})
        b->setEnabled(false);

    m_model = MatListData::NewListModel(this);

    grdData->hide();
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
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    for (const auto& [edit, field] : m_bound)
        m_mapper->addMapping(edit, m_model->fieldColumn(field));
    m_mapper->addMapping(edtSeriesNM, m_model->fieldColumn(QStringLiteral("SeriesName")), "text");
    m_mapper->addMapping(DBComboBoxEh1, m_model->fieldColumn(QStringLiteral("State")), "currentText");

    // Menu of the tree and the grid: the base's items, then the goods ones,
    // category maintenance first.
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    popSeries = new QAction(QStringLiteral("货品分类维护"), this);
    popSeries->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    popSeries->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(popSeries);
    connect(popSeries, &QAction::triggered, this, [this] { SeriesMaintenanceClick(); });
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), popSeries);
    popNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    popDel->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    popEdit->setVisible(false);
    popExport->setText(QStringLiteral("导出到Excel"));
    connect(popExport, &QAction::triggered, this, [this] { btnExportClick(); });
    PopupMenu1->addSeparator();
    popFrozenMore = add(QStringLiteral("增加冻结列"), {}, [this] { setFrozen(DBGrdData->frozenColumns() + 1); });
    popFrozenLess = add(QStringLiteral("减少冻结列"), {}, [this] { setFrozen(DBGrdData->frozenColumns() - 1); });
    popFormat = add(QStringLiteral("表头格式设置"), QKeySequence(Qt::Key_F7), [this] { btnFormSetClick(); });
    popCKMachine = add(QStringLiteral("导出资料到盘点机"), {}, [] {});
    popImport = add(QStringLiteral("从Excel导入"), {}, [this] { ImportClick(); });
    popLabel = add(QStringLiteral("条码打印"), QKeySequence(Qt::Key_F1), [] {});
    popLabelBatch = add(QStringLiteral("条码批量打印"), QKeySequence(Qt::Key_F2), [] {});
    popBatchSeries = add(QStringLiteral("批量修改货品分类"), QKeySequence(QStringLiteral("Ctrl+F2")), [] {});
    popBatchEdit = add(QStringLiteral("批量修改"), QKeySequence(QStringLiteral("Ctrl+F3")), [] {});
    popCheckAll = add(QStringLiteral("全部选中"), {}, [] {});
    popCheckNone = add(QStringLiteral("全部取消"), {}, [] {});
    popRecalcCost = add(QStringLiteral("重新计算成本"), {}, [] {});
    popClose = add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    // The stocktaking terminal and the commands of the editing code land with their windows.
    for (QAction* a : {popNew, popDel, popCKMachine, popLabel, popLabelBatch, popBatchSeries, popBatchEdit,
                       popCheckAll, popCheckNone, popRecalcCost})
        a->setEnabled(false);
    AttachPopup(PopupMenu1, DBGrdData->view());
    tvwData->setToolTip(QStringLiteral("右击鼠标可进入货品分类维护"));

    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ImportClick(); });
    connect(btnPreview, &QToolButton::clicked, this, [this] { btnMergeClick(); });
    connect(btnCode, &QToolButton::clicked, this, [this] { RefreshList(); });
    connect(chk100, &QCheckBox::clicked, this, [this] { RefreshList(); });
    connect(cbxID->lineEdit(), &QLineEdit::returnPressed, this, [this] { RefreshList(); });
    connect(tvwData, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_loaded)
            RefreshList();
    });
    connect(DBGrdData->header(), &QHeaderView::sectionClicked, this, [this](int c) { TitleClick(c); });
    connect(DBGrdData->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) { currentChanged(cur, prev); });
    auto edited = [this] {
        if (!m_reloading)
            m_saved = false;
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, edited);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, edited);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, edited);
    DBGrdData->view()->installEventFilter(this);
    for (const auto& bound : m_bound)
        bound.first->installEventFilter(this);
    DBComboBoxEh1->installEventFilter(this);
}

void TfrmMatList::buildEditor(QWidget* parent)
{
    pgeData = new QTabWidget(parent);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    auto page = [this](const QString& title) {
        auto* w = new QWidget(pgeData);
        pgeData->addTab(w, title);
        return new QGridLayout(w);
    };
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

    QGridLayout* prices = page(QStringLiteral("价格管理"));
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
    pgeData->setEnabled(false);
}

void TfrmMatList::bind(QLineEdit* edit, const char* field)
{
    m_bound << qMakePair(edit, QString::fromLatin1(field));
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
    btnLast->setVisible(gLogin.CurrentUserId == QLatin1String("SysAdmin"));
    m_order = MatListData::DefaultOrder();
    m_saved = true;
}

void TfrmMatList::FormShow()
{
    TfrmBaseTreeList::FormShow();
    // The layout first, so the widths the user left are the ones the list shows.
    LoadLayout();
    RefreshList();
    setFrozen(1);
    markColumns();
    ApplyPriceRights();
    pgeData->setCurrentIndex(0);
}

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
    return gSettings.FormFormatRegPath + windowTitle() + QStringLiteral("货品");
}

int TfrmMatList::currentRow() const
{
    return DBGrdData->view()->currentIndex().row();
}

void TfrmMatList::RefreshList()
{
    if (RightsText.trimmed().isEmpty() && !gLogin.IsSuperUser && CurrentSession()) {
        try {
            CheckFunctionRight(kGoodsFunction, RightsText);
        } catch (const SqlError&) {
        }
    }
    m_loaded = false;
    Sql.FixedWhere = MatListData::FixedWhere(f_sCurID, cbxID->currentText());
    Sql.BaseWhere.clear();
    if (OpenListQuery()) {
        LoadDBGridWidths(widthKey(), DBGrdData, MatListData::kEmptyColumnWidth);
        showRowCount();
        ApplyPriceRights();
    }
    m_loaded = true;
    enterRow();
}

bool TfrmMatList::OpenListQuery()
{
    if (!CurrentSession())
        return false;
    const SqlCondition where = m_findSql && Sql.FixedWhere;
    m_model->setLimit(chk100->isChecked() ? MatListData::kTopRows : 0);
    FullSql = m_model->statement(where, m_order);
    if (!Reload.NeedsOpen(FullSql))
        return true;
    m_reloading = true;
    const bool opened = m_model->open(where, m_order);
    m_reloading = false;
    if (!opened)
        return false;
    Reload.Opened(FullSql);
    // A reset model shows every column again: the layout decides once more.
    if (!DBGrdData->columns().isEmpty())
        DBGrdData->setColumns(DBGrdData->columns());
    if (m_model->rowCount() > 0)
        DBGrdData->view()->setCurrentIndex(m_model->index(0, qMax(0, m_model->fieldColumn(QStringLiteral("Code")))));
    m_mapper->setCurrentIndex(currentRow());
    pgeData->setEnabled(m_model->rowCount() > 0);
    m_saved = true;
    return true;
}

void TfrmMatList::showRowCount()
{
    ShowRowCountFooter(DBGrdData);
    LoadDBGridWidths(widthKey(), DBGrdData, MatListData::kEmptyColumnWidth);
}

void TfrmMatList::LoadLayout()
{
    const int frozen = DBGrdData->frozenColumns();
    DBGrdData->setFrozenColumns(0);
    SetupGridFromFormStyle(kLayout, DBGrdData);
    LoadDBGridWidths(gSettings.FormFormatRegPath + windowTitle(), DBGrdData, MatListData::kEmptyColumnWidth);
    DBGrdData->setFrozenColumns(frozen);
    showRowCount();
}

void TfrmMatList::markColumns()
{
    SetColumnsReadOnly(MatListData::ReadOnlyFields(), DBGrdData, true, true);
    ShadeColumns(MatListData::ReadOnlyFields(), DBGrdData);
}

void TfrmMatList::ApplyPriceRights()
{
    const QList<PriceRight>& rights = MatListData::PriceRights();
    for (const PriceEditor& p : kPriceEditors) {
        const QString field = QString::fromLatin1(p.field);
        const bool shown = PriceFieldVisible(field, RightsText, gLogin.IsSuperUser, rights);
        const int c = DBGrdData->columnOfField(field);
        if (c >= 0 && !shown)
            DBGrdData->view()->setColumnHidden(c, true);
        ShowPriceBox(this->*p.edit, shown);
    }
}

void TfrmMatList::setFrozen(int count)
{
    DBGrdData->setFrozenColumns(qMax(0, count));
}

void TfrmMatList::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    SaveDBGridWidths(widthKey(), DBGrdData);
    ShowFormatSetting(kLayout, this);
    if (gDialog.DialogConfirmed != 1)
        return;
    LoadLayout();
    LoadDBGridWidths(widthKey(), DBGrdData, MatListData::kEmptyColumnWidth);
    markColumns();
    ApplyPriceRights();
}

void TfrmMatList::TitleClick(int modelColumn)
{
    const QString field = DBGrdData->fieldName(modelColumn);
    if (field.isEmpty())
        return;
    int& marker = m_markers[field.toLower()];
    marker = marker == 1 ? 2 : 1;
    // The descending arrow orders up, the ascending arrow down.
    const QString order = MatListData::SortOrder(field, marker == 2);
    if (order.isEmpty())
        return;
    m_order = order;
    RefreshList();
    DBGrdData->header()->setSortIndicatorShown(true);
    DBGrdData->header()->setSortIndicator(modelColumn, marker == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmMatList::btnLocateClick()
{
    TfrmBaseTreeList::btnLocateClick();
    if (!RunFindDialog(new TfrmMMFFind(this)))
        return;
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
    {
        TfrmSeries tree(this);
        if (!tree.CheckRight(QStringLiteral("Series")))
            return;
        tree.exec();
    }
    LoadTree(tvwData, f_tblTree, f_aTreeFields, f_sTreeRule);
}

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
        QMetaObject::invokeMethod(
            this,
            [this, left] {
                if (left.isValid() && m_model->value(left.row(), QStringLiteral("Code")).toString().trimmed().isEmpty())
                    m_model->removeRowAt(left.row());
            },
            Qt::QueuedConnection);
    }
    if (current.row() != previous.row()) {
        m_mapper->setCurrentIndex(current.row());
        enterRow();
    }
}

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
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool typing = !k->text().isEmpty() && k->text().at(0).isPrint();
        const bool guarded = watched == DBGrdData->view() || watched == DBEditEh1 || watched == DBEditEh2 ||
                             watched == DBEditEh6;
        if (guarded && m_model->rowCount() == 0 &&
            (typing || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace)) {
            ShowMsgBox(QStringLiteral("请单击[新增],再输入数据!"), MB_OK | MB_ICONINFORMATION);
            return true;
        }
        if (watched != DBGrdData->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseTreeList::eventFilter(watched, event);
}

void TfrmMatList::ShowModalList(QWidget* parent, const QString& rightsText)
{
    auto* list = new TfrmMatList(parent);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setWindowFlag(Qt::Window, true);
    list->setWindowModality(Qt::ApplicationModal);
    list->RightsText = rightsText;
    list->FunctionId = kGoodsFunction;
    list->Create();
    QEventLoop loop;
    connect(list, &QObject::destroyed, &loop, &QEventLoop::quit);
    list->show();
    loop.exec();
}
