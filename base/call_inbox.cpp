#include "call_inbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace lumetra {

namespace {

constexpr QEvent::Type WakeEvent = QEvent::Type(QEvent::User + 40);

}  // namespace

CallInbox::CallInbox(QObject* receiver) : QObject(receiver) {}

CallInbox::~CallInbox()
{
    // Under the lock: the inbox may go on the receiver's thread right after
    // another thread's last post, and only this lock orders the two.
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

void CallInbox::post(std::function<void()> call, bool urgent)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (urgent)
            calls_.push_front(std::move(call));
        else
            calls_.push_back(std::move(call));
    }
    // One wake for each call: a wake of high priority takes the front call,
    // which is then the urgent one.
    QCoreApplication::postEvent(this, new QEvent(WakeEvent), urgent ? Qt::HighEventPriority : Qt::NormalEventPriority);
}

void CallInbox::runNowOrPost(std::function<void()> call)
{
    if (QThread::currentThread() == thread())
        call();
    else
        post(std::move(call));
}

bool CallInbox::event(QEvent* event)
{
    if (event->type() != WakeEvent)
        return QObject::event(event);
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (calls_.empty())
            return true;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    call();
    return true;
}

}  // namespace lumetra
