#pragma once
// TfrmOutListPosFront "POS销售单查询": the cashier's own POS sales bills of
// the POS out type, opened from the cashier window. A bill opens in the
// till-side editor; unposted bills are deleted as the office list deletes
// them; the list prints, designs its template, sets its layout, exports and
// sorts. It creates, posts and audits nothing.

#include "OutListPosFrontData.h"
#include "Report.h"
#include "fBaseListEx.h"

class QDateEdit;
class QLineEdit;
class TfrmOutBillLeagueEx;

class TfrmOutListPosFront : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmOutListPosFront(QWidget* parent = nullptr);

    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QLineEdit* edtLocate;
    QComboBox* cbxBillID;

    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    void btnLocateClick() override;
    void HotLink1Click();
    // Opens the current bill in the till-side editor (the editor, or null).
    TfrmOutBillLeagueEx* btnModifyClick();
    void btnDeleteClick();
    void btnPrintClick() override;
    void btnPageSetupClick() override;
    void btnFormSetClick();
    void FormActivate() override;
    void UpdateDeleteButton();

protected:
    void FormCreate() override;
    void keyPressEvent(QKeyEvent* e) override;
    OutListPosFrontData::ListFilter Filter() const;
};
