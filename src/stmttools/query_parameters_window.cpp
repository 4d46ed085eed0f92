/*
 * Shows the parameter rows of a request in a modal dialog and hands back what the user typed. The
 * constructor copies the request and sgload_text builds one set of widgets per shown row; the
 * widget lists run parallel, so index i means the same row in them and in rows. Edits in the value
 * box or the drop-down meet in value_changed, which writes rows, so run_clicked and ask find the
 * current values there. The file button, the date picker and the larger text window write to the
 * value box alone and reach rows by that same path.
 */
#include "stmttools/query_parameters_window.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/unicode_fonts.h"
#include "core/utf8.h"
#include "exec/query_runners.h"
#include "odbc/parameters.h"
#include "platform/qt_text.h"
#include "sqltext/sql_types.h"
#include "stmttools/parm_entry.h"
#include "stmttools/run_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"

namespace vyx {

query_parameters_window::query_parameters_window(const parms_request& request, QWidget* parent)
    : QDialog(parent),
      dbnum(request.dbnum),
      called_from_dosql(request.from_pipeline),
      marker_types(request.marker_types),
      rows(request.rows) {
    setWindowTitle(tr("Enter Query Parameters"));
    form_init(this, "dbaparms");
    // Has to come before the note below, since it creates statmsg, and after the rows are copied
    // in the initializer list, since it builds the boxes from them.
    sgload_text();
    if (called_from_dosql && conn_in_use(dbnum) && !conns[dbnum].describe_param_ok)
        statmsg->setText(
            tr("Note: your database does report on the Type of your parameters. This could give "
               "unpredictable results."));
    // Wide enough for a hint on its two lines.
    fit_to_contents(this, QSize(520, 0));
}

parms_reply query_parameters_window::ask(const parms_request& request) {
    // Without a Run window to own the dialog, the main form owns it, even when the request came
    // from a run.
    QWidget* owner =
        request.from_run && run_window::instance(false) ? run_window::instance(false) : main_form();
    query_parameters_window dlg(request, owner);
    parms_reply reply;
    reply.closed = dlg.exec() == QDialog::Accepted ? parms_answer::run : parms_answer::cancelled;
    // The rows are moved out after either answer, so a caller that must drop cancelled edits has
    // to look at closed. The dialog is destroyed on return and does not need them any more.
    reply.rows = std::move(dlg.rows);
    return reply;
}

// Meant to run once per dialog: it installs the top layout and appends to the widget lists, so a
// second call would leave two sets of boxes and break the match between list index and row.
void query_parameters_window::sgload_text() {
    try {
        auto* top = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(tr("Parameter Description"), this), 0, 0);
        grid->addWidget(new QLabel(tr("Parameter Value"), this), 0, 1);
        grid->addWidget(new QLabel(tr("Type"), this), 0, 2);
        // With 25 rows, the first 20 get boxes; rows 21 to 25 stay in the list untouched and go
        // back to the caller as they came.
        const int n = std::min(static_cast<int>(rows.size()), parm_rows_max);
        const bool show_types =
            called_from_dosql && conn_in_use(dbnum) && conns[dbnum].describe_param_ok;
        for (int i = 0; i < n; ++i) {
            const int p = i + 1;
            // A reference into rows, so the changes below to kind and value alter what the caller
            // gets back. The list must not grow or shrink while the window is open, as the signal
            // handlers index it too.
            parm_row& row = rows[static_cast<std::size_t>(i)];
            auto* desc = new QLineEdit(this);
            auto* value = new QLineEdit(this);
            auto* combo = new QComboBox(this);
            auto* type = new QLabel(this);
            auto* button = new QPushButton(this);
            combo->setEditable(true);
            set_unitext_font(value, false);
            value->installEventFilter(this);
            desc->installEventFilter(this);
            set_unicombo_font(combo);
            // Filled before the rest of the row is set up, because do_dropdown finds its combo box
            // through cmbvalue[i].
            txtdesc.push_back(desc);
            txtvalue.push_back(value);
            cmbvalue.push_back(combo);
            lbltype.push_back(type);
            comparm.push_back(button);
            grid->addWidget(desc, p, 0);
            // The value box and the drop-down share one grid cell and exactly one of them is
            // shown. The hidden value box of a drop-down row still carries the value, so the code
            // that runs on Run can read txtvalue for every shown row.
            grid->addWidget(value, p, 1);
            grid->addWidget(combo, p, 1);
            grid->addWidget(type, p, 2);
            grid->addWidget(button, p, 3);
            button->setVisible(false);

            const std::string picker = called_from_dosql ? "" : row.select;
            const picker_kind kind = picker_of(picker);
            const bool dropdown = kind == picker_kind::list || kind == picker_kind::query;
            if (kind == picker_kind::date || kind == picker_kind::time ||
                kind == picker_kind::timestamp) {
                const char* caption = kind == picker_kind::date   ? "Select Date"
                                      : kind == picker_kind::time ? "Select Time"
                                                                  : "Select Timestamp";
                button->setText(tr(caption));
                // The tag tells row_button what a click means: "d", "t" or "s" opens the date
                // picker, and anything else, a missing tag included, chooses a file.
                button->setProperty("tag", kind == picker_kind::date   ? "d"
                                           : kind == picker_kind::time ? "t"
                                                                       : "s");
                button->setToolTip(to_q("Select " + lower_text(trim(picker))));
                button->setVisible(true);
            } else if (dropdown) {
                // The items must be in the combo box before the stored value is handled below,
                // since a stored <n> is looked up among them.
                do_dropdown(i, picker);
            }
            combo->setVisible(dropdown);
            value->setVisible(!dropdown);
            type->setVisible(show_types);
            const std::string type_text = row.kind;
            if (use_parms == "Y") type->setText(to_q(type_text));
            desc->setText(to_q(flatten_text(trim(row.caption), 200)));
            if (type_text == "pwd") {
                value->setEchoMode(QLineEdit::Password);
                // "pwd" only asks for a masked box and is no SQL type, so it is not handed back as
                // one. The later test for large values still works, as it uses the copy in
                // type_text.
                row.kind.clear();
            }
            std::string r = trim(row.value);
            if (dropdown) {
                std::vector<std::string> items;
                for (int k = 0; k < combo->count(); ++k)
                    items.push_back(from_q(combo->itemText(k)));
                // A stored <2> over the items A, B, C becomes B, and the row then holds B instead
                // of the number.
                r = dropdown_value(r, items);
            }
            value->setText(to_q(r));
            // Adding the first item to an empty combo box also selects it, so without this line a
            // row with another stored value, or none, would show item 1.
            combo->setCurrentText(to_q(r));
            // Written by hand because the signals that normally carry text into the row are
            // connected further down.
            row.value = r;
            if (called_from_dosql && (row.size >= 1000 || is_lob_type(dbnum, type_text))) {
                button->setText(tr("Load from File"));
                button->setProperty("tag", "");
                button->setVisible(true);
            }
            // Connected after the boxes have their first text, so that filling them does not call
            // value_changed, which writes to statmsg, a label created after this loop.
            connect(value, &QLineEdit::textChanged, this,
                    [this, i](const QString& t) { value_changed(i, t); });
            // A choice in the drop-down goes into the hidden value box, whose own signal then
            // updates the row, so value_changed remains the one handler that stores values.
            connect(combo, &QComboBox::currentTextChanged, this, [this, i](const QString& t) {
                txtvalue[static_cast<std::size_t>(i)]->setText(t);
            });
            connect(desc, &QLineEdit::textChanged, this, [this, i](const QString& t) {
                rows[static_cast<std::size_t>(i)].caption = from_q(t);
            });
            connect(button, &QPushButton::clicked, this, [this, i] { row_button(i); });
        }
        top->addLayout(grid);
        // Room the dialog gains goes below the rows, never between them.
        top->addStretch(1);
        comok = new QPushButton(tr("Run"), this);
        comcan = new QPushButton(tr("Cancel"), this);
        comok->setDefault(true);
        top->addLayout(button_row(this, {row_stretch, comok, comcan}));
        statmsg = new QLabel(this);
        statmsg->setWordWrap(true);
        statmsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The hints come and go as the user types: their room is kept (two
        // lines), so that the rows and the buttons never move.
        statmsg->setFixedHeight(2 * statmsg->fontMetrics().lineSpacing() + 4);
        statmsg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        top->addWidget(statmsg);
        connect(comok, &QPushButton::clicked, this, &query_parameters_window::run_clicked);
        connect(comcan, &QPushButton::clicked, this, &query_parameters_window::reject);
        if (!txtvalue.empty()) {
            // isVisible is false for a child until the dialog itself is shown, so while the window
            // is being built it is isVisibleTo that tells whether the first row uses its
            // drop-down.
            if (txtvalue[0]->isVisible() || !cmbvalue[0]->isVisibleTo(this))
                txtvalue[0]->setFocus();
            else
                cmbvalue[0]->setFocus();
        }
    } catch (const std::exception& e) {
        report_error("sgload_text", e);
    }
}

void query_parameters_window::value_changed(int i, const QString& text) {
    try {
        const std::string t = from_q(text);
        parm_row& row = rows[static_cast<std::size_t>(i)];
        row.value = t;
        if (t.size() >= file_value_marker.size() &&
            t.compare(0, file_value_marker.size(), file_value_marker) == 0) {
            QPushButton* b = comparm[static_cast<std::size_t>(i)];
            b->setText(tr("Load from File"));
            b->setVisible(true);
        }
        QComboBox* combo = cmbvalue[static_cast<std::size_t>(i)];
        // The comparison ends the round trip between the two boxes: a choice in the combo box sets
        // the value box, which comes back here with the same text and goes no further.
        if (combo->isVisibleTo(this) && combo->currentText() != text) combo->setCurrentText(text);
        statmsg->setText(to_q(value_hint(row.kind, dbnum)));
    } catch (const std::exception& e) {
        report_error("txtchg", e);
    }
}

// The combo box is emptied before it is filled, so a repeated call replaces the items. For a fixed
// list, A,'B,C' gives two entries, because list_items does not cut inside quotes. A failure is
// reported and leaves the row with the items added so far.
void query_parameters_window::do_dropdown(int i, const std::string& picker) {
    try {
        QComboBox* combo = cmbvalue[static_cast<std::size_t>(i)];
        combo->clear();
        const std::string body = picker_body(picker);
        if (picker_of(picker) == picker_kind::query) {
            statmsg->setText(tr("Getting drop-down data for dropdown list...."));
            label_status status(statmsg);
            list_target list{[combo] { combo->clear(); },
                             [combo](const std::string& item) { combo->addItem(to_q(item)); }};
            get_data_cmb(dbnum, list, body, {}, &status, true);
            return;
        }
        for (const std::string& item : list_items(body)) combo->addItem(to_q(item));
    } catch (const std::exception& e) {
        report_error("do_dropdown", e);
    }
}

void query_parameters_window::run_clicked() {
    try {
        // The size question is left out for connections whose dbms_type is "O"; their files are
        // still checked for being readable and not empty.
        const bool checklen = !(conn_in_use(dbnum) && conns[dbnum].dbms_type == "O");
        for (std::size_t i = 0; i < txtvalue.size(); ++i) {
            const std::string v = from_q(txtvalue[i]->text());
            if (v.compare(0, file_value_marker.size(), file_value_marker) != 0) continue;
            // check_file has already shown its own message or question, so a refusal returns
            // quietly. Returning without done keeps the window open with the typed values intact.
            if (!check_file(v.substr(file_value_marker.size()), rows[i].size, checklen)) return;
        }
        const std::string refused = refuse_values(rows, marker_types, called_from_dosql);
        if (!refused.empty()) {
            statmsg->setText(to_q(refused));
            msgbox(refused, msg_icon::warning);
            return;
        }
        done(QDialog::Accepted);
    } catch (const std::exception& e) {
        report_error("comok", e);
    }
}

void query_parameters_window::edit_value(int i) {
    QLineEdit* box = txtvalue[static_cast<std::size_t>(i)];
    std::string text = from_q(box->text());
    // The edited text goes back through the box and not straight into the row, so that
    // value_changed stores it and a visible drop-down follows.
    if (open_text_detail(this, text)) box->setText(to_q(text));
}

// Watches the description and value boxes and matches them by pointer, the position found being
// the row. The filter is installed before statmsg exists, hence the null tests. The hints let the
// event pass on to the box.
bool query_parameters_window::eventFilter(QObject* watched, QEvent* event) {
    // A box that takes the focus says what it takes.
    if (event->type() == QEvent::FocusIn && statmsg) {
        if (std::find(txtdesc.begin(), txtdesc.end(), watched) != txtdesc.end())
            statmsg->setText(
                tr("If you set a description of your parameters, it will be saved with your "
                   "query."));
        const auto value = std::find(txtvalue.begin(), txtvalue.end(), watched);
        if (value != txtvalue.end()) {
            try {
                const auto p = static_cast<std::size_t>(value - txtvalue.begin());
                statmsg->setText(to_q(value_hint(rows[p].kind, dbnum)));
            } catch (const std::exception& e) {
                report_error("txtfocus", e);
            }
        }
    }
    const auto it = std::find(txtvalue.begin(), txtvalue.end(), watched);
    if (it != txtvalue.end()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            edit_value(static_cast<int>(it - txtvalue.begin()));
            // Returning true swallows the double-click, so the line edit does not also select a
            // word after the larger window closes.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && statmsg)
            statmsg->setText(tr("Double-click for larger window"));
    }
    return QDialog::eventFilter(watched, event);
}

void query_parameters_window::row_button(int i) {
    QPushButton* b = comparm[static_cast<std::size_t>(i)];
    const std::string tag = b->property("tag").toString().toStdString();
    if (tag == "d" || tag == "t" || tag == "s") {
        pick_date(i, tag);
        return;
    }
    std::string v = from_q(txtvalue[static_cast<std::size_t>(i)]->text());
    // The path already in the box is where the file dialog starts: <vyxfile>data.txt gives
    // data.txt, while a plain value gives an empty start.
    const std::string initial = v.compare(0, file_value_marker.size(), file_value_marker) == 0
                                    ? v.substr(file_value_marker.size())
                                    : "";
    int index = 1;
    const std::string path = choose_open_file(initial, "All Files (*.*)|*.*", index, "Select File");
    // An empty path means no file was chosen, and the box keeps its text.
    if (!path.empty())
        txtvalue[static_cast<std::size_t>(i)]->setText(to_q(file_value_marker + path));
}

void query_parameters_window::pick_date(int i, const std::string& kind) {
    QLineEdit* box = txtvalue[static_cast<std::size_t>(i)];
    // Exit or the close box leave the typed value as it was.
    if (auto picked = select_date(this, dbnum, kind, 0, from_q(box->text())))
        box->setText(to_q(*picked));
}

}  // namespace vyx

#include "moc_query_parameters_window.cpp"
