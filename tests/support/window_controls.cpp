/*
 * Sets an up-down by parking it one step off the target and clicking an arrow, so the form's own
 * handler sees the value.
 */
#include "window_controls.h"

#include "form1.h"
#include "widgets.h"

#include <QToolButton>

void SetUpDown(lumetra::UpDown* upDown, int target, int increment)
{
    if (target + increment <= upDown->maximum()) {
        upDown->setPosition(target + increment);
        upDown->downButton()->click();
    } else {
        // Near the top: 990 with step 10 and maximum 990 parks at 980 and clicks up.
        upDown->setPosition(target - increment);
        upDown->upButton()->click();
    }
}

void SetIntervalMs(TForm1& form, int ms)
{
    SetUpDown(form.UpDown2, ms, 10);
}

void SetIntervalSeconds(TForm1& form, int seconds)
{
    SetUpDown(form.UpDown1, seconds, 1);
}

void SetRecordCount(TForm1& form, int count)
{
    SetUpDown(form.UpDown4, count, 10);
}

void ClearInterval(TForm1& form)
{
    SetIntervalSeconds(form, 1);
    SetIntervalSeconds(form, 0);
}
