#pragma once
// The data compare against real databases through DATACOMP scripts: two
// sides of the same tables, on one connection or on two, each test body run
// on SQLite (one file or two) and on PostgreSQL (two schemas of one
// database, or two databases of the test server). Each binary defines
// datacomp_driver().
#include <string>
#include <vector>

#include "../batch/batch_fixture.h"

namespace vyx::test {

struct datacomp_driver_info {
    bool available = true;
    bool pg = false;
    std::vector<std::string> conn_strs;  // one, or one per side
    std::string dbs1, dbs2;              // the names the connections are known by
    std::string prefix1, prefix2;        // put before a table's name on each side
    // Statements that give a side an empty place for its tables (run on the
    // side's connection).
    std::vector<std::string> reset1, reset2;
};

datacomp_driver_info datacomp_driver(const std::string& dir, bool two_connections);

// The parameter: the two sides on two connections.
class datacomp_test : public batch_test, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override;

    // The connect lines: side 1's connection current first, then side 2's
    // (one line with one connection).
    std::string connect_line(int side) const;
    // Creates the sides: each statement with "{T}" made the side's prefix.
    void make_sides(const std::vector<std::string>& side1, const std::vector<std::string>& side2);
    // Runs statements on one side ("{T}" as above); the exit status.
    int run_on(int side, const std::vector<std::string>& statements);
    // Runs a DATACOMP line for the two sides with more keys after it, the
    // lines before and after it, on the connections of both sides; the exit
    // status. The result text is in result.
    int compare(const std::string& keys, const std::string& before = "",
                const std::string& after = "");

  public:
    // The table name of a side.
    std::string tab(int side, const std::string& name) const;

  protected:
    std::string side_text(int side, const std::string& text) const;
    // The lines of a file written by the compare (UTF-8 or UTF-16LE).
    std::vector<std::string> file_lines(const std::string& path) const;

    datacomp_driver_info db;
    std::string report, script, diff, result;
    int runs = 0;
};

}  // namespace vyx::test
