/*
 * Sends one pulse to the drawer through a plain device file. Open first probes the port with
 * CanOpenPort, so an unavailable device returns quietly, then opens it again and lets writeAll
 * push the bytes out within a fixed time.
 */
#include "CashDrawer.h"

#include "MsgBox.h"

#include <QFile>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace CashDrawer {

namespace {

// Budget for the waiting of a whole write, not for each wait: after 150 ms, poll gets at most 50.
constexpr int kWaitMs = 200;

// Non-blocking, so that a printer that is off or busy cannot hold the counter.
int openPort(const QString& path)
{
    if (path.trimmed().isEmpty())
        return -1;
    const QByteArray name = QFile::encodeName(path.trimmed());
    // Without O_CREAT a wrong path fails instead of leaving a new file behind.
    return ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_APPEND);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    QElapsedTimer clock;
    clock.start();
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const int left = kWaitMs - int(clock.elapsed());
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, left) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

} // namespace

bool CanOpenPort(const QString& path)
{
    const int fd = openPort(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

Result Open(const QString& path)
{
    if (!CanOpenPort(path))
        return Result::NotAvailable;
    // The port can vanish after the probe; a failed second open then counts as a write failure.
    const int fd = openPort(path);
    bool ok = fd >= 0 && writeAll(fd, PulseCommand);
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok) {
        ShowMsgBox(QStringLiteral("无法送出资料!"), MB_OK | MB_ICONERROR);
        return Result::WriteFailed;
    }
    return Result::Sent;
}

} // namespace CashDrawer
