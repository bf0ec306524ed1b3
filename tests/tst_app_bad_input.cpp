// Bad input through the window, and nothing lost: a calibration file that
// cannot be used, threshold texts that are not numbers, and a data file that
// cannot be written (no access, a folder in the way, a full disk).
#include "counting_board.h"
#include "form_fixture.h"
#include "record_lines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include "folders.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using Part = WindowDriver::Part;

// Root passes by the permission bits, so the tests that take access away must skip or expect
// another outcome when this is true. The effective user id counts, because that is what the system
// checks on file access.
bool RunningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Returns an empty array both for an empty file and for one that cannot be opened, so a comparison
// with empty contents does not prove that the file exists. The tests also check the folder's
// entries or the file's time where that matters.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tmpfs of 64 KiB mounted for the life of this object (root only).
class SmallDisk {
public:
    // Failure to mount does not throw: the caller must ask mounted() before using the folder,
    // which otherwise is an ordinary folder on the big disk.
    explicit SmallDisk(const QString& folder) : folder_(folder)
    {
        QDir().mkpath(folder_);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=64k"),
                     QStringLiteral("tmpfs"), folder_});
        // The order matters: waitForFinished() is false when mount could not be started or took
        // over 10 s, and only after it has returned true do exit status and exit code describe a
        // finished process.
        mounted_ = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
                   && mount.exitCode() == 0;
        if (!mounted_)
            why_ = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~SmallDisk()
    {
        // Unmounts only what this object mounted, and waits for umount to end. In
        // saveFailureKeepsEverything() the disk is declared after the fixture, so it is destroyed
        // first and the fixture's folder no longer holds a mount when its turn comes.
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {folder_});
    }
    bool mounted() const { return mounted_; }
    QString why() const { return why_; }

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace

// A failed check returns from the test function at once, so the lines below it do not run. That is
// why permissions taken away for a test are given back before the checks on the outcome wherever
// those checks do not need them missing.
class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void unusableCalibrationFileIsReportedAndKept_data()
    {
        QTest::addColumn<QByteArray>("contents");

        // 97 is odd, so i * 97 + 13 modulo 256 passes through all 256 byte values, twice in 512
        // steps: 13, 110, 207, 48 and so on. Control characters, NUL and bytes above 127 all
        // occur.
        QByteArray binary;
        for (int i = 0; i < 512; ++i)
            binary.append(char((i * 97 + 13) & 0xff));
        // The length is given because the literal begins with a NUL; without it the array would
        // end there and nothing would be prepended.
        binary.prepend(QByteArray("\x00\xff\x7f", 3));

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << binary;
        // A number only when read to its end: the factor line is a few characters.
        QTest::newRow("one 10 MB line") << QByteArray("0.") + QByteArray(10 * 1024 * 1024, '1');
        QTest::newRow("not a number") << QByteArray("abc\r\n200\r\n300\r\n");
        QTest::newRow("nan") << QByteArray("nan\r\n200\r\n300\r\n");
        QTest::newRow("two separators") << QByteArray("0.01.965\r\n200\r\n300\r\n");
    }

    void unusableCalibrationFileIsReportedAndKept()
    {
        QFETCH(QByteArray, contents);
        FormFixture f(false);
        // The 10 MB line has the separator of the system's settings.
        if (contents.size() > 1024 * 1024)
            contents[1] = QLocale::system().decimalPoint().at(0).toLatin1();
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("REROR.cal"));
        QVERIFY(WriteBytes(path, contents));
        // An hour back is far beyond the resolution of file times, so even a rewrite with
        // identical bytes would show as a changed time.
        const QDateTime modified = QDateTime::currentDateTime().addSecs(-3600);
        {
            // The block closes the file before the window is made and reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }

        f.make();
        QTRY_COMPARE(f.prompts->errors.size(), 1);
        QVERIFY2(f.prompts->errors[0].contains(path), qPrintable(f.prompts->errors[0]));
        // The message must not quote the file's text at length: in the 10 MB row the offending
        // line alone would be ten million characters.
        QVERIFY(f.prompts->errors[0].size() < 1000);
        // Leaves time for a second message, which QTRY_COMPARE would miss because it stops as soon
        // as the count is 1.
        QTest::qWait(50);
        QCOMPARE(f.prompts->errors.size(), 1);  // exactly one message
        QCOMPARE(f.factorInForce(), 0.01965);
        // Counted again because finding out the factor in force must not bring up another message.
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(Contents(path) == contents);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(Entries(f.folder.path()), (QStringList{QStringLiteral("REROR.cal"), QStringLiteral("factor.txt")}));

        // The window works with the built-in factor: a count of 255 reads 5.01 V.
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\xff\xff\xff\xff", 4)); };
        f.ui().chooseCom(1);
        f.ui().tick();
        QVERIFY2(f.ui().readout(1).startsWith(QStringLiteral("5") + f.form->decimalSeparator()
                                                   + QStringLiteral("01")),
                 qPrintable(f.ui().readout(1)));
    }

    void unreadableCalibrationFile()
    {
        if (RunningAsRoot())
            QSKIP("root reads a file without read permission");
        FormFixture f(false);
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("REROR.cal"));
        // The file itself is valid and its factor differs from the built-in one, so 0.01965 below
        // shows that nothing was taken from it.
        QVERIFY(WriteBytes(path, "0.02500\r\n200\r\n300\r\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        f.make();
        QTRY_COMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->errors[0].contains(path));
        QCOMPARE(f.factorInForce(), 0.01965);
        // Contents() needs read permission again; without it the comparison would see an empty
        // array.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(Contents(path), QByteArray("0.02500\r\n200\r\n300\r\n"));
    }

    void calibrationFileNameTakenByAFolder()
    {
        FormFixture f(false);
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("REROR.cal"));
        QVERIFY(QDir().mkdir(path));
        // With a file inside, the checks below notice if the folder is emptied or replaced, not
        // just whether something of that name is left.
        QVERIFY(WriteBytes(path + QStringLiteral("/inside"), "kept"));
        f.make();
        QTRY_COMPARE(f.prompts->errors.size(), 1);
        QVERIFY2(f.prompts->errors[0].contains(path), qPrintable(f.prompts->errors[0]));
        QTest::qWait(50);
        QCOMPARE(f.prompts->errors.size(), 1);
        QCOMPARE(f.factorInForce(), 0.01965);
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(Entries(path), QStringList{QStringLiteral("inside")});
        QCOMPARE(Contents(path + QStringLiteral("/inside")), QByteArray("kept"));
    }

    void missingCalibrationFileGivesNoMessage_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("folder writable") << false;
        QTest::newRow("folder read-only") << true;
    }

    void missingCalibrationFileGivesNoMessage()
    {
        QFETCH(bool, readOnlyFolder);
        FormFixture f(false);
        const QString folder = QDir::currentPath();
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        f.make();
        QTest::qWait(50);
        // Write access comes back before the first check, so a failing one does not leave a folder
        // that cannot be cleaned up.
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        QCOMPARE(f.factorInForce(), 0.01965);
        QVERIFY2(f.prompts->errors.isEmpty(), qPrintable(f.prompts->errors.join(QLatin1Char('\n'))));
        // Where the folder can be written, the missing file is created with the built-in values,
        // using the system's decimal separator: "0,01965" with a comma, for example. Otherwise it
        // stays missing, and that too passes without a message.
        if (!readOnlyFolder || RunningAsRoot()) {  // root writes into a read-only folder
            const QString sep = QLocale::system().decimalPoint();
            QCOMPARE(Contents(QStringLiteral("REROR.cal")), (QStringLiteral("0") + sep + QStringLiteral("01965\r\n200\r\n300\r\n")).toLatin1());
        } else {
            QVERIFY(!QFileInfo::exists(QStringLiteral("REROR.cal")));
        }
    }

    void badThresholdTextChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* t : {"abc", "", "nan", "inf", "1.2.3", "0x10", " ", "1,2,3", "-", "1e", "5 V"})
            QTest::newRow(t[0] ? t : "(empty)") << QString::fromLatin1(t);
    }

    void badThresholdTextChangesNothing()
    {
        QFETCH(QString, text);
        FormFixture f;
        f.ui().chooseCom(1);
        // The text is quoted exactly as typed, so the empty row expects "" followed by the rest of
        // the message.
        const QString expected = QLatin1Char('"') + text + QStringLiteral("\" is an invalid float");

        // Before any threshold was set, and after both were. The limits in
        // force are shown beside channel 1's readout while an alarm is set.
        const QChar sep = f.form->decimalSeparator();
        // The unarmed pass has to come first: the limits set in the armed pass stay in force, and
        // the HI of 5.00 V seen there also proves that the first pass changed nothing.
        for (bool armed : {false, true}) {
            if (armed) {
                f.prompts->errors.clear();
                // LO alone first: HI is still the built-in 5 V the bad texts left alone.
                f.ui().setLo(QStringLiteral("0.5"));
                QCOMPARE(f.ui().text(Part::AlarmLimits), QStringLiteral("HI 5.00 V\nLO 0.50 V").replace(QLatin1Char('.'), sep));
                f.ui().setHi(QStringLiteral("4.5"));
                QVERIFY(f.prompts->errors.isEmpty());
            }
            const QString limits = f.ui().text(Part::AlarmLimits);
            QCOMPARE(limits, armed ? QStringLiteral("HI 4.50 V\nLO 0.50 V").replace(QLatin1Char('.'), sep) : QString());
            QCOMPARE(f.ui().isShown(Part::AlarmLimits), armed);
            for (bool highAlarm : {true, false}) {
                f.prompts->errors.clear();
                if (highAlarm)
                    f.ui().setHi(text);
                else
                    f.ui().setLo(text);
                QCOMPARE(f.prompts->errors, QStringList{expected});
                QCOMPARE(f.ui().text(Part::AlarmLimits), limits);
                QCOMPARE(f.ui().isShown(Part::AlarmLimits), armed);
            }
        }
    }

    void saveFailureKeepsEverything_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("folder without write access") << QStringLiteral("read-only");
        QTest::newRow("name is a folder") << QStringLiteral("folder");
        QTest::newRow("disk full") << QStringLiteral("full");
    }

    void saveFailureKeepsEverything()
    {
        QFETCH(QString, where);
        constexpr int Records = 32000;
        FormFixture f(false);
        const QString target = f.folder.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        std::unique_ptr<SmallDisk> disk;
        QString path = target + QStringLiteral("/data.txt");
        // 57 bytes a hundred times make 5700, which fits the 64 KiB disk. The run to be saved does
        // not: the CR LF of its 32002 lines alone take 64004 of the 65536 bytes.
        const QByteArray old = QByteArray("Anzahl: 10 Intervall [ms]: 200 Kalibrierfaktor: 0.01965\r\n").repeated(100);

        if (where == QStringLiteral("read-only")) {
            if (RunningAsRoot())
                QSKIP("root writes into a folder without write permission");
            QVERIFY(WriteBytes(path, old));
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else if (where == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(path));
            QVERIFY(WriteBytes(path + QStringLiteral("/inside"), "kept"));
        } else {
            if (!RunningAsRoot())
                QSKIP("mounting a small disk needs root");
            // Mounted before the old file is written, since a mount hides whatever the folder held
            // before.
            disk = std::make_unique<SmallDisk>(target);
            if (!disk->mounted())
                QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs: ") + disk->why()));
            QVERIFY(WriteBytes(path, old));
        }
        // Taken once the obstacle is in place, so the list includes data.txt itself and any
        // addition or loss after the failed save shows.
        const QStringList entriesBefore = Entries(target);
        const QByteArray before = QFileInfo(path).isFile() ? Contents(path) : QByteArray();

        // A whole run of 32000 records, taken through the window.
        f.configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l); };
        f.make();
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        ui.setIntervalMs(10);
        ui.setRecordCount(Records);
        QCOMPARE(ui.text(Part::Milliseconds), QStringLiteral("10"));
        QCOMPARE(ui.text(Part::RecordCount), QStringLiteral("32000"));
        ui.rec();
        // One step for each record; the tick that follows must find the run ended, with REC
        // released and SAVE enabled.
        for (int k = 0; k < Records; ++k)
            ui.captureStep();
        ui.tick();
        QVERIFY(!ui.isChecked(Part::Rec) && ui.isEnabled(Part::Save));
        QCOMPARE(ui.runStatusCount(), Records);

        ui.save(path);
        if (where == QStringLiteral("read-only"))
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));

        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY2(f.prompts->errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(f.prompts->errors[0]));
        QCOMPARE(Entries(target), entriesBefore);  // no partial or temporary file
        if (where == QStringLiteral("folder")) {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(Contents(path + QStringLiteral("/inside")), QByteArray("kept"));
        } else {
            QVERIFY(Contents(path) == before);
        }
        // SAVE has to stay available after the failure, because the run exists only in the window
        // until it is saved elsewhere.
        QVERIFY(ui.isEnabled(Part::Save));
        QVERIFY(!ui.isChecked(Part::Save));

        // Saved again to a good place, the whole run is there as it was taken:
        // record k answered sample command k + 1 (the tick before REC took the first).
        const QString good = f.folder.filePath(QStringLiteral("good.txt"));
        ui.save(good);
        // Still the one message from the failed attempt: the second save added none.
        QCOMPARE(f.prompts->errors.size(), 1);
        const lumetra::Parsed<QStringList> read = CrLfLines(good);
        QVERIFY2(read, qPrintable(read.why()));
        const QStringList& lines = read.value();
        QCOMPARE(lines.size(), Records + 2);  // 32002 lines, each ended by CR LF
        const QChar sep = w.decimalSeparator();
        QCOMPARE(lines[0], QStringLiteral("Anzahl: 32000 Intervall [ms]: 10 Kalibrierfaktor: 0") + sep + QStringLiteral("01965"));
        for (int i = 1; i <= Records; ++i) {
            // Record 1 answers command 2 and holds 2, 3, 4, 5; record 255 answers command 256 and
            // wraps to 0, 1, 2, 3. The header is lines[0] and record 0 is lines[1], so record i is
            // at index i + 1, which is line i + 2 of the file.
            const std::array<int, 4> counting{(i + 1) % 256, (i + 2) % 256, (i + 3) % 256, (i + 4) % 256};
            const QString expected = ExpectedRecordLine(i, counting, 0.01965, sep);
            if (lines[i + 1] != expected)
                QFAIL(qPrintable(QStringLiteral("line %1 is \"%2\", expected \"%3\"")
                                     .arg(i + 2).arg(lines[i + 1], expected)));
        }
        // With the size checked above, this shows that the file ends with record 32000 and nothing
        // follows it.
        QVERIFY(lines[Records + 1].startsWith("32000; "));
    }
};

QTEST_MAIN(BadInputTest)
#include "tst_app_bad_input.moc"
