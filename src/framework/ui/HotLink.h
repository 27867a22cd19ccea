#pragma once
// A label that shows as a link (red, underlined, hand cursor) while hovered.

#include <QColor>
#include <QLabel>
#include <QUrl>

#include <functional>

class THotLink : public QLabel {
    Q_OBJECT
public:
    explicit THotLink(QWidget* parent = nullptr);
    explicit THotLink(const QString& text, QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool m_mouseInside = false;
    QColor m_savedColour;
};

// What a typed mail or web address may open: a mail address becomes a
// "mailto:" address, a web address must be http or https (or start with
// "www."); anything else (a file, a program, another scheme) gives an invalid
// address, so text typed into a box never starts a program.
enum class LinkKind { Mail, Web };
QUrl OpenableLinkUrl(const QString& text, LinkKind kind);
// Opens the address of the text when it is one of the above; false otherwise.
bool OpenTypedLink(const QString& text, LinkKind kind);
// How an address is opened (QDesktopServices by default); tests set their own.
std::function<bool(const QUrl&)>& LinkOpener();
