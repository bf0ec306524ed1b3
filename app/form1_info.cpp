// The "I&nfo" menu, the web links and quitting.
#include "form1.h"

#include "contact.h"
#include "serial_line.h"

#include <QTimer>
#include <QUrl>

using namespace lumetra;

// Shows fixed texts in information boxes, opens web pages and quits. Boxes and links go through
// seams_, so no dialog or browser is called directly here; only quitting touches the engine.
void TForm1::MenuItem19Click()
{
    seams_.prompts->info(this, QStringLiteral("Last Edition  "),
                         QStringLiteral("Lumetra\n") + tr("von den Lumetra-Entwicklern geschrieben")
                             + QStringLiteral("\nPlease send bug reports to ") + contact::MaintainerEmail
                             + QStringLiteral("."));
}

void TForm1::MenuItem21Click()
{
    seams_.prompts->info(this, QStringLiteral("Lumetra  "),
                         QStringLiteral("Bausatz \"") + contact::KitOrderNumber + QStringLiteral("\" erhältlich\nbei ")
                             + contact::AssociationHost);
}

void TForm1::MenuItem20Click()
{
    seams_.urlOpener->open(QUrl(contact::AssociationUrl));
}

void TForm1::Label10Click()
{
    // Same target as MenuItem20Click, so changing AssociationUrl moves both.
    seams_.urlOpener->open(QUrl(contact::AssociationUrl));
}

void TForm1::MenuItem24Click()
{
    seams_.urlOpener->open(QUrl(contact::HomePageUrl));
}

void TForm1::MenuItem5Click()
{
    // The port is closed before the window is asked to close, not as a consequence of it.
    engine_->closePort();
    close();  // closing stops the display tick
}
