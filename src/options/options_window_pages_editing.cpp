// The options window's pages for editing, Unicode, the configuration,
// the user's settings, auditing, history and syntax colours, and the rules
// that enable and lock controls across the pages.
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "connect/dsn_lists.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "options/options_actions.h"
#include "options/options_page_kit.h"
#include "options/options_window.h"
#include "platform/qt_text.h"
#include "sqlwin/editor_keywords.h"
#include "window_kit/window_helpers.h"

namespace vyx {

// Builds seven pages of controls, fills the ones that hold lists or styles, and notes the user's
// changes in form_, mostly as chg_ flags, with the edited configuration rows and driver list
// beside them. Syntax styles and the editor font are stored at once instead. Filling by code is
// kept apart from user edits by loading_ and drivers_filling_, and by signals that Qt emits only
// for user action. Controls are reached through member pointers or by name through control(), so
// the pages must exist before set_enabled_states runs. apply_locks has to follow it, because
// set_enabled_states sets the audit controls without looking at form_.locks.
void options_window::build_editing() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("edit", l);
    chkedcheck_ = new QCheckBox(tr("Check row is unique before updating / deleting"), p);
    chkedcheck_->setObjectName("chkedcheck");
    // Registered by hand because this box is not made with check(); apply_locks looks up
    // "chkedcheck" by name to disable it when the edcheck option is fixed.
    controls_["chkedcheck"] = chkedcheck_;
    bind(chkedcheck_, "chkedcheck");
    l->addWidget(chkedcheck_);
    connect(chkedcheck_, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading_ && !on)
            msgbox(
                "This is an important safety mechanism. It is strongly recommended that you do not "
                "switch this off",
                msg_icon::warning);
        form_.chg_editing = true;
    });
    auto* row = new QHBoxLayout;
    QBoxLayout* n = nullptr;
    QGroupBox* fn = frame(p, "New Row Position", n);
    optenline_ = radios(fn, n, {"Top", "Bottom"}, "optenline");
    QBoxLayout* pr = nullptr;
    QGroupBox* fpr = frame(p, "Prompt on", pr);
    for (const char* c : {"Update", "Delete", "Insert"}) {
        auto* b = new QCheckBox(tr(c), fpr);
        // The number is the vector's size before the push, so Update, Delete and Insert become
        // chkepupd0, chkepupd1 and chkepupd2. The same name is the binding key, so reordering the
        // captions would attach each box to another one's setting.
        b->setObjectName(QString("chkepupd%1").arg(chkepupd_.size()));
        bind(b, from_q(b->objectName()));
        chkepupd_.push_back(b);
        pr->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this] { form_.chg_editing = true; });
    }
    row->addWidget(fn);
    row->addWidget(fpr);
    row->addStretch(1);
    l->addLayout(row);
    connect(optenline_, &QButtonGroup::idClicked, this, [this] { form_.chg_editing = true; });
    chkedel_ = new QCheckBox(tr("Delete Row with Delete Key?"), p);
    chkedel_->setObjectName("chkedel");
    bind(chkedel_, "chkedel");
    l->addWidget(chkedel_);
    connect(chkedel_, &QCheckBox::clicked, this, [this] { form_.chg_editing = true; });
    l->addStretch(1);
}

void options_window::build_unicode() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("unicode", l);
    chkunicode_ = check(p, "Enable Unicode features", "chkunicode");
    chkunicols_ = check(p, "Support Unicode characters in Table and Column names", "chkunicols");
    l->addWidget(chkunicode_);
    l->addWidget(chkunicols_);
    // toggled also fires when code changes the box, so the column-name box follows while settings
    // are being loaded. It also means that set_enabled_states, which uses controls from several
    // pages, can run as soon as this box changes state; those controls must exist by then.
    connect(chkunicode_, &QCheckBox::toggled, this, [this] { set_enabled_states(); });
    l->addWidget(check(p, "For Oracle, use UNISTR for Unicode strings", "chkunioracle"));
    l->addWidget(
        check(p, "For SQLServer, ensure Unicode strings are in N'xxx' format", "chkunisql"));
    l->addWidget(check(p, "For Sybase, use TO_UNICHAR for Unicode strings", "chkunisybase"));
    l->addWidget(
        check(p, "For Sybase Anywhere, replace Unicode strings with parameters", "chksybaseASA"));
    QBoxLayout* f = nullptr;
    QGroupBox* ff =
        frame(p, "Font used for textboxes, listboxes and other Unicode controls", f, false);
    auto* name = text(ff, "uni_font_name");
    auto* size = text(ff, "uni_font_size");
    number_box(size, 50);
    auto* pick = new QPushButton("...", ff);
    f->addWidget(new QLabel(tr("Font Name"), ff));
    f->addWidget(name, 1);
    f->addWidget(new QLabel(tr("Size"), ff));
    f->addWidget(size);
    f->addWidget(pick);
    l->addWidget(ff);
    connect(pick, &QPushButton::clicked, this, [this, name, size] {
        // The two boxes are handed over to be filled in, and the change flag is raised only when
        // pick_font reports true, so a dialog that yields nothing leaves the form unchanged.
        if (pick_font(this, name, size)) form_.chg_unifont = true;
    });
    l->addWidget(note(
        p,
        "To set the font used by grids, click on Edit>Set Font from the Data Display window.\n\n"
        "To set the font used by the SQL Editor, see Options>Syntax Highlighting.\n\n"
        "To set the font used by the Database Explorer, see Options>Table Information"));
    l->addStretch(1);
}

void options_window::build_config() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("config", l);
    sgconfig_ = new QTableWidget(0, 4, p);
    sgconfig_->setObjectName("sgconfig");
    sgconfig_->setHorizontalHeaderLabels({tr("Database Identifier"), tr("Database Type"),
                                          tr("Cfg File Name"), tr("Admin Cfg File")});
    sgconfig_->horizontalHeader()->setStretchLastSection(true);
    // Row height follows the table's font: a font 16 pixels high gives rows of 26.
    sgconfig_->verticalHeader()->setDefaultSectionSize(sgconfig_->fontMetrics().height() + 10);
    l->addWidget(sgconfig_, 1);
    // itemChanged fires for setItem calls made by code as well as for typing, hence the loading_
    // test; fill_config would otherwise mark the configuration as changed. The type column holds
    // combo boxes rather than items and reports its changes separately.
    connect(sgconfig_, &QTableWidget::itemChanged, this, [this] {
        if (!loading_) form_.chg_config = true;
    });
    auto* cur = new QHBoxLayout;
    txtdbscurr_ = new QLineEdit(p);
    txtdbscurr_->setReadOnly(true);
    cur->addWidget(
        new QLabel(tr("The database you are currently signed onto identifies itself as"), p));
    cur->addWidget(txtdbscurr_, 1);
    l->addLayout(cur);
    auto* add = new QPushButton(tr("Add Row"), p);
    auto* up = new QPushButton(tr("Move Up"), p);
    auto* down = new QPushButton(tr("Move Down"), p);
    auto* comconfig = new QPushButton(tr("Load Defaults"), p);
    comconfig->setObjectName("comconfig");
    l->addLayout(button_row(p, {add, up, down, row_stretch, comconfig}));
    // Rows are read back in grid order and renumbered from 0.
    auto move = [this](int by) {
        const int r = sgconfig_->currentRow(), to = r + by;
        // Covers no selection (currentRow is -1), moving the first row up (0 - 1 = -1) and moving
        // the last row down (with 4 rows, 3 + 1 = 4), all of which would index outside
        // form_.config.
        if (r < 0 || to < 0 || to >= sgconfig_->rowCount()) return;
        collect();
        form_.chg_config = true;
        collect();
        // The swap is done on the form's rows and the table is then rebuilt from them, so whatever
        // was typed into the grid has to be in form_.config before this point or fill_config
        // overwrites it.
        std::swap(form_.config[static_cast<size_t>(r)], form_.config[static_cast<size_t>(to)]);
        fill_config();
        // The selection travels with the moved row, so repeated clicks keep carrying the same row
        // along.
        sgconfig_->setCurrentCell(to, 0);
    };
    connect(up, &QPushButton::clicked, this, [move] { move(-1); });
    connect(down, &QPushButton::clicked, this, [move] { move(1); });
    connect(add, &QPushButton::clicked, this, [this] {
        // The test is made before adding: with 35 rows a 36th is still accepted, and with 36 the
        // click does nothing.
        if (sgconfig_->rowCount() > 35) return;
        form_.chg_config = true;
        collect();
        // A default row has an empty type, which fill_config shows as the blank entry of the combo
        // box.
        form_.config.push_back({});
        fill_config();
        sgconfig_->setCurrentCell(sgconfig_->rowCount() - 1, 0);
    });
    connect(comconfig, &QPushButton::clicked, this, [this] {
        load_default_config();
        // The flag is put back after the reload, so loading the defaults does not itself count as
        // a user edit, while an earlier edit keeps its mark. Grid contents are not collected
        // first: the reloaded rows replace them.
        const bool chg = form_.chg_config;
        form_.config = load_config_rows();
        fill_config();
        form_.chg_config = chg;
    });
}

// Rebuilds the whole table from form_.config. The previous value of loading_ is restored rather
// than set to false, so a call made in the middle of a larger load does not end that load's
// protection early.
void options_window::fill_config() {
    const bool was = loading_;
    loading_ = true;
    sgconfig_->setRowCount(static_cast<int>(form_.config.size()));
    for (int r = 0; r < sgconfig_->rowCount(); ++r) {
        const config_row& c = form_.config[static_cast<size_t>(r)];
        sgconfig_->setItem(r, 0, new QTableWidgetItem(to_q(c.dbs)));
        sgconfig_->setItem(r, 2, new QTableWidgetItem(to_q(c.ini)));
        sgconfig_->setItem(r, 3, new QTableWidgetItem(to_q(c.adm)));
        // Setting a cell widget hands it to the table, which deletes the one it replaces, so a
        // refill does not pile up old combo boxes.
        auto* combo = new QComboBox(sgconfig_);
        // The blank entry always sits at index 0 and stands for a row without a type.
        combo->addItem("", QString());
        for (const auto& [code, caption] : dbms_type_entries())
            combo->addItem(to_q(caption), to_q(code));
        // The search goes by the stored code, not by the caption the user sees.
        const int at = combo->findData(to_q(c.type));
        // A code that is not among the known types is added as its own entry, so opening the page
        // does not silently change such a row to blank or to another type.
        if (at < 0 && !c.type.empty()) combo->addItem(to_q(c.type), to_q(c.type));
        // With three known types the entries are 0 to 3; an unknown code is appended at 4, the
        // count becomes 5, and count - 1 selects it. A known code uses the index found, and an
        // empty one ends on 0.
        combo->setCurrentIndex(at < 0 ? (c.type.empty() ? 0 : combo->count() - 1) : at);
        connect(combo, &QComboBox::activated, this, [this] { form_.chg_config = true; });
        sgconfig_->setCellWidget(r, 1, combo);
    }
    sgconfig_->resizeColumnsToContents();
    loading_ = was;
}

void options_window::build_user() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("user", l);
    auto* grid = new QGridLayout;
    struct row_def {
        const char* caption;
        const char* name;
        // Slot number shared by comallowc_, user_checks_, lock_user_right and the locks array in
        // apply_locks. It is not the row's position on the page, since slot 1 belongs to the
        // driver restriction, which is added after the loop.
        int lock;
    };
    const row_def rows[] = {
        {"Read Only mode (only Select statements can be run)", "chkallows", 0},
        {"Hide the Admin Component", "chkadmin", 2},
        {"Disable Save Password on Signon window", "chksavepw", 3},
        {"Hide ODBC Admin functions on Signon window", "chkodbc", 4},
        {"Hide System Monitor", "chkmon", 5},
    };
    comallowc_.assign(6, nullptr);
    // Slot 1 stays null for good because the driver box is kept in chkdrivers_; code that walks
    // this vector has to skip that slot.
    user_checks_.assign(6, nullptr);
    int r = 0;
    for (const auto& d : rows) {
        QCheckBox* box = check(p, d.caption, d.name);
        auto* lock = new QPushButton(tr("Lock this setting"), p);
        lock->setObjectName(QString("comallowc%1").arg(d.lock));
        grid->addWidget(box, r, 0);
        grid->addWidget(lock, r, 1);
        comallowc_[static_cast<size_t>(d.lock)] = lock;
        user_checks_[static_cast<size_t>(d.lock)] = box;
        // lock and d are captured by value because both are locals that are gone by the time the
        // box is clicked.
        connect(box, &QCheckBox::clicked, this, [this, lock, d](bool on) {
            // A right can be locked only while its box is ticked; apply_locks applies the same
            // rule when it sets the initial state.
            lock->setEnabled(on);
            if (d.lock == 2 && !loading_)
                msgbox(
                    "Note: this option only comes into effect the next time you sign onto a "
                    "database");
        });
        ++r;
    }
    chkdrivers_ = new QCheckBox(tr("Only allow signon to some databases"), p);
    chkdrivers_->setObjectName("chkdrivers");
    auto* lockd = new QPushButton(tr("Lock this setting"), p);
    lockd->setObjectName("comallowc1");
    comallowc_[1] = lockd;
    // After the loop r is 5, so the driver restriction takes the next free grid row below the five
    // ordinary rights.
    grid->addWidget(chkdrivers_, r, 0);
    grid->addWidget(lockd, r, 1);
    grid->setColumnStretch(0, 1);
    l->addLayout(grid);
    QBoxLayout* d = nullptr;
    fpdriver_ = frame(p, "Allowed ODBC drivers", d);
    lstdriver_ = new QListWidget(fpdriver_);
    lstdriver_->setObjectName("lstdriver");
    lstdriver_->setSelectionMode(QAbstractItemView::MultiSelection);
    d->addWidget(lstdriver_);
    l->addWidget(fpdriver_, 1);
    QBoxLayout* fx = nullptr;
    fpfixed_ = frame(p, "Fixed options (set by the administrator)", fx);
    txtfixed_ = new QLabel(fpfixed_);
    txtfixed_->setObjectName("txtfixed");
    txtfixed_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fx->addWidget(txtfixed_);
    l->addWidget(fpfixed_);
    l->addStretch(1);
    connect(lstdriver_, &QListWidget::itemSelectionChanged, this, [this] {
        // load_drivers selects items one at a time, and each selection could arrive here; without
        // this test the first one would replace the stored list with a partial one while
        // load_drivers is still reading it.
        if (drivers_filling_) return;
        std::string list;
        // The list is rebuilt from scratch on each change, with a semicolon after every name:
        // selecting A and C gives "A;C;", and selecting nothing gives an empty string, which
        // setup_user takes as no restriction.
        for (int i = 0; i < lstdriver_->count(); ++i)
            if (lstdriver_->item(i)->isSelected())
                list += from_q(lstdriver_->item(i)->text()) + ";";
        form_.driver_list_edited = list;
    });
    connect(chkdrivers_, &QCheckBox::clicked, this, [this](bool on) {
        fpdriver_->setVisible(on);
        comallowc_[1]->setEnabled(on);
        // Ticking the box offers every driver to choose from, and unticking it drops the edited
        // list, so ticking it again starts with nothing selected.
        if (on)
            load_drivers(true);
        else if (!loading_)
            form_.driver_list_edited.clear();
    });
    for (int i = 0; i < 6; ++i) {
        connect(comallowc_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // Nothing on the page changes unless lock_user_right reports success, so a failed lock
            // leaves the box and its button usable.
            if (!lock_user_right(i)) return;
            comallowc_[static_cast<size_t>(i)]->setEnabled(false);
            if (i == 1) {
                chkdrivers_->setEnabled(false);
                lstdriver_->setEnabled(false);
                // Once locked, the list is refilled to show just the permitted drivers instead of
                // the full choice.
                load_drivers(false);
            } else {
                // Safe to index for these slots because slot 1, whose pointer is null, took the
                // branch above.
                user_checks_[static_cast<size_t>(i)]->setEnabled(false);
            }
        });
    }
}

// Fills the parts of the page that depend on the driver list and the administrator's text. It also
// handles the lock state of slot 1, which apply_locks leaves out. A non-empty list is what makes
// the restriction count as on; there is no separate flag for it in the form.
void options_window::setup_user() {
    const bool was = loading_;
    loading_ = true;
    const bool locked = user_right_locked(1);
    const bool restricted = !form_.driver_list_edited.empty();
    chkdrivers_->setChecked(restricted);
    fpdriver_->setVisible(restricted);
    // An unlocked page shows all drivers with the permitted ones selected, so the choice can be
    // edited; a locked one shows the permitted ones alone.
    if (restricted) load_drivers(!locked);
    lstdriver_->setEnabled(!locked);
    chkdrivers_->setEnabled(!locked);
    // Read from the box just set above, so the order matters: the button is live only for a
    // restriction that is both on and not yet locked.
    comallowc_[1]->setEnabled(!locked && chkdrivers_->isChecked());
    fpfixed_->setVisible(!fixed_options_text.empty());
    // The text is a semicolon-separated list, so "a;b" is shown as two lines.
    txtfixed_->setText(to_q(replace_all(fixed_options_text, ";", "\n")));
    loading_ = was;
}

// Refills the driver list from the installed drivers and form_.driver_list_edited. With drivers A
// and B and the list "A;", showall gives both with A selected, and without it A alone. An empty
// list shows every driver unselected, whatever showall says.
void options_window::load_drivers(bool showall) {
    drivers_filling_ = true;
    lstdriver_->clear();
    // The namespace is needed: inside the class the plain name finds this method and hides the
    // free function that returns the names.
    for (const std::string& name : vyx::load_drivers()) {
        const bool listed =
            !form_.driver_list_edited.empty() && driver_list_allows(form_.driver_list_edited, name);
        if (!listed && !showall && !form_.driver_list_edited.empty()) continue;
        // Passing the list widget to the constructor inserts the item at once, which it needs,
        // because selecting an item that is in no list has no effect.
        auto* item = new QListWidgetItem(to_q(name), lstdriver_);
        item->setSelected(listed);
    }
    drivers_filling_ = false;
}

void options_window::build_audit() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("aud", l);
    l->addWidget(check(p, "Enable Auditing", "chkaudon"));
    l->addWidget(
        check(p, "Separate Audit Files each day? (code yyyymmdd as part of file name)", "chkaudd"));
    chkauds_ = check(p, "Audit Select Statements", "chkauds");
    chkaudq_ = check(p, "Audit Query Results", "chkaudq");
    l->addWidget(chkauds_);
    l->addWidget(chkaudq_);
    connect(chkauds_, &QCheckBox::clicked, this, [this](bool on) {
        // Query results are audited only along with Select statements, so switching those off
        // clears this box too. setChecked does not emit clicked, so the other handler stays silent
        // and the enabled states are refreshed explicitly below.
        if (!on) chkaudq_->setChecked(false);
        set_enabled_states();
    });
    connect(chkaudq_, &QCheckBox::clicked, this, [this] { set_enabled_states(); });
    auto* form = new QFormLayout;
    auto* rows = text(p, "audit_rows");
    auto* width = text(p, "audit_width");
    for (QLineEdit* box : {rows, width}) {
        number_box(box);
        connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
            const QString n = to_q(leading_number_text(from_q(t)));
            // Written back only when the text differs, since setText moves the cursor to the end
            // and would disturb typing in the middle of a valid number. setText does not emit
            // textEdited, so this handler does not call itself.
            if (n != t) box->setText(n);
        });
    }
    form->addRow(tr("Maximum Rows to write"), rows);
    form->addRow(tr("Maximum Row length"), width);
    auto* dir = text(p, "audit_dir");
    auto* select = new QPushButton(tr("Select"), p);
    auto* dirrow = new QHBoxLayout;
    dirrow->addWidget(dir, 1);
    dirrow->addWidget(select);
    form->addRow(tr("Audit Directory"), dirrow);
    auto* file = text(p, "audit_file");
    auto* browse = new QPushButton(tr("Browse"), p);
    auto* filerow = new QHBoxLayout;
    filerow->addWidget(file, 1);
    filerow->addWidget(browse);
    form->addRow(tr("Audit File Name"), filerow);
    l->addLayout(form);
    // Registered under a name so that apply_locks can disable the button together with the
    // directory box when audit_dir is fixed.
    controls_["comaud"] = select;
    connect(select, &QPushButton::clicked, this, [this, dir] {
        std::string chosen = browse_folder("Select Audit directory", this, from_q(dir->text()));
        // A cancelled choice leaves the directory alone, and the test also has to precede back(),
        // which must not be called on an empty string.
        if (chosen.empty()) return;
        // The directory is kept with a trailing slash: "/var/log" becomes "/var/log/", and a path
        // that already ends in one is unchanged.
        if (chosen.back() != '/') chosen += "/";
        dir->setText(to_q(chosen));
    });
    // The handler captures nothing and goes by the global audit_file after do_audit_fname has run,
    // not by the text in the boxes on this page.
    connect(browse, &QPushButton::clicked, this, [] {
        do_audit_fname();
        if (fileexists(audit_file)) {
            edit_file(audit_file);
            return;
        }
        msgbox("Audit file " + audit_file +
               " does not exist. Either Auditing is not switched on, or you have not run any "
               "auditable statements.");
    });
    l->addStretch(1);
}

void options_window::build_history() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("hist", l);
    QBoxLayout* s = nullptr;
    QGroupBox* fs = frame(p, "SQL History", s);
    auto* name = text(fs, "hist_name");
    s->addLayout(labelled(fs, "History file name", name));
    name->setMinimumWidth(260);
    const char* sources[] = {
        "Separate History Files each day, week or month? See Help for a description of this.",
        "SQL Scripts",
        "GUI Query Builder",
        "Table Inline Edit",
        "Row Update",
        "Separate History Files each day, week or month?",
        "Search Table",
        "Link Table"};
    // The names below are numbered from the vector's size, so it must start empty for the first
    // box to be hist0.
    hist_checks_.clear();
    for (const char* c : sources) {
        auto* b = new QCheckBox(tr(c), fs);
        // A caption's position in the array fixes both its object name and its binding key, from
        // hist0 to hist7. Position on the page is independent of that, so a box can be moved in
        // the layout freely, but inserting a caption in the middle shifts the settings of all that
        // follow.
        b->setObjectName(QString("hist%1").arg(hist_checks_.size()));
        bind(b, from_q(b->objectName()));
        hist_checks_.push_back(b);
        connect(b, &QCheckBox::clicked, this, [this] { form_.chg_hist = true; });
    }
    s->addWidget(hist_checks_[0]);
    s->addWidget(new QLabel(tr("Record statements run from"), fs));
    // Shown ticked and disabled for information only; it is neither bound to a setting nor part of
    // hist_checks_.
    auto* always = new QCheckBox(tr("Run SQL window"), fs);
    always->setObjectName("chkhistsql4");
    always->setChecked(true);
    always->setEnabled(false);
    auto* grid = new QGridLayout;
    grid->addWidget(always, 0, 0);
    grid->addWidget(hist_checks_[1], 0, 1);
    grid->addWidget(hist_checks_[2], 1, 0);
    grid->addWidget(hist_checks_[3], 1, 1);
    grid->addWidget(hist_checks_[4], 2, 0);
    // Index 5 is passed over here because that box belongs to the procedure history and is placed
    // in the group below.
    grid->addWidget(hist_checks_[6], 2, 1);
    grid->addWidget(hist_checks_[7], 3, 0);
    s->addLayout(grid);
    l->addWidget(fs);
    QBoxLayout* pr = nullptr;
    QGroupBox* fpr = frame(p, "Procedure History", pr);
    auto* proc = text(fpr, "prochist_name");
    proc->setMinimumWidth(260);
    pr->addLayout(labelled(fpr, "History file name", proc));
    pr->addWidget(hist_checks_[5]);
    l->addWidget(fpr);
    // textEdited comes only from typing, so loading the names into these boxes does not raise the
    // change flag.
    for (QLineEdit* b : {name, proc})
        connect(b, &QLineEdit::textEdited, this, [this] { form_.chg_hist = true; });
    lblhist_ = note(p, "");
    l->addWidget(lblhist_);
    l->addStretch(1);
}

void options_window::build_syntax() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("synt", l);
    auto* row = new QHBoxLayout;
    lstsyntc_ = new QListWidget(p);
    lstsyntc_->setObjectName("lstsyntc");
    lstsyntc_->setMaximumWidth(150);
    // The order of these entries must match the array in listed_class, which turns a row number
    // into a token class.
    for (const char* c : {"Keyword", "Comment", "String", "Number", "Keyword2", "Keyword3"})
        lstsyntc_->addItem(c);
    row->addWidget(lstsyntc_);
    auto* style = new QGridLayout;
    txtsyntfor_ = new QLineEdit(p);
    txtsynb_ = new QLineEdit(p);
    for (QLineEdit* b : {txtsyntfor_, txtsynb_}) {
        b->setReadOnly(true);
        b->setMaximumWidth(80);
    }
    chkstext_ = new QCheckBox(tr("Default"), p);
    chksback_ = new QCheckBox(tr("Default"), p);
    chkstext_->setObjectName("chkstext");
    chksback_->setObjectName("chksback");
    auto* fore = new QPushButton("...", p);
    auto* back = new QPushButton("...", p);
    style->addWidget(new QLabel(tr("Text"), p), 0, 0);
    style->addWidget(txtsyntfor_, 0, 1);
    style->addWidget(fore, 0, 2);
    style->addWidget(chkstext_, 0, 3);
    style->addWidget(new QLabel(tr("Background"), p), 1, 0);
    style->addWidget(txtsynb_, 1, 1);
    style->addWidget(back, 1, 2);
    style->addWidget(chksback_, 1, 3);
    chksyntb_ = new QCheckBox(tr("Bold"), p);
    chksyntit_ = new QCheckBox(tr("Italic"), p);
    chksyntb_->setObjectName("chksyntb");
    chksyntit_->setObjectName("chksyntit");
    style->addWidget(chksyntb_, 2, 1);
    style->addWidget(chksyntit_, 2, 2, 1, 2);
    auto* revert = new QPushButton(tr("Revert to Default"), p);
    style->addWidget(revert, 3, 1, 1, 3);
    style->setColumnStretch(4, 1);
    row->addLayout(style, 1);
    l->addLayout(row);
    connect(lstsyntc_, &QListWidget::currentRowChanged, this, [this] { load_syntax_class(); });
    // All four boxes save through the same method, which reads the complete style each time, so it
    // does not matter which of them was clicked.
    for (QCheckBox* b : {chkstext_, chksback_, chksyntb_, chksyntit_})
        connect(b, &QCheckBox::clicked, this, [this] { save_syntax_style(); });
    for (auto [button, box] : {std::pair{fore, txtsyntfor_}, std::pair{back, txtsynb_}}) {
        // The box is copied into a new capture because C++17 does not let a lambda capture a
        // structured binding directly.
        connect(button, &QPushButton::clicked, this, [this, box = box] {
            const QColor c = QColorDialog::getColor(to_qcolor(shown(box)), this);
            // A cancelled dialog returns an invalid colour. Choosing the colour already shown is
            // also ignored, so neither case saves a style or raises the change flag.
            if (!c.isValid() || from_qcolor(c) == shown(box)) return;
            // The box must show the new colour before saving, because save_syntax_style reads it
            // from there.
            show_colour(box, from_qcolor(c));
            save_syntax_style();
        });
    }
    connect(revert, &QPushButton::clicked, this, [this, revert] {
        sv_save_default_colors();
        flash_done(revert);
        form_.chg_syntax = true;
    });

    QBoxLayout* kw = nullptr;
    QGroupBox* fkw = frame(p, "Keyword lists", kw, false);
    for (int i = 0; i < 3; ++i) {
        const char* captions[] = {"Edit Keywords", "Edit Keywords2", "Edit Keywords3"};
        auto* b = new QPushButton(tr(captions[i]), fkw);
        kw->addWidget(b);
        connect(b, &QPushButton::clicked, this, [i] {
            // Exceptions are caught here because Qt does not support letting them pass out of a
            // slot into its event loop.
            try {
                const std::string* files[] = {&keywords_file, &keywords2_file, &keywords3_file};
                edit_file(*files[i]);
                // Editing may create or remove a file, so the flags for the second and third lists
                // are tested again after each edit, whichever list was opened. The first list has
                // no such flag here.
                keywords2_file_ok = fileexists(keywords2_file);
                keywords3_file_ok = fileexists(keywords3_file);
            } catch (const std::exception& e) {
                report_error("sql_keyview", e);
            }
        });
    }
    kw->addStretch(1);
    l->addWidget(fkw);

    QBoxLayout* tb = nullptr;
    QGroupBox* ftb = frame(p, "Tabs", tb, false);
    auto* replace = check(ftb, "Replace Tab with Spaces", "chksynttab");
    auto* width = text(ftb, "tab_width");
    number_box(width, 40);
    auto* indent = check(ftb, "Automatic Indenting", "chksynti");
    tb->addWidget(replace);
    tb->addWidget(new QLabel(tr("Num spaces"), ftb));
    tb->addWidget(width);
    tb->addWidget(indent);
    tb->addStretch(1);
    l->addWidget(ftb);
    for (QCheckBox* b : {replace, indent})
        connect(b, &QCheckBox::clicked, this, [this] {
            if (!loading_) form_.chg_syntax = true;
        });
    connect(width, &QLineEdit::textEdited, this, [this] { form_.chg_syntax = true; });

    QBoxLayout* fn = nullptr;
    QGroupBox* ffn = frame(p, "SQL Editor font", fn, false);
    txtsynfont_ = new QLineEdit(ffn);
    txtsynfont_->setReadOnly(true);
    txtsynfs_ = new QLineEdit(ffn);
    txtsynfs_->setReadOnly(true);
    number_box(txtsynfs_, 40);
    chksynmbold_ = new QCheckBox(tr("Bold"), ffn);
    chksynmbold_->setObjectName("chksynmbold");
    auto* pick = new QPushButton("...", ffn);
    fn->addWidget(new QLabel(tr("Font Name"), ffn));
    fn->addWidget(txtsynfont_, 1);
    fn->addWidget(new QLabel(tr("Size"), ffn));
    fn->addWidget(txtsynfs_);
    fn->addWidget(chksynmbold_);
    fn->addWidget(pick);
    l->addWidget(ffn);
    // The font is stored the moment it changes.
    auto store_font = [this] {
        sql_font_name = from_q(txtsynfont_->text());
        sql_font_size = txtsynfs_->text().toInt();
        sql_font_bold = chksynmbold_->isChecked();
        save_sql_font();
        form_.chg_syntax = true;
        // The flag is shared with save_syntax_style, so changing the font and then a colour shows
        // the note once, not twice.
        if (notice_once[3]) {
            notice_once[3] = false;
            msgbox(
                "Note: these changes will only come into effect the next time a Run SQL window is "
                "opened");
        }
    };
    connect(pick, &QPushButton::clicked, this, [this, store_font] {
        bool bold = chksynmbold_->isChecked();
        // Bold travels through a local variable, while the name and size are written to the boxes
        // themselves. On false nothing is stored.
        if (!pick_font(this, txtsynfont_, txtsynfs_, &bold)) return;
        // setChecked does not emit clicked, so the handler below is not triggered and store_font
        // runs once, after all three values are in place.
        chksynmbold_->setChecked(bold);
        store_font();
    });
    connect(chksynmbold_, &QCheckBox::clicked, this, [this, store_font] {
        if (!loading_) store_font();
    });
    l->addWidget(
        note(p,
             "Note: any changes to these options will only come into effect the next time a "
             "Run SQL window is opened"));
    l->addStretch(1);
}

void options_window::setup_syntax() {
    const bool was = loading_;
    loading_ = true;
    txtsynfont_->setText(to_q(sql_font_name));
    txtsynfs_->setText(QString::number(sql_font_size));
    chksynmbold_->setChecked(sql_font_bold);
    loading_ = was;
    // Moving to row 0 emits currentRowChanged, which loads the style. If row 0 is already current
    // no signal comes, so the style is loaded directly; otherwise reopening the page could show
    // stale colours.
    if (lstsyntc_->currentRow() != 0)
        lstsyntc_->setCurrentRow(0);
    else
        load_syntax_class();
}

namespace {

// Maps a row of the syntax list to its token class. The clamp covers a list without a current row:
// -1 becomes 0 and gives the keyword class.
token_class listed_class(int row) {
    const token_class order[] = {token_class::keyword,  token_class::comment,
                                 token_class::string,   token_class::number,
                                 token_class::keyword2, token_class::keyword3};
    return order[std::clamp(row, 0, 5)];
}

}  // namespace

// Shows the stored style of the selected class. Each stored colour is split into a colour to
// display and a flag saying it is the default; save_syntax_style joins the two again.
void options_window::load_syntax_class() {
    const bool was = loading_;
    loading_ = true;
    const token_style s = sv_get_style(listed_class(lstsyntc_->currentRow()));
    const shown_colour f = shown_style_colour(s.fore), b = shown_style_colour(s.back);
    show_colour(txtsyntfor_, f.colour);
    chkstext_->setChecked(f.is_default);
    show_colour(txtsynb_, b.colour);
    chksback_->setChecked(b.is_default);
    chksyntb_->setChecked(s.bold);
    chksyntit_->setChecked(s.italic);
    loading_ = was;
}

// Saves the style shown on the page to the class selected in the list. All parts are written
// together, so the controls must already show that class; load_syntax_class sees to this on each
// row change.
void options_window::save_syntax_style() {
    // While loading_ is set the controls may hold a mixture of two classes, and saving then would
    // write it to the selected one.
    if (loading_) return;
    token_style s;
    s.fore = stored_style_colour(shown(txtsyntfor_), chkstext_->isChecked());
    s.back = stored_style_colour(shown(txtsynb_), chksback_->isChecked());
    s.bold = chksyntb_->isChecked();
    s.italic = chksyntit_->isChecked();
    sv_save_color(listed_class(lstsyntc_->currentRow()), s);
    form_.chg_syntax = true;
    if (notice_once[3]) {
        notice_once[3] = false;
        msgbox(
            "Note: these changes will only come into effect the next time a Run SQL window is "
            "opened");
    }
}

// Derives which controls are usable from the current state of others. Apart from chkmultb, the
// controls looked up here are used without a null test, so they must be registered by the time
// this runs, under these names and, where cast, as check boxes.
void options_window::set_enabled_states() {
    auto* m0 = qobject_cast<QCheckBox*>(control("chkmult0"));
    auto* m1 = qobject_cast<QCheckBox*>(control("chkmult1"));
    if (auto* b = control("chkmultb")) b->setEnabled(m0->isChecked() || m1->isChecked());
    // When the append option is fixed its box is left as it is, so that a refresh does not enable
    // it again after apply_locks has disabled it.
    if (!get_more_append_fixed)
        control("chkmorerows1")
            ->setEnabled(qobject_cast<QCheckBox*>(control("chkmorerows0"))->isChecked());
    // Only the option with id 2 uses the seconds box and the box beside it; any other choice, or
    // none (checkedId is -1), disables both.
    const bool task = optcan_->checkedId() == 2;
    txtcansecs_->setEnabled(task);
    chkcanm_->setEnabled(task);
    chkunicols_->setEnabled(chkunicode_->isChecked());
    chkaudq_->setEnabled(chkauds_->isChecked());
    // The two limits depend on the results box being ticked, not on its being enabled. That is
    // enough because unticking Select auditing also unticks it.
    control("audit_rows")->setEnabled(chkaudq_->isChecked());
    control("audit_width")->setEnabled(chkaudq_->isChecked());
}

void options_window::apply_locks() {
    const fixed_option_locks& k = form_.locks;
    auto off = [this](const char* name) {
        // A name without a registered control is skipped, so the table below may mention controls
        // that are absent.
        if (QWidget* w = control(name)) w->setEnabled(false);
    };
    // A fixed option disables the controls that would change it.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> fixed_controls = {
        {"maxrows", {"fprows"}},
        {"ur", {"chklock"}},
        {"safe", {"fpsafe", "chksafer"}},
        {"getmore", {"chkmorerows0"}},
        {"getmoreappend", {"chkmorerows1"}},
        {"lobs", {"fplobs"}},
        {"edcheck", {"chkedcheck"}},
        {"discint", {"disc_int"}},
        {"autocommit", {"chkautocommit"}},
        {"audit_on", {"chkaudon"}},
        {"audit_dir", {"audit_dir", "comaud"}},
        {"audit_filename", {"audit_file"}},
        {"audit_sepfiles", {"chkaudd"}},
        {"audit_select", {"chkauds"}},
        {"audit_results", {"chkaudq"}},
        {"audit_maxrows", {"audit_rows"}},
        {"audit_maxrowlen", {"audit_width"}},
    };
    // This pass only disables. An option that is not fixed leaves its controls in whatever state
    // they had, so it does not undo the work of set_enabled_states.
    for (const auto& [key, names] : fixed_controls)
        if (k.locked(key))
            for (const char* name : names) off(name);
    // User Rights: a machine-wide marker locks its box and its button.
    const bool locks[] = {read_only_locked,       false,
                          user_right_locked(2),   no_save_password_locked,
                          hide_odbc_admin_locked, hide_sysmon_locked};
    for (size_t i = 0; i < 6; ++i) {
        // Slot 1 has no entry in user_checks_, and its controls get their state in setup_user; the
        // false in the array just keeps the later positions aligned.
        if (i == 1) continue;
        user_checks_[i]->setEnabled(!locks[i]);
        // The boxes must already hold their loaded values here: the lock button is offered only
        // for a right that is ticked and not yet locked.
        comallowc_[i]->setEnabled(!locks[i] && user_checks_[i]->isChecked());
    }
}

}  // namespace vyx
