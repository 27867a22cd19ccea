/*
 * Checks that the column widths of a tree view are kept as strings in the registry, under value
 * names Col0, Col1 and so on. One test writes raw values and loads them, to tell a missing width
 * from an unusable one; the other saves from one view and loads into a second. Both use the same
 * key under the current user.
 */
#include "ListViewWidths.h"
#include "Registry.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("KVSoft\\ListViewWidthsTest");

} // namespace

TEST(ListViewWidths, StoredWidthsOrDefaultsWhenNothingStored)
{
    struct Case {
        QString stored0, stored1; // empty: nothing stored
        int width0, width1;
    };
    // The view starts with 77 everywhere; column 2 has no default. Only a
    // width never stored gives way to the default; one that is no positive
    // number leaves the column as it is.
    const Case cases[] = {
        {QStringLiteral("151"), QStringLiteral("90"), 151, 90},
        {QString(), QString(), 100, 250},
        {QStringLiteral("0"), QStringLiteral("abc"), 77, 77},
        {QString(), QStringLiteral("-5"), 100, 77},
    };
    for (const Case& c : cases) {
        // Values from the previous case, or from an earlier run, would otherwise count as stored
        // and hide the default.
        RegDeleteValue(RegRoot::CurrentUser, kKey, QStringLiteral("Col0"));
        RegDeleteValue(RegRoot::CurrentUser, kKey, QStringLiteral("Col1"));
        RegDeleteValue(RegRoot::CurrentUser, kKey, QStringLiteral("Col2"));
        if (!c.stored0.isEmpty())
            RegWriteString(RegRoot::CurrentUser, kKey, QStringLiteral("Col0"), c.stored0);
        if (!c.stored1.isEmpty())
            RegWriteString(RegRoot::CurrentUser, kKey, QStringLiteral("Col1"), c.stored1);
        QTreeWidget view;
        view.setColumnCount(3);
        // A stretched last section takes the width that is left over, so its stored width could
        // not be checked.
        view.header()->setStretchLastSection(false);
        for (int i = 0; i < 3; ++i)
            view.setColumnWidth(i, 77);
        LoadListViewWidths(&view, kKey, {100, 250});
        EXPECT_EQ(view.columnWidth(0), c.width0) << c.stored0.toStdString();
        EXPECT_EQ(view.columnWidth(1), c.width1) << c.stored1.toStdString();
        EXPECT_EQ(view.columnWidth(2), 77);
    }
}

TEST(ListViewWidths, SavedWidthsComeBack)
{
    QTreeWidget saved;
    saved.setColumnCount(2);
    saved.header()->setStretchLastSection(false);
    saved.setColumnWidth(0, 123);
    saved.setColumnWidth(1, 45);
    SaveListViewWidths(&saved, kKey);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey, QStringLiteral("Col1")), QStringLiteral("45"));
    QTreeWidget read;
    read.setColumnCount(2);
    read.header()->setStretchLastSection(false);
    // With no defaults given, 123 and 45 can come from the stored values alone.
    LoadListViewWidths(&read, kKey, {});
    EXPECT_EQ(read.columnWidth(0), 123);
    EXPECT_EQ(read.columnWidth(1), 45);
}
