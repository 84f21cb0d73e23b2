#pragma once

#include <QListWidget>

namespace quenwick::platform {

// A list box whose current row (or, without rows, its inside) is marked by a
// solid ring while the list has the keyboard focus, and whose rows, chosen by
// the program while the focus is elsewhere, are not announced to screen
// readers as focused.
class ListBox final : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenwick::platform
