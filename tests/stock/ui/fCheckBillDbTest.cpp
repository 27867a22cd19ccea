// The stocktaking bill window, driven offscreen on both engines.
#include "../CheckBillFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbSession.h"
#include "FieldProbe.h"
#include "GoodsPrinter.h"
#include "PickerHooks.h"
#include "Registry.h"
#include "ReportPdf.h"
#include "Rights.h"
#include "SystemParams.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "fCheckBill.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// The window with its layout editor answered by the test.
class TfrmTestCheckBill : public TfrmCheckBill {
public:
    using TfrmCheckBill::TfrmCheckBill;
    QStringList formatsOpened;
    // Notes which layout was asked for and returns at once, so no dialog blocks the test. A click
    // refused for want of the right never gets here, which shows as an unchanged list length.
    int OpenFormatSetting(const QString& frmId) override
    {
        formatsOpened << frmId;
        return 1;
    }
};

// Keeps the order of the grid's columns, which the spreadsheet test relies on: it reads positions
// in this list as the column numbers of its sheet.
QStringList checkBillShownFields(const DataGrid* grid)
{
    QStringList shown;
    for (const DataGridColumn& c : grid->columns())
        if (c.visible)
            shown << c.fieldName;
    return shown;
}

} // namespace

// Holds one open window per test, working as workstation PC-A on the goods and stock of the base
// fixture. Tests reach it through w and the helpers below, and read what it said from the recorded
// messages.
class TfrmCheckBillTest : public CheckBillFixture {
protected:
    void SetUp() override
    {
        CheckBillFixture::SetUp();
        if (IsSkipped())
            return;
        // The registry paths are set before open(), because the window reads its remembered
        // settings when it is shown. Set later, they would miss that first read.
        gSettings.RegBasePath = QStringLiteral("KVSoft\\CheckBillTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\CheckBillTest\\FormFormat\\");
        w = open();
    }
    void TearDown() override
    {
        // w is null when the test was skipped. The window goes while the database of the base
        // fixture is still up, and with Modified cleared, so that no question about unsaved
        // changes comes in between.
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        // These hooks outlive the test, and several tests install lambdas that refer to their own
        // local variables. They have to be replaced here, or a later call would use variables that
        // are gone. The goods picker gets a function that picks nothing rather than a null one.
        GoodsPicker() = [](QWidget*, const QString&, const QString&) { return QStringList(); };
        BillImportUi::ExcelPathAsker = nullptr;
        GoodsPrinter::Output = nullptr;
        gDialog = DialogChannels();
        CheckBillFixture::TearDown();
    }
    static std::unique_ptr<TfrmTestCheckBill> open()
    {
        // The workstation name and the rights are in place before show(). RightsText is a
        // comma-separated list of button names; tests replace or extend it later, and the next
        // command goes by the new text.
        auto b = std::make_unique<TfrmTestCheckBill>();
        b->ComputerName = QStringLiteral("PC-A");
        b->RightsText = QStringLiteral("-1;保存,新单,格式,确认入帐,删除,入帐");
        b->CheckRights = true;
        b->show();
        return b;
    }
    // A cell without a value reads as an empty string, which the tests keep apart from "0": an
    // empty book quantity and a book of zero are different results.
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    // Types text into a field of the line as the grid's editor does.
    void type(int row, const char* field, const QString& text)
    {
        // The line is made current before the value is set, as it would be for someone typing in
        // the grid. Entering a code can turn one line into several, so row numbers taken earlier
        // may not fit afterwards.
        w->SetCurrent(row, QString::fromLatin1(field));
        w->qryList->setValue(row, QString::fromLatin1(field), text);
    }
    int newLine()
    {
        // The row is taken from the window and not worked out from the row count, as asking for a
        // blank line can land on one that is already there.
        w->AppendBlankLine();
        return w->CurrentRow();
    }
    QStringList codes() const
    {
        // Lines without a code are listed too, as empty strings. Callers that count goods lines
        // have to take these out.
        QStringList out;
        for (int row = 0; row < w->qryList->rowCount(); ++row)
            out << at(row, "Code");
        return out;
    }
    // The filter hides rows in the view only; qryList keeps them, so its row count does not change
    // with the filter.
    bool shown(int row) const { return !w->dbgrdData->view()->isRowHidden(row); }
    // Clicks the line's warehouse cell once and the "…" button it shows;
    // false when the cell shows none. Typing into the cell changes nothing.
    bool clickWarehouseEllipsis(int row)
    {
        QTableView* view = w->dbgrdData->view();
        const QModelIndex cell = w->qryList->index(row, w->dbgrdData->columnOfField("LocateID"));
        // visualRect() lies outside the viewport for a cell that is scrolled away, and the click
        // would miss it. Scrolling comes first for that reason.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        // Lets pending events run, so that the button's visibility is settled before it is asked
        // for.
        QApplication::processEvents();
        QToolButton* ellipsis = w->dbgrdData->ellipsisButton();
        if (!ellipsis->isVisible())
            return false;
        const QString before = at(row, "LocateID");
        QTest::keyClicks(view, "Z9");
        EXPECT_EQ(at(row, "LocateID"), before);
        QApplication::processEvents();
        // The button must also outlast the keys typed, since the click that opens the picker comes
        // after them.
        if (!ellipsis->isVisible())
            return false;
        QTest::mouseClick(ellipsis, Qt::LeftButton);
        return true;
    }

    // Null after a skipped SetUp. The spreadsheet test puts a fresh window here for each import.
    std::unique_ptr<TfrmTestCheckBill> w;
};

TEST_F(TfrmCheckBillTest, OpensAsANewBillWithItsHeaderPagesAndLayouts)
{
    EXPECT_EQ(w->windowTitle(), "盘点单");
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(w->edtLocateID->text(), "101");
    EXPECT_EQ(w->edtLocateNM->text(), CheckBillData::LocateName("101"));
    EXPECT_EQ(w->edtSeriesID->text(), "1");
    EXPECT_EQ(w->edtTabNM->text(), "李四");
    EXPECT_EQ(w->dtFillDate->date(), QDate::currentDate());
    EXPECT_EQ(w->cbxCheckType->count(), 2);
    EXPECT_TRUE(w->lblState->isHidden());
    EXPECT_EQ(w->FilterIndex(), 0);
    EXPECT_EQ(w->rgpFilterButtons->buttons().size(), 4);
    EXPECT_TRUE(w->chknotZero->isChecked());
    EXPECT_TRUE(w->chkNotShowZero->isChecked());
    EXPECT_TRUE(w->chkMat->isHidden());
    EXPECT_FALSE(w->chkMat->isChecked());
    EXPECT_TRUE(w->chkLinkRow->isHidden());
    EXPECT_TRUE(w->chkBarCode->isHidden());
    ASSERT_EQ(w->pgeData->count(), 3);
    EXPECT_EQ(w->pgeData->tabText(0), "盘点明细");
    EXPECT_EQ(w->pgeData->tabText(1), "漏盘报表");
    EXPECT_EQ(w->pgeData->tabText(2), "盘点机明细");
    EXPECT_FALSE(w->dbgrdLocate->isHidden());
    EXPECT_FALSE(w->btnConfirm->isHidden());
    EXPECT_FALSE(w->SpeedButton1->isHidden());
    EXPECT_FALSE(w->SpeedButton3->isHidden());
    for (QToolButton* hidden : {w->btnunite, w->SpeedButton4, w->SpeedButton2, w->btnFirst, w->btnLast})
        EXPECT_TRUE(hidden->isHidden()) << qPrintable(hidden->objectName());

    // The names are compared without regard to case and only have to be among the visible columns;
    // their order is not checked here.
    const struct {
        DataGrid* grid;
        QStringList fields;
    } grids[] = {{w->dbgrdData, {"Code", "Name", "ChkSize1", "ChkQty", "OldQty", "LossQty", "LossTotal"}},
                 {w->dbgrdLocate, {"Code", "OldSize1", "OldQty", "ChkQty", "LossQty"}},
                 {w->dbgrdBal, {"Code", "Qty"}},
                 {w->dbgrdBarCode, {"Code", "ChkSize1", "ChkQty"}}};
    for (const auto& g : grids)
        for (const QString& f : g.fields)
            EXPECT_TRUE(checkBillShownFields(g.grid).contains(f, Qt::CaseInsensitive))
                << qPrintable(g.grid->objectName()) << " " << qPrintable(f);
    // These columns are worked out or looked up and take no typing, while the counted size
    // ChkSize1, from which the totals follow, stays open to entry.
    for (const char* f : {"ChkQty", "LossQty", "LossTotal", "Name", "LocateID"})
        EXPECT_TRUE(w->dbgrdData->isColumnReadOnly(QString::fromLatin1(f))) << f;
    EXPECT_FALSE(w->dbgrdData->isColumnReadOnly("ChkSize1"));
    EXPECT_TRUE(w->dbgrdData->isColumnShaded("LossQty"));

    // "自动拆分条码" is read on showing and written on closing.
    const QString key = gSettings.RegBasePath + QStringLiteral("\\对应科目\\盘点单");
    // w was shown before this value was written, so a second window is needed to see it read.
    // Unticking the box and closing must then turn the stored "1" into "0".
    RegWriteString(RegRoot::CurrentUser, key, "自动拆分条码", "1");
    auto other = open();
    EXPECT_TRUE(other->chkBarCode->isChecked());
    other->chkBarCode->setChecked(false);
    EXPECT_TRUE(other->close());
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "自动拆分条码"), "0");
}

TEST_F(TfrmCheckBillTest, LoadShowsTheBillItsStateAndThisWorkstationsKeptScan)
{
    bill("C1", "", "2004-08-05");
    // The first list holds the book sizes, the second the counted ones. A100 has 4 + 6 = 10 on the
    // book and 11 counted, a difference of 1; B200 has 3 against 1, which is -2. The footer then
    // shows 1 - 2 = -1.
    billLine("C1", "M1", {4, 6}, {5, 6}, 7.5, "A1");
    billLine("C1", "M2", {3}, {1}, 5);
    bill("C2", "已作废");
    bill("C3", "已入帐");
    // Three scans that differ in workstation or bill number. Only the one of PC-A under NEW may
    // show: the grid must end up with the single row of A100, though bill C1 has a scan of its
    // own.
    scan("PC-A", "NEW", "M1", 2);
    scan("PC-A", "C1", "M2", 9);
    scan("PC-B", "NEW", "M2", 4);

    // A blank number is no bill to load: the window stays on its new bill.
    w->LoadBill("  ");
    EXPECT_TRUE(w->IsNewBill);
    w->LoadBill("C1");
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    EXPECT_EQ(w->edtMatIoID->text(), "C1");
    EXPECT_EQ(w->dtFillDate->date(), QDate(2004, 8, 5));
    EXPECT_EQ(w->edtDes->text(), "月末");
    EXPECT_EQ(w->cbxCheckType->currentText(), "抽盘");
    EXPECT_EQ(codes(), (QStringList{"A100", "B200"}));
    EXPECT_EQ(m(w->qryList->value(0, "LossQty")), m("1"));
    EXPECT_EQ(m(w->qryList->value(1, "LossQty")), m("-2"));
    EXPECT_EQ(w->dbgrdData->footerValue("LossQty"), "-1");
    // The kept scan of this workstation, not the scan saved with the bill nor another's.
    ASSERT_EQ(w->qryBarCode->rowCount(), 1);
    EXPECT_EQ(w->qryBarCode->value(0, "Code").toString(), "A100");
    EXPECT_TRUE(w->lblState->isHidden());
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->Modified);

    const struct {
        const char* number;
        const char* label;
        int confirmed;
    } states[] = {{"C2", "已作废", 0}, {"C3", "已入帐", 1}};
    for (const auto& s : states) {
        // Cleared before each load, as the posted bill sets it to 1 and the voided one must leave
        // it at 0. In the other order of cases a leftover 1 would mislead.
        gDialog.DialogConfirmed = 0;
        w->LoadBill(QString::fromLatin1(s.number));
        EXPECT_FALSE(w->lblState->isHidden()) << s.number;
        EXPECT_EQ(w->lblState->text(), QString::fromUtf8(s.label));
        for (QToolButton* b : {w->btnSave, w->btnConfirm, w->btnRefresh})
            EXPECT_FALSE(b->isEnabled()) << s.number << " " << qPrintable(b->objectName());
        EXPECT_EQ(gDialog.DialogConfirmed, s.confirmed) << s.number;
        EXPECT_EQ(gDialog.DataSavedFlag, 1);
    }
    // A read-only bill takes no line entry and no picker.
    int picks = 0;
    // Counts its calls and offers a goods that exists, so a line would appear if the double click
    // were let through.
    GoodsPicker() = [&](QWidget*, const QString&, const QString&) {
        ++picks;
        return QStringList{"A100"};
    };
    // The posted bill C3 from the last round is still shown here.
    w->dbgrdDataDblClick();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(w->qryList->rowCount(), 0);

    // Navigation runs over every bill in number order.
    w->btnFirstClick();
    EXPECT_EQ(w->edtMatIoID->text(), "C1");
    w->btnNextClick();
    EXPECT_EQ(w->edtMatIoID->text(), "C2");
    w->btnLastClick();
    EXPECT_EQ(w->edtMatIoID->text(), "C3");
    // At the last bill the next step stays where it is instead of going round to the first.
    w->btnNextClick();
    EXPECT_EQ(w->edtMatIoID->text(), "C3");
    w->btnPreviewClick();
    EXPECT_EQ(w->edtMatIoID->text(), "C2");
    // C2 is voided, so saving is disabled; one step further back C1 is an open bill and the button
    // must come back. The state is worked out anew for each bill shown.
    EXPECT_TRUE(w->btnSave->isEnabled() == false);
    w->btnPreviewClick();
    EXPECT_TRUE(w->btnSave->isEnabled());
}

TEST_F(TfrmCheckBillTest, LineEntryByCodeBarcodeAndPicker)
{
    const struct {
        const char* typed;
        QStringList codes;
        QStringList locates;
        QStringList book;
        const char* message;
    } cases[] = {
        // No stock row with a quantity in the warehouse: the goods record, nothing on the book or counted.
        {"B200", {"B200"}, {"101"}, {""}, ""},
        // Stocked in two sub-warehouses: two lines, counted = book.
        {"A100", {"A100", "A100"}, {"A1", "A2"}, {"10", "2"}, ""},
        // A barcode alias: the goods it stands for; a barcode of the goods.
        {"OLD-A100", {"A100", "A100"}, {"A1", "A2"}, {"10", "2"}, ""},
        {"6900002", {"B200"}, {"101"}, {""}, ""},
        {"X300", {"X300"}, {""}, {""}, "不能导入辅料档案!如有需要,请将\"导入辅料\"打钩"},
        {"ZZZ", {"ZZZ"}, {""}, {""}, "无此货品，请重新输入!"},
    };
    // Each round starts from an empty bill and an empty message list, so an empty last message
    // means that the code was taken without a word.
    for (const auto& c : cases) {
        w->btnNewClick();
        msgs.clear();
        const QString typed = QString::fromUtf8(c.typed);
        type(newLine(), "Code", typed);
        EXPECT_EQ(codes(), c.codes) << c.typed;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.typed;
        // For a refused code the case ends here: the line keeps the text typed and the message is
        // what counts. Warehouse and book are compared for accepted codes only.
        if (*c.message)
            continue;
        QStringList locates, book, counted;
        for (int row = 0; row < w->qryList->rowCount(); ++row) {
            locates << at(row, "LocateID");
            // An empty book cell is kept as an empty string and not turned into 0, as B200 must
            // have no book quantity at all.
            book << (at(row, "OldQty").isEmpty() ? QString() : m(w->qryList->value(row, "OldQty")).toPlainString());
            counted << (at(row, "ChkQty").isEmpty() ? QString() : m(w->qryList->value(row, "ChkQty")).toPlainString());
        }
        EXPECT_EQ(locates, c.locates) << c.typed;
        EXPECT_EQ(book, c.book) << c.typed;
        // Counted is compared with the book list on purpose: a line entered by code starts with
        // its count equal to the book, and the user changes only what differs.
        EXPECT_EQ(counted, c.book) << c.typed;
        EXPECT_FALSE(at(0, "Name").isEmpty()) << c.typed;
        EXPECT_TRUE(w->Modified);
    }

    // The accessory comes in once "导入辅料" is ticked.
    w->btnNewClick();
    w->chkMat->setChecked(true);
    type(newLine(), "Code", "X300");
    EXPECT_EQ(at(0, "Name"), "鞋带");

    // Typing in the name of a known goods is ignored; the code column takes keys.
    w->btnNewClick();
    type(newLine(), "Code", "B200");
    w->SetCurrent(0, "Name");
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // True means that the window has used up the key and the grid does not get it; false lets the
    // grid handle it as typing.
    EXPECT_TRUE(w->dbgrdDataKeyPress(&letter));
    w->SetCurrent(0, "ChkSize1");
    EXPECT_FALSE(w->dbgrdDataKeyPress(&letter));
    // "+" appends a line unless one without a code is there.
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_TRUE(w->dbgrdDataKeyPress(&plus));
    // The first "+" adds a second line. The second one finds that line still without a code and
    // goes to it, so there are 2 lines and row 1 is current.
    EXPECT_TRUE(w->dbgrdDataKeyPress(&plus));
    EXPECT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(w->CurrentRow(), 1);
    // Tab and Enter do the same while codes are scanned.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(w->dbgrdDataKeyPress(&tab));
    w->chkBarCode->setChecked(true);
    EXPECT_TRUE(w->dbgrdDataKeyPress(&tab));
    w->chkBarCode->setChecked(false);
    // The Tab taken while codes are scanned met the same blank line, hence still two lines.
    EXPECT_EQ(w->qryList->rowCount(), 2);

    // The picker: the first pick into the current line, the others appended.
    QString searched;
    GoodsPicker() = [&](QWidget*, const QString& search, const QString&) {
        searched = search;
        return QStringList{"B200", "A100"};
    };
    // The current line is the blank row 1. B200 goes into it, then A100 is appended and brings two
    // lines, one for each sub-warehouse with stock, after the B200 typed earlier: four lines in
    // all.
    w->dbgrdDataDblClick();
    EXPECT_EQ(codes(), (QStringList{"B200", "B200", "A100", "A100"}));
    // Without a warehouse to count nothing is picked.
    w->edtLocateID->setText("1");
    msgs.clear();
    w->dbgrdDataDblClick();
    EXPECT_EQ(msgs.last(), "请选择仓库进行盘点!");
    // The refusal comes before the picker's goods are used, so the four lines stay as they are.
    EXPECT_EQ(w->qryList->rowCount(), 4);
}

TEST_F(TfrmCheckBillTest, AWarehousePickedForALineBringsItsStockRowsAgain)
{
    // TearDown does not reset this hook, so the picker found here is kept and put back at the end
    // of the test.
    const CodePicker kept = LocatePicker();
    // B200 has no stock with a quantity yet: the line comes from the goods record.
    type(newLine(), "Code", "B200");
    ASSERT_EQ(codes(), QStringList{"B200"});
    EXPECT_TRUE(at(0, "OldQty").isEmpty());
    // Put in stock only after the line was entered. The book quantity therefore stays empty until
    // the warehouse is picked, and the 0 + 3 = 3 found then can come only from reading the stock
    // again.
    stock("M2", "A1", {0, 3}, "蓝", 5);

    LocatePicker() = [](QWidget*) { return QStringLiteral("A1"); };
    // The warehouse columns are read-only: they take no typing but carry the
    // ellipsis.
    ASSERT_TRUE(w->dbgrdData->isColumnReadOnly("LocateID"));
    ASSERT_TRUE(clickWarehouseEllipsis(0));
    EXPECT_EQ(codes(), QStringList{"B200"});
    EXPECT_EQ(at(0, "LocateID"), "A1");
    // The picked row fills the book and the count alike, down to the size: the 3 pieces lie in the
    // second size, so ChkSize2 is 3 as well.
    EXPECT_EQ(m(w->qryList->value(0, "OldQty")), m("3"));
    EXPECT_EQ(m(w->qryList->value(0, "ChkQty")), m("3"));
    EXPECT_EQ(m(w->qryList->value(0, "ChkSize2")), m("3"));

    // A line without goods only takes the warehouse: nothing is imported for it.
    type(newLine(), "Code", "");
    LocatePicker() = [](QWidget*) { return QStringLiteral("A2"); };
    // The second line has no code, so picking A2 sets its warehouse and brings no goods, although
    // A100 has stock there.
    ASSERT_TRUE(clickWarehouseEllipsis(1));
    EXPECT_EQ(codes(), (QStringList{"B200", ""}));
    EXPECT_EQ(at(1, "LocateID"), "A2");
    LocatePicker() = kept;
}

TEST_F(TfrmCheckBillTest, CountedSizesAndPacksKeepTheLineConsistent)
{
    type(newLine(), "Code", "A100");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    // The line has 4 and 6 on the book. With 1 typed for the first size the count is 1 + 6 = 7,
    // the difference 7 - 10 = -3, its value -3 x 7.50 = -22.50 and the counted cost 7 x 7.50 =
    // 52.50. The footer adds the 2 of the other line: 9.
    type(0, "ChkSize1", "1");
    EXPECT_EQ(at(0, "ChkQty"), "7");
    EXPECT_EQ(at(0, "LossSize1"), "-3");
    EXPECT_EQ(at(0, "LossQty"), "-3");
    EXPECT_EQ(at(0, "LossTotal"), "-22.50");
    EXPECT_EQ(at(0, "ChkCostTotal"), "52.50");
    EXPECT_EQ(w->dbgrdData->footerValue("ChkQty"), "9");

    // Packs: counted sizes from the assortment, whatever columns the layout shows.
    gSettings.OptPackUnit = true;
    // One size column is hidden first: the spread must write ChkSize2 even though the user does
    // not see it.
    w->dbgrdData->view()->setColumnHidden(w->dbgrdData->columnOfField("ChkSize2"), true);
    // Each digit of the pack code is the number of pieces of one size in a pack: 1 + 2 + 2 + 1 =
    // 6. Three packs give 3, 6, 6 and 3 pieces, 18 together.
    type(0, "Model3", "1221");
    type(0, "ChkPackQty", "3");
    EXPECT_EQ(at(0, "ChkPackModel"), "6");
    const QStringList sizes{at(0, "ChkSize1"), at(0, "ChkSize2"), at(0, "ChkSize3"), at(0, "ChkSize4")};
    EXPECT_EQ(sizes, (QStringList{"3", "6", "6", "3"}));
    EXPECT_EQ(at(0, "ChkQty"), "18");
    EXPECT_EQ(msgs.count(), 0);
    // The third character is no digit. The sizes before it are still worked out, 1 x 3 = 3 and 2 x
    // 3 = 6; the ones from there on are emptied, so the old 6 and 3 do not linger and the count is
    // 9.
    type(0, "Model3", "12a1");
    EXPECT_EQ(msgs.last(), "配码输入错误");
    EXPECT_EQ(at(0, "ChkSize1"), "3");
    EXPECT_EQ(at(0, "ChkSize2"), "6");
    EXPECT_EQ(at(0, "ChkSize3"), "");
    EXPECT_EQ(at(0, "ChkQty"), "9");
    // The hooks of the base run the same arithmetic on the current line.
    w->SetCurrent(1);
    // The value is set in the table and RecalcRow() called for the current line, which is why
    // SetCurrent(1) has to come before it.
    w->qryList->setValue(1, "ChkSize1", "5");
    w->RecalcRow();
    EXPECT_EQ(at(1, "ChkQty"), "5");
    EXPECT_FALSE(w->SpreadPackSizes("Size", "PackQty"));
}

TEST_F(TfrmCheckBillTest, FilterShowsDifferencesAndDrawsShortagesRed)
{
    bill("C1");
    // Book 4 and counted 6 is a gain of 2, book 3 and counted 1 a shortage of 2, and the third
    // line agrees. One line of each kind lets each filter be told from the others.
    billLine("C1", "M1", {4}, {6}, 1);
    billLine("C1", "M2", {3}, {1}, 1);
    billLine("C1", "M1", {2}, {2}, 1, "A1");
    w->LoadBill("C1");
    const struct {
        int filter;
        bool shown[3];
        const char* footer;
    } cases[] = {{3, {false, true, false}, "-2"},
                 {2, {true, false, false}, "2"},
                 {1, {true, true, false}, "0"},
                 {0, {true, true, true}, "0"}};
    // Starts with 3 because the window opens on 0, so each click is a real change. The footer adds
    // up the rows shown: -2 for the shortages, 2 for the gains, and 2 - 2 = 0 for the differences.
    for (const auto& c : cases) {
        w->rgpFilterButtons->button(c.filter)->click();
        EXPECT_EQ(w->FilterIndex(), c.filter);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(shown(row), c.shown[row]) << c.filter << " " << row;
            // The second grid has to hide the same rows as the main one, or the two would no
            // longer match line by line.
            EXPECT_EQ(!w->dbgrdLocate->view()->isRowHidden(row), c.shown[row]) << c.filter << " " << row;
        }
        EXPECT_EQ(w->dbgrdData->footerValue("LossQty"), c.footer) << c.filter;
    }
    // Only the shortage counts as red. The gain and the line that agrees do not, with the filter
    // back at 0 and all three rows shown.
    EXPECT_FALSE(w->LineDrawnRed(0));
    EXPECT_TRUE(w->LineDrawnRed(1));
    EXPECT_FALSE(w->LineDrawnRed(2));
    // The grid paints the red row without complaint.
    w->dbgrdData->view()->viewport()->grab();
}

TEST_F(TfrmCheckBillTest, NewBillEmptiesOnlyThisWorkstationsKeptScan)
{
    // Three scans of this workstation: the kept one, one under AAA and one under a bill number.
    // They tell apart what a new bill clears and what it leaves.
    scan("PC-A", "NEW", "M1", 2);
    scan("PC-A", "AAA", "M1", 2);
    scan("PC-A", "C9", "M1", 3);
    {
        // The other workstation's row is written through a session of its own, in a block of its
        // own so that the scope ends before the window is used again.
        auto second = TestDb::OpenSecondSession();
        DbScope s(second.get());
        scan("PC-B", "NEW", "M2", 4);
    }
    w->LoadBill("C9"); // no such bill: the kept scan shows all the same
    EXPECT_EQ(w->qryBarCode->rowCount(), 1);

    // Without the right nothing happens.
    w->RightsText = QStringLiteral("-1;保存");
    w->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // Three rows of PC-A and one of PC-B: the refused click has deleted nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode"), 4);

    w->RightsText = QStringLiteral("-1;新单");
    type(newLine(), "Code", "B200");
    w->edtDes->setText("旧备注");
    // Clears the bill on screen and, in the database, PC-A's scans under NEW and AAA. The two
    // counts below belong together: one row of PC-A is left in total, and it is the one under C9.
    w->btnNew->click();
    EXPECT_TRUE(w->IsNewBill);
    EXPECT_FALSE(w->Modified);
    EXPECT_TRUE(w->edtMatIoID->isEnabled());
    EXPECT_TRUE(w->edtMatIoID->text().isEmpty());
    EXPECT_TRUE(w->edtDes->text().isEmpty());
    EXPECT_EQ(w->qryList->rowCount(), 0);
    EXPECT_EQ(w->qryBarCode->rowCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-A' AND CheckID = 'C9'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-A'"), 1);
    // The other workstation's scan is looked up through a second session again: it must have
    // survived PC-A's new bill.
    auto second = TestDb::OpenSecondSession();
    DbScope s(second.get());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-B' AND CheckID = 'NEW'"), 1);
}

TEST_F(TfrmCheckBillTest, HeaderWarehouseGoesIntoEveryLineAndScanLine)
{
    scan("PC-A", "NEW", "M1", 2);
    bill("C1");
    billLine("C1", "M1", {1}, {1}, 1);
    billLine("C1", "M2", {1}, {1}, 1);
    w->LoadBill("C1");
    // Setting the text is enough to set off the change, without leaving the field. Both the number
    // and the name of the warehouse are then copied into each line and into the scan row.
    w->edtLocateID->setText("A2");
    EXPECT_EQ(w->edtLocateNM->text(), "二区");
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(at(row, "LocateID"), "A2");
        EXPECT_EQ(at(row, "LocateNM"), "二区");
    }
    EXPECT_EQ(w->qryBarCode->value(0, "LocateID").toString(), "A2");
    EXPECT_EQ(w->qryBarCode->value(0, "LocateNM").toString(), "二区");
    // The category shows its name; the pickers fill the edits.
    w->edtSeriesID->setText("01");
    EXPECT_EQ(w->edtSeriesNM->text(), "鞋");
    SeriesPicker() = [](QWidget*) { return QStringLiteral("02"); };
    // F2 in the field opens the picker, and the value it returns goes the same way as a typed one:
    // "02" brings its name.
    QTest::keyClick(w->edtSeriesID, Qt::Key_F2);
    EXPECT_EQ(w->edtSeriesNM->text(), "辅料");
    // TearDown leaves this hook alone, so the test ends by installing a picker that returns
    // nothing.
    SeriesPicker() = [](QWidget*) { return QString(); };
}

TEST_F(TfrmCheckBillTest, FindPanelDeleteAndFormat)
{
    bill("C1");
    billLine("C1", "M1", {1}, {1}, 1);
    billLine("C1", "M2", {1}, {1}, 1);
    billLine("C1", "M1", {1}, {1}, 1, "A1");
    scan("PC-A", "NEW", "M1", 2);
    scan("PC-A", "NEW", "M2", 1);
    w->LoadBill("C1");

    w->popFind->trigger();
    EXPECT_TRUE(w->PanelFind->isVisible());
    // All three codes contain "00", so the search runs through rows 0, 1 and 2 and the next step
    // after that finds nothing and leaves the current line where it is.
    w->edtFind->setText("00");
    w->rbFindInside->setChecked(true);
    w->btnFindOK->click();
    EXPECT_EQ(w->CurrentRow(), 0);
    w->popFindNext->trigger();
    EXPECT_EQ(w->CurrentRow(), 1);
    w->btnFindNext->click();
    EXPECT_EQ(w->CurrentRow(), 2);
    w->btnFindNext->click(); // nothing further: the line stays
    EXPECT_EQ(w->CurrentRow(), 2);
    w->rbFindFromStart->setChecked(true);
    w->edtFind->setText("b2");
    // Return in the field searches like the button. The match, row 1, lies above the current row
    // 2, so a new search starts from the top again, and "b2" finds B200 whatever the case.
    QTest::keyClick(w->edtFind, Qt::Key_Return);
    EXPECT_EQ(w->CurrentRow(), 1);
    QTest::keyClick(w->edtFind, Qt::Key_Escape);
    EXPECT_FALSE(w->PanelFind->isVisible());

    // 删除: the current line on the first page, a scan row on the third, nothing on the second.
    w->btnRefresh->click();
    EXPECT_EQ(codes(), (QStringList{"A100", "A100"}));
    w->pgeData->setCurrentIndex(1);
    w->btnRefresh->click();
    EXPECT_EQ(w->qryList->rowCount(), 2);
    w->pgeData->setCurrentIndex(2);
    // Turning to the scan page ticks the barcode box by itself.
    EXPECT_TRUE(w->chkBarCode->isChecked());
    // The delete on this page takes the current row of the scan grid, so one has to be chosen
    // first; the two bill lines must not change.
    w->dbgrdBarCode->view()->setCurrentIndex(w->qryBarCode->index(1, 0));
    w->btnRefresh->click();
    EXPECT_EQ(w->qryBarCode->rowCount(), 1);
    EXPECT_EQ(w->qryList->rowCount(), 2);

    // 格式 edits the layout of the grid shown.
    w->btnFormSet->click();
    w->pgeData->setCurrentIndex(0);
    // The focus is put on the line grid, as its layout is the one expected next. The scan page
    // gave the barcode layout before.
    w->dbgrdData->view()->setFocus();
    w->btnFormSet->click();
    EXPECT_EQ(w->formatsOpened, (QStringList{CheckBillData::BarcodeLayout, CheckBillData::LineLayout}));
    EXPECT_TRUE(w->dbgrdData->isColumnReadOnly("ChkPackQty"));
    w->RightsText = QStringLiteral("-1;保存");
    w->btnFormSet->click();
    // Still 2: without the right the click ends before the layout editor is reached.
    EXPECT_EQ(w->formatsOpened.size(), 2);
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
}

TEST_F(TfrmCheckBillTest, InitialisationMode)
{
    w->SetIniMode(QDate(2025, 12, 31));
    EXPECT_TRUE(w->IniMode());
    EXPECT_EQ(w->dtFillDate->date(), QDate(2025, 12, 31));
    EXPECT_EQ(w->edtDes->text(), "库存初始化");
    EXPECT_FALSE(w->edtDes->isEnabled());
    for (QCheckBox* c : {w->chknotZero, w->chkNotShowZero}) {
        // Both boxes are unticked as well as hidden. Hidden but ticked they would go on working
        // with no way for the user to change them.
        EXPECT_FALSE(c->isChecked());
        EXPECT_TRUE(c->isHidden());
    }
    EXPECT_TRUE(w->dbgrdLocate->isHidden());
    // The archive import is offered, the two stock imports are not, and the
    // tool button "导入档案" (no command) stays hidden.
    EXPECT_TRUE(w->popImportMMF->isVisible());
    EXPECT_FALSE(w->popImportStock->isVisible());
    EXPECT_FALSE(w->popimportstockex->isVisible());
    EXPECT_TRUE(w->SpeedButton2->isHidden());
    // A goods without stock comes in once zero stock is taken.
    type(newLine(), "Code", "B200");
    EXPECT_EQ(codes(), QStringList{"B200"});
    EXPECT_EQ(at(0, "LocateID"), "101");
    EXPECT_EQ(m(w->qryList->value(0, "OldQty")), Money());
    // A new bill of the window is an initialisation bill too: its remark and its date.
    w->dtFillDate->setDate(QDate(2026, 3, 5));
    w->btnNewClick();
    EXPECT_EQ(w->edtDes->text(), "库存初始化");
    EXPECT_EQ(w->dtFillDate->date(), QDate(2025, 12, 31));
}

// On the delivered rows of a fresh database, as the stocktaking list opens the window.
class TfrmCheckBillFreshDbTest : public LoggedInDbTest {
protected:
    void TearDown() override
    {
        // The tests change login and settings, so the defaults are put back before the base takes
        // the database down.
        SetDefaultGlobals();
        LoggedInDbTest::TearDown();
    }
    // Shows w as the stocktaking list opens it, with the user's rights.
    static void openGranted(TfrmCheckBill& w)
    {
        QString rights;
        // CheckFunctionRight() fills the rights text the window then works by. A failed ASSERT
        // ends only this helper and the window stays unshown, while the calling test runs on.
        ASSERT_TRUE(CheckFunctionRight(CheckBillData::Function, rights));
        w.FunctionId = CheckBillData::Function;
        w.RightsText = rights;
        w.CheckRights = true;
        w.show();
    }
};

TEST_F(TfrmCheckBillFreshDbTest, AGrantedUserCountsTwoLinesByCode)
{
    grant("CheckBill", "新单,保存");
    BillLineFixture::Goods("G1", "P-1", {{"Name", "衬衫"}, {"CostPrice", 30}});
    BillLineFixture::Goods("G2", "P-2", {{"Name", "长裤"}, {"CostPrice", 40}});
    InsertRow("Stock", {{"MatID", "G1"}, {"LocateID", "101"}, {"Qty", 5}, {"Size1", 5}});
    InsertRow("Stock", {{"MatID", "G2"}, {"LocateID", "101"}, {"Qty", 7}, {"Size3", 7}});
    // Set before the window is built: the new bill takes its warehouse from here, and the stock
    // above lies in the same warehouse 101.
    gLogin.HomeLocateId = QStringLiteral("101");
    MsgRecorder msgs;
    // Declared after the message recorder, so it is destroyed first and the recorder is still
    // there while the window goes.
    TfrmCheckBill w;
    openGranted(w);
    QStringList shown = checkBillShownFields(w.dbgrdData);
    for (const char* f : {"Code", "Name", "ChkSize1", "ChkQty", "OldQty", "LossQty"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) << f;
    // P-1 has 5 pieces in the first size and P-2 has 7 in the third. The checks read a size as
    // well as the totals, so a quantity put into the wrong size would show.
    for (const char* code : {"P-1", "P-2"}) {
        w.AppendBlankLine();
        w.qryList->setValue(w.CurrentRow(), "Code", QString::fromLatin1(code));
    }
    ASSERT_EQ(w.qryList->rowCount(), 2);
    EXPECT_EQ(Money::fromVariant(w.qryList->value(0, "OldQty")), Money::fromInt(5));
    EXPECT_EQ(Money::fromVariant(w.qryList->value(1, "OldSize3")), Money::fromInt(7));
    EXPECT_EQ(Money::fromVariant(w.qryList->value(1, "ChkQty")), Money::fromInt(7));
    EXPECT_EQ(msgs.count(), 0);
    const QString tree = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE FunctionID = 'CheckBill'");
    // The pattern is the function's own tree number with anything after it, so entries below the
    // function are found too. Each button word must be there exactly once to be granted.
    for (const char* word : {"确认入帐", "保存"})
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?",
                                {tree + "%", QString::fromUtf8(word)})
                      .toInt(),
                  1)
            << word;
}

TEST_F(TfrmCheckBillTest, SaveStoresTheBillAndKeepsTheWindowsLines)
{
    gSettings.OptAllowBillAuto = true;
    type(newLine(), "Code", "A100");
    type(newLine(), "Code", "B200");
    const int rows = w->qryList->rowCount();
    // Blank lines in the window are taken out. A100 gives two lines and B200 one, hence 3; this is
    // also the number of lines the save must store.
    const int coded = int(codes().size() - codes().count(QString()));
    ASSERT_EQ(coded, 3);

    // The warehouse must be one of the user's.
    msgs.clear();
    // No warehouse has been given to the user yet, so the save is refused, and it must stop before
    // even the header is written.
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "此仓库不在操作员可操作仓库权限范围内,不能保存!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBill"), 0);

    InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
    msgs.clear();
    w->btnSave->click();
    const QString number = w->edtMatIoID->text();
    // No number was typed: with OptAllowBillAuto set, the save finds one itself and puts it into
    // the field.
    ASSERT_FALSE(number.isEmpty());
    ASSERT_GE(msgs.count(), 2);
    EXPECT_EQ(msgs.last(), "保存成功!");
    // The message before the last tells of A100 being there twice. It is a notice only, as the
    // save goes through with both lines.
    EXPECT_TRUE(msgs.messages.at(msgs.count() - 2).text.contains("重复数:\"2次\""));
    EXPECT_FALSE(w->IsNewBill);
    EXPECT_FALSE(w->edtMatIoID->isEnabled());
    // The window keeps its rows as they were, blank ones included, while the table holds the lines
    // with a code.
    EXPECT_EQ(w->qryList->rowCount(), rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ?", {number}), coded);

    // A re-save asks about the month; No leaves the stored bill as it is.
    type(0, "ChkSize1", "1");
    msgs.clear();
    // A queued answer is used up by one question. Later questions without one are answered so that
    // the command goes on, which is why the next save succeeds after msgs.clear() alone.
    msgs.answers = {IDNO};
    w->btnSave->click();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), CheckBillData::MonthQuestion(w->dtFillDate->date()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ? AND ChkSize1 = 1", {number}), 0);
    msgs.clear();
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    // The changed line is stored once and there is still one header: saving again replaces the
    // bill and does not add a second one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = ? AND ChkSize1 = 1", {number}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBill"), 1);

    // Shown again, with the same lines.
    w->LoadBill(number);
    EXPECT_EQ(codes(), (QStringList{"A100", "A100", "B200"}));

    // Merging needs its right; with it the two lines of A100 become one.
    msgs.clear();
    w->btnuniteClick();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    // The right is added to the text of the open window and applies from the next command on.
    w->RightsText += QStringLiteral(",合并数量");
    w->btnuniteClick();
    EXPECT_EQ(codes(), (QStringList{"A100", "B200"}));
}

TEST_F(TfrmCheckBillTest, SaveOnTheScanPageAndTheScanMenuKeepTheScan)
{
    EXPECT_TRUE(w->PopupMenu2->actions().contains(w->N7));
    EXPECT_EQ(w->N7->text(), "保存盘点机明细");
    // The toolbar button and the menu entry must behave alike, so both run through the same steps
    // below.
    const struct {
        const char* way;
        std::function<void()> save;
    } ways[] = {
        {"保存 on the scan page",
         [this] {
             // The page shown decides what 保存 stores. On the scan page it is the scan and not the
             // bill, and the bill table stays empty to the end.
             w->pgeData->setCurrentWidget(w->tabBarCode);
             w->btnSave->click();
         }},
        {"保存盘点机明细", [this] { w->N7->trigger(); }},
    };
    const QString rights = w->RightsText;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Clears what the round before has saved, so that each way starts from one scan of PC-A
        // and one of PC-B.
        ExecuteSQL("DELETE FROM CheckBillListBarcode");
        scan("PC-A", CheckBillData::KeptScan, "M1", 2);
        scan("PC-B", CheckBillData::KeptScan, "M1", 5);
        // The new bill empties PC-A's stored scan. The row appended next exists in the window
        // only, so the count of 0 after No means that nothing was written.
        w->btnNewClick();
        w->qryBarCode->appendRow({{"Code", "B200"}, {"MatID", "M2"}, {"LocateID", "101"}, {"ChkQty", "3"}});
        // Without the right of 保存 nothing is asked or kept.
        w->RightsText = QStringLiteral("-1;新单");
        msgs.clear();
        way.save();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        w->RightsText = rights;
        msgs.clear();
        // One answer for two calls: the first save is told No, the second finds no queued answer
        // left and goes through.
        msgs.answers = {IDNO};
        way.save();
        EXPECT_EQ(msgs.last(), "确认保存盘点机明细吗?");
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-A'"), 0);
        way.save();
        EXPECT_EQ(msgs.last(), "保存成功!");
        // The row stored is the B200 added in the window; PC-B's scan is counted separately
        // because a save must not touch it.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-A' AND MatID = 'M2'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-B'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBill"), 0);
    }
}

TEST_F(TfrmCheckBillTest, StockImportsFillTheLinesAndSaveThem)
{
    gSettings.OptAllowBillAuto = true;
    InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
    w->RightsText += QStringLiteral(",导入");
    // Ticked, the import counts what the book has: 10 and 10 for the row in A1. Further down it is
    // unticked and the same row comes in with a count of 0.
    w->chknotZero->setChecked(true);
    msgs.clear();
    w->popimportstockexClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("确定导入 ") + w->edtLocateNM->text() + " 的商品进行盘点吗？");
    // The header names warehouse 101, and the lines come from its sub-warehouses A1 and A2. The
    // stock of A100 in 1019 is not brought in.
    ASSERT_EQ(codes(), (QStringList{"A100", "A100"}));
    EXPECT_EQ(at(0, "LocateID"), "A1");
    EXPECT_EQ(at(0, "ChkQty"), "10");
    EXPECT_EQ(at(0, "OldQty"), "10");
    EXPECT_EQ(at(1, "LocateID"), "A2");

    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    const QString number = w->edtMatIoID->text();
    // Loaded again from the tables, so the checks that follow are about what was stored and not
    // about what the window still had.
    w->LoadBill(number);
    EXPECT_EQ(codes(), (QStringList{"A100", "A100"}));
    EXPECT_EQ(at(0, "ChkQty"), "10");
    EXPECT_EQ(at(1, "OldQty"), "2");

    // Counted cleared: the difference is the book taken away.
    w->btnNewClick();
    w->chknotZero->setChecked(false);
    w->popImportStockClick();
    ASSERT_EQ(codes(), (QStringList{"A100", "A100", "B200"}));
    EXPECT_EQ(at(0, "ChkQty"), "0");
    w->dtFillDate->setDate(QDate(2004, 8, 5));
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    w->LoadBill(w->edtMatIoID->text());
    // Nothing counted against a book of 10 gives 0 - 10 = -10, read back from the saved bill.
    EXPECT_EQ(m(at(0, "LossQty")), m("-10"));

    // Forgotten goods: those without a line on the saved bill.
    w->LoadBill(number);
    // Goes back to the first bill, which has only the two lines of A100, so that B200 is a goods
    // without a line and has to be appended.
    w->N2Click();
    EXPECT_EQ(codes(), (QStringList{"A100", "A100", "B200"}));
}

// After a stock import the counted packs are those of the rows' pack codes:
// a row without one (its book packs driven below zero by the till's sales)
// counts none. A saved bill then closes without a question.
TEST_F(TfrmCheckBillTest, ImportedLinesCountPacksByTheirCodeAndASavedBillClosesUnasked)
{
    gSettings.OptAllowBillAuto = true;
    InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
    ExecuteSQL("UPDATE Stock SET PackQty = -1");
    // The first update sets all rows to -1 packs; this one gives the row in A2 a pack code and 2
    // packs. The row in A1 keeps -1 without a code and must count as 0, so the footer shows 0 + 2
    // = 2 and not 1.
    ExecuteSQL("UPDATE Stock SET Model3 = '11', PackQty = 2 WHERE MatID = 'M1' AND LocateID = 'A2'");
    w->RightsText += QStringLiteral(",导入");
    w->chknotZero->setChecked(true);
    w->popimportstockexClick();
    ASSERT_EQ(codes(), (QStringList{"A100", "A100"}));
    EXPECT_EQ(m(at(0, "ChkPackQty")), m("0"));
    EXPECT_EQ(m(at(1, "ChkPackQty")), m("2"));
    EXPECT_EQ(m(w->dbgrdData->footerValue("ChkPackQty")), m("2"));

    msgs.clear();
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    // Emptied after the save, so the count of 0 below covers the closing alone.
    msgs.clear();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(TfrmCheckBillTest, SpreadsheetsSavedByCalcFillTheLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path;
    // The asker returns path as it is at the time of the call, so each import below can set a new
    // file without installing the hook again.
    BillImportUi::ExcelPathAsker = [&path](QWidget*) { return path; };
    gSettings.OptAllowBillAuto = true;
    InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
    // The sheet is laid out as the delivered line layout.
    const QStringList shown = checkBillShownFields(w->dbgrdData);
    // The positions read next need at least nine columns. Counted from 1, Code is column 1, Model3
    // 6, ChkPackQty 7, ChkSize1 8 and ChkSize2 9; the column lists of the imports are these
    // numbers.
    ASSERT_GE(shown.size(), 9);
    EXPECT_EQ(shown[0], "Code");
    EXPECT_EQ(shown.mid(5, 4), (QStringList{"Model3", "ChkPackQty", "ChkSize1", "ChkSize2"}));
    const char* counted = "导入数据完成: 成功2行, 失败1行,请查看Excel文件中最后一列的标记!";
    auto import = [&](const char* file, const char* qty, const char* columns, const char* last,
                      const char* summary) {
        {
            // Each import gets a new window. The old one is marked unmodified first, as it is
            // destroyed when the new one takes its place.
            MsgRecorder quiet;
            w->Modified = false;
            w = open();
        }
        path = dir.filePath(QString::fromLatin1(file));
        // QFile::copy() does not overwrite, so a copy left by an earlier import has to go first.
        // The import works on a copy because it marks the rows in the file itself.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(TestDb::DataDir() + QLatin1Char('/') + QString::fromLatin1(file), path));
        w->popImportFromExcel->trigger();
        ASSERT_TRUE(w->PanelExcel->isVisible());
        // The first field is how many columns are used and the second which ones: 3 and "1,8,9"
        // take the code and two counted sizes. The rows run from 2, below the titles, to the last
        // one given.
        w->edtExcelQty->setText(QString::fromLatin1(qty));
        w->edtExcelCol->setText(QString::fromLatin1(columns));
        w->edtExcelBegin->setText(QStringLiteral("2"));
        w->edtExcelEnd->setText(QString::fromLatin1(last));
        msgs.clear();
        w->edtExcelOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(summary)) << file;
    };
    // "LocateID/ChkSize1/ChkSize2/ChkQty/OldQty" of each line with a code.
    auto lines = [this] {
        QStringList out;
        for (int row = 0; row < w->qryList->rowCount(); ++row)
            if (!at(row, "Code").isEmpty())
                out << QStringList{at(row, "Code"), at(row, "LocateID"), m(at(row, "ChkSize1")).toPlainString(),
                                   m(at(row, "ChkSize2")).toPlainString(), m(at(row, "ChkQty")).toPlainString(),
                                   m(at(row, "OldQty")).toPlainString()}
                           .join(QLatin1Char('/'));
        return out;
    };
    // Each code is entered as typed (every stock row of the warehouse), the
    // counted sizes then come from the sheet; the row without a code is left out.
    const QStringList expected{"A100/A1/3/5/8/10", "A100/A2/2/0/2/2", "B200/101/2/0/2/0"};
    // Both file formats must give the same lines. For A100 in A1 the sheet's 3 and 5 make a count
    // of 8 against a book of 10; the line of A2 shows 2 against its book of 2, and B200 counts 2
    // with nothing on the book.
    for (const char* file : {"check-count.xlsx", "check-count.xls"}) {
        // The third row has no goods code: it is counted, not hidden.
        import(file, "3", "1,8,9", "4", counted);
        EXPECT_FALSE(w->chkLinkRow->isChecked());
        EXPECT_EQ(lines(), expected) << file;
        w->btnSave->click();
        EXPECT_EQ(msgs.last(), "保存成功!") << file;
        // The same comparison after loading the bill again shows that the counted sizes and the
        // book were stored as they stood in the window.
        w->LoadBill(w->edtMatIoID->text());
        EXPECT_EQ(lines(), expected) << file;
    }

    // Pack codes kept apart: the line's pack code picks its one stock row and
    // the sheet's pack code and pack count stay.
    gSettings.OptUseModel3 = true;
    stock("M1", "A1", {7}, "黑", 9);
    // Gives the new stock row of 7 pieces its own pack code, so that code 22 can pick it out of
    // the two rows of A100 in A1. Its 5 packs differ from the 3 of the sheet, which shows whose
    // count is kept.
    ExecuteSQL("UPDATE Stock SET Model3 = '22', PackQty = 5 WHERE MatID = 'M1' AND Qty = 7");
    import("check-count.xls", "3", "6,7,1", "2", "导入数据完成,请查看Excel文件中最后一列的成功标记!");
    EXPECT_TRUE(w->chkLinkRow->isChecked());
    EXPECT_EQ(lines(), QStringList{"A100/A1/7/0/7/7"});
    // The last row is read, as lines without a code may stand before it and lines() leaves those
    // out.
    const int row = int(w->qryList->rowCount()) - 1;
    EXPECT_EQ(at(row, "Model3"), "22");
    EXPECT_EQ(m(at(row, "ChkPackQty")), m("3"));
}

TEST_F(TfrmCheckBillFreshDbTest, ImportedStockIsSavedWithADrawnNumberAndShownAgain)
{
    // The parameters are read from the database here, where the other saving tests set
    // OptAllowBillAuto by hand.
    LoadSystemParams();
    grant("CheckBill", "新单,保存,导入");
    BillLineFixture::Goods("G1", "P-1", {{"Name", "衬衫"}, {"CostPrice", 30}});
    BillLineFixture::Goods("G2", "P-2", {{"Name", "长裤"}, {"CostPrice", 40}});
    InsertRow("Stock", {{"MatID", "G1"}, {"LocateID", "101"}, {"Qty", 5}, {"Size1", 5}});
    InsertRow("Stock", {{"MatID", "G2"}, {"LocateID", "101"}, {"Qty", 7}, {"Size3", 7}});
    InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
    gLogin.HomeLocateId = QStringLiteral("101");
    MsgRecorder msgs;
    QString rights;
    ASSERT_TRUE(CheckFunctionRight(CheckBillData::Function, rights));
    // "Code/ChkQty/OldQty/Size" of each line with a code.
    auto lines = [](const TfrmCheckBill& w) {
        QStringList out;
        for (int row = 0; row < w.qryList->rowCount(); ++row) {
            const QString code = w.qryList->value(row, "Code").toString();
            if (!code.isEmpty())
                out << code + "/" + Money::fromVariant(w.qryList->value(row, "ChkQty")).toPlainString() + "/" +
                           Money::fromVariant(w.qryList->value(row, "OldQty")).toPlainString() + "/" +
                           Money::fromVariant(w.qryList->value(row, "ChkSize3")).toPlainString();
        }
        return out;
    };
    // P-1 has its 5 pieces in the first size, so its third size is 0; P-2 has all 7 there. Count
    // and book are equal in both lines.
    const QStringList expected{"P-1/5/5/0", "P-2/7/7/7"};
    QString number;
    {
        // The first window is closed with the block, and only the number is carried out of it.
        // What the second window shows can then come only from the database.
        TfrmCheckBill w;
        w.FunctionId = CheckBillData::Function;
        w.RightsText = rights;
        w.CheckRights = true;
        w.show();
        w.popimportstockex->trigger();
        EXPECT_EQ(lines(w), expected);
        w.btnSave->click();
        EXPECT_EQ(msgs.last(), "保存成功!");
        number = w.edtMatIoID->text();
        w.Modified = false;
    }
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(SQLFirstValue("SELECT LocateID FROM CheckBill WHERE CheckID = ?", {number}), "101");
    TfrmCheckBill again;
    again.FunctionId = CheckBillData::Function;
    again.RightsText = rights;
    again.CheckRights = true;
    again.show();
    again.LoadBill(number);
    EXPECT_EQ(again.edtMatIoID->text(), number);
    EXPECT_EQ(lines(again), expected);
    EXPECT_FALSE(again.IsNewBill);
}

// ---- posting, sheets and maintenance through the window

TEST_F(TfrmCheckBillTest, DifferencePostingWaitsForMergedLinesAndTheOpenMonth)
{
    bill("K1");
    // The same goods, warehouse and price twice make one repeated record, and the posting stops
    // there with two messages, before it asks or changes anything.
    billLine("K1", "M1", {1}, {2}, 7.5, "A1");
    billLine("K1", "M1", {3}, {4}, 7.5, "A1");
    billLine("K1", "M2", {0}, {3}, 5);
    w->LoadBill("K1");
    msgs.clear();
    w->btnConfirm->click();
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_TRUE(msgs.messages.at(0).text.startsWith("以下1条记录重复:")) << qPrintable(msgs.messages.at(0).text);
    EXPECT_EQ(msgs.last(), "请进行数量合并或者删除多余的款号再进行入帐操作");

    // Merged and saved, it posts, unless its month is closed.
    InsertRow(QStringLiteral("LocateSet"), {{"UserID", "007"}, {"Locateid", "101"}});
    // Merging needs this right, and the save after it needs the warehouse row added above.
    w->RightsText += QStringLiteral(",合并数量");
    w->btnuniteClick();
    w->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    // The row is for a goods that is not on the bill: one entry for the month is enough to close
    // it for this posting.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "M9"}, {"LocateID", "101"}});
    msgs.clear();
    w->btnConfirm->click();
    // The confirmation question comes first, then the reason, then the failure. The stock is not
    // posted and the button stays enabled, so the user can try again once the month is open.
    ASSERT_EQ(msgs.count(), 3);
    EXPECT_EQ(msgs.messages.at(1).text, "本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!");
    EXPECT_EQ(msgs.last(), "审核入帐失败！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock WHERE MatID = 'M2'"), 1);
    EXPECT_TRUE(w->btnConfirm->isEnabled());

    ExecuteSQL(QStringLiteral("DELETE FROM StockMonth"));
    msgs.clear();
    // Posting adds the difference and does not put the count in place of the stock. M1 has 10 in
    // A1 and gets 6 - 1 = 5 more, which makes 15; M2 gets 3 - 0 = 3.
    w->btnConfirm->click();
    EXPECT_TRUE(msgs.messages.at(0).text.startsWith("单据确认入帐后，将正式修改库存和其它数据"));
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    // The merged line counts 2 + 4 against the first line's book of 1.
    EXPECT_EQ(m(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1' AND LocateID = 'A1'")), m("15"));
    EXPECT_EQ(m(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M2' AND LocateID = '101'")), m("3"));
    EXPECT_FALSE(w->btnConfirm->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->lblState->isVisible());
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
}

TEST_F(TfrmCheckBillTest, AFullCountReplacesTheStockEvenInAClosedMonth)
{
    bill("K1");
    // The type decides what the same button does: a full count (全盘) asks another question and
    // replaces the stock, where the spot count of the test before adds differences.
    ExecuteSQL(QStringLiteral("UPDATE CheckBill SET CheckType = '全盘'"));
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1");
    ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET Model = '黑'"));
    // Closes the month for the very goods and warehouse counted. This posting goes through all the
    // same, unlike the one by difference.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "M1"}, {"LocateID", "A1"}});
    w->LoadBill("K1");
    msgs.clear();
    msgs.answers = {IDNO};
    w->btnConfirm->click();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "确认将盘点报表覆盖入帐吗?");
    // After No nothing may have been written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ChkStock"), 0);

    // A1 gets the count itself, 5 + 6 = 11. The row of A2 goes although the bill has no line for
    // it, since A2 belongs to the counted warehouse. 1019 merely begins with the same digits as
    // 101 and keeps its 9.
    w->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "入帐成功!");
    // M1's rows of A2 and the bill's row of A1 replaced; 1019 lies elsewhere.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock WHERE MatID = 'M1' AND LocateID = 'A2'"), 0);
    EXPECT_EQ(m(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1' AND LocateID = 'A1'")), m("11"));
    EXPECT_EQ(m(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1' AND LocateID = '1019'")), m("9"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ChkStock WHERE MatIOID = 'K1'"), 2);
    EXPECT_TRUE(w->lblState->isVisible());
    EXPECT_FALSE(w->btnConfirm->isEnabled());

    msgs.clear();
    // The menu entry leads to the same posting but stays available after it, so it has to refuse a
    // posted bill by itself.
    w->popConfirmAll->trigger();
    EXPECT_EQ(msgs.last(), "盘点表已入帐，不能重复入帐!");
    EXPECT_EQ(w->popConfirmAll->text(), "盘点入帐(覆盖库存)");
}

TEST_F(TfrmCheckBillTest, SheetsPrintTheSavedBill)
{
    QStringList printed;
    // Takes the place of the printer and keeps the text of each sheet, so the number of entries is
    // also the number of sheets printed.
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed << ReportPdfText(r); };
    w->RightsText += QStringLiteral(",打印");
    msgs.clear();
    w->N11->trigger();
    EXPECT_EQ(msgs.last(), "盘点单号为空，请先保存后再打印!");
    // Turning to this page already needs a saved bill, as the missing goods are found by comparing
    // the stock with the stored lines.
    w->pgeData->setCurrentWidget(w->tabBal);
    EXPECT_EQ(msgs.last(), "盘点单尚未保存，不能查看漏盘报表!");
    w->pgeData->setCurrentIndex(0);
    EXPECT_TRUE(printed.isEmpty());

    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1"); // gain
    billLine("K1", "M2", {3}, {1}, 5);               // loss
    w->LoadBill("K1");
    w->N11->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.last().contains("盘点表"));
    EXPECT_TRUE(printed.last().contains("A100"));
    EXPECT_TRUE(printed.last().contains("B200"));

    // Filter "亏": the shortages only.
    w->rgpFilterButtons->button(3)->click();
    // The sheet follows the filter of the window: the gain of A100 drops out and the shortage of
    // B200 stays.
    w->N11->trigger();
    EXPECT_FALSE(printed.last().contains("A100"));
    EXPECT_TRUE(printed.last().contains("B200"));
    w->N39->trigger();
    EXPECT_TRUE(printed.last().contains("空白盘点表"));

    // The header names the bill's own warehouse under every filter, though
    // the first line printed lies in a sub-warehouse.
    const QString own = QStringLiteral("仓库：") + CheckBillData::LocateName("101");
    for (int filter = 0; filter < 4; ++filter) {
        w->rgpFilterButtons->button(filter)->click();
        w->N11->trigger();
        EXPECT_TRUE(printed.last().contains(own)) << filter << printed.last().toStdString();
        EXPECT_FALSE(printed.last().contains(QStringLiteral("仓库：一区"))) << filter;
        w->N39->trigger();
        EXPECT_TRUE(printed.last().contains(own)) << filter;
    }

    // The missing goods: A100 in A2, in the page and on its sheet.
    w->chkNotShowZero->setChecked(true);
    w->pgeData->setCurrentWidget(w->tabBal);
    // The bill counts A100 in A1 only, so its 2 pieces in A2 are what was missed.
    ASSERT_EQ(w->qryBal->rowCount(), 1);
    EXPECT_EQ(w->qryBal->value(0, "LocateID").toString(), "A2");
    QStringList titles;
    for (const DataGridColumn& c : w->dbgrdBal->columns())
        if (c.visible)
            titles << c.title;
    EXPECT_TRUE(titles.contains("库存数")) << qPrintable(titles.join(","));
    w->N3->trigger();
    EXPECT_TRUE(printed.last().contains("漏盘表"));
    EXPECT_TRUE(printed.last().contains("二区"));
    // Three sheets before the loop, two for each of the four filters and the one for missing
    // goods: 3 + 8 + 1 = 12. The refused print below must leave it at that.
    EXPECT_EQ(printed.size(), 12);

    // Without the right nothing prints.
    w->RightsText = QStringLiteral("保存");
    msgs.clear();
    w->N11->trigger();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_EQ(printed.size(), 12);
    const QStringList entries{"空白盘点表打印", "盘点表打印", "漏盘表打印", "空白盘点表模板置", "盘点表模板设置",
                              "漏盘表模板设置"};
    QStringList shown;
    // Compares the visible entries in menu order, with the separators left out.
    for (QAction* a : w->PrintMenu->actions())
        if (a->isVisible() && !a->isSeparator())
            shown << a->text();
    EXPECT_EQ(shown, entries);
}

// The count sheet as a user prints it with the 亏 filter: its totals are
// those of the lines printed, and without a price right neither a field of
// that price (whatever a template names) nor its total reaches the paper.
TEST_F(TfrmCheckBillTest, CountSheetPrintsTheTotalsOfItsLinesAndNoWithheldPrice)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1"); // gain
    billLine("K1", "M2", {3}, {1}, 5);               // loss
    ExecuteSQL("UPDATE CheckBillList SET OldCostTotal = 77.7, ChkCostTotal = 88.8 WHERE MatID = 'M1'");
    // 15.5 and 5.25 are deliberately not 3 x 5 and 1 x 5, so the sheet must print the stored
    // columns. A total of 93.20 would mean that the hidden gain line with its 77.7 had been added.
    ExecuteSQL("UPDATE CheckBillList SET OldCostTotal = 15.5, ChkCostTotal = 5.25 WHERE MatID = 'M2'");
    w->LoadBill("K1");
    w->rgpFilterButtons->button(3)->click();
    RptReport printed;
    // Keeps the report itself and not its text, as the loop below prints its data a second time
    // with another template.
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed = r; };

    // The loss line's values, each a price field's own.
    const FieldValues cost{
        {"CostPrice", "5.00"},      {"OldCostTotal", "15.50"},   {"ChkCostTotal", "5.25"},
        {"LossTotal", "-10.00"},    {"SumOldCostTotal", "15.50"}, {"SumChkCostTotal", "5.25"}};
    // For the loss line with 3 on the book and 1 counted: 3 x 12 = 36 and 1 x 12 = 12. With a
    // single line printed, each sum equals the line's own value.
    const FieldValues retail{{"RetailPrice", "12.00"},
                                                        {"OldRetailTotal", "36.00"},
                                                        {"ChkRetailTotal", "12.00"},
                                                        {"SumOldRetailTotal", "36.00"},
                                                        {"SumChkRetailTotal", "12.00"}};
    // The same line at 9 each: 27 on the book, 9 counted, and a difference of -2 x 9 = -18.
    const FieldValues quote{
        {"QuotePrice", "9.00"},     {"OldQuoteTotal", "27.00"},    {"ChkQuoteTotal", "9.00"},
        {"LossQuoteTotal", "-18.00"}, {"SumOldQuoteTotal", "27.00"}, {"SumChkQuoteTotal", "9.00"}};
    // A template naming each field, and its total.
    const RptTemplate every = FieldProbeTemplate(CheckBillData::SheetDataset, FieldNamesOf({&cost, &retail, &quote}));

    struct Case {
        const char* rights;
        bool cost, retail, quote;
    };
    const Case cases[] = {
        {"", false, false, false},
        {",成本价", true, false, false},
        {",现价,吊牌价", false, true, true},
        {",成本价,现价,吊牌价", true, true, true},
    };
    // Each case starts again from this text, so the price rights of one case do not carry over
    // into the next.
    const QString base = w->RightsText + QStringLiteral(",打印");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        w->RightsText = base + QString::fromUtf8(c.rights);
        w->N11->trigger();
        // The built-in layout: 帐存数, 实盘数 and 盈亏金额 under the one loss line.
        QMap<QString, QString> totals;
        // Collects the texts of the first page by object name, so that the totals can be looked up
        // by the names the built-in layout gives them.
        for (const RptItem& item : printed.prepare().pages.value(0).items)
            totals.insert(item.object.name, item.object.text);
        EXPECT_EQ(totals.value("Total5"), "3");
        EXPECT_EQ(totals.value("Total6"), "1");
        // The quantity totals print under any rights, while the total of the difference in money
        // needs the cost right and is otherwise left blank.
        EXPECT_EQ(totals.value("Total9"), c.cost ? "-10.00" : "");

        // The template is exchanged on a copy after the report was made. A withheld price must
        // therefore be absent from the report's data; leaving it out of the built-in layout would
        // not be enough.
        RptReport naming = printed;
        naming.setTemplate(every);
        const QString text = ReportPdfText(naming);
        ExpectFieldProbes(text, cost, c.cost);
        ExpectFieldProbes(text, retail, c.retail);
        ExpectFieldProbes(text, quote, c.quote);
    }
}

TEST_F(TfrmCheckBillTest, MaintenanceCommandsWorkOnTheStoredLines)
{
    bill("K1");
    billLine("K1", "M1", {1}, {5, 6}, 7.5, "A1");
    w->LoadBill("K1");
    msgs.clear();
    w->N35->trigger();
    EXPECT_EQ(msgs.last(), "对不起,只有系统管理员才能把实盘数的值清零!");

    // The book from the stock, then the costs from the goods records.
    w->RefreshBookClick(false);
    EXPECT_EQ(msgs.last(), "更新成功");
    EXPECT_EQ(m(w->qryList->value(0, "OldQty")), m("10"));
    EXPECT_EQ(m(w->qryList->value(0, "LossQty")), m("1"));
    w->N33Click();
    EXPECT_EQ(msgs.last(), "你无此[更新成本]按钮的权限!");
    w->RightsText += QStringLiteral(",更新成本");
    w->N33Click();
    EXPECT_EQ(msgs.last(), "从货品档案更新盘点表成本成功!");
    // The line was stored at 7.5, so the 8 can come only from the goods record.
    EXPECT_EQ(m(w->qryList->value(0, "CostPrice")), m("8"));

    // 提取档案属性 takes the goods' colour and cost into the line.
    w->qryList->setValue(0, "CostPrice", "1");
    w->SetCurrent(0, "Code");
    w->btnLocateClick();
    EXPECT_EQ(w->qryList->value(0, "Model").toString(), "黑");
    EXPECT_EQ(m(w->qryList->value(0, "CostPrice")), m("8"));

    // A posted bill keeps its counted quantities.
    ExecuteSQL(QStringLiteral("UPDATE CheckBill SET State = '已入帐'"));
    // As 000 the user now passes the check that refused the command above. The bill was set to
    // posted in the table only and the window was not loaded again, so the next refusal has to
    // come from the stored state.
    gLogin.CurrentUserId = QStringLiteral("000");
    w->N35->trigger();
    EXPECT_EQ(msgs.last(), "此盘点单已经入帐!");
    EXPECT_EQ(m(SQLFirstValue("SELECT ChkQty FROM CheckBillList")), m("11"));
    w->ClearCountedClick(true);
    EXPECT_EQ(msgs.last(), "对不起,只有系统管理员才能把实盘数的值清零!") << "the twin admits SysAdmin only";
}

TEST_F(TfrmCheckBillFreshDbTest, AGrantedUserSavesPostsAndPrintsACount)
{
    grant("CheckBill", "保存,确认入帐,打印");
    BillLineFixture::Goods("G1", "P-1", {{"Name", "衬衫"}, {"CostPrice", 30}});
    InsertRow("Stock", {{"MatID", "G1"}, {"LocateID", "101"}, {"Qty", 5}, {"Size1", 5}, {"CostPrice", 30}});
    // Without this row the save would be refused for a warehouse that is not among the user's.
    InsertRow(QStringLiteral("LocateSet"), {{"UserID", gLogin.CurrentUserId}, {"Locateid", "101"}});
    gLogin.HomeLocateId = QStringLiteral("101");
    gSettings.OptAllowBillAuto = true;
    MsgRecorder msgs;
    QStringList printed;
    GoodsPrinter::Output = [&](const RptReport& r, bool) { printed << ReportPdfText(r); };
    TfrmCheckBill w;
    openGranted(w);
    w.AppendBlankLine();
    w.qryList->setValue(w.CurrentRow(), "Code", QStringLiteral("P-1"));
    w.SetCurrent(w.CurrentRow(), "ChkSize1");
    // The code brought in a count equal to the book of 5. Changing it to 7 makes a difference of
    // 2, and posting that turns the stock of 5 into 7.
    w.qryList->setValue(w.CurrentRow(), "ChkSize1", QStringLiteral("7"));
    w.btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    w.btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'G1'")), Money::fromInt(7));
    // A posted bill can still be printed; only saving and posting are closed to it.
    w.N11->trigger();
    // The hook refers to the local list and this fixture's TearDown does not reset it, so it is
    // taken out here.
    GoodsPrinter::Output = nullptr;
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.last().contains("盘点表"));
    EXPECT_TRUE(printed.last().contains("P-1"));
}
