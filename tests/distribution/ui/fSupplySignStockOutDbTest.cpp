// The box check windows of a stock-out bill and of a supply bill, driven
// offscreen: the three pages, 复核确认 with its question, rights and the
// reload of the bill window, 格式 on the focused grid, widths and prints.

#include "../BoxCheckFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "GridLayout.h"
#include "Report.h"
#include "ReportPdf.h"
#include "ReportTables.h"
#include "WindowOpener.h"
#include "fSupplyBill.h"
#include "fSupplySignStockSupply.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The box check with its format window answered.
class BoxCheckProbe : public TfrmSupplySignStockOut {
public:
    using TfrmSupplySignStockOut::TfrmSupplySignStockOut;
    QStringList formats;
    // Records which format was asked for and answers at once, so a test isn't held up by a window
    // waiting for input.
    int OpenFormatSetting(const QString& frmId) override
    {
        formats << frmId;
        return 1;
    }
};

// Stands in for the stock-out bill window: shows the state of the bill it loads.
class BoxCheckBillProbe : public TFormBase {
public:
    QString shownState;
    // The state is read once, at loading. A changed shownState therefore proves that the bill was
    // loaded again after the change was stored.
    void LoadBill(const QString& no) { shownState = LookupFieldValue("MatOut", "MatIOID", no, "State").trimmed(); }
};

// Reloads the probe for "OutBill" while one is open.
class BoxCheckOpener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    bool ReloadKeyedForm(const QString& name, const QStringList& keys) override
    {
        // The request is logged before it is judged, so reloads holds refused requests too, as
        // "OutBill OUT-1".
        reloads << name + QLatin1Char(' ') + keys.join(QLatin1Char(','));
        if (name != QLatin1String("OutBill") || !bill)
            return false;
        bill->LoadBill(keys.value(0));
        return true;
    }
    // Borrowed, not owned. The test that sets it keeps the probe alive as long as reloads may
    // come, and sets it to null to act out a closed bill window.
    BoxCheckBillProbe* bill = nullptr;
    QStringList reloads;
};

class TfrmSupplySignStockOutTest : public BoxCheckFixture {
protected:
    void SetUp() override
    {
        BoxCheckFixture::SetUp();
        if (IsSkipped())
            return;
        // Widths and template paths are kept under these base paths. A separate branch keeps the
        // tests away from the settings of a real installation.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\BoxCheckTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\BoxCheckTest\\FormFormat\\");
        m_previous = SetWindowOpener(&opener);
        // The bill has 3 + 2 = 5 of M1. The box holds 3 + 1 = 4 of M1 and 2 of M2, which isn't on
        // the bill, so the box page totals 6 while the balance compares 5 with 4.
        stockOut("OUT-1", {{"M1", {3, 2}}});
        box("OUT-1001", "OUT-1", {{"M1", {3, 1}}, {"M2", {2}}});
    }
    void TearDown() override
    {
        // The print hooks are static and hold lambdas that refer to locals of the finished test,
        // so they are cleared before anything else.
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        {
            MsgRecorder quiet;
            w.reset();
            // The supply check window isn't held by w, so it is deleted by hand. Both windows go
            // before the previous opener is restored.
            delete SupplySignStockSupplyWindow().data();
        }
        SetWindowOpener(m_previous);
        BoxCheckFixture::TearDown();
    }
    void open(const QString& rights, const QString& no = QStringLiteral("OUT-1"))
    {
        // Assigning a new window destroys the one before it, so a test may call this repeatedly.
        // The rights are set first, so Create and ShowBill already find them in place.
        w = std::make_unique<BoxCheckProbe>();
        w->RightsText = rights;
        w->Create();
        w->ShowBill(no);
        w->show();
    }
    static QStringList visibleFields(const DataGrid* grid)
    {
        QStringList fields;
        for (const DataGridColumn& c : grid->columns())
            if (c.visible)
                fields << c.fieldName;
        return fields;
    }
    // Gives a balance value as plain text, so a test can compare it with "1" whatever decimals the
    // model holds.
    QString bal(int row, const char* field) const
    {
        return amount(w->BalanceModel()->value(row, QString::fromLatin1(field)));
    }

    BoxCheckOpener opener;
    std::unique_ptr<BoxCheckProbe> w;

private:
    WindowOpener* m_previous = nullptr;
};

} // namespace

TEST_F(TfrmSupplySignStockOutTest, ShowsTheThreePagesAndConfirmsTheCheck)
{
    MsgRecorder msgs;
    BoxCheckBillProbe bill;
    // The reload after a confirmed check reaches this probe through the opener, not through any
    // direct link between the windows.
    opener.bill = &bill;
    open(QStringLiteral("复核确认,格式,打印,设置"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("装箱核对"));
    EXPECT_EQ(w->lblID->text(), QStringLiteral("出货单号"));
    EXPECT_FALSE(w->edtID->isEnabled());
    // The window starts on the balance page, although the lines of the bill come first among the
    // tabs.
    EXPECT_EQ(w->PageControl1->currentWidget(), w->grdBal);
    EXPECT_EQ(w->PageControl1->tabText(0), QStringLiteral("出货单明细"));

    ASSERT_EQ(w->LineModel()->rowCount(), 1);
    EXPECT_EQ(amount(w->LineModel()->value(0, "Qty")), QStringLiteral("5"));
    ASSERT_EQ(w->BoxModel()->rowCount(), 1);
    EXPECT_EQ(amount(w->BoxModel()->value(0, "Qty")), QStringLiteral("6"));
    // One row, although the box holds two materials: M2 is in the box but not on the bill and gets
    // no balance row.
    ASSERT_EQ(w->BalanceModel()->rowCount(), 1);
    EXPECT_EQ(bal(0, "DeliverQty"), QStringLiteral("4"));
    // The balance is the bill's quantity less the boxed one: 5 - 4 = 1 in total, and 2 - 1 = 1 for
    // the second size.
    EXPECT_EQ(bal(0, "BalQty"), QStringLiteral("1"));
    EXPECT_EQ(bal(0, "BalSize2"), QStringLiteral("1"));
    // The grid shows the quantities of the line, not only its footer.
    auto shown = [this](const char* field) {
        // Reads the text the cell displays, not the model's value, so a column that is bound or
        // formatted wrongly would show up here.
        const int column = w->grdBal->columnOfField(QString::fromLatin1(field));
        return Money::fromString(w->grdBal->model()->index(0, column).data(Qt::DisplayRole).toString()).toPlainString();
    };
    EXPECT_EQ(shown("DistributeQty"), QStringLiteral("5"));
    EXPECT_EQ(shown("DeliverQty"), QStringLiteral("4"));
    EXPECT_EQ(shown("BalQty"), QStringLiteral("1"));
    EXPECT_EQ(shown("BalSize2"), QStringLiteral("1"));
    EXPECT_EQ(w->grdList->frozenColumns(), 2);
    EXPECT_EQ(w->grdBal->frozenColumns(), 2);
    const QStringList balance = visibleFields(w->grdBal);
    EXPECT_TRUE(balance.contains("BalSize5") && !balance.contains("BalSize6")) << qPrintable(balance.join(','));
    EXPECT_EQ(w->grdBal->footerValue("BalQty"), QStringLiteral("1.00"));

    // No changes nothing.
    msgs.answers = {IDNO};
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("确认用装箱数量复核出货数量吗?"));
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "State"), QStringLiteral("未审核"));

    msgs.clear();
    // With no answer queued, the question counts as confirmed. The two messages are the question
    // and the result.
    w->btnCheck->click();
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.last(), QStringLiteral("复核确认成功！"));
    // The line now carries the boxed sizes, 3 and 1. Its amounts follow the new quantity: T is 4 x
    // 10 = 40, where 5 pieces made 50.
    EXPECT_EQ(outLines("OUT-1"), QStringList{"M1 4 1:3 2:1 T:40 Q:80 C:32"});
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "SupplyMan"), QStringLiteral("李四"));
    EXPECT_EQ(bill.shownState, QStringLiteral("已装箱"));
    // The one confirmed check gives one reload; the press answered with No left no entry.
    EXPECT_EQ(opener.reloads, QStringList{"OutBill OUT-1"});
    // The lines show the new quantities; the balance keeps the confirmed comparison.
    EXPECT_EQ(amount(w->LineModel()->value(0, "Qty")), QStringLiteral("4"));
    EXPECT_EQ(bal(0, "BalQty"), QStringLiteral("1"));
    // Each group reads bill/box/difference: 5/4/1 in total, 3/3/0 for the first size and 2/1/1 for
    // the second.
    EXPECT_EQ(differOf("OUT-1"), QStringList{"A01 5/4/1 1:3/3/0 2:2/1/1"});

    // With no bill window open nothing is reloaded, and the check still stands.
    opener.bill = nullptr;
    msgs.clear();
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("复核确认成功！"));
}

TEST_F(TfrmSupplySignStockOutTest, ARedBillShowsItsLinesAsAbsoluteValuesAndBalancesSigned)
{
    MsgRecorder msgs;
    // The last argument makes both the bill and its box red, with quantities stored as negatives.
    stockOut("OUT-R", {{"M1", {3, 2}}}, true);
    box("OUT-R001", "OUT-R", {{"M1", {3, 1}}}, true);
    open(QStringLiteral("复核确认,金额"), QStringLiteral("OUT-R"));
    ASSERT_EQ(w->LineModel()->rowCount(), 1);
    EXPECT_EQ(amount(w->LineModel()->value(0, "Qty")), QStringLiteral("5"));
    EXPECT_EQ(amount(w->LineModel()->value(0, "Total")), QStringLiteral("50"));
    EXPECT_EQ(bal(0, "DistributeQty"), QStringLiteral("-5"));
    // The balance keeps the sign: -2 on the bill less -1 in the box gives -1.
    EXPECT_EQ(bal(0, "BalSize2"), QStringLiteral("-1"));
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("复核确认成功！"));
    // Confirming writes the boxed quantities with their minus signs, while the lines page goes on
    // showing 4.
    EXPECT_EQ(outLines("OUT-R"), QStringList{"M1 -4 1:-3 2:-1 T:-40 Q:-80 C:-32"});
    EXPECT_EQ(amount(w->LineModel()->value(0, "Qty")), QStringLiteral("4"));
}

TEST_F(TfrmSupplySignStockOutTest, ButtonsTestTheirRights)
{
    // Each case leaves out the right its press needs and grants others, so a button that tests the
    // wrong right would go through and fail the case.
    struct Case {
        const char* what;
        const char* rights;
        std::function<void(BoxCheckProbe*)> press;
        const char* message;
    };
    const Case cases[] = {
        {"复核确认", "格式,打印,设置", [](BoxCheckProbe* p) { p->btnCheck->click(); }, "你无此[复核确认]按钮的权限!"},
        {"格式", "复核确认,打印", [](BoxCheckProbe* p) { p->btnformset->click(); }, "你无此按钮的权限!"},
        {"打印出货单", "复核确认,设置", [](BoxCheckProbe* p) { p->N1->trigger(); }, "你无此按钮的权限!"},
        {"打印装箱差异", "复核确认,设置", [](BoxCheckProbe* p) { p->N2->trigger(); }, "你无此按钮的权限!"},
        {"装箱差异模板", "复核确认,打印", [](BoxCheckProbe* p) { p->N4->trigger(); }, "你无此按钮的权限!"},
        {"出货单模板", "复核确认,打印", [](BoxCheckProbe* p) { p->N5->trigger(); }, "你无此按钮的权限!"},
    };
    // Both hooks raise the same counter, so a print and an opened designer are caught alike by the
    // check after the loop.
    int printed = 0;
    GoodsPrinter::Output = [&](const RptReport&, bool) { ++printed; };
    GoodsPrinter::Designer = [&](RptReport&) {
        ++printed;
        return QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(QString::fromUtf8(c.rights));
        // The recorder is made after the window is open, so the count of one covers the press
        // alone. It also shows that 复核确认 refuses before it asks its question.
        MsgRecorder msgs;
        c.press(w.get());
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        EXPECT_TRUE(w->formats.isEmpty());
    }
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "State"), QStringLiteral("未审核"));
}

TEST_F(TfrmSupplySignStockOutTest, FormatWorksOnTheFocusedGridAndWidthsAreCapped)
{
    MsgRecorder msgs;
    open(QStringLiteral("格式"));
    // A widget gets the keyboard focus just when its window is active, and the format button goes
    // by the focused grid.
    w->activateWindow();
    w->btnformset->click();
    EXPECT_TRUE(w->formats.isEmpty()); // no grid has the focus
    for (DataGrid* grid : {w->grdList, w->grdBox, w->grdBal}) {
        // The page has to be in front first, because a widget on a hidden page can't take the
        // focus.
        w->PageControl1->setCurrentWidget(grid);
        grid->view()->setFocus();
        w->btnformset->click();
    }
    EXPECT_EQ(w->formats, (QStringList{"SupplySignListOut", "frmBox", "SupplySignBal"}));
    EXPECT_EQ(w->grdBal->frozenColumns(), 2);

    // Widths above 150 read back as 150, an empty one as 64.
    const QString key = gSettings.FormFormatRegPath + QStringLiteral("装箱核对Box");
    w->grdBox->setColumnWidth(0, 151);
    SaveDBGridWidths(key, w->grdBox);
    // The width is changed between saving and loading, so the 150 must come from the saved value
    // and not from what the grid still had.
    w->grdBox->setColumnWidth(0, 40);
    LoadDBGridWidths(key, w->grdBox, 64);
    EXPECT_EQ(w->grdBox->columnWidth(0), 150);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmSupplySignStockOutTest, PrintsTheBillAndTheDifferencesFromTheirSlots)
{
    MsgRecorder msgs;
    open(QStringLiteral("打印,设置"));
    QStringList titles, texts;
    // Takes the place of the printer and keeps the title and the text of each report, so the pages
    // can be checked without paper.
    GoodsPrinter::Output = [&](const RptReport& r, bool) {
        titles << r.title;
        texts << ReportPdfText(r);
    };
    w->N1->trigger();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(titles.first(), QStringLiteral("通用报表 - 装箱核对"));
    EXPECT_TRUE(texts.first().contains("A01") && texts.first().contains("OUT-1")) << qPrintable(texts.first());

    // A template chosen for the difference list prints the balance rows.
    QTemporaryDir dir;
    RptBand head = RptMakeBand(RptBandType::MasterHeader, "Head", 7);
    // Binding this band to the print dataset repeats it for each balance row, and the bracketed
    // names pick the fields to show.
    RptBand rows = RptMakeBand(RptBandType::MasterData, "Rows", 6, BoxCheckData::PrintDataset);
    RptAddTableColumns(head, rows, {{"货号", "[Code]", 30}, {"差异", "[BalQty]", 20, true}}, "H", "C");
    const QString file = dir.filePath("diff.kvr");
    ASSERT_TRUE(SaveRptTemplate(RptOnePageTemplate("差异", {head, rows}), file));
    // Acts as a user who picks the saved template: it checks that the report arrives with one
    // dataset and returns the file's path, which is then remembered for the slot.
    GoodsPrinter::Designer = [&](RptReport& r) {
        EXPECT_EQ(r.datasets().size(), 1);
        return file;
    };
    w->N4->trigger();
    EXPECT_EQ(ReadTemplatePath(QStringLiteral("装箱核对"), QStringLiteral("差异")), file);
    // The slot's key joins the window title and the slot's name without a separator, below
    // PrintFile in the base path.
    EXPECT_EQ(TemplateSlotKey(QStringLiteral("装箱核对"), QStringLiteral("差异")),
              gSettings.RegBasePath + QStringLiteral("\\PrintFile\\装箱核对差异"));
    w->N2->trigger();
    ASSERT_EQ(texts.size(), 2);
    // The row shows code A01 followed by its difference of 1, so the figures come from the balance
    // and not from the bill's lines.
    EXPECT_TRUE(texts.last().contains(QRegularExpression("A01\\s+1"))) << qPrintable(texts.last());
    EXPECT_EQ(titles.last(), QStringLiteral("通用报表 - diff.kvr"));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmSupplySignStockOutTest, TheSupplyCheckIsOneStayOnTopWindowThatSwitchesTheBillWindow)
{
    MsgRecorder msgs;
    supplyBill("PH-1", SupplyState::Audited, {{"M1", {3, 2}}});
    // The bill window starts on this second bill. Being on PH-1 at the end then proves that the
    // check switched it.
    supplyBill("PH-2", SupplyState::Audited, {{"M2", {1}}});
    box("PH-1001", "PH-1", {{"M1", {3, 1}}});
    auto bill = std::make_unique<TfrmSupplyBill>();
    bill->RightsText = QStringLiteral("新单");
    bill->show();
    bill->LoadBill("PH-2");
    ASSERT_EQ(bill->BillNo(), QStringLiteral("PH-2"));

    const QString rights = QStringLiteral("复核确认,格式");
    // Opened without a number, the window exists but shows no bill. The press below shows that the
    // question comes before the test for an empty number.
    TfrmSupplySignStockSupply* s = OpenSupplySignStockSupply(nullptr, rights, QString());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(s->lblID->text(), QStringLiteral("配货单号"));
    EXPECT_EQ(s->PageControl1->tabText(0), QStringLiteral("配货单明细"));
    s->btnCheck->click();
    EXPECT_EQ(msgs.messages.first().text, QStringLiteral("确认用装箱数量复核配货数量吗?"));
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单号为空,不能执行此操作！"));

    // A second opening returns the same window and loads the given bill into it.
    EXPECT_EQ(OpenSupplySignStockSupply(nullptr, rights, "PH-1"), s);
    EXPECT_EQ(s->edtID->text(), QStringLiteral("PH-1"));
    EXPECT_EQ(s->LineModel()->rowCount(), 1);
    EXPECT_EQ(s->BalanceModel()->rowCount(), 1);
    msgs.clear();
    s->btnCheck->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("复核确认成功！"));
    EXPECT_EQ(header("Supply", "POID", "PH-1", "CheckNM"), QStringLiteral("李四"));
    // A supply check brings the bill window to the checked bill, even though it was showing
    // another one.
    EXPECT_EQ(bill->BillNo(), QStringLiteral("PH-1"));
    // The lines are loaded again after the check and show the boxed 3 + 1 = 4 in place of 5.
    EXPECT_EQ(amount(s->LineModel()->value(0, "Qty")), QStringLiteral("4"));

    // With the bill window gone the check still confirms.
    bill->Modified = false;
    // Destroys the bill window while the check window stays open, so the next press has no bill
    // window to switch.
    bill.reset();
    msgs.clear();
    s->btnCheck->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("复核确认成功！"));
}
