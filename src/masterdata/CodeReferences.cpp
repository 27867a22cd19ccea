#include "CodeReferences.h"

namespace {

CodeColumns sameColumn(const QString& column, std::initializer_list<const char*> tables)
{
    CodeColumns out;
    for (const char* t : tables)
        out << CodeColumn{QString::fromLatin1(t), column};
    return out;
}

} // namespace

const CodeColumns& ProviderCodeColumns()
{
    static const CodeColumns columns = sameColumn(
        QStringLiteral("ProviderID"),
        {"PO", "BH", "Supply", "POSupply", "MatIN", "MatINOEM", "MatINProd", "Pay", "PayMonth", "Provider"});
    return columns;
}

const CodeColumns& CustomerCodeColumns()
{
    // The member's gift redemptions move with him, or his spent points would
    // stay behind on the old code and his balance rise.
    static const CodeColumns columns =
        sameColumn(QStringLiteral("CustomerID"), {"SO", "SOMeet", "MatOut", "MatOutOEM", "MatOutProd", "Receive",
                                                  "RecMonth", "POS_GiftTake", "Customer"});
    return columns;
}
