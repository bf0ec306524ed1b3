/*
 * Speaks queued phrases through an engine on a thread of its own, while the queue, the flags and
 * the watchdog stay on the caller's. say() fills the queue, speakNext() numbers one phrase and
 * posts it to the worker, and the worker's signals lead back to onFinished(), which fetches the
 * next. The number ties both sides together: an answer for an older phrase ends nothing here, and
 * a cancelled phrase is skipped there.
 */
#include "tts_speaker.h"

#include "call_inbox.h"

#include <QCoreApplication>
#include <QTextToSpeech>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <limits>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(TtsSpeaker)
};

constexpr int PhraseBaseMs = 5000;
constexpr int PhrasePerCharMs = 100;
constexpr int EngineStartMs = 15000;  // a speech daemon may be started on first use
constexpr unsigned long ShutdownWaitMs = 3000;

// 20 characters allow 5000 + 100 * 20 = 7000 ms; from 1000 characters on the bound stays at 105000
// ms.
int PhraseBoundMs(const QString& phrase)
{
    return PhraseBaseMs + PhrasePerCharMs * static_cast<int>(qMin<qsizetype>(phrase.size(), 1000));
}

}  // namespace

// Owns the QTextToSpeech engine on the engine thread. Takes one phrase at a
// time and reports back through queued signals.
class TtsWorker : public QObject {
    Q_OBJECT
public:
    explicit TtsWorker(const QStringList& engines) : engines_(engines), inbox_(new CallInbox(this)) {}

    // Where calls from the speaker's thread wait for the engine thread.
    CallInbox& inbox() const { return *inbox_; }

    // Phrases with an id up to this one are no longer wanted. Any thread.
    void cancelUpTo(quint64 id) { cancelled_.store(id); }

    void speak(quint64 id, const QString& text)
    {
        // A phrase given up while it waited in the inbox must not be spoken late. Ids start at 1,
        // so the initial mark of 0 cancels nothing.
        if (id <= cancelled_.load())
            return;
        if (!engine_) {
            if (!createEngine()) {
                emit engineFailed(failure_);
                emit finished(id, false, failure_);
                return;
            }
            emit engineStarted();
            // Creating the engine may have outlasted the watchdog, which then cancelled this id;
            // the engine is kept for later phrases.
            if (id <= cancelled_.load())
                return;
        }
        // Both are set before say(), because the engine may change state inside that call. A Ready
        // that comes before Speaking does not count as the end.
        id_ = id;
        sawSpeaking_ = false;
        emit started(id);
        engine_->say(text);
    }

    void stop()
    {
        // Cleared first, so that a Ready caused by stopping is not reported as a finished phrase.
        id_ = 0;
        if (engine_)
            engine_->stop();
    }

signals:
    void engineStarted();
    void started(quint64 id);
    void finished(quint64 id, bool ok, const QString& reason);
    void engineFailed(const QString& reason);

private:
    bool createEngine()
    {
        for (const QString& name : engines_) {
            auto* engine = new QTextToSpeech(name, this);
            if (engine->state() == QTextToSpeech::Error) {
                failure_ = engine->errorString().isEmpty()
                    ? Texts::tr("die Sprach-Engine „%1“ ließ sich nicht starten").arg(name)
                    : engine->errorString();
                delete engine;
                continue;
            }
            engine_ = engine;
            connect(engine_, &QTextToSpeech::stateChanged, this, &TtsWorker::onStateChanged);
            connect(engine_, &QTextToSpeech::errorOccurred, this, &TtsWorker::onError);
            return true;
        }
        if (failure_.isEmpty())
            failure_ = Texts::tr("Lumetra findet keine Sprach-Engine");
        return false;
    }

    void onStateChanged(QTextToSpeech::State state)
    {
        if (id_ == 0)
            return;
        switch (state) {
        case QTextToSpeech::Speaking:
            sawSpeaking_ = true;
            break;
        case QTextToSpeech::Ready:
            if (sawSpeaking_)
                done(true, QString());
            break;
        case QTextToSpeech::Error:
            done(false, engine_->errorString());
            break;
        case QTextToSpeech::Paused:
            break;
        }
    }

    // The engine may report an error without a change of state (it stays in Error).
    void onError(QTextToSpeech::ErrorReason, const QString& text)
    {
        if (id_ != 0)
            done(false, text);
    }

    void done(bool ok, const QString& reason)
    {
        // The id is cleared before the signal, so an error that arrives both as a state change and
        // as errorOccurred is reported once.
        const quint64 id = id_;
        id_ = 0;
        emit finished(id, ok, ok || !reason.isEmpty() ? reason : Texts::tr("das Sprechen ist fehlgeschlagen"));
    }

    const QStringList engines_;
    CallInbox* inbox_;  // a child: moves to the engine thread with this worker
    std::atomic<quint64> cancelled_{0};
    QTextToSpeech* engine_ = nullptr;
    QString failure_;
    quint64 id_ = 0;  // phrase with the engine; 0 for none
    bool sawSpeaking_ = false;
};

TtsSpeaker::TtsSpeaker(QObject* parent) : TtsSpeaker(QStringList(), parent) {}

TtsSpeaker::TtsSpeaker(const QStringList& engines, QObject* parent) : Speaker(parent), engines_(engines)
{
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, &TtsSpeaker::onWatchdog);
}

TtsSpeaker::~TtsSpeaker()
{
    watchdog_.stop();
    if (!thread_)
        return;
    // No further answer may reach the object being destroyed, and the highest mark makes the
    // worker skip phrases it has not begun.
    worker_->disconnect(this);
    worker_->cancelUpTo(std::numeric_limits<quint64>::max());
    thread_->quit();
    // The wait is bounded, so a hung engine holds up closing for 3000 ms; after that, thread and
    // worker stay undeleted.
    if (thread_->wait(ShutdownWaitMs)) {
        delete thread_;
    } else {
        // Stuck inside the engine; deleting a running QThread aborts the program.
        qWarning("speech engine does not respond; leaving its thread behind");
    }
}

bool TtsSpeaker::say(const QStringList& phrases)
{
    QStringList texts;
    for (const QString& phrase : phrases) {
        if (!phrase.trimmed().isEmpty())
            texts.append(phrase);
    }
    if (texts.isEmpty())
        return true;
    if (!ensureWorker()) {
        emit failed(refusal_);
        return false;
    }
    for (const QString& text : texts)
        queue_.enqueue(text);
    speakNext();
    return true;
}

bool TtsSpeaker::isBusy() const
{
    return speaking_ || !queue_.isEmpty();
}

bool TtsSpeaker::ensureWorker()
{
    // engineFailed_ is never reset, whereas stalled_ ends with the next signal from the worker.
    if (engineFailed_)
        return false;
    if (stalled_) {
        refusal_ = Texts::tr("die Sprach-Engine antwortet nicht");
        return false;
    }
    if (thread_)
        return true;

    const QStringList available = QTextToSpeech::availableEngines();
    QStringList candidates;
    if (engines_.isEmpty()) {
        candidates = available;
    } else {
        for (const QString& name : engines_) {
            if (available.contains(name))
                candidates.append(name);
        }
    }
    if (candidates.isEmpty()) {
        engineFailed_ = true;
        refusal_ = Texts::tr("Lumetra findet keine Sprach-Engine");
        return false;
    }

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("speech"));
    // Made without a parent, since moveToThread() refuses an object that has one; the thread's
    // finished signal deletes it instead.
    worker_ = new TtsWorker(candidates);
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &TtsWorker::engineStarted, this, &TtsSpeaker::onEngineStarted);
    connect(worker_, &TtsWorker::started, this, &TtsSpeaker::onStarted);
    connect(worker_, &TtsWorker::finished, this, &TtsSpeaker::onFinished);
    connect(worker_, &TtsWorker::engineFailed, this, &TtsSpeaker::onEngineFailed);
    thread_->start();
    return true;
}

void TtsSpeaker::speakNext()
{
    if (speaking_ || queue_.isEmpty())
        return;
    current_ = queue_.dequeue();
    ++currentId_;
    speaking_ = true;
    started_ = false;
    // Until the engine is up, its start counts too: 20 characters get 7000 + 15000 = 22000 ms.
    // onStarted() then restarts the timer with 7000.
    watchdog_.start(PhraseBoundMs(current_) + (engineUp_ ? 0 : EngineStartMs));
    // The call runs on the engine thread, so it carries copies and reads no member of this object.
    TtsWorker* worker = worker_;
    const quint64 id = currentId_;
    const QString text = current_;
    worker->inbox().post([worker, id, text] { worker->speak(id, text); });
}

void TtsSpeaker::onEngineStarted()
{
    stalled_ = false;
    engineUp_ = true;
}

void TtsSpeaker::onStarted(quint64 id)
{
    stalled_ = false;
    if (!speaking_ || id != currentId_)
        return;
    started_ = true;
    watchdog_.start(PhraseBoundMs(current_));
}

void TtsSpeaker::onFinished(quint64 id, bool ok, const QString& reason)
{
    stalled_ = false;
    if (!speaking_ || id != currentId_)
        return;
    if (!ok) {
        failCurrent(reason);
        return;
    }
    watchdog_.stop();
    // The state is settled before spoke(), because a listener may call say() at once; if that
    // starts a phrase, the speakNext() below does nothing.
    speaking_ = false;
    const QString phrase = current_;
    current_.clear();
    emit spoke(phrase);
    speakNext();
}

// Arrives before the finished() of the same phrase, so engineFailed_ is already set when failed()
// goes out, and a say() from its listener is refused.
void TtsSpeaker::onEngineFailed(const QString& reason)
{
    stalled_ = false;
    engineFailed_ = true;
    refusal_ = reason;
}

void TtsSpeaker::onWatchdog()
{
    if (!speaking_)
        return;
    worker_->cancelUpTo(currentId_);
    // A phrase that started is stopped through the inbox. One that never started means the thread
    // may be blocked, so say() refuses until the worker signals again.
    if (started_) {
        TtsWorker* worker = worker_;
        worker->inbox().post([worker] { worker->stop(); });
        failCurrent(Texts::tr("das Sprechen dauerte zu lange"));
    } else {
        stalled_ = true;
        failCurrent(Texts::tr("die Sprach-Engine antwortet nicht"));
    }
}

// The state is cleared before the signal, so phrases that a listener queues from failed() are not
// dropped with the old ones.
void TtsSpeaker::failCurrent(const QString& reason)
{
    watchdog_.stop();
    speaking_ = false;
    current_.clear();
    queue_.clear();
    emit failed(reason);
}

}  // namespace lumetra

#include "tts_speaker.moc"
