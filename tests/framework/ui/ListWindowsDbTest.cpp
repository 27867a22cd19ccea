/*
 * Opens small descendants of the list, tree and record-editor base windows over test tables and
 * checks the behaviour they inherit. A bill list sets the parts of its statement and lets the base
 * open it; from there the rows feed the footer, the printed template and the exported sheet.
 * Windows talk to each other through gDialog, which carries find conditions and the flag that an
 * editor has saved. The fixture empties the delivered tables first, so expected row counts depend
 * on the rows each test adds.
 */
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "LocateScope.h"
#include "MsgRecorder.h"
#include "RecordNav.h"
#include "Schema.h"
#include "SpreadsheetUi.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZStringGrid.h"
#include "fBaseDataNav.h"
#include "fBaseList.h"
#include "fBaseListEx.h"
#include "fBaseTreeList.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

// A namespace-scope object, so the bill table is registered before main runs. Its ProviderID
// column is what puts a provider in use in the delete test.
SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_listwindows"), 9120, 1,
    [] {
        return QList<TableDef>{
            TableDef{QStringLiteral("MatIN")}
                .add(Col::text(QStringLiteral("MatIOID"), 20).required())
                .add(Col::text(QStringLiteral("ProviderID"), 20))
                .add(Col::text(QStringLiteral("Code"), 20))
                .add(Col::money(QStringLiteral("Price")))
                .add(Col::money(QStringLiteral("CostPrice")))
                .key({QStringLiteral("MatIOID")}),
        };
    },
    [](int) {}});

// A bill list as its descendants build it.
class TfrmInList : public TfrmBaseListEx {
public:
    TfrmInList()
    {
        setWindowTitle(QStringLiteral("入库单列表"));
        // The tests create these windows on the stack; deletion on close would call delete on an
        // object that was never allocated with new.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Both arguments are ignored. The statement is set in parts so that the base can put a find
    // condition or another sort order between them, and the provider is bound as a parameter.
    void RefreshList(const QString&, const QString&) override
    {
        Sql.SelectSql = QStringLiteral("SELECT MatIOID, Code, Price, CostPrice FROM MatIN");
        Sql.FixedWhere = SqlCondition(QStringLiteral("ProviderID = ?"), {provider});
        Sql.TailSql = QStringLiteral("ORDER BY MatIOID");
        OpenListQuery();
    }
    // Changing this changes the bound parameter but not the SQL text, which is how the tests force
    // a reload that differs.
    QString provider = QStringLiteral("P01");
};

class TfrmProvList : public TfrmBaseList {
public:
    TfrmProvList()
    {
        setWindowTitle(QStringLiteral("供应商列表"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        grdData->SetTitles({QStringLiteral("编号"), QStringLiteral("名称")});
    }
    void RefreshList() override
    {
        Sql.SelectSql = QStringLiteral("SELECT ProviderID, Name FROM Provider");
        Sql.TailSql = QStringLiteral("ORDER BY ProviderID");
        FillGrid({0, 1}, {});
        // Counts reloads, so the activation check can tell a refill from a grid that merely looks
        // the same.
        ++fills;
    }
    void btnDelClick() override { DeleteCurrentRow(QStringLiteral("Provider"), QStringLiteral("ProviderID")); }
    int fills = 0;
};

class TfrmProvEdit : public TfrmBaseDataNav {
public:
    TfrmProvEdit()
    {
        setObjectName(QStringLiteral("frmProvEditNav"));
        setWindowTitle(QStringLiteral("供应商"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void FormCreate() override
    {
        // The base runs first, so that the table and key names set afterwards stand.
        TfrmBaseDataNav::FormCreate();
        f_sTbl = QStringLiteral("Provider");
        f_sIndexFieldName = QStringLiteral("ProviderID");
    }
    void ShowRecord(const QString& id) override
    {
        edtID->setText(id);
        edtNM->setText(LookupFieldValue("Provider", "ProviderID", id, "Name"));
        // Marks the record on screen as an existing one without changes, after the boxes have been
        // filled.
        g_bIsNew = false;
        p_bIsModified = false;
    }
    // Validates without writing to the Provider table. What the tests observe after a successful
    // save is therefore the base's own work: the saved flag and the log entry.
    bool SaveRecord() override
    {
        if (edtNM->text().trimmed().isEmpty()) {
            ShowMsgBox(QStringLiteral("名称不能为空!"));
            return false;
        }
        return true;
    }
};

void addProvider(const char* id, const char* name)
{
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES (?, ?)", {id, QString::fromUtf8(name)});
}

// The prices are passed as text and converted when the row is stored.
void addBill(const char* id, const char* provider, const char* code, const char* price, const char* cost)
{
    ExecuteSQL("INSERT INTO MatIN (MatIOID, ProviderID, Code, Price, CostPrice) VALUES (?, ?, ?, ?, ?)",
               {id, provider, code, price, cost});
}

} // namespace

class ListWindows : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be checked
        // here before the database is touched.
        if (IsSkipped())
            return;
        // Rows that come with a new database would upset the exact counts, such as the three
        // providers in the delete test.
        TestDb::ClearDeliveredRows({"Provider", "Customer", "Series"});
        SetDefaultGlobals();
        // Keeps the export test from launching a program to show the file.
        SheetUi::OpenAfterExport = false;
    }
};

TEST_F(ListWindows, UnchangedReloadsOpenOnceUntilShownAndTitleClicksSort)
{
    addBill("IN1", "P01", "B", "2", "1");
    addBill("IN2", "P01", "A", "3", "1");
    addBill("IN3", "P01", "C", "1", "1");
    TfrmInList w;
    w.Create();
    // Opening the query resets the model, so the number of resets stands for the number of times
    // the statement ran.
    QSignalSpy opens(w.qrydata, &QAbstractItemModel::modelReset);
    w.RefreshList({}, {});
    w.RefreshList({}, {});
    EXPECT_EQ(opens.count(), 1);
    // Same SQL text with another parameter value: this counts as a change and opens the query a
    // second time.
    w.provider = "P02";
    w.RefreshList({}, {});
    EXPECT_EQ(opens.count(), 2);
    w.provider = "P01";
    // Showing the window opens nothing by itself. The two reloads after it take the count from 2
    // to 4, even though the second one changes nothing.
    w.show();
    w.RefreshList({}, {});
    w.RefreshList({}, {});
    EXPECT_EQ(opens.count(), 4);  // once shown, every reload reopens
    ASSERT_EQ(w.qrydata->rowCount(), 3);
    // Footer: the row count and the totals of the statement, at every reload.
    w.DBGrdData->setColumns({{"MatIOID", "单号"}, {"Code", "货号"}, {"Price", "单价", true, 64, true, true}});
    // The price total is 2 + 3 + 1, shown as 6.00; after the find below only the bill with price 1
    // is left.
    w.ShowRowCountFooter();
    auto footer = [&](const char* field) { return w.GetFooterValue(field); };
    EXPECT_EQ(footer("MatIOID"), "合计: 3行");
    EXPECT_EQ(footer("Price"), "6.00");

    const int code = w.DBGrdData->columnOfField("Code");
    auto firstCode = [&] { return w.qrydata->index(0, code).data().toString(); };
    // The rows arrive by bill number with codes B, A, C. The first click sorts upwards (A first),
    // the second downwards (C first) and the third upwards again.
    const char* expected[] = {"A", "C", "A"};
    for (const char* e : expected) {
        w.DBGrdDataTitleClick(code);
        EXPECT_EQ(firstCode(), QString(e));
    }
    // A condition another window's find dialog left in the shared channel
    // limits nothing here: it may not even name this list's columns.
    for (const SqlCondition& foreign : {SqlCondition("Code = ?", {"C"}), SqlCondition("Pay.PayID LIKE ?", {"%P%"})}) {
        gDialog.FindConditionSql = foreign;
        w.RefreshList({}, {});
        EXPECT_EQ(w.qrydata->rowCount(), 3) << qPrintable(foreign.sql);
        EXPECT_EQ(w.FullSql.params, QVariantList{"P01"}) << qPrintable(foreign.sql);
    }
    // The list's own find dialog's condition joins the bound ones.
    auto* dialog = new QDialog(&w);
    // The timer is set before the dialog runs and fires inside its event loop, playing the user
    // who fills in a condition and confirms. Passing the dialog as context cancels the call if the
    // dialog is gone by then.
    QTimer::singleShot(0, dialog, [dialog] {
        gDialog.FindConditionSql = SqlCondition("Code = ?", {"C"});
        gDialog.DialogConfirmed = 1;
        dialog->accept();
    });
    w.RunFindAndReload(dialog);
    EXPECT_EQ(w.qrydata->rowCount(), 1);
    EXPECT_EQ(footer("MatIOID"), "合计: 1行");
    EXPECT_EQ(footer("Price"), "1.00");
    EXPECT_EQ(w.FullSql.params, (QVariantList{"C", "P01"})); // the find condition sits in the WHERE part
    w.close();
    EXPECT_TRUE(gDialog.FindConditionSql.isEmpty());
}

TEST_F(ListWindows, OpeningAListForgetsOnlyThisWorkstationsWarehouseScope)
{
    gLogin.CurrentUserId = "000";
    TfrmInList w;
    // The object name is the key of the warehouse scope, so it has to be set before Create looks
    // for a scope to forget.
    w.setObjectName("frmInList");
    const QString key = w.objectName();
    const ScopeOwner here = ScopeOwner::Current();
    // Each of the two owners differs from the current one in a single part, the computer or the
    // user, so a deletion that matches on just one of them would be noticed.
    const ScopeOwner otherPc{here.UsrID, here.ComputerName + "-B"}, otherUser{"U2", here.ComputerName};
    using R = LocateScope::SaveResult;
    ASSERT_EQ(LocateScope::Save(key, {"101"}, here), R::Saved);
    ASSERT_EQ(LocateScope::Save(key, {"101"}, otherUser), R::Saved);
    auto second = TestDb::OpenSecondSession();
    {
        // The other workstation's scope is saved through a second session. The block ends that
        // redirection, so Create works on the first session again.
        DbScope s(second.get());
        ASSERT_EQ(LocateScope::Save(key, {"101"}, otherPc), R::Saved);
    }
    w.Create();
    EXPECT_TRUE(LocateScope::Chosen(key, here).isEmpty());
    EXPECT_EQ(LocateScope::Chosen(key, otherPc), QStringList{"101"});
    EXPECT_EQ(LocateScope::Chosen(key, otherUser), QStringList{"101"});
}

TEST_F(ListWindows, PriceRightsHoldInGridTemplateAndExport)
{
    addBill("IN1", "P01", "000123", "12.5", "9");
    TfrmInList w;
    w.Create();
    // Grants the unit price and the export but not the cost price, so CostPrice must be missing
    // from all three outputs.
    w.RightsText = QStringLiteral("-1;显示单价;导出");
    w.RefreshList({}, {});
    w.ApplyPriceRights();
    const int price = w.DBGrdData->columnOfField("Price");
    const int cost = w.DBGrdData->columnOfField("CostPrice");
    EXPECT_FALSE(w.DBGrdData->view()->isColumnHidden(price));
    EXPECT_TRUE(w.DBGrdData->view()->isColumnHidden(cost));
    w.ShowColumns({"CostPrice"});  // a descendant cannot bring it back
    EXPECT_TRUE(w.DBGrdData->view()->isColumnHidden(cost));

    RptTemplate t;
    ASSERT_TRUE(w.BuildGridReport(t));
    // Band 1 holds the data cells, whose texts name the fields they print.
    QStringList texts;
    for (const RptObject& o : t.pages[0].bands[1].objects)
        texts << o.text.toLower();  // PostgreSQL names fields in lower case
    EXPECT_TRUE(texts.join(' ').contains("\"price\""));
    EXPECT_FALSE(texts.join(' ').contains("costprice"));

    QTemporaryDir dir;
    const QString path = dir.filePath("in.xlsx");
    // Answers the question for a file name without opening a dialog.
    SheetUi::PathAsker = [&](QWidget*, const QString&) { return path; };
    MsgRecorder msgs;  // "是否需导出EXCEL?!" answered OK
    w.btnExportClick();
    // The lambda refers to the local variable path, so it must not outlive this test.
    SheetUi::PathAsker = nullptr;
    SheetTable sheet;
    ASSERT_TRUE(ReadSheetFile(path, sheet));
    QStringList header;
    for (const QVariant& v : sheet.rows.value(SheetHeaderRow))
        header << v.toString().toLower();
    EXPECT_FALSE(header.contains("costprice"));
    const int codeCol = int(header.indexOf("code"));
    const int priceCol = int(header.indexOf("price"));
    // indexOf gives -1 for a missing title, which must not be used as a column.
    ASSERT_GE(priceCol, 0);
    // The code is exported as text, so its leading zeros survive, while the price arrives as a
    // number.
    EXPECT_EQ(sheet.cell(SheetFirstDataRow, codeCol).toString(), QStringLiteral("000123"));
    EXPECT_DOUBLE_EQ(sheet.cell(SheetFirstDataRow, priceCol).toDouble(), 12.5);

    // Nothing to export: refused before asking.
    w.provider = "P09";
    // No bill belongs to P09, so the list is empty.
    w.RefreshList({}, {});
    msgs.clear();
    w.btnExportClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("数据集为空,不能导出!"));
}

// Columns a layout has moved print where the grid shows them.
TEST_F(ListWindows, GridPrintFollowsTheGridsColumnOrder)
{
    addBill("IN1", "P01", "000123", "12.5", "9");
    TfrmInList w;
    w.Create();
    w.RefreshList({}, {});
    QHeaderView* header = w.DBGrdData->view()->horizontalHeader();
    // moveSection takes visual positions whereas columnOfField gives the logical column, hence the
    // conversion. The other columns keep their order behind the price.
    header->moveSection(header->visualIndex(w.DBGrdData->columnOfField("Price")), 0);
    RptTemplate t;
    ASSERT_TRUE(w.BuildGridReport(t));
    QList<RptObject> cells = t.pages[0].bands[1].objects;
    // Sorted by horizontal position because the test is about where cells are printed, not the
    // order in which they were added to the band.
    std::sort(cells.begin(), cells.end(), [](const RptObject& a, const RptObject& b) { return a.rect.x() < b.rect.x(); });
    QStringList fields;
    for (const RptObject& o : cells)
        fields << o.text.toLower(); // PostgreSQL names fields in lower case
    EXPECT_EQ(fields, (QStringList{"[qrydata.\"price\"]", "[qrydata.\"matioid\"]", "[qrydata.\"code\"]",
                                   "[qrydata.\"costprice\"]"}));
}

TEST(GridTemplate, CellsFollowTheColumnWidths)
{
    QStandardItemModel m(1, 4);
    RptGridSource src;
    src.model = &m;
    src.columnWidths = {60, 80, 0, 40};
    RptTemplate t;
    ASSERT_TRUE(BuildGridTemplate(src, {"a", "b", "c", "d"}, "qrydata", t));
    const RptBand& data = t.pages[0].bands[1];
    ASSERT_EQ(data.objects.size(), 4);
    const double x = data.objects[0].rect.x();
    // Scale from grid pixels to report units, taken from the first two cells: the first column is
    // 60 wide plus 1 for the line between columns.
    const double px = (data.objects[1].rect.x() - x) / 61.0;
    // Running sums of width plus 1: 60 + 1 = 61, then 61 + 81 = 142, then 142 + 1 = 143. The
    // column of width 0 still gets a cell and takes up its line.
    const double starts[] = {0, 61, 142, 143};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(data.objects[i].rect.x(), x + starts[i] * px, 1e-6) << i;
    // A hidden column, unlike one of width 0, yields no cell, so four become three.
    src.hidden = {false, true, false, false};
    ASSERT_TRUE(BuildGridTemplate(src, {"a", "b", "c", "d"}, "qrydata", t));
    EXPECT_EQ(t.pages[0].bands[1].objects.size(), 3);
}

TEST_F(ListWindows, StringListDeletesOnlyUnusedRowsAndGuardsTheBuiltInRow)
{
    addProvider("000", "缺省");
    addProvider("P01", "用过的");
    addProvider("P02", "没用过");
    // This bill puts P01 in use, which blocks its deletion later.
    addBill("IN1", "P01", "A", "1", "1");
    TfrmProvList w;
    w.show();
    ZGrid* g = w.grdData;
    ASSERT_EQ(g->RowCount(), 5);  // titles, three rows, totals
    EXPECT_EQ(g->Cells(0, 4), QStringLiteral("合计: 3条记录"));
    struct Case { int row; bool edit; bool del; };
    // Row 1 is the built-in 000, which can be edited but not deleted; row 4 is the totals line,
    // where neither is offered. P01 in row 2 does offer deletion, as its use is detected only when
    // the button is pressed.
    const Case cases[] = {{1, true, false}, {2, true, true}, {4, false, false}};
    for (const Case& c : cases) {
        g->SetCurrentCell(0, c.row);
        w.grdDataClick();
        EXPECT_EQ(w.btnSave->isEnabled(), c.edit) << c.row;
        EXPECT_EQ(w.btnDel->isEnabled(), c.del) << c.row;
    }

    MsgRecorder msgs;
    g->SetCurrentCell(0, 2);
    w.btnDelClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("此供应商已经使用，不能删除!"));
    EXPECT_TRUE(KeyValueExists("Provider", "ProviderID", "P01"));
    g->SetCurrentCell(0, 3);
    w.btnDelClick();
    EXPECT_FALSE(KeyValueExists("Provider", "ProviderID", "P02"));
    // One provider fewer, so the totals line moves up from row 4 to row 3.
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(0, 3), QStringLiteral("合计:2条记录"));

    // An editor that saved makes the list reload when it is activated.
    const int fills = w.fills;
    w.FormActivate();
    EXPECT_EQ(w.fills, fills);
    // Plays an editor that has saved. The list reloads once and sets the flag back to 0, so the
    // next activation would not reload again.
    gDialog.DataSavedFlag = 1;
    w.FormActivate();
    EXPECT_EQ(w.fills, fills + 1);
    EXPECT_EQ(gDialog.DataSavedFlag, 0);
}

TEST_F(ListWindows, ClosingAListKeepsOtherWindowsFindInputs)
{
    const QString file = QStringLiteral("查找条件中间文件");
    {
        // The inner block matters: QSettings writes its changes out when it is destroyed, so both
        // sections are on disk before the list opens.
        QSettings ini(IniFilePath(file), QSettings::IniFormat);
        // The list's own section is its window title followed by 条件; closing the list erases this
        // one and leaves the other.
        ini.setValue(QStringLiteral("供应商列表条件/Code"), "A");
        ini.setValue(QStringLiteral("出货单查询条件/Code"), "B");
    }
    TfrmProvList w;
    w.show();
    w.close();
    EXPECT_FALSE(IniSectionExists(file, QStringLiteral("供应商列表条件")));
    EXPECT_TRUE(IniSectionExists(file, QStringLiteral("出货单查询条件")));
}

TEST_F(ListWindows, TreeListLoadsTheCodeTree)
{
    // Each tree code begins with its parent's code: 1, then 101, then 10101.
    ExecuteSQL("INSERT INTO Series (SeriesID, Name, TreeID) VALUES (?, ?, ?), (?, ?, ?), (?, ?, ?)",
               {"1", "全部", "1", "01", "男鞋", "101", "0101", "皮鞋", "10101"});
    class TfrmSeriesList : public TfrmBaseTreeList {
    public:
        void FormCreate() override
        {
            TfrmBaseTreeList::FormCreate();
            f_tblTree = "Series";
            f_sTreeKeyField = "SeriesID";
            f_aTreeFields = {0, 2}; // key, TreeID, Name
            // Digits give the length of each level: 1 and then 2 at a time, so codes of 1, 3 and 5
            // characters form three levels and 10101 hangs below 101.
            f_sTreeRule = "1222222222";
        }
    } w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    ASSERT_EQ(w.tvwData->topLevelItemCount(), 1);
    QTreeWidgetItem* shoes = w.tvwData->topLevelItem(0)->child(0)->child(0);
    ASSERT_TRUE(shoes);
    EXPECT_EQ(shoes->text(0), QStringLiteral("皮鞋 (0101)"));
    // Selecting the item is enough to update the current key and tree code; no click is needed.
    w.tvwData->setCurrentItem(shoes);
    EXPECT_EQ(w.f_sCurID, "0101");
    EXPECT_EQ(w.f_sCurTreeID, "10101");
}

TEST_F(ListWindows, RecordEditorNavigatesPastesAndSavesOnlyValidRecords)
{
    addProvider("P01", "甲");
    addProvider("P02", "乙");
    MsgRecorder msgs;
    TfrmProvEdit w;
    w.show();
    ASSERT_TRUE(w.g_bIsNew);
    // The move that follows puts this unsaved name aside, and btnNowPageClick has to bring it back
    // after the browsing between P02 and P01.
    w.edtNM->setText("新的");
    w.btnNext->click();  // the first move stashes the record on screen
    EXPECT_EQ(msgs.last(), QStringLiteral("这是最后一页!"));
    w.btnPreview->click();  // prior from a new record: the last one
    EXPECT_EQ(w.edtID->text(), "P02");
    w.btnPreview->click();
    EXPECT_EQ(w.edtID->text(), "P01");
    w.btnPreview->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("已经到了记录的最前页，不能前移!"));
    EXPECT_FALSE(w.btnFirst->isEnabled());
    w.btnNowPageClick();  // back to the unsaved new record
    EXPECT_EQ(w.edtNM->text(), "新的");
    EXPECT_TRUE(w.g_bIsNew);

    // Copy from P01, paste onto P02: the key stays, the record is modified.
    w.RightsText = QStringLiteral("-1;修改");
    w.ShowRecord("P01");
    w.btnCopyClick();
    w.ShowRecord("P02");
    w.btnPasteClick();
    EXPECT_EQ(w.edtID->text(), "P02");
    EXPECT_EQ(w.edtNM->text(), QStringLiteral("甲"));
    EXPECT_TRUE(w.p_bIsModified);
    // The copied record lives in this INI section. Once it is erased, a paste is refused with a
    // message.
    IniEraseSection(RecordIniName, w.CopySection());
    w.btnPasteClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("剪贴板中无此窗口的信息，请先复制数据!"));

    // Rights are exact tokens; a save that fails validation raises nothing.
    w.RightsText = QStringLiteral("-1;新增修改");
    // The token 新增修改 contains 修改 but is not equal to it, so a plain substring search would wrongly
    // allow the save.
    EXPECT_FALSE(w.btnSaveClick());
    EXPECT_EQ(msgs.last(), QStringLiteral("你无此按钮的权限!"));
    w.RightsText = QStringLiteral("-1;修改");
    // Taken as a baseline because the log may already hold entries; what counts is that a failed
    // save adds none and a good one adds exactly one.
    const int logged = SQLFirstValue("SELECT COUNT(*) FROM sysEventslog").toInt();
    w.edtNM->clear();
    EXPECT_FALSE(w.btnSaveClick());
    EXPECT_EQ(gDialog.DataSavedFlag, 0);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog").toInt(), logged);
    w.edtNM->setText("乙");
    EXPECT_TRUE(w.btnSaveClick());
    EXPECT_EQ(gDialog.DataSavedFlag, 1);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog").toInt(), logged + 1);

    // Closing with changes: Cancel keeps the window open.
    w.p_bIsModified = true;
    // Scripted replies to the question about unsaved changes: Cancel refuses the close, while No
    // lets the window go. The object remains usable in between because it is not deleted on close.
    msgs.answers = {IDCANCEL};
    EXPECT_FALSE(w.close());
    msgs.answers = {IDNO};
    EXPECT_TRUE(w.close());
}
