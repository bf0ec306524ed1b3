// Every run is kept until the user lets it go, and any kept run or data file
// can be shown again: "&Letzte Messungen" lists the kept runs, opening one
// shows it as a finished run whose SAVE writes what SAVE would have written
// right after it; "Messdaten öffnen…" does the same for a file SAVE wrote, and
// refuses anything else with one message, leaving the window as it was.
#include "board_window.h"
#include "box_answer.h"
#include "counting_board.h"
#include "data_file.h"
#include "folders.h"
#include "form_fixture.h"
#include "kept_fixture.h"
#include "record_lines.h"
#include "run_keeper.h"

#include <QtTest>

using namespace lumetra;
using Part = WindowDriver::Part;

namespace {

QStringList DataLines(const QByteArray& file)
{
    QStringList lines = QString::fromUtf8(file).split(QStringLiteral("\r\n"));
    return lines.mid(1);
}

}  // namespace

class KeptRunsTest : public QObject {
    Q_OBJECT

private slots:
    // On the simulated board: a finished run, MONITOR; the run is in the list,
    // opened again it is saved exactly as SAVE would have saved it right after
    // the run.
    void aRunLeftWithMonitorIsOpenedAndSavedAsRightAfterIt()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
        BoardWindow w;
        w.journalFolder = w.folder.filePath(QStringLiteral("data"));
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
        w.setIntervalMs(20);
        w.setRecordCount(40);
        w.rec();
        QVERIFY(w.waitFinished(10000));
        QVERIFY(w.waitTicks(2));

        // SAVE right after the run writes this; MONITOR then, with no tick between.
        const QString rightAfter = w.folder.filePath(QStringLiteral("right-after.txt"));
        QVERIFY(WriteDataFile(rightAfter, w.state().CurrentRun, w.state().Samples[0], w.form->decimalSeparator()).ok());
        w.ui().monitor();
        QCOMPARE(w.ui().description(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QVERIFY(!w.ui().isEnabled(Part::Save));

        const QStringList items = w.ui().recentRuns();
        QVERIFY(items.size() >= 1);
        QVERIFY2(items[0].contains(QStringLiteral("40 Datensätze")), qPrintable(items[0]));
        QVERIFY2(items[0].contains(QStringLiteral("20 ms")), qPrintable(items[0]));
        QVERIFY2(items[0].endsWith(QStringLiteral("nicht gespeichert")), qPrintable(items[0]));
        w.ui().openRecentRun(0);
        QVERIFY(w.ui().isEnabled(Part::Save) && !w.ui().isChecked(Part::Rec) && !w.ui().isEnabled(Part::Stop));
        QCOMPARE(w.ui().runStatusCount(), 40);
        QCOMPARE(PlotPixel(*w.form), Finished);
        QVERIFY(w.waitTicks(2));  // the readouts stay live; the run stays on screen
        QCOMPARE(PlotPixel(*w.form), Finished);

        const QString again = w.folder.filePath(QStringLiteral("again.txt"));
        w.save(again);
        QVERIFY(w.prompts->errors.isEmpty());
        QCOMPARE(ReadAll(again), ReadAll(rightAfter));
        const QStringList after = w.ui().recentRuns();
        QVERIFY2(after[0].endsWith(QStringLiteral("again.txt")), qPrintable(after[0]));
    }

    // REC over an unsaved run, a stopped run and a single shot: every one is
    // kept, and each saves as it would have right after it was taken.
    void everyKindOfRunIsKept()
    {
        KeptFixture f;
        f.run(20);
        const QByteArray first = f.saveNow(QStringLiteral("first.txt"));
        f.run(30, 12, true);  // stopped after 12
        QCOMPARE(f.ui().runStatusCount(), 12);
        const QByteArray stopped = f.saveNow(QStringLiteral("stopped.txt"));
        f.ui().singleShot();  // the single shot
        f.ui().tick();  // the live record moves on
        const QByteArray shot = f.saveNow(QStringLiteral("shot.txt"));

        const QStringList listed = f.listed();
        QCOMPARE(listed.size(), 3);
        QVERIFY2(listed[0].contains(QStringLiteral(" 1000 Datensätze")), qPrintable(listed[0]));
        QVERIFY2(listed[1].contains(QStringLiteral(" 12 Datensätze")), qPrintable(listed[1]));
        QVERIFY2(listed[2].contains(QStringLiteral(" 20 Datensätze   200 ms   nicht gespeichert")), qPrintable(listed[2]));

        f.openListed(2);
        QVERIFY(f.showsFinishedRun());
        QCOMPARE(f.ui().text(Part::SinceRec), QStringLiteral("00:00:04"));  // 20 records of 200 ms
        QCOMPARE(f.save(QStringLiteral("first-again.txt")), first);
        f.openListed(1);
        QCOMPARE(f.save(QStringLiteral("stopped-again.txt")), stopped);
        f.openListed(0);
        QCOMPARE(f.save(QStringLiteral("shot-again.txt")), shot);
        QVERIFY(f.prompts->errors.isEmpty());
        // The list names the files they were saved to.
        const QStringList after = f.listed();
        QVERIFY2(after[2].endsWith(QStringLiteral("first-again.txt")), qPrintable(after[2]));
    }

    // Nothing kept is offered while a run records.
    void theListWaitsWhileARunRecords()
    {
        KeptFixture f;
        f.run(10);
        f.ui().setRecordCount(10);
        f.ui().rec();
        for (const WindowDriver::MenuEntry& entry : f.ui().recentRunsMenu())
            QVERIFY2(entry.separator || !entry.enabled, qPrintable(entry.text));
        QVERIFY(!f.ui().isOpenDataFileEnabled());
        f.ui().openDataFile(QStringLiteral("/nowhere"));
        QCOMPARE(f.prompts->openDialogs, 0);
        QVERIFY(f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Stop));
        f.ui().stop();
        QVERIFY(f.ui().isOpenDataFileEnabled());
    }

    // A file SAVE wrote, opened and saved again: the same data lines, whichever
    // decimal separator it was written with.
    void aDataFileIsOpenedAndSavedAgain_data()
    {
        QTest::addColumn<QChar>("sep");
        QTest::newRow("comma") << QChar(',');
        QTest::newRow("point") << QChar('.');
    }
    void aDataFileIsOpenedAndSavedAgain()
    {
        QFETCH(QChar, sep);
        KeptFixture f;
        f.run(30);
        f.ui().chooseUnit(lumetra::Unit::Celsius50);  // 50 °C
        const QString path = f.folder.filePath(QStringLiteral("written.txt"));
        QVERIFY(WriteDataFile(path, f.state().CurrentRun, f.state().Samples[0], sep).ok());
        f.ui().monitor();

        f.openFile(path);
        QVERIFY(f.prompts->errors.isEmpty());
        QVERIFY(f.showsFinishedRun());
        QCOMPARE(f.ui().runStatusCount(), 30);
        QStringList expected = DataLines(ReadAll(path));
        const QByteArray saved = f.save(QStringLiteral("saved-again.txt"));
        QStringList got = DataLines(saved);
        // The window writes with its own separator.
        for (QString& line : expected)
            line.replace(sep, f.form->decimalSeparator());
        QCOMPARE(got, expected);
        QVERIFY(saved.startsWith("Anzahl: 30 Intervall [ms]: 200 Kalibrierfaktor: 0"));
    }

    // Anything else: one message naming the line and what is wrong, and the
    // window exactly as it was.
    void aFileThatIsNotADataFileLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n", 8) << QStringLiteral("Zeile 1: sie ist nicht der Kopf");
        QTest::newRow("cut off") << QByteArray("Anzahl: 3 Intervall [ms]: 200 Kalibrierfaktor: 0,01965\r\n"
                                               "   0; 0,00; 0,00; 0,00; 0,00\r\n")
                                 << QStringLiteral("Zeile 3: die Datei endet nach Datensatz 0");
        QTest::newRow("a value changed by hand") << QByteArray("Anzahl: 1 Intervall [ms]: 200 Kalibrierfaktor: 0,01965\r\n"
                                                               "   0; 0,00; 0,00; 0,00; 0,00\r\n"
                                                               "   1; 0,00; 1,23; 0,00; 0,00\r\n")
                                                 << QStringLiteral("Zeile 3: Wert 2 kann mit dem Faktor 0,01965 nicht gemessen");
    }
    void aFileThatIsNotADataFileLeavesTheWindowAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        KeptFixture f;
        f.run(10);
        const QString path = f.folder.filePath(QStringLiteral("bad.txt"));
        QVERIFY(WriteBytes(path, bytes));
        const QImage plot = f.form->plot().image;
        const QString status = f.ui().description(Part::RunStatus);
        QCOMPARE(f.ui().runStatusCount(), 10);
        const QStringList listed = f.listed();

        f.openFile(path);
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY2(f.prompts->errors[0].contains(said), qPrintable(f.prompts->errors[0]));
        QVERIFY2(f.prompts->errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(f.prompts->errors[0]));
        QCOMPARE(f.form->plot().image, plot);  // the run's records, drawn as before
        QCOMPARE(f.ui().description(Part::RunStatus), status);
        QVERIFY(f.ui().isEnabled(Part::Save));
        QCOMPARE(f.listed(), listed);
        // SAVE still writes the window's own run, live record and all.
        f.opened = false;
        QCOMPARE(f.save(QStringLiteral("still.txt")), f.saveNow(QStringLiteral("still-expected.txt")));
    }

    // Before a port is chosen, an opened file shows the plot and SAVE as after a run.
    void aDataFileBeforeAPortIsChosen()
    {
        KeptFixture writer;
        writer.run(10);
        const QString path = writer.folder.filePath(QStringLiteral("w.txt"));
        QVERIFY(WriteDataFile(path, writer.state().CurrentRun, writer.state().Samples[0], QChar(',')).ok());

        FormFixture f(false);
        f.make();
        QVERIFY(!f.ui().isShown(Part::RunPanel));
        f.ui().openDataFile(path);
        QVERIFY(f.prompts->errors.isEmpty());
        QVERIFY(f.ui().isShown(Part::RunPanel) && f.ui().isEnabled(Part::Save));
        QCOMPARE(PlotPixel(*f.form), Finished);
        const QString again = f.folder.filePath(QStringLiteral("again.txt"));
        f.ui().save(again);
        QCOMPARE(DataLines(ReadAll(again)).mid(1).join(QLatin1Char('\n')).replace(f.form->decimalSeparator(), QChar(',')),
                 DataLines(ReadAll(path)).mid(1).join(QLatin1Char('\n')));
    }

    // Deleting the run shown asks first; "all saved" leaves the unsaved ones.
    void deletingAsksFirst()
    {
        KeptFixture f;
        f.run(10);
        f.save(QStringLiteral("ten.txt"));
        f.run(20);
        f.run(30);
        QCOMPARE(f.listed().size(), 3);

        f.openListed(1);  // the 20 records
        QCOMPARE(f.ui().runStatusCount(), 20);
        f.prompts->confirmAnswers << false;
        f.ui().deleteShownRun();
        QCOMPARE(f.prompts->confirmTexts.size(), 1);
        QVERIFY2(f.prompts->confirmTexts[0].contains(QStringLiteral("nie gespeichert")), qPrintable(f.prompts->confirmTexts[0]));
        QCOMPARE(f.listed().size(), 3);
        f.ui().deleteShownRun();  // yes
        QCOMPARE(f.listed().size(), 2);
        // It left the screen: the live display, as after MONITOR.
        QVERIFY(!f.ui().isEnabled(Part::Save));
        QVERIFY(f.ui().isShown(Part::MonitorLamp) && !f.ui().isShown(Part::FinishedLamp));
        QCOMPARE(PlotPixel(*f.form), QColor(255, 255, 239).rgb());

        f.prompts->confirmAnswers << false;
        f.ui().deleteSavedRuns();
        QCOMPARE(f.listed().size(), 2);
        f.ui().deleteSavedRuns();
        const QStringList left = f.listed();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0].contains(QStringLiteral(" 30 Datensätze")), qPrintable(left[0]));
    }

    // A run whose data file was overwritten, edited, moved or deleted since
    // SAVE: the list and the status line say why, "all saved" asks about
    // the others only and leaves it, and SAVE still writes its bytes.
    void aRunWhoseFileChangedIsKeptAndSaysWhy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("remark");
        QTest::newRow("overwritten by SAVE of another run") << "overwritten" << "Datei seither geändert";
        QTest::newRow("edited") << "edited" << "Datei seither geändert";
        QTest::newRow("moved") << "moved" << "nicht mehr vorhanden";
        QTest::newRow("deleted") << "deleted" << "nicht mehr vorhanden";
    }
    void aRunWhoseFileChangedIsKeptAndSaysWhy()
    {
        QFETCH(QString, change);
        QFETCH(QString, remark);
        KeptFixture f;
        const QString file = f.folder.filePath(QStringLiteral("nacht.txt"));
        f.run(10);
        const QByteArray first = f.save(QStringLiteral("nacht.txt"));
        f.run(20);
        f.save(QStringLiteral("zwanzig.txt"));
        f.run(30);
        if (change == "overwritten") {
            f.save(QStringLiteral("nacht.txt"));  // its question answered "Überschreiben"
            QCOMPARE(f.prompts->replaceTexts.size(), 1);
        } else if (change == "edited") {
            QByteArray bytes = ReadAll(file);
            bytes.replace("Anzahl: 10", "Anzahl: 11");
            QVERIFY(WriteBytes(file, bytes));
        } else if (change == "moved") {
            QVERIFY(QFile::rename(file, f.folder.filePath(QStringLiteral("woanders.txt"))));
        } else {
            QVERIFY(QFile::remove(file));
        }
        f.ui().monitor();
        QStringList listed = f.listed();
        QCOMPARE(listed.size(), 3);
        QVERIFY2(listed[2].contains(QStringLiteral(" 10 Datensätze")) && listed[2].endsWith(QStringLiteral("nacht.txt, ") + remark),
                 qPrintable(listed[2]));
        QVERIFY2(listed[1].endsWith(QStringLiteral("zwanzig.txt")), qPrintable(listed[1]));

        f.openListed(2);
        const QString status = f.ui().description(Part::RunStatus);
        QVERIFY2(status.endsWith(QStringLiteral("gespeichert in ") + QDir::toNativeSeparators(file) + QStringLiteral(", ") + remark),
                 qPrintable(status));
        // Deleting it alone warns that no file holds it.
        f.prompts->confirmAnswers << false;
        f.ui().deleteShownRun();
        QVERIFY2(f.prompts->confirmTexts.last().endsWith(QStringLiteral("Ihre Datei ") + QDir::toNativeSeparators(file)
                                                          + QStringLiteral(" enthält sie nicht mehr (") + remark
                                                          + QStringLiteral("); ihre Datensätze gehen verloren.")),
                 qPrintable(f.prompts->confirmTexts.last()));

        // The question, read from the real box, and cancelled with Return.
        f.prompts->realConfirmBox = true;
        f.form->show();
        {
            BoxAnswer answer;
            f.ui().deleteSavedRuns();
            QVERIFY(answer.answered());
            const int expected = change == "overwritten" ? 2 : 1;  // the run of 30 records holds nacht.txt now
            QVERIFY2(answer.text.startsWith(expected == 1 ? QStringLiteral("Diese gespeicherte Messung aus „Letzte Messungen“ löschen?")
                                                          : QStringLiteral("Diese 2 gespeicherten Messungen aus „Letzte Messungen“ löschen?")),
                     qPrintable(answer.text));
            QVERIFY2(answer.text.contains(QStringLiteral("20 Datensätze   200 ms   zwanzig.txt")), qPrintable(answer.text));
            QVERIFY2(!answer.text.contains(QStringLiteral(" 10 Datensätze")), qPrintable(answer.text));
            QVERIFY2(answer.text.contains(QStringLiteral("Eine Messung, deren Datei fehlt oder seither geändert wurde, bleibt in der Liste.")),
                     qPrintable(answer.text));
            QVERIFY2(answer.text.endsWith(QStringLiteral("Ihre Messdatendateien bleiben, wo sie sind.")), qPrintable(answer.text));
        }
        QCOMPARE(f.listed(), listed);
        f.prompts->realConfirmBox = false;
        f.ui().deleteSavedRuns();  // "Löschen"
        listed = f.listed();
        // The unsaved run of 30 records stays too, unless it was saved over nacht.txt.
        QVERIFY2(listed.size() == (change == "overwritten" ? 1 : 2) && listed.last().contains(QStringLiteral(" 10 Datensätze")),
                 qPrintable(listed.join(QLatin1Char('\n'))));

        // Still shown, it saves what SAVE wrote the first time, byte for byte, and counts as saved again.
        QCOMPARE(f.save(QStringLiteral("wieder.txt")), first);
        QVERIFY2(f.listed().last().endsWith(QStringLiteral("wieder.txt")), qPrintable(f.listed().last()));
        QVERIFY2(f.ui().description(Part::RunStatus).endsWith(QStringLiteral("wieder.txt")),
                 qPrintable(f.ui().description(Part::RunStatus)));
    }

    // SAVE onto a file that holds another kept run asks about that run, after
    // the dialog; "Abbrechen" (Return, Escape) writes nothing. Saving the same
    // run to its own file again, or onto a file no kept run holds, asks nothing.
    void savingOverAnotherRunsFileAsksFirst()
    {
        KeptFixture f;
        const QString file = f.folder.filePath(QStringLiteral("nacht.txt"));
        f.run(10);
        const QByteArray first = f.save(QStringLiteral("nacht.txt"));
        f.save(QStringLiteral("nacht.txt"));  // the same run again
        QVERIFY(f.prompts->replaceTexts.isEmpty());
        const QString when = f.listed()[0].section(QStringLiteral("   "), 0, 0);
        f.run(20);

        f.prompts->realReplaceBox = true;
        f.form->show();
        {
            BoxAnswer answer(Qt::Key_Escape);
            f.ui().save(file);
            QVERIFY(answer.answered());
            QCOMPARE(answer.text, QDir::toNativeSeparators(file) + QStringLiteral(" enthält die Messung vom ") + when
                                      + QStringLiteral(" (10 Datensätze); sie bleibt in „Letzte Messungen“, gilt dann "
                                                       "aber als nicht gespeichert.\n\nDie Datei trotzdem überschreiben?"));
            QCOMPARE(answer.buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Überschreiben")}));
            QCOMPARE(answer.defaultButton, QStringLiteral("Abbrechen"));
            QCOMPARE(answer.escapeButton, QStringLiteral("Abbrechen"));
        }
        QCOMPARE(ReadAll(file), first);
        QVERIFY2(f.ui().description(Part::RunStatus).endsWith(QStringLiteral("nicht gespeichert")),
                 qPrintable(f.ui().description(Part::RunStatus)));
        f.prompts->realReplaceBox = false;
        f.ui().save(file);  // "Überschreiben"
        QCOMPARE(f.prompts->replaceTexts.size(), 2);
        QVERIFY(ReadAll(file) != first);
        const QStringList listed = f.listed();
        QVERIFY2(listed[0].endsWith(QStringLiteral("nacht.txt")), qPrintable(listed[0]));
        QVERIFY2(listed[1].endsWith(QStringLiteral("nacht.txt, Datei seither geändert")), qPrintable(listed[1]));
        f.save(QStringLiteral("neu.txt"));
        QCOMPARE(f.prompts->replaceTexts.size(), 2);
    }

    // "All saved" names how many go and lists ten of them, then how many more.
    void theDeleteQuestionListsTenAndCountsTheRest()
    {
        KeptFixture f;
        for (int k = 0; k < 12; ++k) {
            f.run(10);
            f.save(QStringLiteral("run-%1.txt").arg(k));
        }
        f.ui().monitor();
        f.prompts->confirmAnswers << false;
        f.ui().deleteSavedRuns();
        QCOMPARE(f.prompts->confirmTexts.size(), 1);
        const QString text = f.prompts->confirmTexts[0];
        QVERIFY2(text.startsWith(QStringLiteral("Diese 12 gespeicherten Messungen aus „Letzte Messungen“ löschen?")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("\u2022 ")), 10);
        QVERIFY2(text.contains(QStringLiteral("run-11.txt")) && !text.contains(QStringLiteral("run-1.txt")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nund 2 weitere\n")), qPrintable(text));
        QCOMPARE(f.listed().size(), 12);
    }

    // The delete questions as the user meets them: German buttons that say
    // what they do, "Abbrechen" for Return and Escape, the run named by its
    // date as the menu lists it, and the menu named without its "&".
    void theDeleteQuestionsSayWhatTheirButtonsDo_data()
    {
        QTest::addColumn<bool>("shownRun");  // else every saved run
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("the run shown, Return") << true << Qt::Key_Return;
        QTest::newRow("the run shown, Escape") << true << Qt::Key_Escape;
        QTest::newRow("every saved run, Return") << false << Qt::Key_Return;
        QTest::newRow("every saved run, Escape") << false << Qt::Key_Escape;
    }
    void theDeleteQuestionsSayWhatTheirButtonsDo()
    {
        QFETCH(bool, shownRun);
        QFETCH(Qt::Key, key);
        KeptFixture f;
        f.run(10);
        f.save(QStringLiteral("ten.txt"));
        f.run(20);
        f.openListed(1);  // the saved one
        const QStringList before = f.listed();
        f.prompts->realConfirmBox = true;
        f.form->show();
        BoxAnswer answer(key);
        if (shownRun)
            f.ui().deleteShownRun();
        else
            f.ui().deleteSavedRuns();
        QVERIFY(answer.answered());
        QCOMPARE(answer.buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Löschen")}));
        QCOMPARE(answer.defaultButton, QStringLiteral("Abbrechen"));
        QCOMPARE(answer.escapeButton, QStringLiteral("Abbrechen"));
        QVERIFY2(answer.text.contains(QStringLiteral("„Letzte Messungen“")), qPrintable(answer.text));
        QVERIFY2(!answer.text.contains(QLatin1Char('&')), qPrintable(answer.text));
        if (shownRun) {
            // When it was taken, as the list names it: "dd.MM.yyyy HH:mm:ss".
            const QString when = before[1].section(QStringLiteral("   "), 0, 0);
            QVERIFY2(QDateTime::fromString(when, QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid(), qPrintable(when));
            QVERIFY2(answer.text.contains(QStringLiteral("vom ") + when), qPrintable(answer.text));
        }
        QCOMPARE(f.listed(), before);  // nothing deleted
        const QString screenshots = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
        if (!screenshots.isEmpty() && shownRun && key == Qt::Key_Escape) {
            QDir().mkpath(screenshots);
            QVERIFY(answer.picture.save(QDir(screenshots).filePath(QStringLiteral("delete-question.png"))));
        }
    }
};

QTEST_MAIN(KeptRunsTest)
#include "tst_app_kept_runs.moc"
