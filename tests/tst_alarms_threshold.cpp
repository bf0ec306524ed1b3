/*
 * Checks how threshold text typed by the user becomes a number, and the message for text that is
 * not one. Both tests are driven by tables: a row gives the text, for parsing also the decimal
 * separator, and the expected result. ParseThreshold returns a Parsed<double>, which must be
 * tested for success before its value is read.
 */
#include "threshold.h"

#include <QTest>

using lumetra::InvalidFloatMessage;
using lumetra::ParseThreshold;

class TestAlarmsThreshold : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void invalidFloatMessage_data();
    void invalidFloatMessage();
};

void TestAlarmsThreshold::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    const QChar point('.');
    const QChar comma(',');

    QTest::newRow("point") << "3.0" << point << true << 3.0;
    QTest::newRow("comma with comma locale") << "3,0" << comma << true << 3.0;
    // A point is accepted with either separator, but a comma only where it is the separator: "3,0"
    // fails below when the separator is a point.
    QTest::newRow("point with comma locale") << "3.0" << comma << true << 3.0;
    QTest::newRow("blanks around") << " 1 " << point << true << 1.0;
    // Spaces and tabs around the number are ignored. A blank inside it or a line break after it
    // makes the text invalid.
    QTest::newRow("tabs around") << "\t2,5 \t" << comma << true << 2.5;
    QTest::newRow("negative") << "-2" << point << true << -2.0;
    QTest::newRow("plus sign") << "+4.25" << point << true << 4.25;
    QTest::newRow("exponent") << "1e0" << point << true << 1.0;
    QTest::newRow("signed exponent") << "25E-1" << point << true << 2.5;
    QTest::newRow("exponent after comma") << "0,5e+1" << comma << true << 5.0;
    QTest::newRow("integer") << "7" << point << true << 7.0;
    QTest::newRow("leading point") << ".5" << point << true << 0.5;
    QTest::newRow("trailing comma") << "5," << comma << true << 5.0;
    // Parsing sets no upper limit at 5 V or anywhere near it; 12.75 comes back unchanged.
    QTest::newRow("above the prompt's range") << "12.75" << point << true << 12.75;

    // The 0.0 in the rejected rows only fills the column, as parse() compares the value for
    // accepted text alone.
    QTest::newRow("letters") << "abc" << point << false << 0.0;
    QTest::newRow("empty") << "" << point << false << 0.0;
    QTest::newRow("blanks only") << "  " << point << false << 0.0;
    // The C library's strtod would take "nan", "inf" and "0x10", so these rows pin down a stricter
    // grammar of plain decimal numbers.
    QTest::newRow("nan") << "nan" << point << false << 0.0;
    QTest::newRow("inf") << "inf" << point << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << point << false << 0.0;
    QTest::newRow("comma and point") << "1,2.3" << comma << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << point << false << 0.0;
    QTest::newRow("comma with point locale") << "3,0" << point << false << 0.0;
    QTest::newRow("sign only") << "-" << point << false << 0.0;
    QTest::newRow("point only") << "." << point << false << 0.0;
    QTest::newRow("exponent without mantissa") << "e5" << point << false << 0.0;
    QTest::newRow("exponent without digits") << "1e+" << point << false << 0.0;
    QTest::newRow("blank inside") << "3 .0" << point << false << 0.0;
    QTest::newRow("trailing unit") << "3.0V" << point << false << 0.0;
    QTest::newRow("line break around") << "3.0\n" << point << false << 0.0;
    QTest::newRow("thousands separator") << "1,000.5" << comma << false << 0.0;
    // U+0663 is a digit in Unicode, but only 0 to 9 count here.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << point << false << 0.0;
    // Well formed, but beyond the largest double of about 1.8e308, so it is refused and does not
    // become infinity.
    QTest::newRow("overflow") << "1e999" << point << false << 0.0;
}

void TestAlarmsThreshold::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, sep);
    QFETCH(bool, isNumber);
    QFETCH(double, value);

    const lumetra::Parsed<double> result = ParseThreshold(text, sep);
    QCOMPARE(bool(result), isNumber);
    // A failed result has no number to compare. For doubles QCOMPARE allows a tiny relative
    // difference.
    if (isNumber)
        QCOMPARE(result.value(), value);
}

void TestAlarmsThreshold::invalidFloatMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("word") << "abc" << "\"abc\" is an invalid float";
    QTest::newRow("empty") << "" << "\"\" is an invalid float";
    // The message quotes the text as typed, outer blanks included, although parsing ignores them.
    QTest::newRow("blanks kept") << " 1.2.3 " << "\" 1.2.3 \" is an invalid float";
}

void TestAlarmsThreshold::invalidFloatMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(InvalidFloatMessage(text), message);
}

QTEST_GUILESS_MAIN(TestAlarmsThreshold)
#include "tst_alarms_threshold.moc"
