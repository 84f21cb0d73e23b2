#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

namespace quenwick::link {

struct LineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Reads "baud,parity,data bits,stop bits", such as "300,N,8,1"; nothing if malformed.
std::optional<LineSettings> parseLineSettings(const QString &text);

} // namespace quenwick::link
