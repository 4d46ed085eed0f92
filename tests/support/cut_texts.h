#pragma once
// The texts a grid shows cut: each shown column's heading and cell texts
// measured with the fonts the view paints them in, against the room the
// column leaves for text (the style's margins on both sides, a cell's
// picture before its text).
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QVariant>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"

namespace vyx::test {

// "heading <text>" or "row <n>: <text>" for every text cut in the view
// columns before `columns` (-1: every column).
inline std::vector<std::string> cut_texts(platform::grid_widget* view, int columns = -1) {
    view->apply_appearance();
    platform::grid_table_view* t = view->table();
    const QAbstractItemModel* m = t->model();
    QHeaderView* h = t->horizontalHeader();
    const auto font_of = [](const QVariant& v, const QFont& base) {
        return v.canConvert<QFont>() && v.isValid() ? v.value<QFont>() : base;
    };
    const int heading_margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int cell_margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const int icon = t->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, t);
    std::vector<std::string> cut;
    const int last = columns < 0 ? m->columnCount() : std::min(columns, m->columnCount());
    for (int c = 0; c < last; ++c) {
        if (t->isColumnHidden(c)) continue;
        const int width = t->columnWidth(c);
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        const QFontMetrics hf(font_of(m->headerData(c, Qt::Horizontal, Qt::FontRole), h->font()));
        if (hf.horizontalAdvance(heading) + 2 * heading_margin > width)
            cut.push_back("heading " + from_q(heading));
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QFontMetrics cf(font_of(i.data(Qt::FontRole), t->font()));
            const int picture = i.data(Qt::DecorationRole).isValid() ? icon + 2 * cell_margin : 0;
            for (const QString& line : text.split('\n'))
                if (cf.horizontalAdvance(line) + 2 * cell_margin + picture > width)
                    cut.push_back("row " + std::to_string(r + 1) + ": " + from_q(line));
        }
    }
    return cut;
}

}  // namespace vyx::test
