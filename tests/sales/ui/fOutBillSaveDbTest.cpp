// Saving, audit, posting and packing through the stock-out bill window.

#include "../OutBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Registry.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fOutBill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Records the keyed openings instead of opening; names in `registered` count as bound.
class RecordingOpener : public WindowOpener {
public:
    QStringList registered;
    QStringList opened; // "name:key|key"
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        // One name and its keys become one string, so BoxBill with the key K1 is recorded as
        // "BoxBill:K1" and tests can compare whole lists in order.
        opened << name + QLatin1Char(':') + keys.join(QLatin1Char('|'));
        return nullptr;
    }
    bool HasKeyedForm(const QString& name) const override { return registered.contains(name); }
    bool OpenEntry(const QString& entryName) override
    {
        opened << QStringLiteral("entry ") + entryName;
        return true;
    }
};

// Every button of the window this file drives.
const QString kAllRights = QStringLiteral("新单,保存,审核,确认入帐,扫描装箱,装箱差异,格式");

} // namespace

// Drives one stock-out bill window against the fixture's database. SetUp prepares settings, goods
// M1, its stock and the operator's warehouse scope; a test then calls openWindow, fills a bill
// through enterBill and clicks the real buttons. Results are read back from the tables as well as
// from the window.
class TfrmOutBillSaveDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        // A skip raised in the base SetUp ends just that function, so this one must return too
        // before it touches settings or tables.
        if (IsSkipped())
            return;
        // Registry paths are moved under a key of this test's own. This comes first because the
        // write below builds its path from RegBasePath.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillSaveTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillSaveTest\\FormFormat\\");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\出货单", "自动拆分条码", "0");
        gSettings.OptSalePriceType = QStringLiteral("PRICE");
        gSettings.OptAllowcostSale = true;
        gSettings.OptAllowBillAuto = true;
        InsertRow("OutType", {{"OutTypeID", "01"}, {"TreeID", "101"}, {"Name", "批发出货"}});
        ExecuteSQL("UPDATE MMF SET QuotePrice = 100, CostPrice = 50, RetailPrice = 120 WHERE MatID = 'M1'");
        // These 100 pieces are the starting point of the posting test: two bills of three pieces
        // take the stock to 97 and then 94.
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"}, {"Qty", 100}});
        // Operator 007 may work in warehouse 101 through this row; without it a save is refused as
        // out of scope.
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
        previous = SetWindowOpener(&opener);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no window was made.
        if (w) {
            MsgRecorder quiet;
            // The unsaved mark is cleared before the window goes, and the local recorder takes
            // messages raised meanwhile, so that leftovers of a test do not disturb its end.
            w->Modified = false;
            w.reset();
        }
        SetWindowOpener(previous);
        OutBillFixture::TearDown();
    }
    void openWindow()
    {
        // On a second call the new window is built first and the old one destroyed afterwards, so
        // both exist for a moment.
        w = std::make_unique<TfrmOutBill>();
        w->RightsText = kAllRights;
        w->show();
    }
    // A new bill of customer C01 with three pieces of A1 in size 2.
    void enterBill()
    {
        w->edtCustomerID->setText("C01");
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        // Code goes in before the size, so the row already stands for goods A1 when the quantity
        // arrives. Each cell is made current before its value is set, as it would be when typed in
        // the grid.
        for (const auto& [field, text] : {std::pair{"Code", "A1"}, {"Size2", "3"}}) {
            w->SetCurrent(row, QString::fromLatin1(field));
            w->qryList->setValue(row, QString::fromLatin1(field), QString::fromLatin1(text));
        }
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    // Empty as long as the bill has not been saved, which the tests use to tell that a save gave
    // it a number.
    QString number() const { return w->qryBill->value(0, "MatIOID").toString().trimmed(); }
    static QString stockOf(const char* locate)
    {
        // Sums over all stock rows of M1 in the warehouse, whatever their colour. Passing through
        // Money gives plain text such as "97" for comparison.
        return Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1' AND LocateID = ?",
                                               {QString::fromLatin1(locate)}))
            .toPlainString();
    }

    // Declared before the window, so that it is destroyed after it: members go in reverse order
    // and the window may still reach the opener.
    RecordingOpener opener;
    WindowOpener* previous = nullptr;
    std::unique_ptr<TfrmOutBill> w;
};

TEST_F(TfrmOutBillSaveDbTest, ARedBillIsSavedNegativeShownPositiveAndSavedAgainOnce)
{
    // A warehouse other than 101 is set before the window opens, so the check after the save can
    // show that saving leaves the login's warehouse as it was.
    gLogin.CurrentLocateId = "102";
    openWindow();
    w->SetRedBill(true);
    w->btnNew->click();
    enterBill();
    w->edtPayTotal->setText("50");
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString no = number();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    // Stored negative, shown positive; the receipt shown as stored.
    EXPECT_EQ(SQLFirstValue("SELECT Size2 FROM MatOutList WHERE MatIOID = ?", {no}).toDouble(), -3);
    EXPECT_EQ(SQLFirstValue("SELECT ReceiveTotal FROM MatOut WHERE MatIOID = ?", {no}).toDouble(), -50);
    // Compared as Money, so "3" and "3.00" count as equal.
    EXPECT_EQ(Money::fromString(w->qryList->value(0, "Size2").toString()), Money::fromInt(3));
    EXPECT_EQ(Money::fromString(w->edtPayTotal->text()), Money::fromInt(-50));
    // A blank transport became "000".
    EXPECT_EQ(w->edttrantypeID->text(), "000");

    // The window now shows 3 while the table holds -3. Saving again has to turn the sign once more
    // and update the same rows: a missed turn would store 3, and an insert would raise the counts
    // to 2.
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut WHERE MatIOID = ?", {no}).toInt(), 1);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ?", {no}).toInt(), 1);
    EXPECT_EQ(SQLFirstValue("SELECT Size2 FROM MatOutList WHERE MatIOID = ?", {no}).toDouble(), -3);
}

TEST_F(TfrmOutBillSaveDbTest, SavesRefusedBeforeAnythingIsWritten)
{
    openWindow();
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString message;
    };
    const QList<Case> cases{
        {"warehouse out of scope", [] { ExecuteSQL("DELETE FROM LocateSet"); },
         "此仓库不在操作员可操作仓库权限范围内,不能保存!"},
        {"no prefix chosen",
         [this] {
             gSettings.OptUseAutoPre = true;
             w->edtBillPre->clear();
         },
         "请输入单据前缀！"},
        {"blank customer, no lines",
         [this] {
             // Two things are wrong at once here, and the last message is still the one about the
             // empty lines.
             w->edtCustomerID->clear();
             CachedTableModel::Suspend quiet(*w->qryList);
             w->qryList->removeAllRows();
         },
         "出货单内容为空，不能保存!"},
    };
    for (const Case& c : cases) {
        w->btnNew->click();
        enterBill();
        // The spoiling step runs after the bill is entered, so each case starts from a bill that
        // differs from a good one just by what prepare changes.
        c.prepare();
        w->btnSave->click();
        EXPECT_EQ(msgs.last(), c.message) << c.what;
        EXPECT_TRUE(w->IsNewBill) << c.what;
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut").toInt(), 0) << c.what;
        // Puts back what a case took away, so that the next one is refused for its own reason.
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
        gSettings.OptUseAutoPre = false;
    }
    // A bill posted elsewhere since it was shown.
    bill("B1", {{"OutTypeID", "01"}});
    line("B1", "M1", {{"Qty", 1}, {"Size1", 1}});
    w->LoadBill("B1");
    // The update goes past the window, which still holds B1 as it was loaded. The refusal
    // therefore shows that a save goes by the stored state and not by the one on screen.
    ExecuteSQL("UPDATE MatOut SET State = '已入帐' WHERE MatIOID = 'B1'");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "已入帐的单据不能再保存");
}

TEST_F(TfrmOutBillSaveDbTest, TypedNumbersNoAmountHoldsAreRefusedByTheirFieldAndNothingChanges)
{
    openWindow();
    // Twenty nines are a well-formed number that is too large, so they draw the out-of-range
    // message, while "1.2.3" and "-.-" draw the one about not being a number.
    const QString huge = QStringLiteral("99999999999999999999");
    struct Case {
        TZEdit* box;
        QString typed;
        const char* step; // 保存, the return panel's 确认, or a line's code typed
        QString message;
    };
    const QList<Case> cases{
        {w->edtPayTotal, huge, "save", "收款金额\"" + huge + "\"超出数值范围，请重输!"},
        {w->edtExchRate, "1.2.3", "save", "汇率\"1.2.3\"不是数字，请重输!"},
        {w->edtReturnRate, huge, "save", "退货率\"" + huge + "\"超出数值范围，请重输!"},
        {w->edtReturnRate, huge, "panel", "退货率\"" + huge + "\"超出数值范围，请重输!"},
        {w->edtExchMatRate, "-.-", "panel", "换货率\"-.-\"不是数字，请重输!"},
        {w->edtExchMatRate, huge, "line", "换货率\"" + huge + "\"超出数值范围，请重输!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.step);
        w->btnNew->click();
        enterBill();
        // The first line's rate is noted before the bad text is typed; the comparison below proves
        // that a refused rate did not reach existing lines.
        const QString rate = at(0, "ReturnRate");
        if (QString::fromLatin1(c.step) == "panel")
            w->btnReturnSet->click();
        c.box->clear();
        // Real key presses pass through the box's own key handling, which setText would bypass.
        // The assertion after it stops the test if the box dropped a character, since another text
        // would then be tested.
        QTest::keyClicks(c.box, c.typed);
        ASSERT_EQ(c.box->text(), c.typed);
        if (QString::fromLatin1(c.step) == "save") {
            w->btnSave->click();
        } else if (QString::fromLatin1(c.step) == "panel") {
            w->btnReturnSetOK->click();
            // A refused 确认 leaves the panel open for correction; 取消 then closes it before the next
            // case.
            EXPECT_FALSE(w->PanelReturnSet->isHidden());
            w->btnReturnSetCancel->click();
        } else {
            // Here the rate is needed when a code is typed into a second line. The refusal leaves
            // that line's ExchRate empty instead of filling in a wrong or zero rate.
            w->AppendEmptyRow();
            const int row = w->qryList->rowCount() - 1;
            w->SetCurrent(row, QStringLiteral("Code"));
            w->qryList->setValue(row, QStringLiteral("Code"), QStringLiteral("A1"));
            EXPECT_EQ(at(row, "ExchRate"), QString());
        }
        EXPECT_EQ(msgs.last(), c.message);
        EXPECT_EQ(at(0, "ReturnRate"), rate);
        EXPECT_TRUE(w->IsNewBill);
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut").toInt(), 0);
        // The box is made valid again, because a bad text left behind could be refused first in
        // the next case and hide that case's message.
        c.box->setText(QStringLiteral("0"));
        w->Modified = false;
    }
}

TEST_F(TfrmOutBillSaveDbTest, AuditThenPostingAsTheRightsAndOptionsSay)
{
    openWindow();
    // Nothing saved: nothing to post.
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "出货单未审核,不能入帐!");

    // No click on 新单 is needed: the freshly opened window already takes a new bill.
    enterBill();
    w->btnSave->click();
    const QString no = number();
    ASSERT_FALSE(no.isEmpty());

    // With OptOutConfirm an unaudited bill needs "确认审核".
    gSettings.OptOutConfirm = true;
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "出货单必须经过审核才能入帐,请在出货单查询中进行审核!");
    // The refused posting must not have moved any stock.
    EXPECT_EQ(stockOf("101"), "100");

    w->btnCheck->click();
    // Read from the database, so the audit is proved to be stored and not merely shown in the
    // label.
    EXPECT_EQ(OutBillData::StoredState(no), "已审核");
    EXPECT_EQ(w->edtManager->text(), "李四");
    EXPECT_EQ(w->lblState->text(), "已审核");
    EXPECT_FALSE(w->lblState->isHidden());
    EXPECT_FALSE(w->btnCheck->isEnabled());
    // Clicking a disabled button does nothing in Qt, so the handler is called directly to reach
    // its own guard against a second audit. The posting handler is tested the same way below.
    w->btnCheckClick();
    EXPECT_EQ(msgs.last(), "出货单已经审核,不能重复审核!");

    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(OutBillData::StoredState(no), "已入帐");
    // 100 in stock less the three pieces of the bill.
    EXPECT_EQ(stockOf("101"), "97");
    EXPECT_EQ(w->lblState->text(), "已入帐");
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "此出货单已经入帐!");

    // A user holding "确认审核" posts an unaudited bill.
    w->btnNew->click();
    enterBill();
    w->btnSave->click();
    // The right is added after the window is open and the bill saved, and it counts at the next
    // click. OptOutConfirm is still on, so the right alone lets this unaudited bill through.
    w->RightsText = kAllRights + ",确认审核";
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(stockOf("101"), "94");
}

TEST_F(TfrmOutBillSaveDbTest, PackingAndTheOptionsOpenTheirRegisteredWindows)
{
    // Not registered: the two packing buttons stay off.
    openWindow();
    EXPECT_FALSE(w->btnBox->isEnabled());
    EXPECT_FALSE(w->SpeedButton2->isEnabled());
    EXPECT_FALSE(w->btnBox->isHidden());

    // The names are registered before a new window is opened, and that window comes up with both
    // buttons on.
    opener.registered = QStringList{"BoxBill", "SupplySignStockOut"};
    openWindow();
    EXPECT_TRUE(w->btnBox->isEnabled());
    EXPECT_TRUE(w->SpeedButton2->isEnabled());
    bill("K1");
    line("K1", "M1", {{"Qty", 1}, {"Size1", 1}});
    w->LoadBill("K1");

    // Only audited bills are packed when both switches say so.
    ExecuteSQL("UPDATE SoftUserMsg SET ISOutConfirm = 1, IsOutBoxBef = 1 WHERE SoftUserID = '000'");
    w->btnBox->click();
    EXPECT_EQ(msgs.last(), "出货单尚未进行审核,不能开据装箱单!");
    EXPECT_TRUE(opener.opened.isEmpty());
    // ISOutConfirm stays 1, so clearing one of the two switches is enough to pack the unaudited
    // bill K1.
    ExecuteSQL("UPDATE SoftUserMsg SET IsOutBoxBef = 0 WHERE SoftUserID = '000'");
    w->btnBox->click();
    w->SpeedButton2->click();
    // The options need the right to change them.
    w->NSysConfig->trigger();
    // The list ends with the two packing windows, so the options action without the right opened
    // nothing.
    EXPECT_EQ(opener.opened, (QStringList{"BoxBill:K1", "SupplySignStockOut:K1"}));
    gLogin.IsSuperUser = true;
    w->NSysConfig->trigger();
    // Taken back at once, so that the refusals tested below depend on RightsText.
    gLogin.IsSuperUser = false;
    EXPECT_EQ(opener.opened, (QStringList{"BoxBill:K1", "SupplySignStockOut:K1", "entry actBaseSys"}));
    // The bill number is also left in gDialog, besides being passed as the window's key.
    EXPECT_EQ(gDialog.PickedValue, "K1");

    // The buttons' rights.
    opener.opened.clear();
    w->RightsText = "新单";
    w->btnBox->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    w->SpeedButton2->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(opener.opened.isEmpty());
}

namespace {

// Answers the layout window as saved and remembers which layout it was.
class FormatOutBill : public TfrmOutBill {
public:
    using TfrmOutBill::TfrmOutBill;
    QStringList formats;
    // No layout window appears, so the test is not held up waiting for an answer, and the caller
    // goes on as after a saved layout.
    int OpenFormatSetting(const QString& frmId) override
    {
        formats << frmId;
        return 1;
    }
};

} // namespace

TEST_F(TfrmOutBillSaveDbTest, TheLayoutGainsItsMissingRowsAndKeepsPricesLockedWithoutTheRight)
{
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID = 'OutList' AND FieldNM IN ('ColorID', 'RetailPrice', 'RetailTotal')");
    struct Case {
        QString rights;
        bool priceLocked;
    };
    for (const Case& c : {Case{kAllRights, true}, Case{kAllRights + ",修改价格", false}}) {
        // A window of its own for each set of rights, in place of the fixture's, so that the
        // override above is the one called.
        FormatOutBill f;
        f.RightsText = c.rights;
        f.show();
        f.btnFormSet->click();
        EXPECT_EQ(f.formats, QStringList{"OutList"}) << qPrintable(c.rights);
        // The name stays locked in both passes, which shows that 修改价格 frees the price and not the
        // whole grid.
        EXPECT_TRUE(f.dbgrdData->isColumnReadOnly("Name")) << qPrintable(c.rights);
        EXPECT_EQ(f.dbgrdData->isColumnReadOnly("Price"), c.priceLocked) << qPrintable(c.rights);
        f.Modified = false;
    }
    // Two windows have been through the layout by now, so exactly 3 means the missing rows were
    // added once and not doubled by the second.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'OutList' AND FieldNM IN "
                            "('ColorID', 'RetailPrice', 'RetailTotal')")
                  .toInt(),
              3);
}

TEST_F(TfrmOutBillSaveDbTest, AShoeTradesSizePackUnlikeTheStocksIsAskedAbout)
{
    ExecuteSQL("UPDATE SoftUserMsg SET CompanyType = '鞋业', ChkOutmodel = 1 WHERE SoftUserID = '000'");
    // The stock holds the size pack 111, while the bills below are given 1221, so the two do not
    // match.
    ExecuteSQL("UPDATE Stock SET Model3 = '111' WHERE MatID = 'M1'");
    openWindow();
    struct Case {
        int answer;
        bool saved;
    };
    for (const Case& c : {Case{IDNO, false}, Case{IDCANCEL, false}, Case{IDYES, true}}) {
        w->btnNew->click();
        enterBill();
        w->edtSoPaper->setText("SO1");
        w->qryList->setValue(0, "Model3", "1221");
        msgs.clear();
        msgs.answers = {c.answer};
        w->btnSave->click();
        // Fatal on purpose: taking the first message of an empty list below would be invalid.
        ASSERT_GE(msgs.count(), 1);
        // The question is looked for first in the list, because a save answered with yes goes on
        // and can add further messages.
        EXPECT_EQ(msgs.messages.first().text, "不是可以识别的库存配码,你确定要保存吗?") << c.answer;
        EXPECT_EQ(!w->IsNewBill, c.saved) << c.answer;
    }
    // Another trade, or a bill from no order, is not asked.
    ExecuteSQL("UPDATE SoftUserMsg SET CompanyType = '服装' WHERE SoftUserID = '000'");
    w->btnNew->click();
    enterBill();
    w->edtSoPaper->setText("SO1");
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // The success message stands alone, so no question came before it.
    EXPECT_EQ(msgs.count(), 1);
}
