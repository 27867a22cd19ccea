#pragma once
// Choosing a user's warehouses by ticking them: the operate set (TfrmSelLocate,
// "多操作仓库") and, in flocateGrant, the view set. Ticks stay in the window
// until saved.
#include "UserAdmin.h"
#include "fBaseModal.h"

class QLabel;
class QTableWidget;
class QToolButton;

// The shared list of ticked warehouses.
class TfrmLocateChecks : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmLocateChecks(const QString& note, bool indent, QWidget* parent = nullptr);

    QTableWidget* grdLocate;
    QToolButton* btnAll;
    QToolButton* btnNone;

    void LoadUser(const QString& userCode);
    QString UserCode() const { return m_user; }
    // Codes of the ticked rows, in list order.
    QStringList CheckedCodes() const;
    QString FirstCheckedName() const;
    void SetAllChecked(bool on);
    void SetChecked(const QString& locateId, bool on);

protected:
    virtual QStringList storedCodes(const QString& userCode) const = 0;

private:
    bool m_indent;
    QString m_user;
    QList<LocateChoice> m_rows;
};

class TfrmSelLocate : public TfrmLocateChecks {
    Q_OBJECT
public:
    explicit TfrmSelLocate(QWidget* parent = nullptr);
    void btnSaveClick();

protected:
    QStringList storedCodes(const QString& userCode) const override;
};
