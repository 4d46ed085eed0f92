// The favourites windows offscreen, on a favourites file of their own.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "core/conn_table.h"
#include "core/host.h"
#include "favorites/fav_windows.h"
#include "platform/grid_model.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Drives the add, add-multiple and organize windows by calling their methods and setting their
// widgets directly, without showing them. Connection 1 in the global table points at a favourites
// file in a temporary folder, and the requests reach that file through dbnum 1. Prompts take their
// replies from host.inputs and host.answers, which must be filled before the call that asks.
// Results are then read back from the file through the store functions, or as raw bytes.
class fav_windows : public ::testing::Test {
  protected:
    void SetUp() override {
        conns[1].conn_name = "shop";
        conns[1].fav_file = dir.file("favshop.txt");
        file = conns[1].fav_file;
    }
    // The connection table outlives the fixture, so the entry is reset to keep one test's file
    // path out of the next.
    void TearDown() override { conns[1] = conn_info{}; }
    test::temp_dir dir;
    test_host host;
    scoped_host scope{host};
    std::string file;
};

TEST_F(fav_windows, add_starts_on_the_kind_it_was_given) {
    fav_add_request q;
    q.dbnum = 1;
    q.objname = "/q/monthly report.sql";
    q.objtype = "query";
    q.cannot_change_query = true;
    add_favorite_dialog w(nullptr, q);
    EXPECT_TRUE(w.optquery->isChecked());
    // The suggested name is the path without its folder and extension, while the full path is kept
    // as the entry's objid.
    EXPECT_EQ(w.txtqshort->text().toStdString(), "monthly report");
    EXPECT_TRUE(w.comok->isEnabled());
    EXPECT_FALSE(w.comquery->isEnabled());
    w.ok();
    EXPECT_TRUE(fav_exists(file, "", "obj", "db", "monthly report", "query"));
    EXPECT_EQ(fav_entries(file, "db", "%", "").at(0).objid, "/q/monthly report.sql");

    fav_add_request none;
    none.dbnum = 1;
    add_favorite_dialog empty(nullptr, none);
    EXPECT_TRUE(empty.optobj->isChecked());
    // A request without an object name leaves nothing to add, so OK starts disabled.
    EXPECT_FALSE(empty.comok->isEnabled());
}

TEST_F(fav_windows, add_puts_an_object_in_the_chosen_folder_once) {
    ASSERT_EQ(fav_add_folder(file, "ORDERS", "db\\Sales"), "");
    fav_add_request r;
    r.dbnum = 1;
    r.dbname = "ORDERS";
    r.objname = "dbo.orders";
    r.objtype = "T";
    r.creator_id = "5";
    r.tname_id = "77";
    add_favorite_dialog w(nullptr, r);
    // The folder was made beforehand, so typing Sales again is refused and folder_created stays
    // false.
    host.inputs = {std::string("Sales")};
    w.new_folder();
    EXPECT_FALSE(w.folder_created);
    // Set directly, in place of a choice in the window; ok() writes into the folder this key
    // names.
    w.folder_key = "db\\Sales";
    w.txtdesc->setText("open; orders");
    w.ok();
    // The same request a second time must only give a message, so the file still holds one entry.
    add_favorite_dialog again(nullptr, r);
    again.folder_key = "db\\Sales";
    again.ok();
    std::vector<std::string> shown;
    for (const auto& m : host.messages())
        if (m.rfind("No icon", 0) != 0) shown.push_back(m);  // no profile in this test
    EXPECT_EQ(shown,
              (std::vector<std::string>{"A folder with this name already exists",
                                        "An object of this name already exists in this folder"}));
    std::vector<fav_rec> in = fav_entries(file, "db\\Sales", "%", "orders");
    ASSERT_EQ(in.size(), 1u);
    // creator_id is stored as schemaid and tname_id as objid, and the semicolon typed in the
    // description is gone.
    EXPECT_EQ(in[0], (fav_rec{"obj", "dbo.orders", "T", "ORDERS", "db\\Sales", "open orders", "5",
                              "77", ""}));
}

TEST_F(fav_windows, add_multiple_adds_the_ticked_visible_rows) {
    platform::grid_model g;
    g.add_column("n", "Name");
    g.add_column("id", "Id");
    g.set_row_count(3);
    const char* names[] = {"orders", "order_lines", "staff"};
    // Grid rows and columns count from 1, the table widget's from 0: staff is grid row 3 and
    // widget row 2, hidden because it lacks the text "order".
    for (int r = 1; r <= 3; ++r) {
        g.set_cell(r, 1, names[r - 1]);
        g.set_cell(r, 2, std::to_string(r));
        g.set_row_key(r, "T");
    }
    fav_mult_request r;
    r.dbnum = 1;
    r.creator = "dbo";
    r.filter = "order";
    r.sgtab = &g;
    add_favorites_dialog w(nullptr, r);
    EXPECT_TRUE(w.sg->isRowHidden(2));
    w.select_all(true);
    // Unticks order_lines, which leaves orders as the only row both visible and ticked, hence one
    // object added.
    w.sg->item(1, 0)->setCheckState(Qt::Unchecked);
    host.inputs = {std::string("New\\Deep")};
    w.new_folder();
    EXPECT_EQ(w.cmbfolder->currentText().toStdString(), "db\\New\\Deep");
    w.add();
    EXPECT_EQ(host.messages().back(), "1 objects added to Favorites");
    std::vector<fav_rec> in = fav_entries(file, "db\\New\\Deep", "%", "");
    ASSERT_EQ(in.size(), 1u);
    // The creator from the request is put before the name, joined by a dot.
    EXPECT_EQ(in[0].name, "dbo.orders");
    EXPECT_EQ(in[0].objtype, "T") << "the explorer row's type";
    EXPECT_EQ(in[0].objid, "1");
    // The three keys are db, db\New and db\New\Deep.
    EXPECT_EQ(fav_folder_keys(file, "").size(), 3u) << "the missing parent was made too";
}

TEST_F(fav_windows, organize_deletes_moves_and_saves) {
    test::write_file_bytes(file,
                           "type=node;folder=A;\r\ntype=node;folder=A\\B;\r\n"
                           "type=obj;folder=A;name=t1;objtype=T;\r\n"
                           "type=obj;folder=A\\B;name=t2;objtype=T;\r\n"
                           "type=node;folder=C;\r\n");
    organize_favorites_window w(nullptr, 1, "");
    fav_organizer& o = w.organizer();
    // Both indices are taken before the drop and still name the same nodes after it.
    const int a = o.find_folder("db\\A");
    const int c = o.find_folder("db\\C");
    w.drop(a, c);  // a folder dropped on a folder
    EXPECT_EQ(o.node_key(a), "db\\C\\A");
    w.select(c);
    // The four items are A, B, t1 and t2. Declining keeps them all, as the saved file shows.
    host.answers = {msg_answer::no};
    w.delete_node();
    EXPECT_EQ(host.messages().back(), "Delete this folder and 4 items?");
    w.select(a);
    // A is the only child of C, so this leaves the order as it was.
    w.move(true);
    ASSERT_TRUE(w.save());
    // Folder paths are rebuilt from the new place in the tree. Folder B and its entry come before
    // t1, although t1 stood before t2 in the file.
    EXPECT_EQ(test::read_file_bytes(file),
              "type=node;folder=C;\r\ntype=node;folder=C\\A;\r\ntype=node;folder=C\\A\\B;\r\n"
              "type=obj;folder=C\\A\\B;name=t2;objtype=T;\r\ntype=obj;folder=C\\A;name=t1;"
              "objtype=T;\r\n");
}

}  // namespace
}  // namespace vyx
