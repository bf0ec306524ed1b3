// Building the window: every control at its place with its caption, look and start state.
#include "form1.h"

#include "calibration_file.h"
#include "caption_text.h"
#include "contact.h"
#include "link_status.h"
#include "pictures.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace lumetra;

namespace {

const QColor clBlack(0, 0, 0);
const QColor clWhite(255, 255, 255);
const QColor clRed(255, 0, 0);
const QColor clBlue(0, 0, 255);
// Half-strength green; clLime is the full one. Qt::green equals clLime, so it cannot stand in for
// this constant.
const QColor clGreen(0, 128, 0);
const QColor clLime(0, 255, 0);
const QColor clTeal(0, 128, 128);
const QColor clYellow(255, 255, 0);
const QColor clFuchsia(255, 0, 255);
const QColor clMaroon(128, 0, 0);
const QColor clSkyBlue(166, 202, 240);
const QColor PanelColour(209, 209, 209);
const QColor FormColour(225, 225, 225);
const QColor GreyedText(128, 128, 128);
const QColor AlarmMarkColour(200, 0, 0);

// Sizes are in pixels, not points, because the controls sit at fixed pixel bounds: with a point
// size the text would grow with the screen's DPI and could overflow them.
QFont arial(int pixelSize, bool bold = false)
{
    // Liberation Sans has Arial's metrics where Arial itself is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The text colour holds while the control is enabled; disabled, its text is
// greyed, as the system draws disabled text. The background holds in every state.
void setColours(QWidget* w, const QColor& text, const QColor* background = nullptr)
{
    QPalette pal = w->palette();
    // Labels draw their text with WindowText and push buttons with ButtonText, so setting the
    // three roles together lets one helper serve both kinds of control.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Active, role, text);
        pal.setColor(QPalette::Inactive, role, text);
        pal.setColor(QPalette::Disabled, role, GreyedText);
    }
    // With no background given, the Window role and the fill flag stay as they were, and a label
    // that does not fill itself lets its parent's colour show through. With one given, the flag is
    // needed as well, since a plain QLabel does not paint the Window colour on its own.
    if (background) {
        pal.setColor(QPalette::Window, *background);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

// Bounds count from the parent's top-left corner, or from a group box's
// client area (inside the frame, below the caption).
template <typename W>
W* place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    // The parent must already be set when the widget arrives here, as it decides the coordinate
    // origin. qobject_cast gives null for a parent that is not a ClientGroupBox, and the bounds
    // then go unchanged to setGeometry.
    if (auto* box = qobject_cast<ClientGroupBox*>(w->parentWidget()))
        box->placeChild(w, QRect(x, y, width, height));
    else
        w->setGeometry(x, y, width, height);
    // Handing back the same pointer type lets a caller create, name and place a control in one
    // expression and still use its subclass methods.
    return w;
}

// The callers space these 96 apart (y 0, 96, 192, 288) though each is 100 high, so neighbours
// overlap by 4 pixels and the one built later lies on top there. The last ends at 388, clear of
// the run panel at 402.
QLabel* readout(QWidget* parent, const char* name, int y, const QColor& colour)
{
    auto* label = place(new QLabel(QStringLiteral("-,-- V"), parent), name, 408, y, 520, 100);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(arial(93));
    setColours(label, colour, &clBlack);
    label->hide();
    return label;
}

// Sunken black number field of the parameter box.
QLabel* numberField(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text)
{
    auto* field = place(new QLabel(text, parent), name, x, y, w, h);
    field->setFont(arial(29));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // QLabel's default indent adds a gap derived from the font when the label has a frame; 0
    // removes it, so the digits can use the full width of the field.
    field->setIndent(0);
    setColours(field, clSkyBlue, &clBlack);
    return field;
}

QLabel* clock(QWidget* parent, const char* name, int x, const QColor& colour)
{
    auto* label = place(new QLabel(QStringLiteral("00:00:00"), parent), name, x, 208, 157, 34);
    label->setFont(arial(27));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(0);
    setColours(label, colour);
    // The 157 x 34 passed to place is provisional: this call replaces it with the size the text
    // needs. It has to follow the font, frame and indent, which all enter into that size. Without
    // a layout the label does not resize on a later setText, so a text wider than "00:00:00" would
    // be cut off.
    label->adjustSize();
    label->move(x, 208);
    label->hide();
    return label;
}

// The colour is fixed in the pixmap, so a spot that has to show two colours needs two lamps, as
// Image5 and Image6 do in buildRunPanel.
QLabel* lamp(QWidget* parent, const char* name, int x, int y, const QColor& colour, bool visible)
{
    auto* label = place(new QLabel(parent), name, x, y, 19, 17);
    label->setPixmap(pictures::Lamp(colour));
    label->setVisible(visible);
    return label;
}

QPushButton* speedButton(QWidget* parent, const char* name, int x, const QString& caption)
{
    auto* button = place(new QPushButton(caption, parent), name, x, 8, 72, 34);
    // Checkable, so the button stays down after a click and emits toggled on a change of state;
    // buildRunPanel relies on that signal to release the other buttons.
    button->setCheckable(true);
    button->setEnabled(false);
    return button;
}

// `spoken`: what a screen reader calls it; the object name stays the control's.
UpDown* upDown(QWidget* parent, const char* name, const QString& spoken, int x, int y, int w, int h, int min, int max,
               int increment, int position)
{
    auto* ud = place(new UpDown(parent), name, x, y, w, h);
    ud->setRange(min, max);
    ud->setIncrement(increment);
    ud->setPosition(position);
    ud->setAccessibleName(spoken);
    return ud;
}

}  // namespace

// Outside the unnamed namespace, so it has external linkage, unlike the helpers above. The leading
// space and the wide gaps are part of the title.
QString MainWindowTitle()
{
    return QStringLiteral(" Lumetra   ") + contact::AuthorEmail + QStringLiteral("   2012  LE");
}

void TForm1::buildWindow()
{
    // Comes first because the later steps parent their controls to central. The order also decides
    // stacking, since siblings built later lie on top: Image2 over the readouts, StartNowButton
    // over the plot, PortNotice over the clocks and the progress bar. Moving a step can put a
    // control behind another.
    buildFrame();
    buildReadouts();
    buildPlotAndPictures();
    buildClocks();
    buildNotices();
    buildRunPanel();
    buildParameterBox();
    buildCalibrationBox();
    buildMenus();
    buildRunViewEntry();
    buildNotesControls();
    buildSetupItems();
    buildStatusLabels();
    buildSeparator();
    buildTimers();
    // Last, because it freezes the window at the size its contents ask for at that moment; a later
    // change of the size hint would no longer resize the window.
    placeOnScreen();
}

void TForm1::buildFrame()
{
    setWindowTitle(MainWindowTitle());
    setWindowIcon(QIcon(pictures::WindowIcon()));
    // The hints are listed one by one, so the maximise button, which is left out, is not
    // requested; placeOnScreen fixes the size anyway. Changing the flags hides a window that is
    // already on screen, so this belongs before the first show.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Client"));
    // The controls have absolute bounds and no layout, so this size is tied to their numbers:
    // RunStatus ends at 514 + 27 = 541, and SeparatorLine is 541 high. A new size means moving
    // controls too.
    central->setFixedSize(942, 541);
    // Font and palette pass down to child widgets, so a control that sets no font of its own, such
    // as Label7, gets this one.
    central->setFont(arial(11));
    setColours(central, clBlack, &FormColour);
    setCentralWidget(central);
    // Qt passes a tooltip request up to the parent when the control under the pointer has no
    // tooltip, so this text also appears over such controls.
    central->setToolTip(QStringLiteral("bitte zuerst einen COM-Port auswählen"));
}

void TForm1::buildReadouts()
{
    Label1 = readout(central, "Label1", 0, clWhite);
    Label2 = readout(central, "Label2", 96, clRed);
    Label4 = readout(central, "Label4", 192, clBlue);
    Label5 = readout(central, "Label5", 288, clGreen);

    Label3 = place(new QLabel(central), "Label3", 96, 48, 10, 10);
    setColours(Label3, clBlack);
}

void TForm1::buildPlotAndPictures()
{
    Image3 = place(new PlotView(&canvas_.image, central), "Image3", 8, 272, 373, 256);

    Image1 = place(new EventLabel(central), "Image1", 408, 400, 113, 89);
    Image1->setPixmap(pictures::MorseOperator());
    Image1->setToolTip(QStringLiteral("Weitere Infos im ") + contact::BookletSeries
                       + QStringLiteral(" 21 + 22 \n\n") + contact::AssociationUrl);

    Label10 = place(new EventLabel(QStringLiteral(" zum  Ostrel "), central), "Label10", 408, 496, 113, 18);
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setFont(arial(15));
    setColours(Label10, clBlue, &clYellow);
    Label10->setCursor(Qt::PointingHandCursor);
    Label10->setToolTip(QStringLiteral("visit Ostrel"));

    // Spans y 24 to 194, across the first two readouts, and covers them when shown because it is
    // created after them.
    Image2 = place(new EventLabel(central), "Image2", 424, 24, 327, 170);
    Image2->setPixmap(pictures::MinimalCircuit());
    Image2->hide();

    // Wired to entered, not to clicked as the slot's name suggests; Label10 below does use
    // clicked.
    connect(Image2, &EventLabel::entered, this, &TForm1::Image2Click);
    connect(Label10, &EventLabel::clicked, this, &TForm1::Label10Click);
}

void TForm1::buildClocks()
{
    StaticText2 = clock(central, "StaticText2", 8, clMaroon);
    StaticText1 = clock(central, "StaticText1", 221, clGreen);

    ProgressBar1 = place(new QProgressBar(central), "ProgressBar1", 8, 248, 373, 16);
    // QProgressBar ignores a value outside its range, so progress has to be scaled to 0..2000
    // before it is set; 1000 gives a half-filled bar.
    ProgressBar1->setRange(0, 2000);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

void TForm1::buildNotices()
{
    // Over the plot's top right corner while REC waits for its trigger.
    StartNowButton = place(new QPushButton(tr("&Jetzt starten"), central), "StartNowButton", 251, 276, 126, 26);
    // Texts in tr() are looked up once, while the window is built, so a translator must be
    // installed before buildWindow runs. Captions given as QStringLiteral stay the same in every
    // language.
    StartNowButton->setToolTip(tr("den Lauf ohne Trigger beginnen"));
    StartNowButton->hide();
    connect(StartNowButton, &QPushButton::clicked, this, &TForm1::StartNowClick);

    // Over the clocks' row, above the plot: seen at once, no hovering needed.
    PortNotice = place(new QLabel(central), "PortNotice", 8, 206, 373, 62);
    // The notice covers y 206 to 268, which takes in the clocks from 208 and the progress bar from
    // 248 to 264, and stops short of the plot at 272.
    PortNotice->setWordWrap(true);
    PortNotice->setFont(arial(12));
    PortNotice->setFrameStyle(QFrame::Box | QFrame::Plain);
    PortNotice->setMargin(3);
    PortNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setColours(PortNotice, clMaroon, &clYellow);
    PortNotice->setAccessibleName(tr("Hinweis"));
    PortNotice->hide();
}

void TForm1::buildSeparator()
{
    // Drawn with each frame of the plot: between the left-hand controls and the readouts.
    SeparatorLine = place(new QFrame(central), "SeparatorLine", 404, 0, 2, 541);
    // A QFrame with no frame style draws nothing itself, so the line is simply the filled
    // background of a widget 2 pixels wide; without this flag it would not be seen.
    SeparatorLine->setAutoFillBackground(true);
    QPalette separatorPalette = SeparatorLine->palette();
    separatorPalette.setColor(QPalette::Window, GridColour);
    SeparatorLine->setPalette(separatorPalette);
    SeparatorLine->hide();
}

void TForm1::buildTimers()
{
    // Both timers get their interval and slot but are not started here; a QTimer stays silent
    // until start() is called. The form owns them as their parent.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(DisplayTickMs);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(AlarmRepeatMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
}

// As small as its controls allow, in the middle of the main screen.
void TForm1::placeOnScreen()
{
    adjustSize();
    // The central widget has a fixed size, so the hint is that size plus the room the menu bar
    // takes.
    setFixedSize(sizeHint());
    // With no primary screen the window keeps the position the platform gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // The available area leaves out task bars and docks. For an area of 1920 x 1040 at (0, 0)
        // the centre is (959, 519), and a frame of 942 x 565 gets its top-left corner at (489,
        // 237).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::buildRunPanel()
{
    Panel1 = place(new QFrame(central), "Panel1", 555, 402, 373, 112);
    // Panel1 is a plain QFrame, so its children count from its outer corner: SpeedButton3 at x 22
    // lies at 555 + 22 = 577 in central. Hiding the panel hides them as well.
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setColours(Panel1, clBlack, &PanelColour);
    Panel1->hide();

    SpeedButton3 = speedButton(Panel1, "SpeedButton3", 22, QStringLiteral("&REC"));
    SpeedButton3->setFont(arial(13));
    setColours(SpeedButton3, clRed);
    SpeedButton4 = speedButton(Panel1, "SpeedButton4", 109, QStringLiteral("&STOP"));
    SpeedButton5 = speedButton(Panel1, "SpeedButton5", 197, QStringLiteral("S&AVE"));
    SpeedButton6 = speedButton(Panel1, "SpeedButton6", 285, QStringLiteral("M&ONITOR"));
    // One group that may be all up: pressing a button releases the others.
    for (QPushButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6}) {
        // toggled also fires on setChecked from code, so the rule holds for changes made by the
        // program too. Releasing another button emits its own toggled(false), which the test on
        // down ignores, so the calls do not chase each other.
        connect(b, &QPushButton::toggled, this, [this, b](bool down) {
            if (down)
                for (QPushButton* other : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
                    if (other != b)
                        other->setChecked(false);
        });
    }
    // clicked comes after toggled, so when these slots run the pressed button has its new state
    // and the others are already released. setChecked does not emit clicked, so setting a button
    // from code does not run its slot.
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TForm1::SpeedButton4Click);
    // Shares its slot with the file menu's MenuItem13, so a change there affects both ways in.
    connect(SpeedButton5, &QPushButton::clicked, this, &TForm1::MenuItem13Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TForm1::SpeedButton6Click);

    Label7 = place(new QLabel(QStringLiteral("INTERFACE"), Panel1), "Label7", 149, 64, 85, 17);
    Label7->setAlignment(Qt::AlignCenter);

    Label8 = place(new QLabel(LinkNoPortText, Panel1), "Label8", 181, 80, 10, 10);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setFont(arial(16, true));
    setColours(Label8, clLime, &clTeal);
    // Replaces the provisional 10 x 10 with the size of the start text in the bold font. A later
    // text of another length needs its own adjustSize, as no layout does it.
    Label8->adjustSize();

    Label11 = place(new EventLabel(QStringLiteral("OVERRANGE"), Panel1), "Label11", 285, 81, 66, 19);
    Label11->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label11->setFont(arial(10));
    setColours(Label11, clFuchsia);
    Label11->setToolTip(QStringLiteral("click to reset"));
    // While disabled the label is greyed by setColours and receives no mouse input, so its click
    // slot can run only after it has been enabled.
    Label11->setEnabled(false);
    connect(Label11, &EventLabel::clicked, this, &TForm1::Label11Click);

    Image4 = lamp(Panel1, "Image4", 309, 46, clYellow, true);
    // Image5 and Image6 share one spot under the REC button. If both were visible, Image6 would
    // lie on top because it is created later, so whoever shows one has to hide the other.
    Image5 = lamp(Panel1, "Image5", 47, 46, clRed, false);
    Image6 = lamp(Panel1, "Image6", 47, 46, clLime, false);
    Image7 = lamp(Panel1, "Image7", 261, 80, clFuchsia, false);

    CheckBox1 = place(new QCheckBox(QStringLiteral("Sprachausgabe CH1"), Panel1), "CheckBox1", 26, 81, 123, 19);
    // The lambda reads engine_ when the box is toggled, not now. Building the box emits nothing,
    // so the engine is not told a start value here.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { engine_->setSpeakValue(on); });
}

void TForm1::buildParameterBox()
{
    GroupBox1 = place(new ClientGroupBox(QStringLiteral("MESSINTERVALL,  DATENSÄTZE"), central), "GroupBox1", 8, 8,
                      328, 194);
    GroupBox1->setFont(arial(11));
    // The children inherit this blue text, which is why StaticText5 and StaticText9 below set
    // black for themselves.
    setColours(GroupBox1, clBlue, &PanelColour);
    GroupBox1->hide();

    StaticText4 = numberField(GroupBox1, "StaticText4", 24, 13, 36, 40, QStringLiteral("00"));
    UpDown3 = upDown(GroupBox1, "UpDown3", tr("Minuten"), 62, 13, 28, 40, 0, 59, 1, 0);
    StaticText3 = numberField(GroupBox1, "StaticText3", 110, 13, 35, 40, QStringLiteral("00"));
    UpDown1 = upDown(GroupBox1, "UpDown1", tr("Sekunden"), 150, 13, 32, 40, 0, 59, 1, 0);
    StaticText6 = numberField(GroupBox1, "StaticText6", 214, 13, 54, 40, QStringLiteral("000"));
    // Starts at 10 and moves in steps of 10, so even with minutes and seconds at 0 the setting
    // does not reach zero; the largest is 59 min 59 s 990 ms.
    UpDown2 = upDown(GroupBox1, "UpDown2", tr("Millisekunden"), 270, 13, 32, 40, 10, 990, 10, 10);

    StaticText5 = place(new QLabel(QStringLiteral("  MINUTEN       SEKUNDEN       MILLISEKUNDEN "), GroupBox1),
                        "StaticText5", 11, 56, 300, 20);
    // One label captions three fields, its words held under them by runs of spaces. Another font
    // size or spacing shifts them away from their fields.
    StaticText5->setFont(arial(13));
    StaticText5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setColours(StaticText5, clBlack);

    StaticText7 = place(new QLabel(QStringLiteral("MESSDAUER: 00:00:00"), GroupBox1), "StaticText7", 54, 80, 224, 24);
    StaticText7->setFont(arial(19));
    StaticText7->setAlignment(Qt::AlignCenter);
    setColours(StaticText7, clSkyBlue, &clBlack);

    StaticText8 = numberField(GroupBox1, "StaticText8", 94, 112, 88, 40, QStringLiteral("4000"));
    UpDown4 = upDown(GroupBox1, "UpDown4", tr("Datensätze"), 190, 112, 32, 40, 10, MaxRecordCount, 10, 10);

    SpeedButton1 = place(new QPushButton(GroupBox1), "SpeedButton1", 253, 112, 33, 40);
    SpeedButton1->setIcon(QIcon(pictures::SingleShotGlyph()));
    SpeedButton1->setIconSize(QSize(24, 24));
    SpeedButton1->setToolTip(QStringLiteral("Single shot  chan 1  1000 samples, 1 s"));
    // The button has an icon and no caption, so a screen reader needs this name to announce it.
    SpeedButton1->setAccessibleName(tr("Einzelmessung"));
    // Hidden in its own right, so showing GroupBox1 does not bring it up; it needs its own show().
    SpeedButton1->hide();

    StaticText9 = place(new QLabel(QStringLiteral("DATENSÄTZE"), GroupBox1), "StaticText9", 110, 152, 10, 10);
    StaticText9->setFont(arial(13));
    setColours(StaticText9, clBlack);
    StaticText9->adjustSize();

    // Connected after the start positions are set, so building the box cannot run these slots.
    connect(UpDown3, &UpDown::clicked, this, &TForm1::UpDown3Click);
    connect(UpDown1, &UpDown::clicked, this, &TForm1::UpDown1Click);
    connect(UpDown2, &UpDown::clicked, this, &TForm1::UpDown2Click);
    connect(UpDown4, &UpDown::clicked, this, &TForm1::UpDown4Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm1::SpeedButton1Click);
}

// Around the controls above, where none of them is: the status line under
// the run panel and the link to the association; the alarm limits and mark
// left of channel 1's readout (placeAlarmLabels moves them).
void TForm1::buildStatusLabels()
{
    RunStatus = place(new QLabel(central), "RunStatus", 408, 514, 532, 27);
    // The line begins at y 514, where the run panel ends (402 + 112), and fills the client area
    // down to its lower edge.
    RunStatus->setFont(arial(11));
    RunStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RunStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setColours(RunStatus, clBlack);
    RunStatus->setAccessibleName(tr("Angezeigte Messung"));
    RunStatus->hide();

    AlarmLimits = place(new QLabel(central), "AlarmLimits", 342, 8, 60, 34);
    // These start bounds lie in the same strip as GroupBox2 (x 344 to 400, y 8 to 97), so they are
    // not final: placeAlarmLabels runs below, once both labels exist.
    AlarmLimits->setFont(arial(11));
    AlarmLimits->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColours(AlarmLimits, clBlack);
    AlarmLimits->setAccessibleName(tr("Alarmgrenzen"));
    AlarmLimits->hide();

    AlarmMark = place(new QLabel(central), "AlarmMark", 342, 46, 60, 40);
    AlarmMark->setFont(arial(14, true));
    AlarmMark->setAlignment(Qt::AlignCenter);
    setColours(AlarmMark, clWhite, &AlarmMarkColour);
    AlarmMark->setAccessibleName(tr("Alarm"));
    AlarmMark->hide();

    placeAlarmLabels();
    // engine_ is read here, while the window is being built, so it must exist before buildWindow
    // is called; with a null sender Qt only prints a warning and the labels would not follow the
    // engine.
    connect(engine_.get(), &Engine::shownRunChanged, this, &TForm1::showShownRun);
    connect(engine_.get(), &Engine::alarmsChanged, this, &TForm1::showAlarms);
}

void TForm1::buildCalibrationBox()
{
    GroupBox2 = place(new ClientGroupBox(QStringLiteral("Caibrate"), central), "GroupBox2", 344, 8, 56, 89);
    setColours(GroupBox2, clBlack, &clFuchsia);
    GroupBox2->hide();
    UpDown5 = upDown(GroupBox2, "UpDown5", tr("Kalibrierfaktor"), 14, -1, 25, 36, CalibrationMinPosition,
                     CalibrationMaxPosition, 1, 100);
    // This and Button5 are hidden separately from their box, so showing GroupBox2 alone gives an
    // empty frame; all three have to be shown.
    UpDown5->hide();
    Button5 = place(new QPushButton(QStringLiteral("ok"), GroupBox2), "Button5", 14, 40, 25, 24);
    Button5->hide();
    connect(UpDown5, &UpDown::clicked, this, &TForm1::UpDown5Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
}

void TForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Gives the menu and the action that stands for it in the bar the same object name, so a
    // search by name has to state the type it wants. Menus appear in the bar in the order of these
    // calls.
    auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // The handler is a member function without arguments, so the checked flag that triggered
    // carries is dropped.
    auto item = [this](QMenu* m, const char* name, const QString& caption, void (TForm1::*handler)()) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    MenuItem1 = menu("MenuItem1", QStringLiteral("&Datei"));
    MenuItem13 = item(MenuItem1, "MenuItem13", QStringLiteral("Schreibe Messdaten"), &TForm1::MenuItem13Click);
    OpenDataFileItem = item(MenuItem1, "OpenDataFileItem", tr("Messdaten ö&ffnen…"), &TForm1::OpenDataFileClick);
    // Named by hand below because it hangs under MenuItem1, while the menu helper adds to the bar.
    RecentRunsMenu = MenuItem1->addMenu(RecentRunsCaption());
    RecentRunsMenu->setObjectName(QStringLiteral("RecentRunsMenu"));
    RecentRunsMenu->menuAction()->setObjectName(QStringLiteral("RecentRunsMenu"));
    // aboutToShow fires just before the menu opens, so the slot can still change its entries in
    // time.
    connect(RecentRunsMenu, &QMenu::aboutToShow, this, &TForm1::RecentRunsMenuShow);
    connect(MenuItem1, &QMenu::aboutToShow, this, &TForm1::FileMenuShow);
    MenuItem1->addSeparator();
    MenuItem5 = item(MenuItem1, "MenuItem5", QStringLiteral("&Quit"), &TForm1::MenuItem5Click);

    MenuItem6 = menu("MenuItem6", QStringLiteral("&COM-Port"));
    // Names and handlers are parallel arrays read with one index, so their order must match. The
    // numbering jumps: n = 5 gives COM6 with MenuItem12, n = 6 gives COM7 with MenuItem17.
    const char* comNames[8] = {"MenuItem7", "MenuItem8", "MenuItem9", "MenuItem10",
                               "MenuItem11", "MenuItem12", "MenuItem17", "MenuItem18"};
    void (TForm1::*comHandlers[8])() = {&TForm1::MenuItem7Click, &TForm1::MenuItem8Click, &TForm1::MenuItem9Click,
                                        &TForm1::MenuItem10Click, &TForm1::MenuItem11Click, &TForm1::MenuItem12Click,
                                        &TForm1::MenuItem17Click, &TForm1::MenuItem18Click};
    for (int n = 0; n < 8; ++n) {
        ComItems[static_cast<std::size_t>(n)] =
            item(MenuItem6, comNames[n], QStringLiteral("COM&%1").arg(n + 1), comHandlers[n]);
        // A port entry cannot be chosen until it is enabled; refreshPortList runs each time this
        // menu is about to open. The simulation entry is not disabled here.
        ComItems[static_cast<std::size_t>(n)]->setEnabled(false);
    }
    MenuItemSimulation = item(MenuItem6, "MenuItemSimulation", QStringLiteral("&Simulation"), &TForm1::SimulationClick);
    connect(MenuItem6, &QMenu::aboutToShow, this, &TForm1::refreshPortList);

    MenuItem14 = menu("MenuItem14", QStringLiteral("&Interface"));
    MenuItem22 = item(MenuItem14, "MenuItem22", QStringLiteral("Minimal C&ircuit"), &TForm1::MenuItem22Click);
    // Calls MenuItem16Click; the slot's number differs from the item's.
    MenuItem23 = item(MenuItem14, "MenuItem23", QStringLiteral("Cal&ibrate"), &TForm1::MenuItem16Click);

    MenuItem25 = menu("MenuItem25", QStringLiteral("&Alarm"));
    MenuItem26 = item(MenuItem25, "MenuItem26", QStringLiteral("Set &HI"), &TForm1::MenuItem26Click);
    MenuItem27 = item(MenuItem25, "MenuItem27", QStringLiteral("Set &LO"), &TForm1::MenuItem27Click);
    MenuItem28 = item(MenuItem25, "MenuItem28", QStringLiteral("&NO Alarm"), &TForm1::MenuItem28Click);

    MenuItem29 = menu("MenuItem29", QStringLiteral("&Unit"));
    MenuItem30 = item(MenuItem29, "MenuItem30", QStringLiteral("5 Volt"), &TForm1::MenuItem30Click);
    MenuItem31 = item(MenuItem29, "MenuItem31", QStringLiteral("50 ° C"), &TForm1::MenuItem31Click);
    MenuItem32 = item(MenuItem29, "MenuItem32", QStringLiteral("100 °C"), &TForm1::MenuItem32Click);
    UnitGroup = new QActionGroup(this);
    // Keeps one unit ticked at a time. Choosing the ticked unit again leaves it ticked but still
    // emits triggered, so its handler runs again.
    UnitGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* a : {MenuItem30, MenuItem31, MenuItem32}) {
        a->setCheckable(true);
        UnitGroup->addAction(a);
    }
    // setChecked emits toggled but not triggered, so this ticks the 5 Volt entry without running
    // MenuItem30Click.
    MenuItem30->setChecked(true);

    TriggerMenu = menu("TriggerMenu", tr("&Trigger"));
    TriggerItem = item(TriggerMenu, "TriggerItem", tr("Trigger &einstellen…"), &TForm1::TriggerItemClick);

    MenuItem15 = menu("MenuItem15", QStringLiteral("I&nfo"));
    MenuItem19 = item(MenuItem15, "MenuItem19", QStringLiteral("Abou&t"), &TForm1::MenuItem19Click);
    MenuItem20 = item(MenuItem15, "MenuItem20", QStringLiteral("Ostre&l "), &TForm1::MenuItem20Click);
    MenuItem21 = item(MenuItem15, "MenuItem21", QStringLiteral("Bausatz"), &TForm1::MenuItem21Click);
    MenuItem24 = item(MenuItem15, "MenuItem24", QStringLiteral("Update"), &TForm1::MenuItem24Click);
}
