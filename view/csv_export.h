#pragma once
// The run as a CSV file for a spreadsheet: a heading line with units, then
// one line per record of the run (1..N): planned time [s], the four values
// as the data file has them (channel 1 on the run's temperature scale, the
// others in volts, two decimals), measured time [s] (when the record's
// command was sent; empty where its period sent none, the planned time where
// the run kept no times) and 1 or 0 for a whole reply. UTF-8 with a byte-order mark (so that a spreadsheet knows it without
// being told), CR LF after every line.
//
// A run with a name or note opens with a block of text lines before the
// heading: "Name" and the name, then "Notiz" and each line of the note, each
// text quoted (quotes doubled), so that a spreadsheet reads them as text
// cells. A run with markers has a last column "Markierung": the marker's
// text at its record ("Markierung" for one without text), empty elsewhere.
// A run without either is written exactly as before.
//
// Two conventions, because a spreadsheet reads numbers by its own locale:
// semicolons with the regional decimal separator (German: decimal comma),
// or commas with a decimal point (English).

#include "channel_quantities.h"
#include "outcome.h"
#include "viewed_run.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <vector>

namespace lumetra {

enum class CsvConvention { SemicolonRegional, CommaPoint };

// A column after the run's own: a calculated channel, its title with its
// unit ("I [mA]", quoted where it holds the separator or a quote) and one
// value per record, empty where the record has none (NaN).
struct CsvColumn {
    QString title;
    std::vector<double> values;
    int decimals = 3;
};

// The run's channels with a name, unit or conversion of their own as
// columns after its own: "Temperatur [°C]", a · U + b per record (empty
// without a whole reply), one decimal more than the readouts give it.
std::vector<CsvColumn> QuantityCsvColumns(const RunQuantities& quantities, const ViewedRun& run);

// "Zeit [s];CH1 [V];CH2 [V];CH3 [V];CH4 [V];gemessen [s];vollständig"
QByteArray CsvHeading(Unit unit, CsvConvention convention);
// The lines before the heading for the run's name and note, each with its
// line end; empty without either.
QByteArray CsvLabelBlock(const RunLabel& label, CsvConvention convention);
// A text as one quoted field.
QString CsvText(const QString& text);
// Record i (0-based) of the run, without its line end.
QByteArray CsvLine(const ViewedRun& run, int i, CsvConvention convention, QChar regionalSeparator);
// The whole file, with `extra` columns after the run's own.
QByteArray CsvBytes(const ViewedRun& run, CsvConvention convention, QChar regionalSeparator,
                    const std::vector<CsvColumn>& extra = {});
// Writes CsvBytes to `path` whole (an existing file is replaced only when
// all of it was written).
Outcome WriteCsv(const QString& path, const ViewedRun& run, CsvConvention convention,
                 QChar regionalSeparator, const std::vector<CsvColumn>& extra = {});

}  // namespace lumetra
