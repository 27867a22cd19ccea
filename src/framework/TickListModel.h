#pragma once
// A list with a tick column kept in memory: the rows come from a source model
// (a SqlListModel over a statement), the tick column starts from the value the
// statement gave and every change stays here; nothing is written back. The
// tick column shows as a check box.

#include <QHash>
#include <QIdentityProxyModel>
#include <QStringList>

class TickListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TickListModel(QObject* parent = nullptr);

    // The source column holding the ticks (found by field name, any case).
    void setTickField(const QString& field) { m_tickField = field; m_tickCol = -2; }
    int tickColumn() const;

    bool isTicked(int row) const;
    void setTicked(int row, bool on);
    void toggle(int row);
    // 1 ticks every row, 0 none, -1 turns each tick over. Reads every row first.
    void setAllTicked(int mode);
    // The ticked rows in list order, every row of the source read.
    QList<int> tickedRows();
    // Reads the rest of the source's rows.
    void fetchAll();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void setSourceModel(QAbstractItemModel* source) override;

private:
    bool sourceTick(int row) const;
    QString m_tickField = QStringLiteral("IsCheck");
    QHash<int, bool> m_ticks; // rows changed here
    mutable int m_tickCol = -2; // -2: not looked up since the columns changed
};
