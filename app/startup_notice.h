#pragma once

#include <QString>

namespace quenwick::app {

// The address is a reserved example domain: there is no mailbox behind it.
inline const QString startupNoticeText = QStringLiteral(
    "The following presentation is soley for DEMO purposes.  The demo you are about to try has no working "
    "functions, it simply acts as if it were linked to your calculator.  Send comments or suggestions to "
    "demo@quenwick.example.com.  Thanks!");

inline const QString startupNoticeTitle = QStringLiteral("Quenwick DEMO");

} // namespace quenwick::app
