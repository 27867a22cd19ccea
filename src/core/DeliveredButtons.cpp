/*
 * Pairs a descriptive text with a deferred callback; building the row registers nothing.
 */
#include "DeliveredButtons.h"

#include "Rights.h"

DeliveredRow DeliveredButtons(const QString& functionId, const QStringList& buttons, const QString& tag)
{
    QString what = QStringLiteral("FunctionButtons ") + functionId;
    if (!tag.isEmpty())
        what += QLatin1Char(' ') + tag;
    // Copies are captured because the callback outlives this call's reference parameters.
    return {what + QLatin1Char(' ') + buttons.join(QLatin1Char(' ')), [functionId, buttons] {
                for (const QString& b : buttons)
                    RegisterFunctionButton(functionId, b);
            }};
}
