/*
 * Feeds report rows from queries and item models through one interface of numbered, named fields.
 * A query is copied into memory by readFrom, while RptModelDataset reads its model live at each
 * call. WithheldFields puts a wrapper around any dataset that answers empty for the fields a user
 * may not see, so the code that prints needs no check of its own.
 */
#include "ReportDataset.h"

#include <QAbstractItemModel>
#include <QSqlRecord>

int RptDataset::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    // With two fields of the same name the first one wins; the other is reachable by index only.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RptDataset::value(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    return i < 0 ? QVariant() : value(row, i);
}

namespace {

class WithheldDataset : public RptDataset {
public:
    WithheldDataset(RptDatasetPtr rows, const QStringList& fields) : m_rows(std::move(rows))
    {
        // Decided once here, by name or by declared price kind, and kept by index; the source must
        // not change its field order afterwards.
        const QStringList names = m_rows->fieldNames();
        for (int i = 0; i < names.size(); ++i)
            m_withheld << (fields.contains(names[i], Qt::CaseInsensitive) ||
                           PriceKindWithheld(m_rows->priceKind(i), fields));
    }
    int rowCount() const override { return m_rows->rowCount(); }
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    QVariant value(int row, int field) const override
    {
        return m_withheld.value(field) ? QVariant() : m_rows->value(row, field);
    }
    using RptDataset::value;
    PriceKind priceKind(int field) const override { return m_rows->priceKind(field); }
    // Asks the source too, so wrapping an already wrapped dataset adds to the withheld fields and
    // never frees one.
    bool withheld(int field) const override { return m_withheld.value(field) || m_rows->withheld(field); }

private:
    RptDatasetPtr m_rows;
    QList<bool> m_withheld;
};

} // namespace

RptDatasetPtr WithheldFields(RptDatasetPtr rows, const QStringList& fields)
{
    if (!rows || fields.isEmpty())
        return rows;
    return std::make_shared<WithheldDataset>(std::move(rows), fields);
}

bool RptQueryDataset::open(const QString& sql, const SqlParams& params, bool reportConnection)
{
    // Old rows go before the statement runs, so a failed one cannot leave them to be printed.
    clear();
    QSqlQuery q;
    const bool ok = reportConnection ? OpenADOQuerySQL(q, sql, params) : OpenQuerySQL(q, sql, params);
    if (!ok)
        return false;
    readFrom(q);
    return true;
}

void RptQueryDataset::readFrom(QSqlQuery& query)
{
    clear();
    // The names come from the record, so a result without rows still has its fields.
    const QSqlRecord rec = query.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    setFields(fields);
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << query.value(i);
        appendRow(row);
    }
}

// The model is not owned and must outlive the dataset.
RptModelDataset::RptModelDataset(const QAbstractItemModel* model, int role) : m_model(model), m_role(role) {}

int RptModelDataset::rowCount() const { return m_model ? m_model->rowCount() : 0; }

QStringList RptModelDataset::fieldNames() const
{
    QStringList names;
    if (!m_model)
        return names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return names;
}

QVariant RptModelDataset::value(int row, int field) const
{
    if (!m_model)
        return {};
    return m_model->data(m_model->index(row, field), m_role);
}

RptDatasetPtr RptStatementRows(const SqlCondition& statement)
{
    auto rows = std::make_shared<RptQueryDataset>();
    // Null marks a failed statement; one that finds nothing gives a dataset with no rows.
    return rows->open(statement.sql, statement.params) ? rows : nullptr;
}

RptDatasetPtr RptStatementRows(const SqlCondition& statement, const PriceKinds& kinds)
{
    auto rows = std::make_shared<RptQueryDataset>();
    // Opening replaces fields and rows but leaves the kinds, so they may be set first.
    rows->setPriceKinds(kinds);
    return rows->open(statement.sql, statement.params) ? rows : nullptr;
}
