#pragma once
// The list statement of the list windows, assembled from parts the window
// fills: the select part, a base condition with its keyword, the condition of
// a find dialog or the universal query, the window's own fixed condition and a
// tail (GROUP BY / ORDER BY). Conditions are SqlCondition (fragment plus bound
// values), so typed text never becomes SQL. The statement is reopened only
// when it changed or a reload is forced.

#include "SqlCondition.h"
#include "SqlServices.h"

#include <QString>
#include <QStringList>
#include <functional>

// The base condition joined with a dialog condition: " WHERE c" without a base,
// "WHERE c" after the bare keyword "where" (any case), else "base AND c".
// Without a dialog condition the base stands alone.
SqlCondition MergeWhere(const SqlCondition& baseWhere, const SqlCondition& condition);

struct ListSqlParts {
    QString SelectSql;        // "SELECT ... FROM ..."
    QVariantList SelectParams; // values bound in the select part, ahead of the conditions'
    SqlCondition BaseWhere;   // with its keyword, the bare "WHERE", or empty
    SqlCondition WhereSql;    // the base joined with the find condition
    SqlCondition FixedWhere;  // the window's own filters, without keyword
    QString TailSql;          // GROUP BY / ORDER BY
    // The select part that reads the same rows in the order quickest for
    // reading all of them (the totals, a print), where SelectSql's order is
    // chosen for the first screen; empty when SelectSql serves both.
    QString WholeSelectSql;
    // The statement is planned for its first screen (see SqlListModel).
    bool FirstPagePlan = false;

    // select + where + fixed (+ extra, joined with "and") + tail.
    SqlCondition Assemble(const SqlCondition& extra = {}) const;
    // statement, assembled from these parts, read through WholeSelectSql;
    // empty without one.
    SqlCondition WholeStatement(const SqlCondition& statement) const;
};

// Remembers the statement last opened, so an unchanged reload costs nothing.
class ListReloadGate {
public:
    bool ForceReload = false;
    // True when full differs from the statement last opened (text or values)
    // or a reload is forced.
    bool NeedsOpen(const SqlCondition& full) const;
    void Opened(const SqlCondition& full) { m_last = full; }

private:
    SqlCondition m_last;
};

// Number of providers whose code, name or mnemonic starts with text (or, with
// containing, holds it); text becomes the first one's code. Wildcards typed
// into text match literally.
int FindProvider(QString& text, bool containing = false);

// The statement sorted by one of its result fields: the list stays as it was
// selected and is ordered outside. False when field is not a plain name.
bool SortedStatement(const SqlCondition& statement, const QString& field, bool ascending, SqlCondition& out);

// One node of a code tree, in TreeID order: its text ("name (code)"), TreeID
// and level (the root "1" has level 1).
struct CodeTreeRow {
    QString text;
    QString code;
    QString treeId;
    int level = 1;
};
// The rows of a tree table: the node text is the values of shownColumns
// (column numbers of the table, from 1) each after a blank, then " (" + the
// value of column 0 + ")". The table name is checked.
QList<CodeTreeRow> LoadCodeTreeRows(const QString& table, const QList<int>& shownColumns, const QString& treeRule);
// The code between the first "(" and the last character of a node text.
QString CodeOfTreeText(const QString& text);

// Price columns by the user's rights: which fields a right shows, tested as an
// exact token of the rights text (so holding "毛利率" does not show "Profit").
// The names are the rights the list windows register.
struct PriceRight {
    QString right;
    QStringList fields;
};
const QList<PriceRight>& PriceRights();
// The rights that show the price columns of a bill window, and what they show.
const QList<PriceRight>& BillPriceRights();
// The rights, one a column, of the sale line views (the sales history, the
// issue and box checks): each names the column it shows.
const QList<PriceRight>& SaleLinePriceRights();
// Every field a price right governs, in lists and bills alike.
QStringList AllPriceFields();
// Whether a field may show: true for a super user and for fields no price
// right governs. A window with price rights of its own passes its list.
bool PriceFieldVisible(const QString& field, const QString& rightsText, bool superUser,
                       const QList<PriceRight>& rights = PriceRights());

// The fields the price rights withhold from the user (none for a super user),
// each also under the name the print datasets give it ("单价" for Price): the
// one answer a list's grid, export and every print take.
QStringList WithheldPriceFields(const QString& rightsText, bool superUser,
                                const QList<PriceRight>& rights = PriceRights());

// Marks the condition fields of a layout for the universal query: each visible
// field that selectSql names qualified ("MatIN.LocateID") gets that name, its
// type ("B", "D", "S", "N" from typeOf) and IsCondition = 1. Names of goods
// categories become "MMF.SeriesID"; names of warehouses, customers and
// providers their codes. typeOf returns the type of a field of the list.
void PrepareConditionFields(const QString& frmId, const QString& selectSql,
                            const std::function<QString(const QString& field)>& typeOf);
