#pragma once
// "lumetra record --setup FILE": what a setup file gives the recorder, as
// the options it stands for. Options given on the command line win over it,
// one by one. What the window alone uses (alarms, speech, the view's
// choices) is left out.

#include "record_options.h"

#include <QString>

#include <optional>

namespace lumetra {

struct RecordSetupDefaults {
    QString port;  // the adapter's stable name, where the setup has one
    int com = 0;   // else its COM number (1..8), 0 for none
    std::optional<RecordInterval> interval;
    std::optional<int> count;
    std::optional<Unit> unit;
    std::optional<TriggerSetting> trigger;
    QString title;
};

struct RecordSetupRead {
    std::optional<RecordSetupDefaults> defaults;
    QString why;  // English, every field refused, when there are none
};

RecordSetupRead ReadRecordSetup(const QString& path);

}  // namespace lumetra
