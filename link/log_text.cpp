#include "log_text.h"

namespace quenwick::link {

namespace {

// Marks a byte that has no visible character of its own; never read from a byte.
constexpr char16_t noCharacter = 0;

// Windows-1252 at 0x80-0x9F; five codes are unassigned.
constexpr char16_t windows1252High[32] = {
    u'\u20AC',   noCharacter, u'\u201A', u'\u0192', u'\u201E', u'\u2026',   u'\u2020', u'\u2021',
    u'\u02C6',   u'\u2030',   u'\u0160', u'\u2039', u'\u0152', noCharacter, u'\u017D', noCharacter,
    noCharacter, u'\u2018',   u'\u2019', u'\u201C', u'\u201D', u'\u2022',   u'\u2013', u'\u2014',
    u'\u02DC',   u'\u2122',   u'\u0161', u'\u203A', u'\u0153', noCharacter, u'\u017E', u'\u0178',
};

char16_t visibleCharacter(unsigned char byte)
{
    if (byte < 0x20)
        return char16_t(0x2400 + byte); // the Control Pictures block: U+2400 NUL ... U+241F US
    if (byte == 0x7F)
        return u'\u2421'; // DELETE symbol
    if (byte >= 0x80 && byte <= 0x9F)
        return windows1252High[byte - 0x80];
    if (byte == 0xA0 || byte == 0xAD)
        return noCharacter; // a no-break space looks like a space; a soft hyphen draws nothing
    return char16_t(byte); // the rest of Windows-1252 is Latin-1
}

} // namespace

QString logTextFromBytes(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (const char16_t visible = visibleCharacter(code); visible != noCharacter)
            text.append(QChar(visible));
        else
            text.append(QStringLiteral(u"\u27E8%1\u27E9").arg(code, 2, 16, QChar(u'0')).toUpper());
    }
    return text;
}

} // namespace quenwick::link
