#pragma once
// Read-only model over one statement with bound values, for lists and reports.
// Rows are fetched in pages as the view scrolls, so opening costs one page
// whatever the size of the result, and memory holds the rows reached plus one
// page. On PostgreSQL the statement runs as a cursor on a connection of the
// list's own (opened with the session's settings), because the driver would
// otherwise read the whole result at once and the server would plan for the
// whole result; inside an open transaction the session's connection runs it,
// so the list sees the unit's own rows.
// The horizontal header keeps each column's field name under Qt::UserRole, so
// grids find columns by field even after their titles were set.
// Footer totals and the row count come from one aggregate statement over the
// same statement (totals()), never from a part of the rows fetched; a result
// read whole is totalled from its rows.

#include "Money.h"
#include "RowStream.h"
#include "SqlServices.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

struct ListTotals {
    bool ok = false;      // false when the aggregate failed (the footer stays empty)
    qint64 rows = 0;      // COUNT(*) of the statement
    QHash<int, Money> sums; // model column -> exact sum
};

class SqlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SqlListModel(QObject* parent = nullptr);
    ~SqlListModel() override;

    // Runs the statement on the current session. A failure is reported the way
    // OpenQuerySQL reports it and leaves the model empty; returns false then.
    bool open(const QString& sql, const SqlParams& params = {});
    // Runs the last statement again.
    bool reopen();
    // The same rows as the statement, read in the order quickest for reading
    // them all: the totals run it instead. Set after open(), which forgets it.
    void setWholeStatement(const QString& sql, const SqlParams& params);
    // Closes the statement and empties the model.
    void clear();
    const QString& statement() const { return m_sql; }
    const SqlParams& params() const { return m_params; }
    QSqlRecord record() const { return m_record; }

    // Fetches every remaining row (exports and prints need them all).
    void fetchAll();
    // Statements opened later are planned for reading every row (see RowStream).
    void setWholeResultPlan(bool whole) { m_stream.setWholeResultPlan(whole); }
    // Statements opened later are planned for their first page (see RowStream).
    void setFirstPagePlan(bool firstPage) { m_stream.setFirstPagePlan(firstPage); }
    // True when every row of the statement is in the model.
    bool fetchedAll() const { return m_stream.atEnd(); }

    // The row count and exact sums of the given model columns over the whole
    // statement, by one aggregate run once per open (again only when a column
    // not summed yet is asked for), or from the rows when all are read.
    const ListTotals& totals(const QList<int>& sumColumns = {});

    // Decimals shown for a numeric field (amounts 2, prices 4); default: as stored.
    void setFieldDecimals(const QString& field, int decimals);

    int fieldColumn(const QString& field) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // Rows of the first page, about a screen (the view asks for more while its
    // last row shows); each later page is as large as what is already fetched
    // (up to MaxPage), so a scroll to the end takes few round trips and few
    // repaints.
    static constexpr int FirstPage = 64;
    static constexpr int MaxPage = 32768;

private:
    struct Column {
        bool numeric = false;
        int decimals = -1;
    };
    // Reads up to n rows onto the end of into; returns how many came.
    int readRows(int n, QList<QVariant>& into);
    void prepareColumns();

    QString m_sql;
    SqlParams m_params;
    QString m_wholeSql;
    SqlParams m_wholeParams;
    RowStream m_stream;
    bool m_changing = false;                // a reset or insert is being announced
    QSqlRecord m_record;
    QList<Column> m_columns;
    QList<QVariant> m_cells;                // row-major, m_record.count() per row
    int m_rows = 0;
    QHash<QString, int> m_decimals;         // lower-case field -> decimals
    QHash<int, QHash<int, QVariant>> m_header; // section -> role -> value
    ListTotals m_totals;
    bool m_totalsRun = false;
    QList<int> m_totalsColumns;
};
