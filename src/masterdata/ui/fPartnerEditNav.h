#pragma once
// TfrmPartnerEditNav: the base of the record editors of partners (providers,
// members). A new record's code follows the partner's code rule: the code box
// shows the rule's name, or is typed under the manual rule, and takes the
// prefix of the box the rule names while that box is typed in or left. F2 or
// a double-click opens the picker of the focused box; leaving a box runs its
// check. With 新增存盘后自动清空 ticked a save is followed by a new record.

#include "ProviderData.h"
#include "fBaseDataNav.h"

class QCheckBox;
class TZEdit;

class TfrmPartnerEditNav : public TfrmBaseDataNav {
    Q_OBJECT
public:
    TfrmPartnerEditNav(const PartnerCodeRule& rule, QWidget* parent = nullptr);

    // The rule new codes follow (the options' rule at creation).
    PartnerCodeRule CodeRule;
    QCheckBox* chkAutoNew;

    bool btnSaveClick() override;
    // F2 (byDoubleClick false) or a double-click: the picker of the box.
    virtual void PickField(QWidget* box, bool byDoubleClick = false) = 0;

protected:
    // The editor's caption, in the title bar and over the work panel.
    void setCaption(const QString& caption);
    // The caption with "(新增)" and the code box prepared (firstBox takes the
    // focus when the code is drawn), as a new record starts.
    void showNewRecord(QWidget* firstBox);
    // The caption with "(修改)": the record shown is stored.
    void showStoredRecord();
    // A labelled box on the work panel (the label "lbl" + the name after its
    // three-letter prefix); no label when it is empty.
    TZEdit* addBox(const char* name, const QString& label, int x, int y, int w = 150);
    // The code box as a new record starts: typed (manual, with the focus) or
    // showing the rule (the focus goes to firstBox).
    void prepareCodeBox(QWidget* firstBox);
    // The box whose text makes the code prefix under the rule; null when none.
    virtual QLineEdit* prefixSource() const = 0;
    // The code box takes the prefix of source when the rule names it and it
    // has the focus (or always, with force), in a new record.
    void followPrefix(QWidget* source, bool force = false);
    // The check of a box the focus leaves.
    virtual void leaveBox(QWidget* box) { Q_UNUSED(box); }
    // A region code whose name box stayed empty (not the root "1") is told and
    // keeps the focus; false then.
    bool checkRegion(QLineEdit* code, QLineEdit* name);
    void focusLater(QWidget* box);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

    bool m_loading = false;

private:
    QString m_caption;
};
