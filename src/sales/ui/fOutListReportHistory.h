#pragma once
// TfrmOutListReportHistory "货品销售历史": one customer's stock-out lines of
// one goods code within a date range (POS and not-sale bills included,
// supply bills not). The customer box takes a code, name or member card
// number on Enter and the member picker "VIP客户清单" on a double-click;
// "更多条件..." runs the smaller stock-out query dialog. It works with the
// rights of "OutReportList", whose layout it shares, and hides its money
// columns by its own table of rights from the first query on.

#include "OutListReportData.h"
#include "OutListReportWindow.h"

#include <QHash>

class QDateEdit;
class QToolButton;

class TfrmOutListReportHistory : public OutListReportWindow {
    Q_OBJECT
public:
    explicit TfrmOutListReportHistory(QWidget* parent = nullptr);

    QDateEdit* dtBeginDate;
    QDateEdit* dtEndDate;
    QToolButton* HotLink1; // "更多条件..."

    // The keyed opening: the goods code and the customer name; lists them
    // once the window is open.
    void ShowHistory(const QString& code, const QString& customer);

    void PrepareAfterOpen() override;
    void RefreshList(const QString& keyValue = {}, const QString& keyField = QStringLiteral("MatIOID")) override;
    OutListReportData::HistoryFilter Filter() const;
    void HotLink1Click();
    void DBGrdDataTitleClick(int modelColumn) override;
    // The sort marker of a column's field.
    OutListReportData::SortMark SortMarkOf(const QString& field) const;
    const QList<PriceRight>& ListPriceRights() const override { return OutListReportData::HistoryPriceRights(); }
    PriceKinds ListFieldKinds() const override { return OutListReportData::HistoryFieldKinds(); }

protected:
    void MemoRange(QDate& begin, QDate& end) const override;
    void edtLocatePick() override;
    void EnterPressed(QObject* box) override;

private:
    bool m_prepared = false;
    QHash<QString, OutListReportData::SortMark> m_marks;
};
