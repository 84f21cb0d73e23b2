/*
 * Watches the root window for its children being mapped and matches them by title. The constructor
 * connects, finds the root of the display's screen, selects substructure notifications and interns
 * four atoms. waitForMapped drains queued events through handle, which records each map time in
 * m_mapped and subscribes to that window's property changes, so a title set later still matches
 * with the map time. forgetWindows clears that record between programs. requestClose sends
 * WM_DELETE_WINDOW to a window.
 */
#include "x_window_watch.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

// xcb replies and events are allocated with malloc and must be released with free. This pointer
// does that when it leaves scope, on the throw paths too.
template<typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> ReplyPtr<Reply> owned(Reply *reply)
{
    return {reply, &std::free};
}

} // namespace

XWindowWatch::XWindowWatch()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and it still has to be disconnected
    // to release it.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("cannot connect to the X server (is DISPLAY set? run it under xvfb-run)");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // xcb_connect sets screenNumber from DISPLAY, so ":0.1" gives 1 and the iterator is stepped
    // once to reach that screen's root.
    for (int skip = 0; skip < screenNumber; ++skip)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    // SubstructureNotify on the root reports map and unmap events of the root's direct children,
    // which are the top-level windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_netWmName = atom("_NET_WM_NAME");
    m_utf8String = atom("UTF8_STRING");
    m_wmProtocols = atom("WM_PROTOCOLS");
    m_wmDeleteWindow = atom("WM_DELETE_WINDOW");
}

XWindowWatch::~XWindowWatch()
{
    xcb_disconnect(m_connection);
}

void XWindowWatch::forgetWindows()
{
    // Left-over events of the windows forgotten here change nothing: only a new map counts.
    m_mapped.clear();
    m_seenTitles.clear();
}

std::optional<XWindowWatch::Mapped> XWindowWatch::waitForMapped(const std::string &title, Clock::time_point deadline)
{
    // A window mapped earlier may have been given this title since.
    for (const auto &[window, at] : m_mapped) {
        if (this->title(window) == title)
            return Mapped{window, at};
    }
    for (;;) {
        while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
            // Stamped as it is taken off the connection, before any round trip.
            const Clock::time_point at = Clock::now();
            const auto event = owned(raw);
            // Each event is taken in order, so the first matching window in the queue is the one
            // reported.
            if (auto found = handle(*event, at, title))
                return found;
        }
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("lost the connection to the X server");
        // A false return means the deadline has passed with no match. Otherwise the loop drains
        // again and checks the connection.
        if (!waitUntilReadable(deadline))
            return std::nullopt;
    }
}

void XWindowWatch::requestClose(xcb_window_t window)
{
    // Zero-initialised, so the unused data words and the sequence field are sent as zero.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_wmProtocols;
    message.data.data32[0] = m_wmDeleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With propagate 0 and an empty event mask, the server delivers the message to the client that
    // created the window. The flush sends it now, because no reply is awaited that would push it
    // out.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}

xcb_atom_t XWindowWatch::atom(const char *name)
{
    // only_if_exists is 0, so the server creates the atom if it does not know it yet.
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (!reply)
        throw std::runtime_error(std::string("the X server has no atom ") + name);
    return reply->atom;
}

std::string XWindowWatch::title(xcb_window_t window)
{
    // Qt sets both names; the UTF-8 one is exact for any title.
    const std::pair<xcb_atom_t, xcb_atom_t> names[]
        = {{m_netWmName, m_utf8String}, {XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY}};
    for (const auto &[property, type] : names) {
        // Asks for up to 1024 32-bit units, so titles of up to 4096 bytes are read whole. Format 8
        // confirms the value is bytes before it is taken as text.
        const auto reply = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            return {static_cast<const char *>(xcb_get_property_value(reply.get())),
                    size_t(xcb_get_property_value_length(reply.get()))};
    }
    // Empty when neither property holds a byte string, as with a window that has already been
    // destroyed, whose reply is null.
    return {};
}

std::optional<XWindowWatch::Mapped> XWindowWatch::handle(const xcb_generic_event_t &event, Clock::time_point at,
                                                         const std::string &title)
{
    // The top bit marks events sent with SendEvent. Masking it off handles such events like real
    // ones.
    switch (event.response_type & 0x7f) {
    case XCB_MAP_NOTIFY: {
        const auto &map = reinterpret_cast<const xcb_map_notify_event_t &>(event);
        if (map.event != m_root)
            return std::nullopt;
        // A window mapped again overwrites its earlier time, so its latest map is the one
        // reported.
        m_mapped[map.window] = at;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Sets this connection's mask on the window to property changes only. A title change then
        // arrives as an event.
        xcb_change_window_attributes(m_connection, map.window, XCB_CW_EVENT_MASK, &mask);
        // Read after selecting, so a title set in between is not missed.
        const std::string seen = this->title(map.window);
        m_seenTitles.push_back(seen.empty() ? "(untitled)" : seen);
        if (seen == title)
            return Mapped{map.window, at};
        return std::nullopt;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto &change = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        const auto mapped = m_mapped.find(change.window);
        // Only name properties of windows mapped since forgetWindows matter. A match reports the
        // map time, not the rename time: a window mapped at 120 ms and titled at 135 ms counts as
        // shown at 120 ms.
        if (mapped == m_mapped.end() || (change.atom != m_netWmName && change.atom != XCB_ATOM_WM_NAME))
            return std::nullopt;
        const std::string seen = this->title(change.window);
        if (seen == title)
            return Mapped{change.window, mapped->second};
        // Empty titles from a change are not listed, whereas a map with no title is listed as
        // "(untitled)".
        if (!seen.empty())
            m_seenTitles.push_back(seen);
        return std::nullopt;
    }
    case XCB_UNMAP_NOTIFY:
        // An unmapped window can no longer match through a later title change. The unmap of an
        // unknown window changes nothing.
        m_mapped.erase(reinterpret_cast<const xcb_unmap_notify_event_t &>(event).window);
        return std::nullopt;
    default:
        // Errors from a window that vanished before it could be asked about end up here too.
        return std::nullopt;
    }
}

bool XWindowWatch::waitUntilReadable(Clock::time_point deadline)
{
    // Rounded up, so a deadline 0.3 ms away still polls for 1 ms. A deadline already passed
    // returns false without polling.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    pollfd connection{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    // poll returns 0 only on timeout, so a return of -1 also leads back to draining and to the
    // connection-error check.
    return ::poll(&connection, 1, int(left.count())) != 0;
}

} // namespace bench
