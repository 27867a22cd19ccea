/*
 * Prints the members that a statement yields, one envelope each or two labels across. The
 * constructor settles the template, Open then runs the statement and hands its rows to Report
 * under the dataset name the label band reads, and Preview and Design work on that same Report.
 * Open has to succeed before Preview, since the rows come from there. The kind's caption serves
 * both as title and as the key of the stored template.
 */
#include "fCustEnvPrint.h"

#include "Globals.h"
#include "ReportDataset.h"
#include "fProvEnvRpt.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QFileInfo>

namespace {

const QString kDataset = QStringLiteral("Query1");
// Open uses this order twice, for the columns of the paired table and for the source columns, so
// both stay in step. A name added here also needs a text object in BuiltInTemplate to be printed.
const QStringList kLabelFields{QStringLiteral("Zip"), QStringLiteral("Address"), QStringLiteral("Name"),
                               QStringLiteral("LinkNM")};

// The fields of one label: "Zip1" .. "LinkNM1" on the left, "...2" on the right.
QString labelField(const QString& field, int side)
{
    return field + QString::number(side);
}

} // namespace

TfrmCustEnvPrint::TfrmCustEnvPrint(Kind kind) : Report(BuiltInTemplate(kind)), m_kind(kind)
{
    Report.title = QStringLiteral("报表 - ") + Caption(kind);
    if (LoadSlotTemplate(Report, Caption(kind)))
        Report.title = QStringLiteral("报表 - ") + QFileInfo(Report.fileName()).fileName();
}

QString TfrmCustEnvPrint::Caption(Kind kind)
{
    return kind == Kind::Envelope ? QStringLiteral("套打信封") : QStringLiteral("客户信封标贴打印");
}

RptTemplate TfrmCustEnvPrint::BuiltInTemplate(Kind kind)
{
    if (kind == Kind::Envelope) {
        // The provider envelope's layout with the company's telephone and fax.
        RptTemplate t = TfrmProvEnvRpt::BuiltInTemplate();
        t.title = Caption(kind);
        t.pages[0].bands[0].objects << RptTextObject(QStringLiteral("MEMOTel"), QString(), {80, 116, 105, 8}, 10);
        return t;
    }
    // Labels: two across an A4 portrait page, six rows a page.
    RptPage page;
    page.leftMargin = page.rightMargin = 8;
    RptBand band;
    band.type = RptBandType::MasterData;
    band.dataset = kDataset;
    band.name = QStringLiteral("Labels");
    band.height = 46;
    // Half of the printable width. On a page 210 wide that is (210 - 8 - 8) / 2 = 97, so the left
    // label's texts start at x = 4 and the right one's at 101.
    const double width = (page.width - page.leftMargin - page.rightMargin) / 2;
    for (int side = 1; side <= 2; ++side) {
        const double x = (side - 1) * width + 4;
        const auto f = [side](const char* name) { return labelField(QString::fromLatin1(name), side); };
        band.objects << RptTextObject(f("Zip"), QStringLiteral("[%1]").arg(f("Zip")), {x, 3, 50, 7}, 11, true)
                     << RptTextObject(f("Address"), QStringLiteral("[%1]").arg(f("Address")), {x, 12, width - 8, 7}, 10)
                     << RptTextObject(f("Name"), QStringLiteral("[%1]").arg(f("Name")), {x, 22, width - 8, 9}, 13, true)
                     << RptTextObject(f("LinkNM"), QStringLiteral("[%1]").arg(f("LinkNM")), {x, 33, width - 8, 7}, 10);
    }
    page.bands << band;
    RptTemplate t;
    t.title = Caption(kind);
    t.pages << page;
    return t;
}

bool TfrmCustEnvPrint::Open(const SqlCondition& statement)
{
    auto rows = std::make_shared<RptQueryDataset>();
    if (!rows->open(statement.sql, statement.params))
        return false;
    if (m_kind == Kind::Envelope) {
        Report.setDataset(kDataset, rows);
        Report.setMemo(QStringLiteral("CompanyName"), gSettings.CompanyName);
        Report.setMemo(QStringLiteral("MEMOTel"),
                       QStringLiteral("电话:") + gSettings.CompanyTel + QStringLiteral("  传真:") + gSettings.CompanyFax);
        return true;
    }
    // Two members a row: the left label and the right one.
    QStringList fields;
    for (int side = 1; side <= 2; ++side)
        for (const QString& f : kLabelFields)
            fields << labelField(f, side);
    auto pairs = std::make_shared<RptTableDataset>(fields);
    QList<int> columns;
    const QStringList names = rows->fieldNames();
    for (const QString& f : kLabelFields) {
        // The first match wins, and -1 stays when the statement lacks the field; its cells are
        // then left empty instead of failing the print.
        int found = -1;
        for (int i = 0; i < names.size() && found < 0; ++i)
            if (names[i].compare(f, Qt::CaseInsensitive) == 0)
                found = i;
        columns << found;
    }
    // Steps by two: five members give the rows (0, 1), (2, 3) and (4, none), and the missing
    // right-hand label gets null values so that the row keeps its eight columns.
    for (int r = 0; r < rows->rowCount(); r += 2) {
        QVariantList row;
        for (int side = 0; side < 2; ++side)
            for (int c : columns)
                row << (r + side < rows->rowCount() && c >= 0 ? rows->value(r + side, c) : QVariant());
        pairs->appendRow(row);
    }
    Report.setDataset(kDataset, pairs);
    return true;
}

void TfrmCustEnvPrint::Preview(QWidget* parent)
{
    // An envelope holds no price.
    Report.setWithheldFields({});
    RptShowPreview(Report, parent);
}

void TfrmCustEnvPrint::Design(QWidget* parent)
{
    // An empty name means that no file was saved, and the path stored before stays as it is.
    const QString file = RptDesign(Report, parent);
    if (!file.isEmpty())
        WriteTemplatePath(Caption(m_kind), file);
}
