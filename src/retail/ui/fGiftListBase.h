#pragma once
// TfrmGiftListBase: the base of the points-gift lists. One statement's rows by
// number in the columns of the list's design; 新增 and 修改 open the list's
// editor under the right of its function, 删除 takes the current row under
// the list's own right. There is no find dialog.

#include "GiftWindows.h"
#include "ListQuery.h"
#include "fBaseList.h"

class TfrmGiftListBase : public TfrmBaseList {
    Q_OBJECT
public:
    // What sets one list apart from the other.
    struct Design {
        const char* objectName;
        QString caption;
        ListSqlParts (*statement)();
        QList<GiftWindows::ListColumn> columns;
        QList<int> numericCols;
        QList<int> sumCols;
        QString functionId;
        QString table;
    };

    void RefreshList() override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnDelClick() override;

protected:
    TfrmGiftListBase(Design design, QWidget* parent);
    // The list's editor opened as a child window; null when refused (told).
    virtual TfrmGiftEditBase* openEditor() = 0;

    const Design m_design;

private:
    bool m_widthsSet = false;
};
