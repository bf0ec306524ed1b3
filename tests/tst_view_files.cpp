// The run view's files: a CSV export opens again as the run it came from
// (both conventions, either separator, a temperature scale, a trigger, send
// times, a factor of its own), in the main window and for comparing; an
// export that is not one says why with its line; the save dialogs start in
// the last folder of their kind with a name from the run.
#include "csv_export.h"
#include "csv_import.h"
#include "data_file_run.h"
#include "form_fixture.h"
#include "lab_sheet_texts.h"
#include "run_view_window.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumetra;

namespace {

// Points at a folder that main owns on its stack, so it is valid while the tests run and must not
// be deleted here.
QTemporaryDir* home = nullptr;  // HOME for the whole test, with Documents in it

// An aggregate, so the table rows fill it by position and leave out what they don't need:
// RunShape{Unit::Celsius50, 2000000} keeps the factor 0.01965, no trigger and the send times.
// Reordering the fields changes the meaning of those rows.
struct RunShape {
    Unit unit = Unit::Volt;
    std::int64_t intervalUs = 10000;
    double factor = 0.01965;
    // Record number of the trigger; with 0, Shape sets no condition text.
    int trigger = 0;
    bool sendTimes = true;
};

}  // namespace

// QFETCH and addColumn need the type known to Qt's meta-type system. The macro specialises a Qt
// template and has to stand at global scope, which is why the unnamed namespace is closed before
// it and opened again after it.
Q_DECLARE_METATYPE(RunShape)

namespace {

// 120 records whose channels climb at different rates, records 50 and 51
// without a whole reply, record 7's period without a command.
ViewedRun Shape(const RunShape& shape)
{
    ViewedRun run;
    run.calFactor = shape.factor;
    run.unit = shape.unit;
    run.plannedIntervalUs = shape.intervalUs;
    run.triggerRecord = shape.trigger;
    if (shape.trigger > 0)
        run.triggerCondition = QStringLiteral("CH1 steigt über 2,50 V");
    for (int k = 1; k <= 120; ++k) {
        // The codes stay within a byte up to the last record: k = 120 gives 240, 135, 1 and 255.
        // Channel 4 jumps from 0 to 255 after record 1, so both ends of the code range go through
        // the export.
        run.records.push_back(SampleRecord{std::uint8_t(2 * k), std::uint8_t(255 - k), std::uint8_t(k % 17),
                                           std::uint8_t(k == 1 ? 0 : 255)});
        run.whole.push_back(k != 50 && k != 51);
        // The list of send times has either one entry per record or none. Record 10 at 10 ms is
        // sent at 100000 + 137 + 0 µs: a fixed lag plus 0 to 4 µs of jitter, so measured and
        // planned times differ.
        if (shape.sendTimes)
            run.measuredUs.push_back(k == 7 ? NoSentTime : k * shape.intervalUs + 137 + k % 5);
    }
    return run;
}

QByteArray Export(const ViewedRun& run, CsvConvention convention, QChar sep)
{
    return CsvBytes(run, convention, sep);
}

// Gives the path back so that calls can be nested, or an empty string if the file could not be
// opened or written. The file is closed on return, before the path is used to read it.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A run view whose dialogs are answered from the fields here: set answer or toOpen before calling
// the window, look at asked or openedIn afterwards. The seams capture this, so a View has to stay
// where it was constructed.
struct View {
    QList<SaveRequest> asked;
    // Left at its default, it counts as a cancelled dialog.
    SaveChoice answer;
    QString toOpen;
    QString openedIn;
    std::unique_ptr<RunViewWindow> window;
    explicit View(ViewedRun run)
    {
        ViewSeams seams;
        seams.askSaveFile = [this](QWidget*, const SaveRequest& request) {
            asked << request;
            return answer;
        };
        seams.askOpenFile = [this](QWidget*, const QString&, const QString& folder) {
            openedIn = folder;
            return toOpen;
        };
        // QFAIL returns from the lambda alone: the test is marked as failed, but the window's code
        // goes on after the message.
        seams.showError = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
        window = std::make_unique<RunViewWindow>(std::move(run), QLatin1Char(','), seams);
        // The unique_ptr owns the window. If closing it deleted it as well, it would be deleted
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

}  // namespace

class TestViewFiles : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // it added.
    void exportOpensAgain_data();
    void exportOpensAgain();
    void exportWithAHeadBlock();
    void notAnExportSaysWhy_data();
    void notAnExportSaysWhy();
    void exportComparedInTheView();
    void exportOpenedInTheMainWindow();
    void suggestedNames_data();
    void suggestedNames();
    void dialogsRememberTheirFolders();
};

void TestViewFiles::exportOpensAgain_data()
{
    QTest::addColumn<RunShape>("shape");
    QTest::addColumn<int>("convention");
    QTest::addColumn<QChar>("sep");
    // The convention travels through the table as an int, so the enum needs no meta-type
    // declaration; exportOpensAgain casts it back.
    const int semicolon = int(CsvConvention::SemicolonRegional);
    const int comma = int(CsvConvention::CommaPoint);
    QTest::newRow("volts, German") << RunShape{} << semicolon << QChar(',');
    QTest::newRow("volts, English") << RunShape{} << semicolon << QChar('.');
    QTest::newRow("volts, commas") << RunShape{} << comma << QChar(',');
    QTest::newRow("50 °C, 2 s") << RunShape{Unit::Celsius50, 2000000} << semicolon << QChar(',');
    QTest::newRow("100 °C, commas") << RunShape{Unit::Celsius100, 10000} << comma << QChar(',');
    // The factor is the default one, spelled out because the trigger comes after it in the
    // aggregate.
    QTest::newRow("trigger at record 11") << RunShape{Unit::Volt, 10000, 0.01965, 11} << semicolon << QChar(',');
    QTest::newRow("no send times") << RunShape{Unit::Volt, 200000, 0.01965, 0, false} << semicolon << QChar(',');
    QTest::newRow("a factor of its own") << RunShape{Unit::Volt, 10000, 0.02103} << semicolon << QChar(',');
}

void TestViewFiles::exportOpensAgain()
{
    QFETCH(RunShape, shape);
    QFETCH(int, convention);
    QFETCH(QChar, sep);
    const ViewedRun run = Shape(shape);
    const QByteArray bytes = Export(run, CsvConvention(convention), sep);
    QVERIFY(LooksLikeCsvExport(bytes));
    // The calibration in force first, the built-in factor after it.
    const Parsed<Run> read = ReadCsvExport(bytes, CsvFactors(shape.factor), 1797512589000);
    // Line and reason go into the message, so a failing row shows where the reader stopped.
    QVERIFY2(read, qPrintable(QStringLiteral("line %1: %2").arg(read.line()).arg(read.why())));
    const ViewedRun again = ViewedRunOf(read.value());
    QCOMPARE(again.count(), run.count());
    for (int i = 0; i < run.count(); ++i) {
        const SampleRecord& a = again.records[std::size_t(i)];
        const SampleRecord& b = run.records[std::size_t(i)];
        // The index in the message counts from 0: 49 stands for record 50.
        QVERIFY2(a.Ch1 == b.Ch1 && a.Ch2 == b.Ch2 && a.Ch3 == b.Ch3 && a.Ch4 == b.Ch4, qPrintable(QString::number(i)));
    }
    QCOMPARE(again.whole, run.whole);
    QCOMPARE(again.plannedIntervalUs, run.plannedIntervalUs);
    QCOMPARE(again.unit, run.unit);
    // The reader is handed candidate factors and finds the one that fits the voltages, so this
    // checks its choice and not just a number copied from the file.
    QCOMPARE(again.calFactor, run.calFactor);
    QCOMPARE(again.triggerRecord, run.triggerRecord);
    // Checks just that send times are there or not. What else the file carries is covered by the
    // comparison of the bytes below.
    QCOMPARE(KeptSendTimes(again), shape.sendTimes);
    // Exported again, the same file.
    QCOMPARE(Export(again, CsvConvention(convention), sep), bytes);
}

void TestViewFiles::exportWithAHeadBlock()
{
    // Notes before the heading (a name, a note) are passed over.
    const ViewedRun run = Shape({});
    QByteArray bytes = Export(run, CsvConvention::SemicolonRegional, QChar(','));
    // The notes go in behind the first three bytes, which stay at the start of the file. The
    // second note has a semicolon inside quotes, which must not count as a field separator.
    bytes.insert(3, "Name;Versuch 3\r\nNotiz;\"Kondensator; 100 µF\"\r\n\r\n");
    const Parsed<Run> read = ReadCsvExport(bytes, CsvFactors(0.01965));
    QVERIFY2(read, qPrintable(read.why()));
    QCOMPARE(read.value().count(), 120);
}

void TestViewFiles::notAnExportSaysWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("why");
    // Each row below but the first damages one thing in this good export. If a replace found no
    // match, the export would stay good and the row would fail, because reading it succeeds.
    const QByteArray good = Export(Shape({}), CsvConvention::SemicolonRegional, QChar(','));
    QTest::newRow("a list") << QByteArray("Einkaufsliste\r\n") << 1 << QStringLiteral("Kopfzeile eines Exports");
    QByteArray overlay = good;
    overlay.replace("CH1 [V];CH2 [V]", "Messung 1 CH1 [V];Messung 1 CH2 [V]");
    QTest::newRow("all runs side by side") << overlay << 1 << QStringLiteral("nicht die eines Exports einer Messung");
    QByteArray cut = good;
    cut.replace("0,100;", "0,100;;");
    QTest::newRow("a field too many") << cut << 11 << QStringLiteral("nicht 7 Felder");
    QByteArray late = good;
    late.replace("\r\n0,300;", "\r\n0,310;");
    QTest::newRow("a time off the interval") << late << 31 << QStringLiteral("passt nicht zum Intervall");
    QByteArray wrong = good;
    // Record 1 has code 2, and 2 · 0.01965 = 0.0393 is written as 0,04. Code 3 gives 0.05895,
    // written as 0,06, so 0,05 falls between two codes.
    wrong.replace(";0,04;", ";0,05;");  // record 1's channel 1: no reading gives 0,05 V
    QTest::newRow("no factor fits") << wrong << 2 << QStringLiteral("keinem der Kalibrierfaktoren 0,01965");
}

void TestViewFiles::notAnExportSaysWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, why);
    const Parsed<Run> read = ReadCsvExport(bytes, CsvFactors(0.01965));
    QVERIFY(!read);
    QCOMPARE(read.line(), line);
    QVERIFY2(read.why().contains(why), qPrintable(read.why()));
}

void TestViewFiles::exportComparedInTheView()
{
    QTemporaryDir dir;
    ViewedRun other = Shape({Unit::Volt, 10000, 0.02103});
    View v(Shape({Unit::Volt, 10000, 0.02103}));
    v.toOpen = WriteFile(dir.filePath(QStringLiteral("other.csv")), Export(other, CsvConvention::CommaPoint, QChar(',')));
    // Asks through the askOpenFile seam, gets toOpen and reads that file in beside the run shown.
    v.window->addDataFile();
    QCOMPARE(v.window->runCount(), 2);
    QCOMPARE(v.window->runAt(1).count(), 120);
    QCOMPARE(v.window->runAt(1).calFactor, 0.02103);  // the factor of the run shown fits it
    // Index 9 is record 10, whose channel 1 has code 2 · 10.
    QCOMPARE(v.window->runAt(1).records[9].Ch1, 20);
    // The data files' dialog starts where the last data file was chosen.
    v.window->addDataFile();
    // The second call overwrote openedIn, so this is the folder offered after the first file was
    // chosen.
    QCOMPARE(v.openedIn, dir.path());
}

void TestViewFiles::exportOpenedInTheMainWindow()
{
    QTemporaryDir dir;
    const ViewedRun run = Shape({Unit::Celsius50, 2000000});
    const QString path = WriteFile(dir.filePath(QStringLiteral("run.csv")), Export(run, CsvConvention::SemicolonRegional, QChar(',')));
    FormFixture f;
    f.ui().openDataFile(path);
    QVERIFY2(f.prompts->errors.isEmpty(), qPrintable(f.prompts->errors.join(QLatin1Char('\n'))));
    f.ui().doubleClickPlot();  // as after a run: the view opens
    RunViewWindow* view = f.form->runView();
    QVERIFY(view);
    QCOMPARE(view->run().count(), 120);
    QCOMPARE(view->run().unit, Unit::Celsius50);
    QCOMPARE(view->run().plannedIntervalUs, 2000000);
    QCOMPARE(view->run().records[119].Ch1, 240);
}

void TestViewFiles::suggestedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("a plain name") << QStringLiteral("Versuch 3 Kondensator") << QStringLiteral("Versuch 3 Kondensator");
    // Each refused character becomes one hyphen, without merging: the four in >?*| give four
    // hyphens.
    QTest::newRow("what file systems refuse") << QStringLiteral("Versuch 3: a/b\\c \"x\" <y>?*|")
                                              << QStringLiteral("Versuch 3- a-b-c -x- -y----");
    QTest::newRow("lines and blanks") << QStringLiteral("  Eis\nzugegeben  ") << QStringLiteral("Eis zugegeben");
    QTest::newRow("dots at the end") << QStringLiteral("Messung...") << QStringLiteral("Messung");
    QTest::newRow("no name: the date") << QString() << QStringLiteral("Messung-2026-12-17-140309");
    // Once the dots at the end are dropped nothing is left, so the name falls back to the date as
    // an empty one does.
    QTest::newRow("only dots: the date") << QStringLiteral("..") << QStringLiteral("Messung-2026-12-17-140309");
}

void TestViewFiles::suggestedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, suggested);
    ViewedRun run = Shape({});
    run.taken = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9));
    run.label.name = name;
    QCOMPARE(SuggestedBaseName(run), suggested);
}

// The first request expects the documents folder, so no earlier test may have exported or saved a
// picture through the dialogs: the settings last for the whole program.
void TestViewFiles::dialogsRememberTheirFolders()
{
    const QString documents = QDir(home->path()).filePath(QStringLiteral("Documents"));
    QTemporaryDir exports;
    QTemporaryDir pictures;
    ViewedRun run = Shape({});
    run.label.name = QStringLiteral("Versuch 3: Kondensator");
    {
        View v(run);
        v.answer = {QDir(exports.path()).filePath(QStringLiteral("a.csv")), 0};
        v.window->exportCsv();
        v.answer = {};  // cancelled: the folder stays
        v.window->exportCsv();
        v.answer = {QDir(pictures.path()).filePath(QStringLiteral("p.png")), 0};
        v.window->savePicture();
        QCOMPARE(v.asked.size(), 3);
        // At first in the documents folder, with the run's name.
        QCOMPARE(v.asked[0].suggestedPath, QDir(documents).filePath(QStringLiteral("Versuch 3- Kondensator.csv")));
        QCOMPARE(v.asked[1].suggestedPath, QDir(exports.path()).filePath(QStringLiteral("Versuch 3- Kondensator.csv")));
        // Pictures have their own folder.
        QCOMPARE(v.asked[2].suggestedPath, QDir(documents).filePath(QStringLiteral("Versuch 3- Kondensator.png")));
    }
    // Another view, later: each kind where it was last chosen, PDFs still at the start.
    View w(Shape({}));
    w.window->exportCsv();
    w.window->savePicture();
    w.window->saveSheetPdf();
    QCOMPARE(w.asked.size(), 3);
    QCOMPARE(QFileInfo(w.asked[0].suggestedPath).absolutePath(), exports.path());
    QCOMPARE(QFileInfo(w.asked[1].suggestedPath).absolutePath(), pictures.path());
    QCOMPARE(QFileInfo(w.asked[2].suggestedPath).absolutePath(), documents);
    QCOMPARE(QFileInfo(w.asked[2].suggestedPath).suffix(), QStringLiteral("pdf"));
    // Kept in Lumetra's settings in the user's configuration folder.
    const QSettings settings(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Lumetra/Lumetra.conf")),
                             QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Ordner/Export")).toString(), exports.path());
}

// Written out instead of using QTEST_MAIN because the environment must be set before the
// application object exists.
int main(int argc, char** argv)
{
    // A home of its own: the documents folder the dialogs start in, and the
    // settings they remember folders in.
    QTemporaryDir homeFolder;
    home = &homeFolder;
    QDir(homeFolder.path()).mkpath(QStringLiteral("Documents"));
    qputenv("HOME", homeFolder.path().toLocal8Bit());
    // The XDG variables take precedence over HOME, so setting HOME alone could still lead to the
    // real user's settings.
    qputenv("XDG_CONFIG_HOME", QDir(homeFolder.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(homeFolder.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    // Read when QApplication is constructed; the windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestViewFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_view_files.moc"
