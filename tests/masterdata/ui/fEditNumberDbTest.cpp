/*
 * Tests the window that gives a provider a new code in every table that stores it. The fixture
 * puts provider P1 into five bill tables, and a snapshot of all provider codes is compared before
 * and after each attempt. Either everything moves to the new code or nothing does. The global
 * DialogConfirmed tells the outcome: 0 while undecided, 1 after success, 2 after leaving with
 * Escape.
 */
#include "FixtureTables.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlErrorLog.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "fEditNumber.h"

#include <QPushButton>
#include <QTest>

namespace {

// MatIN has to stay third, because SetUp puts the unique index on the table at position 2.
const QStringList kBills{"PO", "Supply", "MatIN", "Pay", "PayMonth"};

// Every provider code of the provider tables, in a fixed order.
QStringList providerCodes()
{
    // Each entry reads "table:code", such as "PO:P1". With the tables in list order and the codes
    // sorted, two snapshots can be compared directly.
    QStringList codes;
    for (const QString& t : kBills + QStringList{"Provider"}) {
        QSqlQuery q = NewQuery();
        q.exec(QStringLiteral("SELECT ProviderID FROM %1 ORDER BY ProviderID").arg(t));
        while (q.next())
            codes << t + ":" + q.value(0).toString();
    }
    return codes;
}

} // namespace

class EditNumberWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        QList<TableDef> fixtures;
        for (const QString& t : kBills)
            fixtures << FixtureTable(t, {"ProviderID"});
        // The fifth table of the list refuses a second row of one provider.
        fixtures[2].index("UX_MatIN_Provider", {"ProviderID"}, true);
        // The index has to be part of the definitions before the tables are created from them.
        EnsureFixtureTables(fixtures);
        // P3 is the code that is already taken in the refusal cases. P2 stays free as the target.
        ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('P1', '红星'), ('P3', '蓝天')");
        for (const QString& t : kBills)
            ExecuteSQL(QStringLiteral("INSERT INTO %1 (ProviderID) VALUES ('P1')").arg(t));
    }

    // Brings the window to the point just before confirming: the kind of code is set, both codes
    // are filled in and the focus is in the new one.
    void open(TfrmEditNumber& w, const QString& oldCode, const QString& newCode)
    {
        w.CodeKind = "供应商";
        w.edtID->setText(oldCode);
        w.show();
        w.edtNewID->setFocus();
        w.edtNewID->setText(newCode);
    }
    MsgRecorder msgs;
};

TEST_F(EditNumberWindow, RefusalsChangeNothingAndKeepTheWindowOpen)
{
    const QStringList before = providerCodes();
    struct Case { const char* oldCode; const char* newCode; const char* message; };
    // Codes are judged without surrounding blanks, so "  " counts as empty and " P1 " as the old
    // code. Upper and lower case count as equal, so "p3" collides with P3.
    const Case cases[] = {
        {"  ", "P2", "旧编号不能为空!"},
        {"P1", " ", "新编号不能为空!"},
        {"P1", " P1 ", "新编号不能等于旧编号!"},
        {"P1", "P3", "新编号已经存在，请重输!"},
        {"P1", "p3", "新编号已经存在，请重输!"},
    };
    for (const Case& c : cases) {
        TfrmEditNumber w;
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        EXPECT_EQ(w.windowTitle(), "修改编号");
        EXPECT_FALSE(w.edtID->isEnabled());
        open(w, c.oldCode, c.newCode);
        msgs.clear();
        w.btnOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.newCode;
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_TRUE(w.isVisible()) << c.newCode;
        EXPECT_EQ(gDialog.DialogConfirmed, 0);
        // The full snapshot is compared each time, so a refusal that had already changed one table
        // would show up.
        EXPECT_EQ(providerCodes(), before) << c.newCode;
    }

    TfrmEditNumber w;
    open(w, "P1", "P2");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
    EXPECT_EQ(providerCodes(), before);
}

TEST_F(EditNumberWindow, EnterRenumbersAndConfirms)
{
    TfrmEditNumber w;
    open(w, "P1", "P2");
    QTest::keyClick(w.edtNewID, Qt::Key_Return);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_FALSE(w.isVisible());
    // Every P1 has become P2. Provider 000 comes with the database and P3 is not involved, so both
    // stay.
    EXPECT_EQ(providerCodes(), QStringList({"PO:P2", "Supply:P2", "MatIN:P2", "Pay:P2", "PayMonth:P2", "Provider:000",
                                            "Provider:P2", "Provider:P3"}));
}

TEST_F(EditNumberWindow, AFailingStatementIsShownAndUndoesEverything)
{
    // P2 is free among the providers, so the check for an existing code passes. The unique index
    // then rejects the update of MatIN, where P2 would appear twice.
    ExecuteSQL("INSERT INTO MatIN (ProviderID) VALUES ('P2')");
    const QStringList before = providerCodes();
    TfrmEditNumber w;
    open(w, "P1", "P2");
    w.btnOK->click();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "SQL语句执行失败!");
    EXPECT_TRUE(SqlErrorLogText().contains("UPDATE MatIN SET ProviderID = ? WHERE ProviderID = ?"));
    // Equal to the snapshot in all the tables, so no update made before the failing one has
    // survived.
    EXPECT_EQ(providerCodes(), before);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(gDialog.DialogConfirmed, 0);
}
