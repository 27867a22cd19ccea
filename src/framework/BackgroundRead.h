#pragma once
// One read statement run off the UI thread, its rows handed back on the UI
// thread: an aggregate over a large list (its footer's count and sums) need
// not hold up the list's first screen. The reads run one at a time on one
// thread, over one connection per database kept open between them (closed
// with the last session that read through it), so opening windows starts no
// new server connections for their totals.
// The read sees what is committed, so one asked inside an open transaction,
// or on a database a second connection does not reach, is not run here: the
// caller reads it itself. A session closes only after the reads started on it
// ended, so its database is never left in use.

#include "SqlServices.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>

namespace BackgroundRead {

struct Result {
    bool ok = false;            // false when the connection or the statement failed
    QList<QVariantList> rows;
};

// Starts the read on the current session's database; false when it cannot run
// off the UI thread (see above), and done is never called. Otherwise done runs
// later on the UI thread, unless context is gone by then.
bool Start(const QString& sql, const SqlParams& params, QObject* context, std::function<void(const Result&)> done);

// Waits for every read started (tests, and a session that closes).
void WaitForAll();

} // namespace BackgroundRead
