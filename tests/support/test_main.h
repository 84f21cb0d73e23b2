#pragma once

#include "modal_watch.h"

#include <QApplication>
#include <QTest>

namespace quenwick::testing {
// The offscreen platform warns on every fixed-size window; that says nothing about the program.
inline QtMessageHandler standardMessageHandler = nullptr;
inline void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        standardMessageHandler(type, context, message);
}
} // namespace quenwick::testing

// A test main for widget tests: the offscreen platform unless the caller chose
// another, 96 dpi so that one pixel is 15 twips, and a watch that closes any
// modal box the test did not expect (and fails the run) instead of hanging.
#define QUENWICK_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        qputenv("QT_FONT_DPI", "96");                                                                                  \
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");                                                                     \
        quenwick::testing::standardMessageHandler = qInstallMessageHandler(quenwick::testing::dropOffscreenNoise);     \
        QApplication application(argc, argv);                                                                          \
        QApplication::setApplicationName(QStringLiteral("Quenwick"));                                                  \
        quenwick::testing::ModalWatch &watch = quenwick::testing::ModalWatch::instance();                              \
        TestClass test;                                                                                                \
        const int failures = QTest::qExec(&test, argc, argv);                                                          \
        return failures + watch.unexpectedCount();                                                                     \
    }
