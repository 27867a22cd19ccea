// The stock-in list and its query dialog driven offscreen: the delivered
// layout, the state buttons, delete, post, void, the batch post, the voucher
// marks and run, the colour of void rows, the batch print and the dialog's
// code check.

#include "../InBillFixture.h"

#include "BillPickMarks.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "ReportPdf.h"
#include "SqlListModel.h"
#include "Spreadsheet.h"
#include "SpreadsheetUi.h"
#include "UInBill.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fInList.h"
#include "fInReportFind.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Covers the buttons used below except the export, whose right is added by the test that needs it.
// Another test cuts the list down to show a refusal.
const QString kInListRights = QStringLiteral(
    "新增,修改,删除,打印,设置,确认入帐,撤消入帐,批量入帐,作废,会计凭证生成,不控制制单人查询,显示单价");

} // namespace

// Tests save their bills first and then call open(), so the list has them when it appears. Bills
// are found by number rather than by row, because sorting, reloading and deleting move the rows.
class TfrmInListTest : public InBillFixture {
protected:
    void SetUp() override
    {
        InBillFixture::SetUp();
        // A skipped base set-up has to end this one too; the window is never opened then, and
        // TearDown copes with that.
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InListTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InListTest\\FormFormat\\");
        // Keeps only the text of each print, read from its PDF, so the order of words in it is
        // what tests can check.
        GoodsPrinter::Output = [this](const RptReport& r, bool) { printed << ReportPdfText(r); };
    }
    void TearDown() override
    {
        GoodsPrinter::Output = nullptr;
        // Dropped because the function a test puts here refers to a path that is local to that
        // test.
        SheetUi::PathAsker = nullptr;
        w.reset();
        InBillFixture::TearDown();
    }
    // Rights and function id are set before Create and PrepareAfterOpen run, so the window is
    // prepared under them. Pending events are handled at the end so that the layout has settled
    // before a test reads it.
    void open()
    {
        w = std::make_unique<TfrmInList>();
        w->RightsText = kInListRights;
        w->FunctionId = "InBill";
        w->CheckRights = true;
        w->Create();
        w->PrepareAfterOpen();
        w->show();
        QApplication::processEvents();
    }
    SqlListModel* rows() const { return w->qrydata; }
    // Gives -1 for a bill that is not listed, which select() turns into a failure naming the bill.
    int rowOf(const QString& id) const
    {
        const int key = rows()->fieldColumn("MatIOID");
        for (int r = 0; r < rows()->rowCount(); ++r)
            if (rows()->index(r, key).data().toString() == id)
                return r;
        return -1;
    }
    // The field matters as well as the row: with the VoucherState cell current, the modify action
    // marks the bill instead of opening it.
    void select(const QString& id, const char* field = "MatIOID")
    {
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << qPrintable(id);
        w->DBGrdData->view()->setCurrentIndex(rows()->index(row, w->DBGrdData->columnOfField(field)));
    }
    // Reads the stored state rather than the grid. A bill that no longer exists gives "(none)",
    // which keeps it apart from an existing bill with an empty state.
    QString state(const QString& id) const { return InListData::StoredState(id).value_or("(none)"); }

    std::unique_ptr<TfrmInList> w;
    QStringList printed;
};

TEST_F(TfrmInListTest, ListsTodaysBillsInTheDeliveredLayout)
{
    const QString a = save(header(""), {line("M1", "1", "10")});
    const QString b = save(header(""), {line("M2", "2", "5")});
    // Voided before the list opens, so the grey row comes from loading and not from a button.
    ASSERT_TRUE(InListData::VoidBill(b));
    open();
    EXPECT_EQ(w->windowTitle(), "入库单查询");
    QStringList shown;
    for (const DataGridColumn& c : w->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_EQ(shown, (QStringList{"MatIOID", "FillDate", "ProviderNM", "LocateNM", "Qty", "Total", "State", "VoucherState"}));
    ASSERT_EQ(rows()->rowCount(), 2);
    // The void row alone on grey.
    EXPECT_EQ(w->DBGrdData->rowStyle(rowOf(a)), DataGridRowStyle());
    EXPECT_NE(w->DBGrdData->rowStyle(rowOf(b)).background.style(), Qt::NoBrush);
    select(b);
    // The caption follows the state of the selected bill, so the same button voids one row and
    // undoes the void on the other.
    EXPECT_EQ(w->btnDepose->text(), "撤消作废");
    select(a);
    EXPECT_EQ(w->btnDepose->text(), "作废单据");
    EXPECT_EQ(w->btnConfirm->text(), "入帐");

    // A title click sorts, a second one turns the order; a reload goes back to the numbers.
    const int number = rows()->fieldColumn("MatIOID");
    w->DBGrdDataTitleClick(number);
    w->DBGrdDataTitleClick(number);
    // The second click leaves the order descending, so the later number b stands on top until the
    // reload.
    EXPECT_EQ(rows()->index(0, number).data().toString(), b);
    w->btnCode->click();
    EXPECT_EQ(rows()->index(0, number).data().toString(), a);
}

// The row count under its column in the export, wherever the user has
// dragged that column, and nothing left under the column now first.
TEST_F(TfrmInListTest, ExportFooterFollowsItsColumnAfterADrag)
{
    for (const char* qty : {"1", "2", "3"})
        save(header(""), {line("M1", qty, "10")});
    open();
    ASSERT_EQ(rows()->rowCount(), 3);
    QHeaderView* head = w->DBGrdData->view()->horizontalHeader();
    const int number = w->DBGrdData->columnOfField("MatIOID");
    const int provider = w->DBGrdData->columnOfField("ProviderNM");
    // The number column is dragged away from the front first, then another column is put there.
    // The second step shows that the count does not stick to the first position.
    for (const auto& [column, to] : {std::pair{number, 3}, std::pair{provider, 0}}) {
        // moveSection works with positions on screen, and the first drag shifts them, so the
        // current position is asked for each time.
        head->moveSection(head->visualIndex(column), to);
        QApplication::processEvents();
        const SheetExport sheet = w->GridSheet();
        const QList<int> shown = w->DBGrdData->visibleColumns();
        // Footer texts and visible columns run in parallel, which lets the loop below name the
        // field under each text.
        ASSERT_EQ(sheet.footer.size(), shown.size());
        QStringList byField;
        for (int i = 0; i < shown.size(); ++i)
            if (sheet.footer[i].contains(QStringLiteral("行")))
                byField << w->DBGrdData->fieldName(shown[i]);
        EXPECT_EQ(byField, QStringList{"MatIOID"}) << sheet.footer.join('|').toStdString();
        // The screen's footer reads the same.
        EXPECT_EQ(w->DBGrdData->footerText(number), QStringLiteral("合计: 3行"));
    }
}

// As a user does it: a title dragged in the list, then 导出 and 打印. The
// file the export writes holds the row count under the dragged column's
// title, and the print lays the columns out in the grid's order.
TEST_F(TfrmInListTest, ExportFileAndPrintFollowADraggedTitle)
{
    for (const char* qty : {"1", "2", "3"})
        save(header(""), {line("M1", qty, "10")});
    open();
    // Added after opening, as the shared rights leave the export out.
    w->RightsText += QStringLiteral(",导出");
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    // Keeps the finished file from being opened in another program during the test.
    SheetUi::OpenAfterExport = false;
    SheetUi::PathAsker = [&path](QWidget*, const QString&) { return path; };
    QHeaderView* head = w->DBGrdData->view()->horizontalHeader();
    const int number = w->DBGrdData->columnOfField("MatIOID");
    const int provider = w->DBGrdData->columnOfField("ProviderNM");
    const QString numberTitle = w->DBGrdData->columnTitle(number);
    const QString providerTitle = w->DBGrdData->columnTitle(provider);
    for (const auto& [column, to] : {std::pair{number, 3}, std::pair{provider, 0}}) {
        head->moveSection(head->visualIndex(column), to);
        QApplication::processEvents();
        // Removes the file of the previous round, so a failed export cannot pass on the old one.
        QFile::remove(path);
        // Queued again in each round for the question the export asks.
        msgs.answers = {IDOK};
        w->btnExport->click();
        SheetTable sheet;
        ASSERT_TRUE(ReadSheetFile(path, sheet)) << qPrintable(msgs.last());
        // Finds the cells by their text, so the check does not depend on how many heading rows the
        // sheet has.
        int titleRow = -1, titleColumn = -1, countRow = -1, countColumn = -1;
        for (int r = 0; r < sheet.rows.size(); ++r)
            for (int c = 0; c < sheet.rows[r].size(); ++c) {
                // Only the first match counts as the title.
                if (sheet.text(r, c) == numberTitle && titleRow < 0) {
                    titleRow = r;
                    titleColumn = c;
                }
                if (sheet.text(r, c).startsWith(QStringLiteral("合计:"))) {
                    countRow = r;
                    countColumn = c;
                }
            }
        ASSERT_GE(titleRow, 0) << qPrintable(numberTitle);
        // The title, three bills and then the footer: the count stands four rows below the title.
        EXPECT_EQ(countRow, titleRow + 4);
        EXPECT_EQ(sheet.text(countRow, countColumn), QStringLiteral("合计: 3行"));
        EXPECT_EQ(countColumn, titleColumn) << "dragged to " << to;
        // The sheet's columns are the grid's visible ones from the first cell on, so position in
        // one equals position in the other.
        EXPECT_EQ(titleColumn, w->DBGrdData->visibleColumns().indexOf(number));

        printed.clear();
        w->N13Click();
        ASSERT_EQ(printed.size(), 1);
        // Titles of one heading row come out of the PDF text in reading order, so the smaller
        // offset is the column further left.
        const int at = printed.first().indexOf(numberTitle), providerAt = printed.first().indexOf(providerTitle);
        ASSERT_GE(at, 0);
        ASSERT_GE(providerAt, 0);
        // The titles in the grid's order.
        EXPECT_EQ(providerAt < at, head->visualIndex(provider) < head->visualIndex(number)) << qPrintable(printed.first());
    }
}

TEST_F(TfrmInListTest, PostDeleteAndVoidFromTheButtons)
{
    const QString a = save(header(""), {line("M1", "1", "10")});
    const QString b = save(header(""), {line("M2", "2", "5")});
    open();
    select(a);
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r审核后的单据不能修改和删除!");
    EXPECT_EQ(state(a), "已入帐");
    // The list is refreshed after posting and must come back to the same bill, or the next click
    // would act on another one.
    EXPECT_EQ(w->CurrentValue("MatIOID"), a);
    // The button now takes the posting back, and a posted bill cannot be deleted.
    EXPECT_EQ(w->btnConfirm->text(), "撤消入帐");
    EXPECT_FALSE(w->btnDelete->isEnabled());

    select(b);
    w->btnDepose->click();
    EXPECT_EQ(state(b), "已作废");
    EXPECT_EQ(w->CurrentValue("State"), "已作废");
    w->btnDelete->click();
    // A void bill is refused at once, before any question, so no answer is queued yet.
    EXPECT_EQ(msgs.last(), "此单已作废,请先撤消作废再删除!");
    w->btnDepose->click(); // undo
    // Undoing the void leaves the stored state empty, and from there the bill can be deleted.
    EXPECT_EQ(state(b), "");
    msgs.answers = {IDYES};
    w->btnDelete->click();
    EXPECT_EQ(state(b), "(none)");
    EXPECT_EQ(rows()->rowCount(), 1);

    // Without the right nothing happens.
    w->RightsText = "新增";
    select(a);
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // With the right the same click would have taken the posting back, so an unchanged state shows
    // that the check comes first.
    EXPECT_EQ(state(a), "已入帐");
}

TEST_F(TfrmInListTest, ARefusedUnpostSpeaksOfTheUnpost)
{
    const QString a = save(header(""), {line("M1", "1", "10")});
    open();
    select(a);
    w->btnConfirm->click();
    ASSERT_EQ(state(a), "已入帐");
    // The goods went away since: taking the receipt back would leave too little.
    ExecuteSQL("UPDATE Stock SET Qty = 0, Size1 = 0");
    // The setting is shared by the whole program. It is put back right after the click, ahead of
    // the checks, so a failed check cannot leave it changed.
    const bool negative = gSettings.OptAllowNegativeStock;
    gSettings.OptAllowNegativeStock = false;
    msgs.clear();
    msgs.answers = {IDOK};
    w->btnConfirm->click();
    gSettings.OptAllowNegativeStock = negative;
    // Guards the read of the message before the last one.
    ASSERT_GE(msgs.count(), 2);
    // Two messages are expected in this order: the reason, speaking of taking the posting back,
    // and then the general failure.
    EXPECT_TRUE(msgs.messages.at(msgs.count() - 2).text.endsWith("库存不足入库单不能撤消入帐!"))
        << qPrintable(msgs.messages.at(msgs.count() - 2).text);
    EXPECT_EQ(msgs.last(), "撤消入帐失败!");
    EXPECT_EQ(state(a), "已入帐");
}

TEST_F(TfrmInListTest, BatchPostOverTheListedBills)
{
    const QString posted = save(header(""), {line("M1", "1", "10")});
    const QString open1 = save(header(""), {line("M1", "1", "10")});
    const QString open2 = save(header(""), {line("M2", "1", "5")});
    // Posts one bill without the window, so the batch meets a bill that is already posted and
    // still has to finish with the others.
    TUInBill poster;
    ASSERT_TRUE(poster.PostBill(posted, true));
    open();
    w->SpeedButton1->click();
    EXPECT_EQ(msgs.last(), "批量入帐完成!");
    for (const QString& id : {posted, open1, open2})
        EXPECT_EQ(state(id), "已入帐") << qPrintable(id);
}

TEST_F(TfrmInListTest, MarksAndTheVoucherRun)
{
    const QString a = save(header(""), {line("M1", "1", "10")});
    const QString b = save(header(""), {line("M2", "2", "5")});
    open();
    w->popVoucherBuildClick();
    // Nothing is marked yet, so the run stops with a hint and does not show the panel.
    EXPECT_EQ(msgs.last(), "请在凭证状况栏双击打勾,选择入库单生成凭证");
    // A double-click on the mark cell marks the bill instead of opening it.
    select(a, "VoucherState");
    w->btnModifyClick();
    EXPECT_EQ(w->CurrentValue("VoucherState"), "√");
    // The list stays on the same bill after marking.
    EXPECT_EQ(w->CurrentValue("MatIOID"), a);
    w->popVoucherBuildClick();
    EXPECT_TRUE(w->PanelVoucher->isVisible());
    // The accounts and the grouping are offered ready filled, so the run can be confirmed without
    // typing.
    EXPECT_EQ(w->edtVoucherDebitNM->text(), "库存商品");
    EXPECT_EQ(w->edtVoucherLenderNM->text(), "应付帐款");
    EXPECT_EQ(w->edtVoucherGroup->currentText(), "按往来单位");
    w->btnVoucherOK->click();
    EXPECT_EQ(msgs.last(), "生成凭证成功!");
    EXPECT_FALSE(w->PanelVoucher->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 1);
    // The run touches only the marked bill; b keeps an empty voucher state.
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", a, "VoucherState"), "已生成");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", b, "VoucherState"), "");

    // The menu marks every listed bill; a reload forgets the marks.
    w->N2Click();
    EXPECT_EQ(BillPickMarks::Marked(InListData::VoucherMarks).size(), 2);
    w->btnCode->click();
    EXPECT_TRUE(BillPickMarks::Marked(InListData::VoucherMarks).isEmpty());
    w->N1Click();
    // Starting from no marks, this leaves only b marked, the bill that has no voucher yet, whereas
    // the entry above marked both.
    EXPECT_EQ(BillPickMarks::Marked(InListData::VoucherMarks), QStringList{b});
}

TEST_F(TfrmInListTest, BatchPrintPrintsTheListedBillsInOrder)
{
    const QString a = save(header(""), {line("M1", "1", "10")});
    const QString b = save(header(""), {line("M2", "2", "5")});
    const QString c = save(header(""), {line("M1", "3", "10")});
    open();
    w->nBatchClick();
    // All three bills go into a single report, not one report each.
    ASSERT_EQ(printed.size(), 1);
    const QString text = printed.first();
    const int pa = text.indexOf(a), pb = text.indexOf(b), pc = text.indexOf(c);
    // A missing text gives -1, so the chain of comparisons proves both that each number is there
    // and that they follow the list's order.
    EXPECT_GE(pa, 0);
    EXPECT_GT(pb, pa);
    EXPECT_GT(pc, pb);
    EXPECT_TRUE(text.contains("A1"));
    EXPECT_TRUE(text.contains("B2"));

    // An empty list prints nothing.
    w->cbxBillID->setEditText("无此单号");
    // No bill has the number typed above, so the reload empties the list. The count of prints
    // below stays at the one made before.
    w->btnCode->click();
    EXPECT_EQ(rows()->rowCount(), 0);
    w->nBatchClick();
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(TfrmInListTest, QueryDialogChecksCodesAndHandsItsCondition)
{
    const QString a = save(header(""), {line("M1", "1", "10")});
    const QString b = save(header(""), {line("M2", "2", "5")});
    TfrmInReportFind d;
    d.show();
    d.activateWindow();
    // Focus moves only take effect in an active window, and the code check hangs on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.windowTitle(), "货品入库报表条件");
    d.edtInTypeID->setFocus();
    // Typing a known code fills in its name at once, and leaving the field afterwards brings no
    // message.
    d.edtInTypeID->setText("01");
    EXPECT_EQ(d.edtINType->text(), "采购入库");
    d.edtNM->setFocus();
    EXPECT_EQ(msgs.count(), 0);
    d.edtInTypeID->setFocus();
    d.edtInTypeID->setText("77");
    d.edtNM->setFocus();
    EXPECT_EQ(msgs.last(), "无此编号，请重输！\r\r缺省值为1");
    // The unknown code sends the focus back, so the field cannot be left with it.
    EXPECT_TRUE(d.edtInTypeID->hasFocus());
    // A picker or another window taking the focus checks nothing.
    {
        const int told = msgs.count();
        // Sent straight to the field while the wrong code 77 is still in it, so a check that
        // ignored the reason for the focus change would speak up here.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(d.edtInTypeID, &away);
        EXPECT_EQ(msgs.count(), told);
    }
    // Emptied first, since the wrong code would otherwise be checked again when the focus moves
    // on.
    d.edtInTypeID->setText("");
    d.edtID->setEditText("B2");
    d.btnOK->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    const SqlCondition c = gDialog.FindConditionSql;
    // The dialog hands over a bare condition with its parameters, so it is tried in a query that
    // joins the bill, its lines and the goods. Goods code B2 is only on bill b.
    EXPECT_EQ(SQLFirstValue("SELECT MAX(MatIN.MatIOID) FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID"
                            " JOIN MMF ON MMF.MatID = MatINList.MatID WHERE " + c.sql,
                            c.params),
              b);
    Q_UNUSED(a);
}
