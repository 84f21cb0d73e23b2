#pragma once

#include <QFrame>
#include <QImage>

namespace quenwick::platform {

// A picture box that keeps what is drawn on it: drawings go to a canvas the size
// of the inner area, and every repaint shows that canvas. On a screen scaled by
// a fraction, the canvas is scaled so that all its pixels come out the same size.
// Its border turns solid while it has the keyboard focus. Its accessible
// description says what it shows: the description that came with the last
// picture drawn (the picture's text under pictureDescriptionKey), or that it is
// blank, and its size.
class PictureBox final : public QFrame {
    Q_OBJECT
public:
    static constexpr const char *pictureDescriptionKey = "Description";

    PictureBox(const QImage &storedPicture, QSize outerSize, QWidget *parent);

    const QImage &storedPicture() const { return m_storedPicture; }
    QSize canvasSize() const { return m_canvas.size(); }
    void paintPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe(const QString &shown);

    QImage m_storedPicture;
    QImage m_canvas;
    QImage m_scaledCanvas; // the canvas at the screen's scale, kept between repaints
};

} // namespace quenwick::platform
