#pragma once
// Posting of stocktaking bills (also the stock-initialisation bills): each
// counted line moves its stock row by counted minus book quantity, with the
// row's cost weighted by the line's cost; unposting takes the same difference
// out again. The bill's month is its MonthID, not its date. Always in a
// transaction of its own, which joins one the caller has open.

#include "PostingBill.h"

#include <QDate>

class TUCheckBill : public TPostingBill {
public:
    explicit TUCheckBill(PostingPrompt* prompt = nullptr);

    // True when posted (unposted) and committed; false after a refusal that
    // has been shown (a bill that does not exist: without a message); a failed
    // statement raises SqlError after the rollback.
    bool PostBill(const QString& CheckID);
    bool UnpostBill(const QString& CheckID);
    // In the caller's transaction, after CheckBeforePost / CheckBeforeUnpost.
    bool PostBill(const QString& CheckID, const PostingConsent& consent)
    {
        return PostJoined(CheckID, consent, PostingAction::Post);
    }
    bool UnpostBill(const QString& CheckID, const PostingConsent& consent)
    {
        return PostJoined(CheckID, consent, PostingAction::Unpost);
    }

    // The overwrite posting of a count: the stock rows of the bill's warehouse
    // and category (each with its subtree; every goods when WriteCards) and
    // the rows of the lines' own stock keys are replaced by one row per line
    // with the counted quantities, which keeps the bin of the line and
    // Price1, Price2 and InDate of the replaced row of its goods and
    // warehouse. The lines whose count differs from the book and the replaced
    // rows no line stands for (counted 0) are recorded in ChkStock, which is
    // what unposting restores. WriteCards first writes the card rows of the
    // differences (WriteCheckStockCards). No month-close test. The state
    // changes first, by an update that names the states it leaves, so a bill
    // is posted once however many workstations try. In a transaction of its
    // own that joins the caller's; true when posted, false after a refusal
    // that has been shown; a failed statement raises SqlError after the rollback.
    bool PostBillOverwrite(const QString& CheckID, bool WriteCards = false);
    // One MatCard row per line whose count differs from the book, starting
    // from the current stock of its goods, colour and warehouse (gain "盘盈",
    // loss "盘亏"). Inside the caller's transaction, before the stock changes.
    void WriteCheckStockCards(const QString& CheckID);

    // The new cost of a row of quantity qty at cost, after diff more pieces
    // at lineCost came in (diff < 0: went out): the weighted average to 4
    // decimals; the old cost when the row comes to 0 or its value to 0.
    static Money WeightedCost(const Money& cost, const Money& qty, const Money& lineCost, const Money& diff);

protected:
    // Callers test the state before they call; the test here is the same,
    // with their texts, so that no bill is posted twice.
    QString KindName() const override { return QStringLiteral("盘点单"); }
    bool LogsAttempts() const override { return false; }
    QString PostedRefusal() const override { return QStringLiteral("已经入帐的单据不能重复入帐!"); }
    QString NotPostedRefusal() const override { return QStringLiteral("未入帐的单据不能撤消入帐!"); }
    QVariantMap HeaderColumns(PostingAction action) const override;
    QStringList LineAmountColumns() const override;
    bool ReadCheckedGroups(const QString& CheckID, PostingAction action) override;
    int GroupCount() const override { return int(m_lines.size()); }
    QString GroupCode(int group) const override;
    // The month is the bill's MonthID.
    bool MonthRefuses(PostingAction action) override;
    bool ChangeGroup(int group, PostingAction action) override;
    // Unposting restores the stock rows an overwrite posting removed that no
    // line stands for, and forgets the bill's recorded differences.
    bool ClosingSteps(const QString& CheckID, PostingAction action) override;

private:
    // One counted line: the differences counted minus book, signed by the action.
    struct Line {
        QString MatID, Model, Model3, LocateID, Locate1;
        Money Cost; // the line's cost price to 2 decimals
        Money Diff, PackDiff, PackModel, BatchPrice, RetailPrice;
        QList<Money> SizeDiffs;
    };
    QList<Line> m_lines;
    QString m_monthId;
    QDate m_periodEnd;
};
