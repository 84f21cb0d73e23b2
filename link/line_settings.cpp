/*
 * Parses a comma-separated line setting string into a LineSettings value. Each field is trimmed
 * and checked, and one bad field rejects the whole string.
 */
#include "line_settings.h"

#include <QStringList>

namespace quenwick::link {

namespace {

std::optional<QSerialPort::Parity> parity(const QString &letter)
{
    // Parity must be exactly one letter, in either case: "e" gives EvenParity, while "EV" or an
    // empty field give nothing.
    if (letter.size() != 1)
        return std::nullopt;
    switch (letter.at(0).toUpper().unicode()) {
    case u'N':
        return QSerialPort::NoParity;
    case u'E':
        return QSerialPort::EvenParity;
    case u'O':
        return QSerialPort::OddParity;
    case u'M':
        return QSerialPort::MarkParity;
    case u'S':
        return QSerialPort::SpaceParity;
    default:
        return std::nullopt;
    }
}

std::optional<QSerialPort::StopBits> stopBits(const QString &text)
{
    // Only the exact texts 1, 1.5 and 2 match, so "1.0" or "2.0" are rejected.
    if (text == u"1")
        return QSerialPort::OneStop;
    if (text == u"1.5")
        return QSerialPort::OneAndHalfStop;
    if (text == u"2")
        return QSerialPort::TwoStop;
    return std::nullopt;
}

} // namespace

std::optional<LineSettings> parseLineSettings(const QString &text)
{
    const QStringList fields = text.split(u',');
    if (fields.size() != 4)
        return std::nullopt;
    bool baudOk = false;
    bool bitsOk = false;
    const int baud = fields[0].trimmed().toInt(&baudOk);
    const int bits = fields[2].trimmed().toInt(&bitsOk);
    const auto parityValue = parity(fields[1].trimmed());
    const auto stopValue = stopBits(fields[3].trimmed());
    // Data bits 5 to 8 map onto QSerialPort::DataBits by cast. For example, "300,N,8,1" gives baud
    // 300, Data8 and OneStop, while "0,N,8,1" or "9600,N,9,1" fail.
    if (!baudOk || baud <= 0 || !bitsOk || bits < 5 || bits > 8 || !parityValue || !stopValue)
        return std::nullopt;
    return LineSettings{baud, *parityValue, static_cast<QSerialPort::DataBits>(bits), *stopValue};
}

} // namespace quenwick::link
