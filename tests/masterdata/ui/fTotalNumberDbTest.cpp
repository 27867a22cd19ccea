// The merge window driven through its widgets.

#include "../GoodsMergeFixtures.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlErrorLog.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "fTotalNumber.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Sets up two goods, A100 with number 000001 and B200 with number 000002. The old one gets a row
// in every goods line table and both have stock in warehouse 101, so a merge has lines to move and
// stock to add up.
class TotalNumberWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        EnsureGoodsMergeTables();
        AddMergeGoods("000001", "A100");
        AddMergeGoods("000002", "B200");
        for (const QString& t : GoodsLineTables())
            AddGoodsLine(t, "000001", "old");
        AddStockRow({"000001", "101", "", 5, 10, 0, 0, 0});
        AddStockRow({"000002", "101", "", 3, 6, 0, 0, 0});
    }
    // Shows the window as a caller would, with the kind and the old code given beforehand; the old
    // code can't be typed because its field is disabled.
    void open(TfrmTotalNumber& w, const QString& kind, const QString& oldCode, const QString& newCode)
    {
        w.CodeKind = kind;
        w.edtID->setText(oldCode);
        w.show();
        w.edtNewID->setFocus();
        w.edtNewID->setText(newCode);
    }
    // The line and stock rows as text, so that one comparison before and after shows whether
    // anything changed.
    QStringList allRows() { return LineRows() + StockRows(); }
    MsgRecorder msgs;
};

TEST_F(TotalNumberWindow, RefusalsKeepTheWindowOpenAndChangeNothing)
{
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('A', '甲')");
    const QStringList before = allRows();
    struct Case {
        const char* kind;
        const char* oldCode;
        const char* newCode;
        const char* message;
    };
    // The new code is compared without its surrounding blanks: two spaces count as empty, and
    // "A100 " equals the old A100.
    const Case cases[] = {
        {"货品", "A100", "  ", "新编号不能为空!"},
        {"货品", "A100", "A100 ", "新编号不能等于旧编号!"},
        {"货品", "A100", "Z900", "新编号不存在，请重输!"},
        {"供应商", "A", "Z", "新编号不存在，请重输!"},
        {"客户", "C1", "Z", "新编号不存在，请重输!"},
    };
    for (const Case& c : cases) {
        TfrmTotalNumber w;
        EXPECT_EQ(w.windowTitle(), "合并数据");
        EXPECT_EQ(w.Label3->text(), "合并数据将把旧编号的数据合并到新编号中");
        EXPECT_FALSE(w.edtID->isEnabled());
        open(w, c.kind, c.oldCode, c.newCode);
        msgs.clear();
        w.btnOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.newCode;
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_TRUE(w.isVisible());
        // The result is 0 while nothing has been decided, 1 after a merge and 2 after Escape.
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        EXPECT_EQ(allRows(), before);
    }
    TfrmTotalNumber w;
    open(w, "货品", "A100", "B200");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
    EXPECT_EQ(allRows(), before);
}

TEST_F(TotalNumberWindow, AFailingStatementUndoesTheWholeMerge)
{
    // The distribution lines refuse a second row of one goods, after the stock
    // was added up and the earlier line tables were moved.
    AddGoodsLine("SupplyList", "000002", "new");
    // Each goods has one row at this point, so the index can be created; moving 000001 to 000002
    // would make the second row.
    ExecuteSQL("CREATE UNIQUE INDEX UX_SupplyList_MatID ON SupplyList (MatID)");
    const QStringList before = allRows();
    TfrmTotalNumber w;
    open(w, "货品", "A100", "B200");
    w.btnOK->click();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "SQL语句执行失败!");
    // The message is general, so the log has to show that this statement was the one that failed.
    EXPECT_TRUE(SqlErrorLogText().contains("UPDATE SupplyList SET MatID = ?"));
    EXPECT_EQ(allRows(), before);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(gDialog.DialogConfirmed, 0);
}

TEST_F(TotalNumberWindow, EnterMergesAndConfirms)
{
    TfrmTotalNumber w;
    open(w, "货品", "A100", "B200");
    QTest::keyClick(w.edtNewID, Qt::Key_Return);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_FALSE(w.isVisible());
    // The quantities add up to 5 + 3 = 8, and the price is their weighted average: (5 × 10 + 3 ×
    // 6) / 8 = 8.5. The old goods' stock row is gone.
    EXPECT_EQ(StockRows(), QStringList{"000002|101||8|8.5|0|0|0"});
    // No line row may still carry the old number.
    EXPECT_TRUE(LineRows().filter("=000001").isEmpty());
}
