// The transfer bill window, driven offscreen on both engines.
#include "../MoveBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "PickerHooks.h"
#include "ReportPdf.h"
#include "ZEdit.h"
#include "fMoveBill.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The window with its layout editor answered by the test.
class TfrmTestMoveBill : public TfrmMoveBill {
public:
    using TfrmMoveBill::TfrmMoveBill;
    QStringList formatsOpened;
    // Notes the layout id and answers 1 without showing a dialog, so btnFormSet can be clicked
    // offscreen and the window carries on as after an editor that has returned.
    int OpenFormatSetting(const QString& frmId) override
    {
        formatsOpened << frmId;
        return 1;
    }
};

} // namespace

class TfrmMoveBillTest : public MoveBillFixture {
protected:
    void SetUp() override
    {
        MoveBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\MoveBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\MoveBillTest\\FormFormat\\");
        // The settings paths are in place before the window is built, so it works under this
        // test's own keys from the start.
        w = open();
        // A new bill starts with 1 as its in warehouse, which a save refuses. 102 gives the tests
        // a bill that can be saved.
        w->edtLocateIDIn->setText("102");
    }
    void TearDown() override
    {
        // The window is null when the set-up was skipped. Otherwise it goes before the base tears
        // down, marked unmodified and with its messages recorded, so no box can hold up the run.
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        GoodsPrinter::Output = nullptr;
        // gDialog is global like the print hook, so it returns to its defaults and nothing
        // answered here reaches the next test.
        gDialog = DialogChannels();
        MoveBillFixture::TearDown();
    }
    // Builds the window directly, without an opener or a function grant: RightsText is what the
    // buttons are judged by, with CheckRights switched on. A shorter list, such as "保存", gives a
    // window for testing refusals. The caller owns the result.
    static std::unique_ptr<TfrmTestMoveBill> open(const QString& rights = "新单,保存,确认入帐,打印,格式,总经理审核,单价")
    {
        auto b = std::make_unique<TfrmTestMoveBill>();
        b->RightsText = rights;
        b->CheckRights = true;
        b->show();
        return b;
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    // Makes the cell current and then writes to the model, so the bill reacts as to an entry
    // without an editor being opened. In barcode mode the row may be merged away by this call, so
    // its index is not to be used afterwards.
    void type(int row, const char* field, const QString& text)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    int newLine()
    {
        w->AppendEmptyRow();
        return w->qryList->rowCount() - 1;
    }
    // Lines of (code, pieces in size 1), then the save; the number saved.
    QString saveLines(const QList<std::pair<QString, int>>& lines)
    {
        for (const auto& [code, qty] : lines) {
            const int row = newLine();
            // The code goes first: it brings in the goods and the price, from which the size entry
            // then computes quantity and amount.
            type(row, "Code", code);
            type(row, "Size1", QString::number(qty));
        }
        // Cleared after the entries, so msgs.last() in the caller belongs to the save and not to
        // typing a line.
        msgs.clear();
        w->btnSave->click();
        // A refused save leaves IsNewBill set, so an empty string means refused. The lines stay in
        // the window, and a test can correct the header and click again.
        return w->IsNewBill ? QString() : w->edtMatIoID->text();
    }
    // Counts goods M1 in exactly this warehouse, without those below it. COALESCE turns the null
    // sum of no rows into 0.
    static Money stockAt(const char* locate)
    {
        return Money::fromString(value("SELECT COALESCE(SUM(Qty), 0) FROM Stock WHERE MatID = 'M1' AND LocateID = ?",
                                       {QString::fromLatin1(locate)}));
    }

    std::unique_ptr<TfrmTestMoveBill> w;
};

TEST_F(TfrmMoveBillTest, OpensAsANewBillWithItsDefaultsAndLayout)
{
    // A window of its own is needed here, because the set-up has already changed the in warehouse
    // of w.
    auto fresh = open();
    EXPECT_EQ(fresh->windowTitle(), "调拨单");
    EXPECT_TRUE(fresh->IsNewBill);
    EXPECT_TRUE(fresh->edtMatIoID->isEnabled());
    EXPECT_EQ(fresh->edtLocateID->text(), "101");
    EXPECT_EQ(fresh->edtLocateNM->text(), MoveBillData::LocateName("101"));
    EXPECT_EQ(fresh->edtLocateIDIn->text(), "1");
    EXPECT_EQ(fresh->edtTabNM->text(), "李四");
    EXPECT_EQ(fresh->dtFillDate->date(), QDate::currentDate());
    EXPECT_TRUE(fresh->lblState->isHidden());
    EXPECT_FALSE(fresh->chkBarCode->isHidden());
    QStringList shown;
    for (const DataGridColumn& c : fresh->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    // Compares just as many names as the grid shows: the order must match the stored layout from
    // its start, while further names at its end do not fail the test.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("MoveList").mid(0, shown.size()));
    for (const char* locked : {"Name", "unit", "Model", "LocateNMIn", "LocateNMOut"})
        EXPECT_TRUE(fresh->dbgrdData->isColumnReadOnly(QString::fromLatin1(locked))) << locked;
    EXPECT_FALSE(fresh->dbgrdData->isColumnReadOnly("Size1"));

    fresh->btnFormSet->click();
    EXPECT_EQ(fresh->formatsOpened, QStringList{"MoveList"});
    // Coming back from the layout editor must not unlock the columns that the bill fills by
    // itself.
    EXPECT_TRUE(fresh->dbgrdData->isColumnReadOnly("LocateNMIn"));
    // 新单 needs its right.
    auto refused = open("保存");
    msgs.clear();
    refused->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

TEST_F(TfrmMoveBillTest, GoodsEntryFillsPricesScansAndMerges)
{
    // With this option on, A100 is priced at 15. The print test leaves it alone and gets 8 for the
    // same goods.
    gSettings.OptQuotePrice = true;
    const int first = newLine();
    // The typed code is not the one kept: the line ends up with A100, the goods' own code.
    type(first, "Code", "OLD-A100");
    EXPECT_EQ(at(first, "Code"), "A100");
    EXPECT_EQ(at(first, "Name"), "皮鞋");
    EXPECT_EQ(m(at(first, "Price")), m("15"));
    EXPECT_EQ(at(first, "LocateIDOut"), "101");
    EXPECT_EQ(at(first, "LocateIDIN"), "102");
    EXPECT_EQ(at(first, "LocateNMIn"), "外仓");
    EXPECT_EQ(m(at(first, "LocateQty")), m("13"));
    gSettings.OptQuotePrice = false;
    const int second = newLine();
    type(second, "Code", "B200");
    EXPECT_EQ(m(at(second, "Price")), m("5"));

    msgs.clear();
    const int unknown = newLine();
    type(unknown, "Code", "ZZ9");
    EXPECT_EQ(msgs.last(), "无此货品，请重新输入!");
    // The message alone is not enough: the line must also hold no goods, or it could later be
    // saved as a real one.
    EXPECT_EQ(at(unknown, "MatID"), "");

    // A size change recomputes the line; a hidden size still counts.
    w->dbgrdData->view()->setColumnHidden(w->dbgrdData->columnOfField("Size5"), true);
    type(second, "Size1", "1");
    type(second, "Size5", "2");
    // 1 + 2 = 3 pieces at a price of 5 give 15. QuoteTotal is 27, or 9 a piece, and QuoteTotal1 is
    // 12, which equals 27 - 15.
    EXPECT_EQ(m(at(second, "Qty")), m("3"));
    EXPECT_EQ(m(at(second, "Total")), m("15"));
    EXPECT_EQ(m(at(second, "CostTotal")), m("15"));
    EXPECT_EQ(m(at(second, "QuoteTotal")), m("27"));
    EXPECT_EQ(m(at(second, "QuoteTotal1")), m("12"));
    // The other two lines have no pieces, so the footer equals the quantity of this line.
    EXPECT_EQ(m(w->GetFooterValue("Qty")), m("3"));

    // Barcode mode: the size rides at the end of the code; a second scan adds to the line.
    gSettings.OptBarSize = 2;
    // With two trailing characters read as the size, A10002 splits into A100 and 02. The earlier
    // lines are removed so that a merge shows up in the row count.
    w->qryList->removeAllRows();
    w->chkBarCode->setChecked(true);
    type(newLine(), "Code", "A10002");
    // The scan goes into a row of its own, but its piece is added to row 0 and the new row
    // disappears, leaving one row with 2 in Size2.
    type(newLine(), "Code", "A10002");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(at(0, "Size2"), "2");
    EXPECT_EQ(m(at(0, "Qty")), m("2"));
    msgs.clear();
    // Reads as A100 in size 05, which these goods do not define. The row appended for the scan is
    // taken away again.
    type(newLine(), "Code", "A10005");
    EXPECT_EQ(msgs.last(), "货品没有定义此尺码,请在货品档案重新定义或在参数中屏蔽尺码检验！");
    EXPECT_EQ(w->qryList->rowCount(), 1);
}

TEST_F(TfrmMoveBillTest, HeaderAndLineWarehouses)
{
    type(newLine(), "Code", "A100");
    type(newLine(), "Code", "B200");
    // Both lines exist already, so this shows a header change overwriting the warehouses and their
    // names in lines entered earlier.
    w->edtLocateIDIn->setText("109");
    w->edtLocateID->setText("10102");
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(at(row, "LocateIDIN"), "109");
        EXPECT_EQ(at(row, "LocateNMIn"), "二区");
        EXPECT_EQ(at(row, "LocateIDOut"), "10102");
        EXPECT_EQ(at(row, "LocateNMOut"), "一区");
    }

    // Equal warehouses are accepted while editing. Only the save objects to them.
    w->edtLocateID->setText("101");
    w->edtLocateIDIn->setText("101");
    const struct {
        const char* field;
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {"LocateIDOut", "10102", "10102", nullptr},
        {"LocateIDOut", "109", "109", nullptr},
        {"LocateIDOut", "102", "101", "明细仓库必须是主仓库下的某库位"},
        {"LocateIDOut", "XYZ", "101", "没有此库位"},
        {"LocateIDIN", "109", "109", nullptr},
        {"LocateIDIN", "102", "101", "调入明细仓库必须是主仓库下的某库位"},
        {"LocateIDIN", "XYZ", "101", "没有此库位"},
    };
    for (const auto& c : cases) {
        msgs.clear();
        type(0, c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(at(0, c.field), QString::fromLatin1(c.kept)) << c.field << " " << c.typed;
        // With no message recorded an empty string is compared, so an accepted entry with an
        // unexpected message fails as well.
        EXPECT_EQ(msgs.count() ? msgs.last() : QString(), c.message ? QString::fromUtf8(c.message) : QString())
            << c.field << " " << c.typed;
    }

    // Only a super user types into the out warehouse; the in warehouse takes keys.
    QTest::keyClicks(w->edtLocateID, "9");
    EXPECT_EQ(w->edtLocateID->text(), "101");
    QTest::keyClicks(w->edtLocateIDIn, "9");
    EXPECT_EQ(w->edtLocateIDIn->text(), "1019");
    gLogin.IsSuperUser = true;
    QTest::keyClicks(w->edtLocateID, "9");
    EXPECT_EQ(w->edtLocateID->text(), "1019");

    // The warehouse picker fills the focused side of a line.
    w->edtLocateIDIn->setText("101");
    // LocatePicker returns a reference to a global hook, so the earlier one is kept and put back
    // at the end.
    const CodePicker kept = LocatePicker();
    LocatePicker() = [](QWidget*) { return QStringLiteral("109"); };
    w->SetCurrent(1, "LocateIDIN");
    w->dbgrdDataEditButtonClick();
    EXPECT_EQ(at(1, "LocateIDIN"), "109");
    EXPECT_EQ(at(1, "LocateNMIn"), "二区");
    // The picker writes only the side of the current cell, and the 1019 keyed into the header has
    // not spread to the lines.
    EXPECT_EQ(at(1, "LocateIDOut"), "101");
    LocatePicker() = kept;
}

TEST_F(TfrmMoveBillTest, SaveRefusesThenSavesAndReSaves)
{
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "调拨单内容为空，不能保存!");
    // A row without a code does not count as content, so the bill is still refused as empty.
    const int codeless = newLine();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "调拨单内容为空，不能保存!");
    w->qryList->removeRowAt(codeless);

    w->edtLocateIDIn->setText("1");
    EXPECT_EQ(saveLines({{"A100", 2}}), "");
    EXPECT_EQ(msgs.last(), "调入仓库不能为1！");
    w->edtLocateIDIn->setText("101");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "调入仓库不能与调出仓库相同！");
    w->edtLocateIDIn->setText("102");
    // Both sides are 102 at this point, yet the answer is about the user's warehouses, so that
    // check comes before the one for equal sides.
    w->edtLocateID->setText("102");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "此仓库不在操作员可操作仓库权限范围内,不能保存!");
    // The refused save must not have switched the login to the warehouse of the bill.
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
    w->edtLocateID->setText("101");

    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString no = w->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
    // The second save has to replace the stored line under the same number: still one header and
    // one line, now with 4 pieces and not 2 + 4.
    type(0, "Size1", "4");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMove WHERE MatIOID = ?", {no}), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MatMoveList WHERE MatIOID = ?", {no}), "1");
    EXPECT_EQ(m(value("SELECT Qty FROM MatMoveList WHERE MatIOID = ?", {no})), m("4"));
}

TEST_F(TfrmMoveBillTest, PostingMovesStockAndLocksTheBill)
{
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "此单是新单，在入帐之前，请先执行[保存]操作!");

    const QString no = saveLines({{"A100", 2}});
    ASSERT_FALSE(no.isEmpty());
    msgs.clear();
    // The single queued answer is used up by this question. The next click has none waiting and
    // goes through.
    msgs.answers = {IDCANCEL};
    w->btnConfirm->click();
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().startsWith("单据确认入帐后，将正式修改库存和其它数据"));
    EXPECT_EQ(MoveBillData::StoredState(no), "");

    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(MoveBillData::StoredState(no), "已入帐");
    // 2 pieces leave 101 and arrive in 102, so the stock before was 10 and 50.
    EXPECT_EQ(stockAt("101"), m("8"));
    EXPECT_EQ(stockAt("102"), m("52"));
    EXPECT_EQ(w->lblState->text(), "已入帐");
    EXPECT_FALSE(w->lblState->isHidden());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_EQ(w->dbgrdData->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Writes straight to the model, past the grid whose editing is switched off, to show that the
    // model of a posted bill refuses changes too.
    w->qryList->setValue(0, "Code", "B200");
    EXPECT_EQ(w->qryList->value(0, "MatID").toString(), "M1");

    // Posted already: refused before any question.
    msgs.clear();
    // Calls the handler itself, so the refusal does not depend on whether the button is enabled.
    w->btnConfirmClick();
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "此调拨单已经入帐!");

    // A shortage refused by the posting changes nothing.
    auto second = open();
    second->edtLocateIDIn->setText("102");
    // saveLines works on w, so the new window takes its place and second now holds the posted
    // bill.
    w.swap(second);
    // 30 pieces are asked for and 101 has 8. Saving allows this, and only the posting refuses it.
    const QString short_ = saveLines({{"A100", 30}});
    ASSERT_FALSE(short_.isEmpty());
    msgs.clear();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐失败！");
    EXPECT_EQ(MoveBillData::StoredState(short_), "");
    EXPECT_EQ(stockAt("101"), m("8"));
    EXPECT_TRUE(w->lblState->isHidden());
    // The swapped-out window is destroyed at the end of this test and not by TearDown, so its flag
    // is cleared here.
    second->Modified = false;
}

TEST_F(TfrmMoveBillTest, GeneralManagerAuditNeedsANumberAndItsRight)
{
    msgs.clear();
    w->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "单号为空,不能进行总经理审核!");
    const QString no = saveLines({{"A100", 1}});
    ASSERT_FALSE(no.isEmpty());

    // The same stored bill in a second window whose rights lack the audit, so nothing but the
    // missing right can cause the refusal.
    auto refused = open("保存");
    refused->LoadBill(no);
    msgs.clear();
    refused->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(value("SELECT COALESCE(GMCheck, '') FROM MatMove WHERE MatIOID = ?", {no}), "");

    w->btnGMCheck->click();
    EXPECT_EQ(msgs.last(), "审核成功!");
    EXPECT_EQ(w->edtGMCheck->text(), "李四");
    EXPECT_EQ(value("SELECT GMCheck FROM MatMove WHERE MatIOID = ?", {no}), "李四");
}

TEST_F(TfrmMoveBillTest, PrintsTheLinesAndTheAmountInCapitals)
{
    // The list is filled by the hook, so its size also shows whether a refused print reached the
    // printer.
    QStringList printed;
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed << ReportPdfText(r); };
    msgs.clear();
    w->btnPrintClick();
    EXPECT_EQ(msgs.last(), "订单号为空，请先保存后再打印!");
    EXPECT_TRUE(printed.isEmpty());

    const QString no = saveLines({{"A100", 2}, {"B200", 1}});
    ASSERT_FALSE(no.isEmpty());
    // The goods of the second line once more. Without barcode mode they stay on a line of their
    // own, which is why B200 is expected twice on paper.
    const int third = newLine();
    type(third, "Code", "B200");
    type(third, "Size1", "3");
    w->btnSave->click();
    // 2 x 8 + 1 x 5 + 3 x 5 = 36.
    w->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    const QString text = printed.first();
    EXPECT_TRUE(text.contains(no)) << text.toStdString();
    EXPECT_TRUE(text.contains("A100")) << text.toStdString();
    EXPECT_EQ(text.count("B200"), 2) << text.toStdString();
    // 36 yuan written in capital numerals.
    EXPECT_TRUE(text.contains("叁拾陆圆")) << text.toStdString();

    auto refused = open("保存");
    refused->LoadBill(no);
    msgs.clear();
    refused->btnPrintClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(TfrmMoveBillTest, NavigationAndLoadingShowStoredBills)
{
    // Three stored bills in the order of navigation: one open, one posted, one void.
    bill("MV1", "101", "102");
    billLine("MV1", "M1", 1, 8);
    bill("MV2", "101", "102", "已入帐");
    billLine("MV2", "M1", 2, 8);
    bill("MV3", "102", "10102", "已作废");
    // MV3 goes out of 102, where the ordinary user of these tests may not save. The steps below
    // reach it as a super user.
    gLogin.IsSuperUser = true;

    w->btnFirst->click();
    EXPECT_EQ(w->edtMatIoID->text(), "MV1");
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_TRUE(w->lblState->isHidden());
    EXPECT_EQ(w->edtLocateNMIn->text(), "外仓");
    EXPECT_EQ(m(w->GetFooterValue("Qty")), m("1"));
    w->btnNext->click();
    EXPECT_EQ(w->edtMatIoID->text(), "MV2");
    EXPECT_EQ(w->lblState->text(), "已入帐");
    w->btnLast->click();
    EXPECT_EQ(w->lblState->text(), "已作废");
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    // Going on from the last bill stays there and does not empty the window.
    w->btnNext->click();
    EXPECT_EQ(w->edtMatIoID->text(), "MV3");
    // This button steps back to the bill before the current one. It has nothing to do with a print
    // preview.
    w->btnPreview->click();
    EXPECT_EQ(w->edtMatIoID->text(), "MV2");

    // A number made up of blanks is ignored and the shown bill stays.
    w->LoadBill("  ");
    EXPECT_EQ(w->edtMatIoID->text(), "MV2");
    w->btnNew->click();
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_TRUE(w->lblState->isHidden());
    EXPECT_EQ(w->qryList->rowCount(), 0);
    // The default 1 is back, and the 102 from the set-up is gone with the old header.
    EXPECT_EQ(w->edtLocateIDIn->text(), "1");
}
