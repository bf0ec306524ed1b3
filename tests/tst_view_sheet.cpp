// The lab sheet as the user gets it: "Als PDF speichern…" writes one A4 page
// whose text (read back with pdftotext) names the run, its note, setup,
// statistics, fit result and markers, with the plot's own texts in it (the
// plot drawn as vectors); landscape for a wide plot, portrait where the
// texts do not fit beside it; "Drucken…" paints the same page on the
// printer the user set up. With LUMETRA_SCREENSHOT_DIR set, the page is
// rendered (pdftoppm) to lab-sheet.png there.
#include "quantities_bytes.h"
#include "run_rules.h"
#include "run_view_window.h"
#include "view_mouse.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;
// Quotes, a semicolon, Greek and Cyrillic letters (scripts the Liberation
// fonts carry; Chinese needs a font of its own installed).
const QString Name = QStringLiteral("Versuch „3“; Kondensator 100 µF an 10 kΩ – Тест");
const QString Note = QStringLiteral("Raumtemperatur 21 °C\nSchalter bei t = 1 s geöffnet");

// 300 records 10 ms apart as the simulated board plays PredictableSignals,
// records 150 and 151 without a whole reply.
ViewedRun BoardRun(int markers = 2)
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = 10000;
    run.taken = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9));
    run.label = {Name, Note};
    SampleRecord previous{};
    for (int k = 1; k <= 300; ++k) {
        const bool whole = k != 150 && k != 151;
        if (whole) {
            const auto r = PredictableReading(k);
            previous = SampleRecord{std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2]), std::uint8_t(r[3])};
        }
        run.records.push_back(previous);
        run.whole.push_back(whole);
    }
    run.markers = {{20, QStringLiteral("Schalter geöffnet")}, {200, QStringLiteral("Eis zugegeben")}};
    for (int m = 2; m < markers; ++m)
        run.markers.push_back({210 + m, QStringLiteral("Markierung Nummer %1 mit etwas längerem Text").arg(m)});
    return run;
}

struct View {
    SaveChoice answer;
    QStringList errors;
    std::unique_ptr<RunViewWindow> window;
    std::function<bool(QPrinter&)> printer;

    explicit View(ViewedRun run = BoardRun())
    {
        ViewSeams seams;
        seams.askSaveFile = [this](QWidget*, const SaveRequest&) { return answer; };
        seams.showError = [this](QWidget*, const QString& text) { errors << text; };
        seams.askPrinter = [this](QWidget*, QPrinter& p) { return printer && printer(p); };
        window = std::make_unique<RunViewWindow>(std::move(run), QLatin1Char(','), seams);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->plot()->replot();
    }
};

QString Tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The standard output of a poppler tool, run to its end.
QString PopplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(Tool(tool), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a text with its line breaks and runs of blanks as one blank,
// as pdftotext gives back lines that wrapped.
QString Words(QString text)
{
    return text.simplified();
}

}  // namespace

class TestViewSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfNamesTheRunAndItsResults();
    void orientationFollowsWhatFits_data();
    void orientationFollowsWhatFits();
    void longNoteKeepsThePage();
    void printsTheSamePage();
    void printCancelledPrintsNothing();
    void namesTheQuantities();
};

void TestViewSheet::initTestCase()
{
    if (Tool(QStringLiteral("pdftotext")).isEmpty() || Tool(QStringLiteral("pdfinfo")).isEmpty()
        || Tool(QStringLiteral("pdftoppm")).isEmpty())
        QFAIL("pdftotext, pdfinfo and pdftoppm (Debian poppler-utils) are needed: scripts/install-deps.sh installs them");
}

void TestViewSheet::pdfNamesTheRunAndItsResults()
{
    View v;
    ClickRecord(*v.window, 100);
    MoveOverRecord(*v.window, 200);
    QCOMPARE(v.window->fixedRecord(), 99);
    v.window->openFit();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    v.answer = {pdf, 0};
    QAction* item = v.window->findChild<QAction*>(QStringLiteral("SaveSheetPdf"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Als &PDF speichern…"));
    item->trigger();
    QVERIFY2(v.errors.isEmpty(), qPrintable(v.errors.join(QLatin1Char('\n'))));

    const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));  // landscape

    // The page as a picture: the plot's traces are there (channel 2's red).
    const QString png = dir.filePath(QStringLiteral("page"));
    PopplerOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                     QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height());
    const QString screenshots = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        QVERIFY(page.save(QDir(screenshots).filePath(QStringLiteral("lab-sheet.png"))));
    }

    // As laid out, so that a table's rows read as lines.
    const QString text = Words(PopplerOutput(QStringLiteral("pdftotext"),
                                             {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              pdf, QStringLiteral("-")}));
    const QStringList expected{
        Name,
        QStringLiteral("Aufgenommen am 17.12.2026 14:03:09 · 300 Datensätze"),
        QStringLiteral("Raumtemperatur 21 °C"),
        QStringLiteral("Schalter bei t = 1 s geöffnet"),
        QStringLiteral("Intervall: 10 ms"),
        QStringLiteral("Datensätze: 300 (2 ohne vollständige Antwort)"),
        QStringLiteral("Einheit: V"),
        QStringLiteral("Kalibrierfaktor: 0,01965 V pro Stufe"),
        QStringLiteral("Trigger: aus"),
        // Between the cursors: records 100 to 200 without 150 and 151.
        QStringLiteral("Datensätze 100 bis 200: N = 99 mit vollständiger Antwort (2 ohne)"),
        QStringLiteral("Standardabweichung"),
        QStringLiteral("CH2 3,930 V 3,930 V 3,930 V 0,000 V"),
        // Channel 1 counts up by one a record: a line without residuals.
        QStringLiteral("Linear (a·t + b) an CH1"),
        QStringLiteral("N = 99"),
        QStringLiteral("R² = 1,00000"),
        QStringLiteral("Datensatz 20 (t = 0,20 s): Schalter geöffnet"),
        QStringLiteral("Datensatz 200 (t = 2,00 s): Eis zugegeben"),
        // The plot's own texts: drawn as text, not as a picture of it.
        QStringLiteral("Spannung [V]"),
        QStringLiteral("Zeit [s]"),
    };
    for (const QString& shown : expected)
        QVERIFY2(text.contains(Words(shown)), qPrintable(shown + QStringLiteral("\n--- in ---\n") + text.right(900)));

    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
        }
    QVERIFY2(red > 50, qPrintable(QString::number(red)));
}

void TestViewSheet::orientationFollowsWhatFits_data()
{
    QTest::addColumn<int>("markers");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("texts beside the plot") << 2 << QStringLiteral("842 x 595 pts (A4)");
    QTest::newRow("too many markers beside it") << 40 << QStringLiteral("595 x 842 pts (A4)");
}

void TestViewSheet::orientationFollowsWhatFits()
{
    QFETCH(int, markers);
    QFETCH(QString, pageSize);
    View v(BoardRun(markers));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(v.window->writeSheetPdf(pdf).ok());
    const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(pageSize), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // The last marker is on the page too.
    const QString text = Words(PopplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    const QString last = markers > 2 ? QStringLiteral("Markierung Nummer %1").arg(markers - 1)
                                     : QStringLiteral("Eis zugegeben");
    QVERIFY2(text.contains(last), qPrintable(text));
}

void TestViewSheet::longNoteKeepsThePage()
{
    // A note of 300 lines: one page still, with the plot and the setup on it.
    ViewedRun run = BoardRun();
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Zeile %1 der Notiz").arg(i);
    run.label.note = lines.join(QLatin1Char('\n'));
    View v(std::move(run));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(v.window->writeSheetPdf(pdf).ok());
    const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const QString text = Words(PopplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    for (const QString& shown : {QStringLiteral("Zeile 1 der Notiz"), QStringLiteral("Zeit [s]"),
                                 QStringLiteral("Kalibrierfaktor: 0,01965 V pro Stufe"),
                                 QStringLiteral("Datensatz 200 (t = 2,00 s): Eis zugegeben")})
        QVERIFY2(text.contains(shown), qPrintable(shown));
    QVERIFY(!text.contains(QStringLiteral("Zeile 300 der Notiz")));
}

void TestViewSheet::printsTheSamePage()
{
    View v;
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    QPageLayout::Orientation offered = QPageLayout::Portrait;
    // The user picks a printer that writes a file.
    v.printer = [&](QPrinter& printer) {
        offered = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    QAction* item = v.window->findChild<QAction*>(QStringLiteral("PrintSheet"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("&Drucken…"));
    item->trigger();
    QVERIFY(v.errors.isEmpty());
    QCOMPARE(offered, QPageLayout::Landscape);
    const QString text = Words(PopplerOutput(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")}));
    for (const QString& shown : {Name, QStringLiteral("Kalibrierfaktor: 0,01965 V pro Stufe"),
                                 QStringLiteral("Datensatz 20 (t = 0,20 s): Schalter geöffnet")})
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral("\n--- in ---\n") + text));
}

void TestViewSheet::printCancelledPrintsNothing()
{
    View v;
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    v.printer = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return false;
    };
    v.window->printSheet();
    QVERIFY(!QFileInfo::exists(printed));
    QVERIFY(v.errors.isEmpty());
}

void TestViewSheet::namesTheQuantities()
{
    // A run kept with a converted channel and a calculated one, their names
    // and units of the characters a class uses.
    ViewedRun run = BoardRun();
    RunQuantities q;
    q.channels[1] = {QStringLiteral("Spannung „U₂“"), QStringLiteral("mV"), 1000.0, 0.0};
    q.constants = {{QStringLiteral("R"), 10000.0}};
    q.calculated = {{QStringLiteral("I; Strom"), QStringLiteral("µA"), QStringLiteral("CH2 / R * 1e6"), 5},
                    {QStringLiteral("R_x"), QStringLiteral("kΩ"), QStringLiteral("CH2 / 0.1"), 5}};
    run.quantities = QuantitiesBytes(q);
    View v(std::move(run));
    QCOMPARE(v.window->quantities().calculated.size(), std::size_t(2));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(v.window->writeSheetPdf(pdf).ok());
    const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const QString text = Words(PopplerOutput(QStringLiteral("pdftotext"),
                                             {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              pdf, QStringLiteral("-")}));
    // CH2 stays at 200 counts, 3,930 V: 3930 mV; the formulas take it in mV.
    for (const QString& shown : {QStringLiteral("Kanäle"), QStringLiteral("CH2: Spannung „U₂“ [mV] = 1000 · U (U in V)"),
                                 QStringLiteral("Rechenkanäle"), QStringLiteral("I; Strom [µA] = CH2 / R * 1e6"),
                                 QStringLiteral("R_x [kΩ] = CH2 / 0.1"), QStringLiteral("Konstanten: R = 10000"),
                                 QStringLiteral("CH1 0,000 V 5,011 V 2,198 V 1,537 V Spannung „U₂“ 3930,0 mV 3930,0 mV 3930,0 mV 0,0 mV CH3"),
                                 QStringLiteral("I; Strom 393000,0 µA 393000,0 µA 393000,0 µA 0,0 µA"),
                                 QStringLiteral("R_x 39300,0 kΩ 39300,0 kΩ")})
        QVERIFY2(text.contains(Words(shown)), qPrintable(shown + QStringLiteral("\n--- in ---\n") + text.right(900)));
}

QTEST_MAIN(TestViewSheet)
#include "tst_view_sheet.moc"
