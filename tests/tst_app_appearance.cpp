// How controls look on screen: texts greyed while disabled and in their
// colour while enabled (read from the rendered widget), and the children of
// the group boxes inside the boxes' client areas, and the up-downs as the
// keyboard and a screen reader meet them.
#include "form_fixture.h"

#include <QAccessible>
#include <QApplication>

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include <functional>

namespace {

using Part = WindowDriver::Part;

// Counts the pixels in area that satisfy match. QRect's bottom() and right() are the last row and
// column inside it, hence <= in both loops. The area has to lie within the image.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixelColor(x, y)))
                ++n;
    return n;
}

bool Fuchsia(const QColor& c) { return c.red() > 200 && c.blue() > 200 && c.green() < 80; }
// The brightest channel must stay below 70 while Greyed needs red above 90, so no pixel counts as
// both.
bool Black(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 70; }
// Neutral grey text, darker than the run panel (209) and far from black.
bool Greyed(const QColor& c)
{
    // Neighbouring channels may differ by less than 12, which excludes fuchsia. The upper bound of
    // 185 keeps the panel's own 209 from being counted as text.
    return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.red() < 185
           && c.red() > 90;
}

// The widget as drawn.
QImage Rendered(QWidget* w) { return w->grab().toImage(); }

}  // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void textGreyedWhileDisabledInColourWhileEnabled_data()
    {
        QTest::addColumn<Part>("control");
        QTest::addColumn<bool>("fuchsia");  // else black
        QTest::newRow("OVERRANGE label") << Part::TopOfRangeReset << true;
        QTest::newRow("STOP button") << Part::Stop << false;
    }
    void textGreyedWhileDisabledInColourWhileEnabled()
    {
        QFETCH(Part, control);
        QFETCH(bool, fuchsia);
        FormFixture f;
        // Shared between the test and the board lambda, so replacing the bytes later changes what
        // the board answers at the next tick. The explicit length 4 gives one byte per channel.
        auto reading = std::make_shared<QByteArray>("\x10\x20\x30\x40", 4);
        f.configureLine = [reading](FakeSerialLine& l) {
            // The identify command gets the one-byte reply of a standard board; any other command
            // gets the current reading.
            l.board = [reading](std::uint8_t cmd) {
                return cmd == lumetra::IdentifyCommand ? QByteArray(1, char(lumetra::StandardBoardReply)) : *reading;
            };
        };
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        w.show();
        ui.chooseCom(1);
        ui.tick();
        QWidget* widget = ui.widget(control);
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        // The first reading is far below the top of the range and nothing is being recorded, so
        // both controls start disabled.
        QVERIFY(!widget->isEnabled());
        const QRect band = widget->rect().adjusted(4, 4, -4, -4);  // the text, away from any frame
        const auto lit = fuchsia ? Fuchsia : Black;

        const QImage off = Rendered(widget);
        // No pixel in the enabled colour may remain, and the next check asks for grey ones, so a
        // label that draws no text at all cannot pass.
        QCOMPARE(CountPixels(off, band, lit), 0);
        QVERIFY2(CountPixels(off, band, Greyed) > 10, "greyed text while disabled");

        // On: a reading of 255 lights the indicator; REC enables STOP.
        *reading = QByteArray("\xff\x20\x30\x40", 4);
        ui.tick();
        ui.rec();
        ui.tick();
        QVERIFY(widget->isEnabled());
        const QImage on = Rendered(widget);
        QVERIFY2(CountPixels(on, band, lit) > 10, "text in its colour while enabled");
        // Smoothed edges of black text can be neutral grey themselves, so the absence of grey is
        // required for the fuchsia label only.
        if (fuchsia)
            QCOMPARE(CountPixels(on, band, Greyed), 0);

        // The OVERRANGE reset greys the label again.
        if (fuchsia) {
            ui.resetTopOfRange();
            QCOMPARE(CountPixels(Rendered(widget), band, lit), 0);
        }
    }

    // Bounds of a group box's children count from inside its frame, below its caption.
    void groupBoxChildrenSitInTheClientArea_data()
    {
        QTest::addColumn<Part>("box");
        QTest::addColumn<Part>("child");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("minutes") << Part::ParameterBox << Part::Minutes << QPoint(24, 13);
        QTest::newRow("minutes up-down") << Part::ParameterBox << Part::MinutesUpDown << QPoint(62, 13);
        QTest::newRow("milliseconds up-down") << Part::ParameterBox << Part::MillisecondsUpDown << QPoint(270, 13);
        QTest::newRow("units line") << Part::ParameterBox << Part::UnitsLine << QPoint(11, 56);
        QTest::newRow("duration") << Part::ParameterBox << Part::Duration << QPoint(54, 80);
        QTest::newRow("record count") << Part::ParameterBox << Part::RecordCount << QPoint(94, 112);
        QTest::newRow("single shot") << Part::ParameterBox << Part::SingleShot << QPoint(253, 112);
        QTest::newRow("DATENSÄTZE") << Part::ParameterBox << Part::RecordsCaption << QPoint(110, 152);
        QTest::newRow("calibration ok") << Part::CalibrationBox << Part::CalibrationOk << QPoint(14, 40);
    }
    void groupBoxChildrenSitInTheClientArea()
    {
        QFETCH(Part, box);
        QFETCH(Part, child);
        QFETCH(QPoint, place);
        FormFixture f;
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        w.show();
        ui.chooseCom(1);
        ui.showCalibration();  // shows the calibration box
        auto* group = qobject_cast<QGroupBox*>(ui.widget(box));
        QWidget* widget = ui.widget(child);
        QVERIFY(group && widget);
        // pos() is relative to the parent widget, so the position below means something only if
        // the group box is the direct parent.
        QCOMPARE(widget->parentWidget(), group);

        QStyleOptionGroupBox option;
        option.initFrom(group);
        // The style works out the caption's rectangle from this text; without it, the label would
        // be measured for an empty title.
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect caption = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, group);
        const QRect client = group->contentsRect();
        QVERIFY2(client.top() > caption.bottom(), "the client area lies below the caption");
        QVERIFY(client.left() > 0);

        // If the client area began at (2, 18), the minutes field with place (24, 13) would have to
        // sit at (26, 31) in the box.
        QCOMPARE(widget->pos(), client.topLeft() + place);
        QVERIFY2(group->rect().contains(widget->geometry()),
                 qPrintable(QStringLiteral("%1 reaches out of its box").arg(ui.name(child))));
    }

    void childrenFollowTheClientAreaWhenTheCaptionGrows()
    {
        FormFixture f;
        WindowDriver ui = f.ui();
        QWidget* box = ui.widget(Part::ParameterBox);
        const int clientTop = box->contentsRect().top();
        QFont big = box->font();
        // Doubling works only for a font sized in pixels, since pixelSize() is -1 for one set in
        // points.
        big.setPixelSize(big.pixelSize() * 2);
        box->setFont(big);
        // Makes sure that the larger caption really moved the client area; otherwise the position
        // check would also pass for children that stay put.
        QVERIFY(box->contentsRect().top() > clientTop);
        QCOMPARE(ui.widget(Part::Minutes)->pos(), box->contentsRect().topLeft() + QPoint(24, 13));
    }

    // The four up-downs of the parameter box: named for a screen reader by
    // what they set, reached by Tab, and framed while they have the focus.
    void upDownsAreNamedReachedByTabAndMarkedWithTheFocus()
    {
        FormFixture f;
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        WindowDriver ui = f.ui();
        ui.chooseCom(1);  // the parameter box shows with a port
        const QList<std::pair<Part, QString>> upDowns{{Part::MinutesUpDown, QStringLiteral("Minuten")},
                                                      {Part::SecondsUpDown, QStringLiteral("Sekunden")},
                                                      {Part::MillisecondsUpDown, QStringLiteral("Millisekunden")},
                                                      {Part::RecordCountUpDown, QStringLiteral("Datensätze")}};
        QList<QImage> unfocused;
        for (const auto& [part, spoken] : upDowns) {
            QWidget* w = ui.widget(part);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), spoken);
            QVERIFY2(w->objectName().startsWith(QStringLiteral("UpDown")), qPrintable(w->objectName()));
            unfocused << w->grab().toImage();
        }

        // Tab goes round the window's controls and passes every up-down.
        QList<QWidget*> reached;
        ui.widget(Part::Client)->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 60 && reached.size() < upDowns.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.form.get(), Qt::Key_Tab);
            for (const auto& [part, spoken] : upDowns)
                if (QApplication::focusWidget() == ui.widget(part) && !reached.contains(ui.widget(part)))
                    reached << ui.widget(part);
        }
        QCOMPARE(reached.size(), upDowns.size());

        const QColor highlight = f.form->palette().color(QPalette::Highlight);
        for (int i = 0; i < upDowns.size(); ++i) {
            QWidget* w = ui.widget(upDowns[i].first);
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
            const QImage focused = w->grab().toImage();
            QVERIFY2(focused != unfocused[i], qPrintable(upDowns[i].second));
            // The mark runs round the edge in the highlight colour.
            const int marked = CountPixels(focused, focused.rect(), [&](const QColor& c) { return c == highlight; });
            QVERIFY2(marked >= 2 * (focused.width() + focused.height()), qPrintable(QString::number(marked)));
        }
        // The arrow keys step the up-down that has the focus.
        QWidget* records = ui.widget(Part::RecordCountUpDown);
        QCOMPARE(QApplication::focusWidget(), records);
        QTest::keyClick(records, Qt::Key_Up);
        QCOMPARE(ui.text(Part::RecordCount), QStringLiteral("310"));
        // Without the focus the mark is gone again.
        ui.widget(Part::Client)->setFocus(Qt::OtherFocusReason);
        QCOMPARE(ui.widget(upDowns[0].first)->grab().toImage(), unfocused[0]);
    }
};

// These tests create and draw real widgets, so they need the full application object and not the
// guiless main.
QTEST_MAIN(AppearanceTest)
#include "tst_app_appearance.moc"
