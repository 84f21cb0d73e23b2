/*
 * Builds the program's main window from a WindowLayout: menus first, then a fixed-size client
 * widget filled with controls, with frames built before the controls placed inside them. Each menu
 * item and command button sends the event sink a name made by eventName from its control name and
 * "Click"; closing the window sends the Form "Unload" event. Once every control exists,
 * buildControls sets their stacking, then the tab order, then what assistive tools see, using a
 * vector of widgets indexed like the layout's controls.
 */
#include "main_window.h"

#include "../form.h"
#include "accessible_tree.h"
#include "captioned_frame.h"
#include "dialog_font.h"
#include "focus_mark_style.h"
#include "list_box.h"
#include "list_font.h"
#include "picture_box.h"
#include "text_box.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

namespace quenwick::platform {

namespace {

// Integer division truncates, so any fraction of a pixel is dropped.
int pixels(int twips)
{
    return twips / twipsPerPixel;
}

// Width and height are converted on their own, not as right minus left, so a control's size does
// not change with where it sits.
QRect pixelRect(const TwipRect &rect)
{
    return {pixels(rect.left), pixels(rect.top), pixels(rect.width), pixels(rect.height)};
}

} // namespace

MainWindow::MainWindow(const WindowLayout &layout, EventSink dispatch)
    : m_dispatch(std::move(dispatch))
    , m_focusMarkStyle(new FocusMarkStyle)
{
    // The window is the style's parent and so deletes it; the widgets given it by setStyle do not
    // own it.
    m_focusMarkStyle->setParent(this);
    setObjectName(layout.name);
    setWindowTitle(layout.caption);
    setWindowIcon(QIcon(layout.icon));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The face the layout was drawn for, not the desktop's, in which captions would not fit.
    setFont(dialogFont());
    // A fixed layout with English captions: mirrored, it would read "!Glint".
    setLayoutDirection(Qt::LeftToRight);
    installAccessibleTree();

    buildMenus(layout.menus);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(pixels(layout.clientWidth), pixels(layout.clientHeight));
    setCentralWidget(client);
    buildControls(layout.controls, client);

    // Client area plus whatever height the menu bar takes; the user cannot resize.
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The event is dispatched before the close is accepted, and this override never refuses the
    // close.
    m_dispatch(eventName(QStringLiteral("Form"), "Unload"));
    event->accept();
}

void MainWindow::buildMenus(const std::vector<MenuLayout> &menus)
{
    for (const MenuLayout &menuLayout : menus) {
        QMenu *menu = menuBar()->addMenu(menuLayout.caption);
        menu->setObjectName(menuLayout.name);
        menu->setAttribute(Qt::WA_WindowPropagation); // a popup takes the window's font only when told
        for (const MenuItemLayout &item : menuLayout.items) {
            // A caption of "-" makes a separator action, which still gets the item's name, any
            // shortcut and a Click connection.
            QAction *action = item.caption == u"-" ? menu->addSeparator() : menu->addAction(item.caption);
            action->setObjectName(item.name);
            if (!item.shortcut.isEmpty())
                action->setShortcut(QKeySequence(item.shortcut));
            // The lambda captures the name by value, so it does not depend on the layout outliving
            // the window.
            const QString event = eventName(item.name, "Click");
            connect(action, &QAction::triggered, this, [this, event] { m_dispatch(event); });
        }
    }
}

QWidget *MainWindow::createControl(const ControlLayout &control, QWidget *parent)
{
    const QRect rect = pixelRect(control.rect);
    QWidget *widget = nullptr;
    switch (control.kind) {
    case ControlKind::CommandButton: {
        auto *button = new QPushButton(control.caption, parent);
        button->setStyle(m_focusMarkStyle);
        button->setAutoDefault(false);
        const QString event = eventName(control.name, "Click");
        connect(button, &QPushButton::clicked, this, [this, event] { m_dispatch(event); });
        widget = button;
        break;
    }
    case ControlKind::OptionButton:
        widget = new QRadioButton(control.caption, parent);
        widget->setStyle(m_focusMarkStyle);
        break;
    case ControlKind::Frame:
        widget = new CaptionedFrame(control.caption, parent);
        break;
    case ControlKind::Label:
        widget = new QLabel(control.caption, parent);
        break;
    case ControlKind::ListBox: {
        auto *list = new ListBox(parent);
        list->setSortingEnabled(control.sorted);
        widget = list;
        break;
    }
    case ControlKind::TextBox:
        widget = new TextBox(control.verticalScrollBar, parent);
        break;
    case ControlKind::PictureBox: {
        // An empty path gives a null image, so the box starts blank; the description rides in the
        // image's text, where PictureBox reads it back under pictureDescriptionKey.
        QImage stored = control.picture.isEmpty() ? QImage() : QImage(control.picture);
        if (!control.pictureDescription.isEmpty())
            stored.setText(QLatin1String(PictureBox::pictureDescriptionKey), control.pictureDescription);
        widget = new PictureBox(stored, rect.size(), parent);
        break;
    }
    }
    // Every ControlKind case sets widget. The toolkit finds controls by this object name through
    // findChild.
    widget->setObjectName(control.name);
    // A negative index means the control has none; otherwise the index is kept as a dynamic
    // property.
    if (control.index >= 0)
        widget->setProperty("index", control.index);
    if (!control.fontFamily.isEmpty())
        widget->setFont(fontOrFixedPitch(control.fontFamily, control.fontPoints));
    if (!control.accessibleName.isEmpty())
        widget->setAccessibleName(control.accessibleName);
    // Geometry is relative to the parent, so a control inside a frame has its rect in the frame's
    // coordinates.
    widget->setGeometry(rect);
    widget->setVisible(control.visible);
    return widget;
}

void MainWindow::buildControls(const std::vector<ControlLayout> &controls, QWidget *client)
{
    // Frames first, so that their children can be placed inside them.
    std::map<QString, QWidget *> frames;
    // Parallel to controls; a null entry marks a control not built yet.
    std::vector<QWidget *> widgets(controls.size(), nullptr);
    for (size_t i = 0; i < controls.size(); ++i) {
        // Only frames without a parent are entered in the map, so a frame nested in another is
        // built in the second pass and cannot be named as a parent.
        if (controls[i].kind == ControlKind::Frame && controls[i].parent.isEmpty())
            frames[controls[i].name] = widgets[i] = createControl(controls[i], client);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        if (widgets[i])
            continue;
        QWidget *parent = client;
        if (!controls[i].parent.isEmpty()) {
            const auto frame = frames.find(controls[i].parent);
            // A parent name with no matching top-level frame is a layout error and stops
            // construction.
            if (frame == frames.end())
                throw std::logic_error("control " + controls[i].name.toStdString() + " names an unknown frame");
            parent = frame->second;
        }
        widgets[i] = createControl(controls[i], parent);
    }

    // The window's own children are listed topmost first; raising them from the
    // bottom up leaves the first on top, which keeps the controls laid over a
    // frame above it.
    for (size_t i = controls.size(); i-- > 0;) {
        // Only the client's direct children are restacked. With controls [Label1, Frame1], Frame1
        // is raised first, then Label1, which ends on top.
        if (controls[i].parent.isEmpty())
            widgets[i]->raise();
    }
    setTabOrder(controls, widgets);
    arrangeAccessibleTree(controls, widgets, client);
}

void MainWindow::arrangeAccessibleTree(const std::vector<ControlLayout> &controls,
                                       const std::vector<QWidget *> &widgets, QWidget *client)
{
    // Every frame, nested or not, in layout order.
    std::vector<QWidget *> frames;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind == ControlKind::Frame)
            frames.push_back(widgets[i]);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        // Hidden controls are removed from the accessible tree and need no further placement.
        if (!controls[i].visible) {
            hideFromAssistiveTools(widgets[i]);
            continue;
        }
        // Only picture boxes placed directly on the client are candidates for moving under a
        // frame.
        if (controls[i].kind != ControlKind::PictureBox || !controls[i].parent.isEmpty())
            continue;
        const auto under = std::find_if(frames.begin(), frames.end(), [&](const QWidget *frame) {
            // Both rects are in client coordinates, because the frame and the picture box are both
            // the client's children; the first frame in layout order that fully contains the
            // picture wins.
            return frame->parentWidget() == client && frame->geometry().contains(widgets[i]->geometry());
        });
        if (under != frames.end())
            showInsideFrame(widgets[i], *under);
    }
    listChildrenAsShown(client);
    for (QWidget *frame : frames)
        listChildrenAsShown(frame);
}

void MainWindow::setTabOrder(const std::vector<ControlLayout> &controls, const std::vector<QWidget *> &widgets)
{
    // Stable sort on tabIndex keeps layout order among equal indexes: tabIndex values [2, 0, 2]
    // give the order 1, 0, 2.
    std::vector<size_t> order(controls.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return controls[a].tabIndex < controls[b].tabIndex; });
    QWidget *previous = nullptr;
    for (size_t i : order) {
        // Widgets that cannot take focus, such as a QLabel by default, are left out of the chain.
        if (widgets[i]->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widgets[i]);
        previous = widgets[i];
    }
}

} // namespace quenwick::platform
