// Lumetra: live display, data logger and alarm monitor for a four-channel
// 8-bit converter board on a serial port.
#include "com_seams.h"
#include "com_table.h"
#include "form1.h"
#include "prompts.h"
#include "record_main.h"
#include "run_keeper.h"
#include "simulated_board.h"
#include "start_options.h"
#include "translations.h"
#include "tts_speaker.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Without a window: no display, no platform plugin.
    if (lumetra::IsRecordCommand(argc, argv))
        return lumetra::RecordMain(argc, argv);

    // Before the application object, so --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions options = ParseStartOptions(arguments);
    if (options.exitNow) {
        std::fputs(options.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(options.standardError.toLocal8Bit().constData(), stderr);
        return options.exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumetra"));
    QApplication::setApplicationVersion(LumetraVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMETRA_APP_ID));
    // Qt's dialogs and buttons in the system's language, like Lumetra's own texts.
    lumetra::InstallTranslations(app, QLocale::system());

    FormSeams seams;
    UseLiveComTable(seams, std::make_shared<lumetra::LiveComTable>(lumetra::NamedComDevices(options.comDevices)));
    seams.boardSimProgram = lumetra::FindBoardSimProgram();
    seams.speaker = std::make_unique<lumetra::TtsSpeaker>();
    seams.prompts = std::make_unique<lumetra::QtPrompts>();
    seams.urlOpener = std::make_unique<lumetra::DesktopUrlOpener>();
    seams.journalFolder = lumetra::RunJournalFolder();  // after the application name is set

    TForm1 Form1(std::move(seams));
    Form1.show();
    if (!options.setupFile.isEmpty())
        Form1.OpenSetupFile(options.setupFile);
    return QApplication::exec();
}
