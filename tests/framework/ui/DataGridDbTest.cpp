#include "DataGrid.h"
#include "GridColumnMarks.h"
#include "GridWidthFit.h"
#include "PaintRecorder.h"
#include "Registry.h"
#include "fBaseGridEx.h"
#include "Money.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <functional>
#include <utility>
#include <QLineEdit>
#include <QSqlError>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

namespace {

QStandardItemModel* makeModel(QObject* parent)
{
    auto* m = new QStandardItemModel(3, 4, parent);
    const QStringList fields{"MatID", "Qty", "Amount", "Note"};
    for (int c = 0; c < 4; ++c)
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::EditRole);
    const char* rows[3][4] = {{"001", "2", "10.5", "a"}, {"002", "3", "0.25", "b"}, {"003", "-1", "100", "c"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m->setData(m->index(r, c), QString::fromUtf8(rows[r][c]));
    // Watches every change the grid makes through the model.
    new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::Fatal, m);
    return m;
}

// Rows g = 1 .. n inserted into table by the server, each written as values
// (an expression list over g) says.
void insertNumbered(const QString& table, int n, const char* values)
{
    QSqlQuery q(RequireSession().db());
    ASSERT_TRUE(q.exec(RequireSession().isPostgres()
                           ? QString("INSERT INTO %1 SELECT %2 FROM generate_series(1, %3) g").arg(table, values).arg(n)
                           : QString("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %3) "
                                     "INSERT INTO %1 SELECT %2 FROM s")
                                 .arg(table, values)
                                 .arg(n)))
        << q.lastError().text().toStdString();
}

} // namespace

class DataGridTest : public DbTest {};

TEST_F(DataGridTest, LayoutColumnsTitlesAndFooter)
{
    DataGrid grid;
    grid.setModel(makeModel(&grid));
    grid.setColumns({
        {"Amount", "金额", true, 80, true, true, {}, false, 2},
        {"MatID", "货号", true, 60, false, false, "合计(记录数)", false, 2},
        {"Qty", "数量|合计", true, 50, true, true, {}, false, 0},
    });
    // Layout order decides the visual order; unknown model columns are hidden.
    EXPECT_EQ(grid.header()->visualIndex(grid.columnOfField("Amount")), 0);
    EXPECT_EQ(grid.header()->visualIndex(grid.columnOfField("MatID")), 1);
    EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOfField("Note")));
    EXPECT_EQ(grid.columnWidth(grid.columnOfField("MatID")), 60);
    EXPECT_EQ(grid.footerText(grid.columnOfField("Amount")), "110.75");
    EXPECT_EQ(grid.footerText(grid.columnOfField("Qty")), "4");
    EXPECT_EQ(grid.footerText(grid.columnOfField("MatID")), "合计(记录数)");
    EXPECT_EQ(grid.columnOfField("nope"), -1);

    // Totals follow edits.
    grid.model()->setData(grid.model()->index(0, grid.columnOfField("Qty")), "12");
    EXPECT_EQ(grid.footerText(grid.columnOfField("Qty")), "14");
}

// Counts the reads of the values the footer adds up.
class EditReadsCounter : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::EditRole)
            ++reads;
        return QIdentityProxyModel::data(index, role);
    }
    mutable int reads = 0;
};

// The footer of a model that holds its rows is summed once, then kept by the
// rows added, changed and removed: after each step it equals the full sum,
// and a step reads the rows it touched, not the whole model again.
TEST_F(DataGridTest, FooterSumsAreKeptByTheRowsThatComeChangeAndGo)
{
    DataGrid grid;
    auto* source = new QStandardItemModel(0, 3, &grid);
    for (int c = 0; c < 3; ++c)
        source->setHeaderData(c, Qt::Horizontal, QStringLiteral("F%1").arg(c), Qt::EditRole);
    const auto row = [](int n, const QString& qty, const QString& amount) {
        return QList<QStandardItem*>{new QStandardItem(QStringLiteral("A%1").arg(n)), new QStandardItem(qty),
                                     new QStandardItem(amount)};
    };
    for (int n = 0; n < 500; ++n)
        source->appendRow(row(n, QString::number(n % 7 - 3), QStringLiteral("%1.%2").arg(n).arg(n % 100, 2, 10, QChar('0'))));
    auto* counted = new EditReadsCounter(&grid);
    counted->setSourceModel(source);
    grid.setModel(counted);
    grid.setColumns({{"F0", "货号"}, {"F1", "数量", true, 50, true, true, {}, false, 0},
                     {"F2", "金额", true, 80, true, true, {}, false, 4}});
    const auto fullSum = [&](int column, int decimals) {
        Money sum;
        for (int r = 0; r < source->rowCount(); ++r)
            sum += Money::fromString(source->index(r, column).data().toString());
        return sum.toString(decimals);
    };
    const auto footersAreFullSums = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(grid.footerText(1), fullSum(1, 0));
        EXPECT_EQ(grid.footerText(2), fullSum(2, 4));
    };
    footersAreFullSums("opened");
    const auto readsOf = [&](const std::function<void()>& step) {
        counted->reads = 0;
        step();
        grid.footerText(1);
        grid.footerText(2);
        return counted->reads;
    };
    // A line added at the end and one in the middle.
    EXPECT_LE(readsOf([&] { source->appendRow(row(500, "4", "0.0001")); }), 2);
    footersAreFullSums("appended");
    EXPECT_LE(readsOf([&] { source->insertRow(17, row(501, "-9", "123456789.9999")); }), 2);
    footersAreFullSums("inserted");
    // Edits of a summed value, of a value not summed, and to nothing.
    EXPECT_LE(readsOf([&] { source->setData(source->index(3, 2), "-77.5"); }), 2);
    footersAreFullSums("amount edited");
    EXPECT_LE(readsOf([&] { source->setData(source->index(4, 0), "B"); }), 2);
    footersAreFullSums("code edited");
    source->setData(source->index(5, 1), QString());
    footersAreFullSums("quantity emptied");
    // Rows taken away: one, and several at once.
    EXPECT_LE(readsOf([&] { source->removeRow(0); }), 0);
    footersAreFullSums("one removed");
    source->removeRows(100, 50);
    footersAreFullSums("fifty removed");
    // Sorted, and emptied: summed again in full.
    source->sort(2);
    footersAreFullSums("sorted");
    source->removeRows(0, source->rowCount());
    EXPECT_EQ(grid.footerText(2), Money().toString(4));
}

TEST_F(DataGridTest, TheFirstWidthFitsAFixedFooterText)
{
    // A size layout's narrow first column carries "合计(记录数)": it is read in full.
    DataGrid grid;
    grid.setModel(makeModel(&grid));
    grid.setColumns({
        {"MatID", "XXS", true, 24, false, false, "合计(记录数)", false, 2},
        {"Qty", "XS", true, 24, false, false, QStringLiteral("%1"), true, 2},
    });
    GridWidthFit::of(&grid)->fit();
    const int need = grid.fontMetrics().horizontalAdvance(QStringLiteral("合计(记录数)"));
    EXPECT_GE(grid.columnWidth(grid.columnOfField("MatID")), need);
    // A count is as wide as its figure.
    EXPECT_LT(grid.columnWidth(grid.columnOfField("Qty")), need);

    // A width the user gave stays.
    grid.view()->setColumnWidth(grid.columnOfField("MatID"), 30);
    GridWidthFit::of(&grid)->fit();
    EXPECT_EQ(grid.columnWidth(grid.columnOfField("MatID")), 30);
}

TEST_F(DataGridTest, RowHeaderFitsTheWidestRowNumber)
{
    DataGrid grid;
    auto* m = new QStandardItemModel(9, 1, &grid);
    grid.setModel(m);
    QHeaderView* rows = grid.view()->verticalHeader();
    const auto fits = [&] {
        const QString widest = QString::number(m->rowCount());
        return rows->sizeHint().width() >= rows->fontMetrics().horizontalAdvance(widest);
    };
    const int oneDigit = rows->sizeHint().width();
    EXPECT_TRUE(fits());
    m->insertRows(m->rowCount(), 991);
    EXPECT_TRUE(fits());
    EXPECT_GT(rows->sizeHint().width(), oneDigit);
    m->removeRows(9, 991);
    EXPECT_EQ(rows->sizeHint().width(), oneDigit);
}

TEST_F(DataGridTest, LayoutGivenAgainAfterAResetKeepsOrderAndHeaderHint)
{
    DataGrid grid;
    auto* m = makeModel(&grid);
    grid.setModel(m);
    const QList<DataGridColumn> layout{{"Note", "备注", true, 70}, {"Qty", "数量|合计", true, 50},
                                       {"MatID", "货号", true, 60}, {"Amount", "金额", false, 80}};
    GroupHeaderView* h = grid.header();
    // The header's height is what the plain header measures, or one line per level.
    const auto hintAsPlain = [&] {
        const int line = h->fontMetrics().height() + 6;
        EXPECT_EQ(h->sizeHint().height(), std::max(h->QHeaderView::sizeHint().height(), line * h->levels()));
    };
    const auto inLayoutOrder = [&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(h->visualIndex(grid.columnOfField(layout[i].fieldName)), i) << i;
        EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOfField("Amount")));
        EXPECT_EQ(h->levels(), 2);
        hintAsPlain();
    };
    grid.setColumns(layout);
    inLayoutOrder();

    // Given again, the layout changes no title.
    QSignalSpy retitled(m, &QAbstractItemModel::headerDataChanged);
    grid.setColumns(layout);
    EXPECT_EQ(retitled.count(), 0);
    inLayoutOrder();

    // A reset model starts from its own order; the layout moves it back, and
    // the view lays out the moved columns.
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    m->clear();
    m->setColumnCount(4);
    m->setRowCount(2);
    for (int c = 0; c < 4; ++c)
        m->setHeaderData(c, Qt::Horizontal, QStringList{"MatID", "Qty", "Amount", "Note"}[c], Qt::EditRole);
    grid.setColumns(layout);
    inLayoutOrder();
    const int note = grid.columnOfField("Note");
    EXPECT_EQ(grid.view()->columnViewportPosition(note), 0);
    EXPECT_EQ(grid.view()->columnViewportPosition(grid.columnOfField("Qty")), grid.columnWidth(note));

    // A larger font measures the titles again.
    const int before = h->sizeHint().height();
    QFont big = h->font();
    big.setPointSize(big.pointSize() * 3);
    h->setFont(big);
    EXPECT_GT(h->sizeHint().height(), before);
    hintAsPlain();
}

TEST_F(DataGridTest, MultiLevelTitlesMergeNeighbours)
{
    DataGrid grid;
    auto* m = new QStandardItemModel(1, 4, &grid);
    grid.setModel(m);
    for (int c = 0; c < 4; ++c)
        m->setHeaderData(c, Qt::Horizontal, QStringLiteral("F%1").arg(c), Qt::EditRole);
    grid.setColumns({{"F0", "货号"}, {"F1", "库存|S"}, {"F2", "库存|M"}, {"F3", "出库|S"}});
    GroupHeaderView* h = grid.header();
    EXPECT_EQ(h->levels(), 2);
    EXPECT_EQ(h->levelText(1, 0), "库存");
    EXPECT_EQ(h->levelText(1, 1), "S");
    EXPECT_EQ(h->levelText(0, 1), "货号");
    EXPECT_EQ(h->spanAt(1, 0), qMakePair(1, 2));
    EXPECT_EQ(h->spanAt(3, 0), qMakePair(3, 3)); // same bottom text, different group
    EXPECT_EQ(h->spanAt(1, 1), qMakePair(1, 1));
    grid.resize(400, 200);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_GE(h->height(), 2 * h->fontMetrics().height());
    grid.view()->setRowHeight(0, 33);
    grid.setFrozenColumns(1);
    EXPECT_EQ(grid.frozenColumns(), 1);
    // The frozen column's rows line up with the grid's, also after a resize.
    auto* frozen = grid.view()->findChild<QTableView*>();
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->rowHeight(0), 33);
    grid.view()->setRowHeight(0, 41);
    EXPECT_EQ(frozen->rowHeight(0), 41);
    // It sits beside the row header and follows the grid's size.
    grid.resize(520, 320);
    QCoreApplication::processEvents();
    const QHeaderView* rows = grid.view()->verticalHeader();
    EXPECT_EQ(frozen->x(), grid.view()->frameWidth() + (rows->isVisible() ? rows->width() : 0));
    EXPECT_EQ(frozen->height(), grid.view()->viewport()->height() + h->height());
    // A grid given another model shows its frozen column from that model.
    auto* other = new QStandardItemModel(2, 4, &grid);
    grid.setModel(other);
    EXPECT_EQ(frozen->model(), other);
    EXPECT_EQ(frozen->selectionModel(), grid.view()->selectionModel());
}

TEST_F(DataGridTest, BigListOpensWithoutLoadingEveryRow)
{
    ExecuteSQL("CREATE TABLE BigList (ID INTEGER, Name TEXT, Qty NUMERIC(19,4), Amount NUMERIC(19,4))");
    // Amounts near 10^8 with four decimals: 100,000 of them add up beyond what
    // a floating-point sum keeps to the last decimal.
    insertNumbered("BigList", 100000, "g, 'N' || g, g * 0.5, 99999999.9999 - (g % 10000) * 0.0001");
    Money qty, amount;
    for (int g = 1; g <= 100000; ++g) {
        qty += Money::fromUnits(g * 5000LL);
        amount += Money::fromString("99999999.9999") - Money::fromUnits(g % 10000);
    }

    SqlListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(model.open("SELECT ID, Name, Qty, Amount FROM BigList WHERE ID > ? ORDER BY ID", {0}));
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"ID", "序号", true, 60, false, false, "合计: %1行", true},
                     {"Name", "名称"},
                     {"Qty", "数量", true, 60, true, true, {}, false, 4},
                     {"Amount", "金额", true, 90, true, true, {}, false, 4}});
    grid.resize(400, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Totals and the count cover the whole statement, and fetch no rows.
    const int fetched = model.rowCount();
    EXPECT_LE(fetched, 100000);
    EXPECT_EQ(grid.footerText(grid.columnOfField("ID")), "合计: 100000行");
    EXPECT_EQ(grid.footerText(grid.columnOfField("Qty")), qty.toString(4));
    EXPECT_EQ(grid.footerText(grid.columnOfField("Amount")), amount.toString(4));
    EXPECT_EQ(model.rowCount(), fetched);

    grid.view()->scrollToBottom();
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "0.5");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::UserRole).toString().toLower(), "name");
    model.fetchAll();
    ASSERT_EQ(model.rowCount(), 100000);
    for (int r = 0; r < model.rowCount(); r += 997)
        ASSERT_EQ(model.data(model.index(r, 0), Qt::EditRole).toInt(), r + 1);
    EXPECT_EQ(grid.footerText(grid.columnOfField("Amount")), amount.toString(4)) << "unchanged once every row is fetched";
}

// Totals are wider than the values they add up: once they come, a column
// not held widens to show its total whole, and a width the user gave stays.
TEST_F(DataGridTest, TotalsThatComeWidenTheirColumns)
{
    ExecuteSQL("CREATE TABLE WideTotals (ID INTEGER, Qty NUMERIC(19,4), Amount NUMERIC(19,4))");
    insertNumbered("WideTotals", 9000, "g, 3, 1197");
    SqlListModel model;
    ASSERT_TRUE(model.open("SELECT ID, Qty, Amount FROM WideTotals WHERE ID > ? ORDER BY ID", {0}));
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"ID", "货号", true, 40, false, false, "合计: %1行", true},
                     {"Qty", "数量", true, 40, true, true, {}, false, 2},
                     {"Amount", "金额", true, 40, true, true, {}, false, 2}});
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int amount = grid.columnOfField("Amount");
    grid.view()->setColumnWidth(grid.columnOfField("Qty"), 30); // the user's
    grid.recalcFooter();
    const QFontMetrics fm = grid.fontMetrics();
    for (const auto& [field, text] : {std::pair{"ID", "合计: 9000行"}, std::pair{"Amount", "10773000.00"}}) {
        const int column = grid.columnOfField(field);
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid.columnWidth(column) >= fm.horizontalAdvance(text); }, 2000))
            << field << " " << grid.columnWidth(column);
        EXPECT_EQ(grid.footerText(column), text);
    }
    EXPECT_GT(grid.columnWidth(amount), 40);
    EXPECT_EQ(grid.columnWidth(grid.columnOfField("Qty")), 30);
    EXPECT_EQ(grid.footerText(grid.columnOfField("Qty")), "27000.00");
}

// The scroll bar taken to its end reads the next page, and each end reached
// after it the next again, as the user drags it down.
TEST_F(DataGridTest, TheScrollBarAtItsEndReadsTheNextPage)
{
    ExecuteSQL("CREATE TABLE LongList (ID INTEGER, Name TEXT)");
    insertNumbered("LongList", 1000, "g, 'N' || g");
    SqlListModel model;
    ASSERT_TRUE(model.open("SELECT ID, Name FROM LongList ORDER BY ID"));
    DataGrid grid;
    grid.setModel(&model);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    QScrollBar* bar = grid.view()->verticalScrollBar();
    int pages = 0;
    while (model.canFetchMore() && pages < 10) {
        const int before = model.rowCount();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        ASSERT_GT(model.rowCount(), before) << "page " << pages;
        ++pages;
    }
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.rowCount(), 1000);
}

#include "FormStyle.h"
#include "GridLayout.h"
#include "Registry.h"

TEST_F(DataGridTest, ColumnsComeFromTheLayout)
{
    FormStyle::Save("frmTest", {{"Qty", "数量", "√", "√", "√", "", ""},
                                {"MatID", "货号", "√", "", "", "", ""},
                                {"Size3", " 38 ", "√", "", "", "", ""},
                                {"Note", "备注", "", "", "", "", ""}});
    DataGrid grid;
    auto* m = makeModel(&grid);
    m->insertColumn(4);
    m->setHeaderData(4, Qt::Horizontal, "Size3", Qt::EditRole);
    grid.setModel(m);
    grid.setColumnWidth(0, 300);
    SetupGridFromFormStyle("frmTest", &grid);
    EXPECT_EQ(grid.header()->visualIndex(grid.columnOfField("Qty")), 0);
    EXPECT_EQ(grid.footerText(grid.columnOfField("Qty")), "合计(记录数)"); // the first column's fixed footer
    EXPECT_EQ(grid.footerText(grid.columnOfField("MatID")), "3");          // the second counts rows
    EXPECT_EQ(m->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "38");
    EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOfField("Note")));
    EXPECT_LE(grid.columnWidth(grid.columnOfField("MatID")), 100);
    EXPECT_EQ(GridColumnIndex("matid", &grid), 0);
    EXPECT_EQ(GridColumnIndex("none", &grid), -1);

    // Widths of the layout helpers: empty 50, above 150 capped.
    grid.setObjectName("grdX");
    RegWriteString(RegRoot::CurrentUser, "K\\grdX", "Col0", "300");
    LoadDBGridWidths("K\\", &grid);
    EXPECT_EQ(grid.columnWidth(0), 150);
    EXPECT_EQ(grid.columnWidth(1), 50);

    EXPECT_FALSE(InitFormStyleFromGrid("frmTest", &grid));
    EXPECT_TRUE(InitFormStyleFromGrid("frmOther", &grid));
    EXPECT_EQ(FormStyle::Load("frmOther").size(), 5);
}

#include "CachedTableModel.h"

// A handler that removes its line is handed a change typed into the grid only
// once the editor has gone; a change made in code reaches it at once.
TEST_F(DataGridTest, FieldChangesFromTheEditorReachTheHandlerAfterTheCommit)
{
    for (const char* user : {"001", "002"})
        ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES (?, '1010101', 1, '')",
                   {QString::fromLatin1(user)});
    CachedTableModel m("GrantFunc", "GrantFuncID", {"UsrID", "FunctionID", "GrantCtrl"});
    ASSERT_TRUE(m.open(SqlCondition("FunctionID = ?", {"1010101"}), "UsrID"));
    DataGrid grid;
    grid.setModel(&m);
    grid.show();
    QStringList seen;
    bool committingSeen = false;
    grid.onFieldChanged(&m, &grid, [&](int row, const QString& field) {
        committingSeen = committingSeen || grid.editorCommitting();
        seen << QStringLiteral("%1 %2").arg(m.value(row, "UsrID").toString(), field);
        if (m.value(row, field).toString() == QLatin1String("drop"))
            m.removeRowAt(row);
    });

    m.setValue(0, "GrantCtrl", "x");
    EXPECT_EQ(seen, QStringList({"001 GrantCtrl"}));

    seen.clear();
    QTableView* view = grid.view();
    view->setCurrentIndex(m.index(1, m.fieldColumn("GrantCtrl")));
    view->edit(view->currentIndex());
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("drop"));
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 20 && seen.isEmpty(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList({"002 GrantCtrl"}));
    EXPECT_FALSE(committingSeen);
    EXPECT_EQ(m.rowCount(), 1);
}

namespace {

// Paints every cell the style's way, as the grids did before drawing plain
// text themselves.
class StylePaintedDelegate : public GridMarksDelegate {
public:
    using GridMarksDelegate::GridMarksDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

// The grid draws its plain text cells itself: each must come out pixel for
// pixel as the style draws it, whatever its alignment, colours, font or state.
TEST(DataGridPaint, CellsLookAsTheStyleDrawsThem)
{
    DataGrid grid;
    auto* m = new QStandardItemModel(6, 5, &grid);
    const QStringList fields{"Code", "Name", "Qty", "Price", "Note"};
    for (int c = 0; c < 5; ++c)
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::EditRole);
    const char* texts[6][5] = {
        {"A100", "衬衫", "12", "199.00", ""},
        {"A101", "Shirt with a very long name that cannot fit", "-3", "0.50", "备注"},
        {"B2", "裤子 Trousers", "0", "1,234.56", "multi\nline"},
        {"C3", "gÿ|Å", "7", "3.00", "x"},
        {"", "", "", "", ""},
        {"D4", "鞋", "100000", "99999.99", "tail"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c)
            m->setData(m->index(r, c), QString::fromUtf8(texts[r][c]));
    m->setData(m->index(0, 2), int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    m->setData(m->index(1, 2), int(Qt::AlignCenter), Qt::TextAlignmentRole);
    m->setData(m->index(2, 2), int(Qt::AlignRight | Qt::AlignBottom), Qt::TextAlignmentRole);
    m->setData(m->index(3, 2), int(Qt::AlignLeft | Qt::AlignTop), Qt::TextAlignmentRole);
    m->setData(m->index(0, 1), QColor(Qt::blue), Qt::ForegroundRole);
    QFont bold = grid.font();
    bold.setBold(true);
    m->setData(m->index(3, 1), bold, Qt::FontRole);
    m->setData(m->index(5, 0), QColor(Qt::yellow), Qt::BackgroundRole);
    grid.setModel(m);
    grid.setColumns({{"Code", "货号", true, 60}, {"Name", "名称", true, 120}, {"Qty", "数量", true, 50, true},
                     {"Price", "价格", true, 70, true}, {"Note", "备注", true, 60}});
    grid.shadeColumns({"Price"});
    grid.setRowStyle([](const QAbstractItemModel*, int row) {
        DataGridRowStyle s;
        if (row == 3)
            s.text = Qt::red;
        if (row == 5)
            s.background = QColor(Qt::lightGray);
        return s;
    });
    grid.resize(480, 260);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* v = grid.view();
    v->selectRow(1);
    v->setCurrentIndex(m->index(1, 1));
    v->setFocus();
    // The grid leaves to the frozen part what that part covers.
    grid.setFrozenColumns(1);
    EXPECT_TRUE(grid.coveredByFrozen(v, 0));
    EXPECT_FALSE(grid.coveredByFrozen(v, 1));

    const QImage drawn = grid.grab().toImage();
    const auto differingPixels = [&drawn](const QImage& other) {
        EXPECT_EQ(drawn.size(), other.size());
        int n = 0;
        for (int y = 0; y < std::min(drawn.height(), other.height()); ++y)
            for (int x = 0; x < std::min(drawn.width(), other.width()); ++x)
                n += drawn.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
        return n;
    };
    v->setItemDelegate(new StylePaintedDelegate(&grid, &grid.marks(), &grid));
    EXPECT_EQ(differingPixels(grid.grab().toImage()), 0);
    // The grid's lines too: a solid pen given to the views draws them the table view's way.
    for (QTableView* t : grid.findChildren<QTableView*>())
        t->setGridStyle(Qt::SolidLine);
    EXPECT_EQ(differingPixels(grid.grab().toImage()), 0);
    // Something was drawn at all.
    const QRgb blank = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
    int inked = 0;
    const QPoint firstRow = v->viewport()->mapTo(&grid, QPoint(0, v->rowViewportPosition(0) + v->rowHeight(0) / 2));
    for (int x = firstRow.x(); x < firstRow.x() + 200; ++x)
        inked += drawn.pixel(x, firstRow.y()) != blank ? 1 : 0;
    EXPECT_GT(inked, 5);
}

// The current cell, where a scanned line puts the cursor, is drawn with its
// focus frame by the grid as well, and a text too wide for its cell is cut
// short by the grid: wherever the cell stands (aligned left or right, empty,
// cut short or wrapped, shaded, in a coloured row), in a selected row or not, it comes
// out pixel for pixel as the style draws it, and the frame is drawn at all.
TEST(DataGridPaint, TheCurrentCellLooksAsTheStyleDrawsIt)
{
    DataGrid grid;
    auto* m = new QStandardItemModel(4, 4, &grid);
    const QStringList fields{"Code", "Name", "Qty", "Price"};
    for (int c = 0; c < 4; ++c)
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::EditRole);
    const char* texts[4][4] = {
        {"K000001", "货品1", "1", "99.00"},
        {"", "衬衫 Shirt with a name too long to fit", "12", ""},
        {"B2", "裤子裤子裤子裤子裤子裤子裤子", "0", "1,234,567.56"},
        {"C3-LONGCODE-000123", "鞋", "7", "3.00"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m->setData(m->index(r, c), QString::fromUtf8(texts[r][c]));
    for (int r = 0; r < 4; ++r)
        m->setData(m->index(r, 2), int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    grid.setModel(m);
    grid.setColumns({{"Code", "货号", true, 80}, {"Name", "名称", true, 100}, {"Qty", "数量", true, 50, true},
                     {"Price", "价格", true, 60, true}});
    grid.shadeColumns({"Price"});
    grid.setRowStyle([](const QAbstractItemModel*, int row) {
        DataGridRowStyle s;
        if (row == 2)
            s.text = Qt::red;
        if (row == 3)
            s.background = QColor(Qt::lightGray);
        return s;
    });
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* v = grid.view();
    v->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(v->hasFocus());
    const auto grabWith = [&](QAbstractItemDelegate* delegate) {
        QAbstractItemDelegate* was = v->itemDelegate();
        v->setItemDelegate(delegate);
        const QImage image = grid.grab().toImage();
        v->setItemDelegate(was);
        return image;
    };
    StylePaintedDelegate styled(&grid, &grid.marks(), &grid);
    struct Case {
        int row, column;
        bool selected;
    };
    const Case cases[] = {{0, 0, true}, {0, 0, false}, {1, 0, true}, {1, 2, false}, {1, 1, true}, {1, 1, false},
                          {2, 1, true}, {2, 2, false}, {3, 3, true}, {3, 3, false}, {2, 3, true}, {2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2%3").arg(c.row).arg(c.column).arg(c.selected ? " selected" : "").toStdString());
        const QModelIndex at = m->index(c.row, c.column);
        v->clearSelection();
        v->selectionModel()->setCurrentIndex(at, c.selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                             : QItemSelectionModel::NoUpdate);
        ASSERT_EQ(v->selectionModel()->isSelected(at), c.selected);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage drawn = grid.grab().toImage();
        EXPECT_EQ(drawn, grabWith(&styled).convertToFormat(drawn.format()));
        // Without the focus the cell is drawn otherwise: the frame was there.
        v->clearFocus();
        EXPECT_NE(drawn, grid.grab().toImage().convertToFormat(drawn.format()));
        v->setFocus();
        QCoreApplication::processEvents();
    }
}

TEST_F(DataGridTest, ARepeatedValueDrawnWithATickBoxGetsItsOwnWidth)
{
    // The same text twice plain, then with a tick box beside it: the box widens the cell.
    auto* m = new QStandardItemModel(3, 1);
    m->setHeaderData(0, Qt::Horizontal, QStringLiteral("Des"), Qt::EditRole);
    for (int r = 0; r < 3; ++r)
        m->setData(m->index(r, 0), QStringLiteral("备注备注"));
    m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    DataGrid grid;
    grid.resize(600, 300);
    grid.setModel(m);
    grid.setColumns({{"Des", "注", true, 10}});
    grid.show();
    QCoreApplication::processEvents();
    const auto* view = static_cast<const QAbstractItemView*>(grid.view());
    EXPECT_GE(grid.columnWidth(0), view->sizeHintForColumn(0));
    EXPECT_GT(view->sizeHintForIndex(m->index(2, 0)).width(), view->sizeHintForIndex(m->index(0, 0)).width());
    delete m;
}

TEST_F(DataGridTest, FirstWidthsFitTitlesAndTheFirstScreenUnlessTheUserGaveOne)
{
    // What the view asks for the values on screen, as the window walk measures.
    auto valueNeed = [](const DataGrid& g, int column) {
        return static_cast<const QAbstractItemView*>(g.view())->sizeHintForColumn(column);
    };
    const QString key = QStringLiteral("KVSoft\\GridFitTest\\List");
    for (const char* name : {"Col0", "Col1", "Col2", "Col3"})
        RegDeleteValue(RegRoot::CurrentUser, key, QString::fromLatin1(name));
    auto* m = new QStandardItemModel(2, 4);
    const QStringList fields{"MatIOID", "FillDate", "ProviderNM", "Des"};
    for (int c = 0; c < 4; ++c)
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::EditRole);
    const QStringList first{"IN2612160001", "2026-12-16", "深圳新潮服饰贸易有限公司", QString(200, QChar(u'长'))};
    for (int c = 0; c < 4; ++c) {
        m->setData(m->index(0, c), first[c]);
        m->setData(m->index(1, c), QStringLiteral("x"));
    }
    DataGrid grid;
    grid.resize(1200, 400);
    grid.setModel(m);
    grid.setColumns({{"MatIOID", "单号", true, 40},
                     {"FillDate", "日期", true, 40},
                     {"ProviderNM", "供应商名称名称名称", true, 30},
                     {"Des", "备注", true, 40}});
    LoadGridWidths(key, &grid);
    grid.show();
    QCoreApplication::processEvents();
    // Nothing stored: as wide as the widest of the title and the values, the
    // long text capped.
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(grid.columnWidth(c), valueNeed(grid, c)) << qPrintable(fields[c]);
        EXPECT_GE(grid.columnWidth(c), grid.header()->fontMetrics().horizontalAdvance(grid.header()->levelText(c, 0)))
            << qPrintable(fields[c]);
    }
    EXPECT_EQ(grid.columnWidth(3), GridWidthFit::Cap);
    // Rows read again fit again.
    m->setData(m->index(1, 1), QStringLiteral("2026-12-16 09:30:00"));
    m->insertRow(0);
    m->setData(m->index(0, 1), QStringLiteral("2026-12-16 09:30:00"));
    QCoreApplication::processEvents();
    EXPECT_GE(grid.columnWidth(1), valueNeed(grid, 1));

    // A fitted width is not stored as the user's; one he drags is, and comes back.
    grid.header()->resizeSection(0, 45);
    SaveGridWidths(key, &grid);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "Col0"), "45");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "Col1"), "");
    DataGrid again;
    again.resize(1200, 400);
    again.setModel(m);
    again.setColumns(grid.columns());
    LoadGridWidths(key, &again);
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.columnWidth(0), 45);
    EXPECT_GE(again.columnWidth(1), valueNeed(again, 1));
    delete m;
}

// A line added at the end or changed repaints that line, not the whole grid
// nor the empty space below it; the screen then shows what a full repaint
// draws. Other changes repaint everything.
TEST(DataGridPaint, ALineAddedOrChangedRepaintsThatLine)
{
    DataGrid grid;
    auto* m = new QStandardItemModel(0, 4, &grid);
    auto addLine = [m](int n) {
        QList<QStandardItem*> items;
        for (const QString& t : {QStringLiteral("A%1").arg(n), QStringLiteral("货品%1").arg(n), QString::number(n),
                                 QStringLiteral("%1.00").arg(n * 3)})
            items << new QStandardItem(t);
        m->appendRow(items);
    };
    for (int n = 0; n < 8; ++n)
        addLine(n);
    grid.setModel(m);
    grid.resize(420, 500);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* v = grid.view();
    PaintRecorder recorder(v->viewport());
    // The view lays new rows out on a timer, then asks for its repaint.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    const QRect whole = v->viewport()->rect();
    auto lineStrip = [&](int row) { return QRect(0, v->rowViewportPosition(row), whole.width(), v->rowHeight(row)); };
    const auto screenMatchesAFullPaint = [&] { return ScreenShowsAFullPaint(grid); };

    recorder.painted = QRegion();
    addLine(8);
    settle();
    EXPECT_TRUE(recorder.painted.contains(lineStrip(8)));
    EXPECT_TRUE(lineStrip(8).contains(recorder.painted.boundingRect()));
    EXPECT_TRUE(screenMatchesAFullPaint());

    recorder.painted = QRegion();
    m->item(3, 1)->setText(QStringLiteral("改过"));
    emit m->dataChanged(m->index(3, 0), m->index(3, 3));
    settle();
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_TRUE(lineStrip(3).contains(recorder.painted.boundingRect()));
    EXPECT_TRUE(screenMatchesAFullPaint());

    // A line removed moves the ones below it: they are repainted.
    recorder.painted = QRegion();
    m->removeRow(0);
    settle();
    EXPECT_TRUE(recorder.painted.contains(lineStrip(0)));
    EXPECT_TRUE(screenMatchesAFullPaint());

    // A line inserted above others moves them too, not the lines above it.
    recorder.painted = QRegion();
    m->insertRow(1, {new QStandardItem(QStringLiteral("B1"))});
    settle();
    EXPECT_TRUE(recorder.painted.contains(lineStrip(1)));
    EXPECT_TRUE(recorder.painted.contains(lineStrip(5)));
    EXPECT_FALSE(recorder.painted.intersects(lineStrip(0).adjusted(0, 0, 0, -1)));
    EXPECT_TRUE(screenMatchesAFullPaint());
}

// A grid that reserves its row numbers' digits keeps the row header's width
// from empty to its first line, which then repaints its own row only; the
// scroll bar that comes with the line that fills the grid narrows the rows
// without painting them again.
TEST(DataGridPaint, TheFirstLineAndTheScrollBarRepaintNoWholeGrid)
{
    DataGrid grid;
    grid.reserveRowNumberDigits(3);
    auto* m = new QStandardItemModel(0, 3, &grid);
    auto addLine = [m](int n) {
        QList<QStandardItem*> items;
        for (const QString& t : {QStringLiteral("A%1").arg(n), QStringLiteral("货品%1").arg(n), QString::number(n)})
            items << new QStandardItem(t);
        m->appendRow(items);
    };
    grid.setModel(m);
    grid.resize(420, 240);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    QTableView* v = grid.view();
    PaintRecorder recorder(v->viewport());
    const int rowHeader = v->verticalHeader()->width();
    addLine(0);
    settle();
    EXPECT_EQ(v->verticalHeader()->width(), rowHeader);
    const QRect first(0, v->rowViewportPosition(0), v->viewport()->width(), v->rowHeight(0));
    EXPECT_TRUE(recorder.painted.contains(first));
    EXPECT_TRUE(first.contains(recorder.painted.boundingRect()));
    EXPECT_TRUE(ScreenShowsAFullPaint(grid));

    int n = 1;
    while (!v->verticalScrollBar()->isVisible() && n < 100) {
        recorder.painted = QRegion();
        addLine(n++);
        settle();
    }
    ASSERT_TRUE(v->verticalScrollBar()->isVisible());
    EXPECT_FALSE(recorder.painted.intersects(QRect(0, 0, v->viewport()->width(), v->rowViewportPosition(0) + 1)));
    EXPECT_TRUE(ScreenShowsAFullPaint(grid));
}

// A grid at rest paints nothing, with titles of one level or several: a
// header that asked for its own repaint at every paint kept the event loop
// painting. A part of a header of several levels is painted whole once.
TEST(DataGridPaint, AHeaderAtRestPaintsNothingMore)
{
    for (const bool levels : {false, true}) {
        SCOPED_TRACE(levels ? "two levels" : "one level");
        DataGrid grid;
        auto* m = new QStandardItemModel(3, 3, &grid);
        for (int c = 0; c < 3; ++c)
            m->setHeaderData(c, Qt::Horizontal, QStringLiteral("F%1").arg(c), Qt::EditRole);
        grid.setModel(m);
        grid.setColumns({{"F0", "货号"}, {"F1", levels ? "库存|S" : "S"}, {"F2", levels ? "库存|M" : "M"}});
        grid.resize(400, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QWidget* header = grid.header()->viewport();
        PaintRecorder recorder(header);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        recorder.painted = QRegion();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.painted.isEmpty());

        const QRect section(grid.header()->sectionViewportPosition(1), 0, grid.header()->sectionSize(1),
                            header->height());
        header->update(section);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE((QRegion(section) - recorder.painted).isEmpty());
        EXPECT_EQ((QRegion(header->rect()) - recorder.painted).isEmpty(), levels);
        recorder.painted = QRegion();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.painted.isEmpty());
    }
}

// Lines added to a grid in a window, past its first screen (the scroll bar
// grows and moves at each), repaint the grid's own parts: neither the window
// nor the tab frame behind the grid is painted again.
TEST(DataGridPaint, LinesAddedPaintNothingBehindTheGrid)
{
    QTabWidget window;
    auto* grid = new DataGrid;
    window.addTab(grid, QStringLiteral("明细"));
    auto* m = new QStandardItemModel(0, 3, grid);
    for (int c = 0; c < 3; ++c)
        m->setHeaderData(c, Qt::Horizontal, QStringLiteral("F%1").arg(c), Qt::EditRole);
    grid->setModel(m);
    grid->setColumns({{"F0", "货号", true, 80}, {"F1", "数量", true, 60, true, true}, {"F2", "金额", true, 500}});
    window.resize(420, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto addLine = [m, grid](int n) {
        m->appendRow({new QStandardItem(QStringLiteral("A%1").arg(n)), new QStandardItem(QString::number(n)),
                      new QStandardItem(QStringLiteral("%1.00").arg(n))});
        grid->view()->setCurrentIndex(m->index(n, 0));
        grid->recalcFooter();
    };
    for (int n = 0; n < 20; ++n)
        addLine(n);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(grid->view()->verticalScrollBar()->isVisible());
    PaintRecorder behind(&window);
    PaintRecorder scrollBar(grid->view()->verticalScrollBar());
    for (int n = 20; n < 25; ++n) {
        addLine(n);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    EXPECT_FALSE(scrollBar.painted.isEmpty());
    EXPECT_TRUE(behind.painted.isEmpty());
    EXPECT_EQ(grid->footerText(1), QStringLiteral("300.00"));
}

// The grid's scroll bars, which keep their track between paints, look as a
// plain scroll bar of the same range, place and size, at every place of the
// handle and after the range or the size changed.
TEST(DataGridPaint, ScrollBarsLookAsPlainOnes)
{
    DataGrid grid;
    grid.resize(400, 240);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    struct Case {
        Qt::Orientation orientation;
        int height, maximum, pageStep, value;
    };
    const Case cases[] = {
        {Qt::Vertical, 240, 0, 10, 0},    {Qt::Vertical, 240, 200, 8, 0},     {Qt::Vertical, 240, 200, 8, 100},
        {Qt::Vertical, 240, 200, 8, 200}, {Qt::Vertical, 240, 201, 8, 201},   {Qt::Vertical, 400, 201, 8, 201},
        {Qt::Horizontal, 240, 300, 400, 0}, {Qt::Horizontal, 240, 300, 400, 150}, {Qt::Horizontal, 400, 300, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 height %2 max %3 value %4")
                         .arg(c.orientation == Qt::Vertical ? "v" : "h")
                         .arg(c.height)
                         .arg(c.maximum)
                         .arg(c.value)
                         .toStdString());
        grid.resize(400, c.height);
        QCoreApplication::processEvents();
        QScrollBar* bar = c.orientation == Qt::Vertical ? grid.view()->verticalScrollBar()
                                                        : grid.view()->horizontalScrollBar();
        bar->setRange(0, c.maximum);
        bar->setPageStep(c.pageStep);
        bar->setValue(c.value);
        QScrollBar plain(c.orientation);
        plain.setPalette(bar->palette());
        plain.setRange(0, c.maximum);
        plain.setPageStep(c.pageStep);
        plain.setValue(c.value);
        plain.resize(bar->size());
        const QImage drawn = bar->grab().toImage();
        const QImage expected = plain.grab().toImage().convertToFormat(drawn.format());
        EXPECT_EQ(drawn, expected);
        // The style draws every pixel of a bar: nothing behind it shows.
        QImage alone(bar->size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        plain.render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
        bool covered = true;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                covered = covered && qAlpha(alone.pixel(x, y)) == 255;
        EXPECT_TRUE(covered);
    }
}

// A line scanned into a long, wide grid (past its first screen, both scroll
// bars shown) and made current repaints the new line and the one that was
// current, their row numbers and the footer cells whose total changed. The
// column header, the other row numbers, the other footer cells and the
// sideways scroll bar are not painted, and the screen shows what a full
// repaint draws: the rows, their numbers and the new totals.
TEST(DataGridPaint, AScannedLineRepaintsWhatChangedOnly)
{
    DataGrid grid;
    auto* m = new QStandardItemModel(0, 4, &grid);
    for (int c = 0; c < 4; ++c)
        m->setHeaderData(c, Qt::Horizontal, QStringLiteral("F%1").arg(c), Qt::EditRole);
    grid.setModel(m);
    DataGridColumn code{"F0", "货号", true, 90};
    code.footerCount = true;
    code.footerText = QStringLiteral("合计: %1行");
    DataGridColumn qty{"F2", "数量", true, 70, true, true, {}, false, 0};
    DataGridColumn total{"F3", "金额", true, 300, true, true};
    grid.setColumns({code, {"F1", "名称", true, 120}, qty, total});
    grid.resize(420, 260);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* v = grid.view();
    QWidget* footer = nullptr;
    for (QWidget* child : grid.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != v && child->isVisible())
            footer = child;
    ASSERT_NE(footer, nullptr);
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const auto scan = [&](int n) {
        m->appendRow({new QStandardItem(QStringLiteral("A%1").arg(n)), new QStandardItem(QStringLiteral("货品%1").arg(n)),
                      new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("%1.00").arg(n))});
        v->setCurrentIndex(m->index(n, 0));
        settle();
    };
    const auto screenMatchesAFullPaint = [&] { return ScreenShowsAFullPaint(grid); };
    // Past the first screen the last row stands on the bottom edge, between
    // rows, and each line moves the rows by its height.
    for (int n = 0; n < 20; ++n) {
        scan(n);
        EXPECT_TRUE(screenMatchesAFullPaint()) << n;
    }
    ASSERT_TRUE(v->verticalScrollBar()->isVisible());
    ASSERT_TRUE(v->horizontalScrollBar()->isVisible());
    PaintRecorder header(v->horizontalHeader()->viewport());
    PaintRecorder rowNumbers(v->verticalHeader()->viewport());
    PaintRecorder rows(v->viewport());
    PaintRecorder footerCells(footer);
    PaintRecorder sideways(v->horizontalScrollBar());
    const auto strip = [](const QWidget* w, int top, int height) { return QRegion(0, top, w->width(), height); };
    const auto footerCell = [&](int column) {
        const int x = footer->mapFromGlobal(v->viewport()->mapToGlobal(QPoint(v->columnViewportPosition(column), 0))).x();
        return QRect(x, 0, v->columnWidth(column), footer->height());
    };
    for (int n = 20; n < 24; ++n) {
        SCOPED_TRACE(n);
        header.painted = rowNumbers.painted = rows.painted = footerCells.painted = sideways.painted = QRegion();
        scan(n);
        const int h = v->rowHeight(n);
        const QRegion lines = strip(v->viewport(), v->rowViewportPosition(n - 1), 2 * h);
        EXPECT_TRUE((QRegion(strip(v->viewport(), v->rowViewportPosition(n), h)) - rows.painted).isEmpty());
        EXPECT_TRUE((rows.painted - lines).isEmpty());
        EXPECT_FALSE(rowNumbers.painted.isEmpty());
        EXPECT_TRUE((rowNumbers.painted - strip(v->verticalHeader()->viewport(), v->rowViewportPosition(n - 1), 2 * h))
                        .isEmpty());
        EXPECT_TRUE(header.painted.isEmpty());
        EXPECT_TRUE(sideways.painted.isEmpty());
        // The count changed; the name has no total.
        EXPECT_TRUE(footerCells.painted.intersects(footerCell(0)));
        EXPECT_FALSE(footerCells.painted.intersects(footerCell(1).adjusted(1, 0, -1, 0)));
        EXPECT_EQ(grid.footerText(0), QStringLiteral("合计: %1行").arg(n + 1));
        EXPECT_EQ(grid.footerText(2), QString::number(n + 1));
        EXPECT_EQ(grid.footerText(3), Money::fromInt(qint64(n) * (n + 1) / 2).toString(2));
        EXPECT_TRUE(screenMatchesAFullPaint());
    }
    // As a bill window: the scan is typed into an empty line at the end. Its
    // Enter adds the next empty line; a scan counted into a line already
    // there then takes the scanned line away, all in one turn. The counted
    // line and the empty line repaint, not the screen of lines (the row
    // numbers, held by the table view while a line goes, repaint whole).
    const auto emptyLine = [&] {
        m->appendRow(new QStandardItem());
        v->setCurrentIndex(m->index(m->rowCount() - 1, 0));
    };
    emptyLine();
    settle();
    for (const int counted : {22, 20, 23, 20}) {
        SCOPED_TRACE(counted);
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
        settle();
        header.painted = rowNumbers.painted = rows.painted = footerCells.painted = sideways.painted = QRegion();
        emptyLine();
        m->item(counted, 2)->setText(QStringLiteral("2"));
        m->removeRow(m->rowCount() - 2);
        settle();
        // The rows move by a line and back at the bottom edge: a strip or two
        // comes into view, no screen of lines.
        const auto height = [](const QRegion& painted) {
            int total = 0;
            for (const QRect& r : painted)
                total += r.height();
            return total;
        };
        EXPECT_TRUE(rows.painted.intersects(strip(v->viewport(), v->rowViewportPosition(24), v->rowHeight(24))));
        EXPECT_LE(height(rows.painted), 4 * v->rowHeight(0));
        EXPECT_TRUE(header.painted.isEmpty());
        EXPECT_TRUE(sideways.painted.isEmpty());
        EXPECT_EQ(grid.footerText(0), QStringLiteral("合计: 25行"));
        EXPECT_TRUE(screenMatchesAFullPaint());
        m->item(counted, 2)->setText(QStringLiteral("1"));
        settle();
    }
    // A scan refused takes its line away alone.
    m->removeRow(m->rowCount() - 1);
    v->setCurrentIndex(m->index(m->rowCount() - 1, 0));
    settle();
    EXPECT_TRUE(screenMatchesAFullPaint());
}
