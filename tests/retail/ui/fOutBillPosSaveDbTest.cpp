// Saving, audits, posting, the box check and the prints of the POS sales bill
// window, driven through its buttons and menu; and the whole road of a bill
// on a fresh database as the POS list opens the window.

#include "../OutBillPosFixture.h"
#include "fOutBillPosWindow.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GoodsPrinter.h"
#include "PriceProbeTemplate.h"
#include "Registry.h"
#include "Report.h"
#include "ReportPdf.h"
#include "RetailWindowOpener.h"
#include "SystemParams.h"
#include "WindowOpener.h"
#include "ZEdit.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Records the prints the window hands over instead of previewing them.
struct PosPrintCapture {
    // Takes over the global print output for as long as the object lives. Titles and colour rows
    // gather over all prints, while text keeps only the last one, so a test must read it right
    // after the print it means.
    PosPrintCapture()
    {
        GoodsPrinter::Output = [this](const RptReport& report, bool) {
            titles << report.title;
            QStringList colours;
            for (const auto& [name, rows] : report.datasets())
                if (name == QStringLiteral("qryColorTitle"))
                    for (int k = 0; k < rows->fieldNames().size(); ++k)
                        colours << rows->value(0, k).toString();
            // Every field of the first row is joined, blanks too, so six colour fields with one
            // colour give 红 and five commas.
            colourTitles << colours.join(QLatin1Char(','));
            text = ReportPdfText(report);
        };
    }
    // The hook holds this object's address, so it must be cleared before the object is gone.
    ~PosPrintCapture() { GoodsPrinter::Output = nullptr; }
    QStringList titles, colourTitles;
    QString text;
};

// A program that binds the box check: records what it is asked to open.
class PosBoxCheckOpener : public WindowOpener {
public:
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        opened << name + QLatin1Char(':') + keys.join(QLatin1Char(','));
        return nullptr;
    }
    bool HasKeyedForm(const QString& name) const override { return name == QStringLiteral("SupplySignStockOut"); }
    QStringList opened;
};

// Rights for the buttons these tests press, given by open(). Tests that need a refusal replace
// RightsText later.
const QString kPosAllButtons = QStringLiteral("新单;保存;审核;财务审核;确认入帐;装箱差异;打印;打印三;设置");

} // namespace

// Drives bills from entry to posting through the window's own buttons, then checks both the window
// and the stored rows. SetUp prepares only settings and data; a test calls open() itself and can
// store its bills before that. The stock starts at 10 pieces of M1 in Size1, from which a posting
// subtracts. The rights check is on here, so what a button does depends on RightsText.
class TfrmOutBillPosSaveDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillPosSaveTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillPosSaveTest\\FormFormat\\");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\POS销售单", "自动拆分条码", "0");
        // No template is stored for the third print, so PrintsAndTheBoxCheck finds the title of
        // the general report there.
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\PrintFile\\POS销售单3", "POS销售单", "");
        gSettings.OptSalePriceType = QStringLiteral("PRICE");
        gSettings.OptAllowcostSale = true;
        gSettings.OptAllowBillAuto = true;
        gSettings.OptPosOutTypeID = QStringLiteral("9");
        InsertRow("OutType", {{"OutTypeID", "9"}, {"TreeID", "109"}, {"Name", "零售"}});
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"}, {"Qty", 10}, {"Size1", 10}});
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        OutBillPosFixture::TearDown();
    }
    void open()
    {
        w = std::make_unique<TestOutBillPos>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->RightsText = kPosAllButtons;
        w->CheckRights = true;
        w->show();
    }
    void enterA1(const QString& qty)
    {
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        w->SetCurrent(row, "Code");
        w->qryList->setValue(row, "Code", "A1");
        w->SetCurrent(row, "Size1");
        w->qryList->setValue(row, "Size1", qty);
    }
    std::unique_ptr<TestOutBillPos> w;
};

TEST_F(TfrmOutBillPosSaveDbTest, SaveAuditsAndPostingThroughTheButtons)
{
    open();
    // Refused before anything is written: the focus goes to the warehouse.
    w->edtLocateID->setText("102");
    enterA1("2");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "在此窗口只能录入自营店的销售单,请重新选择销售仓库!");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut").toInt(), 0);

    // Saved without customer: the walk-in customer, a number of the shop and day.
    w->edtLocateID->setText("101");
    w->dtFillDate->setDate(QDate(2024, 3, 5));
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // The number is made of A, the shop 101, the fill date as 240305, and 0001 as the first bill
    // of that shop and day.
    EXPECT_EQ(w->edtMatIoID->text(), "A101-2403050001");
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_EQ(w->edtCustomerID->text(), "000");
    EXPECT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(OutBillPosData::StoredState("A101-2403050001").value_or(""), "未审核");

    // "审核": asked, then the bill is frozen as loading an audited bill freezes it.
    msgs.answers = {IDNO};
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), "确认出货单A101-2403050001要审核吗?");
    EXPECT_EQ(OutBillPosData::StoredState("A101-2403050001").value_or(""), "未审核");
    w->btnCheck->click();
    EXPECT_EQ(OutBillPosData::StoredState("A101-2403050001").value_or(""), "已审核");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "A101-2403050001", "Manager"), "李四");
    EXPECT_EQ(w->lblState->text(), "已审核");
    EXPECT_FALSE(w->lblState->isHidden());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnRefresh->isEnabled());
    // click() does nothing on a disabled button, so the message also shows that btnCheck stays
    // enabled and that the state of the bill stops a second audit.
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), "出货单已经审核,不能重复审核!");

    w->btnOutCheck->click();
    EXPECT_EQ(OutBillPosData::StoredState("A101-2403050001").value_or(""), "财务审核");
    EXPECT_EQ(w->lblState->text(), "财务审核");
    EXPECT_TRUE(w->btnConfirm->isEnabled());

    // "入帐": asked with OK and Cancel; the stock goes down.
    msgs.answers = {IDCANCEL};
    w->btnConfirm->click();
    EXPECT_EQ(OutBillPosData::StoredState("A101-2403050001").value_or(""), "财务审核");
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(OutBillPosData::StoredState("A101-2403050001").value_or(""), "已入帐");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1'")), Money::fromInt(8));
    EXPECT_EQ(w->lblState->text(), "已入帐");
    EXPECT_EQ(w->DBEditEh6->text(), "李四");
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());

    // A new bill is no posting, audit or print.
    w->btnNew->click();
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "此单是新单，在入帐之前，请先执行[保存]操作!");
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), "此单是新单，在审核之前，请先执行[保存]操作!");
    w->N11->trigger();
    EXPECT_EQ(msgs.last(), "订单号为空，请先保存后再打印!");
    // Without the right nothing is saved.
    w->RightsText = QStringLiteral("新单");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

TEST_F(TfrmOutBillPosSaveDbTest, AReSaveKeepsTheTillsVoucherAndSizeRows)
{
    // The bill has voucher fields in its head and a SizeField in its line. The test edits one size
    // only, so any change in those values would come from the save itself.
    posBill("T1", {{"CashPaperID", "Q9"}, {"CashPaperTotal", 20}, {"OutTypeID", "9"}});
    posLine("T1", "M1", {{"Model", "红"}, {"Qty", 1}, {"Size1", 1}, {"Price", 60}, {"Total", 60},
                         {"SaleQtyRate", 2}, {"SizeField", "Size1"}});
    open();
    w->LoadBill("T1");
    w->SetCurrent(0, "Size2");
    w->qryList->setValue(0, "Size2", "2");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "T1", "CashPaperID"), "Q9");
    EXPECT_EQ(Money::fromString(LookupFieldValue("MatOut", "MatIOID", "T1", "CashPaperTotal")), Money::fromInt(20));
    EXPECT_EQ(SQLFirstValue("SELECT SizeField FROM MatOutList WHERE MatIOID = 'T1'"), "Size1");
    // One piece in Size1 and two in Size2 make 3, and MatoutListSize gets one row for each of
    // these two sizes.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM MatOutList WHERE MatIOID = 'T1'")), Money::fromInt(3));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatoutListSize WHERE Matioid = 'T1'").toInt(), 2);
}

TEST_F(TfrmOutBillPosSaveDbTest, PrintsAndTheBoxCheck)
{
    PosBoxCheckOpener opener;
    posBill("P1", {{"State", "未审核"}});
    posLine("P1", "M1", {{"Model", "红"}, {"Qty", 1}, {"Size1", 1}, {"Price", 60}, {"Total", 60}});
    posBill("P2", {{"State", "已审核"}});
    BillLineFixture::Goods("M4", "C3", {{"Model", "黑"}, {"KCode", "K3"}});
    posLine("P2", "M4", {{"Model", "黑"}, {"Qty", 2}, {"Size2", 2}, {"Price", 50}, {"Total", 100}});

    // No box check in the program: the button stays off.
    open();
    w->LoadBill("P1");
    EXPECT_FALSE(w->SpeedButton2->isEnabled());
    // The opener is set before P2 is loaded, and the former one is put back below because this one
    // lives only as long as the test function.
    WindowOpener* previous = SetWindowOpener(&opener);
    w->LoadBill("P2");
    EXPECT_TRUE(w->SpeedButton2->isEnabled());
    w->SpeedButton2->click();
    EXPECT_EQ(opener.opened, QStringList{"SupplySignStockOut:P2"});
    SetWindowOpener(previous);

    // Unposted bills may not print when the option says so.
    PosPrintCapture capture;
    gSettings.OptConfirmCanPrint = true;
    w->LoadBill("P1");
    w->btnPrint->click();
    EXPECT_EQ(msgs.last(), "未入帐出货单不允许打印");
    // An audited bill shows its state and may print.
    w->LoadBill("P2");
    msgs.clear();
    w->btnPrint->click();
    EXPECT_EQ(msgs.count(), 0);
    // The button opens a menu and does not print by itself; the menu is hidden again before the
    // next step.
    EXPECT_TRUE(w->PrintMenu->isVisible());
    w->PrintMenu->hide();
    w->LoadBill("P1");
    // P1 is not audited, so the option must go off before it is printed.
    gSettings.OptConfirmCanPrint = false;

    // "打印三" of two bills: each shows its own colours.
    w->N5->trigger();
    w->LoadBill("P2");
    w->N5->trigger();
    // Each print has six slots. The second must show 黑 alone: slots that were added to and not
    // refilled would still begin with 红.
    EXPECT_EQ(capture.colourTitles, (QStringList{"红,,,,,", "黑,,,,,"}));
    EXPECT_EQ(w->ColourSlots.value(0), "黑");
    EXPECT_EQ(capture.titles.value(0), "通用报表 - POS销售单");
    EXPECT_TRUE(capture.text.contains("K3")) << qPrintable(capture.text);

    // Every print needs "打印", every template "设置"; "模板变量说明" explains the memos.
    w->RightsText = QStringLiteral("新单;打印二");
    w->N2->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    msgs.clear();
    w->N3->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(capture.titles.size(), 2);
    // N1 works with neither 打印 nor 设置, since it only shows a text.
    w->N1->trigger();
    EXPECT_TRUE(msgs.last().startsWith("PrintFile系统变量说明:"));
}

TEST_F(TfrmOutBillPosSaveDbTest, EachTemplateDesignKeepsItsOwnSlot)
{
    posBill("P1");
    open();
    w->LoadBill("P1");
    QStringList designed;
    // Returns a new path for each design, pos1.kvr, pos2.kvr and so on, so a path stored in the
    // wrong slot would not match the one read back.
    GoodsPrinter::Designer = [&designed](RptReport& report) {
        designed << report.datasets().value(0).first;
        return QStringLiteral("pos%1.kvr").arg(designed.size());
    };
    struct Case {
        QAction* item;
        const char* suffix;
        const char* valueName;
    };
    // Suffix and value name together give the slot. N7 differs from the others in having its own
    // value name besides the suffix 4.
    const Case cases[] = {{w->N13, "", "POS销售单"},
                          {w->N3, "02", "POS销售单"},
                          {w->N4, "3", "POS销售单"},
                          {w->N9, "A1", "POS销售单"},
                          {w->N7, "4", "POS销售单4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        c.item->trigger();
        EXPECT_EQ(ReadTemplatePath("POS销售单", QString::fromLatin1(c.suffix), QString::fromUtf8(c.valueName)),
                  QStringLiteral("pos%1.kvr").arg(designed.size()));
    }
    EXPECT_EQ(designed.size(), 5);
    GoodsPrinter::Designer = nullptr;
    // Without "设置" no designer opens.
    w->RightsText = QStringLiteral("新单;打印");
    w->N13->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

// The designer shows the bill on screen with its totals, saved or not.
TEST_F(TfrmOutBillPosSaveDbTest, TemplateDesignShowsTheTotalsOfAnUnsavedBill)
{
    open();
    enterA1("2");
    ASSERT_TRUE(w->IsNewBill);
    // A start value that is no number, so the check fails if the designer never ran or the dataset
    // is missing.
    QString quantity = QStringLiteral("<none>");
    GoodsPrinter::Designer = [&quantity](RptReport& report) {
        for (const auto& [name, rows] : report.datasets())
            if (name == QStringLiteral("qryCreditLimit"))
                quantity = VariantText(rows->value(0, "数量合计"));
        return QString();
    };
    w->N13->trigger();
    GoodsPrinter::Designer = nullptr;
    EXPECT_EQ(Money::fromString(quantity), Money::fromInt(2)) << qPrintable(quantity);
}

// A stored template that names the price columns of a POS bill print prints
// them empty for a user without their rights, as the window hides them.
TEST_F(TfrmOutBillPosSaveDbTest, PricesWithoutTheirRightPrintEmpty)
{
    posBill("P1", {{"State", "已审核"}});
    // The two amounts must differ: the text 吊牌金额=100 contains 金额=100, so with equal amounts the
    // tag amount would pass for the sale amount.
    posLine("P1", "M1", {{"Model", "红"}, {"Qty", 2}, {"Size1", 2}, {"Price", 60}, {"Total", 120},
                         {"QuotePrice", 50}, {"QuoteTotal", 100}});
    QTemporaryDir dir;
    const QString probe = dir.filePath("probe.kvr");
    ASSERT_TRUE(SavePriceProbe(probe, "Query1", {"货号", "单价", "金额", "吊牌价", "吊牌金额"}));
    const QString caption = QStringLiteral("POS销售单");
    // One slot for each of the three prints run below, N11, N2 and N6, so that all of them use the
    // probe.
    WriteTemplatePath(caption, probe);
    WriteTemplatePath(caption, probe, "02");
    WriteTemplatePath(caption, probe, "4", caption + "4");
    QList<RptReport> printed;
    GoodsPrinter::Output = [&printed](const RptReport& report, bool) { printed << report; };
    // The right 单价 shows price and amount, and 吊牌价 shows the tag price and its amount. The first
    // case also looks for 货号=A1, which proves that the probe was printed and only the prices are
    // held back.
    const struct {
        const char* rights;
        QStringList shown, withheld;
    } cases[] = {
        {"打印", {"货号=A1"}, {"单价=60", "金额=120", "吊牌价=50", "吊牌金额=100"}},
        {"打印;单价", {"单价=60", "金额=120"}, {"吊牌价=50", "吊牌金额=100"}},
        {"打印;单价;吊牌价", {"单价=60", "金额=120", "吊牌价=50", "吊牌金额=100"}, {}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        w->RightsText = QString::fromUtf8(c.rights);
        w->LoadBill("P1");
        printed.clear();
        for (QAction* print : {w->N11, w->N2, w->N6})
            print->trigger();
        // Without three reports the loops below could find nothing to check and would still pass.
        ASSERT_EQ(printed.size(), 3);
        for (const RptReport& r : printed) {
            const QString text = PrintedText(r);
            for (const QString& s : c.shown)
                EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
            for (const QString& s : c.withheld)
                EXPECT_FALSE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
        }
    }
    GoodsPrinter::Output = nullptr;
    // The paths point into dir, which is deleted when this test ends; a later print would look for
    // a template that is gone.
    WriteTemplatePath(caption, QString());
    WriteTemplatePath(caption, QString(), "02");
    WriteTemplatePath(caption, QString(), "4", caption + "4");
}

// ---- on a fresh database, as the POS list opens it

class TfrmOutBillPosSaveFreshDbTest : public RetailWindowTest {};

TEST_F(TfrmOutBillPosSaveFreshDbTest, ABillIsSavedAuditedPostedAndPrinted)
{
    gSettings.OptSizeWidth = 5;
    InsertRow("MMF", {{"MatID", "M1"}, {"KeyMatID", "M1"}, {"Code", "A1"}, {"KCode", "K1"}, {"Name", "衬衫"},
                      {"QuotePrice", 50}, {"RetailPrice", 60}, {"CostPrice", 20}});
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 10}, {"Size1", 10}});
    InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
    // Called once the rows are stored. Unlike the tests above, this one sets no price or numbering
    // option by hand, so the bill runs on what is loaded here.
    LoadSystemParams();
    gLogin.CurrentUserName = QStringLiteral("李四");
    // There is no 财务审核 among these rights: the bill goes from the audit straight to posting.
    for (const char* b : {"新单", "保存", "审核", "确认入帐", "打印"})
        grant("PosOutBillReport", QString::fromUtf8(b));
    MsgRecorder msgs;
    PosPrintCapture capture;
    auto* w = OpenChildWindow<TfrmOutBillPos>("PosOutBillReport");
    ASSERT_TRUE(w);
    w->edtLocateID->setText("101");
    w->AppendEmptyRow();
    w->SetCurrent(0, "Code");
    w->qryList->setValue(0, "Code", "A1");
    w->SetCurrent(0, "Size1");
    w->qryList->setValue(0, "Size1", "1");
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString number = w->edtMatIoID->text();
    // The first number of shop 101 for today, since this database holds no earlier bill.
    EXPECT_EQ(number, "A101-" + QDate::currentDate().toString("yyMMdd") + "0001");
    w->btnCheck->click();
    EXPECT_EQ(OutBillPosData::StoredState(number).value_or(""), "已审核");
    w->btnConfirm->click();
    ASSERT_EQ(OutBillPosData::StoredState(number).value_or(""), "已入帐") << qPrintable(msgs.last());
    EXPECT_EQ(Money::fromString(LookupFieldValue("Stock", "MatID", "M1", "Qty")), Money::fromInt(9));
    w->N11->trigger();
    EXPECT_TRUE(capture.text.contains(number)) << qPrintable(capture.text);
    EXPECT_TRUE(capture.text.contains("衬衫")) << qPrintable(capture.text);
}
