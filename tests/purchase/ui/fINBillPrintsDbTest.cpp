/*
 * Drives the stock-in bill window through importing purchase orders, printing a bill in two
 * layouts and printing labels. The fixture seeds three orders, replaces the order picker with a
 * hook that answers from a queue, and collects the reports that would go to the printer. A test
 * therefore queues its picks, clicks, and then reads the grid, the header fields, the recorded
 * messages and the collected reports. The hook, the printer output and the template paths outlive
 * a single window, so they have to be put back after use.
 */
#include "../InBillFixture.h"

#include "../../support/BarcodeScan.h"
#include "../../support/PriceProbeTemplate.h"
#include "BillPickMarks.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "GoodsPrinter.h"
#include "InBillPrints.h"
#include "Report.h"
#include "ZEdit.h"
#include "fBillViewEx.h"
#include "fINBill.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTimer>
#include <QCheckBox>
#include <QFrame>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// What the picker hands on for one pick; no bills is a cancelled picker.
struct InBillPrintsPick {
    // Kept in pick order, because the last one becomes the picked value and decides which order
    // the header reads from.
    QStringList bills;
};

// The PDF of a printed report as pdftotext reads it, blanks removed.
QString inBillPdfText(const RptReport& report, const QString& pdf)
{
    // Returns a marker text instead of failing here, so the caller's own checks fail and show the
    // reason in their output.
    if (!report.exportPdf(pdf))
        return QStringLiteral("no pdf");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits 20 seconds at most. If pdftotext is missing or late the text comes back empty or
    // short, and the search for the bill number fails.
    p.waitForFinished(20000);
    // Layout mode pads columns with blanks; with them removed, a label and its value can be
    // matched as one string such as 合计金额：34.00. Line breaks stay.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("[ \\t]")));
}

} // namespace

// Each test gets a fresh window, an empty pick queue and an empty list of printed reports. Members
// filled by the hooks are changed while a click is still being handled, so they are read only
// after the click returns.
class InBillPrintsWindow : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        // A skip raised in the base set-up only leaves that function, so it has to be asked for
        // here. The window and the saved picker then stay empty, which TearDown allows for.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InBillPrintsTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InBillPrintsTest\\FormFormat\\");
        // No stored template: the built-in layouts print.
        for (const QString& suffix : {QString(), InBillPrints::SecondSlot, InBillPrints::LabelSlot})
            WriteTemplatePath(QStringLiteral("入库单"), QString(), suffix);
        // Gives goods codes and barcodes that can be told apart: A1 gets BCA1 and B2 gets BCB2.
        // The tag price is 12 for all goods.
        ExecuteSQL("UPDATE MMF SET KCode = Code, BarCode = 'BC' || Code, QuotePrice = 12");
        ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '102')");
        for (const char* po : {"PO1", "PO2", "PO3"})
            InsertRow("PO", {{"POID", po}, {"ProviderID", "P01"}, {"LocateID", "102"}, {"InTypeID", "01"},
                             {"State", "已审核"}, {"ShipAddress", QString::fromLatin1(po) + "码头"}});
        // PO1: 10 ordered, 4 received at 5; PO2 and PO3: nothing received yet.
        lineOf["PO1"] = addLine("PO1", "M1", "10", "4", "5");
        lineOf["PO2"] = addLine("PO2", "M2", "3", "0", "8");
        lineOf["PO3"] = addLine("PO3", "M1", "2", "0", "5");
        // Saved before it is replaced, since one test needs the real dialog and TearDown has to
        // put it back.
        originalPicker = BillViewExHook();
        // Stands in for the picker dialog: notes which kind of order was asked for and takes the
        // next queued pick. An empty queue counts as a cancelled picker too.
        BillViewExHook() = [this](QWidget*, const QString& kind, BillViewExFilters*) {
            kinds << kind;
            const InBillPrintsPick pick = picks.isEmpty() ? InBillPrintsPick{} : picks.takeFirst();
            if (pick.bills.isEmpty()) {
                // Only the picked value is cleared. The marks, bill ids and line ids of the
                // previous pick stay as they were, and the test of a cancelled pick builds on
                // that.
                gDialog.PickedValue.clear();
                return;
            }
            // A failed ASSERT leaves only this hook, not the test, and compiles only because the
            // lambda returns nothing.
            ASSERT_TRUE(BillPickMarks::Replace("PO", pick.bills));
            // Each number is followed by a semicolon, the last one included, so two picks read
            // "PO1;PO2;". The line ids below take the same form.
            gDialog.PickedBillIds = pick.bills.join(';') + ';';
            gDialog.PickedBillLines.clear();
            for (const QString& b : pick.bills)
                gDialog.PickedBillLines += lineOf.value(b) + ';';
            gDialog.PickedValue = pick.bills.last();
        };
        // Keeps a copy of each report in the order of printing, so tests can tell the prints apart
        // by index.
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << r; };
        w = std::make_unique<TfrmInBill>();
        w->RightsText = QStringLiteral("保存,新单,打印,设置");
        w->show();
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            // The window goes while a recorder takes its messages and with nothing marked as
            // modified, so that unsaved lines do not hold up the end of a test. It must go before
            // the base fixture does.
            w->Modified = false;
            w.reset();
        }
        // Empty when set-up was skipped before the picker was saved; writing it back then would
        // wipe the real one.
        if (originalPicker)
            BillViewExHook() = originalPicker;
        GoodsPrinter::Output = nullptr;
        InBillFixture::TearDown();
    }
    // Writes the ordered count to both Qty and Size1 and the received count to both DgQty and
    // DgSize1, so totals and sizes agree. The id returned is the highest in the table, which is
    // the new line's as long as ids rise.
    static QString addLine(const char* po, const char* matId, const char* qty, const char* dg, const char* price)
    {
        InsertRow("POList", {{"POID", po}, {"MatID", matId}, {"Model", "红"}, {"LocateID", "102"}, {"Qty", qty},
                             {"DgQty", dg}, {"Size1", qty}, {"DgSize1", dg}, {"Price", price}, {"DisCount", "100"}});
        return SQLFirstValue("SELECT MAX(ID) FROM POList");
    }
    // One text per grid row: order, goods code, quantity, total. PO1 has 10 ordered and 4 received
    // at 5, so its row reads PO1/A1/6/30.
    QStringList lines() const
    {
        QStringList out;
        for (int r = 0; r < w->qryList->rowCount(); ++r)
            out << w->qryList->value(r, "POID").toString() + "/" + w->qryList->value(r, "Code").toString() + "/" +
                       Money::fromString(w->qryList->value(r, "Qty").toString()).toPlainString() + "/" +
                       Money::fromString(w->qryList->value(r, "Total").toString()).toPlainString();
        return out;
    }
    // The queue is replaced before the click because the hook takes from it while the click is
    // being handled. Picks left over from an earlier call are dropped.
    void importPicks(const QList<InBillPrintsPick>& next)
    {
        picks = next;
        w->SpeedButton1->click();
    }

    // Order number to the id of its only line in POList.
    QMap<QString, QString> lineOf;
    QList<InBillPrintsPick> picks;
    QStringList kinds;
    QList<RptReport> printed;
    BillViewExOpener originalPicker;
    std::unique_ptr<TfrmInBill> w;
};

TEST_F(InBillPrintsWindow, PicksJoinTheirNumbersAndReplaceOrAddLines)
{
    // A line typed by hand goes when the first pick comes in.
    w->AppendEmptyRow();
    w->qryList->setValue(0, "Code", "B2");
    ASSERT_EQ(w->qryList->rowCount(), 1);

    msgs.clear();
    importPicks({{{"PO1", "PO2"}}});
    EXPECT_EQ(kinds, QStringList{"PO"});
    EXPECT_EQ(msgs.last(), "确认导入采购订单的数据吗");
    EXPECT_EQ(w->edtPoPaper->text(), "PO1;PO2");
    // PO1 brings 10 - 4 = 6 at 5, PO2 brings 3 at 8; together 30 + 24 = 54, the footer total
    // checked below.
    EXPECT_EQ(lines(), (QStringList{"PO1/A1/6/30", "PO2/B2/3/24"}));
    EXPECT_EQ(w->edtProviderID->text(), "P01");
    EXPECT_EQ(w->edtProviderNM->text(), "甲供应商");
    EXPECT_EQ(w->edtLocateID->text(), "102");
    // Each order has its own address, so this shows that the header took the last picked one.
    EXPECT_EQ(w->edtShipAddress->text(), "PO2码头");
    EXPECT_EQ(Money::fromString(w->GetFooterValue("Total")), Money::fromInt(54));

    // A further pick adds its lines and its number.
    importPicks({{{"PO3"}}});
    EXPECT_EQ(w->edtPoPaper->text(), "PO1;PO2;PO3");
    EXPECT_EQ(lines(), (QStringList{"PO1/A1/6/30", "PO2/B2/3/24", "PO3/A1/2/10"}));

    // The saved bill keeps the order numbers on its lines.
    w->btnSave->click();
    // A refused save leaves the bill new, and the last message then says why.
    ASSERT_FALSE(w->IsNewBill) << msgs.last().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE POID IN ('PO1', 'PO2', 'PO3')"), 3);

    // Picking into an empty field replaces every line.
    w->btnNew->click();
    w->AppendEmptyRow();
    w->qryList->setValue(0, "Code", "A1");
    importPicks({{{"PO2"}}});
    EXPECT_EQ(w->edtPoPaper->text(), "PO2");
    EXPECT_EQ(lines(), QStringList{"PO2/B2/3/24"});

    // A red bill asks for orders with something received.
    w->btnNew->click();
    w->SetRedBill(true);
    // Both orders are picked, but nothing has been received on PO2, so only PO1 brings a line.
    importPicks({{{"PO1", "PO2"}}});
    EXPECT_EQ(kinds.last(), "PORED");
    EXPECT_EQ(lines(), QStringList{"PO1/A1/6/30"});
}

TEST_F(InBillPrintsWindow, TheOrderPickerOpensOnTheFiltersItWasLeftWith)
{
    // The real dialog is wanted here, since the test is about what it shows when it opens again.
    BillViewExHook() = originalPicker;
    const QDate begin(2026, 1, 5), end(2026, 2, 6);
    QStringList seen;
    // Left with other dates and filters, then cancelled; the next opening
    // shows the dates and the provider again.
    auto answer = [&](const std::function<void(TfrmBillViewEx*)>& step) {
        // The dialog is modal and holds the caller until it closes, so the step is queued
        // beforehand and runs inside the dialog's own event loop. Cancelling it there lets the
        // double-click return.
        QTimer::singleShot(0, [&, step] {
            auto* p = qobject_cast<TfrmBillViewEx*>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            // Records the caption of the provider filter, and whether the edtSOID box belongs to
            // this form of the dialog.
            seen << p->Label2->text() + (p->edtSOID->isVisibleTo(p) ? "+SO" : "");
            step(p);
            p->btnCancel->click();
        });
        w->edtPoPaperDblClick();
    };
    answer([&](TfrmBillViewEx* p) {
        p->dtBeginDate->setDate(begin);
        p->dtEndDate->setDate(end);
        p->EdtCustomer->setText("甲供应商");
        p->edtSOID->setText("S1");
    });
    // The filter reaches the window even though the dialog was cancelled.
    EXPECT_EQ(w->PickerSOID, "S1");
    answer([&](TfrmBillViewEx* p) {
        EXPECT_EQ(p->dtBeginDate->date(), begin);
        EXPECT_EQ(p->dtEndDate->date(), end);
        EXPECT_EQ(p->EdtCustomer->text(), "甲供应商");
    });
    EXPECT_EQ(seen, (QStringList{"供 应 商：+SO", "供 应 商：+SO"}));
    EXPECT_EQ(w->PickerProvider, "甲供应商");
}

TEST_F(InBillPrintsWindow, ACancelledPickAfterATypedNumberClearsTheHeader)
{
    // A confirmed pick first, so that its line ids are still in gDialog when the later picks are
    // cancelled.
    importPicks({{{"PO1"}}});
    ASSERT_EQ(w->edtProviderID->text(), "P01");
    w->btnNew->click();
    w->edtProviderID->setText("P01");
    w->edtPoPaper->setText("PO1");

    // "No" keeps everything; the import is offered again.
    msgs.clear();
    // Without this queued answer the recorder's reply lets the import go on, as in the second
    // round below.
    msgs.answers = {IDNO};
    importPicks({{}});
    EXPECT_EQ(msgs.last(), "确认导入采购订单的数据吗");
    EXPECT_EQ(w->edtProviderID->text(), "P01");
    EXPECT_EQ(w->qryList->rowCount(), 0);

    msgs.clear();
    importPicks({{}});
    EXPECT_EQ(msgs.last(), "确认导入采购订单的数据吗");
    EXPECT_EQ(w->edtPoPaper->text(), "PO1");
    // No order was picked, so there is nothing to fill the header from: the provider typed above
    // goes too, while the typed order number stays.
    for (TZEdit* e : {w->edtProviderID, w->edtProviderNM, w->edtLocateID, w->edtInTypeID, w->edtInTypeNM})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // The lines of the last confirmed pick come in.
    EXPECT_EQ(lines(), QStringList{"PO1/A1/6/30"});

    // Imported once, the number asks no more until it changes.
    msgs.clear();
    importPicks({{}});
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(InBillPrintsWindow, BillPrintsRefuseThenPrintTheSavedBill)
{
    struct Refusal {
        const char* rights;
        const char* message;
    };
    // Each row fails one condition: the first lacks the 打印 right, the second has it but the bill
    // is not saved yet.
    const Refusal refusals[] = {{"保存,新单", "你无此按钮的权限!"}, {"打印", "进货单号为空，请先保存后再打印!"}};
    for (const Refusal& r : refusals) {
        w->RightsText = QString::fromUtf8(r.rights);
        for (QAction* print : {w->N11, w->N23}) {
            msgs.clear();
            print->trigger();
            EXPECT_EQ(msgs.last(), QString::fromUtf8(r.message)) << r.rights;
        }
    }
    EXPECT_TRUE(printed.isEmpty());
    // A user who may see the prices.
    w->RightsText = QStringLiteral("保存,新单,打印,设置,单价,吊牌价");

    QTemporaryDir dir;
    struct Case {
        bool red;
        QStringList lines; // in line order, as printed
    };
    // M2 is entered before M1, so B2 ahead of A1 proves line order rather than code order. The red
    // bill is followed by its negative amounts instead: 2 x 5 = 10 and 3 x 8 = 24, with the total
    // still printed as 34.00.
    const Case cases[] = {{false, {"B2", "A1"}}, {true, {"-10.00", "-24.00"}}};
    for (const Case& c : cases) {
        const QString number = save(header(QString()), {line("M2", "2", "5"), line("M1", "3", "8")}, c.red);
        ASSERT_FALSE(number.isEmpty());
        w->LoadBill(number);
        const QString capitals = AmountToChinese(w->GetFooterValue("Total"));
        ASSERT_FALSE(capitals.isEmpty());
        printed.clear();
        w->N11->trigger();
        w->N23->trigger();
        ASSERT_EQ(printed.size(), 2);
        EXPECT_EQ(printed[0].title, "通用报表 - 入库单");
        for (int k = 0; k < 2; ++k) {
            const QString text = inBillPdfText(printed[k], dir.filePath(QStringLiteral("bill%1.pdf").arg(k)));
            EXPECT_TRUE(text.contains(number)) << text.toStdString();
            EXPECT_TRUE(text.contains(capitals)) << capitals.toStdString() << "\n" << text.toStdString();
            // The total as an amount with its decimals, as its lines are.
            EXPECT_TRUE(text.contains("合计金额：34.00")) << text.toStdString();
            // The second search starts after the first hit, so finding both means they stand in
            // this order.
            const qsizetype first = text.indexOf(c.lines[0]), second = text.indexOf(c.lines[1], first + 1);
            EXPECT_TRUE(first >= 0 && second > first) << (c.red ? "red " : "") << k << "\n" << text.toStdString();
            // Only the second layout has the tag price column, although the user may see that
            // price in both.
            EXPECT_EQ(text.contains("吊牌价"), k == 1);
        }
    }
}

TEST_F(InBillPrintsWindow, LabelsQueueFromTheLinesAndScanAtPrinterResolution)
{
    // Under this rule a label's barcode is the goods' barcode followed by the size's position in
    // two digits: BCA1 in the third size gives BCA103.
    gSettings.OptSizeRule = QStringLiteral("按尺码序号");
    const QString number = save(header(QString()), {line("M1", "2", "8")});
    w->LoadBill(number);
    w->qryList->setValue(0, "Size3", "1");
    // Kept in step with the sizes, 2 in the first and 1 in the third, because labels without sizes
    // are counted from Qty.
    w->qryList->setValue(0, "Qty", "3");
    w->N1->trigger();
    EXPECT_TRUE(w->PanelQty->isVisible());
    EXPECT_TRUE(w->chkSize->isChecked());

    w->btnSizeOK->click();
    EXPECT_FALSE(w->PanelQty->isVisible());
    ASSERT_EQ(printed.size(), 1);
    // A reference into printed, which must not grow or be cleared while it is in use. The refused
    // print further down adds nothing.
    const RptReport& labels = printed[0];
    EXPECT_EQ(labels.title, "通用报表 - 入库单");
    ASSERT_EQ(labels.datasets().size(), 1);
    const RptDatasetPtr rows = labels.datasets()[0].second;
    ASSERT_EQ(rows->rowCount(), 3);
    QStringList barcodes;
    for (int r = 0; r < 3; ++r)
        barcodes << rows->value(r, QStringLiteral("BarCode")).toString();
    EXPECT_EQ(barcodes, (QStringList{"BCA101", "BCA101", "BCA103"}));

    // Without sizes: Qty labels of the goods' barcode; no right, no preview.
    w->chkSize->setChecked(false);
    w->RightsText = QStringLiteral("保存");
    msgs.clear();
    w->btnSizeOKClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(printed.size(), 1);
    // The three queue rows are written even though the print itself was refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pos_BarCode WHERE BarCode = 'BCA1'"), 3);

    // Placed last, so that everything above is checked on machines that cannot scan.
    SKIP_WITHOUT_BARCODE_SCAN();
    QTemporaryDir dir;
    ASSERT_TRUE(labels.exportPdf(dir.filePath("labels.pdf")));
    const QList<QStringList> pages = ScanPdfPages(dir.filePath("labels.pdf"), 203, true);
    // One label to a page, in the order of the queue rows.
    EXPECT_EQ(pages, (QList<QStringList>{{"CODE-128:BCA101"}, {"CODE-128:BCA101"}, {"CODE-128:BCA103"}}));
}

// A stored template that names the price columns prints them empty for a user
// without their rights, in both bill prints and the labels (the tag price in
// the label queue's Price), as the window hides them.
TEST_F(InBillPrintsWindow, PricesWithoutTheirRightPrintEmpty)
{
    const QString number = save(header(QString()), {line("M1", "3", "8")});
    // Makes the tag amounts distinct from the purchase ones: 3 x 12 = 36 against 3 x 8 = 24.
    ExecuteSQL("UPDATE MatINList SET QuotePrice = 12, QuoteTotal = 36");
    QTemporaryDir dir;
    const QString bill = dir.filePath("bill.kvr"), labels = dir.filePath("labels.kvr");
    ASSERT_TRUE(SavePriceProbe(bill, InBillPrints::BillDataset, {"货号", "单价", "金额", "吊牌价", "吊牌金额"}));
    ASSERT_TRUE(SavePriceProbe(labels, InBillPrints::LabelDataset, {"BarCode", "Price"}));
    for (const QString& suffix : {QString(), InBillPrints::SecondSlot})
        WriteTemplatePath(QStringLiteral("入库单"), bill, suffix);
    WriteTemplatePath(QStringLiteral("入库单"), labels, InBillPrints::LabelSlot);

    // The withheld texts are looked for in all three prints, the shown ones only in their own
    // kind. The label's Price already appears with 单价 alone, while the bill's tag columns also
    // need 吊牌价.
    const struct {
        const char* rights;
        QStringList billShown, labelShown, withheld;
    } cases[] = {
        {"打印,设置", {"货号=A1"}, {"BarCode=BCA1"}, {"单价=8", "金额=24", "吊牌价=12", "吊牌金额=36", "Price=12"}},
        {"打印,设置,单价", {"单价=8", "金额=24"}, {"Price=12"}, {"吊牌价=12", "吊牌金额=36"}},
        {"打印,设置,单价,吊牌价", {"单价=8", "金额=24", "吊牌价=12", "吊牌金额=36"}, {"Price=12"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        w->RightsText = QString::fromUtf8(c.rights);
        // Loaded again for each case, after the rights have changed.
        w->LoadBill(number);
        printed.clear();
        w->N11->trigger();
        w->N23->trigger();
        w->chkSize->setChecked(false);
        w->btnSizeOKClick();
        ASSERT_EQ(printed.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const QString text = PrintedText(printed[k]);
            // The prints arrive as first layout, second layout, labels, so the index tells which
            // list applies.
            for (const QString& s : k < 2 ? c.billShown : c.labelShown)
                EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
            for (const QString& s : c.withheld)
                EXPECT_FALSE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
        }
    }
    // Back to the built-in layouts, since the template files go with the temporary directory.
    for (const QString& suffix : {QString(), InBillPrints::SecondSlot, InBillPrints::LabelSlot})
        WriteTemplatePath(QStringLiteral("入库单"), QString(), suffix);
}
