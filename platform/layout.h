#pragma once

#include <QSize>
#include <QString>

#include <vector>

namespace quenwick::platform {

// Lengths in twips (1/1440 inch); at 96 dpi one pixel is 15 twips.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int twipsPerPixel = 15;

// A picture box's sunken border, in pixels on each side; drawing starts inside it.
inline constexpr int pictureBoxBorder = 2;

inline QSize pictureBoxInnerSize(const TwipRect &outer)
{
    return {outer.width / twipsPerPixel - 2 * pictureBoxBorder, outer.height / twipsPerPixel - 2 * pictureBoxBorder};
}

enum class ControlKind { CommandButton, OptionButton, Frame, Label, ListBox, TextBox, PictureBox };

struct ControlLayout {
    QString name;
    int index = -1; // member of an indexed control group; -1 when the control stands alone
    ControlKind kind = ControlKind::CommandButton;
    QString parent; // empty: a child of the window itself
    QString caption;
    TwipRect rect;
    int tabIndex = 0;
    bool visible = true;
    bool sorted = false; // list boxes
    bool multiLine = false; // text boxes
    bool verticalScrollBar = false; // text boxes
    QString fontFamily; // empty: the toolkit's default font
    double fontPoints = 0;
    QString picture; // picture boxes: the stored picture's resource path
    QString pictureDescription; // what the stored picture shows, for screen readers
    QString accessibleName; // for controls without a caption of their own
};

struct TimerLayout {
    QString name;
    int intervalMs = 0;
    bool enabled = false;
};

struct MenuItemLayout {
    QString name;
    QString caption; // "-" draws a separator line
    QString shortcut;
};

struct MenuLayout {
    QString name;
    QString caption;
    std::vector<MenuItemLayout> items;
};

struct WindowLayout {
    QString name;
    QString caption;
    int clientWidth = 0; // twips
    int clientHeight = 0;
    QString icon; // resource path
    std::vector<MenuLayout> menus;
    // The window's own children run from the top of the stacking order down;
    // a frame's children name their frame and are placed relative to it.
    std::vector<ControlLayout> controls;
    std::vector<TimerLayout> timers;
};

} // namespace quenwick::platform
