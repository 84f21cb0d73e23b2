#pragma once

#include <QByteArray>
#include <QString>

namespace quenwick::link {

// Received bytes as text for the link log, read in the Western single-byte
// character set (Windows-1252). Every byte gives exactly one visible character:
// control and unassigned codes become symbols, so a zero byte cannot cut the
// text short and a CR or LF cannot break the log's lines.
QString logTextFromBytes(const QByteArray &bytes);

} // namespace quenwick::link
