// The stock query window and its conditions dialog driven offscreen: the
// empty first open, the bar's filters, the dialog's condition held and
// removed, zero cells, the picture, the warehouse choice, the repairs of the
// stock book with their refusals, and the print with the amount in capitals.

#include "../StockListFixture.h"

#include "DataGrid.h"
#include "FieldProbe.h"
#include "Globals.h"
#include "GoodsPrinter.h"
#include "LocateScope.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "TestDb.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fStockFind.h"
#include "fStockList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// The window with its dialogs answered by the test.
class StockListUnderTest : public TfrmStockList {
public:
    std::function<void(QDialog*)> onDialog;
    QStringList pictures;

protected:
    // Hands the dialog to the test without running it. With no hook set, nothing is answered and
    // the window goes on. The conditions dialog does not come this way: find answers it while it
    // is really open.
    void ExecDialog(QDialog* dialog) override
    {
        if (onDialog)
            onDialog(dialog);
    }
    void ShowPicture(const QString& code) override { pictures << code; }
};

} // namespace

class TfrmStockListTest : public StockListFixture {
protected:
    void SetUp() override
    {
        StockListFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\StockListTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\StockListTest\\FormFormat\\");
        BillLineFixture::Goods("M1", "A100", {{"Name", "皮鞋"}, {"QuotePrice", 20}, {"RetailPrice", 15}});
        BillLineFixture::Goods("M2", "B200", {{"Name", "布鞋"}, {"QuotePrice", 10}, {"RetailPrice", 8}});
        // Disabled goods with 9 pieces in stock. They must stay out of the lists below, whatever
        // the filters are.
        BillLineFixture::Goods("M3", "C300", {{"Name", "停用鞋"}, {"State", "停用"}});
        // The list gives the pieces by size, so A100 has 3 + 0 + 2 = 5 in 101. Warehouse 201 lies
        // below 200, B200 is short by 4 in 200, and its row in 101 is a zero row for the tests of
        // chkQty.
        stock("M1", "101", {3, 0, 2}, "2332");
        stock("M1", "201", {1});
        stock("M2", "200", {-4}, "5");
        stock("M2", "101", {});
        stock("M3", "101", {9});
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
    }
    void TearDown() override
    {
        // The hook refers to this fixture, so it is dropped before the fixture goes.
        GoodsPrinter::Output = nullptr;
        LocatePicker() = nullptr;
        w.reset();
        StockListFixture::TearDown();
    }
    static void stock(const char* matId, const char* locate, const QList<int>& sizes, const char* model3 = "")
    {
        stockRow(matId, locate, sizes, {{"Model3", model3}});
    }
    // Rights, function and CheckRights are set before Create and PrepareAfterOpen, so the columns
    // are built with them known. A second call replaces the window: the new one is built first,
    // then the assignment destroys the old.
    void open(const QString& rights = QStringLiteral("打印,设置,格式,导出,显示单价,显示成本价,显示吊牌价"))
    {
        w = std::make_unique<StockListUnderTest>();
        w->RightsText = rights;
        w->FunctionId = "StockList";
        w->CheckRights = true;
        w->resize(1200, 700);
        w->Create();
        w->PrepareAfterOpen();
        w->show();
        // Lets the events raised by show be handled before a test looks at the window.
        QApplication::processEvents();
    }
    SqlListModel* rows() const { return w->qrydata; }
    // "code@warehouse" of the rows, fetched to the end.
    QStringList shown() const
    {
        // The model loads its rows in portions, and without this rowCount could stop short of the
        // end.
        rows()->fetchAll();
        QStringList out;
        const int code = rows()->fieldColumn("Code");
        const int locate = rows()->fieldColumn("LocateID");
        for (int r = 0; r < rows()->rowCount(); ++r)
            out << rows()->index(r, code).data().toString().trimmed() + "@" +
                       rows()->index(r, locate).data().toString().trimmed();
        return out;
    }
    void enter(QWidget* target)
    {
        // Sent straight to the widget, so the test does not depend on which box has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // Confirms the conditions dialog the find button opens, after fill.
    void find(const std::function<void(TfrmStockFind&)>& fill)
    {
        // The timer is set before the click because the click does not return until the dialog
        // closes: it fires inside the dialog's own event loop. fill is copied into the lambda.
        QTimer::singleShot(0, [fill] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmStockFind*>(top); d && d->isVisible()) {
                    fill(*d);
                    // Closing the dialog lets the click on btnLocate return, so the search stops
                    // right after it.
                    d->btnOK->click();
                    return;
                }
        });
        w->btnLocate->click();
    }

    std::unique_ptr<StockListUnderTest> w;
    QStringList printed;
};

TEST_F(TfrmStockListTest, OpensEmptyThenTheBarFilters)
{
    open();
    EXPECT_EQ(w->windowTitle(), "库存查询");
    EXPECT_EQ(w->DBGrdData->toolTip(), "执行查询后才显示数据,双击可显示图片");
    EXPECT_TRUE(rows()->statement().isEmpty());
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_TRUE(w->chkQty->isChecked());
    // isVisibleTo asks whether a button would show along with its window, so the answer does not
    // depend on the window really being on screen.
    for (QToolButton* b : {w->btnSave, w->btnNew, w->btnModify, w->btnDelete, w->btnConfirm})
        EXPECT_FALSE(b->isVisibleTo(w.get()));
    for (QToolButton* b : {w->btnPrint, w->btnLocate, w->btnExit, w->btnPageSetup, w->btnExport, w->btnFormSet})
        EXPECT_TRUE(b->isVisibleTo(w.get())) << qPrintable(b->text());

    w->btnCode->click();
    // B200 in 101 is missing because its quantity is zero and chkQty is ticked. C300 is missing
    // because the goods are disabled.
    EXPECT_EQ(shown(), (QStringList{"A100@101", "A100@201", "B200@200"}));
    QStringList columns;
    for (const DataGridColumn& c : w->DBGrdData->columns())
        if (c.visible)
            columns << c.fieldName;
    EXPECT_TRUE(columns.contains("Code") && columns.contains("Qty") && columns.contains("RetailTotal"));
    EXPECT_FALSE(columns.contains("SOID")); // stock is not kept by sales order
    // 5 + 1 - 4 = 2 pieces. The retail total is 5 x 15 + 1 x 15 - 4 x 8 = 58.
    EXPECT_EQ(w->GetFooterValue("Qty"), "2.00");
    EXPECT_EQ(w->GetFooterValue("RetailTotal"), "58.00");

    // Unticking shows the zero row, a warehouse name its subtree, text no name a prefix.
    w->chkQty->click();
    EXPECT_EQ(shown(), (QStringList{"A100@101", "A100@201", "B200@101", "B200@200"}));
    w->edtLocate->setText("华东仓");
    enter(w->edtLocate);
    EXPECT_EQ(shown(), (QStringList{"A100@201", "B200@200"}));
    // No warehouse is called "10", so it is taken as the start of a code and finds 101. Enter in
    // cbxID runs the query just as it does in the warehouse box.
    w->edtLocate->setText("10");
    enter(w->cbxID);
    EXPECT_EQ(shown(), (QStringList{"A100@101", "B200@101"}));
    // The picker writes the code and runs the query.
    LocatePicker() = [](QWidget*) { return QStringLiteral("201"); };
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // The double-click goes to the box itself and has to reach the picker hook, write 201 and run
    // the query in one go.
    QApplication::sendEvent(w->edtLocate, &dbl);
    EXPECT_EQ(w->edtLocate->text(), "201");
    EXPECT_EQ(shown(), QStringList{"A100@201"});

    // Ticking the choice asks for warehouses without running the query;
    // ticked with none chosen lists nothing.
    w->edtLocate->clear();
    int asked = 0;
    w->onDialog = [&](QDialog*) { ++asked; };
    w->chkLocate->click();
    EXPECT_EQ(asked, 1);
    // Still the single row of the last run: the box has been cleared and the choice ticked, but
    // nothing was queried.
    EXPECT_EQ(shown().size(), 1);
    w->btnCode->click();
    EXPECT_TRUE(shown().isEmpty());
    // The choice takes 200 exactly: A100 in 201 stays out, unlike with the name 华东仓 typed in the
    // bar, which brought in the warehouse below.
    ASSERT_EQ(LocateScope::Save(StockListData::ScopeKey, {"200"}), LocateScope::SaveResult::Saved);
    w->btnCode->click();
    EXPECT_EQ(shown(), QStringList{"B200@200"});
    w->chkLocate->click();
    // Taking the tick away must not open the choice again.
    EXPECT_EQ(asked, 1);
    w->btnCode->click();
    // Four rows, as chkQty is still unticked and the zero row counts again.
    EXPECT_EQ(shown().size(), 4);
}

TEST_F(TfrmStockListTest, ZeroCellsBlankAndThePicture)
{
    open();
    w->btnCode->click();
    ASSERT_EQ(rows()->rowCount(), 3);
    // Passes the raw text through ShownText, so the checks see what the grid shows while the model
    // keeps the zero.
    auto cell = [&](int row, const char* field) {
        const QModelIndex i = rows()->index(row, rows()->fieldColumn(field));
        return w->ShownText(i, i.data().toString());
    };
    EXPECT_EQ(cell(0, "size2"), "");
    EXPECT_EQ(cell(0, "size1"), rows()->index(0, rows()->fieldColumn("size1")).data().toString());
    EXPECT_FALSE(cell(0, "size1").isEmpty());
    // 100 is the tag amount, 5 pieces at 20, and 25 is their cost.
    EXPECT_EQ(cell(0, "Rate"), "75.00%"); // (100 - 25) / 100
    EXPECT_EQ(cell(0, "Name"), "皮鞋");

    // Row 2 is B200 in 200. The handler works from the current row, so it is set before the call.
    w->DBGrdData->view()->setCurrentIndex(rows()->index(2, 1));
    w->DBGrdDataDblClick();
    EXPECT_EQ(w->pictures, QStringList{"B200"});
}

TEST_F(TfrmStockListTest, TheConditionsDialogHoldsUntilConfirmedEmpty)
{
    open();
    find([](TfrmStockFind& d) {
        EXPECT_EQ(d.windowTitle(), "库存一览表条件");
        // The start of a code is enough to find B200.
        d.edtID->setEditText("B2");
    });
    EXPECT_EQ(shown(), QStringList{"B200@200"});
    // The condition stays for later runs of the bar.
    w->chkQty->click();
    EXPECT_EQ(shown(), (QStringList{"B200@101", "B200@200"}));
    find([](TfrmStockFind& d) {
        // Clearing drops the "B2" entered before, so the new bound is the one condition left.
        // Below 0 there is just the row with -4.
        d.btnClear->click();
        d.cbxBegin->setCurrentText("<");
        d.edtBegin->setText("0");
    });
    EXPECT_EQ(shown(), QStringList{"B200@200"});
    // Confirming the emptied dialog is what removes the condition, and all four rows return.
    find([](TfrmStockFind& d) { d.btnClear->click(); });
    EXPECT_EQ(shown().size(), 4);
}

TEST_F(TfrmStockListTest, ConditionsDialogInputs)
{
    MsgRecorder msgs;
    TfrmStockFind d;
    EXPECT_EQ(d.cbxBegin->currentText(), "<="); // before the remembered inputs come back
    d.show();
    QApplication::processEvents();
    // The second bound and its label show only for "介于", the operator that needs two numbers.
    EXPECT_FALSE(d.edtEnd->isVisibleTo(&d));
    d.cbxBegin->setCurrentText("介于");
    EXPECT_TRUE(d.edtEnd->isVisibleTo(&d));
    EXPECT_TRUE(d.lblTo->isVisibleTo(&d));
    d.cbxBegin->setCurrentText(">");
    EXPECT_FALSE(d.lblTo->isVisibleTo(&d));
    EXPECT_TRUE(d.rgpStockItems.first()->isChecked());

    // Typing the code fills in the name beside it.
    d.edtLocateID->setText("200");
    EXPECT_EQ(d.edtLocate->text(), "华东仓");
    d.edtSeriesID->setText("1");
    EXPECT_TRUE(d.SeriesAccepted());
    d.edtSeriesID->setText("99");
    EXPECT_FALSE(d.SeriesAccepted());
    EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为1");
    // A picker or another window taking the focus checks nothing.
    {
        const int told = msgs.count();
        // This is the reason Qt gives when the whole window loses activation. The box still holds
        // the refused 99, so a check at this moment would add a message.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(d.edtSeriesID, &away);
        EXPECT_EQ(msgs.count(), told);
    }

    // The refused number is removed first, so that it does not end up in the input read below.
    d.edtSeriesID->clear();
    d.rgpStockItems.at(2)->setChecked(true);
    d.chkOut->setChecked(true);
    const StockListData::FindInput in = d.Input();
    // The third button stands for stock above the maximum. The order of rgpStockItems has to agree
    // with this meaning.
    EXPECT_EQ(in.Alarm, StockListData::StockAlarm::AboveMaximum);
    EXPECT_TRUE(in.Unsold);
    EXPECT_EQ(in.LocateID, "200");
    EXPECT_EQ(in.UnsoldFrom, QDate::currentDate());
    d.close();
}

TEST_F(TfrmStockListTest, AQuantityBoundThatIsNoNumberIsRefusedAndTheDialogStays)
{
    MsgRecorder msgs;
    TfrmStockFind d;
    d.show();
    QApplication::processEvents();
    struct Case { const char* op; const char* from; const char* to; const char* message; };
    // The second case has a letter O in place of a zero, the third fails on its upper bound alone,
    // and the last is a sign without digits. Each message quotes the text that was refused.
    const Case cases[] = {
        {"<=", "abc", "", "库存数\"abc\"不是数字，请重输!"},
        {">", "1O", "", "库存数\"1O\"不是数字，请重输!"},
        {"介于", "1", "5件", "库存数\"5件\"不是数字，请重输!"},
        {"介于", "-", "5", "库存数\"-\"不是数字，请重输!"},
    };
    for (const Case& c : cases) {
        msgs.clear();
        // Reset for each case, so a 1 left from before cannot pass for a confirmation by this
        // click.
        gDialog.DialogConfirmed = 0;
        d.cbxBegin->setCurrentText(QString::fromUtf8(c.op));
        d.edtBegin->setText(QString::fromUtf8(c.from));
        d.edtEnd->setText(QString::fromUtf8(c.to));
        d.btnOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.from << " " << c.to;
        EXPECT_TRUE(d.isVisible()) << c.from;
        EXPECT_NE(gDialog.DialogConfirmed, 1) << c.from;
    }
    // The second bound counts only for "介于"; numbers as written are taken.
    msgs.clear();
    d.cbxBegin->setCurrentText("<");
    // The blanks around the number are accepted, and the "x" in the hidden second box is not
    // looked at, because the operator is "<".
    d.edtBegin->setText(" 3 ");
    d.edtEnd->setText("x");
    d.btnOK->click();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(TfrmStockListTest, RepairsOfTheStockBook)
{
    open();
    w->btnCode->click();
    MsgRecorder msgs;
    // No: nothing happens.
    msgs.answers = {IDNO};
    w->N3->trigger();
    EXPECT_EQ(msgs.last(), "确定重新计算库存件数吗？");
    // PackQty is still null in all rows, so the refused question has not written even a zero.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Stock WHERE PackQty IS NOT NULL").toInt(), 0);
    w->N3->trigger();
    EXPECT_EQ(msgs.last(), "更新库存件数成功！");
    // 5 pieces in 2332 (10 a pack): no whole pack; -4 in packs of 5: none either.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Stock WHERE PackQty <> 0").toInt(), 0);
    // 20 pieces in packs of 2 + 3 + 3 + 2 = 10 make 2 whole packs.
    ExecuteSQL("UPDATE Stock SET Qty = 20 WHERE LocateID = '101' AND MatID = 'M1'");
    w->N3->trigger();
    EXPECT_EQ(SQLFirstValue("SELECT PackQty FROM Stock WHERE LocateID = '101' AND MatID = 'M1'").toDouble(), 2.0);
    const int pack = rows()->fieldColumn("PackQty");
    EXPECT_EQ(rows()->index(0, pack).data().toDouble(), 2.0); // the list was read again

    w->N2->trigger();
    EXPECT_EQ(msgs.last(), "配码清空成功");
    // Only the row below zero loses its Model3. The one with 20 pieces keeps 2332.
    EXPECT_EQ(SQLFirstValue("SELECT Model3 FROM Stock WHERE Qty < 0"), "");
    EXPECT_EQ(SQLFirstValue("SELECT Model3 FROM Stock WHERE Qty = 20"), "2332");

    // A user who is not an administrator changes nothing.
    ExecuteSQL("UPDATE Stock SET Model3 = '5' WHERE Qty < 0");
    gLogin.IsSuperUser = false;
    msgs.clear();
    w->N3->trigger();
    EXPECT_EQ(msgs.last(), "对不起,只有系统管理员才能更新库存功能!");
    // A single message means the refusal comes before the question, not after it.
    EXPECT_EQ(msgs.count(), 1);
    w->N2->trigger();
    EXPECT_EQ(msgs.last(), "你无此权限!");
    EXPECT_EQ(SQLFirstValue("SELECT Model3 FROM Stock WHERE Qty < 0"), "5");
}

TEST_F(TfrmStockListTest, PrintsTheRetailTotalInCapitals)
{
    open();
    w->btnCode->click();
    // The printing below is meant to be judged by RightsText and not by the standing of a super
    // user.
    gLogin.IsSuperUser = false;
    w->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    // 3 + 2 pieces at 15 and 1 at 15, -4 at 8: 58.
    EXPECT_TRUE(printed.first().contains("伍拾捌圆")) << printed.first().toStdString();
    EXPECT_TRUE(printed.first().contains("皮鞋")) << printed.first().toStdString();

    // Without the right nothing prints.
    w->RightsText = QStringLiteral("导出");
    MsgRecorder msgs;
    w->btnPrintClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(printed.size(), 1);
}

// The rights withhold the list's columns by what they tell, in the grid and
// on paper whatever a template names: the cost, the margin on the tag price
// (which gives the cost away), the wholesale and retail prices, the tag
// amounts.
TEST_F(TfrmStockListTest, PriceColumnsFollowTheRightsByWhatTheyTell)
{
    // One row is left, so a value found on paper can come from no other goods.
    ExecuteSQL("DELETE FROM Stock WHERE NOT (MatID = 'M1' AND LocateID = '101')");
    // Odd amounts that differ from one another and from the row's other prices, so each can be
    // told apart in the printed text.
    ExecuteSQL("UPDATE Stock SET Cost = 7.77, Price1 = 6.66, Price2 = 5.55");
    // The user shows the cost and the margin in the grid.
    ExecuteSQL("UPDATE FormStyle SET Visible = 1 WHERE FrmID = ? AND FieldNM IN ('Cost', 'Rate')",
               {StockListData::LayoutId});
    // For 5 pieces: cost 5 x 5 = 25, retail 5 x 15 = 75, tag 5 x 20 = 100. Rate is (100 - 25) /
    // 100 and DisCount is 15 / 20, both 75 percent.
    const FieldValues cost{
        {"Cost", "7.77"}, {"CostPrice", "5.00"}, {"CostTotal", "25.00"}, {"Rate", "75.00"}};
    const FieldValues sale{{"Price1", "6.66"},       {"Price2", "5.55"},
                                                      {"RetailPrice", "15.00"}, {"RetailTotal", "75.00"},
                                                      {"DisCount", "75.00"}};
    const FieldValues tag{{"QuotePrice", "20.00"}, {"QuoteTotal", "100.00"}};
    // A template that names the fields of all three groups, including those a user may not see.
    const RptTemplate every = FieldProbeTemplate(StockListData::PrintDataset, FieldNamesOf({&cost, &sale, &tag}));

    struct Case {
        const char* rights;
        // Which groups the rights in this case let through, in the grid and on paper.
        bool cost, sale, tag;
    };
    const Case cases[] = {
        {"打印,显示单价,显示成本价,显示吊牌价", true, true, true},
        {"打印,显示单价,显示吊牌价", false, true, true},
        {"打印,显示成本价", true, false, false},
    };
    gLogin.IsSuperUser = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        open(QString::fromUtf8(c.rights));
        w->btnCode->click();
        for (const char* field : {"Cost", "Rate"}) {
            const int column = w->DBGrdData->columnOfField(QString::fromLatin1(field));
            // A withheld column is hidden, not missing. Without this check a wrong field name
            // would go on with column -1.
            ASSERT_GE(column, 0) << field;
            EXPECT_EQ(w->DBGrdData->view()->isColumnHidden(column), !c.cost) << field;
        }
        RptReport printedReport;
        // Replaces the fixture's hook, because the report itself is needed here and not its text.
        GoodsPrinter::Output = [&](const RptReport& r, bool) { printedReport = r; };
        w->btnPrintClick();
        // The template is swapped after the window has filled the report. A withheld value must
        // therefore be absent from the data, as leaving it out of the usual template would not be
        // enough.
        printedReport.setTemplate(every);
        const QString text = ReportPdfText(printedReport);
        ExpectFieldProbes(text, cost, c.cost);
        ExpectFieldProbes(text, sale, c.sale);
        ExpectFieldProbes(text, tag, c.tag);
    }
}
