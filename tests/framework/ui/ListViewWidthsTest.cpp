#include "ListViewWidths.h"
#include "Registry.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("KVSoft\\ListViewWidthsTest");

} // namespace

TEST(ListViewWidths, StoredWidthsOrDefaultsByRule)
{
    struct Case {
        QString stored0, stored1; // empty: nothing stored
        WidthDefault when;
        int width0, width1;
    };
    // The view starts with 77 everywhere; column 2 has no default.
    const Case cases[] = {
        {QStringLiteral("151"), QStringLiteral("90"), WidthDefault::WhenUnset, 151, 90},
        {QString(), QString(), WidthDefault::WhenUnset, 100, 250},
        {QStringLiteral("0"), QStringLiteral("abc"), WidthDefault::WhenUnset, 77, 77},
        {QStringLiteral("0"), QStringLiteral("abc"), WidthDefault::WhenUnusable, 100, 250},
        {QString(), QStringLiteral("-5"), WidthDefault::WhenUnusable, 100, 250},
    };
    for (const Case& c : cases) {
        RegDeleteValue(RegRoot::CurrentUser, kKey, QStringLiteral("Col0"));
        RegDeleteValue(RegRoot::CurrentUser, kKey, QStringLiteral("Col1"));
        RegDeleteValue(RegRoot::CurrentUser, kKey, QStringLiteral("Col2"));
        if (!c.stored0.isEmpty())
            RegWriteString(RegRoot::CurrentUser, kKey, QStringLiteral("Col0"), c.stored0);
        if (!c.stored1.isEmpty())
            RegWriteString(RegRoot::CurrentUser, kKey, QStringLiteral("Col1"), c.stored1);
        QTreeWidget view;
        view.setColumnCount(3);
        view.header()->setStretchLastSection(false);
        for (int i = 0; i < 3; ++i)
            view.setColumnWidth(i, 77);
        LoadListViewWidths(&view, kKey, {100, 250}, c.when);
        EXPECT_EQ(view.columnWidth(0), c.width0);
        EXPECT_EQ(view.columnWidth(1), c.width1);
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
    LoadListViewWidths(&read, kKey, {}, WidthDefault::WhenUnusable);
    EXPECT_EQ(read.columnWidth(0), 123);
    EXPECT_EQ(read.columnWidth(1), 45);
}
