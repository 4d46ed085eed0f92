#pragma once
// A fixture for the catalog layer: the connection fixture's private
// settings, folders and test host, the catalog services installed, and
// sign-on helpers for SQLite files and the PostgreSQL test server (both
// with the built-in ODBC profile). Also in-memory tree and viewer targets.
#include <map>
#include <string>
#include <vector>

#include "../connect/connect_fixture.h"
#include "catalog/catalog_targets.h"
#include "core/status_text.h"
#include "platform/grid_model.h"

namespace vyx::test {

class catalog_test : public connect_test {
  protected:
    void SetUp() override;
    // Also empties the catalog's window services a test installed.
    void TearDown() override;

    // Signs slot dbnum on to an SQLite file of the test folder, named name.
    void connect_sqlite(int dbnum, const std::string& name);
    // Signs slot dbnum on to the PostgreSQL test server (conn_str).
    void connect_pg(int dbnum, const std::string& conn_str);
    // Runs statements (";"-separated, no ";" inside) on connection dbnum.
    void exec(int dbnum, const std::string& sql);
    // The sample schema on an SQLite connection: dept, emp (a primary key,
    // foreign keys to dept and to itself, a unique index with a descending
    // column, a default), the view emp_v, my_tab and myXtab (names that
    // differ only where "_" stands), and a table named it's.
    void make_sqlite_schema(int dbnum);
    // The profile group of connection dbnum.
    int group(int dbnum) const;
    // The cells of a grid row, columns 1 to n.
    static std::vector<std::string> row(const platform::grid_model& grid, std::int32_t r);
    // A generated DDL text without its comment lines (lines joined by LF).
    static std::string ddl_statement(const std::string& ddl);
};

// Connection 1 signed on to an SQLite file that holds the sample schema.
class sqlite_schema_test : public catalog_test {
  protected:
    void SetUp() override {
        catalog_test::SetUp();
        connect_sqlite(1, "lite");
        make_sqlite_schema(1);
    }
};

struct memory_tree : tree_target {
    struct node {
        std::string parent, text, image, tag;
    };
    std::map<std::string, node> nodes;
    std::vector<std::string> order;
    std::vector<std::string> made_visible;
    void add_child(const std::string& parent, const std::string& key, const std::string& text,
                   const std::string& image, const std::string&) override {
        nodes[key] = {parent, text, image, ""};
        order.push_back(key);
    }
    void set_node_tag(const std::string& key, const std::string& tag) override {
        nodes[key].tag = tag;
    }
    void ensure_visible(const std::string& key) override { made_visible.push_back(key); }
};

struct memory_viewer : text_viewer {
    std::string text;
    bool at_top = false;
    void set_text(const std::string& t) override {
        text = t;
        at_top = false;
    }
    void move_to_top() override { at_top = true; }
};

struct memory_status : status_text {
    std::string value;
    void set_text(const std::string& t) override { value = t; }
    std::string text() const override { return value; }
};

}  // namespace vyx::test
