#pragma once
// Reading bytes that must be GBK (files exchanged with devices), where a byte
// sequence GBK lacks is refused rather than guessed at.

#include <QByteArray>
#include <QString>

// The text of GBK bytes; false when a byte sequence is no GBK character.
bool ReadGbk(const QByteArray& bytes, QString& text);
