/*
 * Works the fee bill window from entry through saving and posting to reload, and checks the stored
 * bill and payment against what the window shows. Lines go in through typeLine and the save
 * through saved, which hands back the number used for every look-up in the tables. The tests
 * centre on what sets a fee bill apart: hidden stock fields, codes without goods, the payment made
 * at once, and the general manager's mark. Picker dialogs and message boxes are answered by the
 * test; their captions and texts are recorded, so a test can tell which one came up.
 */
#include "../FeeBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "ZEdit.h"
#include "fINBillFee.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The window with its picker dialogs answered by the test.
class TfrmTestInBillFee : public TfrmInBillFee {
public:
    using TfrmInBillFee::TfrmInBillFee;
    QString pickAnswer;
    // Captions are kept in the order of opening; an empty list proves that no picker was asked
    // for.
    QStringList pickerCaptions;

protected:
    void ExecPicker(QDialog* dialog) override
    {
        pickerCaptions << dialog->windowTitle();
        gDialog.PickedValue = pickAnswer;
    }
};

class TfrmInBillFeeDbTest : public FeeBillFixture {
protected:
    void SetUp() override
    {
        FeeBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InBillFeeTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InBillFeeTest\\FormFormat\\");
        // Gives the fee type picker an entry to offer, with the name the picker test answers with.
        InsertRow("FeeType", {{"FeeTypeID", "01"}, {"Name", "运输费"}});
        w = open();
    }
    void TearDown() override
    {
        if (w) {
            // The window is destroyed before the base TearDown, while the fixture's data still
            // stands.
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        FeeBillFixture::TearDown();
    }
    // Grants all four buttons unless a test passes a shorter list. Provider P01 is filled in
    // because the bill is to be saved later.
    static std::unique_ptr<TfrmTestInBillFee> open(const QString& rights = QStringLiteral("保存,新单,确认入帐,总经理审核"))
    {
        auto b = std::make_unique<TfrmTestInBillFee>();
        b->RightsText = rights;
        b->show();
        b->edtProviderID->setText("P01");
        return b;
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    // Enters a line in the order a user would, code first, since the code can fill other fields or
    // cost the line its row.
    int typeLine(const QString& code, const char* total, const QString& des = QString())
    {
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        w->SetCurrent(row, "Code");
        w->qryList->setValue(row, "Code", code);
        // The entry of the code may have removed the row; amount and summary are then left out
        // instead of landing on a row that is not there.
        if (row < w->qryList->rowCount()) {
            w->qryList->setValue(row, "Total", QString::fromLatin1(total));
            if (!des.isEmpty())
                w->qryList->setValue(row, "Des", des);
        }
        return row;
    }
    QString saved()
    {
        msgs.clear();
        w->btnSave->click();
        // A window still holding a new bill did not save; the empty result makes the caller's
        // assertion fail and show the last message.
        return w->IsNewBill ? QString() : w->edtMatIoID->text();
    }

    std::unique_ptr<TfrmTestInBillFee> w;
};

} // namespace

TEST_F(TfrmInBillFeeDbTest, ShowsTheReducedHeaderAndThePaymentFields)
{
    EXPECT_EQ(w->windowTitle(), "费用单");
    EXPECT_EQ(w->FunctionId, "InBillFee");
    EXPECT_TRUE(w->IsNewBill);
    // The header still carries the first warehouse and stock-in type, unseen.
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_EQ(w->edtInTypeID->text(), "01");
    EXPECT_TRUE(w->edtLocateID->isHidden());
    EXPECT_TRUE(w->edtInTypeID->isHidden());
    EXPECT_TRUE(w->edtPoPaper->isHidden());
    EXPECT_TRUE(w->edtAcceptNM->isHidden());
    EXPECT_TRUE(w->SpeedButton1->isHidden());
    EXPECT_TRUE(w->chkBarCode->isHidden());
    EXPECT_FALSE(w->chkBarCode->isChecked());
    EXPECT_FALSE(w->edtPayTotal->isHidden());
    EXPECT_FALSE(w->edtPayType->isHidden());
    EXPECT_FALSE(w->btnGMCheck->isHidden());
    EXPECT_EQ(w->lblHint->text(), "操作说明:在编号中输入YF,输入摘要和金额即可");
    EXPECT_EQ(w->pgeData->tabText(0), "费用明细");
    QStringList shown;
    for (const DataGridColumn& c : w->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // The whole list is compared, so neither a further column nor another order passes.
    EXPECT_EQ(shown, (QStringList{"Code", "Name", "Des", "Qty", "Price", "Total"}));
    // "新单" takes the first warehouse leaf.
    gLogin.HomeLocateId = QStringLiteral("102");
    // Opening takes the user's home warehouse, 102, while "新单" goes to the first leaf, 101. A home
    // other than the first leaf is needed to see the difference.
    auto other = open();
    EXPECT_EQ(other->edtLocateID->text(), "102");
    other->btnNew->click();
    EXPECT_EQ(other->edtLocateID->text(), "101");
    other->Modified = false;
}

TEST_F(TfrmInBillFeeDbTest, SavesAndPostsWithThePaymentMadeAtOnce)
{
    // Both fields are hidden and the user could not fill them, so the save must manage when they
    // are empty.
    w->edtLocateID->clear();
    w->edtInTypeID->clear();
    // Set apart from the bill's own warehouse, to show below that drawing the number leaves it
    // alone.
    gLogin.CurrentLocateId = QStringLiteral("102");
    typeLine("YF", "100", "运费");
    typeLine("YF", "60", "装卸");
    // A fee line takes no quantity by itself.
    EXPECT_EQ(at(0, "Qty"), "");
    EXPECT_EQ(at(0, "Name"), "运费");
    w->edtPayTotal->setText("150");
    const QString no = saved();
    ASSERT_FALSE(no.isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_TRUE(no.startsWith("F" + BillNumbering::periodPart(QDate::currentDate()) + "-")) << no.toStdString();
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
    // The mark that tells a fee bill from a stock-in in the shared table; the stock-in window
    // passes over such rows.
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "IsNotSale"), "√");
    EXPECT_EQ(w->edtPayTotal->text(), "150");
    ASSERT_EQ(w->qryList->rowCount(), 2);

    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(w->lblState->text(), "已入帐");
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", "付" + no, "Total")), Money::fromInt(150));
    // 150 was paid on a bill of 100 + 60 = 160, and the payment line keeps the full amount beside
    // the paid one.
    EXPECT_EQ(Money::fromString(LookupFieldValue("PayList", "PayID", "付" + no, "InTotal")), Money::fromInt(160));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock"), 0);

    // The posted bill shows read-only and cannot be posted again.
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
}

TEST_F(TfrmInBillFeeDbTest, ABillPostedMeanwhileIsRefusedWithoutASecondPayment)
{
    typeLine("YF", "100");
    w->edtPayTotal->setText("150");
    const QString no = saved();
    ASSERT_FALSE(no.isEmpty());
    // Another workstation posts the bill while this one answers the question.
    QStringList shown;
    // The presenter stands in for the message boxes. It holds the local list by reference, so the
    // previous one is put back before the list goes out of scope.
    const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
        shown << r.text;
        // Posting from inside the question puts the other workstation's work exactly between the
        // window's question and its own posting.
        if (r.text.startsWith(QStringLiteral("单据确认入帐后")))
            EXPECT_TRUE(TUInBillFee().PostBill(no, true));
        // Agrees to the question, so the window goes on to post a bill that is already posted.
        return int(IDOK);
    });
    w->btnConfirm->click();
    SetMsgBoxPresenter(previous);
    // Guards the cut below, which takes the last two messages; the question itself came before
    // them.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList{"此单已入帐,不能重复入帐", "审核入帐失败！"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 1);
}

TEST_F(TfrmInBillFeeDbTest, ATypedFeeCodeWithoutGoodsKeepsItsCode)
{
    // A new shop has no goods "YF": the code stays typed and is saved as typed.
    gSettings.OptAllowNotMMF = false;
    // Takes the goods away so that the code finds nothing, as in a new shop.
    ExecuteSQL("DELETE FROM MMF WHERE Code = 'YF'");
    typeLine("YF", "30", "运费");
    const QString no = saved();
    ASSERT_FALSE(no.isEmpty()) << msgs.last().toStdString();
    for (const char* when : {"after the save", "after a reload"}) {
        ASSERT_EQ(w->qryList->rowCount(), 1) << when;
        EXPECT_EQ(at(0, "Code"), "YF") << when;
        EXPECT_EQ(at(0, "Des"), "运费") << when;
        EXPECT_EQ(Money::fromString(at(0, "Total")), StockBook::m("30")) << when;
        // Loads at the end of a pass: the first pass checks the window as the save left it, the
        // second the bill as read back.
        w->LoadBill(no);
    }
}

TEST_F(TfrmInBillFeeDbTest, UnknownCodesBecomeFreeLinesWhenAllowed)
{
    // Option off: the code stays typed, nothing is said.
    gSettings.OptAllowNotMMF = false;
    msgs.clear();
    typeLine("快递", "12");
    // With the option off the unknown code raises no question, and the line simply has no goods
    // id.
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(at(0, "MatID"), "");
    // Clears the line, so the next one typed is row 0 again.
    w->qryList->removeRowAt(0);

    gSettings.OptAllowNotMMF = true;
    // Yes means typing the code again, so the line gets no goods id; No, further down, accepts it
    // as a free line.
    msgs.answers = {IDYES};
    typeLine("快递", "12");
    EXPECT_EQ(msgs.last(), "无此货品，重新输入吗?!");
    EXPECT_EQ(at(0, "MatID"), "");
    w->qryList->removeRowAt(0);

    msgs.answers = {IDNO};
    typeLine("快递", "12.5", "顺丰");
    // An accepted free line uses the typed code as its goods id too, and takes its name from the
    // category because there is no goods record to give one.
    EXPECT_EQ(at(0, "MatID"), "快递");
    EXPECT_EQ(at(0, "SeriesID"), "1");
    EXPECT_EQ(at(0, "LocateID"), "101");
    const QString category = InBillFeeData::FreeLineCategoryName();
    EXPECT_EQ(at(0, "Name"), category);
    const QString no = saved();
    ASSERT_FALSE(no.isEmpty()) << msgs.last().toStdString();
    // Returns nothing, as an ASSERT inside requires; a failure there leaves the lambda and not the
    // whole test.
    auto check = [&](const char* when) {
        ASSERT_EQ(w->qryList->rowCount(), 1) << when;
        EXPECT_EQ(at(0, "Code"), "快递") << when;
        EXPECT_EQ(at(0, "Des"), "顺丰") << when;
        EXPECT_EQ(Money::fromString(at(0, "Total")), StockBook::m("12.5")) << when;
    };
    check("after the save");
    w->LoadBill(no);
    check("after a reload");
    // Nothing was edited since the reload, so the bill is marked as changed to make the save write
    // it again.
    w->Modified = true;
    ASSERT_EQ(saved(), no);
    // A second save must neither double the free line nor lose its code.
    check("after a second save");
}

TEST_F(TfrmInBillFeeDbTest, GeneralManagerMarkNeedsTheRightAndAStoredBill)
{
    msgs.clear();
    // The mark goes on a stored bill, so without a number the button refuses.
    w->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "单号为空,不能进行总经理审核!");
    typeLine("YF", "10");
    const QString no = saved();
    ASSERT_FALSE(no.isEmpty());
    msgs.clear();
    w->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "审核成功!");
    EXPECT_EQ(w->edtGMCheck->text(), "李四");
    // The click stores the mark at once; no save comes between the button and this look-up.
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "GMCheck"), "李四");
    // A later save keeps the mark.
    w->Modified = true;
    ASSERT_EQ(saved(), no);
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "GMCheck"), "李四");

    // Empties the mark, so that a refused click can be told from an accepted one.
    ExecuteSQL("UPDATE MatIN SET GMCheck = '' WHERE MatIOID = ?", {no});
    // A second window whose user may save but not give the general manager's mark.
    auto other = open(QStringLiteral("保存"));
    other->LoadBill(no);
    msgs.clear();
    other->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "GMCheck"), "");
    other->Modified = false;
}

TEST_F(TfrmInBillFeeDbTest, FeeTypePickerWorksOnTheSummaryOnly)
{
    const int row = typeLine("YF", "10");
    w->pickAnswer = QStringLiteral("运输费");
    // On the amount column a double click must open no picker and leave the summary empty.
    w->SetCurrent(row, "Total");
    w->dbgrdDataDblClick();
    EXPECT_TRUE(w->pickerCaptions.isEmpty());
    EXPECT_EQ(at(row, "Des"), "");
    // The same double click on the summary opens the picker, and the picked name lands in that
    // line.
    w->SetCurrent(row, "Des");
    w->dbgrdDataDblClick();
    EXPECT_EQ(w->pickerCaptions, QStringList{"选择费用类型"});
    EXPECT_EQ(at(row, "Des"), "运输费");
    // The header's summary takes the same pick.
    w->pickerCaptions.clear();
    // The header look-up goes by the focused field, and a field gets the focus only in the active
    // window.
    QApplication::setActiveWindow(w.get());
    w->edtDes->setFocus();
    w->LookupHeaderField();
    EXPECT_EQ(w->pickerCaptions, QStringList{"选择费用类型"});
    EXPECT_EQ(w->edtDes->text(), "运输费");
}
