// The page set-up dialog over the stored page settings.

#include "MsgRecorder.h"
#include "PageSettings.h"
#include "fPageSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Swaps the global printer catalogue for one that reads the member list below, so a test can
// change the installed printers at any time by editing that list.
class PageSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetPrinterCatalogue([this] { return printers; });
        // No printer is chosen at the start, so the dialog has to fall back on the first of the
        // list. This also undoes the choice an earlier test made.
        SetCurrentPrinter({});
    }
    // The catalogue captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { SetPrinterCatalogue(m_previous); }
    // Each entry holds a name, a resolution in dots per inch and the paper size in millimetres.
    // Resolution and paper both differ, so a page width computed for the wrong printer shows up.
    QList<PrinterDesc> printers = {PrinterDesc{"A4打印机", 600, {210, 297}}, PrinterDesc{"A5打印机", 300, {148, 210}}};

private:
    PrinterCatalogue m_previous;
};

// Gives a new report name on each call, so settings stored by one test are not read by another in
// the same run.
QString name()
{
    static int n = 0;
    return QStringLiteral("页面%1").arg(++n);
}

// Reads with empty defaults, so a setting that was never stored comes back as an empty string and
// not as a default value.
QStringList stored(const QString& report) { return ReadPageSettings(report, QStringList(psCount)); }

} // namespace

TEST_F(PageSetup, FirstUseShowsTheDialogDefaults)
{
    TfrmPageSetup dlg;
    dlg.ReportName = name();
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "页面设置");
    EXPECT_EQ(dlg.cbxPrinter->count(), 2);
    EXPECT_EQ(dlg.cbxPrinter->currentText(), "A4打印机");
    EXPECT_EQ(dlg.edtLeftMargin->text(), "60");
    EXPECT_EQ(dlg.edtTopMargin->text(), "2");
    EXPECT_EQ(dlg.edtRowHeight->text(), "21");
    EXPECT_EQ(dlg.edtTitleRowHeight->text(), "10");
    EXPECT_EQ(dlg.edtTiTle->text(), dlg.ReportName);
    EXPECT_TRUE(dlg.rbPortrait->isChecked());
    EXPECT_TRUE(dlg.chkMultRowTitle->isChecked());
    EXPECT_TRUE(dlg.lblTitle->font().bold() && dlg.lblTitle->font().underline() && !dlg.lblTitle->font().italic());
    EXPECT_EQ(dlg.lblTitle->font().pointSize(), 14);
    // Two sets of defaults exist side by side: the dialog proposes 60 and 2, while a report with
    // nothing stored prints with 10 and 5. Opening the dialog must not store its own.
    EXPECT_EQ(dlg.lblContent->font().family(), "宋体");
    // The reports meanwhile use 10 and 5.
    const ReportPageSetup s = LoadReportPageSetup(dlg.ReportName);
    EXPECT_EQ(s.leftMargin, 10);
    EXPECT_EQ(s.topMargin, 5);
}

TEST_F(PageSetup, ConfirmStoresWhatIsShownAndThePrintersPage)
{
    const QString report = name();
    {
        TfrmPageSetup dlg;
        dlg.ReportName = report;
        dlg.show();
        dlg.edtTiTle->setText("库存报表");
        EXPECT_EQ(dlg.lblTitle->text(), "库存报表");
        QFont f = dlg.lblTitle->font();
        f.setItalic(false);
        f.setUnderline(true);
        dlg.lblTitle->setFont(f);
        dlg.edtLeftMargin->setText("");  // empty: the dialog default
        // Steps the top margin from its default 2 to the 3 expected below.
        dlg.findChild<QToolButton*>("edtTopMarginUp")->click();
        dlg.rbLandscape->setChecked(true);
        dlg.chkMultRowTitle->setChecked(false);
        ASSERT_TRUE(dlg.confirm());
    }
    QStringList v = stored(report);
    EXPECT_EQ(v[psTitleText], "库存报表");
    EXPECT_EQ(v[psTitleFontUnderLine], "Yes");
    EXPECT_EQ(v[psTitleFontItalic], "No");
    EXPECT_EQ(v[psLeftMargin], "60");
    EXPECT_EQ(v[psTopMargin], "3");
    EXPECT_EQ(v[psPrintorientation], "poLandscape");
    EXPECT_EQ(v[psMultRowTitle], "No");
    // The width is in printer dots: 210 mm * 600 / 25.4 = 4960.6, cut to 4960. Landscape is stored
    // separately and does not swap the sides.
    EXPECT_EQ(v[psPageWidth], "4960");

    // Saving again with another current printer stores that printer's page.
    SetCurrentPrinter("A5打印机");
    {
        TfrmPageSetup dlg;
        dlg.ReportName = report;
        dlg.show();
        EXPECT_EQ(dlg.cbxPrinter->currentText(), "A5打印机");
        EXPECT_TRUE(dlg.rbLandscape->isChecked());
        ASSERT_TRUE(dlg.confirm());
    }
    v = stored(report);
    // For the A5 printer this is 148 * 300 / 25.4 = 1748.03, cut to 1748. The title survives
    // because the second dialog loaded it before storing everything again.
    EXPECT_EQ(v[psPageWidth], QString::number(int(148 * 300 / 25.4)));
    EXPECT_EQ(v[psTitleText], "库存报表");
}

TEST_F(PageSetup, CancelAndMissingPrintersWriteNothing)
{
    const QString report = name();
    {
        TfrmPageSetup dlg;
        dlg.ReportName = report;
        dlg.show();
        dlg.edtLeftMargin->setText("33");
        dlg.reject();
    }
    EXPECT_TRUE(stored(report)[psLeftMargin].isEmpty());

    MsgRecorder msgs;
    // Takes effect at once, since the catalogue lambda returns this member whenever it is asked.
    printers.clear();
    TfrmPageSetup dlg;
    dlg.ReportName = report;
    dlg.show();
    // Lets events posted while the dialog was shown run before the message is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs.last(), "本系统未安装打印机，请先行安装!");
    // The dialog still shows its values at its full size.
    EXPECT_EQ(dlg.edtLeftMargin->text(), "60");
    EXPECT_EQ(dlg.edtTiTle->text(), report);
    EXPECT_GT(dlg.width(), 250);
    EXPECT_GT(dlg.height(), 200);
    EXPECT_FALSE(dlg.confirm());
    // One message came on showing the dialog and one on the refused confirm.
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_TRUE(stored(report)[psLeftMargin].isEmpty());
}
