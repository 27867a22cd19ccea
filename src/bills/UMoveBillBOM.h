#pragma once
// Posting of assembly and split bills (POS_MatMove, POS_MatMoveList). Each
// line names an assembled goods item and its pieces; its components come from
// Bom. A split takes the goods out at LocateIDOut and puts the components in
// at LocateIDIN; an assembly ("组装") does the reverse. Stock is consumed
// oldest first and rows that run empty are deleted; stock rows are keyed and
// priced by the cost method (OptCostType); every movement writes a MatCard
// row. No unposting; always its own transaction (joining one the caller has
// open).

#include "PostingBill.h"
#include "RowStatement.h"

#include <QHash>
#include <optional>

class TUMoveBillBOM : public TPostingBill {
public:
    explicit TUMoveBillBOM(PostingPrompt* prompt = nullptr);

    // True when posted and committed; false after a refusal that has been
    // shown (a bill without lines: without a message); a failed statement
    // raises SqlError after the rollback.
    bool PostBill(const QString& MatIOID);
    // In the caller's transaction, after CheckBeforePost.
    bool PostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Post);
    }

    // Takes Qty of the goods out of its stock rows at the warehouse, oldest
    // first, deleting the rows it empties; under "加权平均价" the row that
    // keeps stock is re-averaged as if the part taken had cost UnitCost.
    // Returns the average unit cost taken, or -1 (after "处理先进先出时异常!")
    // when the rows did not hold enough. BillNo is not used.
    Money ConsumeStockFifo(const QString& MatID, const QString& Model, const QString& LocateID,
                           const QString& BillNo, const QString& UnitCost, const Money& Qty);
    // The same consumption without re-averaging; the unit cost taken becomes
    // the price of the line LineID. Returns it, or -1.
    Money ConsumeStockPriceLine(const QString& MatID, const QString& Model, const QString& LocateID,
                                const QVariant& LineID, const Money& Qty);
    // Price and Total = Qty x Price of the POS_MatMoveList row LineID.
    void SetLinePrice(const QVariant& LineID, const QString& Price);
    void SetLinePrice(const QVariant& LineID, const Money& Price, const Money& Qty);

    struct Line {
        QString MatID, Code, Unit, LocateIDOut, LocateIDIN, Model1, AcceptNM;
        QVariant ID, FillDate;
        Money Price, Qty;
    };
    // The bill's lines with their goods (lines without an MMF row left out), in ID order.
    QList<Line> ReadLines(const QString& MatIOID) const;

    struct Component {
        QString MatID, Code, Model;
        Money UseQty, CostPrice, BatchPrice, RetailPrice;
    };
    // The components of an assembled goods item, UseQty 0 read as 1.
    static QList<Component> ReadComponents(const QString& MatID);
    // The value of Total shared among the components in proportion to their
    // archive cost (MMF.CostPrice x UseQty), equally when all are 0; each
    // share at 2 decimals, the last taking the remainder.
    static QList<Money> ShareValue(const Money& Total, const QList<Component>& components);

protected:
    bool HasUnposting() const override { return false; }
    QString KindName() const override { return QStringLiteral("组装拆分单"); }
    bool LogsAttempts() const override { return false; }
    QVariantMap HeaderColumns(PostingAction) const override { return {}; }
    bool ReadPostingGroups(const QString& MatIOID, PostingAction action) override;
    int GroupCount() const override { return int(m_lines.size()); }
    QString GroupCode(int group) const override { return m_lines.at(group).Code; }
    // Its stock test, inside the unit on the rows locked first: the goods a
    // split takes out, the components an assembly uses.
    bool LockedGroupsRefused(const QString& MatIOID, PostingAction action) override;
    // The rows of the lines' goods and of their components at both warehouses.
    QString StockLockSql() const override;
    // These bills know no closed month.
    bool MonthRefuses(PostingAction) override { return false; }
    bool ChangeGroup(int group, PostingAction action) override;

private:
    struct Share {
        Component c;
        Money N;     // pieces of the component
        Money value; // its part of the line's value
        Money k;     // its unit cost
    };
    static QList<Share> Shares(const Money& Q, const Money& lineValue, const QList<Component>& components);

    // The consumption; nullopt (after the message) when the rows ran out.
    std::optional<Money> Consume(const QString& MatID, const QString& Model, const QString& LocateID,
                                 const Money& Qty, const std::optional<Money>& reaverageAt);
    // Finds the row of the key (and cost layer under "进货价" / "先进先出");
    // its ID, Qty and CostPrice, or a null ID.
    StockRows FindRow(const QString& MatID, const QString& Model1, const QString& LocateID, const Money& cost) const;
    // Adds qty to a found row; under "加权平均价" value re-averages its cost.
    // A row receiving the components of a split also takes the bill's date,
    // the operator and the time.
    void AddToRow(const StockRows& row, const Money& qty, const Money& value, const Line* received = nullptr);
    // The columns every row this posting adds has.
    static DataRow NewStockRow(const QString& MatID, const QString& Model1, const QString& LocateID,
                               const Money& qty, const Line& l);
    void InsertStock(const DataRow& row);
    void CardRow(const QString& type, const QString& MatIOID, const QVariant& FillDate, const QString& MatID,
                 const QString& LocateID, const QString& Model, const Money& unitCost, const Money& begin,
                 const Money& qty, const Money& total, const Money& cost, const QString& provider);
    bool SplitLine(const Line& l);
    bool AssembleLine(const Line& l);
    // A warehouse's name, looked up once per posting.
    const QString& LocateName(const QString& LocateID);

    QList<Line> m_lines;
    bool m_assembly = false;
    QHash<QString, QString> m_locateNames;
};
