#pragma once
// Read-only model over one statement with bound values, for lists and reports.
// Rows are fetched as the view scrolls. The horizontal header keeps each
// column's field name under Qt::UserRole, so grids find columns by field even
// after their titles were set.

#include "SqlServices.h"

#include <QHash>
#include <QSqlQueryModel>

class SqlListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit SqlListModel(QObject* parent = nullptr);

    // Runs the statement on the current session. A failure is reported the way
    // OpenQuerySQL reports it and leaves the model empty; returns false then.
    bool open(const QString& sql, const SqlParams& params = {});
    // Runs the last statement again.
    bool reopen();
    const QString& statement() const { return m_sql; }
    const SqlParams& params() const { return m_params; }

    // Fetches every remaining row (totals and exports need them all).
    void fetchAll();

    // Decimals shown for a numeric field (amounts 2, prices 4); default 2.
    void setFieldDecimals(const QString& field, int decimals);

    int fieldColumn(const QString& field) const;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString m_sql;
    SqlParams m_params;
    QHash<QString, int> m_decimals; // lower-case field -> decimals
};
