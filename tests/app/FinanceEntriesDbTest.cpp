// The payables and receivables records as the program opens them, on the
// delivered rows of a fresh database: menu, function tree and rights, and the
// built-in print layout of the prepayment.

#include "GeneralRoutines.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "ReportPdf.h"
#include "Schema.h"
#include "WindowOpener.h"
#include "fPrePayBill.h"
#include "fRecAdjust.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class FinanceEntries : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        gSettings.OptAllowBillAuto = true;
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "东方商场"}});
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("Subject", {{"SubjectID", "5501"}, {"TreeID", "99"}, {"Name", "经营费用"}});
    }
    static const MainMenuEntry& recAdjustEntry()
    {
        const MainMenuEntry* e = FindMainMenuEntry(QStringLiteral("actRecAdjust"));
        EXPECT_TRUE(e);
        return *e;
    }
};

} // namespace

TEST_F(FinanceEntries, ReceivablesAdjustmentOpensFromTheMenuWithItsRights)
{
    bool listed = false;
    for (const MenuGroup& g : MainMenus())
        if (g.caption == QStringLiteral("应付管理"))
            listed = g.entryNames.contains(QStringLiteral("actRecAdjust"));
    EXPECT_TRUE(listed);

    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    // Without the right the window is refused.
    f->RunEntry(recAdjustEntry());
    EXPECT_EQ(f->findChild<TfrmRecAdjust*>(), nullptr);
    EXPECT_GE(msgs.count(), 1);

    grant("RecAdjust", "新单,保存,确认入帐");
    msgs.clear();
    f->RunEntry(recAdjustEntry());
    auto* w = f->findChild<TfrmRecAdjust*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FunctionId, "RecAdjust");
    EXPECT_EQ(w->lblBillStatus->text(), "新单");
    EXPECT_TRUE(w->edtShortNm->text() == "000");
    w->edtShortNm->setText("C01");
    w->edtSubjectID->setText("5501");
    w->edtTotal->setText("100");
    w->btnSave->click();
    EXPECT_EQ(w->edtID->text(), "调收0001");
    EXPECT_EQ(w->lblBillStatus->text(), "已保存,未入帐!");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", "调收0001", "State"), "已入帐");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "调收0001", "Des"), "应收帐款调整生成记录");
    // 新单 is granted by its own name only.
    w->btnNew->click();
    EXPECT_EQ(w->lblBillStatus->text(), "新单");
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
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", no, "ISPrePay"), "1");
    RptReport report;
    ASSERT_TRUE(w->PrepareReport(report));
    EXPECT_TRUE(report.fileName().isEmpty());
    const QString text = ReportPdfText(report);
    EXPECT_TRUE(text.contains(no)) << text.toStdString();
    EXPECT_TRUE(text.contains("300.00")) << text.toStdString();
    EXPECT_TRUE(text.contains(AmountToChinese("300.00"))) << text.toStdString();
}
