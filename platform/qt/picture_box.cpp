#include "picture_box.h"

#include <QPainter>

namespace quenwick::platform {

namespace {
constexpr int borderWidth = 2;
}

PictureBox::PictureBox(const QImage &storedPicture, QSize outerSize, QWidget *parent)
    : QFrame(parent)
    , m_storedPicture(storedPicture)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(borderWidth);
    setFixedSize(outerSize);
    setFocusPolicy(Qt::StrongFocus);
    m_canvas = QImage(contentsRect().size(), QImage::Format_RGB32);
    m_canvas.fill(Qt::white);
    if (!m_storedPicture.isNull())
        paintPicture(m_storedPicture);
}

void PictureBox::paintPicture(const QImage &picture)
{
    QPainter painter(&m_canvas);
    painter.drawImage(QPoint(0, 0), picture);
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // No smooth transform: on a high-density screen the black-and-white pixels
    // are scaled as blocks and stay black and white.
    painter.drawImage(contentsRect().topLeft(), m_canvas);
}

} // namespace quenwick::platform
