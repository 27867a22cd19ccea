#pragma once
// Small stateless routines shared by the whole program: INI files in the data
// folder, computer and user names, texts in GBK, pinyin initials, amounts in
// capital numerals, checks of number and date texts, tree code levels and time
// differences. Registry lists are in Registry.h, accounting periods in
// AccountingPeriod.h.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Qt spellings of the display formats (DateFormatStr "yyyy-mm-dd" and
// DateTimeFormatStr "yyyy-mm-dd HH:MM" in the settings).
namespace Formats {
inline const QString Date = QStringLiteral("yyyy-MM-dd");
inline const QString DateTime = QStringLiteral("yyyy-MM-dd HH:mm");
inline const QString DateTimeSeconds = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace Formats

// Files and the system
// Folder of the program, with a trailing separator.
QString GetExeDir();
// Names the system's zone in TZ when it is not set: without it the C library
// reads the zone file again at every local-time conversion (each date bound
// to a statement or shown). Call first thing in main.
void PinLocalTimeZone();
// The INI file Name + ".ini" that the program keeps in its data folder.
QString IniFilePath(const QString& name);
bool IniSectionExists(const QString& name, const QString& section);
void IniEraseSection(const QString& name, const QString& section);
// "Unkown" when the system gives no name.
QString GetComputerNameStr();
QString GetWinUserName();

// GBK, the code page of stored lengths and of files exchanged with devices.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// Bytes the text takes in GBK (a character GBK lacks counts as its "?").
int GbkByteLength(const QString& text);
// The longest start of text that fits maxBytes GBK bytes, never half a character.
QString CutToGbkBytes(const QString& text, int maxBytes);

// Texts, numbers and codes
// Mnemonic code: initial letters of the Chinese characters, ASCII letters upper-cased.
QString PinyinInitials(const QString& s, int maxLen);
// "12.5" -> "壹拾贰圆伍角零分"; empty for anything but a non-negative amount.
QString AmountToChinese(const QString& s);
bool IsDigitsOnly(const QString& s);
bool IsNumberStr(const QString& s, bool allowDot, bool allowMinus);
// As IsNumberStr, but a lone "-" or "." passes (a number being typed).
bool IsNumberText(const QString& s, bool allowDot, bool allowMinus);
// A date written "yyyy-mm-dd" that exists in the calendar.
bool IsValidDateStr(const QString& s);
bool IsValidDateText(const QString& s);
bool IntInArray(const QList<int>& arr, int value);
int IndexOfTrimmed(const QStringList& arr, const QString& name);
// Level of a tree code under a rule of level widths ("1222222222").
int LevelOfCode(const QString& code, const QString& rule);
// Difference in whole hours ("H"), minutes ("M") or seconds ("S"), a started
// unit counting as one; 0 for another unit.
double DateTimeDiff(const QString& unit, const QDateTime& start, const QDateTime& end);
