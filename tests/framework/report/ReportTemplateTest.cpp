// Template files, template slots per window and the designer's editing rules.

#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "Report.h"
#include "ReportDesign.h"
#include "fRptDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RptTemplate sample()
{
    RptTemplate t;
    t.title = "小票";
    RptPage p;
    p.width = 80;
    p.height = 200;
    p.leftMargin = 2;
    RptBand title;
    title.type = RptBandType::ReportTitle;
    title.name = "Title";
    title.height = 12;
    RptObject memo;
    memo.name = "MEMO26";
    memo.rect = {1, 2, 40, 5};
    memo.font = {"宋体", 10.5, true, false, true};
    memo.alignment = Qt::AlignRight | Qt::AlignVCenter;
    memo.frames = FrameTop | FrameBottom;
    memo.wordWrap = true;
    title.objects << memo;
    RptObject code;
    code.kind = RptObjectKind::Barcode;
    code.name = "Code";
    code.rect = {1, 7, 50, 10};
    code.text = "[BarCode]";
    code.barcodeType = "EAN13";
    title.objects << code;
    RptObject pic;
    pic.kind = RptObjectKind::Picture;
    pic.name = "Logo";
    pic.picture = QByteArray("\x89PNG\r\n\x1a\n-not-really", 18);
    title.objects << pic;
    p.bands << title;
    RptBand data;
    data.type = RptBandType::DetailData;
    data.name = "Pays";
    data.dataset = "PayRows";
    data.masterField = "ID";
    data.linkField = "BillID";
    RptObject line;
    line.kind = RptObjectKind::Line;
    line.name = "Rule";
    line.rect = {0, 0, 70, 0};
    data.objects << line;
    p.bands << data;
    t.pages << p;
    return t;
}

} // namespace

TEST(ReportTemplate, FileKeepsEveryProperty)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("receipt.kvr");
    ASSERT_TRUE(SaveRptTemplate(sample(), file));
    RptTemplate back;
    QString error;
    ASSERT_TRUE(LoadRptTemplate(file, back, &error)) << error.toStdString();
    EXPECT_EQ(back, sample());
}

TEST(ReportTemplate, DamagedFilesAreRefused)
{
    QTemporaryDir dir;
    const QList<QByteArray> bad = {"", "{", "{\"format\":\"other\"}", "{\"format\":\"kovi-report\",\"pages\":[]}",
                                   "{\"format\":\"kovi-report\",\"pages\":[{\"bands\":[{\"type\":\"nosuch\"}]}]}"};
    for (const QByteArray& content : bad) {
        RptTemplate t = sample();
        QString error;
        EXPECT_FALSE(RptTemplateFromJson(content, t, &error)) << content.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(t, sample());  // left as it was
    }
    RptReport r(sample());
    EXPECT_FALSE(r.loadFromFile(dir.filePath("missing.kvr")));
    EXPECT_EQ(r.templ(), sample());  // the built-in layout stays
}

TEST(ReportTemplate, WindowSlotsChooseTheTemplate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("mine.kvr");
    RptTemplate chosen = sample();
    chosen.title = "自选";
    ASSERT_TRUE(SaveRptTemplate(chosen, file));

    RptReport r(sample());
    EXPECT_FALSE(LoadSlotTemplate(r, "零售收银"));  // nothing stored: built-in
    EXPECT_EQ(r.templ().title, "小票");

    // Stored without extension: ".kvr" is added.
    WriteTemplatePath("零售收银", dir.filePath("mine"));
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\PrintFile\\零售收银", "零售收银"),
              dir.filePath("mine"));
    ASSERT_TRUE(LoadSlotTemplate(r, "零售收银"));
    EXPECT_EQ(r.templ().title, "自选");
    EXPECT_EQ(r.fileName(), file);

    // A variant suffix is a slot of its own.
    RptReport other(sample());
    EXPECT_FALSE(LoadSlotTemplate(other, "零售收银", "2"));
}

TEST(ReportTemplate, DesignerRulesKeepNamesUniqueAndObjectsInside)
{
    RptDesignDoc doc(sample());
    const int memo = doc.addObject(0, RptObjectKind::Text, {-5, 3});
    EXPECT_EQ(doc.object(0, memo).name, "Memo1");
    EXPECT_EQ(doc.object(0, memo).rect.topLeft(), QPointF(0, 3));
    EXPECT_EQ(doc.object(0, doc.addObject(0, RptObjectKind::Text)).name, "Memo2");
    doc.setName(0, memo, "memo26");  // taken (names are compared without case)
    EXPECT_EQ(doc.object(0, memo).name, "Memo1");
    doc.moveObject(0, memo, {-1, -1});
    EXPECT_EQ(doc.object(0, memo).rect.topLeft(), QPointF(0, 0));
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(doc.save());  // no file name yet
    QTemporaryDir dir;
    ASSERT_TRUE(doc.saveAs(dir.filePath("new")));
    EXPECT_EQ(doc.fileName(), dir.filePath("new.kvr"));
    EXPECT_FALSE(doc.isModified());
}

TEST(ReportTemplate, DesignerWindowSavesWhatWasEdited)
{
    MsgRecorder msgs;
    QTemporaryDir dir;
    const QString file = dir.filePath("designed.kvr");
    TfrmRptDesigner designer(sample(), QString());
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
