/*
 * Turns a run's quantities into one JSON object and back. The writer stores channels, constants
 * and calculated channels as arrays beside a version number. The reader refuses the whole input
 * when it is no JSON object or has another version; past that gate it replaces or drops single
 * entries, so one bad entry does not cost the rest.
 */
#include "quantities_bytes.h"

#include "series_calculus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace lumetra {

namespace {
constexpr int FormVersion = 1;
}  // namespace

QByteArray QuantitiesBytes(const RunQuantities& q)
{
    QJsonArray channels;
    for (const ChannelQuantity& c : q.channels)
        channels.append(QJsonObject{{"name", c.name}, {"unit", c.unit}, {"a", c.a}, {"b", c.b}});
    QJsonArray constants;
    for (const NamedConstant& c : q.constants)
        constants.append(QJsonObject{{"name", c.name}, {"value", c.value}});
    QJsonArray calculated;
    for (const CalculatedChannel& c : q.calculated)
        calculated.append(QJsonObject{
            {"name", c.name}, {"unit", c.unit}, {"formula", c.formula}, {"points", c.derivativePoints}});
    const QJsonObject root{
        {"v", FormVersion}, {"channels", channels}, {"constants", constants}, {"calculated", calculated}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<RunQuantities> QuantitiesFromBytes(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing or non-numeric "v" reads as 0, which differs from FormVersion, so such an object
    // is refused too.
    if (root.value("v").toInt() != FormVersion)
        return std::nullopt;
    RunQuantities q;
    const QJsonArray channels = root.value("channels").toArray();
    // Channels go by position, not by name: with two entries the later channels keep their
    // defaults, and entries past ConvertedChannels are ignored.
    for (int c = 0; c < ConvertedChannels && c < channels.size(); ++c) {
        const QJsonObject o = channels.at(c).toObject();
        ChannelQuantity& quantity = q.channels[static_cast<std::size_t>(c)];
        quantity.name = o.value("name").toString();
        quantity.unit = o.value("unit").toString();
        const double a = o.value("a").toDouble(1.0);
        const double b = o.value("b").toDouble(0.0);
        quantity.a = std::isfinite(a) ? a : 1.0;
        quantity.b = std::isfinite(b) ? b : 0.0;
    }
    for (const QJsonValue& v : root.value("constants").toArray()) {
        const QJsonObject o = v.toObject();
        // NaN as the default makes a missing number fail the check below, so no constant silently
        // becomes 0.
        const double value = o.value("value").toDouble(std::nan(""));
        if (o.value("name").isString() && std::isfinite(value))
            q.constants.push_back({o.value("name").toString(), value});
    }
    for (const QJsonValue& v : root.value("calculated").toArray()) {
        const QJsonObject o = v.toObject();
        if (!o.value("name").isString() || !o.value("formula").isString())
            continue;
        q.calculated.push_back({o.value("name").toString(), o.value("unit").toString(),
                                o.value("formula").toString(),
                                ClampedFitPoints(o.value("points").toInt(CalculatedChannel{}.derivativePoints))});
    }
    return q;
}

}  // namespace lumetra
