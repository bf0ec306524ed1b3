#pragma once
// The texts of calculated channels, the tangent and the area in the run
// view, with the regional decimal separator: a value at the cursor (or that
// there is none), the tangent's slope with its uncertainty and the area with
// its unit and the records it is made of; and the constants a formula uses
// as the user types them ("R = 100; C = 0,47").

#include "channel_quantities.h"
#include "series_calculus.h"

#include <QChar>
#include <QString>

#include <vector>

namespace lumetra {

// "I = 12,3 mA", "I = kein Wert"
QString QuantityValueText(const QString& name, double value, int decimals, const QString& unit, QChar sep);

// The unit of a slope or an area: "mA/s", "V·s"; "1/s" and "s" for a unit-less series.
QString SlopeUnit(const QString& yUnit, const QString& xUnit);
QString AreaUnit(const QString& yUnit, const QString& xUnit);

// What the tangent and the area are taken of and against.
struct CalculusSubject {
    QString name;   // the series: "CH1", "I"
    QString unit;   // its unit
    QString xName;  // "t" or, in XY, the x series' name
    QString xUnit;  // "s"
    int xDecimals = 3;
};

// "Tangente an CH1 bei t = 1,000 s: Steigung = -1,839 ± 0,004 V/s (5 Datensätze)"
// or why there is none.
QString TangentText(const TangentLine& line, const CalculusSubject& subject, QChar sep);

// "Fläche unter CH1 zwischen den Cursorn: 5,000 V·s aus 501 Datensätzen" with
// "(2 ohne Wert übersprungen)" where records were left out, or why there is none.
QString AreaText(const AreaResult& area, const CalculusSubject& subject, QChar sep);

// "R = 100; C = 0,47": names and numbers with the regional separator (a
// point is taken too), separated by semicolons or line ends. On a mistake
// `problem` says which part and why and the list is empty.
std::vector<NamedConstant> ParseConstants(const QString& text, QChar sep, QString* problem);
QString ConstantsText(const std::vector<NamedConstant>& constants, QChar sep);

}  // namespace lumetra
