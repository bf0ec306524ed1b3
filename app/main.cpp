// Lumetra: live display, data logger and alarm monitor for a four-channel
// 8-bit converter board on a serial port.
#include "com_names.h"
#include "form1.h"
#include "prompts.h"
#include "qt_serial_line.h"
#include "tts_speaker.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumetra"));

    FormSeams seams;
    seams.makeSerialLine = [] { return std::make_unique<lumetra::QtSerialLine>(); };
    seams.systemPortNames = [] { return lumetra::AvailableComNames(); };
    seams.speaker = std::make_unique<lumetra::TtsSpeaker>();
    seams.prompts = std::make_unique<lumetra::QtPrompts>();
    seams.urlOpener = std::make_unique<lumetra::DesktopUrlOpener>();

    TForm1 Form1(std::move(seams));
    Form1.show();
    return QApplication::exec();
}
