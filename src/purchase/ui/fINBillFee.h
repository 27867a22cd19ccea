#pragma once
// TfrmInBillFee: the fee bill window ("费用单"). A fee bill is a stock-in
// bill marked IsNotSale "√" whose lines are fees (freight, handling) rather
// than goods for stock: its header needs no warehouse or stock-in type, it
// carries the amount paid at once, and "入帐" hands it to TUInBillFee, which
// writes that payment. Everything else is the stock-in window's; this class
// changes only its virtual points.

#include "fINBill.h"

class QPushButton;
class TUInBillFee;

class TfrmInBillFee : public TfrmInBill {
    Q_OBJECT
public:
    explicit TfrmInBillFee(QWidget* parent = nullptr);
    ~TfrmInBillFee() override;

    // "总经理审核" and the user it shows.
    QPushButton* btnGMCheck;
    TZEdit* edtGMCheck;
    QLabel* lblHint;
    // The side panel of the payment made at once ("付款方式", "付款金额").
    QFrame* PanelPay;

    std::unique_ptr<TUInBillFee> FeeBillPoster;

    void LoadBill(const QString& MatIOID) override;
    void LookupHeaderField() override;
    // The fee-type picker on the summary column; nothing on any other column.
    void dbgrdDataDblClick() override;
    bool dbgrdDataKeyDown(QKeyEvent* key) override;
    bool CheckBeforeSave() override;
    // A fee line is a code and a text; it names no goods.
    bool LinesNeedGoods() const override { return false; }
    void btnGMCheckClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool PostSavedBill(const QString& matIoId) override;
    QString DrawBillNo() override;
    SqlCondition LineQuery(const QString& matIoId) const override;
    QString LineLayoutId() const override;
    void GoodsCodeNotFound(int row, const QString& code) override;
    InBillData::LineKind PagedKind() const override { return InBillData::LineKind::Fee; }
    void PrepareHeaderForSave(DataRow& header) const override;
    bool HeaderNeedsWarehouse() const override { return false; }
    QString NewBillLocate(bool atCreation) const override;
    bool PayTotalShownUnsigned() const override { return false; }
    bool LinesCountPieces() const override { return false; }
    QString ReportTitle() const override { return QStringLiteral("报表 - "); }

private:
    void arrangeHeader();
    // The fee type picked in "选择费用类型"; empty when none.
    QString pickFeeType();
    // Ticks the two tax boxes without their price recalculation.
    void clearTaxBoxes();
};
