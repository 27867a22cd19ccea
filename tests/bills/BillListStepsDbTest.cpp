/*
 * Runs the delete, void and undo-void calls of a bill list against the fixture's database and
 * checks the returned bool, the messages recorded and the rows left. deleteSteps() describes how a
 * MatIN bill is deleted, bill() stores one with its line and pick mark, and rowsOf() counts what
 * remains of it. The looped tests empty tables before storing each case's bill, because a refused
 * call leaves its rows behind.
 */
#include "BillListSteps.h"
#include "BillStates.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"

using namespace StockBook;

namespace {

const QString kMarks = QStringLiteral("ListStepsMarks");
const QString kPosted = QStringLiteral("posted: keep");
const QString kVoid = QStringLiteral("void: keep");
const QString kNone = QStringLiteral("none chosen");

// Builds the description that the delete tests share and vary. The callback keeps only the
// pointer, so the list behind seen must outlive the returned steps. It notes the number and the
// locked column values it was handed: bill B1 of provider P1 gives "B1/P1".
BillListSteps::DeleteSteps deleteSteps(bool refuseMissing, QStringList* seen = nullptr)
{
    BillListSteps::DeleteSteps s(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), kNone);
    s.lockedColumns = {QStringLiteral("ProviderID")};
    s.refusals = {{BillState::Posted, kPosted}, {BillState::Void, kVoid}};
    s.refuseMissing = refuseMissing;
    s.beforeHeader = [seen](const QString& id, const QStringList& locked) {
        if (seen)
            *seen << id + QLatin1Char('/') + locked.join(QLatin1Char(','));
    };
    s.rowTables = {{QStringLiteral("MatINList"), QStringLiteral("MatIOID")}};
    s.pickMarks = kMarks;
    return s;
}

} // namespace

class BillListStepsDb : public StockBookFixture {
protected:
    // Stores one row in each of three tables, so rowsOf() gives 3 for a fresh bill. The provider
    // is padded with blanks on purpose: the delete steps are expected to see it as "P1".
    void bill(const char* id, const char* state)
    {
        InsertRow(QStringLiteral("MatIN"), {{"MatIOID", id}, {"State", state}, {"ProviderID", " P1 "}});
        InsertRow(QStringLiteral("MatINList"), {{"MatIOID", id}, {"MatID", "M1"}});
        InsertRow(QStringLiteral("BillPick"),
                  {{"BillTable", kMarks}, {"BillNo", id}, {"UsrID", "u"}, {"ComputerName", "pc"}});
    }
    // Adds up header, line and pick mark rows, so a delete that stops halfway shows as a count
    // that is neither 0 nor the one taken before.
    int rowsOf(const char* id)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM MatIN WHERE MatIOID = ?"), {id}) +
               count(QStringLiteral("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ?"), {id}) +
               count(QStringLiteral("SELECT COUNT(*) FROM BillPick WHERE BillNo = ?"), {id});
    }
};

TEST_F(BillListStepsDb, DeleteDecidesOnTheStoredState)
{
    struct Case {
        const char* state; // nullptr: no such bill
        bool refuseMissing;
        bool deleted;
        QString told;
        // The callback's notes joined with ";", so "B1/P1" also proves that it ran exactly once,
        // and an empty text that it did not run.
        QString stepsSaw;
    };
    const Case cases[] = {
        {"", false, true, QString(), QStringLiteral("B1/P1")},
        {"未入帐", true, true, QString(), QStringLiteral("B1/P1")},
        {"已入帐", false, false, kPosted, QString()},
        {"已作废", true, false, kVoid, QString()},
        // Found out by the header's delete: the steps before it ran, and were undone.
        {nullptr, false, false, QStringLiteral("单据不存在或已被删除!"), QStringLiteral("B1/")},
        // Refused on the locked read: no step runs.
        {nullptr, true, false, QStringLiteral("单据不存在或已被删除!"), QString()},
    };
    for (const Case& c : cases) {
        // A header left by a refused case would turn the "no such bill" cases into ordinary ones.
        ExecuteSQL(QStringLiteral("DELETE FROM MatIN"));
        ExecuteSQL(QStringLiteral("DELETE FROM MatINList"));
        ExecuteSQL(QStringLiteral("DELETE FROM BillPick"));
        if (c.state)
            bill("B1", c.state);
        else
            InsertRow(QStringLiteral("MatINList"), {{"MatIOID", "B1"}, {"MatID", "M1"}});
        // Taken after the case's rows are in: 3 for a stored bill, 1 for a missing one, whose lone
        // line row must be there again once the failed delete is undone.
        const int before = rowsOf("B1");
        QStringList seen;
        MsgRecorder msgs;
        EXPECT_EQ(BillListSteps::DeleteBill(deleteSteps(c.refuseMissing, &seen), QStringLiteral(" B1 "), "test"),
                  c.deleted)
            << (c.state ? c.state : "missing");
        EXPECT_EQ(rowsOf("B1"), c.deleted ? 0 : before) << (c.state ? c.state : "missing");
        EXPECT_EQ(msgs.last(), c.told);
        EXPECT_EQ(msgs.count(), c.told.isEmpty() ? 0 : 1);
        EXPECT_EQ(seen.join(QLatin1Char(';')), c.stepsSaw);
    }
}

TEST_F(BillListStepsDb, AnEmptyNumberOrAnUnknownNameRunsNothing)
{
    bill("B1", "");
    MsgRecorder msgs;
    // A number of blanks only counts as no number, so the "none chosen" text is what gets shown.
    EXPECT_FALSE(BillListSteps::DeleteBill(deleteSteps(false), QStringLiteral("  "), "test"));
    EXPECT_EQ(msgs.last(), kNone);
    BillListSteps::DeleteSteps bad = deleteSteps(false);
    // Table and column names cannot be bound as values, so a name that carries a second statement
    // has to be refused whole. The final count of 3 shows that neither statement touched the bill.
    bad.lockedColumns = {QStringLiteral("ProviderID; DELETE FROM MatIN")};
    EXPECT_FALSE(BillListSteps::DeleteBill(bad, QStringLiteral("B1"), "test"));
    const BillListSteps::VoidSteps badVoid(QStringLiteral("MatIN; DELETE FROM MatIN"), QStringLiteral("MatIOID"), kNone);
    EXPECT_FALSE(BillListSteps::VoidBill(badVoid, QStringLiteral("B1")));
    EXPECT_FALSE(BillListSteps::UndoVoid(QStringLiteral("MatIN"), QStringLiteral("NoSuchKey"), QStringLiteral("B1"),
                                         kNone, QStringLiteral("not void")));
    EXPECT_EQ(rowsOf("B1"), 3);
}

TEST_F(BillListStepsDb, VoidAndUndoVoidNameTheStatesTheyExpect)
{
    struct Case {
        const char* state; // nullptr: no such bill
        bool inUnit;       // with the pick marks forgotten in the same unit
        bool voided;
        QString told;
    };
    const Case cases[] = {
        {"", false, true, QString()},
        {"未入帐", true, true, QString()},
        {"已入帐", false, false, QStringLiteral("posted")},
        {"已审核", true, false, QStringLiteral("other")},
        {"已作废", true, false, QStringLiteral("other")},
        {nullptr, false, false, QStringLiteral("单据不存在或已被删除!")},
    };
    for (const Case& c : cases) {
        ExecuteSQL(QStringLiteral("DELETE FROM MatIN"));
        ExecuteSQL(QStringLiteral("DELETE FROM BillPick"));
        if (c.state)
            bill("B1", c.state);
        BillListSteps::VoidSteps s(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), kNone);
        // These states leave the bill as it is. Posted has its own text in refusals, while the
        // other two fall through to otherRefusal, which is why an already void bill is told
        // "other".
        s.keepStates = {BillState::Posted, BillState::Audited, BillState::Void};
        if (c.inUnit)
            s.pickMarks = kMarks;
        s.refusals = {{BillState::Posted, QStringLiteral("posted")}};
        s.otherRefusal = QStringLiteral("other");
        MsgRecorder msgs;
        EXPECT_EQ(BillListSteps::VoidBill(s, QStringLiteral("B1")), c.voided) << (c.state ? c.state : "missing");
        EXPECT_EQ(msgs.last(), c.told);
        if (!c.state)
            continue;
        // One void header is expected either because this call voided it or because it was void
        // from the start; the || binds tighter than the ?:, so both lead to 1.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatIN WHERE State = ?"), {BillState::Void}),
                  c.voided || QString::fromUtf8(c.state) == BillState::Void ? 1 : 0);
        // The mark goes only with a void that succeeded and was given pickMarks. The refused cases
        // with inUnit set still count 1.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillPick")), c.voided && c.inUnit ? 0 : 1);
    }

    // Undo void: only a void bill becomes valid again.
    ExecuteSQL(QStringLiteral("DELETE FROM MatIN"));
    bill("B2", "已入帐");
    bill("B3", "已作废");
    MsgRecorder msgs;
    EXPECT_FALSE(BillListSteps::UndoVoid(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("B2"), kNone,
                                         QStringLiteral("not void")));
    EXPECT_EQ(msgs.last(), QStringLiteral("not void"));
    EXPECT_TRUE(BillListSteps::UndoVoid(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral(" B3 "), kNone,
                                        QStringLiteral("not void")));
    // Only B3 counts here, since B2 is still posted. COALESCE lets a cleared state be stored as
    // NULL or as an empty text.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatIN WHERE COALESCE(State, '') = ''")), 1);
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(BillListStepsDb, StepsThatRefuseNoStateTakeTheBillInAnyState)
{
    bill("B1", "已入帐");
    BillListSteps::VoidSteps v(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), kNone);
    MsgRecorder msgs;
    EXPECT_TRUE(BillListSteps::VoidBill(v, QStringLiteral("B1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatIN WHERE State = ?"), {BillState::Void}), 1);
    BillListSteps::DeleteSteps d = deleteSteps(false);
    // The bill is void by now, and the shared refusals would stop the delete with the kVoid text.
    // The void above named no pick marks, so the mark is still there for this delete to remove.
    d.refusals.clear();
    EXPECT_TRUE(BillListSteps::DeleteBill(d, QStringLiteral("B1"), "test"));
    EXPECT_EQ(rowsOf("B1"), 0);
    EXPECT_EQ(msgs.count(), 0);
}
