#pragma once
// Rows of named fields a report prints. Reports read from memory: a query is
// read once when the report is prepared, so no shared work table is needed and
// two workstations never print each other's rows.

#include "PriceKinds.h"
#include "SqlServices.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

class QAbstractItemModel;

class RptDataset {
public:
    virtual ~RptDataset() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // Field index by name without regard to case; -1 when unknown.
    int fieldIndex(const QString& name) const;
    virtual QVariant value(int row, int field) const = 0;
    QVariant value(int row, const QString& field) const;
    // What the field tells about prices, as the dataset's maker declared it.
    virtual PriceKind priceKind(int field) const
    {
        Q_UNUSED(field);
        return PriceKind::None;
    }
    // Whether the field is withheld from the user: it reads empty, and so
    // does every total of it.
    virtual bool withheld(int field) const
    {
        Q_UNUSED(field);
        return false;
    }
};

// A table held in memory; also what the other adapters read into.
class RptTableDataset : public RptDataset {
public:
    RptTableDataset() = default;
    explicit RptTableDataset(QStringList fields) : m_fields(std::move(fields)) {}
    void setFields(const QStringList& fields) { m_fields = fields; }
    void appendRow(const QVariantList& row) { m_rows.append(row); }
    void clear() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override { return m_rows.value(row).value(field); }
    using RptDataset::value;
    // Declared by whoever makes the rows, for every field that tells a price.
    void setPriceKinds(const PriceKinds& kinds) { m_kinds = kinds; }
    const PriceKinds& priceKinds() const { return m_kinds; }
    PriceKind priceKind(int field) const override { return m_kinds.of(m_fields.value(field)); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    PriceKinds m_kinds;
};

// The rows of a statement with bound values, read on the given connection
// (the report connection by default).
class RptQueryDataset : public RptTableDataset {
public:
    // Runs the statement; false when it fails (the SQL services show and log the error).
    bool open(const QString& sql, const SqlParams& params = {}, bool reportConnection = true);
    // Reads the rows of a query that is already executed.
    void readFrom(QSqlQuery& query);
};

// The rows of an item model (top-level rows); field names are the horizontal
// header captions, values the display texts.
class RptModelDataset : public RptDataset {
public:
    explicit RptModelDataset(const QAbstractItemModel* model, int role = Qt::DisplayRole);
    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, int field) const override;
    using RptDataset::value;

private:
    const QAbstractItemModel* m_model;
    int m_role;
};

using RptDatasetPtr = std::shared_ptr<const RptDataset>;

// The rows of the statement read into memory on the report connection; null
// when it fails (told by the SQL services).
RptDatasetPtr RptStatementRows(const SqlCondition& statement);
// The same, each field under the kind kinds declares for it.
RptDatasetPtr RptStatementRows(const SqlCondition& statement, const PriceKinds& kinds);

// rows with the values of fields (names without regard to case) withheld,
// and of every field whose declared kind they withhold (PriceKindWithheld):
// those fields read empty, so no template prints what the user may not see.
// rows itself when nothing is withheld.
RptDatasetPtr WithheldFields(RptDatasetPtr rows, const QStringList& fields);
