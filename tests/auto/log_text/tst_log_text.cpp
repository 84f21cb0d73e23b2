// Received bytes as the link log shows them: Windows-1252, control codes as
// symbols, and every byte a glyph of its own in the log's font.

#include "link/log_text.h"
#include "probe_rig.h"
#include "test_main.h"

#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>

#include <map>

using namespace quenwick;

// Each private slot runs as one test case, and a slot ending in _data feeds the slot of the same
// name without it, which then runs once for each QTest::newRow, with the row values read back
// through QFETCH.
class TestLogText : public QObject {
    Q_OBJECT

private slots:
    void logTextMapsBytes_data();
    void logTextMapsBytes();
    void everyByteShowsAsItsOwnGlyph();
};

void TestLogText::logTextMapsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("plain ASCII") << QByteArray("TI-89 v2.09") << QStringLiteral("TI-89 v2.09");
    // A zero byte in the middle must not end the text: the B after it must still appear, and the
    // zero itself shows as the NUL control picture.
    QTest::newRow("zero byte, not the end") << QByteArray::fromHex("41 00 42") << QStringLiteral(u"A\u2400B");
    QTest::newRow("0x98 small tilde") << QByteArray("\x98") << QStringLiteral(u"\u02DC");
    QTest::newRow("CR") << QByteArray("\r") << QStringLiteral(u"\u240D");
    QTest::newRow("LF") << QByteArray("\n") << QStringLiteral(u"\u240A");
    QTest::newRow("other controls") << QByteArray("\x01\x1B\x1F") << QStringLiteral(u"\u2401\u241B\u241F");
    QTest::newRow("DEL") << QByteArray("\x7F") << QStringLiteral(u"\u2421");
    // Bytes that Windows-1252 leaves unassigned show as their hex value in angle brackets, so each
    // one still takes up a visible place in the log.
    QTest::newRow("unassigned 0x81 0x8D 0x8F 0x90 0x9D")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral(u"⟨81⟩⟨8D⟩⟨8F⟩⟨90⟩⟨9D⟩");
    QTest::newRow("euro, quotes, trade mark")
        << QByteArray::fromHex("80 93 94 99") << QStringLiteral(u"\u20AC\u201C\u201D\u2122");
    // The no-break space and the soft hyphen would otherwise draw as blank or as nothing, so they
    // get the same bracketed hex form as the unassigned bytes.
    QTest::newRow("no-break space, soft hyphen") << QByteArray("\xA0\xAD") << QStringLiteral(u"⟨A0⟩⟨AD⟩");
    QTest::newRow("Latin-1 e acute, y diaeresis") << QByteArray("\xE9\xFF") << QStringLiteral(u"\u00E9\u00FF");
    QTest::newRow("probe message") << QByteArray::fromHex("48 98 00 00") << QStringLiteral(u"H\u02DC\u2400\u2400");
}

void TestLogText::logTextMapsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(link::logTextFromBytes(bytes), text);
}

void TestLogText::everyByteShowsAsItsOwnGlyph()
{
    // Laid out in the log's own font, with the fonts the system falls back on:
    // no byte may give a missing glyph (the empty box) or the glyphs of another.
    testing::ProbeRig rig;
    const QFont font = rig.logBox()->font();
    // The key is one byte's whole glyph sequence, with each glyph paired with its font family
    // because glyph indexes repeat across fonts. The value is the first byte that drew that
    // sequence, so a clash can name both bytes.
    std::map<QList<std::pair<QString, quint32>>, int> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const QString text = link::logTextFromBytes(QByteArray(1, char(byte)));
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<std::pair<QString, quint32>> glyphs;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) {
                // Glyph index 0 is the font's missing-glyph box, so a zero here means the
                // character fell through the log font and every fallback.
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("byte 0x%1 (%2) has no glyph in %3")
                                                    .arg(byte, 2, 16, QChar(u'0'))
                                                    .arg(text, run.rawFont().familyName())));
                glyphs.append({run.rawFont().familyName(), glyph});
            }
        }
        // Only the space byte 0x20 may lay out to no glyphs at all; every other byte must draw
        // something.
        QVERIFY2(!glyphs.isEmpty() || byte == 0x20, qPrintable(QStringLiteral("byte 0x%1 draws nothing").arg(byte)));
        // emplace leaves the map unchanged when the key is already there and returns the existing
        // entry, whose value is the earlier byte that looks the same.
        const auto [other, isNew] = seen.emplace(glyphs, byte);
        QVERIFY2(isNew, qPrintable(QStringLiteral("bytes 0x%1 and 0x%2 look the same")
                                       .arg(other->second, 2, 16, QChar(u'0'))
                                       .arg(byte, 2, 16, QChar(u'0'))));
    }
}

QUENWICK_TEST_MAIN(TestLogText)

#include "tst_log_text.moc"
