// The preview window over a prepared document.

#include "fRptPreview.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportPreview, PagesZoomAndPdf)
{
    RptDocument doc;
    doc.title = "预览测试";
    // Three pages are the fewest with a first, a middle and a last one. They are built by hand as
    // prepared pages, so no template or data set takes part.
    for (int i = 0; i < 3; ++i) {
        RptPreparedPage p;
        p.size = {100, 50};
        RptItem item;
        item.object.text = QStringLiteral("第%1页").arg(i + 1);
        item.rect = {10, 10, 50, 8};
        p.items << item;
        doc.pages << p;
    }
    TfrmRptPreview preview(doc);
    preview.show();
    EXPECT_EQ(preview.pageCount(), 3);
    preview.findChild<QPushButton*>("尾页")->click();
    EXPECT_EQ(preview.pageIndex(), 2);
    preview.findChild<QPushButton*>("下页")->click();
    EXPECT_EQ(preview.pageIndex(), 2);  // stays on the last page
    preview.findChild<QPushButton*>("首页")->click();
    EXPECT_EQ(preview.pageIndex(), 0);

    // Taken at the initial zoom, which has to be 100 percent for the doubled width below to match.
    // The tolerance of 2 pixels leaves room for rounding the page size at each zoom.
    const int width100 = preview.pageView()->pixmap().width();
    preview.setZoomPercent(200);
    EXPECT_NEAR(preview.pageView()->pixmap().width(), 2 * width100, 2);

    QTemporaryDir dir;
    ASSERT_TRUE(preview.exportPdf(dir.filePath("p.pdf")));
    EXPECT_GT(QFileInfo(dir.filePath("p.pdf")).size(), 0);
}
