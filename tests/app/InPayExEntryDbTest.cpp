// The provider statement as the program opens it from 统计报表, on the
// delivered rows of a fresh database: the menu entry and its rights, the
// delivered columns with their sums over posted stock-in, fee and payment
// rows, the built-in print read back from the preview's PDF, and the fee bill
// opened from its line.

#include "DataGrid.h"
#include "FormStyle.h"
#include "InPayExData.h"
#include "InPayExModel.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "Money.h"
#include "PreviewPdf.h"
#include "UInBill.h"
#include "UInBillFee.h"
#include "UPayBill.h"
#include "ZEdit.h"
#include "fINBillFee.h"
#include "fInPayEx.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class InPayExEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InPayExEntryTest");
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"CostPrice", 8}});
    }
    void TearDown() override
    {
        if (!IsSkipped())
            WriteTemplatePath(InPayExData::Caption, QString());
        MainWindowTest::TearDown();
    }
    static QVariant money(const char* text) { return QVariant::fromValue(Money::fromString(QString::fromLatin1(text))); }
};

} // namespace

TEST_F(InPayExEntry, TheStatementOpensFromTheMenuBuildsPrintsAndOpensTheFeeBill)
{
    const QDate today = QDate::currentDate();
    InsertRow("MatIN", {{"MatIOID", "IN0001"}, {"ProviderID", "P01"}, {"LocateID", "101"}, {"FillDate", today},
                        {"State", QStringLiteral("未入帐")}});
    InsertRow("MatINList", {{"MatIOID", "IN0001"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", money("6")},
                            {"Size1", money("6")}, {"Price", money("10")}, {"Total", money("60")},
                            {"InTotal", money("60")}});
    ASSERT_TRUE(TUInBill().PostBill("IN0001", true));
    InsertRow("MatIN", {{"MatIOID", "F0001"}, {"ProviderID", "P01"}, {"LocateID", "101"}, {"FillDate", today},
                        {"State", QStringLiteral("未入帐")}, {"IsNotSale", QStringLiteral("√")}, {"PayTotal", money("0")}});
    InsertRow("MatINList", {{"MatIOID", "F0001"}, {"MatID", "M1"}, {"Total", money("15")}});
    ASSERT_TRUE(TUInBillFee().PostBill("F0001", true));
    InsertRow("Pay", {{"PayID", "Pay0001"}, {"ProviderID", "P01"}, {"PayDate", today}, {"Total", money("50")},
                      {"ISPrePay", 0}, {"State", QStringLiteral("未入帐")}});
    ASSERT_TRUE(TUPayBill().PostBill("Pay0001", true));

    const MainMenuEntry* entry = FindMainMenuEntry("actInPayEx");
    ASSERT_TRUE(entry);
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    // Refused without the function's right.
    f->RunEntry(*entry);
    EXPECT_EQ(f->findChild<TfrmInPayEx*>(), nullptr);

    grant(InPayExData::Function, "打印,显示单价");
    grant("InBillFee", "保存");
    f->RunEntry(*entry);
    auto* w = f->findChild<TfrmInPayEx*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FunctionId, "RepInPayEx");
    QStringList shown;
    for (int c : w->DBGrdData->visibleColumns())
        shown << w->DBGrdData->fieldName(c);
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames(InPayExData::LayoutId));
    ASSERT_FALSE(shown.isEmpty());

    w->edtCustomerid->setText("P01");
    QTest::keyClick(w->edtCustomerid, Qt::Key_Return);
    QStringList kinds;
    for (const InPayExData::Line& l : w->Lines->lines())
        kinds << l.Summary + ' ' + l.MatIOID;
    // Bills of one day by number, then the payments.
    EXPECT_EQ(kinds, (QStringList{"承上 ", "费用 F0001", "进货 IN0001", "付款 Pay0001", "结余 "}));
    EXPECT_EQ(w->GetFooterValue("Total"), "75.00");
    EXPECT_EQ(w->GetFooterValue("PayTotal"), "50.00");
    EXPECT_EQ(w->Lines->lines().last().MustPayLeft, Money::fromInt(25));

    // 打印 previews the built-in layout.
    const QString text = PreviewPdfText([&w] { w->btnPrint->click(); });
    const QString flat = QString(text).remove(' ');
    EXPECT_TRUE(flat.contains("供应商对帐明细表")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("供应商：宏达鞋业")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("IN0001")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("75.00")) << qPrintable(text);

    // A double-click on the fee line opens the fee bill under its own function.
    for (int r = 0; r < w->Lines->rowCount(); ++r)
        if (w->Lines->line(r)->Summary == InPayExData::FeeBill)
            w->DBGrdData->view()->setCurrentIndex(w->Lines->index(r, 1));
    w->DBGrdDataDblClick();
    auto* fee = f->findChild<TfrmInBillFee*>();
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->FunctionId, "InBillFee");
    EXPECT_EQ(fee->edtMatIoID->text(), "F0001");
    fee->Modified = false;
}
