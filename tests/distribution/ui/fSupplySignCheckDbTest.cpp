// The page "配货单复核" of the shop signing window: counted goods by scan,
// code and stocktaking terminal, the comparison with its questions and the
// SupplyDiff rows, the differences report it opens, and the signing that
// compares first while OptMustCheckSupply is on.

#include "../SupplySignFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "PickerHooks.h"
#include "PreviewPdf.h"
#include "Rights.h"
#include "SupplyCheckData.h"
#include "fNewBaseBill.h"
#include "fSupplyDiff.h"
#include "fSupplySign.h"

#include <QAction>
#include <QTableView>
#include <QTest>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>

// Each test gets two issued bills for shop 102 and plays the person counting the delivery. scan()
// feeds the counting grid, btnCheck or btnSign compares it with the bill, and onDiffWindow()
// handles the modal report. The window is closed before the base fixture is torn down.
class SupplySignCheckTest : public SupplySignFixture {
protected:
    void SetUp() override
    {
        SupplySignFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\SupplyCheckTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\SupplyCheckTest\\FormFormat\\");
        // Ties user 007 to warehouse 102.
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '102')"));
        // A 红: size 1 = 2, size 2 = 1; B 蓝: size 1 = 1.
        issued("PS10", {{"M1", {2, 1}}, {"M2", {1}}});
        issued("PS11", {{"M2", {1}}});
    }
    void TearDown() override
    {
        if (w) {
            // Closing a window may bring up messages; this recorder is alive while w is destroyed
            // and takes them, apart from those of the test.
            MsgRecorder quiet;
            w.reset();
        }
        BillImportUi::CKMachineDialog = nullptr;
        // A picker that picks nothing is put back, not an empty function, which would throw when
        // called.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        SupplySignFixture::TearDown();
    }
    struct SizedLine {
        const char* matId;
        QList<int> sizes;
    };
    static void issued(const char* poid, const QList<SizedLine>& lines)
    {
        supply(poid, SupplyState::Issued, {});
        // The lines are entered only after the bill itself stands as issued and with this delivery
        // state.
        ExecuteSQL(QStringLiteral("UPDATE Supply SET DeliverState = 1 WHERE POID = ?"), {QString::fromLatin1(poid)});
        for (const SizedLine& l : lines) {
            QVariantMap v{{"POID", QString::fromLatin1(poid)},
                          {"MatID", QString::fromLatin1(l.matId)},
                          {"Model", QString::fromLatin1(l.matId) == QLatin1String("M1") ? QStringLiteral("红")
                                                                                         : QStringLiteral("蓝")},
                          {"LocateID", "101"},
                          {"Price", StockBook::mv("8")}};
            Money qty;
            // The size fields count from 1 while the list counts from 0. For M1 in PS10, {2, 1}
            // becomes Size1 = 2, Size2 = 1, Qty = 3 and Total = 24.
            for (int i = 0; i < l.sizes.size(); ++i) {
                v.insert(QStringLiteral("Size%1").arg(i + 1), Money::fromInt(l.sizes[i]).toVariant());
                qty += Money::fromInt(l.sizes[i]);
            }
            v.insert("Qty", qty.toVariant());
            v.insert("Total", (qty * StockBook::m("8")).toVariant());
            InsertRow(QStringLiteral("SupplyList"), v);
        }
    }
    void open(const char* poid, const QString& rights = QStringLiteral("确认签收"))
    {
        w = std::make_unique<TfrmSupplySign>();
        // The rights are set before the bill is shown, so that the window has them when it loads.
        w->RightsText = rights;
        w->show();
        w->ShowBill(QString::fromLatin1(poid));
    }
    // A code scanned (or typed) into the re-check grid.
    void scan(const char* code)
    {
        w->StartNewCheckRow();
        // The code goes into whichever row is empty, so a row left ready by the scan before is
        // found as well as a new one.
        const int row = SupplyCheckData::CheckRows(*w->CheckModel()).EmptyRow();
        ASSERT_GE(row, 0);
        // Setting the field in the model is enough to start the lookup, so the row may be filled,
        // folded into another or joined by new ones; row numbers must be read again after a scan.
        w->CheckModel()->setValue(row, QStringLiteral("Code"), QString::fromLatin1(code));
    }
    QString counted(int row, const char* field) const
    {
        return w->CheckModel()->value(row, QString::fromLatin1(field)).toString();
    }
    // Runs fn on the differences window once it shows, then closes it.
    void onDiffWindow(std::function<void(TfrmSupplyDiff&)> fn)
    {
        // Call this before the click that opens the report: the click blocks until the window is
        // closed, and the queued function runs meanwhile.
        QTimer::singleShot(0, [this, fn] {
            auto* d = qobject_cast<TfrmSupplyDiff*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Counted after the check on the window, so a wrong or absent window shows up in the
            // test as a missing count.
            ++diffShown;
            fn(*d);
            // Without this the modal window would stay open and the click in the test would never
            // return.
            d->btnExit->click();
        });
    }
    static int diffRows(const char* poid)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM SupplyDiff WHERE MatIOID = ?"), {QString::fromLatin1(poid)});
    }
    std::unique_ptr<TfrmSupplySign> w;
    int diffShown = 0;
};

TEST_F(SupplySignCheckTest, ScansAreComparedAndTheDifferencesRecorded)
{
    open("PS10");
    ASSERT_EQ(w->LineModel()->rowCount(), 2);
    EXPECT_TRUE(w->chkBarCode->isChecked());
    scan("A0101");
    scan("A0101");
    scan("B0201");
    // One row per goods; the scans of one barcode summed; an empty row ready.
    ASSERT_EQ(w->CheckModel()->rowCount(), 3);
    EXPECT_EQ(counted(0, "Size1"), "2");
    EXPECT_EQ(counted(0, "Qty"), "2");
    EXPECT_EQ(counted(2, "Code"), "");
    EXPECT_EQ(w->dbgrdCheck->footerValue("Qty"), "3.00");

    msgs.answers = {IDYES};
    // B02 agrees with the bill, and A01 lacks its piece of size 2, so one row is reported.
    onDiffWindow([](TfrmSupplyDiff& d) { EXPECT_EQ(d.DiffModel()->rowCount(), 1); });
    w->btnCheck->click();
    EXPECT_EQ(diffShown, 1);
    ASSERT_GE(msgs.count(), 1);
    const QString said = msgs.messages.first().text;
    // The message names the total first, 3 supplied against 2 counted, and then the size that
    // differs.
    EXPECT_TRUE(said.startsWith(QStringLiteral("<1> 货品:[A01;货品A01;红]的配送数量为:3,而复核数量为:2"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("的配送数量为(第2码):1,而复核数量为(第2码):0"))) << qPrintable(said);
    EXPECT_TRUE(said.endsWith(QStringLiteral("\r\r要打印差异报表吗?")));
    ASSERT_EQ(diffRows("PS10"), 1);
    // Goes through Money, so that the comparison does not depend on how many decimals the database
    // returns.
    const auto stored = [](const char* column) {
        return Money::fromString(SQLFirstValue(QStringLiteral("SELECT %1 FROM SupplyDiff WHERE MatIOID = 'PS10'")
                                                   .arg(QString::fromLatin1(column))))
            .toPlainString();
    };
    EXPECT_EQ(stored("SupplyQty") + "|" + stored("CheckQty") + "|" + stored("DiffQty"), "3|2|-1");
    EXPECT_EQ(stored("SupplySize2") + "|" + stored("CheckSize2") + "|" + stored("DiffSize2"), "1|0|-1");
    // A size that agrees is stored as NULL, not as 0; the -9 makes the NULL visible.
    EXPECT_EQ(SQLFirstValue("SELECT COALESCE(SupplySize1, -9) FROM SupplyDiff WHERE MatIOID = 'PS10'").toDouble(), -9);

    // Stored already: No shows the stored rows and keeps them.
    msgs.clear();
    // Two questions follow each other: the first offers the report, the second asks whether the
    // stored rows are to be made anew.
    msgs.answers = {IDYES, IDNO};
    onDiffWindow([](TfrmSupplyDiff& d) {
        ASSERT_EQ(d.DiffModel()->rowCount(), 1);
        // The rows now come from the table, and the code is trimmed in case the column pads it.
        EXPECT_EQ(d.DiffModel()->value(0, "Code").toString().trimmed(), "A01");
    });
    w->btnCheck->click();
    EXPECT_EQ(diffShown, 2);
    EXPECT_EQ(msgs.messages.value(1).text, QStringLiteral("差异报表已存在,要重新生成差异报表吗？"));
    EXPECT_EQ(diffRows("PS10"), 1);
    EXPECT_EQ(stored("DiffSize2"), "-1");

    // Cancel there leaves everything as it was.
    msgs.clear();
    // No handler is queued here, because Cancel at the second question opens no window and the
    // count stays at 2.
    msgs.answers = {IDYES, IDCANCEL};
    w->btnCheck->click();
    EXPECT_EQ(diffShown, 2);

    // The last piece counted: nothing differs.
    scan("A0102");
    msgs.clear();
    w->btnCheck->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("配送复核数量准确!"));
}

TEST_F(SupplySignCheckTest, EntryRefusalsDeletingAndAnotherBill)
{
    open("PS10");
    gSettings.OptAllowNotMMF = true;
    scan("ZZZ99");
    EXPECT_EQ(msgs.last(), QStringLiteral("无此货品，请重新输入!!"));
    // The unknown code stays in its row to be corrected, unlike a refused size in the bill window.
    EXPECT_EQ(counted(0, "Code"), "ZZZ99");

    // 删除 takes the current row.
    w->dbgrdCheck->view()->setCurrentIndex(w->CheckModel()->index(0, 1));
    w->btnDelete->click();
    EXPECT_EQ(w->CheckModel()->rowCount(), 0);
    EXPECT_EQ(w->btnDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    // Several goods begin with the code: the picker, two ticked.
    QString searched;
    GoodsPicker() = [&](QWidget*, const QString& search, const QString&) {
        searched = search;
        return QStringList{"A01", "B02"};
    };
    // With the barcode mode off, the entry is taken as the beginning of a goods code instead of a
    // code with a size.
    w->chkBarCode->setChecked(false);
    // Together with A01 this gives two goods that begin with A0, so the picker is needed.
    BillLineFixture::Goods(QStringLiteral("M3"), QStringLiteral("A02"), {{"Model", "白"}});
    scan("A0");
    EXPECT_EQ(searched, "A0");
    // The first pick fills the row that was typed in, the second gets a row of its own.
    ASSERT_EQ(w->CheckModel()->rowCount(), 2);
    EXPECT_EQ(counted(0, "Code"), "A01");
    EXPECT_EQ(counted(1, "Code"), "B02");

    // Another current bill empties the counted rows.
    w->edtPOID->setText("PS1");
    w->RefreshBillList();
    EXPECT_EQ(w->CheckModel()->rowCount(), 0);
}

TEST_F(SupplySignCheckTest, TerminalRowsOfThisWorkstationAreCounted)
{
    // Sizes 1 to 18 are in use, so B0217 is still B02 in size 17, while B0219 can no longer be
    // split into code and size.
    gSettings.OptSizeWidth = 18;
    open("PS11");
    const QString here = GetComputerNameStr();
    for (const auto& [pc, barcode, qty] : {std::tuple{here, "A0103", "4"}, {QStringLiteral("OTHER-PC"), "B0201", "7"},
                                           {here, "B0217", "2"}, {here, "B0219", "3"}})
        InsertRow("CKMachine", {{"ComputerName", pc}, {"BarCode", barcode}, {"Qty", StockBook::mv(qty)}});
    int shown = 0;
    BillImportUi::CKMachineDialog = [&](QWidget*) {
        ++shown;
        // The import reads this flag to learn that the dialog was confirmed.
        gDialog.DialogConfirmed = 1;
    };
    // This count is there to be replaced: after the import B02 has no piece in size 1.
    scan("B0201");

    w->mniChkMachine->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("对不起,你没有操作本功能的权限!"));
    // The right is tested before the dialog opens.
    EXPECT_EQ(shown, 0);
    GrantTestFunction("007", "ChkMachine", "");

    w->mniChkMachine->trigger();
    EXPECT_EQ(shown, 1);
    // The other workstation's row is not read; "19" is past the sizes in use: size 1.
    ASSERT_EQ(w->CheckModel()->rowCount(), 3);
    EXPECT_EQ(counted(0, "Code"), "A01");
    EXPECT_EQ(counted(0, "Size3"), "4");
    EXPECT_EQ(counted(0, "Qty"), "4");
    EXPECT_EQ(counted(1, "Code"), "B02");
    EXPECT_EQ(counted(1, "Size17"), "2");
    // Had the scan made before been kept, there would be 1 here and a quantity of 3.
    EXPECT_EQ(counted(1, "Size1"), "");
    EXPECT_EQ(counted(1, "Qty"), "2");
    // The barcode stays whole as the code and its 3 pieces are put into size 1, so nothing read
    // from the terminal is lost.
    EXPECT_EQ(counted(2, "Code"), "B0219");
    EXPECT_EQ(counted(2, "Size1"), "3");

    // An unreadable buffer: told, the rows untouched.
    ExecuteSQL("DROP TABLE CKMachine");
    // With the table gone the read fails, and the old rows may be cleared only after a successful
    // read.
    msgs.clear();
    w->mniChkMachine->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("没有盘点机数据"));
    EXPECT_EQ(w->CheckModel()->rowCount(), 3);
}

TEST_F(SupplySignCheckTest, SigningComparesFirstWhileTheOptionAsks)
{
    gSettings.OptMustCheckSupply = true;
    GrantTestFunction("007", "SignShop", "确认签收");
    // The rights are read back from the database here instead of being passed as text, so the
    // grant above takes part in the test.
    open("PS10", GetUserRights("007", "SignShop"));
    QStringList titles;
    for (const DataGridColumn& c : w->dbgrdCheck->columns())
        if (c.visible)
            titles << c.title;
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"货号", "品名", "颜色", "单位"}));
    // The size columns reach as far as L and leave out XL; the bars separate the levels of the
    // caption.
    EXPECT_TRUE(titles.contains("L|38|120") && !titles.contains("XL|39|130")) << qPrintable(titles.join(','));

    // Nothing counted: every line differs, the report is printed, nothing signed.
    QString printed;
    msgs.answers = {IDYES};
    onDiffWindow([&](TfrmSupplyDiff& d) {
        // The preview is opened from inside the report window, so it has to be read before the
        // handler closes that window.
        printed = PreviewPdfText([&d] { d.btnReport->click(); });
    });
    w->btnSign->click();
    EXPECT_EQ(diffShown, 1);
    // A line that was not counted at all is a difference too, and its counted quantity is shown as
    // nothing.
    EXPECT_TRUE(msgs.messages.first().text.contains("<2> 货品:[B02;货品B02;蓝]的配送数量为:1,而复核数量为:"));
    EXPECT_NE(bill("PS10", "SignState"), "1");
    const QString flat = QString(printed).remove(' ');
    EXPECT_TRUE(flat.contains(QStringLiteral("门店签收差异报表"))) << qPrintable(printed);
    EXPECT_TRUE(flat.contains(QStringLiteral("配货单号：PS10"))) << qPrintable(printed);
    EXPECT_TRUE(flat.contains("A01") && flat.contains("B02")) << qPrintable(printed);
    EXPECT_EQ(diffRows("PS10"), 2);

    // Everything counted: signed.
    for (const char* code : {"A0101", "A0101", "A0102", "B0201"})
        scan(code);
    msgs.clear();
    w->btnSign->click();
    ASSERT_TRUE(msgs.last().startsWith(QStringLiteral("当前配送单已生成进货单："))) << qPrintable(msgs.last());
    // The first message is already the signing question, so the comparison before it had nothing
    // to report.
    EXPECT_EQ(msgs.messages.first().text, QStringLiteral("确定签收当前配货单吗?(将自动生成门店进货单)"));
    EXPECT_EQ(bill("PS10", "SignState"), "1");
    // The counted rows belong to the bill just signed and go with it.
    EXPECT_EQ(w->CheckModel()->rowCount(), 0);

    // A signed bill picks no goods.
    int picks = 0;
    GoodsPicker() = [&](QWidget*, const QString&, const QString&) {
        ++picks;
        return QStringList{"A01"};
    };
    w->dbgrdCheckDblClick();
    EXPECT_EQ(picks, 0);
}

TEST_F(SupplySignCheckTest, AScannerTypesIntoTheGrid)
{
    open("PS10");
    w->PageControl1->setCurrentIndex(w->PageControl1->count() - 1);
    // Keyboard focus depends on an active window; without it focusWidget() could be null in the
    // lambda below.
    QApplication::setActiveWindow(w.get());
    QTableView* view = w->dbgrdCheck->view();
    view->setFocus();
    auto typed = [](const QString& keys) {
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text over on a later turn of the event loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    // "+" starts the first row; each scan ends with Enter, which starts the next.
    QTest::keyClick(view, '+');
    ASSERT_EQ(w->CheckModel()->rowCount(), 1);
    typed("A0101");
    typed("A0101");
    typed("B0201");
    // Three scans give two goods rows, as the repeated A0101 is added to the first, and the last
    // Enter leaves an empty row.
    ASSERT_EQ(w->CheckModel()->rowCount(), 3);
    EXPECT_EQ(counted(0, "Code"), "A01");
    EXPECT_EQ(counted(0, "Size1"), "2");
    EXPECT_EQ(counted(1, "Code"), "B02");
    // The cursor waits in the empty row, so the next scan needs no key or click before it.
    EXPECT_EQ(view->currentIndex().row(), 2);
    // A size typed by hand counts in the quantity.
    view->setCurrentIndex(w->CheckModel()->index(0, w->CheckModel()->fieldColumn("Size2")));
    // Size 2 gets one piece: the quantity of A01 becomes 2 + 1 = 3, and with B02 the footer shows
    // 4.
    typed("1");
    EXPECT_EQ(counted(0, "Qty"), "3");
    EXPECT_EQ(w->dbgrdCheck->footerValue("Qty"), "4.00");
}
