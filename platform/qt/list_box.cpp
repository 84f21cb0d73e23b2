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
    if (!hasFocus())
        return;
    // Round the current row, or round the whole inside of a list without rows.
    QPainter painter(viewport());
    const QRect marked = currentIndex().isValid() ? visualRect(currentIndex()) : viewport()->rect();
    drawFocusMark(painter, marked, 1, palette().color(QPalette::Text));
}

} // namespace quenwick::platform
