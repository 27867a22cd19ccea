// The goods shipped detail and the sales history driven offscreen: the
// bar's filters and refusals, the find dialogs, the pickers, the picture,
// the print with its memos (read back from PDF) and the rights of print and
// design, the history's customer box, title sort and money columns by right.

#include "../OutBillFixture.h"
#include "ReportWindowDriving.h"

#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "PickerHooks.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "ZEdit.h"
#include "fOutListReport.h"
#include "fOutListReportHistory.h"
#include "fOutReportFind.h"
#include "fSaleDayReportFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace {

using OlrDetail = ReportUnderTest<TfrmOutListReport>;
using OlrHistory = ReportUnderTest<TfrmOutListReportHistory>;

} // namespace

class TfrmOutListReportTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutListReportTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutListReportTest\\FormFormat\\");
        gLogin.IsSuperUser = true;
        InsertRow("Customer", {{"CustomerID", "V01"}, {"Name", "会员乙"}, {"VipNumber", "8801"}, {"ISVIP", "√"}});
        const QDate today = QDate::currentDate();
        sale("D1", "M1", {}, {{"Qty", 2}, {"Discount", 95}, {"Total", 500}, {"CostTotal", 300}});
        sale("D2", "M2", {{"State", "已入帐"}, {"ConfirmDate", today}}, {{"Qty", 1}, {"Discount", 80}, {"Total", 80}});
        sale("D3", "M1", {{"CustomerID", "V01"}}, {{"Qty", 3}, {"Discount", 90}, {"Total", 300}, {"CostPrice", 60}});
        sale("P1", "M1", {{"CustomerID", "V01"}, {"IsPos", "√"}}, {{"Qty", 1}, {"Total", 120}});
        sale("X1", "M1", {{"CustomerID", "V01"}, {"LocateID", "102"}}, {{"Qty", 1}, {"LocateID", "102"}});
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        LocatePicker() = nullptr;
        detail.reset();
        history.reset();
        OutBillFixture::TearDown();
    }
    static void sale(const char* number, const char* matId, const QVariantMap& header, const QVariantMap& values)
    {
        bill(number, header);
        line(number, matId, values);
    }
    template <class W>
    void prepare(W& w, const QString& rights)
    {
        w.RightsText = rights;
        w.FunctionId = "OutReportList";
        w.resize(1300, 700);
        w.Create();
    }
    void openDetail(const QString& rights = QStringLiteral("打印,设置,格式,导出"))
    {
        detail = std::make_unique<OlrDetail>();
        prepare(*detail, rights);
        detail->PrepareAfterOpen();
        detail->show();
        QApplication::processEvents();
    }
    void openHistory(const QString& code, const QString& customer, const QString& rights = QString())
    {
        history = std::make_unique<OlrHistory>();
        prepare(*history, rights);
        history->ShowHistory(code, customer);
        history->PrepareAfterOpen();
        history->show();
        QApplication::processEvents();
    }
    static QStringList bills(SqlListModel* rows)
    {
        rows->fetchAll();
        QStringList out;
        const int c = rows->fieldColumn("MatIOID");
        for (int r = 0; r < rows->rowCount(); ++r)
            out << rows->index(r, c).data().toString().trimmed();
        return out;
    }
    static bool columnShown(TfrmBaseListEx& w, const char* field)
    {
        const int c = w.DBGrdData->columnOfField(field);
        return c >= 0 && !w.DBGrdData->view()->isColumnHidden(c);
    }

    std::unique_ptr<OlrDetail> detail;
    std::unique_ptr<OlrHistory> history;
    QStringList printed;
};

TEST_F(TfrmOutListReportTest, TheDetailBarFiltersAndRefusesABadDiscount)
{
    openDetail();
    EXPECT_EQ(detail->windowTitle(), "货品出货明细表");
    EXPECT_TRUE(detail->chkFillDate->isChecked());
    EXPECT_FALSE(detail->chkConfirmDate->isChecked());
    EXPECT_EQ(detail->CbOperator->currentText(), "=");
    EXPECT_EQ(detail->dtEndDate->date(), QDate::currentDate());
    for (QToolButton* b : {detail->btnSave, detail->btnNew, detail->btnModify, detail->btnDelete, detail->btnConfirm})
        EXPECT_FALSE(b->isVisibleTo(detail.get()));
    for (QToolButton* b : {detail->btnPrint, detail->btnLocate, detail->btnPageSetup, detail->btnExport,
                           detail->btnFormSet, detail->btnExit})
        EXPECT_TRUE(b->isVisibleTo(detail.get())) << qPrintable(b->text());
    EXPECT_EQ(bills(detail->qrydata), (QStringList{"D1", "D2", "D3", "X1"}));
    EXPECT_TRUE(columnShown(*detail, "Profit"));
    EXPECT_EQ(detail->GetFooterValue("Total"), "880.00");

    // The posting dates alone: only the posted bill.
    detail->chkFillDate->click();
    detail->chkConfirmDate->click();
    EXPECT_EQ(bills(detail->qrydata), QStringList{"D2"});
    detail->chkConfirmDate->click();

    // Discount with its operator; a discount that is no number is refused.
    detail->CbOperator->setCurrentText(">");
    detail->edtDiscount->setText("90");
    ReportEnter(detail->edtDiscount);
    EXPECT_EQ(bills(detail->qrydata), QStringList{"D1"});
    detail->edtDiscount->setText("9O");
    ReportEnter(detail->edtDiscount);
    EXPECT_EQ(msgs.last(), OutListReportData::DiscountRefusal);
    EXPECT_EQ(bills(detail->qrydata), QStringList{"D1"});
    detail->edtDiscount->clear();

    // The warehouse picker writes the name; the goods box takes codes from their start.
    LocatePicker() = [](QWidget*) { return QStringLiteral("102"); };
    ReportDoubleClick(detail->edtLocate);
    EXPECT_EQ(detail->edtLocate->text(), "二仓");
    EXPECT_EQ(bills(detail->qrydata), QStringList{"X1"});
    detail->edtLocate->clear();
    detail->cbxID->setEditText("B");
    ReportEnter(detail->cbxID);
    EXPECT_EQ(bills(detail->qrydata), QStringList{"D2"});
    detail->cbxID->setEditText("");

    // "查找": the stock-out query dialog's condition holds for later runs.
    ReportFind<TfrmOutReportFind>(detail->btnLocate, [](TfrmOutReportFind& d) { d.edtMatIOID->setText("D3"); });
    EXPECT_EQ(bills(detail->qrydata), QStringList{"D3"});
    detail->btnCode->click();
    EXPECT_EQ(bills(detail->qrydata), QStringList{"D3"});

    // A double-click on a row shows its goods' picture.
    detail->DBGrdData->view()->setCurrentIndex(detail->qrydata->index(0, 1));
    detail->DBGrdDataDblClick();
    EXPECT_EQ(detail->pictures, QStringList{"A1"});
}

TEST_F(TfrmOutListReportTest, PrintFillsTheMemosAndNeedsItsRights)
{
    gLogin.IsSuperUser = false;
    openDetail(QStringLiteral("导出,显示单价"));
    detail->edtLocate->setText("二仓");
    ReportEnter(detail->edtLocate);
    msgs.clear();
    detail->btnPrint->click();
    detail->btnPageSetup->click();
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(printed.isEmpty());

    openDetail(QStringLiteral("打印,设置,显示单价"));
    detail->edtLocate->setText("二仓");
    ReportEnter(detail->edtLocate);
    // The range printed is the one in use: the fill dates unless posting dates are ticked.
    detail->dtDateFrom->setDate(QDate(2020, 1, 2));
    detail->btnPrint->click();
    ASSERT_EQ(printed.size(), 1);
    const QString begin = detail->dtBeginDate->date().toString("yyyy-MM-dd");
    EXPECT_TRUE(printed[0].contains("货品出货明细表"));
    EXPECT_TRUE(printed[0].contains(begin)) << qPrintable(printed[0]);
    EXPECT_TRUE(printed[0].contains("二仓"));
    EXPECT_TRUE(printed[0].contains("X1"));
    EXPECT_FALSE(printed[0].contains("D1"));
    detail->chkConfirmDate->setChecked(true);
    detail->chkFillDate->setChecked(false);
    detail->dtDateTo->setDate(QDate(2020, 1, 3));
    detail->btnPrint->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[1].contains("2020-01-02")) << qPrintable(printed[1]);
    // Cost columns withheld by the price rights print empty.
    EXPECT_FALSE(printed[0].contains("成本金额"));

    // 设置 stores the designed file as the window's template.
    QString designed;
    GoodsPrinter::Designer = [&designed](RptReport& r) {
        const RptObject* memo = r.templ().findObject("MEMOLocate");
        designed = memo && memo->text == "二仓" ? QStringLiteral("olr-test.kvr") : QString();
        return designed;
    };
    detail->btnPageSetup->click();
    GoodsPrinter::Designer = nullptr;
    EXPECT_EQ(designed, "olr-test.kvr");
    EXPECT_EQ(ReadTemplatePath(detail->windowTitle()), "olr-test.kvr");
    WriteTemplatePath(detail->windowTitle(), QString());
}

// The columns made from a line's price under names of their own (the
// discount rate, the returned and the sold amounts) are withheld with the
// price: hidden in the grid and empty on paper for a user without
// 显示单价, even once 格式 shows them; with the right they show.
TEST_F(TfrmOutListReportTest, ColumnsMadeFromThePriceFollowItsRight)
{
    sale("D4", "M2", {}, {{"Qty", 3}, {"InfactBackNum", 1}, {"Price", 123.45}, {"Discount", 77.7}, {"Total", 370.35}});
    ExecuteSQL("UPDATE FormStyle SET Visible = 1 WHERE FrmID = ? AND FieldNM IN ('InPrice', 'BackPrice')",
               {OutListReportData::LayoutId});
    gLogin.IsSuperUser = false;
    struct Column {
        const char* field;
        const char* value;
    };
    const Column columns[] = {{"Discount", "77.7"}, {"InPrice", "123.45"}, {"BackPrice", "246.9"}};
    for (const bool priced : {false, true}) {
        openDetail(QStringLiteral("打印,显示成本价,显示吊牌价,毛利,毛利率") + (priced ? ",显示单价" : ""));
        printed.clear();
        detail->btnPrint->click();
        ASSERT_EQ(printed.size(), 1);
        for (const Column& c : columns) {
            EXPECT_EQ(columnShown(*detail, c.field), priced) << c.field;
            EXPECT_EQ(printed[0].contains(c.value), priced) << c.field << "\n" << qPrintable(printed[0]);
        }
        EXPECT_TRUE(columnShown(*detail, "CostTotal"));
    }
}

TEST_F(TfrmOutListReportTest, TheHistoryResolvesTheCustomerBoxAndTakesMoreConditions)
{
    openHistory("A1", "会员乙");
    EXPECT_EQ(history->windowTitle(), "货品销售历史");
    EXPECT_FALSE(history->btnLocate->isVisibleTo(history.get()));
    EXPECT_EQ(history->cbxID->currentText(), "A1");
    // The member's lines of the goods, POS sales included.
    EXPECT_EQ(bills(history->qrydata), (QStringList{"D3", "P1", "X1"}));

    // Enter on a card number or a customer code puts the name in and lists that customer.
    struct Case {
        const char* typed;
        const char* name;
        QStringList listed;
    };
    for (const Case& c : {Case{"8801", "会员乙", {"D3", "P1", "X1"}}, Case{"C01", "甲客户", {"D1"}},
                          Case{"8899", "", {"D1", "D3", "P1", "X1"}}}) {
        history->edtLocate->setText(QString::fromUtf8(c.typed));
        ReportEnter(history->edtLocate);
        EXPECT_EQ(history->edtLocate->text(), QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(bills(history->qrydata), c.listed) << c.typed;
    }
    // A change of the goods box runs the query at once.
    history->cbxID->setEditText("B2");
    EXPECT_EQ(bills(history->qrydata), QStringList{"D2"});

    // The member picker returns the name and runs the query.
    QString caption;
    history->onDialog = [&caption](QDialog* d) {
        caption = d->windowTitle();
        gDialog.PickedValue = QStringLiteral("会员乙");
    };
    history->cbxID->setEditText("A1");
    ReportDoubleClick(history->edtLocate);
    EXPECT_EQ(caption, "VIP客户清单");
    EXPECT_EQ(history->edtLocate->text(), "会员乙");
    EXPECT_EQ(bills(history->qrydata), (QStringList{"D3", "P1", "X1"}));

    // "更多条件...": the smaller query dialog.
    ReportFind<TfrmSaleDayReportFind>(history->HotLink1, [](TfrmSaleDayReportFind& d) { d.edtMatIOID->setText("P1"); });
    EXPECT_EQ(bills(history->qrydata), QStringList{"P1"});
}

TEST_F(TfrmOutListReportTest, HistoryTitleSortMovesItsMarker)
{
    InsertRow("Series", {{"SeriesID", "S1"}, {"TreeID", "1S1"}, {"Name", "Zebra"}});
    InsertRow("Series", {{"SeriesID", "S2"}, {"TreeID", "1S2"}, {"Name", "Apple"}});
    ExecuteSQL("UPDATE MMF SET SeriesID = 'S1' WHERE MatID = 'M1'");
    ExecuteSQL("UPDATE MMF SET SeriesID = 'S2' WHERE MatID = 'M2'");
    openHistory("", "甲客户");
    ASSERT_EQ(bills(history->qrydata), (QStringList{"D1", "D2"}));
    using M = OutListReportData::SortMark;
    const int code = history->qrydata->fieldColumn("Code");
    struct Step {
        M mark;
        QStringList order;
    };
    for (const Step& s : {Step{M::Down, {"D1", "D2"}}, Step{M::Up, {"D2", "D1"}}, Step{M::Down, {"D1", "D2"}}}) {
        history->DBGrdData->header()->sectionClicked(code);
        EXPECT_EQ(history->SortMarkOf("Code"), s.mark);
        EXPECT_EQ(bills(history->qrydata), s.order);
    }
    // Category names, not codes, order the category column.
    history->DBGrdDataTitleClick(history->qrydata->fieldColumn("SeriesNM"));
    EXPECT_EQ(history->SortMarkOf("Code"), M::None);
    EXPECT_EQ(bills(history->qrydata), (QStringList{"D2", "D1"}));
    // Other columns do not sort.
    history->DBGrdDataTitleClick(history->qrydata->fieldColumn("Total"));
    EXPECT_EQ(history->SortMarkOf("Total"), M::None);
    EXPECT_EQ(history->SortMarkOf("SeriesNM"), M::Down);
}

TEST_F(TfrmOutListReportTest, HistoryMoneyColumnsFollowTheRightsFromTheFirstQuery)
{
    gLogin.IsSuperUser = false;
    struct Case {
        const char* rights;
        bool cost, total, profit, price;
    };
    // "单价" shows the line's own price and its discount rate.
    for (const Case& c : {Case{"打印", false, false, false, false}, Case{"成本价,金额", true, true, false, false},
                          Case{"毛利,毛利率", false, false, true, false}, Case{"单价", false, false, false, true}}) {
        openHistory("A1", "会员乙", QString::fromUtf8(c.rights));
        EXPECT_EQ(columnShown(*history, "CostPrice"), c.cost) << c.rights;
        EXPECT_EQ(columnShown(*history, "Total"), c.total) << c.rights;
        EXPECT_EQ(columnShown(*history, "Profit"), c.profit) << c.rights;
        EXPECT_EQ(columnShown(*history, "Price"), c.price) << c.rights;
        EXPECT_EQ(columnShown(*history, "Discount"), c.price) << c.rights;
        EXPECT_TRUE(columnShown(*history, "Qty")) << c.rights;
    }
    // The format window's rebuild keeps them hidden.
    openHistory("A1", "会员乙", QStringLiteral("格式"));
    history->DBGrdDataTitleClick(history->qrydata->fieldColumn("Qty"));
    EXPECT_FALSE(columnShown(*history, "CostPrice"));
    // Printing needs "打印" like any list.
    msgs.clear();
    history->btnPrint->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(printed.isEmpty());
}
