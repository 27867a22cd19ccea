#pragma once
// Every built-in print layout of the program, each under a name, so one check
// can lay them all out and see that they keep to their paper. A subsystem
// registers its layouts from a static initialiser beside the functions that
// build them.

#include "ReportTemplate.h"

#include <QList>
#include <QString>
#include <functional>

struct RptBuiltInLayout {
    QString name;                          // the print's caption, unique
    std::function<RptTemplate()> make;     // the layout as the program prints it
};

class RptLayoutRegistry {
public:
    static RptLayoutRegistry& instance();
    void add(const RptBuiltInLayout& layout);
    const QList<RptBuiltInLayout>& layouts() const { return m_layouts; }

private:
    QList<RptBuiltInLayout> m_layouts;
};

inline void RptRegisterLayout(const QString& name, std::function<RptTemplate()> make)
{
    RptLayoutRegistry::instance().add({name, std::move(make)});
}
