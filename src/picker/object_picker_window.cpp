/*
 * Shows a modal dialog for choosing tables or other objects of a connection and returns the
 * choice. The window only displays: picker_session holds the nodes, the list, the filter and the
 * answer, and the handlers pass a user's action to it and then redraw from its state. Opening
 * copies the tree and list of the connection's explorer when they fit, and otherwise reads them
 * through the session. While the window changes its own controls, updating_ tells the handlers to
 * ignore the signals. Reads run with the Abort button offered, and chosen_ decides whether
 * show_modal gives an answer.
 */
#include "picker/object_picker_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <map>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/qt_status.h"
#include "core/result_grids.h"
#include "core/state.h"
#include "datawin/user_relationships_window.h"
#include "explorer/explorer_window.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

namespace {

// Used both when the position is restored in load and when it is saved in done; the two must
// agree.
constexpr int picker_slot = 32;
// These roles are also read from the explorer's tree items when its tree is copied, so the
// explorer must store key and tag under the same numbers.
constexpr int role_key = Qt::UserRole;
constexpr int role_tag = Qt::UserRole + 1;

// A null item gives "", which mirror takes as "no parent", so the parent of a top-level item can
// be passed directly.
std::string key_of(const QTreeWidgetItem* item) {
    return item ? from_q(item->data(0, role_key).toString()) : "";
}

// The node's own picture wins when the store has it; then, for keys beginning with "T", the
// picture of the type in the tag; "Table" is the last resort.
QIcon picture(int group, const pick_node& n) {
    if (n.key == "db") return su().icon(n.image.empty() ? "Database" : n.image);
    if (!n.image.empty() && su().has(n.image)) return su().icon(n.image);
    std::string p = n.key[0] == 'T' ? get_type_icon(group, n.tag) : "";
    return su().icon(su().has(p) ? p : "Table");
}

// Fills a tree widget from the engine's nodes, selecting the key given.
void mirror(QTreeWidget* widget, const std::vector<pick_node>& nodes, const std::string& selected,
            int group) {
    // Deletes the old items, so a pointer to one of them is dead after this call.
    widget->clear();
    std::map<std::string, QTreeWidgetItem*> items;
    for (const pick_node& n : nodes) {
        QTreeWidgetItem* item = nullptr;
        if (n.parent.empty()) {
            item = new QTreeWidgetItem(widget, QStringList{to_q(n.text)});
        } else {
            auto p = items.find(n.parent);
            // Nodes must be listed parent first: one whose parent has not been seen yet is left
            // out, and so are its own children.
            if (p == items.end()) continue;
            item = new QTreeWidgetItem(p->second, QStringList{to_q(n.text)});
        }
        item->setData(0, role_key, to_q(n.key));
        item->setData(0, role_tag, to_q(n.tag));
        item->setIcon(0, picture(group, n));
        items[n.key] = item;
    }
    for (auto& [key, item] : items) {
        // Top-level nodes are opened, and for the selected key the whole chain above it as well,
        // so that the selection is not hidden in a closed branch.
        if (item->parent() == nullptr || key == selected) {
            for (QTreeWidgetItem* up = item; up; up = up->parent()) up->setExpanded(true);
        }
        if (key == selected) widget->setCurrentItem(item);
    }
}

}  // namespace

object_picker_window::object_picker_window(QWidget* parent) : QDialog(parent) {
    setObjectName("dbanewtab");
    build_controls();
    // The session works directly on the models of the two grids, so the controls must exist first.
    // Until this line session_ is null, and no signal whose handler uses it may fire.
    session_ = std::make_unique<picker_session>(sgnewtab->model(), sgjoins->model());
}

object_picker_window::~object_picker_window() = default;

// Builds the controls first and connects the signals at the end, so that filling the window does
// not run the handlers.
void object_picker_window::build_controls() {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* view = bar->addMenu(tr("&View"));
    menview_objects = view->addAction(tr("Objects"), this, [this] { show_view(false); });
    menview_favorites =
        view->addAction(su().icon("fav"), tr("Favorites"), this, [this] { show_view(true); });
    menview_objects->setCheckable(true);
    menview_favorites->setCheckable(true);
    menref = view->addAction(su().icon("refresh"), tr("Refresh"), this, [this] { refresh(); });
    menref->setShortcut(QKeySequence(Qt::Key_F5));
    // The action belongs to the dialog as well as to the menu, so F5 does not depend on the menu
    // alone.
    addAction(menref);

    sstable = new QTabWidget(this);
    auto* objects = new QWidget(sstable);
    sstable->addTab(objects, tr("Objects"));
    auto* grid = new QHBoxLayout(objects);
    // Both trees live in one stack and keep their own contents; show_view brings one of them to
    // the front.
    trees = new QStackedWidget(objects);
    tv = new QTreeWidget(trees);
    tvfav = new QTreeWidget(trees);
    for (QTreeWidget* t : {tv, tvfav}) {
        t->setHeaderHidden(true);
        trees->addWidget(t);
    }
    grid->addWidget(trees, 1);
    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    cmbtab = new QComboBox(objects);
    txtsearch = new QLineEdit(objects);
    top->addWidget(cmbtab);
    top->addWidget(txtsearch, 1);
    top->addWidget(new QLabel(tr("Filter"), objects));
    right->addLayout(top);
    sgnewtab = new platform::grid_widget(objects);
    // The grid's cells carry picture names, which are looked up in the image store when needed.
    sgnewtab->set_icon_provider([](const std::string& key) { return su().icon(key); });
    right->addWidget(sgnewtab, 1);
    auto* lists = new QHBoxLayout;
    cmbdbs = new QComboBox(objects);
    cmbdb = new QComboBox(objects);
    lists->addWidget(cmbdbs, 1);
    lists->addWidget(cmbdb, 1);
    right->addLayout(lists);
    grid->addLayout(right, 3);
    layout->addWidget(sstable, 1);

    related_page = new QWidget(sstable);
    auto* rel = new QVBoxLayout(related_page);
    sgjoins = new platform::grid_widget(related_page);
    rel->addWidget(sgjoins, 1);
    auto* lblknown = new QLabel(tr("This shows the known relationships for all the tables in your "
                                   "query. Joins that already exist are excluded."),
                                related_page);
    lblknown->setWordWrap(true);
    rel->addWidget(lblknown);
    auto* lblfrom = new QLabel(tr("\"From Table\" is a table already in your query; \"To Table\" "
                                  "is the table that will be added when you select the "
                                  "relationship."),
                               related_page);
    lblfrom->setWordWrap(true);
    rel->addWidget(lblfrom);
    comudr = new QPushButton(tr("View User-Defined Relationships"), related_page);
    rel->addLayout(button_row(related_page, {row_stretch, comudr, row_stretch}));
    sstable->addTab(related_page, tr("Related Tables"));

    comok = new QPushButton(tr("OK"), this);
    comcancel = new QPushButton(tr("Cancel"), this);
    comabort = new QPushButton(tr("Abort"), this);
    comcopy = new QPushButton(tr("Copy Table Name"), this);
    comok->setDefault(true);
    layout->addLayout(button_row(this, {comok, comcancel, comabort, comcopy, row_stretch}));
    lblctrl = new QLabel(tr("Use Ctrl to select multiple tables"), this);
    lblctrl->hide();
    layout->addWidget(lblctrl);
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    // Clicks on the bar are caught in eventFilter, which offers a long message in a box of its
    // own.
    statmsg->installEventFilter(this);
    layout->addWidget(statmsg);
    // The status bar gives the hint to hold Ctrl for several tables.
    hide_status_while_empty(statmsg);
    // Wraps the bar for the session, which receives it through ui() for its reads.
    status_ = std::make_unique<bar_status>(statmsg);
    comabort->hide();
    resize(760, 520);

    // Abort is shown while a list is read: Esc, the close box and the
    // buttons that end the dialog then click it, and the dialog, which the
    // read still fills, stays.
    close_stops_run(this, comabort);
    connect(comok, &QPushButton::clicked, this, close_unless_running(comabort, [this] { ok(); }));
    connect(comcancel, &QPushButton::clicked, this,
            close_unless_running(comabort, [this] { cancel(); }));
    connect(comcopy, &QPushButton::clicked, this,
            close_unless_running(comabort, [this] { copy_name(); }));
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    on_node_chosen(tv, this, [this](QTreeWidgetItem* i) { node_clicked(i); });
    on_node_chosen(tvfav, this, [this](QTreeWidgetItem* i) { fav_node_clicked(i); });
    // The combo boxes use activated, which Qt sends for a user's choice but not when code sets the
    // index.
    connect(cmbtab, qOverload<int>(&QComboBox::activated), this,
            &object_picker_window::type_chosen);
    connect(cmbdbs, qOverload<int>(&QComboBox::activated), this,
            &object_picker_window::database_chosen);
    connect(cmbdb, qOverload<int>(&QComboBox::activated), this,
            &object_picker_window::connection_chosen);
    connect(txtsearch, &QLineEdit::textChanged, this, [this](const QString& t) {
        // textChanged also fires when code sets the text, so changes under updating_ are skipped,
        // as is a text the session already filters by.
        if (updating_ || from_q(t) == session_->filter()) return;
        session_->set_filter(from_q(t));
        sgnewtab->apply_appearance();
        show_status();
    });
    connect(sgnewtab, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) {
                if (updating_) return;
                session_->row_changed(sgnewtab->model().current_row());
                show_status();
            });
    // Connected after both pages are added: adding the first one changes the current index, and
    // tab_changed would then use session_ while it is still null.
    connect(sstable, &QTabWidget::currentChanged, this, &object_picker_window::tab_changed);
    connect(comudr, &QPushButton::clicked, this, &object_picker_window::view_udrs);
    connect(sgjoins, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) {
                if (updating_) return;
                session_->related_row_changed(sgjoins->model().current_row());
                show_status();
            });
    connect(sgnewtab, &platform::grid_widget::double_click, this, [this] {
        // Queued so that the grid finishes handling its double click before ok() can close the
        // dialog.
        QMetaObject::invokeMethod(this, close_unless_running(comabort, [this] { ok(); }),
                                  Qt::QueuedConnection);
    });
}

sysq_ui object_picker_window::ui() {
    return {status_.get(), nullptr};
}

// load reports its own errors and does not pass them on, so the dialog opens even after a failed
// load. Without a choice the result is empty, whatever the session holds.
std::optional<pick_answer> object_picker_window::show_modal(const pick_request& request) {
    load(request);
    exec();
    if (!chosen_) return std::nullopt;
    return session_->answer();
}

// Prepares the dialog for one request. The session must be opened before the controls are set,
// because the selection mode, the tab title and the related tab all depend on its mode.
void object_picker_window::load(const pick_request& request) {
    // The same window can be shown more than once, so a choice from an earlier showing is cleared
    // first.
    chosen_ = false;
    try {
        window_setpos(this, 3, picker_slot, "dbanewtab", false, false);
        setWindowTitle(to_q(request.title));
        const int dbnum = request.dbnum;
        // The picker opens on the view the connection's explorer shows.
        auto* explorer =
            valid_dbnum(dbnum) ? qobject_cast<explorer_window*>(conns[dbnum].explorer) : nullptr;
        const bool fav = explorer && explorer->favourites_shown();
        session_->open(request, fav);
        const auto mode = session_->current_mode();
        sgnewtab->table()->setSelectionMode(mode == picker_session::mode::single
                                                ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
        sgnewtab->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
        sgnewtab->table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        cmbdb->setEnabled(request.allow_diffdb);
        comcopy->setVisible(request.showcopy);
        sstable->setTabText(
            0, mode == picker_session::mode::schema ? tr("Select Schema") : tr("Objects"));
        // Going back to the first tab would otherwise run tab_changed.
        updating_ = true;
        sstable->setCurrentIndex(0);
        // Related tables and the Ctrl hint belong to the mode in which several tables can be
        // picked.
        sstable->setTabVisible(1, mode == picker_session::mode::multi);
        lblctrl->setVisible(mode == picker_session::mode::multi);
        sgjoins->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
        sgjoins->apply_appearance();
        updating_ = false;
        updating_ = true;
        // Filled under the flag so that the selection made while loading is not taken for a change
        // of connection.
        load_dbs_combo(cmbdb, dbnum);
        updating_ = false;
        copy_explorer_or_build();
    } catch (const std::exception& e) {
        report_error("dbanewtab_load", e);
    }
}

// Fills the window for the session's connection, either from its explorer, which saves reading the
// lists again, or by a read of its own through show_view. Also runs after the user has picked
// another connection.
void object_picker_window::copy_explorer_or_build() {
    updating_ = true;
    const int n = session_->dbnum();
    auto* ex = valid_dbnum(n) ? qobject_cast<explorer_window*>(conns[n].explorer) : nullptr;
    // The database list, as the explorer shows it.
    cmbdbs->clear();
    dbs_default_.clear();
    if (ex && session_->inputs().showdblist && ex->cmbdbs->isVisibleTo(ex)) {
        for (int i = 0; i < ex->cmbdbs->count(); ++i) cmbdbs->addItem(ex->cmbdbs->itemText(i));
        cmbdbs->setCurrentText(ex->cmbdbs->currentText());
        // Remembers the database the explorer stands on; database_chosen passes it to the session
        // along with the user's choice.
        dbs_default_ = from_q(ex->cmbdbs->currentText());
        cmbdbs->show();
    } else {
        cmbdbs->hide();
    }
    updating_ = false;
    const bool fav = session_->fav_view();
    // Only the explorer's object list is copied: in its query-folder or
    // favourites view the middle list holds files and favourites.
    const bool objects_shown = ex && ex->middle_grid_display_type == 0;
    // The copy needs the object view, no database chosen in the picker, and a tree whose first
    // top-level node already has children; in other cases the session reads the lists itself.
    if (!fav && objects_shown && session_->dbs_sel.empty() && ex->tv->topLevelItemCount() > 0 &&
        ex->tv->topLevelItem(0)->childCount() > 0) {
        std::vector<pick_node> nodes;
        // The iterator visits a parent before its children, the order mirror needs.
        for (QTreeWidgetItemIterator it(ex->tv); *it; ++it) {
            QTreeWidgetItem* item = *it;
            // The picture name is left empty, so picture() chooses by key and tag.
            nodes.push_back({key_of(item), key_of(item->parent()), from_q(item->text(0)), "",
                             from_q(item->data(0, role_tag).toString())});
        }
        const explorer_session& s = ex->session();
        // The list, the menu choices and the creator go along with the tree, so that the session
        // continues from the state the explorer shows.
        session_->copy_tree(nodes, key_of(ex->tv->currentItem()), ex->sgtab->model(), s.menu1_sel,
                            s.menu2_show, s.menu2_sel, s.creator, s.creator_id);
        updating_ = true;
        // copy_tree may have changed the filter, so the box is set from the session and not the
        // other way round.
        txtsearch->setText(to_q(session_->filter()));
        updating_ = false;
        show_tree();
        fill_type_list();
        show_list();
        menview_objects->setChecked(true);
        menview_favorites->setChecked(false);
        menref->setEnabled(true);
    } else {
        show_view(fav);
    }
}

void object_picker_window::show_tree() {
    // The session's connection number indexes conns directly, so it must be valid by the time a
    // tree is shown.
    mirror(tv, session_->tree, session_->cur_node, conns[session_->dbnum()].profile_group);
}

void object_picker_window::show_fav_tree() {
    mirror(tvfav, session_->fav_tree, session_->cur_fav_node,
           conns[session_->dbnum()].profile_group);
}

// Called after the session has refilled the list.
void object_picker_window::show_list() {
    updating_ = true;
    platform::grid_model& g = sgnewtab->model();
    g.clear_selection();
    // Row 0 is no data row: with the selection cleared too, selected_rows returns nothing until
    // the user picks a row.
    g.set_current(0, 0);
    size_list_columns();
    updating_ = false;
    show_status();
}

void object_picker_window::size_list_columns() {
    platform::grid_model& g = sgnewtab->model();
    // The names show whole beside their pictures, with the explorer's room,
    // each column at most as wide as the list. A list not yet shown has no
    // width of its own: it is sized again on showing.
    g.autosize_columns(1.4);
    // Column widths are kept in twips, so the viewport's pixels are converted before they are
    // compared; a width of 0 sets no limit.
    if (sgnewtab->isVisible()) {
        const platform::twips most =
            platform::px_to_twips(sgnewtab, sgnewtab->table()->viewport()->width());
        for (std::int32_t c = 1; c <= g.col_count(); ++c)
            if (most > 0 && g.column(c).width > most) g.edit_column(c).width = most;
    }
    sgnewtab->apply_appearance();
}

void object_picker_window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first sizing ran in load, before the dialog was visible, and so could not limit the
    // columns to the list's width.
    size_list_columns();
}

void object_picker_window::show_status() {
    statmsg->showMessage(to_q(session_->status));
}

// Rebuilds the type box from the session's captions. It is hidden in the favourites view and when
// there is at most one caption, as there is nothing to choose.
void object_picker_window::fill_type_list() {
    updating_ = true;
    cmbtab->clear();
    for (const std::string& c : session_->list_captions()) cmbtab->addItem(to_q(c));
    cmbtab->setCurrentIndex(session_->list_index());
    cmbtab->setVisible(!session_->fav_view() && cmbtab->count() > 1);
    updating_ = false;
}

// Switches between objects and favourites and also serves as the full rebuild after a change of
// database. The session reads first; the tree, the type box, the filter and the list are then
// drawn from it in that order.
void object_picker_window::show_view(bool favourites) {
    try {
        {
            // The inner block ends the offer of Abort as soon as the read is over, also when it
            // throws, so that it does not cover the redrawing below.
            const abort_offered reading(comabort, abort_offer::shown);
            session_->show_view(favourites, ui());
        }
        trees->setCurrentWidget(favourites ? tvfav : tv);
        menview_objects->setChecked(!favourites);
        menview_favorites->setChecked(favourites);
        menref->setEnabled(!favourites);
        if (favourites)
            show_fav_tree();
        else
            show_tree();
        fill_type_list();
        updating_ = true;
        txtsearch->setText(to_q(session_->filter()));
        updating_ = false;
        show_list();
    } catch (const std::exception& e) {
        report_error("menview", e);
    }
}

// Reads the current type's list again. The favourites view has nothing to refresh here, and the
// menu entry is disabled there.
void object_picker_window::refresh() {
    if (session_->fav_view()) return;
    {
        const abort_offered reading(comabort, abort_offer::shown);
        // An empty type box has index -1, which is taken as the first list. The last argument sets
        // this call apart from an ordinary choice in type_chosen.
        session_->choose_list(cmbtab->currentIndex() < 0 ? 0 : cmbtab->currentIndex(), ui(), true);
    }
    show_list();
}

void object_picker_window::node_clicked(QTreeWidgetItem* item) {
    if (updating_) return;
    try {
        {
            const abort_offered reading(comabort, abort_offer::shown);
            // The key is taken from the item now, because show_tree below clears the tree and
            // deletes the item.
            session_->click_node(key_of(item), ui());
        }
        const std::string cur = session_->cur_node;
        show_tree();
        // Another node can bring other types and another filter, so both boxes are set again
        // before the list is shown.
        fill_type_list();
        updating_ = true;
        txtsearch->setText(to_q(session_->filter()));
        updating_ = false;
        (void)cur;
        show_list();
    } catch (const std::exception& e) {
        report_error("new_tv_click", e);
    }
}

void object_picker_window::fav_node_clicked(QTreeWidgetItem* item) {
    if (updating_ || !item) return;
    // A folder changes only the list: the tree and the type box stay as they are, and no Abort is
    // offered.
    session_->click_fav_folder(key_of(item));
    show_list();
}

// The tree stays as it is; only the middle list is read again for the chosen type.
void object_picker_window::type_chosen(int index) {
    if (updating_) return;
    {
        const abort_offered reading(comabort, abort_offer::shown);
        session_->choose_list(index, ui());
    }
    show_list();
}

void object_picker_window::database_chosen(int index) {
    if (updating_ || index < 0) return;
    // The session has to know the new database before show_view, which reads for whichever one it
    // holds.
    session_->choose_database(from_q(cmbdbs->itemText(index)), dbs_default_);
    show_view(session_->fav_view());
}

void object_picker_window::connection_chosen(int index) {
    if (updating_ || index < 0) return;
    const int n = find_dbs(from_q(cmbdb->itemText(index)));
    // An unknown name or a connection the session refuses leaves the window's lists as they were.
    if (n <= 0 || !session_->choose_connection(n)) return;
    // The new connection may have an explorer of its own, so the choice between copying and
    // reading is made afresh.
    copy_explorer_or_build();
}

// Returns the rows a choice applies to, leaving out those hidden by the filter and those outside 1
// to the row count: a selection of 2 to 5 with row 4 hidden gives 2, 3 and 5.
std::vector<std::int32_t> object_picker_window::selected_rows() const {
    std::vector<std::int32_t> rows;
    const platform::grid_model& m = sgnewtab->model();
    for (const platform::grid_range& r : m.selection())
        for (std::int32_t row = r.first_row; row <= r.last_row; ++row)
            if (row >= 1 && row <= m.row_count() && !m.row_hidden(row)) rows.push_back(row);
    // Without a usable selection the current row stands in for it, unless it is row 0, as after
    // show_list.
    if (rows.empty() && m.current_row() >= 1 && m.current_row() <= m.row_count())
        rows.push_back(m.current_row());
    return rows;
}

void object_picker_window::ok() {
    try {
        // When the session does not accept the rows, the dialog stays open and the bar shows the
        // session's status.
        if (!session_->ok(selected_rows())) {
            show_status();
            return;
        }
        // Set before accept(), since show_modal reads it as soon as exec returns.
        chosen_ = true;
        accept();
    } catch (const std::exception& e) {
        report_error("comok_Click", e);
    }
}

// Goes through the overridden reject(), so the button clears the choice just as Esc and the close
// box do.
void object_picker_window::cancel() {
    reject();
}

void object_picker_window::tab_changed(int index) {
    if (updating_) return;
    try {
        // Only the first visit to the related page has to load it, so the busy cursor and the
        // message are limited to that case.
        const bool first = index == 1 && !session_->related_loaded();
        busy_cursor busy(first);
        if (first) {
            statmsg->showMessage(tr("Getting information on related tables"));
            // Painted at once, because the load that follows would otherwise hold up the event
            // loop before the message appears.
            statmsg->repaint();
        }
        session_->related_tab_shown(index == 1);
        lblctrl->setVisible(index == 0 && session_->current_mode() == picker_session::mode::multi);
        // The normal cursor returns before the grid is redrawn; show_status then replaces the
        // loading message with the session's status.
        busy.release();
        sgjoins->apply_appearance();
        show_status();
    } catch (const std::exception& e) {
        report_error("get_known", e);
    }
}

void object_picker_window::view_udrs() {
    show_relationship_editor(session_->dbnum(), "", true, true, this);
    // The relationships may have been edited in that window, so the known ones are fetched again
    // before the grid is redrawn.
    session_->get_known();
    sgjoins->apply_appearance();
    show_status();
}

void object_picker_window::status_clicked() {
    std::string text = from_q(statmsg->currentMessage());
    // Messages of up to 30 bytes get no box.
    if (text.size() > 30) show_msgbox(text, this, "");
}

bool object_picker_window::eventFilter(QObject* watched, QEvent* event) {
    // The press is only observed: it is still passed on to the base class and the status bar.
    if (watched == statmsg && event->type() == QEvent::MouseButtonPress) status_clicked();
    return QDialog::eventFilter(watched, event);
}

// QDialog's accept and reject both end here, so the position is saved once for either way of
// closing.
void object_picker_window::done(int result) {
    win_savepos(this, 3, picker_slot, false);
    QDialog::done(result);
}

void object_picker_window::reject() {
    // The close box and Esc are Cancel: no earlier result is left behind.
    session_->cancel();
    chosen_ = false;
    QDialog::reject();
}

// Copies the name and closes the dialog with chosen_ set, so show_modal returns the session's
// answer as it does after OK. With no name to copy the dialog stays open and the clipboard keeps
// its contents.
void object_picker_window::copy_name() {
    const std::string name = session_->copy_name(selected_rows());
    if (name.empty()) return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(to_q(name));
    chosen_ = true;
    accept();
}

}  // namespace vyx

#include "moc_object_picker_window.cpp"
