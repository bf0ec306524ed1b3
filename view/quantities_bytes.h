#pragma once
// RunQuantities as bytes a run keeps (its journal's 'Q' entries, a setup
// file): compact UTF-8 JSON, so names, units and formulas of any characters
// come back as they were. Numbers as JSON numbers, never regional.

#include "channel_quantities.h"

#include <QByteArray>

#include <optional>

namespace lumetra {

QByteArray QuantitiesBytes(const RunQuantities& quantities);
// Empty when `bytes` is not what QuantitiesBytes writes (a newer or damaged
// form); what it cannot use of a form it knows is left out.
std::optional<RunQuantities> QuantitiesFromBytes(const QByteArray& bytes);

}  // namespace lumetra
