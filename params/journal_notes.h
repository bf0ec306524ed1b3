#pragma once
// What the user adds to a journaled run: its label (name and note) and its
// markers, as journal entries (see run_journal.h for the framing).
//   'N' label part  part number (u16, 0 first), last (u8, 1 on the last part),
//                   then up to 252 bytes of the label's stream: the name's
//                   length in bytes (u32), the name and the note, UTF-8. A
//                   label takes effect with its last part, so a label cut off
//                   by a crash leaves the one before it; every label written
//                   replaces the whole label (an empty one clears it).
//   'K' marker      record (u16, 1..planned count), then its text, UTF-8, at
//                   most 253 bytes. Sets the marker at that record, or
//                   replaces its text.
//   'X' unmarked    record (u16): the marker at that record is gone.
// A run without a label and markers writes none of them, so its journal is
// read by every earlier Lumetra; one before these kinds stops at the first.

#include "run.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace lumetra {

constexpr char JournalKindLabel = 'N';
constexpr char JournalKindMarker = 'K';
constexpr char JournalKindUnmarked = 'X';

// The longest marker text kept, in UTF-16 units: at most three bytes each in
// UTF-8, so that it always fits its entry.
constexpr int MarkerTextMaxLength = 84;

// A marker's text as it is kept: one line, at most MarkerTextMaxLength.
QString KeptMarkerText(const QString& text);

// The entries of one label, in order.
QByteArray JournalLabelEntries(const RunLabel& label);
QByteArray JournalMarkerEntry(const RunMarker& marker);
QByteArray JournalUnmarkedEntry(int record);
// The whole marker list as entries: each marker set, in record order.
QByteArray JournalMarkerEntries(const std::vector<RunMarker>& markers);

// Puts a label back together from its parts.
class LabelParts {
public:
    enum class Took { Sound, Senseless };
    // One part's payload (after its kind and size). Senseless when a part
    // comes out of order, or a finished stream does not split into name and note.
    Took take(const char* payload, int size);
    // A label finished with its last part since the last call; then cleared.
    std::optional<RunLabel> takeFinished();
    // The first part taken was not a label's first (the stream began before).
    bool startedInTheMiddle() const { return startedInTheMiddle_; }

private:
    QByteArray stream_;
    int nextPart_ = 0;
    bool anyTaken_ = false;
    bool startedInTheMiddle_ = false;
    bool inTheMiddle_ = false;  // parts before the first one seen are missing
    std::optional<RunLabel> finished_;
};

// Markers by record, as the entries set and remove them.
class MarkerEntries {
public:
    // A 'K' or 'X' payload; false when its record lies outside 1..plannedCount.
    bool takeMarker(const char* payload, int size, int plannedCount);
    bool takeUnmarked(const char* payload, int size, int plannedCount);
    std::vector<RunMarker> markers() const;

private:
    std::map<int, QString> byRecord_;
};

// Payload sizes each kind allows.
bool LabelPartSizeFits(int size);
bool MarkerSizeFits(int size);
bool UnmarkedSizeFits(int size);

}  // namespace lumetra
