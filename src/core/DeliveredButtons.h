#pragma once
// The seed row that registers a window's buttons in the function tree.
#include "Schema.h"

#include <QString>
#include <QStringList>

// Registers buttons under functionId (RegisterFunctionButton each); tag tells
// two rows of one function apart in the seed's digest.
DeliveredRow DeliveredButtons(const QString& functionId, const QStringList& buttons, const QString& tag = QString());
