#include "qt_toolkit.h"

#include "../program_ended.h"
#include "dialog_font.h"
#include "main_window.h"
#include "picture_box.h"
#include "text_box.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace quenwick::platform {

QtToolkit::QtToolkit() = default;

QtToolkit::~QtToolkit()
{
    // Boxes shown before the window were not its children.
    for (const QPointer<QMessageBox> &box : m_errorBoxes)
        delete box.data();
}

void QtToolkit::open(Form form)
{
    checkForm(form);
    // The notice and any error box in the window's face too: one look, and one
    // face fewer to load before the notice shows.
    QApplication::setFont(dialogFont());
    // The layout is fixed, left to right, whatever the locale or -reverse asks.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    m_dispatcher = std::make_unique<EventDispatcher>(std::move(form.handlers),
                                                     [this](const QString &message) { reportError(message); });
    m_window
        = std::make_unique<MainWindow>(form.layout, [this](const QString &event) { m_dispatcher->dispatch(event); });

    std::vector<IntervalTimer *> armed;
    for (const TimerLayout &layout : form.layout.timers) {
        auto *timer = new IntervalTimer(std::chrono::milliseconds(layout.intervalMs), m_window.get());
        timer->setObjectName(layout.name);
        const QString event = eventName(layout.name, "Timer");
        QObject::connect(timer, &IntervalTimer::tick, m_window.get(),
                         [this, event](IntervalTimer::Clock::time_point counted) { dispatchTick(event, counted); });
        m_timers[layout.name] = timer;
        if (layout.enabled)
            armed.push_back(timer);
    }

    m_dispatcher->dispatch(eventName(QStringLiteral("Form"), "Load"));
    if (m_dispatcher->ended())
        return;
    m_window->show();
    const auto shown = IntervalTimer::Clock::now();
    for (IntervalTimer *timer : armed)
        timer->start(shown);
}

void QtToolkit::dispatch(const QString &event)
{
    if (m_dispatcher)
        m_dispatcher->dispatch(event);
}

void QtToolkit::dispatchTick(const QString &event, IntervalTimer::Clock::time_point counted)
{
    // Ticks can nest, inside a handler that processes events.
    const auto outer = std::exchange(m_tickCounted, counted);
    m_dispatcher->dispatch(event);
    m_tickCounted = outer;
}

QWidget *QtToolkit::window() const
{
    return m_window.get();
}

bool QtToolkit::ended() const
{
    return m_dispatcher && m_dispatcher->ended();
}

template<typename Widget> Widget *QtToolkit::control(const QString &name) const
{
    auto *widget = m_window ? m_window->findChild<Widget *>(name) : nullptr;
    if (!widget)
        throw std::logic_error("the window has no control named " + name.toStdString());
    return widget;
}

IntervalTimer *QtToolkit::timer(const QString &name) const
{
    const auto found = m_timers.find(name);
    if (found == m_timers.end())
        throw std::logic_error("the window has no timer named " + name.toStdString());
    return found->second;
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
    box.exec();
    throwIfEnded();
}

void QtToolkit::setTimerEnabled(const QString &name, bool enabled)
{
    IntervalTimer *t = timer(name);
    if (!enabled)
        t->stop();
    else if (!t->isActive())
        t->start(m_tickCounted.value_or(IntervalTimer::Clock::now()));
}

void QtToolkit::listAdd(const QString &list, const QString &item)
{
    control<QListWidget>(list)->addItem(item);
}

void QtToolkit::listSelect(const QString &list, int row)
{
    auto *widget = control<QListWidget>(list);
    if (row < -1 || row >= widget->count())
        throw std::out_of_range("row " + std::to_string(row) + " is out of range for " + list.toStdString());
    widget->setCurrentRow(row);
}

QImage QtToolkit::picture(const QString &pictureBox) const
{
    return control<PictureBox>(pictureBox)->storedPicture();
}

void QtToolkit::paintPicture(const QString &pictureBox, const QImage &picture)
{
    control<PictureBox>(pictureBox)->paintPicture(picture);
}

QString QtToolkit::text(const QString &textBox) const
{
    return control<TextBox>(textBox)->text();
}

void QtToolkit::setText(const QString &textBox, const QString &text)
{
    control<TextBox>(textBox)->setText(text);
}

void QtToolkit::appendText(const QString &textBox, const QString &text)
{
    control<TextBox>(textBox)->appendText(text);
}

void QtToolkit::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    throwIfEnded();
}

void QtToolkit::waitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    throwIfEnded();
}

void QtToolkit::end()
{
    if (m_dispatcher)
        m_dispatcher->markEnded();
    for (const auto &[name, timer] : m_timers)
        timer->stop();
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
    throw ProgramEnded{};
}

void QtToolkit::throwIfEnded() const
{
    if (ended())
        throw ProgramEnded{};
}

void QtToolkit::reportError(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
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
