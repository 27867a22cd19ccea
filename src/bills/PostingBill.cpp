/*
 * Posts and unposts a bill: its state, the Stock rows of its goods and the kind's closing steps
 * change in one transaction. Perform checks and then runs PostWithConsent; CheckBeforePost and
 * CheckBeforeUnpost check ahead and give a PostingConsent that PostJoined takes inside a caller's
 * transaction. PostWithConsent locks, tests again and only then writes. A shortage met inside a
 * unit may be left in m_question: the unit ends, and RunAskingBetweenUnits asks and runs it anew.
 * m_group holds the group at work, so that an overflow can be told with its goods code.
 */
#include "PostingBill.h"

#include "AccountingPeriod.h"
#include "BillNumbering.h"
#include "BillStates.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "dtmUser.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "UnitStatements.h"

#include <QDateTime>
#include <algorithm>

namespace {

// The stock key's conditions under the options, values bound.
QString stockKeyWhere(const QString& MatID, const QString& Model, const QString& Model3, const QString& LocateID,
                      const QString& SOID, SqlParams& params)
{
    // Each condition appends its value right away, so params must stay in the order of the
    // placeholders. The text begins with a blank and follows a FROM directly.
    QString where = QStringLiteral(" WHERE MatID = ? AND COALESCE(LocateID, '') = ?");
    params << MatID << LocateID;
    where += StockKeyModels(Model, Model3, params);
    // Without this option SOID is no part of the key, and rows with different SOID count as the
    // same stock.
    if (gSettings.OptStockSOID) {
        where += QStringLiteral(" AND COALESCE(SOID, '') = ?");
        params << SOID;
    }
    return where;
}

// The statement that locks, in the order of their IDs, the stock rows of a
// bill's goods at its warehouses (the line's, or a transfer's two of the
// header), where the engine locks rows; empty for an engine that locks the
// whole database, or lines that name no goods and warehouse.
QString stockLockSql(const QString& headerTable, const QString& lineTable, const QString& keyField)
{
    const QString lock = RequireSession().dialect().rowLockClause();
    const TableDef* header = SchemaRegistry::instance().table(headerTable);
    const TableDef* lines = SchemaRegistry::instance().table(lineTable);
    // The tables are looked up in the schema, so one function serves kinds whose lines or headers
    // lack some of these columns.
    if (lock.isEmpty() || !header || !lines || !lines->column(QStringLiteral("MatID")))
        return QString();
    QString where;
    // A transfer has its two warehouses in the header and is tested first; other kinds name a
    // warehouse on every line.
    if (header->column(QStringLiteral("LocateIDOut")) && header->column(QStringLiteral("LocateIDIN")))
        where = QStringLiteral("FROM %1 l JOIN %2 h ON h.%3 = l.%3 WHERE l.%3 = ? AND l.MatID = Stock.MatID "
                               "AND Stock.LocateID IN (h.LocateIDOut, h.LocateIDIN)")
                    .arg(lineTable, headerTable, keyField);
    else if (lines->column(QStringLiteral("LocateID")))
        where = QStringLiteral("FROM %1 l WHERE l.%2 = ? AND l.MatID = Stock.MatID AND l.LocateID = Stock.LocateID")
                    .arg(lineTable, keyField);
    else
        return QString();
    // EXISTS yields each stock row once, however many lines name its goods. Colour and the other
    // key parts are left out, so the statement locks at least the existing rows that the groups
    // will change. Rows not yet there cannot be locked here; ChangeStockRow deals with them.
    return QStringLiteral("SELECT ID FROM Stock WHERE EXISTS (SELECT 1 ") + where + QStringLiteral(") ORDER BY ID") +
           lock;
}

// A further Stock column a kind writes, spelled as described; anything else is refused.
QString stockColumn(const QString& column)
{
    const TableDef* stock = SchemaRegistry::instance().table(QStringLiteral("Stock"));
    const ColumnDef* c = stock ? stock->column(column.trimmed()) : nullptr;
    // Column names cannot be bound and go into the SQL text, so one that the schema does not know
    // must stop here.
    if (!c)
        throw SqlError(QStringLiteral("未知的字段: Stock.%1").arg(column), QString());
    return c->name;
}

// (cost * qty + total) / (qty + q) rounded half away from zero to 2 decimals,
// exactly: no intermediate rounding to the 4 stored decimals.
Money weightedCost(Money cost, Money qty, Money total, Money q)
{
    // 128 bits hold the products of two 64-bit amounts. Example with 4 decimals: cost 10, quantity
    // 2, plus 1 for a total of 11. num is 100000 * 20000 + 110000 * 10000 = 3100000000 and den is
    // 30000. The result is 31 / 3, kept as 10.33.
    const __int128 scale = Money::Scale;
    const __int128 num = __int128(cost.units()) * qty.units() + __int128(total.units()) * scale; // scale^2
    // Must not be zero; ChangeStockRow calls this only when the quantity after the change is not
    // zero.
    const __int128 den = __int128(qty.units()) + q.units();                                      // scale
    // num / den has one scale; units of 2 decimals are scale / 100.
    __int128 n = num * 100;
    __int128 d = den * scale;
    // A negative quantity makes the divisor negative. Both signs are turned, which leaves the
    // quotient alone and lets the rounding below rely on d > 0.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Integer division cuts towards zero, so half the divisor is added first, and negative values
    // are rounded as their mirror image: 1033.5 gives 1034 and -1033.5 gives -1034.
    const __int128 cents = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return Money::fromUnits(int64_t(cents * (scale / 100)));
}

} // namespace

void PostingPrompt::inform(const QString& text)
{
    ShowMsgBox(text, MB_OK | MB_ICONINFORMATION);
}

int PostingPrompt::ask(const QString& text)
{
    return ShowMsgBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
}

PostingPrompt& PostingPrompt::standard()
{
    // One shared prompt for all bills that were given none; it lives until the program ends.
    static PostingPrompt prompt;
    return prompt;
}

// A null prompt stands for the standard one. Only the pointer is kept, so a prompt passed in must
// outlive the bill.
TPostingBill::TPostingBill(QString headerTable, QString lineTable, QString keyField, QString billKind,
                           PostingPrompt* prompt)
    : m_headerTable(std::move(headerTable)), m_lineTable(std::move(lineTable)), m_keyField(std::move(keyField)),
      m_billKind(std::move(billKind)), m_prompt(prompt ? prompt : &PostingPrompt::standard())
{
}

QString TPostingBill::NextBillNo(const QString& locateId) const
{
    return GetNewBillNo(m_headerTable, m_keyField, m_billKind, QDate(), locateId);
}

int TPostingBill::SizeWidth()
{
    // A setting of 0 still gives one size and 25 gives twenty, so the loops over Size1 to SizeN
    // stay within 1 to 20.
    return std::clamp(gSettings.OptSizeWidth, 1, 20);
}

QStringList TPostingBill::LineAmounts(QStringList leading)
{
    // The sizes come last, so the caller's leading columns keep their places and SizesAt can start
    // right behind them.
    for (int i = 1; i <= SizeWidth(); ++i)
        leading << QStringLiteral("l.Size%1").arg(i);
    return leading;
}

QStringList TPostingBill::LineStockKeyList()
{
    // These keys split a bill's lines into groups. They follow the same options as
    // StockKeyOptions; if the two parted, a group would no longer stand for one stock key.
    QStringList keys{QStringLiteral("l.MatID"), QStringLiteral("l.LocateID")};
    if (gSettings.OptUsedModel)
        keys << QStringLiteral("COALESCE(l.Model, '')");
    if (gSettings.OptUseModel3)
        keys << QStringLiteral("COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        keys << QStringLiteral("COALESCE(l.SOID, '')");
    return keys;
}

QString TPostingBill::StockKeyMatch(const QString& line, const QString& stock, bool colourAlways)
{
    return QStringLiteral("%1.MatID = %2.MatID AND %1.LocateID = %2.LocateID").arg(line, stock) +
           StockKeyOptions(line, stock, colourAlways ? ColourKey::Always : ColourKey::ByOption);
}

QString TPostingBill::StockKeyOptions(const QString& a, const QString& b, ColourKey colour)
{
    // Every part starts with " AND ", so the result can be put behind any condition. With no
    // option on and the colour not forced it is empty.
    QString sql;
    if (colour == ColourKey::Always || (colour == ColourKey::ByOption && gSettings.OptUsedModel))
        sql += QStringLiteral(" AND COALESCE(%1.Model, '') = COALESCE(%2.Model, '')");
    if (gSettings.OptUseModel3)
        sql += QStringLiteral(" AND COALESCE(%1.Model3, '') = COALESCE(%2.Model3, '')");
    if (gSettings.OptStockSOID)
        sql += QStringLiteral(" AND COALESCE(%1.SOID, '') = COALESCE(%2.SOID, '')");
    // Both names are filled in by one call, so a name that happened to contain a place marker
    // would not be replaced again. The empty text has no markers and is returned as it is.
    return sql.isEmpty() ? sql : sql.arg(a, b);
}

bool TPostingBill::IsShortageExempt(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    return c == QLatin1String("DJ") || c == QLatin1String("YF");
}

QString TPostingBill::SizeColumns(const QString& pattern)
{
    // Every column brings its comma in front: with three sizes, "l.Size%1" gives ", l.Size1,
    // l.Size2, l.Size3". It can only follow another column.
    QString columns;
    for (int i = 1; i <= SizeWidth(); ++i)
        columns += QStringLiteral(", ") + pattern.arg(i);
    return columns;
}

QString TPostingBill::TrimmedAt(const QSqlQuery& query, int column)
{
    return FieldText(query, column).trimmed();
}

QList<Money> TPostingBill::SizesAt(const QSqlQuery& query, int first)
{
    // first is the place of Size1 in the query; the columns behind it must be the sizes without a
    // gap. An amount out of range throws from here.
    QList<Money> sizes;
    sizes.reserve(SizeWidth());
    for (int i = 0; i < SizeWidth(); ++i)
        sizes << Money::fromVariant(query.value(first + i));
    return sizes;
}

QString TPostingBill::Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TPostingBill::NowMinute()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString TPostingBill::StockLoss::Group() const
{
    // The separator keeps keys apart that would otherwise join to the same text, such as "A" with
    // "BC" and "AB" with "C". The text is what a yes to a shortage is remembered by.
    return QStringList{MatID, LocateID, Model, Model3, SOID}.join(QLatin1Char('\x1f'));
}

QStringList TPostingBill::LineAmountColumns() const
{
    // Names without an alias, as LineCheck looks them up in the line table and drops those it does
    // not have.
    QStringList columns{QStringLiteral("Qty"), QStringLiteral("PackQty"), QStringLiteral("Total")};
    for (int i = 1; i <= SizeWidth(); ++i)
        columns << QStringLiteral("Size%1").arg(i);
    return columns;
}

QVariantMap TPostingBill::ConfirmedBy(const QString& managerColumn)
{
    const QString user = gLogin.CurrentUserName;
    return {{managerColumn, user}, {QStringLiteral("ConfirmDate"), Today()}, {QStringLiteral("ConfirmNM"), user}};
}

std::optional<PostingConsent> TPostingBill::CheckBeforePost(const QString& billNo)
{
    // The check may put a question to the user, and a transaction held open would keep its locks
    // for as long as the answer takes.
    if (InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": 入帐前的检查不能在事务中进行"), QString());
    return PreCheck(billNo, PostingAction::Post, true);
}

std::optional<PostingConsent> TPostingBill::CheckBeforeUnpost(const QString& billNo)
{
    // Tells a caller's mistake, not the user's: a kind without unposting must not be asked for it,
    // so this throws instead of prompting.
    if (!HasUnposting())
        throw SqlError(KindName() + QStringLiteral(": 没有撤消入帐"), QString());
    if (InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": 撤消入帐前的检查不能在事务中进行"), QString());
    return PreCheck(billNo, PostingAction::Unpost, true);
}

bool TPostingBill::PostJoined(const QString& billNo, const PostingConsent& consent, PostingAction action)
{
    // Tells the shortage messages that the stock was already looked at once, in the check that
    // gave the consent.
    m_checkedBefore = true;
    if (!InDbTrans())
        throw SqlError(KindName() + QStringLiteral(": 带入帐许可的入帐须在调用者的事务中进行"), QString());
    // A consent covers one kind, one bill and one direction. The bill number is compared exactly,
    // so it must be passed just as it was to the check.
    if (consent.Kind() != KindName() || consent.BillNo() != billNo || consent.Action() != action) {
        prompt().inform(QStringLiteral("入帐许可与此单不符,不能入帐!"));
        return false;
    }
    // The transaction is the caller's. On false nothing is rolled back here, so the caller must
    // not commit what may already have been written.
    return PostWithConsent(billNo, consent, false);
}

bool TPostingBill::Perform(const QString& billNo, PostingAction action, bool own)
{
    // The lines are read once per attempt, inside the unit that decides on
    // them; nested in a caller's unit, a refusal must come before anything
    // is written.
    const bool nested = own && InDbTrans();
    // Without the lines this is a quick look at state and kind before any unit opens; the full
    // test follows under the locks.
    const std::optional<PostingConsent> consent = PreCheck(billNo, action, nested);
    m_checkedBefore = nested;
    if (!consent)
        return false;
    if (own)
        return RunAskingBetweenUnits([&] { return PostWithConsent(billNo, *consent, true); });
    // With own false the unit runs once in the caller's transaction, without the loop that asks
    // and repeats.
    return PostWithConsent(billNo, *consent, own);
}

bool TPostingBill::RunAskingBetweenUnits(const std::function<bool()>& unit)
{
    // Inside a loop of this kind whose unit is open: that loop asks.
    if (m_asksBetweenUnits && AnyUnitOpen())
        return unit();
    // Puts the flag back and drops the question and the given answers on every way out, exceptions
    // included, so that a yes for one bill is not used for the next.
    struct Restore {
        TPostingBill& bill;
        bool asks;
        ~Restore()
        {
            bill.m_asksBetweenUnits = asks;
            bill.m_question.reset();
            bill.m_accepted.clear();
        }
    } restore{*this, m_asksBetweenUnits};
    m_accepted.clear();
    // Inside a caller's unit nothing may be asked: a shortage is refused.
    m_asksBetweenUnits = !AnyUnitOpen();
    for (;;) {
        // A question left from the last round must go first, since a set m_question is what tells
        // a shortage to ask about from a plain refusal.
        m_question.reset();
        if (unit())
            return true;
        // The refusal has ended the work without leaving a question, so there is nothing to ask
        // and no reason to run again.
        if (!m_question)
            return false;
        // The unit has ended: nothing it locked waits on the answer.
        CheckNoUnitOpen(m_question->text);
        if (prompt().ask(m_question->text) != IDYES)
            return false;
        // The next round starts from the beginning with fresh reads. Groups answered for pass, so
        // another question comes only when a group outside the accepted ones is short by then.
        m_accepted.unite(m_question->groups);
    }
}

std::optional<PostingConsent> TPostingBill::PreCheck(const QString& billNo, PostingAction action, bool withLines)
{
    m_bill = billNo;
    // No group is at work yet; an overflow from here on is told without a goods code.
    m_group = -1;
    const bool posting = action == PostingAction::Post;
    if (LogsAttempts()) {
        const auto log = [&] {
            WriteSysEventLog(KindName(), posting ? QStringLiteral("入帐") : QStringLiteral("撤消入帐"), billNo, QString());
            return true;
        };
        // Outside a caller's unit the row is a unit of its own: a workstation
        // holding the database longer than the engine waits makes it run
        // again, as the posting's own unit does.
        if (!RetryDbUnit(log, kPostingContentionMessage))
            return std::nullopt;
    }
    std::optional<PostingConsent> consent;
    RefusingOverflow([&] {
        const std::optional<QString> state = ReadState(billNo, false);
        // A missing bill gives no state and is refused like the others; StateAllows tells its
        // refusals itself.
        if (!state || !StateAllows(*state, action) || KindRefuses(billNo, action))
            return false;
        if (!withLines) {
            // An empty set of accepted groups: this consent carries no yes, so a shortage found
            // later still has to be decided.
            consent = MakeConsent(billNo, action, {});
            return true;
        }
        if (!ReadCheckedGroups(billNo, action) || GroupsRefused(billNo, action))
            return false;

        // Set as the last step, so a refusal or an overflow on the way leaves consent empty.
        consent = ConsentOverGroups(billNo, action, true);
        return consent.has_value();
    });
    m_group = -1;
    return consent;
}

// Finds the groups short of stock and gets a decision on them. Returns a consent with the accepted
// groups, or nothing when the bill is refused, the user declines or the question has to wait until
// the unit ends.
std::optional<PostingConsent> TPostingBill::ConsentOverGroups(const QString& billNo, PostingAction action, bool stored)
{
    // The shortage test over all groups, one statement for their stock.
    QList<int> tested;
    QList<StockLoss> losses;
    QList<StockKey> keys;
    for (int i = 0; i < GroupCount(); ++i) {
        // Set before the group's amounts are worked out, so an overflow there names the right
        // goods.
        m_group = i;
        if (const std::optional<StockLoss> loss = GroupLoss(i, action)) {
            tested << i;
            losses << *loss;
            keys << StockKey{loss->MatID, loss->Model, loss->Model3, loss->LocateID, loss->SOID};
        }
    }
    // Answers in the order of keys, which is the order of tested and losses too; the three lists
    // are read by the same index.
    const QList<Money> stock = keys.isEmpty() ? QList<Money>() : GetStockQtys(keys);
    QSet<QString> accepted;
    bool asked = false;
    bool stateToRead = stored;
    for (qsizetype k = 0; k < tested.size(); ++k) {
        m_group = tested.at(k);
        // Taking the last piece is no shortage: a loss of 5 from a stock of 5 passes, a loss of 5
        // from 4 does not.
        if (!(losses.at(k).Qty > stock.at(k)))
            continue;
        // Short, maybe, because another workstation has just posted this bill.
        if (stateToRead) {
            stateToRead = false;
            if (!StateStillAllows(billNo, action))
                return std::nullopt;
        }
        const ShortageTexts texts = ShortageMessages(m_group, action, stock.at(k), false);
        // Comes before any question and is tested for each short group, so a yes given for an
        // earlier group cannot carry one that may not go negative.
        if (!gSettings.OptAllowNegativeStock || !texts.mayAccept) {
            prompt().inform(texts.refusal);
            return std::nullopt;
        }
        if (!asked && AnyUnitOpen() && !m_accepted.contains(losses.at(k).Group())) {
            // Nothing is asked inside a unit: a loop around it asks after it, else refused.
            if (!m_asksBetweenUnits) {
                prompt().inform(texts.refusal);
                return std::nullopt;
            }
            // The question shows the text of the first short group but collects the later short
            // ones that may be accepted too, so that one yes is enough for the next round.
            ShortageQuestion question{texts.question, {}};
            for (qsizetype j = k; j < tested.size(); ++j)
                if (losses.at(j).Qty > stock.at(j) &&
                    ShortageMessages(tested.at(j), action, stock.at(j), false).mayAccept)
                    question.groups.insert(losses.at(j).Group());
            m_question = std::move(question);
            return std::nullopt;
        }
        // Asked once per call; the yes holds for every short group of it.
        if (!asked && !m_accepted.contains(losses.at(k).Group())) {
            // Whatever prompt answers, the question is a dialog.
            CheckNoUnitOpen(texts.question);
            if (prompt().ask(texts.question) != IDYES)
                return std::nullopt;
            asked = true;
        }
        accepted.insert(losses.at(k).Group());
    }
    // The groups are done; an overflow after this point belongs to none of them.
    m_group = -1;
    if (MonthRefuses(action))
        return std::nullopt;
    return MakeConsent(billNo, action, std::move(accepted));
}

bool TPostingBill::PostWithConsent(const QString& billNo, const PostingConsent& consent, bool own)
{
    m_bill = billNo;
    m_group = -1;
    const PostingAction action = consent.Action();
    // Clears the pointer to the caller's consent and the group when the method ends. It runs after
    // RefusingOverflow has returned, so m_group is still set while the overflow message is built.
    struct Forget {
        const PostingConsent*& consent;
        int& group;
        ~Forget()
        {
            consent = nullptr;
            group = -1;
        }
    } forget{m_consent, m_group};
    m_consent = &consent;
    return RefusingOverflow([&] {
        return RunInTransaction(own, [&] {
            // The one lock order of every posting, whatever its kind: the
            // stock rows first, by their ID; then the bill's header; then
            // what the kind's closing steps lock (other bills' headers,
            // customer and provider balances, order lines). Numbers are drawn
            // without holding a table-wide lock (BillNumbering). Two postings
            // then never wait on each other in a circle; what contention
            // remains is retried whole.
            if (const QString lock = StockLockSql(); !lock.isEmpty())
                Run(lock, {billNo}).finish();
            // The state is taken under the header row's lock: a second
            // workstation waits here for the first one's commit and then
            // finds the bill posted. The groups are read under it.
            const std::optional<QString> state = ReadState(billNo, true);
            // The order matters: the state first, then the lines read under the header's lock,
            // then the refusals. ChangeState is last because it writes, and in a caller's
            // transaction a refusal should come before that.
            if (!state || !StateAllows(*state, action) || !ReadCheckedGroups(billNo, action) ||
                GroupsRefused(billNo, action) || MonthRefuses(action) || LockedGroupsRefused(billNo, action) ||
                !ChangeState(billNo, action, *state))
                return false;
            // From here stock is written. A false from a later group leaves the earlier ones
            // changed until the transaction is rolled back.
            for (int i = 0; i < GroupCount(); ++i) {
                m_group = i;
                if (!ChangeGroup(i, action))
                    return false;
            }
            m_group = -1;
            // The last step, so the kind's own rows are locked only after the stock rows and the
            // header.
            return ClosingSteps(billNo, action);
        });
    });
}

QString AmountOutOfRange(const QString& code, const QString& refused)
{
    // Without a known goods code the text leaves that part out instead of showing an empty one.
    QString text = QStringLiteral("金额超出范围");
    if (!code.isEmpty())
        text += QStringLiteral(",货号:") + code;
    return text + QLatin1Char(',') + refused;
}

bool TPostingBill::RefusingOverflow(const std::function<bool()>& step)
{
    // Money arithmetic throws when an amount leaves its range. One catch here turns that into a
    // message and a refusal for the whole step, so the steps need no tests of their own.
    try {
        return step();
    } catch (const std::overflow_error&) {
        // Raised before anything of a transaction of its own was kept: the
        // guard has rolled it back on the way out.
        prompt().inform(AmountOutOfRange(m_group >= 0 && m_group < GroupCount() ? GroupCode(m_group) : QString(),
                                         QStringLiteral("单据不能入帐!")));
        return false;
    }
}

QString TPostingBill::StockLockSql() const
{
    return stockLockSql(m_headerTable, m_lineTable, m_keyField);
}

std::optional<QString> TPostingBill::ReadState(const QString& billNo, bool lock) const
{
    // COALESCE turns a NULL state into the empty text, so an empty result means only that there is
    // no such bill.
    const QString sql = QStringLiteral("SELECT COALESCE(State, '') FROM %1 WHERE %2 = ?").arg(m_headerTable, m_keyField) +
                        (lock ? RequireSession().dialect().rowLockClause() : QString());
    std::optional<QString> state;
    if (lock) {
        // The locking read goes through Run, as a statement of the unit; the plain read can be
        // made outside one.
        QSqlQuery& q = Run(sql, {billNo});
        if (q.next())
            state = FieldText(q, 0);
        q.finish();
    } else {
        ReadPrepared(sql, {billNo}, [&](QSqlQuery& q) {
            if (q.next())
                state = FieldText(q, 0);
        });
    }
    return state;
}

bool TPostingBill::StateStillAllows(const QString& billNo, PostingAction action) const
{
    // Reads without a lock and lets StateAllows tell the user, so a bill posted elsewhere is
    // reported as posted and not as short of stock.
    const std::optional<QString> state = ReadState(billNo, false);
    return state && StateAllows(*state, action);
}

bool TPostingBill::StateAllows(const QString& state, PostingAction action) const
{
    const QString s = state.trimmed();
    // Unposting needs exactly the posted state. Posting works the other way round: it takes any
    // state, the empty one too, except posted and void.
    if (action == PostingAction::Unpost) {
        if (s == BillState::Posted)
            return true;
        prompt().inform(NotPostedRefusal());
        return false;
    }
    if (s == BillState::Posted) {
        prompt().inform(PostedRefusal());
        return false;
    }
    if (s == BillState::Void) {
        prompt().inform(QStringLiteral("此单已作废,不能入帐!"));
        return false;
    }
    return true;
}

TPostingBill::LineCheck::LineCheck(const TPostingBill& bill) : m_needGoods(bill.LinesNeedGoods())
{
    const TableDef* table = SchemaRegistry::instance().table(bill.LineTable());
    // Kinds differ in their line columns; only those the schema knows are checked, and their order
    // here is the order in which amounts must be passed to Add.
    for (const QString& column : bill.LineAmountColumns())
        if (table && table->column(column))
            m_columns << column;
}

void TPostingBill::LineCheck::Add(qint64 id, const QString& matId, bool goodsFound, const QString& code,
                                  std::optional<QList<Money>> amounts)
{
    // Nothing is judged yet. Lines may arrive in any order, and amounts is empty when one of them
    // could not be read.
    m_lines.append(Line{id, matId, code, goodsFound, std::move(amounts)});
}

QString TPostingBill::LineCheck::Refusal()
{
    std::sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) { return a.id < b.id; });
    QList<Money> sums(m_columns.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        const int row = int(i) + 1;
        if (!line.goodsFound && m_needGoods)
            return QStringLiteral("第%1行货号:%2的货品资料不存在,单据不能入帐!").arg(row).arg(line.matId);
        try {
            // Joins the case of an unreadable amount with that of a sum grown too large, so both
            // give the same message.
            if (!line.amounts)
                Money::overflow();
            for (qsizetype c = 0; c < sums.size() && c < line.amounts->size(); ++c) {
                const Money v = line.amounts->at(c);
                // Sizes are added without their sign, so 5 and -5 count as 10. When this total
                // fits, every partial sum of the signed amounts fits as well, in whatever order
                // they are grouped.
                sums[c] += v < Money() ? -v : v;
            }
        } catch (const std::overflow_error&) {
            return QStringLiteral("第%1行货号:%2金额超出范围,单据不能入帐!")
                .arg(row)
                .arg(line.code.isEmpty() ? line.matId : line.code);
        }
    }
    return QString();
}

std::optional<QList<Money>> TPostingBill::AmountsAt(const QSqlQuery& query, int first, int count)
{
    QList<Money> amounts;
    amounts.reserve(count);
    // An amount out of range gives no list instead of an exception, so the reading goes on and
    // LineCheck can later name the row it came from.
    try {
        for (int c = 0; c < count; ++c)
            amounts << Money::fromVariant(query.value(first + c));
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
    return amounts;
}

bool TPostingBill::Refuses(LineCheck& check) const
{
    const QString refusal = check.Refusal();
    if (refusal.isEmpty())
        return false;
    prompt().inform(refusal);
    return true;
}

// Reads a bill's lines in the order of their group keys, checks them if asked to, and marks where
// each group opens. The caller's query must use l for the lines and m for the goods, its from must
// bring its own leading blank, and keys must not be empty, as the ORDER BY is built on them.
std::optional<QList<TPostingBill::GroupLine>> TPostingBill::ReadGroupLines(const LineQuery& query,
                                                                          const SqlParams& params,
                                                                          LineCheck* check) const
{
    // The checked columns are read with the amounts, each once.
    QStringList amounts = query.amounts;
    QList<int> checked;
    if (check) {
        for (const QString& column : check->Columns()) {
            const QString expression = QStringLiteral("l.") + column;
            qsizetype at = -1;
            // A checked column that is already among the amounts is used where it stands; only
            // missing ones are appended. They come at the end, so the caller's own amounts keep
            // their places.
            for (qsizetype i = 0; i < amounts.size() && at < 0; ++i)
                if (amounts.at(i).compare(expression, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0) {
                at = amounts.size();
                amounts << expression;
            }
            checked << int(at);
        }
    }
    QStringList select{QStringLiteral("l.ID"), QStringLiteral("m.MatID"), QStringLiteral("l.MatID"),
                       QStringLiteral("m.Code")};
    select << query.texts << query.values;
    for (const QString& key : query.keys)
        select << QStringLiteral("LOWER(%1)").arg(key);
    select << amounts;
    // The four fixed columns come first, then texts, values, keys and amounts. With two texts, one
    // value and three keys, the values start at 6, the keys at 7 and the amounts at 10. The select
    // list above must keep this order.
    const int textsAt = 4;
    const int valuesAt = textsAt + int(query.texts.size());
    const int keysAt = valuesAt + int(query.values.size());
    const int amountsAt = keysAt + int(query.keys.size());
    const QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + query.from +
                        QStringLiteral(" ORDER BY ") + query.keys.join(QStringLiteral(", ")) + QStringLiteral(", l.ID");

    struct Read {
        bool goods;
        QStringList key;
        GroupLine line;
        std::optional<QList<Money>> amounts;
    };
    QList<Read> lines;
    // The same few statements run for every bill: prepared once per connection.
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        while (q.next()) {
            // m.MatID comes from the goods table, so a NULL there means the goods were not found.
            // The line's own MatID is kept for the message.
            Read r{!q.value(1).isNull(), {}, {}, AmountsAt(q, amountsAt, int(amounts.size()))};
            r.line.MatID = TrimmedAt(q, 2);
            r.line.Code = TrimmedAt(q, 3);
            for (int i = textsAt; i < valuesAt; ++i)
                r.line.texts << TrimmedAt(q, i);
            for (int i = valuesAt; i < keysAt; ++i)
                r.line.values << q.value(i);
            // A NULL key is a group of its own, apart from the empty text.
            for (int i = keysAt; i < amountsAt; ++i)
                r.key << (q.value(i).isNull() ? QString() : QLatin1Char('=') + q.value(i).toString());
            if (check) {
                std::optional<QList<Money>> values;
                // An unreadable amount anywhere in the line passes an empty value on, and the
                // check then reports the line as out of range.
                if (r.amounts) {
                    values.emplace();
                    for (int at : checked)
                        values->append(r.amounts->at(at));
                }
                check->Add(q.value(0).toLongLong(), r.line.MatID, r.goods, r.line.Code, std::move(values));
            }
            lines << std::move(r);
        }
    });
    // Told after the statement is reset: the prompt may wait on the user.
    if (check && Refuses(*check))
        return std::nullopt;

    QList<GroupLine> result;
    const QStringList* lastKey = nullptr;
    for (Read& r : lines) {
        // Lines whose goods are missing take no part in the posting. They get this far only when
        // no check was asked for or the kind does not need goods.
        if (!r.goods)
            continue;
        // Without a check nobody has reported this line yet; the exception ends in
        // RefusingOverflow.
        if (!r.amounts)
            Money::overflow();
        // Compares with the last line kept, not the last one read, so a skipped line cannot hide
        // the start of a group.
        r.line.opens = !lastKey || *lastKey != r.key;
        r.line.amounts = std::move(*r.amounts);
        // Points into lines, which is not changed any more; only r.line is moved out, and the key
        // stays in place.
        lastKey = &r.key;
        result << std::move(r.line);
    }
    return result;
}

void TPostingBill::KeepLarger(QString& kept, const QString& value)
{
    // Texts differing only in case count as equal, and the first one is kept.
    if (QString::compare(value, kept, Qt::CaseInsensitive) > 0)
        kept = value;
}

void TPostingBill::KeepLarger(Money& kept, bool& found, const QVariant& value)
{
    // NULL is no value at all: it neither replaces kept nor counts as found.
    if (value.isNull())
        return;
    const Money v = Money::fromVariant(value);
    // found lets the first value in whatever its size: with kept at 0 and nothing found, -5
    // becomes the result instead of losing to the 0.
    if (!found || v > kept)
        kept = v;
    found = true;
}

bool TPostingBill::ReadCheckedGroups(const QString& billNo, PostingAction action)
{
    // The lines are checked first, so missing goods or amounts out of range are told by row before
    // any groups are built.
    return !LinesRefused(billNo) && ReadPostingGroups(billNo, action);
}

bool TPostingBill::LinesRefused(const QString& billNo) const
{
    LineCheck check(*this);
    QStringList columns;
    for (const QString& column : check.Columns())
        columns << QStringLiteral("l.") + column;
    // The line table's key column is named like the header's.
    const QString sql = QStringLiteral("SELECT l.ID, l.MatID, m.MatID, m.Code%1 FROM %2 l "
                                       "LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.%3 = ?")
                            .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")),
                                 m_lineTable, m_keyField);
    // Every posting runs it: prepared once per connection.
    ReadPrepared(sql, {billNo}, [&](QSqlQuery& q) {
        while (q.next())
            check.Add(q.value(0).toLongLong(), TrimmedAt(q, 1), !q.value(2).isNull(), TrimmedAt(q, 3),
                      AmountsAt(q, 4, int(columns.size())));
    });
    // Told after the statement is reset: the prompt may wait on the user.
    return Refuses(check);
}

bool TPostingBill::ChangeState(const QString& billNo, PostingAction action, const QString& expected)
{
    const bool posting = action == PostingAction::Post;
    QString sql = QStringLiteral("UPDATE %1 SET State = ?").arg(m_headerTable);
    SqlParams params{posting ? BillState::Posted : UnpostedState()};
    const QVariantMap columns = HeaderColumns(action);
    // The kind's header columns go into the same UPDATE, so the state cannot change without them.
    // Their names are put into the text as they are, and only their values are bound.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        sql += QStringLiteral(", %1 = ?").arg(it.key());
        params << it.value();
    }
    // The expected state is part of the condition, so the row changes only if it is still as read.
    // COALESCE matches the one in ReadState: a NULL state was read as empty text and has to be
    // found as such.
    sql += QStringLiteral(" WHERE %1 = ? AND COALESCE(State, '') = ?").arg(m_keyField);
    params << billNo << expected;
    // No row changed means that the state is no longer the expected one, and the user is told the
    // refusal for this direction.
    if (Run(sql, params).numRowsAffected() == 1)
        return true;
    prompt().inform(posting ? PostedRefusal() : NotPostedRefusal());
    return false;
}

namespace {

// Whether the accounting month of the bill date ("yyyy-mm-dd") has been closed.
bool monthOfDateClosed(const QString& fillDate)
{
    // A bill without a date belongs to no month, closed or not.
    if (!ParseDateText(fillDate).isValid())
        return false;
    // Only the date part counts: "2024-03-15 10:20" is cut to "2024-03-15" before its period is
    // looked up.
    const QString yearMonth = GetPeriodYearMonthStr(fillDate.left(10), 0);
    return !yearMonth.isEmpty() && KeyValueExists(QStringLiteral("StockMonth"), QStringLiteral("YearMonth"), yearMonth);
}

} // namespace

bool TPostingBill::MonthClosed(const QString& fillDate) const
{
    if (!monthOfDateClosed(fillDate))
        return false;
    prompt().inform(QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"));
    return true;
}

bool TPostingBill::MonthRefuses(PostingAction action)
{
    if (action == PostingAction::Post)
        return MonthClosed(BillDate());
    // Told as what the user asked for.
    if (!monthOfDateClosed(BillDate()))
        return false;
    prompt().inform(QStringLiteral("本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"));
    return true;
}

// Decides on one group with the stock read under its lock. True means the change may go ahead; on
// false either the refusal has been told or a question is waiting in m_question.
bool TPostingBill::ShortageHolds(int group, PostingAction action, const Money& lockedStock)
{
    // A group with nothing to lose has nothing to test.
    const std::optional<StockLoss> loss = GroupLoss(group, action);
    if (!loss || !(loss->Qty > lockedStock))
        return true;
    const ShortageTexts texts = ShortageMessages(group, action, lockedStock, m_checkedBefore);
    const bool mayAccept = gSettings.OptAllowNegativeStock && texts.mayAccept;
    // A yes can come from the consent of an earlier check or from a question asked between units.
    // Either way the setting must still allow negative stock, and the posting below zero is logged
    // with its goods.
    if (mayAccept && ((m_consent && m_consent->Accepts(loss->Group())) || m_accepted.contains(loss->Group()))) {
        WriteSysEventLog(m_bill,
                         action == PostingAction::Post ? QStringLiteral("负库存入帐") : QStringLiteral("负库存撤消入帐"),
                         QString(), GroupCode(group));
        return true;
    }
    // With no loop around the unit nobody could ask afterwards, so the shortage is refused at
    // once.
    if (!mayAccept || !m_asksBetweenUnits) {
        prompt().inform(texts.refusal);
        return false;
    }
    // Asked after the unit; one yes holds for every group short now.
    ShortageQuestion question{texts.question, {loss->Group()}};
    QList<StockLoss> later;
    QList<StockKey> keys;
    QList<int> groups;
    // The later groups are looked at now so that one answer can cover them. Their stock is only a
    // forecast; the next round tests each of them again.
    for (int i = group + 1; i < GroupCount(); ++i)
        if (const std::optional<StockLoss> l = GroupLoss(i, action)) {
            groups << i;
            later << *l;
            keys << StockKey{l->MatID, l->Model, l->Model3, l->LocateID, l->SOID};
        }
    const QList<Money> stock = keys.isEmpty() ? QList<Money>() : GetStockQtys(keys);
    for (qsizetype k = 0; k < later.size(); ++k)
        if (later.at(k).Qty > stock.at(k) &&
            ShortageMessages(groups.at(k), action, stock.at(k), m_checkedBefore).mayAccept)
            question.groups.insert(later.at(k).Group());
    m_question = std::move(question);
    return false;
}

TPostingBill::StockRows TPostingBill::LockStockRows(const QString& MatID, const QString& Model,
                                                   const QString& Model3, const QString& LocateID,
                                                   const QString& SOID) const
{
    // More than one row can match the key when some key options are off. Sum covers all of them
    // for the shortage test, while ID, Qty and CostPrice come from the lowest ID, the row that is
    // changed. With row 4 holding 3 and row 9 holding 2, Sum is 5; a loss of 5 passes and leaves
    // row 4 at -2.
    SqlParams params;
    const QString sql = QStringLiteral("SELECT ID, Qty, CostPrice FROM Stock") +
                        stockKeyWhere(MatID, Model, Model3, LocateID, SOID, params) + QStringLiteral(" ORDER BY ID") +
                        RequireSession().dialect().rowLockClause();
    QSqlQuery& q = Run(sql, params);
    StockRows rows;
    while (q.next()) {
        const Money qty = Money::fromVariant(q.value(1));
        if (!rows.found()) {
            rows.ID = q.value(0);
            rows.Qty = qty;
            rows.CostPrice = Money::fromVariant(q.value(2));
        }
        rows.Sum += qty;
    }
    // Ends the read before the same statement may be run for the next key.
    q.finish();
    return rows;
}

bool TPostingBill::CountsPacks()
{
    return gSettings.OptPackUnit;
}

bool TPostingBill::ChangeGroupStock(int group, PostingAction action, const StockChange& change)
{
    const bool tested = GroupLoss(group, action).has_value();
    const bool write = !gSettings.OptOutWithoutStock;
    // With stock not kept and no loss to test, the group needs no lock.
    if (!tested && !write)
        return true;
    // One locked read serves both the test and the change, so the stock tested is the stock
    // changed.
    const StockRows locked = LockStockRows(change.MatID, change.Model, change.Model3, change.LocateID, change.SOID);
    if (tested && !ShortageHolds(group, action, locked.Sum))
        return false;
    if (write)
        ChangeStockRow(change, locked);
    return true;
}

void TPostingBill::ChangeStockRow(const StockChange& change) const
{
    ChangeStockRow(change, LockStockRows(change.MatID, change.Model, change.Model3, change.LocateID, change.SOID));
}

void TPostingBill::ChangeStockRow(const StockChange& change, const StockRows& found) const
{
    const int n = SizeWidth();
    // Inside a unit all rows get the same minute, taken when it began; outside one the present
    // time is used.
    const QString now = m_editDate.isEmpty() ? NowMinute() : m_editDate;
    // Counts sizes from 1 as the columns do, and gives zero for sizes that the change does not
    // list.
    auto size = [&](int i) { return i - 1 < change.Sizes.size() ? change.Sizes.at(i - 1) : Money(); };

    StockRows locked = found;
    // No row to lock: the key is held instead, and looked for again, so that
    // a posting creating it at the same time adds to this one's row.
    if (const QString keyLock = StockKeyLock(); !locked.found() && !keyLock.isEmpty()) {
        // The lock is taken on goods and warehouse only, so it also holds back postings of other
        // colours of the same goods. The second read is needed because the row may have been
        // created while this one waited.
        Run(keyLock, {StockKeyLockText(change.MatID, change.LocateID)}).finish();
        locked = LockStockRows(change.MatID, change.Model, change.Model3, change.LocateID, change.SOID);
    }
    if (!locked.found()) {
        DataRow row;
        row.insert(QStringLiteral("MatID"), change.MatID);
        row.insert(QStringLiteral("LocateID"), change.LocateID);
        row.insert(QStringLiteral("Model"), change.Model);
        row.insert(QStringLiteral("Model3"), change.Model3);
        row.insert(QStringLiteral("SOID"), change.SOID);
        row.insert(QStringLiteral("Qty"), QVariant::fromValue(change.Qty));
        row.insert(QStringLiteral("PackQty"), QVariant::fromValue(change.PackQty));
        row.insert(QStringLiteral("Editdate"), now);
        // A new row has no old cost to average with, so the rule brings a separate cost for it.
        row.insert(QStringLiteral("CostPrice"), QVariant::fromValue(change.Cost.newRowCost));
        for (int i = 1; i <= n; ++i)
            row.insert(QStringLiteral("Size%1").arg(i), QVariant::fromValue(size(i)));
        for (auto it = change.Extra.cbegin(); it != change.Extra.cend(); ++it)
            row.insert(stockColumn(it.key()), it.value());
        dtmUser().InsertStock(row);
        return;
    }

    const QVariant id = locked.ID;
    const Money oldQty = locked.Qty;
    const Money oldCost = locked.CostPrice;

    // The quantities are added by the database and not written as totals. Values must be appended
    // in the order of the placeholders, through all the optional parts below.
    QString sql = QStringLiteral("UPDATE Stock SET Qty = COALESCE(Qty, 0) + ?, PackQty = COALESCE(PackQty, 0) + ?, "
                                 "Model3 = ?, Editdate = ?");
    SqlParams values{QVariant::fromValue(change.Qty), QVariant::fromValue(change.PackQty), change.Model3, now};
    if (change.WriteSOID) {
        sql += QStringLiteral(", SOID = ?");
        values << change.SOID;
    }
    // At a quantity of zero the cost stays as it was; the weighted average would also divide by
    // that zero.
    if (!(oldQty + change.Qty).isZero()) {
        if (change.Cost.kind == CostRule::Set) {
            sql += QStringLiteral(", CostPrice = ?");
            values << QVariant::fromValue(change.Cost.value);
        } else if (change.Cost.kind == CostRule::WeightedAverage) {
            sql += QStringLiteral(", CostPrice = ?");
            values << QVariant::fromValue(weightedCost(oldCost, oldQty, change.Cost.total, change.Qty));
        }
    }
    for (auto it = change.Extra.cbegin(); it != change.Extra.cend(); ++it) {
        sql += QStringLiteral(", %1 = ?").arg(stockColumn(it.key()));
        values << it.value();
    }
    for (int i = 1; i <= n; ++i) {
        // Sizes that do not change are left out of the statement.
        if (size(i).isZero())
            continue;
        sql += QStringLiteral(", Size%1 = COALESCE(Size%1, 0) + ?").arg(i);
        values << QVariant::fromValue(size(i));
    }
    sql += QStringLiteral(" WHERE ID = ?");
    // Changes just the row that LockStockRows picked, even where several match the key.
    values << id;
    Run(sql, values);
}

QSqlQuery& TPostingBill::Run(const QString& sql, const SqlParams& params) const
{
    // Held here too until the body ends: one the session does not keep (or
    // forgets after a failure) is freed only after the transaction.
    std::shared_ptr<QSqlQuery>& statement = m_statements[sql];
    // Running the same text again replaces the statement held here. A caller must be done with the
    // returned query before that, and must not keep it beyond the unit.
    statement = RunUnitStatement(sql, params);
    return *statement;
}

bool TPostingBill::RunInTransaction(bool own, const std::function<bool()>& body) const
{
    // The body's hold on its statements ends with it; the session keeps them
    // prepared for the next posting. One the session gave up (after a
    // failure) is freed here, after the transaction has ended: a server
    // refuses to free it inside a transaction that a failure has aborted.
    struct Release {
        QHash<QString, std::shared_ptr<QSqlQuery>>& statements;
        QString& editDate;
        ~Release()
        {
            statements.clear();
            editDate.clear();
        }
    };
    Release release{m_statements, m_editDate};
    m_statements.clear();
    m_editDate = NowMinute();
    // In a caller's transaction there is no commit, rollback or retry here; all of that stays with
    // the caller.
    if (!own)
        return body();
    // The whole unit runs again when the engine refuses it for contention.
    return RetryDbUnit(
        [&] {
            // Declared before the transaction so that it is destroyed after it: the statements are
            // let go only when the transaction has ended. Each attempt also takes its own edit
            // time.
            Release attempt{m_statements, m_editDate};
            m_editDate = NowMinute();
            DbTransaction transaction;
            if (!transaction.started())
                return false;
            // A refusal by the body undoes all that the unit has written so far, the state
            // included.
            if (!body()) {
                transaction.rollback();
                return false;
            }
            // Thrown, so that a failed commit does not pass for the plain false of a refused bill.
            if (!transaction.commit())
                throw SqlError(QStringLiteral("提交事务失败,单据未入帐!"), QString());
            return true;
        },
        kPostingContentionMessage);
}
