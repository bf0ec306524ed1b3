#pragma once
// The shapes a result takes here, so that no caller has to know which
// empty string, flag or out-parameter means success:
//
//   Parsed<T>    a value read from a text or a file, or why it could not be;
//   Salvaged<T>  a value read from a file that can be damaged part-way (a
//                journal cut off by a power cut): whole, usable with what was
//                damaged after it, or not usable and why;
//   Outcome      an action on files or runs carried out (a file written or
//                renamed whole, a run opened, named or deleted) and, where
//                it matters, where; or the text to show why it was not.
//
// A failure always carries its reason: failed() refuses an empty one, and
// value() refuses to hand out a value that is not there. Both are mistakes in
// the calling code, so they throw rather than let a silent error through.

#include <QCoreApplication>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumetra {

namespace outcome_detail {

inline QString RequireReason(QString why, const char* shape)
{
    if (why.isEmpty())
        throw std::invalid_argument(std::string(shape) + "::failed needs a reason");
    return why;
}

}  // namespace outcome_detail

// The system's words for a failure, as a reason that is never empty.
inline QString SystemReason(const QString& text)
{
    return text.isEmpty() ? QCoreApplication::translate("Outcome", "das System nennt keinen Grund") : text;
}

template <typename T>
class [[nodiscard]] Parsed {
public:
    static Parsed of(T value) { return Parsed(std::move(value), QString()); }
    static Parsed failed(QString why)
    {
        return Parsed(std::nullopt, outcome_detail::RequireReason(std::move(why), "Parsed"));
    }
    // A failure in a text's line (counted from 1).
    static Parsed failedAt(int line, QString why)
    {
        Parsed parsed = failed(std::move(why));
        parsed.line_ = line;
        return parsed;
    }

    explicit operator bool() const { return value_.has_value(); }
    // The parsed value; asking a failure for it throws std::logic_error.
    const T& value() const
    {
        if (!value_)
            throw std::logic_error("Parsed::value on a failure: " + why_.toStdString());
        return *value_;
    }
    // Why it could not be parsed; empty when it was.
    const QString& why() const { return why_; }
    // The line the failure is in, from 1; 0 when the failure names none.
    int line() const { return line_; }

private:
    Parsed(std::optional<T> value, QString why) : value_(std::move(value)), why_(std::move(why)) {}

    std::optional<T> value_;
    QString why_;
    int line_ = 0;
};

template <typename T>
class [[nodiscard]] Salvaged {
public:
    static Salvaged whole(T value) { return Salvaged(std::move(value), QString()); }
    // Usable up to the damage; `what` says what was damaged.
    static Salvaged damaged(T value, QString what)
    {
        return Salvaged(std::move(value), outcome_detail::RequireReason(std::move(what), "Salvaged::damaged"));
    }
    static Salvaged failed(QString why)
    {
        return Salvaged(std::nullopt, outcome_detail::RequireReason(std::move(why), "Salvaged"));
    }

    // There is something to use (whole or damaged).
    explicit operator bool() const { return value_.has_value(); }
    bool isDamaged() const { return value_.has_value() && !why_.isEmpty(); }
    // The value read; asking a failure for it throws std::logic_error.
    const T& value() const
    {
        if (!value_)
            throw std::logic_error("Salvaged::value on a failure: " + why_.toStdString());
        return *value_;
    }
    // Why it cannot be used, or what was damaged; empty when it was read whole.
    const QString& why() const { return why_; }

private:
    Salvaged(std::optional<T> value, QString why) : value_(std::move(value)), why_(std::move(why)) {}

    std::optional<T> value_;
    QString why_;
};

class [[nodiscard]] Outcome {
public:
    // `where` is the file written, where the caller needs to be told.
    static Outcome done(QString where = QString()) { return Outcome(QString(), std::move(where)); }
    // `text` is what the user is shown, naming the file and the reason.
    static Outcome failed(QString text)
    {
        return Outcome(outcome_detail::RequireReason(std::move(text), "Outcome"), QString());
    }

    // The same, with the failure's parts for a client that words it itself:
    // the file and the system's reason.
    static Outcome failed(QString text, QString file, QString systemReason)
    {
        Outcome w = failed(std::move(text));
        w.where_ = std::move(file);
        w.systemReason_ = std::move(systemReason);
        return w;
    }

    bool ok() const { return why_.isEmpty(); }
    // The text to show when it was not written; empty when it was.
    const QString& why() const { return why_; }
    // Where it was written, when the writer said; after a failure with its
    // parts, the file that could not be written.
    const QString& where() const { return where_; }
    // After a failure with its parts: the system's reason; else empty.
    const QString& systemReason() const { return systemReason_; }

private:
    Outcome(QString why, QString where) : why_(std::move(why)), where_(std::move(where)) {}

    QString why_;
    QString where_;
    QString systemReason_;
};

}  // namespace lumetra
