// The packing window of a stock-out bill, driven offscreen: opened through
// the keyed opening, 保存 with its checks, 新单, 删除整单, the walk, 核对,
// the rights of the grid, the print gate, the three prints and their slots,
// the sound panel; and on the delivered rows of a fresh database.

#include "../BoxCheckFixture.h"
#include "../TypedScan.h"

#include "BoxBillData.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DistributionWindows.h"
#include "FormStyle.h"
#include "GoodsPrinter.h"
#include "PaintRecorder.h"
#include "PickerHooks.h"
#include "ListQuery.h"
#include "Registry.h"
#include "Report.h"
#include "ReportPdf.h"
#include "ReportTables.h"
#include "Rights.h"
#include "WindowOpener.h"
#include "WindowRegistry.h"
#include "PostingBill.h"
#include "ZEdit.h"
#include "fBoxBill.h"
#include "fSupplySignStockOut.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Opens the distribution windows by name as the main window does: the
// user's rights of the binding's function, a stay-on-top window for a
// binding that asks for one.
class BoxBillOpener : public WindowOpener {
public:
    // The registry is filled before any window is asked for, since OpenKeyedForm and HasKeyedForm
    // both look names up in it.
    BoxBillOpener() { RegisterDistributionWindows(registry); }
    ~BoxBillOpener() override { freeAll(); }
    TFormBase* OpenChildForm(const ChildWindowClass&, const QString&, const QString&) override { return nullptr; }
    // Returns null for an unknown name, a blank first key or a user without the function.
    // Otherwise it creates the window, hands it the rights, runs Create, loads the keys and shows
    // it. The rights are set before Create and load, so whatever those steps read of them is
    // already in place.
    TFormBase* OpenKeyedForm(const QString& name, const QStringList& keys, const QString&) override
    {
        const KeyedBinding* b = registry.FindKeyed(name);
        QString rights;
        // The right is checked last, once the binding is known to exist, and the same call fills
        // the rights text that the window gets below.
        if (!b || keys.value(0).trimmed().isEmpty() || !CheckFunctionRight(b->functionId, rights))
            return nullptr;
        auto* form = qobject_cast<TFormBase*>(b->window.create(nullptr));
        // The flags are set before show, because changing the window flags of a visible widget
        // hides it.
        if (b->mode == KeyedMode::NewTopLevel)
            form->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
        form->RightsText = rights;
        form->FunctionId = b->functionId;
        form->CheckRights = true;
        form->Create();
        b->load(form, keys);
        form->PrepareAfterOpen();
        form->show();
        opened << form;
        return form;
    }
    bool HasKeyedForm(const QString& name) const override { return registry.FindKeyed(name) != nullptr; }
    // A window that is already gone has left a null pointer here, and deleting null does nothing.
    // The list is emptied at the end, so the second call, from the destructor after TearDown has
    // made the first, finds nothing to delete.
    void freeAll()
    {
        for (const QPointer<TFormBase>& f : opened)
            delete f.data();
        opened.clear();
    }
    // The windows of type T still on screen, in the order they were opened. A closed window is
    // left out even while its object is alive, which is how a test can tell that a window closed.
    template <class T>
    QList<T*> open() const
    {
        QList<T*> out;
        for (const QPointer<TFormBase>& f : opened)
            if (auto* t = qobject_cast<T*>(f.data()); t && t->isVisible())
                out << t;
        return out;
    }
    WindowRegistry registry;
    // Guarded pointers, as a window may be deleted on its own before freeAll reaches it; the entry
    // then reads as null.
    QList<QPointer<TFormBase>> opened;
};

// The window with its format window answered.
class BoxBillProbe : public TfrmBoxBill {
public:
    QStringList formats;
    // Notes which layout was asked for and returns at once, so no dialog waits for an answer.
    int OpenFormatSetting(const QString& frmId) override
    {
        formats << frmId;
        return 1;
    }
};

// Puts a window opener in place that knows the distribution windows, and a stock-out bill OUT1 to
// pack. The helpers open the window under chosen rights, enter lines through the grid's data or
// its keys, and read back what was stored, so a test can compare the screen with the tables.
class TfrmBoxBillTest : public BoxCheckFixture {
protected:
    void SetUp() override
    {
        BoxCheckFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\BoxBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\BoxBillTest\\FormFormat\\");
        // PrintsTheThreeFormsAndKeepsAChosenMarkTemplate stores a template path in this slot and
        // leaves it there. Without this line a later run would start with that template in place
        // of the built-in mark.
        RegDeleteValue(RegRoot::CurrentUser, TemplateSlotKey(BoxBillData::Caption, BoxBillData::MarkSlot),
                       BoxBillData::Caption);
        // The opener is a member of the fixture, so the former one is kept and put back in
        // TearDown; otherwise a pointer to a destroyed object would remain in use.
        m_previous = SetWindowOpener(&opener);
        // OUT1 asks for 3 of M1 in size 1 and 2 in size 2, and for 2 of M2 in size 1. These are
        // the limits that typed and scanned quantities meet later.
        stockOut("OUT1", {{"M1", {3, 2}}, {"M2", {2}}});
        ExecuteSQL("UPDATE MatOut SET NextLocateID = '102' WHERE MatIOID = 'OUT1'");
    }
    void TearDown() override
    {
        // The hooks outlive a test, while the functions put into them capture that test's local
        // variables by reference. They are cleared here so that no later print calls into
        // variables that are gone.
        GoodsPrinter::Output = nullptr;
        GoodsPrinter::Designer = nullptr;
        TfrmBoxBill::WavPathAsker = nullptr;
        {
            // The windows go first, while their opener and the base fixture's data are still in
            // place. The recorder covers whatever a window says while it is deleted.
            MsgRecorder quiet;
            opener.freeAll();
        }
        SetWindowOpener(m_previous);
        BoxCheckFixture::TearDown();
    }
    // The packing window of the bill for a user granted "BoxBill" with the rights given.
    TfrmBoxBill* open(const QString& rights, const QString& bill = QStringLiteral("OUT1"))
    {
        // Earlier grants are removed so that the user holds exactly the rights given. A second
        // call in one test replaces the first grant, but a window already open keeps the rights
        // text it was handed.
        ExecuteSQL("DELETE FROM GrantFunc");
        grant("BoxBill", rights);
        auto* w = qobject_cast<TfrmBoxBill*>(OpenKeyedWindow("BoxBill", bill));
        if (w)
            w->chkBarCode->setChecked(false); // goods typed by code
        return w;
    }
    // Makes the cell current and sets the value on the query directly, with no editor and no key
    // events. Refusals that depend on a key press are therefore tested through sendKey instead.
    static void type(TfrmBoxBill* w, int row, const char* field, const QString& text)
    {
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    // A line of the goods with the quantity in size 1 (and size 2).
    static void addLine(TfrmBoxBill* w, const char* code, int size1, int size2 = 0)
    {
        // The new line is the last one, so its index is taken after the append. The code goes in
        // before the sizes, and a second size of 0 is not typed at all.
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        type(w, row, "Code", QString::fromLatin1(code));
        type(w, row, "Size1", QString::number(size1));
        if (size2)
            type(w, row, "Size2", QString::number(size2));
    }
    // Delivers a key press straight to the grid's view, so the window need not be active. It aims
    // at row 0, so the tests add a line first.
    static void sendKey(TfrmBoxBill* w, const char* field, int key, const QString& text)
    {
        w->SetCurrent(0, QString::fromLatin1(field));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w->dbgrdData->view(), &press);
    }
    // "MatID Qty n:size ... T:Total Q:QuoteTotal" of each line of the box, in entry order.
    static QStringList boxLines(const QString& no)
    {
        QStringList out;
        // The size columns follow four fixed ones, so size n is read at index 3 + n: size 1 at 4,
        // size 2 at 5. SizeColumns has to bring its own leading comma, since the placeholder
        // follows QuoteTotal directly.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID, Qty, Total, QuoteTotal%1 FROM BoxList WHERE BoxID = ? ORDER BY ID")
                                       .arg(TPostingBill::SizeColumns(QStringLiteral("Size%1"))),
                                   {no});
        while (q.next()) {
            QString line = FieldText(q, 0).trimmed() + QLatin1Char(' ') + amount(q.value(1));
            // Sizes that hold zero are left out, so 2 in size 1 and 1 in size 2 read as "1:2 2:1"
            // whatever the size width is.
            for (int n = 1; n <= TPostingBill::SizeWidth(); ++n)
                if (!Money::fromVariant(q.value(3 + n)).isZero())
                    line += QStringLiteral(" %1:%2").arg(n).arg(amount(q.value(3 + n)));
            out << line + QStringLiteral(" T:%1 Q:%2").arg(amount(q.value(2)), amount(q.value(3)));
        }
        return out;
    }
    // For these boxes the SupplyID column holds the number of the stock-out bill.
    static int boxes(const char* bill) { return count("SELECT COUNT(*) FROM Box WHERE SupplyID = ?", {bill}); }

    BoxBillOpener opener;

private:
    WindowOpener* m_previous = nullptr;
};

} // namespace

TEST_F(TfrmBoxBillTest, OpensOnTheBillSavesNumbersAndDeletesBoxes)
{
    TfrmBoxBill* w = open("新单,保存,删除整单");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("装箱单"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // Until the first save the box has no number, just this placeholder; the bill, its warehouses
    // and the state are filled in already.
    EXPECT_EQ(w->BoxNo(), QStringLiteral("<新装箱单>"));
    EXPECT_EQ(w->BillNo(), QStringLiteral("OUT1"));
    EXPECT_EQ(w->edtLocateID->text(), QStringLiteral("101"));
    EXPECT_EQ(w->edtLocateIDIN->text(), QStringLiteral("102"));
    EXPECT_EQ(w->edtLocateNMIN->text(), QStringLiteral("二仓"));
    EXPECT_EQ(w->BoxStateText(), QStringLiteral("未审核"));
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());

    MsgRecorder msgs;
    addLine(w, "A01", 2, 1);
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    // A box number is the bill's number with a three-digit counter behind it: OUT1 gives OUT1001,
    // and the next box OUT1002.
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1001"));
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    // Three pieces at a cost of 8 make T:24, and at a quote price of 20 they make Q:60.
    EXPECT_EQ(boxLines("OUT1001"), QStringList({"M1 3 1:2 2:1 T:24 Q:60"}));
    EXPECT_EQ(header("Box", "BoxID", "OUT1001", "State"), QStringLiteral("未审核"));

    // A new box drops the lines and the number but keeps the bill and its target warehouse, so
    // packing can go on at once.
    w->btnNew->click();
    EXPECT_EQ(w->BoxNo(), QStringLiteral("<新装箱单>"));
    EXPECT_EQ(w->BillNo(), QStringLiteral("OUT1"));
    EXPECT_EQ(w->edtLocateIDIN->text(), QStringLiteral("102"));
    EXPECT_EQ(w->qryList->rowCount(), 0);
    addLine(w, "B02", 1);
    w->btnSave->click();
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1002"));
    // A box begun with the 新单 button is stored as 新单, while the one saved straight after opening
    // was stored as 未审核.
    EXPECT_EQ(header("Box", "BoxID", "OUT1002", "State"), QStringLiteral("新单"));
    EXPECT_EQ(w->BoxStateText(), QStringLiteral("新单"));

    msgs.clear();
    // One answer is queued, so the first click is declined and both boxes stay. The second click
    // finds the queue empty and gets the recorder's default, which is Yes.
    msgs.answers = {IDNO};
    w->SpeedButton1->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("确认删除整份装箱单吗?"));
    EXPECT_EQ(boxes("OUT1"), 2);
    w->SpeedButton1->click(); // Yes
    EXPECT_EQ(boxes("OUT1"), 1);
    // The lines go with the header, and the window falls back to an unnumbered new box.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BoxList WHERE BoxID = 'OUT1002'"), 0);
    EXPECT_EQ(w->BoxNo(), QStringLiteral("<新装箱单>"));
}

// A box saved, or shown again, is what is stored: closing asks nothing.
TEST_F(TfrmBoxBillTest, ASavedOrShownBoxClosesUnasked)
{
    MsgRecorder msgs;
    TfrmBoxBill* w = open("新单,保存,删除整单");
    ASSERT_TRUE(w);
    addLine(w, "A01", 2, 1);
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    msgs.clear();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

    TfrmBoxBill* shown = open("新单,保存,删除整单");
    ASSERT_TRUE(shown);
    // LoadBill takes the number of a box, whereas the opening above took the number of the bill.
    shown->LoadBill(QStringLiteral("OUT1001"));
    ASSERT_EQ(shown->qryList->rowCount(), 1);
    msgs.clear();
    EXPECT_TRUE(shown->close());
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmBoxBillTest, ARefusedSaveWritesNothingAndKeepsTheLines)
{
    TfrmBoxBill* w = open("保存");
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("装箱单内容为空，不能保存!"));
    addLine(w, "A01", 1);
    addLine(w, "B02", 2);
    // The lines are of warehouse 101; the operator's own is another.
    gLogin.HomeLocateId = QStringLiteral("102");
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("你可操作的仓库权限为:102(二仓)\r\r第1行仓库为:101(") +
                               LookupFieldValue("Locate", "LocateID", "101", "Name") +
                               QStringLiteral(")\r\r无此仓库权限,请检查！"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Box"), 0);
    EXPECT_EQ(w->qryList->rowCount(), 2);
    // The operator's warehouse is still the wrong one here, yet the message is now about the
    // target: the target warehouse is checked before the right to the lines' warehouse.
    w->edtLocateIDIN->clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("目标仓库不能为空！"));
    // None of the refused saves may leave an entry in the event log either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '装箱单'"), 0);
}

TEST_F(TfrmBoxBillTest, TheWalkStopsAtEitherEnd)
{
    box("OUT1001", "OUT1", {{"M1", {1}}});
    box("OUT1002", "OUT1", {{"M2", {2}}});
    // A box of another bill whose number sorts behind OUT1002. The walk to the last box has to
    // stop before it.
    box("OUT2001", "OUT2", {{"M2", {2}}});
    TfrmBoxBill* w = open("保存");
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    w->btnLast->click();
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1002"));
    EXPECT_EQ(amount(w->qryList->value(0, "Qty")), QStringLiteral("2"));
    w->btnNext->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("已到了最后页!"));
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1002"));
    w->btnPreview->click();
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1001"));
    w->btnPreview->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("已到了最前页!"));
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1001"));
    w->btnNext->click();
    w->btnFirst->click();
    EXPECT_EQ(w->BoxNo(), QStringLiteral("OUT1001"));
    // One message for each end of the walk. The first and last buttons and the steps in between
    // say nothing.
    EXPECT_EQ(msgs.count(), 2);
}

TEST_F(TfrmBoxBillTest, APostedBillIsNeitherPackedNorCheckedAndTheOptionHoldsItsPrints)
{
    TfrmBoxBill* w = open("保存,核对,打印");
    ASSERT_TRUE(w);
    addLine(w, "A01", 1);
    MsgRecorder msgs;
    // Unposted, with the option on: the print menu stays shut.
    ExecuteSQL("UPDATE SoftUserMsg SET IsConfirmCanPrint = 1 WHERE SoftUserID = '000'");
    w->btnPrint->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("出货单暂未入帐，不允许打印本装箱单明细！"));
    EXPECT_FALSE(w->PrintMenu->isVisible());

    // The bill is posted behind the open window's back. The refusals below therefore show that its
    // state is read again when the user acts, not just at the opening.
    ExecuteSQL("UPDATE MatOut SET State = '已入帐' WHERE MatIOID = 'OUT1'");
    msgs.clear();
    sendKey(w, "Size2", Qt::Key_5, "5");
    EXPECT_EQ(msgs.last(), QStringLiteral("出货单已入帐,不能再进行装箱操作!"));
    w->btnPageSetup->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("出货单已入帐,不能再进行核对操作!"));
    EXPECT_TRUE(w->isVisible());
    msgs.clear();
    // The option is still on, but a posted bill satisfies it, so the menu opens without a message.
    // It is hidden again below so that no popup stays open.
    w->btnPrint->click();
    EXPECT_EQ(msgs.count(), 0);
    w->PrintMenu->hide();
}

TEST_F(TfrmBoxBillTest, TheScanOnlyRightRefusesTypedQuantitiesAndThePicker)
{
    TfrmBoxBill* w = open("保存,条码输入");
    ASSERT_TRUE(w);
    w->chkBarCode->setChecked(true);
    w->AppendEmptyRow();
    MsgRecorder msgs;
    // A size and the quantity are both tried, as either would let the user enter a count by hand
    // instead of scanning it.
    for (const char* field : {"Size1", "Qty"}) {
        msgs.clear();
        sendKey(w, field, Qt::Key_3, "3");
        EXPECT_EQ(msgs.last(), QStringLiteral("你无手工输入权限！谢谢！")) << field;
    }
    msgs.clear();
    sendKey(w, "Code", Qt::Key_F2, QString());
    EXPECT_EQ(msgs.last(), QStringLiteral("你无手工输入权限！谢谢！"));
    // A click would switch barcode mode off and with it the limit to scanning, so it is refused
    // and the tick stays. The helpers use setChecked, which emits no clicked signal.
    w->chkBarCode->click();
    EXPECT_TRUE(w->chkBarCode->isChecked());
    EXPECT_EQ(msgs.last(), QStringLiteral("你无此权限功能，谢谢！"));

    // Without the right a minus sign is still no quantity.
    TfrmBoxBill* plain = open("保存");
    plain->AppendEmptyRow();
    msgs.clear();
    sendKey(plain, "Size1", Qt::Key_Minus, "-");
    EXPECT_EQ(msgs.last(), QStringLiteral("不允许输入负数！"));
}

TEST_F(TfrmBoxBillTest, ABoxOfARedBillIsStoredNegativeAndShownPositive)
{
    ExecuteSQL("UPDATE MatOut SET RedBill = '√' WHERE MatIOID = 'OUT1'");
    TfrmBoxBill* w = open("保存");
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    addLine(w, "A01", 2, 3);
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    // The minus sign goes to the quantity and the sizes alone: 5 pieces are stored as -5, while
    // the amounts stay positive at 5 x 8 = 40 and 5 x 20 = 100.
    EXPECT_EQ(boxLines("OUT1001"), QStringList({"M1 -5 1:-2 2:-3 T:40 Q:100"}));
    // The grid still shows 5 after the save, so whoever compares it with the table has to allow
    // for the sign.
    EXPECT_EQ(amount(w->qryList->value(0, "Qty")), QStringLiteral("5"));
}

TEST_F(TfrmBoxBillTest, EveryOpeningIsAWindowOfItsOwn)
{
    stockOut("OUT2", {{"M2", {1}}});
    TfrmBoxBill* first = open("保存");
    ASSERT_TRUE(first);
    auto* second = qobject_cast<TfrmBoxBill*>(OpenKeyedWindow("BoxBill", "OUT2"));
    // OUT1 is already open in the first window. A second opening of the same bill must not bring
    // that one forward but create another.
    auto* third = qobject_cast<TfrmBoxBill*>(OpenKeyedWindow("BoxBill", "OUT1"));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(opener.open<TfrmBoxBill>().size(), 3);
    EXPECT_EQ(first->BillNo(), QStringLiteral("OUT1"));
    EXPECT_EQ(second->BillNo(), QStringLiteral("OUT2"));
    // The newest window is the one opened last, even though the first shows the same bill.
    EXPECT_EQ(NewestBoxBillWindow().data(), third);
    // Without the function nothing opens.
    ExecuteSQL("DELETE FROM GrantFunc");
    MsgRecorder msgs;
    EXPECT_EQ(OpenKeyedWindow("BoxBill", "OUT1"), nullptr);
    EXPECT_EQ(opener.open<TfrmBoxBill>().size(), 3);
}

TEST_F(TfrmBoxBillTest, CheckAsksForUnsavedLinesThenHandsOverTheRightsAndCloses)
{
    TfrmBoxBill* w = open("保存,核对,复核确认");
    ASSERT_TRUE(w);
    addLine(w, "A01", 1);
    MsgRecorder msgs;
    // Cancelling the question about unsaved lines stops the whole step: the packing window stays
    // and no check window opens.
    msgs.answers = {IDCANCEL};
    w->btnPageSetup->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("当前单据己修改,要保存吗？"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(opener.open<TfrmSupplySignStockOut>().isEmpty());

    // The answers are used up in order: Yes to saving, then OK to the message after it. The box is
    // stored before the check window loads, which is why that window finds one box.
    msgs.answers = {IDYES, IDOK};
    w->btnPageSetup->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(boxes("OUT1"), 1);
    const QList<TfrmSupplySignStockOut*> checks = opener.open<TfrmSupplySignStockOut>();
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first()->edtID->text(), QStringLiteral("OUT1"));
    // The check window works under the rights of the packing window, including 复核确认, and not under
    // a grant of its own.
    EXPECT_EQ(checks.first()->RightsText, w->RightsText);
    EXPECT_EQ(checks.first()->BoxModel()->rowCount(), 1);
}

TEST_F(TfrmBoxBillTest, PrintsTheThreeFormsAndKeepsAChosenMarkTemplate)
{
    TfrmBoxBill* w = open("保存,打印,设置");
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    QStringList titles, texts;
    // Stands in for the printer: each report is kept as its title and its text, so the order of
    // the prints is the order in the lists.
    GoodsPrinter::Output = [&](const RptReport& r, bool) {
        titles << r.title;
        texts << ReportPdfText(r);
    };
    // With the number field empty, each of the three prints is refused before a report is built,
    // as the empty list below confirms.
    w->edtMatIoID->clear();
    for (QAction* item : {w->N1, w->N2, w->N3}) {
        msgs.clear();
        item->trigger();
        EXPECT_EQ(msgs.last(), QStringLiteral("装箱单号为空，请先保存后再打印!"));
    }
    EXPECT_TRUE(texts.isEmpty());
    // Loading the empty key clears the window, and OpenForBill then ties it to OUT1 again as a new
    // box.
    w->LoadBill(EmptyBillKey);
    w->OpenForBill("OUT1");
    w->chkAllowQty->setChecked(true); // 4 of B02 where the bill asks 2
    addLine(w, "A01", 2, 1);
    addLine(w, "B02", 4);
    w->btnSave->click();

    msgs.clear();
    w->N1->trigger(); // detail
    w->N2->trigger(); // mark
    w->N3->trigger(); // summary
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(titles.first(), QStringLiteral("报表 - 装箱单"));
    EXPECT_TRUE(texts[0].contains("A01") && texts[0].contains("B02") && texts[0].contains("OUT1001"))
        << qPrintable(texts[0]);
    // 2 + 1 of A01 and 4 of B02 make the 7 expected here and on the mark.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("合计数量：")) && texts[0].contains(QRegularExpression("合计数量：\\s*7")))
        << qPrintable(texts[0]);
    EXPECT_TRUE(texts[1].contains(QRegularExpression(QStringLiteral("数量：7")))) << qPrintable(texts[1]);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("二仓"))) << qPrintable(texts[1]);
    EXPECT_TRUE(texts[2].indexOf("A01") < texts[2].indexOf("B02")) << qPrintable(texts[2]);

    // A template chosen for the box mark is used by every later mark, in every packing window.
    QTemporaryDir dir;
    RptBand rows = RptMakeBand(RptBandType::MasterData, "Rows", 8, BoxBillData::PrintDataset);
    rows.objects << RptTextObject("Mark", "MARK [单号] [件数|0]/[数量|0]", {0, 0, 120, 8});
    const QString file = dir.filePath("mark.kvr");
    ASSERT_TRUE(SaveRptTemplate(RptOnePageTemplate("mark", {rows}), file));
    // The designer hook returns the path of the template file, and that path is what gets stored
    // for the slot.
    GoodsPrinter::Designer = [&](RptReport& r) {
        EXPECT_EQ(r.datasets().size(), 1);
        return file;
    };
    w->N5->trigger();
    EXPECT_EQ(ReadTemplatePath(QStringLiteral("装箱单"), QStringLiteral("2")), file);
    // The slot number is appended to the caption, so slot 2 of 装箱单 lies under PrintFile\装箱单2 below
    // the test's own base path.
    EXPECT_EQ(TemplateSlotKey(QStringLiteral("装箱单"), QStringLiteral("2")),
              gSettings.RegBasePath + QStringLiteral("\\PrintFile\\装箱单2"));
    // A second window, with no template chosen in it, shows that the choice comes from the
    // registry and not from the first window's memory.
    TfrmBoxBill* other = open("打印");
    other->LoadBill("OUT1001");
    other->N2->trigger();
    ASSERT_EQ(texts.size(), 4);
    // The template prints the box number and then two figures, each formatted to whole numbers;
    // the second one is the 7 pieces.
    EXPECT_TRUE(texts.last().contains("MARK OUT1001 0/7")) << qPrintable(texts.last());
    EXPECT_EQ(titles.last(), QStringLiteral("报表 - mark.kvr"));
    // The detail's slot is another one.
    other->N1->trigger();
    EXPECT_FALSE(texts.last().contains("MARK"));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmBoxBillTest, FormatEditsTheLinesLayoutUnderItsRight)
{
    MsgRecorder msgs;
    for (const char* rights : {"保存", "格式"}) {
        // The probe is built directly, because the opener would create the real class and with it
        // the real dialog. Rights and CheckRights are therefore set by hand before Create, in the
        // opener's order.
        BoxBillProbe w;
        w.RightsText = QString::fromUtf8(rights);
        w.CheckRights = true;
        w.Create();
        w.show();
        w.btnFormSet->click();
        if (QString::fromUtf8(rights) == QStringLiteral("格式")) {
            EXPECT_EQ(w.formats, QStringList({"BoxList"}));
        } else {
            EXPECT_TRUE(w.formats.isEmpty());
            EXPECT_EQ(msgs.last(), QStringLiteral("你无此按钮的权限!"));
        }
    }
}

TEST_F(TfrmBoxBillTest, TheSoundPanelKeepsItsPathOutsideTheProgramsKey)
{
    // This value lies outside the fixture's registry path, so a path left by an earlier run would
    // still be found. It is removed here and again at the end.
    RegDeleteValue(RegRoot::CurrentUser, "\\frmboxbill", "WavPath");
    TfrmBoxBill* w = open("保存");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->edtWavPath->text().isEmpty());
    w->AppendEmptyRow();
    sendKey(w, "Code", Qt::Key_F11, QString());
    EXPECT_TRUE(w->pnlWav->isVisible());
    TfrmBoxBill::WavPathAsker = [](QWidget*) { return QStringLiteral("/tmp/ding.wav"); };
    w->btnWavPath->click();
    EXPECT_EQ(w->edtWavPath->text(), QStringLiteral("/tmp/ding.wav"));
    w->btnWavOK->click();
    EXPECT_FALSE(w->pnlWav->isVisible());
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "\\frmboxbill", "WavPath"), QStringLiteral("/tmp/ding.wav"));
    w->PlayWav(); // no such file: nothing played, nothing told

    // The first window is still alive, so the path in the second one can only come from what the
    // OK button stored.
    TfrmBoxBill* again = open("保存");
    EXPECT_EQ(again->edtWavPath->text(), QStringLiteral("/tmp/ding.wav"));
    RegDeleteValue(RegRoot::CurrentUser, "\\frmboxbill", "WavPath");
}

// On the delivered rows of a fresh database: the function tree, the layout
// "BoxList" and the built-in templates.
TEST_F(TfrmBoxBillTest, PacksAndPrintsOnTheDeliveredRows)
{
    ASSERT_TRUE(FormStyle::Exists("BoxList"));
    TfrmBoxBill* w = open("保存,打印");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->FunctionId, QStringLiteral("BoxBill"));
    // The delivered layout's columns, but for the sizes not in use and the prices not granted.
    QStringList shown, delivered;
    // A column counts as shown when it is marked visible, has a field in the query and is not
    // hidden in the view.
    for (const DataGridColumn& c : w->dbgrdData->columns())
        if (c.visible && w->qryList->hasField(c.fieldName) &&
            !w->dbgrdData->view()->isColumnHidden(w->dbgrdData->columnOfField(c.fieldName)))
            shown << c.fieldName;
    const QRegularExpression size(QStringLiteral("^Size(\\d+)$"));
    // The expectation is worked out from the layout: size columns beyond the width in use drop
    // out, and price fields drop out where the rights do not show them. With OptSizeWidth at 5,
    // Size5 stays and Size6 goes.
    for (const QString& f : FormStyle::GetVisibleFieldNames("BoxList"))
        if ((!size.match(f).hasMatch() || size.match(f).captured(1).toInt() <= gSettings.OptSizeWidth) &&
            PriceFieldVisible(f, w->RightsText, false, TfrmNewBaseBill::BillPriceRights()))
            delivered << f;
    // Both lists are sorted because just the set of columns is compared, not their order.
    std::sort(shown.begin(), shown.end());
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(shown.join(','), delivered.join(','));
    // Guards the comparison above, which would also hold if both lists were empty or wrong in the
    // same way.
    EXPECT_TRUE(shown.contains("Code") && shown.contains("Size5") && !shown.contains("Total")) << qPrintable(shown.join(','));
    // Sizes beyond the ones in use are not read.
    EXPECT_FALSE(w->qryList->hasField("Size6"));
    // A negative index means the grid has no such column at all, which is as good as a hidden one.
    const int size6 = w->dbgrdData->columnOfField("Size6");
    EXPECT_TRUE(size6 < 0 || w->dbgrdData->view()->isColumnHidden(size6));

    MsgRecorder msgs;
    addLine(w, "A01", 2);
    addLine(w, "B02", 1, 1);
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    EXPECT_EQ(boxLines("OUT1001").size(), 2);
    QString mark;
    GoodsPrinter::Output = [&](const RptReport& r, bool) { mark = ReportPdfText(r); };
    w->N2->trigger();
    EXPECT_TRUE(mark.contains(QStringLiteral("箱号：OUT1001"))) << qPrintable(mark);
    EXPECT_TRUE(mark.contains(QStringLiteral("件数"))) << qPrintable(mark);
    // 2 of A01 and 1 + 1 of B02 add up to 4.
    EXPECT_TRUE(mark.contains(QStringLiteral("数量：4"))) << qPrintable(mark);
}

// ---- scanning into a box

namespace {

// Adds barcode mode to the packing tests. A barcode is a goods code followed by two digits for the
// size, and OUT3 holds a single line with a plan of 2, so the limit is reached after two scans.
class TfrmBoxBillScanTest : public TfrmBoxBillTest {
protected:
    void SetUp() override
    {
        TfrmBoxBillTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptBarColor = 3; // "A0103": goods A01, size 3
        // The bill asks 2 of A01 in size 3; the oldest batch cost 6.
        stockOut("OUT3", {{"M1", {0, 0, 2}}});
        // This reaches the bills that exist now, OUT1 and OUT3. A bill that a test adds later is
        // not touched by it.
        ExecuteSQL("UPDATE MatOut SET NextLocateID = '102'");
        stock("M1", "101", "9", {{"CostPrice", StockBook::mv("6")}});
    }
    void TearDown() override
    {
        // A test may have put in a picker that captures its own list, so one that chooses nothing
        // takes its place.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        TfrmBoxBillTest::TearDown();
    }
    // The common open switches barcode mode off, so it is switched on again here. The user holds
    // the right to save and no more.
    TfrmBoxBill* scanning(const QString& bill = QStringLiteral("OUT3"))
    {
        TfrmBoxBill* w = open("保存", bill);
        if (w)
            w->chkBarCode->setChecked(true);
        return w;
    }
    // Sets the whole barcode at once in a fresh line, without key events. When the scan counts
    // into an earlier line or is refused as over the plan, the tests expect that fresh line to be
    // gone again.
    static void scan(TfrmBoxBill* w, const QString& text)
    {
        w->AppendEmptyRow();
        type(w, w->qryList->rowCount() - 1, "Code", text);
    }
    // "Code Size3/Qty/PackQty" of each line.
    static QStringList grid(TfrmBoxBill* w)
    {
        QStringList out;
        for (int r = 0; r < w->qryList->rowCount(); ++r)
            out << QStringLiteral("%1 %2/%3/%4")
                       .arg(w->qryList->value(r, "Code").toString(), amount(w->qryList->value(r, "Size3")),
                            amount(w->qryList->value(r, "Qty")), amount(w->qryList->value(r, "PackQty")));
        return out;
    }
};

} // namespace

TEST_F(TfrmBoxBillScanTest, ScansCountUpToTheBillAndRefuseBeyondIt)
{
    TfrmBoxBill* w = scanning();
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    scan(w, "A0103");
    EXPECT_EQ(grid(w), QStringList({"A01 1/1/1"}));
    EXPECT_EQ(w->qryList->value(0, "MatID").toString(), QStringLiteral("M1"));
    EXPECT_EQ(amount(w->qryList->value(0, "Price")), QStringLiteral("6"));
    // The price is the batch cost of 6; against the quote price of 20 that is a discount figure of
    // 30.
    EXPECT_EQ(amount(w->qryList->value(0, "DisCount")), QStringLiteral("30"));
    EXPECT_EQ(amount(w->qryList->value(0, "Total")), QStringLiteral("6"));
    scan(w, "A0103");
    EXPECT_EQ(grid(w).size(), 1);
    EXPECT_EQ(amount(w->qryList->value(0, "Size3")), QStringLiteral("2"));
    EXPECT_EQ(amount(w->qryList->value(0, "Total")), QStringLiteral("12"));
    // The third piece exceeds the plan of 2. With the option off it is dropped without a word; the
    // next step switches the option on and the same scan brings a message.
    scan(w, "A0103");
    EXPECT_EQ(grid(w).size(), 1);
    EXPECT_EQ(amount(w->qryList->value(0, "Size3")), QStringLiteral("2"));
    EXPECT_EQ(msgs.count(), 0);

    ExecuteSQL("UPDATE SoftUserMsg SET IsMoreQty = 1 WHERE SoftUserID = '000'");
    scan(w, "A0103");
    EXPECT_EQ(msgs.last(), QStringLiteral("本条码检货数量超过配货数量(已装箱完毕)，请重扫条码！"));
    EXPECT_EQ(grid(w).size(), 1);
    // The tick for over quantity lifts the limit, so the next scan makes it 3 where the bill asks
    // for 2.
    w->chkAllowQty->setChecked(true);
    scan(w, "A0103");
    EXPECT_EQ(grid(w).size(), 1);
    EXPECT_EQ(amount(w->qryList->value(0, "Size3")), QStringLiteral("3"));

    // Goods not on the bill.
    w->chkAllowQty->setChecked(false);
    msgs.clear();
    scan(w, "B0203");
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单中无此条码(尺码Size3错误)，且不允许超数!"));
    EXPECT_EQ(grid(w).size(), 1);
    w->chkAllowQty->setChecked(true);
    // Goods that are not on the bill are asked about even when over quantity is allowed. OK takes
    // them in as a line of their own.
    msgs.answers = {IDOK};
    scan(w, "B0203");
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单中无此条码(尺码Size3错误)，确认扫入吗？"));
    ASSERT_EQ(grid(w).size(), 2);
    EXPECT_EQ(grid(w).last(), QStringLiteral("B02 1/1/1"));
    EXPECT_EQ(w->qryList->value(1, "Model").toString(), QStringLiteral("蓝"));

    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    // 3 x 6 = 18 and 3 x 20 = 60 for M1: the amounts follow the batch cost the scan found, not the
    // 8 of a line typed in the earlier tests.
    EXPECT_EQ(boxLines(w->BoxNo()), QStringList({"M1 3 3:3 T:18 Q:60", "M2 1 3:1 T:5 Q:0"}));
}

// The bill's state is read once for each barcode typed, not at each key: a
// bill posted elsewhere after one scan refuses the keys of the next.
TEST_F(TfrmBoxBillScanTest, ABillPostedBetweenTwoTypedScansRefusesTheNext)
{
    TfrmBoxBill* w = scanning();
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    // This one goes through real key events and Enter, since the state is read when typing starts
    // and setting the value directly would pass that by.
    TypeIntoCodeCell(w, QStringLiteral("A0103"));
    ASSERT_EQ(grid(w).value(0), QStringLiteral("A01 1/1/1"));
    EXPECT_EQ(msgs.count(), 0);
    ExecuteSQL("UPDATE MatOut SET State = '已入帐' WHERE MatIOID = 'OUT3'");
    TypeIntoCodeCell(w, QStringLiteral("A0103"));
    EXPECT_EQ(msgs.last(), QStringLiteral("出货单已入帐,不能再进行装箱操作!"));
    EXPECT_EQ(grid(w).value(0), QStringLiteral("A01 1/1/1"));
    EXPECT_EQ(w->qryList->rowCount(), 2); // the new line stays empty
    EXPECT_TRUE(w->qryList->value(1, "Code").toString().isEmpty());
}

// A scan into a shown window leaves the grid to repaint what it changed: the
// column header, which shows nothing a scan changes, is not painted again,
// for a new line or a count into one.
TEST_F(TfrmBoxBillScanTest, AScanLeavesTheColumnHeaderAsItWas)
{
    // A plan of 9 each keeps the scans below well under the limit, so none is refused.
    stockOut("OUT4", {{"M1", {0, 0, 9}}, {"M2", {0, 0, 9}}});
    TfrmBoxBill* w = scanning("OUT4");
    ASSERT_TRUE(w);
    // Paint events reach a window only once it is exposed, so the recorders would have nothing to
    // see before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView* v = w->dbgrdData->view();
    // Several rounds, because handling one event may post another, such as a repaint after a
    // layout change.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    // The first line is scanned before the recorders exist, so its own painting does not count
    // against the header.
    scan(w, "A0103");
    settle();
    PaintRecorder header(v->horizontalHeader()->viewport());
    PaintRecorder rows(v->viewport());
    for (const char* code : {"B0203", "B0203", "A0103"}) {
        SCOPED_TRACE(code);
        // Cleared before each scan, so a painted region belongs to that scan alone. The codes
        // cover a new line first and then counts into both lines.
        header.painted = rows.painted = QRegion();
        scan(w, QString::fromLatin1(code));
        settle();
        EXPECT_TRUE(header.painted.isEmpty());
        EXPECT_FALSE(rows.painted.isEmpty());
    }
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(amount(w->qryList->value(0, "Qty")), QStringLiteral("2"));
    EXPECT_EQ(amount(w->qryList->value(1, "Qty")), QStringLiteral("2"));
}

// Barcodes typed into the code cell and ended with Enter, as a scanner does,
// past the grid's first screen: new lines and counts into lines above. The
// grid shows at every scan what a full repaint of it draws (its rows and
// their numbers in step).
TEST_F(TfrmBoxBillScanTest, ScansPastTheFirstScreenShowWhatAFullRepaintDraws)
{
    static const char* const goods[] = {"M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12", "M13", "M14"};
    QList<Sizes> lines;
    for (int g = 3; g <= 14; ++g) {
        const QString code = QStringLiteral("C%1").arg(g, 2, 10, QLatin1Char('0'));
        ExecuteSQL("INSERT INTO MMF (MatID, Code, KCode, Name, Model, CostPrice, QuotePrice) "
                   "VALUES (?, ?, ?, ?, '红', 8, 20)",
                   {QString::fromLatin1(goods[g - 3]), code, code, QStringLiteral("货品%1").arg(g)});
        lines.append(Sizes{goods[g - 3], {0, 0, 9}});
    }
    stockOut("OUT5", lines);
    TfrmBoxBill* w = scanning("OUT5");
    ASSERT_TRUE(w);
    // Small enough that twelve lines do not fit, which the scroll bar check after the first loop
    // confirms.
    w->resize(900, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView* view = w->dbgrdData->view();
    const auto typeAndEnter = [&](const QString& text) { TypeIntoCodeCell(w, text); };
    // Goods number padded to two digits plus the size: 5 gives "C0503", goods C05 in size 3.
    const auto scanned = [&](int g) { return QStringLiteral("C%1").arg(g, 2, 10, QLatin1Char('0')) + QStringLiteral("03"); };
    for (int g = 3; g <= 14; ++g) {
        SCOPED_TRACE(g);
        typeAndEnter(scanned(g));
        EXPECT_TRUE(ScreenShowsAFullPaint(*w->dbgrdData));
    }
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    // Second scans of goods that already have a line, jumping up and down the list so that the
    // grid has to scroll both ways.
    for (const int g : {5, 14, 10, 13}) {
        SCOPED_TRACE(g);
        typeAndEnter(scanned(g));
        EXPECT_TRUE(ScreenShowsAFullPaint(*w->dbgrdData));
    }
    int counted = 0;
    for (int r = 0; r < w->qryList->rowCount(); ++r)
        counted += amount(w->qryList->value(r, "Qty")) == QLatin1String("2") ? 1 : 0;
    // The four goods scanned twice have 2 and the other eight still 1.
    EXPECT_EQ(counted, 4);
}

TEST_F(TfrmBoxBillScanTest, OtherSavedBoxesCountButTheReopenedBoxDoesNotCountTwice)
{
    // A saved box already holds the 2 the bill asks for, so a new box may not take even one.
    box("OUT3001", "OUT3", {{"M1", {0, 0, 2}}});
    TfrmBoxBill* w = scanning();
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    scan(w, "A0103");
    EXPECT_TRUE(grid(w).isEmpty());

    // The bill asks 3 now; the saved box with 2 is reopened and takes the third.
    ExecuteSQL("UPDATE MatOutList SET Size3 = 3, Qty = 3 WHERE MatIOID = 'OUT3'");
    w->LoadBill("OUT3001");
    w->chkBarCode->setChecked(true);
    scan(w, "A0103");
    EXPECT_EQ(grid(w).size(), 1);
    // The box's own 2 and the scanned one make 3, which the plan now allows. Counting the stored
    // copy of this box as well would give 5 and refuse the scan.
    EXPECT_EQ(amount(w->qryList->value(0, "Size3")), QStringLiteral("3"));
    scan(w, "A0103");
    EXPECT_EQ(amount(w->qryList->value(0, "Size3")), QStringLiteral("3"));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TfrmBoxBillScanTest, ARedBillRefusesEveryScanUnlessOverQuantityIsAllowed)
{
    stockOut("RED3", {{"M1", {0, 0, 2}}}, true);
    TfrmBoxBill* w = scanning("RED3");
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    scan(w, "A0103");
    // The bill lists 2, yet the first piece is refused, and the empty line added for the scan does
    // not stay.
    EXPECT_TRUE(grid(w).isEmpty());
    w->chkAllowQty->setChecked(true);
    scan(w, "A0103");
    EXPECT_EQ(grid(w), QStringList({"A01 1/1/1"}));
}

TEST_F(TfrmBoxBillScanTest, AliasesAmbiguousTextAndPlainCodes)
{
    // Two aliases in a row: X leads to Y and Y to A0103. The scan has to follow the chain to its
    // end, not stop after one step.
    InsertRow("mmfbarcode", {{"BarCode", "X"}, {"NewBarCode", "Y"}});
    InsertRow("mmfbarcode", {{"BarCode", "Y"}, {"NewBarCode", "A0103"}});
    TfrmBoxBill* w = scanning();
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    scan(w, "X");
    EXPECT_EQ(grid(w), QStringList({"A01 1/1/1"}));

    // A plain code in barcode mode stays as typed.
    scan(w, "A01");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_TRUE(w->qryList->value(1, "MatID").toString().isEmpty());
    // Removes the line left with the unresolved code, so that the next scan lands in row 1 again.
    w->qryList->removeRowAt(1);

    // A text matching A1 and A10 opens the picker.
    BillLineFixture::Goods("MA1", "A1");
    BillLineFixture::Goods("MA10", "A10");
    QStringList searched;
    GoodsPicker() = [&](QWidget*, const QString& text, const QString&) {
        searched << text;
        // An empty list means nothing was chosen, and the line then stays without goods.
        return QStringList();
    };
    w->chkBarCode->setChecked(false);
    scan(w, "A1");
    EXPECT_EQ(searched, QStringList({"A1"}));
    EXPECT_TRUE(w->qryList->value(1, "MatID").toString().isEmpty());
    scan(w, "ZZZ");
    EXPECT_EQ(msgs.last(), QStringLiteral("无此货品，请重新输入!"));
}

TEST_F(TfrmBoxBillScanTest, TypedPricesFollowTheDiscountMode)
{
    TfrmBoxBill* w = open("保存,修改价格", "OUT1");
    ASSERT_TRUE(w);
    gSettings.OptDiscountType = QStringLiteral("打折时计算单价");
    MsgRecorder msgs;
    addLine(w, "A01", 3);
    ASSERT_EQ(amount(w->qryList->value(0, "Qty")), QStringLiteral("3"));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // A typed total is divided by the quantity: 30 / 3 gives a price of 10.00.
    type(w, 0, "Total", "30");
    EXPECT_EQ(w->qryList->value(0, "Price").toString(), QStringLiteral("10.00"));
    EXPECT_EQ(amount(w->qryList->value(0, "Total")), QStringLiteral("30"));
    type(w, 0, "QuotePrice", "50");
    // In this mode the discount sets the price from the quote price: 50 x 80 / 100 = 40.00, and
    // three pieces make 120.
    type(w, 0, "DisCount", "80");
    EXPECT_EQ(w->qryList->value(0, "Price").toString(), QStringLiteral("40.00"));
    EXPECT_EQ(amount(w->qryList->value(0, "Total")), QStringLiteral("120"));
    // A typed size beyond the plan (3 of A01 in size 1) is refused like a scan.
    type(w, 0, "Size1", "4");
    // The refusal takes the whole line away, not just the typed size, so the 3 entered before are
    // gone from the grid too.
    EXPECT_EQ(w->qryList->rowCount(), 0);
}

TEST_F(TfrmBoxBillScanTest, AStyleCodeFillsTheLineWithoutAskingTheBill)
{
    TfrmBoxBill* w = scanning();
    ASSERT_TRUE(w);
    MsgRecorder msgs;
    // B02 is not on the bill; a style code is not compared with it. "B0202": size 2.
    w->AppendEmptyRow();
    // The style code goes through its own column. It is resolved to goods and size as a barcode
    // is, and puts one piece into size 2.
    type(w, 0, "KCode", "B0202");
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(w->qryList->value(0, "Code").toString(), QStringLiteral("B02"));
    EXPECT_EQ(w->qryList->value(0, "MatID").toString(), QStringLiteral("M2"));
    EXPECT_EQ(amount(w->qryList->value(0, "Size2")), QStringLiteral("1"));
    EXPECT_EQ(amount(w->qryList->value(0, "Price")), QStringLiteral("5"));
}
