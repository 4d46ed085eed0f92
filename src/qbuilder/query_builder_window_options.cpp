// The Build Query window's option pages: the options tree picks a page;
// every change applies to this window's query at once and regenerates its
// SQL; "Save as Default Options" keeps them for the windows opened later.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "core/conn_table.h"
#include "core/host.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/qb_options.h"
#include "qbuilder/query_builder_window.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// A choice among option buttons held in an int option: the frame's
// caption, the buttons' name (each button is that name and its value) and
// their captions by value.
struct choice_option {
    // Must equal the node text of an entry in pages, because the page's form is looked up by this
    // text and a mismatch throws.
    const char* page;
    const char* label;
    // Object name of the button group and prefix of its buttons, so value 1 of "optinnerjoin" is
    // the button "optinnerjoin1". build_options finds both by these names.
    const char* name;
    // A pointer to member, not to a value: it is applied to model_->opt at the time of each read
    // or write, so one static table serves every window.
    int qb_options::*value;
    // The position of a caption is the number stored in the option. Inserting or reordering
    // captions changes what options already saved mean.
    std::vector<const char*> items;
};

// A switch held in an int (0/1) or bool option.
struct switch_option {
    const char* page;
    // Serves as caption and as the check box's object name, by which build_options finds it, so
    // labels have to be unique within the window.
    const char* label;
    // A row sets either as_int or as_bool and leaves the other null. Readers test as_int first and
    // otherwise use as_bool unchecked.
    int qb_options::*as_int;
    bool qb_options::*as_bool;
};

const char* const sort_columns_caption = "Show columns in alphabetic order";
// Shown when the column order changes while the query has tables.
const char* const sort_columns_warning =
    "You can get unpredictable results if you change this setting while you are building a "
    "query. It is recommended that you close and reopen the Query Builder window.\n"
    "Before doing so, click on \"Save as Default Options\" to save your change to this setting.";

// Table and column names use all four entries, so 1 is lower case for them. Keywords leave out "as
// is", which shifts their values down: 0 is lower case, 1 upper case and 2 sentence case.
const char* const case_items[] = {"as is", "lower case", "upper case", "sentence case"};
const char* const ref_items[] = {"Column Names", "Column Numbers", "Column Aliases"};

// The option pages in the tree's order: the tree node's text and the
// caption shown over the page.
struct option_page {
    // Also the key under which build_options_page files the page's form, matched exactly by the
    // page field of the option tables.
    const char* node;
    const char* caption;
};
const option_page pages[] = {
    {"Line Breaks", "Line Breaks"},
    {"Case", "Case"},
    {"Statement Type", "Statement Type"},
    {"Join Syntax", "Join Syntax"},
    {"Table Id", "Construct Table-Id from"},
    {"Column References", "How Columns are Referenced in ORDER BY and GROUP BY clauses"},
    {"Other", "Miscellaneous other options"},
};

// The table-id styles in the order the page lists them: No table id,
// First, Last, Unqualified table name, Sequential letter.
const int tabid_order[] = {2, 0, 4, 1, 3};

// Choices are named after the option they hold.
const std::vector<choice_option>& choices() {
    // Built on the first call and kept for the life of the program. The frames appear on a page in
    // the order of their rows here.
    static const std::vector<choice_option> list = {
        {"Line Breaks",
         "Line Breaks in Column List",
         "optbcol",
         &qb_options::optsql_brkcol,
         {"None", "Line length max 60 bytes", "Every column"}},
        {"Case",
         "Keywords",
         "optkeycase",
         &qb_options::optsql_keycase,
         {case_items[1], case_items[2], case_items[3]}},
        {"Case",
         "Table Names",
         "opttabcase",
         &qb_options::optsql_tabcase,
         {case_items[0], case_items[1], case_items[2], case_items[3]}},
        {"Case",
         "Column Names",
         "optcolcase",
         &qb_options::optsql_colcase,
         {case_items[0], case_items[1], case_items[2], case_items[3]}},
        {"Join Syntax",
         "Inner Join Syntax",
         "optinnerjoin",
         &qb_options::optsql_innerjoin,
         {"Tab1, Tab2", "Tab1 Inner Join Tab2"}},
        // The second caption names the connection's own outer join
        // (build_options); it is hidden where there is none.
        {"Join Syntax",
         "Outer Join Syntax",
         "optouterjoin",
         &qb_options::optsql_outerjoin,
         {"Tab1 Left Outer Join Tab2", ""}},
        {"Table Id",
         "",
         "opttabid",
         &qb_options::optsql_tabid,
         {"First", "Unqualified table name", "No table id", "Sequential letter (a,b,c etc)",
          "Last"}},
        {"Column References",
         "Group By",
         "optgroupname",
         &qb_options::optsql_groupname,
         {ref_items[0], ref_items[1], ref_items[2]}},
        {"Column References",
         "Order By",
         "optordname",
         &qb_options::optsql_ordname,
         {ref_items[0], ref_items[1], ref_items[2]}},
    };
    return list;
}

// Rows of the "Line Breaks" page go into one shared frame; the others are added directly to their
// page's form.
const std::vector<switch_option>& switches() {
    static const std::vector<switch_option> list = {
        {"Line Breaks", "On ON Clauses", &qb_options::optsql_brkon, nullptr},
        {"Line Breaks", "On Keywords", &qb_options::optsql_brkkey, nullptr},
        {"Line Breaks", "On Where stmt clauses", &qb_options::optsql_brkwhere, nullptr},
        {"Line Breaks", "On Table names", &qb_options::optsql_brktab, nullptr},
        {"Other", "Use \"select *\" when appropriate", nullptr, &qb_options::optsql_selast},
        {"Other", "Always qualify table names", &qb_options::optsql_qual, nullptr},
        {"Other", "Ignore case in correlation names", nullptr, &qb_options::optsql_qualcase},
        {"Other", "Save Table Positions with Query", nullptr, &qb_options::optsql_savepos},
        {"Other", "Include columns in New Tables", nullptr, &qb_options::optsql_newcols},
        {"Other", sort_columns_caption, nullptr, &qb_options::optsql_sortcols},
    };
    return list;
}

// The table-id numbers, shown beside the First and Last buttons.
struct spin_option {
    const char* name;
    int qb_options::*value;
    // Both ends are inclusive. The spin box enforces them, so a value outside the range is shown
    // as the nearest end.
    int low, high;
};

// The order matters: spin_row takes two neighbouring rows, 0 and 1 for the First button and 2 and
// 3 for the Last button, each pair being length then offset.
const std::vector<spin_option>& spins() {
    static const std::vector<spin_option> list = {
        {"txttabid0", &qb_options::optsql_tabid_chars, 1, 20},
        {"txtoff0", &qb_options::optsql_tabid_offset, 0, 20},
        {"txttabid1", &qb_options::optsql_tabid_chars_end, 1, 20},
        {"txtoff1", &qb_options::optsql_tabid_offset_end, 0, 20},
    };
    return list;
}

// The outer join a DBMS writes natively, by its type code; "" for none.
std::string native_outer_join(const std::string& code) {
    // The empty result is meaningful to build_options, which then hides the native button and
    // resets the option to 0.
    if (code == "O" || code == "B") return "Tab1 = Tab2(+)";
    if (code == "E" || code == "M") return "Tab1 *= Tab2";
    if (code == "I") return "Tab1, OUTER Tab2";
    return "";
}

// A table box size typed in twips: its whole-number value held between
// 1000 and 10000 (a text that is no number counts as 0).
int box_size_of(const std::string& text) {
    double v = 0;
    try {
        // Reads a leading number and ignores what follows, so "1500abc" gives 1500. Text with no
        // number, or one too large for a double, throws and is treated as 0.
        v = std::stod(text);
    } catch (const std::exception&) {
        v = 0;
    }
    // Written as a negated comparison so that NaN, which stod accepts as text, also ends up at
    // 1000.
    if (!(v >= 1000)) return 1000;  // below, or no number at all
    // The upper limit is tested before the cast because converting a double beyond the range of
    // int is undefined. 1500.9 becomes 1500, and 20000 becomes 10000.
    return v > 10000 ? 10000 : static_cast<int>(v);
}

}  // namespace

// Creates the controls and their handlers but puts no option values in them. build_options and
// build_other do that later, finding the controls by object name, so a renamed control silently
// stops being filled.
QWidget* query_builder_window::build_options_page() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    auto* l = new QHBoxLayout;
    outer->addLayout(l, 1);
    tvopt = new QTreeWidget(page);
    tvopt->setHeaderHidden(true);
    tvopt->setMaximumWidth(200);
    optpages = new QStackedWidget(page);
    l->addWidget(tvopt);
    l->addWidget(optpages, 1);
    // Needed just while the page is built; no signal handler may capture it or form_of, since both
    // end with this function.
    std::map<std::string, QFormLayout*> forms;
    for (const option_page& p : pages) {
        auto* w = new QWidget(optpages);
        auto* f = new QFormLayout(w);
        auto* caption = new QLabel(p.caption, w);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        caption->setWordWrap(true);
        f->addRow(caption);
        optpages->addWidget(w);
        auto* item = new QTreeWidgetItem(tvopt, {p.node});
        // The tree item carries the index of its stacked page, so selection doesn't depend on the
        // item's position in the tree.
        item->setData(0, Qt::UserRole, optpages->count() - 1);
        forms[p.node] = f;
    }
    auto form_of = [&](const std::string& name) { return forms.at(name); };

    // Statement type.
    QFormLayout* st = form_of("Statement Type");
    const char* types[] = {"Select", "Select Into", "Create View", "Other"};
    // The button ids 0 to 3 are positions in the letters "SIVO", used here and in build_other. The
    // captions, the ids and both copies of the letters must stay in step.
    auto* group = new QButtonGroup(page);
    auto* into = new QLineEdit(page);
    into->setObjectName("txtselinto");
    auto* view = new QLineEdit(page);
    view->setObjectName("txtviewname");
    auto* viewcol = new QCheckBox("Include Col List", page);
    viewcol->setObjectName("chkviewcol");
    auto* wrapper = new QLineEdit(page);
    wrapper->setObjectName("txtwrapper");
    // The fields are added right after the button they belong to, so the form reads as a type
    // followed by its details.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(types[i], page);
        r->setObjectName(to_q("optstype" + std::to_string(i)));
        group->addButton(r, i);
        st->addRow(r);
        if (i == 1) st->addRow("Temp Table name", into);
        if (i == 2) {
            st->addRow("View Name", view);
            st->addRow(viewcol);
        }
        if (i == 3) st->addRow("Statement ($sql stands for the query)", wrapper);
    }
    // One handler serves all the controls of this page and copies every field to the model,
    // whichever one changed. It captures the pointers by value because it outlives this function.
    auto apply_type = [this, group, into, view, viewcol, wrapper] {
        // Filling the check box from build_other emits toggled. Without this test, the half-filled
        // controls would be written back over the model.
        if (loading_) return;
        const char* letters = "SIVO";
        // checkedId is -1 while no button is checked; the max turns that into 0, a plain Select.
        // Id 2 gives "V", the view.
        const int id = std::max(0, group->checkedId());
        model_->stmt_type = std::string(1, letters[id]);
        model_->into_table = from_q(into->text());
        model_->view_name = from_q(view->text());
        model_->view_collist = viewcol->isChecked();
        model_->wrapper = from_q(wrapper->text());
        gensql();
    };
    connect(group, &QButtonGroup::idClicked, this, apply_type);
    // textEdited fires for typing but not for setText, so filling these fields from the model
    // doesn't come back here.
    for (QLineEdit* e : {into, view, wrapper}) connect(e, &QLineEdit::textEdited, this, apply_type);
    connect(viewcol, &QCheckBox::toggled, this, apply_type);
    auto* apply = new QPushButton("Apply", page);
    apply->setObjectName("comapp");
    st->addRow(button_row(page, {apply, row_stretch}));
    connect(apply, &QPushButton::clicked, this, apply_type);

    // Each choice is a frame of option buttons; the table-id numbers sit
    // beside the First and Last buttons.
    auto spin_row = [this, page](std::size_t first) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(24, 0, 0, 0);
        for (std::size_t k = first; k < first + 2; ++k) {
            const spin_option& s = spins()[k];
            auto* spin = new QSpinBox(page);
            // Set before the signal is connected: a new spin box holds 0, so a range starting at 1
            // changes its value at once, and that must not reach the model.
            spin->setRange(s.low, s.high);
            spin->setObjectName(s.name);
            row->addWidget(spin);
            if (k == first) row->addWidget(new QLabel("bytes of table name.  Offset", page));
            // valueChanged also fires for setValue, so the loading_ test is what keeps
            // build_options from storing values and rebuilding the lists while it fills the boxes.
            connect(spin, &QSpinBox::valueChanged, this, [this, s](int v) {
                if (loading_) return;
                model_->opt.*(s.value) = v;
                option_changed();
            });
        }
        row->addStretch();
        return row;
    };
    for (const choice_option& c : choices()) {
        // The table-id choice is recognised by the option it holds, as it alone has its own button
        // order and spin boxes.
        const bool tabid = c.value == &qb_options::optsql_tabid;
        auto* frame = new QGroupBox(c.label, page);
        frame->setObjectName(to_q(std::string("frame_") + c.name));
        auto* v = new QVBoxLayout(frame);
        auto* buttons = new QButtonGroup(page);
        buttons->setObjectName(c.name);
        // Display order is separate from the stored value. The table-id page starts with value 2,
        // "No table id", then 0, "First"; other choices list their values from 0 upwards.
        std::vector<int> order;
        if (tabid)
            order.assign(std::begin(tabid_order), std::end(tabid_order));
        else
            for (int i = 0; i < static_cast<int>(c.items.size()); ++i) order.push_back(i);
        for (int i : order) {
            auto* r = new QRadioButton(c.items[static_cast<std::size_t>(i)], frame);
            r->setObjectName(to_q(c.name + std::to_string(i)));
            // The id is the option's value, not the button's position, so idClicked delivers what
            // is to be stored and build_options can look a button up by value.
            buttons->addButton(r, i);
            v->addWidget(r);
            if (tabid && i == 0) v->addLayout(spin_row(0));
            if (tabid && i == 4) v->addLayout(spin_row(2));
        }
        form_of(c.page)->addRow(frame);
        // idClicked reports clicks and not setChecked, so checking a button from build_options
        // doesn't trigger it. The row is copied into the handler.
        connect(buttons, &QButtonGroup::idClicked, this, [this, c](int i) {
            if (loading_) return;
            model_->opt.*(c.value) = i;
            option_changed();
        });
    }
    QFormLayout* lb = form_of("Line Breaks");
    // The line-break switches share a frame under the column-list choice.
    auto* breaks = new QGroupBox("Line Breaks", page);
    auto* breaks_layout = new QVBoxLayout(breaks);
    lb->addRow(breaks);
    for (const switch_option& s : switches()) {
        auto* chk = new QCheckBox(s.label, page);
        chk->setObjectName(s.label);
        if (std::string(s.page) == "Line Breaks")
            breaks_layout->addWidget(chk);
        else
            form_of(s.page)->addRow(chk);
        // The new value is stored before the column order warning appears, so the message informs
        // and cannot cancel the change. The lists are rebuilt after it is dismissed.
        connect(chk, &QCheckBox::toggled, this, [this, s](bool on) {
            if (loading_) return;
            if (s.as_int)
                model_->opt.*(s.as_int) = on ? 1 : 0;
            else
                model_->opt.*(s.as_bool) = on;
            // The column lists already built keep their order.
            if (s.as_bool == &qb_options::optsql_sortcols && model_->tabs_count_actual > 0)
                msgbox(sort_columns_warning, msg_icon::information);
            option_changed();
        });
    }
    // The line-break presets.
    auto preset = [this](int i) {
        return [this, i] {
            // The number doubles as switch state and column-list choice: preset 1 turns these
            // three switches on and picks "Line length max 60 bytes", while preset 0 turns them
            // off and picks "None". Breaks on ON clauses are off in both.
            model_->opt.optsql_brkkey = model_->opt.optsql_brkwhere = model_->opt.optsql_brktab = i;
            model_->opt.optsql_brkon = 0;
            model_->opt.optsql_brkcol = i;
            // The controls are refreshed with their handlers muted, so the SQL is regenerated once
            // below and not once for each switch that flips.
            build_options();
            option_changed();
        };
    };
    lb->addRow(button_row(
        page, {row_button{"None", preset(0)}, row_button{"Default", preset(1)}, row_stretch}));
    // The size of new table boxes, in twips, held between 1000 and 10000;
    // the box keeps what was typed.
    auto* sizes = new QHBoxLayout;
    for (const char* name : {"txtsqlwidth", "txtsqlheight"}) {
        auto* e = new QLineEdit(page);
        e->setObjectName(name);
        e->setMaximumWidth(80);
        sizes->addWidget(e);
        const bool width = std::string(name) == "txtsqlwidth";
        sizes->addWidget(new QLabel(width ? "(width)" : "(height)", page));
        // Typing "2500" passes through "2", "25" and "250", each stored as 1000, before 2500 is
        // reached. Rewriting the text to the held value would make that impossible to type. The
        // size is stored without regenerating the SQL.
        connect(e, &QLineEdit::textChanged, this, [this, width](const QString& text) {
            if (loading_) return;
            (width ? model_->opt.optsql_boxwidth : model_->opt.optsql_boxheight) =
                box_size_of(from_q(text));
        });
    }
    sizes->addStretch();
    form_of("Other")->addRow("Size of Tables", sizes);
    // Under the pages: the defaults of new Build Query windows.
    auto* save = new QPushButton("Save as Default Options", page);
    save->setObjectName("comsave");
    auto* load = new QPushButton("Load Default Options", page);
    load->setObjectName("comdef");
    outer->addLayout(button_row(page, {save, load, row_stretch}));
    connect(save, &QPushButton::clicked, this, [this, save] {
        save_default_options();
        flash_done(save);
    });
    connect(load, &QPushButton::clicked, this, [this, load] {
        load_default_options();
        flash_done(load);
    });
    // The current item can be null, for instance when the tree is emptied; the page then stays as
    // it is.
    connect(tvopt, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        if (it) optpages->setCurrentIndex(it->data(0, Qt::UserRole).toInt());
    });
    // Done after the connection so that the handler runs and shows the first page.
    tvopt->setCurrentItem(tvopt->topLevelItem(0));
    return page;
}

// Copies model_->opt into the controls, first forcing the join options to what the connection's
// DBMS allows. It can therefore change the model, and callers that need the SQL to match call
// option_changed afterwards.
void query_builder_window::build_options() {
    // The earlier state is restored at the end, not simply cleared, so a call made during a larger
    // load leaves the handlers muted.
    const bool was = loading_;
    loading_ = true;
    // The outer join choice names this connection's own form, or is hidden
    // where the DBMS has none; Informix always writes its own joins.
    const std::string code = dbms_of(dbnum);
    const std::string native = native_outer_join(code);
    // The lookups in this method are tested for null, so it does nothing to controls that don't
    // exist yet.
    if (auto* outer = findChild<QRadioButton*>("optouterjoin1")) {
        outer->setText(to_q(native));
        outer->setHidden(native.empty());
    }
    // Without a native form the second button is hidden, so a stored 1 would leave the choice on a
    // button the user can't see.
    if (native.empty()) model_->opt.optsql_outerjoin = 0;
    if (auto* inner = findChild<QRadioButton*>("optinnerjoin1")) inner->setHidden(code == "I");
    // Type "I" has a native form, so the reset above doesn't apply to it. Here the join options
    // are fixed at native outer joins and comma-separated inner joins, whatever was loaded.
    if (code == "I") {
        model_->opt.optsql_outerjoin = 1;
        model_->opt.optsql_innerjoin = 0;
    }
    // A stored value with no matching button yields null and leaves the group's checked button
    // unchanged.
    for (const choice_option& c : choices())
        if (auto* group = findChild<QButtonGroup*>(c.name))
            if (QAbstractButton* b = group->button(model_->opt.*(c.value))) b->setChecked(true);
    // A value outside the box's range is shown clamped, but the model keeps its own number because
    // the handler is muted.
    for (const spin_option& s : spins())
        if (auto* spin = findChild<QSpinBox*>(s.name)) spin->setValue(model_->opt.*(s.value));
    for (const switch_option& s : switches())
        if (auto* chk = findChild<QCheckBox*>(s.label))
            chk->setChecked(s.as_int ? model_->opt.*(s.as_int) != 0 : model_->opt.*(s.as_bool));
    // Shows the stored size, so text typed as "500" reappears as 1000 after the next refresh.
    if (auto* e = findChild<QLineEdit*>("txtsqlwidth"))
        e->setText(QString::number(model_->opt.optsql_boxwidth));
    if (auto* e = findChild<QLineEdit*>("txtsqlheight"))
        e->setText(QString::number(model_->opt.optsql_boxheight));
    loading_ = was;
}

// Fills the controls that describe the query itself rather than its options: statement type,
// names, wrapper, summary and distinct.
void query_builder_window::build_other() {
    const bool was = loading_;
    loading_ = true;
    const std::string letters = "SIVO";
    // The position of the letter is the button's number: "V" is found at 2 and checks "optstype2".
    // An unknown letter leaves the buttons alone.
    const std::size_t id = letters.find(model_->stmt_type);
    if (id != std::string::npos)
        if (auto* r = findChild<QRadioButton*>(to_q("optstype" + std::to_string(id))))
            r->setChecked(true);
    if (auto* e = findChild<QLineEdit*>("txtselinto")) e->setText(to_q(model_->into_table));
    if (auto* e = findChild<QLineEdit*>("txtviewname")) e->setText(to_q(model_->view_name));
    if (auto* c = findChild<QCheckBox*>("chkviewcol")) c->setChecked(model_->view_collist);
    if (auto* e = findChild<QLineEdit*>("txtwrapper")) e->setText(to_q(model_->wrapper));
    (model_->summary ? optsummary : optnormal)->setChecked(true);
    // Used directly, like the summary buttons above, without a null test, so these controls must
    // exist before this method is called.
    chkdistinct->setChecked(model_->distinct);
    loading_ = was;
}

// Brings the whole window in line with changed options. The model's table ids are updated first
// because the lists, the SQL and the diagram refreshed after it are to show the new ones.
void query_builder_window::option_changed() {
    // Table ids follow their options at once.
    model_->do_change_correl_options();
    build_tablist();
    build_joinlist();
    build_collist();
    gensql();
    diagram->update();
}

void query_builder_window::save_default_options() {
    // Stores the options as they stand in this window, including join settings that build_options
    // forced for its connection.
    save_options(model_->opt);
    set_status("Options saved as the defaults of new Build Query windows");
}

void query_builder_window::load_default_options() {
    // Overwrites this window's options, so unsaved changes to them are lost. build_options has to
    // come before option_changed, since it may correct the loaded join options for this DBMS and
    // the SQL must use the corrected ones.
    load_options(dbnum, model_->opt);
    // The controls show the options now in force, and the SQL follows them.
    build_options();
    option_changed();
    set_status("Default options loaded");
}

}  // namespace vyx
