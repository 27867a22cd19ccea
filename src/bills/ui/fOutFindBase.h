#pragma once
// TfrmOutFindBase: what the two stock-out query dialogs (TfrmOutReportFind,
// TfrmSaleDayReportFind) have in common on the find-dialog base: inputs in
// two halves, read-only name boxes that follow their code boxes, the exit
// check of a code box, the pickers behind F2 and a double click, and
// "选择多仓库...". Both dialogs carry the caption GoodsLabel + OutLabel +
// "报表条件", so they share one section of remembered inputs.

#include "OutReportFindData.h"
#include "fBaseListFind.h"

#include <utility>

class QCheckBox;
class QDateEdit;
class QDialog;
class QToolButton;
class TZComboBox;
class TZEdit;

class TfrmOutFindBase : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmOutFindBase(QWidget* parent = nullptr);

    QToolButton* SpeedButton1 = nullptr; // "选择多仓库..."
    // The code boxes with a picker of their own (null where a dialog lacks one).
    TZEdit* edtProviderID = nullptr;
    TZEdit* edtInTypeID = nullptr;
    TZEdit* edtLocateID = nullptr;
    TZEdit* edtSeriesID = nullptr;
    TZEdit* edtCity = nullptr;
    TZEdit* edtDeptID = nullptr;
    TZEdit* edtproviderLocateID = nullptr;

    // The boxes as the condition takes them (those a dialog lacks stay empty).
    virtual OutReportFindData::FindInput Input() const = 0;
    void PickField() override;

    // A code table behind F2 of a box that takes the picked name.
    struct NamePick {
        TZEdit* edit;
        QString caption, table, key;
    };

protected:

    // The following inputs go down the right half of the dialog.
    void startRightHalf();
    TZEdit* edit(const char* name, const QString& label);
    TZComboBox* combo(const char* name, const QString& label, const QStringList& items);
    // A code box and its read-only name box, the name read from table.field.
    std::pair<TZEdit*, TZEdit*> codeEdit(const char* name, const QString& label, const char* nameBox,
                                         const QString& table, const QString& keyField, const QString& nameField);
    QCheckBox* check(const char* name, const QString& label, QWidget* beside = nullptr);
    QDateEdit* dateEdit(const char* name);
    QWidget* row(std::initializer_list<QWidget*> widgets);
    void addLocateButton();
    // Wires name boxes, exit checks and double clicks; call after the inputs.
    void finishInputs();

    // The box's fallback code that passes the exit check ("000" for a
    // customer, "1" otherwise); the default box checked on leaving box.
    virtual QString FallbackCode(TZEdit* box) const;
    virtual TZEdit* CheckedBox(TZEdit* box) const { return box; }
    // True when the code in box may be left (told and focused otherwise).
    bool codeAccepted(TZEdit* box);

    QList<NamePick> m_namePicks;
    // The staff list behind F2 of each people box.
    void addPeoplePicks(std::initializer_list<TZEdit*> boxes);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int column() const { return m_right ? 3 : 0; }
    bool m_right = false;
    int m_leftRows = 0;
};

