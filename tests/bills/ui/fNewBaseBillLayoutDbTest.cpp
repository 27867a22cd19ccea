// The bill window base's grid layout, footer totals, price rights, stock
// panel, menus, closing and export, on the delivered rows of a fresh database.

#include "../BillLineFixture.h"
#include "../StockBookFixture.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GridWidthFit.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "SpreadsheetUi.h"
#include "ZEdit.h"
#include "fNewBaseBill.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace BillLineFixture;

namespace {

// SetUp seeds this layout for each test, so a test may change its rows, as the one on widths does.
const QString kLayout = QStringLiteral("TestBillLayout");

// Code, Name, sizes 1 and 2 under one title, the quantity and the prices.
void seedLayout(const QString& frmId, bool qtyFirst = false)
{
    // A bar in a title separates its levels, so the two sizes share 尺码 on the first level and have
    // 1 and 2 below it.
    QList<QPair<QString, QString>> fields{{"Code", "货号"}, {"Name", "名称"}, {"Size1", "尺码|1"}, {"Size2", "尺码|2"},
                                          {"Qty", "数量"}, {"Price", "单价"}, {"Discount", "折扣"}, {"Total", "金额"},
                                          {"CostPrice", "成本价"}, {"CostTotal", "成本金额"}, {"QuotePrice", "吊牌价"},
                                          {"QuoteTotal", "吊牌金额"}};
    // Qty is entry 4 of the list. Moved to entry 0 it stands ahead of Code, which gives the footer
    // test a layout that begins with a total.
    if (qtyFirst)
        fields.move(4, 0);
    FormStyle::Seed(frmId, fields);
    // RequereCount = 1 marks the columns that get a sum in the footer. Name and the others are
    // shown without one.
    ExecuteSQL("UPDATE FormStyle SET RequereCount = 1 WHERE FrmID = ? AND FieldNM IN ('Qty', 'Total', 'Price')", {frmId});
}

// A bill window whose save, stock list and format commands only count their calls, so a test can
// see which command arrived without data being saved or a dialog opened.
class TfrmLayoutBill : public TfrmNewBaseBill {
public:
    using TfrmNewBaseBill::TfrmNewBaseBill;
    int saves = 0;
    int stockLists = 0;
    int formatAsked = 0;
    void btnSaveClick() override { ++saves; }
    void OpenStockList() override { ++stockLists; }
    int OpenFormatSetting(const QString& frmId) override
    {
        ++formatAsked;
        // Only the stock grid's layout may be asked for; a call for the line grid fails here even
        // if the count is right.
        EXPECT_EQ(frmId, "a_grdStockList");
        return 1;
    }

protected:
    void FormCreate() override
    {
        KeyFieldName = QStringLiteral("MatIOID");
        FooterTotalColumns = {QList<int>(), QList<int>()};
        TfrmNewBaseBill::FormCreate();
        qryBill->openStatement(SqlCondition(QStringLiteral("SELECT * FROM MatIN WHERE MatIOID = ?"), {EmptyBillKey}));
        qryList->openStatement(LineStatement());
        // The line query is open by now, so the columns are laid out over fields it already has.
        LoadGridColumns(kLayout, qryList, dbgrdData, 0);
    }
};

} // namespace

class NewBaseBillLayout : public StockBookFixture {
protected:
    NewBaseBillLayout() : StockBookFixture(5) {}
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        seedLayout(kLayout);
        // The exported files are read back from disk by the test, so nothing should be opened on
        // screen for them.
        SheetUi::OpenAfterExport = false;
    }
    void TearDown() override
    {
        w.reset();
        // The export test sets a lambda that refers to its own local folder and list, so it must
        // not stay in place after that test.
        SheetUi::PathAsker = nullptr;
        StockBookFixture::TearDown();
    }
    // A window under its own caption (its registry keys are its own).
    void open(const QString& caption, const QString& rights = QString(), bool super = false)
    {
        // The flag is global and the window's rights depend on it, so it is set for every window
        // before that window is built.
        gLogin.IsSuperUser = super;
        // On a second call in one test the new window is built first and the old one destroyed by
        // the assignment, so for a moment both exist.
        w = std::make_unique<TfrmLayoutBill>();
        // Tests close the window and go on using it. With delete on close, Qt would destroy it and
        // the unique_ptr would then delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Caption, rights and function are set ahead of Create and PrepareAfterOpen. The stored
        // widths are found by the caption, and the hidden and locked columns follow from the
        // rights.
        w->setWindowTitle(caption);
        w->RightsText = rights;
        w->FunctionId = QStringLiteral("InBill");
        w->Create();
        w->PrepareAfterOpen();
        w->show();
    }
    // Lines written as a load would, without the line-entry handler.
    void lines(const QList<QVariantMap>& rows)
    {
        CachedTableModel::Suspend quiet(*w->qryList);
        for (const QVariantMap& r : rows)
            w->qryList->appendRow(r);
        // With the handling held back nothing renews the footer, so it is done by hand once the
        // rows are in.
        w->UpdateFooterTotals(w->qryList, w->dbgrdData, 0);
    }
    QString footer(const char* field) const { return w->dbgrdData->footerValue(QString::fromLatin1(field)); }
    bool hidden(const char* field) const
    {
        return w->dbgrdData->view()->isColumnHidden(w->dbgrdData->columnOfField(QString::fromLatin1(field)));
    }
    int width(DataGrid* grid, const char* field) const
    {
        return grid->columnWidth(grid->columnOfField(QString::fromLatin1(field)));
    }
    static void focus(QWidget* widget)
    {
        // A widget gets the keyboard focus only in the active window, and commands such as
        // freezing columns act on the grid that has it.
        QApplication::setActiveWindow(widget->window());
        widget->setFocus();
    }

    MsgRecorder msgs;
    std::unique_ptr<TfrmLayoutBill> w;
};

TEST_F(NewBaseBillLayout, FooterCountsLinesAndSumsNumericTexts)
{
    open("入库单F");
    // The sums are taken from texts: 2.5 + 10 = 12.5, where abc adds nothing, and 100.0000 + 200
    // is shown as 300 without the zeros. The empty Total adds nothing either.
    lines({{{"Code", "A1"}, {"Qty", "2.5"}, {"Total", "100.0000"}},
           {{"Code", "A2"}, {"Qty", "10"}, {"Total", "200"}},
           {{"Code", "A3"}, {"Qty", "abc"}, {"Total", ""}}});
    EXPECT_EQ(footer("Code"), "合计: 3行");
    EXPECT_EQ(w->GetFooterValue("Qty"), "12.5");
    EXPECT_EQ(w->GetFooterValue("Total"), "300");
    EXPECT_EQ(w->GetFooterValue("Price"), "0");   // listed, no numbers
    EXPECT_EQ(w->GetFooterValue("Name"), "0");    // shown, no footer
    EXPECT_EQ(w->GetFooterValue("BarCode"), "");  // not in the grid

    // A field that is not shown is not summed.
    w->SetFieldVisible("Total", false);
    w->UpdateFooterTotals(w->qryList, w->dbgrdData, 0);
    EXPECT_EQ(w->GetFooterValue("Total"), "0");

    // Handled line changes renew the footer.
    w->SetFieldVisible("Total", true);
    w->qryList->setValue(0, "Size1", "4");
    EXPECT_EQ(w->GetFooterValue("Qty"), "14");

    // A layout whose first shown column is a total shows its sum there.
    seedLayout("TestBillLayoutQty", true);
    w->LoadGridColumns("TestBillLayoutQty", w->qryList, w->dbgrdData, 0);
    EXPECT_EQ(w->GetFooterValue("Qty"), "14");
    // Code is now the second column and not marked for a sum, so it reads 0 just as Name did.
    EXPECT_EQ(w->GetFooterValue("Code"), "0");
}

TEST_F(NewBaseBillLayout, WidthsByPositionAndStockPanelHeight)
{
    const QString caption = QStringLiteral("入库单W");
    const QString key = gSettings.FormFormatRegPath + caption;
    // Widths are stored by place and not by field: Col0 is for Code, Col1 for Name and Col2 for
    // Size1. The empty Col0 leaves Code at 64. All of this has to be written before open, which
    // reads it.
    RegWriteString(RegRoot::CurrentUser, key, "Col0", "");
    RegWriteString(RegRoot::CurrentUser, key, "Col1", "300");
    RegWriteString(RegRoot::CurrentUser, key, "Col2", "40");
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + caption, "库存栏宽", "500");
    RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + caption, "显示本仓数据", "0");
    open(caption);
    EXPECT_EQ(width(w->dbgrdData, "Code"), 64);
    EXPECT_EQ(width(w->dbgrdData, "Name"), 300);
    EXPECT_EQ(width(w->dbgrdData, "Size1"), 40);
    // The stored 500 is not taken as it stands; the panel opens at 284.
    EXPECT_EQ(w->StockPanelHeight(), 284);
    EXPECT_FALSE(w->chkLocateIDOnly->isChecked());

    // A new column order takes the old widths by place.
    ExecuteSQL("UPDATE FormStyle SET ShowOrder = 0 WHERE FrmID = ? AND FieldNM = 'Size1'", {kLayout});
    w->LoadGridColumns(kLayout, w->qryList, w->dbgrdData, 0);
    // Size1 now stands at place 0 and takes 64. Code moves to place 1 and takes the 300 that Name
    // had before.
    EXPECT_EQ(width(w->dbgrdData, "Size1"), 64);
    EXPECT_EQ(width(w->dbgrdData, "Code"), 300);

    // Closing stores the widths, the panel height and the ticks.
    w->dbgrdData->setColumnWidth(w->dbgrdData->columnOfField("Name"), 123);
    // This folds the stock panel, so closing stores a height of 20 in place of the 500 written
    // above.
    w->A_sbShowRigthClick();
    EXPECT_TRUE(w->close());
    // The order is now Size1, Code, Name, so the 123 given to Name is stored for place 2.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "Col2"), "123");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + caption, "库存栏宽"), "20");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + caption, "显示本仓数据"), "0");
}

TEST_F(NewBaseBillLayout, PriceRightsHideAndLockColumns)
{
    const QStringList all{"Price", "Total", "Discount", "CostPrice", "CostTotal", "QuotePrice", "QuoteTotal"};
    // Totals are missing from this list: they can be hidden with their price, but the price lock
    // does not cover them.
    const QStringList prices{"Price", "Discount", "CostPrice", "QuotePrice"};
    struct Case {
        const char* rights;
        bool super;
        QStringList hidden;
        QStringList locked;
    };
    // 单价 shows Price, Total and Discount, 成本价 the two cost columns and 吊牌价 the two tag columns.
    // 修改价格 lifts the lock but shows nothing by itself. The third case has 修改单价, which contains 单价
    // as text but is another right, so Price, Total and Discount stay hidden: rights are compared
    // as whole entries. The super user needs no entry at all.
    const Case cases[] = {
        {"-1;修改价格", false, all, {}},
        {"-1;单价;成本价;吊牌价", false, {}, prices},
        {"-1;修改单价;成本价;吊牌价", false, {"Price", "Total", "Discount"}, prices},
        {"-1;单价", false, {"CostPrice", "CostTotal", "QuotePrice", "QuoteTotal"}, prices},
        {"", true, {}, {}},
    };
    for (const Case& c : cases) {
        open(QStringLiteral("入库单R"), QString::fromUtf8(c.rights), c.super);
        for (const QString& f : all) {
            EXPECT_EQ(hidden(f.toLatin1().constData()), c.hidden.contains(f)) << c.rights << " " << f.toStdString();
            EXPECT_EQ(w->dbgrdData->isColumnReadOnly(f), c.locked.contains(f)) << c.rights << " " << f.toStdString();
        }
        // Name is filled from the goods and locked for ordinary users in every case; only the
        // super user may type into it.
        EXPECT_EQ(w->dbgrdData->isColumnReadOnly("Name"), !c.super) << c.rights;
        EXPECT_FALSE(w->dbgrdData->isColumnReadOnly("Size1"));
        // A locked column gets no editor.
        QTableView* v = w->dbgrdData->view();
        lines({{{"Code", "A1"}, {"Price", "5"}}});
        const QModelIndex price = w->qryList->index(0, w->dbgrdData->columnOfField("Price"));
        // The delegate is asked for an editor directly, and null means the cell cannot be typed
        // into. An editor obtained this way is not managed by the view, so it is deleted below.
        QStyleOptionViewItem option;
        QWidget* editor = v->itemDelegate()->createEditor(v->viewport(), option, price);
        EXPECT_EQ(editor != nullptr, !c.locked.contains("Price")) << c.rights;
        delete editor;
        // A layout loaded later keeps the hidden columns hidden.
        w->LoadGridColumns(kLayout, w->qryList, w->dbgrdData, 0);
        EXPECT_EQ(hidden("Price"), c.hidden.contains("Price")) << c.rights;
        // So does the next bill's lines, with the titles and widths as they were.
        w->dbgrdData->setColumnWidth(w->dbgrdData->columnOfField("Name"), 123);
        // Reopening the query must not rebuild the columns from bare fields: hidden columns would
        // come back and the width of 123 would be lost.
        ASSERT_TRUE(w->qryList->reopen());
        EXPECT_EQ(hidden("Price"), c.hidden.contains("Price")) << c.rights;
        EXPECT_EQ(hidden("CostTotal"), c.hidden.contains("CostTotal")) << c.rights;
        EXPECT_EQ(width(w->dbgrdData, "Name"), 123);
        const int name = w->dbgrdData->columnOfField("Name");
        // A header that had lost its layout would show the field name itself in place of 名称.
        EXPECT_NE(w->qryList->headerData(name, Qt::Horizontal).toString(), "Name");
        // The window is released before the next case, which uses the same caption with other
        // rights.
        w.reset();
    }
    gLogin.IsSuperUser = false;

    // Closed, the window leaves its price rights grantable under its function.
    open(QStringLiteral("入库单R"), QStringLiteral("-1;新单"));
    ASSERT_TRUE(w->close());
    // Rights hang below the function in the tree, so they are found as entries whose TreeID begins
    // with the one of InBill.
    const QString tree = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE FunctionID = 'InBill'");
    for (const char* right : {"单价", "成本价", "吊牌价", "现价", "修改价格", "导出"})
        EXPECT_TRUE(SQLHasRows("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?",
                               {tree + "%", QString::fromUtf8(right)}))
            << right;
}

TEST_F(NewBaseBillLayout, ClosingAnEditedBillAsks)
{
    struct Case {
        int answer;
        bool locked;
        bool closes;
        int saves;
        int questions;
    };
    // Yes runs one save, and the window stays open here, where btnSaveClick only counts. Cancel
    // stays open without saving, and No closes without saving. With the state label shown the
    // window closes at once, so the prepared Yes is not used.
    const Case cases[] = {
        {IDYES, false, false, 1, 1},
        {IDCANCEL, false, false, 0, 1},
        {IDNO, false, true, 0, 1},
        {IDYES, true, true, 0, 0},  // a posted bill is not asked about
    };
    for (const Case& c : cases) {
        // Answer and lock go into the caption, so each case has its own registry key and cannot
        // read widths stored by the one before.
        const QString caption = QStringLiteral("入库单C%1%2").arg(c.answer).arg(c.locked);
        open(caption);
        // The row goes in with change handling on, unlike in lines(), and so the bill counts as
        // edited.
        w->qryList->appendRow({{"Code", "A1"}});
        w->lblState->setVisible(c.locked);
        // Widths the user gave (fitted ones are not kept).
        for (int col = 0; col < w->qryList->columnCount(); ++col)
            GridWidthFit::of(w->dbgrdData)->hold(col);
        msgs.clear();
        msgs.answers = {c.answer};
        EXPECT_EQ(w->close(), c.closes) << caption.toStdString();
        EXPECT_EQ(w->saves, c.saves) << caption.toStdString();
        EXPECT_EQ(msgs.count(), c.questions) << caption.toStdString();
        if (c.questions)
            EXPECT_EQ(msgs.last(), "当前单据己修改,要保存吗？");
        // The widths are stored whatever the answer.
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + caption, "Col0"), "64");
        w.reset();
    }

    // A bill as loaded closes without a question.
    open(QStringLiteral("入库单C"));
    msgs.clear();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(NewBaseBillLayout, ExportWritesTitleLevelsFooterAndTexts)
{
    QTemporaryDir dir;
    QStringList asked;
    // Takes the place of the file dialog. The name is numbered by the paths given so far, so the
    // first is bill0.xlsx, and the list also shows whether a path was asked for at all.
    SheetUi::PathAsker = [&](QWidget*, const QString&) {
        const QString path = dir.filePath(QStringLiteral("bill%1.xlsx").arg(asked.size()));
        asked << path;
        return path;
    };
    open(QStringLiteral("入库单E"), QStringLiteral("-1;单价"));
    // Button rights are switched on for this window. Its list has no 导出, so the click is refused.
    w->CheckRights = true;
    w->btnExport->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");

    open(QStringLiteral("入库单E"), QStringLiteral("-1;导出;单价"));
    w->btnExport->click();
    EXPECT_EQ(msgs.last(), "数据集为空,不能导出!");
    // This covers both clicks: neither the missing right nor the empty bill may get as far as
    // asking for a path.
    EXPECT_TRUE(asked.isEmpty());

    lines({{{"Code", "000123"}, {"Size1", "2"}, {"Qty", "2"}, {"Price", "12.5"}},
           {{"Code", "A2"}, {"Size2", "1"}, {"Qty", "1"}, {"Price", "3"}}});
    msgs.clear();
    w->btnExport->click();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "是否需导出EXCEL?!");
    ASSERT_EQ(asked.size(), 1);
    SheetTable t;
    ASSERT_TRUE(ReadSheetFile(asked[0], t));
    EXPECT_EQ(t.text(SheetTitleRow, 3), "入库单E");
    // Code, Name, the sizes under the size layout's three title levels, Qty, Price, Discount,
    // Total (the cost and tag columns are hidden).
    const QStringList top{"货号", "名称", "XXS", "XS", "数量", "单价"};
    // The sizes do not keep the seeded titles 尺码|1 and 尺码|2 but take three levels, one to a row.
    // The other columns have a single level, so their cells in the second and third row are blank.
    const QStringList below{"", "", "34", "35", "", ""};
    const QStringList third{"", "", "80", "90", "", ""};
    for (int c = 0; c < top.size(); ++c) {
        EXPECT_EQ(t.text(SheetHeaderRow, c), top[c]) << c;
        EXPECT_EQ(t.text(SheetHeaderRow + 1, c), below[c]) << c;
        EXPECT_EQ(t.text(SheetHeaderRow + 2, c), third[c]) << c;
    }
    // Eight columns are shown, at 0 to 7, so the next one must be blank; a hidden cost column that
    // was exported by mistake would turn up here.
    EXPECT_EQ(t.text(SheetHeaderRow, 8), "");
    // Three title rows come first, so the lines begin three rows below the start of the header.
    const int first = SheetHeaderRow + 3;
    // The code is written as text, since as a number 000123 would lose its zeros. Quantities and
    // prices are written as numbers.
    EXPECT_EQ(t.cell(first, 0).typeId(), QMetaType::QString);
    EXPECT_EQ(t.text(first, 0), "000123");
    EXPECT_EQ(t.cell(first, 4).typeId(), QMetaType::Double);
    EXPECT_EQ(t.text(first + 1, 0), "A2");
    // Two lines put the footer at first + 2, with the quantity 2 + 1 = 3 in column 4.
    EXPECT_EQ(t.text(first + 2, 0), "合计: 2行");
    EXPECT_DOUBLE_EQ(t.cell(first + 2, 4).toDouble(), 3);
    EXPECT_DOUBLE_EQ(t.cell(first, 5).toDouble(), 12.5);

    // A file that cannot be written: told, and the plain way is offered.
    SheetUi::PathAsker = [&](QWidget*, const QString&) {
        // The first export left one path in the list, so the next call gets a folder that does not
        // exist and writing fails. By the call after that the list holds two, and plain.xlsx can
        // be written.
        asked << (asked.size() == 1 ? dir.filePath("none/bill.xlsx") : dir.filePath("plain.xlsx"));
        return asked.last();
    };
    msgs.clear();
    // The answers are used in order: the export question, the notice of failure, then Yes to the
    // slower way.
    msgs.answers = {IDOK, IDOK, IDYES};
    w->btnExport->click();
    ASSERT_EQ(msgs.count(), 3);
    EXPECT_EQ(msgs.messages[1].text, "数据导出失败！");
    EXPECT_EQ(msgs.messages[2].text, "是否采用另外一种导出方式?\r\r注意.此种导出方式速度较慢!");
    ASSERT_TRUE(ReadSheetFile(dir.filePath("plain.xlsx"), t));
    // The plain way keeps the title levels in one cell, joined by bars. It needs a single header
    // row, so the lines begin at SheetHeaderRow + 1.
    EXPECT_EQ(t.text(SheetHeaderRow, 2), "XXS|34|80");
    EXPECT_EQ(t.text(SheetHeaderRow + 1, 0), "000123");
    EXPECT_EQ(t.rows.size(), SheetHeaderRow + 3); // no footer row
}

TEST_F(NewBaseBillLayout, RightClickSetsTheBillItems)
{
    open(QStringLiteral("入库单M"));
    const QList<QAction*> seven{w->popSave,       w->popDelete,      w->popInsertNewRow, w->NCopyAndInsert,
                                w->fCopyAndAppend, w->NCopyBill, w->NPaste};
    struct Case {
        const char* number;
        const char* state;
        bool onPanel;
        bool enabled;
    };
    // Number and state decide together. 已入帐 and 已审核 switch the items off, but only on a bill that
    // has a number; without one even 已审核 leaves them on. An empty state or one of the 未 states
    // leaves them on too.
    const Case cases[] = {
        {"IN1", "已入帐", false, false},
        {"IN2", "未审核", true, true},  // saved, not posted: the items come back
        {"IN3", "已审核", false, false},
        {"", "已审核", true, true},     // no number: a new bill
        {"IN4", "", false, true},
        {"IN5", "未入帐", false, true},
    };
    for (const Case& c : cases) {
        w->edtMatIoID->setText(QString::fromLatin1(c.number));
        // A query of one constant column gives the header a State to read, so no bill has to be
        // stored for the case.
        w->qryBill->openStatement(
            SqlCondition(QStringLiteral("SELECT CAST(? AS VARCHAR(20)) AS State"), {QString::fromUtf8(c.state)}));
        QWidget* area = c.onPanel ? w->PanelContent : w->dbgrdData->view()->viewport();
        QTest::mousePress(area, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(5, 5));
        for (QAction* a : seven)
            EXPECT_EQ(a->isEnabled(), c.enabled) << c.number << " " << a->text().toStdString();
        // The menu is hidden again so that the next right click opens it anew and sets the items
        // from the new state.
        w->PM1->hide();
    }
}

TEST_F(NewBaseBillLayout, MenusInTheirOrder)
{
    open(QStringLiteral("入库单P"));
    QStringList items;
    for (QAction* a : w->PM1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"盘点机数据导入", "从Excel导入", "库存查询", "货品定位...", "保存", "删除", "新单", "-",
                                  "合并相同货品", "插入行", "复制并且插入行", "复制并且新增行", "-", "复制单据",
                                  "粘贴单据", "-", "格式", "设置", "打印", "-", "首页", "上页", "下页", "尾页", "-",
                                  "返回", "-", "自动例宽", "设置冻结列", "增加冻结列", "减少冻结列"}));
    struct Key {
        QAction* action;
        const char* key;
    };
    // An empty text checks that the item has no shortcut at all, as for popSetup.
    for (const Key& k : {Key{w->N116, "F10"}, Key{w->popSave, "Ctrl+S"}, Key{w->popDelete, "Ctrl+D"},
                         Key{w->popNew, "Ctrl+N"}, Key{w->NCopyAndInsert, "F3"}, Key{w->fCopyAndAppend, "F4"},
                         Key{w->NCopyBill, "F5"}, Key{w->NPaste, "F6"}, Key{w->popFormat, "Ctrl+F"},
                         Key{w->popSetup, ""}, Key{w->popPrintBill, "Ctrl+P"}, Key{w->popExit, "Ctrl+Q"}})
        EXPECT_EQ(k.action->shortcut().toString(), QString::fromLatin1(k.key)) << k.action->text().toStdString();
    QStringList print;
    for (QAction* a : w->PrintMenu->actions())
        print << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // "查询库存" stays out of sight: out of the menu, a window command by its key.
    EXPECT_EQ(print, (QStringList{"打印", "-", "模板设置"}));
    EXPECT_TRUE(w->popStockList->isVisible());
    EXPECT_TRUE(w->actions().contains(w->popStockList));
    EXPECT_EQ(w->popStockList->shortcut().toString(), "Ctrl+H");
    // The menu item and the hidden window command must lead to the same place, so both raise one
    // counter.
    w->menuStockList->trigger();
    w->popStockList->trigger();
    EXPECT_EQ(w->stockLists, 2);
    EXPECT_EQ(TFormBase::BuiltInCaption(w->btnFormSet), "格式");
    EXPECT_EQ(TFormBase::BuiltInCaption(w->btnExport), "导出");

    // Frozen columns follow the focused grid.
    focus(w->dbgrdData->view());
    w->N100000->trigger();
    w->N200000->trigger();
    EXPECT_EQ(w->dbgrdData->frozenColumns(), 2);
    // Two columns are frozen and three are taken off: the third step must stop at 0.
    w->N300000->trigger();
    w->N300000->trigger();
    w->N300000->trigger();
    EXPECT_EQ(w->dbgrdData->frozenColumns(), 0);
    // "格式" asks only over the stock grid.
    w->btnFormSet->click();
    EXPECT_EQ(w->formatAsked, 0);
    // From here the stock grid has the focus. Its own count starts at 0, so one step gives 1, and
    // the format command now asks for its layout.
    focus(w->A_grdStockList->view());
    w->N200000->trigger();
    EXPECT_EQ(w->A_grdStockList->frozenColumns(), 1);
    w->popFormat->trigger();
    EXPECT_EQ(w->formatAsked, 1);

    // Fitted widths: as wide as the widest of the title and the first texts.
    lines({{{"Code", "A-VERY-LONG-GOODS-CODE-0001"}}});
    // The check compares with only part of the code text, since the exact width depends on the
    // font and the cell margins.
    w->NAutoListNeEx->trigger();
    EXPECT_GT(width(w->dbgrdData, "Code"), w->dbgrdData->view()->fontMetrics().horizontalAdvance("A-VERY-LONG-GOODS"));
}

TEST_F(NewBaseBillLayout, StockPanelFollowsTheLineGrid)
{
    gSettings.OptShowStockList = true;
    open(QStringLiteral("入库单S"));
    // The line grid fills the tab sheet it shares with the hidden stock panel.
    EXPECT_TRUE(w->dbgrdData->isVisible());
    EXPECT_GT(w->dbgrdData->height(), 100);
    EXPECT_TRUE(w->dbgrdData->view()->horizontalHeader()->isVisible());
    // The delivered layout of the stock grid.
    QStringList titles;
    for (const DataGridColumn& c : w->A_grdStockList->columns())
        titles << c.fieldName + ":" + c.title;
    EXPECT_EQ(titles, (QStringList{"LocateNM:仓库", "Qty:数量"}));
    EXPECT_EQ(SQLFirstValue("SELECT Size FROM FormStyle WHERE FrmID = 'a_grdStockList' AND FieldNM = 'LocateNM'"), "76");
    EXPECT_EQ(SQLFirstValue("SELECT RequereCount FROM FormStyle WHERE FrmID = 'a_grdStockList' AND FieldNM = 'Qty'"),
              "1");
    // Even with the option on, the panel starts hidden; the test shows it by hand further down.
    EXPECT_TRUE(w->A_pStockList->isHidden());

    w->A_qryStockList->openStatement(SqlCondition(
        QStringLiteral("SELECT CAST('总仓' AS VARCHAR(20)) AS LocateNM, 3 AS Qty, 1 AS Size1, 2 AS UsedSize1, 3 AS UsedQty")));
    // Opening the query is enough to fill the stock grid's footer; the single row has a Qty of 3.
    EXPECT_EQ(w->A_grdStockList->footerValue("Qty"), "3");
    // The delivered layout has only LocateNM and Qty. The checks on widths and on the selected
    // column need UsedSize1 and UsedQty, so the columns are replaced.
    w->A_grdStockList->setColumns({{"LocateNM", "仓库"}, {"UsedSize1", "1"}, {"UsedQty", "数量"}});
    w->A_pStockList->show();
    // The panel is shown and the flag set before any width changes, as it is the change that
    // carries a width over to the stock grid.
    w->StockColumnsSync = true;
    w->dbgrdData->setColumnWidth(w->dbgrdData->columnOfField("Code"), 100);
    w->dbgrdData->setColumnWidth(w->dbgrdData->columnOfField("Name"), 50);
    w->dbgrdData->setColumnWidth(w->dbgrdData->columnOfField("Size1"), 33);
    w->dbgrdData->setColumnWidth(w->dbgrdData->columnOfField("Qty"), 77);
    // The warehouse column comes to 162, which is 12 more than Code and Name together at 100 + 50.
    // The size and quantity columns take over 33 and 77 unchanged.
    EXPECT_EQ(width(w->A_grdStockList, "LocateNM"), 162);
    EXPECT_EQ(width(w->A_grdStockList, "UsedSize1"), 33);
    EXPECT_EQ(width(w->A_grdStockList, "UsedQty"), 77);

    // Entering a size column selects the stock grid's available quantity of it.
    lines({{{"Code", "A1"}}});
    w->SetCurrent(0, "Size1");
    EXPECT_EQ(w->A_grdStockList->view()->currentIndex().column(), w->A_grdStockList->columnOfField("UsedSize1"));

    w->A_sbShowRigthClick();
    EXPECT_EQ(w->StockPanelHeight(), 20);
    // isHidden gives the button's own state, where isVisible would also be false because of a
    // hidden parent.
    EXPECT_TRUE(w->A_sbShowRigth->isHidden());
    EXPECT_FALSE(w->A_sbShowLeft->isHidden());
    w->A_sbShowLeftClick();
    // Unfolding gives 100, whatever height the panel had before it was folded to 20.
    EXPECT_EQ(w->StockPanelHeight(), 100);
    EXPECT_FALSE(w->A_sbShowRigth->isHidden());
    // The double click toggles the header of the stock grid. Its state is read first, so the check
    // holds whichever way it started.
    const bool titled = !w->A_grdStockList->view()->horizontalHeader()->isHidden();
    w->A_grdStockListDblClick();
    EXPECT_NE(!w->A_grdStockList->view()->horizontalHeader()->isHidden(), titled);
}

TEST_F(NewBaseBillLayout, WarehouseColumnsGetAnEllipsis)
{
    // The common layout has no warehouse column, so this test seeds one of its own and loads it
    // over the open window.
    FormStyle::Seed("TestBillLayoutLoc", {{"Code", "货号"}, {"LocateID", "仓库"}, {"Qty", "数量"}});
    open(QStringLiteral("入库单L"));
    w->edtLocateID->setText("101");
    w->LoadGridColumns("TestBillLayoutLoc", w->qryList, w->dbgrdData, 0);
    lines({{{"Code", "A1"}, {"LocateID", "101"}}});
    QTableView* v = w->dbgrdData->view();
    QToolButton* ellipsis = w->dbgrdData->ellipsisButton();
    EXPECT_TRUE(w->dbgrdData->hasEllipsis("LocateID"));
    EXPECT_FALSE(w->dbgrdData->hasEllipsis("Code"));
    // The warehouse cell shows the button once current, the code cell none.
    w->SetCurrent(0, "Code");
    // The button is shown or hidden only once pending events have run, so they are processed
    // before each look at it.
    QApplication::processEvents();
    EXPECT_FALSE(ellipsis->isVisible());
    w->SetCurrent(0, "LocateID");
    QApplication::processEvents();
    EXPECT_TRUE(ellipsis->isVisible());
    // The button runs the warehouse picker of the line; an editor open in
    // the cell goes first.
    int picked = 0;
    // The empty answer means nothing was picked, so the line stays as it is and only the count
    // shows that the picker ran.
    LocatePicker() = [&](QWidget*) {
        ++picked;
        return QString();
    };
    v->edit(v->currentIndex());
    QApplication::processEvents();
    // indexWidget tells whether an editor is open in the cell. It must be there before the click
    // and gone after it, or the editor could later write its old text over the pick.
    ASSERT_TRUE(v->indexWidget(v->currentIndex()));
    EXPECT_TRUE(ellipsis->isVisible());
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    EXPECT_EQ(picked, 1);
    EXPECT_FALSE(v->indexWidget(v->currentIndex()));
    // The picker above refers to the local count, so it has to be replaced before the test ends.
    LocatePicker() = [](QWidget*) { return QString(); };
}
