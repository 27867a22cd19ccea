/*
 * Prepares a report from a template and its named datasets, and finds the template a user has
 * assigned to a print. RptReport collects the template, datasets, memo links and withheld price
 * fields; prepare() then blanks the memos tied to withheld fields, wraps the datasets and runs the
 * engine on a copy of the template. What is to be withheld must therefore be set before prepare()
 * is called. The functions at the end store a template path per slot in the user's settings and
 * resolve it to a file.
 */
#include "Report.h"

#include "Globals.h"
#include "ListQuery.h"
#include "MsgBox.h"
#include "Registry.h"

#include <QDir>
#include <QFileInfo>

bool RptReport::loadFromFile(const QString& path, QString* error)
{
    const QString file = ResolveTemplatePath(path);
    // Loaded into a local first, so a failed load leaves the current template and file name as
    // they were.
    RptTemplate t;
    if (!LoadRptTemplate(file, t, error))
        return false;
    m_template = t;
    m_fileName = file;
    return true;
}

void RptReport::setDataset(const QString& name, RptDatasetPtr dataset)
{
    // Names match without regard to case. A known name has its dataset replaced in its old place,
    // so no name appears twice.
    for (auto& [n, d] : m_datasets)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            d = std::move(dataset);
            return;
        }
    m_datasets.append({name, std::move(dataset)});
}

void RptReport::setWithheldFields(const QStringList& fields)
{
    m_withheld = fields;
    // Tells "withhold nothing", an empty list given on purpose, from "nobody decided", which
    // RptPrepareForUser treats differently.
    m_withheldGiven = true;
}

bool RptReport::setMemo(const QString& name, const QString& text, const QString& field)
{
    // Folded the same way as the lookup in prepare(). An empty field is recorded too, and there it
    // overrides the built-in memo table, so that memo keeps its text.
    m_memoFields.insert(name.trimmed().toLower(), field.trimmed());
    return setMemo(name, text);
}

QString RptPriceMemoField(const QString& memo)
{
    // The totals a bill print fills by name, as stored templates name them.
    static const QHash<QString, QString> fields{
        {QStringLiteral("memototal"), QStringLiteral("Total")},
        {QStringLiteral("memobigtotal"), QStringLiteral("Total")},
        {QStringLiteral("memoquotetotal"), QStringLiteral("QuoteTotal")},
        {QStringLiteral("memototalquote"), QStringLiteral("QuoteTotal")},
        {QStringLiteral("memototalretail"), QStringLiteral("RetailTotal")},
    };
    // A name not in the table gives an empty string, which prepare() reads as "shows no price".
    return fields.value(memo.trimmed().toLower());
}

namespace {

// The fields a print shows beside a withheld one that tell it again: the
// allowance (tag amount less amount) with the tag amount tells the amount,
// a batch's cost sum the costs, a promotion price the price.
const QHash<QString, QStringList>& derivedPriceFields()
{
    // Keys must be lower case, because withDerived lowers each field name before looking it up.
    static const QHash<QString, QStringList> fields{
        {QStringLiteral("total"), {QStringLiteral("QuoteTotal1"), QStringLiteral("折让金额"), QStringLiteral("总折让金额")}},
        {QStringLiteral("discount"), {QStringLiteral("折扣")}},
        {QStringLiteral("costtotal"), {QStringLiteral("SumCostTotal")}},
        {QStringLiteral("retailprice"), {QStringLiteral("促销价")}},
    };
    return fields;
}

QStringList withDerived(const QStringList& withheld)
{
    // Walks the given list and not the growing one, so a derived field brings in no further ones.
    // Withholding Total adds QuoteTotal1 and the two allowance fields.
    QStringList out = withheld;
    for (const QString& f : withheld)
        for (const QString& d : derivedPriceFields().value(f.trimmed().toLower()))
            if (!out.contains(d, Qt::CaseInsensitive))
                out << d;
    return out;
}

} // namespace

RptDocument RptReport::prepare() const
{
    QStringList withheld = withDerived(m_withheld);
    // A memo that shows a field follows the kind its dataset declares for it.
    const QStringList named = withheld;
    // Kinds are tested against the list as it stood before this loop, so a field added for one
    // dataset does not widen the test for the next. A null dataset yields no field names and is
    // never asked for a kind.
    for (const auto& [n, d] : m_datasets) {
        const QStringList fields = d ? d->fieldNames() : QStringList();
        for (int i = 0; i < fields.size(); ++i)
            if (PriceKindWithheld(d->priceKind(i), named) && !withheld.contains(fields[i], Qt::CaseInsensitive))
                withheld << fields[i];
    }
    // A copy, so clearing memos here leaves the stored template's texts in place for a later run
    // with other withheld fields.
    RptTemplate layout = m_template;
    if (!withheld.isEmpty())
        for (RptPage& page : layout.pages)
            for (RptBand& band : page.bands)
                for (RptObject& o : band.objects) {
                    if (o.kind != RptObjectKind::Text)
                        continue;
                    const QString key = o.name.trimmed().toLower();
                    // A link made through setMemo comes before the built-in names, even when its
                    // field is empty.
                    const QString field = m_memoFields.contains(key) ? m_memoFields.value(key) : RptPriceMemoField(key);
                    if (!field.isEmpty() && withheld.contains(field, Qt::CaseInsensitive))
                        o.text.clear();
                }
    RptEngine engine(layout);
    for (const auto& [n, d] : m_datasets)
        engine.addDataset(n, WithheldFields(d, withheld));
    RptDocument doc = engine.prepare();
    if (!title.isEmpty())
        doc.title = title;
    // Once per run, however many labels carry the code.
    if (!doc.unprintableBarcodes.isEmpty())
        ShowMsgBox(QStringLiteral("条码") + doc.unprintableBarcodes.join(QStringLiteral("、")) +
                   QStringLiteral("太长,标签上无法打印可扫描的条码!"));
    return doc;
}

RptDocument RptPrepareForUser(const RptReport& report)
{
    if (report.withheldFieldsGiven() || gLogin.IsSuperUser)
        return report.prepare();
    // With no decision made, a user who is not a super user gets every price field withheld. This
    // is set on a copy, so the caller's report stays undecided.
    RptReport untold = report;
    untold.setWithheldFields(AllPriceFields());
    return untold.prepare();
}

bool RptReport::exportPdf(const QString& fileName, QString* error) const
{
    return RptExportPdf(prepare(), fileName, error);
}

QString TemplateSlotKey(const QString& caption, const QString& suffix, const QString& folder)
{
    return gSettings.RegBasePath + QLatin1Char('\\') + folder + QLatin1Char('\\') + caption + suffix;
}

QString ReadTemplatePath(const QString& caption, const QString& suffix, const QString& valueName,
                         const QString& folder)
{
    // A blank value name means the caption names the value. WriteTemplatePath uses the same rule,
    // and the two must agree or a saved path is not found again.
    return RegReadString(RegRoot::CurrentUser, TemplateSlotKey(caption, suffix, folder),
                         valueName.isEmpty() ? caption : valueName)
        .trimmed();
}

void WriteTemplatePath(const QString& caption, const QString& path, const QString& suffix, const QString& valueName,
                       const QString& folder)
{
    RegWriteString(RegRoot::CurrentUser, TemplateSlotKey(caption, suffix, folder),
                   valueName.isEmpty() ? caption : valueName, path);
}

QString ResolveTemplatePath(const QString& path)
{
    QString file = path.trimmed();
    // Returned early, since joining an empty name to the template folder would give a path that
    // names no template.
    if (file.isEmpty())
        return file;
    // A relative path that exists from the working directory is kept; otherwise it is taken from
    // the template folder.
    if (QFileInfo(file).isRelative() && !QFileInfo::exists(file))
        file = QDir(RptTemplateFolder()).filePath(file);
    // Comes after the folder step so the existence test sees the final place. A bare "invoice"
    // gains the suffix unless a file of just that name exists, while "invoice.old" is left alone.
    if (QFileInfo(file).suffix().isEmpty() && !QFileInfo::exists(file))
        file += QLatin1Char('.') + QLatin1String(RptFileSuffix);
    return file;
}

bool LoadSlotTemplate(RptReport& report, const QString& caption, const QString& suffix, const QString& valueName,
                      const QString& folder)
{
    const QString path = ReadTemplatePath(caption, suffix, valueName, folder);
    // False covers both an unassigned slot and a template that fails to load, and in either case
    // the report keeps the template it had.
    return !path.isEmpty() && report.loadFromFile(path);
}
