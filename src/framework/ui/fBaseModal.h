#pragma once
// TFormBaseModal: base of the windows shown modally over the main window
// (tree editors, warehouse choosers). Same layout as the business windows;
// position and size are remembered per caption.

#include <QDialog>
#include <QList>
#include <QSize>

class QBoxLayout;
class QSplitter;
class QToolButton;

class TFormBaseModal : public QDialog {
    Q_OBJECT
public:
    explicit TFormBaseModal(QWidget* parent = nullptr);

    QToolButton* btnSave;
    QToolButton* btnRefresh;
    QToolButton* brnPreview;
    QToolButton* btnFirst;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QToolButton* btnPrint;
    QToolButton* btnNew;
    QToolButton* btnLocate;
    QToolButton* btnExit;
    QToolButton* btnPageSetup;

    QSplitter* Splitter1;
    QWidget* PanelLeft;
    QWidget* PanelRight;

    // The registry key of the window's geometry: FormFormatRegPath + caption.
    QString GeometryKey() const;
    void LoadGeometry();
    void SaveGeometry();

    // The size of the first show, before a size is stored (the current size
    // when not set); at least the size the content asks for.
    QSize FirstSize;

    // Puts the tool-button panel on the left (tree editors) instead of the bottom.
    void SetButtonsOnLeft(int width = 78);

protected:
    QToolButton* addToolButton(const QString& name, const QString& caption, bool visible);

    virtual void FormCreate();
    virtual void FormShow() { LoadGeometry(); }
    virtual bool FormCloseQuery() { SaveGeometry(); return true; }
    virtual void FormClose() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QBoxLayout* m_buttons;
    bool m_created = false;
    bool m_firstSized = false;
    bool m_closing = false;
};
