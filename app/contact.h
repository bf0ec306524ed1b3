#pragma once
// Addresses and numbers shown by the program, kept in one place.

#include <QString>

namespace lumetra::contact {

inline const QString AuthorEmail = QStringLiteral("lumetra@example.org");
inline const QString MaintainerEmail = QStringLiteral("bugs@lumetra.example.org");
inline const QString AssociationUrl = QStringLiteral("https://www.ostrel.example.org/");
inline const QString AssociationHost = QStringLiteral("www.ostrel.example.org");
inline const QString HomePageUrl = QStringLiteral("https://lumetra.example.org/update/");
inline const QString KitOrderNumber = QStringLiteral("AD-4/8");
inline const QString BookletSeries = QStringLiteral("Ostrel-Hefte");

}  // namespace lumetra::contact
