#pragma once
// "&Sensoren und Einheiten…": a name, a unit and a linear conversion
// (value = a · U + b, U as the readouts show it) for each of CH1..CH4. A
// number that does not read is said inside the dialog, which stays open.

#include "channel_quantities.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace lumetra {

class ChannelsDialog : public QDialog {
    Q_OBJECT
public:
    using Apply = std::function<void(const std::array<ChannelQuantity, ConvertedChannels>&)>;
    ChannelsDialog(const std::array<ChannelQuantity, ConvertedChannels>& channels, QChar sep, Apply apply,
                   QWidget* parent = nullptr);

    QLineEdit* nameField(int channel) const { return fields_[std::size_t(channel)][0]; }
    QLineEdit* unitField(int channel) const { return fields_[std::size_t(channel)][1]; }
    QLineEdit* aField(int channel) const { return fields_[std::size_t(channel)][2]; }
    QLineEdit* bField(int channel) const { return fields_[std::size_t(channel)][3]; }
    QString problemText() const;

    // As "Übernehmen" does.
    void tryAccept();

private:
    QChar sep_;
    Apply apply_;
    std::array<std::array<QLineEdit*, 4>, ConvertedChannels> fields_{};
    QLabel* problem_ = nullptr;
};

}  // namespace lumetra
