/*
 * Prints provider envelopes from a report template whose single data band reads one provider per
 * row. The constructor sets up the layout, Open attaches the rows, SetSender fills the sender
 * lines and Preview shows the result. Call Open first and preview only when it returned true.
 */
#include "fProvEnvRpt.h"

#include "Globals.h"
#include "ReportDataset.h"
#include "fRptPreview.h"

namespace {

// Ties the band to its rows: the band in the template and the setDataset call in Open must use the
// same name.
const QString kDataset = QStringLiteral("Query1");

} // namespace

TfrmProvEnvRpt::TfrmProvEnvRpt() : Report(BuiltInTemplate())
{
    Report.title = Caption();
    // Runs after the built-in layout is in place, so that layout stays when no template is stored.
    LoadSlotTemplate(Report, Caption());
}

RptTemplate TfrmProvEnvRpt::BuiltInTemplate()
{
    RptPage page;
    page.width = 210;  // A5 turned
    page.height = 148;
    page.landscape = true;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 10;
    RptBand band;
    band.type = RptBandType::MasterData;
    band.name = QStringLiteral("Envelope");
    band.dataset = kDataset;
    // 148 - 10 - 10 = 128, the whole printable height, so a second row finds no room on the page.
    band.height = page.height - page.topMargin - page.bottomMargin;
    band.objects << RptTextObject(QStringLiteral("Zip"), QStringLiteral("[Zip]"), {4, 4, 60, 10}, 16, true)
                 << RptTextObject(QStringLiteral("Address"), QStringLiteral("[Address]"), {20, 24, 160, 10}, 12)
                 << RptTextObject(QStringLiteral("Name"), QStringLiteral("[Name]"), {30, 50, 140, 14}, 18, true)
                 << RptTextObject(QStringLiteral("LinkNM"), QStringLiteral("[LinkNM]"), {30, 66, 140, 10}, 14)
                 << RptTextObject(QStringLiteral("CompanyName"), QString(), {80, 92, 105, 8}, 10)
                 << RptTextObject(QStringLiteral("CompanyAddress"), QString(), {80, 100, 105, 8}, 10)
                 << RptTextObject(QStringLiteral("CompanyZip"), QString(), {80, 108, 105, 8}, 10);
    page.bands << band;
    RptTemplate t;
    t.title = Caption();
    t.pages << page;
    return t;
}

bool TfrmProvEnvRpt::Open(const SqlCondition& statement)
{
    auto data = std::make_shared<RptQueryDataset>();
    if (!data->open(statement.sql, statement.params))
        return false;
    Report.setDataset(kDataset, data);
    return true;
}

// The texts are found by object name, so a stored template needs these names to show a sender.
void TfrmProvEnvRpt::SetSender(bool printCompany)
{
    Report.setMemo(QStringLiteral("CompanyName"), printCompany ? gSettings.CompanyName : QString());
    Report.setMemo(QStringLiteral("CompanyAddress"), printCompany ? gSettings.CompanyAddress : QString());
    Report.setMemo(QStringLiteral("CompanyZip"), printCompany ? gSettings.CompanyZip : QString());
}

void TfrmProvEnvRpt::Preview(QWidget* parent)
{
    // An envelope holds no price.
    Report.setWithheldFields({});
    RptShowPreview(Report, parent);
}
