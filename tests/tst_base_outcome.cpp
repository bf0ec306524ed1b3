// The two result shapes: what a failure must carry and what it must refuse.
#include "outcome.h"

#include <QtTest>

#include <stdexcept>

using lumetra::Parsed;
using lumetra::Written;

class TestBaseOutcome : public QObject {
    Q_OBJECT

private slots:
    void aFailureWithoutAReasonIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Written::failed(QString()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Parsed<double>::failed(QString()));
    }

    void aFailureKeepsItsReasonAndHasNoValue()
    {
        const Written written = Written::failed(QStringLiteral("Cannot write /x: No space left on device"));
        QVERIFY(!written.ok());
        QCOMPARE(written.why(), QStringLiteral("Cannot write /x: No space left on device"));

        const Parsed<double> parsed = Parsed<double>::failed(QStringLiteral("no digits"));
        QVERIFY(!parsed);
        QCOMPARE(parsed.why(), QStringLiteral("no digits"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)parsed.value());
    }

    void aSuccessIsTrueWhateverItsValue()
    {
        QVERIFY(Written::done().ok());
        QVERIFY(Written::done().why().isEmpty());

        // Zero and an empty text are values like any other, not failures.
        const Parsed<double> zero = Parsed<double>::of(0.0);
        QVERIFY(zero);
        QCOMPARE(zero.value(), 0.0);
        QVERIFY(zero.why().isEmpty());
        const Parsed<QString> empty = Parsed<QString>::of(QString());
        QVERIFY(empty);
        QVERIFY(empty.value().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBaseOutcome)
#include "tst_base_outcome.moc"
