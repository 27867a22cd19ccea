/*
 * Turns message requests with Windows-style flags into modal QMessageBox dialogs and maps the
 * pressed button back to an ID value. InstallWidgetMsgBox must have registered present before
 * requests reach it.
 */
#include "WidgetMsgBox.h"

#include "MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

int present(const MsgBoxRequest& r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption);
    QString text = r.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    // The flags hold two separate fields: 0x24 splits into 0x20 for the icon here and 0x4 for the
    // buttons below. An unlisted icon value shows as Information, an unlisted button value as OK
    // alone.
    switch (r.flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::Information); break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (r.flags & 0xF) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: break;
    }
    box.setStandardButtons(buttons);
    // A message that tells the user to press [确认] shows a button that reads so.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok); ok && r.text.contains(QStringLiteral("[确认]")))
        ok->setText(QStringLiteral("确认"));
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

} // namespace

void InstallWidgetMsgBox()
{
    SetMsgBoxPresenter(present);
}
