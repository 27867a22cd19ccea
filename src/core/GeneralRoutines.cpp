/*
 * General helpers for paths, host and user names, GBK text, Chinese amounts, input checks, tree
 * codes and time differences. The GBK functions share one strict iconv conversion; those that must
 * give a result add a fallback, while ReadGbk passes the refusal on. Cutting and pinyin initials
 * walk whole characters, so neither a surrogate pair nor a two-byte GBK character is split. The
 * input checks return a plain bool and leave any message to the caller.
 */
#include "GeneralRoutines.h"
#include "GbkText.h"

#include <QFileInfo>
#include <ctime>

#include "AppPaths.h"
#include "Money.h"

#include <QDir>
#include <QSettings>
#include <QSysInfo>

#include <cerrno>
#include <iconv.h>
#include <pwd.h>
#include <unistd.h>

QString GetExeDir()
{
    QString dir = ProgramDir();
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString IniFilePath(const QString& name)
{
    return AppDataFile(name + QStringLiteral(".ini"));
}

bool IniSectionExists(const QString& name, const QString& section)
{
    QSettings ini(IniFilePath(name), QSettings::IniFormat);
    // Only top-level groups are listed, so a nested path such as "a/b" is not found.
    return ini.childGroups().contains(section);
}

void IniEraseSection(const QString& name, const QString& section)
{
    QSettings ini(IniFilePath(name), QSettings::IniFormat);
    ini.remove(section);
}

QString GetComputerNameStr()
{
    QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Unkown") : name.left(255);
}

QString GetWinUserName()
{
    // The account of the effective user id comes first; the USER variable, which anyone can set,
    // is only the fallback.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? QStringLiteral("Unkown") : name;
}

namespace {

// One iconv conversion of a whole buffer; false when a byte sequence cannot be converted.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray* out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // Four output bytes per input byte cover both directions used here: a two-byte GBK character
    // takes at most three bytes in UTF-8, and the other way text does not grow. The extra 8 keep
    // the buffer non-empty for empty input.
    QByteArray buf(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = buf.data();
    size_t dstLeft = size_t(buf.size());
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // One bad or cut-off sequence fails the whole buffer, and the caller's output stays untouched.
    if (r == size_t(-1))
        return false;
    // dstLeft counts the unused bytes at the end, so what remains is exactly the converted text.
    buf.truncate(int(buf.size() - int(dstLeft)));
    *out = buf;
    return true;
}

// The GBK bytes of one character (a code point as text); "?" when GBK lacks it.
QByteArray gbkChar(const QString& ch)
{
    if (ch.size() == 1 && ch[0].unicode() < 0x80)
        return ch.toLatin1();
    QByteArray out;
    if (convert("GBK", "UTF-8", ch.toUtf8(), &out) && !out.isEmpty())
        return out;
    return QByteArray("?");
}

// Splits text into whole characters (surrogate pairs kept together).
QStringList characters(const QString& text)
{
    QStringList chars;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate without its partner becomes an entry of its own, so no input is dropped.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            chars << text.mid(i, 2);
            ++i;
        } else {
            chars << QString(text[i]);
        }
    }
    return chars;
}

} // namespace

QByteArray ToGbk(const QString& text)
{
    QByteArray out;
    // The whole text is tried in one go; only when that fails is it converted character by
    // character, so that just the characters GBK lacks turn into "?".
    if (convert("GBK", "UTF-8", text.toUtf8(), &out))
        return out;
    out.clear();
    for (const QString& ch : characters(text))
        out += gbkChar(ch);
    return out;
}

QString FromGbk(const QByteArray& bytes)
{
    QString text;
    if (ReadGbk(bytes, text))
        return text;
    // Latin-1 maps each byte to one character, so bytes that are not GBK still give a text of the
    // same length. Use ReadGbk where such input must be refused.
    return QString::fromLatin1(bytes);
}

bool ReadGbk(const QByteArray& bytes, QString& text)
{
    QByteArray out;
    if (!convert("UTF-8", "GBK", bytes, &out))
        return false;
    text = QString::fromUtf8(out);
    return true;
}

int GbkByteLength(const QString& text)
{
    return int(ToGbk(text).size());
}

QString CutToGbkBytes(const QString& text, int maxBytes)
{
    if (maxBytes <= 0)
        return QString();
    // A UTF-16 unit takes at most two GBK bytes, so 25 units always fit into 50 bytes and need no
    // conversion.
    if (text.size() * 2 <= maxBytes)
        return text; // fits whatever the characters are
    QString cut;
    int used = 0;
    for (const QString& ch : characters(text)) {
        int n = int(gbkChar(ch).size());
        // Stops at the first character that does not fit instead of trying later, shorter ones, so
        // the result is always a prefix. Three Chinese characters cut to 5 bytes leave two, using
        // 4.
        if (used + n > maxBytes)
            break;
        used += n;
        cut += ch;
    }
    return cut;
}

namespace {

struct InitialRange {
    char letter;
    int from;
    int to;
};

// Area-position codes of the first-level GB2312 characters, by initial.
constexpr InitialRange kInitials[] = {
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301},
    {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211},
    {'L', 3212, 3471}, {'M', 3472, 3634}, {'N', 3635, 3721}, {'O', 3722, 3729}, {'P', 3730, 3857},
    {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
    {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
};

} // namespace

QString PinyinInitials(const QString& s, int maxLen)
{
    // Walked by whole characters, so the trail byte of a character outside the
    // first level is never read as the start of another one.
    QString result;
    for (const QString& ch : characters(s)) {
        // The limit counts letters produced, not characters read; skipped characters use up none
        // of it.
        if (result.size() >= maxLen)
            break;
        if (ch.size() == 1 && ch[0].unicode() < 0x80) {
            // ASCII letters are kept in upper case; digits, blanks and punctuation are left out.
            if (ch[0].isLetter())
                result += ch.toUpper();
            continue;
        }
        QByteArray b = gbkChar(ch);
        if (b.size() != 2)
            continue;
        int hi = uchar(b[0]), lo = uchar(b[1]);
        // Lead bytes 176 to 215 are areas 16 to 55, the ones the table covers. Anything else adds
        // no letter.
        if (hi < 176 || hi > 215 || lo < 161 || lo > 254)
            continue;
        // Area times 100 plus position: 中 is D6 D0, so (214 - 160) * 100 + (208 - 160) = 5448,
        // which lies in the range of Z.
        int code = (hi - 160) * 100 + (lo - 160);
        for (const InitialRange& r : kInitials)
            if (code >= r.from && code <= r.to) {
                result += QLatin1Char(r.letter);
                break;
            }
    }
    return result;
}

QString AmountToChinese(const QString& s)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Unit of each position from the highest; the point's own position is never written.
    static const QString units = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾圆点角分");
    const QString t = s.trimmed();
    if (t.isEmpty())
        return QString();
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return QString();
    if (t.count(QLatin1Char('.')) > 1 || t == QStringLiteral("."))
        return QString();
    QString whole = t.section(QLatin1Char('.'), 0, 0);
    // Leading zeros must not count against the 13-digit limit; the last digit stays, so "000"
    // becomes "0".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > 13)
        return QString(); // beyond the unit table
    std::optional<Money> m = Money::parse(t);
    if (!m)
        return QString();
    const QString text = m->toString(2);
    QString plain = text;
    plain.remove(QLatin1Char('.'));
    // 13 whole digits and 2 decimals are the most the unit table can hold.
    if (plain.size() > 15)
        return QString(); // rounding carried into a fourteenth digit
    QString out;
    // The last digit takes 分, the one before 角, the one before the point 圆 ...
    const int first = int(units.size()) - 1 - int(plain.size());
    for (int i = 0; i < plain.size(); ++i) {
        int pos = first + i;
        if (i >= plain.size() - 2)
            ++pos; // past 点
        out += digits[plain[i].digitValue()];
        out += units[pos];
    }
    return out;
}

bool IsDigitsOnly(const QString& s)
{
    // An empty string passes, so callers that need at least one digit must check the length
    // themselves.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

namespace {

bool numberText(const QString& s, bool allowDot, bool allowMinus, bool rejectLoneSign)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    // Needed because the loop below accepts a single "-" or "." when the flags allow it. A plus
    // sign never gets through the loop, so "+5" is refused in either mode.
    if (rejectLoneSign && (t == QStringLiteral("-") || t == QStringLiteral("+") || t == QStringLiteral(".")))
        return false;
    bool dotSeen = false;
    for (int i = 0; i < t.size(); ++i) {
        QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (c == QLatin1Char('.') && allowDot && !dotSeen) {
            dotSeen = true;
            continue;
        }
        if (c == QLatin1Char('-') && allowMinus && i == 0)
            continue;
        return false;
    }
    return true;
}

} // namespace

bool IsNumberStr(const QString& s, bool allowDot, bool allowMinus)
{
    return numberText(s, allowDot, allowMinus, true);
}

bool IsNumberText(const QString& s, bool allowDot, bool allowMinus)
{
    // Unlike IsNumberStr, this accepts a lone "-" or "." where the flags allow it, so true does
    // not mean the text converts to a number.
    return numberText(s, allowDot, allowMinus, false);
}

bool IsValidDateStr(const QString& s)
{
    const QString t = s.trimmed();
    // The length check comes first because the index accesses after it rely on ten characters.
    // Months and days need their leading zero.
    if (t.size() != 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return false;
    const QString y = t.left(4), m = t.mid(5, 2), d = t.mid(8, 2);
    if (!IsDigitsOnly(y + m + d) || y[0] == QLatin1Char('0'))
        return false;
    // QDate applies the calendar, so the 30th of February is refused although its form is right.
    return QDate(y.toInt(), m.toInt(), d.toInt()).isValid();
}

bool IsValidDateText(const QString& s)
{
    return IsValidDateStr(s);
}

bool IntInArray(const QList<int>& arr, int value)
{
    return arr.contains(value);
}

int IndexOfTrimmed(const QStringList& arr, const QString& name)
{
    const QString n = name.trimmed();
    for (int i = 0; i < arr.size(); ++i)
        if (arr[i].trimmed() == n)
            return i;
    return -1;
}

int LevelOfCode(const QString& code, const QString& rule)
{
    // An empty code counts as level 1, the same as a code of the first level.
    if (code.isEmpty())
        return 1;
    int sum = 0;
    for (int i = 0; i < rule.size(); ++i) {
        sum += rule[i].digitValue();
        // With rule "1222222222" a code of 5 characters matches 1 + 2 + 2 and is level 3. A length
        // that hits no boundary, such as 4, falls through to the rule's full size, 10.
        if (sum == code.size())
            return i + 1;
    }
    return int(rule.size());
}

double DateTimeDiff(const QString& unit, const QDateTime& start, const QDateTime& end)
{
    // Whole days and clock fields are subtracted separately, and one unit is added when the next
    // smaller field is later at the end. From 10:00:50 to 10:05:40 "M" gives 5; from 10:00:30 it
    // gives 6. Still smaller fields are ignored, and an unknown unit gives 0.
    const qint64 days = start.date().daysTo(end.date());
    const QTime a = start.time(), b = end.time();
    const QString u = unit.trimmed().toUpper();
    if (u == QStringLiteral("H"))
        return double(days * 24 + (b.hour() - a.hour()) + (b.minute() > a.minute() ? 1 : 0));
    if (u == QStringLiteral("M"))
        return double(days * 1440 + (b.hour() - a.hour()) * 60 + (b.minute() - a.minute())
                      + (b.second() > a.second() ? 1 : 0));
    if (u == QStringLiteral("S"))
        return double(days * 86400 + (b.hour() - a.hour()) * 3600 + (b.minute() - a.minute()) * 60
                      + (b.second() - a.second()) + (b.msec() > a.msec() ? 1 : 0));
    return 0;
}

void PinLocalTimeZone()
{
    // A TZ already set wins. The leading colon makes the C library read the zone from that file,
    // and tzset then applies the setting to later local-time conversions.
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}
