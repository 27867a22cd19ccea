#pragma once
// What every posting object shares: binding to a header table, a line table,
// a key field and a bill-kind word; the three outcomes of a call (true, false
// after a refusal that has been shown, or a raised SqlError after a failed
// statement, rolled back when the call owns its transaction); the state test,
// the month-close test, the shortage test with its consent and event rows,
// and the stock row change with the cost rule.
//
// A kind's PostBill runs the steps in this order: event log, state test, its
// own refusals, group query, shortage pre-check, month-close test, transaction
// (RunInTransaction), header, groups, closing steps, commit. Questions are
// asked only before the transaction; a group that is found short inside it is
// refused, never asked about, so no other workstation waits on a dialog.

#include "Money.h"
#include "SqlServices.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QHash>
#include <functional>
#include <memory>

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

class TPostingBill {
public:
    TPostingBill(QString headerTable, QString lineTable, QString keyField, QString billKind,
                 PostingPrompt* prompt = nullptr);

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
    // The GROUP BY keys of a bill's lines (alias l) that match one stock row:
    // goods and warehouse, plus colour, pack and order by option.
    static QString LineStockKeys();
    // Goods never tested for shortage: code "DJ" or "YF", trimmed, any case.
    static bool IsShortageExempt(const QString& code);
    // The value in the plain form messages use ("5", "2.5").
    static QString Num(const Money& value) { return value.toPlainString(); }

protected:
    PostingPrompt& prompt() const { return *m_prompt; }

    // Step 1: the attempt is logged before any check.
    void LogAttempt(const QString& kindName, const QString& action, const QString& billNo) const;
    // Step 2 for posting: refuses a posted ("此单已入帐,不能重复入帐") or void
    // ("此单已作废,不能入帐!") bill; true when it may be posted.
    bool StateAllowsPosting(const QString& billNo) const;
    // Step 2 for unposting: only a posted bill may be unposted; otherwise the
    // kind's refusal is shown.
    bool StateAllowsUnposting(const QString& billNo, const QString& refusal) const;
    // Step 6: true (after the message) when the accounting month of the bill
    // date ("yyyy-mm-dd") has been closed.
    bool MonthClosed(const QString& fillDate) const;

    // The shortage decision of one group. Before the transaction a short group
    // is refused (negative stock off) or asked about once per call; inside it
    // a short group passes only with the consent given before, and writes its
    // event row then.
    enum class Shortage { Enough, Accepted, Refused };
    Shortage TestShortage(bool isShort, const QString& refusal, const QString& question, bool insideTransaction,
                          const QString& billNo, const QString& code, bool unposting = false);
    // Forgets the consent; every PostBill and UnpostBill starts with it.
    void ResetConsent() { m_consent = false; }
    // Runs a statement of the transaction, prepared once per text for the
    // whole body of RunInTransaction (many groups, one prepare); the next body
    // starts afresh, so statements never outlive the session they ran on.
    QSqlQuery& Run(const QString& sql, const SqlParams& params) const;
    bool Consent() const { return m_consent; }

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

private:
    QString m_headerTable, m_lineTable, m_keyField, m_billKind;
    PostingPrompt* m_prompt;
    bool m_consent = false;
    mutable QHash<QString, std::shared_ptr<SqlStatement>> m_statements;
    mutable QString m_editDate; // the stock rows' Editdate, one for the whole body
};
