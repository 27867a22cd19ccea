#pragma once
// The single-instance marker: a lock file named after the program in the
// runtime folder, held for the life of the process and never waited on. A
// lock left by a process that died is taken over.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstanceGuard {
public:
    // folder defaults to the user's runtime folder (the temporary folder when there is none).
    explicit SingleInstanceGuard(const QString& name, const QString& folder = QString());

    // Takes the marker; false when another running copy holds it.
    bool acquire();
    bool held() const { return m_held; }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
