#pragma once
// --name and --note of "lumetra record": what the run is called, kept with
// it in the journal and the CSV export (never in the data file).

#include "run.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

namespace lumetra {

QList<QCommandLineOption> RecordLabelOptions();
// The label given; why not, as a sentence (an option given twice).
std::optional<QString> TakeRecordLabel(const QCommandLineParser& parser, RunLabel& label);

}  // namespace lumetra
