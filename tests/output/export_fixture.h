#pragma once
// A row source of rows given by the test, and a fixture with private
// settings, options loaded, an export folder and a test host.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/status_text.h"
#include "output/export_data.h"
#include "output/row_source.h"
#include "support/test_env.h"

namespace vyx::test {

// Rows of texts; std::nullopt is NULL (as a grid's cell, shown as the null
// text). A query source unless grid is set.
class list_source : public row_source {
  public:
    using row = std::vector<std::optional<std::string>>;
    list_source(std::vector<export_column> cols, std::vector<row> rows, bool grid = false)
        : cols_(std::move(cols)), rows_(std::move(rows)), grid_(grid) {}

    const std::vector<export_column>& columns() const override { return cols_; }
    bool is_query() const override { return !grid_; }
    source_status next(std::vector<export_cell>& cells, std::string& message) override;

    // Called before each row is handed out (0-based row number).
    std::function<void(size_t)> before_row;
    // A failure after this many rows.
    std::optional<size_t> fail_after;
    std::string fail_text = "fetch failed";

  private:
    std::vector<export_column> cols_;
    std::vector<row> rows_;
    bool grid_;
    size_t next_ = 0;
};

class status_recorder : public status_text {
  public:
    void set_text(const std::string& t) override { texts.push_back(t); }
    std::string text() const override { return texts.empty() ? "" : texts.back(); }
    std::vector<std::string> texts;
};

// An integer, a text and a date column.
std::vector<export_column> sample_columns();

// Options loaded for exports into folder: the option groups, date and time
// formats, the data font, query_dir = folder, export_opts at its defaults.
void load_export_options(const std::string& folder);

// Exports into one folder of the test.
class export_calls {
  protected:
    // Sets the options from a spec ("--vyx export," is put in front) with
    // the file in the folder.
    void spec(const std::string& items, const std::string& file = "out.txt");
    // Runs export_data on source.
    std::string run(row_source& source, const std::string& run_mode = "F");
    std::string out(const std::string& name = "out.txt") const;
    std::string path(const std::string& name = "out.txt") const { return folder_ + "/" + name; }

    std::string folder_;
    // The exports of one test, one after another, as a window's are.
    export_sequence exports_;
    export_call call_;
};

class export_test : public settings_test, public export_calls {
  protected:
    void SetUp() override;
    void TearDown() override;

    test_host host_;

  private:
    scoped_host* installed_ = nullptr;
};

}  // namespace vyx::test
