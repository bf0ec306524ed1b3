/*
 * Builds the panel's controls and result labels and passes choices out and texts in. A change to
 * any of the five controls ends in the one signal choiceChanged, which carries no data: the
 * receiver reads the state back through the getters. Results return through the show methods,
 * which hide a label while its text is empty.
 */
#include "quantity_panel.h"

#include "readout_label.h"
#include "series_calculus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace lumetra {

namespace {
constexpr int DefaultTangentPoints = 5;
}  // namespace

QuantityPanel::QuantityPanel(QWidget* parent) : QGroupBox(tr("Rechenkanäle, Tangente und Fläche"), parent)
{
    setObjectName(QStringLiteral("QuantityPanel"));
    series_ = new QComboBox(this);
    series_->setObjectName(QStringLiteral("CalculusSeries"));
    series_->setAccessibleName(tr("Verlauf für Tangente und Fläche"));
    // Long channel names must not widen the view beyond its screen.
    series_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Together with the size policy this bases the box's width on 12 characters instead of on its
    // longest entry.
    series_->setMinimumContentsLength(12);
    auto* seriesLabel = new QLabel(tr("&Wertereihe:"), this);
    // The buddy lets the label's mnemonic, Alt+W here, move the focus to the box.
    seriesLabel->setBuddy(series_);

    tangent_ = new QCheckBox(tr("&Tangente"), this);
    tangent_->setObjectName(QStringLiteral("Tangent"));
    place_ = new QComboBox(this);
    place_->setObjectName(QStringLiteral("TangentPlace"));
    // The order matters: tangentAtFixed() tests for index 1, the second entry.
    place_->addItems({tr("beweglicher Cursor"), tr("fester Cursor")});
    place_->setAccessibleName(tr("Tangente am Cursor"));
    auto* placeLabel = new QLabel(tr("&Cursor:"), this);
    placeLabel->setBuddy(place_);
    points_ = new QSpinBox(this);
    points_->setObjectName(QStringLiteral("TangentPoints"));
    points_->setAccessibleName(tr("Punkte der Tangente"));
    points_->setRange(MinFitPoints, MaxFitPoints);
    // From the start value 5 the arrows go to 7 and 9, so the count stays odd and the points can
    // lie evenly around the middle one. Typed even numbers within the range are still accepted.
    points_->setSingleStep(2);
    points_->setValue(DefaultTangentPoints);
    auto* pointsLabel = new QLabel(tr("&Punkte:"), this);
    pointsLabel->setBuddy(points_);
    area_ = new QCheckBox(tr("&Fläche"), this);
    area_->setObjectName(QStringLiteral("Area"));
    area_->setToolTip(tr("Fläche unter dem Verlauf zwischen den Cursorn"));

    values_ = ReadoutLabel(this, QStringLiteral("CalculatedReadout"), tr("Rechenkanäle am Cursor"));
    notes_ = ReadoutLabel(this, QStringLiteral("CalculatedNotes"), tr("Datensätze ohne Wert"));
    tangentText_ = ReadoutLabel(this, QStringLiteral("TangentResult"), tr("Tang&ente"));
    areaText_ = ReadoutLabel(this, QStringLiteral("AreaResult"), tr("Fläche"));

    // Two short rows rather than one long one: the panel stands under the
    // plot, and a wide panel would keep the view from its screen.
    auto* choices = new QGridLayout;
    choices->addWidget(seriesLabel, 0, 0);
    choices->addWidget(series_, 0, 1);
    choices->addWidget(area_, 0, 2, 1, 2);
    choices->addWidget(tangent_, 1, 0);
    choices->addWidget(placeLabel, 1, 1, Qt::AlignRight);
    choices->addWidget(place_, 1, 2);
    choices->addWidget(pointsLabel, 1, 3, Qt::AlignRight);
    choices->addWidget(points_, 1, 4);
    // Column 5 holds no widget; it takes the spare width so that the controls stay together on the
    // left.
    choices->setColumnStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    for (QLabel* l : {values_, notes_, tangentText_, areaText_}) {
        // Hidden until Show() gets a text for them, so an empty result takes no room in the
        // layout.
        l->setVisible(false);
        layout->addWidget(l);
    }

    // Connected last, after the boxes were filled and the start value set, so building the panel
    // emits no choiceChanged.
    connect(series_, qOverload<int>(&QComboBox::currentIndexChanged), this, &QuantityPanel::choiceChanged);
    connect(place_, qOverload<int>(&QComboBox::currentIndexChanged), this, &QuantityPanel::choiceChanged);
    connect(points_, qOverload<int>(&QSpinBox::valueChanged), this, &QuantityPanel::choiceChanged);
    connect(tangent_, &QCheckBox::toggled, this, &QuantityPanel::choiceChanged);
    connect(area_, &QCheckBox::toggled, this, &QuantityPanel::choiceChanged);
}

// Emits no choiceChanged even if the selected series changes, because the box's signals are
// blocked. A caller that needs the new choice has to read series() afterwards.
void QuantityPanel::setSeriesNames(const QStringList& names)
{
    // Read before clear(), which empties the current text.
    const QString was = series_->currentText();
    const QSignalBlocker quiet(series_);
    series_->clear();
    series_->addItems(names);
    // A name that is gone gives -1 from indexOf, which max turns into 0, the first series. With an
    // empty list nothing can be selected and series() returns -1.
    series_->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(was))));
}

int QuantityPanel::series() const { return series_->currentIndex(); }
bool QuantityPanel::tangentOn() const { return tangent_->isChecked(); }
bool QuantityPanel::tangentAtFixed() const { return place_->currentIndex() == 1; }
int QuantityPanel::tangentPoints() const { return points_->value(); }
bool QuantityPanel::areaOn() const { return area_->isChecked(); }

namespace {
void Show(QLabel* label, const QString& text)
{
    SetReadoutText(label, text);
    label->setVisible(!text.isEmpty());
}
}  // namespace

void QuantityPanel::showValues(const QString& text) { Show(values_, text); }
void QuantityPanel::showNotes(const QString& text) { Show(notes_, text); }
void QuantityPanel::showTangent(const QString& text) { Show(tangentText_, text); }
void QuantityPanel::showArea(const QString& text) { Show(areaText_, text); }

}  // namespace lumetra
