#pragma once
// What every posting object shares: binding to a header table, a line table,
// a key field and a bill-kind word; the three outcomes of a call (true, false
// after a refusal that has been shown, or a raised SqlError after a failed
// statement, rolled back when the call owns its transaction); and the one
// posting skeleton that every kind fills with its hooks.
//
// The skeleton runs in two parts. The pre-check, outside any transaction the
// posting opens: event log, state test, the kind's refusals; a caller that
// asks for the consent first (CheckBeforePost) also gets the line checks,
// the groups, the shortage test (refusal, or one question per call) and the
// month-close test. The posting itself, inside the transaction: the stock
// rows are locked, the header row is locked and its state tested again, the
// lines are read and checked and the kind's tests on the locked stock run,
// the header's state changes by an UPDATE that names the state it expects
// (one row or a refusal, so a bill posted at once from two workstations is
// posted once), then each group changes under the lock of its stock rows and
// is tested there. A group short beyond what was accepted ends the unit:
// where the caller lets it (a posting in a unit of its own,
// RunAskingBetweenUnits) the question is asked after the rollback and the
// unit runs again with the answer, else it is refused. Questions are never
// asked inside the transaction, so no other workstation waits on a dialog.

#include "BillStates.h"
#include "Money.h"
#include "SqlServices.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

struct StockKey;

// How an amount beyond what Money holds is refused: "金额超出范围", the goods
// code when one is known, then what cannot be done ("单据不能入帐!").
QString AmountOutOfRange(const QString& code, const QString& refused);

// How a posting object reaches the user. The default shows ShowMsgBox; tests
// and batch callers hand in their own.
class PostingPrompt {
public:
    virtual ~PostingPrompt() = default;
    // An information message.
    virtual void inform(const QString& text);
    // A question with Yes, No and Cancel; returns IDYES, IDNO or IDCANCEL.
    virtual int ask(const QString& text);

    static PostingPrompt& standard();
};

// How a stock row change treats the row's CostPrice.
struct CostRule {
    enum Kind {
        Keep,            // an existing row keeps its cost
        Set,             // an existing row takes value (unless its quantity becomes 0)
        WeightedAverage, // (cost * qty + total) / (qty + q), unless qty + q is 0
    };
    Kind kind = Keep;
    Money value;        // Set: the new cost
    Money total;        // WeightedAverage: the group's amount, signed as q
    Money newRowCost;   // the cost of a row that is inserted
};

// One change of the stock book: the stock key, signed quantities and the
// columns a kind writes besides them.
struct StockChange {
    QString MatID, LocateID, Model, Model3, SOID;
    Money Qty, PackQty;
    QList<Money> Sizes;       // Size1 .. SizeN
    bool WriteSOID = false;   // an update also sets SOID
    CostRule Cost;
    QVariantMap Extra;        // further Stock columns set on update and insert (checked names)
};

enum class PostingAction { Post, Unpost };

// A pre-check's yes to one posting: made only by a posting object's pre-check,
// for its kind, one bill and one action, with the stock groups the user
// accepted short. The posting it allows asks nothing.
class PostingConsent {
public:
    const QString& Kind() const { return m_kind; }
    const QString& BillNo() const { return m_billNo; }
    PostingAction Action() const { return m_action; }
    bool Accepts(const QString& group) const { return m_accepted.contains(group); }
    const QSet<QString>& AcceptedGroups() const { return m_accepted; }

private:
    friend class TPostingBill;
    PostingConsent(QString kind, QString billNo, PostingAction action, QSet<QString> accepted)
        : m_kind(std::move(kind)), m_billNo(std::move(billNo)), m_action(action), m_accepted(std::move(accepted))
    {
    }
    QString m_kind, m_billNo;
    PostingAction m_action;
    QSet<QString> m_accepted;
};

class TPostingBill {
public:
    TPostingBill(QString headerTable, QString lineTable, QString keyField, QString billKind,
                 PostingPrompt* prompt = nullptr);
    virtual ~TPostingBill() = default;

    const QString& HeaderTable() const { return m_headerTable; }
    const QString& LineTable() const { return m_lineTable; }
    const QString& KeyField() const { return m_keyField; }
    const QString& BillKind() const { return m_billKind; }

    // The next free number of the kind, with the code of warehouse locateId
    // (empty: the workstation's) where the numbering rule puts one; inside a
    // saving transaction it holds the table's numbering lock until that
    // transaction ends.
    QString NextBillNo(const QString& locateId = QString()) const;

    // N of the size columns in use.
    static int SizeWidth();
    // ", <pattern for 1>, ..., <pattern for N>" for the size columns in use;
    // %1 in pattern is the size's number ("COALESCE(SUM(l.Size%1), 0)").
    static QString SizeColumns(const QString& pattern);
    // The amounts a grouped read sums: the leading ones, then l.Size1..N.
    static QStringList LineAmounts(QStringList leading);
    // The GROUP BY keys of a bill's lines (alias l) that match one stock row:
    // goods and warehouse, plus colour, pack and order by option.
    static QStringList LineStockKeyList();
    // "the line row stands for the stock row": goods and warehouse, the colour
    // (always with colourAlways, else by option), pack code and order by
    // option; line and stock are the rows' aliases or table names.
    static QString StockKeyMatch(const QString& line, const QString& stock, bool colourAlways);
    // Whether a stock-key match compares the colour.
    enum class ColourKey { Never, ByOption, Always };
    // The parts of the stock key beyond goods and warehouse, each " AND ..."
    // comparing rows a and b: the colour as colour says (ByOption: when the
    // shop keys stock by colour), then the size pack and the order where the
    // shop keys stock by them. Empty when none applies.
    static QString StockKeyOptions(const QString& a, const QString& b, ColourKey colour);
    // Goods never tested for shortage: code "DJ" or "YF", trimmed, any case.
    static bool IsShortageExempt(const QString& code);
    // The value in the plain form messages use ("5", "2.5").
    static QString Num(const Money& value) { return value.toPlainString(); }

    // For a caller that opens its own unit around the posting: the steps
    // before the unit (event log, state, the kind's refusals, groups,
    // shortage refusal or its one question, closed month). Never inside a
    // transaction (a raised SqlError naming the kind). The consent, or nothing
    // after a refusal that has been shown. The kinds' PostBill and UnpostBill
    // taking the consent then join the caller's unit and ask nothing.
    std::optional<PostingConsent> CheckBeforePost(const QString& billNo);
    std::optional<PostingConsent> CheckBeforeUnpost(const QString& billNo);

    // Runs unit, a caller's whole unit (begun and ended inside it) that posts
    // through this object joined to it (PostBill(no, false)): when the
    // posting met a shortage the user may accept, the unit has ended without
    // it (false, nothing told); the question is asked then, with no unit
    // open, and after a yes the unit runs again accepting those groups, asked
    // again when a further group has become short meanwhile. False after a
    // refusal (told), a no or a unit that failed. Inside an open unit nothing
    // can be asked: a shortage is refused as it is without this call.
    bool RunAskingBetweenUnits(const std::function<bool()>& unit);

protected:
    // ---- The skeleton ----

    // Pre-check, then the posting in a transaction of its own (own true: a
    // shortage question ends it and it runs again after the answer; nested in
    // a caller's unit the lines are checked before, so that a refusal leaves
    // the caller's work whole) or in the caller's (own false: a shortage is
    // left to the caller's RunAskingBetweenUnits, refused without one).
    bool Perform(const QString& billNo, PostingAction action, bool own);
    // The steps before the transaction; the consent, or nothing after a
    // refusal that has been shown (a bill without lines: without a message).
    // Without withLines the lines are left to the unit, read there once.
    std::optional<PostingConsent> PreCheck(const QString& billNo, PostingAction action, bool withLines);
    // The steps inside the transaction, joined to the caller's (own false) or
    // in one of its own; nothing is asked.
    bool PostWithConsent(const QString& billNo, const PostingConsent& consent, bool own);
    // The consent overloads of the kinds: only inside the caller's
    // transaction (else a raised SqlError); a consent for another kind, bill
    // or action is refused (shown, false).
    bool PostJoined(const QString& billNo, const PostingConsent& consent, PostingAction action);
    // Transfers and assembly bills have no unposting.
    virtual bool HasUnposting() const { return true; }
    // The shortage test over the groups read (a refusal, or one question for
    // every short group) and the month-close test: the consent, or nothing
    // after a refusal that has been shown. With stored, billNo names a header
    // of the kind, whose state is read again before a shortage is told.
    std::optional<PostingConsent> ConsentOverGroups(const QString& billNo, PostingAction action,
                                                    bool stored = false);
    // Runs a step; an amount beyond Money's range is refused with its message.
    bool RefusingOverflow(const std::function<bool()>& step);
    PostingConsent MakeConsent(const QString& billNo, PostingAction action, QSet<QString> acceptedGroups) const
    {
        return PostingConsent(KindName(), billNo, action, std::move(acceptedGroups));
    }

    // ---- Hooks of a kind ----

    // The kind's name: event-log rows, consents and messages.
    virtual QString KindName() const { return m_billKind; }
    // Whether an attempt writes its event-log row before any check.
    virtual bool LogsAttempts() const { return true; }
    // The refusal of a bill that is already posted, and of unposting one that is not.
    virtual QString PostedRefusal() const { return QStringLiteral("此单已入帐,不能重复入帐"); }
    virtual QString NotPostedRefusal() const { return QStringLiteral("此单尚未入帐,不能撤消入帐"); }
    // The state unposting writes back.
    virtual QString UnpostedState() const { return BillState::Unposted; }
    // The header columns the state change writes besides State (the kind's own names).
    virtual QVariantMap HeaderColumns(PostingAction action) const
    {
        Q_UNUSED(action);
        return {};
    }
    // The columns of the stock bills' state change: the manager column named,
    // the confirming date and user.
    static QVariantMap ConfirmedBy(const QString& managerColumn);
    // Further refusals before the groups (payments, receipts); true when refused (shown).
    virtual bool KindRefuses(const QString& billNo, PostingAction action)
    {
        Q_UNUSED(billNo);
        Q_UNUSED(action);
        return false;
    }
    // The line columns whose sums must stay within Money's range.
    virtual QStringList LineAmountColumns() const;
    // Whether a line whose goods record is missing refuses the posting; a
    // kind whose lines may be free text (fee lines) says no.
    virtual bool LinesNeedGoods() const { return true; }
    // The line check, then the bill's posting groups: false after a refusal
    // that has been shown, or when there is nothing to post (no message). By
    // default the check reads the lines on its own and ReadPostingGroups
    // follows; a kind that reads its lines ungrouped checks those rows
    // (LineCheck) and reads once.
    virtual bool ReadCheckedGroups(const QString& billNo, PostingAction action);
    // Reads the bill's posting groups into the kind; false when there is
    // nothing to post (no message).
    virtual bool ReadPostingGroups(const QString& billNo, PostingAction action)
    {
        Q_UNUSED(billNo);
        Q_UNUSED(action);
        return false;
    }
    virtual int GroupCount() const { return 0; }
    // The goods code of a group, for messages.
    virtual QString GroupCode(int group) const
    {
        Q_UNUSED(group);
        return QString();
    }
    // The stock a group takes away, whatever the sign of its lines: the key
    // of the side that loses and how much; nothing when it takes nothing or
    // is not tested.
    struct StockLoss {
        QString MatID, Model, Model3, LocateID, SOID;
        Money Qty;
        // The key the consent names the group by.
        QString Group() const;
    };
    virtual std::optional<StockLoss> GroupLoss(int group, PostingAction action) const
    {
        Q_UNUSED(group);
        Q_UNUSED(action);
        return std::nullopt;
    }
    // The texts of a short group: the refusal, the question (when negative
    // stock may be accepted) and whether the question may be asked at all.
    struct ShortageTexts {
        QString refusal, question;
        bool mayAccept = true;
    };
    virtual ShortageTexts ShortageMessages(int group, PostingAction action, const Money& stock,
                                           bool insideTransaction) const
    {
        Q_UNUSED(group);
        Q_UNUSED(action);
        Q_UNUSED(stock);
        Q_UNUSED(insideTransaction);
        return {};
    }
    // The kind's own tests of the groups before the transaction, ahead of the
    // shortage test; true when refused (shown).
    virtual bool GroupsRefused(const QString& billNo, PostingAction action)
    {
        Q_UNUSED(billNo);
        Q_UNUSED(action);
        return false;
    }
    // The kind's own tests of the groups inside the transaction, once the
    // state has been taken under the header's lock and before it changes,
    // on stock locked first; true when refused (shown). A test here never
    // mistakes another workstation's posting of the same bill for its own
    // refusal: that one is found posted first.
    virtual bool LockedGroupsRefused(const QString& billNo, PostingAction action)
    {
        Q_UNUSED(billNo);
        Q_UNUSED(action);
        return false;
    }
    // The statement that locks, ahead of the header, the stock rows the
    // posting may change, in ID order; the bill number is its one parameter.
    // Empty where the engine has no row locks. By default the rows of the
    // lines' goods at the lines' (or the header's two) warehouses.
    virtual QString StockLockSql() const;
    // The month-close test; true when refused (shown). By default the bill
    // date's month (BillDate()).
    virtual bool MonthRefuses(PostingAction action);
    virtual QString BillDate() const { return QString(); }
    // Changes one group inside the transaction; false when refused (shown).
    virtual bool ChangeGroup(int group, PostingAction action)
    {
        Q_UNUSED(group);
        Q_UNUSED(action);
        return true;
    }
    // The closing steps after every group; false when refused (shown).
    virtual bool ClosingSteps(const QString& billNo, PostingAction action)
    {
        Q_UNUSED(billNo);
        Q_UNUSED(action);
        return true;
    }

    // ---- Helpers of the kinds ----

    // The line check over rows read in any order: goods whose record is
    // missing (when the kind needs goods), and amounts beyond Money's range
    // or whose magnitudes, summed per column in line order, leave it (every
    // sum a posting forms, of a group or of the bill, stays below them). The
    // refusal names the first such line by ID, numbered in line order.
    class LineCheck {
    public:
        explicit LineCheck(const TPostingBill& bill);
        // The line table's columns checked, in the order Add takes their values.
        const QStringList& Columns() const { return m_columns; }
        // A line: its ID, goods as written, whether its goods record exists,
        // the record's code, and the checked columns' values as read
        // (nothing when one lies beyond Money's range).
        void Add(qint64 id, const QString& matId, bool goodsFound, const QString& code,
                 std::optional<QList<Money>> amounts);
        // The refusal, empty when every line passes.
        QString Refusal();

    private:
        struct Line {
            qint64 id;
            QString matId, code;
            bool goodsFound;
            std::optional<QList<Money>> amounts;
        };
        QStringList m_columns;
        bool m_needGoods;
        QList<Line> m_lines;
    };
    // The values of count columns of a row from column first on, or nothing
    // when one lies beyond Money's range.
    static std::optional<QList<Money>> AmountsAt(const QSqlQuery& query, int first, int count);
    // Shows the check's refusal; true when there was one.
    bool Refuses(LineCheck& check) const;

    // A bill's lines read once for the line check and the posting groups:
    // the FROM and WHERE clause over lines l (goods m joined on the left),
    // the kind's text columns and other columns, the group keys and the
    // amounts the groups sum; SQL of the kind's own, never input.
    struct LineQuery {
        QString from;
        QStringList texts, values, keys, amounts;
    };
    // A line: whether it opens its group, goods as written and its code, the
    // texts trimmed, the other values as read, and the amounts.
    struct GroupLine {
        bool opens = false;
        QString MatID, Code;
        QStringList texts;
        QList<QVariant> values;
        QList<Money> amounts;
    };
    // The lines in the order of their keys, then of entry, so that a group's
    // lines follow one another and the groups come in the order their stock
    // rows are locked; a group holds the lines whose keys are equal as both
    // engines compare texts (without case). With a check every line passes
    // it first over its columns, read with the amounts (nothing after its
    // refusal, shown). Lines whose goods is missing drop out.
    std::optional<QList<GroupLine>> ReadGroupLines(const LineQuery& query, const SqlParams& params,
                                                   LineCheck* check) const;
    // What a group keeps of a column that is no key: the larger text without
    // case (as both engines order plain texts; the one kept stays when equal
    // so), the larger value where there is one.
    static void KeepLarger(QString& kept, const QString& value);
    static void KeepLarger(Money& kept, bool& found, const QVariant& value);
    // Adds a line to the groups of a kind whose texts start with model,
    // warehouse, colour and order, and whose amounts are quantity, packs,
    // total, then the sizes: an opening line starts a group from blank with
    // its values; what is no key is the largest the group's lines hold.
    template <class Group>
    static Group& AddStockLine(QList<Group>& groups, const GroupLine& line, const Group& blank)
    {
        const QStringList& t = line.texts;
        if (line.opens) {
            Group& g = groups.emplaceBack(blank);
            g.MatID = line.MatID;
            g.Code = line.Code;
            g.Model = t.at(0);
            g.LocateID = t.at(1);
            g.Model3 = t.at(2);
            g.SOID = t.at(3);
            g.Sizes = QList<Money>(SizeWidth());
        } else {
            Group& g = groups.last();
            KeepLarger(g.Code, line.Code);
            KeepLarger(g.Model, t.at(0));
            KeepLarger(g.LocateID, t.at(1));
            KeepLarger(g.Model3, t.at(2));
            KeepLarger(g.SOID, t.at(3));
        }
        Group& g = groups.last();
        const QList<Money>& a = line.amounts;
        g.Qty += a.at(0);
        g.PackQty += a.at(1);
        g.Total += a.at(2);
        for (int i = 0; i < g.Sizes.size(); ++i)
            g.Sizes[i] += a.at(3 + i);
        return g;
    }
    // Keeps the groups read; false when the read was refused (shown) or found nothing.
    template <class Group>
    static bool TakeGroups(QList<Group>& kept, std::optional<QList<Group>> read)
    {
        kept = read ? std::move(*read) : QList<Group>();
        return !kept.isEmpty();
    }

    PostingPrompt& prompt() const { return *m_prompt; }
    // The bill of the running call.
    const QString& CurrentBill() const { return m_bill; }
    // Inside the transaction: whether the group may take its loss from the
    // stock read under the lock (the consent's accepted groups pass, with
    // their event row); false after the refusal, or with the question left
    // for after the unit (RunAskingBetweenUnits).
    bool ShortageHolds(int group, PostingAction action, const Money& lockedStock);
    // True (after the message) when the accounting month of the bill date
    // ("yyyy-mm-dd") has been closed.
    bool MonthClosed(const QString& fillDate) const;
    // Runs a statement of the transaction on the session's statement kept for
    // its text (RunUnitStatement): prepared once per connection, not once
    // per posting, and never one a service is running meanwhile.
    QSqlQuery& Run(const QString& sql, const SqlParams& params) const;

    // The stock rows of one key, read under the row lock (on engines that
    // have one): the first row by ID, which a change writes, and the stock sum.
    struct StockRows {
        QVariant ID; // null when the key has no row
        Money Qty, CostPrice, Sum;
        bool found() const { return !ID.isNull(); }
    };
    StockRows LockStockRows(const QString& MatID, const QString& Model, const QString& Model3,
                            const QString& LocateID, const QString& SOID) const;
    // Updates the key's first row by relative amounts (sizes that are 0
    // untouched) or inserts it with every size; the rows are locked and read
    // first unless the caller passes them.
    void ChangeStockRow(const StockChange& change) const;
    void ChangeStockRow(const StockChange& change, const StockRows& locked) const;
    // A group's stock key with its amounts times sign; packs only where the
    // shop counts them.
    template <class Group>
    static StockChange GroupStockChange(const Group& g, int sign)
    {
        const Money k = Money::fromInt(sign);
        StockChange c;
        c.MatID = g.MatID;
        c.LocateID = g.LocateID;
        c.Model = g.Model;
        c.Model3 = g.Model3;
        c.SOID = g.SOID;
        c.Qty = g.Qty * k;
        c.PackQty = CountsPacks() ? g.PackQty * k : Money();
        for (const Money& s : g.Sizes)
            c.Sizes << s * k;
        return c;
    }
    // The stock step of a group: the rows of the change's key are locked when
    // the group is tested or the shop writes stock, the shortage is tested
    // under the lock, then the change is written. False after the refusal.
    bool ChangeGroupStock(int group, PostingAction action, const StockChange& change);

    // Runs body in a transaction of its own (own true) or in the caller's.
    // False from body, or a transaction that cannot begin, gives false; an
    // error rolls back and passes on; a commit that fails raises SqlError.
    bool RunInTransaction(bool own, const std::function<bool()>& body) const;

    // A text column of a group row, trimmed as posting reads every text.
    static QString TrimmedAt(const QSqlQuery& query, int column);
    // The N sizes of a row, read from column first on.
    static QList<Money> SizesAt(const QSqlQuery& query, int first);

    // "yyyy-MM-dd" of today and "yyyy-MM-dd hh:mm" of now, as posting writes them.
    static QString Today();
    static QString NowMinute();

    // For a refusal found before the transaction on stock read then: whether
    // the bill's state, read again, still allows the action; false after the
    // state's message. Another workstation that has just posted (unposted)
    // this very bill changed the stock and the state at once, and the user
    // is told the state, as the posting's unit would tell it.
    bool StateStillAllows(const QString& billNo, PostingAction action) const;

private:
    static bool CountsPacks();
    // The header's state, as stored (null: no such bill); locked inside the transaction.
    std::optional<QString> ReadState(const QString& billNo, bool lock) const;
    // The state test of the action; false after its message.
    bool StateAllows(const QString& state, PostingAction action) const;
    // Lines whose goods is missing, and amounts beyond Money's range: refused, named by line.
    bool LinesRefused(const QString& billNo) const;
    // The guarded state change; false (after the refusal) when the state was not the one expected.
    bool ChangeState(const QString& billNo, PostingAction action, const QString& expected);

    QString m_headerTable, m_lineTable, m_keyField, m_billKind;
    PostingPrompt* m_prompt;
    QString m_bill;
    const PostingConsent* m_consent = nullptr; // inside the transaction
    // A shortage question met inside a unit, asked once it has ended: its
    // text and the groups a yes accepts (the one met and those short after it).
    struct ShortageQuestion {
        QString text;
        QSet<QString> groups;
    };
    std::optional<ShortageQuestion> m_question;
    QSet<QString> m_accepted;        // accepted between units
    bool m_asksBetweenUnits = false; // a question may end the unit
    // Whether the pre-check tested the shortage: what the unit finds short
    // is then a change since (the kinds' texts "inside the transaction").
    bool m_checkedBefore = false;
    int m_group = -1;                          // the group being changed, for messages
    mutable QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    mutable QString m_editDate; // the stock rows' Editdate, one for the whole body
};

// A posting kind that also unposts, called with or without a unit of its own.
class TReversiblePostingBill : public TPostingBill {
public:
    using TPostingBill::TPostingBill;

    // True when posted (unposted) and, with OwnTransaction, committed; false
    // after a refusal that has been shown (a bill without lines: without a
    // message); a failed statement raises SqlError, rolled back when the call
    // owns its transaction. Without OwnTransaction the caller rolls back after
    // false or an error.
    bool PostBill(const QString& MatIOID, bool OwnTransaction)
    {
        return Perform(MatIOID, PostingAction::Post, OwnTransaction);
    }
    bool UnpostBill(const QString& MatIOID, bool OwnTransaction)
    {
        return Perform(MatIOID, PostingAction::Unpost, OwnTransaction);
    }
    // In the caller's transaction, after CheckBeforePost / CheckBeforeUnpost.
    bool PostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Post);
    }
    bool UnpostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Unpost);
    }
};
