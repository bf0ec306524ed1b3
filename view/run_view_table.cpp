// The run view's table of the records ("Tabe&lle"): shown beside or below
// the plot, its current row in step with the cursor.
#include "run_view_window.h"

#include "record_table_model.h"
#include "record_table_view.h"

#include <QPushButton>

namespace lumetra {

void RunViewWindow::showTable(bool shown)
{
    if (tableButton_->isChecked() != shown)
        tableButton_->setChecked(shown);  // comes back here through toggled
    if (table_->isHidden() != shown)
        return;
    table_->setVisible(shown);
    panelsChanged();
    if (shown && cursor_ >= 0)
        table_->showRecord(cursor_);
}

}  // namespace lumetra
