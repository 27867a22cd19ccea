#pragma once
// TfrmLocateShop "仓库/门店档案": the warehouse tree with a field lock. Typing
// into the record's text boxes is allowed only after 新增, or after 修改 on a
// warehouse that no bill or stock row holds; the lock belongs to this window
// and its selected node. A used warehouse is not renumbered here.

#include "fLocate.h"

class TfrmLocateShop : public TfrmLocate {
    Q_OBJECT
public:
    explicit TfrmLocateShop(QWidget* parent = nullptr);

    // Whether the record's text boxes take typing.
    bool LocateEditable = false;

    void btnOKClick() override;
    void btnEditClick() override;
    void btnNewClick() override;
    void btnSaveClick() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
