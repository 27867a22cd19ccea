/*
 * Common part of the partner list windows: it adds the layout button and the print menu to the
 * base list, and passes the current row's code or the whole grid to the actions. What differs
 * between lists comes in through Design, which is fixed at construction, and through the virtual
 * click and openEditor methods. Row 0 of the grid holds titles and the last row totals, so code
 * that reads partners skips both.
 */
#include "fPartnerList.h"

#include "Globals.h"
#include "MsgBox.h"
#include "ZStringGrid.h"
#include "fBaseDataNav.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

TfrmPartnerList::TfrmPartnerList(Design design, QWidget* parent) : TfrmBaseList(parent), m_design(std::move(design))
{
    btnFormat = addToolButton(QStringLiteral("btnFormat"), QStringLiteral("格式"), QStringLiteral("格式设置 F7"));
    connect(btnFormat, &QToolButton::clicked, this, [this] { btnFormatClick(); });
    AddPopupItem(PopupMenu1, this, QStringLiteral("格式设置"), QKeySequence(Qt::Key_F7), [this] { btnFormatClick(); });

    PrintPanel = new QMenu(this);
    mniListPrint = PrintPanel->addAction(QStringLiteral("清单列印"), this, [this] { btnPrintClick(); });
    mniEnvelope = PrintPanel->addAction(QStringLiteral("套打信封"), this, [this] { EnvelopeClick(); });
    mniEnvelopeLabel = PrintPanel->addAction(QStringLiteral("信封标贴"), this, [this] { EnvelopeLabelClick(); });
    // Drops the button's connections to this list, so that a click only opens the menu and does
    // not print as well.
    if (m_design.printMenuOnly)
        btnPrint->disconnect(this);
    btnPrint->setMenu(PrintPanel);
    btnPrint->setPopupMode(m_design.printMenuOnly ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    btnPrint->installEventFilter(this);
}

void TfrmPartnerList::addPinyinButton()
{
    btnPinyin = addToolButton(QStringLiteral("btnPinyin"), QStringLiteral("生成拼音"));
    connect(btnPinyin, &QToolButton::clicked, this, [this] { btnPinyinClick(); });
}

// btnPinyin stays null in a list that never called addPinyinButton, hence the test. A list that
// wants the button hidden from other users must add it before this runs.
void TfrmPartnerList::FormCreate()
{
    TfrmBaseList::FormCreate();
    if (btnPinyin)
        btnPinyin->setVisible(gLogin.CurrentUserId == QLatin1String("SysAdmin"));
}

// With RowCount 5, rows 1 to 3 are data; row 0 and row 4 give an empty code. A row whose first
// cell contains 合计 is treated as a total too.
QString TfrmPartnerList::currentCode() const
{
    const int row = grdData->Row();
    if (row <= 0 || row >= grdData->RowCount() - 1)
        return {};
    const QString code = grdData->Cells(0, row).trimmed();
    return code.contains(QStringLiteral("合计")) ? QString() : code;
}

void TfrmPartnerList::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    TfrmBaseList::btnNewClick();
    openEditor();
}

void TfrmPartnerList::editRecord(const QString& code)
{
    TfrmBaseDataNav* editor = openEditor();
    if (!editor)
        return;
    editor->UpdateCaption();
    editor->ShowRecord(code);
    editor->RightsText = RightsText;
}

void TfrmPartnerList::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    DeleteCurrentRow(m_design.table, m_design.keyField);
}

void TfrmPartnerList::btnPinyinClick()
{
    if (!CheckButtonRight(btnPinyin))
        return;
    if (ShowMsgBox(m_design.pinyinQuestion, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    QList<QPair<QString, QString>> rows;
    // Same bounds as currentCode, so neither the titles nor the totals reach the rewrite.
    for (int r = 1; r < grdData->RowCount() - 1; ++r)
        rows << qMakePair(grdData->Cells(0, r), grdData->Cells(1, r));
    if (m_design.rewritePinyin(rows))
        ShowMsgBox(QStringLiteral("拼音代码升级成功!"), MB_OK | MB_ICONINFORMATION);
}

bool TfrmPartnerList::eventFilter(QObject* watched, QEvent* event)
{
    // The print panel shows as soon as the mouse is over 打印.
    if (watched == btnPrint && event->type() == QEvent::Enter && btnPrint->isEnabled() && !PrintPanel->isVisible())
        PrintPanel->popup(btnPrint->mapToGlobal(QPoint(btnPrint->width(), 0)));
    return TfrmBaseList::eventFilter(watched, event);
}
