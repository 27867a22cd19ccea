#pragma once
// The stock list window as the stock benchmarks open it: a super user, ten
// size columns, opened empty and shown.

#include "Globals.h"
#include "fStockList.h"

#include <QApplication>
#include <memory>

namespace BenchDb {

inline std::unique_ptr<TfrmStockList> openStockList()
{
    gSettings.OptSizeWidth = 10;
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gLogin.CurrentUserName = QStringLiteral("bench");
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
    auto w = std::make_unique<TfrmStockList>();
    w->resize(1200, 700);
    w->Create();
    w->PrepareAfterOpen(); // opens empty
    w->show();
    QApplication::processEvents();
    return w;
}

} // namespace BenchDb
