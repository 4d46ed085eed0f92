// The Data Display window's Pivot command.
//
// The pivot options come before any Qt header: Qt defines "slots" as a word
// of its own, and the options have a member of that name.
#include "pivot/pivot_options.h"
// (separate group: clang-format keeps the order)

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "core/abort_signal.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "odbc/result_buffers.h"
#include "pivot/grid_pivot.h"
#include "pivot/pivot_columns_dialog.h"
#include "pivot/pivot_sql.h"
#include "shell/main_window.h"
#include "sqltext/ident_quote.h"
#include "sqltext/query_info.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"

namespace vyx {

namespace {

// A value or Total column of the pivot: a number.
result_col numeric_column(const std::string& caption) {
    result_col c;
    c.name = caption;
    c.sql_type = 8;  // SQL_DOUBLE
    c.col_size = 15;
    c.nullable = true;
    c.type_class = "N";
    return c;
}

// Esc anywhere in the program stops the pivot while it runs: it requests
// the abort of the run under way as the watch starts (the pivot's), whatever
// window the key goes to.
class esc_watch : public QObject {
  public:
    esc_watch() : abort_(current_abort_shared()) { qApp->installEventFilter(this); }
    ~esc_watch() override { qApp->removeEventFilter(this); }
    esc_watch(const esc_watch&) = delete;
    esc_watch& operator=(const esc_watch&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            abort_->request();
        return QObject::eventFilter(watched, e);
    }

  private:
    std::shared_ptr<abort_signal> abort_;
};

data_display_window* new_pivot_window(const std::string& caption) {
    QWidget* w = nullptr;
    if (main_window* m = main_mdi())
        w = m->getform(true, "Pivot Results", caption, "Pivot");
    else if (form_factory make = get_form_factory("dbadata"))
        w = make();
    return qobject_cast<data_display_window*>(w);
}

// The new window's column descriptions from the pivot grid's column tags:
// a group column is described as its source column, the others as numbers.
void describe_columns(data_display_window& target, data_display_window& source) {
    const platform::grid_model& g = target.grid();
    target.setcols(static_cast<std::int16_t>(g.col_count()));
    for (std::int32_t c = 1; c <= g.col_count(); ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        if (i >= target.col_info.size()) break;
        const bool group = c <= pivot_opts.group_count;
        std::size_t tag = 0;
        try {
            tag = static_cast<std::size_t>(std::stoul(g.column(c).tag));
        } catch (const std::exception&) {
            tag = 0;
        }
        const std::string src_key =
            tag > 0 && tag <= static_cast<std::size_t>(source.grid().col_count())
                ? source.grid().column(static_cast<std::int32_t>(tag)).key
                : "";
        std::size_t k = 0;
        for (char ch : src_key) k = ch >= '0' && ch <= '9' ? k * 10 + (ch - '0') : 0;
        if (group && k > 0 && k < source.col_info.size())
            target.col_info[i] = source.col_info[k];
        else
            target.col_info[i] = numeric_column(g.column(c).caption);
        target.col_info[i].name = g.column(c).caption;
    }
}

void run_pivot(data_display_window& w) {
    if (!w.grid().groups().empty()) {
        msgbox("Cannot run the Pivot function when the grouping is used");
        return;
    }
    {
        pivot_columns_dialog dialog(
            w,
            pivot_source_table(sql_object_name(user_naming_rules(), w.data_display_window_dbnum,
                                               w.query.edit_object),
                               w.query.sql_text),
            main_form());
        dialog.exec();
    }
    const pivot_options& o = pivot_opts;
    if (!o.accepted || o.pivot_col.empty() || o.group_count == 0) return;
    std::string caption = "Pivot of " + o.pivot_col;
    if (!o.anal_col.empty()) caption += ". Analysis of " + o.anal_col;
    data_display_window* target = new_pivot_window(caption);
    if (!target) return;
    target->cleanup_lobfiles();
    target->set_qinfo(query_info{});
    target->setvars(w.data_display_window_dbnum, w.data_display_window_dbgroup, "0", caption, false,
                    "", true);
    target->set_pivot();
    target->show_and_focus();
    // Both windows outlive the run: closing one stops it and is put off.
    const run_scope running(target, &w);
    const esc_watch esc;
    abort_flag = false;
    pivot(w.grid(), target->grid(), &target->status_bar(), false, floating_analysis(w));
    describe_columns(*target, w);
    target->set_info();
    target->set_buttons();
}

}  // namespace

void register_pivot_command() {
    set_data_command("pivot", [](data_display_window& w) {
        try {
            run_pivot(w);
        } catch (const std::exception& e) {
            report_error("menpiv", e);
        }
    });
}

}  // namespace vyx
