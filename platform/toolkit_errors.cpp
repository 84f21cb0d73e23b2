/*
 * Words toolkit errors and writes error lines to standard error. The exception helpers return
 * their exception rather than throwing it, so callers write throw noSuchControl(...).
 */
#include "toolkit_errors.h"

#include <cstdio>
#include <string>

namespace quenwick::platform {

QString kindName(UsedAs as)
{
    switch (as) {
    case UsedAs::Timer:
        return QStringLiteral("timer");
    case UsedAs::ListBox:
        return QStringLiteral("list box");
    case UsedAs::PictureBox:
        return QStringLiteral("picture box");
    case UsedAs::TextBox:
        return QStringLiteral("text box");
    }
    // Reached only for a value outside the four listed kinds, which gets an empty name.
    return {};
}

void printError(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", QUENWICK_PROGRAM_NAME, qPrintable(message));
}

std::logic_error noSuchControl(const QString &name, UsedAs as)
{
    return std::logic_error(QStringLiteral("the window has no %1 named \"%2\"").arg(kindName(as), name).toStdString());
}

std::out_of_range rowOutOfRange(const QString &list, int row)
{
    return std::out_of_range("row " + std::to_string(row) + " is out of range for " + list.toStdString());
}

} // namespace quenwick::platform
