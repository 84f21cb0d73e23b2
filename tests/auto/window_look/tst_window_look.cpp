// The window as it looks at the screen scale it runs at (ctest runs it at 1, 1.25,
// 1.5, 1.75 and 2, and on Wayland too): every caption fits its control in the
// window's own face, each frame's border runs through its caption and around
// the controls laid in it, the snapshot's pixels all come out the same size,
// every control that takes the focus shows it plainly, and nothing is mirrored.

#include "open_window.h"
#include "panel_pictures.h"
#include "platform/qt/captioned_frame.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/picture_box.h"
#include "qt_program.h"
#include "test_main.h"

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <cmath>
#include <memory>
#include <optional>

using namespace quenwick;

namespace {

QString nameOf(const QObject *control)
{
    const QVariant index = control->property("index");
    return index.isValid() ? QStringLiteral("%1(%2)").arg(control->objectName()).arg(index.toInt())
                           : control->objectName();
}

qreal captionWidth(const QFont &font, const QString &caption)
{
    return std::ceil(QFontMetricsF(font).size(Qt::TextShowMnemonic, caption).width());
}

// Where the style lets a button draw its caption.
QRect buttonCaptionRect(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<const QRadioButton *>(button);
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                                           &option, button);
}

// Every caption on the window with the room it is given, as (what, caption, font, room).
struct Caption {
    QString what;
    QString text;
    QFont font;
    QRect room;
};

std::vector<Caption> captionsOf(QMainWindow *window)
{
    std::vector<Caption> captions;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(window))
            captions.push_back({nameOf(button), button->text(), button->font(), buttonCaptionRect(button)});
    }
    for (QLabel *label : window->findChildren<QLabel *>())
        captions.push_back({nameOf(label), label->text(), label->font(), label->contentsRect()});
    for (platform::CaptionedFrame *frame : window->findChildren<platform::CaptionedFrame *>()) {
        // The caption's own rectangle is cut from the text's width; the room is the frame's top edge.
        const QRect room(frame->captionRect().left(), 0, frame->width() - 2 * frame->captionRect().left(),
                         frame->captionRect().height());
        captions.push_back({nameOf(frame), frame->title(), frame->font(), room});
    }
    QMenuBar *menuBar = window->menuBar();
    for (QAction *menuAction : menuBar->actions()) {
        captions.push_back({menuAction->menu()->objectName(), menuAction->text(), menuBar->font(),
                            menuBar->actionGeometry(menuAction)});
        for (QAction *item : menuAction->menu()->actions()) {
            if (!item->isSeparator())
                captions.push_back({item->objectName(), item->text(), menuAction->menu()->font(),
                                    menuAction->menu()->actionGeometry(item)});
        }
    }
    return captions;
}

// Rows and columns of an image that hold any paint, from a rendering on transparency.
bool painted(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) != 0;
}

// The snapshot scaled by `scale` as an ideal screen would show it: each device
// pixel takes the share of each snapshot pixel it covers.
QImage coverageScaled(const QImage &picture, QSize size)
{
    const auto weights = [](int from, int to) {
        // weights[device][source]: the part of the device pixel that the source pixel covers
        std::vector<std::vector<double>> table(size_t(to), std::vector<double>(size_t(from), 0.0));
        const double scale = double(to) / from;
        for (int device = 0; device < to; ++device) {
            for (int source = 0; source < from; ++source) {
                const double overlap
                    = std::min(device + 1.0, (source + 1) * scale) - std::max(double(device), source * scale);
                if (overlap > 0)
                    table[size_t(device)][size_t(source)] = overlap;
            }
        }
        return table;
    };
    const auto across = weights(picture.width(), size.width());
    const auto down = weights(picture.height(), size.height());
    QImage scaled(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            double sum = 0;
            for (int sy = 0; sy < picture.height(); ++sy) {
                if (down[size_t(y)][size_t(sy)] == 0)
                    continue;
                for (int sx = 0; sx < picture.width(); ++sx)
                    sum += down[size_t(y)][size_t(sy)] * across[size_t(x)][size_t(sx)] * qGray(picture.pixel(sx, sy));
            }
            scaled.setPixel(x, y, qRgb(0, 0, 0)); // keeps the format's colour table out of the way
            *(scaled.scanLine(y) + x) = uchar(std::lround(sum));
        }
    }
    return scaled;
}

// The largest difference in grey between `expected` and `shot` placed at `at`.
int largestDifference(const QImage &shot, const QImage &expected, QPoint at)
{
    int largest = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            largest = std::max(largest,
                               std::abs(qGray(shot.pixel(at.x() + x, at.y() + y)) - *(expected.constScanLine(y) + x)));
    }
    return largest;
}

// Relative luminance and contrast ratio, as the accessibility guidelines define them.
double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// What taking the focus does to the pixels in `area`: how many change by at
// least 3:1, and how many of those stand at least 3:1 apart from a neighbour.
struct FocusMark {
    int changed = 0;
    int standingOut = 0;
};

FocusMark focusMark(const QImage &without, const QImage &with, const QRect &area)
{
    constexpr double enough = 3.0;
    FocusMark mark;
    const QRect inside = area.intersected(with.rect().adjusted(1, 1, -1, -1));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb now = with.pixel(x, y);
            if (contrast(now, without.pixel(x, y)) < enough)
                continue;
            ++mark.changed;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                if (contrast(now, with.pixel(QPoint(x, y) + step)) >= enough) {
                    ++mark.standingOut;
                    break;
                }
            }
        }
    }
    return mark;
}

} // namespace

class TestWindowLook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void framesRunThroughTheirCaptionsAroundTheirControls_data();
    void framesRunThroughTheirCaptionsAroundTheirControls();
    void snapshotPixelsComeOutEven();
    void focusIsMarkedVisibly_data();
    void focusIsMarkedVisibly();
    void layoutStaysLeftToRight();

private:
    // As the window was built, before any test changed it.
    QFont m_windowFont;
    QMainWindow *window() const { return m_program->window(); }

    std::unique_ptr<testing::QtProgram> m_program;
};

void TestWindowLook::initTestCase()
{
    m_program = std::make_unique<testing::QtProgram>();
    m_program->open();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    m_windowFont = window()->font();
    qInfo("device pixel ratio %.2f, platform %s", window()->devicePixelRatioF(),
          qPrintable(QGuiApplication::platformName()));
}

void TestWindowLook::captionsFitTheirControls_data()
{
    QTest::addColumn<bool>("narrowed");
    QTest::addColumn<QString>("control");
    // Where no face with Arial's metrics is installed, the window narrows the system's.
    for (const bool narrowed : {false, true}) {
        for (const Caption &caption : captionsOf(window()))
            QTest::addRow("%s, %s", narrowed ? "narrowed system face" : "installed face", qPrintable(caption.what))
                << narrowed << caption.what;
    }
}

void TestWindowLook::captionsFitTheirControls()
{
    QFETCH(bool, narrowed);
    QFETCH(QString, control);
    const QFont face = narrowed ? platform::dialogFont({}) : m_windowFont;
    window()->setFont(face);
    const std::vector<Caption> captions = captionsOf(window());
    const auto caption
        = std::find_if(captions.begin(), captions.end(), [&](const Caption &each) { return each.what == control; });
    QVERIFY(caption != captions.end());
    // The window's own face, 8 points at 96 dpi, whatever the desktop's default.
    QCOMPARE(caption->font.family(),
             platform::dialogFont(narrowed ? QStringList() : platform::arialMetricFaces()).family());
    QCOMPARE(caption->font.pixelSize(), 11);
    const QSizeF needed(captionWidth(caption->font, caption->text), QFontMetricsF(caption->font).height());
    QVERIFY2(needed.width() <= caption->room.width() && needed.height() <= caption->room.height() + 1,
             qPrintable(QStringLiteral("\"%1\" needs %2 x %3 in %4, %5 has %6 x %7")
                            .arg(caption->text)
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(caption->font.family())
                            .arg(control)
                            .arg(caption->room.width())
                            .arg(caption->room.height())));
}

void TestWindowLook::framesRunThroughTheirCaptionsAroundTheirControls_data()
{
    QTest::addColumn<QString>("frame");
    for (const char *frame : {"Frame1", "Frame2", "Frame3"})
        QTest::newRow(frame) << QString::fromLatin1(frame);
}

void TestWindowLook::framesRunThroughTheirCaptionsAroundTheirControls()
{
    QFETCH(QString, frame);
    window()->setFont(m_windowFont);
    auto *box = window()->findChild<platform::CaptionedFrame *>(frame);
    QVERIFY(box);
    const qreal ratio = box->devicePixelRatioF();

    // The frame's own painting, without background or children, on transparency.
    QImage own((QSizeF(box->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    own.setDevicePixelRatio(ratio);
    own.fill(Qt::transparent);
    box->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());

    // The border: scanned in from each side, clear of the caption and the corners.
    const int w = own.width();
    const int h = own.height();
    const int column = w - int(8 * ratio);
    int top = 0;
    while (top < h && !painted(own, column, top))
        ++top;
    int innerTop = top;
    while (innerTop < h && painted(own, column, innerTop))
        ++innerTop;
    int innerLeft = 0;
    while (innerLeft < w && !painted(own, innerLeft, h / 2))
        ++innerLeft;
    while (innerLeft < w && painted(own, innerLeft, h / 2))
        ++innerLeft;
    int innerRight = w - 1;
    while (innerRight > 0 && !painted(own, innerRight, h / 2))
        --innerRight;
    while (innerRight > 0 && painted(own, innerRight, h / 2))
        --innerRight;
    int innerBottom = h - 1;
    while (innerBottom > 0 && !painted(own, w / 2, innerBottom))
        --innerBottom;
    while (innerBottom > 0 && painted(own, w / 2, innerBottom))
        --innerBottom;
    QVERIFY2(top < innerTop && innerTop < innerBottom && innerLeft < innerRight, "no border found");

    // The caption's ink, and the border's top line between its top and bottom.
    const QRect caption = box->captionRect();
    int inkTop = -1;
    int inkBottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = int(caption.left() * ratio); x < int(caption.right() * ratio); ++x) {
            if (painted(own, x, y) && y != top) {
                inkTop = inkTop < 0 ? y : inkTop;
                inkBottom = y;
            }
        }
    }
    QVERIFY2(inkTop < top && top < inkBottom,
             qPrintable(QStringLiteral("top line at %1, caption from %2 to %3").arg(top).arg(inkTop).arg(inkBottom)));

    // Every control in the frame or laid over it lies inside the border.
    const QRect frameOnClient(box->mapTo(window()->centralWidget(), QPoint()), box->size());
    const QRect inside(QPoint(innerLeft, innerTop), QPoint(innerRight, innerBottom));
    int controls = 0;
    for (QWidget *control : window()->centralWidget()->findChildren<QWidget *>()) {
        const bool inFrame = control->parentWidget() == box;
        const bool overFrame = control->parentWidget() == window()->centralWidget() && control != box
                               && !qobject_cast<platform::CaptionedFrame *>(control)
                               && frameOnClient.intersects(control->geometry());
        if (!control->isVisible() || !(inFrame || overFrame))
            continue;
        ++controls;
        const QPoint inBox = control->mapTo(window(), QPoint()) - box->mapTo(window(), QPoint());
        const QRect onDevice = QRectF(QPointF(inBox) * ratio, QSizeF(control->size()) * ratio).toRect();
        QVERIFY2(inside.contains(onDevice),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 crosses the border inside %6,%7 %8x%9")
                                .arg(nameOf(control))
                                .arg(onDevice.x())
                                .arg(onDevice.y())
                                .arg(onDevice.width())
                                .arg(onDevice.height())
                                .arg(inside.x())
                                .arg(inside.y())
                                .arg(inside.width())
                                .arg(inside.height())));
    }
    QVERIFY(controls > 0);
}

void TestWindowLook::snapshotPixelsComeOutEven()
{
    auto *panel = window()->findChild<platform::PictureBox *>(QStringLiteral("picLive"));
    QVERIFY(panel);
    QVERIFY(panel->contentsRect().width() >= 160 && panel->contentsRect().height() >= 100);
    m_program->toolkit.paintPicture(QStringLiteral("picLive"), m_program->toolkit.picture(QStringLiteral("Picture1")));

    const qreal ratio = window()->devicePixelRatioF();
    const QImage shot = window()->grab().toImage();
    const QImage expected = coverageScaled(testing::snapshotPicture(), (QSizeF(160, 100) * ratio).toSize());
    // Where the inside falls on the device's pixels, give or take the rounding of its edges.
    const QPoint near = (QPointF(panel->mapTo(window(), panel->contentsRect().topLeft())) * ratio).toPoint();
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            best = std::min(best, largestDifference(shot, expected, near + QPoint(dx, dy)));
    }
    // Smooth scaling rounds in fixed point; uneven pixel widths would differ by half the range.
    QVERIFY2(
        best <= 8,
        qPrintable(
            QStringLiteral("at scale %1 the panel differs from even pixels by up to %2 of 255").arg(ratio).arg(best)));
}

void TestWindowLook::focusIsMarkedVisibly_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rows");
    QTest::newRow("picLive") << "picLive" << -1 << 0;
    for (const char *list : {"lstFolder", "lstFiles"}) {
        QTest::addRow("%s, empty", list) << list << -1 << 0;
        QTest::addRow("%s, a current row", list) << list << -1 << 4;
    }
    for (const char *button : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7"})
        QTest::newRow(button) << button << -1 << 0;
    for (int index = 0; index < 6; ++index)
        QTest::addRow("Option1(%d)", index) << "Option1" << index << 0;
}

void TestWindowLook::focusIsMarkedVisibly()
{
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(int, rows);
    window()->setFont(m_windowFont);
    QVERIFY(testing::waitForKeyboardFocus(window()));
    for (const char *timer : {"Timer1", "Timer2", "Timer3", "Timer4"})
        m_program->toolkit.setTimerEnabled(QString::fromLatin1(timer), false); // the lists stay as set here
    QWidget *widget = nullptr;
    for (QWidget *each : window()->findChildren<QWidget *>(control)) {
        if (index < 0 || each->property("index").toInt() == index)
            widget = each;
    }
    QVERIFY(widget);
    QRect marked = widget->rect(); // what the mark is to go round, in the control
    if (auto *list = qobject_cast<QListWidget *>(widget)) {
        list->clear();
        for (int row = 0; row < rows; ++row)
            list->addItem(QStringLiteral("row %1").arg(row));
        if (rows > 0) {
            list->setCurrentRow(rows / 2);
            marked = list->visualRect(list->currentIndex()).translated(list->viewport()->mapTo(list, QPoint()));
        }
    }

    QWidget *elsewhere = window()->findChild<QWidget *>(control == u"picLive" ? "Command7" : "picLive");
    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage without = window()->grab().toImage();
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    const QImage with = window()->grab().toImage();

    const qreal ratio = window()->devicePixelRatioF();
    const QRect onWindow(widget->mapTo(window(), QPoint()), widget->size());
    const QRect area
        = QRectF(QPointF(onWindow.topLeft() - QPoint(3, 3)) * ratio, QSizeF(onWindow.size() + QSize(6, 6)) * ratio)
              .toRect();
    const FocusMark mark = focusMark(without, with, area);
    // A ring, not a dot: pixels changed by 3:1 that also stand 3:1 apart from
    // a neighbour, at least four times the shorter side of what they go round.
    const int least = int(4 * std::min(marked.width(), marked.height()) * ratio);
    QVERIFY2(mark.standingOut >= least,
             qPrintable(QStringLiteral("at scale %1, taking the focus changes %2 device pixels of %3 by 3:1 or more, "
                                       "%4 of them 3:1 apart from a neighbour; a ring round it needs %5")
                            .arg(ratio)
                            .arg(mark.changed)
                            .arg(nameOf(widget))
                            .arg(mark.standingOut)
                            .arg(least)));
}

void TestWindowLook::layoutStaysLeftToRight()
{
    // ctest runs this test once more with -reverse, which asks for a mirrored layout.
    QVERIFY2(QGuiApplication::isLeftToRight(), "the notice and error boxes would be mirrored");
    QVERIFY(window()->isLeftToRight());
    for (const QWidget *control : window()->findChildren<QWidget *>())
        QVERIFY2(control->isLeftToRight(), qPrintable(nameOf(control) + QStringLiteral(" is mirrored")));
}

QUENWICK_TEST_MAIN(TestWindowLook)
#include "tst_window_look.moc"
