#pragma once

#include "../layout.h"

#include <QMainWindow>

#include <functional>

namespace quenwick::platform {

// The program's one window, built from its layout: fixed size, no maximize
// button, every control at its place, menus with their shortcuts. It dispatches
// click and unload events; it knows no handler itself.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    using EventSink = std::function<void(const QString &event)>;

    MainWindow(const WindowLayout &layout, EventSink dispatch);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createControl(const ControlLayout &control, QWidget *parent);
    void buildMenus(const std::vector<MenuLayout> &menus);
    void buildControls(const std::vector<ControlLayout> &controls, QWidget *client);
    void setTabOrder(const std::vector<ControlLayout> &controls, const std::vector<QWidget *> &widgets);
    // What screen readers see: hidden controls out of reach, a picture box in the frame it lies over.
    static void arrangeAccessibleTree(const std::vector<ControlLayout> &controls, const std::vector<QWidget *> &widgets,
                                      QWidget *client);

    EventSink m_dispatch;
    QStyle *m_focusMarkStyle; // for the buttons and option buttons; the window owns it
};

} // namespace quenwick::platform
