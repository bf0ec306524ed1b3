#include "status_line.h"

#include <QFont>
#include <QtTest>

using namespace lumetra;

namespace {

const QString Path = QStringLiteral("/home/lehrer/Dokumente/Physik/Klasse 9b/Pendel/versuch-17.txt");
const QString Text = QStringLiteral("Messung vom 17.12.2026 14:03:09 · 300 Datensätze · gespeichert in ") + Path;

QFontMetrics Metrics()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return QFontMetrics(font);
}

}  // namespace

class TestDisplayStatusLine : public QObject {
    Q_OBJECT
private slots:
    void fitsOnOneLineAsItIs()
    {
        const QString shortText = QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm");
        QCOMPARE(FitStatusLine(shortText, {}, Metrics(), 520), shortText);
        QCOMPARE(FitStatusLine(Text, {Path}, Metrics(), Metrics().horizontalAdvance(Text)), Text);
    }

    // Too long for one line: broken before its last part; the path whole
    // where the second line holds it.
    void breaksBeforeTheLastPart()
    {
        const int width = Metrics().horizontalAdvance(Text) - 10;
        const QString fitted = FitStatusLine(Text, {Path}, Metrics(), width);
        QCOMPARE(fitted, QStringLiteral("Messung vom 17.12.2026 14:03:09 · 300 Datensätze\ngespeichert in ") + Path);
    }

    // Narrower still: the path gives way in its middle, the start of the
    // line and the file's name stay, and no line is wider than allowed.
    void pathIsCutInItsMiddle_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("a little short") << Metrics().horizontalAdvance(QStringLiteral("gespeichert in ") + Path) - 20;
        QTest::newRow("half") << Metrics().horizontalAdvance(QStringLiteral("gespeichert in ") + Path) / 2 + 40;
    }
    void pathIsCutInItsMiddle()
    {
        QFETCH(int, width);
        const QString fitted = FitStatusLine(Text, {Path}, Metrics(), width);
        const QStringList lines = fitted.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines)
            QVERIFY2(Metrics().horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY2(lines[1].startsWith(QStringLiteral("gespeichert in /home")), qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral(".txt")), qPrintable(lines[1]));
        QVERIFY(lines[1].contains(QStringLiteral("…")));
    }

    // A data file's path stands in the first line when it was saved elsewhere.
    void bothPathsGiveWay()
    {
        const QString copy = QStringLiteral("/media/stick/Physik/Klasse 9b/Pendel/kopie-des-versuchs.txt");
        const QString text = QStringLiteral("Messdatei vom 17.12.2026 14:03:09 · 300 Datensätze · aus ") + Path
                             + QStringLiteral(" · gespeichert in ") + copy;
        const int width = 260;
        const QStringList lines = FitStatusLine(text, {copy, Path}, Metrics(), width).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines)
            QVERIFY2(Metrics().horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY2(lines[0].startsWith(QStringLiteral("Messdatei vom")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("gespeichert in /media")), qPrintable(lines[1]));
    }
};

QTEST_MAIN(TestDisplayStatusLine)
#include "tst_display_status_line.moc"
