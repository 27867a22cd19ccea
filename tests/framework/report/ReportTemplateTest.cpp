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
    // A round trip through a real file: a property that the writer or the reader drops makes the
    // comparison of the whole template below fail.
    ASSERT_TRUE(SaveRptTemplate(SampleReportTemplate(), file));
    RptTemplate back;
    QString error;
    ASSERT_TRUE(LoadRptTemplate(file, back, &error)) << error.toStdString();
    EXPECT_EQ(back, SampleReportTemplate());
}

TEST(ReportTemplate, DamagedFilesAreRefused)
{
    QTemporaryDir dir;
    // From left to right: no content, broken JSON, a foreign format mark, a template without
    // pages, and a band of an unknown type. The last two are well-formed JSON, so the reader has
    // to check the meaning and not only the syntax.
    const QList<QByteArray> bad = {"", "{", "{\"format\":\"other\"}", "{\"format\":\"kovi-report\",\"pages\":[]}",
                                   "{\"format\":\"kovi-report\",\"pages\":[{\"bands\":[{\"type\":\"nosuch\"}]}]}"};
    for (const QByteArray& content : bad) {
        // The target starts as a full template and not an empty one, so a reader that writes into
        // it before it finds the error is caught by the comparison below.
        RptTemplate t = SampleReportTemplate();
        QString error;
        EXPECT_FALSE(RptTemplateFromJson(content, t, &error)) << content.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(t, SampleReportTemplate());  // left as it was
    }
    // The same rule one level up: a report whose file can't be loaded keeps the layout it was
    // constructed with.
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
    // The path is kept as it was given, without the extension. The key ends in the caption plus
    // suffix, and the value inside it is named after the caption.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\PrintFile\\零售收银", "零售收银"),
              dir.filePath("mine"));
    ASSERT_TRUE(LoadSlotTemplate(r, "零售收银"));
    EXPECT_EQ(r.templ().title, "自选");
    // The stored "mine" has become "mine.kvr" here, so the extension is added when the slot is
    // loaded and not when it is written.
    EXPECT_EQ(r.fileName(), file);

    // A variant suffix is a slot of its own.
    RptReport other(SampleReportTemplate());
    EXPECT_FALSE(LoadSlotTemplate(other, "零售收银", "2"));
}

TEST(ReportTemplate, SlotsUnderAFolderOfTheirOwn)
{
    const QString base = gSettings.RegBasePath;
    struct Case { const char* caption; const char* suffix; const char* folder; QString key; };
    // A slot key is base path, folder, then caption and suffix joined without a separator: "配货单"
    // with "2" gives "配货单2". The two 漏盘表 rows differ in the folder alone and must still give
    // different keys.
    const Case cases[] = {
        {"配货单", "2", "打印模板", base + "\\打印模板\\配货单2"},
        {"漏盘表", "", "PrintFile2", base + "\\PrintFile2\\漏盘表"},
        {"漏盘表", "", "PrintFile", base + "\\PrintFile\\漏盘表"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemplateSlotKey(c.caption, c.suffix, c.folder), c.key) << c.folder;
    // Leaving the folder out means "PrintFile", so callers that pass only a caption or a caption
    // and suffix share the slots of that folder.
    EXPECT_EQ(TemplateSlotKey("漏盘表"), base + "\\PrintFile\\漏盘表");
    EXPECT_EQ(TemplateSlotKey("漏盘表", "3"), base + "\\PrintFile\\漏盘表3");

    QTemporaryDir dir;
    // Two templates with different titles, so that the title of a loaded report tells which slot
    // it came from.
    RptTemplate chosen = SampleReportTemplate();
    chosen.title = "配货";
    ASSERT_TRUE(SaveRptTemplate(chosen, dir.filePath("supply.kvr")));
    RptTemplate plain = SampleReportTemplate();
    plain.title = "默认";
    ASSERT_TRUE(SaveRptTemplate(plain, dir.filePath("plain.kvr")));

    // A folder slot is read and loaded only through its folder.
    WriteTemplatePath("配货单", dir.filePath("supply"), "2", {}, "打印模板");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, base + "\\打印模板\\配货单2", "配货单"), dir.filePath("supply"));
    EXPECT_EQ(ReadTemplatePath("配货单", "2", {}, "打印模板"), dir.filePath("supply"));
    // The default folder must not fall back to the value just written under 打印模板. The load that
    // follows fails for the same reason and leaves the built-in title 小票.
    EXPECT_EQ(ReadTemplatePath("配货单", "2"), "");
    RptReport byDefault(SampleReportTemplate());
    EXPECT_FALSE(LoadSlotTemplate(byDefault, "配货单", "2"));
    EXPECT_EQ(byDefault.templ().title, "小票");
    RptReport byFolder(SampleReportTemplate());
    ASSERT_TRUE(LoadSlotTemplate(byFolder, "配货单", "2", {}, "打印模板"));
    EXPECT_EQ(byFolder.templ().title, "配货");

    // The default slot of the same caption is a slot of its own, read as before.
    WriteTemplatePath("配货单", dir.filePath("plain"), "2");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, base + "\\PrintFile\\配货单2", "配货单"), dir.filePath("plain"));
    RptReport again(SampleReportTemplate());
    ASSERT_TRUE(LoadSlotTemplate(again, "配货单", "2"));
    EXPECT_EQ(again.templ().title, "默认");
    // Loading into a report that already holds the other slot's template replaces it, so one
    // report object can be switched between slots.
    ASSERT_TRUE(LoadSlotTemplate(again, "配货单", "2", {}, "打印模板"));
    EXPECT_EQ(again.templ().title, "配货");

    // A value name of its own works under a folder as well.
    WriteTemplatePath("漏盘表", dir.filePath("plain"), {}, "盘点", "PrintFile2");
    // The fourth argument names the registry value. When it is empty the caption is used, so the
    // next read looks for a value 漏盘表 in the same key and finds none.
    EXPECT_EQ(ReadTemplatePath("漏盘表", {}, "盘点", "PrintFile2"), dir.filePath("plain"));
    EXPECT_EQ(ReadTemplatePath("漏盘表", {}, {}, "PrintFile2"), "");

    // The registry outlives the test. Without this removal the checks above that expect an empty
    // slot would find these values on the next run.
    RegDeleteValue(RegRoot::CurrentUser, base + "\\打印模板\\配货单2", "配货单");
    RegDeleteValue(RegRoot::CurrentUser, base + "\\PrintFile\\配货单2", "配货单");
    RegDeleteValue(RegRoot::CurrentUser, base + "\\PrintFile2\\漏盘表", "盘点");
}

TEST(ReportTemplate, DesignerRulesKeepNamesUniqueAndObjectsInside)
{
    RptDesignDoc doc(SampleReportTemplate());
    // The negative x is pulled to the band's edge while the valid y of 3 stays, so each coordinate
    // is limited on its own.
    const int memo = doc.addObject(0, RptObjectKind::Text, {-5, 3});
    EXPECT_EQ(doc.object(0, memo).name, "Memo1");
    EXPECT_EQ(doc.object(0, memo).rect.topLeft(), QPointF(0, 3));
    EXPECT_EQ(doc.object(0, doc.addObject(0, RptObjectKind::Text)).name, "Memo2");
    doc.setName(0, memo, "memo26");  // taken (names are compared without case)
    EXPECT_EQ(doc.object(0, memo).name, "Memo1");
    // The point is a target and not an offset: an offset of (-1, -1) from (0, 3) would end at (0,
    // 2), but the object lands at (0, 0).
    doc.moveObject(0, memo, {-1, -1});
    EXPECT_EQ(doc.object(0, memo).rect.topLeft(), QPointF(0, 0));
    EXPECT_TRUE(doc.isModified());
    // A save without a file name reports failure and does not choose a name. Only saveAs gives the
    // document one, completed with ".kvr", and clears the modified mark.
    EXPECT_FALSE(doc.save());  // no file name yet
    QTemporaryDir dir;
    ASSERT_TRUE(doc.saveAs(dir.filePath("new")));
    EXPECT_EQ(doc.fileName(), dir.filePath("new.kvr"));
    EXPECT_FALSE(doc.isModified());
}
