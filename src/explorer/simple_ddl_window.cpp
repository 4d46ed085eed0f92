/*
 * Turns the ticked rows of an explorer's object list into DDL text, shown in a viewer or written
 * to a file. show_simple_ddl makes or reuses the one window and calls setvars, which copies the
 * explorer's visible rows into the grid and sets the options to suit the connection; generate then
 * reads both. The Tables or Views choice works by hiding rows, and hidden rows are not generated.
 * A run processes window events between objects, so other handlers can run in the middle of it;
 * abort_flag and the enabled state of the Abort button connect them with the run.
 */
#include "explorer/simple_ddl_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "catalog/grid_fill.h"
#include "catalog/sysq_run.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "explorer/explorer_window.h"
#include "explorer/simple_ddl.h"
#include "output/export_options.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Adds a titled box with two radio buttons. Both have the box as parent, so Qt makes them
// exclusive with each other and independent of the other pairs. out[0] gets the first caption and
// out[1] the second, and the rest of the code relies on that order. Neither is checked here;
// setvars does that.
QRadioButton* const* pair_in(QWidget* owner, QLayout* layout, const QString& title,
                             const char* first, const char* second, QRadioButton** out) {
    auto* box = new QGroupBox(title, owner);
    auto* l = new QHBoxLayout(box);
    out[0] = new QRadioButton(QObject::tr(first), box);
    out[1] = new QRadioButton(QObject::tr(second), box);
    l->addWidget(out[0]);
    l->addWidget(out[1]);
    layout->addWidget(box);
    return out;
}

// Becomes null by itself when the window deletes itself on close, which is how show_simple_ddl
// knows to make a new one.
QPointer<simple_ddl_window> the_simple_ddl_window;

}  // namespace

simple_ddl_window::simple_ddl_window(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Simple DDL Generator"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    connect(bar->addAction(tr("&Close")), &QAction::triggered, this, &QWidget::close);
    add_help_menu(bar, this, 70);
    outer->addWidget(new QLabel(tr("Select the Objects you wish to generate DDL for"), this));
    sgsel = new platform::grid_widget(this);
    outer->addWidget(sgsel, 1);
    auto* select_row = new QHBoxLayout;
    auto* all = new QPushButton(tr("Select All"), this);
    auto* none = new QPushButton(tr("Select None"), this);
    select_row->addWidget(all);
    select_row->addWidget(none);
    select_row->addStretch(1);
    outer->addLayout(select_row);
    // Changes visible rows only, so rows hidden by the Tables or Views choice keep the ticks they
    // had. Grid rows and columns count from 1, and column 1 is the tick box.
    const auto tick_all = [this](const char* value) {
        platform::grid_model& g = sgsel->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (g.row_visible(r)) g.set_cell(r, 1, value);
        sgsel->apply_appearance();
    };
    connect(all, &QPushButton::clicked, this, [tick_all] { tick_all("1"); });
    connect(none, &QPushButton::clicked, this, [tick_all] { tick_all("0"); });

    auto* opts = new QHBoxLayout;
    pair_in(this, opts, tr("Objects"), "Tables", "Views", opttab);
    pair_in(this, opts, tr("Views as tables"), "Yes", "No", opttabview);
    pair_in(this, opts, tr("Data types"), "Native", "User-Defined", optdtype);
    outer->addLayout(opts);
    auto* checks = new QHBoxLayout;
    chkdef = new QCheckBox(tr("Default Values"), this);
    chkccomm = new QCheckBox(tr("Column Comments"), this);
    chktcomm = new QCheckBox(tr("Table Comments"), this);
    checks->addWidget(chkdef);
    checks->addWidget(chkccomm);
    checks->addWidget(chktcomm);
    outer->addLayout(checks);
    auto* target = new QHBoxLayout;
    pair_in(this, target, tr("Target schema"), "Yes", "No", optschema);
    txtschema = new QLineEdit(this);
    target->addWidget(txtschema);
    target->addWidget(new QLabel(tr("Target Database"), this));
    cmbdbs = new QComboBox(this);
    target->addWidget(cmbdbs);
    outer->addLayout(target);
    auto* output = new QHBoxLayout;
    pair_in(this, output, tr("Output"), "Window", "File", optto);
    txtfname = new QLineEdit(this);
    auto* comsel = new QPushButton(tr("Select"), this);
    output->addWidget(txtfname, 1);
    output->addWidget(comsel);
    outer->addLayout(output);
    // button_row hands the Abort button back through keep, so comabort is not to be used before
    // this call.
    outer->addLayout(
        button_row(this, {row_stretch, row_button{tr("Generate"), [this] { generate(); }},
                          row_button{.caption = tr("Abort"),
                                     .clicked = [this] { request_abort(this); },
                                     .keep = &comabort}}));
    // Abort stops a run under way and is offered only then.
    comabort->setEnabled(false);
    // Esc does what Close does; while DDL is generated it clicks Abort.
    close_on_escape(this, comabort);
    statmsg = new QStatusBar(this);
    outer->addWidget(statmsg);
    hide_status_while_empty(statmsg);
    status_ = std::make_unique<bar_status>(statmsg);

    // Runs when Tables is switched on and also when it is switched off, so one connection covers
    // both choices. Views as tables matters only for Views. Connections of type "A" are left out
    // because setvars fixes that pair for them. valid_dbnum is tested first, as dbnum_ indexes
    // conns.
    connect(opttab[0], &QRadioButton::toggled, this, [this](bool tables) {
        if (!valid_dbnum(dbnum_) || conns[dbnum_].dbms_type != "A")
            for (QRadioButton* b : opttabview) b->setEnabled(!tables);
        list_for_choice();
    });
    // With the choice on No the field is disabled and keeps its text, but generate passes an empty
    // schema.
    connect(optschema[0], &QRadioButton::toggled, txtschema, &QLineEdit::setEnabled);
    connect(optto[1], &QRadioButton::toggled, this, [this, comsel](bool file) {
        comsel->setEnabled(file);
        txtfname->setEnabled(file);
        // The default name is set before the field is filled, so the field shows it.
        if (ddl_file.empty()) ddl_file = query_dir + "/output.sql";
        txtfname->setText(to_q(ddl_file));
    });
    // ddl_file is not a member of the window, so the name typed here outlasts it. Every change of
    // the field, by hand or by code, arrives here; an emptied field empties ddl_file, and generate
    // then asks for a name.
    connect(txtfname, &QLineEdit::textChanged, this,
            [](const QString& t) { ddl_file = from_q(t); });
    connect(comsel, &QPushButton::clicked, this, [this] {
        if (ddl_file.empty()) {
            ddl_file = query_dir + "/output.txt";
            txtfname->setText(to_q(ddl_file));
        }
        int filter = 1;
        const std::string chosen = choose_save_file(
            from_q(txtfname->text()), "SQL Files (*.sql)|*.sql|All Files (*.*)|*.*", filter, "");
        // Setting the field is enough, since its textChanged handler passes the name on to
        // ddl_file. An empty result leaves the name as it was.
        if (!chosen.empty()) txtfname->setText(to_q(chosen));
    });
    // Reacts to changes made by code too, so refilling the combo can alter target_.
    connect(cmbdbs, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { target_ = find_dbs(from_q(t)); });
    resize(620, 560);
}

simple_ddl_window::~simple_ddl_window() = default;

// The enabled state of Abort is taken as the sign of a run under way. An accepted close deletes
// the window, and during a run generate would still be using its members.
void simple_ddl_window::closeEvent(QCloseEvent* event) {
    // A run lets the window's events in between its objects: the window
    // stays until the run has stopped.
    if (stop_run_before_close(this, comabort->isEnabled(), event)) event->accept();
}

// Can be called again on an open window, so it rebuilds the grid and sets the options afresh. The
// order counts: general defaults come first, then the settings for certain connection types that
// override them, then the target combo. An exception ends the set-up at that point and is
// reported.
void simple_ddl_window::setvars(explorer_window* f, int dbnum, const std::string& tabtype,
                                const std::string& creator, const std::string& creator_id) {
    try {
        form_init(this, "dbaddl");
        f_ = f;
        dbnum_ = target_ = dbnum;
        creator_ = creator;
        creator_id_ = creator_id;
        const conn_info& c = conns[dbnum];
        setWindowTitle(tr("Simple DDL Generator") + " - " + to_q(c.conn_name));
        const platform::grid_model& src = f->sgtab->model();
        // Looks for a description in the last column, or in the one before it when the last is
        // hidden. With Name, Desc and a hidden third column, last goes from 3 to 2 and the caption
        // matches in any case of letters.
        std::int32_t last = src.col_count();
        if (last > 1 && src.column(last).hidden) --last;
        has_desc_ = last > 0 && to_upper(src.column(last).caption) == "DESC";
        platform::grid_model& g = sgsel->model();
        g.set_row_count(0);
        g.remove_all_columns();
        g.add_column("Select", "Select");
        g.add_column("Name", "Name");
        g.add_column("Type", "Type");
        // Column 4 exists only when has_desc_ is true, so every use of it has to test that flag
        // first.
        if (has_desc_) g.add_column("Desc", "Desc");
        // The grid as a whole is editable so that the boxes can be ticked; Name and Type are
        // locked one by one.
        g.edit_column(1).kind = platform::cell_kind::check_box;
        g.edit_column(2).read_only = true;
        g.edit_column(3).read_only = true;
        g.edit_appearance().editable = true;
        // The type of the object current in the list, ticked here.
        std::string current_type;
        for (std::int32_t r = 1; r <= src.row_count(); ++r) {
            // Rows hidden in the explorer are not offered. The numbers then drift apart: if source
            // rows 1 and 3 are visible, they become rows 1 and 2 here, so the current row is
            // compared by r and never by n.
            if (!src.row_visible(r)) continue;
            const std::int32_t n = g.add_row();
            // A list of one kind gives its own code to each row, a mixed list has the code in its
            // second column, and other lists leave the type empty.
            const std::string type = tabtype == "T" || tabtype == "V" ? tabtype
                                     : tabtype == "Z"                 ? std::string(src.cell(r, 2))
                                                                      : std::string();
            g.set_cell(n, 1, r == src.current_row() ? "1" : "0");
            g.set_cell(n, 2, trim_blanks(std::string(src.cell(r, 1))));
            g.set_cell(n, 3, type);
            // The last source column travels unseen as a tag on the name cell; generate reads it
            // back as the object's id.
            g.set_cell_tag(n, 2, std::string(src.cell(r, src.col_count())));
            if (has_desc_) g.set_cell(n, 4, std::string(src.cell(r, src.col_count())));
            if (r == src.current_row()) current_type = type;
        }
        grid_autosize_cols(g, 1.4);
        // A list of tables and views opens on the choice that generates the
        // object ticked, so that it is listed.
        const bool views =
            tabtype == "V" || (tabtype == "Z" && !simple_ddl_generates(true, current_type));
        opttab[views ? 1 : 0]->setChecked(true);
        // Called directly because toggled is sent only when a button's state changes. If the
        // window is set up again with the same choice, the handler does not run and the new rows
        // would stay unfiltered.
        list_for_choice();
        // A list of one kind has nothing to show under the other choice, so the choice is locked.
        for (QRadioButton* b : opttab) b->setEnabled(tabtype != "T" && tabtype != "V");
        chkdef->setEnabled(!c.use_odbc_catalog);
        chktcomm->setChecked(has_desc_);
        chktcomm->setEnabled(has_desc_);
        chkccomm->setChecked(true);
        chkdef->setChecked(!c.use_odbc_catalog);
        opttabview[1]->setChecked(true);
        optto[0]->setChecked(true);
        txtschema->setText(to_q(creator));
        optschema[0]->setChecked(true);
        const bool sybase =
            c.dbms_type == "M" || c.dbms_type == "E" || c.dbms_type == "S" || c.dbms_type == "Q";
        // Comes after the general defaults because those check the boxes that are cleared here.
        // This same group of types is the one that may choose between native and user-defined data
        // types.
        if (sybase) {
            chkccomm->setChecked(false);
            chkccomm->setEnabled(false);
            chkdef->setChecked(false);
            chkdef->setEnabled(false);
        }
        optdtype[0]->setChecked(true);
        for (QRadioButton* b : optdtype) b->setEnabled(sybase);
        // For this type views are always generated as tables. The handler on opttab leaves these
        // buttons alone for it, so a switch between Tables and Views does not unlock them.
        if (c.dbms_type == "A") {
            opttabview[0]->setChecked(true);
            for (QRadioButton* b : opttabview) b->setEnabled(false);
        }
        load_dbs_combo(cmbdbs, dbnum);
        // Set again because filling the combo can run its text handler, which sets target_ to
        // whatever entry is current.
        target_ = dbnum;
    } catch (const std::exception& e) {
        report_error("Form_Load", e);
    }
}

// Decides row by row from the type in column 3. generate tests row visibility, so the hiding done
// here is what keeps a ticked object of the other kind out of the output.
void simple_ddl_window::list_for_choice() {
    platform::grid_model& g = sgsel->model();
    const bool tables = opttab[0]->isChecked();
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        g.set_row_hidden(r, !simple_ddl_generates(tables, std::string(g.cell(r, 3))));
    sgsel->apply_appearance();
}

// A closed connection can be the source, the target or both, so the two numbers are handled
// separately. The combo is reloaded last, and its text handler may then set target_ from the new
// entry.
void simple_ddl_window::connection_closed(int dbnum) {
    let_go_of_connection(dbnum_, dbnum, this);
    let_go_of_connection(target_, dbnum, this);
    reload_dbs_combo(cmbdbs);
}

// Gives an empty text when the source is not open, no file name is set or overwriting is refused.
// Otherwise it returns what was generated, even if writing the file failed. text is declared
// outside the try, so after an exception the part gathered so far is still returned.
std::string simple_ddl_window::generate() {
    if (!connection_open(dbnum_)) return "";
    std::string text, all;
    try {
        // The output is the one the window shows chosen.
        const bool to_file = optto[1]->isChecked();
        // Read once, before events are processed. If it were read again for the write, switching
        // append off during the run would replace a file without the question below having been
        // asked.
        bool append = export_opts.filemode_append;
        if (to_file) {
            if (ddl_file.empty()) {
                msgbox("Enter a file name ");
                return "";
            }
            // Asked before any generating, so that a refusal costs nothing. Appending to an
            // existing file needs no question.
            if (fileexists(ddl_file) && !append &&
                ask("Overwrite contents of " + ddl_file + "?", msg_buttons::yes_no,
                    msg_answer::no) != msg_answer::yes)
                return "";
        }
        // The widgets are copied before the loop, so clicks during the run cannot give later
        // objects other options than earlier ones.
        ddl_options o;
        o.source_dbnum = dbnum_;
        // A target no longer in use falls back to the source connection.
        o.target_dbnum = conn_in_use(target_) ? target_ : dbnum_;
        o.creator = creator_;
        o.creator_id = creator_id_;
        o.tables = opttab[0]->isChecked();
        o.views_as_tables = opttabview[0]->isChecked();
        o.native = optdtype[0]->isChecked();
        o.defaults = chkdef->isChecked();
        o.column_comments = chkccomm->isChecked();
        o.table_comments = chktcomm->isChecked();
        o.schema = optschema[0]->isChecked() ? from_q(txtschema->text()) : "";
        text = simple_ddl_header(format_date_time(now()));
        // The objects of one run are read and named by the options as they
        // stand as it starts: a change made in Options meanwhile holds from
        // the next run.
        const catalog_rules rules = user_catalog_rules();
        const platform::grid_model& g = sgsel->model();
        // A run that was aborted leaves the flag set, and the loop below would then end before its
        // first object.
        abort_flag = false;
        {
            // Lives only for this block, so it is gone before the result is shown or written.
            const abort_offered running(comabort);
            for (std::int32_t r = 1; r <= g.row_count() && !abort_flag; ++r) {
                QApplication::processEvents();
                // Abort, Esc or the close box, pressed just now: the
                // statements of the next object would start the flag afresh.
                if (abort_flag) break;
                const std::string tick = std::string(g.cell(r, 1));
                // Hidden rows are skipped even if ticked. The tick is read when its row comes up,
                // unlike the options, which were fixed before the loop.
                if (tick.empty() || tick == "0" || !g.row_visible(r)) continue;
                ddl_object obj;
                obj.name = std::string(g.cell(r, 2));
                obj.type = std::string(g.cell(r, 3));
                obj.desc = has_desc_ ? std::string(g.cell(r, 4)) : "";
                obj.id = std::string(g.cell_tag(r, 2));
                status_->set_text("Generating DDL for " + obj.name);
                text += simple_ddl_object(o, obj, sysq_ui{status_.get(), nullptr, rules});
            }
        }
        status_->set_text("DDL generation complete");
        // An abort ends the loop but does not discard anything: the statements made up to then are
        // still shown or written.
        if (!to_file) {
            all = text;
            show_msgbox(text, this, "DDL generation", true, true, false, false, nullptr, true,
                        o.target_dbnum, false, 7400);
            return all;
        }
        write_options w;
        w.append = append;
        // An empty result means success; any other text is the message for the user.
        const std::string err = write_file(ddl_file, text, new_file_for::user, w);
        if (!err.empty()) {
            msgbox(err, msg_icon::error);
            return text;
        }
        if (ask("DDL generated to file " + ddl_file +
                    ".\r\nDo you wish to view a sample of the file?",
                msg_buttons::yes_no, msg_answer::no) == msg_answer::yes)
            show_file(ddl_file, this, false);
    } catch (const std::exception& e) {
        report_error("ddl_gen_click", e);
    }
    return text;
}

// Only one such window exists at a time, and showing it for another explorer refills it. The
// window deletes itself on close, so a caller must not hold on to the returned pointer beyond
// that.
simple_ddl_window* show_simple_ddl(explorer_window* f) {
    if (!the_simple_ddl_window) {
        // A tool window of the main window: it stays above it.
        the_simple_ddl_window = new simple_ddl_window(main_form());
        the_simple_ddl_window->setWindowFlag(Qt::Tool);
    }
    explorer_session& s = f->session();
    std::string tabtype;
    // Finds the type code of the node selected in the explorer. If no position matches, tabtype
    // stays empty, and setvars then opens on Tables with both choices enabled.
    for (const explorer_type_node& n : s.type_nodes())
        if (n.position == s.menu1_sel) tabtype = n.objtype;
    the_simple_ddl_window->setvars(f, s.dbnum, tabtype, s.creator, s.creator_id);
    show_form_in_front(the_simple_ddl_window);
    return the_simple_ddl_window;
}

}  // namespace vyx

#include "moc_simple_ddl_window.cpp"
