/*
 * Drives the two list-filling stages of the demo through the toolkit. Each call to addNextFolder
 * or addNextFile appends one entry to its list. The last entry also selects a row, enables the
 * next timer and disables the stage's own. startFolderStage passes control from the start timer to
 * the folder timer. controlsUsed lists every list and timer these stages name.
 */
#include "demo_script.h"

#include "demo_entries.h"
#include "platform/toolkit.h"

#include <span>

namespace quenwick::demo {

namespace {

// A stage's list, its entries in order, the row selected at the end, the timer it enables and the
// timer it stops.
struct Stage {
    QString list;
    std::span<const char *const> entries;
    int finalSelection;
    QString nextTimer;
    QString ownTimer;
};

const QString startTimer = QStringLiteral("Timer1");
const Stage folderStage{QStringLiteral("lstFolder"), folderEntries, mainFolderRow, QStringLiteral("Timer4"),
                        QStringLiteral("Timer2")};
const Stage fileStage{QStringLiteral("lstFiles"), fileEntries, dumpromFileRow, QStringLiteral("Timer3"),
                      QStringLiteral("Timer4")};

// One tick adds the next entry; the last entry is followed, in the same tick, by
// the selection and the hand-over. A tick past the last entry does nothing.
void tick(platform::Toolkit &toolkit, const Stage &stage, int &counter)
{
    // Counted before the check, so the counter keeps rising on ticks after the stage ends and none
    // of them adds an entry again.
    ++counter;
    const auto entries = int(stage.entries.size());
    // Ticks run from 1 to N. With four folders, the fourth tick adds "science", selects row 2 and
    // enables Timer4, while a fifth tick returns here.
    if (counter > entries)
        return;
    toolkit.listAdd(stage.list, QString::fromLatin1(stage.entries[counter - 1]));
    if (counter == entries) {
        toolkit.listSelect(stage.list, stage.finalSelection);
        toolkit.setTimerEnabled(stage.nextTimer, true);
        toolkit.setTimerEnabled(stage.ownTimer, false);
    }
}

} // namespace

DemoScript::DemoScript(platform::Toolkit &toolkit)
    : m_toolkit(toolkit)
{
}

platform::ControlsUsed DemoScript::controlsUsed()
{
    using platform::UsedAs;
    return {{startTimer, UsedAs::Timer},           {folderStage.list, UsedAs::ListBox},
            {folderStage.ownTimer, UsedAs::Timer}, {folderStage.nextTimer, UsedAs::Timer},
            {fileStage.list, UsedAs::ListBox},     {fileStage.ownTimer, UsedAs::Timer},
            {fileStage.nextTimer, UsedAs::Timer}};
}

void DemoScript::startFolderStage()
{
    // The folder timer is switched on and the start timer off, so the start step runs only once.
    m_toolkit.setTimerEnabled(folderStage.ownTimer, true);
    m_toolkit.setTimerEnabled(startTimer, false);
}

void DemoScript::addNextFolder()
{
    tick(m_toolkit, folderStage, m_folderCounter);
}

void DemoScript::addNextFile()
{
    tick(m_toolkit, fileStage, m_fileCounter);
}

} // namespace quenwick::demo
