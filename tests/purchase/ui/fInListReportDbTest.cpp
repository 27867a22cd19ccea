// The stock-in detail and summary reports driven offscreen: the begin date,
// the delivered layouts, the bar's filters, the dates filled into the
// printed template, a stored template without them, and the print right.

#include "../InBillFixture.h"
#include "../../support/PriceProbeTemplate.h"

#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "SqlListModel.h"
#include "WindowChecks.h"
#include "fInListReport.h"
#include "fInSumReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using StockBook::m;

namespace {

// "显示成本价" is left out on purpose of the default; the price test passes its own rights to cover it.
const QString kInReportRights = QStringLiteral("打印,设置,格式,导出,显示单价");

// A report that records the pictures asked for.
class InListReportProbe : public TfrmInListReport {
public:
    QStringList pictures;

protected:
    // Replaces the display of a picture with a record of the goods code, so the double-click can
    // be checked without a picture window.
    void ShowPicture(const QString& code) override { pictures << code; }
};

} // namespace

class TfrmInListReportTest : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        if (IsSkipped())
            return;
        // The settings paths are pointed at a branch of their own, so templates and grid layouts
        // stored by these tests stay apart from those of an installed program. This has to happen
        // before a report window is created.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InReportTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InReportTest\\FormFormat\\");
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << r; };
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        InBillFixture::TearDown();
    }
    // Takes the base class by reference, so it opens the summary report too, which derives from
    // the detail report. Rights and function id must be in place before Create.
    static void openReport(TfrmInListReport& w, const QString& function, const QString& rights = kInReportRights)
    {
        w.RightsText = rights;
        w.FunctionId = function;
        w.CheckRights = true;
        w.Create();
        w.PrepareAfterOpen();
        w.show();
        QApplication::processEvents();
    }
    static QString memo(const RptReport& r, const char* name)
    {
        // A missing object gives "(none)", while an object that exists but was left unfilled gives
        // its own text, so the two cases stay distinguishable.
        const RptObject* o = r.templ().findObject(name);
        return o ? o->text : QStringLiteral("(none)");
    }

    QList<RptReport> printed;
};

TEST_F(TfrmInListReportTest, BothReportsOpenWithTheirLayoutsAndPeriod)
{
    gSettings.OptBeginDay = 26;
    // Two lines here and one red line below make three detail rows. The summary merges both M1
    // lines, 3 - 1 = 2, and is left with two rows.
    save(header(""), {line("M1", "3", "10"), line("M2", "2", "5")});
    save(header(""), {line("M1", "1", "10")}, true);

    InListReportProbe detail;
    openReport(detail, "InReportList");
    EXPECT_EQ(detail.windowTitle(), "入库明细报表");
    EXPECT_EQ(detail.dtBeginDate->date(), PeriodRule::current().periodBegin(QDate::currentDate()));
    EXPECT_EQ(detail.dtEndDate->date(), QDate::currentDate());
    EXPECT_EQ(WindowChecks::ShownGridFields(detail.DBGrdData),
              (QStringList{"MatIOID", "FillDate", "Code", "Name", "Model", "ProviderNM", "LocateNM", "Qty", "Price",
                           "Total"}));
    EXPECT_EQ(detail.qrydata->rowCount(), 3);
    // A double-click asks for the picture of the row's goods.
    detail.DBGrdData->view()->setCurrentIndex(detail.qrydata->index(0, detail.DBGrdData->columnOfField("Code")));
    detail.DBGrdDataDblClick();
    // The code asked for is the goods code A1, not the internal number M1 used when saving.
    EXPECT_EQ(detail.pictures, QStringList{"A1"});

    TfrmInSumReport sum;
    openReport(sum, "InReportSum");
    EXPECT_EQ(sum.windowTitle(), "入库汇总报表");
    EXPECT_EQ(sum.dtBeginDate->date(), detail.dtBeginDate->date());
    EXPECT_EQ(WindowChecks::ShownGridFields(sum.DBGrdData),
              (QStringList{"Code", "Name", "BarCode", "LocateNM", "Qty", "Price", "Total"}));
    ASSERT_EQ(sum.qrydata->rowCount(), 2);
    // The red bill lowers A1 to 2 pieces.
    EXPECT_EQ(Money::fromVariant(sum.qrydata->index(0, sum.qrydata->fieldColumn("Qty")).data()), m("2"));
    // "款 号" narrows the summary.
    sum.cbxID->setCurrentText("B2");
    sum.btnCodeClick();
    EXPECT_EQ(sum.qrydata->rowCount(), 1);
}

TEST_F(TfrmInListReportTest, PrintFillsTheDatesAndNeedsTheRight)
{
    save(header(""), {line("M1", "3", "10")});
    TfrmInSumReport sum;
    openReport(sum, "InReportSum");
    // Queries twice with different begin dates. The printout must carry the second one, so a date
    // filled in once and then kept would be caught.
    sum.dtBeginDate->setDate(QDate(2026, 1, 2));
    sum.btnCodeClick();
    sum.dtBeginDate->setDate(QDate::currentDate().addDays(-3));
    sum.btnCodeClick();
    sum.btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(memo(printed[0], "MEMOBeginDate"), QDate::currentDate().addDays(-3).toString("yyyy-MM-dd"));
    EXPECT_EQ(memo(printed[0], "MEMOEndDate"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(printed[0].title, "通用报表 - 入库汇总报表");
    // A dataset is a pair whose second part is the model; it holds one row because a single item
    // was saved.
    EXPECT_EQ(printed[0].datasets().value(0).second->rowCount(), 1);

    // A stored template without the date objects prints without them.
    QTemporaryDir dir;
    // The smallest template that can be printed, a title and one empty page, written to disk as
    // JSON.
    RptTemplate plain;
    plain.title = "plain";
    plain.pages << RptPage();
    const QString file = dir.filePath("plain.kvr");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(RptTemplateToJson(plain));
    out.close();
    // The template path is stored under the window title, and the next print picks it up from
    // there.
    WriteTemplatePath(sum.windowTitle(), file);
    sum.btnPrintClick();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(memo(printed[1], "MEMOBeginDate"), "(none)");
    // With a stored template the title shows the file name, neither the window title nor the
    // "plain" title inside the template.
    EXPECT_EQ(printed[1].title, "通用报表 - plain.kvr");
    // An empty path removes the link to a file that disappears with the temporary directory.
    WriteTemplatePath(sum.windowTitle(), QString());

    // Without "打印" nothing prints.
    TfrmInListReport detail;
    openReport(detail, "InReportList", "设置");
    msgs.clear();
    detail.btnPrintClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // The count is still 2 from the summary prints, so the refused click produced no report.
    EXPECT_EQ(printed.size(), 2);
}

// A stored template that names the price columns of either report prints them
// empty for a user without "显示单价" or "显示成本价", as the grid hides them.
TEST_F(TfrmInListReportTest, PricesWithoutTheirRightPrintEmpty)
{
    save(header(""), {line("M1", "3", "10")});
    QTemporaryDir dir;
    const QString probe = dir.filePath("probe.kvr");
    // The probe prints each named field as "field=value", which lets the checks below search the
    // printed text.
    ASSERT_TRUE(SavePriceProbe(probe, "qrydata", {"Code", "Price", "Total", "CostPrice"}));
    // Each case adds one right to the one before: print alone, then sale price, then cost price.
    // The flags say which values may appear.
    const struct {
        const char* rights;
        bool price, cost;
    } cases[] = {{"打印", false, false}, {"打印,显示单价", true, false}, {"打印,显示单价,显示成本价", true, true}};
    for (const char* function : {"InReportList", "InReportSum"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(function) + " " + c.rights);
            // Held by the base type so that one loop body can drive both reports.
            std::unique_ptr<TfrmInListReport> w;
            // Wrapping the text in QByteArray compares its characters; comparing the bare pointers
            // would compare addresses.
            if (QByteArray(function) == "InReportSum")
                w = std::make_unique<TfrmInSumReport>();
            else
                w = std::make_unique<TfrmInListReport>();
            openReport(*w, QString::fromLatin1(function), QString::fromUtf8(c.rights));
            // Must follow openReport, because the window title serves as the key.
            WriteTemplatePath(w->windowTitle(), probe);
            printed.clear();
            w->btnPrintClick();
            ASSERT_EQ(printed.size(), 1);
            const QString text = PrintedText(printed[0]);
            EXPECT_TRUE(text.contains("Code=A1")) << text.toStdString();
            // One line of 3 pieces at 10 gives Price=10 and Total=30. Both depend on the same
            // right.
            EXPECT_EQ(text.contains("Price=10"), c.price) << text.toStdString();
            EXPECT_EQ(text.contains("Total=30"), c.price) << text.toStdString();
            // Whatever the report selects as the cost: never for a user without its right.
            if (!c.cost)
                EXPECT_FALSE(text.contains(QRegularExpression("CostPrice=\\d"))) << text.toStdString();
            // Undone in each round, so a later window with the same title does not inherit the
            // probe.
            WriteTemplatePath(w->windowTitle(), QString());
        }
    }
}
