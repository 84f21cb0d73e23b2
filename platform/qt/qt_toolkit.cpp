#include "qt_toolkit.h"

#include "../toolkit_errors.h"
#include "dialog_font.h"
#include "interval_timer.h"
#include "main_window.h"
#include "picture_box.h"
#include "text_box.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace quenwick::platform {

namespace {

// Calls `then` once, from the event loop, after `widget` has first painted:
// by then its window is on screen.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> then)
        : QObject(widget)
        , m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

QtToolkit::QtToolkit()
    : m_raiseEvent([this](const QString &event) { dispatch(event); })
    , m_raiseTick([this](const QString &timer, Clock::time_point counted) { runTick(timer, counted); })
{
}

QtToolkit::~QtToolkit()
{
    // Boxes shown before the window were not its children.
    for (const QPointer<QMessageBox> &box : m_errorBoxes)
        delete box.data();
}

QtToolkit::Clock::time_point QtToolkit::clockNow() const
{
    return Clock::now();
}

void QtToolkit::prepareWindow(const WindowLayout &layout)
{
    // The notice and any error box in the window's face too: one look, and one
    // face fewer to load before the notice shows.
    QApplication::setFont(dialogFont());
    // The layout is fixed, left to right, whatever the locale or -reverse asks.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    m_layout = layout;
}

MainWindow &QtToolkit::builtWindow() const
{
    if (m_window)
        return *m_window;
    m_window = std::make_unique<MainWindow>(m_layout.value(), m_raiseEvent);
    for (const TimerLayout &layout : m_layout->timers) {
        auto *timer = new IntervalTimer(std::chrono::milliseconds(layout.intervalMs), m_window.get());
        timer->setObjectName(layout.name);
        QObject::connect(timer, &IntervalTimer::tick, m_window.get(),
                         [this, name = layout.name](Clock::time_point counted) { m_raiseTick(name, counted); });
        m_timers[layout.name] = timer;
    }
    return *m_window;
}

void QtToolkit::showWindow()
{
    builtWindow().show();
}

QWidget *QtToolkit::window() const
{
    return m_layout ? &builtWindow() : nullptr;
}

template<typename Widget> Widget *QtToolkit::control(const QString &name, UsedAs as) const
{
    auto *widget = builtWindow().findChild<Widget *>(name);
    if (!widget)
        throw noSuchControl(name, as);
    return widget;
}

IntervalTimer *QtToolkit::timer(const QString &name) const
{
    builtWindow();
    return findControl(m_timers, name, UsedAs::Timer);
}

QStringList QtToolkit::timerNames() const
{
    // Before the window is built no timer runs.
    QStringList names;
    for (const auto &[name, timer] : m_timers)
        names.append(name);
    return names;
}

bool QtToolkit::timerActive(const QString &name) const
{
    return timer(name)->isActive();
}

void QtToolkit::startTimer(const QString &name, Clock::time_point from)
{
    timer(name)->start(from);
}

void QtToolkit::stopTimer(const QString &name)
{
    timer(name)->stop();
}

void QtToolkit::keepWindowFace(QMessageBox &box) const
{
    // A platform theme may set the application's font after start-up (qt6ct
    // does, once the event loop runs); a box's own font outlasts that.
    box.setFont(m_window ? m_window->font() : dialogFont());
}

void QtToolkit::messageBox(const QString &text, const QString &title)
{
    QWidget *parent = m_window && m_window->isVisible() ? m_window.get() : nullptr;
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    keepWindowFace(box);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon({}); // some styles give dialog buttons icons
    if (!m_window)
        new AfterFirstPaint(&box, [this] { builtWindow(); });
    box.exec();
    throwIfEnded();
}

void QtToolkit::listAdd(const QString &list, const QString &item)
{
    control<QListWidget>(list, UsedAs::ListBox)->addItem(item);
}

void QtToolkit::listSelect(const QString &list, int row)
{
    auto *widget = control<QListWidget>(list, UsedAs::ListBox);
    if (row < -1 || row >= widget->count())
        throw rowOutOfRange(list, row);
    widget->setCurrentRow(row);
}

QImage QtToolkit::picture(const QString &pictureBox) const
{
    return control<PictureBox>(pictureBox, UsedAs::PictureBox)->storedPicture();
}

void QtToolkit::paintPicture(const QString &pictureBox, const QImage &picture)
{
    control<PictureBox>(pictureBox, UsedAs::PictureBox)->paintPicture(picture);
}

QString QtToolkit::text(const QString &textBox) const
{
    return control<TextBox>(textBox, UsedAs::TextBox)->text();
}

void QtToolkit::setText(const QString &textBox, const QString &text)
{
    control<TextBox>(textBox, UsedAs::TextBox)->setText(text);
}

void QtToolkit::appendText(const QString &textBox, const QString &text)
{
    control<TextBox>(textBox, UsedAs::TextBox)->appendText(text);
}

void QtToolkit::handlePendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtToolkit::sleepThenHandleEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtToolkit::closeWindow()
{
    for (const QPointer<QMessageBox> &box : m_errorBoxes) {
        if (box)
            box->close();
    }
    if (m_window)
        m_window->hide();
    // Only a running loop needs telling; exit() without one would leave a flag
    // behind that makes every later modal box return at once (in tests, say).
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void QtToolkit::reportError(const QString &message)
{
    printError(message);
    // Not modal: while the box is up the window's close box and its menu
    // shortcuts (Ctrl+Q) still end the program, box and all.
    auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(), message, QMessageBox::Ok,
                                m_window && m_window->isVisible() ? m_window.get() : nullptr);
    box->setObjectName(QLatin1String(errorBoxName));
    keepWindowFace(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Error texts may carry device names or received data: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    if (m_window) {
        for (QAction *action : m_window->findChildren<QAction *>()) {
            if (!action->shortcut().isEmpty())
                box->addAction(action);
        }
    }
    std::erase_if(m_errorBoxes, [](const QPointer<QMessageBox> &closed) { return closed.isNull(); });
    m_errorBoxes.emplace_back(box);
    box->show();
}

} // namespace quenwick::platform
