#pragma once
// TfrmCityEx "地区": the region tree that providers and customers point to,
// opened by their editors as the region picker (function "City"). On the tree
// editor base it adds the alias, the area code and the salesperson: the box
// shows a staff member's name and the row stores that member's code, "000"
// when none. Double-click or F2 in the box picks from the staff list. A
// region in use by a provider or customer is not deleted; a code changed by
// 修改 follows into them.

#include "fBaseTree.h"

class TfrmCityEx : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmCityEx(QWidget* parent = nullptr);

    TZEdit* edtArea;    // the alias
    TZEdit* edtMaxQty;  // the area code, kept as text
    // The salesperson box is the base's edtDes (regions have no description).

    void btnDelClick() override;
    // The staff picker for the salesperson box.
    void edtDesPick();

protected:
    void FormShow() override;
    void ShowFields(const RowValues& record) override;
    void ClearFields() override;
    void SaveFields(QVariantMap& record) override;
    void CopyFields(QVariantMap& dest, const RowValues& source) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
