/*
 * Carries channel names, conversions, calculated channels and constants between a setup and a
 * run's quantities, in both directions. A group missing from the setup means "not set", which
 * differs from a group that is there but empty. Taking over a setup does not judge its formulas;
 * that is done by the separate check, which goes through the calculated channels one by one and
 * gives a reason for each it refuses. The x axis is one series number on the view's side and two
 * fields counted from one in the setup, 0 meaning none.
 */
#include "setup_quantities.h"

#include "formula_channel.h"
#include "quantities_bytes.h"
#include "run_journal.h"
#include "series_calculus.h"

#include <QCoreApplication>

namespace lumetra {

namespace {

// Gives the free functions here a tr() with a translation context of its own.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SetupQuantities)
};

QString DefaultChannelName(int channel)
{
    return QStringLiteral("CH%1").arg(channel + 1);
}

}  // namespace

RunQuantities WithSetupQuantities(RunQuantities now, const Setup& setup)
{
    if (setup.channels) {
        for (int c = 0; c < ConvertedChannels; ++c) {
            // Channels beyond the end of the setup's list are reset to a default entry, not kept
            // from `now`; surplus entries are ignored.
            const SetupChannel s = c < setup.channels->size() ? setup.channels->at(c) : SetupChannel{};
            now.channels[static_cast<std::size_t>(c)] = {s.name, s.unit, s.factor, s.offset};
        }
    }
    if (setup.calculated) {
        // A group that is present but empty therefore removes all calculated channels.
        now.calculated.clear();
        for (const SetupCalculated& s : *setup.calculated)
            now.calculated.push_back({s.name, s.unit, s.formula, ClampedFitPoints(s.derivativePoints)});
    }
    if (setup.constants) {
        now.constants.clear();
        for (const SetupConstant& s : *setup.constants)
            now.constants.push_back({s.name, s.value});
    }
    return now;
}

void PutQuantitiesInSetup(Setup& setup, const RunQuantities& quantities)
{
    // Groups left from an earlier state would otherwise stay in the setup when `quantities` has
    // nothing for them.
    setup.channels.reset();
    setup.calculated.reset();
    setup.constants.reset();
    bool named = false;
    QList<SetupChannel> channels;
    for (const ChannelQuantity& q : quantities.channels) {
        // One channel that is not plain is enough to write them all, because reading matches the
        // entries to channels by position.
        named = named || !q.isPlain();
        channels.append({q.name, q.unit, q.a, q.b});
    }
    if (named)
        setup.channels = channels;
    if (!quantities.calculated.empty()) {
        QList<SetupCalculated> calculated;
        for (const CalculatedChannel& c : quantities.calculated)
            calculated.append({c.name, c.unit, c.formula, c.derivativePoints});
        setup.calculated = calculated;
    }
    if (!quantities.constants.empty()) {
        QList<SetupConstant> constants;
        for (const NamedConstant& c : quantities.constants)
            constants.append({c.name, c.value});
        setup.constants = constants;
    }
}

CheckedQuantities CheckedSetupQuantities(const RunQuantities& quantities)
{
    CheckedQuantities checked;
    checked.quantities = quantities;
    checked.quantities.calculated.clear();
    QStringList taken;
    // The converter channels claim their names first; one without a name holds its default, such
    // as CH1 for channel 0.
    for (int c = 0; c < ConvertedChannels; ++c) {
        const QString& name = quantities.channels[static_cast<std::size_t>(c)].name;
        taken << (name.isEmpty() ? DefaultChannelName(c) : name);
    }
    for (const CalculatedChannel& c : quantities.calculated) {
        QString why;
        if (c.name.trimmed().isEmpty()) {
            why = Texts::tr("Ein Rechenkanal ohne Namen (Formel „%1“) wird nicht angelegt.").arg(c.formula);
        } else if (taken.contains(c.name)) {
            // The first reason found is the one reported, so a channel gets a single sentence.
            why = Texts::tr("Rechenkanal „%1“: der Name ist schon vergeben.").arg(c.name);
        } else if (const FormulaProblem problem = CheckFormula(c.formula, quantities.constants); !problem.isNone()) {
            why = Texts::tr("Rechenkanal „%1“: %2").arg(c.name, FormulaProblemText(problem));
        }
        if (!why.isEmpty()) {
            checked.refused << why;
            continue;
        }
        // The size can only be taken of the whole, so the channel is added on trial and removed
        // again if it is too much. A shorter one after it may still fit.
        checked.quantities.calculated.push_back(c);
        // The run's journal holds what fits its entries, and no more.
        if (QuantitiesBytes(checked.quantities).size() > MaxJournalQuantities) {
            checked.quantities.calculated.pop_back();
            checked.refused << Texts::tr("Rechenkanal „%1“: zusammen mit den anderen zu lang für eine Messung.").arg(c.name);
            continue;
        }
        // Only accepted channels reserve their name; a later one may use the name of a refused
        // one.
        taken << c.name;
    }
    return checked;
}

int XSeriesOfSetup(const Setup& setup, const RunQuantities& made)
{
    if (!setup.view)
        return -1;
    const SetupView& view = *setup.view;
    // A calculated channel takes precedence over a converter channel when both fields are set.
    if (view.xCalculated <= 0)
        return view.xChannel > 0 && view.xChannel <= ConvertedChannels ? view.xChannel - 1 : -1;
    const int index = view.xCalculated - 1;
    if (!setup.calculated)
        return index < int(made.calculated.size()) ? ConvertedChannels + index : -1;
    if (index >= setup.calculated->size())
        return -1;
    // The index counts in the setup's list, but refused channels are absent from `made`, so the
    // name decides. With A, B, C in the setup and A refused, xCalculated = 3 means C, which is
    // second in `made`: series 5.
    const QString& name = setup.calculated->at(index).name;
    for (std::size_t k = 0; k < made.calculated.size(); ++k)
        if (made.calculated[k].name == name)
            return ConvertedChannels + int(k);
    return -1;
}

void PutXSeriesInSetup(SetupView& view, int series)
{
    // Series 1 is stored as xChannel 2, series 5 as xCalculated 2, and time (-1) as 0 in both.
    view.xChannel = series >= 0 && series < ConvertedChannels ? series + 1 : 0;
    view.xCalculated = series >= ConvertedChannels ? series - ConvertedChannels + 1 : 0;
}

}  // namespace lumetra
