// The report designer window: what is edited in it is saved.

#include "MsgRecorder.h"
#include "ReportDesign.h"
#include "SampleReportTemplate.h"
#include "fRptDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportTemplate, DesignerWindowSavesWhatWasEdited)
{
    MsgRecorder msgs;
    QTemporaryDir dir;
    const QString file = dir.filePath("designed.kvr");
    TfrmRptDesigner designer(SampleReportTemplate(), QString());
    designer.show();

    designer.select(1, -1);
    designer.bandHeightEdit()->setValue(9.5);
    designer.findChild<QPushButton*>("文本")->click();
    ASSERT_EQ(designer.selectedObject(), 1);
    designer.textEdit()->setPlainText("合计:[SUM(Total)|2]");
    designer.geometry(0)->setValue(12.5);
    designer.geometry(1)->setValue(1.5);
    designer.geometry(2)->setValue(33);
    designer.geometry(3)->setValue(7);
    designer.alignmentBox()->setCurrentIndex(2);
    emit designer.alignmentBox()->activated(2);
    designer.frameBox(0)->setChecked(true);
    designer.frameBox(3)->setChecked(true);
    designer.nameEdit()->setText("MemoTotal");
    emit designer.nameEdit()->editingFinished();

    // Delete the barcode of the title band.
    designer.select(0, 1);
    designer.findChild<QPushButton*>("删除")->click();

    // Drag the memo of the title band: positions come back in millimetres.
    designer.objectDragged(0, 0, {20, 3});

    ASSERT_TRUE(designer.saveFileAs(file));
    ASSERT_EQ(msgs.count(), 0);

    RptTemplate back;
    ASSERT_TRUE(LoadRptTemplate(file, back));
    EXPECT_EQ(back, designer.doc().templ());
    const RptObject* total = back.findObject("MemoTotal");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->rect, QRectF(12.5, 1.5, 33, 7));
    EXPECT_EQ(total->text, "合计:[SUM(Total)|2]");
    EXPECT_EQ(total->frames, FrameLeft | FrameBottom);
    EXPECT_TRUE(total->alignment & Qt::AlignRight);
    EXPECT_EQ(back.pages[0].bands[1].height, 9.5);
    EXPECT_FALSE(back.findObject("Code"));
    EXPECT_EQ(back.findObject("MEMO26")->rect.topLeft(), QPointF(20, 3));

    // A designer opened on the saved file shows the same template.
    TfrmRptDesigner again(RptTemplate{}, QString());
    ASSERT_TRUE(again.openFile(file));
    EXPECT_EQ(again.doc().templ(), back);
}

// The bands are captioned in Chinese alone, whatever names and data sets the
// template gives them.
TEST(ReportTemplate, DesignerCaptionsBandsInChinese)
{
    TfrmRptDesigner designer(SampleReportTemplate(), QString());
    designer.show();
    QStringList captions;
    for (const QGraphicsItem* item : designer.scene()->items(Qt::AscendingOrder))
        if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item); text && !text->parentItem())
            captions << text->text();
    EXPECT_EQ(captions, (QStringList{"报表标题", "明细数据"}));
}
