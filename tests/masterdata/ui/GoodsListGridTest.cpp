#include "DataGrid.h"
#include "GoodsListGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// A grid over the fields Code, Name and Note; Note gives no order.
struct TitleGrid {
    DataGrid grid;
    QHash<QString, int> markers;
    QStringList listed; // each order handed to the list, in turn
    TitleGrid()
    {
        auto* m = new QStandardItemModel(1, 3, &grid);
        const QStringList fields{"Code", "Name", "Note"};
        for (int c = 0; c < 3; ++c)
            m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::EditRole);
        grid.setModel(m);
    }
    void click(const QString& field, bool oneMarker)
    {
        ClickOrderTitle(
            &grid, grid.columnOfField(field), markers, oneMarker,
            [](const QString& f, bool ascendingArrow) {
                return f == QLatin1String("Note") ? QString() : f + (ascendingArrow ? " DESC" : "");
            },
            [this](const QString& order) { listed << order; });
    }
};

} // namespace

TEST(GoodsListTitleClick, ClicksFlipTheMarkerAndListByItsOrder)
{
    struct Case {
        bool oneMarker;
        QStringList clicks;
        QStringList listed;
        QHash<QString, int> markers;
    };
    const Case cases[] = {
        {false, {"Name"}, {"Name"}, {{"name", 1}}},
        {false, {"Name", "Name", "Name"}, {"Name", "Name DESC", "Name"}, {{"name", 1}}},
        // Each title keeps its own marker...
        {false, {"Name", "Code", "Name"}, {"Name", "Code", "Name DESC"}, {{"name", 2}, {"code", 1}}},
        // ... or only the last title clicked carries one.
        {true, {"Name", "Code", "Name"}, {"Name", "Code", "Name"}, {{"name", 1}, {"code", 0}}},
        // A field without an order lists nothing, yet its marker flips and the others stay.
        {true, {"Name", "Note"}, {"Name"}, {{"name", 1}, {"note", 1}}},
        {false, {"Note", "Note"}, {}, {{"note", 2}}},
    };
    for (const Case& c : cases) {
        TitleGrid t;
        for (const QString& f : c.clicks)
            t.click(f, c.oneMarker);
        EXPECT_EQ(t.listed, c.listed) << c.clicks.join(',').toStdString();
        EXPECT_EQ(t.markers, c.markers) << c.clicks.join(',').toStdString();
    }
}

TEST(GoodsListTitleClick, TheTitleShowsTheArrowOfTheListedOrder)
{
    TitleGrid t;
    QHeaderView* header = t.grid.header();
    t.click("Name", false);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), t.grid.columnOfField("Name"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    t.click("Name", false);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // A field without an order leaves the arrow where it was.
    t.click("Note", false);
    EXPECT_EQ(header->sortIndicatorSection(), t.grid.columnOfField("Name"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}
