#pragma once

#include "../handler_host.h"
#include "../layout.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quenwick::platform {

class IntervalTimer;
class MainWindow;

// The toolkit operations on Qt Widgets. Needs a QApplication.
//
// The window is built when something first needs it: a handler naming one of
// its controls or timers, the window being shown, or a box shown before it
// (the start-up notice) being on screen. The notice thus shows as soon as a
// bare box would, and the window is built while the user reads it; every
// handler still finds every control.
class QtToolkit final : public HandlerHost {
public:
    QtToolkit();
    ~QtToolkit() override;

    // The main window, built here if nothing needed it yet; none before open().
    QWidget *window() const;

    // Errors that escape a handler are shown in boxes of this object name.
    static constexpr const char *errorBoxName = "errorBox";

    void messageBox(const QString &text, const QString &title) override;
    void listAdd(const QString &list, const QString &item) override;
    void listSelect(const QString &list, int row) override;
    QImage picture(const QString &pictureBox) const override;
    void paintPicture(const QString &pictureBox, const QImage &picture) override;
    QString text(const QString &textBox) const override;
    void setText(const QString &textBox, const QString &text) override;
    void appendText(const QString &textBox, const QString &text) override;

private:
    Clock::time_point clockNow() const override;
    void prepareWindow(const WindowLayout &layout) override;
    void showWindow() override;
    void closeWindow() override;
    void reportError(const QString &message) override;
    QStringList timerNames() const override;
    bool timerActive(const QString &timer) const override;
    void startTimer(const QString &timer, Clock::time_point from) override;
    void stopTimer(const QString &timer) override;
    void handlePendingEvents() override;
    void sleepThenHandleEvents() override;
    void keepWindowFace(QMessageBox &box) const;

    MainWindow &builtWindow() const;
    template<typename Widget> Widget *control(const QString &name, UsedAs as) const;
    IntervalTimer *timer(const QString &name) const;

    // The window's events and its timers' ticks, to the handlers; made here, as
    // the window may be built from a const operation.
    const std::function<void(const QString &event)> m_raiseEvent;
    const std::function<void(const QString &timer, Clock::time_point counted)> m_raiseTick;
    std::optional<WindowLayout> m_layout; // from open() on
    // Built on first need, from const operations too.
    mutable std::unique_ptr<MainWindow> m_window;
    mutable std::map<QString, IntervalTimer *> m_timers;
    std::vector<QPointer<QMessageBox>> m_errorBoxes;
};

} // namespace quenwick::platform
