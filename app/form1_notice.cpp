// The notice line: why the chosen port does not work (a port that cannot be
// opened, an adapter that holds replies back) and what the run keeper could
// not do (a run not filed, a journal stopped), as the engine says it.
#include "form1.h"

#include <QLabel>

#include <algorithm>

using namespace lumetra;

namespace {
constexpr int NoticeHeight = 62;
}

void TForm1::showNotice(const QString& text)
{
    // The engine says it only when it changed.
    PortNotice->setText(text);
    // Grows downwards over the plot when the text needs more than its four lines.
    PortNotice->resize(PortNotice->width(), std::max(NoticeHeight, PortNotice->heightForWidth(PortNotice->width())));
    PortNotice->setAccessibleDescription(text);  // screen readers get it without moving there
    PortNotice->setVisible(!text.isEmpty());
    PortNotice->raise();
}
