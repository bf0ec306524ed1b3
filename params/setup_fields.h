/*
 * Gives the group readers one way to take a value out of a JSON object. A missing key yields
 * nothing and adds no problem, so the caller chooses the fallback; a present but unfit value
 * yields nothing and adds one. Since both look alike in the result, a caller that must tell them
 * apart watches the size of `problems`. One FieldReader serves a whole file, and reading goes on
 * after a refusal, so one pass can report several problems. Array and Entry add the same treatment
 * for lists and their entries.
 */
#pragma once
// How a setup file's fields are read (setup_file.h): each one checked for
// its type and range, every refusal kept with the field it is in and its
// reason in German and English. Shared by the readers of the file's groups.

#include "setup_file.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <optional>

namespace lumetra::setup_fields {

// The context of the setup file's texts for translation.
struct Texts {
    // The name is the key under which tr() looks up these texts, so renaming it would cut them off
    // from existing translations.
    Q_DECLARE_TR_FUNCTIONS(SetupFile)
};

// Measured with QString::size(), which counts UTF-16 units: 4000 pass, 4001 are refused.
constexpr int MaxTextLength = 4000;

// Collects the problems of one file, each with the field it is in.
class FieldReader {
public:
    // Only ever appended to: the group readers compare its size before and after their fields, so
    // taking entries out in between would hide a refusal.
    QList<SetupProblem> problems;

    void refuse(const QString& field, const QString& german, const QString& english)
    {
        problems.append(SetupProblem{field, german, english});
    }

    std::optional<QJsonObject> object(const QJsonObject& in, const QString& key, const QString& field)
    {
        if (!in.contains(key))
            return std::nullopt;
        if (!in.value(key).isObject()) {
            refuse(field, Texts::tr("muss eine Gruppe { … } sein"), QStringLiteral("must be a group { ... }"));
            return std::nullopt;
        }
        return in.value(key).toObject();
    }

    std::optional<bool> boolean(const QJsonObject& in, const QString& key, const QString& field)
    {
        const QJsonValue v = in.value(key);
        // Undefined means that the key is missing. A JSON null is a value of its own and goes on
        // to the refusal below.
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isBool()) {
            refuse(field, Texts::tr("muss true oder false sein"), QStringLiteral("must be true or false"));
            return std::nullopt;
        }
        return v.toBool();
    }

    // A whole number from `low` to `high`, a multiple of `step`.
    std::optional<int> whole(const QJsonObject& in, const QString& key, const QString& field, int low, int high,
                             int step = 1)
    {
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return std::nullopt;
        const double d = v.toDouble(std::nan(""));
        // 3.0 passes as 3, while 2.5 differs from its floor and is refused.
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d)) {
            refuse(field, Texts::tr("muss eine ganze Zahl sein"), QStringLiteral("must be a whole number"));
            return std::nullopt;
        }
        // The range is tested first, so int(d) is only reached by values that fit an int; 1e300
        // already stops at `d > high`. Multiples count from 0, not from `low`: with 0 to 990 in
        // steps of 10, 250 passes and 255 is refused.
        if (d < low || d > high || (int(d) % step) != 0) {
            const QString stepGerman = step > 1 ? Texts::tr(" in Schritten von %1").arg(step) : QString();
            const QString stepEnglish = step > 1 ? QStringLiteral(" in steps of %1").arg(step) : QString();
            refuse(field, Texts::tr("%1 liegt nicht zwischen %2 und %3%4").arg(NumberText(d)).arg(low).arg(high).arg(stepGerman),
                   QStringLiteral("%1 is not from %2 to %3%4").arg(NumberText(d)).arg(low).arg(high).arg(stepEnglish));
            return std::nullopt;
        }
        return int(d);
    }

    std::optional<double> number(const QJsonObject& in, const QString& key, const QString& field)
    {
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            refuse(field, Texts::tr("muss eine Zahl sein"), QStringLiteral("must be a number"));
            return std::nullopt;
        }
        return v.toDouble();
    }

    std::optional<QString> text(const QJsonObject& in, const QString& key, const QString& field)
    {
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString()) {
            refuse(field, Texts::tr("muss ein Text in Anführungszeichen sein"), QStringLiteral("must be a quoted text"));
            return std::nullopt;
        }
        if (v.toString().size() > MaxTextLength) {
            refuse(field, Texts::tr("ist länger als %1 Zeichen").arg(MaxTextLength),
                   QStringLiteral("is longer than %1 characters").arg(MaxTextLength));
            return std::nullopt;
        }
        return v.toString();
    }

    // One of `names`, as its index.
    template <std::size_t N>
    std::optional<int> choice(const QJsonObject& in, const QString& key, const QString& field,
                              const char* const (&names)[N])
    {
        // A value that is no text, or too long, is refused in text(). The comparison below is
        // exact, including upper and lower case, and the index it returns is cast to an enum by
        // some callers, so the order of `names` matters.
        const std::optional<QString> t = text(in, key, field);
        if (!t)
            return std::nullopt;
        QStringList allowed;
        for (std::size_t i = 0; i < N; ++i) {
            if (*t == QLatin1String(names[i]))
                return int(i);
            allowed << QStringLiteral("\"%1\"").arg(QLatin1String(names[i]));
        }
        // The two-argument arg() fills both markers in one go, so a "%2" inside the file's own
        // text is not taken for a marker.
        refuse(field, Texts::tr("„%1“ ist keiner von %2").arg(*t, allowed.join(QStringLiteral(", "))),
               QStringLiteral("'%1' is none of %2").arg(*t, allowed.join(QStringLiteral(", "))));
        return std::nullopt;
    }

    // Twelve significant digits keep 1234567 readable; arg() with a plain double would make it
    // 1.23457e+06.
    static QString NumberText(double d) { return QString::number(d, 'g', 12); }
};

// A list of at most `most` entries; nothing when the file has none.
inline std::optional<QJsonArray> Array(FieldReader& r, const QJsonObject& root, const QString& key, int most)
{
    if (!root.contains(key))
        return std::nullopt;
    if (!root.value(key).isArray()) {
        r.refuse(key, Texts::tr("muss eine Liste [ … ] sein"), QStringLiteral("must be a list [ ... ]"));
        return std::nullopt;
    }
    const QJsonArray a = root.value(key).toArray();
    // A list that is too long is refused as a whole, not cut to `most`, so no entry gets lost
    // unnoticed.
    if (a.size() > most) {
        r.refuse(key, Texts::tr("hat %1 Einträge, höchstens %2 gehen").arg(a.size()).arg(most),
                 QStringLiteral("has %1 entries, at most %2 are taken").arg(a.size()).arg(most));
        return std::nullopt;
    }
    return a;
}

// An entry of a list, which must be a group { … }.
inline std::optional<QJsonObject> Entry(FieldReader& r, const QJsonValue& v, const QString& field)
{
    if (!v.isObject()) {
        r.refuse(field, Texts::tr("muss eine Gruppe { … } sein"), QStringLiteral("must be a group { ... }"));
        return std::nullopt;
    }
    return v.toObject();
}

}  // namespace lumetra::setup_fields
