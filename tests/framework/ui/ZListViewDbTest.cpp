/*
 * Checks how a list view takes its items, from an opened query and from single value lists.
 * LoadFromDataSet replaces the old items and, when it succeeds, leaves the query inactive; PutItem
 * adds an item or changes the current one.
 */
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZListView.h"

namespace {

// ORDER BY 1 fixes the row order, which the checks by item index need.
const QString kUsers = QStringLiteral(
    "SELECT 'U1' AS Code, 'Ann' AS Name, 1 = 1 AS Active UNION ALL SELECT 'U2', 'Bob', 1 = 0 ORDER BY 1");

class ZListViewFill : public DbTest {
protected:
    TZListView list;
};

TEST_F(ZListViewFill, RecordsBecomeItemsWithCaptionAndSubItems)
{
    list.setColumnCount(2);
    list.PutItem({"old"}, true);
    QSqlQuery q = NewQuery();
    ASSERT_TRUE(OpenQuerySQL(q, kUsers));
    ASSERT_TRUE(list.LoadFromDataSet(q, {"Code", "Name"}));
    EXPECT_FALSE(q.isActive());
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("U1"));
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("Bob"));
}

TEST_F(ZListViewFill, EmptyResultLeavesAnEmptyListAndMissingNamesStop)
{
    MsgRecorder msgs;
    list.PutItem({"old"}, true);
    QSqlQuery q = NewQuery();
    // LIMIT 0 returns no rows but keeps the columns, so the names can still be resolved.
    ASSERT_TRUE(OpenQuerySQL(q, kUsers + QStringLiteral(" LIMIT 0")));
    ASSERT_TRUE(list.LoadFromDataSet(q, {"Code"}));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_FALSE(q.isActive());

    ASSERT_TRUE(OpenQuerySQL(q, kUsers));
    EXPECT_FALSE(list.LoadFromDataSet(q, {"Code", "Nope"}));
    EXPECT_EQ(msgs.count(), 1);
}

TEST(ZListView, PutItem)
{
    TZListView list;
    list.setColumnCount(4);
    list.PutItem({"a", "b"}, true);
    // The added item has become the current one, which the later changes rely on.
    QTreeWidgetItem* item = list.currentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(1), QStringLiteral("b"));
    EXPECT_EQ(item->text(3), QString()) << "missing values stay empty";

    // Column 3 lies beyond the three values given next, so it must keep its text.
    item->setText(3, "keep");
    list.PutItem({"A", "B", "C"}, false);
    EXPECT_EQ(item->text(0), QStringLiteral("A"));
    EXPECT_EQ(item->text(2), QStringLiteral("C"));
    EXPECT_EQ(item->text(3), QStringLiteral("keep"));

    list.setCurrentItem(nullptr);
    list.PutItem({"Z"}, false);  // no selection: nothing to change
    EXPECT_EQ(item->text(0), QStringLiteral("A"));
}

} // namespace
