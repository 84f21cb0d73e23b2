#include "log_text.h"

namespace quenwick::link {

namespace {

constexpr char16_t replacement = u'\uFFFD';

// Windows-1252 at 0x80-0x9F; the five unassigned codes give the replacement symbol.
constexpr char16_t windows1252High[32] = {
    u'\u20AC',   replacement, u'\u201A', u'\u0192', u'\u201E', u'\u2026',   u'\u2020', u'\u2021',
    u'\u02C6',   u'\u2030',   u'\u0160', u'\u2039', u'\u0152', replacement, u'\u017D', replacement,
    replacement, u'\u2018',   u'\u2019', u'\u201C', u'\u201D', u'\u2022',   u'\u2013', u'\u2014',
    u'\u02DC',   u'\u2122',   u'\u0161', u'\u203A', u'\u0153', replacement, u'\u017E', u'\u0178',
};

char16_t visibleCharacter(unsigned char byte)
{
    if (byte < 0x20)
        return char16_t(0x2400 + byte); // the Control Pictures block: U+2400 NUL ... U+241F US
    if (byte == 0x7F)
        return u'\u2421'; // DELETE symbol
    if (byte >= 0x80 && byte <= 0x9F)
        return windows1252High[byte - 0x80];
    if (byte == 0xAD)
        return replacement; // a soft hyphen would not show
    return char16_t(byte); // the rest of Windows-1252 is Latin-1
}

} // namespace

QString logTextFromBytes(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.append(QChar(visibleCharacter(static_cast<unsigned char>(byte))));
    return text;
}

} // namespace quenwick::link
