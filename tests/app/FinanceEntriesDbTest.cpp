// The payables and receivables records as the program opens them, on the
// delivered rows of a fresh database: menu, function tree and rights, the
// built-in print layout of the prepayment, the opening balances and the
// payables month close.

#include "GeneralRoutines.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "PayMonthData.h"
#include "ReportPdf.h"
#include "UInBill.h"
#include "UPayBill.h"
#include "Schema.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "fMonthConfirmPay.h"
#include "fMonthReportPay.h"
#include "fPayBegin.h"
#include "fPayBill.h"
#include "fPayList.h"
#include "fPrePayBill.h"
#include "fPayAdjust.h"
#include "fProviderList.h"
#include "fRecAdjust.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Opens the payables and receivables windows from the main menu, fills in their boxes and clicks
// their buttons as a user would, then checks the messages, the grids and the database rows. SetUp
// supplies one customer, one provider and one subject that the tests refer to by code. Most tests
// first try an entry without its right, then grant it and carry on. Windows are found among the
// main form's children, while the modal month close is reached through a queued timer. Settings
// and rights must be in place before the step that depends on them.
class FinanceEntries : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // any row is inserted.
        if (IsSkipped())
            return;
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        gSettings.OptAllowBillAuto = true;
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "东方商场"}});
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("Subject", {{"SubjectID", "5501"}, {"TreeID", "99"}, {"Name", "经营费用"}});
    }
    static const MainMenuEntry& entry(const char* name)
    {
        const MainMenuEntry* e = FindMainMenuEntry(QString::fromLatin1(name));
        EXPECT_TRUE(e);
        return *e;
    }
    // Stock-in bill IN0001 of P01 for today, six pieces at 10, posted.
    static void postStockIn()
    {
        // The line and its totals must agree: 6 pieces at 10 make 60, which later tests look for
        // as the payable amount.
        const QVariant sixty = QVariant::fromValue(Money::fromString("60"));
        InsertRow("MMF", {{"MatID", "A1"}, {"Code", "A1"}});
        InsertRow("MatIN", {{"MatIOID", "IN0001"}, {"ProviderID", "P01"}, {"LocateID", "101"},
                            {"FillDate", QDate::currentDate()}, {"State", QStringLiteral("未入帐")}});
        InsertRow("MatINList", {{"MatIOID", "IN0001"}, {"MatID", "A1"}, {"LocateID", "101"},
                                {"Qty", QVariant::fromValue(Money::fromString("6"))},
                                {"Size1", QVariant::fromValue(Money::fromString("6"))},
                                {"Price", QVariant::fromValue(Money::fromString("10"))}, {"Total", sixty},
                                {"InTotal", sixty}});
        // Posting is what turns the inserted rows into a payable; the bill is stored as 未入帐 until
        // then. ASSERT_TRUE also needs this helper to return void.
        ASSERT_TRUE(TUInBill().PostBill("IN0001", true));
    }
};

} // namespace

TEST_F(FinanceEntries, EitherAdjustmentRecordStartsFromTheMenuWithItsRights)
{
    // A fresh account set has no record to open from a list: the menu starts the first.
    const struct {
        const char* action;
        QString function;
        QString partner;
        QString number;
        // table and key lead to the adjustment itself. record and recordKey lead to the stock bill
        // that posting creates under the same number: in MatIN for the payable side, in MatOut for
        // the receivable side.
        QString table, key, record, recordKey, recordDes;
    } sides[] = {
        {"actPayAdjust", "PayAdjust", "P01", "调付0001", "Pay", "PayID", "MatIN", "MatIOID", "应付帐款调整生成记录"},
        {"actRecAdjust", "RecAdjust", "C01", "调收0001", "Receive", "ReceiveID", "MatOut", "MatIOID",
         "应收帐款调整生成记录"},
    };
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    for (const auto& side : sides) {
        SCOPED_TRACE(side.action);
        bool listed = false;
        // Both entries are expected in the 应付管理 group, the receivable one included.
        for (const MenuGroup& g : MainMenus())
            if (g.caption == QStringLiteral("应付管理"))
                listed = g.entryNames.contains(QString::fromLatin1(side.action));
        EXPECT_TRUE(listed);
        // Both sides use the window class TfrmPayAdjust, and the first side's window is not closed
        // before the second pass, so only FunctionId tells them apart.
        auto opened = [&]() -> TfrmPayAdjust* {
            for (TfrmPayAdjust* w : f->findChildren<TfrmPayAdjust*>())
                if (w->FunctionId == side.function)
                    return w;
            return nullptr;
        };

        // Without the right the window is refused.
        msgs.clear();
        f->RunEntry(entry(side.action));
        EXPECT_EQ(opened(), nullptr);
        EXPECT_GE(msgs.count(), 1);

        // Rights are granted as a comma-separated list of button names under the function's id.
        grant(side.function, "新单,保存,确认入帐");
        msgs.clear();
        f->RunEntry(entry(side.action));
        TfrmPayAdjust* w = opened();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->lblBillStatus->text(), "新单");
        // A new record starts with partner 000, which the next step overwrites with the side's own
        // partner.
        EXPECT_TRUE(w->edtShortNm->text() == "000");
        w->edtShortNm->setText(side.partner);
        w->edtSubjectID->setText("5501");
        w->edtTotal->setText("100");
        w->btnSave->click();
        // The number appears once the record is saved; on a fresh database it is the first of its
        // series, such as 调付0001.
        EXPECT_EQ(w->edtID->text(), side.number);
        EXPECT_EQ(w->lblBillStatus->text(), "已保存,未入帐!");
        w->btnConfirm->click();
        EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
        EXPECT_EQ(LookupFieldValue(side.table, side.key, side.number, "State"), "已入帐");
        EXPECT_EQ(LookupFieldValue(side.record, side.recordKey, side.number, "Des"), side.recordDes);
        // 新单 is granted by its own name only.
        w->btnNew->click();
        EXPECT_EQ(w->lblBillStatus->text(), "新单");
    }
}

TEST_F(FinanceEntries, PrepaymentOpensAsThePaymentListOpensItAndPrints)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("PrePayBill", "新单,保存,确认入帐,打印");
    auto* w = OpenChildWindow<TfrmPrePayBill>("PrePayBill");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FunctionId, "PrePayBill");
    w->edtShortNm->setText("P01");
    w->edtSubjectID->setText("5501");
    w->edtTotal->setText("300");
    w->btnSave->click();
    const QString no = w->edtID->text();
    ASSERT_FALSE(no.isEmpty());
    // A prepayment is kept in the same Pay table as other payments and is told apart by this flag.
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", no, "ISPrePay"), "1");
    RptReport report;
    ASSERT_TRUE(w->PrepareReport(report));
    // An empty file name shows that the report was not loaded from a layout file.
    EXPECT_TRUE(report.fileName().isEmpty());
    const QString text = ReportPdfText(report);
    EXPECT_TRUE(text.contains(no)) << text.toStdString();
    EXPECT_TRUE(text.contains("300.00")) << text.toStdString();
    // The expected wording comes from AmountToChinese itself, so this checks that the amount in
    // words is printed, not how it is spelled.
    EXPECT_TRUE(text.contains(AmountToChinese("300.00"))) << text.toStdString();
}

TEST_F(FinanceEntries, OpeningBalancesAreTypedSavedAndPostedFromTheMenu)
{
    InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "远东皮具"}});
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("PayBegin", "保存,入帐");
    f->RunEntry(entry("actPayBegin"));
    auto* w = f->findChild<TfrmPayBegin*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FunctionId, "PayBegin");
    w->SpinEditYear->setValue(2026);
    // The month is chosen by its two-digit text, so the test does not depend on the position of
    // the item in the box.
    w->cbxMonth->setCurrentIndex(w->cbxMonth->findText("05"));
    ZGrid* g = w->grdData;
    // QApplication::focusWidget() needs an active window; without one the keystrokes below would
    // have no target.
    QApplication::setActiveWindow(f);
    for (const auto& [provider, balance] : {std::pair{"P01", "800"}, {"P02", "-20.5"}}) {
        int row = -1;
        // The search leaves out the heading in row 0 and the last row of the grid.
        for (int r = 1; r < g->RowCount() - 1; ++r)
            if (g->Cells(0, r) == provider)
                row = r;
        ASSERT_GT(row, 0) << provider;
        g->setFocus();
        ASSERT_TRUE(g->SetCurrentCell(TfrmPayBegin::BalanceCol, row));
        // The focus widget is looked up again for each key, because typing in a cell can move the
        // focus to its editor.
        for (QChar ch : QString::fromLatin1(balance))
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(g->Cells(TfrmPayBegin::BalanceCol, row), balance);
    }
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "入帐成功!");
    // Year 2026 and month 05 form the key 202605. The negative balance of P02 is posted like any
    // other.
    EXPECT_EQ(SQLFirstValue("SELECT State FROM PayMonth WHERE YearMonth = '202605' AND ProviderID = 'P02'"), "初始化");
    // Posting also creates a stock-in record per opening balance, numbered 初始化 plus the provider
    // code, so P01 gives 初始化P01.
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "初始化P01", "State"), "已入帐");
    // The undo is a right of its own.
    w->btnConfirm->click();
    // After posting, the same button stands for the undo. Only 保存 and 入帐 were granted, so it is
    // refused.
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

TEST_F(FinanceEntries, MonthCloseOpensAfterItsRightAndClosesTheNextMonth)
{
    InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "远东皮具"}});
    // The opening month has to be saved and posted first: the close of 202606 builds on 202605.
    ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"P01", "100"}, {"P02", "50"}}),
              PayMonthData::SaveResult::Saved);
    ASSERT_TRUE(PayMonthData::PostOpeningBalances("202605"));
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    bool opened = false;
    // Queues act for the next modal window and must be called before each RunEntry. The cancel
    // click at the end closes the window so that RunEntry can return. opened is reset here, so a
    // result from an earlier run cannot be mistaken for a new one.
    auto whenShown = [&opened](const std::function<void(TfrmMonthConfirmPay*)>& act) {
        opened = false;
        QTimer::singleShot(0, [&opened, act] {
            auto* w = qobject_cast<TfrmMonthConfirmPay*>(QApplication::activeModalWidget());
            if (!w)
                return;
            opened = true;
            act(w);
            w->btnCancel->click();
        });
    };
    // Refused by the function right: no window.
    whenShown([](TfrmMonthConfirmPay*) {});
    f->RunEntry(entry("actPayConfirm"));
    QCoreApplication::processEvents(); // the watch ends here, finding nothing
    EXPECT_FALSE(opened);
    EXPECT_TRUE(msgs.last().contains("PayConfirm")) << msgs.last().toStdString();

    grant("PayConfirm", "确认月结");
    whenShown([](TfrmMonthConfirmPay* w) {
        EXPECT_TRUE(w->RightsText.contains("确认月结")) << w->RightsText.toStdString();
        w->SpinEditYear->setValue(2026);
        w->cbxMonth->setCurrentIndex(w->cbxMonth->findText("06"));
        w->btnOK->click();
    });
    f->RunEntry(entry("actPayConfirm"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(msgs.last(), "月结成功!");
    // One row more than the two providers inserted by this test.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = '202606' AND State = '月结成功'"), "3");
}

TEST_F(FinanceEntries, PaymentListOpensFromTheMenuAndItsPaymentIsSavedPostedAndUnposted)
{
    // Takes the first subject in tree order and hangs a new one below it by adding two digits: a
    // TreeID of 10 would give 1001.
    const QString leafTop = SQLFirstValue("SELECT TreeID FROM Subject WHERE SubjectID <> '0' ORDER BY TreeID");
    InsertRow("Subject", {{"SubjectID", "100101"}, {"TreeID", leafTop + "01"}, {"Name", QStringLiteral("现金明细")}});
    postStockIn();

    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    const MainMenuEntry& payList = entry("actPayBill");
    EXPECT_EQ(payList.caption, "付款单");
    f->RunEntry(payList);
    EXPECT_EQ(f->findChild<TfrmPayList*>(), nullptr);
    EXPECT_GE(msgs.count(), 1);

    grant("PayBill", "新单,保存,修改,删除,确认入帐,撤消入帐,批量入帐");
    msgs.clear();
    f->RunEntry(payList);
    auto* list = f->findChild<TfrmPayList*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FunctionId, "PayBill");
    EXPECT_EQ(list->windowTitle(), "付款单查询");

    list->btnNew->click();
    auto* bill = f->findChild<TfrmPayBill*>();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "PayBill");
    bill->edtCode->setText("P01");
    // Setting the text in code does not count as leaving the box, so the focus-out event that
    // follows a user's Tab is sent by hand.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(bill->edtCode, &out);
    // In spite of its name, this box takes the amount to pay. 60 matches the total of the posted
    // stock-in, so the automatic fit can cover it in full.
    bill->edtTaxRate->setText("60");
    bill->rbnFitAuto->click();
    bill->btnSaveClick();
    ASSERT_EQ(msgs.last(), "存盘 完成！\r\r存盘只是将数据保存，入帐将正式确认单据生效！");
    const QString number = bill->edtBillID->text();

    // Back in the list: the saved payment is listed.
    list->FormActivate();
    int row = -1;
    for (int r = 1; r < list->grdData->RowCount() - 1; ++r)
        if (list->grdData->Cells(0, r) == number)
            row = r;
    ASSERT_GT(row, 0) << qPrintable(number);
    list->grdData->SetCurrentCell(0, row);
    list->grdDataClick();
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(list->grdData->Cells(7, row), "已入帐");
    // One button serves both ways: on a posted payment it takes the posting back, which needs the
    // separate right 撤消入帐.
    list->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "撤消入帐成功！\r\r撤消入帐后的单据可以进行修改!");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", number, "State"), "未入帐");

    // 修改 closes the open payment bill and shows the payment in a new one.
    const QPointer<TfrmPayBill> first = bill;
    list->btnSave->click();
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    QList<TfrmPayBill*> bills;
    // Counts the open payment windows: exactly one may remain, and it must show the same payment.
    for (TFormBase* child : f->ChildForms())
        if (auto* b = qobject_cast<TfrmPayBill*>(child))
            bills << b;
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills.first()->edtBillID->text(), number);
    EXPECT_EQ(bills.first()->lblBillStatus->text(), "未入帐");
}

TEST_F(FinanceEntries, PayablesBalanceTableOpensTheLedgerOfItsRow)
{
    ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"P01", "100"}}), PayMonthData::SaveResult::Saved);
    ASSERT_TRUE(PayMonthData::PostOpeningBalances("202605"));
    postStockIn();
    // Switched off before the payment is posted below, as the posting runs under the global
    // settings.
    gSettings.OptAutoVoucher = false;
    // Pays 25 of what is owed to P01, so the ledger has a payment to show beside the stock-in of
    // 60.
    InsertRow("Pay", {{"PayID", "PAY0001"}, {"ProviderID", "P01"}, {"Total", QVariant::fromValue(Money::fromString("25"))},
                      {"PrePay", QVariant::fromValue(Money::fromString("0"))}, {"PayDate", QDate::currentDate()},
                      {"ISPrePay", 0}, {"State", QStringLiteral("未入帐")}});
    MsgRecorder msgs;
    ASSERT_TRUE(TUPayBill().PostBill("PAY0001", true)) << msgs.last().toStdString();

    TMainForm* f = makeForm();
    f->show();
    grant("RepPayMonthReport", "明细帐");
    f->RunEntry(entry("actPayMonthReport"));
    auto* table = f->findChild<TfrmMonthReportPay*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->FunctionId, "RepPayMonthReport");
    int row = -1;
    for (int r = table->grdData->FixedRows(); r < table->grdData->RowCount(); ++r)
        if (table->grdData->Cells(0, r).trimmed() == "P01")
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(table->grdData->Cells(1, row), "宏达鞋业");
    table->grdData->SetCurrentCell(0, row);

    // 明细帐 opens nothing without the ledger's function.
    table->btnConfirm->click();
    EXPECT_EQ(f->findChild<TfrmProviderList*>(), nullptr);
    // The button on the balance table opens a window with a function of its own, so the right 明细帐
    // alone is not enough; once ProviderList is granted, the same click works.
    grant("ProviderList", "打印");
    table->btnConfirm->click();
    auto* ledger = f->findChild<TfrmProviderList*>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->FunctionId, "ProviderList");
    EXPECT_EQ(ledger->ProviderId(), "P01");
    bool stockIn = false, payment = false;
    for (int r = ledger->grdData->FixedRows(); r < ledger->grdData->RowCount(); ++r) {
        // Column 2 holds the bill number, column 5 the amount of a stock-in and column 4 that of a
        // payment. The flags are gathered over all rows, so the order of the ledger lines does not
        // matter.
        stockIn = stockIn || (ledger->grdData->Cells(2, r) == "IN0001" && ledger->grdData->Cells(5, r) == "60.00");
        payment = payment || (ledger->grdData->Cells(2, r) == "PAY0001" && ledger->grdData->Cells(4, r) == "25.00");
    }
    EXPECT_TRUE(stockIn);
    EXPECT_TRUE(payment);
    // The ledger opened from the table is closed before the menu entry is tried.
    ledger->close();
    QCoreApplication::processEvents();

    // The menu opens the ledger directly.
    f->RunEntry(entry("actProviderList"));
    ledger = f->findChild<TfrmProviderList*>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->windowTitle(), "应付款明细帐");
}
