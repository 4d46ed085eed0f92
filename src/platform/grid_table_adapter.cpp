/*
 * Presents the grid model to Qt views as a flat table of its visible rows and displayed columns.
 * Views count from 0 and the model from 1, so calls from a view first translate the position, with
 * 0 meaning no such row or column. In the other direction the adapter is the model's observer and
 * turns its notifications into Qt model signals. The row and column maps are cached, so they must
 * be rebuilt inside a model reset whenever visibility or column order changes.
 */
#include "platform/grid_table_adapter.h"

#include <QIcon>
#include <QMetaObject>
#include <algorithm>

#include "platform/grid_value.h"
#include "platform/qt_text.h"

namespace vyx::platform {

grid_table_adapter::grid_table_adapter(grid_model& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model) {
    // Until a provider is set, the picture key is looked up as an icon name in the current theme.
    icons_ = [](const std::string& key) { return QIcon::fromTheme(to_q(key)); };
    rebuild_maps();
    // Registered last, so that the maps exist before a notification can arrive.
    model_.set_observer(this);
}

// The model is held by reference and called here, so it must outlive the adapter.
grid_table_adapter::~grid_table_adapter() {
    model_.set_observer(nullptr);
}

// An empty provider is allowed: data() then gives no decoration.
void grid_table_adapter::set_icon_provider(std::function<QIcon(const std::string&)> provider) {
    icons_ = std::move(provider);
}

// While every row is visible no row map is kept and identity_ stands for it. The first hidden row
// starts the map: with row 3 of 5 hidden, rows 1 and 2 are filled in at that point and 4 and 5
// follow, giving 1, 2, 4, 5.
void grid_table_adapter::rebuild_maps() {
    cols_ = model_.display_columns();
    std::int32_t n = model_.row_count();
    identity_ = true;
    rows_.clear();
    for (std::int32_t r = 1; r <= n; ++r) {
        if (model_.row_visible(r)) {
            if (!identity_) rows_.push_back(r);
            continue;
        }
        if (identity_) {
            identity_ = false;
            rows_.reserve(static_cast<std::size_t>(n));
            for (std::int32_t k = 1; k < r; ++k) rows_.push_back(k);
        }
    }
    if (identity_) rows_.shrink_to_fit();
}

std::int32_t grid_table_adapter::model_row(int view_row) const {
    if (view_row < 0) return 0;
    if (identity_) return view_row < model_.row_count() ? view_row + 1 : 0;
    return static_cast<std::size_t>(view_row) < rows_.size()
               ? rows_[static_cast<std::size_t>(view_row)]
               : 0;
}

std::int32_t grid_table_adapter::model_col(int view_col) const {
    return view_col >= 0 && static_cast<std::size_t>(view_col) < cols_.size()
               ? cols_[static_cast<std::size_t>(view_col)]
               : 0;
}

// Gives -1 for a row that is hidden or out of range. rows_ is ascending, so a binary search works;
// with 1, 2, 4, 5 a search for hidden row 3 stops at 4, which does not match.
int grid_table_adapter::view_row(std::int32_t row) const {
    if (row < 1 || row > model_.row_count()) return -1;
    if (identity_) return row - 1;
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row);
    return it != rows_.end() && *it == row ? static_cast<int>(it - rows_.begin()) : -1;
}

// A linear search, because cols_ is in display order, which need not be ascending.
int grid_table_adapter::view_col(std::int32_t col) const {
    auto it = std::find(cols_.begin(), cols_.end(), col);
    return it == cols_.end() ? -1 : static_cast<int>(it - cols_.begin());
}

int grid_table_adapter::rowCount(const QModelIndex& parent) const {
    // Cells have no children; Qt expects a table to report zero rows under a valid parent.
    if (parent.isValid()) return 0;
    return identity_ ? model_.row_count() : static_cast<int>(rows_.size());
}

int grid_table_adapter::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cols_.size());
}

QVariant grid_table_adapter::data(const QModelIndex& index, int role) const {
    std::int32_t row = model_row(index.row());
    std::int32_t col = model_col(index.column());
    if (!row || !col) return {};
    bool data_row = model_.type_of_row(row) == row_type::data;
    const grid_column& c = model_.column(col);
    switch (role) {
        case Qt::DisplayRole:
            // A group row has one text for the whole row, given in the first displayed column
            // only.
            if (!data_row)
                return index.column() == 0 ? QVariant(to_q(model_.group_row_text(row)))
                                           : QVariant();
            // The state of a check box goes out through CheckStateRole, so its stored text is not
            // drawn beside it.
            if (c.kind == cell_kind::check_box) return {};
            return to_q(model_.display_text(row, col));
        case Qt::EditRole:
            // Editors get the stored cell text, not the display text.
            return data_row ? QVariant(to_q(model_.cell(row, col))) : QVariant();
        case Qt::CheckStateRole:
            if (!data_row || c.kind != cell_kind::check_box) return {};
            return is_checked_text(model_.cell(row, col)) ? Qt::Checked : Qt::Unchecked;
        case Qt::DecorationRole: {
            if (!data_row) return {};
            grid_style s = model_.effective_style(row, col);
            if (s.picture.empty() || !icons_) return {};
            return icons_(s.picture);
        }
        default:
            return {};
    }
}

QVariant grid_table_adapter::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        std::int32_t col = model_col(section);
        return col ? QVariant(to_q(model_.column(col).caption)) : QVariant();
    }
    std::int32_t row = model_row(section);
    if (!row || model_.type_of_row(row) != row_type::data) return QString();
    // The heading is the model's row number, so hidden and group rows leave gaps in the numbering.
    return QString::number(row);
}

Qt::ItemFlags grid_table_adapter::flags(const QModelIndex& index) const {
    std::int32_t row = model_row(index.row());
    std::int32_t col = model_col(index.column());
    if (!row || !col) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (model_.type_of_row(row) != row_type::data) return f;
    const grid_appearance& look = model_.appearance();
    // Set before the editing checks, so rows can be dragged in a grid that is not editable.
    if (look.row_drag) f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (!look.editable || model_.cell_read_only(row, col)) return f;
    // Check boxes are toggled in place and get no editable flag, so no text editor opens on them.
    if (model_.column(col).kind == cell_kind::check_box) return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool grid_table_adapter::setData(const QModelIndex& index, const QVariant& value, int role) {
    std::int32_t row = model_row(index.row());
    std::int32_t col = model_col(index.column());
    if (!row || !col || model_.type_of_row(row) != row_type::data) return false;
    std::string text;
    // Only the fully checked state stores "1"; a partial state stores "0".
    if (role == Qt::CheckStateRole)
        text = value.toInt() == Qt::Checked ? "1" : "0";
    else if (role == Qt::EditRole)
        text = from_q(value.toString());
    else
        return false;
    bool cancel = false;
    // cancel is read straight after the signal, so a slot that wants to veto the edit must be
    // connected directly; a queued one would run too late.
    emit before_cell_update(row, col, text, cancel);
    if (cancel) return false;
    model_.set_cell(row, col, text);
    emit cell_edited(row, col);
    return true;
}

void grid_table_adapter::grid_reset() {
    beginResetModel();
    // The maps change between the begin and end calls, so that views drop their old indexes before
    // positions get a new meaning.
    rebuild_maps();
    endResetModel();
    emit rows_changed(true);
    grid_appearance_changed();
}

void grid_table_adapter::grid_rows_inserted(std::int32_t first_row, std::int32_t count) {
    // Rows are inserted singly only while view and model rows coincide and the columns are
    // unchanged; otherwise the maps are stale and everything is reset.
    if (!identity_ || model_.display_columns() != cols_) {
        grid_reset();
        return;
    }
    // Qt takes a zero-based, inclusive range: two rows inserted at model row 5 become 4 to 5.
    beginInsertRows({}, first_row - 1, first_row + count - 2);
    endInsertRows();
    emit rows_changed(false);
}

void grid_table_adapter::grid_rows_removed(std::int32_t first_row, std::int32_t count) {
    if (!identity_) {
        grid_reset();
        return;
    }
    beginRemoveRows({}, first_row - 1, first_row + count - 2);
    endRemoveRows();
    emit rows_changed(false);
}

void grid_table_adapter::grid_cells_changed(std::int32_t first_row, std::int32_t last_row) {
    if (cols_.empty()) return;
    int first = -1, last = -1;
    if (identity_) {
        first = first_row - 1;
        last = std::min(last_row, model_.row_count()) - 1;
    } else {
        // Narrows the range to its visible rows: with rows 1, 2, 4, 5 a change of 3 to 4 reports
        // view row 2 alone, and a change of row 3 alone reports nothing.
        auto lo = std::lower_bound(rows_.begin(), rows_.end(), first_row);
        auto hi = std::upper_bound(rows_.begin(), rows_.end(), last_row);
        if (lo == hi) return;
        first = static_cast<int>(lo - rows_.begin());
        last = static_cast<int>(hi - rows_.begin()) - 1;
    }
    if (first < 0 || last < first) return;
    emit dataChanged(index(first, 0), index(last, static_cast<int>(cols_.size()) - 1));
}

void grid_table_adapter::grid_appearance_changed() {
    // Many changes in one turn of the event loop end in a single queued refresh.
    if (appearance_queued_) return;
    appearance_queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // Cleared first, so a change made by a slot during this refresh queues another one.
            appearance_queued_ = false;
            // Other columns or another order need a reset, since the column count and the meaning
            // of each section may differ.
            if (model_.display_columns() != cols_) {
                beginResetModel();
                rebuild_maps();
                endResetModel();
                emit rows_changed(true);
            } else if (!cols_.empty()) {
                emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(cols_.size()) - 1);
                // An empty table has no valid last index to report.
                if (rowCount() > 0)
                    emit dataChanged(index(0, 0),
                                     index(rowCount() - 1, static_cast<int>(cols_.size()) - 1));
            }
            emit appearance_changed();
        },
        Qt::QueuedConnection);
}

void grid_table_adapter::grid_position_changed() {
    emit position_changed();
}

}  // namespace vyx::platform

#include "moc_grid_table_adapter.cpp"
