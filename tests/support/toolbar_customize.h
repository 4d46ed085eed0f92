#pragma once
// Answers the Customize Toolbar dialog that the next call opens: ticks or
// clears the tools of the given descriptions, then presses OK.
#include <QTimer>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "window_kit/customize_toolbar_dialog.h"

namespace vyx::test {

inline void answer_customize(std::vector<std::pair<QString, bool>> ticks) {
    QTimer::singleShot(0, [ticks = std::move(ticks)] {
        customize_toolbar_dialog& d = customize_toolbar_dialog::instance();
        for (int i = 0; i < d.sg->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = d.sg->topLevelItem(i);
            for (const auto& [what, on] : ticks)
                if (row->text(2) == what) row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
        d.comok();
    });
}

}  // namespace vyx::test
