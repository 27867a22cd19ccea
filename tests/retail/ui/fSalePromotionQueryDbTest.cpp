// The cashier's counter discounts and promotion plans through the windows on
// a fresh database: the "打折" panel, the one-field dialog, the plan dialog
// with the delivered layout and what its choice does to the sale.

#include "DataGrid.h"
#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "RetailWindowOpener.h"
#include "Schema.h"
#include "SqlServices.h"
#include "fInput.h"
#include "fPosBillDOS.h"
#include "fSalePromotionQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the sale window and its discount dialogs with simulated keys and clicks, against one
// seeded item priced 200, one promotion plan and an operator limit of 80. Each test puts two lines
// of that item on the bill and compares the line totals after each choice. Dialogs that would wait
// for a person are answered through the window's ExecDialog hook, which has to be set before the
// call that raises the dialog. Settings, login and gDialog are globals shared with the windows, so
// a value set in one step carries into the next.
Money uiMoney(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

} // namespace

class SalePromotionWindowsTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // These switches are global, so they are pinned here; the expected totals are plain price
        // times rate, such as 200 × 85% = 170.
        gSettings.OptBarcodeID = false;
        gSettings.OptCustDiscount = false;
        gSettings.OptRound = false;
        // The same place is tied to plan P01 in LocateSP below.
        gLogin.HomeLocateId = QStringLiteral("101");
        // The rate is the percentage still to be paid, so 80 is a floor: 75 is refused and 85 is
        // accepted.
        ExecuteSQL(QStringLiteral("UPDATE Usr SET Discount = ? WHERE UsrID = ?"), {uiMoney("80").toVariant(), "007"});
        InsertRow("MMF", {{"MatID", "000101"}, {"Code", "A100"}, {"KeyMatID", "000101"}, {"Name", "衬衫"},
                          {"Model", "白"}, {"Unit", "件"}, {"QuotePrice", uiMoney("200").toVariant()},
                          {"RetailPrice", uiMoney("200").toVariant()}});
        // The plan runs from yesterday to tomorrow, so it is current on whatever day the test
        // runs.
        const QDateTime now = QDateTime::currentDateTime();
        // With ValueX 1 a bill of two pieces reaches the plan; ValueY 90 is the rate its dialog
        // offers.
        InsertRow("SalePromotion", {{"POID", "P01"}, {"SalePromotionType", "数量促销"}, {"ValueXType", "件"},
                                    {"ValueX", uiMoney("1").toVariant()}, {"ValueY", uiMoney("90").toVariant()},
                                    {"OffSale", 0}, {"BeginDate", now.addDays(-1)}, {"EndDate", now.addDays(1)}});
        InsertRow("LocateSP", {{"POID", "P01"}, {"LocateID", "101"}});
        InsertRow("SalePromotionMMF", {{"POID", "P01"}, {"Code", "G01"}, {"Name", "围巾"}, {"Model", "红"}});
        // The accepted rate is remembered in the registry, which a fresh database does not reset,
        // so a value left by an earlier run is removed here.
        const QString key = gSettings.RegBasePath + QStringLiteral("\\POS打折系数");
        RegDeleteValue(RegRoot::CurrentUser, key, TfrmPosBillDOS::Caption());
    }
    void TearDown() override
    {
        // The window goes before the base class tears down. Deleting null is harmless when the
        // test was skipped or never opened one.
        delete window;
        GoodsPicker() = m_picker;
        RetailWindowTest::TearDown();
    }
    // Taken when the fixture is built, before a test can replace the process-wide picker; TearDown
    // puts it back.
    GoodsPickerFn m_picker = GoodsPicker();
    // Enters the item twice the way a cashier does, by code and Enter, which gives two lines of
    // 200. It returns void because ASSERT_EQ needs that.
    void openWithTwoLines()
    {
        window = new TfrmPosBillDOS;
        window->show();
        for (int i = 0; i < 2; ++i) {
            window->edtMatCode->setText(QStringLiteral("A100"));
            QTest::keyClick(window->edtMatCode, Qt::Key_Return);
        }
        ASSERT_EQ(window->Sale().Lines.size(), 2);
    }
    // Reads the line totals in bill order, so a comparison also shows how a whole-bill discount
    // was spread over the lines.
    QList<Money> totals() const
    {
        QList<Money> t;
        for (const PosLine& l : window->Sale().Lines)
            t << l.Total;
        return t;
    }
    // The plan dialog answered by act, which sees it shown.
    void choosePlan(const std::function<void(TfrmSalePromotionQuery&)>& act)
    {
        // The hook stays on the window after this call, but act is held by reference and lives
        // only as long as the call.
        window->ExecDialog = [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmSalePromotionQuery*>(d);
            EXPECT_NE(dlg, nullptr);
            // EXPECT_NE records the failure and goes on, so null still has to be caught before the
            // dialog is used; 0 is QDialog::Rejected.
            if (!dlg)
                return 0;
            // Shown without exec, so no nested event loop blocks the test, while the visibility
            // checks and key events still work.
            dlg->show();
            act(*dlg);
            return dlg->result();
        };
        window->PromotionChoice();
    }

    MsgRecorder msgs;
    TfrmPosBillDOS* window = nullptr;
};

TEST_F(SalePromotionWindowsTest, DiscountPanelAndFixedTotal)
{
    openWithTwoLines();
    EXPECT_EQ(window->UserMaxDiscount, uiMoney("80"));
    window->ShowDiscountPanel(QStringLiteral("75"));
    EXPECT_TRUE(window->pnlDiscount->isVisible());
    // Space pressed in the rate box ticks the check box beside it.
    QTest::keyClick(window->edtDiscount, Qt::Key_Space);
    EXPECT_TRUE(window->chkDiscount->isChecked());
    QTest::keyClick(window->edtDiscount, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "折扣不能小于操作员可用折扣80");
    EXPECT_TRUE(window->pnlDiscount->isVisible());
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("200"), uiMoney("200")}));

    window->edtDiscount->setText(QStringLiteral("85"));
    QTest::keyClick(window->edtDiscount, Qt::Key_Return);
    EXPECT_FALSE(window->pnlDiscount->isVisible());
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("170"), uiMoney("170")}));
    EXPECT_EQ(window->lblTotalSum->text(), "340.00");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + QStringLiteral("\\POS打折系数"),
                            TfrmPosBillDOS::Caption()),
              "85");

    // The fixed total through the one-field dialog, answered with Enter.
    window->ExecDialog = [](QDialog* d) {
        auto* input = qobject_cast<TfrmInput*>(d);
        EXPECT_NE(input, nullptr);
        if (!input)
            return 0;
        EXPECT_EQ(input->windowTitle(), "打折窗口");
        // The dialog starts from the current bill total, 170 + 170.
        EXPECT_EQ(input->edtInput->text(), "340.00");
        input->show();
        input->edtInput->setText(QStringLiteral(" 330 "));
        QTest::keyClick(input->edtInput, Qt::Key_Return);
        return input->result();
    };
    window->WholeFixedTotal();
    // The blanks typed around 330 are trimmed before the value is handed on.
    EXPECT_EQ(gDialog.PickedValue, "330");
    // The two lines were equal at 170, so the new total is split evenly: 330 / 2 = 165.
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("165"), uiMoney("165")}));
    // Esc answers nothing.
    window->ExecDialog = [](QDialog* d) {
        d->show();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    };
    window->LineFixedTotal();
    // A declined dialog leaves 2 here, a confirmed one leaves 1.
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("165"), uiMoney("165")}));
}

// The steps share one bill, so their order matters: the totals stay 200 after the refused rate,
// fall to 180 with the plan, and stay 180 through the steps that give no promotion.
TEST_F(SalePromotionWindowsTest, PlanDialogChoices)
{
    openWithTwoLines();
    // A rate the cashier typed is bounded; the plan's own is not.
    choosePlan([this](TfrmSalePromotionQuery& dlg) {
        QStringList fields;
        for (const DataGridColumn& c : dlg.grdDataOK->columns())
            fields << c.fieldName;
        EXPECT_EQ(fields.mid(0, 3), (QStringList{"POID", "SalePromotionType", "BeginDate"}));
        EXPECT_EQ(dlg.grdDataOK->columns()[0].title, "计划单号");
        // The first grid lists the running plans, the second only those the bill reaches. P01 is
        // in both until its threshold is raised further down.
        EXPECT_EQ(dlg.grdDataNow->model()->rowCount(), 1);
        EXPECT_EQ(dlg.grdDataOK->model()->rowCount(), 1);
        EXPECT_EQ(dlg.edtQtyAll->text(), "2.00");
        EXPECT_TRUE(dlg.rbnDiscount1->isVisible());
        EXPECT_FALSE(dlg.rbnCash->isVisible());
        EXPECT_EQ(dlg.edtDiscount1->text(), "90");
        EXPECT_EQ(dlg.edtGifts->itemText(0), "G01->围巾 红");
        EXPECT_EQ(dlg.edtGoods->itemText(0), "相同商品");
        // The gift grid takes goods in memory: a typed code, then the picker.
        QAbstractItemModel* gifts = dlg.grdB->model();
        ASSERT_EQ(gifts->rowCount(), 2);
        // An unknown code is refused with a message, while a known one is found whatever its case
        // and adds a fresh row below, taking the grid from 2 rows to 3.
        gifts->setData(gifts->index(1, 0), QStringLiteral("X9"));
        EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
        gifts->setData(gifts->index(1, 0), QStringLiteral("a100"));
        EXPECT_EQ(gifts->index(1, 1).data().toString(), "衬衫");
        EXPECT_EQ(gifts->index(1, 4).data().toString(), "100");
        EXPECT_EQ(gifts->rowCount(), 3);
        // The same code picked twice is kept as two gifts: they fill rows 2 and 3 and a new row
        // follows, which makes 5.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList{"A100", "A100"}; };
        dlg.grdB->view()->setCurrentIndex(gifts->index(2, 0));
        QTest::keyClick(dlg.grdB->view(), Qt::Key_F2);
        EXPECT_EQ(gifts->rowCount(), 5);
        EXPECT_EQ(gifts->index(3, 0).data().toString(), "A100");
        // The cashier hands no rights: only a super user prints, and only a chosen plan.
        dlg.N11Click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        gLogin.IsSuperUser = true;
        // Without a current row there is no plan number to print, so even a super user is turned
        // away.
        dlg.grdDataNow->view()->setCurrentIndex({});
        dlg.N11Click();
        EXPECT_EQ(msgs.last(), "订单号为空，请先保存后再打印!");
        // The login is global, so the super user mark is taken back before the rate is tried as an
        // ordinary operator.
        gLogin.IsSuperUser = false;
        dlg.edtDiscount1->setText(QStringLiteral("70"));
        QTest::keyClick(dlg.edtDiscount1, Qt::Key_Return);
    });
    EXPECT_EQ(msgs.last(), "折扣不能小于操作员可用折扣80");
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("200"), uiMoney("200")}));
    EXPECT_EQ(window->Sale().PromoKind, "整单打折");

    choosePlan([](TfrmSalePromotionQuery& dlg) { dlg.btnConfirm->click(); });
    // The offered 90 is confirmed unchanged: 200 × 90% = 180. The reduction goes into the line
    // total and the unit price stays 200.
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("180"), uiMoney("180")}));
    EXPECT_EQ(window->Sale().Lines[0].Price, uiMoney("200"));

    // Esc: no promotion and the sale stays.
    choosePlan([](TfrmSalePromotionQuery& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
    EXPECT_TRUE(window->Sale().PromoKind.isEmpty());
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("180"), uiMoney("180")}));

    // No plan the bill reaches: confirming gives no promotion.
    ExecuteSQL(QStringLiteral("UPDATE SalePromotion SET ValueX = ?"), {uiMoney("99").toVariant()});
    choosePlan([](TfrmSalePromotionQuery& dlg) {
        // The plan is still current, but two pieces fall short of the raised threshold of 99.
        EXPECT_EQ(dlg.grdDataOK->model()->rowCount(), 0);
        EXPECT_EQ(dlg.grdDataNow->model()->rowCount(), 1);
        dlg.btnConfirm->click();
    });
    // The dialog counts as confirmed although no promotion came out of it, so this flag alone does
    // not tell that one applies.
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_TRUE(window->Sale().PromoKind.isEmpty());
    EXPECT_EQ(totals(), (QList<Money>{uiMoney("180"), uiMoney("180")}));

    // A new bill forgets the promotion.
    window->Sale().PromoKind = QStringLiteral("赠送商品");
    // The step before left both places empty, so they are filled by hand; otherwise the checks
    // after NewBill would prove nothing.
    gDialog.PromotionKind = QStringLiteral("赠送商品");
    window->NewBill();
    EXPECT_TRUE(window->Sale().PromoKind.isEmpty());
    EXPECT_TRUE(gDialog.PromotionKind.isEmpty());
}

// After a gift plan is confirmed, the next goods entered join the bill free of charge, so the sum
// stays 200 + 200 + 0 = 400.
TEST_F(SalePromotionWindowsTest, GiftLinesAfterAGiftPlan)
{
    // The plan has to be changed before the dialog opens, since its type decides which choice is
    // ticked.
    ExecuteSQL(QStringLiteral("UPDATE SalePromotion SET SalePromotionType = ?, ValueY = ?"),
               {QStringLiteral("赠商品促销"), uiMoney("0").toVariant()});
    openWithTwoLines();
    choosePlan([](TfrmSalePromotionQuery& dlg) {
        EXPECT_TRUE(dlg.rbnGoods->isChecked());
        EXPECT_TRUE(dlg.edtPrice1->isVisible());
        dlg.btnConfirm->click();
    });
    EXPECT_EQ(window->Sale().PromoKind, "赠送商品");
    window->edtMatCode->setText(QStringLiteral("A100"));
    QTest::keyClick(window->edtMatCode, Qt::Key_Return);
    // ASSERT rather than EXPECT, because the next lines index the third line of the bill.
    ASSERT_EQ(window->Sale().Lines.size(), 3);
    EXPECT_EQ(window->Sale().Lines[2].Total, Money());
    EXPECT_EQ(window->Sale().Lines[2].Des, "赠送商品");
    EXPECT_EQ(window->lblTotalSum->text(), "400.00");
}
