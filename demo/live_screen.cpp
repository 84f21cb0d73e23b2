#include "live_screen.h"

#include "platform/toolkit.h"

namespace quenwick::demo {

LiveScreen::LiveScreen(platform::Toolkit &toolkit)
    : m_toolkit(toolkit)
{
}

void LiveScreen::showSnapshot()
{
    m_toolkit.paintPicture(QStringLiteral("picLive"), m_toolkit.picture(QStringLiteral("Picture1")));
    m_toolkit.setTimerEnabled(QStringLiteral("Timer3"), false);
}

} // namespace quenwick::demo
