/*
 * Reshapes the tree that assistive tools see, while widget parents stay put. Three dynamic
 * properties mark widgets, and a factory installed once with QAccessible chooses an interface from
 * them: inert for hidden controls, an image for picture boxes and a reordered child list for
 * marked containers. Interfaces are cached per object, so the hiding and container marks drop any
 * interface already made. The frame mark needs no drop, because the picture's parent() and the
 * container's members() read it on every call.
 */
#include "accessible_tree.h"

#include "picture_box.h"

#include <QAccessibleWidget>
#include <QGroupBox>

namespace quenwick::platform {

namespace {

// Dynamic properties that mark the controls, read by the interfaces when asked.
constexpr const char *hiddenProperty = "quenwick_hiddenFromAssistiveTools";
constexpr const char *frameProperty = "quenwick_shownInsideFrame";
constexpr const char *containerProperty = "quenwick_listsChildrenAsShown";

bool isHiddenFromAssistiveTools(const QWidget *widget)
{
    return widget->property(hiddenProperty).toBool();
}

QWidget *frameShownIn(const QWidget *widget)
{
    return qobject_cast<QWidget *>(widget->property(frameProperty).value<QObject *>());
}

// Interfaces are made once per object and cached; one made before the object
// was marked is dropped, so that the next request makes the marked one.
void dropCachedInterface(QWidget *widget)
{
    // queryAccessibleInterface makes an interface when none is cached, so this may drop one just
    // made; either way, the next query goes back through the factory.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// A control hidden for the run: no name, no children, no action, no text to edit.
class InertAccessible final : public QAccessibleWidget {
public:
    // NoRole and the empty answers below give the tools no name, children, actions, or text or
    // value interfaces to reach.
    explicit InertAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface * /*child*/) const override { return -1; }
    QString text(QAccessible::Text /*t*/) const override { return {}; }
    void *interface_cast(QAccessible::InterfaceType /*type*/) override { return nullptr; }
    QStringList actionNames() const override { return {}; }
    void doAction(const QString & /*actionName*/) override { }
};

// A picture box: a picture, sized, with its place in the frame it lies over.
class PictureAccessible final : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit PictureAccessible(PictureBox *picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {
    }

    // Parenting the picture to the frame matches that frame's ContainerAccessible listing it, so
    // the tree reads the same going up or down.
    QAccessibleInterface *parent() const override
    {
        if (QWidget *frame = frameShownIn(widget()))
            return QAccessible::queryAccessibleInterface(frame);
        return QAccessibleWidget::parent();
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString imageDescription() const override { return widget()->accessibleDescription(); }
    QSize imageSize() const override { return static_cast<const PictureBox *>(widget())->canvasSize(); }
    // Screen position of the contents' top-left corner, inside any border the widget draws.
    QPoint imagePosition() const override { return widget()->mapToGlobal(widget()->contentsRect().topLeft()); }
};

// The client area or a frame: its own children less those hidden from the
// tools or shown in a frame, and the controls shown inside it.
class ContainerAccessible final : public QAccessibleWidget {
public:
    explicit ContainerAccessible(QWidget *container)
        : QAccessibleWidget(container,
                            qobject_cast<QGroupBox *>(container) ? QAccessible::Grouping : QAccessible::Client)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *frame = qobject_cast<const QGroupBox *>(widget());
        // A frame with no accessible name takes its caption with every '&' removed: "&Options"
        // reads "Options".
        if (t == QAccessible::Name && frame && widget()->accessibleName().isEmpty())
            return QString(frame->title()).remove(u'&');
        return QAccessibleWidget::text(t);
    }

    // Recounted from members() on each call, so marks set later take effect without a cache drop.
    int childCount() const override { return int(members().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = members();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(members().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> members() const
    {
        QList<QWidget *> shown;
        // Windows parented here, hidden controls and pictures shown in a frame are left out; such
        // a picture is listed by its frame instead.
        for (QWidget *own : widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!own->isWindow() && !isHiddenFromAssistiveTools(own) && !frameShownIn(own))
                shown.append(own);
        }
        // Pictures shown inside this container are found among its parent's direct children, so a
        // picture must be a sibling of the frame it lies over.
        if (QWidget *outside = widget()->parentWidget()) {
            for (QWidget *sibling : outside->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (frameShownIn(sibling) == widget())
                    shown.append(sibling);
            }
        }
        return shown;
    }
};

// The hidden mark is tested first, so a hidden picture box or container is inert; returning
// nullptr leaves Qt to build its usual interface.
QAccessibleInterface *accessibleTreeFactory(const QString & /*className*/, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (isHiddenFromAssistiveTools(widget))
        return new InertAccessible(widget);
    if (auto *picture = qobject_cast<PictureBox *>(widget))
        return new PictureAccessible(picture);
    if (widget->property(containerProperty).toBool())
        return new ContainerAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibleTree()
{
    // A function-local static is initialised once, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTreeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void hideFromAssistiveTools(QWidget *control)
{
    control->setProperty(hiddenProperty, true);
    dropCachedInterface(control);
}

void showInsideFrame(QWidget *picture, QWidget *frame)
{
    picture->setProperty(frameProperty, QVariant::fromValue<QObject *>(frame));
}

void listChildrenAsShown(QWidget *container)
{
    container->setProperty(containerProperty, true);
    dropCachedInterface(container);
}

} // namespace quenwick::platform
