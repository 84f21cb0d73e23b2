/*
 * Runs the toolkit on a virtual millisecond clock for tests: timers sit in a map and scheduled
 * actions in a vector, and runNext picks the earliest one due by a limit, moves the clock to its
 * time and runs it. advanceTo, handlePendingEvents and sleepThenHandleEvents all loop over runNext
 * with different limits. Control state (list rows, texts and picture canvases) is built from the
 * window layout in prepareWindow and read back through accessors that look controls up by name
 * with the use expected.
 */
#include "fake_toolkit.h"

#include "../program_ended.h"
#include "../toolkit_errors.h"

#include <QPainter>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quenwick::platform {

namespace {

// Virtual time 0 is the clock's epoch, so 250 ms maps to a time point 250 ms past it, and
// virtualMs maps it back.
TickSchedule::Clock::time_point virtualTime(std::int64_t ms)
{
    return TickSchedule::Clock::time_point(std::chrono::milliseconds(ms));
}

std::int64_t virtualMs(TickSchedule::Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

void FakeToolkit::prepareWindow(const WindowLayout &layout)
{
    for (const ControlLayout &control : layout.controls) {
        // Preparing again resets each named control: lists lose their rows and selection, texts
        // are emptied and canvases repainted white.
        if (control.kind == ControlKind::ListBox)
            m_lists[control.name] = List{control.sorted, {}, -1};
        else if (control.kind == ControlKind::TextBox)
            m_texts[control.name] = QString();
        else if (control.kind == ControlKind::PictureBox) {
            // The canvas has the box's inner size; the stored picture keeps the layout's image,
            // null when none is named.
            QImage canvas(pictureBoxInnerSize(control.rect), QImage::Format_RGB32);
            canvas.fill(Qt::white);
            m_pictures[control.name]
                = PictureBoxState{control.picture.isEmpty() ? QImage() : QImage(control.picture), canvas};
        }
    }
    for (const TimerLayout &timer : layout.timers)
        m_timers.insert_or_assign(timer.name, Timer{TickSchedule(std::chrono::milliseconds(timer.intervalMs))});
}

void FakeToolkit::advanceTo(std::int64_t ms)
{
    // Each run may schedule more work, so the loop goes on until nothing is due by ms; the clock
    // then reaches ms even if nothing ran.
    while (runNext(ms)) { }
    m_now = std::max(m_now, ms);
}

void FakeToolkit::stall(std::int64_t ms)
{
    m_now += ms;
}

void FakeToolkit::schedule(std::int64_t ms, std::function<void()> action)
{
    // The shared sequence breaks ties between actions due at the same time, in the order they were
    // scheduled.
    m_actions.push_back(Action{ms, m_sequence++, std::move(action)});
}

FakeToolkit::Clock::time_point FakeToolkit::clockNow() const
{
    return virtualTime(m_now);
}

bool FakeToolkit::runNext(std::int64_t limit)
{
    // Once the program has ended nothing more runs, which also ends the loops that call this.
    if (ended())
        return false;
    // Timers compare by due time, then by the sequence number their start took.
    const auto dueAndOrder = [](const Timer &timer) { return std::pair(timer.schedule.due(), timer.order); };
    const Timer *nextTimer = nullptr;
    QString nextTimerName;
    for (const auto &[name, timer] : m_timers) {
        if (timer.enabled && virtualMs(timer.schedule.due()) <= limit
            && (!nextTimer || dueAndOrder(timer) < dueAndOrder(*nextTimer))) {
            nextTimer = &timer;
            nextTimerName = name;
        }
    }
    const auto nextAction = std::min_element(m_actions.begin(), m_actions.end(), [](const Action &a, const Action &b) {
        return std::pair(a.due, a.order) < std::pair(b.due, b.order);
    });
    // On a tie the timer runs first, since an action must be strictly earlier: an action at 100
    // and a timer due at 100 run timer, then action.
    const bool actionFirst = nextAction != m_actions.end() && nextAction->due <= limit
                             && (!nextTimer || nextAction->due < virtualMs(nextTimer->schedule.due()));

    if (actionFirst) {
        // The clock never goes back: after a stall, overdue work runs at the current time.
        m_now = std::max(m_now, nextAction->due);
        // Removed before it runs, so an action that schedules more cannot disturb the iterator or
        // run twice.
        const Action action = std::move(*nextAction);
        m_actions.erase(nextAction);
        runAction(action);
        return true;
    }
    if (!nextTimer)
        return false;
    Timer &timer = m_timers.at(nextTimerName);
    m_now = std::max(m_now, virtualMs(timer.schedule.due()));
    runTick(nextTimerName, timer.schedule.fire(clockNow()));
    return true;
}

void FakeToolkit::runAction(const Action &action)
{
    // A test's own action failing is that test's fault: it is reported there,
    // and the clock goes on, so that the rest of the run still runs.
    const auto report = [&](const QString &cause) {
        m_errors.append(QStringLiteral("the action scheduled at %1 ms failed: %2").arg(action.due).arg(cause));
    };
    try {
        action.run();
    } catch (const ProgramEnded &) {
        // Ended by the action, as a click on Exit would.
    } catch (const std::exception &error) {
        report(QString::fromUtf8(error.what()));
    } catch (...) {
        report(QStringLiteral("an unknown error"));
    }
}

QStringList FakeToolkit::timerNames() const
{
    QStringList names;
    for (const auto &[name, timer] : m_timers)
        names.append(name);
    return names;
}

QStringList FakeToolkit::enabledTimers() const
{
    QStringList names;
    for (const auto &[name, timer] : m_timers) {
        if (timer.enabled)
            names.append(name);
    }
    return names;
}

bool FakeToolkit::timerActive(const QString &timer) const
{
    return findControl(m_timers, timer, UsedAs::Timer).enabled;
}

void FakeToolkit::startTimer(const QString &name, Clock::time_point from)
{
    Timer &timer = findControl(m_timers, name, UsedAs::Timer);
    timer.schedule.start(from);
    timer.order = m_sequence++;
    timer.enabled = true;
}

void FakeToolkit::stopTimer(const QString &timer)
{
    findControl(m_timers, timer, UsedAs::Timer).enabled = false;
}

QStringList FakeToolkit::rows(const QString &list) const
{
    return findControl(m_lists, list, UsedAs::ListBox).rows;
}

int FakeToolkit::selectedRow(const QString &list) const
{
    return findControl(m_lists, list, UsedAs::ListBox).selected;
}

QImage FakeToolkit::canvas(const QString &pictureBox) const
{
    return findControl(m_pictures, pictureBox, UsedAs::PictureBox).canvas;
}

void FakeToolkit::messageBox(const QString &text, const QString &title)
{
    m_boxes.push_back(Box{text, title});
}

void FakeToolkit::listAdd(const QString &name, const QString &item)
{
    List &list = findControl(m_lists, name, UsedAs::ListBox);
    // A sorted list inserts after equal rows: adding "b" to a, b, c puts the new row at index 2.
    const auto place = list.sorted ? std::upper_bound(list.rows.begin(), list.rows.end(), item) : list.rows.end();
    list.rows.insert(place, item);
}

void FakeToolkit::listSelect(const QString &name, int row)
{
    List &list = findControl(m_lists, name, UsedAs::ListBox);
    // -1 clears the selection; any other row must exist.
    if (row < -1 || row >= list.rows.size())
        throw rowOutOfRange(name, row);
    list.selected = row;
}

QImage FakeToolkit::picture(const QString &pictureBox) const
{
    return findControl(m_pictures, pictureBox, UsedAs::PictureBox).stored;
}

void FakeToolkit::paintPicture(const QString &pictureBox, const QImage &picture)
{
    // The picture goes onto the canvas at its top-left corner; the stored picture is left as it
    // was.
    QPainter painter(&findControl(m_pictures, pictureBox, UsedAs::PictureBox).canvas);
    painter.drawImage(QPoint(0, 0), picture);
}

QString FakeToolkit::text(const QString &textBox) const
{
    return findControl(m_texts, textBox, UsedAs::TextBox);
}

void FakeToolkit::setText(const QString &textBox, const QString &text)
{
    findControl(m_texts, textBox, UsedAs::TextBox) = text;
}

void FakeToolkit::appendText(const QString &textBox, const QString &text)
{
    findControl(m_texts, textBox, UsedAs::TextBox) += text;
}

void FakeToolkit::handlePendingEvents()
{
    // The limit is the current time, so only what is already due runs and the clock does not move.
    while (runNext(m_now)) { }
}

void FakeToolkit::sleepThenHandleEvents()
{
    // Sleep until the next event, then handle it and any others due by then.
    if (!runNext(std::numeric_limits<std::int64_t>::max()))
        throw std::logic_error("waiting for events that can never come: nothing is scheduled");
    handlePendingEvents();
}

} // namespace quenwick::platform
