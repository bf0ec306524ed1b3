/*
 * Feeds the speaker from a single loop, handOver(), which every event enters. A new announcement
 * is appended and starts the loop; the loop leaves while a phrase is being spoken, and the
 * speaker's signal for its end or failure enters it again. The flags speaking_, hasCurrent_ and
 * handing_ carry the position from one entry to the next.
 */
#include "announcer.h"

#include <algorithm>
#include <utility>

namespace lumetra {

Announcer::Announcer(Speaker* speaker, QObject* parent) : QObject(parent), speaker_(speaker)
{
    if (speaker) {
        connect(speaker, &Speaker::spoke, this, &Announcer::onSpoke);
        connect(speaker, &Speaker::failed, this, &Announcer::onFailed);
    }
}

bool Announcer::announce(Kind kind, const QStringList& phrases, std::function<void()> onSpoken)
{
    if (phrases.isEmpty() || (isAlarm(kind) && isPending(kind)))
        return false;
    waiting_.append(Announcement{kind, phrases, std::move(onSpoken)});
    handOver();
    return true;
}

void Announcer::dropAlarms()
{
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [](const Announcement& a) { return isAlarm(a.kind); }),
                   waiting_.end());
    if (hasCurrent_ && isAlarm(current_.kind)) {
        // The announcement stays current because its phrase is still with the speaker. Left
        // without phrases and callback, it is finished by handOver() when that phrase ends, and
        // nothing latches.
        current_.phrases.clear();
        current_.onSpoken = nullptr;
    }
}

bool Announcer::isPending(Kind kind) const
{
    if (hasCurrent_ && current_.kind == kind)
        return true;
    return std::any_of(waiting_.begin(), waiting_.end(), [kind](const Announcement& a) { return a.kind == kind; });
}

bool Announcer::isBusy() const
{
    return hasCurrent_ || !waiting_.isEmpty();
}

QStringList Announcer::waitingPhrases() const
{
    QStringList phrases = hasCurrent_ ? current_.phrases : QStringList();
    for (const Announcement& a : waiting_)
        phrases += a.phrases;
    return phrases;
}

void Announcer::handOver()
{
    // Both say() and an onSpoken callback can lead back here. The outer loop picks up whatever
    // they changed, so the inner call has nothing to do.
    if (handing_)
        return;
    handing_ = true;
    while (!speaking_) {
        if (!hasCurrent_) {
            if (waiting_.isEmpty())
                break;
            current_ = waiting_.takeFirst();
            hasCurrent_ = true;
        }
        if (current_.phrases.isEmpty()) {
            // Every phrase was spoken (or dropped): the announcement is done.
            const std::function<void()> done = std::move(current_.onSpoken);
            // Cleared before the callback runs: it may call announce(), which would refuse an
            // alarm of the same kind while this one still counted as pending.
            current_ = Announcement{};
            hasCurrent_ = false;
            if (done)
                done();
            continue;
        }
        const QString phrase = current_.phrases.takeFirst();
        // Set before say(), since onSpoke() and onFailed() ignore signals while it is false.
        speaking_ = true;
        failedInSay_ = false;
        // The speaker may finish (or fail) the phrase before say() returns.
        const bool accepted = speaker_ && speaker_->say({phrase});
        // Ends this announcement without its callback; the loop then goes on with the next one
        // waiting.
        if (!accepted || failedInSay_) {
            speaking_ = false;
            current_ = Announcement{};
            hasCurrent_ = false;
        }
    }
    handing_ = false;
}

void Announcer::onSpoke()
{
    if (!speaking_)
        return;
    speaking_ = false;
    handOver();
}

void Announcer::onFailed()
{
    if (!speaking_)
        return;
    // The loop is still inside say() and working on current_, so only the flag is set and the loop
    // cleans up itself.
    if (handing_) {
        failedInSay_ = true;
        return;
    }
    speaking_ = false;
    current_ = Announcement{};
    hasCurrent_ = false;
    handOver();
}

}  // namespace lumetra
