#pragma once
// TfrmlocateFind "查询仓库选择": the warehouse tree as an indented tick list;
// 确定 stores the ticked codes under the scope key (LocateScope), and the
// query that opened it restricts itself with LocateScope::ScopeCondition.
// Call one of the two loads, then exec().

#include "fBaseModal.h"

class DataGrid;
class LocateChoiceModel;
class QLabel;
class QToolButton;

class TfrmlocateFind : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmlocateFind(QWidget* parent = nullptr);

    // The warehouses the user may view, all ticked; the key is the user's code.
    void LoadUserLocates(const QString& userCode);
    // The warehouses the current user may view, those stored under key ticked.
    void LoadChosenLocates(const QString& key);

    const QString& ScopeKey() const { return m_key; }
    LocateChoiceModel* Choices() const { return m_model; }

    QLabel* Label17;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    DataGrid* DBGridEh1;

protected:
    void btnSaveClick();

private:
    LocateChoiceModel* m_model;
    QString m_key;
};
