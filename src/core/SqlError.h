#pragma once
// A failed statement passed on to the caller. Routines whose failures pass on
// throw this after they have shown and logged the failure (where they report);
// the caller's rollback path catches it.

#include <QString>
#include <QVariantList>
#include <stdexcept>

class SqlError : public std::runtime_error {
public:
    SqlError(QString message, QString statement, QVariantList params = {}, bool uniqueViolation = false)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)),
          m_statement(std::move(statement)), m_params(std::move(params)), m_uniqueViolation(uniqueViolation) {}

    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    const QVariantList& params() const { return m_params; }
    // The statement failed on a unique key, on either engine.
    bool isUniqueViolation() const { return m_uniqueViolation; }

private:
    QString m_message;
    QString m_statement;
    QVariantList m_params;
    bool m_uniqueViolation = false;
};
