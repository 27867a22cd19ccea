// The provider statement window driven offscreen: the bar builds the
// statement into the grid's own model with the delivered layout and its sums,
// an unknown provider keeps the lines, the price rights hide the amounts, a
// double-click opens the bill behind a line by its number, and 打印, 设置 and
// 格式 need their rights and print the built-in layout or the stored template.

#include "../../bills/StockBookFixture.h"
#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "InPayExModel.h"
#include "MsgRecorder.h"
#include "ReportPdf.h"
#include "WindowOpener.h"
#include "fInPayEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace StockBook;

namespace {

// The first four names belong to buttons. 显示单价 has no button: without it the price and amount
// columns are withheld.
const QString kAllRights = QStringLiteral("打印,设置,格式,导出,显示单价");

// The statement window with the pickers, the preview and the designer answered.
class InPayExProbe : public TfrmInPayEx {
public:
    // The probes live on the stack, so a window that deleted itself on close would free memory it
    // does not own.
    InPayExProbe()
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The picker's answer. Empty stands for a picker closed without a choice.
    QString picked;
    QStringList pickFilters;
    QList<RptReport> shown;
    // Returned as the file the designer saved; a test sets it before pressing 设置.
    QString designedFile;
    int designs = 0;
    int formats = 0;

protected:
    QString PickProvider(const QString& filter) override
    {
        pickFilters << filter;
        return picked;
    }
    void ShowReport(const RptReport& report) override { shown << report; }
    QString DesignReport(RptReport&) override
    {
        ++designs;
        return designedFile;
    }
    int OpenFormatSetting(const QString&) override
    {
        ++formats;
        return 0;
    }
};

// Records the keyed openings a double-click asks for.
class KeyedRecorder : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    // Notes the form name and its keys as one text, such as "InBill IN01", and opens nothing.
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        opened << name + ' ' + keys.join(',');
        return nullptr;
    }
    // Answers from the list a test fills, so a form can be made known in the middle of a test.
    bool HasKeyedForm(const QString& name) const override { return registered.contains(name); }
    QStringList registered;
    QStringList opened;
};

} // namespace

class TfrmInPayExTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // Settings paths of the test's own keep stored layouts and template paths apart from
        // others.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\InPayExTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\InPayExTest\\FormFormat\\");
        // Both codes begin with P0 but the names share nothing, so "P0" is ambiguous while "远东"
        // fits one provider only.
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}, {"PYDM", "HDXY"}});
        InsertRow("Provider", {{"ProviderID", "P02"}, {"Name", "远东皮具"}, {"PYDM", "YDPJ"}});
        // The opening balance before May. With the 500 and 80 received and the 300 paid below, the
        // net due ends at 800 + 500 + 80 - 300 = 1080.
        InsertRow("PayMonth", {{"YearMonth", "202604"}, {"ProviderID", "P01"}, {"TotalEnd", mv("800")},
                               {"TotalPayPre", mv("200")}, {"State", "月结成功"}});
        stockIn("IN01", QDate(2026, 5, 2), "5", "500", {});
        // A bill flagged IsNotSale with no quantity appears as a 费用 line, not as 进货, and opens
        // under a form name of its own.
        stockIn("F0001", QDate(2026, 5, 3), "0", "80", {{"IsNotSale", "√"}});
        InsertRow("Pay", {{"PayID", "Pay01"}, {"ProviderID", "P01"}, {"PayDate", QDate(2026, 5, 4)},
                          {"Total", mv("300")}, {"ISPrePay", 0}, {"State", "已入帐"}});
    }
    void TearDown() override
    {
        // Empties the stored template path, so that the next test prints the built-in layout
        // again. After a skip nothing was set up and nothing is written.
        if (!IsSkipped())
            WriteTemplatePath(InPayExData::Caption, QString());
        StockBookFixture::TearDown();
    }
    static void stockIn(const char* no, const QDate& date, const char* qty, const char* total, const QVariantMap& more)
    {
        QVariantMap h{{"MatIOID", QString::fromLatin1(no)}, {"ProviderID", "P01"}, {"FillDate", date},
                      {"State", "已入帐"}};
        // Inserted after the defaults, so a key given in more replaces the default of the same
        // name.
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        InsertRow("MatIN", h);
        InsertRow("MatINList",
                  {{"MatIOID", QString::fromLatin1(no)}, {"MatID", "G1"}, {"Qty", mv(qty)}, {"Total", mv(total)}});
    }
    // Rights and function are in place before Create, so anything the window reads from them while
    // opening already sees the test's values.
    static void open(InPayExProbe& w, const QString& rights = kAllRights)
    {
        w.RightsText = rights;
        w.FunctionId = InPayExData::Function;
        w.CheckRights = true;
        w.Create();
        w.PrepareAfterOpen();
        w.show();
        QApplication::processEvents();
    }
    // Types the provider and the range and presses Enter in the provider box.
    static void query(InPayExProbe& w, const QString& provider, const QDate& b = QDate(2026, 5, 1),
                      const QDate& e = QDate(2026, 5, 31))
    {
        // The dates go in first: Enter in the provider box builds at once with whatever range is
        // showing.
        w.dtBeginDate->setDate(b);
        w.dtEndDate->setDate(e);
        w.edtCustomerid->setText(provider);
        QTest::keyClick(w.edtCustomerid, Qt::Key_Return);
    }
    static QStringList shownColumns(const TfrmInPayEx& w)
    {
        QStringList shown;
        for (int c : w.DBGrdData->visibleColumns())
            shown << w.DBGrdData->fieldName(c);
        return shown;
    }
    static QStringList summaries(const TfrmInPayEx& w)
    {
        QStringList out;
        for (const InPayExData::Line& l : w.Lines->lines())
            out << l.Summary;
        return out;
    }
    // Makes the line with this summary current, as a click would. Where no line matches, the
    // current one stays, so callers must name a summary the statement contains.
    static void stand(TfrmInPayEx& w, const QString& summary)
    {
        for (int r = 0; r < w.Lines->rowCount(); ++r)
            if (w.Lines->line(r)->Summary == summary)
                w.DBGrdData->view()->setCurrentIndex(w.Lines->index(r, 1));
    }

    // Shared by all windows of a test, so it is cleared before an action whose own message
    // matters.
    MsgRecorder msgs;
};

TEST_F(TfrmInPayExTest, TheBarBuildsTheStatementIntoTheDeliveredColumnsWithTheirSums)
{
    InPayExProbe w;
    open(w);
    EXPECT_EQ(w.windowTitle(), "供应商对帐单汇总");
    EXPECT_EQ(w.dtBeginDate->date(), PeriodRule::current().periodBegin(QDate::currentDate()));
    EXPECT_EQ(w.dtEndDate->date(), QDate::currentDate());
    // Nothing is built with an empty provider box.
    EXPECT_EQ(w.Lines->rowCount(), 0);
    EXPECT_EQ(w.DBGrdData->model(), w.Lines);
    EXPECT_EQ(shownColumns(w), FormStyle::GetVisibleFieldNames(InPayExData::LayoutId));
    EXPECT_EQ(shownColumns(w), (QStringList{"FillDate", "MatIOID", "Summary", "Qty", "Price", "Total", "PrePayTotal",
                                            "EndPrePayTotal", "PayTotal", "LeftTotal", "MustPayLeft", "Des",
                                            "ListDes"}));

    query(w, "P01");
    EXPECT_EQ(w.edtCustNM->text(), "宏达鞋业");
    EXPECT_EQ(summaries(w), (QStringList{"承上", "进货", "费用", "付款", "结余"}));
    EXPECT_EQ(w.DBGrdData->view()->currentIndex().row(), 0);
    // The receipts of 500 and the fee of 80 make 580. The opening and closing lines add nothing to
    // the sums.
    EXPECT_EQ(w.GetFooterValue("Total"), "580.00");
    EXPECT_EQ(w.GetFooterValue("PayTotal"), "300.00");
    EXPECT_EQ(w.GetFooterValue("Qty"), "5.00");
    EXPECT_EQ(w.Lines->lines().last().MustPayLeft, m("1080"));
    const int title = w.DBGrdData->columnOfField("MustPayLeft");
    EXPECT_EQ(w.Lines->headerData(title, Qt::Horizontal).toString(), "应付净额");
    // A title click keeps the date order.
    w.DBGrdData->header()->sectionClicked(w.DBGrdData->columnOfField("Total"));
    EXPECT_EQ(summaries(w).first(), "承上");

    // An unknown provider builds nothing: the grid keeps its lines.
    query(w, "NOPE");
    // The five lines still belong to P01, even though the name box has been emptied for the
    // unknown code.
    EXPECT_EQ(w.Lines->rowCount(), 5);
    EXPECT_TRUE(w.edtCustNM->text().isEmpty());
    // A range without movements: carried forward and closing alike.
    w.edtCustomerid->setText("P01");
    // June has no movements, so the opening line carries May's closing balance and the closing
    // line repeats it. Enter in the end date builds just as it does in the provider box.
    w.dtBeginDate->setDate(QDate(2026, 6, 10));
    w.dtEndDate->setDate(QDate(2026, 6, 20));
    QTest::keyClick(w.dtEndDate, Qt::Key_Return);
    ASSERT_EQ(summaries(w), (QStringList{"承上", "结余"}));
    EXPECT_EQ(w.Lines->lines().first().MustPayLeft, w.Lines->lines().last().MustPayLeft);
}

TEST_F(TfrmInPayExTest, ACodeIsPickedOrCompletedBeforeTheBuild)
{
    InPayExProbe w;
    open(w);
    // A part of a name that one provider has is completed.
    query(w, "远东");
    EXPECT_EQ(w.edtCustomerid->text(), "P02");
    // P02 has no movements and no opening balance, yet its statement still has the opening and
    // closing lines.
    EXPECT_EQ(summaries(w), (QStringList{"承上", "结余"}));
    EXPECT_TRUE(w.pickFilters.isEmpty());
    // Two providers begin with "P0": the picker chooses.
    w.picked = "P01";
    // The picker receives the text as typed for its filter, and its choice replaces that text
    // before the statement is built.
    query(w, "P0");
    EXPECT_EQ(w.pickFilters, QStringList{"P0"});
    EXPECT_EQ(w.edtCustomerid->text(), "P01");
    EXPECT_EQ(w.Lines->rowCount(), 5);
    // A double-click in the box picks and builds.
    w.picked = "P02";
    QTest::mouseDClick(w.edtCustomerid, Qt::LeftButton);
    EXPECT_EQ(w.edtCustomerid->text(), "P02");
    EXPECT_EQ(w.Lines->rowCount(), 2);
    // Nothing picked: the box and the lines stay.
    w.picked.clear();
    QTest::mouseDClick(w.edtCustomerid, Qt::LeftButton);
    EXPECT_EQ(w.edtCustomerid->text(), "P02");
}

TEST_F(TfrmInPayExTest, PriceRightsHideTheAmountsOnScreenAndInPrint)
{
    InPayExProbe w;
    // Only printing is granted. The window must withhold price, amount and payment while the
    // running balance stays visible.
    open(w, "打印");
    query(w, "P01");
    for (const char* field : {"Price", "Total", "PayTotal"})
        EXPECT_FALSE(shownColumns(w).contains(field)) << field;
    EXPECT_TRUE(shownColumns(w).contains("LeftTotal"));
    w.btnPrintClick();
    ASSERT_EQ(w.shown.size(), 1);
    // Every dataset of the report is read through the fields it withholds.
    const RptDatasetPtr rows = WithheldFields(w.shown[0].datasets().value(1).second, w.shown[0].withheldFields());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 5);
    // The row is still there; only the withheld field reads as an invalid value. The balance
    // beside it is 1500: 800 and the 200 prepaid carried forward, plus the 500 of IN01.
    EXPECT_FALSE(rows->value(1, "Total").isValid());
    EXPECT_EQ(rows->value(1, "LeftTotal").toString(), "1500");

    // The base's output reads the window's lines, without the amounts.
    const RptGridSource source = w.GridSource();
    // Grid printing and sheet export take other routes than the report, so the withheld columns
    // are checked on each of them.
    EXPECT_EQ(source.model, w.Lines);
    EXPECT_TRUE(source.isHidden(w.Lines->fieldColumn("Total")));
    EXPECT_FALSE(source.isHidden(w.Lines->fieldColumn("LeftTotal")));
    const SheetExport sheet = w.GridSheet();
    EXPECT_EQ(sheet.rowCount, 5);
    QStringList captions;
    for (const SheetColumn& c : sheet.columns)
        captions << c.caption;
    EXPECT_TRUE(captions.contains("应付结余"));
    EXPECT_FALSE(captions.contains("金额"));
    RptTemplate grid;
    EXPECT_TRUE(w.BuildGridReport(grid));
}

TEST_F(TfrmInPayExTest, ADoubleClickOpensTheBillBehindTheLineByItsNumber)
{
    KeyedRecorder opener;
    // The opener is global to the program; the previous one is kept and put back at the end,
    // before the recorder goes out of scope.
    WindowOpener* previous = SetWindowOpener(&opener);
    InPayExProbe w;
    open(w);
    query(w, "P01");
    // Not registered: nothing opens.
    stand(w, "进货");
    // The line has a bill, but its form is not registered yet, so the double-click must do
    // nothing.
    w.DBGrdDataDblClick();
    EXPECT_TRUE(opener.opened.isEmpty());

    opener.registered = QStringList{"InBill", "InBillFee"};
    // Walks all five lines with two forms registered. Only the receipt and the fee lead to an
    // opening, each by its own bill number and in the order visited.
    for (const char* summary : {"承上", "进货", "费用", "付款", "结余"}) {
        stand(w, summary);
        w.DBGrdDataDblClick();
    }
    EXPECT_EQ(opener.opened, (QStringList{"InBill IN01", "InBillFee F0001"}));
    // Through the grid's own double-click as well.
    stand(w, "费用");
    const QModelIndex current = w.DBGrdData->view()->currentIndex();
    emit w.DBGrdData->view()->doubleClicked(current);
    EXPECT_EQ(opener.opened.last(), "InBillFee F0001");
    SetWindowOpener(previous);
}

TEST_F(TfrmInPayExTest, PrintAndTemplateNeedTheirRightsAndUseTheSlot)
{
    InPayExProbe refused;
    open(refused, "导出");
    query(refused, "P01");
    // The recorder is cleared for each button, so a refusal left by the previous one cannot pass
    // for this one's.
    for (QToolButton* b : {refused.btnPrint, refused.btnPageSetup, refused.btnFormSet}) {
        msgs.clear();
        b->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!") << b->objectName().toStdString();
    }
    EXPECT_TRUE(refused.shown.isEmpty());
    EXPECT_EQ(refused.designs, 0);
    EXPECT_EQ(refused.formats, 0);

    InPayExProbe w;
    open(w);
    query(w, "P01");
    w.btnPrint->click();
    ASSERT_EQ(w.shown.size(), 1);
    // No template path is stored yet, so the report comes from the built-in layout and carries no
    // file name.
    EXPECT_TRUE(w.shown[0].fileName().isEmpty());
    EXPECT_EQ(w.shown[0].title, "报表 - 供应商对帐单汇总");
    const QString text = ReportPdfText(w.shown[0]);
    // Text read back from a PDF can have gaps between characters, so spaces are removed before the
    // phrases are searched.
    const QString flat = QString(text).remove(' ');
    EXPECT_TRUE(flat.contains("供应商对帐明细表")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("供应商：宏达鞋业")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("日期：2026-05-01到2026-05-31")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("合计")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("580.00")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("应付净额：1080.00")) << qPrintable(text);

    // 设置 stores the file the designer saved; 打印 then loads it.
    QTemporaryDir dir;
    // Differs from the built-in layout in its title only, which is enough to recognise it in the
    // printed text later.
    RptTemplate own = InPayExData::BuiltInTemplate();
    own.setMemo("Title", "对帐单");
    const QString file = dir.filePath("own.kvr");
    ASSERT_TRUE(SaveRptTemplate(own, file));
    w.designedFile = file;
    w.btnPageSetup->click();
    EXPECT_EQ(w.designs, 1);
    EXPECT_EQ(ReadTemplatePath(InPayExData::Caption), file);
    w.btnPrint->click();
    ASSERT_EQ(w.shown.size(), 2);
    EXPECT_FALSE(w.shown[1].fileName().isEmpty());
    EXPECT_TRUE(w.shown[1].title.startsWith("报表 - ")) << qPrintable(w.shown[1].title);
    EXPECT_TRUE(ReportPdfText(w.shown[1]).contains("对帐单"));

    // 格式 opens the format window for the layout.
    w.btnFormSet->click();
    EXPECT_EQ(w.formats, 1);
    // 导出 of an empty statement is refused.
    InPayExProbe empty;
    // Opened with all rights but without a query, so the refusal of 导出 is due to the empty
    // statement and not to a missing right.
    open(empty);
    msgs.clear();
    empty.btnExport->click();
    EXPECT_EQ(msgs.last(), "数据集为空,不能导出!");
}
