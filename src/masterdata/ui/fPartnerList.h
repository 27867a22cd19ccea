#pragma once
// TfrmPartnerList: the base of the partner lists (providers, members) on the
// string-grid list base. 格式 (F7 in the menu) opens the list's layout;
// 生成拼音 rewrites the mnemonic codes from the names in the first two
// columns once its question is answered; 打印 carries a panel of prints
// (清单列印, 套打信封, 信封标贴) that shows as soon as the mouse is over it.
// 新增 and 修改 open the partner's editor, 删除 takes the current row; each
// under the right of its button.

#include "fBaseList.h"

#include <QList>
#include <QPair>

class QMenu;
class TfrmBaseDataNav;

class TfrmPartnerList : public TfrmBaseList {
    Q_OBJECT
public:
    QToolButton* btnFormat;
    QToolButton* btnPinyin = nullptr;
    QMenu* PrintPanel;
    QAction* mniListPrint;
    QAction* mniEnvelope;
    QAction* mniEnvelopeLabel;

    void btnNewClick() override;
    void btnDelClick() override;
    virtual void btnFormatClick() = 0;
    void btnPinyinClick();
    virtual void EnvelopeClick() = 0;
    virtual void EnvelopeLabelClick() {}

protected:
    // What sets one partner list apart.
    struct Design {
        // The partners' table and key, for 删除.
        QString table, keyField;
        // Asked before 生成拼音, and the rewrite of the mnemonic codes of
        // rows (code, full name).
        QString pinyinQuestion;
        bool (*rewritePinyin)(const QList<QPair<QString, QString>>&);
        // 打印 only opens its panel (else a click prints the list and the
        // arrow opens the panel).
        bool printMenuOnly;
    };
    TfrmPartnerList(Design design, QWidget* parent);
    // The partner's editor opened as a child window; null when refused.
    virtual TfrmBaseDataNav* openEditor() = 0;
    // The editor opened on the stored partner code, with this list's rights.
    void editRecord(const QString& code);
    // 生成拼音, placed in the tool bar where it is called; only the built-in
    // administrator sees it.
    void addPinyinButton();
    void FormCreate() override;
    // The code in column 0 of the current data row; empty on the titles or totals.
    QString currentCode() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Design m_design;
};
