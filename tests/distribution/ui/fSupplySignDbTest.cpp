// The shop signing window, opened from the supply bill window's 门店签收 as a
// child of the program's frame, on the delivered function tree and layouts.

#include "SupplyBillWindowFixture.h"
#include "../SupplySignFixture.h"
#include "../../retail/ui/RetailWindowOpener.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "SupplySignData.h"
#include "ZEdit.h"
#include "fSupplySign.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

// Drives the shop signing window through the supply bill window, so both windows and the stored
// bill are checked together. The fixture puts stock in location 101 and installs its own window
// opener. Each test then enters, audits and issues a bill, since signing starts from an issued
// one, grants rights on SignShop and presses SpeedButton1. The same btnSign signs and unsigns, its
// caption showing which step comes next. Results are read from the recorded messages, the window's
// fields and the stock held at shop 102.
class TfrmSupplySignTest : public SupplyBillWindow {
protected:
    void SetUp() override
    {
        // The base set-up may skip the test. Stopping here then leaves m_previous null and the
        // opener uninstalled, and TearDown copes with both.
        SupplyBillWindow::SetUp();
        if (IsSkipped())
            return;
        stock("M1", "101", "10", {{"Model", QStringLiteral("红")}});
        stock("M2", "101", "10", {{"Model", QStringLiteral("蓝")}});
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '102')"));
        // None of these rights names the signing. The first press of SpeedButton1 is refused with
        // them, and the later one succeeds after a grant on SignShop with this text unchanged.
        w->RightsText = QStringLiteral("新单,保存,格式,确认审核");
        m_previous = SetWindowOpener(&opener);
    }
    void TearDown() override
    {
        {
            // The child windows go while the opener is still installed and the base fixture is
            // still up. The recorder lives just for this block, so messages raised by closing
            // don't reach the screen.
            MsgRecorder quiet;
            opener.freeAll();
        }
        SetWindowOpener(m_previous);
        SupplyBillWindow::TearDown();
    }
    // A bill of A01 x 5 and B02 x 3 from 101 to the shop 102, entered, audited and issued.
    QString issuedBill()
    {
        const QString poid = enterAuditedBill();
        // EXPECT is used because ASSERT macros return without a value and can't be used in a
        // function that returns a string.
        EXPECT_FALSE(SupplySignData::Issue({poid, QDate::currentDate(), QStringLiteral("李四"), QString()}).isEmpty());
        return poid;
    }
    static QString shopStock(const char* matId)
    {
        // SUM over no rows is NULL in SQL, so the "0" expectations rely on the conversion reading
        // a shop without stock as zero. Going through Money also lets the tests write plain "5"
        // whatever decimals the column carries.
        return Money::fromString(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND "
                                                              "LocateID = '102'"),
                                               {QString::fromLatin1(matId)}))
            .toPlainString();
    }
    RetailWindowOpener opener;
    // The opener found at set-up, put back at the end so that later tests don't reach this
    // fixture's opener after it is destroyed.
    WindowOpener* m_previous = nullptr;
};

TEST_F(TfrmSupplySignTest, OpensFromTheSupplyBillSignsAndUndoes)
{
    const QString poid = issuedBill();

    // Without any grant on the function nothing opens.
    msgs.clear();
    w->SpeedButton1->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("对不起,你没有操作本功能的权限!"));
    EXPECT_FALSE(SupplySignWindow());
    EXPECT_TRUE(opener.opened.isEmpty());

    grant(QStringLiteral("SignShop"), QStringLiteral("确认签收,撤消签收"));
    w->SpeedButton1->click();
    TfrmSupplySign* s = SupplySignWindow();
    ASSERT_TRUE(s);
    EXPECT_EQ(opener.last<TfrmSupplySign>(), s);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("配货单签收"));
    EXPECT_TRUE(HasButtonRight(s->RightsText, QStringLiteral("确认签收"))) << qPrintable(s->RightsText);
    EXPECT_TRUE(s->PanelFilter->isHidden());
    EXPECT_EQ(s->edtPOID->text(), poid);
    EXPECT_EQ(s->edtLocateID->text(), QStringLiteral("101"));
    EXPECT_EQ(s->dtpBegin->date(), QDate(2000, 1, 1));
    EXPECT_EQ(s->cbxSignState->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(s->cbxState->currentText(), QStringLiteral("全部"));
    ASSERT_EQ(s->BillModel()->rowCount(), 1);
    EXPECT_EQ(s->LineModel()->rowCount(), 2);
    QStringList titles;
    // Gathers the titles a user can see: a column counts if it is marked visible and its field is
    // found in the grid.
    for (const DataGridColumn& c : s->dbgrdBill->columns())
        if (c.visible && s->dbgrdBill->columnOfField(c.fieldName) >= 0)
            titles << c.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("签收状态")) && !titles.contains(QStringLiteral("签发状态")))
        << qPrintable(titles.join(','));
    // 5 of A01 and 3 of B02 make 8.
    EXPECT_EQ(s->dbgrdList->footerValue(QStringLiteral("Qty")), QStringLiteral("8.00"));
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("签收"));
    EXPECT_EQ(s->edtSignNM->text(), QStringLiteral("李四"));

    // A second press shows the same window.
    w->SpeedButton1->click();
    EXPECT_EQ(SupplySignWindow().data(), s);
    EXPECT_EQ(opener.opened.size(), 1);

    msgs.clear();
    s->edtSignDes->setText(QStringLiteral("王五"));
    s->btnSign->click();
    ASSERT_TRUE(msgs.last().startsWith(QStringLiteral("当前配送单已生成进货单："))) << qPrintable(msgs.last());
    EXPECT_EQ(msgs.messages.first().text, QStringLiteral("确定签收当前配货单吗?(将自动生成门店进货单)"));
    // The message ends with the number of the receipt just made. Cutting off the fixed text leaves
    // that number, which must match Matinid on the bill and is used again for the undo.
    const QString no = msgs.last().mid(QStringLiteral("当前配送单已生成进货单：").size());
    EXPECT_EQ(LookupFieldValue("Supply", "POID", poid, "Matinid").trimmed(), no);
    EXPECT_EQ(shopStock("M1"), QStringLiteral("5"));
    EXPECT_EQ(shopStock("M2"), QStringLiteral("3"));
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("撤消签收"));
    EXPECT_FALSE(s->edtSignDes->isEnabled());
    EXPECT_EQ(s->edtSignDes->text(), QStringLiteral("王五"));

    msgs.clear();
    s->btnSign->click();
    EXPECT_EQ(msgs.messages.first().text, QStringLiteral("确定撤消当前配货单的签收吗?(将撤消进货单:") + no + ")");
    EXPECT_EQ(msgs.last(), QStringLiteral("当前配送单撤消签收成功"));
    // The undo takes the 5 pieces back out of the shop and removes the receipt's MatIN row.
    EXPECT_EQ(shopStock("M1"), QStringLiteral("0"));
    EXPECT_FALSE(KeyValueExists("MatIN", "MatIOID", no));
    EXPECT_EQ(s->btnSign->text(), QStringLiteral("签收"));
}

TEST_F(TfrmSupplySignTest, TheButtonRefusesBeforeItAsks)
{
    issuedBill();
    grant(QStringLiteral("SignShop"), QStringLiteral("确认签收"));
    w->SpeedButton1->click();
    TfrmSupplySign* s = SupplySignWindow();
    ASSERT_TRUE(s);

    // "签收" alone is no right to sign.
    const QString granted = s->RightsText;
    s->RightsText = QStringLiteral("-1;签收");
    msgs.clear();
    s->btnSign->click();
    // A single message means the refusal came before any question.
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("你无此按钮的权限!"));

    // The re-check the option asks for holds the signing back.
    s->RightsText = granted;
    gSettings.OptMustCheckSupply = true;
    int rechecks = 0;
    // The callback captures the local counter by reference, so it is valid just while this test
    // body runs.
    s->SupplyRecheck = [&] {
        ++rechecks;
        return false;
    };
    msgs.clear();
    s->btnSign->click();
    EXPECT_EQ(rechecks, 1);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(shopStock("M1"), QStringLiteral("0"));

    // Answered No, nothing is signed.
    s->SupplyRecheck = [&] { return ++rechecks > 0; };
    msgs.answers = {IDNO};
    s->btnSign->click();
    // The counter goes from 1 to 2, so the re-check passes and the question is reached. That
    // question is also the last message, so no result message followed the No.
    EXPECT_EQ(rechecks, 2);
    EXPECT_EQ(msgs.last(), QStringLiteral("确定签收当前配货单吗?(将自动生成门店进货单)"));
    EXPECT_EQ(shopStock("M1"), QStringLiteral("0"));
}
