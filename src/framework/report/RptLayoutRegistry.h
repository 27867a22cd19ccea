#pragma once
// Every built-in print layout of the program, each under a name, so one check
// can lay them all out and see that they keep to their paper. A subsystem
// registers its layouts from a static initialiser beside the functions that
// build them.

#include "ReportDataset.h"
#include "ReportTemplate.h"

#include <QList>
#include <QString>
#include <functional>

// The datasets a print reads, by name.
using RptPrintDatasets = QList<QPair<QString, RptDatasetPtr>>;

struct RptBuiltInLayout {
    QString name;                          // the print's caption, unique
    std::function<RptTemplate()> make;     // the layout as the program prints it
    // The print's datasets as the program makes them, read from the open
    // database: every column with the kind its maker declares (rows where
    // the database has them). Empty where the print gives none.
    std::function<RptPrintDatasets()> datasets;
};

class RptLayoutRegistry {
public:
    static RptLayoutRegistry& instance();
    void add(const RptBuiltInLayout& layout);
    const QList<RptBuiltInLayout>& layouts() const { return m_layouts; }

private:
    QList<RptBuiltInLayout> m_layouts;
};

inline void RptRegisterLayout(const QString& name, std::function<RptTemplate()> make,
                              std::function<RptPrintDatasets()> datasets = {})
{
    RptLayoutRegistry::instance().add({name, std::move(make), std::move(datasets)});
}
