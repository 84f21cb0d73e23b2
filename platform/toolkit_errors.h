#pragma once

#include "form.h"

#include <QString>

#include <stdexcept>

namespace quenwick::platform {

// How messages name a kind of control: "list box", "timer".
QString kindName(UsedAs as);

// Writes `message` to standard error as one line, after the program's name as
// every line the program writes there begins.
void printError(const QString &message);

// The errors a toolkit operation raises, worded alike on every toolkit.
std::logic_error noSuchControl(const QString &name, UsedAs as);
std::out_of_range rowOutOfRange(const QString &list, int row);

// The control of that name in a toolkit's table of one kind of control.
template<typename Table> auto &findControl(Table &table, const QString &name, UsedAs as)
{
    const auto found = table.find(name);
    if (found == table.end())
        throw noSuchControl(name, as);
    return found->second;
}

} // namespace quenwick::platform
