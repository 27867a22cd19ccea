// Template files, template slots per window and the designer's editing rules.

#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "Report.h"
#include "ReportDesign.h"
#include "SampleReportTemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportTemplate, FileKeepsEveryProperty)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("receipt.kvr");
    ASSERT_TRUE(SaveRptTemplate(SampleReportTemplate(), file));
    RptTemplate back;
    QString error;
    ASSERT_TRUE(LoadRptTemplate(file, back, &error)) << error.toStdString();
    EXPECT_EQ(back, SampleReportTemplate());
}

TEST(ReportTemplate, DamagedFilesAreRefused)
{
    QTemporaryDir dir;
    const QList<QByteArray> bad = {"", "{", "{\"format\":\"other\"}", "{\"format\":\"kovi-report\",\"pages\":[]}",
                                   "{\"format\":\"kovi-report\",\"pages\":[{\"bands\":[{\"type\":\"nosuch\"}]}]}"};
    for (const QByteArray& content : bad) {
        RptTemplate t = SampleReportTemplate();
        QString error;
        EXPECT_FALSE(RptTemplateFromJson(content, t, &error)) << content.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(t, SampleReportTemplate());  // left as it was
    }
    RptReport r(SampleReportTemplate());
    EXPECT_FALSE(r.loadFromFile(dir.filePath("missing.kvr")));
    EXPECT_EQ(r.templ(), SampleReportTemplate());  // the built-in layout stays
}

TEST(ReportTemplate, WindowSlotsChooseTheTemplate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("mine.kvr");
    RptTemplate chosen = SampleReportTemplate();
    chosen.title = "自选";
    ASSERT_TRUE(SaveRptTemplate(chosen, file));

    RptReport r(SampleReportTemplate());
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
    RptReport other(SampleReportTemplate());
    EXPECT_FALSE(LoadSlotTemplate(other, "零售收银", "2"));
}

TEST(ReportTemplate, DesignerRulesKeepNamesUniqueAndObjectsInside)
{
    RptDesignDoc doc(SampleReportTemplate());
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
