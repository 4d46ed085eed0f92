/*
 * Shows a modal dialog whose tree picks one of the stacked pages, while one set of buttons serves
 * them together. Values are loaded into form_, shown by fill(), read back by collect() and saved
 * by comsave(). Many controls are tied to an option-table entry through bindings_; those with
 * rules of their own are handled one by one in fill() and collect(). The form must be loaded
 * before the pages are built, and the pages built before fill() runs. Some settings are globals
 * that page handlers change at once, so Cancel does not undo them.
 */
#include "options/options_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <stdexcept>

#include "core/errors.h"
#include "core/options.h"
#include "core/state.h"
#include "platform/qt_text.h"
#include "shell/qt_host.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

options_window::options_window(const std::string& start_tab, int dbnum, QWidget* parent)
    : QDialog(parent), start_tab_(start_tab) {
    setObjectName("dbaoptions");
    setWindowTitle(tr("Options"));
    // Loaded before build() because page code reads form_.dbnum while it creates controls. loaded_
    // keeps the values as they came, so that a handler can tell a real change from a retyped
    // value.
    form_ = loaded_ = load_options_form(dbnum);
    build();
    fill();
    // nodeclick() changes nothing when it fails, so a key without a page falls back to "gen" and
    // some page is always current.
    if (!nodeclick(start_tab_)) nodeclick("gen");
    resize(1040, 720);
}

options_window::~options_window() {
    // Closing tells the SQL windows when an editor option changed, whichever
    // button closed the window.
    if (form_.chg_syntax) {
        options_change what;
        what.editor = true;
        tell_windows(what);
    }
}

void options_window::build() {
    auto* menus = new QMenuBar(this);
    menus->addAction(tr("&Close"), this, &QDialog::reject);
    // The Help button triggers this same menu action. The lambda asks for help_context() when the
    // action runs, so the topic follows the page then showing.
    QAction* h = add_help_menu(menus, this, [this] { return help_context(); })->actions().first();

    tvopt_ = new QTreeWidget(this);
    tvopt_->setHeaderHidden(true);
    tvopt_->setObjectName("tvopt");
    std::map<std::string, QTreeWidgetItem*> nodes;
    // A parent has to come before its children in options_pages(). A parent not yet in the map
    // would be looked up as null, and the child would be created outside the tree.
    for (const auto& p : options_pages()) {
        QTreeWidgetItem* item =
            p.parent[0] ? new QTreeWidgetItem(nodes[p.parent]) : new QTreeWidgetItem(tvopt_);
        item->setText(0, tr(p.caption));
        item->setData(0, Qt::UserRole, QString::fromLatin1(p.key));
        nodes[p.key] = item;
    }
    // These keys must exist in options_pages(): operator[] would insert a null item for a missing
    // one, and setExpanded() would be called through it.
    for (const char* k : {"opt", "gen", "disp", "sql"}) nodes[k]->setExpanded(true);
    tvopt_->setMinimumWidth(200);
    on_node_chosen(tvopt_, this, [this](QTreeWidgetItem* item) {
        nodeclick(from_q(item->data(0, Qt::UserRole).toString()));
    });

    lblcaption_ = new QLabel(this);
    QFont bold = lblcaption_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblcaption_->setFont(bold);
    lblcaption_->setObjectName("lblcaption");
    lblcaption_->setFrameShape(QFrame::StyledPanel);
    lblcaption_->setMinimumHeight(28);
    pages_ = new QStackedWidget(this);

    // pages_ must exist by now, since add_page() puts its pages there. The order of these calls
    // sets only the stack positions, which page_index_ records by key; the order in the tree comes
    // from options_pages().
    build_general();
    build_window_behaviour();
    build_locations();
    build_run_sql();
    build_technical();
    build_table_info();
    build_cancel();
    build_explain();
    build_display();
    build_limits();
    build_format();
    build_lob();
    build_editing();
    build_unicode();
    build_config();
    build_user();
    build_audit();
    build_history();
    build_syntax();

    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(lblcaption_);
    rl->addWidget(pages_, 1);

    auto* defaults = new QPushButton(tr("Defaults"), this);
    defaults->setObjectName("comreset");
    auto* comhelp = new QPushButton(tr("Help"), this);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("comsave");
    ok->setDefault(true);
    auto* comcancel = new QPushButton(tr("Cancel"), this);
    comcancel->setObjectName("comcancel");
    QHBoxLayout* buttons = button_row(this, {defaults, row_stretch, ok, comcancel, comhelp});
    connect(defaults, &QPushButton::clicked, this, &options_window::comreset);
    connect(comhelp, &QPushButton::clicked, h, &QAction::trigger);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    // The window closes only when comsave() succeeds. After a refused value or an error it stays
    // open with the user's entries in place.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (comsave()) accept();
    });

    auto* body = new QHBoxLayout;
    body->addWidget(tvopt_);
    body->addWidget(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(menus);
    outer->addLayout(body, 1);
    outer->addLayout(buttons);
}

// Returns the widget to use as parent for the page's controls and hands its layout back through
// the reference. The scroll area around it is what goes into the stack, so a tall page scrolls
// instead of forcing the window to grow.
QWidget* options_window::add_page(const std::string& key, QVBoxLayout*& layout) {
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    page->setObjectName(to_q("page_" + key));
    layout = new QVBoxLayout(page);
    scroll->setWidget(page);
    // The key has to be the one options_pages() uses, because nodeclick() finds the stack position
    // through it.
    page_index_[key] = pages_->addWidget(scroll);
    return page;
}

namespace {

// Throws for a name that is not in the table, so a misspelt control name fails as soon as its page
// is built. Bindings keep the address of the returned entry, which must therefore outlive the
// window.
const option_entry& entry_of(const char* control) {
    const option_entry* e = find_option_control(control);
    if (!e) throw std::logic_error(std::string("No option table entry for the control ") + control);
    return *e;
}

}  // namespace

// The name does three jobs: it is the object name, the key for control() and the key of the
// option-table entry. text() follows the same pattern.
QCheckBox* options_window::check(QWidget* parent, const char* caption, const char* name) {
    auto* box = new QCheckBox(tr(caption), parent);
    box->setObjectName(name);
    controls_[name] = box;
    bind(box, name);
    return box;
}

QLineEdit* options_window::text(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    controls_[name] = box;
    bind(box, name);
    return box;
}

// Picks the show and read functions by the widget's real type. Check boxes and frames use "1" and
// "0", and any text other than "1" shows as unticked. A frame must be made checkable, since a
// plain QGroupBox reads as unticked whatever it is given. The control is not added to controls_
// here.
void options_window::bind(QWidget* control, const std::string& name) {
    const option_entry* e = &entry_of(name.c_str());
    auto on = [](const std::string& t) { return t == "1"; };
    auto bit = [](bool b) { return std::string(b ? "1" : "0"); };
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        bindings_.push_back({e, [box, on](const std::string& t) { box->setChecked(on(t)); },
                             [box, bit] { return bit(box->isChecked()); }});
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        bindings_.push_back({e, [frame, on](const std::string& t) { frame->setChecked(on(t)); },
                             [frame, bit] { return bit(frame->isChecked()); }});
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        bindings_.push_back({e, [edit](const std::string& t) { edit->setText(to_q(t)); },
                             [edit] { return from_q(edit->text()); }});
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // The entry's text is the list position, so "2" selects the third entry. Text that is not
        // a number becomes 0, and a list with nothing selected is read back as "0" rather than
        // "-1".
        bindings_.push_back(
            {e, [list](const std::string& t) { list->setCurrentIndex(std::atoi(t.c_str())); },
             [list] { return std::to_string(std::max(0, list->currentIndex())); }});
    } else {
        throw std::logic_error("The control " + name + " cannot show an option");
    }
}

// The text is the button's id. An id that no button has leaves the group as it was, and a group
// with nothing checked is read as "0".
void options_window::bind(QButtonGroup* group, const std::string& name) {
    bindings_.push_back({&entry_of(name.c_str()),
                         [group](const std::string& t) {
                             if (QAbstractButton* b = group->button(std::atoi(t.c_str())))
                                 b->setChecked(true);
                         },
                         [group] { return std::to_string(std::max(0, group->checkedId())); }});
}

// Finds only what was put in controls_. A control that was merely bound, such as chkdebug or
// lstnull, gives nullptr, so callers have to test the result.
QWidget* options_window::control(const std::string& name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

// Both lookups come before any change, so a false result leaves the current page and heading as
// they were.
bool options_window::nodeclick(const std::string& key) {
    const options_page* p = find_options_page(key);
    if (!p) return false;
    auto it = page_index_.find(p->key);
    if (it == page_index_.end()) return false;
    page_ = p->key;
    pages_->setCurrentIndex(it->second);
    lblcaption_->setText(to_q(options_page_heading(page_)));
    // The wildcard with the recursive flag returns nodes at every depth, and the stored key then
    // decides which one to select. This keeps the tree in step when the page was opened by code
    // and not by a click.
    for (QTreeWidgetItem* item :
         tvopt_->findItems(QString("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
        if (from_q(item->data(0, Qt::UserRole).toString()) == page_) {
            tvopt_->setCurrentItem(item);
            tvopt_->scrollToItem(item);
        }
    }
    // These run on each visit, so the page shows the present state. The LOB note, for instance,
    // follows the Unicode box as it stands now, even before OK.
    if (page_ == "synt") setup_syntax();
    if (page_ == "stmt") setup_trace();
    if (page_ == "lob" && lblunilob_) lblunilob_->setVisible(chkunicode_->isChecked());
    if (page_ == "user") setup_user();
    return true;
}

std::string options_window::heading() const {
    return from_q(lblcaption_->text());
}

int options_window::help_context() const {
    const options_page* p = find_options_page(page_);
    return p ? p->help_context : 30;
}

// Copies form_ and the globals into the controls. loading_ is true throughout, so handlers that
// test it neither ask questions nor change settings meanwhile.
void options_window::fill() {
    loading_ = true;
    for (const binding& b : bindings_) b.show(b.entry->get(form_));
    // These two numbers must match the ones the background buttons store in build_general().
    // -2147483633 selects button 1, 16777152 selects button 0, and any other colour counts as
    // "Other", button 2.
    const int back = back_colour == -2147483633 ? 1 : back_colour == 16777152 ? 0 : 2;
    opt_back_->button(back)->setChecked(true);
    cmbdelim_->setEditText(to_q(form_.delimiter));
    lbldelim_->setText(to_q(delimiter_hint(form_.delimiter)));
    optcat_->button(catalog_via_odbc == "N" ? 0 : 1)->setChecked(true);
    chkparm_->setChecked(use_parms == "Y");
    chkgetall_->setChecked(getdata_all);
    chknative_->setChecked(bind_all_strings);
    lstrows_->setCurrentIndex(row_limit_index(form_.max_rows));
    lblrows_->setText(to_q(row_limit_note(form_.max_rows)));
    lstcol_->setCurrentIndex(col_size_index(form_.fetch_rows));
    optenline_->button(form_.editing.new_row_top ? 0 : 1)->setChecked(true);
    lblhist_->setText(
        to_q("History files are held in " + hist_dir + " (change this in File Locations)"));
    txtdbscurr_->setText(to_q(form_.current_dbms_name));
    fill_config();
    // The colour holds red in its low byte, then green, then blue. 13893373 is hex D3FEFD and
    // gives rgb(253,254,211).
    auto colour_box = [](QLineEdit* box, std::uint32_t colour) {
        box->setStyleSheet(QString("background-color: rgb(%1,%2,%3)")
                               .arg(colour & 0xFF)
                               .arg((colour >> 8) & 0xFF)
                               .arg((colour >> 16) & 0xFF));
    };
    colour_box(txtcolor_, static_cast<std::uint32_t>(two_tone_colour));
    // Enabling and locks come last, when the controls already hold their values.
    set_enabled_states();
    apply_locks();
    loading_ = false;
}

// The reverse of fill() for values kept in the form. Settings that live in globals, such as
// back_colour or use_parms, are not read here because their handlers have already stored them.
void options_window::collect() {
    for (const binding& b : bindings_) b.entry->set(form_, b.read());
    form_.delimiter = from_q(cmbdelim_->currentText());
    const int rows = lstrows_->currentIndex();
    if (rows >= 0) form_.max_rows = row_limit_value(rows);  // none chosen: the limit in force stays
    const int cols = lstcol_->currentIndex();
    if (cols >= 0) form_.fetch_rows = col_size_value(cols);
    form_.editing.new_row_top = optenline_->checkedId() == 0;  // the first button is "Top"
    // The grid is read back only after a change; otherwise the loaded list stays untouched. Column
    // 1 holds a combo box whose item data, not its visible text, is the type. A missing cell or
    // combo box gives an empty string.
    if (form_.chg_config) {
        form_.config.clear();
        for (int r = 0; r < sgconfig_->rowCount(); ++r) {
            auto cell = [this, r](int c) {
                QTableWidgetItem* it = sgconfig_->item(r, c);
                return it ? from_q(it->text()) : std::string();
            };
            std::string type;
            if (auto* combo = qobject_cast<QComboBox*>(sgconfig_->cellWidget(r, 1)))
                type = from_q(combo->currentData().toString());
            form_.config.push_back({cell(0), type, cell(2), cell(3)});
        }
    }
}

// The page is opened first, since a control on a hidden page cannot take the focus. If the stop
// names no registered control, the page alone is shown.
void options_window::show_stop(const options_stop& stop) {
    if (!stop.stopped()) return;
    nodeclick(stop.page);
    if (QWidget* w = control(stop.control)) {
        w->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    }
}

// Other windows are told only after the save went through. When the save stops on a bad value,
// form_ keeps what was typed and show_stop() leads the user to it.
bool options_window::comsave() {
    try {
        collect();
        options_change what;
        const options_stop stop = save_options_form(form_, &what);
        if (stop.stopped()) {
            show_stop(stop);
            return false;
        }
        tell_windows(what);
        return true;
    } catch (const std::exception& e) {
        report_error("comsave", e);
        return false;
    }
}

void options_window::comreset() {
    reset_all_settings([this] {
        // chg_syntax is carried across the reload so that the destructor still tells the SQL
        // windows about an editor change made before the reset. The other flags start again as
        // loaded.
        const bool chg_syntax = form_.chg_syntax;
        form_ = loaded_ = load_options_form(form_.dbnum);
        form_.chg_syntax = chg_syntax;
        fill();
        nodeclick(page_);
    });
}

void options_window::tell_windows(const options_change& what) {
    for (QWidget* f : loaded_forms()) {
        // The try block sits inside the loop so that one window's failure is traced and the
        // remaining windows still hear of the change. A window can match both casts and then gets
        // both calls.
        try {
            if (auto* l = dynamic_cast<options_form_listener*>(f)) l->options_changed(what);
            if (what.explorer_font)
                if (auto* e = dynamic_cast<explorer_form_state*>(f)) e->setfont();
        } catch (const std::exception& e) {
            trace_error("options_changed", e.what());
        }
    }
}

void register_options_windows() {
    // exec() blocks until the dialog closes, so the local object lives just long enough, and its
    // destructor runs before the opener returns.
    register_window("dbaoptions", [](const window_request& request) {
        options_window dlg(request.start_tab, request.dbnum, main_form());
        dlg.exec();
    });
    sqlwin_hooks().open_options_window = [](int dbnum, const std::string& page) {
        open_window("dbaoptions", window_request{page, dbnum});
    };
}

}  // namespace vyx

#include "moc_options_window.cpp"
