#pragma once

#include "../event_dispatcher.h"
#include "../form.h"
#include "../toolkit.h"

#include "interval_timer.h"

#include <QMessageBox>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quenwick::platform {

class MainWindow;

// The toolkit operations on Qt Widgets. Needs a QApplication.
class QtToolkit final : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;

    // Checks the form (checkForm), builds the window from its layout and
    // dispatches Form_Load; then shows the window and arms the timers the layout
    // enables, so that their first interval counts from the moment the user sees
    // the window.
    void open(Form form);
    QWidget *window() const;
    bool ended() const;
    // Raises a window event as the user would, now: "Form_Unload", say.
    void dispatch(const QString &event);

    // Errors that escape a handler are shown in boxes of this object name.
    static constexpr const char *errorBoxName = "errorBox";

    void messageBox(const QString &text, const QString &title) override;
    void setTimerEnabled(const QString &timer, bool enabled) override;
    void listAdd(const QString &list, const QString &item) override;
    void listSelect(const QString &list, int row) override;
    QImage picture(const QString &pictureBox) const override;
    void paintPicture(const QString &pictureBox, const QImage &picture) override;
    QString text(const QString &textBox) const override;
    void setText(const QString &textBox, const QString &text) override;
    void appendText(const QString &textBox, const QString &text) override;
    void processEvents() override;
    void waitForEvents() override;
    [[noreturn]] void end() override;

private:
    template<typename Widget> Widget *control(const QString &name) const;
    IntervalTimer *timer(const QString &name) const;
    void dispatchTick(const QString &event, IntervalTimer::Clock::time_point counted);
    void reportError(const QString &message);
    void keepWindowFace(QMessageBox &box) const;
    void throwIfEnded() const;

    std::unique_ptr<EventDispatcher> m_dispatcher;
    std::unique_ptr<MainWindow> m_window;
    std::map<QString, IntervalTimer *> m_timers;
    std::vector<QPointer<QMessageBox>> m_errorBoxes;
    // While a tick's handler runs: the time the tick counts as having come (its
    // deadline, or when it fired after a stall). A timer the handler enables
    // counts its first interval from then, as if the handler took no time.
    std::optional<IntervalTimer::Clock::time_point> m_tickCounted;
};

} // namespace quenwick::platform
