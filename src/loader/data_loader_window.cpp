/*
 * Runs the data loader window: the user picks a target table and a source (text file, workbook
 * sheet, table or query), maps source columns to target columns, sets options and starts a preview
 * or a load. The shared load_opts holds the settings; get_options copies them into the controls,
 * and set_options gathers the controls back before a run. Changes to the source set source_stale_
 * or source_refresh_, and load_sgsource acts on them later, when the mapping page is shown or the
 * options are gathered. in_setup_, filling_combos_ and suspend_loads_ keep the control handlers
 * quiet while code fills the boxes.
 */
#include "loader/data_loader_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/primary_key.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/names.h"
#include "core/pick_values.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "detail/more_information_window.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "output/spec_text.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The one window that the open functions reuse: they build a new one only while this is null, and
// the destructor sets it back to null.
data_loader_window* instance = nullptr;

// The recent lists outlive the window, for the whole run of the program.
struct recent_lists {
    // recent_add keeps each list newest first, without repeats and at most 10 long.
    std::vector<std::string> tables, files, xl_files, src_tables;
};
recent_lists& recent() {
    static recent_lists lists;
    return lists;
}

// Moves value to the front of the list: adding C to A, B, C gives C, A, B. An empty value is
// ignored, and an eleventh entry falls off the end.
void recent_add(std::vector<std::string>& list, const std::string& value) {
    if (value.empty()) return;
    std::erase(list, value);
    list.insert(list.begin(), value);
    if (list.size() > 10) list.resize(10);
}

// Fills a combo box from a recent list, keeping the text it shows.
void load_file_list(QComboBox* cmb, const std::vector<std::string>& list) {
    // clear also empties the edit line, so the text is taken first and put back last. These
    // changes fire the box's signals, which is why callers set filling_combos_ or in_setup_ around
    // this.
    const QString t = cmb->currentText();
    cmb->clear();
    for (const std::string& s : list) cmb->addItem(to_q(s));
    cmb->setEditText(t);
}

// Turns a source letter into its index in load_source_kinds: 0 text file, 1 workbook, 2 table, 3
// query. The same number selects the page in frames and the child in tvsource, so the three must
// keep one order. An unknown letter counts as 0.
int kind_index(const std::string& k) {
    for (int i = 0; i < 4; ++i)
        if (k == load_source_kinds[i]) return i;
    return 0;
}

std::string box(const QLineEdit* b) {
    return from_q(b->text());
}
std::string box(const QComboBox* b) {
    return from_q(b->currentText());
}

// A whole number from a box: its leading number rounded (halves to even);
// a box without one is refused, so a typing slip never loads from row 0.
bool box_number(const QLineEdit* b, const std::string& key, bool empty_ok, std::int32_t& out,
                std::string& msg) {
    const std::string t = trim_blanks(box(b));
    // Where an empty box is allowed it yields 0 and replaces whatever out held, including a
    // default set by the caller.
    if (t.empty() && empty_ok) {
        out = 0;
        return true;
    }
    try {
        // The first character must be able to begin a number. Otherwise the throw lands in the
        // catch below, which builds the message: abc in the row limit box gives bad_load_value
        // followed by numrows=abc.
        if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' ||
                           t[0] == '+' || t[0] == '.'))
            throw spec_text::conversion_error("Type mismatch");
        out = spec_text::round_into<std::int32_t>(spec_text::leading_number(t));
        return true;
    } catch (const std::exception&) {
        msg = bad_load_value + key + "=" + t;
        return false;
    }
}

// The string delimiter box shows "none" for no string delimiter.
std::string sdelim_from_box(const std::string& text) {
    // Other text is passed on as typed, with its blanks; the trimming serves the comparison alone.
    return iequals(trim_blanks(text), "none") ? std::string() : text;
}

}  // namespace

data_loader_window::~data_loader_window() {
    // Focus leaving a box as the controls go would reach a half-destroyed
    // window.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Lets the next open function build a new window instead of using a destroyed one.
    if (instance == this) instance = nullptr;
}

// Wires the source and target controls. The index means different things by array: cmbfile 0 is
// the text file and 1 the workbook, cmbtable 0 is the target and 1 the source, and cmbdbs 0 is the
// target connection while 1 and 2 belong to the table and query sources.
void data_loader_window::connect_controls() {
    on_node_chosen(tvsource, this, [this](QTreeWidgetItem* item) {
        if (item) nodeclick(from_q(item->data(0, Qt::UserRole).toString()));
    });
    for (int i = 0; i < 2; ++i) {
        connect(cmbfile[i], &QComboBox::editTextChanged, this, [this, i] { file_changed(i); });
        connect(comselfile[i], &QPushButton::clicked, this, [this, i] {
            // Remembers the filter last used for text files until the program ends. The workbook
            // chooser starts from filter 1 each time.
            static int file_filter_index = 1;
            int index = i == 0 ? file_filter_index : 1;
            const std::string filter =
                i == 0 ? "csv Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
                       : "Excel 2007 Files (*.xlsx,*.xlsm)|*.xlsx;*.xlsm|All Files (*.*)|*.*";
            const std::string path =
                choose_open_file(box(cmbfile[i]), filter, index, "Choose the source file");
            if (path.empty()) return;
            if (i == 0) file_filter_index = index;
            cmbfile[i]->setEditText(to_q(path));
        });
        connect(comsel[i], &QPushButton::clicked, this, [this, i] { pick_table(i); });
        connect(cmbtable[i], &QComboBox::editTextChanged, this, [this] {
            // Typing fires this at every keystroke, so it just notes that the name changed; the
            // table is looked up when the user leaves the box. A table still to be created has
            // nothing to look up.
            if (!chkcreate->isChecked() && !in_setup_) table_typed_ = true;
        });
        connect(cmbtable[i], &QComboBox::activated, this, [this, i] {
            // Cleared first, so that leaving the box afterwards does not handle the same choice a
            // second time.
            table_typed_ = false;
            change_table_name(i);
        });
        connect(cmbtable[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] {
            // Without this test, merely passing through the box would read the table again.
            if (table_typed_) change_table_name(i);
            table_typed_ = false;
        });
    }
    for (int i = 0; i < 3; ++i)
        connect(cmbdbs[i], &QComboBox::activated, this, [this, i] {
            // find_dbs gives 0 for a name that is not a signed-on connection, which the rest of
            // the window treats as no connection.
            const int d = find_dbs(box(cmbdbs[i]));
            if (i == 0) {
                dbnum = d;
                load_target(box(cmbtable[0]));
            } else {
                src_dbnum = d;
                reset_source();
            }
            // The option depends on the target's kind of database, and conns is read only when
            // there is a target connection.
            if (dbnum > 0) chktodate->setVisible(conns[dbnum].dbms_type == "O");
        });
    connect(cmbsheet, &QComboBox::editTextChanged, this,
            [this] { comview[1]->setEnabled(!cmbsheet->currentText().isEmpty()); });
    connect(cmbsheet, &QComboBox::activated, this, [this] { sheet_chosen(); });
    // A new start cell asks for a fresh sample and keeps the mapping. A new end cell marks the
    // source stale, and load_sgsource then rebuilds the mapping.
    for (QLineEdit* b : {txtscellr, txtscellc, txtecellr, txtecellc})
        connect(b, &QLineEdit::textChanged, this, [this, b] {
            if (in_setup_) return;
            if (b == txtscellr || b == txtscellc)
                source_refresh_ = true;
            else
                source_stale_ = true;
        });
    for (QLineEdit* b : {txtdelim, txtsdelim})
        connect(b, &QLineEdit::textChanged, this, [this] {
            // Code fills these boxes during setup, and that must not count as a change by the
            // user.
            if (in_setup_) return;
            // A different delimiter can cut the lines into other columns, so the stale mark is set
            // too and the mapping gets rebuilt.
            source_refresh_ = true;
            source_stale_ = true;
        });
    connect(txtquery, &QPlainTextEdit::textChanged, this, [this] {
        if (!in_setup_) reset_source();
    });
    // clicked fires for the user but not for setChecked, so setvars can set this box without
    // overwriting the source name.
    connect(chksametab1, &QCheckBox::clicked, this, [this](bool on) {
        load_opts.same_schema_table = on;
        if (on) set_source_same_schema_name();
    });
    connect(chksametab2, &QCheckBox::clicked, this, [this](bool on) {
        load_opts.same_table = on;
        if (on) set_source_same_name();
    });
    connect_options();
}

void data_loader_window::connect_options() {
    for (QLineEdit* b : {txtsrow, txtmaxrows})
        connect(b, &QLineEdit::textChanged, this, [this] { set_warning(); });
    // Switching this on derives the target grid from the mapping; switching it off reads the
    // existing table's columns again.
    connect(chkcreate, &QCheckBox::clicked, this, [this](bool on) {
        // Must be set before change_table_name runs, because load_target returns at once while
        // create_table_ is true.
        create_table_ = on;
        frmtab->setEnabled(on);
        if (on) {
            target_from_mapping(sgtab->model(), sgsource->model());
            cmbtable[0]->setFocus();
            status_->set_text("See the Options tab for Create Table Options");
        } else {
            change_table_name(0);
        }
        set_warning();
    });
    for (QCheckBox* c : {chkdel, chkdrop})
        connect(c, &QCheckBox::clicked, this, [this] { set_warning(); });
    for (QCheckBox* c : chkmode)
        connect(c, &QCheckBox::toggled, this, [this] {
            chkscript->setEnabled(chkmode[0]->isChecked() || chkmode[1]->isChecked());
        });
    // The header setting changes field names and sample rows but not the set of columns, so a
    // refresh is enough and the user's mapping stays.
    for (QCheckBox* c : chkrflag)
        connect(c, &QCheckBox::clicked, this, [this] { source_refresh_ = true; });
    connect(cmbmode, &QComboBox::activated, this, [this] {
        set_warning();
        change_load_mode();
        // A key the user has typed is kept; an empty box is filled with the table's own key once
        // the mode needs one.
        if (txtkey->text().isEmpty() && cmbmode->currentIndex() > 0) get_pk_for_table();
    });
    for (QRadioButton* b : optcommit)
        connect(b, &QRadioButton::toggled, this, [this] { set_commit_enabling(); });
    for (QRadioButton* b : {optdupstop[0], optdupstop[1], optotherstop[0], optotherstop[1]})
        connect(b, &QRadioButton::toggled, this, [this] { set_commit_enabling(); });
    for (int i = 0; i < 3; ++i) {
        connect(comseloutfile[i], &QPushButton::clicked, this, [this, i] {
            int index = 2;
            const std::string path =
                choose_save_file(box(txtoutfile[i]), "All Files (*.*)|*.*|Text Files (*.txt)|*.txt",
                                 index, "Choose the output file");
            if (!path.empty()) txtoutfile[i]->setText(to_q(path));
        });
        connect(comviewoutfile[i], &QPushButton::clicked, this,
                [this, i] { edit_named_file(box(txtoutfile[i])); });
    }
    connect(comviewf, &QPushButton::clicked, this, [this] { edit_named_file(box(cmbfile[0])); });
    for (int i = 0; i < 2; ++i) {
        connect(comview[i], &QPushButton::clicked, this, [this] { view_source(); });
        // comload[0] starts the real load and comload[1] the preview; both go through run_load.
        connect(comload[i], &QPushButton::clicked, this, [this, i] { run_load(i == 1); });
    }
    connect(comact, &QPushButton::clicked, this, [this] {
        // The workbook opens in the desktop's spreadsheet program.
        const std::string path = box(cmbfile[1]);
        // The hook is tested before it is called, and a missing file, a missing hook and a failed
        // opening end in the same status text.
        if (path.empty() || !fileexists(path) || !hooks().open_document ||
            !hooks().open_document(path))
            status_->set_text("Unable to open " + path);
    });
    connect(comexit, &QPushButton::clicked, this, &QWidget::close);
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    connect(comscript, &QPushButton::clicked, this, [this] { show_script(); });
    connect(comrefresh, &QPushButton::clicked, this, [this] { change_table_name(0); });
    connect(comkey, &QPushButton::clicked, this, [this] { choose_key(); });
    // Page 1 holds the mapping. Coming to it reads the source if something has changed, and
    // leaving it stores the user's edits in saved_map_, from which a later rebuild works.
    connect(ss, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            load_sgsource(source_stale_);
        } else if (shown_page_ == 1 && mapping_changed_) {
            save_mapping(sgsource->model(), saved_map_);
            mapping_changed_ = false;
        }
        // Updated last, since the test above needs the page being left, not the new one.
        shown_page_ = page;
    });
}

// Wires the two grids of the mapping page. Handlers that change the mapping set mapping_changed_,
// and the page change handler saves the rows when it finds that flag.
void data_loader_window::connect_mapping() {
    for (int i = 0; i < 2; ++i)
        connect(comssel[i], &QPushButton::clicked, this, [this, i] {
            platform::grid_model& t = sgtab->model();
            // Grid rows count from 1 up to and including row_count.
            for (std::int32_t r = 1; r <= t.row_count(); ++r)
                t.set_cell(r, tgt_col::include, i == 0 ? "1" : "0");
        });
    connect(comabove[0], &QPushButton::clicked, this, [this] {
        mapping_changed_ = true;
        insert_mapping_row(sgsource->model(), sgsource->model().current_row());
    });
    connect(comabove[1], &QPushButton::clicked, this, [this] {
        mapping_changed_ = true;
        delete_mapping_row(sgsource->model(), sgsource->model().current_row());
    });
    connect(comdef, &QPushButton::clicked, this, [this] {
        mapping_changed_ = true;
        default_extra(sgsource->model(), sgtab->model(), dbnum);
        evaluate_sample(sgsource->model(), src_, 0);
    });
    connect(comreset, &QPushButton::clicked, this, [this] {
        // Emptied before the rebuild, which is handed saved_map_ and would otherwise start from
        // the user's old choices.
        saved_map_.clear();
        src_.col_count = rebuild_mapping(sgsource->model(), sgtab->model(), src_, saved_map_,
                                         src_.col_count, create_table_);
        // Returns at once unless the source itself has changed since it was last read.
        load_sgsource(false);
    });
    connect(sgsource, &platform::grid_widget::after_edit, this,
            [this](std::int32_t row, std::int32_t) {
                // An edit changes one row, so just that row's sample is worked out again.
                evaluate_sample(sgsource->model(), src_, row);
                mapping_changed_ = true;
            });
    connect(sgsource, &platform::grid_widget::rows_moved, this, [this] {
        mapping_changed_ = true;
        // The target follows once the move is complete.
        QTimer::singleShot(0, this, [this] {
            if (create_table_) target_from_mapping(sgtab->model(), sgsource->model());
        });
    });
    // The two grids scroll together, row for row.
    auto sync = [this](platform::grid_widget* from, platform::grid_widget* to) {
        connect(from->table()->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, to](int v) {
                    // setValue on the other bar fires its valueChanged, whose handler would set
                    // this one again. The flag ends the exchange after one step.
                    if (syncing_scroll_) return;
                    syncing_scroll_ = true;
                    to->table()->verticalScrollBar()->setValue(v);
                    syncing_scroll_ = false;
                });
    };
    sync(sgtab, sgsource);
    sync(sgsource, sgtab);
}

// The kind is kept in load_opts rather than in the window; nodeclick sets it here, and an opened
// spec replaces it along with the other options.
const std::string& data_loader_window::source_kind() const {
    return load_opts.source;
}

// Prepares the window for connection d and, when t is given, table t of owner c. It runs for a new
// window and for one already open. With loadall the target, source and mapping come from load_opts
// as well; without it those parts of load_opts are left alone and the source controls keep their
// text.
void data_loader_window::setvars(int d, const std::string& c, const std::string& t, bool loadall) {
    try {
        dbnum = d;
        // From here to the end the handlers that test in_setup_ take changed boxes as the code's
        // work, not the user's.
        in_setup_ = true;
        // What the last run said belongs to that run.
        status_->set_text("");
        comscript->hide();
        if (d > 0) dbgroup = conns[d].profile_group;
        load_dbs_combo(cmbdbs[0], dbnum);
        cmbtable[0]->setEditText(
            t.empty() ? QString() : to_q(qualify_name(user_naming_rules(), d, c, t, true)));
        // Fills the target grid, and sets the source table name too when one of the same-name
        // options is on.
        change_table_name(0);
        txtdelim->setText(",");
        get_options(loadall);
        // Cleared after get_options and not before: with loadall it hands load_opts to
        // put_mapping, which needs the column lists still in place.
        load_opts.tabcols.clear();
        load_opts.loadcols.clear();
        if (cmbmode->currentIndex() > 0) get_pk_for_table();
        filling_combos_ = true;
        chksametab1->setChecked(load_opts.same_schema_table);
        chksametab2->setChecked(load_opts.same_table);
        chknull->setChecked(load_opts.nullifblank);
        chktodate->setChecked(load_opts.todate);
        fill_recent_lists();
        filling_combos_ = false;
        for (int i = 1; i < 3; ++i)
            load_dbs_combo(cmbdbs[i], i == 1 && src_dbnum ? src_dbnum : dbnum);
        // The first time the window is set up, the source connection starts out equal to the
        // target's.
        if (src_dbnum == 0) src_dbnum = dbnum;
        if (dbnum > 0) chktodate->setVisible(conns[dbnum].dbms_type == "O");
        nodeclick(load_opts.source);
        if (load_opts.startrow != 1 || load_opts.numrows != 0)
            status_->set_text("Note: load will start from row " +
                              std::to_string(load_opts.startrow) + " and will processes " +
                              std::to_string(load_opts.numrows) + " rows");
        in_setup_ = false;
    } catch (const std::exception& e) {
        // Both flags must be cleared here too, or the window would go on ignoring the user's
        // changes after an error.
        in_setup_ = false;
        filling_combos_ = false;
        report_error("setvars", e);
    }
}

// Refilling changes the text of the file boxes for a moment, so callers set filling_combos_ first;
// otherwise file_changed would reset the source.
void data_loader_window::fill_recent_lists() {
    load_file_list(cmbtable[0], recent().tables);
    load_file_list(cmbfile[0], recent().files);
    load_file_list(cmbfile[1], recent().xl_files);
    load_file_list(cmbtable[1], recent().src_tables);
}

// Shows the page of one source kind and makes it the current source. The tree, setvars and
// get_options come through here, so the page, the selected tree item and load_opts.source agree.
void data_loader_window::nodeclick(const std::string& k0) {
    // An empty key, or opt, falls back to the text file page.
    const std::string k = k0 == "opt" || k0.empty() ? "F" : k0;
    const int i = kind_index(k);
    frames->setCurrentIndex(i);
    QTreeWidgetItem* root = tvsource->topLevelItem(0);
    if (root && root->child(i)) tvsource->setCurrentItem(root->child(i));
    // The letter is taken from the table and not from k, so an unknown letter is stored as the
    // first kind, in line with the page shown.
    load_opts.source = load_source_kinds[i];
    reset_source();
}

// Drops the source columns after a change of source. The mapping is saved before the rows go, so
// that a later rebuild can take up the user's choices, and the stale mark makes load_sgsource read
// the new source when it is next needed.
void data_loader_window::reset_source() {
    save_mapping(sgsource->model(), saved_map_);
    mapping_changed_ = false;
    source_stale_ = true;
    sgsource->model().set_row_count(0);
}

// Copies load_opts into the controls. With loadall, as for an opened spec, this includes the
// target, the source and the mapping; without it, the general options alone. It may run inside
// setvars, so in_setup_ is put back to its earlier value and not simply cleared.
void data_loader_window::get_options(bool loadall) {
    const bool was = in_setup_;
    in_setup_ = true;
    try {
        load_options& o = load_opts;
        if (loadall) {
            cmbtable[0]->setEditText(to_q(o.tab));
            const int d = find_dbs(o.dbs);
            if (d == 0) {
                msgbox("Note: you are not signed onto database " + o.dbs, msg_icon::warning);
                cmbdbs[0]->setCurrentIndex(-1);
                sgtab->model().set_row_count(0);
                // Without a connection the target grid is empty and dbnum is 0, which the code
                // below tests before it reads conns.
                dbnum = 0;
            } else {
                dbnum = d;
                dbgroup = conns[d].profile_group;
                load_dbs_combo(cmbdbs[0], d);
                change_table_name(0);
            }
        }
        if (o.delim.empty()) o.delim = ",";
        // No string delimiter is a choice of its own: the box says "none".
        txtdelim->setText(to_q(o.delim));
        txtsdelim->setText(o.sdelim.empty() ? QString("none") : to_q(o.sdelim));
        chkrflag[0]->setChecked(o.fileheader);
        if (loadall) {
            const int i = kind_index(o.source);
            if (i == 0) cmbfile[0]->setEditText(to_q(o.filename));
            if (i == 1) {
                cmbfile[1]->setEditText(to_q(o.filename));
                chkrflag[1]->setChecked(o.fileheader);
                cmbsheet->setEditText(to_q(o.sheet));
                txtscellr->setText(QString::number(o.xl_srow));
                txtscellc->setText(QString::number(o.xl_scol));
                txtecellr->setText(QString::number(o.xl_erow));
                txtecellc->setText(QString::number(o.xl_ecol));
            }
            if (i == 2 || i == 3) {
                src_dbnum = find_dbs(o.fromdbs);
                load_dbs_combo(cmbdbs[i == 2 ? 1 : 2], src_dbnum);
            }
            if (i == 2) cmbtable[1]->setEditText(to_q(o.fromtab));
            if (i == 3) txtquery->setPlainText(to_q(o.querytext));
            // Comes after the source boxes are filled and before put_mapping, because it empties
            // the mapping grid through reset_source.
            nodeclick(o.source);
        }
        chkfblank->setChecked(o.ignoreblank);
        txtsrow->setText(QString::number(o.startrow));
        txtmaxrows->setText(QString::number(o.numrows));
        txtoutfile[0]->setText(to_q(o.dupfile));
        txtoutfile[1]->setText(to_q(o.errorfile));
        txtoutfile[2]->setText(to_q(o.reportfile));
        if (loadall) {
            put_mapping(load_opts, sgtab->model(), sgsource->model());
            // Saved at once, so that the rebuild in load_sgsource below works from the mapping of
            // the options and not from an older one.
            save_mapping(sgsource->model(), saved_map_);
        }
        txtcomm->clear();
        // commitrows 1 selects button 0, 0 selects button 1 and other values button 2 with the
        // number beside it: 500 checks button 2 and puts 500 in txtcomm. gather makes the same
        // choice in reverse.
        optcommit[o.commitrows == 0 ? 1 : o.commitrows == 1 ? 0 : 2]->setChecked(true);
        if (o.commitrows > 1) txtcomm->setText(QString::number(o.commitrows));
        // In the stop pairs button 0 means go on and button 1 means stop after the count; in
        // optdup and optother button 0 means commit.
        optdupstop[o.dupcont ? 0 : 1]->setChecked(true);
        txtdup->setText(QString::number(o.dupstopafter));
        optdup[o.dupcommit ? 0 : 1]->setChecked(true);
        optotherstop[o.errcont != 0 ? 0 : 1]->setChecked(true);
        txterr->setText(QString::number(o.errstopafter));
        optother[o.errcommit ? 0 : 1]->setChecked(true);
        set_commit_enabling();
        // Put back before load_sgsource, which does not read a merely stale source during setup.
        // Called from open_spec, the source is therefore read now; called from setvars, it can
        // wait until the mapping page or a run needs it.
        in_setup_ = was;
        source_stale_ = true;
        load_sgsource(true);
        // A connection with perm_other set may not create tables, whatever the options say.
        if (dbnum > 0 && conns[dbnum].perm_other != 0) {
            o.tabcreate = false;
            chkcreate->setEnabled(false);
        }
        // Dropping and creating a table are not carried over to an ordinary opening; the user has
        // to tick them again.
        if (!loadall) {
            o.tabdrop = false;
            o.tabcreate = false;
        }
        chkcreate->setChecked(o.tabcreate);
        // setChecked does not fire clicked, so create_table_ and the frame are set by hand to
        // match the box.
        create_table_ = o.tabcreate;
        frmtab->setEnabled(o.tabcreate);
        chkdrop->setChecked(o.tabdrop);
        txttspace->setText(to_q(o.tabspace));
        chkreview->setChecked(o.tabprompt);
        chkmode[0]->setChecked(o.imode);
        chkmode[1]->setChecked(o.umode);
        chkscript->setChecked(o.script);
        chkscript->setEnabled(o.imode || o.umode);
        chkdel->setChecked(o.del);
        // A mode outside 0 to 2 is shown as 0.
        cmbmode->setCurrentIndex(o.mode >= 0 && o.mode <= 2 ? o.mode : 0);
        txtkey->setText(to_q(o.pk));
        chkidentity->setChecked(o.ident);
        set_warning();
        change_load_mode();
    } catch (const std::exception& e) {
        in_setup_ = was;
        report_error("load:get_options", e);
    }
}

// Enables the commit choices that have a meaning. When every row is committed at once (button 0),
// nothing is left open at a stop, so the commit questions for duplicates and errors are off;
// otherwise each needs its own stop button checked.
void data_loader_window::set_commit_enabling() {
    const bool batches = !optcommit[0]->isChecked();
    for (int i = 0; i < 2; ++i) {
        optdup[i]->setEnabled(batches && optdupstop[1]->isChecked());
        optother[i]->setEnabled(batches && optotherstop[1]->isChecked());
    }
    txtcomm->setEnabled(optcommit[2]->isChecked());
}

// Shows one note about the most drastic setting, and matches the mode-dependent boxes to the load
// mode. Later tests overwrite earlier ones: with a limit of 100 rows, start row 5 and deletion
// ticked, the deletion note is what remains.
void data_loader_window::set_warning() {
    std::string note;
    std::int32_t n = 0;
    std::string ignored;
    // A number that cannot be read yet, as while the user is typing, gives no note; the message is
    // shown when the options are gathered.
    if (box_number(txtmaxrows, "numrows", true, n, ignored) && n != 0)
        note = "Note: load will stop after " + std::to_string(n) + " rows";
    if (box_number(txtsrow, "startrow", true, n, ignored) && n > 1)
        note = "Note: load will start from row " + std::to_string(n);
    // Mode 2 updates existing rows, so the table is neither dropped nor emptied and these notes do
    // not apply.
    if (cmbmode->currentIndex() != 2) {
        if (chkdrop->isChecked() && chkcreate->isChecked())
            note = "Note: table will be dropped/recreated prior to load";
        if (!chkcreate->isChecked() && chkdel->isChecked())
            note = "Note: table contents will be deleted prior to load";
    }
    lblwarning->setText(note.empty() ? QString() : to_q(note + " (see Options tab)"));
    lblwarning->setVisible(!note.empty());
    const int m = cmbmode->currentIndex();
    lblmode->setVisible(m == 2);
    // chkmode[0] belongs to modes 0 and 1, chkmode[1] to modes 1 and 2, so mode 1 offers both.
    chkmode[0]->setEnabled(m == 0 || m == 1);
    chkmode[1]->setEnabled(m == 1 || m == 2);
}

// Fits the controls to the load mode: modes 0 and 1 can delete or create the table, modes 1 and 2
// need a key.
void data_loader_window::change_load_mode() {
    const int m = cmbmode->currentIndex();
    chkdel->setEnabled(m < 2);
    chkcreate->setEnabled(m < 2 && !(dbnum > 0 && conns[dbnum].perm_other != 0));
    txtkey->setEnabled(m > 0);
    comkey->setEnabled(m > 0);
    comload[0]->setText(m < 2 ? tr("Load Data") : tr("Update Data"));
    // A table created now would have no rows to update, so the choice is taken back. setChecked
    // does not fire clicked, hence create_table_ and frmtab are set here as well.
    if (chkcreate->isChecked() && m == 2) {
        chkcreate->setChecked(false);
        create_table_ = false;
        frmtab->setEnabled(false);
        msgbox(
            "Note: Create New Table cannot be used in Update mode. This option has been "
            "de-selected",
            msg_icon::information);
    }
    // Runs last, so the note no longer speaks of a table to be recreated when the box has just
    // been cleared.
    set_warning();
}

void data_loader_window::load_target(const std::string& tname) {
    // While a table is to be created the target grid comes from the mapping, and reading an
    // existing table would overwrite it. suspend_loads_ covers the moments when the name and its
    // connection do not match yet.
    if (suspend_loads_ || tname.empty() || create_table_) return;
    const std::string err = fill_target_grid(sgtab->model(), dbnum, tname, status_.get());
    if (!err.empty()) status_->set_text(err);
}

// Handles a new name in either table box. Index 0, the target, reads its columns, passes the name
// on to the source if asked, and renews the key; index 1 resets the source when a table is the
// source. The calls from 0 to 1 cannot loop, as index 1 does not come back to 0.
void data_loader_window::change_table_name(int index) {
    if (index == 0) {
        load_target(box(cmbtable[0]));
        // With both options on, the copy of the full name wins over the copy of the table name
        // alone.
        if (load_opts.same_schema_table)
            set_source_same_schema_name();
        else if (load_opts.same_table)
            set_source_same_name();
        if (cmbmode->currentIndex() > 0) get_pk_for_table();
    } else if (source_kind() == "T" && !in_setup_) {
        reset_source();
    }
}

void data_loader_window::set_source_same_schema_name() {
    cmbtable[1]->setEditText(cmbtable[0]->currentText());
    change_table_name(1);
    // setEditText has marked the name as typed; it is dealt with already, so leaving the box must
    // not handle it again.
    table_typed_ = false;
}

// Keeps the owner in the source box and takes the table name from the target: source A.ORDERS with
// target B.ITEMS becomes A.ITEMS. A source name without an owner is replaced by the whole target
// name.
void data_loader_window::set_source_same_name() {
    std::string owner, name, cat, towner, tname, tcat;
    split_qualified_name(user_naming_rules(), dbnum, box(cmbtable[1]), owner, name, true, cat);
    if (!owner.empty()) {
        split_qualified_name(user_naming_rules(), dbnum, box(cmbtable[0]), towner, tname, true,
                             tcat);
        cmbtable[1]->setEditText(
            to_q(qualify_name(user_naming_rules(), dbnum, owner, tname, true)));
    } else {
        cmbtable[1]->setEditText(cmbtable[0]->currentText());
    }
    change_table_name(1);
    table_typed_ = false;
}

void data_loader_window::get_pk_for_table() {
    // The key is read by the load itself when the box stays empty; the box
    // shows the table's own key so the user sees what will be used.
    show_key(target_key());
}

// Looks up the key of the table in the target box. Without a table name or a connection it returns
// an empty key, which show_key turns into an empty box.
primary_key data_loader_window::target_key() {
    if (box(cmbtable[0]).empty() || dbnum == 0) return {};
    std::string owner, name, dbname, full = box(cmbtable[0]);
    split_qualified_name(user_naming_rules(), dbnum, full, owner, name, true, dbname);
    return get_primary_key(dbnum, owner, name, dbname, sysq_ui{status_.get(), nullptr}, false,
                           full);
}

// Writes the key as a comma list, each name quoted by the rules of the target connection, in the
// form gather later takes over as o.pk.
void data_loader_window::show_key(const primary_key& key) {
    std::string list;
    for (const std::string& col : key.cols)
        list = append_sep(list, quote_name(user_naming_rules(), dbnum, col), ",");
    txtkey->setText(to_q(list));
}

// Lets the user pick the key columns, starting from the table's own key. If the chooser is
// cancelled, the box shows that own key.
void data_loader_window::choose_key() {
    if (box(cmbtable[0]).empty()) {
        msgbox("Specify a target table first", msg_icon::information);
        cmbtable[0]->setFocus();
        return;
    }
    // The program installs the chooser at start-up.
    if (!catalog_hooks().choose_key) return;
    primary_key key = target_key();
    show_key(key);
    // Of the three flags the true one is ask_to_save, so the chooser offers to remember the key in
    // the key file.
    if (!catalog_hooks().choose_key(dbnum, box(cmbtable[0]), false, true, false, key)) return;
    show_key(key);
}

// Reacts to a new file name, at each change of the text. A workbook has its sheets listed; a text
// file has its view buttons enabled. Both end by resetting the source.
void data_loader_window::file_changed(int index) {
    if (filling_combos_ || in_setup_) return;
    const std::string name = box(cmbfile[index]);
    if (index == 1) {
        cmbsheet->clear();
        std::vector<std::string> sheets;
        if (!fileexists(name)) {
            status_->set_text("File " + name + " does not exist");
            reset_source();
            return;
        }
        const std::string err = load_sheet_names(name, sheets);
        if (!err.empty()) {
            status_->set_text(err);
            msgbox(err, msg_icon::warning);
        } else {
            for (const std::string& s : sheets) cmbsheet->addItem(to_q(s));
            // Adding to an empty combo box makes the first item current. This undoes that, so the
            // user has to choose the sheet.
            cmbsheet->setCurrentIndex(-1);
            status_->set_text("Note: Excel file has " + std::to_string(sheets.size()) +
                              " Worksheets");
        }
        // Viewing needs a sheet, so the button stays off until one is chosen or typed.
        comview[1]->setEnabled(false);
        reset_source();
        return;
    }
    if (iequals(get_file_ext(name), "xls")) {
        msgbox("Use Excel File option", msg_icon::information);
        // Emptied from the event loop, after the box has finished with the change that brought us
        // here.
        QTimer::singleShot(0, this, [this] { cmbfile[0]->setEditText(QString()); });
        return;
    }
    comviewf->setEnabled(true);
    comview[0]->setEnabled(true);
    reset_source();
}

// Takes the whole used area of the chosen sheet as the range to load, both in the boxes and in
// load_opts. If the area cannot be read, the earlier range stays.
void data_loader_window::sheet_chosen() {
    comview[1]->setEnabled(true);
    reset_source();
    std::int32_t rows = 0;
    int cols = 0;
    if (!load_sheet_area(box(cmbfile[1]), box(cmbsheet), rows, cols).empty()) return;
    // reset_source has marked the source stale already; the flag keeps the four boxes from adding
    // marks of their own.
    in_setup_ = true;
    txtscellr->setText("1");
    txtscellc->setText("1");
    txtecellr->setText(QString::number(rows));
    txtecellc->setText(QString::number(cols));
    in_setup_ = false;
    load_opts.xl_srow = 1;
    load_opts.xl_scol = 1;
    load_opts.xl_erow = rows;
    load_opts.xl_ecol = static_cast<std::int16_t>(cols);
}

// Reads a sample of the source and brings the mapping grid in line with it. It does nothing unless
// a refresh is due, or the source is stale and no setup is running. With redo, which a stale
// source forces, the mapping is rebuilt from saved_map_; otherwise just the field names are
// renewed and the rows stay.
void data_loader_window::load_sgsource(bool redo) {
    if (!source_refresh_ && !(source_stale_ && !in_setup_)) return;
    if (source_stale_) redo = true;
    try {
        status_->set_text("Getting info on source data");
        const int k = kind_index(source_kind());
        std::string name;
        load_sample s;
        const char* words[] = {"File", "Excel File", "Table", "Query"};
        if (k == 0) name = box(cmbfile[0]);
        if (k == 1) name = box(cmbfile[1]);
        if (k == 2) name = box(cmbtable[1]);
        if (k == 3) name = from_q(txtquery->toPlainText());
        // The marks are left set on this and the other early returns, so the source is tried again
        // at the next call.
        if (trim_blanks(name).empty()) {
            sgsource->model().set_row_count(0);
            status_->set_text("");
            return;
        }
        if (k == 0) {
            s = read_file_sample(name, load_delim_char(box(txtdelim)),
                                 sdelim_from_box(box(txtsdelim)), chkrflag[0]->isChecked());
        } else if (k == 1) {
            if (box(cmbsheet).empty()) {
                sgsource->model().set_row_count(0);
                status_->set_text("");
                return;
            }
            std::int32_t srow = 1, scol = 1, ecol = 0;
            std::string ignored;
            if (!redo) box_number(txtscellr, "xl_srow", true, srow, ignored);
            box_number(txtscellc, "xl_scol", true, scol, ignored);
            box_number(txtecellc, "xl_ecol", true, ecol, ignored);
            s = read_sheet_sample(name, box(cmbsheet), srow, scol, ecol, chkrflag[1]->isChecked());
        } else {
            s = read_sql_sample(src_dbnum, name, k == 2);
        }
        if (!s.error.empty()) {
            // A source that failed leaves no columns behind; old ones would be mapped against data
            // that is not there.
            sgsource->model().set_row_count(0);
            src_.col_count = 0;
            status_->set_text("");
            msgbox(s.error, msg_icon::warning);
            return;
        }
        if (!s.warning.empty()) msgbox(s.warning, msg_icon::warning);
        src_.take(s, k == 0);
        platform::grid_model& m = sgsource->model();
        // The type column is shown for table and query sources, not for files and sheets.
        m.edit_column(map_col::type).hidden = k < 2;
        m.edit_appearance().caption = std::string("Columns in Source ") + words[k];
        if (redo)
            src_.col_count =
                rebuild_mapping(m, sgtab->model(), src_, saved_map_, src_.col_count, create_table_);
        else
            refresh_field_names(m, src_);
        // The new table's columns follow the mapping, so they are derived after the mapping has
        // been settled.
        if (create_table_) target_from_mapping(sgtab->model(), m);
        evaluate_sample(m, src_, 0);
        m.autosize_columns(1.4);
        // Cleared once everything above has succeeded; an exception skips this and the source
        // stays due for reading.
        source_stale_ = false;
        source_refresh_ = false;
        status_->set_text("");
    } catch (const std::exception& e) {
        sgsource->model().set_row_count(0);
        report_error("load_source", e);
    }
}

// Reads the controls into o, checks them, and reports the first problem in the status line and a
// message box. The checks are chained through ok, so after a failure the later ones are skipped
// and msg keeps the first text. o may be half filled when false is returned, which is why
// set_options passes a copy.
bool data_loader_window::gather(bool check, load_options& o) {
    std::string msg;
    o.dbs = box(cmbdbs[0]);
    o.target_dbnum = static_cast<std::int16_t>(dbnum);
    o.tab = trim_blanks(box(cmbtable[0]));
    // The start row must be given, while an empty row limit counts as 0, no limit.
    bool ok = box_number(txtsrow, "startrow", false, o.startrow, msg) &&
              box_number(txtmaxrows, "numrows", true, o.numrows, msg);
    o.nullifblank = chknull->isChecked();
    o.todate = chktodate->isChecked();
    o.dupfile = box(txtoutfile[0]);
    o.errorfile = box(txtoutfile[1]);
    o.reportfile = box(txtoutfile[2]);
    o.ignoreblank = chkfblank->isChecked();
    o.tabcreate = chkcreate->isChecked();
    o.tabprompt = chkreview->isChecked();
    o.tabspace = box(txttspace);
    o.tabdrop = chkdrop->isChecked();
    o.imode = chkmode[0]->isChecked();
    o.umode = chkmode[1]->isChecked();
    o.script = chkscript->isChecked();
    // Only the fields of the chosen source are replaced; those of the other kinds keep their
    // earlier values.
    const int k = kind_index(o.source);
    if (k == 0) {
        o.filename = trim_blanks(box(cmbfile[0]));
        o.fileheader = chkrflag[0]->isChecked();
        o.delim = box(txtdelim);
        o.sdelim = sdelim_from_box(box(txtsdelim));
    } else if (k == 1) {
        o.filename = trim_blanks(box(cmbfile[1]));
        o.fileheader = chkrflag[1]->isChecked();
        o.sheet = box(cmbsheet);
        std::int32_t n[4] = {};
        ok = ok && box_number(txtscellr, "xl_srow", true, n[0], msg) &&
             box_number(txtscellc, "xl_scol", true, n[1], msg) &&
             box_number(txtecellr, "xl_erow", true, n[2], msg) &&
             box_number(txtecellc, "xl_ecol", true, n[3], msg);
        // The columns are stored in 16 bits, whose largest value is 32767; a column 40000 would
        // come out of the casts below as another number.
        if (ok && (n[1] > 32767 || n[3] > 32767)) {
            msg = bad_load_value + "xl_ecol=" + box(txtecellc);
            ok = false;
        }
        o.xl_srow = n[0];
        o.xl_scol = static_cast<std::int16_t>(n[1]);
        o.xl_erow = n[2];
        o.xl_ecol = static_cast<std::int16_t>(n[3]);
    } else if (k == 2) {
        o.fromdbs = box(cmbdbs[1]);
        o.fromtab = trim_blanks(box(cmbtable[1]));
    } else {
        o.querytext = from_q(txtquery->toPlainText());
        o.fromdbs = box(cmbdbs[2]);
    }
    if (ok) {
        // Needs the source fields filled above, so it stands after the branches.
        msg = check_load_options(user_naming_rules(), o);
        ok = msg.empty();
    }
    o.dupcont = optdupstop[0]->isChecked();
    o.dupcommit = optdup[0]->isChecked();
    o.errcont = static_cast<std::int16_t>(optotherstop[0]->isChecked() ? -1 : 0);
    o.errcommit = optother[0]->isChecked();
    // Button 0 gives 1 and the others start from 0; for button 2 the number in txtcomm then
    // replaces it, and that box may not be empty.
    o.commitrows = optcommit[0]->isChecked() ? 1 : 0;
    ok =
        ok && box_number(txtdup, "dupstopafter", true, o.dupstopafter, msg) &&
        box_number(txterr, "errstopafter", true, o.errstopafter, msg) &&
        (!optcommit[2]->isChecked() || box_number(txtcomm, "commitrows", false, o.commitrows, msg));
    if (ok) {
        gathered_columns cols;
        msg = gather_mapping(sgtab->model(), sgsource->model(), dbnum, check, cols, o);
        ok = msg.empty();
        // The column details for the run are replaced only when the mapping was gathered without a
        // message, so they belong to the options that go with them.
        if (ok) cols_ = std::move(cols);
    }
    o.del = chkdel->isChecked();
    // currentIndex is -1 when nothing is selected, which counts as mode 0.
    o.mode = static_cast<std::int16_t>(std::max(0, cmbmode->currentIndex()));
    o.pk = trim_blanks(box(txtkey));
    o.ident = chkidentity->isChecked();
    if (!ok) {
        status_->set_text(msg);
        msgbox(msg, msg_icon::warning);
    }
    return ok;
}

// Brings load_opts up to date with the window before a run, a view or saving a spec. false means
// that the user has already been told why, so callers just return.
bool data_loader_window::set_options(bool check) {
    try {
        // An empty mapping grid or a stale source needs a full rebuild; a mere refresh keeps the
        // rows as the user arranged them.
        if (sgsource->model().row_count() == 0 || source_stale_)
            load_sgsource(true);
        else if (source_refresh_)
            load_sgsource(false);
        // Must come before gather, which reads the target columns from this grid.
        if (create_table_) target_from_mapping(sgtab->model(), sgsource->model());
        // Gathered into a copy: the options change only when the whole
        // gathering succeeds, so a refused or failed one runs nothing.
        load_options o = load_opts;
        if (!gather(check, o)) return false;
        load_opts = o;
        return true;
    } catch (const std::exception& e) {
        report_error("set_options", e);
        return false;
    }
}

// Reads a load spec file into load_opts and shows it in the window. Returns an empty string, or
// the error text for the caller to show.
std::string data_loader_window::open_spec(const std::string& path) {
    load_spec_file = path;
    const read_outcome r = read_file(path);
    if (!r.error.empty()) return r.error;
    // One line; its line end (LF or CR LF) is no part of the last value.
    std::string text = r.text;
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    load_spec_reading read = read_load_spec(text, load_opts);
    // A spec that could not be read whole changes nothing.
    if (!read.message.empty()) return read.message;
    load_opts = std::move(read.options);
    // in_setup_ is not set on this path, so the source named in the spec is read straight away.
    get_options(true);
    status_->set_text("Load spec retrieved OK");
    return "";
}

// Returns an empty string also when the options were refused: gather has shown the reason then,
// and no file is written.
std::string data_loader_window::save_spec(const std::string& path) {
    if (!set_options(true)) return "";
    load_spec_file = path;
    return write_file(path, build_load_spec(load_opts) + "\r\n", new_file_for::user);
}

void data_loader_window::view_spec() {
    if (!set_options(true)) return;
    std::string text = build_load_spec(load_opts);
    show_msgbox(text, this, "Load Options", true);
}

// Takes the closed connection out of the window: a run that uses it is asked to stop, both
// connection numbers are handed to let_go_of_connection, and the lists are refilled.
void data_loader_window::connection_closed(int closed) {
    // Tested first, while dbnum and src_dbnum still name the connections the run is using.
    if (running && (closed == dbnum || closed == src_dbnum)) request_abort(this);
    let_go_of_connection(dbnum, closed, this);
    let_go_of_connection(src_dbnum, closed, this);
    for (QComboBox* c : cmbdbs) reload_dbs_combo(c);
}

// Runs a preview or the real load with the options as they now stand. The names used go to the
// recent lists first, then the options are gathered, the buttons are switched for the run, and the
// outcome is shown.
void data_loader_window::run_load(bool preview) {
    // The window still takes clicks during a run, since Abort has to work, so a second start is
    // turned away here.
    if (running) return;
    try {
        filling_combos_ = true;
        // Refilling the lists changes the table boxes for a moment; this keeps load_target from
        // reading a table because of it.
        suspend_loads_ = true;
        recent_add(recent().tables, box(cmbtable[0]));
        const int k = kind_index(source_kind());
        if (k == 0) recent_add(recent().files, box(cmbfile[0]));
        if (k == 1) recent_add(recent().xl_files, box(cmbfile[1]));
        if (k == 2) recent_add(recent().src_tables, box(cmbtable[1]));
        fill_recent_lists();
        filling_combos_ = false;
        suspend_loads_ = false;
        // Nothing has been disabled and running is still false here, so a refusal needs no
        // undoing.
        if (!set_options(true)) return;
        running = true;
        comabort->setEnabled(true);
        for (QPushButton* b : {comexit, comload[0], comload[1]}) b->setEnabled(false);
        script_file = load_script_path();
        // An old script is removed so that text found in the file after the run comes from this
        // run.
        std::remove(script_file.c_str());
        if (!preview) std::remove(load_opts.reportfile.c_str());
        const abort_button abort = [this](bool on) { comabort->setEnabled(on); };
        std::string text;
        msg_icon style = msg_icon::warning;
        bool shown = false;
        // Declared outside the branch: the preview fills this window's grid, and the grid is shown
        // further down, after the buttons are back.
        std::unique_ptr<more_information_window> shown_rows;
        if (preview) {
            shown_rows = std::make_unique<more_information_window>(this);
            load_call call;
            call.status = status_.get();
            call.abort = abort;
            call.preview = true;
            call.col_classes = cols_.classes;
            call.col_lens = cols_.lens;
            call.col_types = cols_.types;
            call.script_file = script_file;
            call.preview_grid = &shown_rows->sgdetail->model();
            text = load_data(load_opts, call);
            style = call.msg_style;
            // Tells whether the run got far enough for its grid to be worth showing; if not, the
            // text alone is shown.
            shown = call.setup_done;
        } else {
            // The qualifier is needed, because inside the class the plain name run_load means this
            // method.
            const load_result out =
                vyx::run_load(load_opts, status_.get(), abort, cols_.lens, cols_.types);
            text = out.message;
            // An error stays an error, information counts only if the setup was completed, and the
            // rest is shown as a warning.
            style = out.msg_style == msg_icon::error ? msg_icon::error
                    : out.setup_done && out.msg_style == msg_icon::information
                        ? msg_icon::information
                        : msg_icon::warning;
        }
        // Put back before the messages, so the window is usable again by the time the user has
        // closed them.
        running = false;
        comabort->setEnabled(false);
        for (QPushButton* b : {comexit, comload[0], comload[1]}) b->setEnabled(true);
        status_->set_text(text);
        if (preview) {
            if (shown)
                show_detail(*shown_rows, "Preview of data that will be loaded into your table",
                            text);
            else
                msgbox(text, style == msg_icon::error ? msg_icon::error : msg_icon::warning);
        }
        comscript->hide();
        // The script button appears only when a script was asked for, in a mode that writes one,
        // and the file has text in it.
        if ((load_opts.imode || load_opts.umode) && load_opts.script &&
            !read_file(script_file, 10).text.empty())
            comscript->show();
        if (!preview) load_end_msg(text, style, load_opts.reportfile);
    } catch (const std::exception& e) {
        // The exception may have struck at any step, so flags and buttons are all put back,
        // whether or not they had been changed.
        running = false;
        filling_combos_ = false;
        suspend_loads_ = false;
        comabort->setEnabled(false);
        for (QPushButton* b : {comexit, comload[0], comload[1]}) b->setEnabled(true);
        report_error("comload", e);
    }
}

void data_loader_window::show_script() {
    // No run has set a path yet.
    if (script_file.empty()) return;
    std::string text = read_file(script_file, 100000).text;
    std::string caption = script_file;
    if (text.size() > 49000) caption += " (first " + std::to_string(text.size()) + " bytes)";
    show_msgbox(text, this, caption, false, true, false, false, nullptr, true, dbnum);
}

// Shows the rows of the source as they are read, without loading them. The options are gathered
// with check off, the flag that gather hands on to gather_mapping.
void data_loader_window::view_source() {
    try {
        if (!set_options(false)) return;
        more_information_window shown_rows(this);
        comabort->setEnabled(true);
        const std::string err =
            load_view_source(load_opts, shown_rows.sgdetail->model(), status_.get());
        // The button is switched off before the error test, so both outcomes leave it off.
        comabort->setEnabled(false);
        if (!err.empty()) {
            msgbox(err, msg_icon::warning);
            return;
        }
        show_detail(shown_rows, "View File " + load_opts.filename, "");
    } catch (const std::exception& e) {
        comabort->setEnabled(false);
        report_error("comview", e);
    }
}

void data_loader_window::show_detail(more_information_window& w, const std::string& caption,
                                     const std::string& status) {
    w.sgdetail->apply_appearance();
    w.setWindowTitle(to_q(caption));
    w.set_status(status);
    w.detail_spn();
    // exec returns when the user closes the window, so callers may own w as a local.
    w.exec();
}

void data_loader_window::edit_named_file(const std::string& path) {
    if (path.empty() || !fileexists(path)) {
        msgbox("File does not exist", msg_icon::information);
        return;
    }
    edit_file(path);
}

// Lets the user pick a table from the catalog for the target (index 0) or the source (index 1).
// The picker may return a table of another connection, in which case that side of the window moves
// to it.
void data_loader_window::pick_table(int index) {
    try {
        pick_request r;
        r.dbnum = index == 1 ? src_dbnum : dbnum;
        r.caller = "T";
        r.objname = "table";
        r.title = index == 0 ? "Select table to be loaded"
                             : "Select table to load into " + box(cmbtable[0]);
        r.showdblist = true;
        r.allow_diffdb = true;
        bool installed = true;
        const std::optional<pick_answer> picked = run_object_picker(r, &installed);
        if (!picked || picked->list.empty()) return;
        const pick_rec& p = picked->list.front();
        // An answer without a connection of its own keeps the one the picker was asked for.
        const int d = picked->dbnum > 0 ? picked->dbnum : r.dbnum;
        // Name and connection change one after the other; a lookup in between would seek the new
        // name on the old connection.
        suspend_loads_ = true;
        cmbtable[index]->setEditText(to_q(p.name2.empty() ? p.name : p.name2));
        if (d > 0) load_dbs_combo(cmbdbs[index], d);
        suspend_loads_ = false;
        if (index == 1)
            src_dbnum = d;
        else
            dbnum = d;
        // One lookup, now that the name and the connection belong together.
        change_table_name(index);
    } catch (const std::exception& e) {
        // Without this an error in the picker would leave the target lookup switched off for good.
        suspend_loads_ = false;
        report_error("comsel", e);
    }
}

// A click on a status text longer than 30 characters shows the whole of it in a message window,
// since the line may cut it off. Returning true ends the handling of that click; other events go
// on to QDialog.
bool data_loader_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statmsg && event->type() == QEvent::MouseButtonRelease &&
        statmsg->text().size() > 30) {
        std::string text = from_q(statmsg->text());
        show_msgbox(text, this, "", true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void data_loader_window::closeEvent(QCloseEvent* event) {
    // The load stops first; the window stays until it has returned.
    if (!stop_run_before_close(this, running, event)) return;
    // Reached only when the window really closes, so a close held up by a running load saves no
    // position.
    win_savepos(this, 3, data_loader_slot, false);
    QDialog::closeEvent(event);
}

data_loader_window* open_data_loader(int dbnum, const std::string& schema, const std::string& table,
                                     QWidget* owner) {
    // owner matters only for a new window; an existing one keeps its parent.
    if (!instance) instance = new data_loader_window(owner);
    // Also done for a window already open, so a second call points it at the new table.
    instance->setvars(dbnum, schema, table, false);
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}

// Opens the window on the settings already in load_opts. No table is passed to setvars, because
// with loadall get_options fills in the target, the source and the mapping.
data_loader_window* open_data_loader_on_options(QWidget* owner) {
    if (!instance) instance = new data_loader_window(owner);
    const int d = find_dbs(load_opts.dbs);
    instance->setvars(d, "", "", true);
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}

// Null while no loader window exists, so callers must test the result.
data_loader_window* current_data_loader_window() {
    return instance;
}

}  // namespace vyx

#include "moc_data_loader_window.cpp"
