// The cashier's stock look-up, offscreen on a fresh database: the "输入条码"
// panel over the cashier window, the stock window in the columns of the
// delivered layout "PosStock" with the scanned size red, the cost column by
// right, a size part that is no number, and the widths and place kept.

#include "DataGrid.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "RetailWindowOpener.h"
#include "Schema.h"
#include "SqlServices.h"
#include "fPosBillDOS.h"
#include "fPosStock.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Looks up the stock of one article held in two shops, partly through the modal barcode panel over
// the cashier window and partly by opening the stock window directly. The panel blocks its caller,
// so lookUp() queues its typing and checks on timers that run inside the modal loops. Column
// widths and window size pass from one stock window to the next through the registry; SetUp
// therefore clears those values, and every test starts from the delivered layout.
class TfrmPosStockTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptSizeWidth = 6;
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二店"}});
        // The article can be found by its Code, by the shorter KCode and by its BarCode; the tests
        // use each of them once or more.
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A10001"}, {"KCode", "A100"}, {"BarCode", "6901"},
                          {"KeyMatID", "M1"}, {"Name", "跑鞋"}, {"QuotePrice", 300}});
        // One stock row for each shop, so a look-up shows two rows. The pieces are in Size3 only,
        // the size that the scan "03" must mark.
        for (const char* locate : {"101", "102"})
            InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", locate}, {"Qty", 4}, {"Size3", 4}, {"CostPrice", 90}});
        // Values are kept under two keys, the window's own and the same name with "grdData" added;
        // whatever an earlier run left in either would change the widths checked below.
        for (const QString& key : {widthKey(), widthKey() + "grdData"})
            for (const QString& name : RegValueNames(RegRoot::CurrentUser, key))
                RegDeleteValue(RegRoot::CurrentUser, key, name);
    }
    void TearDown() override
    {
        delete cashier;
        RetailWindowTest::TearDown();
    }
    static QString widthKey() { return gSettings.FormFormatRegPath + TfrmPosStock::Caption(); }
    TfrmPosBillDOS* openCashier(const QString& rights)
    {
        cashier = new TfrmPosBillDOS;
        cashier->RightsText = rights;
        cashier->show();
        return cashier;
    }
    // Runs the panel: types text and presses Enter, then inspect sees the
    // stock window (null when none opened) and closes it with Enter.
    // Returns whether the panel was still open afterwards.
    bool lookUp(const QString& text, const std::function<void(TfrmPosStock*)>& inspect)
    {
        bool panelStayed = false;
        // Queued before RunLookupPanel because that call does not return until the panel closes;
        // the timer fires in the panel's own loop and finds it as the active modal window.
        QTimer::singleShot(0, [&] {
            QWidget* panel = QApplication::activeModalWidget();
            auto* edit = panel ? panel->findChild<QLineEdit*>("edtBarCode") : nullptr;
            if (!edit) {
                ADD_FAILURE() << "no panel";
                return;
            }
            EXPECT_EQ(panel->windowTitle(), "输入条码");
            edit->setText(text);
            bool seen = false;
            // Queued before Enter for the same reason: when Enter opens the stock window, keyClick
            // returns only after that window has closed.
            QTimer::singleShot(0, [&] {
                auto* stock = qobject_cast<TfrmPosStock*>(QApplication::activeModalWidget());
                seen = stock != nullptr;
                if (stock) {
                    inspect(stock);
                    QTest::keyClick(stock->grdData->view(), Qt::Key_Return);
                }
            });
            QTest::keyClick(edit, Qt::Key_Return);
            // The test is also called when no stock window came up, with null, so that it can tell
            // this case apart.
            if (!seen)
                inspect(nullptr);
            // Read before Escape, which is needed to end a panel that stayed open and let
            // RunLookupPanel return.
            panelStayed = panel->isVisible();
            if (panelStayed)
                QTest::keyClick(edit, Qt::Key_Escape);
        });
        TfrmPosStock::RunLookupPanel(cashier);
        return panelStayed;
    }
    static QStringList shownTitles(const DataGrid* grid)
    {
        QStringList titles;
        for (int c : grid->visibleColumns())
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }

    MsgRecorder msgs;
    TfrmPosBillDOS* cashier = nullptr;
};

} // namespace

TEST_F(TfrmPosStockTest, ScannedSizeShowsStockInTheDeliveredColumnsWithTheSizeRed)
{
    openCashier("查库存");
    cashier->chkLastTwoAreSize->setChecked(true);
    QStringList titles;
    int rows = -1;
    QString redField;
    // With the box "last two are size" checked, A1000103 is split into the code A10001 and the
    // size 03. The results are copied out here because the stock window closes as soon as this
    // function returns.
    const bool stayed = lookUp("A1000103", [&](TfrmPosStock* stock) {
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->windowTitle(), "库存查询");
        titles = shownTitles(stock->grdData);
        rows = stock->grdData->model()->rowCount();
        redField = stock->RedColumn() < 0 ? QString() : stock->grdData->fieldName(stock->RedColumn());
    });
    EXPECT_FALSE(stayed);
    EXPECT_EQ(rows, 2);
    // Compared in capitals, so the case in which the field name is delivered does not matter.
    EXPECT_EQ(redField.toUpper(), "SIZE3");
    // The delivered layout's titles; no cost for a user without "成本价".
    EXPECT_EQ(titles, QString("货号 品名 颜色 库存数 吊牌价 XXS|34|80 XS|35|90 S|36|100 M|37|110 L|38|120 XL|39|130 门店/仓库").split(' '));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmPosStockTest, SizePartThatIsNoNumberKeepsThePanelOpen)
{
    openCashier("查库存");
    cashier->chkLastTwoAreSize->setChecked(true);
    // Starts as true, so only a call with null can turn it to false.
    bool opened = true;
    const bool stayed = lookUp("A10001X3", [&](TfrmPosStock* stock) { opened = stock != nullptr; });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(opened);
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(TfrmPosStockTest, CostFollowsTheRightAndWidthsAndPlaceAreKept)
{
    struct Case {
        const char* rights;
        bool super;
        // The cost shows for a user with the right "成本价" and for the super user even without any
        // rights text; the right to look up stock alone is not enough.
        bool costShown;
    } cases[] = {{"查库存", false, false}, {"查库存,成本价", false, true}, {"", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        // Global, so it is set for every case and put back to false after the loop.
        gLogin.IsSuperUser = c.super;
        TfrmPosStock stock;
        stock.RightsText = c.rights;
        stock.ShowStock("A100", -1);
        stock.show();
        const int cost = stock.grdData->columnOfField("CostPrice");
        ASSERT_GE(cost, 0);
        EXPECT_EQ(!stock.grdData->view()->isColumnHidden(cost), c.costShown);
        // Shown after it was closed hidden: it has a width again.
        if (c.costShown)
            EXPECT_GT(stock.grdData->columnWidth(cost), 0);
        // Unsized columns fit their texts.
        const int code = stock.grdData->columnOfField("Code");
        // The code's text plus a margin of 8 pixels is the least width at which it can be read
        // whole.
        EXPECT_GE(stock.grdData->columnWidth(code), stock.grdData->view()->fontMetrics().horizontalAdvance("A10001") + 8);
        // A size of -1 in ShowStock means that no size was scanned, and no column is red.
        EXPECT_EQ(stock.RedColumn(), -1);
        stock.reject();
    }
    gLogin.IsSuperUser = false;

    {
        TfrmPosStock stock;
        stock.ShowStock("6901", 0);
        stock.show();
        EXPECT_EQ(stock.grdData->model()->rowCount(), 2);
        stock.grdData->setColumnWidth(stock.grdData->columnOfField("Name"), 133);
        stock.resize(700, 400);
        // Closing by Escape must keep the changed width and window size too.
        QTest::keyClick(&stock, Qt::Key_Escape);
        EXPECT_FALSE(stock.isVisible());
    }
    // A new window, which shares nothing with the closed one but the stored values, so 133 and 700
    // by 400 can only have come from there.
    TfrmPosStock again;
    again.ShowStock("6901", 0);
    again.show();
    EXPECT_EQ(again.grdData->columnWidth(again.grdData->columnOfField("Name")), 133);
    EXPECT_EQ(again.size(), QSize(700, 400));
    again.reject();
}
