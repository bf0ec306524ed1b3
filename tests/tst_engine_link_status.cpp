/*
 * Plays scripted board replies through the link status functions and checks what is shown and
 * announced on each poll. Answer turns a reply byte into a link test result, and runScript feeds
 * these results in turn to ApplyLinkResult on one ModuleState. That state carries the tick count,
 * the demo flag and the last announcement from poll to poll, so the order of a script's rows
 * matters. LinkCaption works from the result alone and has its own table.
 */
#include "link_status.h"

#include <QtTest>

#include <memory>

using namespace lumetra;

namespace {

// A byte that IsBoardReply turns down, such as the 0 in the scripts, leaves answered false and so
// plays a poll without a board.
LinkTestResult Answer(std::uint8_t byte)
{
    LinkTestResult result;
    result.answer = byte;
    result.answered = IsBoardReply(byte);
    result.singleShotBoard = byte == SingleShotBoardReply;
    return result;
}

struct Tick {
    std::uint8_t answer;
    const char* label;
    bool visible;
    const char* announce;
};

}  // namespace

class TestDisplayLinkStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<ModuleState> state;

    void runScript(const std::vector<Tick>& ticks)
    {
        int count = state->link.MonitorTickCount;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const Tick& t = ticks[i];
            const QByteArray where = "tick " + QByteArray::number(int(i) + 1);
            const QString caption = LinkCaption(Answer(t.answer));
            const LinkDisplay shown = ApplyLinkResult(state->link, Answer(t.answer));
            ++count;
            QVERIFY2(caption == QLatin1String(t.label), where);
            QVERIFY2(shown.labelVisible == t.visible, where);
            QVERIFY2(shown.announce == QLatin1String(t.announce), where + " announced " + shown.announce.toUtf8());
            QVERIFY2(state->link.MonitorTickCount == count, where);
            QVERIFY2(state->link.DemoMode == (caption == LinkMissingText), where);
            // The flag tells which announcement was made last.
            if (!shown.announce.isEmpty())
                QVERIFY2(state->link.LinkAnnounced == (caption == LinkOkText), where);
        }
    }

private slots:
    // QtTest calls this before each test function, so ticks counted by one script cannot shift the
    // blinking or the announcements of the next.
    void init() { state = std::make_unique<ModuleState>(); }

    // The caption follows the fact "a board answered" alone; the window shows
    // it as it is, and REC reads it back (" ? " refuses a run).
    void captionOfALinkTest_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("singleShotBoard");
        QTest::addColumn<QString>("caption");
        QTest::newRow("standard board") << true << false << QStringLiteral(" OK ");
        QTest::newRow("single-shot board") << true << true << QStringLiteral(" OK ");
        QTest::newRow("no board") << false << false << QStringLiteral(" ? ");
    }
    void captionOfALinkTest()
    {
        QFETCH(bool, answered);
        QFETCH(bool, singleShotBoard);
        QFETCH(QString, caption);
        LinkTestResult result;
        result.answered = answered;
        result.singleShotBoard = singleShotBoard;
        QCOMPARE(LinkCaption(result), caption);
    }

    void startWithoutBoardThenPlugAndUnplug()
    {
        // Announcements come at the first missing poll and at each change after it, here ticks 1,
        // 6 and 9. Without a board the label shows on even counts only, hence hidden at 1, 3, 5
        // and 9; with one it stays visible, as at 7.
        runScript({
            {0, " ? ", false, "missing interface"},  // count 1: hidden at once
            {0, " ? ", true, ""},
            {0, " ? ", false, ""},
            {0, " ? ", true, ""},
            {0, " ? ", false, ""},
            {StandardBoardReply, " OK ", true, "interface connected"},
            {StandardBoardReply, " OK ", true, ""},
            {SingleShotBoardReply, " OK ", true, ""},  // the single-shot board counts as connected
            {0, " ? ", false, "missing interface"},  // unplugged: count 9, hidden
        });
    }

    void firstAnswerFromBoardAnnouncesNothing()
    {
        runScript({
            {StandardBoardReply, " OK ", true, ""},
            {StandardBoardReply, " OK ", true, ""},
        });
        // The script announced nothing, so runScript skipped its check of this flag; the first
        // answer has to set it all the same.
        QVERIFY(state->link.LinkAnnounced);
        QVERIFY(!state->link.DemoMode);
    }

    // The answered poll takes count 1, so the missing board is first seen at count 2, visible, and
    // hidden at 3.
    void blinkFollowsTickParity()
    {
        // Ticks counted earlier (a board that answered) set the phase of the blinking.
        runScript({
            {StandardBoardReply, " OK ", true, ""},
            {0, " ? ", true, "missing interface"},
            {0, " ? ", false, ""},
            {0, " ? ", true, ""},
        });
    }
};

QTEST_GUILESS_MAIN(TestDisplayLinkStatus)
#include "tst_engine_link_status.moc"
