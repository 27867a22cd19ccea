/*
 * Drives the list windows for master data against a test database: filtering, picking, deleting
 * and adding rows, the row editor, the goods variant with pictures, and printing without a
 * printer. The windows hand a pick back through the global dialog state and ask their questions
 * through message boxes, which a recorder answers. Modal windows block the click that opens them,
 * so their answers are armed beforehand with a timer. Rights come from the global login, which the
 * fixture sets to a super user and one test lowers.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "PageSettings.h"
#include "PickerHooks.h"
#include "Rights.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fPageSetup.h"
#include "fRptPreview.h"
#include "fShowMatImage.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Returns the first column in display order, so comparisons check the sorting as well as the
// content.
QStringList listCodes(const TfrmBaseData& w)
{
    QStringList out;
    for (int i = 0; i < w.lvwData->topLevelItemCount(); ++i)
        out << w.lvwData->topLevelItem(i)->text(0);
    return out;
}

// A code that is not in the list leaves the current row as it was, so the calling test has to make
// sure the row is shown.
void selectRow(TfrmBaseData& w, const QString& code)
{
    for (int i = 0; i < w.lvwData->topLevelItemCount(); ++i)
        if (w.lvwData->topLevelItem(i)->text(0) == code)
            w.lvwData->setCurrentItem(w.lvwData->topLevelItem(i));
}

// Drives the next modal row editor: name typed, then OK.
void answerEditor(const QString& name, QString* proposed)
{
    // The zero timer fires inside the event loop of the modal editor, when that editor is the
    // active modal window. It must be armed before the click that opens the editor, because that
    // click returns only after the editor closes. The target of the pointer has to live until
    // then.
    QTimer::singleShot(0, [name, proposed] {
        auto* e = qobject_cast<TfrmBaseDataEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        *proposed = e->edtID->text();
        e->edtNM->setText(name);
        e->btnOK->click();
    });
}

} // namespace

class BaseData : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin.IsSuperUser = true;
        // The codes leave out 002 on purpose: the next free code is later expected after the
        // highest one and not in the gap.
        ExecuteSQL("INSERT INTO Unit (UnitID, Name) VALUES ('000', '件'), ('001', 'BOX'), ('003', 'Pair')");
    }
};

TEST_F(BaseData, FilterPickAndCancel)
{
    MsgRecorder msgs;
    struct Case { bool ok; const char* picked; };
    for (const Case c : {Case{true, "Pair"}, Case{false, ""}}) {
        // A value that neither case expects, so cancelling is shown to empty the pick and not just
        // to leave it alone.
        gDialog.PickedValue = "before";
        TfrmBaseData w;
        w.SetTable("单位", "UnitID", "UnitID", 1, "Unit");
        w.FillList({"编号", "名称"}, {0, 1});
        w.show();
        EXPECT_EQ(listCodes(w), QStringList({"000", "001", "003"}));
        // Lower case finds the name BOX, so the filter looks beyond the code column and ignores
        // case. F5 afterwards drops the filter and brings all three rows back.
        w.edtID->setText("box");
        w.btnCode->click();
        EXPECT_EQ(listCodes(w), QStringList({"001"}));
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_EQ(listCodes(w), QStringList({"000", "001", "003"}));
        selectRow(w, "003");
        (c.ok ? w.btnOK : w.btnCancel)->click();
        EXPECT_EQ(gDialog.PickedValue, QString::fromUtf8(c.picked));
    }
}

TEST_F(BaseData, DeleteAddAndRights)
{
    MsgRecorder msgs;
    TfrmBaseData w;
    w.SetTable("单位", "UnitID", "UnitID", 1, "Unit");
    w.FillList({"编号", "名称"}, {0, 1});
    w.show();
    selectRow(w, "000");
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "此记录是系统默认记录,不能删除,只能修改!");
    selectRow(w, "001");
    w.btnDel->click();
    EXPECT_EQ(listCodes(w), QStringList({"000", "003"}));
    EXPECT_FALSE(KeyValueExists("Unit", "UnitID", "001"));

    // The editor proposes the next code and puts the saved row into the list.
    QString proposed;
    // Queued before the click, since the question about a further row is asked while the click is
    // still running.
    msgs.answers = {IDCANCEL}; // no further row
    answerEditor("Dozen", &proposed);
    w.btnNew->click();
    // 001 was deleted and 002 never existed, yet the proposal is one above the highest code, 003.
    EXPECT_EQ(proposed, "004");
    EXPECT_EQ(LookupFieldValue("Unit", "UnitID", "004", "Name"), "Dozen");
    EXPECT_EQ(listCodes(w), QStringList({"000", "003", "004"}));

    // Without the table's rights the picker changes nothing.
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('u1', '张三', '1', '')");
    // Rights hang on a function node, so the table needs one before the plain user can be checked
    // against it.
    EnsureFunctionNode("Unit", "902", "单位");
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = "u1";
    // A new window opened after the login changed, so it works entirely as the user without
    // rights.
    TfrmBaseData p;
    p.SetTable("单位", "UnitID", "UnitID", 1, "Unit");
    p.FillList({"编号", "名称"}, {0, 1});
    p.show();
    selectRow(p, "003");
    for (QPushButton* b : {p.btnDel, p.btnNew, p.btnEdit}) {
        msgs.clear();
        b->click();
        // Exactly one message means that the refusal comes first: no delete question and no editor
        // opens behind it.
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    }
    EXPECT_TRUE(KeyValueExists("Unit", "UnitID", "003"));
}

TEST_F(BaseData, RowEditorSpecialTables)
{
    MsgRecorder msgs;
    // Fills 01 to 07, so the editor has to propose 08, and 色3 is already taken by 03.
    for (int i = 1; i <= 7; ++i)
        ExecuteSQL("INSERT INTO Model1 (ModelID, Name) VALUES (?, ?)", {QStringLiteral("0%1").arg(i), QStringLiteral("色%1").arg(i)});
    ExecuteSQL("UPDATE SoftUserMsg SET BarColor = 2");
    TfrmBaseDataEdit colour;
    colour.PrepareEdit("Model1", "ModelID", {"编号", "名称"}, {0, 1}, true, QString());
    EXPECT_EQ(colour.edtID->text(), "08");
    EXPECT_FALSE(colour.edtDisCountst->isVisibleTo(&colour));
    colour.edtNM->setText("色3");
    // A duplicate colour name is a question and not a refusal. Answering No must leave 08 unsaved.
    msgs.answers = {IDNO};
    colour.btnOKClick();
    EXPECT_EQ(msgs.last(), "此颜色已存在,编号为:03,是否保存?");
    EXPECT_FALSE(KeyValueExists("Model1", "ModelID", "08"));

    TfrmBaseDataEdit type;
    type.PrepareEdit("CustType", "CustTypeID", {"编号", "客户类型"}, {0, 1}, true, QString());
    EXPECT_TRUE(type.edtDisCountst->isVisibleTo(&type));
    type.edtNM->setText("批发");
    msgs.answers = {IDCANCEL};
    type.btnOKClick();
    const QString code = type.edtID->text();
    EXPECT_EQ(code, "001");
    // The discounts were not typed in, so the editor supplies 100 for each of the three columns.
    for (const char* c : {"DisCountst", "DisCountnd", "DisCountrd"})
        EXPECT_EQ(LookupFieldValue("CustType", "CustTypeID", code, c), "100") << c;

    TfrmBaseDataEdit builtIn;
    builtIn.PrepareEdit("CustType", "CustTypeID", {"编号", "客户类型"}, {0, 1}, false, "000");
    // The built-in row 000 can be edited, but its code is locked.
    EXPECT_FALSE(builtIn.edtID->isEnabled());
    EXPECT_EQ(builtIn.edtDisCountrd->text(), "100");
}

TEST_F(BaseData, GoodsPickerAndPicture)
{
    MsgRecorder msgs;
    // Encodes a small real JPEG in memory, so the picture test needs no file on disk.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    // Each row covers a different state: in use with a good picture, discontinued (停用) without
    // one, and no state at all with bytes that are no image.
    ExecuteSQL("INSERT INTO MMF (MatID, Code, Name, BarCode, State, Picture) VALUES "
               "('000001', 'A100', 'Shirt', '6901', '在用', ?), ('000002', 'A200', 'Coat', '6902', '停用', NULL),"
               " ('000003', 'A300', 'Hat', '6903', NULL, ?)",
               {jpeg, QByteArray("not a jpeg")});

    TfrmBaseDataMMF w;
    w.SetTable("货品", "Code", "Name", 1, "MMF");
    w.f_sInitFilter = "6902";
    w.FillList({"编号", "名称"}, {0, 1});
    w.show();
    // 6902 is the barcode of the discontinued A200, so the one matching row is hidden and the list
    // stays empty.
    EXPECT_EQ(listCodes(w), QStringList());
    w.edtID->setText("690");
    w.btnCode->click();
    // 690 is part of all three barcodes. A200 is left out for its state, while A300 with a NULL
    // state counts as in use.
    EXPECT_EQ(listCodes(w), QStringList({"A100", "A300"}));
    selectRow(w, "A100");
    w.btnOK->click();
    EXPECT_EQ(gDialog.PickedValue, "Shirt");

    TfrmShowMatImage picture;
    // The spaces around the code are ignored.
    EXPECT_TRUE(picture.LoadPicture(" A100 "));
    EXPECT_FALSE(picture.Image1->pixmap().isNull());
    // A missing picture only returns false, whereas the unreadable one of A300 also gives a
    // message. Telling the user about a missing picture is left to ShowGoodsPicture.
    EXPECT_FALSE(picture.LoadPicture("A200"));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_FALSE(picture.LoadPicture("A300"));
    EXPECT_EQ(msgs.count(), 1);
    ShowGoodsPicture("A200");
    EXPECT_EQ(msgs.last(), "当前货品无图片！");
}

// Without a printer: Ctrl+P previews the list, and 模板打印 without a stored template prints the list's
// columns; the goods picker's warehouse box picks by double click.
TEST_F(BaseData, HiddenPrintCommandsAndTheBuiltInLayout)
{
    MsgRecorder msgs;
    // An empty catalogue stands for a machine without printers. It is global, so the previous one
    // is kept and put back below.
    const PrinterCatalogue previous = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    TfrmBaseData w;
    w.SetTable("单位", "UnitID", "UnitID", 1, "Unit");
    w.FillList({"编号", "名称"}, {0, 1});
    w.show();
    EXPECT_GE(w.width(), 600);
    EXPECT_GE(w.lvwData->columnWidth(1), 200);
    w.activateWindow();
    // The key press below is sent to the list but handled as a window command, so the window has
    // to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Starts at -1, so a preview that never opened can't pass for one with pages.
    int pages = -1;
    // Arms a single answer: it notes the page count and closes the preview, which lets the blocked
    // print command return. It has to be called again before each command.
    auto answerPreview = [&pages] {
        QTimer::singleShot(0, [&pages] {
            auto* preview = qobject_cast<TfrmRptPreview*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            pages = preview->pageCount();
            preview->reject();
        });
    };
    answerPreview();
    QTest::keyClick(w.lvwData, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pages, 1);


    pages = -1;
    answerPreview();
    w.SpeedButton2->click();
    EXPECT_EQ(pages, 1);
    SetPrinterCatalogue(previous);

    // The picker hook is a global that is returned by reference. A copy is kept so that later
    // tests get the original back.
    const CodePicker before = LocatePicker();
    LocatePicker() = [](QWidget*) { return QStringLiteral("101"); };
    TfrmBaseDataMMF goods;
    goods.SetTable("客户清单", "CustomerID", "CustomerID", 0, "Customer");
    goods.FillList({"编号", "名称"}, {0, 1});
    goods.show();
    QTest::mouseDClick(goods.edtLocateID, Qt::LeftButton);
    EXPECT_EQ(goods.edtLocateID->text(), "101");
    // The name box is filled from the picked code, so it must agree with the table and not with
    // anything the stub returned.
    EXPECT_EQ(goods.edtLocateNM->text(), LookupFieldValue("Locate", "LocateID", "101", "Name"));
    EXPECT_EQ(listCodes(goods), QStringList());
    LocatePicker() = before;
}
