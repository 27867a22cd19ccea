// The rebuild of the stock book from the stock window's grid menu, offscreen:
// a stock-in and a transfer posted through their posting classes, a book
// that has gone wrong, "更新库存" through the warehouse panel and its picker,
// and "更新库存到盘点表".

#include "../StockListFixture.h"

#include "MsgRecorder.h"
#include "PickerHooks.h"
#include "SqlListModel.h"
#include "StockRebuild.h"
#include "UInBill.h"
#include "UMoveBill.h"
#include "fStockList.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

class TfrmStockListRebuildTest : public StockListFixture {
protected:
    void SetUp() override
    {
        StockListFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\StockListRebuildTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\StockListRebuildTest\\FormFormat\\");
        // The stocktaking bill of the differences draws its number.
        gSettings.OptAllowBillAuto = true;
        gLogin.CurrentLocateId = QStringLiteral("101");
        BillLineFixture::Goods("M1", "A100", {{"Name", "皮鞋"}, {"CostPrice", 8}});
        BillLineFixture::Goods("M2", "B200", {{"Name", "布鞋"}});
        // Ten pieces in at 8, three of them moved on to 200.
        InsertRow(QStringLiteral("MatIN"), {{"MatIOID", "I1"}, {"State", "未入帐"}, {"ProviderID", "P1"},
                                            {"LocateID", "101"}, {"FillDate", QDate::currentDate()}});
        InsertRow(QStringLiteral("MatINList"), {{"MatIOID", "I1"}, {"MatID", "M1"}, {"Model", "黑"}, {"LocateID", "101"},
                                                {"Qty", 10}, {"Size1", 6}, {"Size2", 4}, {"Price", 8}, {"Total", 80}});
        InsertRow(QStringLiteral("MatMove"), {{"MatIOID", "T1"}, {"State", "未入帐"}, {"LocateIDOut", "101"},
                                              {"LocateIDIN", "200"}, {"FillDate", QDate::currentDate()}});
        InsertRow(QStringLiteral("MatMoveList"), {{"MatIOID", "T1"}, {"MatID", "M1"}, {"Model", "黑"},
                                                  {"LocateIDOut", "101"}, {"LocateIDIN", "200"}, {"Qty", 3},
                                                  {"Size1", 3}, {"CostPrice", 8}, {"CostTotal", 24}});
        MsgRecorder msgs;
        EXPECT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true)) << msgs.last().toStdString();
        EXPECT_TRUE(TUMoveBill().PostBill(QStringLiteral("T1"))) << msgs.last().toStdString();
        // The book went wrong since.
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 999, Size1 = 999 WHERE MatID = 'M1' AND LocateID = '101'"));
        stockRow("M2", "200", {5});
    }
    void TearDown() override
    {
        LocatePicker() = nullptr;
        w.reset();
        StockListFixture::TearDown();
    }
    void open()
    {
        w = std::make_unique<TfrmStockList>();
        w->FunctionId = "StockList";
        w->resize(1200, 700);
        w->Create();
        w->PrepareAfterOpen();
        w->show();
        QApplication::processEvents();
    }
    // "code@warehouse qty size1 size2" of the listed rows.
    QStringList listed() const
    {
        SqlListModel* rows = w->qrydata;
        rows->fetchAll();
        QStringList out;
        auto at = [rows](int r, const char* field) {
            return rows->index(r, rows->fieldColumn(QString::fromLatin1(field))).data().toString().trimmed();
        };
        for (int r = 0; r < rows->rowCount(); ++r)
            out << QStringLiteral("%1@%2 %3 %4 %5")
                       .arg(at(r, "Code"), at(r, "LocateID"), Money::fromString(at(r, "Qty")).toPlainString(),
                            Money::fromString(at(r, "size1")).toPlainString(),
                            Money::fromString(at(r, "size2")).toPlainString());
        return out;
    }
    void doubleClick(QWidget* target)
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }

    std::unique_ptr<TfrmStockList> w;
};

TEST_F(TfrmStockListRebuildTest, UpdateThroughTheWarehousePanel)
{
    open();
    w->btnCode->click();
    EXPECT_EQ(listed(), (QStringList{"A100@101 999 999 4", "A100@200 3 3 0", "B200@200 5 5 0"}));
    ASSERT_TRUE(w->PopupMenu1->actions().contains(w->N1));
    MsgRecorder msgs;

    // No: no panel.
    msgs.answers = {IDNO};
    w->N1->trigger();
    EXPECT_EQ(msgs.last(), "更新库存之前请先备份数据库，停止操作出入单据，以确保库存的正确性\r\r确认继续吗?");
    EXPECT_FALSE(w->PanelLoca->isVisible());
    w->N1->trigger();
    ASSERT_TRUE(w->PanelLoca->isVisible());

    // An empty code is refused; the picker writes its code and the name follows.
    w->dfsdf->click();
    EXPECT_EQ(msgs.last(), "仓库不能为空!");
    EXPECT_TRUE(w->PanelLoca->isVisible());
    LocatePicker() = [](QWidget*) { return QStringLiteral("1"); };
    doubleClick(w->edtLocaID);
    EXPECT_EQ(w->edtLocaID->text(), "1");
    w->edtLocaID->setText("200");
    EXPECT_EQ(w->edtLocaNM->text(), "华东仓");
    doubleClick(w->edtLocaID);
    EXPECT_EQ(w->edtLocaID->text(), "1");
    msgs.clear();

    w->dfsdf->click();
    EXPECT_EQ(msgs.last(), "更新成功!");
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_FALSE(w->PanelLoca->isVisible());
    // The list, read again, holds the posted bills' closing figures.
    EXPECT_EQ(listed(), (QStringList{"A100@101 7 3 4", "A100@200 3 3 0"}));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM StockSize").toInt(), 3);

    // Cancel only hides the panel.
    w->N1->trigger();
    ASSERT_TRUE(w->PanelLoca->isVisible());
    w->sdfsdf->click();
    EXPECT_FALSE(w->PanelLoca->isVisible());
}

TEST_F(TfrmStockListRebuildTest, DifferencesIntoAStocktakingBill)
{
    open();
    MsgRecorder msgs;
    w->dsfsd1->trigger();
    ASSERT_GE(msgs.count(), 3);
    EXPECT_EQ(msgs.messages[0].text, "本功能将根据库存和实际单据的数据进行对比，并且将差异生成盘点表\r\r确认继续吗?");
    EXPECT_TRUE(msgs.messages[1].text.startsWith(StockRebuild::CheckCreated + "CK"));
    EXPECT_EQ(msgs.last(), "更新成功!");
    // 999 on the book where the bills say 7; the book itself stays.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM CheckBillList").toInt(), 1);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT ChkQty - OldQty FROM CheckBillList")).toPlainString(), "992");
    EXPECT_EQ(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1' AND LocateID = '101'").toDouble(), 999.0);

    // Not for a user who is not an administrator.
    gLogin.IsSuperUser = false;
    msgs.clear();
    w->dsfsd1->trigger();
    w->N1->trigger();
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.messages[0].text, "对不起,只有系统管理员才能更新库存到盘点表功能!");
    EXPECT_EQ(msgs.messages[1].text, "对不起,只有系统管理员才能更新库存功能!");
    EXPECT_FALSE(w->PanelLoca->isVisible());
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM CheckBill").toInt(), 1);
}
