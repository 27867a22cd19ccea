#pragma once
// TfrmJxcAccountStockCard "库存明细帐": the opening row and one row per posted
// bill that moved the goods of a date range, a goods-code pattern and a
// warehouse, with the running balance. It stays empty until the user runs it
// (执行查询, Enter in the bar, a warehouse pick); the kind filter narrows the
// shown rows; zero quantities read blank; a double-click opens the row's bill
// in its own window under that window's rights. The run lives in
// JxcAccountCardData.

#include "JxcAccountCardData.h"
#include "Report.h"
#include "fBaseListEx.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

class TfrmJxcAccountStockCard : public TfrmBaseListEx {
    Q_OBJECT
public:
    explicit TfrmJxcAccountStockCard(QWidget* parent = nullptr);

    QLineEdit* edtLocate;
    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QComboBox* cbxSource;
    QComboBox* cbxFilter;

    // Does nothing until the card is armed; then runs it and shows its rows.
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    // Arms the card and runs it.
    void RunCard();
    bool Armed() const { return m_armed; }
    JxcAccountCardData::CardInput Input() const;

    // The kind filter: shows the rows of one kind (all when blank) and their count.
    void cbxFilterChange();
    void edtLocatePick();
    void DBGrdDataDblClick();
    // Opens the bill of a row kind in its window; null for the opening row or
    // a kind whose window is not there.
    TFormBase* OpenBill(const QString& billType, const QString& billNo);

    PriceKinds ListFieldKinds() const override { return JxcAccountCardData::FieldKinds(); }

    void btnPrintClick() override;
    void btnPageSetupClick() override;
    void btnFormSetClick();
    // The text a cell shows: zero quantities and sizes blank.
    QString ShownText(const QModelIndex& index, const QString& shown) const;
    // The built-in layout with the shown rows.
    RptReport PrintReport();
    void FillMemos(RptReport& report) const;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    bool m_armed = false;
};
