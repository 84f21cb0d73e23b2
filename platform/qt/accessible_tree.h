#pragma once

class QWidget;

namespace quenwick::platform {

// How the window's controls appear to screen readers and other assistive tools
// on the accessibility bus. The window's widget parents stay as laid out; only
// the tree the tools see changes:
// - a control hidden for the whole run is left out of it and offers no action;
// - a picture box is a picture, named, described and sized, and can be shown
//   inside the frame it lies over;
// - the window's client area and its frames list their children accordingly.
// The interfaces apply from the first time a tool asks for them.
void installAccessibleTree();

// `control` is hidden for the whole run: nothing may reach it from outside.
void hideFromAssistiveTools(QWidget *control);

// `picture`, a picture box laid over `frame` without being its child, is shown inside it.
void showInsideFrame(QWidget *picture, QWidget *frame);

// `container` (the client area or a frame) lists its children as set above.
void listChildrenAsShown(QWidget *container);

} // namespace quenwick::platform
