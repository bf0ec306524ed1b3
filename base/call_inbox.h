#pragma once
// Calls handed to one thread from others. What a call carries is written on
// the sender's thread and read on the receiver's; it crosses behind this
// inbox's own lock, and the event that wakes the receiver carries nothing.
// (Qt's event queue locks too, but its lock is invisible to the race
// checker, which then takes every value handed over for a race.)
//
// The inbox lives on the receiver's thread (a child of the receiver, moved
// with it). Calls run there in the order posted, one per event; an urgent
// call goes before every waiting one. Calls left waiting when the inbox goes
// are dropped.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace lumetra {

class CallInbox final : public QObject {
public:
    explicit CallInbox(QObject* receiver);
    ~CallInbox() override;

    // Any thread. From the receiver's own thread the call waits its turn as
    // well; use runNowOrPost() to run it at once there.
    void post(std::function<void()> call, bool urgent = false);
    // Runs `call` at once on the receiver's thread, or posts it from any other.
    void runNowOrPost(std::function<void()> call);

protected:
    bool event(QEvent* event) override;

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

}  // namespace lumetra
