#pragma once
// Whether a run's next reply can be taken as the board's answer to its own
// sample command. The protocol numbers nothing: four bytes are four bytes. A
// board that fell behind (stopped, reset, an adapter that stalled) and then
// answers the commands it still holds sends whole, well-formed replies to
// older commands, one after another with short pauses between them; a look
// for stray input that falls into such a pause finds nothing.
//
// The rule:
// 1. Debt. Every sample command makes the board owe SampleReplySize bytes;
//    every byte that arrives pays one. While the board keeps up, the debt is
//    0 before each command and the next bytes are its reply. Bytes found
//    before a command while nothing is owed are stray: the reply before them
//    is suspect (its record is marked).
// 2. Once an exchange went wrong (a reply short, stray bytes, or the start of
//    a run, when nothing is known of the line yet), no reply is trusted until
//    the line has shown it owes nothing: right before the command it must have
//    been silent (nothing sent, nothing arrived) for a whole QuietProofMs,
//    longer than any reply may take (RunReplyPauseMs + RunReplyWaitMs). The
//    silence the line has already kept counts, so after a reply that came
//    short (its receive waited out RunReplyWaitMs) little or no wait is left. Bytes that come meanwhile pay the
//    debt (or are stray) and the period sends no command: its record is
//    marked, and the board is not handed one more command to catch up on.
//    A silence of QuietProofMs forgives what is still owed: a board that
//    dropped commands owes nothing. A pause between owed replies is far
//    shorter than a reply's whole time, so it cannot pass for that silence.
// 3. A silence proves only that nothing came, not that nothing will: a board
//    that is stopped or busy may answer old commands later. Where the silence
//    forgives a whole reply, or stray bytes (more than was owed) showed that
//    something forgiven before was owed after all, the first reply trusted
//    after it is on probation: it stands only if the line is silent for
//    another QuietProofMs after it (at the next period, or at the end of the
//    run). A board that goes on with owed replies then, or was only paused in
//    the middle of them, sends bytes beyond the probation reply, which mark
//    it. Where only part of a reply was forgiven (a byte lost), the board
//    answered that command and is not behind: no probation.
// 4. At REC the silence is asked for before the run's clock starts
//    (proveBeforeRun), so a healthy run's first records are taken on time.
//    That reply needs no probation: only the monitor's few commands can be
//    owed then, and a board would have to pause longer than a reply takes
//    exactly at REC and then answer them.
//
// Why that is enough: a reply taken while nothing is owed and the line was
// silent is the answer to its own command unless the board answers old
// commands after a silence longer than any reply takes, twice in a row, each
// time just around one of our commands. Healthy runs pay nothing: no wait and
// no mark while every reply comes whole and nothing stray appears.
//
// Plain logic on a SerialLine; the capture step (recording.cpp) is its only user.

#include "serial_line.h"

namespace lumetra {

// The run's sample exchange: after the command it pauses RunReplyPauseMs, then
// waits up to RunReplyWaitMs for each next byte of the reply.
constexpr int RunReplyPauseMs = 2;
constexpr int RunReplyWaitMs = 18;
// Longer than any reply may take: a silence this long shows nothing is owed.
constexpr int QuietProofMs = RunReplyPauseMs + RunReplyWaitMs;

class LineTrust {
public:
    // What the line showed right before a sample command.
    struct BeforeCommand {
        bool previousSpoiled = false;  // stray bytes came after the previous reply
        bool sendCommand = true;       // the line has shown it owes nothing
    };

    // A run starts: nothing is known of the line yet.
    void restart();

    // Before the run's clock starts: what the line holds is dropped, and a
    // silence of QuietProofMs proves it; otherwise the first capture step
    // asks again.
    void proveBeforeRun(SerialLine& line);

    // Right before a sample command: takes held input against the debt and,
    // while the line has not shown it owes nothing, waits for its silence.
    BeforeCommand beforeCommand(SerialLine& line);

    // The command was sent and `received` of its SampleReplySize bytes came.
    // Returns whether they are the board's whole reply to that command.
    bool afterReply(int received);

    // The run ends after its last reply: false when stray input shows that
    // reply cannot be trusted (its record is marked).
    bool lastReplyStands(SerialLine& line);

private:
    // Takes `held` bytes against the debt; returns how many nobody owed.
    int pay(int held);

    int owed_ = 0;               // reply bytes the board still owes
    bool quietNeeded_ = true;    // no reply trusted before a silence of QuietProofMs
    bool probation_ = false;     // the last reply stands only after such a silence
    bool doubt_ = false;         // stray bytes came since the line was last proven
};

}  // namespace lumetra
