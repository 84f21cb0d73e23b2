// The reference for the start-up benchmark: the least a Qt Widgets program does
// to show the same notice box as QuenwickDEMO, with nothing else around it.

#include "app/startup_notice.h"

#include <QApplication>
#include <QMessageBox>

using namespace quenwick;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::NoIcon, app::startupNoticeTitle, app::startupNoticeText, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok ? 0 : 1;
}
