/*
 * Paints the stored snapshot into the live panel and then stops its own timer, so one enabled
 * period paints it once. controlsUsed lists the two picture boxes and the timer.
 */
#include "live_screen.h"

#include "platform/toolkit.h"

namespace quenwick::demo {

namespace {
const QString panel = QStringLiteral("picLive");
const QString storedSnapshot = QStringLiteral("Picture1");
const QString ownTimer = QStringLiteral("Timer3");
} // namespace

LiveScreen::LiveScreen(platform::Toolkit &toolkit)
    : m_toolkit(toolkit)
{
}

void LiveScreen::showSnapshot()
{
    m_toolkit.paintPicture(panel, m_toolkit.picture(storedSnapshot));
    // Disabled after painting, so later ticks of this timer cannot paint again.
    m_toolkit.setTimerEnabled(ownTimer, false);
}

platform::ControlsUsed LiveScreen::controlsUsed()
{
    using platform::UsedAs;
    return {{panel, UsedAs::PictureBox}, {storedSnapshot, UsedAs::PictureBox}, {ownTimer, UsedAs::Timer}};
}

} // namespace quenwick::demo
