#pragma once
// The warehouses a query is restricted to: the codes ticked in the warehouse
// chooser, stored in LocateFind under a scope key (a user code or a list
// window's name). Rows belong to the user and workstation that saved them, so
// two workstations choosing under the same key never replace each other's.

#include "Locates.h"
#include "SqlCondition.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>


// Whose choice a row is.
struct ScopeOwner {
    QString UsrID;
    QString ComputerName;
    // The logged-in user at this workstation.
    static ScopeOwner Current();
};

namespace LocateScope {

// The warehouses userCode may view (every one for a super user), all ticked.
QList<LocateChoice> UserLocates(const QString& userCode);
// The warehouses the current user may view; those stored under key ticked.
QList<LocateChoice> ChosenLocates(const QString& key, const ScopeOwner& owner = ScopeOwner::Current());
// The stored codes under key.
QStringList Chosen(const QString& key, const ScopeOwner& owner = ScopeOwner::Current());

enum class SaveResult { Saved, PromotionApproved, Failed };
// Replaces the stored codes under key by codes, in one transaction. Refused
// with "已审核单据不能再选择促销仓库" when an approved promotion uses the key;
// on a failure (already reported) the earlier rows stay.
SaveResult Save(const QString& key, const QStringList& codes, const ScopeOwner& owner = ScopeOwner::Current());
// Forgets the codes under key (a list window does this when it is created).
void Clear(const QString& key, const ScopeOwner& owner = ScopeOwner::Current());

// "column IN (the codes stored under key)", for the statement of the query
// that opened the chooser. column is checked as a field name.
SqlCondition ScopeCondition(const QString& column, const QString& key,
                            const ScopeOwner& owner = ScopeOwner::Current());

} // namespace LocateScope

// The chooser's rows: tick, code and name (header Qt::UserRole: "checked",
// "LocateID", "Name"; the shown titles are the grid's). Only the tick is
// editable.
class LocateChoiceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setChoices(const QList<LocateChoice>& rows);
    const QList<LocateChoice>& choices() const { return m_rows; }
    void setAllChecked(bool on);
    QStringList checkedCodes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    QList<LocateChoice> m_rows;
    QString m_titles[3];
};
