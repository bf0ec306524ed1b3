#pragma once
// A setup file's channel groups (setup_file.h): the channels' names, units
// and conversions, the calculated channels and the constants their formulas
// use, read field by field and written back.

#include "setup_file.h"

#include <QJsonObject>

#include <optional>

namespace lumetra {

namespace setup_fields {
class FieldReader;
}

std::optional<QList<SetupChannel>> ReadChannels(setup_fields::FieldReader& r, const QJsonObject& root);
std::optional<QList<SetupCalculated>> ReadCalculated(setup_fields::FieldReader& r, const QJsonObject& root);
std::optional<QList<SetupConstant>> ReadConstants(setup_fields::FieldReader& r, const QJsonObject& root);
// `root` with the groups `s` holds.
void InsertChannelGroups(QJsonObject& root, const Setup& s);

}  // namespace lumetra
