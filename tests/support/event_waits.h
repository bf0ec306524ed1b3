#pragma once
// Waiting on the window as the program's own event loop runs it: asleep until
// an event comes, then dispatching it at once. A wait that sleeps a fixed step
// between passes over the events (QTest::qWait) holds a capture request back
// by half a step on average; at a 10 ms period that alone lets a run fall
// behind its clock.

#include <functional>

// Runs the event loop until `done` holds or timeoutMs passes. Returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

// Runs the event loop for ms milliseconds, adding no wake-ups of its own.
void RunFor(int ms);

// Runs `passes` passes of the event loop, each one after the last has
// dispatched what was due (sockets and devices included), for a check that
// something does not happen: what would have come is seen in the first of
// them. False when they did not all run within 5 s.
bool RunEventLoopPasses(int passes);
