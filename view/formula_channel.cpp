#include "formula_channel.h"

#include "series_calculus.h"

#include <muParser.h>

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace lumetra {

namespace {

// Gives the free functions here a tr() with a translation context of its own.
class FormulaTexts {
    Q_DECLARE_TR_FUNCTIONS(FormulaTexts)
};

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
const std::string DerivativeName = "ableitung";
const std::string IntegralName = "integral";
const char* const ChannelNames[ConvertedChannels] = {"CH1", "CH2", "CH3", "CH4"};

// Stands in for ableitung and integral while the formula is only read:
// the series they give are made outside the parser, over the whole run.
double Unchanged(double v) { return v; }

// The token is the piece of the formula muparser names in its error. Sentences without a place for
// it ignore it, so an error made from a code alone, as Check does for a comma, must lead to one of
// those.
QString ReasonOf(const mu::ParserError& e)
{
    const QString token = QString::fromStdString(e.GetToken()).trimmed();
    switch (e.GetCode()) {
    case mu::ecUNASSIGNABLE_TOKEN:
        return FormulaTexts::tr("„%1“ ist kein bekannter Name (Kanäle: CH1 bis CH4, Zeit: t).").arg(token);
    case mu::ecUNEXPECTED_EOF: return FormulaTexts::tr("Die Formel endet zu früh.");
    case mu::ecUNEXPECTED_ARG_SEP:
        return FormulaTexts::tr("Unerwartetes Komma (Dezimalzahlen mit Punkt schreiben, etwa 1.5).");
    case mu::ecUNEXPECTED_OPERATOR:
    case mu::ecUNEXPECTED_VAL:
    case mu::ecUNEXPECTED_VAR:
    case mu::ecUNEXPECTED_FUN:
    case mu::ecUNEXPECTED_ARG:
        return FormulaTexts::tr("„%1“ steht hier an falscher Stelle.").arg(token);
    case mu::ecUNEXPECTED_PARENS: return FormulaTexts::tr("Klammer „%1“ an falscher Stelle.").arg(token);
    case mu::ecMISSING_PARENS: return FormulaTexts::tr("Eine Klammer wird nicht geschlossen.");
    case mu::ecTOO_MANY_PARAMS: return FormulaTexts::tr("Zu viele Argumente für „%1“.").arg(token);
    case mu::ecTOO_FEW_PARAMS: return FormulaTexts::tr("Zu wenige Argumente für „%1“.").arg(token);
    case mu::ecEMPTY_EXPRESSION: return FormulaTexts::tr("Die Formel ist leer.");
    case mu::ecEXPRESSION_TOO_LONG: return FormulaTexts::tr("Die Formel ist zu lang.");
    case mu::ecIDENTIFIER_TOO_LONG: return FormulaTexts::tr("Ein Name ist zu lang.");
    case mu::ecINVALID_CHARACTERS_FOUND: return FormulaTexts::tr("Die Formel enthält ein unzulässiges Zeichen.");
    case mu::ecUNEXPECTED_CONDITIONAL:
    case mu::ecMISSING_ELSE_CLAUSE:
    case mu::ecMISPLACED_COLON: return FormulaTexts::tr("Die Bedingung „? :“ ist unvollständig.");
    case mu::ecUNEXPECTED_STR:
    case mu::ecUNTERMINATED_STRING:
    case mu::ecSTRING_EXPECTED:
    case mu::ecVAL_EXPECTED:
    case mu::ecSTR_RESULT: return FormulaTexts::tr("Texte in Anführungszeichen sind in Formeln nicht erlaubt.");
    case mu::ecINVALID_NAME:
    case mu::ecNAME_CONFLICT: return FormulaTexts::tr("„%1“ ist als Name nicht erlaubt.").arg(token);
    default: return FormulaTexts::tr("Die Formel ist nicht lesbar.");
    }
}

// muparser counts bytes of the UTF-8 text; the user counts characters.
int CharacterPosition(const std::string& utf8, int bytePosition)
{
    if (bytePosition < 0)
        return -1;
    // The cap keeps the read inside the text when the position lies beyond its end.
    const auto bytes = std::min(static_cast<std::size_t>(bytePosition), utf8.size());
    return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(bytes)).size());
}

FormulaProblem ProblemOf(const mu::ParserError& e, const std::string& utf8)
{
    return FormulaProblem{CharacterPosition(utf8, e.GetPos()), ReasonOf(e)};
}

// The names and constants every parser here knows; throws mu::ParserError.
void DefineCommon(mu::Parser& parser, const std::vector<NamedConstant>& constants)
{
    parser.DefineConst("pi", M_PI);
    parser.DefineConst("e", M_E);
    for (const NamedConstant& c : constants)
        parser.DefineConst(c.name.toStdString(), c.value);
}

// The first character muparser cannot take, which it would report together with all after it.
FormulaProblem ForeignCharacter(const QString& formula)
{
    // Runs before muparser sees the text. Everything from 127 up is refused, so “µ” or a
    // typographic minus is named at its own place, and so is a line break; of the control
    // characters only the tab passes.
    for (int i = 0; i < formula.size(); ++i) {
        const QChar c = formula.at(i);
        if (c.unicode() >= 127 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return FormulaProblem{i, FormulaTexts::tr("„%1“ ist in Formeln kein zulässiges Zeichen.").arg(c)};
    }
    return {};
}

// A comma outside every bracket: muparser would take it as a second result.
int TopLevelComma(const std::string& utf8)
{
    // Brackets are counted so that commas between arguments are passed over: in max(CH1,CH2) the
    // comma is met at depth 1, in 1,5 at depth 0, and position 1 is returned.
    int depth = 0;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        if (utf8[k] == '(')
            ++depth;
        else if (utf8[k] == ')')
            --depth;
        else if (utf8[k] == ',' && depth == 0)
            return static_cast<int>(k);
    }
    return -1;
}

// Reads `utf8` with one stand-in value per name, so that mistakes show
// before anything is computed; fills the channels it uses.
FormulaProblem Check(const std::string& utf8, const std::vector<NamedConstant>& constants,
                     std::array<bool, ConvertedChannels>* usedChannels)
{
    for (const NamedConstant& c : constants) {
        if (!IsFormulaName(c.name)) {
            return FormulaProblem{-1,
                                  FormulaTexts::tr("„%1“ ist als Name einer Konstanten nicht erlaubt.").arg(c.name)};
        }
    }
    try {
        mu::Parser parser;
        // One value each for CH1 to CH4 and, last, for t. The computed result is thrown away.
        // muparser keeps the addresses, so the array must live as long as the parser is used.
        double standIn[ConvertedChannels + 1] = {1.0, 1.0, 1.0, 1.0, 1.0};
        DefineCommon(parser, constants);
        for (int c = 0; c < ConvertedChannels; ++c)
            parser.DefineVar(ChannelNames[c], &standIn[c]);
        parser.DefineVar("t", &standIn[ConvertedChannels]);
        parser.DefineFun(DerivativeName, Unchanged, false);
        parser.DefineFun(IntegralName, Unchanged, false);
        parser.SetExpr(utf8);
        int results = 0;
        // This overload also counts the results separated by commas. For 1,5 it gives 2, and the
        // comma at position 1 is reported, which FormulaProblemText shows as place 2.
        parser.Eval(results);
        if (results != 1) {
            return FormulaProblem{CharacterPosition(utf8, TopLevelComma(utf8)),
                                  ReasonOf(mu::ParserError(mu::ecUNEXPECTED_ARG_SEP))};
        }
        // Taken from the formula as typed, so a channel used only inside ableitung(...) or
        // integral(...) counts as used too.
        if (usedChannels) {
            const mu::varmap_type used = parser.GetUsedVar();
            for (int c = 0; c < ConvertedChannels; ++c)
                (*usedChannels)[static_cast<std::size_t>(c)] = used.count(ChannelNames[c]) > 0;
        }
    } catch (const mu::ParserError& e) {
        return ProblemOf(e, utf8);
    }
    return {};
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Evaluates a formula that has already been read, record by record in one
// bulk pass; ableitung(...) and integral(...) are computed first from their
// own argument and handed in as a series named _s0, _s1, ...
class SeriesEvaluator {
public:
    // Keeps a reference to the inputs, so they must outlive the evaluator. The number of times
    // sets the number of records for every series.
    SeriesEvaluator(const FormulaInputs& inputs, int derivativePoints)
        : inputs_(inputs), points_(derivativePoints), count_(inputs.t.size())
    {
    }

    // Copies the formula character by character and puts a series name in place of each call. For
    // 2*ableitung(CH1) the argument CH1 is evaluated first, its derivative becomes series_[0], and
    // bulk gets “2* _s0 ”. In integral(ableitung(CH1)) the recursion stores the derivative as _s0
    // before the integral becomes _s1, and the outer formula uses only _s1.
    std::vector<double> evaluate(const std::string& expr)
    {
        std::string rewritten;
        std::vector<std::size_t> mine;
        std::size_t i = 0;
        while (i < expr.size()) {
            // A name counts only where no name character stands before it, so the tail of a longer
            // name is not taken for a call.
            const bool atName = i == 0 || !IsNameCharacter(expr[i - 1]);
            const bool derivative = atName && expr.compare(i, DerivativeName.size(), DerivativeName) == 0 &&
                                    opensCall(expr, i + DerivativeName.size());
            const bool integral = atName && !derivative && expr.compare(i, IntegralName.size(), IntegralName) == 0 &&
                                  opensCall(expr, i + IntegralName.size());
            if (!derivative && !integral) {
                rewritten += expr[i++];
                continue;
            }
            const std::size_t open = expr.find('(', i);
            const std::size_t close = matchingClose(expr, open);
            // The recursion may add series of its own, so this call's number is known only after
            // its push_back.
            const std::vector<double> inner = evaluate(expr.substr(open + 1, close - open - 1));
            series_.push_back(derivative ? SmoothedDerivative(inputs_.t, inner, points_)
                                         : RunningIntegral(inputs_.t, inner));
            mine.push_back(series_.size() - 1);
            rewritten += " _s" + std::to_string(series_.size() - 1) + " ";
            i = close + 1;
        }
        return bulk(rewritten, mine);
    }

private:
    static bool opensCall(const std::string& expr, std::size_t at)
    {
        return at < expr.size() && expr[at] == '(';
    }

    // The formula was read whole before, so every bracket has its partner.
    static std::size_t matchingClose(const std::string& expr, std::size_t open)
    {
        // In ableitung(min(CH1,CH2)) the count goes to 1 at position 9 and 2 at 13, back to 1 at
        // 21 and to 0 at 22, which is the partner.
        int depth = 0;
        for (std::size_t k = open; k < expr.size(); ++k) {
            if (expr[k] == '(')
                ++depth;
            else if (expr[k] == ')' && --depth == 0)
                return k;
        }
        return expr.size();
    }

    // Record by record on values of our own: muparser's bulk mode hands the
    // records to OpenMP threads, whose start costs more than the whole run.
    std::vector<double> bulk(const std::string& expr, const std::vector<std::size_t>& seriesUsed)
    {
        std::vector<double> out(count_, NoValue);
        if (count_ == 0)
            return out;
        mu::Parser parser;
        DefineCommon(parser, inputs_.constants);
        // One slot per variable: first the channels, then t, then the series. muparser reads
        // through the addresses of these slots, so the vector has its full size before the first
        // DefineVar and must not grow after it.
        std::vector<double> now(ConvertedChannels + 1 + seriesUsed.size(), 0.0);
        std::vector<const std::vector<double>*> from;
        for (int c = 0; c < ConvertedChannels; ++c) {
            parser.DefineVar(ChannelNames[c], &now[std::size_t(c)]);
            from.push_back(&channel(c));
        }
        parser.DefineVar("t", &now[ConvertedChannels]);
        from.push_back(&inputs_.t);
        for (std::size_t k = 0; k < seriesUsed.size(); ++k) {
            parser.DefineVar("_s" + std::to_string(seriesUsed[k]), &now[ConvertedChannels + 1 + k]);
            // The pointer holds because series_ does not grow while this function runs; from and
            // now share one order, so from[v] feeds now[v].
            from.push_back(&series_[seriesUsed[k]]);
        }
        parser.SetExpr(expr);
        for (std::size_t i = 0; i < count_; ++i) {
            for (std::size_t v = 0; v < now.size(); ++v)
                now[v] = (*from[v])[i];
            out[i] = parser.Eval();
        }
        return out;
    }

    // A channel not given reads as no value everywhere.
    const std::vector<double>& channel(int c)
    {
        // Only a channel with as many values as there are times is used, so that one record index
        // fits them all.
        const std::vector<double>& given = inputs_.channels[static_cast<std::size_t>(c)];
        if (given.size() == count_)
            return given;
        missing_.assign(count_, NoValue);
        return missing_;  // the same for every channel not given
    }

    const FormulaInputs& inputs_;
    int points_;
    std::size_t count_;
    std::vector<std::vector<double>> series_;  // kept while the parsers point at them
    std::vector<double> missing_;
};

}  // namespace

bool IsFormulaName(const QString& name)
{
    if (name.isEmpty() || name.size() > 32)
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
        // A digit may not come first, and isDigit alone would also take digits of other scripts,
        // hence the limit to codes under 128.
        if (!letter && !(i > 0 && c.isDigit() && c.unicode() < 128))
            return false;
    }
    static const QStringList taken{QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3"),
                                   QStringLiteral("CH4"), QStringLiteral("t"), QStringLiteral("pi"),
                                   QStringLiteral("e"), QString::fromStdString(DerivativeName),
                                   QString::fromStdString(IntegralName)};
    // A leading underscore is refused although the loop lets it through: _s0, _s1 and so on are
    // the evaluator's own names.
    return !taken.contains(name) && !name.startsWith(QLatin1Char('_'));
}

FormulaProblem CheckFormula(const QString& formula, const std::vector<NamedConstant>& constants)
{
    const FormulaProblem foreign = ForeignCharacter(formula);
    if (!foreign.isNone())
        return foreign;
    return Check(formula.toStdString(), constants, nullptr);
}

// On a problem the values are empty, so a caller checks problem before it reads them. Otherwise
// there is one value per entry of inputs.t.
FormulaSeries EvaluateFormula(const QString& formula, const FormulaInputs& inputs, int derivativePoints)
{
    FormulaSeries result;
    const std::string utf8 = formula.toStdString();
    std::array<bool, ConvertedChannels> used{};
    result.problem = ForeignCharacter(formula);
    if (result.problem.isNone())
        result.problem = Check(utf8, inputs.constants, &used);
    if (!result.problem.isNone())
        return result;
    try {
        SeriesEvaluator evaluator(inputs, derivativePoints);
        result.values = evaluator.evaluate(utf8);
    } catch (const mu::ParserError& e) {
        result.problem = ProblemOf(e, utf8);
        result.values.clear();
        return result;
    }
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        // A comparison can turn a missing input into an ordinary number: with CH1 as NaN, CH1 > 0
        // ? 1 : 0 gives 0. So each channel the formula uses is looked up at this record, and a gap
        // in one overrides the result.
        bool inputMissing = false;
        for (int c = 0; c < ConvertedChannels; ++c) {
            const std::vector<double>& ch = inputs.channels[static_cast<std::size_t>(c)];
            if (used[static_cast<std::size_t>(c)] && (i >= ch.size() || std::isnan(ch[i])))
                inputMissing = true;
        }
        // The missing reply is asked first and excludes the other case, so a record is counted
        // once at most.
        if (inputMissing) {
            result.values[i] = NoValue;
            ++result.withoutReply;
        } else if (!std::isfinite(result.values[i])) {
            // Infinity becomes NaN as well: 1/CH1 with CH1 at 0 counts as without result.
            result.values[i] = NoValue;
            ++result.withoutResult;
        }
    }
    return result;
}

QString FormulaProblemText(const FormulaProblem& problem)
{
    if (problem.position < 0)
        return problem.reason;
    return FormulaTexts::tr("An Stelle %1: %2").arg(problem.position + 1).arg(problem.reason);
}

QString NoValueSentence(const FormulaSeries& series)
{
    QStringList parts;
    if (series.withoutResult > 0)
        parts << FormulaTexts::tr("%1 ohne Ergebnis (Division durch null oder außerhalb des Definitionsbereichs, "
                             "etwa Wurzel einer negativen Zahl oder Logarithmus von 0)")
                     .arg(series.withoutResult);
    if (series.withoutReply > 0)
        parts << FormulaTexts::tr("%1 ohne vollständige Antwort").arg(series.withoutReply);
    if (parts.isEmpty())
        return {};
    // The two counts share no record, so they add up: 2 without result and 1 without a whole reply
    // give “3 Datensätze ohne Wert”, followed by both parts joined by a comma.
    const int total = series.withoutResult + series.withoutReply;
    const QString records = total == 1 ? FormulaTexts::tr("1 Datensatz") : FormulaTexts::tr("%1 Datensätze").arg(total);
    return FormulaTexts::tr("%1 ohne Wert: %2.").arg(records, parts.join(FormulaTexts::tr(", ")));
}

}  // namespace lumetra
