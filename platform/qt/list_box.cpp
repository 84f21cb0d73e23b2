#include "list_box.h"

#include "focus_mark.h"

#include <QPainter>

namespace quenwick::platform {

ListBox::ListBox(QWidget *parent)
    : QListWidget(parent)
{
}

void ListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QListView tells assistive tools that the new current row has the focus,
    // whether or not the list has it; the item view underneath only repaints.
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous); // NOLINT(bugprone-parent-virtual-call)
}

void ListBox::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (!hasFocus() || !currentIndex().isValid())
        return;
    QPainter painter(viewport());
    drawFocusMark(painter, visualRect(currentIndex()), 1, palette().color(QPalette::Text));
}

} // namespace quenwick::platform
