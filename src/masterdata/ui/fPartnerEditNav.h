#pragma once
// TfrmPartnerEditNav: the base of the record editors of partners (providers,
// members). A new record's code follows the partner's code rule: the code box
// shows the rule's name, or is typed under the manual rule, and takes the
// prefix of the box the rule names while that box is typed in or left. F2 or
// a double-click opens the picker of the focused box; leaving a box runs its
// check. With 新增存盘后自动清空 ticked a save is followed by a new record.

#include "Globals.h"
#include "ProviderData.h"
#include "ProviderEdits.h"
#include "SqlError.h"
#include "fBaseDataNav.h"

#include <functional>
#include <initializer_list>
#include <QHash>

class QCheckBox;
class QPlainTextEdit;
class THotLink;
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
    // The box a new record starts in when its code is drawn.
    virtual QWidget* firstBox() const = 0;
    // A labelled box on the work panel (the label "lbl" + the name after its
    // three-letter prefix); no label when it is empty.
    TZEdit* addBox(const char* name, const QString& label, int x, int y, int w = 150);
    // A link label on the work panel that runs onClick when clicked.
    THotLink* addLink(const char* name, const QString& text, int x, int y, std::function<void()> onClick);
    // Every input placed directly on the work panel, and memos, mark the
    // record changed as they change (not while the editor fills them); the
    // inputs also answer F2, double-clicks and leaving.
    void watchInputs(std::initializer_list<QPlainTextEdit*> memos);
    void markModified();
    // Boxes that only show the name of a code beside them.
    static void showOnly(std::initializer_list<TZEdit*> boxes);
    // name shows lookup of code as code changes (empty when unknown or unread).
    void showNameOf(QLineEdit* code, QLineEdit* name, QString (*lookup)(const QString&));
    // The mnemonic of name into an empty pydm.
    static void fillMnemonic(QLineEdit* pydm, const QString& name);
    // The partner's type and staff boxes: with the names, the boxes a code
    // rule may take the prefix from; typing in them follows the prefix.
    void setPrefixBoxes(QLineEdit* type, QLineEdit* staff);
    // The box whose text makes the code prefix under the rule; null when none.
    QLineEdit* prefixSource() const;
    // The code box takes the prefix of source when the rule names it and it
    // has the focus (or always, with force), in a new record.
    void followPrefix(QWidget* source, bool force = false);
    // The check of a box the focus leaves.
    virtual void leaveBox(QWidget* box) { Q_UNUSED(box); }
    // A discount of 100 or more (more than 100 when hundredAllowed) is told
    // and keeps the focus.
    void checkDiscount(QLineEdit* box, bool hundredAllowed);
    // Opens the tree Tree as a picker; its pick goes into box.
    template <class Tree>
    void pickFromTree(QLineEdit* box)
    {
        gDialog.PickedValue.clear();
        Tree tree(this);
        tree.f_bPickMode = true;
        tree.exec();
        takePicked(box);
    }
    // The value picked, trimmed, into box unless it is empty.
    static void takePicked(QLineEdit* box);

    // Reads the record id through load; false when there is none or the read
    // failed (told by the SQL services).
    template <class Record>
    static bool loadRecord(bool (*load)(const QString&, Record&), const QString& id, Record& rec)
    {
        try {
            return load(id, rec);
        } catch (const SqlError&) {
            return false;
        }
    }
    // The boxes filled from a stored record: filling done, the record stored
    // and unchanged.
    void recordShown();
    // After a save: the code box closed, the caption "(修改)", the record
    // unchanged, message told.
    void recordSaved(const QString& message);
    // The boxes of the columns a save refusal may name.
    void setColumnBoxes(const ColumnBoxes& boxes) { m_columnBoxes = boxes; }
    // The box of a refusal's column takes the focus when enabled (and
    // visible, with visibleOnly).
    void focusRefused(const QString& column, bool visibleOnly);

    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

    bool m_loading = false;

private:
    QString m_caption;
    QLineEdit* m_typeBox = nullptr;
    QLineEdit* m_staffBox = nullptr;
    QHash<QObject*, std::function<void()>> m_links;
    ColumnBoxes m_columnBoxes;
};
