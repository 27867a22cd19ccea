/*
 * Collects layouts in one shared list, created on first use, so static initialisers may add to it
 * in any order.
 */
#include "RptLayoutRegistry.h"

RptLayoutRegistry& RptLayoutRegistry::instance()
{
    static RptLayoutRegistry registry;
    return registry;
}

void RptLayoutRegistry::add(const RptBuiltInLayout& layout)
{
    m_layouts.append(layout);
}
