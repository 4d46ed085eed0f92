/*
 * Builds the dialogs that add favourites to a connection's file and rearrange them, turning what
 * the user picks into records or tree commands. The two adding dialogs copy their request, look up
 * the file by connection number once at construction, and hand finished records to the store's
 * fav_ functions; after making a folder they read the folder list again through the store. The
 * organizing window instead edits a fav_organizer in memory: a command that reports a change is
 * followed by show_tree, which rebuilds the widget from the nodes and reselects one of them, and
 * the file is written on save. Tree items carry either a folder key or a node index, which is the
 * link from a click or a drop back to the data.
 */
#include "favorites/fav_windows.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "core/conn_table.h"
#include "core/files.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/qt_status.h"
#include "core/result_grids.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// The adding dialog's tree stores folder keys under role_key; the organizing tree stores indexes
// into org_.nodes under role_node. An item carries just one of the two, so a helper for one tree
// finds nothing useful in the other.
constexpr int role_key = Qt::UserRole;
constexpr int role_node = Qt::UserRole + 1;

// The in-use test has to come before the index into conns. A connection not in use gives an empty
// path, which the dialogs pass on to the store unchanged.
std::string fav_file_of(int dbnum) {
    return conn_in_use(dbnum) ? conns[dbnum].fav_file : "";
}
int group_of(int dbnum) {
    return conn_in_use(dbnum) ? conns[dbnum].profile_group : 0;
}

// Drops the directory and the last extension only: "/q/top.sales.sql" becomes "top.sales".
std::string short_name(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// The two file kinds are answered here; other codes go to get_type_icon for the connection's
// profile group. The result serves both as the text in the Type boxes and, in the organizing
// window's show_tree, as the name of the icon to look up, so changing a text here also changes
// which picture is found.
std::string type_text(int group, const std::string& objtype) {
    if (objtype == "query") return "Query";
    if (objtype == "grd") return "Saved Results";
    return get_type_icon(group, objtype);
}

// Walks the whole tree from the top, parents before children, and returns the first item with the
// key, or null when there is none. The cost grows with the size of the tree, and show_tree calls
// this once for each folder.
QTreeWidgetItem* find_key(QTreeWidget* tree, const std::string& key) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (from_q((*it)->data(0, role_key).toString()) == key) return *it;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Add

add_favorite_dialog::add_favorite_dialog(QWidget* parent, const fav_add_request& request)
    : QDialog(parent), r_(request), file_(fav_file_of(request.dbnum)) {
    form_init(this, "dbafavadd");
    setWindowTitle(tr("Add to Favorites"));
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QHBoxLayout;
    kind->addWidget(new QLabel(tr("Type of Favorite"), this));
    optobj = new QRadioButton(tr("Database Object"), this);
    optquery = new QRadioButton(tr("Query or Saved Results"), this);
    kind->addWidget(optobj);
    kind->addWidget(optquery);
    kind->addStretch(1);
    layout->addLayout(kind);

    // A frame whose first row is a read-only box with its "..." button.
    auto frame = [&](QGroupBox*& box, const QString& caption, QLineEdit*& text,
                     QPushButton*& button) {
        box = new QGroupBox(this);
        auto* form = new QFormLayout(box);
        text = new QLineEdit(box);
        text->setReadOnly(true);
        button = new QPushButton(tr("..."), box);
        auto* row = new QHBoxLayout;
        row->addWidget(text, 1);
        row->addWidget(button);
        form->addRow(caption, row);
        layout->addWidget(box);
        return form;
    };
    // The lambda's reference parameters are the dialog's own members, so fpobj, txtname and comsel
    // are set when the call returns, and the rows added next depend on that.
    QFormLayout* obj = frame(fpobj, tr("Object Name"), txtname, comsel);
    txttype = new QLineEdit(fpobj);
    txttype->setReadOnly(true);
    obj->addRow(tr("Object Type"), txttype);
    QFormLayout* q = frame(fpquery, tr("Query"), txtquery, comquery);
    txtqshort = new QLineEdit(fpquery);
    q->addRow(tr("Short name"), txtqshort);

    layout->addWidget(new QLabel(tr("Select the folder you wish to create the object in"), this));
    tv = new QTreeWidget(this);
    tv->setHeaderHidden(true);
    layout->addWidget(tv, 1);
    layout->addWidget(new QLabel(tr("You can enter a description for your object"), this));
    txtdesc = new QLineEdit(this);
    layout->addWidget(txtdesc);
    comnew = new QPushButton(tr("New Folder"), this);
    comok = new QPushButton(tr("OK"), this);
    comcan = new QPushButton(tr("Cancel"), this);
    layout->addLayout(button_row(this, {comnew, row_stretch, comok, comcan}));
    resize(480, 520);

    // The tree is filled before any signal is connected, so building it runs none of the handlers
    // below. folder_key starts as the root key, so the root is what gets selected.
    show_tree();
    // The type decides which kind the dialog opens on: "grd" and "query" are files, and anything
    // else, an empty type included, is a database object.
    if (r_.objtype != "grd" && r_.objtype != "query") {
        optobj->setChecked(true);
        txtname->setText(to_q(r_.objname));
        if (!r_.objtype.empty()) txttype->setText(to_q(type_text(group_of(r_.dbnum), r_.objtype)));
    } else {
        optquery->setChecked(true);
        txtquery->setText(to_q(r_.objname));
        txtqshort->setText(to_q(short_name(r_.objname)));
        // For a file the request brings the path as objname. The two boxes above must be filled
        // first, because from here on objname is the short name and the full path survives only in
        // txtquery, where ok() reads it. For "/q/top.sql" the box keeps "/q/top.sql" and objname
        // becomes "top".
        r_.objname = short_name(r_.objname);
        txttype->setText(to_q(r_.objtype));
    }
    // Called directly because toggled is not connected yet, so checking a button above did not
    // switch the frames.
    show_kind();
    // This locks the choice of file only; the short name can still be edited.
    comquery->setEnabled(!r_.cannot_change_query);
    set_comok_enabled();

    // One connection serves both buttons. They share a parent and so exclude each other: checking
    // optquery unchecks optobj, which fires this signal too.
    connect(optobj, &QRadioButton::toggled, this, [this] { show_kind(); });
    connect(comsel, &QPushButton::clicked, this, &add_favorite_dialog::get_objname);
    connect(comquery, &QPushButton::clicked, this, &add_favorite_dialog::choose_query);
    // textEdited fires for typing and not for setText, so code that fills this box, such as
    // choose_query, has to set r_.objname itself.
    connect(txtqshort, &QLineEdit::textEdited, this, [this](const QString& t) {
        r_.objname = from_q(t);
        set_comok_enabled();
    });
    // Keeps folder_key in step with the selection; new_folder and ok() read the key and do not ask
    // the tree.
    on_node_chosen(tv, this, [this](QTreeWidgetItem* item) {
        folder_key = from_q(item->data(0, role_key).toString());
    });
    connect(comnew, &QPushButton::clicked, this, &add_favorite_dialog::new_folder);
    connect(comok, &QPushButton::clicked, this, &add_favorite_dialog::ok);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
}

void add_favorite_dialog::show_kind() {
    fpobj->setVisible(optobj->isChecked());
    fpquery->setVisible(!optobj->isChecked());
}

// Reads the folders again through the store and rebuilds the widget, so it also serves as the
// refresh after new_folder.
void add_favorite_dialog::show_tree() {
    tv->clear();
    auto* root = new QTreeWidgetItem(
        tv, QStringList{to_q(conn_in_use(r_.dbnum) ? conns[r_.dbnum].conn_name : "")});
    // Folders whose parent is the root key are attached through this value, so it must be set
    // before the loop starts.
    root->setData(0, role_key, to_q(fav_root_key));
    root->setIcon(0, su().icon("fav"));
    for (const fav_folder& f : fav_folder_tree(file_, r_.dbname)) {
        QTreeWidgetItem* parent = find_key(tv, f.parent);
        // A folder is attached only if its parent is already in the tree. The list therefore has
        // to name parents before children; a folder that comes ahead of its parent is left out,
        // and so are the folders below it.
        if (!parent) continue;
        auto* item = new QTreeWidgetItem(parent, QStringList{to_q(f.name)});
        item->setData(0, role_key, to_q(f.key));
        item->setIcon(0, su().icon("closed"));
    }
    root->setExpanded(true);
    // Restores the selection after the rebuild. When the key is no longer in the tree, no item is
    // selected here.
    if (QTreeWidgetItem* chosen = find_key(tv, folder_key)) tv->setCurrentItem(chosen);
}

// Answers from the tree as shown, not from the file, so a folder added elsewhere since the last
// show_tree is not found.
bool add_favorite_dialog::folder_exists(const std::string& key) const {
    return find_key(tv, key) != nullptr;
}

// An object needs a name in r_. A file needs both a path and a short name, because ok() stores
// both: with "/q/top.sql" chosen and the short name then emptied, OK is disabled. Code that
// changes one of these values has to call this again.
void add_favorite_dialog::set_comok_enabled() {
    comok->setEnabled(optobj->isChecked()
                          ? !r_.objname.empty()
                          : !txtqshort->text().isEmpty() && !txtquery->text().isEmpty());
}

void add_favorite_dialog::get_objname() {
    pick_request p;
    p.dbnum = r_.dbnum;
    p.title = "Select object to be added to Favorites";
    p.objtype = "%";
    p.fav_add = true;
    const std::optional<pick_answer> picked = run_object_picker(p);
    // A cancelled picker or an empty name leaves the earlier choice as it was.
    if (picked && !picked->name.empty()) {
        r_.objname = picked->name;
        r_.objtype = picked->objtype;
        r_.creator_id = picked->creator_id;
        r_.tname_id = picked->objid;
        txtname->setText(to_q(r_.objname));
        txttype->setText(to_q(type_text(group_of(r_.dbnum), r_.objtype)));
        // r_ now describes an object, so the old file path is emptied; with no path the file rule
        // in set_comok_enabled cannot be met.
        txtquery->clear();
    }
    set_comok_enabled();
}

void add_favorite_dialog::choose_query() {
    int filter = 1;
    const std::string path =
        choose_open_file(query_dir + "/", "Queries (*.sql)|*.sql|Saved Results (*.grd)|*.grd",
                         filter, "Select Query");
    if (path.empty()) return;
    txtquery->setText(to_q(path));
    txtqshort->setText(to_q(short_name(path)));
    txtname->clear();
    r_.objname = short_name(path);
    const std::size_t dot = path.rfind('.');
    // The type comes from the text after the last dot, compared exactly: "/q/a.grd" gives "grd",
    // while "/q/a.sql" and a path without a dot give "query".
    r_.objtype = dot != std::string::npos && path.substr(dot + 1) == "grd" ? "grd" : "query";
    set_comok_enabled();
}

void add_favorite_dialog::new_folder() {
    std::optional<std::string> name = current_host().input_box("Enter folder name", "", "");
    if (!name || name->empty()) return;
    // The new folder goes under the selected one. An empty key means none was made, and the tree
    // then stays as it is.
    if (fav_new_folder(file_, r_.dbname, folder_key, *name, false).empty()) return;
    folder_created = true;
    // folder_key still names the parent, so the rebuild selects the parent and not the new folder.
    show_tree();
}

// Builds the record from r_, the selected folder and the description, then lets the store decide
// whether it can be added.
void add_favorite_dialog::ok() {
    fav_rec e;
    e.type = "obj";
    e.folder = folder_key;
    e.name = r_.objname;
    e.objtype = r_.objtype;
    e.desc = from_q(txtdesc->text());
    if (optobj->isChecked()) {
        e.schemaid = r_.creator_id;
        e.objid = r_.tname_id;
        e.objid2 = r_.tname_id2;
    } else {
        // For a file the objid field holds the full path and the schema id stays empty. A query
        // "/q/top.sql" is stored with name "top", objtype "query" and objid "/q/top.sql"; the
        // organizing window's node_click reads the path back from the same field.
        e.objid = from_q(txtquery->text());
    }
    // When the store refuses the record, the dialog stays open with the input intact.
    if (!fav_add_checked(file_, r_.dbname, e)) return;
    if (folder_created) fav_tell_explorers(file_);
    accept();
}

// The dialog lives on the stack and exec() blocks until it closes, so no pointer to it or to its
// controls may outlive this call.
bool show_add_favorite(QWidget* owner, const fav_add_request& request) {
    add_favorite_dialog dlg(owner ? owner : main_form(), request);
    return dlg.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- Multiple

add_favorites_dialog::add_favorites_dialog(QWidget* parent, const fav_mult_request& request)
    : QDialog(parent),
      r_(request),
      file_(fav_file_of(request.dbnum)),
      names_(std::make_unique<platform::grid_model>()) {
    form_init(this, "dbafavmult");
    setWindowTitle(tr("Add Multiple Favorites"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    bar->addAction(tr("&Close"), this, &QDialog::reject);
    QMenu* sel = bar->addMenu(tr("&Select"));
    QAction* all = sel->addAction(tr("Select &All"), this, [this] { select_all(true); });
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* none = sel->addAction(tr("Select &None"), this, [this] { select_all(false); });
    none->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // Attaching the actions to the dialog as well lets their shortcuts work from the window
    // itself, not just through the menu.
    addAction(all);
    addAction(none);
    lblcaption = new QLabel(to_q(r_.caption), this);
    layout->addWidget(lblcaption);
    auto* f = new QHBoxLayout;
    f->addWidget(new QLabel(tr("Filter"), this));
    txtfilter = new QLineEdit(this);
    f->addWidget(txtfilter, 1);
    layout->addLayout(f);
    sg = new QTableWidget(this);
    sg->setColumnCount(7);
    sg->setHorizontalHeaderLabels({tr("Select"), tr("Name"), tr("Type"), tr("Add a Description"),
                                   tr("TnameId"), tr("TnameId2"), tr("objtype")});
    // The hidden columns carry the two ids and the type code of each row, so add() can build its
    // records from the table without going back to the explorer's grid.
    for (int c = 4; c < 7; ++c) sg->setColumnHidden(c, true);
    sg->horizontalHeader()->setStretchLastSection(false);
    sg->setColumnWidth(1, 200);
    sg->setColumnWidth(3, 300);
    layout->addWidget(sg, 1);
    auto* folder = new QHBoxLayout;
    folder->addWidget(new QLabel(tr("Create in Favorites folder"), this));
    cmbfolder = new QComboBox(this);
    folder->addWidget(cmbfolder, 1);
    folder->addWidget(new QLabel(tr("Note: db is the root folder"), this));
    layout->addLayout(folder);
    comrun = new QPushButton(tr("New"), this);
    comok = new QPushButton(tr("Add to Favorites"), this);
    comcan = new QPushButton(tr("Close"), this);
    layout->addLayout(button_row(this, {comrun, row_stretch, comok, comcan}));
    statmsg = new QStatusBar(this);
    layout->addWidget(statmsg);
    resize(720, 520);

    load_folders(fav_root_key);
    // The explorer's list, every row ticked.
    names_->add_column("Name", "Name");
    // The explorer's grid is read in this constructor and not afterwards; filtering and adding
    // work on names_ and sg. The pointer must therefore be valid during construction. When it is
    // null, the list stays empty.
    if (const platform::grid_model* g = r_.sgtab) {
        const std::int32_t last = g->col_count();
        sg->setRowCount(g->row_count());
        names_->set_row_count(g->row_count());
        for (std::int32_t row = 1; row <= g->row_count(); ++row) {
            // Grid rows count from 1 and table rows from 0, so grid row 1 fills table row 0.
            const int r = row - 1;
            auto* tick = new QTableWidgetItem;
            tick->setFlags((tick->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            tick->setCheckState(Qt::Checked);
            sg->setItem(r, 0, tick);
            const std::string name = qualify_name(user_naming_rules(), r_.dbnum, r_.creator,
                                                  trim(std::string(g->cell(row, 1))), false);
            // names_ keeps the qualified name under the grid's row number, so the filter matches
            // the text the user sees. The two lists are paired by position alone: sorting sg would
            // make apply_filter hide the wrong rows.
            names_->set_cell(row, 1, name);
            // The explorer keeps each row's object type as the row's key.
            const std::string objtype(g->row_key(row));
            // The ids sit in the grid's last two columns. With five columns, TnameId comes from
            // column 5 and TnameId2 from column 4. The test on last keeps a one-column grid from
            // being asked for column 0.
            const std::string cells[] = {name,
                                         type_text(group_of(r_.dbnum), objtype),
                                         "",
                                         std::string(g->cell(row, last)),
                                         last > 1 ? trim(std::string(g->cell(row, last - 1))) : "",
                                         objtype};
            for (int c = 0; c < 6; ++c) {
                auto* item = new QTableWidgetItem(to_q(cells[c]));
                // Value c goes to table column c + 1, as column 0 is the tick. So c = 2 is the
                // description in column 3, the one text the user may edit.
                if (c != 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                sg->setItem(r, c + 1, item);
            }
        }
    }
    connect(txtfilter, &QLineEdit::textChanged, this, [this] { apply_filter(); });
    // The signal is connected just above on purpose: setting the text here runs apply_filter, so
    // the list opens with the explorer's filter already applied.
    if (!r_.filter.empty()) txtfilter->setText(to_q(r_.filter));
    connect(comrun, &QPushButton::clicked, this, &add_favorites_dialog::new_folder);
    connect(comok, &QPushButton::clicked, this, &add_favorites_dialog::add);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where grid_model is a complete type. The header only declares that class, and the
// unique_ptr member needs the full type to delete it.
add_favorites_dialog::~add_favorites_dialog() = default;

// Fills the box with the folder keys and then picks one. The box is not editable, so a key missing
// from the list leaves the current item as it was.
void add_favorites_dialog::load_folders(const std::string& select) {
    cmbfolder->clear();
    for (const std::string& k : fav_folder_keys(file_, r_.dbname)) cmbfolder->addItem(to_q(k));
    cmbfolder->setCurrentText(to_q(select));
}

// Rows hidden by the filter are ticked or unticked too. With 3 of 50 rows showing, Select All
// ticks all 50; add() would take the 3, but clearing the filter first makes it take 50.
void add_favorites_dialog::select_all(bool on) {
    for (int r = 0; r < sg->rowCount(); ++r)
        sg->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The filter runs on names_ and marks its rows; the loop then copies each mark to the table row
// one lower. The ticks are left alone, so a row that comes back keeps its state.
void add_favorites_dialog::apply_filter() {
    bar_status status(statmsg);
    std::int32_t shown = 0;
    do_filter(from_q(txtfilter->text()), *names_, &status, 1, shown);
    for (std::int32_t row = 1; row <= names_->row_count(); ++row)
        sg->setRowHidden(row - 1, names_->row_hidden(row));
}

void add_favorites_dialog::new_folder() {
    const std::string parent = from_q(cmbfolder->currentText());
    std::optional<std::string> name = current_host().input_box(
        "Enter folder name. This will be a subfolder of folder \"" + parent + "\"", "", "");
    if (!name || name->empty()) return;
    const std::string key = fav_new_folder(file_, r_.dbname, parent, *name, true);
    if (key.empty()) return;
    // Selects the new folder, so the next add goes into it.
    load_folders(key);
    folder_created = true;
}

void add_favorites_dialog::add() {
    std::vector<fav_rec> entries;
    for (int r = 0; r < sg->rowCount(); ++r) {
        // A row must be both visible and ticked to be added.
        if (sg->isRowHidden(r) || sg->item(r, 0)->checkState() != Qt::Checked) continue;
        auto cell = [&](int c) { return sg->item(r, c) ? from_q(sg->item(r, c)->text()) : ""; };
        // The values are matched to fav_rec by position, so reordering that struct's members would
        // put them in the wrong fields. The target folder is passed to fav_add_many separately,
        // and the empty string stands in its place here.
        entries.push_back(
            {"obj", cell(1), cell(6), r_.dbname, "", cell(3), r_.creator_id, cell(4), cell(5)});
    }
    // Both buttons stay disabled during the call, so neither can be clicked if the store shows a
    // message meanwhile. The dialog remains open afterwards, and more rows can be added.
    comok->setEnabled(false);
    comcan->setEnabled(false);
    fav_add_many(file_, r_.dbname, from_q(cmbfolder->currentText()), entries);
    comok->setEnabled(true);
    comcan->setEnabled(true);
    if (folder_created) fav_tell_explorers(file_);
}

void show_add_multiple_favorites(QWidget* owner, const fav_mult_request& request) {
    add_favorites_dialog dlg(owner ? owner : main_form(), request);
    dlg.exec();
}

// ---------------------------------------------------------------- Organize

namespace {
// Gives -1 for no item, for instance when the pointer is over the empty part of the tree. Callers
// test for it before using the number as an index.
int node_of(const QTreeWidgetItem* item) {
    return item ? item->data(0, role_node).toInt() : -1;
}
}  // namespace

void fav_tree_widget::dragMoveEvent(QDragMoveEvent* event) {
    // The base class goes first, so its scrolling and drop indicator keep working; the callback
    // merely reports the pair under the pointer.
    QTreeWidget::dragMoveEvent(event);
    if (on_drag_over)
        on_drag_over(node_of(currentItem()), node_of(itemAt(event->position().toPoint())));
}

void fav_tree_widget::dropEvent(QDropEvent* event) {
    // The model moves the node under its own rules; the widget is rebuilt.
    const int source = node_of(currentItem());
    // Both indexes are taken before on_drop runs, because the window's handler rebuilds the tree
    // and destroys these items.
    const int target = node_of(itemAt(event->position().toPoint()));
    // The base dropEvent is not called, and the action is set to ignore. If the drag ended as a
    // move, the view would remove the dragged rows itself once it finished, on top of the rebuild.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (on_drop) on_drop(source, target);
}

organize_favorites_window::organize_favorites_window(QWidget* parent, int dbnum,
                                                     const std::string& dbname)
    : QDialog(parent), dbnum_(dbnum) {
    form_init(this, "dbafavorg");
    const std::string file = fav_file_of(dbnum);
    setWindowTitle(to_q("Organize Favorites (" + file + ")"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* menu = bar->addMenu(tr("&File"));
    QAction* save_item = menu->addAction(tr("Save"), this, [this] {
        // Saving from the menu confirms with a message and keeps the window open, whereas OK saves
        // and closes.
        if (save()) msgbox("Favorites saved to " + org_.file);
    });
    save_item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu->addSeparator();
    menexport = menu->addAction(tr("&Export"), this, &organize_favorites_window::export_favs);
    menexport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* import_item =
        menu->addAction(tr("&Import"), this, &organize_favorites_window::import_favs);
    import_item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    menu->addSeparator();
    menu->addAction(tr("&Close"), this, &QDialog::reject);
    for (QAction* a : {save_item, menexport, import_item}) addAction(a);

    auto* body = new QHBoxLayout;
    tv = new fav_tree_widget(this);
    tv->setHeaderHidden(true);
    tv->setDragDropMode(QAbstractItemView::InternalMove);
    tv->setDragEnabled(true);
    tv->setAcceptDrops(true);
    tv->setDropIndicatorShown(true);
    body->addWidget(tv, 1);
    auto* side = new QVBoxLayout;
    auto* details = new QFormLayout;
    txtname = new QLineEdit(this);
    txtdesc = new QLineEdit(this);
    txttype = new QLineEdit(this);
    txtquery = new QLineEdit(this);
    for (QLineEdit* e : {txtname, txttype, txtquery}) e->setReadOnly(true);
    details->addRow(tr("Name"), txtname);
    details->addRow(tr("Description"), txtdesc);
    details->addRow(tr("Type"), txttype);
    details->addRow(tr("Query"), txtquery);
    side->addLayout(details);
    comnew = new QPushButton(tr("New folder"), this);
    comrenf = new QPushButton(tr("Rename Folder"), this);
    comdelf = new QPushButton(tr("Delete Folder"), this);
    comup0 = new QPushButton(tr("Move Up"), this);
    comup1 = new QPushButton(tr("Move Down"), this);
    for (QPushButton* b : {comnew, comrenf, comdelf, comup0, comup1}) side->addWidget(b);
    side->addStretch(1);
    body->addLayout(side);
    layout->addLayout(body, 1);
    auto* note = new QLabel(tr("You can drag / drop objects and folders to new locations, or move "
                               "them with the buttons below."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    comok = new QPushButton(tr("OK"), this);
    comcan = new QPushButton(tr("Cancel"), this);
    layout->addLayout(button_row(this, {row_stretch, comok, comcan}));
    statmsg = new QStatusBar(this);
    layout->addWidget(statmsg);
    resize(640, 520);

    org_.load(file, dbname);
    show_tree(fav_organizer::root);
    if (QTreeWidgetItem* root = tv->topLevelItem(0)) {
        std::string text = conn_in_use(dbnum) ? conns[dbnum].conn_name : "";
        if (!dbname.empty()) text += " - " + dbname;
        root->setText(0, to_q(text));
    }

    connect(tv, &QTreeWidget::itemSelectionChanged, this, [this] { node_click(); });
    // Fires for typing only, so when node_click fills or clears this box the text does not come
    // back as an edit of the selected node.
    connect(txtdesc, &QLineEdit::textEdited, this,
            [this](const QString& t) { org_.set_desc(selected(), from_q(t)); });
    connect(comnew, &QPushButton::clicked, this, &organize_favorites_window::new_folder);
    connect(comrenf, &QPushButton::clicked, this, &organize_favorites_window::rename_folder);
    connect(comdelf, &QPushButton::clicked, this, &organize_favorites_window::delete_node);
    connect(comup0, &QPushButton::clicked, this, [this] { move(true); });
    connect(comup1, &QPushButton::clicked, this, [this] { move(false); });
    connect(comok, &QPushButton::clicked, this, [this] {
        // A failed save keeps the window open, so the edits held in org_ are not lost.
        if (save()) accept();
    });
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
    tv->on_drop = [this](int s, int t) { drop(s, t); };
    tv->on_drag_over = [this](int s, int t) { drag_over(s, t); };
}

// Rebuilds the whole widget from org_.nodes. Clearing the tree and setting the current item both
// send selection signals, so showing_ holds node_click back until the end, where it runs once
// against the finished tree.
void organize_favorites_window::show_tree(int select_node) {
    showing_ = true;
    tv->clear();
    const int group = group_of(dbnum_);
    // A std::function, because the lambda has to call itself by name to descend into the children.
    std::function<void(int, QTreeWidgetItem*)> add = [&](int n, QTreeWidgetItem* parent) {
        const fav_tree_node& node = org_.nodes[static_cast<std::size_t>(n)];
        QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent, QStringList{to_q(node.text)})
                                       : new QTreeWidgetItem(tv, QStringList{to_q(node.text)});
        // The item keeps the node's index. Removed nodes keep their slot in the vector, so the
        // indexes of the others stay valid across commands.
        item->setData(0, role_node, n);
        if (n == fav_organizer::root) {
            item->setIcon(0, su().icon("fav"));
            item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
        } else if (node.folder) {
            item->setIcon(0, su().icon("closed"));
        } else {
            // Must stay behind the folder test: folders have rec -1, which the cast would turn
            // into a huge index.
            const std::string& type = org_.records[static_cast<std::size_t>(node.rec)].objtype;
            const std::string picture = type_text(group, type);
            item->setIcon(0, su().icon(su().has(picture) ? picture : "Table"));
            // Entries take no children. Without this flag the view offers a place above or below
            // an entry instead of inside it, and itemAt still reports the entry as the target.
            item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        }
        for (int c : node.children) add(c, item);
        if (n == select_node) {
            // New items start collapsed, so the path from the chosen node up to the root is opened
            // to make it visible. Other folders do not keep their open state over a rebuild.
            for (QTreeWidgetItem* up = item; up; up = up->parent()) up->setExpanded(true);
            tv->setCurrentItem(item);
        }
    };
    add(fav_organizer::root, nullptr);
    if (QTreeWidgetItem* root = tv->topLevelItem(0)) {
        root->setExpanded(true);
        std::string text = conn_in_use(dbnum_) ? conns[dbnum_].conn_name : "";
        if (!org_.dbname.empty()) text += " - " + org_.dbname;
        // Changes the label on screen only, for example "hr - sales" for connection "hr" and
        // database "sales". The root node's text in org_ is not touched.
        root->setText(0, to_q(text));
    }
    showing_ = false;
    node_click();
}

int organize_favorites_window::selected() const {
    return node_of(tv->currentItem());
}

// Goes through the items to find the one holding the index; when none has it, the selection does
// not change.
void organize_favorites_window::select(int node) {
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if (node_of(*it) == node) tv->setCurrentItem(*it);
}

void organize_favorites_window::node_click() {
    if (showing_) return;
    const int n = selected();
    // Also covers the case of no selection, where n is -1.
    if (!org_.alive(n)) return;
    const fav_tree_node& node = org_.nodes[static_cast<std::size_t>(n)];
    const int at = org_.index_in_parent(n);
    // The root has no parent to look in, so it counts as its own single sibling; reading nodes at
    // its parent index of -1 would be out of range.
    const std::size_t siblings =
        n == fav_organizer::root
            ? 1
            : org_.nodes[static_cast<std::size_t>(node.parent)].children.size();
    comdelf->setEnabled(n != fav_organizer::root);
    comup0->setEnabled(n != fav_organizer::root && at > 0);
    // Of three siblings, the one at index 2 gives 2 + 1 < 3, which is false, so Move Down is off;
    // the one at index 0 has Move Down on and Move Up off.
    comup1->setEnabled(n != fav_organizer::root && static_cast<std::size_t>(at) + 1 < siblings);
    comnew->setEnabled(node.folder);
    comrenf->setEnabled(node.folder);
    menexport->setEnabled(node.folder);
    if (node.folder) {
        for (QLineEdit* e : {txtname, txtdesc, txttype, txtquery}) e->clear();
        comdelf->setText(tr("Delete Folder"));
        return;
    }
    const fav_rec& rec = org_.records[static_cast<std::size_t>(node.rec)];
    txtname->setText(to_q(rec.name));
    txtdesc->setText(to_q(rec.desc));
    txttype->setText(to_q(type_text(group_of(dbnum_), rec.objtype)));
    // In a file entry objid is a path worth showing. In an object entry it is an id, so the Query
    // box stays empty.
    const bool file = rec.objtype == "query" || rec.objtype == "grd";
    txtquery->setText(file ? to_q(rec.objid) : QString());
    comdelf->setText(tr("Delete Entry"));
}

void organize_favorites_window::new_folder() {
    // With nothing selected the folder goes under the root; with an entry selected nothing
    // happens. The made index lets show_tree select the new folder.
    int parent = selected() < 0 ? fav_organizer::root : selected();
    if (!org_.nodes[static_cast<std::size_t>(parent)].folder) return;
    std::optional<std::string> name = current_host().input_box("Enter new folder name", "", "");
    if (!name || name->empty()) return;
    int made = -1;
    if (org_.new_folder(parent, *name, &made)) show_tree(made);
}

void organize_favorites_window::rename_folder() {
    const int n = selected();
    if (n < 0) return;
    // The root counts as a folder, so its button is enabled, but no name is asked for: the
    // organizer gets an empty one and applies its own rule, and the tree is not rebuilt.
    if (n == fav_organizer::root) {
        org_.rename_folder(n, "");
        return;
    }
    std::optional<std::string> name = current_host().input_box(
        "Enter new name for folder " + org_.nodes[static_cast<std::size_t>(n)].text, "",
        org_.nodes[static_cast<std::size_t>(n)].text);
    if (!name || name->empty()) return;
    if (org_.rename_folder(n, *name)) show_tree(n);
}

void organize_favorites_window::delete_node() {
    int next = -1;
    // The removed node can no longer be selected, so the organizer names the one to select
    // instead.
    if (org_.remove(selected(), &next)) show_tree(next);
}

void organize_favorites_window::move(bool up) {
    const int n = selected();
    // Moving changes the order among the siblings and not the node's index, so the same n selects
    // it again.
    if (org_.move(n, up)) show_tree(n);
}

void organize_favorites_window::drag_over(int source, int target) {
    // The alive tests must come first, as they protect the indexing after them. Texts are
    // compared, not indexes, so hovering over the item itself or over another item with the same
    // name shows no message.
    if (!org_.alive(source) || !org_.alive(target) || source == fav_organizer::root ||
        org_.nodes[static_cast<std::size_t>(source)].text ==
            org_.nodes[static_cast<std::size_t>(target)].text) {
        statmsg->clearMessage();
        return;
    }
    const auto& s = org_.nodes[static_cast<std::size_t>(source)];
    const auto& t = org_.nodes[static_cast<std::size_t>(target)];
    if (!s.folder && t.folder)
        statmsg->showMessage(to_q("Moving " + s.text + " to folder " + t.text));
    else if (s.folder && t.folder)
        statmsg->showMessage(to_q("Moving folder " + s.text + " to folder " + t.text));
    else if (!s.folder && !t.folder)
        statmsg->showMessage(to_q("Moving " + s.text + " to after " + t.text));
}

void organize_favorites_window::drop(int source, int target) {
    // The hint from drag_over is removed first. The tree is then rebuilt either way: an accepted
    // drop selects the moved node, a refused one keeps the current selection.
    statmsg->clearMessage();
    if (org_.drop(source, target))
        show_tree(source);
    else
        show_tree(selected());
}

bool organize_favorites_window::save() {
    return org_.save();
}

void organize_favorites_window::export_favs() {
    int n = selected() < 0 ? fav_organizer::root : selected();
    // Only folders can be exported; with nothing selected the whole tree is.
    if (!org_.nodes[static_cast<std::size_t>(n)].folder) return;
    int filter = 1;
    const std::string uname = conn_in_use(dbnum_) ? conns[dbnum_].conn_uname : "";
    // import_favs suggests the same name, so an export kept under it is offered again there. For
    // user "scott" it is "favexport_scott.txt".
    const std::string path =
        choose_save_file(def_dir + "/favexport_" + uname + ".txt",
                         "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", filter, "");
    if (path.empty()) return;
    // The lines come from org_ and not from the file, so edits not yet saved are exported too.
    fav_write_lines(path, org_.export_lines(n), new_file_for::user);
}

void organize_favorites_window::import_favs() {
    int filter = 1;
    const std::string uname = conn_in_use(dbnum_) ? conns[dbnum_].conn_uname : "";
    const std::string path =
        choose_open_file(def_dir + "/favexport_" + uname + ".txt",
                         "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", filter, "");
    if (path.empty()) return;
    fav_lines in = fav_read_lines(path);
    // An unreadable file ends the import before the tree is touched.
    if (!in.ok()) {
        msgbox(in.error, msg_icon::error);
        return;
    }
    const int at = selected() < 0 ? fav_organizer::root : selected();
    // Importing stops at the first conflict, but the entries taken before it stay in the tree. The
    // rebuild therefore follows whatever the count is. When an entry is selected, the lines go to
    // its folder and the entry itself is selected again.
    org_.import_lines(in.lines, at);
    show_tree(at);
}

// The edited tree belongs to the window and goes away with it when this returns, so closing
// without a save leaves the file as it was.
void show_organize_favorites(QWidget* owner, int dbnum, const std::string& dbname) {
    organize_favorites_window dlg(owner ? owner : main_form(), dbnum, dbname);
    dlg.exec();
}

}  // namespace vyx

#include "moc_fav_windows.cpp"
