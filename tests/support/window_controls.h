#pragma once
// Setting the window's parameters as a user does: a test changes the state
// only through the controls, so the handlers and their checks run as they
// would for a click.

class TForm1;

namespace lumetra {
class UpDown;
}

// Puts the up-down one step beside `target` and clicks the arrow towards it,
// so that its handler runs with `target` (one step at the ends of the range).
void SetUpDown(lumetra::UpDown* upDown, int target, int increment);

void SetIntervalMs(TForm1& form, int ms);            // UpDown2, 10..990 in steps of 10
void SetIntervalSeconds(TForm1& form, int seconds);  // UpDown1, 0..59
void SetRecordCount(TForm1& form, int count);        // UpDown4, 10..32000 in steps of 10

// No valid interval: a whole second, then back to 0 seconds, leaves all three parts 0.
void ClearInterval(TForm1& form);
