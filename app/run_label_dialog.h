#pragma once
// "Messung benennen": a name (one line) and a note (any lines) for a run.
// Before SAVE it is asked for a run without a name, and "Weiter" with empty
// fields saves as before.

#include "run.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace lumetra {

enum class LabelAsked { Rename, BeforeSave };

class RunLabelDialog : public QDialog {
    Q_OBJECT
public:
    RunLabelDialog(const RunLabel& current, LabelAsked when, QWidget* parent = nullptr);
    RunLabel label() const;

private:
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
};

}  // namespace lumetra
