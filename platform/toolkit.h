#pragma once

#include <QImage>
#include <QString>

namespace quenwick::platform {

// What the program's handlers may ask of the window toolkit. Controls are named
// as in the window layout; naming one that does not exist is a programming error.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Modal box with an OK button and no icon; returns when the user presses OK.
    virtual void messageBox(const QString &text, const QString &title) = 0;

    // An enabled timer ticks every interval, counted from the moment it was enabled.
    // Enabling a timer that is already on leaves its schedule alone.
    virtual void setTimerEnabled(const QString &timer, bool enabled) = 0;

    // Sorted lists put the item in its sorted place; rows count in that order.
    virtual void listAdd(const QString &list, const QString &item) = 0;
    virtual void listSelect(const QString &list, int row) = 0;

    virtual QImage picture(const QString &pictureBox) const = 0;
    // Draws at natural size at the box's top-left inner corner; the drawing persists.
    virtual void paintPicture(const QString &pictureBox, const QImage &picture) = 0;

    virtual QString text(const QString &textBox) const = 0;
    virtual void setText(const QString &textBox, const QString &text) = 0;
    // Adds `text` at the end, at a cost that does not grow with what is there.
    virtual void appendText(const QString &textBox, const QString &text) = 0;

    // Handles every queued event, then returns. Other handlers run nested inside;
    // if one of them ends the program, this throws ProgramEnded instead of returning.
    virtual void processEvents() = 0;
    // Like processEvents(), but first sleeps until at least one event arrives.
    virtual void waitForEvents() = 0;

    // Ends the program at once: no handler or timer tick runs afterwards, and the
    // calling handler does not continue (ProgramEnded unwinds it).
    [[noreturn]] virtual void end() = 0;
};

} // namespace quenwick::platform
