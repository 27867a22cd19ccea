/*
 * Runs a pick window over goods, customers or providers and hands the chosen codes back through
 * the shared gDialog. SetUp names the table, FormShow runs the first search, RunSearch builds
 * m_query from the search boxes, and openList loads it with an order clause, which sortBy replaces
 * without building the query anew. Rows pass from m_rows through m_ticks, which adds the ticks, to
 * the grid, so row numbers in this code are those of m_ticks. FormCloseQuery writes the answer,
 * which stays empty unless f_bConfirmed is set.
 */
#include "fBaseDataMMFEx.h"

#include "DataGrid.h"
#include "FormSupport.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "TickListModel.h"
#include "ZEdit.h"
#include "fBaseGridEx.h"
#include "fCustEditModal.h"
#include "fMatList.h"
#include "fProvEditModal.h"
#include "fSeries.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Columns in grid order with their design widths (0: the grid's default).
struct ColumnDesign {
    const char* field;
    const char* title;
    int width;
};
// The names are the field names the grid looks up in its model; Ischeck has to match the tick
// field set on m_ticks. The width 0 of LocateQty becomes 64 in openList.
const ColumnDesign kColumns[] = {
    {"Ischeck", " ", 34},  {"Code", "货号", 90},   {"Name", "品名", 140},      {"Model", "规格", 59},
    {"Model1", "品牌", 44}, {"PYDM", "助记码", 60}, {"BarCode", "条码", 110}, {"SeriesNM", "货品分类", 70},
    {"LocateQty", "库存数", 0},
};
const ColumnDesign kPartnerColumns[] = {
    {"Ischeck", " ", 34}, {"Code", "编号", 80}, {"Name", "名称", 160}, {"ShortName", "简称", 100}, {"PYDM", "助记码", 80},
};

} // namespace

TfrmBaseDataMMFEx::TfrmBaseDataMMFEx(QWidget* parent) : TFormBasePick(parent)
{
    setObjectName(QStringLiteral("frmBaseDataMMFEx"));
    setWindowTitle(QStringLiteral("货品清单"));
    FirstSize = QSize(760, 420);
    auto* grid = new QGridLayout(PanelRight);

    auto* search = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("货品分类"), PanelRight);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtSeries = new TZEdit(PanelRight);
    edtSeries->setObjectName(QStringLiteral("edtSeries"));
    edtSeries->setToolTip(QStringLiteral("双击选择货品分类"));
    btnCode = AddPushButton(PanelRight, "btnCode", QStringLiteral("查找"));
    chkOut = new QCheckBox(QStringLiteral("未出过货的货品"), PanelRight);
    chkOut->setObjectName(QStringLiteral("chkOut"));
    Label3 = new QLabel(QStringLiteral("说明:停用货品不显示"), PanelRight);
    Label3->setObjectName(QStringLiteral("Label3"));
    search->addWidget(Label1, 0, 0);
    search->addWidget(edtID, 0, 1);
    search->addWidget(Label2, 0, 2);
    search->addWidget(edtSeries, 0, 3);
    search->addWidget(btnCode, 0, 4);
    search->addWidget(chkOut, 1, 1);
    search->addWidget(Label3, 1, 3);
    // The second line shows once the list was searched.
    chkOut->hide();
    Label3->hide();
    grid->addLayout(search, 0, 0);

    DbgrdData = new DataGrid(PanelRight);
    DbgrdData->setObjectName(QStringLiteral("DbgrdData"));
    DbgrdData->setFooterVisible(false);
    // m_ticks wraps m_rows and keeps the ticks under Ischeck. The grid sees m_ticks alone, so an
    // index given to the view has to come from it.
    m_rows = new SqlListModel(this);
    m_ticks = new TickListModel(this);
    m_ticks->setTickField(QStringLiteral("Ischeck"));
    m_ticks->setSourceModel(m_rows);
    DbgrdData->setModel(m_ticks);
    QTableView* view = DbgrdData->view();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter take Space and the list keys before the view handles them.
    view->installEventFilter(this);
    DbgrdData->header()->setSectionsClickable(true);
    grid->addWidget(DbgrdData, 1, 0);

    auto* column = new QVBoxLayout;
    btnOK = AddPushButton(PanelRight, "btnOK", QStringLiteral("确认"));
    btnCancel = AddPushButton(PanelRight, "btnCancel", QStringLiteral("取消"));
    btnSelectAll = AddPushButton(PanelRight, "btnSelectAll", QStringLiteral("全部选择"));
    btnSelectNone = AddPushButton(PanelRight, "btnSelectNone", QStringLiteral("全部取消"));
    btnSelectRev = AddPushButton(PanelRight, "btnSelectRev", QStringLiteral("反向选择"));
    btnNewRecord = AddPushButton(PanelRight, "btnNew", QStringLiteral("新增"), false);
    for (QPushButton* b : {btnOK, btnCancel, btnSelectAll, btnSelectNone, btnSelectRev, btnNewRecord})
        column->addWidget(b);
    column->addStretch(1);
    grid->addLayout(column, 0, 1, 2, 1);
    grid->setRowStretch(1, 1);

    // The menu's shortcuts act while the grid has the focus, hidden items included.
    PopupMenu1 = new QMenu(this);
    const auto item = [this, view](const char* name, const QString& caption, const QKeySequence& key, bool inMenu) {
        auto* a = new QAction(caption, view);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        view->addAction(a);
        if (inMenu)
            PopupMenu1->addAction(a);
        return a;
    };
    popOK = item("popOK", QStringLiteral("确认退出"), QKeySequence(Qt::CTRL | Qt::Key_W), true);
    popCancel = item("popCancel", QStringLiteral("取消退出"), QKeySequence(Qt::CTRL | Qt::Key_Q), true);
    popSelectAll = item("popSelectAll", QStringLiteral("全部选择"), QKeySequence(Qt::CTRL | Qt::Key_A), true);
    popSelectNone = item("popSelectNone", QStringLiteral("全部取消"), QKeySequence(Qt::CTRL | Qt::Key_G), true);
    popSelectRev = item("popSelectRev", QStringLiteral("反向选择"), QKeySequence(Qt::CTRL | Qt::Key_R), true);
    popLocate = item("popLocate", QStringLiteral("筛选"), QKeySequence(Qt::CTRL | Qt::Key_F), false);
    popNew = item("popNew", QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N), false);

    connect(btnCode, &QPushButton::clicked, this, &TfrmBaseDataMMFEx::RunSearch);
    connect(edtID, &QLineEdit::returnPressed, this, &TfrmBaseDataMMFEx::RunSearch);
    connect(edtSeries, &QLineEdit::returnPressed, this, &TfrmBaseDataMMFEx::RunSearch);
    connect(chkOut, &QCheckBox::clicked, this, &TfrmBaseDataMMFEx::RunSearch);
    connect(btnOK, &QPushButton::clicked, this, &TfrmBaseDataMMFEx::btnOKClick);
    connect(popOK, &QAction::triggered, this, &TfrmBaseDataMMFEx::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBaseDataMMFEx::btnCancelClick);
    connect(popCancel, &QAction::triggered, this, &TfrmBaseDataMMFEx::btnCancelClick);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectRows(1); });
    connect(popSelectAll, &QAction::triggered, this, [this] { SelectRows(1); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { SelectRows(0); });
    connect(popSelectNone, &QAction::triggered, this, [this] { SelectRows(0); });
    connect(btnSelectRev, &QPushButton::clicked, this, [this] { SelectRows(-1); });
    connect(popSelectRev, &QAction::triggered, this, [this] { SelectRows(-1); });
    connect(popLocate, &QAction::triggered, edtID, [this] { edtID->setFocus(); });
    connect(btnNewRecord, &QPushButton::clicked, this, &TfrmBaseDataMMFEx::btnNewClick);
    connect(popNew, &QAction::triggered, this, &TfrmBaseDataMMFEx::btnNewClick);
    // A double click obeys the same lock as 确认, so it does nothing until a list was loaded.
    connect(view, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnOK->isEnabled())
            btnOKClick();
    });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& p) { PopupMenu1->popup(view->viewport()->mapToGlobal(p)); });
    connect(DbgrdData->header(), &QHeaderView::sectionClicked, this, &TfrmBaseDataMMFEx::sortBy);
    edtSeries->installEventFilter(this);

    // Enabled once the list was loaded.
    btnOK->setEnabled(false);
    popOK->setEnabled(false);
    // Asked once per window; if the lookup fails the flag is false and the window still opens.
    try {
        m_codeSearch = BaseDataMMFExData::ProductCodeFind();
    } catch (const SqlError&) {
        m_codeSearch = false;
    }
}

// Has to run before the window is shown, because FormShow searches m_tableName at once and the
// table also decides which boxes are visible.
void TfrmBaseDataMMFEx::SetUp(const QString& caption, const QString& keyField, const QString& orderField, int mode,
                              const QString& tableName)
{
    setWindowTitle(caption);
    m_keyField = keyField;
    m_orderField = orderField;
    m_mode = mode;
    m_tableName = tableName;
    // A partner list has no categories or stock notes, and adds a partner
    // through its visible button.
    const bool partner = IsPartnerList();
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(edtSeries)})
        w->setVisible(!partner);
    // For goods the button is hidden, while popNew still answers to Ctrl+N with the focus in the
    // grid.
    btnNewRecord->setVisible(partner);
}

bool TfrmBaseDataMMFEx::IsPartnerList() const
{
    // Case and outer blanks are ignored, so customer with a trailing blank still counts as a
    // partner table.
    const QString table = m_tableName.trimmed().toUpper();
    return table == QLatin1String("CUSTOMER") || table == QLatin1String("PROVIDER");
}

void TfrmBaseDataMMFEx::FormShow()
{
    TFormBasePick::FormShow();
    // The text goes in before RunSearch reads it, and the saved widths come last, because the grid
    // gets its columns in openList.
    edtID->setText(SearchText);
    RunSearch();
    LoadGridWidths(GeometryKey(), DbgrdData, -1, 0);
}

// Builds the query afresh from the boxes and goes back to ascending order by Code, so an earlier
// sort by header click is forgotten.
void TfrmBaseDataMMFEx::RunSearch()
{
    GoodsPickSearch s;
    s.tableName = m_tableName;
    s.text = edtID->text();
    s.stockLocateId = StockLocateId;
    s.codeSearch = m_codeSearch;
    s.notShipped = chkOut->isChecked();
    s.customerId = gDialog.PickerCustomerId;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A name that matches no category searches them all.
        s.seriesId = BaseDataMMFExData::SeriesIdOfName(edtSeries->text());
        m_query = BaseDataMMFExData::SearchSql(s);
    } catch (const SqlError&) {
        // An empty query makes openList clear the list, so a failed lookup leaves no rows of the
        // earlier search on screen.
        m_query.clear();
    }
    chkOut->setVisible(!IsPartnerList());
    Label3->setVisible(!IsPartnerList());
    openList(BaseDataMMFExData::OrderBy(QStringLiteral("Code"), false, m_tableName));
    m_sortMarks.clear();
    DbgrdData->header()->setSortIndicatorShown(false);
    QApplication::restoreOverrideCursor();
    LoadGeometry();
    // Noted before the focus moves to the grid: leaving edtID with a changed text starts a search
    // in eventFilter, which would otherwise repeat the one just done.
    m_idOnEnter = edtID->text().trimmed();
    DbgrdData->view()->setFocus();
}

void TfrmBaseDataMMFEx::openList(const QString& orderBy)
{
    // The widths the user gave survive the reload.
    QHash<QString, int> widths;
    for (int c = 0; c < m_rows->columnCount(); ++c)
        widths.insert(DbgrdData->fieldName(c).toLower(), DbgrdData->columnWidth(c));
    if (m_query.isEmpty())
        m_rows->clear();
    else
        m_rows->open(m_query.sql + orderBy, m_query.params);
    QList<DataGridColumn> cols;
    const bool partners = BaseDataMMFExData::IsPartnerTable(m_tableName);
    const auto designs = partners ? QList<ColumnDesign>(std::begin(kPartnerColumns), std::end(kPartnerColumns))
                                  : QList<ColumnDesign>(std::begin(kColumns), std::end(kColumns));
    for (const ColumnDesign& d : designs) {
        DataGridColumn c;
        c.fieldName = QString::fromLatin1(d.field);
        c.title = QString::fromUtf8(d.title);
        // On the first load there are no kept widths, so Name gets 140 and LocateQty 64. If the
        // user then widens Name to 200, the next sort or search finds 200 under its lower-case
        // field name and keeps it.
        c.width = widths.value(c.fieldName.toLower(), d.width > 0 ? d.width : 64);
        c.rightAligned = c.fieldName == QLatin1String("LocateQty");
        cols << c;
    }
    DbgrdData->setColumns(cols);
    // The current cell goes to Code in the first row; if there is no such column, max() turns the
    // -1 into column 0.
    if (m_ticks->rowCount() > 0)
        DbgrdData->view()->setCurrentIndex(m_ticks->index(0, std::max(0, DbgrdData->columnOfField(QStringLiteral("Code")))));
    // Columns, not rows, tell that a query was opened, so an empty result also enables 确认. Once
    // enabled it stays so, even if a later search fails.
    const bool loaded = m_rows->columnCount() > 0;
    btnOK->setEnabled(btnOK->isEnabled() || loaded);
    popOK->setEnabled(btnOK->isEnabled());
}

void TfrmBaseDataMMFEx::sortBy(int column)
{
    const QString field = DbgrdData->fieldName(column);
    if (field.isEmpty() || m_query.isEmpty())
        return;
    // First click ascending, then alternating.
    const int mark = m_sortMarks.value(column) == 1 ? 2 : 1;
    // One column is marked at a time. Clicks on Code give 1 (ascending), 2 (descending), 1 and so
    // on; after a click on Name in between, Code has no mark and starts at 1 again.
    m_sortMarks.clear();
    m_sortMarks.insert(column, mark);
    openList(BaseDataMMFExData::OrderBy(field, mark == 2, m_tableName));
    DbgrdData->header()->setSortIndicatorShown(true);
    DbgrdData->header()->setSortIndicator(column, mark == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Falls back to the first row when the view has no current cell; -1 comes back for an empty list
// alone.
int TfrmBaseDataMMFEx::currentRow() const
{
    const QModelIndex i = DbgrdData->view()->currentIndex();
    return i.isValid() ? i.row() : (m_ticks->rowCount() > 0 ? 0 : -1);
}

// mode is 1 to tick all rows, 0 to clear them and -1 to reverse them. The cursor then stands on
// the last row, so a confirm right after this reports that row's code as PickedValue.
void TfrmBaseDataMMFEx::SelectRows(int mode)
{
    m_ticks->setAllTicked(mode);
    const int n = m_ticks->rowCount();
    if (n > 0)
        DbgrdData->view()->setCurrentIndex(m_ticks->index(n - 1, std::max(0, DbgrdData->columnOfField(QStringLiteral("Code")))));
}

bool TfrmBaseDataMMFEx::FormCloseQuery()
{
    // A list without columns has no widths worth keeping, so those saved earlier are left as they
    // are.
    if (m_rows->columnCount() > 0)
        SaveGridWidths(GeometryKey(), DbgrdData);
    // Cleared before the test below, so a cancelled window answers with an empty value and a count
    // of 0.
    gDialog.PickedValue.clear();
    gDialog.PickCount = 0;
    if (f_bConfirmed) {
        const int codeColumn = DbgrdData->columnOfField(QStringLiteral("Code"));
        const auto codeAt = [this, codeColumn](int row) {
            return m_ticks->data(m_ticks->index(row, codeColumn), Qt::EditRole).toString();
        };
        const int row = currentRow();
        // PickedValue follows the cursor, not the ticks. With three rows ticked and the cursor on
        // a fourth, it holds the fourth row's code, while PickCount is 3 and PickValues holds the
        // three ticked codes.
        if (row >= 0 && codeColumn >= 0)
            gDialog.PickedValue = codeAt(row).trimmed();
        const QList<int> ticked = codeColumn >= 0 ? m_ticks->tickedRows() : QList<int>();
        gDialog.PickCount = int(ticked.size());
        // PickValues is rewritten for two or more ticks and otherwise left alone, so a reader has
        // to look at PickCount first.
        if (gDialog.PickCount > 1) {
            gDialog.PickValues.clear();
            for (int r : ticked)
                gDialog.PickValues << codeAt(r);
        }
    }
    SaveGeometry();
    return true;
}

void TfrmBaseDataMMFEx::pickSeries()
{
    TfrmSeries tree(this);
    tree.f_bPickMode = true;
    // The category tree answers through the same PickedValue, so it is cleared to keep an earlier
    // code from passing for a choice when the tree is closed without one. This window's own answer
    // is not lost, as FormCloseQuery writes it at the end.
    gDialog.PickedValue.clear();
    tree.exec();
    const QString code = gDialog.PickedValue.trimmed();
    if (!code.isEmpty()) {
        try {
            edtSeries->setText(BaseDataMMFExData::SeriesNameOfId(code));
        } catch (const SqlError&) {
        }
    }
    // Runs even when nothing was picked or the name lookup failed; the box then keeps its text and
    // the search uses that.
    RunSearch();
}

// Checks the right to add, opens the entry window that fits the table and searches again so that a
// new record shows up. A super user skips the checks, and rights then stays empty.
void TfrmBaseDataMMFEx::btnNewClick()
{
    QString rights;
    if (!gLogin.IsSuperUser) {
        try {
            rights = GetUserRights(gLogin.CurrentUserId, m_tableName.trimmed());
        } catch (const SqlError&) {
            // A failed rights query is treated as -1, the value the goods branch below refuses
            // with a message.
            rights = QStringLiteral("-1");
        }
        if (!CheckButtonRight(rights, QStringLiteral("新增")))
            return;
    }
    // Reset so that the test at the end sees the result of this entry and not that of an earlier
    // dialog.
    gDialog.DialogConfirmed = 0;
    if (m_tableName.trimmed().compare(QLatin1String("MMF"), Qt::CaseInsensitive) == 0) {
        if (!gLogin.IsSuperUser && rights.trimmed() == QLatin1String("-1")) {
            ShowMsgBox(QStringLiteral("对不起,你没有操作本功能的权限!"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        TfrmMatList::ShowModalList(this, rights);
        // For goods the search is repeated whatever was done in the list window, without a look at
        // DialogConfirmed.
        RunSearch();
        return;
    }
    // A table that is neither of these two opens nothing; DialogConfirmed stays 0 and no search
    // follows.
    const QString table = m_tableName.trimmed().toUpper();
    if (table == QLatin1String("PROVIDER")) {
        TfrmProvEditModal entry(this);
        entry.exec();
    } else if (table == QLatin1String("CUSTOMER")) {
        TfrmCustEditModal entry(this);
        entry.exec();
    }
    if (gDialog.DialogConfirmed == 1)
        RunSearch();
}

bool TfrmBaseDataMMFEx::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtSeries && e->type() == QEvent::MouseButtonDblClick) {
        pickSeries();
        return true;
    }
    if (o == edtID && e->type() == QEvent::FocusIn)
        m_idOnEnter = edtID->text().trimmed();
    // Leaving the search box searches when its text differs from the one noted on entry or at the
    // last search. A1 changed to A12 searches; A1 with a blank added does not, as both sides are
    // trimmed.
    if (o == edtID && e->type() == QEvent::FocusOut && edtID->text().trimmed() != m_idOnEnter) {
        // Updated before RunSearch, so a further loss of focus during the search does not start
        // another one.
        m_idOnEnter = edtID->text().trimmed();
        RunSearch();
    }
    if (o == DbgrdData->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Space toggles the tick of the current row and is consumed even on an empty list, so the
        // view does not use it for its own selection. Other keys go to listKeyPress first and
        // reach the view if that does not take them.
        if (k->key() == Qt::Key_Space) {
            if (const int row = currentRow(); row >= 0)
                m_ticks->toggle(row);
            return true;
        }
        if (listKeyPress(k))
            return true;
    }
    return TFormBasePick::eventFilter(o, e);
}
