// The Build Query window's option pages: the options tree picks a page;
// every change applies to this window's query at once and regenerates its
// SQL; "Save as Default Options" keeps them for the windows opened later.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

#include "core/host.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/qb_options.h"
#include "qbuilder/query_builder_window.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// A choice among texts held in an int option.
struct choice_option {
    const char* page;
    const char* label;
    int qb_options::*value;
    std::vector<const char*> items;
};

// A switch held in an int (0/1) or bool option.
struct switch_option {
    const char* page;
    const char* label;
    int qb_options::*as_int;
    bool qb_options::*as_bool;
};

const char* const case_items[] = {"As is", "Lower case", "Upper case", "Sentence case"};

const std::vector<choice_option>& choices() {
    static const std::vector<choice_option> list = {
        {"Letter Case",
         "Column names",
         &qb_options::optsql_colcase,
         {case_items[0], case_items[1], case_items[2], case_items[3]}},
        {"Letter Case",
         "Table names",
         &qb_options::optsql_tabcase,
         {case_items[0], case_items[1], case_items[2], case_items[3]}},
        {"Letter Case",
         "Keywords",
         &qb_options::optsql_keycase,
         {"Lower case", "Upper case", "Sentence case"}},
        {"Line Breaks",
         "Select list",
         &qb_options::optsql_brkcol,
         {"None", "Line length max 60 bytes", "Every column on a new line"}},
        {"Joins",
         "Inner joins",
         &qb_options::optsql_innerjoin,
         {"Tab1, Tab2 (join in the WHERE clause)", "Tab1 Inner Join Tab2"}},
        {"Joins",
         "Outer joins",
         &qb_options::optsql_outerjoin,
         {"LEFT/RIGHT/FULL OUTER JOIN", "The DBMS's native form"}},
        {"Order By / Group By",
         "ORDER BY items by",
         &qb_options::optsql_ordname,
         {"Name", "Number", "Alias"}},
        {"Order By / Group By",
         "GROUP BY items by",
         &qb_options::optsql_groupname,
         {"Name", "Number", "Alias"}},
        {"Table Ids",
         "Table id",
         &qb_options::optsql_tabid,
         {"First characters", "Unqualified name", "No table id", "Sequential letter",
          "Last characters"}},
    };
    return list;
}

const std::vector<switch_option>& switches() {
    static const std::vector<switch_option> list = {
        {"Line Breaks", "Each clause on a new line", &qb_options::optsql_brkkey, nullptr},
        {"Line Breaks", "Each WHERE condition on a new line", &qb_options::optsql_brkwhere,
         nullptr},
        {"Line Breaks", "Each FROM table on a new line", &qb_options::optsql_brktab, nullptr},
        {"Line Breaks", "ON clauses on a new line", &qb_options::optsql_brkon, nullptr},
        {"Other", "Tables under their fully qualified name", &qb_options::optsql_qual, nullptr},
        {"Other", "Do not quote aliases for their letter case", nullptr,
         &qb_options::optsql_qualcase},
        {"Other", "\"select *\" when a whole table is selected", nullptr,
         &qb_options::optsql_selast},
        {"Other", "A new table brings its columns into the query", nullptr,
         &qb_options::optsql_newcols},
        {"Other", "Show columns in alphabetic order", nullptr, &qb_options::optsql_sortcols},
        {"Other", "Save table positions with the query", nullptr, &qb_options::optsql_savepos},
    };
    return list;
}

struct spin_option {
    const char* page;
    const char* label;
    int qb_options::*value;
    int low, high;
};

const std::vector<spin_option>& spins() {
    static const std::vector<spin_option> list = {
        {"Table Ids", "First: characters taken", &qb_options::optsql_tabid_chars, 1, 20},
        {"Table Ids", "First: characters skipped", &qb_options::optsql_tabid_offset, 0, 20},
        {"Table Ids", "Last: characters taken", &qb_options::optsql_tabid_chars_end, 1, 20},
        {"Table Ids", "Last: characters left at the end", &qb_options::optsql_tabid_offset_end, 0,
         20},
    };
    return list;
}

// A table box size typed in twips: its whole-number value held between
// 1000 and 10000 (a text that is no number counts as 0).
int box_size_of(const std::string& text) {
    double v = 0;
    try {
        v = std::stod(text);
    } catch (const std::exception&) {
        v = 0;
    }
    if (!(v >= 1000)) return 1000;  // below, or no number at all
    return v > 10000 ? 10000 : static_cast<int>(v);
}

}  // namespace

QWidget* query_builder_window::build_options_page() {
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    tvopt = new QTreeWidget(page);
    tvopt->setHeaderHidden(true);
    tvopt->setMaximumWidth(200);
    optpages = new QStackedWidget(page);
    l->addWidget(tvopt);
    l->addWidget(optpages, 1);
    std::map<std::string, QFormLayout*> forms;
    auto form_of = [&](const std::string& name) {
        auto it = forms.find(name);
        if (it != forms.end()) return it->second;
        auto* w = new QWidget(optpages);
        auto* f = new QFormLayout(w);
        optpages->addWidget(w);
        auto* item = new QTreeWidgetItem(tvopt, {to_q(name)});
        item->setData(0, Qt::UserRole, optpages->count() - 1);
        forms[name] = f;
        return f;
    };

    // Statement type.
    QFormLayout* st = form_of("Statement Type");
    const char* types[] = {"Select", "Select Into", "Create View", "Other"};
    auto* group = new QButtonGroup(page);
    auto* into = new QLineEdit(page);
    into->setObjectName("txtselinto");
    auto* view = new QLineEdit(page);
    view->setObjectName("txtviewname");
    auto* viewcol = new QCheckBox("Include Col List", page);
    viewcol->setObjectName("chkviewcol");
    auto* wrapper = new QLineEdit(page);
    wrapper->setObjectName("txtwrapper");
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(types[i], page);
        r->setObjectName(to_q("optstype" + std::to_string(i)));
        group->addButton(r, i);
        st->addRow(r);
        if (i == 1) st->addRow("Into table", into);
        if (i == 2) {
            st->addRow("View name", view);
            st->addRow(viewcol);
        }
        if (i == 3) st->addRow("Statement ($sql stands for the query)", wrapper);
    }
    auto apply_type = [this, group, into, view, viewcol, wrapper] {
        if (loading_) return;
        const char* letters = "SIVO";
        const int id = std::max(0, group->checkedId());
        model_->stmt_type = std::string(1, letters[id]);
        model_->into_table = from_q(into->text());
        model_->view_name = from_q(view->text());
        model_->view_collist = viewcol->isChecked();
        model_->wrapper = from_q(wrapper->text());
        gensql();
    };
    connect(group, &QButtonGroup::idClicked, this, apply_type);
    for (QLineEdit* e : {into, view, wrapper}) connect(e, &QLineEdit::textEdited, this, apply_type);
    connect(viewcol, &QCheckBox::toggled, this, apply_type);

    for (const choice_option& c : choices()) {
        auto* box = new QComboBox(page);
        for (const char* item : c.items) box->addItem(item);
        box->setObjectName(c.label);
        form_of(c.page)->addRow(c.label, box);
        connect(box, &QComboBox::currentIndexChanged, this, [this, c](int i) {
            if (loading_) return;
            model_->opt.*(c.value) = i;
            option_changed();
        });
    }
    for (const spin_option& s : spins()) {
        auto* spin = new QSpinBox(page);
        spin->setRange(s.low, s.high);
        spin->setObjectName(s.label);
        form_of(s.page)->addRow(s.label, spin);
        connect(spin, &QSpinBox::valueChanged, this, [this, s](int v) {
            if (loading_) return;
            model_->opt.*(s.value) = v;
            option_changed();
        });
    }
    QFormLayout* lb = form_of("Line Breaks");
    for (const switch_option& s : switches()) {
        auto* chk = new QCheckBox(s.label, page);
        chk->setObjectName(s.label);
        form_of(s.page)->addRow(chk);
        connect(chk, &QCheckBox::toggled, this, [this, s](bool on) {
            if (loading_) return;
            if (s.as_int)
                model_->opt.*(s.as_int) = on ? 1 : 0;
            else
                model_->opt.*(s.as_bool) = on;
            option_changed();
        });
    }
    // The line-break presets.
    auto preset = [this](int i) {
        return [this, i] {
            model_->opt.optsql_brkkey = model_->opt.optsql_brkwhere = model_->opt.optsql_brktab = i;
            model_->opt.optsql_brkon = 0;
            model_->opt.optsql_brkcol = i;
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
        connect(e, &QLineEdit::textChanged, this, [this, width](const QString& text) {
            if (loading_) return;
            (width ? model_->opt.optsql_boxwidth : model_->opt.optsql_boxheight) =
                box_size_of(from_q(text));
        });
    }
    sizes->addStretch();
    form_of("Other")->addRow("Size of Tables", sizes);
    QFormLayout* def = form_of("Default Options");
    auto* save = new QPushButton("Save as Default Options", page);
    save->setObjectName("comsavedef");
    auto* load = new QPushButton("Load Default Options", page);
    load->setObjectName("comdef");
    def->addRow(
        new QLabel("The options of this window become the options of every Build "
                   "Query window opened later.",
                   page));
    def->addRow(save);
    def->addRow(new QLabel("The defaults replace the options of this window.", page));
    def->addRow(load);
    connect(save, &QPushButton::clicked, this, [this, save] {
        save_default_options();
        flash_done(save);
    });
    connect(load, &QPushButton::clicked, this, [this, load] {
        load_default_options();
        flash_done(load);
    });
    connect(tvopt, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        if (it) optpages->setCurrentIndex(it->data(0, Qt::UserRole).toInt());
    });
    tvopt->setCurrentItem(tvopt->topLevelItem(0));
    return page;
}

void query_builder_window::build_options() {
    const bool was = loading_;
    loading_ = true;
    for (const choice_option& c : choices())
        if (auto* box = findChild<QComboBox*>(c.label))
            box->setCurrentIndex(model_->opt.*(c.value));
    for (const spin_option& s : spins())
        if (auto* spin = findChild<QSpinBox*>(s.label)) spin->setValue(model_->opt.*(s.value));
    for (const switch_option& s : switches())
        if (auto* chk = findChild<QCheckBox*>(s.label))
            chk->setChecked(s.as_int ? model_->opt.*(s.as_int) != 0 : model_->opt.*(s.as_bool));
    if (auto* e = findChild<QLineEdit*>("txtsqlwidth"))
        e->setText(QString::number(model_->opt.optsql_boxwidth));
    if (auto* e = findChild<QLineEdit*>("txtsqlheight"))
        e->setText(QString::number(model_->opt.optsql_boxheight));
    loading_ = was;
}

void query_builder_window::build_other() {
    const bool was = loading_;
    loading_ = true;
    const std::string letters = "SIVO";
    const std::size_t id = letters.find(model_->stmt_type);
    if (id != std::string::npos)
        if (auto* r = findChild<QRadioButton*>(to_q("optstype" + std::to_string(id))))
            r->setChecked(true);
    if (auto* e = findChild<QLineEdit*>("txtselinto")) e->setText(to_q(model_->into_table));
    if (auto* e = findChild<QLineEdit*>("txtviewname")) e->setText(to_q(model_->view_name));
    if (auto* c = findChild<QCheckBox*>("chkviewcol")) c->setChecked(model_->view_collist);
    if (auto* e = findChild<QLineEdit*>("txtwrapper")) e->setText(to_q(model_->wrapper));
    (model_->summary ? optsummary : optnormal)->setChecked(true);
    chkdistinct->setChecked(model_->distinct);
    loading_ = was;
}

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
    save_options(model_->opt);
    set_status("Options saved as the defaults of new Build Query windows");
}

void query_builder_window::load_default_options() {
    load_options(dbnum, model_->opt);
    // The controls show the options now in force, and the SQL follows them.
    build_options();
    option_changed();
    set_status("Default options loaded");
}

}  // namespace vyx
