/*
 * Lays out one row of four text fields per channel, fills them from the quantities passed in and
 * reads them back when the user confirms. The fields_ table links the two halves: the constructor
 * stores each field by channel and column, and tryAccept() fetches them through the header's
 * accessors. Numbers are written and read with the same separator, sep_. The caller learns of
 * changes only through apply_, and only after all channels have been read without a problem.
 */
#include "channels_dialog.h"

#include "number_format.h"
#include "readout_label.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace lumetra {

namespace {

QString NumberText(double v, QChar sep)
{
    return QString::number(v, 'g', 12).replace(QLatin1Char('.'), sep);
}

// A number with the regional separator (a point is taken too); empty when none.
std::optional<double> ReadNumber(QString text, QChar sep)
{
    // With a comma as separator "1,5" turns into "1.5", while "1.5" passes unchanged.
    text = text.trimmed().replace(sep, QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    // The parser also accepts words such as "inf" and "nan", hence the second test.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

ChannelsDialog::ChannelsDialog(const std::array<ChannelQuantity, ConvertedChannels>& channels, QChar sep,
                               Apply apply, QWidget* parent)
    : QDialog(parent), sep_(sep), apply_(std::move(apply))
{
    setObjectName(QStringLiteral("ChannelsDialog"));
    setWindowTitle(tr("Sensoren und Einheiten"));
    auto* grid = new QGridLayout;
    const QStringList heads{tr("Name"), tr("Einheit"), tr("a (Faktor)"), tr("b (Versatz)")};
    for (int col = 0; col < 4; ++col)
        grid->addWidget(new QLabel(heads[col], this), 0, col + 1);
    for (int c = 0; c < ConvertedChannels; ++c) {
        const ChannelQuantity& q = channels[std::size_t(c)];
        // The ampersand makes the digit a shortcut: Alt+1 goes to the label's buddy, the name
        // field of CH1.
        auto* label = new QLabel(tr("CH&%1:").arg(c + 1), this);
        grid->addWidget(label, c + 1, 0);
        const QStringList texts{q.name, q.unit, NumberText(q.a, sep), NumberText(q.b, sep)};
        for (int col = 0; col < 4; ++col) {
            auto* field = new QLineEdit(texts[col], this);
            field->setObjectName(QStringLiteral("Channel%1_%2").arg(c + 1).arg(col));
            field->setAccessibleName(QStringLiteral("CH%1 ").arg(c + 1) + heads[col]);
            grid->addWidget(field, c + 1, col + 1);
            // The column order name, unit, a, b is fixed: nameField() to bField() in the header
            // index by it.
            fields_[std::size_t(c)][std::size_t(col)] = field;
        }
        label->setBuddy(fields_[std::size_t(c)][0]);
    }
    auto* hint = new QLabel(tr("Wert = a · U + b, U wie die Anzeige ihn zeigt (V oder °C). "
                               "Leer gelassen: „CH1“ bis „CH4“ und die Einheit der Anzeige."),
                            this);
    hint->setWordWrap(true);
    problem_ = ReadoutLabel(this, QStringLiteral("ChannelsProblem"), tr("Fehler bei den Kanälen"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Ü&bernehmen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ChannelsDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

// Asks isHidden() rather than isVisible(), so the answer also holds while the dialog itself is not
// on screen.
QString ChannelsDialog::problemText() const
{
    return problem_->isHidden() ? QString() : problem_->text();
}

// Collects everything in a local array and returns at the first bad row, so the caller never
// receives a half-read set. Name and unit may be empty, but an emptied number field counts as no
// number.
void ChannelsDialog::tryAccept()
{
    std::array<ChannelQuantity, ConvertedChannels> channels{};
    for (int c = 0; c < ConvertedChannels; ++c) {
        ChannelQuantity& q = channels[std::size_t(c)];
        q.name = nameField(c)->text().trimmed();
        q.unit = unitField(c)->text().trimmed();
        const std::optional<double> a = ReadNumber(aField(c)->text(), sep_);
        const std::optional<double> b = ReadNumber(bField(c)->text(), sep_);
        // A factor of 0 would turn every reading into b. The tests for a missing value come first,
        // because *a may be read only when a holds one.
        if (!a || !b || *a == 0.0) {
            QLineEdit* wrong = !a || *a == 0.0 ? aField(c) : bField(c);
            SetReadoutText(problem_, !a || !b ? tr("CH%1: „%2“ ist keine Zahl.").arg(c + 1).arg(wrong->text())
                                             : tr("CH%1: der Faktor a darf nicht 0 sein.").arg(c + 1));
            problem_->setVisible(true);
            wrong->setFocus();
            return;
        }
        q.a = *a;
        q.b = *b;
    }
    problem_->setVisible(false);
    // Runs while the dialog is still open. It must hold a callable, since an empty std::function
    // throws when called.
    apply_(channels);
    accept();
}

}  // namespace lumetra
