/*
 * Shows generated SQL in an editor and runs whatever text stands there when Run is clicked. A run
 * normalises the line ends, splits the text into statements and passes them to do_sql one by one,
 * except for unchanged file lines, which only preset a marker's value. Those presets, the status
 * bar and the Abort button are shared by the statements of a run. The Abort button also governs
 * closing, so it has to exist before the close handlers are set up.
 */
#include "datawin/preview_sql_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/unicode_fonts.h"
#include "datawin/preview_sql.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/query_files.h"
#include "odbc/strict_session.h"
#include "odbc/transactions.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

namespace {

const std::string sql_filter =
    "SQL Files (*.sql)|*.sql|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

}  // namespace

// tabname serves only the note at the end, which appears when it is empty; the statement is kept
// whole so that Refresh SQL can build the text again.
preview_sql_window::preview_sql_window(int dbnum, const std::string& tabname,
                                       row_statement statement, std::function<void()> ran_ok,
                                       QWidget* parent)
    : QDialog(parent), dbnum_(dbnum), statement_(std::move(statement)), ran_ok_(std::move(ran_ok)) {
    form_init(this, "dbaprev");
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);
    auto* menubar = new QMenuBar(this);
    QAction* close_item = menubar->addAction(tr("&Close"));
    menubar->addAction(tr("Copy All"), this, &preview_sql_window::mencopyall);
    menubar->addAction(tr("&Refresh SQL"), this, &preview_sql_window::mereset);
    menubar->addAction(tr("&Save Query"), this, &preview_sql_window::mensave);
    menubar->addAction(tr("&Get Query"), this, &preview_sql_window::menget);
    layout->setMenuBar(menubar);
    txtprev_ = new QPlainTextEdit(this);
    layout->addWidget(txtprev_, 1);
    QPushButton* comclose = nullptr;
    // Close gets no handler here, because its handler needs comabort_, which this call fills in.
    layout->addLayout(button_row(
        this, {row_stretch, row_button{tr("Run"), [this] { menrun(); }, true},
               row_button{tr("Abort"), [this] { request_abort(this); }, false, nullptr, &comabort_},
               row_button{tr("Close"), {}, false, nullptr, &comclose}}));
    comabort_->setEnabled(false);
    // While the statement runs Esc, the close box and Close click Abort and
    // the window stays.
    close_stops_run(this, comabort_);
    // The menu item and the button share one handler, so neither can bypass the check for a
    // running statement.
    const auto close_now = close_unless_running(comabort_, [this] { reject(); });
    connect(close_item, &QAction::triggered, this, close_now);
    connect(comclose, &QPushButton::clicked, this, close_now);
    statprev_ = new QStatusBar(this);
    statprev_->setSizeGripEnabled(false);
    // Lets eventFilter see clicks on the bar.
    statprev_->installEventFilter(this);
    layout->addWidget(statprev_);
    status_ = std::make_unique<bar_status>(statprev_);

    txtprev_->setPlainText(to_q(generated_text()));
    set_unitext_font(txtprev_, false);
    std::string caption = "Preview SQL";
    if (valid_dbnum(dbnum_)) caption += " - " + conns[static_cast<std::size_t>(dbnum_)].conn_name;
    setWindowTitle(to_q(caption));
    if (tabname.empty())
        msgbox(
            "Note: unable to determine the name of the table you are changing. Add this manually "
            "to your SQL.");
}

// Defined here because the header only declares bar_status, and unique_ptr needs the complete type
// to delete it.
preview_sql_window::~preview_sql_window() = default;

std::string preview_sql_window::generated_text() const {
    return statement_.parms_lines + statement_.sql;
}

bool preview_sql_window::preset_file_line(const std::string& stmt,
                                          statement_parm_values& values) const {
    // Only outer blanks are forgiven. A file line that was edited in any other way no longer
    // matches and goes to do_sql like other text.
    const std::string line = trim_blanks(stmt);
    for (const row_statement::file_parm& f : statement_.files) {
        if (f.line != line) continue;
        values.preset_file(f.parmno, f.path);
        return true;
    }
    return false;
}

std::string preview_sql_window::status_text() const {
    return status_->text();
}

void preview_sql_window::menrun() {
    try {
        status_->set_text("Running SQL...");
        std::string text = from_q(txtprev_->toPlainText());
        // The editor's line ends are LF; statements are split at CR LF.
        std::string crlf_text;
        // Drops each CR and writes CR LF for each LF, so "a\nb" and "a\r\nb" both become "a\r\nb"
        // and no CR is doubled.
        for (char c : text) {
            if (c == '\n') crlf_text += '\r';
            if (c != '\r') crlf_text += c;
        }
        bool ok = true;
        // What the last statement run here answered.
        std::string outcome;
        // The presets of the file lines go to the statement after them.
        statement_parm_values values;
        // The row editor's change, as run_row_statement runs it: a value the
        // column cannot take is refused, not stored clipped (MariaDB).
        strict_session strict(dbnum_);
        for (const std::string& stmt : preview_statements(crlf_text)) {
            // A matched file line is not executed; its content waits in values, which is declared
            // outside the loop so that it outlives this pass.
            if (preset_file_line(stmt, values)) continue;
            sql_call c = new_sql_call(dbnum_, stmt, "N", max_rows, fetch_rows);
            // do_sql gets a pointer to the local values, which live until the end of the run.
            c.parm_values = &values;
            c.status = status_.get();
            // do_sql switches the Abort button through this callback, and the close handlers set
            // up in the constructor depend on that button.
            c.abort = [this](bool on) { comabort_->setEnabled(on); };
            c.write_history = true;
            c.history.run_from = "Row Update";
            do_sql(c);
            ok = c.ok;
            outcome = c.msg;
        }
        status_->set_text(outcome);
        // valid_dbnum has to come first, since the tests after it index conns with dbnum_.
        if (valid_dbnum(dbnum_) && tran_prompt &&
            conns[static_cast<std::size_t>(dbnum_)].txn_mode &&
            conns[static_cast<std::size_t>(dbnum_)].txn_rows > 0) {
            msgbox(tran_message(4, dbnum_));
            // Written again after the prompt, so that the bar ends on the statement's outcome.
            status_->set_text(outcome);
        }
        // The callback may be empty. An exception earlier in the run skips it, as control goes
        // straight to the handler below.
        if (ok && ran_ok_) ran_ok_();
    } catch (const std::exception& e) {
        report_error("menrun_Click", e);
    }
}

void preview_sql_window::mencopyall() {
    clipboard_copy_msg(from_q(txtprev_->toPlainText()), status_.get());
}

void preview_sql_window::mereset() {
    // Replaces any edits with the text built from the stored statement, which neither running nor
    // editing changes.
    txtprev_->setPlainText(to_q(generated_text()));
}

void preview_sql_window::menget() {
    int index = 1;
    const std::string path = choose_open_file("", sql_filter, index, "Get Query");
    if (path.empty()) return;
    const query_reading read = query_read(path, false, nullptr);
    // A cancelled dialog or a failed read leaves the editor's text as it was.
    if (!read.ok) return;
    txtprev_->setPlainText(to_q(read.text));
}

void preview_sql_window::mensave() {
    int index = 1;
    const std::string path = choose_save_file("", sql_filter, index, "Save Query");
    if (path.empty()) return;
    // query_write takes this variable, but the window does not keep it after the call.
    std::string file_time;
    query_write(path, file_time, from_q(txtprev_->toPlainText()), nullptr, true, true);
}

bool preview_sql_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statprev_ && event->type() == QEvent::MouseButtonPress) {
        std::string text = status_->text();
        // Shows the message in a box when it is longer than 20 bytes, as the bar may cut it off.
        // The event still goes on to the base class, so the click is not swallowed.
        if (text.size() > 20) show_msgbox(text, main_form());
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vyx

#include "moc_preview_sql_window.cpp"
