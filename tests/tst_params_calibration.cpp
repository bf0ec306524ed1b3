// The calibration factor: its file at start, the trimming steps and storing.
#include "calibration_file.h"
#include "number_format.h"

#include "folders.h"

#include <QtTest>

#include <memory>

using namespace lumetra;

// Tests the path of the calibration factor from text to file and back: ParseFactor and
// CalibrationFileContents on their own, then LoadCalibration, CalibrationClick and SaveCalibration
// on a real file in a temporary folder. The decimal separator is passed in as an argument, so both
// regional conventions run on one machine. The file checked here has three lines ending in CR LF:
// factor with five decimals, interval in milliseconds, record count. Failure cases also check that
// what was on disk before is still there afterwards.
class TestParamsCalibration : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name before each test function and again before each data row,
    // so no row sees the factor, knob position or files of the one before.
    void init();

    // Qt Test pairs a table with its test by name: the slot ending in _data must carry the exact
    // name of the test. Rename one without the other and QFETCH finds no column.
    void fileContents_data();
    void fileContents();
    void parseFactor_data();
    void parseFactor();

    void missingFileIsCreated_data();
    void missingFileIsCreated();
    void onlyTheFirstLineIsApplied_data();
    void onlyTheFirstLineIsApplied();
    void unusableFirstLineKeepsFactorAndFile_data();
    void unusableFirstLineKeepsFactorAndFile();
    void hugeSingleLineIsNotANumber();
    void folderByThatNameIsLeftAlone();
    void unreadableFileIsLeftAlone();
    void missingFileThatCannotBeCreated();
    void missingFileInReadOnlyFolder();

    void clicksStepTheFactor_data();
    void clicksStepTheFactor();
    void threeStepsDownThenStore();
    void storeWithIntervalInSeconds();
    void storedFactorReadsBack_data();
    void storedFactorReadsBack();
    void storeReplacesExistingFile();
    void storeFailureNamesFileAndReason_data();
    void storeFailureNamesFileAndReason();
    void storeIntoReadOnlyFolder();

private:
    // State and folder are replaced by init(). The temporary folder is deleted with its contents
    // when its pointer is reset, so a test must leave it writable.
    std::unique_ptr<ModuleState> state_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Needs dir_, so it can be called only after init() has run.
    QString calPath() const { return dir_->filePath(CalibrationFileName); }
};

void TestParamsCalibration::init()
{
    state_ = std::make_unique<ModuleState>();
    dir_ = std::make_unique<QTemporaryDir>();
    // A failed check here makes Qt Test skip the test itself, so the bodies can rely on an
    // existing folder.
    QVERIFY(dir_->isValid());
}

// The separator changes only the factor's line. The factor is rounded to five decimals, so
// 0.0196512345 is written as 0.01965, and trailing zeros stay, so 0.0195 becomes 0.01950. An
// interval kept in seconds leaves 0 in the second line.
void TestParamsCalibration::fileContents_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("count");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("built-in, point") << 0.01965 << 200 << 300 << QChar('.')
                                     << QByteArray("0.01965\r\n200\r\n300\r\n");
    QTest::newRow("built-in, comma") << 0.01965 << 200 << 300 << QChar(',')
                                     << QByteArray("0,01965\r\n200\r\n300\r\n");
    QTest::newRow("more decimals rounded") << 0.0196512345 << 990 << 32000 << QChar(',')
                                           << QByteArray("0,01965\r\n990\r\n32000\r\n");
    QTest::newRow("interval in seconds") << 0.0195 << 0 << 10 << QChar('.')
                                         << QByteArray("0.01950\r\n0\r\n10\r\n");
}

void TestParamsCalibration::fileContents()
{
    QFETCH(double, factor);
    QFETCH(int, ms);
    QFETCH(int, count);
    QFETCH(QChar, sep);
    QFETCH(QByteArray, expected);
    state_->calibration.CalFactor = factor;
    state_->interval.IntervalMs = ms;
    state_->interval.RecordCount = count;
    QCOMPARE(CalibrationFileContents(*state_, sep), expected);
}

// Accepted is an optional sign, digits and at most one separator, with blanks allowed only around
// the whole. The value column counts only where ok is true; the 0.0 in the other rows is a filler
// that parseFactor() does not compare.
void TestParamsCalibration::parseFactor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // Either separator, whatever the system's own is.
    QTest::newRow("point") << "0.01965" << true << 0.01965;
    QTest::newRow("comma") << "0,01965" << true << 0.01965;
    QTest::newRow("blanks around") << " \t0,02 " << true << 0.02;
    QTest::newRow("integer") << "1" << true << 1.0;
    QTest::newRow("signs") << "-0,5" << true << -0.5;
    QTest::newRow("plus") << "+0.5" << true << 0.5;
    QTest::newRow("no leading digit, comma") << ",5" << true << 0.5;
    QTest::newRow("no leading digit, point") << ".5" << true << 0.5;
    QTest::newRow("no trailing digit") << "5," << true << 5.0;
    QTest::newRow("many decimals") << "0.0196512345" << true << 0.0196512345;

    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("words") << "abc" << false << 0.0;
    QTest::newRow("two commas") << "0,01,5" << false << 0.0;
    QTest::newRow("two points") << "0.01.5" << false << 0.0;
    QTest::newRow("point and comma") << "0.01,5" << false << 0.0;
    QTest::newRow("separator alone") << "," << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    // A general number parser would take this as 0.01; the factor's own format has no exponent.
    QTest::newRow("exponent") << "1e-2" << false << 0.0;
    QTest::newRow("trailing garbage") << "0,0196x" << false << 0.0;
    QTest::newRow("inner blank") << "0, 5" << false << 0.0;
    // No thousands separators, in either convention.
    QTest::newRow("German thousands group") << "1.000,5" << false << 0.0;
    QTest::newRow("English thousands group") << "1,000.5" << false << 0.0;
    QTest::newRow("blank as thousands group") << "1 000,5" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    // A 1 followed by 400 zeros is well formed but beyond the range of a double, which ends near
    // 1.8e308. It has to be refused, not turned into infinity.
    QTest::newRow("overflow") << (QStringLiteral("1") + QString(400, QLatin1Char('0'))) << false << 0.0;
}

void TestParamsCalibration::parseFactor()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const Parsed<double> parsed = ParseFactor(text);
    QCOMPARE(bool(parsed), ok);
    // A refused text must carry a reason, because the callers show why() to the user or in the
    // test log.
    if (ok)
        QCOMPARE(parsed.value(), value);
    else
        QVERIFY(!parsed.why().isEmpty());
}

void TestParamsCalibration::missingFileIsCreated_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("point") << QChar('.') << QByteArray("0.01965\r\n200\r\n300\r\n");
    QTest::newRow("comma") << QChar(',') << QByteArray("0,01965\r\n200\r\n300\r\n");
}

// A first start without a file writes one from the state's start values and reports created. The
// factor is returned and applied as well, so the caller needs no second load.
void TestParamsCalibration::missingFileIsCreated()
{
    QFETCH(QChar, sep);
    QFETCH(QByteArray, expected);

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, sep);
    QVERIFY(load.created);
    QVERIFY2(load.factor, qPrintable(load.factor.why()));
    QCOMPARE(load.factor.value(), 0.01965);
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    QCOMPARE(ReadAll(calPath()), expected);
    // The exact listing also shows that no temporary file stays behind after the write.
    QCOMPARE(Entries(dir_->path()), QStringList{CalibrationFileName});
    // A full-scale count reads 5.01 V with it.
    QCOMPARE(FormatFixed(255 * state_->calibration.CalFactor, 2, sep), QStringLiteral("5") + sep + "01");

    // The next start finds the file and does not write it again.
    ModuleState next;
    // A fresh state stands in for a restarted program. created must be false now, since it tells a
    // newly written file from one that was found.
    const CalibrationLoad again = LoadCalibration(calPath(), next, sep);
    QVERIFY(!again.created);
    QVERIFY2(again.factor, qPrintable(again.factor.why()));
    QCOMPARE(next.calibration.CalFactor, 0.01965);
}

void TestParamsCalibration::onlyTheFirstLineIsApplied_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<double>("factor");

    QTest::newRow("CR LF") << QByteArray("0,02000\r\n50\r\n1000\r\n") << QChar(',') << 0.02;
    QTest::newRow("LF only") << QByteArray("0.02100\n50\n1000\n") << QChar('.') << 0.021;
    // A lone CR must end the line too. Otherwise the first line would run on into 50 and 1000 and
    // would not be a number.
    QTest::newRow("CR only") << QByteArray("0.02200\r50\r1000\r") << QChar('.') << 0.022;
    QTest::newRow("one line, no line end") << QByteArray("0,01900") << QChar(',') << 0.019;
    QTest::newRow("hand-edited decimals") << QByteArray("0.0196512345\r\n") << QChar('.')
                                          << 0.0196512345;
    QTest::newRow("blanks around") << QByteArray("  0,01800 \r\n") << QChar(',') << 0.018;
    // Written under one regional setting, read under the other.
    QTest::newRow("comma file, point system") << QByteArray("0,01965\r\n200\r\n300\r\n") << QChar('.') << 0.01965;
    QTest::newRow("point file, comma system") << QByteArray("0.01965\r\n200\r\n300\r\n") << QChar(',') << 0.01965;
}

// Lines two and three are written for the reader of the file but not loaded: the file may say 50
// and 1000, and the state keeps its 200 and 300. Loading also leaves the bytes alone, so a file
// with the other separator or more decimals is not normalised.
void TestParamsCalibration::onlyTheFirstLineIsApplied()
{
    QFETCH(QByteArray, contents);
    QFETCH(QChar, sep);
    QFETCH(double, factor);
    QVERIFY(WriteBytes(calPath(), contents));

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, sep);
    QVERIFY(!load.created);
    QVERIFY2(load.factor, qPrintable(load.factor.why()));
    QCOMPARE(load.factor.value(), factor);
    QCOMPARE(state_->calibration.CalFactor, factor);
    QCOMPARE(state_->interval.IntervalMs, 200);
    QCOMPARE(state_->interval.RecordCount, 300);
    QCOMPARE(ReadAll(calPath()), contents);
}

// Each row gives the file, the text reported back as unusable and the reason. An empty first line
// has its own reason and is not skipped in favour of the next line, even where that one holds
// 0.02.
void TestParamsCalibration::unusableFirstLineKeepsFactorAndFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason");

    const QString empty = QStringLiteral("die erste Zeile ist leer");
    const QString notNumber = QStringLiteral("die erste Zeile ist keine Zahl");
    QTest::newRow("empty file") << QByteArray() << QChar('.') << QString() << empty;
    QTest::newRow("empty first line") << QByteArray("\r\n0.02\r\n") << QChar('.') << QString() << empty;
    QTest::newRow("words") << QByteArray("Faktor\r\n200\r\n300\r\n") << QChar('.') << "Faktor"
                           << notNumber;
    QTest::newRow("thousands group") << QByteArray("1.000,5\r\n200\r\n300\r\n") << QChar(',') << "1.000,5"
                                     << notNumber;
    QTest::newRow("separator and blank") << QByteArray("0, 02\r\n") << QChar('.') << "0, 02" << notNumber;
    // The length is given because the fourth byte is a NUL, which would otherwise end the literal
    // early. The control bytes, the invalid 0xFF and the NUL each come back as U+FFFD, so the text
    // can be displayed.
    QTest::newRow("binary") << QByteArray("\x01\x02\xff\x00z", 5) << QChar('.')
                            << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz") << notNumber;
    // 100 characters are cut to the first 60 plus an ellipsis, 61 in total.
    QTest::newRow("long text shortened")
        << (QByteArray(100, 'x') + "\r\n") << QChar('.')
        << (QString(60, QLatin1Char('x')) + QChar(0x2026)) << notNumber;
}

// An unusable file is neither applied nor overwritten with defaults: the state keeps 0.01965 and
// the user can still repair the text by hand.
void TestParamsCalibration::unusableFirstLineKeepsFactorAndFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QChar, sep);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    QVERIFY(WriteBytes(calPath(), contents));

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, sep);
    QVERIFY(!load.factor);
    QVERIFY(!load.created);
    QCOMPARE(load.unusableText, shown);
    QCOMPARE(load.factor.why(), reason);
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    QCOMPARE(ReadAll(calPath()), contents);
}

void TestParamsCalibration::hugeSingleLineIsNotANumber()
{
    // Ten megabytes of digits without a line end: not read whole, not a factor.
    const QByteArray contents = "0." + QByteArray(10 * 1024 * 1024, '1');
    QVERIFY(WriteBytes(calPath(), contents));

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, QChar('.'));
    QVERIFY(!load.factor);
    // The limit of 60 characters counts the leading "0.", so 58 ones are left before the ellipsis.
    QCOMPARE(load.unusableText, QStringLiteral("0.") + QString(58, QLatin1Char('1')) + QChar(0x2026));
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    // Comparing the size is enough to show that the file was not replaced by a short three-line
    // one, and it avoids reading the ten megabytes back.
    QCOMPARE(QFileInfo(calPath()).size(), qint64(contents.size()));
}

// A folder in the file's place is something that exists but cannot be read, so it must not be
// treated as a missing file. The file inside would reveal a folder that was removed and made anew.
void TestParamsCalibration::folderByThatNameIsLeftAlone()
{
    QVERIFY(QDir(dir_->path()).mkdir(CalibrationFileName));
    QVERIFY(WriteBytes(calPath() + QStringLiteral("/inside.txt"), "keep"));

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, QChar('.'));
    QVERIFY(!load.factor);
    QVERIFY(!load.created);
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    QVERIFY(QFileInfo(calPath()).isDir());
    QCOMPARE(ReadAll(calPath() + QStringLiteral("/inside.txt")), QByteArray("keep"));
}

// Tells "cannot be read" from "does not exist". If the two were mixed up, the load would write the
// built-in 0.01965 over a stored calibration of 0.02500.
void TestParamsCalibration::unreadableFileIsLeftAlone()
{
    const QByteArray contents("0.02500\r\n200\r\n300\r\n");
    QVERIFY(WriteBytes(calPath(), contents));
    QVERIFY(QFile::setPermissions(calPath(), QFile::WriteOwner));
    // QVERIFY, QCOMPARE and QSKIP leave the function with a return, so the permissions are put
    // back by a guard and not by a last statement.
    const auto restore = qScopeGuard([this] {
        QFile::setPermissions(calPath(), QFile::ReadOwner | QFile::WriteOwner);
    });
    {
        // The probe finds out whether the permission bits have any effect on this process. Its
        // block closes the file again before the load.
        QFile probe(calPath());
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("Permission bits do not stop this process from reading (running as root)");
    }

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, QChar('.'));
    QVERIFY(!load.factor);
    QVERIFY(!load.created);
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    // The permissions have to come back before the comparison, since ReadAll could not open the
    // file either.
    QFile::setPermissions(calPath(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(ReadAll(calPath()), contents);
}

void TestParamsCalibration::missingFileThatCannotBeCreated()
{
    // A folder that cannot exist because its name is a regular file.
    QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("file.txt")), "x"));
    const QString path = dir_->filePath(QStringLiteral("file.txt/") + CalibrationFileName);
    // More decimals than the file can hold, so the checks can tell a rounded factor from an
    // untouched one. QCOMPARE on doubles tolerates only a relative difference of about 1e-12,
    // while these two differ by about 6e-5.
    state_->calibration.CalFactor = 0.0196512345;

    const CalibrationLoad load = LoadCalibration(path, *state_, QChar(','));
    QVERIFY(!load.created);
    // The built-in factor as the file would have held it.
    QCOMPARE(load.factor.value(), 0.01965);
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("file.txt")});
}

// A failed write does not fail the load: the built-in factor is still returned and applied, and
// only created stays false.
void TestParamsCalibration::missingFileInReadOnlyFolder()
{
    // Set up before the folder is locked, so it also runs on the skip below. QTemporaryDir could
    // not delete entries from a folder without write permission.
    const auto restore = qScopeGuard([this] { QFile::setPermissions(dir_->path(), WritableFolder); });
    if (!MakeReadOnly(dir_->path()))
        QSKIP("Permission bits do not stop this process from writing (running as root); "
              "missingFileThatCannotBeCreated covers the failure");

    const CalibrationLoad load = LoadCalibration(calPath(), *state_, QChar('.'));
    QVERIFY(!load.created);
    QVERIFY2(load.factor, qPrintable(load.factor.why()));
    QCOMPARE(state_->calibration.CalFactor, 0.01965);
    QVERIFY(Entries(dir_->path()).isEmpty());
}

// The knob starts at 100, and one position is worth 0.00005. The 100 steps to either end therefore
// change the factor by 0.005, from 0.01965 to 0.01465 or 0.02465.
void TestParamsCalibration::clicksStepTheFactor_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<int>("lastPosition");

    QTest::newRow("one up") << QList<int>{101} << "0.01970" << 101;
    QTest::newRow("one down") << QList<int>{99} << "0.01960" << 99;
    // Two steps down and three up leave one step up, 0.01970. The direction follows from comparing
    // each position with the last one.
    QTest::newRow("down and back") << QList<int>{99, 98, 99, 100, 101} << "0.01970" << 101;
    QList<int> toBottom;
    for (int p = 99; p >= CalibrationMinPosition; --p)
        toBottom << p;
    QTest::newRow("to the lower end") << toBottom << "0.01465" << 0;
    // Further clicks at the end report position 0 again. An unchanged position must not move the
    // factor, or it would drift past the range of the knob.
    QTest::newRow("clicks at the lower end") << (toBottom + QList<int>{0, 0, 0}) << "0.01465" << 0;
    QList<int> toTop;
    for (int p = 101; p <= CalibrationMaxPosition; ++p)
        toTop << p;
    QTest::newRow("to the upper end") << toTop << "0.02465" << 200;
    // The two repeats of 200 change nothing; the move to 199 takes one step off, 0.02465 to
    // 0.02460.
    QTest::newRow("clicks at the upper end then down")
        << (toTop + QList<int>{200, 200, 199}) << "0.02460" << 199;
}

void TestParamsCalibration::clicksStepTheFactor()
{
    QFETCH(QList<int>, positions);
    QFETCH(QString, factor);
    QFETCH(int, lastPosition);
    for (int p : positions)
        CalibrationClick(state_->calibration, p);
    // Compared as text with five decimals, the precision of the file, so a tiny binary remainder
    // from a hundred steps does not matter.
    QCOMPARE(FormatFixed(state_->calibration.CalFactor, 5, QChar('.')), factor);
    QCOMPARE(state_->calibration.LastCalPosition, lastPosition);
}

// Three steps down take 0.00015 off 0.01965 and give 0.01950. The second save shows that the
// separator belongs to the call and is not remembered from the first.
void TestParamsCalibration::threeStepsDownThenStore()
{
    for (int p : {99, 98, 97})
        CalibrationClick(state_->calibration, p);
    QCOMPARE(state_->calibration.LastCalPosition, 97);
    VERIFY_WRITTEN(SaveCalibration(calPath(), *state_, QChar(',')));
    QCOMPARE(ReadAll(calPath()), QByteArray("0,01950\r\n200\r\n300\r\n"));
    VERIFY_WRITTEN(SaveCalibration(calPath(), *state_, QChar('.')));
    QCOMPARE(ReadAll(calPath()), QByteArray("0.01950\r\n200\r\n300\r\n"));
}

void TestParamsCalibration::storeWithIntervalInSeconds()
{
    state_->interval.IntervalMs = 0;
    state_->interval.IntervalSec = 1;
    state_->interval.RecordCount = 1000;
    VERIFY_WRITTEN(SaveCalibration(calPath(), *state_, QChar('.')));
    // Three lines that each end in CR LF split into four parts at LF: the last part is empty, and
    // the others keep their CR. The 1 in IntervalSec appears nowhere in the file.
    const QList<QByteArray> lines = ReadAll(calPath()).split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QByteArray("0\r"));
    QCOMPARE(lines.at(2), QByteArray("1000\r"));
}

void TestParamsCalibration::storedFactorReadsBack_data()
{
    QTest::addColumn<QChar>("writtenWith");
    QTest::addColumn<QChar>("readWith");
    QTest::newRow("comma, read with comma") << QChar(',') << QChar(',');
    QTest::newRow("point, read with point") << QChar('.') << QChar('.');
    // A change of regional settings between two starts keeps the calibration.
    QTest::newRow("comma, read with point") << QChar(',') << QChar('.');
    QTest::newRow("point, read with comma") << QChar('.') << QChar(',');
}

void TestParamsCalibration::storedFactorReadsBack()
{
    QFETCH(QChar, writtenWith);
    QFETCH(QChar, readWith);
    // 37 steps up: 0.01965 + 37 × 0.00005 = 0.02150.
    for (int p = 101; p <= 137; ++p)
        CalibrationClick(state_->calibration, p);
    VERIFY_WRITTEN(SaveCalibration(calPath(), *state_, writtenWith));
    // Seven characters are the whole factor, one digit, the separator and five decimals.
    QCOMPARE(ReadAll(calPath()).left(7), (QStringLiteral("0") + writtenWith + QStringLiteral("02150")).toLatin1());

    ModuleState next;
    const CalibrationLoad load = LoadCalibration(calPath(), next, readWith);
    QVERIFY2(load.factor, qPrintable(load.factor.why()));
    QVERIFY(!load.created);
    QCOMPARE(next.calibration.CalFactor, 0.0215);
    // Stored again, it takes the separator in force now.
    VERIFY_WRITTEN(SaveCalibration(calPath(), next, readWith));
    QCOMPARE(ReadAll(calPath()), (QStringLiteral("0") + readWith + QStringLiteral("02150\r\n200\r\n300\r\n")).toLatin1());
}

void TestParamsCalibration::storeReplacesExistingFile()
{
    // One line longer than what is saved, so anything left over from the old contents would show
    // up in the comparison.
    QVERIFY(WriteBytes(calPath(), QByteArray("0.03000\r\n10\r\n10\r\nextra line\r\n")));
    VERIFY_WRITTEN(SaveCalibration(calPath(), *state_, QChar('.')));
    QCOMPARE(ReadAll(calPath()), QByteArray("0.01965\r\n200\r\n300\r\n"));
    QCOMPARE(Entries(dir_->path()), QStringList{CalibrationFileName});
}

void TestParamsCalibration::storeFailureNamesFileAndReason_data()
{
    QTest::addColumn<bool>("underRegularFile");
    QTest::newRow("folder is a regular file") << true;
    QTest::newRow("name is a folder") << false;
}

// Both targets make the save fail without relying on permission bits, so this test also works for
// root. The message has to name the path in the platform's own notation, followed by a reason.
void TestParamsCalibration::storeFailureNamesFileAndReason()
{
    QFETCH(bool, underRegularFile);
    QString path;
    if (underRegularFile) {
        QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("file.txt")), "x"));
        path = dir_->filePath(QStringLiteral("file.txt/") + CalibrationFileName);
    } else {
        QVERIFY(QDir(dir_->path()).mkdir(CalibrationFileName));
        path = calPath();
    }
    // Taken after the obstacle has been set up, so the later comparison shows only what the save
    // itself left behind.
    const QStringList before = Entries(dir_->path());

    const Outcome saved = SaveCalibration(path, *state_, QChar('.'));
    QVERIFY(!saved.ok());
    const QString& error = saved.why();
    const QString head = QDir::toNativeSeparators(path) + QStringLiteral(" kann nicht geschrieben werden: ");
    QVERIFY2(error.startsWith(head), qPrintable(error));
    // The wording of the reason depends on the system, so only its presence is checked: more than
    // two characters after the fixed part.
    QVERIFY2(error.size() > head.size() + 2, qPrintable(error));
    QCOMPARE(Entries(dir_->path()), before);
    if (underRegularFile)
        QCOMPARE(ReadAll(dir_->filePath(QStringLiteral("file.txt"))), QByteArray("x"));
    else
        QVERIFY(QFileInfo(path).isDir());
}

// It is the folder that is locked. Replacing a file by a newly written one needs write permission
// there, so the save must fail and the old three lines must survive whole.
void TestParamsCalibration::storeIntoReadOnlyFolder()
{
    const QByteArray old("0.03000\r\n10\r\n10\r\n");
    QVERIFY(WriteBytes(calPath(), old));
    const auto restore = qScopeGuard([this] { QFile::setPermissions(dir_->path(), WritableFolder); });
    if (!MakeReadOnly(dir_->path()))
        QSKIP("Permission bits do not stop this process from writing (running as root); "
              "storeFailureNamesFileAndReason covers the failure");

    const Outcome saved = SaveCalibration(calPath(), *state_, QChar('.'));
    QVERIFY2(saved.why().startsWith(QDir::toNativeSeparators(calPath()) + QStringLiteral(" kann nicht geschrieben werden: ")),
             qPrintable(saved.why()));
    QCOMPARE(ReadAll(calPath()), old);
    QCOMPARE(Entries(dir_->path()), QStringList{CalibrationFileName});
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestParamsCalibration)
#include "tst_params_calibration.moc"
