#pragma once
// A failed statement passed on to the caller. Routines whose failures pass on
// throw this after they have shown and logged the failure (where they report);
// the caller's rollback path catches it.

#include <QString>
#include <QVariantList>
#include <stdexcept>

class SqlError : public std::runtime_error {
public:
    SqlError(QString message, QString statement, QVariantList params = {})
        : std::runtime_error(message.toStdString()), m_message(std::move(message)),
          m_statement(std::move(statement)), m_params(std::move(params)) {}

    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    const QVariantList& params() const { return m_params; }

private:
    QString m_message;
    QString m_statement;
    QVariantList m_params;
};
