// The result shapes: what a failure must carry and what it must refuse.
#include "outcome.h"

#include <QtTest>

#include <stdexcept>

using lumetra::Parsed;
using lumetra::Salvaged;
using lumetra::Outcome;

class TestBaseOutcome : public QObject {
    Q_OBJECT

private slots:
    void aFailureWithoutAReasonIsRefused()
    {
        // The refusal has to come from the factory call itself, as nothing is done with the
        // result. A failure without a reason therefore never exists as an object.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Outcome::failed(QString()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Parsed<double>::failed(QString()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Salvaged<int>::failed(QString()));
        // Damage without saying what was damaged would read as whole.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Salvaged<int>::damaged(3, QString()));
    }

    // A salvaged reading is whole, usable with its damage named, or not usable.
    void aSalvagedReadingSaysWhatWasLost()
    {
        const auto whole = Salvaged<int>::whole(40);
        QVERIFY(whole && !whole.isDamaged() && whole.why().isEmpty());
        QCOMPARE(whole.value(), 40);

        const auto damaged = Salvaged<int>::damaged(38, QStringLiteral("it ends in the middle of an entry"));
        // Damaged still converts to true: the 38 can be used, and a caller that tests only for
        // truth does not learn of the loss. It has to ask isDamaged().
        QVERIFY(damaged && damaged.isDamaged());
        QCOMPARE(damaged.value(), 38);
        QCOMPARE(damaged.why(), QStringLiteral("it ends in the middle of an entry"));

        const auto failed = Salvaged<int>::failed(QStringLiteral("it is not a run journal"));
        // Not damaged does not mean whole here. A failure answers false to both questions, so
        // truth must be tested before isDamaged() is read as good news.
        QVERIFY(!failed && !failed.isDamaged());
        QCOMPARE(failed.why(), QStringLiteral("it is not a run journal"));
        // std::invalid_argument derives from std::logic_error, so this check would accept it as
        // well.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)failed.value());
    }

    void aFailureKeepsItsReasonAndHasNoValue()
    {
        const Outcome written = Outcome::failed(QStringLiteral("Cannot write /x: No space left on device"));
        QVERIFY(!written.ok());
        QCOMPARE(written.why(), QStringLiteral("Cannot write /x: No space left on device"));

        const Parsed<double> parsed = Parsed<double>::failed(QStringLiteral("no digits"));
        QVERIFY(!parsed);
        QCOMPARE(parsed.why(), QStringLiteral("no digits"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)parsed.value());
    }

    void aSuccessIsTrueWhateverItsValue()
    {
        QVERIFY(Outcome::done().ok());
        QVERIFY(Outcome::done().why().isEmpty());
        // A success can name a place, read back with where(); the text is not a reason.
        QCOMPARE(Outcome::done(QStringLiteral("/data/run.journal.damaged-1")).where(),
                 QStringLiteral("/data/run.journal.damaged-1"));

        // Zero and an empty text are values like any other, not failures.
        const Parsed<double> zero = Parsed<double>::of(0.0);
        QVERIFY(zero);
        QCOMPARE(zero.value(), 0.0);
        QVERIFY(zero.why().isEmpty());
        // The same QString() that failed() refuses as a reason is accepted by of() as a value, so
        // success cannot be worked out from the content.
        const Parsed<QString> empty = Parsed<QString>::of(QString());
        QVERIFY(empty);
        QVERIFY(empty.value().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBaseOutcome)
#include "tst_base_outcome.moc"
