#pragma once
// A style for the label prints: "A100" 衬衫甲 with three colours, its size
// row (group 2, sizes 1 to 3), prices 99/59, and a reader of the owner's
// label queue and of a report printed to PDF.

#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "Money.h"
#include "Report.h"
#include "TestUser.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The key row "01" of style A100 (colour 红, "01") and its colour rows "02"
// (蓝) and "03" (黑); size group 2 with sizes 1 to 3; Size3 captions "M|38".
inline void AddLabelStyle()
{
    AddGoods({"01", "A10001", "衬衫甲", "CSJ", "A10001", "1", "", "A100"});
    AddGoods({"02", "A10002", "衬衫甲", "CSJ", "A10002", "1", "", "A100"});
    AddGoods({"03", "A10003", "衬衫甲", "CSJ", "A10003", "1", "", "A100"});
    ExecuteSQL("UPDATE MMF SET KeyMatID = '01', EnglishName = 'Shirt', SizeDes = '均码', Unit = '件', "
               "RetailPrice = 59, QuotePrice = 99, Property2 = '全棉', Designer = '王工' WHERE KCode = 'A100'");
    ExecuteSQL("UPDATE MMF SET IsKey = ?, Model = '红' WHERE MatID = '01'", {GoodsRules::kYes});
    ExecuteSQL("UPDATE MMF SET Model = '蓝' WHERE MatID = '02'");
    ExecuteSQL("UPDATE MMF SET Model = '黑' WHERE MatID = '03'");
    for (const char* id : {"01", "02", "03"})
        ExecuteSQL("INSERT INTO mmfsize (MatID, SizeIndex, Size1, Size2, Size3) VALUES (?, 2, 1, 1, 1)",
                   {QString::fromLatin1(id)});
    const QList<QPair<QString, QString>> colours{{"01", "红"}, {"02", "蓝"}, {"03", "黑"}};
    for (const auto& [id, name] : colours)
        ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES ('01', ?, ?, 1)", {id, name});
    ExecuteSQL("UPDATE FormStyle SET FieldDes = 'M|38' WHERE lower(FrmID) = 'frmmatsize' AND FieldNM = 'Size3'");
}

// (Size, BarCode, Price) of owner's queue rows, in print order.
inline QList<QStringList> QueueRows(const ScopeOwner& owner = ScopeOwner::Current())
{
    QList<QStringList> rows;
    QSqlQuery q = NewQuery();
    OpenQuerySQL(q,
                 "SELECT Size, BarCode, Price, Model, Name, Property2, Property3 FROM Pos_BarCode "
                 "WHERE UsrID = ? AND ComputerName = ? ORDER BY Code, BarCode, Model",
                 {owner.UsrID, owner.ComputerName});
    while (q.next())
        rows << QStringList{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(), Money::fromVariant(q.value(2)).toString(0),
                            FieldText(q, 3).trimmed(), FieldText(q, 4).trimmed(), FieldText(q, 5).trimmed(),
                            FieldText(q, 6).trimmed()};
    return rows;
}

// The pages of a report printed to PDF, as pdftotext reads them.
inline QStringList PdfPages(const RptReport& report)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    if (!report.exportPdf(pdf))
        return {};
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(20000);
    // Wide letter spacing comes out as runs of blanks.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "))
        .split(QChar('\f'), Qt::SkipEmptyParts);
}

// The goods lists' title "货 品 档 案" (its letter spacing read back as blanks or not at all).
inline bool HasGoodsListTitle(const QString& text)
{
    return QString(text).remove(QChar(' ')).contains(QStringLiteral("货品档案"));
}

// A logged-in user and the style of AddLabelStyle; the size and barcode
// rules a test sets are put back.
class LabelStyleTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddLabelStyle();
        m_rules = {gSettings.OptSizeRule, gSettings.OptBarCodeRule};
    }
    void TearDown() override
    {
        gSettings.OptSizeRule = m_rules.value(0);
        gSettings.OptBarCodeRule = m_rules.value(1);
        LoggedInDbTest::TearDown();
    }

private:
    QStringList m_rules;
};
