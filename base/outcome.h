#pragma once
// The two shapes a result takes here, so that no caller has to know which
// empty string, flag or out-parameter means success:
//
//   Parsed<T>  a value read from a text or a file, or why it could not be;
//   Written    a file written whole, or the text to show why it was not.
//
// A failure always carries its reason: failed() refuses an empty one, and
// value() refuses to hand out a value that is not there. Both are mistakes in
// the calling code, so they throw rather than let a silent error through.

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

template <typename T>
class [[nodiscard]] Parsed {
public:
    static Parsed of(T value) { return Parsed(std::move(value), QString()); }
    static Parsed failed(QString why)
    {
        return Parsed(std::nullopt, outcome_detail::RequireReason(std::move(why), "Parsed"));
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

private:
    Parsed(std::optional<T> value, QString why) : value_(std::move(value)), why_(std::move(why)) {}

    std::optional<T> value_;
    QString why_;
};

class [[nodiscard]] Written {
public:
    static Written done() { return Written(QString()); }
    // `text` is what the user is shown, naming the file and the reason.
    static Written failed(QString text) { return Written(outcome_detail::RequireReason(std::move(text), "Written")); }

    bool ok() const { return why_.isEmpty(); }
    // The text to show when it was not written; empty when it was.
    const QString& why() const { return why_; }

private:
    explicit Written(QString why) : why_(std::move(why)) {}

    QString why_;
};

}  // namespace lumetra
