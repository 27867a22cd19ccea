/*
 * Drives the region tree window through its widgets and compares the outcome with the City table.
 * The fixture adds a small tree and two staff members. Each test selects a node by its code, acts
 * on it and reads the stored fields back. The salesperson gets the closest look, being shown by
 * name but stored by code, with "000" for none. The remaining tests cover copying a node, changing
 * a code that partners use, and deleting.
 */
#include "CodeTreeFixtures.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseData.h"
#include "fCityEx.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QString cityField(const QString& code, const QString& column)
{
    return LookupFieldValue("City", "CityID", code, column);
}

} // namespace

// Only 102 starts with a salesperson, P01 (张三). The other two regions carry "000", for which the
// staff table has no row yet.
class RegionWindow : public CodeTreeWindowTest {
protected:
    void addRows() override
    {
        // 101 (华东) > 101001 (杭州), and 102 (华南); codes follow the region rule.
        ExecuteSQL("INSERT INTO City (CityID, TreeID, Name, ShortName, AreaCode, SalerID) VALUES "
                   "('101', '101', '华东', 'HD', '021', '000'), ('101001', '101001', '杭州', 'HZ', '0571', '000'), "
                   "('102', '102', '华南', 'HN', '020', 'P01')");
        ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P01', '张三'), ('P02', '王五')");
    }
};

// Saving turns the typed name into a staff code, and selecting a node turns the code back into a
// name.
TEST_F(RegionWindow, TheSalespersonIsStoredByCode)
{
    TfrmCityEx w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "地区");
    EXPECT_EQ(w.Label3->text(), "销售代表");
    w.SelectCode("102");
    EXPECT_EQ(w.edtDes->text(), "张三");
    // In this window the box edtMaxQty holds the area code.
    EXPECT_EQ(w.edtMaxQty->text(), "020");

    struct Case { const char* box; const char* stored; const char* shownAgain; };
    // An empty box and a name nobody has both end as "000" and come back as an empty box. The
    // unknown name is dropped without a message.
    const Case cases[] = {
        {"王五", "P02", "王五"},
        {"", "000", ""},
        {"李四", "000", ""},  // nobody of that name
    };
    for (const Case& c : cases) {
        w.SelectCode("102");
        w.btnEdit->click();
        ASSERT_TRUE(w.edtDes->isVisible());
        w.edtDes->setText(QString::fromUtf8(c.box));
        msgs.clear();
        w.btnOK->click();
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        EXPECT_EQ(cityField("102", "SalerID"), c.stored) << c.box;
        // Going to another node and back reloads the box from the table, so the text checked is
        // the stored one and not what was typed.
        w.SelectCode("101");
        w.SelectCode("102");
        EXPECT_EQ(w.edtDes->text(), QString::fromUtf8(c.shownAgain)) << c.box;
    }
    // Staff member "000" is shown by name once there is one.
    ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('000', '公司')");
    w.SelectCode("101");
    w.SelectCode("102");
    EXPECT_EQ(w.edtDes->text(), "公司");
}

// The pick fills the box with the name, and only confirming the edit writes the code.
TEST_F(RegionWindow, F2PicksFromTheStaffList)
{
    TfrmCityEx w;
    w.show();
    w.SelectCode("101");
    w.btnEdit->click();
    // The key press blocks while the staff list is open, so the choice is queued beforehand. The
    // list is searched by its first column, which holds the code.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TfrmBaseData*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "员工清单");
        for (int i = 0; i < picker->lvwData->topLevelItemCount(); ++i)
            if (picker->lvwData->topLevelItem(i)->text(0) == "P02")
                picker->lvwData->setCurrentItem(picker->lvwData->topLevelItem(i));
        picker->btnOK->click();
    });
    QTest::keyClick(w.edtDes, Qt::Key_F2);
    EXPECT_EQ(w.edtDes->text(), "王五");
    // Enter in the box confirms.
    QTest::keyClick(w.edtDes, Qt::Key_Return);
    EXPECT_EQ(cityField("101", "SalerID"), "P02");
}

// The copy takes all its fields from the source 101001. Its salesperson is "000" and not the P01
// of the new parent 102.
TEST_F(RegionWindow, APastedCopyKeepsItsTexts)
{
    TfrmCityEx w;
    w.show();
    w.SelectCode("101001");
    w.btnCopyClick();
    w.SelectCode("102");
    msgs.clear();
    w.btnPasteClick();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // The pasted node gets a new code, so it is found by its place in the tree: below 102 and not
    // 102 itself.
    const QString copy = SQLFirstValue("SELECT CityID FROM City WHERE TreeID LIKE '102%' AND CityID <> '102'");
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(cityField(copy, "Name"), "杭州");
    EXPECT_EQ(cityField(copy, "ShortName"), "HZ");
    EXPECT_EQ(cityField(copy, "AreaCode"), "0571");
    EXPECT_EQ(cityField(copy, "SalerID"), "000");
}

// Renaming 101001 to 101009 must also change the region stored with the provider and the customer,
// or both would point to a code that no longer exists.
TEST_F(RegionWindow, AnEditedCodeFollowsIntoPartnersAndAUsedRegionStays)
{
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, CityID) VALUES ('P1', '红星', '101001')");
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, CityID) VALUES ('C1', '蓝天', '101001')");
    TfrmCityEx w;
    w.show();
    w.SelectCode("101001");
    w.btnEdit->click();
    EXPECT_FALSE(w.edtID->isReadOnly());
    w.edtID->setText("101009");
    msgs.clear();
    w.btnOK->click();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "P1", "CityID"), "101009");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "C1", "CityID"), "101009");
    EXPECT_EQ(cityField("101009", "AreaCode"), "0571");

    // 101009 is refused because partners use it, and 101 because a region below it is used.
    // Nothing names 102, so it can go.
    expectDeleteRefused(w, {"101009", "101"}, "此地区已经使用,不能删除");
    expectDeleted(w, "102");
}
