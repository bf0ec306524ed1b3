#pragma once
// Stands between the window and the speaker so that speech cannot pile up
// behind a slow voice. It keeps the announcements that wait and hands the
// speaker one phrase at a time, the next when the speaker has finished the
// last; the speaker itself never holds more than one phrase of ours.
//
// - An alarm announcement (Overrange, Underrange) is not queued again while
//   one of its kind waits or is being spoken.
// - dropAlarms() removes the waiting alarm announcements and the phrases of
//   the one being spoken that have not started; the phrase that is being
//   spoken ends normally.
// - A phrase that the speaker refuses or fails ends its announcement: the
//   announcement's onSpoken is not called and it is not tried again here.
//   Whoever asked decides on a retry by its own flags (an alarm tripped but
//   not yet announced asks again at the next display tick).
//
// Lives on the user-interface thread, as the speaker does.

#include "speaker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace lumetra {

class Announcer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Link, Value, Overrange, Underrange };

    // speaker may be null: then nothing is ever spoken.
    explicit Announcer(Speaker* speaker, QObject* parent = nullptr);

    // Queues the phrases as one announcement, behind those waiting.
    // onSpoken runs once its last phrase has been spoken (possibly before
    // announce() returns, with a speaker that finishes at once). Returns false
    // when nothing was queued: an alarm of that kind is already pending, or
    // there are no phrases.
    bool announce(Kind kind, const QStringList& phrases, std::function<void()> onSpoken = {});

    void dropAlarms();

    // An announcement of this kind waits or is being spoken.
    bool isPending(Kind kind) const;
    // Something waits or is being spoken.
    bool isBusy() const;
    // The phrases not yet handed to the speaker, in the order they will be.
    QStringList waitingPhrases() const;

private:
    struct Announcement {
        Kind kind = Kind::Link;
        QStringList phrases;  // not yet handed over
        std::function<void()> onSpoken;
    };

    void handOver();
    void onSpoke();
    void onFailed();
    static bool isAlarm(Kind kind) { return kind == Kind::Overrange || kind == Kind::Underrange; }

    QPointer<Speaker> speaker_;
    QList<Announcement> waiting_;
    Announcement current_;
    bool speaking_ = false;  // a phrase of current_ is with the speaker
    bool hasCurrent_ = false;
    bool handing_ = false;   // inside handOver(): the speaker may answer before say() returns
    bool failedInSay_ = false;
};

}  // namespace lumetra
