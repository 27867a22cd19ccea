/*
 * Streams the rows of one SQL statement into a flat list of cells and serves them to views as a
 * table. open() starts the stream and reads the first page, fetchMore() appends further pages, and
 * data() finds cell (r, c) at r * columns + c, so m_columns, m_cells and m_rows have to change
 * together. totals() adds up the cells when the stream is at its end and otherwise asks the
 * server. m_changing is raised around every announced reset or insert, so a handler cannot start
 * another page in the middle.
 */
#include "SqlListModel.h"

#include "DbSession.h"
#include "SqlServices.h"
#include "SqlText.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>

#include <stdexcept>

SqlListModel::SqlListModel(QObject* parent) : QAbstractTableModel(parent) {}

SqlListModel::~SqlListModel() = default;

// Rebuilds the column facts from m_record. It has to run after m_record is replaced and before
// readRows(), which takes the width of a row from m_columns.
void SqlListModel::prepareColumns()
{
    m_columns.clear();
    for (int c = 0; c < m_record.count(); ++c) {
        const QSqlField f = m_record.field(c);
        Column col;
        const int type = f.metaType().id();
        col.numeric = type == QMetaType::Double || type == QMetaType::Float;
        // Decimals are kept by lower-case field name, so they outlive the statement and apply
        // again whenever a later one has that field. -1 means as stored.
        col.decimals = m_decimals.value(f.name().toLower(), -1);
        m_columns << col;
    }
}

// Appends the values column by column, which gives m_cells its row-major order. m_rows is left
// alone: the caller adds the returned count when the view may see the rows.
int SqlListModel::readRows(int n, QList<QVariant>& into)
{
    const int cols = int(m_columns.size());
    return m_stream.read(n, [&](const QSqlQuery& q) {
        for (int c = 0; c < cols; ++c)
            into.append(q.value(c));
    });
}

bool SqlListModel::open(const QString& sql, const SqlParams& params)
{
    m_changing = true;
    beginResetModel();
    m_stream.stop();
    // Copied before m_record is replaced below, to decide whether the header titles still fit.
    const QSqlRecord previous = m_record;
    m_sql = sql;
    m_params = params;
    // The whole statement belongs to the statement being replaced. Kept, it would make totals()
    // describe other rows than the list shows.
    m_wholeSql.clear();
    m_wholeParams.clear();
    m_cells.clear();
    m_rows = 0;
    m_totals = ListTotals();
    m_totalsRun = false;
    m_totalsColumns.clear();
    const bool ok = m_stream.start(sql, params, FirstPage);
    m_record = m_stream.record();
    // Titles set on the header stay while the columns stay the same.
    bool sameColumns = previous.count() == m_record.count();
    for (int c = 0; sameColumns && c < m_record.count(); ++c)
        sameColumns = previous.fieldName(c).compare(m_record.fieldName(c), Qt::CaseInsensitive) == 0;
    if (!sameColumns)
        m_header.clear();
    prepareColumns();
    if (ok)
        m_rows = readRows(FirstPage, m_cells);
    endResetModel();
    m_changing = false;
    return ok;
}

bool SqlListModel::reopen()
{
    // Copies, because open() clears both members.
    const QString wholeSql = m_wholeSql;
    const SqlParams wholeParams = m_wholeParams;
    // open() receives references to this object's own members here. It assigns them to themselves
    // before anything else touches them; clearing m_sql or m_params first would lose the
    // statement.
    const bool ok = open(m_sql, m_params);
    setWholeStatement(wholeSql, wholeParams);
    return ok;
}

void SqlListModel::setWholeStatement(const QString& sql, const SqlParams& params)
{
    m_wholeSql = sql;
    m_wholeParams = params;
}

// Leaves m_decimals as it is, so the decimals set by field still hold for the next statement
// opened.
void SqlListModel::clear()
{
    m_changing = true;
    beginResetModel();
    m_stream.stop();
    m_sql.clear();
    m_params.clear();
    m_wholeSql.clear();
    m_wholeParams.clear();
    m_record = QSqlRecord();
    m_columns.clear();
    m_cells.clear();
    m_rows = 0;
    m_header.clear();
    m_totals = ListTotals();
    m_totalsRun = false;
    m_totalsColumns.clear();
    endResetModel();
    m_changing = false;
}

bool SqlListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_stream.atEnd();
}

void SqlListModel::fetchMore(const QModelIndex& parent)
{
    // Asked from a handler of our own change under way: the next ask will do.
    if (parent.isValid() || m_stream.atEnd() || m_changing)
        return;
    // The page equals the rows already held: 64 rows bring 64 more, then 128, then 256, so the
    // list doubles until a page reaches 32768.
    const int page = std::clamp(m_rows, FirstPage, MaxPage);
    // Rows are read behind the last row shown (data() does not reach them)
    // before the view hears how many came.
    const int got = readRows(page, m_cells);
    // An insert of no rows must not be announced: its last row would lie before its first.
    if (got == 0)
        return;
    m_changing = true;
    // Both ends are inclusive: with 64 rows held and 64 read, the new rows are 64 to 127.
    beginInsertRows(QModelIndex(), m_rows, m_rows + got - 1);
    m_rows += got;
    endInsertRows();
    m_changing = false;
}

void SqlListModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

const ListTotals& SqlListModel::totals(const QList<int>& sumColumns)
{
    // Starts from the columns summed before, so asking for one more column keeps the earlier sums
    // in the result. Columns out of range and duplicates are dropped.
    QList<int> wanted = m_totalsColumns;
    for (int c : sumColumns)
        if (c >= 0 && c < m_record.count() && !wanted.contains(c))
            wanted << c;
    // wanted only ever grows from m_totalsColumns, so an equal size means that nothing new was
    // asked for.
    if (m_totalsRun && wanted.size() == m_totalsColumns.size())
        return m_totals;
    // Noted before the attempt, so a failed aggregate is not repeated at each call. The result
    // with ok false stands until a new column is asked for or the statement is opened again.
    m_totalsRun = true;
    m_totalsColumns = wanted;
    m_totals = ListTotals();
    // A statement that failed to open was reported once; it is not run again.
    if (m_columns.isEmpty() || !CurrentSession())
        return m_totals;
    // A result read whole (a short one) is totalled from its rows, each value
    // as Money reads it: the same sums, without running the statement again.
    if (m_stream.atEnd()) {
        try {
            // Summed into a local value: an overflow halfway leaves m_totals empty for the
            // server's answer instead of partly filled.
            ListTotals whole;
            whole.ok = true;
            whole.rows = m_rows;
            const int columns = int(m_columns.size());
            for (int c : wanted) {
                Money sum;
                for (int r = 0; r < m_rows; ++r)
                    sum += Money::fromVariant(m_cells.at(r * columns + c));
                whole.sums[c] = sum;
            }
            m_totals = whole;
            return m_totals;
        } catch (const std::overflow_error&) {
            // beyond Money's range: the server adds it
        }
    }
    // Each value counts rounded to four decimals, as Money reads it. SQLite
    // adds a column of decimals in floating point, so there each value is
    // summed as a whole number of 1/10,000 units, which it adds exactly;
    // PostgreSQL adds numerics exactly.
    DbSession& session = RequireSession();
    // The count comes first, so the sum of wanted[i] is column i + 1 of the result.
    QStringList select{QStringLiteral("COUNT(*)")};
    for (int c : wanted) {
        const QString field = session.db().driver()->escapeIdentifier(m_record.fieldName(c), QSqlDriver::FieldName);
        // A NUMERIC column of at most four decimals is already what Money reads.
        const int scale = m_record.field(c).precision();
        // A negative or larger scale goes through the rounding form below, so a value with more
        // decimals still counts as Money reads it.
        const bool exactAlready = session.isPostgres() && m_record.field(c).metaType().id() == QMetaType::Double
                                  && m_record.field(c).typeID() == 1700 && scale >= 0 && scale <= 4;
        if (exactAlready)
            select << QStringLiteral("SUM(q.%1)").arg(field);
        else if (session.isPostgres())
            select << QStringLiteral("SUM(ROUND(CAST(q.%1 AS NUMERIC), 4))").arg(field);
        else
            select << QStringLiteral("SUM(CAST(ROUND(CAST(q.%1 AS NUMERIC) * %2) AS BIGINT))").arg(field).arg(Money::Scale);
    }
    // The list's order costs a sort or an index walk and changes no sum.
    const bool whole = !m_wholeSql.isEmpty();
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) q")
                            .arg(select.join(QStringLiteral(", ")), WithoutTrailingOrderBy(whole ? m_wholeSql : m_sql));
    QSqlQuery q(session.db());
    q.setForwardOnly(true);
    // The bound values have to come from the same pair as the text chosen above, since the two
    // statements may take different parameters.
    if (!OpenQuerySQL(q, sql, whole ? m_wholeParams : m_params) || !q.next())
        return m_totals;
    m_totals.ok = true;
    m_totals.rows = q.value(0).toLongLong();
    // PostgreSQL returns a decimal amount, SQLite a count of 1/10,000 units: 12.34 comes back as
    // 123400.
    for (int i = 0; i < wanted.size(); ++i)
        m_totals.sums[wanted[i]] = session.isPostgres() ? Money::fromVariant(q.value(i + 1))
                                                        : Money::fromUnits(q.value(i + 1).toLongLong());
    return m_totals;
}

void SqlListModel::setFieldDecimals(const QString& field, int decimals)
{
    // Remembered even when the present statement lacks the field; prepareColumns() picks it up at
    // a later open().
    m_decimals[field.toLower()] = decimals;
    const int c = m_record.indexOf(field);
    if (c >= 0 && c < m_columns.size())
        m_columns[c].decimals = decimals;
}

int SqlListModel::fieldColumn(const QString& field) const
{
    return m_record.indexOf(field);
}

int SqlListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SqlListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const QVariant& v = m_cells.at(qsizetype(index.row()) * m_columns.size() + index.column());
    if (role == Qt::EditRole)
        return v;
    const Column& col = m_columns.at(index.column());
    // The value's own type counts too, so a double is formatted as a number even where the column
    // was not reported as one.
    const bool numeric = col.numeric || v.typeId() == QMetaType::Double;
    if (role == Qt::TextAlignmentRole)
        return int(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // Tested before the number branch, so a null amount shows as empty text and not as a figure.
    if (v.isNull())
        return QString();
    if (numeric) {
        const Money m = Money::fromVariant(v);
        return col.decimals < 0 ? m.toPlainString() : m.toString(col.decimals);
    }
    if (v.typeId() == QMetaType::QDateTime)
        return VariantText(v);
    return v.toString();
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_rows)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    const auto set = m_header.constFind(section);
    if (set != m_header.constEnd()) {
        const QVariant v = set->value(role == Qt::EditRole ? int(Qt::DisplayRole) : role);
        // An empty Qt::UserRole value falls through to the field name, so columns can still be
        // found by field.
        if (v.isValid() && !(role == Qt::UserRole && v.toString().isEmpty()))
            return v;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole)
        return m_record.fieldName(section);
    return {};
}

bool SqlListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return false;
    // Edit and display share one entry, so a title set under the default Qt::EditRole is the one
    // views paint.
    m_header[section][role == Qt::EditRole ? int(Qt::DisplayRole) : role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}
