// What the window system shows as titles: the main window's title and its
// task-bar text (icon text), and the caption of every dialog box the program
// really shows. Offscreen this reads the windows' own texts; on an X server
// (the suite runs it once more under xvfb-run) it also reads back the window
// properties a window manager and a task bar see, with xprop.
// With LUMETRA_SCREENSHOT_DIR set, the X11 run saves the screen there.
#include "form_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Part = WindowDriver::Part;

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The UTF-8 text property of an X window as xprop prints it; a null string
// when xprop cannot read it.
QString XTextProperty(WId window, const char* property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return QString();
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype first = out.indexOf(QLatin1Char('"'));
    const qsizetype last = out.lastIndexOf(QLatin1Char('"'));
    if (first < 0 || last <= first)
        return QString();
    QString value = out.mid(first + 1, last - first - 1);
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return value;
}

// The title a user sees on a window: on X11 the window manager's property,
// elsewhere the window's own title.
QString ShownTitle(QWidget* window)
{
    return onX11() ? XTextProperty(window->winId(), "_NET_WM_NAME") : window->windowTitle();
}

QString ShownTaskBarText(QWidget* window)
{
    return onX11() ? XTextProperty(window->winId(), "_NET_WM_ICON_NAME") : window->windowIconText();
}

// Runs `action`, which shows modal dialogs; records the title each dialog
// shows and lets `answer` close it.
QStringList DialogTitles(const std::function<void()>& action, const std::function<void(QDialog*)>& answer)
{
    QStringList titles;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        titles << ShownTitle(box);
        answer(box);
    });
    watch.start();
    action();
    return titles;
}

// The menu item `item` chosen, as its verb does.
void Choose(WindowDriver& ui, Part item)
{
    switch (item) {
    case Part::AboutItem: ui.about(); return;
    case Part::KitItem: ui.kitInfo(); return;
    case Part::SetHiItem: ui.askHi(); return;
    default: QFAIL(qPrintable(ui.name(item) + QStringLiteral(" has no verb here")));
    }
}

void SaveScreen(const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
    if (folder.isEmpty() || !onX11())
        return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

}  // namespace

class TitlesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (onX11() && QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QSKIP("xprop is needed to read the window properties");
    }

    void titleStaysAndTheTaskBarShowsTheReadouts()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x80\x33\x00\x00", 4)); };
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(ShownTitle(&w), MainWindowTitle());
        QCOMPARE(ShownTaskBarText(&w), QStringLiteral("Lumetra"));

        ui.chooseCom(1);
        ui.tick();  // 128 and 51: 2.52 V and 1.00 V
        QTest::qWait(50);
        QCOMPARE(w.windowIconText(), Localised("    2.52 V    1.00 V"));
        QCOMPARE(ShownTaskBarText(&w), Localised("    2.52 V    1.00 V"));
        QCOMPARE(ShownTitle(&w), MainWindowTitle());
        SaveScreen(QStringLiteral("working-state.png"));
    }

    void everyDialogShowsItsOwnCaption_data()
    {
        QTest::addColumn<Part>("item");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("About") << Part::AboutItem << QStringList{"Last Edition  "};
        QTest::newRow("kit") << Part::KitItem << QStringList{"Lumetra  "};
        QTest::newRow("threshold, then the error report")
            << Part::SetHiItem << QStringList{"Set HI-ALARM", "Lumetra"};
    }
    void everyDialogShowsItsOwnCaption()
    {
        QFETCH(Part, item);
        QFETCH(QStringList, titles);
        FormFixture f(false);
        f.makePrompts = [] { return std::make_unique<lumetra::QtPrompts>(); };
        f.make();
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList shown = DialogTitles([&ui, item] { Choose(ui, item); }, [](QDialog* box) {
            if (auto* input = qobject_cast<QInputDialog*>(box)) {
                input->setTextValue(QStringLiteral("abc"));  // not a number: the error report follows
                input->accept();
            } else {
                box->reject();
            }
        });
        QCOMPARE(shown, titles);
        QCOMPARE(ShownTitle(&w), MainWindowTitle());
    }
};

QTEST_MAIN(TitlesTest)
#include "tst_app_titles.moc"
