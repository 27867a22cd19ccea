// The three shop sales reports as the program opens them, on the delivered
// rows of a fresh database (menu entries and function nodes, layouts, pay
// types, built-in print layouts) with POS sales and their payments posted by
// the posting class: each entry opens its report for a user granted its
// function, lists the sales in the delivered columns and prints.

#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "UOutBill.h"
#include "WindowOpener.h"
#include "fSaleDayReportProfitShop.h"
#include "fSaleReportShopDateEx.h"
#include "fSaleReportShopVip.h"

#include <QToolButton>

namespace {

// Posts two POS sales of one article, then opens three reports from the menu and checks their
// columns and printed text. SetUp writes the master data, stock, bills and payments in that order
// and lets TUOutBill post each bill, so the reports read posted data. Printing is diverted through
// GoodsPrinter::Output, which collects the text of a print in the printed list. The test walks a
// table of cases, each going from refusal through grant to opening, column check and print.
class ShopSalesReportEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before rows are inserted.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\ShopSalesReportEntryTest");
        gSettings.OptConsumePoint = false;
        gSettings.OptConsumeUnit = Money::fromInt(10);
        InsertRow("Customer", {{"CustomerID", "V01"}, {"Name", "会员甲"}, {"VipNumber", "8801"}, {"ISVIP", "√"}});
        InsertRow("Series", {{"SeriesID", "S1"}, {"TreeID", "1S1"}, {"Name", "上衣"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"SeriesID", "S1"},
                          {"QuotePrice", 120}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 10}, {"Size1", 10}, {"CostPrice", 50}});
        struct Sale {
            const char* number;
            const char* customer;
            int qty, total;
            const char* payType;
        };
        // The member buys 2 at 100 for 200 in cash, customer 000 buys 1 for 100 on the
        // stored-value card. That makes 300 in all and takes 3 of the 10 in stock; the amounts
        // differ so that the prints can be told apart.
        for (const Sale& s : {Sale{"POS-1", "V01", 2, 200, "现金"}, Sale{"POS-2", "000", 1, 100, "储值卡"}}) {
            InsertRow("MatOut", {{"MatIOID", s.number}, {"LocateID", "101"}, {"CustomerID", s.customer},
                                 {"IsPos", "√"}, {"State", "未入帐"}, {"FillDate", QDate::currentDate()}});
            InsertRow("MatOutList", {{"MatIOID", s.number}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", s.qty},
                                     {"Size1", s.qty}, {"Price", 100}, {"Total", s.total}});
            InsertRow("MatOutPayType", {{"MatIOID", s.number}, {"PayTypeID", s.payType}, {"Total", s.total}});
            TUOutBill posting;
            // A fatal failure in SetUp keeps the test body from running on half-posted sales.
            ASSERT_TRUE(posting.PostBill(QString::fromLatin1(s.number), true)) << s.number;
        }
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it must be gone before the object is destroyed.
        GoodsPrinter::Output = nullptr;
        MainWindowTest::TearDown();
    }
    // The delivered layout's columns the window shows.
    static QStringList shownColumns(TfrmBaseListEx* w)
    {
        // A column counts when its definition is visible, it has a place in the grid and the view
        // does not hide it; checking the definition alone would miss columns hidden in the view.
        QStringList shown;
        for (const DataGridColumn& c : w->DBGrdData->columns()) {
            const int column = w->DBGrdData->columnOfField(c.fieldName);
            if (c.visible && column >= 0 && !w->DBGrdData->view()->isColumnHidden(column))
                shown << c.fieldName;
        }
        return shown;
    }
    QStringList printed;
};

} // namespace

TEST_F(ShopSalesReportEntry, EachEntryOpensItsReportForAGrantedUserAndPrints)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    struct Case {
        const char* entry;
        const char* function;
        const char* caption;
        const char* title;
        QStringList texts;
    };
    // The texts follow from the sales in SetUp: the member report has the member's 200.00, the
    // profit report 200 + 100 = 300.00, and the receipts report that sum beside 200.00 in cash and
    // 100.00 by card.
    const QList<Case> cases{
        {"actSaleReportVip", "SaleReportVip", "会员卡销售汇总报表", "贵宾卡销售明细报表", {"会员甲", "8801", "200.00"}},
        {"actPosProfit", "PosOutProfit", "货品销售毛利表", "销售毛利表", {"衬衫", "上衣", "300.00"}},
        {"actSaleReportDate", "SaleReportDate", "门店收款汇总报表", "门店收款报表", {"300.00", "200.00", "100.00"}},
    };
    for (const Case& c : cases) {
        const MainMenuEntry* entry = FindMainMenuEntry(QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr) << c.entry;
        msgs.clear();
        f->RunEntry(*entry);
        EXPECT_EQ(msgs.last(), QStringLiteral("对不起,你没有操作本功能的权限!\r\r(权限:%1)").arg(c.function));

        // Grants the sight of unit prices but names no cost right, which is why Total must show
        // below and CostTotal must not.
        grant(QString::fromLatin1(c.function), "打印,显示单价");
        f->RunEntry(*entry);
        ShopSalesReportWindow* w = nullptr;
        // Nothing in the loop closes the reports of earlier cases, so the window is picked by its
        // title; the cast gives null if it is of another class.
        for (TFormBase* form : f->ChildForms())
            if (form->windowTitle() == QString::fromUtf8(c.caption))
                w = qobject_cast<ShopSalesReportWindow*>(form);
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->FunctionId, QString::fromLatin1(c.function));
        EXPECT_GT(w->qrydata->rowCount(), 0) << c.entry;
        // The delivered layout's columns, less those the price rights withhold.
        const QStringList shown = shownColumns(w);
        EXPECT_FALSE(shown.isEmpty());
        for (const QString& field : shown)
            EXPECT_TRUE(FormStyle::GetVisibleFieldNames(w->LayoutFrmID).contains(field)) << qPrintable(field);
        EXPECT_FALSE(shown.contains("CostTotal")) << c.entry;
        EXPECT_TRUE(shown.contains("Total")) << c.entry;

        // Emptied so that the size of 1 below counts this click's output and not that of an
        // earlier case.
        printed.clear();
        w->btnPrint->click();
        ASSERT_EQ(printed.size(), 1) << c.entry;
        // Copied because the case is const and the title has to be added.
        QStringList texts = c.texts;
        texts << QString::fromUtf8(c.title);
        for (const QString& text : texts)
            EXPECT_TRUE(printed[0].contains(text)) << c.entry << " " << qPrintable(text) << "\n" << qPrintable(printed[0]);
    }
}
