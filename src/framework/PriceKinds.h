#pragma once
// What a field tells about prices, declared where its rows are made (a cost
// amount and a margin that gives the cost away are both Cost): the price
// rights withhold a field by its kind, whatever it is called, so a column
// added later cannot pass them by its name.

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

enum class PriceKind { None, Price, Cost, Retail, Quote, Profit, ProfitRate };

// The kinds of a dataset's fields, names without regard to case.
class PriceKinds {
public:
    PriceKinds() = default;
    PriceKinds(std::initializer_list<std::pair<PriceKind, QStringList>> kinds);
    PriceKinds& add(PriceKind kind, const QStringList& fields);
    PriceKind of(const QString& field) const;
    QStringList fields() const { return m_names; }
    bool isEmpty() const { return m_names.isEmpty(); }

private:
    qsizetype indexOf(const QString& field) const;
    QStringList m_names;
    QList<PriceKind> m_kinds;
};

// The kinds of the line columns every bill print gives, under their English
// and their printed names (单价, 金额, 吊牌价, ...): what a bill's dataset
// declares before the fields of its own.
PriceKinds BillLinePriceKinds();

// Whether a field of kind is among the withheld fields (WithheldPriceFields):
// the kind's own price field is ("CostPrice" for Cost, "QuotePrice" for
// Quote, "RetailPrice", "Price", "Profit", "ProfitRate").
bool PriceKindWithheld(PriceKind kind, const QStringList& withheld);
// withheld with every field of kinds whose kind it withholds.
QStringList WithheldWithKinds(QStringList withheld, const PriceKinds& kinds);
