#include "fake_toolkit.h"

#include "../program_ended.h"

#include <QPainter>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace quenwick::platform {

namespace {

TickSchedule::Clock::time_point virtualTime(std::int64_t ms)
{
    return TickSchedule::Clock::time_point(std::chrono::milliseconds(ms));
}

std::int64_t virtualMs(TickSchedule::Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

template<typename Map> auto &FakeToolkit::find(Map &map, const QString &name)
{
    const auto found = map.find(name);
    if (found == map.end())
        throw std::logic_error("the window has no such control: " + name.toStdString());
    return found->second;
}

void FakeToolkit::open(Form form)
{
    checkForm(form);
    m_dispatcher = std::make_unique<EventDispatcher>(std::move(form.handlers),
                                                     [this](const QString &message) { m_errors.append(message); });
    for (const ControlLayout &control : form.layout.controls) {
        if (control.kind == ControlKind::ListBox)
            m_lists[control.name] = List{control.sorted, {}, -1};
        else if (control.kind == ControlKind::TextBox)
            m_texts[control.name] = QString();
        else if (control.kind == ControlKind::PictureBox) {
            const QSize inner(control.rect.width / twipsPerPixel - 4, control.rect.height / twipsPerPixel - 4);
            QImage canvas(inner, QImage::Format_RGB32);
            canvas.fill(Qt::white);
            m_pictures[control.name]
                = PictureBoxState{control.picture.isEmpty() ? QImage() : QImage(control.picture), canvas};
        }
    }
    for (const TimerLayout &timer : form.layout.timers)
        m_timers.insert_or_assign(timer.name, Timer{TickSchedule(std::chrono::milliseconds(timer.intervalMs))});

    m_dispatcher->dispatch(eventName(QStringLiteral("Form"), "Load"));
    for (const TimerLayout &timer : form.layout.timers) {
        if (timer.enabled && !ended())
            setTimerEnabled(timer.name, true);
    }
}

void FakeToolkit::advanceTo(std::int64_t ms)
{
    while (runNext(ms)) { }
    m_now = std::max(m_now, ms);
}

void FakeToolkit::stall(std::int64_t ms)
{
    m_now += ms;
}

void FakeToolkit::schedule(std::int64_t ms, std::function<void()> action)
{
    m_actions.push_back(Action{ms, m_sequence++, std::move(action)});
}

void FakeToolkit::dispatch(const QString &event)
{
    m_dispatcher->dispatch(event);
}

bool FakeToolkit::runNext(std::int64_t limit)
{
    if (ended())
        return false;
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
    const bool actionFirst = nextAction != m_actions.end() && nextAction->due <= limit
                             && (!nextTimer || nextAction->due < virtualMs(nextTimer->schedule.due()));

    if (actionFirst) {
        m_now = std::max(m_now, nextAction->due);
        const std::function<void()> run = std::move(nextAction->run);
        m_actions.erase(nextAction);
        run();
        return true;
    }
    if (!nextTimer)
        return false;
    Timer &timer = m_timers.at(nextTimerName);
    m_now = std::max(m_now, virtualMs(timer.schedule.due()));
    // Ticks can nest, inside a handler that processes events.
    const auto outer = std::exchange(m_tickCounted, virtualMs(timer.schedule.fire(virtualTime(m_now))));
    m_dispatcher->dispatch(eventName(nextTimerName, "Timer"));
    m_tickCounted = outer;
    return true;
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

QStringList FakeToolkit::rows(const QString &list) const
{
    return find(m_lists, list).rows;
}

int FakeToolkit::selectedRow(const QString &list) const
{
    return find(m_lists, list).selected;
}

QImage FakeToolkit::canvas(const QString &pictureBox) const
{
    return find(m_pictures, pictureBox).canvas;
}

void FakeToolkit::messageBox(const QString &text, const QString &title)
{
    m_boxes.push_back(Box{text, title});
}

void FakeToolkit::setTimerEnabled(const QString &name, bool enabled)
{
    Timer &timer = find(m_timers, name);
    if (enabled && !timer.enabled) {
        timer.schedule.start(virtualTime(m_tickCounted.value_or(m_now)));
        timer.order = m_sequence++;
    }
    timer.enabled = enabled;
}

void FakeToolkit::listAdd(const QString &name, const QString &item)
{
    List &list = find(m_lists, name);
    const auto place = list.sorted ? std::upper_bound(list.rows.begin(), list.rows.end(), item) : list.rows.end();
    list.rows.insert(place, item);
}

void FakeToolkit::listSelect(const QString &name, int row)
{
    List &list = find(m_lists, name);
    if (row < -1 || row >= list.rows.size())
        throw std::out_of_range("row " + std::to_string(row) + " is out of range for " + name.toStdString());
    list.selected = row;
}

QImage FakeToolkit::picture(const QString &pictureBox) const
{
    return find(m_pictures, pictureBox).stored;
}

void FakeToolkit::paintPicture(const QString &pictureBox, const QImage &picture)
{
    QPainter painter(&find(m_pictures, pictureBox).canvas);
    painter.drawImage(QPoint(0, 0), picture);
}

QString FakeToolkit::text(const QString &textBox) const
{
    return find(m_texts, textBox);
}

void FakeToolkit::setText(const QString &textBox, const QString &text)
{
    find(m_texts, textBox) = text;
}

void FakeToolkit::appendText(const QString &textBox, const QString &text)
{
    find(m_texts, textBox) += text;
}

void FakeToolkit::processEvents()
{
    while (runNext(m_now)) { }
    throwIfEnded();
}

void FakeToolkit::waitForEvents()
{
    // Sleep until the next event, then handle it and any others due by then.
    if (!runNext(std::numeric_limits<std::int64_t>::max()))
        throw std::logic_error("waiting for events that can never come: nothing is scheduled");
    processEvents();
}

void FakeToolkit::end()
{
    if (m_dispatcher)
        m_dispatcher->markEnded();
    for (auto &[name, timer] : m_timers)
        timer.enabled = false;
    throw ProgramEnded{};
}

void FakeToolkit::throwIfEnded() const
{
    if (ended())
        throw ProgramEnded{};
}

} // namespace quenwick::platform
