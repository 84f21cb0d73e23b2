#pragma once

#include <QByteArray>
#include <QString>

namespace quenwick::link {

// Received bytes as text for the link log, read in the Western single-byte
// character set (Windows-1252). Every byte shows, and no two bytes look alike:
// control codes become their symbols (U+2400 NUL ... U+2421 DEL), so a zero
// byte cannot cut the text short and a CR or LF cannot break the log's lines;
// a byte with no visible character of its own (the five codes Windows-1252
// leaves unassigned, the no-break space, the soft hyphen) shows as its hex code
// in angle brackets, "⟨81⟩", brackets that no byte gives.
QString logTextFromBytes(const QByteArray &bytes);

} // namespace quenwick::link
