#pragma once

#include <QString>

namespace quenwick::testing {

// Written out here, letter for letter, rather than taken from the program: a
// slip in the program's copy must fail a test.
inline const QString expectedNoticeTitle = QStringLiteral("Quenwick DEMO");
inline const QString expectedNoticeText = QStringLiteral(
    "The following presentation is soley for DEMO purposes.  The demo you are about to try has no working functions, "
    "it simply acts as if it were linked to your calculator.  Send comments or suggestions to "
    "demo@quenwick.example.com.  Thanks!");

} // namespace quenwick::testing
