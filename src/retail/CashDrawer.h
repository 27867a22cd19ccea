#pragma once
// The cash drawer on the receipt printer's port: the pulse command written
// raw to the device of the workstation's "LPT1" setting. Neither the check
// nor the write waits on a device that does not answer: the counter goes on.

#include <QByteArray>
#include <QString>

namespace CashDrawer {

// ESC p, pin 2, on and off 50 units each.
inline const QByteArray PulseCommand = QByteArray::fromHex("1b70003232");

// True when the device can be opened for writing at once (closed again).
bool CanOpenPort(const QString& path);

enum class Result { Sent, NotAvailable, WriteFailed };
// Sends the pulse when the port can be opened; a failure while writing
// shows "无法送出资料!", an unavailable port shows nothing.
Result Open(const QString& path);

} // namespace CashDrawer
