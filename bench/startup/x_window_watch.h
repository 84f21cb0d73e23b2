#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Sees top-level windows being mapped on the X server, as a window manager
// would. Create it before starting the first program so that no map is missed,
// and keep it: the server starts afresh whenever its last client leaves.
class XWindowWatch {
public:
    struct Mapped {
        xcb_window_t window;
        Clock::time_point at;
    };

    XWindowWatch();
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch &) = delete;
    XWindowWatch &operator=(const XWindowWatch &) = delete;

    // Forgets the windows seen so far, before the next program is started.
    void forgetWindows();

    // The first top-level window titled `title` to be mapped, and when the map
    // was seen: a window may be mapped before its title is set, so the title
    // is read on the map and again whenever it changes.
    std::optional<Mapped> waitForMapped(const std::string &title, Clock::time_point deadline);

    // Asks the window to close, as a window manager's close button does.
    void requestClose(xcb_window_t window);

    // Titles of the windows mapped so far, for a failure message.
    const std::vector<std::string> &seenTitles() const { return m_seenTitles; }

private:
    xcb_atom_t atom(const char *name);
    std::string title(xcb_window_t window);
    std::optional<Mapped> handle(const xcb_generic_event_t &event, Clock::time_point at, const std::string &title);
    bool waitUntilReadable(Clock::time_point deadline);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netWmName = 0;
    xcb_atom_t m_utf8String = 0;
    xcb_atom_t m_wmProtocols = 0;
    xcb_atom_t m_wmDeleteWindow = 0;
    std::map<xcb_window_t, Clock::time_point> m_mapped;
    std::vector<std::string> m_seenTitles;
};

} // namespace bench
