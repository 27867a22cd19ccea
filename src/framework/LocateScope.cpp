/*
 * Keeps the warehouses a user has ticked in the table LocateFind and turns them into a condition
 * for a query. Rows are found by scope key, user and workstation together, and the functions that
 * read or write them share that filter and its parameter order. ChosenLocates supplies rows for
 * LocateChoiceModel, whose checkedCodes gives the list Save takes; ScopeCondition then reads the
 * saved rows through a subselect. What a chooser offers is limited to the warehouses the user may
 * view.
 */
#include "LocateScope.h"

#include "BillStates.h"
#include "DbTrans.h"
#include "FindConditionBuilder.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"

#include <stdexcept>

namespace {

// The key spans all four columns, so a warehouse can stand only once under one scope key, user and
// workstation; Save removes repeats before it inserts.
QList<TableDef> findTables()
{
    return {
        TableDef{QStringLiteral("LocateFind")}
            .add(Col::text(QStringLiteral("POID"), 50).required())
            .add(Col::text(QStringLiteral("LocateID"), 20).required())
            .add(Col::text(QStringLiteral("UsrID"), 50).required().withDefault(QStringLiteral("''")))
            .add(Col::text(QStringLiteral("ComputerName"), 255).required().withDefault(QStringLiteral("''")))
            .key({QStringLiteral("POID"), QStringLiteral("UsrID"), QStringLiteral("ComputerName"),
                  QStringLiteral("LocateID")}),
    };
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("framework_find"), SchemaOrder::Framework + 10, 1, findTables, {}});

// The three placeholders must stay in the order of ownerParams, which supplies the values wherever
// this text is appended.
const QString kOwnerWhere = QStringLiteral(" WHERE POID = ? AND UsrID = ? AND ComputerName = ?");

QVariantList ownerParams(const QString& key, const ScopeOwner& owner)
{
    return {key, owner.UsrID, owner.ComputerName};
}

// The warehouses userCode may view; empty for a super user (everything).
SqlCondition visibleLocates(const QString& userCode)
{
    // The test is on the logged-in user, so a super user gets every warehouse whichever userCode
    // is passed.
    if (gLogin.IsSuperUser)
        return {};
    // The condition held by the login serves only its own user; other users, or a login without
    // one, are looked up in LocateGrant.
    if (userCode == gLogin.CurrentUserId && !gLogin.VisibleLocatesSql.isEmpty())
        return SqlCondition(QStringLiteral("LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                            gLogin.VisibleLocatesSql.params);
    return SqlCondition(QStringLiteral("LocateID IN (SELECT LocateIDView FROM LocateGrant WHERE UsrID = ?)"),
                        {userCode});
}


} // namespace



ScopeOwner ScopeOwner::Current()
{
    return {gLogin.CurrentUserId, GetComputerNameStr()};
}

namespace LocateScope {

QList<LocateChoice> UserLocates(const QString& userCode)
{
    QList<LocateChoice> rows = LoadLocates(visibleLocates(userCode));
    for (LocateChoice& c : rows)
        c.Checked = true;
    return rows;
}

// Visibility follows the logged-in user even when owner names someone else. A stored code that
// user may not view gets no row, so saving the ticks of these rows afterwards removes it.
QList<LocateChoice> ChosenLocates(const QString& key, const ScopeOwner& owner)
{
    QList<LocateChoice> rows = LoadLocates(visibleLocates(gLogin.CurrentUserId));
    const QStringList chosen = Chosen(key, owner);
    for (LocateChoice& c : rows)
        c.Checked = chosen.contains(c.LocateID, Qt::CaseInsensitive);
    return rows;
}

// A failed query gives an empty list, the same as nothing stored.
QStringList Chosen(const QString& key, const ScopeOwner& owner)
{
    QStringList codes;
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, QStringLiteral("SELECT LocateID FROM LocateFind") + kOwnerWhere + QStringLiteral(" ORDER BY LocateID"),
                     ownerParams(key, owner)))
        while (q.next())
            codes << FieldText(q, 0).trimmed();
    return codes;
}

SaveResult Save(const QString& key, const QStringList& codes, const ScopeOwner& owner)
{
    try {
        // The column checks come first so that a database without these promotion columns can
        // still save a choice.
        if (IsKnownColumn(QStringLiteral("SalePromotion"), QStringLiteral("POID")) &&
            IsKnownColumn(QStringLiteral("SalePromotion"), QStringLiteral("State")) &&
            LookupFieldValue(QStringLiteral("SalePromotion"), QStringLiteral("POID"), key, QStringLiteral("State"))
                    .trimmed() == BillState::Audited) {
            ShowMsgBox(QStringLiteral("已审核单据不能再选择促销仓库"), MB_OK | MB_ICONWARNING);
            return SaveResult::PromotionApproved;
        }
        // Blank codes are dropped and repeats are found without regard to case: " A01", "a01" and
        // "" leave just "A01".
        QStringList unique;
        for (const QString& c : codes)
            if (!c.trimmed().isEmpty() && !unique.contains(c.trimmed(), Qt::CaseInsensitive))
                unique << c.trimmed();
        // Delete and inserts share one transaction, so a failed insert also undoes the delete. An
        // empty list of codes commits the delete alone and leaves the scope empty.
        DbTransaction tx;
        ExecuteSQL(QStringLiteral("DELETE FROM LocateFind") + kOwnerWhere, ownerParams(key, owner));
        for (const QString& code : unique)
            ExecuteSQL(QStringLiteral("INSERT INTO LocateFind (POID, UsrID, ComputerName, LocateID) VALUES (?, ?, ?, ?)"),
                       ownerParams(key, owner) << code);
        return tx.commit() ? SaveResult::Saved : SaveResult::Failed;
    } catch (const SqlError&) {
        return SaveResult::Failed;
    }
}

void Clear(const QString& key, const ScopeOwner& owner)
{
    ExecuteSQL(QStringLiteral("DELETE FROM LocateFind") + kOwnerWhere, ownerParams(key, owner));
}

// The subselect is evaluated when the statement runs, so text and values stay the same after a new
// Save; ListReloadGate sees no change then, and the list reopens only with ForceReload. With
// nothing stored the condition matches no row, so a caller that means "all warehouses" has to
// leave it out.
SqlCondition ScopeCondition(const QString& column, const QString& key, const ScopeOwner& owner)
{
    if (!IsConditionFieldName(column))
        throw std::invalid_argument("not a field name: " + column.toStdString());
    return SqlCondition(column + QStringLiteral(" IN (SELECT LocateFind.LocateID FROM LocateFind") +
                            QStringLiteral(" WHERE LocateFind.POID = ? AND LocateFind.UsrID = ?"
                                           " AND LocateFind.ComputerName = ?)"),
                        ownerParams(key, owner));
}

} // namespace LocateScope

void LocateChoiceModel::setChoices(const QList<LocateChoice>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void LocateChoiceModel::setAllChecked(bool on)
{
    for (LocateChoice& c : m_rows)
        c.Checked = on;
    // An empty model has no last row to name in the signal.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0));
}

QStringList LocateChoiceModel::checkedCodes() const
{
    QStringList codes;
    for (const LocateChoice& c : m_rows)
        if (c.Checked)
            codes << c.LocateID.trimmed();
    return codes;
}

int LocateChoiceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LocateChoiceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

// The tick is offered as a check state and as the text "1" or "0", with no display text beside the
// box. The other columns return indented text, so plain codes should come from checkedCodes or
// choices.
QVariant LocateChoiceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LocateChoice& c = m_rows[index.row()];
    switch (index.column()) {
    case 0:
        if (role == Qt::CheckStateRole)
            return c.Checked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return c.Checked ? QStringLiteral("1") : QStringLiteral("0");
        return {};
    case 1:
        return role == Qt::DisplayRole ? QVariant(c.IndentedCode()) : QVariant();
    case 2:
        return role == Qt::DisplayRole ? QVariant(c.IndentedName()) : QVariant();
    }
    return {};
}

// Only a check state is accepted, although data also answers Qt::EditRole; a partial check counts
// as unticked.
bool LocateChoiceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    m_rows[index.row()].Checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags LocateChoiceModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// The field names must stay in the column order of data. Qt::UserRole returns them whatever title
// is set, so columns can be identified after retitling; an empty title falls back to the field
// name.
QVariant LocateChoiceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 2)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const fields[] = {"checked", "LocateID", "Name"};
    if (role == Qt::DisplayRole && !m_titles[section].isEmpty())
        return m_titles[section];
    if (role == Qt::UserRole || role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromLatin1(fields[section]);
    return {};
}

bool LocateChoiceModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
