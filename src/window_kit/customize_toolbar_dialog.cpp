/*
 * Shows a toolbar's button list as rows in a tree and turns the rows back into the list text. The
 * caller fills the public values, then form_load copies them into the widgets; populate_grid
 * splits toollist into rows, and comok walks the rows from top to bottom to build the new
 * toollist. The row order is therefore the toolbar order, and what a row stands for lives in its
 * item data, not in the text on screen. toolbar_save is called only from comok.
 */
#include "window_kit/customize_toolbar_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Item data roles of a row.
enum role : int {
    // All five values are stored on column 0, so a dragged row takes them along and comok can
    // rebuild its entry wherever it lands.
    kind_role = Qt::UserRole + 1,
    caption_role,
    key_role,
    vis_role,
    fixed_role,
};

std::string text_of(const QTreeWidgetItem* item, int role) {
    return from_q(item->data(0, role).toString());
}

}  // namespace

customize_toolbar_dialog& customize_toolbar_dialog::instance() {
    // The main window owns it and deletes it with itself: a main window
    // made later (the tests make one each) gets one of its own.
    static QPointer<customize_toolbar_dialog> dlg;
    // QPointer turns null when the main window deletes the dialog, so the next call makes a new
    // one instead of returning a dangling reference.
    if (!dlg) dlg = new customize_toolbar_dialog(main_form());
    return *dlg;
}

customize_toolbar_dialog::customize_toolbar_dialog(QWidget* parent)
    : QDialog(parent),
      sg(new QTreeWidget(this)),
      optcap(new QButtonGroup(this)),
      chkxp(new QCheckBox(tr("Use XP styles"), this)) {
    setWindowTitle(tr("Customize Toolbar"));
    sg->setColumnCount(3);
    sg->setHeaderLabels({tr("Show?"), tr("Icon"), tr("Description")});
    sg->setRootIsDecorated(false);
    // InternalMove with MoveAction makes a drag reorder the rows rather than copy them; a copy
    // would put the same button into the list twice.
    sg->setDragDropMode(QAbstractItemView::InternalMove);
    sg->setDefaultDropAction(Qt::MoveAction);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    sg->setColumnWidth(0, 60);
    sg->setColumnWidth(1, 50);
    sg->setIconSize(QSize(20, 20));

    auto* captions = new QGroupBox(tr("Captions"), this);
    auto* cap_layout = new QVBoxLayout(captions);
    const QString modes[] = {tr("Images only"), tr("Images with text below"), tr("Text only"),
                             tr("Images with text beside")};
    // The button id is the index in modes and also the ShowCaptions value, so the order of these
    // texts must not change: 2 means "Text only".
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(modes[i], captions);
        optcap->addButton(b, i);
        cap_layout->addWidget(b);
    }
    // idClicked fires on a click but not on setChecked, so form_load can tick a button without
    // writing back here. The public value changes at the click, before OK.
    connect(optcap, &QButtonGroup::idClicked, this,
            [this](int id) { ShowCaptions = static_cast<std::int16_t>(id); });
    cap_layout->addWidget(chkxp);
    auto* Label2 = new QLabel(tr("Note: this option applies to all windows"), captions);
    Label2->setWordWrap(true);
    cap_layout->addWidget(Label2);

    auto* comaddb = new QPushButton(tr("Add separator"), this);
    auto* comdefb = new QPushButton(tr("Revert to default"), this);
    auto* comokb = new QPushButton(tr("OK"), this);
    auto* comcanb = new QPushButton(tr("Cancel"), this);
    auto* comhelpb = new QPushButton(tr("Help"), this);
    comokb->setDefault(true);
    connect(comaddb, &QPushButton::clicked, this, &customize_toolbar_dialog::comadd);
    connect(comdefb, &QPushButton::clicked, this, &customize_toolbar_dialog::comdef);
    connect(comokb, &QPushButton::clicked, this, [this] { comok(); });
    connect(comcanb, &QPushButton::clicked, this, &QDialog::reject);
    connect(comhelpb, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(96, hwnd);
    });

    auto* side = new QVBoxLayout;
    side->addWidget(captions);
    side->addWidget(comaddb);
    side->addWidget(comdefb);
    side->addStretch(1);
    side->addWidget(comokb);
    side->addWidget(comcanb);
    side->addWidget(comhelpb);

    auto* Label1 = new QLabel(tr("You can change the order by dragging entries up and down"), this);
    auto* Label3 = new QLabel(tr("Note: some menu items are context sensitive, so will only "
                                 "appear in particular circumstances"),
                              this);
    Label3->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(sg, 1);
    left->addWidget(Label3);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    resize(620, 480);
}

// Run before each showing, because the one dialog object is reused and would otherwise still show
// the state of its last use.
void customize_toolbar_dialog::form_load() {
    form_init(this, "dbatoolbar");
    // button() gives null for a ShowCaptions outside 0 to 3; the radio buttons are then left as
    // they are.
    if (QAbstractButton* b = optcap->button(ShowCaptions)) b->setChecked(true);
    chkxp->setChecked(xp_style);
    populate_grid();
}

// exec() returns only after accept() or reject(), so form_unloaded runs once the dialog is closed,
// whichever way it was closed.
void customize_toolbar_dialog::show_modal() {
    form_load();
    exec();
    form_unloaded(this);
}

// Appends a row at the end of the grid. A fixed row lacks the user-checkable flag: its check box
// is drawn but can't be changed.
QTreeWidgetItem* customize_toolbar_dialog::add_row(
    bool show, bool fixed, const std::string& picture, const std::string& kind,
    const std::string& caption, const std::string& description, const std::string& key, bool vis) {
    auto* item = new QTreeWidgetItem(sg);
    // Qt::ItemIsDropEnabled is left out on purpose of the order: a row dropped on another would
    // become its child, and comok reads top-level rows only.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    if (!fixed) flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setCheckState(0, show ? Qt::Checked : Qt::Unchecked);
    if (!picture.empty()) item->setIcon(1, su().icon(picture));
    item->setText(2, to_q(description));
    item->setData(0, kind_role, to_q(kind));
    item->setData(0, caption_role, to_q(caption));
    item->setData(0, key_role, to_q(key));
    item->setData(0, vis_role, vis);
    item->setData(0, fixed_role, fixed);
    return item;
}

// Rebuilds all rows from toollist, dropping whatever was in the grid. An exception is reported and
// leaves the rows added up to that point.
void customize_toolbar_dialog::populate_grid() {
    sg->clear();
    try {
        for (std::string entry : split_button_list(toollist)) {
            // An empty entry stands for a separator, which is how comok writes one: "A,,B" gives
            // button A, a separator and button B.
            if (entry.empty()) entry = "s";
            const toolbar_item it = toolbar_parse_item(entry);
            if (it.key.empty() || it.key == "s") {
                add_row(it.add, it.fixed, "", it.kind, "", "(separator)", it.key, it.visible);
            } else if (it.key.compare(0, 3, "mon") == 0) {
                // Keys beginning with "mon" share one picture and description and are always
                // fixed, whatever the entry says.
                add_row(it.add, true, "sysmon", it.kind, "", "Monitor", it.key, it.visible);
            } else {
                std::string tooltip, caption;
                toolbar_info(toolbar_id, it.key, tooltip, caption);
                // A fixed button shows as ticked even if its entry has add off, since the user
                // couldn't tick it. The key doubles as the picture's name.
                add_row(it.add || it.fixed, it.fixed, it.key, it.kind, caption, tooltip, it.key,
                        it.visible);
            }
        }
    } catch (const std::exception& e) {
        report_error("populate_grid", e);
    }
}

// The new separator goes to the end, to be dragged into place. It starts ticked because comok
// drops unticked separators.
void customize_toolbar_dialog::comadd() {
    add_row(true, false, "", "s", "(separator)", "(separator)", "", true);
}

// Only the button list goes back to its default; the caption mode and the XP box keep their state.
// Nothing is saved until OK.
void customize_toolbar_dialog::comdef() {
    toollist = default_toollist;
    populate_grid();
}

bool customize_toolbar_dialog::comok() {
    try {
        std::string list;
        const int rows = sg->topLevelItemCount();
        for (int i = 0; i < rows; ++i) {
            const QTreeWidgetItem* row = sg->topLevelItem(i);
            const bool ticked = row->checkState(0) == Qt::Checked;
            const std::string kind = text_of(row, kind_role);
            std::string entry;
            if (kind == "s") {
                // Unticking a separator is how the user removes it. An unticked button stays in
                // the list with add 0, so that it can be ticked again later.
                if (!ticked) continue;
            } else {
                // The add code is 2 for a fixed button, 1 for a ticked one and 0 for an unticked
                // one. Fixed is tested first, so its check box has no say.
                const int add = row->data(0, fixed_role).toBool() ? 2 : ticked ? 1 : 0;
                entry = toolbar_entry_text(text_of(row, key_role), kind, add,
                                           row->data(0, vis_role).toBool());
            }
            // A ticked separator adds an empty entry and just its comma: rows A, separator, B give
            // "A," then "A,," then "A,,B".
            list += entry;
            if (i + 1 < rows) list += ",";
        }
        toollist = list;
        toolbar_save(toolbar_id, toollist, ShowCaptions, default_toollist, default_showcaption);
    } catch (const std::exception& e) {
        report_error("comok", e);
        return false;
    }
    // Reached only after the toolbar was saved, so a failure above leaves the XP look alone. The
    // flag is set here and not cleared by this class; whoever reads it must reset it before the
    // next showing.
    if (chkxp->isChecked() != xp_style) {
        xp_style = chkxp->isChecked();
        changed_style_option = true;
        Save_Setting(app_name, "Toolbars", "XPStyle", xp_style ? "y" : "n");
    }
    accept();
    return true;
}

}  // namespace vyx

#include "moc_customize_toolbar_dialog.cpp"
