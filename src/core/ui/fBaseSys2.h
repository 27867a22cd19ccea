#pragma once
// The options window ("参数设置"): company options and workstation options on
// pages. OptionsStore reads and writes them; the window shows each value in
// the control of its name and keeps the interlocks between controls.
#include "OptionsStore.h"

#include <QHash>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QToolButton;

class TfrmBaseSys2 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBaseSys2(QWidget* parent = nullptr);

    // The control that shows an option (by the option's control name).
    QWidget* Control(const QString& name) const { return m_controls.value(name); }
    // The values as the controls hold them now.
    OptionValues Values() const;
    void ShowValues(const OptionValues& values);

    void LoadAll();
    bool btnSaveClick();
    void btnRefreshClick();
    void btnCodeClick();

    QWidget* PanelLeft;
    QSplitter* Splitter1;
    QTabWidget* PageControl1;
    QToolButton* btnExit;
    QToolButton* btnSave;
    QToolButton* btnRefresh;
    QToolButton* btnCode;
    QLineEdit* edtLocateNM;
    QLineEdit* edtSubject;
    QLabel* lblDetailSize;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    QWidget* page(const QString& title, bool withTab);
    void add(QFormLayout* form, const QString& label, QWidget* control, bool visible = true);
    QWidget* check(QFormLayout* form, const QString& name, const QString& caption, bool visible = true);
    QWidget* edit(QFormLayout* form, const QString& name, const QString& label, const QString& initial = QString(),
                  bool visible = true);
    QWidget* combo(QFormLayout* form, const QString& name, const QString& label, const QStringList& items,
                   const QString& initial = QString(), bool visible = true);
    QWidget* spin(QFormLayout* form, const QString& name, const QString& label, int min, int max, int initial,
                  bool visible = true);
    QWidget* radio(QFormLayout* form, const QString& name, const QString& caption, bool visible = true);
    void setDetailSize(bool shown);
    void applyInterlocks();
    void pick(QLineEdit* box, bool subject);

    QHash<QString, QWidget*> m_controls;
    QHash<QString, QFormLayout*> m_formOf;
    QWidget* m_hiddenPages;
    bool m_detailSize = false;
    bool m_loaded = false;
};
