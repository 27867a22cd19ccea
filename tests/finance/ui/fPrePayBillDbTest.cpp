/*
 * Drives the prepayment window against a test database: bills are saved, posted, browsed and
 * printed through the window's own click handlers, and the outcome is read back from its widgets,
 * the Pay and Voucher tables and the recorded messages. Each test builds its window after the
 * fixture has logged in a user, set the options and inserted the provider, pay type and subject
 * that saveNew types in. Printing ends in captured text instead of a preview. Template paths are
 * kept outside the database under the window's caption, so they are cleared before each test and
 * again by the tests that write them.
 */
#include "../../bills/StockBookFixture.h"
#include "DesignerAnswer.h"
#include "GeneralRoutines.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "Report.h"
#include "ReportPdf.h"
#include "TestUser.h"
#include "fPrePayBill.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The prepayment window; the report it would preview is kept instead.
class PrePayProbe : public TfrmPrePayBill {
public:
    int shown = 0;
    QString shownText;

protected:
    // The base version is not called, so no preview opens; the text is taken at once, while the
    // report passed by reference still exists.
    void ShowReport(const RptReport& report) override
    {
        ++shown;
        shownText = ReportPdfText(report);
    }
};

struct PrePayWindow {
    // The pointer turns null if the window is destroyed elsewhere, and the delete in the
    // destructor then does nothing instead of deleting twice.
    QPointer<PrePayProbe> w = new PrePayProbe;
    PrePayWindow()
    {
        // Closing must not delete the window, because the test goes on reading it and the
        // destructor here owns the deletion.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Create();
        // The delivered buttons of the function granted.
        w->RightsText = QStringLiteral("新单,保存,修改,确认入帐,打印");
    }
    ~PrePayWindow() { delete w.data(); }
    PrePayProbe* operator->() const { return w.data(); }
};

} // namespace

class TfrmPrePayBillDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it inserts rows.
        if (IsSkipped())
            return;
        LogInTestUser(QStringLiteral("007"), QStringLiteral("李四"), QStringLiteral("101"));
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        gSettings.OptAllowBillAuto = true;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("PayType", {{"PayTypeID", "01"}, {"PayType", "转帐"}});
        InsertRow("Subject", {{"SubjectID", "1001"}, {"Name", "现金科目"}});
        // Both slots, for edited and for new records, are emptied because the registry outlives a
        // test: a path left there would replace the built-in layout the print test expects.
        RegDeleteValue(RegRoot::CurrentUser, TemplateSlotKey(TfrmPrePayBill::Caption(), "(修改)"),
                       TfrmPrePayBill::Caption());
        RegDeleteValue(RegRoot::CurrentUser, TemplateSlotKey(TfrmPrePayBill::Caption()), TfrmPrePayBill::Caption());
    }
    void TearDown() override
    {
        // The login is global, so it is reset to keep user 007 out of the tests that follow.
        gLogin = LoginState();
        StockBookFixture::TearDown();
    }

    // Saves a new prepayment through the window; its number.
    static QString saveNew(PrePayProbe* w, const char* total)
    {
        w->btnNewClick();
        w->edtShortNm->setText("P01");
        w->edtType->setText("转帐");
        w->edtSubjectID->setText("1001");
        w->edtTotal->setText(QString::fromUtf8(total));
        // A refused save gives an empty string, which the callers assert against before they use
        // the number.
        return w->btnSaveClick() ? w->edtID->text() : QString();
    }
};

TEST_F(TfrmPrePayBillDbTest, SavesPostsAndShowsPostedRecordsReadOnly)
{
    PrePayWindow w;
    MsgRecorder msgs;
    EXPECT_EQ(w->windowTitle(), "预付款单");
    EXPECT_TRUE(w->edtID->isEnabled());
    EXPECT_TRUE(w->chkPrePay->isChecked());
    EXPECT_FALSE(w->edtSubjectID->text().isEmpty()) << "the first leaf of the chart";

    w->edtShortNm->setText("P01");
    // Zero is refused with a message while -200 below is accepted: the rule is "not zero", not
    // "positive".
    w->edtTotal->setText("0.00");
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(msgs.last(), "预付款金额不能等于零，请重新输入!");
    w->edtTotal->setText("-200");
    ASSERT_TRUE(w->btnSaveClick());
    const QString no = w->edtID->text();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", no, "ISPrePay"), "1");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", no, "State"), "未入帐");
    EXPECT_EQ(w->lblBillStatus->text(), "已保存,未入帐!");

    // The date alone is a change.
    w->edtDate->setDate(QDate(2026, 12, 2));
    EXPECT_TRUE(w->p_bIsModified);
    ASSERT_TRUE(w->btnSaveClick());
    // Only the first ten characters are compared, so a time part in the column does not matter.
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", no, "PayDate").left(10), "2026-12-02");

    // Switched on before posting so that it also writes a voucher: exactly one is expected, keyed
    // by 记 followed by the bill number.
    gSettings.OptAutoVoucher = true;
    msgs.clear();
    w->btnConfirmClick();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(StockBook::count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {"记" + no}), 1);

    // Gives the browsing below one posted and one unposted bill to move between.
    const QString second = saveNew(w.w, "50");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, no);

    // Moving to the posted one: read-only with the mark; back to the
    // unposted one: editable again.
    w->MoveToRecord("First");
    EXPECT_EQ(w->edtID->text(), no);
    EXPECT_FALSE(w->PanelRight->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
    // isVisibleTo answers as if the window itself were shown, which this test never does;
    // isVisible would be false in either state.
    EXPECT_TRUE(w->lblState->isVisibleTo(w.w));
    w->MoveToRecord("Next");
    EXPECT_EQ(w->edtID->text(), second);
    EXPECT_TRUE(w->PanelRight->isEnabled());
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->btnConfirm->isEnabled());
    EXPECT_FALSE(w->lblState->isVisibleTo(w.w));
}

TEST_F(TfrmPrePayBillDbTest, RecordReachedFromANewOneIsUpdatedBySave)
{
    PrePayWindow w;
    MsgRecorder msgs;
    const QString no = saveNew(w.w, "80");
    ASSERT_FALSE(no.isEmpty());
    w->btnNewClick();
    ASSERT_TRUE(w->g_bIsNew);
    // The move has to end the new-record state. If it did not, the save below would insert a
    // second row and the count of Pay would be 2 instead of 1.
    w->MoveToRecord("Prior");
    EXPECT_EQ(w->edtID->text(), no);
    w->edtDes->setText("改过");
    msgs.clear();
    ASSERT_TRUE(w->btnSaveClick());
    EXPECT_EQ(StockBook::count("SELECT COUNT(*) FROM Pay"), 1);
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", no, "Des"), "改过");
}

TEST_F(TfrmPrePayBillDbTest, PrintUsesTheBuiltInLayoutOrTheEditSlot)
{
    PrePayWindow w;
    MsgRecorder msgs;
    w->btnPrintClick();
    EXPECT_EQ(msgs.last(), "预付款单号为空，请先保存后再打印!");
    const QString no = saveNew(w.w, "1234.5");
    ASSERT_FALSE(no.isEmpty());
    w->btnPrintClick();
    ASSERT_EQ(w->shown, 1);
    EXPECT_TRUE(w->shownText.contains(no)) << w->shownText.toStdString();
    // The total was typed as 1234.5 and must print with two decimals, and the amount in Chinese
    // characters must agree with it.
    EXPECT_TRUE(w->shownText.contains("1234.50")) << w->shownText.toStdString();
    EXPECT_TRUE(w->shownText.contains(AmountToChinese("1234.50"))) << w->shownText.toStdString();

    // A template stored for edit mode is read only there.
    QTemporaryDir dir;
    // One changed text in the built-in template is enough to tell from the output which of the two
    // layouts was used.
    RptTemplate edited = PrePayBillData::BuiltInTemplate();
    edited.pages[0].bands[0].objects[0].text = QStringLiteral("改版预付款单");
    const QString file = dir.filePath("edit.kvr");
    ASSERT_TRUE(SaveRptTemplate(edited, file));
    WriteTemplatePath(TfrmPrePayBill::Caption(), file, "(修改)");
    RptReport plain;
    // The window still uses the plain slot here, finds it empty and falls back to the built-in
    // layout, which carries no file name.
    ASSERT_TRUE(w->PrepareReport(plain));
    EXPECT_TRUE(plain.fileName().isEmpty());
    // This call is what moves the window to the edit slot, so the same PrepareReport now loads the
    // stored file.
    w->UpdateCaption();
    EXPECT_EQ(w->SlotSuffix(), "(修改)");
    RptReport edit;
    ASSERT_TRUE(w->PrepareReport(edit));
    EXPECT_FALSE(edit.fileName().isEmpty());
    EXPECT_TRUE(ReportPdfText(edit).contains("改版预付款单"));
    // An empty path clears the slot, since the file vanishes with the temporary directory.
    WriteTemplatePath(TfrmPrePayBill::Caption(), QString(), "(修改)");
}

TEST_F(TfrmPrePayBillDbTest, PageSetupKeepsTheSavedTemplateInTheSlotOfTheMode)
{
    PrePayWindow w;
    QTemporaryDir dir;
    bool saved = false;
    // A new record's template and an edited one's are kept apart.
    const struct {
        bool edit;
        const char* file;
    } cases[] = {{false, "new.kvr"}, {true, "edit.kvr"}};
    // The new-record case must come first: UpdateCaption moves the window to the edit slot and
    // nothing here moves it back.
    for (const auto& c : cases) {
        if (c.edit)
            w->UpdateCaption();
        const QString file = dir.filePath(c.file);
        AnswerDesignerSavingAs(file, QStringLiteral("设过的预付款单"), saved);
        w->btnPageSetupClick();
        ASSERT_TRUE(saved) << c.file;
        EXPECT_EQ(ReadTemplatePath(TfrmPrePayBill::Caption(), c.edit ? "(修改)" : ""), file);
    }
    // Storing edit.kvr in the second pass must leave the plain slot as the first pass set it.
    EXPECT_EQ(ReadTemplatePath(TfrmPrePayBill::Caption()), dir.filePath("new.kvr"));
    WriteTemplatePath(TfrmPrePayBill::Caption(), QString());
    WriteTemplatePath(TfrmPrePayBill::Caption(), QString(), "(修改)");
}
