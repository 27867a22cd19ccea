#include "UnitUpdate.h"

#include "DbTrans.h"

bool UpdateOneRowInUnit(const QString& sql, const SqlParams& params)
{
    try {
        DbTransaction trans;
        if (!trans.started())
            return false;
        SqlStatement statement(sql);
        statement.exec(params);
        if (statement.query().numRowsAffected() != 1)
            return false; // the destructor rolls back
        return trans.commit();
    } catch (const SqlError&) {
        return false; // shown and logged by the SQL services; rolled back
    }
}
