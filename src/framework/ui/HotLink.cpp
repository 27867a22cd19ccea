/*
 * Paints a label as a link while the pointer is over it, and turns typed mail or web text into an
 * address that may be opened. enterEvent saves the text colour that leaveEvent puts back, and
 * m_mouseInside pairs the two. OpenTypedLink sends the text through OpenableLinkUrl and hands only
 * a valid result to the function LinkOpener holds.
 */
#include "HotLink.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QRegularExpression>

THotLink::THotLink(QWidget* parent)
    : QLabel(parent)
{
}

THotLink::THotLink(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void THotLink::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    // A second enter without a leave between them would save the red as the label's own colour,
    // hence the flag.
    if (isEnabled() && !m_mouseInside) {
        m_savedColour = palette().color(QPalette::WindowText);
        m_mouseInside = true;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        setPalette(p);
        // Exactly underlined: bold and italic go.
        QFont f = font();
        f.setBold(false);
        f.setItalic(false);
        f.setStrikeOut(false);
        f.setUnderline(true);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
    }
}

void THotLink::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    if (!isEnabled() || !m_mouseInside)
        return;
    m_mouseInside = false;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_savedColour);
    setPalette(p);
    // A link-styled label (blue, size 11) keeps its underline.
    QFont f = font();
    const bool linkStyle = m_savedColour == QColor(Qt::blue) && f.pointSize() == 11;
    if (!linkStyle) {
        f.setUnderline(false);
        setFont(f);
    }
}

QUrl OpenableLinkUrl(const QString& text, LinkKind kind)
{
    QString t = text.trimmed();
    if (kind == LinkKind::Mail) {
        if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            t = t.mid(7);
        static const QRegularExpression address(QStringLiteral("^[^\\s@/\\\\:?#]+@[^\\s@/\\\\:?#]+\\.[^\\s@/\\\\:?#]+$"));
        return address.match(t).hasMatch() ? QUrl(QStringLiteral("mailto:") + t) : QUrl();
    }
    // Without a scheme the text would parse as a bare path with no host and fail the test below.
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        t.prepend(QStringLiteral("http://"));
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

std::function<bool(const QUrl&)>& LinkOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

bool OpenTypedLink(const QString& text, LinkKind kind)
{
    const QUrl url = OpenableLinkUrl(text, kind);
    // The opener is tested first because calling an empty std::function throws.
    return url.isValid() && LinkOpener() && LinkOpener()(url);
}
