// The clearing window: its boxes and first ticks, the question, the
// completion message, and a failure that keeps the window open.

#include "DbSession.h"
#include "FixtureTables.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "fEmptyData.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace {

// Each test begins with one row in MatIN, Stock and Provider. The first ticks cover the first two
// tables and not the third, so clearing too little or too much shows as a wrong row count.
class EmptyDataWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it is tested again here before
        // any table is touched.
        if (IsSkipped())
            return;
        // The login is global, so it starts from a blank state here and goes back to one in
        // TearDown; otherwise user 000 with full rights would carry over into later tests.
        gLogin = LoginState();
        gLogin.CurrentUserId = "000";
        gLogin.IsSuperUser = true;
        EnsureFixtureTables({FixtureTable("MatIN", {"MatIOID"}), FixtureTable("Stock", {"MatID"}),
                             FixtureTable("Provider", {"ProviderID"})});
        InsertRow("MatIN", {{"MatIOID", "B1"}});
        InsertRow("Stock", {{"MatID", "M1"}});
        InsertRow("Provider", {{"ProviderID", "P1"}});
    }
    void TearDown() override
    {
        gLogin = LoginState();
        DbTest::TearDown();
    }
    // A table name cannot be bound as a parameter, so it is put into the statement text; pass only
    // fixed names.
    static int rows(const char* table)
    {
        return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    MsgRecorder msgs;
};

} // namespace

TEST_F(EmptyDataWindow, EveryOpeningStartsWithTheFirstTicks)
{
    // The second pass is the real check. The first inverts every box before it cancels, so ticks
    // remembered between openings would come back as the opposite of the table below.
    for (int opening = 0; opening < 2; ++opening) {
        TfrmEmptyData w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "清空系统数据");
        EXPECT_EQ(w.lblTitle->text(), "请选择需要清空的数据库：");
        const struct {
            QCheckBox* box;
            const char* caption;
            bool ticked;
        } boxes[] = {
            {w.chkBase, "公共数据  如颜色、季节、年份等", false},
            {w.chkJxcBase, "基础数据  如客户、供应商、仓库、颜色", false},
            {w.chkMMF, "货品档案  ", false},
            {w.chkJxcData, "业务数据  如进出库单等", true},
            {w.chkJXCStock, "库存数据  如库存一览表、库存台帐", true},
            {w.chkLogFile, "清空操作日志", true},
        };
        for (const auto& b : boxes) {
            EXPECT_EQ(b.box->text(), QString::fromUtf8(b.caption));
            EXPECT_EQ(b.box->isChecked(), b.ticked) << b.caption;
            b.box->setChecked(!b.ticked);
        }
        EXPECT_EQ(w.btnOK->text(), "确认");
        EXPECT_EQ(w.btnCancel->text(), "取消");
        w.btnCancel->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(rows("MatIN"), 1);
}

TEST_F(EmptyDataWindow, OnlyYesClearsAndTheWindowClosesAfterTheCompletion)
{
    TfrmEmptyData w;
    w.show();
    // No and Cancel must both stop before anything is deleted. The window stays open after each,
    // so the same one serves for the next answer.
    for (int answer : {int(IDNO), int(IDCANCEL)}) {
        msgs.clear();
        msgs.answers = {answer};
        w.btnOK->click();
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.messages[0].text, "系统初始化，将清空系统中的数据库!\r\r确认进行吗?");
        EXPECT_EQ(msgs.messages[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(rows("MatIN"), 1);
        EXPECT_EQ(rows("Stock"), 1);
    }
    // With no answer queued the recorder answers Yes, so this click runs through to the completion
    // message.
    msgs.clear();
    w.btnOK->click();
    EXPECT_EQ(msgs.last(), "清空系统数据完成!");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(rows("MatIN"), 0);
    EXPECT_EQ(rows("Stock"), 0);
    // Suppliers belong to the basic data box, which is not ticked at first, so this row has to
    // survive.
    EXPECT_EQ(rows("Provider"), 1);
}

TEST_F(EmptyDataWindow, AFailureKeepsTheWindowOpenWithoutTheCompletion)
{
    // SQLite holds the refusal in the trigger body, while PostgreSQL needs a separate trigger
    // function. Either way a delete on Stock fails.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL("CREATE TRIGGER RefuseStock BEFORE DELETE ON Stock BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        ExecuteSQL("CREATE FUNCTION refuse_stock() RETURNS trigger AS $$ BEGIN "
                   "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        ExecuteSQL("CREATE TRIGGER RefuseStock BEFORE DELETE ON Stock FOR EACH ROW EXECUTE FUNCTION refuse_stock()");
    }
    TfrmEmptyData w;
    w.show();
    w.btnOK->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(msgs.anyStartsWith("清空系统数据完成!"));
    EXPECT_TRUE(msgs.last().startsWith("SQL语句执行失败!")) << msgs.last().toStdString();
    // MatIN has no trigger of its own, yet its row must still be there: a failure at one table
    // leaves nothing cleared in the others.
    EXPECT_EQ(rows("MatIN"), 1);
    EXPECT_EQ(rows("Stock"), 1);
}
