/*
 * Draws the start-up picture in code from the application title and version, so no image file is
 * needed, and shows it before the event loop is running.
 */
#include "fSplash.h"

#include "Globals.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap splashPicture()
{
    QPixmap pix(480, 240);
    pix.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&pix);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(18);
    f.setBold(true);
    p.setFont(f);
    // The title is centred in the upper 200 of 240 pixels, which leaves the bottom strip for the
    // version.
    p.drawText(pix.rect().adjusted(16, 0, -16, -40), Qt::AlignCenter | Qt::TextWordWrap, gSettings.AppTitle);
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pix.rect().adjusted(16, 0, -16, -16), Qt::AlignBottom | Qt::AlignRight, gSettings.AppVersion);
    return pix;
}

} // namespace

// Not kept above other windows: the start-up dialogs must come up over it.
TfrmSplash::TfrmSplash() : QSplashScreen(splashPicture())
{
    setObjectName(QStringLiteral("frmSplash"));
}

void TfrmSplash::showNow()
{
    show();
    repaint();
    QApplication::processEvents();
}
