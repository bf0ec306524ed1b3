/*
 * Resets the capture state for a new run and marks its end; neither function touches the open
 * port.
 */
#include "line_capture.h"

namespace lumetra {

LineCapture::LineCapture() = default;
LineCapture::~LineCapture() = default;

void BeginCapture(LineCapture& capture, Run run, const CapturePlan& plan)
{
    capture.CurrentRun = std::move(run);
    capture.Plan = plan;
    capture.Recording = true;
    capture.CaptureDone = false;
    capture.SampleIndex = 0;
    capture.SlowTickCount = 0;
    capture.LastCapturePeriod = 0;
    capture.RecordPeriodOffset = 0;
    capture.LastReplyTaken = {};
    capture.RunLineTrust.restart();
}

void EndCapture(LineCapture& capture)
{
    // Only the flag changes: the run, its cursor and the last reply stay readable.
    capture.Recording = false;
}

}  // namespace lumetra
