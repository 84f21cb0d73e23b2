// The stored home-screen snapshot as the program embeds it: a plain 24-bit
// bottom-up Windows bitmap of 160x100 black and white pixels, read the same way
// byte by byte and by Qt's image reader.

#include "test_main.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace {

constexpr qsizetype fileSize = 48'054;
constexpr qsizetype pixelOffset = 54;
constexpr int width = 160;
constexpr int height = 100;
constexpr qsizetype rowBytes = 480; // 160 * 3, already a multiple of 4

const QString snapshotPath = QStringLiteral(":/assets/snapshot.bmp");

QByteArray snapshotBytes()
{
    QFile file(snapshotPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSnapshot : public QObject {
    Q_OBJECT

private slots:
    void headerField_data();
    void headerField();
    void pixelsAreBlackOrWhiteAndQtReadsThemAlike();
};

void TestSnapshot::headerField_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<qint64>("value");

    QTest::newRow("signature") << 0 << 2 << qint64('B' | ('M' << 8));
    QTest::newRow("file size") << 2 << 4 << qint64(fileSize);
    QTest::newRow("reserved") << 6 << 4 << qint64(0);
    QTest::newRow("pixel data offset") << 10 << 4 << qint64(pixelOffset);
    QTest::newRow("info header size") << 14 << 4 << qint64(40);
    QTest::newRow("width") << 18 << 4 << qint64(width);
    QTest::newRow("height, positive: bottom-up") << 22 << 4 << qint64(height);
    QTest::newRow("planes") << 26 << 2 << qint64(1);
    QTest::newRow("bits per pixel") << 28 << 2 << qint64(24);
    QTest::newRow("compression") << 30 << 4 << qint64(0);
}

void TestSnapshot::headerField()
{
    QFETCH(int, offset);
    QFETCH(int, bytes);
    QFETCH(qint64, value);

    const QByteArray data = snapshotBytes();
    QCOMPARE(data.size(), fileSize);
    const char *field = data.constData() + offset;
    const qint64 actual
        = bytes == 2 ? qint64(qFromLittleEndian<quint16>(field)) : qint64(qFromLittleEndian<qint32>(field));
    QCOMPARE(actual, value);
}

void TestSnapshot::pixelsAreBlackOrWhiteAndQtReadsThemAlike()
{
    const QByteArray data = snapshotBytes();
    QCOMPARE(data.size(), pixelOffset + height * rowBytes);
    // Loaded as the window loads it.
    const QImage image(snapshotPath);
    QCOMPARE(image.size(), QSize(width, height));

    int black = 0;
    for (int y = 0; y < height; ++y) {
        // The file's first row is the picture's bottom row.
        const char *row = data.constData() + pixelOffset + (height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const auto blue = quint8(row[3 * x]);
            const auto green = quint8(row[3 * x + 1]);
            const auto red = quint8(row[3 * x + 2]);
            if (!(red == green && green == blue && (red == 0 || red == 255)))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is neither black nor white").arg(x).arg(y)));
            QCOMPARE(image.pixel(x, y), qRgb(red, green, blue));
            black += red == 0;
        }
    }
    // Both colours appear: a blank picture would show nothing on the panel.
    QVERIFY(black > 0);
    QVERIFY(black < width * height);
}

QUENWICK_TEST_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
