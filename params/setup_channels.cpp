/*
 * Turns three lists under a setup's JSON root into typed lists and writes them back. Each reader
 * fetches its list with Array, takes the entries apart with Entry and leaves the single fields to
 * the shared FieldReader. Problems gather in r.problems across all readers, so each one compares
 * the count before and after its own work and drops its whole list if it grew. An empty result
 * therefore means either an absent key, with no new problem, or a refusal. InsertChannelGroups
 * writes the keys the readers ask for, so both sides have to change together.
 */
#include "setup_channels.h"

#include "setup_fields.h"

namespace lumetra {

using namespace setup_fields;

namespace {

// As the run view takes them (series_calculus.h).
constexpr int LeastDerivativePoints = 3;
// The refusal texts in ReadCalculated spell out 3 and 51, so they have to change along with these
// two constants.
constexpr int MostDerivativePoints = 51;

}  // namespace

std::optional<QList<SetupChannel>> ReadChannels(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonArray> a = Array(r, root, QStringLiteral("channels"), SetupChannelCount);
    if (!a)
        return std::nullopt;
    const int before = int(r.problems.size());
    // Starts with SetupChannelCount default entries, and Array has refused any longer list, so
    // channels[i] stays in range. A file with a single entry fills channels[0] and leaves the
    // others at their defaults.
    QList<SetupChannel> channels(SetupChannelCount);
    for (int i = 0; i < a->size(); ++i) {
        const QString field = QStringLiteral("channels[%1]").arg(i);
        // An entry that is no group is skipped, not the end of the loop, so the problems of later
        // entries are reported in the same pass.
        const std::optional<QJsonObject> o = Entry(r, a->at(i), field);
        if (!o)
            continue;
        SetupChannel& c = channels[i];
        c.name = r.text(*o, QStringLiteral("name"), field + QStringLiteral(".name")).value_or(QString());
        c.unit = r.text(*o, QStringLiteral("unit"), field + QStringLiteral(".unit")).value_or(QString());
        c.factor = r.number(*o, QStringLiteral("factor"), field + QStringLiteral(".factor")).value_or(1.0);
        c.offset = r.number(*o, QStringLiteral("offset"), field + QStringLiteral(".offset")).value_or(0.0);
    }
    // A refused field has taken its fallback value by now, just like a missing one; only the grown
    // count tells them apart.
    if (r.problems.size() > before)
        return std::nullopt;
    return channels;
}

std::optional<QList<SetupCalculated>> ReadCalculated(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonArray> a = Array(r, root, QStringLiteral("calculated"), MaxCalculatedChannels);
    if (!a)
        return std::nullopt;
    const int before = int(r.problems.size());
    QList<SetupCalculated> list;
    for (int i = 0; i < a->size(); ++i) {
        const QString field = QStringLiteral("calculated[%1]").arg(i);
        const std::optional<QJsonObject> o = Entry(r, a->at(i), field);
        if (!o)
            continue;
        SetupCalculated c;
        c.name = r.text(*o, QStringLiteral("name"), field + QStringLiteral(".name")).value_or(QString());
        c.unit = r.text(*o, QStringLiteral("unit"), field + QStringLiteral(".unit")).value_or(QString());
        c.formula = r.text(*o, QStringLiteral("formula"), field + QStringLiteral(".formula")).value_or(QString());
        const QString pointsField = field + QStringLiteral(".derivativePoints");
        // An absent key keeps the default of SetupCalculated. whole() has already checked the
        // range, so only the parity is left: 4 is refused, 5 is taken.
        if (const std::optional<int> points = r.whole(*o, QStringLiteral("derivativePoints"), pointsField,
                                                      LeastDerivativePoints, MostDerivativePoints)) {
            if (*points % 2 == 0)
                r.refuse(pointsField, Texts::tr("%1 ist gerade: eine ungerade Zahl von 3 bis 51").arg(*points),
                         QStringLiteral("%1 is even: an odd number from 3 to 51").arg(*points));
            // An even number is stored as well, but the problem just added makes the function
            // return nothing below.
            c.derivativePoints = *points;
        }
        list.append(c);
    }
    if (r.problems.size() > before)
        return std::nullopt;
    return list;
}

std::optional<QList<SetupConstant>> ReadConstants(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonArray> a = Array(r, root, QStringLiteral("constants"), MaxSetupConstants);
    if (!a)
        return std::nullopt;
    const int before = int(r.problems.size());
    QList<SetupConstant> list;
    for (int i = 0; i < a->size(); ++i) {
        const QString field = QStringLiteral("constants[%1]").arg(i);
        const std::optional<QJsonObject> o = Entry(r, a->at(i), field);
        if (!o)
            continue;
        SetupConstant c;
        c.name = r.text(*o, QStringLiteral("name"), field + QStringLiteral(".name")).value_or(QString());
        c.value = r.number(*o, QStringLiteral("value"), field + QStringLiteral(".value")).value_or(0.0);
        // Holds for a missing name and for a written "" alike. A missing value, by contrast, is no
        // problem and counts as 0.
        if (c.name.isEmpty())
            r.refuse(field + QStringLiteral(".name"), Texts::tr("fehlt: eine Konstante braucht einen Namen"),
                     QStringLiteral("is missing: a constant needs a name"));
        list.append(c);
    }
    if (r.problems.size() > before)
        return std::nullopt;
    return list;
}

// A list that `s` holds is written even when it is empty: an empty "calculated" reads back as an
// empty list, an absent key as no list at all.
void InsertChannelGroups(QJsonObject& root, const Setup& s)
{
    if (s.channels) {
        QJsonArray a;
        for (const SetupChannel& c : *s.channels)
            a.append(QJsonObject{{QStringLiteral("name"), c.name},
                                 {QStringLiteral("unit"), c.unit},
                                 {QStringLiteral("factor"), c.factor},
                                 {QStringLiteral("offset"), c.offset}});
        root.insert(QStringLiteral("channels"), a);
    }
    if (s.calculated) {
        QJsonArray a;
        for (const SetupCalculated& c : *s.calculated)
            a.append(QJsonObject{{QStringLiteral("name"), c.name},
                                 {QStringLiteral("unit"), c.unit},
                                 {QStringLiteral("formula"), c.formula},
                                 {QStringLiteral("derivativePoints"), c.derivativePoints}});
        root.insert(QStringLiteral("calculated"), a);
    }
    if (s.constants) {
        QJsonArray a;
        for (const SetupConstant& c : *s.constants)
            a.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("value"), c.value}});
        root.insert(QStringLiteral("constants"), a);
    }
}

}  // namespace lumetra
