#pragma once
// The texts a user types, or a scanner sends, into a number field: a 13-digit
// barcode (an amount, far beyond any count), texts that are no number as
// written, a number no amount holds, an empty field. Each field's test
// tells what it makes of each.

#include <QString>
#include <QTest>
#include <QWidget>

namespace TypedNumberTexts {

enum class Read {
    Taken,           // read as written
    NoNumber,        // no number as written
    OutOfRange,      // beyond what any amount holds
    CountOutOfRange, // an amount, but beyond any count
};

struct Text {
    const char* text; // UTF-8
    Read read;
};

inline constexpr Text kTexts[] = {
    {"6901234567892", Read::CountOutOfRange},
    {"abc", Read::NoNumber},
    {"1.2.3", Read::NoNumber},
    {"1e400", Read::NoNumber},
    {"NaN", Read::NoNumber},
    {"１２３", Read::NoNumber},
    {"0x10", Read::NoNumber},
    {"1,5", Read::NoNumber},
    {"99999999999999999999", Read::OutOfRange},
    {"", Read::Taken},
};

// A character as its key, pressed and let go at a widget; a character
// beyond ASCII as the key event an input method gives.
inline void typeKey(QWidget* at, QChar ch)
{
    const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, at, key, QString(ch), Qt::NoModifier);
}

// Text typed key by key at a widget.
inline void typeKeys(QWidget* at, const QString& text)
{
    for (const QChar ch : text)
        typeKey(at, ch);
}

} // namespace TypedNumberTexts
