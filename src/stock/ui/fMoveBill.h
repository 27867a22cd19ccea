#pragma once
// TfrmMoveBill: the transfer bill window ("调拨单"). One MatMove header with
// its out and in warehouse and four people, its MatMoveList lines in the
// colour and size matrix; "入帐" hands the saved bill to TUMoveBill. The
// statements and rules live in MoveBillData.

#include "MoveBillData.h"
#include "fNewBaseBill.h"

#include <memory>

class PostingPrompt;
class QDialog;
class TUMoveBill;

class TfrmMoveBill : public TfrmNewBaseBill {
    Q_OBJECT
public:
    explicit TfrmMoveBill(QWidget* parent = nullptr);
    ~TfrmMoveBill() override;

    // Header controls besides the base's number, date, out warehouse and maker.
    TZEdit* edtLocateIDIn;
    TZEdit* edtLocateNMIn;
    TZEdit* edtDeliverNM;
    TZEdit* edtAcceptNM;
    TZEdit* edtManager;
    TZEdit* edtDes;
    TZEdit* edtGMCheck;

    QToolButton* btnConfirm;
    QToolButton* btnGMCheck;

    std::unique_ptr<TUMoveBill> MovePoster;

    // Shows the stored bill (nothing for an empty number).
    void LoadBill(const QString& MatIOID) override;

    void RecalcRow() override;
    bool SpreadPackSizes(const QString& SizePrefix, const QString& QtyField) override;
    void LookupHeaderField() override;
    void dsListDataChange(int row, const QString& field) override;
    // The warehouse picker of a line's out or in warehouse column.
    QPair<QString, QString> LineLocateColumns() const override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnConfirmClick();
    void btnGMCheckClick();
    void btnPrintClick() override;
    void btnTemplateClick();
    void btnFormSetClick() override;

    // False (after the message, focus on the field) when the bill may not be saved.
    bool ValidateBill();

    void edtLocateIDChange();
    void edtLocateIDInChange();

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void setDefaults();
    void ReopenBill(const QString& number) override;
    void NewBillDefaults() override { setDefaults(); }
    void showHeader();
    void ShowBillState(const QString& state) override;
    DataRow headerRow() const;
    QString NeighbourBill(BillStep step) override;
    bool EnterGoodsCode(int row) override;
    void fillFromGoods(int row, const DataRow& goods);
    QList<QWidget*> m_lockedEdits;
    std::unique_ptr<PostingPrompt> m_prompt;
};
