#pragma once
// TfrmPayRecordNav: what the one-record editors of payables and receivables
// rows share on top of the record editor base: the inputs every such record
// has (amount, date, subject, remark, the people), the state line and the
// posted mark, 入帐, and the save and new-record flow with their rights and
// messages. The descendant writes and posts through its data class and fills
// its own inputs.

#include "DbRetry.h"
#include "PayAdjustData.h"
#include "fBaseDataNav.h"

#include <QDateTime>

class QDateEdit;
class QDialog;
class QFrame;

class TfrmPayRecordNav : public TfrmBaseDataNav {
    Q_OBJECT
public:
    explicit TfrmPayRecordNav(QWidget* parent = nullptr);

    QToolButton* btnConfirm;
    QAction* popConfirm;
    QLabel* lblSubjectID;
    QLineEdit* edtSubjectID;
    QLineEdit* edtSubject;
    QLabel* lblTotal;
    QLineEdit* edtTotal;
    QLabel* lblDate;
    QDateEdit* edtDate;
    QLabel* lblDes;
    QLineEdit* edtDes;
    QLabel* lblTabNM;
    QLineEdit* edtTabNM;
    QLabel* lblDeliver;
    QLineEdit* edtDeliver;
    QLabel* lblManager;
    QLineEdit* edtManager;
    QLabel* lblStatusCaption;
    QLabel* lblBillStatus;
    QLabel* lblEditCaption;
    QLabel* lblEditDate;
    QFrame* shpState;
    QLabel* lblState;

    bool btnSaveClick() override;
    void btnNewClick() override;
    void btnConfirmClick();
    // Back to the stored record (a new one starts again) after the question.
    void RefreshRecord();
    // The picker of the focused input (F2, double-click).
    virtual void PickForField() {}

    // Posted: 保存, 入帐 and the inputs off, the mark shown. Not posted:
    // 入帐 on, the mark hidden, 保存 and the inputs on again.
    void ShowPosted(bool posted);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a modal picker; tests answer it.
    virtual void ExecPicker(QDialog* dialog);
    // The picker of the staff inputs; the name, empty when none was taken.
    QString PickStaff();

    // Validates and writes the record (number drawn for a new one); false
    // after the refusal has been told (and the focus set), or on a failure.
    virtual bool WriteRecord() = 0;
    virtual bool PostRecord(const QString& number) = 0;
    // Empties the inputs a new record starts without.
    virtual void ResetForNew() = 0;
    // What the 入帐 question calls the record ("付款单").
    virtual QString PostNoun() const = 0;
    // The refusal when the partner input is left with a code that has no name.
    virtual QString PartnerMissingText() const = 0;
    // Enter in the partner input: the text looked up by FindPartner (one
    // match takes it, more open the picker), then the next input.
    void LookupPartner();
    // Partners matching text; text becomes the first one's code.
    virtual int FindPartner(QString& text) { return FindProvider(text); }
    virtual QString PartnerName(const QString& code) const = 0;

    // The shared inputs into r / from r; showing also sets the state line and
    // buttons and puts the record in edit mode, unmodified.
    void ReadInputs(PayAdjustData::PayRecord& r) const;
    void ShowValues(const PayAdjustData::PayRecord& r);
    // The window's value of the remembered subject (RegBasePath\对应科目),
    // written when it closes.
    QString m_subjectSlot;
    void FormClose() override;
    // The outcome of a save: true for a written record (its number and state
    // line shown), else the focus on the refused input or the failure told.
    bool TakeSaveResult(PayAdjustData::Check check, const PayAdjustData::PayRecord& saved);
    // Made as a save begins: a save that met other workstations to the last has told its sentence.
    ContentionWatch m_saveContention;
    // Labels and inputs placed on the work panel.
    QLabel* AddLabel(const char* name, const QString& text, int x, int y, int w = 84);
    QLineEdit* AddEdit(const char* name, int x, int y, int w);
    // Suppresses the modified flag while inputs are filled by the program.
    bool m_loading = false;
    // Inputs that open a picker on a double-click.
    void AddPickInput(QLineEdit* input);
    // Typing into the input marks the record modified.
    void WatchInput(QLineEdit* input);

private:
    void markModified();
    void ShowStored(const QString& state, const QString& operatorName, const QDateTime& editTime);
    void leavePartner();
    QList<QLineEdit*> m_pickInputs;
};
