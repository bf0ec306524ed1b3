// A setup file's channel groups as the run view's quantities: each group a
// file holds replaces its part, one it lacks leaves it; fields a file lacks
// take their defaults; what the view has in force written into a setup and
// read back the same, names and units of any characters included, in a
// form a Lumetra without the newer fields still reads; calculated channels
// that cannot be made named in a sentence; the x axis found by its name.
#include "setup_quantities.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace lumetra;

Q_DECLARE_METATYPE(RunQuantities)
Q_DECLARE_METATYPE(CalculatedChannel)

namespace {

QByteArray SetupText(const QByteArray& groups)
{
    return "{\"format\": \"lumetra-setup\", \"version\": 1" + (groups.isEmpty() ? QByteArray() : ", " + groups) + "}";
}

Setup ReadSetupText(const QByteArray& text)
{
    const SetupRead read = ParseSetup(text);
    if (!read.setup)
        qWarning("%s", qPrintable(SetupRefusalEnglish(QStringLiteral("test"), read.problems)));
    return read.setup.value_or(Setup{});
}

// What the view had before the setup came.
RunQuantities Before()
{
    RunQuantities q;
    q.channels[2] = {QStringLiteral("Licht"), QStringLiteral("lx"), 2.0, 1.0};
    q.constants = {{QStringLiteral("R"), 47.0}};
    q.calculated = {{QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("CH1 * CH2 / R"), 5}};
    return q;
}

// Names a class gives: units with µ and Ω, a semicolon and quotes.
RunQuantities OfEveryKind()
{
    RunQuantities q;
    q.channels[0] = {QStringLiteral("Temperatur „innen“"), QStringLiteral("°C"), 100.0, -50.0};
    q.channels[1] = {QStringLiteral("Strom; \"gemessen\""), QStringLiteral("µA"), 0.5, 0.0};
    q.channels[3] = {QString(), QStringLiteral("kΩ"), 1.0, 0.25};
    q.constants = {{QStringLiteral("R"), 100.0}, {QStringLiteral("C_1"), 4.7e-6}};
    q.calculated = {{QStringLiteral("I „R“"), QStringLiteral("mA"), QStringLiteral("CH2 / R * 1000"), 5},
                    {QStringLiteral("dT/dt"), QStringLiteral("°C/s"), QStringLiteral("ableitung(CH1)"), 11},
                    {QStringLiteral("Q; Ladung"), QStringLiteral("µA·s"), QStringLiteral("integral(CH2)"), 3}};
    return q;
}

}  // namespace

class TestViewSetupQuantities : public QObject {
    Q_OBJECT

private slots:
    void groupsReplaceTheirPart_data();
    void groupsReplaceTheirPart();
    void writtenAndReadBack();
    void olderLumetraReadsTheFile();
    void channelsThatCannotBeMade_data();
    void channelsThatCannotBeMade();
    void xAxisOfTheSetup_data();
    void xAxisOfTheSetup();
};

void TestViewSetupQuantities::groupsReplaceTheirPart_data()
{
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<RunQuantities>("expected");

    QTest::newRow("no group: all stays") << QByteArray() << Before();
    {
        RunQuantities q = Before();
        q.channels = {};
        q.channels[0] = {QStringLiteral("Temperatur"), QStringLiteral("°C"), 100.0, -50.0};
        // A channel entry without fields, and the ones the list leaves out: plain.
        QTest::newRow("channels only")
            << QByteArray("\"channels\": [{\"name\": \"Temperatur\", \"unit\": \"°C\", \"factor\": 100, \"offset\": -50}, {}]")
            << q;
    }
    {
        RunQuantities q = Before();
        q.calculated = {{QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("CH2 / R * 1000"), 5}};
        // A file from before derivativePoints: 5, as the view starts with.
        QTest::newRow("calculated only, the constants kept")
            << QByteArray("\"calculated\": [{\"name\": \"I\", \"unit\": \"mA\", \"formula\": \"CH2 / R * 1000\"}]") << q;
    }
    {
        RunQuantities q = Before();
        q.constants = {{QStringLiteral("R"), 100.0}, {QStringLiteral("U0"), -1.5}};
        q.calculated.clear();
        QTest::newRow("empty calculated list and constants")
            << QByteArray("\"calculated\": [], \"constants\": [{\"name\": \"R\", \"value\": 100}, "
                          "{\"name\": \"U0\", \"value\": -1.5}]")
            << q;
    }
    {
        RunQuantities q = Before();
        q.calculated = {{QStringLiteral("v"), QStringLiteral("m/s"), QStringLiteral("ableitung(CH1)"), 21}};
        QTest::newRow("derivative points")
            << QByteArray("\"calculated\": [{\"name\": \"v\", \"unit\": \"m/s\", \"formula\": \"ableitung(CH1)\", "
                          "\"derivativePoints\": 21}]")
            << q;
    }
}

void TestViewSetupQuantities::groupsReplaceTheirPart()
{
    QFETCH(QByteArray, groups);
    QFETCH(RunQuantities, expected);
    const SetupRead read = ParseSetup(SetupText(groups));
    QVERIFY2(read.setup, qPrintable(SetupRefusalEnglish(QStringLiteral("test"), read.problems)));
    const RunQuantities got = WithSetupQuantities(Before(), *read.setup);
    for (int c = 0; c < ConvertedChannels; ++c)
        QVERIFY2(got.channels[std::size_t(c)] == expected.channels[std::size_t(c)], qPrintable(QString::number(c)));
    QVERIFY(got.constants == expected.constants);
    QVERIFY(got.calculated == expected.calculated);
}

void TestViewSetupQuantities::writtenAndReadBack()
{
    const RunQuantities q = OfEveryKind();
    Setup setup;
    setup.title = QStringLiteral("Kondensator");
    PutQuantitiesInSetup(setup, q);
    setup.view = SetupView{};
    PutXSeriesInSetup(*setup.view, ConvertedChannels + 2);
    const Setup read = ReadSetupText(SetupJson(setup));
    QVERIFY(read == setup);
    QVERIFY(WithSetupQuantities(RunQuantities{}, read) == q);
    QCOMPARE(XSeriesOfSetup(read, q), ConvertedChannels + 2);

    // Plain channels and no calculated ones: no groups, a setup without them
    // leaves what a view has.
    Setup plain;
    PutQuantitiesInSetup(plain, RunQuantities{});
    QVERIFY(!plain.channels && !plain.calculated && !plain.constants);
    // What was there before is taken out.
    PutQuantitiesInSetup(setup, RunQuantities{});
    QVERIFY(!setup.channels && !setup.calculated && !setup.constants);
}

void TestViewSetupQuantities::olderLumetraReadsTheFile()
{
    // A Lumetra from before xCalculated reads xChannel, from 0 to 4, and
    // passes over what it does not know: time on the x axis there.
    Setup setup;
    PutQuantitiesInSetup(setup, OfEveryKind());
    setup.view = SetupView{};
    PutXSeriesInSetup(*setup.view, ConvertedChannels);
    const QJsonObject root = QJsonDocument::fromJson(SetupJson(setup)).object();
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), 1);
    const QJsonObject view = root.value(QStringLiteral("view")).toObject();
    QCOMPARE(view.value(QStringLiteral("xChannel")).toInt(-1), 0);
    QCOMPARE(view.value(QStringLiteral("xCalculated")).toInt(), 1);
    // The fields it knew are there as it wrote them.
    const QJsonObject first = root.value(QStringLiteral("calculated")).toArray().at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("I „R“"));
    QCOMPARE(first.value(QStringLiteral("formula")).toString(), QStringLiteral("CH2 / R * 1000"));
    const QJsonObject channel = root.value(QStringLiteral("channels")).toArray().at(1).toObject();
    QCOMPARE(channel.value(QStringLiteral("unit")).toString(), QStringLiteral("µA"));
    QCOMPARE(channel.value(QStringLiteral("factor")).toDouble(), 0.5);
    QCOMPARE(channel.value(QStringLiteral("offset")).toDouble(), 0.0);
    // A channel on the x axis keeps the field it always had.
    PutXSeriesInSetup(*setup.view, 1);
    const QJsonObject second = QJsonDocument::fromJson(SetupJson(setup)).object().value(QStringLiteral("view")).toObject();
    QCOMPARE(second.value(QStringLiteral("xChannel")).toInt(), 2);
    QVERIFY(!second.contains(QStringLiteral("xCalculated")));
}

void TestViewSetupQuantities::channelsThatCannotBeMade_data()
{
    QTest::addColumn<CalculatedChannel>("channel");
    QTest::addColumn<QString>("sentence");  // empty: made
    QTest::newRow("made") << CalculatedChannel{QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("CH2 / R"), 5}
                          << QString();
    QTest::newRow("formula does not read")
        << CalculatedChannel{QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("CH2 / (R"), 5}
        << QStringLiteral("Rechenkanal „I“: ");
    QTest::newRow("unknown constant")
        << CalculatedChannel{QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("CH2 / R2"), 5}
        << QStringLiteral("Rechenkanal „I“: ");
    QTest::newRow("a converted channel's name")
        << CalculatedChannel{QStringLiteral("Temperatur"), QStringLiteral("K"), QStringLiteral("CH1 + 273.15"), 5}
        << QStringLiteral("Rechenkanal „Temperatur“: der Name ist schon vergeben.");
    QTest::newRow("a plain channel's name")
        << CalculatedChannel{QStringLiteral("CH2"), QStringLiteral("V"), QStringLiteral("CH1"), 5}
        << QStringLiteral("Rechenkanal „CH2“: der Name ist schon vergeben.");
    QTest::newRow("no name") << CalculatedChannel{QString(), QStringLiteral("V"), QStringLiteral("CH1"), 5}
                             << QStringLiteral("Ein Rechenkanal ohne Namen (Formel „CH1“)");
}

void TestViewSetupQuantities::channelsThatCannotBeMade()
{
    QFETCH(CalculatedChannel, channel);
    QFETCH(QString, sentence);
    RunQuantities q;
    q.channels[0] = {QStringLiteral("Temperatur"), QStringLiteral("°C"), 100.0, -50.0};
    q.constants = {{QStringLiteral("R"), 100.0}};
    const CalculatedChannel before{QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("CH1 * CH2"), 5};
    const CalculatedChannel after{QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("CH3 - CH4"), 5};
    q.calculated = {before, channel, after};
    const CheckedQuantities checked = CheckedSetupQuantities(q);
    // The others are made whatever becomes of this one.
    QVERIFY(checked.quantities.channels == q.channels);
    QVERIFY(checked.quantities.constants == q.constants);
    if (sentence.isEmpty()) {
        QVERIFY(checked.refused.isEmpty());
        QVERIFY(checked.quantities.calculated == q.calculated);
        return;
    }
    QCOMPARE(checked.refused.size(), 1);
    QVERIFY2(checked.refused.first().startsWith(sentence), qPrintable(checked.refused.first()));
    QVERIFY(checked.quantities.calculated == (std::vector<CalculatedChannel>{before, after}));
}

void TestViewSetupQuantities::xAxisOfTheSetup_data()
{
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<int>("series");
    const QByteArray calculated = "\"calculated\": [{\"name\": \"A\", \"formula\": \"CH1\"}, "
                                  "{\"name\": \"B\", \"formula\": \"CH2\"}], ";
    QTest::newRow("no view") << QByteArray() << -1;
    QTest::newRow("time") << QByteArray("\"view\": {\"xChannel\": 0}") << -1;
    QTest::newRow("CH3") << QByteArray("\"view\": {\"xChannel\": 3}") << 2;
    // B is the file's second, the view's first.
    QTest::newRow("second calculated by name") << calculated + "\"view\": {\"xCalculated\": 2}" << ConvertedChannels;
    QTest::newRow("one the view did not make") << calculated + "\"view\": {\"xCalculated\": 1}" << -1;
    // Without calculated channels of its own the file means those the view has (P, then U).
    QTest::newRow("the view's own") << QByteArray("\"view\": {\"xCalculated\": 2}") << ConvertedChannels + 1;
    QTest::newRow("the view's own, past them") << QByteArray("\"view\": {\"xCalculated\": 3}") << -1;
}

void TestViewSetupQuantities::xAxisOfTheSetup()
{
    QFETCH(QByteArray, groups);
    QFETCH(int, series);
    RunQuantities made;
    // B is made first, A left out: found by name, not by place.
    made.calculated = {{QStringLiteral("B"), QString(), QStringLiteral("CH2"), 5},
                       {QStringLiteral("U"), QString(), QStringLiteral("CH3"), 5}};
    const Setup setup = ReadSetupText(SetupText(groups));
    QCOMPARE(XSeriesOfSetup(setup, made), series);
}

QTEST_MAIN(TestViewSetupQuantities)
#include "tst_view_setup_quantities.moc"
