#pragma once
// TFormBase: the root of the business windows the main window opens as
// children. A column of tool buttons on the left, a splitter and a work area;
// the opener hands over the rights text and the function identifier; tool
// buttons are registered in the function tree when the window closes.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QSplitter;
class QToolButton;
class QAbstractButton;
class QVBoxLayout;

class TFormBase : public QWidget {
    Q_OBJECT
public:
    explicit TFormBase(QWidget* parent = nullptr);

    // Set by the opener after creation.
    QString RightsText;
    QString FunctionId;
    bool CheckRights = false;

    // Runs FormCreate once (the first show does it otherwise). The opener
    // calls it after setting the fields above when it needs them set up.
    void Create();
    // Runs once the opener has created the window and before it is shown
    // (list windows load their list and apply their price rights).
    virtual void PrepareAfterOpen() {}

    // The button-rights test every tool-button handler applies first: passes
    // for a super user, with CheckRights off, or when word (a button's built-in
    // caption, trimmed) is one of the granted tokens; otherwise shows
    // "你无此按钮的权限!" and fails.
    bool CheckButtonRight(const QString& word);
    bool CheckButtonRight(const QAbstractButton* button);

    // The fields the window's price rights withhold from its user: hidden on
    // the screen and read empty by every print of the window. None in a
    // window without price rights.
    virtual QStringList WithheldPriceFields() const { return {}; }

    // Adds the window's visible tool buttons to the function tree under
    // FunctionId (so they can be granted). Never blocks closing: a failure is
    // written to the SQL error log.
    void RegisterButtonRights();

    QToolButton* btnSave;
    QToolButton* btnRefresh;
    QToolButton* btnNew;
    QToolButton* btnFirst;
    QToolButton* btnPreview;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QToolButton* btnLocate;
    QToolButton* btnPageSetup;
    QToolButton* btnPrint;
    QToolButton* btnExit;

    QWidget* PanelLeft;
    QSplitter* Splitter1;
    QWidget* PanelRight;

    // The tool buttons in their column order.
    QList<QToolButton*> toolButtons() const;
    // The built-in caption of a button (trimmed), which rights are tested on
    // even when a translation changed the shown text.
    static QString BuiltInCaption(const QAbstractButton* button);

    // A part of the window built on its first use instead of with the window
    // (a hidden panel): build makes its controls under the window and returns
    // their root. Part(id) builds it once and returns the root; built after
    // FormCreate, its captions are translated as the window's were.
    int DeferPart(std::function<QWidget*()> build);
    QWidget* Part(int id);

    // Builds the parts still waiting for their first use (collecting the
    // window's captions needs every control).
    void BuildDeferredParts();

signals:
    // After the window accepted a close request and ran FormClose.
    void formClosed();

protected:
    // Adds a tool button below the others (descendants add their own).
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint = QString());
    // Changes a button's built-in caption (descendants rename inherited buttons).
    static void setButtonCaption(QToolButton* button, const QString& caption);

    virtual void FormCreate();
    virtual void FormShow() {}
    // False keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose();

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private slots:
    void btnExitClick();

private:
    QVBoxLayout* m_buttonColumn;
    struct DeferredPart {
        std::function<QWidget*()> build;
        QWidget* root = nullptr;
    };
    QList<DeferredPart> m_parts;
    bool m_created = false;
    bool m_shown = false;
};
