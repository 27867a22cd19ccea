/*
 * Builds the built-in print templates in code: each public function picks a dataset name and its
 * columns or lines, and hands them to one of the shared helpers. Lists go through goodsList, which
 * lays columns side by side in a header band and a data band. Labels go through label, which
 * stacks objects downwards and ends in onePerPage; Tag stacks its own texts and calls onePerPage
 * directly. Nothing here reads data: fields stand in the texts as [Field], so the dataset printed
 * under that name has to supply them.
 */
#include "GoodsReports.h"

#include "ReportTables.h"

#include <QList>
#include <QPair>

namespace GoodsReports {

namespace {

// Alignment bits with the values of Qt::AlignLeft, AlignRight, AlignHCenter and AlignVCenter; one
// horizontal bit is or-ed with kVCenter.
constexpr int kLeft = 0x0001, kRight = 0x0002, kHCenter = 0x0004, kVCenter = 0x0080;

// One list column, with its width in the units of the title's 190. The pointers are kept, not
// copied, so title and field must be string literals; title may be Chinese (read as UTF-8), field
// must be plain ASCII (read as Latin-1).
struct Column {
    const char* title;
    const char* field;
    double width;
    bool number;
};

// "货 品 档 案" over the columns, one row per record, page n/m, operator and date below.
RptTemplate goodsList(const QString& dataset, const QList<Column>& columns)
{
    RptBand title = RptMakeBand(RptBandType::ReportTitle, QStringLiteral("Title"), 14);
    title.objects << RptTextObject(QStringLiteral("Title"), QStringLiteral("货 品 档 案"), {0, 0, 190, 12}, 18, true,
                          kHCenter | kVCenter);
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Rows"), 6, dataset);
    // x runs along the row and is shared by heading and cell, so both bands keep the same column
    // edges. Both column sets used here add up to 180, within the 190 of the title; a wider column
    // has to be paid for by another one.
    double x = 0;
    int n = 1;
    for (const Column& c : columns) {
        // n keeps the object names distinct within the template: Title1 and Memo1 for the first
        // column, Title2 and Memo2 for the next. The number also sets them apart from the plain
        // "Title" of the heading.
        RptObject head = RptTextObject(QStringLiteral("Title%1").arg(n), QString::fromUtf8(c.title), {x, 0, c.width, 7}, 9,
                              true, kHCenter | kVCenter);
        head.frames = FrameAll;
        header.objects << head;
        // A number column asks for the |0 format and is set to the right, so MaxStock becomes
        // [MaxStock|0]; a text column stays [KCode] and is set to the left.
        const QString expr = c.number ? QStringLiteral("[%1|0]") : QStringLiteral("[%1]");
        RptObject cell = RptTextObject(QStringLiteral("Memo%1").arg(n), expr.arg(QString::fromLatin1(c.field)),
                              {x, 0, c.width, 6}, 9, false, (c.number ? kRight : kLeft) | kVCenter);
        cell.frames = FrameAll;
        rows.objects << cell;
        x += c.width;
        ++n;
    }
    RptBand footer = RptMakeBand(RptBandType::PageFooter, QStringLiteral("Footer"), 8);
    footer.objects << RptTextObject(QStringLiteral("PageNo"), QStringLiteral("[PAGE#]/[TOTALPAGES]"), {0, 1, 40, 6})
                   << RptTextObject(QStringLiteral("Operator"), QStringLiteral("操作员："), {70, 1, 50, 6})
                   << RptTextObject(QStringLiteral("PrintDate"), QStringLiteral("打印日期：[DATE]"), {130, 1, 60, 6}, 9, false,
                           kRight | kVCenter);
    return RptOnePageTemplate(QStringLiteral("货品档案"), {title, header, rows, footer});
}

// Shared by StyleList and ColourList, so both datasets must carry these fields. The list is built
// on the first call and handed out by reference.
const QList<Column>& styleColumns()
{
    static const QList<Column> columns{
        {"款号", "KCode", 22, false},      {"款名", "Name", 36, false},          {"颜色", "Model", 18, false},
        {"货品分类", "SeriesName", 22, false}, {"品牌", "Model1", 18, false},     {"最高库存", "MaxStock", 17, true},
        {"最低库存", "SafeStock", 17, true},   {"当前库存", "LocateQty", 17, true}, {"单位", "Unit", 13, false}};
    return columns;
}

// A page per record: paper of width x height mm with 2 mm margins and one
// data band filling it.
RptTemplate onePerPage(const QString& title, const QString& dataset, double width, double height,
                       const QList<RptObject>& objects)
{
    RptPage page;
    page.width = width;
    page.height = height;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 2;
    // The band takes the paper height less the two 2 mm margins, 36 mm for a 40 mm label. Being as
    // tall as the printable area it leaves no room for a second record, which is what gives each
    // record its own page.
    RptBand b = RptMakeBand(RptBandType::MasterData, QStringLiteral("Label"), height - 4, dataset);
    b.fixedHeight = true;  // the record's paper
    b.objects = objects;
    return RptOnePageTemplate(title, {b}, page);
}

// A 60 x 40 mm label: the name, a barcode, the lines (caption + expression)
// and "￥" + the price.
RptTemplate label(const QString& dataset, const QString& barcode, const QList<QPair<QString, QString>>& lines,
                  const QString& price)
{
    QList<RptObject> objects;
    objects << RptTextObject(QStringLiteral("Name"), QStringLiteral("[Name]"), {0, 0, 56, 5}, 9, true);
    RptObject bar;
    bar.kind = RptObjectKind::Barcode;
    bar.name = QStringLiteral("BarCode");
    bar.barcodeType = QStringLiteral("AUTO");  // EAN/UPC where the code is one, so retail scanners read it
    bar.text = barcode;
    bar.rect = {0, 5, 56, 10};
    objects << bar;
    // Lines start just below the barcode, which ends at 15.5 less half a millimetre. Four lines
    // bring y to 15.5 + 4 x 3.6 = 29.9 and the price ends at 34.9, inside the 36 mm band; a fifth
    // would push it to 38.5 and past the band.
    double y = 15.5;
    int n = 1;
    for (const auto& [caption, value] : lines) {
        // Caption and expression are joined into one text, so either may be empty: an empty
        // caption prints the bare value, an empty value the bare caption.
        objects << RptTextObject(QStringLiteral("Line%1").arg(n++), caption + value, {0, y, 56, 3.6}, 8);
        y += 3.6;
    }
    objects << RptTextObject(QStringLiteral("Price"), QStringLiteral("￥") + price, {0, y, 56, 5}, 10, true);
    return onePerPage(QStringLiteral("条码"), dataset, 60, 40, objects);
}

} // namespace

RptTemplate StyleList()
{
    return goodsList(kList, styleColumns());
}

RptTemplate ColourList()
{
    return goodsList(kColours, styleColumns());
}

// 尺码 has a caption only, since a row of the goods list stands for no single size; the English name
// goes without a caption. These four lines are as many as the paper holds.
RptTemplate Label()
{
    return label(kList, QStringLiteral("[BarCode]"),
                 {{QStringLiteral("款号："), QStringLiteral("[KCode]")},
                  {QStringLiteral("颜色："), QStringLiteral("[Model]")},
                  {QStringLiteral("尺码："), QString()},
                  {QString(), QStringLiteral("[EnglishName]")}},
                 QStringLiteral("[RetailPrice|2]"));
}

// No text refers to a field, so the dataset decides only how many tags print: one identical tag
// for each of its rows.
RptTemplate Tag(const QString& dataset)
{
    // Sample texts of our own; a shop designs its tag from this one.
    const QList<QPair<QString, double>> lines{
        {QStringLiteral("品牌：示例品牌"), 9},
        {QStringLiteral("合 格"), 16},
        {QStringLiteral("本产品经检验合格"), 8},
        {QStringLiteral("质量等级：合格品"), 8},
        {QStringLiteral("检验员：01"), 8},
        {QStringLiteral("制造商：示例服饰有限公司"), 8},
        {QStringLiteral("地址：示例市示例路1号"), 8},
        {QStringLiteral("电话：000-00000000"), 8},
        {QStringLiteral("传真：000-00000000"), 8},
    };
    QList<RptObject> objects;
    double y = 2;
    int n = 1;
    for (const auto& [line, size] : lines) {
        // Texts above 10 points get a 12 mm box and bold type, the rest 6 mm. With a gap of 2
        // after each, eight small lines and one large one end at 78 mm of the 86 mm available, so
        // one more small line would just fit.
        const double h = size > 10 ? 12 : 6;
        objects << RptTextObject(QStringLiteral("Tag%1").arg(n++), line, {0, y, 46, h}, size, size > 10, kHCenter | kVCenter);
        y += h + 2;
    }
    return onePerPage(QStringLiteral("吊牌"), dataset, 50, 90, objects);
}

// Reads the queue's own fields: the price is Price there, not RetailPrice as in the goods list,
// and the size is filled in for each row.
RptTemplate LabelBatch()
{
    return label(kQueue, QStringLiteral("[BarCode]"),
                 {{QStringLiteral("款号："), QStringLiteral("[Code]")},
                  {QStringLiteral("尺码："), QStringLiteral("[Size]")},
                  {QStringLiteral("颜色："), QStringLiteral("[Model]")}},
                 QStringLiteral("[Price|2]"));
}

// The columns differ from styleColumns in more than order: 款号 is Code instead of KCode and 品牌 is
// Model2 instead of Model1, so the two sets cannot be swapped.
RptTemplate GoodsList()
{
    return goodsList(kList, {{"款号", "Code", 22, false},
                             {"款名", "Name", 36, false},
                             {"颜色", "Model", 18, false},
                             {"品牌", "Model2", 18, false},
                             {"单位", "Unit", 13, false},
                             {"货品系列", "SeriesName", 22, false},
                             {"最高库存", "MaxStock", 17, true},
                             {"订货点", "OrdPoint", 17, true},
                             {"安全库存", "SafeStock", 17, true}});
}

RptTemplate ListLabel()
{
    return label(kList, QStringLiteral("[BarCode]"),
                 {{QStringLiteral("款号："), QStringLiteral("[Code]")},
                  {QStringLiteral("英文名："), QStringLiteral("[EnglishName]")},
                  {QStringLiteral("规格："), QStringLiteral("[Model]")}},
                 QStringLiteral("[RetailPrice|2]"));
}

// Same fields as LabelBatch, but Model is captioned 规格 and not 颜色.
RptTemplate ListLabelRun()
{
    return label(kQueue, QStringLiteral("[BarCode]"),
                 {{QStringLiteral("款号："), QStringLiteral("[Code]")},
                  {QStringLiteral("尺码："), QStringLiteral("[Size]")},
                  {QStringLiteral("规格："), QStringLiteral("[Model]")}},
                 QStringLiteral("[Price|2]"));
}

} // namespace GoodsReports
