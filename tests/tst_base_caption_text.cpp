// Menu captions quoted in a message: the accelerator's mark goes.
#include "caption_text.h"

#include <QtTest>

using namespace lumetra;

class CaptionTextTest : public QObject {
    Q_OBJECT

private slots:
    void captionInText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("first letter") << "&Letzte Messungen" << "Letzte Messungen";
        QTest::newRow("inside a word") << "Messdaten ö&ffnen…" << "Messdaten öffnen…";
        QTest::newRow("none") << "Bausatz" << "Bausatz";
        // Of a doubled ampersand one has to stay, so dropping every & in turn is not enough.
        QTest::newRow("a literal ampersand") << "Mess && Regel" << "Mess & Regel";
        // The pair is taken as a unit before the single mark: && gives the &, and the & before
        // Daten goes.
        QTest::newRow("literal and mark") << "R&&D &Daten" << "R&D Daten";
        QTest::newRow("mark at the end") << "Daten&" << "Daten";
        QTest::newRow("empty") << "" << "";
    }

    void captionInText()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QCOMPARE(CaptionInText(caption), text);
    }

    // Uses the program's own caption instead of a copy, so a new wording fails here too.
    void theKeptRunsMenu() { QCOMPARE(CaptionInText(RecentRunsCaption()), QStringLiteral("Letzte Messungen")); }
};

QTEST_GUILESS_MAIN(CaptionTextTest)
#include "tst_base_caption_text.moc"
