// The SQL window's commands over its text and its connection: column
// analysis, transactions, Format and Unformat, printing, the recent query
// and table lists, the SQL History, SQL*Plus and Export to Table commands,
// and the closing rules.
#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>

#include <exception>
#include <filesystem>
#include <memory>

#include "catalog/catalog_state.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/pick_values.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/query_files.h"
#include "odbc/odbc_state.h"
#include "odbc/transactions.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/export_to_table_dialog.h"
#include "sqlwin/history_window.h"
#include "sqlwin/recent_names.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_reformat.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlplus_run.h"
#include "sqlwin/table_export.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/editor_print.h"
#include "window_kit/form_kinds.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {
namespace {

// The editor printed with a title line at the top of every page.
class titled_printer : public QsciPrinter {
  public:
    explicit titled_printer(QPrinter::PrinterMode mode) : QsciPrinter(mode) {}
    std::string title;
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override {
        (void)pagenr;
        const int h = painter.fontMetrics().height();
        if (drawing)
            painter.drawText(area.left(), area.top() + painter.fontMetrics().ascent(), to_q(title));
        area.setTop(area.top() + h + h / 2);
    }
};

}  // namespace

// ---- Column analysis ----

void sql_window::analysis_command(analysis_kind kind) {
    get_tlist(false);
    const int selected = static_cast<int>(lstcol->selectedItems().size());
    const std::string sql =
        analysis_sql(kind, sql_window_dbnum, query_table, sel_col_list, selected);
    if (sql.empty()) {
        msgbox("Select a column first");
        return;
    }
    smode = "S";
    bool ok = true;
    std::string result;
    do_sql(sql, "", "", true, ok, result);
}

// ---- Transactions ----

void sql_window::begin_trans() {
    try {
        diag_answer answer;
        const std::string err = set_tran_mode(sql_window_dbnum, "ON", true, &answer);
        if (!err.empty()) {
            msgbox(failure_text(answer, err));
            return;
        }
        conns[sql_window_dbnum].txn_stmts = 0;
        conns[sql_window_dbnum].txn_rows = 0;
        msgbox(
            "System put into Transaction mode.\rChanges will not be committed until Commit or "
            "Rollback is selected.");
        setmode();
    } catch (const std::exception& e) {
        report_error("BeginTran", e);
    }
}

void sql_window::end_trans(bool commit) {
    try {
        diag_answer answer;
        const std::string err = commit ? do_commit(sql_window_dbnum, true, true, &answer)
                                       : do_rollback(sql_window_dbnum, true, true, &answer);
        // A commit that the server turned into a rollback ended the
        // transaction all the same.
        if (!err.empty()) msgbox(failure_text(answer, err));
        if ((!err.empty() && err != transaction_rolled_back) || !transaction_ended()) return;
        if (!commit && conn_in_use(sql_window_dbnum)) {
            conns[sql_window_dbnum].txn_stmts = 0;
            conns[sql_window_dbnum].txn_rows = 0;
        }
    } catch (const std::exception& e) {
        report_error(commit ? "Commit" : "Rollback", e);
    }
}

bool sql_window::transaction_ended() {
    if (auto_commit) {
        diag_answer answer;
        const std::string off = set_tran_mode(sql_window_dbnum, "OFF", true, &answer);
        if (!off.empty()) {
            msgbox(failure_text(answer, off));
            return false;
        }
    }
    setmode();
    return true;
}

// ---- Format and Unformat ----

void sql_window::reformat_command(bool format) {
    const char* label = format ? "menformat" : "menunformat";
    try {
        statsql().set_text(format ? "Parsing SQL - please wait"
                                  : "Unformatting SQL  - please wait");
        abort_flag = false;
        const text_range range = run_range(*sv);
        const bool from_sel =
            sv->has_selection() && !(range.start_line == 1 && range.end_line == 0);
        const collected_stmts c = collect_statements(*sv, sql_window_dbnum, range, true, false);
        const std::string source = from_sel ? sv_get_seltext(*sv) : editor_get_text(*sv, 0);
        if (format) {
            comabort->setEnabled(true);
            statsql().set_text("Formatting SQL - please wait");
        }
        const reformat_outcome out =
            reformat_statements(c.items, source, sql_window_dbnum, format, [format] {
                if (!format) return true;
                current_host().pump_events();
                return !abort_flag.load();
            });
        comabort->setEnabled(false);
        abort_flag = false;
        if (out.replace) {
            std::string before, after;
            if (from_sel) get_sql_text_before_after(before, after);
            set_text_keep_undo(before + out.text + after);
            sv->set_caret(0, 0);
        }
        statsql().set_text(out.status);
        if (!out.warning.empty()) msgbox(out.warning, msg_icon::warning);
        set_undoredo();
    } catch (const std::exception& e) {
        comabort->setEnabled(false);
        report_error(label, e);
    }
}

void sql_window::set_text_keep_undo(const std::string& text) {
    sv->selectAll();
    sv->replaceSelectedText(to_q(lf_text(text)));
}

// ---- Printing ----

std::string sql_window::print_title() const {
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), "dd-MMM-yyyy hh:mm");
    return from_q(windowTitle()) + " (" + from_q(when) + ")";
}

std::string sql_window::print_sql(QPrinter& printer) {
    editor_show_linenums(*sv, line_numbers_on);
    auto* p = dynamic_cast<titled_printer*>(&printer);
    const std::string title = print_title();
    if (p) p->title = title;
    printer.setDocName(to_q(title));
    return p ? print_editor(*p, *sv) : "Unable to print";
}

void sql_window::print_command() {
    titled_printer printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (const std::string err = print_sql(printer); !err.empty()) msgbox(err, msg_icon::warning);
}

std::string sql_window::print_to_pdf(const std::string& path) {
    titled_printer printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(to_q(path));
    return print_sql(printer);
}

// ---- Recent queries and tables ----

void sql_window::add_recent_items(QMenu* menu, const std::string& prefix) {
    for (int i = 1; i <= 10; ++i) {
        QAction* a = add_item(menu, prefix + std::to_string(i), "", "", {}, [this, prefix, i] {
            if (prefix == "menq")
                recent_query(i);
            else
                recent_table(i);
        });
        a->setVisible(false);
    }
}

void sql_window::build_recent(const std::string& prefix, const std::string& tool_key,
                              bool is_query) {
    const auto& list = is_query ? recent_queries : recent_tables;
    sm_tool* t = sm ? sm->tool(tool_key) : nullptr;
    if (t) t->clear_entries();
    int n = 0;
    for (int i = 1; i <= 10; ++i) {
        const std::string& item = list[static_cast<std::size_t>(i)];
        if (item.empty()) continue;
        ++n;
        const std::string name = is_query ? recent_query_name(item, query_dir) : item;
        if (QAction* a = menu_item(prefix + std::to_string(n))) {
            a->setText(to_q(recent_menu_caption(n, name)));
            a->setVisible(true);
        }
        if (t)
            t->add_entry(n, tool_key + std::to_string(n), std::to_string(n) + ". " + name,
                         tool_list_entry, "");
    }
    for (int i = n + 1; i <= 10; ++i)
        if (QAction* a = menu_item(prefix + std::to_string(i))) a->setVisible(false);
}

void sql_window::build_query_hist() {
    try {
        build_recent("menq", "open", true);
    } catch (const std::exception& e) {
        report_error("qhist", e);
    }
}

void sql_window::build_table_hist() {
    try {
        build_recent("ment", "table", false);
    } catch (const std::exception& e) {
        report_error("thist", e);
    }
}

void sql_window::recent_query(int n) {
    if (n < 1 || n > 10 || check_file_save()) return;
    const std::string path = recent_queries[static_cast<std::size_t>(n)];
    if (path.empty()) return;
    if (load_query_file(path, true)) select_first_table();
}

void sql_window::recent_table(int n) {
    if (n < 1 || n > 10) return;
    const std::string name = recent_tables[static_cast<std::size_t>(n)];
    if (name.empty()) return;
    switch_table(name, "", "");
}

void sql_window::switch_table(const std::string& qname, const std::string& owner,
                              const std::string& name) {
    // Ask about unsaved changes before anything changes, so Cancel keeps
    // the text, the query file and the current table as they were.
    if (check_file_save()) return;
    set_table_list_one(qname);
    new_table(qname, owner, name, "");
    // The question was asked: the text is now replaced without another.
    const std::string q = queryname, qt = querytime;
    const bool modified = sv->isModified();
    set_query("", "");
    reset_sql();
    if (!table_cols.empty()) {
        statsql().set_text("SQL switched to table " + table_cols.qualname);
    } else if (!q.empty()) {
        // Nothing was replaced: the text still belongs to its file.
        set_query(q, qt);
        sv->setModified(modified);
        set_caption();
    }
}

void sql_window::switch_table_command() {
    pick_request r;
    r.dbnum = sql_window_dbnum;
    r.title = "Switch to another Table";
    r.showdblist = r.allow_diffdb = r.showcopy = true;
    bool installed = false;
    const std::optional<pick_answer> picked = run_object_picker(r, &installed);
    if (!picked) {
        if (!installed) not_available("Switch to Another Table");
        return;
    }
    if (picked->name.empty()) return;  // Copy Table Name: nothing to switch to
    const std::string qname = picked->name, owner = picked->creator, name = picked->objname;
    if (picked->dbnum != sql_window_dbnum && conn_in_use(picked->dbnum)) {
        // The question comes before the connection changes, so Cancel
        // leaves the window as it was.
        if (check_file_save()) return;
        sv->setModified(false);
        set_query("", "");
        set_database(conns[picked->dbnum].conn_name);
    }
    switch_table(qname, owner, name);
}

// ---- Tool commands ----

void sql_window::history_command() {
    show_sql_history(this);
}

void sql_window::sqlplus_command() {
    try {
        sqlplus_launch l = prepare_sqlplus(sql_window_dbnum, editor_get_text(*sv, 0));
        if (!l.error.empty()) {
            msgbox(l.error, msg_icon::warning);
            return;
        }
        auto* proc = new QProcess(this);
        QStringList args;
        for (const std::string& a : l.args) args << to_q(a);
        const std::string script = l.script_path;
        auto remove_script = [script] {
            std::error_code ec;
            std::filesystem::remove(script, ec);
        };
        connect(proc, &QProcess::finished, proc, [proc, remove_script] {
            remove_script();
            proc->deleteLater();
        });
        connect(proc, &QProcess::errorOccurred, proc,
                [proc, remove_script](QProcess::ProcessError e) {
                    if (e != QProcess::FailedToStart) return;
                    remove_script();
                    proc->deleteLater();
                });
        proc->setProcessChannelMode(QProcess::ForwardedChannels);
        proc->start(to_q(l.program), args);
    } catch (const std::exception& e) {
        report_error("mensqlplus_Click", e);
    }
}

void sql_window::export_table_command() {
    const std::string text = tool_source_text();
    export_to_table_dialog d(main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
    d.dbnum = sql_window_dbnum;
    d.sql = text;
    d.Form_Load();
    d.set_table(export_table_default(query_table));
    d.exec();
}

// ---- Closing ----

bool sql_window::untitled_text_kept() {
    if (!queryname.empty() || !prompt_save_query || !sv->isModified() ||
        trim(editor_get_text(*sv, 0)).empty())
        return false;
    const msg_answer a = ask("Save changes to query 'Untitled'?", msg_buttons::yes_no_cancel,
                             msg_answer::no, msg_icon::question);
    if (a == msg_answer::cancel) return true;
    if (a == msg_answer::no) return false;
    save_query_as_command();
    return queryname.empty() || sv->isModified();
}

bool sql_window::keeps_its_text() {
    return check_file_save() || untitled_text_kept();
}

bool sql_window::closing_allowed() {
    if (keeps_its_text()) return false;
    if (conn_in_use(sql_window_dbnum)) {
        const conn_info& c = conns[sql_window_dbnum];
        if (c.txn_mode && c.txn_rows > 0 &&
            ask(tran_message(4, sql_window_dbnum) + crlf + "Do you still want to exit?",
                msg_buttons::yes_no, msg_answer::no, msg_icon::warning) != msg_answer::yes)
            return false;
    }
    if (query_running &&
        ask("A query is still running. Exiting can cause unpredictable results. Do you still "
            "want to exit?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return false;
    return true;
}

}  // namespace vyx
