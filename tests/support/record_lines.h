#pragma once
// What tests and benchmarks check saved files with: the four channels of a
// record, a data-file record line made here independently of the program's
// writer, and the lines of a file that must end every line with CR LF.

#include "module_state.h"
#include "outcome.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

std::array<int, 4> Channels(const lumetra::SampleRecord& r);

// "{1, 2, 3, 4}"
QString ChannelsText(const std::array<int, 4>& c);

// "   7; 3.93; 1.00; 0.00; 5.01" for raw readings times `factor`, in volts.
QString ExpectedRecordLine(int index, const std::array<int, 4>& raw, double factor, QChar sep);

// The lines of a text that must end every line with CR LF, without their line
// ends; a failure when the text does not end with CR LF or holds a CR or LF
// that is not part of a CR LF.
lumetra::Parsed<QStringList> CrLfLines(const QByteArray& bytes);
// The same for a file, which also fails when it cannot be read.
lumetra::Parsed<QStringList> CrLfLines(const QString& path);
