// The payables ledger window driven offscreen: the month's rows in the grid,
// the provider box, the print right and the printed ledger page.

#include "../../bills/StockBookFixture.h"
#include "FieldProbe.h"
#include "HeldWindow.h"
#include "MsgRecorder.h"
#include "PreviewPdf.h"
#include "ReportPdf.h"
#include "ZEdit.h"
#include "ZStringGrid.h"
#include "fProviderList.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using StockBook::mv;

namespace {

// Replaces the two places where the ledger window would open another one: reports are collected in
// a list, and the picker is answered without being shown.
class LedgerProbe : public TfrmProviderList {
public:
    QList<RptReport> shown;
    // The provider code that the next picker call will hand back; set it before triggering the
    // picker.
    QString pick;
    int picks = 0;

protected:
    void ShowReport(const RptReport& report) override { shown << report; }
    void ExecPicker(QDialog*) override
    {
        // The window takes the choice from the global PickedValue after this call, so filling it
        // has the effect of a selection in the dialog.
        ++picks;
        gDialog.PickedValue = pick;
    }
};

// Joins the first eight cells of each row below the fixed ones with bars, so a whole ledger can be
// compared at once; an empty cell shows as two bars side by side.
QStringList gridRows(const TfrmProviderList* w)
{
    QStringList out;
    for (int r = w->grdData->FixedRows(); r < w->grdData->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 8; ++c)
            cells << w->grdData->Cells(c, r);
        out << cells.join('|');
    }
    return out;
}

// Matches an amount only as a complete figure: 500.00 is not found inside 1500.00, because the
// character before it must be neither a digit nor a dot and the one after it no digit. Escaping
// keeps the dot in the amount literal.
bool showsAmount(const QString& text, const QString& amount)
{
    return QRegularExpression(QStringLiteral(R"((^|[^\d.])%1($|[^\d]))").arg(QRegularExpression::escape(amount)))
        .match(text)
        .hasMatch();
}

} // namespace

class TfrmProviderListDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // The two names share their first character only: 宏达 finds A alone while 宏 finds both,
        // which the provider box test depends on.
        InsertRow("Provider", {{"ProviderID", "A"}, {"Name", "宏达鞋业"}});
        InsertRow("Provider", {{"ProviderID", "B"}, {"Name", "宏远鞋业"}});
        // The closing balance of June becomes the opening balance of the July ledger.
        InsertRow("PayMonth", {{"YearMonth", "202606"}, {"ProviderID", "A"}, {"TotalEnd", mv("1200")},
                               {"State", "月结成功"}});
        InsertRow("MatIN", {{"MatIOID", "IN1"}, {"ProviderID", "A"}, {"FillDate", QDate(2026, 7, 3)},
                            {"State", "已入帐"}});
        InsertRow("MatINList", {{"MatIOID", "IN1"}, {"MatID", "M1"}, {"Total", mv("300")}});
        InsertRow("Pay", {{"PayID", "P1"}, {"ProviderID", "A"}, {"PayDate", QDate(2026, 7, 10)}, {"Total", mv("500")},
                          {"ISPrePay", 0}, {"State", "已入帐"}});
    }
    static void choose(TfrmProviderList* w)
    {
        w->SpinEditYear->setValue(2026);
        // The index counts from zero, so 6 selects July, the month of both bills.
        w->cbxMonth->setCurrentIndex(6);
    }
    MsgRecorder msgs;
};

TEST_F(TfrmProviderListDbTest, ShowsTheLedgerAndPrintsIt)
{
    HeldWindow<LedgerProbe> w;
    EXPECT_EQ(w->windowTitle(), "应付款明细帐");
    w->show();
    choose(w.w);
    w->SetProvider("A");
    EXPECT_EQ(w->edtSubject->text(), "宏达鞋业");
    EXPECT_EQ(w->edtYear->text(), "2026");
    // The condition line shows the year once; the ledger's year heads the
    // rows, left of the grid and below the conditions.
    const QPoint spin = w->SpinEditYear->mapTo(w.w, QPoint(0, w->SpinEditYear->height()));
    // The two widgets and the grid may have different parents, so their positions are compared in
    // window coordinates.
    const QPoint year = w->edtYear->mapTo(w.w, QPoint(w->edtYear->width(), 0));
    EXPECT_GE(year.y(), spin.y());
    EXPECT_LE(year.x(), w->grdData->mapTo(w.w, QPoint(0, 0)).x());
    // The balance runs 1200 + 300 = 1500 after the stock-in bill, then 1500 - 500 = 1000 after the
    // payment. Both totals are dated on the last day of the month, and the yearly one carries no
    // balance.
    const QStringList expected{"07|01||期初余额|||贷|1200.00", "07|03|IN1|进货:宏达鞋业||300.00|贷|1500.00",
                               "07|10|P1|付款:宏达鞋业|500.00||贷|1000.00",
                               "07|31||本月合计|500.00|300.00|贷|1000.00", "07|31||本年累计|500.00|300.00||"};
    EXPECT_EQ(gridRows(w.w), expected);
    // 浏览 only on a row with a bill number.
    w->grdData->SetCurrentCell(0, w->grdData->FixedRows() + 1);
    // The row just selected is IN1; the opening balance above it, tried next, has no bill number.
    w->grdDataClick();
    EXPECT_TRUE(w->btnSave->isEnabled());
    w->grdData->SetCurrentCell(0, w->grdData->FixedRows());
    w->grdDataClick();
    EXPECT_FALSE(w->btnSave->isEnabled());

    // Printing needs 打印.
    w->CheckRights = true;
    // A right other than 打印 must stop the click with a message before any report reaches
    // ShowReport.
    w->RightsText = "导出";
    w->btnPrint->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(w->shown.isEmpty());
    w->RightsText = "打印";
    w->btnPrint->click();
    ASSERT_EQ(w->shown.size(), 1);
    const QString text = ReportPdfText(w->shown[0]);
    // Text taken from a PDF can have spaces between the characters, so they are removed before
    // searching.
    const QString flat = QString(text).remove(' ');
    EXPECT_TRUE(text.contains(" 应付款明细帐 ") || flat.contains("应付款明细帐")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("户名：宏达鞋业")) << qPrintable(text);
    // Each label is searched from where the previous one was found, which checks their order as
    // well as their presence. A miss gives -1, and std::max then keeps the old position so that
    // the remaining labels are still checked.
    qsizetype at = 0;
    for (const char* part : {"期初余额", "进货:宏达鞋业", "付款:宏达鞋业", "本月合计", "本年累计", "操作员："}) {
        const qsizetype next = flat.indexOf(QString::fromUtf8(part), at);
        EXPECT_GE(next, at) << part << qPrintable(text);
        at = std::max(next, at);
    }
}

TEST_F(TfrmProviderListDbTest, ProviderBoxFindsPicksAndRefusesUnknownCodes)
{
    HeldWindow<LedgerProbe> w;
    w->show();
    choose(w.w);
    // One match by name: its code replaces the text and the ledger is read.
    w->edtSubjectID->setText("宏达");
    w->edtSubjectID->setFocus();
    QTest::keyClick(w->edtSubjectID, Qt::Key_Return);
    EXPECT_EQ(w->edtSubjectID->text(), "A");
    // Column 7 is the balance, and the opening figure of A shows that the ledger was read for the
    // code found.
    EXPECT_EQ(w->grdData->Cells(7, w->grdData->FixedRows()), "1200.00");
    // Two matches open the picker; its choice is read.
    w->pick = "B";
    w->edtSubjectID->setText("宏");
    QTest::keyClick(w->edtSubjectID, Qt::Key_Return);
    EXPECT_EQ(w->picks, 1);
    EXPECT_EQ(w->ProviderId(), "B");
    // Provider B has no balance and no bills, so its opening row says 平 instead of 贷; this shows
    // the rows were replaced.
    EXPECT_EQ(w->grdData->Cells(6, w->grdData->FixedRows()), "平");
    // F2 opens it too.
    w->pick = "A";
    QTest::keyClick(w->edtSubjectID, Qt::Key_F2);
    EXPECT_EQ(w->picks, 2);
    EXPECT_EQ(w->ProviderId(), "A");
    // Leaving a code of no provider is refused; an empty code may be left.
    auto leave = [&] {
        // The event is sent directly, so the check does not depend on the window being active or
        // on another widget taking the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w->edtSubjectID, &out);
    };
    w->edtSubjectID->setText("ZZ");
    leave();
    EXPECT_EQ(msgs.last(), "无此科目，请重输！\r\r科目编号为空可退出");
    // Emptied so that the count below covers only what leaving the empty box reports.
    msgs.clear();
    w->edtSubjectID->clear();
    leave();
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TfrmProviderListDbTest, LedgerPagePrintsTheStockInAmountsOnlyToAUserWithThePriceRight)
{
    // 贷方 holds the stock-in bill's amount (300.00 in the row and both
    // totals); the payment (500.00) and the balances owed print for everyone.
    const struct {
        const char* who;
        bool super;
        const char* rights;
        bool credit;
    } cases[] = {
        {"super user", true, "打印", true},
        {"clerk without the price right", false, "打印", false},
        {"clerk with the price right", false, "打印,显示单价", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // Declared before the window so that it is destroyed after it in each pass.
        SuperUserScope user(c.super);
        // The plain window is used instead of the probe, so the report goes through the real
        // ShowReport and PreviewPdfText reads the result.
        HeldWindow<TfrmProviderList> w;
        w->show();
        choose(w.w);
        w->SetProvider("A");
        // The rights are set after the ledger was read, so the amounts have to be withheld at
        // printing.
        w->CheckRights = true;
        w->RightsText = c.rights;
        const QString text = PreviewPdfText([&] { w->btnPrint->click(); });
        // Shows that there is a page to search; on an empty text the missing 300.00 would pass for
        // the clerk without any meaning.
        ASSERT_TRUE(text.contains("本年累计")) << qPrintable(text);
        EXPECT_EQ(showsAmount(text, "300.00"), c.credit) << qPrintable(text);
        for (const char* kept : {"500.00", "1200.00", "1500.00", "1000.00"})
            EXPECT_TRUE(showsAmount(text, kept)) << kept << qPrintable(text);
    }
}
