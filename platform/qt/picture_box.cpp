#include "picture_box.h"

#include "../layout.h"
#include "even_scaling.h"
#include "focus_mark.h"

#include <QPainter>

namespace quenwick::platform {

PictureBox::PictureBox(const QImage &storedPicture, QSize outerSize, QWidget *parent)
    : QFrame(parent)
    , m_storedPicture(storedPicture)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(pictureBoxBorder);
    setFixedSize(outerSize);
    setFocusPolicy(Qt::StrongFocus);
    m_canvas = QImage(contentsRect().size(), QImage::Format_RGB32);
    m_canvas.fill(Qt::white);
    describe(QStringLiteral("Blank"));
    if (!m_storedPicture.isNull())
        paintPicture(m_storedPicture);
}

void PictureBox::paintPicture(const QImage &picture)
{
    m_scaledCanvas = QImage(); // before drawing, so that the canvas is not copied
    QPainter painter(&m_canvas);
    painter.drawImage(QPoint(0, 0), picture);
    update();
    const QString shown = picture.text(QLatin1String(pictureDescriptionKey));
    describe(shown.isEmpty() ? QStringLiteral("A picture") : shown);
}

void PictureBox::describe(const QString &shown)
{
    setAccessibleDescription(
        QStringLiteral("%1, %2 by %3 pixels").arg(shown).arg(m_canvas.width()).arg(m_canvas.height()));
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // The inside on the window's grid of device pixels, its edges rounded to whole
    // pixels, and the canvas scaled to exactly that many: drawn at a fraction of a
    // pixel, or left for the painter to stretch, its pixels would come out uneven.
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    const QRect onDevice
        = QRectF(QPointF(contentsRect().topLeft() + offset) * ratio, QSizeF(contentsRect().size()) * ratio).toRect();
    if (m_scaledCanvas.size() != onDevice.size())
        m_scaledCanvas = scaleEvenly(m_canvas, onDevice.size());
    const QRectF target(QPointF(onDevice.topLeft()) / ratio - QPointF(offset), QSizeF(onDevice.size()) / ratio);
    painter.drawImage(target, m_scaledCanvas);
    if (hasFocus())
        drawFocusMark(painter, rect(), pictureBoxBorder, palette().color(QPalette::WindowText));
}

} // namespace quenwick::platform
