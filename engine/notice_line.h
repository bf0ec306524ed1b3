#pragma once
// The notice line's texts about the board, and how the notice line puts its
// parts together. Widget-free; the window shows what Notice() returns.
//
// Order, top line first: what is wrong with the port itself (it cannot be
// opened, its adapter holds replies back, the simulated board did not start),
// else that no board answers on it; then why REC started nothing; then the
// trigger; then what the run keeper could not do; then speech; then what
// opening a setup set or could not set. Before a port is chosen the first
// line says what to do next. A port problem explains a
// missing answer better than "no board" does, so the two never stand together.

#include <QString>

namespace lumetra {

// "Auf COM1 (/dev/ttyUSB0) antwortet kein Interface, ..." in one sentence:
// no board on that port, the display is simulated, what to check. The device
// is named where it says more than the COM name.
QString NoBoardNotice(const QString& comName, const QString& device);

// What REC says when it starts nothing because no board answers; shorter
// when a port problem already stands above it.
QString RecRefusedNotice(const QString& comName, bool portProblemShown);

// The single shot ran while no board answered: its values are not the board's.
QString SingleShotWithoutBoardNotice(const QString& comName);

// A board that restarts when its port is opened (an Arduino) has not answered yet.
QString BoardStartingNotice();

// The first screen, before a port is chosen: what to do next.
QString ChoosePortNotice();

// Speech failed: why, and that nothing else depends on it.
QString SpeechUnavailableNotice(const QString& reason);

struct NoticeParts {
    bool noPortChosen = false;  // the first screen: says what to do next
    QString port;      // the port's own problem
    bool linkMissing = false;  // the latest link test found no board
    bool boardStarting = false;  // ... while the board on it may still be restarting
    QString comName;   // the port chosen ("COM1"), for the no-board sentence
    QString device;    // what it opens
    QString refusal;   // what REC (or the single shot) could not do
    QString trigger;
    QString keeper;
    QString speech;  // speech could not be given
    QString setup;     // what opening a setup set, and what it could not
};

// The notice line's text, the parts in the order above, one per line; empty
// when nothing is to be said.
QString Notice(const NoticeParts& parts);

}  // namespace lumetra
