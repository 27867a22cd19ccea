/*
 * Tests the welcome window, where a user picks the account set to work with. SetUp writes a DB.ini
 * with three sets and forgets the remembered choice. Confirming a set changes the global data
 * source settings and remembers the set's name, which decides the entry shown by the next window.
 * The data source comes from the position in the list and not from the number in DB.ini.
 */
#include "AccountSets.h"
#include "AppPaths.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "fWelCome.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WelComeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window changes the project name and the key path in the global settings, so each
        // test starts again from the defaults.
        SetDefaultGlobals();
        QFile f(AppDataFile("DB.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Number 2 is left out so that number and position differ: 三号店 has number 3 but stands at
        // index 2.
        f.write("[DBName]\n0=总店\n1=一号店\n3=三号店\n");
        f.close();
        RegDeleteValue(RegRoot::CurrentUser, WorkstationSettingsKey(), "账套名称");
        RegDeleteValue(RegRoot::CurrentUser, WorkstationSettingsKey(), "是否显示帐套路径");
    }
};

} // namespace

TEST_F(WelComeTest, ListsTheSetsOfDbIniAndPicksTheDataSourceByPosition)
{
    MsgRecorder rec;
    TfrmWelCome form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "欢迎界面");
    ASSERT_EQ(form.cbxID->count(), 3);
    // Set 0 is listed under this fixed name, not as 总店 from DB.ini.
    EXPECT_EQ(form.cbxID->itemText(0), "默认账套");
    EXPECT_EQ(form.cbxID->currentText(), "默认账套"); // nothing remembered yet
    EXPECT_TRUE(form.lbWe->text().startsWith("欢迎使用『" + gSettings.ProductTitle + "』正式版"));

    form.cbxID->setCurrentIndex(2);
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Index 2 gives KVPOSTY2, although the set has number 3 in DB.ini.
    EXPECT_EQ(gSettings.ProjectName, "KVPOSTY2");
    EXPECT_EQ(gSettings.OdbcKeyPath, "\\Software\\ODBC\\ODBC.INI\\KVPOSTY2");
    EXPECT_EQ(CurrentAccountSetName(), "三号店");
    EXPECT_EQ(rec.count(), 0);

    // The next start shows the remembered set.
    TfrmWelCome again;
    again.show();
    EXPECT_EQ(again.cbxID->currentText(), "三号店");
}

TEST_F(WelComeTest, ConfigureAnotherSetThenConfirmTheDefault)
{
    MsgRecorder rec;
    TfrmWelCome form;
    QStringList seen;
    // Replaces the settings window and notes the key path at the moment it would open, which shows
    // that the chosen set is already in effect by then.
    form.ShowSetDatabase = [&] { seen << gSettings.OdbcKeyPath; };
    form.show();
    form.cbxID->setCurrentIndex(1);
    form.btnConfig->click();
    EXPECT_EQ(seen, QStringList{"\\Software\\ODBC\\ODBC.INI\\KVPOSTY1"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.cbxID->currentText(), "一号店"); // shown again after the settings window
    form.cbxID->setCurrentIndex(0);
    form.btnOK->click();
    // The first entry adds no number to the name, and configuring set 1 before has not fixed the
    // choice.
    EXPECT_EQ(gSettings.OdbcKeyPath, "\\Software\\ODBC\\ODBC.INI\\KVPOSTY");
}

TEST_F(WelComeTest, CurrentSetLabelsAndKeys)
{
    RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "账套名称", "已删除的账套");
    for (const char* flag : {"Yes", "No"}) {
        RegWriteString(RegRoot::CurrentUser, WorkstationSettingsKey(), "是否显示帐套路径", flag);
        TfrmWelCome form;
        form.show();
        EXPECT_EQ(form.lblPath->isVisible(), QString(flag) == "Yes");
        EXPECT_EQ(form.lblDBName->isVisible(), QString(flag) == "Yes");
        // The text is filled in even when the label is hidden, so it is checked for both flags.
        EXPECT_EQ(form.lblDBName->text(), "已删除的账套");
    }

    MsgRecorder rec;
    TfrmWelCome form;
    form.show();
    // A remembered set no longer listed leaves the choice empty.
    EXPECT_EQ(form.cbxID->currentText(), "");
    // Return in the list confirms like the OK button, and the empty choice is refused.
    QTest::keyClick(form.cbxID, Qt::Key_Return);
    EXPECT_EQ(rec.last(), "账套不能为空!");
    EXPECT_TRUE(form.isVisible());
    form.cbxID->setCurrentIndex(1);
    // A letter key must not move the choice to another set.
    QTest::keyClick(form.cbxID, Qt::Key_A);
    EXPECT_EQ(form.cbxID->currentIndex(), 1);
    QTest::keyClick(form.cbxID, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}
