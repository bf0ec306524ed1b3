// The window driver: what the window shows.
#include "window_driver.h"

#include "fake_prompts.h"
#include "form1.h"
#include "record_lines.h"
#include "typed_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using Part = WindowDriver::Part;

// ---- what the window shows

QString WindowDriver::linkText() const
{
    return text(Part::Link);
}

QString WindowDriver::readout(int channel) const
{
    // Channels count from 1, the array from 0: channel 3 reads Readouts[2].
    constexpr Part Readouts[4] = {Part::Readout1, Part::Readout2, Part::Readout3, Part::Readout4};
    if (channel < 1 || channel > 4)
        qFatal("WindowDriver: there is no readout of channel %d", channel);
    return text(Readouts[channel - 1]);
}

QString WindowDriver::portListText() const
{
    return text(Part::PortList);
}

WindowDriver::NoticeLine WindowDriver::notice() const
{
    // The two flags differ while the window is not on screen: a line that is not hidden then has
    // shown true and visible false, so seen() is false as well.
    const QWidget* line = widget(Part::Notice);
    return {text(Part::Notice), line->accessibleDescription(), !line->isHidden(), line->isVisible()};
}

int WindowDriver::progressMaximum() const
{
    return As<QProgressBar>(widget(Part::Progress), "a progress bar")->maximum();
}

int WindowDriver::progressValue() const
{
    return As<QProgressBar>(widget(Part::Progress), "a progress bar")->value();
}

// Takes the first number of whichever wording matches: "läuft: 120 von 500 Datensätzen" gives 120,
// "· 500 Datensätze" gives 500. A status that matches neither gives -1, which keeps it apart from
// a run with 0 records.
int WindowDriver::runStatusCount() const
{
    // The whole text, as a screen reader is given it: the line itself may cut a long path.
    const QString status = description(Part::RunStatus);
    static const QRegularExpression Running(QStringLiteral("läuft: (\\d+) von \\d+ Datensätzen"));
    // The dot in front and the blank or end of text behind tie the match to a whole entry of the
    // status line; "Datensatz" covers a run of one record.
    static const QRegularExpression Finished(QStringLiteral("\u00B7 (\\d+) Datens(ätze|atz)( |$)"));
    for (const QRegularExpression* pattern : {&Running, &Finished}) {
        const QRegularExpressionMatch m = pattern->match(status);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return -1;
}

namespace {

// "3,93" or "3.93" as a number.
double Decimal(QString text, const char* what)
{
    bool ok = false;
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        qFatal("WindowDriver: %s is no number: %s", what, qPrintable(text));
    return value;
}

// Rounds to the nearest count, since two decimals rarely hit a count exactly. At a factor of
// 0.0196, count 151 is 2.9596 V and is shown as 2.96; 2.96 / 0.0196 is 151.02, which gives 151
// again. The shown value is off by 0.005 V at most, less than half a count as long as a count is
// worth more than 0.01 V.
int CountsAt(double volts, double factor)
{
    return int(std::lround(volts / factor));
}

}  // namespace

int WindowDriver::readoutCount(int channel, double factor) const
{
    QString shown = readout(channel);
    if (!shown.endsWith(QStringLiteral(" V")))
        qFatal("WindowDriver: readout %d is not in volts: %s", channel, qPrintable(shown));
    // Drops the blank and the V, so that "2,96 V" reaches Decimal() as "2,96".
    shown.chop(2);
    return CountsAt(Decimal(shown, "a readout"), factor);
}

std::array<int, 4> WindowDriver::readoutCounts(double factor) const
{
    // One readout in °C is fatal for the whole call, so all four must show volts.
    return {readoutCount(1, factor), readoutCount(2, factor), readoutCount(3, factor), readoutCount(4, factor)};
}

int WindowDriver::recordsWithoutReplyShown() const
{
    const QString notice = plotDescription();
    if (notice.isEmpty())
        return 0;
    // Anchored at both ends, so a description with any other wording ends the test instead of
    // passing for 0 records.
    static const QRegularExpression Count(QStringLiteral("^(\\d+) DATENS(ÄTZE|ATZ) OHNE VOLLSTÄNDIGE ANTWORT$"));
    const QRegularExpressionMatch m = Count.match(notice);
    if (!m.hasMatch())
        qFatal("WindowDriver: the plot says something else: %s", qPrintable(notice));
    return m.captured(1).toInt();
}

WindowDriver::SavedFile WindowDriver::saveAndRead(const QString& path)
{
    save(path);
    SavedFile file;
    const lumetra::Parsed<QStringList> read = CrLfLines(path);
    // Either `lines` or `why` is filled. After a failed read `lines` is empty and count() would
    // give -2, so callers check ok() first.
    if (read)
        file.lines = read.value();
    else
        file.why = read.why();
    return file;
}

namespace {

// The number after `name` in the header line, up to the next blank.
QString HeaderField(const QStringList& lines, const QString& name)
{
    if (lines.isEmpty())
        qFatal("WindowDriver: the saved file has no header");
    const QString& header = lines.first();
    const qsizetype at = header.indexOf(name);
    if (at < 0)
        qFatal("WindowDriver: the header names no %s: %s", qPrintable(name), qPrintable(header));
    // SectionSkipEmpty passes over the blanks between the name and its value: for
    // "Kalibrierfaktor:  0,0196 ..." the result is "0,0196". If nothing follows the name the
    // result is empty, which Decimal() then rejects as no number.
    return header.mid(at + name.size()).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

}  // namespace

double WindowDriver::SavedFile::factor() const
{
    return Decimal(HeaderField(lines, QStringLiteral("Kalibrierfaktor:")), "the header's factor");
}

int WindowDriver::SavedFile::intervalMs() const
{
    return int(Decimal(HeaderField(lines, QStringLiteral("Intervall [ms]:")), "the header's interval"));
}

std::array<int, 4> WindowDriver::SavedFile::counts(int record) const
{
    // The header is lines[0], so record r is lines[r + 1]. A file of 10 records after record 0 has
    // 12 lines, and its last record is lines[11].
    if (record < 0 || record + 1 >= lines.size())
        qFatal("WindowDriver: the saved file holds no record %d", record);
    const QStringList fields = lines[record + 1].split(QStringLiteral("; "));
    // A record is its index and four values. The size is tested first, so fields[0] exists when it
    // is read, and comparing the index catches a missing or repeated record. The message counts
    // lines from 1, hence record + 2.
    if (fields.size() != 5 || int(Decimal(fields[0], "a record's index")) != record)
        qFatal("WindowDriver: line %d is not record %d: %s", record + 2, record, qPrintable(lines[record + 1]));
    const double f = factor();
    std::array<int, 4> counts{};
    for (int c = 0; c < 4; ++c)
        counts[std::size_t(c)] = CountsAt(Decimal(fields[c + 1], "a record's value"), f);
    return counts;
}

// Asks for the part's own flag: a widget inside a hidden parent still counts as shown. For a menu
// item it is the action's flag, whether or not its menu is open.
bool WindowDriver::isShown(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isVisible();
    return !As<QWidget>(o, "a control")->isHidden();
}

// Unlike isShown(), a widget here needs its whole chain of parents on screen. A menu item gives
// the same answer in both.
bool WindowDriver::isVisible(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isVisible();
    return As<QWidget>(o, "a control")->isVisible();
}

// A widget also counts as disabled while one of its parents is disabled, so setEnabled(part, true)
// alone may not make this true.
bool WindowDriver::isEnabled(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isEnabled();
    return As<QWidget>(o, "a control")->isEnabled();
}

bool WindowDriver::isChecked(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isChecked();
    return As<QAbstractButton>(o, "a button")->isChecked();
}

// Tries the kinds of control that carry text one after another. Captions come back as set, with
// the "&" of their accelerator, so comparisons must include it.
QString WindowDriver::text(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* label = qobject_cast<QLabel*>(o))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(o))
        return box->title();
    if (auto* line = qobject_cast<QLineEdit*>(o))
        return line->text();
    // qFatal() does not return, so no value is needed after it.
    qFatal("WindowDriver: %s shows no text", qPrintable(name(part)));
}

QString WindowDriver::description(Part part) const
{
    return widget(part)->accessibleDescription();
}

QImage WindowDriver::windowImage() const
{
    return form_->grab().toImage();
}

QRect WindowDriver::bounds(Part part) const
{
    return widget(part)->geometry();
}

// An action without a tool tip of its own answers with one made from its text, whereas a widget
// without one answers with an empty string.
QString WindowDriver::toolTip(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->toolTip();
    return As<QWidget>(o, "a control")->toolTip();
}

QString WindowDriver::statusTip(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->statusTip();
    return As<QWidget>(o, "a control")->statusTip();
}

void WindowDriver::setEnabled(Part part, bool enabled)
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(enabled);
    else
        As<QWidget>(o, "a control")->setEnabled(enabled);
}

// setChecked() emits toggled when the state changes, but neither clicked nor triggered, so
// handlers connected to those two do not run.
void WindowDriver::setChecked(Part part, bool checked)
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setChecked(checked);
    else
        As<QAbstractButton>(o, "a button")->setChecked(checked);
}
