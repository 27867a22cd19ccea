// The packing window of a supply bill, driven offscreen: opened from the
// supply bill window's 扫描装箱 under both functions' rights, its scan
// questions, and the issued bill that takes no more packing.

#include "../BoxCheckFixture.h"
#include "../TypedScan.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "ZEdit.h"
#include "fBoxBillSupply.h"
#include "fSupplyBill.h"
#include "fSupplySignStockSupply.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

class TfrmBoxBillSupplyTest : public BoxCheckFixture {
protected:
    void SetUp() override
    {
        BoxCheckFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\BoxBillSupplyTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\BoxBillSupplyTest\\FormFormat\\");
        gSettings.OptBarColor = 3; // "A0101": goods A01, size 1
        // The supply bill asks 2 of A01 in size 1.
        supplyBill("P1", SupplyState::Audited, {{"M1", {2}}});
    }
    void TearDown() override
    {
        {
            MsgRecorder quiet;
            QList<QPointer<QWidget>> open;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TFormBase*>(w))
                    open << w;
            for (const QPointer<QWidget>& w : open)
                delete w.data();
        }
        BoxCheckFixture::TearDown();
    }
    static TfrmBoxBillSupply* packing(const QString& rights)
    {
        TfrmBoxBillSupply* w = OpenBoxBillSupply(nullptr, rights, QStringLiteral("P1"));
        w->chkBarCode->setChecked(true);
        return w;
    }
    static void scan(TfrmBoxBill* w, const QString& text)
    {
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        w->SetCurrent(row, QStringLiteral("Code"));
        w->qryList->setValue(row, QStringLiteral("Code"), text);
    }
    static QString size1(TfrmBoxBill* w, int row) { return amount(w->qryList->value(row, "Size1")); }
    static QStringList labels(QWidget* w)
    {
        QStringList out;
        for (const QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        return out;
    }
};

} // namespace

TEST_F(TfrmBoxBillSupplyTest, OpensOnTheSupplyBillAndAsksInsteadOfRefusing)
{
    TfrmBoxBillSupply* w = packing("新单,保存,删除整单");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("装箱单"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(labels(w).contains(QStringLiteral("配货单号")));
    EXPECT_FALSE(labels(w).contains(QStringLiteral("出货单号")));
    EXPECT_EQ(w->pnlWav, nullptr);
    EXPECT_EQ(w->BillNo(), QStringLiteral("P1"));
    EXPECT_EQ(w->edtLocateID->text(), QStringLiteral("101"));
    EXPECT_EQ(w->edtLocateIDIN->text(), QStringLiteral("102"));
    EXPECT_TRUE(gDialog.PickedValue.isEmpty());

    MsgRecorder msgs;
    scan(w, "A0101");
    scan(w, "A0101");
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(size1(w, 0), QStringLiteral("2"));
    EXPECT_EQ(msgs.count(), 0);
    msgs.answers = {IDNO};
    scan(w, "A0101");
    EXPECT_EQ(msgs.last(), QStringLiteral("本条码检货数量超过配货数量,重扫条码吗!"));
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(size1(w, 0), QStringLiteral("3"));
    msgs.answers = {IDYES};
    scan(w, "A0101");
    EXPECT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(size1(w, 0), QStringLiteral("3"));

    // Goods not on the bill: Yes drops the scan, No adds the goods.
    msgs.clear();
    msgs.answers = {IDYES};
    scan(w, "B0201");
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单中无此条码,重扫条码吗!"));
    EXPECT_EQ(w->qryList->rowCount(), 1);
    msgs.answers = {IDNO};
    scan(w, "B0201");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    EXPECT_EQ(w->qryList->value(1, "MatID").toString(), QStringLiteral("M2"));
    EXPECT_EQ(size1(w, 1), QStringLiteral("1"));
    EXPECT_TRUE(w->qryList->value(1, "LocateNM").toString().isEmpty());

    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    EXPECT_EQ(w->BoxNo(), QStringLiteral("P1001"));
    EXPECT_EQ(value("SELECT SupplyID FROM Box WHERE BoxID = 'P1001'"), QStringLiteral("P1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '装箱单' AND Des = '配货单号P1'"), 1);

    // A further box: its first line is taken unasked, the next scan counts
    // the 3 of the 2 asked that the saved box holds.
    w->btnNew->click();
    msgs.clear();
    scan(w, "A0101");
    EXPECT_EQ(msgs.count(), 0);
    msgs.answers = {IDYES};
    scan(w, "A0101");
    EXPECT_EQ(msgs.last(), QStringLiteral("本条码检货数量超过配货数量,重扫条码吗!"));
    ASSERT_EQ(w->qryList->rowCount(), 1);
    EXPECT_EQ(size1(w, 0), QStringLiteral("1"));
}

// Codes typed into the grid's cell and ended with Enter, as a user or a scanner
// does, in both modes. The over-quantity question runs a real dialog, whose
// own event loop runs while the editor's text is being handed over; answering
// 是 drops the scanned line.
TEST_F(TfrmBoxBillSupplyTest, CodesTypedIntoTheCellAndEndedWithEnterAreCountedOrDropped)
{
    const MsgBoxPresenter previous = SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        QMessageBox box(QMessageBox::Question, r.caption, r.text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::Yes)->click(); });
        return box.exec() == QMessageBox::Yes ? int(IDYES) : int(IDNO);
    });
    for (const bool barcode : {false, true}) {
        SCOPED_TRACE(barcode ? "barcode mode" : "code mode");
        TfrmBoxBillSupply* w = packing("新单,保存");
        w->chkBarCode->setChecked(barcode);
        w->show();
        auto typeAndEnter = [&](const QString& text) { TypeIntoCodeCell(w, text); };
        // A code alone fills its line and counts nothing; a barcode counts its size.
        const QString code = barcode ? QStringLiteral("A0101") : QStringLiteral("A01");
        for (int i = barcode ? 1 : 0; i < 3; ++i)
            typeAndEnter(code);
        EXPECT_EQ(w->qryList->value(0, "MatID").toString(), QStringLiteral("M1"));
        EXPECT_EQ(size1(w, 0), QStringLiteral("2"));
        // Beyond the 2 asked: 是 drops the scan.
        typeAndEnter(code);
        EXPECT_EQ(size1(w, 0), QStringLiteral("2"));
        int lines = 0;
        for (int r = 0; r < w->qryList->rowCount(); ++r)
            lines += w->qryList->value(r, "Code").toString().trimmed().isEmpty() ? 0 : 1;
        EXPECT_EQ(lines, 1);
        delete w;
    }
    SetMsgBoxPresenter(previous);
}

TEST_F(TfrmBoxBillSupplyTest, AnIssuedBillTakesNoKeyAndNoCheckButBoxesMayBeDeleted)
{
    box("P1001", "P1", {{"M1", {1}}});
    TfrmBoxBillSupply* w = packing("保存,核对,删除整单");
    w->LoadBill("P1001");
    ExecuteSQL("UPDATE Supply SET DeliverState = 1 WHERE POID = 'P1'");
    MsgRecorder msgs;
    w->SetCurrent(0, QStringLiteral("Size1"));
    for (const auto& [key, text] : QList<QPair<int, QString>>{{Qt::Key_5, "5"}, {Qt::Key_Tab, "\t"}}) {
        msgs.clear();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w->dbgrdData->view(), &press);
        EXPECT_EQ(msgs.last(), QStringLiteral("配货单已入帐,不能再进行装箱操作!")) << key;
    }
    w->btnPageSetup->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("配货单已入帐,不能再进行核对操作!"));
    EXPECT_TRUE(w->isVisible());
    msgs.answers = {IDYES};
    w->SpeedButton1->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Box WHERE SupplyID = 'P1'"), 0);
}

// On the delivered rows of a fresh database: the function tree and the layout "BoxList".
TEST_F(TfrmBoxBillSupplyTest, PacksFromTheSupplyBillWindowAndHandsTheBoxesToTheCheck)
{
    auto bill = std::make_unique<TfrmSupplyBill>();
    bill->CheckRights = true;
    bill->RightsText = QStringLiteral("扫描装箱");
    bill->show();
    bill->LoadBill("P1");
    MsgRecorder msgs;
    // Without any right of the packing window nothing opens.
    ExecuteSQL("DELETE FROM GrantFunc");
    grant("SupplyBill", "扫描装箱");
    bill->btnBox->click();
    EXPECT_TRUE(NewestBoxBillWindow().isNull() || !qobject_cast<TfrmBoxBillSupply*>(NewestBoxBillWindow().data()));
    EXPECT_FALSE(msgs.last().isEmpty());

    grant("BoxBill", "保存,核对");
    bill->btnBox->click();
    auto* w = qobject_cast<TfrmBoxBillSupply*>(NewestBoxBillWindow().data());
    ASSERT_TRUE(w);
    bill->btnBox->click();
    auto* second = qobject_cast<TfrmBoxBillSupply*>(NewestBoxBillWindow().data());
    EXPECT_TRUE(second && second != w);
    EXPECT_EQ(w->BillNo(), QStringLiteral("P1"));
    EXPECT_EQ(w->FunctionId, QStringLiteral("BoxBill"));
    w->chkBarCode->setChecked(true);
    msgs.clear();
    scan(w, "A0101");
    scan(w, "A0101");
    EXPECT_EQ(size1(w, 0), QStringLiteral("2"));
    w->btnSave->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("保存成功!"));
    const QString rights = w->RightsText;
    w->btnPageSetup->click();
    TfrmSupplySignStockSupply* check = SupplySignStockSupplyWindow();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->edtID->text(), QStringLiteral("P1"));
    EXPECT_EQ(check->RightsText, rights);
    EXPECT_EQ(check->BoxModel()->rowCount(), 1);
}
