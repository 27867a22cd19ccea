// The goods shipped detail and the sales history as the program opens them,
// on the delivered rows of a fresh database (function node, layout, built-in
// print layout) with stock-out bills posted by the posting class: the detail
// opened by sales under the right of "OutReportList" and printed, the
// history opened by name with a goods code and a customer name.

#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "MainWindowTest.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "UOutBill.h"
#include "WindowOpener.h"
#include "fOutListReport.h"
#include "fOutListReportHistory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Posts three bills and reads them back through two windows, the shipped detail and the sales
// history. Both are governed by the rights of OutReportList, and the tests vary the granted list
// to see which price columns are shown. The posting class does the booking, so the rows pass
// through the program's own path. Printed text is collected by a hook that points at the fixture,
// so TearDown has to clear it.
class OutListReportEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutListReportEntryTest");
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}});
        InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙客户"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 10}, {"Size1", 10}, {"CostPrice", 50}});
        struct Sale {
            const char* number;
            const char* customer;
            int qty, total;
        };
        // Two sales to C01 and one to C02, 6 pieces out of the 10 in stock. The totals 200 + 90 +
        // 270 give the footer of 560.
        for (const Sale& s : {Sale{"OUT-1", "C01", 2, 200}, Sale{"OUT-2", "C02", 1, 90}, Sale{"OUT-3", "C01", 3, 270}}) {
            InsertRow("MatOut", {{"MatIOID", s.number}, {"LocateID", "101"}, {"CustomerID", s.customer},
                                 {"State", "已审核"}, {"FillDate", QDate::currentDate()}});
            InsertRow("MatOutList", {{"MatIOID", s.number}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", s.qty},
                                     {"Size1", s.qty}, {"Price", 100}, {"Total", s.total}, {"CostTotal", 50 * s.qty}});
            TUOutBill posting;
            // A failed posting ends SetUp, and the test body is then not run.
            ASSERT_TRUE(posting.PostBill(QString::fromLatin1(s.number), true)) << s.number;
        }
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        MainWindowTest::TearDown();
    }
    static QStringList bills(SqlListModel* rows)
    {
        // All rows are fetched first, so that rowCount covers the whole result and not just a
        // loaded part.
        rows->fetchAll();
        QStringList out;
        for (int r = 0; r < rows->rowCount(); ++r)
            out << rows->index(r, rows->fieldColumn("MatIOID")).data().toString();
        return out;
    }
    QStringList printed;
};

} // namespace

TEST_F(OutListReportEntry, TheDetailOpensForAGrantedUserAndPrintsItsLines)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    EXPECT_EQ(OpenChildWindow<TfrmOutListReport>("OutReportList"), nullptr);
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!\r\r(权限:OutReportList)");

    // 成本价 is not in the list, so the cost columns must stay out of both the grid and the print.
    grant("OutReportList", "打印,显示单价,毛利");
    TfrmOutListReport* w = OpenChildWindow<TfrmOutListReport>("OutReportList");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "货品出货明细表");
    // The two bills of C01 stand together ahead of that of C02, so the order does not follow the
    // bill numbers.
    EXPECT_EQ(bills(w->qrydata), (QStringList{"OUT-1", "OUT-3", "OUT-2"}));
    // The delivered layout's columns, less those the price rights hide.
    QStringList shown;
    // The layout's visible flag is not enough, because the rights hide a column in the view; a
    // field without a column is left out too.
    for (const DataGridColumn& c : w->DBGrdData->columns()) {
        const int column = w->DBGrdData->columnOfField(c.fieldName);
        if (c.visible && column >= 0 && !w->DBGrdData->view()->isColumnHidden(column))
            shown << c.fieldName;
    }
    QStringList expected = FormStyle::GetVisibleFieldNames("frmOutListReport");
    // ProfitRate is withheld along with the costs although 毛利 is granted.
    for (const char* withheld : {"CostPrice", "CostTotal", "ProfitRate"})
        expected.removeAll(QString::fromLatin1(withheld));
    // Sizes beyond the configured width are not shown: a width of 8 would remove Size9 to Size20,
    // and a width of 20 none.
    for (int i = gSettings.OptSizeWidth + 1; i <= 20; ++i)
        expected.removeAll(QStringLiteral("Size%1").arg(i));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(w->GetFooterValue("Total"), "560.00");

    w->btnPrint->click();
    ASSERT_EQ(printed.size(), 1);
    for (const char* text : {"货品出货明细表", "OUT-1", "OUT-2", "OUT-3", "甲客户", "衬衫"})
        EXPECT_TRUE(printed[0].contains(QString::fromUtf8(text))) << text << qPrintable(printed[0]);
    // The heading of the withheld cost must not appear on paper either.
    EXPECT_FALSE(printed[0].contains("成本价"));
}

TEST_F(OutListReportEntry, TheHistoryOpensByNameWithGoodsAndCustomer)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    ASSERT_TRUE(KeyedWindowRegistered("OutListReportHistory"));
    EXPECT_EQ(OpenKeyedWindow("OutListReportHistory", {"A1", "甲客户"}), nullptr);

    // The window is registered as OutListReportHistory but checks the rights of OutReportList, so
    // the grant goes there.
    grant("OutReportList", "成本价");
    // The keys are given by position: goods code first, then the customer's name, which end up in
    // cbxID and edtLocate.
    auto* w = qobject_cast<TfrmOutListReportHistory*>(OpenKeyedWindow("OutListReportHistory", {"A1", "甲客户"}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FunctionId, "OutReportList");
    EXPECT_EQ(w->cbxID->currentText(), "A1");
    EXPECT_EQ(w->edtLocate->text(), "甲客户");
    // OUT-2 also sold A1 but to the other customer, so its absence shows that the name filters the
    // rows.
    EXPECT_EQ(bills(w->qrydata), (QStringList{"OUT-1", "OUT-3"}));
    const int cost = w->DBGrdData->columnOfField("CostPrice");
    const int total = w->DBGrdData->columnOfField("Total");
    ASSERT_GE(cost, 0);
    EXPECT_FALSE(w->DBGrdData->view()->isColumnHidden(cost));
    // 成本价 alone leaves the cost visible and hides the sales total.
    EXPECT_TRUE(w->DBGrdData->view()->isColumnHidden(total));

    // Opened again for another customer, the open window shows them.
    EXPECT_EQ(OpenKeyedWindow("OutListReportHistory", {"A1", "乙客户"}), w);
    // C02 bought these goods in OUT-2 alone, so no row of the former customer may remain.
    EXPECT_EQ(bills(w->qrydata), QStringList{"OUT-2"});
}
