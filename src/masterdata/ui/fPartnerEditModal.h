#pragma once
// TfrmPartnerEditModal: the base of the quick entries of a provider and a
// customer, opened modally by the multi-select picker. A new code follows the
// partner's code rule (the code box shows the rule until the save draws the
// code); F2 or a double-click opens the picker of the focused box; Enter moves
// to the next control (in a memo only while MemoMultiLine is off). A save
// leaves gDialog.DialogConfirmed 1 and closes; " 返回" leaves it 2.

#include "ProviderData.h"
#include "ProviderEdits.h"
#include "fBaseModal.h"

#include <QList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TZEdit;

class TfrmPartnerEditModal : public TFormBaseModal {
    Q_OBJECT
public:
    TfrmPartnerEditModal(const PartnerCodeRule& rule, QWidget* parent = nullptr);

    TZEdit *edtID, *edtShortNm, *edtNM, *edtArea, *edtCity;

    // The rule new codes follow (the options' rule at creation).
    PartnerCodeRule CodeRule;

    void btnSaveClick();
    // F2: the picker of the focused box.
    void PickField(QWidget* box);

protected:
    // A picker of a small code table: returns the name into its box.
    struct CodePick {
        TZEdit* box;
        QString caption, table, key, order;
    };
    // A box with its label at the grid's row and column pair.
    TZEdit* addBox(const char* name, const QString& label, int row, int column);
    QPlainTextEdit* addMemo(const char* name, const QString& label, int row);
    // Boxes filled by their pickers only.
    void setPickBoxes(const QList<CodePick>& picks);
    // The box whose text makes the code prefix under the rule, when it uses one.
    virtual QLineEdit* prefixSource() const = 0;
    // Saves the inputs; refusals are told. The drawn code goes into edtID.
    virtual ProviderData::SaveResult SaveRecord() = 0;
    // The boxes of the columns a refusal may name.
    void setColumnBoxes(const ColumnBoxes& boxes) { m_columnBoxes = boxes; }
    // The text "供应商数据保存成功!" or "客户数据保存成功!".
    virtual QString SavedText() const = 0;

    void FormShow() override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

    QGridLayout* m_grid;

private:
    void followPrefix(QWidget* source);
    bool m_loading = false;
    QList<CodePick> m_picks;
    ColumnBoxes m_columnBoxes;
};
