#include "BillNumbering.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "IniLog.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "SystemParams.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Takes the table's numbering row until the current transaction ends: on
// SQLite a draw inside a unit, on PostgreSQL the short unit of a draw aside.
void lockTable(const QString& table)
{
    if (!InDbTrans() || !IsKnownTable(QStringLiteral("BillNoLock")))
        return;
    ExecuteSQL(RequireSession().dialect().upsert(QStringLiteral("BillNoLock"), {QStringLiteral("TableName")},
                                                 {QStringLiteral("TableName"), QStringLiteral("Draws")},
                                                 QStringLiteral("Draws = BillNoLock.Draws + 1")),
               {table.toUpper(), 1});
}

[[noreturn]] void refuse(const QString& message)
{
    ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
    throw NumberingRefused(message);
}

QString firstSerial(int width)
{
    return QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');
}

// The numbering connection of each session that draws aside: the same
// database, used only for the short units of drawing.
std::mutex asideMutex;
QHash<const DbSession*, std::shared_ptr<DbSession>>& asideSessions()
{
    static auto* sessions = [] {
        auto* map = new QHash<const DbSession*, std::shared_ptr<DbSession>>;
        DbSession::AddCloseListener([](const DbSession& closing) {
            std::shared_ptr<DbSession> aside;
            {
                std::lock_guard<std::mutex> guard(asideMutex);
                aside = asideSessions().take(&closing);
            }
            aside.reset(); // closes it, outside the lock
        });
        return map;
    }();
    return *sessions;
}

DbSession* asideSession(DbSession& main)
{
    {
        std::lock_guard<std::mutex> guard(asideMutex);
        if (const auto it = asideSessions().constFind(&main); it != asideSessions().cend())
            return it->get();
    }
    QString error;
    std::shared_ptr<DbSession> aside(DbSession::open(main.profile(), &error, QStringLiteral("numbering")));
    if (!aside)
        return nullptr;
    std::lock_guard<std::mutex> guard(asideMutex);
    asideSessions().insert(&main, aside);
    return aside.get();
}

// Inside a unit on PostgreSQL a number is drawn aside, in a short unit of its
// own on the numbering connection, so the table's numbering row is held only
// for the moment of the draw, not for the whole save or posting. The number
// is kept in BillNoDrawn with the unit's transaction id while that unit runs,
// so another workstation drawing meanwhile takes the next one; once the unit
// has ended its number is either saved in the table (and found there) or
// free again, as with a draw inside the unit: numbers stay gap-free. The
// table's unique key stays the last guard (a number typed by hand in a unit
// still running). SQLite has one writer at a time: it draws inside the unit.
bool drawsAside(const QString& extraWhere)
{
    DbSession* s = CurrentSession();
    return s && s->isPostgres() && s->txDepth > 0 && extraWhere.isEmpty() &&
           IsKnownTable(QStringLiteral("BillNoDrawn"));
}

// HighestSerialCode without the check of its names: for a connection that
// has not read the catalogue (the numbering connection), after the check on
// the main one.
QString highestSerialOf(const QString& table, const QString& keyField, const QString& prefix, int width, bool exact,
                        const QString& extraWhere = QString(), const SqlParams& extraParams = {});

// The class of the advisory locks of draws aside (the first of the two keys).
constexpr int kDrawLockClass = 7113010;

// The serial of a code of the form prefix + width digits, or empty.
QString serialOf(const QString& code, const QString& prefix, int width, bool exact)
{
    const QString c = code.trimmed();
    if (!c.startsWith(prefix, Qt::CaseInsensitive))
        return QString();
    if (exact ? c.size() != prefix.size() + width : c.size() < prefix.size() + width)
        return QString();
    const QString serial = c.mid(prefix.size(), width);
    return IsDigitsOnly(serial) ? serial : QString();
}

// The next number, drawn aside: after the highest serial in use here (what
// this unit has written and not yet committed is seen only here), drawn for
// a running unit, or saved by then. Nothing when there is no numbering
// connection; empty when the serial has run out.
std::optional<QString> drawAside(const QString& table, const QString& keyField, const QString& p, int width,
                                 bool exact)
{
    DbSession& main = RequireSession();
    DbSession* aside = asideSession(main);
    if (!aside)
        return std::nullopt;
    const QString here = serialOf(HighestSerialCode(table, keyField, p, width, exact), p, width, exact);
    const QString xid = SQLFirstValue(QStringLiteral("SELECT txid_current()"));
    // A table may number two columns (vouchers: ID and KeyID).
    const QString upperTable = table.toUpper() + QLatin1Char('.') + keyField.toUpper();
    const QString prefix = p.toUpper(); // an empty one may be bound as NULL

    DbScope scope(aside);
    DbTransaction unit;
    if (!unit.started())
        throw SqlError(QStringLiteral("单据编号失败"), QString());
    // Only draws of the same prefix wait for each other: every till of a shop
    // numbers its day's sales under one prefix, the shop next door under
    // another, the back office under a third. The key is a hash of table and
    // prefix; two that meet on one key only wait, they never share a number.
    ReadPrepared(QStringLiteral("SELECT pg_advisory_xact_lock(?, hashtext(?))"),
                 {kDrawLockClass, upperTable + QLatin1Char('|') + prefix}, [](QSqlQuery&) {}, kRunError);
    // Numbers of units that have ended leave; those of running units count.
    // One statement: the delete runs whatever the read takes.
    QString highest = here;
    ReadPrepared(QStringLiteral("WITH ended AS (DELETE FROM BillNoDrawn WHERE TableName = ? "
                                "AND COALESCE(Prefix, '') = COALESCE(CAST(? AS TEXT), '') "
                                "AND COALESCE(CAST(txid_status(Xid) AS TEXT), '') <> 'in progress') "
                                "SELECT Code FROM BillNoDrawn WHERE TableName = ? "
                                "AND COALESCE(Prefix, '') = COALESCE(CAST(? AS TEXT), '') "
                                "AND COALESCE(CAST(txid_status(Xid) AS TEXT), '') = 'in progress'"),
                 {upperTable, prefix, upperTable, prefix}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         const QString s = serialOf(FieldText(q, 0), p, width, exact);
                         if (s > highest)
                             highest = s;
                     }
                 }, kRunError);
    // Read after the running units: a unit that has ended meanwhile is saved here.
    const QString there = serialOf(highestSerialOf(table, keyField, p, width, exact), p, width, exact);
    if (there > highest)
        highest = there;
    QString next = highest.isEmpty() ? firstSerial(std::max(width, 1)) : NextSerialDigits(highest);
    // A code can be drawn under another prefix too ("0" + "00001" and "" +
    // "000001"): an ended draw of it leaves here, a running one keeps it and
    // the next serial is taken.
    for (bool drawn = false; !drawn;) {
        if (next.isEmpty())
            return QString(); // told by the caller
        ExecuteSQL(QStringLiteral("DELETE FROM BillNoDrawn WHERE TableName = ? AND Code = ? "
                                  "AND COALESCE(CAST(txid_status(Xid) AS TEXT), '') <> 'in progress'"),
                   {upperTable, p + next});
        ReadPrepared(QStringLiteral("INSERT INTO BillNoDrawn (TableName, Code, Prefix, Xid) VALUES (?, ?, ?, ?) "
                                    "ON CONFLICT DO NOTHING RETURNING Code"),
                     {upperTable, p + next, prefix, xid.toLongLong()}, [&](QSqlQuery& q) { drawn = q.next(); },
                     kRunError);
        if (!drawn)
            next = NextSerialDigits(next);
    }
    if (!unit.commit())
        throw SqlError(QStringLiteral("单据编号失败"), QString());
    return p + next;
}

// The next serial after the highest code of the form prefix + width digits.
// exact: only codes of exactly that length count.
QString nextSerial(const QString& table, const QString& keyField, const QString& rawPrefix, int width, bool exact,
                   const QString& extraWhere = QString(), const SqlParams& extraParams = {})
{
    RequireColumn(table, keyField, kRunError);
    const QString p = rawPrefix.trimmed();
    if (drawsAside(extraWhere)) {
        if (const std::optional<QString> drawn = drawAside(table, keyField, p, width, exact)) {
            if (drawn->isEmpty())
                refuse(QStringLiteral("编号 %1 之后已没有%2位的流水号,不能再编号!\r\r请在系统参数设置中加大流水号长度。")
                           .arg(p + QString(std::max(width, 1), QLatin1Char('9')))
                           .arg(width));
            return *drawn;
        }
    }
    lockTable(table);
    const QString highest = HighestSerialCode(table, keyField, p, width, exact, extraWhere, extraParams);
    if (highest.isEmpty())
        return p + firstSerial(std::max(width, 1));
    const QString next = NextSerialDigits(highest.mid(p.size(), std::max(width, 1)));
    if (next.isEmpty())
        refuse(QStringLiteral("编号 %1 之后已没有%2位的流水号,不能再编号!\r\r请在系统参数设置中加大流水号长度。")
                   .arg(highest)
                   .arg(width));
    return p + next;
}

// The numbering row MatIOSysOption "001" as lower-case column -> text; empty when missing.
QHash<QString, QString> numberingRow()
{
    QHash<QString, QString> row;
    if (!IsKnownTable(QStringLiteral("MatIOSysOption")))
        return row;
    // Only the columns numbering reads: the row is wide, and read at every draw.
    static const QStringList wanted{
        "CodeRule",  "CodeLength", "ISUsedBarCode", "Model1Name", "Model2Name", "Model3Name", "CustSale",
        "Property1Name", "Property2Name", "Property3Name", "SaleRate1", "SaleRate2", "KeepTimeUnit", "POSOrderName"};
    QStringList columns;
    for (const QString& c : wanted)
        if (IsKnownColumn(QStringLiteral("MatIOSysOption"), c))
            columns << c;
    if (columns.isEmpty())
        return row;
    ReadPrepared(QStringLiteral("SELECT %1 FROM MatIOSysOption WHERE ID = ?").arg(columns.join(QStringLiteral(", "))),
                 {QStringLiteral("001")},
                 [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     for (int i = 0; i < columns.size(); ++i)
                         row.insert(columns[i].toLower(), FieldText(q, i));
                 },
                 kRunError);
    return row;
}

// The kind prefix a table takes from the numbering row; fixed prefixes as text.
QString prefixOf(const QString& table, const QHash<QString, QString>& row, const QString& fallback)
{
    static const QHash<QString, QString> columns{
        {"MATIN", "model1name"},    {"MATOUT", "model2name"},    {"MATOUTCUST", "custsale"},
        {"PO", "property1name"},    {"SO", "property2name"},     {"MATMOVE", "property3name"},
        {"PAY", "salerate1"},       {"RECEIVE", "salerate2"},    {"VOUCHER", "keeptimeunit"},
        {"BH", "posordername"},     {"SUPPLY", "model3name"},
    };
    const QString t = table.toUpper();
    if (t == QStringLiteral("AP"))
        return QStringLiteral("AP");
    if (t == QStringLiteral("CHECKBILL"))
        return QStringLiteral("CK");
    auto it = columns.constFind(t);
    if (it == columns.constEnd())
        return fallback;
    return row.value(*it);
}

// The code a warehouse puts in front of bill numbers: its CodePre, or its own
// id when that is empty. An empty locateId is the workstation's warehouse.
QString warehouseCode(const QString& locateId)
{
    const QString id = locateId.trimmed().isEmpty() ? gLogin.CurrentLocateId : locateId.trimmed();
    QString code;
    if (IsKnownColumn(QStringLiteral("Locate"), QStringLiteral("CodePre")))
        code = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), id, QStringLiteral("CodePre"))
                   .trimmed();
    return code.isEmpty() ? id : code;
}

} // namespace

QString NextSerialDigits(const QString& serial)
{
    if (serial.isEmpty() || !IsDigitsOnly(serial))
        return QString();
    QString s = serial;
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        if (s[i] != QLatin1Char('9')) {
            s[i] = QChar(s[i].unicode() + 1);
            return s;
        }
        s[i] = QLatin1Char('0');
    }
    return QString();
}

namespace {

QString highestSerialOf(const QString& table, const QString& keyField, const QString& prefix, int width, bool exact,
                        const QString& extraWhere, const SqlParams& extraParams)
{
    width = std::max(width, 1);
    // A range over the key, not LIKE: the key's index serves it on both
    // engines (a LIKE against a case-insensitive column cannot use it on
    // PostgreSQL). Every code that starts with the prefix and a full serial
    // lies in the range; what else it holds is skipped below.
    const SqlParams range{prefix + QString(width, QLatin1Char('0')),
                          prefix + QString(width, QLatin1Char('9')) + QString(QChar(0xDBFF)) + QChar(0xDFFF)};
    constexpr int batch = 16; // codes of another form are rare; the first row is the usual answer
    for (int offset = 0;; offset += batch) {
        // LIMIT and OFFSET as literals: with them bound, PostgreSQL plans the
        // statement anew at each run, which costs more than running it once
        // the table has statistics.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 <= ?%3 ORDER BY %1 DESC LIMIT %4 OFFSET %5")
                                .arg(keyField, table, extraWhere)
                                .arg(batch)
                                .arg(offset);
        QString found;
        int rows = 0;
        ReadPrepared(
            sql, range + extraParams,
            [&](QSqlQuery& q) {
                while (found.isEmpty() && q.next()) {
                    ++rows;
                    const QString c = FieldText(q, 0).trimmed();
                    if (!c.startsWith(prefix, Qt::CaseInsensitive))
                        continue;
                    const bool fits = exact ? c.size() == prefix.size() + width : c.size() >= prefix.size() + width;
                    if (fits && IsDigitsOnly(c.mid(prefix.size(), width)))
                        found = c;
                }
            },
            kRunError);
        if (!found.isEmpty() || rows < batch)
            return found;
    }
}

} // namespace

QString HighestSerialCode(const QString& table, const QString& keyField, const QString& prefix, int width, bool exact,
                          const QString& extraWhere, const SqlParams& extraParams)
{
    RequireColumn(table, keyField, kRunError);
    return highestSerialOf(table, keyField, prefix, width, exact, extraWhere, extraParams);
}

BillNumbering::BillNumbering(QDate today) : m_today(today.isValid() ? today : QDate::currentDate()) {}

QString BillNumbering::periodPart(const QDate& date)
{
    return PeriodRule::current().periodMonth(date).toString(QStringLiteral("yyMM"));
}

QString BillNumbering::draw(const QString& table, const QString& keyField, const QString& givenPrefix,
                            bool fixedPrefix, const QString& locateId) const
{
    const QString searchTable =
        table.compare(QStringLiteral("MATOUTCUST"), Qt::CaseInsensitive) == 0 ? QStringLiteral("MatOut") : table;
    if (!gSettings.OptAllowBillAuto)
        refuse(QStringLiteral("单据编号为空"));

    QString rule = QStringLiteral("年月");
    int width = 4;
    QString prefix = givenPrefix;
    const QHash<QString, QString> row = numberingRow();
    if (!row.isEmpty() && row.value(QStringLiteral("coderule")).trimmed() != QStringLiteral("电脑流水号")) {
        rule = row.value(QStringLiteral("coderule"));
        const int len = row.value(QStringLiteral("codelength")).trimmed().toInt();
        if (len > 0)
            width = len;
        gSettings.OptBillPrefixWithLocate = OptionFlag(row.value(QStringLiteral("isusedbarcode")));
        if (!fixedPrefix) {
            const bool ownPrefixes =
                gSettings.OptUseAutoPre && !row.value(QStringLiteral("property1name")).trimmed().isEmpty();
            if (!ownPrefixes)
                prefix = prefixOf(table, row, givenPrefix);
            if (gSettings.OptBillPrefixWithLocate)
                prefix = warehouseCode(locateId) + prefix;
        }
    }

    const QString month = periodPart(m_today);
    const QString day = m_today.toString(QStringLiteral("dd"));
    QString dateText;
    if (prefix.isEmpty())
        dateText = month + day;
    else if (rule.trimmed() == QStringLiteral("年月"))
        dateText = prefix + month + QLatin1Char('-');
    else
        dateText = prefix + month + day + QLatin1Char('-');
    return nextSerial(searchTable, keyField, dateText, prefix.isEmpty() ? 3 : width, false);
}

QString BillNumbering::newBillNo(const QString& table, const QString& keyField, const QString& defaultPrefix,
                                 const QString& locateId) const
{
    return draw(table, keyField, defaultPrefix, false, locateId);
}

QString BillNumbering::newBillNoWithPrefix(const QString& table, const QString& keyField, const QString& prefix,
                                           const QString& locateId) const
{
    return draw(table, keyField, prefix, true, locateId);
}

QString BillNumbering::newMonthSerial(const QString& table, const QString& keyField, const QString& prefix) const
{
    const PeriodRule rule = PeriodRule::current();
    QDate month(m_today.year(), m_today.month(), 1);
    if (std::clamp(rule.beginDay, 1, 31) != 1 && m_today >= rule.closingDate(m_today.year(), m_today.month()))
        month = month.addMonths(1);
    return nextSerial(table, keyField, prefix + month.toString(QStringLiteral("yyMM")) + QLatin1Char('-'), 4, false);
}

QString BillNumbering::nextCode(const QString& table, const QString& keyField, const QString& prefix, int width)
{
    return nextSerial(table, keyField, prefix, width, false);
}

QString BillNumbering::nextCodeExact(const QString& table, const QString& keyField, const QString& prefix, int width)
{
    return nextSerial(table, keyField, prefix, width, true);
}

QString BillNumbering::nextKeyItemCode(const QString& table, const QString& keyField, const QString& prefix,
                                       const QString& excludeMatId, int width)
{
    return nextSerial(table, keyField, prefix, width, true,
                      QStringLiteral(" AND COALESCE(IsKey, '') = ? AND MatID <> ?"),
                      {QStringLiteral("√"), excludeMatId});
}

QString GetNewBillNo(const QString& table, const QString& keyField, const QString& defaultPrefix, const QDate& today,
                     const QString& locateId)
{
    return BillNumbering(today).newBillNo(table, keyField, defaultPrefix, locateId);
}

QString GetNewBillNoWithPrefix(const QString& table, const QString& keyField, const QString& prefix,
                               const QDate& today, const QString& locateId)
{
    return BillNumbering(today).newBillNoWithPrefix(table, keyField, prefix, locateId);
}

QString GetNewMonthSerial(const QString& table, const QString& keyField, const QString& prefix, const QDate& today)
{
    return BillNumbering(today).newMonthSerial(table, keyField, prefix);
}

QString GetNextCode(const QString& table, const QString& keyField, const QString& prefix, int width)
{
    return BillNumbering::nextCode(table, keyField, prefix, width);
}

QString GetNextCodeExact(const QString& table, const QString& keyField, const QString& prefix, int width)
{
    return BillNumbering::nextCodeExact(table, keyField, prefix, width);
}

QString GetNextKeyItemCode(const QString& table, const QString& keyField, const QString& prefix,
                           const QString& excludeMatId, int width)
{
    return BillNumbering::nextKeyItemCode(table, keyField, prefix, excludeMatId, width);
}

bool BillNoUsedElsewhere(const QString& billNo, const QString& ownTable)
{
    // The bill headers whose numbers share one space, with their key columns.
    static const QList<std::pair<QString, QString>> bills{
        {"MatIN", "MatIOID"},     {"MatOut", "MatIOID"},   {"MatMove", "MatIOID"}, {"CheckBill", "CheckID"},
        {"PO", "POID"},           {"SO", "SOID"},          {"Supply", "POID"},     {"BH", "POID"},
        {"Pay", "PayID"},         {"Receive", "ReceiveID"}, {"POS_MatMove", "MatIOID"},
    };
    const QString no = billNo.trimmed();
    if (no.isEmpty())
        return false;
    for (const auto& [table, key] : bills) {
        if (table.compare(ownTable, Qt::CaseInsensitive) == 0 || !IsKnownColumn(table, key))
            continue;
        if (KeyValueExists(table, key, no)) {
            ShowMsgBox(QStringLiteral("单号") + no + QStringLiteral("已经在其它单据中使用，请重输！"),
                       MB_OK | MB_ICONINFORMATION);
            return true;
        }
    }
    return false;
}
