#pragma once

#include "app/main_form.h"
#include "link/system/system_serial_port.h"
#include "platform/qt/qt_toolkit.h"

#include <QMainWindow>
#include <QString>

namespace quenwick::testing {

// The program on the real toolkit, not opened yet. Its serial port is never opened.
struct QtProgram {
    platform::QtToolkit toolkit;
    link::SystemSerialPort neverOpened;
    app::MainForm mainForm{toolkit, neverOpened};

    // Opens the window, pressing OK on the start-up notice and keeping its title
    // and text where asked.
    void open(QString *noticeTitle = nullptr, QString *noticeText = nullptr);

    QMainWindow *window() const { return static_cast<QMainWindow *>(toolkit.window()); }
    QWidget *client() const { return window()->centralWidget(); }
    template<typename Widget = QWidget> Widget *control(const char *name) const
    {
        return window()->findChild<Widget *>(QLatin1String(name));
    }
};

} // namespace quenwick::testing
