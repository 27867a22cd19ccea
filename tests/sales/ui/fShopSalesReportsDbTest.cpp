// The three shop sales reports driven offscreen: the shared condition panel
// and its defaults, the shop picker, the find dialogs, the member layout's
// 格式, the profit window's picture and shipped detail, the takings'
// customer picker, shop-type box and pay-type columns, and the print of each
// built-in layout with its memos (read back from PDF) under its rights.

#include "../OutBillFixture.h"
#include "ReportWindowDriving.h"

#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "PickerHooks.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "WindowOpener.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fMMFFind.h"
#include "fOutListReport.h"
#include "fOutReportFind.h"
#include "fSaleDayReportFind.h"
#include "fSaleDayReportProfitShop.h"
#include "fSaleReportShopDateEx.h"
#include "fSaleReportShopVip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace {

// A report whose format window the test answers.
template <class Base>
class SsrUnderTest : public ReportUnderTest<Base> {
public:
    QStringList formats;

protected:
    // Records the form id and returns 1, the value of QDialog::Accepted, without showing a window,
    // so a click on btnFormSet runs to its end with nobody there to answer. Repeated clicks add
    // repeated ids to formats.
    int OpenFormatSetting(const QString& frmId) override
    {
        formats << frmId;
        return 1;
    }
};
using SsrVip = SsrUnderTest<TfrmSaleReportShopVip>;
using SsrProfit = SsrUnderTest<TfrmSaleDayReportProfitShop>;
using SsrTakings = SsrUnderTest<TfrmSaleReportShopDateEx>;

// Records the windows opened from a report.
class SsrOpener : public WindowOpener {
public:
    QStringList opened;
    // Notes the class name and the function id as "Class function" and hands back null, so no
    // child form is created and a test can check which window a menu item asked for.
    TFormBase* OpenChildForm(const ChildWindowClass& c, const QString& functionId, const QString&) override
    {
        opened << QString::fromLatin1(c.metaObject->className()) + QLatin1Char(' ') + functionId;
        return nullptr;
    }
};

// Reads one field from top to bottom as trimmed text. fetchAll comes first so that rowCount covers
// the whole result and not just the rows loaded so far. The order is kept, so comparisons with
// this list also check the sorting.
QStringList ssrColumn(SqlListModel* rows, const char* field)
{
    rows->fetchAll();
    QStringList out;
    const int c = rows->fieldColumn(QString::fromLatin1(field));
    for (int r = 0; r < rows->rowCount(); ++r)
        out << rows->index(r, c).data().toString().trimmed();
    return out;
}

} // namespace

class ShopSalesReportsTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be asked for here
        // before the database is touched.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\ShopSalesReportsTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\ShopSalesReportsTest\\FormFormat\\");
        gLogin.IsSuperUser = true;
        InsertRow("Series", {{"SeriesID", "S1"}, {"TreeID", "1S1"}, {"Name", "上衣"}});
        ExecuteSQL("UPDATE MMF SET SeriesID = 'S1'");
        InsertRow("Customer", {{"CustomerID", "V01"}, {"Name", "会员乙"}, {"VipNumber", "8801"}});
        // Three sales carry the figures used below: 200 + 80 + 100 = 380 in total, 300 for V01 and
        // 80 for C01, three pieces of M1 and one of M2. Shop 102 has P3 alone. Changing a row here
        // changes the expected values in nearly all the tests.
        sale("P1", "V01", "101", "M1", 2, 200);
        sale("P2", "C01", "101", "M2", 1, 80);
        sale("P3", "V01", "102", "M1", 1, 100);
        // P1 alone gets a payment row, which is why the takings show 200 in PayTotal000 beside a
        // Total of 380.
        InsertRow("MatOutPayType", {{"MatIOID", "P1"}, {"PayTypeID", "现金"}, {"Total", 200}});
        // The hook turns a print into PDF text instead of sending it to a printer. It holds this
        // fixture's address, so TearDown has to clear it before the fixture goes away.
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
        previous = SetWindowOpener(&opener);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp; previous is then still null and the hooks are
        // merely cleared again. The opener must be handed back here because it is a member of the
        // fixture.
        SetWindowOpener(previous);
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        LocatePicker() = nullptr;
        OutBillFixture::TearDown();
    }

public:
    // Public, like open(), because the print test's lambdas reach the fixture through a
    // ShopSalesReportsTest reference, and C++ does not let a derived test class use a protected
    // member that way.
    static void sale(const char* number, const char* customer, const char* locate, const char* matId, int qty,
                     int total)
    {
        // The head comes before its line, which refers to the same number. Both carry the shop, so
        // a report may filter on either one.
        bill(number, {{"IsPos", "√"}, {"CustomerID", customer}, {"LocateID", locate}});
        line(number, matId, {{"Qty", qty}, {"Total", total}, {"LocateID", locate}});
    }
    template <class W>
    std::unique_ptr<W> open(const QString& function, const QString& rights = QStringLiteral("打印,设置,格式,导出"))
    {
        // Rights, function id and CheckRights are set before Create and PrepareAfterOpen, so they
        // are in place while the window builds its columns and runs its first query. The final
        // processEvents lets the events posted by show() arrive before a test looks at the
        // widgets.
        auto w = std::make_unique<W>();
        w->RightsText = rights;
        w->FunctionId = function;
        w->CheckRights = true;
        w->resize(1300, 700);
        w->Create();
        w->PrepareAfterOpen();
        w->show();
        QApplication::processEvents();
        return w;
    }
    static bool shown(TfrmBaseListEx& w, const char* field)
    {
        // A field without a column counts as not shown, so EXPECT_FALSE(shown(...)) passes for a
        // hidden column and for an absent one.
        const int c = w.DBGrdData->columnOfField(QString::fromLatin1(field));
        return c >= 0 && !w.DBGrdData->view()->isColumnHidden(c);
    }

    QStringList printed;
    SsrOpener opener;
    WindowOpener* previous = nullptr;
};

TEST_F(ShopSalesReportsTest, MemberReportRunsFromItsConditionsAndFindDialog)
{
    auto w = open<SsrVip>("SaleReportVip");
    EXPECT_EQ(w->windowTitle(), "会员卡销售汇总报表");
    EXPECT_EQ(w->dtEndDate->date(), QDate::currentDate());
    EXPECT_LE(w->dtBeginDate->date(), QDate::currentDate());
    // isVisibleTo asks whether the button would show if the window did, so the answer depends on
    // the buttons' own state and not on the platform's window handling.
    for (QToolButton* b : {w->btnSave, w->btnNew, w->btnModify, w->btnDelete, w->btnConfirm, w->btnRefresh})
        EXPECT_FALSE(b->isVisibleTo(w.get()));
    for (QToolButton* b : {w->btnLocate, w->btnFormSet, w->btnPageSetup, w->btnPrint, w->btnExport, w->btnExit})
        EXPECT_TRUE(b->isVisibleTo(w.get())) << qPrintable(b->text());
    EXPECT_EQ(ssrColumn(w->qrydata, "CustomerID"), (QStringList{"C01", "V01"}));
    EXPECT_EQ(w->GetFooterValue("Total"), "380.00");

    // The shop picker writes the shop's name and runs the report.
    LocatePicker() = [](QWidget*) { return QStringLiteral("102"); };
    // The picker answers with the code 102 while the box has to show the name 二仓. Shop 102 has
    // only P3, hence the single total of 100.
    ReportDoubleClick(w->edtLocate);
    EXPECT_EQ(w->edtLocate->text(), "二仓");
    EXPECT_EQ(ssrColumn(w->qrydata, "Total"), QStringList{"100"});
    // The conditions add up, so the shop is emptied before the goods box is tried. "B" is just the
    // start of the code B2, and its one sale, P2, belongs to C01.
    w->edtLocate->clear();
    w->cbxID->setEditText("B");
    ReportEnter(w->cbxID);
    EXPECT_EQ(ssrColumn(w->qrydata, "CustomerID"), QStringList{"C01"});
    w->cbxID->setEditText("");
    // A range without sales.
    w->dtEndDate->setDate(QDate::currentDate().addDays(-1));
    w->dtBeginDate->setDate(QDate::currentDate().addDays(-9));
    ReportEnter(w->dtEndDate);
    EXPECT_EQ(w->qrydata->rowCount(), 0);
    // With the end back at today the range runs from nine days ago and takes in the seeded sales
    // again, which the find dialog step needs.
    w->dtEndDate->setDate(QDate::currentDate());
    ReportEnter(w->dtEndDate);

    // "查找": the stock-out query dialog's condition holds for later runs.
    ReportFind<TfrmOutReportFind>(w->btnLocate, [](TfrmOutReportFind& d) { d.edtMatIOID->setText("P3"); });
    EXPECT_EQ(ssrColumn(w->qrydata, "Total"), QStringList{"100"});
    // A plain rerun must still give 100: the condition on P3 belongs to the window after the
    // dialog closes, and the panel's own conditions are added to it.
    w->btnCode->click();
    EXPECT_EQ(ssrColumn(w->qrydata, "Total"), QStringList{"100"});
}

// What the prints put on paper is what the rows hold: the members' counts of
// purchases line by line and summed on 合计, and with five sizes in use the
// profit layout's sixth size column left empty rather than its expression.
TEST_F(ShopSalesReportsTest, PrintsShowTheRowsValuesAndNoFieldExpression)
{
    // With P2, P4 and P5 member C01 has three purchases, against two for V01 (P1 and P3), so the
    // lines read 3 and 2 and the sum is 5.
    sale("P4", "C01", "101", "M2", 1, 80);
    sale("P5", "C01", "101", "M2", 1, 80);
    RptReport report;
    // Replaces the fixture's hook to keep the report itself as well, since single cells are looked
    // up by object name and the PDF text does not tell which cell a number came from.
    GoodsPrinter::Output = [&](const RptReport& r, bool) {
        report = r;
        printed << ReportPdfText(r);
    };
    auto texts = [&](const QString& object) {
        QStringList out;
        // Looks at the first page only; value(0) yields an empty page if there is none, so a
        // missing page shows up as an empty list and not as a crash.
        for (const RptItem& item : report.prepare().pages.value(0).items)
            if (item.object.name == object)
                out << item.object.text;
        return out;
    };
    auto vip = open<SsrVip>("SaleReportVip", QStringLiteral("打印,显示单价"));
    vip->btnPrint->click();
    EXPECT_EQ(ssrColumn(vip->qrydata, "Count"), (QStringList{"3", "2"}));
    EXPECT_EQ(texts("Cell8"), (QStringList{"3", "2"}));  // 消费次数
    EXPECT_EQ(texts("Sum8"), QStringList{"5"});

    // Set before the window is opened, so that the profit report is built with five sizes.
    gSettings.OptSizeWidth = 5;
    auto profit = open<SsrProfit>("PosOutProfit", QStringLiteral("打印,显示单价"));
    profit->btnPrint->click();
    ASSERT_EQ(printed.size(), 2);
    // An unresolved expression would print its field name, which contains "Size". The title is
    // checked next, so that a blank page cannot pass for a good one.
    EXPECT_FALSE(printed.last().contains("Size")) << qPrintable(printed.last());
    EXPECT_TRUE(printed.last().contains("销售毛利表"));
}

TEST_F(ShopSalesReportsTest, MemberFormatShowsStateAndGrade)
{
    // The rights text counts for an ordinary user; the fixture logs in a superuser, so this has to
    // be changed before the window opens.
    gLogin.IsSuperUser = false;
    auto w = open<SsrVip>("SaleReportVip", QStringLiteral("打印"));
    msgs.clear();
    w->btnFormSet->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(w->formats.isEmpty());
    EXPECT_FALSE(shown(*w, "VipGrade"));

    w = open<SsrVip>("SaleReportVip", QStringLiteral("格式"));
    w->btnFormSet->click();
    // The second click shows that the button does not toggle: the format window is asked for
    // again, and State and VipGrade are still visible afterwards.
    w->btnFormSet->click();
    EXPECT_EQ(w->formats, (QStringList{"frmSaleReportShopVip", "frmSaleReportShopVip"}));
    EXPECT_TRUE(shown(*w, "State"));
    EXPECT_TRUE(shown(*w, "VipGrade"));
    EXPECT_EQ(FormStyle::GetFieldCaption("frmSaleReportShopVip", "State"), "当前状态");
}

TEST_F(ShopSalesReportsTest, ProfitReportFindsGoodsShowsPicturesAndOpensTheDetail)
{
    gLogin.IsSuperUser = false;
    auto w = open<SsrProfit>("PosOutProfit", QStringLiteral("显示单价"));
    EXPECT_EQ(w->windowTitle(), "货品销售毛利表");
    EXPECT_EQ(ssrColumn(w->qrydata, "Code"), (QStringList{"A1", "B2"}));
    EXPECT_EQ(ssrColumn(w->qrydata, "Qty"), (QStringList{"3", "1"}));
    // Without the rights the cost and profit columns stay hidden.
    EXPECT_TRUE(shown(*w, "Total"));
    EXPECT_FALSE(shown(*w, "CostTotal"));
    EXPECT_FALSE(shown(*w, "Profit"));

    ReportFind<TfrmMMFFind>(w->btnLocate, [](TfrmMMFFind& d) { d.edtID->setCurrentText("B2"); });
    EXPECT_EQ(ssrColumn(w->qrydata, "Code"), QStringList{"B2"});
    // P3 sold M1, whose code is A1. Had the B2 condition from the goods dialog stayed in force,
    // the result would be empty, so the row found here shows that this search replaces it.
    ReportFind<TfrmSaleDayReportFind>(w->HotLink1, [](TfrmSaleDayReportFind& d) { d.edtMatIOID->setText("P3"); });
    EXPECT_EQ(ssrColumn(w->qrydata, "Code"), QStringList{"A1"});
    EXPECT_EQ(ssrColumn(w->qrydata, "Qty"), QStringList{"1"});

    // The double click and the menu item work on the current row, so a row has to be selected
    // first.
    w->DBGrdData->view()->setCurrentIndex(w->qrydata->index(0, 0));
    w->DBGrdDataDblClick();
    EXPECT_EQ(w->pictures, QStringList{"A1"});
    EXPECT_TRUE(w->PopupMenu1->actions().contains(w->popOutListReport));
    w->popOutListReport->trigger();
    EXPECT_EQ(opener.opened, QStringList{"TfrmOutListReport OutReportList"});
}

// The profit table's allowance against the tag value (折让金额) tells the
// amount sold: without 显示单价 its column hides like the amount's and its
// value stays off paper, whatever other rights the user holds.
TEST_F(ShopSalesReportsTest, ProfitAllowanceFollowsThePriceRight)
{
    // Only P2 gets a tag total, and its odd cents make the resulting allowance easy to recognise
    // in the page text.
    ExecuteSQL("UPDATE MatOutList SET QuoteTotal = 345.67 WHERE MatIOID = 'P2'");
    gLogin.IsSuperUser = false;
    // Both passes hold the cost, tag price and margin rights and differ in 显示单价 alone, so a change
    // in the column or on paper can come from that right only.
    for (const bool priced : {false, true}) {
        auto w = open<SsrProfit>("PosOutProfit",
                                 QStringLiteral("打印,显示成本价,显示吊牌价,毛利,毛利率") + (priced ? ",显示单价" : ""));
        printed.clear();
        w->btnPrint->click();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(shown(*w, "QuoteTotal1"), priced);
        EXPECT_EQ(shown(*w, "Total"), priced);
        EXPECT_TRUE(shown(*w, "CostTotal"));
        // 345.67 − 80
        EXPECT_EQ(printed[0].contains("265.67"), priced) << qPrintable(printed[0]);
    }
}

TEST_F(ShopSalesReportsTest, TakingsTakeACustomerAShopTypeAndNewPayTypesOnReopening)
{
    auto w = open<SsrTakings>("SaleReportDate");
    EXPECT_EQ(w->windowTitle(), "门店收款汇总报表");
    EXPECT_FALSE(w->btnLocate->isVisibleTo(w.get()));
    EXPECT_EQ(w->cbxLocateType->count(), 3);
    EXPECT_FALSE(w->cbxLocateType->isEditable());
    // One row holds the day's three sales.
    EXPECT_EQ(ssrColumn(w->qrydata, "Total"), QStringList{"380"});
    EXPECT_EQ(ssrColumn(w->qrydata, "PayTotal000"), QStringList{"200"});

    // The customer picker returns a code; the box shows the name.
    QString caption;
    // Stands in for the user: it notes the dialog's title and leaves V01 as the picked code. The
    // total then drops from 380 to V01's 200 + 100.
    w->onDialog = [&caption](QDialog* d) {
        caption = d->windowTitle();
        gDialog.PickedValue = QStringLiteral("V01");
    };
    ReportDoubleClick(w->edtCustomer);
    EXPECT_EQ(caption, "客户清单");
    EXPECT_EQ(w->edtCustomer->text(), "会员乙");
    EXPECT_EQ(ssrColumn(w->qrydata, "Total"), QStringList{"300"});
    // The customer is emptied so that the empty result below comes from the shop type alone: the
    // new shop 401 has no sales, and the shops that do are not of its type.
    w->edtCustomer->clear();
    InsertRow("Locate", {{"LocateID", "401"}, {"TreeID", "401"}, {"Name", "加盟店"}, {"LocateType", "加盟代理店"}});
    w->cbxLocateType->setCurrentText("加盟代理店");
    ReportEnter(w->edtCustomer);
    EXPECT_EQ(w->qrydata->rowCount(), 0);
    w->cbxLocateType->setCurrentIndex(0);

    // A pay type added while the window is open gets its column on the next opening.
    InsertRow("PayType", {{"PayTypeID", "001"}, {"PayType", "银联卡"}});
    w->btnCode->click();
    // A negative column means the model has no such field. The rerun keeps the columns fixed at
    // opening, and a second window opened beside this one picks up the new type.
    EXPECT_LT(w->qrydata->fieldColumn("PayTotal001"), 0);
    auto again = open<SsrTakings>("SaleReportDate");
    EXPECT_GE(again->qrydata->fieldColumn("PayTotal001"), 0);
}

TEST_F(ShopSalesReportsTest, EachReportPrintsItsBuiltInLayoutWithTheMemos)
{
    struct Case {
        const char* function;
        const char* title;
        // Returns the common base type so that one loop can drive three different window classes.
        std::function<std::unique_ptr<ShopSalesReportWindow>(ShopSalesReportsTest&, const QString&)> open;
    };
    const QList<Case> cases{
        {"SaleReportVip", "贵宾卡销售明细报表",
         [](ShopSalesReportsTest& t, const QString& r) { return t.open<SsrVip>("SaleReportVip", r); }},
        {"PosOutProfit", "销售毛利表",
         [](ShopSalesReportsTest& t, const QString& r) { return t.open<SsrProfit>("PosOutProfit", r); }},
        {"SaleReportDate", "门店收款报表",
         [](ShopSalesReportsTest& t, const QString& r) { return t.open<SsrTakings>("SaleReportDate", r); }},
    };
    gLogin.IsSuperUser = false;
    const QString begin = QDate::currentDate().addDays(-3).toString("yyyy-MM-dd");
    for (const Case& c : cases) {
        // 打印 and 设置 each need their right.
        auto w = c.open(*this, QStringLiteral("导出,显示单价"));
        // Drops messages left from opening, so the count of two stands for one refusal per button.
        msgs.clear();
        w->btnPrint->click();
        w->btnPageSetup->click();
        EXPECT_EQ(msgs.count(), 2) << c.function;
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        EXPECT_TRUE(printed.isEmpty());

        w = c.open(*this, QStringLiteral("打印,设置,显示单价"));
        // Moving the start back three days makes the two printed dates differ; with equal dates
        // one memo could go missing unnoticed.
        w->dtBeginDate->setDate(QDate::currentDate().addDays(-3));
        w->edtLocate->setText("总仓");
        // The takings alone have a customer box. Narrowed to V01 at 总仓 they come to P1's 200, the
        // same amount that the other two reports show for V01 and for M1 there.
        if (auto* takings = dynamic_cast<TfrmSaleReportShopDateEx*>(w.get()))
            takings->edtCustomer->setText("会员乙");
        ReportEnter(w->edtLocate);
        w->btnPrint->click();
        ASSERT_EQ(printed.size(), 1) << c.function;
        QStringList texts{QString::fromUtf8(c.title), begin, QDate::currentDate().toString("yyyy-MM-dd"), "总仓",
                          "200.00"};
        if (QString::fromLatin1(c.function) == "SaleReportDate")
            texts << "会员乙";
        for (const QString& text : texts)
            EXPECT_TRUE(printed[0].contains(text)) << c.function << " " << qPrintable(text) << "\n"
                                                   << qPrintable(printed[0]);
        printed.clear();

        // 设置 stores the designed file as the window's template.
        GoodsPrinter::Designer = [](RptReport& r) {
            // The designer answers with a file name only if the shop memo is already filled in.
            // Otherwise it returns an empty name and the check of the stored path fails.
            const RptObject* memo = r.templ().findObject("MEMOLocate");
            return memo && memo->text == "总仓" ? QStringLiteral("ssr-test.kvr") : QString();
        };
        w->btnPageSetup->click();
        GoodsPrinter::Designer = nullptr;
        EXPECT_EQ(ReadTemplatePath(w->windowTitle()), "ssr-test.kvr") << c.function;
        // The template is stored under the window title, so it is cleared again to keep later
        // openings on the built-in layout.
        WriteTemplatePath(w->windowTitle(), QString());
    }
}
