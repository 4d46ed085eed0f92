/*
 * Demonstrates the four join types on fixed sample rows, without a database. The constructor
 * builds the controls, fills the two source grids once and starts with Inner. From then on choose
 * is the single path for a change: it stores the type, ticks its button, refills the result grid
 * and updates the text and the picture. The result is not computed by matching keys; each row of
 * result_rows carries a bit mask of the types that show it.
 */
#include "qbuilder/join_types_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

#include "core/grid_columns.h"
#include "core/text_basics.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

using row3 = std::array<const char*, 3>;

// Customers 0002 and 0004 have no line in revenue, so they show the difference between the inner
// and the outer joins.
const row3 customers[] = {{"0001", "Ivo Marrant", "Mammoth"},
                          {"0002", "Lina Prodd", "Sheffield"},
                          {"0003", "Otto Weskar", "Aix"},
                          {"0004", "Rhea Dunmir", "Kelvale"}};
// "(cash)" matches no customer, which gives the right and full joins a row of their own. Customer
// 0001 appears twice and so yields two result rows.
const row3 revenue[] = {{"0001", "Feb", "$2000"},
                        {"0001", "Mar", "$1500"},
                        {"0003", "Feb", "$2000"},
                        {"(cash)", "Mar", "$900"}};
// Stands in for the side that has no match in an outer join.
const row3 no_row = {"(null)", "(null)", "(null)"};

// The rows of the result: the customer side, the revenue side, and the
// join types (bits 0 to 3) that show it.
struct result_row {
    const row3* cust;
    const row3* rev;
    // Bit n is set when join type n shows the row, with n numbered like the option buttons.
    unsigned types;
};
// The masks must agree with the sample rows above. 0b1010 has bits 1 and 3, a customer without
// revenue, shown by Left and Full Outer; 0b1100 has bits 2 and 3, revenue without a customer,
// shown by Right and Full Outer. That gives 3 rows for Inner, 5 for Left, 4 for Right and 6 for
// Full.
const result_row result_rows[] = {
    {&customers[0], &revenue[0], 0b1111}, {&customers[0], &revenue[1], 0b1111},
    {&customers[1], &no_row, 0b1010},     {&customers[2], &revenue[2], 0b1111},
    {&customers[3], &no_row, 0b1010},     {&no_row, &revenue[3], 0b1100},
};

// Light cyan (red 128, green 255, blue 255) marks the table whose rows all
// show; the others keep the button face.
const char* const cyan_style = "background-color: rgb(128, 255, 255); border: 1px solid black;";
const char* const face_style = "background-color: palette(button); border: 1px solid black;";

// Replaces the grid's columns and rows. heads and widths are comma lists, and cols may be at most
// 6, the length of a row array.
void fill(platform::grid_widget* g, const char* heads, const char* widths,
          const std::vector<std::array<const char*, 6>>& rows, int cols) {
    platform::grid_model& m = g->model();
    grid_init_styles(m, true, true);
    grid_set_columns(m, heads, widths, false);
    m.set_row_count(0);
    for (const auto& row : rows) {
        const std::int32_t r = m.add_row();
        // Grid columns count from 1, the array from 0.
        for (int c = 0; c < cols; ++c) m.set_cell(r, c + 1, row[static_cast<std::size_t>(c)]);
    }
    // The given widths at least, wider where a heading or value needs it.
    std::vector<platform::twips> given;
    // The widths are saved first because autosize_columns overwrites them. The larger of the two
    // wins: a given 1200 against a fitted 900 stays 1200.
    for (int c = 1; c <= cols; ++c) given.push_back(m.column(c).width);
    m.autosize_columns(1.4);
    for (int c = 1; c <= cols; ++c)
        m.edit_column(c).width =
            std::max(m.column(c).width, given[static_cast<std::size_t>(c - 1)]);
    g->apply_appearance();
}

// Pads the sample rows to six cells so that one fill serves all three grids. The parameter type
// accepts only tables of exactly four rows.
std::vector<std::array<const char*, 6>> three(const row3 (&rows)[4]) {
    std::vector<std::array<const char*, 6>> out;
    for (const row3& r : rows) out.push_back({r[0], r[1], r[2], "", "", ""});
    return out;
}

}  // namespace

join_types_dialog::join_types_dialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Example of Join Types");
    auto* types = new QGroupBox("Join Type", this);
    auto* tl = new QVBoxLayout(types);
    auto* group = new QButtonGroup(this);
    const char* names[] = {"Inner", "Left Outer", "Right Outer", "Full Outer"};
    for (int i = 0; i < 4; ++i) {
        optjtype[i] = new QRadioButton(names[i], types);
        // The button's id is the join type, which idClicked later hands to choose.
        group->addButton(optjtype[i], i);
        tl->addWidget(optjtype[i]);
    }
    tl->addStretch();

    // The picture: Customer Details beside Monthly Revenue, which holds a
    // smaller box (the revenue that has a customer).
    auto* picture = new QWidget(this);
    auto* pl = new QHBoxLayout(picture);
    boxcust = new QLabel("Customer Details", picture);
    boxrev = new QLabel("Monthly Revenue", picture);
    for (QLabel* b : {boxcust, boxrev}) {
        b->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        b->setMinimumSize(130, 80);
        pl->addWidget(b);
    }
    auto* rl = new QVBoxLayout(boxrev);
    rl->addStretch();
    boxinner = new QLabel(boxrev);
    boxinner->setFixedSize(60, 30);
    // This box stays cyan, since revenue that has a customer shows in each of the four types. Its
    // own style takes precedence over the one join_desc sets on the surrounding boxrev.
    boxinner->setStyleSheet(cyan_style);
    rl->addWidget(boxinner, 0, Qt::AlignHCenter);

    // Puts a caption and a new grid into a column, and stores the grid in the member passed by
    // reference.
    auto grid = [this](const char* caption, platform::grid_widget*& g, QVBoxLayout* into) {
        into->addWidget(new QLabel(caption, this));
        g = new platform::grid_widget(this);
        into->addWidget(g, 1);
    };
    auto* samples = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    grid("Customer Details", sga, left);
    grid("Monthly Revenue", sgb, right);
    samples->addLayout(left, 1);
    samples->addLayout(right, 1);
    auto* below = new QVBoxLayout;
    grid("Join of Customer Details and Monthly Revenue", sgc, below);

    lbldesc = new QLabel(this);
    lbldesc->setWordWrap(true);
    lbldesc->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbldesc->setMinimumHeight(150);
    auto* note = new QLabel(
        "There is no \"correct\" join-type - it depends on what your query is meant "
        "to show.",
        this);
    note->setWordWrap(true);
    comok = new QPushButton("OK", this);
    comok->setDefault(true);
    connect(comok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(types);
    auto* textcol = new QVBoxLayout;
    textcol->addWidget(lbldesc, 1);
    textcol->addWidget(note);
    top->addLayout(textcol, 1);
    top->addWidget(picture);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(samples, 1);
    l->addLayout(below, 1);
    l->addLayout(button_row(this, {row_stretch, comok}));

    form_init(this, "dbajointype");
    sga_load();
    sgb_load();
    optjtype[0]->setChecked(true);
    // Called directly, because checking a button in code does not raise idClicked and the result
    // grid would stay empty.
    choose(0);
    connect(group, &QButtonGroup::idClicked, this, &join_types_dialog::choose);
    resize(900, 640);
}

// A number outside 0 to 3 leaves the current choice alone. join_type_ must be set before sgc_load,
// which reads it.
void join_types_dialog::choose(int type) {
    if (type < 0 || type > 3) return;
    join_type_ = type;
    if (!optjtype[type]->isChecked()) optjtype[type]->setChecked(true);
    sgc_load();
    join_desc(type);
}

void join_types_dialog::sga_load() {
    fill(sga, "Customer,Name,City", "800,1500,", three(customers), 3);
}

void join_types_dialog::sgb_load() {
    fill(sgb, "Customer,Month,Sales", "1200,1200,", three(revenue), 3);
}

void join_types_dialog::sgc_load() {
    std::vector<std::array<const char*, 6>> rows;
    // For Left Outer, type 1, the test mask is 0b0010: 0b1010 passes and 0b1100 does not.
    for (const result_row& r : result_rows)
        if (r.types & (1u << join_type_))
            rows.push_back(
                {(*r.cust)[0], (*r.cust)[1], (*r.cust)[2], (*r.rev)[0], (*r.rev)[1], (*r.rev)[2]});
    fill(sgc, "Customer,Name,City,Revenue Customer,Month,Sales", "800,1500,1200,1500,800,1200",
         rows, 6);
}

std::string join_types_dialog::join_text(int type) {
    static const std::vector<std::vector<std::string>> parts = {
        {"Inner join shows rows only when they match in both tables:",
         "Customers which did not have any revenue are excluded from the result",
         "Revenue items which do not come from a customer are also excluded",
         "This query is often used in cases when you know there will be a match between these "
         "tables (eg. when one is a lookup-table)."},
        {"Left Outer join gives all rows from the left table (even if they don't have a match in "
         "the right table), plus the matching rows in the right table.",
         "This might be a suitable query to show all customers, and their revenue (if any)",
         "Revenue items which do not come from a customer are excluded.",
         "Where there is a Customer but no Revenue, the Revenue columns are NULL"},
        {"Right Outer join gives all rows from the right table (even if they don't have a match "
         "in the left table), plus the matching rows in the left table.",
         "This might be a suitable query to show all revenue, and the associated customer (if "
         "any)",
         "Customers which did not have any revenue are excluded from the result",
         "Where there is Revenue but no Customer, the Customer columns are NULL"},
        {"Full Outer join gives rows from both tables (even if they don't have a match in the "
         "other table)",
         "All rows in both tables are shown",
         "This is generally a less useful query than the others."},
    };
    // Must come before parts is indexed.
    if (type < 0 || type > 3) return "";
    std::string text;
    // Two line ends go before each part except the first, which leaves one empty line between
    // parts.
    for (const std::string& p : parts[static_cast<std::size_t>(type)])
        text += (text.empty() ? "" : crlf + crlf) + p;
    return text;
}

void join_types_dialog::join_desc(int type) {
    QString text = to_q(join_text(type));
    // Only the line feeds are left to break the lines in the label.
    text.remove('\r');
    lbldesc->setText(text);
    // A cyan box marks a table that keeps all its rows: Customer Details for types 1 and 3,
    // Monthly Revenue for 2 and 3. For Inner neither is marked, and just the small inner box stays
    // cyan.
    boxcust->setStyleSheet(type == 1 || type == 3 ? cyan_style : face_style);
    boxrev->setStyleSheet(type == 2 || type == 3 ? cyan_style : face_style);
}

// Blocks until the dialog is closed; its result is not needed.
void show_join_types(QWidget* parent) {
    join_types_dialog d(parent);
    d.exec();
}

}  // namespace vyx

#include "moc_join_types_dialog.cpp"
