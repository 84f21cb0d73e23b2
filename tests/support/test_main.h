#pragma once

#include "modal_watch.h"

#include <QApplication>
#include <QTest>

namespace quenwick::testing {
// The offscreen platform warns each time a fixed-size window or box is shown;
// that says nothing about the program and would bury the warnings that do.
inline QtMessageHandler testLogHandler = nullptr;
inline void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        testLogHandler(type, context, message);
}
} // namespace quenwick::testing

// A test main for widget tests: the offscreen platform unless the caller chose
// another, 96 dpi so that one pixel is 15 twips, and a watch that closes any
// modal box the test did not expect (and fails the run) instead of hanging.
// The noise filter goes in front of Qt Test's own message handler, which
// qInit() installs, so that every other message still reaches the test log.
#define QUENWICK_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        qputenv("QT_FONT_DPI", "96");                                                                                  \
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");                                                                     \
        QApplication application(argc, argv);                                                                          \
        QApplication::setApplicationName(QStringLiteral("Quenwick"));                                                  \
        quenwick::testing::ModalWatch &watch = quenwick::testing::ModalWatch::instance();                              \
        TestClass test;                                                                                                \
        QTest::qInit(&test, argc, argv);                                                                               \
        quenwick::testing::testLogHandler = qInstallMessageHandler(quenwick::testing::dropOffscreenNoise);             \
        const int failures = QTest::qRun();                                                                            \
        QTest::qCleanup();                                                                                             \
        return failures + watch.unexpectedCount();                                                                     \
    }
