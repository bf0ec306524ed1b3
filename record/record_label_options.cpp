/*
 * Declares the two label options and copies their values into a RunLabel, refusing an option that
 * was repeated.
 */
#include "record_label_options.h"

namespace lumetra {

namespace {

const QString NameOption = QStringLiteral("name");
const QString NoteOption = QStringLiteral("note");

}  // namespace

QList<QCommandLineOption> RecordLabelOptions()
{
    return {QCommandLineOption(NameOption, QStringLiteral("The run's name (one line), as \"Messung benennen\" gives it."),
                               QStringLiteral("TEXT")),
            QCommandLineOption(NoteOption, QStringLiteral("A note on the run (any lines)."), QStringLiteral("TEXT"))};
}

std::optional<QString> TakeRecordLabel(const QCommandLineParser& parser, RunLabel& label)
{
    // Both options are checked before the label is touched, so a refusal leaves it as it was.
    for (const QString& option : {NameOption, NoteOption})
        if (parser.values(option).size() > 1)
            return QStringLiteral("--%1 is given more than once.").arg(option);
    // simplified() keeps the name on one line: "a\n b" becomes "a b". The note keeps its line
    // breaks.
    label.name = parser.value(NameOption).simplified();
    label.note = parser.value(NoteOption);
    return std::nullopt;
}

}  // namespace lumetra
