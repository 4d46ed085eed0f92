// The key windows: the chooser's prompt and 40-column limit, the key list's
// duplicate check and its save of an empty grid.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "catalog/catalog_state.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "keys/key_store.h"
#include "keys/specify_key_dialog.h"
#include "keys/user_keys_dialog.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class key_windows : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        scoped_ = std::make_unique<scoped_host>(host_);
        conns[1].conn_name = "lite";
        conns[1].database = "d";
        conns[1].key_file = dir_.file("keylite.txt");
        // T is stored with database d, the connection's own, and "x;y" with none; the duplicate
        // check below depends on that difference.
        write_file_bytes(conns[1].key_file, "table=T;db=d;cols=(a);\r\ntable=\"x;y\";cols=(b);");
        conns[1].key_file_exists = true;
    }
    void TearDown() override {
        conns[1] = conn_info{};
        scoped_.reset();
        settings_test::TearDown();
    }
    test_host host_;
    std::unique_ptr<scoped_host> scoped_;
};

TEST_F(key_windows, the_chooser_prompt_and_its_limit_of_forty_columns) {
    // The query is 129 characters long, and the prompt shows its first 80 followed by "...)".
    const std::string query = "(select " + std::string(120, 'x') + ")";
    EXPECT_EQ(specify_key_dialog_prompt(query, false),
              "Specify the unique columns for query " + query.substr(0, 80) + "...)");
    EXPECT_EQ(specify_key_dialog_prompt("T", true),
              "In order to edit T you must specify the unique columns");
    specify_key_dialog dlg(nullptr, 1, "T", false, false, false);
    // An empty choice is refused with a message.
    EXPECT_FALSE(dlg.comok());
    EXPECT_EQ(host_.messages().back(), "You have not selected any columns");
    for (int i = 1; i <= 45; ++i) {
        // The list passed as parent owns the item, so nothing here deletes it.
        auto* item = new QListWidgetItem("c" + QString::number(i), dlg.column_list());
        item->setCheckState(Qt::Checked);
    }
    EXPECT_TRUE(dlg.comok());
    EXPECT_TRUE(dlg.pk_chosen);
    // Of 45 ticked columns the first 40 in list order are kept.
    ASSERT_EQ(dlg.chosen.cols.size(), 40u);
    EXPECT_EQ(dlg.chosen.cols[39], "c40");
    EXPECT_EQ(read_file_bytes(conns[1].key_file),
              "table=T;db=d;cols=(a);\r\ntable=\"x;y\";cols=(b);");  // nothing remembered
}

TEST_F(key_windows, the_key_list_refuses_a_second_entry_and_saves_an_empty_grid) {
    user_keys_dialog dlg(nullptr, 1);
    ASSERT_EQ(dlg.grid()->rowCount(), 2);
    EXPECT_EQ(dlg.grid()->item(1, 0)->text(), "x;y");
    // The new entry gets the connection's database d, so it clashes with T in d. The refusal also
    // moves the grid to the existing row. "x;y" has no database in the file, so the same name in d
    // is a new entry.
    EXPECT_FALSE(dlg.add_key("T", "z"));
    EXPECT_EQ(host_.messages().back(), "An entry for this table already exists");
    EXPECT_EQ(dlg.grid()->currentRow(), 0);
    EXPECT_TRUE(dlg.add_key("x;y", "z"));  // another database
    EXPECT_TRUE(dlg.save_button()->isEnabled());
    dlg.pk_write_from_grid();
    EXPECT_EQ(
        read_file_bytes(conns[1].key_file),
        "table=T;db=d;cols=(a);\r\ntable=\"x;y\";cols=(b);\r\ntable=\"x;y\";db=d;cols=(z);\r\n");
    while (dlg.grid()->rowCount() > 0) {
        // delete_row works on the current row, so a row must be selected before each call.
        dlg.grid()->setCurrentCell(0, 0);
        dlg.delete_row();
    }
    // Saving without rows must clear the old keys, and the connection then no longer counts as
    // having a key file.
    dlg.pk_write_from_grid();
    EXPECT_EQ(read_file_bytes(conns[1].key_file), "");
    EXPECT_FALSE(conns[1].key_file_exists);
}

}  // namespace
}  // namespace vyx::test
