// Printing through the stock-out bill window: the print menu and its guard,
// the refusals, the memos of a print, the template slot of each print and
// the colour slots kept while the window lives.

#include "../OutBillFixture.h"

#include "CachedTableModel.h"
#include "GeneralRoutines.h"
#include "GoodsPrinter.h"
#include "Registry.h"
#include "Report.h"
#include "ReportPdf.h"
#include "ReportTables.h"
#include "ZEdit.h"
#include "fOutBill.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

using OutBillPrintData::Print;

// Runs the prints of the stock-out bill window, and the template designs behind them, from their
// menu actions against a test database. Two hooks of GoodsPrinter take the place of the printer
// and the designer. A printed report is kept both as its PDF text and as the report itself, and
// the cases look at the text, the memo objects or the datasets. SetUp stores a posted bill O1 of
// three lines and a receipt of its customer. The hooks are global, so they are set before an
// action is triggered and removed in TearDown.
class TfrmOutBillPrintDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillPrintTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillPrintTest\\FormFormat\\");
        // No template stored from an earlier run.
        for (const OutBillPrintData::PrintKind& k : OutBillPrintData::PrintKinds())
            WriteTemplatePath("出货单", QString(), k.suffix, k.suffixedValue ? "出货单" + k.suffix : QString());
        // S1 and S2 share the KCode K1 under different codes, while S3 stands alone in K2.
        BillLineFixture::Goods("S1", "K1-R", {{"KCode", "K1"}});
        BillLineFixture::Goods("S2", "K1-B", {{"KCode", "K1"}});
        BillLineFixture::Goods("S3", "K2-A", {{"KCode", "K2"}});
        bill("O1", {{"State", "已入帐"}});
        // The lines are stored as K2-A, K1-R, K1-B, so a print that sorted them by code would be
        // noticed. The amounts come to 100 + 180 + 40 = 320 and the quantities to 6.
        line("O1", "S3", {{"Model", "红"}, {"Qty", 2}, {"Size2", 2}, {"Price", 50}, {"Total", 100}});
        line("O1", "S1", {{"Model", "红"}, {"Qty", 3}, {"Size1", 3}, {"Price", 60}, {"Total", 180}});
        line("O1", "S2", {{"Model", "蓝"}, {"Qty", 1}, {"Size3", 1}, {"Price", 40}, {"Total", 40}});
        // The 100 received and the 20 in advance count together as the 120 in the memos.
        InsertRow("Receive", {{"ReceiveID", "R1"}, {"CustomerID", "C01"}, {"State", "已入帐"}, {"Total", 100},
                              {"PreReceive", 20}, {"PayDate", QDate::currentDate()}});
        // Both lists grow by one with each print, so the same index in either belongs to the same
        // print.
        GoodsPrinter::Output = [this](const RptReport& r, bool) {
            printed << ReportPdfText(r);
            reports << r;
        };
        w = std::make_unique<TfrmOutBill>();
        // The rights to print and to design are both here; the refusal case replaces this text to
        // take one of them away.
        w->RightsText = QStringLiteral("打印,设置,单价");
        w->show();
    }
    void TearDown() override
    {
        // Output refers to this fixture and Designer may refer to a case's locals, so neither may
        // stay set for the next case.
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        OutBillFixture::TearDown();
    }
    // The marker tells a layout without the object from one whose memo is empty. The caller must
    // make sure that the report was printed, because at() accepts no index out of range.
    QString memo(int report, const char* name) const
    {
        const RptObject* o = reports.at(report).templ().findObject(QString::fromLatin1(name));
        return o ? o->text : QStringLiteral("<none>");
    }
    // A template file whose title text names it, without any memo.
    QString templateFile(const QString& name)
    {
        RptBand band = RptMakeBand(RptBandType::ReportTitle, "Title", 10);
        band.objects << RptTextObject("Title", name, {0, 0, 80, 8});
        const QString file = dir.filePath(name + ".kvr");
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
        // save is recorded, and the path is returned all the same.
        EXPECT_TRUE(SaveRptTemplate(RptOnePageTemplate(name, {band}), file));
        return file;
    }

    std::unique_ptr<TfrmOutBill> w;
    QStringList printed;
    QList<RptReport> reports;
    // Deleted with the fixture, while stored template paths may still point into it; the next
    // SetUp blanks them.
    QTemporaryDir dir;
};

TEST_F(TfrmOutBillPrintDbTest, MenuHoldsTheSixPrintsAndTheirDesigns)
{
    QStringList captions;
    // Separators become a dash, so the one comparison also fixes where the prints end and the
    // designs begin.
    for (QAction* a : w->PrintMenu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"打印", "打印二", "打印三", "打印(附加一)", "汇总打印（按款号）",
                                     "汇总打印（按款号+颜色）", "-", "模板设置", "模板设置二", "模板设置三",
                                     "模板设置(附加一)", "汇总（按款号）模板设置", "汇总（按款号+颜色）模板设置"}));
    EXPECT_EQ(w->PrintAction(Print::Bill), w->popPrint);
    EXPECT_EQ(w->DesignAction(Print::Bill), w->popTemplate);
    EXPECT_TRUE(w->btnPrint->isEnabled());
}

TEST_F(TfrmOutBillPrintDbTest, GuardOpensTheMenuForPostedBillsOnly)
{
    // 已审核 falls short of 已入帐, the state that the option demands.
    bill("O2", {{"State", "已审核"}});
    // An empty number stands for a new bill, which opens the menu when the option is off.
    struct Case {
        bool option;
        const char* number;
        bool opens;
    };
    for (const Case& c : {Case{true, "O2", false}, Case{true, "O1", true}, Case{false, "O2", true},
                          Case{false, "", true}}) {
        SCOPED_TRACE(std::string(c.number) + (c.option ? " on" : " off"));
        gSettings.OptConfirmCanPrint = c.option;
        if (*c.number)
            w->LoadBill(QString::fromLatin1(c.number));
        else
            w->btnNewClick();
        msgs.clear();
        // The menu must open without holding up the click, or the checks after it would not be
        // reached.
        w->btnPrint->click();
        EXPECT_EQ(w->PrintMenu->isVisible(), c.opens);
        EXPECT_EQ(msgs.last(), c.opens ? QString() : QStringLiteral("未入帐出货单不允许打印"));
        // Hidden here so that the next case does not find it still open.
        w->PrintMenu->hide();
    }
}

TEST_F(TfrmOutBillPrintDbTest, RefusalsOfPrintAndDesign)
{
    QStringList designed;
    // The empty return means that the design gave no file to store.
    GoodsPrinter::Designer = [&designed](RptReport& r) {
        designed << r.templ().title;
        return QString();
    };
    w->CheckRights = true;
    // The window is still on its new bill, which has no number, so the print stops there although
    // the right to print is held.
    w->PrintAction(Print::Second)->trigger();
    EXPECT_EQ(msgs.last(), "订单号为空，请先保存后再打印!");

    w->LoadBill("O1");
    // Only the design right is left, so printing is refused; the next change of rights turns this
    // round.
    w->RightsText = QStringLiteral("设置");
    msgs.clear();
    w->PrintAction(Print::Bill)->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    w->RightsText = QStringLiteral("打印");
    msgs.clear();
    w->DesignAction(Print::ByModel)->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // A refusal has to stop before the hooks, not just show its message.
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(designed.isEmpty());
    w->RightsText = QStringLiteral("设置");
    w->DesignAction(Print::ByModel)->trigger();
    EXPECT_EQ(designed, QStringList{"出货单"});
}

TEST_F(TfrmOutBillPrintDbTest, PrintShowsTheLinesAndTheMemos)
{
    w->LoadBill("O1");
    // The memos below derive from this total, so a wrong one ends the case here.
    ASSERT_EQ(Money::fromString(w->GetFooterValue("Total")), Money::fromInt(320));
    w->PrintAction(Print::Bill)->trigger();
    ASSERT_EQ(printed.size(), 1);
    const QString& text = printed.first();
    const qsizetype a = text.indexOf("K2-A"), b = text.indexOf("K1-R"), c = text.indexOf("K1-B");
    // A missing code gives -1, and the chain fails then too: with b at -1, a < b cannot hold once
    // a is 0 or more.
    EXPECT_TRUE(a >= 0 && a < b && b < c) << qPrintable(text);
    EXPECT_TRUE(text.contains(AmountToChinese("320.00"))) << qPrintable(text);
    EXPECT_EQ(memo(0, "MemoBigTotal"), AmountToChinese("320.00"));
    EXPECT_EQ(memo(0, "MemoReceiveTotal"), "120.00");
    // A posted bill: previous = current = 320 - 120.
    EXPECT_EQ(memo(0, "MemoNotPayTotal"), "200.00");
    EXPECT_EQ(memo(0, "MemoLastNotPayTotal"), "200.00");
    // The bill's full 320, with nothing of the 120 received taken off.
    EXPECT_EQ(memo(0, "MemoThisNotPayTotal"), "320.00");
    // A zero amount is filled in as 0.00, whereas the second layout below has no such object at
    // all.
    EXPECT_EQ(memo(0, "MemoQuoteTotal"), "0.00");
    EXPECT_TRUE(reports.first().title.startsWith("报表 - "));

    w->PrintAction(Print::Second)->trigger();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(memo(1, "MemoQuoteTotal"), "<none>");
    EXPECT_EQ(memo(1, "MemoNotPayTotal"), "200.00");
}

// 模板设置 fills its memos from the bill on screen, saved or not.
TEST_F(TfrmOutBillPrintDbTest, TemplateDesignFillsTheMemosOfTheShownBill)
{
    QString sum;
    // The hook gets the report with its memos already filled, so the sum can be read here without
    // saving a design.
    GoodsPrinter::Designer = [&sum](RptReport& r) {
        const RptObject* o = r.templ().findObject(QStringLiteral("MemoSum"));
        sum = o ? o->text : QStringLiteral("<none>");
        return QString();
    };
    struct Case {
        bool saved;
        const char* sum;
    };
    // The window opens on a new bill.
    for (const Case& c : {Case{false, "3"}, Case{true, "6"}}) {
        SCOPED_TRACE(c.saved);
        // The unsaved case has to run first, while the window is still on its new bill. O1 then
        // gives 2 + 3 + 1 = 6.
        if (c.saved) {
            w->LoadBill("O1");
        } else {
            w->edtCustomerID->setText("C01");
            w->AppendEmptyRow();
            const int row = w->qryList->rowCount() - 1;
            w->SetCurrent(row, "Code");
            w->qryList->setValue(row, "Code", "K1-R");
            w->SetCurrent(row, "Size1");
            w->qryList->setValue(row, "Size1", "3");
            ASSERT_TRUE(w->IsNewBill);
        }
        // Cleared so that an action that fails to reach the hook cannot pass on the figure of the
        // case before.
        sum.clear();
        w->DesignAction(Print::Bill)->trigger();
        // Compared as money, so decimals in the memo text make no difference.
        EXPECT_EQ(Money::fromString(sum), Money::fromInt(QString::fromLatin1(c.sum).toInt())) << qPrintable(sum);
    }
}

TEST_F(TfrmOutBillPrintDbTest, EachPrintLoadsItsOwnStoredTemplate)
{
    // The slots differ by suffix: none for the plain print, A1 for the extra one and 4 for the
    // print by model, whose value name carries the suffix as well.
    WriteTemplatePath("出货单", templateFile("模板甲"));
    WriteTemplatePath("出货单", templateFile("模板乙"), "A1");
    WriteTemplatePath("出货单", templateFile("模板丙"), "4", "出货单4");
    w->LoadBill("O1");
    // The order of this list gives the indexes into printed below.
    for (Print p : {Print::Bill, Print::Extra, Print::ByModel, Print::Second})
        w->PrintAction(p)->trigger();
    ASSERT_EQ(printed.size(), 4);
    EXPECT_TRUE(printed[0].contains("模板甲")) << qPrintable(printed[0]);
    EXPECT_TRUE(printed[1].contains("模板乙")) << qPrintable(printed[1]);
    EXPECT_TRUE(printed[2].contains("模板丙")) << qPrintable(printed[2]);
    // No stored template: the built-in layout.
    EXPECT_TRUE(printed[3].contains("K1-R")) << qPrintable(printed[3]);

    // A design's file becomes its slot's template.
    const QString saved = templateFile("模板丁");
    // The path returned here is what the window stores for the slot.
    GoodsPrinter::Designer = [&saved](RptReport&) { return saved; };
    w->DesignAction(Print::ByModelColour)->trigger();
    EXPECT_EQ(ReadTemplatePath("出货单", "5", "出货单5"), saved);
    w->PrintAction(Print::ByModelColour)->trigger();
    EXPECT_TRUE(printed.last().contains("模板丁"));
}

TEST_F(TfrmOutBillPrintDbTest, ColoursKeepTheirColumnsWhileTheWindowLives)
{
    w->LoadBill("O1");
    w->PrintAction(Print::Colours)->trigger();
    ASSERT_EQ(printed.size(), 1);
    // Colours take their slots in the order of the lines: red from S3, then blue from S2. The red
    // line of S1 between them shares the first slot.
    EXPECT_EQ(w->ColourSlots.mid(0, 3), (QStringList{"红", "蓝", ""}));
    EXPECT_TRUE(printed[0].contains("蓝")) << qPrintable(printed[0]);

    bill("O3", {{"State", "已入帐"}});
    // With blue as its only colour, this bill would put it in the first column if the slots were
    // not kept.
    line("O3", "S1", {{"Model", "蓝"}, {"Qty", 1}, {"Size1", 1}, {"Price", 60}, {"Total", 60}});
    w->LoadBill("O3");
    w->PrintAction(Print::Colours)->trigger();
    ASSERT_EQ(printed.size(), 2);
    // Blue stays in the second column.
    EXPECT_EQ(w->ColourSlots.mid(0, 3), (QStringList{"红", "蓝", ""}));
    // Without this flag a report that has no Query1 would pass unchecked.
    bool found = false;
    for (const auto& [name, data] : reports.last().datasets())
        if (name == "Query1") {
            found = true;
            EXPECT_EQ(VariantText(data->value(0, "颜色2")), "蓝");
            // The first column stays empty because O3 has no red line.
            EXPECT_EQ(VariantText(data->value(0, "颜色1")), "");
        }
    EXPECT_TRUE(found);
}
